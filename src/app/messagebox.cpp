#include "app/messagebox.h"

#include <QApplication>
#include <QMessageBox>

namespace zendrika {
namespace {

class QtMessageBoxPresenter final : public MessageBoxPresenter
{
public:
    int Show(const QString &text, const QString &title, int flags) override
    {
        const bool question = flags == MessageBoxYesNo;
        QMessageBox box(question ? QMessageBox::Question : QMessageBox::Warning, title, text,
                        question ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok,
                        QApplication::activeWindow());
        // QMessageBox guesses rich text from anything that looks like a tag and would then
        // render it and open its links; our texts can carry pasted or received characters.
        box.setTextFormat(Qt::PlainText);
        box.setAccessibleName(title);
        switch (box.exec()) {
        case QMessageBox::Yes:
            return AnswerYes;
        case QMessageBox::No:
            return AnswerNo;
        case QMessageBox::Ok:
            return AnswerOk;
        default:
            return AnswerNone;
        }
    }
};

QtMessageBoxPresenter g_qtPresenter;
MessageBoxPresenter *g_presenter = &g_qtPresenter;

} // namespace

int ApplicationMessageBox(const QString &text, const QString &title, int flags)
{
    return g_presenter->Show(text, title, flags);
}

MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter)
{
    MessageBoxPresenter *previous = g_presenter;
    g_presenter = presenter ? presenter : &g_qtPresenter;
    return previous == &g_qtPresenter ? nullptr : previous;
}

} // namespace zendrika
