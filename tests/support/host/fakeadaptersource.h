#pragma once
// A scripted adapter source: the interface count, the two answers of the list query and the
// records are whatever the test sets. Counts the calls so a test can see which steps ran.
// Single-threaded, like the inventory that uses it.
//
//     FakeAdapterSource adapters;
//     adapters.count = 2;
//     adapters.records = {FakeAdapterSource::Record("10.0.0.5")};

#include <string>
#include <vector>

#include "host/inventory.h"

namespace zendrika::test {

class FakeAdapterSource final : public AdapterSource
{
public:
    std::uint32_t count = 2;
    std::uint32_t sizeAnswer = AdapterErrorBufferOverflow;
    std::uint32_t listAnswer = AdapterNoError;
    std::vector<AdapterRecord> records;

    int countCalls = 0;
    int sizeCalls = 0;
    int listCalls = 0;

    // A record with the given address, mask 255.255.255.0, no gateway, a static address and
    // the MAC 02-00-00-00-00-<n> where n is the number of records made so far.
    static AdapterRecord Record(const std::string &ipAddress,
                                const std::string &description = "eth0");

    std::uint32_t NumberOfInterfaces() override;
    std::uint32_t QueryAdapterListSize() override;
    std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &out) override;
};

} // namespace zendrika::test
