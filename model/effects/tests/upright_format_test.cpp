// Upright-format effects: the effect file list, the context sub-menu and the
// commands that apply, spread and reset an effect.
#include "model/effects/upright_format.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "model/effects/preset_slots.h"
#include "model/effects/upright_format_files.h"
#include "model/effects/upright_format_menu.h"
#include "model/effects/upright_format_services.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/undo/undo_history.h"

namespace {

// Keeps effects in a map instead of loading files, so the tests run on plain sizes and paths.
// Calls that would change something are recorded, which lets a test check that they happened, how
// often and, within one vector, in which order.
class FakeUprightServices : public IUprightFormatServices {
public:
    std::string PortraitEffectFolder() override { return folder; }
    // An object without an entry in sizes answers false and leaves w and h untouched. The unknown
    // picture in ApplyOnlyToUprightPictures depends on this.
    bool GetObjectMediaSize(const PlayListEntry* ple, int32_t* w, int32_t* h) override {
        auto it = sizes.find(ple);
        if (it == sizes.end()) return false;
        *w = it->second.first;
        *h = it->second.second;
        return true;
    }
    std::string PortraitEffectPathOf(const PlayListEntry* ple) override {
        auto it = effects.find(ple);
        return it == effects.end() ? std::string() : it->second;
    }
    // The path is added to loads while loadFlags keeps just the latest value. The file itself is
    // not opened, so any content will do for the effect files.
    int LoadEffectFileOntoObject(ProjektInfo*, PlayListEntry* ple, const char* path,
                                 uint32_t flags) override {
        loads.push_back(path);
        loadFlags = flags;
        Attach(ple, path);
        return 1;
    }
    // The mode has no influence here and is merely recorded. The map entry and the preset slot go
    // together, the reverse of what Attach sets up.
    int RemoveObjectEffectFile(PlayListEntry* ple, int mode) override {
        removeModes.push_back(mode);
        effects.erase(ple);
        FreePresetSlot(ple, 0x2);
        return 1;
    }
    void DeleteLinkedObjects(PlayListEntry* ple) override { linkedDeletes.push_back(ple); }
    void ShowWaitCursor(bool on) override { waitCursor.push_back(on); }
    void NotifyObjectChanged(ProjektInfo*, PlayListEntry*) override { ++notified; }
    void RecordFeatureUse(const char* section, const char* key) override {
        features.push_back(std::string(section) + "/" + key);
    }

    // Gives an object an effect as a starting state. Tests call it directly to bypass
    // LoadEffectFileOntoObject, so loads stays free of effects that the code under test did not
    // load.
    void Attach(PlayListEntry* ple, const std::string& path) {
        effects[ple] = path;
        // The slot under 0x2 must be kept in step with the map, since RemoveObjectEffectFile frees
        // that same slot. The effect set is empty because these tests look at the path and not at
        // effect values.
        RecordPresetSlot(ple, CVideoEffects(), path.c_str(), 0x2);
    }

    std::string folder;
    std::map<const PlayListEntry*, std::pair<int32_t, int32_t>> sizes;
    std::map<const PlayListEntry*, std::string> effects;
    std::vector<std::string> loads;
    uint32_t loadFlags = 0;
    std::vector<int> removeModes;
    std::vector<PlayListEntry*> linkedDeletes;
    std::vector<bool> waitCursor;
    std::vector<std::string> features;
    int notified = 0;
};

// Joins a real movie with a temporary effect folder and the fake services. Effect fills the
// folder, Picture adds objects of a chosen size, and ContextMenu supplies the menu that the
// builder changes.
class UprightFormatTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        fake_.folder = TempPath("Portrait");
        std::filesystem::create_directories(fake_.folder);
        SetUprightFormatServices(&fake_);
        movie_->pi_Res[0] = 1920;
        movie_->pi_Res[1] = 1080;
    }
    // The services are unhooked before the base fixture takes the movie down, so the global
    // pointer does not outlive fake_, which is a member of this fixture.
    void TearDown() override {
        SetUprightFormatServices(nullptr);
        QueryFixture::TearDown();
    }
    // Creates a small effect file below the folder and returns its full path. A subfolder in the
    // relative path becomes the file's group: "frames/gold.ifx" is listed as gold in group frames.
    std::string Effect(const std::string& relative) {
        const std::filesystem::path p = std::filesystem::path(fake_.folder) / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << "fx";
        return p.string();
    }
    // Places a picture of 1000 time units and registers its media size. A test that wants a
    // picture of unknown size calls Add directly instead.
    PlayListEntry* Picture(int32_t track, int32_t start, int32_t w, int32_t h) {
        PlayListEntry* ple = Add(track, start, start + 1000, SI_FLAG_PICTURE);
        fake_.sizes[ple] = {w, h};
        return ple;
    }
    // The picture context menu with the sub-menu of the effects.
    static MenuModelItem ContextMenu() {
        MenuModelItem sub = MenuModelItem::Popup(
            "Upright-format effects",
            {MenuModelItem::Command(kPortraitMenuPlaceholder, "Dummy"),
             MenuModelItem::Command(kPortraitApplyToAll, "Apply to all upright pictures"),
             MenuModelItem::Command(kPortraitReset, "Reset")});
        return MenuModelItem::Popup("", {MenuModelItem::Command(100, "Cut"), std::move(sub)});
    }
    // Relies on ContextMenu putting the sub-menu second, after "Cut". The reference points into
    // the menu passed in, so that menu must outlive it.
    static const MenuModelItem& SubMenu(const MenuModelItem& menu) { return menu.mmi_Items[1]; }

    FakeUprightServices fake_;
};

TEST_F(UprightFormatTest, FileListKeepsEffectFilesGroupedAndSorted) {
    Effect("b.cfx");
    Effect("A.IFX");
    Effect("notes.txt");
    Effect("frames/Zigzag.IFX");
    // The detour through ".." must resolve to the group Blur. Where file names are case-sensitive
    // it also needs a Frames folder beside frames, which holds no files and so may not show up as
    // a group.
    Effect("Frames/../Blur/soft.CFX");
    Effect("frames/gold.ifx");
    std::filesystem::create_directories(std::filesystem::path(fake_.folder) / "empty");
    CPortraitEffectFilesList list;
    list.Fill();
    std::vector<std::string> seen;
    for (const FilesListEntry& e : list.Entries())
        seen.push_back(e.fle_GroupName + ":" + e.fle_DisplayName);
    // Named groups come first and files directly in the folder last, under an empty group name.
    // Case is ignored in sorting: gold precedes Zigzag, although a plain byte comparison would put
    // the capital Z first. The text file and the empty folder leave no trace.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"Blur:soft", "frames:gold", "frames:Zigzag", ":A", ":b"}));

    std::string group;
    std::vector<std::string> groups;
    // The string is both cursor and result: NextGroup reads the group it holds and replaces it
    // with the following one. FirstFileOfGroup and NextFileOfGroup use path in the same way.
    for (bool more = list.FirstGroup(group); more; more = list.NextGroup(group))
        groups.push_back(group);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[2], "");
    std::string path;
    ASSERT_TRUE(list.FirstFileOfGroup(groups[1], path));
    EXPECT_EQ(list.FileDisplayName(path), "gold");
    ASSERT_TRUE(list.NextFileOfGroup(path));
    // After this failed step path must still name an effect file, because the checks below go on
    // using it.
    EXPECT_FALSE(list.NextFileOfGroup(path));
    EXPECT_EQ(list.GroupDisplayName(groups[0]), "Blur");

    EXPECT_TRUE(IsPortraitEffectFile(path.c_str()));
    std::string upper = path;
    // Uppercases the whole path, folder included, so the check has to ignore case in the folder
    // part as well as in the extension. The "/elsewhere" path has a valid extension and is refused
    // for its folder.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(IsPortraitEffectFile(upper.c_str()));
    EXPECT_FALSE(IsPortraitEffectFile("/elsewhere/x.IFX"));
    EXPECT_FALSE(IsPortraitEffectFile(nullptr));
}

// Covers two separate cases, no folder configured and a configured folder that does not exist.
// Both must give an empty list rather than an error.
TEST_F(UprightFormatTest, NoFolderGivesAnEmptyList) {
    fake_.folder.clear();
    CPortraitEffectFilesList list;
    list.Fill();
    EXPECT_TRUE(list.IsEmpty());
    fake_.folder = TempPath("missing");
    CPortraitEffectFilesList missing;
    missing.Fill();
    EXPECT_TRUE(missing.IsEmpty());
}

TEST_F(UprightFormatTest, LandscapePictureKeepsOnlyTheFixedItems) {
    Effect("a.IFX");
    PlayListEntry* wide = Picture(0, 0, 1920, 1080);
    MenuModelItem menu = ContextMenu();
    BuildPortraitEffectMenu(menu, kPictureObjectMenuId, movie_, wide);
    const MenuModelItem& sub = SubMenu(menu);
    // Of the three items from ContextMenu the placeholder is gone and no file was put in its
    // place, even though the folder holds an effect.
    ASSERT_EQ(sub.mmi_Items.size(), 2u);
    EXPECT_EQ(sub.mmi_Items[0].mmi_Id, kPortraitApplyToAll);
    EXPECT_EQ(sub.mmi_Items[1].mmi_Id, kPortraitReset);
}

TEST_F(UprightFormatTest, UprightPictureGetsGroupsSeparatorAndFiles) {
    Effect("frames/gold.IFX");
    const std::string checked = Effect("frames/silver.IFX");
    Effect("blur.CFX");
    PlayListEntry* tall = Picture(0, 0, 1080, 1920);
    std::string other = checked;
    for (char& c : other) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fake_.Attach(tall, other);  // the current effect, spelled in another case

    MenuModelItem menu = ContextMenu();
    BuildPortraitEffectMenu(menu, kPictureObjectMenuId, movie_, tall);
    const MenuModelItem& sub = SubMenu(menu);
    // Five items: the frames popup, the separator, blur, and the two fixed commands.
    ASSERT_EQ(sub.mmi_Items.size(), 5u);
    const MenuModelItem& popup = sub.mmi_Items[0];
    EXPECT_EQ(popup.mmi_Text, "frames");
    EXPECT_TRUE(popup.mmi_Flags & MENU_ITEM_POPUP);
    ASSERT_EQ(popup.mmi_Items.size(), 2u);
    // Ids are handed out in list order and run on across groups: gold 52240, silver 52241, then
    // the ungrouped blur 52242. The command handler can therefore find a file again by its
    // position alone.
    EXPECT_EQ(popup.mmi_Items[0].mmi_Id, 52240);
    EXPECT_EQ(popup.mmi_Items[0].mmi_Text, "gold");
    EXPECT_FALSE(popup.mmi_Items[0].mmi_Flags & MENU_ITEM_CHECKED);
    EXPECT_EQ(popup.mmi_Items[1].mmi_Id, 52241);
    EXPECT_TRUE(popup.mmi_Items[1].mmi_Flags & MENU_ITEM_CHECKED);
    EXPECT_TRUE(popup.mmi_Items[1].mmi_Flags & MENU_ITEM_OWNER_DRAWN);
    EXPECT_TRUE(sub.mmi_Items[1].mmi_Flags & MENU_ITEM_SEPARATOR);
    EXPECT_EQ(sub.mmi_Items[2].mmi_Id, 52242);
    EXPECT_EQ(sub.mmi_Items[2].mmi_Text, "blur");
    EXPECT_EQ(sub.mmi_Items[3].mmi_Id, kPortraitApplyToAll);
    EXPECT_EQ(sub.mmi_Items[4].mmi_Id, kPortraitReset);
    EXPECT_EQ(FindMenuItem(menu, kPortraitMenuPlaceholder), nullptr);
}

TEST_F(UprightFormatTest, MenuOffersAtMostOneHundredFiles) {
    // Numbers are padded to three digits so that text order equals numeric order, which makes the
    // hundredth entry fx099.
    for (int i = 0; i < 120; ++i)
        Effect("fx" + std::string(i < 10 ? "00" : i < 100 ? "0" : "") + std::to_string(i) + ".IFX");
    PlayListEntry* tall = Picture(0, 0, 600, 800);
    MenuModelItem menu = ContextMenu();
    BuildPortraitEffectMenu(menu, kPictureObjectMenuId, movie_, tall);
    const MenuModelItem& sub = SubMenu(menu);
    // 100 files plus the two fixed commands. The ids end at 52240 + 99 = 52339, and the remaining
    // 20 files are left out.
    ASSERT_EQ(sub.mmi_Items.size(), 102u);  // no popup, so no separator
    EXPECT_EQ(sub.mmi_Items[0].mmi_Id, 52240);
    EXPECT_EQ(sub.mmi_Items[99].mmi_Id, 52339);
    EXPECT_EQ(sub.mmi_Items[99].mmi_Text, "fx099");
    EXPECT_EQ(sub.mmi_Items[100].mmi_Id, kPortraitApplyToAll);
}

TEST_F(UprightFormatTest, OtherMenusAndMissingObjectsAreLeftAlone) {
    Effect("a.IFX");
    PlayListEntry* tall = Picture(0, 0, 1080, 1920);
    MenuModelItem menu = ContextMenu();
    BuildPortraitEffectMenu(menu, 5126, movie_, tall);
    // Still three items: the placeholder stays too, since a different menu id or a null object
    // makes the builder return before it touches the sub-menu.
    EXPECT_EQ(SubMenu(menu).mmi_Items.size(), 3u);
    BuildPortraitEffectMenu(menu, kPictureObjectMenuId, movie_, nullptr);
    EXPECT_EQ(SubMenu(menu).mmi_Items.size(), 3u);
}

TEST_F(UprightFormatTest, ApplyOnlyToUprightPictures) {
    const std::string fx = Effect("a.IFX");
    PlayListEntry* wide = Picture(0, 0, 1920, 1080);
    PlayListEntry* tall = Picture(0, 2000, 1080, 1920);
    PlayListEntry* turned = Picture(0, 4000, 1920, 1080);
    // The stored size stays 1920 x 1080, but the turn swaps the sides, so the picture counts as
    // upright. The additional flag must not prevent that.
    turned->ple_GeometryFlags = 0x1 | kGeometryIgnoredForUpright;  // a quarter turn
    PlayListEntry* unknown = Add(0, 6000, 7000, SI_FLAG_PICTURE);

    EXPECT_EQ(ApplyPortraitEffect(movie_, wide, fx.c_str()), 0);
    EXPECT_FALSE(HasPortraitEffect(wide));
    EXPECT_EQ(ApplyPortraitEffect(movie_, unknown, fx.c_str()), 0);
    EXPECT_EQ(ApplyPortraitEffect(movie_, tall, nullptr), 0);
    EXPECT_EQ(ApplyPortraitEffect(nullptr, tall, fx.c_str()), 0);
    // Refusals have to come before any loading, so none of the four calls above may have reached
    // the services.
    EXPECT_TRUE(fake_.loads.empty());

    EXPECT_EQ(ApplyPortraitEffect(movie_, tall, fx.c_str()), 1);
    EXPECT_TRUE(HasPortraitEffect(tall));
    EXPECT_EQ(fake_.loadFlags, 1u);
    EXPECT_EQ(ApplyPortraitEffect(movie_, turned, fx.c_str()), 1);
    // Feature use is counted once per applied effect, here for tall and turned; the refused calls
    // add nothing.
    EXPECT_EQ(fake_.features,
              (std::vector<std::string>{"MODULES/UsePortraitEffect", "MODULES/UsePortraitEffect"}));
}

TEST_F(UprightFormatTest, ApplyingReplacesTheOldEffect) {
    const std::string cfx = Effect("old.CFX");
    const std::string ifx = Effect("new.IFX");
    PlayListEntry* tall = Picture(0, 0, 1080, 1920);
    fake_.Attach(tall, cfx);
    EXPECT_EQ(ApplyPortraitEffect(movie_, tall, ifx.c_str()), 1);
    EXPECT_EQ(fake_.removeModes, std::vector<int>{3});
    EXPECT_EQ(fake_.linkedDeletes, std::vector<PlayListEntry*>{tall});
    // This also proves the order. The fake's removal erases the map entry, so removing the old
    // effect after loading the new one would leave nothing here.
    EXPECT_EQ(fake_.effects[tall], ifx);

    // A file gone from the folder since the menu was built: the current effect stays.
    const std::string gone = Effect("gone.IFX");
    std::filesystem::remove(gone);
    EXPECT_EQ(ApplyPortraitEffect(movie_, tall, gone.c_str()), 0);
    EXPECT_EQ(fake_.effects[tall], ifx);
    // Still the one removal from the first call: the missing file is noticed before the current
    // effect is taken off.
    EXPECT_EQ(fake_.removeModes.size(), 1u);
}

TEST_F(UprightFormatTest, CommandAppliesMenuEntryToSelectedPictures) {
    Effect("z.IFX");
    const std::string grouped = Effect("g/first.IFX");
    PlayListEntry* a = Select(Picture(0, 0, 1080, 1920));
    PlayListEntry* b = Picture(0, 2000, 1080, 1920);
    PlayListEntry* c = Select(Picture(1, 0, 1080, 1920));
    PlayListEntry* video = Select(Add(2, 0, 1000, SI_FLAG_VIDEO));
    // Gives the video an upright size, so that its kind is the sole reason for passing it over.
    fake_.sizes[video] = {1080, 1920};

    EXPECT_EQ(OnPortraitEffectCommand(movie_, 100), 0);
    EXPECT_EQ(OnPortraitEffectCommand(movie_, 5), 0);  // no such entry
    EXPECT_EQ(fake_.notified, 0);
    // The command number is a zero-based position in the list. Named groups precede ungrouped
    // files, so g/first is entry 0 and z is entry 1. The answer counts the changed pictures, a and
    // c, while the listeners are notified once for both.
    EXPECT_EQ(OnPortraitEffectCommand(movie_, 0), 2);  // entry 0 is the named group's file
    EXPECT_EQ(fake_.effects[a], grouped);
    EXPECT_EQ(fake_.effects[c], grouped);
    EXPECT_FALSE(HasPortraitEffect(b));
    EXPECT_FALSE(HasPortraitEffect(video));
    EXPECT_EQ(fake_.notified, 1);
}

TEST_F(UprightFormatTest, ApplyToTrackSpreadsTheCurrentEffect) {
    const std::string fx = Effect("a.IFX");
    PlayListEntry* current = Select(Picture(0, 0, 1080, 1920));
    PlayListEntry* tall = Picture(0, 2000, 1080, 1920);
    PlayListEntry* wide = Picture(0, 4000, 1920, 1080);
    PlayListEntry* linked = Picture(0, 5000, 1080, 1920);
    linked->ple_Flags2 |= PLE2_LINKED_PART;
    PlayListEntry* elsewhere = Picture(1, 0, 1080, 1920);

    EXPECT_EQ(ApplyPortraitEffectToTrack(movie_), 0);  // the current object has no effect
    fake_.Attach(current, fx);
    // Counts tall alone. The current object is the source and is not counted; wide is not upright,
    // linked is a linked part and elsewhere lies on another track.
    EXPECT_EQ(ApplyPortraitEffectToTrack(movie_), 1);
    EXPECT_EQ(fake_.effects[tall], fx);
    EXPECT_FALSE(HasPortraitEffect(wide));
    EXPECT_FALSE(HasPortraitEffect(linked));
    EXPECT_FALSE(HasPortraitEffect(elsewhere));
    // A single on/off pair for two calls: the first one, which had no effect to spread, returned
    // without showing the wait cursor or notifying.
    EXPECT_EQ(fake_.waitCursor, (std::vector<bool>{true, false}));
    EXPECT_EQ(fake_.notified, 1);
}

TEST_F(UprightFormatTest, ResetRemovesSelectedEffectsInOneUndoStep) {
    const std::string cfx = Effect("c.CFX");
    PlayListEntry* a = Select(Picture(0, 0, 1080, 1920));
    PlayListEntry* b = Picture(0, 2000, 1080, 1920);
    PlayListEntry* plain = Select(Picture(0, 4000, 1080, 1920));
    fake_.Attach(a, cfx);
    fake_.Attach(b, cfx);
    const int32_t undoBefore = movie_->pi_UndoCount;

    EXPECT_EQ(ResetSelectedPortraitEffects(movie_), 1);
    EXPECT_FALSE(HasPortraitEffect(a));
    EXPECT_TRUE(HasPortraitEffect(b));
    EXPECT_FALSE(HasPortraitEffect(plain));
    // Linked objects are deleted just for a, which lost an effect. The selected picture without
    // one is skipped entirely.
    EXPECT_EQ(fake_.linkedDeletes, std::vector<PlayListEntry*>{a});
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);

    // With nothing left to remove the answer is 0 and no undo step is taken, so a needless reset
    // does not clutter the history.
    EXPECT_EQ(ResetSelectedPortraitEffects(movie_), 0);
    EXPECT_EQ(movie_->pi_UndoCount, undoBefore + 1);
    EXPECT_FALSE(RemovePortraitEffect(nullptr));
}

}  // namespace
