// value_store.h - the per-machine key of named 7-byte string values that
// holds Corvane's settings, and its SQLite implementation.
#ifndef CORVANE_APP_VALUE_STORE_H
#define CORVANE_APP_VALUE_STORE_H

#include <memory>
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

    virtual ~ValueStore() = default;
    virtual bool KeyExists() = 0;
    // Creates the key and writes every value in one step: either all of them
    // are stored or none.
    virtual bool CreateKeyWith(const std::vector<std::pair<std::string, std::string>>& values) = 0;
    virtual ReadStatus Read(std::string_view name, std::string* data) = 0;
    virtual bool Write(std::string_view name, std::string_view data) = 0;
    // Text of the last failure, for the user.
    virtual std::string LastError() const = 0;
};

// The store is the file registry.db; every read sees what another process
// committed before it, because each statement runs in its own transaction.
class SqliteValueStore final : public ValueStore {
public:
    // Opens or creates the database at `path`.  A file that is not a
    // database of ours, or that fails its integrity check, is left untouched
    // and reported in *error.
    static std::unique_ptr<SqliteValueStore> Open(const std::string& path, std::string* error);
    ~SqliteValueStore() override;

    bool KeyExists() override;
    bool CreateKeyWith(const std::vector<std::pair<std::string, std::string>>& values) override;
    ReadStatus Read(std::string_view name, std::string* data) override;
    bool Write(std::string_view name, std::string_view data) override;
    std::string LastError() const override { return lastError_; }

    SqliteValueStore(const SqliteValueStore&) = delete;
    SqliteValueStore& operator=(const SqliteValueStore&) = delete;

    // Extra values of the key that are not numbers (the home-page command).
    ReadStatus ReadText(std::string_view name, std::string* text) { return Read(name, text); }

private:
    SqliteValueStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}
    bool Prepare();
    void Fail(const char* what);

    sqlite3* db_;
    std::string path_;
    sqlite3_stmt* readStmt_ = nullptr;
    sqlite3_stmt* writeStmt_ = nullptr;
    sqlite3_stmt* keyStmt_ = nullptr;
    std::string lastError_;
};

// The folder that holds registry.db: $CORVANE_STATE_DIR when set, else
// /var/lib/corvane when it is writable or can be created, else
// $XDG_STATE_HOME/corvane (~/.local/state/corvane).  Creates the folder.
// `systemDir` is a parameter so tests never touch /var/lib.
std::string ResolveStateDir(std::string* error, const std::string& systemDir = "/var/lib/corvane");

}  // namespace corvane

#endif  // CORVANE_APP_VALUE_STORE_H
