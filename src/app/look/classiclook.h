#pragma once
// The look the windows were drawn for: fixed pixel fonts with the nearest faces installed here,
// fixed-size windows without a maximise button, centred on a screen, and plain-text labels
// placed by pixel. GUI thread only; the widgets made belong to their parent.

#include <QFont>
#include <QRect>
#include <QString>
#include <Qt>

class QLabel;
class QScreen;
class QWidget;

namespace zendrika {

enum class ClassicFace
{
    Sans,  // the window font of the controls
    Serif, // titles and the address octets
    Arial, // the About box
};

QFont ClassicFont(ClassicFace face, int pixelSize);

// Title bar with system menu, minimise and close, and no maximise: the windows keep their size.
Qt::WindowFlags FixedWindowFlags(Qt::WindowType type);

// Nothing happens without a screen.
void CentreOnScreen(QWidget *window, const QScreen *screen);
void CentreOnPrimaryScreen(QWidget *window);

// A label showing the text as plain text, named after it for assistive tools.
QLabel *MakeLabel(const QString &text, const QRect &geometry, QWidget *parent);

// Gives the application Qt's own style with the menu bar's extension arrow and the filter field's
// clear button made when first drawn rather than when their widget is built. Reading such an icon
// from its file has Qt load every image-format plugin to tell the file's format, for pictures the
// fixed-size window shows rarely or never. After the QApplication exists.
void UseDeferredExtensionIcons();

} // namespace zendrika
