// Project utilities: windows and sources of projects, lists of movies,
// tempo scaling of the range and the view, media name comparisons and the
// root record's scratch list.

#include "model/projects/project_utilities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/editing/project_length_view_records.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/tests/project_save_test_support.h"
#include "model/records/marker_list_entry.h"

namespace {

using save_test::SaveFixture;

class ProjektUtilitiesTest : public SaveFixture {};

// Grid lines every `step` samples, snapping to the nearest.
class CountingGridArranger : public ple_test::RecordingArranger {
public:
    int32_t SnapToGridInActiveView(ProjektInfo*, int32_t position, double, int) override {
        ++snaps;
        return (position + step / 2) / step * step;
    }
    int32_t step = 44105;
    int snaps = 0;
};

TEST_F(ProjektUtilitiesTest, WaveProjectIsASourceOnlyOfMoviesWithItsObjects) {
    ProjektInfo* other = AddMovie("Other.ZUZ", Folder());
    ASSERT_NE(other, nullptr);
    // Both projects are loaded at this point; what counts is an object in the movie that plays the
    // wave project, and there is none yet.
    EXPECT_FALSE(IsProjektUsedAsSource(media_, movie_));
    ASSERT_NE(AddObject(0, 500, 0), nullptr);
    EXPECT_TRUE(IsProjektUsedAsSource(media_, movie_));
    EXPECT_FALSE(IsProjektUsedAsSource(media_, other));
    EXPECT_FALSE(IsProjektUsedAsSource(nullptr, movie_));
    EXPECT_FALSE(IsProjektUsedAsSource(media_, nullptr));
}

TEST_F(ProjektUtilitiesTest, WindowsFindTheirMovie) {
    ProjektInfo* other = AddMovie("Other.ZUZ", Folder());
    ASSERT_NE(other, nullptr);
    int frame = 0, view = 0, child = 0, stray = 0;
    // The addresses of local variables serve as window handles; they are only compared. One movie
    // is found by its frame, one by its view, and the child window only through the layout
    // service.
    other->pi_FrameWnd = &frame;
    movie_->pi_View = &view;
    close_.layoutOwner = other;
    close_.layoutWindow = &child;
    EXPECT_EQ(FindVirtualProjektOfWindow(&frame), other);
    EXPECT_EQ(FindVirtualProjektOfWindow(&view), movie_);
    EXPECT_EQ(FindVirtualProjektOfWindow(&child), other);
    EXPECT_EQ(FindVirtualProjektOfWindow(&stray), nullptr);
    EXPECT_EQ(FindVirtualProjektOfWindow(nullptr), nullptr);
    // The locals end with this test, but the projects live on into the fixture's teardown, so the
    // addresses must not stay in them.
    other->pi_FrameWnd = nullptr;
    movie_->pi_View = nullptr;
}

TEST_F(ProjektUtilitiesTest, HoverLinkIsAskedOnlyOfFilesThatOpen) {
    const std::string file = Folder() + "object.obj";
    Touch(file);
    EXPECT_FALSE(HasLinkedHoverFile(""));
    EXPECT_FALSE(HasLinkedHoverFile(nullptr));
    EXPECT_FALSE(HasLinkedHoverFile((Folder() + "missing.obj").c_str()));
    // A folder exists on disk but is no file to read, so it must be turned away like a missing
    // path.
    EXPECT_FALSE(HasLinkedHoverFile(TempFolder().c_str()));
    // None of the four refusals may have reached the service.
    EXPECT_TRUE(save_.hoverAsks.empty());
    EXPECT_TRUE(HasLinkedHoverFile(file.c_str()));
    save_.hoverAnswer = 0;
    EXPECT_FALSE(HasLinkedHoverFile(file.c_str()));
    // One ask for each call with the real file, including the one answered with 0.
    EXPECT_EQ(save_.hoverAsks.size(), 2u);
}

TEST_F(ProjektUtilitiesTest, TempoScalingMovesTheRangeAndSnapsNearGridLines) {
    CountingGridArranger grid;
    // The arranger is a local variable, so the fixture's own has to be put back at the end of the
    // test, before this one is destroyed.
    SetArrangerServices(&grid);
    FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
    movie_->pi_Size = 1000000;
    // Clears the cursor list first, so every case starts with exactly one START and one END and
    // nothing is left from the case before.
    auto place = [&](int32_t start, int32_t end) {
        FreeCursorList(&movie_->pi_CursorList, &movie_->pi_CursorCount);
        CursorDescription s{start, start, 0x7FFF, -0x8000, nullptr};
        CursorDescription e{end, end, 0x7FFF, -0x8000, nullptr};
        NewCursorEntry(movie_, MARKER_START, &s, nullptr);
        NewCursorEntry(movie_, MARKER_END, &e, nullptr);
    };

    // Factors 1 and 0 change nothing.
    place(88200, 441000);
    // The values a ten-millionth away from 1 and 0 show that the comparison has a tolerance. A
    // return of 0 stands for nothing done.
    for (double f : {1.0, 1.0 + 1e-7, 0.0, -1e-7})
        EXPECT_EQ(ScaleStartEndMarkersByTempo(movie_, f), 0);
    EXPECT_EQ(GetStartCursorPos(movie_), 88200);
    EXPECT_EQ(grid.snaps, 0);

    // START 88200 / 2 = 44100 lies 5 samples from the grid line 44105.
    ScaleStartEndMarkersByTempo(movie_, 2.0);
    EXPECT_EQ(GetStartCursorPos(movie_), 44105);
    EXPECT_EQ(GetEndCursorPos(movie_), 220500);  // 15 samples from 220525: not caught

    // Slower: 22050 * 2 = 44100 would snap, but the range to the old END
    // would not stay longer than 4410 samples.
    place(22050, 47000);
    ScaleStartEndMarkersByTempo(movie_, 0.5);
    // Snapping to 44105 would leave 47000 - 44105 = 2895 samples up to the old END, which is under
    // the limit, so the exact 44100 stays. END at 94000 is 5790 samples from its nearest line,
    // 88210, and is not caught either.
    EXPECT_EQ(GetStartCursorPos(movie_), 44100);
    EXPECT_EQ(GetEndCursorPos(movie_), 94000);

    // START moving beyond the old END: the range keeps its order.
    place(100000, 150000);
    // START goes to 200000, past the old END at 150000. Had the new START been held against the
    // old END for good, the range would have been turned round or cut; both ends must arrive at
    // twice their position.
    ScaleStartEndMarkersByTempo(movie_, 0.5);
    EXPECT_EQ(GetStartCursorPos(movie_), 200000);
    EXPECT_EQ(GetEndCursorPos(movie_), 300000);

    // A START at 0 stays; END is measured against it.
    place(0, 88200);
    ScaleStartEndMarkersByTempo(movie_, 2.0);
    EXPECT_EQ(GetStartCursorPos(movie_), 0);
    // 88200 / 2 = 44100 is 5 samples from the line at 44105, and the range from 0 is long enough,
    // so END snaps here.
    EXPECT_EQ(GetEndCursorPos(movie_), 44105);
    EXPECT_EQ(ScaleStartEndMarkersByTempo(nullptr, 2.0), 0);
    SetArrangerServices(&arranger_);
}

TEST_F(ProjektUtilitiesTest, ViewRangeIsDividedAndSpreadOverTheTracks) {
    ProjektParams p = VirtualParams("Tracks.ZUZ");
    p.pp_TrackCount = 3;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    SampleViewRecord* record = GetCurrentViewTrackRecord(pi);
    ASSERT_NE(record, nullptr);
    // Odd numbers, so that halving leaves a fraction: 1001 / 2 = 500.5 must become 500 and 9001 /
    // 2 = 4500.5 must become 4500.
    record->svr_Rect.StartSample = 1001;
    record->svr_Rect.EndSample = 9001;
    EXPECT_EQ(ScaleViewRangeByTempo(pi, 1.0), 0);
    EXPECT_EQ(record->svr_Rect.StartSample, 1001);

    EXPECT_EQ(ScaleViewRangeByTempo(pi, 2.0), 1);
    // The range was set in one record only, yet the first view record of each track must now carry
    // the divided values and ask for a redraw.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr;
         si = ListNextAs(si)) {
        EXPECT_EQ(si->si_ViewRecords[0].svr_Rect.StartSample, 500);  // truncated
        EXPECT_EQ(si->si_ViewRecords[0].svr_Rect.EndSample, 4500);
        EXPECT_NE(si->si_ViewRecords[0].svr_Rect.RedrawBits & kViewRectMustRedraw, 0);
    }
    EXPECT_EQ(ScaleViewRangeByTempo(nullptr, 2.0), 0);
}

TEST_F(ProjektUtilitiesTest, MovieListsFilterAndSort) {
    // The three names sort as Alpha, beta, gamma, while the movies were created in the order beta,
    // Alpha, gamma, so sorted and unsorted results differ.
    std::strcpy(movie_->pi_FileName, "beta.ZUZ");
    ProjektInfo* alpha = AddMovie("Alpha.ZUZ", Folder());
    ProjektInfo* gamma = AddMovie("gamma.ZUZ", Folder());
    ASSERT_TRUE(alpha && gamma);
    int view = 0;
    alpha->pi_View = &view;
    gamma->pi_View = &view;

    std::vector<ProjektInfo*> list;
    EXPECT_EQ(CollectVirtualProjekte(&list, 0, 0), 0);
    EXPECT_EQ(list, (std::vector<ProjektInfo*>{alpha, movie_, gamma}));

    list.clear();
    // Mode 1 sorts downwards. The fixture's movie has no view, so the filter drops it and two
    // remain.
    EXPECT_EQ(CollectVirtualProjekte(&list, 1, kCollectShownOnly), 0);
    EXPECT_EQ(list, (std::vector<ProjektInfo*>{gamma, alpha}));

    list = {gamma};
    // Mode 2 does not sort and returns 1, where modes 0 and 1 return 0. The list is not emptied
    // first, so gamma, already in it, appears twice.
    EXPECT_EQ(CollectVirtualProjekte(&list, 2, 0), 1);
    EXPECT_EQ(list,
              (std::vector<ProjektInfo*>{gamma, movie_, alpha, gamma}));  // appended in list order

    list = {media_};
    // Unlike the function above, this one replaces the content: the media project put in
    // beforehand is gone. The result is the number of movies found.
    EXPECT_EQ(CollectShownProjekte(nullptr, &list), 2);
    EXPECT_EQ(list, (std::vector<ProjektInfo*>{alpha, gamma}));
    EXPECT_EQ(CollectShownProjekte(
                  [](ProjektInfo* pi) { return pi->pi_FileName[0] == 'g' ? 1 : 0; }, &list),
              1);
    EXPECT_EQ(list, std::vector<ProjektInfo*>{gamma});
    // Without a list the function still counts.
    EXPECT_EQ(CollectShownProjekte(nullptr, nullptr), 2);
    alpha->pi_View = nullptr;
    gamma->pi_View = nullptr;

    EXPECT_EQ(LogicalNot(0), 1);
    EXPECT_EQ(LogicalNot(5), 0);
    EXPECT_EQ(LogicalNot(-1), 0);
}

TEST_F(ProjektUtilitiesTest, ParentSoundAndSiblingFiles) {
    // media_ is "media" in the temporary folder; a file of that name elsewhere
    // counts when the loaded project was extracted from exactly that file.
    std::strcpy(media_->pi_ParentVideoFilePath, "/videos/media");
    EXPECT_TRUE(IsLoadedElsewhereAsParentSound("/videos/media", nullptr));
    EXPECT_FALSE(IsLoadedElsewhereAsParentSound("/elsewhere/media", nullptr));
    EXPECT_FALSE(IsLoadedElsewhereAsParentSound("/videos/unknown", nullptr));
    EXPECT_FALSE(IsLoadedElsewhereAsParentSound("", nullptr));
    // The project's own file is never "elsewhere".
    const std::string own = Folder() + "media";
    std::strcpy(media_->pi_ParentVideoFilePath, own.c_str());
    // The parent path equals the file asked about, so that match alone would say yes; the project
    // being loaded from this very path has to outweigh it.
    EXPECT_FALSE(IsLoadedElsewhereAsParentSound(own.c_str(), nullptr));

    struct Case {
        const char* path;
        bool sibling;
    };
    std::strcpy(media_->pi_SourceFileName, "/videos/Clip.avi");
    std::strcpy(media_->pi_ParentVideoFilePath, "/videos/Clip.mpg");
    // A sibling shares the base name, in the same case, but has another extension; the folder does
    // not matter. Clip.AVI fails because it differs from the source only in the case of its
    // extension, and Clip.mpg because it is the parent video itself.
    const Case cases[] = {
        {"/videos/Clip.wav", true},   {"/other/Clip.WAV", true},   {"/videos/Clip.AVI", false},
        {"/videos/Clip.avi", false},  {"/videos/Clip.mpg", false}, {"/videos/clip.wav", false},
        {"/videos/Other.wav", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSiblingOfSourceFile(c.path, media_), c.sibling) << c.path;
    // Without a source name there is nothing to be a sibling of, so the path accepted above is now
    // refused.
    media_->pi_SourceFileName[0] = '\0';
    EXPECT_FALSE(IsSiblingOfSourceFile("/videos/Clip.wav", media_));
    EXPECT_FALSE(IsSiblingOfSourceFile("/videos/Clip.wav", nullptr));
}

TEST_F(ProjektUtilitiesTest, ObjectOffsetsScaleByTheFactorRoundedToNearest) {
    PlayListEntry* ple = AddObject(0, 500, 0);
    ASSERT_NE(ple, nullptr);
    struct Case {
        double factor;
        int32_t start, end;  // before
        int32_t startAfter, endAfter;
    };
    // The row with 1.0000005 shows the tolerance around 1: 1000001 times that factor is about
    // 1000001.5 and would round to 1000002, but the offset must stay as it is.
    const Case cases[] = {
        {2.0, 100, 250, 200, 500},
        {1.5, 3, 5, 5, 8},          // 4.5 and 7.5: halves away from zero
        {0.5, 0, 7, 0, 4},          // an offset of 0 stays 0
        {1.0, 100, 250, 100, 250},  // a factor of 1 changes nothing
        {1.0000005, 1000001, 3, 1000001, 3},
        {3.0, -40, 0, -40, 0},  // only offsets above 0 are scaled
    };
    for (const Case& c : cases) {
        ple->ple_StartOffset = c.start;
        ple->ple_EndOffset = c.end;
        // The return value is the end offset after the call, also when nothing was scaled, as in
        // the row with -40 and 0.
        EXPECT_EQ(ScaleObjectOffsets(ple, c.factor), c.endAfter) << c.factor;
        EXPECT_EQ(ple->ple_StartOffset, c.startAfter) << c.factor;
        EXPECT_EQ(ple->ple_EndOffset, c.endAfter) << c.factor;
    }
    EXPECT_EQ(ScaleObjectOffsets(nullptr, 2.0), 0);
}

TEST_F(ProjektUtilitiesTest, ScratchListEntriesAreFreed) {
    SampleBase* root = GetSampleBase();
    // The total is compared with this starting value rather than with 0, so memory of the same
    // type held elsewhere does not disturb the test.
    const int64_t before = MemTypeBytes[kRootScratchMemType].load();
    for (int i = 0; i < 3; ++i) {
        // The entries must come from TrackedAlloc under this memory type, because the list owns
        // them once they are added and FreeRootScratchList gives them back to the same total.
        auto* entry = static_cast<RootScratchEntry*>(
            TrackedAlloc(sizeof(RootScratchEntry), kRootScratchMemType));
        ASSERT_NE(entry, nullptr);
        std::strcpy(entry->rse_Name, "remembered.wav");
        ListAddTail(&root->sb_EntryList, &entry->rse_Node, &root->sb_EntryCount, kListLockGlobal);
    }
    EXPECT_GT(MemTypeBytes[kRootScratchMemType].load(), before);
    FreeRootScratchList();
    EXPECT_EQ(root->sb_EntryCount, 0);
    EXPECT_TRUE(ListIsEmpty(&root->sb_EntryList));
    EXPECT_EQ(MemTypeBytes[kRootScratchMemType].load(), before);
    // A second call meets an empty list and must get through it without harm.
    FreeRootScratchList();
}

}  // namespace
