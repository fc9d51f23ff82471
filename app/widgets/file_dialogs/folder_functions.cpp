/*
 * Checks, creates and completes folder paths through POSIX calls, and puts questions and refusals
 * to the user. Both asking functions take the same path: look for the folder, ask, create it with
 * its missing parents, and show a message when that fails. A confirmed folder is first screened
 * for reasons that need no question. Nothing is kept between calls.
 */
#include "app/widgets/file_dialogs/folder_functions.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <strings.h>
#include <vector>

#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"

namespace {

constexpr long kStringNotAValidFolder = 3189;
constexpr long kStringCreateFolder = 3191;
constexpr long kStringCannotCreateHere = 3195;
constexpr long kStringIsAFile = 3196;
constexpr long kStringCannotCreateFolder = 1625;

bool IsFolderPath(const std::string& path)
{
    struct stat info{};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// Takes off one separator at most, so "/a//" becomes "/a/"; a lone "/" stays.
std::string WithoutLastSeparator(std::string path)
{
    if (path.size() > 1 && IsPathSeparator(path.back())) path.pop_back();
    return path;
}

void ShowRefusal(const std::string& path, long reason)
{
    ShowMessage((path + "\n" + LoadStringLogged(reason)).c_str());
}

}  // namespace

bool CreateFolderTree(const std::string& path)
{
    if (path.empty()) return false;
    const std::string folder = WithoutLastSeparator(path);
    if (folder == "/" || IsFolderPath(folder)) return true;
    if (::mkdir(folder.c_str(), 0777) == 0) return true;
    // A plain file of that name gives EEXIST too, so only a folder counts as success.
    if (errno == EEXIST) return IsFolderPath(folder);
    // ENOENT means that a parent is missing, the one failure that creating parents can cure.
    if (errno != ENOENT) return false;
    const size_t cut = folder.find_last_of("/\\");
    if (cut == std::string::npos) return false;
    // With only "/a" on disk, "/a/b/c" first goes through here as "/a/b". For "/x" the cut is 0
    // and the parent must be given as "/", since an empty path is refused.
    if (!CreateFolderTree(cut == 0 ? std::string("/") : folder.substr(0, cut))) return false;
    return ::mkdir(folder.c_str(), 0777) == 0 || IsFolderPath(folder);
}

bool FolderExists(const std::string& path) { return IsFolderPath(WithoutLastSeparator(path)); }

bool AskCreateFolder(const std::string& path)
{
    if (FolderExists(path)) return true;
    const std::string question = path + "\n" + LoadStringLogged(kStringCreateFolder);
    // 1 is the first button, OK; any other answer leaves the disk as it is.
    if (AskTwoButtons(question.c_str(), kStringOK, kStringCancel, MB_ICONEXCLAMATION) != 1) return false;
    if (CreateFolderTree(path)) return true;
    ShowMessage(FormatText(LoadStringLogged(kStringCannotCreateFolder).c_str(), path.c_str()).c_str());
    return false;
}

long ChosenFolderRefusal(const std::string& path)
{
    // A Windows network name (or two separators alone) names no folder of this system.
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') return kStringNotAValidFolder;
    const std::string folder = WithoutLastSeparator(path);
    struct stat info{};
    // A path that does not exist fails stat and is not refused here, so the caller can still offer
    // to create it.
    if (!folder.empty() && ::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return kStringIsAFile;
    return 0;
}

bool AcceptChosenFolder(const std::string& path)
{
    if (const long reason = ChosenFolderRefusal(path)) {
        ShowRefusal(path, reason);
        return false;
    }
    // An empty path is accepted without a question, so true does not prove that a folder exists.
    if (path.empty() || path == "/" || FolderExists(path)) return true;
    const std::string question = path + "\n" + LoadStringLogged(kStringCreateFolder);
    if (AskTwoButtons(question.c_str(), kStringOK, kStringCancel, MB_ICONEXCLAMATION) != 1) return false;
    if (CreateFolderTree(path)) return true;
    ShowRefusal(path, kStringCannotCreateHere);
    return false;
}

std::string CompleteFolderName(const std::string& typed)
{
    const size_t cut = typed.find_last_of('/');
    if (cut == std::string::npos) return typed;
    // The slash stays with the folder: "/home/us" splits into "/home/" and "us", and folder + name
    // is a full path.
    const std::string folder = typed.substr(0, cut + 1);
    const std::string start = typed.substr(cut + 1);
    if (start.empty()) return typed;
    std::vector<std::string> matches;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            // The length check also guarantees that the substr at the end starts within the name.
            if (name == "." || name == ".." || name.size() < start.size()) continue;
            if (::strncasecmp(name.c_str(), start.c_str(), start.size()) != 0) continue;
            if (IsFolderPath(folder + name)) matches.push_back(name);
        }
        ::closedir(dir);
    }
    if (matches.empty()) return typed;
    // readdir promises no order, so the sort decides which match comes first.
    std::sort(matches.begin(), matches.end(),
              [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
    // What was typed stays as typed; the rest of the name is the folder's.
    return typed + matches.front().substr(start.size());
}

std::string FormatWithThousands(const std::string& format, int64_t value)
{
    const size_t at = format.find("%d");
    if (at == std::string::npos) return format;
    const bool negative = value < 0;
    // Negating as unsigned also gives the right magnitude for the smallest int64_t, where -value
    // would overflow.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        // 1234567 gets its dots where 6 and 3 digits are left: "1.234.567". The test for i > 0
        // keeps 123 from becoming ".123".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += '.';
        grouped += digits[i];
    }
    return format.substr(0, at) + (negative ? "-" : "") + grouped + format.substr(at + 2);
}
