// Snapping a dragged object in a view: the range start and play cursor
// first, then the object edges of its own track, then those of the nearest
// tracks above and below, then the grid through its start, end or hot
// point; finally the grid.
#include <gtest/gtest.h>

#include "app/arranger/editing/object_edit_snapping.h"
#include "app/arranger/editing/snap_positions.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/program_settings.h"

namespace object_edit_snapping_test {

class ObjectEditSnapping : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        saved_ = *ProgramSettingsAccess();
        {
            ProgramSettingsAccess settings;
            settings->GridFlags = 0;
            settings->AlwaysSnapToFrames = 1;
        }
        ProjektParams m = VirtualParams("Movie");
        m.pp_TrackCount = 3;
        pi_ = CreateProjekt(&m, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Periods = 48000;
        pi_->pi_FrameRate = 25.0;
        pi_->pi_Size = 480000;
        pi_->pi_RasterOn = 1;
        pi_->pi_RasterUnit = 2;  // grid lines every 5000 samples
        pi_->pi_SamplesPerUnit = 5000.0;
        pi_->pi_GridMode = 6;
        pi_->pi_RangeInfo.ri_Left = pi_->pi_RangeInfo.ri_Right = 20000;
        // 1000 pixels over 100000 samples: the ten-pixel snap distance is 1000 samples.
        view_.Width = 1000;
        view_.Height = 50;
        view_.EndSample = 100000;
        media_ = CreateProjekt(&(wave_ = WaveParams("media", TempFolder().c_str(), SI_FLAG_RAM, 1, 48000)),
                               CPO_NO_OVERVIEWS);
        ASSERT_NE(media_, nullptr);
        // Track 0 above holds [30000, 40000), track 2 below [62000, 70000);
        // the object is dragged on track 1.
        ASSERT_NE(projekt_test::AddObjectOfMedia(GetTrack(pi_, 0), media_, 30000, 40000), nullptr);
        ASSERT_NE(projekt_test::AddObjectOfMedia(GetTrack(pi_, 2), media_, 62000, 70000), nullptr);
    }
    void TearDown() override {
        *ProgramSettingsAccess() = saved_;
        ProjektFixture::TearDown();
    }
    ProgramSettings saved_{};
    ProjektParams wave_{};
    ProjektInfo* pi_ = nullptr;
    ProjektInfo* media_ = nullptr;
    ViewRect view_{};
};

// A dragged object of 5000 samples held 2000 samples in.
TEST_F(ObjectEditSnapping, DraggedObjectTakesTheFirstTargetThatHolds) {
    struct Case {
        const char* what;
        int32_t position;
        int32_t expected;
    };
    const Case cases[] = {
        {"its start onto the range start", 20300, 20000},
        {"its end onto an edge of the track above", 34600, 35000},
        {"its start onto an edge of the track below, off the grid", 61700, 62000},
        {"its hot point onto a grid line", 47300, 48000},
        {"nothing near: where it is", 41500, 41500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SnapDraggedObject(pi_, GetTrack(pi_, 1), &view_, c.position, 2000, 5000), c.expected) << c.what;
    }
    EXPECT_EQ(SnapDraggedObject(pi_, GetTrack(pi_, 1), &view_, 34600, 2000, 5000, DragMode::ContentDrag), 34600)
        << "the media dragged inside the object takes no targets";
    pi_->pi_RasterOn = 0;
    EXPECT_EQ(SnapDraggedObject(pi_, GetTrack(pi_, 1), &view_, 20300, 2000, 5000), 20300);
}

// Of start, end and hot point the one that lands nearest the position wins.
TEST_F(ObjectEditSnapping, SpanSnapsByItsNearestPoint) {
    bool snapped = false;
    // Start 39200 would move 800 onto 40000; the end 40200 moves the object by 200.
    EXPECT_EQ(SnapObjectSpan(pi_, GetTrack(pi_, 0), &view_, 39200, 0, 1000, kSnapUnselectedObjectEdges, &snapped),
              39000);
    EXPECT_TRUE(snapped);
    EXPECT_EQ(SnapObjectSpan(pi_, GetTrack(pi_, 1), &view_, 39200, 0, 1000, kSnapUnselectedObjectEdges, &snapped),
              39200);
    EXPECT_FALSE(snapped) << "no edge on that track";
    EXPECT_EQ(SnapObjectSpan(pi_, GetTrack(pi_, 0), &view_, 44500, 0, 0, kSnapGridNear, &snapped), 45000);
    EXPECT_TRUE(snapped);
    // A hot point already on a grid line holds the object where it is.
    EXPECT_EQ(SnapObjectSpan(pi_, GetTrack(pi_, 0), &view_, 44500, 500, 0, kSnapGridNear, &snapped), 44500);
    EXPECT_TRUE(snapped);
}

}  // namespace object_edit_snapping_test
