// Real knobs with their real drawing objects (given by InstallGuiControls),
// painted through their render contexts on a headless window and read back.
// The knob is 40 × 40 at (10, 10) with its pivot in the middle (20, 20). The
// 24-bit skin generated here holds three 40 × 40 cells side by side: the
// background, the lit arc and the cap (white with a dark block from its
// centre down to its bottom edge, so that its turn shows).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/gui_library_object.h"
#include "gui/controls/install/gui_controls.h"
#include "gui/dialogs/beauty_dialog.h"
#include "gui/library/library_settings.h"
#include "gui/drawing/objects/knob_drawing.h"
#include "gui/valuecontrols/knob.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace knob_drawing_test {

constexpr COLORREF kSkinBackground = RGB(0, 120, 0), kArc = RGB(220, 0, 0);
constexpr COLORREF kCapLight = RGB(255, 255, 255), kCapDark = RGB(0, 0, 90);
constexpr COLORREF kFill = RGB(0, 0, 200);

// Row y from the top of a 24-bit picture of either row order.
uint8_t* Row(CQZ_DIB& dib, int y) {
    const int rows = std::abs(dib.GetHeight());
    return dib.GetBits() + (dib.GetHeight() > 0 ? rows - 1 - y : y) * dib.GetStride();
}

void Put(CQZ_DIB& dib, int x, int y, COLORREF c) {
    uint8_t* p = Row(dib, y) + x * 3;
    p[0] = static_cast<uint8_t>(c >> 16), p[1] = static_cast<uint8_t>(c >> 8), p[2] = static_cast<uint8_t>(c);
}

// The cap's dark block: from the centre down to the bottom edge.
bool InCapBlock(int x, int y) { return x >= 16 && x < 24 && y >= 20; }

CQZ_DIB Skin() {
    CQZ_DIB skin;
    EXPECT_TRUE(skin.CreateFromParams(120, 40, 24, 0));
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            Put(skin, x, y, x < 40 ? kSkinBackground : x < 80 ? kArc : InCapBlock(x - 80, y) ? kCapDark : kCapLight);
    return skin;
}

int Red(COLORREF c) { return static_cast<int>(c & 0xFF); }
int Green(COLORREF c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(COLORREF c) { return static_cast<int>((c >> 16) & 0xFF); }

const RECT kBackgroundCell{0, 0, 40, 40}, kArcCell{40, 0, 80, 40}, kCapCell{80, 0, 120, 40};

class KnobDrawing : public ::testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_Knob> knob;
    CQZ_DIB skin = Skin();

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(InstallGuiControls());
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
    }
    void TearDown() override {
        knob.reset();
        parent.DestroyWindow();
        UninstallGuiControls();
    }
    // A knob from a record: the background cut from the skin, with the arc
    // and cap cells for the extended look.
    void Make(uint32_t flags, long maximum, long value, uint32_t options = 0, long def = 50) {
        knob = std::make_unique<CQZ_Knob>();
        QZKnobDesign d;
        d.options = QZK_OPT_CREATE | QZK_OPT_INIT | options;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        d.designer[1] = 10, d.designer[2] = 10, d.designer[3] = 50, d.designer[4] = 50;
        d.flags = flags;
        d.presets[0] = static_cast<int32_t>(maximum);
        d.presets[1] = static_cast<int32_t>(value);
        d.presets[2] = static_cast<int32_t>(def);
        d.background = &skin;
        d.placement = kBackgroundCell;
        d.positionIndicatorPlacement = kArcCell;
        d.knobPlacement = kCapCell;
        ASSERT_EQ(knob->Create(&parent, 5, &d), 1);
    }
    CQZ_KnobGUIBase& Plain() { return *dynamic_cast<CQZ_KnobGUIBase*>(knob->GetDrawingObject()); }
    CQZ_KnobGUIExtended& Extended() { return *dynamic_cast<CQZ_KnobGUIExtended*>(knob->GetDrawingObject()); }
    // Paints the knob and answers its render context's picture as COLORREFs, top row first.
    std::vector<COLORREF> Paint() {
        ::RedrawWindow(knob->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return Picture();
    }
    std::vector<COLORREF> Picture() {
        std::vector<COLORREF> picture;
        const uint32_t* p = knob->GetContext().Pixels();
        if (p == nullptr) return picture;
        for (int i = 0; i < 40 * 40; ++i)
            picture.push_back(RGB(static_cast<uint8_t>(p[i] >> 16), static_cast<uint8_t>(p[i] >> 8), static_cast<uint8_t>(p[i])));
        return picture;
    }
    static COLORREF At(const std::vector<COLORREF>& picture, int x, int y) { return picture[y * 40 + x]; }
    // The pointer's pixels (the given colour) in the four quarters about the centre:
    // lower left, upper left, upper right, lower right.
    static std::vector<int> Quarters(const std::vector<COLORREF>& picture, COLORREF colour) {
        std::vector<int> counts(4, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                if (At(picture, x, y) != colour || (x >= 19 && x <= 21) || (y >= 19 && y <= 21)) continue;
                const bool left = x < 20, up = y < 20;
                ++counts[left ? (up ? 1 : 0) : (up ? 2 : 3)];
            }
        return counts;
    }
};

// Angles from straight down, clockwise: 30..330 on a 300-degree knob and
// 0..360 on a full circle; values outside the range draw as its ends, and a
// maximum of 0 shows the start.
TEST_F(KnobDrawing, AnglesFollowTheValueClampedIntoTheRange) {
    struct Case {
        uint32_t flags;
        long maximum, value;
        double angle;
    };
    const Case cases[] = {
        {0, 100, 0, 30.0},   {0, 100, 50, 180.0},           {0, 100, 100, 330.0},
        {0, 100, -5, 30.0},  {0, 100, 150, 330.0},          {0, 0, 7, 30.0},
        {QZK_360DEGREES, 100, 25, 90.0}, {QZK_360DEGREES, 0, 7, 0.0}, {QZK_360DEGREES, 3, 1, 120.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.flags) + " " + std::to_string(c.maximum) + " " + std::to_string(c.value));
        Make(c.flags, c.maximum, 0);
        knob->SetValue(c.value);  // unclamped
        EXPECT_DOUBLE_EQ(CQZ_KnobGUIBase::GetAngle(*knob), c.angle);
    }
    CQZ_SimpleControl other;
    EXPECT_DOUBLE_EQ(CQZ_KnobGUIBase::GetAngle(other), 0.0) << "not a knob";
}

// The plain knob: a fill, or the background bitmap while the fill colour is
// magenta (as Init leaves it); the pointer turns clockwise from the bottom in
// the pointer colour, at the default value in the default colour, and the
// disabled look has none.
TEST_F(KnobDrawing, ThePlainKnobFillsAndTurnsItsPointerClockwise) {
    Make(0, 100, 0);
    std::vector<COLORREF> picture = Paint();
    ASSERT_EQ(picture.size(), 1600u);
    EXPECT_EQ(At(picture, 2, 2), kSkinBackground) << "magenta shows the bitmap";

    Plain().SetBackgroundColor(0, 0, 200, 255);
    struct Case {
        long value;
        std::vector<int> quarters;  // which quarter holds the pointer
    };
    const Case cases[] = {
        {0, {1, 0, 0, 0}},    // 30 degrees: left of the bottom
        {30, {0, 1, 0, 0}},   // 120
        {70, {0, 0, 1, 0}},   // 240
        {100, {0, 0, 0, 1}},  // 330: right of the bottom
    };
    const COLORREF pen = RGB(255, 255, 255);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        knob->SetPos(c.value, true);
        picture = Paint();
        EXPECT_EQ(At(picture, 1, 1), kFill);
        std::vector<int> hit = Quarters(picture, pen);
        for (int& n : hit) n = n > 4 ? 1 : n;  // a line of some pixels, or none
        EXPECT_EQ(hit, c.quarters);
    }
    // Straight up at 180 degrees, a line inset 6 from the edge (radius 14).
    knob->SetPos(51, false);
    knob->SetDefaultValue(51);
    picture = Paint();
    const COLORREF atDefault = RGB(160, 160, 160);
    EXPECT_EQ(At(picture, 20, 10), atDefault);
    EXPECT_EQ(At(picture, 20, 7), atDefault);
    EXPECT_EQ(At(picture, 20, 4), kFill) << "inset";
    EXPECT_EQ(At(picture, 20, 30), kFill);

    ::EnableWindow(knob->m_hWnd, FALSE);
    picture = Paint();
    EXPECT_EQ(At(picture, 20, 10), kFill) << "no pointer when disabled";
    EXPECT_EQ(Quarters(picture, atDefault), (std::vector<int>{0, 0, 0, 0}));

    // QZK_TRANSPARENT draws the bitmap directly, leaving its magenta out.
    for (uint32_t flags : {0u, QZK_TRANSPARENT}) {
        SCOPED_TRACE(flags);
        Put(skin, 3, 3, RGB(255, 0, 255));
        Make(flags, 100, 0);
        Paint();
        uint32_t* p = knob->GetContext().Pixels();
        ASSERT_NE(p, nullptr);
        p[3 * 40 + 3] = 0x00123456;  // what the context held
        knob->Refresh(true);
        picture = Paint();
        EXPECT_EQ(At(picture, 2, 2), kSkinBackground);
        EXPECT_EQ(At(picture, 3, 3), flags == 0 ? RGB(255, 0, 255) : RGB(0x12, 0x34, 0x56));
        Put(skin, 3, 3, kSkinBackground);
    }
}

// Two paints of an unchanged knob draw once: a picture changed behind the
// drawing object's back stays until the value or a drawing value changes.
TEST_F(KnobDrawing, AnUnchangedKnobDrawsOnce) {
    for (uint32_t flags : {0u, QZK_EXTENDEDDESIGN}) {
        SCOPED_TRACE(flags);
        Make(flags, 100, 40, QZK_OPT_POSITIONINDICATORDIB | QZK_OPT_KNOBDIB);
        EXPECT_EQ(Paint().size(), 1600u);
        uint32_t* p = knob->GetContext().Pixels();
        ASSERT_NE(p, nullptr);
        for (int i = 0; i < 1600; ++i) p[i] = 0x00123456;
        std::vector<COLORREF> picture = Paint();
        EXPECT_EQ(At(picture, 2, 2), RGB(0x12, 0x34, 0x56));
        knob->SetPos(41, false);
        picture = Paint();
        EXPECT_EQ(std::count(picture.begin(), picture.end(), RGB(0x12, 0x34, 0x56)), 0) << "drawn again";
        // So is a change of the plain record's values, in either look.
        for (int i = 0; i < 1600; ++i) p[i] = 0x00123456;
        knob->SetPivotPoint(POINT{21, 20});
        picture = Paint();
        EXPECT_EQ(std::count(picture.begin(), picture.end(), RGB(0x12, 0x34, 0x56)), 0) << "a new centre";
    }
}

// The extended knob's arc: the clip polygon of the guide's two angles, the
// arc bitmap shown only inside it, and the arc start 32 radians (about 33.5
// degrees) past straight down.
TEST_F(KnobDrawing, TheExtendedArcIsRevealedUpToTheValuesAngle) {
    Make(QZK_EXTENDEDDESIGN, 30, 1, QZK_OPT_POSITIONINDICATORDIB);
    EXPECT_EQ(Extended().GetArcStart(), (CQZPoint<int>{9, 37}));
    auto points = [&] {
        std::vector<std::pair<int, int>> out;
        for (const POINT& p : Extended().ArcPolygon(*knob)) out.emplace_back(p.x, p.y);
        return out;
    };
    using Points = std::vector<std::pair<int, int>>;
    EXPECT_EQ(points(), (Points{{20, 20}, {9, 37}, {7, 35}}));  // 40 degrees
    knob->SetPos(11, false);                                     // 140 degrees
    EXPECT_EQ(points(), (Points{{20, 20}, {9, 37}, {0, 40}, {0, 0}, {7, 5}}));
    std::vector<COLORREF> picture = Paint();
    EXPECT_EQ(At(picture, 4, 20), kArc) << "left of the centre, inside the sweep";
    EXPECT_EQ(At(picture, 35, 20), kSkinBackground) << "right of it, beyond";
    EXPECT_EQ(At(picture, 22, 36), kSkinBackground) << "the gap at the bottom";
    knob->SetPos(30, false);  // 330 degrees: the whole sweep
    picture = Paint();
    EXPECT_EQ(At(picture, 35, 20), kArc);
    EXPECT_EQ(At(picture, 20, 4), kArc);
    EXPECT_EQ(At(picture, 15, 38), kSkinBackground) << "the gap between the start and the end";

    // A full circle starts straight down.
    Make(QZK_EXTENDEDDESIGN | QZK_360DEGREES, 30, 1, QZK_OPT_POSITIONINDICATORDIB);
    EXPECT_EQ(Extended().GetArcStart(), (CQZPoint<int>{20, 40}));
}

// The cap turns with the angle, clockwise on screen like the pointer: its
// dark block points down at 0 degrees, left at 90 and up at 180. Each
// golden is the cap cell turned by exact quarter turns about its middle;
// the turn's linear sampling may differ from it within a pixel of the
// block's edges.
TEST_F(KnobDrawing, TheCapTurnsClockwiseOnScreen) {
    struct Case {
        long value;  // of 4 on a full circle: a quarter turn each
        int quarters;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.value * 90);
        Make(QZK_EXTENDEDDESIGN | QZK_360DEGREES, 4, c.value, QZK_OPT_KNOBDIB);
        const std::vector<COLORREF> picture = Paint();
        int compared = 0, wrong = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Turn (x, y) back by the quarter turns to find the cap pixel it shows.
                int sx = x, sy = y;
                for (int q = 0; q < c.quarters; ++q) {
                    const int tx = sy, ty = 39 - sx;
                    sx = tx, sy = ty;
                }
                bool edge = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) edge |= InCapBlock(sx + dx, sy + dy) != InCapBlock(sx, sy);
                if (edge || x < 1 || y < 1 || x > 38 || y > 38) continue;
                const COLORREF expected = InCapBlock(sx, sy) ? kCapDark : kCapLight;
                const COLORREF got = At(picture, x, y);
                ++compared;
                wrong += std::abs(Red(got) - Red(expected)) > 8 || std::abs(Green(got) - Green(expected)) > 8 ||
                         std::abs(Blue(got) - Blue(expected)) > 8;
            }
        EXPECT_GT(compared, 1000);
        EXPECT_EQ(wrong, 0);
    }
}

// Bitmap setters answer false for empty rectangles, rectangles beyond the
// skin (also by one pixel) and part numbers they do not take; the part
// before stays. The extended object hands part 0 to the plain one and still
// answers false.
TEST_F(KnobDrawing, BitmapSettersRefuseWhatTheyDoNotTake) {
    Make(0, 100, 0);
    CQZ_KnobGUIBase& plain = Plain();
    const SmartPointer<CQZ_DIB> before = plain.GetBackground();
    ASSERT_TRUE(before);
    struct Case {
        const char* name;
        int part;
        RECT source;
    };
    const Case refused[] = {
        {"empty", 0, {10, 10, 10, 30}},
        {"one pixel beyond the right", 0, {81, 0, 121, 40}},
        {"one pixel beyond the bottom", 0, {0, 1, 40, 41}},
        {"negative", 0, {-1, 0, 39, 40}},
        {"part 1 of the plain knob", 1, {40, 0, 80, 40}},
        {"part 2 of the plain knob", 2, {80, 0, 120, 40}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(plain.SetPartBitmap(c.part, &skin, c.source, *knob));
        EXPECT_EQ(plain.GetBackground().get(), before.get());
    }
    EXPECT_TRUE(plain.SetPartBitmap(0, &skin, RECT{80, 0, 120, 40}, *knob)) << "the right edge itself fits";
    EXPECT_NE(plain.GetBackground().get(), before.get());

    Make(QZK_EXTENDEDDESIGN, 100, 0);
    CQZ_KnobGUIExtended& extended = Extended();
    EXPECT_FALSE(extended.GetArcBitmap());
    EXPECT_FALSE(extended.SetPartBitmap(3, &skin, kArcCell, *knob));
    EXPECT_FALSE(extended.SetPartBitmap(-1, &skin, kArcCell, *knob));
    EXPECT_FALSE(extended.SetPartBitmap(1, &skin, RECT{40, 0, 80, 41}, *knob));
    EXPECT_FALSE(extended.GetArcBitmap());
    EXPECT_TRUE(extended.SetPartBitmap(1, &skin, kArcCell, *knob));
    EXPECT_TRUE(extended.SetPartBitmap(2, &skin, kCapCell, *knob));
    const SmartPointer<CQZ_DIB> background = extended.GetBackground();
    EXPECT_FALSE(extended.SetPartBitmap(0, &skin, kCapCell, *knob));
    EXPECT_NE(extended.GetBackground().get(), background.get()) << "taken, though the answer is false";
}

// The knob's set-up reaches its drawing object: the pivot, the colours, the
// needle reduction (answering the one before), and the size of the knob when
// it is resized.
TEST_F(KnobDrawing, TheKnobsSettingsReachItsDrawingObject) {
    Make(0, 100, 0);
    CQZ_KnobGUIBase& plain = Plain();
    EXPECT_EQ(plain.GetCentre(), (CQZPoint<int>{20, 20}));
    EXPECT_EQ(plain.GetBackgroundColor(), (RGBAColor<short>{255, 0, 255, 255}));
    knob->SetColors(RGB(1, 2, 3), RGB(4, 5, 6));
    EXPECT_EQ(plain.GetPointerColor(), (RGBAColor<short>{1, 2, 3, 255}));
    EXPECT_EQ(plain.GetPointerDefaultColor(), (RGBAColor<short>{4, 5, 6, 255}));
    EXPECT_EQ(knob->SetNeedleReduction(9), 6);
    EXPECT_EQ(knob->SetNeedleReduction(2), 9);
    knob->SetPivotPoint(POINT{7, 8});
    EXPECT_EQ(plain.GetCentre(), (CQZPoint<int>{7, 8}));
    knob->SetSize(30, 24);
    EXPECT_EQ(plain.GetCentre(), (CQZPoint<int>{15, 12}));
}

// A skinned dialog builds a real knob from a layout file, a control template
// and a skin bitmap file written by the test; the knob paints its skin and
// pointer into its window and turns with a click and the forwarded wheel.
class KnobLayoutDialog : public CQZ_BeautyDialog {
public:
    std::string folder;
    bool loaded = false;
    BOOL OnInitDialog() override {
        CQZ_BeautyDialog::OnInitDialog();
        loaded = LoadLayout(folder.c_str(), "layout.ini", this);
        return TRUE;
    }
    bool Open(const std::string& f) {
        folder = f;
        // An empty 200 x 100 popup dialog template.
        words_ = {static_cast<uint16_t>(WS_POPUP | WS_VISIBLE), static_cast<uint16_t>((WS_POPUP | WS_VISIBLE) >> 16),
                  0, 0, 0, 0, 0, 200, 100, 0, 0, 0};
        return CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(words_.data())) != FALSE;
    }

private:
    std::vector<uint16_t> words_;
};

TEST(KnobLayout, ADesignersKnobPaintsItsSkinAndPointerAndTurns) {
    namespace fs = std::filesystem;
    plat::desktop::RegisterStandardControls();
    const std::string root =
        (fs::temp_directory_path() / ("vidcraft_knob_layout_" + std::to_string(::getpid()))).string() + "/";
    fs::create_directories(root + "templates");
    ASSERT_TRUE(InitGuiLibraryObject());
    ASSERT_TRUE(InstallGuiControls());
    ASSERT_TRUE(Skin().WriteBMP(root + "templates/knob.bmp"));
    std::ofstream(root + "templates/controls.ini", std::ios::binary)
        << "[general]\ndibStandard=" << root << "templates/knob.bmp\n"
        << "[Knob]\ncontrolClass=CQZ_Knob\noptions=QZK_OPT_INIT|QZK_OPT_KNOBCOLOR\nflags=QZK_MOUSEROTATE\n"
        << "placement=0 0 40 40\ncolorPen=255 255 0\ncolorDefault=0 255 255\n";
    std::ofstream(root + "layout.ini", std::ios::binary)
        << "[DIALOG]\nname=KnobLayout\nposition=0, 0, 200, 100\ncontrolTemplateFile=templates/controls.ini\n"
        << "[Volume]\ntype=CQZ_Knob\ntemplate=Knob\ncreate=create\nstyle=WS_VISIBLE\nposition=10, 10, 50, 50\n";
    {
        KnobLayoutDialog dialog;
        ASSERT_TRUE(dialog.Open(root));
        ASSERT_TRUE(dialog.loaded);
        QZLayoutControlEntry entry;
        ASSERT_GE(dialog.FindControlEntry("Volume", &entry), 0);
        auto* knob = dynamic_cast<CQZ_Knob*>(entry.control);
        ASSERT_NE(knob, nullptr);
        ASSERT_NE(knob->m_hWnd, nullptr);
        EXPECT_EQ(knob->GetSize(), (CQZSize<int>{40, 40}));
        EXPECT_EQ(knob->GetMaximum(), 100);
        EXPECT_EQ(knob->GetValue(), 0);

        // The pen colour's pixels in the lower-left and lower-right quarters, over the skin's background.
        auto read = [&] {
            ::RedrawWindow(knob->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            HDC dc = ::GetDC(knob->m_hWnd);
            int background = 0, lowerLeft = 0, lowerRight = 0;
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 40; ++x) {
                    const COLORREF c = ::GetPixel(dc, x, y);
                    background += c == kSkinBackground;
                    if (c == RGB(255, 255, 0) && y > 21) (x < 19 ? lowerLeft : lowerRight) += 1;
                }
            ::ReleaseDC(knob->m_hWnd, dc);
            return std::vector<int>{background > 1400, lowerLeft > 4, lowerRight > 4};
        };
        EXPECT_EQ(read(), (std::vector<int>{1, 1, 0})) << "at 0: 30 degrees, left of the bottom";
        // A click right of the middle steps it (the knob takes the mouse), the wheel turns it.
        plat::desktop::ResetInput();
        plat::desktop::MouseMove(10 + 30, 10 + 20);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        MSG msg{};
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
        EXPECT_EQ(knob->GetValue(), 1);
        for (int turn = 0; turn < 10; ++turn) ::SendMessage(knob->m_hWnd, 0x4E0, static_cast<WPARAM>(120), 0);
        EXPECT_EQ(knob->GetValue(), 100);
        EXPECT_EQ(read(), (std::vector<int>{1, 0, 1})) << "at the maximum: 330 degrees, right of it";
        dialog.DestroyWindow();
    }
    UninstallGuiControls();
    ShutdownGuiLibraryObject();
    ResetGuiLibrarySettings();
    fs::remove_all(root);
}

}  // namespace knob_drawing_test
