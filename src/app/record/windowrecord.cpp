#include "app/record/windowrecord.h"

#include <QDateTime>
#include <chrono>

#include "app/devices/devicemodel.h"
#include "protocol/textforms.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika {
namespace {

// A record time as the PC's clock shows it.
QString LocalTime(const std::string &iso, const QString &format)
{
    const QDateTime time = QDateTime::fromString(QString::fromStdString(iso), Qt::ISODateWithMs);
    return time.isValid() ? time.toLocalTime().toString(format) : QString::fromStdString(iso);
}

QString Dotted(const record::Ipv4 &octets)
{
    return QString::fromStdString(DottedDecimalText(octets));
}

QString Latin1(const std::string &bytes)
{
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// What a changed device had: its address, and the mask and name where those differ.
QString WhatItWas(const record::Sighting &was, const record::Sighting &now)
{
    QString text = Dotted(was.address);
    if (was.mask != now.mask)
        text += QStringLiteral(" ") + Dotted(was.mask);
    if (was.hostName != now.hostName)
        text += QStringLiteral(" \"") + Latin1(was.hostName) + QStringLiteral("\"");
    return text;
}

} // namespace

WindowRecord::WindowRecord(QObject *parent) : QObject(parent)
{
    m_journal.OnWritten([this] { Say(); });
    m_roundTimer.setSingleShot(true);
    m_roundTimer.setInterval(RoundMilliseconds);
    connect(&m_roundTimer, &QTimer::timeout, this, &WindowRecord::RoundEnded);
}

WindowRecord::~WindowRecord()
{
    // The window shuts its record down first; what is left is written, but neither the rows
    // nor the window are told any more.
    blockSignals(true);
    m_model = nullptr;
    m_adaptersNow = nullptr;
    RoundEnded();
}

std::unique_ptr<record::Record> WindowRecord::Open(const RecordChoice &choice)
{
    if (choice.off)
        return nullptr;
    record::RecordOptions options;
    options.path = choice.file.value_or(record::DefaultRecordPath());
    options.createFolder = !choice.file;
    return record::Record::Open(options);
}

void WindowRecord::Use(std::unique_ptr<record::Record> record)
{
    RoundEnded();
    m_record = std::move(record);
    m_journal.Use(m_record.get());
    if (m_record == nullptr)
        return;
    // Queued: the window may not be shown yet, and a message then stands over nothing.
    QMetaObject::invokeMethod(this, &WindowRecord::Say, Qt::QueuedConnection);
}

void WindowRecord::Say()
{
    if (m_record == nullptr)
        return;
    for (const std::string &message : m_record->TakeMessages()) {
        QString text = QString::fromStdString(message);
        const QString prefix = QStringLiteral("Not recording: ");
        // The reason is the system's, in its words; the sentence around it is the window's.
        if (text.startsWith(prefix))
            text = tr("Not recording: %1").arg(text.mid(prefix.size()));
        emit Said(text);
    }
}

void WindowRecord::SetWatching(bool watching)
{
    if (watching == Watching())
        return;
    if (!watching) {
        m_roster.reset();
        m_back.clear();
        return;
    }
    RoundEnded();
    // The record is asked only about the devices a round brings that the watch does not
    // remember, before the round is written to it.
    m_roster.emplace([this](const std::vector<record::Mac> &macs) {
        return m_record != nullptr ? m_record->DevicesOf(macs)
                                   : std::map<record::Mac, record::KnownDevice>{};
    });
}

void WindowRecord::RoundBegan()
{
    RoundEnded();
    Say();
    m_back.clear();
    m_sentVia.clear();
    m_sent = false;
    m_roundOpen = true;
    m_roundTimer.start();
}

void WindowRecord::RoundSent(const std::vector<std::string> &sentVia, bool sent)
{
    m_sentVia = sentVia;
    m_sent = sent;
}

WatchRoster::Heard WindowRecord::Hear(const ListedDevice &device, const QString &adapterName)
{
    if (!m_roster)
        return {};
    WatchRoster::Heard heard = m_roster->Hear(SightingOf(device, adapterName));
    for (const MacAddress &mac : heard.forgotten)
        m_back.erase(mac);
    return heard;
}

record::Sighting WindowRecord::SightingOf(const ListedDevice &device,
                                          const QString &adapterName) const
{
    const DeviceRecord &r = device.record;
    return record::Sighting{r.mac, r.address, r.mask, r.hostName, adapterName.toStdString()};
}

void WindowRecord::Listed(const ListedDevice &device, const QString &adapterName)
{
    const record::Sighting seen = SightingOf(device, adapterName);
    if (!m_heard.insert(seen.mac).second)
        return;
    m_round.push_back(seen);
    Mark(seen);
    if (m_roster && m_roster->MissingSince(seen.mac)) {
        m_back.insert(seen.mac);
        if (m_model != nullptr)
            m_model->SetMissing(seen.mac, QString());
    }
}

void WindowRecord::Mark(const record::Sighting &seen)
{
    if (m_model == nullptr)
        return;
    // The record is written when the round ends: until then it says what it knew before. Asked
    // about this device alone, as reading every device it knows at each round would cost a
    // flood's worth of memory and time.
    const bool readable = m_record != nullptr && m_record->CanRead();
    const auto known =
        readable ? m_record->DevicesOf({seen.mac}) : std::map<record::Mac, record::KnownDevice>{};
    const auto found = known.find(seen.mac);
    const record::KnownDevice *entry = found != known.end() ? &found->second : nullptr;
    // Without a record to compare with, nothing is new or changed.
    const record::Mark mark = readable ? record::MarkOf(entry, seen) : record::Mark::Neither;
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    switch (mark) {
    case record::Mark::New:
        m_model->SetRecordMark(seen.mac, static_cast<int>(mark),
                               tr("first seen %1").arg(LocalTime(record::IsoNow(), format)));
        break;
    case record::Mark::Changed:
        //: %1 is what the device had (its address, and mask or name where those changed).
        m_model->SetRecordMark(
            seen.mac, static_cast<int>(mark),
            tr("was %1 until %2")
                .arg(WhatItWas(entry->last, seen), LocalTime(entry->lastSeen, format)));
        break;
    case record::Mark::Neither:
        // While watching a mark stays for the watch: the round before wrote what it saw.
        if (!Watching())
            m_model->SetRecordMark(seen.mac, static_cast<int>(mark), QString());
        break;
    }
}

void WindowRecord::RoundEnded()
{
    m_roundTimer.stop();
    if (!m_roundOpen)
        return;
    m_roundOpen = false;
    const std::string time = record::IsoNow();
    // Judged before the round is written: the record still says what it knew before.
    if (m_roster) {
        const record::RoundReach reach = ReachOf(
            m_sentVia, m_sent, m_adaptersNow ? m_adaptersNow() : std::vector<NetworkInterface>{});
        const std::vector<record::WatchEvent> events = m_roster->EndRound(time, reach);
        for (const record::WatchEvent &event : events) {
            if (event.kind == record::WatchEventKind::Missing && m_model != nullptr)
                m_model->SetMissing(
                    event.device.mac,
                    tr("not answering since %1")
                        .arg(LocalTime(event.wasUntil, QStringLiteral("HH:mm:ss"))));
        }
        emit Watched(events);
    }
    if (m_record != nullptr && !m_round.empty()) {
        m_record->WriteRound(m_round, time);
        Say();
    }
    m_round.clear();
    m_heard.clear();
    emit MarksChanged();
}

WindowRecord::Tally WindowRecord::Counts() const
{
    Tally tally;
    if (m_model != nullptr) {
        tally.fresh = m_model->CountMarked(static_cast<int>(record::Mark::New));
        tally.changed = m_model->CountMarked(static_cast<int>(record::Mark::Changed));
        tally.missing = m_model->CountMissing();
    }
    tally.back = m_back.size();
    return tally;
}

std::vector<record::Act> WindowRecord::Acts() const
{
    if (m_record == nullptr || !m_record->CanRead())
        return {};
    return m_record->Acts(record::ActFilter{});
}

bool WindowRecord::EachAct(std::optional<std::int64_t> before,
                           const std::function<bool(const record::Act &)> &each) const
{
    if (m_record == nullptr || !m_record->CanRead())
        return true;
    return m_record->EachAct(record::ActFilter{}, each, before);
}

record::RecordedHolders WindowRecord::Holders() const
{
    if (m_record == nullptr)
        return {};
    return record::RecordedHolders::Read(*m_record, record::DefaultHolderDays,
                                         std::chrono::system_clock::now());
}

} // namespace zendrika
