#include "net/winsocksocketops.h"

// winsock2.h before every other Windows header.
#include <winsock2.h>

#include <iphlpapi.h>
#include <mswsock.h>
#include <ws2tcpip.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <string>
#include <type_traits>

#include "net/nameresolution.h"

namespace zendrika {

static_assert(sizeof(SocketHandle) >= sizeof(SOCKET), "a SOCKET must fit a SocketHandle");

namespace {

// Why this thread's last send failed, as Winsock numbered it; LastSendError words it.
thread_local int t_lastSendError = 0;

bool SendFailed(int error)
{
    t_lastSendError = error;
    return false;
}

} // namespace

struct WinsockSocketOps::SocketState
{
    WSAEVENT arrival = WSA_INVALID_EVENT; // set by the stack when a datagram can be taken
    WSAEVENT stop = WSA_INVALID_EVENT;    // set by StopReceiving and Close; stays set
    LPFN_WSARECVMSG receiveMessage = nullptr;
    LPFN_WSASENDMSG sendMessage = nullptr;
    // Held around every send: SendToVia names its adapter for the socket as a whole for the
    // length of one send, which no other send may share.
    std::mutex sending;

    SocketState() = default;
    SocketState(const SocketState &) = delete;
    SocketState &operator=(const SocketState &) = delete;
    ~SocketState()
    {
        if (arrival != WSA_INVALID_EVENT)
            ::WSACloseEvent(arrival);
        if (stop != WSA_INVALID_EVENT)
            ::WSACloseEvent(stop);
    }

    bool Stopped() const { return ::WaitForSingleObject(stop, 0) == WAIT_OBJECT_0; }
};

namespace {

SOCKET Native(SocketHandle socket)
{
    return static_cast<SOCKET>(socket);
}

sockaddr_in ToSockaddr(const Ipv4Address &address, std::uint16_t port)
{
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_port = ::htons(port);
    std::memcpy(&sa.sin_addr, address.data(), address.size());
    return sa;
}

Ipv4Endpoint FromSockaddr(const sockaddr_in &sa)
{
    Ipv4Endpoint endpoint;
    std::memcpy(endpoint.address.data(), &sa.sin_addr, endpoint.address.size());
    endpoint.port = ::ntohs(sa.sin_port);
    return endpoint;
}

template <typename Function> Function ExtensionFunction(SOCKET socket, GUID id)
{
    // The message calls are not exported by ws2_32: each provider hands out its own entry point.
    Function function = nullptr;
    DWORD bytes = 0;
    if (::WSAIoctl(socket, SIO_GET_EXTENSION_FUNCTION_POINTER, &id, sizeof id, &function,
                   sizeof function, &bytes, nullptr, nullptr) != 0)
        return nullptr;
    return function;
}

// What one attempt to take a datagram without blocking came to.
struct Attempt
{
    ReceiveResult result;
    bool wouldBlock = false;
};

Attempt ReceiveOnce(SOCKET socket, LPFN_WSARECVMSG receiveMessage, std::uint8_t *buffer,
                    std::size_t size)
{
    Attempt attempt;
    ReceiveResult &result = attempt.result;
    sockaddr_in sa{};
    const ULONG length = size > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(size);
    int error = 0;
    DWORD received = 0;
    // Room for the arrival adapter (IP_PKTINFO) once EnableArrivalInterface asked for it.
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message{};

    if (receiveMessage != nullptr) {
        WSABUF data{length, reinterpret_cast<char *>(buffer)};
        message.name = reinterpret_cast<sockaddr *>(&sa);
        message.namelen = sizeof sa;
        message.lpBuffers = &data;
        message.dwBufferCount = 1;
        message.Control.buf = control;
        message.Control.len = sizeof control;
        if (receiveMessage(socket, &message, &received, nullptr, nullptr) != 0)
            error = ::WSAGetLastError();
    } else {
        int saLength = sizeof sa;
        const int got = ::recvfrom(socket, reinterpret_cast<char *>(buffer),
                                   length > INT_MAX ? INT_MAX : static_cast<int>(length), 0,
                                   reinterpret_cast<sockaddr *>(&sa), &saLength);
        if (got == SOCKET_ERROR)
            error = ::WSAGetLastError();
        else
            received = static_cast<DWORD>(got);
    }

    switch (error) {
    case 0:
        break;
    case WSAEMSGSIZE:
        // Windows fills the buffer with the datagram's beginning and drops the rest, without
        // saying how long it was: a datagram cut to the buffer, as elsewhere.
        received = length;
        break;
    case WSAEWOULDBLOCK:
        attempt.wouldBlock = true;
        result.status = ReceiveStatus::NoData;
        return attempt;
    case WSAECONNRESET:
    case WSAENETRESET:
    case WSAEINTR:
        // An ICMP report about an earlier send (port unreachable, TTL expired) that Windows hands
        // to the next receive: nothing arrived, and the socket works on.
        result.status = ReceiveStatus::Interrupted;
        return attempt;
    default:
        result.status = ReceiveStatus::Failed;
        result.error = error;
        return attempt;
    }

    result.status = ReceiveStatus::Datagram;
    result.size = received;
    if (sa.sin_family == AF_INET)
        result.sender = FromSockaddr(sa);
    if (receiveMessage != nullptr) {
        for (WSACMSGHDR *header = WSA_CMSG_FIRSTHDR(&message); header != nullptr;
             header = WSA_CMSG_NXTHDR(&message, header)) {
            if (header->cmsg_level == IPPROTO_IP && header->cmsg_type == IP_PKTINFO) {
                IN_PKTINFO info{};
                std::memcpy(&info, WSA_CMSG_DATA(header), sizeof info);
                result.arrivalInterface = info.ipi_ifindex;
            }
        }
    }
    return attempt;
}

// Waits for the socket's arrival event or its stop event; false when the time ran out first.
bool WaitForEither(WSAEVENT arrival, WSAEVENT stop, DWORD milliseconds)
{
    const WSAEVENT events[2] = {arrival, stop};
    const DWORD woken = ::WSAWaitForMultipleEvents(2, events, FALSE, milliseconds, FALSE);
    return woken != WSA_WAIT_TIMEOUT;
}

} // namespace

WinsockSocketOps::WinsockSocketOps() = default;
WinsockSocketOps::~WinsockSocketOps() = default;

std::shared_ptr<WinsockSocketOps::SocketState> WinsockSocketOps::StateFor(SocketHandle socket,
                                                                          int &error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_states.find(socket);
    if (found != m_states.end())
        return found->second;

    auto state = std::make_shared<SocketState>();
    state->arrival = ::WSACreateEvent();
    // Manual reset: once stopped, every later wait returns at once, as a shut-down POSIX socket
    // does.
    state->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (state->arrival == WSA_INVALID_EVENT || state->stop == nullptr) {
        error = static_cast<int>(::GetLastError());
        return nullptr;
    }
    // Also switches the socket to non-blocking: every receive below only takes what is there.
    if (::WSAEventSelect(Native(socket), state->arrival, FD_READ) != 0) {
        error = ::WSAGetLastError();
        return nullptr;
    }
    state->receiveMessage = ExtensionFunction<LPFN_WSARECVMSG>(Native(socket), WSAID_WSARECVMSG);
    state->sendMessage = ExtensionFunction<LPFN_WSASENDMSG>(Native(socket), WSAID_WSASENDMSG);
    m_states.emplace(socket, state);
    return state;
}

bool WinsockSocketOps::Startup()
{
    WSADATA data{};
    return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

int WinsockSocketOps::HostName(char *buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0)
        return -1;
    std::memset(buffer, 0, size);
    const int length = size > INT_MAX ? INT_MAX : static_cast<int>(size);
    // A name that does not fit fails with WSAEFAULT; the NUL check guards against a stack that
    // cuts it short instead.
    if (::gethostname(buffer, length) != 0)
        return -1;
    return std::memchr(buffer, '\0', size) != nullptr ? 0 : -1;
}

bool WinsockSocketOps::ResolveName(const std::string &name)
{
    return ResolvesToIpv4(name);
}

SocketHandle WinsockSocketOps::OpenDatagramSocket()
{
    // Not inheritable, so that a browser started for a device's page does not keep the port.
    SOCKET socket = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0,
                                 WSA_FLAG_OVERLAPPED | WSA_FLAG_NO_HANDLE_INHERIT);
    if (socket == INVALID_SOCKET && ::WSAGetLastError() == WSAEINVAL) {
        // Windows 7 before its first service pack does not know the flag.
        socket = ::WSASocketW(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, WSA_FLAG_OVERLAPPED);
        if (socket != INVALID_SOCKET)
            ::SetHandleInformation(reinterpret_cast<HANDLE>(socket), HANDLE_FLAG_INHERIT, 0);
    }
    if (socket == INVALID_SOCKET)
        return InvalidSocket;

    // A fleet answers a search all at once; the default buffer drops most of a large burst.
    const int bytes = ReceiveBufferBytes;
    ::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char *>(&bytes),
                 sizeof bytes);
    // Without this, an ICMP "port unreachable" caused by one of our sends makes a later receive
    // fail with WSAECONNRESET.
    BOOL report = FALSE;
    DWORD returned = 0;
    ::WSAIoctl(socket, SIO_UDP_CONNRESET, &report, sizeof report, nullptr, 0, &returned, nullptr,
               nullptr);

    const auto handle = static_cast<SocketHandle>(socket);
    int error = 0;
    if (StateFor(handle, error) == nullptr) {
        ::closesocket(socket);
        ::WSASetLastError(error);
        return InvalidSocket;
    }
    return handle;
}

bool WinsockSocketOps::EnableBroadcast(SocketHandle socket)
{
    const BOOL on = TRUE;
    return ::setsockopt(Native(socket), SOL_SOCKET, SO_BROADCAST,
                        reinterpret_cast<const char *>(&on), sizeof on) == 0;
}

bool WinsockSocketOps::BindAny(SocketHandle socket, std::uint16_t port)
{
    // Windows lets a later socket that asks for SO_REUSEADDR take over a bound port. Exclusive
    // use makes a second copy of the program, or anything else, fail to bind instead of sharing
    // (or stealing) the datagrams. A stack without the option still binds.
    const BOOL exclusive = TRUE;
    ::setsockopt(Native(socket), SOL_SOCKET, SO_EXCLUSIVEADDRUSE,
                 reinterpret_cast<const char *>(&exclusive), sizeof exclusive);
    const sockaddr_in sa = ToSockaddr(AnyAddress, port);
    return ::bind(Native(socket), reinterpret_cast<const sockaddr *>(&sa), sizeof sa) == 0;
}

bool WinsockSocketOps::SendTo(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                              const Ipv4Endpoint &to)
{
    if (size > INT_MAX)
        return SendFailed(WSAEMSGSIZE);
    int error = 0;
    const std::shared_ptr<SocketState> state = StateFor(socket, error);
    std::unique_lock<std::mutex> lock;
    if (state != nullptr)
        lock = std::unique_lock<std::mutex>(state->sending);
    const sockaddr_in sa = ToSockaddr(to.address, to.port);
    const int sent =
        ::sendto(Native(socket), reinterpret_cast<const char *>(data), static_cast<int>(size), 0,
                 reinterpret_cast<const sockaddr *>(&sa), sizeof sa);
    if (sent == SOCKET_ERROR)
        return SendFailed(::WSAGetLastError());
    return static_cast<std::size_t>(sent) == size || SendFailed(WSAEMSGSIZE);
}

bool WinsockSocketOps::SendToVia(SocketHandle socket, const std::uint8_t *data, std::size_t size,
                                 const Ipv4Endpoint &to, InterfaceIndex interfaceIndex)
{
    int error = 0;
    const std::shared_ptr<SocketState> state = StateFor(socket, error);
    if (state == nullptr)
        return SendFailed(error);
    if (state->sendMessage == nullptr)
        return SendFailed(WSAEOPNOTSUPP);
    if (size > ULONG_MAX)
        return SendFailed(WSAEMSGSIZE);

    sockaddr_in sa = ToSockaddr(to.address, to.port);
    WSABUF buffer{static_cast<ULONG>(size),
                  const_cast<char *>(reinterpret_cast<const char *>(data))};
    // The adapter goes in the control data: ipi_ifindex names it and the zero ipi_addr leaves
    // the source address to the stack, so a limited broadcast leaves through that adapter
    // whatever the routing table prefers.
    alignas(WSACMSGHDR) char control[WSA_CMSG_SPACE(sizeof(IN_PKTINFO))] = {};
    WSAMSG message{};
    message.name = reinterpret_cast<sockaddr *>(&sa);
    message.namelen = sizeof sa;
    message.lpBuffers = &buffer;
    message.dwBufferCount = 1;
    message.Control.buf = control;
    message.Control.len = sizeof control;
    WSACMSGHDR *header = WSA_CMSG_FIRSTHDR(&message);
    header->cmsg_level = IPPROTO_IP;
    header->cmsg_type = IP_PKTINFO;
    header->cmsg_len = WSA_CMSG_LEN(sizeof(IN_PKTINFO));
    IN_PKTINFO info{};
    info.ipi_ifindex = interfaceIndex;
    std::memcpy(WSA_CMSG_DATA(header), &info, sizeof info);

    // Wine passes no control data of a send on to the kernel. IP_UNICAST_IF names the same
    // adapter in a way both honour; it applies to the whole socket, so it is set for this one
    // send only, under the lock every send takes. Its index goes in network byte order.
    std::lock_guard<std::mutex> lock(state->sending);
    const DWORD index = ::htonl(interfaceIndex);
    const DWORD noIndex = 0;
    if (::setsockopt(Native(socket), IPPROTO_IP, IP_UNICAST_IF,
                     reinterpret_cast<const char *>(&index), sizeof index) != 0)
        return SendFailed(::WSAGetLastError());
    DWORD sent = 0;
    const bool handedOn =
        state->sendMessage(Native(socket), &message, 0, &sent, nullptr, nullptr) == 0;
    // Taken before the reset below can overwrite it.
    const int sendError = handedOn ? 0 : ::WSAGetLastError();
    ::setsockopt(Native(socket), IPPROTO_IP, IP_UNICAST_IF,
                 reinterpret_cast<const char *>(&noIndex), sizeof noIndex);
    if (!handedOn)
        return SendFailed(sendError);
    return sent == size || SendFailed(WSAEMSGSIZE);
}

std::string WinsockSocketOps::LastSendError()
{
    const int error = t_lastSendError;
    if (error == 0)
        return {};
    // The system's text in the user's language: asked for in UTF-16 and handed on as UTF-8, the
    // encoding every caller of this layer expects; the ANSI form would garble it.
    wchar_t *text = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t *>(&text), 0, nullptr);
    std::string words;
    if (length > 0) {
        const int bytes = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr,
                                                0, nullptr, nullptr);
        words.resize(bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
        if (!words.empty())
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), words.data(), bytes,
                                  nullptr, nullptr);
    }
    ::LocalFree(text);
    // Worded as a reason after an adapter's name, as strerror words it: no full stop, no line end.
    while (!words.empty() && (words.back() == '\r' || words.back() == '\n' || words.back() == ' ' ||
                              words.back() == '.'))
        words.pop_back();
    return words.empty() ? "Windows Sockets error " + std::to_string(error) : words;
}

ReceiveResult WinsockSocketOps::ReceiveFrom(SocketHandle socket, std::uint8_t *buffer,
                                            std::size_t size, bool wait)
{
    int error = 0;
    const std::shared_ptr<SocketState> state = StateFor(socket, error);
    if (state == nullptr) {
        ReceiveResult failed;
        failed.error = error;
        return failed;
    }
    for (;;) {
        // Reset before trying: a datagram that arrives after the attempt sets the event again,
        // so the wait below cannot miss it.
        ::WSAResetEvent(state->arrival);
        Attempt attempt = ReceiveOnce(Native(socket), state->receiveMessage, buffer, size);
        if (!attempt.wouldBlock || !wait)
            return attempt.result;
        if (state->Stopped()) {
            // What a shut-down POSIX socket answers: an empty datagram from nobody.
            ReceiveResult stopped;
            stopped.status = ReceiveStatus::Datagram;
            return stopped;
        }
        WaitForEither(state->arrival, state->stop, WSA_INFINITE);
    }
}

bool WinsockSocketOps::WaitForDatagram(SocketHandle socket, int timeoutMilliseconds)
{
    int error = 0;
    const std::shared_ptr<SocketState> state = StateFor(socket, error);
    if (state == nullptr)
        return true; // the receive fails at once rather than blocking

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        if (state->Stopped())
            return true;
        ::WSAResetEvent(state->arrival);
        // A peek at one byte tells whether a datagram waits (a longer one answers WSAEMSGSIZE)
        // without taking it, an empty datagram included.
        char probe = 0;
        if (::recv(Native(socket), &probe, 1, MSG_PEEK) != SOCKET_ERROR ||
            ::WSAGetLastError() != WSAEWOULDBLOCK)
            return true;

        DWORD milliseconds = WSA_INFINITE;
        if (timeoutMilliseconds >= 0) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0)
                return false;
            milliseconds = static_cast<DWORD>(left.count());
        }
        if (!WaitForEither(state->arrival, state->stop, milliseconds))
            return false;
    }
}

void WinsockSocketOps::StopReceiving(SocketHandle socket)
{
    int error = 0;
    if (const std::shared_ptr<SocketState> state = StateFor(socket, error))
        ::SetEvent(state->stop);
}

void WinsockSocketOps::Close(SocketHandle socket)
{
    if (socket == InvalidSocket)
        return;
    std::shared_ptr<SocketState> state;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_states.find(socket);
        if (found != m_states.end()) {
            state = found->second;
            m_states.erase(found);
        }
    }
    // A thread still waiting on the socket would otherwise wait for ever: closing the socket
    // does not set its arrival event.
    if (state != nullptr)
        ::SetEvent(state->stop);
    ::closesocket(Native(socket));
}

bool WinsockSocketOps::EnableArrivalInterface(SocketHandle socket)
{
    int error = 0;
    const std::shared_ptr<SocketState> state = StateFor(socket, error);
    if (state == nullptr || state->receiveMessage == nullptr)
        return false;
    const DWORD on = 1;
    return ::setsockopt(Native(socket), IPPROTO_IP, IP_PKTINFO, reinterpret_cast<const char *>(&on),
                        sizeof on) == 0;
}

} // namespace zendrika
