#include "app/terminationsignal.h"

// Windows has no termination signals for a GUI program: the end of a session arrives as window
// messages (WM_QUERYENDSESSION, WM_ENDSESSION), on which Qt itself closes the windows and ends
// the event loop, so the entry point's shutdown runs as after any close. Nothing to catch here;
// Raised is never emitted.

namespace zendrika {

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent) {}

TerminationSignal::~TerminationSignal() = default;

void TerminationSignal::Handler(int) {}

void TerminationSignal::Take() {}

} // namespace zendrika
