#pragma once
// The drive map: the ordered list of drive records, detected from the
// system's optical drives (libcdio) or read from a map file. Every drive is
// reached without ASPI: its host adapter number is GetMaxHostAdapters() and
// its target its index in the list of detected devices.

#include <functional>
#include <string>
#include <vector>

#include "platform/cd/drive_info.h"

// There is no ASPI layer: loading answers "not usable", freeing does nothing.
int LoadASPI();
void FreeASPI();
// No host adapters are reached through ASPI.
int GetMaxHostAdapters();

// The detected devices: paths that libcdio opens (device nodes; ".cue"
// images stand in for drives). The detector replaces the system's list
// (tests); an empty function restores libcdio's device scan.
using CdDeviceDetector = std::function<std::vector<std::string>()>;
void SetCdDeviceDetector(CdDeviceDetector detector);
// Scans the devices again and keeps the result (what CMapDrive detects).
std::vector<std::string> DetectCdDevices();
// The device path of a detected device index from the last scan; "" when none.
std::string GetCdDevicePath(int index);

// A map file with a record count above this is damaged whatever its size.
inline constexpr uint32_t kMaxMapRecords = 4096;

class CMapDrive {
public:
    // With a non-zero argument the drives present are detected.
    explicit CMapDrive(int detect = 1);

    int GetMaxDrives() const { return static_cast<int>(drives_.size()); }
    // The record at `index`, or null past the end.
    TDriveInfo* GetInfo(int index);
    void AppendInfo(TDriveInfo info);
    void DeleteInfo(int index);
    void SetInfo(int index, TDriveInfo info);
    // Detects the drives again, replacing the list.
    void Reset();
    // Reads the records of a map file in place of the list; 0 (list unchanged)
    // for a missing, short or damaged file. Non-zero on success.
    int Read(const char* fileName);
    // Writes the records in list order; non-zero on success.
    int Store(const char* fileName) const;

private:
    std::vector<TDriveInfo> drives_;
};

// The records a map file's bytes hold; false for damaged content.
bool ParseDriveMap(const unsigned char* data, size_t size, std::vector<TDriveInfo>& out);
