// The export choice lists: texts and item data of the values, ranges and
// clamps, the sorted insert, and the fillers with a current value inside
// and outside the standard lists.

#include "engine/video/export/export_choice_lists.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/records/ntsc_country.h"

namespace export_choice_lists_test {

std::vector<std::string> Texts(const CQZ_DataSortedComboBox& box) {
    std::vector<std::string> texts;
    for (const auto& item : box.Items()) texts.push_back(item.text);
    return texts;
}

std::string SelectedText(const CQZ_DataSortedComboBox& box) {
    // GetCurSel is negative when nothing is selected, so that case gives an empty text and GetItem
    // is not called with a negative index.
    return box.GetCurSel() < 0 ? std::string() : box.GetItem(box.GetCurSel()).text;
}

TEST(ExportChoiceLists, AspectRatioTexts) {
    const struct {
        double ratio;
        const char* text;
    } cases[] = {
        {1.7777778, "16:9"}, {1.6, "16:10"},     {1.5, "3:2"},      {2.35, "2.350000"}, {0.0, "???"},
        {-1.0, "???"},       {1.25, "5:4"},      {0.5, "1:2"},      {1.85, "1.850000"}, {3.14159, "3.141590"},
        {4.0 / 3.0, "4:3"},  {1.0, "1:1"},       {2.21, "2.21"},    {std::nan(""), "???"}, {30.0, "30:1"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatAspectRatioText(c.ratio), c.text) << c.ratio;
}

TEST(ExportChoiceLists, RangesClampsAndItemData) {
    const struct {
        uint32_t rate, clamped;
        bool changed;
    } rates[] = {{96000, 96000, false}, {96001, 96000, true}, {7999, 8000, true}, {8000, 8000, false},
                 {0, 8000, true},       {0xFFFFFFFFu, 96000, true}};
    // Both limits, 8000 and 96000, belong to the range, and the result tells whether the value was
    // changed. 0xFFFFFFFF must come down to 96000; read as a signed number it would be -1 and end
    // at 8000.
    for (const auto& c : rates) {
        uint32_t rate = c.rate;
        EXPECT_EQ(ClampSampleRate(&rate), c.changed) << c.rate;
        EXPECT_EQ(rate, c.clamped);
    }
    const struct {
        double ratio, clamped;
        bool changed;
    } ratios[] = {{12.0, 10.0, true}, {0.05, 0.1, true}, {10.0, 10.0, false}, {0.1, 0.1, false}, {1.5, 1.5, false}};
    for (const auto& c : ratios) {
        double ratio = c.ratio;
        EXPECT_EQ(ClampAspectRatio(&ratio), c.changed) << c.ratio;
        EXPECT_EQ(ratio, c.clamped);
    }
    // NaN compares false with both limits, so a plain test for below or above would let it
    // through. It has to end at the lower limit, 0.1, and count as changed.
    double nan = std::nan("");
    EXPECT_TRUE(ClampAspectRatio(&nan));
    EXPECT_EQ(nan, 0.1);
    // Item data holds the ratio times 10,000,000, so 25.0 becomes 250000000. A negative ratio
    // becomes 0 because the data is unsigned. Going there and back may cost up to one step, hence
    // the tolerance of 1e-7.
    EXPECT_EQ(RatioToItemData(25.0), 250000000u);
    EXPECT_EQ(RatioToItemData(-3.0), 0u);
    EXPECT_NEAR(ItemDataToRatio(RatioToItemData(29.97)), 29.97, 1e-7);
    // Modes run from 0 to 2, and an unknown number such as 7 falls back to 0.
    EXPECT_EQ(InterlaceModeFromItemData(2), 2);
    EXPECT_EQ(InterlaceModeFromItemData(7), 0);
    EXPECT_EQ(ParseSampleRate(" 44100 Hz"), 44100);
    EXPECT_EQ(ParseSampleRate(""), 0);
    EXPECT_EQ(ParseSampleRate(nullptr), 0);
    EXPECT_EQ(FormatInterlaceModeText(1), "Interlaced (Bottom field first)");
    EXPECT_EQ(FormatInterlaceModeText(3), "");
    EXPECT_EQ(FormatMediaKindText(0), "Video + Audio");
    int mode = -1;
    EXPECT_FALSE(GetInterlaceModeByIndex(3, &mode));
    int32_t rate = 0;
    // Index 4 is the last standard rate, so 5 is already refused.
    EXPECT_TRUE(GetSampleRateByIndex(4, &rate));
    EXPECT_EQ(rate, 48000);
    EXPECT_FALSE(GetSampleRateByIndex(5, &rate));
}

TEST(ExportChoiceLists, SortedInsertPutsEqualsInFrontAndSmallestFirst) {
    CQZ_DataSortedComboBox box;
    EXPECT_EQ(box.InsertSorted("b", 20), 0);
    EXPECT_EQ(box.InsertSorted("c", 30), 1);
    EXPECT_EQ(box.InsertSorted("a", 10), 2);  // without a compare function: appended
    box.SetCompare(CompareUnsigned);
    // The three entries were appended as 20, 30, 10, which is not in order. Emptying the box first
    // lets the sorted inserts start from an ordered list, and the compare function stays set.
    box.ResetContent();
    box.InsertSorted("20", 20);
    box.InsertSorted("30", 30);
    EXPECT_EQ(box.InsertSorted("10", 10), 0);
    EXPECT_EQ(box.InsertSorted("20 again", 20), 1);  // in front of its equal
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"10", "20 again", "20", "30"}));
    // An index past the four entries leaves no selection; it is not pulled back to the last entry.
    box.SetCurSel(9);
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST(ExportChoiceLists, FillersAddTheCurrentValueInItsPlace) {
    // The territory decides which standard sizes are offered, so the test fixes it instead of
    // depending on the machine's locale.
    SetLocaleTerritoryOverride("DE");
    CQZ_DataSortedComboBox box;
    ASSERT_TRUE(FillResolutionCombo(&box, 1024, 576));
    const std::vector<std::string> sizes = Texts(box);
    // Ten standard sizes plus the current one, which is not among them.
    ASSERT_EQ(sizes.size(), 11u);
    EXPECT_EQ(sizes[7], "768x576");
    EXPECT_EQ(sizes[8], "1024x576");
    EXPECT_EQ(sizes[9], "1280x720");
    EXPECT_EQ(SelectedText(box), "1024x576");
    int32_t w = 0, h = 0;
    ASSERT_TRUE(GetResolutionComboSelection(&box, &w, &h));
    // One number checks both sides at once: 1024 and 576 give 10240576.
    EXPECT_EQ(w * 10000 + h, 1024 * 10000 + 576);
    ASSERT_TRUE(FillResolutionCombo(&box, 720, 576));
    // 720x576 is a standard size here, so nothing is added. The count of 10 also shows that
    // refilling removed the earlier 1024x576.
    EXPECT_EQ(box.GetCount(), 10);
    SetLocaleTerritoryOverride("US");
    ASSERT_TRUE(FillResolutionCombo(&box, 1024, 576));
    EXPECT_EQ(Texts(box)[6], "720x480");
    EXPECT_EQ(Texts(box)[7], "1024x576");
    // The override outlives this test, so it is taken back before other tests read the territory.
    SetLocaleTerritoryOverride(std::nullopt);

    // 23.976 is shown rounded as 23.98 and sorts between 20 and 24, at index 4.
    ASSERT_TRUE(FillFrameRateCombo(&box, 23.976));
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"7.00", "12.00", "15.00", "20.00", "23.98", "24.00", "25.00",
                                                    "29.97", "30.00"}));
    EXPECT_EQ(box.GetCurSel(), 4);
    ASSERT_TRUE(FillFrameRateCombo(&box, 29.97));
    EXPECT_EQ(box.GetCount(), 8);
    EXPECT_EQ(SelectedText(box), "29.97");
    double rate = 0;
    ASSERT_TRUE(GetRatioComboSelection(&box, &rate));
    EXPECT_NEAR(rate, 29.97, 1e-7);

    ASSERT_TRUE(FillAspectRatioCombo(&box, 16.0 / 9.0 + 1e-8));  // nearly standard: no new entry
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"4:3", "16:9", "2.21"}));
    EXPECT_EQ(SelectedText(box), "16:9");
    // 1.85 lies between 16:9, about 1.78, and 2.21, so it is placed by value and not by its text.
    ASSERT_TRUE(FillAspectRatioCombo(&box, 1.85));
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"4:3", "16:9", "1.850000", "2.21"}));

    ASSERT_TRUE(FillSampleRateCombo(&box, 16000));
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"11025", "16000", "22050", "32000", "44100", "48000"}));
    uint32_t sampleRate = 0;
    ASSERT_TRUE(GetPlainComboSelection(&box, &sampleRate));
    EXPECT_EQ(sampleRate, 16000u);

    ASSERT_TRUE(FillInterlaceCombo(&box, 2));
    EXPECT_EQ(SelectedText(box), "Interlaced (Top field first)");
    EXPECT_TRUE(box.IsEnabled());
    EXPECT_FALSE(FillInterlaceCombo(&box, 3));  // not in the list: empty and disabled
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_FALSE(box.IsEnabled());
    int mode = 0;
    // The failed fill left no entry to select, so reading the selection fails too.
    EXPECT_FALSE(GetInterlaceComboSelection(&box, &mode));
    EXPECT_FALSE(GetInterlaceComboSelection(nullptr, &mode));
    EXPECT_FALSE(FillSampleRateCombo(nullptr, 44100));
}

}  // namespace export_choice_lists_test
