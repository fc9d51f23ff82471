// Album files: the type check over a handle (position back at 0), the whole
// album read, and what was read written again and read back the same.

#include <cstdio>
#include <cstdlib>

#include "fuzz/fuzz_target.h"
#include "model/media/album/album_file.h"

namespace fuzz_album {

static int FuzzOne(const uint8_t* data, size_t size) {
    const std::string path = fuzz::WriteTempFile("input.ALB", data, size);
    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    if (h != nullptr) {
        CSpindoAlbumFile::CheckFileType(h, path.c_str());
        if (mmioSeek(h, 0, SEEK_CUR) != 0) std::abort();
        mmioClose(h);
    }
    CSpindoAlbumFile album;
    if (!album.Read(path)) return 0;
    for (const GVFileInfo& f : album.Files()) AlbumMediaCategory(f.mediaType);
    // A name that filled its whole field (no end in it) has no room in a
    // written one: the writer refuses the album rather than cut the path.
    auto fits = [](const GVFileInfo& f) {
        return f.fileName.size() < kAlbumPathChars && f.savedPath.size() < kAlbumPathChars &&
               f.resolvedPath.size() < kAlbumPathChars;
    };
    bool allFit = fits(album.Own());
    for (const GVFileInfo& f : album.Files()) allFit = allFit && fits(f);
    const std::string again = fuzz::TempFolder() + "/again.ALB";
    if (WriteAlbumFile(again, album.Own(), album.Files(), album.Slides()) != allFit) std::abort();
    if (!allFit) return 0;
    CSpindoAlbumFile back;
    if (!back.Read(again) || back.Files().size() != album.Files().size() ||
        back.Slides().size() != album.Slides().size()) {
        std::fprintf(stderr, "album.cpp: a written album does not read back the same\n");
        std::abort();
    }
    for (size_t i = 0; i < album.Files().size(); ++i) {
        if (back.Files()[i].fileName != album.Files()[i].fileName ||
            back.Files()[i].mediaType != album.Files()[i].mediaType)
            std::abort();
    }
    return 0;
}

// An album made by the writer (pictures, music, a video; slide records for
// some of them) and an empty one.
static std::vector<std::string> FuzzSeeds() {
    const std::string path = fuzz::TempFolder() + "/seed.ALB";
    const std::vector<GVFileInfo> files = {
        {"beach.jpg", "C:\\Photos\\beach.jpg", 5, 3000, ""},
        {"song.mp3", "C:\\Music\\song.mp3", 2, 0, ""},
        {"clip.avi", "C:\\Video\\clip.avi", 13, 0, "/home/user/clip.avi"},
    };
    const std::vector<TSlideShowParameter> slides = {{5, 1000, 0}, {0, 0, 0}, {0, 500, 264600}};
    std::vector<std::string> seeds;
    if (WriteAlbumFile(path, {"trip.ALB", "C:\\Photos\\trip.ALB", 0, 0, ""}, files, slides))
        seeds.push_back(fuzz::ReadWholeFile(path));
    if (WriteAlbumFile(path, {}, {}, {})) seeds.push_back(fuzz::ReadWholeFile(path));
    return seeds;
}

}  // namespace fuzz_album

VIDCRAFT_FUZZ_TARGET(album)
