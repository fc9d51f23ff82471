#include "platform/module/module_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/hresult.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

void Touch(const std::string& path) { std::ofstream(path) << "x"; }

TEST(ModuleFileCandidates, MapsWindowsNamesToSharedObjects) {
    struct Case {
        const char* name;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Dewobble.dll", {"Dewobble.so", "libDewobble.so"}},
        {"TILES.DLL", {"TILES.so", "libTILES.so"}},
        {"rorarez2.ax", {"rorarez2.so", "librorarez2.so"}},
        {"l3codecp.acm", {"l3codecp.so", "libl3codecp.so"}},
        {"DSP_DLL_01", {"DSP_DLL_01.so", "libDSP_DLL_01.so"}},
        {"qz3waycc.so", {"qz3waycc.so"}},
        {"mpeg2.dll.bak", {"mpeg2.dll.bak.so", "libmpeg2.dll.bak.so"}},
        {".dll", {".dll.so", "lib.dll.so"}},
    };
    for (const Case& c : cases) EXPECT_EQ(plat::ModuleFileCandidates(c.name), c.expected) << c.name;
}

TEST(ModuleFileCandidates, RefusesAnythingButAPlainName) {
    for (std::string_view bad :
         {std::string_view(""), std::string_view("."), std::string_view(".."),
          std::string_view("../x.dll"), std::string_view("RegModule/mpeg2.dll"),
          std::string_view("DspDll\\DSP_DLL_01"), std::string_view("a\0b.dll", 7)})
        EXPECT_TRUE(plat::ModuleFileCandidates(bad).empty()) << bad;
}

TEST(FindModuleFile, PrefersExactNamesThenIgnoresCase) {
    TempFolder dir;
    Touch(dir / "libAlpha.so");
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "Alpha.dll"),
              fs::canonical(dir / "libAlpha.so").string());

    Touch(dir / "Alpha.so");  // the plain name comes before the lib form
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "Alpha.dll"),
              fs::canonical(dir / "Alpha.so").string());

    // Only found without case: "beta.dll" as written in a Part, "BETA.so" on disk.
    Touch(dir / "BETA.so");
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "beta.dll"),
              fs::canonical(dir / "BETA.so").string());

    // An exact lib form beats a plain form that only matches without case.
    Touch(dir / "GAMMA.so");
    Touch(dir / "libgamma.so");
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "gamma.dll"),
              fs::canonical(dir / "libgamma.so").string());
}

TEST(FindModuleFile, AcceptsBackslashesAndTrailingSeparators) {
    TempFolder dir;
    Touch(dir / "Delta.so");
    std::string windowsStyle = dir.Path() + "\\";
    for (char& c : windowsStyle)
        if (c == '/') c = '\\';
    EXPECT_EQ(plat::FindModuleFile(windowsStyle, "Delta.dll"),
              fs::canonical(dir / "Delta.so").string());
}

TEST(FindModuleFile, ReportsWhyNothingWasFound) {
    TempFolder dir;
    TempFolder elsewhere;
    Touch(elsewhere / "Epsilon.so");
    fs::create_directory(dir / "Zeta.so");  // a folder is not a module

    struct Case {
        std::string folder, name;
        DWORD error;
        const char* text;
    };
    const Case cases[] = {
        {dir.Path(), "Epsilon.dll", ERROR_MOD_NOT_FOUND, "looked for Epsilon.so, libEpsilon.so"},
        {dir.Path(), "Zeta.dll", ERROR_MOD_NOT_FOUND, "not found in"},
        {dir / "missing", "Epsilon.dll", ERROR_MOD_NOT_FOUND, "does not exist"},
        {"relative/folder", "Epsilon.dll", ERROR_BAD_PATHNAME, "not an absolute path"},
        {"", "Epsilon.dll", ERROR_BAD_PATHNAME, "not an absolute path"},
        {dir.Path(), "../" + fs::path(elsewhere.Path()).filename().string() + "/Epsilon.dll",
         ERROR_INVALID_NAME, "not a plain file name"},
    };
    for (const Case& c : cases) {
        DWORD error = 0;
        std::string message;
        EXPECT_EQ(plat::FindModuleFile(c.folder, c.name, &error, &message), "") << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_NE(message.find(c.text), std::string::npos) << message;
    }
}

TEST(FindModuleFile, RefusesLinksLeadingOutOfTheFolder) {
    TempFolder dir;
    TempFolder elsewhere;
    Touch(elsewhere / "libOutside.so");
    fs::create_symlink(elsewhere / "libOutside.so", dir / "Outside.so");
    DWORD error = 0;
    std::string message;
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "Outside.dll", &error, &message), "");
    EXPECT_EQ(error, ERROR_ACCESS_DENIED);
    EXPECT_NE(message.find("outside the module folder"), std::string::npos) << message;

    // A link to a versioned file in the same folder is the usual shape and is fine.
    Touch(dir / "libInside.so.1");
    fs::create_symlink("libInside.so.1", dir / "libInside.so");
    EXPECT_EQ(plat::FindModuleFile(dir.Path(), "Inside.dll"),
              fs::canonical(dir / "libInside.so.1").string());
}

}  // namespace
