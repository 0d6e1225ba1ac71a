#include "app/look/messagebox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <algorithm>
#include <deque>
#include <vector>

namespace zendrika {
namespace {

class ApplicationBox final : public QMessageBox
{
public:
    ApplicationBox(const QString &text, const QString &title, bool question, QWidget *parent)
        : QMessageBox(QMessageBox::NoIcon, title, text,
                      question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok, parent),
          m_question(question)
    {
        if (m_question)
            setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint);
    }

    void Dismiss()
    {
        m_dismissed = true;
        done(m_question ? QMessageBox::No : QMessageBox::Ok);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // QMessageBox would take No for Escape; the question has to be answered.
        if (m_question && event->matches(QKeySequence::Cancel)) {
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent *event) override
    {
        // Alt+F4 or a window manager that offers close anyway.
        if (m_question && !m_dismissed) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    bool m_question;
    bool m_dismissed = false;
};

// The boxes the real presenter runs, outermost first; a box may open while another waits.
std::vector<QPointer<ApplicationBox>> g_open;

MessageAnswer AnswerOf(int result)
{
    switch (result) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Ok:
        return MessageAnswer::Ok;
    default:
        return MessageAnswer::None;
    }
}

// A box opened without a loop of its own, and those waiting their turn behind it.
struct OpenedBox
{
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    QString details;
    std::function<void(MessageAnswer)> answered;
};
QPointer<ApplicationBox> g_opened;
std::deque<OpenedBox> g_waiting;

void OpenNextBox()
{
    if (g_opened || g_waiting.empty())
        return;
    OpenedBox next = std::move(g_waiting.front());
    g_waiting.pop_front();
    auto *box = static_cast<ApplicationBox *>(
        MakeApplicationMessageBox(next.text, next.title, next.buttons, QApplication::activeWindow(),
                                  next.details)
            .release());
    g_opened = box;
    g_open.emplace_back(box);
    QObject::connect(box, &QDialog::finished, box,
                     [box, answered = std::move(next.answered)](int result) {
                         g_open.erase(std::remove(g_open.begin(), g_open.end(), box), g_open.end());
                         g_opened = nullptr;
                         box->deleteLater();
                         if (answered)
                             answered(AnswerOf(result));
                         OpenNextBox();
                     });
    // Window-modal over its window when it has one; QDialog::open() returns at once.
    if (box->parentWidget() == nullptr)
        box->setWindowModality(Qt::ApplicationModal);
    box->open();
}

class QtMessageBoxPresenter final : public MessageBoxPresenter
{
public:
    MessageAnswer Show(const QString &text, const QString &title, MessageButtons buttons,
                       const QString &details) override
    {
        const std::unique_ptr<QMessageBox> box =
            MakeApplicationMessageBox(text, title, buttons, QApplication::activeWindow(), details);
        g_open.emplace_back(static_cast<ApplicationBox *>(box.get()));
        const int result = box->exec();
        g_open.erase(std::remove(g_open.begin(), g_open.end(), box.get()), g_open.end());
        return AnswerOf(result);
    }

    void Open(const QString &text, const QString &title, MessageButtons buttons,
              const QString &details, std::function<void(MessageAnswer)> answered) override
    {
        g_waiting.push_back(OpenedBox{text, title, buttons, details, std::move(answered)});
        OpenNextBox();
    }
};

QtMessageBoxPresenter g_qtPresenter;
MessageBoxPresenter *g_presenter = &g_qtPresenter;

} // namespace

std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const QString &text, const QString &title,
                                                       MessageButtons buttons, QWidget *parent,
                                                       const QString &details)
{
    auto box =
        std::make_unique<ApplicationBox>(text, title, buttons == MessageButtons::YesNo, parent);
    // QMessageBox guesses rich text from anything that looks like a tag and would then render it
    // and open its links; our texts can carry pasted or received characters.
    box->setTextFormat(Qt::PlainText);
    box->setAccessibleName(title);
    // QMessageBox always shows its detailed text as plain text.
    if (!details.isEmpty())
        box->setDetailedText(details);
    return box;
}

MessageAnswer ApplicationMessageBox(const QString &text, const QString &title,
                                    MessageButtons buttons, const QString &details)
{
    return g_presenter->Show(text, title, buttons, details);
}

void OpenApplicationMessageBox(const QString &text, const QString &title, MessageButtons buttons,
                               const QString &details, std::function<void(MessageAnswer)> answered)
{
    g_presenter->Open(text, title, buttons, details, std::move(answered));
}

void DismissApplicationMessageBoxes()
{
    g_waiting.clear();
    // Each exec returns once control is back in its own loop; the boxes stay listed until then.
    // A box opened without a loop leaves the list as it closes, so a copy is walked.
    const std::vector<QPointer<ApplicationBox>> open = g_open;
    for (auto box = open.rbegin(); box != open.rend(); ++box) {
        ApplicationBox *shown = box->data();
        if (shown != nullptr && shown->isVisible())
            shown->Dismiss();
    }
}

MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    MessageBoxPresenter *previous = g_presenter;
    g_presenter = presenter ? presenter : &g_qtPresenter;
    return previous == &g_qtPresenter ? nullptr : previous;
}

} // namespace zendrika
