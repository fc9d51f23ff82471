// CD drive map files ("CDImport.cfg" and the set-up files a user loads): the
// header, the record count against the bytes there, the records with their
// vendor and name texts, read through the map and stored again.

#include <cstdio>
#include <cstring>

#include "fuzz/fuzz_target.h"
#include "platform/cd/drive_map.h"

namespace fuzz_cd_drive_map {

static int FuzzOne(const uint8_t* data, size_t size) {
    std::vector<TDriveInfo> records;
    if (ParseDriveMap(data, size, records)) {
        for (const TDriveInfo& r : records) {
            if (std::strlen(r.vendor) >= sizeof r.vendor || std::strlen(r.name) >= sizeof r.name) __builtin_trap();
        }
    }
    const std::string path = fuzz::WriteTempFile("input.cfg", data, size);
    CMapDrive map(0);
    if (map.Read(path.c_str()) != 0) {
        const std::string out = path + ".stored";
        map.Store(out.c_str());
        std::remove(out.c_str());
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    // A map of two drives as the map writes it.
    CMapDrive map(0);
    TDriveInfo a;
    SetDriveText(a.vendor, sizeof a.vendor, "VENDOR");
    SetDriveText(a.name, sizeof a.name, "Drive A");
    a.sectorsPerCycle = 27;
    a.syncSectors = 3;
    map.AppendInfo(a);
    a.target = 1;
    a.copyMode = kCopyModeSectorSync;
    map.AppendInfo(a);
    const std::string path = fuzz::TempFolder() + "/seed.cfg";
    map.Store(path.c_str());
    std::string bytes;
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
        char chunk[512];
        size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.append(chunk, n);
        std::fclose(f);
    }
    std::remove(path.c_str());
    return {bytes, bytes.substr(0, 12)};
}

}  // namespace fuzz_cd_drive_map

VIDCRAFT_FUZZ_TARGET(cd_drive_map)
