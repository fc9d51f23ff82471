// The static's drawing object painted into real render contexts through an
// owning control that follows the drawing-object rules: it creates the object,
// listens to it for all events, mirrors its design values, invalidates it and
// paints with the normal look while enabled, else the disabled look. Text is
// drawn with FreeType and DejaVu Sans; pictures are compared with pictures
// drawn by plain GDI calls at the places the layout rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "gui/controls/simple_control.h"
#include "gui/drawing/objects/static_gui_base.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/desktop/controls.h"
#include "platform/text/utf8.h"
#include "platform/ui/window_tree.h"

namespace static_gui_base_test {

uint8_t Red(COLORREF c) { return static_cast<uint8_t>(c & 0xFF); }
uint8_t Green(COLORREF c) { return static_cast<uint8_t>((c >> 8) & 0xFF); }
uint8_t Blue(COLORREF c) { return static_cast<uint8_t>((c >> 16) & 0xFF); }

// The columns a colour covers in a picture.
struct Span {
    int first, last;
    friend bool operator==(const Span&, const Span&) = default;
};

SmartPointer<LOGFONT> Font(LONG height, LONG weight = FW_NORMAL, BYTE italic = 0) {
    auto* font = new LOGFONT{};
    font->lfHeight = height;
    font->lfWeight = weight;
    font->lfItalic = italic;
    std::strcpy(font->lfFaceName, "DejaVu Sans");
    return SmartPointer<LOGFONT>(font);
}

// The owner: a simple control holding its drawing object.
class TestStatic : public CQZ_SimpleControl, public CQZ_StaticGUIBaseListener {
public:
    TestStatic() : drawing(new CQZ_StaticGUIBase) {
        drawing->AddListenerForEvents(this, 0);
        drawing->propDisabledColor.Set(RGBAColor<short>{255, 255, 255, 255});
        drawing->propFormat.Set(kStaticFormatFromStyle);
    }
    ~TestStatic() override {
        drawing->RemoveListenerIfSet(this);
        delete drawing;
    }

    // The owner's design values, answered from its drawing object.
    uint8_t GetAlpha() const override { return drawing->GetAlpha(); }
    RGBAColor<short> GetSecondColor() const override { return drawing->GetColor(); }
    CQZRect<int> GetSecondRect() const override { return drawing->GetOffset(); }
    uint32_t GetDesignValue() const override { return drawing->GetFormat(); }

    // A change: the window and then the drawing object are invalidated.
    void Changed() {
        if (m_hWnd != nullptr) InvalidateRect(nullptr, FALSE);
        drawing->Invalidate(*this);
    }
    void PaintInto(CQZControlRC& context) {
        context.BeginDraw(nullptr);
        if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing->ShowNormal(context, *this);
        else drawing->ShowDisabled(context, *this);
        context.EndDraw();
    }

    void OnDrawn(CQZ_Sender* sender, IQZMemoryRC*) override {
        ++drawn;
        EXPECT_EQ(sender->owner, drawing);
    }
    bool OnDrawText(CQZ_Sender*, QZStaticTextDrawing* d) override {
        texts.push_back(d->text);
        formats.push_back(d->format);
        modes.push_back(d->mode);
        return false;
    }

    CQZ_StaticGUIBase* drawing;
    int drawn = 0;
    std::vector<std::string> texts;
    std::vector<uint32_t> formats;
    std::vector<int> modes;
};

class StaticDrawing : public ::testing::Test {
protected:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 40;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent_.CreateEx(0, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
        ASSERT_TRUE(static_.Create("", WS_CHILD | WS_VISIBLE, RECT{0, 0, kWidth, kHeight}, &parent_, 7));
        context_.SetSize(kWidth, kHeight);
    }
    void TearDown() override {
        if (icon_ != nullptr) ::DestroyIcon(icon_);
        parent_.DestroyWindow();
    }
    // The context filled with a colour a static never paints by itself.
    void Prefill(CQZControlRC& context, COLORREF colour) {
        context.BeginDraw(nullptr);
        const CQZSize<int> size = context.GetSize();
        RECT all{0, 0, size.cx, size.cy};
        HBRUSH brush = ::CreateSolidBrush(colour);
        ::FillRect(context.GetDC()->GetSafeHdc(), &all, brush);
        ::DeleteObject(brush);
        context.EndDraw();
    }
    std::vector<uint32_t> Picture(const CQZControlRC& context) const {
        const CQZSize<int> size = context.GetSize();
        const uint32_t* p = context.Pixels();
        std::vector<uint32_t> out;
        for (int i = 0; p != nullptr && i < size.cx * size.cy; ++i) out.push_back(p[i] & 0xFFFFFF);
        return out;
    }
    static uint32_t Px(COLORREF c) { return (Red(c) << 16) | (Green(c) << 8) | Blue(c); }
    int CountOf(const std::vector<uint32_t>& picture, COLORREF c) const {
        int n = 0;
        for (uint32_t p : picture) n += p == Px(c);
        return n;
    }
    // An opaque square icon of the system icon size in one colour.
    HICON SolidIcon(COLORREF colour) {
        const int cx = ::GetSystemMetrics(SM_CXICON), cy = ::GetSystemMetrics(SM_CYICON);
        std::vector<uint32_t> pixels(static_cast<size_t>(cx * cy), Px(colour));
        std::vector<uint8_t> mask(static_cast<size_t>(((cx + 15) / 16) * 2 * cy), 0);
        HBITMAP colourBitmap = ::CreateBitmap(cx, cy, 1, 32, pixels.data());
        HBITMAP maskBitmap = ::CreateBitmap(cx, cy, 1, 1, mask.data());
        ICONINFO info{TRUE, 0, 0, maskBitmap, colourBitmap};
        icon_ = ::CreateIconIndirect(&info);
        ::DeleteObject(colourBitmap);
        ::DeleteObject(maskBitmap);
        return icon_;
    }
    // Width of text in a font, as the static measures it.
    static int WidthOf(const SmartPointer<LOGFONT>& font, const std::string& text) {
        HDC dc = ::CreateCompatibleDC(nullptr);
        HFONT f = ::CreateFontIndirect(font.get());
        HGDIOBJ old = ::SelectObject(dc, f);
        SIZE size{0, 0};
        ::GetTextExtentPoint32(dc, text.data(), static_cast<int>(text.size()), &size);
        ::SelectObject(dc, old);
        ::DeleteObject(f);
        ::DeleteDC(dc);
        return size.cx;
    }

    CWnd parent_;
    TestStatic static_;
    CQZControlRC context_;
    HICON icon_ = nullptr;
};

// Background colour, a centred icon and a left text with a 4-pixel inset, in
// each of the three looks with its own font and colour, against the same
// scene drawn by plain calls: the icon at the centre less half the system
// icon size and one, the text's top at half the area less half its height
// plus one.
TEST_F(StaticDrawing, TheThreeLooksMatchTheirGoldenPictures) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    static_.SetText("Ab");
    static_.SetDesignStyle(QZS_USER_BACKGRND | QZS_TEXTALIGN_LEFT);
    static_.SetDesignOptions(kStaticCenterImage);
    d.propBackgroundColor.Set(RGBAColor<short>{0, 0, 128, 255});
    d.propIcon.Set(SolidIcon(RGB(0, 200, 0)));
    d.propOffset.Set(CQZRect<int>{4, 0, 0, 0});
    const SmartPointer<LOGFONT> normal = Font(-12), active = Font(-14, FW_BOLD), disabled = Font(-11, FW_NORMAL, 1);
    d.propNormalFont.Set(normal);
    d.propActiveFont.Set(active);
    d.propDisabledFont.Set(disabled);
    d.propColor.Set(RGBAColor<short>{250, 250, 0, 255});
    d.propActiveColor.Set(RGBAColor<short>{255, 0, 0, 255});

    const struct {
        const char* look;
        uint32_t state;
        const SmartPointer<LOGFONT>* font;
        COLORREF text;
    } looks[] = {{"normal", kSimpleControlEnabled, &normal, RGB(250, 250, 0)},
                 {"active", kSimpleControlEnabled | kStaticStateActive, &active, RGB(255, 0, 0)},
                 {"disabled", 0, &disabled, RGB(255, 255, 255)}};
    for (const auto& l : looks) {
        static_.SetDesignState(l.state);
        static_.Changed();
        static_.PaintInto(context_);

        CQZControlRC golden;
        golden.SetSize(kWidth, kHeight);
        golden.BeginDraw(nullptr);
        HDC dc = golden.GetDC()->GetSafeHdc();
        RECT all{0, 0, kWidth, kHeight};
        HBRUSH back = ::CreateSolidBrush(RGB(0, 0, 128));
        ::FillRect(dc, &all, back);
        ::DeleteObject(back);
        const int icon = ::GetSystemMetrics(SM_CXICON);
        ::DrawIcon(dc, kWidth / 2 - icon / 2 - 1, kHeight / 2 - icon / 2 - 1, icon_);
        HFONT font = ::CreateFontIndirect(l.font->get());
        HGDIOBJ old = ::SelectObject(dc, font);
        SIZE extent{};
        ::GetTextExtentPoint32(dc, "Ab", 2, &extent);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, l.text);
        ::TextOut(dc, 4, kHeight / 2 - extent.cy / 2 + 1, "Ab", 2);
        ::SelectObject(dc, old);
        ::DeleteObject(font);
        golden.EndDraw();

        const std::vector<uint32_t> picture = Picture(context_);
        EXPECT_EQ(picture, Picture(golden)) << l.look;
        int text = 0;  // anti-aliased text: neither background nor icon
        for (uint32_t p : picture) text += p != Px(RGB(0, 0, 128)) && p != Px(RGB(0, 200, 0));
        EXPECT_GT(text, 20) << l.look;
        EXPECT_EQ(CountOf(picture, RGB(0, 200, 0)), icon * icon) << l.look;
    }
    EXPECT_EQ(static_.drawn, 3);
}

// Two paints of an unchanged buffered static: the text is drawn once, the
// drawn notification goes out twice; any setter, also of a colour the look
// does not use, makes the next paint whole again.
TEST_F(StaticDrawing, AnUnchangedBufferedStaticDrawsOnceButReportsEveryPaint) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    static_.SetText("count");
    static_.SetDesignStyle(QZS_MULTILINE);
    static_.PaintInto(context_);
    static_.PaintInto(context_);
    EXPECT_EQ(static_.texts.size(), 1u);
    EXPECT_EQ(static_.formats.at(0), DT_WORDBREAK | DT_EXPANDTABS | DT_CENTER);
    EXPECT_EQ(static_.drawn, 2);
    EXPECT_TRUE(d.IsFaceValid());

    const std::vector<std::function<void()>> setters = {
        [&] { d.propDisabledColor.Set(RGBAColor<short>{1, 2, 3, 4}); },
        [&] { d.propActiveColor.Set(RGBAColor<short>{1, 2, 3, 4}); },
        [&] { d.propBackgroundColor.Set(RGBAColor<short>{1, 2, 3, 4}); },
        [&] { d.propScrollOffset.Set(3); },
        [&] { d.propMinTextExtent.Set(CQZSize<int>{1, 1}); },
        [&] { d.propMaxTextExtent.Set(CQZSize<int>{100, 100}); },
        [&] { d.propIconRect.Set(CQZRect<int>{1, 1, 2, 2}); },
        [&] { d.propAlpha.Set(7); },
        [&] { d.propActiveFont.Set(Font(-9)); },
        [&] { d.propGenericPlacement.Set(d.GetGenericPlacement()); },
        [&] { static_.Changed(); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        const size_t before = static_.texts.size();
        setters[i]();
        EXPECT_FALSE(d.IsFaceValid()) << i;
        static_.PaintInto(context_);
        static_.PaintInto(context_);
        EXPECT_EQ(static_.texts.size(), before + 1) << i;
    }
    // A null font is ignored: nothing changes, the face stays valid.
    d.propNormalFont.Set(SmartPointer<LOGFONT>());
    EXPECT_TRUE(d.IsFaceValid());

    // A context that keeps no picture is painted whole every time.
    CQZControlRC direct;
    direct.SetSize(kWidth, kHeight);
    direct.SetOptions(kRcOptionDirect);
    const size_t before = static_.texts.size();
    static_.PaintInto(direct);  // no target: no device context, nothing at all
    EXPECT_EQ(static_.texts.size(), before);
    EXPECT_EQ(static_.drawn, 2 + 2 * static_cast<int>(setters.size()));
}

// No context state, no device context or no control: nothing drawn and
// nothing reported.
TEST_F(StaticDrawing, WithoutContextDeviceContextOrControlNothingIsDrawn) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    static_.SetText("x");
    Prefill(context_, RGB(1, 2, 3));
    context_.BeginDraw(nullptr);
    d.PaintText(nullptr, &static_);
    d.PaintText(&context_, nullptr);
    d.PaintBackground(&context_, nullptr);
    d.PaintIcon(nullptr, &static_);
    context_.EndDraw();
    EXPECT_EQ(CountOf(Picture(context_), RGB(1, 2, 3)), kWidth * kHeight);

    CQZControlRC empty;
    empty.SetSize(kWidth, kHeight);
    empty.ResetState();
    d.ShowNormal(empty, static_);
    d.ShowDisabled(empty, static_);
    EXPECT_TRUE(static_.texts.empty());
    EXPECT_EQ(static_.drawn, 0);
    EXPECT_FALSE(d.IsFaceValid());
}

// Which fill a style gives: black, the background colour, light grey
// without bitmap and background bits, and nothing with QZS_NO_BACKGRND or a
// (null) bitmap set.
TEST_F(StaticDrawing, TheBackgroundFollowsTheStyle) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    d.propBackgroundColor.Set(RGBAColor<short>{0x1FF, 0x180, 0x10, 255});  // low bytes: 255, 128, 16
    const struct {
        uint32_t style;
        bool nullBitmap;
        COLORREF expected;
    } cases[] = {{QZS_BLACK_BACKGRND | QZS_USER_BACKGRND, false, RGB(0, 0, 0)},
                 {QZS_USER_BACKGRND, false, RGB(255, 128, 16)},
                 {0, false, RGB(192, 192, 192)},
                 {QZS_NO_BACKGRND, false, RGB(1, 2, 3)},
                 {0, true, RGB(1, 2, 3)}};
    for (const auto& c : cases) {
        static_.SetDesignStyle(c.style);
        if (c.nullBitmap) d.propBitmap.Set(SmartPointer<CQZ_DIB>());
        static_.Changed();
        Prefill(context_, RGB(1, 2, 3));
        static_.PaintInto(context_);
        EXPECT_EQ(CountOf(Picture(context_), c.expected), kWidth * kHeight) << c.style << " " << c.nullBitmap;
    }
}

// Single-line placement: centred without alignment bits (and with the
// centre bit over the others), left, right; the scroll offset shifts a left
// text; the 3D style adds a white shadow; a text format other than -1 wins
// over all of them.
TEST_F(StaticDrawing, SingleLineTextIsPlacedByItsStyle) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    d.propNormalFont.Set(Font(-12));
    d.propColor.Set(RGBAColor<short>{255, 0, 0, 255});
    static_.SetText("Wide text");
    const int width = WidthOf(d.GetNormalFont(), "Wide text");
    // The columns the red text covers, its anti-aliased edges included.
    auto span = [&]() {
        const std::vector<uint32_t> p = Picture(context_);
        int first = kWidth, last = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (((p[static_cast<size_t>(y * kWidth + x)] >> 16) & 0xFF) > 40) first = std::min(first, x), last = std::max(last, x);
        return Span{first, last};
    };
    auto paint = [&](uint32_t style) {
        static_.SetDesignStyle(style | QZS_BLACK_BACKGRND);
        static_.Changed();
        static_.PaintInto(context_);
        return span();
    };
    const auto centred = paint(0);
    EXPECT_NEAR(centred.first + centred.last, kWidth, 3);
    EXPECT_EQ(paint(QZS_TEXTALIGN_CENTER | QZS_TEXTALIGN_LEFT | QZS_TEXTALIGN_RIGHT), centred);
    const auto left = paint(QZS_TEXTALIGN_LEFT);
    EXPECT_LE(left.first, 2);
    const auto right = paint(QZS_TEXTALIGN_RIGHT);
    EXPECT_GE(right.last, kWidth - 3);
    EXPECT_NEAR(right.first - centred.first, (kWidth - width) / 2, 2);

    d.propScrollOffset.Set(20);
    const auto scrolled = paint(QZS_SCROLL_STRING | QZS_TEXTALIGN_RIGHT);
    EXPECT_NEAR(scrolled.last, left.last - 20, 1);  // the left text, 20 pixels out
    d.propScrollOffset.Set(0);

    // The shadow: pixels with green, which the red text has none of.
    auto shadow = [&]() {
        int n = 0;
        for (uint32_t p : Picture(context_)) n += ((p >> 8) & 0xFF) > 60;
        return n;
    };
    paint(QZS_3DTEXT);
    EXPECT_GT(shadow(), 10);
    EXPECT_EQ(static_.modes.back(), 1);

    static_.texts.clear(), static_.modes.clear();
    d.propFormat.Set(DT_LEFT | DT_SINGLELINE);
    const auto formatted = paint(QZS_3DTEXT | QZS_SCROLL_STRING | QZS_TEXTALIGN_RIGHT);
    EXPECT_EQ(static_.modes, std::vector<int>{0});  // one DrawText, no shadow
    EXPECT_EQ(static_.formats.back(), DT_LEFT | DT_SINGLELINE);
    EXPECT_EQ(shadow(), 0);
    EXPECT_EQ(formatted.first, left.first);
}

// The style's DrawText formats: path ellipsis by alignment, word-wrapped
// lines with and without prefixes, and the window style's static type
// deciding the centre of multi-line text with QZS_GETTEXT.
TEST_F(StaticDrawing, DrawTextFormatsFollowTheStyleTable) {
    static_.SetText("a/b/c");
    const struct {
        uint32_t style;
        uint32_t windowType;
        uint32_t format;
    } cases[] = {
        {QZS_DRAW_PATH_TEXT | QZS_TEXTALIGN_LEFT, 0, 0x4024},
        {QZS_DRAW_PATH_TEXT, 0, 0x4025},
        {QZS_DRAW_PATH_TEXT | QZS_TEXTALIGN_RIGHT, 0, 0x4026},
        {QZS_DRAW_PATH_TEXT | QZS_MULTILINE, 0, 0x4025},
        {QZS_MULTILINE | QZS_TEXTALIGN_LEFT, 0, 0x50},
        {QZS_MULTILINE | QZS_TEXTALIGN_RIGHT | QZS_NO_PREFIX, 0, 0x50 | DT_NOPREFIX | DT_RIGHT},
        {QZS_MULTILINE, 0, 0x50 | DT_CENTER},
        {QZS_MULTILINE | QZS_GETTEXT, 1, 0x50 | DT_CENTER},
        {QZS_MULTILINE | QZS_GETTEXT, 2, 0x50 | DT_RIGHT},
        {QZS_MULTILINE | QZS_GETTEXT, 0x200, 0x50},
    };
    for (const auto& c : cases) {
        static_.SetDesignStyle(c.style);
        static_.SetDesignOptions(c.windowType);
        static_.Changed();
        static_.PaintInto(context_);
        ASSERT_FALSE(static_.formats.empty());
        EXPECT_EQ(static_.formats.back(), c.format) << std::hex << c.style;
        EXPECT_EQ(static_.modes.back(), 0);
    }
}

// Truncation gives the longest prefix plus "..." narrower than the control,
// cut between characters; texts of three characters or fewer are never cut;
// at most 2,047 bytes of a long text are drawn, ending on a character.
TEST_F(StaticDrawing, TruncationKeepsTheLongestPrefixThatFits) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    const SmartPointer<LOGFONT> font = Font(-12);
    d.propNormalFont.Set(font);
    static_.SetDesignStyle(QZS_TRUNCATE_STRING | QZS_TEXTALIGN_LEFT);
    const std::string text = "Größere Überschrift für eine Zeile";
    static_.SetText(text.c_str());
    static_.PaintInto(context_);
    ASSERT_EQ(static_.texts.size(), 1u);
    const std::string drawn = static_.texts[0];
    ASSERT_GE(drawn.size(), 4u);
    EXPECT_EQ(drawn.substr(drawn.size() - 3), "...");
    EXPECT_LT(WidthOf(font, drawn), kWidth);
    const std::string prefix = drawn.substr(0, drawn.size() - 3);
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0);
    EXPECT_EQ(plat::Utf8CutPoint(prefix, prefix.size()), prefix.size());
    // One character more does not fit.
    char32_t cp = 0;
    const size_t next = prefix.size() + plat::DecodeUtf8Char(text, prefix.size(), cp);
    EXPECT_GE(WidthOf(font, text.substr(0, next) + "..."), kWidth);
    // What is reported is what is painted: grey, and the cut text in black at the left.
    CQZControlRC golden;
    golden.SetSize(kWidth, kHeight);
    golden.BeginDraw(nullptr);
    HDC dc = golden.GetDC()->GetSafeHdc();
    RECT all{0, 0, kWidth, kHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)));
    HFONT f = ::CreateFontIndirect(font.get());
    HGDIOBJ old = ::SelectObject(dc, f);
    SIZE extent{};
    ::GetTextExtentPoint32(dc, drawn.data(), static_cast<int>(drawn.size()), &extent);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::TextOut(dc, 0, kHeight / 2 - extent.cy / 2 + 1, drawn.data(), static_cast<int>(drawn.size()));
    ::SelectObject(dc, old);
    ::DeleteObject(f);
    golden.EndDraw();
    EXPECT_EQ(Picture(context_), Picture(golden));

    // Three characters or fewer in a control narrower than them stay whole.
    for (const char* shortText : {"WWW", "ÄÖ", "M"}) {
        static_.SetSize(4, kHeight);
        static_.SetText(shortText);
        static_.Changed();
        static_.PaintInto(context_);
        EXPECT_EQ(static_.texts.back(), shortText);
    }
    // Nothing fits: the shortest cut, one character and the dots.
    static_.SetText("Hello");
    static_.Changed();
    static_.PaintInto(context_);
    EXPECT_EQ(static_.texts.back(), "H...");

    // A long text: 2,047 bytes at most, never half a character.
    static_.SetDesignStyle(QZS_TEXTALIGN_LEFT);
    std::string longText;
    while (longText.size() < 3000) longText += "é";
    static_.SetText(longText.c_str());
    static_.Changed();
    static_.PaintInto(context_);
    EXPECT_EQ(static_.texts.back().size(), 2046u);
    EXPECT_EQ(static_.texts.back(), longText.substr(0, 2046));
}

// The size a text needs: its extent with the insets; capped by the maximum
// and raised by the minimum; multi-line text as wide as its widest line but
// never narrower than its longest word, and as high as DrawText lays it out.
TEST_F(StaticDrawing, CalcTextSizeMeasuresLinesWordsAndLimits) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    const SmartPointer<LOGFONT> font = Font(-12);
    d.propNormalFont.Set(font);
    d.propOffset.Set(CQZRect<int>{1, 2, 3, 4});
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    static_.SetText("Hello world");
    const int width = WidthOf(font, "Hello world");
    const CQZSize<int> plain = d.CalcTextSize(&dc, &static_);
    EXPECT_EQ(plain.cx, width + 4);
    EXPECT_GT(plain.cy, 6);

    d.propMaxTextExtent.Set(CQZSize<int>{20, 5});
    EXPECT_EQ(d.CalcTextSize(&dc, &static_), (CQZSize<int>{24, 11}));
    d.propMaxTextExtent.Set(CQZSize<int>{0, 0});
    d.propMinTextExtent.Set(CQZSize<int>{500, 60});
    EXPECT_EQ(d.CalcTextSize(&dc, &static_), (CQZSize<int>{504, 66}));
    d.propMinTextExtent.Set(CQZSize<int>{0, 0});

    static_.SetDesignStyle(QZS_MULTILINE);
    static_.SetText("one two\nextraordinarily");
    d.propMaxTextExtent.Set(CQZSize<int>{10, 0});
    const CQZSize<int> wrapped = d.CalcTextSize(&dc, &static_);
    const int word = WidthOf(font, "extraordinarily");
    EXPECT_EQ(wrapped.cx, word + 4);
    RECT r{0, 0, word, 0};
    HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), d.GetFont()->GetSafeHandle());
    ::DrawText(dc.GetSafeHdc(), "one two\nextraordinarily", -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    ::SelectObject(dc.GetSafeHdc(), old);
    EXPECT_EQ(wrapped.cy, r.bottom + 6);
    EXPECT_GE(r.bottom, 2 * (plain.cy - 6));  // two lines at least

    CQZ_StaticGUIBase none;
    EXPECT_EQ(none.CalcTextSize(nullptr, &static_), (CQZSize<int>{0, 0}));
}

// A disabled static without a disabled font keeps the font and colour of
// the look before it; a font no face answers does the same.
TEST_F(StaticDrawing, ALookWithoutItsFontKeepsThePreviousFontAndColour) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    static_.SetText("Keep");
    static_.SetDesignStyle(QZS_BLACK_BACKGRND);
    d.propNormalFont.Set(Font(-15, FW_BOLD));
    d.propColor.Set(RGBAColor<short>{0, 255, 0, 255});
    static_.PaintInto(context_);
    const std::vector<uint32_t> normal = Picture(context_);
    const SmartPointer<CFont> kept = d.GetFont();

    static_.EnableWindow(FALSE);
    static_.Changed();
    static_.PaintInto(context_);
    EXPECT_EQ(Picture(context_), normal);
    EXPECT_EQ(d.GetFont(), kept);
    EXPECT_EQ(CountOf(normal, RGB(255, 255, 255)), 0);
}

// Three-part skin bitmaps: caps kept, the one-pixel middle column or row
// stretched to the control's size; other placement types fail with the
// target emptied; a missing part fails.
TEST_F(StaticDrawing, BuildStretchedBitmapKeepsTheCapsAndStretchesTheMiddle) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    static_.SetSize(20, 12);
    // 8 x 8: columns/rows 0-1 red, 2 green, 3-5 grey, 6-7 blue.
    auto colourAt = [](int i) { return i < 2 ? RGB(255, 0, 0) : i == 2 ? RGB(0, 255, 0) : i < 6 ? RGB(90, 90, 90) : RGB(0, 0, 255); };
    CQZ_DIB columns, rows;
    ASSERT_TRUE(columns.CreateFromParams(8, 8, 24, 0));
    ASSERT_TRUE(rows.CreateFromParams(8, 8, 24, 0));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int stored = columns.GetHeight() > 0 ? 7 - y : y;
            uint8_t* c = columns.GetBits() + stored * columns.GetStride() + 3 * x;
            uint8_t* r = rows.GetBits() + stored * rows.GetStride() + 3 * x;
            c[0] = Blue(colourAt(x)), c[1] = Green(colourAt(x)), c[2] = Red(colourAt(x));
            r[0] = Blue(colourAt(y)), r[1] = Green(colourAt(y)), r[2] = Red(colourAt(y));
        }
    ASSERT_EQ(columns.GetPixel(POINT{6, 0}), RGB(0, 0, 255));

    auto placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(DefaultStaticPlacement()));
    placement->borders = RECT{2, 2, 2, 2};
    d.propGenericPlacement.Set(placement);
    CQZ_DIB target;
    ASSERT_TRUE(d.BuildStretchedBitmap(&target, &columns, RECT{0, 1, 8, 7}, &static_));
    ASSERT_EQ(target.GetWidth(), 20);
    ASSERT_EQ(std::abs(target.GetHeight()), 6);
    for (int x = 0; x < 20; ++x) {
        const COLORREF expected = x < 2 ? RGB(255, 0, 0) : x < 18 ? RGB(0, 255, 0) : RGB(0, 0, 255);
        EXPECT_EQ(target.GetPixel(POINT{x, 3}), expected) << x;
    }

    placement->type = QZS_GENERIC_VERTICAL;
    ASSERT_TRUE(d.BuildStretchedBitmap(&target, &rows, RECT{1, 0, 7, 8}, &static_));
    ASSERT_EQ(target.GetWidth(), 6);
    ASSERT_EQ(std::abs(target.GetHeight()), 12);
    for (int y = 0; y < 12; ++y) {
        const COLORREF expected = y < 2 ? RGB(255, 0, 0) : y < 10 ? RGB(0, 255, 0) : RGB(0, 0, 255);
        EXPECT_EQ(target.GetPixel(POINT{2, y}), expected) << y;
    }

    const RECT whole{0, 0, 8, 8};
    for (uint16_t type : {uint16_t{0}, uint16_t{3}}) {
        placement->type = type;
        ASSERT_TRUE(target.IsUsable());
        EXPECT_FALSE(d.BuildStretchedBitmap(&target, &rows, RECT{1, 0, 7, 8}, &static_)) << type;
        EXPECT_FALSE(target.IsUsable()) << type;
        ASSERT_TRUE(target.CopyFrom(rows, &whole));
    }
    placement->type = QZS_GENERIC_HORIZONTAL;
    EXPECT_FALSE(d.BuildStretchedBitmap(&target, &columns, RECT{0, 0, 9, 8}, &static_));  // beyond the source
    EXPECT_FALSE(target.IsUsable());
    placement->borders = RECT{-1, 0, 2, 0};
    ASSERT_TRUE(target.CopyFrom(rows, &whole));
    EXPECT_FALSE(d.BuildStretchedBitmap(&target, &columns, RECT{0, 0, 8, 8}, &static_));
    EXPECT_FALSE(target.IsUsable());
    placement->borders = RECT{2, 0, 2, 0};
    EXPECT_FALSE(d.BuildStretchedBitmap(nullptr, &columns, RECT{0, 0, 8, 8}, &static_));
    EXPECT_FALSE(d.BuildStretchedBitmap(&target, nullptr, RECT{0, 0, 8, 8}, &static_));
    EXPECT_FALSE(d.BuildStretchedBitmap(&target, &columns, RECT{0, 0, 8, 8}, nullptr));
    d.propGenericPlacement.Set(SmartPointer<QZBitmapPlacement>());
    EXPECT_FALSE(d.BuildStretchedBitmap(&target, &columns, RECT{0, 0, 8, 8}, &static_));
}

// A built bitmap drawn as the background through its placement
// (QZS_GENERIC_GRAPHICS), and a plain bitmap stretched over the control.
TEST_F(StaticDrawing, ABitmapBackgroundIsPlacedOrStretched) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    auto red = SmartPointer<CQZ_DIB>(new CQZ_DIB);
    ASSERT_TRUE(red->CreateFromParams(4, 4, 24, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = red->GetBits() + y * red->GetStride() + 3 * x;
            p[0] = 0, p[1] = 0, p[2] = 255;
        }
    d.propBitmap.Set(red);
    for (uint32_t style : {0u, QZS_GENERIC_GRAPHICS}) {
        static_.SetDesignStyle(style);
        if (style != 0) {
            auto placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement);
            placement->centerMode = QZDIB_IMG_STRETCH;
            d.propGenericPlacement.Set(placement);
        }
        static_.Changed();
        Prefill(context_, RGB(1, 2, 3));
        static_.PaintInto(context_);
        EXPECT_EQ(CountOf(Picture(context_), RGB(255, 0, 0)), kWidth * kHeight) << style;
    }
}

// A keyed bitmap: magenta is left out, drawn unstretched at the origin
// without a placement, stretched by the placement with one.
TEST_F(StaticDrawing, ATransparentBackgroundBitmapLeavesItsKeyColourOut) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    auto keyed = SmartPointer<CQZ_DIB>(new CQZ_DIB);
    ASSERT_TRUE(keyed->CreateFromParams(4, 4, 24, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = keyed->GetBits() + y * keyed->GetStride() + 3 * x;
            const COLORREF c = x < 2 ? RGB(255, 0, 0) : RGB(255, 0, 255);
            p[0] = Blue(c), p[1] = Green(c), p[2] = Red(c);
        }
    d.propBitmap.Set(keyed);
    auto placement = SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement);
    placement->centerMode = QZDIB_IMG_STRETCH;
    d.propGenericPlacement.Set(placement);

    static_.SetDesignStyle(QZS_TRANSPARENT_BACKGRND);
    static_.Changed();
    Prefill(context_, RGB(1, 2, 3));
    static_.PaintInto(context_);
    std::vector<uint32_t> picture = Picture(context_);
    EXPECT_EQ(CountOf(picture, RGB(255, 0, 0)), 8);
    EXPECT_EQ(CountOf(picture, RGB(1, 2, 3)), kWidth * kHeight - 8);

    static_.SetDesignStyle(QZS_TRANSPARENT_BACKGRND | QZS_GENERIC_GRAPHICS);
    static_.Changed();
    Prefill(context_, RGB(1, 2, 3));
    static_.PaintInto(context_);
    picture = Picture(context_);
    // The stretch blends the seam between red and magenta; the outer
    // quarters are the bitmap's own red and the untouched context.
    EXPECT_EQ(CountOf(picture, RGB(255, 0, 255)), 0);
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_EQ(picture[static_cast<size_t>(y * kWidth + 10)], Px(RGB(255, 0, 0))) << y;
        EXPECT_EQ(picture[static_cast<size_t>(y * kWidth + kWidth - 10)], Px(RGB(1, 2, 3))) << y;
    }
}

// Listeners take over: one answering true for the icon and the text stops
// the walk there, and the object draws neither; a listener whose mask lacks
// an event is not asked for it.
TEST_F(StaticDrawing, AListenerThatDrawsTheIconOrTextTakesItOver) {
    class Taker : public CQZ_StaticGUIBaseListener {
    public:
        bool OnDrawIcon(CQZ_Sender*, IQZMemoryRC*, HICON, const CQZRect<int>&) override { return ++icons, true; }
        bool OnDrawText(CQZ_Sender*, QZStaticTextDrawing*) override { return ++texts, true; }
        int icons = 0, texts = 0;
    } taker, drawnOnly;
    CQZ_StaticGUIBase& d = *static_.drawing;
    d.AddListenerForEvents(&taker, CQZ_StaticGUIBaseListenerAccu::kDrawIcon | CQZ_StaticGUIBaseListenerAccu::kDrawText);
    d.AddListenerForEvents(&drawnOnly, CQZ_StaticGUIBaseListenerAccu::kDrawn);
    static_.SetText("Taken");
    static_.SetDesignStyle(QZS_BLACK_BACKGRND);
    d.propIcon.Set(SolidIcon(RGB(0, 200, 0)));
    static_.PaintInto(context_);
    EXPECT_EQ(CountOf(Picture(context_), RGB(0, 0, 0)), kWidth * kHeight);
    EXPECT_EQ(taker.icons, 1);
    EXPECT_EQ(taker.texts, 1);
    EXPECT_EQ(static_.texts.size(), 1u);  // the owner, registered first, was asked first
    EXPECT_EQ(drawnOnly.icons + drawnOnly.texts, 0);
    d.RemoveListenerIfSet(&taker);
    d.RemoveListenerIfSet(&drawnOnly);
}

// In a context with transparent parts the text goes through an alpha layer
// at the place the plain text would take: left at the area's left, centred
// about the middle, vertically about the middle.
TEST_F(StaticDrawing, TextInATransparentContextIsBlendedWhereItBelongs) {
    CQZ_StaticGUIBase& d = *static_.drawing;
    d.propNormalFont.Set(Font(-12));
    d.propColor.Set(RGBAColor<short>{255, 0, 0, 255});
    static_.SetText("Wide text");
    CQZControlRC context;
    context.SetSize(kWidth, kHeight);
    context.SetOptions(kRcOptionAlpha);
    struct Box {
        int left = kWidth, right = -1, top = kHeight, bottom = -1;
    };
    auto paint = [&](uint32_t style) {
        static_.SetDesignStyle(style | QZS_NO_BACKGRND);
        static_.Changed();
        static_.PaintInto(context);
        Box box;
        const uint32_t* p = context.Pixels();
        for (int y = 0; p != nullptr && y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if ((p[y * kWidth + x] >> 24) != 0)
                    box.left = std::min(box.left, x), box.right = std::max(box.right, x),
                    box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
        return box;
    };
    const Box left = paint(QZS_TEXTALIGN_LEFT);
    ASSERT_GE(left.right, 0);
    EXPECT_LE(left.left, 2);
    EXPECT_NEAR(left.top + left.bottom, kHeight, 6);
    const Box centred = paint(0);
    EXPECT_NEAR(centred.left + centred.right, kWidth, 4);
    EXPECT_EQ(centred.right - centred.left, left.right - left.left);
    EXPECT_EQ(static_.modes.back(), 1);
}

// Destroying the object releases its record first, then tells the
// observers of each property once, the last property first and the base's
// four after its own.
TEST(StaticDrawingObject, DestructionTellsEachPropertyOnceLastFirst) {
    class Gone : public IPropertyListener {
    public:
        Gone(std::vector<int>* log, int index, const SmartPointer<CQZ_DIB>* bitmap) : log_(log), index_(index), bitmap_(bitmap) {}
        void OnPropertyDestroyed() override {
            log_->push_back(index_);
            EXPECT_EQ(bitmap_->use_count(), 1) << index_;  // the record no longer holds it
        }

    private:
        std::vector<int>* log_;
        int index_;
        const SmartPointer<CQZ_DIB>* bitmap_;
    };
    std::vector<int> log;
    const SmartPointer<CQZ_DIB> bitmap(new CQZ_DIB);
    std::vector<std::unique_ptr<Gone>> observers;
    {
        CQZ_StaticGUIBase drawing;
        drawing.propBitmap.Set(bitmap);
        conceptual::PropertyListenerAccu* lists[] = {
            &drawing.propAlpha, &drawing.propColor, &drawing.propOffset, &drawing.propFormat,
            &drawing.propMinTextExtent, &drawing.propMaxTextExtent, &drawing.propScrollOffset,
            &drawing.propNormalFont, &drawing.propDisabledFont, &drawing.propActiveFont, &drawing.propFont,
            &drawing.propDisabledColor, &drawing.propActiveColor, &drawing.propBackgroundColor, &drawing.propIcon,
            &drawing.propIconRect, &drawing.propBitmap, &drawing.propGenericPlacement};
        for (int i = 0; i < static_cast<int>(std::size(lists)); ++i) {
            observers.push_back(std::make_unique<Gone>(&log, i, &bitmap));
            lists[i]->AddListener(observers.back().get());
        }
    }
    EXPECT_EQ(log, (std::vector<int>{17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

// Each level of a drawing object fills its own self cell last: a property
// of the level being built, set meanwhile, changes nothing, while the
// finished lower level already answers.
class LateDrawing : public CQZ_StaticGUIBase {
public:
    LateDrawing() : setDuringBuild(this), propLevel(&self_, &LateDrawing::GetLevel, &LateDrawing::SetLevel) {
        propLevel.Set(5);
        self_ = this;
    }
    int GetLevel() const { return level_; }
    void SetLevel(int level) { level_ = level, ++calls; }
    struct Setter {
        explicit Setter(LateDrawing* owner) { owner->propScrollOffset.Set(9); }
    } setDuringBuild;
    int calls = 0;

private:
    LateDrawing* self_ = nullptr;
    int level_ = 0;

public:
    conceptual::Property<LateDrawing, int, conceptual::kReadWrite> propLevel;
};

TEST(StaticDrawingObject, APropertySetWhileItsLevelIsBuiltChangesNothing) {
    LateDrawing drawing;
    EXPECT_EQ(drawing.calls, 0);
    EXPECT_EQ(drawing.GetLevel(), 0);
    EXPECT_EQ(drawing.GetScrollOffset(), 9);
    drawing.propLevel.Set(5);
    EXPECT_EQ(drawing.calls, 1);
    // The defaults of a new object.
    CQZ_StaticGUIBase fresh;
    EXPECT_EQ(fresh.GetFormat(), 0u);
    EXPECT_EQ(fresh.GetAlpha(), 255);
    EXPECT_FALSE(fresh.IsFaceValid());
    EXPECT_EQ(fresh.GetGenericPlacement()->type, QZS_GENERIC_HORIZONTAL);
    EXPECT_EQ(fresh.GetGenericPlacement()->borders.left, 10);
}

}  // namespace static_gui_base_test
