#include "app/paths/project_caption.h"

#include <string>

#include <gtest/gtest.h>

#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"
#include "model/records/project_services.h"

namespace {

struct CaptionProjects : IProjectServices {
    ProjektInfo* GetCurrentPI() override { return current; }
    ProjektInfo* GetDiscProject() override { return disc; }
    ProjektInfo* current = nullptr;
    ProjektInfo* disc = nullptr;
};

TEST(ProjectCaption, NamesTheDiscProjectAndAnotherCurrentMovieWithTheirChanges) {
    CaptionProjects projects;
    SetProjectServices(&projects);
    ProjektInfo disc{};
    ProjektInfo movie{};
    SetProjektFileName(&disc, "Holiday disc");
    SetProjektFileName(&movie, "Beach");
    // A change count above 0 puts a star behind that project's name. The movie follows in brackets
    // if it is not the disc project itself. Without a disc project the movie's name and changes do
    // not matter.
    const struct {
        bool withDisc;
        ProjektInfo* current;
        int discChanges;
        int movieChanges;
        std::string caption;  // empty: the default project name
    } cases[] = {
        {false, &movie, 0, 3, ""},
        {true, nullptr, 0, 0, "Holiday disc"},
        {true, &disc, 2, 0, "Holiday disc*"},
        {true, &movie, 0, 0, "Holiday disc ( Beach )"},
        {true, &movie, 0, 1, "Holiday disc ( Beach* )"},
        {true, &movie, 1, 1, "Holiday disc* ( Beach* )"},
    };
    for (const auto& c : cases) {
        projects.disc = c.withDisc ? &disc : nullptr;
        projects.current = c.current;
        disc.pi_ChangeCount = c.discChanges;
        movie.pi_ChangeCount = c.movieChanges;
        EXPECT_EQ(GetProjectCaption(), c.caption.empty() ? AppServices().GetDefaultProjectName() : c.caption);
    }
    // The services object is local, so it has to be withdrawn before it goes out of scope.
    SetProjectServices(nullptr);
}

}  // namespace
