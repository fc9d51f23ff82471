/*
 * Answers version questions from one record: the tests' override when set, otherwise a constant
 * record built on each call. The family tests copy that record and compare its version, build and
 * platform fields, and several also hand out a number read from the service-pack text. One mutex
 * guards the override and the stored restart command, while the foreground query has its own
 * atomic pointer. GetOsVersionInfo takes that mutex, which is not re-entrant, so it must not be
 * called with the mutex held.
 */
#include "core/system/system_info.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>

namespace {

// The fixed answer: the version whose branches every caller is written for.
OsVersionInfo SystemVersion() {
    // Value-initialised, so the fields not assigned below, such as the suite mask and the minor
    // service pack, read as 0.
    OsVersionInfo info{};
    info.dwOSVersionInfoSize = sizeof(OsVersionInfo);
    info.dwMajorVersion = 6;
    info.dwMinorVersion = 1;
    info.dwBuildNumber = 7601;
    info.dwPlatformId = VER_PLATFORM_WIN32_NT;
    std::strcpy(info.szCSDVersion, "Service Pack 1");
    info.wServicePackMajor = 1;
    info.wProductType = 1;  // workstation
    return info;
}

// Guards the test record and the restart registration (neither is on a hot path).
std::mutex g_infoLock;
std::optional<OsVersionInfo> g_testVersion;
std::optional<std::string> g_restartCommand;
DWORD g_restartFlags = 0;

std::atomic<ForegroundQuery> g_foregroundQuery{nullptr};

// The service-pack number of the text: its last character as a number,
// when the text contains "Service" and ends in a digit.
void WriteServicePack(const OsVersionInfo& v, int* out) {
    // Finding "Service" also proves the text is not empty, so length - 1 below cannot wrap.
    // "Service Pack 1" yields 1; a text that ends in something other than a digit leaves the
    // caller's value as it was.
    if (out == nullptr || std::strstr(v.szCSDVersion, "Service") == nullptr) return;
    const size_t length = strnlen(v.szCSDVersion, sizeof v.szCSDVersion);
    const char last = v.szCSDVersion[length - 1];
    if (last >= '0' && last <= '9') *out = last - '0';
}

bool Is(const OsVersionInfo& v, DWORD major, DWORD minor) {
    return v.dwMajorVersion == major && v.dwMinorVersion == minor;
}

// A family test: true when `test` holds; then the service pack goes out.
template <class Test>
bool Family(int* servicePack, Test test) {
    // One copy serves both the test and the service-pack text, so an override set in between
    // cannot mix two records.
    const OsVersionInfo v = GetOsVersionInfo();
    if (!test(v)) return false;
    WriteServicePack(v, servicePack);
    return true;
}

}  // namespace

OsVersionInfo GetOsVersionInfo() {
    std::lock_guard<std::mutex> hold(g_infoLock);
    return g_testVersion ? *g_testVersion : SystemVersion();
}

void SetOsVersionInfoForTests(const OsVersionInfo* info) {
    std::lock_guard<std::mutex> hold(g_infoLock);
    if (info != nullptr) {
        g_testVersion = *info;
        // Forces a terminator into the copy, because strstr in WriteServicePack reads until it
        // meets one.
        g_testVersion->szCSDVersion[sizeof g_testVersion->szCSDVersion - 1] = '\0';
    } else {
        g_testVersion.reset();
    }
}

bool IsWindowsNT351(int* servicePack) {
    return Family(servicePack, [](const OsVersionInfo& v) { return Is(v, 3, 51); });
}

bool IsWindowsNT4(int* servicePack) {
    // IsWindows95 also tests for 4.0; the platform identifier separates the two.
    return Family(servicePack,
                  [](const OsVersionInfo& v) { return Is(v, 4, 0) && v.dwPlatformId == VER_PLATFORM_WIN32_NT; });
}

bool IsWindows95(int* releaseLetter) {
    const OsVersionInfo v = GetOsVersionInfo();
    if (!Is(v, 4, 0) || v.dwPlatformId != VER_PLATFORM_WIN32_WINDOWS) return false;
    const size_t length = strnlen(v.szCSDVersion, sizeof v.szCSDVersion);
    // Gives the character's code, not a digit's value: a text ending in 'B' yields 66. The cast
    // keeps bytes above 127 from turning negative, and an empty text writes nothing.
    if (releaseLetter != nullptr && length > 0) *releaseLetter = static_cast<unsigned char>(v.szCSDVersion[length - 1]);
    return true;
}

bool IsWindows98() {
    const OsVersionInfo v = GetOsVersionInfo();
    // Compares only the low 16 bits of the build number: 0x040A07CE is reduced to 0x07CE, which is
    // 1998.
    return Is(v, 4, 10) && (v.dwBuildNumber & 0xFFFF) == 1998 && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows98SE() {
    const OsVersionInfo v = GetOsVersionInfo();
    return Is(v, 4, 10) && (v.dwBuildNumber & 0xFFFF) == 2222 && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindowsMe() {
    const OsVersionInfo v = GetOsVersionInfo();
    return Is(v, 4, 90) && v.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
}

bool IsWindows2000(int* servicePack) {
    return Family(servicePack, [](const OsVersionInfo& v) { return Is(v, 5, 0); });
}

bool IsWindowsXP(int* servicePack) {
    return Family(servicePack, [](const OsVersionInfo& v) { return Is(v, 5, 1) && v.dwBuildNumber == 2600; });
}

bool IsWindowsXPUpdateBuild(int* servicePack) {
    return Family(servicePack, [](const OsVersionInfo& v) { return Is(v, 5, 1) && v.dwBuildNumber != 2600; });
}

bool IsWindowsXPSP2() {
    // Family leaves this unwritten when the text holds no service-pack number, so the starting 0
    // makes the comparison with 2 fail.
    int servicePack = 0;
    return IsWindowsXP(&servicePack) && servicePack == 2;
}

bool IsNTPlatform() { return GetOsVersionInfo().dwPlatformId == VER_PLATFORM_WIN32_NT; }
bool IsWindowsNT() { return IsNTPlatform(); }

bool IsWindowsVistaFamily(int* servicePack, DWORD* productType) {
    if (GetOsVersionInfo().dwMajorVersion != 6) return false;
    if (servicePack != nullptr) *servicePack = 0;
    if (productType != nullptr) *productType = GetWindowsProductType();
    return true;
}

bool IsWindows2000OrLater() {
    const OsVersionInfo v = GetOsVersionInfo();
    if (v.dwPlatformId != VER_PLATFORM_WIN32_NT) return false;
    // The built-in 6.1 passes on the first clause. Version 5.0 reaches the last one, where build
    // 2195 fails and 2196 passes.
    return v.dwMajorVersion > 5 || (v.dwMajorVersion == 5 && v.dwMinorVersion > 0) ||
           (Is(v, 5, 0) && v.dwBuildNumber > 2195);
}

DWORD GetWindowsProductType() { return 0; }

bool IsWow64() { return false; }

bool IsDesktopCompositionEnabled() { return false; }

bool IsOwnProcessForeground() {
    // Loaded once, so a query cleared by another thread after the null check cannot lead to a call
    // through null.
    const ForegroundQuery query = g_foregroundQuery.load(std::memory_order_acquire);
    return query != nullptr && query();
}

void SetForegroundQuery(ForegroundQuery query) { g_foregroundQuery.store(query, std::memory_order_release); }

void RegisterRestart(const char* commandLine, DWORD flags) {
    if (commandLine == nullptr) return;
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    size_t characters = 0;
    for (const char* p = commandLine; *p != '\0'; ++p) {
        if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80) ++characters;
    }
    // A text of exactly 2048 characters is still accepted. A refused one returns before anything
    // is written, so an earlier registration stays in force.
    if (characters > kMaxRestartCommandChars) return;
    std::lock_guard<std::mutex> hold(g_infoLock);
    g_restartCommand = commandLine;
    g_restartFlags = flags;
}

bool GetRegisteredRestart(std::string* commandLine, DWORD* flags) {
    std::lock_guard<std::mutex> hold(g_infoLock);
    if (!g_restartCommand) return false;
    // Command and flags are copied under the lock that RegisterRestart writes them under, so they
    // belong to the same registration.
    if (commandLine != nullptr) *commandLine = *g_restartCommand;
    if (flags != nullptr) *flags = g_restartFlags;
    return true;
}
