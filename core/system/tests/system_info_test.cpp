/*
 * Pins down the answers of the system queries, from Windows version families and restart
 * registration to memory figures, the download folder and registry reads. The version record, the
 * foreground query, the environment and the registry root are process-wide; tests that replace
 * them put them back, because later tests in the same process read them too. Parsers get fixed
 * text so that exact numbers can be compared, while the machine's live memory figures are only
 * checked against bounds.
 */
#include "core/system/system_info.h"
#include "core/system/system_info_memory.h"
#include "core/system/system_info_registry.h"
#include "core/system/system_info_shell.h"
#include "core/system/system_info_version.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "core/system/tests/system_info_test_support.h"
#include "core/system/version_info.h"
#include "platform/config/registry.h"

namespace {

// Builds a record for the tables below. It starts zeroed and the copy leaves out the last byte, so
// szCSDVersion stays terminated even for a text that would fill it.
OsVersionInfo Version(DWORD major, DWORD minor, DWORD build, DWORD platform, const char* servicePack) {
    OsVersionInfo v{};
    v.dwOSVersionInfoSize = sizeof v;
    v.dwMajorVersion = major;
    v.dwMinorVersion = minor;
    v.dwBuildNumber = build;
    v.dwPlatformId = platform;
    std::strncpy(v.szCSDVersion, servicePack, sizeof v.szCSDVersion - 1);
    return v;
}

class OsVersion : public ::testing::Test {
protected:
    // Drops the replaced record, also after a failed check, so that LinuxAnswersAModernNtVersion
    // sees the built-in answer in whatever order the tests run.
    void TearDown() override { SetOsVersionInfoForTests(nullptr); }
};

TEST_F(OsVersion, LinuxAnswersAModernNtVersion) {
    const OsVersionInfo v = GetOsVersionInfo();
    EXPECT_EQ(v.dwMajorVersion, 6u);
    EXPECT_EQ(v.dwMinorVersion, 1u);
    EXPECT_EQ(v.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_TRUE(IsNTPlatform());
    EXPECT_TRUE(IsWindows2000OrLater());
    int servicePack = -1;
    DWORD productType = 99;
    EXPECT_TRUE(IsWindowsVistaFamily(&servicePack, &productType));
    EXPECT_EQ(servicePack, 0);
    EXPECT_EQ(productType, 0u);  // no product information on Linux
    EXPECT_FALSE(IsWindowsXP());
    EXPECT_FALSE(IsWindows2000());
    EXPECT_FALSE(IsWow64());
    EXPECT_FALSE(IsDesktopCompositionEnabled());
}

TEST_F(OsVersion, FamiliesFollowTheVersionRecord) {
    // Version 5.1 shows how to read the digits: build 2600 with Service Pack 2 sets XP, XPSP2,
    // 2000OrLater and NT; Service Pack 3 loses XPSP2; build 2700 sets XPUpdate in place of XP.
    // Version 4.0 build 950 is 95 or NT4 by platform alone. At 5.0, build 2196 passes 2000OrLater
    // and 2195 does not.
    constexpr DWORD NT = VER_PLATFORM_WIN32_NT, W9X = VER_PLATFORM_WIN32_WINDOWS;
    // Expected results in the order: NT351 NT4 95 98 98SE Me 2000 XP XPUpdate XPSP2 Vista 2000OrLater NT
    const struct {
        OsVersionInfo version;
        const char* expected;
    } cases[] = {
        {Version(3, 51, 1057, NT, ""), "1000000000001"},
        {Version(4, 0, 1381, NT, "Service Pack 6"), "0100000000001"},
        {Version(4, 0, 950, W9X, " C"), "0010000000000"},
        {Version(4, 0, 950, NT, ""), "0100000000001"},
        {Version(4, 10, 0x040A07CE, W9X, ""), "0001000000000"},  // build 1998 in the low 16 bits
        {Version(4, 10, 2222, W9X, " A"), "0000100000000"},
        {Version(4, 90, 3000, W9X, ""), "0000010000000"},
        {Version(5, 0, 2195, NT, "Service Pack 4"), "0000001000001"},
        {Version(5, 0, 2196, NT, ""), "0000001000011"},
        {Version(5, 1, 2600, NT, "Service Pack 2"), "0000000101011"},
        {Version(5, 1, 2600, NT, "Service Pack 3"), "0000000100011"},
        {Version(5, 1, 2700, NT, "Service Pack 3"), "0000000010011"},
        {Version(6, 0, 6002, NT, "Service Pack 2"), "0000000000111"},
    };
    for (const auto& c : cases) {
        SetOsVersionInfoForTests(&c.version);
        // The order of these calls must match the digits of expected; a further query needs a
        // place here and in every row.
        const bool results[] = {IsWindowsNT351(), IsWindowsNT4(),    IsWindows95(),          IsWindows98(),
                                IsWindows98SE(),  IsWindowsMe(),     IsWindows2000(),        IsWindowsXP(),
                                IsWindowsXPUpdateBuild(), IsWindowsXPSP2(), IsWindowsVistaFamily(),
                                IsWindows2000OrLater(),   IsNTPlatform()};
        std::string got;
        for (bool r : results) got += r ? '1' : '0';
        EXPECT_EQ(got, c.expected) << c.version.dwMajorVersion << '.' << c.version.dwMinorVersion << '.'
                                   << c.version.dwBuildNumber << " platform " << c.version.dwPlatformId;
    }
}

TEST_F(OsVersion, ServicePackOutValues) {
    const struct {
        OsVersionInfo version;
        bool (*test)(int*);
        int expected;  // -1: left unchanged
    } cases[] = {
        {Version(5, 1, 2600, VER_PLATFORM_WIN32_NT, "Service Pack 3"), IsWindowsXP, 3},
        {Version(5, 1, 2600, VER_PLATFORM_WIN32_NT, "Update 3"), IsWindowsXP, -1},  // no "Service" in the text
        {Version(5, 1, 2600, VER_PLATFORM_WIN32_NT, ""), IsWindowsXP, -1},
        {Version(5, 1, 2700, VER_PLATFORM_WIN32_NT, "Service Pack 1"), IsWindowsXP, -1},  // the test is false
        {Version(5, 1, 2700, VER_PLATFORM_WIN32_NT, "Service Pack 1"), IsWindowsXPUpdateBuild, 1},
        {Version(5, 0, 2195, VER_PLATFORM_WIN32_NT, "Service Pack 4"), IsWindows2000, 4},
        {Version(4, 0, 950, VER_PLATFORM_WIN32_WINDOWS, " B"), IsWindows95, 'B'},  // the release letter
    };
    for (const auto& c : cases) {
        SetOsVersionInfoForTests(&c.version);
        // -1 tells an output left alone from one that was set. The release letter arrives as its
        // character code, so " B" gives 'B', which is 66.
        int out = -1;
        c.test(&out);
        EXPECT_EQ(out, c.expected) << c.version.szCSDVersion;
    }
}

TEST(SystemInfo, ForegroundComesFromTheInstalledQuery) {
    EXPECT_FALSE(IsOwnProcessForeground());
    SetForegroundQuery([] { return true; });
    EXPECT_TRUE(IsOwnProcessForeground());
    // Taking the query away restores the start state for other tests and shows that the answer
    // without one is false.
    SetForegroundQuery(nullptr);
    EXPECT_FALSE(IsOwnProcessForeground());
}

TEST(SystemInfo, RestartCommandLinesUpTo2048Characters) {
    const std::string fits(2048, 'x');
    RegisterRestart(fits.c_str(), 4);
    std::string command;
    DWORD flags = 0;
    ASSERT_TRUE(GetRegisteredRestart(&command, &flags));
    EXPECT_EQ(command, fits);
    EXPECT_EQ(flags, 4u);
    RegisterRestart(std::string(2049, 'y').c_str(), 1);  // too long: nothing registered
    // The refused command leaves the earlier registration in place, so the read succeeds and still
    // gives the 2048 x characters.
    ASSERT_TRUE(GetRegisteredRestart(&command, &flags));
    EXPECT_EQ(command, fits);
    // Characters, not bytes: 2048 two-byte characters fit.
    std::string wide;
    for (int i = 0; i < 2048; ++i) wide += "\xC3\xA9";
    RegisterRestart(wide.c_str(), 0);
    // The text is 4096 bytes long and replaces the first registration. A caller that does not want
    // the flags may pass null.
    ASSERT_TRUE(GetRegisteredRestart(&command, nullptr));
    EXPECT_EQ(command, wide);
}

TEST(SystemInfo, VersionTextsAndLanguage) {
    // Reading is all or nothing: unless four numbers are found, every output keeps its value.
    // Blanks before a number, signs and text after the fourth number are accepted, while commas
    // and a number beyond the range of int fail.
    const struct {
        const char* text;
        bool read;
        int numbers[4];
    } cases[] = {
        {"8.0.0.12", true, {8, 0, 0, 12}},
        {" 1. 2. -3.+4xyz", true, {1, 2, -3, 4}},
        {"8.0.0", false, {-1, -1, -1, -1}},  // three numbers change nothing
        {"8,0,0,12", false, {-1, -1, -1, -1}},
        {"1.2.3.99999999999", false, {-1, -1, -1, -1}},
        {"", false, {-1, -1, -1, -1}},
    };
    for (const auto& c : cases) {
        int n[4] = {-1, -1, -1, -1};
        EXPECT_EQ(ParseVersionNumbers(&n[0], &n[1], &n[2], &n[3], c.text), c.read) << c.text;
        for (int i = 0; i < 4; ++i) EXPECT_EQ(n[i], c.numbers[i]) << c.text;
    }
    // Outputs may be null one by one; the numbers for them are still read and passed over, so the
    // second output gets 2.
    int only = -1;
    EXPECT_TRUE(ParseVersionNumbers(nullptr, &only, nullptr, nullptr, "1.2.3.4"));
    EXPECT_EQ(only, 2);
    EXPECT_FALSE(ParseVersionNumbers(&only, nullptr, nullptr, nullptr, nullptr));

    // /proc/self/exe is the running test program itself, so its texts must equal the compiled-in
    // ones. An unknown or null key gives an empty text.
    EXPECT_EQ(GetFileVersionString("/proc/self/exe", "CompanyName"), GetProgramVersionString("CompanyName"));
    EXPECT_EQ(GetFileVersionString("/proc/self/exe", "NoSuchKey"), "");
    EXPECT_EQ(GetFileVersionString("/proc/self/exe", nullptr), "");
    EXPECT_EQ(GetFileVersionString("/bin/sh", "CompanyName"), "");  // no version texts in other files
    EXPECT_EQ(GetFileVersionString("/no/such/file", "CompanyName"), "");

    const struct {
        int id;
        const char* code;
    } codes[] = {{1031, "D"}, {1033, "US"}, {2057, "UK"}, {1036, "F"}, {1043, "NL"}, {1040, "I"},
                 {1041, "JP"}, {1045, "PL"}, {3082, "ES"}, {1053, "SKAN"}, {1049, ""}, {0, ""}};
    for (const auto& c : codes) EXPECT_EQ(GetLanguageCode(c.id), c.code) << c.id;
    EXPECT_EQ(GetProgramLanguageCode(), GetLanguageCode(GetProgramLanguageId()));
}

TEST(SystemInfo, MemoryStatusFromProcMeminfo) {
    MemoryStatus status{};
    // Page file figures are memory plus swap: 8000000 + 1000000 kB in total and 2000000 + 500000
    // kB available. The load is the used share of memory, (8000000 - 2000000) / 8000000 = 75
    // percent. MemFree is not used when MemAvailable is present.
    ASSERT_TRUE(ParseMemInfo("MemTotal:       8000000 kB\nMemFree:  1000 kB\nMemAvailable:   2000000 kB\n"
                             "SwapTotal:      1000000 kB\nSwapFree:        500000 kB\n",
                             status));
    EXPECT_EQ(status.ullTotalPhys, 8000000ull * 1024);
    EXPECT_EQ(status.ullAvailPhys, 2000000ull * 1024);
    EXPECT_EQ(status.ullTotalPageFile, 9000000ull * 1024);
    EXPECT_EQ(status.ullAvailPageFile, 2500000ull * 1024);
    EXPECT_EQ(status.dwMemoryLoad, 75u);
    // Older kernels: free + buffers + page cache.
    ASSERT_TRUE(ParseMemInfo("MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 50 kB\nCached: 250 kB\n", status));
    // 100 + 50 + 250 = 400 kB. Without swap lines swap counts as 0, so the page file total equals
    // MemTotal.
    EXPECT_EQ(status.ullAvailPhys, 400ull * 1024);
    EXPECT_EQ(status.ullTotalPageFile, 1000ull * 1024);
    // MemTotal is required: a text without it, with a longer key that only starts the same, or
    // with no number after it fails.
    EXPECT_FALSE(ParseMemInfo("MemFree: 100 kB\n", status));
    EXPECT_FALSE(ParseMemInfo("MemTotalx: 100 kB\nMemTotal: kB\n", status));

    ASSERT_TRUE(GetMemoryStatus(status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_LE(status.dwMemoryLoad, 100u);
    EXPECT_GT(status.ullTotalVirtual, 0u);
    EXPECT_LE(status.ullAvailVirtual, status.ullTotalVirtual);
}

TEST(SystemInfo, HiddenFilesAreDotFiles) {
    EXPECT_FALSE(IsShowHiddenFilesOn(1));
    EXPECT_FALSE(IsShowHiddenFilesOn(2));
    EXPECT_FALSE(IsShowHiddenFilesOn(3));
    // A leading dot hides a name, but the folder entries . and .. are not hidden, and neither is
    // an empty or null name.
    EXPECT_TRUE(IsHiddenFileName(".config"));
    EXPECT_TRUE(IsHiddenFileName(".a.mp4"));
    EXPECT_FALSE(IsHiddenFileName("a.mp4"));
    EXPECT_FALSE(IsHiddenFileName("."));
    EXPECT_FALSE(IsHiddenFileName(".."));
    EXPECT_FALSE(IsHiddenFileName(""));
    EXPECT_FALSE(IsHiddenFileName(nullptr));
}

// A fresh folder used as HOME, XDG_CONFIG_HOME and registry root, with the
// environment restored afterwards.
class UserFolders : public ::testing::Test {
protected:
    void SetUp() override {
        // HOME is needed because user-dirs.dirs writes its path with $HOME. XDG_DOWNLOAD_DIR is
        // removed so that a value from the caller's environment cannot take part.
        env_.Set("HOME", root_);
        env_.Set("XDG_CONFIG_HOME", root_ + "/config");
        env_.Set("XDG_DOWNLOAD_DIR", nullptr);
        std::filesystem::create_directories(root_ + "/config");
        plat::SetRegistryRootForTests(root_ + "/registry");
    }
    // Runs before the members are destroyed, so the registry root is taken off the folder before
    // the folder is deleted.
    void TearDown() override { plat::SetRegistryRootForTests(""); }

    system_info_test::TempFolder folder_{"vidcraft-sysinfo"};
    const std::string root_ = folder_.Path();
    system_info_test::ScopedEnvironment env_;
};

TEST_F(UserFolders, DownloadFolderFromTheUserDirectories) {
    std::ofstream(root_ + "/config/user-dirs.dirs") << "XDG_DOWNLOAD_DIR=\"$HOME/Fetched\"\n";
    std::filesystem::create_directories(root_ + "/Fetched");
    char buffer[260];
    ASSERT_EQ(GetDownloadDirectory(buffer, sizeof buffer), 1);
    EXPECT_EQ(std::string(buffer), root_ + "/Fetched");
    // A buffer one byte short: nothing cut, the buffer emptied.
    const size_t exact = root_.size() + 9;
    // exact counts the root, the 8 characters of "/Fetched" and the terminator. The fill with x
    // proves that the call itself empties the buffer.
    std::vector<char> small(exact - 1, 'x');
    EXPECT_EQ(GetDownloadDirectory(small.data(), small.size()), 0);
    EXPECT_EQ(small[0], '\0');
    std::vector<char> fits(exact, 'x');
    EXPECT_EQ(GetDownloadDirectory(fits.data(), fits.size()), 1);
    EXPECT_EQ(GetDownloadDirectory(nullptr, 260), 0);
}

TEST_F(UserFolders, RegistryReaders) {
    const char* const path = "Software\\Tovek\\vidcraft\\Probe";
    {
        std::optional<plat::RegistryKey> key = plat::RegistryKey::Open(plat::Hive::CurrentUser, path, true);
        ASSERT_TRUE(key);
        ASSERT_TRUE(key->SetString("Text", "C:\\clips"));
        ASSERT_TRUE(key->SetString("Empty", ""));
        ASSERT_TRUE(key->SetDword("Number", 0x12345678));
        ASSERT_TRUE(key->SetBinary("Bytes", {0x01, 0x02, 0x03, 0x04, 0x05}));
        ASSERT_TRUE(key->SetBinary("Short", {0x01, 0x02}));
        ASSERT_TRUE(key->SetString("", "default"));
    }
    const plat::Hive user = plat::Hive::CurrentUser;
    char buffer[16];
    EXPECT_EQ(RegReadString(user, path, "Text", buffer, sizeof buffer), 9u);  // with the terminator
    EXPECT_STREQ(buffer, "C:\\clips");
    // A null value name reads the default value, stored above under the empty name.
    EXPECT_EQ(RegReadString(user, path, nullptr, buffer, sizeof buffer), 8u);
    EXPECT_STREQ(buffer, "default");
    // Each row returns 0 and empties the buffer. An empty string also gives 0, not 1 for its
    // terminator, so the result does not tell it from a missing value or a number.
    const struct {
        const char* key;
        const char* value;
        DWORD size;
    } empties[] = {
        {path, "Text", 8},  // one byte short: never cut
        {path, "Empty", 16}, {path, "Number", 16}, {path, "Missing", 16},
        {"Software\\Tovek\\vidcraft\\NoKey", "Text", 16},
        {"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Advanced", "Hidden", 16},
    };
    for (const auto& e : empties) {
        // Refilled for each row, or a buffer emptied by the row before would pass the check.
        std::memset(buffer, 'x', sizeof buffer);
        EXPECT_EQ(RegReadString(user, e.key, e.value, buffer, e.size), 0u) << e.value;
        EXPECT_EQ(buffer[0], '\0') << e.value;
    }
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(RegReadString(user, path, "Text", buffer, 0), 0u);  // no room: untouched
    EXPECT_EQ(buffer[0], 'x');
    EXPECT_EQ(RegReadString(user, path, "Text", nullptr, 16), 0u);

    EXPECT_EQ(RegReadDword(user, path, "Number"), 0x12345678u);
    // The first four bytes are read lowest first: 01 02 03 04 gives 0x04030201 and the fifth is
    // ignored. Fewer than four bytes, a string or a missing value gives 0, which a caller cannot
    // tell from a stored 0.
    EXPECT_EQ(RegReadDword(user, path, "Bytes"), 0x04030201u);
    EXPECT_EQ(RegReadDword(user, path, "Short"), 0u);
    EXPECT_EQ(RegReadDword(user, path, "Text"), 0u);
    EXPECT_EQ(RegReadDword(user, path, "Missing"), 0u);
    EXPECT_EQ(RegReadDword(user, "Software\\Tovek\\vidcraft\\NoKey", "Number"), 0u);
}

}  // namespace
