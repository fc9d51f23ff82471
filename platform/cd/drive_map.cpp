/*
 * Builds the list of CD drives and stores or loads it as a binary map file. A scan, by libcdio or
 * by an installed detector, yields device paths, and Reset turns each into a record whose target
 * is the path's position in that scan. The paths stay in a global list guarded by a mutex, from
 * which GetCdDevicePath turns a target back into a path. A later scan can change the order, so a
 * target only has meaning against the latest list.
 */
#include "platform/cd/drive_map.h"

#include <cdio/cdio.h>
#include <cdio/device.h>

#include <cstring>
#include <mutex>

#include "platform/base/byte_order.h"
#include "platform/fs/atomic_file.h"

namespace {

// "VCDM", version 1, the record count, then the records.
constexpr unsigned char kMagic[4] = {'V', 'C', 'D', 'M'};
constexpr uint32_t kVersion = 1;
constexpr size_t kHeaderBytes = 12;

std::mutex g_devicesLock;
CdDeviceDetector g_detector;
std::vector<std::string> g_devices;

std::vector<std::string> ScanSystemDevices() {
    std::vector<std::string> found;
    // libcdio hands over a null-terminated array that the caller must free, so the paths are
    // copied into strings first.
    char** list = cdio_get_devices(DRIVER_DEVICE);
    if (list == nullptr) return found;
    for (char** p = list; *p != nullptr; ++p) found.emplace_back(*p);
    cdio_free_device_list(list);
    return found;
}

TDriveInfo DetectedRecord(int index, const std::string& path) {
    TDriveInfo info;
    info.target = index;
    info.hostAdapter = GetMaxHostAdapters();
    info.sectorsPerCycle = kDefaultSectorsPerCycle;
    info.syncSectors = 3;
    info.copyMode = kCopyModeNormal;
    const bool image = path.size() > 4 && strcasecmp(path.c_str() + path.size() - 4, ".cue") == 0;
    // An image takes the last type index, 21, and a real device takes 0.
    info.type = image ? CMapInfo::kTypeCount - 1 : 0;
    cdio_hwinfo_t hw{};
    bool named = false;
    if (!image) {
        if (CdIo_t* cdio = cdio_open(path.c_str(), DRIVER_DEVICE)) {
            if (cdio_get_hwinfo(cdio, &hw)) {
                SetDriveText(info.vendor, sizeof(info.vendor), hw.psz_vendor);
                SetDriveText(info.name, sizeof(info.name), hw.psz_model);
                named = info.name[0] != '\0';
            }
            cdio_destroy(cdio);
        }
    }
    // Without a model name the last path component serves, so "/dev/sr0" shows as "sr0". The
    // vendor is overwritten as well, even if the drive reported one.
    if (!named) {
        const size_t slash = path.find_last_of('/');
        SetDriveText(info.vendor, sizeof(info.vendor), image ? "Image" : "");
        SetDriveText(info.name, sizeof(info.name), path.c_str() + (slash == std::string::npos ? 0 : slash + 1));
    }
    return info;
}

}  // namespace

int LoadASPI() { return 0; }
void FreeASPI() {}
int GetMaxHostAdapters() { return 0; }

void SetCdDeviceDetector(CdDeviceDetector detector) {
    std::lock_guard lock(g_devicesLock);
    g_detector = std::move(detector);
    // Dropping the paths makes the next GetCdDevicePath scan with the new detector instead of
    // answering from the old list.
    g_devices.clear();
}

std::vector<std::string> DetectCdDevices() {
    CdDeviceDetector detector;
    {
        // The detector is copied under the lock but run outside it, so a slow device scan does not
        // hold up other callers.
        std::lock_guard lock(g_devicesLock);
        detector = g_detector;
    }
    std::vector<std::string> found = detector ? detector() : ScanSystemDevices();
    std::lock_guard lock(g_devicesLock);
    g_devices = found;
    return found;
}

std::string GetCdDevicePath(int index) {
    std::lock_guard lock(g_devicesLock);
    // An empty result looks the same as no scan, so the scan repeats on each call until a device
    // turns up. The detector runs with the non-recursive lock held here and must not call back
    // into functions that take it.
    if (g_devices.empty()) {
        // A map read from its file names devices by index: scan once.
        CdDeviceDetector detector = g_detector;
        g_devices = detector ? detector() : ScanSystemDevices();
    }
    if (index < 0 || static_cast<size_t>(index) >= g_devices.size()) return {};
    return g_devices[static_cast<size_t>(index)];
}

CMapDrive::CMapDrive(int detect) {
    if (detect != 0) Reset();
}

// The pointer leads into the vector, so AppendInfo, DeleteInfo, Reset and Read can leave it
// dangling.
TDriveInfo* CMapDrive::GetInfo(int index) {
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return nullptr;
    return &drives_[static_cast<size_t>(index)];
}

void CMapDrive::AppendInfo(TDriveInfo info) {
    TerminateDriveTexts(info);
    drives_.push_back(info);
}

void CMapDrive::DeleteInfo(int index) {
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    drives_.erase(drives_.begin() + index);
}

void CMapDrive::SetInfo(int index, TDriveInfo info) {
    if (index < 0 || static_cast<size_t>(index) >= drives_.size()) return;
    TerminateDriveTexts(info);
    drives_[static_cast<size_t>(index)] = info;
}

void CMapDrive::Reset() {
    drives_.clear();
    const std::vector<std::string> devices = DetectCdDevices();
    for (size_t i = 0; i < devices.size(); ++i) drives_.push_back(DetectedRecord(static_cast<int>(i), devices[i]));
}

bool ParseDriveMap(const unsigned char* data, size_t size, std::vector<TDriveInfo>& out) {
    out.clear();
    if (data == nullptr || size < kHeaderBytes || std::memcmp(data, kMagic, 4) != 0) return false;
    if (plat::LoadLe32(data + 4) != kVersion) return false;
    // A map of 2 records must be exactly 12 + 2 × 112 = 236 bytes long; a shorter or longer one is
    // refused.
    const uint64_t count = plat::LoadLe32(data + 8);
    // The count must match the bytes that are really there.
    if (count > kMaxMapRecords || count * sizeof(TDriveInfo) != static_cast<uint64_t>(size - kHeaderBytes))
        return false;
    out.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        std::memcpy(&out[i], data + kHeaderBytes + i * sizeof(TDriveInfo), sizeof(TDriveInfo));
        TerminateDriveTexts(out[i]);
    }
    return true;
}

int CMapDrive::Read(const char* fileName) {
    if (fileName == nullptr) return 0;
    std::string bytes;
    if (!plat::ReadFileWhole(fileName, kHeaderBytes + kMaxMapRecords * sizeof(TDriveInfo), bytes)) return 0;
    // Parsing fills a local list, so a refused file leaves drives_ as it was.
    std::vector<TDriveInfo> records;
    if (!ParseDriveMap(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), records)) return 0;
    drives_ = std::move(records);
    return 1;
}

int CMapDrive::Store(const char* fileName) const {
    if (fileName == nullptr) return 0;
    std::string bytes(reinterpret_cast<const char*>(kMagic), 4);
    plat::AppendLe32(bytes, kVersion);
    plat::AppendLe32(bytes, static_cast<uint32_t>(drives_.size()));
    // Records go out as their packed memory image, so any change to the layout of TDriveInfo
    // changes the file format.
    for (const TDriveInfo& d : drives_) bytes.append(reinterpret_cast<const char*>(&d), sizeof d);
    return plat::WriteFileAtomically(fileName, bytes) ? 1 : 0;
}
