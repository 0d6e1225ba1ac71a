// Placeholder until the PC panel is built.
#include "app/pcpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/adapterselector.h"

namespace zendrika {

PcInformationPanel::PcInformationPanel(QWidget *parent) : QFrame(parent)
{
    InfoLabel = new QLabel(QStringLiteral("PC Information"), this);
    HostNameEdit = new QLineEdit(this);
    PCMemo = new QPlainTextEdit(this);
    // The list holds the addresses of the six pointer members, so assigning through box sets the
    // member itself and not a copy. Each selector gets this panel as parent, which deletes it.
    for (AdapterSelector **box : {&IPComboBox, &SubnetComboBox, &MACComboBox, &DHCPComboBox,
                                  &AdapterComboBox, &GatewayComboBox})
        *box = new AdapterSelector(this);
}

// Address and mask are added in the same pass, so the same index in both boxes belongs to the same
// adapter. Rows are appended to what the boxes already hold.
void PcInformationPanel::ShowInventory(const InventoryResult &inventory)
{
    HostNameEdit->setText(QString::fromStdString(inventory.hostName));
    for (const AdapterRow &row : inventory.adapters) {
        IPComboBox->addItem(QString::fromStdString(row.ipAddress));
        SubnetComboBox->addItem(QString::fromStdString(row.ipMask));
    }
}

void PcInformationPanel::ShowOperatingSystem(const std::vector<std::string> &) {}
void PcInformationPanel::IPAddressSelect() {}
void PcInformationPanel::AdapterChange() {}

} // namespace zendrika
