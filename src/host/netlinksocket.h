#pragma once
// One route-netlink socket to the kernel and the request/dump exchange over it: sends a dump
// request and hands each answer message, checked to be the kernel's reply to this very request,
// to a visitor. Decoding the messages is the visitor's business. Owns its descriptor; one
// thread at a time.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "host/rtnetlinkmessages.h"
#include "net/uniquefd.h"

namespace zendrika {

enum class DumpStatus
{
    Done,         // the kernel ended the dump with NLMSG_DONE
    Inconsistent, // done, but the kernel says the table changed meanwhile: worth asking again
    Failed        // a socket error, an NLMSG_ERROR, a cut or malformed answer
};

class NetlinkSocket
{
public:
    NetlinkSocket(); // opens and binds; Valid() tells whether that worked
    bool Valid() const { return m_fd.Valid(); }

    // Sends one dump request of the given type whose body (ifinfomsg, ifaddrmsg, rtmsg...) is
    // body, and calls visit for every message of the answer but the final NLMSG_DONE.
    DumpStatus Dump(std::uint16_t type, const void *body, std::size_t bodySize,
                    const std::function<void(const NetlinkMessage &)> &visit);

    // Dumps and parses every message into entries, the way both adapter sources read a table.
    // A dump the kernel flags as inconsistent (the table changed while it was read) is asked
    // for again a few times; the last answer is used if the table keeps changing. False when
    // the dump failed.
    template <typename Entry, typename Body, typename Parse>
    bool DumpEntries(std::uint16_t type, const Body &body, Parse parse, std::vector<Entry> &entries)
    {
        constexpr int attempts = 3;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            entries.clear();
            const DumpStatus status =
                Dump(type, &body, sizeof body, [&](const NetlinkMessage &message) {
                    if (auto entry = parse(message))
                        entries.push_back(std::move(*entry));
                });
            if (status == DumpStatus::Failed)
                return false;
            if (status == DumpStatus::Done)
                return true;
        }
        return true;
    }

private:
    UniqueFd m_fd;
    std::uint32_t m_portId = 0;
    std::uint32_t m_sequence = 0;
    std::vector<std::uint8_t> m_buffer;
};

} // namespace zendrika
