// The virtual clip and the insert modes that work through it: INSERT,
// INSERT_TRACK, INSERT_RANGE and OVERWRITE.

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/editing/object_stretch.h"
#include "model/import/video_soundtrack_services.h"
#include "model/import/virtual_clip.h"
#include "model/insert/add_file.h"
#include "model/insert/insert_mode.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/media/wave_file_open.h"

namespace {

using load_test::WavSpec;
using SpanList = std::vector<std::pair<int32_t, int32_t>>;

// Every video read has the sound of one WAV file as its soundtrack.
class SoundtrackReader : public IVideoSoundtrackServices {
public:
    bool CanReadVideo() override { return true; }
    // Opens the WAV named by `file` whichever video is asked for. The open call gets a local copy
    // of the path, so `file` stays as the test set it.
    ProjektInfo* LoadSoundtrackProject(const std::string&, uint32_t, double) override {
        std::string path = file;
        return OpenMediaFileAsWaveProject(path, 0, nullptr, false, 0, 0);
    }
    std::string file;
};

// The object plays its material at this speed: factor 2 plays it in half the time.
void Stretch(PlayListEntry* ple, double factor, ProjektInfo* pi) {
    // The order matters: the first call stores the factor on the object, the second works the
    // object's times out from it. With factor 2, an object of 40000 samples ends at 20000
    // afterwards.
    SetPlayListEntryTSPSResParams(ple, factor, 0.0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
    ApplyObjectStretch(pi, ple, 0);
}

// The file and line handed over are those of this helper, so a report from the check does not tell
// which expectation failed; the test's own failure message does.
bool Consistent(const PlayListEntry* ple, double factor) {
    return CheckObjectStretchConsistency(ple, factor, __FILE__, __LINE__, "virtual clip test");
}

// The tests reach the clip in two ways: directly through a CVirtClip on the stack, or through
// AddWith, where an insert mode fills a clip and places it in the target.
class VirtualClipTest : public load_test::AddFileFixture {
protected:
    // Makes a new mode object for one add and releases it before returning, so whatever it held is
    // given back when the caller looks at the target. A mode that could not be created returns
    // E_UNEXPECTED, which cannot be mistaken for the E_FAIL some tests expect.
    HRESULT AddWith(REFCLSID mode, const std::string& path, ProjektInfo* target, int32_t position, int32_t track,
                    uint32_t flags = 0) {
        IAddFileToArrangement* object = nullptr;
        EXPECT_EQ(CreateAddFileToArrangement(mode, &object), S_OK);
        if (object == nullptr) return E_UNEXPECTED;
        FileToAdd file;
        file.path = path;
        const HRESULT hr = object->Add(file, target, position, track, flags);
        object->Release();
        return hr;
    }

    // Media of two mono channels, as the media import gives a video's sound.
    void ImportGivesTwoChannels() {
        waveImport_.loadOther = [this](const char* path) -> ProjektInfo* {
            // The folder is kept in a named string because WaveParams gets a pointer to its
            // characters, which must stay valid until CreateProjekt has run.
            const std::string folder = TempFolder();
            ProjektParams p = WaveParams("Dual.avi", folder.c_str(), SI_FLAG_RAM, 2, 3000);
            ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
            if (pi != nullptr) std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path);
            return pi;
        };
    }
    std::string AviFile(const std::string& name) {
        const std::string path = TempPath(name);
        // The file is a bare RIFF form of type "AVI " with one small zeroed header chunk and no
        // picture or sound data. The material comes from the waveImport_.loadOther hook, which a
        // test has to set before loading the file.
        load_test::WriteBytes(path, load_test::RiffForm("AVI ", load_test::Chunk("hdrl", std::string(8, '\0'))));
        return path;
    }
};

TEST_F(VirtualClipTest, EveryClipProjectHasItsOwnName) {
    std::set<std::string> names;
    for (int i = 0; i < 3; ++i) {
        const std::string name = MakeClipProjectName();
        // "viñt_clöp_{" + 36 characters of GUID + "}_#" + 8 hexadecimal digits + ".prv"
        const std::string head = "vi\xC3\xB1t_cl\xC3\xB6p_{";
        // The size counts bytes, not letters: the two accented letters take two bytes each in
        // UTF-8, so the head is 13 bytes long and the whole name 13 + 36 + 3 + 8 + 4 = 64.
        ASSERT_EQ(name.size(), head.size() + 36 + 3 + 8 + 4) << name;
        EXPECT_EQ(name.substr(0, head.size()), head);
        GUID parsed{};
        EXPECT_TRUE(plat::GuidFromString(name.substr(head.size(), 36), parsed)) << name;
        EXPECT_EQ(name.substr(head.size() + 36, 3), "}_#");
        // The first character that is not an upper-case hexadecimal digit must be the dot of
        // ".prv", eight places behind the "#". A shorter number or lower-case digits would stop
        // the search earlier.
        EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF", head.size() + 39), head.size() + 47) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".prv");
        names.insert(name);
    }
    // The set drops duplicates, so three entries mean three different names.
    EXPECT_EQ(names.size(), 3u);

    CVirtClip first;
    CVirtClip second;
    // GetClipProject makes the project when there is none yet, while ClipProjectIfMade just
    // reports what is there. That is why the second one is used after Close.
    ASSERT_NE(first.GetClipProject(), nullptr);
    ASSERT_NE(second.GetClipProject(), nullptr);
    EXPECT_STRNE(first.GetClipProject()->pi_FileName, second.GetClipProject()->pi_FileName);
    EXPECT_FALSE(IsShownProjekt(first.GetClipProject()));
    first.Close();
    EXPECT_EQ(first.ClipProjectIfMade(), nullptr);
    // The two left are movie_ and the project of `second`; the project of `first` went with Close.
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 2);
}

TEST_F(VirtualClipTest, FileToAddCutsTheMaterial) {
    const std::string wav = Wav("Cut.wav", WavSpec{.frames = 10000});
    CVirtClip clip;
    FileToAdd file;
    file.path = wav;
    file.start = 500;
    file.end = 500;
    // Start equal to end is an empty range. It is refused before a clip project is made, so a bad
    // request leaves nothing behind.
    EXPECT_EQ(clip.AddFile(file, 0, 0, 0), E_INVALIDARG);
    EXPECT_EQ(clip.ClipProjectIfMade(), nullptr);

    // Start -1 with an end keeps the material start.
    file.start = -1;
    file.end = 6000;
    ASSERT_EQ(clip.AddFile(file, 0, 0, 0), S_OK);
    // A successful load takes one reference. The count is 1 here and 2 after the next AddFile,
    // which is why two Release calls are needed below before the clip project closes.
    EXPECT_EQ(clip.RefCount(), 1);
    PlayListEntry* ple = Objects(clip.ClipProjectIfMade(), 0).at(0);
    EXPECT_EQ(ple->ple_StartSample, 0);
    EXPECT_EQ(ple->ple_EndSample, 6000);
    EXPECT_EQ(clip.GetLength(), 6000);

    // A start inside the material makes the object begin there.
    file.start = 1000;
    file.end = 4000;
    ASSERT_EQ(clip.AddFile(file, 20000, 1, 0), S_OK);
    PlayListEntry* part = Objects(clip.ClipProjectIfMade(), 1).at(0);
    EXPECT_EQ(part->ple_StartSample, 1000);
    EXPECT_EQ(part->ple_EndSample, 4000);
    // The length on the track follows the cut: 4000 - 1000 = 3000 samples.
    EXPECT_EQ(part->ple_EndZeit - part->ple_StartZeit, 3000);
    EXPECT_EQ(clip.GetTrackSpan(), 2);

    clip.Release();
    EXPECT_NE(clip.ClipProjectIfMade(), nullptr);  // one reference left
    clip.Release();
    EXPECT_EQ(clip.ClipProjectIfMade(), nullptr);
    EXPECT_EQ(clip.RefCount(), 0);
    // The media only the clip used went with it: no file stays open.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
}

TEST_F(VirtualClipTest, OverwriteWithAnEmptyClipChangesNothing) {
    ASSERT_NE(Place(movie_, "Base.wav", 1, 0, 20000), nullptr);
    CVirtClip clip;
    ASSERT_NE(clip.GetClipProject(), nullptr);
    const auto before = Observe(movie_);
    // S_FALSE means there was nothing to place. The call still gives up the clip's reference, as
    // after a successful overwrite, so the clip project is gone for the checks below.
    EXPECT_EQ(clip.Overwrite(movie_, 5000, 1), S_FALSE);
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 20000}}));
    // The clip's project went with the last reference.
    EXPECT_EQ(clip.ClipProjectIfMade(), nullptr);
    EXPECT_EQ(Observe(movie_).objects, before.objects);
    EXPECT_EQ(Observe(movie_).undoCount, before.undoCount);
    EXPECT_EQ(clip.Overwrite(nullptr, 0, 0), E_INVALIDARG);
    // movie_ has the tracks 0 to 3, so 4 is out of range. The arguments are checked before the
    // clip: these calls return E_INVALIDARG although the clip project is already gone, and only
    // valid arguments get as far as E_FAIL.
    EXPECT_EQ(clip.Overwrite(movie_, 0, 4), E_INVALIDARG);
    EXPECT_EQ(clip.Overwrite(movie_, 0, 0), E_FAIL);  // no clip project
}

TEST_F(VirtualClipTest, ClipWiderThanTheTargetIsNotPlaced) {
    ProjektInfo* narrow = MakeMovie("Narrow.VIP", 2);
    ASSERT_NE(narrow, nullptr);
    ASSERT_NE(Place(narrow, "Base.wav", 0, 0, 20000), nullptr);
    const std::string wav = Wav("Wide.wav");
    CVirtClip clip;
    ASSERT_NE(clip.LoadFile(wav.c_str(), 0, 0, 0, 0), nullptr);
    ASSERT_NE(clip.LoadFile(wav.c_str(), 0, 2, 0, 0), nullptr);
    // The span runs from track 0 to the highest used track, 2, and counts the empty track 1
    // between them: 3 tracks, one more than the target has.
    ASSERT_EQ(clip.GetTrackSpan(), 3);
    EXPECT_EQ(clip.InsertTracks(narrow, 5000, 0, false), E_FAIL);
    EXPECT_EQ(clip.Overwrite(narrow, 5000, 0), E_FAIL);
    EXPECT_EQ(Spans(narrow, 0), (SpanList{{0, 20000}}));
    EXPECT_EQ(ObjectCount(narrow), 1);
}

TEST_F(VirtualClipTest, InsertModesRefuseAClipWiderThanTheTargetWithoutAnUndoStep) {
    ProjektInfo* single = MakeMovie("Single.VIP", 1);
    ASSERT_NE(single, nullptr);
    ASSERT_NE(Place(single, "Base.wav", 0, 0, 20000), nullptr);
    // The sound must have two channels, because the clip then needs more than the single track of
    // this arrangement.
    ImportGivesTwoChannels();
    const std::string avi = AviFile("Dual.avi");
    for (const CLSID* mode : {&CLSID_AddFileInsert, &CLSID_AddFileInsertTrack, &CLSID_AddFileOverwrite}) {
        SCOPED_TRACE(plat::GuidToString(*mode));
        const auto before = Observe(single);
        EXPECT_EQ(AddWith(*mode, avi, single, 5000, 0), E_FAIL);
        EXPECT_EQ(Spans(single, 0), (SpanList{{0, 20000}}));
        // Nothing split, no undo step, the clip and its media closed again.
        EXPECT_EQ(Observe(single), before);
    }
}

TEST_F(VirtualClipTest, InsertTrackPushesTheTrackBehindThePosition) {
    ASSERT_NE(Place(movie_, "Long.wav", 1, 0, 20000), nullptr);
    ASSERT_NE(Place(movie_, "Later.wav", 1, 30000, 1000), nullptr);
    ASSERT_NE(Place(movie_, "Other.wav", 2, 10000, 1000), nullptr);
    const int32_t undo = movie_->pi_UndoCount;

    EXPECT_EQ(AddWith(CLSID_AddFileInsertTrack, Wav("New.wav", WavSpec{.frames = 4000}), movie_, 5000, 1), S_OK);

    // Long is split at 5000 and the new file takes 5000 to 9000. The right part moves by the
    // inserted 4000 samples to 9000..24000, and Later moves from 30000 to 34000. Track 2 stays as
    // it was, unlike with INSERT_RANGE.
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 5000}, {5000, 9000}, {9000, 24000}, {34000, 35000}}));
    EXPECT_EQ(Spans(movie_, 2), (SpanList{{10000, 11000}}));
    // Splitting, pushing and placing together make one undo step.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
}

TEST_F(VirtualClipTest, InsertRangePushesEveryTrack) {
    ASSERT_NE(Place(movie_, "Zero.wav", 0, 10000, 1000), nullptr);
    ASSERT_NE(Place(movie_, "Three.wav", 3, 20000, 1000), nullptr);
    ASSERT_NE(Place(movie_, "Before.wav", 3, 0, 1000), nullptr);

    EXPECT_EQ(AddWith(CLSID_AddFileInsertRange, Wav("New.wav", WavSpec{.frames = 4000}), movie_, 5000, 1), S_OK);

    // Tracks 0 and 3 move by the inserted 4000 although the file goes to track 1: 10000 becomes
    // 14000 and 20000 becomes 24000. Before ends at 1000, ahead of the position 5000, and stays.
    EXPECT_EQ(Spans(movie_, 0), (SpanList{{14000, 15000}}));
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{5000, 9000}}));
    EXPECT_EQ(Spans(movie_, 3), (SpanList{{0, 1000}, {24000, 25000}}));
}

TEST_F(VirtualClipTest, InsertMovesGroupPartnersOnOtherTracks) {
    PlayListEntry* video = Place(movie_, "Picture.wav", 0, 10000, 1000);
    PlayListEntry* sound = Place(movie_, "Sound.wav", 2, 10000, 1000);
    ASSERT_NE(video, nullptr);
    ASSERT_NE(sound, nullptr);
    // The shared group number is what ties the two objects together. The insert goes to track 0,
    // but the partner on track 2 has to move by the same 2000 samples, or picture and sound would
    // drift apart.
    video->ple_GroupNumber = sound->ple_GroupNumber = 77;

    EXPECT_EQ(AddWith(CLSID_AddFileInsert, Wav("New.wav", WavSpec{.frames = 2000}), movie_, 8000, 0), S_OK);

    EXPECT_EQ(Spans(movie_, 0), (SpanList{{8000, 10000}, {12000, 13000}}));
    EXPECT_EQ(Spans(movie_, 2), (SpanList{{12000, 13000}}));
}

TEST_F(VirtualClipTest, OverwriteReplacesTheMaterialUnderTheClip) {
    ASSERT_NE(Place(movie_, "Long.wav", 1, 0, 20000), nullptr);
    EXPECT_EQ(AddWith(CLSID_AddFileOverwrite, Wav("New.wav", WavSpec{.frames = 4000}), movie_, 5000, 1), S_OK);
    // Nothing is pushed: the clip takes the place of 5000 to 9000, and the end stays at 20000.
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 5000}, {5000, 9000}, {9000, 20000}}));
    const std::vector<PlayListEntry*> objects = Objects(movie_, 1);
    // The remaining right part plays on from where the material was cut.
    EXPECT_EQ(objects[2]->ple_StartSample, 9000);
    EXPECT_EQ(objects[2]->ple_EndSample, 20000);
}

TEST_F(VirtualClipTest, AFailedLoadLeavesNothingInTheClip) {
    // One mode object serves the whole test, so anything a failed load left in its clip would turn
    // up in the result of the next add.
    IAddFileToArrangement* insert = nullptr;
    ASSERT_EQ(CreateAddFileToArrangement(CLSID_AddFileInsertTrack, &insert), S_OK);
    FileToAdd missing;
    missing.path = TempPath("missing.wav");
    EXPECT_EQ(insert->Add(missing, movie_, 0, 1, 0), E_FAIL);
    FileToAdd good;
    good.path = Wav("Good.wav", WavSpec{.frames = 1000});
    EXPECT_EQ(insert->Add(good, movie_, 0, 1, 0), S_OK);
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 1000}}));
    EXPECT_EQ(ObjectCount(movie_), 1);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);

    const std::vector<std::string> none;
    // An empty list is no error, but nothing was added, hence S_FALSE. The same code stands for a
    // list that was added in part, as below.
    EXPECT_EQ(insert->Add(std::span<const std::string>(none), movie_, 0, 1, 0), S_FALSE);
    const std::vector<std::string> paths{good.path, missing.path};
    EXPECT_EQ(insert->Add(std::span<const std::string>(paths), nullptr, 0, 1, 0), E_INVALIDARG);
    // A list: one good file of two.
    EXPECT_EQ(insert->Add(std::span<const std::string>(paths), movie_, 0, 1, 0), S_FALSE);
    // The good file of the list went in at 0 again and pushed the object of the earlier add from 0
    // to 1000.
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 1000}, {1000, 2000}}));
    insert->Release();
}

TEST_F(VirtualClipTest, CurrentModeObjectServesOneAddAfterAnother) {
    ASSERT_EQ(SetInsertMode(kInsertModeInsertTrack), S_OK);
    // The caller gets a reference of its own to the current mode object and has to release it, as
    // done at the end.
    IAddFileToArrangement* current = GetCurrentInsertMode();
    ASSERT_NE(current, nullptr);
    const std::string wav = Wav("Again.wav", WavSpec{.frames = 1000});
    FileToAdd file;
    file.path = wav;
    EXPECT_EQ(current->Add(file, movie_, 0, 0, 0), S_OK);
    // The same object is used again without a reset. The second file pushes the first to
    // 1000..2000; material left over from the first add would appear as a further object.
    EXPECT_EQ(current->Add(file, movie_, 0, 0, 0), S_OK);
    EXPECT_EQ(Spans(movie_, 0), (SpanList{{0, 1000}, {1000, 2000}}));
    current->Release();
}

TEST_F(VirtualClipTest, FitTrackRangeMovesTheBlockUpOrRefusesIt) {
    struct Case {
        int32_t first;
        int32_t last;
        HRESULT result;
        int32_t outFirst;
        int32_t outLast;
    };
    // movie_ has the tracks 0 to 3. A block that reaches past the end keeps its height and moves
    // up: 3..4 becomes 2..3 and 2..5 becomes 0..3. Five tracks cannot fit, and a last track before
    // the first is refused.
    for (const Case c : {Case{0, 3, S_OK, 0, 3}, Case{3, 4, S_OK, 2, 3}, Case{2, 5, S_OK, 0, 3}, Case{1, 2, S_OK, 1, 2},
                         Case{0, 4, E_FAIL, -1, -1}, Case{3, 2, E_FAIL, -1, -1}}) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last));
        // The start value -1 is no valid track, so a failing call that wrote to its outputs would
        // be noticed.
        int32_t first = -1;
        int32_t last = -1;
        EXPECT_EQ(FitTrackRange(movie_, c.first, c.last, &first, &last), c.result);
        EXPECT_EQ(first, c.outFirst);
        EXPECT_EQ(last, c.outLast);
    }
    int32_t first = 0;
    EXPECT_EQ(FitTrackRange(nullptr, 0, 0, &first, nullptr), E_INVALIDARG);
    EXPECT_EQ(FitTrackRange(movie_, 0, 0, nullptr, nullptr), E_INVALIDARG);
    // An arrangement without objects has no used range, which gives S_FALSE and not an error. The
    // pointer for the last track may be null, but at least one output is required.
    EXPECT_EQ(GetUsedTrackRange(movie_, &first, nullptr), S_FALSE);
    EXPECT_EQ(GetUsedTrackRange(movie_, nullptr, nullptr), E_INVALIDARG);
}

TEST_F(VirtualClipTest, MoveIntoTracksTakesTheObjectsOutOfTheClip) {
    const std::string wav = Wav("Move.wav", WavSpec{.frames = 1000});
    CVirtClip clip;
    ASSERT_NE(clip.LoadFile(wav.c_str(), 0, 0, 0, 0), nullptr);
    ASSERT_NE(clip.LoadFile(wav.c_str(), 500, 1, 0, 0), nullptr);
    const int32_t length = movie_->pi_Size;

    clip.MoveIntoTracks(movie_, 30000, 2);

    EXPECT_EQ(Spans(movie_, 2), (SpanList{{30000, 31000}}));
    // The second object was loaded at 500, snapped to the grid: 1000 behind the first.
    EXPECT_EQ(Spans(movie_, 3), (SpanList{{31000, 32000}}));
    // The objects are moved and not copied, so the clip project stays open but empty.
    EXPECT_EQ(ObjectCount(clip.ClipProjectIfMade()), 0);
    EXPECT_EQ(movie_->pi_Size, length);
}

TEST_F(VirtualClipTest, AppendedObjectPartLoopsWhenItMustGrow) {
    PlayListEntry* source = Place(movie_, "Source.wav", 1, 0, 10000);
    ASSERT_NE(source, nullptr);
    CVirtClip clip;
    ASSERT_EQ(clip.AppendObjectPart(source, 2000, 4000), S_OK);
    // The source has 10000 samples, so a part of 25000 cannot be filled from it once and the copy
    // has to loop.
    ASSERT_EQ(clip.AppendObjectPart(source, 0, 25000), S_OK);
    const std::vector<PlayListEntry*> parts = Objects(clip.ClipProjectIfMade(), 0);
    ASSERT_EQ(parts.size(), 2u);
    const int32_t frame = GetFrameLengthSamples(clip.ClipProjectIfMade());
    EXPECT_EQ(parts[0]->ple_StartZeit, 0);
    // Integer division rounds the requested start down to a whole frame of the clip project. The
    // ends lie on frames too, so the next part can join without a gap.
    EXPECT_EQ(parts[0]->ple_StartSample, 2000 / frame * frame);
    EXPECT_EQ(parts[0]->ple_EndZeit % frame, 0);
    EXPECT_EQ(parts[1]->ple_StartZeit, parts[0]->ple_EndZeit);
    EXPECT_NE(parts[1]->ple_Flags & PLE_LOOP_ON, 0u);
    // The length is rounded to whole frames and may therefore be more than the 25000 asked for,
    // but not less.
    EXPECT_GE(parts[1]->ple_EndZeit - parts[1]->ple_StartZeit, 25000);
    EXPECT_EQ(clip.AppendObjectPart(nullptr, 0, 1), E_INVALIDARG);
}

// A part of an object that plays its material at twice the speed: the copy
// begins with the material found at `from` in the material's own time too.
TEST_F(VirtualClipTest, AppendedPartOfAStretchedObjectStartsWithItsMaterial) {
    PlayListEntry* source = Place(movie_, "Fast.wav", 1, 0, 40000);
    ASSERT_NE(source, nullptr);
    Stretch(source, 2.0, movie_);
    ASSERT_EQ(source->ple_EndZeit, 20000);
    ASSERT_TRUE(Consistent(source, 2.0));
    CVirtClip clip;
    // GetClipProject is called here because the frame length is needed before the first append.
    // Whole multiples of it keep rounding out of the exact values expected below.
    const int32_t frame = GetFrameLengthSamples(clip.GetClipProject());
    ASSERT_EQ(clip.AppendObjectPart(source, 4 * frame, 8 * frame), S_OK);
    ASSERT_EQ(clip.AppendObjectPart(source, 0, 30000), S_OK);
    const std::vector<PlayListEntry*> parts = Objects(clip.ClipProjectIfMade(), 0);
    ASSERT_EQ(parts.size(), 2u);
    PlayListEntry* part = parts[0];
    EXPECT_EQ(part->ple_StartSample, 4 * frame);
    EXPECT_EQ(part->ple_EndZeit - part->ple_StartZeit, 4 * frame);
    EXPECT_EQ(part->ple_EndSample, 8 * frame);
    // The ple_Orig fields count in the material's own time, the plain ones in played time. At
    // factor 2, 4 frames played are 8 frames of material and 8 are 16; one sample of rounding is
    // allowed.
    EXPECT_NEAR(part->ple_OrigStartSample, 8 * frame, 1);
    EXPECT_NEAR(part->ple_OrigEndSample, 16 * frame, 1);
    EXPECT_TRUE(Consistent(part, 2.0));
    // Longer than the object: it loops over the whole of it.
    PlayListEntry* looped = parts[1];
    EXPECT_NE(looped->ple_Flags & PLE_LOOP_ON, 0u);
    EXPECT_EQ(looped->ple_LoopStart, 0);
    // The loop covers the object's 20000 played samples, which are the 40000 samples of the
    // material in its own time.
    EXPECT_EQ(looped->ple_LoopEnd, 20000);
    EXPECT_EQ(looped->ple_OrigLoopEnd, 40000);
    EXPECT_GE(looped->ple_EndZeit - looped->ple_StartZeit, 30000);
    EXPECT_TRUE(Consistent(looped, 2.0));
    // The source is untouched.
    EXPECT_EQ(source->ple_StartSample, 0);
    EXPECT_EQ(source->ple_EndZeit, 20000);
}

// A clip whose second track begins before its first: moved in as one block,
// nothing lands before the arrangement's start and nothing changes length.
TEST_F(VirtualClipTest, MoveIntoTracksKeepsTheBlockWhole) {
    const std::string wav = Wav("Block.wav", WavSpec{.frames = 3000});
    CVirtClip clip;
    ASSERT_NE(clip.LoadFile(wav.c_str(), 2000, 0, 0, 0), nullptr);
    ASSERT_NE(clip.LoadFile(wav.c_str(), 0, 1, 0, 0), nullptr);
    ASSERT_EQ(Spans(clip.ClipProjectIfMade(), 0), (SpanList{{2000, 5000}}));
    ASSERT_EQ(Spans(clip.ClipProjectIfMade(), 1), (SpanList{{0, 3000}}));

    // With the first track's object at 1000, the one on the second track, 2000 earlier, would
    // begin at -1000. The whole block is therefore shifted by 1000 more: they land at 2000 and 0
    // and keep their distance.
    clip.MoveIntoTracks(movie_, 1000, 2);

    EXPECT_EQ(Spans(movie_, 2), (SpanList{{2000, 5000}}));
    EXPECT_EQ(Spans(movie_, 3), (SpanList{{0, 3000}}));
    // An object pushed against the arrangement's start by trimming would have lost material; both
    // still end at sample 3000.
    for (int32_t track : {2, 3}) EXPECT_EQ(Objects(movie_, track).at(0)->ple_EndSample, 3000);
    clip.Release();
    clip.Release();
}

// Projects copied into the clip: only their range, one behind the other; an
// object cut at the range's edges loses that much of its material, in its
// own time at its own speed.
TEST_F(VirtualClipTest, ProjectRangesAreCopiedWithTheirMaterialCut) {
    ProjektInfo* first = MakeMovie("First.VIP", 2);
    ProjektInfo* second = MakeMovie("Second.VIP", 2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    PlayListEntry* fast = Place(first, "Fast.wav", 0, 0, 40000);
    PlayListEntry* sound = Place(first, "Sound.wav", 1, 0, 20000);
    ASSERT_NE(fast, nullptr);
    ASSERT_NE(sound, nullptr);
    Stretch(fast, 2.0, first);
    ASSERT_EQ(fast->ple_EndZeit, 20000);
    SetRangeCursors(first, 4000, 12000);
    ASSERT_NE(Place(second, "Other.wav", 1, 0, 5000), nullptr);
    // Without a range: the whole project.
    second->pi_RangeInfo.ri_Left = second->pi_RangeInfo.ri_Right = 0;

    CVirtClip clip;
    ProjektInfo* projects[] = {first, second};
    ASSERT_EQ(clip.AddProjects(projects), S_OK);
    ProjektInfo* pi = clip.ClipProjectIfMade();
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(Spans(pi, 0), (SpanList{{0, 8000}}));
    // The range 4000..12000 of the first project fills 0..8000. The second project begins at 8000
    // on both tracks, although its object lies on track 1 alone, and its 5000 samples end at
    // 13000.
    EXPECT_EQ(Spans(pi, 1), (SpanList{{0, 8000}, {8000, 13000}}));
    PlayListEntry* cut = Objects(pi, 0).at(0);
    EXPECT_EQ(cut->ple_StartSample, 4000);
    EXPECT_EQ(cut->ple_EndSample, 12000);
    // The range begins 4000 played samples into the object. At factor 2 that is 8000 in the
    // material, and the end at 12000 is 24000. Sound runs at normal speed, so its start is 4000.
    EXPECT_NEAR(cut->ple_OrigStartSample, 8000, 1);
    EXPECT_NEAR(cut->ple_OrigEndSample, 24000, 1);
    EXPECT_TRUE(Consistent(cut, 2.0));
    EXPECT_EQ(Objects(pi, 1).at(0)->ple_StartSample, 4000);
    EXPECT_EQ(cut->ple_Flags & PLE_SELECTED, 0u);
    // The sources keep their objects as they were.
    EXPECT_EQ(fast->ple_StartSample, 0);
    EXPECT_EQ(fast->ple_EndZeit, 20000);
    // Close empties the clip at once, whatever its reference count is, so the two refused calls
    // below begin without a project.
    clip.Close();

    EXPECT_EQ(clip.AddProjects(std::span<ProjektInfo* const>()), E_INVALIDARG);
    ProjektInfo* none[] = {nullptr};
    // A list that holds nothing but null passes the argument check but yields nothing to copy,
    // which is E_FAIL; an empty list is already an invalid argument.
    EXPECT_EQ(clip.AddProjects(none), E_FAIL);
}

// A video with its soundtrack grouped below, loaded with a range of its
// material: the soundtrack is cut with the picture and keeps in step.
TEST_F(VirtualClipTest, FileToAddCutsAVideoWithItsSoundtrack) {
    SoundtrackReader reader;
    reader.file = Wav("Film_sound.wav", WavSpec{.frames = 20000});
    SetVideoSoundtrackServices(&reader);
    // The hook gives the video one channel of 20000 samples, the same length as the soundtrack
    // file, so one range can be cut from both.
    waveImport_.loadOther = [this](const char* path) -> ProjektInfo* {
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("Film.avi", folder.c_str(), SI_FLAG_VIDEO, 1, 20000);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (pi == nullptr) return nullptr;
        pi->pi_Periods = movie_->pi_Periods;
        std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", path);
        return pi;
    };
    CVirtClip clip;
    FileToAdd file;
    file.path = AviFile("Film.avi");
    file.start = 3000;
    file.end = 11000;
    const HRESULT added = clip.AddFile(file, 0, 0, 0);
    // The reader lives on this test's stack. It is taken out before the result is checked, because
    // a failing ASSERT returns from the test at once and would leave the services pointing to a
    // destroyed object.
    SetVideoSoundtrackServices(nullptr);
    ASSERT_EQ(added, S_OK);
    ProjektInfo* pi = clip.ClipProjectIfMade();
    ASSERT_EQ(Objects(pi, 0).size(), 1u);
    ASSERT_EQ(Objects(pi, 1).size(), 1u);
    PlayListEntry* video = Objects(pi, 0)[0];
    PlayListEntry* sound = Objects(pi, 1)[0];
    // Two ungrouped objects would also have equal numbers, so the number must first be shown not
    // to be 0.
    ASSERT_NE(video->ple_GroupNumber, 0);
    ASSERT_EQ(sound->ple_GroupNumber, video->ple_GroupNumber);
    for (PlayListEntry* o : {video, sound}) {
        // The range was given for the video, but its grouped partner must get the same cut: 3000
        // to 11000, which is 8000 samples on the track.
        EXPECT_EQ(o->ple_StartSample, 3000);
        EXPECT_EQ(o->ple_EndSample, 11000);
        EXPECT_EQ(o->ple_EndZeit - o->ple_StartZeit, 8000);
        EXPECT_TRUE(Consistent(o, 1.0));
    }
    EXPECT_EQ(sound->ple_StartZeit, video->ple_StartZeit);
    clip.Release();
}

}  // namespace
