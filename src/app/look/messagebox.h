#pragma once
// The application's one way to show a message or ask a question. Every message of the program
// goes through ApplicationMessageBox or OpenApplicationMessageBox, so tests can put a recorder
// with scripted answers in place of the real box. GUI thread only.

#include <QString>
#include <functional>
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
    // Shows the box without waiting for it; `answered` runs with the answer once it is closed.
    // By default the box is shown as Show does and answered before this returns.
    virtual void Open(const QString &text, const QString &title, MessageButtons buttons,
                      const QString &details, std::function<void(MessageAnswer)> answered)
    {
        const MessageAnswer answer = Show(text, title, buttons, details);
        if (answered)
            answered(answer);
    }
};

// Shows the text as plain text (never as rich text: some texts carry what a user or a device
// typed) and returns the answer. Details, when given, wait behind a "Show Details..." button, so
// that the text itself stays as short as every other message.
MessageAnswer ApplicationMessageBox(const QString &text, const QString &title,
                                    MessageButtons buttons = MessageButtons::Ok,
                                    const QString &details = QString());

// The same box opened window-modal over the active window, without a nested event loop: returns at
// once, and `answered` (may be empty) runs with the answer once the box is closed. Boxes opened
// while one is up wait their turn, so one box at a time stands over the window, in the order they
// were opened. For what arrives from the network or a timer, which must not stop the event loop
// in a box's own loop.
void OpenApplicationMessageBox(const QString &text, const QString &title,
                               MessageButtons buttons = MessageButtons::Ok,
                               const QString &details = QString(),
                               std::function<void(MessageAnswer)> answered = {});

// The box the real presenter runs, ready for exec: no icon, plain text, the buttons asked for,
// the details (always plain text) when there are any.
// An OK box is closed by OK, Escape or the title bar alike; a question cannot be escaped: it
// offers no close button and ignores Escape and close requests until Yes or No is pressed.
std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const QString &text, const QString &title,
                                                       MessageButtons buttons, QWidget *parent,
                                                       const QString &details = QString());

// Closes every box the real presenter has open, innermost first, as if nobody had answered it
// yet: a question answers No, a message returns as read; boxes still waiting their turn are
// dropped unanswered. For the end of the program on a signal,
// which is not to wait for a click nor to act on an answer.
void DismissApplicationMessageBoxes();

// Replaces the presenter; nullptr restores the real message box. Returns the previous one.
MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter);

} // namespace zendrika
