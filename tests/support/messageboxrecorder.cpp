/*
 * Stands in as the message box presenter for as long as the object lives, notes each box and
 * answers at once. The presenter found at construction is put back at destruction, so nested
 * recorders must end in reverse order.
 */
#include "support/messageboxrecorder.h"

#include <QStringList>

namespace zendrika::test {

MessageBoxRecorder::MessageBoxRecorder() : m_previous(SetMessageBoxPresenter(this)) {}

MessageBoxRecorder::~MessageBoxRecorder() { SetMessageBoxPresenter(m_previous); }

int MessageBoxRecorder::Show(const QString &text, const QString &title, int flags)
{
    m_messages.append({text, title, flags});
    // Runs before the answer is picked, so an answer queued by the callback already counts for
    // this box.
    if (m_onShow)
        m_onShow(m_messages.back());
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return flags == MessageBoxYesNo ? AnswerYes : AnswerOk;
}

QStringList MessageBoxRecorder::Titles() const
{
    QStringList titles;
    for (const ShownMessage &message : m_messages)
        titles.append(message.title);
    return titles;
}

} // namespace zendrika::test
