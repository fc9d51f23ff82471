// File kinds on real files in a temporary folder: names in any case, RIFF
// forms and project chunks, truncated and hostile headers, the kind cache and
// the small name tests.
#include "model/media/file_kinds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/files/tests/file_access_test_support.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/media/file_kinds_names.h"
#include "model/media/file_kinds_services.h"
#include "model/media/tests/file_kinds_test_support.h"

namespace file_kinds_test {
namespace {

using file_access_test::TempTree;
using namespace std::string_literals;

// Checks how a file's kind number is worked out from its leading bytes, its RIFF chunks and its
// name, using small files written to a temporary tree. Most tests build the bytes with chunk
// helpers, hand them to KindOf and compare the number that comes back. The answer cache and the
// installed services object outlive a single test, so the fixture displaces the cached answer
// before a test and takes the services object out afterwards. Tests that count queries install
// their own services and call GetFileKind directly, because KindOf would disturb the cache they
// measure. The later tests cover helpers that judge paths, take files and project names.
class FileKindTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetCache(); }
    // Test bodies install services objects that are their own locals, so the global pointer has to
    // be reset before the next SetUp asks a question through it.
    void TearDown() override { SetFileKindServices(nullptr); }
    // Another path in between makes the next question a fresh one.
    void ForgetCache() { GetFileKindInfoCached(tree_.Path("none").c_str(), __FILE__, __LINE__, nullptr, kFileKindForce); }
    // The cache is displaced before the write, so reusing a name with other bytes cannot return
    // the earlier answer.
    int32_t KindOf(const std::string& name, const std::string& bytes) {
        ForgetCache();
        return GetFileKind(tree_.Write(name, bytes).c_str(), __FILE__, __LINE__);
    }
    TempTree tree_;
};

TEST_F(FileKindTest, NamesDecideForFilesThatAreNoRiffForms) {
    struct Case {
        const char* name;
        int32_t kind;
    };
    const Case cases[] = {
        {"clip.AVI", 45},    {"clip.mpg", 45},   {"clip.Mp4", 45},  {"scene.x3d", 45},   {"look.VFX", 45},
        {"pic.JpG", 51},     {"pic.png", 51},    {"pic.BMP", 51},   {"song.mp3", 105},   {"song.OGG", 124},
        {"song.flac", 124},  {"tune.mid", 48},   {"Track01.cda", 117}, {"piano.SYN", 107}, {"title.tpt", 111},
        {"title.TFX", 202},  {"plugin.vxx", 104}, {"morph.m3d", 206}, {"tiles.T3D", 207}, {"disc.DIP", 127},
        {"PROJECT.edl", 109},
        // The program's RIFF files and wave files are known by contents only.
        {"take.wav", 0},     {"movie.vip", 0},   {"audio.HDP", 0},  {"effect.ifx", 0},   {"readme", 0},
        {"data.xyz", 0},
    };
    // The same text goes into each file and carries no signature, so a nonzero kind can come only
    // from the extension.
    for (const Case& c : cases) EXPECT_EQ(KindOf(c.name, "some text that is no header"), c.kind) << c.name;
}

// The names have no extension, so the leading bytes alone must produce the kind.
TEST_F(FileKindTest, SignaturesDecideForNamesThatSayNothing) {
    EXPECT_EQ(KindOf("a", std::string("MThd") + Le32(6)), 48);
    // The s suffix makes a std::string of the full literal. As a plain C string it would end at
    // the embedded zero, leaving just "OggS".
    EXPECT_EQ(KindOf("b", "OggS\0\2rest"s), 124);
    EXPECT_EQ(KindOf("c", "\xFF\xD8\xFF\xE0 jfif"), 51);
    EXPECT_EQ(KindOf("d", "\x89PNG\r\n\x1a\n"), 51);
    EXPECT_EQ(KindOf("e", "ID3\3\0rest"s), 105);
}

TEST_F(FileKindTest, ProjectFormsGoByTheirFirstKnownChunk) {
    struct Case {
        const char* id;
        int32_t kind;
    };
    const Case cases[] = {{"SVIP", 100}, {"SHDP", 101}, {"SRAP", 102}, {"SOBJ", 103}, {"MAFX", 200},
                          {"SAFX", 200}, {"SIFX", 201}, {"STFX", 202}, {"S3FX", 203}, {"trns", 204},
                          {"MVPH", 208}};
    // The trailing SVIP chunk is a trap: a walk that ran on to the last known chunk would report
    // 100 for each row, whereas SOBJ, for example, has to give 103. The three-byte "xtra" payload
    // has an odd length, so the walk also has to allow for RIFF's pad byte to find the next chunk.
    for (const Case& c : cases) {
        // Unknown chunks and lists before the first known one are passed over;
        // the name says nothing.
        const std::string file = Riff("KTRV", Chunk("xtra", "abc") + List("info", Chunk("note", "x")) +
                                                  Chunk(c.id, std::string(20, '\0')) + Chunk("SVIP", "later"));
        EXPECT_EQ(KindOf(std::string("file.") + c.id, file), c.kind) << c.id;
    }
}

TEST_F(FileKindTest, ProjectFormsWithoutKnownChunkGoByDiscAndEdlNamesOnly) {
    const std::string bare = Riff("KTRV", Chunk("xtra", "abcd"));
    EXPECT_EQ(KindOf("menu.dip", bare), 127);
    EXPECT_EQ(KindOf("cuts.EDL", bare), 109);
    // The .avi name gives 45 for a file that is no RIFF form, but inside a KTRV form it is not
    // consulted, so the result is 0.
    EXPECT_EQ(KindOf("clip.avi", bare), 0);
    EXPECT_EQ(KindOf("empty.vip", Riff("KTRV", "")), 0);
}

TEST_F(FileKindTest, OtherRiffForms) {
    EXPECT_EQ(KindOf("x.afx", Riff("AUFX", Chunk("parm", "1234"))), 200);
    EXPECT_EQ(KindOf("pcm.wav", Wave(1, 2)), 40);
    EXPECT_EQ(KindOf("float.wav", Wave(3, 2)), 40);
    EXPECT_EQ(KindOf("ext.wav", Wave(0xFFFE, 6)), 40);
    // The first argument is the format tag. Tags 1, 3 and 0xFFFE above give 40, while tag 2
    // (ADPCM) gives 124, so the fmt chunk has to be read and not just the WAVE form id.
    EXPECT_EQ(KindOf("adpcm.wav", Wave(2, 2)), 124);
    // Damaged wave files stay wave files; the wave loader reports what is wrong.
    EXPECT_EQ(KindOf("nofmt.wav", Riff("WAVE", Chunk("data", "12"))), 40);
    EXPECT_EQ(KindOf("nodata.wav", Riff("WAVE", Chunk("fmt ", Format(1, 2)))), 40);
    // The same wave data under another name is still a wave file.
    EXPECT_EQ(KindOf("clip.avi", Wave(1, 1)), 40);
    EXPECT_EQ(KindOf("movie.bin", Riff("AVI ", List("hdrl", Chunk("avih", std::string(56, '\0'))))), 45);
    EXPECT_EQ(KindOf("Track02.cda", Riff("CDDA", Chunk("fmt ", std::string(24, '\0')))), 117);
    EXPECT_EQ(KindOf("song.rmi", Riff("RMID", Chunk("data", "MThd"))), 48);
    // Forms of other programs go by the name.
    EXPECT_EQ(KindOf("pic.webp", Riff("WEBP", Chunk("VP8 ", "xxxx"))), 51);
    // Neither the form id nor the extension is known, which leaves 0.
    EXPECT_EQ(KindOf("other.bin", Riff("ABCD", Chunk("data", "xxxx"))), 0);

    // RF64 puts 0xFFFFFFFF in the 32-bit size fields and keeps the real 64-bit sizes in ds64, low
    // word first. Here the data size is the pair 16 and 0, matching the 16 zero bytes at the end.
    // Taking the 32-bit fields literally would point far past the end of the file.
    const std::string rf64 = std::string("RF64") + Le32(0xFFFFFFFF) + "WAVE" +
                             Chunk("ds64", Le32(100) + Le32(0) + Le32(16) + Le32(0) + Le32(4) + Le32(0) + Le32(0)) +
                             Chunk("fmt ", Format(1, 2)) + "data" + Le32(0xFFFFFFFF) + std::string(16, '\0');
    EXPECT_EQ(KindOf("big.wav", rf64), 40);
}

TEST_F(FileKindTest, MissingEmptyAndNonFiles) {
    EXPECT_EQ(GetFileKind(tree_.Path("missing.wav").c_str()), kFileKindMissing);
    EXPECT_EQ(KindOf("empty.wav", ""), kFileKindEmpty);
    // The name alone would give 45, so the 0 shows that a folder is turned down before its
    // extension counts.
    EXPECT_EQ(GetFileKind(tree_.Folder("folder.avi").c_str()), 0);
    EXPECT_EQ(GetFileKind(nullptr), kFileKindNotAsked);
    EXPECT_EQ(GetFileKind(""), kFileKindNotAsked);
    // A pipe is never opened (it would block).
    const std::string pipe = tree_.Path("pipe.wav");
    // This has to be an ASSERT: without the pipe the next question would be about a missing file
    // and would not test pipes at all.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    EXPECT_EQ(GetFileKind(pipe.c_str()), 0);
}

TEST_F(FileKindTest, TruncatedAndHostileHeadersGiveAKindWithoutReadingBeyondTheFile) {
    // Shorter than a RIFF header: the name decides.
    EXPECT_EQ(KindOf("short.avi", "RIFF\4\0\0"s), 45);
    // These are 11 bytes, one short of the 12 that hold the RIFF id, size and form. The name then
    // decides, and .vip is not known by name.
    EXPECT_EQ(KindOf("short.vip", "RIFF\4\0\0\0KTR"s), 0);
    // Sizes far beyond the file.
    EXPECT_EQ(KindOf("huge.vip", std::string("RIFF") + Le32(0xFFFFFFF0) + "KTRV" + "SVIP" + Le32(0xFFFFFFF0)), 100);
    // In the file above, the SVIP id is enough for 100 although its size is absurd. Here the
    // oversized chunk is the unknown one in front, so stepping over it leaves the file and the
    // SVIP behind it must not be found.
    EXPECT_EQ(KindOf("cut.vip", std::string("RIFF") + Le32(0xFFFFFFF0) + "KTRV" + "xtra" + Le32(0x7FFFFFF0) + "SVIP"),
              0);
    // The fmt chunk promises 16 bytes but one is present, so no format tag can be read and the
    // file counts as a damaged wave file, kind 40.
    EXPECT_EQ(KindOf("cutwave.wav", std::string("RIFF") + Le32(0x1000) + "WAVE" + "fmt " + Le32(16) + "\1"), 40);
    // A child whose header is cut after its id.
    EXPECT_EQ(KindOf("half.vip", std::string("RIFF") + Le32(8) + "KTRV" + "SVI"), 0);
    // Zero-sized chunks in large numbers end the walk, they never loop.
    std::string many;
    // An empty chunk is just its 8-byte header, so 12000 of them make 96000 bytes. The walk gives
    // up before reaching the SVIP behind them.
    for (int i = 0; i < 12000; ++i) many += Chunk("zero", "");
    EXPECT_EQ(KindOf("many.vip", Riff("KTRV", many + Chunk("SVIP", "late"))), 0);
    // Cutting at 8 * 9000 bytes keeps exactly 9000 whole chunks, and the SVIP after them is still
    // found. The two cases together place the walk's limit between these lengths, so lowering it
    // below 9001 chunks breaks this line.
    EXPECT_EQ(KindOf("fewer.vip", Riff("KTRV", many.substr(0, 8 * 9000) + Chunk("SVIP", "in time"))), 100);
}

// Counts the controller's answers.
class CountingServices : public IFileKindServices {
public:
    // Forwards to the base class after counting, so the answers stay real and the count rises just
    // when a question gets past the cache.
    int32_t QueryFileKind(const std::string& path, GUID* moduleId, uint32_t flags) override {
        ++queries;
        return IFileKindServices::QueryFileKind(path, moduleId, flags);
    }
    int queries = 0;
};

TEST_F(FileKindTest, TheLastAnswerIsCachedUntilTheFileChanges) {
    CountingServices services;
    SetFileKindServices(&services);
    const std::string path = tree_.Write("clip.wav", Wave(1, 2));
    // Needs a file system that tells upper and lower case apart. Otherwise this write would
    // replace clip.wav and the first expectation below would fail.
    const std::string other = tree_.Write("CLIP.wav", "not a wave");
    EXPECT_EQ(GetFileKind(path.c_str()), 40);
    EXPECT_EQ(GetFileKind(path.c_str()), 40);
    EXPECT_EQ(services.queries, 1);
    // Names differing in case are different files here.
    EXPECT_EQ(GetFileKind(other.c_str()), 0);
    EXPECT_EQ(services.queries, 2);
    // Written again under the same name: asked anew.
    EXPECT_EQ(GetFileKind(other.c_str()), 0);
    tree_.Write("CLIP.wav", Wave(1, 1) + "x");
    EXPECT_EQ(GetFileKind(other.c_str()), 40);
    // Query three comes from the rewrite alone: the repeated question before it was answered from
    // the cache and left the count at 2.
    EXPECT_EQ(services.queries, 3);
    // A missing file is asked again, so a file written meanwhile is found.
    const std::string later = tree_.Path("later.mp3");
    EXPECT_EQ(GetFileKind(later.c_str()), kFileKindMissing);
    EXPECT_EQ(GetFileKind(later.c_str()), kFileKindMissing);
    // Both questions about the missing file reached the services, taking the count from 3 to 5.
    EXPECT_EQ(services.queries, 5);
    tree_.Write("later.mp3", "ID3");
    EXPECT_EQ(GetFileKind(later.c_str()), 105);
    EXPECT_EQ(GetFileKindInfoCached(later.c_str(), __FILE__, __LINE__, nullptr, kFileKindForce), 105);
    // The new file costs query six. The forced question costs query seven although nothing changed
    // in between.
    EXPECT_EQ(services.queries, 7);
}

TEST(FileKindClasses, AudioPictureAndReaderKinds) {
    for (int32_t kind : {40, 43, 48, 49, 50, 105, 117, 124, 125}) EXPECT_TRUE(IsAudioFileKind(kind)) << kind;
    // Zero and negative results must be refused as well, since callers may pass on the answer for
    // a file that has no kind.
    for (int32_t kind : {-3, -1, 0, 45, 51, 100, 101, 111, 126, 200}) EXPECT_FALSE(IsAudioFileKind(kind)) << kind;
    EXPECT_TRUE(IsPictureFileKind(51));
    EXPECT_FALSE(IsPictureFileKind(45));
    EXPECT_TRUE(IsImportModuleFileKind(45));
    EXPECT_FALSE(IsImportModuleFileKind(40));
}

TEST_F(FileKindTest, FileTypeKindAndSurround) {
    CFileType missing(tree_.Path("gone.wav").c_str());
    EXPECT_EQ(missing.kind, kFileKindMissing);
    EXPECT_EQ(missing.surround, 0u);
    CFileType empty(tree_.Write("empty.wav", "").c_str());
    EXPECT_EQ(empty.kind, kFileKindEmpty);
    CFileType none;
    EXPECT_EQ(none.kind, kFileKindNotAsked);
    CFileType blank("");
    EXPECT_EQ(blank.kind, kFileKindNotAsked);

    const std::string stereo = tree_.Write("stereo.wav", Wave(1, 2));
    const std::string six = tree_.Write("six.wav", Wave(0xFFFE, 6));
    EXPECT_EQ(CFileType(stereo.c_str()).surround, 0u);
    CFileType surround(six.c_str());
    EXPECT_EQ(surround.kind, 40);
    EXPECT_EQ(surround.surround, 1u);
    EXPECT_TRUE(surround.IsAudioKind());
    // The loader's second option word decides without asking the file.
    CFileType marked;
    // The second word overrides what the file says: 0x20000 alone marks even a stereo file as
    // surround.
    const uint32_t surroundFlags[2] = {0, 0x20000};
    marked.GetFromFile(stereo.c_str(), surroundFlags);
    EXPECT_EQ(marked.surround, 1u);
    // 0x30000 contains the 0x20000 bit as well, yet the result must be 0. Testing that single bit
    // is therefore not enough; 0x10000 has to be looked at too. The six-channel file gave 1 when
    // asked itself, so the 0 really comes from the flags.
    const uint32_t oneStream[2] = {0, 0x30000};
    marked.GetFromFile(six.c_str(), oneStream);
    EXPECT_EQ(marked.surround, 0u);
}

TEST_F(FileKindTest, RequeryAsksPastTheCache) {
    CountingServices services;
    SetFileKindServices(&services);
    const std::string path = tree_.Write("clip.avi", "video");
    CFileType type(path.c_str());
    EXPECT_EQ(type.kind, 45);
    GUID module = GUID_NULL;
    EXPECT_EQ(type.Requery(path.c_str(), &module), 45);
    // One query is from the constructor and one from Requery, although the file did not change in
    // between.
    EXPECT_EQ(services.queries, 2);
    // No reader answers: the kind stays and the result is 0.
    CFileType unknown;
    // Set by hand so that the check below can tell a kept kind from one overwritten with the
    // failed answer.
    unknown.kind = 51;
    EXPECT_EQ(unknown.Requery(tree_.Write("x.zzz", "zz").c_str(), nullptr), 0);
    EXPECT_EQ(unknown.kind, 51);
}

// ---------------------------------------------------------------------------
// Name tests.

TEST_F(FileKindTest, CfxNames) {
    EXPECT_TRUE(IsCfxFileName("/fx/Glow.CFX"));
    EXPECT_TRUE(IsCfxFileName("C:\\fx\\glow.cfx"));
    EXPECT_FALSE(IsCfxFileName("/fx/glow.cfx.bak"));
    // The name is just "cfx" without a dot, so it has no extension to match.
    EXPECT_FALSE(IsCfxFileName("/fx/cfx"));
    EXPECT_FALSE(IsCfxFileName(nullptr));
}

TEST_F(FileKindTest, TitleTakesHoldATitleRecordInTheirPhysicalFiles) {
    // The record with 5 comes second, behind one with 3, so a search that stopped at the first
    // file record would miss it.
    const std::string title =
        Riff("KTRV", Chunk("SOBJ", "hdr") + List("phys", Chunk("file", FileRecord(3)) + Chunk("file", FileRecord(5))));
    const std::string video = Riff("KTRV", Chunk("SOBJ", "hdr") + List("phys", Chunk("file", FileRecord(3))));
    EXPECT_TRUE(IsTitleTakeFile(tree_.Write("title.TAK", title).c_str()));
    EXPECT_TRUE(IsTitleTakeFile(tree_.Write("lower.tak", title).c_str()));
    EXPECT_FALSE(IsTitleTakeFile(tree_.Write("video.tak", video).c_str()));
    // Same bytes as title.TAK, but the extension is wrong: name and contents must both fit.
    EXPECT_FALSE(IsTitleTakeFile(tree_.Write("title.obj", title).c_str()));
    // A record too short to hold the kind, a list cut short, no form at all.
    EXPECT_FALSE(IsTitleTakeFile(
        tree_.Write("short.tak", Riff("KTRV", List("phys", Chunk("file", FileRecord(5, 259))))).c_str()));
    // The list claims 4000 bytes, but the file ends right after the id of its first child, before
    // that child's size.
    EXPECT_FALSE(IsTitleTakeFile(
        tree_.Write("cut.tak", std::string("RIFF") + Le32(5000) + "KTRV" + "LIST" + Le32(4000) + "physfile").c_str()));
    EXPECT_FALSE(IsTitleTakeFile(tree_.Write("text.tak", "no riff").c_str()));
    EXPECT_FALSE(IsTitleTakeFile(tree_.Path("missing.tak").c_str()));
    // A record longer than 2296 bytes is read up to its known part.
    EXPECT_TRUE(IsTitleTakeFile(
        tree_.Write("long.tak", Riff("KTRV", List("phys", Chunk("file", FileRecord(5, 3000))))).c_str()));
    // The kept answer follows a file that was written again.
    const std::string path = tree_.Write("again.tak", video);
    EXPECT_FALSE(IsTitleTakeFile(path.c_str()));
    tree_.Write("again.tak", title);
    EXPECT_TRUE(IsTitleTakeFile(path.c_str()));
}

TEST_F(FileKindTest, AudioProjectNames) {
    char out[260];
    ASSERT_TRUE(MakeAudioProjectName(out, sizeof out, "/media/take.WAV", 0));
    EXPECT_STREQ(out, "/media/take.HDP");
    ASSERT_TRUE(MakeAudioProjectName(out, sizeof out, "/media/clip.mpg", 0));
    // Both routes to the project name have to agree, or a project stored under one name would not
    // be found under the other.
    EXPECT_EQ(std::string(out), ProjectLookupServices().MakeAudioProjectName("/media/clip.mpg"));
    EXPECT_TRUE(std::string(out).ends_with("clip.HDP")) << out;
    char small[8];
    // "/media/take.HDP" needs 16 bytes with its terminator. When the buffer is too small the
    // result is false and an empty string, not a shortened path that could name another file.
    EXPECT_FALSE(MakeAudioProjectName(small, sizeof small, "/media/take.WAV", 0));
    EXPECT_STREQ(small, "");
    EXPECT_FALSE(MakeAudioProjectName(out, sizeof out, nullptr, 0));
}

class FolderServices : public IFileKindServices {
public:
    std::string RenderedMediaFolder() override { return "/data/Rendered"; }
    // The entries differ on purpose: one ends in a slash, one is empty, and one uses backslashes
    // with no separator at the end.
    std::vector<std::string> ProgramEffectFolders() override { return {"/fx/one/", "", "C:\\fx\\three"}; }
};

TEST_F(FileKindTest, CompanionFilesAndProgramEffectClips) {
    EXPECT_FALSE(HasCompanionFile("/data/Rendered/clip.avi", true));  // no folder known by default
    FolderServices services;
    SetFileKindServices(&services);
    EXPECT_TRUE(HasCompanionFile("/data/Rendered/clip.avi", false));
    EXPECT_TRUE(HasCompanionFile("/data\\Rendered\\sub\\clip.avi", false));
    // The folder name is a plain text prefix of this path, so the comparison must also require a
    // separator after "Rendered".
    EXPECT_FALSE(HasCompanionFile("/data/RenderedOld/clip.avi", false));
    EXPECT_FALSE(HasCompanionFile("/data/rendered/clip.avi", false));  // names are exact
    EXPECT_TRUE(HasCompanionFile("/any/clip.QZV", false));
    // The second argument decides whether .cfx names count: false here refuses one, true on the
    // next line accepts one.
    EXPECT_FALSE(HasCompanionFile("/any/glow.cfx", false));
    EXPECT_TRUE(HasCompanionFile("/any/glow.CFX", true));
    EXPECT_FALSE(HasCompanionFile(nullptr, true));

    EXPECT_TRUE(IsProgramCfxFile("/fx/one/glow.cfx"));
    // Matches the entry written with backslashes, so separators are treated alike on both sides.
    EXPECT_TRUE(IsProgramCfxFile("C:/fx/three/Glow.CFX"));
    EXPECT_FALSE(IsProgramCfxFile("/fx/one/glow.ifx"));
    EXPECT_FALSE(IsProgramCfxFile("/fx/two/glow.cfx"));
    // An empty entry with a separator added would become "/" and match any absolute path, so it
    // has to be skipped.
    EXPECT_FALSE(IsProgramCfxFile("/glow.cfx"));  // the empty folder matches nothing
}

}  // namespace
}  // namespace file_kinds_test
