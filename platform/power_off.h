// power_off.h - asking the system to switch the machine off.
#ifndef CORVANE_PLATFORM_POWER_OFF_H
#define CORVANE_PLATFORM_POWER_OFF_H

#include <QString>

#include <functional>
#include <memory>

class QDBusConnection;
class QObject;

namespace corvane {

class PowerOffClient {
public:
    // accepted: the system took the request; otherwise `error` says why (the
    // system's own reason where it gave one).
    using Answer = std::function<void(bool accepted, const QString& error)>;

    virtual ~PowerOffClient() = default;
    // Sends the request and returns without waiting for the answer, so the
    // event loop keeps running meanwhile.  `answer` runs once, from the event
    // loop, or before this returns when the request cannot even be sent.  It
    // never runs after the client is destroyed.
    virtual void RequestPowerOff(Answer answer) = 0;
};

// D-Bus's own default reply timeout (25 s).
inline constexpr int kPowerOffReplyTimeoutMs = -1;

// org.freedesktop.login1.Manager.PowerOff(false) on the system bus, which is
// whatever DBUS_SYSTEM_BUS_ADDRESS names.  Not interactive: a request that
// needs authentication is refused, and the refusal is the error.  No answer
// within the timeout is reported as "logind gave no answer".
class LogindPowerOff final : public PowerOffClient {
public:
    explicit LogindPowerOff(int timeoutMs = kPowerOffReplyTimeoutMs);
    // On a given bus connection instead of the system bus.
    LogindPowerOff(const QDBusConnection& bus, int timeoutMs);
    ~LogindPowerOff() override;
    void RequestPowerOff(Answer answer) override;

private:
    std::unique_ptr<QDBusConnection> bus_;
    int timeoutMs_;
    // Parent of the pending calls' watchers: they go with the client.
    std::unique_ptr<QObject> pending_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_POWER_OFF_H
