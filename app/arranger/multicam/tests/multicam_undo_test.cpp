// Undo across multicam mode, through the real undo history: a step back to
// before the mode was switched on leaves it, a step forward into a cut made
// in the mode enters it again, and the camera picked last is found by its
// place among the restored objects. The model asks its two seams; the hosts
// here answer them as the program's do, with the mode's own calls.
#include <gtest/gtest.h>

#include "app/arranger/multicam/multicam_cut.h"
#include "app/arranger/multicam/multicam_mode.h"
#include "app/arranger/multicam/multicam_state.h"
#include "app/arranger/multicam/tests/multicam_fixture.h"
#include "model/arrangement/object_effects.h"
#include "model/undo/undo_history.h"
#include "model/undo/undo_services.h"

namespace multicam_undo_test {

class LeavingHost final : public projekt_test::RecordingHost {
public:
    void LeaveMulticamMode(ProjektInfo* pi) override { ::LeaveMulticamMode(pi); }
};

class EnteringHost final : public IUndoServices {
public:
    void EnterMulticamMode(ProjektInfo* pi) override { ::SwitchMulticamMode(pi, false); }
};

class MulticamUndo : public multicam_fixture::Multicam {
protected:
    void SetUp() override {
        Multicam::SetUp();
        cams_->pi_Size = kEnd;  // the history keeps what lies in the movie's length
        SetProjectServices(&leaving_);
        SetUndoServices(&entering_);
    }
    void TearDown() override {
        SetUndoServices(nullptr);
        SetProjectServices(&host_);
        Multicam::TearDown();
    }
    LeavingHost leaving_;
    EnteringHost entering_;
};

TEST_F(MulticamUndo, AStepBackOutOfTheModeLeavesItAndAStepForwardEntersItAgain) {
    TargetsShowCameraA();
    CreateUndoSnapshot(cams_);  // before the mode
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    ASSERT_TRUE(CutToMulticamSource(cams_, takeB_, 20 * kFrame));
    ASSERT_EQ(Shows(0), "A@0-20 B@20-50") ;
    ASSERT_GE(UndoProjekt(cams_), 0);
    EXPECT_EQ(Shows(0), "A@0-50");
    EXPECT_FALSE(IsMulticamMode(cams_)) << "the restored movie was not in the mode";
    EXPECT_EQ(cams_->pi_MulticamState, nullptr);
    EXPECT_FALSE(SFXIsActive(takeA_, kMulticamBorderEffect)) << "the sources show full frame again";

    ASSERT_GE(RedoProjekt(cams_), 0);
    EXPECT_EQ(Shows(0), "A@0-20 B@20-50");
    EXPECT_TRUE(IsMulticamMode(cams_)) << "the restored movie was cut in the mode";
    EXPECT_EQ(CountMulticamSources(cams_), 2);
    EXPECT_TRUE(SFXIsActive(OnCams(2)[0], kMulticamBorderEffect)) << "the sources are tiles again";
    LeaveMulticamMode(cams_);
}

TEST_F(MulticamUndo, TheCameraPickedLastIsFoundAmongTheRestoredObjects) {
    TargetsShowCameraA();
    ASSERT_TRUE(SwitchMulticamMode(cams_, false));
    CreateUndoSnapshot(cams_);
    // Camera B picked over a range, then that step undone: the objects are
    // new copies, and leaving the overview still cuts camera B in.
    cams_->pi_RangeInfo.ri_Left = 4 * kFrame;
    cams_->pi_RangeInfo.ri_Right = 8 * kFrame;
    ASSERT_TRUE(SelectMulticamSource(cams_, 2));
    ASSERT_EQ(Shows(0), "A@0-4 B@4-8 A@8-50");
    ASSERT_GE(UndoProjekt(cams_), 0);
    ASSERT_EQ(Shows(0), "A@0-50");
    EXPECT_TRUE(IsMulticamMode(cams_)) << "both steps were in the mode";
    SetMulticamOverviewShown(cams_, true);
    LeaveMulticamOverview(cams_, 30 * kFrame);
    EXPECT_EQ(Shows(0), "A@0-30 B@30-50");
    EXPECT_FALSE(IsMulticamOverviewShown(cams_));
    LeaveMulticamMode(cams_);
}

}  // namespace multicam_undo_test
