#include "app/classiclook.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>

namespace zendrika {

QFont ClassicFont(ClassicFace face, int pixelSize)
{
    QFont font;
    switch (face) {
    case ClassicFace::Sans:
        // The TrueType cut of the classic face first: Windows' own bitmap "MS Sans Serif" is only
        // drawn by GDI, which the hinting below does not use.
        font.setFamilies({QStringLiteral("Microsoft Sans Serif"), QStringLiteral("MS Sans Serif"),
                          QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
        font.setStyleHint(QFont::SansSerif);
        break;
    case ClassicFace::Serif:
        font.setFamilies({QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"),
                          QStringLiteral("DejaVu Serif")});
        font.setStyleHint(QFont::Serif);
        break;
    case ClassicFace::Arial:
        font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans")});
        font.setStyleHint(QFont::SansSerif);
        break;
    }
    font.setPixelSize(pixelSize);
    // Fully hinted by Windows' GDI, a one-pixel stem can vanish: under Wine the I of "IP Address"
    // at 11 pixels drew nothing. Hinted vertically only, every glyph keeps its ink.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

Qt::WindowFlags FixedWindowFlags(Qt::WindowType type)
{
    return type | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
}

void CentreOnScreen(QWidget *window, const QScreen *screen)
{
    if (screen)
        window->move(screen->availableGeometry().center() - window->rect().center());
}

void CentreOnPrimaryScreen(QWidget *window)
{
    CentreOnScreen(window, QGuiApplication::primaryScreen());
}

QLabel *MakeLabel(const QString &text, const QRect &geometry, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setGeometry(geometry);
    label->setAccessibleName(text);
    return label;
}

} // namespace zendrika
