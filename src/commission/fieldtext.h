#pragma once
// Reads the fields a technician types for a device (MAC, address, mask, host name) strictly,
// each with a message that says what is wrong. Unlike the window's octet fields, which read
// whatever is typed, a script's typo must stop the command before anything is sent. Pure.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "commission/hostnametext.h"

namespace zendrika {

// Each gives the value, or nullopt with `error` set to a sentence naming the text.
// Six pairs of hex digits separated throughout by ':' or throughout by '-'.
std::optional<std::array<std::uint8_t, 6>> ReadMac(std::string_view text, std::string &error);
// The same for a device to send a request to: never all zeros, nor a group address (the lowest
// bit of the first octet: broadcast and multicast), which a set request may reach every device
// with.
std::optional<std::array<std::uint8_t, 6>> ReadDeviceMac(std::string_view text, std::string &error);
// What makes this MAC no device's (as above): "the broadcast address", "a multicast address" or
// "all zeros"; empty when a device can have it.
std::string NoDeviceMacReason(const std::array<std::uint8_t, 6> &mac);
// Four decimal numbers of 0 to 255, one to three digits each, separated by '.'.
std::optional<std::array<std::uint8_t, 4>> ReadAddress(std::string_view text, std::string &error);
// A dotted quad that IsSubnetMask of protocol/ipv4.h takes (not 0.0.0.0).
std::optional<std::array<std::uint8_t, 4>> ReadMask(std::string_view text, std::string &error);
// Host names: ReadHostName of commission/hostnametext.h, which the window shares.

} // namespace zendrika
