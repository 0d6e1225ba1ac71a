// Placeholder until the configure sender is built.
#include "app/configureworker.h"

namespace zendrika {

void ConfigureWorker::Run(const SetRequestTexts &) {}

} // namespace zendrika
