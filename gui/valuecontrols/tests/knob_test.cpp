// The rotary knob as a real child window, driven by scripted input on the
// headless screen. Its drawing object here is a recording stand-in made by
// the knob's maker; the real looks are tested with the drawing objects.
// Geometry: the parent is a frameless popup at the screen's origin and the
// knob a 41 x 41 child at (10, 10), so its centre is (20, 20) in client
// coordinates and (30, 30) on the screen, and the warp radius is 19.
#include "gui/valuecontrols/knob.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace knob_test {

using Log = std::vector<std::string>;

std::string Colour(short r, short g, short b, short a) {
    return std::to_string(r) + " " + std::to_string(g) + " " + std::to_string(b) + " " + std::to_string(a);
}

// Records what the knob hands it; logs into the test's shared log, so that a
// replaced object is seen to hear nothing more.
class FakeKnobDrawing : public IQZKnobDrawing {
public:
    FakeKnobDrawing(Log& log, int number, bool extended) : log_(log), number_(number), extended_(extended) {}
    ~FakeKnobDrawing() override { log_.push_back("#" + std::to_string(number_) + " deleted"); }

    void OnPropertyChanged(CQZ_Sender*, int32_t event) override {
        if (event == kKnobValueEvent) log_.push_back("#" + std::to_string(number_) + " value changed");
    }
    void Invalidate(CQZ_ControlBase&) override { ++invalidations; }
    void ShowNormal(IQZMemoryRC&, CQZ_ControlBase&) override { log_.push_back("normal"); }
    void ShowDisabled(IQZMemoryRC&, CQZ_ControlBase&) override { log_.push_back("disabled"); }
    bool SetPartBitmap(int part, const CQZ_DIB*, const RECT& r, CQZ_ControlBase&) override {
        log_.push_back("part " + std::to_string(part) + " " + std::to_string(r.left) + "," + std::to_string(r.top) +
                       "," + std::to_string(r.right) + "," + std::to_string(r.bottom));
        if (part == 0 && partSize.cx > 0) {
            background = SmartPointer<CQZ_DIB>(new CQZ_DIB());
            background->CreateFromParams(partSize.cx, partSize.cy, 32, 0);
        }
        return true;
    }
    SmartPointer<CQZ_DIB> GetBackground() const override { return background; }
    RGBAColor<short> GetBackgroundColor() const override { return {}; }
    void SetBackgroundColor(short r, short g, short b, short a) override { log_.push_back("fill " + Colour(r, g, b, a)); }
    RGBAColor<short> GetPointerColor() const override { return {}; }
    void SetPointerColor(short r, short g, short b, short a) override { log_.push_back("pen " + Colour(r, g, b, a)); }
    RGBAColor<short> GetPointerDefaultColor() const override { return {}; }
    void SetPointerDefaultColor(short r, short g, short b, short a) override {
        log_.push_back("at default " + Colour(r, g, b, a));
    }
    int GetPointerInset() const override { return inset_; }
    void SetPointerInset(int inset) override {
        inset_ = inset;
        log_.push_back("inset " + std::to_string(inset));
    }
    CQZPoint<int> GetCentre() const override { return {}; }
    void SetCentre(int x, int y) override { log_.push_back("centre " + std::to_string(x) + " " + std::to_string(y)); }
    bool IsExtended() const override { return extended_; }
    void SetArcStart(float radians) override { log_.push_back("arc start " + std::to_string(static_cast<int>(radians))); }

    int invalidations = 0;
    CQZSize<int> partSize{0, 0};  // the background part made by part 0, when set
    SmartPointer<CQZ_DIB> background;

private:
    Log& log_;
    int number_;
    bool extended_;
    int inset_ = 6;
};

// The parent records 0x9004 with the knob's value at the moment it arrives.
class Parent : public CWnd {
public:
    Log log;
    CQZ_Knob* knob = nullptr;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kKnobMessage) {
            log.push_back("0x9004 id " + std::to_string(wParam) + " " + std::to_string(lParam) + " (knob at " +
                          std::to_string(knob != nullptr ? knob->GetValue() : -1) + ")");
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class Knob : public ::testing::Test {
protected:
    Parent parent;
    Log drawingLog;
    std::unique_ptr<CQZ_Knob> knob;
    std::vector<FakeKnobDrawing*> made;
    KnobDrawingMaker before;
    CQZ_DIB skin;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        plat::desktop::ResetInput();
        before = SetKnobDrawingMaker([this](bool extended) {
            auto fake = std::make_unique<FakeKnobDrawing>(drawingLog, static_cast<int>(made.size()) + 1, extended);
            made.push_back(fake.get());
            return fake;
        });
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, nullptr, nullptr));
        skin.CreateFromParams(64, 64, 32, 0);
    }
    void TearDown() override {
        knob.reset();
        parent.DestroyWindow();
        SetKnobDrawingMaker(std::move(before));
        plat::desktop::ResetInput();
        plat::ui::ResetKeyState();
    }
    static QZKnobDesign Record(uint32_t options, uint32_t flags, long maximum = 100, long value = 0, long def = 50) {
        QZKnobDesign d;
        d.options = QZK_OPT_CREATE | QZK_OPT_INIT | options;
        d.designer[0] = WS_CHILD | WS_VISIBLE;
        d.designer[1] = 10, d.designer[2] = 10, d.designer[3] = 51, d.designer[4] = 51;
        d.flags = flags;
        d.presets[0] = static_cast<int32_t>(maximum);
        d.presets[1] = static_cast<int32_t>(value);
        d.presets[2] = static_cast<int32_t>(def);
        d.placement = RECT{1, 2, 42, 43};
        d.positionIndicatorPlacement = RECT{0, 0, 10, 10};
        d.knobPlacement = RECT{10, 10, 20, 20};
        d.penColor = 0x030201;
        d.defaultColor = 0x0000FF;
        d.needleReduction = 4;
        return d;
    }
    int Make(const QZKnobDesign& d) {
        knob = std::make_unique<CQZ_Knob>();
        parent.knob = knob.get();
        QZKnobDesign copy = d;
        copy.background = &skin;
        const int answer = knob->Create(&parent, 7, &copy);
        Pump();
        parent.log.clear();
        drawingLog.clear();
        return answer;
    }
    void MakeKnob(uint32_t flags, long maximum, long value, long def = 50) {
        ASSERT_EQ(Make(Record(0, flags, maximum, value, def)), 1);
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) ::DispatchMessage(&msg);
    }
    // Client coordinates of the knob to the screen.
    static void MoveTo(int x, int y) {
        plat::desktop::MouseMove(x + 10, y + 10);
        Pump();
    }
    static POINT Cursor() {
        POINT p{};
        ::GetCursorPos(&p);
        return POINT{p.x - 10, p.y - 10};
    }
    Log Take() {
        Pump();
        Log all = parent.log;
        parent.log.clear();
        return all;
    }
};

// Create's steps: the parts of the look it asks for, the colours as opaque
// RGBA, the needle reduction, the pivot (half the size without the option,
// the record's unless its x is negative) and the arc start of the extended look.
TEST_F(Knob, CreateHandsTheDrawingObjectItsPartsColoursAndPivot) {
    struct Case {
        const char* name;
        uint32_t options;
        uint32_t flags;
        POINT pivot;
        Log expected;
    };
    const uint32_t all = QZK_OPT_KNOBCOLOR | QZK_OPT_NEEDLEREDUCTION | QZK_OPT_POSITIONINDICATORDIB | QZK_OPT_KNOBDIB;
    const Case cases[] = {
        {"plain", all, 0, {0, 0},
         {"fill 255 0 255 255", "part 0 1,2,42,43", "centre 20 20", "pen 1 2 3 255", "at default 255 0 0 255", "inset 4"}},
        {"extended, 300 degrees", all, QZK_EXTENDEDDESIGN, {0, 0},
         {"fill 255 0 255 255", "part 0 1,2,42,43", "part 1 0,0,10,10", "part 2 10,10,20,20", "centre 20 20",
          "arc start 32", "pen 1 2 3 255", "at default 255 0 0 255", "inset 4"}},
        {"extended, full circle, no colours", QZK_OPT_POSITIONINDICATORDIB, QZK_EXTENDEDDESIGN | QZK_360DEGREES, {0, 0},
         {"fill 255 0 255 255", "part 0 1,2,42,43", "part 1 0,0,10,10", "centre 20 20", "arc start 0"}},
        {"the record's pivot", QZK_OPT_PIVOTPOINT, 0, {5, 7}, {"fill 255 0 255 255", "part 0 1,2,42,43", "centre 5 7"}},
        {"a pivot with negative x keeps the drawing object's", QZK_OPT_PIVOTPOINT, 0, {-1, 7},
         {"fill 255 0 255 255", "part 0 1,2,42,43"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QZKnobDesign d = Record(c.options, c.flags);
        d.pivot = c.pivot;
        knob = std::make_unique<CQZ_Knob>();
        d.background = &skin;
        drawingLog.clear();
        ASSERT_EQ(knob->Create(&parent, 7, &d), 1);
        Log looks;  // the drawing object also hears the initial value
        for (const std::string& line : drawingLog)
            if (line.find("value changed") == std::string::npos) looks.push_back(line);
        EXPECT_EQ(looks, c.expected);
        EXPECT_EQ(knob->GetDrawingObject()->IsExtended(), (c.flags & QZK_EXTENDEDDESIGN) != 0);
        EXPECT_EQ(knob->GetMaximum(), 100);
        EXPECT_EQ(knob->GetDefaultValue(), 50);
        EXPECT_EQ(knob->GetId(), 7u);
        EXPECT_NE(knob->IsDesignDirty(), 0);
        EXPECT_EQ(knob->GetContext().GetSize(), (CQZSize<int>{41, 41}));
    }
}

TEST_F(Knob, CreateAnswersZeroForMissingInputsAndWithoutADrawingObject) {
    knob = std::make_unique<CQZ_Knob>();
    const QZKnobDesign d = Record(0, 0);
    EXPECT_EQ(knob->Create(nullptr, 7, &d), 0);
    EXPECT_EQ(knob->Create(&parent, 7, nullptr), 0);
    EXPECT_EQ(knob->Create(&parent, 7, &d), 1);
    EXPECT_EQ(knob->Create(&parent, 8, &d), 0) << "a second window is refused";

    // No drawing object after the init step: 0, with the window and values made.
    SetKnobDrawingMaker(nullptr);
    ASSERT_EQ(Make(Record(QZK_OPT_NEEDLEREDUCTION, 0, 80, 30)), 0);
    EXPECT_NE(knob->m_hWnd, nullptr);
    EXPECT_EQ(knob->GetDrawingObject(), nullptr);
    EXPECT_EQ(knob->GetValue(), 30);
    EXPECT_EQ(knob->SetNeedleReduction(9), 0);
    EXPECT_EQ(knob->IsDesignDirty(), 0) << "never marked, so it never paints";

    // Subclassing needs the dialog item.
    knob = std::make_unique<CQZ_Knob>();
    QZKnobDesign sub = Record(0, 0);
    sub.options = QZK_OPT_SUBCLASS | QZK_OPT_INIT;
    EXPECT_EQ(knob->Create(&parent, 99, &sub), 0);
}

// SetParameters replaces the drawing object each time; the old one leaves the
// knob's listener list before it is deleted, so it hears nothing more (and
// ASan sees no use after the delete).
TEST_F(Knob, SetParametersReplacesTheDrawingObjectAndItsListener) {
    MakeKnob(0, 100, 10);
    knob->SetPos(20, false);
    EXPECT_EQ(drawingLog, (Log{"#1 value changed"}));
    drawingLog.clear();
    knob->SetParameters(7, 100, 50, 40, QZK_EXTENDEDDESIGN, &parent);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(knob->GetDrawingObject()->IsExtended());
    EXPECT_EQ(drawingLog, (Log{"#1 deleted", "#2 value changed"}));
    drawingLog.clear();
    knob->SetPos(41, false);
    EXPECT_EQ(drawingLog, (Log{"#2 value changed"}));
    knob.reset();
    EXPECT_EQ(drawingLog.back(), "#2 deleted");
}

// SetPos stores, then corrects below 0 and above the maximum, each store an
// event 18 (kept as the knob always did); the same value without force none.
TEST_F(Knob, SetPosRaisesAnEventForEachStore) {
    class Events : public CQZPropertyChangedListener {
    public:
        Log log;
        CQZ_Knob* knob = nullptr;
        void OnPropertyChanged(CQZ_Sender* s, int32_t event) override {
            log.push_back(std::to_string(event) + " id " + std::to_string(s->id) + " " + std::to_string(knob->GetValue()));
        }
    } events;
    struct Case {
        long maximum, start, value;
        bool force;
        Log expected;
    };
    const Case cases[] = {
        {100, 10, 10, false, {}},
        {100, 10, 10, true, {"18 id 7 10"}},
        {100, 10, 60, false, {"18 id 7 60"}},
        {100, 10, 150, false, {"18 id 7 150", "18 id 7 100"}},
        {100, 10, -5, false, {"18 id 7 -5", "18 id 7 0"}},
        {-1, 10, -5, false, {"18 id 7 -5", "18 id 7 0", "18 id 7 -1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " of " + std::to_string(c.maximum));
        MakeKnob(0, c.maximum, c.start);
        events.knob = knob.get();
        knob->AddListenerForEvents(&events, 0);
        events.log.clear();
        knob->SetPos(c.value, c.force);
        EXPECT_EQ(events.log, c.expected);
        knob->RemoveListenerIfSet(&events);
    }
}

// A press steps one unit towards its side of the middle, clamped, after
// posting the value it had; it captures the mouse until the release.
TEST_F(Knob, APressPostsTheValueBeforeItsStep) {
    struct Case {
        const char* name;
        long maximum, start;
        int x;
        long expected;
    };
    const Case cases[] = {
        {"right of the middle", 100, 40, 21, 41},
        {"the middle counts as left", 100, 40, 20, 39},
        {"right at the maximum stays", 100, 100, 30, 100},
        {"left at 0 stays", 100, 0, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeKnob(0, c.maximum, c.start);
        MoveTo(c.x, 20);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        EXPECT_EQ(knob->GetValue(), c.expected);
        EXPECT_EQ(Take(), (Log{"0x9004 id 7 " + std::to_string(c.start) + " (knob at " + std::to_string(c.expected) + ")"}));
        EXPECT_NE(knob->GetDesignState() & kKnobDragging, 0u);
        EXPECT_EQ(::GetCapture(), knob->m_hWnd);
        EXPECT_EQ(::GetFocus(), knob->m_hWnd);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
        EXPECT_EQ(knob->GetDesignState() & kKnobDragging, 0u);
        EXPECT_EQ(::GetCapture(), nullptr);
        plat::desktop::ResetInput();
    }
    // Another window taking the mouse ends the drag: later moves turn nothing.
    MakeKnob(0, 100, 40);
    ::SendMessage(knob->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));
    ASSERT_NE(knob->GetDesignState() & kKnobDragging, 0u);
    ::SetCapture(parent.m_hWnd);
    EXPECT_EQ(knob->GetDesignState() & kKnobDragging, 0u);
    ::SendMessage(knob->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(35, 20));
    EXPECT_EQ(knob->GetValue(), 41);
    ::ReleaseCapture();
}

// Double clicks in the middle half toggle between the default and the last
// value away from it; in the outer quarters they press.
TEST_F(Knob, MiddleDoubleClicksToggleBetweenDefaultAndPreviousValue) {
    MakeKnob(0, 100, 80);  // the initial value is the previous one
    auto doubleClick = [&](int x) { ::SendMessage(knob->m_hWnd, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, 20)); };
    doubleClick(20);
    EXPECT_EQ(knob->GetValue(), 50);
    EXPECT_EQ(Take(), (Log{"0x9004 id 7 50 (knob at 50)"}));
    doubleClick(11);
    EXPECT_EQ(knob->GetValue(), 80);
    doubleClick(29);
    EXPECT_EQ(knob->GetValue(), 50);
    EXPECT_EQ(knob->GetPreviousValue(), 80);

    // A press away from the default makes that value the previous one.
    knob->SetPos(70, false);
    ::SendMessage(knob->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 20));
    ::SendMessage(knob->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(30, 20));
    EXPECT_EQ(knob->GetValue(), 71);
    EXPECT_EQ(knob->GetPreviousValue(), 70);
    Take();

    // The outer quarters press: right steps up, left steps down.
    doubleClick(40);
    EXPECT_EQ(knob->GetValue(), 72);
    EXPECT_EQ(Take(), (Log{"0x9004 id 7 71 (knob at 72)"}));
    ::SendMessage(knob->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 20));
    doubleClick(9);
    EXPECT_EQ(knob->GetValue(), 71);
    EXPECT_EQ(Take(), (Log{"0x9004 id 7 72 (knob at 71)"}));
    ::SendMessage(knob->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(9, 20));

    // The right button reports the unchanged value.
    ::SendMessage(knob->m_hWnd, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(9, 20));
    EXPECT_EQ(Take(), (Log{"0x9004 id 7 71 (knob at 71)"}));
}

// The wheel and the drags over full-circle and 300-degree knobs. A wheel
// step is sent before the value changes; a rotary drag's first move puts the
// pointer on the knob's circle at its value and the move that warp makes is
// ignored; a 300-degree knob pins in the gap at its bottom; a knob with
// maximum 0 drags linearly and never wraps.
TEST_F(Knob, WheelAndDragsOverFullCircleAndThreeHundredDegreeKnobs) {
    enum Kind { kWheel, kDrag };
    struct Case {
        const char* name;
        uint32_t flags;
        long maximum, start;
        Kind kind;
        int wheel;                  // the wheel delta
        bool shift;
        std::vector<POINT> path;    // the drag: the press, then the moves
        long expected;
        std::vector<long> values;   // the values reported in order
        POINT warp;                 // the pointer after the first move (client coordinates)
    };
    const uint32_t full = QZK_360DEGREES;
    const uint32_t rotary = QZK_MOUSEROTATE;
    const Case cases[] = {
        {"wheel up wraps a full circle", full, 100, 95, kWheel, 120, false, {}, 5, {5}, {}},
        {"wheel down wraps a full circle", full, 100, 0, kWheel, -120, false, {}, 90, {90}, {}},
        {"wheel up stops at 300 degrees", 0, 100, 95, kWheel, 120, false, {}, 100, {100}, {}},
        {"wheel down stops at 300 degrees", 0, 100, 0, kWheel, -120, false, {}, 0, {0}, {}},
        {"Shift steps by one", 0, 100, 40, kWheel, 120, true, {}, 41, {41}, {}},
        {"the sign is the low word's", 0, 100, 40, kWheel, 0x18000, false, {}, 30, {30}, {}},
        {"a zero delta does nothing", 0, 100, 40, kWheel, 0x10000, false, {}, 40, {}, {}},
        {"a full circle with maximum 0 does not wrap", full, 0, 0, kWheel, -120, false, {}, 0, {0}, {}},
        // Press at the middle (one down), the first move warps, the warp's own
        // move changes nothing (both report), then the moves.
        {"rotary 300 degrees follows the angle", rotary, 100, 50, kDrag, 0, false,
         {{20, 20}, {25, 5}, {30, 1}}, 59, {50, 49, 49, 59}, {20, 2}},
        {"rotary 300 degrees pins at the maximum in the gap", rotary, 100, 80, kDrag, 0, false,
         {{20, 20}, {25, 5}, {39, 25}, {30, 39}, {10, 39}, {1, 25}}, 100, {80, 79, 79, 84, 100, 100, 100}, {38, 20}},
        {"rotary 300 degrees pins at 0 in the gap", rotary, 100, 10, kDrag, 0, false,
         {{20, 20}, {25, 5}, {10, 39}, {30, 39}}, 0, {10, 9, 9, 0, 0}, {5, 30}},
        {"rotary full circle crosses the bottom", rotary | full, 100, 80, kDrag, 0, false,
         {{20, 20}, {25, 5}, {30, 39}, {10, 39}}, 7, {80, 79, 79, 92, 7}, {38, 24}},
        {"rotary full circle warps to its value", rotary | full, 100, 26, kDrag, 0, false,
         {{21, 20}, {25, 5}}, 27, {26, 27, 27}, {2, 18}},
        {"linear: right and up", 0, 100, 50, kDrag, 0, false, {{20, 20}, {25, 18}}, 56, {50, 56}, {25, 18}},
        {"linear at the end of a full circle never wraps", full, 100, 98, kDrag, 0, false,
         {{21, 20}, {26, 20}}, 100, {98, 100}, {26, 20}},
        {"maximum 0 drags linearly", rotary, 0, 0, kDrag, 0, false, {{20, 20}, {30, 10}}, 0, {0, 0}, {30, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeKnob(c.flags, c.maximum, c.start);
        plat::ui::SetKeyDown(VK_SHIFT, c.shift);
        Log expected;
        if (c.kind == kWheel) {
            ::SendMessage(knob->m_hWnd, 0x4E0, static_cast<WPARAM>(static_cast<uint32_t>(c.wheel)), 0);
            // Sent: the knob still had its old value when the report arrived.
            for (long v : c.values)
                expected.push_back("0x9004 id 7 " + std::to_string(v) + " (knob at " + std::to_string(c.start) + ")");
        } else {
            MoveTo(c.path[0].x, c.path[0].y);
            plat::desktop::MouseButton(VK_LBUTTON, true);
            Pump();
            for (size_t i = 1; i < c.path.size(); ++i) {
                MoveTo(c.path[i].x, c.path[i].y);
                if (i != 1) continue;
                const POINT at = Cursor();
                EXPECT_EQ(at.x, c.warp.x);
                EXPECT_EQ(at.y, c.warp.y);
            }
            plat::desktop::MouseButton(VK_LBUTTON, false);
            // Posted: each arrives after its step.
            Log got = Take();
            Log values;
            for (const std::string& line : got) values.push_back(line.substr(0, line.find(" (")));
            for (long v : c.values) expected.push_back("0x9004 id 7 " + std::to_string(v));
            EXPECT_EQ(values, expected);
            expected.clear();
        }
        EXPECT_EQ(knob->GetValue(), c.expected);
        if (c.kind == kWheel) {
            EXPECT_EQ(Take(), expected);
        }
        plat::desktop::ResetInput();
        plat::ui::ResetKeyState();
    }
}

TEST_F(Knob, AngleToFractionMeasuresFromTheBottom) {
    struct Case {
        int dx, dy;
        float full, partial;
    };
    const Case cases[] = {
        {0, 0, 0.5f, 0.5f},      // no offset reads as the top
        {0, -10, 0.5f, 0.5f},    // top
        {10, 0, 0.75f, 0.8f},    // right
        {-10, 0, 0.25f, 0.2f},   // left
        {0, 10, 1.0f, 1.1f},     // bottom, in the gap of a 300-degree knob
        {-1, 1000, 0.0f, -0.1f}, // just left of the bottom
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_NEAR(CQZ_Knob::AngleToFraction(c.dx, c.dy, true), c.full, 1e-3f);
        EXPECT_NEAR(CQZ_Knob::AngleToFraction(c.dx, c.dy, false), c.partial, 1e-3f);
    }
}

// Painting: only once marked, the normal look while enabled and the disabled
// look otherwise; with QZK_BITMAPSIZE the knob takes its background's size.
TEST_F(Knob, PaintsItsTwoLooksAndTakesItsBitmapSize) {
    MakeKnob(0, 100, 10);
    ::InvalidateRect(knob->m_hWnd, nullptr, TRUE);
    ::UpdateWindow(knob->m_hWnd);
    EXPECT_EQ(drawingLog, (Log{"normal"}));
    drawingLog.clear();
    ::EnableWindow(knob->m_hWnd, FALSE);
    ::UpdateWindow(knob->m_hWnd);
    EXPECT_EQ(drawingLog, (Log{"disabled"}));
    EXPECT_GT(made.back()->invalidations, 0);

    knob = std::make_unique<CQZ_Knob>();
    SetKnobDrawingMaker([this](bool extended) {
        auto fake = std::make_unique<FakeKnobDrawing>(drawingLog, 9, extended);
        fake->partSize = CQZSize<int>{30, 24};
        return fake;
    });
    QZKnobDesign d = Record(0, QZK_BITMAPSIZE);
    d.background = &skin;
    ASSERT_EQ(knob->Create(&parent, 7, &d), 1);
    EXPECT_EQ(knob->GetSize(), (CQZSize<int>{30, 24}));
    EXPECT_EQ(knob->GetContext().GetSize(), (CQZSize<int>{30, 24}));
}

}  // namespace knob_test
