// The names of new movies and of the disc project after its only movie.

#include "app/movies/movie_names.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/files/path_helpers_names.h"
#include "disc/disc_movie_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/projects/project_utilities.h"
#include "model/records/project_services.h"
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
