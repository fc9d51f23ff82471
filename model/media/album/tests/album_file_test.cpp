// Album files: written and read back through a real file, the type check,
// and damaged files refused without a crash or a half-filled album.

#include "model/media/album/album_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "model/records/tests/support/riff_fixture.h"

namespace album_file_test {

namespace rf = riff_fixture;

std::string AlbumTemp(const std::string& name) {
    // The process id keeps test processes running at the same time from overwriting each other's
    // files.
    return "/tmp/vidcraft_album_" + std::to_string(getpid()) + "_" + name;
}

GVFileInfo AlbumEntry(const std::string& name, int32_t type, int32_t displayMs = 0) {
    // The saved path is plain text to the reader and writer; no test needs a file to exist there.
    return GVFileInfo{name, "C:\\Photos\\Trip\\" + name, type, displayMs, ""};
}

class AlbumFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The result is ignored, as a listed file may never have been created or may be listed
        // twice.
        for (const std::string& p : made_) std::remove(p.c_str());
    }
    std::string Made(const std::string& name) {
        // The name is noted before the file exists, so it is cleaned up even when the test stops
        // halfway.
        made_.push_back(AlbumTemp(name));
        return made_.back();
    }
    // Leaves what it wrote in files_, slides_ and own_, which the tests then use as the expected
    // values.
    std::string WriteSample() {
        const std::string path = Made("trip.ALB");
        files_ = {AlbumEntry("beach.jpg", 5, 3000), AlbumEntry("song.mp3", 2), AlbumEntry("clip.avi", 13)};
        files_[2].resolvedPath = std::string(259, 'r');  // the widest text that fits
        // The last sample count is 264600 + 2^33, so its high half is 2 and its low half 264600;
        // losing either half would show.
        slides_ = {{5, 1000, 0}, {0, 0, 0}, {0, 250, int64_t{44100} * 6 + (int64_t{1} << 33)}};
        own_ = GVFileInfo{"trip.ALB", "C:\\Photos\\Trip\\trip.ALB", 0, 0, ""};
        // EXPECT is needed here because gtest's ASSERT macros return without a value and do not
        // compile in a function that returns a string.
        EXPECT_TRUE(WriteAlbumFile(path, own_, files_, slides_));
        return path;
    }
    std::vector<std::string> made_;
    GVFileInfo own_;
    std::vector<GVFileInfo> files_;
    std::vector<TSlideShowParameter> slides_;
};

void ExpectSameEntry(const GVFileInfo& a, const GVFileInfo& b) {
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.savedPath, b.savedPath);
    EXPECT_EQ(a.mediaType, b.mediaType);
    EXPECT_EQ(a.defaultDisplayMs, b.defaultDisplayMs);
    EXPECT_EQ(a.resolvedPath, b.resolvedPath);
}

TEST_F(AlbumFileTest, WrittenAlbumReadsBackWithEveryField) {
    const std::string path = WriteSample();
    CSpindoAlbumFile album;
    // Starts as a failure code, so the check below shows that Read resets it.
    UINT error = 1;
    ASSERT_TRUE(album.Read(path, &error));
    EXPECT_EQ(error, MMSYSERR_NOERROR);
    EXPECT_EQ(album.Path(), path);
    ExpectSameEntry(album.Own(), own_);
    ASSERT_EQ(album.Files().size(), 3u);
    for (size_t i = 0; i < 3; ++i) ExpectSameEntry(album.Files()[i], files_[i]);
    ASSERT_EQ(album.Slides().size(), 3u);
    EXPECT_EQ(album.SlideFor(0).seconds, 5);
    EXPECT_EQ(album.SlideFor(0).transitionMs, 1000);
    EXPECT_EQ(album.SlideFor(2).samples, slides_[2].samples);  // all 64 bits
    EXPECT_EQ(album.SlideFor(3).transitionMs, 0);               // no record: all zero

    // The records keep their fixed widths in the file.
    const std::string bytes = rf::ReadBytes(path);
    // The first 12 bytes are the form header, the next 12 the list header, so the first record's
    // id stands at 24 and its size at 28.
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(bytes.substr(8, 4), "MAKE");
    EXPECT_EQ(bytes.substr(20, 4), "QZFI");
    EXPECT_EQ(bytes.substr(24, 4), "GVFI");
    // The low two size bytes are 15 and 5, and 15 + 5 * 256 = 1295.
    EXPECT_EQ(static_cast<uint8_t>(bytes[28]) | static_cast<uint8_t>(bytes[29]) << 8, 1295);
}

TEST_F(AlbumFileTest, WriterRefusesTextsItWouldHaveToCut) {
    // 260 characters is one more than fits beside the terminating zero. The own record is empty,
    // so the refusal can only come from the file entry.
    GVFileInfo tooLong = AlbumEntry(std::string(260, 'n'), 5);
    EXPECT_FALSE(WriteAlbumFile(Made("long.ALB"), GVFileInfo{}, {tooLong}, {}));
}

TEST_F(AlbumFileTest, TypeCheckAnswersOnlyForMakeFormsAndRewinds) {
    const std::string album = WriteSample();
    const std::string wave = Made("tone.wav");
    // Carries the album extension without being RIFF, which shows that the name does not decide;
    // the wave file covers a valid RIFF file of another form.
    const std::string text = Made("notes.ALB");
    ASSERT_TRUE(rf::WriteBytes(wave, rf::MonoRampWave(8000, 16)));
    ASSERT_TRUE(rf::WriteBytes(text, "not a riff file at all"));
    const struct {
        std::string path;
        int32_t kind;
    } cases[] = {{album, kAlbumFileKind}, {wave, 0}, {text, 0}};
    for (const auto& c : cases) {
        HMMIO h = mmioOpen(c.path.c_str(), MMIO_READ);
        ASSERT_NE(h, nullptr) << c.path;
        // An odd starting position proves that the check rewinds before it searches as well as
        // afterwards.
        mmioSeek(h, 17, SEEK_SET);
        EXPECT_EQ(CSpindoAlbumFile::CheckFileType(h, c.path.c_str()), c.kind) << c.path;
        // Seeking by 0 from the current position just reports where the file stands.
        EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 0) << c.path;
        mmioClose(h);
    }
    EXPECT_EQ(CSpindoAlbumFile::CheckFileType(nullptr, nullptr), 0);
}

TEST_F(AlbumFileTest, ChunkSizesAreBoundedByTheRecordAndTheFile) {
    // A short record leaves the rest zero; a long one is read up to its width
    // and the walk goes on behind it; other chunks are skipped.
    const std::string shortFile = std::string("a.jpg") + std::string(5, '\0');
    // 40 bytes longer than a record: if the walk went on right behind the bytes read, it would
    // take these zeros for a chunk header.
    std::string longFile(kGVFileInfoBytes + 40, '\0');
    longFile.replace(0, 5, "b.jpg");
    // The low byte of the media type, which makes the little-endian value 5.
    longFile[580] = 5;
    const std::string path = Made("sizes.ALB");
    ASSERT_TRUE(rf::WriteBytes(
        path, rf::Form("MAKE", rf::Chunk("junk", "xyz") +
                                   rf::List("QZFI", rf::Chunk("GVFI", shortFile) + rf::Chunk("GVFI", longFile)) +
                                   rf::List("QZPE", rf::List("PLES", rf::Chunk("SLID", std::string(9, '\7')))))));
    CSpindoAlbumFile album;
    ASSERT_TRUE(album.Read(path));
    ASSERT_EQ(album.Files().size(), 2u);
    EXPECT_EQ(album.Files()[0].fileName, "a.jpg");
    EXPECT_EQ(album.Files()[0].mediaType, 0);
    EXPECT_EQ(album.Files()[1].fileName, "b.jpg");
    EXPECT_EQ(album.Files()[1].mediaType, 5);
    ASSERT_EQ(album.Slides().size(), 1u);
    EXPECT_EQ(album.SlideFor(0).seconds, 7);  // byte 8 of a 9-byte record
    // The transition starts at byte 12, beyond the nine bytes present, so it comes from the zero
    // fill.
    EXPECT_EQ(album.SlideFor(0).transitionMs, 0);
}

TEST_F(AlbumFileTest, DamagedFilesAreRefusedCleanly) {
    // The damaged cases are cut from or built around a valid album, so each differs from it in a
    // known way.
    const std::string good = rf::ReadBytes(WriteSample());
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"RIFF header only", good.substr(0, 8)},
        {"other form", rf::Form("WAVE", rf::List("QZFI", rf::Chunk("GVFI", "x.jpg")))},
        {"no RIFF", "LIST" + good.substr(4)},
    };
    for (const auto& c : cases) {
        const std::string path = Made("bad.ALB");
        ASSERT_TRUE(rf::WriteBytes(path, c.bytes));
        CSpindoAlbumFile album;
        // Starts as "no error", so the check below proves that Read stored a code.
        UINT error = 0;
        EXPECT_FALSE(album.Read(path, &error)) << c.what;
        EXPECT_NE(error, MMSYSERR_NOERROR) << c.what;
        EXPECT_TRUE(album.Files().empty() && album.Slides().empty() && album.Path().empty()) << c.what;
    }
    CSpindoAlbumFile album;
    UINT error = 0;
    // This name is not registered for removal, because the file must not exist and Read does not
    // create it.
    EXPECT_FALSE(album.Read(AlbumTemp("missing.ALB"), &error));
    EXPECT_NE(error, MMSYSERR_NOERROR);
}

TEST_F(AlbumFileTest, AlbumCutAnywhereGivesAPrefixOrARefusal) {
    const std::string good = rf::ReadBytes(WriteSample());
    const std::string path = Made("cut.ALB");
    int refused = 0, read = 0;
    // The cuts fall inside the form type (11), right behind it (12), in the first record's size
    // field (30), in the first record (700, 1320) and in the third (2700). The last 40 bytes are
    // one whole slide chunk, 8 of header and 32 of data; the final cut takes a single byte.
    for (size_t cut : {size_t{11}, size_t{12}, size_t{30}, size_t{700}, size_t{1320}, size_t{2700}, good.size() - 40,
                       good.size() - 1}) {
        ASSERT_TRUE(rf::WriteBytes(path, good.substr(0, cut)));
        CSpindoAlbumFile album;
        // Either outcome is allowed for a single cut; the two counters at the end make sure that
        // both occur.
        if (!album.Read(path)) {
            ++refused;
            continue;
        }
        ++read;
        // Has to stop the test on failure, since the loop below uses the same index in files_.
        ASSERT_LE(album.Files().size(), files_.size()) << cut;
        for (size_t i = 0; i < album.Files().size(); ++i) {
            // Every record read is the written one or a cut version of it.
            const std::string& name = album.Files()[i].fileName;
            // Compares only as many characters as were read, so a shortened or empty name passes
            // while a changed or longer one fails.
            EXPECT_EQ(files_[i].fileName.compare(0, name.size(), name), 0) << cut;
        }
        EXPECT_LE(album.Slides().size(), slides_.size()) << cut;
    }
    EXPECT_GT(refused, 0);  // cut inside the form header
    EXPECT_GT(read, 0);     // cut inside the records
}

TEST(AlbumMediaCategoryTest, TypeCodesMapToTheirCategories) {
    // Besides listed codes, the table tries unlisted neighbours such as 1, 7, 36 and 38 and a
    // negative one; these would fail if the mapping were turned into ranges that cover them.
    const struct {
        int32_t type;
        int category;
    } cases[] = {{2, 1},  {31, 1}, {5, 2},  {37, 2}, {13, 3}, {27, 3},  {8, 4},
                 {9, 4},  {7, 0},  {1, 0},  {38, 0}, {-5, 0}, {36, 0}};
    for (const auto& c : cases) EXPECT_EQ(AlbumMediaCategory(c.type), c.category) << c.type;
}

}  // namespace album_file_test
