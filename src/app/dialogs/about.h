#pragma once
// The About box: the program's icon, name, version, copyright, its licence linked to the text,
// and the libraries it is built with, their versions and licences, every line selectable.
// Created hidden once at start-up, shown without waiting and hidden again by OK; never destroyed
// before the end. GUI thread only.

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
    // "Built with Qt 6.4.2 (LGPL-3.0), SQLite ..." with the versions in use.
    static QString LibrariesText();

    QLabel *Icon = nullptr;
    QLabel *ProductName = nullptr;
    QLabel *VersionText = nullptr;
    QLabel *CopyrightText = nullptr;
    QLabel *LicenseText = nullptr;
    QLabel *Libraries = nullptr;
    QPushButton *OkButton = nullptr;
};

} // namespace zendrika
