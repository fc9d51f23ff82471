// The tracks' mute and solo as the mixer's state leaves them in their flags:
// a solo silences the other tracks except those never silenced and those
// that feed a soloed aux return; mute by track, exclusively, for a mute
// group and for every track; record arm cleared; a marker's type text.
#include "app/arranger/editing/track_header_actions.h"

#include <gtest/gtest.h>

#include <string>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/editing/track_head_mixer_services.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"

namespace track_header_actions_test {

using editing_test::EditingFixture;

constexpr uint32_t kAuxReturn = 0x4;
constexpr uint32_t kNeverSilenced = 0x800;

// A mixer whose mute controls of tracks 1 and 3 form group 7.
class GroupedMixer : public ITrackHeadMixerServices {
public:
    int32_t GetTrackControlGroup(ProjektInfo*, SampleInfo* track, int32_t control) override {
        return control == kMixerMuteControl && (track->si_TrackNumber == 1 || track->si_TrackNumber == 3) ? 7 : 0;
    }
};

class TrackHeaderActions : public EditingFixture {
protected:
    void TearDown() override {
        SetTrackHeadMixerServices(nullptr);
        EditingFixture::TearDown();
    }
    uint32_t Flags(int32_t n) { return Track(n)->si_TrackFlags & (kTrackMuted | kTrackSoloed | kTrackSilencedBySolo | kTrackAudibleThroughAux); }
};

TEST_F(TrackHeaderActions, ASoloSilencesTheOthersExceptTracksNeverSilenced) {
    Track(4)->si_Mix.tms_BusFlags |= kNeverSilenced;
    ASSERT_TRUE(SetTrackSolo(movie_, 2, false, kToggleState, true));
    EXPECT_EQ(Flags(2), kTrackSoloed);
    for (int32_t n : {0, 1, 3, 5}) EXPECT_EQ(Flags(n), kTrackSilencedBySolo) << n;
    EXPECT_EQ(Flags(4), 0u) << "routed never to be silenced";
    // Toggling the solo again lifts it, and with it every silence.
    ASSERT_TRUE(SetTrackSolo(movie_, 2, false, kToggleState, true));
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Flags(n), 0u) << n;
    EXPECT_FALSE(SetTrackSolo(movie_, 99, false, 1, false)) << "no such track";
}

TEST_F(TrackHeaderActions, TracksFeedingASoloedAuxReturnStayAudible) {
    struct Case {
        const char* what;
        int32_t aux;      // the soloed return's aux number
        float send1, send2;
        uint32_t expected;
    };
    const Case cases[] = {
        {"sends 0.5 to AUX 1", 1, 0.5f, 0.0f, kTrackAudibleThroughAux},
        {"sends nothing", 1, 0.0f, 0.0f, kTrackSilencedBySolo},
        {"sends to AUX 1 while AUX 2 is soloed", 2, 0.5f, 0.0f, kTrackSilencedBySolo},
        {"sends 0.5 to AUX 2", 2, 0.0f, 0.5f, kTrackAudibleThroughAux},
        {"a send at the threshold", 1, 0.001f, 0.0f, kTrackSilencedBySolo},
    };
    for (const Case& c : cases) {
        SetTrackSolo(movie_, -1, false, kToggleState, false);
        Track(0)->si_Mix.tms_BusFlags = kAuxReturn;
        Track(0)->si_Mix.tms_BusNumber = c.aux;
        Track(1)->si_Mix.tms_SendLevels[0] = c.send1;
        Track(1)->si_Mix.tms_SendLevels[1] = c.send2;
        SetTrackSolo(movie_, 0, false, 1, false);
        EXPECT_EQ(Flags(1), c.expected) << c.what;
        EXPECT_EQ(Flags(2), kTrackSilencedBySolo) << c.what;
    }
    // Without any solo an aux return is never silenced.
    SetTrackSolo(movie_, -1, false, kToggleState, false);
    EXPECT_EQ(Flags(0), 0u);
}

TEST_F(TrackHeaderActions, MuteByTrackExclusiveByGroupAndForAll) {
    SetTrackMute(movie_, 1, false, 1, false, false);
    SetTrackMute(movie_, 2, false, kToggleState, false, false);
    EXPECT_EQ(Flags(1), kTrackMuted);
    EXPECT_EQ(Flags(2), kTrackMuted);
    // Exclusive: only that track stays muted.
    SetTrackMute(movie_, 4, true, 1, false, false);
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Flags(n), n == 4 ? kTrackMuted : 0u) << n;
    // Every track unmuted.
    SetTrackMute(movie_, kMuteAllTracks, false, 0, false, false);
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Flags(n), 0u) << n;
    // A mute group: muting track 1 mutes track 3 with it, nothing else.
    GroupedMixer grouped;
    SetTrackHeadMixerServices(&grouped);
    SetTrackMute(movie_, 1, false, 1, false, false);
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Flags(n), n == 1 || n == 3 ? kTrackMuted : 0u) << n;
    EXPECT_FALSE(SetTrackMute(movie_, 40, false, 1, false, false));
}

TEST_F(TrackHeaderActions, AMuteWithUndoIsOneUndoStep) {
    const int32_t before = movie_->pi_UndoCount;
    SetTrackMute(movie_, 0, false, kToggleState, true, false);
    EXPECT_EQ(movie_->pi_UndoCount, before + 1);
    SetTrackMute(movie_, 0, false, kToggleState, false, false);
    EXPECT_EQ(movie_->pi_UndoCount, before + 1);
}

TEST_F(TrackHeaderActions, RecordArmIsClearedOnEveryTrack) {
    for (int32_t n = 0; n < kTrackCount; ++n) Track(n)->si_TrackFlags |= kTrackRecordArmed;
    EXPECT_FALSE(ClearTrackArmFlags(movie_, kTrackCount));
    EXPECT_NE(Track(0)->si_TrackFlags & kTrackRecordArmed, 0u) << "an unknown index changes nothing";
    EXPECT_TRUE(ClearTrackArmFlags(movie_, 2));
    for (int32_t n = 0; n < kTrackCount; ++n) EXPECT_EQ(Track(n)->si_TrackFlags & kTrackRecordArmed, 0u) << n;
}

TEST(DspMarkerTypeText, LettersSetTheirBitsAndTheNumberGoesAboveBit12) {
    struct Case {
        const char* text;
        uint32_t before, after;
        bool read;
    };
    const Case cases[] = {
        {"PT $00A5", 0, 0x8 | 0x1 | (0xA5u << 12), true},
        {"HQB $FFFF", 0, 0x10 | 0x2 | 0x4 | (0xFFFFu << 12), true},
        {"T $0001", 0xF0000FE0u | 0x1F | (0x12u << 12), 0xF0000FE0u | 0x1 | (0x1u << 12), true},
        {"P $12345", 0, 0x8 | (0x2345u << 12), true},  // the number keeps 16 bits
        {"PT", 0x77, 0x77, false},
        {"", 0x77, 0x77, false},
    };
    for (const Case& c : cases) {
        uint32_t word = c.before;
        EXPECT_EQ(ParseDspMarkerTypeText(&word, c.text), c.read) << c.text;
        EXPECT_EQ(word, c.after) << c.text;
    }
}

}  // namespace track_header_actions_test
