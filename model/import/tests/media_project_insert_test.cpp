// A loaded wave project becomes objects of a shown movie: one object per
// channel pair project track, ranges, names, loops, and refusals that leave
// the arrangement as it was.

#include "model/import/media_project_insert.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "model/import/tests/load_file_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Turns media projects into objects of a movie and compares the objects, the arrangement and the
// calls to other subsystems with what is expected. OpenWave and MultiTrackMedia make a project the
// current import project, and Insert places it on movie_ without naming it, so one of them has to
// run first. Refusals are tested by comparing Observe before and after the call. The copy tests
// build on the same helpers, since InsertObjectCopy needs an inserted object as its source. Tests
// that install their own services put the fixture's services back at the end, because the local
// ones die with the test.
class MediaProjectInsertTest : public LoadFileFixture {
protected:
    ProjektInfo* OpenWave(const std::string& name, const WavSpec& spec) {
        std::string path = Wav(name, spec);
        ProjektInfo* wave = OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
        if (wave != nullptr) GetSampleBase()->sb_CurrentWaveProjekt = wave;
        return wave;
    }
    // A media project of 1000 samples on `tracks` tracks, made the import project.
    ProjektInfo* MultiTrackMedia(const char* name, int32_t tracks) {
        const std::string folder = TempPath("");
        ProjektParams p = WaveParams(name, folder.c_str(), 0, tracks, 1000);
        ProjektInfo* media = CreateProjekt(&p, 0);
        if (media == nullptr) return nullptr;
        // The size is set by hand to match the 1000 frames given in the parameters.
        media->pi_Size = 1000;
        GetSampleBase()->sb_CurrentWaveProjekt = media;
        return media;
    }
    // Without a name the object takes the file name of the media. The state bits are passed on
    // unchanged; 0x40 asks for a looping object.
    PlayListEntry* Insert(int32_t x, int32_t track, const char* name = nullptr,
                          uint32_t state = 0) {
        return InsertVideoSoundtrack(movie_, x, track, kInsertMediaDefaultBackground,
                                     kInsertMediaDefaultForeground, state, 0, name, nullptr, 0);
    }
};

TEST_F(MediaProjectInsertTest, WaveProjectBecomesOneUngroupedObjectWithItsWholeLength) {
    ProjektInfo* wave = OpenWave("Voice.wav", WavSpec{.channels = 2, .frames = 3000});
    ASSERT_NE(wave, nullptr);
    const int32_t changes = GetChangeCount(movie_);

    PlayListEntry* ple = Insert(5000, 2);

    ASSERT_NE(ple, nullptr);
    ASSERT_EQ(Objects(movie_, 2).size(), 1u);
    // The media makes one object per track of its own, so the count is compared with the wave
    // project's track count and not with a fixed 1.
    EXPECT_EQ(ObjectCount(movie_), wave->pi_SampleInfoCount);
    EXPECT_EQ(ple->ple_Projekt, wave);
    EXPECT_EQ(ple->ple_StartSample, 0);
    EXPECT_EQ(ple->ple_EndSample, 3000);
    EXPECT_EQ(ple->ple_StartZeit, 5000);
    // The start at 5000 plus 3000 frames gives 8000. The temporary end has to agree with it.
    EXPECT_EQ(ple->ple_EndZeit, 8000);
    EXPECT_EQ(ple->ple_TempEndZeit, 8000);
    EXPECT_STREQ(ple->ple_Name, wave->pi_FileName);
    // Only a single object is sure to be ungrouped, since objects made from several media tracks
    // share a group.
    if (wave->pi_SampleInfoCount == 1) {
        EXPECT_EQ(ple->ple_GroupNumber, 0);
    }
    EXPECT_EQ(ple->ple_SavedGroupNumber, 0);
    // Only growth is checked, so the insert may count more than one change.
    EXPECT_GT(GetChangeCount(movie_), changes);
}

TEST_F(MediaProjectInsertTest, RangeIsOrderedAndNameIsCut) {
    ProjektInfo* wave = OpenWave("Range.wav", WavSpec{.frames = 1000});
    ASSERT_NE(wave, nullptr);
    // The range is stored backwards on purpose. The insert has to swap the ends, or the object
    // would get a length of -400 instead of 400.
    wave->pi_RangeInfo.ri_Left = 500;
    wave->pi_RangeInfo.ri_Right = 100;
    const std::string longName(40, 'n');

    PlayListEntry* ple = Insert(0, 0, longName.c_str());

    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(ple->ple_StartSample, 100);
    EXPECT_EQ(ple->ple_EndSample, 500);
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 400);
    // A name that is too long is shortened, not refused: 29 of the 40 characters remain.
    EXPECT_EQ(std::strlen(ple->ple_Name), 29u);
}

TEST_F(MediaProjectInsertTest, LoopingStateLoopsOverTheSampleRange) {
    ASSERT_NE(OpenWave("Loop.wav", WavSpec{.frames = 2000}), nullptr);
    PlayListEntry* ple = Insert(0, 1, nullptr, 0x40);
    ASSERT_NE(ple, nullptr);
    // The loop bounds are positions in the file, here its whole length from 0 to 2000, while
    // ple_Loop itself stays 0.
    EXPECT_EQ(ple->ple_Loop, 0);
    EXPECT_EQ(ple->ple_LoopStart, 0);
    EXPECT_EQ(ple->ple_LoopEnd, 2000);
}

TEST_F(MediaProjectInsertTest, RefusalsShowTheirMessageAndChangeNothing) {
    ASSERT_NE(OpenWave("Refused.wav", WavSpec{.frames = 1000}), nullptr);
    // Taken after the file is opened, so that only the refused inserts can make a difference.
    const auto before = Observe(movie_);

    // Valid indices end at kTrackCount - 1. Unlike InsertMediaAtTrack, this call does not append
    // the missing track.
    EXPECT_EQ(Insert(0, kTrackCount), nullptr);  // no track left
    // The pointer is fetched before the import project is cleared below, because the wave project
    // serves here as a wrong target.
    ProjektInfo* wave = GetSampleBase()->sb_CurrentWaveProjekt;
    EXPECT_EQ(InsertVideoSoundtrack(wave, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0),
              nullptr);  // not virtual
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    EXPECT_EQ(Insert(0, 0), nullptr);  // no import project
    EXPECT_EQ(InsertVideoSoundtrack(nullptr, 0, 0, 0, 0, 0, 0, nullptr, nullptr, 0), nullptr);

    EXPECT_EQ(Observe(movie_), before);
    // Four calls were refused but only three messages are expected, so one of the refusals is
    // silent.
    EXPECT_EQ(Messages().size(), 3u);
}

TEST_F(MediaProjectInsertTest, TrackSpanFreeOnlyAroundExistingObjects) {
    ASSERT_NE(OpenWave("Span.wav", WavSpec{.frames = 1000}), nullptr);
    ASSERT_NE(Insert(2000, 1), nullptr);  // object over [2000, 3000)
    // The arguments are a start and a length. The span [0, 2000) ends exactly where the object
    // begins, and touching is not overlapping.
    EXPECT_TRUE(IsTrackSpanFree(movie_, 1, 0, 2000));
    EXPECT_TRUE(IsTrackSpanFree(movie_, 1, 3000, 500));
    EXPECT_FALSE(IsTrackSpanFree(movie_, 1, 2999, 10));
    // 1000 + 1001 = 2001, so the span reaches one sample into the object.
    EXPECT_FALSE(IsTrackSpanFree(movie_, 1, 1000, 1001));
    EXPECT_TRUE(IsTrackSpanFree(movie_, 0, 2000, 1000));
    // An index beyond the last track means the last track.
    EXPECT_TRUE(IsTrackSpanFree(movie_, 99, 2000, 1000));
}

// Needs no fixture, only a zeroed record with a folder name. A longer run of digits yields its
// last three (1234 gives 234), two digits do not count, and without a group the fallback comes
// back. The 250 is returned as it is, so the limit on usable tempos is applied outside this
// function.
TEST(TempoFromFolderName, LastGroupOfThreeDigitsWins) {
    ProjektInfo pi{};
    struct Case {
        const char* folder;
        float tempo;
    } cases[] = {
        {"/media/clips/128bpm/", 128.0f},
        {"C:\\beats\\120\\", 120.0f},
        {"/a/90/b/", 99.0f},
        {"/x/1234/", 234.0f},
        {"/old/101/new/250/", 250.0f},
        {"", 99.0f},
    };
    for (const Case& c : cases) {
        // strncpy fills the rest of the copied length with zeros, so nothing of a longer folder
        // from an earlier case remains. The last byte is never written and stays zero from the
        // initialisation.
        std::strncpy(pi.pi_DirName, c.folder, sizeof pi.pi_DirName - 1);
        EXPECT_EQ(TempoFromFolderName(&pi, 99.0f), c.tempo) << c.folder;
    }
    EXPECT_EQ(TempoFromFolderName(nullptr, 7.0f), 7.0f);
}

}  // namespace

namespace {

class ObjectCopyTest : public MediaProjectInsertTest {};

TEST_F(ObjectCopyTest, CopyAtTheEndGoesBehindTheTrackContent) {
    ASSERT_NE(OpenWave("Copy.wav", WavSpec{.frames = 1500}), nullptr);
    PlayListEntry* a = Insert(0, 1);
    PlayListEntry* b = Insert(3000, 1);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The source gets selection bits and a group so that the checks below can tell what the copy
    // takes over and what it drops.
    a->ple_Flags |= 0x11;
    a->ple_GroupNumber = 5;

    // INT_MAX is not a real position here; it asks for the place behind the last object. That
    // object is b, which ends at 3000 + 1500 = 4500.
    PlayListEntry* copy = InsertObjectCopy(movie_, Track(movie_, 1), INT_MAX, a, 0);

    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Objects(movie_, 1).size(), 3u);
    EXPECT_EQ(Objects(movie_, 1).back(), copy);
    EXPECT_EQ(copy->ple_StartZeit, 5000);  // 4500 snapped up to the grid
    EXPECT_EQ(copy->ple_EndZeit - copy->ple_StartZeit, 1500);
    EXPECT_EQ(copy->ple_Flags & 0x801u, 0x801u);
    EXPECT_EQ(copy->ple_GroupNumber, 0);
    EXPECT_EQ(a->ple_Flags & 0x11u, 0u);  // the source lost its selection
    // The copy refers to the same media track as its source.
    EXPECT_EQ(copy->ple_SampleInfo, a->ple_SampleInfo);
}

// Records the requests for a rate conversion and leaves the copy as it is, so a test sees exactly
// when InsertObjectCopy asks for one.
class RateConverter : public load_test::FakeWaveImport {
public:
    void ConvertObjectToProjectRate(ProjektInfo* target, ProjektInfo* source, ProjektInfo*,
                                    PlayListEntry* copy) override {
        converted.push_back({target, source, copy});
    }
    struct Call {
        ProjektInfo* target;
        ProjektInfo* source;
        PlayListEntry* copy;
        // Lets the whole list of calls be compared with one expected list.
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> converted;
};

TEST_F(ObjectCopyTest, CopyFromAMovieOfAnotherRateIsConverted) {
    RateConverter converter;
    SetWaveImportServices(&converter);
    ASSERT_NE(OpenWave("Rate.wav", WavSpec{.frames = 1000}), nullptr);
    PlayListEntry* a = Insert(0, 1);
    ASSERT_NE(a, nullptr);
    ProjektInfo* other = MakeMovie("Other.VIP", 2);
    ASSERT_NE(other, nullptr);

    // Same movie, then another movie of the same rate: nothing to convert.
    ASSERT_NE(InsertObjectCopy(movie_, Track(movie_, 2), 0, a, 0), nullptr);
    ASSERT_NE(InsertObjectCopy(other, Track(other, 0), 0, a, 0), nullptr);
    EXPECT_TRUE(converter.converted.empty());

    // Only now do the two movies differ in rate. The calls above show that a different movie alone
    // is no reason to convert.
    other->pi_Periods = movie_->pi_Periods * 2;
    PlayListEntry* copy = InsertObjectCopy(other, Track(other, 1), 0, a, 0);
    ASSERT_NE(copy, nullptr);
    // The source movie was never passed to the copy call; it has to be found from the object,
    // which lies in movie_.
    EXPECT_EQ(converter.converted, (std::vector<RateConverter::Call>{{other, movie_, copy}}));
    SetWaveImportServices(&waveImport_);
}

TEST_F(ObjectCopyTest, MissingArgumentsCopyNothing) {
    ASSERT_NE(OpenWave("NoCopy.wav", WavSpec{.frames = 1000}), nullptr);
    PlayListEntry* a = Insert(0, 1);
    ASSERT_NE(a, nullptr);
    // A successful copy takes the selection away from its source. With the bit set, a refusal that
    // clears it too early would show in the last check.
    a->ple_Flags |= 0x1;
    const auto before = Observe(movie_);
    EXPECT_EQ(InsertObjectCopy(nullptr, Track(movie_, 1), 0, a, 0), nullptr);
    EXPECT_EQ(InsertObjectCopy(movie_, nullptr, 0, a, 0), nullptr);
    EXPECT_EQ(InsertObjectCopy(movie_, Track(movie_, 1), 0, nullptr, 0), nullptr);
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_NE(a->ple_Flags & 0x1u, 0u);
}

}  // namespace

namespace {

TEST_F(MediaProjectInsertTest, MediaTracksAreGroupedAndStopAtTheLastTrack) {
    ProjektInfo* media = MultiTrackMedia("Three.wav", 3);
    ASSERT_NE(media, nullptr);
    ASSERT_EQ(media->pi_SampleInfoCount, 3);

    // Two arrangement tracks remain from here on for three media tracks. The insert places what
    // fits and returns the last object it made.
    PlayListEntry* last = Insert(0, kTrackCount - 2);

    ASSERT_NE(last, nullptr);
    EXPECT_EQ(ObjectCount(movie_), 2);  // the third media track has no arrangement track left
    ASSERT_EQ(Objects(movie_, kTrackCount - 2).size(), 1u);
    PlayListEntry* first = Objects(movie_, kTrackCount - 2)[0];
    EXPECT_EQ(Objects(movie_, kTrackCount - 1)[0], last);
    EXPECT_NE(first->ple_GroupNumber, 0);
    EXPECT_EQ(first->ple_GroupNumber, last->ple_GroupNumber);
    // The objects share a group, but each plays its own track of the media.
    EXPECT_NE(first->ple_SampleInfo, last->ple_SampleInfo);
}

TEST_F(MediaProjectInsertTest, NegativeTrackIndexPutsTheFirstMediaTrackOnTheMasterTrack) {
    ProjektInfo* media = MultiTrackMedia("Master.wav", 2);
    ASSERT_NE(media, nullptr);
    SampleInfo* master = GetMasterTrack(movie_);
    ASSERT_NE(master, nullptr);

    PlayListEntry* ple = Insert(0, -1);

    ASSERT_NE(ple, nullptr);
    // The media has two tracks, yet only the first becomes an object: the second does not go on to
    // track 0.
    EXPECT_EQ(ObjectCount(movie_), 0);  // nothing on the ordinary tracks
    ASSERT_EQ(master->si_PlayListEntryCount, 1);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&master->si_PlayListEntryList), ple);
    EXPECT_EQ(ple->ple_SampleInfo, ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
}

// What the neighbouring subsystems are asked for each new object: the
// synthesizer data shared along the insert, the sound pool's mark, the side
// data of titles and 3D objects, the frame size of visual material.
class SideDataServices : public load_test::RecordingLoadServices {
public:
    bool IsAnimatedGifProjekt(ProjektInfo*) override { return gif; }
    void AttachSynthData(PlayListEntry* ple, PlayListEntry* previous) override {
        synth.emplace_back(ple, previous);
    }
    // Reports success, which is what sets bit 11 of ple_Flags2 on the objects below.
    bool RegisterSoundPoolObject(PlayListEntry*) override { return true; }
    void SetUpEffectObjectData(PlayListEntry* ple) override { effectData.push_back(ple); }
    void RefreshObjectEffects(ProjektInfo*, PlayListEntry* ple) override {
        refreshed.push_back(ple);
    }
    void EnsureTitleData(PlayListEntry* ple) override { titleData.push_back(ple); }
    void StoreObjectFrameSize(PlayListEntry* ple) override { frameSize.push_back(ple); }

    bool gif = false;
    std::vector<std::pair<PlayListEntry*, PlayListEntry*>> synth;
    std::vector<PlayListEntry*> effectData, refreshed, titleData, frameSize;
};

TEST_F(MediaProjectInsertTest, NeighboursSetUpTheSideDataOfEachNewObject) {
    SideDataServices services;
    SetLoadFileServices(&services);
    ProjektInfo* media = MultiTrackMedia("Synth.wav", 3);
    ASSERT_NE(media, nullptr);
    for (auto* si = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si))
        si->si_Flags = kMaterialSynth;

    PlayListEntry* last = Insert(0, 0);

    ASSERT_NE(last, nullptr);
    // The objects are listed in the order of their tracks, which is also the order in which the
    // services are expected to be called.
    const std::vector<PlayListEntry*> made = {Objects(movie_, 0)[0], Objects(movie_, 1)[0], last};
    ASSERT_EQ(services.synth.size(), 3u);
    // The first object has no predecessor and gets null. Each later one gets the object made just
    // before it, which forms a chain along the insert. The cast is needed because a bare nullptr
    // would give the pair another type.
    EXPECT_EQ(services.synth[0], std::make_pair(made[0], static_cast<PlayListEntry*>(nullptr)));
    EXPECT_EQ(services.synth[1], std::make_pair(made[1], made[0]));
    EXPECT_EQ(services.synth[2], std::make_pair(made[2], made[1]));
    EXPECT_EQ(services.refreshed, made);
    for (PlayListEntry* o : made)
        EXPECT_NE(o->ple_Flags2 & (1u << 11), 0u);  // the sound pool knows the file
    EXPECT_TRUE(services.effectData.empty());
    EXPECT_TRUE(services.frameSize.empty());  // no visual material

    // A title: its title data and keying mark; an animated GIF loops.
    for (auto* si = ListFirstAs<SampleInfo>(&media->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si))
        si->si_Flags = kMaterialTitle | kMaterial3DEffect;
    services.gif = true;
    PlayListEntry* title = Insert(5000, 3);
    ASSERT_NE(title, nullptr);
    // The list holds just the new title, so the synthesizer objects from the first insert never
    // asked for title data.
    EXPECT_EQ(services.titleData, std::vector<PlayListEntry*>{title});
    EXPECT_EQ(services.effectData, std::vector<PlayListEntry*>{title});
    EXPECT_NE(title->ple_KeyingFlags & (1u << 31), 0u);
    // Bit 0x40 is set although Insert passed no state; it comes from the animated GIF answer of
    // the service.
    EXPECT_NE(title->ple_Flags & 0x40u, 0u);
    EXPECT_EQ(services.frameSize, std::vector<PlayListEntry*>{title});
    SetLoadFileServices(&loadServices_);
}

}  // namespace
