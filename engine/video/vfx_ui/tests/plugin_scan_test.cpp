// The plug-in scan over a generated folder tree: extensions in any case,
// sub-folders at any depth, linked folders not followed, deleted folders
// dropped, one waiting message dispatched per step and none waited for.

#include "engine/video/vfx_ui/plugin_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>

#include "core/config/config_manager.h"
#include "core/config/program_folders.h"
#include "core/config/tests/config_manager_test_support.h"
#include "platform/ui/message_queue.h"

namespace plugin_scan_test {

using namespace vidcraft::video::vfx;
namespace fs = std::filesystem;

// Plays the registry's part: it notes the type passed for each file name, refuses c.vsx and gives
// the others a display name that cannot be confused with the file name.
class ScriptedProbe : public IVideoPluginProbe {
public:
    bool ProbePluginFile(const std::string& path, int32_t type, std::string& displayName) override {
        const std::string name = fs::path(path).filename().string();
        probed[name] = type;
        if (name == "c.vsx") return false;
        displayName = "Plug-in " + name;
        return true;
    }
    std::map<std::string, int32_t> probed;
};

class PluginScan : public config_test::ConfigEnvironment {
protected:
    PluginScan() {
        SetConfigManFactory(&factory);
        root = dir.Root() + "/search";
        // Covers both extensions in mixed case, a foreign extension, a file called "vdf" without a
        // dot, and files one and two folders down.
        for (const char* file : {"a.vdf", "B.VDF", "c.vsx", "d.txt", "vdf", "sub/e.vdf", "sub/deeper/f.Vsx"}) {
            fs::create_directories(fs::path(root + "/" + file).parent_path());
            std::ofstream(root + "/" + file) << "x";
        }
        fs::create_directories(dir.Root() + "/elsewhere");
        std::ofstream(dir.Root() + "/elsewhere/g.vdf") << "x";
        fs::create_directory_symlink(root, root + "/sub/loop");               // back to the top
        // The target holds g.vdf, so that name would turn up in the results if the scan followed
        // the link.
        fs::create_directory_symlink(dir.Root() + "/elsewhere", root + "/linked");
        fs::create_directory(root + "/folder.vdf");                         // a folder is no plug-in
    }
    // Messages still waiting would be seen by the next test, so the queue is emptied. The factory
    // is unregistered here because the member itself is destroyed right after this body.
    ~PluginScan() override {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        SetConfigManFactory(nullptr);
    }

    // Sorted, so that the expected lists do not depend on the order in which the scan meets the
    // files. Capitals sort first, which puts B.VDF before a.vdf.
    static std::vector<std::string> Names(const std::vector<FoundVideoPluginRecord>& found) {
        std::vector<std::string> names;
        for (const auto& r : found) names.push_back(r.displayName + ":" + std::to_string(r.type));
        std::sort(names.begin(), names.end());
        return names;
    }

    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    std::string root;
};

TEST_F(PluginScan, ExtensionOnlyListsFilesOfBothTypesAtAnyDepth) {
    const struct {
        bool subFolders;
        std::vector<std::string> names;
    } cases[] = {
        {false, {"B.VDF:1", "a.vdf:1", "c.vsx:2"}},
        {true, {"B.VDF:1", "a.vdf:1", "c.vsx:2", "e.vdf:1", "f.Vsx:2"}},
    };
    for (const auto& c : cases) {
        std::vector<FoundVideoPluginRecord> found;
        std::vector<std::string> folders{root};
        ScriptedProbe probe;
        VideoPluginScanProgressDlg scan(found, folders, c.subFolders, true, DefaultPluginExtensions(), &probe);
        scan.RunScan();  // the link loop below "sub" would never end if followed
        EXPECT_EQ(Names(found), c.names) << c.subFolders;
        EXPECT_TRUE(probe.probed.empty());  // nothing loaded
        EXPECT_EQ(folders, std::vector<std::string>{root});
        for (const auto& r : found) EXPECT_EQ(fs::path(r.path).filename().string(), r.fileName);
    }
}

TEST_F(PluginScan, ProbedFilesAreAcceptedByTheRegistryAndMissingFoldersDropped) {
    char programFolder[PATH_MAX];
    ASSERT_GE(GetProgramFolderPath(programFolder, sizeof programFolder, "VideoPlugins", nullptr, false), 0);
    std::string upper = programFolder;
    upper.pop_back();  // without its closing '/', in other letter case
    // "VideoPlugins" has 12 letters, so exactly the last folder name is turned into capitals and
    // the path before it stays as it was.
    std::transform(upper.end() - 12, upper.end(), upper.end() - 12, ::toupper);
    const std::string deleted = dir.Root() + "/gone";
    const std::string tooLong = "/" + std::string(PATH_MAX + 10, 'p');
    std::vector<FoundVideoPluginRecord> found;
    // Five entries of which two survive: the missing folder, the path longer than PATH_MAX and the
    // path of a file are dropped. The program's own plug-in folder stays even in its changed
    // spelling.
    std::vector<std::string> folders{deleted, root, upper, tooLong, root + "/a.vdf"};
    ScriptedProbe probe;

    // Two messages wait; the scan takes one per folder and per probed file
    // while there are any, and then goes on without waiting.
    PostMessage(nullptr, WM_USER + 1, 0, 0);
    PostMessage(nullptr, WM_USER + 2, 0, 0);
    VideoPluginScanProgressDlg scan(found, folders, false, false, DefaultPluginExtensions(), &probe);
    scan.RunScan();
    // Both messages are taken although there are more folders and files than messages; the later
    // steps find the queue empty and carry on.
    EXPECT_EQ(scan.DispatchedMessages(), 2);
    MSG left;
    EXPECT_FALSE(PeekMessage(&left, nullptr, 0, 0, PM_NOREMOVE));

    EXPECT_EQ(Names(found), (std::vector<std::string>{"Plug-in B.VDF:1", "Plug-in a.vdf:1"}));
    // c.vsx was offered to the probe and refused, which is why it is missing from the found files.
    // Files with other extensions never reached the probe.
    EXPECT_EQ(probe.probed, (std::map<std::string, int32_t>{{"B.VDF", 1}, {"a.vdf", 1}, {"c.vsx", 2}}));
    EXPECT_EQ(folders, (std::vector<std::string>{root, upper}));

    // Without the registry's probe nothing is accepted.
    std::vector<FoundVideoPluginRecord> none;
    std::vector<std::string> again{root};
    VideoPluginScanProgressDlg unprobed(none, again, true, false, DefaultPluginExtensions(), nullptr);
    unprobed.RunScan();
    EXPECT_TRUE(none.empty());
    // A folder in which nothing was accepted still exists, so it stays in the list.
    EXPECT_EQ(again, std::vector<std::string>{root});
}

TEST_F(PluginScan, TypesOfExtensions) {
    std::vector<FoundVideoPluginRecord> found;
    std::vector<std::string> folders;
    VideoPluginScanProgressDlg scan(found, folders, false, true, DefaultPluginExtensions(), nullptr);
    // Letter case does not matter, but the dot does: "vdf" alone gives 0, just like an unknown or
    // empty extension.
    const std::pair<const char*, int32_t> cases[] = {{".vdf", 1}, {".VDF", 1}, {".vSx", 2}, {".vfx", 0}, {"", 0}, {"vdf", 0}};
    for (const auto& [extension, type] : cases) EXPECT_EQ(scan.GetTypeOfExtension(extension), type) << extension;
}

}  // namespace plugin_scan_test
