#pragma once
// Every text and title the program's message boxes show, in one place. Some carry two blanks
// after a full stop, as users of the program have always seen them.

namespace zendrika {

inline constexpr const char *NetworkProblemText = "Network problem.  Please try again.";
inline constexpr const char *NoDevicesText =
    "No devices found.  Please verify setup and try again.";
inline constexpr const char *NoValidAdapterText =
    "No valid network adapter found.  Please try again.";
inline constexpr const char *NoAdapterText = "No Adapter found.  Please try again.";
inline constexpr const char *NotSupportedText = "This version of Windows is not supported.";
inline constexpr const char *InvalidEntryText = "Not a valid entry.";
// Follows the octet text as typed.
inline constexpr const char *OutOfRangeText = " is not a valid entry.  Must be less than 256";
inline constexpr const char *SubnetQuestionText =
    "The Subnet Mask entered is not the same subnet mask set for this PC.\n"
    "Once this subnet mask is set, this PC will be unable to communicate with the device.\n"
    "Do you wish to continue?";
inline constexpr const char *AddressQuestionText =
    "The IP address entered is not on the same subnet as this PC.\n"
    "Once this IP address is set, this PC will be unable to communicate with the device.\n"
    "Do you wish to continue?";
inline constexpr const char *HostNameTooLongText =
    "The host name is longer than a device accepts.  Please shorten it to 230 characters or "
    "fewer.";
// The address in use question: the first line names the holder and follows the address, the
// other two come after it.
inline constexpr const char *InUseByDeviceText = " is already used by %1."; // MAC (name)
inline constexpr const char *InUseByThisPcText = " is already used by this PC.";
inline constexpr const char *InUseOnTheWireText =
    " is already used by another host on the network (%1)."; // its MAC
inline constexpr const char *InUseQuestionText =
    "Two hosts with one address cannot both be reached.\n"
    "Do you wish to continue?";
// Follows the address.
inline constexpr const char *AddressNotCheckedText =
    " could not be checked: nothing on the network said whether another host uses it.\n"
    "Do you wish to continue?";
// The number of planned addresses that could not be checked.
inline constexpr const char *SeveralNotCheckedText =
    "%1 of the planned addresses could not be checked: nothing on the network said whether "
    "another host uses them.\n"
    "Do you wish to continue?";
// The warning on the rows of a MAC that two devices answer with, and the refusal to send to it.
inline constexpr const char *AmbiguousMarkText = "Another device answers with this MAC address.";
inline constexpr const char *AmbiguousMacText =
    "Another device answers with the MAC address %1.  A setting sent to it would reach both "
    "devices, so none is sent.";
inline constexpr const char *NoFreeAddressText =
    "No free address was found on the subnet of the device's adapter.";
inline constexpr const char *CannotSearchFreeText =
    "Free addresses cannot be looked for: the device's adapter is gone or has no IPv4 address.";

// The status line's words; its counts and names are put together in statustext.cpp.
inline constexpr const char *StatusSearching = "Searching";
inline constexpr const char *StatusNoDevices = "No devices found";
inline constexpr const char *StatusWaitingFor = "Waiting for ";
inline constexpr const char *StatusSendFailed = ": could not send";

// Configure Several Devices.
inline constexpr const char *ConfigureSeveralTitle = "Configure Several Devices";
inline constexpr const char *ConfigureSeveralText = "Configure Several...";
inline constexpr const char *FirstAddressLabel = "&First address:";
inline constexpr const char *SeveralMaskLabel = "Subnet &mask:";
inline constexpr const char *NamePatternLabel = "Host &names:";
inline constexpr const char *NamePatternHint = "{n} counter, {n:03} padded, {mac}, {name}";
inline constexpr const char *PreviewText = "&Preview";
inline constexpr const char *StartText = "&Start";
inline constexpr const char *StopText = "S&top";
inline constexpr const char *SaveResultsText = "Save &Results As...";
inline constexpr const char *CloseText = "Close";
inline constexpr const char *CheckingText = "Checking the addresses...";
inline constexpr const char *PreviewAgainText = "Changed since the preview: press Preview again.";
inline constexpr const char *NotCheckedText = "not checked";
inline constexpr const char *FreeText = "free";
// Counts of configured and of all devices.
inline constexpr const char *SeveralSummaryText = "%1 of %2 devices configured.";
inline constexpr const char *SeveralStoppedText = "Stopped: %1 of %2 devices configured.";

inline constexpr const char *ErrorTitle = "Error";
inline constexpr const char *NoDeviceFoundTitle = "No Device Found";
inline constexpr const char *StartupErrorTitle = "Winsock Startup Error";
inline constexpr const char *OpenErrorTitle = "WSASocket Error";
inline constexpr const char *BroadcastErrorTitle = "Broadcast Error";
inline constexpr const char *BindErrorTitle = "Bind Error";
inline constexpr const char *HostNameErrorTitle = "Hostname Error 1";
inline constexpr const char *HostNameResolutionErrorTitle = "Hostname Error 2";
inline constexpr const char *NoValidAdapterTitle = "Adatper Error";
inline constexpr const char *SubnetQuestionTitle = "Subnet Error";
inline constexpr const char *AddressQuestionTitle = "IP Address Error";
inline constexpr const char *HostNameTooLongTitle = "Host Name Too Long";
inline constexpr const char *InUseQuestionTitle = "Address In Use";
inline constexpr const char *NextFreeTitle = "Next Free";
inline constexpr const char *AddressNotCheckedTitle = "Address Not Checked";
inline constexpr const char *AmbiguousMacTitle = "Ambiguous MAC Address";
// After a set the device agreed to, the search that follows: the agreed address, and the MAC of
// the other holder.
inline constexpr const char *RunConflictTitle = "Address Conflict";
inline constexpr const char *RunConflictText =
    "The device agreed to %1, but %2 holds that address too.  Give one of them another address.";
inline constexpr const char *RunChangedTitle = "Device Changed";
inline constexpr const char *RunChangedText =
    "The device agreed to %1, but the search afterwards finds it elsewhere or not at all.  "
    "Another PC may have configured it meanwhile.";

} // namespace zendrika
