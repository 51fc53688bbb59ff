// power_off.h - asking the system to switch the machine off.
#ifndef CORVANE_PLATFORM_POWER_OFF_H
#define CORVANE_PLATFORM_POWER_OFF_H

#include <QString>

#include <memory>

class QDBusConnection;

namespace corvane {

class PowerOffClient {
public:
    virtual ~PowerOffClient() = default;
    // True when the system accepted the request; otherwise *error says why
    // (the system's own reason where it gave one).
    virtual bool PowerOff(QString* error) = 0;
};

// How long to wait for logind's answer before giving up on it.
inline constexpr int kPowerOffReplyTimeoutMs = 5000;

// org.freedesktop.login1.Manager.PowerOff(false) on the system bus, which is
// whatever DBUS_SYSTEM_BUS_ADDRESS names.  Not interactive: a request that
// needs authentication is refused, and the refusal is the error.
class LogindPowerOff final : public PowerOffClient {
public:
    explicit LogindPowerOff(int timeoutMs = kPowerOffReplyTimeoutMs);
    // On a given bus connection instead of the system bus.
    LogindPowerOff(const QDBusConnection& bus, int timeoutMs);
    ~LogindPowerOff() override;
    bool PowerOff(QString* error) override;

private:
    std::unique_ptr<QDBusConnection> bus_;
    int timeoutMs_;
};

}  // namespace corvane

#endif  // CORVANE_PLATFORM_POWER_OFF_H
