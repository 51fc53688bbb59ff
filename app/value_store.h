// value_store.h - the per-machine key of named 7-byte string values that
// holds Corvane's settings, and its SQLite implementation.
#ifndef CORVANE_APP_VALUE_STORE_H
#define CORVANE_APP_VALUE_STORE_H

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace corvane {

inline constexpr const char* kSettingsKey = "Software\\Talvex\\Corvane";

class ValueStore {
public:
    enum class ReadStatus { Ok, Missing, Failed };

    using Values = std::vector<std::pair<std::string, std::string>>;

    virtual ~ValueStore() = default;
    // Ok when the key is there, Missing when it is not, Failed when the
    // store could not be asked (a failure is never taken for "missing").
    virtual ReadStatus FindKey() = 0;
    // Creates the key if needed and adds every value that is not stored yet,
    // in one step: all of them or none.  A value that is there already is
    // kept as it is.
    virtual bool FillKey(const Values& values) = 0;
    virtual ReadStatus Read(std::string_view name, std::string* data) = 0;
    virtual bool Write(std::string_view name, std::string_view data) = 0;
    // Writes values that belong together (a channel's two limits): all of
    // them or, where the store allows it, none.
    // Inline, like the rest of this interface, so the core that uses it
    // needs nothing of the SQLite store to link.
    virtual bool WriteAll(const Values& values) {
        for (const auto& [name, data] : values) {
            if (!Write(name, data)) {
                return false;
            }
        }
        return true;
    }
    // Text of the last failure, for the user; it names the store.
    virtual std::string LastError() const = 0;
    // The reads between BeginReads and EndReads may share one snapshot of
    // the store: a timer's polls and evaluation read a score of values, and
    // one look at the file serves them all.  A write ends the shared
    // snapshot first.  Calls nest.
    virtual void BeginReads() {}
    virtual void EndReads() {}
};

// The reads of one scope as one batch (ValueStore::BeginReads).
class StoreReadBatch {
public:
    explicit StoreReadBatch(ValueStore& store) : store_(store) { store_.BeginReads(); }
    ~StoreReadBatch() { store_.EndReads(); }
    StoreReadBatch(const StoreReadBatch&) = delete;
    StoreReadBatch& operator=(const StoreReadBatch&) = delete;

private:
    ValueStore& store_;
};

// How long a store locked by another process is waited for before the
// operation fails and is reported.
inline constexpr int kStoreBusyTimeoutMs = 3000;

// The store is the file registry.db; every read sees what another process
// committed before it, because each statement runs in its own transaction.
// A batch of reads answers the values read in earlier batches from memory
// while nothing in the store's folder was written since; after a write, one
// look at the file's version tells whether another process committed.
class SqliteValueStore final : public ValueStore {
public:
    // Opens or creates the database at `path`.  A file that is not a
    // database of ours, or that fails its integrity check, is left untouched
    // and reported in *error.
    // A file held locked by another process is waited for up to
    // `busyTimeoutMs`, then reported as busy.
    static std::unique_ptr<SqliteValueStore> Open(const std::string& path, std::string* error,
                                                  int busyTimeoutMs = kStoreBusyTimeoutMs);
    ~SqliteValueStore() override;

    ReadStatus FindKey() override;
    bool FillKey(const Values& values) override;
    ReadStatus Read(std::string_view name, std::string* data) override;
    bool Write(std::string_view name, std::string_view data) override;
    bool WriteAll(const Values& values) override;
    std::string LastError() const override { return lastError_; }
    void BeginReads() override;
    void EndReads() override;

    SqliteValueStore(const SqliteValueStore&) = delete;
    SqliteValueStore& operator=(const SqliteValueStore&) = delete;

    // Extra values of the key that are not numbers (the home-page command).
    ReadStatus ReadText(std::string_view name, std::string* text) { return Read(name, text); }

private:
    SqliteValueStore(sqlite3* db, std::string path);
    bool Prepare();
    // Runs `body` between BEGIN IMMEDIATE and COMMIT; rolls back on failure.
    template <typename Body>
    bool InTransaction(Body body);
    // Records the failure `rc` of a read or a write as the user's message.
    void Fail(int rc, bool writing);
    // Ends the read snapshot of an open batch.
    void EndSnapshot();
    // A write starts afresh: no snapshot, nothing remembered.
    void StartWrite();
    // Reads what the folder watch queued; true when anything in the folder
    // was written (or the watch cannot tell).
    bool FolderChanged();
    // Opens the batch's snapshot and drops the remembered values when the
    // file changed since they were read.  When the file's version cannot be
    // read the batch reads the file for every value.
    void CheckVersion();
    // Runs a statement without rows (BEGIN, COMMIT) and resets it.
    int StepOnce(sqlite3_stmt* stmt);

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* readStmt_ = nullptr;
    sqlite3_stmt* writeStmt_ = nullptr;
    sqlite3_stmt* keyStmt_ = nullptr;
    sqlite3_stmt* addStmt_ = nullptr;
    sqlite3_stmt* beginStmt_ = nullptr;
    sqlite3_stmt* commitStmt_ = nullptr;
    sqlite3_stmt* versionStmt_ = nullptr;
    std::string lastError_;
    int readBatches_ = 0;        // nesting of BeginReads
    bool snapshotOpen_ = false;  // a read transaction of the batch is open
    enum class BatchReads { Unchecked, Cached, Direct };
    BatchReads batchReads_ = BatchReads::Unchecked;
    // Values read in earlier batches (no value: the name is missing), good
    // while the file's data version is still `cachedVersion_`.  Our own
    // writes leave that version as it is, so they drop what they change.
    std::map<std::string, std::optional<std::string>, std::less<>> cache_;
    long long cachedVersion_ = -1;
    // Watches the store's folder: while no file in it changed since the last
    // batch, the remembered values stand without a look at the database (one
    // read of this descriptor instead of a lock, a check and an unlock).
    int folderWatch_ = -1;
};

// The folder that holds registry.db: $CORVANE_STATE_DIR when set, else
// /var/lib/corvane when it is writable or can be created, else
// $XDG_STATE_HOME/corvane (~/.local/state/corvane).  Creates the folder.
// `systemDir` is a parameter so tests never touch /var/lib.
std::string ResolveStateDir(std::string* error, const std::string& systemDir = "/var/lib/corvane");

}  // namespace corvane

#endif  // CORVANE_APP_VALUE_STORE_H
