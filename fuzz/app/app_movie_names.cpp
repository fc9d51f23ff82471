// Names of movie files read from disk and of loaded movies, from any bytes:
// the lines are written as files into a folder of their own and made loaded
// movies; the names read back from the folder go through the number suffix
// and the numbering. Every number is -1 or 0..99, a numbered name only adds a
// suffix or replaces its own, and numbering against the folder and against
// the loaded movies ends, with a free name or past 99.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/movies/movie_names.h"
#include "core/files/path_helpers.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/model_setup.h"
#include "model/arrangement/project_info.h"
#include "platform/fs/folders.h"

namespace fuzz_app_movie_names {

namespace {

constexpr size_t kMostLines = 120;
constexpr size_t kLongestName = 200;

std::vector<std::string> SplitLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < size && lines.size() <= kMostLines; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n' || c == '\0')
            lines.emplace_back();
        else if (lines.back().size() < kLongestName)
            lines.back() += c;
    }
    return lines;
}

// A name the folder can hold as one file.
bool IsFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void CheckNumbers(const std::string& name) {
    const int r = ParseNumberSuffix(name);
    if (r < -1 || r > 99) std::abort();
    if (r >= 0 && (name.size() <= 5 || name.compare(name.size() - 5, 3, " - ") != 0)) std::abort();
    for (long n : {-1L, 0L, 1L, static_cast<long>(r) + 1, 99L, 100L}) {
        for (bool force : {false, true}) {
            const std::string numbered = MakeNumberedName(name, n, force);
            if (n < 1 || n > 99) {
                if (numbered != name) std::abort();
                continue;
            }
            // Unchanged, the suffix added, or its own two digits replaced.
            const bool replaced = numbered.size() == name.size() && numbered != name;
            if (numbered.size() != name.size() && numbered.size() != name.size() + 5) std::abort();
            if (replaced && r < 0) std::abort();
            const size_t kept = replaced ? name.size() - 2 : name.size();
            if (numbered.compare(0, kept, name, 0, kept) != 0) std::abort();
        }
    }
}

}  // namespace

static int FuzzOne(const uint8_t* data, size_t size) {
    fuzz::EnsureModel();
    const std::vector<std::string> lines = SplitLines(data, size);
    const std::string& base = lines.front();

    const std::string folder = fuzz::TempFolder() + "/names/";
    plat::DeleteFolderTree(folder);
    plat::CreateFolders(folder);
    for (size_t i = 1; i < lines.size(); ++i) {
        if (IsFileName(lines[i])) (void)fuzz::WriteTempFile("names/" + lines[i], "");
    }
    // The names as the folder gives them back.
    std::vector<plat::FolderEntry> entries;
    plat::ListFolder(folder, entries);
    for (const plat::FolderEntry& entry : entries) {
        CheckNumbers(entry.name);
        CheckNumbers(SplitPathParts(entry.name).title);
    }
    CheckNumbers(base);

    std::string where = folder;
    const std::string unique = MakeUniqueFileName(false, base, where, ".ZUZ");
    if (where != folder) std::abort();
    // An empty base numbers into the bare suffix, which is no numbered name.
    const bool numbered = base.empty() ? unique.size() == 5 && unique.compare(0, 3, " - ") == 0
                                       : ParseNumberSuffix(unique) >= 2;
    if (unique != base && !numbered) std::abort();

    // The lines as loaded movies of that folder; a new movie of the base numbered past them.
    for (size_t i = 1; i < lines.size(); ++i) {
        ProjektParams p;
        p.Init();
        p.pp_FileName = lines[i].c_str();
        p.pp_DirName = folder.c_str();
        (void)CreateProjekt(&p, 0);
    }
    char name[kLongestName + 16] = {};
    std::strncpy(name, (base + ".ZUZ").c_str(), sizeof name - 1);
    (void)NumberAgainstLoadedProjects(name, sizeof name, folder.c_str(), nullptr);
    std::string again = folder;
    (void)MakeMovieFileName(true, false, base, again);
    fuzz::DeleteAllProjects();
    plat::DeleteFolderTree(folder);
    return 0;
}

// Folders of a user's movies: plain, numbered, full to 99, and odd names.
static std::vector<std::string> FuzzSeeds() {
    std::string full = "Holiday\nHoliday.ZUZ\n";
    for (int n = 2; n <= 99; ++n) full += "Holiday - " + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".ZUZ\n";
    return {
        "Holiday\nHoliday.ZUZ\nHoliday - 02.ZUZ\nholiday - 03.zuz\n",
        "Trip - 07\nTrip - 07.ZUZ\nTrip - 7.ZUZ\nTrip-08.ZUZ\nTrip - 0x.ZUZ\n",
        full,
        "Untitled\nUntitled.ZUZ\nUntitled.ZUZ\nUntitled - 02.ZUZ\n",
        std::string("\xC3\x9C" "bung - 99\n" "\xC3\x9C" "bung - 99.ZUZ\n. - 01\n..\n\n - 05.ZUZ\n"),
        std::string(" - 00\0 - 00.ZUZ\0Take.S0\xB0\0", 26),
    };
}

}  // namespace fuzz_app_movie_names

VIDCRAFT_FUZZ_TARGET(app_movie_names)
