/*
 * Logs each request by name in call order and, when a worker starts, reads the watched dialog's
 * fields at once, before later edits can change them.
 */
#include "support/fakeparameterdialoghost.h"

#include "app/parameterform.h"

namespace zendrika::test {

void FakeParameterDialogHost::SetPc(QString address, QString mask)
{
    m_address = std::move(address);
    m_mask = std::move(mask);
}

void FakeParameterDialogHost::DisableEditButton()
{
    m_calls.append(QStringLiteral("DisableEditButton"));
}

void FakeParameterDialogHost::StartConfigureWorker()
{
    m_calls.append(QStringLiteral("StartConfigureWorker"));
    // Without a watched dialog the call is logged but Started() gains no entry.
    if (m_dialog)
        m_started.push_back(m_dialog->ReadFields());
}

void FakeParameterDialogHost::FocusDeviceTableFirstRow()
{
    m_calls.append(QStringLiteral("FocusDeviceTableFirstRow"));
}

} // namespace zendrika::test
