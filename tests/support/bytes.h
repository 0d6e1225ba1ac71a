#pragma once
// The codec's byte buffers as the QByteArray that Qt Test compares and prints.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zendrika::test {

inline QByteArray ToQByteArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

} // namespace zendrika::test
