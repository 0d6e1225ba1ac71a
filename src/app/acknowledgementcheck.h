#pragma once
// Judges a device's acknowledgement against the fields the set request was built from.

#include "protocol/datagram.h"

namespace zendrika {

// True when every field of the echo agrees with the dialog's texts.
bool AcknowledgementAgrees(const DeviceRecord &acknowledgement, const SetRequestTexts &fields);

} // namespace zendrika
