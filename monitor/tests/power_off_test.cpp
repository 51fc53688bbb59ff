// The logind client against the fake login1 service on a private bus of its
// own.  The real system bus is never used: main() points the system bus
// address at a socket that does not exist before anything can connect.
#include "platform/power_off.h"
#include "tests/support/cannot_run.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <vector>

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Sends the request and runs the event loop until the answer is in.
bool PowerOff(LogindPowerOff& client, QString* error) {
    // The callback sets these flags through references to this frame, so the function must not
    // return before the callback has run; the loop below waits for exactly that.
    bool answered = false;
    bool accepted = false;
    QEventLoop loop;
    client.RequestPowerOff([&](bool ok, const QString& reason) {
        answered = true;
        accepted = ok;
        *error = reason;
        loop.quit();
    });
    // If RequestPowerOff answered inside the call, loop.quit() already ran before exec(); a later
    // exec() would then block with nothing left to quit it, so the flag skips the loop.
    if (!answered) {
        loop.exec();
    }
    return accepted;
}

class FakeLogind : public ::testing::Test {
protected:
    // The fake is a Python program: without Python no test here can run.
    void SetUp() override {
        // Checked before every test, since Start launches the fake with this interpreter.
        if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
            CANNOT_RUN_HERE() << "no /usr/bin/python3";
        }
    }

    // Starts the fake with `answer` ("--refuse TEXT", "--hang", "--delay S"
    // or nothing)
    // and connects to its bus.
    void Start(const QStringList& answer) {
        // The fixture's temporary folder holds the fake's bus folder and its call record, so every
        // test starts with neither.
        ASSERT_TRUE(dir_.isValid());
        record_ = dir_.filePath(QStringLiteral("calls"));
        // FAKE_LOGIN1 must be a string literal given by the build; the caller's answer options
        // follow the fixed ones.
        QStringList arguments{QStringLiteral(FAKE_LOGIN1), QStringLiteral("--private-bus"),
                              dir_.filePath(QStringLiteral("bus")), QStringLiteral("--record"),
                              record_};
        // The fake's error output goes straight to the test's own, so its failures show in the
        // test log.
        fake_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        fake_.start(QStringLiteral("/usr/bin/python3"), arguments + answer);
        // A started process is not yet a running bus: the bus can be used only once the fake
        // writes bus/address, hence the polling below.
        ASSERT_TRUE(fake_.waitForStarted(5000));
        QFile addressFile(dir_.filePath(QStringLiteral("bus/address")));
        QElapsedTimer waited;
        waited.start();
        // Polls every 20 ms for up to 15 s and gives up early if the fake exits; a file that never
        // appears makes the open below fail and end the test.
        while (!addressFile.exists() && waited.elapsed() < 15000 &&
               fake_.state() == QProcess::Running) {
            QThread::msleep(20);
        }
        ASSERT_TRUE(addressFile.open(QIODevice::ReadOnly)) << "the fake did not come up";
        const QString address = QString::fromUtf8(addressFile.readAll()).trimmed();
        // The connection is registered under this name, and Qt hands an existing connection back
        // for a name already in use; TearDown releases the name for that reason.
        bus_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(address, QStringLiteral("fake-login1")));
        ASSERT_TRUE(bus_->isConnected());
    }

    void TearDown() override {
        // The handle goes first, then the name; otherwise the next test's connectToBus would get
        // this test's connection to a bus that no longer exists.
        bus_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-login1"));
        // A fake that ignores terminate within 5 s is killed.
        if (fake_.state() != QProcess::NotRunning) {
            fake_.terminate();  // ends its dbus-daemon too
            if (!fake_.waitForFinished(5000)) {
                fake_.kill();
                fake_.waitForFinished(2000);
            }
        }
    }

    // Whatever the fake wrote to its record file, or an empty string when the file does not exist.
    QString Calls() const {
        QFile file(record_);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QTemporaryDir dir_;
    QString record_;
    QProcess fake_;
    std::unique_ptr<QDBusConnection> bus_;
};

TEST_F(FakeLogind, AcceptedRequestIsOneNonInteractivePowerOff) {
    Start({});
    LogindPowerOff client(*bus_, 3000);
    QString error;
    EXPECT_TRUE(PowerOff(client, &error)) << error.toStdString();
    // The record holds one line per call, so this exact text also rules out a second call.
    EXPECT_EQ(Calls(), QStringLiteral("PowerOff false\n"));
}

TEST_F(FakeLogind, RefusalGivesLogindsReason) {
    Start({QStringLiteral("--refuse"), QStringLiteral("Interactive authentication required.")});
    LogindPowerOff client(*bus_, 3000);
    QString error;
    EXPECT_FALSE(PowerOff(client, &error));
    // Logind's refusal text reaches the caller unchanged.
    EXPECT_EQ(error, QStringLiteral("Interactive authentication required."));
    EXPECT_EQ(Calls(), QStringLiteral("PowerOff false\n"));
}

TEST_F(FakeLogind, NoAnswerEndsAfterTheBoundedWait) {
    Start({QStringLiteral("--hang")});
    LogindPowerOff client(*bus_, 500);
    QString error;
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(PowerOff(client, &error));
    // The bound is 500 ms; the 3000 ms limit leaves room for a slow machine while still ruling out
    // an unbounded wait.
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FakeLogind, TheRequestReturnsAtOnceAndTheLoopRunsUntilTheAnswer) {
    Start({QStringLiteral("--delay"), QStringLiteral("1")});
    LogindPowerOff client(*bus_, kPowerOffReplyTimeoutMs);
    std::vector<QString> answers;
    int turns = 0;
    QEventLoop loop;
    QTimer turn;
    QObject::connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
    // The 50 ms timer counts event-loop turns; it fires only while a loop is running.
    turn.start(50);
    client.RequestPowerOff([&](bool accepted, const QString& error) {
        answers.push_back(accepted ? QStringLiteral("accepted") : error);
        loop.quit();
    });
    // Still empty here shows the call did not wait for the reply, which the fake holds back for 1
    // s.
    EXPECT_TRUE(answers.empty()) << "answered inside the call";
    loop.exec();
    EXPECT_EQ(answers, std::vector<QString>{QStringLiteral("accepted")});
    // Over a 1 s delay about 20 ticks can fire; more than 2 only demands that the loop kept
    // running.
    EXPECT_GT(turns, 2) << "the event loop ran while logind decided";
    EXPECT_EQ(Calls(), QStringLiteral("PowerOff false\n"));
}

TEST_F(FakeLogind, NoAnswerIsReportedAsSuchAndAClientGoneEarlyIsNeverAnswered) {
    Start({QStringLiteral("--hang")});
    QString error;
    {
        // A 300 ms bound against a fake that never answers ends in the timeout error.
        LogindPowerOff client(*bus_, 300);
        EXPECT_FALSE(PowerOff(client, &error));
    }
    EXPECT_EQ(error, QStringLiteral("logind gave no answer"));

    bool answered = false;
    {
        // Destroyed right after the request; the 600 ms idle wait below is twice the bound, so a
        // timeout still armed would have called back in that time.
        LogindPowerOff client(*bus_, 300);
        client.RequestPowerOff([&answered](bool, const QString&) { answered = true; });
    }
    QEventLoop idle;
    QTimer::singleShot(600, &idle, &QEventLoop::quit);
    idle.exec();
    EXPECT_FALSE(answered);
}

// With no connection given, the client uses the system bus, which main has pointed at a socket
// that does not exist, so the request has to fail and name the system bus.
TEST(LogindPowerOff, UnreachableSystemBusIsAnErrorNotASuccess) {
    LogindPowerOff client(1000);
    QString error;
    EXPECT_FALSE(PowerOff(client, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("system bus"))) << error.toStdString();
}

}  // namespace
}  // namespace corvane

int main(int argc, char** argv) {
    // Fail closed whatever the caller's environment says.
    QTemporaryDir nowhere;
    // Set before QCoreApplication and before any test connects, and it overrides any address
    // inherited from the environment; the socket path lies in a new empty folder, which lasts
    // until main returns.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS",
            ("unix:path=" + nowhere.filePath(QStringLiteral("no-such-socket"))).toUtf8());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
