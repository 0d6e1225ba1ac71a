/*
 * Turns the results of planning and running an address assignment into translated text for the
 * user. Whole-plan errors become full sentences, while reasons for a single device are lower-case
 * fragments that other functions here set into a longer line, such as a name problem within a plan
 * error or a left-out reason after its outcome word. The functions keep no state and read only
 * their arguments and the installed translators, so a text made before a language change keeps its
 * old language.
 */
#include "app/look/plantexts.h"

#include <QCoreApplication>

#include <algorithm>

#include "commission/adapterchoice.h"
#include "protocol/ipv4.h"
#include "protocol/textforms.h"

namespace zendrika {

namespace {

// Looks the text up under the context "PlanTexts", which the QT_TRANSLATE_NOOP marks must name as
// well, or the extracted translation would not be found. The default n of -1 means no count; a
// count of zero or more picks the plural form and replaces %n.
QString Tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("PlanTexts", text, nullptr, n);
}

QString Dotted(const Ipv4Address &address)
{
    return QString::fromStdString(DottedDecimalText(address));
}

QString Mac(const MacAddress &mac)
{
    return QString::fromStdString(DeviceMacText(mac));
}

QString Subnets(const NetworkInterface *adapter)
{
    QStringList subnets;
    if (adapter != nullptr) {
        for (const InterfaceAddress &address : adapter->ipv4)
            subnets << Dotted(address.address) + QLatin1Char('/') +
                           QString::number(PrefixLength(address.mask));
    }
    return subnets.join(QStringLiteral(", "));
}

QString PatternErrorText(const PatternError &error)
{
    // The parser's position counts from 0 and the user's from 1, so an error at the very first
    // character is shown as position 1.
    const int position = static_cast<int>(error.position + 1);
    switch (error.kind) {
    case PatternError::Kind::UnknownToken:
        return Tr(QT_TRANSLATE_NOOP(
                      "PlanTexts",
                      "There is no field \"%1\" at position %2 of the name pattern; the fields are "
                      "{n}, {n:03}, {mac} and {name}."))
            .arg(QString::fromLatin1(error.text.data(), static_cast<qsizetype>(error.text.size())))
            .arg(position);
    case PatternError::Kind::UnclosedBrace:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                    "The \"{\" at position %1 of the name pattern has no \"}\"."))
            .arg(position);
    case PatternError::Kind::UnexpectedBrace:
    case PatternError::Kind::None:
        break;
    }
    return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                "The \"}\" at position %1 of the name pattern has no \"{\"."))
        .arg(position);
}

// The total counts the devices that got an address plus those the subnet had no room for; devices
// left out for other reasons are in neither number. With 8 planned and 2 without, the text speaks
// of 2 of the 10 devices.
QString SubnetRanOutText(const AssignPlan &plan, const AssignRequest &request)
{
    const auto without = static_cast<int>(
        std::count_if(plan.devices.begin(), plan.devices.end(),
                      [](const PlannedDevice &d) { return d.leftOut == LeftOut::SubnetRanOut; }));
    // The translation call fills in %n and picks the plural form by the total; %1 and %2 are
    // filled in afterwards.
    return Tr(QT_TRANSLATE_N_NOOP("PlanTexts", "The subnet runs out: from %1 on, no free address "
                                               "is left for %2 of the %n devices."),
              static_cast<int>(plan.PlannedCount()) + without)
        .arg(Dotted(request.first))
        .arg(without);
}

// The short word for an outcome, used alone or as the start of a longer result. The switch has no
// default, so a compiler that warns about unhandled enumerators can point out a new outcome here;
// until it gets a case it would read "not sent".
QString OutcomeWord(AssignOutcome outcome)
{
    switch (outcome) {
    case AssignOutcome::Planned:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "planned"));
    case AssignOutcome::LeftOut:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "left out"));
    case AssignOutcome::Configured:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "configured"));
    case AssignOutcome::InUseSkipped:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "in use, skipped"));
    case AssignOutcome::NoAnswer:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "no answer"));
    case AssignOutcome::Disagrees:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "disagrees"));
    case AssignOutcome::SendFailed:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "send failed"));
    case AssignOutcome::NotChecked:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "not checked"));
    case AssignOutcome::AmbiguousMac:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "ambiguous MAC"));
    case AssignOutcome::Interrupted:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "interrupted"));
    case AssignOutcome::ConflictWith:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "conflict with"));
    case AssignOutcome::ChangedSince:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "changed since"));
    case AssignOutcome::SentNoVerdict:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "sent, no verdict"));
    case AssignOutcome::NotSent:
        break;
    }
    return Tr(QT_TRANSLATE_NOOP("PlanTexts", "not sent"));
}

} // namespace

// The sentence for an error that concerns the plan as a whole, empty when there is none. The
// request has to be the one the plan was made from, since the addresses quoted come from it and
// not from the plan.
QString PlanErrorText(const AssignPlan &plan, const AssignRequest &request)
{
    switch (plan.error) {
    case PlanError::None:
        break;
    case PlanError::BadFirstAddress:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                    "The first address %1 cannot be given to a device."))
            .arg(Dotted(request.first));
    case PlanError::BadMask:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "The mask %1 is not a subnet mask."))
            .arg(Dotted(request.mask));
    case PlanError::BadPattern:
        return PatternErrorText(plan.patternError);
    case PlanError::NameRefused:
        // Only the first device with a name problem is reported, in the plan's order; its fragment
        // goes into the sentence, which supplies the full stop.
        for (const PlannedDevice &device : plan.devices) {
            if (device.nameProblem != NameProblem::None)
                return Tr(QT_TRANSLATE_NOOP("PlanTexts", "The name for %1 is refused: %2."))
                    .arg(Mac(device.device.record.mac), NameProblemText(device, plan));
        }
        break;
    case PlanError::SubnetRanOut:
        return SubnetRanOutText(plan, request);
    case PlanError::NothingToAssign:
        // An empty device list and a list whose devices were each left out share this error but
        // need different words.
        return plan.devices.empty()
                   ? Tr(QT_TRANSLATE_NOOP("PlanTexts", "There is no device to configure."))
                   : Tr(QT_TRANSLATE_NOOP(
                            "PlanTexts",
                            "No device can be given an address from %1: each is left out."))
                         .arg(Dotted(request.first));
    }
    return {};
}

// The reason one device is left out, as a fragment without a full stop so that it can follow "left
// out: ". It is empty for a device that is not left out.
QString LeftOutText(const PlannedDevice &device, const AssignRequest &request)
{
    // The lookup can find no adapter, as when it is gone; the name is then empty and Subnets copes
    // with the null pointer.
    const NetworkInterface *adapter = FindAdapter(request.adapters, device.device.adapter);
    const QString adapterName = adapter != nullptr ? QString::fromStdString(adapter->name) : "";
    switch (device.leftOut) {
    case LeftOut::No:
        break;
    case LeftOut::AlreadyConfigured:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "it already has the address %1"))
            .arg(Dotted(device.device.record.address));
    case LeftOut::ListedTwice:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "it is listed twice"));
    case LeftOut::AdapterUnknown:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the adapter it answered on is not known"));
    case LeftOut::AdapterGone:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the adapter it answered on is no longer there"));
    case LeftOut::AdapterWithoutAddress:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "its adapter %1 has no IPv4 address"))
            .arg(adapterName);
    case LeftOut::FirstAddressOffAdapter:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "%1 is not on the subnet of its adapter %2 (%3)"))
            .arg(Dotted(request.first), adapterName, Subnets(adapter));
    case LeftOut::SubnetRanOut:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                    "no free address is left from %1 on for its adapter %2"))
            .arg(Dotted(request.first), adapterName);
    case LeftOut::InvalidMac:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                    "invalid MAC: all zeros, broadcast or multicast, no device's "
                                    "own"));
    case LeftOut::NameEmpty:
        // The pattern is converted byte for byte as Latin-1, with its length given, so that a zero
        // byte within it does not cut the text short.
        return Tr(QT_TRANSLATE_NOOP("PlanTexts",
                                    "its name is empty, and the name pattern \"%1\" gives it no "
                                    "other"))
            .arg(QString::fromLatin1(request.namePattern.data(),
                                     static_cast<qsizetype>(request.namePattern.size())));
    case LeftOut::Refused:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the checks before sending refuse it"));
    }
    return {};
}

// The plan must be the one the device belongs to: for a repeated name, sameNameAs is an index into
// its devices, and at() throws if it is out of range.
QString NameProblemText(const PlannedDevice &device, const AssignPlan &plan)
{
    switch (device.nameProblem) {
    case NameProblem::None:
        break;
    case NameProblem::Empty:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the name is empty"));
    case NameProblem::TooLong:
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the name is %1 bytes long; at most %2 fit"))
            .arg(device.hostName.size())
            .arg(MaxHostNameBytes);
    case NameProblem::Repeated:
        // Both values go into one arg call, which replaces them in a single pass; in chained calls
        // a name containing "%2" would have that part replaced by the MAC.
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the name \"%1\" is planned for %2 as well"))
            .arg(QString::fromLatin1(device.hostName.data(),
                                     static_cast<qsizetype>(device.hostName.size())),
                 Mac(plan.devices.at(device.sameNameAs).device.record.mac));
    }
    return {};
}

// A pattern with a control character is not quoted back, so the character does not reach the
// display; for the other refusal the pattern is shown as typed.
QString NamePatternRefusedText(NameRefusal refusal, const QString &pattern)
{
    if (refusal == NameRefusal::ControlCharacter)
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the name pattern is refused: the host name has a "
                                                 "control character"));
    return Tr(QT_TRANSLATE_NOOP("PlanTexts", "the name pattern is refused: the host name \"%1\" "
                                             "has characters beyond Latin-1 (or is not UTF-8)"))
        .arg(pattern);
}

// The most specific text wins: the echoed values for a disagreement, the holder for a conflict,
// the planner's reason for a left-out device, then the result's own reason, and last the bare
// word. leftOut may be null.
QString ResultText(const AssignResult &result, const PlannedDevice *leftOut,
                   const AssignRequest &request)
{
    const QString word = OutcomeWord(result.outcome);
    // A disagreement without an echo has no values to show and falls through to the reason or the
    // bare word.
    if (result.outcome == AssignOutcome::Disagrees && result.echo) {
        const std::string &name = result.echo->hostName;
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "%1: %2 %3 \"%4\""))
            .arg(word, Dotted(result.echo->address), Dotted(result.echo->mask),
                 QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    }
    if (result.outcome == AssignOutcome::ConflictWith)
        return word + QLatin1Char(' ') + HolderWords(result.other, result.otherIsThisPc);
    if (result.outcome == AssignOutcome::LeftOut && leftOut != nullptr)
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "%1: %2"))
            .arg(word, LeftOutText(*leftOut, request));
    if (!result.reason.empty())
        return Tr(QT_TRANSLATE_NOOP("PlanTexts", "%1: %2"))
            .arg(word, QString::fromStdString(result.reason));
    return word;
}

// Takes its words from OutcomeWord and HolderWords, so a verdict reads the same as the matching
// result line.
QString RunVerdictWords(const RunVerdict &verdict)
{
    switch (verdict.kind) {
    case RunVerdict::Kind::ConflictWith:
        return OutcomeWord(AssignOutcome::ConflictWith) + QLatin1Char(' ') +
               HolderWords(verdict.other, verdict.thisPc);
    case RunVerdict::Kind::ChangedSince:
        return OutcomeWord(AssignOutcome::ChangedSince);
    case RunVerdict::Kind::Configured:
        break;
    }
    return OutcomeWord(AssignOutcome::Configured);
}

// The MAC is ignored when this PC holds the address, so it need not be filled in then.
QString HolderWords(const MacAddress &other, bool thisPc)
{
    return thisPc ? Tr(QT_TRANSLATE_NOOP("PlanTexts", "this PC")) : Mac(other);
}

} // namespace zendrika
