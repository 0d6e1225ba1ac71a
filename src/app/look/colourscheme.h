#pragma once
// The window's colours as the desktop prefers them: its own palette where the style's is light,
// and a dark one (with the Fusion style, whose drawing follows the palette throughout) where the
// desktop asks for dark. A style the user chose (-style, QT_STYLE_OVERRIDE) is left alone. GUI
// thread only.

#include <QObject>
#include <QPalette>

class QApplication;

namespace zendrika {

// What the desktop says it prefers; Unknown where it says nothing (or cannot be asked).
enum class ColourScheme
{
    Unknown,
    Light,
    Dark
};

// The desktop's preference and its changes, one source per platform (platform/).
class ColourSchemeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual ColourScheme Preferred() = 0;

signals:
    // The desktop's preference changed to that.
    void Changed(zendrika::ColourScheme scheme);
};

// Dark greys behind light text, each pair of text and background at least 4.5:1 apart.
QPalette DarkPalette();

// The colour of a warned row's text: dark red on a light palette's fields, a light red on a dark
// one, where dark red would not read.
QColor WarningText();

// Shows the application as the source prefers, now and at each change, unless the user chose a
// style. The source must outlive the application's windows.
void FollowColourScheme(QApplication &application, ColourSchemeSource &source, bool styleChosen);

} // namespace zendrika
