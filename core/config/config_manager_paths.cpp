/*
 * Builds and takes apart paths as text, and looks files up on disk. The text functions work on
 * their own copies and need no existing file. FindInFolderNoCase builds on them: it joins the
 * exact path first and, if that is missing, corrects it one component at a time from the folder
 * listings.
 */
#include "core/config/config_manager_paths.h"

#include <sys/stat.h>

#include <vector>

#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace config_paths {

std::string WithSlash(std::string folder)
{
    if (!folder.empty() && folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

std::string WithoutSlash(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

std::string Join(const std::string& folder, const std::string& name)
{
    std::string n = name;
    for (char& c : n) {
        if (c == '\\') {
            c = '/';
        }
    }
    // Leading slashes are dropped, so an absolute-looking name still lands inside the folder: "/p"
    // and "\x.ini" give "/p/x.ini".
    size_t start = 0;
    while (start < n.size() && n[start] == '/') {
        ++start;
    }
    return WithSlash(folder) + n.substr(start);
}

std::string LastComponent(const std::string& path)
{
    std::string p = path;
    for (char& c : p) {
        if (c == '\\') {
            c = '/';
        }
    }
    p = WithoutSlash(p);
    // For "/" the result is empty, which IsPlainName refuses.
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

bool IsExistingFolder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsExistingFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string FindInFolderNoCase(const std::string& folder, const std::string& relative)
{
    const std::string exact = Join(folder, relative);
    struct stat st {};
    if (::stat(exact.c_str(), &st) == 0) {
        return exact;
    }
    std::string current = WithoutSlash(folder);
    // From "/p" and "Lang\en.ini" this leaves "Lang/en.ini" to be walked below "/p".
    std::string rest = exact.substr(WithSlash(folder).size());
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string part = rest.substr(0, slash);
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        if (part.empty()) {
            continue;
        }
        std::string found = part;
        std::vector<plat::FolderEntry> entries;
        // A folder is listed only when the exact spelling of this component fails.
        if (::stat((current + "/" + part).c_str(), &st) != 0 && plat::ListFolder(current, entries)) {
            for (const plat::FolderEntry& e : entries) {
                if (plat::EqualsNoCase(e.name, part)) {
                    found = e.name;
                    break;
                }
            }
        }
        current += "/" + found;
    }
    // The returned path need not exist, so callers have to check it.
    return ::stat(current.c_str(), &st) == 0 ? current : exact;
}

}  // namespace config_paths
