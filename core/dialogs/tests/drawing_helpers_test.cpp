/*
 * Checks the frame and bevel drawing functions by comparing the exact lines they draw, without a
 * real device. A recording painter turns every line into text with its end points, colour and pen
 * width, and tracks its pens so that a leak or a wrong selection shows up. Each test draws into a
 * fresh painter and compares the whole list, so the order of the lines matters as well as their
 * places. The control frame tests also install a fake window geometry, which is shared state and
 * must be taken out again.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/dialogs/drawing_helpers.h"

namespace {

// Records every line as "x0,y0-x1,y1@colour/width" and checks pen handling:
// each created pen must be deleted, never while selected, and the pen that
// was selected before the call must be selected again at the end.
class RecordingPainter final : public IPainter {
public:
    struct Pen {
        COLORREF color;
        int width;
    };

    PainterPen CreatePen(int style, int width, COLORREF color) override {
        EXPECT_EQ(style, kPenSolid);
        colors.push_back(color);
        // Handles count up from 1 and are not reused, so deleting a pen twice is caught as an
        // unknown pen.
        const PainterPen pen = next_++;
        pens_[pen] = Pen{color, width};
        return pen;
    }
    PainterPen SelectPen(PainterPen pen) override {
        const PainterPen previous = selected_;
        selected_ = pen;
        return previous;
    }
    void DeletePen(PainterPen pen) override {
        // A GDI pen must not be deleted while it is selected, so callers have to select the
        // previous pen back first.
        EXPECT_NE(pen, selected_) << "pen deleted while selected";
        EXPECT_EQ(pens_.erase(pen), 1u) << "unknown pen deleted";
    }
    void MoveTo(int x, int y) override { at_ = POINT{x, y}; }
    void LineTo(int x, int y) override {
        // The line takes the colour of the pen selected now, and its end becomes the next start,
        // so a run of LineTo calls forms a connected path.
        lines.push_back(Line(at_, POINT{x, y}));
        at_ = POINT{x, y};
    }
    void Polyline(const POINT* points, int count) override {
        std::string text = "poly";
        for (int i = 0; i < count; ++i) text += " " + std::to_string(points[i].x) + "," + std::to_string(points[i].y);
        lines.push_back(text + Suffix());
    }

    // True only when every created pen was deleted and the pen selected at the start is selected
    // again.
    bool Clean() const { return pens_.empty() && selected_ == kOriginal; }

    std::vector<std::string> lines;
    std::vector<COLORREF> colors;   // of every pen made, in order

private:
    // Not in the pen map, so anything drawn before a created pen is selected is recorded as
    // "@none". It lies well above the handles these tests reach.
    static constexpr PainterPen kOriginal = 999;
    std::string Suffix() const {
        const auto it = pens_.find(selected_);
        if (it == pens_.end()) return "@none";
        // Width 1 is left out of the text, so "/4" appears only for wider pens.
        return "@" + Name(it->second.color) + (it->second.width != 1 ? "/" + std::to_string(it->second.width) : "");
    }
    static std::string Name(COLORREF c) {
        // Colours are matched against the table as it is at this moment, and the first match wins.
        // A colour outside these three is written as a decimal number.
        if (c == GetSystemColor(kSysColorButtonHighlight)) return "hi";
        if (c == GetSystemColor(kSysColorButtonShadow)) return "sh";
        if (c == GetSystemColor(kSysColor3dDarkShadow)) return "dk";
        return std::to_string(c);
    }
    std::string Line(POINT a, POINT b) const {
        return std::to_string(a.x) + "," + std::to_string(a.y) + "-" + std::to_string(b.x) + "," +
               std::to_string(b.y) + Suffix();
    }

    std::map<PainterPen, Pen> pens_;
    PainterPen next_ = 1;
    PainterPen selected_ = kOriginal;
    POINT at_{0, 0};
};

using Lines = std::vector<std::string>;

// There is nothing to compare: the test passes when none of the calls touches the null painter.
TEST(DrawingHelpers, NullPainterDrawsNothing) {
    Draw3DFrame(nullptr, DrawingRect{0, 0, 10, 10});
    DrawBevel(nullptr, 0, 0, 10, 10, 1, 2, true);
    DrawRectOutline(nullptr, 0, 0, 10, 10, 2, 3);
    DrawButtonFrame(nullptr, 0, 0, 10, 10, 0);
    int window = 0;
    DrawControlFrame(&window, &window, nullptr, 0);
}

TEST(DrawingHelpers, ThreeDimensionalFrameHasTwoLineShadow) {
    RecordingPainter dc;
    Draw3DFrame(&dc, DrawingRect{10, 20, 50, 60});
    // The right and bottom edges get two lines each, dark at 50 and 60 and shadow one unit further
    // in at 49 and 59. The bottom dark line runs to x 9, one unit past the left edge at 10,
    // because LineTo leaves out its end point on a real device.
    EXPECT_EQ(dc.lines, (Lines{"50,20-50,60@dk", "50,60-9,60@dk", "49,21-49,59@sh", "49,59-10,59@sh",
                               "49,20-10,20@hi", "10,20-10,60@hi"}));
    EXPECT_TRUE(dc.Clean());
}

TEST(DrawingHelpers, BevelRaisedAndSunkenSwapColours) {
    RecordingPainter raised;
    DrawBevel(&raised, 1, 2, 30, 40, GetSystemColor(kSysColorButtonHighlight),
              GetSystemColor(kSysColorButtonShadow), true);
    // The first colour goes to the left and top edges, the second to the bottom and right. The
    // right edge ends at y 1, one unit above the top at 2.
    EXPECT_EQ(raised.lines, (Lines{"1,40-1,2@hi", "1,2-30,2@hi", "1,40-30,40@sh", "30,40-30,1@sh"}));
    EXPECT_TRUE(raised.Clean());

    RecordingPainter sunken;
    DrawBevel(&sunken, 1, 2, 30, 40, GetSystemColor(kSysColorButtonHighlight),
              GetSystemColor(kSysColorButtonShadow), false);
    EXPECT_EQ(sunken.lines, (Lines{"1,40-1,2@sh", "1,2-30,2@sh", "1,40-30,40@hi", "30,40-30,1@hi"}));
}

TEST(DrawingHelpers, OneUnitHighBevelHasNoRightEdge) {
    RecordingPainter dc;
    DrawBevel(&dc, 0, 5, 20, 6, 7, 8, true);
    // From 5 to 6 the bevel is one unit high, and the fourth line is missing. The colours 7 and 8
    // are plain values, so they appear as numbers.
    EXPECT_EQ(dc.lines, (Lines{"0,6-0,5@7", "0,5-20,5@7", "0,6-20,6@8"}));
    EXPECT_TRUE(dc.Clean());
}

TEST(DrawingHelpers, WideOutlineClosesHalfAPenAboveTheCorner) {
    RecordingPainter dc;
    DrawRectOutline(&dc, 3, 10, 40, 30, 4, 0x123456);
    // The path ends at y 8 and not 10: half the pen width of 4 is taken off the top. 0x123456 is
    // 1193046 in decimal.
    EXPECT_EQ(dc.lines, (Lines{"poly 3,10 40,10 40,30 3,30 3,8@1193046/4"}));
    EXPECT_TRUE(dc.Clean());
}

TEST(DrawingHelpers, ButtonFrameStates) {
    struct Case {
        int state;
        Lines lines;
    };
    // Read together, the rows show which bits win: 0x01 swaps the colours of both the double and
    // the single frame, but 0x04 draws all four edges in shadow whatever 0x01 says. 0x08 and 0x10
    // give the same lines here, and 0x00 differs from them only in using the dark shadow.
    const Case cases[] = {
        // Double frame, raised: outer highlight/dark shadow, inner highlight/shadow one unit smaller.
        {0x02, {"0,10-0,0@hi", "0,0-20,0@hi", "0,10-20,10@dk", "20,10-20,-1@dk", "0,9-0,0@hi", "0,0-19,0@hi",
                "0,9-19,9@sh", "19,9-19,-1@sh"}},
        // Double frame sunken: the colours change places.
        {0x03, {"0,10-0,0@dk", "0,0-20,0@dk", "0,10-20,10@hi", "20,10-20,-1@hi", "0,9-0,0@sh", "0,0-19,0@sh",
                "0,9-19,9@hi", "19,9-19,-1@hi"}},
        // Flat, always raised even with the sunken bit.
        {0x05, {"0,10-0,0@sh", "0,0-20,0@sh", "0,10-20,10@sh", "20,10-20,-1@sh"}},
        {0x01, {"0,10-0,0@sh", "0,0-20,0@sh", "0,10-20,10@hi", "20,10-20,-1@hi"}},
        {0x08, {"0,10-0,0@hi", "0,0-20,0@hi", "0,10-20,10@sh", "20,10-20,-1@sh"}},
        {0x10, {"0,10-0,0@hi", "0,0-20,0@hi", "0,10-20,10@sh", "20,10-20,-1@sh"}},
        {0x00, {"0,10-0,0@hi", "0,0-20,0@hi", "0,10-20,10@dk", "20,10-20,-1@dk"}},
    };
    for (const Case& c : cases) {
        // A new painter for each state keeps one case's lines and pens out of the next.
        RecordingPainter dc;
        DrawButtonFrame(&dc, 0, 0, 20, 10, c.state);
        EXPECT_EQ(dc.lines, c.lines) << "state " << c.state;
        EXPECT_TRUE(dc.Clean());
    }
}

TEST(DrawingHelpers, ColoursComeFromTheTableAtEachCall) {
    SetSystemColor(kSysColorButtonHighlight, 0xABCDEF);
    RecordingPainter dc;
    DrawButtonFrame(&dc, 0, 0, 20, 10, 0x08);
    // The table is shared by the process, so it is reset before anything is compared. The expected
    // shadow can still be read afterwards because only the highlight was changed.
    ResetSystemColors();
    EXPECT_EQ(dc.colors, (std::vector<COLORREF>{0xABCDEF, GetSystemColor(kSysColorButtonShadow)}));
    // Indexes just outside the table at either end give 0.
    EXPECT_EQ(GetSystemColor(-1), 0u);
    EXPECT_EQ(GetSystemColor(kSysColorCount), 0u);
}

class FakeGeometry final : public IDrawingWindowGeometry {
public:
    bool ControlRectInParent(DrawingWindow parent, DrawingWindow control, DrawingRect& rect) override {
        // Windows are told apart by address alone. One pair is known, and any other combination
        // fails as if the control had no place in the parent.
        if (parent != &parentWindow || control != &controlWindow) return false;
        rect = DrawingRect{5, 7, 45, 27};
        return true;
    }
    int parentWindow = 0;
    int controlWindow = 0;
};

TEST(DrawingHelpers, ControlFrameUsesTheControlsPlaceInItsParent) {
    FakeGeometry geometry;
    SetDrawingWindowGeometry(&geometry);
    RecordingPainter full;
    DrawControlFrame(&geometry.parentWindow, &geometry.controlWindow, &full, 0x08);
    // The frame follows the rectangle from the fake geometry, 5,7 to 45,27, with the same colours
    // that state 0x08 gives a button frame.
    EXPECT_EQ(full.lines, (Lines{"5,27-5,7@hi", "5,7-45,7@hi", "5,27-45,27@sh", "45,27-45,6@sh"}));

    // State 0x10: only a line along the top edge (no right edge, nothing lower down).
    RecordingPainter top;
    DrawControlFrame(&geometry.parentWindow, &geometry.controlWindow, &top, 0x10);
    // The bottom is 8, one below the top at 7, instead of 27. That makes it a bevel one unit high,
    // which has no right edge.
    EXPECT_EQ(top.lines, (Lines{"5,8-5,7@hi", "5,7-45,7@hi", "5,8-45,8@sh"}));
    EXPECT_TRUE(top.Clean());

    RecordingPainter unknown;
    // First a control the geometry does not know, then a null parent: neither may draw.
    DrawControlFrame(&geometry.parentWindow, &geometry.parentWindow, &unknown, 0);
    DrawControlFrame(nullptr, &geometry.controlWindow, &unknown, 0);
    EXPECT_TRUE(unknown.lines.empty());
    // The geometry is a local object, so its pointer is withdrawn before the test ends. Without a
    // geometry even the known pair draws nothing.
    SetDrawingWindowGeometry(nullptr);
    DrawControlFrame(&geometry.parentWindow, &geometry.controlWindow, &unknown, 0);
    EXPECT_TRUE(unknown.lines.empty());
}

}  // namespace
