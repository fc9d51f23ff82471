// The key-frame dialog's effect tree: rows in both modes, groups, switching
// curves from clicks and the space key, notifications between two trees on
// one access, and one selection dialog per key-frame dialog.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/video/keyframes/ui/effect_tree.h"

namespace effect_tree_test {

using namespace vidcraft::video::keyframes;
using Hit = CKfaEffectTreeControl::Hit;

// The key-frame dialog's side, as the trees see it: switching a curve on
// lists the effect, and every change is told to every listener.
class FakeAccess : public IKfaEffectAccess {
public:
    bool IsEffectActive(int32_t id) override { return active.count(id) != 0; }
    void SetEffectActive(void* sender, int32_t id, bool on) override {
        switches.push_back(on ? id : -id - 1);
        if (on) {
            active.insert(id);
            listed.insert(id);
        } else {
            active.erase(id);
        }
        Tell(id, kNotifyListChanged | kNotifyCurveSwitched, sender);
    }
    bool IsEffectInList(int32_t id) override { return listed.count(id) != 0; }
    void SetEffectInList(void*, int32_t id, bool on) override {
        if (on)
            listed.insert(id);
        else
            listed.erase(id);
    }
    bool IsEffectAvailable(int32_t id) override { return unavailable.count(id) == 0; }
    int32_t GetCurrentEffect() override { return current; }
    void SelectEffect(void* sender, int32_t id) override {
        selections.emplace_back(sender, id);
        current = id;
        Tell(id, kNotifyCurrentEffect, sender);
    }
    void SetListener(INotifyEffectAccess* listener, bool remove) override {
        if (remove)
            listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
        else
            listeners.push_back(listener);
    }
    void Tell(int32_t id, uint32_t flags, void* sender) {
        for (INotifyEffectAccess* l : std::vector<INotifyEffectAccess*>(listeners)) l->Notify(nullptr, id, flags, sender);
    }

    std::set<int32_t> active, listed, unavailable;
    int32_t current = -1;
    std::vector<int32_t> switches;
    std::vector<std::pair<void*, int32_t>> selections;
    std::vector<INotifyEffectAccess*> listeners;
};

TEST(EffectTree, OwnTreeListsOnlyListedEffectsAtTheRootSorted) {
    FakeAccess access;
    access.listed = {8, 6, 30, 12};
    access.active = {30};
    CKfaEffectTreeControl tree(0, &access);
    tree.SetUp(20);
    EXPECT_EQ(tree.Indent(), 10);
    EXPECT_EQ(access.listeners.size(), 1u);
    EXPECT_TRUE(tree.ScrollBarsHidden());
    EXPECT_EQ(tree.Outline(), (std::vector<std::string>{"brightness", "Panorama", "X-pos.", "Zoom"}));
    const int pan = tree.ItemOfId(30);
    EXPECT_EQ(tree.ItemImage(pan), kTreeImageCurveOn);
    EXPECT_EQ(tree.ItemImage(tree.ItemOfId(8)), kTreeImageCurveOff);
    EXPECT_EQ(tree.ScrolledIntoView(), std::vector<int>{pan});

    // In the own tree only a click on the icon switches.
    tree.OnClick(tree.ItemOfId(8), Hit::Label);
    EXPECT_TRUE(access.switches.empty());
    tree.OnClick(tree.ItemOfId(8), Hit::Icon);
    EXPECT_EQ(access.switches, std::vector<int32_t>{8});
    EXPECT_EQ(access.current, 8);  // and the effect became the edited one
    EXPECT_EQ(tree.ItemImage(tree.ItemOfId(8)), kTreeImageCurveOn);

    // Space toggles the selected effect; the current effect is not selected again.
    tree.OnSelectionChanged(tree.ItemOfId(8));
    EXPECT_EQ(access.selections.back(), (std::pair<void*, int32_t>{&tree, 8}));
    const size_t selections = access.selections.size();
    tree.OnKeyDown(32);
    EXPECT_EQ(access.switches.back(), -8 - 1);
    EXPECT_EQ(access.selections.size(), selections);

    // An effect taken out of the list goes on the next fill.
    access.listed.erase(6);
    tree.Notify(nullptr, 6, kNotifyListChanged, nullptr);
    EXPECT_EQ(tree.ItemOfId(6), 0);
    EXPECT_EQ(tree.Outline().size(), 3u);

    tree.Destroy();
    EXPECT_TRUE(access.listeners.empty());
}

TEST(EffectTree, SelectionTreeGroupsAndMissingGroups) {
    FakeAccess access;
    CKeyFrameAniEffectDlg dialog(&access);
    CKfaEffectTreeControl& all = dialog.Tree();
    all.SetUp(16);
    EXPECT_FALSE(all.ScrollBarsHidden());
    EXPECT_EQ(all.ItemCount(), 53u);
    const std::vector<std::string> outline = all.Outline();
    EXPECT_EQ(outline.front(), "Audio");
    EXPECT_NE(std::find(outline.begin(), outline.end(), "  Size/position"), outline.end());
    EXPECT_NE(std::find(outline.begin(), outline.end(), "    Zoom"), outline.end());
    // The two-line name of selective brightness shows its first line.
    EXPECT_EQ(all.FindItem(all.ItemOfId(76))->text, "Selective brightness (Gamma)");

    // Group rows show open or closed folders and switch nothing.
    const int video = all.ItemOfId(210);
    EXPECT_EQ(all.ItemImage(video), kTreeImageGroupOpen);
    EXPECT_EQ(all.FindItem(video)->state, kTreeGroupState);
    dialog.OnCloseAll();
    EXPECT_EQ(all.ItemImage(video), kTreeImageGroupClosed);
    all.OnClick(video, Hit::Label);
    all.Select(video);
    all.OnKeyDown(32);
    all.OnSelectionChanged(video);
    EXPECT_TRUE(access.switches.empty());
    EXPECT_TRUE(access.selections.empty());
    dialog.OnExpandAll();
    EXPECT_EQ(all.ItemImage(video), kTreeImageGroupOpen);

    // In the selection tree a click on the label switches too.
    all.OnClick(all.ItemOfId(47), Hit::Label);
    EXPECT_EQ(access.switches, std::vector<int32_t>{47});
    all.OnClick(all.ItemOfId(47), Hit::Elsewhere);
    EXPECT_EQ(access.switches.size(), 1u);

    // Without the group "Size/position" its effects sit at the root.
    FakeAccess noGroup;
    noGroup.unavailable = {200};
    CKfaEffectTreeControl partial(1, &noGroup);
    partial.SetUp(16);
    EXPECT_EQ(partial.ItemOfId(200), 0);
    const auto& roots = partial.RootItems();
    EXPECT_NE(std::find(roots.begin(), roots.end(), partial.ItemOfId(8)), roots.end());
    EXPECT_EQ(partial.FindItem(partial.ItemOfId(12))->parent, partial.ItemOfId(201));
}

TEST(EffectTree, TwoTreesOnOneAccessFollowEachOther) {
    FakeAccess access;
    access.listed = {6};
    CKfaEffectTreeControl own(0, &access);
    own.SetUp(16);
    CKeyFrameAniEffectDlg* selection = OpenEffectSelection(&access, &own);
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(access.listeners.size(), 2u);
    EXPECT_EQ(own.ItemOfId(47), 0);

    // Switched on in the selection dialog: the own tree now lists it, in view.
    selection->Tree().OnClick(selection->Tree().ItemOfId(47), Hit::Label);
    const int level = own.ItemOfId(47);
    ASSERT_NE(level, 0);
    EXPECT_EQ(own.ScrolledIntoView().back(), level);
    // ... and the selection followed into the own tree, which did not send it.
    EXPECT_EQ(own.Selected(), level);
    const int repaints = own.RepaintCount();
    access.Tell(6, kNotifyCurrentEffect, &own);  // its own selection is not echoed
    EXPECT_EQ(own.Selected(), level);
    EXPECT_EQ(own.RepaintCount(), repaints + 1);

    // One selection dialog per key-frame dialog.
    EXPECT_EQ(OpenEffectSelection(&access, &own), selection);
    EXPECT_EQ(selection->BroughtToTopCount(), 1);
    CKfaEffectTreeControl otherOwn(0, &access);
    CKeyFrameAniEffectDlg* second = OpenEffectSelection(&access, &otherOwn);
    EXPECT_NE(second, selection);
    CloseEffectSelection(&otherOwn);
    CloseEffectSelection(&own);
    EXPECT_EQ(FindEffectSelection(&own), nullptr);
    EXPECT_EQ(access.listeners.size(), 1u);  // the closed dialogs' trees left the access
}

}  // namespace effect_tree_test
