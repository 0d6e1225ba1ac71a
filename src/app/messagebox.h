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
    virtual MessageAnswer Show(const QString &text, const QString &title,
                               MessageButtons buttons) = 0;
};

// Shows the text as plain text (never as rich text: some texts carry what a user or a device
// typed) and returns the answer.
MessageAnswer ApplicationMessageBox(const QString &text, const QString &title,
                                    MessageButtons buttons = MessageButtons::Ok);

// The box the real presenter runs, ready for exec: no icon, plain text, the buttons asked for.
// An OK box is closed by OK, Escape or the title bar alike; a question cannot be escaped: it
// offers no close button and ignores Escape and close requests until Yes or No is pressed.
std::unique_ptr<QMessageBox> MakeApplicationMessageBox(const QString &text, const QString &title,
                                                       MessageButtons buttons, QWidget *parent);

// Replaces the presenter; nullptr restores the real message box. Returns the previous one.
MessageBoxPresenter *SetMessageBoxPresenter(MessageBoxPresenter *presenter);

} // namespace zendrika
