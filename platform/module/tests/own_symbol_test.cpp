/*
 * Checks that a lookup limited to one loaded module returns the module's own exports and gives
 * null for names it reaches only through its dependencies, for unknown names and for a module that
 * was never loaded.
 */
#include "platform/module/own_symbol.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_folder.h"

namespace own_symbol_test {

TEST(OwnSymbolTest, OnlyTheModulesOwnExportsAreTaken) {
    TempFolder dir;
    std::filesystem::copy_file(std::filesystem::read_symlink("/proc/self/exe").parent_path() / TEST_PLUGIN_FILE,
                               dir / "Own.so");
    plat::Module m;
    ASSERT_TRUE(m.LoadFile(dir / "Own.so")) << m.ErrorText();
    // This positive case gives the null results below their meaning.
    EXPECT_NE(plat::OwnModuleSymbol(m, "PluginAdd"), nullptr);
    // The C library the module depends on defines these; the module does not.
    EXPECT_NE(m.Symbol("close"), nullptr);
    EXPECT_EQ(plat::OwnModuleSymbol(m, "close"), nullptr);
    EXPECT_EQ(plat::OwnModuleFunction<int (*)(int)>(m, "malloc"), nullptr);
    EXPECT_EQ(plat::OwnModuleSymbol(m, "NoSuchExport"), nullptr);
    plat::Module none;
    EXPECT_EQ(plat::OwnModuleSymbol(none, "PluginAdd"), nullptr);
}

}  // namespace own_symbol_test
