/*
 * Gathers result text in a 64 KiB block and hands it to the sink when the block fills, at a flush
 * and at destruction. Every path goes through Drain, which keeps the first error and refuses all
 * later writes. FinishOutput comes after the last write, while the stream still exists, since a
 * destructor's failure reaches nobody.
 */
#include "cli/output.h"

#include "cli/commandline.h"

namespace zendrika::cli {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

} // namespace

CheckedOutput::CheckedOutput(OutputSink &sink) : m_sink(sink), m_buffer(BufferSize)
{
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
}

CheckedOutput::~CheckedOutput()
{
    Drain();
}

bool CheckedOutput::Drain()
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    // Emptied before the write is tried, so bytes that fail are dropped, not sent again at the
    // next flush.
    setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
    if (!m_error.empty()) {
        return false;
    }
    if (size > 0 && !m_sink.Write(m_buffer.data(), size, m_error)) {
        if (m_error.empty()) {
            m_error = "the write failed";
        }
        return false;
    }
    return true;
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c)
{
    if (!Drain()) {
        return traits_type::eof();
    }
    // With eof there is no character to store; not_eof then returns a value that still means
    // success.
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize CheckedOutput::xsputn(const char *data, std::streamsize size)
{
    std::streamsize written = 0;
    while (written < size) {
        // 100000 bytes into an empty buffer: 65536 are copied, drained, and the other 34464 stay
        // buffered.
        if (pptr() == epptr() && !Drain()) {
            return written;
        }
        const std::streamsize room = epptr() - pptr();
        const std::streamsize part = std::min(room, size - written);
        traits_type::copy(pptr(), data + written, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        written += part;
    }
    return written;
}

int CheckedOutput::sync()
{
    return Drain() ? 0 : -1;
}

int FinishOutput(std::ostream &out, std::ostream &err, int exit)
{
    out.flush();
    // A command that said so itself (report) is not told twice.
    if (out || exit == ExitIoError) {
        return exit;
    }
    const auto *checked = dynamic_cast<const CheckedOutput *>(out.rdbuf());
    const std::string cause =
        checked != nullptr && !checked->Error().empty() ? checked->Error() : "the write failed";
    err << "zendrika-cli: the results could not be written to standard output: " << cause << "\n";
    return ExitIoError;
}

} // namespace zendrika::cli
