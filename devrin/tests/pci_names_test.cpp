// Names from pci.ids through libpci, and a damaged pci.ids: libpci's own
// error handler would end the process there.
#include "devrin/pci_names.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using devrin::PciNames;

std::string WriteIds(const std::string& text) {
    char path[] = "/tmp/devrin-ids-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::FILE* file = fdopen(fd, "w");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    return path;
}

TEST(PciNames, NamesFromAnIdsFile) {
    std::string path =
        WriteIds("8086  Intel Corporation\n\t15bc  Ethernet Connection (7) I219-V\n");
    PciNames names(path);
    EXPECT_EQ(names.Vendor(0x8086), "Intel Corporation");
    EXPECT_EQ(names.Device(0x8086, 0x15bc), "Ethernet Connection (7) I219-V");
    EXPECT_EQ(names.Device(0x8086, 0x0001), "");
    EXPECT_EQ(names.Vendor(0x1234), "");
    EXPECT_EQ(names.Failure(), "");
    std::remove(path.c_str());
}

TEST(PciNames, MissingOrDamagedIdsFileGivesNoNamesAndKeepsTheProcess) {
    PciNames missing("/nonexistent/pci.ids");
    EXPECT_EQ(missing.Vendor(0x8086), "");
    EXPECT_EQ(missing.Failure(), "");

    std::string path = WriteIds("8086  Intel Corporation\nthis is not an id line\n");
    PciNames damaged(path);
    EXPECT_EQ(damaged.Device(0x8086, 0x15bc), "");
    EXPECT_NE(damaged.Failure(), "");
    // Once failed, the half-read list is not asked again.
    EXPECT_EQ(damaged.Vendor(0x8086), "");
    std::remove(path.c_str());
}

}  // namespace
