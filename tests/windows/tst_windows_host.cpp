// The Windows host sources: the mapping of IP Helper and registry records (with records made up
// here, the way Windows and Wine hand them out), and the sources over Wine's own answers inside
// the one-adapter test network, where Wine takes them from the kernel: lab0 with its MAC,
// 10.9.0.1/24 and the gateway 10.9.0.254.
#include <doctest.h>

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host/inventory.h"
#include "host/osidentity.h"
#include "host/windowsadaptersource.h"
#include "host/windowsregistrykeysource.h"
#include "net/winsocksocketops.h"

using namespace zendrika;

namespace {

// N is the size of the field itself. A shorter text is followed by zeros, while a text of N or
// more characters fills the field and leaves no NUL, which the adapter test uses on purpose.
template <std::size_t N> void Put(char (&field)[N], const std::string &text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), std::min(text.size(), N));
}

IP_ADAPTER_INFO Adapter(const std::string &description, std::vector<BYTE> mac, UINT dhcp,
                        const std::string &address, const std::string &mask,
                        const std::string &gateway)
{
    IP_ADAPTER_INFO info{};
    Put(info.Description, description);
    // The copy stops at the size of the field, while AddressLength below takes the full length
    // given, so callers should pass no more than 8 octets.
    std::memcpy(info.Address, mac.data(), std::min(mac.size(), sizeof info.Address));
    // Kept apart from the bytes, since the octets behind a short address are zeros and could not
    // be told from real ones.
    info.AddressLength = static_cast<UINT>(mac.size());
    info.DhcpEnabled = dhcp;
    Put(info.IpAddressList.IpAddress.String, address);
    Put(info.IpAddressList.IpMask.String, mask);
    Put(info.GatewayList.IpAddress.String, gateway);
    return info;
}

std::vector<std::uint8_t> Utf16(const std::wstring &text, bool terminated = true)
{
    std::vector<std::uint8_t> bytes;
    for (const wchar_t unit : text) {
        // Low byte first, as the registry stores UTF-16: L"6.3" becomes 36 00 2E 00 33 00, and the
        // terminator adds 00 00.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    if (terminated)
        bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

// Sets (or, given nullopt, deletes) one value under HKEY_LOCAL_MACHINE and puts the old one
// back when it goes out of scope.
class RegistryValue
{
public:
    // The key is opened, not created, so it must already exist, and the test needs the right to
    // write under HKEY_LOCAL_MACHINE. The old value is read before the new one is written.
    RegistryValue(const wchar_t *key, const wchar_t *name, DWORD type,
                  const std::optional<std::vector<std::uint8_t>> &data)
        : m_name(name)
    {
        REQUIRE(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                                &m_key) == ERROR_SUCCESS);
        DWORD bytes = 0;
        // With no buffer the call reports only the type and the size in bytes; the second call
        // then fetches exactly that many. When the value does not exist, m_old stays empty.
        if (::RegQueryValueExW(m_key, name, nullptr, &m_oldType, nullptr, &bytes) ==
            ERROR_SUCCESS) {
            m_old.emplace(bytes);
            ::RegQueryValueExW(m_key, name, nullptr, &m_oldType, m_old->data(), &bytes);
        }
        Write(type, data);
    }
    ~RegistryValue()
    {
        // If there was no value before, m_old is empty and this deletes the one the test made.
        Write(m_oldType, m_old);
        ::RegCloseKey(m_key);
    }
    // A copy would put the old value back twice and close the same key twice.
    RegistryValue(const RegistryValue &) = delete;
    RegistryValue &operator=(const RegistryValue &) = delete;

private:
    void Write(DWORD type, const std::optional<std::vector<std::uint8_t>> &data)
    {
        // Only nullopt deletes. An empty vector is still written, as a value of zero bytes.
        if (data)
            ::RegSetValueExW(m_key, m_name.c_str(), 0, type, data->data(),
                             static_cast<DWORD>(data->size()));
        else
            ::RegDeleteValueW(m_key, m_name.c_str());
    }

    HKEY m_key = nullptr;
    std::wstring m_name;
    // Saved along with the bytes, because the test may store the value under another type, as with
    // REG_DWORD for the version.
    DWORD m_oldType = REG_NONE;
    std::optional<std::vector<std::uint8_t>> m_old;
};

constexpr const wchar_t *NtKey = L"Software\\Microsoft\\Windows NT\\CurrentVersion";
constexpr const wchar_t *LegacyKey = L"Software\\Microsoft\\Windows\\CurrentVersion";

} // namespace

TEST_CASE("adapter records carry the list's fields in list order, texts in UTF-8")
{
    // Each record covers a different edge: an ordinary adapter, one with a short hardware address
    // and no gateway, and one with both text and hardware address filling their fields.
    IP_ADAPTER_INFO records[3] = {
        // Wine's made-up values: the DHCP flag always on, the Linux name as description.
        Adapter("lab0", {0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16}, 1, "10.9.0.1", "255.255.255.0",
                "10.9.0.254"),
        // The ANSI code page's "é" (1252), a four-octet tunnel address, no address at all.
        Adapter("Carte r\xE9seau", {0xC0, 0xA8, 0x01, 0x02}, 0, "0.0.0.0", "0.0.0.0", ""),
        // A description that fills its field without a NUL ends at the field's end.
        Adapter(std::string(sizeof(IP_ADAPTER_INFO::Description), 'x'), {1, 2, 3, 4, 5, 6, 7, 8}, 2,
                "192.168.50.10", "255.255.0.0", "192.168.50.1"),
    };
    // The mapping follows the Next pointers, as in the list from GetAdaptersInfo. They are set
    // only now, when the records have their final place in the array; the last one keeps its null
    // pointer as the end.
    records[0].Next = &records[1];
    records[1].Next = &records[2];

    // The code page is named outright, so the result does not depend on the one the machine is set
    // to.
    const std::vector<AdapterRecord> mapped = AdapterRecordsFrom(&records[0], 1252);
    REQUIRE(mapped.size() == 3);

    CHECK(mapped[0].description == "lab0");
    // Only six of the eight octets are given, so this also checks that the last two are zero.
    CHECK(mapped[0].address == std::array<std::uint8_t, 8>{0x00, 0x0A, 0x95, 0x9D, 0x68, 0x16});
    CHECK(mapped[0].addressLength == 6);
    CHECK(mapped[0].dhcpEnabled == 1);
    CHECK(mapped[0].ipAddress == "10.9.0.1");
    CHECK(mapped[0].ipMask == "255.255.255.0");
    CHECK(mapped[0].gateway == "10.9.0.254");

    // The single byte E9 of code page 1252 has become the two UTF-8 bytes C3 A9.
    CHECK(mapped[1].description == "Carte r\xC3\xA9seau");
    CHECK(mapped[1].addressLength == 4);
    CHECK(mapped[1].dhcpEnabled == 0);
    CHECK(mapped[1].gateway == "");

    // A mapping that looked only for a NUL would run past the field into the next one.
    CHECK(mapped[2].description == std::string(sizeof(IP_ADAPTER_INFO::Description), 'x'));
    CHECK(mapped[2].address == std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8});
    // The flag is passed on as the number it was: 2 must not be turned into 1.
    CHECK(mapped[2].dhcpEnabled == 2);

    // A null list is the empty list, not an error.
    CHECK(AdapterRecordsFrom(nullptr, 1252).empty());
}

TEST_CASE("the inventory shows Wine's made-up values as they come")
{
    // Wine's GetAdaptersInfo: DHCP always on, the Linux name as description; its gethostname:
    // the full domain name.
    struct Wine final : HostNameSource, AdapterSource
    {
        // Filled below from a mapped record, so the inventory is tested with what the mapping
        // really yields.
        std::vector<AdapterRecord> records;
        int HostName(char *buffer, std::size_t size) override
        {
            const std::string name = "bench-7.werkstatt.example.com";
            // The name has 29 characters and needs 30 bytes with its NUL, so a buffer of exactly
            // 29 is refused.
            if (name.size() >= size)
                return -1;
            std::memcpy(buffer, name.c_str(), name.size() + 1);
            return 0;
        }
        bool ResolveName(const std::string &) override { return true; }
        // One more than the records listed: loopback counts as an interface but is not in the
        // adapter list.
        std::uint32_t NumberOfInterfaces() override { return 2; }
        // Overflow is the good answer here: asked without a buffer, GetAdaptersInfo reports it
        // together with the size it needs when there are adapters to list.
        std::uint32_t QueryAdapterListSize() override { return AdapterErrorBufferOverflow; }
        std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &out) override
        {
            out = records;
            return AdapterNoError;
        }
    } wine;
    IP_ADAPTER_INFO record =
        Adapter("lab0", {0x02, 0x7a, 0, 0, 0, 0x10}, 1, "10.9.0.1", "255.255.255.0", "10.9.0.254");
    // The machine's own code page will do, since these texts are plain ASCII.
    wine.records = AdapterRecordsFrom(&record, CP_ACP);

    // The same object is passed twice, once as the source of the host name and once as the source
    // of the adapters.
    const InventoryResult result = RunInventory(wine, wine);
    REQUIRE_FALSE(result.failed);
    // The full domain name must come through uncut, not shortened to "bench-7".
    CHECK(result.hostName == "bench-7.werkstatt.example.com");
    REQUIRE(result.adapters.size() == 1);
    // Follows from the flag value 1 in the record, whether or not the address really came from a
    // DHCP server.
    CHECK(result.adapters[0].addressType == "DHCP");
    CHECK(result.adapters[0].description == "lab0");
    CHECK(result.adapters[0].gateway == "10.9.0.254");
}

TEST_CASE("the adapter source reports the kernel's adapter and the inventory takes it")
{
    WindowsAdapterSource adapters;
    CHECK(adapters.NumberOfInterfaces() == 2); // loopback and lab0
    // REQUIRE and not CHECK: without a list to fetch, the checks below would have nothing to look
    // at.
    REQUIRE(adapters.QueryAdapterListSize() == AdapterErrorBufferOverflow);
    std::vector<AdapterRecord> records;
    REQUIRE(adapters.QueryAdapterList(records) == AdapterNoError);
    // Ends the test case on any other count, so that records[0] is not read from an empty vector.
    REQUIRE(records.size() == 1); // loopback is not listed
    CHECK(records[0].address == std::array<std::uint8_t, 8>{0x02, 0x7a, 0, 0, 0, 0x10});
    CHECK(records[0].addressLength == 6);
    CHECK(records[0].ipAddress == "10.9.0.1");
    CHECK(records[0].ipMask == "255.255.255.0");
    CHECK(records[0].gateway == "10.9.0.254");

    WinsockSocketOps ops;
    // Winsock must be started before it can be asked for the host name.
    REQUIRE(ops.Startup());
    SocketHostNameSource hostNames(ops);
    // The adapter source was already read above and is now read again, so it must answer more than
    // once.
    const InventoryResult result = RunInventory(hostNames, adapters);
    // Shown only when a later check fails, and then tells which step of the inventory gave up.
    CAPTURE(static_cast<int>(result.failure));
    REQUIRE_FALSE(result.failed);
    CHECK(result.adapterFound);
    REQUIRE(result.adapters.size() == 1);
    // The octets 02 7A 00 00 00 10 as text: two upper-case hex digits each, joined by dashes.
    CHECK(result.adapters[0].macText == "02-7A-00-00-00-10");
    CHECK(result.adapters[0].ipAddress == "10.9.0.1");
}

TEST_CASE("registry values read as text only when they are strings")
{
    struct Row
    {
        const char *name;
        DWORD type;
        std::vector<std::uint8_t> data;
        std::string text;
    };
    // Six bytes of text and one more make seven; the half unit at the end must be dropped, leaving
    // "6.3".
    std::vector<std::uint8_t> odd = Utf16(L"6.3", false);
    odd.push_back('x');
    // 19045 is 0x4A65, stored as 65 4A 00 00. Taken for UTF-16 it would yield a character, so the
    // empty result shows that the type was looked at.
    const DWORD build = 19045;
    std::vector<std::uint8_t> number(sizeof build);
    std::memcpy(number.data(), &build, sizeof build);
    // The embedded NUL needs the explicit length 19 (14 characters, the NUL and "junk"), or the
    // wstring would end at the NUL itself. The binary row spells "6." in UTF-16 and must still
    // come out empty because of its type. An expandable string keeps its %...% as written.
    const Row rows[] = {
        {"terminated", REG_SZ, Utf16(L"Windows 10 Pro"), "Windows 10 Pro"},
        {"unterminated", REG_SZ, Utf16(L"6.3", false), "6.3"},
        {"an odd last byte", REG_SZ, odd, "6.3"},
        {"up to the first NUL", REG_SZ, Utf16(std::wstring(L"Service Pack 1\0junk", 19)),
         "Service Pack 1"},
        {"beyond ASCII", REG_SZ, Utf16(L"Windows 10 Pro f\u00FCr Workstations"),
         "Windows 10 Pro f\xC3\xBCr Workstations"},
        {"unexpanded", REG_EXPAND_SZ, Utf16(L"%SystemRoot%"), "%SystemRoot%"},
        {"empty", REG_SZ, {}, ""},
        {"a number", REG_DWORD, number, ""},
        {"binary", REG_BINARY, {0x36, 0x00, 0x2E, 0x00}, ""},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        // The size is in bytes, not in characters, which is what lets the row with an odd last
        // byte exist.
        CHECK(RegistryValueText(row.type, row.data.data(), row.data.size()) == row.text);
    }
}

TEST_CASE("the operating system is named from the registry's own values")
{
    using Value = std::optional<std::vector<std::uint8_t>>;
    // In the five values nullopt means that the registry value is absent, which is not the same as
    // an empty string. Both are used below, and for the service pack both lead to "No Service
    // Pack".
    struct Row
    {
        const char *name;
        Value product, version, servicePack, legacyProduct, legacyVersion;
        // The type the version is stored under; the last row uses REG_DWORD to make a version that
        // is present but is no text.
        DWORD versionType;
        std::vector<std::string> lines;
    };
    // The version under the NT key decides. With one, the first line is product and version, with
    // "NT version" in place of a missing product, and the second is the service pack. Without one,
    // both lines come from the older key, and the product "ignored" must not show up; a missing
    // older version leaves the second line empty.
    const Row rows[] = {
        {"product, version and service pack",
         Utf16(L"Windows 7 Professional"),
         Utf16(L"6.1"),
         Utf16(L"Service Pack 1"),
         std::nullopt,
         std::nullopt,
         REG_SZ,
         {"Windows 7 Professional 6.1", "Service Pack 1"}},
        {"beyond ASCII, no service pack",
         Utf16(L"Windows 10 Pro f\u00FCr Workstations"),
         Utf16(L"6.3"),
         std::nullopt,
         std::nullopt,
         std::nullopt,
         REG_SZ,
         {"Windows 10 Pro f\xC3\xBCr Workstations 6.3", "No Service Pack"}},
        {"no product name",
         std::nullopt,
         Utf16(L"6.3"),
         Utf16(L""),
         std::nullopt,
         std::nullopt,
         REG_SZ,
         {"NT version 6.3", "No Service Pack"}},
        {"no version: the older key",
         Utf16(L"ignored"),
         std::nullopt,
         std::nullopt,
         Utf16(L"Windows 98"),
         Utf16(L"4.10.1998"),
         REG_SZ,
         {"Windows 98", "4.10.1998"}},
        {"a version that is no text counts as none",
         Utf16(L"ignored"),
         Value{{6, 0, 0, 0}},
         std::nullopt,
         Utf16(L"Windows Me"),
         std::nullopt,
         REG_DWORD,
         {"Windows Me", ""}},
    };
    for (const Row &row : rows) {
        CAPTURE(row.name);
        // The five values live until the end of the loop body and are then put back in reverse
        // order, so each row starts from the machine's own values and a failed check leaves
        // nothing behind.
        RegistryValue product(NtKey, L"ProductName", REG_SZ, row.product);
        RegistryValue version(NtKey, L"CurrentVersion", row.versionType, row.version);
        RegistryValue servicePack(NtKey, L"CSDVersion", REG_SZ, row.servicePack);
        RegistryValue legacyProduct(LegacyKey, L"ProductName", REG_SZ, row.legacyProduct);
        RegistryValue legacyVersion(LegacyKey, L"VersionNumber", REG_SZ, row.legacyVersion);
        // Made after the values are in place and destroyed before they are put back, so it sees
        // only this row's registry.
        WindowsRegistryKeySource source;
        CHECK(IdentifyOperatingSystem(source) == row.lines);
    }
}

TEST_CASE("a missing key cannot be opened and is not made")
{
    WindowsRegistryKeySource source;
    CHECK_FALSE(source.OpenKey("Software\\Zendrika\\Missing"));
    // After the failed open no key is open, and a read must then give an empty text.
    CHECK(source.ReadString("ProductName").empty());
    HKEY key = nullptr;
    // Looks for the parent key, because creating "Missing" would have made "Software\\Zendrika"
    // along with it. The test therefore needs a registry in which that key does not exist
    // beforehand.
    CHECK(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Zendrika", 0, KEY_QUERY_VALUE, &key) ==
          ERROR_FILE_NOT_FOUND);
}
