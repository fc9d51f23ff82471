// Numbered ranges from the selection (exact ends with their musical
// positions, "F<n>" for the function keys, nothing for an empty selection or
// a full table) and the copying of ranges between projects: a span copied
// out shifted back to 0, a pasted clip's ranges shifted to the paste
// position without overwriting the target's own.

#include <gtest/gtest.h>

#include <string>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/undo/numbered_ranges.h"
#include "model/undo/range_list.h"

namespace numbered_ranges_test {
namespace {

class NumberedRanges : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        ResetRangeDefaultTexts();
        SetArrangerServices(&arranger_);
        for (ProjektInfo** pi : {&movie_, &other_}) {
            ProjektParams p = VirtualParams(pi == &movie_ ? "Movie" : "Other");
            *pi = CreateProjekt(&p, 0);
            ASSERT_NE(*pi, nullptr);
            (*pi)->pi_Periods = 48000;  // a beat is 24000 samples at 120 bpm
            (*pi)->pi_BPM = 120.0;
            (*pi)->pi_Size = 10 * 48000;
        }
    }
    void TearDown() override {
        ProjektFixture::TearDown();
        SetArrangerServices(nullptr);
        ResetRangeDefaultTexts();
    }
    void Select(int32_t left, int32_t right) {
        movie_->pi_RangeInfo.ri_Left = left;
        movie_->pi_RangeInfo.ri_Right = right;
    }
    RangeListEntry* Add(ProjektInfo* pi, const char* name, int32_t start, int32_t end, const char* text) {
        RangeDescription d{start, end, text, name};
        return NewRangeEntry(pi, &d);
    }
    // "short name:text@start-end" of every range of the project.
    static std::string Ranges(ProjektInfo* pi) {
        std::string s;
        for (auto* r = ListFirstAs<RangeListEntry>(&pi->pi_RangeList); r != nullptr; r = ListNextAs(r))
            s += std::string(r->ble_ShortName) + ":" + r->ble_Text + "@" + std::to_string(r->ble_StartPos) + "-" +
                 std::to_string(r->ble_EndPos) + " ";
        return s;
    }

    IArrangerServices arranger_;
    ProjektInfo* movie_ = nullptr;
    ProjektInfo* other_ = nullptr;
};

TEST_F(NumberedRanges, TheSelectionBecomesANumberedRange) {
    Select(1000, 97000);  // neither end on a beat
    const int32_t steps = movie_->pi_UndoCount;
    RangeListEntry* r = AddNumberedRangeFromSelection(movie_, 3);
    ASSERT_NE(r, nullptr);
    EXPECT_STREQ(r->ble_Text, "F3");
    EXPECT_GE(FindRangeShortNameIndex(r->ble_ShortName), 1);  // a key of the range table still
    EXPECT_EQ(r->ble_StartPos, 1000);
    EXPECT_EQ(r->ble_EndPos, 97000);
    EXPECT_EQ(r->ble_StartBar, 1);
    EXPECT_EQ(r->ble_StartTick, 4);  // 1000 of 24000 samples of a 96-tick beat
    EXPECT_EQ(r->ble_EndBar, 2);
    EXPECT_EQ(r->ble_EndBeat, 1);
    EXPECT_GT(movie_->pi_UndoCount, steps);

    // Number 12 keeps the table's default text; 10 is the last function key.
    RangeListEntry* plain = AddNumberedRangeFromSelection(movie_, 12);
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->ble_Text, GetRangeDefaultText(FindRangeShortNameIndex(plain->ble_ShortName)).c_str());
    EXPECT_STREQ(AddNumberedRangeFromSelection(movie_, 10)->ble_Text, "F10");

    // An empty selection makes none and records nothing.
    Select(5000, 5000);
    const int32_t count = movie_->pi_RangeCount, before = movie_->pi_UndoCount;
    EXPECT_EQ(AddNumberedRangeFromSelection(movie_, 1), nullptr);
    EXPECT_EQ(movie_->pi_RangeCount, count);
    EXPECT_EQ(movie_->pi_UndoCount, before);
    EXPECT_EQ(AddNumberedRangeFromSelection(nullptr, 1), nullptr);
}

TEST_F(NumberedRanges, NoSeventeenthRange) {
    Select(0, 1000);
    for (int i = 0; i < kMaxNamedRanges; ++i) ASSERT_NE(AddNumberedRangeFromSelection(movie_, 1), nullptr) << i;
    EXPECT_EQ(AddNumberedRangeFromSelection(movie_, 1), nullptr);
    EXPECT_EQ(movie_->pi_RangeCount, kMaxNamedRanges);
}

TEST_F(NumberedRanges, ASpanIsCopiedOutShiftedToZero) {
    Add(movie_, "A", 1000, 2000, "before");
    Add(movie_, "S", 5000, 8000, "F2");
    Add(movie_, "D", 7000, 12000, "across the end");
    Add(other_, "S", 0, 100, "replaced");
    EXPECT_EQ(CopyRangesInSpan(movie_, other_, 4000, 10000), 1);
    EXPECT_EQ(Ranges(other_), "S:F2@1000-4000 ");
    EXPECT_EQ(CopyRangesInSpan(movie_, movie_, 0, 1 << 30), 0);
    EXPECT_EQ(CopyRangesInSpan(nullptr, other_, 0, 1 << 30), 0);
}

TEST_F(NumberedRanges, APastedClipsRangesGoToThePastePosition) {
    // The clip's ranges start at 0; pasted at 5000 they land at 5000 on.
    Add(movie_, "A", 0, 1000, "intro");
    Add(movie_, "S", 2000, 3000, "F4");
    Add(movie_, "D", 2500, 9000, "longer than the clip");
    Add(other_, "A", 100, 200, "the target's own");
    EXPECT_EQ(CopyRangesIntoSpan(movie_, other_, 5000, 5000 + 4000), 2);
    // The target keeps its own A; the clip's A takes the first free key.
    EXPECT_EQ(Ranges(other_), "A:the target's own@100-200 S:intro@5000-6000 D:F4@7000-8000 ");

    // With every key taken the rest are left out.
    ProjektInfo* full = other_;
    for (int32_t row = 1; row <= kMaxNamedRanges; ++row)
        Add(full, GetRangeShortName(row).c_str(), 0, 10, "kept");
    const std::string before = Ranges(full);
    EXPECT_EQ(CopyRangesIntoSpan(movie_, full, 5000, 9000), 0);
    EXPECT_EQ(Ranges(full), before);
    EXPECT_EQ(CopyRangesIntoSpan(movie_, full, 9000, 5000), 0);  // no span
}

TEST_F(NumberedRanges, AShortNameMatchingARangeTextGetsTheFirstFreeNumber) {
    Add(movie_, "A", 0, 10, "Verse");
    Add(movie_, "B", 10, 20, "verse 2");
    Add(movie_, "C", 20, 30, "Chorus");
    EXPECT_EQ(MakeUniqueRangeName(movie_, "Intro"), "Intro") << "no text is the name";
    EXPECT_EQ(MakeUniqueRangeName(movie_, "VERSE"), "VERSE 3") << "without case, past the taken number";
    EXPECT_EQ(MakeUniqueRangeName(movie_, "chorus"), "chorus 2");
    Add(movie_, "D", 30, 40, "F3");
    EXPECT_EQ(MakeUniqueRangeName(movie_, "f3"), "f 2") << "only the leading letters stay";
    EXPECT_EQ(MakeUniqueRangeName(nullptr, "Verse"), "Verse");
}

}  // namespace
}  // namespace numbered_ranges_test
