// 64-bit RIFF files: written by the chunk writer and walked back, beyond 4 GiB
// (sparse), and hostile files whose walks end cleanly inside the file.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/base/byte_order.h"
#include "platform/base/hresult.h"
#include "platform/base/trace.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/riff/riff64.h"
#include "platform/riff/tests/riff_bytes.h"

namespace riff64_test {

using namespace plat;

std::string g_trace;
void Collect(const char* line) { g_trace += line; }

struct TraceCapture {
    TraceCapture() {
        g_trace.clear();
        SetPlatformTraceSink(Collect);
    }
    ~TraceCapture() { SetPlatformTraceSink(nullptr); }
};

std::string Id(const char* field, size_t n) { return std::string(field, strnlen(field, n)); }

// Hand-made chunks for broken files.
struct Builder {
    std::vector<unsigned char> bytes;
    void Id8(const char* id) {
        char field[8] = {};
        std::strncpy(field, id, 8);
        bytes.insert(bytes.end(), field, field + 8);
    }
    void U64(uint64_t v) { plat::AppendLe64(bytes, v); }
    void List(const char* id, uint64_t size, const char* type) {
        Id8(id);
        U64(size);
        Id8(type);
    }
    void Chunk(const char* id, uint64_t size, size_t dataBytes) {
        Id8(id);
        U64(size);
        bytes.insert(bytes.end(), dataBytes, 0xAB);
    }
};

class Riff64 : public ::testing::Test {
protected:
    std::string Path(const char* name) const {
        return folder_.Path() + "/" + name + "-" + std::to_string(::getpid()) + ".qzv";
    }
    File Create(const std::string& path) { return File::Open(path, kReadWrite | kCreate); }
    File OpenRead(const std::string& path) { return File::Open(path, kRead); }
    TestFolder folder_;
};

// Counts every chunk below `parent`, checking that each header lies inside the
// file and that no walk runs away. Lists are entered up to a depth.
int Walk(File& f, const R64ListChunk* parent, int depth) {
    int count = 0;
    R64ListChunk child{};
    while (R64Descend(&f, &child, parent)) {
        EXPECT_LE(child.position + 16, static_cast<uint64_t>(f.Size()));
        if (++count > 20000) {
            ADD_FAILURE() << "the walk does not end";
            break;
        }
        const bool list = Id(child.id, 8).rfind("QZLIST", 0) == 0 || Id(child.id, 8) == "QZRIFF64";
        if (list && depth < 64) count += Walk(f, &child, depth + 1);
        if (!R64Ascend(&f, &child)) break;
    }
    return count;
}

TEST_F(Riff64, WrittenFileWalksBackWithListsAndOddSizes) {
    const std::string path = Path("walk");
    {
        File f = Create(path);
        ASSERT_TRUE(f.IsOpen());
        R64ListChunk* form = nullptr;
        ASSERT_TRUE(R64CreateList(&f, &form, kR64Form, "QZJVID64"));
        R64ChunkRef* head = nullptr;
        ASSERT_TRUE(R64CreateChunk(&f, &head, "QZFH"));
        ASSERT_EQ(5, f.Write("abcde", 5));  // odd: no pad byte follows
        ASSERT_TRUE(R64AscendChunk(&f, head));
        EXPECT_EQ(5u, head->chunk.rc_ui64Size);
        R64ListChunk* frames = nullptr;
        ASSERT_TRUE(R64CreateList(&f, &frames, kR64List64, "FRAMES"));
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(R64CreateChunk(&f, &head, "QZFRAME"));  // the record is reused
            const std::string data(static_cast<size_t>(8 + i), static_cast<char>('0' + i));
            ASSERT_EQ(static_cast<int64_t>(data.size()), f.Write(data.data(), static_cast<int64_t>(data.size())));
            ASSERT_TRUE(R64AscendChunk(&f, head));
        }
        ASSERT_TRUE(R64AscendList(&f, frames));
        R64ListChunk* small = nullptr;
        ASSERT_TRUE(R64CreateList(&f, &small, kR64List32, "INDEX"));
        R32ChunkOut* entry = nullptr;
        ASSERT_TRUE(R64CreateChunk32(&f, &entry, "idx1", 3));
        ASSERT_EQ(3, f.Write("xyz", 3));
        ASSERT_TRUE(R64CreateChunk32(&f, &entry, "idx2", 6));
        ASSERT_EQ(6, f.Write("uvwxyz", 6));
        ASSERT_TRUE(R64AscendList(&f, small));
        ASSERT_TRUE(R64AscendList(&f, form));
        R64FreeChunk(&form);
        R64FreeChunk(&head);
        R64FreeChunk(&frames);
        R64FreeChunk(&small);
        R64FreeChunk(&entry);
        EXPECT_EQ(nullptr, form);
    }

    // The bytes, read independently: sizes patched, the odd chunk followed at once.
    const std::vector<unsigned char> b = rifftest::ReadAll(path);
    ASSERT_EQ(24u + 21 + (24 + 3 * 16 + 27) + (24 + 11 + 14), b.size());
    EXPECT_EQ(0, std::memcmp(b.data(), "QZRIFF64", 8));
    EXPECT_EQ(b.size() - 24, plat::LoadLe64(&b[8]));
    EXPECT_EQ(0, std::memcmp(&b[16], "QZJVID64", 8));
    EXPECT_EQ(0, std::memcmp(&b[24], "QZFH\0\0\0\0", 8));
    EXPECT_EQ(5u, plat::LoadLe64(&b[32]));
    EXPECT_EQ(0, std::memcmp(&b[45], "QZLIST64", 8));
    EXPECT_EQ(0, std::memcmp(&b[61], "FRAMES\0\0", 8));

    File f = OpenRead(path);
    R64ListChunk* form = R64OpenForm(&f, "QZJVID64");
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(24, f.Tell());
    EXPECT_EQ(7, Walk(f, form, 1));  // QZFH, the two lists, the three frames, the QZLIST32 read as 64-bit

    R64ChunkRef* first = R64FindFirstChunk(&f, form, "QZFH");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(24u, first->position);
    EXPECT_EQ(40, f.Tell());  // at its data
    R64ListChunk* frames = R64FindList64(&f, form, "FRAMES");
    ASSERT_NE(nullptr, frames);
    EXPECT_EQ(45u, frames->position);
    EXPECT_EQ(69, f.Tell());  // at its first child, 24 bytes after the list
    R64ChunkRef* frame = R64FindFirstChunk(&f, frames, "QZFRAME");
    ASSERT_NE(nullptr, frame);
    std::vector<uint64_t> sizes;
    for (R64ChunkRef* next = frame; next != nullptr;) {
        sizes.push_back(next->chunk.rc_ui64Size);
        R64ChunkRef* after = R64FindChunk(&f, frames, next, "QZFRAME");
        R64FreeChunk(&next);
        next = after;
    }
    // The search stops at the list's end although chunks follow in the file.
    EXPECT_EQ((std::vector<uint64_t>{8, 9, 10}), sizes);
    EXPECT_EQ(nullptr, R64FindList64(&f, form, "NONE"));

    R64ListChunk* index = R64FindList32(&f, form, "INDEX");
    ASSERT_NE(nullptr, index);
    R32ChunkIn in{};
    ASSERT_TRUE(R64Descend32(&f, &in, index));
    EXPECT_EQ(index->position + 24, in.position);
    EXPECT_EQ("idx1", std::string(in.id, 4));
    EXPECT_EQ(3u, in.size);
    EXPECT_EQ(0, std::memcmp(in.peek, "xyzi", 4));  // the peek runs into the next header
    EXPECT_EQ(static_cast<int64_t>(in.position + 8), f.Tell());
    ASSERT_TRUE(R64Ascend32(&f, &in));
    EXPECT_EQ(static_cast<int64_t>(in.position + 11), f.Tell());
    ASSERT_TRUE(R64Descend32(&f, &in, index));
    EXPECT_EQ("idx2", std::string(in.id, 4));
    EXPECT_EQ(0, std::memcmp(in.peek, "uvwx", 4));
    EXPECT_FALSE(R64Descend32(&f, &in, index));

    R64FreeChunk(&form);
    R64FreeChunk(&frames);
    R64FreeChunk(&index);
    R64FreeChunk(&first);

    // Another form type, and a closed handle.
    EXPECT_EQ(nullptr, R64OpenForm(&f, "QZJAUD64"));
    File closed;
    EXPECT_EQ(nullptr, R64OpenForm(&closed, "QZJVID64"));
    EXPECT_EQ(static_cast<int64_t>(b.size()), GetFileSize64ByName(path));
    EXPECT_EQ(-1, GetFileSize64ByName(path + ".missing"));
}

TEST_F(Riff64, ChunksClosedWithoutDataKeepSizeZero) {
    const std::string path = Path("empty");
    File f = Create(path);
    R64ListChunk* list = nullptr;
    ASSERT_TRUE(R64CreateList(&f, &list, kR64Form, "EMPTY"));
    EXPECT_FALSE(R64AscendList(&f, list));
    R64ChunkRef* chunk = nullptr;
    ASSERT_TRUE(R64CreateChunk(&f, &chunk, "NODATA"));
    EXPECT_FALSE(R64AscendChunk(&f, chunk));
    const std::vector<unsigned char> b = rifftest::ReadAll(path);
    ASSERT_EQ(40u, b.size());
    EXPECT_EQ(0u, plat::LoadLe64(&b[8]));
    EXPECT_EQ(0u, plat::LoadLe64(&b[32]));
    // An empty list has no children, even with a chunk right behind it.
    R64ListChunk child{};
    EXPECT_FALSE(R64Descend(&f, &child, list));
    R64FreeChunk(&list);
    R64FreeChunk(&chunk);
    // Writing to a handle opened for reading fails and leaves the pointer alone.
    File reader = OpenRead(path);
    EXPECT_FALSE(R64CreateChunk(&reader, &chunk, "X"));
    EXPECT_EQ(nullptr, chunk);
}

// Over 4 GiB in declared and real size without writing it: the data is a hole.
TEST_F(Riff64, SizesBeyondFourGibRoundTripInASparseFile) {
    const std::string path = Path("big");
    constexpr int64_t kHole = int64_t{5} << 30;
    {
        File f = Create(path);
        R64ListChunk* form = nullptr;
        ASSERT_TRUE(R64CreateList(&f, &form, kR64Form, "QZJVID64"));
        R64ChunkRef* big = nullptr;
        ASSERT_TRUE(R64CreateChunk(&f, &big, "BIG"));
        ASSERT_EQ(40 + kHole, f.Seek(kHole, SEEK_CUR));
        ASSERT_EQ(1, f.Write("!", 1));
        ASSERT_TRUE(R64AscendChunk(&f, big));
        EXPECT_EQ(static_cast<uint64_t>(kHole) + 1, big->chunk.rc_ui64Size);
        ASSERT_TRUE(R64CreateChunk(&f, &big, "AFTER"));
        ASSERT_EQ(8, f.Write("12345678", 8));
        ASSERT_TRUE(R64AscendChunk(&f, big));
        ASSERT_TRUE(R64AscendList(&f, form));
        R64FreeChunk(&form);
        R64FreeChunk(&big);
    }
    File f = OpenRead(path);
    R64ListChunk* form = R64OpenForm(&f, "QZJVID64");
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(static_cast<uint64_t>(kHole) + 1 + 16 + 24, form->size);
    R64ChunkRef* after = R64FindFirstChunk(&f, form, "AFTER");
    ASSERT_NE(nullptr, after);
    EXPECT_EQ(static_cast<uint64_t>(kHole) + 1 + 40, after->position);
    char data[8];
    ASSERT_EQ(8, f.Read(data, 8));
    EXPECT_EQ(0, std::memcmp(data, "12345678", 8));
    R64FreeChunk(&form);
    R64FreeChunk(&after);
}

// Damaged and crafted files: every walk ends (false or null) inside the file.
TEST_F(Riff64, HostileFilesEndTheWalkCleanly) {
    struct Case {
        const char* name;
        Builder file;
        int chunks;         // chunks the walk below the form visits
        bool formFound;
    };
    std::vector<Case> cases;
    {
        Builder b;
        b.List(kR64Form, 100, "T");
        b.bytes.resize(10);
        cases.push_back({"cut inside the form header", b, 0, false});
    }
    {
        Builder b;
        b.List(kR64Form, 1000, "T");
        b.Chunk("A", 8, 8);
        cases.push_back({"form size past the end of the file", b, 1, true});
    }
    for (uint64_t size : {~uint64_t{0} - 7, ~uint64_t{0} - 15, ~uint64_t{0}}) {
        Builder b;
        b.List(kR64Form, 64, "T");
        b.Chunk("HUGE", size, 8);
        b.Chunk("NEXT", 8, 8);
        cases.push_back({"a size that wraps the offset", b, 1, true});
    }
    {
        Builder b;  // the list's size wraps: the walk is bounded by the file
        b.List(kR64Form, ~uint64_t{0} - 8, "T");
        b.Chunk("A", 8, 8);
        b.Chunk("B", 8, 8);
        cases.push_back({"a form size that wraps", b, 2, true});
    }
    {
        Builder b;  // every list claims the rest of the file and holds itself again
        b.List(kR64Form, 24 * 40, "T");
        for (int i = 0; i < 40; ++i) b.List(kR64List64, static_cast<uint64_t>(24 * (39 - i)), "SELF");
        cases.push_back({"self-nesting lists", b, 40, true});
    }
    {
        Builder b;
        b.List(kR64Form, 10000 * 24, "T");
        for (int i = 0; i < 10000; ++i) b.Chunk("t", 8, 8);
        cases.push_back({"10,000 tiny chunks", b, 10000, true});
    }
    {
        Builder b;
        b.List(kR64Form, 40, "T");
        b.Chunk("SHORT", 4, 4);  // less than a list header's worth of bytes at the end
        cases.push_back({"a last chunk too short to descend into", b, 0, true});
    }
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Path("hostile");
        rifftest::WriteAll(path, c.file.bytes);
        File f = OpenRead(path);
        R64ListChunk* form = R64OpenForm(&f, "T");
        EXPECT_EQ(c.formFound, form != nullptr);
        if (form == nullptr) continue;
        EXPECT_EQ(c.chunks, Walk(f, form, 1));
        EXPECT_EQ(nullptr, R64FindFirstChunk(&f, form, "MISSING"));
        R64FreeChunk(&form);
    }
}

TEST_F(Riff64, EndOfFileIsReportedAndTraced) {
    const std::string path = Path("eof");
    Builder b;
    b.List(kR64Form, 200, "T");  // runs past the end of the file
    b.Chunk("A", 8, 8);
    b.Chunk("LONG", 100, 10);  // its data runs past the end as well
    rifftest::WriteAll(path, b.bytes);
    File f = OpenRead(path);
    R64ListChunk* form = R64OpenForm(&f, "T");
    ASSERT_NE(nullptr, form);
    R64ListChunk child{};
    ASSERT_TRUE(R64Descend(&f, &child, form));
    ASSERT_TRUE(R64Ascend(&f, &child));
    // A child whose end lies beyond the file can be entered, not left.
    ASSERT_TRUE(R64Descend(&f, &child, form));
    EXPECT_EQ("LONG", Id(child.id, 8));
    SetLastError(0);
    EXPECT_FALSE(R64Ascend(&f, &child));
    EXPECT_EQ(ERROR_HANDLE_EOF, GetLastError());
    EXPECT_EQ(f.Size(), f.Tell());
    // The next child would start beyond the end of the file.
    EXPECT_FALSE(R64Descend(&f, &child, form));
    EXPECT_EQ(ERROR_HANDLE_EOF, GetLastError());
    R64FreeChunk(&form);

    // A list whose recorded size ends past the file: the descend at the exact
    // end fails with the read error traced.
    Builder exact;
    exact.List(kR64Form, 200, "T");
    exact.Chunk("A", 8, 8);
    rifftest::WriteAll(path, exact.bytes);
    File g = OpenRead(path);
    form = R64OpenForm(&g, "T");
    ASSERT_NE(nullptr, form);
    child = R64ListChunk{};
    ASSERT_TRUE(R64Descend(&g, &child, form));
    ASSERT_TRUE(R64Ascend(&g, &child));
    TraceCapture trace;
    EXPECT_FALSE(R64Descend(&g, &child, form));
    EXPECT_NE(std::string::npos, g_trace.find("R64Descend:  ERROR failed to read riff chunk")) << g_trace;
    R64FreeChunk(&form);
}

}  // namespace riff64_test
