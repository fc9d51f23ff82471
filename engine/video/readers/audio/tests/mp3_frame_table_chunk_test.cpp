// The MP3 frame table kept in a project's chunk: written from an open MP3
// reader, read back and handed to a new reader, refused when the file changed
// or the chunk is damaged.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/readers/audio/mp3_frame_table_chunk.h"
#include "engine/video/readers/mp3_reader.h"

namespace mp3_frame_table_chunk_test {

namespace fs = std::filesystem;

// Ends a reader through its own Release instead of delete, also when a failed ASSERT leaves a test
// early.
struct ReaderRelease {
    void operator()(IQZBasicAudioReader* r) const {
        if (r != nullptr) r->Release();
    }
};
using ReaderPtr = std::unique_ptr<IQZBasicAudioReader, ReaderRelease>;

// Sets access and modification time to a whole second, so the time expected in the header can be
// worked out exactly. A failed ASSERT here returns from this helper, not from its caller.
void SetTime(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Overwrites four bytes in the machine's byte order and checks no bounds: `at` + 4 must lie within
// the body.
void Put32(std::vector<uint8_t>& body, size_t at, uint32_t v) { std::memcpy(body.data() + at, &v, 4); }

class Mp3FrameTableChunk : public ::testing::Test {
protected:
    // Makes a fresh two-second MP3 for each test and takes the reference table from a reader
    // opened without one. A skip here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "the ffmpeg program is needed";
        std::string pattern = (fs::temp_directory_path() / "vidcraft-mp3t-XXXXXX").string();
        // mkdtemp replaces the X's in place, so it needs a writable buffer, and dir_ is set only
        // once the directory exists.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        mp3_ = (dir_ / "song.mp3").string();
        ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:duration=2 "
                               "-c:a libmp3lame '" + mp3_ + "'").c_str()),
                  0);
        // Must follow the encoding, which would set a new time. The header test counts on this
        // very second.
        SetTime(mp3_, 1700000000);
        ReaderPtr reader(CreateMP3Reader());
        ASSERT_EQ(reader->Open(mp3_.c_str(), nullptr, 0, nullptr), S_OK);
        AudioInfoRecord info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(reader->GetInfo(&info, 0), S_OK);
        const auto* entries = static_cast<const uint32_t*>(info.extraData);
        // Copied out so that the tests do not depend on this reader, which is released when SetUp
        // returns. The size is in bytes, four to an entry.
        table_.assign(entries, entries + info.extraDataBytes / 4);
        // Two seconds at 44.1 kHz make about 77 frames of 1152 samples, so 50 leaves room while
        // still ruling out a trivial table.
        ASSERT_GT(table_.size(), 50u);
    }
    void TearDown() override {
        std::error_code ec;
        // dir_ is empty when SetUp stopped before making the directory. The error code form does
        // not throw if removal fails.
        if (!dir_.empty()) fs::remove_all(dir_, ec);
    }
    // Checks the body against the MP3 as it is on disk at this moment, so changing the file
    // between two calls can change the answer.
    std::vector<uint32_t> Parse(const std::vector<uint8_t>& body) const {
        return ParseMp3FrameTableChunk(body.data(), body.size(), mp3_.c_str());
    }
    fs::path dir_;
    std::string mp3_;
    std::vector<uint32_t> table_;
};

// Written into a project file from the reader and read back from it, the
// table opens a new reader that reads what a scanning one reads.
TEST_F(Mp3FrameTableChunk, KeptInAFileAndReusedOnReopening) {
    const std::string project = (dir_ / "song.hdp").string();
    {
        ReaderPtr reader(CreateMP3Reader());
        ASSERT_EQ(reader->Open(mp3_.c_str(), nullptr, 0, nullptr), S_OK);
        HMMIO file = mmioOpen(project.c_str(), MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO riff{};
        riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
        ASSERT_EQ(mmioCreateChunk(file, &riff, MMIO_CREATERIFF), 0u);
        EXPECT_TRUE(WriteReaderMp3FrameTable(reader.get(), mp3_.c_str(), file));
        // Ascending writes the real RIFF size into the header, which must happen before the file
        // is closed and searched again.
        ASSERT_EQ(mmioAscend(file, &riff, 0), 0u);
        ASSERT_EQ(mmioClose(file), 0u);
    }
    HMMIO file = mmioOpen(project.c_str(), MMIO_READ);
    ASSERT_NE(file, nullptr);
    MMCKINFO riff{}, chunk{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF), 0u);
    chunk.ckid = kMp3FrameTableChunkId;
    // Leaves the position at the chunk's data, where the read below begins.
    ASSERT_EQ(mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK), 0u);
    // cksize leaves out the chunk's own 8-byte id and size: 77 entries would give 32 + 308 = 340.
    EXPECT_EQ(chunk.cksize, 32 + table_.size() * 4);
    const std::vector<uint32_t> back = ReadStoredMp3FrameTable(file, chunk.cksize, mp3_.c_str());
    mmioClose(file);
    ASSERT_EQ(back, table_);

    // Takes a byte count, not an entry count, and points into `back`, which has to stay alive
    // while it is used.
    const AudioOpenParams stored{1, static_cast<uint32_t>(back.size() * 4), back.data()};
    ReaderPtr scanned(CreateMP3Reader()), reopened(CreateMP3Reader());
    ASSERT_EQ(scanned->Open(mp3_.c_str(), nullptr, 0, nullptr), S_OK);
    ASSERT_EQ(reopened->Open(mp3_.c_str(), &stored, 0, nullptr), S_OK);
    std::vector<int16_t> a(4096), b(4096);
    // 8192 bytes fill the 4096 samples. Reading away from the start makes both readers find a
    // place inside the file.
    ASSERT_EQ(scanned->Read(30000, 0, a.data(), 8192, 0), S_OK);
    ASSERT_EQ(reopened->Read(30000, 0, b.data(), 8192, 0), S_OK);
    EXPECT_EQ(a, b);

    // A reader without a table (not an MP3 reader) writes nothing and succeeds.
    ReaderPtr unopened(CreateMP3Reader());
    HMMIO other = mmioOpen((dir_ / "other.hdp").c_str(), MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(other, nullptr);
    EXPECT_TRUE(WriteReaderMp3FrameTable(unopened.get(), mp3_.c_str(), other));
    EXPECT_EQ(mmioSeek(other, 0, SEEK_END), 0);
    mmioClose(other);
}

// The header: kind, table bytes, the file's size and its modification time
// as a local FILETIME (100 ns since 1601).
TEST_F(Mp3FrameTableChunk, HeaderNamesTheFileSizeAndLocalTime) {
    const char* saved = std::getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv. The pointer itself then
    // only tells an unset TZ from an empty one.
    const std::string before = saved != nullptr ? saved : "";
    ::setenv("TZ", "UTC-2", 1);  // two hours east of UTC
    ::tzset();
    // Only this call needs the changed zone. TZ is put back before the first ASSERT, so a failure
    // cannot leave it changed for later tests.
    const std::vector<uint8_t> body = MakeMp3FrameTableChunk(mp3_.c_str(), table_.data(), table_.size());
    if (saved != nullptr) {
        ::setenv("TZ", before.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
    ASSERT_EQ(body.size(), 32 + table_.size() * 4);
    uint32_t kind = 0, bytes = 0;
    uint64_t size = 0, time = 0;
    std::memcpy(&kind, body.data(), 4);
    std::memcpy(&bytes, body.data() + 4, 4);
    std::memcpy(&size, body.data() + 8, 8);
    std::memcpy(&time, body.data() + 16, 8);
    EXPECT_EQ(kind, 1u);
    EXPECT_EQ(bytes, table_.size() * 4);
    EXPECT_EQ(size, fs::file_size(mp3_));
    // 11644473600 seconds lie between 1601 and 1970, and 7200 is the zone's two hours: 13344480800
    // seconds, times 10000000 for units of 100 ns.
    EXPECT_EQ(time, (1700000000ull + 7200 + 11644473600ull) * 10000000ull);
    EXPECT_EQ(std::vector<uint8_t>(body.begin() + 24, body.begin() + 32), std::vector<uint8_t>(8, 0));
}

// A table that does not fit the file as it is now is not used: the file is
// scanned again. Damaged bodies of every length are refused without reading
// past them.
TEST_F(Mp3FrameTableChunk, StaleOrDamagedTablesAreRefused) {
    const std::vector<uint8_t> good = MakeMp3FrameTableChunk(mp3_.c_str(), table_.data(), table_.size());
    // The untouched body must parse first, so that each refusal below comes from the one changed
    // field.
    ASSERT_EQ(Parse(good), table_);
    const uint32_t fileSize = static_cast<uint32_t>(fs::file_size(mp3_));
    // Each case overwrites four bytes at `at`; `usable` says whether a table still comes back. A
    // zero size or time counts as not stored and is not compared, and a smaller multiple of four
    // just shortens the table. Entry 3 lies at 32 + 12 = 44, where a 0 breaks the rising order.
    struct Case {
        const char* what;
        size_t at;
        uint32_t value;
        bool usable;
    } cases[] = {
        {"another kind", 0, 2, false},
        {"more table bytes than the chunk holds", 4, static_cast<uint32_t>(table_.size() * 4 + 4), false},
        {"table bytes 0xFFFFFFFF", 4, 0xFFFFFFFFu, false},
        {"no table bytes", 4, 0, false},
        {"a part of an entry", 4, static_cast<uint32_t>(table_.size() * 4 - 2), false},
        {"fewer entries than stored", 4, static_cast<uint32_t>(table_.size() * 4 - 8), true},
        {"another file size", 8, fileSize + 1, false},
        {"no size stored", 8, 0, true},
        {"another time", 16, 12345, false},
        {"no time stored", 16, 0, true},
        {"offsets not rising", 32 + 4 * 3, 0, false},
        {"an offset past the file", static_cast<size_t>(32 + 4 * (table_.size() - 1)), fileSize, false},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> body = good;
        Put32(body, c.at, c.value);
        // The time takes eight bytes and Put32 covers the lower four, so "no time stored" needs
        // the upper half cleared as well. The size's upper half is already 0 for so small a file.
        if (c.at == 16) Put32(body, 20, 0);
        EXPECT_EQ(!Parse(body).empty(), c.usable) << c.what;
    }
    // Steps of 5 against 4-byte entries make the cuts fall at every position within an entry, and
    // within the header too. Each body is a copy of just that length, while its header still
    // declares the full table.
    for (size_t cut = 0; cut < good.size(); cut += 5) {
        const std::vector<uint8_t> body(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_TRUE(Parse(body).empty()) << cut;
    }
    EXPECT_TRUE(ParseMp3FrameTableChunk(nullptr, 100, mp3_.c_str()).empty());
    // With no file there is no size or time to compare with, and the table is refused.
    EXPECT_TRUE(ParseMp3FrameTableChunk(good.data(), good.size(), (dir_ / "missing.mp3").c_str()).empty());

    // The file written again (a byte longer, a new time): the table is stale.
    std::ofstream(mp3_, std::ios::binary | std::ios::app) << 'x';
    // The temporary stream closed at the end of its statement, so the added byte is on disk before
    // Parse looks.
    EXPECT_TRUE(Parse(good).empty());

    // A chunk size beyond the bytes really in the file.
    const std::string project = (dir_ / "short.hdp").string();
    // 40 bytes are the 32-byte header and the first two entries, with no RIFF wrapping around
    // them.
    std::ofstream(project, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), 40);
    for (uint32_t size : {0u, 31u, 0x7FFFFFFFu, 0xFFFFFFFFu, static_cast<uint32_t>(good.size())}) {
        // Opened anew for each size, so that every read starts at byte 0.
        HMMIO file = mmioOpen(project.c_str(), MMIO_READ);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(ReadStoredMp3FrameTable(file, size, mp3_.c_str()).empty()) << size;
        mmioClose(file);
    }
}

}  // namespace mp3_frame_table_chunk_test
