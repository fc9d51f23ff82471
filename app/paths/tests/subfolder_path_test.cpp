// A named sub-folder made inside a folder in a real temporary tree.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/paths/subfolder_path.h"

namespace subfolder_path_test {

namespace fs = std::filesystem;

class SubfolderPath : public testing::Test {
protected:
    fs::path root;
    void SetUp() override {
        root = fs::temp_directory_path() / ("vidcraft_subfolder_" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(root);
    }
};

TEST_F(SubfolderPath, MakesTheFolderAndItsSubFolderWithATrailingSeparator) {
    const std::string folder = (root / "Movies").string();
    const std::string made = CreateSubfolderPath(folder, "Holiday - 02");
    EXPECT_EQ(made, folder + "/Holiday - 02/");
    EXPECT_TRUE(fs::is_directory(made));
    // A folder written with backslashes and a trailing separator, and one that exists already.
    EXPECT_EQ(CreateSubfolderPath(folder + "\\", "Holiday - 02"), folder + "/Holiday - 02/");
}

TEST_F(SubfolderPath, AnythingThatCannotBeMadeOrLeadsOutsideIsEmpty) {
    const std::string folder = root.string();
    for (const char* name : {"", ".", "..", "a/b", "..\\up"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(CreateSubfolderPath(folder, name), "");
    }
    EXPECT_EQ(CreateSubfolderPath("", "Holiday"), "");
    // A file where the folder should be.
    std::ofstream(root / "file") << "x";
    EXPECT_EQ(CreateSubfolderPath((root / "file").string(), "Holiday"), "");
    if (::geteuid() != 0) {
        fs::permissions(root, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(CreateSubfolderPath(folder, "Holiday"), "");
    }
}

}  // namespace subfolder_path_test
