// Placeholder until the dialog's fields and actions are built.
#include "app/parameterform.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/parameterdialoghost.h"

namespace zendrika {

TParameters::TParameters(ParameterDialogHost *host, QWidget *parent) : QDialog(parent), m_host(host)
{
    setWindowTitle(QStringLiteral("Change Parameters"));
    for (QLineEdit **edit : {&IP1Edit, &IP2Edit, &IP3Edit, &IP4Edit, &SubNetEdit1, &SubNetEdit2,
                             &SubNetEdit3, &SubNetEdit4, &HostNameEdit, &MACAddrEdit})
        *edit = new QLineEdit(this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
}

SetRequestTexts TParameters::ReadFields() const
{
    SetRequestTexts texts;
    texts.macText = MACAddrEdit->text().toLatin1().toStdString();
    const QLineEdit *address[] = {IP1Edit, IP2Edit, IP3Edit, IP4Edit};
    const QLineEdit *mask[] = {SubNetEdit1, SubNetEdit2, SubNetEdit3, SubNetEdit4};
    for (std::size_t k = 0; k < 4; ++k) {
        texts.address[k] = address[k]->text().toLatin1().toStdString();
        texts.mask[k] = mask[k]->text().toLatin1().toStdString();
    }
    texts.hostName = HostNameEdit->text().toLatin1().toStdString();
    return texts;
}

void TParameters::SendData() {}
void TParameters::CloseProgram() {}

} // namespace zendrika
