#pragma once
// Standard output as the commands write their results: through a buffer of its own onto the
// platform's descriptor (OutputSink, one file per platform), so that a write that fails (a full
// disk, a reader that has gone, a closed descriptor) is kept with the system's words for it
// instead of vanishing inside the stream. After the first failure nothing more is written and the
// stream is bad. Command thread only; owned by main for the program's life.

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

namespace zendrika::cli {

class OutputSink
{
public:
    virtual ~OutputSink() = default;
    // Writes all of it; false, and what the system said, when it cannot.
    virtual bool Write(const char *data, std::size_t size, std::string &error) = 0;
    // The reader is gone (a pipe whose other end was closed): whatever is written now fails.
    // False when the system cannot tell without writing.
    virtual bool ReaderGone() const = 0;
};

class CheckedOutput : public std::streambuf
{
public:
    explicit CheckedOutput(OutputSink &sink);
    ~CheckedOutput() override;
    CheckedOutput(const CheckedOutput &) = delete;
    CheckedOutput &operator=(const CheckedOutput &) = delete;

    // What the system said of the first write that failed; empty while none has.
    const std::string &Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char *data, std::streamsize size) override;
    int sync() override;

private:
    bool Drain();

    OutputSink &m_sink;
    std::vector<char> m_buffer;
    std::string m_error;
};

// Flushes what a command wrote and turns a failure into its exit: one line on `err` naming the
// cause and ExitIoError, whatever `exit` the command came to (its work is done and recorded, but
// a script did not get its results). `exit` when everything was written.
int FinishOutput(std::ostream &out, std::ostream &err, int exit);

} // namespace zendrika::cli
