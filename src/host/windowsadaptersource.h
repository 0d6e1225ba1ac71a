#pragma once
// The adapter source over IP Helper: GetNumberOfInterfaces for the count, GetAdaptersInfo for
// the list, with its sizing call answered as Windows answers it (ERROR_BUFFER_OVERFLOW and the
// size when there are adapters). Main thread, at start-up; the size learned by the sizing call is
// the only state kept between calls.

#include <vector>

#include "host/inventory.h"

struct _IP_ADAPTER_INFO;

namespace zendrika {

// The records of a GetAdaptersInfo list in list order, texts in UTF-8 (the description is in the
// ANSI code page `codePage`). Only the first entry of the address and gateway lists counts.
std::vector<AdapterRecord> AdapterRecordsFrom(const _IP_ADAPTER_INFO *first, unsigned codePage);

class WindowsAdapterSource final : public AdapterSource
{
public:
    std::uint32_t NumberOfInterfaces() override;
    std::uint32_t QueryAdapterListSize() override;
    std::uint32_t QueryAdapterList(std::vector<AdapterRecord> &records) override;

private:
    unsigned long m_size = 0; // what the sizing call asked for
};

} // namespace zendrika
