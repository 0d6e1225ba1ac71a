#include <QCoreApplication>
#include <QEvent>

#include <windows.h>

#include "app/platform/colourschemesource.h"

namespace zendrika {
namespace {

// The user's choice for applications in Settings > Personalisation > Colours: 0 is dark, 1 light;
// missing on Windows before 10.
ColourScheme ReadRegistry()
{
    DWORD light = 1;
    DWORD size = sizeof(light);
    const LSTATUS status = RegGetValueW(
        HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize",
        L"AppsUseLightTheme", RRF_RT_REG_DWORD, nullptr, &light, &size);
    if (status != ERROR_SUCCESS)
        return ColourScheme::Unknown;
    return light == 0 ? ColourScheme::Dark : ColourScheme::Light;
}

// Reads the value again when Windows says a setting changed (WM_SETTINGCHANGE reaches the
// windows as a theme change).
class RegistryColourScheme final : public ColourSchemeSource
{
public:
    RegistryColourScheme() : m_last(ReadRegistry()) { qApp->installEventFilter(this); }

    ColourScheme Preferred() override { return m_last = ReadRegistry(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThemeChange) {
            const ColourScheme now = ReadRegistry();
            if (now != m_last && now != ColourScheme::Unknown) {
                m_last = now;
                emit Changed(now);
            }
        }
        return ColourSchemeSource::eventFilter(watched, event);
    }

private:
    ColourScheme m_last;
};

} // namespace

std::unique_ptr<ColourSchemeSource> MakeColourSchemeSource()
{
    return std::make_unique<RegistryColourScheme>();
}

} // namespace zendrika
