// REPLACE as an insert mode: wave files dropped onto objects, lists of
// files, the selected objects of the current project, and refusals that
// leave the arrangement and its undo history as they were.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "model/import/virtual_clip.h"
#include "model/insert/add_file.h"
#include "model/insert/add_file_classes.h"
#include "model/insert/insert_mode.h"
#include "model/insert/tests/add_file_test_support.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_queries.h"

namespace {

using load_test::WavSpec;
using SpanList = std::vector<std::pair<int32_t, int32_t>>;

// Gives each test its own REPLACE object next to the base fixture's movie. The object is made
// after the base set-up and released before the base tear-down, so it never outlives the project
// data it works on.
class AddFileReplaceTest : public load_test::AddFileFixture {
protected:
    void SetUp() override {
        AddFileFixture::SetUp();
        ASSERT_EQ(CreateAddFileToArrangement(CLSID_AddFileReplace, &replace_), S_OK);
    }
    void TearDown() override {
        // GoogleTest runs TearDown even when an ASSERT in SetUp failed, so the pointer can still
        // be null here.
        if (replace_ != nullptr) replace_->Release();
        AddFileFixture::TearDown();
    }
    using AddFileFixture::Place;
    // Declaring this overload would hide the base class's Place, which takes the project first;
    // the using line above keeps both callable.
    PlayListEntry* Place(const std::string& name, int32_t track, int32_t position, int32_t frames) {
        return Place(movie_, name, track, position, frames);
    }
    std::string WavOf(const std::string& name, int32_t frames) { return Wav(name, WavSpec{.frames = frames}); }
    static FileToAdd File(const std::string& path) {
        FileToAdd file;
        file.path = path;
        return file;
    }
    // The media file name of every object of the track.
    std::vector<std::string> Names(int32_t track) {
        std::vector<std::string> names;
        // An object without a media project adds an empty name instead of being skipped, so index
        // i of the result is still the i-th object of the track.
        for (PlayListEntry* o : Objects(movie_, track))
            names.emplace_back(o->ple_Projekt != nullptr ? o->ple_Projekt->pi_FileName : "");
        return names;
    }

    IAddFileToArrangement* replace_ = nullptr;
};

TEST_F(AddFileReplaceTest, ReplaceIsTheFifthInsertMode) {
    EXPECT_EQ(replace_->GetMode(), 5);
    void* same = nullptr;
    ASSERT_EQ(replace_->QueryInterface(IID_IAddFileToArrangement, &same), S_OK);
    EXPECT_EQ(same, replace_);
    // Gives back the reference that QueryInterface added through the same pointer; the fixture's
    // own reference remains for TearDown.
    replace_->Release();
    EXPECT_EQ(SetInsertMode(5), S_OK);
    EXPECT_EQ(GetInsertMode(), 5);
    // Mode 5 is current by now, and choosing the current mode again is refused rather than treated
    // as a success.
    EXPECT_EQ(SetInsertMode(5), E_FAIL);
    // The clip objects of the other modes place REPLACE material the same way when asked to.
    HRESULT accepted = E_FAIL;
    auto* clip = new CAddFileToArrangementVirtClip(CLSID_AddFileReplace, &accepted);
    EXPECT_EQ(accepted, S_OK);
    EXPECT_EQ(clip->GetMode(), 5);
    // The test holds its own reference on the object made with new for the whole Add and gives it
    // back with NonDelegatingRelease at the end.
    clip->NonDelegatingAddRef();
    ASSERT_NE(Place("Old.wav", 1, 0, 10000), nullptr);
    EXPECT_EQ(clip->Add(File(WavOf("New.wav", 8000)), movie_, 0, 1, 0), S_OK);
    // The 10000-frame object is gone and the new one keeps its own 8000 frames; it is not
    // stretched to the old end.
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 8000}}));
    clip->NonDelegatingRelease();
}

TEST_F(AddFileReplaceTest, DroppedFileTakesThePlaceOfTheObjectAndPushesTheRest) {
    ASSERT_NE(Place("A.wav", 1, 0, 10000), nullptr);
    ASSERT_NE(Place("B.wav", 1, 10000, 10000), nullptr);
    ASSERT_NE(Place("Under.wav", 2, 30000, 5000), nullptr);
    const int32_t undo = movie_->pi_UndoCount;

    EXPECT_EQ(replace_->Add(File(WavOf("C.wav", 15000)), movie_, 0, 1, 0), S_OK);

    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 15000}, {15000, 25000}}));
    EXPECT_EQ(Names(1), (std::vector<std::string>{"C.wav", "B.wav"}));
    EXPECT_EQ(Spans(movie_, 2), (SpanList{{35000, 40000}}));
    // Replacing and pushing together count as one undo step.
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // The clip is closed again.
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
}

TEST_F(AddFileReplaceTest, ShiftCutsTheLongerFileAndMovesNothing) {
    ASSERT_NE(Place("A.wav", 1, 0, 10000), nullptr);
    ASSERT_NE(Place("B.wav", 1, 10000, 10000), nullptr);
    // With Shift the old object's span is the limit: 15000 frames are cut to the 10000 that A.wav
    // had, so B.wav can stay at 10000.
    EXPECT_EQ(replace_->Add(File(WavOf("C.wav", 15000)), movie_, 0, 1, kAddShift), S_OK);
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 10000}, {10000, 20000}}));
    EXPECT_EQ(Names(1), (std::vector<std::string>{"C.wav", "B.wav"}));
}

TEST_F(AddFileReplaceTest, WithoutAnObjectThereTheFileIsPasted) {
    ASSERT_NE(Place("A.wav", 1, 0, 10000), nullptr);
    // No object lies at 50000, so nothing is replaced and the file is placed there with its own
    // 3000 frames.
    EXPECT_EQ(replace_->Add(File(WavOf("C.wav", 3000)), movie_, 50000, 1, 0), S_OK);
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 10000}, {50000, 53000}}));
    // With the position flag the object nearest to the position is replaced.
    EXPECT_EQ(replace_->Add(File(WavOf("D.wav", 2000)), movie_, 46000, 1, kAddAtPosition | kAddShift), S_OK);
    // 46000 lies in the gap, 36000 behind the end of A.wav but only 4000 before C.wav, so C.wav is
    // the one replaced. D.wav starts where C.wav did, at 50000 and not at 46000, and being shorter
    // it leaves Shift nothing to cut.
    EXPECT_EQ(Names(1), (std::vector<std::string>{"A.wav", "D.wav"}));
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 10000}, {50000, 52000}}));
}

TEST_F(AddFileReplaceTest, ListReplacesTheObjectAndItsFollowersThenAppends) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(Place("Old" + std::to_string(i) + ".wav", 1, i * 10000, 10000), nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) files.push_back(WavOf("New" + std::to_string(i) + ".wav", 10000));
    const int32_t undo = movie_->pi_UndoCount;

    // Three files take the three old objects in order; the fourth finds no follower left and
    // starts at 30000, where the third ends. The whole list is one undo step, and no clip stays
    // open.
    EXPECT_EQ(replace_->Add(std::span<const std::string>(files), movie_, 0, 1, 0), S_OK);

    EXPECT_EQ(Names(1), (std::vector<std::string>{"New0.wav", "New1.wav", "New2.wav", "New3.wav"}));
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 10000}, {10000, 20000}, {20000, 30000}, {30000, 40000}}));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
}

TEST_F(AddFileReplaceTest, FileOfAListThatCannotBeLoadedKeepsItsObjectForTheNext) {
    ASSERT_NE(Place("Old0.wav", 3, 0, 10000), nullptr);
    ASSERT_NE(Place("Old1.wav", 3, 10000, 10000), nullptr);
    const std::vector<std::string> files{WavOf("New0.wav", 10000), TempPath("missing.wav"), WavOf("New2.wav", 10000)};
    // The missing file does not use up an object: New0.wav takes Old0.wav, the failure leaves
    // Old1.wav in place, and New2.wav takes it. S_FALSE reports that only part of the list was
    // placed.
    EXPECT_EQ(replace_->Add(std::span<const std::string>(files), movie_, 0, 3, 0), S_FALSE);
    EXPECT_EQ(Names(3), (std::vector<std::string>{"New0.wav", "New2.wav"}));

    // No file at all: the first failure, nothing changed, no undo step.
    const auto before = Observe(movie_);
    const std::vector<std::string> bad{TempPath("missing.wav"), TempPath("gone.wav")};
    EXPECT_EQ(replace_->Add(std::span<const std::string>(bad), movie_, 0, 3, 0), E_FAIL);
    EXPECT_EQ(Observe(movie_), before);
    const std::vector<std::string> none;
    // An empty list is not an error: it answers S_FALSE, whereas a list in which every file fails
    // answers E_FAIL.
    EXPECT_EQ(replace_->Add(std::span<const std::string>(none), movie_, 0, 3, 0), S_FALSE);
    EXPECT_EQ(replace_->Add(std::span<const std::string>(files), movie_, 0, 4, 0), E_INVALIDARG);
    // The list form refuses a negative position with E_INVALIDARG; the single-file form answers
    // E_FAIL for it, as RefusedReplaceChangesNothing expects.
    EXPECT_EQ(replace_->Add(std::span<const std::string>(files), movie_, -1, 3, 0), E_INVALIDARG);
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(AddFileReplaceTest, StoryboardSlotPicksTheObject) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(Place("Old" + std::to_string(i) + ".wav", 0, i * 10000, 10000), nullptr);
    // With kAddStoryboard the position argument is a slot index counted from 0, not a sample
    // position: 1 picks Old1.wav, which starts at 10000.
    EXPECT_EQ(replace_->Add(File(WavOf("Slot.wav", 10000)), movie_, 1, 0, kAddStoryboard), S_OK);
    EXPECT_EQ(Names(0), (std::vector<std::string>{"Old0.wav", "Slot.wav", "Old2.wav"}));
    // Past the last slot: behind the track's content.
    EXPECT_EQ(replace_->Add(File(WavOf("End.wav", 1000)), movie_, 7, 0, kAddStoryboard), S_OK);
    // Slot 7 does not exist among three objects, so the file is appended at 30000, the end of the
    // last one, and ends at 31000.
    EXPECT_EQ(Spans(movie_, 0).back(), (std::pair<int32_t, int32_t>{30000, 31000}));
}

// Walks through the refusals one by one against a single snapshot, so a change left behind by any
// of them fails the comparison at the end.
TEST_F(AddFileReplaceTest, RefusedReplaceChangesNothing) {
    ASSERT_NE(Place("A.wav", 1, 0, 10000), nullptr);
    const auto before = Observe(movie_);
    const std::string wav = WavOf("C.wav", 15000);
    EXPECT_EQ(replace_->Add(File(wav), nullptr, 0, 1, 0), E_INVALIDARG);
    // Track indexes start at 0, so kTrackCount is the first one out of range.
    EXPECT_EQ(replace_->Add(File(wav), movie_, 0, kTrackCount, 0), E_INVALIDARG);
    EXPECT_EQ(replace_->Add(File(TempPath("missing.wav")), movie_, 0, 1, 0), E_FAIL);
    EXPECT_EQ(replace_->Add(File(wav), movie_, -1, 1, 0), E_FAIL);
    FileToAdd inverted = File(wav);
    // A range that ends before it starts is refused as a failure, not swapped or ignored.
    inverted.start = 500;
    inverted.end = 100;
    EXPECT_EQ(replace_->Add(inverted, movie_, 0, 1, 0), E_FAIL);
    EXPECT_EQ(Observe(movie_), before);
    EXPECT_EQ(Spans(movie_, 1), (SpanList{{0, 10000}}));
    // Only the movie is still open: the failed calls left no clip behind.
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 1);
}

TEST_F(AddFileReplaceTest, SelectedObjectOfTheCurrentProjectIsReplaced) {
    PlayListEntry* a = Place("A.wav", 1, 0, 10000);
    PlayListEntry* b = Place("B.wav", 1, 10000, 10000);
    ASSERT_NE(b, nullptr);
    // With null as the object to keep, nothing stays selected;
    // SourceRangeReplacesTheSelectedObject passes an object here to leave just that one selected.
    ClearObjectSelection(movie_, nullptr);
    const std::string wav = WavOf("C.wav", 10000);

    // Nothing selected, or no current project: refused, nothing changes.
    const auto before = Observe(movie_);
    EXPECT_EQ(replace_->Add(File(wav), 0), E_FAIL);
    EXPECT_EQ(replace_->Add(std::span<const std::string>(std::vector<std::string>{wav, wav}), 0), E_FAIL);
    // An object is selected this time, so the refusal can only come from the missing current
    // project.
    host_.current = nullptr;
    a->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(replace_->Add(File(wav), 0), E_FAIL);
    EXPECT_EQ(Observe(movie_), before);
    host_.current = movie_;

    // A.wav is still selected from the refusal check above, so both objects are selected now and
    // X.wav and Y.wav replace them in turn.
    b->ple_Flags |= PLE_SELECTED;
    const int32_t undo = movie_->pi_UndoCount;
    const std::vector<std::string> two{WavOf("X.wav", 10000), WavOf("Y.wav", 10000)};
    EXPECT_EQ(replace_->Add(std::span<const std::string>(two), 0), S_OK);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"X.wav", "Y.wav"}));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // The new objects do not take over the selection, which is why the next step has to select one
    // by hand.
    EXPECT_EQ(FindFirstSelectedObject(movie_, nullptr), nullptr);

    Objects(movie_, 1)[1]->ple_Flags |= PLE_SELECTED;
    EXPECT_EQ(replace_->Add(File(wav), 0), S_OK);
    EXPECT_EQ(Names(1), (std::vector<std::string>{"X.wav", "C.wav"}));
    EXPECT_EQ(movie_->pi_UndoCount, undo + 2);
}

TEST_F(AddFileReplaceTest, SourceRangeReplacesTheSelectedObject) {
    ASSERT_NE(Place("A.wav", 1, 0, 10000), nullptr);
    PlayListEntry* b = Place("B.wav", 1, 10000, 10000);
    ASSERT_NE(b, nullptr);
    ClearObjectSelection(movie_, b);
    const std::string wav = WavOf("Source.wav", 40000);
    ProjektInfo* source = LoadProject(wav.c_str(), 1, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(source, nullptr);
    SourceRange range;
    // The range is 15000 long but B.wav covers only 10000 to 20000, so Shift has 5000 to cut.
    range.start = 10000;
    range.end = 25000;
    range.project = source;
    const int32_t undo = movie_->pi_UndoCount;

    EXPECT_EQ(replace_->Add(range, kAddShift), S_OK);

    EXPECT_EQ(Names(1), (std::vector<std::string>{"A.wav", "Source.wav"}));
    const PlayListEntry* fresh = Objects(movie_, 1)[1];
    // ple_StartSample is the offset into the source and ple_StartZeit the place in the movie; both
    // are 10000 here only because the range and B.wav start at the same number.
    EXPECT_EQ(fresh->ple_StartSample, 10000);
    EXPECT_EQ(fresh->ple_StartZeit, 10000);
    EXPECT_EQ(fresh->ple_EndZeit, 20000);  // cut to the old end with Shift
    EXPECT_EQ(movie_->pi_UndoCount, undo + 1);
    // Nothing selected any more: refused.
    const auto before = Observe(movie_);
    // B.wav took the selection with it when it was replaced, so a second call finds no target.
    EXPECT_EQ(replace_->Add(range, 0), E_FAIL);
    EXPECT_EQ(Observe(movie_), before);
}

TEST_F(AddFileReplaceTest, ProjectsReplaceTheSelectedObjectsInTurn) {
    ProjektParams p = VirtualParams("Other.VIP");
    p.pp_TrackCount = 2;
    ProjektInfo* other = CreateProjekt(&p, 0);
    ASSERT_NE(other, nullptr);
    ASSERT_NE(Place(other, "P0.wav", 0, 0, 4000), nullptr);
    ASSERT_NE(Place(other, "P1.wav", 0, 4000, 6000), nullptr);
    PlayListEntry* a = Place("A.wav", 2, 0, 10000);
    ASSERT_NE(Place("B.wav", 2, 10000, 10000), nullptr);
    PlayListEntry* c = Place("C.wav", 2, 20000, 10000);
    ASSERT_NE(c, nullptr);
    ClearObjectSelection(movie_, a);
    // Selects the first and third object and leaves B.wav between them unselected, to show that
    // replacing goes by selection and not by neighbours.
    c->ple_Flags |= PLE_SELECTED;
    const std::vector<ProjektInfo*> projects{other};
    const std::vector<ProjektInfo*> none;

    EXPECT_EQ(replace_->Add(std::span<ProjektInfo* const>(none), movie_, 0, 0, 0), E_INVALIDARG);
    // The target must be a project that is shown; other was only created, so it is refused.
    EXPECT_EQ(replace_->Add(std::span<ProjektInfo* const>(projects), other, 0, 0, 0), E_INVALIDARG);  // not shown
    EXPECT_EQ(replace_->Add(std::span<ProjektInfo* const>(projects), kAddShift), S_OK);

    EXPECT_EQ(Names(2), (std::vector<std::string>{"P0.wav", "B.wav", "P1.wav"}));
    // The single project supplies one object for each selected one: P0.wav starts at 0 with 4000
    // frames and P1.wav at 20000 with 6000. B.wav stays at 10000, so with Shift the gap behind a
    // shorter replacement is not closed.
    EXPECT_EQ(Spans(movie_, 2), (SpanList{{0, 4000}, {10000, 20000}, {20000, 26000}}));
    // The two left are the movie and other, which the call does not close.
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, 2);  // the clip is gone
}

}  // namespace
