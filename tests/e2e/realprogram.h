#pragma once
// The program under test as the entry point wires it: the main window over the real socket layer
// and the real adapter and release sources, with its parameter dialog. Also what the end-to-end
// tests read from it or do to it as a user would.

#include <QFile>
#include <QListView>
#include <QStringList>
#include <QTest>
#include <memory>

#include "app/dialogs/parameterform.h"
#include "app/window/mainwindow.h"
#include "host/linuxadaptersource.h"
#include "host/linuxaddresschanges.h"
#include "host/linuxaddressprober.h"
#include "host/linuxinterfacesource.h"
#include "host/osreleasekeysource.h"
#include "net/posixsocketops.h"
#include "support/app/listcells.h"
#include "support/app/mainwindowparts.h"

namespace zendrika::test {

class RealProgram
{
public:
    // checksAddresses: the kernel's neighbour resolution checks each address before it is
    // sent, as in the program; without it requests go out at once, for the tests that time them.
    explicit RealProgram(bool checksAddresses = false)
        : window(std::make_unique<MainWindow>(
              Platform{&m_socketOps, &m_adapters, &m_keys, &m_interfaces, &m_addressChanges,
                       checksAddresses ? &m_addressProber : nullptr})),
          parameters(std::make_unique<ParameterDialog>())
    {
        window->SetParameterDialog(parameters.get());
    }
    ~RealProgram()
    {
        // Closing joins the receive worker and frees the port for the next test.
        window->close();
        parameters.reset();
        window.reset();
    }
    RealProgram(const RealProgram &) = delete;
    RealProgram &operator=(const RealProgram &) = delete;

private:
    PosixSocketOps m_socketOps;
    LinuxAdapterSource m_adapters;
    OsReleaseKeySource m_keys;
    LinuxInterfaceSource m_interfaces;
    LinuxAddressChanges m_addressChanges;
    LinuxAddressProber m_addressProber;

public:
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<ParameterDialog> parameters;
};

// The table's rows in list order, each "address | MAC | mask | host name"; empty, with a failure
// recorded, when the four lists differ in length.
inline QStringList TableRows(const MainWindow &window)
{
    const int count = Count(Parts(window).IPListBox);
    if (Count(Parts(window).MACListBox) != count || Count(Parts(window).SubNetListBox) != count ||
        Count(Parts(window).HostNameListBox) != count) {
        QTest::qFail("the four lists differ in length", __FILE__, __LINE__);
        return {};
    }
    QStringList rows;
    for (int row = 0; row < count; ++row) {
        rows << QStringList{Text(Parts(window).IPListBox, row), Text(Parts(window).MACListBox, row),
                            Text(Parts(window).SubNetListBox, row),
                            Text(Parts(window).HostNameListBox, row)}
                    .join(QStringLiteral(" | "));
    }
    return rows;
}

// The row whose MAC column reads `mac`; -1 when there is none.
inline int RowOf(const MainWindow &window, const QString &mac)
{
    for (int row = 0; row < Count(Parts(window).MACListBox); ++row) {
        if (Text(Parts(window).MACListBox, row) == mac)
            return row;
    }
    return -1;
}

// Whether some socket of this namespace holds UDP port 24776.
inline bool PortHeld()
{
    QFile table(QStringLiteral("/proc/net/udp"));
    return table.open(QIODevice::ReadOnly) && table.readAll().contains(":60C8 ");
}

inline void ClickRow(QListView *list, int row, bool twice)
{
    const QPoint at = RowRect(list, row).center();
    // A double click is the press and release of a first click, then the double-click event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice)
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

} // namespace zendrika::test
