#pragma once
// Judges a device's acknowledgement against the fields the set request was built from. Pure;
// callable from any thread with a copy of the fields.

#include "protocol/datagram.h"

namespace zendrika {

// True when every field of the echo agrees with the dialog's texts: the MAC text without its
// separators (case included), each octet as the set request carried it (an octet text that is
// not a number counts as 0), the host name byte for byte.
bool AcknowledgementAgrees(const DeviceRecord &acknowledgement, const SetRequestTexts &fields);

} // namespace zendrika
