/*
 * devrin.h - the device library's C interface.
 *
 * libdevrin.so lists the machine's devices by class for a device manager:
 * PCI devices by class code, keyboards and mice, ports, printers, modems,
 * connected monitors (named from their EDID), disk drives, optical drives and
 * floppy drives.  It reads the kernel's device tree through libudev and names
 * devices from the hardware database (udev's ID_VENDOR_FROM_DATABASE and
 * ID_MODEL_FROM_DATABASE; libpci's pci.ids where udev has no name).
 *
 * The library exports exactly the three functions declared here (a linker
 * version script keeps everything else local).  It needs no Qt.  Calls are
 * made from one thread; nothing in the library takes a lock.
 */
#ifndef DEVRIN_DEVRIN_H
#define DEVRIN_DEVRIN_H

#ifdef __cplusplus
extern "C" {
#endif

/* Size of each text buffer that DI_EnumDeviceInformation fills, NUL included. */
enum { DEVRIN_TEXT_SIZE = 260 };

/*
 * Reads the machine's devices and keeps the list until the next DI_Start.
 * Returns 1 when the list was read (it may hold no class at all), 0 when
 * udev cannot be opened; then the list is empty and the reason is reported
 * through the message handler.
 */
int DI_Start(void);

/*
 * Copies the class key, the class name and the name of device deviceIndex of
 * class classIndex, as NUL-terminated UTF-8 texts of at most 259 bytes (cut
 * at a character boundary), into the three caller's buffers of
 * DEVRIN_TEXT_SIZE bytes each.  Returns 1 when that class has that device,
 * 0 otherwise (also before the first DI_Start); then the buffers are left
 * alone.  A null buffer is skipped.
 *
 * Classes come in a fixed order and only when they have a device; their keys
 * are "Display", "MEDIA", "Net", "hdc", "fdc", "Adapter", "SYSTEM",
 * "Keyboard", "Mouse", "Ports", "Printer", "Modem", "Monitor", "DiskDrive",
 * "CDROM" and "FloppyDisk".  Within a class, PCI functions come first in
 * bus order, then the other devices in device-tree order.  A device
 * without a name of its own is called by its class name and its kernel
 * name, for example "Disk drives (vda)".
 */
int DI_EnumDeviceInformation(int classIndex, int deviceIndex, char* classKey, char* className,
                             char* deviceName);

/*
 * Installs the function that receives the library's error reports (a title
 * and a text).  Null restores the default, which writes "title: text" to
 * standard error.
 */
void DI_SetMessageHandler(void (*handler)(const char* title, const char* text));

#ifdef __cplusplus
}
#endif

#endif /* DEVRIN_DEVRIN_H */
