/* tabulo.h - the DMI library's interface (libtabulo.so).
 *
 * The library reads the machine's DMI structure table once per DMI_Initial
 * and answers from what it decoded.  Load it by name (dlopen("libtabulo.so"))
 * and bind each function by the name below, or link against it directly.
 *
 * Texts are NUL-terminated 8-bit strings owned by the library: never free or
 * change them.  They stay valid while the library is loaded and change only
 * when a later DMI_Initial overwrites them; copy them before unloading.
 *
 * Counted results (memory modules, caches, ports, slots) are indexed from 1
 * to their count.  Any other index is safe and answers "" or 0.
 *
 * Every function is single-threaded: call them from one thread only.
 */
#ifndef TABULO_TABULO_H
#define TABULO_TABULO_H

#ifdef __cplusplus
extern "C" {
#endif

/* Both return 1 and have no other effect; they frame a session of calls. */
int DMI_Open(void);
int DMI_Close(void);

/* Reads and decodes the DMI table.  Returns 1 when a table was read, 0 when
 * this machine offers no readable source.  The counts of memory modules,
 * caches, ports, slots and languages start again from 0; every other result
 * keeps its previous value until the new table overwrites it.
 *
 * Sources, in order: the kernel's SMBIOS tables (root only), the BIOS
 * segment in /dev/mem (root only), and, for every other user, the
 * world-readable /sys/class/dmi/id files, which give the BIOS, system, board
 * and enclosure texts without serial numbers. */
int DMI_Initial(void);

/* Returns the error code and resets it; the library never sets one, so this
 * is always 0. */
int DMI_GetErrorCode(void);

/* BIOS (structure type 0). */
const char* DMI_BiosVendor(void);
const char* DMI_BiosVersion(void);
const char* DMI_BiosDate(void);

/* System (type 1): manufacturer, product name, version, serial number. */
const char* DMI_SysManu(void);
const char* DMI_SysProduct(void);
const char* DMI_SysVersion(void);
const char* DMI_SysSN(void);

/* Base board (type 2): manufacturer, product, version, serial number. */
const char* DMI_BoardManu(void);
const char* DMI_BoardProduct(void);
const char* DMI_BoardVersion(void);
const char* DMI_BoardSN(void);

/* Enclosure (type 3): manufacturer, version, serial number, asset tag. */
const char* DMI_SysEn_Manu(void);
const char* DMI_SysEn_Version(void);
const char* DMI_SysEn_SN(void);
const char* DMI_SysEn_TagNo(void);

/* Processor (type 4): socket designation, manufacturer, version. */
const char* DMI_SocketName(void);
const char* DMI_ProcessorManu(void);
const char* DMI_ProcessorVersion(void);
/* The processor's current speed in MHz. */
int DMI_ProcessorExternClock(void);

/* 1 once any processor structure named a cache of that level; never reset
 * while the library is loaded. */
int DMI_L1_CacheExist(void);
int DMI_L2_CacheExist(void);
int DMI_L3_CacheExist(void);

/* Caches (type 7): how many are kept (at most 7), and the installed-size word
 * of cache index: bits 0-14 count 1 KiB units, or 64 KiB units when bit 15
 * is set. */
int DMI_L_CacheNumber(void);
int DMI_CacheSize(int index);

/* Memory controller (type 5): largest module in MB, number of slots. */
int DMI_MaxMemorySize(void);
int DMI_MemorySlots(void);

/* Memory modules (type 6, at most 7 kept): installed size in MB (0 when not
 * installed), current speed in ns (0 when unknown) and the socket
 * designation. */
int DMI_MemorySize(int index);
int DMI_MemorySpeed(int index);
const char* DMI_MemoryType(int index);

/* Memory devices (type 17, at most 32 kept), offered only when the table
 * holds no memory module structure (type 6), as every table written since
 * about 2005 does: the count (0 where modules are offered), the socket's
 * locator and bank locator, the size in MB (0 for an empty socket or an
 * unknown size), the speed in MT/s (0 when unknown) and the memory type
 * ("SDRAM", "DDR4", "LPDDR4", ...; "" for a value no standard names). */
int DMI_MemoryDeviceNumber(void);
const char* DMI_MemoryDeviceLocator(int index);
const char* DMI_MemoryDeviceBank(int index);
int DMI_MemoryDeviceSize(int index);
int DMI_MemoryDeviceSpeed(int index);
const char* DMI_MemoryDeviceType(int index);

/* Port connectors (type 8, at most 19 kept): count, internal and external
 * reference designators. */
int DMI_PortNumber(void);
const char* DMI_PortInterName(int index);
const char* DMI_PortExterName(int index);

/* System slots (type 9, at most 19 kept): count, designation, and 1 when the
 * slot is in use. */
int DMI_SlotNumber(void);
const char* DMI_SlotName(int index);
int DMI_SlotUsage(int index);

/* Self-test of the library's name tree; returns 1.  Touches no DMI result. */
int DMI_Test(void);

/* Installs the function that shows the library's messages (a /dev/mem that
 * exists but cannot be opened or read; other sources fail in silence).  title may be "" and text
 * may hold line feeds.  A null handler restores the default, which writes "title: text" to standard
 * error. */
void DMI_SetMessageHandler(void (*handler)(const char* title, const char* text));

#ifdef __cplusplus
}
#endif

#endif /* TABULO_TABULO_H */
