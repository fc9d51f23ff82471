// The names of new movies and of the disc project after its only movie.

#include "app/movies/movie_names.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "disc/disc_movie_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/objects/object_queries.h"
#include "model/projects/project_utilities.h"
#include "model/records/project_services.h"
#include "platform/base/clock.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"
#include "platform/text/utf8.h"

namespace {

constexpr const char* kNumberSeparator = " - ";

// The file title of a name without extension and with the characters a
// file name must not hold removed.
std::string CleanedTitle(const char* name) {
    char buffer[kProjektPathSize] = {};
    if (!StripExtensionAndClean(buffer, sizeof buffer, name)) return std::string();
    std::string title = buffer;
    // The folder is not part of the title.
    const size_t slash = title.find_last_of("/\\");
    if (slash != std::string::npos) title.erase(0, slash + 1);
    return title;
}

bool ContainsIgnoringCase(const std::string& text, const std::string& part) {
    if (part.empty()) return true;
    const auto at = std::search(text.begin(), text.end(), part.begin(), part.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
    return at != text.end();
}

}  // namespace

int ParseNumberSuffix(const std::string& name) {
    const size_t n = name.size();
    if (n <= 5 || name.compare(n - 5, 3, kNumberSeparator) != 0) return -1;
    const unsigned char tens = static_cast<unsigned char>(name[n - 2]), ones = static_cast<unsigned char>(name[n - 1]);
    if (!std::isdigit(tens) || !std::isdigit(ones)) return -1;
    return (tens - '0') * 10 + (ones - '0');
}

std::string MakeNumberedName(const std::string& base, long n, bool force) {
    if (n < 1 || n > 99) return base;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02ld", n);
    if (force) return base + kNumberSeparator + digits;
    const int r = ParseNumberSuffix(base);
    if (r >= n) return base;
    if (r == -1) return base + kNumberSeparator + digits;
    return base.substr(0, base.size() - 2) + digits;
}

std::string DiscProjectMovieName(const ProjektInfo* leaveOut) {
    const ProjektInfo* disc = ProjectServices().GetDiscProject();
    if (disc == nullptr) {
        const SampleBase* root = GetSampleBase();
        return root != nullptr ? std::string(root->sb_NewProjectName) : std::string();
    }
    const std::string key = CleanedTitle(disc->pi_FileName);
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 2, kCollectShownOnly);  // list order
    bool taken = false;
    int highest = 0;
    for (const ProjektInfo* pi : movies) {
        if (pi == leaveOut || !IsShownProjekt(pi)) continue;
        const std::string title = CleanedTitle(pi->pi_FileName);
        // A movie of exactly the disc project's title takes the name; only
        // the numbered ones raise the number past theirs.
        if (strcasecmp(title.c_str(), key.c_str()) == 0)
            taken = true;
        else if (ContainsIgnoringCase(title, key))
            highest = std::max(highest, std::max(1, ParseNumberSuffix(title)));
    }
    return taken ? MakeNumberedName(key, highest + 1, true) : key;
}

bool DefaultNewProjectName(const ProjektParams* /*params*/, char* buffer, size_t length) {
    if (buffer == nullptr || length == 0) return false;
    const std::string name = DiscProjectMovieName(nullptr);
    const size_t cut = plat::Utf8CutPoint(name, length - 1);
    std::memcpy(buffer, name.data(), cut);
    buffer[cut] = '\0';
    return cut == name.size();
}

void NameDiscProjectAfterMovie(ProjektInfo* disc, ProjektInfo* movie) {
    if (disc == nullptr || movie == nullptr || !IsShownProjekt(movie) || IsProjectSaved(disc)) return;
    if (CountShownVirtualProjekte() != 1) return;
    DiscMovieServices().SetDiscProjectFileName(disc, ChangeExtensionStr(movie->pi_FileName, ".MVP"));
}

// ---------------------------------------------------------------------------
// Names of movie and movie project files.

namespace {

constexpr int kHighestNumber = 99;
constexpr long kStringProjectDateFormat = 7291;
// A loaded movie with this state is kept out of the recent files (a clip or
// a preview of another part): it never takes a name from a new movie.
constexpr uint32_t kNotNamingState = PI_STATE_NO_RECENT_FILE;
// The state of a disc-menu project.
constexpr uint32_t kDiscMenuState = 0x40000;

// The title of a file name (no folder, no extension), uncleaned.
std::string TitleOfName(const char* name) { return SplitPathParts(name != nullptr ? name : "").title; }

// A file (or anything else) of the title and extension lies in the folder:
// the name exactly, or the extension in another case. A link counts even
// when it points nowhere: a file made there would go where it points.
bool NamedFileExists(const std::string& folder, const std::string& title, const char* extension) {
    const std::string name = title + extension;
    struct stat st {};
    if (::lstat(JoinPathStr(folder.c_str(), name.c_str()).c_str(), &st) == 0) return true;
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(folder, entries)) return false;
    const size_t titleSize = title.size();
    for (const plat::FolderEntry& entry : entries) {
        if (entry.name.size() != name.size() || entry.name.compare(0, titleSize, title) != 0) continue;
        if (strcasecmp(entry.name.c_str() + titleSize, extension) == 0) return true;
    }
    return false;
}

// The folder's last component equals the name.
bool FolderFollowsName(const std::string& folder, const std::string& name) {
    std::string text = folder;
    while (!text.empty() && IsPathSeparator(text.back())) text.pop_back();
    const size_t slash = text.find_last_of("/\\");
    return !text.empty() && text.compare(slash == std::string::npos ? 0 : slash + 1, std::string::npos, name) == 0;
}

// The folder that holds the given folder (with '/'); empty when there is none.
std::string ParentOfFolder(const std::string& folder) {
    char parent[kProjektPathSize];
    if (!GetParentFolder(folder.c_str(), parent, sizeof parent, 1)) return std::string();
    return parent;
}

// Whether the movie counts as holding something: enabled objects or changes.
bool MovieIsInUse(ProjektInfo* pi) { return CountEnabledObjects(pi) > 0 || GetChangeCount(pi) != 0; }

bool StoreInBuffer(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

std::string CreateSubfolderPath(const std::string& folder, const std::string& name) {
    if (folder.empty() || name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        return std::string();
    std::string parent = ToForwardSlashes(folder);
    AppendBackslash(parent);
    std::string sub = parent + name + "/";
    if (!plat::CreateFolders(parent) || !plat::CreateFolder(sub)) {
        TraceLine("Movie names: the folder %s cannot be made\n", sub.c_str());
        return std::string();
    }
    return sub;
}

std::string MakeUniqueFileName(bool follows, const std::string& base, std::string& folder, const char* extension) {
    std::string name = base;
    if (folder.empty() || extension == nullptr) return name;
    const std::string parent = ParentOfFolder(folder);
    int number = ParseNumberSuffix(base);
    while (!folder.empty() && NamedFileExists(folder, name, extension)) {
        if (number >= kHighestNumber) {
            TraceLine("Movie names: no free number for %s%s in %s\n", base.c_str(), extension, folder.c_str());
            break;
        }
        number = number < 1 ? 2 : number + 1;
        name = MakeNumberedName(base, number, false);
        if (follows) folder = CreateSubfolderPath(parent, name);
    }
    return name;
}

bool IsNameOfShownProject(const std::string& title, bool all) {
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 2, all ? 0 : kCollectShownOnly);
    // The only shown movie, still empty and unchanged, is the one a new movie replaces.
    const bool skipOnly = !all && movies.size() == 1 && !MovieIsInUse(movies.front());
    if (skipOnly) return false;
    for (const ProjektInfo* pi : movies) {
        if (plat::EqualsNoCase(TitleOfName(pi->pi_FileName), title)) return true;
    }
    return false;
}

std::string MakeMovieFileName(bool checkLoaded, bool shownOnly, const std::string& base, std::string& folder) {
    const bool follows = FolderFollowsName(folder, base);
    const std::string parent = ParentOfFolder(folder);
    std::string name = MakeUniqueFileName(follows, base, folder, ".ZUZ");
    if (!checkLoaded || !IsNameOfShownProject(name, !shownOnly)) return name;
    // Past the highest number of the loaded movies whose titles hold the base.
    const std::string key = ParseNumberSuffix(base) >= 0 ? base.substr(0, base.size() - 5) : base;
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 2, 0);
    int highest = 1;
    for (const ProjektInfo* pi : movies) {
        const std::string title = TitleOfName(pi->pi_FileName);
        if (title.size() >= key.size() && ContainsIgnoringCase(title, key))
            highest = std::max(highest, ParseNumberSuffix(title));
    }
    name = MakeNumberedName(base, highest + 1, false);
    if (follows) folder = CreateSubfolderPath(parent, name);
    return MakeUniqueFileName(follows, name, folder, ".ZUZ");
}

std::string MakeMovieProjectFileName(const std::string& base, std::string& folder) {
    const bool follows = FolderFollowsName(folder, base);
    const std::string parent = ParentOfFolder(folder);
    std::string name = MakeUniqueFileName(follows, base, folder, ".MVP");
    const ProjektInfo* disc = ProjectServices().GetDiscProject();
    if (disc == nullptr) return name;
    const std::string discTitle = TitleOfName(disc->pi_FileName);
    if (!plat::EqualsNoCase(name, discTitle)) return name;
    // Numbered only while the disc project's movies hold something (or none is loaded).
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 2, 0);
    bool inUse = movies.empty();
    for (ProjektInfo* pi : movies) {
        if ((IsShownProjekt(pi) || IsBinProjekt(pi)) && MovieIsInUse(pi)) inUse = true;
    }
    if (!inUse) return name;
    const int own = ParseNumberSuffix(discTitle);
    name = MakeNumberedName(base, (own >= 2 ? own : 1) + 1, false);
    if (follows) folder = CreateSubfolderPath(parent, name);
    return MakeUniqueFileName(follows, name, folder, ".MVP");
}

std::string DefaultMovieProjectName(const std::string& name, std::string& folder) {
    std::string base = name;
    if (base.empty()) {
        // The date of the program clock, as the string's date format gives it.
        const plat::clock::SystemTime now = plat::clock::LocalTime();
        std::tm date{};
        date.tm_year = now.wYear - 1900, date.tm_mon = now.wMonth - 1, date.tm_mday = now.wDay;
        std::string format = LoadStringLogged(kStringProjectDateFormat);
        if (format.empty()) format = "%Y-%m-%d";
        char text[64];
        const size_t n = std::strftime(text, sizeof text, format.c_str(), &date);
        base.assign(text, n);
    }
    return MakeMovieProjectFileName(base, folder);
}

bool NumberAgainstLoadedProjects(char* name, size_t size, const char* folder, const ProjektInfo* leaveOut) {
    if (name == nullptr || size == 0) return false;
    const SampleBase* root = GetSampleBase();
    if (root == nullptr) return true;
    auto taken = [&]() {
        for (auto* pi = ListFirstAs<ProjektInfo>(const_cast<NodeList*>(&root->sb_PLProjektList)); pi != nullptr;
             pi = ListNextAs(pi)) {
            if (pi == leaveOut || (pi->pi_State & kNotNamingState) != 0) continue;
            if (ComparePaths(pi->pi_FileName, pi->pi_DirName, name, folder != nullptr ? folder : "") == 0) return true;
        }
        return false;
    };
    // Each round takes the next number; a name that already carries a higher
    // one stays until the numbers pass it. Past 99 the name cannot change.
    for (long number = 2; taken(); ++number) {
        if (number > kHighestNumber) {
            TraceLine("Movie names: %s is loaded 99 times, the new movie keeps the name\n", name);
            return false;
        }
        const std::string numbered = MakeNumberedName(CleanedTitle(name), number, false) + ".ZUZ";
        if (!StoreInBuffer(numbered, name, size)) {
            TraceLine("Movie names: %s does not fit its field, the new movie keeps %s\n", numbered.c_str(), name);
            return false;
        }
    }
    return true;
}

bool MovieNameInDiscProject(const ProjektInfo* project, char* name, size_t nameSize, char* folder,
                            size_t folderSize) {
    if (project == nullptr || name == nullptr || folder == nullptr) return false;
    if ((project->pi_State & kDiscMenuState) == 0 || IsProjectSaved(project)) return false;
    const ProjektInfo* disc = ProjectServices().GetDiscProject();
    if (disc == nullptr) return false;
    std::string where = disc->pi_DirName[0] != '\0' ? disc->pi_DirName : folder;
    AppendBackslash(where);
    const std::string base = CleanedTitle(disc->pi_FileName) + " " + CleanedTitle(name);
    const std::string title = MakeMovieFileName(true, true, base, where) + ".ZUZ";
    // A name or folder that does not fit is not cut into another file's name.
    if (title.size() >= nameSize || where.size() >= folderSize) {
        TraceLine("Movie names: %s%s does not fit its field\n", where.c_str(), title.c_str());
        return false;
    }
    StoreInBuffer(title, name, nameSize);
    StoreInBuffer(where, folder, folderSize);
    return true;
}
