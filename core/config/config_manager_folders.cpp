// Folder work of the configuration manager: making folders, default files,
// deleting, sizing and copying configuration trees, and the check of folders
// named by settings files.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/config/config_manager.h"
#include "core/config/config_manager_paths.h"
#include "core/log/logger.h"
#include "platform/base/hresult.h"
#include "platform/config/stored_file.h"
#include "platform/fs/file_copy.h"
#include "platform/fs/folders.h"
#include "platform/fs/special_folders.h"

namespace {

using config_paths::WithoutSlash;

// Trailing '/' and blanks removed.
std::string TrimFolder(std::string path)
{
    // The size check keeps the first character, so "/" stays as it is and "/a/b/ /" becomes
    // "/a/b". An empty text stays empty.
    while (path.size() > 1 && (path.back() == '/' || path.back() == ' ' || path.back() == '\t')) {
        path.pop_back();
    }
    return path;
}

// Cuts at the last '/': "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty text. Expects a
// trimmed path, since "/a/b/" would give "/a/b".
std::string ParentOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {};
    }
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// A folder on the way to a settings folder: a real folder (not a link) of
// the user that nobody else may write to.
bool IsPrivateFolder(const std::string& path, bool followLink)
{
    struct stat st {};
    const int rc = followLink ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
    // Mode 0755 passes and 0775 does not, because of the group's write bit. A failed stat counts
    // as not private.
    return rc == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Only ENOENT counts as missing. On other errors the path is taken as present, and IsPrivateFolder
// then refuses it if it cannot be examined. lstat makes a dangling link count as present, so it is
// not mistaken for a folder still to be made.
bool Missing(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

// Whether folder lies strictly below root and every existing folder from the
// root down is private. The root itself may be a link (the user's own choice
// of where, say, the documents live).
bool IsPrivateBelow(const std::string& root, const std::string& folder)
{
    // Comparing with root + "/" keeps "/a/bc" from passing as a folder below "/a/b". The length
    // check matters because an empty root would match every absolute path.
    if (root.size() < 2 || folder.compare(0, root.size() + 1, root + "/") != 0 || folder.size() == root.size() + 1) {
        return false;
    }
    if (Missing(root)) {
        return true;  // everything below is still to be made, privately
    }
    if (!IsPrivateFolder(root, true)) {
        return false;
    }
    // Each folder on the way is a prefix of folder, ending before a '/'.
    for (size_t end = root.size() + 1; end <= folder.size(); ++end) {
        // With root "/a" and folder "/a/b/c" the ends that pass are 4 and 6, so "/a/b" is checked
        // first and then "/a/b/c".
        if (end < folder.size() && folder[end] != '/') {
            continue;
        }
        const std::string path = folder.substr(0, end);
        // Nothing can exist below a missing folder, so the walk may stop here.
        if (Missing(path)) {
            return true;
        }
        if (!IsPrivateFolder(path, false)) {
            return false;
        }
    }
    return true;
}

// Copies depth first. The target may already exist; it then keeps its mode and the entries that
// the source does not have.
bool CopyTree(const std::string& from, const std::string& to)
{
    if (::mkdir(to.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(from, entries)) {
        return false;
    }
    bool ok = true;
    for (const plat::FolderEntry& e : entries) {
        const std::string source = from + "/" + e.name;
        const std::string target = to + "/" + e.name;
        if (e.isSymlink) {
            continue;  // links are not followed out of the tree
        }
        if (e.isFolder) {
            // The copy stands before "&& ok" so that it still runs after an earlier failure: one
            // bad entry makes the result false but does not stop the rest.
            ok = CopyTree(source, target) && ok;
        } else {
            ok = plat::CopyFile(source, target) && ::chmod(target.c_str(), 0600) == 0 && ok;
        }
    }
    return ok;
}

// Adds up file sizes recursively. A folder that cannot be listed adds 0, so a result of 0 does not
// tell an empty tree from an unreadable one.
uint64_t SizeOfTree(const std::string& folder)
{
    std::vector<plat::FolderEntry> entries;
    if (!plat::ListFolder(folder, entries)) {
        return 0;
    }
    uint64_t total = 0;
    for (const plat::FolderEntry& e : entries) {
        if (e.isFolder) {
            total += SizeOfTree(folder + "/" + e.name);
        } else if (!e.isSymlink && e.size > 0) {
            // Only positive sizes get here; a negative one would turn into a huge unsigned number.
            total += static_cast<uint64_t>(e.size);
        }
    }
    return total;
}

}  // namespace

// Brings the text into one form, refuses what is not a plain absolute path, and then asks
// IsPrivateBelow root by root until one accepts. The plain form matters because IsPrivateBelow
// compares text: a path such as root/../x would match the prefix and still lead out of the root.
bool CConfigurationManager::IsAcceptedSettingsFolder(const std::string& text, bool withDocuments)
{
    std::string folder = text;
    for (char& c : folder) {
        if (c == '\\') {
            c = '/';
        }
    }
    folder = WithoutSlash(folder);
    if (folder.empty() || folder[0] != '/') {
        return false;
    }
    // Lexically plain: no "." or ".." and no empty component.
    for (size_t start = 1; start <= folder.size();) {
        const size_t end = std::min(folder.find('/', start), folder.size());
        const std::string part = folder.substr(start, end - start);
        // Trailing slashes are already gone, so an empty part means a doubled '/' inside the path,
        // or the path "/" itself.
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = end + 1;
    }
    std::vector<std::string> roots = {WithoutSlash(plat::ConfigHome()) + "/Tovek",
                                      WithoutSlash(plat::DataHome()) + "/Tovek"};
    const std::string documents = WithoutSlash(plat::UserDir(plat::UserDirKind::Documents));
    // A documents folder that is the home folder itself is left out: as a root it would let in any
    // private folder of the home.
    if (withDocuments && documents != WithoutSlash(plat::HomeFolder())) {
        roots.push_back(documents);
    }
    for (const std::string& root : roots) {
        if (IsPrivateBelow(root, folder)) {
            return true;
        }
    }
    return false;
}

// Tries the folder itself first and climbs only when its parent is missing. For "/a/b/c" with just
// "/a" present, mkdir gives ENOENT, the nested call makes "/a/b", and the second make() can then
// succeed. testOnly ends the work before anything is made, so the result only tells whether the
// folder exists.
bool CConfigurationManager::EnsureFolder(const std::string& path, bool quiet, const CSecurityAttributes* access,
                                         bool testOnly)
{
    const std::string folder = TrimFolder(path);
    if (folder.empty()) {
        return false;
    }
    if (folder == "/") {
        return true;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            return true;
        }
        // Something else is in the way: nothing can be made inside it.
        if (!quiet) {
            OnFolderError(folder.c_str(), ERROR_FILE_EXISTS);
        }
        return false;
    }
    if (errno == EACCES) {
        if (!quiet) {
            OnFolderError(folder.c_str(), ERROR_ACCESS_DENIED);
        }
        return false;
    }
    if (testOnly) {
        return false;
    }
    const mode_t mode = FolderModeOf(access);
    // EEXIST with a folder in place counts as success, because another process may have made it
    // since the stat above.
    auto make = [&] { return ::mkdir(folder.c_str(), mode) == 0 || (errno == EEXIST && ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)); };
    if (make()) {
        return true;
    }
    if (errno == ENOENT) {
        const std::string parent = ParentOf(folder);
        // Errors of the parent are reported by its own call, so this level stays silent about
        // them.
        if (parent.empty() || parent == folder || !EnsureFolder(parent, quiet, access, false)) {
            return false;
        }
        if (make()) {
            return true;
        }
    }
    if (!quiet) {
        OnFolderError(folder.c_str(), plat::Win32ErrorFromErrno(errno));
    }
    return false;
}

// True means that a new file was placed. A path that is already taken, even by a dangling link,
// gives false just as a missing source does.
bool CConfigurationManager::CopyDefaultFile(const std::string& path, const char* name,
                                            const CSecurityAttributes* access)
{
    if (name == nullptr || *name == '\0') {
        return false;
    }
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        return false;
    }
    const std::string source = config_paths::FindInFolderNoCase(GetProgramFolder(), name);
    // The search hands back the exact spelling even when it found nothing, so the result is tested
    // before use.
    if (!config_paths::IsExistingFile(source)) {
        return false;
    }
    plat::CopyFileOptions options;
    // Covers a file that appears between the lstat above and the copy.
    options.failIfExists = true;
    if (!plat::CopyFile(source, path, options)) {
        return false;
    }
    // The copy keeps the delivered file's mode: take other users' rights away.
    const CSecurityAttributes privateAccess(kSecurityGroupCreatorOwner, kSecurityAccessAll, kSecuritySetAccess,
                                            kSecurityInheritAll);
    (access != nullptr ? *access : privateAccess).ApplyToObject(path.c_str());
    return true;
}

bool CConfigurationManager::DeleteFolderTree(const std::string& folder)
{
    const std::string path = TrimFolder(folder);
    if (plat::DeleteFolderTree(path)) {
        return true;
    }
    TraceLine("::RemoveDirectory(%s) failed. Last Error %i", path.c_str(),
              static_cast<int>(plat::Win32ErrorFromErrno(errno)));
    return false;
}

uint64_t CConfigurationManager::GetFolderSize(const std::string& folder) { return SizeOfTree(TrimFolder(folder)); }

void CConfigurationManager::RunProfileCopy()
{
    CQZIniFilePtr ini = GetUserIni();
    if (!ini) {
        return;
    }
    const std::string source = ini->GetStringText("UserProfiles", "CopyProfilesSrc", "");
    const std::string destination = ini->GetStringText("UserProfiles", "CopyProfilesDst", "");
    if (source.empty() || destination.empty()) {
        return;
    }
    // Asked for once: emptied and written before anything else can fail.
    ini->SetString("UserProfiles", "CopyProfilesSrc", "");
    ini->SetString("UserProfiles", "CopyProfilesDst", "");
    ini->Save();
    // This reference is given up before Reset(), so that it does not keep the copy alive beyond
    // it.
    ini.reset();
    Reset();
    if (!IsAcceptedSettingsFolder(source) || !IsAcceptedSettingsFolder(destination)) {
        TraceLine("Profile copy from %s to %s refused: outside the configuration folders\n", source.c_str(),
                  destination.c_str());
        return;
    }
    const std::string from = TrimFolder(source);
    const std::string to = TrimFolder(destination);
    // CopyTree would otherwise list the target while filling it. "/p/a" to "/p/a/b" is refused,
    // "/p/a" to "/p/ab" is not.
    if (from == to || to.compare(0, from.size() + 1, from + "/") == 0) {
        return;  // never into itself
    }
    ::rmdir(to.c_str());  // only when empty
    // CopyTree makes only the last folder of its target, so the parents must come first. After a
    // failure the part already copied stays in place.
    if (!plat::stored_file::MakePrivateFolders(ParentOf(to)) || !CopyTree(from, to)) {
        TraceLine("Profile copy from %s to %s failed\n", from.c_str(), to.c_str());
    }
}
