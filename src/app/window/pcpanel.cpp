/*
 * Shows the PC's host name, operating system and network adapters in captioned boxes at fixed
 * places. The constructor builds the controls empty; ShowInventory and ShowOperatingSystem fill
 * them and can be called again with newer data. Each adapter adds one entry to each of six boxes,
 * in the same order, so one index stands for the same adapter in all six. SelectAdapter keeps that
 * index in step: ShowInventory calls it for the first adapter, and the two slots call it when the
 * user picks an IP address or a description.
 */
#include "app/window/pcpanel.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTextDocument>

#include "app/look/classiclook.h"
#include "app/window/adapterfield.h"
#include "app/window/adapterselector.h"

namespace zendrika {
namespace {

// The adapter source's words for the address type, shown in the window's language.
[[maybe_unused]] constexpr const char *AddressTypes[] = {
    QT_TRANSLATE_NOOP("zendrika::PcInformationPanel", "DHCP"),
    QT_TRANSLATE_NOOP("zendrika::PcInformationPanel", "Static IP")};

// A caption centred above its control.
QLabel *MakeCaption(const QString &name, const QString &text, const QRect &geometry,
                    QWidget *parent)
{
    QLabel *label = MakeLabel(text, geometry, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}

// Reads the caption's text once for the accessible name, so the label must already carry its final
// text; that is why the constructor makes the captions first.
void Describe(QWidget *control, const QString &name, QLabel *label, const QRect &geometry)
{
    control->setObjectName(name);
    control->setGeometry(geometry);
    control->setAccessibleName(label->text());
    label->setBuddy(control);
}

} // namespace

PcInformationPanel::PcInformationPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PCPanel"));
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The same 616 by 161 the main window sets. Placed at 304 there, the panel ends at 465, two
    // pixels above the status line at 467, so a taller one would overlap it.
    setFixedSize(616, 161);
    setFont(ClassicFont(ClassicFace::Sans, 11));
    setAccessibleName(tr("PC Information"));

    InfoLabel =
        MakeCaption(QStringLiteral("InfoLabel"), tr("PC Information"), {241, 8, 136, 21}, this);
    InfoLabel->setFont(ClassicFont(ClassicFace::Serif, 19));
    HostNameLabel =
        MakeCaption(QStringLiteral("HostNameLabel"), tr("HostName"), {56, 22, 121, 13}, this);
    IPAddressLabel =
        MakeCaption(QStringLiteral("IPAddressLabel"), tr("IP Address"), {432, 22, 121, 13}, this);
    OSLabel =
        MakeCaption(QStringLiteral("OSLabel"), tr("Operating System"), {216, 38, 185, 13}, this);
    AdapterMACAddressLabel = MakeCaption(QStringLiteral("AdapterMACAddressLabel"),
                                         tr("MAC Address"), {56, 64, 121, 13}, this);
    IPSubnetLabel =
        MakeCaption(QStringLiteral("IPSubnetLabel"), tr("Subnet Mask"), {432, 64, 121, 17}, this);
    GatewayLabel =
        MakeCaption(QStringLiteral("GatewayLabel"), tr("Gateway"), {56, 104, 121, 17}, this);
    AdapterLabel = MakeCaption(QStringLiteral("AdapterLabel"), tr("Adapter Description"),
                               {216, 104, 185, 17}, this);
    DHCPLabel =
        MakeCaption(QStringLiteral("DHCPLabel"), tr("Address Type"), {432, 104, 121, 13}, this);

    HostNameEdit = new QLineEdit(this);
    HostNameEdit->setReadOnly(true);
    Describe(HostNameEdit, QStringLiteral("HostNameEdit"), HostNameLabel, {56, 40, 121, 21});

    PCMemo = new QPlainTextEdit(this);
    PCMemo->setReadOnly(true);
    // Read-only text still takes the focus and lets keyboard users select and copy it.
    PCMemo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    PCMemo->setFocusPolicy(Qt::StrongFocus);
    PCMemo->setTabChangesFocus(true);
    // Scroll bars would take room from a box of only 185 by 37 pixels; text beyond its edge is
    // reached by moving the cursor or selecting.
    PCMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PCMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The default margin leaves no room for the second line in a box 37 pixels high.
    PCMemo->document()->setDocumentMargin(1);
    Describe(PCMemo, QStringLiteral("PCMemo"), OSLabel, {216, 52, 185, 37});

    // The two AdapterSelector boxes are the ones whose picks are connected below; the four
    // AdapterField boxes only follow them.
    IPComboBox = new AdapterSelector(this);
    Describe(IPComboBox, QStringLiteral("IPComboBox"), IPAddressLabel, {432, 40, 121, 21});
    SubnetComboBox = new AdapterField(this);
    Describe(SubnetComboBox, QStringLiteral("SubnetComboBox"), IPSubnetLabel, {432, 80, 121, 21});
    MACComboBox = new AdapterField(this);
    Describe(MACComboBox, QStringLiteral("MACComboBox"), AdapterMACAddressLabel, {56, 80, 121, 21});
    DHCPComboBox = new AdapterField(this);
    Describe(DHCPComboBox, QStringLiteral("DHCPComboBox"), DHCPLabel, {432, 120, 121, 21});
    AdapterComboBox = new AdapterSelector(this);
    Describe(AdapterComboBox, QStringLiteral("AdapterComboBox"), AdapterLabel, {216, 120, 185, 21});
    GatewayComboBox = new AdapterField(this);
    Describe(GatewayComboBox, QStringLiteral("GatewayComboBox"), GatewayLabel, {56, 120, 121, 21});

    // Row by row, left to right, as the panel is read.
    QWidget *const order[] = {HostNameEdit,   PCMemo,          IPComboBox,      MACComboBox,
                              SubnetComboBox, GatewayComboBox, AdapterComboBox, DHCPComboBox};
    // Links each box to the one before it, hence the start at 1: eight boxes take seven calls.
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // activated, not currentIndexChanged: only the user's pick links the boxes, so the indexes
    // set below never set each other off.
    connect(IPComboBox, &QComboBox::activated, this, &PcInformationPanel::IPAddressSelect);
    connect(AdapterComboBox, &QComboBox::activated, this, &PcInformationPanel::AdapterChange);
}

void PcInformationPanel::ShowInventory(const InventoryResult &inventory)
{
    // An unknown host name leaves the box as it was, whereas the adapter boxes below are emptied
    // in any case.
    if (inventory.hostNameKnown) {
        HostNameEdit->setText(QString::fromStdString(inventory.hostName));
        // Show the start of a name too long for the box, not its end.
        HostNameEdit->setCursorPosition(0);
    }

    IPComboBox->SetDropDown(inventory.dropDownSelectors);
    AdapterComboBox->SetDropDown(inventory.dropDownSelectors);

    IPComboBox->clear();
    AdapterComboBox->clear();
    for (AdapterField *field : Fields())
        field->clear();
    // Each row adds an entry to all six boxes, even when a text is empty. If a second adapter
    // without a gateway were skipped in GatewayComboBox, the third one's gateway would sit at
    // index 1 and show beside the second adapter.
    for (const AdapterRow &row : inventory.adapters) {
        MACComboBox->addItem(QString::fromStdString(row.macText));
        IPComboBox->addItem(QString::fromStdString(row.ipAddress));
        SubnetComboBox->addItem(QString::fromStdString(row.ipMask));
        GatewayComboBox->addItem(QString::fromStdString(row.gateway));
        AdapterComboBox->addItem(QString::fromStdString(row.description));
        // Looked up at run time by the source's own word; one without a translation, such as a
        // word not listed in AddressTypes, is shown unchanged.
        DHCPComboBox->addItem(
            QCoreApplication::translate("zendrika::PcInformationPanel", row.addressType.c_str()));
    }
    // The first adapter is shown to begin with; -1 stands for no selection when there is none.
    // Both selectors are passed, as no user's pick has set either.
    SelectAdapter(inventory.adapters.empty() ? -1 : 0, {IPComboBox, AdapterComboBox});
}

// Replaces the whole text; an empty list clears the box.
void PcInformationPanel::ShowOperatingSystem(const std::vector<std::string> &lines)
{
    QStringList text;
    for (const std::string &line : lines)
        text << QString::fromStdString(line);
    PCMemo->setPlainText(text.join(QLatin1Char('\n')));
}

// The IP box already stands at the user's pick, so only the other selector is passed along.
// Picking the third address gives index 2, which the description box and the four fields then
// take.
void PcInformationPanel::IPAddressSelect()
{
    SelectAdapter(IPComboBox->currentIndex(), {AdapterComboBox});
}

void PcInformationPanel::AdapterChange()
{
    SelectAdapter(AdapterComboBox->currentIndex(), {IPComboBox});
}

// The index must be -1 or that of an adapter ShowInventory added. `selectors` names the selector
// boxes still to be moved; the four fields are always set.
void PcInformationPanel::SelectAdapter(int index,
                                       std::initializer_list<AdapterSelector *> selectors)
{
    for (AdapterSelector *box : selectors)
        box->setCurrentIndex(index);
    for (AdapterField *field : Fields())
        field->setCurrentIndex(index);
}

// Clearing and selecting both go through this list: a field left out of it would keep its old
// entries at the next ShowInventory and not follow a pick.
std::array<AdapterField *, 4> PcInformationPanel::Fields() const
{
    return {MACComboBox, SubnetComboBox, GatewayComboBox, DHCPComboBox};
}

} // namespace zendrika
