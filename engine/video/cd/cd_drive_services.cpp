/*
 * Looks up drive records by letter and builds names for CD tracks. GetDriveInfoForLetter yields a
 * map index together with a copy of the record. MakeCdTrackFileName goes through
 * GetCdTrackFileName, which prefers the data in the track file and falls back to the number in its
 * path.
 */
#include "engine/video/cd/cd_drive_services.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "core/log/logger.h"
#include "platform/base/byte_order.h"

namespace {

// A track file: "RIFF" size "CDDA", then "fmt " with at least 8 bytes:
// version (16 bits), track (16 bits), disc identifier (32 bits).
bool ReadTrackFile(const std::string& path, uint32_t& disc, int& track) {
    std::ifstream in(path, std::ios::binary);
    unsigned char head[12 + 8 + 8];
    // A file shorter than these 28 bytes is no track file.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    if (std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "CDDA", 4) != 0 ||
        std::memcmp(head + 12, "fmt ", 4) != 0 || plat::LoadLe32(head + 16) < 8)
        return false;
    // The "fmt " data starts at offset 20, so the track is at 22 and the disc identifier at 24,
    // both low byte first.
    track = head[22] | head[23] << 8;
    disc = plat::LoadLe32(head + 24);
    return true;
}

}  // namespace

int GetDriveInfoForLetter(TDriveInfo* out, CMapDrive& map, int letter, int native) {
    if (letter < 0 || letter > 25) return -1;
    const int fromTable = letter;
    // The letter itself is the first guess, and it stays the index when the search finds no match.
    // If D: (3) is the target of record 1, the index changes from 3 to 1.
    int index = fromTable;
    if (native != 0) {
        for (int i = 0; i < map.GetMaxDrives(); ++i) {
            const TDriveInfo* d = map.GetInfo(i);
            if (d->hostAdapter >= GetMaxHostAdapters() && d->target == letter) index = i;
        }
        if (index != fromTable) TraceLine("GetDriveInfo has corrected dac_index (%d -> %d)\n", fromTable, index);
    }
    const TDriveInfo* d = map.GetInfo(index);
    if (d == nullptr) return -1;
    if (out != nullptr) *out = *d;
    return index;
}

std::string GetCdTrackFileName(const std::string& path) {
    uint32_t disc = 0;
    int track = 0;
    char name[64];
    if (ReadTrackFile(path, disc, track)) {
        std::snprintf(name, sizeof name, "Disc_%08lX_Track_%02d", static_cast<unsigned long>(disc), track);
        return name;
    }
    // The last "Track" counts, so a folder of that name earlier in the path does no harm.
    // "/Track07.CDA" gives "Track_07".
    const size_t at = path.rfind("Track");
    if (at == std::string::npos) return {};
    const char* digits = path.c_str() + at + 5;
    char* end = nullptr;
    const long number = std::strtol(digits, &end, 10);
    // No number follows the word, so there is no name to build.
    if (end == digits) return {};
    std::snprintf(name, sizeof name, "Track_%02ld", number);
    return name;
}

std::string MakeCdTrackFileName(const TDriveInfo& drive, int trackIndex, const char* extension) {
    (void)drive;  // every drive's tracks sit at the file-system root here
    char path[64];
    // The index counts from 0: index 4 asks for "/Track05.CDA". If that file cannot be read, the
    // extension ".wav" leads to "Track_05.wav".
    std::snprintf(path, sizeof path, "/Track%02ld%s", static_cast<long>(trackIndex) + 1, ".CDA");
    std::string name = GetCdTrackFileName(path);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.resize(dot);
    return name + (extension != nullptr ? extension : "");
}
