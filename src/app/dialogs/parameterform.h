#pragma once
// The parameter dialog "Change Parameters": the address and mask of an unconfigured device in
// eight one-octet fields, its host name and (read only) MAC address, OK and Cancel. It is given
// everything it needs when it opens (Open) and hands back what OK submits (Submitted); nothing
// else writes its fields. Created once at start-up, shown modally for each device, never
// destroyed before the end. GUI thread only.

#include <QDialog>
#include <array>
#include <optional>

#include "commission/adapterchoice.h"
#include "commission/exchange.h"
#include "host/networkinterfaces.h"
#include "protocol/datagram.h"

class QLineEdit;
class QPushButton;

namespace zendrika {

class OctetField;

// What the dialog opens with.
struct ParameterDialogInputs
{
    ListedDevice device;
    // The adapter the device answered on, as the PC has it now; nullopt when not known or gone.
    // The mask and subnet questions compare the entry with its address and mask.
    std::optional<NetworkInterface> adapter;
    // Compared with instead when there is no adapter: the PC's first address and mask.
    AdapterAddressTexts pcFallback{"0.0.0.0", "0.0.0.0"};
    // A set request to this device still waits for its verdict: the dialog opens waiting.
    bool awaitingVerdict = false;
};

class ParameterDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ParameterDialog(QWidget *parent = nullptr);
    ~ParameterDialog() override;

    // Takes the device's host name and MAC into their fields; the address and mask fields keep
    // what they held. Call before showing.
    void Open(const ParameterDialogInputs &inputs);
    // The device the dialog was last opened for.
    const ListedDevice &Device() const { return m_inputs.device; }
    // The request OK started has its verdict or timed out: the wait cursor goes.
    void EndWait();
    // The fields as they stand, host name in single-byte characters: what OK would submit.
    SetRequestTexts Entry() const;
    // Next Free's search has ended: the address fields take the address found and the mask
    // fields its subnet's mask, and the focus moves on to the host name so that they go out as
    // shown; nullopt leaves them as they were. The button comes back.
    void NextFreeFound(const std::optional<InterfaceAddress> &found);

    // OK and Cancel.
    void Submit();
    void Cancel();

    // Fills the first three mask fields with the default mask of the first octet's class.
    void FillClassMask();

    QLineEdit *IP1Edit = nullptr;
    QLineEdit *IP2Edit = nullptr;
    QLineEdit *IP3Edit = nullptr;
    QLineEdit *IP4Edit = nullptr;
    QLineEdit *SubNetEdit1 = nullptr;
    QLineEdit *SubNetEdit2 = nullptr;
    QLineEdit *SubNetEdit3 = nullptr;
    QLineEdit *SubNetEdit4 = nullptr;
    QLineEdit *HostNameEdit = nullptr;
    QLineEdit *MACAddrEdit = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;
    QPushButton *NextFreeButton = nullptr;

signals:
    // OK passed its checks and questions: send a set request built from these fields. The
    // dialog stays open, waiting, until EndWait or a close.
    void Submitted(const zendrika::SetRequestTexts &fields);
    // Cancel, before the dialog closes.
    void Cancelled();
    // Next Free: look for the first free address after this one on the device's adapter
    // (nullopt: after the adapter's own address). Answered by NextFreeFound.
    void NextFreeAsked(const std::optional<zendrika::Ipv4Address> &after);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The address and mask the entry is compared with, for the entered address.
    AdapterAddressTexts SubnetReferenceFor(const SetRequestTexts &entry) const;

    void FocusMoved(QWidget *from, QWidget *to);
    void BuildLayout();
    void ConnectHandlers();

    void AskNextFree();
    // The wait cursor shows while a request waits for its verdict or Next Free probes.
    void ShowBusy();

    ParameterDialogInputs m_inputs;
    bool m_awaiting = false;
    bool m_probing = false;
    std::array<OctetField *, 4> m_address{};
    std::array<OctetField *, 4> m_mask{};
};

} // namespace zendrika
