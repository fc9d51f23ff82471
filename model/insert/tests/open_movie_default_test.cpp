// Without an application the file opening still reaches the project loader:
// a movie file opens as a new project, a missing one opens nothing.

#include <gtest/gtest.h>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/insert/open_file_services.h"
#include "model/projects/project_file.h"

namespace open_movie_default_test {

class OpenMovieDefaults : public projekt_test::ProjektFixture {};

TEST_F(OpenMovieDefaults, MoviesAndProjectsGoThroughTheProjectLoader) {
    ProjektParams p = VirtualParams("Film.ZUZ");
    p.pp_TrackCount = 2;
    ProjektInfo* vip = CreateProjekt(&p, 0);
    const std::string path = TempPath("Film.ZUZ");
    ASSERT_TRUE(SaveProjectFile(vip, path));
    DeleteProjekt(vip);
    IOpenFileServices defaults;
    const int32_t before = GetSampleBase()->sb_PLProjektCount;
    EXPECT_TRUE(defaults.OpenMovie(path.c_str(), 1));
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, before + 1);
    EXPECT_TRUE(defaults.LoadProjectDefault(path.c_str(), 5));
    EXPECT_FALSE(defaults.OpenMovie(TempPath("none.ZUZ").c_str(), 1));
    EXPECT_FALSE(defaults.LoadProjectDefault(TempPath("none.ZUZ").c_str(), 5));
    EXPECT_EQ(GetSampleBase()->sb_PLProjektCount, before + 2);
}

}  // namespace open_movie_default_test
