/*
 * Checks that ReadDeviceClasses turns what a device library enumerates into a DeviceClassList, and
 * that LoadDeviceClasses reports libraries it cannot use. The scripted entry points are plain
 * functions that take their answers from the globals below. ScriptedEnum returns 0 once a class or
 * device index runs past gClasses, and that 0 is what ends the walk. The fixture resets every
 * global before each test, so changes one test makes cannot leak into the next.
 */
#include "app/device_classes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace corvane {
namespace {

// What the scripted device library answers.
struct ScriptedClass {
    std::string key;
    std::string name;
    std::vector<std::string> devices;
};
// What ScriptedStart returns; tests set it to 0 or -1 to make the start fail.
int gStartResult = 1;
std::vector<ScriptedClass> gClasses;
// Fills every buffer to its last byte, as a careless library might.
bool gFillToTheBrim = false;

int ScriptedStart() { return gStartResult; }

// Answers one device of one class by copying its key, class name and device name into the caller's
// buffers; the class fields repeat for every device of that class.
int ScriptedEnum(int classIndex, int deviceIndex, char* key, char* name, char* device) {
    if (classIndex < 0 || classIndex >= static_cast<int>(gClasses.size())) {
        return 0;
    }
    const ScriptedClass& c = gClasses[static_cast<std::size_t>(classIndex)];
    if (deviceIndex < 0 || deviceIndex >= static_cast<int>(c.devices.size())) {
        return 0;
    }
    // In this mode none of the three buffers gets a terminating NUL, so the reader has to end the
    // text itself.
    if (gFillToTheBrim) {
        std::memset(key, 'K', kDeviceTextSize);
        std::memset(name, 'N', kDeviceTextSize);
        std::memset(device, 'D', kDeviceTextSize);
        return 1;
    }
    std::strcpy(key, c.key.c_str());
    std::strcpy(name, c.name.c_str());
    std::strcpy(device, c.devices[static_cast<std::size_t>(deviceIndex)].c_str());
    return 1;
}

class ReadDeviceClassesTest : public ::testing::Test {
protected:
    void SetUp() override {
        gStartResult = 1;
        gFillToTheBrim = false;
        gClasses = {
            {"Display", "Display adapters", {"NVIDIA Corporation TU116 [GeForce GTX 1660]"}},
            {"Net", "Network adapters", {"Intel Corporation Ethernet Connection I219-V"}},
            {"DiskDrive",
             "Disk drives",
             {"Samsung SSD 970 EVO Plus 1TB", "ST2000DM008-2FR102", "WDC WD10EZEX-08WN4A0"}},
            {"USB", "Universal Serial Bus", {"Hub \xc3\xa9t\xc3\xa9"}},
        };
    }
    // The two functions are given in start, enumerate order; they reach their data only through
    // the globals, which is why the fixture resets them.
    DeviceEntryPoints api_{ScriptedStart, ScriptedEnum};
};

TEST_F(ReadDeviceClassesTest, KeepsTheLibrarysClassesAndDevicesInItsOrder) {
    DeviceClassList classes = ReadDeviceClasses(api_);
    ASSERT_EQ(classes.size(), gClasses.size());
    for (std::size_t i = 0; i < gClasses.size(); ++i) {
        SCOPED_TRACE(gClasses[i].key);
        EXPECT_EQ(classes[i].classKey, gClasses[i].key);
        EXPECT_EQ(classes[i].className, gClasses[i].name);
        EXPECT_EQ(classes[i].deviceNames, gClasses[i].devices);
        // DeviceCount must agree with the number of device names kept for the class.
        EXPECT_EQ(classes[i].DeviceCount(), static_cast<int>(gClasses[i].devices.size()));
    }
}

TEST_F(ReadDeviceClassesTest, AStartOfZeroOrLessGivesNoClasses) {
    // Both a zero and a negative start mean failure; each result is named if its check fails.
    for (int result : {0, -1}) {
        gStartResult = result;
        EXPECT_TRUE(ReadDeviceClasses(api_).empty()) << result;
    }
}

// A start that succeeds but has no class at index 0 gives an empty list, not an error.
TEST_F(ReadDeviceClassesTest, NoClassAtAllGivesAnEmptyList) {
    gClasses.clear();
    EXPECT_TRUE(ReadDeviceClasses(api_).empty());
}

TEST_F(ReadDeviceClassesTest, ABufferFilledToTheLastByteStillEndsInATerminatedText) {
    gClasses.resize(1);
    gFillToTheBrim = true;
    DeviceClassList classes = ReadDeviceClasses(api_);
    ASSERT_EQ(classes.size(), 1u);
    // A buffer of kDeviceTextSize bytes yields kDeviceTextSize - 1 characters, because the last
    // byte is given up to the terminator.
    EXPECT_EQ(classes[0].classKey, std::string(kDeviceTextSize - 1, 'K'));
    EXPECT_EQ(classes[0].className, std::string(kDeviceTextSize - 1, 'N'));
    EXPECT_EQ(classes[0].deviceNames[0], std::string(kDeviceTextSize - 1, 'D'));
}

TEST(LoadDeviceClasses, AMissingLibraryOrEntryPointIsReportedAndGivesNoClasses) {
    // The list starts non-empty so the test can show that a failed load clears it.
    DeviceClassList classes{{"Display", "Display adapters", {"left over"}}};
    std::string missing;
    std::string loaderError;
    EXPECT_EQ(
        LoadDeviceClasses(&classes, &missing, &loaderError, "libcorvane-no-such-device-library.so"),
        SharedLibrary::LoadStatus::NotFound);
    EXPECT_TRUE(classes.empty());
    EXPECT_NE(loaderError.find("libcorvane-no-such-device-library.so"), std::string::npos);

    // The sensor library, beside the program, has none of the device
    // library's entry points.
    classes = {{"Display", "Display adapters", {"left over"}}};
    // This library loads, but the device entry points are not in it; the name reported as missing
    // is DI_Start, and the list is cleared again.
    EXPECT_EQ(LoadDeviceClasses(&classes, &missing, &loaderError, "libsenvik.so"),
              SharedLibrary::LoadStatus::MissingEntryPoint);
    EXPECT_EQ(missing, "DI_Start");
    EXPECT_TRUE(classes.empty());
}

}  // namespace
}  // namespace corvane
