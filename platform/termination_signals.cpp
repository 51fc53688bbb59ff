/*
 * The constructor makes a nonblocking socket pair, puts its write end in a global for OnSignal,
 * watches the read end with a QSocketNotifier and installs OnSignal for SIGTERM, SIGINT and
 * SIGHUP. The handler writes the signal number as one byte. Drain runs from the event loop, reads
 * every pending byte and emits Received once for each. The destructor puts the default actions
 * back before clearing the global and closing both ends.
 */
#include "platform/termination_signals.h"

#include "platform/trace.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvane {

namespace {

constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pipe, for the handler.
volatile sig_atomic_t g_writeFd = -1;

void OnSignal(int signalNumber) {
    // write may change errno while the interrupted code sits between a call and its errno check,
    // so errno is restored.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    // A full pipe already holds a wake-up; nothing is lost by dropping this.
    [[maybe_unused]] const ssize_t written = ::write(g_writeFd, &byte, 1);
    errno = savedErrno;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    g_writeFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::Drain);

    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    installed_ = true;
    for (int signalNumber : kSignals) {
        // installed_ stays true only if every sigaction succeeds; the remaining signals are still
        // tried after one fails.
        installed_ = ::sigaction(signalNumber, &action, nullptr) == 0 && installed_;
    }
}

TerminationSignals::~TerminationSignals() {
    if (fds_[1] >= 0) {
        for (int signalNumber : kSignals) {
            ::signal(signalNumber, SIG_DFL);
        }
        g_writeFd = -1;
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
}

void TerminationSignals::Drain() {
    unsigned char byte = 0;
    // The read end is nonblocking, so the loop stops once the pipe is empty instead of waiting.
    while (::read(fds_[0], &byte, 1) == 1) {
        emit Received(byte);
    }
}

TerminationSignals* QuitOnTerminationSignals(QCoreApplication* application) {
    auto* handler = new TerminationSignals(application);
    QObject::connect(handler, &TerminationSignals::Received, application, [](int signalNumber) {
        TraceLine("Signal %d: quitting", signalNumber);
        QCoreApplication::quit();
    });
    return handler;
}

}  // namespace corvane
