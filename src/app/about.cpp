/*
 * Builds the About dialog entirely in its constructor: three centred plain-text lines for name,
 * version and licence above one OK button, at fixed pixel positions in a window that cannot be
 * resized. The dialog is the parent of every widget it creates, so they are deleted with it. Once
 * it is built, the only event handled here is the click on OK, which closes it.
 */
#include "app/about.h"

#include <QLabel>
#include <QPushButton>

#include "app/classiclook.h"
#include "version/version.h"

namespace zendrika {

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, FixedWindowFlags(Qt::Dialog))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    setAccessibleName(tr("About"));
    setModal(false);
    // Set on the dialog so that children without a font of their own inherit it: the licence line
    // and the OK button.
    setFont(ClassicFont(ClassicFace::Sans, 11));
    setFixedSize(266, 233);

    StaticText1 = new QLabel(QStringLiteral("Zendrika"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(0, 40, 265, 33);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFont(ClassicFont(ClassicFace::Arial, 24));
    StaticText1->setTextFormat(Qt::PlainText);

    StaticText2 = new QLabel(QStringLiteral("v" ZENDRIKA_VERSION), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(0, 112, 265, 20);
    StaticText2->setAlignment(Qt::AlignCenter);
    StaticText2->setFont(ClassicFont(ClassicFace::Arial, 13));
    StaticText2->setTextFormat(Qt::PlainText);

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
    connect(OkButton, &QPushButton::clicked, this, &AboutBox::CloseProgram);

    // Centring subtracts the middle of the window's own rectangle, so it has to follow
    // setFixedSize: for 266 by 233 that middle is (132, 116).
    CentreOnPrimaryScreen(this);
}

void AboutBox::CloseProgram()
{
    close();
}

} // namespace zendrika
