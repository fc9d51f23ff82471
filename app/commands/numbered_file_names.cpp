/*
 * Finds a file name that clashes neither with a loaded movie nor with a file in the target folder,
 * by counting up the number at the end of the title. The folder is listed once before the loop;
 * each round then tests the current title and either renumbers it or ends the search. The options
 * choose which tests run, whether the title is counted up before the first test, and whether the
 * result keeps its drive and folder.
 */
#include "app/commands/numbered_file_names.h"

#include <cinttypes>
#include <cstdio>
#include <limits>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace {

constexpr int kMinDigits = 1;
constexpr int kMaxDigits = 6;

// The size test comes first, as the subtraction would wrap for a tail longer than the text.
bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() &&
           plat::EqualsNoCase(std::string_view(text).substr(text.size() - tail.size()), tail);
}

// Whether a file "<title>*<extension>" lies in the folder: the title exact,
// the extension in any case. The listing is read once per call.
bool FolderHasMatch(const std::vector<plat::FolderEntry>& entries, const std::string& title,
                    const std::string& extension) {
    for (const plat::FolderEntry& entry : entries) {
        if (entry.isFolder) continue;
        const std::string& name = entry.name;
        // Title and extension may not overlap in the name: without this, title "a.a" with
        // extension ".a" would match the file "a.a". Text between them is allowed, so "Clip10.avi"
        // also blocks "Clip1.avi".
        if (name.size() < title.size() + extension.size()) continue;
        if (name.compare(0, title.size(), title) != 0) continue;
        if (EndsWithNoCase(name, extension)) return true;
    }
    return false;
}

}  // namespace

// Compares titles without folder and extension, in any case, so a movie loaded from another folder
// counts as well.
bool IsLoadedMovieTitle(const std::string& title) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (plat::EqualsNoCase(SplitPathParts(pi->pi_FileName).title, title)) return true;
    }
    return false;
}

// Leading zeros are kept up to six digits: "Clip009" becomes "Clip010", "Clip9" becomes "Clip10",
// "Clip" becomes "Clip1", and "Clip00000007" shrinks to "Clip000008".
std::string RenumberFileTitle(const std::string& title) {
    size_t digitsAt = title.size();
    while (digitsAt > 0 && title[digitsAt - 1] >= '0' && title[digitsAt - 1] <= '9') --digitsAt;
    const int width = static_cast<int>(title.size() - digitsAt);
    int64_t value = 0;
    for (size_t i = digitsAt; i < title.size(); ++i) {
        const int digit = title[i] - '0';
        // A run too long for the number stays at its largest value.
        if (value > (std::numeric_limits<int64_t>::max() - 1 - digit) / 10) {
            // One below the maximum, so that adding 1 when printing cannot overflow.
            value = std::numeric_limits<int64_t>::max() - 1;
            break;
        }
        value = value * 10 + digit;
    }
    const int printed = width < kMinDigits ? kMinDigits : width > kMaxDigits ? kMaxDigits : width;
    char number[32];
    std::snprintf(number, sizeof number, "%0*" PRId64, printed, value + 1);
    return title.substr(0, digitsAt) + number;
}

std::string MakeNumberedFileName(const std::string& path, const NumberedFileNameOptions& options) {
    const PathParts parts = SplitPathParts(path);
    std::string title = parts.title;
    std::vector<plat::FolderEntry> entries;
    if (options.checkFiles) {
        const std::string folder = parts.drive + (parts.folder.empty() ? std::string("./") : parts.folder);
        plat::ListFolder(folder, entries);  // a folder that cannot be listed holds no clash
    }
    bool renumberFirst = options.renumberFirst;
    // Each renumbering, the forced first one included, uses up one round and sends the new title
    // through both tests again. With "Film1.avi" and "Film2.avi" in the folder, "Film1.avi" ends
    // as "Film3.avi" in the third round.
    for (int attempt = 0; attempt < kNumberedFileNameAttempts; ++attempt) {
        if (renumberFirst) {
            renumberFirst = false;
            title = RenumberFileTitle(title);
            continue;
        }
        if (options.checkMovies && IsLoadedMovieTitle(title)) {
            title = RenumberFileTitle(title);
            continue;
        }
        if (options.checkFiles && FolderHasMatch(entries, title, parts.extension)) {
            title = RenumberFileTitle(title);
            continue;
        }
        break;
    }
    std::string result = options.nameOnly ? MakePathFromParts("", "", title, parts.extension)
                                          : MakePathFromParts(parts.drive, parts.folder, title, parts.extension);
    // The limit applies to the finished name, with drive and folder unless just the name is
    // wanted. Callers must expect an empty string.
    if (result.size() > kNumberedFileNameMax) {
        TraceLine("MakeNumberedFileName: the name %s is longer than %zu characters\n", result.c_str(),
                  kNumberedFileNameMax);
        return {};
    }
    return result;
}
