// The device table with a full table (65,536 rows): a sort by IP address and by host name, one
// keystroke in the filter field, and the memory of the table, each printed beside a reference
// measured in the same run. The sort and the filter stand beside the same rule run bare over the
// same records (std::stable_sort, a loop); the memory of the table (one model, four views)
// stands beside four widget lists holding the same texts, the table's earlier shape, each in a
// process of its own from the same start. Goals: a sort <= 100 ms, a keystroke <= 50 ms, the
// table <= 80 MB at its peak.
//   bench_devicetable [--runs N]
//   bench_devicetable --memory model|widgets   one memory figure (used by the run above)

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

#include "app/devices/devicetable.h"
#include "app/devices/tablecontrols.h"
#include "commission/devicefilter.h"
#include "commission/devicesort.h"
#include "protocol/textforms.h"

using namespace zendrika;

namespace {

constexpr int FullTable = DeviceTable::MaxRows;

// A fleet as a burst delivers it: addresses in no order, every tenth unconfigured, names with
// numbers of several lengths.
std::vector<ListedDevice> Fleet()
{
    std::vector<ListedDevice> fleet(static_cast<std::size_t>(FullTable));
    for (std::size_t k = 0; k < fleet.size(); ++k) {
        const auto scrambled = static_cast<std::uint32_t>((k * 40503U) & 0xFFFFU);
        DeviceRecord &record = fleet[k].record;
        record.mac = {0x02,
                      0x5A,
                      0x4B,
                      0x00,
                      static_cast<std::uint8_t>(k >> 8),
                      static_cast<std::uint8_t>(k)};
        if (k % 10 != 0)
            record.address = {10, 9, static_cast<std::uint8_t>(scrambled >> 8),
                              static_cast<std::uint8_t>(scrambled)};
        record.mask = {255, 255, 0, 0};
        record.hostName =
            "node" + std::to_string(scrambled % 9973) + "-rack" + std::to_string(k % 37);
        fleet[k].adapter = 2;
    }
    return fleet;
}

double Ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}

// Milliseconds of the step, the table painted after it.
double Timed(const std::function<void()> &step)
{
    QElapsedTimer clock;
    clock.start();
    step();
    QCoreApplication::processEvents();
    return Ms(clock.nsecsElapsed());
}

double BareSortMs(const std::vector<ListedDevice> &fleet, DeviceSortKey key)
{
    std::vector<int> order(fleet.size());
    std::iota(order.begin(), order.end(), 0);
    QElapsedTimer clock;
    clock.start();
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return SortsBefore(key, fleet[static_cast<std::size_t>(a)].record,
                           fleet[static_cast<std::size_t>(b)].record);
    });
    return Ms(clock.nsecsElapsed());
}

double BareFilterMs(const std::vector<ListedDevice> &fleet, const char *typed)
{
    QElapsedTimer clock;
    clock.start();
    const DeviceFilter filter(typed);
    std::size_t kept = 0;
    for (const ListedDevice &device : fleet)
        kept += filter.Keeps(device.record) ? 1U : 0U;
    const double ms = Ms(clock.nsecsElapsed());
    return kept > fleet.size() ? -1 : ms;
}

void RunSpeed(int runs)
{
    const std::vector<ListedDevice> fleet = Fleet();
    QWidget window;
    window.resize(634, 300);
    auto *table = new DeviceTable(&window);
    auto *field = AddFilterField(&window, table);
    field->setGeometry(8, 273, 160, 23);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "bench_devicetable: the window was not exposed\n");
    for (const ListedDevice &device : fleet)
        table->AppendRow(device, QStringLiteral("lab0"));
    QCoreApplication::processEvents();
    table->SelectRow(FullTable / 2, {table->IPListBox});

    std::printf("device table, %d rows (ms; the table painted after each step)\n", FullTable);
    std::printf("%-28s %9s %14s %6s\n", "step", "table", "bare rule", "goal");
    for (int run = 0; run < runs; ++run) {
        const auto row = [](const char *step, double table_ms, double bare_ms, int goal) {
            std::printf("%-28s %9.1f %14.1f %6d\n", step, table_ms, bare_ms, goal);
        };
        row("sort by IP address",
            Timed([&] { table->SortBy(DeviceSortKey::Address, Qt::AscendingOrder); }),
            BareSortMs(fleet, DeviceSortKey::Address), 100);
        row("sort by IP, reversed",
            Timed([&] { table->SortBy(DeviceSortKey::Address, Qt::DescendingOrder); }),
            BareSortMs(fleet, DeviceSortKey::Address), 100);
        row("sort by host name",
            Timed([&] { table->SortBy(DeviceSortKey::HostName, Qt::AscendingOrder); }),
            BareSortMs(fleet, DeviceSortKey::HostName), 100);
        row("order of arrival",
            Timed([&] { table->SortBy(DeviceSortKey::Arrival, Qt::AscendingOrder); }), 0, 100);
        table->SortBy(DeviceSortKey::HostName, Qt::AscendingOrder);
        field->setFocus();
        // Keystrokes as typed into the field: each one filters the whole table again.
        for (const char *typed : {"n", "no", "node1", "node12", "node1"}) {
            const QString step = QStringLiteral("filter keystroke \"%1\"").arg(typed);
            row(step.toLatin1().constData(), Timed([&] { field->setText(typed); }),
                BareFilterMs(fleet, typed), 50);
        }
        row("filter 10.9.0.0/20", Timed([&] { field->setText(QStringLiteral("10.9.0.0/20")); }),
            BareFilterMs(fleet, "10.9.0.0/20"), 50);
        row("filter emptied (Esc)", Timed([&] { field->clear(); }), BareFilterMs(fleet, ""), 50);
        std::fflush(stdout);
    }
}

double StatusMb(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return static_cast<double>(line.mid(6).trimmed().split(' ').front().toLongLong()) /
                   1024.0;
    }
    return -1;
}

// Four widget lists side by side, each holding one column's texts with the row's tooltip and
// accessible description, as the table was built before it had a model.
void FillWidgetLists(QWidget &window, const std::vector<ListedDevice> &fleet)
{
    QListWidget *lists[4];
    for (int column = 0; column < 4; ++column) {
        lists[column] = new QListWidget(&window);
        lists[column]->setGeometry(8 + 150 * column, 24, 150, 238);
        lists[column]->setUniformItemSizes(true);
        lists[column]->setSelectionMode(QAbstractItemView::ExtendedSelection);
    }
    const QString where = QStringLiteral("on lab0");
    for (const ListedDevice &device : fleet) {
        const DeviceRecord &record = device.record;
        const QString cells[4] = {
            QString::fromStdString(DottedDecimalText(record.address)),
            QString::fromStdString(DeviceMacText(record.mac)),
            QString::fromStdString(DottedDecimalText(record.mask)),
            QString::fromLatin1(record.hostName.data(),
                                static_cast<qsizetype>(record.hostName.size()))};
        for (int column = 0; column < 4; ++column) {
            auto *item = new QListWidgetItem(cells[column]);
            item->setToolTip(where);
            item->setData(Qt::AccessibleDescriptionRole, where);
            lists[column]->addItem(item);
        }
    }
}

// Prints "<peak MB> <growth MB>": the process's peak, and its peak above the shown, empty window.
int RunMemory(const QByteArray &shape)
{
    const std::vector<ListedDevice> fleet = Fleet();
    QWidget window;
    window.resize(634, 300);
    DeviceTable *table = shape == "model" ? new DeviceTable(&window) : nullptr;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "bench_devicetable: the window was not exposed\n");
    QCoreApplication::processEvents();
    const double before = StatusMb("VmRSS:");
    if (table != nullptr) {
        for (const ListedDevice &device : fleet)
            table->AppendRow(device, QStringLiteral("lab0"));
        table->SortBy(DeviceSortKey::Address, Qt::AscendingOrder);
    } else {
        FillWidgetLists(window, fleet);
    }
    QCoreApplication::processEvents();
    window.repaint();
    const double peak = StatusMb("VmHWM:");
    std::printf("%.1f %.1f\n", peak, peak - before);
    return 0;
}

// Milliseconds to fill a table row by row, the window painting after every 256 rows as it does
// between the receive worker's batches.
double FillMs(const std::vector<ListedDevice> &fleet, const QByteArray &shape)
{
    QWidget window;
    window.resize(634, 300);
    DeviceTable *table = shape == "widgets" ? nullptr : new DeviceTable(&window);
    if (table != nullptr && shape == "sorted")
        table->SortBy(DeviceSortKey::Address, Qt::AscendingOrder);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return -1;
    QElapsedTimer clock;
    clock.start();
    if (table == nullptr) {
        FillWidgetLists(window, fleet);
    } else {
        for (std::size_t k = 0; k < fleet.size(); ++k) {
            table->AppendRow(fleet[k], QStringLiteral("lab0"));
            if (k % 256 == 255)
                QCoreApplication::processEvents();
        }
    }
    QCoreApplication::processEvents();
    return Ms(clock.nsecsElapsed());
}

void RunFill(int runs)
{
    const std::vector<ListedDevice> fleet = Fleet();
    std::printf("\nfilling a full table row by row (ms)\n");
    std::printf("%-36s %9s\n", "shape", "fill");
    for (int run = 0; run < runs; ++run) {
        std::printf("%-36s %9.1f\n", "one model, order of arrival", FillMs(fleet, "arrival"));
        std::printf("%-36s %9.1f\n", "one model, sorted by IP address", FillMs(fleet, "sorted"));
        std::printf("%-36s %9.1f\n", "four widget lists (reference)", FillMs(fleet, "widgets"));
        std::fflush(stdout);
    }
}

void RunMemoryBeside(int runs)
{
    std::printf("\nmemory of a full table (%d rows), each shape in a process of its own (MB)\n",
                FullTable);
    std::printf("%-36s %9s %9s %6s\n", "shape", "peak", "table", "goal");
    for (int run = 0; run < runs; ++run) {
        for (const char *shape : {"model", "widgets"}) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--memory"), QString::fromLatin1(shape)});
            child.waitForFinished(120000);
            const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
            const bool model = QByteArray(shape) == "model";
            std::printf("%-36s %9s %9s %6s\n",
                        model ? "one model, four views (sorted)" : "four widget lists (reference)",
                        figures.value(0).constData(), figures.value(1).constData(),
                        model ? "80" : "");
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    int runs = 3;
    for (int i = 1; i + 1 < argc; ++i) {
        if (QByteArray(argv[i]) == "--memory")
            return RunMemory(argv[i + 1]);
        if (QByteArray(argv[i]) == "--runs")
            runs = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    RunSpeed(runs);
    RunFill(runs);
    RunMemoryBeside(runs);
    return 0;
}
