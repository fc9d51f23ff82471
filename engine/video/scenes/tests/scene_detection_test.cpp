// Scene detection and scene operations: markers and their sensitivity, a
// scan over frames whose colour changes at known frames, positions, and
// objects cut at their scenes with numbered names.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/scenes/scene_dialog.h"
#include "engine/video/scenes/scene_markers.h"
#include "engine/video/scenes/scene_operations.h"
#include "engine/video/scenes/scene_recognition.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/partner_objects.h"
#include "platform/base/media_subtypes.h"

namespace {

// Frames of one colour per block of frames: the colour changes at the given
// frame numbers. Counts reads and can stop answering.
class SceneFakeSource : public ISceneFrameSource {
public:
    // The frame number is worked out from the time at a fixed 25 frames a second, whatever
    // frameRate reports, so a test can change the reported rate without moving the cuts. Integer
    // division drops the rest: 401 ms gives 10025 / 1000 = frame 10, while 399 ms still gives
    // frame 9.
    HRESULT GetFrameRGB24(ProjektInfo*, int64_t timeMs, uint32_t flags, IQZVideoFrame** frame) override {
        const int64_t index = timeMs * 25 / 1000;
        times.push_back(timeMs);
        readerFlags.push_back(flags);
        int block = 0;
        // Adds one for each cut at or before this frame, so a cut number names the first frame of
        // the new colour. With cuts {10, 30}, frame 9 is in block 0, frame 10 in block 1 and frame
        // 30 in block 2. The order of the cuts does not matter.
        for (int64_t cut : cuts) block += index >= cut;
        static const uint32_t colours[] = {0x2040E0, 0xE04020, 0x20E040, 0x808080};
        VideoFrameFormat f;
        f.Set(MEDIASUBTYPE_RGB24, 32, 24, -1.0);
        *frame = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
        // The palette repeats after four blocks; neighbouring blocks still differ, which is what
        // makes a cut visible to the scan. The fake keeps no pointer to the frame, so releasing it
        // is left to the caller.
        FillVideoFrame(*frame, colours[block % 4]);
        return S_OK;
    }
    // The rate is written even when the answer is false, so streamInfo alone decides whether the
    // call counts as a success.
    bool GetStreamInfo(ProjektInfo*, StreamInfo* info) override {
        info->frameRate = frameRate;
        return streamInfo;
    }
    bool HasReader(ProjektInfo*) override { return reader; }

    std::vector<int64_t> cuts;
    // One entry per read in the order of the calls, parallel to readerFlags; the tests use the
    // size as the number of frames read.
    std::vector<int64_t> times;
    std::vector<uint32_t> readerFlags;
    double frameRate = 25.0;
    bool streamInfo = true;
    bool reader = true;
};

// Stands in for the open dialog during a scan. The request is answered with true from call number
// cancelAt onwards: with cancelAt = 8 the first seven calls let the scan go on and the eighth
// stops it. The default is far above the number of frames in these tests, so it never cancels.
class SceneCancel : public ISceneScanObserver {
public:
    bool CancelRequested() override { return ++asked >= cancelAt; }
    void SceneFound(int32_t position) override { found.push_back(position); }
    int asked = 0;
    int cancelAt = 1 << 30;
    std::vector<int32_t> found;
};

class SceneSlider : public ISceneSensitivitySource {
public:
    int32_t SliderPosition() override { return position; }
    int32_t position = 60;
};

// Collects the stored start samples in list order. The cursor list can hold other kinds of marker
// too, hence the test of the kind. The expected vectors are ascending, so the comparisons also
// check that the markers lie in order of position.
std::vector<int32_t> ScenePositions(ProjektInfo* pi) {
    std::vector<int32_t> positions;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_SCENE) positions.push_back(m->mle_StartSample);
    return positions;
}

// Shared setting for the scene tests: an empty virtual project as arrangement_ and a ten-second
// video project as media_, both at the fixture's disposal. At 48000 samples and 25 frames a second
// one frame is 1920 samples, the factor that turns frame numbers into positions throughout these
// tests.
class SceneTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The frame source is registered globally by address, so it has to be taken back before
        // this fixture object goes away; TearDown does that.
        SetSceneFrameSource(&source_);
        ProjektParams v = VirtualParams("Movie.VIP");
        arrangement_ = CreateProjekt(&v, 0);
        ASSERT_NE(arrangement_, nullptr);
        ProjektParams w = WaveParams("clip.avi", "", SI_FLAG_VIDEO, 1, 48000 * 10);
        w.pp_Rate = 48000;
        media_ = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        // The project is created without loading a file, so its length is set by hand: 480000
        // samples, or 250 frames. The correction test relies on it to place a marker past the end.
        media_->pi_Size = 48000 * 10;
    }
    void TearDown() override {
        // All four services are cleared, including those only some tests set. Observers, sliders
        // and bins are locals of a test body and are already gone here, so a pointer left behind
        // would reach into the next test.
        SetSceneFrameSource(nullptr);
        SetSceneScanObserver(nullptr);
        SetSceneSensitivitySource(nullptr);
        SetSceneTakeServices(nullptr);
        ProjektFixture::TearDown();
    }
    // An object of the media on the arrangement's first track: media [mediaStart, +length) at start.
    // Another media and track may be given.
    PlayListEntry* AddObject(int32_t start, int32_t length, int32_t mediaStart, const char* name,
                             ProjektInfo* media = nullptr, SampleInfo* track = nullptr) {
        // Without a media or track the fixture's own media and the first track of arrangement_ are
        // taken; the linked-sound test passes both to build pairs on two tracks.
        if (media == nullptr) media = media_;
        if (track == nullptr) track = ListFirstAs<SampleInfo>(&arrangement_->pi_SampleInfoList);
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = start;
        // Ends are exclusive, on the timeline and in the media. AddObject(10000, 200000, 5000,
        // ...) covers 10000 to 210000 in the arrangement and plays media samples 5000 to 205000.
        // The Orig fields get the same window, as the object has not been cut yet.
        ple->ple_EndZeit = ple->ple_TempEndZeit = start + length;
        ple->ple_StartSample = ple->ple_OrigStartSample = mediaStart;
        ple->ple_EndSample = ple->ple_OrigEndSample = mediaStart + length;
        std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s", name);
        // Inserted last, because a sorted insertion needs the times filled in above.
        InsertObjectSorted(ple, track, true);
        return ple;
    }
    // A marker at the first sample of a media frame, with one value and one mean for all three
    // channels so that they pass or fail together. The defaults count as a change: 60 is above 5.0
    // * 5 = 25.
    MarkerListEntry* Marker(int32_t frame, int32_t value = 60, int32_t mean = 5) {
        return NewSceneMarker(media_, frame * 1920, value, mean, value, mean, value, mean, 5.0, frame,
                              kSceneFlagFrameNumber, 0);
    }

    SceneFakeSource source_;
    ProjektInfo* arrangement_ = nullptr;
    ProjektInfo* media_ = nullptr;
};

// A marker counts as a scene change when at least two of its three colour values lie above the
// limit, which is the factor times the channel's mean but not less than 15. The table walks
// through both sides of that rule, then the slider takes over the factor.
TEST_F(SceneTest, SensitivityOfMarkers) {
    // Row by row: 40 and 40 pass a limit of 25 although blue fails; at factor 9.0 the limit is 45
    // and nothing passes; a mean of 1 gives 9, so the floor applies and 16 passes while 15 does
    // not; 90 alone is not enough, as the other two only equal their limit of 10. The last row
    // shows that kSceneValueAlways counts even at the highest factor.
    const struct {
        int32_t red, green, blue, mean;
        double factor;
        bool change;
    } cases[] = {
        {40, 40, 10, 5, 5.0, true},    // t = 25
        {40, 40, 10, 5, 9.0, false},   // t = 45
        {16, 16, 0, 1, 9.0, true},     // the floor of 15
        {15, 15, 15, 1, 2.0, false},   // equal to the floor is not above it
        {90, 10, 10, 5, 2.0, false},   // one channel alone
        {kSceneValueAlways, kSceneValueAlways, kSceneValueAlways, kSceneValueAlways, 9.0, true},
    };
    for (const auto& c : cases) {
        MarkerListEntry* m = NewSceneMarker(media_, 100, c.red, c.mean, c.green, c.mean, c.blue, c.mean, c.factor, 4,
                                            kSceneFlagFrameNumber, 7);
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(IsSceneMarker(m));
        EXPECT_EQ(IsSceneChange(m), c.change) << c.red << " " << c.factor;
        // Clears the marker at sample 100 so that the next case starts with an empty list; m must
        // not be used after this.
        DeleteSceneMarkersInRange(media_, 0, 1000, false);
    }
    // Without a project no marker is made and the result is null, not a failure further down.
    EXPECT_EQ(NewSceneMarker(nullptr, 0, 0, 0, 0, 0, 0, 0, 5.0, 0, 0, 0), nullptr);

    // While the dialog is open its slider sets the factor: 90 gives 2.0, 20 gives 9.0.
    MarkerListEntry* m = NewSceneMarker(media_, 100, 40, 5, 40, 5, 10, 5, 5.0, 4, kSceneFlagFrameNumber, 0);
    SceneSlider slider;
    // From here on the slider's factor replaces the 5.0 the marker was made with, and
    // IsSceneChange writes the factor it used back into the marker. At 9.0 the limit is 45 and 40
    // fails; at 2.0 it is 10 and red and green pass.
    SetSceneSensitivitySource(&slider);
    slider.position = 20;
    EXPECT_FALSE(IsSceneChange(m));
    EXPECT_NEAR(m->mle_SceneThreshold, 9.0, 1e-12);
    slider.position = 90;
    EXPECT_TRUE(IsSceneChange(m));
    EXPECT_NEAR(m->mle_SceneThreshold, 2.0, 1e-12);
    EXPECT_EQ(CountSceneMarkers(media_, 0, 1000), 1);
    // A range whose end lies before its start counts nothing.
    EXPECT_EQ(CountSceneMarkers(media_, 1000, 0), 0);
}

// A marker's position is computed from its frame field and the frame rate, not read from its start
// sample: both markers are created at sample 0 and still land elsewhere. The flag decides whether
// the field holds a frame number or milliseconds.
TEST_F(SceneTest, MarkerPositionsFromFramesAndMilliseconds) {
    MarkerListEntry* byFrame = NewSceneMarker(media_, 0, 1, 1, 1, 1, 1, 1, 5.0, 50, kSceneFlagFrameNumber, 0);
    MarkerListEntry* byTime = NewSceneMarker(media_, 0, 1, 1, 1, 1, 1, 1, 5.0, 1010, 0, 0);
    // Frame 50 at 25 frames a second is 2 s, or 96000 samples; at 50 frames a second the same
    // frame is 1 s, or 48000.
    EXPECT_EQ(GetSceneMarkerPosition(byFrame, media_, 25.0, nullptr), 96000);
    EXPECT_EQ(GetSceneMarkerPosition(byFrame, media_, 0.0, nullptr), 96000);  // a rate of 0 counts as 25
    EXPECT_EQ(GetSceneMarkerPosition(byFrame, media_, 50.0, nullptr), 48000);
    EXPECT_EQ(GetSceneMarkerPosition(byTime, media_, 25.0, nullptr), 48000);  // 1010 ms snaps to frame 25
    EXPECT_EQ(GetSceneMarkerPosition(nullptr, media_, 25.0, nullptr), 0);

    // In the arrangement the media position moves with the object.
    PlayListEntry* ple = AddObject(10000, 200000, 5000, "clip.avi");
    // Start of the object plus the distance into its media window: 10000 + (96000 - 5000) =
    // 101000. The second call is the exact inverse.
    EXPECT_EQ(MediaToArrangementPos(ple, 96000), 101000);
    EXPECT_EQ(ArrangementToMediaPos(ple, 101000), 96000);
    CopySceneMarker(arrangement_, 0, byFrame);
    // The search looks strictly after the given position, so -1 is the way to include a marker at
    // 0. The copy was made with position 0 and is still found at 101000, because the object is
    // handed in and the frame is mapped through it.
    MarkerListEntry* copy = FindSceneMarkerAfter(arrangement_, -1, 25.0, ple);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(GetSceneMarkerPosition(copy, arrangement_, 25.0, ple), 101000);
    // The marker itself lies at 101000, and a search from there must not return it again; a loop
    // that steps from marker to marker depends on this to end.
    EXPECT_EQ(FindSceneMarkerAfter(arrangement_, 101000, 25.0, ple), nullptr);
}

// The scan reads every frame of the range in order and sets a marker on the first frame of each
// new colour, in the media project and not in the arrangement.
TEST_F(SceneTest, ScanMarksTheFramesWhereTheColourChanges) {
    PlayListEntry* ple = AddObject(0, 48000 * 4, 0, "clip.avi");
    source_.cuts = {10, 30};
    CSceneRecognition scan;
    scan.SetObject(ple);
    EXPECT_FLOAT_EQ(scan.samplesPerFrame, 1920.0f);
    // The end position is included: frames 0 to 40 are 41 reads.
    scan.Scan(0, 40 * 1920, nullptr, false);
    EXPECT_EQ(ScenePositions(media_), (std::vector<int32_t>{10 * 1920, 30 * 1920}));
    ASSERT_EQ(source_.readerFlags.size(), 41u);
    // The first read carries flag 0 and the next one flag 1, so the reader can tell the start of a
    // run from its continuation.
    EXPECT_EQ(source_.readerFlags[0], 0u);
    EXPECT_EQ(source_.readerFlags[1], 1u);
    // Frame 10 starts at 400 ms. The extra millisecond keeps a reader that rounds down from
    // falling back to frame 9.
    EXPECT_EQ(source_.times[10], 401);  // frame 10 at its time + 1 ms
    MarkerListEntry* first = FindSceneMarkerAfter(media_, -1, 25.0, nullptr);
    EXPECT_EQ(first->mle_SceneFrame, 10);
    EXPECT_EQ(first->mle_SceneFlags, kSceneFlagFrameNumber);
    // With no slider registered a new marker gets the default factor of 5.0.
    EXPECT_DOUBLE_EQ(first->mle_SceneThreshold, 5.0);
    EXPECT_EQ(first->mle_SceneRed, 100);

    // A one-frame scan never compares; a scan that starts on a cut has nothing before it.
    DeleteSceneMarkersInRange(media_, 0, INT32_MAX, false);
    CSceneRecognition single;
    single.SetObject(ple);
    // The range starts and ends on frame 10, a real cut. Only one frame is read, there is no
    // earlier one to compare it with, and so no marker is set.
    single.Scan(10 * 1920, 10 * 1920, nullptr, false);
    EXPECT_TRUE(ScenePositions(media_).empty());

    // A frame rate the reader does not know counts as 25.
    source_.frameRate = 0.0;
    CSceneRecognition unknownRate;
    unknownRate.SetObject(ple);
    EXPECT_DOUBLE_EQ(unknownRate.frameRate, 25.0);
}

// The correction run scans the neighbourhood of every marker again.
TEST_F(SceneTest, CorrectionMovesMarkersToWhereTheCutNowIs) {
    PlayListEntry* ple = AddObject(0, 48000 * 4, 0, "clip.avi");
    source_.cuts = {10, 30};
    CSceneRecognition scan;
    scan.SetObject(ple);
    scan.Scan(0, 40 * 1920, nullptr, false);
    ASSERT_EQ(ScenePositions(media_), (std::vector<int32_t>{10 * 1920, 30 * 1920}));
    source_.cuts = {12, 30};
    scan.Correct();
    EXPECT_EQ(ScenePositions(media_), (std::vector<int32_t>{12 * 1920, 30 * 1920}));
    // A marker past the media's end is dropped.
    NewSceneMarker(media_, media_->pi_Size + 1920, 90, 5, 90, 5, 90, 5, 5.0, 5025, kSceneFlagFrameNumber, 0);
    // The extra marker lies one frame behind pi_Size, where there is no picture to scan, so the
    // correction leaves only the two real cuts.
    scan.Correct();
    EXPECT_EQ(ScenePositions(media_), (std::vector<int32_t>{12 * 1920, 30 * 1920}));
}

// The observer is asked once for each frame read. With cancelAt = 8 the scan reads frames 0 to 7
// and stops: the cut at 5 is already marked and reported, the one at 20 is never reached.
TEST_F(SceneTest, CancelStopsAfterTheCurrentFrameOnlyWithTheDialog) {
    PlayListEntry* ple = AddObject(0, 48000 * 4, 0, "clip.avi");
    source_.cuts = {5, 20};
    SceneCancel dialog;
    dialog.cancelAt = 8;
    SetSceneScanObserver(&dialog);
    CSceneRecognition scan;
    scan.SetObject(ple);
    scan.Scan(0, 40 * 1920, nullptr, false);
    EXPECT_EQ(source_.times.size(), 8u);
    EXPECT_EQ(ScenePositions(media_), (std::vector<int32_t>{5 * 1920}));
    EXPECT_EQ(dialog.found, (std::vector<int32_t>{5 * 1920}));

    // Without the dialog nothing asks for a cancel: the scan runs to its end.
    SetSceneScanObserver(nullptr);
    // Forgets the eight reads of the cancelled run, so that the count below belongs to the second
    // scan alone.
    source_.times.clear();
    scan.Scan(0, 40 * 1920, nullptr, false);
    EXPECT_EQ(source_.times.size(), 41u);
}

// Cutting goes by the markers that count as scene changes and lie inside the object. The result is
// the number of parts, not of cuts: two cuts, at frames 30 and 60, make three.
TEST_F(SceneTest, CutsAtSceneChangesWithNumberedNames) {
    PlayListEntry* ple = AddObject(0, 100 * 1920, 0, "Our holiday films in Norway.avi");
    Marker(0);    // on the object's start: no cut
    Marker(30);
    // 12 is under both the limit of 25 and the floor of 15, so the marker stays in the list but
    // causes no cut.
    Marker(31, 12, 5);  // below the sensitivity: no cut
    Marker(60);
    EXPECT_EQ(CutAtAllSceneMarkers(ple, ple->ple_StartSample, ple->ple_EndSample, 25.0, false), 3);
    std::vector<std::pair<std::string, int32_t>> parts;
    SampleInfo* track = ListFirstAs<SampleInfo>(&arrangement_->pi_SampleInfoList);
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        parts.emplace_back(o->ple_Name, o->ple_StartZeit);
    // The extension is dropped before the name is shortened, and three digits are then added,
    // which makes 29 characters in the longest case.
    const std::string stem = "Our holiday films in Norwa";  // the 27-character name cut to 26
    EXPECT_EQ(parts, (std::vector<std::pair<std::string, int32_t>>{
                         {stem + "001", 0}, {stem + "002", 30 * 1920}, {stem + "003", 60 * 1920}}));

    // Path and extension are removed and the number is written with three digits. Only its last
    // three count, so 1000 becomes 000 and 1042 becomes 042; names can repeat from the thousandth
    // part on.
    const struct {
        const char* name;
        int32_t number;
        const char* result;
    } names[] = {{"dir/clip.avi", 7, "clip007"}, {"clip", 999, "clip999"}, {"clip.mp4", 1000, "clip000"},
                 {"clip", 1042, "clip042"}};
    for (const auto& c : names) {
        std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s", c.name);
        NameScenePart(ple, c.number);
        EXPECT_STREQ(ple->ple_Name, c.result);
    }
}

// A video cut at its scenes takes its sound along: both are cut at the same
// places, and every video part keeps its own sound part as its partner.
TEST_F(SceneTest, CutTakesTheLinkedSoundAlong) {
    ProjektParams v = VirtualParams("Linked.VIP");
    // Two tracks, so that video and sound can lie over the same stretch of time.
    v.pp_TrackCount = 2;
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    ProjektParams w = WaveParams("clip.wav", "", SI_FLAG_RAM, 1, 48000 * 10);
    ProjektInfo* sound = CreateProjekt(&w, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
    ASSERT_NE(sound, nullptr);
    SampleInfo* videoTrack = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
    SampleInfo* soundTrack = ListNextAs(videoTrack);
    ASSERT_NE(soundTrack, nullptr);
    PlayListEntry* video = AddObject(0, 100 * 1920, 0, "clip.avi", media_, videoTrack);
    PlayListEntry* audio = AddObject(0, 100 * 1920, 0, "clip.wav", sound, soundTrack);
    // The shared number is what links the two; the check below makes sure the link exists before
    // anything is cut.
    video->ple_GroupNumber = audio->ple_GroupNumber = 7;
    ASSERT_EQ(FindAudioPartner(movie, video), audio);
    Marker(30);
    Marker(60);
    EXPECT_EQ(CutAtAllSceneMarkers(video, video->ple_StartSample, video->ple_EndSample, 25.0, false), 3);

    auto parts = [](SampleInfo* track) {
        std::vector<PlayListEntry*> out;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            out.push_back(o);
        return out;
    };
    const std::vector<PlayListEntry*> videos = parts(videoTrack), sounds = parts(soundTrack);
    ASSERT_EQ(videos.size(), 3u);
    ASSERT_EQ(sounds.size(), 3u);
    std::vector<int32_t> groups;
    // The parts start at frames 0, 30 and 60 and the last one runs on to 100. Because both lists
    // are in track order, part i of the video has to match part i of the sound.
    for (size_t i = 0; i < videos.size(); ++i) {
        EXPECT_EQ(videos[i]->ple_StartZeit, static_cast<int32_t>(i) * 30 * 1920);
        EXPECT_EQ(sounds[i]->ple_StartZeit, videos[i]->ple_StartZeit) << i;
        EXPECT_EQ(sounds[i]->ple_EndZeit, videos[i]->ple_EndZeit) << i;
        EXPECT_EQ(sounds[i]->ple_StartSample, videos[i]->ple_StartSample) << i;
        EXPECT_EQ(FindAudioPartner(movie, videos[i]), sounds[i]) << i;
        EXPECT_EQ(sounds[i]->ple_GroupNumber, videos[i]->ple_GroupNumber) << i;
        // A group number of 0 stands for no group, so a pair that had lost its link would show up
        // here even if both numbers were equal.
        EXPECT_NE(videos[i]->ple_GroupNumber, 0) << i;
        groups.push_back(videos[i]->ple_GroupNumber);
    }
    // Each piece is a pair of its own.
    EXPECT_NE(groups[0], groups[1]);
    EXPECT_NE(groups[1], groups[2]);
    EXPECT_NE(groups[0], groups[2]);

    // Without a group the sound is not linked and stays whole.
    PlayListEntry* loose = AddObject(200 * 1920, 100 * 1920, 0, "loose.avi", media_, videoTrack);
    PlayListEntry* looseSound = AddObject(200 * 1920, 100 * 1920, 0, "loose.wav", sound, soundTrack);
    // Frame 250 lies inside the object, which covers 200 to 300, so the video is split. The sound
    // lies at the same place but shares no group with it and must keep its end at 300.
    EXPECT_NE(SplitSceneWithLinkedParts(movie, loose, 250 * 1920), nullptr);
    EXPECT_EQ(looseSound->ple_EndZeit, 300 * 1920);
    EXPECT_EQ(SplitSceneWithLinkedParts(movie, loose, 100 * 1920), nullptr);  // outside the object
}

// Scenes are filed as takes in arrangement time: the object starts at 1000, so the media positions
// of the markers move by that amount. The second half checks the codes that allow or refuse scene
// recognition.
TEST_F(SceneTest, TakesAndTheCommandChecks) {
    PlayListEntry* ple = AddObject(1000, 100 * 1920, 0, "clip.avi");
    Marker(40);
    Marker(70);
    // Without a project bin nothing is filed.
    EXPECT_EQ(AddScenesAsTakes(ple, media_, 0, 100 * 1920), 0);
    class Bin : public ISceneTakeServices {
    public:
        bool AddTake(PlayListEntry*, int32_t start, int32_t end, uint32_t) override {
            takes.emplace_back(start, end);
            return true;
        }
        std::vector<std::pair<int32_t, int32_t>> takes;
    } bin;
    SetSceneTakeServices(&bin);
    // Two markers divide the range into three takes that join without a gap: 1000 to 77800, on to
    // 135400 and on to 193000. The last one ends at the end of the range, although no marker lies
    // there.
    EXPECT_EQ(AddScenesAsTakes(ple, media_, 0, 100 * 1920), 3);
    EXPECT_EQ(bin.takes, (std::vector<std::pair<int32_t, int32_t>>{
                             {1000, 1000 + 40 * 1920}, {1000 + 40 * 1920, 1000 + 70 * 1920}, {1000 + 70 * 1920, 1000 + 100 * 1920}}));

    // Code 0 means the command may run; the others name the obstacle. The faults are added without
    // removing the earlier ones, so the sequence also fixes the order of precedence: a loop (3)
    // wins over a missing reader (2), and that over missing stream information (1).
    EXPECT_EQ(CanRunSceneRecognition(nullptr), 4);
    EXPECT_EQ(CanRunSceneRecognition(ple), 0);
    source_.streamInfo = false;
    EXPECT_EQ(CanRunSceneRecognition(ple), 1);
    source_.reader = false;
    EXPECT_EQ(CanRunSceneRecognition(ple), 2);
    ple->ple_Loop = 1;
    EXPECT_EQ(CanRunSceneRecognition(ple), 3);
}

// DV frames whose recording time is a function of the frame number.
class SceneDVFrames : public ISceneDVSource {
public:
    bool Open(ProjektInfo*) override { return true; }
    // 40 ms a frame is 25 frames a second, so the default of 300 frames lasts 12000 ms.
    int64_t LengthMs() override { return frames * 40; }
    bool ReadFrame(int64_t timeMs, std::vector<uint8_t>& data) override {
        const int64_t n = timeMs / 40;
        // Reading past the end fails before the counter moves, so reads counts delivered frames
        // only.
        if (n >= frames) return false;
        ++reads;
        // Recording starts at 13:00:00 and the test's function adds the seconds for this frame.
        // The date bytes are the same in every frame, so only the time of day can jump.
        const int64_t s = 13 * 3600 + seconds(n);
        // Two decimal digits in one byte, tens in the upper half: 45 becomes 0x45.
        auto bcd = [](int64_t v) { return static_cast<uint8_t>((v / 10) << 4 | v % 10); };
        // Two blocks of 80 bytes. The first stays filled with 0xFF; the second is marked as a VAUX
        // block and carries the packs behind its first three bytes.
        data.assign(80 * 2, 0xFF);
        data[80] = 0x50;
        const uint8_t packs[] = {0x62, 0xFF, 0x17, 0x03, 0x24, 0x63, 0xFF, bcd(s % 60), bcd(s / 60 % 60), bcd(s / 3600)};
        std::memcpy(&data[83], packs, sizeof packs);
        return true;
    }
    int64_t frames = 300;
    std::function<int64_t(int64_t)> seconds;
    int reads = 0;
};

// Each case gives the recorded second for every frame and the frames where a marker is due. One
// extra second at frame 110 goes from 4 to 5, which looks like an ordinary tick, so it makes no
// marker. Two extra seconds go from 4 to 6 and do. Frame 290 lies behind the last full step of 25
// frames, 275, so the rest of the recording has to be examined as well.
TEST_F(SceneTest, DVRecordingTimeJumpsMakeMarkers) {
    PlayListEntry* ple = AddObject(0, 300 * 1920, 0, "dv.avi");
    const struct {
        const char* name;
        std::function<int64_t(int64_t)> seconds;
        std::vector<int32_t> frames;
    } cases[] = {
        {"continuous", [](int64_t i) { return i / 25; }, {}},
        {"one extra second", [](int64_t i) { return i / 25 + (i >= 110 ? 1 : 0); }, {}},
        {"two extra seconds", [](int64_t i) { return i / 25 + (i >= 110 ? 2 : 0); }, {110}},
        {"clock set back", [](int64_t i) { return i / 25 + (i >= 160 ? -5 : 0) + 10; }, {160}},
        {"jump near the end", [](int64_t i) { return i / 25 + (i >= 290 ? 60 : 0); }, {290}},
    };
    for (const auto& c : cases) {
        // The full integer range removes whatever the case before left behind.
        DeleteSceneMarkersInRange(media_, INT32_MIN, INT32_MAX, false);
        SceneDVFrames dv;
        dv.seconds = c.seconds;
        // The result tells whether a marker was made, so it has to be false for the two cases
        // without a jump.
        EXPECT_EQ(DetectScenesByDVTimecode(ple, dv), !c.frames.empty()) << c.name;
        std::vector<int32_t> expected;
        for (int32_t f : c.frames) expected.push_back(f * 1920);
        EXPECT_EQ(ScenePositions(media_), expected) << c.name;
        EXPECT_LT(dv.reads, 80) << c.name;  // one frame in 25, frame by frame only around a jump
        MarkerListEntry* m = FindSceneMarkerAfter(media_, -1, 25.0, nullptr);
        if (m != nullptr) {
            // Markers from the recording time have no colour comparison behind them but must still
            // count as changes, or the cut functions would pass over them.
            EXPECT_TRUE(IsSceneChange(m));
        }
    }
    // Without a DV-capable reader the method makes nothing.
    ISceneDVSource none;
    // The plain interface class can be created and has no recording to offer, so the detection
    // reports false.
    EXPECT_FALSE(DetectScenesByDVTimecode(ple, none));
}

TEST(SceneDV, RecordingDateAndTimeFromTheAuxiliaryPacks) {
    // Five blocks without information come before the one that counts, so the parser has to search
    // the blocks rather than look in the first.
    std::vector<uint8_t> frame(80 * 6, 0xFF);
    frame[80 * 5] = 0x50;  // a VAUX block (section type 2)
    const uint8_t date[] = {0x62, 0xFF, 0x17, 0x03, 0x24};  // 17 March 2024
    const uint8_t time[] = {0x63, 0xFF, 0x45, 0x30, 0x13};  // 13:30:45
    // Each pack is five bytes long. They follow each other behind the first three bytes of the
    // block: the date at offsets 3 to 7, the time at 8 to 12.
    std::memcpy(&frame[80 * 5 + 3], date, 5);
    std::memcpy(&frame[80 * 5 + 8], time, 5);
    int64_t seconds = 0;
    ASSERT_TRUE(ParseDVRecordingDateTime(frame.data(), frame.size(), &seconds));
    // Seconds since 1 January 1970, with the recorded time taken as it stands and no time zone
    // applied: 19799 days * 86400 + 48645 seconds for 13:30:45.
    EXPECT_EQ(seconds, 1710682245);
    frame[80 * 5 + 7] = 0x99;  // year 99: 1999
    ASSERT_TRUE(ParseDVRecordingDateTime(frame.data(), frame.size(), &seconds));
    EXPECT_EQ(seconds, 921677445);
    frame[80 * 5 + 5] = 0x3F;  // day 3F: no such day
    EXPECT_FALSE(ParseDVRecordingDateTime(frame.data(), frame.size(), &seconds));
    EXPECT_FALSE(ParseDVRecordingDateTime(frame.data(), 80 * 5, &seconds));  // no VAUX block
    EXPECT_FALSE(ParseDVRecordingDateTime(nullptr, 0, &seconds));
}

}  // namespace

namespace {

// The dialog's controls as a record of what the logic set.
class SceneDialogUi : public ISceneDialogUi {
public:
    void SetControlText(int id, const std::string& text) override { texts[id] = text; }
    void SetControlStringId(int id, int stringId) override { strings[id] = stringId; }
    void EnableControl(int id, bool on) override { enabled[id] = on; }
    void CheckControl(int id, bool on) override { checked[id] = on; }
    void SetSliderPosition(int32_t position) override { slider = position; }
    void ShowMessage(int stringId) override { messages.push_back(stringId); }
    // Plays the user's part: whileOpen does what the user would do in the open dialog, and ok is
    // the button that closes it, false for Cancel.
    bool RunModal(CSceneRecognitionDialog& dialog) override {
        if (whileOpen) whileOpen(dialog);
        return ok;
    }
    std::map<int, std::string> texts;
    std::map<int, int> strings;
    std::map<int, bool> enabled, checked;
    // Starts at a value no slider position in these tests has, so it shows whether the dialog has
    // set it.
    int32_t slider = -1;
    std::vector<int> messages;
    std::function<void(CSceneRecognitionDialog&)> whileOpen;
    bool ok = false;
};

// Drives the dialog's logic without a window: the state on opening, the list of scenes that
// follows the slider, the choice of action and the Escape key.
TEST_F(SceneTest, DialogSensitivityRangeAndList) {
    PlayListEntry* ple = AddObject(0, 100 * 1920, 0, "clip.avi");
    SceneDialogUi ui;
    {
        CSceneRecognitionDialog dialog(ple, arrangement_, ui);
        dialog.Initialize();
        EXPECT_EQ(ui.slider, 60);  // no markers: 5.0
        EXPECT_EQ(dialog.sensitivityText, "5.0");
        EXPECT_EQ(dialog.rows.size(), 0u);
        EXPECT_TRUE(ui.checked[kSceneDlgCutAll]);
        // Cutting at all scenes is chosen on opening and is action 1; cutting at selected scenes
        // is 2.
        EXPECT_EQ(dialog.Action(), 1);
    }
    Marker(20, 40, 5);  // 40, 40, 40 against a mean of 5: passes up to factor 7
    Marker(50, 60, 5);
    // START after the object's end: the whole object, the range box disabled.
    CursorDescription start{300000, 300000, 0x7FFF, -0x8000, ""};
    // 300000 lies behind the object's end at 192000, so the marker cannot limit the range and the
    // dialog falls back to the whole object.
    NewCursorEntry(arrangement_, MARKER_START, &start, nullptr);
    CSceneRecognitionDialog dialog(ple, arrangement_, ui);
    dialog.Initialize();
    EXPECT_EQ(ui.strings[kSceneDlgRange], kSceneStrRangeSelected);
    EXPECT_FALSE(ui.enabled[kSceneDlgRange]);
    EXPECT_EQ(dialog.rangeStart, 0);
    EXPECT_EQ(dialog.rangeEnd, 100 * 1920);
    ASSERT_EQ(dialog.rows.size(), 2u);
    EXPECT_EQ(dialog.rows[0].name, "Scene 1");
    // Frame 50 at 25 frames a second is exactly two seconds, with frame 0 in the last field.
    EXPECT_EQ(dialog.rows[1].timeCode, "00:00:02:00");
    EXPECT_EQ(dialog.rows[1].position, 50 * 1920);

    // For code 5 the text shows 10 minus the factor: position 90 is factor 2.0 and reads 8.0,
    // position 25 is 8.5 and reads 1.5. The list keeps the markers that pass: at 8.5 the limit is
    // 42.5, so the marker with 40 drops out and the one with 60 stays. With code 2 position 40
    // reads 4.0, the text that 50 would give with code 5.
    const struct {
        int32_t position;
        int code;
        const char* text;
        size_t rows;
    } moves[] = {{90, 5, "8.0", 2}, {20, 5, "1.0", 1}, {40, 2, "4.0", 2}, {25, 5, "1.5", 1}};
    for (const auto& c : moves) {
        dialog.OnSlider(c.position, c.code);
        EXPECT_EQ(ui.texts[kSceneDlgSensitivityText], c.text) << c.position;
        EXPECT_EQ(dialog.rows.size(), c.rows) << c.position;
        EXPECT_EQ(ui.texts[kSceneDlgCount], std::to_string(c.rows));
    }

    // The two cut choices exclude each other; takes add 3.
    dialog.OnCheck(kSceneDlgCutSelected, true);
    EXPECT_FALSE(ui.checked[kSceneDlgCutAll]);
    EXPECT_EQ(dialog.Action(), 2);
    dialog.OnCheck(kSceneDlgCutAll, true);
    EXPECT_FALSE(ui.checked[kSceneDlgCutSelected]);
    dialog.OnCheck(kSceneDlgTakes, true);
    // Cut at all is 1, and the takes add 3. With both boxes cleared the sum is 0.
    EXPECT_EQ(dialog.Action(), 4);
    dialog.OnCheck(kSceneDlgCutAll, false);
    dialog.OnCheck(kSceneDlgTakes, false);
    EXPECT_EQ(dialog.Action(), 0);
    // OK with nothing chosen changes no object but marks it for redraw.
    ple->ple_Flags &= ~PLE_NEEDS_REDRAW;
    dialog.OnOk(0);
    EXPECT_NE(ple->ple_Flags & PLE_NEEDS_REDRAW, 0u);
    EXPECT_EQ(ple->ple_EndZeit, 100 * 1920);

    // Escape counts only while a scan runs, and then stops it.
    EXPECT_FALSE(dialog.OnEscape());
    // Outside a scan the key is reported as not used; once a scan has started the same key is
    // taken and turns into the cancel request the scan asks for after each frame.
    dialog.ScanStarted();
    EXPECT_TRUE(dialog.OnEscape());
    EXPECT_TRUE(dialog.CancelRequested());
}

// Closing with Cancel must bring back the media's scene markers as they were, although the dialog
// has changed their factors, searched again and deleted them all in between.
TEST_F(SceneTest, CancelRestoresTheMarkersExactly) {
    PlayListEntry* ple = AddObject(0, 100 * 1920, 0, "clip.avi");
    source_.cuts = {40};
    MarkerListEntry* kept = Marker(20, 40, 5);
    // Values other than the defaults, so that a marker merely made again at the same position
    // would not pass for a restored one.
    kept->mle_SceneThreshold = 3.5;
    kept->mle_SceneExtra = 9;
    Marker(70, 90, 7);
    // Takes a snapshot of five fields of each scene marker in list order, so a lost, added, moved
    // or altered marker makes the two snapshots differ.
    auto state = [this] {
        std::vector<std::tuple<int32_t, double, int64_t, int32_t, int32_t>> s;
        for (auto* m = ListFirstAs<MarkerListEntry>(&media_->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == MARKER_SCENE)
                s.emplace_back(m->mle_StartSample, m->mle_SceneThreshold, m->mle_SceneFrame, m->mle_SceneRed,
                               m->mle_SceneExtra);
        return s;
    };
    const auto before = state();
    SceneDialogUi ui;
    ui.whileOpen = [](CSceneRecognitionDialog& dialog) {
        dialog.OnSlider(20, 5);  // sets every tested marker's factor
        dialog.StartSearch();    // deletes and detects again
        dialog.DeleteAllScenes();
    };
    RunSceneRecognition(ple, ui);
    EXPECT_EQ(state(), before);
    EXPECT_TRUE(ui.messages.empty());

    // OK keeps what the dialog did.
    ui.ok = true;
    // The search replaces the markers at 20 and 70 by the one real cut at 40. Cutting is switched
    // off so that OK leaves the object whole and only the markers are under test.
    ui.whileOpen = [](CSceneRecognitionDialog& dialog) {
        dialog.StartSearch();
        dialog.OnCheck(kSceneDlgCutAll, false);
    };
    RunSceneRecognition(ple, ui);
    EXPECT_EQ(ScenePositions(media_), (std::vector<int32_t>{40 * 1920}));

    // A looped object is refused with the message.
    ple->ple_Loop = 1;
    RunSceneRecognition(ple, ui);
    // The two runs before left no message, so the list holds exactly the one for the refused
    // object.
    EXPECT_EQ(ui.messages, (std::vector<int>{kSceneStrNoVideoObject}));
}

}  // namespace
