// Placeholder until the acknowledgement check is built.
#include "app/acknowledgementcheck.h"

namespace zendrika {

bool AcknowledgementAgrees(const DeviceRecord &, const SetRequestTexts &) { return false; }

} // namespace zendrika
