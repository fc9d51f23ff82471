#pragma once
// Questions about the operating system: version families, 64-bit host,
// desktop composition, the foreground process, and restart registration.
//
// The program asks Windows-shaped questions. On Linux the version answered is
// a fixed modern NT version (6.1, build 7601, Service Pack 1), so every caller
// takes its modern branch; what that branch would find and Linux lacks
// (product type, desktop composition library, restart registration by the
// system) is answered as absent.

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;

// The extended version record of the system.
struct OsVersionInfo {
    DWORD dwOSVersionInfoSize;
    DWORD dwMajorVersion;
    DWORD dwMinorVersion;
    DWORD dwBuildNumber;
    DWORD dwPlatformId;
    char szCSDVersion[128];  // service-pack text
    WORD wServicePackMajor;
    WORD wServicePackMinor;
    WORD wSuiteMask;
    BYTE wProductType;
    BYTE wReserved;
};

// A fresh copy of the system's version record.
OsVersionInfo GetOsVersionInfo();
// Tests: answer this record from now on (null: the system's again).
void SetOsVersionInfoForTests(const OsVersionInfo* info);

// Version families. Each reads the version afresh. Where there is a
// service-pack out value it is written only when the test is true and the
// service-pack text contains "Service": its last character as a number.
bool IsWindowsNT351(int* servicePack = nullptr);
bool IsWindowsNT4(int* servicePack = nullptr);
// The out value is the last character of the service-pack text (the release letter).
bool IsWindows95(int* releaseLetter = nullptr);
bool IsWindows98();
bool IsWindows98SE();
bool IsWindowsMe();
bool IsWindows2000(int* servicePack = nullptr);
bool IsWindowsXP(int* servicePack = nullptr);             // 5.1 build 2600
bool IsWindowsXPUpdateBuild(int* servicePack = nullptr);  // 5.1, another build
bool IsWindowsXPSP2();
bool IsNTPlatform();
bool IsWindowsNT();  // the same answer: the NT family decides wide file lists in drags
// Major version 6; when true the out values get 0 and GetWindowsProductType().
bool IsWindowsVistaFamily(int* servicePack = nullptr, DWORD* productType = nullptr);
// NT with a version above 5.0, or 5.0 with a build above 2195.
bool IsWindows2000OrLater();

// The product type the system reports for its version; 0: there is none on Linux.
DWORD GetWindowsProductType();
// A 32-bit process on a 64-bit system: never (the program is a native build).
bool IsWow64();
// Desktop composition through the system's composition library: absent on Linux.
bool IsDesktopCompositionEnabled();

// Whether the window in the foreground belongs to this process. The user
// interface answers this through the query it installs at start-up; without
// one (no display, tests) the answer is false.
bool IsOwnProcessForeground();
using ForegroundQuery = bool (*)();
void SetForegroundQuery(ForegroundQuery query);

// Registers the command line for a restart of the program by the session
// (at most 2048 characters; longer ones register nothing). Linux has no
// system restart registration: the command is kept for the session support
// of the user interface to use.
inline constexpr size_t kMaxRestartCommandChars = 2048;
void RegisterRestart(const char* commandLine, DWORD flags);
// The registered command line and flags; false when none was registered.
bool GetRegisteredRestart(std::string* commandLine, DWORD* flags);
