#include "gui/NewStyleMixer/sctrl_paint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "gui/NewStyleMixer/nsm_bitmap_pool.h"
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
};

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

}  // namespace sctrl_paint_test
