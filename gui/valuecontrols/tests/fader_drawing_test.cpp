// The fader's drawing object as the real fader drives it: skin parts cut and
// composed out of skin pictures made here, painted into the fader's own render
// context and read back pixel by pixel against pictures built from the rules.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/simple_control.h"
#include "gui/drawing/objects/fader_gui_base.h"
#include "gui/rendering/memory_render_context.h"
#include "gui/valuecontrols/fader.h"
#include "platform/desktop/controls.h"

namespace fader_drawing_test {

// Writes one pixel of a 24-bit picture, with y counted from the top whatever the storage order. A
// positive height means the bottom row is stored first, so in a 20-row picture y 0 lands in stored
// row 19; a negative height keeps y as it is. The bytes go blue, green, red, while a COLORREF
// holds red in its low byte, hence the shifts by 16, 8 and 0. There is no bounds check: x and y
// must lie inside the picture.
void Put(CQZ_DIB& image, int x, int y, COLORREF c) {
    const int rows = std::abs(image.GetHeight());
    uint8_t* row = image.GetBits() + image.GetStride() * (image.GetHeight() > 0 ? rows - 1 - y : y);
    row[x * 3] = static_cast<uint8_t>(c >> 16), row[x * 3 + 1] = static_cast<uint8_t>(c >> 8);
    row[x * 3 + 2] = static_cast<uint8_t>(c);
}

// Builds a w x h picture by asking the colour function for every pixel. The caller owns the result
// and has to keep it alive while raw pointers from get() are in use. A failed creation is only
// recorded by EXPECT_NE, and the function carries on.
std::unique_ptr<CQZ_DIB> Skin(int w, int h, COLORREF (*colour)(int x, int y)) {
    auto skin = std::make_unique<CQZ_DIB>();
    EXPECT_NE(skin->CreateFromParams(w, h, 24, 0), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) Put(*skin, x, y, colour(x, y));
    return skin;
}
std::unique_ptr<CQZ_DIB> Solid(int w, int h, COLORREF c) {
    auto skin = std::make_unique<CQZ_DIB>();
    EXPECT_NE(skin->CreateFromParams(w, h, 24, 0), 0);
    skin->Fill(c);
    return skin;
}

// Rows (or columns) of a skin each in a colour of their own.
COLORREF OfRow(int, int y) { return RGB(10 * y, 200 - 5 * y, 7); }
// The RGB macro cuts each channel to a byte, so wide skins wrap: column 30 has green 300, stored
// as 44. Green repeats only after 128 columns, so the columns of the 100-pixel bar used further
// down still all differ.
COLORREF OfColumn(int x, int) { return RGB(7, 10 * x, 200 - 5 * x); }
// Every pixel its own colour; a 9 x 9 skin of nine one-coloured 3 x 3 blocks.
COLORREF OfPixel(int x, int y) { return RGB(20 * x + 5, 20 * y + 5, 99); }
// With x / 3 the channel values are 30, 90 and 150. Since a block has one colour, a stretched
// middle must come out as that colour whichever pixel of the block the scaling picked.
COLORREF OfBlock(int x, int y) { return RGB(60 * (x / 3) + 30, 60 * (y / 3) + 30, 180); }

bool Same(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class Parent : public CWnd {};

// SetUp makes only the parent window. A test has to call Make before Look, Paint or At, because
// they go through the fader without checking for it, and it may call Make again to start over with
// a fresh fader.
class FaderDrawing : public ::testing::Test {
protected:
    Parent parent;
    std::unique_ptr<CQZ_Fader> fader;

    void SetUp() override {
        plat::desktop::RegisterStandardControls();
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    }
    void TearDown() override {
        // The fader is a child of the parent window, so it goes before its parent is destroyed.
        fader.reset();
        parent.DestroyWindow();
    }
    // The reference belongs to the current fader. After another Make or a DropDrawingObject it
    // must be fetched again, which is why tests call Look() anew after each Make.
    CQZ_FaderGUIBase& Look() { return *fader->GetDrawingObject(); }
    // Builds a fader with the range 0 to 100 and enables it. The default arguments keep the
    // position (20) away from the default value (50), so the at-default look appears only where a
    // test asks for it. The ASSERT leaves only this helper when it fails, not the calling test.
    void Make(uint32_t flags, int w, int h, long position = 20, long defaultValue = 50) {
        fader = std::make_unique<CQZ_Fader>();
        ASSERT_TRUE(fader->CreateFader(&parent, RECT{0, 0, w, h}, 7));
        fader->Init(7, 100, defaultValue, position, &parent, flags, 0, true);
        fader->SetDesignState(fader->GetDesignState() | kSimpleControlEnabled);
    }
    // Paints through the fader; true when the drawing object really drew.
    bool Paint() {
        // DrawToMemoryRC returns 1 even when the face was still valid and nothing was drawn, so
        // only the drawing object's own counter tells a real paint from a skipped one. Exactly one
        // more paint is required.
        const int before = Look().Paints();
        EXPECT_EQ(fader->DrawToMemoryRC(nullptr), 1);
        return Look().Paints() == before + 1;
    }
    // Reads a painted pixel, rows counted from the top. The context keeps red in bits 16 to 23 and
    // a COLORREF keeps it in the low byte, so the channels are taken apart and put together again.
    // Outside the context, or without pixels, the answer is CLR_INVALID, which equals no colour
    // made by RGB, so a bad coordinate fails a comparison with one.
    COLORREF At(int x, int y) {
        const uint32_t* p = fader->GetControlRC()->Pixels();
        const CQZSize<int> size = fader->GetControlRC()->GetSize();
        if (p == nullptr || x < 0 || y < 0 || x >= size.cx || y >= size.cy) return CLR_INVALID;
        const uint32_t v = p[y * size.cx + x];
        return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
};

// --- composition ---

// A run of the composed picture along the track: `count` rows (or columns)
// from `at` show the skin's row `from` on, each the next (step 1) or all the
// same one (step 0).
struct Segment {
    // For example {19, 3, 8, 1} puts skin rows 8, 9 and 10 on rows 19, 20 and 21, and {3, 16, 3,
    // 0} repeats skin row 3 on rows 3 to 18.
    int at, count, from, step;
};

struct Composition {
    const char* name;
    uint16_t type;
    uint32_t flags;
    // Types 1 and 2 take the cap heights from top and bottom, type 3 takes the cap widths from
    // left and right. Type 2 uses left and right for something else: the mark's first row and its
    // number of rows, so {8, 3, 3, 4} means a mark at rows 8 to 10.
    RECT borders;
    // Moves the mark in type 2; in the other types the expected picture does not depend on it.
    long defaultValue;
    int width, height;      // the fader
    // Differs from the fader's size only with QZF_SIZEFROMBITMAP, which takes the size across the
    // track from the skin: a vertical 20 x 14 fader gets a part 9 wide, a horizontal one a part 9
    // high.
    int partW, partH;       // the composed part
    std::vector<Segment> runs;  // types 1-3
};

// In type 2 the upper stretch repeats skin row 3, just below the top cap, and the lower one row
// 15, just above the bottom cap. A mark close to an end covers part of the cap, but the rest of
// the cap stays in place: with default 5 the mark takes rows 36 to 38, and row 39 still shows skin
// row 19, the cap's last.
TEST_F(FaderDrawing, ComposesTheTrackInEachTypeAndOrientation) {
    const uint32_t composed = QZF_GENERIC_GRAPHICS;
    const uint32_t horizontal = QZF_HORIZONTAL | QZF_GENERIC_GRAPHICS;
    // A vertical skin of 6 x 20 rows: caps of 3 (top) and 4 (bottom), in type 2
    // the mark at rows 8..10; a horizontal one of 20 x 6 columns.
    const std::vector<Composition> table = {
        {"vertical three slices", 1, composed, {0, 3, 0, 4}, 50, 6, 40, 6, 40, {{0, 3, 0, 1}, {3, 33, 3, 0}, {36, 4, 16, 1}}},
        {"three slices on a horizontal fader", 1, horizontal, {0, 3, 0, 4}, 50, 6, 40, 6, 40,
         {{0, 3, 0, 1}, {3, 33, 3, 0}, {36, 4, 16, 1}}},
        {"mark in the middle", 2, composed, {8, 3, 3, 4}, 50, 6, 40, 6, 40,
         {{0, 3, 0, 1}, {3, 16, 3, 0}, {19, 3, 8, 1}, {22, 14, 15, 0}, {36, 4, 16, 1}}},
        {"mark near the minimum: no lower stretch", 2, composed, {8, 3, 3, 4}, 5, 6, 40, 6, 40,
         {{0, 3, 0, 1}, {3, 33, 3, 0}, {36, 3, 8, 1}, {39, 1, 19, 1}}},
        {"mark near the maximum: no upper stretch", 2, composed, {8, 3, 3, 4}, 95, 6, 40, 6, 40,
         {{0, 2, 0, 1}, {2, 3, 8, 1}, {5, 31, 15, 0}, {36, 4, 16, 1}}},
        {"mark at the very top end", 2, composed, {8, 3, 3, 4}, 100, 6, 40, 6, 40,
         {{0, 3, 8, 1}, {3, 33, 15, 0}, {36, 4, 16, 1}}},
        {"mark at the very bottom end", 2, composed, {8, 3, 3, 4}, 0, 6, 40, 6, 40,
         {{0, 3, 0, 1}, {3, 33, 3, 0}, {36, 1, 16, 1}, {37, 3, 8, 1}}},
        {"horizontal three slices", 3, horizontal, {3, 0, 4, 0}, 50, 50, 6, 50, 6,
         {{0, 3, 0, 1}, {3, 43, 3, 0}, {46, 4, 16, 1}}},
        {"nine slices stretched, fader size", 4, horizontal, {3, 3, 3, 3}, 50, 20, 14, 20, 14, {}},
        {"nine slices stretched, skin width", 4, composed | QZF_SIZEFROMBITMAP, {3, 3, 3, 3}, 50, 20, 14, 9, 14, {}},
        {"nine slices tiled, fader size", 5, composed, {3, 3, 3, 3}, 50, 14, 20, 14, 20, {}},
        {"nine slices tiled, skin height", 5, horizontal | QZF_SIZEFROMBITMAP, {3, 3, 3, 3}, 50, 20, 14, 20, 9, {}},
    };
    for (const Composition& c : table) {
        SCOPED_TRACE(c.name);
        Make(c.flags, c.width, c.height, 20, c.defaultValue);
        // Without this the thumb would cover part of the track, and the comparison of every
        // painted pixel below would fail there.
        fader->HideThumb(true);
        QZBitmapPlacement placement = Look().GenericOptions(0);
        placement.type = c.type;
        placement.borders = c.borders;
        placement.leftMode = placement.topMode = placement.rightMode = placement.bottomMode = 0;
        // The mode stays on stretch for all types; whether the middle of a nine-slice part is
        // stretched or tiled follows from the type alone, 4 or 5.
        placement.centerMode = QZDIB_IMG_STRETCH;
        placement.quality = 0;
        // The placement has to be in force before the bitmap is handed over, because SetPartBitmap
        // composes the part with the options it finds at that moment.
        ASSERT_TRUE(fader->SetGenericOptions(placement, 0));
        const bool tiled = c.type == 5;
        std::unique_ptr<CQZ_DIB> skin = c.type <= 2  ? Skin(6, 20, OfRow)
                                        : c.type == 3 ? Skin(20, 6, OfColumn)
                                                      : Skin(9, 9, tiled ? OfPixel : OfBlock);
        // The all-zero rectangle stands for the whole skin. Other rectangles without an area, such
        // as 0, 4, 6, 4, are refused, as the next test shows.
        ASSERT_TRUE(Look().SetPartBitmap(kFaderTrack, skin.get(), RECT{0, 0, 0, 0}));
        const SmartPointer<CQZ_DIB> part = Look().PartPicture(kFaderTrack);
        ASSERT_TRUE(part && part->IsUsable());
        ASSERT_EQ(part->GetWidth(), c.partW);
        ASSERT_EQ(std::abs(part->GetHeight()), c.partH);

        // The picture the rules give, pixel by pixel.
        std::vector<COLORREF> expected(static_cast<size_t>(c.partW * c.partH), CLR_INVALID);
        // Pixels that no run covers keep CLR_INVALID and can match nothing, so the runs of a table
        // row have to fill the track without a gap: 3 + 16 + 3 + 14 + 4 = 40.
        auto want = [&](int x, int y) -> COLORREF& { return expected[static_cast<size_t>(y * c.partW + x)]; };
        for (const Segment& run : c.runs)
            for (int i = 0; i < run.count; ++i)
                for (int across = 0; across < (c.type == 3 ? c.partH : c.partW); ++across) {
                    // For the run {36, 4, 16, 1}, i = 2 is track row 38 and skin row 18. With step
                    // 0 the source stays at run.from. Type 3 runs along x, the other two along y.
                    const int source = run.from + i * run.step;
                    if (c.type == 3) want(run.at + i, across) = OfColumn(source, across);
                    else want(across, run.at + i) = OfRow(across, source);
                }
        if (c.type >= 4) {
            // Borders keep their 3 pixels; the middle is stretched (one colour
            // per block) or tiled from the middle block's first pixel on.
            auto source = [&](int at, int length) {
                if (at < 3) return at;
                // The far border is counted back from the end: with length 20, pixel 17 comes from
                // skin pixel 9 - 3 = 6 and pixel 19 from 8. In between, a tiled pixel 10 comes
                // from 3 + 7 % 3 = 4, while a stretched one always takes 4, the centre of the
                // middle block.
                if (at >= length - 3) return 9 - (length - at);
                return tiled ? 3 + (at - 3) % 3 : 4;
            };
            for (int y = 0; y < c.partH; ++y)
                for (int x = 0; x < c.partW; ++x)
                    want(x, y) = (tiled ? OfPixel : OfBlock)(source(x, c.partW), source(y, c.partH));
        }
        // Both comparisons share this count, which also limits the output: at most three part
        // pixels are reported, and painted pixels only while fewer than eight mismatches were
        // counted in all.
        int wrong = 0;
        for (int y = 0; y < c.partH; ++y)
            for (int x = 0; x < c.partW; ++x)
                if (part->GetPixel(POINT{x, y}) != want(x, y) && ++wrong < 4)
                    ADD_FAILURE() << "part pixel " << x << "," << y << ": " << std::hex << part->GetPixel(POINT{x, y})
                                  << " wanted " << want(x, y);
        // A part of the fader's size is painted as it is.
        if (c.partW == c.width && c.partH == c.height) {
            ASSERT_TRUE(Paint());
            for (int y = 0; y < c.partH; ++y)
                for (int x = 0; x < c.partW; ++x)
                    if (At(x, y) != want(x, y) && ++wrong < 8)
                        ADD_FAILURE() << "painted pixel " << x << "," << y << ": " << std::hex << At(x, y);
        }
    }
}

// Refusals: parts and rectangles the skin does not hold, composition without
// its inputs; a failed cut or composition keeps the picture before.
TEST_F(FaderDrawing, RefusesBadPartsAndKeepsThePictureAFailedBuildWouldReplace) {
    Make(QZF_GENERIC_GRAPHICS, 6, 40);
    CQZ_FaderGUIBase& look = Look();
    std::unique_ptr<CQZ_DIB> skin = Skin(6, 20, OfRow);
    QZBitmapPlacement placement = look.GenericOptions(0);
    // The default horizontal slices need 10-pixel caps that a 6-pixel skin lacks.
    EXPECT_TRUE(look.SetPartBitmap(kFaderTrack, skin.get(), RECT{0, 0, 6, 20}));
    // SetPartBitmap answers only for the part index and the rectangle. A composition that fails
    // still returns true, so the picture itself has to be looked at.
    EXPECT_FALSE(look.PartPicture(kFaderTrack));
    placement.type = 1;
    placement.borders = RECT{0, 3, 0, 4};
    look.SetGenericOptions(placement, 0);
    ASSERT_TRUE(look.SetPartBitmap(kFaderTrack, skin.get(), RECT{0, 0, 6, 20}));
    // Holding this reference keeps the picture alive, so the later pointer comparisons cannot be
    // met by a new picture at the same address.
    const SmartPointer<CQZ_DIB> before = look.PartPicture(kFaderTrack);
    ASSERT_TRUE(before);
    // In order: one column too wide, one row too high, a negative left edge, no width and no
    // height. All of them are refused before the stored picture or its rectangle changes, as the
    // checks after the loop confirm.
    for (const RECT& bad : {RECT{0, 0, 7, 20}, RECT{0, 0, 6, 21}, RECT{-1, 0, 6, 20}, RECT{2, 5, 2, 9}, RECT{0, 4, 6, 4}}) {
        EXPECT_FALSE(look.SetPartBitmap(kFaderTrack, skin.get(), bad)) << bad.left << "," << bad.top << "," << bad.right
                                                                       << "," << bad.bottom;
    }
    EXPECT_FALSE(look.SetPartBitmap(8, skin.get(), RECT{0, 0, 6, 20}));
    EXPECT_FALSE(look.SetPartBitmap(-1, skin.get(), RECT{0, 0, 6, 20}));
    EXPECT_FALSE(look.SetGenericOptions(QZBitmapPlacement{}, 3));
    EXPECT_FALSE(look.SetBarColor(5, RGBAColor<short>{}));
    EXPECT_EQ(look.PartPicture(kFaderTrack).get(), before.get());
    EXPECT_TRUE(Same(look.PartPlacement(kFaderTrack), RECT{0, 0, 6, 20}));

    // A placement type the composition does not know: the call passes, the picture stays.
    for (uint16_t type : {uint16_t{0}, uint16_t{6}}) {
        placement.type = type;
        look.SetGenericOptions(placement, 0);
        EXPECT_TRUE(look.SetPartBitmap(kFaderTrack, skin.get(), RECT{0, 2, 6, 20}));
        EXPECT_EQ(look.PartPicture(kFaderTrack).get(), before.get()) << type;
        CQZ_DIB target;
        // Called directly, the composition does report its failure, which SetPartBitmap above
        // hides behind its true.
        EXPECT_FALSE(look.ComposeTrackBitmap(&target, skin.get(), RECT{0, 0, 6, 20}, fader.get())) << type;
    }
    // Borders from a skin file that are negative or larger than the source.
    struct BadBorders {
        uint16_t type;
        RECT borders;
    };
    // The skin is 6 x 20, so each set is either negative or exactly one pixel too large: caps of
    // 10 + 11 = 21 rows, a mark at row 18 with 3 rows ending at 21, caps of 4 + 3 = 7 columns, and
    // 12 + 9 = 21 rows for the tiled type.
    for (const BadBorders& bad : {BadBorders{1, RECT{0, -1, 0, 4}}, BadBorders{1, RECT{0, 10, 0, 11}},
                                  BadBorders{2, RECT{18, 3, 3, 4}}, BadBorders{3, RECT{4, 0, 3, 0}},
                                  BadBorders{4, RECT{3, 3, 3, -3}}, BadBorders{5, RECT{0, 12, 0, 9}}}) {
        QZBitmapPlacement hostile = placement;
        hostile.type = bad.type;
        hostile.borders = bad.borders;
        look.SetGenericOptions(hostile, 0);
        CQZ_DIB target;
        EXPECT_FALSE(look.ComposeTrackBitmap(&target, skin.get(), RECT{0, 0, 6, 20}, fader.get())) << bad.type;
        EXPECT_FALSE(target.IsUsable());
    }
    placement.type = 1;
    placement.borders = RECT{0, 3, 0, 4};
    look.SetGenericOptions(placement, 0);
    CQZ_DIB target;
    // The same call with valid borders succeeds, which shows that the borders caused the refusals
    // above. It also fills the target, so the call with a null skin below can prove that a failing
    // composition empties it.
    EXPECT_TRUE(look.ComposeTrackBitmap(&target, skin.get(), RECT{0, 0, 6, 20}, fader.get()));
    EXPECT_FALSE(look.ComposeTrackBitmap(nullptr, skin.get(), RECT{0, 0, 6, 20}, fader.get()));
    EXPECT_FALSE(look.ComposeTrackBitmap(&target, nullptr, RECT{0, 0, 6, 20}, fader.get()));
    EXPECT_FALSE(target.IsUsable()) << "the target is emptied first";
    CQZ_SimpleControl other;
    // The other control carries the composing flag, so the refusal can only come from its not
    // being a fader.
    other.SetDesignStyle(QZF_GENERIC_GRAPHICS);
    EXPECT_FALSE(look.ComposeTrackBitmap(&target, skin.get(), RECT{0, 0, 6, 20}, &other)) << "not a fader";
    // Clears the composing flag for the rest of the test, so the thumb set further down is a plain
    // cut of 6 x 9 and not a composed part.
    fader->SetFlags(0, 0);
    EXPECT_FALSE(look.ComposeTrackBitmap(&target, skin.get(), RECT{0, 0, 6, 20}, fader.get())) << "not composed";

    // Without a skin the part keeps its picture; the thumb part sizes the thumb.
    EXPECT_TRUE(look.SetPartBitmap(kFaderTrack, nullptr, RECT{0, 0, 0, 0}));
    EXPECT_EQ(look.PartPicture(kFaderTrack).get(), before.get());
    ASSERT_TRUE(look.SetPartBitmap(kFaderThumb, skin.get(), RECT{0, 0, 6, 9}));
    EXPECT_EQ(look.PartPicture(kFaderThumb)->GetWidth(), 6) << "not composed without the stretchable thumb";
    int w = 0, h = 0;
    look.GetThumbSize(&w, &h);
    EXPECT_EQ(w, 6);
    EXPECT_EQ(h, 9);
}

// --- painting ---

// A paint of an unchanged fader draws nothing: what else was in the context stays.
TEST_F(FaderDrawing, APaintOfAnUnchangedFaderDrawsNothing) {
    // A 110-pixel track less a 10-pixel thumb leaves 100 pixels of travel for 0 to 100, one per
    // unit. At 20 the thumb covers pixels 20 to 29, so x 25 is on it; at 60 it covers 60 to 69.
    // Several tests below rely on this size.
    Make(QZF_HORIZONTAL, 110, 20, 20);
    std::unique_ptr<CQZ_DIB> track = Solid(110, 20, RGB(0, 0, 200)), thumb = Solid(10, 20, RGB(200, 0, 0));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderTrack, track.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderThumb, thumb.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(25, 10), RGB(200, 0, 0));
    // Redrawing an unchanged fader would give the same colours, so comparing pixels alone could
    // not show that a paint was skipped. A foreign green pixel under the thumb can: any real paint
    // would replace it.
    fader->GetControlRC()->Pixels()[10 * 110 + 25] = 0x00FF00;  // what the next paint would cover
    EXPECT_FALSE(Paint());
    EXPECT_FALSE(Paint());
    EXPECT_EQ(At(25, 10), RGB(0, 255, 0));
    fader->SetPos(60, true, false);
    EXPECT_TRUE(Paint());
    EXPECT_EQ(At(25, 10), RGB(0, 0, 200));
    EXPECT_EQ(At(65, 10), RGB(200, 0, 0));
    EXPECT_FALSE(Paint());

    // A control that is not a fader gets nothing drawn.
    Look().Invalidate(*fader);
    CQZ_SimpleControl other;
    CQZControlRC context;
    context.SetSize(110, 20);
    context.BeginDraw(nullptr);
    // The face was invalidated just before, so an empty context cannot be explained by a picture
    // that was still valid. The face also has to stay invalid afterwards, or the real fader would
    // miss its next paint.
    Look().ShowNormal(context, other);
    context.EndDraw();
    EXPECT_FALSE(Look().IsFaceValid());
    ASSERT_NE(context.Pixels(), nullptr);
    EXPECT_EQ(context.Pixels()[10 * 110 + 65] & 0xFFFFFF, 0u);
}

// A press on the thumb shows the pressed thumb until the release.
TEST_F(FaderDrawing, APressOnTheThumbShowsThePressedLookUntilTheRelease) {
    Make(QZF_HORIZONTAL, 110, 20, 20);
    std::unique_ptr<CQZ_DIB> track = Solid(110, 20, RGB(0, 0, 200)), thumb = Solid(10, 20, RGB(200, 0, 0));
    std::unique_ptr<CQZ_DIB> pressed = Solid(10, 20, RGB(90, 90, 90));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderTrack, track.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderThumb, thumb.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderThumbPressedPart, pressed.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Paint());
    ::SendMessage(fader->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 10));
    // Beyond the colour, this checks that the mouse message made the face invalid; otherwise Paint
    // would report that nothing was drawn.
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(25, 10), RGB(90, 90, 90));
    ::SendMessage(fader->m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(45, 10));
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(45, 10), RGB(90, 90, 90)) << "the dragged thumb stays pressed";
    ::SendMessage(fader->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(45, 10));
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(45, 10), RGB(200, 0, 0));
}

// The thumb's looks, first match winning: disabled, pressed, at the default
// value (nothing without its bitmap), else the thumb, keyed with 0x100000.
TEST_F(FaderDrawing, DrawsTheThumbLookTheStateAndValueChoose) {
    std::unique_ptr<CQZ_DIB> track = Solid(110, 20, RGB(0, 0, 200));
    std::unique_ptr<CQZ_DIB> normal = Solid(10, 20, RGB(200, 0, 0)), atDefault = Solid(10, 20, RGB(0, 200, 0));
    std::unique_ptr<CQZ_DIB> pressed = Solid(10, 20, RGB(90, 90, 90)), disabled = Solid(10, 20, RGB(30, 30, 30));
    // The key colour fills the thumb's whole top row. Drawn keyed, the track shows through there;
    // drawn plainly, the row stays magenta, so the one pixel read at the thumb's top left corner
    // tells the two apart.
    for (int x = 0; x < 10; ++x) Put(*normal, x, 0, RGB(255, 0, 255));
    Put(*disabled, 0, 0, RGB(255, 0, 255));
    struct Case {
        const char* name;
        uint32_t flags;
        long position;
        bool withAtDefault, press;
        COLORREF centre, topRow;
    };
    // The last row is pressed and has its at-default bitmap as well, yet expects the disabled
    // look, which fixes the order of the choice. It also expects the track at the corner without
    // QZF_TRANSPARENT_THUMB: the disabled thumb is always keyed.
    const Case cases[] = {
        {"normal", QZF_HORIZONTAL, 20, true, false, RGB(200, 0, 0), RGB(255, 0, 255)},
        {"normal keyed", QZF_HORIZONTAL | QZF_TRANSPARENT_THUMB, 20, true, false, RGB(200, 0, 0), RGB(0, 0, 200)},
        {"at the default", QZF_HORIZONTAL, 50, true, false, RGB(0, 200, 0), RGB(0, 200, 0)},
        {"at the default without its bitmap", QZF_HORIZONTAL, 50, false, false, RGB(0, 0, 200), RGB(0, 0, 200)},
        {"pressed", QZF_HORIZONTAL, 20, true, true, RGB(90, 90, 90), RGB(90, 90, 90)},
        {"disabled, keyed", QZF_HORIZONTAL | QZF_DISABLE_USERINPUT, 20, true, true, RGB(30, 30, 30), RGB(0, 0, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(c.flags, 110, 20, c.position);
        CQZ_FaderGUIBase& look = Look();
        ASSERT_TRUE(look.SetPartBitmap(kFaderTrack, track.get(), RECT{0, 0, 0, 0}));
        ASSERT_TRUE(look.SetPartBitmap(kFaderThumb, normal.get(), RECT{0, 0, 0, 0}));
        if (c.withAtDefault) {
            ASSERT_TRUE(look.SetPartBitmap(kFaderThumbAtDefault, atDefault.get(), RECT{0, 0, 0, 0}));
        }
        ASSERT_TRUE(look.SetPartBitmap(kFaderThumbPressedPart, pressed.get(), RECT{0, 0, 0, 0}));
        ASSERT_TRUE(look.SetPartBitmap(kFaderThumbDisabled, disabled.get(), RECT{0, 0, 0, 0}));
        // The bit is set straight on the state and not through a mouse message, so the case with
        // user input disabled can carry it too.
        if (c.press) fader->SetDesignState(fader->GetDesignState() | kFaderThumbPressed);
        ASSERT_TRUE(Paint());
        const RECT t = look.ThumbRect();
        EXPECT_EQ(t.left, c.position) << "the thumb's left edge is the value on a 110-pixel track";
        EXPECT_EQ(At(t.left + 5, 10), c.centre);
        EXPECT_EQ(At(t.left, 0), c.topRow);
        // A RECT's right edge is exclusive, so t.right is already the first pixel beside the
        // thumb.
        EXPECT_EQ(At(t.right, 10), RGB(0, 0, 200)) << "the track beside the thumb";
    }
}

// Colour-bar mode: a frame, the bar before the value in the fill colour (the
// default fill colour at the default value), the track colour after it and a
// line at the value. A vertical colour bar draws no track, only its mark.
TEST_F(FaderDrawing, ColourBarsShowTheValueAndAVerticalOneOnlyItsMark) {
    Make(QZF_HORIZONTAL | QZF_SMALLCONTROL, 100, 10, 40);
    CQZ_FaderGUIBase& look = Look();
    // Colour-bar mode has no thumb, so the value travels over the full width and value 40 falls on
    // pixel 40 of 100.
    EXPECT_TRUE(Same(look.ThumbRect(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Paint());
    const COLORREF frame = RGB(50, 50, 50), fill = RGB(13, 13, 128), track = RGB(190, 190, 190);
    const int position = look.GetThumbPosition();
    EXPECT_EQ(position, 40) << "full travel over 0..100 on 100 pixels";
    EXPECT_EQ(At(50, 0), frame);
    EXPECT_EQ(At(50, 9), frame);
    EXPECT_EQ(At(0, 5), frame);
    EXPECT_EQ(At(99, 5), frame);
    EXPECT_EQ(At(20, 5), fill);
    EXPECT_EQ(At(position, 5), frame) << "the line at the value";
    EXPECT_EQ(At(position + 1, 5), track);
    // Entry 3 is the frame colour used at the minimum; it is first checked after SetPos(0) below.
    look.SetBarColor(3, RGBAColor<short>{240, 13, 13, 255});
    fader->SetFlags(QZF_HORIZONTAL | QZF_SMALLCONTROL | QZF_HILITE_ZERO, 0);
    fader->SetPos(50, true, false);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(20, 5), RGB(50, 50, 50)) << "the default fill colour at the default value";
    EXPECT_EQ(At(50, 5), track) << "no line at the default";
    fader->SetPos(0, true, false);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(50, 0), RGB(240, 13, 13)) << "the minimum frame colour at position 0";

    Make(QZF_SMALLCONTROL, 10, 100, 40);
    fader->SetSize(10, 100);  // a small control starts 10 high
    std::unique_ptr<CQZ_DIB> mark = Solid(4, 3, RGB(0, 120, 0));
    ASSERT_TRUE(Look().SetPartBitmap(kFaderDefaultMark, mark.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Paint());
    const int at = Look().PositionOfValue(50);
    EXPECT_EQ(at, 50);
    // The mark is 3 rows high and occupies rows 48 to 50, ending on the default's own row: 47 and
    // 51 are already black.
    EXPECT_EQ(At(4, at - 2), RGB(0, 120, 0)) << "centred on the default's pixel";
    EXPECT_EQ(At(4, at - 3), RGB(0, 0, 0));
    EXPECT_EQ(At(4, at), RGB(0, 120, 0));
    EXPECT_EQ(At(4, at + 1), RGB(0, 0, 0)) << "no track";
    EXPECT_EQ(At(4, 10), RGB(0, 0, 0));
}

// A stretchable scroll-bar thumb is drawn from the two ends of its bitmap and
// its outline follows it; the fill lights the track up to the thumb.
TEST_F(FaderDrawing, AStretchableThumbKeepsItsOutlineAndTheFillReachesIt) {
    Make(QZF_HORIZONTAL | QZF_GADGETFADER | QZF_POSITIONINDICATOR, 110, 20, 20);
    CQZ_FaderGUIBase& look = Look();
    std::unique_ptr<CQZ_DIB> thumb = Skin(30, 12, OfColumn), fill = Solid(110, 20, RGB(250, 250, 0));
    ASSERT_TRUE(look.SetPartBitmap(kFaderThumb, thumb.get(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(look.SetPartBitmap(kFaderFillPart, fill.get(), RECT{0, 0, 0, 0}));
    fader->SetThumbSize(20, 12);
    fader->SetThumbStyle(TRUE, PS_SOLID, 1, RGB(0, 0, 255));
    // The second value repeats the checks after the thumb has moved, so an outline or fill left
    // behind at the first place would show.
    for (long value : {20L, 70L}) {
        fader->SetPos(value, true, false);
        ASSERT_TRUE(Paint());
        const RECT t = look.ThumbRect();
        ASSERT_EQ(t.right - t.left, 20);
        ASSERT_EQ(t.top, 4);
        EXPECT_EQ(At(t.left, t.top), RGB(0, 0, 255)) << value << ": the outline is around the thumb";
        EXPECT_EQ(At(t.right - 1, t.bottom - 1), RGB(0, 0, 255)) << value;
        EXPECT_EQ(At(t.left + 3, t.top + 5), OfColumn(3, 0)) << value << ": the first half from the bitmap's start";
        // The thumb is 20 wide and its bitmap 30, so each half takes 10 columns and the middle 10
        // are left out. Thumb column 15 therefore shows bitmap column 30 - 20 + 15 = 25.
        EXPECT_EQ(At(t.left + 15, t.top + 5), OfColumn(25, 0)) << value << ": the second half from its end";
        // Row 1 lies above the thumb, which covers rows 4 to 15, so only the track and its fill
        // are seen here.
        EXPECT_EQ(At(t.left - 1, 1), RGB(250, 250, 0)) << value << ": lit before the thumb";
        EXPECT_EQ(At(t.right + 1, 1), RGB(0, 0, 0)) << value << ": dark after it";
        EXPECT_EQ(At(0, t.top + 1), RGB(250, 250, 0)) << value << ": no outline left at the track's start";
    }
}

// Bar mode lights the thumb bitmap between the default's pixel and the
// value's; the system track is a button-face fill with a two-line groove.
TEST_F(FaderDrawing, BarsRunFromTheDefaultToTheValueAndTheSystemTrackIsAGroove) {
    // Position 70 with default 30 lights pixels 30 to 69, the end being exclusive. With position
    // 10 the two ends swap and 10 to 29 are lit. The bitmap is as wide as the fader, so each lit
    // pixel shows the bitmap column of the same number.
    Make(QZF_HORIZONTAL | QZF_SMART_CONTROL, 100, 10, 70, 30);
    std::unique_ptr<CQZ_DIB> bar = Skin(100, 10, OfColumn);
    ASSERT_TRUE(Look().SetPartBitmap(kFaderThumb, bar.get(), RECT{0, 0, 0, 0}));
    EXPECT_TRUE(Same(Look().ThumbRect(), RECT{0, 0, 0, 0}));
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(29, 5), RGB(0, 0, 0));
    EXPECT_EQ(At(30, 5), OfColumn(30, 0));
    EXPECT_EQ(At(69, 9), OfColumn(69, 0));
    EXPECT_EQ(At(70, 5), RGB(0, 0, 0));
    fader->SetPos(10, true, false);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(10, 5), OfColumn(10, 0)) << "below the default too";
    EXPECT_EQ(At(29, 5), OfColumn(29, 0));

    for (const bool horizontal : {true, false}) {
        Make(horizontal ? QZF_HORIZONTAL | QZF_WINDOWSBKG : QZF_WINDOWSBKG, 40, 40);
        ASSERT_TRUE(Paint());
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        EXPECT_EQ(At(3, 3), face);
        EXPECT_EQ(horizontal ? At(3, 19) : At(19, 3), ::GetSysColor(COLOR_BTNSHADOW)) << horizontal;
        EXPECT_EQ(horizontal ? At(3, 20) : At(20, 3), ::GetSysColor(COLOR_BTNHIGHLIGHT)) << horizontal;
        EXPECT_EQ(horizontal ? At(3, 21) : At(21, 3), face) << horizontal;
    }
}

// A shuttle fader's thumb is its three pieces, drawn also at the default
// value; while pulled, the end its stretch window shows is left out.
TEST_F(FaderDrawing, AShuttleThumbShowsItsPiecesAndLeavesOutThePulledEnd) {
    Make(QZF_HORIZONTAL | QZF_HALDOR_FADER, 110, 20, 50, 50);
    std::unique_ptr<CQZ_DIB> track = Solid(110, 20, RGB(0, 0, 90));
    auto thumb = std::make_unique<CQZ_DIB>();
    ASSERT_NE(thumb->CreateFromParams(20, 20, 24, 0), 0);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) Put(*thumb, x, y, x < 5 ? RGB(200, 0, 0) : x < 15 ? RGB(0, 200, 0) : RGB(0, 0, 200));
    ASSERT_EQ(fader->SetPartBitmap(kFaderTrack, track.get(), RECT{0, 0, 0, 0}), 1);
    ASSERT_EQ(fader->SetPartBitmap(kFaderThumb, thumb.get(), RECT{0, 0, 20, 20}), 1);
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(50, 10), RGB(0, 0, 90)) << "no shuttle state yet: no at-default thumb, nothing";
    fader->SetPos(51, true, true);  // the first report makes the state
    // Back to the default value on purpose: now that the shuttle state exists, the thumb has to be
    // drawn here, where an ordinary fader without an at-default bitmap shows nothing.
    fader->SetPos(50, true, true);
    ASSERT_TRUE(fader->GetHaldorState());
    ASSERT_TRUE(Paint());
    const RECT t = Look().ThumbRect();
    ASSERT_EQ(t.right - t.left, 20);
    struct Case {
        bool active, left;
        COLORREF first, middle, last;
    };
    // The active flag leaves out one end and leftSide chooses which: the first piece when set, the
    // last when clear. The track colour RGB(0, 0, 90) shows in its place, and the middle piece is
    // always drawn.
    for (const Case& c : {Case{false, false, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200)},
                          Case{true, false, RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 90)},
                          Case{true, true, RGB(0, 0, 90), RGB(0, 200, 0), RGB(0, 0, 200)}}) {
        fader->GetHaldorState()->active = c.active ? 1 : 0;
        fader->GetHaldorState()->leftSide = c.left ? 1 : 0;
        // The state was changed by hand, so a refresh is requested to have the next paint draw it.
        fader->Refresh(true);
        ASSERT_TRUE(Paint());
        EXPECT_EQ(At(t.left + 2, 10), c.first) << c.active << c.left;
        EXPECT_EQ(At(t.left + 10, 10), c.middle) << c.active << c.left;
        EXPECT_EQ(At(t.right - 2, 10), c.last) << c.active << c.left;
    }
    // Ends the pull before TearDown destroys the fader.
    fader->GetHaldorState()->active = 0;
}

// Values set through the properties change the picture; the properties go
// last first, each telling its observers once.
TEST_F(FaderDrawing, PropertiesChangeThePictureAndGoLastFirst) {
    Make(QZF_HORIZONTAL | QZF_SMALLCONTROL, 100, 10, 40);
    CQZ_FaderGUIBase& look = Look();
    ASSERT_TRUE(Paint());
    look.propTrackColor.Set(RGBAColor<short>{0, 99, 0, 255});
    ASSERT_TRUE(Paint());
    EXPECT_EQ(At(70, 5), RGB(0, 99, 0));
    EXPECT_EQ(look.propThumbPosition.Get(), 40);
    EXPECT_EQ(look.propDefaultPosition.Get(), 50);
    EXPECT_EQ(look.propThumbMaxPosition.Get(), 100);
    EXPECT_FALSE(look.propFillPlacement.Get()) << "no fill placement at the start";
    const SmartPointer<QZBitmapPlacement> track = look.propTrackPlacement.Get();
    ASSERT_TRUE(track);
    // These are the defaults a new fader starts with, 10-pixel caps left and right, and the reason
    // why the 6-pixel skin in the refusal test gives no picture until the placement is changed.
    EXPECT_EQ(track->type, kFaderComposeHorizontal);
    EXPECT_TRUE(Same(track->borders, RECT{10, 0, 10, 0}));
    EXPECT_EQ(look.propThumbStyle.Get()->penWidth, 1);
    EXPECT_DOUBLE_EQ(look.propThumbSizePercent.Get(), -1.0);
    // release() hands the picture from the unique_ptr to the SmartPointer, so it has a single
    // owner and is freed once.
    SmartPointer<CQZ_DIB> picture(Solid(4, 4, RGB(1, 2, 3)).release());
    look.propTrackBitmap.Set(picture);
    EXPECT_EQ(look.GetTrackBitmap().get(), picture.get());
    // Setting the bitmap through the property has to invalidate the face, or the next paint would
    // be skipped and the old track would stay.
    EXPECT_FALSE(look.IsFaceValid());

    class Gone : public IPropertyListener {
    public:
        Gone(std::vector<int>* log, int index) : log_(log), index_(index) {}
        void OnPropertyDestroyed() override { log_->push_back(index_); }

    private:
        std::vector<int>* log_;
        int index_;
    };
    std::vector<int> gone;
    Gone first(&gone, 0), middle(&gone, 1), last(&gone, 2);
    look.propThumbPosition.AddListener(&first);
    look.propTrackColor.AddListener(&middle);
    look.propFillPlacement.AddListener(&last);
    // Destroys the properties together with the drawing object, so look must not be used from here
    // on. The listeners and their log are locals that outlive the call. Exactly three entries in
    // the order 2, 1, 0 show both the reverse order and that each listener is told once.
    fader->DropDrawingObject();
    EXPECT_EQ(gone, (std::vector<int>{2, 1, 0}));
}

// The geometry's fixed points: an empty range, the vertical direction, the thin thumb.
TEST_F(FaderDrawing, GeometryOfEmptyRangesVerticalFadersAndThinThumbs) {
    Make(QZF_HORIZONTAL, 110, 20, 0);
    fader->SetThumbSize(10, 20);
    fader->SetRangeAndDefault(30, 30, 30);
    CQZ_FaderGUIBase& look = Look();
    // With minimum and maximum equal there is no span to divide by, so the thumb rests at its
    // highest position and each of the points tried gives the only value, 30.
    EXPECT_EQ(look.GetThumbPosition(), look.HighestThumbPosition());
    for (int x : {0, 37, 109}) EXPECT_EQ(look.ValueAt(POINT{x, 5}), 30);

    Make(0, 20, 110, 0);
    fader->SetThumbSize(20, 10);
    fader->Refresh(true);
    // The 110-pixel height less the 10-pixel thumb leaves 100 pixels of travel, turned upside
    // down: value 0 puts the thumb's top at 100, value 100 at 0.
    EXPECT_EQ(Look().ThumbRect().top, 100) << "the minimum at the bottom";
    EXPECT_EQ(Look().PositionOfValue(100), 0);

    for (int width : {5, 7}) {
        Make(QZF_HORIZONTAL, 110, 20, 50);
        fader->SetThumbSize(width, 20);
        fader->Refresh(true);
        const RECT t = Look().ThumbRect();
        // A thumb 5 pixels wide can be hit up to 3 pixels beyond either edge, one 7 wide only on
        // itself. The right edge is exclusive, so t.right + 2 is the third pixel outside, matching
        // t.left - 3; the fourth, t.left - 4, misses for both widths.
        EXPECT_EQ(Look().HitThumb(POINT{t.left - 3, 10}), width < 7) << width;
        EXPECT_EQ(Look().HitThumb(POINT{t.right + 2, 10}), width < 7) << width;
        EXPECT_FALSE(Look().HitThumb(POINT{t.left - 4, 10})) << width;
    }
}

}  // namespace fader_drawing_test
