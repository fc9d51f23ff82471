// The draw-mode table's lookups, the control records' hit test, the skin
// rectangles with their defaults and the track names cut to their field.
#include <gtest/gtest.h>

#include <string>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/track_controls.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/editing/project_length_view_records.h"
#include "model/projects/track_chunks.h"

namespace arranger_controls_test {
namespace {

// Each entry is a pair of flag words, and a search succeeds on a shared bit in either word. The
// lowest matching index wins: masks 0x1 and 0x4 give 0, because 0x53 contains 0x1, although entry
// 2 holds 0x4 in its second word. Two zero masks match nothing and give -1.
TEST(DrawModeTable, FindsTheFirstEntryMeetingEitherMaskAndKnowsTheUnusedOne) {
    const DrawModeTableWords table{{{0x53, 0}, {0x100, 0x2}, {0x2000, 0x4}, {0x10000, 0x1}}};
    struct Case {
        uint32_t first, second;
        int32_t found;
    } cases[] = {
        {0, 0x2, 1}, {0x2000, 0, 2}, {0x10000, 0, 3}, {0x1, 0x4, 0}, {0, 0x8, -1}, {0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindDrawModeByFlags(table, c.first, c.second), c.found) << c.first << " " << c.second;
    // Being found and being valid are separate answers: entry 2 is found above through 0x2000, yet
    // it is not a valid mode. Indexes -1 and 4 lie on either side of the four entries filled in
    // here.
    EXPECT_TRUE(IsValidDrawMode(table, 1));
    EXPECT_FALSE(IsValidDrawMode(table, 2));  // the unused entry
    EXPECT_FALSE(IsValidDrawMode(table, -1));
    EXPECT_FALSE(IsValidDrawMode(table, 4));
    EXPECT_TRUE(IsStoryboardMode(table, 1));
    EXPECT_FALSE(IsStoryboardMode(table, 0));
}

TEST(TrackControlRecords, AHiddenOrEmptyRecordHoldsNoPoint) {
    ViewControlRecord r;
    r.rect = RECT{10, 10, 20, 20};
    // The left and top edges belong to the record, so its corner point counts as a hit.
    EXPECT_TRUE(IsPointInViewRecord(r, POINT{10, 10}));
    EXPECT_FALSE(IsPointInViewRecord(r, POINT{20, 15}));  // right and bottom edges are outside
    // The point tested next is the corner that was a hit before, so only the lost height can turn
    // it into a miss.
    r.rect.bottom = r.rect.top;                           // hidden: no height
    EXPECT_FALSE(IsPointInViewRecord(r, POINT{10, 10}));
}

TEST(TrackControlRecords, AMissingSkinKeyGivesTheDefaults) {
    RECT r{};
    const RECT defaults{1, 2, 3, 4};
    // False reports the missing key, but the output is still filled: r began as zeros, so the 1
    // and the 4 come from the defaults.
    EXPECT_FALSE(GetSkinRect("ARRANGER", "NO_SUCH_KEY_IN_ANY_SKIN", &r, defaults));
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.bottom, 4);
    POINT a{}, b{};
    // The pair splits the default rectangle: left and top go to the first point, right and bottom
    // to the second, hence a.y 2 and b.x 3.
    EXPECT_FALSE(GetSkinRectPair("ARRANGER", "NO_SUCH_KEY_IN_ANY_SKIN", &a, &b, defaults));
    EXPECT_EQ(a.y, 2);
    EXPECT_EQ(b.x, 3);
    EXPECT_FALSE(GetSkinRect("ARRANGER", nullptr, &r, defaults));
}

using TrackNames = projekt_test::ProjektFixture;

// The limit counts bytes, not characters. In the euro case 27 + 3 = 30 bytes exceeds 29, and a
// plain cut would leave two bytes of the sign behind, so 27 remain.
TEST_F(TrackNames, ANameIsCutToTwentyNineBytesAtACharacterBoundaryAndMarksTheTrack) {
    ProjektParams p = VirtualParams("Holiday");
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    struct Case {
        const char* what;
        std::string given, kept;
    } cases[] = {
        {"short", "Voice", "Voice"},
        {"exactly 29", std::string(29, 'a'), std::string(29, 'a')},
        {"longer", std::string(40, 'b'), std::string(29, 'b')},
        // 27 ASCII bytes and a three-byte euro sign: the sign does not fit and goes whole.
        {"a character across the limit", std::string(27, 'c') + "\xE2\x82\xAC", std::string(27, 'c')},
        {"empty: no name", "", ""},
    };
    for (const Case& c : cases) {
        // Cleared in every round; otherwise the mark left by the previous case would satisfy the
        // redraw check below.
        track->si_ViewRecords[1].svr_Rect.RedrawBits = 0;
        SetTrackName(pi, track, c.given.c_str());
        // The cut name has to reach two places, the track's file settings and the text of its head
        // control, and both must agree.
        EXPECT_EQ(GetTrackFileSettings(pi, track).name, c.kept) << c.what;
        EXPECT_EQ(std::string(GetTrackControls(pi, track)->controls[kTrackHead5].text), c.kept) << c.what;
        EXPECT_NE(track->si_ViewRecords[1].svr_Rect.RedrawBits & kViewRectMustRedraw, 0) << c.what;
    }
    // A null name is accepted and leaves the track with an empty one.
    SetTrackName(pi, track, nullptr);
    EXPECT_EQ(GetTrackFileSettings(pi, track).name, "");
    SetTrackName(nullptr, track, "x");  // nothing
}

TEST_F(TrackNames, ControlRecordsAreKeptPerTrackAndResetWithTheArea) {
    ProjektParams p = VirtualParams("Holiday");
    // Two tracks are needed so that a change to the first can be checked against the second.
    p.pp_TrackCount = 2;
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    SampleInfo* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    SampleInfo* second = ListNextAs(first);
    // Gives the first track a rectangle and a placement, so that both the separation from the
    // second track and the later reset have something to show.
    GetTrackControls(pi, first)->controls[kTrackSoloControl].rect = RECT{1, 1, 5, 5};
    GetTrackControls(pi, first)->placement = TrackPlacementRecord{};
    EXPECT_EQ(GetTrackControls(pi, second)->controls[kTrackSoloControl].rect.right, 0);
    // The reset empties the control rectangles and the placement, then records the origin and size
    // passed in: right falls from 5 to 0, while areaOrigin.x becomes -6.
    InitTrackControlArea(pi, first, POINT{-6, 0}, SIZE{152, 50});
    TrackControls* tc = GetTrackControls(pi, first);
    EXPECT_EQ(tc->controls[kTrackSoloControl].rect.right, 0);
    EXPECT_FALSE(tc->placement.has_value());
    EXPECT_EQ(tc->areaOrigin.x, -6);
    EXPECT_EQ(tc->areaSize.cx, 152);
    // Lookups that cannot be answered return null, so a caller has to check before using the
    // result.
    EXPECT_EQ(GetTrackControls(nullptr, first), nullptr);
    EXPECT_EQ(GetPaneControls(pi, 3), nullptr);
}

}  // namespace
}  // namespace arranger_controls_test
