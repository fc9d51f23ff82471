#pragma once
// Shared by the editing tests: the command families' real movie with the
// arranger's own editing answers installed, so the document's commands act
// on the objects.

#include <utility>

#include "app/arranger/editing/arranger_editing_install.h"
#include "app/commands/tests/command_family_test_support.h"

namespace editing_test {

class EditingFixture : public command_family_test::CommandFamilyFixture {
protected:
    void SetUp() override {
        CommandFamilyFixture::SetUp();
        InstallArrangerEditing();
    }
    void TearDown() override {
        UninstallArrangerEditing();
        CommandFamilyFixture::TearDown();
    }
};

// The movie's view 0 as the active view, showing its first two tracks; the
// visible range set on every track at once.
class ViewFixture : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        movie_->pi_CurrentView = 0;
        movie_->pi_ViewCount = 1;
        movie_->pi_ViewFirstTrack[0] = 0;
        movie_->pi_ViewEndTrack[0] = 2;
    }
    ViewRect& View(int32_t track = 0, int32_t view = 0) { return Track(track)->si_ViewRecords[view].svr_Rect; }
    void ShowOnEveryTrack(int32_t start, int32_t end, int32_t left = 0, int32_t width = 500) {
        for (int32_t t = 0; t < kTrackCount; ++t) {
            View(t).Left = left;
            View(t).Width = width;
            View(t).StartSample = start;
            View(t).EndSample = end;
        }
    }
    std::pair<int32_t, int32_t> Shown(int32_t track = 0) { return {View(track).StartSample, View(track).EndSample}; }
};

}  // namespace editing_test
