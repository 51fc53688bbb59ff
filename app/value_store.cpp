#include "app/value_store.h"

#include <sqlite3.h>

#include <pwd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace corvane {

namespace {

// Both tables are created only when missing, so opening an existing store keeps its content; (key,
// name) is unique, which the upserts below rely on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS registry_keys(path TEXT PRIMARY KEY NOT NULL);"
    "CREATE TABLE IF NOT EXISTS registry_values("
    " key TEXT NOT NULL, name TEXT NOT NULL, type TEXT NOT NULL, data BLOB NOT NULL,"
    " PRIMARY KEY(key, name));";

// Creates each prefix that ends before a '/' and then the whole path, e.g. "/a/b" gives mkdir
// "/a", then "/a/b"; i > 0 skips the root slash so mkdir("") is never tried.
bool MakeDirs(const std::string& dir, mode_t mode) {
    std::string partial;
    for (std::size_t i = 0; i <= dir.size(); ++i) {
        if (i == dir.size() || (dir[i] == '/' && i > 0)) {
            partial = dir.substr(0, i);
            if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // EEXIST also comes from a plain file in the way, so only this stat proves the path ends in a
    // directory.
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool UsableDir(const std::string& dir, mode_t mode) {
    // The mode applies only to folders created here; an existing folder must already allow writing
    // and searching.
    return MakeDirs(dir, mode) && ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Falls back from a non-empty HOME to the password entry of the effective user, and then to /tmp.
std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_dir) {
        return pw->pw_dir;
    }
    return "/tmp";
}

// The user's message for SQLite's result `rc` on the store at `path`.
std::string StoreMessage(const std::string& path, int rc, const std::string& why, bool writing) {
    // Masking reduces an extended result code to its primary code, e.g. SQLITE_BUSY_SNAPSHOT (517)
    // & 0xff gives SQLITE_BUSY (5), so it reads as locked.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "The settings store " + path + " is locked by another program (" + why +
               "). Try again when that program has finished with it.";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "The settings store " + path + " is damaged (" + why +
               "). Move it away to start with default settings, or restore it from a backup.";
    default:
        return "The settings store " + path +
               (writing ? " cannot be written: " : " cannot be read: ") + why;
    }
}

}  // namespace

// A non-empty CORVANE_STATE_DIR is the only folder tried when set; otherwise systemDir, then the
// per-user state folder. On failure it returns an empty string and writes *error.
std::string ResolveStateDir(std::string* error, const std::string& systemDir) {
    if (const char* dir = std::getenv("CORVANE_STATE_DIR"); dir && *dir) {
        if (UsableDir(dir, 0700)) {
            return dir;
        }
        *error = std::string("Cannot create or write the settings folder ") + dir + ": " +
                 std::strerror(errno);
        return {};
    }
    if (UsableDir(systemDir, 0755)) {
        return systemDir;
    }
    std::string base;
    // A relative XDG_STATE_HOME is ignored, as the XDG base directory rules require.
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else {
        base = HomeDir() + "/.local/state";
    }
    std::string dir = base + "/corvane";
    if (UsableDir(dir, 0700)) {
        return dir;
    }
    *error = "Cannot create or write the settings folder " + dir + ": " + std::strerror(errno);
    return {};
}

// Returns nullptr with a user message in *error on any failure, so error must not be null.
std::unique_ptr<SqliteValueStore> SqliteValueStore::Open(const std::string& path,
                                                         std::string* error, int busyTimeoutMs) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite can hand back a handle even when opening fails, so every failure closes db.
    auto fail = [&](const std::string& message) {
        *error = message;
        sqlite3_close(db);
        return nullptr;
    };
    if (rc != SQLITE_OK) {
        return fail("The settings store " + path +
                    " cannot be opened: " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    // Another process may be writing: wait for it, but not forever.
    sqlite3_busy_timeout(db, busyTimeoutMs);

    // Check before writing anything: a damaged file must stay as it is so
    // that the user can recover it.  A file that cannot be checked (locked,
    // unreadable) is reported as such, never as damaged.
    std::string integrity;
    char* message = nullptr;
    // quick_check yields a single "ok" row for a sound file; any other row describes a problem and
    // is collected, separated by "; ".
    rc = sqlite3_exec(
        db, "PRAGMA quick_check",
        [](void* out, int, char** values, char**) {
            auto* text = static_cast<std::string*>(out);
            if (values[0] && std::strcmp(values[0], "ok") != 0) {
                *text += values[0];
                *text += "; ";
            }
            return 0;
        },
        &integrity, &message);
    if (rc != SQLITE_OK || !integrity.empty()) {
        std::string why = rc != SQLITE_OK ? (message ? message : sqlite3_errstr(rc)) : integrity;
        sqlite3_free(message);
        // A check that could not run keeps its own code, so a busy file reads as locked; problems
        // found are reported as SQLITE_CORRUPT.
        return fail(StoreMessage(path, rc != SQLITE_OK ? rc : SQLITE_CORRUPT, why, false));
    }
    rc = sqlite3_exec(db, kSchema, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string why = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        return fail(StoreMessage(path, rc, why, true));
    }

    // If Prepare fails, dropping store runs the destructor, which closes db and finalizes whatever
    // statements were prepared.
    std::unique_ptr<SqliteValueStore> store(new SqliteValueStore(db, path));
    if (!store->Prepare()) {
        // A table of ours with other columns: somebody else's file.
        *error = "The settings store " + path + " is damaged (" + store->lastError_ +
                 "). Move it away to start with default settings.";
        return nullptr;
    }
    return store;
}

SqliteValueStore::SqliteValueStore(sqlite3* db, std::string path)
    : db_(db), path_(std::move(path)) {
    // Any write to the folder: the database, its journal or write-ahead log,
    // a file put in its place.  Without a watch (the system's limit reached)
    // every batch looks at the database.
    folderWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (folderWatch_ >= 0) {
        const std::size_t slash = path_.find_last_of('/');
        // The folder keeps its trailing slash; a bare file name watches the current directory.
        const std::string folder = slash == std::string::npos ? "." : path_.substr(0, slash + 1);
        if (inotify_add_watch(folderWatch_, folder.c_str(),
                              IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVE | IN_CLOSE_WRITE |
                                  IN_DELETE_SELF | IN_MOVE_SELF) < 0) {
            ::close(folderWatch_);
            folderWatch_ = -1;
        }
    }
}

// Drains every queued event without blocking and reports whether any arrived; with no watch it
// always answers true, so the database is checked.
bool SqliteValueStore::FolderChanged() {
    if (folderWatch_ < 0) {
        return true;
    }
    bool changed = false;
    alignas(inotify_event) char events[4096];
    for (;;) {
        const ssize_t got = ::read(folderWatch_, events, sizeof events);
        if (got > 0) {
            changed = true;
            continue;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // EAGAIN: nothing more queued.  Anything else (an overflowed queue
        // reads as an event): look at the database.
        return changed || (got < 0 && errno != EAGAIN);
    }
}

SqliteValueStore::~SqliteValueStore() {
    if (folderWatch_ >= 0) {
        ::close(folderWatch_);
    }
    // All statements are finalized before sqlite3_close, which refuses to close a connection with
    // unfinalized statements.
    sqlite3_finalize(readStmt_);
    sqlite3_finalize(writeStmt_);
    sqlite3_finalize(keyStmt_);
    sqlite3_finalize(addStmt_);
    sqlite3_finalize(beginStmt_);
    sqlite3_finalize(commitStmt_);
    sqlite3_finalize(versionStmt_);
    sqlite3_close(db_);
}

bool SqliteValueStore::Prepare() {
    const char* sql[] = {
        "SELECT data FROM registry_values WHERE key = ?1 AND name = ?2",
        "INSERT INTO registry_values(key, name, type, data) VALUES(?1, ?2, 'REG_SZ', ?3)"
        " ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data",
        "SELECT 1 FROM registry_keys WHERE path = ?1",
        // Filling a key never replaces what is there.
        "INSERT OR IGNORE INTO registry_values(key, name, type, data) VALUES(?1, ?2, 'REG_SZ', ?3)",
        "BEGIN",
        "COMMIT",
        // Changes with every commit of another connection, never with ours.
        "PRAGMA data_version",
    };
    // Paired with sql by position; the static_assert checks only that the counts match.
    sqlite3_stmt** stmts[] = {&readStmt_,  &writeStmt_,  &keyStmt_,    &addStmt_,
                              &beginStmt_, &commitStmt_, &versionStmt_};
    static_assert(std::size(sql) == std::size(stmts));
    for (std::size_t i = 0; i < std::size(sql); ++i) {
        if (sqlite3_prepare_v3(db_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, stmts[i], nullptr) !=
            SQLITE_OK) {
            lastError_ = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void SqliteValueStore::Fail(int rc, bool writing) {
    lastError_ = StoreMessage(path_, rc, sqlite3_errmsg(db_), writing);
}

// Resetting right after the step keeps a statement from holding its transaction or lock open.
int SqliteValueStore::StepOnce(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

// Batches nest: only the outermost EndReads ends the snapshot.
void SqliteValueStore::BeginReads() { ++readBatches_; }

void SqliteValueStore::EndReads() {
    // An EndReads without a matching BeginReads is ignored.
    if (readBatches_ > 0 && --readBatches_ == 0) {
        EndSnapshot();
    }
}

void SqliteValueStore::EndSnapshot() {
    // The next batch checks the file again from its first read.
    batchReads_ = BatchReads::Unchecked;
    if (snapshotOpen_) {
        snapshotOpen_ = false;
        StepOnce(commitStmt_);
    }
}

// data_version never changes with this connection's own commits, so the cache must be dropped here
// or later batches would serve stale values.
void SqliteValueStore::StartWrite() {
    EndSnapshot();
    cache_.clear();
}

// With an unchanged folder no transaction is opened and the cache is reused. Otherwise, e.g.
// cachedVersion_ 3 and another process commits so data_version reads 4, the cache is cleared and 4
// is kept.
void SqliteValueStore::CheckVersion() {
    if (!FolderChanged() && cachedVersion_ >= 0) {
        batchReads_ = BatchReads::Cached;
        return;
    }
    // A deferred transaction takes the file's shared lock at its first
    // statement and keeps it until EndReads, so the values read in the
    // batch belong to one state of the file.
    snapshotOpen_ = StepOnce(beginStmt_) == SQLITE_DONE;
    long long version = -1;
    if (sqlite3_step(versionStmt_) == SQLITE_ROW) {
        version = sqlite3_column_int64(versionStmt_, 0);
    }
    sqlite3_reset(versionStmt_);
    if (version < 0 || version != cachedVersion_) {
        cache_.clear();
        cachedVersion_ = version;
    }
    // An unreadable version leaves cachedVersion_ at -1, so this batch reads directly and the next
    // batch checks again.
    batchReads_ = version >= 0 ? BatchReads::Cached : BatchReads::Direct;
}

// body returns false after recording its own failure with Fail; a failed COMMIT is recorded here,
// and both lead to the rollback.
template <typename Body>
bool SqliteValueStore::InTransaction(Body body) {
    StartWrite();
    // IMMEDIATE takes the write lock at once, so a store locked by another
    // process fails here (after the busy timeout) before anything changed.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Fail(rc, true);
        return false;
    }
    if (body()) {
        rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) {
            return true;
        }
        Fail(rc, true);
    }
    // lastError_ holds the first failure; the rollback must not replace it.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Ok when the settings key row exists, Missing when not, Failed with lastError_ set otherwise.
ValueStore::ReadStatus SqliteValueStore::FindKey() {
    sqlite3_bind_text(keyStmt_, 1, kSettingsKey, -1, SQLITE_STATIC);
    int rc = sqlite3_step(keyStmt_);
    ReadStatus status = ReadStatus::Missing;
    if (rc == SQLITE_ROW) {
        status = ReadStatus::Ok;
    } else if (rc != SQLITE_DONE) {
        Fail(rc, false);
        status = ReadStatus::Failed;
    }
    sqlite3_reset(keyStmt_);
    return status;
}

// Adds the key row and any value not yet present, leaving existing values untouched; one failure
// rolls back all of it.
bool SqliteValueStore::FillKey(const Values& values) {
    return InTransaction([&] {
        sqlite3_stmt* key = nullptr;
        int rc = sqlite3_prepare_v2(db_, "INSERT OR IGNORE INTO registry_keys(path) VALUES(?1)", -1,
                                    &key, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(key, 1, kSettingsKey, -1, SQLITE_STATIC);
            rc = sqlite3_step(key);
        }
        if (rc != SQLITE_DONE) {
            Fail(rc, true);
        }
        sqlite3_finalize(key);
        if (rc != SQLITE_DONE) {
            return false;
        }
        for (const auto& [name, data] : values) {
            sqlite3_bind_text(addStmt_, 1, kSettingsKey, -1, SQLITE_STATIC);
            sqlite3_bind_text(addStmt_, 2, name.data(), static_cast<int>(name.size()),
                              SQLITE_STATIC);
            sqlite3_bind_blob(addStmt_, 3, data.data(), static_cast<int>(data.size()),
                              SQLITE_STATIC);
            rc = sqlite3_step(addStmt_);
            if (rc != SQLITE_DONE) {
                Fail(rc, true);
            }
            sqlite3_reset(addStmt_);
            // Clearing the bindings drops the SQLITE_STATIC pointers into values before the next
            // pair is bound.
            sqlite3_clear_bindings(addStmt_);
            if (rc != SQLITE_DONE) {
                return false;
            }
        }
        return true;
    });
}

bool SqliteValueStore::WriteAll(const Values& values) {
    // The base class's WriteAll runs inside one immediate transaction, so its values commit
    // together or not at all.
    return InTransaction([&] { return ValueStore::WriteAll(values); });
}

ValueStore::ReadStatus SqliteValueStore::Read(std::string_view name, std::string* data) {
    if (readBatches_ > 0 && batchReads_ == BatchReads::Unchecked) {
        CheckVersion();
    }
    const bool cached = readBatches_ > 0 && batchReads_ == BatchReads::Cached;
    if (cached) {
        // A cached nullopt remembers a missing name, so repeated misses in a batch skip the
        // database too.
        if (auto it = cache_.find(name); it != cache_.end()) {
            if (!it->second) {
                return ReadStatus::Missing;
            }
            *data = *it->second;
            return ReadStatus::Ok;
        }
    }
    sqlite3_bind_text(readStmt_, 1, kSettingsKey, -1, SQLITE_STATIC);
    sqlite3_bind_text(readStmt_, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    int rc = sqlite3_step(readStmt_);
    ReadStatus status = ReadStatus::Missing;
    if (rc == SQLITE_ROW) {
        const void* blob = sqlite3_column_blob(readStmt_, 0);
        int size = sqlite3_column_bytes(readStmt_, 0);
        // A zero-length blob comes back as a null pointer; it is stored as an empty string.
        data->assign(static_cast<const char*>(blob), blob ? static_cast<std::size_t>(size) : 0);
        status = ReadStatus::Ok;
    } else if (rc != SQLITE_DONE) {
        Fail(rc, false);
        status = ReadStatus::Failed;
    }
    sqlite3_reset(readStmt_);
    sqlite3_clear_bindings(readStmt_);
    // Failed reads are not cached, so the next read of that name retries the database.
    if (cached && status != ReadStatus::Failed) {
        cache_.emplace(std::string(name),
                       status == ReadStatus::Ok ? std::optional<std::string>(*data) : std::nullopt);
    }
    return status;
}

// Upserts the value as REG_SZ; outside InTransaction the single statement commits on its own.
bool SqliteValueStore::Write(std::string_view name, std::string_view data) {
    StartWrite();
    sqlite3_bind_text(writeStmt_, 1, kSettingsKey, -1, SQLITE_STATIC);
    sqlite3_bind_text(writeStmt_, 2, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
    sqlite3_bind_blob(writeStmt_, 3, data.data(), static_cast<int>(data.size()), SQLITE_STATIC);
    int rc = sqlite3_step(writeStmt_);
    if (rc != SQLITE_DONE) {
        Fail(rc, true);
    }
    sqlite3_reset(writeStmt_);
    sqlite3_clear_bindings(writeStmt_);
    return rc == SQLITE_DONE;
}

}  // namespace corvane
