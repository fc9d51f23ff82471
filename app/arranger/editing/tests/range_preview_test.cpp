// The scrub mode's range preview on a real movie: the range follows the
// pointer, playback starts only when the movie has sound and with the
// playback word's bit 8 cleared for it, a second start changes nothing, the
// stop gives the word back; and the small lookups beside it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/arranger/editing/range_preview.h"
#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/views/view_services.h"
#include "model/objects/object_queries.h"
#include "platform/afx/wnd.h"

namespace {

// Keeps a copy of the playback word at the moment of each toggle, because the word in the movie is
// given back at the stop and could no longer show what playback started with.
class RecordingTransport final : public IProjectViewServices {
public:
    std::vector<uint32_t> toggles;  // the playback word at each toggle
    void ToggleProjectPlayback(ProjektInfo* pi, int) override { toggles.push_back(pi->pi_PlayMode); }
};

class RangePreview : public editing_test::EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        SetProjectViewServices(&transport_);
    }
    void TearDown() override {
        // IsRangePreviewPlaying() takes no movie, so the running state outlives a test. Stopping
        // here, while the transport and the movie still exist, keeps a failed test from handing a
        // running preview to the next one. With nothing running the call just returns false.
        StopRangePreview(movie_);
        SetProjectViewServices(nullptr);
        EditingFixture::TearDown();
    }
    RecordingTransport transport_;
};

TEST_F(RangePreview, AMovieWithoutSoundGetsTheRangeButDoesNotPlay) {
    Add(0, 0, 50000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindFirstSoundObject(movie_), nullptr);
    // The length comes before the start: 10000 samples from 20000 give the range 20000 to 30000.
    EXPECT_EQ(StartRangePreview(movie_, 10000, 20000), 0);
    // True although nothing was toggled: it tells that a preview is active, not that sound is
    // heard.
    EXPECT_TRUE(IsRangePreviewPlaying());
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 20000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 30000);
    EXPECT_TRUE(transport_.toggles.empty());
    MoveRangePreview(movie_, 25000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 25000);
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Right, 35000) << "the length stays";
    EXPECT_TRUE(StopRangePreview(movie_));
    EXPECT_FALSE(IsRangePreviewPlaying());
    EXPECT_FALSE(StopRangePreview(movie_)) << "nothing runs any more";
}

TEST_F(RangePreview, SoundPlaysWithBitEightClearedAndTheStopGivesTheWordBack) {
    PlayListEntry* sound = Add(1, 0, 50000, SI_FLAG_RAM);
    Add(0, 0, 50000, SI_FLAG_VIDEO);
    EXPECT_EQ(FindFirstSoundObject(movie_), sound);
    movie_->pi_PlayMode = 0x1FF;
    StartRangePreview(movie_, 10000, 5000);
    ASSERT_EQ(transport_.toggles.size(), 1u);
    // 0x1FF with bit 8 (0x100) cleared is 0x0FF; the lower bits pass through unchanged.
    EXPECT_EQ(transport_.toggles[0], 0x0FFu);
    // Had this start been accepted, the left edge would be 40000 and a second toggle would be
    // recorded.
    EXPECT_EQ(StartRangePreview(movie_, 999, 40000), 0) << "a second start changes nothing";
    EXPECT_EQ(movie_->pi_RangeInfo.ri_Left, 5000);
    EXPECT_EQ(transport_.toggles.size(), 1u);
    EXPECT_TRUE(StopRangePreview(movie_));
    EXPECT_EQ(movie_->pi_PlayMode, 0x1FFu);
}

TEST_F(RangePreview, AReleaseInsideTheViewIsNeverOverTheExplorer) {
    CWnd view;
    // A borderless popup at 0,0 has the same client and screen coordinates, so 100,100 is inside
    // its 400 by 300 pixels and 900,100 is to the right of it.
    ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr));
    EXPECT_FALSE(IsReleasedOverExplorer(movie_, view.m_hWnd, 100, 100));
    EXPECT_FALSE(IsReleasedOverExplorer(movie_, view.m_hWnd, 900, 100)) << "outside, but there is no explorer";
    EXPECT_FALSE(IsReleasedOverExplorer(movie_, nullptr, 900, 100));
    EXPECT_FALSE(SaveObjectsToExplorer(movie_, {Add(0, 0, 100)}, POINT{900, 100})) << "nothing saved without it";
    view.DestroyWindow();
}

}  // namespace
