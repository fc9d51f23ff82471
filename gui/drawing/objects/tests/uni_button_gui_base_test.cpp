// The button's drawing object against a test button state (a control base
// with its state, style, size and text set by the test) and a real memory
// render context: the bitmap each look shows, the kept face and what
// outdates it, the fonts made, the text's place, the marker, the focus
// frame, the listener events, the preferred size, the state bitmaps and the
// markup text through a fake document that draws the raw text.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/log/logger.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/drawing/objects/uni_button_gui_base.h"
#include "gui/drawing/objects/markup_text_document.h"
#include "gui/rendering/memory_render_context.h"

namespace uni_button_gui_base_test {

constexpr int kW = 60, kH = 20;

// The pixel as 0xRRGGBB.
uint32_t Rgb(COLORREF c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

DIBPointer Solid(int w, int h, COLORREF colour) {
    DIBPointer dib(new CQZ_DIB());
    EXPECT_TRUE(dib->CreateFromParams(w, h, 24, 0));
    for (int y = 0; y < h; ++y) {
        uint8_t* row = dib->GetBits() + y * dib->GetStride();
        for (int x = 0; x < w; ++x) {
            row[x * 3] = static_cast<uint8_t>(colour >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(colour >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(colour);
        }
    }
    return dib;
}

// A fake markup document: it counts its parses and draws the raw text with DrawText.
struct FakeMarkup : CQZMarkupTextDocument {
    static inline int parses = 0;
    static inline std::string lastText;
    std::string text;
    uint32_t format = 0;
    int SetText(const std::string& t, uint32_t f, SmartPointer<LOGFONT>) override {
        ++parses;
        lastText = text = t;
        format = f;
        return 0;
    }
    void Draw(IQZMemoryRC& context, const RECT& rect) override {
        RECT r = rect;
        ::SetBkMode(context.GetDC()->GetSafeHdc(), TRANSPARENT);
        ::DrawText(context.GetDC()->GetSafeHdc(), text.c_str(), -1, &r, format);
    }
};

struct Events : CQZ_UniButtonGUIBaseListener {
    std::vector<std::string> seen;
    void OnBackgroundDrawn(CQZ_Sender* s, CDC*) override { seen.push_back("background " + std::to_string(s->id)); }
    void OnTextDrawing(CQZ_Sender*, CDC*, const RECT& r) override {
        seen.push_back("text " + std::to_string(r.right) + "x" + std::to_string(r.bottom));
    }
    void OnDrawIcon(CQZ_Sender*, IQZMemoryRC*, HICON, const CQZRect<int>& r) override {
        seen.push_back("icon " + std::to_string(r.left) + "," + std::to_string(r.top));
    }
};

// The button as its drawing object reads it: the control base's state,
// style, extended style, size and id, and a text kept here as the button
// window keeps its own.
class TestButton : public CQZ_ControlBase {
public:
    CString GetText() const override { return text_; }
    void SetText(CString text) override { text_ = std::move(text); }

private:
    CString text_;
};

class ButtonDrawing : public testing::Test {
protected:
    TestButton button;
    CQZ_UniButtonGUIBase gui;
    CQZControlRC rc;
    void SetUp() override {
        button.SetId(77);
        button.SetSize(kW, kH);
        button.SetDesignState(kButtonEnabled);
        button.AddListenerForEvents(&gui, 0);
        rc.SetSize(kW, kH);
        ASSERT_NE(rc.GetDC(), nullptr);
        Clear();
    }
    void TearDown() override { button.RemoveListenerIfSet(&gui); }
    void Clear(uint32_t argb = 0x00010203) {
        for (int i = 0; i < kW * kH; ++i) rc.Pixels()[i] = argb;
    }
    uint32_t At(int x, int y) const { return rc.Pixels()[y * kW + x] & 0xFFFFFF; }
    void Redraw(void (CQZ_UniButtonGUIBase::*look)(IQZMemoryRC&, CQZ_ControlBase&)) {
        gui.Invalidate(button);
        (gui.*look)(rc, button);
    }
    void WithText(const char* text) {
        button.SetText(text);
        button.SetDesignState(button.GetDesignState() | kButtonHasText);
    }
    // The first and last columns and rows holding a pixel other than `back`, as l, t, r, b.
    RECT Inked(uint32_t back) const {
        RECT r{kW, kH, -1, -1};
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (At(x, y) != back) {
                    r.left = std::min<LONG>(r.left, x);
                    r.top = std::min<LONG>(r.top, y);
                    r.right = std::max<LONG>(r.right, x);
                    r.bottom = std::max<LONG>(r.bottom, y);
                }
        return r;
    }
};

constexpr COLORREF kStandard = RGB(200, 0, 0), kSecond = RGB(0, 200, 0), kPressed = RGB(0, 0, 200),
                   kMouseOver = RGB(200, 200, 0), kDisabled = RGB(0, 200, 200), kWhite = RGB(255, 255, 255);

TEST_F(ButtonDrawing, EachLookShowsItsBitmap) {
    gui.SetStandardDIB(Solid(kW, kH, kStandard));
    gui.SetSecondDIB(Solid(kW, kH, kSecond));
    gui.SetPressedDIB(Solid(kW, kH, kPressed));
    gui.SetMouseOverDIB(Solid(kW, kH, kMouseOver));
    gui.SetDisabledDIB(Solid(kW, kH, kDisabled));
    gui.SetHoverCheckedDIBIndex(-1);
    using Look = void (CQZ_UniButtonGUIBase::*)(IQZMemoryRC&, CQZ_ControlBase&);
    struct Case {
        const char* name;
        Look look;
        int32_t faceIndex;
        uint32_t state, style;
        int16_t hoverChecked, disabledChecked;
        COLORREF expected;
    } cases[] = {
        {"normal", &CQZ_UniButtonGUIBase::ShowNormal, 0, 1, 0, -1, -1, kStandard},
        {"normal, second face", &CQZ_UniButtonGUIBase::ShowNormal, 1, 1, 0, -1, -1, kSecond},
        {"hover", &CQZ_UniButtonGUIBase::ShowHover, 0, 5, 0, -1, -1, kMouseOver},
        {"pressed", &CQZ_UniButtonGUIBase::ShowPressed, 0, 3, 0, -1, -1, kPressed},
        {"status pressed under the mouse", &CQZ_UniButtonGUIBase::ShowPressed, 0, 7, QZB_STATUS, QZB_DIB_SECOND, -1,
         kSecond},
        {"status pressed, no hover-checked index", &CQZ_UniButtonGUIBase::ShowPressed, 0, 7, QZB_STATUS, -1, -1,
         kPressed},
        {"status pressed, mouse away", &CQZ_UniButtonGUIBase::ShowPressed, 0, 3, QZB_STATUS, QZB_DIB_SECOND, -1,
         kPressed},
        {"disabled", &CQZ_UniButtonGUIBase::ShowDisabled, 0, 0, 0, -1, -1, kDisabled},
        {"disabled and checked, no checked index", &CQZ_UniButtonGUIBase::ShowDisabled, 0, kButtonChecked, 0, -1,
         -1, kDisabled},
        {"disabled and checked", &CQZ_UniButtonGUIBase::ShowDisabled, 0, kButtonChecked, 0, -1, QZB_DIB_SECOND,
         kSecond},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gui.SetFaceIndex(c.faceIndex);
        gui.SetHoverCheckedDIBIndex(c.hoverChecked);
        gui.SetDisabledCheckedDIBIndex(c.disabledChecked);
        button.SetDesignState(c.state);
        button.SetDesignStyle(c.style);
        Clear();
        Redraw(c.look);
        EXPECT_EQ(At(0, 0), Rgb(c.expected));
        EXPECT_EQ(At(kW - 1, kH - 1), Rgb(c.expected));
    }
    // A face index outside 0..4 becomes -1 and shows no face: nothing is drawn.
    gui.SetFaceIndex(7);
    Clear();
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(gui.GetFaceIndex(), -1);
    EXPECT_EQ(At(0, 0), 0x010203u);
    EXPECT_FALSE(gui.GetFaceDIB());
}

TEST_F(ButtonDrawing, GenericDrawingPlacesTheFaceAcrossTheButtonAtItsOwnHeight) {
    gui.SetStandardDIB(Solid(40, 8, kStandard));
    gui.SetBackgroundColor(5, 6, 7, 255);
    // Without the extended flag the face is drawn whole at 0, 0 over the background.
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(39, 7), Rgb(kStandard));
    EXPECT_EQ(At(50, 3), 0x050607u);
    // With it the horizontal placement (borders 10, 0, 10, 0) spans the width, at the bitmap's height.
    button.SetDesignStyleEx(QZB_XFLG_GENERICDRAWING);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(50, 3), Rgb(kStandard));
    EXPECT_EQ(At(kW - 1, 7), Rgb(kStandard));
    EXPECT_EQ(At(30, 12), 0x050607u);
}

TEST_F(ButtonDrawing, WithoutADisabledBitmapTheDisabledLookIsAGreyCopy) {
    gui.SetStandardDIB(Solid(kW, kH, RGB(30, 60, 90)));
    gui.SetMouseOverDIB(Solid(kW, kH, RGB(90, 120, 150)));
    gui.SetBackgroundColor(5, 6, 7, 255);
    // No bitmap object at the disabled index: the grey copy stays.
    button.SetDesignState(0);
    Redraw(&CQZ_UniButtonGUIBase::ShowDisabled);
    EXPECT_EQ(At(3, 3), 0x3C3C3Cu);  // (30 + 60 + 90) / 3 of the standard bitmap
    // Under the mouse the grey copy is of the mouse-over bitmap.
    button.SetDesignState(kButtonHovered);
    Redraw(&CQZ_UniButtonGUIBase::ShowDisabled);
    EXPECT_EQ(At(3, 3), 0x787878u);
    // A bitmap object without pixels is taken: its background fill covers the copy.
    gui.SetDisabledDIB(DIBPointer(new CQZ_DIB()));
    Redraw(&CQZ_UniButtonGUIBase::ShowDisabled);
    EXPECT_EQ(At(3, 3), 0x050607u);
}

TEST_F(ButtonDrawing, TheFaceIsKeptUntilSomethingOutdatesIt) {
    gui.SetStandardDIB(Solid(kW, kH, kStandard));
    gui.ShowNormal(rc, button);
    gui.ShowNormal(rc, button);
    EXPECT_EQ(gui.Paints(), 1u);
    EXPECT_TRUE(gui.IsFaceValid());
    // A text change alone (another event) keeps the face; a state change (event 6) outdates it.
    button.SetText("changed");
    gui.ShowNormal(rc, button);
    EXPECT_EQ(gui.Paints(), 1u);
    button.SetDesignState(kButtonEnabled | kButtonFocused);
    EXPECT_FALSE(gui.IsFaceValid());
    gui.ShowNormal(rc, button);
    EXPECT_EQ(gui.Paints(), 2u);
    // Setters that outdate it and setters that wait for the button's Invalidate.
    gui.SetOffset(1, 1, 1, 1);
    EXPECT_FALSE(gui.IsFaceValid());
    gui.ShowNormal(rc, button);
    gui.SetColor(1, 2, 3, 255);
    gui.SetMarkerRect(0, 0, 4, 4);
    gui.SetHoverDIBIndex(3);
    EXPECT_TRUE(gui.IsFaceValid());
    gui.SetStandardDIB(gui.GetStandardDIB());
    EXPECT_FALSE(gui.IsFaceValid());
    // The face's properties reach this object through the base's.
    CQZ_ControlGUIBase& base = gui;
    EXPECT_EQ(base.propColor.Get(), (RGBAColor<short>{1, 2, 3, 255}));
    EXPECT_EQ(base.propOffset.Get(), (CQZRect<int>{1, 1, 1, 1}));
}

TEST_F(ButtonDrawing, OneFontIsMadePerLookThatChangesIt) {
    gui.ShowNormal(rc, button);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(gui.FontsMade(), 1u);
    // All four fonts start as the same description: other looks make none.
    Redraw(&CQZ_UniButtonGUIBase::ShowPressed);
    EXPECT_EQ(gui.FontsMade(), 1u);
    FontDescPointer big(new LOGFONT(*gui.GetHoverFont()));
    big->lfHeight = 22;
    gui.SetHoverFont(big);
    gui.SetHoverFont(FontDescPointer());  // ignored
    EXPECT_EQ(gui.GetHoverFont()->lfHeight, 22);
    Redraw(&CQZ_UniButtonGUIBase::ShowHover);
    EXPECT_EQ(gui.FontsMade(), 2u);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(gui.FontsMade(), 3u);
    // The font object is kept; only its GDI font is replaced.
    EXPECT_NE(static_cast<HFONT>(*gui.GetCurrentFont()), nullptr);
}

TEST_F(ButtonDrawing, TheTextIsCentredOrAlignedByItsExtentAndItsMargins) {
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    gui.SetColor(0, 0, 0, 255);
    WithText("Wg");
    const uint32_t white = 0xFFFFFF;
    auto inked = [&](uint32_t alignment, CQZRect<int> margins, uint32_t style = 0) {
        gui.SetTextAlignment(alignment);
        gui.SetOffset(margins.left, margins.top, margins.right, margins.bottom);
        button.SetDesignStyle(style);
        Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
        return Inked(white);
    };
    const RECT centred = inked(0, {0, 0, 0, 0});
    ASSERT_GE(centred.right, 0);  // text was drawn
    const int textWidth = centred.right - centred.left;
    EXPECT_NEAR(centred.left + textWidth / 2, kW / 2, 3);

    const RECT left = inked(QZB_TEXT_LEFT, {0, 0, 0, 0});
    const RECT leftMargin = inked(QZB_TEXT_LEFT, {3, 0, 0, 0});
    EXPECT_LE(left.left, 3);
    EXPECT_EQ(leftMargin.left, left.left + 3);
    const RECT right = inked(QZB_TEXT_RIGHT, {0, 0, 4, 0});
    EXPECT_LE(right.right, kW - 1 - 4);
    EXPECT_GE(right.right, kW - 1 - 4 - 3);
    // Both horizontal alignments: the right one wins; both vertical: the bottom one.
    EXPECT_EQ(inked(QZB_TEXT_LEFT | QZB_TEXT_RIGHT, {0, 0, 4, 0}).left, right.left);
    const RECT bottom = inked(QZB_TEXT_BOTTOM, {0, 0, 0, 0});
    EXPECT_EQ(inked(QZB_TEXT_TOP | QZB_TEXT_BOTTOM, {0, 0, 0, 0}).top, bottom.top);
    EXPECT_LT(inked(QZB_TEXT_TOP, {0, 0, 0, 0}).top, bottom.top);
    // Multi-line and multiple-font buttons: the format alone places the text (here top left).
    for (uint32_t style : {QZB_MULTILINE, QZB_MULTIPLE_FONTS}) {
        const RECT placed = inked(QZB_TEXT_RIGHT | QZB_TEXT_BOTTOM, {0, 0, 0, 0}, style);
        EXPECT_LE(placed.left, 2);
        EXPECT_LE(placed.top, 4);
    }
}

TEST_F(ButtonDrawing, EachLookPaintsTheTextInItsColour) {
    for (int type : {QZB_DIB_STANDARD, QZB_DIB_MOUSEOVER, QZB_DIB_PRESSED}) {
        const RECT all{0, 0, kW, kH};
        gui.SetStateDIB(type, Solid(kW, kH, kWhite).get(), &all, &button);
    }
    gui.SetColor(200, 0, 0, 255);
    gui.SetMouseOverColor(0, 0, 200, 255);
    gui.SetPressedColor(0, 200, 0, 255);
    gui.SetHiliteColor(200, 200, 0, 255);
    WithText("MM");
    // The colour of the most saturated text pixel, by its strongest channel.
    auto ink = [&]() {
        int best = -1;
        std::string name = "none";
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const uint32_t p = At(x, y);
                const int r = p >> 16, g = p >> 8 & 0xFF, b = p & 0xFF;
                const int spread = std::max({r, g, b}) - std::min({r, g, b});
                if (p == 0xFFFFFF || spread <= best) continue;
                best = spread;
                name = r > 150 && g > 150 ? "yellow" : r > g && r > b ? "red" : g > b ? "green" : "blue";
            }
        return name;
    };
    using Look = void (CQZ_UniButtonGUIBase::*)(IQZMemoryRC&, CQZ_ControlBase&);
    struct Case {
        const char* name;
        Look look;
        uint32_t state, style;
        const char* expected;
    } cases[] = {
        {"normal", &CQZ_UniButtonGUIBase::ShowNormal, 0x81, 0, "red"},
        {"hover", &CQZ_UniButtonGUIBase::ShowHover, 0x85, 0, "blue"},
        {"hover while pressed", &CQZ_UniButtonGUIBase::ShowHover, 0x87, 0, "red"},
        {"hover while pressed and checked", &CQZ_UniButtonGUIBase::ShowHover, 0xC7, 0, "blue"},
        {"pressed", &CQZ_UniButtonGUIBase::ShowPressed, 0x83, 0, "green"},
        {"pressed with the hilite style", &CQZ_UniButtonGUIBase::ShowPressed, 0x83, QZB_HILITE_PRESSED_TXT, "yellow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        button.SetDesignState(c.state);
        button.SetDesignStyle(c.style);
        Redraw(c.look);
        EXPECT_EQ(ink(), c.expected);
    }
}

TEST_F(ButtonDrawing, TheMarkerFillsItsRectangleWithAnOptionalSunkenFrame) {
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    gui.SetMarkerColor(10, 20, 30, 255);
    gui.SetMarkerRect(2, 2, 8, 6);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(2, 2), 0x0A141Eu);
    EXPECT_EQ(At(7, 5), 0x0A141Eu);
    EXPECT_EQ(At(8, 2), 0xFFFFFFu);
    gui.SetMarkerStyle(QZB_MST_BORDER);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(2, 2), 0x818287u);  // the dark lines: top and left
    EXPECT_EQ(At(6, 3), 0x818287u);  // inner right at r - 2
    EXPECT_EQ(At(7, 3), 0xF2F2F2u);  // outer right at r - 1
    EXPECT_EQ(At(4, 5), 0xF2F2F2u);  // outer bottom at b - 1
    EXPECT_EQ(At(4, 3), 0x0A141Eu);  // the inside
    // A marker of zero width or height draws nothing.
    for (CQZRect<int> empty : {CQZRect<int>{2, 2, 2, 6}, CQZRect<int>{2, 2, 8, 2}}) {
        gui.SetMarkerRect(empty.left, empty.top, empty.right, empty.bottom);
        Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
        EXPECT_EQ(At(2, 2), 0xFFFFFFu);
    }
}

TEST_F(ButtonDrawing, TheFocusFrameComesWithFocusUnlessTheStyleRefusesIt) {
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    tagsQZBBorderStyle style;
    style.flags = QZB_BST_FILLSOLID | QZB_BST_RELATIVE | QZB_BST_COMPLETE;
    style.cornerWidth = 0;  // counts as 1: the whole outline
    style.cornerHeight = 0;
    style.thickness = 1;
    style.penColor = RGB(40, 50, 60);
    gui.SetBorderStyle(style);
    EXPECT_EQ(gui.GetBorderColor(), (RGBAColor<short>{40, 50, 60, 255}));
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    button.SetDesignState(kButtonEnabled | kButtonFocused);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(0, 0), 0x28323Cu);
    EXPECT_EQ(At(kW - 1, kH / 2), 0x28323Cu);
    EXPECT_EQ(At(kW / 2, kH - 1), 0x28323Cu);
    EXPECT_EQ(At(kW / 2, kH / 2), 0xFFFFFFu);
    button.SetDesignStyle(QZB_NO_FOCUSFRAME);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
}

TEST_F(ButtonDrawing, ListenersHearTheThreePointsOfPaintingInOrder) {
    Events events;
    gui.AddListenerForEvents(&events, 0);
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    gui.SetIconRect(4, 5, 14, 15);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"background 77", "icon 4,5"}));
    events.seen.clear();
    WithText("x");
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(events.seen, (std::vector<std::string>{"background 77", "text 60x20", "icon 4,5"}));
    // A listener of one event only.
    Events iconOnly;
    gui.AddListenerForEvents(&iconOnly, CQZ_UniButtonGUIBaseListenerAccu::kIconDrawing);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(iconOnly.seen, std::vector<std::string>{"icon 4,5"});
    gui.RemoveListenerIfSet(&iconOnly);
    gui.RemoveListenerIfSet(&events);
}

TEST_F(ButtonDrawing, ThePreferredSizeFollowsTheTextItsLimitsAndMargins) {
    EXPECT_EQ(gui.GetPreferredSize(button), (CQZSize<int>{kW, kH}));  // no text: its own size
    HDC dc = ::CreateCompatibleDC(nullptr);
    CFont font;
    font.CreateFontIndirect(gui.GetFont().get());
    HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(font));
    auto extent = [&](const char* t) {
        SIZE s{0, 0};
        ::GetTextExtentPoint32(dc, t, static_cast<int>(std::strlen(t)), &s);
        return s;
    };
    WithText("Hello there");
    gui.SetOffset(2, 3, 4, 5);
    const SIZE line = extent("Hello there");
    EXPECT_EQ(gui.GetPreferredSize(button), (CQZSize<int>{line.cx + 6, line.cy + 8}));
    gui.SetMaxTextExtent(20, 0);
    EXPECT_EQ(gui.GetPreferredSize(button).cx, 20 + 6);
    gui.SetMaxTextExtent(0, 0);
    gui.SetMinTextExtent(500, 40);
    EXPECT_EQ(gui.GetPreferredSize(button), (CQZSize<int>{506, 48}));
    gui.SetMinTextExtent(0, 0);
    gui.SetOffset(0, 0, 0, 0);

    // Multi-line: the longest line cut to the maximum width, never below the
    // longest word; the height from the format's layout at that width.
    button.SetDesignStyle(QZB_MULTILINE);
    WithText("ab abcdefghijkl\nxy");
    const LONG word = extent("abcdefghijkl").cx;
    gui.SetMaxTextExtent(10, 0);
    const CQZSize<int> multi = gui.GetPreferredSize(button);
    EXPECT_EQ(multi.cx, word);
    RECT calc{0, 0, word, 0};
    ::DrawText(dc, "ab abcdefghijkl\nxy", -1, &calc, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(multi.cy, extent("x").cy * 2);  // format 0 breaks at line feeds only
    gui.SetFormat(DT_WORDBREAK);
    EXPECT_EQ(gui.GetPreferredSize(button).cy, calc.bottom);
    EXPECT_GE(calc.bottom, extent("x").cy * 3);  // "ab" / "abcdefghijkl" / "xy"
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
}

TEST_F(ButtonDrawing, StateBitmapsAreCutOrGeneratedFromTheSkin) {
    DIBPointer skin = Solid(100, 40, kStandard);
    struct Refused {
        const char* name;
        int type;
        const CQZ_DIBBase* skin;
        RECT rect;
        bool control;
    } refused[] = {
        {"type -1", -1, skin.get(), {0, 0, 10, 10}, true}, {"type 9", 9, skin.get(), {0, 0, 10, 10}, true},
        {"no skin", 0, nullptr, {0, 0, 10, 10}, true},     {"no control", 0, skin.get(), {0, 0, 10, 10}, false},
        {"outside", 0, skin.get(), {120, 0, 130, 10}, true},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(gui.SetStateDIB(r.type, r.skin, &r.rect, r.control ? &button : nullptr), 0);
        EXPECT_EQ(gui.GetStateDIB(QZB_DIB_STANDARD, 0, &button), nullptr);
    }
    EXPECT_EQ(gui.SetStateDIB(QZB_DIB_PRESSED, skin.get(), nullptr, &button), 0);

    // Cut: the rectangle clipped to the skin; type 0 also becomes the face.
    const RECT wide{90, 30, 120, 50};
    ASSERT_EQ(gui.SetStateDIB(QZB_DIB_PRESSED, skin.get(), &wide, &button), 1);
    const RECT stored = gui.GetStateSourceRect(QZB_DIB_PRESSED);
    EXPECT_EQ(stored.right, 100);
    EXPECT_EQ(stored.bottom, 40);
    EXPECT_EQ(gui.GetStateDIB(QZB_DIB_PRESSED, 0, &button)->GetWidth(), 10);
    EXPECT_FALSE(gui.GetFaceDIB());
    const RECT part{0, 0, 30, 12};
    ASSERT_EQ(gui.SetStateDIB(QZB_DIB_STANDARD, skin.get(), &part, &button), 1);
    EXPECT_EQ(gui.GetFaceDIB().get(), gui.GetStateDIB(QZB_DIB_STANDARD, 0, &button));
    gui.SetStandardDIB(Solid(5, 5, kSecond));  // the setter does not touch the face
    EXPECT_NE(gui.GetFaceDIB().get(), gui.GetStateDIB(QZB_DIB_STANDARD, 0, &button));

    // Generated: the control's width; the source height, or the control's for GENERATE.
    button.SetDesignStyle(QZB_GENERIC_GRAPHICS);
    ASSERT_EQ(gui.SetStateDIB(QZB_DIB_SECOND, skin.get(), &part, &button), 1);
    EXPECT_EQ(gui.GetStateDIB(QZB_DIB_SECOND, 0, &button)->GetWidth(), kW);
    EXPECT_EQ(std::abs(gui.GetStateDIB(QZB_DIB_SECOND, 0, &button)->GetHeight()), 12);
    GenericOptionsPointer generate(new QZBitmapPlacement(*gui.GetGenericOptions()));
    generate->type = QZB_GENERIC_GENERATE;
    gui.SetGenericOptions(generate);
    ASSERT_EQ(gui.SetStateDIB(QZB_DIB_THIRD, skin.get(), &part, &button), 1);
    EXPECT_EQ(std::abs(gui.GetStateDIB(QZB_DIB_THIRD, 0, &button)->GetHeight()), kH);
    button.SetDesignStyle(QZB_GENERIC_GRAPHICS | QZB_BITMAP_SIZE);
    ASSERT_EQ(gui.SetStateDIB(QZB_DIB_THIRD, skin.get(), &part, &button), 1);
    EXPECT_EQ(std::abs(gui.GetStateDIB(QZB_DIB_THIRD, 0, &button)->GetHeight()), 12);
    // A control of size 0 generates nothing and keeps the bitmap there was.
    CQZ_DIBBase* kept = gui.GetStateDIB(QZB_DIB_THIRD, 0, &button);
    button.SetSize(0, 0);
    EXPECT_EQ(gui.SetStateDIB(QZB_DIB_THIRD, skin.get(), &part, &button), 0);
    EXPECT_EQ(gui.GetStateDIB(QZB_DIB_THIRD, 0, &button), kept);
}

TEST_F(ButtonDrawing, MarkupTextIsParsedAgainWhenTextFontOrFormatChange) {
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    button.SetDesignStyleEx(QZB_XFLG_MARKUPTEXTFORMAT);
    WithText("<b>one</b>");
    MarkupTextDocumentMaker old =
        SetMarkupTextDocumentMaker([] { return std::unique_ptr<CQZMarkupTextDocument>(new FakeMarkup()); });
    FakeMarkup::parses = 0;
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(FakeMarkup::parses, 1);
    EXPECT_NE(Inked(0xFFFFFF).right, -1);  // the fake drew the raw text
    button.SetText("<b>two</b>");
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(FakeMarkup::parses, 2);
    EXPECT_EQ(FakeMarkup::lastText, "<b>two</b>");
    FontDescPointer bigger(new LOGFONT(*gui.GetFont()));
    bigger->lfHeight = 18;
    gui.SetFont(bigger);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(FakeMarkup::parses, 3);
    gui.SetFormat(DT_CENTER);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(FakeMarkup::parses, 4);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(FakeMarkup::parses, 4);
    SetMarkupTextDocumentMaker(old);
}

// The real document with the plain-text engine: plain text shows, a text
// with markup it cannot read shows nothing.
TEST_F(ButtonDrawing, MarkupButtonsDrawPlainTextThroughTheDefaultEngine) {
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    button.SetDesignStyleEx(QZB_XFLG_MARKUPTEXTFORMAT);
    WithText("<Bold>marked</Bold>");
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(Inked(0xFFFFFF).right, -1);
    button.SetText("Plain");
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_NE(Inked(0xFFFFFF).right, -1);
}

TEST_F(ButtonDrawing, WithoutAMarkupRendererNoTextIsDrawnAndOneLineIsLogged) {
    const std::filesystem::path log =
        std::filesystem::temp_directory_path() / ("vidcraft_button_markup_" + std::to_string(::getpid()) + ".log");
    const std::string oldLog = GetGlobalLogger().GetLogFile();
    const int oldLevel = GetLoggerLevel();
    GetGlobalLogger().SetLogFile(log.c_str());
    SetLoggerLevel(1);
    MarkupTextDocumentMaker old = SetMarkupTextDocumentMaker(nullptr);
    gui.SetStandardDIB(Solid(kW, kH, kWhite));
    button.SetDesignStyleEx(QZB_XFLG_MARKUPTEXTFORMAT);
    WithText("<b>one</b>");
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    Redraw(&CQZ_UniButtonGUIBase::ShowNormal);
    EXPECT_EQ(Inked(0xFFFFFF).right, -1);
    EXPECT_TRUE(GetGlobalLogger().WaitUntilWritten(10000));
    GetGlobalLogger().SetLogFile(oldLog.c_str());
    SetLoggerLevel(oldLevel);
    SetMarkupTextDocumentMaker(old);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(log);
    const std::string all = text.str();
    const size_t first = all.find("markup text is not available");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(all.find("markup text is not available", first + 1), std::string::npos);
}

struct Observer : IPropertyListener {
    int told = 0;
    void OnPropertyDestroyed() override { ++told; }
};

TEST(ButtonDrawingLifetime, EveryPropertyTellsItsObserversOnceWhenTheObjectGoes) {
    Observer alpha, font, marker;
    {
        CQZ_UniButtonGUIBase gui;
        gui.propAlpha.AddListener(&alpha);
        gui.propFont.AddListener(&font);
        gui.propMarkerRect.AddListener(&marker);
        gui.propMarkerRect.AddListener(&marker);  // registered once
    }
    EXPECT_EQ(alpha.told, 1);
    EXPECT_EQ(font.told, 1);
    EXPECT_EQ(marker.told, 1);
}

}  // namespace uni_button_gui_base_test
