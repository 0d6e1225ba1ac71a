#include "app/savefiledialog.h"

#include <QFileDialog>

namespace zendrika {

namespace {

// Not owned: whoever installs an asker keeps it alive until it has been replaced.
SaveFileAsker *installedAsker = nullptr;

} // namespace

QString AskSaveFileName(QWidget *parent, const QString &caption, const QString &suggestedName,
                        const QString &filter)
{
    if (installedAsker != nullptr)
        return installedAsker->Ask(parent, caption, suggestedName, filter);
    return QFileDialog::getSaveFileName(parent, caption, suggestedName, filter);
}

SaveFileAsker *SetSaveFileAsker(SaveFileAsker *asker)
{
    SaveFileAsker *previous = installedAsker;
    installedAsker = asker;
    return previous;
}

} // namespace zendrika
