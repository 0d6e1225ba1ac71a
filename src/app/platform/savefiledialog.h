#pragma once
// The application's one way to ask where a file is to be saved. It goes through a replaceable
// asker, as the message box does, so tests give the path without a dialog. The dialog opens in
// the folder of the last path chosen, remembered between runs (settingsstore.h). GUI thread only.

#include <QString>

class QWidget;

namespace zendrika {

class SaveFileAsker
{
public:
    virtual ~SaveFileAsker() = default;
    // The chosen path, or the empty text when the user cancelled.
    virtual QString Ask(QWidget *parent, const QString &caption, const QString &suggestedName,
                        const QString &filter) = 0;
};

// The chosen path, or the empty text when the user cancelled. The suggested name is offered in
// the folder last chosen, when that folder still exists.
QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                        const QString &filter);

// Replaces the asker; nullptr restores the real file dialog. Returns the previous one.
SaveFileAsker *SetSaveFileAsker(SaveFileAsker *asker);

} // namespace zendrika
