/*
 * Asks for a save path and remembers its folder for the next time. AskSaveFileName builds the
 * suggestion from the stored folder, hands it to the installed asker or else to Qt's dialog, and
 * stores the folder of the answer.
 */
#include "app/platform/savefiledialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include "app/platform/settingsstore.h"

namespace zendrika {

namespace {

SaveFileAsker *installedAsker = nullptr;

const QString LastFolderKey = QStringLiteral("SaveFile/LastFolder");

// The suggested name in the folder last saved to, while that folder still exists.
QString Suggestion(const QString &suggestedName)
{
    const QString folder = RememberedValue(LastFolderKey);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return suggestedName;
    return QDir(folder).filePath(suggestedName);
}

} // namespace

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                        const QString &filter)
{
    const QString suggestion = Suggestion(suggestedName);
    const QString path = installedAsker != nullptr
                             ? installedAsker->Ask(parent, caption, suggestion, filter)
                             : QFileDialog::getSaveFileName(parent, caption, suggestion, filter);
    // Cancelling keeps the remembered folder. Choosing "/data/lists/a.txt" stores "/data/lists".
    if (!path.isEmpty())
        Remember(LastFolderKey, QFileInfo(path).absolutePath());
    return path;
}

// Only the pointer is kept, so the asker must stay alive until it is replaced.
SaveFileAsker *SetSaveFileAsker(SaveFileAsker *asker)
{
    SaveFileAsker *previous = installedAsker;
    installedAsker = asker;
    return previous;
}

} // namespace zendrika
