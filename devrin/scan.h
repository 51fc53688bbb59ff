// scan.h - the walk over the kernel's device tree that finds every device the
// library reports, through libudev.
#ifndef DEVRIN_SCAN_H
#define DEVRIN_SCAN_H

#include <vector>

#include "devrin/classes.h"

struct udev;

namespace devrin {

class PciNames;

// Every device of the reported classes, unsorted.  Attributes are read from
// the devices' sysfs folders with a size limit; names that udev's database
// lacks for PCI functions come from pciNames.
std::vector<FoundDevice> ScanDevices(udev* context, PciNames& pciNames);

}  // namespace devrin

#endif  // DEVRIN_SCAN_H
