// What unregistering asks of export: its registry settings go, the rest of
// the program's keys stay.

#include <gtest/gtest.h>

#include "export/export_services.h"
#include "platform/config/registry.h"
#include "platform/fs/tests/test_folder.h"

namespace {

// Puts two sibling keys under one base, so the test notices both a deletion that leaves the export
// tree and one that takes too much.
TEST(ExportServicesCleanUp, DeletingTheExportRegistrySettingsRemovesTheExportConfiguratorTree) {
    TestFolder dir;
    plat::SetRegistryRootForTests(dir.Path());
    const std::string base = "Software\\Tovek\\vidcraft";
    // Passing true creates the key in the fresh folder; the checks below pass false, so that
    // looking for a key cannot bring it back.
    ASSERT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\ExportConfigurator\\MP4", true));
    ASSERT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\Capture", true));
    EXPECT_EQ(ExportServices().DeleteExportRegistrySettings(), S_OK);
    EXPECT_FALSE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\ExportConfigurator", false));
    EXPECT_TRUE(plat::RegistryKey::Open(plat::Hive::CurrentUser, base + "\\Capture", false));
    plat::SetRegistryRootForTests("");
}

}  // namespace
