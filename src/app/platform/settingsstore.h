#pragma once
// The choices the program remembers between runs (the folder of the last saved list), read and
// written through a replaceable key-value store, so tests keep theirs in memory and never touch
// the user's settings. The real store is QSettings under the organisation and application names
// that main.cpp sets. GUI thread only.

#include <QString>

namespace zendrika {

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The value kept under the key; empty when there is none.
    virtual QString Value(const QString &key) = 0;
    virtual void SetValue(const QString &key, const QString &value) = 0;
};

QString RememberedValue(const QString &key);
void Remember(const QString &key, const QString &value);

// Replaces the store; nullptr restores QSettings. Returns the previous one (nullptr: QSettings).
SettingsStore *SetSettingsStore(SettingsStore *store);

} // namespace zendrika
