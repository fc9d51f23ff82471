#pragma once
// The drive records of the CD access layer: the 112-byte `TDriveInfo` as the
// drive map stores it, and `CMapInfo` with the names of the drive types.

#include <cstddef>
#include <cstdint>

// Copy modes of a drive record.
inline constexpr int32_t kCopyModeNormal = 0;
inline constexpr int32_t kCopyModeSectorSync = 1;
inline constexpr int32_t kCopyModeBurst = 2;

// Sectors read per cycle when a record says 0.
inline constexpr int32_t kDefaultSectorsPerCycle = 27;

#pragma pack(push, 1)
struct TDriveInfo {
    int32_t target = 0;           // SCSI target; for a drive reached without ASPI its device index
    int32_t lun = 0;
    int32_t hostAdapter = 0;      // at least GetMaxHostAdapters(): reached without ASPI
    int32_t type = 0;             // index into CMapInfo's type names
    int32_t sectorsPerCycle = 0;  // 0 means 27
    int32_t syncSectors = 0;
    int32_t copyMode = 0;         // kCopyMode*
    char vendor[9] = {};
    char name[17] = {};
    uint8_t reserved1[2] = {};
    int32_t readSpeed = 0;        // bytes per second, 0 the drive's default
    uint8_t reserved2[16] = {};
    int32_t useC2 = 0;
    uint8_t reserved3[8] = {};
    int32_t altSync = 0;
    uint8_t reserved4[8] = {};
    int32_t showCdText = 0;
    uint8_t reserved5[8] = {};
};
#pragma pack(pop)

static_assert(sizeof(TDriveInfo) == 112);
static_assert(offsetof(TDriveInfo, vendor) == 28);
static_assert(offsetof(TDriveInfo, name) == 37);
static_assert(offsetof(TDriveInfo, readSpeed) == 56);
static_assert(offsetof(TDriveInfo, useC2) == 76);
static_assert(offsetof(TDriveInfo, altSync) == 88);
static_assert(offsetof(TDriveInfo, showCdText) == 100);

// Copies `text` into a fixed field, cut at a UTF-8 character boundary, always terminated.
void SetDriveText(char* field, size_t fieldSize, const char* text);
// Terminates the vendor and name fields of a record read from outside.
void TerminateDriveTexts(TDriveInfo& info);

class CMapInfo {
public:
    static constexpr int kTypeCount = 22;
    // The type name of index 0..21; "" outside.
    const char* GetTypName(int index) const;
};
