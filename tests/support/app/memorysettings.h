#pragma once
// Remembered choices kept in memory for a test's lifetime, in place of the user's settings.

#include <QMap>
#include <QString>

#include "app/platform/settingsstore.h"

namespace zendrika::test {

class MemorySettings final : public SettingsStore
{
public:
    MemorySettings() : m_previous(SetSettingsStore(this)) {}
    ~MemorySettings() override { SetSettingsStore(m_previous); }
    MemorySettings(const MemorySettings &) = delete;
    MemorySettings &operator=(const MemorySettings &) = delete;

    QString Value(const QString &key) override { return values.value(key); }
    void SetValue(const QString &key, const QString &value) override { values[key] = value; }

    QMap<QString, QString> values;

private:
    SettingsStore *m_previous;
};

} // namespace zendrika::test
