// The photo overview in the started program: the start-up installs it, so
// the program's callers open it for a movie through its seam, over the
// program's own tree-list control; removing the movie closes it, and the
// program's exit closes what is still open.

#include <gtest/gtest.h>

#include <string>

#include "app/arranger/photo_overview_services.h"
#include "app/arranger/storyboard/ui/photo_overview.h"
#include "app/tests/program_fixture.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "platform/module/built_in_modules.h"

namespace photo_overview_program_test {

class PhotoOverviewProgram : public program_test::ProgramFixture {};

TEST_F(PhotoOverviewProgram, TheStartedProgramOpensAMoviesOverviewThroughItsSeam) {
    StartProgramWithMovie("overview", "Holiday", 2);
    ASSERT_NE(movie_, nullptr);
    ProjektInfo* clip = VideoClip("clip", 480000);
    ASSERT_NE(clip, nullptr);
    SampleInfo* first = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList);
    projekt_test::PlaceObject(clip, first, 0, 48000, 0);
    projekt_test::PlaceObject(clip, first, 48000, 48000, 48000);

    ASSERT_TRUE(PhotoOverviewServices().OpenPhotoOverview(movie_));
    CPhotoOverviewWindow* window = FindPhotoOverview(movie_);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->Control(), nullptr) << "the program answers the module's name with its control";
    EXPECT_EQ(window->Control()->GetCount(), 2u);
    EXPECT_EQ(plat::BuiltInModuleReferences("QZTLC"), 1);

    const ProjektInfo* gone = movie_;
    DeleteProjekt(movie_);
    movie_ = nullptr;
    EXPECT_EQ(FindPhotoOverview(gone), nullptr);
    EXPECT_EQ(plat::BuiltInModuleReferences("QZTLC"), 0);
}

}  // namespace photo_overview_program_test
