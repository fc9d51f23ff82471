/*
 * Builds RF64 wave files byte by byte and checks which chunk sizes the reader reports for them.
 * Rf64Header lays out the start of each file; the tests append sample bytes and, where the RIFF
 * size has to be right, patch it in once the length is known. Reading goes from the outside in:
 * the descent into the form comes first, and the record it fills is the parent for the chunk
 * searches. The expected sizes are those from ds64 or, where these exceed the file, what the file
 * really holds.
 */
#include <gtest/gtest.h>

#include "platform/fs/file.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/riff/mmio.h"
#include "platform/riff/tests/riff_bytes.h"

namespace {

using rifftest::Bytes;

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');

// RF64 header, ds64 with the given sizes, a 16-byte format and a data chunk
// whose 32-bit size says "see ds64".
Bytes Rf64Header(uint64_t riffSize, uint64_t dataSize, uint32_t ds64Size = 28) {
    Bytes b;
    b.Id("RF64").U32(0xFFFFFFFF).Id("WAVE");
    // With the default ds64Size the RIFF size lands at offset 20, which the tests patch, and the
    // whole header takes 12 + 36 + 24 + 8 = 80 bytes.
    b.Id("ds64").U32(ds64Size).U64(riffSize).U64(dataSize).U64(dataSize / 4);
    // ds64Size must be at least 24, the three 64-bit fields above: a smaller one would wrap around
    // in this unsigned subtraction.
    b.Fill(ds64Size - 24, 0);
    b.Chunk("fmt ", 16, 1);
    b.Id("data").U32(0xFFFFFFFF);
    return b;
}

TEST(Rf64, SmallFileDataSizeFromDs64) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/small.wav";
    Bytes b = Rf64Header(0, 1000);
    b.Fill(1000, 's');
    // A RIFF size leaves out the 8 bytes of id and size in front of it: 1080 bytes of file give
    // 1072.
    const uint64_t riffSize = b.bytes.size() - 8;
    std::memcpy(&b.bytes[20], &riffSize, 8);
    rifftest::WriteAll(path, b.bytes);

    auto f = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(f);
    MMCKINFO form, data;
    form.fccType = kWave;
    ASSERT_EQ(f->Descend(&form, nullptr, MMIO_FINDRIFF), 0u);
    EXPECT_EQ(form.ckid, FOURCC_RF64);
    // A size that fits 32 bits replaces the 0xFFFFFFFF marker in the record itself.
    EXPECT_EQ(form.cksize, riffSize);
    EXPECT_TRUE(f->IsRf64());
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(f->Descend(&data, &form, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 1000u);
    EXPECT_EQ(f->ChunkSize64(data), 1000);
    ASSERT_EQ(f->Ascend(&data, 0), 0u);
    EXPECT_EQ(f->Tell(), static_cast<int64_t>(b.bytes.size()));
}

TEST(Rf64, DataBeyondFourGigabytes) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/big.wav";
    // Even, so no pad byte follows the samples. Cut to 32 bits it would be 1073741826, which the
    // size checks below would catch.
    const uint64_t dataSize = (uint64_t{5} << 30) + 2;
    Bytes b = Rf64Header(0, dataSize);
    const uint64_t headerSize = b.bytes.size();
    const uint64_t riffSize = headerSize + dataSize + 8 + 4 - 8;  // plus a trailing "tail" chunk
    std::memcpy(&b.bytes[20], &riffSize, 8);
    {
        // Sparse: the 5 GiB of samples cost no disk space.
        plat::File file = plat::File::Open(path, plat::kWrite | plat::kCreate);
        ASSERT_EQ(file.Write(b.bytes.data(), static_cast<int64_t>(headerSize)),
                  static_cast<int64_t>(headerSize));
        ASSERT_EQ(file.Seek(static_cast<int64_t>(headerSize + dataSize), SEEK_SET),
                  static_cast<int64_t>(headerSize + dataSize));
        Bytes tail;
        tail.Chunk("tail", 4, 't');
        ASSERT_EQ(file.Write(tail.bytes.data(), 12), 12);
    }
    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO form, fmt, data, tail;
    form.fccType = kWave;
    ASSERT_EQ(mmioDescend(h, &form, nullptr, MMIO_FINDRIFF), 0u);
    // A size too large for the record stays 0xFFFFFFFF there; ChunkSize64 gives the real one.
    EXPECT_EQ(form.cksize, 0xFFFFFFFFu);
    EXPECT_EQ(h->ChunkSize64(form), static_cast<int64_t>(riffSize));
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(mmioDescend(h, &fmt, &form, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(fmt.cksize, 16u);
    ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(h, &data, &form, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 0xFFFFFFFFu);
    EXPECT_EQ(h->ChunkSize64(data), static_cast<int64_t>(dataSize));
    EXPECT_EQ(data.dwDataOffset, headerSize);
    ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), static_cast<int64_t>(headerSize + dataSize));
    // Chunks past 4 GiB cannot be described by the 32-bit chunk record: the
    // search says so instead of handing out a wrong offset.
    tail.ckid = mmioFOURCC('t', 'a', 'i', 'l');
    EXPECT_EQ(mmioDescend(h, &tail, &form, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    // The bytes themselves are reachable with 64-bit seeks.
    char t[4];
    // Counts on the failed search leaving the position at the tail chunk's header, whose id and
    // size are the 8 bytes skipped.
    ASSERT_EQ(mmioSeek(h, 8, SEEK_CUR), static_cast<int64_t>(headerSize + dataSize + 8));
    EXPECT_EQ(mmioRead(h, t, 4), 4);
    EXPECT_EQ(std::string(t, 4), "tttt");
    EXPECT_EQ(mmioClose(h), 0u);
}

TEST(Rf64, Ds64SizesAreNotTrustedBeyondTheFile) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/lie.wav";
    // The file has 180 bytes, so the sizes come out as 172 and 100.
    Bytes b = Rf64Header(uint64_t{1} << 60, uint64_t{1} << 62);
    b.Fill(100, 's');
    rifftest::WriteAll(path, b.bytes);
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    MMCKINFO form, data;
    form.fccType = kWave;
    ASSERT_EQ(f->Descend(&form, nullptr, MMIO_FINDRIFF), 0u);
    EXPECT_EQ(form.cksize, b.bytes.size() - 8);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(f->Descend(&data, &form, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 100u);
    EXPECT_EQ(f->ChunkSize64(data), 100);
}

TEST(Rf64, WithoutAValidDs64TheSizesAreCutToTheFile) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/nods64.wav";
    for (uint32_t ds64Size : {24u, 28u}) {
        Bytes b = Rf64Header(1u << 20, 1u << 20, ds64Size);
        // Only the id changes, so the chunks behind it are still found by its length.
        if (ds64Size == 24) std::memcpy(&b.bytes[12], "junk", 4);  // no ds64 at all
        b.Fill(50, 's');
        rifftest::WriteAll(path, b.bytes);
        auto f = plat::MmioFile::Open(path, MMIO_READ);
        MMCKINFO form, data;
        form.fccType = kWave;
        ASSERT_EQ(f->Descend(&form, nullptr, MMIO_FINDRIFF), 0u);
        data.ckid = mmioFOURCC('d', 'a', 't', 'a');
        ASSERT_EQ(f->Descend(&data, &form, MMIO_FINDCHUNK), 0u);
        // Cut from 0xFFFFFFFF in the first pass, from the 1048576 in ds64 in the second.
        EXPECT_EQ(data.cksize, 50u) << ds64Size;
        EXPECT_EQ(f->IsRf64(), ds64Size == 28);
    }
}

}  // namespace
