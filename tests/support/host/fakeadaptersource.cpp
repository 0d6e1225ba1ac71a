/*
 * Returns the answers a test has set and counts each query, whether it succeeds or not.
 */
#include "support/host/fakeadaptersource.h"

namespace zendrika::test {

AdapterRecord FakeAdapterSource::Record(const std::string &ipAddress,
                                        const std::string &description)
{
    // Shared by all sources in the process, so MACs differ between tests too; being 8 bits wide,
    // it wraps to 0 on the 256th record.
    static std::uint8_t made = 0;
    AdapterRecord record;
    record.description = description;
    record.address = {0x02, 0, 0, 0, 0, ++made, 0, 0};
    record.ipAddress = ipAddress;
    record.ipMask = "255.255.255.0";
    return record;
}

std::uint32_t FakeAdapterSource::NumberOfInterfaces()
{
    ++countCalls;
    return count;
}

std::uint32_t FakeAdapterSource::QueryAdapterListSize()
{
    ++sizeCalls;
    return sizeAnswer;
}

std::uint32_t FakeAdapterSource::QueryAdapterList(std::vector<AdapterRecord> &out)
{
    ++listCalls;
    // On any other answer the caller's list is left untouched.
    if (listAnswer == AdapterNoError)
        out = records;
    return listAnswer;
}

} // namespace zendrika::test
