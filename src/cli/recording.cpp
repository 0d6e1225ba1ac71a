/*
 * Opens the record file and passes on its messages, at construction, after journal writes and
 * after each watch round. Open may return null, and a Recording built on null stays silent and
 * writes nothing.
 */
#include "cli/recording.h"

#include <filesystem>

#include "protocol/textforms.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

} // namespace

Recording::Recording(std::unique_ptr<record::Record> record, record::Face face, std::ostream &err)
    : m_record(std::move(record)), m_err(err), m_journal(face)
{
    m_journal.Use(m_record.get());
    // The callback holds this object's address, so a Recording must stay where it was built.
    m_journal.OnWritten([this] { Say(); });
    Say();
}

std::unique_ptr<record::Record> Recording::Open(const std::optional<std::string> &file,
                                                bool readOnly, std::ostream &err)
{
    record::RecordOptions options;
    options.path = file.value_or(record::DefaultRecordPath());
    // Only the default place gets its folders made; a mistyped FILE does not create any.
    options.createFolder = !file;
    options.checkPages = !readOnly;
    if (options.path.empty()) {
        err << Prefix << "Not recording: neither XDG_DATA_HOME nor HOME names a folder\n";
        return nullptr;
    }
    std::error_code error;
    // With the error code passed, exists does not throw: a path that cannot be examined counts as
    // nothing recorded.
    if (readOnly && !std::filesystem::exists(std::filesystem::u8path(options.path), error)) {
        err << Prefix << "nothing is recorded yet (" << TerminalSafeText(options.path) << ")\n";
        return nullptr;
    }
    return record::Record::Open(options);
}

void Recording::Say()
{
    if (m_record == nullptr) {
        return;
    }
    for (const std::string &message : m_record->TakeMessages()) {
        m_err << Prefix << TerminalSafeText(message) << "\n";
    }
}

void Recording::WatchRound(const std::vector<record::Sighting> &round)
{
    if (m_record != nullptr) {
        m_record->WriteRound(round, record::IsoNow());
        Say();
    }
}

} // namespace zendrika::cli
