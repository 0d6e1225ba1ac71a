#pragma once
// The program as a user starts it: the platform's own sources, the main window (which builds its
// parameter dialog and About box when each is first opened), and the termination signal that ends
// it cleanly. Made by the entry point
// (and by the tests that run the whole program) on the GUI thread after QApplication; owns all of
// it and shuts the main window down before anything goes.

#include <memory>

#include "app/platform/terminationsignal.h"
#include "app/record/windowrecord.h"
#include "host/platformsources.h"

class QWidget;

namespace zendrika {

class MainWindow;

// The main window's place and size as the user left it when the program last ended, kept in the
// remembered choices; a window with nothing remembered keeps its first size. Restore before the
// window is first shown.
void RestoreWindowGeometry(QWidget &window);
void RememberWindowGeometry(const QWidget &window);

class Program
{
public:
    // The record as chosen on the command line (by default the default place).
    explicit Program(const RecordChoice &record = {});
    ~Program();
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;

    QWidget *Window() const;
    // Stops the receive worker and closes the socket; closing the main window has done it already
    // unless the event loop was left another way.
    void Shutdown();

private:
    PlatformSources m_sources;
    std::unique_ptr<MainWindow> m_window;
    // Taken from before the windows exist: a signal while a start-up failure's box is open closes
    // the box, and the failed start-up then ends the program as always.
    TerminationSignal m_termination;
};

} // namespace zendrika
