#pragma once
// The About box: the program's name, version and licence. Created hidden once at start-up, shown
// without waiting and hidden again by OK; never destroyed before the end. GUI thread only.

#include <QDialog>

class QLabel;
class QPushButton;

namespace zendrika {

class AboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit AboutBox(QWidget *parent = nullptr);

    // OK: hides the box.
    void Dismiss();

    QLabel *ProductName = nullptr;
    QLabel *VersionText = nullptr;
    QLabel *LicenseText = nullptr;
    QPushButton *OkButton = nullptr;
};

} // namespace zendrika
