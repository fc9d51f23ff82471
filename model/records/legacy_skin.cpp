/*
 * Keeps the skin file's path under a mutex and the skin number in an atomic, and reads lists of
 * numbers from that file through the INI profile call.
 */
#include "model/records/legacy_skin.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <mutex>

#include "platform/config/profile.h"

namespace {
std::mutex g_skinPathLock;  // guards g_skinPath
std::string g_skinPath;
std::atomic<int32_t> g_skinNumber{0};
}  // namespace

void SetLegacySkinIniPath(const std::string& path) {
    std::lock_guard<std::mutex> hold(g_skinPathLock);
    g_skinPath = path;
}

std::string LegacySkinIniPath() {
    std::lock_guard<std::mutex> hold(g_skinPathLock);
    // Returns a copy made under the lock, so a later set does not change the string a caller is
    // working with.
    return g_skinPath;
}

int32_t GetSkinNumber() { return g_skinNumber.load(std::memory_order_relaxed); }
void SetSkinNumber(int32_t number) { g_skinNumber.store(number, std::memory_order_relaxed); }

int ReadSkinNumbers(const char* section, const char* key, int32_t* values, int maxCount) {
    const std::string path = LegacySkinIniPath();
    if (path.empty() || section == nullptr || key == nullptr || values == nullptr || maxCount <= 0) return 0;
    char text[256];
    // The buffer holds 255 characters and the terminating zero, which limits how long a list can
    // be read.
    GetPrivateProfileStringA(section, key, "", text, sizeof text, path.c_str());
    int count = 0;
    const char* p = text;
    while (count < maxCount) {
        while (*p == ' ' || *p == '\t' || *p == ',' || *p == ';') ++p;
        if (*p == '\0') break;
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(p, &end, 10);
        // Text that is no number, or a value outside the int32_t range, ends the reading but keeps
        // what came before: "10, 20, x, 30" gives 2.
        if (end == p || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) break;
        values[count++] = static_cast<int32_t>(v);
        p = end;
    }
    return count;
}
