/*
 * Takes over as message box presenter on construction and puts the previous one back on
 * destruction, so nested recorders must end in reverse order.
 */
#include "support/app/messageboxrecorder.h"

#include <QStringList>

namespace zendrika::test {

MessageBoxRecorder::MessageBoxRecorder() : m_previous(SetMessageBoxPresenter(this)) {}

MessageBoxRecorder::~MessageBoxRecorder()
{
    SetMessageBoxPresenter(m_previous);
}

MessageAnswer MessageBoxRecorder::Show(const QString &text, const QString &title,
                                       MessageButtons buttons, const QString &details)
{
    m_messages.append({text, title, buttons, details});
    // Runs after the box is recorded but before its answer is picked, so the callback can still
    // script that answer.
    if (m_onShow)
        m_onShow(m_messages.back());
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return buttons == MessageButtons::YesNo ? MessageAnswer::Yes : MessageAnswer::Ok;
}

QStringList MessageBoxRecorder::Titles() const
{
    QStringList titles;
    for (const ShownMessage &message : m_messages)
        titles.append(message.title);
    return titles;
}

} // namespace zendrika::test
