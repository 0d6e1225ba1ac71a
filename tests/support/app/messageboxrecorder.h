#pragma once
// Records every message box the program shows and answers with scripted answers, so dialog flows
// run without timers or a real box. Installs itself for its lifetime.

#include <QList>
#include <QString>
#include <functional>

#include "app/look/messagebox.h"

namespace zendrika::test {

struct ShownMessage
{
    QString text;
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    QString details; // empty for a box without details
};

class MessageBoxRecorder final : public MessageBoxPresenter
{
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder() override;
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    MessageAnswer Show(const QString &text, const QString &title, MessageButtons buttons,
                       const QString &details) override;

    // Answers for the next boxes, in order; once used up, OK boxes answer Ok and questions Yes.
    void ScriptAnswers(QList<MessageAnswer> answers) { m_answers = std::move(answers); }
    // Runs while a box "is shown", e.g. to look at the state the program is in at that moment.
    void OnShow(std::function<void(const ShownMessage &)> callback)
    {
        m_onShow = std::move(callback);
    }

    const QList<ShownMessage> &Messages() const { return m_messages; }
    QStringList Titles() const;
    void Clear() { m_messages.clear(); }

private:
    QList<ShownMessage> m_messages;
    QList<MessageAnswer> m_answers;
    std::function<void(const ShownMessage &)> m_onShow;
    MessageBoxPresenter *m_previous = nullptr;
};

} // namespace zendrika::test
