/*
 * Holds the English source strings of the window's messages, titles and labels, marked for
 * translation but not yet translated. The marking macros leave the literals as they are, so the
 * constants exist before any translator is installed; Translated looks them up when they are
 * shown. A constant put straight into a QString stays English. Some strings are fragments that
 * callers join to an address, and placeholders are filled after the lookup, so leading blanks and
 * %1 marks have to survive in every translation.
 */
#pragma once
// Every text and title the program's message boxes show, in one place. Some carry two blanks
// after a full stop, as users of the program have always seen them.

#include <QCoreApplication>
#include <QString>

namespace zendrika {

// One text for several failures: a search that could not leave while no watch runs, a set request
// that could not be sent, a failed receive, and a refusal or silence the parameter dialog was
// waiting for.
inline constexpr const char *NetworkProblemText =
    QT_TRANSLATE_NOOP("Texts", "Network problem.  Please try again.");
// Shown when the search's wait of 1500 ms ends without a reply, with details on the adapters
// attached. During a watch the status line says it instead, since a box would halt the rounds.
inline constexpr const char *NoDevicesText =
    QT_TRANSLATE_NOOP("Texts", "No devices found.  Please verify setup and try again.");
inline constexpr const char *NoValidAdapterText =
    QT_TRANSLATE_NOOP("Texts", "No valid network adapter found.  Please try again.");
inline constexpr const char *NoAdapterText =
    QT_TRANSLATE_NOOP("Texts", "No Adapter found.  Please try again.");
inline constexpr const char *NotSupportedText =
    QT_TRANSLATE_NOOP("Texts", "This version of Windows is not supported.");
inline constexpr const char *InvalidEntryText = QT_TRANSLATE_NOOP("Texts", "Not a valid entry.");
// Follows the octet text as typed.
inline constexpr const char *OutOfRangeText =
    QT_TRANSLATE_NOOP("Texts", " is not a valid entry.  Must be less than 256");
inline constexpr const char *SubnetQuestionText = QT_TRANSLATE_NOOP(
    "Texts",
    "The Subnet Mask entered is not the same subnet mask set for this PC.\n"
    "Once this subnet mask is set, this PC will be unable to communicate with the device.\n"
    "Do you wish to continue?");
inline constexpr const char *AddressQuestionText = QT_TRANSLATE_NOOP(
    "Texts", "The IP address entered is not on the same subnet as this PC.\n"
             "Once this IP address is set, this PC will be unable to communicate with the device.\n"
             "Do you wish to continue?");
// The limit is written into the sentence, not filled in, so another limit needs a new source text
// and new translations.
inline constexpr const char *HostNameTooLongText = QT_TRANSLATE_NOOP(
    "Texts",
    "The host name is longer than a device accepts.  Please shorten it to 230 characters or "
    "fewer.");
// The address in use question: the first line names the holder and follows the address, the
// other two come after it.
inline constexpr const char *InUseByDeviceText =
    QT_TRANSLATE_NOOP("Texts", " is already used by %1."); // MAC (name)
inline constexpr const char *InUseByThisPcText =
    QT_TRANSLATE_NOOP("Texts", " is already used by this PC.");
// Also the fallback in InUseQuestion for a holder that is neither this PC nor a listed device.
inline constexpr const char *InUseOnTheWireText =
    QT_TRANSLATE_NOOP("Texts", " is already used by another host on the network (%1)."); // its MAC
// InUseQuestion puts the line break before this text, so it must not begin with one.
inline constexpr const char *InUseQuestionText =
    QT_TRANSLATE_NOOP("Texts", "Two hosts with one address cannot both be reached.\n"
                               "Do you wish to continue?");
// Follows the address.
inline constexpr const char *AddressNotCheckedText = QT_TRANSLATE_NOOP(
    "Texts", " could not be checked: nothing on the network said whether another host uses it.\n"
             "Do you wish to continue?");
// The number of planned addresses that could not be checked.
inline constexpr const char *SeveralNotCheckedText = QT_TRANSLATE_NOOP(
    "Texts", "%L1 of the planned addresses could not be checked: nothing on the network said "
             "whether another host uses them.\n"
             "Do you wish to continue?");
// The warning on the rows of a MAC that two devices answer with, and the refusal to send to it.
inline constexpr const char *AmbiguousMarkText =
    QT_TRANSLATE_NOOP("Texts", "Another device answers with this MAC address.");
// With several such MACs, ShowAmbiguous fills this once for each and joins the sentences with line
// breaks in one box.
inline constexpr const char *AmbiguousMacText = QT_TRANSLATE_NOOP(
    "Texts", "Another device answers with the MAC address %1.  A setting sent to it would reach "
             "both devices, so none is sent.");
// The search ran but found nothing; the next text is for a search that could not run at all.
inline constexpr const char *NoFreeAddressText =
    QT_TRANSLATE_NOOP("Texts", "No free address was found on the subnet of the device's adapter.");
// If an entered address lies outside the adapter's subnets, the search is first repeated from the
// adapter's own address, and this appears only if that cannot run either.
inline constexpr const char *CannotSearchFreeText = QT_TRANSLATE_NOOP(
    "Texts",
    "Free addresses cannot be looked for: the device's adapter is gone or has no IPv4 address.");

// Configure Several Devices.
inline constexpr const char *ConfigureSeveralTitle =
    QT_TRANSLATE_NOOP("Texts", "Configure Several Devices");
// Used for both the button and the File menu entry, so a change shows in both places.
inline constexpr const char *ConfigureSeveralText =
    QT_TRANSLATE_NOOP("Texts", "Configure Several...");
// The letter after & is the Alt key's shortcut. The labels of this group use F, M, N, P, S, T and
// R, each once; a new label or a translation should keep them distinct, because a shared letter no
// longer goes straight to one control.
inline constexpr const char *FirstAddressLabel = QT_TRANSLATE_NOOP("Texts", "&First address:");
inline constexpr const char *SeveralMaskLabel = QT_TRANSLATE_NOOP("Texts", "Subnet &mask:");
inline constexpr const char *NamePatternLabel = QT_TRANSLATE_NOOP("Texts", "Host &names:");
// The braces are what the user types into the pattern, not Qt placeholders, so a translation has
// to keep them as they are.
inline constexpr const char *NamePatternHint =
    QT_TRANSLATE_NOOP("Texts", "{n} counter, {n:03} padded, {mac}, {name}");
inline constexpr const char *PreviewText = QT_TRANSLATE_NOOP("Texts", "&Preview");
inline constexpr const char *StartText = QT_TRANSLATE_NOOP("Texts", "&Start");
// The shortcut is T because Start already has S.
inline constexpr const char *StopText = QT_TRANSLATE_NOOP("Texts", "S&top");
inline constexpr const char *SaveResultsText = QT_TRANSLATE_NOOP("Texts", "Save &Results As...");
inline constexpr const char *CloseText = QT_TRANSLATE_NOOP("Texts", "Close");
inline constexpr const char *CheckingText = QT_TRANSLATE_NOOP("Texts", "Checking the addresses...");
inline constexpr const char *PreviewAgainText =
    QT_TRANSLATE_NOOP("Texts", "Changed since the preview: press Preview again.");
// Kept apart from "free": an address nobody could check may still be in use.
inline constexpr const char *NotCheckedText = QT_TRANSLATE_NOOP("Texts", "not checked");
inline constexpr const char *FreeText = QT_TRANSLATE_NOOP("Texts", "free");
// Counts of configured (%L1) and of all devices (%Ln), as the window's language writes them.
inline constexpr const char *SeveralSummaryText =
    QT_TRANSLATE_N_NOOP("Texts", "%L1 of %Ln devices configured.");
// The total goes to translate as the count and the configured number to arg afterwards: 40 and 38
// give "Stopped: 38 of 40 devices configured."
inline constexpr const char *SeveralStoppedText =
    QT_TRANSLATE_N_NOOP("Texts", "Stopped: %L1 of %Ln devices configured.");

inline constexpr const char *ErrorTitle = QT_TRANSLATE_NOOP("Texts", "Error");
inline constexpr const char *NoDeviceFoundTitle = QT_TRANSLATE_NOOP("Texts", "No Device Found");
inline constexpr const char *StartupErrorTitle =
    QT_TRANSLATE_NOOP("Texts", "Winsock Startup Error");
inline constexpr const char *OpenErrorTitle = QT_TRANSLATE_NOOP("Texts", "WSASocket Error");
inline constexpr const char *BroadcastErrorTitle = QT_TRANSLATE_NOOP("Texts", "Broadcast Error");
inline constexpr const char *BindErrorTitle = QT_TRANSLATE_NOOP("Texts", "Bind Error");
inline constexpr const char *HostNameErrorTitle = QT_TRANSLATE_NOOP("Texts", "Hostname Error 1");
inline constexpr const char *HostNameResolutionErrorTitle =
    QT_TRANSLATE_NOOP("Texts", "Hostname Error 2");
inline constexpr const char *NoValidAdapterTitle = QT_TRANSLATE_NOOP("Texts", "Adatper Error");
inline constexpr const char *SubnetQuestionTitle = QT_TRANSLATE_NOOP("Texts", "Subnet Error");
inline constexpr const char *AddressQuestionTitle = QT_TRANSLATE_NOOP("Texts", "IP Address Error");
inline constexpr const char *HostNameTooLongTitle =
    QT_TRANSLATE_NOOP("Texts", "Host Name Too Long");
inline constexpr const char *InUseQuestionTitle = QT_TRANSLATE_NOOP("Texts", "Address In Use");
// Heads both outcomes of a search that offers no address: none free, and not able to look.
inline constexpr const char *NextFreeTitle = QT_TRANSLATE_NOOP("Texts", "Next Free");

// Answering No to this question sends nothing and ends the dialog's wait; the entry can then be
// changed.
inline constexpr const char *AddressNotCheckedTitle =
    QT_TRANSLATE_NOOP("Texts", "Address Not Checked");
inline constexpr const char *AmbiguousMacTitle =
    QT_TRANSLATE_NOOP("Texts", "Ambiguous MAC Address");
// After a set the device agreed to, the search that follows: the agreed address, and the MAC of
// the other holder.
inline constexpr const char *RunConflictTitle = QT_TRANSLATE_NOOP("Texts", "Address Conflict");
// The box appears only for a single set made from the parameter dialog; otherwise the device's row
// is marked without one. Address and MAC are filled in one call, so a translation may swap %1 and
// %2.
inline constexpr const char *RunConflictText = QT_TRANSLATE_NOOP(
    "Texts", "The device agreed to %1, but %2 holds that address too.  Give one of them another "
             "address.");
inline constexpr const char *RunConflictThisPcText = QT_TRANSLATE_NOOP(
    "Texts", "The device agreed to %1, but this PC holds that address too.  Give the device "
             "another address.");
inline constexpr const char *RunChangedTitle = QT_TRANSLATE_NOOP("Texts", "Device Changed");
inline constexpr const char *RunChangedText = QT_TRANSLATE_NOOP(
    "Texts", "The device agreed to %1, but the search afterwards finds it elsewhere or not at "
             "all.  Another PC may have configured it meanwhile.");

// The text in the window's language; the constants above are its English source.
inline QString Translated(const char *text)
{
    // The lookup goes by the characters, not the pointer, so a copy held in a std::string works
    // too. The context must match the one in the macros; without a translation the English comes
    // back. No count is passed, so a text with %Ln needs its own translate call.
    return QCoreApplication::translate("Texts", text);
}

} // namespace zendrika
