// The duration dialog's logic over a real movie: the slider's range at 25
// frames per second, a long picture opening with twenty seconds, a length of
// 0 or less refused without a change, one object, the pictures between the
// START and END markers and every object of the first track given the length.
#include "app/arranger/dialogs/object_length.h"

#include <gtest/gtest.h>

#include <utility>

#include "model/markers/cursor_entries.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace object_length_test {

// Places pictures on the movie's first track, calls the dialog's functions directly and reads the
// resulting lengths from the start and end positions of the entries. The dialog counts in two
// units: positions and lengths are in samples, the slider is in frames, and with 48000 samples and
// 25 frames per second a frame is 1920 samples. The setup and conversion functions only return
// values, while ApplyLength and ApplyLengthToAll change the entries.
class ObjectLength : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Size = 48000 * 600;
    }
    // Has to equal pi_Periods from SetUp, or the lengths written as seconds below would no longer
    // be seconds.
    static constexpr int32_t kSecond = 48000;
};

TEST_F(ObjectLength, TheSliderRangeGrowsTenfoldUpToAnHour) {
    // The maximum starts at 500 and must be greater than both the length and the default: 499
    // still fits, 500 moves on to 5000. The last step is 90000 frames, one hour at 25 per second,
    // and it holds even for a length of 200000.
    const struct {
        long lengthFrames, defaultFrames, maximum;
    } cases[] = {{100, 250, 500}, {499, 250, 500}, {500, 250, 5000}, {100, 1500, 5000}, {60000, 250, 90000},
                 {200000, 250, 90000}};
    for (const auto& c : cases)
        EXPECT_EQ(LengthSliderMaximum(movie_, c.lengthFrames, c.defaultFrames), c.maximum) << c.lengthFrames;
}

TEST_F(ObjectLength, ALongPictureOpensWithTwentySeconds) {
    PlayListEntry* picture = Add(0, 0, 25 * kSecond, SI_FLAG_PICTURE);
    const LengthSetup setup = LengthSetupOf(movie_, picture, kLengthModePicture);
    EXPECT_EQ(setup.length, 20 * kSecond);
    EXPECT_EQ(setup.defaultLength, 10 * kSecond);
    // Twenty seconds are 500 frames, which no longer fit below 500, so the range is already the
    // next one.
    EXPECT_EQ(setup.sliderMaximum, 5000);
    EXPECT_EQ(setup.sliderPosition, 500);
    EXPECT_EQ(setup.sliderDefault, 250);
    // The slider and the typed time stand for the same length.
    EXPECT_EQ(SliderPositionOfLength(movie_, 3 * kSecond + 960), 76) << "half a frame rounds up";
    // 144959 / 1920 is just under 75.5, so one sample less than the line above rounds down.
    EXPECT_EQ(SliderPositionOfLength(movie_, 3 * kSecond + 959), 75);
    EXPECT_EQ(LengthOfSliderPosition(movie_, 75), 3 * kSecond) << "75 frames: three seconds";
}

TEST_F(ObjectLength, ALengthOfZeroOrLessIsRefusedAndChangesNothing) {
    PlayListEntry* picture = Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE);
    // The last value, 2 to the power of 40, does not fit into 32 bits and would become 0 if it
    // were narrowed before the check.
    for (int64_t length : {int64_t{0}, int64_t{-1}, int64_t{-5} * kSecond, int64_t{1} << 40}) {
        for (bool range : {false, true}) {
            EXPECT_FALSE(ApplyLength(movie_, picture, kLengthModePicture, length, range)) << length;
            EXPECT_FALSE(ApplyLengthToAll(movie_, kLengthModePicture, length)) << length;
        }
        EXPECT_EQ(picture->ple_EndZeit, 5 * kSecond) << length;
    }
    EXPECT_FALSE(ApplyLength(nullptr, picture, kLengthModePicture, kSecond, false));
}

TEST_F(ObjectLength, TheLengthGoesToTheObjectOrToEveryPictureOfTheFirstTrack) {
    PlayListEntry* first = Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE);
    PlayListEntry* second = Add(0, 5 * kSecond, 10 * kSecond, SI_FLAG_PICTURE);
    ASSERT_TRUE(ApplyLength(movie_, first, kLengthModePicture, 3 * kSecond, false));
    EXPECT_EQ(first->ple_EndZeit - first->ple_StartZeit, 3 * kSecond);
    // Without the range the neighbour on the same track keeps its length.
    EXPECT_EQ(second->ple_EndZeit - second->ple_StartZeit, 5 * kSecond);
    ASSERT_TRUE(ApplyLengthToAll(movie_, kLengthModePicture, 2 * kSecond));
    EXPECT_EQ(first->ple_EndZeit - first->ple_StartZeit, 2 * kSecond);
    EXPECT_EQ(second->ple_EndZeit - second->ple_StartZeit, 2 * kSecond);
}

TEST_F(ObjectLength, WithTheRangeTheLengthGoesToThePicturesBetweenStartAndEnd) {
    PlayListEntry* before = Add(0, 0, 5 * kSecond, SI_FLAG_PICTURE);
    PlayListEntry* inside = Add(0, 5 * kSecond, 10 * kSecond, SI_FLAG_PICTURE);
    PlayListEntry* last = Add(0, 10 * kSecond, 15 * kSecond, SI_FLAG_PICTURE);
    // Both markers lie exactly on object borders: the first picture ends at START and is outside,
    // the last one ends at END and is still inside.
    for (auto [kind, at] : {std::pair{MARKER_START, 5 * kSecond}, std::pair{MARKER_END, 15 * kSecond}}) {
        CursorDescription d{at, at, 0x7FFF, -0x8000, nullptr};
        ASSERT_NE(NewCursorEntry(movie_, kind, &d, nullptr), nullptr);
    }
    // Confirms that the markers are found at their positions before the result of the range is
    // judged.
    ASSERT_EQ(GetStartCursorPos(movie_), 5 * kSecond);
    ASSERT_EQ(GetEndCursorPos(movie_), 15 * kSecond);
    ASSERT_TRUE(ApplyLength(movie_, before, kLengthModePicture, 2 * kSecond, true));
    EXPECT_EQ(before->ple_EndZeit - before->ple_StartZeit, 5 * kSecond) << "outside the range, though it is the object";
    EXPECT_EQ(inside->ple_EndZeit - inside->ple_StartZeit, 2 * kSecond);
    EXPECT_EQ(last->ple_EndZeit - last->ple_StartZeit, 2 * kSecond);
}

}  // namespace object_length_test
