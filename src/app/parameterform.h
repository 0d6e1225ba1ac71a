#pragma once
// The parameter dialog "Change Parameters": the address and mask of an unconfigured device in
// eight one-octet fields, its host name and (read only) MAC address, OK and Cancel. Created once
// at start-up, shown modally for each device, never destroyed before the end. GUI thread only.

#include <QDialog>

#include "protocol/datagram.h"

class QLineEdit;
class QPushButton;

namespace zendrika {

class ParameterDialogHost;

class TParameters : public QDialog
{
    Q_OBJECT
public:
    explicit TParameters(ParameterDialogHost *host, QWidget *parent = nullptr);

    // The fields as they stand, host name in single-byte characters: what a set request carries
    // and what its acknowledgement is compared with.
    SetRequestTexts ReadFields() const;

    // OK and Cancel.
    void SendData();
    void CloseProgram();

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

private:
    ParameterDialogHost *m_host;
};

} // namespace zendrika
