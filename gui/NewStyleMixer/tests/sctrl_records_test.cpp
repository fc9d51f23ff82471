/*
 * Checks the tree of mixer controls through its C-style calls: records are created, labelled,
 * searched, moved, given bitmaps, changed in type and destroyed, and their fields are read back
 * directly. Each test sets up a MixerFixture first and a panel second, then hangs controls below
 * the panel with SctrlCreate. That order matters because locals are destroyed in reverse, so the
 * fixture outlives the panel's teardown, and destruction does report to it, as the count of editor
 * closes shows. Track groups, strip areas and sections need care, since destroying the panel does
 * not free them and the tests delete them by hand.
 */
#include "gui/NewStyleMixer/sctrl_records.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"
#include "gui/NewStyleMixer/tests/mixer_fixture.h"

namespace sctrl_records_test {
namespace fs = std::filesystem;

// Lets a unique_ptr end the panel through SctrlDestroy instead of a plain delete, so the child
// controls go with it even when a failed ASSERT leaves the test early.
struct PanelDeleter {
    void operator()(SctrlPanel* p) const { SctrlDestroy(p); }
};
using PanelPtr = std::unique_ptr<SctrlPanel, PanelDeleter>;

// Does nothing when called; the type-change test needs just its address, to see that the pointer
// survives.
void Callback(SctrlControl*, void*, int32_t, int32_t, float) {}

TEST(SctrlRecords, TypeTableAndCreation) {
    MixerFixture mixer;
    EXPECT_EQ(SctrlAlloc(2), nullptr);
    EXPECT_EQ(SctrlAlloc(999), nullptr);
    PanelPtr panel(NewPanel());
    EXPECT_EQ(panel->panel, panel.get());
    // An unknown type is refused even with a valid parent, and the next line refuses a valid type
    // without a parent. Both give null instead of a half-built control.
    EXPECT_EQ(SctrlCreate(panel.get(), 7, 0, 0, 1, 1), nullptr);
    EXPECT_EQ(SctrlCreate(nullptr, SCTRL_SWITCH, 0, 0, 1, 1), nullptr);

    auto* box = static_cast<SctrlContainer*>(SctrlCreate(panel.get(), SCTRL_CONTAINER, 100, 50, 200, 100));
    SctrlControl* sw = SctrlCreate(box, SCTRL_SWITCH, 10, 5, 20, 10);
    ASSERT_NE(sw, nullptr);
    // Creation takes a position relative to the parent and stores absolute edges: left 100 + 10 =
    // 110, top 50 + 5 = 55, right 110 + 20 = 130, bottom 55 + 10 = 65. The relative 10 and 5 stay
    // in offsetX and offsetY.
    EXPECT_EQ((std::tuple{sw->left, sw->top, sw->right, sw->bottom}), (std::tuple{110, 55, 130, 65}));
    EXPECT_EQ(sw->offsetX, 10);
    EXPECT_EQ(sw->offsetY, 5);
    EXPECT_EQ(sw->parent, box);
    EXPECT_EQ(sw->panel, panel.get());
    EXPECT_EQ(sw->state, SCTRL_STATE_ACTIVE | SCTRL_STATE_VISIBLE);
    EXPECT_EQ(sw->style, SCTRL_STYLE_BACKGROUND);
    EXPECT_EQ(SctrlAsSwitch(sw)->switchStyle, SCTRL_SWITCH_TOGGLE);
    EXPECT_EQ((std::tuple{sw->id, sw->sub1, sw->sub2}), (std::tuple{0, 0xFFFF, 0}));
    EXPECT_STREQ(sw->numberFormat, "%.2f");
    EXPECT_EQ(box->childCount, 1);

    // Each row holds what creation must set for one fader type: the starting value, the first
    // layout word and the style bits.
    const struct { int32_t type; double value; int32_t layout; uint32_t faderStyle; } faders[] = {
        {SCTRL_VFADER, 1.0, 0, 0}, {SCTRL_HFADER, 0.5, 4, 0}, {SCTRL_KNOB, 0.0, 4, SCTRL_FADER_ANGLE_DRAG}};
    for (const auto& f : faders) {
        SctrlFader* fader = SctrlAsFader(SctrlCreate(box, f.type, 0, 0, 30, 100));
        ASSERT_NE(fader, nullptr);
        EXPECT_EQ(fader->faderValue, f.value);
        // The default starts out equal to the value. Exact comparison is fine because 1.0, 0.5 and
        // 0.0 have exact binary forms.
        EXPECT_EQ(fader->defaultValue, f.value);
        EXPECT_EQ(fader->layoutWords[0], f.layout);
        EXPECT_EQ(fader->faderStyle, f.faderStyle);
        EXPECT_EQ(fader->drawMode, 4);
        EXPECT_EQ(fader->secondValue, -1.0);
        // The SctrlAs casts check the record's type and give null on a mismatch, so a fader can't
        // be read as a switch.
        EXPECT_EQ(SctrlAsSwitch(fader), nullptr);
    }
    EXPECT_EQ(SctrlAsScrollBar(SctrlCreate(box, SCTRL_SCROLLBAR, 0, 0, 10, 10))->thumbColour, 0xAAAAAAu);
    EXPECT_EQ(SctrlAsFader(nullptr), nullptr);

    // Labels keep 49 characters; the same text again changes nothing.
    SctrlSetLabel(sw, std::string(60, 'L').c_str(), 3, -1);
    EXPECT_EQ(std::string(sw->label), std::string(49, 'L'));
    EXPECT_EQ(sw->labelX, 3);
    EXPECT_EQ(SctrlSetText(sw, sw->label, -1), 0);
    // The last argument limits the characters taken, so 2 turns "Mute" into "Mu", while -1 above
    // takes the text up to the label's own limit. The result is 1 when the label changed and 0
    // when it did not.
    EXPECT_EQ(SctrlSetText(sw, "Mute", 2), 1);
    EXPECT_STREQ(sw->label, "Mu");
}

TEST(SctrlRecords, SearchByIdTriple) {
    MixerFixture mixer;
    PanelPtr panel(NewPanel());
    SctrlSetId(panel.get(), 5, 0, 0);
    auto* box = static_cast<SctrlContainer*>(SctrlCreate(panel.get(), SCTRL_CONTAINER, 0, 0, 100, 100));
    SctrlSetId(box, 7, 0, 0);
    // Created ahead of the switch on purpose: a search with three wildcards must pass over this
    // plain record and still return the switch.
    SctrlControl* plain = SctrlCreate(box, SCTRL_PLAIN, 0, 0, 5, 5);
    SctrlControl* first = SctrlCreate(box, SCTRL_SWITCH, 0, 0, 5, 5);
    SctrlControl* knob = SctrlCreate(box, SCTRL_KNOB, 0, 0, 5, 5);
    SctrlSetId(first, 1, 2, 3);
    // Differs from the switch in sub1 alone (4 against 2), so finding the knob by 1, 4, -1 proves
    // that sub1 is compared and that -1 matches any sub2.
    SctrlSetId(knob, 1, 4, 3);
    auto* strips = static_cast<SctrlContainer*>(SctrlCreate(panel.get(), SCTRL_STRIP_AREA, 0, 0, 100, 100));
    SctrlSetId(strips, 701, 0, 0);
    SctrlContainer* g0 = NewTrackGroup(panel.get(), 0);
    SctrlContainer* g1 = NewTrackGroup(panel.get(), 1);
    SctrlControl* inTrack = SctrlCreate(g1, SCTRL_VFADER, 0, 0, 5, 5);
    SctrlSetId(inTrack, 30, 1, 0);
    mixer.groups = {g0, g1};

    EXPECT_EQ(SctrlFindById(panel.get(), -1, -1, -1), first);  // first leaf, never a container or a record
    EXPECT_EQ(SctrlFindById(panel.get(), 1, 4, -1), knob);
    EXPECT_EQ(SctrlFindById(panel.get(), 7, 0, 0), box);
    // Containers, the panel included, are found when their id is asked for, although the full
    // wildcard search above passes them over.
    EXPECT_EQ(SctrlFindById(panel.get(), 5, -1, -1), panel.get());
    EXPECT_EQ(SctrlFindById(panel.get(), 10, -1, -1), nullptr);
    EXPECT_EQ(SctrlFindById(panel.get(), 30, -1, -1), inTrack);  // through the strip area's track groups
    EXPECT_EQ(SctrlFindById(panel.get(), 30, 0, -1), nullptr);
    EXPECT_EQ(SctrlFindById(nullptr, -1, -1, -1), nullptr);
    (void)plain;
    // The map is keyed by a track pointer, and the fixture's own address serves as a unique key
    // here. The two lookups below differ in the last argument alone: 1 finds the fader, 0 gives
    // null.
    mixer.trackGroups[&mixer] = g1;
    EXPECT_EQ(SctrlFindInTrack(&mixer, 30, -1, -1, 1), inTrack);
    EXPECT_EQ(SctrlFindInTrack(&mixer, 30, -1, -1, 0), nullptr);
    // A locked panel hides its whole tree from the search: the same wildcard call that returned
    // the switch now gives null.
    panel->panelFlags2 |= SCTRL_PANEL2_LOCKED;
    EXPECT_EQ(SctrlFindById(panel.get(), -1, -1, -1), nullptr);
    panel->panelFlags2 &= ~SCTRL_PANEL2_LOCKED;
    EXPECT_EQ(SctrlHitTest(first, 0, 0), 1);
    // The right edge is exclusive: the switch spans x 0 to 5, so 0 hits and 5 misses.
    EXPECT_EQ(SctrlHitTest(first, 5, 0), 0);

    // Strip areas destroy the tracks' groups' children; groups and strip
    // areas stay with their owners.
    SctrlDestroy(panel.release());
    EXPECT_EQ(g1->childCount, 0);
    // These were emptied but not freed by the panel's destruction, so they are deleted afterwards,
    // while the released pointer keeps PanelDeleter from destroying the panel twice.
    delete strips;
    delete g0;
    delete g1;
}

TEST(SctrlRecords, MoveBySection) {
    MixerFixture mixer;
    PanelPtr panel(NewPanel());
    auto* box = static_cast<SctrlContainer*>(SctrlCreate(panel.get(), SCTRL_CONTAINER, 0, 0, 100, 100));
    SctrlControl* a = SctrlCreate(box, SCTRL_SWITCH, 10, 10, 5, 5);
    SctrlControl* b = SctrlCreate(box, SCTRL_SWITCH, 20, 10, 5, 5);
    SctrlControl* c = SctrlCreate(box, SCTRL_SWITCH, 30, 10, 5, 5);
    SctrlSetSection(a, 3);
    // The negative number checks that matching ignores the sign: a move for section 3 must take
    // this control along as well.
    SctrlSetSection(b, -3);
    SctrlSetSection(c, 2);
    c->state &= ~SCTRL_STATE_VISIBLE;
    // Moves the children of section 3 by 5, so a goes from 10 to 15 and b from 20 to 25, while c
    // in section 2 and the box itself stay. The -1 leaves visibility as it was.
    SctrlMove(box, 5, 0, -1, 3);
    EXPECT_EQ(a->left, 15);
    EXPECT_EQ(b->left, 25);
    EXPECT_EQ(c->left, 30);
    EXPECT_EQ(box->left, 0);
    EXPECT_NE(a->state & SCTRL_STATE_MOVED, 0u);
    EXPECT_EQ(c->state & SCTRL_STATE_MOVED, 0u);
    EXPECT_NE(a->state & SCTRL_STATE_VISIBLE, 0u);
    // Section 0 matches children of any section, so a moves from 10 to 12, and the 0 before it
    // hides them.
    SctrlMove(box, 0, 2, 0, 0);
    EXPECT_EQ(a->top, 12);
    EXPECT_EQ(a->state & SCTRL_STATE_VISIBLE, 0u);
    SctrlMove(box, 0, 0, 1 | 0x10, 2);
    EXPECT_NE(c->state & SCTRL_STATE_VISIBLE, 0u);
}

// Bitmaps come from the panel's pool; a missing file is reported once, and
// slots outside 0..9 and panels without bitmaps load nothing.
TEST(SctrlRecords, BitmapSlotsAndTheMissingFileReport) {
    MixerFixture mixer;
    // The process id in the name keeps test processes running at the same time out of each other's
    // folder.
    const fs::path folder = fs::temp_directory_path() / ("sctrl_bitmaps_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    ASSERT_TRUE(WriteBytes((folder / "face.bmp").string(), MakeBmp(Gradient24(4, 4))));
    PanelPtr panel(NewPanel());
    NsmPoolInit(&panel->pool, folder.c_str());
    SctrlControl* sw = SctrlCreate(panel.get(), SCTRL_SWITCH, 0, 0, 4, 4);
    SctrlGlobalFlags = 20;
    SctrlSetBitmaps(sw, "face.bmp", "missing1.bmp", "missing2.bmp");
    ASSERT_NE(sw->bitmaps[0], nullptr);
    EXPECT_EQ(sw->bitmaps[0]->kind, NSM_DIB);
    EXPECT_EQ(sw->bitmaps[1], nullptr);
    // Two files are missing but a single error is recorded, and it names the first.
    ASSERT_EQ(mixer.errors.size(), 1u);
    EXPECT_EQ(mixer.errors[0], "Could not open missing1.bmp!");
    SctrlSetKeyed(sw, 1, 1, 0);
    EXPECT_EQ(sw->bitmaps[0]->kind, NSM_DIB_KEYED);
    for (int slot : {-1, 10, 1000}) {
        SctrlSetBitmap(sw, slot, "face.bmp");
    }
    // The out-of-range calls must not have put a picture in any slot; a slot may hold null or the
    // bitmap of slot 0.
    for (NsmBitmap* b : sw->bitmaps) EXPECT_TRUE(b == nullptr || b == sw->bitmaps[0]);
    panel->panelFlags2 |= SCTRL_PANEL2_NO_BITMAPS;
    // Slot 3 is in range and the file exists, so the null below can come from the panel flag
    // alone.
    SctrlSetBitmap(sw, 3, "face.bmp");
    EXPECT_EQ(sw->bitmaps[3], nullptr);
    panel->panelFlags2 &= ~SCTRL_PANEL2_NO_BITMAPS;
    SctrlControl* fader = SctrlCreate(panel.get(), SCTRL_VFADER, 0, 0, 4, 4);
    NsmBitmap* marker = SctrlSetMarkerBitmap(fader, "face.bmp");
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->kind, NSM_DIB_AND);
    // The file loaded a moment ago for the fader, so the null comes from the control's type: a
    // switch takes no marker.
    EXPECT_EQ(SctrlSetMarkerBitmap(sw, "face.bmp"), nullptr);
    // The flags are global and would otherwise carry over into later tests in the same process.
    SctrlGlobalFlags = 0;
    fs::remove_all(folder);
}

TEST(SctrlRecords, ChangingTheFaderTypeKeepsValueIdBitmapsAndCallbacks) {
    MixerFixture mixer;
    PanelPtr panel(NewPanel());
    SctrlFader* f = SctrlAsFader(SctrlCreate(panel.get(), SCTRL_VFADER, 0, 0, 30, 100));
    f->faderValue = 0.37;
    SctrlSetId(f, 9, 8, 7);
    NsmBitmap face;
    f->bitmaps[0] = &face;
    f->valueCallback = Callback;
    // A value the new layout won't produce, so the 39 read later shows that the geometry was
    // computed again and not kept.
    f->geometry.thumbLength = 55;
    SctrlChangeFaderType(f, SCTRL_KNOB);
    EXPECT_EQ(f->type, SCTRL_KNOB);
    EXPECT_EQ(f->faderValue, 0.37);
    EXPECT_EQ((std::tuple{f->id, f->sub1, f->sub2}), (std::tuple{9, 8, 7}));
    EXPECT_EQ(f->bitmaps[0], &face);
    EXPECT_EQ(f->valueCallback, &Callback);
    EXPECT_EQ((std::tuple{f->geometry.knobCentreX, f->geometry.knobCentreY, f->geometry.knobRadius,
                          f->geometry.knobInnerRadius}),
              (std::tuple{15, 16, 8, 0}));
    EXPECT_EQ(f->geometry.thumbLength, 39);
    EXPECT_EQ(f->faderStyle & SCTRL_FADER_ANGLE_DRAG, SCTRL_FADER_ANGLE_DRAG);
    EXPECT_NE(f->state & SCTRL_STATE_TYPE_CHANGED, 0u);
    EXPECT_EQ(f->panel, panel.get());
    // The bitmap is a local declared after the panel and dies before it, so the slot is cleared to
    // keep the panel's teardown from meeting a dangling pointer.
    f->bitmaps[0] = nullptr;
    SctrlChangeFaderType(f, SCTRL_SWITCH);  // not a fader type: nothing
    EXPECT_EQ(f->type, SCTRL_KNOB);
}

// Destroying a control clears the panel's references to it; destroying the
// panel frees the whole tree (the leak check sees the rest).
TEST(SctrlRecords, DestroyClearsReferences) {
    MixerFixture mixer;
    SctrlPanel* panel = NewPanel();
    auto* box = static_cast<SctrlContainer*>(SctrlCreate(panel, SCTRL_CONTAINER, 0, 0, 100, 100));
    SctrlControl* f = SctrlCreate(box, SCTRL_VFADER, 0, 0, 5, 5);
    SctrlSelect(f, 1);
    // One control takes all four roles, so a single destroy has to clear every reference. Being
    // the editor's owner also makes it close the editor, once.
    panel->captured = panel->focus = panel->hot = panel->editorOwner = f;
    SctrlDestroy(f);
    EXPECT_EQ(panel->captured, nullptr);
    EXPECT_EQ(panel->focus, nullptr);
    EXPECT_EQ(panel->hot, nullptr);
    EXPECT_EQ(panel->editorOwner, nullptr);
    EXPECT_EQ(mixer.editorCloses, 1);
    EXPECT_EQ(panel->selectedCount, 0);
    EXPECT_EQ(box->childCount, 0);
    // Fills the box again, with a nested container too, so that the final SctrlDestroy has a tree
    // several levels deep to free.
    SctrlCreate(box, SCTRL_KNOB, 0, 0, 5, 5);
    SctrlCreate(SctrlAsContainer(SctrlCreate(box, SCTRL_CONTAINER, 0, 0, 5, 5)), SCTRL_METER, 0, 0, 1, 1);
    // Sections belong to the mixer's data: unlinked, emptied, not freed.
    auto* section = SctrlAsContainer(SctrlCreate(box, SCTRL_SECTION, 0, 0, 5, 5));
    SctrlCreate(section, SCTRL_SWITCH, 0, 0, 1, 1);
    SctrlDestroy(section);
    EXPECT_EQ(section->childCount, 0);
    delete section;
    SctrlDestroy(nullptr);
    SctrlDestroy(panel);
}

}  // namespace sctrl_records_test
