/*
 * Hands out the path of the curve clipboard file, making its folder on demand and keeping the
 * folder's name in one string guarded by a mutex. An empty string means there is no folder, so a
 * failed creation is tried again at the next request, and a deletion lets a later request start
 * afresh. The file check and the removal of group files work on a given path without the lock, so
 * the deletion can call the latter while holding it.
 */
#include "engine/video/effects/ui/curve_clipboard.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/video/effects/effect_items.h"

namespace vidcraft::video::effects {

namespace {

std::mutex g_folderLock;
std::string g_folder;

// A usable base folder from the environment: absolute and existing.
std::string BaseFolder() {
    for (const char* name : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || value[0] != '/') continue;
        struct stat st {};
        if (::stat(value, &st) == 0 && S_ISDIR(st.st_mode)) return value;
    }
    return "/tmp";
}

std::string MakePrivateFolder() {
    std::string base = BaseFolder();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = base + "/vidcraft-curves-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs a writable, null-terminated
    // copy of the pattern.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) return {};
    std::string folder(buffer.data());
    // mkdtemp makes the folder 0700; make sure of it whatever the umask did.
    if (::chmod(folder.c_str(), 0700) != 0) {
        ::rmdir(folder.c_str());
        return {};
    }
    return folder;
}

std::string ClipboardPathIn(const std::string& folder) { return folder + "/" + kCurveClipboardName; }

}  // namespace

bool GetCurveClipboardPath(std::string& path) {
    std::lock_guard<std::mutex> lock(g_folderLock);
    if (g_folder.empty()) g_folder = MakePrivateFolder();
    if (g_folder.empty()) return false;
    path = ClipboardPathIn(g_folder);
    return true;
}

std::string CurveClipboardFolder() {
    std::lock_guard<std::mutex> lock(g_folderLock);
    return g_folder;
}

bool IsCurveClipboardFile(const std::string& path) {
    // O_NONBLOCK keeps a FIFO without a writer from blocking the open. The type is then read from
    // the descriptor, so it describes the file that was opened even if the name is replaced
    // meanwhile.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    return regular;
}

void RemoveCurveClipboardGroupFiles(const std::string& path) {
    for (int i = 0; i < kCurveClipboardGroupFiles; ++i) ::unlink(SizePosFxItem::GroupFile(path, i).c_str());
}

void DeleteCurveClipboardFiles() {
    std::lock_guard<std::mutex> lock(g_folderLock);
    if (g_folder.empty()) return;
    const std::string path = ClipboardPathIn(g_folder);
    RemoveCurveClipboardGroupFiles(path);
    ::unlink(path.c_str());
    // Leftovers of an interrupted save (the writer's temporary files) keep the
    // folder; it is removed only when empty, so nothing foreign is deleted.
    ::rmdir(g_folder.c_str());
    g_folder.clear();
}

}  // namespace vidcraft::video::effects
