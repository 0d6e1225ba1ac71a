#pragma once
// Stands in for the main window behind the parameter dialog: answers the PC's address and mask
// and records what the dialog asks of it, in order, with the fields each OK handed over and the
// entries as the dialog last reported them.

#include <QString>
#include <QStringList>
#include <vector>

#include "app/parameterdialoghost.h"
#include "protocol/datagram.h"

namespace zendrika::test {

class FakeParameterDialogHost final : public ParameterDialogHost
{
public:
    void SetPc(QString address, QString mask)
    {
        m_address = std::move(address);
        m_mask = std::move(mask);
    }

    // "DisableEditButton", "StartConfigureWorker", "FocusDeviceTableFirstRow".
    const QStringList &Calls() const { return m_calls; }
    const std::vector<SetRequestTexts> &Started() const { return m_started; }
    // The dialog's entries as it last handed them over.
    const SetRequestTexts &Fields() const { return m_fields; }

    QString PcAddressText() const override { return m_address; }
    QString PcMaskText() const override { return m_mask; }
    void DisableEditButton() override { m_calls.append(QStringLiteral("DisableEditButton")); }
    void DialogFieldsChanged(const SetRequestTexts &fields) override { m_fields = fields; }
    void StartConfigureWorker(const SetRequestTexts &fields) override
    {
        m_calls.append(QStringLiteral("StartConfigureWorker"));
        m_started.push_back(fields);
    }
    void FocusDeviceTableFirstRow() override
    {
        m_calls.append(QStringLiteral("FocusDeviceTableFirstRow"));
    }

private:
    QString m_address = QStringLiteral("192.168.1.10");
    QString m_mask = QStringLiteral("255.255.255.0");
    QStringList m_calls;
    std::vector<SetRequestTexts> m_started;
    SetRequestTexts m_fields;
};

} // namespace zendrika::test
