// dmi_data.h - the decoded results that the DMI_* getters answer from.
#ifndef TABULO_DMI_DATA_H
#define TABULO_DMI_DATA_H

namespace tabulo {

inline constexpr int kTextSize = 80;  // 79 characters and the NUL
inline constexpr int kMaxMemoryModules = 7;
inline constexpr int kMaxCaches = 7;
inline constexpr int kMaxPorts = 19;
inline constexpr int kMaxSlots = 19;
inline constexpr int kMaxMemoryDevices = 32;

using Text = char[kTextSize];

// Counted rows are indexed from 1; index 0 is never filled.
struct DmiData {
    Text biosVendor, biosVersion, biosDate;
    Text sysManu, sysProduct, sysVersion, sysSN;
    Text boardManu, boardProduct, boardVersion, boardSN;
    Text sysEnManu, sysEnVersion, sysEnSN, sysEnTagNo;
    Text socketName, processorManu, processorVersion;
    int processorSpeed;
    int l1CacheExist, l2CacheExist, l3CacheExist;

    int m_MaxMemorySize;
    int m_NoMemorySlots;

    int memoryModuleCount;
    int m_InstallSize[kMaxMemoryModules + 1];
    int currentSpeed[kMaxMemoryModules + 1];
    Text StrMemSock[kMaxMemoryModules + 1];

    int cacheCount;
    int m_CacheSize[kMaxCaches + 1];

    int portCount;
    Text InterName[kMaxPorts + 1];
    Text ExterName[kMaxPorts + 1];

    int slotCount;
    Text SlotName[kMaxSlots + 1];
    int m_SlotUsage[kMaxSlots + 1];

    int languageCount;

    // Memory devices (type 17), offered by the getters only when the table
    // has no memory module (type 6) structure.
    int memoryDeviceCount;
    Text deviceLocator[kMaxMemoryDevices + 1];
    Text deviceBank[kMaxMemoryDevices + 1];
    int deviceSize[kMaxMemoryDevices + 1];   // MB; 0 when empty or unknown
    int deviceSpeed[kMaxMemoryDevices + 1];  // MT/s; 0 when unknown
    Text deviceType[kMaxMemoryDevices + 1];
};

// One per process, zero at load; written by the walk, read by the getters.
extern DmiData g_dmiData;

}  // namespace tabulo

#endif  // TABULO_DMI_DATA_H
