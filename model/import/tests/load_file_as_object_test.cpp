// Loading a file as an object: wave files into a shown movie, the branches
// that apply a file to an existing object, and files that cannot be loaded.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/media_tempo_state.h"
#include "model/arrangement/object_effects.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/markers/play_cursor.h"
#include "model/media/file_kinds.h"
#include "model/media/media_loader_services.h"
#include "model/objects/object_queries.h"
#include "model/undo/undo_history.h"
#include "platform/base/tests/file_bytes.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Adds a short loader call and an event reader to the shared fixture. SetUp in the base installs
// the recording fakes and makes movie_, so a test sets answers on loadServices_ or waveImport_,
// calls Load, and then compares the movie, the recorded events and the message texts.
class LoadFileAsObjectTest : public LoadFileFixture {
protected:
    // The path goes in twice and the target is movie_. INT_MAX as the position asks for the
    // automatic place; other values are taken as a position on the track. Tests that need another
    // target, or a value other than 0 in the eighth argument, call LoadFileAsObject directly.
    PlayListEntry* Load(const std::string& path, int32_t track, int32_t position, uint32_t flags = 0) {
        return LoadFileAsObject(path.c_str(), path.c_str(), track, position, movie_, 2, 1, 0, flags, -1);
    }
    // Keeps the order in which the events were sent but drops the object that came with each one;
    // a test that needs the object reads loadServices_.events itself.
    std::vector<int> Events() const {
        std::vector<int> codes;
        for (const auto& e : loadServices_.events) codes.push_back(e.first);
        return codes;
    }
};

TEST_F(LoadFileAsObjectTest, WaveFileBecomesAudioObjectAtTheSnappedPlayCursor) {
    const std::string wav = Wav("Song.wav", WavSpec{.frames = 4410});
    const int32_t changes = GetChangeCount(movie_);

    // The fake grid computes (12345 + 999) / 1000 * 1000 = 13000. Rounding to the nearest step
    // would give 12000, so the expected start also proves that the loader asks for rounding up.
    PlayListEntry* ple = Load(wav, 1, INT_MAX);

    ASSERT_NE(ple, nullptr);
    ASSERT_EQ(Objects(movie_, 1).size(), 1u);
    EXPECT_EQ(Objects(movie_, 1)[0], ple);
    EXPECT_EQ(ObjectCount(movie_), 1);
    // The play cursor (12345) snapped up to the grid of 1000.
    EXPECT_EQ(ple->ple_StartZeit, 13000);
    // One frame of the file takes one unit on the track, so 4410 frames end at 17410 and the
    // sample range runs from 0 to 4410.
    EXPECT_EQ(ple->ple_EndZeit, 13000 + 4410);
    EXPECT_EQ(ple->ple_StartSample, 0);
    EXPECT_EQ(ple->ple_EndSample, 4410);
    EXPECT_NE(ObjectMaterial(ple) & kMaterialAudio, 0u);
    // New sound is lowered by 6 dB: 10^(-6/20) of full scale.
    EXPECT_EQ(ple->ple_Volume, static_cast<int32_t>(std::lround(std::pow(10.0, -0.3) * 0xFFFF)));
    // A second look at the level that does not repeat the formula: 65535 * 10^(-0.3) rounds to
    // 32845, and 32845 / 65535 is about 0.501.
    EXPECT_NEAR(ple->ple_Volume / 65535.0, 0.501, 0.001);
    EXPECT_GT(GetChangeCount(movie_), changes);
    // Without kLoadBroadcastAdded the loader sends the loaded event alone.
    EXPECT_EQ(Events(), std::vector<int>{kObjectEventLoaded});
    EXPECT_EQ(loadServices_.events[0].second, ple);
    // The media is a wave project over the user's own file.
    ProjektInfo* media = ple->ple_Projekt;
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->pi_Type, PI_TYPE_WAVE);
    EXPECT_STREQ(media->pi_SourceFileName, wav.c_str());
    EXPECT_EQ(media->pi_Size, 4410);
}

// The opposite of the default load: kLoadKeepVolume leaves the level at 0xFFFF instead of 32845,
// and kLoadBroadcastAdded puts an added event in front of the loaded one. The order of the two
// codes is part of what is checked.
TEST_F(LoadFileAsObjectTest, FlagsKeepTheVolumeAndAnnounceTheNewObject) {
    PlayListEntry* ple = Load(Wav("Keep.wav"), 1, INT_MAX, kLoadKeepVolume | kLoadBroadcastAdded);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(ple->ple_Volume, 0xFFFF);
    EXPECT_EQ(Events(), (std::vector<int>{kObjectEventAdded, kObjectEventLoaded}));
}

TEST_F(LoadFileAsObjectTest, AutomaticPlaceFollowsTheTrackContent) {
    const std::string wav = Wav("Twice.wav", WavSpec{.channels = 2, .bits = 24, .frames = 3000});
    PlayListEntry* first = Load(wav, 2, INT_MAX);
    PlayListEntry* second = Load(wav, 2, INT_MAX);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // One media project for both; the second object goes behind the first.
    EXPECT_EQ(first->ple_Projekt, second->ple_Projekt);
    // The second load of the same path finds the media project of the first instead of making
    // another. Tests that need separate media must therefore use separate file names.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 1);
    EXPECT_NE(ObjectMaterial(first) & SI_FLAG_STEREO, 0u);
    // The first object covers 13000 to 16000. The play cursor has not moved, yet the second object
    // starts at 16000, because the automatic place gives way to what is already on the track. 3000
    // frames are three whole grid steps, so that start lies on the grid too.
    EXPECT_EQ(Spans(movie_, 2), (std::vector<std::pair<int32_t, int32_t>>{{13000, 16000}, {16000, 19000}}));
}

TEST_F(LoadFileAsObjectTest, ExplicitPositionIsSnappedAndKept) {
    // 40200 lies between two grid steps and goes up to 41000; the nearest step would have been
    // 40000. A given position is thus snapped in the same direction as the play cursor.
    PlayListEntry* ple = Load(Wav("At.wav"), 0, 40200);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(ple->ple_StartZeit, 41000);
    EXPECT_EQ(Objects(movie_, 0).size(), 1u);
}

// A file with a tempo of its own inserted into an empty bars-and-beats movie
// of another tempo starts where its tempo puts the position; once the movie
// holds sound, positions stay as given.
TEST_F(LoadFileAsObjectTest, APositionFollowsTheFilesTempoInAnEmptyBarsAndBeatsMovie) {
    // Mode 6 is the bars-and-beats grid that the scaling depends on; the third case below sets
    // mode 0 and gets its position back unchanged.
    movie_->pi_GridMode = 6;
    movie_->pi_BPM = 120.0;
    struct Case {
        int32_t grid;
        double fileTempo;
        const char* tempoPath;
        int32_t expected;
    };
    const std::string wav = Wav("Beat.wav");
    // A scaled position is position * movie tempo / file tempo: 30000 * 120 / 90 = 40000 and 30000
    // * 120 / 100 = 36000. The other cases return 30000: another grid mode, equal tempos, a file
    // tempo of 0, a tempo of 481, which is not accepted, and no path to take a tempo from.
    for (const Case& c : {Case{6, 90.0, wav.c_str(), 40000}, Case{6, 100.0, wav.c_str(), 36000},
                          Case{0, 90.0, wav.c_str(), 30000}, Case{6, 120.0, wav.c_str(), 30000},
                          Case{6, 0.0, wav.c_str(), 30000}, Case{6, 481.0, wav.c_str(), 30000},
                          Case{6, 90.0, nullptr, 30000}}) {
        movie_->pi_GridMode = c.grid;
        loadServices_.soundFileTempo = c.fileTempo;
        // Asks the service directly, so no object is created and the movie stays empty for each
        // case and for the first real load after the loop.
        EXPECT_EQ(LoadFileServices().ScalePositionToFileTempo(movie_, c.tempoPath, 30000), c.expected)
            << c.grid << " " << c.fileTempo;
    }
    movie_->pi_GridMode = 6;
    loadServices_.soundFileTempo = 90.0;
    PlayListEntry* first = Load(wav, 0, 30000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ple_StartZeit, 40000);
    // The second object goes to track 1, which is still empty, and its position is not scaled.
    // What counts is sound anywhere in the movie, not on the target track.
    PlayListEntry* second = Load(wav, 1, 30000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->ple_StartZeit, 30000) << "the movie holds sound now";
}

TEST_F(LoadFileAsObjectTest, NoProjectGivesNull) {
    // Both sources of a target are taken away: the host has no current project and the call passes
    // null. The load must then stop before any media is made, which the project count of 0 shows.
    host_.current = nullptr;
    const std::string wav = Wav("Orphan.wav");
    EXPECT_EQ(LoadFileAsObject(wav.c_str(), wav.c_str(), 0, INT_MAX, nullptr, 2, 1, 0, 0, -1), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
}

TEST_F(LoadFileAsObjectTest, TransitionAtTheAutomaticPlaceDoesNothing) {
    const std::string path = TempPath("Wipe.trn");
    load_test::WriteBytes(path, load_test::KtrvBytes("trns"));
    ASSERT_EQ(GetFileKind(path.c_str()), kFileKindTransition);
    // Observe gathers the object, change, undo and project counts together with the open files, so
    // one comparison covers both a change to the movie and a file left open. The empty otherMedia
    // shows that the file was not passed on to the media import either.
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(path, 0, INT_MAX), nullptr);
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_TRUE(waveImport_.otherMedia.empty());
}

// Two pictures meeting at 100000 on track 0, for transition drops.
class TransitionDropTest : public LoadFileAsObjectTest {
protected:
    // The base SetUp has to run first, because it creates movie_ and the project base that the
    // picture and its two objects are put into.
    void SetUp() override {
        LoadFileAsObjectTest::SetUp();
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("Still.jpg", folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 100);
        picture_ = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        ASSERT_NE(picture_, nullptr);
        left_ = AddPicture(0, 100000);
        right_ = AddPicture(100000, 200000);
    }
    // Builds an object by hand instead of loading it, so no event is recorded and no level is
    // changed before the test starts. Both objects share picture_ and lock its first sample info.
    // The temporary and original ends are set along with the real ones, so that they agree from
    // the start.
    PlayListEntry* AddPicture(int32_t start, int32_t end) {
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&picture_->pi_SampleInfoList));
        ple->ple_Projekt = picture_;
        ple->ple_StartZeit = start;
        ple->ple_EndZeit = ple->ple_TempEndZeit = end;
        ple->ple_EndSample = ple->ple_OrigEndSample = end - start;
        InsertObjectSorted(ple, Track(movie_, 0), true);
        return ple;
    }
    std::string TransitionFile(const std::string& name) {
        const std::string path = TempPath(name);
        load_test::WriteBytes(path, load_test::KtrvBytes("trns"));
        return path;
    }
    ProjektInfo* picture_ = nullptr;
    PlayListEntry* left_ = nullptr;
    PlayListEntry* right_ = nullptr;
};

TEST_F(TransitionDropTest, TransitionBetweenNeighboursMovesThePlayCursorBeforeIt) {
    loadServices_.pairLeft = left_;
    loadServices_.pairRight = right_;
    // Dropped at 95000, a length of 10000 reaches 105000, past the point at 100000 where the two
    // pictures meet. That overlap is what lets the transition go between them.
    loadServices_.soundFileLength = 10000;
    loadServices_.transitionLength = 20000;
    const int32_t changes = GetChangeCount(movie_);

    // Null is the result although the transition was applied, since no new object is created. A
    // caller cannot take null from this branch as a failure; the change count and the moved play
    // cursor show the success.
    EXPECT_EQ(Load(TransitionFile("Wipe.trn"), 0, 95000), nullptr);

    // One second and the transition before the left object's end.
    EXPECT_EQ(GetPlayCursorPosition(movie_), 100000 - movie_->pi_Periods - 20000);
    EXPECT_GT(GetChangeCount(movie_), changes);
    // The top bit of ple_Flags3 must be clear on the left object once the load has returned.
    EXPECT_EQ(left_->ple_Flags3 & 0x80000000u, 0u);
    EXPECT_EQ(ObjectCount(movie_), 2);
}

TEST_F(TransitionDropTest, TransitionWhereTheNeighboursDoNotMeetIsLoadedAsMedia) {
    loadServices_.pairLeft = left_;
    loadServices_.pairRight = right_;
    loadServices_.soundFileLength = 1000;  // 95000 + 1000 does not reach the right object
    const std::string path = TransitionFile("Short.trn");
    // The drop ends at 96000, short of 100000, so the file goes to the media import like any other
    // medium. No loadOther is set, the import gives nothing, and the play cursor stays where the
    // fixture put it.
    EXPECT_EQ(Load(path, 0, 95000), nullptr);
    EXPECT_EQ(waveImport_.otherMedia, std::vector<std::string>{path});
    EXPECT_EQ(GetPlayCursorPosition(movie_), kPlayCursor);
}

// The program's main window, which requesters of this kind are shown through.
class MainFrameAppServices final : public IAppServices {
public:
    // Settings and texts are passed on to the in-memory store, so replacing the services changes
    // what the program believes about its window but not where its settings are kept.
    int GetIniInt(const std::string& s, const std::string& k, int d) override { return Store().GetIniInt(s, k, d); }
    bool WriteIniInt(const std::string& s, const std::string& k, int v, const int* o) override {
        return Store().WriteIniInt(s, k, v, o);
    }
    std::string GetIniText(const std::string& s, const std::string& k, const std::string& d) override {
        return Store().GetIniText(s, k, d);
    }
    bool WriteIniText(const std::string& s, const std::string& k, const std::string& t, const std::string* o) override {
        return Store().WriteIniText(s, k, t, o);
    }
    bool HasApplication() const override { return false; }
    std::string GetProgramTextShort() override { return Store().GetProgramTextShort(); }
    std::string GetDefaultProjectName() override { return Store().GetDefaultProjectName(); }
    // This answer is the reason for the class: with a main frame reported, the requester is shown
    // and recorded. HasApplication still answers false.
    bool HasMainFrame() override { return true; }
    void FocusMainFrame() override {}
    void SetMainFrameHintText(const std::string&) override {}

private:
    static IAppServices& Store() { return InMemoryAppServices(); }
};

TEST_F(TransitionDropTest, ThreeDTransitionWithoutAPlaceShowsTheRequester) {
    MainFrameAppServices mainFrame;
    SetAppServices(&mainFrame);
    const std::string keys = TempPath("Keys.S3D");
    // The lengths are read from the [3D] section of a plain text file. For a file that does not
    // exist the readers fall back to 3000 for the default length and 2000 for the static length.
    load_test::WriteBytes(keys, "[3D]\nDefaultLength=4000\nStaticLength=1500\n");
    EXPECT_EQ(GetS3DDefaultLength(keys.c_str()), 4000);
    EXPECT_EQ(GetS3DStaticLength(keys.c_str()), 1500);
    EXPECT_EQ(GetS3DDefaultLength(TempPath("none.S3D").c_str()), 3000);
    EXPECT_EQ(GetS3DStaticLength(TempPath("none.S3D").c_str()), 2000);
    std::string base;
    EXPECT_TRUE(IsS3DFile(keys.c_str(), &base));
    EXPECT_EQ(base, "Keys");
    EXPECT_FALSE(IsS3DFile(TempPath("Keys.S3X").c_str(), &base));

    // A 3D transition (as the import controller names it) with no neighbours to go between.
    const std::string path = TempPath("Cube.S3D");
    // This file has the S3D extension but the content of a transition. pairLeft is left null, so
    // the search for neighbours fails and the loader shows the requester; unlike the plain
    // transition that did not fit, the file is not offered to the media import.
    load_test::WriteBytes(path, load_test::KtrvBytes("trns"));

    EXPECT_EQ(Load(path, 0, 95000), nullptr);
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].text,
              "The 3D effect cannot be inserted here. To insert a 3D effect, drag it with the mouse to between two "
              "separate objects.");
    EXPECT_EQ(requesters_.Shown()[0].buttons.at(0), "OK");
    EXPECT_FALSE(requesters_.Shown()[0].checkText.empty());
    EXPECT_TRUE(waveImport_.otherMedia.empty());
    EXPECT_EQ(ObjectCount(movie_), 2);
    // mainFrame lives on the stack of this test, so the services must stop pointing at it before
    // it goes out of scope.
    SetAppServices(nullptr);
}

TEST_F(TransitionDropTest, VideoEffectOnSoundShowsTheVideoMessage) {
    // The sound covers 0 to 4410 on track 1, so the drop at 1000 does hit an object, but one of
    // the wrong kind. The message must appear and the object must stay as it is.
    ASSERT_NE(Load(Wav("Sound.wav"), 1, 0), nullptr);
    const std::string path = TempPath("Sepia.vfx");
    load_test::WriteBytes(path, load_test::KtrvBytes("SIFX"));
    ASSERT_EQ(GetFileKind(path.c_str()), kFileKindImageEffect);
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(path, 1, 1000), nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{
                              "Drop a video effect onto a video object to give the object these effect settings."});
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(LoadFileAsObjectTest, AudioEffectBesideEveryObjectShowsItsMessage) {
    ASSERT_NE(Load(Wav("Base.wav"), 1, INT_MAX), nullptr);
    const std::string path = TempPath("Echo.afx");
    load_test::WriteBytes(path, load_test::KtrvBytes("SAFX"));
    ASSERT_EQ(GetFileKind(path.c_str()), kFileKindAudioEffect);
    const auto before = Observe(movie_);

    // The sound is on track 1, so a drop on track 3 at 900000 meets no object at all. The result
    // is the message and an unchanged movie, just as for an object of the wrong kind.
    EXPECT_EQ(Load(path, 3, 900000), nullptr);

    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Drop an audio effect onto an audio object to give the object these effect settings.");
    EXPECT_EQ(Observe(movie_), before);
}

// The loader's tempo fit may leave a factor and a pitch shift for the object.
TEST_F(LoadFileAsObjectTest, PitchFromTheLoaderIsTakenUpToAnOctave) {
    struct Case {
        double loaderPitch;
        double expectedPitch;
        bool message;
    };
    // The limit of 12 semitones is inclusive in both directions: 12.0 and -12.0 are taken over,
    // while 13.0 and -12.5 become 0 and bring the message. The tempo factor of 1.5 is kept in
    // every case, even when the pitch is dropped.
    for (const Case c : {Case{13.0, 0.0, true}, Case{12.0, 12.0, false}, Case{-12.0, -12.0, false},
                         Case{-12.5, 0.0, true}}) {
        SCOPED_TRACE(c.loaderPitch);
        boxes_.texts.clear();
        // Runs inside the fake's tempo fit, before the object is made, and leaves the values on
        // the wave project where the loader looks for them. The lambda refers to c, so it is valid
        // for this pass of the loop and is replaced in the next.
        waveImport_.adapt = [&](ProjektInfo* wave) { SetLoaderTempoPitch(wave, 1.5, c.loaderPitch); };
        // Each case needs a file of its own, because loading the same path again would reuse the
        // media project. The factor of 10 keeps -12.5 (Pitch-125) apart from -12.0 (Pitch-120).
        const std::string name = "Pitch" + std::to_string(static_cast<int>(c.loaderPitch * 10)) + ".wav";
        PlayListEntry* ple = Load(Wav(name), 1, INT_MAX);
        ASSERT_NE(ple, nullptr);
        double tempo = 0.0;
        double pitch = 0.0;
        GetPlayListEntryTSPSResParams(ple, &tempo, &pitch);
        EXPECT_DOUBLE_EQ(pitch, c.expectedPitch);
        EXPECT_DOUBLE_EQ(tempo, 1.5);
        EXPECT_EQ(boxes_.texts == std::vector<std::string>{"Harmony was not adapted."}, c.message);
        // The loader's leftovers are used up.
        double leftTempo = 0.0;
        double leftPitch = 0.0;
        GetLoaderTempoPitch(ple->ple_Projekt, &leftTempo, &leftPitch);
        // A factor of 1.0 and a shift of 0.0 are the neutral values, so a later object of the same
        // media does not get the fit applied again. The transposition that was accepted stays on
        // the media.
        EXPECT_DOUBLE_EQ(leftTempo, 1.0);
        EXPECT_DOUBLE_EQ(leftPitch, 0.0);
        EXPECT_EQ(GetMediaTranspose(ple->ple_Projekt), c.message ? 0 : static_cast<int32_t>(c.loaderPitch));
    }
}

TEST_F(LoadFileAsObjectTest, PictureBringsItsVoiceMemoAsGroupedSound) {
    // The media import gives pictures as a one-sample picture project.
    waveImport_.loadOther = [this](const char* path) -> ProjektInfo* {
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("Holiday.jpg", folder.c_str(), SI_FLAG_RAM | SI_FLAG_PICTURE, 1, 100);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi != nullptr) std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path);
        return pi;
    };
    const std::string picture = TempPath("Holiday.jpg");
    load_test::WriteBytes(picture, "\xFF\xD8\xFF\xE0 not really a picture");
    // The memo is found by its name: the same folder and base name as the picture, with the
    // extension wav. At 44100 frames a second it lasts three seconds, which is less than the
    // five-second minimum checked below.
    Wav("Holiday.wav", WavSpec{.frames = 3 * 44100});

    PlayListEntry* ple = Load(picture, 0, INT_MAX);

    ASSERT_NE(ple, nullptr);
    // The picture was loaded onto track 0 and its memo lands on the track after it, at the same
    // start. A shared group number other than 0 ties the two together.
    ASSERT_EQ(Objects(movie_, 1).size(), 1u);
    PlayListEntry* memo = Objects(movie_, 1)[0];
    EXPECT_EQ(memo->ple_StartZeit, ple->ple_StartZeit);
    EXPECT_NE(ple->ple_GroupNumber, 0);
    EXPECT_EQ(memo->ple_GroupNumber, ple->ple_GroupNumber);
    // The picture lasts as long as its memo, but at least five seconds.
    EXPECT_EQ(ple->ple_EndZeit - ple->ple_StartZeit, 5 * movie_->pi_Periods);

    // In a project without a view the memo is not looked for.
    movie_->pi_View = nullptr;
    PlayListEntry* alone = Load(picture, 0, INT_MAX);
    ASSERT_NE(alone, nullptr);
    // Still the one memo of the first load, although the same picture with the same wave file
    // beside it was loaded again.
    EXPECT_EQ(Objects(movie_, 1).size(), 1u);
}

TEST_F(LoadFileAsObjectTest, CompressedWaveFilesGoToTheMediaImport) {
    WavSpec adpcm;
    // Only the format tag is changed to 2, the tag for ADPCM; the samples stay plain. The tag
    // alone therefore sends the file to the media import, whereas tag 0xFFFE in the table of bad
    // files ends with a message from the wave loader.
    adpcm.formatTag = 2;
    const std::string path = Wav("Speech.wav", adpcm);
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(path, 1, INT_MAX), nullptr);
    EXPECT_EQ(waveImport_.otherMedia, std::vector<std::string>{path});
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(LoadFileAsObjectTest, MediaTheImportCannotLoadChangesNothing) {
    const std::string video = TempPath("Clip.avi");
    load_test::WriteBytes(video, load_test::RiffForm("AVI ", load_test::Chunk("hdrl", std::string(8, '\0'))));
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(video, 0, INT_MAX), nullptr);
    // Shows that the failure came from the import and not from an earlier refusal: the path was
    // offered to it exactly once, and what it gave back was null.
    EXPECT_EQ(waveImport_.otherMedia, std::vector<std::string>{video});
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_TRUE(loadServices_.events.empty());
}

TEST_F(LoadFileAsObjectTest, ObjectFileWithoutReaderIsClosedAndChangesNothing) {
    const std::string path = TempPath("Clip.obj");
    load_test::WriteBytes(path, load_test::KtrvBytes("SOBJ"));
    ASSERT_EQ(GetFileKind(path.c_str()), kFileKindObjectFile);
    // No reader for object files has been installed in this test. The counts of open files in
    // Observe would differ if the loader opened the file for the reader and then returned without
    // closing it.
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(path, 0, 5000), nullptr);
    EXPECT_EQ(Observe(movie_), before);
}

// The project files' reader of object files: one audio object of the maker's content.
class MakerObjectReader : public IMediaLoaderServices {
public:
    // Stands in for the reader and gives back a new object 1000 units long on the requested track.
    // media must be set before the call. The file is noted but not closed, because closing it is
    // the loader's task, which the test checks through OpenFileCount.
    PlayListEntry* ReadObjectFile(const char*, HMMIO file, ProjektInfo* pi, int32_t track, int32_t position, int32_t,
                                  uint32_t) override {
        sawOpenFile = file != nullptr;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media->pi_SampleInfoList));
        ple->ple_Projekt = media;
        ple->ple_StartZeit = position == INT_MAX ? 0 : position;
        ple->ple_EndZeit = ple->ple_TempEndZeit = ple->ple_StartZeit + 1000;
        ple->ple_EndSample = ple->ple_OrigEndSample = 1000;
        InsertObjectSorted(ple, GetTrack(pi, track), true);
        return ple;
    }
    ProjektInfo* media = nullptr;
    bool sawOpenFile = false;
};

TEST_F(LoadFileAsObjectTest, ObjectFileOfTheMakersContentIsLowered) {
    const std::string folder = TempFolder();
    ProjektParams p = WaveParams("Loop.wav", folder.c_str(), SI_FLAG_RAM, 1, 1000);
    MakerObjectReader reader;
    reader.media = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(reader.media, nullptr);
    std::snprintf(reader.media->pi_ExtraText, sizeof reader.media->pi_ExtraText, "Loops (c) TOVEK");
    SetMediaLoaderServices(&reader);
    const std::string path = TempPath("Loop.obj");
    load_test::WriteBytes(path, load_test::KtrvBytes("SOBJ"));
    const int32_t openFiles = OpenFileCount.load();
    const int32_t changes = GetChangeCount(movie_);

    // Two loads of one file that differ in their flags. The first passes 0x40, which must turn up
    // in ple_Flags2, and asks for the added event; the second keeps the volume and asks for no
    // event.
    PlayListEntry* ple =
        LoadFileAsObject(path.c_str(), path.c_str(), 2, 5000, movie_, 2, 1, 0x40, kLoadBroadcastAdded, -1);
    PlayListEntry* kept = LoadFileAsObject(path.c_str(), path.c_str(), 2, 20000, movie_, 2, 1, 0, kLoadKeepVolume, -1);
    SetMediaLoaderServices(nullptr);

    ASSERT_NE(ple, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(reader.sawOpenFile);
    EXPECT_EQ(OpenFileCount.load(), openFiles);
    EXPECT_EQ(ple->ple_StartZeit, 5000);
    EXPECT_NE(ple->ple_Flags2 & 0x40u, 0u);
    // The same reduction by 6 dB as for a new wave file: 65535 * 10^(-0.3) rounds to 32845.
    EXPECT_EQ(ple->ple_Volume, 32845);
    EXPECT_EQ(kept->ple_Volume, 0xFFFF);
    EXPECT_GT(GetChangeCount(movie_), changes);
    // One event for two loads: the added event that the first call asked for. Unlike a wave file,
    // an object file brings no loaded event.
    EXPECT_EQ(Events(), std::vector<int>{kObjectEventAdded});

    // A video of the maker's content keeps its picture's full level.
    ProjektParams v = WaveParams("Intro.avi", folder.c_str(), kMaterialVideoFile | SI_FLAG_RAM, 1, 1000);
    reader.media = CreateProjekt(&v, CPO_NO_OVERVIEWS);
    ASSERT_NE(reader.media, nullptr);
    std::snprintf(reader.media->pi_ExtraText, sizeof reader.media->pi_ExtraText, "Intro (c) TOVEK");
    SetMediaLoaderServices(&reader);
    // No kLoadKeepVolume is passed, so the full level comes from the video material of the media
    // and not from a flag.
    PlayListEntry* video = LoadFileAsObject(path.c_str(), path.c_str(), 3, 40000, movie_, 2, 1, 0, 0, -1);
    SetMediaLoaderServices(nullptr);
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->ple_Volume, 0xFFFF);
}

// Files that cannot be loaded: the loader's message, nothing changed, no file left open.
struct BadFile {
    const char* name;
    // A function and not a string, so the bytes are built when the case runs. The lambdas refer to
    // good and spec in the test, which must outlive the loop over the cases.
    std::function<std::string()> bytes;
    const char* message;
};

// Overwrites width bytes at an offset, lowest byte first as RIFF stores numbers, and returns the
// changed copy. 0xFFFE with width 2 becomes the bytes FE FF. The length stays the same, and at +
// width must lie within the string.
std::string WithField(std::string bytes, size_t at, uint32_t value, int width) {
    for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

TEST_F(LoadFileAsObjectTest, UnloadableWaveFilesLeaveEverythingAsItWas) {
    using namespace load_test;
    const WavSpec spec;
    // 44 header bytes and 4410 frames of 2 bytes make 8864 bytes. Each case breaks one thing:
    // cutting off 100 bytes leaves 8720 of the 8820 the data chunk claims, and an alignment of 3
    // contradicts the 2 bytes of a mono 16-bit frame.
    const std::string good = WavBytes(spec);
    // Offsets in the fixture: "fmt " data at 20, "data" header at 36, samples at 44.
    const std::vector<BadFile> cases = {
        {"empty.wav", [] { return std::string(); }, "Wave file corrupt!"},
        {"text.wav", [] { return std::string("just some text, no wave"); }, "Wave file corrupt!"},
        {"truncated.wav", [&] { return good.substr(0, good.size() - 100); }, "Wave file corrupt!"},
        {"extensible.wav", [&] { return WithField(good, 20, 0xFFFE, 2); }, "Not a PCM wave file!"},
        {"float64.wav", [&] { return WithField(WithField(good, 20, 3, 2), 34, 64, 2); }, "Not a PCM wave file!"},
        {"nochannels.wav", [&] { return WithField(good, 22, 0, 2); }, "Wave file corrupt!"},
        {"badalign.wav", [&] { return WithField(good, 32, 3, 2); }, "Wave file corrupt!"},
        {"nodata.wav", [&] { return RiffForm("WAVE", Chunk("fmt ", FormatChunkData(spec))); },
         "WAVE file has no data chunk!"},
        {"emptydata.wav", [&] { return RiffForm("WAVE", Chunk("fmt ", FormatChunkData(spec)) + Chunk("data", "")); },
         "This file has no sample data!"},
        {"nofmt.wav", [&] { return RiffForm("WAVE", Chunk("data", SampleData(spec))); },
         "Failed to read format chunk!"},
        {"shortfmt.wav", [&] { return RiffForm("WAVE", Chunk("fmt ", std::string("\x01\x00\x01\x00" "abcd", 8)) + Chunk("data", SampleData(spec))); },
         "Failed to read format chunk!"},
        // A chunk claiming nearly 4 GiB before the format: the walk stops at the file's end.
        {"hugechunk.wav",
         [&] {
             // The id and the size are written without any data behind them, so the format chunk
             // that follows lies inside the claimed length and is skipped with it.
             std::string junk = "LIST";
             PutLe(junk, 0xFFFFFFF0u, 4);
             return RiffForm("WAVE", junk + Chunk("fmt ", FormatChunkData(spec)));
         },
         "Failed to read format chunk!"},
        {"hugedata.wav", [&] { return WithField(good, 40, 0x7FFFFFF0u, 4); }, "Wave file corrupt!"},
        {"rf64nods64.wav",
         [&] {
             // In an RF64 file a data size of 0xFFFFFFFF means that the real size is in a ds64
             // chunk. There is none in this file, so no length can be found for the samples.
             std::string s = WithField(good, 40, 0xFFFFFFFFu, 4);
             s.replace(0, 4, "RF64");
             return s;
         },
         "Wave file corrupt!"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // The box texts add up over the cases; without clearing them the comparison with a single
        // message would fail from the second case on.
        boxes_.texts.clear();
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes());
        // Taken after the file has been written and before it is loaded, so a difference can come
        // only from the load.
        const auto before = Observe(movie_);
        EXPECT_EQ(Load(path, 1, INT_MAX), nullptr);
        EXPECT_EQ(Messages(), std::vector<std::string>{c.message});
        EXPECT_EQ(Observe(movie_), before);
        EXPECT_TRUE(loadServices_.events.empty());
    }
}

TEST_F(LoadFileAsObjectTest, MissingAndOverlongPathsLoadNothing) {
    const auto before = Observe(movie_);
    EXPECT_EQ(Load(TempPath("gone.wav"), 1, INT_MAX), nullptr);
    // Must stop the test when it fails, because the next line reads the first message.
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_NE(Messages()[0].find("gone.wav"), std::string::npos);

    // A path that does not fit the 260-character fields is refused, not cut.
    const std::string longName = std::string(300, 'x') + ".wav";
    EXPECT_EQ(Load(TempFolder() + "/" + longName, 1, INT_MAX), nullptr);
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(LoadFileAsObjectTest, RecordedWaveFileIsNeverRewritten) {
    const std::string wav = Wav("Take.wav", WavSpec{.frames = 1000});
    // The reference is read before the load, so a write during loading would be noticed as well as
    // one during closing.
    std::string original = test_files::ReadFileBytes(wav);
    ASSERT_NE(Load(wav, 1, INT_MAX), nullptr);
    // Closing the arrangement and its media leaves the user's file as it was.
    DeleteProjekt(movie_);
    // The project is gone, so the fixture must not keep a pointer to it. The loop that follows
    // takes the first media project again and again until the list is empty, which relies on
    // DeleteProjekt removing it from the list.
    movie_ = nullptr;
    while (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList)) DeleteProjekt(pi);
    const std::string after = test_files::ReadFileBytes(wav);
    EXPECT_EQ(after, original);
}

}  // namespace
