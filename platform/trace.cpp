#include "platform/trace.h"

#include <QLoggingCategory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// The trace is for a trace viewer; without one it stays off the terminal
// unless asked for (QT_LOGGING_RULES="corvane.trace.debug=true").
Q_LOGGING_CATEGORY(lcTrace, "corvane.trace", QtWarningMsg)

namespace corvane {

namespace {

// The socket file the trace viewer binds in the runtime folder.  The viewers
// look for exactly this name, so it stays as they know it rather than
// following the program's own names.
constexpr char kTraceSocketName[] = "MfxTraceWindow";

// One process-wide buffer, as every trace line is formatted on the one GUI
// thread.
char traceBuffer[1024];

struct TraceSocket {
    int fd = -1;
    sockaddr_un address{};
    socklen_t addressLength = 0;
    bool usable = false;

    TraceSocket() {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime) {
            return;
        }
        std::string path = std::string(runtime) + "/" + kTraceSocketName;
        if (path.size() >= sizeof address.sun_path) {
            return;
        }
        fd = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            return;
        }
        // Sending blocks, so a slow reader loses no line; the timeout keeps
        // a reader that stopped reading from stalling the program.
        timeval timeout{0, 200 * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        usable = true;
    }
    ~TraceSocket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }

    bool Send(const char* text, std::size_t length) const {
        if (!usable) {
            return false;
        }
        ssize_t sent;
        do {
            sent = ::sendto(fd, text, length, MSG_NOSIGNAL,
                            reinterpret_cast<const sockaddr*>(&address), addressLength);
        } while (sent < 0 && errno == EINTR);
        return sent >= 0;
    }
};

}  // namespace

int TraceLine(const char* format, ...) {
    static TraceSocket socket;
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(traceBuffer, sizeof traceBuffer - 2, format, args);
    va_end(args);
    if (length < 0) {
        return 1;
    }
    std::size_t size =
        std::min<std::size_t>(static_cast<std::size_t>(length), sizeof traceBuffer - 3);
    traceBuffer[size++] = '\r';
    traceBuffer[size++] = '\n';
    traceBuffer[size] = '\0';
    if (!socket.Send(traceBuffer, size)) {
        qCDebug(lcTrace, "%.*s", static_cast<int>(size - 2), traceBuffer);
    }
    return 1;
}

}  // namespace corvane
