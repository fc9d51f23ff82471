// Damaged and hostile files: every walk ends cleanly, never reads outside a
// chunk, its parent or the file, and never trusts a size it cannot check.

#include <gtest/gtest.h>

#include <optional>
#include <random>

#include "platform/fs/tests/test_folder.h"
#include "platform/riff/mmio.h"
#include "platform/riff/tests/riff_bytes.h"
#include "platform/riff/tests/riff_search_trace.h"

namespace {

using rifftest::Bytes;

struct WalkResult {
    int chunks = 0;
    int maxDepth = 0;
};

// Visits every chunk the way a reader does, descending into every RIFF/LIST,
// reading each chunk's data into a fixed record, and checking on the way that
// no reported size reaches past the parent or the file.
void Walk(plat::MmioFile& f, const MMCKINFO* parent, int depth, int64_t fileSize, WalkResult& r) {
    r.maxDepth = std::max(r.maxDepth, depth);
    MMCKINFO ck;
    while (f.Descend(&ck, parent, 0) == 0) {
        ++r.chunks;
        const int64_t size = f.ChunkSize64(ck);
        ASSERT_LE(static_cast<int64_t>(ck.dwDataOffset) + size, fileSize);
        if (parent) {
            ASSERT_LE(ck.dwDataOffset + size, parent->dwDataOffset + f.ChunkSize64(*parent));
        }
        if (ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) {
            ASSERT_GE(size, 4);
            if (depth < 64) Walk(f, &ck, depth + 1, fileSize, r);
        } else {
            char record[64];
            const int64_t want = std::min<int64_t>(size, sizeof record);
            ASSERT_EQ(f.Read(record, want), want);
        }
        ASSERT_EQ(f.Ascend(&ck, 0), 0u);
    }
}

WalkResult WalkFile(const std::string& path) {
    WalkResult r;
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    EXPECT_TRUE(f);
    if (f) Walk(*f, nullptr, 0, f->Size(), r);
    return r;
}

std::vector<unsigned char> ValidFile() {
    Bytes b;
    b.Id("RIFF").U32(0).Id("KTRV");
    b.Chunk("SVIP", 41, 'v').Chunk("zero", 0, 0);
    const size_t listAt = b.bytes.size();
    b.Id("LIST").U32(0).Id("objs").Chunk("objc", 3, 'c').Chunk("name", 10, 'n');
    const uint32_t listSize = static_cast<uint32_t>(b.bytes.size() - listAt - 8);
    std::memcpy(&b.bytes[listAt + 4], &listSize, 4);
    b.Chunk("last", 5, 'l');
    const uint32_t riffSize = static_cast<uint32_t>(b.bytes.size() - 8);
    std::memcpy(&b.bytes[4], &riffSize, 4);
    return b.bytes;
}

TEST(RiffHostile, TruncatedAtEveryByte) {
    TestFolder tmp;
    const auto full = ValidFile();
    const std::string path = tmp.Path() + "/t.riff";
    rifftest::WriteAll(path, full);
    EXPECT_EQ(WalkFile(path).chunks, 7);  // RIFF, SVIP, zero, LIST, objc, name, last
    for (size_t len = 0; len < full.size(); ++len) {
        rifftest::WriteAll(
            path, std::vector<unsigned char>(full.begin(), full.begin() + static_cast<long>(len)));
        SCOPED_TRACE(len);
        const WalkResult r = WalkFile(path);
        EXPECT_LE(r.chunks, 7);
    }
}

TEST(RiffHostile, SizesBeyondTheFileOrTheParentAreCut) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/h.riff";
    // The RIFF claims far more than the file holds; a LIST claims 0xFFFFFFFF;
    // its child claims more than the LIST; a last chunk claims 1000 bytes.
    Bytes b;
    b.Id("RIFF").U32(1000000).Id("KTRV");
    b.Id("LIST").U32(0xFFFFFFFF).Id("objs").Id("objc").U32(500).Fill(20, 'c');
    rifftest::WriteAll(path, b.bytes);
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(f);
    const int64_t fileSize = f->Size();
    MMCKINFO riff, list, child, none;
    ASSERT_EQ(f->Descend(&riff, nullptr, 0), 0u);
    EXPECT_EQ(riff.cksize, fileSize - 8);
    ASSERT_EQ(f->Descend(&list, &riff, 0), 0u);
    EXPECT_EQ(list.cksize, fileSize - 20);
    ASSERT_EQ(f->Descend(&child, &list, 0), 0u);
    EXPECT_EQ(child.cksize, 20u);
    char buf[600];
    EXPECT_EQ(f->Read(buf, 600), 20);  // a read never gets more than the file has
    ASSERT_EQ(f->Ascend(&child, 0), 0u);
    EXPECT_EQ(f->Descend(&none, &list, 0), MMIOERR_CHUNKNOTFOUND);
    ASSERT_EQ(f->Ascend(&list, 0), 0u);
    EXPECT_EQ(f->Descend(&none, &riff, 0), MMIOERR_CHUNKNOTFOUND);
    EXPECT_EQ(f->Tell(), fileSize);

    // A child may not reach past its parent, even when the file goes on.
    Bytes c;
    c.Id("RIFF").U32(4 + 8 + 6).Id("KTRV").Id("aaaa").U32(100).Fill(6, 'a').Chunk("bbbb", 50, 'b');
    rifftest::WriteAll(path, c.bytes);
    f = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_EQ(f->Descend(&riff, nullptr, 0), 0u);
    ASSERT_EQ(f->Descend(&child, &riff, 0), 0u);
    EXPECT_EQ(child.cksize, 6u);
    ASSERT_EQ(f->Ascend(&child, 0), 0u);
    none.ckid = mmioFOURCC('b', 'b', 'b', 'b');
    EXPECT_EQ(f->Descend(&none, &riff, MMIO_FINDCHUNK), MMIOERR_CHUNKNOTFOUND);
}

TEST(RiffHostile, AListTooShortForItsTypeIsReadAsAPlainChunk) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/short.riff";
    // LISTs of 0 and 2 bytes: their "type" would lie behind them, in the next chunk.
    Bytes b;
    b.Id("RIFF").U32(4 + 8 + 10 + 11).Id("KTRV");
    b.Id("LIST").U32(0).Id("LIST").U32(2).Fill(2, 'l').Chunk("next", 3, 'n');
    b.bytes.push_back(0);  // pad byte
    rifftest::WriteAll(path, b.bytes);
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    ASSERT_TRUE(f);
    MMCKINFO riff, empty, two, next;
    ASSERT_EQ(f->Descend(&riff, nullptr, 0), 0u);
    ASSERT_EQ(f->Descend(&empty, &riff, 0), 0u);
    EXPECT_EQ(empty.ckid, FOURCC_LIST);
    EXPECT_EQ(empty.fccType, 0u);
    EXPECT_EQ(f->Tell(), empty.dwDataOffset);
    ASSERT_EQ(f->Ascend(&empty, 0), 0u);
    ASSERT_EQ(f->Descend(&two, &riff, 0), 0u);
    EXPECT_EQ(two.fccType, 0u);
    EXPECT_EQ(two.cksize, 2u);
    ASSERT_EQ(f->Ascend(&two, 0), 0u);
    ASSERT_EQ(f->Descend(&next, &riff, 0), 0u);
    EXPECT_EQ(next.ckid, mmioFOURCC('n', 'e', 'x', 't'));
    EXPECT_EQ(next.cksize, 3u);
}

TEST(RiffHostile, TenThousandTinyChunks) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/many.riff";
    Bytes b;
    b.Id("RIFF").U32(0).Id("KTRV");
    for (int i = 0; i < 10000; ++i)
        b.Chunk(i % 2 ? "tiny" : "zero", static_cast<size_t>(i % 2), 't');
    b.Chunk("find", 2, 'f');
    const uint32_t riffSize = static_cast<uint32_t>(b.bytes.size() - 8);
    std::memcpy(&b.bytes[4], &riffSize, 4);
    rifftest::WriteAll(path, b.bytes);
    EXPECT_EQ(WalkFile(path).chunks, 1 + 10001);
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    MMCKINFO riff, find;
    ASSERT_EQ(f->Descend(&riff, nullptr, 0), 0u);
    find.ckid = mmioFOURCC('f', 'i', 'n', 'd');
    ASSERT_EQ(f->Descend(&find, &riff, MMIO_FINDCHUNK), 0u);
    EXPECT_EQ(find.dwDataOffset, b.bytes.size() - 2);
}

TEST(RiffHostile, DeeplyNestedListsEnd) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/deep.riff";
    Bytes b;
    b.Id("RIFF").U32(0xFFFFFFFF).Id("KTRV");
    for (int i = 0; i < 500; ++i) b.Id("LIST").U32(0xFFFFFFFF).Id("deep");
    rifftest::WriteAll(path, b.bytes);
    const WalkResult r = WalkFile(path);
    EXPECT_EQ(r.maxDepth, 64);  // the walker's own limit; every level was found
}

TEST(RiffHostile, RandomDamageNeverEscapesTheFile) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/fuzz.riff";
    const auto valid = ValidFile();
    std::mt19937 rng(42);
    for (int round = 0; round < 600; ++round) {
        auto bytes = valid;
        const int edits = 1 + static_cast<int>(rng() % 4);
        for (int e = 0; e < edits; ++e) {
            const size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0:
                    bytes[at] = static_cast<unsigned char>(rng());
                    break;
                case 1:
                    bytes[at] = 0xFF;
                    break;
                default:
                    bytes.resize(at);
                    break;
            }
            if (bytes.empty()) break;
        }
        rifftest::WriteAll(path, bytes);
        SCOPED_TRACE(round);
        WalkFile(path);
        if (HasFatalFailure()) return;
    }
}

// Every step of a reader's walk, as numbers: each descent's answer, record
// and position, the bytes each read gave, each ascent's answer and position;
// from each step's place also the searches a reader makes there.
void TraceWalk(plat::MmioFile& f, const MMCKINFO* parent, int depth, std::vector<int64_t>& out) {
    FOURCC before = mmioFOURCC('n', 'o', 'n', 'e');
    FOURCC beforeType = 0;
    for (int n = 0; n < 20000; ++n) {
        const int64_t start = f.Tell();
        MMCKINFO ck{};
        const UINT found = f.Descend(&ck, parent, 0);
        out.insert(out.end(), {found, ck.ckid, ck.cksize, ck.fccType, ck.dwDataOffset, ck.dwFlags, f.Tell()});
        if (found == 0 && parent != nullptr && n < 64) {
            rifftest::TraceSearches(f, parent, start, ck, before, beforeType, out);
            before = ck.ckid;
            beforeType = ck.fccType;
            ck = {};
            f.Descend(&ck, parent, 0);
        }
        if (found != 0) return;
        if ((ck.ckid == FOURCC_RIFF || ck.ckid == FOURCC_LIST) && depth < 64) {
            TraceWalk(f, &ck, depth + 1, out);
        } else {
            char record[16];
            out.push_back(f.Read(record, sizeof record));
        }
        out.insert(out.end(), {f.Ascend(&ck, 0), f.Tell()});
    }
}

std::vector<int64_t> TraceFile(const std::string& path, bool held) {
    std::vector<int64_t> out;
    auto f = plat::MmioFile::Open(path, MMIO_READ);
    if (!f) return out;
    if (held) {
        const plat::MmioFile::Hold hold(*f);  // the readers' way: descents then step in place
        TraceWalk(*f, nullptr, 0, out);
    } else {
        TraceWalk(*f, nullptr, 0, out);
    }
    return out;
}

// A walk of a handle its reader holds takes most descents and the searches
// its next chunk answers in place; every step must be the one the full
// descent takes, on whole, cut and damaged files.
TEST(RiffHostile, HeldWalksTakeTheSameStepsAsUnheldOnes) {
    TestFolder tmp;
    const std::string path = tmp.Path() + "/held.riff";
    const auto valid = ValidFile();
    std::vector<std::vector<unsigned char>> files{valid};
    for (size_t cut = 0; cut < valid.size(); ++cut) files.emplace_back(valid.begin(), valid.begin() + cut);
    std::mt19937 rng(7);
    for (int round = 0; round < 400; ++round) {
        auto bytes = valid;
        for (int e = 0; e < 3; ++e) bytes[rng() % bytes.size()] = (rng() % 2) != 0 ? 0xFF : static_cast<unsigned char>(rng());
        files.push_back(bytes);
    }
    Bytes odd;  // a form shorter than its type, a size past the parent, and a short tail
    odd.Id("RIFF").U32(60).Id("KTRV").Id("LIST").U32(2).Fill(2, 'x').Chunk("abcd", 3, 'a');
    odd.Id("LIST").U32(400).Id("objs").Chunk("objc", 1, 'c').Fill(9, 0);
    files.push_back(odd.bytes);
    for (size_t i = 0; i < files.size(); ++i) {
        rifftest::WriteAll(path, files[i]);
        EXPECT_EQ(TraceFile(path, true), TraceFile(path, false)) << "file " << i;
    }
}

}  // namespace

namespace {

// A writer's file (lists in lists, chunks of odd and even sizes, a chunk
// written and left as is, a chunk whose size field has left the buffer by
// the time it is closed) with every answer and record of the way, written
// by a handle its writer holds or by one it does not.
std::vector<int64_t> WriteTraced(const std::string& path, bool held, std::vector<unsigned char>* bytes) {
    std::vector<int64_t> out;
    {
        auto f = plat::MmioFile::Open(path, MMIO_CREATE | MMIO_WRITE);
        if (!f) return out;
        std::optional<plat::MmioFile::Hold> hold;
        if (held) hold.emplace(*f);
        auto note = [&](UINT answer, const MMCKINFO& ck) {
            out.insert(out.end(), {answer, ck.ckid, ck.cksize, ck.fccType, ck.dwDataOffset, ck.dwFlags, f->Tell()});
        };
        MMCKINFO form{};
        form.fccType = mmioFOURCC('K', 'T', 'R', 'V');
        note(f->CreateChunk(&form, MMIO_CREATERIFF), form);
        const std::vector<char> big(70 * 1024, 'b');
        for (int n = 0; n < 12; ++n) {
            MMCKINFO list{};
            list.fccType = mmioFOURCC('L', 'S', 'T', static_cast<char>('0' + n));
            note(f->CreateChunk(&list, MMIO_CREATELIST), list);
            for (int size = 0; size < 6; ++size) {
                MMCKINFO ck{};
                ck.ckid = mmioFOURCC('d', 'a', 't', static_cast<char>('0' + size));
                note(f->CreateChunk(&ck, 0), ck);
                note(static_cast<UINT>(f->Write("abcdefgh", size + n % 2)), ck);
                note(f->Ascend(&ck, 0), ck);
                note(f->Ascend(&ck, 0), ck);  // a second ascent of a closed record
            }
            if (n == 5) {
                MMCKINFO ck{};
                ck.ckid = mmioFOURCC('b', 'i', 'g', ' ');
                note(f->CreateChunk(&ck, 0), ck);
                note(static_cast<UINT>(f->Write(big.data(), static_cast<int64_t>(big.size()) - n % 2)), ck);
                note(f->Ascend(&ck, 0), ck);
            }
            note(f->WriteChunk(mmioFOURCC('r', 'e', 'c', 'd'), "0123456789", n % 4 + 1), list);
            note(f->Ascend(&list, 0), list);
        }
        note(f->Ascend(&form, 0), form);
        hold.reset();
        note(f->Close(), form);
    }
    *bytes = rifftest::ReadAll(path);
    return out;
}

// A writer that holds its handle closes most chunks in place; the answers,
// the records and the bytes must be those of a writer that does not.
TEST(RiffHostile, HeldWritersWriteTheSameBytesAsUnheldOnes) {
    TestFolder tmp;
    std::vector<unsigned char> heldBytes, unheldBytes;
    const auto held = WriteTraced(tmp.Path() + "/held.riff", true, &heldBytes);
    const auto unheld = WriteTraced(tmp.Path() + "/unheld.riff", false, &unheldBytes);
    ASSERT_FALSE(held.empty());
    EXPECT_EQ(held, unheld);
    EXPECT_EQ(heldBytes, unheldBytes);
    EXPECT_GT(heldBytes.size(), 70u * 1024);
    EXPECT_EQ(WalkFile(tmp.Path() + "/held.riff").chunks, 1 + 12 * (1 + 6 + 1) + 1);
}

}  // namespace
