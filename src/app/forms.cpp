/*
 * Gives the window pointers their single definition, null from program start.
 */
#include "app/forms.h"

namespace zendrika {

TKestrova *Kestrova = nullptr;
TParameters *Parameters = nullptr;
TAboutForm *AboutForm = nullptr;

} // namespace zendrika
