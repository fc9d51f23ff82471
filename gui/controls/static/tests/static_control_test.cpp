// The skinned static on head-less windows with its real drawing object (a
// counting one where a test counts invalidations): creation from records
// filled in code and its failures, the text scroll on the virtual clock, the
// colour, font and picture operations with and without a drawing object,
// sizing to the content, the caption mirror under a plain parent, and the
// mouse reaching listeners directly and through a drawing manager.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "gui/controls/static/static_control.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/text/utf8.h"
#include "platform/ui/update_region.h"

namespace static_control_test {

// The dialog id of the labels made by Make. The click test expects to find it again as the
// sender's id.
constexpr UINT kId = 300;

// A drawing object that counts how often the static tells it of a change.
class CountingDrawing : public CQZ_StaticGUIBase {
public:
    int changes = 0;
    // Counts first, then forwards to the base, so a label with this drawing object still does what
    // it does with the ordinary one.
    void Invalidate(CQZ_ControlBase& control) override {
        ++changes;
        CQZ_StaticGUIBase::Invalidate(control);
    }
};

// One button event, copied by value because the sender pointer is only looked at during the call.
struct Click {
    std::string kind;
    int id;
    POINT at;
};

class ClickRecorder : public CQZ_StaticListener {
public:
    std::vector<Click> clicks;
    int drawn = 0;
    void OnStaticLButtonDown(CQZ_Sender* s, UINT, POINT p) override { clicks.push_back({"down", s->id, p}); }
    void OnStaticLButtonUp(CQZ_Sender* s, UINT, POINT p) override { clicks.push_back({"up", s->id, p}); }
    void OnStaticDrawn(CQZ_Sender*, CDC*) override { ++drawn; }
};

// Fills a creation record. The rectangle goes in as four edges, not as a size: {10, 10, 110, 30}
// gives a client area of 100 × 20. The edges are stored as unsigned values, hence the casts.
QZStaticDesign Record(uint32_t options, uint32_t flags, const char* text, RECT rect) {
    QZStaticDesign d;
    d.options = options;
    d.designer[0] = WS_CHILD | WS_VISIBLE;
    d.designer[1] = static_cast<uint32_t>(rect.left), d.designer[2] = static_cast<uint32_t>(rect.top);
    d.designer[3] = static_cast<uint32_t>(rect.right), d.designer[4] = static_cast<uint32_t>(rect.bottom);
    d.flags = flags;
    // Cuts a text that is too long and still ends it with a terminator, so the test of an
    // unterminated text has to fill the buffer by hand.
    std::snprintf(d.text, sizeof d.text, "%s", text);
    d.textHeight = 12;
    return d;
}

class SkinnedStatic : public ::testing::Test {
protected:
    CWnd parent;
    std::unique_ptr<CQZ_Static> label;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        // Switched on before any label exists, so that its timers run on the virtual clock from
        // the start and move only through Advance.
        plat::clock::UseVirtual(true);
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "Plain title", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                                    nullptr));
    }
    // The order matters: the label goes while its parent window still exists, and the clock is
    // switched back last so that later tests do not inherit the virtual one.
    void TearDown() override {
        label.reset();
        parent.DestroyWindow();
        plat::clock::UseVirtual(false);
    }
    // Creates the label through a record with CREATE and INIT plus the options in "more". Each
    // call replaces the label of the call before, so a reference returned earlier must not be used
    // after the next Make.
    CQZ_Static& Make(uint32_t flags, const char* text, RECT rect = {10, 10, 110, 30}, uint32_t more = 0) {
        label = std::make_unique<CQZ_Static>();
        const QZStaticDesign d = Record(QZS_OPT_CREATE | QZS_OPT_INIT | more, flags, text, rect);
        // An EXPECT and not an ASSERT, because the fatal macros return without a value and cannot
        // stand in a function that returns a reference.
        EXPECT_EQ(label->Create(&parent, kId, &d), 1);
        Pump();
        return *label;
    }
    // Dispatches what is queued and returns as soon as the queue is empty. The limit of 10,000
    // messages keeps a window that posts to itself without end from hanging the test.
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Moves the clock and then dispatches, since a timer that has become due only acts once its
    // message is handled. The tests advance by one timer period per call, so that one call stands
    // for one tick.
    static void Advance(DWORD ms) {
        plat::clock::Advance(ms);
        Pump();
    }
    // Asks for the update region with FALSE, so nothing is erased. The region stays as it was, and
    // only validating or painting the window clears it.
    bool WindowInvalid() const {
        RECT r{};
        return ::GetUpdateRect(label->m_hWnd, &r, FALSE) != FALSE;
    }
};

TEST_F(SkinnedStatic, AWideTextWaitsTwoSecondsThenMovesAPixelPerTickAndComesBackFromTheRight) {
    CQZ_Static& s = Make(QZS_SCROLL_STRING, "A label text far wider than its one hundred pixels of client area");
    ASSERT_NE(s.GetScrollTimer(), 0u);
    const int32_t width = s.GetScrollTextWidth();
    // The text must be wider than the client area of 100 pixels, or the rest of the test would
    // have nothing to scroll.
    ASSERT_GT(width, 100);
    // 66 × 30 = 1,980 ms is still below the wait of 2,000 ms, so the offset is 0. The 67th tick
    // brings 2,010 ms and with it the first pixel.
    for (int tick = 1; tick <= 66; ++tick) Advance(30);  // 1,980 ms
    EXPECT_EQ(s.GetScrollOffset(), 0);
    EXPECT_EQ(s.GetScrollElapsed(), 1980u);
    Advance(30);
    EXPECT_EQ(s.GetScrollOffset(), 1);
    Advance(30);
    EXPECT_EQ(s.GetScrollOffset(), 2);
    // Without a further pause it reaches the text's end, then re-enters from the right edge.
    long before = s.GetScrollOffset();
    // Ends when the offset drops to zero or below, with "before" holding the last positive one.
    // The bound of width + 5 ticks is enough to walk the whole text at a pixel per tick and stops
    // the loop if the offset never turns.
    for (int tick = 0; tick < width + 5 && s.GetScrollOffset() > 0; ++tick) {
        before = s.GetScrollOffset();
        Advance(30);
    }
    // The offset runs up to width - 1, where one pixel column of the text is left. The next tick
    // puts it at -100, minus the client width, so the text starts just beyond the right edge.
    EXPECT_EQ(before, width - 1);
    EXPECT_EQ(s.GetScrollOffset(), -100);
    // The elapsed time stands at the full wait of 2,000 ms and no longer grows, which is why the
    // next tick moves at once instead of pausing again.
    EXPECT_EQ(s.GetScrollElapsed(), 2000u);
    Advance(30);
    EXPECT_EQ(s.GetScrollOffset(), -99);
    // A new text starts again at 0; destroying the window stops the timer.
    s.SetText("Another text that is also much wider than the label's client area", true);
    EXPECT_EQ(s.GetScrollOffset(), 0);
    EXPECT_NE(s.GetScrollTimer(), 0u);
    // Destroys the window but keeps the object, so that its timer id can still be read.
    s.DestroyWindow();
    EXPECT_EQ(s.GetScrollTimer(), 0u);
}

TEST_F(SkinnedStatic, TextsThatFitTinyClientsAndStaticsWithoutTheFlagNeverScroll) {
    const char* const wide = "A label text far wider than its one hundred pixels of client area";
    // Every row lacks one condition for scrolling: an overflowing text, a client area of more than
    // two pixels, or the flag. The narrow rows keep the wide text, so there only the width of 2 or
    // 1 pixels can be the reason.
    struct Case {
        const char* name;
        uint32_t flags;
        const char* text;
        RECT rect;
    } cases[] = {
        {"fits", QZS_SCROLL_STRING, "Short", {10, 10, 110, 30}},
        {"two pixels", QZS_SCROLL_STRING, wide, {10, 10, 12, 30}},
        {"one pixel", QZS_SCROLL_STRING, wide, {10, 10, 11, 30}},
        {"no flag", 0, wide, {10, 10, 110, 30}},
        {"empty", QZS_SCROLL_STRING, "", {10, 10, 110, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQZ_Static& s = Make(c.flags, c.text, c.rect);
        EXPECT_EQ(s.GetScrollTimer(), 0u);
        // 80 × 30 = 2,400 ms is well past the wait of 2,000 ms, so a label that did scroll would
        // have left offset 0 by now.
        for (int i = 0; i < 80; ++i) Advance(30);
        EXPECT_EQ(s.GetScrollOffset(), 0);
    }
}

TEST_F(SkinnedStatic, ColourSettersInvalidateOnChangeAndTheFrozenStateSparesOnlyTheWindow) {
    CQZ_Static& s = Make(0, "Colours");
    auto own = std::make_unique<CountingDrawing>();
    // The reference is taken before the pointer is moved into the label, which owns the drawing
    // object from then on. It stays good only while the label keeps that object.
    CountingDrawing& drawing = *own;
    s.SetDrawingObject(std::move(own));
    // The rows build on each other: each "same" row repeats the value the row before it has set.
    // The text colours invalidate only on a real change, the background does so even for an equal
    // colour, and the font setter leaves invalidating to its caller.
    struct Step {
        const char* name;
        void (*set)(CQZ_Static&);
        bool invalidates;
    } steps[] = {
        {"new active colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(10, 20, 30), kStaticKindActive); }, true},
        {"same active colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(10, 20, 30), kStaticKindActive); }, false},
        {"new disabled colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(1, 2, 3), kStaticKindDisabled); }, true},
        {"same disabled colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(1, 2, 3), kStaticKindDisabled); }, false},
        {"new text colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(9, 9, 9), kStaticKindNormal); }, true},
        {"same text colour", [](CQZ_Static& x) { x.SetTextColorOf(RGB(9, 9, 9), kStaticKindNormal); }, false},
        {"background", [](CQZ_Static& x) { x.SetBackgroundColor(RGB(40, 50, 60)); }, true},
        {"same background", [](CQZ_Static& x) { x.SetBackgroundColor(RGB(40, 50, 60)); }, true},
        {"font", [](CQZ_Static& x) { LOGFONT f{}; f.lfHeight = 9; x.SetFontOf(&f, kStaticKindAll); }, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ::ValidateRect(s.m_hWnd, nullptr);
        // Read after the window was validated, so that neither the update region nor the count
        // carries anything over from the step before.
        const int before = drawing.changes;
        step.set(s);
        EXPECT_EQ(WindowInvalid(), step.invalidates);
        // Compares with "greater than" because a step may tell the drawing object more than once;
        // only whether it was told matters.
        EXPECT_EQ(drawing.changes > before, step.invalidates);
    }
    // The previous colour of the last kind handled (active, normal, disabled in this order).
    EXPECT_EQ(s.SetTextColorOf(RGB(7, 7, 7), kStaticKindActive | kStaticKindNormal), RGB(9, 9, 9));
    // Before the call the active colour was (10, 20, 30) and the normal one (9, 9, 9). Normal is
    // handled after active, so its old colour is the one returned. Disabled was not among the
    // kinds and keeps (1, 2, 3).
    EXPECT_EQ(s.GetTextColorOf(kStaticKindActive), RGB(7, 7, 7));
    EXPECT_EQ(s.GetTextColorOf(kStaticKindDisabled), RGB(1, 2, 3));
    // The background comes back as separate components with an opaque alpha of 255, not as a
    // COLORREF.
    EXPECT_EQ(s.GetColor(), (RGBAColor<short>{40, 50, 60, 255}));

    // Frozen: the drawing object still hears of the change, the window is not invalidated.
    s.SetDesignState(s.GetDesignState() | kStaticStateFrozen);
    ::ValidateRect(s.m_hWnd, nullptr);
    const int before = drawing.changes;
    s.Refresh(true);
    EXPECT_EQ(drawing.changes, before + 1);
    EXPECT_FALSE(WindowInvalid());
}

TEST_F(SkinnedStatic, WithoutADrawingObjectEveryOperationAnswersItsDefault) {
    // The flag and the wide text would make this label scroll, so the missing timer further down
    // can only come from the missing drawing object.
    CQZ_Static& s = Make(QZS_SCROLL_STRING, "A label text far wider than its one hundred pixels of client area");
    s.SetDrawingObject(nullptr);
    // -1 as a COLORREF is 0xFFFFFFFF, which no RGB value can equal because RGB leaves the top byte
    // at zero. A caller can therefore tell it from a real colour.
    EXPECT_EQ(s.SetTextColorOf(RGB(1, 2, 3), kStaticKindAll), static_cast<COLORREF>(-1));
    EXPECT_EQ(s.GetTextColorOf(kStaticKindNormal), static_cast<COLORREF>(-1));
    EXPECT_EQ(s.SetDrawTextFlags(DT_CENTER, true), 0xFFFFFFFFu);
    const RGBAColor<short> black{0, 0, 0, 255};
    EXPECT_EQ(s.GetDisabledTextColor(), black);
    EXPECT_EQ(s.GetActiveTextColor(), black);
    EXPECT_EQ(s.GetSecondColor(), black);
    // The background falls back to opaque red, unlike the three colours above, which fall back to
    // black.
    EXPECT_EQ(s.GetColor(), (RGBAColor<short>{255, 0, 0, 255}));
    EXPECT_EQ(s.GetAlpha(), 255);
    EXPECT_EQ(s.GetDesignValue(), 0u);
    EXPECT_EQ(s.GetSecondRect(), (CQZRect<int>{}));
    EXPECT_FALSE(s.GetFont());
    EXPECT_FALSE(s.GetActiveFont());
    EXPECT_FALSE(s.GetDisabledFont());
    EXPECT_EQ(s.SetTextOffset(RECT{1, 2, 3, 4}), (CQZRect<int>{}));
    EXPECT_EQ(s.SetMinTextExtent(SIZE{5, 5}), (CQZSize<int>{}));
    CQZ_DIB picture;
    ASSERT_TRUE(picture.CreateFromParams(20, 10, 24, 0));
    EXPECT_EQ(s.SetBackgroundDib(&picture, RECT{0, 0, 10, 10}), 0);
    // With nothing to measure, the content counts as large as the client area: 110 - 10 = 100 by
    // 30 - 10 = 20.
    EXPECT_EQ(s.GetContentExtent(), (CQZSize<int>{100, 20}));
    EXPECT_EQ(::SendMessage(s.m_hWnd, STM_SETICON, 5, 0), 0);
    // Nothing scrolls, and painting draws nothing without failing.
    s.RestartTextScroll();
    EXPECT_EQ(s.GetScrollTimer(), 0u);
    ::InvalidateRect(s.m_hWnd, nullptr, FALSE);
    ::UpdateWindow(s.m_hWnd);
    EXPECT_EQ(s.DrawToMemoryRC(nullptr), 0);
}

TEST_F(SkinnedStatic, FontsPicturesAndTheirRefusals) {
    CQZ_Static& s = Make(0, "Fonts");
    // Init gave all three looks the library's font at the text height, in bold.
    ASSERT_TRUE(s.GetFont());
    // 12 is the text height that Record puts into every record.
    EXPECT_EQ(s.GetFont()->lfHeight, 12);
    EXPECT_EQ(s.GetFont()->lfWeight, FW_BOLD);
    // The same pointer, not just an equal font: both looks share one object after Init.
    EXPECT_EQ(s.GetActiveFont().get(), s.GetFont().get());
    LOGFONT other{};
    other.lfHeight = 20;
    s.SetFontOf(&other, 3);  // not a kind of its own: nothing changes
    s.SetFontOf(nullptr, kStaticKindAll);
    EXPECT_EQ(s.GetFont()->lfHeight, 12);
    // Gives the active look a font of its own. The normal look stays at 12 although both shared
    // one object, so the setter must not write into the shared font.
    s.SetFontOf(&other, kStaticKindActive);
    EXPECT_EQ(s.GetActiveFont()->lfHeight, 20);
    EXPECT_EQ(s.GetFont()->lfHeight, 12);
    LOGFONT out{};
    // A marker no font here uses, so that an untouched structure can be told from one that was
    // filled in.
    out.lfHeight = -1;
    EXPECT_EQ(s.GetFontOf(&out, kStaticKindDisabled), 0);
    EXPECT_EQ(out.lfHeight, -1);  // kind 4 copies nothing
    s.GetFontOf(&out, kStaticKindActive);
    EXPECT_EQ(out.lfHeight, 20);
    EXPECT_NE(::SendMessage(s.m_hWnd, WM_GETFONT, 0, 0), 0);

    CQZ_DIB picture;
    ASSERT_TRUE(picture.CreateFromParams(40, 16, 24, 0));
    CQZ_StaticGUIBase* drawing = s.GetDrawingObject();
    // The picture is 40 pixels wide and the rectangle starts at 50, so nothing of it is left after
    // clipping.
    EXPECT_EQ(s.SetBackgroundDib(&picture, RECT{50, 0, 60, 10}), 0);  // outside the picture
    EXPECT_EQ(s.SetBackgroundDib(nullptr, RECT{0, 0, 10, 10}), 0);
    // Both refused calls must leave the drawing object without a picture, so that the one found
    // below comes from the call that succeeds.
    EXPECT_FALSE(drawing->GetBitmap());
    // Set before the picture is handed over, so that the label takes over its size.
    s.SetDesignStyle(s.GetDesignStyle() | QZS_BITMAP_SIZE);
    EXPECT_EQ(s.SetBackgroundDib(&picture, RECT{10, 0, 60, 16}), 1);  // clipped to 30 × 16
    ASSERT_TRUE(drawing->GetBitmap());
    EXPECT_EQ(drawing->GetBitmap()->GetWidth(), 30);
    // The window shrinks from 100 × 20 to the clipped part: the columns 10 to 40 of the picture
    // and its full height of 16.
    EXPECT_EQ(s.GetSize(), (CQZSize<int>{30, 16}));
}

// Both rows start from a label of 100 × 40 at (10, 10) and end at 40 × 20. QZS_OPT_CENTERTOMINEXT
// is the option that leaves the corner alone. QZS_OPT_SIZETOMINEXT is the one that centres: 10 +
// (100 - 40) / 2 = 40 and 10 + (40 - 20) / 2 = 20.
TEST_F(SkinnedStatic, SizingToTheContentKeepsTheCornerOrCentres) {
    struct Case {
        const char* name;
        uint32_t option;
        CQZPoint<int> corner;
    } cases[] = {
        {"keep the corner", QZS_OPT_CENTERTOMINEXT, {10, 10}},
        {"centre", QZS_OPT_SIZETOMINEXT, {40, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label = std::make_unique<CQZ_Static>();
        QZStaticDesign d = Record(QZS_OPT_CREATE | QZS_OPT_INIT | QZS_OPT_MINTEXTEXT | QZS_OPT_MAXTEXTEXT | c.option,
                                  0, "Sized", RECT{10, 10, 110, 50});
        // Equal lower and upper limits fix the content at 40 × 20 whatever the text would measure,
        // so the result does not depend on the font.
        d.minTextExtent = d.maxTextExtent = POINT{40, 20};
        ASSERT_EQ(label->Create(&parent, kId, &d), 1);
        EXPECT_EQ(label->GetSize(), (CQZSize<int>{40, 20}));
        EXPECT_EQ(label->GetPosition(), c.corner);
    }
}

TEST_F(SkinnedStatic, CreateFailsOnlyForMissingPartsAndKeepsTheStepsDone) {
    // Used for all the failures in turn, which also shows that a failed Create leaves an object
    // that can be tried again.
    CQZ_Static s;
    QZStaticDesign d = Record(QZS_OPT_CREATE | QZS_OPT_INIT, 0, "X", RECT{0, 0, 10, 10});
    EXPECT_EQ(s.Create(nullptr, kId, &d), 0);
    EXPECT_EQ(s.Create(&parent, kId, nullptr), 0);
    d.options = QZS_OPT_SUBCLASS | QZS_OPT_INIT;
    EXPECT_EQ(s.Create(&parent, 999, &d), 0);  // no such item
    EXPECT_EQ(s.m_hWnd, nullptr);

    // Subclassed, then the creation fails: the subclassing stays, Init never ran.
    HWND item = ::CreateWindowEx(0, "Static", "Item text", WS_CHILD | WS_VISIBLE, 5, 5, 50, 20, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(301)), nullptr, nullptr);
    ASSERT_NE(item, nullptr);
    d.options = QZS_OPT_SUBCLASS | QZS_OPT_CREATE | QZS_OPT_INIT;
    EXPECT_EQ(s.Create(&parent, 301, &d), 0);
    EXPECT_EQ(s.m_hWnd, item);
    EXPECT_STREQ(s.GetText(), "Item text");

    // Init without a text: the window's own with QZS_GETTEXT, else empty.
    s.Init(301, "", 12, 0, QZS_GETTEXT, nullptr, nullptr, false);
    EXPECT_STREQ(s.GetText(), "Item text");
    // The same call without the flag drops the text read just before, so an empty argument means
    // an empty text and not "keep the old one".
    s.Init(301, "", 12, 0, 0, nullptr, nullptr, false);
    EXPECT_STREQ(s.GetText(), "");
    // Even an empty text counts as set.
    EXPECT_NE(s.GetDesignState() & kStaticStateTextSet, 0u);

    // A window created disabled starts disabled.
    CQZ_Static disabled;
    // Without QZS_OPT_INIT, so the disabled state has to come from the creation itself and not
    // from Init.
    d = Record(QZS_OPT_CREATE, 0, "", RECT{0, 0, 10, 10});
    d.designer[0] |= WS_DISABLED;
    ASSERT_EQ(disabled.Create(&parent, 302, &d), 1);
    EXPECT_EQ(disabled.GetDesignState() & kSimpleControlEnabled, 0u);
    ::EnableWindow(disabled.m_hWnd, TRUE);
    // The state bit follows the window when it is enabled later; it is not only read once at
    // creation.
    EXPECT_NE(disabled.GetDesignState() & kSimpleControlEnabled, 0u);
}

TEST_F(SkinnedStatic, ARecordTextWithoutEndIsCutAtACharacterBoundary) {
    label = std::make_unique<CQZ_Static>();
    QZStaticDesign d = Record(QZS_OPT_CREATE | QZS_OPT_INIT, 0, "", RECT{0, 0, 50, 20});
    // "é" is two bytes: 1,024 of them fill all 2,048 bytes, with no terminator.
    for (size_t i = 0; i + 1 < sizeof d.text; i += 2) d.text[i] = '\xC3', d.text[i + 1] = '\xA9';
    ASSERT_EQ(label->Create(&parent, kId, &d), 1);
    const std::string text = label->GetText().str();
    // Stopping at 2,047 bytes would halve the last "é", so the text ends one byte earlier: 1,023
    // characters of two bytes make 2,046.
    EXPECT_EQ(text.size(), 2046u);
    EXPECT_TRUE(plat::IsValidUtf8(text));
}

TEST_F(SkinnedStatic, UnderAPlainParentTheCaptionIsMirroredOnceAtInit) {
    // The record's text is empty, so the title can only come from the parent window that SetUp
    // created.
    CQZ_Static& s = Make(QZS_CAPTIONSTATIC, "");
    EXPECT_STREQ(s.GetText(), "Plain title");
    EXPECT_NE(s.GetDesignState() & kStaticStateActive, 0u);
    ::SetWindowText(parent.m_hWnd, "Renamed");
    ::SendMessage(parent.m_hWnd, WM_ACTIVATE, WA_INACTIVE, 0);
    // Lets anything posted by the rename or the deactivation arrive first, so that an update that
    // merely comes late would still be noticed.
    Pump();
    EXPECT_STREQ(s.GetText(), "Plain title");
    EXPECT_NE(s.GetDesignState() & kStaticStateActive, 0u);
}

TEST_F(SkinnedStatic, ClicksReachTheListenersWithTheDialogIdAndThePoint) {
    CQZ_Static& s = Make(0, "Click");
    ClickRecorder recorder;
    s.AddStaticListener(&recorder, 0);
    ::SendMessage(s.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
    ::SendMessage(s.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 5));
    ::SendMessage(s.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(7, 5));
    // The messages are sent, not posted, so the listener has heard everything by now without a
    // pump. The move in between adds no click.
    ASSERT_EQ(recorder.clicks.size(), 2u);
    EXPECT_EQ(recorder.clicks[0].kind, "down");
    EXPECT_EQ(recorder.clicks[0].id, static_cast<int>(kId));
    EXPECT_EQ(recorder.clicks[0].at.x, 4);
    EXPECT_EQ(recorder.clicks[1].kind, "up");
    // 7 is the point of the release itself, not the 4 of the press or the 6 of the move.
    EXPECT_EQ(recorder.clicks[1].at.x, 7);
    // The recorder is a local and dies before the label, which lives until TearDown, so it has to
    // leave the list here.
    s.RemoveStaticListener(&recorder);
}

TEST_F(SkinnedStatic, AManagedStaticHandsItsClicksToTheManagerAndHearsThemBack) {
    CQZ_Static& s = Make(0, "Managed");
    CQZMemoryRCDrawingManager manager;
    // From here on the static hands its mouse events to the manager, which passes them back to the
    // static's listeners.
    ASSERT_TRUE(manager.RegisterDrawer(&s));
    ClickRecorder recorder;
    s.AddStaticListener(&recorder, 0);
    ::SendMessage(s.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 5));
    ::SendMessage(s.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 5));
    // Exactly two: the way through the manager must not report a click a second time.
    ASSERT_EQ(recorder.clicks.size(), 2u);
    EXPECT_EQ(recorder.clicks[0].kind, "down");
    EXPECT_EQ(recorder.clicks[0].at.x, 4);
    EXPECT_EQ(recorder.clicks[0].at.y, 5);
    EXPECT_EQ(recorder.clicks[1].kind, "up");
    // The manager is a local too and goes before the label, so the label is taken out of it first.
    manager.UnregisterDrawer(&s);
    s.RemoveStaticListener(&recorder);
}

// A listener that hears every paint and may draw the text itself.
class TextTaker : public CQZ_StaticListener {
public:
    bool take = false;
    int drawn = 0, offered = 0;
    void OnStaticDrawn(CQZ_Sender*, CDC* dc) override { drawn += dc != nullptr; }
    bool OnStaticDrawText(CQZ_Sender*, QZStaticTextDrawing* drawing) override {
        // Counts only the offers that carry a text, so a question without one would not satisfy
        // the test.
        offered += drawing != nullptr && drawing->text != nullptr;
        return take;
    }
};

TEST_F(SkinnedStatic, ListenersHearEachPaintAndMayDrawTheTextThemselves) {
    CQZ_Static& s = Make(QZS_USER_BACKGRND | QZS_TEXTALIGN_LEFT, "Hello World", RECT{10, 10, 130, 40},
                         QZS_OPT_BKGCOLOR);
    s.SetTextColorOf(RGB(255, 0, 0), kStaticKindAll);
    TextTaker taker;
    s.AddStaticListener(&taker, 0);
    // Paints the label at once and counts the pixels of its 120 × 30 client area that are exactly
    // the text colour. Blended edge pixels do not count, which is why the tests ask for a modest
    // "more than 20".
    auto inked = [&] {
        ::RedrawWindow(s.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(s.m_hWnd);
        int red = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) red += ::GetPixel(dc, x, y) == RGB(255, 0, 0);
        ::ReleaseDC(s.m_hWnd, dc);
        return red;
    };
    s.Refresh(false);
    EXPECT_GT(inked(), 20);
    EXPECT_GT(taker.drawn, 0);
    EXPECT_GT(taker.offered, 0);
    // The listener now claims the text but draws nothing. No red pixel may remain, which proves
    // that the skin left the text out.
    taker.take = true;
    s.Refresh(false);
    EXPECT_EQ(inked(), 0);
    s.RemoveStaticListener(&taker);
}

// A strip of three 10 × 10 frames: red, green, blue.
CQZ_DIB IconStrip() {
    CQZ_DIB strip;
    EXPECT_TRUE(strip.CreateFromParams(30, 10, 24, 0));
    const COLORREF frames[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int y = 0; y < 10; ++y) {
        // Steps by the stride and not by 30 × 3 = 90 bytes, because the rows of a DIB are padded
        // to a multiple of four.
        uint8_t* row = strip.GetBits() + y * strip.GetStride();
        for (int x = 0; x < 30; ++x) {
            const COLORREF c = frames[x / 10];
            // A COLORREF holds red in its lowest byte, while a 24-bit DIB stores blue first, so
            // the bytes go in from the top down.
            row[x * 3] = static_cast<uint8_t>(c >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(c);
        }
    }
    return strip;
}

TEST_F(SkinnedStatic, ItsAnimatedIconStepsOnItsTimerAndIsPaintedWithTheControl) {
    CQZ_DIB strip = IconStrip();
    label = std::make_unique<CQZ_Static>();
    QZStaticDesign d = Record(QZS_OPT_CREATE | QZS_OPT_INIT | QZS_OPT_BKGCOLOR | QZS_OPT_SETICONDIB |
                                  QZS_OPT_SETICONANIMATION | QZS_OPT_STARTICONANIMATION,
                              QZS_USER_BACKGRND, "", RECT{10, 10, 60, 30});
    d.backgroundColor = RGB(200, 200, 200);
    d.icon = &strip;
    d.iconPlacement = RECT{0, 0, 30, 10};
    d.iconCount = 3;
    // The animation runs over the frames 0 to 2 and takes a step every 50 ms, as the advances
    // below show.
    d.iconAnimation.first = 0;
    d.iconAnimation.second = 2;
    d.iconAnimation.fourth = 50;
    ASSERT_EQ(label->Create(&parent, kId, &d), 1);
    // Only paints what is already invalid and invalidates nothing itself. A new colour therefore
    // shows that the timer step asked for the repaint.
    auto pixel = [&](int x, int y) {
        ::UpdateWindow(label->m_hWnd);
        HDC dc = ::GetDC(label->m_hWnd);
        const COLORREF c = ::GetPixel(dc, x, y);
        ::ReleaseDC(label->m_hWnd, dc);
        return c;
    };
    Pump();
    EXPECT_EQ(label->GetIconFrame(), 0);
    EXPECT_EQ(pixel(5, 5), RGB(255, 0, 0));
    // x = 30 lies just outside the placement rectangle, so the background must show there.
    EXPECT_EQ(pixel(30, 5), RGB(200, 200, 200));
    Advance(50);
    EXPECT_EQ(label->GetIconFrame(), 1);
    EXPECT_EQ(pixel(5, 5), RGB(0, 255, 0));
    Advance(50);
    // From the start the colours run red at 0 ms, green at 50 ms and blue at 100 ms, one frame per
    // period.
    EXPECT_EQ(pixel(5, 5), RGB(0, 0, 255));
}

TEST_F(SkinnedStatic, ATextIsDrawnInTheColourOfTheLookItsStateChooses) {
    CQZ_Static& s = Make(QZS_USER_BACKGRND | QZS_TEXTALIGN_LEFT, "Hello World", RECT{10, 10, 130, 40},
                         QZS_OPT_BKGCOLOR);
    const COLORREF normal = RGB(255, 0, 0), active = RGB(0, 255, 0), disabled = RGB(0, 0, 255);
    s.SetTextColorOf(normal, kStaticKindNormal);
    s.SetTextColorOf(active, kStaticKindActive);
    s.SetTextColorOf(disabled, kStaticKindDisabled);
    auto inked = [&](COLORREF colour) {
        ::RedrawWindow(s.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        HDC dc = ::GetDC(s.m_hWnd);
        int n = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 120; ++x) n += ::GetPixel(dc, x, y) == colour;
        ::ReleaseDC(s.m_hWnd, dc);
        return n;
    };
    // Each step starts from the state the one before left behind, so the order of the rows
    // matters. The third row ends the active state before it disables the window.
    struct Step {
        const char* name;
        void (*apply)(CQZ_Static&);
        COLORREF shown;
    } steps[] = {
        {"enabled", [](CQZ_Static&) {}, normal},
        {"active", [](CQZ_Static& x) { x.SetActive(true); }, active},
        {"disabled", [](CQZ_Static& x) { x.SetActive(false); ::EnableWindow(x.m_hWnd, FALSE); }, disabled},
        {"enabled again", [](CQZ_Static& x) { ::EnableWindow(x.m_hWnd, TRUE); }, normal},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply(s);
        // Looks for all three colours after every step, so a text drawn in two looks at once would
        // fail as well as one in the wrong look.
        for (COLORREF colour : {normal, active, disabled}) {
            if (colour == step.shown) EXPECT_GT(inked(colour), 20);
            else EXPECT_EQ(inked(colour), 0);
        }
    }
}

TEST_F(SkinnedStatic, PicturesAreStretchedAsGenericGraphicsOrCentredOnTheControl) {
    CQZ_DIB strip = IconStrip();  // red, green and blue thirds
    CQZ_Static& s = Make(QZS_GENERIC_GRAPHICS, "", RECT{10, 10, 110, 30});
    // Keeps 10 columns on the left and 10 on the right. Across 100 pixels that leaves red at 0 to
    // 9, blue at 90 to 99, and the 10 green columns stretched over the 80 between.
    s.SetGenericOptions(RECT{10, 0, 10, 0}, QZS_GENERIC_HORIZONTAL);
    ASSERT_EQ(s.SetBackgroundDib(&strip, RECT{0, 0, 30, 10}), 1);
    const SmartPointer<CQZ_DIB> built = s.GetDrawingObject()->GetBitmap();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetWidth(), 100);  // the caps kept, the middle column stretched
    EXPECT_EQ(built->GetPixel(POINT{0, 0}), RGB(255, 0, 0));
    EXPECT_EQ(built->GetPixel(POINT{50, 0}), RGB(0, 255, 0));
    EXPECT_EQ(built->GetPixel(POINT{99, 0}), RGB(0, 0, 255));

    // Centred: a picture-sized rectangle in the middle of the old one, size kept.
    CQZ_Static& centred = Make(QZS_BITMAP_SIZE_CENTERED, "", RECT{10, 10, 110, 50});
    ASSERT_EQ(centred.SetBackgroundDib(&strip, RECT{0, 0, 30, 10}), 1);
    // The old rectangle is 100 × 40 at (10, 10) and the picture 30 × 10, so the corner moves to 10
    // + (100 - 30) / 2 = 45 and 10 + (40 - 10) / 2 = 25.
    EXPECT_EQ(centred.GetPosition(), (CQZPoint<int>{45, 25}));
    EXPECT_EQ(centred.GetSize(), (CQZSize<int>{100, 40}));
}

}  // namespace static_control_test
