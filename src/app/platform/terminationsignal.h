#pragma once
// Turns the platform's requests to end into a Qt signal on the GUI thread, so that a desktop
// session ending, or a terminal's interrupt, closes the main window the ordinary way (worker
// joined, socket closed) instead of killing the process mid-receive. One instance per process,
// owned by the program, made after QApplication; the previous handlers are restored when it is
// destroyed. SIGTERM, SIGINT and SIGHUP in posixterminationsignal.cpp; on Windows the log-off and
// shut-down messages and the console's control events, in windowsterminationsignal.cpp.

#include <QObject>

class QSocketNotifier;

namespace zendrika {

class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

signals:
    void Raised();

private:
    static void Handler(int signalNumber);
    void Take();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace zendrika
