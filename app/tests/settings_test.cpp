/*
 * Tests the settings layer from the bottom up: the seven-byte text each value is stored as, the
 * thirty-three setting names, the SQLite value store and MonitorSettings on top of it. Helper
 * functions read and write registry_values rows on their own connections, so a test can see what
 * reached the file and can play another process writing it. LockHolder, forked children without
 * root's file-permission override, and children killed in the middle of writing play the other
 * programs that share the file. StoreTest gives each test a fresh folder, and most tests call
 * MonitorSettings::StartUp before reading or writing a setting.
 */
#include "app/monitor_settings.h"
#include "app/value_store.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace corvane {
namespace {

class TempDir {
public:
    // mkdtemp replaces the XXXXXX in place with a unique name and creates the folder; the name is
    // copied into path_ before the local array goes away.
    TempDir() {
        char pattern[] = "/tmp/corvane-settings-XXXXXX";
        path_ = ::mkdtemp(pattern);
    }
    // The folder is removed with everything in it, including a database a test left read-only.
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Raw rows, read behind the store's back.
std::map<std::string, std::string> RawValues(const std::string& db) {
    // Maps each setting name under kSettingsKey to its raw bytes, opening a new connection for
    // each call, so the result is what the file holds and not what the store has in memory.
    std::map<std::string, std::string> rows;
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle, "SELECT name, data FROM registry_values WHERE key = ?1", -1, &stmt,
                       nullptr);
    sqlite3_bind_text(stmt, 1, kSettingsKey, -1, SQLITE_STATIC);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        // Data is read as a blob with its byte count, so the NUL that ends every stored value
        // stays in the string and a seven-byte value compares as seven bytes.
        rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
            std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                        static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1)));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
    return rows;
}

// Inserts or replaces one value under kSettingsKey as another program would, typed 'REG_SZ';
// passing the blob length keeps trailing or embedded NULs.
void WriteRaw(const std::string& db, const std::string& name, const std::string& data) {
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(handle,
                       "INSERT OR REPLACE INTO registry_values(key, name, type, data) "
                       "VALUES(?1, ?2, 'REG_SZ', ?3)",
                       -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, kSettingsKey, -1, SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, name.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_blob(stmt, 3, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    sqlite3_close(handle);
}

// Gives the file's exact bytes, used to show that a refused open, start-up or write left the
// database untouched.
std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Runs SQL on a connection of its own, for example to delete rows or add triggers between the
// steps of a test.
void Exec(const std::string& db, const char* sql) {
    sqlite3* handle = nullptr;
    sqlite3_open(db.c_str(), &handle);
    sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    sqlite3_close(handle);
}

// Another writer that holds the whole file locked, as a second program in
// the middle of a write does.
class LockHolder {
public:
    // Opens its own connection and tries for an exclusive transaction; locked() tells whether it
    // got one, so a test can assert that the lock really is held.
    explicit LockHolder(const std::string& db) {
        sqlite3_open(db.c_str(), &handle_);
        locked_ = sqlite3_exec(handle_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    // Releasing before closing ends any held transaction with a rollback, so the holder never
    // changes the file.
    ~LockHolder() {
        Release();
        sqlite3_close(handle_);
    }
    bool locked() const { return locked_; }
    // Safe to call twice: once locked_ is false the rollback is not repeated, which lets a thread
    // release early and the destructor run later.
    void Release() {
        if (locked_) {
            sqlite3_exec(handle_, "ROLLBACK", nullptr, nullptr, nullptr);
            locked_ = false;
        }
    }

private:
    sqlite3* handle_ = nullptr;
    bool locked_ = false;
};

// Runs `body` in a child process that has given up root's right to ignore
// file permissions, so that a read-only file or folder is read-only for the
// test too.  Gives what `body` returned.
std::string WithFilePermissions(const std::function<std::string()>& body) {
    // The body runs in another process, so its result can only come back as bytes through this
    // pipe.
    int fds[2];
    if (::pipe(fds) != 0) {
        return "pipe failed";
    }
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // Version 3 capability sets span two 32-bit words, so capability number cap lives in word
        // cap / 32 at bit cap % 32; a number of 33, for instance, would clear bit 1 of word 1.
        // Clearing the three capabilities from every set stops root from bypassing read, write,
        // search and owner checks.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[2]{};
        ::syscall(SYS_capget, &header, caps);
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
            const unsigned bit = 1u << (cap % 32);
            caps[cap / 32].effective &= ~bit;
            caps[cap / 32].permitted &= ~bit;
            caps[cap / 32].inheritable &= ~bit;
        }
        ::syscall(SYS_capset, &header, caps);
        const std::string out = body();
        // The exit status is 0 only when the whole text went into the pipe; the parent ignores the
        // status and returns whatever bytes arrived.
        ssize_t written = ::write(fds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string out;
    char buffer[512];
    // read returns 0 once the child has exited and every write end is closed, which is why the
    // parent closed its own write end first.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return out;
}

// Each value becomes six characters, right-aligned with one decimal, plus a NUL. Rounding follows
// the binary value: 3.05 and 3.55 lie slightly below their decimal texts and give "3.0" and "3.5".
// -0.04 gives "0.0" without a sign, and out-of-range values clamp to the widest fitting texts,
// 12345 to 9999.9 and -5000 to -999.9.
TEST(StoredValueFormat, SevenBytesRightAlignedWithOneDecimal) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0, "   1.0"},    {-12.8, " -12.8"},  {6000.0, "6000.0"},  {3.05, "   3.0"},
        {3.55, "   3.5"},   {12.8, "  12.8"},   {0.0, "   0.0"},     {-0.04, "   0.0"},
        {9999.9, "9999.9"}, {-999.9, "-999.9"}, {12345.0, "9999.9"}, {-5000.0, "-999.9"},
    };
    for (const Case& c : cases) {
        std::string stored = FormatStoredValue(c.value);
        ASSERT_EQ(stored.size(), 7u) << c.value;
        EXPECT_EQ(stored, std::string(c.text) + '\0') << c.value;
        // Values of 1000 or more in magnitude are not parsed back. The others must parse to the
        // number their text shows, not to the value that was formatted, so 3.05 comes back as 3.0.
        if (std::abs(c.value) < 1000.0) {
            EXPECT_DOUBLE_EQ(*ParseStoredValue(stored), std::stod(c.text)) << c.value;
        }
    }
}

TEST(StoredValueFormat, FormatsAndParsesInTheCLocaleWhateverTheUsersLocale) {
    // A locale with a decimal comma, when the machine has one.
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // Copied into a string because the pointer setlocale returns can be overwritten by the next
    // setlocale call.
    std::string saved = previous ? previous : "C";
    // When the decimal-comma locale is not installed, only the numeric category is set to C, and
    // the test then checks just the ordinary case.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        std::setlocale(LC_NUMERIC, "C");
    }
    EXPECT_EQ(FormatStoredValue(12.8), std::string("  12.8") + '\0');
    EXPECT_DOUBLE_EQ(*ParseStoredValue(std::string("  12.8") + '\0'), 12.8);
    std::setlocale(LC_ALL, saved.c_str());
}

// Every rejected input is something other than one number: empty, blanks only, letters, a trailing
// letter, a decimal comma, more than the seven bytes, text after the NUL, or nan.
TEST(StoredValueFormat, RejectsWhatIsNotOneNumber) {
    const std::string bad[] = {
        std::string(""),
        std::string("      \0", 7),
        std::string("  abc\0", 6),
        std::string(" 12.8x\0", 7),
        std::string("  12,8\0", 7),
        std::string("  12.800\0", 9),  // longer than the 7-byte buffer
        std::string("1.0\0junk", 8),
        std::string("   nan\0", 7),
    };
    for (const std::string& data : bad) {
        EXPECT_FALSE(ParseStoredValue(data).has_value()) << data;
    }
    EXPECT_DOUBLE_EQ(*ParseStoredValue("1.0"), 1.0);  // a NUL is not required
}

TEST(SettingNames, AllThirtyThreeNamesAndNoOthers) {
    int count = 0;
    // Counts every (item, kind) pair that has a name; SettingName returns nullptr for a pair
    // without one, such as kind 1 of item 1, and for items 13 and -1.
    for (int item = 0; item < kSettingItems; ++item) {
        for (int kind = 0; kind < kSettingKinds; ++kind) {
            count += SettingName(item, kind) != nullptr;
        }
    }
    EXPECT_EQ(count, 33);
    EXPECT_STREQ(SettingName(0, 0), "Voltage monitoring intervals");
    EXPECT_STREQ(SettingName(2, 0), "Fan Speed monitoring intervals");
    EXPECT_EQ(SettingName(1, 1), nullptr);
    EXPECT_STREQ(SettingName(ChannelItem(P3V3), kUpper), "3.3V Upper limitation");
    EXPECT_STREQ(SettingName(ChannelItem(CpuTemp), kChecked), "CPU temperature Checked");
    EXPECT_STREQ(SettingName(ChannelItem(ChassisFan), kLower), "Chassis fan Lower limitation");
    EXPECT_EQ(SettingName(13, 0), nullptr);
    EXPECT_EQ(SettingName(-1, 0), nullptr);
}

// Each test gets its own TempDir, so registry.db does not exist until the first Open. Open fails
// the test with the store's error text but still returns the null pointer, so callers assert on it
// before going on.
class StoreTest : public ::testing::Test {
protected:
    std::string DbPath() const { return dir_.path() + "/registry.db"; }
    std::unique_ptr<SqliteValueStore> Open() {
        std::string error;
        auto store = SqliteValueStore::Open(DbPath(), &error);
        EXPECT_TRUE(store) << error;
        return store;
    }
    TempDir dir_;
};

TEST_F(StoreTest, FirstRunWritesEveryValueFromTheChipRow) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    // StartUp is given the same table as the constructor and writes the stored check flags into
    // it, as the later-run test shows.
    ASSERT_TRUE(settings.StartUp(channels));

    auto rows = RawValues(DbPath());
    ASSERT_EQ(rows.size(), 33u);
    for (const auto& [name, data] : rows) {
        EXPECT_EQ(data.size(), 7u) << name;
    }
    EXPECT_EQ(rows["Voltage monitoring intervals"], std::string("   1.0") + '\0');
    EXPECT_EQ(rows["+12V Upper limitation"], std::string("  12.8") + '\0');
    EXPECT_EQ(rows["-12V Lower limitation"], std::string(" -12.8") + '\0');
    EXPECT_EQ(rows["3.3V Upper limitation"], std::string("   3.5") + '\0');
    EXPECT_EQ(rows["3.3V Lower limitation"], std::string("   3.0") + '\0');
    EXPECT_EQ(rows["Chassis fan Lower limitation"], std::string("1400.0") + '\0');
    EXPECT_EQ(rows["-5V Checked"], std::string("   1.0") + '\0');

    // The evaluation then compares against the stored, one-decimal values.
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P3V3), kLower), 3.0);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(CpuFan), kUpper), 6000.0);
}

// Channels this chip row does not monitor still get stored values, here the two fan lower limits
// 3500 and 1400.
TEST_F(StoreTest, FirstRunWritesUnsupportedChannelsToo) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[ITE8705];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    auto rows = RawValues(DbPath());
    EXPECT_EQ(rows["CPU fan Lower limitation"], std::string("3500.0") + '\0');
    EXPECT_EQ(rows["Chassis fan Lower limitation"], std::string("1400.0") + '\0');
}

// Answers limits only for VCore and CpuFan and returns 0 for every other channel. For CpuFan it
// sets only a lower limit of 0.0, and the test below expects 300.0 for both fan lower limits, so
// this zero does not become the stored limit.
int ModernBoardLimits(int channel, double* upper, double* lower) {
    if (channel == VCore) {
        *lower = 0.8;
        *upper = 1.4;
        return 1;
    }
    if (channel == CpuFan) {
        *lower = 0.0;  // no minimum set
        return 1;
    }
    return 0;
}

TEST_F(StoreTest, FirstRunOnTheGenericRowWritesTheChipsOwnLimits) {
    auto store = Open();
    ChannelTable channels = ActiveChannelsOf(Generic, ModernBoardLimits);
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    auto rows = RawValues(DbPath());
    EXPECT_EQ(rows["VCore Lower limitation"], std::string("   0.8") + '\0');
    EXPECT_EQ(rows["VCore Upper limitation"], std::string("   1.4") + '\0');
    EXPECT_EQ(rows["CPU fan Lower limitation"], std::string(" 300.0") + '\0');
    EXPECT_EQ(rows["Chassis fan Lower limitation"], std::string(" 300.0") + '\0');
    EXPECT_EQ(rows["+12V Lower limitation"], std::string("  11.0") + '\0');
    EXPECT_DOUBLE_EQ(settings.DefaultValue(ChannelItem(VCore), kUpper), 1.4);
}

// A second run with the Generic row keeps the limits stored by the first run and takes over its
// check flags. The edited 12.5 and the W83627HF fan lower limit of 3500 survive, SysTemp stays
// unchecked, and no 34th row appears.
TEST_F(StoreTest, LaterRunWithAnotherChipKeepsLimitsAndReadsCheckFlags) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
        settings.WriteSetting(ChannelItem(SysTemp), kChecked, 0.0);
        settings.WriteSetting(ChannelItem(P12V), kUpper, 12.5);
    }
    auto store = Open();
    ChannelTable channels = kChipDefaults[Generic];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    EXPECT_EQ(channels[SysTemp].checked, 0.0);
    EXPECT_EQ(channels[CpuTemp].checked, 1.0);
    // Generic would have written 13.0 and 2000.0.
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 12.5);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(CpuFan), kLower), 3500.0);
    EXPECT_EQ(RawValues(DbPath()).size(), 33u);
}

// Outside a batch every read goes to the file, so a value another connection commits is seen on
// the very next read.
TEST_F(StoreTest, ReadsSeeWritesOfAnotherProcessAtOnce) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 12.8);
    WriteRaw(DbPath(), "+12V Upper limitation", std::string("  13.1") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 13.1);
}

TEST_F(StoreTest, BatchedReadsShareASnapshotThatOurOwnWriteEnds) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    {
        // Batches nest: the inner object on the same store must neither end nor confuse the outer
        // one.
        StoreReadBatch batch(*store);
        StoreReadBatch nested(*store);
        EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 12.8);
        EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kLower), 11.2);
        // A write in the middle of a batch is neither lost nor refused.
        ASSERT_TRUE(settings.WriteSetting(ChannelItem(P12V), kUpper, 13.2)) << settings.Error();
        EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 13.2);
    }
    // Once the batch is over another process's write is seen at once again.
    WriteRaw(DbPath(), "+12V Upper limitation", std::string("  13.1") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 13.1);
}

// Batches answer from memory what an earlier batch read, but never a value
// that somebody changed in between: another process's commit, our own write,
// a value added where there was none, a value removed.
TEST_F(StoreTest, BatchesNeverAnswerWithAValueChangedSinceItWasRead) {
    auto store = Open();
    ASSERT_TRUE(store->FillKey({{"A", "one"}, {"B", "two"}})) << store->LastError();
    // Each call opens and closes a batch of its own, so successive calls are separate batches that
    // may answer from what an earlier batch read; a Missing status becomes "<missing>", and Failed
    // must never happen here.
    auto batchRead = [&](const char* name) {
        StoreReadBatch batch(*store);
        std::string data;
        const ValueStore::ReadStatus status = store->Read(name, &data);
        EXPECT_NE(status, ValueStore::ReadStatus::Failed) << store->LastError();
        return status == ValueStore::ReadStatus::Ok ? data : std::string("<missing>");
    };
    EXPECT_EQ(batchRead("A"), "one");
    EXPECT_EQ(batchRead("A"), "one");
    EXPECT_EQ(batchRead("C"), "<missing>");

    // Both another process's change to a value read before and its addition of a value found
    // missing before must be seen by the next batch.
    WriteRaw(DbPath(), "A", "uno");
    EXPECT_EQ(batchRead("A"), "uno");
    WriteRaw(DbPath(), "C", "tres");
    EXPECT_EQ(batchRead("C"), "tres");

    ASSERT_TRUE(store->Write("B", "dos"));
    EXPECT_EQ(batchRead("B"), "dos");
    {
        StoreReadBatch batch(*store);
        std::string data;
        ASSERT_EQ(store->Read("A", &data), ValueStore::ReadStatus::Ok);
        // WriteAll inside an open batch replaces both values, and the same batch then reads "eins"
        // and not the "one" it read a moment earlier.
        ASSERT_TRUE(store->WriteAll({{"A", "eins"}, {"B", "zwei"}}));
        ASSERT_EQ(store->Read("A", &data), ValueStore::ReadStatus::Ok);
        EXPECT_EQ(data, "eins");
    }
    EXPECT_EQ(batchRead("B"), "zwei");

    // A deletion by another connection: the "tres" read by an earlier batch must not come back.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "DELETE FROM registry_values WHERE name = 'C'", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(other);
    EXPECT_EQ(batchRead("C"), "<missing>");
    EXPECT_EQ(batchRead("A"), "eins");
}

// While nothing in the store's folder changed, a batch does not even look at
// the database: a program holding it locked, without writing, does not hold
// up the monitoring's reads of values it read before.
TEST_F(StoreTest, BatchesOfUnchangedValuesDoNotWaitForALockedDatabase) {
    std::string error;
    // The third argument is a busy timeout of 200, shorter than the default, so a read that has to
    // wait for the locked file fails quickly instead.
    auto store = SqliteValueStore::Open(DbPath(), &error, 200);
    ASSERT_TRUE(store) << error;
    ASSERT_TRUE(store->FillKey({{"A", "one"}})) << store->LastError();
    std::string data;
    {
        StoreReadBatch batch(*store);
        ASSERT_EQ(store->Read("A", &data), ValueStore::ReadStatus::Ok);
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DbPath().c_str(), &other), SQLITE_OK);
    // The exclusive transaction holds the file without changing it; "A", read by an earlier batch,
    // still comes from memory.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        StoreReadBatch batch(*store);
        EXPECT_EQ(store->Read("A", &data), ValueStore::ReadStatus::Ok) << store->LastError();
        EXPECT_EQ(data, "one");
        // What was never read must come from the file, which is locked.
        EXPECT_EQ(store->Read("B", &data), ValueStore::ReadStatus::Failed);
    }
    // After the other connection commits a change, the next batch must read the file again and see
    // "uno".
    ASSERT_EQ(sqlite3_exec(other, "UPDATE registry_values SET data = 'uno' WHERE name = 'A'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    {
        StoreReadBatch batch(*store);
        ASSERT_EQ(store->Read("A", &data), ValueStore::ReadStatus::Ok) << store->LastError();
        EXPECT_EQ(data, "uno");
    }
}

// A good read of 13.1 is remembered; " hello" then gives 13.1 again, twice, with one report. "
// 11.2222" plus its NUL is ten bytes and never parses, so the lower limit falls back to the chip's
// 11.2. An interval of 0.0 reads 1.0, 2.7 reads 2.0, and a check flag of 7.0 reads 1.0.
TEST_F(StoreTest, BadValuesGiveTheLastGoodValueOrTheDefaultAndAreReportedOnce) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    std::vector<std::string> reports;
    MonitorSettings settings(*store, channels,
                             [&](const std::string& message) { reports.push_back(message); });
    ASSERT_TRUE(settings.StartUp(channels));
    const int item = ChannelItem(P12V);

    WriteRaw(DbPath(), "+12V Upper limitation", std::string("  13.1") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 13.1);
    WriteRaw(DbPath(), "+12V Upper limitation", std::string(" hello") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 13.1);  // last good value
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 13.1);
    EXPECT_EQ(reports.size(), 1u);

    // Never read successfully: the chip default.
    WriteRaw(DbPath(), "+12V Lower limitation", std::string("  11.2222\0", 10));
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kLower), 11.2);

    // Missing values: defaults too, intervals at least one second, flags 0 or 1.
    WriteRaw(DbPath(), "Voltage monitoring intervals", std::string("   0.0") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(kVoltageInterval, kUpper), 1.0);
    WriteRaw(DbPath(), "Fan Speed monitoring intervals", std::string("   2.7") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(kFanSpeedInterval, kUpper), 2.0);
    WriteRaw(DbPath(), "+5V Checked", std::string("   7.0") + '\0');
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P5V), kChecked), 1.0);
}

// A store whose reads and writes can be made to fail, as a locked or vanished
// database does while the program runs.
class FlakyStore final : public ValueStore {
public:
    bool failing = false;
    std::map<std::string, std::string> values;
    ReadStatus FindKey() override { return ReadStatus::Ok; }
    bool FillKey(const Values&) override { return true; }
    ReadStatus Read(std::string_view name, std::string* data) override {
        if (failing) {
            return ReadStatus::Failed;
        }
        auto it = values.find(std::string(name));
        if (it == values.end()) {
            return ReadStatus::Missing;
        }
        *data = it->second;
        return ReadStatus::Ok;
    }
    bool Write(std::string_view name, std::string_view data) override {
        if (failing) {
            return false;
        }
        values[std::string(name)] = std::string(data);
        return true;
    }
    std::string LastError() const override { return "database is locked"; }
};

// Runs without StartUp. While the store fails, two reads and two writes fail but give only two
// reports, so repeated failures are not reported again until a read or write succeeds. A write
// that failed is not kept either, as the next value read shows.
TEST(SettingsWhileRunning, FailedReadsGiveTheLastValueAndFailuresAreReportedOnce) {
    FlakyStore store;
    ChannelTable channels = kChipDefaults[W83627HF];
    std::vector<std::string> reports;
    MonitorSettings settings(store, channels,
                             [&](const std::string& message) { reports.push_back(message); });
    const int item = ChannelItem(CpuTemp);
    store.values["CPU temperature Upper limitation"] = FormatStoredValue(55.0);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 55.0);

    store.failing = true;
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 55.0);  // last value read
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kLower), 0.0);   // never read: chip default
    settings.WriteSetting(item, kUpper, 70.0);
    settings.WriteSetting(item, kUpper, 71.0);
    ASSERT_EQ(reports.size(), 2u);  // one read failure, one write failure
    EXPECT_EQ(reports[0], "database is locked");

    // Once the store works again, a later failure is reported again.
    store.failing = false;
    // This successful write ends the failure, so the read failure that follows is reported again
    // as a third report.
    settings.WriteSetting(item, kUpper, 72.0);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(item, kUpper), 72.0);
    store.failing = true;
    settings.ReadSetting(item, kUpper);
    EXPECT_EQ(reports.size(), 3u);
}

TEST_F(StoreTest, DamagedFileIsReportedWithItsNameAndLeftUntouched) {
    // 4096 bytes of 'x' are not a SQLite file. Open must refuse them with the path and the word
    // "damaged" in its message, and must not rewrite the file.
    const std::string garbage(4096, 'x');
    {
        std::ofstream file(DbPath(), std::ios::binary);
        file << garbage;
    }
    std::string error;
    auto store = SqliteValueStore::Open(DbPath(), &error);
    EXPECT_FALSE(store);
    EXPECT_NE(error.find(DbPath()), std::string::npos) << error;
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    std::ifstream file(DbPath(), std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, garbage);
}

// A valid SQLite file whose registry_values table has another layout is refused with its path, and
// the table is not recreated.
TEST_F(StoreTest, ForeignTableLayoutIsDamageNotSomethingToOverwrite) {
    sqlite3* handle = nullptr;
    sqlite3_open(DbPath().c_str(), &handle);
    sqlite3_exec(handle, "CREATE TABLE registry_values(x INTEGER)", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    std::string error;
    EXPECT_FALSE(SqliteValueStore::Open(DbPath(), &error));
    EXPECT_NE(error.find(DbPath()), std::string::npos) << error;
}

// The key row and one value are deleted between two runs. StartUp must not treat the missing key
// as a first run: the user's values survive, only the deleted VCore upper limit gets its default,
// and the key is written again.
TEST_F(StoreTest, StartUpWithoutTheKeyRowKeepsEveryStoredValue) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
        settings.WriteSetting(ChannelItem(P12V), kUpper, 12.5);
        settings.WriteSetting(ChannelItem(CpuFan), kLower, 3000.0);
        settings.WriteSetting(ChannelItem(SysTemp), kChecked, 0.0);
        settings.WriteSetting(kTemperatureInterval, kUpper, 5.0);
    }
    // The key row is lost, and one value with it.
    Exec(DbPath(),
         "DELETE FROM registry_keys; "
         "DELETE FROM registry_values WHERE name = 'VCore Upper limitation'");

    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels)) << settings.Error();
    auto rows = RawValues(DbPath());
    EXPECT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows["+12V Upper limitation"], FormatStoredValue(12.5));
    EXPECT_EQ(rows["CPU fan Lower limitation"], FormatStoredValue(3000.0));
    EXPECT_EQ(rows["System temperature Checked"], FormatStoredValue(0.0));
    EXPECT_EQ(rows["Temperature monitoring intervals"], FormatStoredValue(5.0));
    // Only the missing value got its default.
    EXPECT_EQ(rows["VCore Upper limitation"],
              FormatStoredValue(kChipDefaults[W83627HF][VCore].defaultUpper));
    // The user's check flags hold, and the key is back for the next start.
    EXPECT_EQ(channels[SysTemp].checked, 0.0);
    EXPECT_EQ(store->FindKey(), ValueStore::ReadStatus::Ok);
}

// The first block stores an edited value, so every case below starts from a file that is not in
// its first-run state.
TEST_F(StoreTest, StoreLockedByAnotherWriterAtStartUpIsReportedAndLeftAsItWas) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
        settings.WriteSetting(ChannelItem(P12V), kUpper, 12.5);
    }
    struct Case {
        const char* name;
        bool lockBeforeOpen;  // else locked between opening and the start-up step
        bool keyRowLost;
    };
    // Either Open meets the lock, or Open succeeds and StartUp meets it; in the third case StartUp
    // would also have to write the key row again.
    const Case cases[] = {
        {"locked while opened", true, false},
        {"locked at start-up", false, false},
        {"locked at start-up, key row lost", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.keyRowLost) {
            Exec(DbPath(), "DELETE FROM registry_keys");
        }
        // Taken before any lock, so the comparison at the end shows that the failing open or
        // start-up left the file byte for byte as it was.
        const std::string expected = FileBytes(DbPath());
        std::string error;
        std::unique_ptr<SqliteValueStore> store;
        auto lock = std::make_unique<LockHolder>(DbPath());
        if (!c.lockBeforeOpen) {
            // The first lock is dropped at once, so that Open, with the short busy timeout,
            // succeeds and only StartUp runs into the lock taken afterwards.
            lock.reset();
            store = SqliteValueStore::Open(DbPath(), &error, 200);
            ASSERT_TRUE(store) << error;
            lock = std::make_unique<LockHolder>(DbPath());
        }
        ASSERT_TRUE(lock->locked());
        if (c.lockBeforeOpen) {
            store = SqliteValueStore::Open(DbPath(), &error, 200);
            EXPECT_FALSE(store);
        } else {
            ChannelTable channels = kChipDefaults[Generic];
            MonitorSettings settings(*store, channels, nullptr);
            EXPECT_FALSE(settings.StartUp(channels));
            error = settings.Error();
        }
        // The lock and the store are released before the file is read and before the next case
        // runs, so each case starts with no one holding the file.
        lock.reset();
        store.reset();
        // In every case the message names the file, says it is locked by another program and never
        // calls it damaged.
        EXPECT_NE(error.find(DbPath()), std::string::npos) << error;
        EXPECT_NE(error.find("locked by another program"), std::string::npos) << error;
        EXPECT_EQ(error.find("damaged"), std::string::npos) << error;
        EXPECT_EQ(FileBytes(DbPath()), expected);
    }
}

// A writer holds the file for 100 ms; Open with the default busy timeout must wait for it and
// succeed, and StartUp must then run without error.
TEST_F(StoreTest, AWriterThatFinishesWithinTheBusyTimeoutIsWaitedFor) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
    }
    LockHolder lock(DbPath());
    ASSERT_TRUE(lock.locked());
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        lock.Release();
    });
    std::string error;
    auto store = SqliteValueStore::Open(DbPath(), &error);  // the default timeout
    // Joined before any assertion, because a failed ASSERT returns early, and destroying a
    // still-joinable std::thread calls std::terminate.
    release.join();
    ASSERT_TRUE(store) << error;
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    EXPECT_TRUE(settings.StartUp(channels)) << settings.Error();
}

TEST_F(StoreTest, ReadOnlyFolderOrFileGivesAClearMessageAndKeepsTheValues) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
    }
    const std::string folder = dir_.path() + "/readonly";
    // A folder with mode 0555; with the capabilities dropped the child cannot create anything in
    // it.
    ASSERT_EQ(::mkdir(folder.c_str(), 0555), 0);
    std::string message = WithFilePermissions([&] {
        ::setenv("CORVANE_STATE_DIR", folder.c_str(), 1);
        std::string error;
        const std::string dir = ResolveStateDir(&error, dir_.path() + "/system");
        // The "resolved " prefix marks an unexpected success, which the checks below then fail on.
        return dir.empty() ? error : "resolved " + dir;
    });
    EXPECT_NE(message.find(folder), std::string::npos) << message;
    EXPECT_NE(message.find("Permission denied"), std::string::npos) << message;

    // A read-only file: start-up reads, a limit write is refused by name and
    // leaves both stored limits as they were.
    ASSERT_EQ(::chmod(DbPath().c_str(), 0444), 0);
    const std::string before = FileBytes(DbPath());
    // Open and StartUp only need to read, since the file already holds all 33 values; only the
    // limit write needs write access, and its message names the file and carries SQLite's own
    // read-only text.
    message = WithFilePermissions([&] {
        std::string error;
        auto store = SqliteValueStore::Open(DbPath(), &error);
        if (!store) {
            return "open: " + error;
        }
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        if (!settings.StartUp(channels)) {
            return "start-up: " + settings.Error();
        }
        if (settings.WriteLimits(ChannelItem(P12V), 13.5, 11.0)) {
            return std::string("written");
        }
        return settings.Error();
    });
    EXPECT_NE(message.find(DbPath()), std::string::npos) << message;
    EXPECT_NE(message.find("cannot be written: attempt to write a readonly database"),
              std::string::npos)
        << message;
    EXPECT_EQ(FileBytes(DbPath()), before);
    ::chmod(DbPath().c_str(), 0644);
}

// WriteLimits stores the upper and the lower limit in one transaction. The trigger aborts only the
// change to the lower limit, and the upper limit written before it must be rolled back, leaving
// 13.5 and 11.0.
TEST_F(StoreTest, LimitsAreWrittenTogetherOrNotAtAll) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    ASSERT_TRUE(settings.StartUp(channels));
    ASSERT_TRUE(settings.WriteLimits(ChannelItem(P12V), 13.5, 11.0));
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 13.5);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kLower), 11.0);

    // The lower limit's row is replaced by one that refuses writes: the upper
    // limit written just before it must be rolled back.
    Exec(DbPath(),
         "CREATE TRIGGER refuse BEFORE UPDATE ON registry_values"
         " WHEN new.name = '+12V Lower limitation'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_FALSE(settings.WriteLimits(ChannelItem(P12V), 13.9, 10.5));
    EXPECT_NE(settings.Error().find(DbPath()), std::string::npos) << settings.Error();
    auto rows = RawValues(DbPath());
    EXPECT_EQ(rows["+12V Upper limitation"], FormatStoredValue(13.5));
    EXPECT_EQ(rows["+12V Lower limitation"], FormatStoredValue(11.0));
    // Intervals have no limits to write.
    EXPECT_FALSE(settings.WriteLimits(kVoltageInterval, 2.0, 1.0));
}

// What one Apply stores: flags, intervals and limits in one batch.  Until
// the commit nothing reaches the file, reads answer the batch, and a refused
// commit stores none of it and is reported once for every batch.
TEST_F(StoreTest, ABatchIsStoredWholeOrNotAtAllAndEachFailedOneIsReportedOnce) {
    auto store = Open();
    ChannelTable channels = kChipDefaults[W83627HF];
    std::vector<std::string> reports;
    MonitorSettings settings(*store, channels,
                             [&](const std::string& message) { reports.push_back(message); });
    ASSERT_TRUE(settings.StartUp(channels));
    const auto before = RawValues(DbPath());

    // Between BeginWrites and CommitWrites every write reports success and reads answer from the
    // batch, while the file still holds what it held before.
    settings.BeginWrites();
    EXPECT_TRUE(settings.WriteSetting(ChannelItem(CpuFan), kChecked, 0.0));
    EXPECT_TRUE(settings.WriteSetting(kFanSpeedInterval, kUpper, 7.0));
    EXPECT_TRUE(settings.WriteLimits(ChannelItem(P12V), 13.5, 11.0));
    // A second write of the same limits within a batch replaces the first, so 13.6 is what gets
    // committed.
    EXPECT_TRUE(settings.WriteLimits(ChannelItem(P12V), 13.6, 11.0));  // the later one counts
    EXPECT_DOUBLE_EQ(settings.ReadSetting(kFanSpeedInterval, kUpper), 7.0);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(P12V), kUpper), 13.6);
    EXPECT_EQ(RawValues(DbPath()), before);
    EXPECT_TRUE(settings.CommitWrites());
    auto rows = RawValues(DbPath());
    EXPECT_EQ(rows["CPU fan Checked"], FormatStoredValue(0.0));
    EXPECT_EQ(rows["Fan Speed monitoring intervals"], FormatStoredValue(7.0));
    EXPECT_EQ(rows["+12V Upper limitation"], FormatStoredValue(13.6));

    // The last value of the batch is refused: the ones before it go too.
    Exec(DbPath(),
         "CREATE TRIGGER refuse BEFORE UPDATE ON registry_values"
         " WHEN new.name = '+12V Lower limitation'"
         " BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const auto stored = RawValues(DbPath());
    // Each refused commit leaves the file as it was, drops the batch's values from what later
    // reads see (7.0 and 0.0 come back), and adds one report, so two attempts give two reports.
    for (int apply = 0; apply < 2; ++apply) {
        settings.BeginWrites();
        settings.WriteSetting(ChannelItem(CpuFan), kChecked, 1.0);
        settings.WriteSetting(kFanSpeedInterval, kUpper, 9.0);
        settings.WriteLimits(ChannelItem(P12V), 13.9, 10.5);
        EXPECT_FALSE(settings.CommitWrites());
        EXPECT_EQ(RawValues(DbPath()), stored);
        EXPECT_DOUBLE_EQ(settings.ReadSetting(kFanSpeedInterval, kUpper), 7.0);
        EXPECT_DOUBLE_EQ(settings.ReadSetting(ChannelItem(CpuFan), kChecked), 0.0);
    }
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[0].find(DbPath()), std::string::npos) << reports[0];

    // A discarded batch writes nothing.
    settings.BeginWrites();
    settings.WriteSetting(kVoltageInterval, kUpper, 30.0);
    settings.DiscardWrites();
    EXPECT_EQ(RawValues(DbPath()), stored);
    EXPECT_DOUBLE_EQ(settings.ReadSetting(kVoltageInterval, kUpper), 1.0);
}

// kill -9 at any moment of a stream of batches: the file holds one whole
// batch, never a part of one.  The child alternates two sets of 23 values.
TEST_F(StoreTest, AProcessKilledDuringABatchLeavesAllOldOrAllNew) {
    {
        auto store = Open();
        ChannelTable channels = kChipDefaults[W83627HF];
        MonitorSettings settings(*store, channels, nullptr);
        ASSERT_TRUE(settings.StartUp(channels));
    }
    // Set 2 is the first run's values, what the store holds before the
    // child's first commit.
    const auto initial = RawValues(DbPath());
    // The two sets never share a value: set 0 gives 200 plus 10 per item plus the kind number, set
    // 1 starts from 500; set 0's item 3, for instance, is 230 plus the kind number.
    const auto setValue = [](int set, int item, int kind) {
        return (set == 0 ? 200.0 : 500.0) + 10.0 * item + kind;
    };
    // Which set every stored value belongs to; -1 when to neither.
    const auto setOf = [&](const std::map<std::string, std::string>& rows, int* values) {
        int found = -2;
        *values = 0;
        for (int item = 0; item < kSettingItems; ++item) {
            for (int kind = kUpper; kind <= kLower; ++kind) {
                const char* name = SettingName(item, kind);
                if (!name) {
                    continue;
                }
                ++*values;
                const auto it = rows.find(name);
                int set = -1;
                for (int candidate = 0; candidate < 2; ++candidate) {
                    if (it != rows.end() &&
                        it->second == FormatStoredValue(setValue(candidate, item, kind))) {
                        set = candidate;
                    }
                }
                // A value counts as first-run only when it matches neither set, so a first-run
                // value that happens to equal a set value is not mistaken for it.
                if (set < 0 && it != rows.end() && it->second == initial.at(name)) {
                    set = 2;
                }
                if (set < 0 || (found >= 0 && set != found)) {
                    return -1;
                }
                found = set;
            }
        }
        return found;
    };

    // A fixed seed gives the same sequence of sleeps on every run.
    std::srand(25);
    int seen[3] = {0, 0, 0};
    const int kills = 60;
    for (int round = 0; round < kills; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        const pid_t child = ::fork();
        // The child opens its own store without StartUp and writes batches in an endless loop,
        // alternating the sets and starting from round % 2. It writes the three intervals with
        // WriteSetting and every other item's two limits with WriteLimits, commits once per batch,
        // and signals the parent after the first commit; it only ends when it is killed.
        if (child == 0) {
            ::close(ready[0]);
            std::string error;
            auto store = SqliteValueStore::Open(DbPath(), &error);
            ChannelTable channels = kChipDefaults[W83627HF];
            MonitorSettings settings(*store, channels, nullptr);
            for (int set = round % 2;; set = 1 - set) {
                settings.BeginWrites();
                for (int item = 0; item < kSettingItems; ++item) {
                    if (item < 3) {
                        settings.WriteSetting(item, kUpper, setValue(set, item, kUpper));
                    } else {
                        settings.WriteLimits(item, setValue(set, item, kUpper),
                                             setValue(set, item, kLower));
                    }
                }
                settings.CommitWrites();
                if (ready[1] >= 0) {
                    const char byte = 1;
                    [[maybe_unused]] const ssize_t n = ::write(ready[1], &byte, 1);
                    ::close(ready[1]);
                    ready[1] = -1;
                }
            }
        }
        ASSERT_GT(child, 0);
        // Killed somewhere in the stream, once a first batch is stored.
        ::close(ready[1]);
        char byte = 0;
        // Waiting for the byte puts the kill after at least one commit, so set 2, the first-run
        // values, is no longer an acceptable outcome.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1);
        ::close(ready[0]);
        // Then waits between 0 and 14999 microseconds, so the kill falls at a different point in
        // the stream of batches.
        std::this_thread::sleep_for(std::chrono::microseconds(std::rand() % 15000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms the child died from the signal and not from an error exit of its own.
        ASSERT_TRUE(WIFSIGNALED(status));

        // The store opens as ours, whole, and holds one set entirely.
        std::string error;
        // The database must still open as a valid store after the kill, and is closed again before
        // its rows are read.
        auto reopened = SqliteValueStore::Open(DbPath(), &error);
        ASSERT_TRUE(reopened) << "after kill " << round << ": " << error;
        reopened.reset();
        int values = 0;
        const int set = setOf(RawValues(DbPath()), &values);
        ASSERT_TRUE(set == 0 || set == 1)
            << "after kill " << round << " the store holds " << set << " (-1: a mix of batches)";
        EXPECT_EQ(values, 23);
        ++seen[set];
    }
    // The kills fell at different moments of the stream.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
}

// CORVANE_STATE_DIR wins over the system folder passed in. Without it the system folder is used,
// and when that cannot be made the path falls back to corvane under XDG_STATE_HOME. The variables
// are process-wide, so each is unset again.
TEST_F(StoreTest, StateDirFollowsTheFolderRule) {
    std::string error;
    ::setenv("CORVANE_STATE_DIR", (dir_.path() + "/explicit/state").c_str(), 1);
    EXPECT_EQ(ResolveStateDir(&error, dir_.path() + "/system"), dir_.path() + "/explicit/state");
    ::unsetenv("CORVANE_STATE_DIR");

    EXPECT_EQ(ResolveStateDir(&error, dir_.path() + "/system"), dir_.path() + "/system");

    // A system folder that cannot be made falls back to the user's state folder.
    ::setenv("XDG_STATE_HOME", (dir_.path() + "/xdg").c_str(), 1);
    // A regular file where a parent folder should be makes the system folder impossible to create.
    std::ofstream(dir_.path() + "/file-not-dir") << "x";
    EXPECT_EQ(ResolveStateDir(&error, dir_.path() + "/file-not-dir/corvane"),
              dir_.path() + "/xdg/corvane");
    ::unsetenv("XDG_STATE_HOME");
}

}  // namespace
}  // namespace corvane
