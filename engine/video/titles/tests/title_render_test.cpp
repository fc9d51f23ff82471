// Title rendering checked by properties: sizes, where the ink and the alpha
// are, colours, crop margins, effects and the unpremultiply paths.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_render.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/gdi/gdi.h"

namespace {

std::string RtfOf(std::string_view text, int halfPoints, const char* colour = "\\red255\\green0\\blue0") {
    return std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;") + colour + ";}\\f0\\cf1\\fs" +
           std::to_string(halfPoints) + " " + std::string(text) + "}";
}

// A title record that frees its text.
struct OwnedTitle : TitleData {
    OwnedTitle() = default;
    OwnedTitle(const OwnedTitle&) = delete;
    ~OwnedTitle() { delete[] td_pText; }
};

struct Frame {
    IQZVideoFrame* f = nullptr;
    explicit Frame(IQZVideoFrame* frame) : f(frame) {}
    ~Frame() {
        if (f) f->Release();
    }
    int32_t w() { return f->GetBitmapInfoHeader()->biWidth; }
    int32_t h() { return std::abs(f->GetBitmapInfoHeader()->biHeight); }
    // Top-down access to the bottom-up bitmaps.
    uint8_t alpha(int32_t x, int32_t y) { return f->GetAlphaBits()[static_cast<size_t>(h() - 1 - y) * ((w() + 3) & ~3) + x]; }
    const uint8_t* bgr(int32_t x, int32_t y) {
        return f->GetBits() + static_cast<size_t>(h() - 1 - y) * ((3 * w() + 3) & ~3) + 3 * x;
    }
    int64_t Covered() {
        int64_t n = 0;
        for (int32_t y = 0; y < h(); ++y)
            for (int32_t x = 0; x < w(); ++x) n += alpha(x, y) > 128;
        return n;
    }
};

IQZVideoFrame* Render(OwnedTitle& d, std::string_view rtf, int32_t w = 720, int32_t h = 576, double aspect = 1.25,
                      TitleRenderFlags flags = {}) {
    SetTitleRtf(d, rtf);
    return CreateBitmapFromRTF(&d, w, h, aspect, nullptr, flags);
}

struct TraceCatcher {
    std::vector<std::string> lines;
    TraceCatcher() {
        SetTitleTraceSink([this](const std::string& l) { lines.push_back(l); });
    }
    ~TraceCatcher() { SetTitleTraceSink(nullptr); }
    bool Has(std::string_view s) const {
        for (const auto& l : lines)
            if (l.find(s) != std::string::npos) return true;
        return false;
    }
};

}  // namespace

TEST(TitleRender, TextGivesStraightColourWhereTheAlphaIs) {
    OwnedTitle d;
    Frame fr(Render(d, RtfOf("Hello", 72)));
    ASSERT_NE(fr.f, nullptr);
    // Cropped to the text: far smaller than the frame, larger than nothing.
    EXPECT_GT(fr.w(), 20);
    EXPECT_LT(fr.w(), 720);
    EXPECT_LT(fr.h(), 200);
    ASSERT_NE(fr.f->GetAlphaBits(), nullptr);
    // Ink reaches the crop's edges (no empty rows or columns are kept).
    bool top = false, bottom = false, left = false, right = false;
    int64_t red = 0, opaque = 0;
    for (int32_t y = 0; y < fr.h(); ++y)
        for (int32_t x = 0; x < fr.w(); ++x) {
            const uint8_t a = fr.alpha(x, y);
            if (a == 0) continue;
            top |= y == 0;
            bottom |= y == fr.h() - 1;
            left |= x == 0;
            right |= x == fr.w() - 1;
            if (a == 255) {
                ++opaque;
                const uint8_t* c = fr.bgr(x, y);
                red += c[2] > 200 && c[1] < 60 && c[0] < 60;
            }
        }
    // Horizontally the crop is symmetric around the layout: one side touches.
    EXPECT_TRUE(top && bottom && (left || right));
    ASSERT_GT(opaque, 100);
    EXPECT_EQ(red, opaque);  // fully covered pixels have the text's own colour
    // Edge pixels are straight colour too: red, not faded towards the white background.
    for (int32_t y = 0; y < fr.h(); ++y)
        for (int32_t x = 0; x < fr.w(); ++x)
            if (fr.alpha(x, y) > 32) {
                EXPECT_GT(fr.bgr(x, y)[2], 180) << x << "," << y;
            }
}

TEST(TitleRender, BackgroundAndSizeFollowTheEditFlagsAndTheFontScale) {
    OwnedTitle d;
    Frame small(Render(d, RtfOf("Wide title", 40), 720, 576));
    Frame large(Render(d, RtfOf("Wide title", 40), 1440, 1152));
    ASSERT_NE(small.f, nullptr);
    ASSERT_NE(large.f, nullptr);
    // Fonts are authored for the reference height: twice the output, twice the text.
    EXPECT_NEAR(large.w(), 2 * small.w(), small.w() / 8);
    TitleRenderFlags black;
    black.editFlags = kTitleEditOnBlack;
    Frame onBlack(Render(d, RtfOf("Wide title", 40), 720, 576, 1.25, black));
    ASSERT_NE(onBlack.f, nullptr);
    EXPECT_NEAR(onBlack.Covered(), small.Covered(), small.Covered() / 10);
}

TEST(TitleRender, NonSquarePixelsRenderWiderAndComeBackToTheGrid) {
    EXPECT_EQ(SquarePixelRenderSize(720, 576, 4.0 / 3).width, 768);
    EXPECT_EQ(SquarePixelRenderSize(720, 576, 4.0 / 3).height, 576);
    EXPECT_EQ(SquarePixelRenderSize(720, 576, 1.0).height, 720);
    EXPECT_EQ(SquarePixelRenderSize(1920, 1080, 16.0 / 9).width, 1920);
    EXPECT_EQ(TitleReferenceHeight(96), 180);
    EXPECT_EQ(TitleReferenceHeight(120), 216);
    OwnedTitle d;
    Frame square(Render(d, RtfOf("Grid", 60), 720, 576, 1.25));
    Frame wide(Render(d, RtfOf("Grid", 60), 720, 576, 4.0 / 3));
    ASSERT_NE(square.f, nullptr);
    ASSERT_NE(wide.f, nullptr);
    // Laid out at 768 wide and shrunk by 720/768: same height, narrower.
    EXPECT_NEAR(wide.h(), square.h(), 2);
    EXPECT_LT(wide.w(), square.w());
}

TEST(TitleRender, RefusalsLogAndGiveNull) {
    TraceCatcher trace;
    OwnedTitle d;
    SetTitleRtf(d, RtfOf("x", 40));
    EXPECT_EQ(CreateBitmapFromRTF(static_cast<const PlayListEntry*>(nullptr), 720, 576, 1.25), nullptr);
    EXPECT_TRUE(trace.Has("CreateBitmapFromRTF:  ERROR - PLE is NULL"));
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    EXPECT_EQ(CreateBitmapFromRTF(ple, 720, 576, 1.25), nullptr);
    EXPECT_TRUE(trace.Has("PLE has no title data"));
    FreePlayListEntry(ple);
    struct Case {
        int32_t w, h;
        double aspect;
        bool ok;
    } cases[] = {{720, 576, 0.1, true}, {720, 576, 10.0, true}, {720, 576, 0.099, false},
                 {720, 576, 10.01, false}, {0, 576, 1.25, false}, {720, 0, 1.25, false}};
    for (const Case& c : cases) {
        trace.lines.clear();
        Frame f(CreateBitmapFromRTF(&d, c.w, c.h, c.aspect));
        EXPECT_EQ(f.f != nullptr, c.ok) << c.w << "x" << c.h << " " << c.aspect;
        EXPECT_EQ(trace.Has("invalid render parameters (invalis res or aspect ratio)"), !c.ok);
    }
    // Only blank lines: nothing to show.
    EXPECT_EQ(Render(d, RtfOf("\\par  \\par\\tab ", 40)), nullptr);
}

TEST(TitleRender, ThinRulesSurviveTheCropAndShadowsGetTheirRoom) {
    OwnedTitle d;
    Frame plain(Render(d, RtfOf("Shade", 60)));
    ASSERT_NE(plain.f, nullptr);
    d.td_Flags = kTitleShadow;
    d.td_ShadowX = -5;
    d.td_ShadowY = 3;
    d.td_ShadowColor = 0x000000;
    Frame shadow(Render(d, RtfOf("Shade", 60)));
    ASSERT_NE(shadow.f, nullptr);
    // 5 more on the left, and as much on the right as symmetry keeps (the
    // text's own side bearings differ by a pixel or two).
    EXPECT_GE(shadow.w(), plain.w() + 5);
    EXPECT_LE(shadow.w(), plain.w() + 10);
    EXPECT_EQ(shadow.h(), plain.h() + 3);   // 3 at the bottom only
    EXPECT_GT(shadow.Covered(), plain.Covered());
    // A border grows the alpha around the text.
    d.td_Flags = kTitleBorder;
    d.td_BorderWidth = 3;
    d.td_BorderFilled = 1;
    d.td_BorderColor = 0x00FF00;
    Frame border(Render(d, RtfOf("Shade", 60)));
    ASSERT_NE(border.f, nullptr);
    EXPECT_EQ(border.w(), plain.w() + 8);
    EXPECT_GT(border.Covered(), plain.Covered());
    // A border of width 0 changes nothing.
    d.td_BorderWidth = 0;
    Frame none(Render(d, RtfOf("Shade", 60)));
    ASSERT_NE(none.f, nullptr);
    EXPECT_EQ(none.w(), plain.w() + 2);
    // One row of content is content.
    BitmapInfoHeader h{};
    InitDIBHeader(&h, 8, -5, 24, 0, false);
    std::vector<uint8_t> px(static_cast<size_t>(24) * 5, 0xFF);
    std::memset(px.data() + 2 * 24 + 3 * 2, 0, 3 * 4);  // row 2, x 2..5
    const DibRect r = FindTitleContentRect(&h, px.data(), 0xFFFFFF);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 3);
    EXPECT_EQ(r.left, 2);
    EXPECT_EQ(r.right, 6);
    std::vector<uint8_t> blank(px.size(), 0xFF);
    const DibRect e = FindTitleContentRect(&h, blank.data(), 0xFFFFFF);
    EXPECT_EQ(e.right - e.left, 1);
    EXPECT_EQ(e.bottom - e.top, 1);
}

TEST(TitleMask, GrowthStepsAndTinyMasks) {
    // 5x5 with the centre set: an ordinary step fills the ring with 255, the
    // soft step its non-zero mean.
    std::vector<uint8_t> src(8 * 5, 0), dst(8 * 5, 7);
    src[2 * 8 + 2] = 200;
    GrowTitleMask(dst.data(), src.data(), 5, 5, 8, false);
    EXPECT_EQ(dst[2 * 8 + 2], 255);
    EXPECT_EQ(dst[1 * 8 + 1], 200);
    EXPECT_EQ(dst[0], 0);
    GrowTitleMask(dst.data(), src.data(), 5, 5, 8, true);
    EXPECT_EQ(dst[1 * 8 + 1], 200);
    // Fewer than three rows: all zero.
    std::vector<uint8_t> tiny(8 * 2, 255), out(8 * 2, 9);
    GrowTitleMask(out.data(), tiny.data(), 5, 2, 8, false);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i] + out[8 + i], 0);
}

TEST(TitleUnpremultiply, TablesAgreeWithTheDirectComputation) {
    const int32_t w = 300, h = 300;  // above 65,536 pixels: grey uses a table
    BitmapInfoHeader ch{}, ah{};
    InitDIBHeader(&ch, w, h, 24, 0, false);
    InitDIBHeader(&ah, w, h, 8, 0, false);
    const size_t cs = (3 * w + 3) & ~3, as = (w + 3) & ~3;
    std::vector<uint8_t> colour(cs * h), alpha(as * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            alpha[y * as + x] = static_cast<uint8_t>((x * 7 + y) & 0xFF);
            for (int i = 0; i < 3; ++i) colour[y * cs + 3 * x + i] = static_cast<uint8_t>((x * 13 + y * 5 + i * 50) & 0xFF);
        }
    for (uint32_t bg : {0x000000u, 0xFFFFFFu, 0x808080u}) {
        std::vector<uint8_t> a = colour, b = colour, aa = alpha;
        ASSERT_TRUE(RemovePremultiplication(&ch, a.data(), &ah, aa.data(), bg));
        ASSERT_TRUE(RemovePremultiplicationDirect(&ch, b.data(), &ah, aa.data(), bg));
        // The table maps alpha 0 to 0 and 255 to the value itself; the direct path leaves both alone.
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint8_t al = alpha[y * as + x];
                if (al == 0) continue;
                for (int i = 0; i < 3; ++i) ASSERT_EQ(a[y * cs + 3 * x + i], b[y * cs + 3 * x + i]) << bg;
            }
    }
    // Known values: half-covered mid grey on white is black text.
    BitmapInfoHeader c1{}, a1{};
    InitDIBHeader(&c1, 1, 1, 24, 0, false);
    InitDIBHeader(&a1, 1, 1, 8, 0, false);
    uint8_t px[4] = {128, 128, 128, 0}, al[4] = {128, 0, 0, 0};
    ASSERT_TRUE(RemovePremultiplication(&c1, px, &a1, al, 0xFFFFFF));
    EXPECT_EQ(px[0], 2);  // (255 x 128 - 127 x 255) / 128, rounded
    // Coloured backgrounds warn and compute directly; mismatched bitmaps are refused.
    TraceCatcher trace;
    EXPECT_TRUE(RemovePremultiplication(&c1, px, &a1, al, 0x0000FF));
    EXPECT_TRUE(trace.Has("WARNING SLOW - look up table not implimented for color backgrounds"));
    BitmapInfoHeader wrong = a1;
    wrong.biWidth = 2;
    EXPECT_FALSE(RemovePremultiplication(&c1, px, &wrong, al, 0));
}

TEST(TitleRender, HighResolutionAsksOnceAboveFortyMebibytes) {
    struct Case {
        uint32_t flags;
        int32_t lines, w, h;
        uint32_t flagsAfter;
        int32_t wAfter;
    } cases[] = {
        // Not high resolution: nothing changes.
        {0, 1, 20000, 1000, 0, 20000},
        // With lines the factor is 1; below the limit no question.
        {kTitleHighResolution | kTitleHighResolutionAsk, 1, 1000, 1000,
         kTitleHighResolution | kTitleHighResolutionAsk, 1000},
        // Without lines the factor is 2.
        {kTitleHighResolution, 0, 100, 50, kTitleHighResolution, 200},
        // Answered before: not asked again, kept.
        {kTitleHighResolution | kTitleHighResolutionAsk | kTitleHighResolutionAnswered, 1, 20000, 1000,
         kTitleHighResolution | kTitleHighResolutionAsk | kTitleHighResolutionAnswered, 20000},
        // Asked without a user: "Ignore", kept and marked answered.
        {kTitleHighResolution | kTitleHighResolutionAsk, 1, 20000, 1000,
         kTitleHighResolution | kTitleHighResolutionAsk | kTitleHighResolutionAnswered, 20000},
    };
    for (const Case& c : cases) {
        TitleData d;
        d.td_Flags = c.flags;
        int32_t w = c.w, h = c.h;
        ApplyTitleHighResolution(d, c.lines, w, h);
        EXPECT_EQ(d.td_Flags, c.flagsAfter) << c.flags << " " << c.w;
        EXPECT_EQ(w, c.wAfter) << c.flags << " " << c.w;
    }
}

TEST(TitleRender, DepthIsDrawnFarthestFirstAndBlackDepthOnlyAddsAlpha) {
    OwnedTitle d;
    Frame plain(Render(d, RtfOf("Deep", 60)));
    ASSERT_NE(plain.f, nullptr);
    d.td_Flags = kTitleDepth;
    d.td_DepthX = 4;
    d.td_DepthY = 4;
    d.td_DepthColor = 0x00FF0000;  // blue
    Frame blue(Render(d, RtfOf("Deep", 60)));
    ASSERT_NE(blue.f, nullptr);
    EXPECT_EQ(blue.h(), plain.h() + 4);
    EXPECT_GT(blue.Covered(), plain.Covered());
    // Opaque pixels are the red text in front or the blue depth behind it.
    int64_t red = 0, deep = 0;
    for (int32_t y = 0; y < blue.h(); ++y)
        for (int32_t x = 0; x < blue.w(); ++x) {
            if (blue.alpha(x, y) != 255) continue;
            const uint8_t* c = blue.bgr(x, y);
            red += c[2] > 200 && c[0] < 60;
            deep += c[0] > 200 && c[2] < 60;
        }
    EXPECT_GT(red, 0);
    EXPECT_GT(deep, 0);
    // Black depth under a black shadow is not painted: its pixels stay black, only alpha grows.
    d.td_Flags = kTitleDepth | kTitleShadow;
    d.td_DepthColor = 0;
    d.td_ShadowColor = 0;
    d.td_ShadowX = 1;
    Frame black(Render(d, RtfOf("Deep", 60)));
    ASSERT_NE(black.f, nullptr);
    EXPECT_GT(black.Covered(), plain.Covered());
    for (int32_t y = 0; y < black.h(); ++y)
        for (int32_t x = 0; x < black.w(); ++x) {
            if (black.alpha(x, y) != 255) continue;
            const uint8_t* c = black.bgr(x, y);
            ASSERT_TRUE((c[0] < 60 && c[1] < 60) || c[2] > 200) << x << "," << y;  // black or the red text
        }
}

TEST(TitleRender, TitleSafeMarginsNarrowTheLayoutBox) {
    struct Case {
        bool on;
        int32_t margins[4];
        TitleRenderSize box;
    };
    const Case cases[] = {
        {false, {10, 10, 10, 10}, {720, 576}},  // margins off
        {true, {10, 5, 10, 5}, {648, 547}},     // (1 - 20 x 0.005) x 720, (1 - 10 x 0.005) x 576 + 0.5
        {true, {0, 0, 0, 0}, {720, 576}},       // sums of 0 leave both sides alone
        {true, {-5, 3, 2, 0}, {720, 567}},      // a negative sum too
        {true, {100, 0, 100, 0}, {0, 576}},     // everything taken
    };
    for (const Case& c : cases) {
        TitleRenderFlags flags;
        flags.safeArea = c.on;
        std::copy(std::begin(c.margins), std::end(c.margins), flags.safeMargins);
        const TitleRenderSize box = TitleLayoutBox({720, 576}, flags);
        EXPECT_EQ(box.width, c.box.width) << c.margins[0];
        EXPECT_EQ(box.height, c.box.height) << c.margins[1];
    }
    // A long line wraps inside the narrower box.
    const std::string text = RtfOf("a title far too long for one line of the frame, so that it wraps twice", 40);
    OwnedTitle d;
    Frame full(Render(d, text));
    TitleRenderFlags safe;
    safe.safeArea = true;
    safe.safeMargins[0] = safe.safeMargins[2] = 40;  // (1 - 80 x 0.005) x 720 = 432
    Frame inside(Render(d, text, 720, 576, 1.25, safe));
    ASSERT_NE(full.f, nullptr);
    ASSERT_NE(inside.f, nullptr);
    EXPECT_GT(full.w(), 432);
    EXPECT_LE(inside.w(), 432);
    EXPECT_GT(inside.h(), full.h());
}

// The alpha comes from the colour drawing when one channel of a single text
// colour went through the mask's blend, else from a drawing in the mask
// colours: both give the same bytes.
TEST(TitleRender, AlphaIsTheSameWithOrWithoutTheMaskDrawing) {
    struct Case {
        const char* colours;  // the two colours of the text's runs
        bool onBlack;
        bool reference = false;
    };
    // The references need the mask drawing (no channel at the far end); each
    // is followed by the cases laid out like it.
    const Case cases[] = {
        {"\\red254\\green254\\blue254;\\red254\\green254\\blue254", true, true},
        {"\\red255\\green255\\blue255;\\red255\\green255\\blue255", true},  // white on black
        {"\\red255\\green255\\blue0;\\red255\\green255\\blue0", true},      // yellow: red and green
        {"\\red254\\green254\\blue254;\\red253\\green253\\blue253", true, true},  // two colours split the runs
        {"\\red255\\green255\\blue255;\\red255\\green0\\blue0", true},
        {"\\red1\\green1\\blue1;\\red1\\green1\\blue1", false, true},
        {"\\red0\\green0\\blue0;\\red0\\green0\\blue0", false},  // black on white
        {"\\red255\\green0\\blue0;\\red255\\green0\\blue0", false},  // red: green and blue
        {"\\red1\\green1\\blue1;\\red2\\green2\\blue2", false, true},
        {"\\red0\\green0\\blue0;\\red0\\green0\\blue255", false},
    };
    std::vector<uint8_t> reference;
    int32_t rw = 0, rh = 0;
    for (const Case& c : cases) {
        const std::string rtf = std::string("{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;") + c.colours +
                                ";}\\f0\\cf1\\fs60 Mask\\cf2 ed\\cf1  title}";
        TitleRenderFlags flags;
        flags.editFlags = c.onBlack ? kTitleEditOnBlack : 0;
        OwnedTitle d;
        Frame fr(Render(d, rtf, 720, 576, 1.25, flags));
        ASSERT_NE(fr.f, nullptr) << c.colours;
        std::vector<uint8_t> alpha;
        for (int32_t y = 0; y < fr.h(); ++y)
            for (int32_t x = 0; x < fr.w(); ++x) alpha.push_back(fr.alpha(x, y));
        if (c.reference) {
            reference = alpha;
            rw = fr.w();
            rh = fr.h();
            continue;
        }
        EXPECT_EQ(fr.w(), rw) << c.colours;
        EXPECT_EQ(fr.h(), rh) << c.colours;
        EXPECT_TRUE(alpha == reference) << c.colours;
    }
}

// Renders share opened fonts and keep their drawing surface per thread: a
// title renders to the same bytes (row padding included) first, after a
// larger title, and on several threads at once.
TEST(TitleRender, RepeatedAndConcurrentRendersGiveTheSameFrame) {
    auto bytesOf = [](IQZVideoFrame* f) {
        Frame fr(f);
        std::vector<uint8_t> out;
        if (fr.f == nullptr) return out;
        const size_t colour = static_cast<size_t>((3 * fr.w() + 3) & ~3) * fr.h();
        const size_t alpha = static_cast<size_t>((fr.w() + 3) & ~3) * fr.h();
        out.assign(fr.f->GetBits(), fr.f->GetBits() + colour);
        out.insert(out.end(), fr.f->GetAlphaBits(), fr.f->GetAlphaBits() + alpha);
        out.push_back(static_cast<uint8_t>(fr.w()));
        out.push_back(static_cast<uint8_t>(fr.h()));
        return out;
    };
    const std::string small = RtfOf("Harbour\\par at dawn", 44);
    auto renderSmall = [&] {
        OwnedTitle d;
        TitleRenderFlags flags;
        flags.editFlags = kTitleEditOnBlack;
        return bytesOf(Render(d, small, 720, 576, 1.25, flags));
    };
    const std::vector<uint8_t> first = renderSmall();
    ASSERT_FALSE(first.empty());
    {
        OwnedTitle big;
        TitleRenderFlags white;  // the other background
        ASSERT_FALSE(bytesOf(Render(big, RtfOf("A much longer title\\par over two lines", 60), 1920, 1080, 16.0 / 9, white)).empty());
    }
    EXPECT_TRUE(renderSmall() == first);

    // Meanwhile other code selects its fonts into the shared screen context.
    std::atomic<bool> rendering{true};
    std::thread other([&] {
        LOGFONT lf{};
        lf.lfHeight = -72;
        std::strcpy(lf.lfFaceName, "DejaVu Serif");
        HFONT big = CreateFontIndirect(&lf);
        while (rendering) {
            HGDIOBJ old = SelectObject(GetScreenDC(), big);
            std::this_thread::yield();
            SelectObject(GetScreenDC(), old);
        }
        DeleteObject(big);
    });
    std::atomic<int> different{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5; ++i)
                if (renderSmall() != first) ++different;
        });
    for (auto& t : threads) t.join();
    rendering = false;
    other.join();
    EXPECT_EQ(different.load(), 0);
}

TEST(TitleRender, AnObjectRendersWithItsOwnMovementWords) {
    RegisterTitleDataHooks();
    PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_TRUE(CreateTitleData(ple));
    SetTitleRtf(*GetTitleData(ple), RtfOf("A long line of title text that wraps inside the frame", 60));
    Frame wrapped(CreateBitmapFromRTF(ple, 720, 576, 1.25));
    ple->ple_TitleTextFlags = 0x10;  // a ticker keeps its line whole
    Frame ticker(CreateBitmapFromRTF(ple, 720, 576, 1.25));
    ASSERT_NE(wrapped.f, nullptr);
    ASSERT_NE(ticker.f, nullptr);
    EXPECT_GT(ticker.w(), wrapped.w());
    EXPECT_LT(ticker.h(), wrapped.h());
    FreePlayListEntry(ple);
    RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
}
