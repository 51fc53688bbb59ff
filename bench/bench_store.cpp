// Cost of one settings read, as the evaluation makes up to twenty a second.
#include "app/monitor_settings.h"
#include "app/value_store.h"

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

int main() {
    using namespace corvane;
    // mkdtemp replaces the six X's in place, so the pattern must be a writable array, not a string
    // literal.
    char pattern[] = "/tmp/corvane-bench-XXXXXX";
    std::string dir = ::mkdtemp(pattern);
    std::string error;
    auto store = SqliteValueStore::Open(dir + "/registry.db", &error);
    if (!store) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ChannelTable channels = kChipDefaults[W83627HF];
    MonitorSettings settings(*store, channels, nullptr);
    settings.StartUp(channels);

    constexpr int kReads = 200000;
    double sum = 0.0;
    auto start = std::chrono::steady_clock::now();
    // i % kChannelCount cycles through every channel, and i % 2 alternates the second argument
    // between 0 and 1.
    for (int i = 0; i < kReads; ++i) {
        sum += settings.ReadSetting(ChannelItem(i % kChannelCount), i % 2);
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    // The total time divided by the 200000 reads gives microseconds per read.
    double micros = std::chrono::duration<double, std::micro>(elapsed).count() / kReads;
    // The checksum is printed so that every read's result is used.
    std::printf("one store read: %.2f us (%d reads, checksum %.1f)\n", micros, kReads, sum);
    // The store is closed before its folder is removed.
    store.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
    return 0;
}
