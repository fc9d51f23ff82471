// The ripple behind a replaced object: what moves, and that refusals are reported.

#include <gtest/gtest.h>

#include "model/arrangement/arranger_services.h"
#include "model/editing/ripple.h"
#include "model/editing/tests/ripple_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "platform/base/hresult.h"

namespace {

using ripple_test::Snapshot;

// Lays out objects on a few tracks, ripples behind a position where some of them end, and compares
// starts, selection bits and the result code. S_OK stands for a move, S_FALSE for nothing to do,
// and a failure code for bad arguments or a refused move. The last test also installs a view
// service around the call.
class RippleAfterEndTest : public ripple_test::RippleFixture {};

// A view of [0, 1000) that follows the cursor: records what the END entry's
// move asks of it.
class FollowingView : public IArrangerServices {
public:
    bool ViewFollowsCursor() override { return true; }
    bool GetCurrentViewRange(ProjektInfo*, int32_t* start, int32_t* end) override {
        *start = 0;
        *end = 1000;
        return true;
    }
    void ScrollViewForCursor(ProjektInfo*, int32_t, int) override { ++scrolls; }
    void DrawPreviewFrame(ProjektInfo*, int32_t, bool) override { ++previewFrames; }
    int scrolls = 0;
    int previewFrames = 0;
};

TEST_F(RippleAfterEndTest, NothingToMoveOrRefusedLeavesAllAlone) {
    Add(0, 0, 1000);
    // The selected object gives the snapshots a selection bit to lose, as Take compares that flag
    // too.
    Select(Add(0, 1000, 2000));
    const Snapshot before = Take();
    EXPECT_EQ(RippleAfterObjectEnd(nullptr, 1000, 10, false, nullptr, 0, nullptr, -1, -1),
              E_INVALIDARG);
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, 0, false, nullptr, 0, nullptr, -1, -1), S_FALSE);
    // No object ends at 1500; the second one merely spans it, which does not count.
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1500, 10, false, nullptr, 0, nullptr, -1, -1), S_FALSE);
    EXPECT_EQ(Take(), before);
    // The object ending at 1000 cannot move 2000 to the left: refused, not success.
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, -2000, false, nullptr, 0, nullptr, -1, -1),
              E_FAIL);
    EXPECT_EQ(Take(), before);
}

TEST_F(RippleAfterEndTest, ObjectsEndingThereMoveAndTheirFollowersWithGroups) {
    PlayListEntry* a = Add(0, 0, 1000);
    PlayListEntry* b = Add(0, 1000, 2000, SI_FLAG_RAM, 3);
    PlayListEntry* bAudio = Add(2, 1000, 2000, SI_FLAG_RAM, 3);
    PlayListEntry* lone = Add(3, 0, 1000);  // ends there too: moves
    PlayListEntry* selected = Select(Add(4, 0, 500));
    // Track range 0 to 0 keeps track 3 out. Object a goes from [0, 1000) to [500, 1500), so the
    // next call uses 1500.
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1000, 500, false, nullptr, 0, nullptr, 0, 0), S_OK);
    EXPECT_EQ(a->ple_StartZeit, 500);
    EXPECT_EQ(lone->ple_StartZeit, 0);  // outside the range
    EXPECT_EQ(b->ple_StartZeit, 1000);  // without group partners the followers stay
    // Here lone stays because it ends at 1000, not at 1500.
    EXPECT_EQ(RippleAfterObjectEnd(movie_, 1500, 500, true, nullptr, 0, nullptr, -1, -1), S_OK);
    EXPECT_EQ(a->ple_StartZeit, 1000);
    EXPECT_EQ(b->ple_StartZeit, 1500);
    EXPECT_EQ(bAudio->ple_StartZeit, 1500);
    EXPECT_EQ(lone->ple_StartZeit, 0);
    EXPECT_NE(selected->ple_Flags & PLE_SELECTED, 0u);
    for (PlayListEntry* o : {a, b, bAudio, lone}) EXPECT_EQ(o->ple_Flags & PLE_SELECTED, 0u);
    // b and bAudio now end at 2500, which the project length must cover.
    EXPECT_GE(movie_->pi_Size, 2500);
}

TEST_F(RippleAfterEndTest, EndEntryAtTheLastObjectFollowsWithoutScrollingOrPreview) {
    Add(0, 0, 1000);
    Add(0, 1000, 2000);
    CursorDescription endAt{2000, 2000, 0x7FFF, -0x8000, nullptr};
    MarkerListEntry* end = NewCursorEntry(movie_, MARKER_END, &endAt, nullptr);
    ASSERT_NE(end, nullptr);
    ASSERT_EQ(end->mle_StartSample, 2000);
    FollowingView view;
    SetArrangerServices(&view);
    const HRESULT hr = RippleAfterObjectEnd(movie_, 2000, 500, false, nullptr, 0, nullptr, -1, -1);
    // The view lives on the stack, so it is taken out before the test returns. The ASSERTs, which
    // can return early, run before it is installed.
    SetArrangerServices(nullptr);
    EXPECT_EQ(hr, S_OK);
    EXPECT_EQ(end->mle_StartSample, 2500);
    EXPECT_NE(end->mle_Flags & kMarkerFlagRangeBlock, 0u);
    // 2500 lies outside the view's [0, 1000), yet moving the entry must not scroll.
    EXPECT_EQ(view.scrolls, 0);
    EXPECT_EQ(view.previewFrames, 0);
    EXPECT_GE(movie_->pi_Size, 2500);
}

}  // namespace
