#pragma once
// The PC information panel of the main window: host name, operating system and the adapter table
// (six index-aligned columns: the address and description selectors, which pick an adapter, and
// four read-only fields). Read only; picking another adapter in either selector moves the others
// with it. Tab visits the controls row by row as they stand. GUI thread only; a child of the main
// window.

#include <QFrame>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/inventory.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace zendrika {

class AdapterField;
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
    AdapterField *SubnetComboBox = nullptr;
    AdapterField *MACComboBox = nullptr;
    AdapterField *DHCPComboBox = nullptr;
    AdapterSelector *AdapterComboBox = nullptr;
    AdapterField *GatewayComboBox = nullptr;

private:
    // Shows that adapter in the given selectors and in every field.
    void SelectAdapter(int index, std::initializer_list<AdapterSelector *> selectors);
    std::array<AdapterField *, 4> Fields() const;
};

} // namespace zendrika
