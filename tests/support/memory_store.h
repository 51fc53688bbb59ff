// memory_store.h - a settings store held in a map, for tests that need a
// ValueStore without a database.  Counts its reads and writes.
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
    bool KeyExists() override { return exists; }
    bool CreateKeyWith(const std::vector<std::pair<std::string, std::string>>& values) override {
        for (const auto& [name, data] : values) {
            this->values[name] = data;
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
        ++writes;
        values[std::string(name)] = std::string(data);
        return true;
    }
    std::string LastError() const override { return {}; }

    bool exists = false;
    std::map<std::string, std::string> values;
    int reads = 0;
    int writes = 0;
};

}  // namespace corvane::testing

#endif  // CORVANE_TESTS_SUPPORT_MEMORY_STORE_H
