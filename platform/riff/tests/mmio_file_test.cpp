#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

#include "platform/fs/tests/test_folder.h"
#include "platform/riff/mmio.h"
#include "platform/riff/tests/riff_bytes.h"

namespace {

TEST(MmioError, TextsOfEveryCode) {
    const std::pair<UINT, const char*> cases[] = {
        {257, "MIOERROR: FILENOTFOUND"},  {258, "MIOERROR: OUTOFMEMORY"},
        {259, "MIOERROR: CANNOTOPEN"},    {260, "MIOERROR: CANNOTCLOSE"},
        {261, "MIOERROR: CANNOTREAD"},    {262, "MIOERROR: CANNOTWRITE"},
        {263, "MIOERROR: CANNOTSEEK"},    {264, "MIOERROR: CANNOTEXPAND"},
        {265, "MIOERROR: CHUNKNOTFOUND"}, {266, "MIOERROR: UNBUFFERED"},
        {0, "MIOERROR: UNKNOWN"},         {256, "MIOERROR: UNKNOWN"},
        {267, "MIOERROR: UNKNOWN"},       {11, "MIOERROR: UNKNOWN"},
    };
    for (auto& [code, text] : cases) EXPECT_STREQ(plat::MmioErrorString(code), text) << code;
    EXPECT_EQ(MMIOERR_CHUNKNOTFOUND, 265u);
}

TEST(MmioOpen, ModesExistTestAndDelete) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/f.bin";
    UINT err = 0;
    EXPECT_EQ(mmioOpen(path.c_str(), MMIO_READ | MMIO_DENYNONE, &err), nullptr);
    EXPECT_EQ(err, MMIOERR_FILENOTFOUND);
    EXPECT_EQ(mmioOpen(path.c_str(), MMIO_EXIST, &err), nullptr);
    EXPECT_EQ(mmioOpen(path.c_str(), MMIO_WRITE, &err),
              nullptr);  // writing needs the file or MMIO_CREATE
    EXPECT_EQ(mmioOpen(tmp.Path().c_str(), MMIO_READ, &err), nullptr);
    EXPECT_EQ(err, MMIOERR_CANNOTOPEN);  // a folder is no file
    EXPECT_EQ(mmioOpen(nullptr, MMIO_READ, &err), nullptr);

    HMMIO w = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_WRITE | MMIO_DENYNONE, &err);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(err, 0u);
    EXPECT_EQ(mmioWrite(w, "abc", 3), 3);
    char c;
    EXPECT_EQ(mmioRead(w, &c, 1), -1);  // write-only
    EXPECT_EQ(mmioClose(w), 0u);

    HMMIO exists = mmioOpen(path.c_str(), MMIO_EXIST);
    EXPECT_NE(exists, nullptr);
    EXPECT_EQ(exists, plat::MmioDoneHandle());
    EXPECT_EQ(mmioClose(exists), 0u);  // nothing was open
    EXPECT_EQ(mmioRead(exists, &c, 1), -1);

    HMMIO r = mmioOpen(path.c_str(), MMIO_READ | MMIO_ALLOCBUF);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(mmioWrite(r, "x", 1), -1);  // read-only
    MMCKINFO ck;
    EXPECT_EQ(mmioCreateChunk(r, &ck, 0), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(mmioRead(r, &c, 1), 1);
    EXPECT_EQ(c, 'a');
    EXPECT_EQ(mmioClose(r), 0u);

    EXPECT_NE(mmioOpen(path.c_str(), MMIO_DELETE), nullptr);
    EXPECT_EQ(mmioOpen(path.c_str(), MMIO_EXIST), nullptr);
    EXPECT_EQ(mmioOpen(path.c_str(), MMIO_DELETE, &err), nullptr);
    EXPECT_EQ(err, MMIOERR_FILENOTFOUND);

    EXPECT_EQ(mmioClose(nullptr), MMSYSERR_INVALHANDLE);
    EXPECT_EQ(mmioRead(nullptr, &c, 1), -1);
    EXPECT_EQ(mmioSeek(nullptr, 0, SEEK_SET), -1);
    EXPECT_EQ(mmioDescend(nullptr, &ck, nullptr, 0), MMSYSERR_INVALHANDLE);
}

TEST(MmioOpen, CreateTruncates) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/f.bin";
    rifftest::WriteAll(path, std::vector<unsigned char>(100, 7));
    HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->Size(), 0);
    EXPECT_EQ(mmioClose(h), 0u);
}

// A file of n patterned bytes at path, its bytes returned.
std::string PatternedFile(const std::string& path, size_t n, int step, int modulus) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * static_cast<size_t>(step) % static_cast<size_t>(modulus));
    rifftest::WriteAll(path, std::vector<unsigned char>(bytes.begin(), bytes.end()));
    return bytes;
}

// Random reads, writes and seeks of every size against a plain in-memory
// model: whatever the buffer does, the file and every read must agree.
// Random writes, reads and seeks through one handle, each checked against a
// model of the file's bytes (which starts as the file's contents).
void CheckAgainstModel(plat::MmioFile& h, std::string& model, std::mt19937& rng, int steps) {
    int64_t pos = 0;
    const int64_t sizes[] = {1, 3, 8, 100, 4096, 65535, 65536, 70000, 200000};
    for (int step = 0; step < steps; ++step) {
        const int op = static_cast<int>(rng() % 10);
        const int64_t n = sizes[rng() % std::size(sizes)];
        if (op < 4) {
            std::string data(static_cast<size_t>(n), '\0');
            for (auto& ch : data) ch = static_cast<char>(rng());
            ASSERT_EQ(h.Write(data.data(), n), n);
            if (static_cast<int64_t>(model.size()) < pos + n)
                model.resize(static_cast<size_t>(pos + n), '\0');
            model.replace(static_cast<size_t>(pos), static_cast<size_t>(n), data);
            pos += n;
        } else if (op < 7) {
            std::string got(static_cast<size_t>(n), '\0');
            const int64_t r = h.Read(got.data(), n);
            const int64_t expect =
                std::clamp<int64_t>(static_cast<int64_t>(model.size()) - pos, 0, n);
            ASSERT_EQ(r, expect) << "step " << step;
            ASSERT_EQ(got.substr(0, static_cast<size_t>(r)),
                      model.substr(static_cast<size_t>(pos), static_cast<size_t>(r)))
                << "step " << step;
            pos += r;
        } else if (op < 9) {
            const int64_t target = static_cast<int64_t>(rng() % (model.size() + 1000));
            ASSERT_EQ(h.Seek(target, SEEK_SET), target);
            pos = target;
        } else {
            const int64_t back = static_cast<int64_t>(rng() % 50);
            const int64_t expect = static_cast<int64_t>(model.size()) - back;
            ASSERT_EQ(h.Seek(-back, SEEK_END), expect < 0 ? -1 : expect);
            if (expect >= 0) pos = expect;
        }
        ASSERT_EQ(h.Tell(), pos);
        ASSERT_EQ(h.Size(), static_cast<int64_t>(model.size()));
    }
}

TEST(MmioBuffer, MatchesAModelUnderRandomAccess) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/random.bin";
    std::mt19937 rng(1234);
    std::string model;
    auto h = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_TRUE(h);
    CheckAgainstModel(*h, model, rng, 1500);
    ASSERT_EQ(h->Close(), 0u);
    const auto bytes = rifftest::ReadAll(path);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == model);
}

// Reads of a kilobyte or more of a large file come out of a map of it from
// the first such read on, smaller ones out of the handle's buffer: what the
// handle writes afterwards (buffered or not, inside the mapped bytes or
// growing the file past them) is what later reads of either size give.
TEST(MmioBuffer, LargeFileReadsFollowTheHandlesWritesAndGrowth) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/large.bin";
    std::string model = PatternedFile(path, 600000, 13, 253);
    auto h = plat::MmioFile::Open(path, MMIO_READWRITE);
    ASSERT_TRUE(h);
    char first[2000];
    ASSERT_EQ(h->Read(first, 2000), 2000);
    ASSERT_EQ(std::string(first, 2000), model.substr(0, 2000));
    // Small writes wait in the buffer: read back at once, across their start
    // and end, they are what the file now holds.
    struct Patch {
        int64_t at, size, readFrom, readSize;
    };
    const Patch patches[] = {{1000, 100, 900, 300},       {1500, 50, 1000, 4096},     {300000, 8, 300004, 2},
                             {300100, 8, 299000, 2000},   {599990, 20, 599000, 1010}, {599995, 30, 598000, 2025}};
    for (const Patch& p : patches) {
        const std::string data(static_cast<size_t>(p.size), static_cast<char>('a' + p.size % 26));
        ASSERT_EQ(h->Seek(p.at, SEEK_SET), p.at);
        ASSERT_EQ(h->Write(data.data(), p.size), p.size);
        if (model.size() < size_t(p.at + p.size)) model.resize(size_t(p.at + p.size));
        model.replace(size_t(p.at), size_t(p.size), data);
        std::string got(static_cast<size_t>(p.readSize), '\0');
        ASSERT_EQ(h->Seek(p.readFrom, SEEK_SET), p.readFrom);
        ASSERT_EQ(h->Read(got.data(), p.readSize), p.readSize) << p.at;
        ASSERT_TRUE(got == model.substr(size_t(p.readFrom), size_t(p.readSize))) << p.at;
    }
    ASSERT_EQ(h->Seek(0, SEEK_SET), 0);
    std::mt19937 rng(99);
    CheckAgainstModel(*h, model, rng, 1500);
    ASSERT_GT(model.size(), 600000u);  // the run grew the file past what was mapped
    ASSERT_EQ(h->Close(), 0u);
    const auto bytes = rifftest::ReadAll(path);
    EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == model);
}

// The fault handler the map reads install answers only their own copies:
// any other bus error still ends the program.
TEST(MmioBufferDeathTest, OtherBusErrorsStillEndTheProgram) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/mapped.bin";
    rifftest::WriteAll(path, std::vector<unsigned char>(400000, 7));
    auto h = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(h);
    std::vector<char> piece(4096);  // large enough to come out of the map
    ASSERT_EQ(h->Read(piece.data(), 4096), 4096);
    EXPECT_EQ(piece[4095], 7);
    // (By the signal, or by the handler that was there before, as a sanitizer's.)
    EXPECT_DEATH(std::raise(SIGBUS), "");
}

// A read at an offset gives the file's bytes, whether the buffer holds them,
// holds writes not yet in the file, or not at all, and never moves the
// position; bytes that are not all there give false.
TEST(MmioBuffer, ReadAtLeavesThePosition) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/at.bin";
    std::string model = PatternedFile(path, 300000, 11, 247);
    auto h = plat::MmioFile::Open(path, MMIO_READWRITE);
    ASSERT_TRUE(h);
    ASSERT_EQ(h->Seek(1000, SEEK_SET), 1000);
    ASSERT_EQ(h->Write("patch", 5), 5);  // waits in the buffer
    model.replace(1000, 5, "patch");
    ASSERT_EQ(h->Seek(200000, SEEK_SET), 200000);
    char some[8];
    ASSERT_EQ(h->Read(some, 8), 8);  // the buffer moves to the file's middle
    const int64_t position = h->Tell();
    struct Case {
        int64_t at, size;
        bool whole;
    };
    const Case cases[] = {{998, 9, true},      {200004, 4, true},   {0, 4, true},        {150000, 70000, true},
                          {299996, 4, true},   {299998, 4, false},  {300000, 1, false},  {-1, 4, false},
                          {1000, 0, true}};
    for (const Case& c : cases) {
        std::string got(static_cast<size_t>(c.size), '\0');
        EXPECT_EQ(h->ReadAt(c.at, got.data(), c.size), c.whole) << c.at;
        if (c.whole) {
            EXPECT_TRUE(got == model.substr(static_cast<size_t>(c.at), static_cast<size_t>(c.size))) << c.at;
        }
        EXPECT_EQ(h->Tell(), position) << c.at;
    }
    ASSERT_EQ(h->Close(), 0u);
}

TEST(MmioBuffer, SeekRules) {
    TestFolder tmp;
    auto h = plat::MmioFile::Open(tmp.Path() + "/s", MMIO_CREATE | MMIO_READWRITE);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->Write("0123456789", 10), 10);
    EXPECT_EQ(h->Seek(-3, SEEK_END), 7);
    EXPECT_EQ(h->Seek(-8, SEEK_CUR), -1);  // before the start: refused, position kept
    EXPECT_EQ(h->Tell(), 7);
    EXPECT_EQ(h->Seek(0, 7), -1);          // unknown origin
    EXPECT_EQ(h->Seek(20, SEEK_SET), 20);  // past the end: a write fills the gap with zeros
    EXPECT_EQ(h->Write("x", 1), 1);
    EXPECT_EQ(h->Size(), 21);
    char buf[21];
    EXPECT_EQ(h->Seek(0, SEEK_SET), 0);
    EXPECT_EQ(h->Read(buf, 21), 21);
    EXPECT_EQ(std::string(buf + 10, 10), std::string(10, '\0'));
    EXPECT_EQ(h->Read(buf, 1), 0);
}

// Reads smaller than the buffer, in the orders a wave reader makes them
// (pieces of a mix, headers, a piece again, backwards): each gives the
// file's bytes, whether it hits the buffer, straddles its end or misses.
// A file cut short while open gives what is still whole and then nothing.
TEST(MmioBuffer, SmallReadsGiveTheFileBytesAndStopWhereAFileWasCut) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/pieces.bin";
    std::string bytes(300000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
    {
        auto w = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->Write(bytes.data(), static_cast<int64_t>(bytes.size())), 300000);
        ASSERT_EQ(w->Close(), 0u);
    }
    auto h = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(h);
    struct Step {
        int64_t at, size;
    };
    const Step steps[] = {{0, 16384},      {16384, 16384}, {32768, 12},    {32780, 65535},
                          {98315, 16384},  {98315, 16384}, {200000, 1},    {180000, 16384},
                          {163616, 16384}, {290000, 16384}};
    for (const Step& s : steps) {
        std::string got(static_cast<size_t>(s.size), '\0');
        ASSERT_EQ(h->Seek(s.at, SEEK_SET), s.at);
        const int64_t want = std::min<int64_t>(s.size, 300000 - s.at);
        ASSERT_EQ(h->Read(got.data(), s.size), want) << s.at;
        ASSERT_TRUE(got.substr(0, static_cast<size_t>(want)) == bytes.substr(static_cast<size_t>(s.at), static_cast<size_t>(want)))
            << s.at;
        ASSERT_EQ(h->Tell(), s.at + want);
    }
    ASSERT_EQ(h->Seek(0, SEEK_SET), 0);
    char first[1000];
    ASSERT_EQ(h->Read(first, 1000), 1000);
    std::filesystem::resize_file(path, 100000);
    std::string tail(16384, '\0');
    ASSERT_EQ(h->Seek(90000, SEEK_SET), 90000);
    ASSERT_EQ(h->Read(tail.data(), 16384), 10000);
    EXPECT_TRUE(tail.substr(0, 10000) == bytes.substr(90000, 10000));
    EXPECT_EQ(h->Read(tail.data(), 16384), 0);
    EXPECT_EQ(h->Tell(), 100000);
}

// A read-only handle holding its whole file answers every read out of memory: the bytes
// as they were when it took them, even when the file is then written behind its back,
// and the same answers as a handle reading the ordinary way, in reads of every size
// (a map's sizes too) and at the end. A file grown later is read past the held bytes.
TEST(MmioBuffer, WholeFileInMemoryAnswersReadsAsTheFileWas) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/whole.bin";
    const std::string bytes = PatternedFile(path, 300000, 7, 251);
    auto plain = plat::MmioFile::Open(path, MMIO_READ);
    auto whole = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(plain && whole);
    EXPECT_FALSE(whole->BufferWholeFile(299999));  // larger than allowed: reads go on as before
    ASSERT_TRUE(whole->BufferWholeFile(300000));
    EXPECT_TRUE(whole->BufferWholeFile(300000));   // asked again: already held
    rifftest::WriteAll(path, std::vector<unsigned char>(300000, 0xEE));
    struct Step {
        int64_t at, size;
    };
    const Step steps[] = {{0, 12},        {12, 70000},  {299990, 100}, {1000, 1024}, {200000, 65536},
                          {150000, 1},    {0, 300000},  {300000, 10},  {299999, 1},  {123457, 4095}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        const int64_t want = std::clamp<int64_t>(300000 - s.at, 0, s.size);
        std::string got(static_cast<size_t>(s.size), '\0');
        ASSERT_EQ(whole->Seek(s.at, SEEK_SET), s.at);
        ASSERT_EQ(whole->Read(got.data(), s.size), want);
        EXPECT_TRUE(got.substr(0, size_t(want)) == bytes.substr(size_t(s.at), size_t(want)));
        EXPECT_EQ(whole->Tell(), s.at + want);
        char at[16] = {};
        if (want >= 16) {
            EXPECT_TRUE(whole->ReadAt(s.at, at, 16));
            EXPECT_EQ(std::string(at, 16), bytes.substr(size_t(s.at), 16));
        }
    }
    // The ordinary handle reads what the file holds now.
    char now[4] = {};
    ASSERT_EQ(plain->Read(now, 4), 4);
    EXPECT_EQ(static_cast<unsigned char>(now[0]), 0xEE);
    // Bytes appended behind the handle's back are read past the held ones.
    {
        std::ofstream grow(path, std::ios::binary | std::ios::app);
        grow << "tail";
    }
    char tail[8] = {};
    ASSERT_EQ(whole->Seek(300000, SEEK_SET), 300000);
    EXPECT_EQ(whole->Read(tail, 8), 4);
    EXPECT_EQ(std::string(tail, 4), "tail");
    // A handle that writes keeps its own buffer.
    auto writer = plat::MmioFile::Open(path, MMIO_READWRITE);
    ASSERT_TRUE(writer);
    EXPECT_FALSE(writer->BufferWholeFile(1 << 20));
}

TEST(MmioBuffer, LostBufferedBytesAreReportedByClose) {
    // Every write to /dev/full fails with "no space": the buffered write is
    // accepted, and closing must not pass the loss off as success.
    auto h = plat::MmioFile::Open("/dev/full", MMIO_WRITE);
    if (!h) GTEST_SKIP() << "/dev/full not available";
    EXPECT_EQ(h->Write("abc", 3), 3);
    EXPECT_EQ(h->Flush(), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(h->Close(), MMIOERR_CANNOTWRITE);
    auto big = plat::MmioFile::Open("/dev/full", MMIO_WRITE);
    std::vector<char> data(1 << 20, 'x');
    EXPECT_EQ(big->Write(data.data(), static_cast<int64_t>(data.size())),
              -1);  // direct: fails at once
}

}  // namespace

namespace mmio_write_chunk_test {

// WriteChunk writes what CreateChunk, Write and Ascend write, for empty,
// odd, even and larger-than-buffer data, chunks filling the buffer to its
// end and straddling it, inside a list whose size is then patched, and a
// chunk written again over the first; a handle that cannot write refuses it
// and stays where it was.
TEST(MmioWriteChunk, SameBytesAsCreateWriteAscend) {
    TestFolder tmp;
    const std::vector<int64_t> sizes = {0, 1, 7, 12, 65400, 130, 3, 70001, 3};
    auto write = [&](const std::string& path, bool whole) {
        auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(file, nullptr);
        MMCKINFO list{};
        list.fccType = mmioFOURCC('o', 'b', 'j', 's');
        ASSERT_EQ(file->CreateChunk(&list, MMIO_CREATELIST), 0u);
        for (size_t i = 0; i < sizes.size(); ++i) {
            const std::string data(static_cast<size_t>(sizes[i]), static_cast<char>('a' + i));
            const FOURCC id = mmioFOURCC('c', 'k', '0', static_cast<char>('0' + i));
            if (whole) {
                ASSERT_EQ(file->WriteChunk(id, data.data(), sizes[i]), 0u) << sizes[i];
                continue;
            }
            MMCKINFO ck{};
            ck.ckid = id;
            ck.cksize = static_cast<DWORD>(sizes[i]);
            ASSERT_EQ(file->CreateChunk(&ck, 0), 0u);
            ASSERT_EQ(file->Write(data.data(), sizes[i]), sizes[i]);
            ASSERT_EQ(file->Ascend(&ck, 0), 0u);
        }
        ASSERT_EQ(file->Ascend(&list, 0), 0u);
        ASSERT_EQ(file->Seek(12, SEEK_SET), 12);
        const FOURCC again = mmioFOURCC('a', 'g', 'i', 'n');
        if (whole) {
            ASSERT_EQ(file->WriteChunk(again, nullptr, 0), 0u);
        } else {
            MMCKINFO ck{};
            ck.ckid = again;
            ASSERT_EQ(file->CreateChunk(&ck, 0), 0u);
            ASSERT_EQ(file->Ascend(&ck, 0), 0u);
        }
        ASSERT_EQ(file->Close(), 0u);
    };
    write(tmp.Path() + "/whole.bin", true);
    write(tmp.Path() + "/parts.bin", false);
    const auto whole = rifftest::ReadAll(tmp.Path() + "/whole.bin");
    size_t expected = 12;
    for (int64_t n : sizes) expected += 8 + static_cast<size_t>(n + (n & 1));
    EXPECT_EQ(whole.size(), expected);
    EXPECT_EQ(std::string(whole.begin() + 12, whole.begin() + 16), "agin");
    EXPECT_EQ(whole, rifftest::ReadAll(tmp.Path() + "/parts.bin"));

    auto reader = plat::MmioFile::Open(tmp.Path() + "/whole.bin", MMIO_READ);
    ASSERT_NE(reader, nullptr);
    ASSERT_EQ(reader->Seek(12, SEEK_SET), 12);
    EXPECT_EQ(reader->WriteChunk(mmioFOURCC('n', 'o', 'p', 'e'), "x", 1), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(reader->Tell(), 12);
    EXPECT_EQ(reader->WriteChunk(mmioFOURCC('n', 'o', 'p', 'e'), nullptr, 4), MMSYSERR_INVALPARAM);
}

}  // namespace mmio_write_chunk_test

namespace mmio_hold_test {

// A Hold lets its thread go on calling the handle and keeps every other
// thread out until it ends.
TEST(MmioHold, HolderCallsOnWhileOthersWait) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/held.bin";
    auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(file, nullptr);
    std::atomic<bool> released{false};
    std::atomic<bool> otherDone{false};
    std::atomic<bool> otherSawRelease{false};
    std::thread other;
    {
        plat::MmioFile::Hold hold(*file);
        ASSERT_EQ(file->Write("abcd", 4), 4);  // the holder re-enters
        EXPECT_EQ(file->Seek(0, SEEK_SET), 0);
        other = std::thread([&] {
            file->Size();  // waits for the hold
            otherSawRelease = released.load();
            otherDone = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherDone.load());
        released = true;
    }
    other.join();
    EXPECT_TRUE(otherSawRelease.load());
    char back[4] = {};
    EXPECT_EQ(file->Read(back, 4), 4);
    EXPECT_EQ(std::string(back, 4), "abcd");
}

// Holds nest: the handle stays with its thread until the outermost one
// ends, however many inner holds (and calls) came and went meanwhile; then
// the waiting thread gets it, and its own calls see what the holder wrote.
TEST(MmioHold, NestedHoldsReleaseOnlyAtTheOutermost) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/nested.bin";
    auto file = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(file, nullptr);
    std::atomic<bool> outerEnded{false};
    std::atomic<bool> otherDone{false};
    std::atomic<int64_t> otherSawSize{-1};
    std::thread other;
    {
        plat::MmioFile::Hold outer(*file);
        other = std::thread([&] {
            plat::MmioFile::Hold mine(*file);
            otherSawSize = outerEnded.load() ? file->Size() : -2;
            otherDone = true;
        });
        for (int i = 0; i < 3; ++i) {
            plat::MmioFile::Hold inner(*file);
            plat::MmioFile::Hold innermost(*file);
            ASSERT_EQ(file->Write("ab", 2), 2);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(otherDone.load()) << "an inner hold gave the handle away";
        outerEnded = true;
    }
    other.join();
    EXPECT_EQ(otherSawSize.load(), 6);
}

}  // namespace mmio_hold_test
