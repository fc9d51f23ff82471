// The tempo record: its tempos of three kinds and their precedence, the
// 176-byte form, and what a record read from a file does to a project.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/records/file_fields.h"

namespace tempo_info_test {
namespace {

// Checks the tempo record functions on projects built fresh for each test or table row, so no
// state passes between them. Some tests set the tuvo_ fields directly and read them back through
// the tempo getters. The others store a source project into 176 bytes and decode them into a
// second project, which shows what survives the trip through a file. Table rows print their inputs
// or name on a mismatch, because one loop runs them all.
std::unique_ptr<ProjektInfo> Blank() { return std::make_unique<ProjektInfo>(); }

// The fraction is the part after the point times 1e8, so 120.5 becomes 120 and 0.5 * 1e8 =
// 50000000.
TEST(TempoInfo, BaseTempoIsStoredAsIntegerAndFractionInUnitsOfTenToTheMinusEight) {
    auto pi = Blank();
    ASSERT_TRUE(SetTempoInfoBPM(pi.get(), 120.5, false));
    EXPECT_EQ(pi->tuvo_BPM_Integer, 120);
    EXPECT_EQ(pi->tuvo_BPM_Fraction, 50000000);
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 0), 120.5);
    // Both parts are truncated toward zero.
    ASSERT_TRUE(SetTempoInfoBPM(pi.get(), 99.123456789, false));
    // The part after the point times 1e8 is about 12345678.9, so rounding instead of truncating
    // would give 12345679 here.
    EXPECT_EQ(pi->tuvo_BPM_Integer, 99);
    EXPECT_EQ(pi->tuvo_BPM_Fraction, 12345678);
    // 140.25 has an exact binary form, so widening the float to double adds no error and the
    // comparison can be strict.
    ASSERT_TRUE(SetTempoInfoBPMFloat(pi.get(), 140.25f, false));
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 0), 140.25);

    EXPECT_FALSE(SetTempoInfoBPM(nullptr, 120.0, false));
    EXPECT_EQ(GetTempoInfoBPM(nullptr, 0), 0.0);
    // 3 and -1 lie just outside the kinds 0 to 2 on either side.
    EXPECT_EQ(GetTempoInfoBPM(pi.get(), 3), 0.0);
    EXPECT_EQ(GetTempoInfoBPM(pi.get(), -1), 0.0);
}

TEST(TempoInfo, TempoSetByHandOrDetectedTakesPrecedenceOverTheBase) {
    struct Case {
        double base, byHand, detected, expected;
    };
    const Case cases[] = {
        {0, 0, 0, 77.0},          // nothing: the caller's fallback
        {100, 0, 0, 100.0},
        {100, 0, 90.5, 90.5},
        {100, 130, 90.5, 130.0},
        {0, 1, 0, 1.0},           // above 0 is enough, valid or not
    };
    for (const Case& c : cases) {
        auto pi = Blank();
        SetTempoInfoBPM(pi.get(), c.base, false);
        // Only the integer part of kind 1 is filled, so byHand has to be a whole number in this
        // table; detected may carry a fraction.
        pi->tuvo_BPM_Int_Patch_Tvk = static_cast<int32_t>(c.byHand);
        pi->tuvo_BPM_Int_Patch_Auto = static_cast<int32_t>(c.detected);
        // For 90.5 this leaves 0.5 * 1e8 = 50000000, which together with the integer part 90 gives
        // 90.5 again.
        pi->tuvo_BPM_Frc_Patch_Auto = static_cast<int32_t>((c.detected - static_cast<int32_t>(c.detected)) * 1e8);
        EXPECT_DOUBLE_EQ(GetEffectiveBPM(pi.get(), 77.0), c.expected) << c.base << " " << c.byHand << " " << c.detected;
    }
    EXPECT_DOUBLE_EQ(GetEffectiveBPM(nullptr, 77.0), 77.0);
}

TEST(TempoInfo, BaseIsNotStoredOverAValidPrecedenceTempoWhenAskedNotTo) {
    auto pi = Blank();
    // 128 lies within 2 to 480, so it blocks the guarded store below but not the unguarded one.
    pi->tuvo_BPM_Int_Patch_Auto = 128;
    EXPECT_FALSE(SetTempoInfoBPM(pi.get(), 100.0, true));
    // A refused store must leave the base as it was, not half written.
    EXPECT_EQ(pi->tuvo_BPM_Integer, 0);
    EXPECT_TRUE(SetTempoInfoBPM(pi.get(), 100.0, false));
    EXPECT_EQ(pi->tuvo_BPM_Integer, 100);
    // An out-of-range precedence tempo does not count.
    pi->tuvo_BPM_Int_Patch_Auto = 900;
    EXPECT_TRUE(SetTempoInfoBPM(pi.get(), 110.0, true));

    // The 900 from above is replaced by the base of 110, which itself stays in place for the last
    // check of this test.
    CopyBaseToDetectedBPM(pi.get());
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 2), 110.0);
    // These fields get values other than zero first, otherwise the checks after InitTempoInfo
    // would pass even if it cleared nothing.
    pi->tuvo_TsAlgoInfo = 5;
    pi->tuvo_BPM_Int_Patch_Tvk = 90;
    std::strcpy(pi->tuvo_PatchText, "C");
    InitTempoInfo(pi.get());
    EXPECT_EQ(pi->tuvo_TsAlgoInfo, 0);
    EXPECT_EQ(GetTempoInfoBPM(pi.get(), 1), 0.0);
    EXPECT_EQ(GetTempoInfoBPM(pi.get(), 2), 0.0);
    EXPECT_STREQ(pi->tuvo_PatchText, "");
    // Clearing covers kinds 1 and 2 only; the base tempo has to survive it.
    EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 0), 110.0);
}

// The numbers and texts differ from field to field, so two fields swapped in the byte form would
// show up.
TEST(TempoInfo, RecordBytesHoldEveryFieldAtItsOffsetAndComeBackWhole) {
    auto pi = Blank();
    pi->tuvo_Version = 1;
    pi->tuvo_BG = 0x112233;
    pi->tuvo_FG = -1;
    pi->tuvo_ReadMark = 7;
    SetTempoInfoBPM(pi.get(), 120.5, false);
    pi->tuvo_BarMeasures[0] = 3;
    pi->tuvo_BarMeasures[1] = 4;
    pi->tuvo_Reserved = 0xBEEF;
    std::strcpy(pi->tuvo_KeyText, "F");
    std::strcpy(pi->tuvo_SecondText, "second");
    std::strcpy(pi->tuvo_ThirdText, "third");
    pi->tuvo_TsAlgoInfo = 0x203;
    pi->tuvo_BPM_Int_Patch_Tvk = 121;
    pi->tuvo_BPM_Frc_Patch_Tvk = 1;
    std::strcpy(pi->tuvo_PatchText, "by hand");
    pi->tuvo_BPM_Int_Patch_Auto = 122;
    pi->tuvo_BPM_Frc_Patch_Auto = 2;

    uint8_t bytes[kTempoInfoBytes];
    StoreTempoInfo(pi.get(), bytes);
    using file_fields::GetI32;
    EXPECT_EQ(GetI32(bytes + 4), 0x112233);
    EXPECT_EQ(GetI32(bytes + 12), 7);
    EXPECT_EQ(GetI32(bytes + 16), 120);
    EXPECT_EQ(GetI32(bytes + 20), 50000000);
    EXPECT_EQ(GetI32(bytes + 28), 4);
    // The low byte of 0xBEEF comes first. The reserved value takes two bytes, which is why the key
    // text starts at the unaligned offset 34.
    EXPECT_EQ(bytes[32], 0xEF);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 34), "F");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 64), "second");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 94), "third");
    EXPECT_EQ(GetI32(bytes + 124), 0x203);
    EXPECT_EQ(GetI32(bytes + 128), 121);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 136), "by hand");
    EXPECT_EQ(GetI32(bytes + 172), 2);

    // Storing the decoded project again and comparing bytes also covers fields without a check of
    // their own above: a value lost in loading would change the second record.
    auto back = Blank();
    LoadTempoInfo(back.get(), bytes, sizeof bytes);
    uint8_t again[kTempoInfoBytes];
    StoreTempoInfo(back.get(), again);
    EXPECT_EQ(std::memcmp(bytes, again, sizeof bytes), 0);
}

TEST(TempoInfo, TextsWithoutTheirZeroAreTerminatedInTheirField) {
    uint8_t bytes[kTempoInfoBytes];
    // With no zero byte anywhere in the record, each text fills its field completely, and a
    // missing terminator would let strlen run on past it.
    std::memset(bytes, 'A', sizeof bytes);
    auto pi = Blank();
    LoadTempoInfo(pi.get(), bytes, sizeof bytes);
    EXPECT_EQ(std::strlen(pi->tuvo_KeyText), sizeof pi->tuvo_KeyText - 1);
    EXPECT_EQ(std::strlen(pi->tuvo_ThirdText), sizeof pi->tuvo_ThirdText - 1);
    EXPECT_EQ(std::strlen(pi->tuvo_PatchText), sizeof pi->tuvo_PatchText - 1);
}

// A record read from a file: a base tempo nobody overrode becomes the one set
// by hand, unless detection found the same.
TEST(TempoInfo, AppliedRecordPromotesItsBaseTempoUnlessDetectionAgrees) {
    struct Case {
        const char* name;
        double base, byHand, detected;
        double expectByHand, expectDetected;
    };
    // Promotion needs a base in the valid range, no tempo set by hand and a detected tempo that
    // differs. A base of 1 is below the minimum of 2, so the last row keeps only its detected 100.
    const Case cases[] = {
        {"base alone", 120.5, 0, 0, 120.5, 0},
        {"detected differs", 120.5, 0, 100, 120.5, 0},
        {"detected agrees", 120.5, 0, 120.5, 0, 120.5},
        {"set by hand stays", 120.5, 90, 100, 90, 100},
        {"no valid base", 1, 0, 100, 0, 100},
    };
    for (const Case& c : cases) {
        auto source = Blank();
        std::strcpy(source->tuvo_KeyText, "Cm");
        SetTempoInfoBPM(source.get(), c.base, false);
        source->tuvo_BPM_Int_Patch_Tvk = static_cast<int32_t>(c.byHand);
        source->tuvo_BPM_Int_Patch_Auto = static_cast<int32_t>(c.detected);
        // 120.5 is the only detected tempo in the table with a fraction; a new row with another
        // fraction needs this line extended.
        source->tuvo_BPM_Frc_Patch_Auto = c.detected == 120.5 ? 50000000 : 0;
        uint8_t bytes[kTempoInfoBytes];
        StoreTempoInfo(source.get(), bytes);
        auto pi = Blank();
        ApplyTempoInfo(pi.get(), bytes, sizeof bytes, nullptr);
        EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 1), c.expectByHand) << c.name;
        EXPECT_DOUBLE_EQ(GetTempoInfoBPM(pi.get(), 2), c.expectDetected) << c.name;
        EXPECT_STREQ(pi->tuvo_KeyText, "Cm") << c.name;
        // True for the first two rows only, where the base was promoted; the key text then goes
        // along into the text of kind 1.
        if (c.expectByHand == c.base) {
            EXPECT_STREQ(pi->tuvo_PatchText, "Cm") << c.name;
        }
    }
}

TEST(TempoInfo, OneLetterKeyGivesKeyTranspositionAndTheFileNamesSecondValue) {
    struct Case {
        const char* key;
        const char* file;
        int32_t number, transposition, second;
    };
    // Key letters count from A = 0 in either case, so "e" gives 4. The title's last character
    // gives the second value: "7" gives 6, "c" gives 2, and the "p" of "loop" gives none.
    const Case cases[] = {
        {"B", "/music/loop.wav", 1, 0, -1},
        {"A", "/music/loop7.wav", 0, -3, 6},
        {"D", "/music/loopc.wav", 3, 2, 2},
        {"e", "/music/loopG.wav", 4, 4, 6},
        {"G", nullptr, 6, 7, -1},
        {"Am", "/music/loop1.wav", -1, 0, -1},  // more than one letter: no key
        {"", "/music/loop1.wav", -1, 0, -1},
    };
    for (const Case& c : cases) {
        auto source = Blank();
        std::strcpy(source->tuvo_KeyText, c.key);
        uint8_t bytes[kTempoInfoBytes];
        StoreTempoInfo(source.get(), bytes);
        auto pi = Blank();
        // Starting at -1 tells a field left alone from the valid number 0 of key A.
        pi->pi_KeyNumber = pi->pi_KeySecond = -1;
        ApplyTempoInfo(pi.get(), bytes, sizeof bytes, c.file);
        EXPECT_EQ(pi->pi_KeyNumber, c.number) << c.key;
        EXPECT_EQ(pi->pi_KeyTransposition, c.transposition) << c.key;
        EXPECT_EQ(pi->pi_KeySecond, c.second) << c.key << " " << (c.file ? c.file : "");
    }
}

}  // namespace
}  // namespace tempo_info_test
