// Surround triples over real wave objects, the export test and the channel
// assignment table.

#include <gtest/gtest.h>

#include <string>

#include "model/import/media_project_insert.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/soundtracks/surround_objects.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Places three objects of one wave project at position 0 on tracks 1 to 3, marks them as first,
// second and third part and puts them in group 7. The tests then ask the surround queries about
// that triple, alone and with a fourth object beside it. The insert call takes its media from the
// current wave project, so SetUp sets that before placing anything. The last test leaves the
// triple alone and checks how a track's speaker mask becomes a channel value.
class SurroundObjectsTest : public LoadFileFixture {
protected:
    void SetUp() override {
        LoadFileFixture::SetUp();
        std::string path = Wav("Surround.wav", WavSpec{.frames = 2000});
        ProjektInfo* wave = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
        ASSERT_NE(wave, nullptr);
        GetSampleBase()->sb_CurrentWaveProjekt = wave;
        const uint32_t marks[] = {kSurroundFirst, kSurroundSecond, kSurroundThird};
        for (int i = 0; i < 3; ++i) {
            triple_[i] = InsertVideoSoundtrack(movie_, 0, i + 1, kInsertMediaDefaultBackground,
                                               kInsertMediaDefaultForeground, 0, marks[i], nullptr, nullptr, 0);
            ASSERT_NE(triple_[i], nullptr);
            // The shared group number ties the parts together. The extra object below leaves the
            // triple intact until it gets this number too.
            triple_[i]->ple_GroupNumber = 7;
        }
    }
    // Passes 0 for the marks and sets no group, so the object starts as a stranger to the triple.
    // It uses the wave project SetUp left current.
    PlayListEntry* Extra(int32_t track, int32_t x) {
        return InsertVideoSoundtrack(movie_, x, track, kInsertMediaDefaultBackground, kInsertMediaDefaultForeground, 0,
                                     0, nullptr, nullptr, 0);
    }
    PlayListEntry* triple_[3] = {};
};

TEST_F(SurroundObjectsTest, TripleIsFoundFromAnyStart) {
    EXPECT_TRUE(IsSurroundSoundtrackObject(triple_[1]));
    PlayListEntry* a = nullptr;
    PlayListEntry* b = nullptr;
    PlayListEntry* c = nullptr;
    // With a null start the search covers the movie itself and fills in the parts by their marks.
    EXPECT_TRUE(FindSurroundTriple(movie_, &a, &b, &c));
    EXPECT_EQ(a, triple_[0]);
    EXPECT_EQ(b, triple_[1]);
    EXPECT_EQ(c, triple_[2]);
    // The first pointer is both start and result: it goes in as the third part and comes back as
    // the first.
    a = triple_[2];
    EXPECT_TRUE(FindSurroundTriple(movie_, &a, &b, &c));
    EXPECT_EQ(a, triple_[0]);
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(movie_), 0);
}

TEST_F(SurroundObjectsTest, FourthUnmarkedAudioObjectBreaksTheTriple) {
    PlayListEntry* extra = Extra(0, 5000);
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(IsSurroundSoundtrackObject(extra));
    // Outside the group it is only an object outside the surround groups.
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(movie_), 1);
    PlayListEntry* a = triple_[0];
    PlayListEntry* b = nullptr;
    PlayListEntry* c = nullptr;
    EXPECT_TRUE(FindSurroundTriple(movie_, &a, &b, &c));
    extra->ple_GroupNumber = 7;
    a = triple_[0];
    EXPECT_FALSE(FindSurroundTriple(movie_, &a, &b, &c));
    // A second object with the same mark is no triple either.
    extra->ple_Flags2 |= kSurroundSecond;
    a = triple_[0];
    EXPECT_FALSE(FindSurroundTriple(movie_, &a, &b, &c));
    // A null movie yields an error code in place of the 0 or 1, so a caller can't treat the result
    // as a plain yes or no.
    EXPECT_EQ(HasObjectsOutsideSurroundGroups(nullptr), E_POINTER);
}

TEST_F(SurroundObjectsTest, TrackChannelFollowsTheMaskTable) {
    // Masks are looked up as whole values, not bit by bit: 2 gives 256 and 4 gives 512, but 6
    // gives 4 and not 768. Values without an entry, such as 3 or 0xFFFF, give 0.
    const struct {
        uint32_t mask;
        uint32_t channel;
    } cases[] = {{2, 256}, {4, 512}, {6, 4}, {8, 4096}, {16, 1024}, {32, 2048},
                 {48, 8},  {64, 8192}, {72, 2}, {0, 0},  {3, 0},     {0xFFFF, 0}};
    SampleInfo* track = Track(movie_, 1);
    for (const auto& c : cases) {
        EXPECT_EQ(SurroundChannelForMask(c.mask), c.channel) << c.mask;
        // The cases share one track, so a new channel must replace the old one: after mask 6
        // (channel 4), mask 8 must read 4096, not 4100. A mask without an entry still succeeds and
        // sets 0.
        EXPECT_TRUE(SetTrackSurroundChannel(movie_, track, c.mask));
        EXPECT_EQ(GetTrackSurroundChannel(track), c.channel) << c.mask;
    }
    EXPECT_FALSE(SetTrackSurroundChannel(nullptr, track, 6));
    EXPECT_FALSE(SetTrackSurroundChannel(movie_, nullptr, 6));
    EXPECT_EQ(GetTrackSurroundChannel(Track(movie_, 2)), 0u);
}

}  // namespace
