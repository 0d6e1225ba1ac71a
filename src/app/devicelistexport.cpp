/*
 * Turns the device table's rows into CSV for a file or into one tab-separated line of text. Both
 * go through RowFields, which collects a row's texts from the table's four parallel list widgets,
 * so the output has the texts and the order the lists hold at that moment. SaveDeviceList asks for
 * a path, then has the CSV built and written as a whole.
 */
#include "app/devicelistexport.h"

#include <QListWidget>
#include <QSaveFile>
#include <string>
#include <vector>

#include "app/devicetable.h"
#include "app/messagebox.h"
#include "app/savefiledialog.h"
#include "commission/devicelist.h"
#include "commission/listwriters.h"

namespace zendrika {

namespace {

// The same row number must mean the same device in all four lists. A list without an item there
// gives an empty text, so the result has four fields whatever happens and later columns do not
// shift.
std::vector<QString> RowFields(const DeviceTable &table, int row)
{
    std::vector<QString> fields;
    for (const QListWidget *list :
         {table.IPListBox, table.MACListBox, table.SubNetListBox, table.HostNameListBox}) {
        const QListWidgetItem *item = list->item(row);
        fields.push_back(item != nullptr ? item->text() : QString());
    }
    return fields;
}

} // namespace

QByteArray DeviceTableCsv(const DeviceTable &table)
{
    // The table has no adapter column: the first four of the command line's columns.
    TextList list = DeviceListColumns();
    // Keys and titles are cut to the same four columns that RowFields delivers, so header and
    // cells stay in step.
    list.keys.resize(4);
    list.titles.resize(4);
    // The address list alone decides how many rows are written.
    for (int row = 0; row < table.IPListBox->count(); ++row) {
        std::vector<std::string> cells;
        for (const QString &field : RowFields(table, row))
            cells.push_back(field.toStdString());
        list.rows.push_back(std::move(cells));
    }
    return QByteArray::fromStdString(WriteCsv(list));
}

QString DeviceTableRowText(const DeviceTable &table, int row)
{
    QStringList fields;
    for (QString field : RowFields(table, row)) {
        // Each character is replaced by itself, so a carriage return followed by a line feed
        // leaves two blanks.
        field.replace(QLatin1Char('\t'), QLatin1Char(' '));
        field.replace(QLatin1Char('\r'), QLatin1Char(' '));
        field.replace(QLatin1Char('\n'), QLatin1Char(' '));
        fields << field;
    }
    return fields.join(QLatin1Char('\t'));
}

bool SaveDeviceList(QWidget *parent, const DeviceTable &table)
{
    const QString path =
        AskSaveFileName(parent, QStringLiteral("Save List As"), QStringLiteral("devices.csv"),
                        QStringLiteral("CSV files (*.csv);;All files (*)"));
    // No path means nothing was chosen: this returns false without a message, unlike a failed
    // write.
    if (path.isEmpty())
        return false;
    // Written beside the target and renamed over it only when complete, so a failure midway
    // leaves no half list behind.
    QSaveFile file(path);
    const QByteArray csv = DeviceTableCsv(table);
    // The order matters: commit, which does the renaming, is reached only after the open succeeded
    // and every byte was accepted. When an earlier step fails, the QSaveFile goes out of scope
    // uncommitted and discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        ApplicationMessageBox(
            QStringLiteral("The list could not be saved to %1: %2.").arg(path, file.errorString()),
            QStringLiteral("Save List As"));
        return false;
    }
    return true;
}

} // namespace zendrika
