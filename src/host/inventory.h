#pragma once
// The PC's host name and network adapters, learned once at start-up. The decisions (buffer
// sizes, the walk bounded by the interface count, the answers of the list query, AdapterFound,
// the kind of each failure) live in RunInventory over two replaceable sources.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace zendrika {

class SocketOps;

// Answers of the adapter list query, numbered as the platform the program first ran on numbers
// them.
inline constexpr std::uint32_t AdapterNoError = 0;
inline constexpr std::uint32_t AdapterErrorNotSupported = 50;
inline constexpr std::uint32_t AdapterErrorBufferOverflow = 111;
inline constexpr std::uint32_t AdapterErrorNoData = 232;

// One adapter as the list query yields it.
struct AdapterRecord
{
    std::string description;
    std::array<std::uint8_t, 8> address{}; // hardware address; the first six octets are used
    std::uint32_t addressLength = 6;
    std::uint32_t dhcpEnabled = 0; // 0 means a static address
    std::string ipAddress = "0.0.0.0";
    std::string ipMask = "0.0.0.0";
    std::string gateway = "0.0.0.0";
};

class HostNameSource
{
public:
    virtual ~HostNameSource() = default;
    // 0 and the NUL-terminated name; -1 on any failure, a name too long for the buffer included.
    virtual int HostName(char *buffer, std::size_t size) = 0;
    virtual bool ResolveName(const std::string &name) = 0;
};

class AdapterSource
{
public:
    virtual ~AdapterSource() = default;
    // The number of network interfaces, loopback included; 0 when it cannot be learned.
    virtual std::uint32_t NumberOfInterfaces() = 0;
    // The sizing call: AdapterErrorBufferOverflow when there are adapters to list, else
    // AdapterErrorNoData, AdapterErrorNotSupported or another failure code.
    virtual std::uint32_t QueryAdapterListSize() = 0;
    // The listing call: AdapterNoError and the records in list order, or a failure code.
    virtual std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &records) = 0;
};

// One row of the adapter table, as the six selectors of the PC panel show it.
struct AdapterRow
{
    std::string macText;     // "00-0A-95-9D-68-16"
    std::string ipAddress;   // as the record holds it
    std::string ipMask;      //
    std::string gateway;     //
    std::string description; //
    std::string addressType; // "DHCP" or "Static IP"
    bool dhcp = false;       // the same as a value
};

// Why the inventory stopped; the window chooses the words.
enum class InventoryFailure
{
    None,
    HostName,           // the host name could not be learned
    HostNameResolution, // the host name does not resolve
    NoAdapterData,      // the sizing call found no adapters
    NotSupported,       // the sizing call says the system cannot list adapters
    AdapterQuery,       // the sizing call failed otherwise
    NoValidAdapter      // no adapter within the walk has an address
};

struct InventoryResult
{
    bool failed = false;
    InventoryFailure failure = InventoryFailure::None; // set when failed
    bool hostNameKnown = false;
    std::string hostName;
    bool dropDownSelectors = false; // IP and adapter selectors become drop-down lists
    std::vector<AdapterRow> adapters;
    bool adapterFound = false;
};

InventoryResult RunInventory(HostNameSource &hostNames, AdapterSource &adapters);

// The host-name source over the socket layer.
class SocketHostNameSource final : public HostNameSource
{
public:
    explicit SocketHostNameSource(SocketOps &ops) : m_ops(ops) {}
    int HostName(char *buffer, std::size_t size) override;
    bool ResolveName(const std::string &name) override;

private:
    SocketOps &m_ops;
};

} // namespace zendrika
