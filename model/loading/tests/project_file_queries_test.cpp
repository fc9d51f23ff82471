// Reading a little out of project files without loading them: the physical
// file list of an object file, the description of a project (and how it is
// wrapped), and the small text helper of the mixer.

#include "model/loading/project_file_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "model/arrangement/tests/project_test_support.h"
#include "model/records/tests/support/riff_fixture.h"

namespace project_file_queries_test {

using riff_fixture::Chunk;
using riff_fixture::WriteBytes;

std::string RiffForm(const char* type, const std::string& children) { return riff_fixture::Form(type, children); }

std::string PhysRecord(const std::string& fileName) {
    FilePhysical r;
    r.fileName = fileName;
    r.folder = "/media";
    const std::vector<uint8_t> bytes = EncodeFilePhysical(r);
    return std::string(bytes.begin(), bytes.end());
}

std::string ObjectFile(const std::vector<std::string>& names) {
    std::string list = "phys";
    for (const std::string& n : names) list += Chunk("file", PhysRecord(n));
    return RiffForm("KTRV", Chunk("SOBJ", std::string(16, '\0')) + riff_fixture::List("phys", list.substr(4)));
}

std::string Summary(int32_t a, int32_t b, const std::string& text) {
    return "info " + std::to_string(a) + "/" + std::to_string(b) + " " + text;
}

class ProjectFileQueriesTest : public projekt_test::ProjektFixture {
protected:
    void TearDown() override {
        SetProjectInfoTextFormatter(nullptr);
        ProjektFixture::TearDown();
    }
    std::string File(const std::string& name, const std::string& bytes) {
        WriteBytes(TempPath(name), bytes);
        return TempPath(name);
    }
};

TEST_F(ProjectFileQueriesTest, PhysicalFilesOfObjectFiles) {
    std::string truncated = ObjectFile({"a.wav"});
    truncated.resize(truncated.size() - 1000);
    struct Case {
        const char* what;
        std::string bytes;
        int32_t count;
        bool singleAudio;
    } cases[] = {
        {"one wave file", ObjectFile({"take.WAV"}), 1, true},
        {"one audio project", ObjectFile({"take.hdp"}), 1, true},
        {"one synth file", ObjectFile({"pad.Syn"}), 1, true},
        {"one video", ObjectFile({"clip.avi"}), 1, false},
        {"two files", ObjectFile({"a.wav", "b.wav"}), 2, false},
        {"no list", ObjectFile({}), 0, false},
        {"a short record", truncated, 0, false},
        {"a virtual project", RiffForm("KTRV", Chunk("SVIP", std::string(16, '\0')) + riff_fixture::List("phys", Chunk("file", PhysRecord("a.wav")))), 0, false},
        {"not a riff file", "plain text", 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = File("object" + std::to_string(n++) + ".TAK", c.bytes);
        EXPECT_EQ(CountPhysicalFiles(path), c.count);
        EXPECT_EQ(IsSingleAudioFileObject(path), c.singleAudio);
        std::vector<FilePhysical> records;
        EXPECT_EQ(ReadPhysicalFileList(path, records), c.count > 0);
        EXPECT_EQ(int32_t(records.size()), c.count);
    }
    std::vector<FilePhysical> records;
    ASSERT_TRUE(ReadPhysicalFileList(File("two.TAK", ObjectFile({"a.wav", "b.wav"})), records));
    EXPECT_EQ(records[1].fileName, "b.wav");
    EXPECT_EQ(records[1].folder, "/media");
}

TEST_F(ProjectFileQueriesTest, DescriptionsAreReadUpToTheirChunkAndWrapped) {
    std::string words;
    while (words.size() < 250) words += "word" + std::to_string(words.size() % 10) + " ";
    words.resize(250);
    std::string info(144, '\0');
    info.replace(0, 8, std::string("\x05\0\0\0\x07\0\0\0", 8));
    info.replace(8, 5, "Hello");
    const std::string project = File(
        "desc.VIP", RiffForm("KTRV", Chunk("SVIP", std::string(64, '\0')) + Chunk("DTIO", info) + Chunk("dcrt", words) +
                                         Chunk("DTIO", std::string(144, '\x01'))));
    // Without the settings dialogs' formatter there is no summary.
    std::string text = ReadProjectDescription(project);
    size_t longest = 0, lines = 0, start = 0;
    for (size_t end = 0; end <= text.size(); ++end)
        if (end == text.size() || text[end] == '\n') {
            longest = std::max(longest, end - start);
            ++lines;
            start = end + 1;
        }
    EXPECT_LE(longest, 100u);
    EXPECT_EQ(lines, 3u);
    std::string joined = text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    EXPECT_EQ(joined, words);
    // With it, the summary of the chunk before the description (not the one after it).
    SetProjectInfoTextFormatter(&Summary);
    EXPECT_EQ(ReadProjectDescription(project), "info 5/7 Hello\n" + text);
    // Other files have no description.
    EXPECT_EQ(ReadProjectDescription(File("object.TAK", ObjectFile({"a.wav"}))), "");
    EXPECT_EQ(ReadProjectDescription(TempPath("missing.VIP")), "");
}

TEST_F(ProjectFileQueriesTest, OnlyLinesLongerThanAHundredCharactersAreBroken) {
    const std::string shortRest = std::string(95, 'a') + " " + std::string(20, 'b') + " end";
    const std::string longWord = std::string(130, 'x') + " tail";
    struct Case {
        std::string in, out;
    } cases[] = {
        {std::string(100, 'a'), std::string(100, 'a')},
        {shortRest, std::string(95, 'a') + "\n" + std::string(20, 'b') + " end"},  // the short rest stays whole
        {longWord, longWord},                                                     // a word longer than a line
        {std::string(120, 'a') + "\nbroken already", std::string(120, 'a') + "\nbroken already"},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapDescription(c.in), c.out);
}

TEST(NoBreakSpaces, PadTheTextOnBothSides) {
    std::string text = "Vol";
    PadWithNoBreakSpaces(text, 2);
    EXPECT_EQ(text, "\xC2\xA0\xC2\xA0Vol\xC2\xA0\xC2\xA0");
    text = "Pan";
    PadWithNoBreakSpaces(text, 0);
    EXPECT_EQ(text, "Pan");
}

}  // namespace project_file_queries_test
