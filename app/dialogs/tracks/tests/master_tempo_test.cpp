// Master tempo changes on a real arrangement: objects keep their musical
// positions through a change there and back, pictures are scaled, the except
// object and an unchanged tempo leave everything as it was.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "app/dialogs/tracks/master_tempo.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/chains/tests/chains_test_support.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/object_stretch_services.h"
#include "model/records/status_progress.h"

namespace {

// Stands in for the stretch services and counts the calls, so a test can tell how many objects
// went through the audio branch of the pass. Both methods leave the object untouched.
class CountingStretchServices : public IObjectStretchServices {
public:
    bool ResetChainEffectStates(PlayListEntry*) override {
        ++chainResets;
        return true;
    }
    void ChooseTSPSResAlgorithm(PlayListEntry*, ProjektInfo*) override { ++algorithmChoices; }
    int chainResets = 0;
    int algorithmChoices = 0;
};

// Gives each test a two-track arrangement at 120 BPM plus one audio and one picture medium to take
// objects from. GoogleTest builds a new fixture per test, so the counters in services_ start at
// zero each time.
class MasterTempoTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetObjectStretchServices(&services_);
        ProjektParams v = VirtualParams("Movie");
        v.pp_TrackCount = 2;
        movie_ = CreateProjekt(&v, 0);
        ASSERT_NE(movie_, nullptr);
        // Equal tempos mean there is no separate initial tempo at first, so an object's anchor is
        // simply its start until the first change.
        movie_->pi_BPM = 120.0;
        movie_->pi_BPMInitial = 120.0;
        const std::string folder = TempFolder();
        ProjektParams a = WaveParams("audio", folder.c_str(), SI_FLAG_RAM, 1, 8000);
        audio_ = CreateProjekt(&a, CPO_NO_OVERVIEWS);
        ProjektParams p = WaveParams("picture", folder.c_str(), SI_FLAG_PICTURE, 1, 100);
        picture_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(audio_, nullptr);
        ASSERT_NE(picture_, nullptr);
    }
    // The services stay registered while the base fixture tears down. The pointer is then cleared
    // because services_ is a member and dies with the fixture.
    void TearDown() override {
        ProjektFixture::TearDown();
        SetObjectStretchServices(nullptr);
    }

    // An object at `start` playing [0, length) of the media's first channel.
    PlayListEntry* Add(ProjektInfo* media, int track, int32_t start, int32_t length) {
        // The anchor is not set here; the first tempo change checks it against the start and
        // stores it if it does not match.
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        if (ple == nullptr) return nullptr;
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        // Arrangement length and media range are equal, which is the state of an object at tempo
        // factor 1.
        ple->ple_EndZeit = ple->ple_TempEndZeit = start + length;
        ple->ple_StartSample = ple->ple_OrigStartSample = 0;
        ple->ple_EndSample = ple->ple_OrigEndSample = length;
        InsertObjectSorted(ple, GetTrack(movie_, track), true);
        return ple;
    }
    static double Factor(const PlayListEntry* ple) {
        return GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    }

    CountingStretchServices services_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* audio_ = nullptr;
    ProjektInfo* picture_ = nullptr;
};

// Covers the three ways through the pass: stretched audio, a picture with scaled length, and the
// skipped object. The second change must undo the first to the sample, which works because starts
// are recomputed from the anchors.
TEST_F(MasterTempoTest, DoublingAndHalvingReturnsEveryObjectExactly) {
    PlayListEntry* even = Add(audio_, 0, 96000, 4000);
    PlayListEntry* odd = Add(audio_, 0, 196001, 4000);   // 98000.5 on the way: rounded
    PlayListEntry* pic = Add(picture_, 1, 200000, 100000);
    PlayListEntry* except = Add(audio_, 1, 400000, 4000);
    ASSERT_TRUE(even && odd && pic && except);

    // Passing factor 1.0 keeps the master chain out of the calculation, so the scale is 240 / 120
    // = 2.
    ASSERT_EQ(SetMasterTempo(movie_, 240.0, 1.0, except), 0);
    EXPECT_EQ(movie_->pi_BPM, 240.0);
    EXPECT_EQ(movie_->pi_BPMInitial, 120.0) << "objects sound: the initial tempo stays";
    // The anchor 96000 x 120 / 240 gives 48000.
    EXPECT_EQ(even->ple_StartZeit, 48000);
    EXPECT_EQ(odd->ple_StartZeit, 98001);
    // Audio: twice the tempo factor, the media range kept, half as long in the arrangement.
    EXPECT_DOUBLE_EQ(Factor(even), 2.0);
    EXPECT_EQ(even->ple_OrigStartSample, 0);
    EXPECT_EQ(even->ple_OrigEndSample, 4000);
    EXPECT_EQ(even->ple_EndZeit - even->ple_StartZeit, 2000);
    // A picture has no time base: its length is scaled.
    EXPECT_EQ(pic->ple_StartZeit, 100000);
    EXPECT_EQ(pic->ple_EndSample - pic->ple_StartSample, 50000);
    // The moved start 100000 plus the halved length 50000.
    EXPECT_EQ(pic->ple_EndZeit, 150000);
    EXPECT_DOUBLE_EQ(Factor(pic), 1.0);
    // The except object keeps its start and factor.
    EXPECT_EQ(except->ple_StartZeit, 400000);
    EXPECT_DOUBLE_EQ(Factor(except), 1.0);
    // The two audio objects account for both calls; the picture takes the length branch and the
    // except object is skipped before any service is called.
    EXPECT_EQ(services_.chainResets, 2);
    EXPECT_EQ(services_.algorithmChoices, 2);
    EXPECT_FALSE(IsStatusProgressOpen());

    ASSERT_EQ(SetMasterTempo(movie_, 120.0, 1.0, except), 0);
    EXPECT_EQ(even->ple_StartZeit, 96000);
    // At 240 BPM the start 98001 accepts anchors from 196001 to 196003, so the stored 196001
    // survives. Doubling the rounded start instead would give 196002.
    EXPECT_EQ(odd->ple_StartZeit, 196001) << "the anchor keeps rounding from drifting";
    // The factor is multiplied by 120 / 240, so 2.0 x 0.5 returns to 1.0.
    EXPECT_DOUBLE_EQ(Factor(even), 1.0);
    EXPECT_EQ(even->ple_EndZeit, 100000);
    EXPECT_EQ(pic->ple_StartZeit, 200000);
    EXPECT_EQ(pic->ple_EndSample - pic->ple_StartSample, 100000);
    EXPECT_EQ(pic->ple_EndZeit, 300000);
    EXPECT_EQ(except->ple_StartZeit, 400000);
}

// At 240 BPM a start of 50000 accepts anchors from 99999 to 100001. The old 96000 lies outside, so
// the anchor is stored again as 50000 x 240 / 120 = 100000, and that is the start at 120 BPM.
TEST_F(MasterTempoTest, AnObjectMovedByHandGetsANewAnchor) {
    PlayListEntry* ple = Add(audio_, 0, 96000, 4000);
    ASSERT_NE(ple, nullptr);
    ASSERT_EQ(SetMasterTempo(movie_, 240.0, 1.0, nullptr), 0);
    ple->ple_StartZeit = 50000;  // the user moved it at 240 BPM
    ASSERT_EQ(SetMasterTempo(movie_, 120.0, 1.0, nullptr), 0);
    EXPECT_EQ(ple->ple_StartZeit, 100000);
}

// With no initial tempo and no objects the pass has nothing to visit, and StoreProjectTempo then
// fills in both tempos.
TEST_F(MasterTempoTest, WithoutInitialTempoAnEmptyArrangementTakesTheNewOne) {
    movie_->pi_BPMInitial = 0.0;
    ASSERT_EQ(SetMasterTempo(movie_, 90.0, 1.0, nullptr), 0);
    EXPECT_EQ(movie_->pi_BPM, 90.0);
    EXPECT_EQ(movie_->pi_BPMInitial, 90.0);
}

// SetMasterTempo has to return 1 before the pass begins, so nothing the pass would touch may
// differ afterwards: starts, ends, anchors, factors, picture lengths and the progress record.
TEST_F(MasterTempoTest, AnEqualTempoChangesNothing) {
    PlayListEntry* ple = Add(audio_, 0, 96001, 4000);
    PlayListEntry* pic = Add(picture_, 1, 200000, 100000);
    ASSERT_TRUE(ple && pic);
    ple->ple_TempoAnchor = -5;  // even a stale anchor is left alone
    // A pass that opened and closed its progress would also leave it not open, so this marker
    // value is needed to show that none was started.
    StatusProgressRecord().vp_ProgEnd = -7;
    struct Case {
        double tempo;
        double factor;
    };
    // Factor 0 takes the master chain's factor: 1 without a tempo effect.
    for (const Case c : {Case{120.0, 1.0}, Case{120.0, 0.0}, Case{240.0, 2.0}, Case{120.0000001, 1.0}}) {
        // The cases reach a scale of 1 in different ways: 240 / (2 x 120) is exactly 1, while
        // 120.0000001 / 120 differs from 1 by less than the 1e-6 tolerance.
        EXPECT_EQ(SetMasterTempo(movie_, c.tempo, c.factor, nullptr), 1) << c.tempo << " x " << c.factor;
        EXPECT_EQ(movie_->pi_BPM, 120.0);
        EXPECT_EQ(ple->ple_StartZeit, 96001);
        EXPECT_EQ(ple->ple_EndZeit, 100001);
        EXPECT_EQ(ple->ple_TempoAnchor, -5);
        EXPECT_DOUBLE_EQ(Factor(ple), 1.0);
        EXPECT_EQ(pic->ple_EndSample, 100000);
    }
    EXPECT_EQ(services_.chainResets, 0);
    EXPECT_FALSE(IsStatusProgressOpen());
    EXPECT_EQ(StatusProgressRecord().vp_ProgEnd, -7) << "no progress was opened";
}

TEST_F(MasterTempoTest, RefusedInputFailsAndChangesNothing) {
    PlayListEntry* ple = Add(audio_, 0, 96000, 4000);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(SetMasterTempo(nullptr, 240.0, 1.0, nullptr), E_FAIL);
    // Zero, the negative tempo and NaN fail the test for being greater than zero; infinity passes
    // that one and is stopped by the finite check.
    for (double tempo : {0.0, -120.0, std::numeric_limits<double>::quiet_NaN(),
                         std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(SetMasterTempo(movie_, tempo, 1.0, nullptr), E_FAIL) << tempo;
    }
    // The helpers are called directly as well, since SetMasterTempo refuses a null project before
    // it would reach them.
    EXPECT_FALSE(AdaptObjectsToMasterTempo(nullptr, 240.0, nullptr));
    EXPECT_FALSE(StoreObjectTempoAnchor(nullptr, ple));
    EXPECT_FALSE(CheckObjectTempoAnchor(movie_, nullptr));
    EXPECT_EQ(movie_->pi_BPM, 120.0);
    EXPECT_EQ(ple->ple_StartZeit, 96000);
}

// With the audio effect framework in place tempo factors live in the
// objects' and the master's chains.
class MasterTempoChainTest : public MasterTempoTest {
protected:
    // The hooks go in before the base fixture creates its projects and come out after it has torn
    // down, so they are in place for the whole life of the arrangement.
    void SetUp() override {
        hooks_.Install();
        MasterTempoTest::SetUp();
    }
    void TearDown() override {
        MasterTempoTest::TearDown();
        hooks_.Remove();
    }
    chains_test::ChainHooks hooks_;
};

// Passes factor 0 so that SetMasterTempo reads the factor from the master chain, first where it
// makes a change needless and then where the change goes ahead.
TEST_F(MasterTempoChainTest, TheMasterFactorCountsAndIsResetAfterTheChange) {
    PlayListEntry* ple = Add(audio_, 0, 96000, 4000);
    ASSERT_NE(ple, nullptr);
    ASSERT_TRUE(SetVIPTSPSResParams(movie_, 1.25, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT | 1));
    // 120 BPM played 1.25 times faster already sounds at 150.
    EXPECT_EQ(SetMasterTempo(movie_, 150.0, 0.0, nullptr), 1);
    EXPECT_EQ(movie_->pi_BPM, 120.0);

    // The scale is 240 / (1.25 x 120) = 1.6, so the change goes ahead. The objects follow the
    // plain ratio 240 / 120 = 2, hence the start 48000 and factor 2 below.
    ASSERT_EQ(SetMasterTempo(movie_, 240.0, 0.0, nullptr), 0);
    EXPECT_EQ(movie_->pi_BPM, 240.0);
    EXPECT_FLOAT_EQ(GetVIPTempoFactor(movie_, TSPS_RES_FLAG_TOTAL_FACTORS), 1.0f) << "the master plays neutral";
    EXPECT_EQ(ple->ple_StartZeit, 48000);
    EXPECT_FLOAT_EQ(GetPlayListEntryTempoFactor(ple, TSPS_RES_FLAG_USER_DEFINED_EFFECT, movie_), 2.0f);
    // The other tests look at the factor alone; this one also checks where it is kept.
    EXPECT_NE(ple->ple_pAudioFXChains, nullptr) << "the factor went into the object's chain";
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 2000);
}

}  // namespace
