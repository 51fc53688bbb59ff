// termination_signals.h - SIGTERM, SIGINT and SIGHUP turned into a Qt signal,
// so a logout, a service stop or Ctrl+C ends the program through its normal
// exit (metrics file removed, sensor library closed, exit traced) rather
// than the kernel's default of ending it on the spot.
#ifndef CORVANE_PLATFORM_TERMINATION_SIGNALS_H
#define CORVANE_PLATFORM_TERMINATION_SIGNALS_H

#include <QObject>

class QCoreApplication;
class QSocketNotifier;

namespace corvane {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; at most one object at a time.  The handlers
    // only write the signal's number to a pipe, the one thing that is safe
    // inside a signal handler; the event loop reads it and emits Received.
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the default actions back.
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up (the program
    // then ends on these signals as it did without this object).
    bool Installed() const { return installed_; }

signals:
    void Received(int signalNumber);

private:
    void Drain();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

// Ends the event loop of `application` (its quit()) on SIGTERM, SIGINT and
// SIGHUP, with a trace line naming the signal.  The object belongs to the
// application.
TerminationSignals* QuitOnTerminationSignals(QCoreApplication* application);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_TERMINATION_SIGNALS_H
