#pragma once
// The window's side of the site record. The window tells it what happens, in a few calls: a
// search round began, a device was listed. It writes each round in one transaction (when the
// round's wait is over, or when the next begins), holds the journal the commissioning session
// writes every act to (Journal, commission/actjournal.h), and marks the table's rows from the
// record as it was before the round: new (never recorded), changed (another address, mask or name
// than recorded) or neither. While the window watches, it also follows who stopped answering
// (commission/watchroster.h) and greys those rows, and keeps the table within the watch's bound. A
// record that cannot be written never stops commissioning: it says so once (Said) and the window
// goes on. Without a record (--no-record) only the watch is followed. GUI thread; owns the record,
// not the model.

#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commission/actjournal.h"
#include "commission/exchange.h"
#include "commission/watchroster.h"
#include "host/networkinterfaces.h"
#include "record/marks.h"
#include "record/record.h"
#include "record/recordedholders.h"

namespace zendrika {

class DeviceModel;

// --record FILE, --no-record, or neither (the default place).
struct RecordChoice
{
    std::optional<std::string> file;
    bool off = false;
};

class WindowRecord final : public QObject
{
    Q_OBJECT
public:
    // How long after a round began it is written and judged: the search's wait and a little.
    static constexpr int RoundMilliseconds = 1800;

    explicit WindowRecord(QObject *parent = nullptr);
    ~WindowRecord() override;

    // The record as chosen; null for --no-record, else one that says its faults (Said).
    static std::unique_ptr<record::Record> Open(const RecordChoice &choice);
    // From now on rounds and acts go there (null: nowhere). Says what it has to say, queued.
    void Use(std::unique_ptr<record::Record> record);
    record::Record *Get() const { return m_record.get(); }
    void SetModel(DeviceModel *model) { m_model = model; }
    // The adapters as they are now, read when a watched round is judged.
    void SetAdapterSource(std::function<std::vector<NetworkInterface>()> adapters)
    {
        m_adaptersNow = std::move(adapters);
    }

    // While watching, rows stay between rounds and who stops answering is followed; turning it
    // off forgets that.
    void SetWatching(bool watching);
    bool Watching() const { return m_roster.has_value(); }

    void RoundBegan();
    // What the round's search came to: the adapters it left by, and whether it left at all.
    void RoundSent(const std::vector<std::string> &sentVia, bool sent);
    // While watching, before the device's row is listed: the watch remembers it, and the
    // devices it forgets to make room (their rows must go) come back. Not kept: no row for it.
    WatchRoster::Heard Hear(const ListedDevice &device, const QString &adapterName);
    // The device's row has just been listed (or refreshed): it is marked and noted for the round.
    void Listed(const ListedDevice &device, const QString &adapterName);
    // The round so far is written and, while watching, judged; idempotent.
    void RoundEnded();

    struct Tally
    {
        std::size_t fresh = 0;
        std::size_t changed = 0;
        std::size_t missing = 0;
        std::size_t back = 0;
    };
    Tally Counts() const;

    // Where the commissioning session writes the acts, into this record.
    ActJournal &Journal() { return m_journal; }

    // The acts, newest first (none without a readable record).
    std::vector<record::Act> Acts() const;
    // The same one at a time to `each`, those older than `before` only when given, until it
    // returns false; false when reading the record broke off (with none to read, true).
    bool EachAct(std::optional<std::int64_t> before,
                 const std::function<bool(const record::Act &)> &each) const;

    // Who the record saw hold each address in the last 30 days, as it stands (none without a
    // readable record): the devices of a cabinet switched off keep their addresses.
    record::RecordedHolders Holders() const;

signals:
    // A message the user must see once, in the window's words ("Not recording: ...").
    void Said(const QString &text);
    // A round was judged: rows may have greyed; the status line counts them anew.
    void MarksChanged();
    // While watching, what a judged round came to.
    void Watched(const std::vector<record::WatchEvent> &events);

private:
    void Say();
    void Mark(const record::Sighting &seen);
    record::Sighting SightingOf(const ListedDevice &device, const QString &adapterName) const;

    std::unique_ptr<record::Record> m_record;
    DeviceModel *m_model = nullptr;
    ActJournal m_journal{record::Face::Window};
    // The round's answers so far, and the devices heard in it (each once).
    std::vector<record::Sighting> m_round;
    std::set<MacAddress> m_heard;
    bool m_roundOpen = false;
    QTimer m_roundTimer;
    std::optional<WatchRoster> m_roster;
    std::function<std::vector<NetworkInterface>()> m_adaptersNow;
    std::vector<std::string> m_sentVia; // the round's search: where it left, and if at all
    bool m_sent = false;
    std::set<MacAddress> m_back; // missing before, answering again in this round
};

} // namespace zendrika
