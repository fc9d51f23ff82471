/*
 * Checks the disc splitting against a fake host that keeps movies as plain spans in memory, so
 * that cuts, names, saves and flags can be read back as values. The fixture installs the fake
 * before each test and takes it out afterwards; a split then works through the host interface and
 * the test compares what the fake recorded. The cut position is checked on its own, without a
 * host, and the disc set record against real files in a temporary folder.
 */
#include "model/discs/disc_split.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "core/dialogs/tests/requester_test_support.h"

namespace disc_split_test {

constexpr int64_t kMB = 1048576;

// The expected cuts are whole percents of the end, rounded down: capacity 0 on kind 27 leaves 4400
// - 70 = 4330 MB, 4330 / 9000 is 48.1 percent, and 48 percent of 1000000 is 480000.
TEST(DiscCut, WhereAMovieIsCut)
{
    struct Case {
        const char* name;
        int64_t sizeMB;
        int kind, capacity;
        int32_t end;
        int64_t cut;
    };
    // The rows at 4330 and 4331 MB hold the border: one more megabyte gives 99.97 percent, cut
    // down to 99. At 500000 MB the share is below 1 percent and is raised to 1; of an end of 50
    // that is half a unit, so the cut becomes 1 and not 0.
    const Case cases[] = {
        {"9000 MB on a DVD: 48 percent", 9000, 27, 0, 1000000, 480000},
        {"exactly the usable size fits", 4330, 27, 0, 1000000, -1},
        {"one megabyte more is split", 4331, 27, 0, 1000000, 99 * 10000},
        {"other kinds hold 650 MB", 1000, 28, 0, 1000000, 58 * 10000},
        {"no size", 0, 27, 0, 1000000, -1},
        {"huge movie still cuts at least 1 percent", 500000, 27, 0, 1000000, 10000},
        {"a tiny end still cuts forward", 500000, 27, 0, 50, 1},
        {"capacity of 70 MB leaves nothing", 9000, 27, 70, 1000000, -2},
        {"capacity below the reserve", 9000, 28, 10, 1000000, -2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeDiscCut(c.sizeMB * kMB, c.kind, c.capacity, c.end), c.cut) << c.name;
}

// Movies as spans with a size proportional to their length.
class FakeHost final : public IDiscSplitHost {
public:
    struct Movie {
        int32_t start = 0, end = 0;
        std::string name;
        bool excluded = false;
        int startEndMarkers = 0;
    };
    // The id is the address of the Movie itself, so it serves only as a handle: reading a
    // ProjektInfo field through it would read a Movie's bytes.
    static ProjektInfo* Id(Movie& m) { return reinterpret_cast<ProjektInfo*>(&m); }
    static Movie& Of(ProjektInfo* pi) { return *reinterpret_cast<Movie*>(pi); }

    int64_t EstimateMovieSize(ProjektInfo* pi) override { return (Of(pi).end - Of(pi).start) * bytesPerUnit; }
    int32_t FirstObjectStart(ProjektInfo* pi) override { return Of(pi).start; }
    int32_t LastObjectEnd(ProjektInfo* pi) override { return Of(pi).end; }
    int32_t SnapToGrid(ProjektInfo*, int32_t position) override { return position; }
    // The tail becomes a movie that starts at 0 and the original shrinks to the cut: 0 to 1000000
    // cut at 480000 leaves 480000 units and a part of 520000.
    ProjektInfo* CreatePartProject(ProjektInfo* pi, int32_t start, int32_t end) override
    {
        Movie& m = Of(pi);
        // The reference m is used again after this push_back. That holds because movies is a
        // deque, where adding at the end leaves references and ids of the other elements valid; a
        // vector could move them.
        movies.push_back(Movie{0, end - start, "", false, 0});
        m.end = start;
        return Id(movies.back());
    }
    // A new part starts out excluded, so a false flag at the end of a test proves that the split
    // cleared it.
    void PrepareNewPart(ProjektInfo* pi) override { Of(pi).excluded = true; }
    ProjektInfo* CurrentMovie() override { return movies.empty() ? nullptr : Id(movies.front()); }
    void SetExclusionOnOtherMovies(ProjektInfo* except, bool set) override
    {
        for (Movie& m : movies)
            if (Id(m) != except) m.excluded = set;
    }
    void ClearExclusionOnAllMovies() override
    {
        for (Movie& m : movies) m.excluded = false;
    }
    void SetMovieFileName(ProjektInfo* pi, const std::string& name) override { Of(pi).name = name; }
    void SetStartAndEndMarkers(ProjektInfo* pi) override { ++Of(pi).startEndMarkers; }
    void SetDiscProjectFileName(const std::string& title) override { discTitle = title; }
    void ShowDiscPage(ProjektInfo*) override { ++pagesShown; }
    // Records the title in force at the moment of saving, which gives the tests both the names and
    // their order.
    bool SaveDiscProject() override
    {
        if (!canSave) return false;
        saved.push_back(discTitle);
        return true;
    }
    std::string DiscProjectPath() override { return path; }
    void ReloadDiscProject(const std::string& p) override { reloaded = p; }
    void AnnounceDiscSet(int kind, int sizeMB) override { announced = {kind, sizeMB}; }

    std::deque<Movie> movies;
    int64_t bytesPerUnit = 0;
    std::string discTitle, path = "/discs/Trip.MVP", reloaded;
    std::vector<std::string> saved;
    bool canSave = true;
    int pagesShown = 0;
    std::pair<int, int> announced{0, 0};
};

class DiscSplit : public ::testing::Test {
protected:
    void SetUp() override { SetDiscSplitHost(&host); }
    // The host is a member of the fixture and the setter takes no ownership, so the pointer must
    // be taken out before the fixture dies.
    void TearDown() override { SetDiscSplitHost(nullptr); }
    void OneMovie(int64_t sizeMB, int32_t end)
    {
        host.movies.push_back(FakeHost::Movie{0, end, "", false, 0});
        // The division drops the remainder, so the movie comes out slightly smaller than asked:
        // 9000 MB over 1000000 units is 9437 bytes per unit, not 9437.184.
        host.bytesPerUnit = sizeMB * kMB / end;
    }
    RequesterFixture ui;
    FakeHost host;
};

// The first cut at 48 percent leaves 520000 units, about 4680 MB. Of these 92 percent fit, 478400
// units, and the last 41600 go onto the third disc.
TEST_F(DiscSplit, NineGigabyteMovieGoesOntoThreeDvds)
{
    OneMovie(9000, 1000000);
    host.discTitle = "Trip";
    EXPECT_EQ(SplitCurrentMovieIntoDiscs(true, 27, 0), 1);
    ASSERT_EQ(host.movies.size(), 3u);
    EXPECT_EQ(host.movies[0].name, "Trip_disc1.ZUZ");
    EXPECT_EQ(host.movies[1].name, "Trip_disc2.ZUZ");
    EXPECT_EQ(host.movies[2].name, "Trip_disc3.ZUZ");
    EXPECT_EQ(host.movies[0].end, 480000);
    EXPECT_EQ(host.saved, (std::vector<std::string>{"Trip", "Trip_disc1", "Trip_disc2", "Trip_disc3"}));
    EXPECT_EQ(host.reloaded, "/discs/Trip.MVP");
    EXPECT_EQ(host.pagesShown, 0);
    for (const FakeHost::Movie& m : host.movies) {
        EXPECT_FALSE(m.excluded);
        EXPECT_EQ(m.startEndMarkers, 1);
        EXPECT_LE((m.end - m.start) * host.bytesPerUnit / kMB, 4330);
    }
}

TEST_F(DiscSplit, FittingMoviesAndRefusals)
{
    // Exactly the usable size: nothing split, nothing saved under a disc name.
    OneMovie(4330, 1000000);
    EXPECT_EQ(SplitMovieIntoDiscs("Trip", false, 27, 0), 0);
    EXPECT_EQ(host.movies.size(), 1u);
    EXPECT_TRUE(host.saved.empty());
    EXPECT_FALSE(host.movies[0].excluded);

    // A capacity that leaves no room is refused with a message.
    EXPECT_EQ(SplitMovieIntoDiscs("Trip", true, 28, 70), 0);
    // The box appears although the split was quiet. The count of one also shows that the fitting
    // movie before it raised no message.
    EXPECT_EQ(ui.boxes.shown.size(), 1u);

    // A project that cannot be saved is not split.
    host.canSave = false;
    // A capacity of 100 MB leaves 30 MB usable, so this movie would need splitting; the 0 comes
    // from the failed save.
    EXPECT_EQ(SplitCurrentMovieIntoDiscs(true, 28, 100), 0);
    EXPECT_TRUE(host.reloaded.empty());

    // Without a host nothing happens.
    SetDiscSplitHost(nullptr);
    EXPECT_EQ(SplitCurrentMovieIntoDiscs(true, 27, 0), 0);
}

TEST_F(DiscSplit, HugeMovieEndsAfterAtMostNinetyNineDiscs)
{
    OneMovie(10000000, 1000000);
    // With 30 MB usable each early cut takes the minimum of 1 percent of the rest, so after 98
    // cuts about 37 percent of the movie is still left and only a limit on the discs ends the
    // split. The percent signs must come through as plain text.
    EXPECT_EQ(SplitMovieIntoDiscs("Big%s%n", true, 28, 100), 1);
    EXPECT_LE(host.movies.size(), 99u);
    EXPECT_EQ(host.movies[0].name, "Big%s%n_disc1.ZUZ");
}

// The document command and the disc module's callbacks reach the split and
// the disc set through the host; without one the command says so.
TEST_F(DiscSplit, CommandsAndDiscModuleCallbacks)
{
    OneMovie(1300, 1000000);  // 650 MB CDs keep 580 MB usable: three discs
    EXPECT_EQ(SplitMovieOntoCdsCommand(false), 1);
    ASSERT_EQ(host.movies.size(), 3u);
    EXPECT_EQ(host.movies[2].name, "Trip_disc3.ZUZ");
    EXPECT_EQ(host.pagesShown, 3);
    EXPECT_EQ(host.reloaded, "/discs/Trip.MVP");

    host.movies.clear();
    // Without this the last saved name would still be there from the CD split and the check below
    // would prove nothing.
    host.saved.clear();
    OneMovie(9000, 1000000);
    EXPECT_EQ(DiscModuleSplitCallback(27, 0), 0);
    EXPECT_EQ(host.movies.size(), 3u);
    EXPECT_EQ(host.saved.back(), "Trip_disc3");

    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char pattern[] = "/tmp/discset-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    for (const char* name : {"Trip_disc1.MVP", "Trip_disc2.MVP"}) std::ofstream(folder + "/" + name) << "x";
    host.path = folder + "/Trip.MVP";
    std::vector<uint8_t> record(1552, 0);
    record[0] = 0x10;
    record[1] = 0x06;
    EXPECT_EQ(DiscModuleDiscSetCallback(record.data(), 2, 700), -1);
    EXPECT_EQ(host.announced, (std::pair<int, int>{29, 700}));
    EXPECT_EQ(record[4], 2);
    std::filesystem::remove_all(folder);

    SetDiscSplitHost(nullptr);
    EXPECT_EQ(SplitMovieOntoCdsCommand(true), 0);
    ASSERT_EQ(ui.boxes.shown.size(), 1u);
    EXPECT_NE(ui.boxes.shown[0].text.find("not available"), std::string::npos);
    EXPECT_EQ(DiscModuleDiscSetCallback(record.data(), 0, 4400), 0);
}

TEST(DiscSetInfo, CountsNumberedDiscProjects)
{
    char pattern[] = "/tmp/discset-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string folder = pattern;
    // Number 3 is left out on purpose: the expected count is 2, so counting stops at the first gap
    // and disc 4 is not seen.
    for (const char* name : {"Trip_disc1.MVP", "Trip_disc2.MVP", "Trip_disc4.MVP"})
        std::ofstream(folder + "/" + name) << "x";

    // The filler is not zero, so the count and the terminated strings checked below must have been
    // written by the call.
    std::vector<uint8_t> record(1552, 0xEE);
    record[0] = 0x10;
    record[1] = 0x06;  // 1552
    EXPECT_EQ(GetDiscSetInfo(record.data(), folder + "/Trip.MVP"), 1);
    EXPECT_EQ(record[4], 2);
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[8]), "Trip_disc");
    EXPECT_EQ(record[1032] | record[1033] << 8, 256);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[1036])), folder + "/");
    EXPECT_STREQ(reinterpret_cast<const char*>(&record[1296]), ".MVP");

    EXPECT_EQ(GetDiscSetInfo(record.data(), folder + "/Other.MVP"), 0);
    // The record still held 2 from the call before, so the count is overwritten even when the
    // answer is 0.
    EXPECT_EQ(record[4], 0);
    std::vector<uint8_t> small(1551, 0);
    // 0x060F is 1551, one byte less than the record needs.
    small[0] = 0x0F;
    small[1] = 0x06;
    EXPECT_EQ(GetDiscSetInfo(small.data(), folder + "/Trip.MVP"), 0);
    EXPECT_EQ(GetDiscSetInfo(nullptr, folder + "/Trip.MVP"), 0);
    std::filesystem::remove_all(folder);
}

}  // namespace disc_split_test
