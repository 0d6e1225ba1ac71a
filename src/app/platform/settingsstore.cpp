#include "app/platform/settingsstore.h"

#include <QSettings>

namespace zendrika {

namespace {

class QtSettingsStore final : public SettingsStore
{
public:
    // A QSettings per call: it is cheap, and each one sees what another wrote.
    QString Value(const QString &key) override { return QSettings().value(key).toString(); }
    void SetValue(const QString &key, const QString &value) override
    {
        QSettings().setValue(key, value);
    }
};

QtSettingsStore g_qtStore;
SettingsStore *g_store = &g_qtStore;

} // namespace

QString RememberedValue(const QString &key)
{
    return g_store->Value(key);
}

void Remember(const QString &key, const QString &value)
{
    g_store->SetValue(key, value);
}

SettingsStore *SetSettingsStore(SettingsStore *store)
{
    SettingsStore *previous = g_store;
    g_store = store ? store : &g_qtStore;
    return previous == &g_qtStore ? nullptr : previous;
}

} // namespace zendrika
