#include "app/dialogs/about.h"

#include <QLabel>
#include <QPushButton>

#include "app/look/classiclook.h"
#include "version/version.h"

namespace zendrika {

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, FixedWindowFlags(Qt::Dialog))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    setAccessibleName(tr("About"));
    setModal(false);
    setFont(ClassicFont(ClassicFace::Sans, 11));
    setFixedSize(266, 233);

    ProductName = new QLabel(QStringLiteral("Zendrika"), this);
    ProductName->setObjectName(QStringLiteral("StaticText1"));
    ProductName->setGeometry(0, 40, 265, 33);
    ProductName->setAlignment(Qt::AlignCenter);
    ProductName->setFont(ClassicFont(ClassicFace::Arial, 24));
    ProductName->setTextFormat(Qt::PlainText);

    VersionText = new QLabel(QStringLiteral("v" ZENDRIKA_VERSION), this);
    VersionText->setObjectName(QStringLiteral("StaticText2"));
    VersionText->setGeometry(0, 112, 265, 20);
    VersionText->setAlignment(Qt::AlignCenter);
    VersionText->setFont(ClassicFont(ClassicFace::Arial, 13));
    VersionText->setTextFormat(Qt::PlainText);

    // Between the version and OK, where the box has room for one more line.
    LicenseText = new QLabel(tr("Licence: %1").arg(QStringLiteral(ZENDRIKA_LICENSE)), this);
    LicenseText->setObjectName(QStringLiteral("LicenseText"));
    LicenseText->setGeometry(0, 140, 265, 18);
    LicenseText->setAlignment(Qt::AlignCenter);
    LicenseText->setTextFormat(Qt::PlainText);

    OkButton = new QPushButton(tr("OK"), this);
    OkButton->setObjectName(QStringLiteral("Button1"));
    OkButton->setAccessibleName(tr("OK"));
    OkButton->setGeometry(100, 176, 75, 25);
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &AboutBox::Dismiss);

    CentreOnPrimaryScreen(this);
}

void AboutBox::Dismiss()
{
    close();
}

} // namespace zendrika
