// Reading a little out of project files without loading them: the physical
// file list of an object file, the description of a project (and how it is
// wrapped), and the small text helper of the mixer.

#include "model/loading/project_file_queries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/markers/beat_markers.h"
#include "model/markers/cursor_entries.h"
#include "model/loading/project_loader.h"
#include "model/records/marker_list_entry.h"
#include "model/records/tests/support/riff_fixture.h"
#include "platform/base/byte_order.h"

namespace project_file_queries_test {

using riff_fixture::Chunk;
using riff_fixture::WriteBytes;

std::string RiffForm(const char* type, const std::string& children) { return riff_fixture::Form(type, children); }

// Encodes a record with the same EncodeFilePhysical the program uses, so the fixture bytes follow
// its layout. Building the string from iterators keeps zero bytes that a C string would lose. The
// folder is fixed, so a test can tell it was read along with the name.
std::string PhysRecord(const std::string& fileName) {
    FilePhysical r;
    r.fileName = fileName;
    r.folder = "/media";
    const std::vector<uint8_t> bytes = EncodeFilePhysical(r);
    return std::string(bytes.begin(), bytes.end());
}

// The chunks are gathered behind a four-character "phys" seed, which substr(4) takes off again
// because List is given the type separately. With no names the phys list is still written, but it
// holds no file chunk.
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
    // The formatter is set through a free function and so outlives the fixture. Clearing it here
    // keeps a test that installed one from changing what later tests read.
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
    // Cuts 1000 bytes off the end, into the only physical record, while the chunk headers still
    // announce the full length. This needs an object file of more than 1000 bytes, since the
    // unsigned subtraction would otherwise wrap.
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
        // The counter gives each case a file of its own, so no case can read what an earlier one
        // left behind.
        const std::string path = File("object" + std::to_string(n++) + ".TAK", c.bytes);
        EXPECT_EQ(CountPhysicalFiles(path), c.count);
        // One record alone is not enough: the extension must be an audio one, in upper, lower or
        // mixed case, which is why the single video gives false.
        EXPECT_EQ(IsSingleAudioFileObject(path), c.singleAudio);
        std::vector<FilePhysical> records;
        // The return value says whether at least one record was read, so a list without entries
        // and a file of another kind both give false.
        EXPECT_EQ(ReadPhysicalFileList(path, records), c.count > 0);
        EXPECT_EQ(int32_t(records.size()), c.count);
    }
    std::vector<FilePhysical> records;
    ASSERT_TRUE(ReadPhysicalFileList(File("two.TAK", ObjectFile({"a.wav", "b.wav"})), records));
    // Checks the second record, to show that the file order is kept and each record is decoded
    // separately.
    EXPECT_EQ(records[1].fileName, "b.wav");
    EXPECT_EQ(records[1].folder, "/media");
}

TEST_F(ProjectFileQueriesTest, DescriptionsAreReadUpToTheirChunkAndWrapped) {
    // Each piece is six characters, so the loop stops at 252 with 42 words. The resize to 250 then
    // cuts the last digit and space, and the text ends in a word and not in a blank.
    std::string words;
    while (words.size() < 250) words += "word" + std::to_string(words.size() % 10) + " ";
    words.resize(250);
    std::string info(144, '\0');
    // Two little-endian 32-bit numbers, 5 and 7, followed by text from byte 8 that the zero
    // filling ends. The explicit length 8 is needed because the literal contains zero bytes and
    // would otherwise stop after the first one.
    info.replace(0, 8, std::string("\x05\0\0\0\x07\0\0\0", 8));
    info.replace(8, 5, "Hello");
    // The second DTIO chunk, filled with ones, is a decoy behind the description: if it were used,
    // the summary would show 16843009 and not 5 and 7.
    const std::string project = File(
        "desc.VIP", RiffForm("KTRV", Chunk("SVIP", std::string(64, '\0')) + Chunk("DTIO", info) + Chunk("dcrt", words) +
                                         Chunk("DTIO", std::string(144, '\x01'))));
    // Without the settings dialogs' formatter there is no summary.
    std::string text = ReadProjectDescription(project);
    size_t longest = 0, lines = 0, start = 0;
    // Runs one step past the last character so that the final line, which has no newline, is
    // counted too. The end test comes first for the same reason.
    for (size_t end = 0; end <= text.size(); ++end)
        if (end == text.size() || text[end] == '\n') {
            longest = std::max(longest, end - start);
            ++lines;
            start = end + 1;
        }
    EXPECT_LE(longest, 100u);
    // Sixteen words take 95 characters and a seventeenth would make 101, so 42 words need three
    // lines.
    EXPECT_EQ(lines, 3u);
    std::string joined = text;
    std::replace(joined.begin(), joined.end(), '\n', ' ');
    // Turning the newlines back into spaces must give the input exactly, which shows that a break
    // replaces one space and neither adds nor drops a character.
    EXPECT_EQ(joined, words);
    // With it, the summary of the chunk before the description (not the one after it).
    SetProjectInfoTextFormatter(&Summary);
    EXPECT_EQ(ReadProjectDescription(project), "info 5/7 Hello\n" + text);
    // Other files have no description.
    EXPECT_EQ(ReadProjectDescription(File("object.TAK", ObjectFile({"a.wav"}))), "");
    // A file that can't be opened gives the same empty text as one without a description.
    EXPECT_EQ(ReadProjectDescription(TempPath("missing.VIP")), "");
}

TEST_F(ProjectFileQueriesTest, OnlyLinesLongerThanAHundredCharactersAreBroken) {
    // 120 characters in all, with a space at index 95 as the last one within the limit. Breaking
    // there leaves 24 characters, so the later space before "end" must stay.
    const std::string shortRest = std::string(95, 'a') + " " + std::string(20, 'b') + " end";
    // The only space comes after 130 characters, beyond the limit, so there is no place to break
    // and the text must come back unchanged.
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

// Source files edited outside: the wave file gets new cue labels and maybe a
// new tempo record; the object's source project takes them over.
class ReloadSourceMarkersTest : public ProjectFileQueriesTest {
protected:
    // The id ties a cue point to its label, as the two are stored in different chunks.
    struct Cue {
        uint32_t id;
        uint32_t position;
        std::string label;
    };
    // A mono wave file with cue points, their labels and (bpm > 0) a tempo record.
    std::string Wave(const std::vector<Cue>& cues, double bpm) {
        std::string cue, labels = "adtl";
        plat::AppendLe32(cue, uint32_t(cues.size()));
        for (const Cue& c : cues) {
            // Six 32-bit values make one cue point, and the position is written twice, as second
            // and as last value.
            for (uint32_t v : {c.id, c.position, 0x61746164u /* "data" */, 0u, 0u, c.position})
                plat::AppendLe32(cue, v);
            std::string labl;
            plat::AppendLe32(labl, c.id);
            labels += Chunk("labl", labl + c.label + std::string(1, '\0'));
        }
        // substr(12) drops the RIFF header of the ready-made wave file, because RiffForm writes a
        // new one whose size also covers the cue, label and tempo chunks.
        std::string extra = Chunk("cue ", cue) + riff_fixture::List("adtl", labels.substr(4));
        if (bpm > 0) extra += Chunk("tuvo", TempoRecord(bpm));
        return RiffForm("WAVE", riff_fixture::MonoRampWave(44100, 4000).substr(12) + extra);
    }
    // Lets the program itself produce the record: a scratch project gets the tempo, stores it into
    // the buffer and is deleted again. The string is built with an explicit length, since the
    // record may contain zero bytes.
    std::string TempoRecord(double bpm) {
        ProjektParams p = VirtualParams("Tempo.ZUZ");
        ProjektInfo* scratch = CreateProjekt(&p, 0);
        EXPECT_TRUE(SetTempoInfoBPM(scratch, bpm, false));
        uint8_t record[kTempoInfoBytes];
        StoreTempoInfo(scratch, record);
        DeleteProjekt(scratch);
        return std::string(reinterpret_cast<const char*>(record), sizeof record);
    }
    // The wave file loaded and one object of it.
    PlayListEntry* ObjectOf(const std::string& path) {
        ProjektInfo* source = LoadProject(path.c_str(), kLoadModeNamed, nullptr, 0, 0, -1, 120.0f, nullptr);
        EXPECT_NE(source, nullptr);
        // ASSERT macros can't be used in a function that returns a value, so the failure is
        // recorded above and null is returned. Callers have to check for it before they use the
        // entry.
        if (source == nullptr) return nullptr;
        PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
        ple->ple_Projekt = source;
        objects_.push_back(ple);
        return ple;
    }
    // The entries go before the base fixture is torn down, so they are never deleted after it.
    void TearDown() override {
        for (PlayListEntry* ple : objects_) DeletePlayListEntry(ple);
        ProjectFileQueriesTest::TearDown();
    }
    static std::vector<std::string> Names(ProjektInfo* pi) {
        std::vector<std::string> names;
        // Beats from AddBeats are general markers too and would show up here, so an exact
        // comparison of the names also proves that they are gone.
        for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
            if (m->mle_Kind == MARKER_GENERAL) names.push_back(m->mle_Name);
        return names;
    }
    // Adds beats 100 apart starting at 0, the first spelled "BEAT" and the others "Beat".
    // HasBeatMarkers must count both spellings to reach the full number.
    static void AddBeats(ProjektInfo* pi, int count) {
        for (int i = 0; i < count; ++i) {
            const CursorDescription d{100 * i, 100 * i, 0x7FFF, -0x8000, i == 0 ? "BEAT" : "Beat"};
            NewCursorEntry(pi, MARKER_GENERAL, &d, nullptr);
        }
    }
    std::vector<PlayListEntry*> objects_;
};

TEST_F(ReloadSourceMarkersTest, NewCueLabelsNameTheMarkersAndAChangedTempoIsReported) {
    const std::string path = File("loop.wav", Wave({{1, 1000, "Intro"}, {2, 3000, "Verse"}}, 120.0));
    PlayListEntry* ple = ObjectOf(path);
    ASSERT_NE(ple, nullptr);
    ProjektInfo* source = ple->ple_Projekt;
    ASSERT_EQ(Names(source), (std::vector<std::string>{"Intro", "Verse"}));
    AddBeats(source, 3);
    EXPECT_TRUE(HasBeatMarkers(source, 3));

    // Same tempo, new labels (one cue the project lacks): names change, nothing is said.
    WriteBytes(path, Wave({{2, 3000, "Chorus"}, {1, 1000, "Start"}, {9, 10, "Ghost"}}, 120.0));
    boxes_.texts.clear();
    EXPECT_EQ(ReloadSourceMarkersAndTempo(ple), 1);
    // The file now lists cue 2 before cue 1, yet each marker gets its own new label, so labels are
    // not handed out in file order.
    EXPECT_EQ(Names(source), (std::vector<std::string>{"Start", "Chorus"}));  // the beats went, no ghost came
    EXPECT_FALSE(HasBeatMarkers(source, 1));
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_NEAR(GetTempoInfoBPM(source, 0), 120.0, 1e-6);

    // A new tempo record: taken over and reported once.
    WriteBytes(path, Wave({{1, 1000, "Start"}, {2, 3000, "Chorus"}}, 128.5));
    EXPECT_EQ(ReloadSourceMarkersAndTempo(ple), 1);
    EXPECT_NEAR(GetTempoInfoBPM(source, 0), 128.5, 1e-6);
    // Asserted, not just expected, because the next check reads the first element.
    ASSERT_EQ(boxes_.texts.size(), 1u);
    EXPECT_EQ(boxes_.texts[0],
              "BPM entry in file was changed, please reimport object into arrangement for using this new BPM!");
}

TEST_F(ReloadSourceMarkersTest, BeatsKeptAsDspMarkersAreTheOnesRemoved) {
    const std::string path = File("beats.wav", Wave({{1, 500, "One"}}, 0));
    PlayListEntry* ple = ObjectOf(path);
    ASSERT_NE(ple, nullptr);
    ProjektInfo* source = ple->ple_Projekt;
    AddBeats(source, 3);
    // With this bit set, the reload is expected to take beats out of the DSP marker list and leave
    // the named ones in the cursor list.
    source->tuvo_TsAlgoInfo |= 0x400;
    // All three markers share one position, so only the kind bits can decide which are removed:
    // two beats go and the count falls from 3 to 1.
    for (uint32_t kind : {DSP_MARKER_BEAT, 0x8u, DSP_MARKER_BEAT}) {
        DspMarkerEntry* m = CreateDspMarkerEntry(__FILE__, __LINE__);
        m->dme_KindBits = kind;
        m->dme_Position = 200;
        InsertDspMarkerSorted(source, m);
    }
    boxes_.texts.clear();
    EXPECT_EQ(ReloadSourceMarkersAndTempo(ple), 1);
    EXPECT_EQ(source->pi_DspMarkerCount, 1);  // only the other kind stays
    EXPECT_TRUE(HasBeatMarkers(source, 3));   // the named beats stay
    EXPECT_NE(source->tuvo_TsAlgoInfo & 0x400, 0);
    EXPECT_TRUE(boxes_.texts.empty());  // no tempo before or after: nothing to report
}

TEST_F(ReloadSourceMarkersTest, ObjectsWithoutSourceOrFilesAreLeftAlone) {
    EXPECT_EQ(ReloadSourceMarkersAndTempo(nullptr), 0);
    PlayListEntry* bare = CreatePlayListEntry(__FILE__, __LINE__, false);
    // Registered although it has no source, so that TearDown deletes it.
    objects_.push_back(bare);
    EXPECT_EQ(ReloadSourceMarkersAndTempo(bare), 0);
    // A source whose file went away: it is read as far as it can be, the markers stay.
    const std::string path = File("gone.wav", Wave({{1, 500, "Keep"}}, 90.0));
    PlayListEntry* ple = ObjectOf(path);
    ASSERT_NE(ple, nullptr);
    // Removed only after loading, so the project already holds the marker and the tempo of 90 that
    // must survive.
    std::filesystem::remove(path);
    // Still 1 with the file gone, whereas a null entry or one without a source gives 0.
    EXPECT_EQ(ReloadSourceMarkersAndTempo(ple), 1);
    EXPECT_EQ(Names(ple->ple_Projekt), std::vector<std::string>{"Keep"});
    EXPECT_NEAR(GetTempoInfoBPM(ple->ple_Projekt, 0), 90.0, 1e-6);
}

TEST(NoBreakSpaces, PadTheTextOnBothSides) {
    std::string text = "Vol";
    PadWithNoBreakSpaces(text, 2);
    // One no-break space is two bytes in UTF-8, so a count of 2 adds four bytes on each side and
    // the text grows from 3 to 11. A hex escape runs on through any hex digits after it, so a text
    // starting with A to F would need a split literal here.
    EXPECT_EQ(text, "\xC2\xA0\xC2\xA0Vol\xC2\xA0\xC2\xA0");
    text = "Pan";
    PadWithNoBreakSpaces(text, 0);
    EXPECT_EQ(text, "Pan");
}

}  // namespace project_file_queries_test
