#pragma once
// A key-value source over prepared keys, standing in for the operating system's release data.

#include <QStringList>
#include <map>
#include <string>

#include "host/osidentity.h"

namespace zendrika::test {

// Serves prepared keys and records every open, so a test can tell which keys were tried. Breaks
// the source's rules loudly: a second open while a key is open, or a read with none open.
class FakeKeySource final : public KeyValueSource
{
public:
    using Values = std::map<std::string, std::string>;

    std::map<std::string, Values> keys;
    QStringList opened;
    QStringList misuse;

    bool OpenKey(const std::string &path) override
    {
        if (m_open)
            misuse << QStringLiteral("open while open");
        opened << QString::fromStdString(path);
        const auto found = keys.find(path);
        if (found == keys.end())
            return false;
        m_open = &found->second;
        return true;
    }
    std::string ReadString(const std::string &name) override
    {
        if (!m_open) {
            misuse << QStringLiteral("read while closed");
            return {};
        }
        const auto found = m_open->find(name);
        return found == m_open->end() ? std::string() : found->second;
    }
    void CloseKey() override { m_open = nullptr; }

private:
    const Values *m_open = nullptr;
};

} // namespace zendrika::test
