// The path exports are named after: stored whole or not at all.
#include <gtest/gtest.h>

#include <string>

#include "export/export_project_path.h"

namespace export_project_path_test {

TEST(ExportProjectPath, APathThatDoesNotFitIsRefusedAndTheOldOneStays) {
    ASSERT_TRUE(SetExportProjectPath("/home/user/Movies", "Holiday.ZUZ"));
    EXPECT_EQ(GetExportProjectFilePath(), "/home/user/Movies/Holiday.ZUZ");
    ASSERT_TRUE(SetExportProjectPath("/home/user/Movies/", "Trip.ZUZ"));
    EXPECT_EQ(GetExportProjectFilePath(), "/home/user/Movies/Trip.ZUZ");

    // 259 bytes fit, 260 do not: the folder, its separator and the name.
    const std::string folder = "/" + std::string(240, 'f');
    const std::string fits = std::string(259 - folder.size() - 1, 'n');
    EXPECT_TRUE(SetExportProjectPath(folder, fits));
    EXPECT_EQ(GetExportProjectFilePath().size(), 259u);
    EXPECT_FALSE(SetExportProjectPath(folder, fits + "n"));
    EXPECT_EQ(GetExportProjectPath().fileName, fits);

    EXPECT_TRUE(SetExportProjectPath("", ""));
    EXPECT_EQ(GetExportProjectFilePath(), "");
}

}  // namespace export_project_path_test
