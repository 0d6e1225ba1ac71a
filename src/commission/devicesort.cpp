#include "commission/devicesort.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "protocol/ipv4.h"

namespace zendrika {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Latin-1 upper-case letters, the multiplication sign excepted, fold to their small forms.
unsigned char Folded(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
        return static_cast<unsigned char>(byte + 0x20);
    return byte;
}

// Compares the digit runs that start at a[i] and b[j] and moves both past them.
int CompareNumbers(std::string_view a, std::size_t &i, std::string_view b, std::size_t &j)
{
    const std::size_t aStart = i;
    const std::size_t bStart = j;
    while (i < a.size() && a[i] == '0')
        ++i;
    while (j < b.size() && b[j] == '0')
        ++j;
    const std::size_t aDigits = i;
    const std::size_t bDigits = j;
    while (i < a.size() && IsDigit(a[i]))
        ++i;
    while (j < b.size() && IsDigit(b[j]))
        ++j;
    if (i - aDigits != j - bDigits)
        return i - aDigits < j - bDigits ? -1 : 1;
    const int digits = a.substr(aDigits, i - aDigits).compare(b.substr(bDigits, j - bDigits));
    if (digits != 0)
        return digits;
    const std::size_t aZeros = aDigits - aStart;
    const std::size_t bZeros = bDigits - bStart;
    return aZeros == bZeros ? 0 : (aZeros < bZeros ? -1 : 1);
}

} // namespace

int CompareHostNames(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            if (const int numbers = CompareNumbers(a, i, b, j); numbers != 0)
                return numbers;
            continue;
        }
        const unsigned char left = Folded(a[i]);
        const unsigned char right = Folded(b[j]);
        if (left != right)
            return left < right ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

std::string HostNameSortKey(std::string_view name)
{
    // A run of digits becomes '0' (which meets any other character as its first digit would),
    // the number of its significant digits, the digits, and the number of its leading zeros,
    // the counts as two bytes each, most significant first.
    const auto count = [](std::string &into, std::size_t value) {
        into.push_back(static_cast<char>((value >> 8) & 0xFF));
        into.push_back(static_cast<char>(value & 0xFF));
    };
    std::string key;
    key.reserve(name.size() + 8);
    std::size_t i = 0;
    while (i < name.size()) {
        if (!IsDigit(name[i])) {
            key.push_back(static_cast<char>(Folded(name[i++])));
            continue;
        }
        const std::size_t start = i;
        while (i < name.size() && name[i] == '0')
            ++i;
        const std::size_t digits = i;
        while (i < name.size() && IsDigit(name[i]))
            ++i;
        key.push_back('0');
        count(key, i - digits);
        key.append(name.substr(digits, i - digits));
        count(key, digits - start);
    }
    return key;
}

bool SortsBefore(DeviceSortKey key, const DeviceRecord &a, const DeviceRecord &b)
{
    switch (key) {
    case DeviceSortKey::Address:
        return Ipv4Number(a.address) < Ipv4Number(b.address);
    case DeviceSortKey::Mac:
        return a.mac < b.mac;
    case DeviceSortKey::Mask:
        return Ipv4Number(a.mask) < Ipv4Number(b.mask);
    case DeviceSortKey::HostName:
        return CompareHostNames(a.hostName, b.hostName) < 0;
    case DeviceSortKey::Arrival:
        break;
    }
    return false;
}

} // namespace zendrika
