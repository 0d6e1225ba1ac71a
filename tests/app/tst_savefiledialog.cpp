// Where the save dialog opens: in the folder of the last path chosen, kept between runs, and back
// at the bare name once that folder is gone. The dialog is replaced by an asker that records what
// it was offered.

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include "app/platform/savefiledialog.h"
#include "support/app/memorysettings.h"

using namespace zendrika;

namespace {

class RecordingAsker final : public SaveFileAsker
{
public:
    RecordingAsker() : m_previous(SetSaveFileAsker(this)) {}
    ~RecordingAsker() override { SetSaveFileAsker(m_previous); }
    RecordingAsker(const RecordingAsker &) = delete;
    RecordingAsker &operator=(const RecordingAsker &) = delete;

    QString Ask(QWidget *, const QString &, const QString &suggestedName, const QString &) override
    {
        offered << suggestedName;
        return answer;
    }

    QString answer;
    QStringList offered;

private:
    SaveFileAsker *m_previous;
};

QString Ask()
{
    return AskSaveFileName(nullptr, QStringLiteral("Save List As"), QStringLiteral("devices.csv"),
                           QStringLiteral("CSV files (*.csv)"));
}

} // namespace

class TestSaveFileDialog : public QObject
{
    Q_OBJECT
private slots:
    void opensInTheLastFolder();
    void keptBetweenRuns();
};

void TestSaveFileDialog::opensInTheLastFolder()
{
    test::MemorySettings settings;
    RecordingAsker asker;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("line3")));
    const QString line3 = dir.filePath(QStringLiteral("line3"));

    asker.answer = line3 + QStringLiteral("/press.csv");
    QCOMPARE(Ask(), asker.answer);
    asker.answer.clear(); // cancelled: the folder stays
    QCOMPARE(Ask(), QString());
    QCOMPARE(Ask(), QString());
    QVERIFY(QDir(line3).removeRecursively());
    Ask();

    QCOMPARE(asker.offered,
             (QStringList{QStringLiteral("devices.csv"), line3 + QStringLiteral("/devices.csv"),
                          line3 + QStringLiteral("/devices.csv"), QStringLiteral("devices.csv")}));
}

void TestSaveFileDialog::keptBetweenRuns()
{
    // The real store, in a settings folder of the test's own, under the names main.cpp sets.
    QTemporaryDir config;
    QVERIFY(config.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    QCoreApplication::setOrganizationName(QStringLiteral("Zendrika"));
    QCoreApplication::setApplicationName(QStringLiteral("Zendrika"));
    RecordingAsker asker;
    asker.answer = config.filePath(QStringLiteral("fleet.csv"));
    Ask();

    QVERIFY(QFileInfo(config.filePath(QStringLiteral("Zendrika/Zendrika.conf"))).isFile());
    QSettings written(config.filePath(QStringLiteral("Zendrika/Zendrika.conf")),
                      QSettings::IniFormat);
    QCOMPARE(written.value(QStringLiteral("SaveFile/LastFolder")).toString(),
             QFileInfo(config.path()).absoluteFilePath());
    Ask();
    QCOMPARE(asker.offered.value(1), QDir(config.path()).filePath(QStringLiteral("devices.csv")));
}

QTEST_MAIN(TestSaveFileDialog)
#include "tst_savefiledialog.moc"
