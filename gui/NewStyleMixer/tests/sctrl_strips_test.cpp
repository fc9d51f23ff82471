#include "gui/NewStyleMixer/sctrl_strips.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "gui/NewStyleMixer/tests/mixer_fixture.h"

namespace sctrl_strips_test {

// A mixer with a panel, a strip area (701) and n tracks whose groups hold
// one control per layout section 1..6, stacked 40 pixels apart.
struct Mixer {
    MixerFixture fixture;
    SctrlPanel* panel = NewPanel(800, 600);
    SctrlContainer* strips = nullptr;
    std::vector<SctrlContainer*> groups;
    explicit Mixer(int tracks) {
        fixture.mixerPanel = panel;
        strips = SctrlAsContainer(SctrlCreate(panel, SCTRL_STRIP_AREA, 100, 0, 600, 600));
        SctrlSetId(strips, 701, 0, 0);
        fixture.sections[701] = strips;
        fixture.layout.order = {1, 2, 3, 4, 5, 6};
        for (int s = 1; s <= 6; ++s) fixture.layout.sectionHeights[s] = 40, fixture.layout.sectionMasks[s] = 1u << (8 + s);
        fixture.layout.stripWidth = 60;
        for (int i = 0; i < tracks; ++i) {
            SctrlContainer* g = NewTrackGroup(panel, i);
            g->state &= ~SCTRL_STATE_VISIBLE;
            for (int s = 1; s <= 6; ++s) {
                SctrlControl* c = SctrlCreate(g, SCTRL_SWITCH, 0, 40 * (s - 1), 10, 10);
                SctrlSetSection(c, s);
            }
            groups.push_back(g);
            fixture.tracks.push_back(SctrlTrack{0, g});
        }
        fixture.groups = groups;
    }
    ~Mixer() {
        SctrlDestroy(panel);
        delete strips;
        for (SctrlContainer* g : groups) delete g;
    }
    SctrlControl* InSection(int track, int section) {
        int s = 1;
        for (SctrlControl* c = SctrlFirstChild(groups[track]); c != nullptr; c = SctrlNextSibling(c), ++s)
            if (s == section) return c;
        return nullptr;
    }
};

TEST(SctrlStrips, ScrollLimitsTheFirstStripAndShowsTheVisibleOnes) {
    Mixer m(10);
    m.panel->stripsVisible = 4;
    m.panel->stripsTotal = 10;
    m.panel->firstVisibleStrip = 7;
    SctrlStripScroll(nullptr, 60, 0);
    EXPECT_EQ(m.panel->firstVisibleStrip, 6);
    int visible = 0;
    for (int i = 0; i < 10; ++i) visible += (m.groups[i]->state & SCTRL_STATE_VISIBLE) != 0 ? 1 : 0;
    EXPECT_EQ(visible, 4);
    EXPECT_NE(m.groups[6]->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(m.groups[5]->state & SCTRL_STATE_VISIBLE, 0u);
    // Special tracks are always shown and take places of the visible count.
    m.fixture.tracks[0].flags = 0x4;
    m.panel->firstVisibleStrip = 0;
    SctrlStripScroll(nullptr, 60, 0);
    EXPECT_NE(m.groups[0]->state & SCTRL_STATE_VISIBLE, 0u);
    // Without a mixer panel nothing happens.
    m.fixture.mixerPanel = nullptr;
    m.panel->firstVisibleStrip = 9;
    SctrlStripScroll(nullptr, 60, 0);
    EXPECT_EQ(m.panel->firstVisibleStrip, 9);
    m.fixture.mixerPanel = m.panel;
}

TEST(SctrlStrips, FoldingASectionRestacksTheOnesBelow) {
    Mixer m(1);
    SctrlContainer* g = m.groups[0];
    EXPECT_EQ(SctrlToggleStripSection(g, 2, 0x3), -40);
    EXPECT_EQ(m.InSection(0, 1)->top, 0);
    EXPECT_EQ(m.InSection(0, 3)->top, 40);
    EXPECT_EQ(m.InSection(0, 6)->top, 160);
    EXPECT_EQ(m.InSection(0, 2)->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(m.panel->panelFlags & m.fixture.layout.sectionMasks[2], m.fixture.layout.sectionMasks[2]);
    EXPECT_EQ(SctrlToggleStripSection(g, 2, 0x2), 40);
    EXPECT_EQ(m.InSection(0, 3)->top, 80);
    EXPECT_EQ(m.InSection(0, 2)->top, 40);
    EXPECT_NE(m.InSection(0, 2)->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(m.panel->panelFlags & m.fixture.layout.sectionMasks[2], 0u);
    EXPECT_EQ(SctrlToggleStripSection(nullptr, 2, 1), 0);
}

TEST(SctrlStrips, SurroundSwapsSectionsFourAndFive) {
    Mixer m(3);
    SctrlControl* c319 = SctrlCreate(m.panel, SCTRL_SWITCH, 0, 0, 5, 5);
    SctrlSetId(c319, 319, 0xFFFF, 0);
    m.fixture.surround = true;
    EXPECT_EQ(SctrlStripLayout(nullptr, -1), 1);
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(m.InSection(t, 4)->state & SCTRL_STATE_VISIBLE, 0u) << t;
        EXPECT_NE(m.InSection(t, 5)->state & SCTRL_STATE_VISIBLE, 0u) << t;
    }
    EXPECT_EQ(c319->state & SCTRL_STATE_VISIBLE, 0u);
    m.fixture.surround = false;
    SctrlStripLayout(nullptr, 1);
    EXPECT_NE(m.InSection(1, 4)->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(m.InSection(1, 5)->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_NE(c319->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(SctrlStripLayout(nullptr, 0), 0);
}

}  // namespace sctrl_strips_test
