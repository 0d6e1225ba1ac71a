#include "app/look/classiclook.h"

#include <QApplication>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>
#include <QStringList>

namespace zendrika {
namespace {

// One of the style's standard icons, made by the style the first time it is drawn or measured.
class DeferredStandardIcon final : public QIconEngine
{
public:
    DeferredStandardIcon(QStyle::StandardPixmap which, const QStyle *style, const QWidget *widget)
        : m_which(which), m_style(style), m_widget(widget)
    {}
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        Made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return Made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Made().availableSizes(mode, state);
    }
    QIconEngine *clone() const override
    {
        return new DeferredStandardIcon(m_which, m_style.data(), m_widget.data());
    }

private:
    const QIcon &Made()
    {
        if (const QStyle *style = m_style.data(); !m_made && style != nullptr) {
            m_icon = style->standardIcon(m_which, nullptr, m_widget.data());
            m_made = true;
        }
        return m_icon;
    }

    QStyle::StandardPixmap m_which;
    QPointer<const QStyle> m_style;
    QPointer<const QWidget> m_widget; // its layout direction may choose the picture
    QIcon m_icon;
    bool m_made = false;
};

class DeferredIconsStyle final : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap which, const QStyleOption *option,
                       const QWidget *widget) const override
    {
        // Built with every menu bar and the filter field, drawn only when the bar is crowded or
        // the field holds text. The option adds nothing to these pictures.
        if (which == SP_ToolBarHorizontalExtensionButton ||
            which == SP_ToolBarVerticalExtensionButton || which == SP_LineEditClearButton)
            return QIcon(new DeferredStandardIcon(which, baseStyle(), widget));
        return QProxyStyle::standardIcon(which, option, widget);
    }
};

} // namespace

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

void UseDeferredExtensionIcons()
{
    // The proxy takes Qt's default style for the platform, and the application owns the proxy.
    QApplication::setStyle(new DeferredIconsStyle);
}

} // namespace zendrika
