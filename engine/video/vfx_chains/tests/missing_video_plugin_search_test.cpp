// Finding a plug-in file that moved: the search folders and the other
// plug-in folders first, the project's finder (taken only inside the plug-in
// folders), the manual-search folders, and last requester 6050 with its four
// answers, run through the headless requester with scripted buttons.
#include "engine/video/vfx_chains/missing_video_plugin_search.h"

#include <gtest/gtest.h>

#include "core/dialogs/requester_ui.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "engine/video/media/file_type_filters.h"
#include "engine/video/vfx_chains/tests/chain_test_support.h"
#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/vfx_chains_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/play_list_entry.h"

namespace missing_video_plugin_search_test {

using chain_test_support::PluginFolder;
using chain_test_support::RecordedBoxes;

// Requesters that go through the main window need one.
class WithMainFrame final : public IAppServices {
public:
    // Registers this object as the program's services for its own lifetime. The destructor sets
    // them back to null, so no pointer to a destroyed fixture member stays registered.
    WithMainFrame() { SetAppServices(this); }
    ~WithMainFrame() override { SetAppServices(nullptr); }
    // The four settings calls go on to the shared store behind Store(); only the answers about the
    // application and its main window are scripted here.
    int GetIniInt(const std::string& s, const std::string& k, int d) override { return Store().GetIniInt(s, k, d); }
    bool WriteIniInt(const std::string& s, const std::string& k, int v, const int* o) override {
        return Store().WriteIniInt(s, k, v, o);
    }
    std::string GetIniText(const std::string& s, const std::string& k, const std::string& d) override {
        return Store().GetIniText(s, k, d);
    }
    bool WriteIniText(const std::string& s, const std::string& k, const std::string& t, const std::string* o) override {
        return Store().WriteIniText(s, k, t, o);
    }
    bool HasApplication() const override { return false; }
    std::string GetProgramTextShort() override { return "vidcraft"; }
    std::string GetDefaultProjectName() override { return ""; }
    bool HasMainFrame() override { return hasMainFrame; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string&) override {}

    // Set to false by a test to make the requester impossible to show.
    bool hasMainFrame = true;

private:
    static IAppServices& Store() { return InMemoryAppServices(); }
};

// The project's finder and the online offer, scripted.
class ScriptedServices final : public IMissingVideoPluginServices {
public:
    // Only this one service is named, so the other fields of the installed set keep their
    // defaults. The destructor installs an empty set, which drops the pointer to this object.
    ScriptedServices() { InstallVfxChainsServices({.missingVideoPluginServices = this}); }
    ~ScriptedServices() override { InstallVfxChainsServices({}); }
    bool FindWithProjectFinder(const std::string& storedPath, const std::string& inProjectFolder,
                               std::string* found) override {
        // Recorded before the answer is chosen, so a round in which the finder finds nothing is
        // counted too.
        finderAsked.emplace_back(storedPath, inProjectFolder);
        // An empty answer means "not found" and leaves *found as the caller had it.
        if (finderAnswer.empty()) return false;
        *found = finderAnswer;
        return true;
    }
    bool OpenOnlineVideoPlugins() override {
        ++onlineOpened;
        // The offer reports false even though it was counted; the Internet test relies on the
        // search going on regardless.
        return false;
    }
    std::string finderAnswer;
    std::vector<std::pair<std::string, std::string>> finderAsked;
    int onlineOpened = 0;
};

// Plays the user in the file dialog: it records what the dialog was opened with and returns the
// scripted file at once.
class ScriptedFileDialog final : public IFileDialogHost {
public:
    ScriptedFileDialog() { SetFileDialogHost(this); }
    ~ScriptedFileDialog() override { SetFileDialogHost(nullptr); }
    int ShowFileDialog(std::string& fileName, const std::string& title, const std::string& folder,
                       const std::string& filter, int32_t, int32_t value1, int32_t) override {
        asked.push_back({fileName, title, folder, filter});
        askedFlags = value1;
        // An empty answer plays a cancelled dialog: the result is 0 and fileName stays unchanged.
        if (answer.empty()) return 0;
        fileName = answer;
        return 1;
    }
    std::string answer;
    std::vector<std::vector<std::string>> asked;
    int32_t askedFlags = 0;
};

// A temporary folder outside every plug-in folder.
class LooseFolder {
public:
    LooseFolder() {
        // mkdtemp writes the final name over the six X characters, so the pattern has to be a
        // modifiable string. If it fails, path_ stays empty and the destructor removes nothing.
        std::string pattern = (std::filesystem::temp_directory_path() / "vidcraft-loose-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~LooseFolder() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    LooseFolder(const LooseFolder&) = delete;
    LooseFolder& operator=(const LooseFolder&) = delete;
    // Copies a built test filter into this folder or a sub-folder and returns the full path:
    // Add("invert", "picked") gives path_/picked/invert.vdf. The copy does not overwrite, so
    // adding the same kind twice to one folder throws.
    std::string Add(const std::string& kind, const std::string& sub = "") {
        const std::string folder = sub.empty() ? path_ : path_ + "/" + sub;
        std::filesystem::create_directories(folder);
        const std::string target = folder + "/" + kind + ".vdf";
        std::filesystem::copy_file(std::string(TEST_FILTER_FOLDER) + "/" + kind + ".vdf", target);
        return target;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// The buttons are numbered from 1 in the order of the labels that the retry test compares:
// Internet, Retry, Manual search, Ignore.
constexpr int kButtonInternet = 1;
constexpr int kButtonRetry = 2;
constexpr int kButtonManual = 3;
constexpr int kButtonIgnore = 4;

// Each test starts with an empty chain, two empty search folders and a project whose folder is
// loose_, which is not a search folder. A test then places a filter file where the step it wants
// to exercise will meet it.
class MissingPluginSearchTest : public ::testing::Test {
protected:
    MissingPluginSearchTest() {
        // The chain must be a valid empty list before AddPlugin or ResetChain walks it.
        ListInit(&object_.ple_VideoPlugins, &object_.ple_VideoPluginCount);
        HeadlessRequesters().Reset();
        SetVideoPluginRescanRequested(false);
        // A first search folder, then the temporary plug-in folder second.
        SetVideoPluginSearchSettings({first_.Path(), folder_.Path()}, true, false);
        // The trailing slash belongs to the stored folder name; the finder is therefore asked for
        // loose_.Path() + "/missing.vdf".
        std::snprintf(project_.pi_DirName, sizeof project_.pi_DirName, "%s/", loose_.Path().c_str());
    }
    ~MissingPluginSearchTest() override {
        // The chain is released here because the object and the manager are members, which still
        // exist in this body but are destroyed right after it.
        VideoPluginTuvoConnection(&object_, &manager_).ResetChain(nullptr, true);
        HeadlessRequesters().Reset();
        SetVideoPluginRescanRequested(false);
    }
    // Adds the named filter as stored data does, from a path that is gone.
    VideoPluginChainEntry* AddStored(const std::string& fileName, const ProjektInfo* project) {
        void* data = nullptr;
        int32_t size = 0;
        VideoPluginTuvoConnection c(&object_, &manager_);
        // Nothing exists under the stored path, so an entry can only come from the search. The
        // result is null when the search gives up.
        return c.AddPlugin(fileName, "/gone/VideoPlugins/" + fileName, kVideoPluginVirtualDub, &data, &size,
                           nullptr, 1, project);
    }
    // Reads back the folder list alone; the two other settings are not wanted, so null is passed
    // for them.
    std::vector<std::string> SearchFolders() {
        std::vector<std::string> folders;
        GetVideoPluginSearchSettings(&folders, nullptr, nullptr);
        return folders;
    }

    // Members are destroyed in reverse order, so the manager goes before the plug-in folders its
    // files came from and before the scripted services.
    RecordedBoxes boxes_;
    WithMainFrame app_;
    ScriptedServices services_;
    ScriptedFileDialog dialog_;
    LooseFolder loose_;
    PluginFolder first_;
    PluginFolder folder_;
    VideoPluginManager manager_;
    PlayListEntry object_{};
    ProjektInfo project_{};
};

// The first folder is empty, so the search has to go on to the second. The finder's empty record
// shows that the folders come before it.
TEST_F(MissingPluginSearchTest, AMovedFileInTheSecondSearchFolderIsUsedWithoutAsking) {
    const std::string inSecond = folder_.Add("passthrough");
    VideoPluginChainEntry* e = AddStored("passthrough.vdf", &project_);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->path), inSecond);
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
    EXPECT_TRUE(services_.finderAsked.empty());
}

TEST_F(MissingPluginSearchTest, RetryAsksAgainAndIgnoreLeavesTheChainUnchanged) {
    folder_.Add("invert");
    // One entry that loads gives the chain a count of 1, against which the failed add is compared
    // below.
    ASSERT_NE(AddStored("invert.vdf", &project_), nullptr);
    // Scripted answers are used up in order, one for each requester: Retry starts a second round,
    // Ignore ends it.
    HeadlessRequesters().Script(RequesterAction::Press(kButtonRetry));
    HeadlessRequesters().Script(RequesterAction::Press(kButtonIgnore));
    EXPECT_EQ(AddStored("missing.vdf", &project_), nullptr);

    const std::vector<ShownRequester> shown = HeadlessRequesters().Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[0].text.find("/gone/VideoPlugins/missing.vdf"), std::string::npos);
    EXPECT_NE(shown[0].text.find("could not be loaded"), std::string::npos);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Internet...", "Retry", "Manual search...", "Ignore"}));
    // The project's finder was asked on both rounds, with the file in the project's folder.
    ASSERT_EQ(services_.finderAsked.size(), 2u);
    EXPECT_EQ(services_.finderAsked[0].second, loose_.Path() + "/missing.vdf");
    EXPECT_EQ(object_.ple_VideoPluginCount, 1);
    // A file that was given up must not stay behind in the manager either.
    EXPECT_FALSE(manager_.IsRegistered("missing.vdf"));
    EXPECT_EQ(services_.onlineOpened, 0);
}

TEST_F(MissingPluginSearchTest, WithoutAProjectOrAMainWindowNobodyIsAsked) {
    // Without a project the search stops after the folders: neither the finder nor the requester
    // is reached.
    EXPECT_EQ(AddStored("missing.vdf", nullptr), nullptr);
    EXPECT_TRUE(services_.finderAsked.empty());
    EXPECT_TRUE(HeadlessRequesters().Shown().empty());
    // A requester that cannot be shown ends the search at once.
    app_.hasMainFrame = false;
    EXPECT_EQ(AddStored("missing.vdf", &project_), nullptr);
    // The one question comes from the second call: the finder needs no main window, and the failed
    // requester does not lead to another round.
    EXPECT_EQ(services_.finderAsked.size(), 1u);
}

TEST_F(MissingPluginSearchTest, TheFindersAnswerCountsOnlyInsideThePluginFolders) {
    // Outside: refused, and the user is asked.
    services_.finderAnswer = loose_.Add("passthrough");
    HeadlessRequesters().Script(RequesterAction::Press(kButtonIgnore));
    // The file exists and could be loaded, but it lies in loose_, outside both search folders, so
    // the finder's answer is turned down.
    EXPECT_EQ(AddStored("passthrough.vdf", &project_), nullptr);
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_FALSE(manager_.IsRegistered("passthrough.vdf"));

    // In a sub-folder of a search folder, where the folders themselves are not searched: taken.
    const std::string nested = folder_.Path() + "/nested";
    std::filesystem::create_directories(nested);
    services_.finderAnswer = nested + "/passthrough.vdf";
    // The folder search does not look into sub-folders, so this copy can only be reached through
    // the finder's answer.
    std::filesystem::copy_file(loose_.Path() + "/passthrough.vdf", services_.finderAnswer);
    VideoPluginChainEntry* e = AddStored("passthrough.vdf", &project_);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->path), services_.finderAnswer);
    // Still the one requester from the first half; the accepted answer added none.
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 1u);
}

TEST_F(MissingPluginSearchTest, AFilePickedByTheUserAddsItsFolderToTheSearchFolders) {
    dialog_.answer = loose_.Add("invert", "picked");
    HeadlessRequesters().Script(RequesterAction::Press(kButtonManual));
    VideoPluginChainEntry* e = AddStored("invert.vdf", &project_);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::string(e->path), dialog_.answer);
    ASSERT_EQ(dialog_.asked.size(), 1u);
    // The dialog is opened with the bare file name and, as its start folder, the folder part of
    // the stored path with its slash.
    EXPECT_EQ(dialog_.asked[0][0], "invert.vdf");
    EXPECT_EQ(dialog_.asked[0][1], "Load file associated with movie...");
    EXPECT_EQ(dialog_.asked[0][2], "/gone/VideoPlugins/");
    EXPECT_EQ(dialog_.asked[0][3], "All files (*.*)|*.*||");
    EXPECT_EQ(dialog_.askedFlags, 0x40000000);

    // The picked folder is stored with a trailing slash and goes to the end of the list, after the
    // folders that were already there.
    const std::string pickedFolder = loose_.Path() + "/picked/";
    EXPECT_EQ(SearchFolders(), (std::vector<std::string>{first_.Path(), folder_.Path(), pickedFolder}));
    EXPECT_EQ(GetVideoPluginManualSearchFolders(), std::vector<std::string>{pickedFolder});

    // The next entry of that name is found there without asking; the folder is not added twice.
    ASSERT_NE(AddStored("invert.vdf", &project_), nullptr);
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 1u);
    EXPECT_EQ(SearchFolders().size(), 3u);
    // Both entries use one registration in the manager, which counts them as two users.
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 2u);

    // A cancelled file dialog gives the search up.
    dialog_.answer.clear();
    HeadlessRequesters().Script(RequesterAction::Press(kButtonManual));
    EXPECT_EQ(AddStored("missing.vdf", &project_), nullptr);
    // The two invert entries remain; the cancelled search added nothing.
    EXPECT_EQ(object_.ple_VideoPluginCount, 2);
}

TEST_F(MissingPluginSearchTest, InternetOpensTheOfferAsksForARescanAndSearchesAgain) {
    HeadlessRequesters().Script(RequesterAction::Press(kButtonInternet));
    HeadlessRequesters().Script(RequesterAction::Press(kButtonIgnore));
    EXPECT_EQ(AddStored("missing.vdf", &project_), nullptr);
    EXPECT_EQ(services_.onlineOpened, 1);
    // The rescan is requested although the offer itself returned false.
    EXPECT_TRUE(IsVideoPluginRescanRequested());
    EXPECT_EQ(HeadlessRequesters().Shown().size(), 2u);
}

TEST_F(MissingPluginSearchTest, AnUnattendedRequesterAnsweringTheSameIsGivenUpAfterABound) {
    // No script: the headless requester answers its default button every time.
    EXPECT_EQ(AddStored("missing.vdf", &project_), nullptr);
    // The default answer leads to another round each time, so without this limit the loop would
    // never end when nobody is there to choose Ignore.
    EXPECT_EQ(HeadlessRequesters().Shown().size(), static_cast<size_t>(kMissingPluginMaxRounds));
}

// Calls the default implementation directly, with no fixture and nothing installed.
TEST(MissingPluginServicesTest, TheDefaultsAskTheProjectFinderAndOfferNothingOnline) {
    LooseFolder loose;
    const std::string inProject = loose.Add("passthrough");
    IMissingVideoPluginServices defaults;
    std::string found;
    // The stored path is gone, so the file in the project's folder is the one to be found.
    EXPECT_TRUE(defaults.FindWithProjectFinder("/gone/VideoPlugins/passthrough.vdf", inProject, &found));
    EXPECT_EQ(found, inProject);
    EXPECT_FALSE(defaults.OpenOnlineVideoPlugins());
}

}  // namespace missing_video_plugin_search_test
