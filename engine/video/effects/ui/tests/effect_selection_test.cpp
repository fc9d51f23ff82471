// The effect selection dialog's rows and the narrowing of an object's effect set.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "engine/video/effects/ui/effect_selection.h"

using namespace vidcraft::video::effects;

namespace effect_selection_test {

// Effect sets as sets of names; the object is only a key.
class FakeSets : public IEffectSetServices {
public:
    using Set = std::set<std::string>;
    // Hands out a heap copy that the caller must give back through Free; live counts the copies
    // still out. An object not yet in the map reads as an empty set.
    EffectSetHandle ReadFromObject(PlayListEntry* object) override {
        if (object == nullptr) return nullptr;
        ++live;
        return new Set(objects[object]);
    }
    // Names are joined in set order, each followed by a separator: "Blur#Brightness#Mosaic#". Row
    // 0 is therefore Blur and row 1 Brightness. A non-empty description replaces this text.
    std::string DescribeEffects(EffectSetHandle set) override { return description.empty() ? Join(*Of(set)) : description; }
    void RemoveNamedEffects(EffectSetHandle set, const std::list<std::string>& names) override {
        for (const std::string& n : names) Of(set)->erase(n);
    }
    // Stores a copy, so the handle still belongs to the caller and must be freed.
    void SetPLEVideoEffects(PlayListEntry* object, EffectSetHandle set) override { objects[object] = *Of(set); }
    void Free(EffectSetHandle set) override {
        if (set == nullptr) return;
        --live;
        delete Of(set);
    }
    static Set* Of(EffectSetHandle h) { return static_cast<Set*>(h); }
    static std::string Join(const Set& s) {
        std::string out;
        for (const std::string& n : s) out += n + "#";
        return out;
    }
    std::map<PlayListEntry*, Set> objects;
    std::string description;
    int live = 0;
};

// The window: a loaded layout with a 20-pixel placeholder, and a user.
class ScriptedUi : public IEffectSelectionUi {
public:
    // The rectangles are filled in even when the layout is reported as failed.
    bool LoadLayout(DialogRect& placeholder, DialogRect& dialog) override {
        placeholder = {30, 15, 237, 35};
        dialog = {0, 0, 400, 300};
        return layout;
    }
    int RunModal(EffectSelectionDialog& dialog) override {
        // The scripted user acts on the dialog first, and the answer then decides whether those
        // clicks count.
        if (user) user(dialog);
        return answer;
    }
    bool layout = true;
    int answer = kContinueCommand;
    std::function<void(EffectSelectionDialog&)> user;
};

class EffectSelection : public ::testing::Test {
protected:
    void SetUp() override {
        SetEffectSetServices(&sets_);
        SetEffectSelectionUi(&ui_);
        sets_.objects[Object()] = {"Blur", "Brightness", "Mosaic"};
    }
    void TearDown() override {
        SetEffectSetServices(nullptr);
        SetEffectSelectionUi(nullptr);
        // Each set read during a test must have been freed by now, on the cancel and failure paths
        // too.
        EXPECT_EQ(sets_.live, 0);
    }
    // The pointer is only a map key for the fake sets and is not dereferenced there; the storage
    // just gives it a unique address.
    PlayListEntry* Object() { return reinterpret_cast<PlayListEntry*>(&objectStorage_); }
    FakeSets::Set Choose() {
        EffectSetHandle set = ChooseEffectsOfObject(Object());
        // The marker name keeps "no set returned" apart from an empty set, which is a valid
        // choice.
        if (set == nullptr) return {"<none>"};
        FakeSets::Set out = *FakeSets::Of(set);
        sets_.Free(set);
        return out;
    }

    FakeSets sets_;
    ScriptedUi ui_;
    long objectStorage_ = 0;
};

TEST_F(EffectSelection, RowsFollowThePlaceholder) {
    EffectSelectionDialog dialog;
    for (const char* name : {"a", "b", "c", "d", "e"}) dialog.AddEntry(name);
    dialog.OnInitDialog(true, DialogRect{30, 15, 237, 35}, DialogRect{10, 10, 400, 300});
    EXPECT_EQ(dialog.DialogRectangle(), (DialogRect{10, 10, 400, 10 + 260}));
    const auto& e = dialog.Entries();
    EXPECT_EQ(e[0].labelRect, (DialogRect{30, 15, 237, 35}));
    // The row step is the placeholder's height of 20 plus a gap of 2, so the fifth row lies 4 * 22
    // = 88 lower.
    EXPECT_EQ(e[1].labelRect.top - e[0].labelRect.top, 22);
    EXPECT_EQ(e[4].labelRect, (DialogRect{30, 15 + 88, 237, 35 + 88}));
    // The box is 15 by 15 and starts 20 left of the label; row 1 has its top at 15 + 22 = 37.
    EXPECT_EQ(e[1].checkRect, (DialogRect{10, 37, 25, 52}));
    std::set<int> ids;
    for (const auto& entry : e) {
        EXPECT_TRUE(entry.ticked);
        EXPECT_TRUE(entry.checked);
        ids.insert(entry.labelId);
        ids.insert(entry.checkId);
    }
    // Five labels and five check boxes need ten different ids, as a shared one would make two
    // controls answer the same command.
    EXPECT_EQ(ids.size(), 10u);
    EXPECT_GE(*ids.begin(), kFirstFreeControlId);
}

TEST_F(EffectSelection, TicksFollowTheCheckBoxesAndCommands) {
    EffectSelectionDialog dialog;
    for (const char* name : {"a", "b", "c"}) dialog.AddEntry(name);
    dialog.OnInitDialog(true, DialogRect{30, 15, 237, 35}, DialogRect{});
    // Rows start ticked, so one click unticks the row at index 1, "b".
    dialog.ClickCheckBox(1);
    std::list<std::string> names;
    dialog.GetUntickedNames(names);
    EXPECT_EQ(names, (std::list<std::string>{"b"}));
    dialog.OnCommand(kClearSelectionCommand);
    names.clear();
    dialog.GetUntickedNames(names);
    EXPECT_EQ(names, (std::list<std::string>{"a", "b", "c"}));
    dialog.OnCommand(kSelectAllCommand);
    names.clear();
    dialog.GetUntickedNames(names);
    EXPECT_TRUE(names.empty());
    dialog.OnDestroy();
    // After the window is gone the entries remain, but their control ids are reset to -1.
    EXPECT_EQ(dialog.Entries()[0].checkId, -1);
}

TEST_F(EffectSelection, DescriptionSplitsIntoNonEmptyNames) {
    EXPECT_EQ(SplitEffectDescription("a##b"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(SplitEffectDescription("#a#"), (std::vector<std::string>{"a"}));
    EXPECT_TRUE(SplitEffectDescription("").empty());
}

TEST_F(EffectSelection, ContinueNarrowsTheWorkingSet) {
    // With no scripted user nothing is unticked, so the whole set comes back.
    EXPECT_EQ(Choose(), (FakeSets::Set{"Blur", "Brightness", "Mosaic"}));
    ui_.user = [](EffectSelectionDialog& d) { d.ClickCheckBox(1); };
    EXPECT_EQ(Choose(), (FakeSets::Set{"Blur", "Mosaic"}));
    ui_.user = [](EffectSelectionDialog& d) { d.OnCommand(kClearSelectionCommand); };
    // Unticking everything still returns a set, an empty one, and not null as a cancel does.
    EXPECT_EQ(Choose(), FakeSets::Set{});
    // The object itself is not touched by choosing.
    EXPECT_EQ(sets_.objects[Object()].size(), 3u);
}

TEST_F(EffectSelection, CancelOrNoLayoutNarrowsNothing) {
    ui_.answer = kCancelCommand;
    EXPECT_EQ(Choose(), FakeSets::Set{"<none>"});
    ui_.answer = kContinueCommand;
    ui_.layout = false;
    // The user would clear every tick, so the full set below shows that the clicks have no effect
    // without a layout.
    ui_.user = [](EffectSelectionDialog& d) { d.OnCommand(kClearSelectionCommand); };
    EXPECT_EQ(Choose(), (FakeSets::Set{"Blur", "Brightness", "Mosaic"}));
    EXPECT_EQ(ChooseEffectsOfObject(nullptr), nullptr);
}

TEST_F(EffectSelection, ApplyThenRestoreGivesTheObjectItsEffectsBack) {
    {
        // The inner scope ends the selection before TearDown counts the sets still in use.
        AdvancedEffectSelection selection(Object());
        ui_.user = [](EffectSelectionDialog& d) { d.ClickCheckBox(0); };
        ASSERT_TRUE(selection.Run());
        selection.Apply();
        EXPECT_EQ(sets_.objects[Object()], (FakeSets::Set{"Brightness", "Mosaic"}));
        // Restore brings back Blur, which Apply had removed from the object itself.
        selection.Restore();
        EXPECT_EQ(sets_.objects[Object()], (FakeSets::Set{"Blur", "Brightness", "Mosaic"}));
    }
    // Without an object, Apply and Restore must both be harmless.
    AdvancedEffectSelection none(nullptr);
    none.Apply();
    none.Restore();
}

// A plain TEST, without the fixture, so no fake is registered and the default services answer.
TEST(EffectSelectionDefaults, WithoutAWindowNothingIsChosen) {
    EffectSelectionDialog dialog;
    dialog.AddEntry("x");
    EXPECT_EQ(EffectSelectionUi().RunModal(dialog), kCancelCommand);
    EXPECT_EQ(EffectSetServices().ReadFromObject(nullptr), nullptr);
}

}  // namespace effect_selection_test
