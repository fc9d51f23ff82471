#include "platform/fs/special_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

namespace plat {
namespace {

std::string StripTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

std::string Join(const std::string& folder, const char* tail) {
    if (folder == "/") return std::string("/") + tail;
    return folder + "/" + tail;
}

// The XDG rules ignore relative and empty values.
const char* AbsoluteEnv(const char* name) {
    const char* v = std::getenv(name);
    return (v && v[0] == '/') ? v : nullptr;
}

bool IsFolder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

struct UserDirName {
    const char* key;
    const char* fallback;
};

UserDirName NameOf(UserDirKind kind) {
    switch (kind) {
        case UserDirKind::Desktop:
            return {"XDG_DESKTOP_DIR", "Desktop"};
        case UserDirKind::Documents:
            return {"XDG_DOCUMENTS_DIR", "Documents"};
        case UserDirKind::Pictures:
            return {"XDG_PICTURES_DIR", "Pictures"};
        case UserDirKind::Music:
            return {"XDG_MUSIC_DIR", "Music"};
        case UserDirKind::Videos:
            return {"XDG_VIDEOS_DIR", "Videos"};
        case UserDirKind::Download:
            return {"XDG_DOWNLOAD_DIR", "Downloads"};
    }
    return {"XDG_DESKTOP_DIR", "Desktop"};
}

// One line of user-dirs.dirs: KEY="$HOME/path" or KEY="/abs/path", with
// backslash escapes inside the quotes. Returns false for anything else.
bool ParseUserDirLine(const std::string& line, const std::string& key, const std::string& home,
                      std::string& out) {
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line.compare(i, key.size(), key) != 0) return false;
    i += key.size();
    if (i >= line.size() || line[i] != '=') return false;
    ++i;
    if (i >= line.size() || line[i] != '"') return false;
    ++i;
    std::string value;
    if (line.compare(i, 5, "$HOME") == 0 &&
        (i + 5 == line.size() || line[i + 5] == '/' || line[i + 5] == '"')) {
        value = home == "/" ? std::string() : home;
        i += 5;
    } else if (i >= line.size() || line[i] != '/') {
        return false;  // only absolute or $HOME-relative values are valid
    }
    for (; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            out = value.empty() ? "/" : StripTrailingSlashes(value);
            return true;
        }
        if (c == '\\' && i + 1 < line.size()) c = line[++i];
        value += c;
    }
    return false;  // no closing quote
}

}  // namespace

std::string HomeFolder() {
    if (const char* h = AbsoluteEnv("HOME")) return StripTrailingSlashes(h);
    struct passwd pw;
    struct passwd* result = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result &&
        result->pw_dir && result->pw_dir[0] == '/')
        return StripTrailingSlashes(result->pw_dir);
    return "/";
}

std::string ConfigHome() {
    if (const char* v = AbsoluteEnv("XDG_CONFIG_HOME")) return StripTrailingSlashes(v);
    return Join(HomeFolder(), ".config");
}

std::string DataHome() {
    if (const char* v = AbsoluteEnv("XDG_DATA_HOME")) return StripTrailingSlashes(v);
    return Join(HomeFolder(), ".local/share");
}

std::string CacheHome() {
    if (const char* v = AbsoluteEnv("XDG_CACHE_HOME")) return StripTrailingSlashes(v);
    return Join(HomeFolder(), ".cache");
}

std::string UserDir(UserDirKind kind) {
    const UserDirName name = NameOf(kind);
    const std::string home = HomeFolder();
    std::ifstream in(ConfigHome() + "/user-dirs.dirs");
    std::string line, found;
    // The last assignment wins, as when the shell sources the file.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string value;
        if (ParseUserDirLine(line, name.key, home, value)) found = value;
    }
    if (!found.empty()) return found;
    if (const char* v = AbsoluteEnv(name.key)) return StripTrailingSlashes(v);
    const std::string conventional = Join(home, name.fallback);
    return IsFolder(conventional) ? conventional : home;
}

std::string ProgramDataFolder() {
    if (const char* v = AbsoluteEnv("VIDCRAFT_DATA_DIR")) return StripTrailingSlashes(v);
    std::string exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
    std::string exeFolder = ".";
    if (n > 0) {
        exe.resize(static_cast<size_t>(n));
        const size_t slash = exe.rfind('/');
        exeFolder = slash == 0 ? "/" : exe.substr(0, slash);
    }
    const std::string beside = Join(exeFolder, "share/vidcraft");
    if (IsFolder(beside)) return beside;
    // Installed layout: <prefix>/bin/vidcraft and <prefix>/share/vidcraft.
    const std::string installed = Join(exeFolder, "../share/vidcraft");
    if (IsFolder(installed)) return installed;
    return beside;
}

std::string TempFolder() {
    if (const char* v = AbsoluteEnv("TMPDIR")) return StripTrailingSlashes(v);
    return "/tmp";
}

std::string ProgramConfigFolder() { return Join(ConfigHome(), "Tovek/vidcraft"); }

}  // namespace plat
