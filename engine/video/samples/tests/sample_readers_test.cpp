// Sample readers of wave projects: opening, reading and closing them through
// the model's sample services, the stored MP3 frame table ("mp3t") and when
// it may be used, and the media types drawn without overview data.

#include "engine/video/samples/sample_readers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/tests/project_test_support.h"
#include "model/arrangement/wave_data_file.h"

namespace sample_readers_test {

namespace fs = std::filesystem;

// What the fake MP3 reader was asked; readers alive.
struct Seen {
    // Raised by the constructor and lowered by the destructor of the fake reader, so a leaked or
    // doubly kept reader shows in the number.
    int alive = 0;
    int opens = 0;
    bool lastHadTable = false;
    std::vector<uint32_t> lastTable;
    uint32_t readLow = 0, readHigh = 0;
};
// Global because the reader factory is a plain function without arguments and cannot hand the
// test's state to the reader it makes.
Seen g_seen;
// GetInfo hands out a pointer into this vector instead of a copy, so tests change the table before
// they open a reader.
std::vector<uint32_t> g_table = {0, 100, 200};
int64_t g_length = 1152 * 3;

// Lives by its reference count, and the private destructor allows no other way to end it. The
// count of living readers therefore shows whether the sample code releases what it was given.
class FakeMp3Reader final : public IQZBasicAudioReader {
public:
    FakeMp3Reader() { ++g_seen.alive; }
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT Probe(const char*) override { return S_OK; }
    // Notes whether a stored frame table came with the call and copies it, since the caller's
    // memory need not outlast the call. 12 bytes become three entries.
    HRESULT Open(const char*, const AudioOpenParams* params, int32_t, IUnknown*) override {
        ++g_seen.opens;
        g_seen.lastHadTable = params != nullptr;
        g_seen.lastTable.clear();
        if (params != nullptr) {
            g_seen.lastTable.resize(params->bytes / 4);
            std::memcpy(g_seen.lastTable.data(), params->data, params->bytes);
        }
        return S_OK;
    }
    HRESULT Close() override { return S_OK; }
    // The values are chosen to be found again in the project: kind 1 through GetSampleReaderKind,
    // flag bit 0 as 0x10 in pi_VideoFlags, and the length as the project's size. The extra data is
    // the frame table, 3 entries of 4 bytes or 12 bytes in all.
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        info->validMask = 0xFB;
        info->readerKind = 1;
        info->readerFlags = 1;
        info->lengthFrames = g_length;
        info->format = AudioWaveFormat{1, 1, 44100, 88200, 2, 16, 0};
        info->hasExtraData = 1;
        info->extraDataBytes = static_cast<uint32_t>(g_table.size() * 4);
        info->extraData = g_table.data();
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    // Keeps both halves of the position, so a test can see how a 64-bit frame number was split.
    HRESULT Read(uint32_t low, uint32_t high, void* buffer, uint32_t bytes, int32_t) override {
        g_seen.readLow = low;
        g_seen.readHigh = high;
        std::memset(buffer, 1, bytes);
        return S_OK;
    }
    HRESULT GetFileInfo(void*) override { return E_NOTIMPL; }

private:
    ~FakeMp3Reader() { --g_seen.alive; }
    ULONG refs_ = 1;
};
IQZBasicAudioReader* MakeFakeMp3Reader() { return new FakeMp3Reader; }

class SampleReaders : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The globals outlive a single test, and some tests replace the table, so each one starts
        // from the same values.
        g_seen = Seen{};
        g_table = {0, 100, 200};
        g_length = 1152 * 3;
        SetSampleInfoServices(&services_);
        // The reading mode is shared by the whole process. It is saved here and put back in
        // TearDown, so other tests keep their choice of readers.
        savedMode_ = ReadingModeWord.load();
        ReadingModeWord = 8;  // the MP3 reader only
        mp3_ = TempPath("song.mp3");
        // The content is no real MP3, which does not matter to the fake reader. The size does:
        // stored frame offsets are checked against these 1000 bytes.
        std::ofstream(mp3_, std::ios::binary) << std::string(1000, 'x');
    }
    void TearDown() override {
        ProjektFixture::TearDown();  // deletes the projects: their readers close
        SetAudioReaderFactories(OwnAudioReaderFactories());
        ReadingModeWord = savedMode_;
        // Taken out after the projects are deleted, because their readers are closed through these
        // services.
        SetSampleInfoServices(nullptr);
    }
    // Replaces the MP3 factory alone and keeps the others. TearDown puts the whole set back.
    void UseFakeReader() {
        AudioReaderFactories f = OwnAudioReaderFactories();
        f.mp3 = MakeFakeMp3Reader;
        SetAudioReaderFactories(f);
    }
    // A one-track wave project whose sample is read from the file.
    ProjektInfo* ReaderProject(const std::string& file, int32_t frames = 10) {
        const std::string folder = TempFolder();
        // A running number gives each project its own name, since StoreAndReopen needs a second
        // project in the same folder.
        const std::string name = "song" + std::to_string(++projects_);
        ProjektParams p = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_DISK | SI_FLAG_EXTERNAL_READER, 1, frames);
        ProjektInfo* pi = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        EXPECT_NE(pi, nullptr);
        // ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded above and the function left by hand.
        if (pi == nullptr) return nullptr;
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        EXPECT_NE(si->si_Extension, nullptr);
        std::snprintf(si->si_Extension->fsi_Name, sizeof si->si_Extension->fsi_Name, "%s", file.c_str());
        return pi;
    }
    static SampleInfo* Track(ProjektInfo* pi) { return ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); }

    // Writes the project's "mp3t" chunk into a RIFF file and reads it back
    // into a fresh project; the fresh project.
    ProjektInfo* StoreAndReopen(ProjektInfo* pi, const std::function<void()>& between = {}) {
        const std::string riff = TempPath("project.riff");
        HMMIO out = mmioOpen(riff.c_str(), MMIO_CREATE | MMIO_READWRITE);
        MMCKINFO form{};
        form.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        EXPECT_EQ(mmioCreateChunk(out, &form, MMIO_CREATERIFF), 0u);
        EXPECT_EQ(WriteMp3FrameTableChunk(pi, out, riff), 1);
        // Leaving the chunk writes its final size into the file. Without that the reading half
        // could not find its way through it.
        EXPECT_EQ(mmioAscend(out, &form, 0), 0u);
        mmioClose(out);
        // Runs when the table is already stored but not yet read, the only moment at which
        // changing the MP3 file makes the stored table stale.
        if (between) between();
        ProjektInfo* again = ReaderProject(mp3_);
        HMMIO in = mmioOpen(riff.c_str(), MMIO_READ);
        MMCKINFO parent{}, chunk{};
        parent.fccType = mmioFOURCC('T', 'E', 'S', 'T');
        EXPECT_EQ(mmioDescend(in, &parent, nullptr, MMIO_FINDRIFF), 0u);
        chunk.ckid = mmioFOURCC('m', 'p', '3', 't');
        // Leaves the file position at the start of the chunk's data, where the table reader takes
        // over with cksize bytes.
        EXPECT_EQ(mmioDescend(in, &chunk, &parent, MMIO_FINDCHUNK), 0u);
        // The result is 1 for a refused table too, since the file is then scanned. Tests tell the
        // two apart by g_seen.lastHadTable.
        EXPECT_EQ(ReadMp3FrameTableChunk(again, in, chunk.cksize, riff), 1);
        mmioClose(in);
        return again;
    }

    SampleReaderInfoServices services_{plainServices_};
    std::string mp3_;

private:
    ISampleInfoServices plainServices_;
    uint32_t savedMode_ = 0;
    int projects_ = 0;
};

TEST_F(SampleReaders, OpenAdoptsTheLengthReadsByFrameAndClosesWithTheProject) {
    UseFakeReader();
    ProjektInfo* pi = ReaderProject(mp3_);
    ASSERT_NE(pi, nullptr);
    SampleInfo* si = Track(pi);
    ASSERT_EQ(OpenSampleReader(nullptr, si, mp3_, nullptr), 1);
    EXPECT_EQ(g_seen.alive, 1);
    EXPECT_EQ(GetSampleReaderKind(si), 1);
    // The project was created with 10 frames, so 3456 can only come from the reader.
    EXPECT_EQ(pi->pi_Size, g_length);  // the reader's valid length
    EXPECT_EQ(si->si_Size, g_length);
    EXPECT_NE(pi->pi_VideoFlags & 0x10, 0u);  // the reader's flag bit 0

    uint8_t buffer[8] = {};
    // Position 2^32 + 5 needs both halves: the low word is 5 and the high word 1.
    EXPECT_TRUE(ReadSampleAudio(GetSampleReader(si), buffer, (int64_t{1} << 32) + 5, sizeof buffer));
    EXPECT_EQ(g_seen.readLow, 5u);
    EXPECT_EQ(g_seen.readHigh, 1u);
    // A negative position is refused instead of being turned into a huge unsigned one.
    EXPECT_FALSE(ReadSampleAudio(GetSampleReader(si), buffer, -1, sizeof buffer));

    // Opening again replaces the reader; deleting the project closes it.
    ASSERT_EQ(OpenSampleReader(nullptr, si, mp3_, nullptr), 1);
    // Still one reader: the first was released when the second took its place.
    EXPECT_EQ(g_seen.alive, 1);
    DeleteProjekt(pi);
    EXPECT_EQ(g_seen.alive, 0);
}

TEST_F(SampleReaders, NoReaderForTheFileLeavesTheSampleWithout) {
    ProjektInfo* pi = ReaderProject(mp3_);
    ReadingModeWord = 0;  // no own reader may be made
    // The MP3 factory is still there, but the mode does not allow its use, so the opening fails
    // and leaves no half-made reader in the sample.
    EXPECT_EQ(OpenSampleReader(nullptr, Track(pi), mp3_, nullptr), 0);
    EXPECT_EQ(GetSampleReader(Track(pi)), nullptr);
    EXPECT_EQ(OpenSampleReader(nullptr, nullptr, mp3_, nullptr), 0);
}

TEST_F(SampleReaders, ALengthPastTheSampleMemoryLimitIsRefused) {
    ProjektInfo* pi = ReaderProject(mp3_, 10);
    EXPECT_EQ(SetWaveProjectLength(pi, 2'000'000'000), 0);
    // A refused length must leave the old one in place, while the accepted one below has to reach
    // both the project and its track.
    EXPECT_EQ(pi->pi_Size, 10);
    EXPECT_EQ(SetWaveProjectLength(pi, 500), 1);
    EXPECT_EQ(pi->pi_Size, 500);
    EXPECT_EQ(Track(pi)->si_Size, 500);
}

TEST_F(SampleReaders, StoredFrameTableIsReusedWhileTheFileIsUnchanged) {
    UseFakeReader();
    ProjektInfo* pi = ReaderProject(mp3_);
    ASSERT_EQ(OpenSampleReader(nullptr, Track(pi), mp3_, nullptr), 1);
    ASSERT_EQ(HasMp3FrameTable(pi), 1);
    ProjektInfo* again = StoreAndReopen(pi);
    EXPECT_TRUE(g_seen.lastHadTable);
    // The table has made the full round: from the reader's info into the chunk, back out of the
    // file, and into the parameters of the next opening.
    EXPECT_EQ(g_seen.lastTable, g_table);
    EXPECT_NE(GetSampleReader(Track(again)), nullptr);
}

// The fake reader supplies the damaged tables itself, so they are stored as they are and must be
// caught on reading. The grown file changes from 1000 to 1004 bytes with valid offsets, so only
// the size comparison can refuse it.
TEST_F(SampleReaders, StaleOrDamagedTablesAreIgnoredAndTheFileIsScanned) {
    UseFakeReader();
    struct Case {
        const char* what;
        std::vector<uint32_t> table;
        bool growFile;
    };
    const Case cases[] = {
        {"file changed size", {0, 100, 200}, true},
        {"offset past the file", {0, 100, 5000}, false},
        {"offsets not rising", {0, 200, 100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_table = c.table;
        ProjektInfo* pi = ReaderProject(mp3_);
        ASSERT_EQ(OpenSampleReader(nullptr, Track(pi), mp3_, nullptr), 1);
        // Set to true so that false afterwards proves a new opening without a table. If the file
        // were not opened at all, the value would stay true.
        g_seen.lastHadTable = true;
        StoreAndReopen(pi, [&] {
            if (c.growFile) std::ofstream(mp3_, std::ios::binary | std::ios::app) << "more";
        });
        EXPECT_FALSE(g_seen.lastHadTable);
    }
}

// Each case departs from the first in what its name says. A chunk is a 32-byte header and the
// table, so three entries need 32 + 12 = 44 bytes. Offsets must lie below the file size: 30 in a
// file of 30 bytes is refused. A stored size and time of zero are not compared, and of the time
// only the high half counts.
TEST(Mp3FrameTables, WhenAStoredTableMayBeUsed) {
    const std::vector<uint32_t> table = {10, 20, 30};
    const auto* bytes = reinterpret_cast<const uint8_t*>(table.data());
    const uint64_t time = 0x01DA000012345678ull;
    struct Case {
        const char* what;
        Mp3FrameTableHeader header;
        uint64_t chunkBytes, fileSize, fileTime;
        bool usable;
    };
    const Case cases[] = {
        {"as stored", {1, 12, 100, time, {}}, 44, 100, time, true},
        {"low half of the time differs", {1, 12, 100, time, {}}, 44, 100, time + 5, true},
        {"nothing stored about the file", {1, 12, 0, 0, {}}, 44, 100, 1, true},
        {"other high half of the time", {1, 12, 100, time, {}}, 44, 100, time + (1ull << 32), false},
        {"other size", {1, 12, 100, time, {}}, 44, 101, time, false},
        {"chunk cut", {1, 12, 100, time, {}}, 43, 100, time, false},
        {"no table", {1, 0, 100, time, {}}, 32, 100, time, false},
        {"size not whole entries", {1, 10, 100, time, {}}, 44, 100, time, false},
        {"huge size", {1, 0xFFFFFFFC, 100, time, {}}, 44, 100, time, false},
        {"other kind", {2, 12, 100, time, {}}, 44, 100, time, false},
        {"last frame at the end", {1, 12, 30, 0, {}}, 44, 30, 0, false},
        // Sizes a chunk of the same damage claims: never allocated.
        {"more entries than file bytes", {1, 1200, 0, 0, {}}, 1232, 100, 0, false},
        {"over a gigabyte", {1, 0x40000004, 0, 0, {}}, 0x40000024ull, 1ull << 40, 0, false},
    };
    // These headers claim more than the 12 bytes that the table really has. With a null table the
    // call can only succeed by refusing from the header and sizes, before it reads an entry.
    for (const Case& c : cases) {
        if (c.header.tableBytes <= 12) continue;
        EXPECT_FALSE(IsUsableMp3FrameTable(c.header, nullptr, c.chunkBytes, c.fileSize, c.fileTime)) << c.what;
    }
    for (const Case& c : cases) EXPECT_EQ(IsUsableMp3FrameTable(c.header, bytes, c.chunkBytes, c.fileSize, c.fileTime), c.usable) << c.what;
}

TEST(NoSubsampleTypes, DefaultMaskCoversTheSixTypes) {
    // 0x3F has its six lowest bits set, one for each type in the list below.
    EXPECT_EQ(GetDefaultNoSubsampleMask(), 0x3Fu);
    for (uint32_t type : {4u, 0x2000u, 8u, 1u, 0x400u, 0xA000000u}) EXPECT_TRUE(IsNoSubsampleModuleType(type)) << type;
    // 0x9000000 shares a high bit with the accepted 0xA000000, so a common bit is not enough for a
    // match.
    for (uint32_t type : {0u, 2u, 32u, 0x9000000u}) EXPECT_FALSE(IsNoSubsampleModuleType(type)) << type;
}

TEST_F(SampleReaders, RealMp3ReopensFromItsStoredTableWithTheSameSound) {
    const std::string file = TempPath("tone.mp3");
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i sine=frequency=440:duration=1 -ac 1 -ar 44100 "
                             "-c:a libmp3lame -b:a 64k '" + file + "'";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "ffmpeg cannot make MP3 files here";
    ProjektInfo* pi = ReaderProject(file, 10);
    ASSERT_EQ(OpenSampleReader(nullptr, Track(pi), file, nullptr), 1);
    // One second at 44100 Hz is far more than the 10 frames the project was created with, so the
    // length came from the decoder.
    EXPECT_GT(pi->pi_Size, 40000);
    std::vector<int16_t> first(4096), second(4096);
    // 8192 bytes are 4096 mono samples of 16 bits, taken from frame 10000 so that the reader has
    // to seek into the file.
    ASSERT_TRUE(ReadSampleAudio(GetSampleReader(Track(pi)), first.data(), 10000, 8192));
    // StoreAndReopen opens whatever mp3_ names, so it has to point to the real file first.
    mp3_ = file;
    ProjektInfo* again = StoreAndReopen(pi);
    ASSERT_NE(GetSampleReader(Track(again)), nullptr);
    EXPECT_EQ(again->pi_Size, pi->pi_Size);
    ASSERT_TRUE(ReadSampleAudio(GetSampleReader(Track(again)), second.data(), 10000, 8192));
    EXPECT_EQ(first, second);
    // Two silent reads would be equal as well, so the sound must also differ from zero.
    EXPECT_NE(first, std::vector<int16_t>(4096, 0));
}

}  // namespace sample_readers_test
