// Audio projects deleted with their channel and data files; their chunks
// read only as far as each chunk reaches.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/projects/wave/audio_project_chunks.h"
#include "model/projects/wave/audio_project_files.h"
#include "model/projects/wave/tests/audio_project_test_support.h"

namespace audio_project_files_test {

using projekt_test::ProjektFixture;
using namespace audio_project_test;

// The temporary stream is closed at the end of the statement, so the file is complete on return.
// An older file of that name is replaced, which lets a loop write the same path again and again.
void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lookup's audio temporary folder is the test's own.
class TempFolderLookup : public IProjectLookupServices {
public:
    // Only kind 6 has a folder here; any other kind gets an empty string.
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? audioTemp : std::string(); }
    std::string audioTemp;
};

// Gives each test an empty "user" folder and a "temp" folder that the lookup reports as the audio
// temporary folder. Whether a wave file beside a project may be deleted depends on which of the
// two it lies in.
class AudioProjectFilesTest : public ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        lookup_.audioTemp = TempPath("temp") + "/";
        std::filesystem::create_directories(lookup_.audioTemp);
        std::filesystem::create_directories(TempPath("user"));
        SetProjectLookupServices(&lookup_);
    }
    void TearDown() override {
        // The lookup is a member of this fixture, so it must be taken out before the object goes,
        // or later calls would reach a dead pointer.
        SetProjectLookupServices(nullptr);
        ProjektFixture::TearDown();
    }
    // "<folder>/Voice.HDP" with the header and the files named.
    std::string MakeProject(const std::string& folder, const std::string& header,
                            const std::vector<std::string>& files) {
        const std::string hdp = TempPath(folder + "/Voice.HDP");
        WriteFile(hdp, Form(Chunk("SHDP", header)));
        // One byte is enough, as the tests look only at which names are still there.
        for (const std::string& f : files) WriteFile(TempPath(folder + "/" + f), "x");
        return hdp;
    }
    std::vector<std::string> Left(const std::string& folder) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(TempPath(folder))) names.push_back(e.path().filename());
        // A directory is listed in no fixed order, so the names are sorted to compare with a
        // written list.
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolderLookup lookup_;
};

const std::string kDeg = "\u00b0";

// Each row lays out a folder, deletes the project and compares the names that are left. The rows
// with a wave file differ in its folder and in whether the header names it as the source; only the
// extracted one in the temporary folder goes.
TEST_F(AudioProjectFilesTest, AProjectGoesWithTheFilesTheProgramMadeAndNeverWithTheUsersMedia) {
    struct Case {
        const char* what;
        const char* folder;
        uint32_t channels, flags;
        bool deleteData;
        bool sourceIsData;  // the header names the data file as its source
        std::vector<std::string> files;
        // Must be in sorted order to match Left. No row lists "Voice.HDP", so the project file
        // itself has to go each time, even where data is kept.
        std::vector<std::string> left;
    } cases[] = {
        {"two channels, sample data", "user", 2, 0, true, false,
         {"Voice.H0", "Voice.H1", "Voice.S0" + kDeg, "Voice.S1" + kDeg}, {}},
        {"data kept when not asked", "user", 1, 0, false, false, {"Voice.H0", "Voice.S0" + kDeg}, {"Voice.S0" + kDeg}},
        {"the second naming of a channel file", "user", 2, 0, true, false, {"Voice.H0" + kDeg, "Voice.H1"}, {}},
        // The first channel's files are gone already: that counts as deleted,
        // and the rest still goes (the project file too).
        {"first channel gone", "user", 2, 0, true, false, {"Voice.H1", "Voice.S1" + kDeg}, {}},
        {"a user's wave file beside the project", "user", 1, 0x20, true, false, {"Voice.H0", "Voice.WAV"},
         {"Voice.WAV"}},
        {"a user's wave channels beside the project", "user", 2, 0x20, true, false,
         {"Voice.H0", "Voice.H1", "Voice.WA0", "Voice.WA1"}, {"Voice.WA0", "Voice.WA1"}},
        {"an extracted wave file in the audio temporary folder", "temp", 1, 0x20, true, false,
         {"Voice.H0", "Voice.WAV"}, {}},
        {"the source itself, even there", "temp", 1, 0x20, true, true, {"Voice.H0", "Voice.WAV"}, {"Voice.WAV"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string data = TempPath(std::string(c.folder) + "/Voice.WAV");
        // Unless the row makes the data file its own source, the header names a source elsewhere,
        // which leaves "Voice.WAV" as a file made from it.
        const std::string hdp =
            MakeProject(c.folder, Header(c.channels, c.flags, "", "", c.sourceIsData ? data : "/media/x/Voice.MPG"),
                        c.files);
        EXPECT_TRUE(DeleteAudioProjectFiles(hdp, c.deleteData));
        EXPECT_EQ(Left(c.folder), c.left);
        for (const std::string& f : c.left) std::filesystem::remove(TempPath(std::string(c.folder) + "/" + f));
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(AudioProjectFilesTest, AFileThatCannotGoEndsTheDeletionAndTheProjectFileStays) {
    // A channel file that is a non-empty folder cannot be deleted.
    const std::string hdp = MakeProject("user", Header(2, 0), {"Voice.H0"});
    std::filesystem::create_directories(TempPath("user/Voice.H1/inside"));
    EXPECT_FALSE(DeleteAudioProjectFiles(hdp, true));
    EXPECT_TRUE(std::filesystem::exists(hdp));
    // Nothing is rolled back: the first channel file is gone by the time the second one fails. The
    // project file survives because it goes last, so the deletion can be tried again.
    EXPECT_FALSE(std::filesystem::exists(TempPath("user/Voice.H0")));
    ASSERT_EQ(boxes_.texts.size(), 1u);

    // So does a data file that cannot go.
    std::filesystem::remove_all(TempPath("user/Voice.H1"));
    // The channel files are both gone by now, which counts as deleted, so this attempt gets as far
    // as the data file.
    std::filesystem::create_directories(TempPath("user/Voice.S0" + kDeg + "/inside"));
    EXPECT_FALSE(DeleteAudioProjectFiles(hdp, true));
    EXPECT_TRUE(std::filesystem::exists(hdp));
    std::filesystem::remove_all(TempPath("user/Voice.S0" + kDeg));
    // With the obstacle away, the same call finishes what the two failed ones began.
    EXPECT_TRUE(DeleteAudioProjectFiles(hdp, true));
}

TEST_F(AudioProjectFilesTest, FilesThatAreNoAudioProjectsAreRefusedWithoutDeletingAnything) {
    // A missing file: false, nobody told.
    EXPECT_FALSE(DeleteAudioProjectFiles(TempPath("user/None.HDP"), true));
    EXPECT_FALSE(DeleteAudioProjectFiles("", true));
    EXPECT_TRUE(boxes_.texts.empty());

    const std::string header = Header(1, 0);
    struct Case {
        const char* what;
        // The whole content of the file. A sound one with one header takes 844 bytes: 12 for the
        // form's head, 8 for the chunk's and 824 for the record. The row cut to 100 bytes
        // therefore promises far more than it has.
        std::string bytes;
    } cases[] = {
        {"a wave file", Form(Chunk("fmt ", std::string(16, '\0')), "WAVE")},
        {"no header chunk", Form(Chunk("PROI", std::string(40, '\0')))},
        {"no channels", Form(Chunk("SHDP", Header(0, 0)))},
        {"more channels than names", Form(Chunk("SHDP", Header(17, 0)))},
        {"a hostile channel count", Form(Chunk("SHDP", Header(0xFFFFFFFF, 0)))},
        {"a header cut before its channel count", Form(Chunk("SHDP", header.substr(0, 10)))},
        {"a header running past the form", Form(Chunk("SHDP", header, 0x7FFFFFF0))},
        {"a form running past the file", Form(Chunk("SHDP", header)).substr(0, 100)},
        {"an empty file", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The texts pile up over the rows, and the check below wants exactly one from each.
        boxes_.texts.clear();
        const std::string hdp = TempPath("user/Bad.HDP");
        WriteFile(hdp, c.bytes);
        // A bystander that the project would own if its header were believed; it has to survive
        // every row.
        WriteFile(TempPath("user/Bad.H0"), "x");
        EXPECT_FALSE(DeleteAudioProjectFiles(hdp, true));
        EXPECT_EQ(Left("user"), (std::vector<std::string>{"Bad.H0", "Bad.HDP"}));
        EXPECT_EQ(boxes_.texts, std::vector<std::string>{"Not a HD project!"});
    }
    // A pipe is never opened (that would wait for a writer forever).
    const std::string pipe = TempPath("user/Pipe.HDP");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_FALSE(DeleteAudioProjectFiles(pipe, true));
    EXPECT_TRUE(std::filesystem::exists(pipe));
}

TEST_F(AudioProjectFilesTest, ClosingAFileBackedAudioProjectDeletesItsFilesUnlessItStaysOpen) {
    const std::string folder = TempPath("user");
    auto open = [&](const char* name) {
        ProjektParams p = WaveParams(name, folder.c_str(), SI_FLAG_DISK, 2, 1000);
        return CreateProjekt(&p, CPO_NO_OVERVIEWS);
    };
    ProjektInfo* pi = open("Voice.HDP");
    ASSERT_NE(pi, nullptr);
    // The project's creation has already made the two data files. The header and one channel file
    // are added by hand; the second channel file is left out, which must not stop the deletion.
    WriteFile(TempPath("user/Voice.HDP"), Form(Chunk("SHDP", Header(2, 0))));
    WriteFile(TempPath("user/Voice.H0"), "x");
    EXPECT_EQ(Left("user"), (std::vector<std::string>{"Voice.H0", "Voice.HDP", "Voice.S0" + kDeg, "Voice.S1" + kDeg}));

    // A channel in use keeps the project open, and its files with it.
    auto* channel = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    LockSample(channel);
    EXPECT_FALSE(CloseAndDeleteAudioProject(pi));
    EXPECT_EQ(Left("user").size(), 4u);
    // Without this the second attempt would be refused like the first.
    UnLockSample(channel);

    EXPECT_TRUE(CloseAndDeleteAudioProject(pi));
    EXPECT_TRUE(Left("user").empty());

    // A project held in memory has no files to lose.
    ProjektParams ram = WaveParams("Memo.HDP", folder.c_str(), SI_FLAG_RAM, 1, 100);
    // A file of the project's own name lies in its folder, yet it has to stay, since the project's
    // samples are in memory.
    WriteFile(TempPath("user/Memo.HDP"), Form(Chunk("SHDP", Header(1, 0))));
    EXPECT_TRUE(CloseAndDeleteAudioProject(CreateProjekt(&ram, CPO_NO_OVERVIEWS)));
    EXPECT_EQ(Left("user"), std::vector<std::string>{"Memo.HDP"});
    EXPECT_FALSE(CloseAndDeleteAudioProject(nullptr));
}

TEST(AudioProjectChunks, EachChunkIsReadOnlyAsFarAsItAndItsRecordReach) {
    const std::string digest(16, 'd');
    struct Case {
        const char* what;
        std::string body;
        size_t header, recorded;
        // The expected sizes count an absent header or recorded audio record as 0, the same as an
        // empty one. The fingerprint needs -1 for absent, because one of the wrong length is kept
        // as present but empty.
        int mcso;  // -1 absent, else the bytes kept
        // Set when a chunk claims more than the form holds. What was read before it stays: the
        // last row keeps its 16-byte fingerprint but gets no header.
        bool cut;
    } cases[] = {
        {"all four", Chunk("SHDP", std::string(824, 'h')) + Chunk("HOAN", std::string(280, 'r')) + Chunk("mcso", digest),
         824, 280, 16, false},
        {"oversized records are cut at their size",
         Chunk("SHDP", std::string(2000, 'h')) + Chunk("HOAN", std::string(1001, 'r')), 824, 280, -1, false},
        {"short records stay short", Chunk("SHDP", "abc") + Chunk("HOAN", ""), 3, 0, -1, false},
        {"a fingerprint of 15 bytes is there but never matches", Chunk("mcso", digest.substr(1)), 0, 0, 0, false},
        {"a fingerprint of 17 bytes too", Chunk("mcso", digest + "x"), 0, 0, 0, false},
        {"the first of two headers counts", Chunk("SHDP", "first") + Chunk("SHDP", "second!"), 5, 0, -1, false},
        {"a chunk past the form ends the walk", Chunk("mcso", digest) + Chunk("SHDP", "x", 0xFFFFFFF0), 0, 0, 16,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<AudioProjectChunks> r = ParseAudioProjectChunks(Form(c.body));
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->header ? r->header->size() : 0u, c.header);
        EXPECT_EQ(r->recordedAudio ? r->recordedAudio->size() : 0u, c.recorded);
        EXPECT_EQ(r->mcso ? static_cast<int>(r->mcso->size()) : -1, c.mcso);
        EXPECT_EQ(r->cut, c.cut);
    }
    EXPECT_FALSE(ParseAudioProjectChunks(Form(Chunk("SHDP", "x"), "WAVE")).has_value());
    EXPECT_FALSE(ParseAudioProjectChunks("RIFF").has_value());
    // An offset at the very end gives an empty name instead of a read past it.
    EXPECT_EQ(RecordNameAt(std::string(5, 'a'), 5), "");
    // The length 5 is passed because the string would otherwise end at the zero byte inside it,
    // which is what must end the name.
    EXPECT_EQ(RecordNameAt(std::string("ab\0cd", 5), 0), "ab");
    // A name without a closing zero is cut at 260 characters.
    EXPECT_EQ(RecordNameAt(std::string(300, 'n'), 0), std::string(260, 'n'));
    // Three bytes cannot hold a 32-bit value, so the answer is 0 and not a partial number.
    EXPECT_EQ(RecordU32At("\x01\x02\x03", 0), 0u);
}

}  // namespace audio_project_files_test
