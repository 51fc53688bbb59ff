#include "devrin/pci_names.h"

#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <pci/pci.h>
}

namespace devrin {

namespace {

// libpci's error handler must not return (its default ends the process), so
// a damaged pci.ids jumps back out of the lookup instead.  No object with a
// destructor lives between the setjmp and the handler.
std::jmp_buf* g_lookupJump = nullptr;
char g_lookupError[256];

// The GNU spelling: libpci's hook has a noreturn function type, which the
// standard attribute does not give the function.
__attribute__((noreturn)) void OnPciError(char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(g_lookupError, sizeof g_lookupError, format, args);
    va_end(args);
    if (g_lookupJump == nullptr) {
        std::abort();  // libpci is only asked inside LookupName
    }
    std::longjmp(*g_lookupJump, 1);
}

void OnPciWarning(char*, ...) {}

// Returns 1 with the name in buffer, 0 when unknown, -1 when libpci failed.
int LookupName(pci_access* access, char* buffer, int size, int flags, unsigned vendorId,
               unsigned deviceId) {
    std::jmp_buf jump;
    g_lookupJump = &jump;
    if (setjmp(jump) != 0) {
        g_lookupJump = nullptr;
        return -1;
    }
    const char* name =
        pci_lookup_name(access, buffer, size, flags | PCI_LOOKUP_NO_NUMBERS | PCI_LOOKUP_NO_HWDB,
                        vendorId, deviceId);
    g_lookupJump = nullptr;
    return name != nullptr ? 1 : 0;
}

}  // namespace

PciNames::PciNames(const std::string& idsFile) : idsFile_(idsFile) {
    access_ = pci_alloc();
    if (access_ == nullptr) {
        failure_ = "libpci cannot be set up";
        return;
    }
    access_->error = OnPciError;
    access_->warning = OnPciWarning;
    access_->debug = OnPciWarning;
    if (!idsFile_.empty()) {
        pci_set_name_list_path(access_, idsFile_.data(), 0);
    }
}

PciNames::~PciNames() {
    if (access_ != nullptr) {
        pci_cleanup(access_);
    }
}

std::string PciNames::Lookup(int flags, unsigned vendorId, unsigned deviceId) {
    if (access_ == nullptr || !failure_.empty()) {
        return {};
    }
    char buffer[512];
    g_lookupError[0] = '\0';
    int found = LookupName(access_, buffer, sizeof buffer, flags, vendorId, deviceId);
    if (found < 0) {
        // The list may be half read; ask no more of it.
        failure_ = g_lookupError;
        return {};
    }
    return found > 0 ? std::string(buffer) : std::string{};
}

std::string PciNames::Vendor(unsigned vendorId) { return Lookup(PCI_LOOKUP_VENDOR, vendorId, 0); }

std::string PciNames::Device(unsigned vendorId, unsigned deviceId) {
    return Lookup(PCI_LOOKUP_DEVICE, vendorId, deviceId);
}

}  // namespace devrin
