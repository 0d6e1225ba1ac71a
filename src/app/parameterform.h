#pragma once
// The parameter dialog "Change Parameters": the address and mask of an unconfigured device in
// eight one-octet fields, its host name and (read only) MAC address, OK and Cancel. Created once
// at start-up, shown modally for each device, never destroyed before the end. GUI thread only.

#include <QDialog>
#include <array>

#include "protocol/datagram.h"

class QLineEdit;
class QPushButton;

namespace zendrika {

class OctetField;
class ParameterDialogHost;

class TParameters : public QDialog
{
    Q_OBJECT
public:
    explicit TParameters(ParameterDialogHost *host, QWidget *parent = nullptr);
    ~TParameters() override;

    // OK and Cancel.
    void SendData();
    void CloseProgram();

    // Fills the first three mask fields with the default mask of the first octet's class.
    void SetSubNetMask();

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

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // The fields as they stand, host name in single-byte characters: what a set request carries
    // and what its acknowledgement is compared with.
    SetRequestTexts ReadFields() const;

    // Typed characters (true: the field takes it), released keys and clicks, per field.
    bool ProcessField1(char32_t c);
    bool ProcessField2(char32_t c);
    bool ProcessField3(char32_t c);
    bool ProcessField4(char32_t c);
    bool SubProcessField1(char32_t c);
    bool SubProcessField2(char32_t c);
    bool SubProcessField3(char32_t c);
    bool SubProcessField4(char32_t c);
    void ProcessKey1(int key);
    void ProcessKey2(int key);
    void ProcessKey3(int key);
    void ProcessKey4(int key);
    void SubProcessKey1(int key);
    void SubProcessKey2(int key);
    void SubProcessKey3(int key);
    void SubProcessKey4(int key);
    void SetPosition1();
    void SetPosition2();
    void SetPosition3();
    void SubSetPosition1();
    void SubSetPosition2();
    void SubSetPosition3();

    // The shared bodies: fields 1 to 3 of a row, with their next field, and fourth fields.
    bool TypedInLeadingField(OctetField &field, OctetField &next, char32_t c);
    bool TypedInLastField(char32_t c);
    void ReleasedInLeadingField(OctetField &field, OctetField &next, int key);
    void CheckRange(OctetField &field);
    void RememberClickPosition(OctetField &field);

    void FocusMoved(QWidget *from, QWidget *to);
    void BuildLayout();
    void ConnectHandlers();

    ParameterDialogHost *m_host;
    std::array<OctetField *, 4> m_address{};
    std::array<OctetField *, 4> m_mask{};
};

} // namespace zendrika
