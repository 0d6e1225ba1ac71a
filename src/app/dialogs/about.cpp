/*
 * Builds a fixed-size box of centred text lines under an icon, with one OK button below them. The
 * constructor does nearly all the work: a helper makes each text a selectable plain-text label,
 * and the name, version and licence lines then get their own font or format. The widgets are
 * children of the box, which deletes them, so the public pointers to them hold as long as it
 * lives. The texts are put together once, at construction, and nothing here renews them
 * afterwards.
 */
#include "app/dialogs/about.h"

#include <QApplication>
#include <QBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include "app/look/classiclook.h"
#include "commission/listwriters.h"
#include "record/record.h"
#include "version/version.h"

namespace zendrika {
namespace {

// Plain text is the starting format, so that a character such as "<" in a value shows as it is;
// the licence line switches to rich text afterwards.
QLabel *Line(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Every line may be selected and copied, for a report or a support request.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

QString AboutBox::LibrariesText()
{
    // One arg() call fills all four markers in a single pass, so a value that itself held "%2"
    // would not be filled again, as it could be in a chain of calls. qVersion() gives the Qt
    // loaded at run time, while the CLI11 version is fixed when this is compiled.
    return tr("Built with Qt %1 (LGPL-3.0), SQLite %2 (public domain), CLI11 %3 (BSD-3-Clause) "
              "and nlohmann-json %4 (MIT).")
        .arg(QString::fromLatin1(qVersion()), QString::fromStdString(record::SqliteVersion()),
             QStringLiteral(ZENDRIKA_CLI11_VERSION), QString::fromStdString(JsonLibraryVersion()));
}

AboutBox::AboutBox(QWidget *parent) : QDialog(parent, FixedWindowFlags(Qt::Dialog))
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(tr("About"));
    setAccessibleName(tr("About"));
    setModal(false);
    setFont(ClassicFont(ClassicFace::Sans, 11));

    // The icon the desktop shows for the program, else the style's network one.
    const QIcon icon = QIcon::fromTheme(QStringLiteral("org.zendrika.Zendrika"),
                                        style()->standardIcon(QStyle::SP_DriveNetIcon));
    Icon = new QLabel(this);
    Icon->setObjectName(QStringLiteral("Icon"));
    Icon->setAlignment(Qt::AlignCenter);
    Icon->setPixmap(icon.pixmap(48, 48));
    Icon->setAccessibleName(tr("Zendrika icon"));

    ProductName = Line(QStringLiteral("StaticText1"), QStringLiteral("Zendrika"), this);
    ProductName->setFont(ClassicFont(ClassicFace::Arial, 24));
    VersionText = Line(QStringLiteral("StaticText2"), QStringLiteral("v" ZENDRIKA_VERSION), this);
    VersionText->setFont(ClassicFont(ClassicFace::Arial, 13));
    CopyrightText = Line(QStringLiteral("CopyrightText"),
                         QStringLiteral("Copyright \u00A9 " ZENDRIKA_COPYRIGHT), this);
    // The licence by its name, linked to its text, as --version names it.
    LicenseText = Line(QStringLiteral("LicenseText"), QString(), this);
    // Replaces the plain format set by Line(), under which the link's markup would show as text.
    LicenseText->setTextFormat(Qt::RichText);
    // The inner arg() completes the link first; the finished link then takes the %1 of the
    // translated sentence.
    LicenseText->setText(tr("License: %1")
                             .arg(QStringLiteral("<a href=\"" ZENDRIKA_LICENSE_URL "\">%1</a>")
                                      .arg(QStringLiteral(ZENDRIKA_LICENSE))));
    // Without the markup, which a screen reader should not have to read out.
    LicenseText->setAccessibleName(tr("License: %1").arg(QStringLiteral(ZENDRIKA_LICENSE)));
    LicenseText->setOpenExternalLinks(true);
    // Replaces the flags set by Line(), which allow selecting but not following a link. The text
    // can still be selected with the mouse.
    LicenseText->setTextInteractionFlags(Qt::TextBrowserInteraction);
    Libraries = Line(QStringLiteral("LibrariesText"), LibrariesText(), this);

    OkButton = new QPushButton(tr("OK"), this);
    OkButton->setObjectName(QStringLiteral("Button1"));
    OkButton->setAccessibleName(tr("OK"));
    OkButton->setDefault(true);
    connect(OkButton, &QPushButton::clicked, this, &AboutBox::Dismiss);

    auto *layout = new QVBoxLayout(this);
    for (QWidget *line : std::initializer_list<QWidget *>{Icon, ProductName, VersionText,
                                                          CopyrightText, LicenseText, Libraries})
        layout->addWidget(line);
    layout->addSpacing(8);
    layout->addWidget(OkButton, 0, Qt::AlignHCenter);
    // As wide as the first box, as high as its lines need in the language shown.
    Libraries->setMinimumWidth(320);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    CentreOnPrimaryScreen(this);
}

void AboutBox::Dismiss()
{
    // Hides the box without deleting it, as WA_DeleteOnClose is not set here; the same object can
    // be shown again.
    close();
}

} // namespace zendrika
