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
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("DejaVu Sans")});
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
