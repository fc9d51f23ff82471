// The colour frame's drawing objects with a test owner that is a colour
// frame (it offers its window text and styles) and paints by the
// drawing-object rules into a real render context. Lines and fills are
// compared exactly with goldens laid out in the test; captions (FreeType,
// DejaVu Sans) by where their inked pixels lie.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/control_base.h"
#include "gui/drawing/objects/colour_frame_drawing.h"
#include "gui/drawing/objects/tests/render_context_test_support.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/ui/window.h"

namespace colour_frame_drawing_test {

class TestFrame : public CQZ_ControlBase, public IQZColorFrameWindow {
public:
    CQZSize<int> size{20, 10};
    uint32_t style = 0;
    uint32_t windowStyle = 0;
    uint32_t windowStyleEx = 0;
    std::string text;

    CQZSize<int> GetSize() const override { return size; }
    uint32_t GetDesignStyle() const override { return style; }
    std::string GetFrameText() const override { return text; }
    uint32_t GetFrameWindowStyle() const override { return windowStyle; }
    uint32_t GetFrameWindowStyleEx() const override { return windowStyleEx; }
};

// An owner that is no colour frame.
class PlainControl : public CQZ_ControlBase {
public:
    CQZSize<int> GetSize() const override { return CQZSize<int>{20, 10}; }
    uint32_t GetDesignStyle() const override { return QZCOLF_FLG_SOLID | QZCOLF_FLG_SIMPLE | QZCOLF_FLG_AS_LINE; }
};

constexpr COLORREF kBlank = RGB(255, 0, 255), kNearBlack = RGB(1, 1, 1), kWhite = RGB(255, 255, 255);

using render_context_test_support::Px;

SmartPointer<LOGFONT> Font(LONG height) {
    auto* font = new LOGFONT{};
    font->lfHeight = height;
    font->lfWeight = FW_NORMAL;
    std::strcpy(font->lfFaceName, "DejaVu Sans");
    return SmartPointer<LOGFONT>(font);
}

class ColourFrameDrawing : public ::testing::Test {
protected:
    TestFrame frame;
    CQZControlRC context;

    void Prefill() { render_context_test_support::Prefill(context, frame.size.cx, frame.size.cy, kBlank); }
    void Paint(CQZ_ColorFrameGUIBase& drawing, CQZ_ControlBase& owner) {
        context.BeginDraw(nullptr);
        drawing.ShowNormal(context, owner);
        context.EndDraw();
    }
    std::vector<uint32_t> Shown() const {
        return render_context_test_support::Pixels(context, frame.size.cx, frame.size.cy);
    }
    // A golden of the frame's size: blank, with the rectangles filled.
    std::vector<uint32_t> Golden(const std::vector<std::pair<RECT, COLORREF>>& parts) const {
        std::vector<uint32_t> g(static_cast<size_t>(frame.size.cx * frame.size.cy), Px(kBlank));
        for (const auto& [r, c] : parts)
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x) g[static_cast<size_t>(y * frame.size.cx + x)] = Px(c);
        return g;
    }
    // The bounds of the pixels that are neither blank nor the background.
    RECT Inked(COLORREF background = kBlank) const {
        const std::vector<uint32_t> shown = Shown();
        RECT r{frame.size.cx, frame.size.cy, -1, -1};
        for (int y = 0; y < frame.size.cy; ++y)
            for (int x = 0; x < frame.size.cx; ++x) {
                if (shown[static_cast<size_t>(y * frame.size.cx + x)] == Px(background)) continue;
                r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
        return r;
    }
};

TEST_F(ColourFrameDrawing, EtchedLinesRunAlongTheLongerSideAndAStaticEdgeShiftsThem) {
    CQZ_ColorFrameGUIBase drawing;
    frame.style = QZCOLF_FLG_AS_LINE;
    struct Case {
        CQZSize<int> size;
        uint32_t styleEx;
        std::vector<std::pair<RECT, COLORREF>> golden;
    };
    const Case cases[] = {
        // Taller than wide: white at x 1 from y 1 down, near-black at x 0 from the top.
        {{4, 20}, 0, {{RECT{1, 1, 2, 20}, kWhite}, {RECT{0, 0, 1, 20}, kNearBlack}}},
        // With the static edge one pixel up and left: the dark line leaves the frame.
        {{4, 20}, WS_EX_STATICEDGE, {{RECT{0, 0, 1, 20}, kWhite}}},
        // Wider than tall: the same along the top.
        {{20, 4}, 0, {{RECT{1, 1, 20, 2}, kWhite}, {RECT{0, 0, 20, 1}, kNearBlack}}},
        {{20, 4}, WS_EX_STATICEDGE, {{RECT{0, 0, 20, 1}, kWhite}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.cx << " x " << c.size.cy << " ex " << c.styleEx);
        frame.size = c.size;
        frame.windowStyleEx = c.styleEx;
        Prefill();
        Paint(drawing, frame);
        EXPECT_EQ(Shown(), Golden(c.golden));
    }
}

TEST_F(ColourFrameDrawing, TheBaseObjectFillsAndOutlinesFromItsColourSlots) {
    CQZ_ColorFrameGUIBase drawing;
    frame.size = CQZSize<int>{10, 6};
    frame.style = QZCOLF_FLG_SOLID | QZCOLF_FLG_SIMPLE;
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 10, 6}, RGB(0, 0, 0)}, {RECT{1, 1, 9, 5}, kWhite}}));

    // Slots outside 0..13 change nothing; the fill and outline follow theirs.
    const QZColorFrameDrawingRecord before = drawing.Record();
    drawing.SetColor(14, RGBAColor<short>{9, 9, 9, 0});
    drawing.SetColor(-1, RGBAColor<short>{9, 9, 9, 0});
    for (int slot = 0; slot < kColorFrameSlots; ++slot) EXPECT_EQ(drawing.Record().colors[slot], before.colors[slot]);
    drawing.SetColor(11, RGBAColor<short>{0, 0, 200, 0});
    drawing.SetColor(0, RGBAColor<short>{200, 0, 0, 0});
    drawing.SetColor(5, RGBAColor<short>{1, 2, 3, 0});  // kept only
    EXPECT_EQ(drawing.Record().colors[5], (RGBAColor<short>{1, 2, 3, 0}));
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 10, 6}, RGB(200, 0, 0)}, {RECT{1, 1, 9, 5}, RGB(0, 0, 200)}}));

    // Every draw paints: nothing is kept between them.
    Prefill();
    context.BeginDraw(nullptr);
    drawing.ShowPressed(context, frame);
    context.EndDraw();
    EXPECT_EQ(Shown()[0], Px(RGB(200, 0, 0)));
    EXPECT_FALSE(drawing.IsFaceValid());

    // An owner that is no colour frame is not painted.
    PlainControl plain;
    Prefill();
    Paint(drawing, plain);
    EXPECT_EQ(Shown(), Golden({}));

    // The base object keeps none of the extended values.
    drawing.SetCaptionHeight(20);
    drawing.SetCaptionFont(Font(12));
    drawing.propAlpha.Set(9);
    EXPECT_EQ(drawing.GetCaptionHeight(), 0);
    EXPECT_FALSE(drawing.GetCaptionFont());
    EXPECT_FALSE(drawing.GetFramePlacement());
    EXPECT_EQ(drawing.GetAlpha(), 0);
    EXPECT_FALSE(drawing.SetPartBitmap(0, nullptr, RECT{0, 0, 1, 1}, &frame));
}

TEST_F(ColourFrameDrawing, TheFrameBitmapIsTakenOnlyFromPartZeroWhollyInsideTheSkin) {
    CQZ_ColorFrameExtended drawing;
    CQZ_DIB skin;
    ASSERT_NE(skin.CreateFromParams(20, 10, 24, 0), 0);
    skin.Fill(RGB(0, 120, 0));
    struct Case {
        int part;
        RECT rect;
        bool taken;
    };
    for (const Case c : {Case{1, {0, 0, 10, 10}, false}, Case{0, {0, 0, 0, 10}, false}, Case{0, {0, 0, 21, 10}, false},
                         Case{0, {0, 0, 20, 11}, false}, Case{0, {-1, 0, 5, 5}, false}, Case{0, {10, 0, 20, 10}, true}}) {
        SCOPED_TRACE(testing::Message() << c.part << " " << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                        << "," << c.rect.bottom);
        EXPECT_EQ(drawing.SetPartBitmap(c.part, &skin, c.rect, &frame), c.taken);
    }
    const SmartPointer<CQZ_DIB> taken = drawing.GetFrameBitmap();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->GetWidth(), 10);
    // Refusals keep it, and so does a missing control or skin.
    EXPECT_FALSE(drawing.SetPartBitmap(0, &skin, RECT{0, 0, 5, 5}, nullptr));
    EXPECT_FALSE(drawing.SetPartBitmap(0, nullptr, RECT{0, 0, 5, 5}, &frame));
    EXPECT_EQ(drawing.GetFrameBitmap(), taken);

    // A placement without source takes the whole bitmap, and SRCCOPY for a raster operation of 0.
    SmartPointer<QZBitmapPlacement> placement(new QZBitmapPlacement);
    placement->rop = 0;
    drawing.SetFramePlacement(placement);
    EXPECT_EQ(drawing.GetFramePlacement()->source.right, 10);
    EXPECT_EQ(drawing.GetFramePlacement()->source.bottom, 10);
    EXPECT_EQ(drawing.GetFramePlacement()->rop, static_cast<uint32_t>(SRCCOPY));

    // A null caption font, or the one held, is ignored.
    const SmartPointer<LOGFONT> font = Font(12);
    drawing.SetCaptionFont(font);
    drawing.SetCaptionFont(SmartPointer<LOGFONT>());
    EXPECT_EQ(drawing.GetCaptionFont(), font);
}

TEST_F(ColourFrameDrawing, TheExtendedObjectFillsFromItsBitmapAndLeavesKeyPixelsOut) {
    CQZ_ColorFrameExtended drawing;
    frame.size = CQZSize<int>{8, 4};
    // Without a bitmap it fills from the base table.
    frame.style = QZCOLF_FLG_SOLID | QZCOLF_FLG_NOCAPTION;
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 8, 4}, kWhite}}));

    // A bitmap of the frame's size: left half black (the key), right half blue.
    CQZ_DIB skin;
    ASSERT_NE(skin.CreateFromParams(8, 4, 24, 0), 0);
    skin.Fill(RGB(0, 0, 0));
    RECT right{4, 0, 8, 4};
    for (int y = 0; y < 4; ++y)
        for (int x = 4; x < 8; ++x) {
            uint8_t* p = skin.GetBits() + y * skin.GetStride() + 3 * x;
            p[0] = 200, p[1] = 0, p[2] = 0;  // blue
        }
    ASSERT_TRUE(drawing.SetPartBitmap(0, &skin, RECT{0, 0, 8, 4}, &frame));
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 4, 4}, RGB(0, 0, 0)}, {right, RGB(0, 0, 200)}}));

    frame.style = QZCOLF_FLG_DRAWTRANSPARENT | QZCOLF_FLG_NOCAPTION;
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{right, RGB(0, 0, 200)}}));
    // Another key leaves the blue out instead.
    drawing.SetKeyColor(0, 0, 200, 255);
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 4, 4}, RGB(0, 0, 0)}}));

    // Placed by the placement, and as the edge: at the frame's own size the
    // bitmap is drawn as it is.
    drawing.SetKeyColor(0, 0, 0, 255);
    drawing.SetFramePlacement(SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(InitialDesignPlacement())));
    for (const uint32_t style : {QZCOLF_FLG_GENERICDRAWING, QZCOLF_FLG_AS_LINE}) {
        SCOPED_TRACE(style);
        frame.style = style | QZCOLF_FLG_NOCAPTION;
        Prefill();
        Paint(drawing, frame);
        EXPECT_EQ(Shown(), Golden({{RECT{0, 0, 4, 4}, RGB(0, 0, 0)}, {right, RGB(0, 0, 200)}}));
    }

    // Without a bitmap the edge is the etched line.
    CQZ_ColorFrameExtended plainEdge;
    frame.size = CQZSize<int>{4, 20};
    frame.style = QZCOLF_FLG_AS_LINE | QZCOLF_FLG_NOCAPTION;
    Prefill();
    Paint(plainEdge, frame);
    EXPECT_EQ(Shown(), Golden({{RECT{1, 1, 2, 20}, kWhite}, {RECT{0, 0, 1, 20}, kNearBlack}}));
}

TEST_F(ColourFrameDrawing, TheCaptionGoesIntoItsHeightOrWhereTheTextOffsetPutsIt) {
    CQZ_ColorFrameExtended drawing;
    frame.size = CQZSize<int>{120, 60};
    frame.text = "Caption";
    drawing.SetCaptionFont(Font(12));
    drawing.SetColor(255, 0, 0, 255);  // the text colour

    // No caption height with a degenerate offset: no text.
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({}));

    // In the top 20 rows, centred, left or right by the window style.
    drawing.SetCaptionHeight(20);
    struct Align {
        uint32_t windowStyle;
        int where;  // 0 centre, -1 left, 1 right
    };
    for (const Align a : {Align{0, 0}, Align{kColorFrameCaptionLeft | kColorFrameCaptionRight, 0},
                          Align{kColorFrameCaptionLeft, -1}, Align{kColorFrameCaptionRight, 1}}) {
        SCOPED_TRACE(a.windowStyle);
        frame.windowStyle = a.windowStyle;
        Prefill();
        Paint(drawing, frame);
        const RECT ink = Inked();
        ASSERT_LT(ink.left, ink.right);
        EXPECT_GE(ink.top, 0);
        EXPECT_LE(ink.bottom, 20);
        const int leftGap = ink.left, rightGap = 120 - ink.right;
        if (a.where == 0) {
            EXPECT_NEAR(leftGap, rightGap, 3);
        } else if (a.where < 0) {
            EXPECT_LE(leftGap, 2);
        } else {
            EXPECT_LE(rightGap, 2);
        }
    }
    // Only red (antialiased towards the blank) is inked.
    const std::vector<uint32_t> shown = Shown();
    for (uint32_t p : shown) {
        if (p != Px(kBlank)) {
            EXPECT_EQ(p & 0xFF00, 0u) << std::hex << p;
        }
    }

    // With style 0x400, or without text, nothing.
    frame.style = QZCOLF_FLG_NOCAPTION;
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({}));
    frame.style = 0;
    frame.text.clear();
    Prefill();
    Paint(drawing, frame);
    EXPECT_EQ(Shown(), Golden({}));
    frame.text = "Caption";

    // A text offset places the text with its format; negative offsets count
    // from the far edge: the last 60 pixels of the width, or of 20 rows.
    drawing.SetFormat(DT_LEFT | DT_TOP | DT_SINGLELINE);
    drawing.SetOffset(-60, 2, 0, 0);
    Prefill();
    Paint(drawing, frame);
    RECT ink = Inked();
    EXPECT_GE(ink.left, 60);
    EXPECT_LE(ink.left, 62);
    EXPECT_GE(ink.top, 2);
    drawing.SetOffset(0, -20, 0, 0);
    Prefill();
    Paint(drawing, frame);
    ink = Inked();
    EXPECT_GE(ink.top, 40);
    EXPECT_LE(ink.left, 2);
    // Without a caption font the offset text is not drawn.
    CQZ_ColorFrameExtended fontless;
    fontless.SetOffset(5, 5, 0, 0);
    Prefill();
    Paint(fontless, frame);
    EXPECT_EQ(Shown(), Golden({}));
}

}  // namespace colour_frame_drawing_test
