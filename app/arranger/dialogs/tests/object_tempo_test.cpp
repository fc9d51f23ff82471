// The tempo and key page's logic over a real movie and its sound media: the
// texts for samples with and without a tempo, the half and double buttons
// off for a factor outside [0.25, 4), and half, double, then reset giving
// back the tempo of the moment the page opened, each button its own undo step.
#include "app/arranger/dialogs/object_tempo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "model/arrangement/object_effects.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace object_tempo_test {

namespace ids = object_dialog_ids;

// Builds the tempo page on one sound object of two seconds and the media project behind it, with
// the arrangement at 100 beats per minute. Each test first sets the tempo fields of the sample and
// the object's factor and only then creates the ObjectTempo, because the page keeps the source's
// tempo for its reset when it is constructed. Update then computes texts and button states, and
// the button methods change the object's factor and, where the source is patchable, the file's
// tempo too.
class ObjectTempoPage : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_BPM = 100;
        movie_->pi_BPMInitial = 100;
        sample_ = Media(SI_FLAG_RAM);
        InitTempoInfo(sample_);
        // From here on the tempo fields are cleared, so that each test starts with a sample whose
        // tempo is unknown and sets just the fields it needs.
        sample_->tuvo_BPM_Integer = sample_->tuvo_BPM_Fraction = 0;
        sample_->pi_BPM = 0;
        sample_->pi_BPMAdaptRealtime = 0;
        sample_->pi_BPMMultipleToVIP = 0;
        sound_ = Add(0, 0, 96000, SI_FLAG_RAM);
    }
    // Writes the user's effect with a pitch of 0, so calling it also clears a pitch change set
    // before.
    void Factor(double f) { SetPlayListEntryTSPSResParams(sound_, f, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_); }
    double Factor() { return GetPlayListEntryTempoFactor(sound_, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_); }

    ProjektInfo* sample_ = nullptr;
    PlayListEntry* sound_ = nullptr;
};

TEST_F(ObjectTempoPage, ASampleWithoutATempoShowsDashesAndNoButtons) {
    ObjectTempo page(movie_, sound_);
    // Texts and button states are filled by Update; until then the buttons are off and the text
    // map is empty.
    page.Update();
    EXPECT_EQ(page.Text(ids::kOriginalTempo), "---");
    EXPECT_EQ(page.Text(ids::kTempoSource), "Couldn't find out the tempo of that sample.");
    EXPECT_TRUE(page.Patchable()) << "not on a CD or DVD, no tempo set by hand";
    EXPECT_FALSE(page.HalfEnabled());
    EXPECT_FALSE(page.DoubleEnabled());
    EXPECT_FALSE(page.ResetEnabled());
    // The refusal must come before an undo step is opened, so the count stays the same.
    const int32_t undo = movie_->pi_UndoCount;
    EXPECT_FALSE(page.HalfTempo()) << "the handler refuses what the button would not offer";
    EXPECT_EQ(movie_->pi_UndoCount, undo);
}

TEST_F(ObjectTempoPage, TheSamplesTempoAndItsAdjustmentWhenLoaded) {
    // The percentage compares the adjusted tempo with the sample's own: 125 to 100 is +25.0. An
    // adjustment of 0 means there is none and leaves the text empty, while 100.0005 differs by
    // only 0.0005 percent and shows as "0.0" without a sign.
    const struct {
        double automatic, adapt;
        const char* original;
        const char* source;
        const char* loadPercent;
    } cases[] = {{120, 0, "120.00", "set automatically", ""},
                 {100, 125, "100.00", "set automatically", "+25.0"},
                 {100, 100.0005, "100.00", "set automatically", "0.0"}};
    for (const auto& c : cases) {
        sample_->tuvo_BPM_Int_Patch_Auto = static_cast<int32_t>(c.automatic);
        sample_->tuvo_BPM_Frc_Patch_Auto = 0;
        sample_->pi_BPMAdaptRealtime = c.adapt;
        ObjectTempo page(movie_, sound_);
        page.Update();
        EXPECT_EQ(page.Text(ids::kOriginalTempo), c.original);
        EXPECT_EQ(page.Text(ids::kTempoSource), c.source);
        EXPECT_EQ(page.Text(ids::kLoadPercent), c.loadPercent) << c.adapt;
    }
}

TEST_F(ObjectTempoPage, AFactorOutsideTheAllowedRangeDisablesItsButton) {
    // A tempo set by hand: the file's tempo stays, the object's factor changes.
    sample_->tuvo_BPM_Int_Patch_Tvk = 100;
    // Equal to the sample's tempo, so loading changes nothing and the factors of the buttons
    // depend on the user's factor alone.
    sample_->pi_BPMAdaptRealtime = 100;
    const struct {
        double current;
        bool half, dbl;
    } cases[] = {{1.0, true, true}, {0.4, false, true}, {0.5, true, true}, {2.5, true, false}, {1.99, true, true}};
    // Half of 0.4 is 0.2 and too small, half of 0.5 is 0.25 and just allowed; twice 2.5 is 5 and
    // too large, twice 1.99 is 3.98 and still below 4.
    for (const auto& c : cases) {
        Factor(c.current);
        ObjectTempo page(movie_, sound_);
        page.Update();
        EXPECT_FALSE(page.Patchable());
        EXPECT_NEAR(page.HalfFactor(), c.current / 2, 1e-6);
        EXPECT_EQ(page.HalfEnabled(), c.half) << c.current;
        EXPECT_EQ(page.DoubleEnabled(), c.dbl) << c.current;
        if (!c.dbl) {
            EXPECT_FALSE(page.DoubleTempo());
            EXPECT_NEAR(Factor(), c.current, 1e-6) << "refused: nothing changed";
        }
    }
}

TEST_F(ObjectTempoPage, HalfDoubleThenResetRestoresTheTempoOfTheOpening) {
    SetTempoInfoBPM(sample_, 100, false);
    sample_->pi_BPM = 100;
    sample_->pi_BPMAdaptRealtime = 100;
    uint8_t opened[kTempoInfoBytes];
    // A copy of the whole record from before the page exists, compared byte by byte with the one
    // after the reset.
    StoreTempoInfo(sample_, opened);
    ObjectTempo page(movie_, sound_);
    page.Update();
    ASSERT_TRUE(page.Patchable());
    ASSERT_TRUE(page.HalfEnabled());
    const int32_t undo = movie_->pi_UndoCount;

    ASSERT_TRUE(page.HalfTempo());
    EXPECT_NEAR(Factor(), 0.5, 1e-6);
    // The file now counts as 200 and plays at factor 0.5, which gives the same 100 as before.
    EXPECT_NEAR(GetTempoInfoBPM(sample_, 2), 200, 1e-6) << "the file's tempo is rewritten";
    // There is no call to Update in between: the button refreshes the texts itself.
    EXPECT_EQ(page.Text(ids::kOriginalTempo), "200.00");
    ASSERT_TRUE(page.DoubleEnabled());
    ASSERT_TRUE(page.DoubleTempo());
    EXPECT_NEAR(Factor(), 1.0, 1e-6);
    EXPECT_NEAR(GetTempoInfoBPM(sample_, 2), 100, 1e-6);
    ASSERT_TRUE(page.ResetEnabled());
    // Half and double have already cancelled each other out in tempo and factor, yet the reset
    // still runs and counts as the third undo step.
    ASSERT_TRUE(page.ResetTempoAndKey());

    uint8_t after[kTempoInfoBytes];
    StoreTempoInfo(sample_, after);
    EXPECT_EQ(std::memcmp(opened, after, sizeof opened), 0) << "the tempo record of the opening";
    EXPECT_DOUBLE_EQ(sample_->pi_BPM, 100);
    EXPECT_NEAR(Factor(), 1.0, 1e-6);
    EXPECT_EQ(movie_->pi_UndoCount, undo + 3) << "each button its own undo step";
}

TEST_F(ObjectTempoPage, KeysShowOnlyForASampleWithATempoSetByHand) {
    // The key is stored with a trailing space, and the page is expected to show it without one.
    std::snprintf(sample_->tuvo_KeyText, sizeof sample_->tuvo_KeyText, "%s", "A ");
    std::snprintf(sample_->tuvo_SecondText, sizeof sample_->tuvo_SecondText, "%s", "C");
    // Factor 1.0 with a pitch of 2: the tempo stays and only the key moves.
    SetPlayListEntryTSPSResParams(sound_, 1.0, 2, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_);
    const struct {
        int32_t patched;
        const char *key, *loadHalftones, *loadNote, *totalNote, *userHalftones;
    } cases[] = {{0, "", "", "", "", ""}, {100, "A", " +3.0", "C", "D", " +2.0"}};
    // From A up to C are three halftones, the change made by loading; the user's two more lead
    // from C to D. With the tempo set by hand at 0, all five texts stay empty although the keys
    // are stored in the sample.
    for (const auto& c : cases) {
        sample_->tuvo_BPM_Int_Patch_Tvk = c.patched;
        ObjectTempo page(movie_, sound_);
        page.Update();
        EXPECT_EQ(page.Text(ids::kOriginalKey), c.key) << c.patched;
        EXPECT_EQ(page.Text(ids::kLoadHalftones), c.loadHalftones) << c.patched;
        EXPECT_EQ(page.Text(ids::kLoadNote), c.loadNote) << c.patched;
        EXPECT_EQ(page.Text(ids::kTotalNote), c.totalNote) << "the target key two halftones up";
        EXPECT_EQ(page.Text(ids::kUserHalftones), c.userHalftones) << c.patched;
    }
}

}  // namespace object_tempo_test
