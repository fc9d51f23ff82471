// A loaded wave project becomes an audio object of the movie; media that
// needs a video reader is refused without changing the arrangement.

#include "model/import/import_project_object.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/import/video_soundtrack_services.h"
#include "model/import/tests/load_file_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/media/wave_file_open.h"
#include "model/objects/object_queries.h"
#include "model/records/program_settings.h"

namespace {

using load_test::LoadFileFixture;
using load_test::WavSpec;

// Checks what turning a loaded wave project into a movie object does to the tracks, the tempo, the
// END marker and the editors. The tests write small wave files, open them as wave projects and
// hand them to CreateObjectFromLoadedProject or CreateObjectFromImportProject. Video, titles and
// 3D effects are imitated by overwriting the si_Flags of the wave's first track, so no real video
// is needed. Services are installed as pointers to objects local to a test, which is why the tests
// put loadServices_ back at their end and TearDown clears the soundtrack services.
class ImportProjectObjectTest : public LoadFileFixture {
protected:
    // The saved flags are written through raw track pointers, so this has to happen before the
    // base class tears down its own state.
    void TearDown() override {
        // Written back oldest first: a track recorded twice would end with the flags of its second
        // record. Each test calls OpenAs at most once, so a track's first record is its original
        // one.
        for (auto& [track, flags] : materials_) track->si_Flags = flags;
        SetVideoSoundtrackServices(nullptr);
        LoadFileFixture::TearDown();
    }
    ProjektInfo* OpenWave(const std::string& name, const WavSpec& spec) {
        std::string path = Wav(name, spec);
        return OpenMediaFileAsWaveProject(path, 0, movie_, false, 0, 0);
    }
    // The first track of a wave project of 1000 samples, given another
    // material for the test (its own comes back at the end).
    SampleInfo* OpenAs(const std::string& name, uint32_t material, ProjektInfo** wave) {
        *wave = OpenWave(name, WavSpec{.frames = 1000});
        // *wave is null here as well, so a caller that checks the returned track has checked the
        // project too.
        if (*wave == nullptr) return nullptr;
        SampleInfo* first = ListFirstAs<SampleInfo>(&(*wave)->pi_SampleInfoList);
        materials_.emplace_back(first, first->si_Flags);
        // Replaces the whole flag word, it does not add to it. A test that still needs a storage
        // bit has to pass it along, as the one with SI_FLAG_RAM does.
        first->si_Flags = material;
        return first;
    }
    // Track and the flags it had before OpenAs changed them; the tracks must stay alive until
    // TearDown has run.
    std::vector<std::pair<SampleInfo*, uint32_t>> materials_;
};

TEST_F(ImportProjectObjectTest, WaveProjectBecomesAnAudioObjectAtTheSnappedPosition) {
    ProjektInfo* wave = OpenWave("Take.wav", WavSpec{.frames = 2500});
    ASSERT_NE(wave, nullptr);

    // Keeps the track but not the position, so 4321 is still snapped. The nearest multiple of 1000
    // would be 4000; getting 5000 shows that the snap goes upwards.
    PlayListEntry* ple =
        CreateObjectFromLoadedProject(wave, 1, 4321, movie_, 0, 0, kCreateObjectKeepTrack);

    ASSERT_NE(ple, nullptr);
    // The same field is what CreateObjectFromImportProject takes its project from.
    EXPECT_EQ(GetSampleBase()->sb_CurrentWaveProjekt, wave);
    EXPECT_EQ(Objects(movie_, 1).size(), 1u);
    EXPECT_EQ(ple->ple_StartZeit, 5000);  // snapped up to the grid of 1000
    // Snapping moves the object without changing its length: 5000 + 2500 frames = 7500.
    EXPECT_EQ(ple->ple_EndZeit, 7500);
    EXPECT_NE(ObjectMaterial(ple) & kMaterialAudio, 0u);
    EXPECT_EQ(ple->ple_Flags & 0x4u, 0u);  // no longer marked as being made
    EXPECT_LT(ple->ple_Volume, 0xFFFF);    // lowered by 6 dB
}

TEST_F(ImportProjectObjectTest, VideoMaterialAndBadTargetsLeaveTheMovieAlone) {
    ProjektInfo* wave = OpenWave("Clip.wav", WavSpec{.frames = 2000});
    ASSERT_NE(wave, nullptr);
    // Taken after the wave is opened, so that the comparison at the end covers the refused calls
    // and nothing else.
    const auto before = Observe(movie_);

    EXPECT_EQ(CreateObjectFromLoadedProject(nullptr, 1, 0, movie_, 0, 0, 0), nullptr);
    EXPECT_EQ(CreateObjectFromLoadedProject(wave, 1, 0, wave, 0, 0, 0),
              nullptr);  // not a virtual project
    auto* first = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
    ASSERT_NE(first, nullptr);
    // Saved by hand because this track did not come through OpenAs, so TearDown knows nothing of
    // it.
    const uint32_t saved = first->si_Flags;
    for (uint32_t material : {kMaterialVideoFile, kMaterialTitle, kMaterial3DEffect}) {
        first->si_Flags = material;
        EXPECT_EQ(CreateObjectFromLoadedProject(wave, 1, 0, movie_, 0, 0, 0), nullptr) << material;
    }
    first->si_Flags = saved;

    // One comparison covers five refusals: the null project, the wave project as target and the
    // three materials.
    EXPECT_EQ(Observe(movie_), before);
    // The same rule asked directly: without a reader a video file is refused, while pictures and
    // audio need none.
    EXPECT_FALSE(MediaCanBecomeObject(kMaterialVideoFile));
    EXPECT_TRUE(MediaCanBecomeObject(kMaterialPicture));
    EXPECT_TRUE(MediaCanBecomeObject(kMaterialAudio));
}

TEST_F(ImportProjectObjectTest, TheRootsImportProjectBecomesTheObject) {
    ProjektInfo* wave = OpenWave("Import.wav", WavSpec{.frames = 3000});
    ASSERT_NE(wave, nullptr);
    // Cleared explicitly, so the result does not depend on what opening the wave left in the
    // field.
    GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
    const auto before = Observe(movie_);
    EXPECT_EQ(CreateObjectFromImportProject(1, 0, movie_, 0, 0, kCreateObjectKeepTrack), nullptr);
    EXPECT_EQ(Observe(movie_), before);

    GetSampleBase()->sb_CurrentWaveProjekt = wave;
    // 2000 already lies on the grid of 1000, so it comes back unchanged although the position is
    // not pinned.
    PlayListEntry* ple =
        CreateObjectFromImportProject(2, 2000, movie_, 0, 0, kCreateObjectKeepTrack);
    ASSERT_NE(ple, nullptr);
    EXPECT_EQ(ple->ple_Projekt, wave);
    EXPECT_EQ(Objects(movie_, 2).size(), 1u);
    EXPECT_EQ(ple->ple_StartZeit, 2000);
}

// The first sound of a movie brings the tempo and metre of its own; a file
// without a tempo of its own (120 BPM) or a later sound leaves the tempo.
TEST_F(ImportProjectObjectTest, FirstSoundGivesTheMovieItsTempo) {
    // Switched off first, so that finding it on below proves that adding the first sound did it.
    movie_->pi_RasterOn = 0;
    ProjektInfo* plain = OpenWave("Plain.wav", WavSpec{.frames = 1000});
    ASSERT_NE(plain, nullptr);
    const int32_t metre[2] = {movie_->pi_BarMeasures[0], movie_->pi_BarMeasures[1]};
    // An unusual metre on a file that stays at 120 BPM: the movie must not take the metre when it
    // does not take the tempo.
    plain->pi_BarMeasures[0] = 7;
    ASSERT_NE(CreateObjectFromLoadedProject(plain, 1, 0, movie_, 0, 0, kCreateObjectKeepTrack),
              nullptr);
    EXPECT_DOUBLE_EQ(movie_->pi_BPM, 120.0);
    EXPECT_EQ(movie_->pi_BarMeasures[0], metre[0]);
    EXPECT_EQ(movie_->pi_RasterOn, 1);
    EXPECT_EQ(movie_->pi_RasterUnit, 2);
    // Empties every track so that the next file counts as the first sound again; otherwise its
    // tempo would be ignored like that of the later sound at the end of this test.
    for (int32_t t = 0; t < kTrackCount; ++t)
        for (PlayListEntry* o : Objects(movie_, t)) DeleteTrackObject(Track(movie_, t), o);

    ProjektInfo* loop = OpenWave("Loop128.wav", WavSpec{.frames = 1000});
    ASSERT_NE(loop, nullptr);
    loop->pi_BPM = 128.0;
    loop->pi_BarMeasures[0] = 3;
    loop->pi_BarMeasures[1] = 4;
    ASSERT_NE(CreateObjectFromLoadedProject(loop, 1, 0, movie_, 0, 0, kCreateObjectKeepTrack),
              nullptr);
    EXPECT_DOUBLE_EQ(movie_->pi_BPM, 128.0);
    EXPECT_EQ(movie_->pi_BarMeasures[0], 3);
    EXPECT_EQ(movie_->pi_BarMeasures[1], 4);

    // A hidden work project (a virtual clip made like the movie) keeps its tempo.
    ProjektInfo* hidden = MakeMovie("Work.VIP", 2);
    ASSERT_NE(hidden, nullptr);
    // Having no view is what makes this project a hidden one. The loop still carries 128 BPM, so
    // the object is made from media that has a tempo to offer.
    hidden->pi_View = nullptr;
    const double hiddenTempo = hidden->pi_BPM;
    ASSERT_NE(CreateObjectFromLoadedProject(loop, 1, 0, hidden, 0, 0, kCreateObjectKeepTrack),
              nullptr);
    EXPECT_DOUBLE_EQ(hidden->pi_BPM, hiddenTempo);

    ProjektInfo* later = OpenWave("Loop100.wav", WavSpec{.frames = 1000});
    ASSERT_NE(later, nullptr);
    later->pi_BPM = 100.0;
    // Goes to track 2 while the earlier loop lies on track 1: what counts is whether the movie has
    // a sound already, not whether the track has one.
    ASSERT_NE(CreateObjectFromLoadedProject(later, 2, 0, movie_, 0, 0, kCreateObjectKeepTrack),
              nullptr);
    EXPECT_DOUBLE_EQ(movie_->pi_BPM, 128.0);
}

// Keeps the calls in order, so a test can see that showing and hiding the cursor come as a pair.
class WaitCursorServices : public load_test::RecordingLoadServices {
public:
    void ShowWaitCursor(bool on) override { cursor.push_back(on); }
    std::vector<bool> cursor;
};

TEST_F(ImportProjectObjectTest, WaitCursorOnlyWhileAnObjectIsBeingMade) {
    WaitCursorServices services;
    SetLoadFileServices(&services);
    ProjektInfo* wave = OpenWave("Cursor.wav", WavSpec{.frames = 1000});
    ASSERT_NE(wave, nullptr);

    // A wave project as target is turned down before the cursor is touched, so there is nothing to
    // hide again.
    EXPECT_EQ(CreateObjectFromLoadedProject(wave, 1, 0, wave, 0, 0, 0),
              nullptr);  // refused at once
    EXPECT_TRUE(services.cursor.empty());
    ASSERT_NE(CreateObjectFromLoadedProject(wave, 1, 0, movie_, 0, 0, kCreateObjectKeepTrack),
              nullptr);
    EXPECT_EQ(services.cursor, (std::vector<bool>{true, false}));
    // The services object is local; the fixture's own must be back in place before it goes out of
    // scope.
    SetLoadFileServices(&loadServices_);
}

// Answers yes to the one question that decides whether video, titles and 3D effects may become
// objects, and leaves the rest to the base class.
class ReaderInstalled : public IVideoSoundtrackServices {
public:
    bool CanReadVideo() override { return true; }
};

// Notes which objects were sent to an editor. With removeTitle set it also deletes the new title
// and returns false, which the caller has to pass on as a null object.
class EditorServices : public load_test::RecordingLoadServices {
public:
    bool EditNewTitle(ProjektInfo* pi, PlayListEntry* ple) override {
        // Recorded before a possible delete, so an entry may point to an object that is gone.
        // After a removal use the size of the list, not its pointers.
        titles.push_back(ple);
        if (!removeTitle) return true;
        DeleteTrackObject(FindTrackOfObjectIn(pi, ple), ple);
        return false;
    }
    void EditX3dObject(ProjektInfo*, PlayListEntry* ple) override { x3d.push_back(ple); }
    bool removeTitle = false;
    std::vector<PlayListEntry*> titles, x3d;
};

// With a reader installed, titles and 3D objects become objects and open
// their editors; a title the editing removed gives null.
TEST_F(ImportProjectObjectTest, TitlesAndThreeDObjectsOpenTheirEditors) {
    constexpr uint32_t kPlace = kCreateObjectKeepTrack | kCreateObjectKeepPosition;
    ReaderInstalled reader;
    EditorServices editors;
    SetVideoSoundtrackServices(&reader);
    SetLoadFileServices(&editors);
    ProjektInfo* wave = nullptr;
    SampleInfo* first = OpenAs("Title.wav", kMaterialTitle, &wave);
    ASSERT_NE(first, nullptr);

    PlayListEntry* title = CreateObjectFromLoadedProject(wave, 2, 0, movie_, 0, 0, kPlace);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(editors.titles, std::vector<PlayListEntry*>{title});
    editors.removeTitle = true;
    const int32_t objects = ObjectCount(movie_);
    EXPECT_EQ(CreateObjectFromLoadedProject(wave, 3, 0, movie_, 0, 0, kPlace), nullptr);
    // The title was added and then deleted during editing, so the count is back where it was.
    EXPECT_EQ(ObjectCount(movie_), objects);

    // Reuses the same wave for the 3D case. OpenAs has already saved the original flags, so
    // TearDown still restores them.
    first->si_Flags = kMaterial3DEffect;
    PlayListEntry* x3d = CreateObjectFromLoadedProject(wave, 1, 0, movie_, 0, 0, kPlace);
    ASSERT_NE(x3d, nullptr);
    ASSERT_NE(CreateObjectFromLoadedProject(wave, 1, 50000, movie_, 0, 0,
                                            kPlace | kCreateObjectNo3DEditor),
              nullptr);
    // Two 3D objects were made but one editor call is recorded: kCreateObjectNo3DEditor held back
    // the second.
    EXPECT_EQ(editors.x3d, std::vector<PlayListEntry*>{x3d});
    EXPECT_EQ(editors.titles.size(), 2u);  // 3D objects are no titles
    SetLoadFileServices(&loadServices_);
}

// Says yes for any folder, so in the test below the two objects differ by the wave's source name
// and not by this answer.
class PluginFolderServices : public load_test::RecordingLoadServices {
public:
    bool HasVfxFilesInPluginsFolder(const char*) override { return true; }
};

// Video from a plug-in folder with ".vfx" files is a video effect clip;
// other video keeps the plain keying mode.
TEST_F(ImportProjectObjectTest, VideoFromAPluginFolderIsAVideoEffectClip) {
    constexpr uint32_t kPlace = kCreateObjectKeepTrack | kCreateObjectKeepPosition |
                                kCreateObjectNoSoundtrack | kCreateObjectNoFormatQuestion;
    ReaderInstalled reader;
    PluginFolderServices plugins;
    SetVideoSoundtrackServices(&reader);
    SetLoadFileServices(&plugins);
    ProjektInfo* wave = nullptr;
    ASSERT_NE(OpenAs("Sparks.wav", kMaterialVideoFile, &wave), nullptr);

    // Must be made before the source name is changed, since both objects come from the same wave
    // project.
    PlayListEntry* plain = CreateObjectFromLoadedProject(wave, 0, 0, movie_, 0, 0, kPlace);
    std::snprintf(wave->pi_SourceFileName, sizeof wave->pi_SourceFileName, "%s",
                  TempPath("Plugins/Sparks.vfx").c_str());
    PlayListEntry* effect = CreateObjectFromLoadedProject(wave, 1, 0, movie_, 0, 0, kPlace);

    ASSERT_NE(plain, nullptr);
    ASSERT_NE(effect, nullptr);
    // Masks both bits together to show that exactly one is set: bit 10 for plain video, bit 30 for
    // the effect, which also sets bit 24 of ple_Flags.
    EXPECT_EQ(plain->ple_KeyingFlags & ((1u << 10) | (1u << 30)), 1u << 10);
    EXPECT_EQ(plain->ple_Flags & (1u << 24), 0u);
    EXPECT_EQ(effect->ple_KeyingFlags & ((1u << 10) | (1u << 30)), 1u << 30);
    EXPECT_NE(effect->ple_Flags & (1u << 24), 0u);
    SetLoadFileServices(&loadServices_);
}

// Only audio is lowered by 6 dB: a video's media also carries the in-memory
// storage bit, yet its object's volume is the level of its picture.
TEST_F(ImportProjectObjectTest, VideoKeepsItsFullLevelWhereAudioIsLowered) {
    constexpr uint32_t kPlace = kCreateObjectKeepTrack | kCreateObjectKeepPosition | kCreateObjectNoSoundtrack |
                                kCreateObjectNoFormatQuestion;
    ReaderInstalled reader;
    SetVideoSoundtrackServices(&reader);
    ProjektInfo* video = nullptr;
    // SI_FLAG_RAM is added on purpose: a volume rule that looked at this bit alone would lower the
    // picture too.
    ASSERT_NE(OpenAs("Holiday.wav", kMaterialVideoFile | SI_FLAG_RAM, &video), nullptr);
    ProjektInfo* sound = OpenWave("Voice.wav", WavSpec{.frames = 1000});
    ASSERT_NE(sound, nullptr);

    PlayListEntry* picture = CreateObjectFromLoadedProject(video, 0, 0, movie_, 0, 0, kPlace);
    PlayListEntry* voice = CreateObjectFromLoadedProject(sound, 1, 0, movie_, 0, 0, kPlace);
    PlayListEntry* kept = CreateObjectFromLoadedProject(sound, 2, 0, movie_, 0, 0, kPlace | kCreateObjectNoVolumeDrop);

    ASSERT_NE(picture, nullptr);
    ASSERT_NE(voice, nullptr);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(picture->ple_Volume, 0xFFFF);
    EXPECT_LT(voice->ple_Volume, 0xFFFF);
    // -6 dB is a factor of about 0.501, and 65535 * 0.501 is about 32800. The lower bound of
    // 0x7000 (28672) leaves room for rounding but catches a drop that is applied twice.
    EXPECT_GT(voice->ple_Volume, 0x7000);  // about half: -6 dB
    EXPECT_EQ(kept->ple_Volume, 0xFFFF);
}

// The default of -1 stands for media that plays once; 0 and above count as repeating.
class LoopingMediaServices : public load_test::RecordingLoadServices {
public:
    int32_t MediaLoopCount(ProjektInfo*) override { return loops; }
    int32_t loops = -1;
};

// Video whose media repeats itself (a looping GIF) becomes a looping object
// over its whole media, whatever the repeat count; media that plays once
// gives a plain object.
TEST_F(ImportProjectObjectTest, RepeatingMediaMakesALoopingObject) {
    constexpr uint32_t kPlace = kCreateObjectKeepTrack | kCreateObjectKeepPosition |
                                kCreateObjectNoSoundtrack | kCreateObjectNoFormatQuestion;
    ReaderInstalled reader;
    LoopingMediaServices media;
    SetVideoSoundtrackServices(&reader);
    SetLoadFileServices(&media);
    ProjektInfo* wave = nullptr;
    ASSERT_NE(OpenAs("Dance.wav", kMaterialVideoFile, &wave), nullptr);
    for (const int32_t loops : {-1, 0, 3}) {
        SCOPED_TRACE(loops);
        media.loops = loops;
        // Each pass drops at the same place again. The checks read the returned object alone, so
        // what earlier passes left on the track does not matter.
        PlayListEntry* ple = CreateObjectFromLoadedProject(wave, 0, 0, movie_, 0, 0, kPlace);
        ASSERT_NE(ple, nullptr);
        EXPECT_EQ((ple->ple_Flags & PLE_LOOP_ON) != 0, loops >= 0);
        if (loops >= 0) {
            EXPECT_EQ(ple->ple_OrigLoopStart, ple->ple_OrigStartSample);
            EXPECT_EQ(ple->ple_OrigLoopEnd, ple->ple_OrigEndSample);
            EXPECT_EQ(ple->ple_LoopEnd, ple->ple_EndSample);
            // The equalities above would also hold for an empty loop range, so its length is
            // checked separately.
            EXPECT_GT(ple->ple_OrigLoopEnd, ple->ple_OrigLoopStart);
        }
    }
    SetLoadFileServices(&loadServices_);
}

// In a storyboard the new object goes into the slot at the drop place; an
// END marker at the content end stays at the content end.
TEST_F(ImportProjectObjectTest, StoryboardSlotTakesTheObjectAndTheEndMarkerFollows) {
    constexpr uint32_t kPlace = kCreateObjectKeepTrack | kCreateObjectKeepPosition;
    ProjektInfo* first = OpenWave("SlotA.wav", WavSpec{.frames = 1000});
    ASSERT_NE(CreateObjectFromLoadedProject(first, 0, 20000, movie_, 0, 0, kPlace), nullptr);
    ProjektInfo* second = OpenWave("SlotB.wav", WavSpec{.frames = 2000});
    ASSERT_NE(CreateObjectFromLoadedProject(second, 0, 21000, movie_, 0, 0, kPlace), nullptr);
    MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
    ASSERT_NE(end, nullptr);
    // Puts the marker exactly at the content end, 21000 + 2000 = 23000; this is the case in which
    // it has to follow.
    MoveCursorEntry(movie_, end, 23000, 0, 0, nullptr);
    ASSERT_EQ(GetEndCursorPos(movie_), 23000);
    // The draw mode table belongs to the program settings, not to the movie, so it would outlive
    // this test and has to be put back.
    int32_t table[2];
    {
        ProgramSettingsAccess settings;
        table[0] = settings->DrawModeTable[0];
        table[1] = settings->DrawModeTable[1];
        settings->DrawModeTable[0] = 0x4;
        settings->DrawModeTable[1] = 0x100;
    }
    movie_->pi_DrawMode = 1;

    ProjektInfo* inserted = OpenWave("SlotNew.wav", WavSpec{.frames = 500});
    // With no keep flags in this mode the 1 is a slot number, not a time: the object goes in front
    // of the second one, which starts at 21000.
    PlayListEntry* ple = CreateObjectFromLoadedProject(inserted, 0, 1, movie_, 0, 0, 0);

    ASSERT_NE(ple, nullptr);
    // The new object takes [21000, 21500), and the old second slot moves by its 500 to [21500,
    // 23500) with its length of 2000 unchanged.
    EXPECT_EQ(Spans(movie_, 0), (std::vector<std::pair<int32_t, int32_t>>{
                                    {20000, 21000}, {21000, 21500}, {21500, 23500}}));
    EXPECT_EQ(GetEndCursorPos(movie_), 23500);
    movie_->pi_DrawMode = 0;
    ProgramSettingsAccess settings;
    settings->DrawModeTable[0] = table[0];
    settings->DrawModeTable[1] = table[1];
}

}  // namespace
