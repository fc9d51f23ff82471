// Loaded-project tests, upward lookups, track numbers, per-view access,
// projects by name and the shown-project walk.

#include "model/arrangement/project_lookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace {

using query_test::QueryFixture;

// Keeps two parallel vectors: the entries at one index describe one activation, so a test can
// check order and routing after all calls are done.
class RecordingWindows : public IProjectLookupServices {
public:
    void ActivateFrameWindow(void* frame, bool throughMdiClient) override {
        frames.push_back(frame);
        viaClient.push_back(throughMdiClient);
    }
    std::vector<void*> frames;
    std::vector<bool> viaClient;
};

class ProjectLookupTest : public QueryFixture {
protected:
    void TearDown() override {
        // A recorder registered by a test is a local of that test and already gone when TearDown
        // runs, so it is unregistered before any clean-up.
        SetProjectLookupServices(nullptr);
        // Shown projects get no view windows closed by the test's clean-up.
        if (SampleBase* root = GetSampleBase()) {
            // The pointers cleared here lead into dummyWindow_, which holds plain ints. They must
            // be null before the base clean-up below could take them for real windows.
            for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
                pi->pi_View = pi->pi_FrameWnd = nullptr;
        }
        QueryFixture::TearDown();
    }

    // A wave project kept out of the root list and held by the movie, as the
    // project loader keeps a movie's sub-projects.
    ProjektInfo* AddSubProjekt() {
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("sub", folder.c_str(), SI_FLAG_RAM, 1, 100);
        // With this flag the project stays out of the root list, which leaves pi_Node free to be
        // linked into the movie's own list below.
        p.pp_ListFlags = PP_LIST_NOT_IN_PROJEKTLIST;
        ProjektInfo* sub = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        if (sub != nullptr) ListAddTail(&movie_->pi_MidiProjects, &sub->pi_Node, &movie_->pi_MidiProjectCount, 0);
        return sub;
    }

    // Stands in for window objects; only the addresses matter. Element 0 is the view of every
    // shown project, elements 1 and 2 are the frame windows of b and d, so recorded pointers tell
    // the two apart.
    int dummyWindow_[3] = {};
};

TEST_F(ProjectLookupTest, LoadedProjectTestsCompareAddressesOfTheRightLists) {
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    ProjektInfo* sub = AddSubProjekt();
    ASSERT_NE(sub, nullptr);
    ProjektInfo stale{};  // looks like a project, is in no list

    struct Case {
        const ProjektInfo* pi;
        bool isVirtual, isWave, isLoaded;
    };
    // sub has to count as a loaded wave project although the root list does not hold it, so the
    // tests must also reach projects held by a movie. stale is a readable record and still fails
    // all three: membership decides, not contents.
    const Case cases[] = {
        {movie_, true, false, true},   {wave, false, true, true},      {sub, false, true, true},
        {&stale, false, false, false}, {nullptr, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsVirtualProjekt(c.pi), c.isVirtual) << c.pi;
        EXPECT_EQ(IsWaveProjekt(c.pi), c.isWave) << c.pi;
        EXPECT_EQ(IsLoadedProjekt(c.pi), c.isLoaded) << c.pi;
    }
    EXPECT_TRUE(IsSubProjektOf(movie_, sub));
    // wave is loaded, but the movie does not hold it in its own list; using a wave project is not
    // the same as owning it.
    EXPECT_FALSE(IsSubProjektOf(movie_, wave));
    EXPECT_FALSE(IsSubProjektOf(nullptr, sub));
}

TEST_F(ProjectLookupTest, MarkedVirtualProjects) {
    EXPECT_FALSE(AnyMarkedVirtualProjekt());
    ProjektInfo* wave = Media(SI_FLAG_RAM);
    wave->pi_State |= PI_STATE_MARKED;  // only virtual projects count
    EXPECT_FALSE(IsMarkedVirtualProjekt(wave));
    EXPECT_FALSE(AnyMarkedVirtualProjekt());
    // The wave project keeps its mark, so from here on the answer can only have changed because of
    // the movie.
    movie_->pi_State |= PI_STATE_MARKED;
    EXPECT_TRUE(IsMarkedVirtualProjekt(movie_));
    EXPECT_TRUE(AnyMarkedVirtualProjekt());
}

TEST_F(ProjectLookupTest, ObjectsLeadUpToTheirTrackAndProject) {
    ProjektInfo* second = CreateMovie("Second");
    ASSERT_NE(second, nullptr);
    PlayListEntry* inMovie = Add(1, 0, 100);
    // Placed in the second movie with video material, while inMovie sits in the first. Each lookup
    // below therefore has a wrong project it could return.
    PlayListEntry* inSecond = Add(3, 0, 100, SI_FLAG_VIDEO, 0, second);
    ASSERT_NE(inSecond, nullptr);
    SampleInfo* secondTrack3 = GetTrack(second, 3);

    EXPECT_EQ(FindVirtualProjektOfObject(inMovie), movie_);
    EXPECT_EQ(FindVirtualProjektOfObject(inSecond), second);
    // Preset to a track of the other movie, so a lookup that leaves the output untouched fails the
    // check on track.
    SampleInfo* track = Track(0);
    EXPECT_EQ(FindVirtualProjektAndTrackOfObject(inSecond, &track), second);
    EXPECT_EQ(track, secondTrack3);
    EXPECT_EQ(FindVirtualProjektOfTrack(secondTrack3), second);
    EXPECT_EQ(FindTrackOfObjectIn(second, inSecond), secondTrack3);
    // A given project limits the search to its own tracks, while null, as in the next check,
    // searches all projects.
    EXPECT_EQ(FindTrackOfObjectIn(movie_, inSecond), nullptr);
    EXPECT_EQ(FindTrackOfObjectIn(nullptr, inSecond), secondTrack3);
    EXPECT_EQ(FindTrackIndexOfObject(second, inSecond), 3);
    EXPECT_EQ(FindTrackIndexOfObject(movie_, inSecond), -1);
    EXPECT_EQ(FindTrackIndexOfObjectInAllProjects(inSecond), 3);
    EXPECT_EQ(FindTrackIndex(second, secondTrack3), 3);
    EXPECT_EQ(FindTrackIndex(movie_, secondTrack3), -1);
    // The video material is used only through inSecond, and the RAM material leads to the first
    // movie. No object uses the title material, which gives null.
    EXPECT_EQ(FindVirtualProjektUsing(Media(SI_FLAG_VIDEO)), second);
    EXPECT_EQ(FindVirtualProjektUsing(Media(SI_FLAG_RAM)), movie_);
    EXPECT_EQ(FindVirtualProjektUsing(Media(SI_FLAG_TITLE)), nullptr);

    // An object of the master track belongs to its project too, but has no track number.
    SampleInfo* master = GetMasterTrack(movie_);
    ASSERT_NE(master, nullptr);
    PlayListEntry* onMaster = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(onMaster, nullptr);
    InsertObjectSorted(onMaster, master, true);
    EXPECT_EQ(FindVirtualProjektAndTrackOfObject(onMaster, &track), movie_);
    EXPECT_EQ(track, master);
    // Here -1 comes with a project that does own the object, so a caller must not read -1 as "not
    // in this project".
    EXPECT_EQ(FindTrackIndexOfObject(movie_, onMaster), -1);

    // An object in no project.
    PlayListEntry* loose = CreatePlayListEntry(__FILE__, __LINE__, false);
    ASSERT_NE(loose, nullptr);
    // A miss also clears the output: track still held the master track from the lookup before.
    EXPECT_EQ(FindVirtualProjektAndTrackOfObject(loose, &track), nullptr);
    EXPECT_EQ(track, nullptr);
    EXPECT_EQ(FindTrackIndexOfObjectInAllProjects(loose), -1);
    // loose was never linked into a track, so no project's clean-up reaches it and the test has to
    // free it.
    FreePlayListEntry(loose);

    EXPECT_EQ(FindVirtualProjektOfObject(nullptr), nullptr);
    EXPECT_EQ(FindVirtualProjektOfTrack(nullptr), nullptr);
    EXPECT_EQ(FindTrackIndexOfObject(nullptr, inMovie), -1);
    EXPECT_EQ(FindVirtualProjektUsing(nullptr), nullptr);
}

TEST_F(ProjectLookupTest, TrackNumbersAndViewRecords) {
    EXPECT_EQ(GetTrack(movie_, 0), ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList));
    // Valid indices run from 0 to kTrackCount - 1; both neighbours of that range give null rather
    // than the nearest track.
    EXPECT_EQ(GetTrack(movie_, kTrackCount), nullptr);
    EXPECT_EQ(GetTrack(movie_, -1), nullptr);
    EXPECT_EQ(GetTrack(nullptr, 0), nullptr);
    EXPECT_EQ(GetTrackViewRecord(movie_, kTrackCount), nullptr);
    // Addresses are compared, so the result must be the record inside the track, not a copy;
    // writes through it reach the track.
    EXPECT_EQ(GetTrackViewRecord(movie_, 2), &Track(2)->si_ViewRecords[0]);

    // View 1 shows tracks 1 and 3 only.
    const int32_t heights[kTrackCount] = {0, 20, 0, 20, 0, 0};
    for (int32_t i = 0; i < kTrackCount; ++i)
        Track(i)->si_ViewRecords[1].svr_Values[kSampleViewTrackHeight] = heights[i];
    // The result counts shown tracks only, and height 0 means hidden. Heights 0, 20, 0, 20 put
    // track 1 at place 0 and track 3 at place 1, while hidden track 2 has no place and gives -1.
    EXPECT_EQ(FindShownTrackIndex(movie_, Track(1), 1), 0);
    EXPECT_EQ(FindShownTrackIndex(movie_, Track(3), 1), 1);
    EXPECT_EQ(FindShownTrackIndex(movie_, Track(2), 1), -1);
    EXPECT_EQ(FindShownTrackIndex(movie_, Track(3), 3), -1);

    // The first track is inclusive and the end exclusive: 2 and 4 cover tracks 2 and 3, so the
    // last track is 4 - 1 = 3.
    movie_->pi_ViewFirstTrack[1] = 2;
    movie_->pi_ViewEndTrack[1] = 4;
    EXPECT_EQ(GetViewTrack(movie_, 1), Track(2));
    EXPECT_EQ(GetViewLastTrack(movie_, 1), Track(3));
    EXPECT_EQ(GetViewTrackRecord(movie_, 1), &Track(2)->si_ViewRecords[1]);
    EXPECT_EQ(GetViewTrack(movie_, 3), nullptr);
    EXPECT_EQ(GetViewTrack(nullptr, 0), nullptr);
    movie_->pi_CurrentView = 1;
    EXPECT_EQ(GetCurrentViewTrackRecord(movie_), &Track(2)->si_ViewRecords[1]);
    movie_->pi_CurrentView = -1;  // counts as view 0
    EXPECT_EQ(GetCurrentViewTrackRecord(movie_), &Track(0)->si_ViewRecords[0]);
    movie_->pi_ViewEndTrack[1] = 0;  // no last track
    EXPECT_EQ(GetViewLastTrack(movie_, 1), nullptr);

    int a = 0, b = 0, c = 0, d = 0;
    // Views start at the second slot: view v reads table[v + 1], so view 0 gives b and view 2
    // gives d. View 3 would need a fifth slot and gets null.
    void* table[4] = {&a, &b, &c, &d};
    EXPECT_EQ(GetViewTableEntry(table, 0), &b);
    EXPECT_EQ(GetViewTableEntry(table, 2), &d);
    EXPECT_EQ(GetViewTableEntry(table, 3), nullptr);
    // Current view 1 selects table[2], which is c.
    movie_->pi_CurrentView = 1;
    EXPECT_EQ(GetCurrentViewTableEntry(movie_, table), &c);
    EXPECT_EQ(GetCurrentViewTableEntry(nullptr, table), nullptr);
    table[1] = nullptr;  // a table whose first two words are not both set
    EXPECT_EQ(GetViewTableEntry(table, 0), nullptr);
}

// A filter that returns 0 turns down a project whose name already matched; a null filter accepts
// every match.
int RejectAll(ProjektInfo*) { return 0; }

TEST_F(ProjectLookupTest, ProjectsByNameWavesFirstExactNames) {
    const std::string folder = TempFolder();
    // Both projects get the same name and folder, so only their kind and the search order can tell
    // them apart.
    ProjektParams w = WaveParams("Same.HDP", folder.c_str(), SI_FLAG_RAM, 1, 100);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ProjektParams v = VirtualParams("Same.HDP");
    v.pp_DirName = folder.c_str();
    ProjektInfo* arrangement = CreateProjekt(&v, 0);
    ASSERT_NE(wave, nullptr);
    ASSERT_NE(arrangement, nullptr);

    const int both = kLookupWaveProjekte | kLookupVirtualProjekte;
    EXPECT_EQ(FindProjektByName("Same.HDP", folder.c_str(), both, nullptr), wave);
    // The slash at the end of the folder makes no difference to the match.
    EXPECT_EQ(FindProjektByName("Same.HDP", (folder + "/").c_str(), kLookupVirtualProjekte, nullptr), arrangement);
    // The filter applies to both kinds: once the wave project is turned down, the arrangement is
    // not returned unfiltered in its place.
    EXPECT_EQ(FindProjektByName("Same.HDP", folder.c_str(), both, RejectAll), nullptr);
    // File names are exact on this system: another case is another file.
    EXPECT_EQ(FindProjektByName("same.hdp", folder.c_str(), both, nullptr), nullptr);
    EXPECT_EQ(FindProjektByName("Same.HDP", "/elsewhere", both, nullptr), nullptr);

    // This lookup takes no folder; the name and the allowed kinds decide, again with wave projects
    // first.
    EXPECT_EQ(FindLoadedProjektByName("Same.HDP", both), wave);
    EXPECT_EQ(FindLoadedProjektByName("Same.HDP", kLookupVirtualProjekte), arrangement);
    EXPECT_EQ(FindLoadedProjektByName("Movie", kLookupWaveProjekte), nullptr);
    EXPECT_EQ(FindLoadedProjektByName("", both), nullptr);
    EXPECT_EQ(FindLoadedProjektByName(nullptr, both), nullptr);

    std::strcpy(wave->pi_OriginalFileNameForHDP, "C:\\video\\clip.avi");  // as a Windows project file stores it
    // Backslashes and slashes count as the same separator, so a stored Windows path is found by
    // its slash form.
    EXPECT_EQ(FindWaveProjektBySource("C:/video/clip.avi", nullptr), wave);
    EXPECT_EQ(FindWaveProjektBySource("C:/video/clip.avi", RejectAll), nullptr);
    EXPECT_EQ(FindWaveProjektBySource("", nullptr), nullptr);
}

TEST_F(ProjectLookupTest, ShownProjectsInListOrderWithoutWrapping) {
    ProjektInfo* b = CreateMovie("B", 1);
    ProjektInfo* c = CreateMovie("C", 1);
    ProjektInfo* d = CreateMovie("D", 1);
    ASSERT_TRUE(b && c && d);
    EXPECT_EQ(CountShownVirtualProjekte(), 0);
    EXPECT_EQ(GetFirstShownVirtualProjekt(), nullptr);
    // c stays without windows. The list then reads movie hidden, b shown, c hidden, d shown, which
    // gives the walk a gap to step over.
    for (ProjektInfo* pi : {b, d}) {
        pi->pi_View = dummyWindow_;
        pi->pi_FrameWnd = &dummyWindow_[pi == b ? 1 : 2];
    }
    EXPECT_EQ(CountShownVirtualProjekte(), 2);
    EXPECT_EQ(GetFirstShownVirtualProjekt(), b);  // the movie itself is not shown
    EXPECT_EQ(FindNextShownVirtualProjekt(b), d);
    // The starting project need not be shown itself; its place in the list is enough.
    EXPECT_EQ(FindNextShownVirtualProjekt(c), d);
    EXPECT_EQ(FindNextShownVirtualProjekt(d), nullptr);
    EXPECT_EQ(FindPrevShownVirtualProjekt(d), b);
    EXPECT_EQ(FindPrevShownVirtualProjekt(b), nullptr);
    EXPECT_EQ(FindNextShownVirtualProjekt(nullptr), nullptr);

    RecordingWindows windows;
    SetProjectLookupServices(&windows);
    ActivateNextProjektWindow(b);
    ActivatePrevProjektWindow(b);  // nothing before b
    ActivatePrevProjektWindow(d);
    ActivateProjektWindow(c);  // no frame window
    ActivateProjektWindow(d);
    // Five calls leave three entries: the one after b is d, the one before d is b, then d
    // directly. The step before b and the windowless c must not reach the service at all.
    EXPECT_EQ(windows.frames, (std::vector<void*>{d->pi_FrameWnd, b->pi_FrameWnd, d->pi_FrameWnd}));
    // Stepping to a neighbour passes true for the client route, activating a given project passes
    // false.
    EXPECT_EQ(windows.viaClient, (std::vector<bool>{true, true, false}));
}

}  // namespace
