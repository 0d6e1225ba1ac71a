#pragma once
// The command line's side of the site record: opens it as --record / --no-record say, keeps the
// journal of acts the command's device session writes to (commission/actjournal.h), and says
// each of the record's messages once on standard error. With the record off, or once it has
// turned itself off, nothing is written: commissioning never waits on it and no exit code
// depends on it. Main thread, like the command it serves.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "commission/actjournal.h"
#include "commission/actwords.h"
#include "record/record.h"

namespace zendrika::cli {

class Recording
{
public:
    // No record: nothing is written (--no-record).
    Recording(std::unique_ptr<record::Record> record, record::Face face, std::ostream &err);
    Recording(const Recording &) = delete;
    Recording &operator=(const Recording &) = delete;

    // Where the command line finds the record: FILE as given (its folder must exist), else the
    // default place, whose folders are made. `readOnly` opens an existing record for reading
    // only, and nothing when there is none yet.
    static std::unique_ptr<record::Record> Open(const std::optional<std::string> &file,
                                                bool readOnly, std::ostream &err);

    record::Record *Get() const { return m_record.get(); }
    // Where the command's acts go, for its device session.
    ActJournal &Journal() { return m_journal; }

    // A watch's round: written, but not kept for acts, as a watch sends nothing and keeps its
    // memory bounded.
    void WatchRound(const std::vector<record::Sighting> &round);

    // Says what the record has to say, each message once.
    void Say();

private:
    std::unique_ptr<record::Record> m_record;
    std::ostream &m_err;
    ActJournal m_journal;
};

} // namespace zendrika::cli
