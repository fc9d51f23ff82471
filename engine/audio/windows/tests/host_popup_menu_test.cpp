// The popup-menu service for DSP plug-ins: the copy with texts filled in,
// and the answer from a scripted tracker.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/host/audio_host.h"
#include "engine/audio/windows/host_popup_menu.h"
#include "engine/audio/windows/popup_menu_tracker.h"

namespace host_popup_menu_test {

// Runs plug-in menus through BuildPluginMenu and ShowPopupMenu, with a tracker that records what
// it is given instead of opening a window. The first two tests compare the built copy with
// expected texts, ids and flags and need no tracker. The third holds a ScriptedTracker, which
// registers itself on construction and unregisters on destruction, and sets its choice to play the
// user's answer. The last test relies on no tracker being registered at that point.
class ScriptedTracker : public IPopupMenuTracker {
public:
    ScriptedTracker() { SetPopupMenuTracker(this); }
    ~ScriptedTracker() override { SetPopupMenuTracker(nullptr); }
    int32_t TrackPopupMenu(const MenuModelItem& menu, uint32_t flags, int32_t x, int32_t y, HWND owner) override {
        // Stores a copy of the menu, so that a test can still look at it after the call has
        // returned.
        shown.push_back(menu);
        lastFlags = flags;
        lastX = x;
        lastY = y;
        lastOwner = owner;
        return choice;
    }
    std::vector<MenuModelItem> shown;
    // The answer given to the caller; 0 plays a menu closed without a choice.
    int32_t choice = 0;
    uint32_t lastFlags = 0;
    int32_t lastX = 0, lastY = 0;
    HWND lastOwner = nullptr;
};

// Differs from a command whose text is merely empty: the flag marks the text as missing, and the
// two get different placeholders once the array is used up.
MenuModelItem NoText(int32_t id) { return MenuModelItem::Command(id, "", MENU_ITEM_NO_TEXT); }

// Reads one level only; the texts of sub-menus are not included.
std::vector<std::string> Texts(const MenuModelItem& menu) {
    std::vector<std::string> out;
    for (const MenuModelItem& i : menu.mmi_Items) out.push_back(i.mmi_Text);
    return out;
}

// Array texts go in order to items that have none of their own, whether flagged or just empty. In
// the third case "One" and "Two" serve items 1 and 2; after that the flagged items read "Error 01"
// and "Error 02", counted on their own, while the empty one between them reads "Empty 03".
TEST(HostPopupMenu, TextsFromTheArrayThenNumberedPlaceholders) {
    const char* two[] = {"One", "Two"};
    struct Case {
        const char* what;
        std::vector<MenuModelItem> items;
        std::vector<std::string> texts;
    } cases[] = {
        {"three without text", {NoText(1), NoText(2), NoText(3)}, {"One", "Two", "Error 01"}},
        {"own texts stay", {MenuModelItem::Command(1, "Mine"), NoText(2), MenuModelItem::Command(3, "")},
         {"Mine", "One", "Two"}},
        {"empty and missing after the array",
         {NoText(1), MenuModelItem::Command(2, ""), NoText(3), MenuModelItem::Command(4, ""), NoText(5)},
         {"One", "Two", "Error 01", "Empty 03", "Error 02"}},
        {"separators take no text", {NoText(1), MenuModelItem::Separator(), NoText(2)}, {"One", "", "Two"}},
    };
    for (const Case& c : cases) {
        MenuModelItem menu = MenuModelItem::Popup("", c.items);
        const MenuModelItem copy = BuildPluginMenu(menu, two, 2);
        EXPECT_EQ(Texts(copy), c.texts) << c.what;
        for (size_t i = 0; i < c.items.size(); ++i) {
            EXPECT_EQ(copy.mmi_Items[i].mmi_Id, c.items[i].mmi_Id) << c.what << " " << i;
            // The flag has to be gone even where the text is a placeholder, since every item of
            // the copy now has its final state.
            EXPECT_EQ(copy.mmi_Items[i].mmi_Flags & MENU_ITEM_NO_TEXT, 0u) << c.what << " " << i;
        }
    }
}

TEST(HostPopupMenu, CheckMarksSubMenusAndLongTexts) {
    const std::string longText = std::string(62, 'a') + "\xC3\xA9" + "tail";  // a 2-byte character at byte 62
    // Texts are handed out depth first: the popup takes "Sub", its child the long text, and the
    // item after the popup "Inner".
    const char* texts[] = {"Sub", longText.c_str(), "Inner"};
    MenuModelItem menu = MenuModelItem::Popup(
        "", {MenuModelItem::Popup("", {NoText(11)}, MENU_ITEM_NO_TEXT), MenuModelItem::Command(2, "", MENU_ITEM_CHECKED)});
    const MenuModelItem copy = BuildPluginMenu(menu, texts, 3);
    ASSERT_EQ(copy.mmi_Items.size(), 2u);
    EXPECT_EQ(copy.mmi_Items[0].mmi_Text, "Sub");
    ASSERT_EQ(copy.mmi_Items[0].mmi_Items.size(), 1u);
    EXPECT_EQ(copy.mmi_Items[0].mmi_Items[0].mmi_Text, std::string(62, 'a'));  // cut before the character
    EXPECT_EQ(copy.mmi_Items[1].mmi_Text, "Inner");
    EXPECT_TRUE(copy.mmi_Items[1].mmi_Flags & MENU_ITEM_CHECKED);
}

TEST(HostPopupMenu, ShowsTheCopyAndAnswersWhetherAnItemWasChosen) {
    ScriptedTracker tracker;
    const char* texts[] = {"One"};
    MenuModelItem menu = MenuModelItem::Popup("", {NoText(7)});
    // The scripted tracker only stores the handle, so any non-null number will do.
    const HWND owner = reinterpret_cast<HWND>(static_cast<intptr_t>(0x40));
    // Four calls with one missing argument each: menu, owner, text array, text count. Each must
    // answer false before the tracker is reached.
    EXPECT_FALSE(ShowPopupMenu(nullptr, 0, 0, 0, owner, texts, 1));
    EXPECT_FALSE(ShowPopupMenu(&menu, 0, 0, 0, nullptr, texts, 1));
    EXPECT_FALSE(ShowPopupMenu(&menu, 0, 0, 0, owner, nullptr, 1));
    EXPECT_FALSE(ShowPopupMenu(&menu, 0, 0, 0, owner, texts, 0));
    EXPECT_TRUE(tracker.shown.empty());

    EXPECT_FALSE(ShowPopupMenu(&menu, 0x102, 30, 40, owner, texts, 1));  // closed without a choice
    tracker.choice = 7;
    // The host's entry point has to reach the same tracker, which is why two menus are recorded
    // below.
    EXPECT_TRUE(CAudioHost::ShowPopupMenu(&menu, 0x102, 30, 40, owner, texts, 1));
    ASSERT_EQ(tracker.shown.size(), 2u);
    EXPECT_EQ(tracker.shown[1].mmi_Items[0].mmi_Text, "One");
    EXPECT_EQ(tracker.lastFlags, 0x102u);
    EXPECT_EQ(tracker.lastX, 30);
    EXPECT_EQ(tracker.lastY, 40);
    EXPECT_EQ(tracker.lastOwner, owner);
}

TEST(HostPopupMenu, WithoutATrackerNothingIsChosen) {
    const char* texts[] = {"One"};
    MenuModelItem menu = MenuModelItem::Popup("", {NoText(7)});
    EXPECT_FALSE(ShowPopupMenu(&menu, 0, 0, 0, reinterpret_cast<HWND>(static_cast<intptr_t>(0x40)), texts, 1));
}

}  // namespace host_popup_menu_test
