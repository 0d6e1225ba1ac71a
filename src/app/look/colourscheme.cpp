/*
 * Dresses the running application in a light or dark palette to match what the desktop prefers.
 * FollowColourScheme saves the starting palette, applies the source's present preference, and then
 * applies each change the source signals through the same helper. The dark palette is built anew
 * for each switch, and the warning colour is picked from whatever palette the application has when
 * it is asked.
 */
#include "app/look/colourscheme.h"

#include <QApplication>
#include <QGuiApplication>
#include <QStyle>
#include <QStyleFactory>

namespace zendrika {
namespace {

// Unknown returns early and leaves the palette and style as they stand. The application takes
// ownership of the style passed to setStyle.
void Show(QApplication &application, ColourScheme scheme, const QPalette &light)
{
    if (scheme == ColourScheme::Unknown)
        return;
    // Fusion draws every control from the palette; the platform's own styles may not.
    if (scheme == ColourScheme::Dark &&
        application.style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(scheme == ColourScheme::Dark ? DarkPalette() : light);
}

} // namespace

QPalette DarkPalette()
{
    const QColor window(0x2B, 0x2B, 0x2B);
    const QColor base(0x1E, 0x1E, 0x1E);
    const QColor text(0xEE, 0xEE, 0xEE);
    const QColor disabledText(0x8A, 0x8A, 0x8A);
    QPalette palette(window);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, QColor(0xFF, 0x80, 0x80));
    palette.setColor(QPalette::ToolTipBase, QColor(0x3A, 0x3A, 0x3A));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::Highlight, QColor(0x3D, 0x7E, 0xCC));
    palette.setColor(QPalette::HighlightedText, QColor(0xFF, 0xFF, 0xFF));
    palette.setColor(QPalette::Link, QColor(0x7F, 0xB8, 0xFF));
    palette.setColor(QPalette::LinkVisited, QColor(0xC0, 0x9F, 0xFF));
    palette.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4A));
    palette.setColor(QPalette::Midlight, QColor(0x3C, 0x3C, 0x3C));
    palette.setColor(QPalette::Mid, QColor(0x24, 0x24, 0x24));
    palette.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    palette.setColor(QPalette::Shadow, QColor(0x0A, 0x0A, 0x0A));
    // setColor without a group writes the role for active, inactive and disabled alike, so the
    // greyed text has to be set after the colours above or they would overwrite it.
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    return palette;
}

QColor WarningText()
{
    // Lightness runs from 0 to 255: the dark palette's Base 0x1E1E1E gives 30, hence the light
    // red, while a white field gives 255. A colour kept across a scheme change has to be asked for
    // again.
    const bool dark = QGuiApplication::palette().color(QPalette::Base).lightness() < 128;
    return dark ? QColor(0xFF, 0x8A, 0x8A) : QColor(0x8B, 0x00, 0x00);
}

// Call it while the application still has its light palette, since the palette found here is what
// a later Light restores. The lambda holds its own copy, as the local is gone by the time a change
// arrives.
void FollowColourScheme(QApplication &application, ColourSchemeSource &source, bool styleChosen)
{
    if (styleChosen)
        return;
    // The light palette is the one the application started with, to go back to.
    const QPalette light = QApplication::palette();
    Show(application, source.Preferred(), light);
    QObject::connect(
        &source, &ColourSchemeSource::Changed, &application,
        [&application, light](ColourScheme scheme) { Show(application, scheme, light); });
}

} // namespace zendrika
