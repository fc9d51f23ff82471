// Named ranges: the short-name rules, numbering and list order, updates,
// the selection command, beat snapping, the order by start, containment,
// the mouse hit test and the timeline colours read from the skin.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/records/legacy_skin.h"
#include "model/undo/range_list.h"

namespace {

class RangeServices : public IArrangerServices {
public:
    void DrawMarkers(ProjektInfo*) override { ++markerRedraws; }
    int GetRulerRowAt(ProjektInfo*, int y) override { return y >= 15 && y < 24 ? kRangeRulerRow : 0; }
    // One pixel is 100 samples.
    int32_t SampleToPixelInView(ProjektInfo*, int32_t position) override { return position / 100; }
    int32_t PixelToSampleInView(ProjektInfo*, int32_t x) override { return x * 100; }
    int markerRedraws = 0;
};

class RangeListTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ResetRangeDefaultTexts();
        SetArrangerServices(&arranger_);
        ProjektParams p = VirtualParams("Movie");
        pi_ = CreateProjekt(&p, 0);
        ASSERT_NE(pi_, nullptr);
        pi_->pi_Periods = 48000;
        pi_->pi_BPM = 120.0;
    }
    void TearDown() override {
        ProjektFixture::TearDown();
        SetArrangerServices(nullptr);
        ResetRangeDefaultTexts();
        // Every range went back to the pool with its project.
        EXPECT_EQ(projekt_test::TakeMemorySnapshot(), before_);
    }

    RangeListEntry* Add(const char* name, int32_t start, int32_t end, const char* text = "") {
        RangeDescription d{start, end, text, name};
        return NewRangeEntry(pi_, &d);
    }
    std::vector<int32_t> Numbers() {
        std::vector<int32_t> n;
        for (auto* r = ListFirstAs<RangeListEntry>(&pi_->pi_RangeList); r != nullptr; r = ListNextAs(r))
            n.push_back(r->ble_Number);
        return n;
    }

    RangeServices arranger_;
    ProjektInfo* pi_ = nullptr;
};

TEST_F(RangeListTest, OnlyTheNamesOfRowsOneToSixteenMakeRanges) {
    for (const char* bad : {"stop", "a", "Q", "", "AA"}) EXPECT_EQ(Add(bad, 0, 100), nullptr) << bad;
    EXPECT_EQ(NewRangeEntry(pi_, nullptr) != nullptr, true);  // null description: from the selection
    EXPECT_EQ(NewRangeEntry(nullptr, nullptr), nullptr);
    RangeDescription noName{0, 1, "x", nullptr};
    EXPECT_EQ(NewRangeEntry(pi_, &noName), nullptr);
    EXPECT_EQ(pi_->pi_RangeCount, 1);
    EXPECT_NE(Add(";", 0, 100), nullptr);
    EXPECT_EQ(pi_->pi_RangeCount, 2);
}

TEST_F(RangeListTest, SameShortNameUpdatesTheRangeInPlace) {
    RangeListEntry* first = Add("A", 0, 48000, "Verse");
    ASSERT_NE(first, nullptr);
    RangeListEntry* second = Add("A", 96000, 192000, "Chorus");
    EXPECT_EQ(second, first);
    EXPECT_EQ(pi_->pi_RangeCount, 1);
    EXPECT_STREQ(first->ble_Text, "Chorus");
    EXPECT_EQ(first->ble_StartPos, 96000);
    EXPECT_EQ(first->ble_EndPos, 192000);
    // 96000 samples are four beats at 120 BPM: bar 2, beat 1; 192000: bar 3.
    EXPECT_EQ(first->ble_StartBar, 2);
    EXPECT_EQ(first->ble_StartBeat, 1);
    EXPECT_EQ(first->ble_EndBar, 3);
    EXPECT_EQ(first->ble_Number, 0);
    // Updated with its own text (moving a range keeps its name): the text stays.
    Add("A", 0, 48000, first->ble_Text);
    EXPECT_STREQ(first->ble_Text, "Chorus");
}

TEST_F(RangeListTest, FreeNumberFillsTheGapAndIsLinkedInOrder) {
    ASSERT_NE(Add("A", 0, 10), nullptr);
    ASSERT_NE(Add("S", 0, 10), nullptr);
    ASSERT_NE(Add("D", 0, 10), nullptr);
    ASSERT_NE(Add("F", 0, 10), nullptr);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 2, 3}));
    // Remove number 2 by hand: the list holds 0, 1 and 3.
    RangeListEntry* two = FindRangeEntryByNumber(pi_, 2);
    ListRemove(&two->ble_Node, &pi_->pi_RangeCount, kListLockGlobal);
    FreeRangeEntry(two);
    ASSERT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 3}));

    RangeListEntry* g = Add("G", 5, 6);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->ble_Number, 2);
    EXPECT_EQ(Numbers(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(pi_->pi_RangeCount, 4);
    EXPECT_EQ(FindRangeEntryByName(pi_, "G"), g);
    EXPECT_EQ(FindRangeEntryByTableIndex(pi_, 5), g);
    EXPECT_EQ(FindRangeEntryByTableIndex(pi_, 17), nullptr);
}

TEST_F(RangeListTest, SixteenRangesAtMost) {
    for (int i = 1; i <= kMaxNamedRanges; ++i) ASSERT_NE(Add(GetRangeShortName(i).c_str(), i, i + 1), nullptr) << i;
    EXPECT_EQ(pi_->pi_RangeCount, 16);
    const int32_t changes = GetChangeCount(pi_);
    const int redraws = arranger_.markerRedraws;
    // All short names taken: no range, but the project is still marked changed and redrawn.
    EXPECT_EQ(AddRangeFromSelection(pi_), nullptr);
    EXPECT_GT(GetChangeCount(pi_), changes);
    EXPECT_EQ(arranger_.markerRedraws, redraws + 1);
    EXPECT_EQ(pi_->pi_RangeCount, 16);
}

TEST_F(RangeListTest, TextsAndShortNamesAreCutAtTheirFields) {
    const std::string longText(300, 'x');
    RangeListEntry* r = Add("A", 0, 1, longText.c_str());
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(std::string(r->ble_Text), std::string(255, 'x'));
    EXPECT_EQ(GetRangeDefaultText(1), std::string(255, 'x'));
    // A multibyte character across the limit is not split.
    const std::string umlauts = std::string(254, 'y') + "\xC3\xA4";
    r = Add("S", 0, 1, umlauts.c_str());
    EXPECT_EQ(std::string(r->ble_Text), std::string(254, 'y'));
    EXPECT_EQ(GetRangeShortName(-1), "");
    EXPECT_EQ(GetRangeShortName(17), "");
    EXPECT_EQ(GetRangeShortName(0), "stop");
    EXPECT_EQ(FindRangeShortNameIndex(";"), 16);
    EXPECT_EQ(FindRangeShortNameIndex("a"), -1);
}

TEST_F(RangeListTest, TheSelectionTakesTheFirstFreeNameWithItsRememberedText) {
    // Creating D "Chorus" in another project makes it D's default text everywhere.
    ProjektParams p = VirtualParams("Other");
    ProjektInfo* other = CreateProjekt(&p, 0);
    ASSERT_NE(other, nullptr);
    RangeDescription d{0, 10, "Chorus", "D"};
    ASSERT_NE(NewRangeEntry(other, &d), nullptr);

    ASSERT_NE(Add("A", 0, 1), nullptr);
    ASSERT_NE(Add("S", 0, 1), nullptr);
    SetCursorEntry(pi_, nullptr, MARKER_START, 11999, 0);
    SetCursorEntry(pi_, nullptr, MARKER_END, 36000, 0);
    ASSERT_EQ(GetEndCursorPos(pi_), 36000);
    const int32_t undoBefore = pi_->pi_UndoCount;
    RangeListEntry* r = AddRangeFromSelection(pi_);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->ble_ShortName, "D");
    EXPECT_STREQ(r->ble_Text, "Chorus");
    EXPECT_EQ(r->ble_StartPos, 0);      // snapped to beats of 24000 samples
    EXPECT_EQ(r->ble_EndPos, 48000);
    EXPECT_EQ(pi_->pi_UndoCount, undoBefore + 1);
    EXPECT_EQ(AddRangeFromSelection(nullptr), nullptr);
}

TEST_F(RangeListTest, SnapToNearestBeat) {
    struct Case {
        int32_t rate;
        double tempo;
        int32_t position;
        int32_t expected;
    };
    const Case cases[] = {
        {48000, 120.0, 11999, 0},     {48000, 120.0, 12000, 24000}, {48000, 120.0, 0, 0},
        {48000, 0.0, 12000, 24000},   // tempo 0 counts as 120
        {44100, 90.0, 44100, 58800},  // beat 29400: 1.5 beats round up to 2
        {48000, 120.0, -1, 0},        // no START entry
    };
    for (const Case& c : cases) {
        pi_->pi_Periods = c.rate;
        pi_->pi_BPM = c.tempo;
        EXPECT_EQ(SnapToNearestBeat(pi_, c.position), c.expected) << c.rate << " " << c.tempo << " " << c.position;
    }
    EXPECT_EQ(SnapToNearestBeat(nullptr, 12000), 0);
    pi_->pi_Periods = 48000;
    pi_->pi_BPM = 120.0;
    EXPECT_EQ(SnapToNearestBeat(pi_, INT32_MAX), 2147472000);
    // A beat rounded up past the largest position stays at the largest position.
    pi_->pi_BPM = 1.0;
    EXPECT_EQ(SnapToNearestBeat(pi_, INT32_MAX), INT32_MAX);
}

TEST_F(RangeListTest, OrderByStartAndTies) {
    EXPECT_TRUE(GetRangeOrderByStart(pi_).empty());
    // Numbers 0..3 in list order; 0 and 1 share the smallest start, 2 and 3 a later one.
    ASSERT_NE(Add("A", 100, 500), nullptr);
    ASSERT_NE(Add("S", 100, 200), nullptr);
    ASSERT_NE(Add("D", 300, 400), nullptr);
    ASSERT_NE(Add("F", 300, 900), nullptr);
    ASSERT_NE(Add("G", 50, 60), nullptr);
    // Smallest start first (4); then the tie at 100 goes to the later in list (1);
    // after that 0 (still start 100); then the tie at 300: 3 before 2.
    EXPECT_EQ(GetRangeOrderByStart(pi_), (std::vector<int32_t>{4, 1, 0, 3, 2}));
}

TEST_F(RangeListTest, FirstRangeOfTheSmallestStartLeadsWhenTied) {
    ASSERT_NE(Add("A", 100, 500), nullptr);
    ASSERT_NE(Add("S", 100, 200), nullptr);
    EXPECT_EQ(GetRangeOrderByStart(pi_), (std::vector<int32_t>{0, 1}));
}

TEST_F(RangeListTest, RangeAtPositionPrefersCurrentThenLatestStart) {
    RangeListEntry* a = Add("A", 0, 1000);
    RangeListEntry* s = Add("S", 500, 800);
    ASSERT_TRUE(a && s);
    EXPECT_EQ(FindRangeAtPosition(pi_, 600), s);
    EXPECT_EQ(FindRangeAtPosition(pi_, 800), s);   // the end is inside
    EXPECT_EQ(FindRangeAtPosition(pi_, 900), a);
    EXPECT_EQ(FindRangeAtPosition(pi_, 1001), nullptr);
    pi_->pi_RangeInfo.ri_Range = a;
    EXPECT_EQ(FindRangeAtPosition(pi_, 600), a);
    pi_->pi_RangeInfo.ri_Range = nullptr;
}

TEST_F(RangeListTest, HitTestEdgesInsideAndOutside) {
    // Range from pixel 100 to pixel 200.
    ASSERT_NE(Add("A", 10000, 20000), nullptr);
    const int row = 20;
    EXPECT_EQ(RangeHitTest(pi_, 105, row), kRangeHitLeftEdge);
    EXPECT_EQ(RangeHitTest(pi_, 100, row), kRangeHitLeftEdge);
    EXPECT_EQ(RangeHitTest(pi_, 200, row), kRangeHitRightEdge);
    EXPECT_EQ(RangeHitTest(pi_, 195, row), kRangeHitRightEdge);
    EXPECT_EQ(RangeHitTest(pi_, 150, row), kRangeHitInside);
    EXPECT_EQ(RangeHitTest(pi_, 250, row), kRangeHitNone);
    EXPECT_EQ(RangeHitTest(pi_, 150, 2), kRangeHitNone);  // not the range row
    EXPECT_EQ(RangeHitTest(nullptr, 150, row), kRangeHitNone);
}

TEST_F(RangeListTest, TimelineColoursFromTheSkin) {
    const std::string ini = TempPath("skin.ini");
    {
        std::ofstream f(ini);
        f << "[TIMELINE]\nYPosition=0,30,0,44\nRangeColor_00=255,0,0\nRangeColor_01=300,0,0\n"
             "fontColor=1,2,3\nUpperFrameColor=0,0,255\n";
    }
    SetLegacySkinIniPath(ini);
    ResetTimelineRangeColors();
    EXPECT_FALSE(GetTimelineRangeColors(nullptr));
    TimelineRangeColors c{};
    ASSERT_TRUE(GetTimelineRangeColors(&c));
    EXPECT_EQ(c.trc_RowTop, 30);
    EXPECT_EQ(c.trc_RowBottom, 44);
    EXPECT_EQ(c.trc_RangeColors[0], 0x0000FFu);
    EXPECT_EQ(c.trc_RangeColors[1], 0xCCCCCCu);  // a component above 255 keeps the default
    EXPECT_EQ(c.trc_RangeColors[15], 0xCCCCCCu);
    EXPECT_EQ(c.trc_FontColor, 0x030201u);
    EXPECT_EQ(c.trc_UpperFrameColor, 0xFF0000u);
    EXPECT_EQ(c.trc_LowerFrameColor, 0xFFFFFFu);

    // Read once per run: a changed file is not seen until reset.
    SetLegacySkinIniPath("");
    TimelineRangeColors again{};
    ASSERT_TRUE(GetTimelineRangeColors(&again));
    EXPECT_EQ(again.trc_RangeColors[0], 0x0000FFu);
    ResetTimelineRangeColors();
    ASSERT_TRUE(GetTimelineRangeColors(&again));
    EXPECT_EQ(again.trc_RowTop, 15);
    EXPECT_EQ(again.trc_RowBottom, 24);

    RangeListEntry* s = Add("S", 0, 1);
    EXPECT_EQ(GetRangeDrawColor(s, c), c.trc_RangeColors[1]);
    RangeListEntry odd{};
    std::strcpy(odd.ble_ShortName, "stop");
    EXPECT_EQ(GetRangeDrawColor(&odd, c), kUnknownRangeColor);
    ResetTimelineRangeColors();
}

}  // namespace
