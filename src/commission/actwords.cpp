/*
 * Turns address check verdicts, recorded holders and acts into the texts that the window and the
 * command line show. ActsList builds a whole table from ActsHeading and ActCells, which can also
 * be used singly to write row by row. Titles, keys and cells are matched by position alone, so a
 * column has to be added or moved in all three.
 */
#include "commission/actwords.h"

#include "protocol/textforms.h"

namespace zendrika {

std::string CheckText(const AddressVerdict &verdict, const std::string &adapter)
{
    switch (verdict.use) {
    case AddressUse::Free:
        return "free";
    case AddressUse::ThisPc:
        return "in use by this PC";
    case AddressUse::ListedDevice:
        return "in use by " + DeviceMacText(verdict.holder) + " (" +
               Latin1ToUtf8(verdict.holderName) + ")";
    case AddressUse::OnTheWire:
        return "in use by " + DeviceMacText(verdict.holder) + ", another host on the network";
    case AddressUse::Invalid:
        return "no device's address";
    // Only this case goes on to the second switch, where the reason chooses the words.
    case AddressUse::CannotCheck:
        break;
    }
    switch (verdict.reason) {
    case CannotCheckReason::AdapterUnknown:
        return "not checked: the adapter is not known";
    case CannotCheckReason::NoIpv4:
        return "not checked: " + adapter + " has no IPv4 address";
    case CannotCheckReason::OutsideSubnet:
        return "not checked: outside " + adapter + "'s subnet";
    // Neither reason has words of its own; both end in the general text below.
    case CannotCheckReason::ProbeFailed:
    case CannotCheckReason::None:
        break;
    }
    return "not checked: the network did not tell";
}

std::string LastSeenHeldText(const record::RecordedHolder &holder)
{
    // The first ten characters of an ISO time are its date: "2027-01-02T08:15:00" gives
    // "2027-01-02". A shorter text is taken whole.
    return "last seen held by " + DeviceMacText(holder.mac) + " (" + Latin1ToUtf8(holder.hostName) +
           ") on " + holder.lastSeen.substr(0, 10);
}

std::string AdapterText(const std::string &bytes)
{
    // The escaped copy is only a test for bytes that had to be written as "\x" and is never
    // returned; the result is made from the original bytes.
    const std::string safe = TerminalSafeText(bytes);
    return safe.find("\\x") == std::string::npos ? bytes : Latin1ToUtf8(bytes);
}

TextList ActsHeading()
{
    TextList list;
    list.titles = {"Time",        "PC",        "User",        "Face",        "Adapter",
                   "MAC Address", "IP Before", "Mask Before", "Name Before", "IP Address",
                   "Subnet Mask", "Host Name", "Check",       "Result"};
    list.keys = {"time",        "pc",          "user", "face", "adapter", "mac",   "ip_before",
                 "mask_before", "name_before", "ip",   "mask", "name",    "check", "result"};
    return list;
}

void ActCells(const record::Act &act, std::vector<std::string> &cells)
{
    // Every cell is assigned below, so a caller can pass the same vector for act after act without
    // old text remaining.
    cells.resize(14);
    cells[0] = act.time;
    cells[1] = act.pc;
    cells[2] = act.user;
    cells[3] = act.face;
    cells[4] = AdapterText(act.adapter);
    cells[5] = DeviceMacText(act.mac);
    cells[6] = DottedDecimalText(act.addressBefore);
    cells[7] = DottedDecimalText(act.maskBefore);
    cells[8] = Latin1ToUtf8(act.nameBefore);
    cells[9] = DottedDecimalText(act.address);
    cells[10] = DottedDecimalText(act.mask);
    cells[11] = Latin1ToUtf8(act.hostName);
    cells[12] = act.check;
    cells[13] = act.verdict.value_or(record::NoVerdictText);
}

TextList ActsList(const std::vector<record::Act> &acts)
{
    TextList list = ActsHeading();
    list.rows.reserve(acts.size());
    for (const record::Act &act : acts) {
        // The row is added first and filled in place, which saves copying its cells.
        list.rows.emplace_back();
        ActCells(act, list.rows.back());
    }
    return list;
}

} // namespace zendrika
