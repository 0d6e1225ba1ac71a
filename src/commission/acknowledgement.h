#pragma once
// Judges a device's acknowledgement against the fields the set request was built from. Pure;
// callable from any thread with a copy of the fields.

#include "protocol/datagram.h"

namespace zendrika {

// True when every field of the echo agrees with the dialog's texts: the MAC text without its
// separators (case included), each octet by the value its text reads as a decimal number (010,
// 10.0 and 1e1 are 10; 300 is no octet), the host name byte for byte. An octet text that reads
// as no number (empty, letters, "$FF") agrees with what the set request carried for it.
bool AcknowledgementAgrees(const DeviceRecord &acknowledgement, const SetRequestTexts &fields);

} // namespace zendrika
