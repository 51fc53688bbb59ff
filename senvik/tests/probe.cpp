// Prints what Senvik sees, for the tests that run it under a faked /sys.
//   senvik_probe --config FILE   libsensors with exactly that configuration
//   senvik_probe --system DIR    libsensors as the library runs it, with DIR
//                                in place of /etc
//   senvik_probe --library PATH  the shipped library through dlopen (system
//                                configuration, or SENVIK_SIMULATE)
//   senvik_probe --steps PATH SCRIPT
//                                the shipped library while SCRIPT changes the
//                                faked /sys under it (see RunSteps)
// Output: one "chip" line, then "channel N present=P value=V" for 0..9, each
// followed by "limits N reported=R lower=L upper=U" (nan when not reported),
// "traits N bits=B high=H" and "source N TEXT".
#include "senvik/senvik.h"

#include "senvik/src/channels.h"
#include "senvik/src/hwmon.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

namespace {

void PrintChip(const ChipInfo& info) {
    std::printf("chip id=0x%x bus=%d iobase=0x%x name=%s\n", info.chipId, info.busInterface,
                static_cast<unsigned>(static_cast<uint16_t>(info.ioBase)), info.chipName);
}

void PrintLimits(int channel, int reported, double lower, double upper) {
    std::printf("limits %d reported=%d lower=%.17g upper=%.17g\n", channel, reported, lower, upper);
}

void PrintTraits(int channel, unsigned bits, double high, const char* source) {
    std::printf("traits %d bits=%u high=%.17g\nsource %d %s\n", channel, bits, high, channel,
                source);
}

int ProbeCore(std::unique_ptr<senvik::SensorSource> source) {
    if (!source) {
        std::printf("open failed\n");
        return 1;
    }
    PrintChip(source->Chip());
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
        std::printf("channel %d present=%d value=%.17g\n", c, source->Present(c) ? 1 : 0,
                    source->Read(c));
        const senvik::ChannelLimits limits = source->Limits(c);
        PrintLimits(c, limits.lower || limits.upper ? 1 : 0, limits.lower.value_or(NAN),
                    limits.upper.value_or(NAN));
        const senvik::ChannelTraits traits = source->Traits(c);
        PrintTraits(c, traits.bits, traits.high.value_or(NAN), source->SourceName(c).c_str());
    }
    return 0;
}

template <typename F>
F Symbol(void* handle, const char* name) {
    void* p = dlsym(handle, name);
    if (!p) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F>(p);
}

// Channel c through its reader, as the program calls it.
double ReadChannel(void* handle, int c) {
    static const char* const voltages[] = {"DRV_VinP12Voltage",  "DRV_VinN12Voltage",
                                           "DRV_VinP5Voltage",   "DRV_VinN5Voltage",
                                           "DRV_VinP3_3Voltage", "DRV_VCoreaVoltage"};
    static const char* const temperatures[] = {"DRV_CPUTemperature", "DRV_SYSTemperature"};
    static const char* const fans[] = {"DRV_CPUFanSpeed", "DRV_CHAFanSpeed"};
    if (senvik::IsVoltage(c))
        return Symbol<double (*)()>(handle, voltages[c])();
    if (senvik::IsTemperature(c)) {
        float celsius = 0;
        uint32_t raw = 0;
        Symbol<int (*)(float*, uint32_t*)>(handle, temperatures[c - SENVIK_CPU_TEMP])(&celsius,
                                                                                      &raw);
        return celsius;
    }
    return Symbol<int (*)()>(handle, fans[c - SENVIK_CPU_FAN])();
}

int ProbeLibrary(const char* path) {
    void* handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto open = Symbol<int (*)()>(handle, "DRV_OpenDevFile");
    auto initial = Symbol<int (*)(ChipInfo*)>(handle, "DRV_Initial");
    auto close = Symbol<int (*)()>(handle, "DRV_CloseDevFile");
    auto present = Symbol<int (*)(int)>(handle, "DRV_ChannelPresent");
    auto limits = Symbol<int (*)(int, double*, double*)>(handle, "DRV_ChannelLimits");
    if (!open()) {
        std::printf("open failed\n");
        return 1;
    }
    ChipInfo info{};
    if (!initial(&info)) {
        std::printf("initial failed\n");
        return 1;
    }
    PrintChip(info);
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
        const double value = ReadChannel(handle, c);
        std::printf("channel %d present=%d value=%.17g\n", c, present(c), value);
        double lower = NAN;
        double upper = NAN;
        const int reported = limits(c, &upper, &lower);
        PrintLimits(c, reported, lower, upper);
        unsigned bits = 0;
        double high = NAN;
        char text[128] = "";
        Symbol<int (*)(int, unsigned*, double*)>(handle, "DRV_ChannelTraits")(c, &bits, &high);
        Symbol<int (*)(int, char*, int)>(handle, "DRV_ChannelSource")(c, text, sizeof text);
        PrintTraits(c, bits, high, text);
    }
    close();
    dlclose(handle);
    return 0;
}

// Reads every channel through the library's readers, as the program does,
// each followed by DRV_ChannelReadOk:
//   "read LABEL N ok=K value=V"
void ReadAll(void* handle, const std::string& label) {
    auto readOk = Symbol<int (*)(int)>(handle, "DRV_ChannelReadOk");
    for (int c = 0; c < SENVIK_CHANNEL_COUNT; ++c) {
        const double value = ReadChannel(handle, c);
        std::printf("read %s %d ok=%d value=%.17g\n", label.c_str(), c, readOk(c), value);
    }
    std::fflush(stdout);
}

// The script changes the faked /sys the way a user's machine does while the
// library runs; paths are relative to $UMOCKDEV_DIR.  One step a line:
//   read LABEL            read every channel (see ReadAll)
//   remove PATH           delete a file, link or whole folder
//   write PATH TEXT...    replace a file's text
//   mkdir PATH            make a folder
//   move FROM TO          rename
//   link TARGET PATH      make a symbolic link
//   sleep SECONDS
int RunSteps(const char* library, const char* script) {
    namespace fs = std::filesystem;
    const char* root = std::getenv("UMOCKDEV_DIR");
    if (!root) {
        std::fprintf(stderr, "--steps runs under umockdev-run\n");
        return 2;
    }
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    if (!Symbol<int (*)()>(handle, "DRV_OpenDevFile")()) {
        std::printf("open failed\n");
        return 1;
    }
    std::ifstream steps(script);
    std::string line;
    while (std::getline(steps, line)) {
        std::istringstream words(line);
        std::string step, a, b;
        words >> step >> a;
        const fs::path path = fs::path(root) / a;
        std::error_code error;
        if (step == "read") {
            ReadAll(handle, a);
        } else if (step == "remove") {
            fs::remove_all(path, error);
        } else if (step == "write") {
            std::getline(words >> std::ws, b);
            std::ofstream(path, std::ios::trunc) << b << "\n";
        } else if (step == "mkdir") {
            fs::create_directory(path, error);
        } else if (step == "move") {
            words >> b;
            fs::rename(path, fs::path(root) / b, error);
        } else if (step == "link") {
            words >> b;
            fs::create_symlink(a, fs::path(root) / b, error);
        } else if (step == "sleep") {
            std::this_thread::sleep_for(std::chrono::duration<double>(std::stod(a)));
        } else if (!step.empty()) {
            std::fprintf(stderr, "unknown step %s\n", step.c_str());
            return 2;
        }
        if (error) {
            std::fprintf(stderr, "%s: %s\n", line.c_str(), error.message().c_str());
            return 2;
        }
    }
    Symbol<int (*)()>(handle, "DRV_CloseDevFile")();
    dlclose(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--config") == 0)
        return ProbeCore(senvik::OpenSensors(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--system") == 0)
        return ProbeCore(senvik::OpenSystemSensors(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--library") == 0)
        return ProbeLibrary(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--steps") == 0)
        return RunSteps(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: %s --config FILE | --system DIR | --library PATH | --steps PATH SCRIPT\n",
                 argv[0]);
    return 2;
}
