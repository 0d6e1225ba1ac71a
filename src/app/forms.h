#pragma once
// The three windows of the program, created once by the entry point in this order and kept until
// it returns. GUI thread only; nullptr before creation and after destruction.

namespace zendrika {

class TKestrova;
class TParameters;
class TAboutForm;

extern TKestrova *Kestrova;
extern TParameters *Parameters;
extern TAboutForm *AboutForm;

} // namespace zendrika
