#pragma once
// The PC information panel of the main window: host name, operating system and the adapter table
// (six index-aligned selectors). Read only; picking another adapter in the address or description
// selector moves the others with it. GUI thread only; a child of the main window.

#include <QFrame>
#include <string>
#include <vector>

#include "host/inventory.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zendrika {

class AdapterSelector;

class PcInformationPanel : public QFrame
{
    Q_OBJECT
public:
    explicit PcInformationPanel(QWidget *parent = nullptr);

    // Fills the host name and the adapter table from the inventory, as far as it got.
    void ShowInventory(const InventoryResult &inventory);
    void ShowOperatingSystem(const std::vector<std::string> &lines);

    // Linked selection.
    void IPAddressSelect();
    void AdapterChange();

    QLabel *InfoLabel = nullptr;
    QLabel *HostNameLabel = nullptr;
    QLabel *IPAddressLabel = nullptr;
    QLabel *OSLabel = nullptr;
    QLabel *AdapterMACAddressLabel = nullptr;
    QLabel *IPSubnetLabel = nullptr;
    QLabel *GatewayLabel = nullptr;
    QLabel *AdapterLabel = nullptr;
    QLabel *DHCPLabel = nullptr;
    QLineEdit *HostNameEdit = nullptr;
    QPlainTextEdit *PCMemo = nullptr;
    AdapterSelector *IPComboBox = nullptr;
    AdapterSelector *SubnetComboBox = nullptr;
    AdapterSelector *MACComboBox = nullptr;
    AdapterSelector *DHCPComboBox = nullptr;
    AdapterSelector *AdapterComboBox = nullptr;
    AdapterSelector *GatewayComboBox = nullptr;
};

} // namespace zendrika
