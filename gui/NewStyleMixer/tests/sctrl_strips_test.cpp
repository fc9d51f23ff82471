#include "gui/NewStyleMixer/sctrl_strips.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"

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

// With fixed strip positions the shown groups take absolute places, the
// second half of the visible ones beside the first; a group that is not in
// its place has its strip layout applied again.
TEST(SctrlStrips, FixedStripPositions) {
    Mixer m(6);
    m.fixture.layout.flags = 0x1 | 0x4000;
    m.panel->stripsVisible = 4;
    m.panel->stripsTotal = 6;
    SctrlStripScroll(nullptr, 60, 0);
    const int32_t places[] = {0, 60, 0, 60};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(m.groups[i]->left - m.strips->left, places[i]) << i;
        EXPECT_NE(m.groups[i]->state & SCTRL_STATE_VISIBLE, 0u) << i;
    }
    EXPECT_EQ(m.groups[4]->state & SCTRL_STATE_VISIBLE, 0u);
    EXPECT_EQ(m.fixture.stripReloads, 4);
    SctrlStripScroll(nullptr, 60, 0);  // all in place: nothing re-applied
    EXPECT_EQ(m.fixture.stripReloads, 4);
    EXPECT_EQ(m.InSection(1, 2)->left, m.strips->left + 60);  // the group's controls went with it
}

// Sections 6 and 10 to 13 follow the folds of sections 1, 2 and 9.
TEST(SctrlStrips, SectionRulesFollowTheFolds) {
    const struct { bool one, two; bool shown[4]; } cases[] = {
        {false, false, {true, true, true, true}},
        {false, true, {true, true, false, false}},
        {true, false, {true, true, true, false}},
        {true, true, {false, false, false, false}},
    };
    for (const auto& c : cases) {
        Mixer m(1);
        m.fixture.layout.sectionHeights[6] = 0;  // sections 6 and 9 empty: 6 follows 2
        SctrlControl* six = m.InSection(0, 6);
        SctrlControl* own[4];
        for (int s = 10; s <= 13; ++s) {
            own[s - 10] = SctrlCreate(m.panel, SCTRL_SWITCH, 0, 0, 5, 5);
            SctrlSetSection(own[s - 10], s);
        }
        if (c.one) m.panel->panelFlags |= m.fixture.layout.sectionMasks[1];
        if (c.two) m.panel->panelFlags |= m.fixture.layout.sectionMasks[2];
        ASSERT_EQ(SctrlStripLayout(nullptr, -1), 1);
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ((own[s]->state & SCTRL_STATE_VISIBLE) != 0, c.shown[s]) << c.one << c.two << " section " << s + 10;
        EXPECT_EQ((six->state & SCTRL_STATE_VISIBLE) != 0, !c.two);
    }
}

// The master section's controls, the sections and the strip area move and grow together.
TEST(SctrlStrips, MoveGrowAndShiftHelpers) {
    std::vector<std::unique_ptr<SctrlControl>> sections;  // unlinked by the panel's destruction, freed here after it
    Mixer m(2);
    auto section = [&](int32_t id, int32_t x) {
        auto* s = SctrlAsContainer(SctrlCreate(m.panel, SCTRL_SECTION, x, 0, 50, 300));
        sections.emplace_back(s);
        SctrlSetId(s, id, 0, 0);
        m.fixture.sections[id] = s;
        return s;
    };
    SctrlContainer* master = section(702, 700);
    SctrlContainer* s703 = section(703, 750);
    SctrlContainer* s705 = section(705, 0);
    auto control = [&](SctrlContainer* in, int32_t id, int32_t sub2) {
        SctrlControl* c = SctrlCreate(in, SCTRL_PICTURE, 0, 10, 20, 20);
        SctrlSetId(c, id, 0, sub2);
        return c;
    };
    SctrlControl* c502 = control(master, 502, 0);
    SctrlControl* c503 = control(master, 503, 0);
    SctrlControl* c504 = control(master, 504, 0);
    SctrlControl* c504b = control(master, 504, 1);
    c504b->state &= ~SCTRL_STATE_VISIBLE;
    SctrlMoveMaster(nullptr, 8, 5, 0);
    EXPECT_EQ(c502->width, 28);
    EXPECT_EQ(c502->top, 15);
    EXPECT_EQ(c502->state & (SCTRL_STATE_ACTIVE | SCTRL_STATE_VISIBLE), 0u);
    EXPECT_EQ((std::pair{c504->left, c504->top}), (std::pair{708, 15}));
    EXPECT_EQ((std::pair{c503->left, c503->top}), (std::pair{700, 15}));
    EXPECT_EQ((std::pair{c504b->left, c504b->top}), (std::pair{700, 15}));
    EXPECT_NE(c504b->state & SCTRL_STATE_VISIBLE, 0u);

    m.panel->contentHeight = 600;
    SctrlGrowSections(nullptr, 40);
    EXPECT_EQ(m.strips->height, 640);
    EXPECT_EQ(m.groups[1]->height, 340);  // every track group grows with the strip area
    for (SctrlContainer* s : {master, s703, s705}) EXPECT_EQ(s->bottom, 340);
    EXPECT_EQ(m.panel->contentHeight, 640);
    m.panel->contentWidth = 800;
    SctrlShiftSections(nullptr, -30);
    EXPECT_EQ(master->left, 670);
    EXPECT_EQ(c504->left, 678);  // children move along
    EXPECT_EQ(s703->left, 720);
    EXPECT_EQ(m.panel->contentWidth, 770);
    SctrlShiftById(nullptr, 503, 4, 6, 0);
    EXPECT_EQ(c503->left, 674);
    EXPECT_EQ(c503->height, 26);
    EXPECT_EQ(c503->state & SCTRL_STATE_ACTIVE, 0u);

    // Folding through the project grows the sections by the change.
    EXPECT_EQ(SctrlToggleStripSectionOf(nullptr, 2, 0x3, -1), -40);
    EXPECT_EQ(m.panel->contentHeight, 600);
    EXPECT_EQ(m.strips->height, 600);
    EXPECT_EQ(SctrlToggleStripSectionOf(nullptr, 2, 0x2, 0), 40);
    EXPECT_EQ(m.panel->contentHeight, 640);
    EXPECT_EQ(m.strips->height, 600);  // only the content
    m.fixture.mixerPanel = nullptr;
    EXPECT_EQ(SctrlGrowStripArea(nullptr, 1, 1), nullptr);
    m.fixture.mixerPanel = m.panel;
}

// A picture of horizontal bands, `rows` of each colour, top first.
std::vector<uint8_t> Bands(const std::vector<COLORREF>& colours, int rows, int width = 8) {
    BmpSpec s = Gradient24(width, static_cast<int>(colours.size()) * rows);
    const size_t stride = (static_cast<size_t>(width) * 3 + 3) & ~size_t{3};
    for (int row = 0; row < s.height; ++row) {
        const COLORREF c = colours[static_cast<size_t>((s.height - 1 - row) / rows)];
        for (int x = 0; x < width; ++x) {
            uint8_t* px = s.pixels.data() + stride * static_cast<size_t>(row) + 3 * static_cast<size_t>(x);
            px[0] = static_cast<uint8_t>(c >> 16), px[1] = static_cast<uint8_t>(c >> 8), px[2] = static_cast<uint8_t>(c);
        }
    }
    return MakeBmp(s);
}

struct PaintedMixer : Mixer {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / ("sctrl_strips_" + std::to_string(::getpid()));
    HDC dc = nullptr;
    HBITMAP surface = nullptr;
    HGDIOBJ old = nullptr;
    explicit PaintedMixer(int tracks) : Mixer(tracks) {
        std::filesystem::create_directories(folder);
        WriteBytes((folder / "column.bmp").string(), Bands({RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(9, 9, 9), RGB(9, 9, 9), RGB(9, 9, 9)}, 40));
        WriteBytes((folder / "alternate.bmp").string(), Bands({RGB(250, 250, 0)}, 240));
        WriteBytes((folder / "empty.bmp").string(), Bands({RGB(0, 250, 250)}, 20));
        WriteBytes((folder / "wide.bmp").string(), Bands({RGB(200, 0, 0)}, 240, 60));
        WriteBytes((folder / "wide_alternate.bmp").string(), Bands({RGB(250, 250, 0)}, 240, 60));
        NsmPoolInit(&panel->pool, folder.c_str());
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        surface = CreateCompatibleBitmap(screen, 800, 600);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, surface);
        panel->paintDc = dc;
    }
    ~PaintedMixer() {
        panel->paintDc = nullptr;
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(surface);
        std::filesystem::remove_all(folder);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
};

// A strip column leaves its folded sections out of the picture.
TEST(SctrlStrips, StripColumnCutsOutFoldedSections) {
    PaintedMixer m(1);
    SctrlSetBitmap(m.strips, 0, "column.bmp");  // 40 rows for each of sections 1 to 3
    m.fixture.layout.order = {1, 2, 3};
    m.panel->panelFlags |= m.fixture.layout.sectionMasks[2];
    SctrlDrawStripColumn(m.panel, m.strips, 0, 10, 0, 0, 0, 0);
    EXPECT_EQ(m.At(12, 20), RGB(200, 0, 0));
    EXPECT_EQ(m.At(12, 60), RGB(0, 0, 200));  // section 3 right below section 1
    EXPECT_EQ(m.At(12, 100), RGB(9, 9, 9));   // then the rest of the picture
    EXPECT_EQ(m.At(20, 20), RGB(0, 0, 0));    // 8 wide
    m.strips->state &= ~SCTRL_STATE_ACTIVE;   // an inactive section draws nothing
    SctrlDrawStripColumn(m.panel, m.strips, 0, 30, 0, 0, 0, 0);
    EXPECT_EQ(m.At(32, 20), RGB(0, 0, 0));
}

// Strip backgrounds: a column for each visible strip, the alternate picture
// for alternate tracks (their groups take it too); empty places filled.
TEST(SctrlStrips, StripBackgroundColumnsAndEmptyPlaces) {
  {
    PaintedMixer m(2);
    m.fixture.layout.flags = 0x1;
    m.fixture.layout.stripWidth = 60;
    SctrlSetBitmap(m.strips, 0, "column.bmp");
    SctrlSetBitmap(m.strips, 3, "alternate.bmp");
    m.fixture.tracks[1].flags = 0x2;
    m.panel->stripsVisible = 4;
    m.panel->stripsTotal = 2;
    m.panel->backgroundMode = 3;
    m.panel->layerFlags = SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY;
    SctrlPaint(m.panel);
    EXPECT_EQ(m.At(102, 20), RGB(200, 0, 0));    // strip 1 at the strip area's x
    EXPECT_EQ(m.At(162, 20), RGB(250, 250, 0));  // strip 2, alternate
    EXPECT_EQ(m.groups[1]->bitmaps[0], m.strips->bitmaps[3]);
    EXPECT_EQ(m.groups[0]->bitmaps[0], nullptr);
  }
  {
    // Double width: two tracks a column; when only the second is alternate
    // the column is drawn in halves and the second group is paged to 3.
    PaintedMixer d(2);
    d.fixture.layout.stripWidth = 60;
    SctrlSetBitmap(d.strips, 0, "wide.bmp");
    SctrlSetBitmap(d.strips, 3, "wide_alternate.bmp");
    d.fixture.tracks[1].flags = 0x2;
    d.panel->stripsVisible = 4;
    d.panel->stripsTotal = 2;
    d.panel->backgroundMode = 3;
    d.panel->layerFlags = SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY;
    SctrlPaint(d.panel);
    EXPECT_EQ(d.At(110, 20), RGB(200, 0, 0));
    EXPECT_EQ(d.At(150, 20), RGB(250, 250, 0));
    EXPECT_NE(d.groups[1]->state & SCTRL_STATE_PAGED, 0u);
    EXPECT_EQ(d.groups[1]->value, 3);
    EXPECT_EQ(d.At(170, 20), RGB(0, 0, 0));  // one column of two strips
  }
    // A panel embedded in the mixer fills the places from the total on.
    PaintedMixer e(3);
    e.panel->type = SCTRL_PANEL_EMBEDDED;
    e.fixture.layout.stripWidth = 60;
    SctrlSetBitmap(e.strips, 2, "empty.bmp");
    SctrlSetBitmap(e.strips, 1, "alternate.bmp");
    e.panel->stripsVisible = 4;
    e.panel->stripsTotal = 3;
    SctrlStripScroll(nullptr, 60, 0);
    for (SctrlContainer* g : e.groups) EXPECT_NE(g->state & SCTRL_STATE_VISIBLE, 0u);  // all three shown
    SctrlFillEmptyStrips(e.panel);
    EXPECT_EQ(e.At(100 + 3 * 60 - 1, 5), RGB(0, 250, 250));  // odd total: slot 2 at place 3
    EXPECT_EQ(e.At(100 + 3 * 60 - 1, 4), RGB(0, 0, 0));
    EXPECT_EQ(e.At(100 + 4 * 60, 30), RGB(0, 0, 0));  // nothing beyond the visible places
    e.panel->type = SCTRL_PANEL;
}

// A shown strip header (control 206) is painted before the strip pictures
// and cut out of everything the background draws afterwards, at the paint's
// zoom; the caller's clip is the same after the background as before.
TEST(SctrlStrips, StripHeadersArePaintedFirstAndKeptOutOfTheBackground) {
    struct Case {
        const char* name;
        bool single;
        int mode;
        bool callerClip;
        size_t headerTrack;  // the track whose group holds the header
        double zoom;
    };
    const Case cases[] = {
        {"mode 3, single width, no clip", true, 3, false, 0, 1.0},
        {"mode 4 with the panel picture on top, a clip", true, 4, true, 0, 1.0},
        {"double width, the second track of the column", false, 3, true, 1, 1.0},
        {"zoomed twice", true, 3, false, 0, 2.0},
    };
    constexpr COLORREF kHeader = RGB(1, 2, 250);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PaintedMixer m(2);
        WriteBytes((m.folder / "header.bmp").string(), Bands({kHeader}, 10));
        WriteBytes((m.folder / "panel.bmp").string(), Bands({RGB(0, 120, 0)}, 300, 300));
        m.fixture.layout.flags = c.single ? 0x1 : 0;
        SctrlSetBitmap(m.strips, 0, c.single ? "column.bmp" : "wide.bmp");
        if (c.mode == 4) SctrlSetBitmap(m.panel, 0, "panel.bmp");
        m.panel->stripsVisible = 4;
        m.panel->stripsTotal = 2;
        m.panel->backgroundMode = c.mode;
        m.panel->layerFlags = SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY;
        // The header lies in the first column, 4 × 10 at (101, 4).
        SctrlControl* header = SctrlCreate(m.groups[c.headerTrack], SCTRL_PICTURE, 101, 4, 4, 10);
        SctrlSetId(header, 206, 0, 0);
        SctrlSetBitmap(header, 0, "header.bmp");
        HRGN callerClip = CreateRectRgn(0, 0, 700, 500);
        if (c.callerClip) SelectClipRgn(m.dc, callerClip);
        NsmZoomX = NsmZoomY = c.zoom;
        auto at = [&](int x, int y) { return m.At(static_cast<int>(x * c.zoom), static_cast<int>(y * c.zoom)); };

        SctrlPaintStripBackground(m.panel);
        const COLORREF behind = c.mode == 4 ? RGB(0, 120, 0) : RGB(200, 0, 0);
        EXPECT_EQ(at(101, 4), kHeader);
        EXPECT_EQ(m.At(static_cast<int>(105 * c.zoom) - 1, static_cast<int>(14 * c.zoom) - 1), kHeader);
        for (POINT around : {POINT{100, 8}, POINT{105, 8}, POINT{102, 14}})
            EXPECT_EQ(at(around.x, around.y), behind) << around.x << "," << around.y;
        EXPECT_EQ(m.At(static_cast<int>(102 * c.zoom), static_cast<int>(4 * c.zoom) - 1), behind);
        HRGN after = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(m.dc, after), c.callerClip ? 1 : 0);
        if (c.callerClip) {
            EXPECT_TRUE(EqualRgn(after, callerClip));
        }

        // A hidden header is painted over like the rest.
        SelectClipRgn(m.dc, nullptr);
        header->state &= ~SCTRL_STATE_VISIBLE;
        SctrlPaintStripBackground(m.panel);
        EXPECT_EQ(at(102, 8), behind);
        NsmZoomX = NsmZoomY = 1.0;
        DeleteObject(after);
        DeleteObject(callerClip);
    }
}

}  // namespace sctrl_strips_test
