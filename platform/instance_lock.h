// instance_lock.h - one running instance per machine, and the way a second
// start asks the running one to show its window.
#ifndef CORVANE_PLATFORM_INSTANCE_LOCK_H
#define CORVANE_PLATFORM_INSTANCE_LOCK_H

#include <QObject>

class QSocketNotifier;

namespace corvane {

// The one request the instance socket understands, sent without terminator.
inline constexpr char kShowWindowRequest[] = "SHOW";

// Binds the abstract-namespace Unix socket `name` and keeps it bound until
// the process ends, so a crashed holder frees it.  The socket also listens:
// a later start of the program connects to it and sends kShowWindowRequest.
// A connection from another user, or one that sends anything else, is
// closed at once without an answer.
class InstanceLock final : public QObject {
    Q_OBJECT
public:
    explicit InstanceLock(const char* name, QObject* parent = nullptr);
    ~InstanceLock() override;

    // True when this process now holds the name; false when another process
    // does.  When no socket can be made at all it is true as well: running
    // twice is the lesser harm.
    bool Held() const { return held_; }

    // Answers connections from the event loop from now on; until then they
    // wait in the socket's backlog.  Does nothing unless this process holds
    // the name.
    void StartListening();

signals:
    // A second start asked for the window.
    void ShowRequested();

private:
    void AcceptPending();

    int fd_ = -1;
    bool held_ = false;
    QSocketNotifier* notifier_ = nullptr;
};

// Connects to the holder of `name` and sends it kShowWindowRequest.  True when
// the request was handed over; the holder does not answer.
bool AskInstanceToShow(const char* name);

}  // namespace corvane

#endif  // CORVANE_PLATFORM_INSTANCE_LOCK_H
