// The names of new movies: numbered names, the default title with and
// without a disc project, its cut into a fixed field, and the disc project
// named after its only movie.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/movies/movie_names.h"
#include "disc/disc_movie_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"

namespace movie_names_test {

// The disc project's new file names, as disc authoring would be told them.
class RecordingDisc : public IDiscMovieServices {
public:
    void AddMovieToDiscProject(ProjektInfo*) override {}
    std::string GetDiscProjectDirectory(ProjektInfo*) override { return {}; }
    void SetDiscProjectFileName(ProjektInfo*, const std::string& name) override { names.push_back(name); }
    bool ReplaceDiscMenuProject(ProjektInfo*) override { return false; }
    void RemoveMovieFromDiscProject(ProjektInfo*) override {}
    void HideDiscEditTab() override {}
    void UpdateDiscProjectView() override {}
    std::vector<std::string> names;
};

class MovieNames : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetDiscMovieServices(&disc_);
    }
    void TearDown() override {
        for (ProjektInfo* pi : made_) pi->pi_View = nullptr;
        SetDiscMovieServices(nullptr);
        ProjektFixture::TearDown();
    }
    // A movie of that file name, shown in a view (a stand-in window) or not.
    ProjektInfo* Movie(const char* name, bool shown) {
        ProjektParams p = VirtualParams(name);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        EXPECT_NE(pi, nullptr);
        if (shown) pi->pi_View = &viewStandIn_;
        made_.push_back(pi);
        return pi;
    }
    // The disc project, a movie project of its own file name.
    ProjektInfo* Disc(const char* name) {
        ProjektInfo* disc = Movie(name, false);
        host_.disc = disc;
        return disc;
    }

    RecordingDisc disc_;
    int viewStandIn_ = 0;
    std::vector<ProjektInfo*> made_;
};

TEST_F(MovieNames, NumberSuffixesAndNumberedNames) {
    const struct {
        const char* name;
        int number;
    } suffixes[] = {
        {"Holiday - 07", 7}, {"Holiday - 00", 0}, {"Holiday-07", -1}, {"Holiday - 7", -1},
        {"Holiday - 0x", -1}, {" - 07", -1},  // five characters are not enough
        {"A - 99", 99},
    };
    for (const auto& s : suffixes) EXPECT_EQ(ParseNumberSuffix(s.name), s.number) << s.name;

    const struct {
        const char* base;
        long n;
        bool force;
        const char* expected;
    } numbered[] = {
        {"Holiday - 03", 2, false, "Holiday - 03"},  // carries a higher number already
        {"Holiday - 03", 4, false, "Holiday - 04"},
        {"Holiday - 03", 4, true, "Holiday - 03 - 04"},
        {"Holiday", 2, false, "Holiday - 02"},
        {"Holiday", 0, true, "Holiday"},  // outside 1..99
        {"Holiday", 100, false, "Holiday"},
    };
    for (const auto& c : numbered)
        EXPECT_EQ(MakeNumberedName(c.base, c.n, c.force), c.expected) << c.base << " " << c.n << " " << c.force;
}

TEST_F(MovieNames, WithoutADiscProjectANewMovieTakesTheRootsName) {
    std::strcpy(GetSampleBase()->sb_NewProjectName, "My movie");
    Movie("My movie.ZUZ", true);  // numbering is the file names' business, not this one's
    EXPECT_EQ(DiscProjectMovieName(nullptr), "My movie");
}

TEST_F(MovieNames, WithADiscProjectTheShownMoviesOfItsTitleNumberIt) {
    Disc("/discs/Trip.MVP");
    EXPECT_EQ(DiscProjectMovieName(nullptr), "Trip");
    Movie("Trip.ZUZ", false);  // not shown: does not count
    EXPECT_EQ(DiscProjectMovieName(nullptr), "Trip");
    ProjektInfo* trip = Movie("trip.zuz", true);
    EXPECT_EQ(DiscProjectMovieName(nullptr), "Trip - 01");  // forced numbering starts at 01
    EXPECT_EQ(DiscProjectMovieName(trip), "Trip");          // left out of the comparison
    Movie("Trip - 03.ZUZ", true);
    Movie("Trip extra.ZUZ", true);  // contains the title without a number: counts as 1
    EXPECT_EQ(DiscProjectMovieName(nullptr), "Trip - 04");
    Movie("VirtClip", true);  // the clip preview is never a shown movie
    EXPECT_EQ(DiscProjectMovieName(nullptr), "Trip - 04");
}

TEST_F(MovieNames, TheDefaultNameIsCutAtACharacterBoundaryAndSaysSo) {
    std::strcpy(GetSampleBase()->sb_NewProjectName, "\xC3\x9C" "bung");  // "Übung"
    char buffer[3];
    EXPECT_FALSE(DefaultNewProjectName(nullptr, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "\xC3\x9C");
    char whole[16];
    EXPECT_TRUE(DefaultNewProjectName(nullptr, whole, sizeof whole));
    EXPECT_STREQ(whole, "\xC3\x9C" "bung");
    EXPECT_FALSE(DefaultNewProjectName(nullptr, nullptr, 8));
}

TEST_F(MovieNames, AnUnsavedDiscProjectIsNamedAfterItsOnlyShownMovie) {
    ProjektInfo* disc = Disc("Disc.MVP");
    ProjektInfo* hidden = Movie("Hidden.ZUZ", false);
    NameDiscProjectAfterMovie(disc, hidden);  // not shown
    ProjektInfo* first = Movie("/movies/First.ZUZ", true);
    NameDiscProjectAfterMovie(disc, first);
    EXPECT_EQ(disc_.names, (std::vector<std::string>{"/movies/First.MVP"}));
    ProjektInfo* second = Movie("Second.ZUZ", true);
    NameDiscProjectAfterMovie(disc, second);  // two shown movies: the name stays
    EXPECT_EQ(disc_.names.size(), 1u);
    second->pi_View = nullptr;
    SetProjectSavedFlag(disc, 1);
    NameDiscProjectAfterMovie(disc, first);  // written to a file: its name is the file's
    NameDiscProjectAfterMovie(nullptr, first);
    EXPECT_EQ(disc_.names.size(), 1u);
}

}  // namespace movie_names_test
