#include "gui/NewStyleMixer/sctrl_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
#include "gui/NewStyleMixer/sctrl_strips.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "gui/NewStyleMixer/tests/bmp_fixture.h"
#include "gui/NewStyleMixer/tests/mixer_fixture.h"

namespace sctrl_paint_test {
namespace fs = std::filesystem;

// A solid 24-bit picture of one colour.
std::vector<uint8_t> Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    BmpSpec s = Gradient24(w, h);
    for (size_t i = 0; i + 2 < s.pixels.size(); i += 3) s.pixels[i] = b, s.pixels[i + 1] = g, s.pixels[i + 2] = r;
    return MakeBmp(s);
}

// A panel painting into a 32-bit surface, its pool on a folder of pictures.
struct PaintedPanel {
    MixerFixture mixer;
    fs::path folder = fs::temp_directory_path() / ("sctrl_paint_" + std::to_string(::getpid()));
    SctrlPanel* panel = nullptr;
    HDC dc = nullptr;
    HBITMAP surface = nullptr;
    HGDIOBJ old = nullptr;
    PaintedPanel() {
        fs::create_directories(folder);
        WriteBytes((folder / "back.bmp").string(), Solid(64, 48, 10, 20, 30));
        WriteBytes((folder / "on.bmp").string(), Solid(8, 8, 200, 0, 0));
        WriteBytes((folder / "off.bmp").string(), Solid(8, 8, 0, 200, 0));
        WriteBytes((folder / "face.bmp").string(), Solid(8, 40, 0, 0, 200));
        WriteBytes((folder / "thumb.bmp").string(), Solid(8, 4, 250, 250, 0));
        WriteBytes((folder / "parent.bmp").string(), Solid(64, 48, 0, 90, 0));
        WriteBytes((folder / "lit.bmp").string(), Solid(8, 40, 240, 0, 0));
        WriteBytes((folder / "unlit.bmp").string(), Solid(8, 40, 0, 0, 90));
        panel = NewPanel(64, 48);
        NsmPoolInit(&panel->pool, folder.c_str());
        SctrlSetBitmap(panel, 0, "back.bmp");
        HDC screen = GetDC(nullptr);
        dc = CreateCompatibleDC(screen);
        surface = CreateCompatibleBitmap(screen, 64, 48);
        ReleaseDC(nullptr, screen);
        old = SelectObject(dc, surface);
        panel->paintDc = dc;
        SctrlCreatePens();
        SctrlSetSchemePens(RGB(255, 255, 255), RGB(128, 128, 128));
    }
    ~PaintedPanel() {
        SctrlDestroy(panel);
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(surface);
        SctrlDeletePens();
        fs::remove_all(folder);
    }
    void Paint(uint32_t changed) {
        panel->layerFlags = SCTRL_LAYER_BITMAPS | SCTRL_LAYER_OVERLAY | changed;
        SctrlPaint(panel);
    }
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    void Smudge(int l, int t, int r, int b) const {
        const RECT area{l, t, r, b};
        HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
        FillRect(dc, &area, brush);
        DeleteObject(brush);
    }
    // Pixels of the area that differ from the colour.
    int Differing(int l, int t, int r, int b, COLORREF colour) const {
        int n = 0;
        for (int y = t; y < b; ++y)
            for (int x = l; x < r; ++x) n += At(x, y) != colour ? 1 : 0;
        return n;
    }
};

constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kParent = RGB(0, 90, 0);
constexpr COLORREF kRed = RGB(200, 0, 0);

TEST(SctrlPaint, KnobAnglesAndPointer) {
    EXPECT_DOUBLE_EQ(SctrlKnobPointerAngle(0.5), 90);
    EXPECT_DOUBLE_EQ(SctrlKnobPointerAngle(0), 240);
    EXPECT_DOUBLE_EQ(SctrlKnobPointerAngle(1), -60);
    PaintedPanel p;
    SctrlFader* knob = SctrlAsFader(SctrlCreate(p.panel, SCTRL_KNOB, 10, 5, 30, 32));
    knob->faderValue = 0.5;
    POINT from{}, to{};
    SctrlKnobPointer(knob, &from, &to);
    EXPECT_EQ(from.x, 25);
    EXPECT_EQ(from.y, 21);
    EXPECT_EQ(to.x, 25);  // straight up, radius − 1
    EXPECT_EQ(to.y, 14);
    knob->faderValue = 0;
    SctrlKnobPointer(knob, &from, &to);
    EXPECT_LT(to.x, 25);  // lower left
    EXPECT_GT(to.y, 21);
    knob->faderValue = 0.5;
    p.Paint(0);
    EXPECT_EQ(p.At(25, 16), RGB(255, 255, 255));  // away from its default: pen 11
    knob->faderValue = 0;
    p.Paint(SCTRL_LAYER_BACKGROUND_CHANGED);
    EXPECT_EQ(p.At(25, 16), RGB(10, 20, 30));
    SctrlKnobPointer(knob, &from, &to);
    EXPECT_EQ(p.At((from.x + to.x) / 2, (from.y + to.y) / 2), RGB(128, 128, 128));  // at the default: pen 12
}

TEST(SctrlPaint, SwitchFacesAndGroupNumbers) {
    PaintedPanel p;
    auto* box = SctrlAsContainer(SctrlCreate(p.panel, SCTRL_CONTAINER, 0, 0, 64, 48));
    SctrlControl* sw = SctrlCreate(box, SCTRL_SWITCH, 4, 4, 8, 8);
    NsmBitmap one, four, hover;
    sw->bitmaps[1] = &one;
    sw->bitmaps[4] = &four;
    sw->value = 3;
    int parentSlot = 0, ownSlot = 0;
    EXPECT_EQ(SctrlSwitchFace(sw, &parentSlot, &ownSlot), &four);
    sw->bitmaps[4] = nullptr;
    EXPECT_EQ(SctrlSwitchFace(sw, &parentSlot, &ownSlot), &one);
    sw->parentPicture = 1;
    EXPECT_EQ(SctrlSwitchFace(sw, &parentSlot, &ownSlot), nullptr);
    EXPECT_EQ(parentSlot, 1);
    sw->value = 0;
    sw->state |= SCTRL_STATE_HOT;
    box->bitmaps[8] = &hover;
    EXPECT_EQ(SctrlSwitchFace(sw, &parentSlot, &ownSlot), nullptr);
    EXPECT_EQ(parentSlot, 8);  // only the parent's hover picture
    box->bitmaps[8] = nullptr;
    sw->bitmaps[1] = nullptr;

    const struct { int32_t group; const char* text; } numbers[] = {
        {70000, "1"}, {71005, "6"}, {76000, "1"}, {77000, "1001"}, {65001, "."}, {64999, ""}};
    for (const auto& n : numbers) {
        char text[16];
        SctrlGroupNumberText(n.group, text, sizeof text);
        EXPECT_STREQ(text, n.text) << n.group;
    }
    // A control at the very top of its parent's picture gets no piece.
    NsmBitmap tall;
    tall.height = 48;
    box->bitmaps[0] = &tall;
    SctrlControl* top = SctrlCreate(box, SCTRL_PICTURE, 0, 0, 4, 4);
    EXPECT_EQ(SctrlDrawParentPiece(top, 0, 0), 0);
    box->bitmaps[0] = nullptr;
}

// The background is painted on a plain repaint and when it changed, not
// when only controls changed; pens are selected only when they differ.
TEST(SctrlPaint, TwoLayersAndTheCachedBackground) {
    PaintedPanel p;
    SctrlControl* sw = SctrlCreate(p.panel, SCTRL_SWITCH, 4, 4, 8, 8);
    SctrlSetBitmap(sw, 1, "on.bmp");
    sw->style |= SCTRL_STYLE_FRAME;
    SctrlControl* other = SctrlCreate(p.panel, SCTRL_PICTURE, 30, 4, 8, 8);
    other->style |= SCTRL_STYLE_FRAME;
    SctrlFader* fader = SctrlAsFader(SctrlCreate(p.panel, SCTRL_VFADER, 40, 2, 8, 40));
    fader->drawMode = 0;
    SctrlSetBitmap(fader, 0, "face.bmp");
    SctrlSetBitmap(fader, 1, "thumb.bmp");
    fader->geometry.thumbX = 0;
    fader->geometry.thumbLength = 4;
    fader->faderValue = 0.25;  // away from its default: slot 1

    SctrlPaintStats = {};
    p.Paint(0);
    EXPECT_EQ(SctrlPaintStats.backgroundPaints, 1);
    EXPECT_EQ(SctrlPaintStats.penSelections, 1);  // both frames in pen 0
    EXPECT_EQ(p.At(1, 1), RGB(10, 20, 30));
    EXPECT_EQ(p.At(6, 6), RGB(200, 0, 0));
    EXPECT_EQ(p.At(4, 4), RGB(0, 0, 0));  // the frame
    EXPECT_EQ(p.At(44, 2 + 27), RGB(250, 250, 0));  // thumb at (40 − 4) × 0.75 below the top
    EXPECT_EQ(p.At(44, 10), RGB(0, 0, 200));

    // Only a control changed: the background stays as it is.
    const RECT mark{0, 0, 2, 2};
    HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
    FillRect(p.dc, &mark, brush);
    DeleteObject(brush);
    SctrlApplyValue(fader, 0.75, 0);
    p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
    EXPECT_EQ(SctrlPaintStats.backgroundPaints, 1);
    EXPECT_EQ(p.At(1, 1), RGB(9, 9, 9));
    EXPECT_EQ(p.At(44, 2 + 9), RGB(250, 250, 0));
    EXPECT_EQ(p.panel->layerFlags & SCTRL_LAYER_CONTROLS_CHANGED, 0u);
    p.Paint(SCTRL_LAYER_BACKGROUND_CHANGED | SCTRL_LAYER_CONTROLS_CHANGED);
    EXPECT_EQ(SctrlPaintStats.backgroundPaints, 2);
    EXPECT_EQ(p.At(1, 1), RGB(10, 20, 30));

    // Invisible controls and panels without a paint context draw nothing.
    sw->state &= ~SCTRL_STATE_VISIBLE;
    p.panel->paintDc = nullptr;
    p.Paint(0);
    EXPECT_EQ(SctrlPaintStats.backgroundPaints, 2);
    p.panel->paintDc = p.dc;
}

// Labels draw in the font of their style, selected once while it stays.
TEST(SctrlPaint, LabelsAndTheirFonts) {
    PaintedPanel p;
    SctrlFontHeights[0] = -14;
    SctrlFontHeights[1] = 13;
    SctrlUpdateFonts(1.0);
    EXPECT_EQ(SctrlFontZoomStamp, 1000);
    ASSERT_NE(SctrlFonts[0], nullptr);
    HFONT fixed = SctrlFonts[1];
    SctrlUpdateFonts(2.0);
    EXPECT_EQ(SctrlFonts[1], fixed);  // a positive height is made once
    EXPECT_EQ(SctrlFontZoomStamp, 2000);
    SctrlUpdateFonts(1.0);
    SctrlControl* a = SctrlCreate(p.panel, SCTRL_PLAIN, 2, 2, 40, 20);
    SctrlControl* b = SctrlCreate(p.panel, SCTRL_PLAIN, 2, 24, 40, 20);
    SctrlSetLabel(a, "WWW", 0, 0);
    SctrlSetLabel(b, "MMM", 0, 0);
    a->textColour = b->textColour = RGB(255, 255, 255);
    SctrlPaintStats = {};
    p.Paint(0);
    EXPECT_EQ(SctrlPaintStats.fontSelections, 1);
    int lit = 0;
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < 40; ++x) lit += p.At(x, y) != RGB(10, 20, 30) ? 1 : 0;
    EXPECT_GT(lit, 10);
    b->style |= SCTRL_STYLE_DISABLED;  // grey
    p.Paint(0);
    auto brightestRed = [&](int top) {
        int most = 0;
        for (int y = top; y < top + 18; ++y)
            for (int x = 2; x < 40; ++x) most = std::max(most, static_cast<int>(p.At(x, y) & 0xFF));
        return most;
    };
    EXPECT_GT(brightestRed(2), 0x96);   // white text
    EXPECT_GT(brightestRed(24), 10);    // grey text: drawn, never brighter than its grey
    EXPECT_LE(brightestRed(24), 0x96);
    SctrlDeleteFonts();
    for (int32_t& h : SctrlFontHeights) h = 0;
}

// The owner's paint takes the panel's zoom for this paint only.
TEST(SctrlPaint, ThePanelPaintScopesTheZoomPair) {
    PaintedPanel p;
    SctrlControl* sw = SctrlCreate(p.panel, SCTRL_SWITCH, 4, 4, 8, 8);
    SctrlSetBitmap(sw, 1, "off.bmp");
    p.panel->zoomMode = 3;
    p.panel->zoomX = p.panel->zoomY = 2.0;
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(NsmZoomX, 1.0);
    EXPECT_EQ(p.At(8, 8), RGB(0, 200, 0));  // (4, 4) zoomed to (8, 8), the face scaled
    EXPECT_EQ(p.At(23, 23), RGB(0, 200, 0));
    EXPECT_EQ(p.At(25, 25), RGB(10, 20, 30));
    p.panel->zoomX = p.panel->zoomY = 0.001;  // below 0.01: unzoomed
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(p.At(5, 5), RGB(0, 200, 0));
}

// A knob's face over the background it keeps by draw mode: built once,
// drawn back when only the knob changed, rebuilt after it moved.
TEST(SctrlPaint, DrawModesCacheTheBackgroundUnderTheFace) {
    const struct { int mode; COLORREF under; bool keeps; } modes[] = {
        {1, kBack, true}, {2, kBack, true}, {3, kParent, true}, {4, kParent, false}, {0, RGB(9, 9, 9), false}};
    for (const auto& m : modes) {
        SCOPED_TRACE(m.mode);
        PaintedPanel p;
        auto* box = SctrlAsContainer(SctrlCreate(p.panel, SCTRL_CONTAINER, 0, 0, 64, 48));
        SctrlSetBitmap(box, 0, "parent.bmp");
        SctrlFader* knob = SctrlAsFader(SctrlCreate(box, SCTRL_KNOB, 20, 10, 16, 16));
        knob->drawMode = m.mode;
        knob->geometry.knobCentreX = knob->geometry.knobCentreY = 1;
        knob->geometry.knobRadius = 1;  // a pointer of no length
        SctrlSetBitmap(knob, 1, "on.bmp");  // an 8 × 8 face
        SctrlPaintStats = {};
        p.Paint(0);
        EXPECT_EQ(p.At(24, 14), m.mode == 4 ? kBack : kRed);  // mode 4: the face lies in the parent's picture
        EXPECT_EQ(SctrlPaintStats.cacheBuilds, m.keeps ? 1 : 0);
        EXPECT_EQ(knob->bitmaps[9] != nullptr, m.keeps);

        p.Smudge(20, 10, 36, 26);
        knob->faderValue = 0.3;
        p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
        EXPECT_EQ(p.At(33, 23), m.under);  // beside the face
        EXPECT_EQ(p.At(24, 14), m.mode == 4 ? kParent : kRed);
        EXPECT_EQ(SctrlPaintStats.cacheBuilds, m.keeps ? 1 : 0);

        SctrlMove(knob, 0, 0, -1, 0);
        p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
        EXPECT_EQ(SctrlPaintStats.cacheBuilds, m.keeps ? 2 : 0);
        EXPECT_EQ(knob->state & SCTRL_STATE_MOVED, m.keeps ? 0u : SCTRL_STATE_MOVED);
    }
}

// The value display: its text over a cached background, its frame on the
// focus, nothing at a vertical zoom of 0.5.
TEST(SctrlPaint, ValueDisplayTextBackgroundAndZoom) {
    PaintedPanel p;
    SctrlFader* f = SctrlAsFader(SctrlCreate(p.panel, SCTRL_HFADER, 4, 4, 40, 8));
    SctrlSetValueDisplay(f, 0, 12, 40, RGB(255, 255, 255));
    f->valueDisplay.bottom = 16;
    f->drawMode = 2;
    f->faderValue = 0.25;  // away from 0.5: the active colour
    SctrlPaintStats = {};
    p.Paint(0);
    EXPECT_STREQ(f->valueText, "0.25");
    EXPECT_GT(p.Differing(4, 16, 44, 32, kBack), 5);  // white text
    EXPECT_NE(f->valueBackground, nullptr);
    EXPECT_EQ(p.At(4, 16), kBack);  // no frame without the focus
    p.Smudge(4, 16, 44, 32);
    p.panel->focus = f;
    p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
    EXPECT_EQ(p.At(20, 30), kBack);  // the cache restored what lay under the text
    EXPECT_EQ(p.At(4, 16), RGB(255, 0, 0));  // the focus frame in pen 5

    // At a vertical zoom of 0.5 the display is left out.
    PaintedPanel q;
    SctrlFader* g = SctrlAsFader(SctrlCreate(q.panel, SCTRL_HFADER, 4, 4, 40, 8));
    SctrlSetValueDisplay(g, 0, 12, 40, RGB(255, 255, 255));
    g->valueDisplay.bottom = 16;
    g->faderValue = 0.25;
    q.panel->zoomMode = 3;
    q.panel->zoomX = 1.0;
    q.panel->zoomY = 0.5;
    SctrlPaintPanel(q.panel, q.dc);
    EXPECT_EQ(q.Differing(4, 8, 44, 16, kBack), 0);
}

// A vertical fader composes face and thumb in the buffer and goes to the
// window in one copy; after a background repaint in draw mode 4 its thumb
// goes straight to the window.
TEST(SctrlPaint, VerticalFaderBuffer) {
    PaintedPanel p;
    auto* box = SctrlAsContainer(SctrlCreate(p.panel, SCTRL_CONTAINER, 0, 0, 64, 48));
    SctrlSetBitmap(box, 0, "parent.bmp");
    SctrlFader* f = SctrlAsFader(SctrlCreate(box, SCTRL_VFADER, 40, 2, 8, 40));
    SctrlSetBitmap(f, 1, "thumb.bmp");
    f->geometry.thumbX = 0;
    f->geometry.thumbLength = 4;
    f->faderValue = 0.25;
    SctrlPaintStats = {};
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(SctrlPaintStats.bufferCopies, 0);
    EXPECT_EQ(p.At(44, 2 + 27), RGB(250, 250, 0));
    SctrlApplyValue(f, 0.75, 0);
    p.panel->layerFlags |= SCTRL_LAYER_CONTROLS_CHANGED;
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(SctrlPaintStats.bufferCopies, 1);
    EXPECT_EQ(SctrlPaintStats.backgroundPaints, 1);
    EXPECT_EQ(p.At(44, 2 + 9), RGB(250, 250, 0));
    EXPECT_EQ(p.At(44, 2 + 27), kParent);  // the old thumb's place from the parent's picture

    // A fader taller than the buffer draws directly once and asks for a larger one.
    SctrlFader* tall = SctrlAsFader(SctrlCreate(box, SCTRL_VFADER, 50, 0, 8, 400));
    tall->drawMode = 0;
    SctrlPaintStats = {};
    p.panel->layerFlags |= SCTRL_LAYER_CONTROLS_CHANGED;
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(SctrlPaintStats.bufferCopies, 1);  // only the first fader
    EXPECT_EQ(SctrlBufferHeight, 400);
    p.panel->layerFlags |= SCTRL_LAYER_CONTROLS_CHANGED;
    SctrlPaintPanel(p.panel, p.dc);
    EXPECT_EQ(SctrlPaintStats.bufferCopies, 3);
    EXPECT_EQ(p.At(54, 20), kBack);  // without a face of its own the buffer took what the window showed
    SctrlDeleteBuffer();
    SctrlBufferWidth = 150;
    SctrlBufferHeight = 300;
}

// Horizontal faders: a colour bar to the value, a pen line, or a thumb bitmap.
TEST(SctrlPaint, HorizontalFaderFaces) {
    PaintedPanel p;
    SctrlFader* bar = SctrlAsFader(SctrlCreate(p.panel, SCTRL_HFADER, 2, 2, 42, 8));
    bar->colours[1] = RGB(0, 0, 250);
    bar->faderValue = 0.5;  // x′ = 2 + 1 + 40 × 0.5 = 23
    bar->colours[4] = RGB(0, 250, 250);  // at the default
    SctrlFader* line = SctrlAsFader(SctrlCreate(p.panel, SCTRL_HFADER, 2, 12, 42, 8));
    line->faderValue = 0.75;  // x′ = 33, away: pen 11
    SctrlFader* thumb = SctrlAsFader(SctrlCreate(p.panel, SCTRL_HFADER, 2, 24, 42, 8));
    SctrlSetBitmap(thumb, 1, "thumb.bmp");
    thumb->faderValue = 1.0;  // at (2 + 39, 24 + 1)
    p.Paint(0);
    EXPECT_EQ(p.At(3, 5), RGB(0, 250, 250));
    EXPECT_EQ(p.At(22, 5), RGB(0, 250, 250));
    EXPECT_EQ(p.At(24, 5), kBack);
    EXPECT_EQ(p.At(33, 15), RGB(255, 255, 255));
    EXPECT_EQ(p.At(30, 15), kBack);
    EXPECT_EQ(p.At(42, 26), RGB(250, 250, 0));
    EXPECT_EQ(p.At(38, 26), kBack);
    bar->faderValue = 0.25;  // away from the default: colour slot 1
    p.Paint(SCTRL_LAYER_BACKGROUND_CHANGED);
    EXPECT_EQ(p.At(3, 5), RGB(0, 0, 250));
    EXPECT_EQ(p.At(14, 5), kBack);
}

// Level meters: lit below the level, unlit above, the peak piece, only the
// change when drawn again; the mixer's meter told where it lies.
TEST(SctrlPaint, MeterBarsAndTheMixersMeters) {
    PaintedPanel p;
    auto* m = static_cast<SctrlMeter*>(SctrlCreate(p.panel, SCTRL_METER, 4, 4, 8, 40));
    SctrlSetBitmap(m, 1, "lit.bmp");
    SctrlSetBitmap(m, 0, "unlit.bmp");
    m->meterStyle = 0x8 | 0x10;
    m->level = 0.5;
    m->peak = 0.75;
    m->colours[1] = RGB(255, 255, 0);
    p.Paint(0);
    const COLORREF lit = RGB(240, 0, 0), unlit = RGB(0, 0, 90);
    EXPECT_EQ(p.At(8, 4 + 21), lit);
    EXPECT_EQ(p.At(8, 4 + 5), unlit);
    EXPECT_EQ(p.At(8, 4 + 11), lit);  // the peak piece at 40 − 30
    EXPECT_EQ(p.At(8, 4 + 15), unlit);
    EXPECT_EQ(p.At(5, 4 + 38), RGB(255, 255, 0));  // the colour mark
    EXPECT_EQ(m->lastLevelLength, 20);
    p.Smudge(4, 4, 12, 14);
    m->level = 0.25;
    p.Paint(SCTRL_LAYER_CONTROLS_CHANGED);
    EXPECT_EQ(p.At(8, 4 + 25), unlit);  // the fallen part
    EXPECT_EQ(p.At(8, 4 + 2), RGB(9, 9, 9));  // untouched above it
    EXPECT_EQ(p.At(8, 4 + 35), lit);

    // Horizontal and flat: the lit part stays undrawn.
    m->meterStyle |= 0x1;
    p.Smudge(4, 4, 12, 44);
    SctrlDrawMeterBars(m, p.dc, 0, 1);
    EXPECT_EQ(p.At(5, 20), RGB(9, 9, 9));  // lit up to 8 × 0.25
    EXPECT_EQ(p.At(7, 20), unlit);
    EXPECT_EQ(p.At(10, 20), lit);  // the peak piece at 8 − 4

    // The mixer's own meters: placed and drawn by the mixer, or placed at −1
    // and drawn by the kit.
    int object = 0;
    p.mixer.meter = &object;
    m->meterStyle = 0;
    p.Paint(0);
    ASSERT_EQ(p.mixer.meterPlaces.size(), 1u);
    EXPECT_EQ(p.mixer.meterPlaces[0].left, 4);
    EXPECT_EQ(p.mixer.meterDraws, 1);
    m->meterStyle = 0x8;
    p.Paint(0);
    EXPECT_EQ(p.mixer.meterPlaces.back().left, -1);
    EXPECT_EQ(p.mixer.meterDraws, 1);
    m->meterStyle = 0x4;
    p.Paint(0);
    EXPECT_EQ(p.mixer.meterPlaces.size(), 2u);
}

// XY fields mark the points inside 0..1; the group number shows in group display.
TEST(SctrlPaint, XyPointsAndGroupNumbers) {
    PaintedPanel p;
    auto* xy = static_cast<SctrlXy*>(SctrlCreate(p.panel, SCTRL_XY, 0, 0, 42, 42));  // inner 1..41
    xy->x = 0.5, xy->y = 0.5;        // (21, 21)
    xy->extraX[0] = 0.0, xy->extraY[0] = 0.0;  // (1, 41)
    xy->extraX[1] = 1.5, xy->extraY[1] = 0.5;  // outside: no mark
    p.Paint(0);
    EXPECT_EQ(p.At(21, 21), RGB(0xFF, 0x32, 0x32));
    EXPECT_EQ(p.At(23, 21), RGB(0xFF, 0x32, 0x32));  // the stroke
    EXPECT_EQ(p.At(24, 21), kBack);
    EXPECT_EQ(p.At(1, 40), RGB(0, 0, 0xFF));
    EXPECT_EQ(p.Differing(30, 10, 42, 30, kBack), 0);

    PaintedPanel q;
    SctrlControl* a = SctrlCreate(q.panel, SCTRL_PLAIN, 0, 0, 30, 20);
    SctrlControl* b = SctrlCreate(q.panel, SCTRL_PLAIN, 0, 24, 30, 20);
    SctrlSetId(a, 200, 0, 0);
    SctrlSetId(b, 200, 1, 0);
    a->group = 71005;
    b->group = 12;
    q.panel->panelFlags |= 0x100;
    q.panel->selectedCount = 2;
    q.Paint(0);
    EXPECT_GT(q.Differing(2, 2, 20, 18, kBack), 3);  // "6" in white
    EXPECT_EQ(q.Differing(2, 26, 20, 42, kBack), 0);  // below 65000: no number
}

// The strip scroller keeps its thumb's ends for hit-testing.
TEST(SctrlPaint, StripScrollerThumb) {
    PaintedPanel p;
    SctrlScrollBar* bar = SctrlAsScrollBar(SctrlCreate(p.panel, SCTRL_SCROLLBAR, 0, 30, 61, 10));
    p.panel->stripsTotal = 10;
    p.panel->stripsVisible = 4;
    p.panel->firstVisibleStrip = 2;
    p.Paint(0);  // single width without a layout: (61 − 11) × 2 / 10 + 6 = 16 to 16 + 20
    EXPECT_EQ(bar->thumbStart, 16);
    EXPECT_EQ(bar->thumbEnd, 36);
    EXPECT_EQ(p.At(25, 35), RGB(0xAA, 0xAA, 0xAA));
    EXPECT_EQ(p.At(8, 35), RGB(0x64, 0x64, 0x64));
    p.panel->stripsTotal = 3;  // nothing to scroll: the whole width
    p.Paint(0);
    EXPECT_EQ(bar->thumbStart, 0);
    EXPECT_EQ(bar->thumbEnd, 61);
}

}  // namespace sctrl_paint_test
