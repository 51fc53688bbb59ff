#include "platform/instance_lock.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace corvane {

namespace {

constexpr std::size_t kRequestLength = sizeof kShowWindowRequest - 1;
// A peer that has not sent its request by then is dropped.
constexpr int kRequestTimeoutMs = 2000;

socklen_t AbstractAddress(const char* name, sockaddr_un* address) {
    *address = sockaddr_un{};
    address->sun_family = AF_UNIX;
    std::size_t length = std::min(std::strlen(name), sizeof address->sun_path - 1);
    std::memcpy(address->sun_path + 1, name, length);  // leading NUL: abstract namespace
    return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
}

bool PeerIsThisUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && size == sizeof peer &&
           peer.uid == ::geteuid();
}

// One accepted connection, alive until it has sent the request, sent
// something else, hung up or run out of time.  Nothing is ever written back.
class Connection final : public QObject {
public:
    Connection(int fd, InstanceLock* lock)
        : QObject(lock), fd_(fd), notifier_(fd, QSocketNotifier::Read, this) {
        connect(&notifier_, &QSocketNotifier::activated, this, [this, lock] {
            if (Read()) {
                emit lock->ShowRequested();
            }
        });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { Close(); });
        timer_.start(kRequestTimeoutMs);
    }
    ~Connection() override {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }

private:
    // True once the whole request is in; the connection is closed then, and
    // on anything else but a partial request.
    bool Read() {
        if (fd_ < 0) {
            return false;
        }
        char buffer[kRequestLength];
        const std::size_t wanted = kRequestLength - received_;
        const ssize_t count = ::recv(fd_, buffer, wanted, MSG_DONTWAIT);
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            return false;
        }
        if (count <= 0 || std::memcmp(buffer, kShowWindowRequest + received_,
                                      static_cast<std::size_t>(count)) != 0) {
            Close();
            return false;
        }
        received_ += static_cast<std::size_t>(count);
        if (received_ < kRequestLength) {
            return false;
        }
        Close();
        return true;
    }

    void Close() {
        if (fd_ >= 0) {
            notifier_.setEnabled(false);
            timer_.stop();
            ::close(fd_);
            fd_ = -1;
            deleteLater();
        }
    }

    int fd_;
    QSocketNotifier notifier_;
    QTimer timer_;
    std::size_t received_ = 0;
};

}  // namespace

InstanceLock::InstanceLock(const char* name, QObject* parent) : QObject(parent) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd_ < 0) {
        held_ = true;
        return;
    }
    sockaddr_un address;
    const socklen_t size = AbstractAddress(name, &address);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) == 0) {
        held_ = true;
        // Listening at once lets a second start queue its request while this
        // one is still starting up.
        if (::listen(fd_, 8) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
        return;
    }
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    held_ = error != EADDRINUSE;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void InstanceLock::StartListening() {
    if (fd_ < 0 || notifier_) {
        return;
    }
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &InstanceLock::AcceptPending);
    AcceptPending();
}

void InstanceLock::AcceptPending() {
    for (;;) {
        const int fd = ::accept4(fd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) {
                continue;
            }
            return;  // EAGAIN: nothing more waiting; anything else: try at the next wake
        }
        if (!PeerIsThisUser(fd)) {
            ::close(fd);
            continue;
        }
        new Connection(fd, this);
    }
}

bool AskInstanceToShow(const char* name) {
    sockaddr_un address;
    const socklen_t size = AbstractAddress(name, &address);
    // The holder binds and listens in two steps; a start that falls between
    // them is refused and tries again a few times.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return false;
        }
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), size) == 0) {
            const ssize_t sent = ::send(fd, kShowWindowRequest, kRequestLength, MSG_NOSIGNAL);
            ::close(fd);
            return sent == static_cast<ssize_t>(kRequestLength);
        }
        const int error = errno;
        ::close(fd);
        if (error != ECONNREFUSED && error != EAGAIN) {
            return false;
        }
        ::usleep(50 * 1000);
    }
    return false;
}

}  // namespace corvane
