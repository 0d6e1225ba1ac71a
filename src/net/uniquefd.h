#pragma once
// Owns one file descriptor and closes it when it goes out of scope. Move-only; no thread safety
// of its own (whoever holds it decides who may use the descriptor).

#include <unistd.h>
#include <utility>

namespace zendrika {

class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }

    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd &operator=(UniqueFd &&other) noexcept
    {
        if (this != &other)
            Reset(std::exchange(other.m_fd, -1));
        return *this;
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    explicit operator bool() const { return Valid(); }

    // Gives up ownership without closing.
    int Release() { return std::exchange(m_fd, -1); }

    void Reset(int fd = -1)
    {
        const int old = std::exchange(m_fd, fd);
        // No retry on EINTR: on Linux the descriptor is released even when close is interrupted,
        // and a retry could close a descriptor another thread has just been given.
        if (old >= 0)
            ::close(old);
    }

private:
    int m_fd = -1;
};

} // namespace zendrika
