#include "app/devices/devicelistexport.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QStringList>
#include <string>

#include "app/look/messagebox.h"
#include "app/platform/savefiledialog.h"
#include "commission/devicelist.h"
#include "commission/listwriters.h"

namespace zendrika {

namespace {

// The table has no adapter column: the first four of the command line's columns.
constexpr std::size_t TableColumns = 4;

std::vector<std::string> TableCells(const ListedDevice &device)
{
    std::vector<std::string> cells = DeviceListRow(device.record, std::string());
    cells.resize(TableColumns);
    return cells;
}

} // namespace

QByteArray DeviceListCsv(const std::vector<ListedDevice> &devices)
{
    TextList list = DeviceListColumns();
    list.keys.resize(TableColumns);
    list.titles.resize(TableColumns);
    list.rows.reserve(devices.size());
    for (const ListedDevice &device : devices)
        list.rows.push_back(TableCells(device));
    return QByteArray::fromStdString(WriteCsv(list));
}

QString DeviceRowText(const ListedDevice &device)
{
    QStringList fields;
    for (const std::string &cell : TableCells(device)) {
        QString field = QString::fromStdString(cell);
        field.replace(QLatin1Char('\t'), QLatin1Char(' '));
        field.replace(QLatin1Char('\r'), QLatin1Char(' '));
        field.replace(QLatin1Char('\n'), QLatin1Char(' '));
        fields << field;
    }
    return fields.join(QLatin1Char('\t'));
}

bool SaveListFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                  const QByteArray &csv)
{
    return SaveListFile(parent, caption, suggestedName,
                        [&csv](QIODevice &file) { return file.write(csv) == csv.size(); });
}

bool SaveListFile(QWidget *parent, const QString &caption, const QString &suggestedName,
                  const std::function<bool(QIODevice &)> &write)
{
    const QString path = AskSaveFileName(
        parent, caption, suggestedName,
        QCoreApplication::translate("DeviceListExport", "CSV files (*.csv);;All files (*)"));
    if (path.isEmpty())
        return false;
    // Written beside the target and renamed over it only when complete, so a failure midway
    // leaves no half list behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit()) {
        file.cancelWriting();
        ApplicationMessageBox(QCoreApplication::translate("DeviceListExport",
                                                          "The list could not be saved to %1: %2.")
                                  .arg(path, file.errorString()),
                              caption);
        return false;
    }
    return true;
}

bool SaveDeviceList(QWidget *parent, const std::vector<ListedDevice> &devices)
{
    return SaveListFile(parent, QCoreApplication::translate("DeviceListExport", "Save List As"),
                        QStringLiteral("devices.csv"), DeviceListCsv(devices));
}

} // namespace zendrika
