// The current project: the first shown arrangement of the model's list on
// every thread, the active child frame's on the user-interface thread; the
// clip project is never current; the rates of the current project or the
// defaults; the model asking through its project services.
#include "app/frame/current_project.h"

#include <cmath>

#include "app/frame/new_project_track_counts.h"
#include "app/frame/tests/frame_test_support.h"
#include "model/records/ntsc_country.h"

namespace frame_test {

using CurrentProject = ModelRoot;

// Arrangements in list order (name, shown) and the one that is current.
TEST_F(CurrentProject, IsTheFirstShownArrangementThatIsNotTheClipProject) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, bool>> arrangements;
        int current;  // index, -1: none
    };
    const Case cases[] = {
        {"none", {}, -1},
        {"only the clip project", {{"VirtClip", true}}, -1},
        {"the clip project in another case", {{"virtCLIP", true}}, -1},
        {"the clip project first", {{"VirtClip", true}, {"Holiday", true}}, 1},
        {"nothing shown", {{"Holiday", false}, {"Trip", false}}, -1},
        {"several, the first not shown", {{"Holiday", false}, {"VIRTCLIP", true}, {"Trip", true}, {"Party", true}}, 2},
        {"a name that only begins like the clip project", {{"VirtClip 2", true}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<ProjektInfo*> made;
        for (size_t i = 0; i < c.arrangements.size(); ++i)
            made.push_back(Arrangement(c.arrangements[i].first, c.arrangements[i].second ? SomeView(i) : nullptr));
        ProjektInfo* expected = c.current < 0 ? nullptr : made[c.current];
        EXPECT_EQ(GetCurrentPI(), expected) << c.what << " (user-interface thread, no frame)";
        EXPECT_EQ(OnWorker([] { return GetCurrentPI(); }), expected) << c.what << " (worker)";
        for (ProjektInfo* pi : made) DeleteProjekt(pi);
    }
}

TEST_F(CurrentProject, WithoutTheModelRootThereIsNone) {
    ReleaseSampleBase();
    EXPECT_EQ(GetCurrentPI(), nullptr);
    EXPECT_EQ(GetActiveProjectOf(nullptr), nullptr);
    EXPECT_EQ(GetCurrentProjectSampleRate(), 48000);
    ASSERT_TRUE(CreateSampleBase());  // for the fixture's clean-up
}

TEST_F(CurrentProject, OnTheUserInterfaceThreadTheActiveChildFrameDecides) {
    ProjektInfo* first = Arrangement("First", nullptr);
    ProjektInfo* second = Arrangement("Second", nullptr);
    CMDIFrameWnd& frame = MakeFrame();
    // The frame alone, its own view none: the first shown arrangement.
    EXPECT_EQ(GetActiveProjectOf(&frame), nullptr);
    ShowInChild(first);
    CView& secondView = ShowInChild(second);
    ASSERT_EQ(frame.MDIGetActive(), &Child(1));
    EXPECT_EQ(GetMainFrameActiveView(), &secondView);
    EXPECT_EQ(GetActiveProjectOf(&frame), second);
    EXPECT_EQ(GetCurrentPI(), second);
    // A worker gets the first shown arrangement, whatever is active.
    EXPECT_EQ(OnWorker([] { return GetCurrentPI(); }), first);

    frame.MDIActivate(&Child(0));
    EXPECT_EQ(GetCurrentPI(), first);
    // An active child whose view shows no arrangement: the list decides.
    second->pi_View = nullptr;
    frame.MDIActivate(&Child(1));
    EXPECT_EQ(GetActiveProjectOf(&frame), nullptr);
    EXPECT_EQ(GetCurrentPI(), first);
    // The clip project is not current even when its view is the active one.
    std::strcpy(second->pi_FileName, "VirtClip");
    second->pi_View = static_cast<CView*>(&secondView);
    EXPECT_EQ(GetActiveProjectOf(&frame), nullptr);
    EXPECT_EQ(GetCurrentPI(), first);
    // Without its registration the frame is not asked.
    std::strcpy(second->pi_FileName, "Second");
    ClearMainFrame();
    EXPECT_EQ(GetCurrentPI(), first);
    EXPECT_EQ(GetMainFrameActiveView(), nullptr);
}

TEST_F(CurrentProject, WithoutAProjectTheRatesAreTheDefaults) {
    struct Case {
        const char* territory;
        double rate;
    } cases[] = {{"US", 30000.0 / 1001.0}, {"JP", 30000.0 / 1001.0}, {"DE", 25.0}, {"BR", 25.0}};
    for (const Case& c : cases) {
        SetLocaleTerritoryOverride(c.territory);
        EXPECT_EQ(GetCurrentProjectFrameRate(), c.rate) << c.territory;  // exactly
        EXPECT_EQ(OnWorker([] { return GetCurrentProjectFrameRate(); }), c.rate) << c.territory;
    }
    SetLocaleTerritoryOverride(std::nullopt);
    EXPECT_EQ(GetCurrentProjectSampleRate(), 48000);
    EXPECT_EQ(OnWorker([] { return GetCurrentProjectSampleRate(); }), 48000);

    // A shown project gives its own, on every thread.
    ProjektInfo* pi = Arrangement("Movie", SomeView(0));
    pi->pi_FrameRate = 50.0;
    pi->pi_Periods = 44100;
    EXPECT_EQ(GetCurrentProjectFrameRate(), 50.0);
    EXPECT_EQ(OnWorker([] { return GetCurrentProjectSampleRate(); }), 44100);
    // A project without rates counts as none.
    pi->pi_FrameRate = 0.0;
    pi->pi_Periods = 0;
    SetLocaleTerritoryOverride("FR");
    EXPECT_EQ(OnWorker([] { return GetCurrentProjectFrameRate(); }), 25.0);
    EXPECT_EQ(GetCurrentProjectSampleRate(), 48000);
    SetLocaleTerritoryOverride(std::nullopt);
}

// The model asks for the current project and the style entry of a new project
// through its project services; the style entry holds the track count.
TEST_F(CurrentProject, TheModelAsksThroughItsProjectServices) {
    FrameProjectServices services;
    SetProjectServices(&services);
    ProjektInfo* shown = Arrangement("Shown", SomeView(1));
    EXPECT_EQ(ProjectServices().GetCurrentPI(), shown);

    const int32_t expected[kNewProjectStyleCount] = {1, 2, 4, 8, 1, 2, 4, 8, 16, 4, 4, 6, 32, 64, 48, 99};
    for (uint32_t i = 0; i < kNewProjectStyleCount; ++i) {
        EXPECT_EQ(TrackCountForStyle(i), expected[i]) << i;
        const auto* entry = static_cast<const int32_t*>(ProjectServices().GetStyleTableEntry(i));
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(*entry, expected[i]) << i;
    }
    EXPECT_EQ(ProjectServices().GetStyleTableEntry(16), nullptr);
    EXPECT_EQ(ProjectServices().GetStyleTableEntry(UINT32_MAX), nullptr);
    EXPECT_EQ(TrackCountForStyle(16), 0);

    // A project made with a style index points to its entry (the track-type layout).
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Styled";
    p.pp_StyleIndex = 15;
    p.pp_TrackCount = 2;
    p.sp_Size = GetDefaultSampleRate();
    p.sp_Flags = PI_CREATE_VIRTUAL;
    p.sp_Bits = 16;
    ProjektInfo* styled = CreateProjekt(&p, 0);
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->pi_Style, GetStyleTableEntry(15));
    EXPECT_EQ(*static_cast<const int32_t*>(styled->pi_Style), kMaxNewProjectTrackCount);
    DeleteProjekt(styled);
    SetProjectServices(nullptr);
}

}  // namespace frame_test
