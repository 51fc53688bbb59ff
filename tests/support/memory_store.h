// memory_store.h - a settings store held in a map, for tests that need a
// ValueStore without a database.  Counts its reads and writes, and which
// writes came in one step.
#ifndef CORVANE_TESTS_SUPPORT_MEMORY_STORE_H
#define CORVANE_TESTS_SUPPORT_MEMORY_STORE_H

#include "app/value_store.h"

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvane::testing {

class MemoryStore final : public ValueStore {
public:
    ReadStatus FindKey() override { return exists ? ReadStatus::Ok : ReadStatus::Missing; }
    bool FillKey(const Values& values) override {
        for (const auto& [name, data] : values) {
            this->values.emplace(name, data);
        }
        exists = true;
        return true;
    }
    ReadStatus Read(std::string_view name, std::string* data) override {
        ++reads;
        auto it = values.find(std::string(name));
        if (it == values.end()) {
            return ReadStatus::Missing;
        }
        *data = it->second;
        return ReadStatus::Ok;
    }
    bool Write(std::string_view name, std::string_view data) override {
        if (refuseWrites) {
            return false;
        }
        ++writes;
        singleWrites += inWriteAll ? 0 : 1;
        values[std::string(name)] = std::string(data);
        return true;
    }
    // All of them or none, as the database's transaction.
    bool WriteAll(const Values& batch) override {
        if (refuseWrites) {
            return false;
        }
        ++writeAlls;
        inWriteAll = true;
        for (const auto& [name, data] : batch) {
            Write(name, data);
        }
        inWriteAll = false;
        return true;
    }
    std::string LastError() const override {
        return refuseWrites ? "The settings store /state/registry.db cannot be written: attempt to "
                              "write a readonly database"
                            : std::string();
    }

    bool exists = false;
    bool refuseWrites = false;  // as a read-only file does
    std::map<std::string, std::string> values;
    int reads = 0;
    int writes = 0;
    int writeAlls = 0;     // steps of several values (WriteAll)
    int singleWrites = 0;  // writes outside such a step
    bool inWriteAll = false;
};

}  // namespace corvane::testing

#endif  // CORVANE_TESTS_SUPPORT_MEMORY_STORE_H
