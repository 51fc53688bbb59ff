#include "platform/trace.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

// How many datagrams a Unix socket queues before a sender blocks.
int QueueLength() {
    std::ifstream file("/proc/sys/net/unix/max_dgram_qlen");
    int length = 10;
    file >> length;
    return length;
}

// Returns once the receiver's queue at `path` is full, that is once the
// trace's sender has got ahead of a receiver that reads nothing: a probe
// socket connected to it is no longer writable then.
void WaitUntilQueueFull(const std::string& path) {
    int probe = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    pollfd waiting{probe, POLLOUT, 0};
    while (::poll(&waiting, 1, 0) == 1 && (waiting.revents & POLLOUT)) {
        std::this_thread::yield();
    }
    ::close(probe);
}

TEST(TraceLine, SendsEachLineAsOneDatagramWithCrLfAndNoNul) {
    char pattern[] = "/tmp/corvane-trace-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    std::string path = dir + "/MfxTraceWindow";
    int fd = ::socket(AF_UNIX, SOCK_DGRAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    EXPECT_EQ(TraceLine("singleInstance=%d", 1), 1);
    EXPECT_EQ(TraceLine("ChipStr=<%s>", "w83627hf-isa-0290"), 1);
    std::vector<std::string> received;
    char buffer[2048];
    for (int i = 0; i < 2; ++i) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        ASSERT_GT(n, 0);
        received.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    EXPECT_EQ(received[0], "singleInstance=1\r\n");
    EXPECT_EQ(received[1], "ChipStr=<w83627hf-isa-0290>\r\n");

    // More lines than the socket queues, to a receiver that starts reading
    // only once the queue is full: a blocking send loses none.
    const int queued = QueueLength();
    const int lines = 4 * queued;
    std::thread sender([lines] {
        for (int i = 0; i < lines; ++i) {
            TraceLine("line %d", i);
        }
    });
    WaitUntilQueueFull(path);
    // A lost line would leave the last recv waiting: fail instead of hanging.
    timeval patience{10, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    received.clear();
    for (int i = 0; i < lines; ++i) {
        ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) {
            break;
        }
        received.emplace_back(buffer, static_cast<std::size_t>(n));
    }
    sender.join();
    ASSERT_EQ(received.size(), static_cast<std::size_t>(lines)) << "lines were lost";
    for (int i = 0; i < lines; ++i) {
        EXPECT_EQ(received[i], "line " + std::to_string(i) + "\r\n");
    }

    // A line longer than the buffer is cut, not overrun.
    std::string longText(5000, 'a');
    EXPECT_EQ(TraceLine("%s", longText.c_str()), 1);
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 2);
    EXPECT_EQ(std::string(buffer + n - 2, 2), "\r\n");

    ::close(fd);
    ::unlink(path.c_str());
    // With no receiver the line goes to the debug log and still returns 1.
    EXPECT_EQ(TraceLine("nobody listens"), 1);
    ::rmdir(dir.c_str());
}

QStringList capturedMessages;

void Capture(QtMsgType, const QMessageLogContext& context, const QString& message) {
    capturedMessages << QString::fromLatin1(context.category) + QLatin1Char(':') + message;
}

TEST(TraceLine, WithoutReceiverIsSilentUnlessTheLogRulesAskForIt) {
    char pattern[] = "/tmp/corvane-trace-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    ::setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    QtMessageHandler previous = qInstallMessageHandler(Capture);

    EXPECT_EQ(TraceLine("DRV_OpenDevFile"), 1);
    EXPECT_TRUE(capturedMessages.isEmpty())
        << capturedMessages.join(QLatin1Char('\n')).toStdString();

    QLoggingCategory::setFilterRules(QStringLiteral("corvane.trace.debug=true"));
    EXPECT_EQ(TraceLine("Index=<%d>", 5), 1);
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_EQ(capturedMessages.size(), 1);
    EXPECT_EQ(capturedMessages[0].toStdString(), "corvane.trace:Index=<5>");
    ::rmdir(dir.c_str());
}

}  // namespace
}  // namespace corvane
