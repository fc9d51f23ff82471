// Placeholder records from INI descriptions, their ids and texts.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "core/log/logger.h"
#include "core/log/tests/logger_test_support.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/placeholder_info.h"
#include "model/templates/placeholder_description.h"

namespace {

class PlaceHolderDescriptionTest : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        // With the counter reset, a test can expect fixed ids, such as 0 for the first record it
        // reads, whatever ran before it in the same process.
        ResetPlaceHolderIdCounter();
        ini_ = TempPath("template.ini");
    }
    // Replaces the whole file, so one test can write several descriptions in turn. Binary mode
    // keeps line ends and zero bytes as given, and the stream is closed on return, before the
    // reader opens the file.
    void WriteIni(const std::string& text) {
        std::ofstream out(ini_, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // Holds the record until the test ends.
    struct Held {
        PlaceHolderInfo* phi;
        // Gives back the one reference the record is created with, also when a failed ASSERT
        // leaves the test early.
        ~Held() { ReleasePlaceHolder(phi); }
    };

    std::string ini_;
};

TEST_F(PlaceHolderDescriptionTest, FitTexts) {
    EXPECT_EQ(PlaceHolderFitFromText("MATERIAL_TO_PLACE_HOLDER"), 1);
    EXPECT_EQ(PlaceHolderFitFromText("PLACE_HOLDER_TO_MATERIAL"), 2);
    // The match is exact: lower case, a prefix, a trailing blank and a number all give 0, the same
    // answer as for null.
    for (const char* other : {"", "material_to_place_holder", "MATERIAL", "PLACE_HOLDER_TO_MATERIAL ", "3"}) {
        EXPECT_EQ(PlaceHolderFitFromText(other), 0) << other;
    }
    EXPECT_EQ(PlaceHolderFitFromText(nullptr), 0);
}

TEST_F(PlaceHolderDescriptionTest, ReadsAFullDescription) {
    WriteIni("[Slot1]\nDescription=Your best holiday picture\nFit=MATERIAL_TO_PLACE_HOLDER\n"
             "AspectRatio=1,5\nAUDIO=Music bed\n");
    // The section is written as [Slot1] and asked for as slot1, so section names must be found
    // regardless of case.
    Held h{ReadPlaceHolderDescription(ini_.c_str(), "slot1")};
    ASSERT_NE(h.phi, nullptr);
    EXPECT_EQ(h.phi->phi_RefCount.load(), 1);
    EXPECT_EQ(h.phi->phi_Id, 0);
    EXPECT_STREQ(h.phi->phi_Description, "Your best holiday picture");
    EXPECT_EQ(h.phi->phi_Kind, 1);
    EXPECT_EQ(h.phi->phi_Words[0], -1);
    EXPECT_EQ(h.phi->phi_Words[1], -1);
    // The decimal comma is accepted: 1,5 is read as 1.5 and kept as the reduced fraction 3:2.
    EXPECT_EQ(h.phi->phi_AspectRatio[0], 3);
    EXPECT_EQ(h.phi->phi_AspectRatio[1], 2);
    EXPECT_STREQ(h.phi->phi_AudioName, "Music bed");
    EXPECT_EQ(h.phi->phi_Flags, 0u);
}

TEST_F(PlaceHolderDescriptionTest, MissingPartsGiveNoRecord) {
    WriteIni("[EmptyText]\nDescription=\nFit=PLACE_HOLDER_TO_MATERIAL\n"
             "[NoText]\nFit=PLACE_HOLDER_TO_MATERIAL\n"
             "[NoFit]\nDescription=x\n"
             "[OtherFit]\nDescription=x\nFit=STRETCH\n");
    // A description text and a known fit are both required. An empty text counts as missing, and
    // STRETCH maps to fit 0, which makes no record.
    for (const char* section : {"EmptyText", "NoText", "NoFit", "OtherFit", "Absent"}) {
        EXPECT_EQ(ReadPlaceHolderDescription(ini_.c_str(), section), nullptr) << section;
    }
    EXPECT_EQ(ReadPlaceHolderDescription(TempPath("missing.ini").c_str(), "NoText"), nullptr);
    EXPECT_EQ(ReadPlaceHolderDescription(nullptr, "NoText"), nullptr);
}

TEST_F(PlaceHolderDescriptionTest, MinimalDescriptionHasNoRatioAndNoAudio) {
    WriteIni("[S]\nDescription=Clip\nFit=PLACE_HOLDER_TO_MATERIAL\nAUDIO=\n");
    Held h{ReadPlaceHolderDescription(ini_.c_str(), "S")};
    ASSERT_NE(h.phi, nullptr);
    EXPECT_EQ(h.phi->phi_Kind, 2);
    // 0:1 stands for "no ratio", so the denominator is never 0 here. An empty AUDIO value gives a
    // null name, not an empty string.
    EXPECT_EQ(h.phi->phi_AspectRatio[0], 0);
    EXPECT_EQ(h.phi->phi_AspectRatio[1], 1);
    EXPECT_EQ(h.phi->phi_AudioName, nullptr);
}

TEST_F(PlaceHolderDescriptionTest, BadAspectRatiosAreLoggedAndIgnored) {
    logger_test::TempFolder logs;
    const std::string before = GetLogFile();
    ASSERT_EQ(SetLogFile(logs.File("ph.log").c_str()), 0);
    WriteIni("[Wide]\nDescription=d\nFit=MATERIAL_TO_PLACE_HOLDER\nAspectRatio=12\n"
             "[Text]\nDescription=d\nFit=MATERIAL_TO_PLACE_HOLDER\nAspectRatio=wide\n"
             "[Edge]\nDescription=d\nFit=MATERIAL_TO_PLACE_HOLDER\nAspectRatio=0.1\n");
    Held wide{ReadPlaceHolderDescription(ini_.c_str(), "Wide")};
    Held text{ReadPlaceHolderDescription(ini_.c_str(), "Text")};
    Held edge{ReadPlaceHolderDescription(ini_.c_str(), "Edge")};
    // The text is read only after the wait reports the log as written; reading sooner could miss
    // the lines. The previous log file is put back once the text has been fetched.
    ASSERT_TRUE(WaitUntilLogWritten(60000));
    const std::string log = logger_test::ReadText(logs.File("ph.log"));
    SetLogFile(before.c_str());

    // A bad ratio costs only the ratio: for both 12 and "wide" the record is still made, with the
    // same 0:1 as a description without a ratio.
    for (PlaceHolderInfo* phi : {wide.phi, text.phi}) {
        ASSERT_NE(phi, nullptr);
        EXPECT_EQ(phi->phi_AspectRatio[0], 0);
        EXPECT_EQ(phi->phi_AspectRatio[1], 1);
    }
    // 0.1 is still accepted, as 1:10, and must leave no line in the log.
    ASSERT_NE(edge.phi, nullptr);
    EXPECT_EQ(edge.phi->phi_AspectRatio[0], 1);
    EXPECT_EQ(edge.phi->phi_AspectRatio[1], 10);
    // The message is compared word for word, with the section name and the file path in it, so
    // rewording it in the reader breaks this test.
    const std::string line = "Intern_PLE(1719) ERROR reading aspect ratio for place holder \"Wide\" from " + ini_;
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_NE(log.find("place holder \"Text\""), std::string::npos);
    EXPECT_EQ(log.find("place holder \"Edge\""), std::string::npos);
}

TEST_F(PlaceHolderDescriptionTest, LongDescriptionKeepsWholeCharacters) {
    // 1022 ASCII bytes, then two-byte characters: the limit falls inside one.
    std::string text(1022, 'a');
    for (int i = 0; i < 300; ++i) text += "\xC3\xA9";
    WriteIni("[S]\nDescription=" + text + "\nFit=MATERIAL_TO_PLACE_HOLDER\n");
    Held h{ReadPlaceHolderDescription(ini_.c_str(), "S")};
    ASSERT_NE(h.phi, nullptr);
    // The first two-byte character would be bytes 1023 and 1024. Only its first half fits, so it
    // is dropped whole and 1022 bytes remain instead of a broken sequence.
    EXPECT_EQ(std::strlen(h.phi->phi_Description), 1022u);
}

TEST_F(PlaceHolderDescriptionTest, DamagedFilesGiveNoRecordOrOnlyWhatIsWhole) {
    // Cut off in the middle of the "Fit" value: no kind, no record.
    WriteIni("[S]\r\nDescription=Holiday\r\nFit=MATERIAL_TO_PLA");
    EXPECT_EQ(ReadPlaceHolderDescription(ini_.c_str(), "S"), nullptr);
    // Cut off after the last whole line: the record is made.
    WriteIni("[S]\r\nDescription=Holiday\r\nFit=PLACE_HOLDER_TO_MATERIAL");
    Held whole{ReadPlaceHolderDescription(ini_.c_str(), "S")};
    ASSERT_NE(whole.phi, nullptr);
    EXPECT_EQ(whole.phi->phi_Kind, 2);
    // Binary garbage with zero bytes and a line far longer than any value.
    std::string garbage(70000, 'x');
    garbage[10] = '\0';
    garbage[500] = '\n';
    WriteIni("[S]\nDescription=" + garbage + "\nFit=\xff\xfe\n");
    // Whatever survives of the damaged description, the two bytes after Fit= are no known fit, and
    // that alone rules the record out.
    EXPECT_EQ(ReadPlaceHolderDescription(ini_.c_str(), "S"), nullptr);
    WriteIni("[S]\nDescription=" + std::string(70000, 'y') + "\nFit=MATERIAL_TO_PLACE_HOLDER\nAspectRatio=" +
             std::string(5000, '9') + "\n");
    Held huge{ReadPlaceHolderDescription(ini_.c_str(), "S")};
    ASSERT_NE(huge.phi, nullptr);
    // Too long is not an error for the text: 70000 characters are cut to the maximum and the
    // record is made. The 5000 nines are no usable ratio and leave the numerator at 0.
    EXPECT_EQ(std::strlen(huge.phi->phi_Description), static_cast<size_t>(kPlaceHolderDescriptionMax));
    EXPECT_EQ(huge.phi->phi_AspectRatio[0], 0);
}

TEST_F(PlaceHolderDescriptionTest, IdsStayUntilUsed) {
    // Asking for an id does not reserve it: the same one comes back until an object or a template
    // entry carries it.
    const int32_t first = NextFreePlaceHolderId();
    EXPECT_EQ(NextFreePlaceHolderId(), first);

    // An object of a loaded arrangement carrying the id moves the counter on,
    // and so does a template entry.
    PlayListEntry* ple = Add(0, 0, 1000, SI_FLAG_PICTURE);
    ASSERT_NE(ple, nullptr);
    ple->ple_PlaceHolder = NewPlaceHolderInfo(first, "a", 1);
    const int32_t second = NextFreePlaceHolderId();
    EXPECT_EQ(second, first + 1);

    PlayListEntry* entry = Add(1, 0, 1000, SI_FLAG_PICTURE);
    ASSERT_NE(entry, nullptr);
    // The entry has a single node, so it must leave the track before it can join the template
    // list, and each call gets the count of its own list. Afterwards the id can be found only
    // through the template list, which is what the next check needs.
    ListRemove(&entry->ple_Node, &Track(1)->si_PlayListEntryCount, 0);
    ListAddTail(&movie_->pi_TemplateList, &entry->ple_Node, &movie_->pi_TemplateCount, 0);
    entry->ple_PlaceHolder = NewPlaceHolderInfo(second, "b", 1);
    EXPECT_EQ(NextFreePlaceHolderId(), second + 1);

    // A record read from a description takes the free id.
    WriteIni("[S]\nDescription=d\nFit=MATERIAL_TO_PLACE_HOLDER\n");
    Held h{ReadPlaceHolderDescription(ini_.c_str(), "S")};
    ASSERT_NE(h.phi, nullptr);
    // The call before only asked for second + 1 and nothing has carried it since, so the new
    // record gets that very id.
    EXPECT_EQ(h.phi->phi_Id, second + 1);
}

TEST_F(PlaceHolderDescriptionTest, TextSetters) {
    Held h{NewPlaceHolderInfo(5, "old", 1)};
    ASSERT_NE(h.phi, nullptr);
    EXPECT_EQ(SetPlaceHolderDescriptionText(h.phi, "new"), S_OK);
    EXPECT_STREQ(h.phi->phi_Description, "new");
    // Null is answered with E_INVALIDARG, yet the old text is gone afterwards. A caller must not
    // read that code as "nothing changed"; the audio name behaves the same way below.
    EXPECT_EQ(SetPlaceHolderDescriptionText(h.phi, nullptr), E_INVALIDARG);
    EXPECT_EQ(h.phi->phi_Description, nullptr);
    EXPECT_EQ(SetPlaceHolderAudioName(h.phi, "Sound"), S_OK);
    EXPECT_EQ(SetPlaceHolderAudioName(h.phi, "Other"), S_OK);
    EXPECT_STREQ(h.phi->phi_AudioName, "Other");
    EXPECT_EQ(SetPlaceHolderAudioName(h.phi, nullptr), E_INVALIDARG);
    EXPECT_EQ(h.phi->phi_AudioName, nullptr);
    EXPECT_EQ(SetPlaceHolderAudioName(nullptr, "x"), E_INVALIDARG);
}

TEST(RatioFromDoubleTest, Fractions) {
    // 16/9 does not come back as 16:9: 888889:500000 is 1.777778, the value rounded to six
    // decimals and then reduced. Zero, negative and very large values are refused.
    struct Case {
        double value;
        int32_t num, den;
        bool ok;
    } cases[] = {{1.5, 3, 2, true},      {16.0 / 9.0, 888889, 500000, true}, {1.0, 1, 1, true},
                 {0.0, 0, 1, false},     {-2.0, 0, 1, false},               {1e9, 0, 1, false}};
    for (const Case& c : cases) {
        // The sevens show that a refused value still writes the pair: it must read 0:1 afterwards,
        // not what the caller had there.
        int32_t r[2] = {7, 7};
        EXPECT_EQ(RatioFromDouble(r, c.value), c.ok) << c.value;
        EXPECT_EQ(r[0], c.num) << c.value;
        EXPECT_EQ(r[1], c.den) << c.value;
    }
}

}  // namespace
