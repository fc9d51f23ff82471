#include "platform/module/module.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/base/hresult.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

using AddFn = int (*)(int, int);
using CountFn = int (*)();

class ModuleTest : public ::testing::Test {
protected:
    // builtFile is named from the test program's folder.
    void Install(const char* builtFile, const std::string& name) {
        fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / builtFile, dir_ / name);
    }
    TempFolder dir_;
};

TEST_F(ModuleTest, LoadsByWindowsNameAndBindsFunctions) {
    Install(TEST_PLUGIN_FILE, "libDewobble.so");
    plat::Module m;
    ASSERT_TRUE(m.Load(dir_.Path(), "Dewobble.dll")) << m.ErrorText();
    EXPECT_TRUE(m.IsLoaded());
    EXPECT_EQ(m.Path(), fs::canonical(dir_ / "libDewobble.so").string());
    EXPECT_EQ(m.Error(), ERROR_SUCCESS);

    auto add = m.Function<AddFn>("PluginAdd");
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 40), 42);
    auto name = m.Function<const char* (*)()>("PluginName");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name(), "test plugin");

    m.Unload();
    EXPECT_FALSE(m.IsLoaded());
    EXPECT_EQ(m.Path(), "");
    EXPECT_EQ(m.Symbol("PluginAdd"), nullptr);
    EXPECT_EQ(m.Error(), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleTest, MissingFunctionIsReportedByName) {
    Install(TEST_PLUGIN_FILE, "Tiles.so");
    plat::Module m;
    ASSERT_TRUE(m.Load(dir_.Path(), "TILES.DLL")) << m.ErrorText();
    plat::SetLastError(0);
    EXPECT_EQ(m.Symbol("checkForInitialisationSuccess"), nullptr);
    EXPECT_EQ(m.Error(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(plat::GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_NE(m.ErrorText().find("\"checkForInitialisationSuccess\""), std::string::npos)
        << m.ErrorText();
    EXPECT_NE(m.ErrorText().find(m.Path()), std::string::npos) << m.ErrorText();
    EXPECT_EQ(m.Symbol(""), nullptr);
    EXPECT_EQ(m.Error(), ERROR_INVALID_PARAMETER);
    // A later success clears the error.
    EXPECT_NE(m.Symbol("PluginAdd"), nullptr);
    EXPECT_EQ(m.Error(), ERROR_SUCCESS);
    EXPECT_EQ(m.ErrorText(), "");
}

TEST_F(ModuleTest, LoadFailuresCarryTheLoaderText) {
    std::ofstream(dir_ / "Broken.so")
        << "this is not a shared object, only text in a file named like one\n";
    Install(TEST_UNRESOLVED_FILE, "Unresolved.so");

    struct Case {
        const char* name;
        DWORD error;
        const char* text;
    };
    const Case cases[] = {
        {"Broken.dll", ERROR_BAD_FORMAT, "is not a shared object"},
        {"Unresolved.dll", ERROR_PROC_NOT_FOUND, "VidcraftFunctionThatDoesNotExist"},
        {"Absent.dll", ERROR_MOD_NOT_FOUND, "not found in"},
    };
    for (const Case& c : cases) {
        plat::Module m;
        plat::SetLastError(0);
        EXPECT_FALSE(m.Load(dir_.Path(), c.name)) << c.name;
        EXPECT_FALSE(m.IsLoaded());
        EXPECT_EQ(m.Error(), c.error) << c.name << ": " << m.ErrorText();
        EXPECT_EQ(plat::GetLastError(), c.error) << c.name;
        EXPECT_NE(m.ErrorText().find(c.text), std::string::npos) << m.ErrorText();
    }
}

TEST_F(ModuleTest, LoadFileTakesOnlyAbsolutePaths) {
    Install(TEST_PLUGIN_FILE, "Plain.so");
    plat::Module m;
    // A bare name would let the system loader search its own path list.
    EXPECT_FALSE(m.LoadFile("Plain.so"));
    EXPECT_EQ(m.Error(), ERROR_BAD_PATHNAME);
    EXPECT_FALSE(m.LoadFile(dir_ / "Nothing.so"));
    EXPECT_EQ(m.Error(), ERROR_MOD_NOT_FOUND);
    EXPECT_TRUE(m.LoadFile(dir_ / "Plain.so")) << m.ErrorText();
}

TEST_F(ModuleTest, TwoLoadsShareTheModuleUntilBothAreGone) {
    Install(TEST_PLUGIN_FILE, "Shared.so");
    plat::Module a;
    ASSERT_TRUE(a.Load(dir_.Path(), "Shared.dll"));
    plat::Module b;
    ASSERT_TRUE(b.Load(dir_.Path(), "shared.DLL"));  // exact miss, found without case
    auto countA = a.Function<CountFn>("PluginCount");
    auto countB = b.Function<CountFn>("PluginCount");
    ASSERT_NE(countA, nullptr);
    EXPECT_EQ(countA, countB);
    EXPECT_EQ(countA(), 1);
    EXPECT_EQ(countB(), 2);

    a.Unload();  // b still holds the module: its functions stay callable
    EXPECT_EQ(countB(), 3);

    plat::Module moved(std::move(b));
    EXPECT_FALSE(
        b.IsLoaded());  // NOLINT(bugprone-use-after-move): the moved-from state is specified
    ASSERT_TRUE(moved.IsLoaded());
    EXPECT_EQ(moved.Function<CountFn>("PluginCount")(), 4);

    plat::Module assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(moved.IsLoaded());  // NOLINT(bugprone-use-after-move)
    EXPECT_EQ(assigned.Function<CountFn>("PluginCount")(), 5);
}

}  // namespace
