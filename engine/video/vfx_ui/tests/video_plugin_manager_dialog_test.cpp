// The video plug-in manager dialog over a real arrangement, the real test
// filters and a scripted window layer: opening through the manager entry,
// the two lists, insert / delete / settings / switching, the search
// requester, the standard search folders, navigation hooks, and an object
// freed while the dialog is open.
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include "core/config/program_folders.h"
#include "engine/video/vfx_ui/tests/manager_dialog_test_support.h"
#include "platform/text/nocase.h"
#include "platform/ui/message_queue.h"

namespace video_plugin_manager_dialog_test {

using namespace vidcraft::video::vfx;

using manager_dialog_test::ScriptedUi;

class ManagerDialog : public manager_dialog_test::ManagerDialogFixture {};

TEST_F(ManagerDialog, TheEntryOpensTheDialogAndTheUsersChainReachesTheObject) {
    InstallVfxChainsServices({.videoPluginManagerDialogRunner = &VideoPluginManagerDialogRunner()});
    bool openInside = false;
    void* windowInside = nullptr;
    ui_.act = [&](VideoPluginManagerDlg& d) {
        // Command 6 answers whether the dialog is open, so it is true here and false after
        // closing. Command 7 writes the window through windowOut, which has to stay valid during
        // the call.
        openInside = ExecuteVideoPluginManager(6, nullptr);
        VideoPluginManagerExecuteParams params;
        params.windowOut = &windowInside;
        ExecuteVideoPluginManager(7, &params);
        EXPECT_EQ(d.ObjectName(), "Clip");
        // No real timer runs under the scripted window layer, so each test fires the start timer
        // itself. Insert needs it first, because the plug-in rows it picks from are there only
        // afterwards.
        d.OnTimer(kVpmStartTimer);
        Insert(d, "passthrough.vdf");
        Insert(d, "invert.vdf");
        EXPECT_EQ(ChainRows(d), (std::vector<std::string>{"passthrough.vdf", "invert.vdf"}));
        // Drag the second row onto the first.
        VideoPluginFilterChainListBox& chain = *d.ChainList();
        // The row is selected before it is dragged from position 1 to position 0, which turns
        // passthrough, invert into invert, passthrough. That order is checked on the track's
        // object after the dialog has closed.
        chain.Click(chain.TopRows()[1].get());
        chain.ButtonDown(ChainRowPoint(1));
        chain.MouseMove(ChainRowPoint(0));
        chain.ButtonUp(ChainRowPoint(0));
        d.OnCommand(kVpmOK);
    };
    OpenVideoPluginManager(object_);
    EXPECT_EQ(ui_.runs, 1);
    EXPECT_EQ(ui_.layouts, std::vector<std::string>{"VideoPluginManagerDlg.ini"});
    EXPECT_TRUE(openInside);
    EXPECT_NE(windowInside, nullptr);
    EXPECT_FALSE(ExecuteVideoPluginManager(6, nullptr));
    EXPECT_EQ(manager_.GetManagerWindow(), nullptr);
    ASSERT_EQ(TrackObjects().size(), 1u);
    EXPECT_EQ(ChainOf(TrackObjects()[0]), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
}

TEST_F(ManagerDialog, CancelReturnsTheArrangementAndALayoutThatDoesNotLoadShowsNothing) {
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        // The insert reaches the object's own chain at once, not only on OK, so Cancel has real
        // work to undo: the chain holds one plug-in here and must be empty afterwards.
        d.OnTimer(kVpmStartTimer);
        Insert(d, "passthrough.vdf");
        EXPECT_EQ(ChainOf(d.Object()), std::vector<std::string>{"passthrough.vdf"});
        // While it is open, another opening is refused.
        EXPECT_EQ(d.OpenForObject(d.Object(), manager_), kVpmCancel);
        // The refused opening returns the same value as a cancelled one, so these two checks show
        // that the running dialog was neither ended nor started a second time.
        EXPECT_FALSE(d.Ended());
        EXPECT_EQ(ui_.runs, 1);
        d.OnCommand(kVpmCancel);
    };
    EXPECT_EQ(dialog.OpenForObject(object_, manager_), kVpmCancel);
    // The object is looked up on the track again instead of through object_, so the check holds
    // for whichever object stands there after Cancel.
    ASSERT_EQ(TrackObjects().size(), 1u);
    EXPECT_TRUE(ChainOf(TrackObjects()[0]).empty());

    // With a layout that fails to load, act is not called and runs stays at 1. The window and the
    // open state must be cleared too, or a later opening would be refused.
    ui_.layoutLoads = false;
    EXPECT_EQ(dialog.OpenForObject(TrackObjects()[0], manager_), kVpmCancel);
    EXPECT_EQ(ui_.runs, 1);
    EXPECT_EQ(dialog.Window(), nullptr);
    EXPECT_FALSE(IsVideoPluginManagerOpen());
}

TEST_F(ManagerDialog, PluginRowsAreGroupedSortedAndUniqueWithoutRegardToCase) {
    // Extension only: the rows show file names; nothing is loaded.
    const std::string only = folder_->Path() + "/only";
    std::filesystem::create_directory(only);
    // Six names give four rows: A.vdf and a.VDF differ only in case and share one, b.vdf and C.vdf
    // get one each, x.vsx goes to the second group, and note.txt is left out. The files are empty,
    // which is enough when only the extension counts.
    for (const char* name : {"b.vdf", "A.vdf", "a.VDF", "C.vdf", "x.vsx", "note.txt"}) std::ofstream(only + "/" + name);
    SetVideoPluginSearchSettings({only}, true, true);
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        const auto& groups = d.PluginList()->TopRows();
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0]->GetText(), kVpmGroupVirtualDub);
        EXPECT_EQ(groups[1]->GetText(), kVpmGroupProDad);
        std::vector<std::string> first;
        for (const auto& row : groups[0]->Rows()) first.push_back(row->GetText());
        ASSERT_EQ(first.size(), 3u);
        // Either spelling may be the one that is kept, so this row is compared without case. C.vdf
        // after b.vdf shows that sorting ignores case as well, since a plain byte order would put
        // the capital first.
        EXPECT_TRUE(plat::EqualsNoCase(first[0], "a.vdf"));
        EXPECT_EQ(first[1], "b.vdf");
        EXPECT_EQ(first[2], "C.vdf");
        ASSERT_EQ(groups[1]->Rows().size(), 1u);
        EXPECT_EQ(groups[1]->Rows()[0]->GetText(), "x.vsx");
        EXPECT_TRUE(groups[0]->IsExpanded());
        // Listing by extension alone must not register the plug-in with the manager.
        EXPECT_EQ(manager_.IsRegistered("b.vdf"), false);
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);

    // Probed: the rows show the filters' names; the test filters share theirs,
    // so they make one row.
    SetVideoPluginSearchSettings({folder_->Path()}, false, false);
    // A dialog keeps its scan results from one opening to the next, so a fresh one is used to make
    // the changed search settings count.
    VideoPluginManagerDlg probed(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        const PluginRow* group = d.PluginList()->TopRows()[0].get();
        ASSERT_EQ(group->Rows().size(), 1u);
        EXPECT_EQ(group->Rows()[0]->GetText(), "Test filter");
        // The second group is still shown when nothing belongs to it, but it stays collapsed,
        // while a group with rows starts expanded.
        EXPECT_TRUE(d.PluginList()->TopRows()[1]->Rows().empty());
        EXPECT_FALSE(d.PluginList()->TopRows()[1]->IsExpanded());
        d.OnCommand(kVpmOK);
    };
    probed.OpenForObject(object_, manager_);
}

TEST_F(ManagerDialog, TheChainListHidesType6EntriesAndFollowsSwitchesAndNotices) {
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        Insert(d, "passthrough.vdf");
        Insert(d, "invert.vdf");
        // A chain member the manager does not show, first in the chain.
        auto* hidden = new VideoPluginChainEntry{};
        // The entry is linked at the head of the object's chain under the global list lock, and
        // the test does not free it afterwards. Adding it directly tells the dialog nothing, so
        // FillChainList has to be called by hand.
        hidden->type = kVideoPluginColourCorrection;
        CopyVideoPluginText(hidden->name, "colour");
        PlayListEntry* object = d.Object();
        ListAddHead(&object->ple_VideoPlugins, &hidden->node, &object->ple_VideoPluginCount, kListLockGlobal);
        d.FillChainList();
        EXPECT_EQ(ChainRows(d), (std::vector<std::string>{"passthrough.vdf", "invert.vdf"}));

        // The user's check mark switches the plug-in.
        VideoPluginTuvoConnection connection(object, &manager_);
        // Row numbers and chain positions differ by one from here on. The chain is colour,
        // passthrough, invert, while the rows are passthrough, invert, so row 1 is invert.vdf but
        // chain entry 1 is passthrough.vdf.
        PluginRow* second = d.ChainList()->TopRows()[1].get();
        EXPECT_TRUE(second->IsChecked());
        d.ChainList()->ToggleCheck(second);
        EXPECT_FALSE(connection.IsPluginEnabled("invert.vdf", second->GetEntry()));
        // The registry's notice refills the list with the entries' states.
        VideoPluginChainEntry* first = connection.GetChainEntries()[1];
        // The switch goes through the connection and not through the list box, so the notice is
        // what brings the row up to date. Two rows after the refill show that the hidden entry
        // stays hidden.
        connection.SetPluginEnabled("passthrough.vdf", first, 0);
        SendMessage(d.Window(), kVpmPluginSwitchedOff, 0, 0);
        ASSERT_EQ(d.ChainList()->TopRows().size(), 2u);
        EXPECT_FALSE(d.ChainList()->TopRows()[0]->IsChecked());
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);
}

TEST_F(ManagerDialog, ButtonsKeysAndSelectionsWorkOnTheChain) {
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        // Nothing is selected yet, so the buttons that act on a selection must be off.
        for (int32_t id : {kIdVpmInsert, kIdVpmDelete, kIdVpmSettings, kIdVpmDeletePreset}) {
            EXPECT_FALSE(d.IsEnabled(id)) << id;
        }
        d.OnTimer(kVpmStartTimer);
        VideoPluginManagerListBox& plugins = *d.PluginList();
        VideoPluginFilterChainListBox& chain = *d.ChainList();
        plugins.Click(PluginRowNamed(d, "invert.vdf"));
        EXPECT_TRUE(d.IsEnabled(kIdVpmInsert));
        plugins.KeyDown(kKeyEnter);  // Enter inserts
        plugins.DoubleClick(PluginRowNamed(d, "passthrough.vdf"));
        // A group row selected first refuses the whole insert.
        plugins.Click(plugins.TopRows()[0].get());
        // Passing true adds to the selection instead of replacing it, so the group row and
        // invert.vdf are both selected. The chain still has its two earlier rows afterwards, so
        // not even the valid part was inserted.
        plugins.Click(PluginRowNamed(d, "invert.vdf"), true);
        d.OnCommand(kIdVpmInsert);
        EXPECT_EQ(ChainRows(d), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
        // Several filters in one insert, in list order.
        plugins.Click(PluginRowNamed(d, "passthrough.vdf"));
        // The plain click before this one dropped the group row from the selection, so the insert
        // is accepted now and the chain grows from two to four. A plug-in may stand in a chain
        // more than once.
        plugins.Click(PluginRowNamed(d, "invert.vdf"), true);
        d.OnCommand(kIdVpmInsert);
        EXPECT_EQ(ChainOf(d.Object()).size(), 4u);

        chain.Click(chain.TopRows()[0].get());
        EXPECT_TRUE(d.IsEnabled(kIdVpmDelete));
        EXPECT_TRUE(d.IsEnabled(kIdVpmSettings));
        chain.KeyDown(kKeyEnter);  // the settings of the first selected row
        EXPECT_EQ(d.ComboSelection(), 0);
        // Rows 0 and 3 are now both selected, so one Delete takes the chain from four entries to
        // two. The list and the object must agree afterwards, and with the selection gone the
        // buttons go off again.
        chain.Click(chain.TopRows()[3].get(), true);
        chain.KeyDown(kKeyDelete);
        EXPECT_EQ(ChainRows(d).size(), 2u);
        EXPECT_EQ(ChainOf(d.Object()), ChainRows(d));
        for (int32_t id : {kIdVpmDelete, kIdVpmSettings, kIdVpmDeletePreset}) EXPECT_FALSE(d.IsEnabled(id)) << id;
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);
    EXPECT_EQ(dialog.Result(), kVpmOK);
}

TEST_F(ManagerDialog, NothingFoundAsksUntilPluginsAppearOrTheUserIgnores) {
    const std::string empty = folder_->Path() + "/empty";
    std::filesystem::create_directory(empty);
    SetVideoPluginSearchSettings({empty}, false, true);
    {
        VideoPluginManagerDlg dialog(manager_);
        // Internet, Retry (still nothing), then a folder chosen by hand.
        requesters_.Script(RequesterAction::Press(1));
        // The answers are queued before the dialog opens because the requesters appear inside the
        // start timer's scan, where the test cannot step in.
        requesters_.Script(RequesterAction::Press(2));
        requesters_.Script(RequesterAction::Press(3));
        ui_.browseTo = folder_->Path();
        ui_.act = [&](VideoPluginManagerDlg& d) {
            d.OnTimer(kVpmStartTimer);
            EXPECT_NE(PluginRowNamed(d, "invert.vdf"), nullptr);
            d.OnCommand(kVpmOK);
        };
        dialog.OpenForObject(object_, manager_);
        EXPECT_EQ(ui_.online, 1);
        EXPECT_EQ(ui_.browsed, 1);
        // Three requesters and no answer left over mean that the folder chosen by hand ended the
        // asking.
        EXPECT_EQ(requesters_.Shown().size(), 3u);
        EXPECT_EQ(requesters_.PendingScript(), 0u);
    }
    // Clears the three requesters shown so far, so that the count at the end of the next part
    // covers that part alone. The search is also put back to the empty folder, whatever the first
    // part left in the settings.
    requesters_.Reset();
    SetVideoPluginSearchSettings({empty}, false, true);
    VideoPluginManagerDlg dialog(manager_);
    requesters_.Script(RequesterAction::Press(4));
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        // Button 4 ends the asking without any plug-in: both groups remain, empty and collapsed.
        ASSERT_EQ(d.PluginList()->TopRows().size(), 2u);
        for (const auto& group : d.PluginList()->TopRows()) {
            EXPECT_TRUE(group->Rows().empty());
            EXPECT_FALSE(group->IsExpanded());
        }
        // Opening the empty first group asks again.
        requesters_.Script(RequesterAction::Press(4));
        // The answer for this requester has to be queued before the group is opened. Together with
        // the one from the start timer it makes the two counted below.
        d.PluginList()->UserExpand(d.PluginList()->TopRows()[0].get(), true);
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);
    EXPECT_EQ(requesters_.Shown().size(), 2u);

    // Without a main window the requester cannot be shown: one more scan,
    // then the list stays empty instead of asking for ever.
    SetAppServices(nullptr);
    // This act scripts no answer, since no requester can appear. The two scans counted at the end
    // are the first one and its single repeat.
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        EXPECT_TRUE(d.PluginList()->TopRows()[0]->Rows().empty());
        d.OnCommand(kVpmOK);
    };
    VideoPluginManagerDlg unseen(manager_);
    unseen.OpenForObject(object_, manager_);
    EXPECT_EQ(unseen.ScanCount(), 2);
}

TEST_F(ManagerDialog, StandardFoldersAreAddedOnceAndPluginsAreScannedOncePerRun) {
    char common[4096] = {};
    GetSpecialWindowsFolder(common, sizeof common, 9);
    // The special folder is joined without a separator, so its text is expected to end with one.
    std::string commonFolder = std::string(common) + "Tovek/Common/VfxPlugins/";
    std::string upper = commonFolder;
    // The cast to unsigned char matters because toupper is undefined for negative values, which a
    // plain char can hold for letters outside ASCII.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    SetVideoPluginSearchSettings({folder_->Path(), upper}, true, true);
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        size_t copies = 0;
        for (const std::string& f : d.SearchFolders()) copies += plat::EqualsNoCase(f, commonFolder) ? 1 : 0;
        EXPECT_EQ(copies, 1u);
        // The three are the fixture's folder, the upper-case spelling from the settings and the
        // program's own folder. The standard common folder is not added again, because it matches
        // the upper-case one when case is ignored.
        EXPECT_EQ(d.SearchFolders().size(), 3u);  // with the program's "VideoPlugins"
        d.OnTimer(kVpmStartTimer);
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);
    dialog.OpenForObject(object_, manager_);
    // Two runs of the same dialog object share one scan.
    EXPECT_EQ(dialog.ScanCount(), 1);
    EXPECT_EQ(ui_.runs, 2);
}

// "Advanced...": Cancel keeps the search as it was; a new folder with a plug-in
// scanned again on OK shows its plug-in, and the search settings keep it.
TEST_F(ManagerDialog, AdvancedSetupScansAgainOnlyWhenTheSearchChanged) {
    chain_test_support::PluginFolder second;
    second.Add("swap");
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        const int32_t scans = d.ScanCount();
        const size_t folders = d.SearchFolders().size();
        // No setup script is set yet, so this first visit counts as cancelled, and neither the
        // scan count nor the folder list may move.
        d.OnCommand(kIdVpmAdvanced);
        EXPECT_EQ(ui_.setups, 1);
        EXPECT_EQ(d.ScanCount(), scans);
        EXPECT_EQ(d.SearchFolders().size(), folders);

        ui_.browseTo = second.Path();
        // This script stands in for the user: it initialises the setup dialog itself, adds the
        // folder that browseTo supplies, ticks the per-frame box and leaves with OK. The tick is
        // found again on the object after the dialog has closed.
        ui_.setup = [&](VideoPluginAdvancedSetupDlg& setup) {
            setup.OnInitDialog();
            EXPECT_TRUE(setup.OnAddSearchPath());
            setup.OnCheckBox(kIdRecalculatePerFrame, true);
            return IDOK;
        };
        d.OnCommand(kIdVpmAdvanced);
        EXPECT_EQ(d.ScanCount(), scans + 1);
        EXPECT_EQ(d.SearchFolders().back(), second.Path());
        bool found = false;
        for (const FoundVideoPluginRecord& r : d.FoundPlugins()) found = found || r.fileName == "swap.vdf";
        EXPECT_TRUE(found);
        d.OnCommand(kVpmOK);
    };
    dialog.OpenForObject(object_, manager_);
    // Read back from the stored settings and not from the dialog, to show that the new folder
    // outlives it.
    std::vector<std::string> stored;
    bool sub = false;
    bool extensionOnly = false;
    GetVideoPluginSearchSettings(&stored, &sub, &extensionOnly);
    EXPECT_NE(std::find(stored.begin(), stored.end(), second.Path()), stored.end());
    EXPECT_EQ(object_->ple_VideoPluginPerFrame, 1);
}

TEST_F(ManagerDialog, NavigationApplyToAllAndTooltips) {
    PlayListEntry* other = AddObject(2000, 3000, 0);
    ASSERT_NE(other, nullptr);
    std::strcpy(other->ple_Name, "Other");
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        Insert(d, "invert.vdf");
        // Moves the open dialog to another object without a new run, which is why runs is still 1
        // at the end. The new object has no chain of its own, so the list becomes empty.
        d.OnObjectChanged(other);
        EXPECT_EQ(d.ObjectName(), "Other");
        EXPECT_TRUE(ChainRows(d).empty());
        // The copy goes from object_ into the object now shown, and the list is refilled by hand
        // to show it. CopyChainToObject further down goes the other way.
        d.CopyChainFromObject(object_);
        d.FillChainList();
        EXPECT_EQ(ChainRows(d), std::vector<std::string>{"invert.vdf"});
        Insert(d, "passthrough.vdf");
        d.CopyChainToObject(object_);
        EXPECT_EQ(ChainOf(object_), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));

        std::string text;
        EXPECT_TRUE(d.OnToolTipRequest(kIdVpmSavePreset, text));
        EXPECT_NE(text.find('\n'), std::string::npos);
        EXPECT_FALSE(d.OnToolTipRequest(kVpmOK, text));
        d.PluginList()->PointerRest(PluginRowNamed(d, "invert.vdf"));
        ASSERT_EQ(ui_.tips.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this tests that
        // the tip begins with the full path, followed by a second line starting with "by ".
        EXPECT_EQ(ui_.tips[0].rfind(folder_->Path() + "/invert.vdf\nby ", 0), 0u);
        d.PluginList()->PointerRest(d.PluginList()->TopRows()[0].get());  // a group row has no path
        EXPECT_EQ(ui_.tips.size(), 1u);
        EXPECT_EQ(d.InstantiateUnknownControl("IDC_SOMETHING_ELSE"), nullptr);

        // This command closes the dialog with the OK result by itself; no kVpmOK is sent.
        d.OnCommand(kIdVpmApplyToAll);
        EXPECT_TRUE(d.Ended());
    };
    EXPECT_EQ(dialog.OpenForObject(object_, manager_), kVpmOK);
    EXPECT_EQ(ui_.runs, 1);
    for (PlayListEntry* o : TrackObjects()) {
        EXPECT_EQ(ChainOf(o), (std::vector<std::string>{"invert.vdf", "passthrough.vdf"}));
    }
}

TEST_F(ManagerDialog, AnObjectFreedWhileTheDialogIsOpenIsNeverTouched) {
    VideoPluginManagerDlg dialog(manager_);
    ui_.act = [&](VideoPluginManagerDlg& d) {
        d.OnTimer(kVpmStartTimer);
        Insert(d, "passthrough.vdf");
        Insert(d, "invert.vdf");
        // The entry is taken off the track before it is deleted, so the track's list does not keep
        // a link to freed memory. Clearing object_ then keeps the test itself from using the old
        // pointer.
        ListRemove(&object_->ple_Node, &track_->si_PlayListEntryCount, 0);
        DeleteUnlinkedPlayListEntry(object_);
        object_ = nullptr;
        PlayListEntry* other = AddObject(5000, 6000, 0);  // may take the freed memory
        // If the new object lands at the old address, comparing pointers would take it for the
        // freed one. The dialog must report no object even then.
        EXPECT_EQ(d.Object(), nullptr);
        VideoPluginFilterChainListBox& chain = *d.ChainList();
        // The two rows are still listed although their object is gone, so selecting, switching,
        // opening settings and dragging all start from rows whose entries no longer exist.
        chain.Click(chain.TopRows()[0].get());
        chain.ToggleCheck(chain.TopRows()[0].get());
        chain.KeyDown(kKeyEnter);
        chain.ButtonDown(ChainRowPoint(0));
        chain.MouseMove(ChainRowPoint(1));
        chain.ButtonUp(ChainRowPoint(1));
        Insert(d, "invert.vdf");
        d.PluginList()->Click(PluginRowNamed(d, "invert.vdf"));
        // Drags a plug-in from the other list onto the chain, a second way to insert besides the
        // command.
        d.PluginList()->ButtonDown({50, 15});
        d.PluginList()->MouseMove(ChainRowPoint(0));
        d.PluginList()->ButtonUp(ChainRowPoint(0));
        SendMessage(d.Window(), kVpmPluginSwitchedOff, 0, 0);
        // The notice refills the list, and without an object that leaves no rows. Delete then
        // meets an empty list.
        EXPECT_TRUE(ChainRows(d).empty());
        chain.KeyDown(kKeyDelete);
        d.OnCommand(kIdVpmApplyToAll);
        // The new object's empty chain shows that none of the steps above, apply to all included,
        // reached it by mistake.
        EXPECT_TRUE(ChainOf(other).empty());
    };
    dialog.OpenForObject(object_, manager_);
    EXPECT_TRUE(dialog.Ended());
    // The deleted object's chain must have given up its use of the plug-in, and the inserts made
    // without an object must not have added one.
    EXPECT_EQ(manager_.GetPluginUsers("invert.vdf"), 0u);
}

}  // namespace video_plugin_manager_dialog_test
