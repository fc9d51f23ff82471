// The object dialogs' texts and page rules: variant texts by media key,
// file sizes by their unit, the object name as its field holds it, numbers
// filled without reading past the values given, the interlace word of the
// page's choices and the pages a media kind gets.
#include "app/arranger/dialogs/object_page_texts.h"

#include <gtest/gtest.h>

#include <string>

#include "app/arranger/dialogs/object_dialog_ids.h"
#include "app/arranger/dialogs/object_properties.h"

namespace object_page_texts_test {

namespace ids = object_dialog_ids;

// Checks the text functions alone, without a movie or files. Showing a value takes up to three
// steps: VariantText picks the format for a key, FillTimeSpan puts in hours, minutes and seconds,
// and FillNumbers replaces the conversions that are left with the given values in order. The
// remaining tests cover the cut of the object name, tempo and percentage texts, and the conversion
// between the interlace choices and their word in both directions.
TEST(ObjectPageTexts, AVariantFallsBackToTheGeneralThenTheMissingText) {
    const std::string rate = "<s%ld samples/s><bn.a.><v%.2f frames/s><-n.a.>";
    const std::string time = "<v%Hh frames><a%Hh ms><-n.a.>";
    const struct {
        const std::string& variants;
        char key;
        const char* expected;
    } cases[] = {
        {rate, 's', "%ld samples/s"}, {rate, 'v', "%.2f frames/s"}, {rate, 'x', "n.a."},
        {time, 's', "%Hh ms"},        {time, '-', "n.a."},          {time, 'v', "%Hh frames"},
    };
    // The key "a" marks the general text and "-" the missing one: "s" is not in the time list and
    // gets "%Hh ms", while "x" in the rate list finds no general text either and ends at "n.a.".
    for (const auto& c : cases) EXPECT_EQ(VariantText(c.variants, c.key), c.expected) << c.variants << " " << c.key;
    EXPECT_EQ(VariantText("<bpicture", 'b'), "") << "an unclosed segment ends the text";
    EXPECT_EQ(VariantText("plain", 'a'), "");
}

TEST(ObjectPageTexts, FileSizesTakeTheirUnitAtEachPowerOf1024) {
    const std::string sizes = "<1%ld byte><2%.1f kByte><3%.1f MByte><-n.a.>";
    const struct {
        int64_t bytes;
        const char* expected;
    } cases[] = {{0, "0 byte"},          {1023, "1023 byte"},        {1024, "1.0 kByte"},
                 {1048575, "1024.0 kByte"}, {1048576, "1.0 MByte"}, {3 * 1048576 + 524288, "3.5 MByte"}};
    // The unit is chosen from the byte count before rounding: 1048575 bytes are still below the
    // MByte limit, so they show as "1024.0 kByte".
    for (const auto& c : cases) EXPECT_EQ(FormatFileSizeText(sizes, c.bytes), c.expected) << c.bytes;
}

TEST(ObjectPageTexts, NumbersAndSpansFillOnlyWhatTheyAreGiven) {
    EXPECT_EQ(FillNumbers("%ld x %ld pixel", {640, 480}), "640 x 480 pixel");
    EXPECT_EQ(FillNumbers("%ld x %ld pixel", {640}), "640 x %ld pixel") << "no value left: kept, never read past";
    EXPECT_EQ(FillNumbers("%s %n 100%%", {1}, {2.0}), "%s %n 100%") << "other conversions stay text";
    EXPECT_EQ(FillNumbers("%.2f frames/s", {}, {25.0}), "25.00 frames/s");
    // 3725 seconds are 3600 + 2 * 60 + 5. The doubled percent sign becomes a single one, which
    // leaves "%03ld" for the FillNumbers call that follows.
    const std::string span = FillTimeSpan("%Hh %Mmin %Ss %%03ldms", 3725);
    EXPECT_EQ(span, "1h 2min 5s %03ldms");
    EXPECT_EQ(FillNumbers(span, {7}), "1h 2min 5s 007ms");
    // The text that is no conversion uses up no value either, so "%5d" gets the 1 and the 2 is
    // left over.
    EXPECT_EQ(FillNumbers("%123ld|%5d", {1, 2}), "%123ld|    1") << "a width of three digits is no conversion";
    EXPECT_EQ(FillNumbers(FillTimeSpan("%Ss %%ld Frames", 4), {12}), "4s 12 Frames");
}

TEST(ObjectPageTexts, TheNameIsCutToTwentyNineBytesOnACharacterBoundary) {
    EXPECT_EQ(CutObjectName(std::string(40, 'n')), std::string(29, 'n'));
    EXPECT_EQ(CutObjectName(std::string(29, 'n')), std::string(29, 'n'));
    // "é" is two bytes: at bytes 28 and 29 it would be split, so it goes whole.
    EXPECT_EQ(CutObjectName(std::string(28, 'n') + "\xC3\xA9z"), std::string(28, 'n'));
    // 27 bytes plus the two of the character make exactly 29, so it stays and only the "z" is
    // dropped.
    EXPECT_EQ(CutObjectName(std::string(27, 'n') + "\xC3\xA9z"), std::string(27, 'n') + "\xC3\xA9");
}

TEST(ObjectPageTexts, TemposAndPercentages) {
    EXPECT_EQ(FormatTempoText(120), "120.00");
    // Tempos are padded to six characters, which puts a space before values below 100.
    EXPECT_EQ(FormatTempoText(95.5), " 95.50");
    EXPECT_EQ(FormatPercentText(25), "+25.0");
    EXPECT_EQ(FormatPercentText(-12.34), "-12.3");
    // A value that rounds to zero loses its sign, so neither "+0.0" nor "-0.0" is shown.
    EXPECT_EQ(FormatPercentText(0.0009), "0.0");
    EXPECT_EQ(FormatPercentText(-0.0009), "0.0");
}

TEST(ObjectPageTexts, TheInterlaceWordOfThePagesChoices) {
    const struct {
        int fieldOrder, processing;
        uint32_t word;
    } cases[] = {{ids::kTopFieldFirst, ids::kAutomaticInterlaceProcessing, 0x11},
                 {ids::kBottomFieldFirst, ids::kNoInterlaceProcessing, 0x02},
                 {ids::kFullFrame, ids::kAutomaticInterlaceProcessing, 0x10},
                 {ids::kFullFrame, ids::kNoInterlaceProcessing, 0x00}};
    for (const auto& c : cases) {
        EXPECT_EQ(InterlaceWordOf({c.fieldOrder, c.processing}), c.word) << c.fieldOrder << " " << c.processing;
        // The choice sits in the low byte: 1 or 2 for the field order, 0 for full frames, plus
        // 0x10 for automatic processing. The bits set above it must not alter the way back.
        const InterlaceChoice back = InterlaceChoiceOf(c.word | 0xFF00);  // other bits do not choose
        EXPECT_EQ(back.fieldOrder, c.fieldOrder);
        EXPECT_EQ(back.processing, c.processing);
    }
}

}  // namespace object_page_texts_test
