#pragma once
// The file dialog's answer given by the test: every save asks it in place of the user, for as
// long as it lives, and it keeps the dialogs' captions.

#include <QString>
#include <QStringList>

#include "app/platform/savefiledialog.h"

namespace zendrika::test {

class SaveFilePath final : public SaveFileAsker
{
public:
    SaveFilePath() : m_previous(SetSaveFileAsker(this)) {}
    ~SaveFilePath() override { SetSaveFileAsker(m_previous); }
    SaveFilePath(const SaveFilePath &) = delete;
    SaveFilePath &operator=(const SaveFilePath &) = delete;

    QString Ask(QWidget *, const QString &caption, const QString &, const QString &) override
    {
        captions << caption;
        return path;
    }

    QString path; // empty: the user cancelled
    QStringList captions;

private:
    SaveFileAsker *m_previous;
};

} // namespace zendrika::test
