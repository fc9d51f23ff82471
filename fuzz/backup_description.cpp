// The description file of a backup disc ("Content.plv"): every value within
// its bound and the movie sections in order from "Track_1".

#include <cstdlib>
#include <string>

#include "fuzz/fuzz_target.h"
#include "model/backup/backup_description.h"

namespace fuzz_backup_description {

static int FuzzOne(const uint8_t* data, size_t size) {
    BackupDescription d;
    const std::string path = fuzz::WriteTempFile("Content.plv", data, size);
    if (!ReadBackupDescription(path, d)) return 0;
    if (d.discName.size() > 259 || d.tracks.size() > static_cast<size_t>(kMaxBackupTracks)) std::abort();
    for (size_t i = 0; i < d.tracks.size(); ++i) {
        const BackupTrack& t = d.tracks[i];
        if (t.number != static_cast<int>(i) + 1 || t.origin.size() > 259 || t.file.size() > 259 || t.path.size() > 259)
            std::abort();
    }
    return 0;
}

static std::vector<std::string> FuzzSeeds() {
    return {"[DISK]\r\nName=Movie.MVP\r\n[Track_1]\r\nOrigin=Holiday.mpg\r\nFile=Holiday\r\n"
            "Path=D:\\VIDEO_TS\\VTS_01_1.VOB\r\n[Track_2]\r\nOrigin=b.mpg\r\nFile=B\r\n",
            "[disk]\nname=x\n[track_1]\nfile=y\n", "[DISK\nName=\n=\n[]\n"};
}

}  // namespace fuzz_backup_description

VIDCRAFT_FUZZ_TARGET(backup_description)
