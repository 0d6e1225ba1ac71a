#include "cli/recording.h"

#include <filesystem>

#include "cli/devicesession.h"
#include "commission/listwriters.h"
#include "protocol/textforms.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika::cli {

namespace {

constexpr const char *Prefix = "zendrika-cli: ";

std::string DeviceText(const DeviceRecord &device)
{
    return DottedDecimalText(device.address) + " " + DottedDecimalText(device.mask) + " \"" +
           Latin1ToUtf8(device.hostName) + "\"";
}

// The fields of a set request back into octets; a field that is no octet (never, from the
// command line's checks) stays 0.
record::Ipv4 Octets(const std::array<std::string, 4> &texts)
{
    record::Ipv4 octets{};
    for (std::size_t i = 0; i < 4; ++i) {
        unsigned value = 0;
        for (const char c : texts[i]) {
            value = c >= '0' && c <= '9' ? (value * 10 + static_cast<unsigned>(c - '0')) & 0xfff
                                         : value;
        }
        octets[i] = static_cast<std::uint8_t>(value);
    }
    return octets;
}

} // namespace

Recording::Recording(std::unique_ptr<record::Record> record, record::Face face, std::ostream &err)
    : m_record(std::move(record)), m_face(face), m_err(err), m_pc(record::PcHostName()),
      m_user(record::OsUserName())
{
    Say();
}

std::unique_ptr<record::Record> Recording::Open(const std::optional<std::string> &file,
                                                bool readOnly, std::ostream &err)
{
    record::RecordOptions options;
    options.path = file.value_or(record::DefaultRecordPath());
    options.createFolder = !file;
    options.checkPages = !readOnly;
    if (options.path.empty()) {
        err << Prefix << "Not recording: neither XDG_DATA_HOME nor HOME names a folder\n";
        return nullptr;
    }
    std::error_code error;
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

void Recording::Round(const std::vector<FoundDevice> &found)
{
    std::vector<record::Sighting> round;
    round.reserve(found.size());
    for (const FoundDevice &device : found) {
        const DeviceRecord &r = device.record;
        round.push_back(record::Sighting{r.mac, r.address, r.mask, r.hostName, device.adapter});
        m_lastRound[r.mac] = round.back();
    }
    if (m_record != nullptr) {
        m_record->WriteRound(round, record::IsoNow());
        Say();
    }
}

void Recording::WatchRound(const std::vector<record::Sighting> &round)
{
    if (m_record != nullptr) {
        m_record->WriteRound(round, record::IsoNow());
        Say();
    }
}

void Recording::NoteCheck(const MacAddress &mac, const std::string &check)
{
    m_checks[mac] = check;
}

ActId Recording::Sending(const MacAddress &mac, const SetRequestTexts &fields)
{
    if (m_record == nullptr || !m_record->CanWrite()) {
        return std::nullopt;
    }
    record::Act act;
    act.time = record::IsoNow();
    act.pc = m_pc;
    act.user = m_user;
    act.face = record::FaceName(m_face);
    act.mac = mac;
    if (const auto before = m_lastRound.find(mac); before != m_lastRound.end()) {
        act.adapter = before->second.adapter;
        act.addressBefore = before->second.address;
        act.maskBefore = before->second.mask;
        act.nameBefore = before->second.hostName;
    }
    act.address = Octets(fields.address);
    act.mask = Octets(fields.mask);
    act.hostName = fields.hostName;
    const auto check = m_checks.find(mac);
    act.check = check != m_checks.end() ? check->second : "not checked";
    const ActId id = m_record->BeginAct(act);
    Say();
    return id;
}

void Recording::Judged(ActId act, const std::string &verdict)
{
    if (m_record != nullptr && act) {
        m_record->EndAct(*act, verdict, record::IsoNow());
        Say();
    }
}

void Recording::Judged(ActId act, const SetResult &result)
{
    switch (result.outcome) {
    case SetOutcome::Agrees:
        Judged(act, "configured");
        Acknowledged(result.acknowledgement);
        return;
    case SetOutcome::Disagrees:
        Judged(act, "disagrees: " + DeviceText(result.acknowledgement));
        return;
    case SetOutcome::NoAnswer:
        Judged(act, "no answer");
        return;
    case SetOutcome::NoVerdict:
        Judged(act, AssignOutcomeText(AssignOutcome::SentNoVerdict));
        return;
    case SetOutcome::AdapterGone:
        Judged(act, "not sent: the adapter is gone");
        return;
    case SetOutcome::SendFailed:
        break;
    }
    Judged(act, "send failed");
}

void Recording::Judged(ActId act, const AssignResult &result)
{
    std::string verdict = AssignOutcomeText(result.outcome);
    if (result.outcome == AssignOutcome::Disagrees && result.echo) {
        verdict += ": " + DeviceText(*result.echo);
    }
    Judged(act, verdict);
    if (result.outcome == AssignOutcome::Configured && result.address && result.mask) {
        Acknowledged(DeviceRecord{result.mac, *result.address, *result.mask, result.hostName});
    }
}

void Recording::Acknowledged(const DeviceRecord &device)
{
    // The acknowledgement is the device's own word on what it now holds: the record follows it
    // at once, as the next search would.
    const auto before = m_lastRound.find(device.mac);
    const std::string adapter = before != m_lastRound.end() ? before->second.adapter : "";
    if (m_record != nullptr) {
        m_record->WriteRound(
            {record::Sighting{device.mac, device.address, device.mask, device.hostName, adapter}},
            record::IsoNow());
        Say();
    }
}

void Recording::Refused(const MacAddress &mac, const SetRequestTexts &fields,
                        const std::string &why)
{
    Judged(Sending(mac, fields), "refused: " + why);
}

} // namespace zendrika::cli
