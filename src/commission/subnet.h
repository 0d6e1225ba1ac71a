#pragma once
// The address rules of a new device entry: the default mask of an address class, and whether an
// entry leaves this PC's mask or subnet. Plain functions over texts and values, callable from
// the window and the command line alike.

#include <array>
#include <cstdint>
#include <string>

namespace zendrika {

// The mask of the class the first octet names: 255.0.0.0 below 127, 255.255.0.0 from 128 to
// 191, 255.255.255.0 for everything else, 127 included. The fourth octet is always 0; the entry
// form fills only the first three.
std::array<std::uint8_t, 4> DefaultMask(std::int32_t firstOctet);

// What an entry means for this PC's connection to the device. Both are judged at once; a caller
// that asks the user asks about the mask first and stops there on a No.
struct SubnetVerdict
{
    // The entered mask, joined with dots, is not the PC's mask text: compared as text, so "00"
    // differs from "0".
    bool maskDiffers = false;
    // Under the entered mask the entered address lies outside the PC's network.
    bool subnetDiffers = false;
};

// pcAddress and pcMask are the PC's own texts, as the adapter table shows them. Octet texts are
// read like TypedNumberOr with default 0, so an empty or pasted octet counts as 0. The PC's address
// is split at its first three dots only; whatever follows the third is the fourth octet.
SubnetVerdict JudgeSubnet(const std::string &pcAddress, const std::string &pcMask,
                          const std::array<std::string, 4> &address,
                          const std::array<std::string, 4> &mask);

} // namespace zendrika
