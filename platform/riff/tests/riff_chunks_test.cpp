#include <gtest/gtest.h>

#include "platform/fs/tests/test_folder.h"
#include "platform/riff/mmio.h"
#include "platform/riff/tests/riff_bytes.h"

namespace {

constexpr FOURCC kKtrv = mmioFOURCC('K', 'T', 'R', 'V');

std::string Text(FOURCC f) { return std::string(reinterpret_cast<const char*>(&f), 4); }

// Writes a chunk of n bytes of value v: created with size 0 (or its exact
// size) and closed by ascending, as the program's writers do.
void WriteChunk(HMMIO h, const char* id, int n, char v, bool exactSize = false) {
    MMCKINFO ck;
    ck.ckid = mmioFOURCC(id[0], id[1], id[2], id[3]);
    ck.cksize = exactSize ? static_cast<DWORD>(n) : 0;
    ASSERT_EQ(mmioCreateChunk(h, &ck, 0), 0u);
    std::string data(static_cast<size_t>(n), v);
    ASSERT_EQ(mmioWrite(h, data.data(), n), n);
    ASSERT_EQ(mmioAscend(h, &ck, 0), 0u);
    ASSERT_EQ(ck.cksize, static_cast<DWORD>(n));
}

// A project-shaped file: plain chunks of odd and even sizes, an empty one,
// nested lists, and a plain chunk that holds chunks.
void WriteSample(const std::string& path) {
    HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_DENYNONE);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff;
    riff.fccType = kKtrv;
    ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(riff.dwFlags, MMIO_DIRTY);
    WriteChunk(h, "SVIP", 1804, 'v', true);
    WriteChunk(h, "odd1", 7, 'o');
    WriteChunk(h, "zero", 0, 0);
    MMCKINFO list;
    list.fccType = mmioFOURCC('o', 'b', 'j', 's');
    ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), 0u);
    EXPECT_EQ(list.ckid, FOURCC_LIST);
    WriteChunk(h, "objc", 3, 'c');
    MMCKINFO inner;
    inner.fccType = mmioFOURCC('A', 'U', 'F', 'X');
    ASSERT_EQ(mmioCreateChunk(h, &inner, MMIO_CREATELIST), 0u);
    WriteChunk(h, "fx01", 5, '1');
    ASSERT_EQ(mmioAscend(h, &inner, 0), 0u);
    WriteChunk(h, "name", 12, 'n');
    ASSERT_EQ(mmioAscend(h, &list, 0), 0u);
    MMCKINFO plain;
    plain.ckid = mmioFOURCC('m', 'p', 'l', 'i');
    ASSERT_EQ(mmioCreateChunk(h, &plain, 0), 0u);
    WriteChunk(h, "mprj", 9, 'p');
    WriteChunk(h, "mprj", 2, 'q');
    ASSERT_EQ(mmioAscend(h, &plain, 0), 0u);
    WriteChunk(h, "last", 1, 'l');
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    EXPECT_EQ(mmioClose(h), 0u);
}

TEST(RiffWrite, SizesPadsAndNestingCheckedByteByByte) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/p.vpj";
    WriteSample(path);
    const auto bytes = rifftest::ReadAll(path);
    rifftest::Node riff;
    try {
        riff = rifftest::ParseFile(bytes, {"mpli"});
    } catch (const std::string& fault) {
        FAIL() << fault;
    }
    EXPECT_EQ(riff.type, "KTRV");
    EXPECT_EQ(riff.size + 8, bytes.size());
    ASSERT_EQ(riff.children.size(), 6u);
    const char* ids[] = {"SVIP", "odd1", "zero", "LIST", "mpli", "last"};
    const uint32_t sizes[] = {
        1804, 7, 0, 4 + (8 + 3 + 1) + (8 + 4 + 8 + 5 + 1) + (8 + 12), (8 + 9 + 1) + (8 + 2), 1};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(riff.children[i].id, ids[i]);
        EXPECT_EQ(riff.children[i].size, sizes[i]) << ids[i];
    }
    const auto& list = riff.children[3];
    EXPECT_EQ(list.type, "objs");
    ASSERT_EQ(list.children.size(), 3u);
    EXPECT_EQ(list.children[1].type, "AUFX");
    ASSERT_EQ(list.children[1].children.size(), 1u);
    EXPECT_EQ(list.children[1].children[0].size, 5u);
    ASSERT_EQ(riff.children[4].children.size(), 2u);
    EXPECT_EQ(riff.children[4].children[1].size, 2u);
    // The data is where the sizes say.
    EXPECT_EQ(bytes[riff.children[1].dataOffset], 'o');
    EXPECT_EQ(bytes[riff.children[1].dataOffset + 6], 'o');
    EXPECT_EQ(bytes.back(), 0);  // the pad byte after "last"
}

// Reading as the program's readers do: walk the children, read at most the
// record's size, ascend, skip what is unknown.
TEST(RiffRead, WalksChildrenListsAndPlainContainers) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/p.vpj";
    WriteSample(path);
    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff;
    riff.fccType = kKtrv;
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
    EXPECT_EQ(riff.ckid, FOURCC_RIFF);
    EXPECT_EQ(riff.dwDataOffset, 8u);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), 12);

    std::vector<std::string> seen;
    MMCKINFO ck;
    while (mmioDescend(h, &ck, &riff, 0) == 0) {
        seen.push_back(Text(ck.ckid) + (ck.ckid == FOURCC_LIST ? ":" + Text(ck.fccType) : ""));
        if (ck.ckid == mmioFOURCC('o', 'd', 'd', '1')) {
            char rec[4] = {};
            EXPECT_EQ(mmioRead(h, rec, 4), 4);  // a record shorter than the chunk
            EXPECT_EQ(std::string(rec, 4), "oooo");
        }
        if (ck.ckid == mmioFOURCC('m', 'p', 'l', 'i')) {
            // A plain chunk holding chunks: its children are found the same way.
            MMCKINFO sub;
            std::vector<DWORD> sizes;
            while (mmioDescend(h, &sub, &ck, 0) == 0) {
                EXPECT_EQ(sub.ckid, mmioFOURCC('m', 'p', 'r', 'j'));
                sizes.push_back(sub.cksize);
                ASSERT_EQ(mmioAscend(h, &sub, 0), 0u);
            }
            EXPECT_EQ(sizes, (std::vector<DWORD>{9, 2}));
        }
        ASSERT_EQ(mmioAscend(h, &ck, 0), 0u);
    }
    EXPECT_EQ(seen,
              (std::vector<std::string>{"SVIP", "odd1", "zero", "LIST:objs", "mpli", "last"}));
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), mmioSeek(h, 0, SEEK_END));

    // Searches by id and by list type; a failed search leaves the position alone.
    ASSERT_EQ(mmioSeek(h, 12, SEEK_SET), 12);
    MMCKINFO list;
    list.fccType = mmioFOURCC('o', 'b', 'j', 's');
    ASSERT_EQ(mmioDescend(h, &list, &riff, MMIO_FINDLIST), 0u);
    MMCKINFO fx;
    fx.fccType = mmioFOURCC('A', 'U', 'F', 'X');
    ASSERT_EQ(mmioDescend(h, &fx, &list, MMIO_FINDLIST), 0u);
    MMCKINFO one;
    one.ckid = mmioFOURCC('f', 'x', '0', '1');
    ASSERT_EQ(mmioDescend(h, &one, &fx, MMIO_FINDCHUNK), 0u);
    char five[6] = {};
    EXPECT_EQ(mmioRead(h, five, 5), 5);
    EXPECT_STREQ(five, "11111");
    const int64_t here = mmioSeek(h, 0, SEEK_CUR);
    MMCKINFO missing;
    missing.ckid = mmioFOURCC('n', 'a', 'm', 'e');  // exists, but not inside "AUFX"
    EXPECT_EQ(mmioDescend(h, &missing, &fx, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), here);
    ASSERT_EQ(mmioAscend(h, &one, 0), 0u);
    ASSERT_EQ(mmioAscend(h, &fx, 0), 0u);
    ASSERT_EQ(mmioDescend(h, &missing, &list, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(missing.cksize, 12u);

    MMCKINFO wrongForm;
    wrongForm.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioSeek(h, 0, SEEK_SET), 0);
    EXPECT_EQ(mmioDescend(h, &wrongForm, nullptr, MMIO_FINDRIFF), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(mmioClose(h), 0u);
}

// A file many times the handle's buffer: lists whose headers left the
// buffer long before their ascend (the size is written into the file) and
// lists ascended while their header is still buffered (the size is put into
// the buffer), chunks of every parity across the buffer's edges. The bytes
// agree with the sizes, and a walk of the file (large enough to be mapped,
// its headers and records read in small pieces) finds every chunk and its
// data.
TEST(RiffWrite, ListsLongerThanTheBufferKeepTheirSizes) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/long.vpj";
    struct Group {
        int chunks, step;  // chunk i of the group holds (i * step) % 1500 + (i & 1) bytes
    };
    const Group groups[] = {{3, 1}, {400, 37}, {1, 0}, {250, 611}, {0, 0}, {90, 1499}};
    auto sizeOf = [](const Group& g, int i) { return (i * g.step) % 1500 + (i & 1); };
    {
        HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
        ASSERT_NE(h, nullptr);
        MMCKINFO riff;
        riff.fccType = kKtrv;
        ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
        for (const Group& g : groups) {
            MMCKINFO list;
            list.fccType = mmioFOURCC('g', 'r', 'p', 's');
            ASSERT_EQ(mmioCreateChunk(h, &list, MMIO_CREATELIST), 0u);
            for (int i = 0; i < g.chunks; ++i) {
                MMCKINFO inner;
                inner.fccType = mmioFOURCC('o', 'n', 'e', ' ');
                ASSERT_EQ(mmioCreateChunk(h, &inner, MMIO_CREATELIST), 0u);
                WriteChunk(h, "data", sizeOf(g, i), static_cast<char>('a' + i % 26));
                ASSERT_EQ(mmioAscend(h, &inner, 0), 0u);
            }
            ASSERT_EQ(mmioAscend(h, &list, 0), 0u);
        }
        ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
        ASSERT_EQ(mmioClose(h), 0u);
    }
    const auto bytes = rifftest::ReadAll(path);
    ASSERT_GT(bytes.size(), 400000u);
    rifftest::Node riff;
    try {
        riff = rifftest::ParseFile(bytes, {});
    } catch (const std::string& fault) {
        FAIL() << fault;
    }
    EXPECT_EQ(riff.size + 8, bytes.size());
    ASSERT_EQ(riff.children.size(), std::size(groups));
    for (size_t g = 0; g < std::size(groups); ++g) {
        const rifftest::Node& list = riff.children[g];
        ASSERT_EQ(list.children.size(), static_cast<size_t>(groups[g].chunks)) << g;
        for (int i = 0; i < groups[g].chunks; ++i) {
            const rifftest::Node& inner = list.children[static_cast<size_t>(i)];
            ASSERT_EQ(inner.children.size(), 1u);
            const int n = sizeOf(groups[g], i);
            ASSERT_EQ(inner.children[0].size, static_cast<uint32_t>(n)) << g << " " << i;
            ASSERT_EQ(inner.size, static_cast<uint32_t>(4 + 8 + n + (n & 1))) << g << " " << i;
        }
    }

    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO form{};
    ASSERT_EQ(mmioDescend(h, &form, nullptr, 0), 0u);
    MMCKINFO list{};
    size_t g = 0;
    for (; mmioDescend(h, &list, &form, 0) == 0; ++g) {
        ASSERT_LT(g, std::size(groups));
        MMCKINFO inner{};
        int i = 0;
        for (; mmioDescend(h, &inner, &list, 0) == 0; ++i) {
            MMCKINFO data{};
            data.ckid = mmioFOURCC('d', 'a', 't', 'a');
            ASSERT_EQ(mmioDescend(h, &data, &inner, MMIO_FINDCHUNK), 0u);
            const int n = sizeOf(groups[g], i);
            ASSERT_EQ(data.cksize, static_cast<DWORD>(n));
            char first = 0;
            ASSERT_EQ(mmioRead(h, &first, n > 0 ? 1 : 0), n > 0 ? 1 : 0);
            if (n > 0) {
                ASSERT_EQ(first, static_cast<char>('a' + i % 26)) << g << " " << i;
            }
            ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
            ASSERT_EQ(mmioAscend(h, &inner, 0), 0u);
            inner = {};
        }
        EXPECT_EQ(i, groups[g].chunks);
        ASSERT_EQ(mmioAscend(h, &list, 0), 0u);
        list = {};
    }
    EXPECT_EQ(g, std::size(groups));
    EXPECT_EQ(mmioClose(h), 0u);
}

// The wave-file pattern: the data chunk's size is fixed by seeking to the true
// end and ascending a dirty chunk, chunks follow, and the format is rewritten.
TEST(RiffWrite, WaveFileClosedAtAnEarlierEnd) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/c.wav";
    HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff, fmt, data;
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioCreateChunk(h, &riff, MMIO_CREATERIFF), 0u);
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    fmt.cksize = 16;
    ASSERT_EQ(mmioCreateChunk(h, &fmt, 0), 0u);
    const unsigned char format[16] = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0};
    ASSERT_EQ(mmioWrite(h, format, 16), 16);
    ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioCreateChunk(h, &data, 0), 0u);
    std::vector<char> samples(10001, 's');
    ASSERT_EQ(mmioWrite(h, samples.data(), 10001), 10001);
    ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
    EXPECT_EQ(data.cksize, 10001u);
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    ASSERT_EQ(mmioClose(h), 0u);

    // Re-open the existing file, find its chunks, and close it 5 samples shorter.
    h = mmioOpen(path.c_str(), MMIO_READWRITE);
    ASSERT_NE(h, nullptr);
    riff = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, MMIO_FINDRIFF), 0u);
    fmt = {};
    fmt.ckid = mmioFOURCC('f', 'm', 't', ' ');
    ASSERT_EQ(mmioDescend(h, &fmt, &riff, MMIO_FINDCHUNK), 0u);
    ASSERT_EQ(mmioAscend(h, &fmt, 0), 0u);
    data = {};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    ASSERT_EQ(mmioDescend(h, &data, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(data.cksize, 10001u);
    ASSERT_EQ(mmioSeek(h, data.dwDataOffset + 9990, SEEK_SET), data.dwDataOffset + 9990);
    data.dwFlags |= MMIO_DIRTY;
    ASSERT_EQ(mmioAscend(h, &data, 0), 0u);
    EXPECT_EQ(data.cksize, 9990u);
    WriteChunk(h, "smpl", 36, 'm');
    WriteChunk(h, "cue ", 29, 'q');
    riff.dwFlags |= MMIO_DIRTY;
    ASSERT_EQ(mmioAscend(h, &riff, 0), 0u);
    ASSERT_EQ(mmioSeek(h, fmt.dwDataOffset, SEEK_SET), fmt.dwDataOffset);
    unsigned char float32[16] = {3, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 32, 0};
    ASSERT_EQ(mmioWrite(h, float32, 16), 16);
    ASSERT_EQ(mmioClose(h), 0u);

    auto bytes = rifftest::ReadAll(path);
    // The file keeps its old length; the RIFF size covers the chunks written.
    const size_t riffEnd = 12 + (8 + 16) + (8 + 9990) + (8 + 36) + (8 + 29 + 1);
    ASSERT_GE(bytes.size(), riffEnd);
    bytes.resize(riffEnd);
    try {
        const auto parsed = rifftest::ParseFile(bytes);
        ASSERT_EQ(parsed.children.size(), 4u);
        EXPECT_EQ(parsed.children[1].size, 9990u);
        EXPECT_EQ(parsed.children[3].id, "cue ");
        EXPECT_EQ(bytes[parsed.children[0].dataOffset], 3);  // the format was rewritten
        EXPECT_EQ(bytes[parsed.children[0].dataOffset + 14], 32);
    } catch (const std::string& fault) {
        FAIL() << fault;
    }
}

TEST(RiffWrite, AscendBeforeTheChunkStartIsRefused) {
    TestFolder tmp;
    auto h = plat::MmioFile::Open(tmp.Path() + "/x", MMIO_CREATE | MMIO_READWRITE);
    ASSERT_TRUE(h);
    MMCKINFO ck;
    ck.ckid = mmioFOURCC('a', 'b', 'c', 'd');
    ASSERT_EQ(h->CreateChunk(&ck, 0), 0u);
    ASSERT_EQ(h->Seek(2, SEEK_SET), 2);
    EXPECT_EQ(h->Ascend(&ck, 0), MMIOERR_CANNOTSEEK);
    EXPECT_EQ(h->CreateChunk(nullptr, 0), MMSYSERR_INVALPARAM);
    EXPECT_EQ(h->Descend(nullptr, nullptr, 0), MMSYSERR_INVALPARAM);
}

}  // namespace

namespace {

struct FusedWrite {
    const char* what;
    int lead;         // bytes written before the lists (0: a fresh file, nothing buffered)
    bool seekBack;    // the lists overwrite earlier bytes (not appended to the buffer)
    int dataBytes;    // the plain chunk's size (odd ones get a pad byte)
    int bodyBytes;    // written inside the inner list
};

// The file of one case, its lists opened by the fused call or by the three
// calls it stands for; the records as they came back.
std::vector<unsigned char> WriteFused(const std::string& path, const FusedWrite& c, bool fused, MMCKINFO& outer,
                                      MMCKINFO& inner) {
    HMMIO h = mmioOpen(path.c_str(), MMIO_CREATE | MMIO_READWRITE);
    EXPECT_NE(h, nullptr);
    const std::string lead(static_cast<size_t>(c.lead), 'x');
    if (c.lead > 0) EXPECT_EQ(mmioWrite(h, lead.data(), c.lead), c.lead);
    if (c.seekBack) EXPECT_EQ(mmioSeek(h, 2, SEEK_SET), 2);
    std::string data(static_cast<size_t>(c.dataBytes), 'd');
    outer = {};
    outer.fccType = mmioFOURCC('A', 'F', 'X', 'E');
    inner = {};
    inner.fccType = mmioFOURCC('A', 'F', 'X', 'D');
    const FOURCC id = mmioFOURCC('F', 'X', 'H', 'D');
    if (fused) {
        EXPECT_EQ(h->CreateListsAroundChunk(&outer, id, data.data(), c.dataBytes, &inner), 0u) << c.what;
    } else {
        EXPECT_EQ(mmioCreateChunk(h, &outer, MMIO_CREATELIST), 0u);
        EXPECT_EQ(h->WriteChunk(id, data.data(), c.dataBytes), 0u);
        EXPECT_EQ(mmioCreateChunk(h, &inner, MMIO_CREATELIST), 0u);
    }
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), static_cast<LONG>(inner.dwDataOffset) + 4) << c.what;
    const std::string body(static_cast<size_t>(c.bodyBytes), 'b');
    if (c.bodyBytes > 0) EXPECT_EQ(mmioWrite(h, body.data(), c.bodyBytes), c.bodyBytes);
    EXPECT_EQ(mmioAscend(h, &inner, 0), 0u);
    EXPECT_EQ(mmioAscend(h, &outer, 0), 0u);
    EXPECT_EQ(mmioClose(h), 0u);
    return rifftest::ReadAll(path);
}

bool SameRecord(const MMCKINFO& a, const MMCKINFO& b) {
    return a.ckid == b.ckid && a.cksize == b.cksize && a.fccType == b.fccType && a.dwDataOffset == b.dwDataOffset &&
           a.dwFlags == b.dwFlags;
}

}  // namespace

// The fused opening of a settings writer's lists writes the bytes and gives
// the records of the three calls it stands for, in the buffer and past it.
TEST(RiffWrite, ListsAroundAChunkInOneCallAreTheThreeCallsBytes) {
    const FusedWrite cases[] = {
        {"fresh file", 0, false, 32, 44},
        {"behind buffered bytes", 21, false, 32, 0},
        {"odd chunk gets its pad", 21, false, 7, 3},
        {"empty chunk", 5, false, 0, 8},
        {"over earlier bytes", 200, true, 32, 12},
        {"past a buffer's worth", 64 * 1024 - 30, false, 32, 44},
    };
    TestFolder tmp;
    for (const FusedWrite& c : cases) {
        MMCKINFO outerFused, innerFused, outerPlain, innerPlain;
        const auto fused = WriteFused(tmp.Path() + "/fused.afx", c, true, outerFused, innerFused);
        const auto plain = WriteFused(tmp.Path() + "/plain.afx", c, false, outerPlain, innerPlain);
        EXPECT_EQ(fused, plain) << c.what;
        EXPECT_TRUE(SameRecord(outerFused, outerPlain)) << c.what;
        EXPECT_TRUE(SameRecord(innerFused, innerPlain)) << c.what;
    }
    // A handle that cannot write, and bad arguments, write nothing.
    const std::string path = tmp.Path() + "/fused.afx";
    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO outer{}, inner{};
    const char data[4] = {};
    EXPECT_EQ(h->CreateListsAroundChunk(&outer, FOURCC_LIST, data, 4, &inner), MMIOERR_CANNOTWRITE);
    EXPECT_EQ(h->CreateListsAroundChunk(&outer, FOURCC_LIST, nullptr, 4, &inner), MMSYSERR_INVALPARAM);
    EXPECT_EQ(h->CreateListsAroundChunk(nullptr, FOURCC_LIST, data, 4, &inner), MMSYSERR_INVALPARAM);
    EXPECT_EQ(mmioClose(h), 0u);
}

// ReadChunk is Descend, a Read bounded by the chunk and Ascend in one call.
TEST(RiffRead, ReadChunkIsDescendReadAndAscend) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/p.vpj";
    WriteSample(path);
    HMMIO h = mmioOpen(path.c_str(), MMIO_READ);
    ASSERT_NE(h, nullptr);
    MMCKINFO riff{};
    ASSERT_EQ(mmioDescend(h, &riff, nullptr, 0), 0u);
    struct Case {
        const char* id;
        int64_t asked;
        int64_t got;
        char first;
    };
    // The sample's chunks in order: SVIP 1804, odd1 7, zero 0, LIST objs, mpli, last 1.
    const Case cases[] = {
        {"SVIP", 1804, 1804, 'v'},  // all of it
        {"odd1", 100, 7, 'o'},      // no more than the chunk holds; its pad byte is passed
        {"zero", 4, 0, 0},
        {"LIST", 3, 3, 'o'},        // a list's data after its type: "objc"...
        {"mpli", 8, 8, 'm'},        // a plain chunk holding chunks, read as bytes
        {"last", 0, 0, 0},          // nothing asked: the chunk is passed
    };
    for (const Case& c : cases) {
        MMCKINFO ck{};
        char out[2000] = {};
        EXPECT_EQ(h->ReadChunk(&ck, &riff, out, c.asked), c.got) << c.id;
        EXPECT_EQ(Text(ck.ckid), c.id);
        if (c.got > 0) EXPECT_EQ(out[0], c.first) << c.id;
        // The position is where an ascend would have put it: the next chunk follows.
        MMCKINFO again = ck;
        EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR),
                  static_cast<LONG>(again.dwDataOffset + again.cksize + (again.cksize & 1)))
            << c.id;
    }
    // None left in the form: -1, the position stays at its end.
    const LONG end = mmioSeek(h, 0, SEEK_CUR);
    MMCKINFO none{};
    char out[4];
    EXPECT_EQ(h->ReadChunk(&none, &riff, out, 4), -1);
    EXPECT_EQ(mmioSeek(h, 0, SEEK_CUR), end);
    EXPECT_EQ(h->ReadChunk(&none, &riff, nullptr, 4), -1);
    EXPECT_EQ(mmioClose(h), 0u);
}
