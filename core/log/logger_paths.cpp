// Where the log file lives by default: the per-user state folder.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <mutex>
#include <string>

#include "core/log/logger.h"
#include "platform/fs/special_folders.h"

namespace {

std::mutex g_folderLock;        // guards g_testFolder
std::string g_testFolder;       // replaces the state folder in tests

// $XDG_STATE_HOME when absolute, else ~/.local/state; empty without a home.
std::string StateHome() {
    const char* xdg = std::getenv("XDG_STATE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return xdg;
    const std::string home = plat::HomeFolder();
    if (home.empty()) return {};
    return home + "/.local/state";
}

}  // namespace

std::string GetProgramTitle() {
    static const std::string title = [] {
        char buffer[PATH_MAX];
        const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
        std::string name = n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string("vidcraft");
        const size_t slash = name.rfind('/');
        if (slash != std::string::npos) name.erase(0, slash + 1);
        const size_t dot = name.rfind('.');
        if (dot != std::string::npos && dot > 0) name.erase(dot);
        return name.empty() ? std::string("vidcraft") : name;
    }();
    return title;
}

void SetLogFolderForTests(const std::string& folder) {
    std::lock_guard<std::mutex> hold(g_folderLock);
    g_testFolder = folder;
}

std::string GetDefaultLogFilePath() {
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(g_folderLock);
        folder = g_testFolder;
    }
    if (folder.empty()) {
        const std::string state = StateHome();
        if (state.empty()) return {};
        folder = state + "/Tovek/vidcraft";
    }
    std::string path = folder + "/" + GetProgramTitle() + ".log";
    // A path that does not fit the logger's path field is no path at all.
    if (path.size() > static_cast<size_t>(kLogMaxPath)) return {};
    return path;
}
