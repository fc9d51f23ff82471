// Zip archives from backup discs: the entry listing, and unpacking into a
// fresh folder, which must never write outside it (every file written lies
// below the folder) and leaves nothing behind when it fails.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_target.h"
#include "platform/zip/info_zip.h"
#include "platform/zip/zip_archive.h"

namespace fuzz_zip_archive {

static int FuzzOne(const uint8_t* data, size_t size) {
    namespace fs = std::filesystem;
    const std::string archive = fuzz::WriteTempFile("in.zip", data, size);
    std::vector<plat::ZipEntry> entries;
    plat::ListZipEntries(archive, entries);
    const std::string base = fuzz::TempFolder() + "/unzip";
    const std::string target = base + "/target";
    std::error_code ec;
    fs::remove_all(base, ec);
    fs::create_directories(base, ec);
    CInfoZip zip;
    const bool ok = zip.Unzip(archive.c_str(), target.c_str());
    // Nothing beside the target; on failure nothing in it either.
    for (const auto& e : fs::directory_iterator(base, ec))
        if (e.path().filename() != "target") std::abort();
    if (!ok && fs::exists(target, ec)) {
        for (fs::recursive_directory_iterator it(target, ec), end; it != end; it.increment(ec))
            if (!it->is_directory(ec)) std::abort();
    }
    for (int i = 0; i < zip.GetExtractedCount(); ++i)
        if (!plat::CheckZipEntryName(zip.GetExtractedName(i)).empty()) std::abort();
    fs::remove_all(base, ec);
    return 0;
}

// Archives as the backup packs them (stored) and as the zip program deflates them.
static std::vector<std::string> FuzzSeeds() {
    namespace fs = std::filesystem;
    const std::string folder = fuzz::TempFolder() + "/seed";
    std::error_code ec;
    fs::create_directories(folder + "/OriginalPictures", ec);
    fuzz::WriteTempFile("seed/Movie.MVP", std::string(300, 'm'));
    fuzz::WriteTempFile("seed/OriginalPictures/a.jpg", std::string(100, 'j'));
    std::vector<std::string> seeds;
    const std::string stored = fuzz::TempFolder() + "/stored.zip";
    if (plat::ZipFolder(folder, stored, {})) seeds.push_back(fuzz::ReadWholeFile(stored));
    plat::ZipFolderOptions deflate;
    deflate.level = 9;
    const std::string packed = fuzz::TempFolder() + "/packed.zip";
    if (plat::ZipFolder(folder, packed, deflate)) seeds.push_back(fuzz::ReadWholeFile(packed));
    fs::remove_all(folder, ec);
    if (!seeds.empty()) {
        std::string climbing = seeds[0];
        for (size_t at = climbing.find("OriginalPictures/a.jpg"); at != std::string::npos;
             at = climbing.find("OriginalPictures/a.jpg", at))
            climbing.replace(at, 3, "../");
        seeds.push_back(climbing);
        seeds.push_back(seeds[0].substr(0, seeds[0].size() / 2));
    }
    return seeds;
}

}  // namespace fuzz_zip_archive

VIDCRAFT_FUZZ_TARGET(zip_archive)
