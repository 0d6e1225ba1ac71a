#pragma once
// Stands in for the main window behind the parameter dialog: answers the PC's address and mask
// and records what the dialog asks of it, in order. StartConfigureWorker also keeps the dialog's
// fields as they stood at that moment (once the dialog is known through WatchDialog), which is
// what the real host hands to the configure sender.

#include <QString>
#include <QStringList>
#include <vector>

#include "app/parameterdialoghost.h"
#include "protocol/datagram.h"

namespace zendrika {
class TParameters;
}

namespace zendrika::test {

class FakeParameterDialogHost final : public ParameterDialogHost
{
public:
    void SetPc(QString address, QString mask);
    void WatchDialog(const TParameters *dialog) { m_dialog = dialog; }

    // "DisableEditButton", "StartConfigureWorker", "FocusDeviceTableFirstRow".
    const QStringList &Calls() const { return m_calls; }
    const std::vector<SetRequestTexts> &Started() const { return m_started; }

    QString PcAddressText() const override { return m_address; }
    QString PcMaskText() const override { return m_mask; }
    void DisableEditButton() override;
    void StartConfigureWorker() override;
    void FocusDeviceTableFirstRow() override;

private:
    QString m_address = QStringLiteral("192.168.1.10");
    QString m_mask = QStringLiteral("255.255.255.0");
    const TParameters *m_dialog = nullptr;
    QStringList m_calls;
    std::vector<SetRequestTexts> m_started;
};

} // namespace zendrika::test
