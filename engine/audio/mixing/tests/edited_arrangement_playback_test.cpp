// An arrangement edited by the split and the duplicate of the arranger's
// commands, played through a play unit into a WAV file: the split halves
// sound as the whole object did, and the duplicate's copy is heard where it
// lies.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/audio/sample_conversion_settings.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/tests/arrangement_mixer_test_support.h"
#include "engine/audio/play/play_range.h"
#include "model/arrangement/play_list_entry.h"
#include "model/editing/object_copies.h"
#include "model/editing/object_splitting.h"
#include "model/media/wave_file_open.h"

namespace edited_playback_test {
namespace {

constexpr int32_t kFrames = 48000;  // one second
constexpr int32_t kSplitAt = 12345;

int16_t Source(int64_t v) { return static_cast<int16_t>((v * 37) % 16000 - 8000); }

// The first frame of the played second at which two outputs differ; -1 when none does.
int64_t FirstDifference(const std::string& a, const std::string& b) {
    const size_t n = std::min<size_t>({a.size(), b.size(), static_cast<size_t>(kFrames) * 4});
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<int64_t>(i / 4);
    return -1;
}

using EditedArrangementPlayback = arrmix_test::ArrangementMixerTest;

TEST_F(EditedArrangementPlayback, SplitHalvesSoundAsTheWholeAndTheDuplicateAddsItsCopy) {
    InstallArrangementMixer();
    SetInternalSampleFormat(kInternalFormat16Bit);
    ProjektInfo* pi = MakeArrangement(1, kFrames);
    ASSERT_NE(pi, nullptr);
    std::vector<double> values(static_cast<size_t>(kFrames) * 2);
    for (size_t v = 0; v < values.size(); ++v) values[v] = Source(static_cast<int64_t>(v));
    ProjektInfo* wave = OpenWaveFileAsProjekt(WriteWave("source.wav", 16, false, 2, values));
    ASSERT_NE(wave, nullptr);
    SampleInfo* track = Track(pi, 0);
    PlayListEntry* object = AddObjectOn(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList), 0, 20000, 0, track);
    ASSERT_NE(object, nullptr);
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = kFrames;

    const std::string whole = PlayIntoWavFile(pi, "whole.wav");
    ASSERT_GE(whole.size(), static_cast<size_t>(kFrames) * 4);
    ASSERT_TRUE(SplitTrackObjectsAt(track, kSplitAt));
    ASSERT_EQ(track->si_PlayListEntryCount, 2);
    // Not one sample differs: the right half reads on where the left one stops.
    const std::string split = PlayIntoWavFile(pi, "split.wav");
    ASSERT_GE(split.size(), static_cast<size_t>(kFrames) * 4);
    EXPECT_EQ(FirstDifference(split, whole), -1);

    // The right half (7655 long) duplicated: its copy plays 1531 frames
    // later; behind the half's end only the copy is heard, and the part
    // before the half is as it was.
    PlayListEntry* right = ListNextAs(object);
    right->ple_Flags |= PLE_SELECTED;
    const DuplicateResult made = DuplicateSelectedObjects(pi);
    ASSERT_EQ(made.made, 1);
    pi->pi_Size = kFrames;
    pi->pi_RangeInfo.ri_Right = kFrames;
    const int32_t shift = (20000 - kSplitAt) / 5;
    const std::string edited = PlayIntoWavFile(pi, "duplicated.wav");
    ASSERT_GE(edited.size(), static_cast<size_t>(kFrames) * 4);
    EXPECT_EQ(FirstDifference(edited, whole), kSplitAt + shift);
    const auto* out = reinterpret_cast<const int16_t*>(edited.data());
    for (int64_t f = 20000; f < kFrames; ++f) {
        for (int c = 0; c < 2; ++c) {
            const int expected = f < 20000 + shift ? Source((f - shift) * 2 + c) : 0;
            ASSERT_LE(std::abs(out[f * 2 + c] - expected), 1) << "frame " << f << " channel " << c;
        }
    }
    SetProjectPlayMode(pi, 0);
}

}  // namespace
}  // namespace edited_playback_test
