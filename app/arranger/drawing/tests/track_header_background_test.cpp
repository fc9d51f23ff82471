// The background picture of a track's head: copied opaque, or blended with
// the skin's alpha over the track's colour, leaving the ruler's band alone.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/tests/solid_picture.h"
#include "app/arranger/drawing/track_header.h"

namespace track_header_background_test {
namespace {

constexpr COLORREF kScreen = RGB(10, 20, 30);    // what the window showed before
constexpr COLORREF kPicture = RGB(200, 180, 40);
constexpr COLORREF kTrack = RGB(100, 100, 100);  // the track's background colour

int Channel(COLORREF c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
// The picture over the track's colour at alpha a.
int Blended(int shift, int alpha) {
    return (Channel(kPicture, shift) * alpha + Channel(kTrack, shift) * (255 - alpha)) / 255;
}

TEST(TrackHeaderBackground, CopiedOpaqueOrBlendedOverTheTracksColourTheSameEachTimeAndNotOverTheRuler) {
    MemoryCanvas canvas(nullptr, 80, 60);
    ASSERT_NE(canvas.dc(), nullptr);
    const auto picture = drawing_test::SolidPicture(16, 16, kPicture);
    ASSERT_NE(picture, nullptr);
    const RECT head{10, 5, 70, 55};
    const RECT ruler{40, 0, 80, 15};  // overlaps the head's top right corner
    HBRUSH screen = ::CreateSolidBrush(kScreen);
    struct Case {
        int alpha;
        const RECT* excluded;
    } cases[] = {{0, nullptr}, {0, &ruler}, {128, nullptr}, {128, &ruler}, {255, &ruler}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alpha " << c.alpha << (c.excluded ? " with ruler" : ""));
        const RECT all{0, 0, 80, 60};
        ::FillRect(canvas.dc(), &all, screen);
        ASSERT_TRUE(DrawTrackHeaderBackground(canvas.dc(), picture.get(), head, c.alpha, c.excluded, kTrack));
        const COLORREF inside = ::GetPixel(canvas.dc(), 20, 40);
        if (c.alpha == 0) {
            EXPECT_EQ(inside, kPicture) << "copied";
        } else {
            for (int shift : {0, 8, 16}) EXPECT_NEAR(Channel(inside, shift), Blended(shift, c.alpha), 1) << shift;
        }
        // An opaque copy covers the ruler too; a blend leaves the ruler's band as it was.
        const COLORREF underRuler = ::GetPixel(canvas.dc(), 50, 10);
        if (c.alpha > 0 && c.excluded != nullptr)
            EXPECT_EQ(underRuler, kScreen);
        else
            EXPECT_EQ(underRuler, inside);
        EXPECT_EQ(::GetPixel(canvas.dc(), 5, 40), kScreen) << "nothing outside the head";
        // Drawn again over itself (a hover, a meter), the head does not darken or fade.
        ASSERT_TRUE(DrawTrackHeaderBackground(canvas.dc(), picture.get(), head, c.alpha, c.excluded, kTrack));
        EXPECT_EQ(::GetPixel(canvas.dc(), 20, 40), inside);
    }
    ::DeleteObject(screen);
    // Nothing to draw: false and the canvas untouched.
    const RECT all{0, 0, 80, 60};
    ::FillRect(canvas.dc(), &all, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    EXPECT_FALSE(DrawTrackHeaderBackground(canvas.dc(), nullptr, head, 128, nullptr, kTrack));
    EXPECT_FALSE(DrawTrackHeaderBackground(nullptr, picture.get(), head, 128, nullptr, kTrack));
    EXPECT_FALSE(DrawTrackHeaderBackground(canvas.dc(), picture.get(), RECT{10, 5, 10, 55}, 128, nullptr, kTrack));
    EXPECT_EQ(::GetPixel(canvas.dc(), 20, 40), RGB(0, 0, 0));
}

}  // namespace
}  // namespace track_header_background_test
