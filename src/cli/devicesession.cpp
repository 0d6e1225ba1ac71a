#include "cli/devicesession.h"

namespace zendrika::cli {

DeviceSession::DeviceSession(CliPlatform &platform) : m_platform(platform) {}

DeviceSession::~DeviceSession()
{
    if (m_socket != InvalidSocket) {
        m_platform.socketOps->Close(m_socket);
    }
}

bool DeviceSession::Open(std::string &error)
{
    error = "not yet";
    return false;
}

DeviceSession::SearchStatus
DeviceSession::Search(double, const std::vector<std::string> &,
                      const std::function<bool(const std::vector<FoundDevice> &)> &,
                      std::vector<FoundDevice> &, std::string &error)
{
    error = "not yet";
    return SearchStatus::NothingSent;
}

SetResult DeviceSession::Set(const FoundDevice &, const SetRequestTexts &, double)
{
    return {};
}

} // namespace zendrika::cli
