/*
 * Checks folder scans against a temporary tree of files, folders and links. A test sets a filter
 * on the scanner, calls First with a folder, then Next until it returns null. ListAll turns one
 * such pass into sorted strings, so that name, extension and path are compared together.
 */
#include "core/files/folder_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>

#include "core/files/tests/file_access_test_support.h"

namespace folder_scanner_test {

using namespace file_access_test;
namespace fs = std::filesystem;

// The third field is the word "path" when fullPath equals folder, '/' and name; otherwise it is
// the path itself, so a failure shows what came back. The folder must therefore be given without a
// trailing separator.
std::vector<std::string> ListAll(const std::string& folder, const CQZFolderScannerFilter& filter) {
    CQZWin32FolderScanner scanner;
    scanner.SetFilter(filter);
    std::vector<std::string> names;
    for (auto entry = scanner.First(folder); entry != nullptr; entry = scanner.Next())
        names.push_back(entry->fileName + "|" + entry->extension + "|" + (entry->fullPath == folder + "/" + entry->fileName ? "path" : entry->fullPath));
    // Directory order is unspecified; sorting by bytes puts "B.VDF" before "a.vdf".
    std::sort(names.begin(), names.end());
    return names;
}

TEST(FolderScanner, FilesByLowerCaseExtensionAndFoldersWithoutLinks) {
    TempTree tree;
    for (const char* name : {"a.vdf", "B.VDF", "c.Vsx", "d.txt", ".vdf", "vdf", "e.vdf.bak"}) tree.Write(name, "x");
    tree.Folder("sub");
    // A folder with a wanted extension must not turn up among the files.
    tree.Folder("dir.vdf");
    tree.Folder(".hidden");
    fs::create_directory_symlink(tree.Root() + "/sub", tree.Root() + "/linked");
    fs::create_symlink(tree.Root() + "/a.vdf", tree.Root() + "/link.vdf");

    // Filter extensions match without their dot and in either case. The link to a file is listed,
    // while ".vdf" and "vdf" count as having no extension.
    EXPECT_EQ(ListAll(tree.Root(), CQZFolderScannerFilter(CQZFolderScannerFilter::kFiles, {"VDF", ".vsx"})),
              (std::vector<std::string>{"B.VDF|.vdf|path", "a.vdf|.vdf|path", "c.Vsx|.vsx|path", "link.vdf|.vdf|path"}));
    // The link to a folder is left out here, unlike the link to a file above.
    EXPECT_EQ(ListAll(tree.Root(), CQZFolderScannerFilter(CQZFolderScannerFilter::kSubFolders, {})),
              (std::vector<std::string>{".hidden||path", "dir.vdf|.vdf|path", "sub||path"}));
    EXPECT_TRUE(ListAll(tree.Root(), CQZFolderScannerFilter()).empty());
    // Both kinds in one pass, told apart by the entry.
    CQZWin32FolderScanner both;
    // The extension restricts files only: "sub" has none and is still listed.
    both.SetFilter(CQZFolderScannerFilter(CQZFolderScannerFilter::kFiles | CQZFolderScannerFilter::kSubFolders, {"vsx"}));
    std::vector<std::string> seen;
    for (auto entry = both.First(tree.Root()); entry != nullptr; entry = both.Next())
        seen.push_back(entry->fileName + (entry->isFolder ? "/" : ""));
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, (std::vector<std::string>{".hidden/", "c.Vsx", "dir.vdf/", "sub/"}));
}

TEST(FolderScanner, MissingLongAndEmptyFoldersListNothing) {
    TempTree tree;
    const CQZFolderScannerFilter files(CQZFolderScannerFilter::kFiles, {".vdf"});
    CQZWin32FolderScanner scanner;
    scanner.SetFilter(files);
    EXPECT_EQ(scanner.First(tree.Root() + "/missing"), nullptr);
    EXPECT_EQ(scanner.Next(), nullptr);
    // With the root in front, this path is longer than PATH_MAX.
    EXPECT_EQ(scanner.First(tree.Root() + "/" + std::string(PATH_MAX, 'l')), nullptr);
    EXPECT_EQ(scanner.First(""), nullptr);
    EXPECT_EQ(scanner.First(tree.Root()), nullptr);  // empty
    tree.Write("only.vdf", "x");
    // The failed scans above must leave the scanner usable, with its filter still set.
    ASSERT_NE(scanner.First(tree.Root()), nullptr);
    EXPECT_EQ(scanner.Next(), nullptr);
    EXPECT_EQ(scanner.Next(), nullptr);
}

TEST(FolderScanner, LowerExtension) {
    // The last dot starts the extension, unless it is the first character.
    const std::pair<const char*, const char*> cases[] = {
        {"a.VDF", ".vdf"}, {"a.b.Vsx", ".vsx"}, {".vdf", ""}, {"plain", ""}, {"trailing.", "."}};
    for (const auto& [name, extension] : cases) EXPECT_EQ(LowerExtension(name), extension) << name;
}

}  // namespace folder_scanner_test
