// Chain presets of the manager dialog on a temporary XDG tree: the user's and
// the program's folders listed together, save, delete, load with the
// resolution question, and damaged preset files that never touch the chain.
#include "engine/video/vfx_ui/video_plugin_presets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/video/vfx_chains/plugin_chain_storage.h"
#include "engine/video/vfx_ui/tests/manager_dialog_test_support.h"
#include "platform/base/tests/file_bytes.h"

namespace video_plugin_presets_test {

using namespace vidcraft::video::vfx;
namespace fs = std::filesystem;

// Fixture with the two preset folders made before each test. A test writes preset files into them,
// then drives a dialog through Run, whose steps see the presets that were on disk when the dialog
// opened.
class Presets : public manager_dialog_test::ManagerDialogFixture {
protected:
    void SetUp() override {
        ManagerDialogFixture::SetUp();
        user_ = UserVideoPluginPresetFolder();
        shipped_ = ShippedVideoPluginPresetFolder();
        fs::create_directories(user_);
        fs::create_directories(shipped_);
    }
    // A preset of the given chain saved for a picture size.
    void WritePreset(const std::string& path, const std::vector<std::string>& chain, int32_t width,
                     int32_t height) {
        // Each call takes its own stretch of the timeline, so helper objects do not overlap: the
        // first lies at 10000 to 11000, the second at 12000 to 13000.
        const int32_t start = 10000 + made_++ * 2000;
        PlayListEntry* other = AddObject(start, start + 1000, 0);
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_NE(other, nullptr);
        // The chain is built on the helper object through its own connection, which leaves the
        // chain of object_ as it was.
        VideoPluginTuvoConnection connection(other, &manager_);
        for (const std::string& kind : chain) {
            void* data = nullptr;
            int32_t size = 0;
            ASSERT_NE(connection.AddPlugin(kind + ".vdf", folder_->Path() + "/" + kind + ".vdf", 1, &data, &size,
                                           nullptr, 1),
                      nullptr);
        }
        ASSERT_TRUE(SaveVideoPluginPreset(path, other, width, height));
    }
    // Runs the dialog on the object with the steps.
    void Run(const std::function<void(VideoPluginManagerDlg&)>& steps) {
        VideoPluginManagerDlg dialog(manager_);
        // OK ends the run after the steps. Without it the dialog would count as cancelled and the
        // arrangement would go back to its snapshot.
        ui_.act = [&](VideoPluginManagerDlg& d) {
            steps(d);
            d.OnCommand(kVpmOK);
        };
        dialog.OpenForObject(object_, manager_);
    }
    // Gives the position of the first entry with exactly this name, case included, or -1 when none
    // has it.
    static int32_t IndexOf(const VideoPluginManagerDlg& d, const std::string& name) {
        const auto& entries = d.ComboEntries();
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i] == name) return static_cast<int32_t>(i);
        }
        return -1;
    }

    std::string user_;
    std::string shipped_;
    int32_t made_ = 0;
};

// "A" exists in both folders and is expected once, with the user's width of 720 and not the
// program's 320. X.VDP shows that the case of the extension does not matter.
TEST_F(Presets, TheUsersAndTheProgramsPresetsAreListedByNameWithoutUnreadableOnes) {
    EXPECT_EQ(user_, TempPath("data") + "/Tovek/vidcraft/Default/VideoPluginPresets/");
    WritePreset(user_ + "A.vdp", {"invert"}, 720, 576);
    WritePreset(user_ + "X.VDP", {"invert"}, 720, 576);
    WritePreset(shipped_ + "A.vdp", {"passthrough"}, 320, 240);
    WritePreset(shipped_ + "Ship.vdp", {"passthrough"}, 320, 240);
    // A readable preset under another extension: it must be left out because of its name alone.
    WritePreset(user_ + "note.txt", {"invert"}, 720, 576);
    // The opposite case, the right extension on unreadable content. The temporary stream closes at
    // the end of the statement, so the file is complete before the dialog opens.
    std::ofstream(user_ + "bad.vdp") << "not a preset";
    Run([&](VideoPluginManagerDlg& d) {
        EXPECT_EQ(d.ComboEntries(), (std::vector<std::string>{"User defined:", "A", "Ship", "X"}));
        EXPECT_EQ(d.ComboSelection(), 0);
        ASSERT_NE(d.Presets().Find("A"), nullptr);
        EXPECT_EQ(d.Presets().Find("A")->width, 720);
        EXPECT_EQ(d.Presets().Find("Ship")->height, 240);
    });
}

TEST_F(Presets, SavingWritesTheChainAndSelectsItDeletingRemovesTheUsersFile) {
    // SetUp has already made the user's folder. With it gone, the first save has to create it,
    // which is what the check of the permissions below relies on.
    fs::remove_all(TempPath("data/Tovek/vidcraft/Default"));
    Run([&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        ui_.saveAs = "Mine";
        d.OnCommand(kIdVpmSavePreset);
        // The folder is made for the user alone.
        EXPECT_EQ(fs::status(user_).permissions() & fs::perms::all, fs::perms::owner_all);
        EXPECT_EQ(ui_.saveFolder, user_);
        EXPECT_EQ(ui_.filters, std::vector<std::string>{"(.vdp)|*.vdp||"});
        EXPECT_TRUE(fs::exists(user_ + "Mine.vdp"));
        EXPECT_EQ(d.ComboSelection(), IndexOf(d, "Mine"));
        // Only the picture size is checked: width in info[1], height in info[2].
        int32_t info[3] = {};
        ASSERT_TRUE(ReadVideoPluginPresetInfo(user_ + "Mine.vdp", info));
        EXPECT_EQ(info[1], 720);
        EXPECT_EQ(info[2], 576);

        // A name with another extension is written as it is and not listed.
        ui_.saveAs = "Other.bin";
        d.OnCommand(kIdVpmSavePreset);
        EXPECT_TRUE(fs::exists(user_ + "Other.bin"));
        EXPECT_EQ(IndexOf(d, "Other"), -1);
        // The first entry beginning with the name (any case) is selected.
        ui_.saveAs = "Mine2";
        d.OnCommand(kIdVpmSavePreset);
        ui_.saveAs = "mine";
        // "Mine" and "Mine2" both begin with "mine" when case is ignored, and the selection has to
        // land on "Mine".
        d.OnCommand(kIdVpmSavePreset);
        EXPECT_EQ(d.ComboSelection(), IndexOf(d, "Mine"));
        // Cancel in the save dialog changes nothing.
        ui_.saveAs.clear();
        d.OnCommand(kIdVpmSavePreset);
        EXPECT_EQ(d.ComboSelection(), IndexOf(d, "Mine"));

        d.OnPresetSelected(0);
        d.OnCommand(kIdVpmDeletePreset);  // "User defined:" deletes nothing
        EXPECT_TRUE(fs::exists(user_ + "Mine2.vdp"));
        d.OnPresetSelected(IndexOf(d, "Mine2"));
        d.OnCommand(kIdVpmDeletePreset);
        EXPECT_FALSE(fs::exists(user_ + "Mine2.vdp"));
        EXPECT_EQ(IndexOf(d, "Mine2"), -1);
        EXPECT_EQ(d.ComboSelection(), 0);
    });
}

TEST_F(Presets, LoadingAsksAboutAnotherResolutionAndRemembersTheAnswer) {
    // "Same" has the size the question text gives for the project, 720 x 576, so it loads unasked;
    // "Big" differs and raises the question.
    WritePreset(user_ + "Same.vdp", {"invert"}, 720, 576);
    WritePreset(user_ + "Big.vdp", {"invert", "passthrough"}, 1920, 1080);
    Run([&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        // A plug-in is in the chain before the first load, so finding only invert.vdf afterwards
        // proves that loading replaces the chain and does not append to it.
        Insert(d, "passthrough.vdf");
        d.OnPresetSelected(IndexOf(d, "Same"));
        EXPECT_TRUE(requesters_.Shown().empty());
        EXPECT_EQ(ChainOf(d.Object()), std::vector<std::string>{"invert.vdf"});
        EXPECT_EQ(ChainRows(d), std::vector<std::string>{"invert.vdf"});
        EXPECT_TRUE(d.IsEnabled(kIdVpmDeletePreset));

        // The rows run in order on one dialog. The Yes that is remembered has to come last, since
        // no later load would ask again. In the first two rows the chain stays at the one plug-in
        // that "Same" left.
        const struct {
            const char* what;
            RequesterAction answer;
            bool mainWindow;    // without one the question cannot be shown
            int32_t selection;  // -1: the preset's
            std::vector<std::string> chain;
        } answers[] = {
            {"No returns to User defined:", RequesterAction::Press(2), true, 0, {"invert.vdf"}},
            {"a question not shown loads nothing and keeps the selection", RequesterAction::Press(1), false, -1,
             {"invert.vdf"}},
            {"Yes loads", RequesterAction::Press(1, true), true, -1, {"invert.vdf", "passthrough.vdf"}},
        };
        for (const auto& a : answers) {
            SCOPED_TRACE(a.what);
            requesters_.Reset();
            requesters_.Script(a.answer);
            // Taking the services away removes the main window for this load only; they are back
            // before the checks and the next row.
            if (!a.mainWindow) SetAppServices(nullptr);
            d.OnPresetSelected(IndexOf(d, "Big"));
            SetAppServices(&app_);
            EXPECT_EQ(d.ComboSelection(), a.selection < 0 ? IndexOf(d, "Big") : a.selection);
            EXPECT_EQ(ChainOf(d.Object()), a.chain);
            if (!a.mainWindow) continue;
            ASSERT_EQ(requesters_.Shown().size(), 1u);
            EXPECT_NE(requesters_.Shown()[0].text.find("1920 x 1080"), std::string::npos);
            EXPECT_NE(requesters_.Shown()[0].text.find("720 x 576"), std::string::npos);
        }
        // The remembered Yes answers without asking.
        requesters_.Reset();
        // Loading "Same" first brings the chain back to one plug-in, so the two found at the end
        // can only come from the second load.
        d.OnPresetSelected(IndexOf(d, "Same"));
        d.OnPresetSelected(IndexOf(d, "Big"));
        EXPECT_TRUE(requesters_.Shown().empty());
        EXPECT_EQ(ChainOf(d.Object()), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
    });
}

// Writes every shorter length of a valid preset, from 0 bytes to one less than the whole, and
// loads each one. The size matches the project's, so no question gets in the way.
TEST_F(Presets, APresetCutShortAtAnyByteLeavesTheChainAsItWas) {
    const std::string path = user_ + "Cut.vdp";
    WritePreset(path, {"invert", "passthrough"}, 720, 576);
    std::vector<char> whole = test_files::ReadFileBytes<std::vector<char>>(path);
    ASSERT_GT(whole.size(), 1000u);
    Run([&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        Insert(d, "passthrough.vdf");
        const int32_t cut = IndexOf(d, "Cut");
        // Rules out both -1 for a missing entry and 0 for "User defined:", either of which would
        // let the loop pass without loading a file.
        ASSERT_GT(cut, 0);
        for (size_t n = 0; n < whole.size(); ++n) {
            // The temporary stream is flushed and closed at the end of the statement, before the
            // next line makes the dialog read the file.
            std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(), static_cast<std::streamsize>(n));
            d.OnPresetSelected(cut);
            ASSERT_EQ(ChainOf(d.Object()), std::vector<std::string>{"passthrough.vdf"}) << n << " bytes";
        }
        EXPECT_EQ(ChainRows(d), std::vector<std::string>{"passthrough.vdf"});
        // The complete file loads through the same entry, which shows that the refusals came from
        // the cuts alone.
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(whole.data(),
                                                                      static_cast<std::streamsize>(whole.size()));
        d.OnPresetSelected(cut);
        EXPECT_EQ(ChainOf(d.Object()), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
    });
}

}  // namespace video_plugin_presets_test
