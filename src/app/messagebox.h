#pragma once
// The application's one way to show a message or ask a question. Every message of the program
// goes through ApplicationMessageBox, so tests can put a recorder with scripted answers in place
// of the real box. GUI thread only.

#include <QString>
#include <memory>

class QMessageBox;
class QWidget;

namespace zendrika {

enum class MessageButtons
{
    Ok,   // a message: an OK button only
    YesNo // a question
};

enum class MessageAnswer
{
    None, // the box could not be shown; callers go on as after Yes
    Ok,
    Yes,
    No
};

class MessageBoxPresenter
{
public:
    virtual ~MessageBoxPresenter() = default;
    // `details` is empty for a box without details.
    virtual MessageAnswer Show(const QString &text, const QString &title, MessageButtons buttons,
                               const QString &details) = 0;
};

// Shows the text as plain text (never as rich text: some texts carry what a user or a device
// typed) and returns the answer. Details, when given, wait behind a "Show Details..." button, so
// that the text itself stays as short as every other message.
MessageAnswer ApplicationMessageBox(const QString &text, const QString &title,
                                    MessageButtons buttons = MessageButtons::Ok,
                                    const QString &details = QString());

// The box the real presenter runs, ready for exec: no icon, plain text, the buttons asked for,
// the details (always plain text) when there are any.
// An OK box is closed by OK, Escape or the title bar alike; a question cannot be escaped: it
// offers no close button and ignores Escape and close requests until Yes or No is pressed.
std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const QString &text, const QString &title,
                                                       MessageButtons buttons, QWidget *parent,
                                                       const QString &details = QString());

// Closes every box the real presenter has open, innermost first, as if nobody had answered it
// yet: a question answers No, a message returns as read. For the end of the program on a signal,
// which is not to wait for a click nor to act on an answer.
void DismissApplicationMessageBoxes();

// Replaces the presenter; nullptr restores the real message box. Returns the previous one.
MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter);

} // namespace zendrika
