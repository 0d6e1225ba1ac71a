/*
 * Writes each set request to the site record as an act that Sending opens and End closes with a
 * verdict, the returned id tying the two together. Concluded and Refused both lead to End, and an
 * acknowledgement that agrees also becomes a sighting there. Maps carry what a later step needs:
 * the last listing and check by MAC, the adapter by act id, and the configuring act by MAC until
 * LookedAfter takes it out. Without a record Sending gives no id, and End does nothing for an
 * empty one.
 */
#include "commission/actjournal.h"

#include "protocol/textforms.h"
#include "record/recordplace.h"
#include "record/recordtime.h"

namespace zendrika {
namespace {

std::string DeviceText(const DeviceRecord &device)
{
    return DottedDecimalText(device.address) + " " + DottedDecimalText(device.mask) + " \"" +
           Latin1ToUtf8(device.hostName) + "\"";
}

// The fields of a set request back into octets; a field that is no octet (never, from the
// faces' checks) stays 0.
record::Ipv4 Octets(const std::array<std::string, 4> &texts)
{
    record::Ipv4 octets{};
    for (std::size_t i = 0; i < octets.size(); ++i) {
        unsigned value = 0;
        // Characters other than digits are passed over. The mask holds the value below 4096, so a
        // long text cannot overflow it, and leaves the low eight bits as they would be without it;
        // the cast below keeps just those, so "300" ends as 44.
        for (const char c : texts[i])
            value = c >= '0' && c <= '9' ? (value * 10 + static_cast<unsigned>(c - '0')) & 0xfff
                                         : value;
        octets[i] = static_cast<std::uint8_t>(value);
    }
    return octets;
}

// The outcomes a device's own answer, its silence or its send decided; the others are the
// plan's or the look's.
bool DevicesVerdict(AssignOutcome outcome)
{
    // An outcome added to the enum lands in the default and is written as a verdict, so one that
    // decides nothing about the device has to be listed here.
    switch (outcome) {
    case AssignOutcome::Planned:
    case AssignOutcome::LeftOut:
    case AssignOutcome::NotSent:
    case AssignOutcome::Interrupted:
    case AssignOutcome::ConflictWith:
    case AssignOutcome::ChangedSince:
        return false;
    default:
        return true;
    }
}

} // namespace

std::string SetEndText(SetEnd end, const DeviceRecord &acknowledgement)
{
    switch (end) {
    case SetEnd::Configured:
        return "configured";
    case SetEnd::Disagrees:
        return "disagrees: " + DeviceText(acknowledgement);
    case SetEnd::NoAnswer:
        return "no answer";
    case SetEnd::NoVerdict:
        return AssignOutcomeText(AssignOutcome::SentNoVerdict);
    case SetEnd::AdapterGone:
        return "not sent: the adapter is gone";
    case SetEnd::SendFailed:
        break;
    }
    return "send failed";
}

ActJournal::ActJournal(record::Face face)
    : m_face(face), m_pc(record::PcHostName()), m_user(record::OsUserName())
{}

void ActJournal::Listed(const std::vector<record::Sighting> &round)
{
    for (const record::Sighting &device : round)
        m_lastSeen[device.mac] = device;
    // The listing is kept even without a record, so acts begun after a later Use still find their
    // earlier state.
    if (m_record == nullptr)
        return;
    m_record->WriteRound(round, record::IsoNow());
    Written();
}

ActId ActJournal::Sending(const SetRequestTexts &fields, std::optional<record::Sighting> before,
                          std::optional<record::Face> face)
{
    const MacAddress mac = SetRequestMac(fields);
    if (m_record == nullptr || !m_record->CanWrite())
        return std::nullopt;
    // The caller's own sighting wins over the last listing. With neither, the adapter and the
    // earlier values stay as a new Act has them.
    if (!before) {
        if (const auto seen = m_lastSeen.find(mac); seen != m_lastSeen.end())
            before = seen->second;
    }
    record::Act act;
    act.time = record::IsoNow();
    act.pc = m_pc;
    act.user = m_user;
    act.face = record::FaceName(face.value_or(m_face));
    act.mac = mac;
    if (before) {
        act.adapter = before->adapter;
        act.addressBefore = before->address;
        act.maskBefore = before->mask;
        act.nameBefore = before->hostName;
    }
    act.address = Octets(fields.address);
    act.mask = Octets(fields.mask);
    act.hostName = fields.hostName;
    const auto check = m_checks.find(mac);
    // The check is read, not used up: later requests for the same device carry it too until
    // NoteCheck replaces it.
    act.check = check != m_checks.end() ? check->second : "not checked";
    const ActId id = m_record->BeginAct(act);
    // The verdict comes back with the id alone, so the adapter is kept here for the sighting End
    // may write.
    if (id)
        m_adapterOf[*id] = act.adapter;
    // The face is told even when no id came back, as the record may then have a message to show.
    Written();
    return id;
}

void ActJournal::Concluded(ActId act, SetEnd end, const DeviceRecord &acknowledgement)
{
    End(act, SetEndText(end, acknowledgement),
        end == SetEnd::Configured ? &acknowledgement : nullptr);
}

bool ActJournal::Concluded(ActId act, const AssignResult &result)
{
    if (!DevicesVerdict(result.outcome))
        return false;
    std::string verdict = AssignOutcomeText(result.outcome);
    if (result.outcome == AssignOutcome::Disagrees && result.echo)
        verdict += ": " + DeviceText(*result.echo);
    std::optional<DeviceRecord> agreed;
    // A configured result lacking its address or mask still gets its verdict written, but no
    // sighting.
    if (result.outcome == AssignOutcome::Configured && result.address && result.mask)
        agreed = DeviceRecord{result.mac, *result.address, *result.mask, result.hostName};
    End(act, verdict, agreed ? &*agreed : nullptr);
    return true;
}

void ActJournal::Refused(const SetRequestTexts &fields, const std::string &why,
                         std::optional<record::Sighting> before, std::optional<record::Face> face)
{
    // The act is opened and closed in one step; the null acknowledgement keeps the refused values
    // from being recorded as a sighting.
    End(Sending(fields, std::move(before), face), "refused: " + why, nullptr);
}

void ActJournal::LookedAfter(const std::vector<AgreedAddress> &agreed,
                             const std::vector<RunVerdict> &verdicts)
{
    // The two lists are matched by position, and the shorter one ends the loop.
    for (std::size_t i = 0; i < agreed.size() && i < verdicts.size(); ++i) {
        const auto act = m_configured.find(agreed[i].mac);
        if (act == m_configured.end())
            continue;
        const std::int64_t id = act->second;
        // The entry goes whatever the verdict, so one look settles an act once; the id was copied
        // out first because erasing invalidates the iterator.
        m_configured.erase(act);
        if (verdicts[i].kind != RunVerdict::Kind::Configured && m_record != nullptr)
            Judged(id, RunVerdictText(verdicts[i]));
    }
}

void ActJournal::End(ActId act, const std::string &verdict, const DeviceRecord *acknowledged)
{
    if (!act || m_record == nullptr)
        return;
    const auto sentVia = m_adapterOf.find(*act);
    // Copied before the erase, since the sighting below still needs the name.
    const std::string adapter = sentVia != m_adapterOf.end() ? sentVia->second : "";
    if (sentVia != m_adapterOf.end())
        m_adapterOf.erase(sentVia);
    Judged(*act, verdict);
    if (acknowledged == nullptr)
        return;
    // The acknowledgement is the device's own word on what it now holds: the record follows it
    // at once, as the next search would, so the device is not marked changed by its own set.
    m_configured[acknowledged->mac] = *act;
    m_record->WriteRound({record::Sighting{acknowledged->mac, acknowledged->address,
                                           acknowledged->mask, acknowledged->hostName, adapter}},
                         record::IsoNow());
    Written();
}

void ActJournal::Judged(std::int64_t act, const std::string &verdict)
{
    m_record->EndAct(act, verdict, record::IsoNow());
    Written();
}

void ActJournal::Written()
{
    // An unset hook has to be passed over: calling an empty std::function throws.
    if (m_written)
        m_written();
}

} // namespace zendrika
