#include "app/record/windowrecord.h"

#include <QDateTime>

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

record::Ipv4 Octets(const std::array<std::string, 4> &texts)
{
    record::Ipv4 octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        unsigned value = 0;
        for (const char c : texts[i])
            value = c >= '0' && c <= '9' ? (value * 10 + static_cast<unsigned>(c - '0')) & 0xfff
                                         : value;
        octets[i] = static_cast<std::uint8_t>(value);
    }
    return octets;
}

std::string DeviceWords(const DeviceRecord &device)
{
    return DottedDecimalText(device.address) + " " + DottedDecimalText(device.mask) + " \"" +
           Latin1ToUtf8(device.hostName) + "\"";
}

} // namespace

WindowRecord::WindowRecord(QObject *parent)
    : QObject(parent), m_pc(record::PcHostName()), m_user(record::OsUserName())
{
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
    if (!Watching()) {
        // The table is emptied: only the devices whose set still awaits its verdict matter.
        for (auto seen = m_lastSeen.begin(); seen != m_lastSeen.end();)
            seen = m_windowActs.count(seen->first) != 0 || m_severalActs.count(seen->first) != 0
                       ? std::next(seen)
                       : m_lastSeen.erase(seen);
    }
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
    for (const MacAddress &mac : heard.forgotten) {
        m_lastSeen.erase(mac);
        m_back.erase(mac);
    }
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
    m_lastSeen[seen.mac] = seen;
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

void WindowRecord::NoteCheck(const MacAddress &mac, const std::string &check)
{
    m_checks[mac] = check;
}

ActId WindowRecord::Sending(record::Face face, const SetRequestTexts &fields,
                            const ListedDevice &before, const QString &adapterName)
{
    const MacAddress mac = SetRequestMac(fields);
    const auto check = m_checks.find(mac);
    const std::string checked = check != m_checks.end() ? check->second : "not checked";
    m_checks.erase(mac);
    if (m_record == nullptr || !m_record->CanWrite())
        return std::nullopt;
    record::Act act;
    act.time = record::IsoNow();
    act.pc = m_pc;
    act.user = m_user;
    act.face = record::FaceName(face);
    act.adapter = adapterName.toStdString();
    act.mac = mac;
    if (before.record.mac == mac) {
        act.addressBefore = before.record.address;
        act.maskBefore = before.record.mask;
        act.nameBefore = before.record.hostName;
    }
    act.address = Octets(fields.address);
    act.mask = Octets(fields.mask);
    act.hostName = fields.hostName;
    act.check = checked;
    const ActId id = m_record->BeginAct(act);
    Say();
    if (face == record::Face::Window)
        m_windowActs[mac] = id;
    return id;
}

void WindowRecord::Judged(ActId act, const std::string &verdict)
{
    for (auto entry = m_windowActs.begin(); entry != m_windowActs.end();)
        entry = entry->second == act ? m_windowActs.erase(entry) : std::next(entry);
    if (m_record == nullptr || !act)
        return;
    m_record->EndAct(*act, verdict, record::IsoNow());
    Say();
}

void WindowRecord::Concluded(const ExchangeEvent &event)
{
    const MacAddress mac = SetRequestMac(event.request.fields);
    const auto act = m_windowActs.find(mac);
    if (act == m_windowActs.end())
        return;
    const ActId id = act->second;
    m_windowActs.erase(act);
    if (event.kind == ExchangeEvent::Kind::Agrees) {
        Judged(id, "configured");
        Acknowledged(event.device.record);
    } else {
        Judged(id, "disagrees: " + DeviceWords(event.device.record));
    }
}

void WindowRecord::TimedOut(const SentRequest &request)
{
    const auto act = m_windowActs.find(SetRequestMac(request.fields));
    if (act == m_windowActs.end())
        return;
    Judged(act->second, "no answer");
    m_windowActs.erase(act);
}

void WindowRecord::Refused(record::Face face, const SetRequestTexts &fields,
                           const ListedDevice &before, const QString &adapterName,
                           const std::string &why)
{
    const ActId id = Sending(face, fields, before, adapterName);
    m_windowActs.erase(SetRequestMac(fields));
    Judged(id, "refused: " + why);
}

void WindowRecord::Acknowledged(const DeviceRecord &device)
{
    // The acknowledgement is the device's own word on what it now holds: the record follows it
    // at once, as the next search would, so the device is not marked changed by its own set.
    if (m_record == nullptr)
        return;
    const auto before = m_lastSeen.find(device.mac);
    const std::string adapter = before != m_lastSeen.end() ? before->second.adapter : "";
    m_record->WriteRound(
        {record::Sighting{device.mac, device.address, device.mask, device.hostName, adapter}},
        record::IsoNow());
    Say();
}

void WindowRecord::SeveralSending(const SetRequestTexts &fields, const ListedDevice &before,
                                  const QString &adapterName)
{
    m_severalActs[SetRequestMac(fields)] =
        Sending(record::Face::ConfigureSeveral, fields, before, adapterName);
}

void WindowRecord::SeveralResult(const AssignResult &result)
{
    switch (result.outcome) {
    case AssignOutcome::Planned:
    case AssignOutcome::LeftOut:
    case AssignOutcome::NotSent:
    case AssignOutcome::Interrupted:
    case AssignOutcome::ConflictWith: // judged after its verdict, by the search after the run
    case AssignOutcome::ChangedSince:
        return;
    default:
        break;
    }
    const auto act = m_severalActs.find(result.mac);
    if (act == m_severalActs.end())
        return;
    std::string verdict = AssignOutcomeText(result.outcome);
    if (result.outcome == AssignOutcome::Disagrees && result.echo)
        verdict += ": " + DeviceWords(*result.echo);
    Judged(act->second, verdict);
    m_severalActs.erase(act);
    if (result.outcome == AssignOutcome::Configured && result.address && result.mask)
        Acknowledged(DeviceRecord{result.mac, *result.address, *result.mask, result.hostName});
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

} // namespace zendrika
