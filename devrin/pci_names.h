// pci_names.h - vendor and device names from pci.ids through libpci, for PCI
// functions that udev's hardware database does not name.  Only the file is
// read: the hardware database is asked by the scan itself, through its own
// udev context.
#ifndef DEVRIN_PCI_NAMES_H
#define DEVRIN_PCI_NAMES_H

#include <string>

struct pci_access;

namespace devrin {

class PciNames {
public:
    // idsFile: the pci.ids to read; empty for libpci's own.
    explicit PciNames(const std::string& idsFile = {});
    ~PciNames();
    PciNames(const PciNames&) = delete;
    PciNames& operator=(const PciNames&) = delete;

    // Empty when the name is not known or pci.ids cannot be read.
    std::string Vendor(unsigned vendorId);
    std::string Device(unsigned vendorId, unsigned deviceId);

    // Why the names could not be read; empty while all is well.
    const std::string& Failure() const { return failure_; }

private:
    std::string Lookup(int flags, unsigned vendorId, unsigned deviceId);

    pci_access* access_ = nullptr;
    std::string idsFile_;
    std::string failure_;
};

}  // namespace devrin

#endif  // DEVRIN_PCI_NAMES_H
