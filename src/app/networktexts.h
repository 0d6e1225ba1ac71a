#pragma once
// The texts and titles of the messages the main window and its workers show.

namespace zendrika {

inline constexpr const char *NetworkProblemText = "Network problem.  Please try again.";
inline constexpr const char *NoDevicesText =
    "No devices found.  Please verify setup and try again.";
inline constexpr const char *ErrorTitle = "Error";
inline constexpr const char *NoDeviceFoundTitle = "No Device Found";
inline constexpr const char *StartupErrorTitle = "Winsock Startup Error";
inline constexpr const char *OpenErrorTitle = "WSASocket Error";
inline constexpr const char *BroadcastErrorTitle = "Broadcast Error";
inline constexpr const char *BindErrorTitle = "Bind Error";
inline constexpr const char *NoValidAdapterText =
    "No valid network adapter found.  Please try again.";
inline constexpr const char *NoValidAdapterTitle = "Adatper Error";

} // namespace zendrika
