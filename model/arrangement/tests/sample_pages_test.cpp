// Paged sample memory, virtual sample pointers and overview level 1 on real
// sample files made by the tests: every element reached across page
// boundaries for 8-, 16- and 24-bit data, the page pool's growth and its
// write-back in file order, read and write failures injected through the
// sample I/O hook (and a file cut behind the sample's back), and an overview
// that equals a recomputation after random writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_overview_pages.h"
#include "model/arrangement/sample_pages.h"
#include "model/arrangement/sample_pointer.h"
#include "model/arrangement/tests/sample_info_test_support.h"
#include "model/arrangement/wave_data_file.h"
#include "platform/base/byte_order.h"

namespace sample_test {
namespace {

constexpr uint32_t kExistingDisk = SI_FLAG_DISK | SI_FLAG_EXISTING;

// What the fault hook saw and is to refuse.
struct IoLog {
    std::vector<int64_t> reads, writes;  // file byte offsets
    bool failReads = false, failWrites = false;
    int64_t failFrom = 0;  // only transfers at or after this file offset fail
};
IoLog* g_io = nullptr;

bool RecordIo(const SampleInfo*, bool write, int64_t at, int64_t) {
    (write ? g_io->writes : g_io->reads).push_back(at);
    return (write ? g_io->failWrites : g_io->failReads) && at >= g_io->failFrom;
}

// The file value of element i for a bit depth (varied so that a shifted or
// swapped element shows).
int32_t Pattern(int32_t bits, int64_t i) {
    const auto h = static_cast<int32_t>((i * 2654435761u) >> 7);
    switch (bits) {
    case 8: return (h & 0xFF) - 128;
    case 16: return (h & 0xFFFF) - 32768;
    default: return (h & 0xFFFFFF) - 8388608;
    }
}

// The file bytes of values in the layout of the bit depth (8-bit unsigned).
std::vector<uint8_t> FileBytes(int32_t bits, const std::vector<int32_t>& values) {
    std::vector<uint8_t> out;
    for (int32_t v : values) {
        if (bits == 8) out.push_back(static_cast<uint8_t>(v + 128));
        else if (bits == 16) plat::AppendLe16(out, static_cast<uint16_t>(v));
        else {
            out.push_back(static_cast<uint8_t>(v));
            out.push_back(static_cast<uint8_t>(v >> 8));
            out.push_back(static_cast<uint8_t>(v >> 16));
        }
    }
    return out;
}

std::vector<int32_t> ValuesOfFile(int32_t bits, const std::vector<uint8_t>& bytes) {
    std::vector<int32_t> out;
    const size_t width = bits == 8 ? 1 : bits == 16 ? 2 : 3;
    for (size_t at = 0; at + width <= bytes.size(); at += width) {
        if (bits == 8) out.push_back(bytes[at] - 128);
        else if (bits == 16) out.push_back(static_cast<int16_t>(plat::LoadLe16(bytes, at)));
        else {
            int32_t v = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16);
            out.push_back(v & 0x800000 ? v - 0x1000000 : v);
        }
    }
    return out;
}

// An element as the pointer shows it, on the file's integer scale.
int32_t ElementValue(const VPointer* vp) {
    switch (vp->vp_ElemSize) {
    case 1: return *reinterpret_cast<const int8_t*>(vp->vp_Cur);
    case 2: return *reinterpret_cast<const int16_t*>(vp->vp_Cur);
    default: return static_cast<int32_t>(std::lround(*reinterpret_cast<const float*>(vp->vp_Cur) * 8388607.0));
    }
}

void SetElement(VPointer* vp, int32_t value) {
    switch (vp->vp_ElemSize) {
    case 1: *reinterpret_cast<int8_t*>(vp->vp_Cur) = static_cast<int8_t>(value); break;
    case 2: *reinterpret_cast<int16_t*>(vp->vp_Cur) = static_cast<int16_t>(value); break;
    default: *reinterpret_cast<float*>(vp->vp_Cur) = static_cast<float>(value) / 8388607.0f; break;
    }
}

class PagedSampleTest : public SampleTest {
protected:
    void SetUp() override {
        SampleTest::SetUp();
        ASSERT_EQ(GetSampleBase(), nullptr);
        ASSERT_TRUE(CreateSampleBase());
        pi = std::make_unique<ProjektInfo>();
        ListInit(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount);
        ListInit(&pi->pi_CursorList, &pi->pi_CursorCount);
        g_io = &io;
    }
    void TearDown() override {
        SetSampleIoFaultHook(nullptr);
        g_io = nullptr;
        for (SampleInfo* si : samples) DeleteSample(pi.get(), si);
        ReleaseSampleBase();
        SampleTest::TearDown();
    }
    // A disk sample over a channel data file written here with the values.
    SampleInfo* OpenSample(int32_t bits, const std::vector<int32_t>& values, const std::string& name,
                           uint32_t flags = 0) {
        const std::string path = Path(name);
        WriteBytes(path, FileBytes(bits, values));
        SampleParams p = Params(static_cast<int32_t>(values.size()), bits, kExistingDisk | flags);
        if ((flags & SI_FLAG_STEREO) != 0) p.sp_Size /= 2;
        SampleInfo* si = CreateSample(pi.get(), &p, path.c_str(), 1);
        if (si != nullptr) samples.push_back(si);
        return si;
    }
    // OpenSample with every transfer seen (and maybe refused) by the I/O hook.
    SampleInfo* WatchedSample(const std::vector<int32_t>& values, const std::string& name) {
        SampleInfo* si = OpenSample(16, values, name);
        SetSampleIoFaultHook(RecordIo);
        return si;
    }
    std::vector<int32_t> FileValues(SampleInfo* si, int32_t bits) {
        return ValuesOfFile(bits, ReadBytes(SampleDataFileName(si)));
    }
    int32_t OwnedPages(const SampleInfo* si) const {
        int32_t n = 0;
        for (auto* p = ListFirstAs<PageEntry>(&GetSampleBase()->sb_PageList); p != nullptr; p = ListNextAs(p))
            n += p->pe_Owner == si ? 1 : 0;
        return n;
    }

    std::unique_ptr<ProjektInfo> pi;
    std::vector<SampleInfo*> samples;
    IoLog io;
};

std::vector<int32_t> PatternValues(int32_t bits, int64_t count) {
    std::vector<int32_t> v(static_cast<size_t>(count));
    for (int64_t i = 0; i < count; ++i) v[static_cast<size_t>(i)] = Pattern(bits, i);
    return v;
}

// Elements per page: 32768 bytes of memory, 32768 / 16384 / 8192 elements
// (a 24-bit page covers 24576 file bytes).
int64_t PerPage(int32_t bits) { return bits == 8 ? 32768 : bits == 16 ? 16384 : 8192; }

TEST_F(PagedSampleTest, EveryElementIsReadAndWrittenAcrossPagesAtEachDepth) {
    for (int32_t bits : {8, 16, 24}) {
        SCOPED_TRACE(bits);
        // Eleven full pages and a partial one: more pages than the pool
        // holds, so the walk evicts and writes back on the way.
        const int64_t count = PerPage(bits) * 11 + 777;
        const std::vector<int32_t> values = PatternValues(bits, count);
        SampleInfo* si = OpenSample(bits, values, "walk" + std::to_string(bits) + ".raw");
        ASSERT_NE(si, nullptr);
        ASSERT_EQ(si->si_BlockCount, 12);

        VPointer* vp = CreateVPointerForSample(si, 0, VP_READ);
        ASSERT_NE(vp, nullptr);
        int64_t mismatches = 0;
        for (int64_t i = 0; i < count; ++i) {
            mismatches += ElementValue(vp) != values[static_cast<size_t>(i)];
            vp->vp_Cur += vp->vp_ElemSize;
            if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) {
                ASSERT_EQ(i, count - 1);
            }
        }
        EXPECT_EQ(mismatches, 0);
        EXPECT_EQ(vp->vp_Errors, 1);  // the one step off the end
        ASSERT_TRUE(FreeVPointer(vp));

        // Written backwards (PrevPage at every boundary): each element gets
        // the value of its mirror.
        vp = CreateVPointerForSample(si, count - 1, VP_WRITE);
        ASSERT_NE(vp, nullptr);
        for (int64_t i = count - 1; i >= 0; --i) {
            SetElement(vp, values[static_cast<size_t>(count - 1 - i)]);
            vp->vp_Cur -= vp->vp_ElemSize;
            if (vp->vp_Cur < vp->vp_Begin && !PrevPage(vp)) {
                ASSERT_EQ(i, 0);
            }
        }
        ASSERT_TRUE(FreeVPointer(vp));
        EXPECT_LE(GetSampleBase()->sb_PageCount, 8);
        ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
        std::vector<int32_t> mirrored(values.rbegin(), values.rend());
        EXPECT_EQ(FileValues(si, bits), mirrored);
        EXPECT_TRUE(boxes.texts.empty());
    }
}

TEST_F(PagedSampleTest, PointersLandOnTheRightElementAtPageBoundaries) {
    for (int32_t bits : {8, 16, 24}) {
        const int64_t per = PerPage(bits);
        const int64_t count = per * 3 + 5;
        const std::vector<int32_t> values = PatternValues(bits, count);
        SampleInfo* si = OpenSample(bits, values, "edge" + std::to_string(bits) + ".raw");
        ASSERT_NE(si, nullptr);
        struct Case {
            int64_t position;
            int64_t blockFirst;
        };
        const Case cases[] = {{0, 0},           {per - 1, 0},         {per, per},
                              {per + 1, per},   {2 * per, 2 * per},   {3 * per, 3 * per},
                              {count - 1, 3 * per}};
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits at " << c.position);
            VPointer* vp = CreateVPointerForSample(si, c.position, VP_READ);
            ASSERT_NE(vp, nullptr);
            EXPECT_EQ(vp->vp_Block->be_FirstSample, c.blockFirst);
            EXPECT_EQ(VPointerPosition(vp), c.position);
            EXPECT_EQ(ElementValue(vp), values[static_cast<size_t>(c.position)]);
            // A jump to the element on the far side of the next boundary.
            const int64_t across = std::min(c.blockFirst + per, count - 1);
            ASSERT_TRUE(MovePointer(vp, across));
            EXPECT_EQ(ElementValue(vp), values[static_cast<size_t>(across)]);
            FreeVPointer(vp);
        }
        // 24-bit: the page starting at element 8192 starts at file byte 24576.
        if (bits == 24) {
            EXPECT_EQ(FindBlockEntry(si, per)->be_FirstByte / 4 * 3, 24576);
        }
    }
    // Exactly at the end: null and only a trace line; beyond it an error box.
    SampleInfo* si = samples.front();
    EXPECT_EQ(CreateVPointerForSample(si, si->si_Size, VP_READ), nullptr);
    EXPECT_TRUE(boxes.texts.empty());
    EXPECT_EQ(CreateVPointerForSample(si, si->si_Size + 1, VP_READ), nullptr);
    EXPECT_TRUE(boxes.Saw("AddressError in CreateVPointer"));
    // A pointer of the wrong width is refused.
    EXPECT_EQ(CreateShortVPointer(si, 0, VP_READ), nullptr);
    EXPECT_TRUE(boxes.Saw("Cannot allocate ShortPointer for other sample"));
}

TEST_F(PagedSampleTest, ReadingPastTheEndRepeatsTheLastElementAndIsReportedOnRelease) {
    SampleInfo* si = OpenSample(16, PatternValues(16, 20000), "end.raw");
    ASSERT_NE(si, nullptr);
    VPointer* vp = CreateShortVPointer(si, 19999, VP_READ);
    ASSERT_NE(vp, nullptr);
    const int32_t last = Pattern(16, 19999);
    for (int i = 0; i < 201; ++i) ASSERT_EQ(ReadSampleAsShort(vp), last) << i;
    EXPECT_EQ(vp->vp_Errors, 201);
    EXPECT_TRUE(boxes.texts.empty());
    FreeVPointer(vp);
    EXPECT_TRUE(boxes.Saw("ReadErrors in NextPage"));
}

TEST_F(PagedSampleTest, ElementsConvertAsWrittenAndRamSamplesNeverUseThePool) {
    SampleParams p16 = Params(100, 16, SI_FLAG_RAM);
    SampleInfo* ram = CreateSample(pi.get(), &p16, "", 0);
    ASSERT_NE(ram, nullptr);
    samples.push_back(ram);
    const int32_t pagesBefore = GetSampleBase()->sb_PageCount;
    VPointer* vp = CreateShortVPointer(ram, 0, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(vp->vp_Page, nullptr);
    // Unscaled: the reads give these values back as they are.
    const float in[] = {40000.0f, -40000.0f, -0.7f, 1.5f, 123.9f};
    for (float f : in) WriteSampleFromFloat(vp, f);
    WriteSampleFromFloatRounded(vp, 2.5f);
    WriteSampleFromFloatRounded(vp, 3.5f);
    ASSERT_TRUE(MovePointer(vp, 0));
    const int32_t expected[] = {32767, -32768, 0, 1, 123, 2, 4};
    for (int32_t e : expected) EXPECT_EQ(ReadSampleAsShort(vp), e);
    FreeVPointer(vp);
    EXPECT_EQ(OwnedPages(ram), 0);
    EXPECT_EQ(GetSampleBase()->sb_PageCount, pagesBefore);

    SampleParams p8 = Params(10, 8, SI_FLAG_RAM);
    SampleInfo* bytes = CreateSample(pi.get(), &p8, "", 0);
    ASSERT_NE(bytes, nullptr);
    samples.push_back(bytes);
    vp = CreateByteVPointer(bytes, 0, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    WriteSampleFromFloat(vp, -1.0f);
    WriteSampleFromFloat(vp, 300.0f);
    MovePointer(vp, 0);
    EXPECT_EQ(ReadSampleAsShort(vp), -256);
    EXPECT_EQ(ReadSampleAsFloat(vp), 127.0f);
    FreeVPointer(vp);
}

TEST_F(PagedSampleTest, PoolGrowsPastItsLimitOnlyWhenEveryPageIsHeld) {
    SampleInfo* si = OpenSample(16, PatternValues(16, 16384 * 10), "nine.raw");
    ASSERT_NE(si, nullptr);
    std::vector<VPointer*> held;
    for (int i = 0; i < 9; ++i) {
        held.push_back(CreateShortVPointer(si, 16384 * i, VP_READ));
        ASSERT_NE(held.back(), nullptr);
    }
    EXPECT_EQ(GetSampleBase()->sb_PageCount, 9);
    for (VPointer* vp : held) FreeVPointer(vp);
    // Idle pages are reused from now on: no tenth page.
    VPointer* vp = CreateShortVPointer(si, 16384 * 9, VP_READ);
    ASSERT_NE(vp, nullptr);
    FreeVPointer(vp);
    EXPECT_EQ(GetSampleBase()->sb_PageCount, 9);
}

// Dirties the block holding `position` through a write pointer.
void Dirty(SampleInfo* si, int64_t position, int32_t value) {
    VPointer* vp = CreateShortVPointer(si, position, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    SetElement(vp, value);
    FreeVPointer(vp);
}

TEST_F(PagedSampleTest, DirtyPagesGoBackInFileOrder) {
    SampleInfo* si = OpenSample(16, PatternValues(16, 16384 * 12), "order.raw");
    ASSERT_NE(si, nullptr);
    SetSampleIoFaultHook(RecordIo);
    // Block 3 is released first (least recent), block 2 right after it.
    Dirty(si, 16384 * 3, 1111);
    Dirty(si, 16384 * 2, 2222);
    for (int b = 4; b < 10; ++b) {
        VPointer* vp = CreateShortVPointer(si, 16384 * b, VP_READ);
        ASSERT_NE(vp, nullptr);
        FreeVPointer(vp);
    }
    ASSERT_EQ(GetSampleBase()->sb_PageCount, 8);
    EXPECT_TRUE(io.writes.empty());
    // The next block takes block 3's page: its dirty neighbour 2 goes first.
    VPointer* vp = CreateShortVPointer(si, 16384 * 10, VP_READ);
    ASSERT_NE(vp, nullptr);
    FreeVPointer(vp);
    EXPECT_EQ(io.writes, (std::vector<int64_t>{2 * 32768, 3 * 32768}));

    // Sample-wide write-back: lowest offset first, whatever the list order.
    io.writes.clear();
    Dirty(si, 16384 * 9, 3);
    Dirty(si, 16384 * 5, 4);
    Dirty(si, 16384 * 7, 5);
    ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
    EXPECT_EQ(io.writes, (std::vector<int64_t>{5 * 32768, 7 * 32768, 9 * 32768}));
    const std::vector<int32_t> file = FileValues(si, 16);
    EXPECT_EQ(file[16384 * 2], 2222);
    EXPECT_EQ(file[16384 * 3], 1111);
    EXPECT_EQ(file[16384 * 7], 5);
}

TEST_F(PagedSampleTest, FailedPageReadIsReportedAndNeverWrittenBack) {
    const std::vector<int32_t> values = PatternValues(16, 16384 * 3);
    SampleInfo* si = WatchedSample(values, "badread.raw");
    ASSERT_NE(si, nullptr);
    io.failReads = true;
    io.failFrom = 32768;  // block 1 and on cannot be read

    // A write walk over block 0 into block 1 stops at the boundary.
    VPointer* vp = CreateShortVPointer(si, 16000, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    int written = 0;
    for (;; ++written) {
        SetElement(vp, 7);
        vp->vp_Cur += 2;
        if (vp->vp_Cur >= vp->vp_End && !NextPage(vp)) break;
    }
    EXPECT_EQ(written, 383);
    EXPECT_EQ(vp->vp_Cur, nullptr);  // nothing left to write into
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_NE(si->si_IoErrors & SI_IO_SHORT_TRANSFER, 0u);
    FreeVPointer(vp);
    // A second failure of the same sample is not shown again.
    EXPECT_EQ(CreateShortVPointer(si, 16384 * 2, VP_WRITE), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(OwnedPages(si), 1);  // block 0 only

    io.failReads = false;
    ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
    EXPECT_EQ(io.writes, (std::vector<int64_t>{0}));
    std::vector<int32_t> expected = values;
    for (int i = 16000; i < 16384; ++i) expected[static_cast<size_t>(i)] = 7;
    EXPECT_EQ(FileValues(si, 16), expected);
}

TEST_F(PagedSampleTest, FileCutBehindTheSamplesBackFailsThePageIn) {
    const std::vector<int32_t> values = PatternValues(8, 32768 * 2);
    SampleInfo* si = OpenSample(8, values, "cut.raw");
    ASSERT_NE(si, nullptr);
    ASSERT_EQ(::truncate(SampleDataFileName(si).c_str(), 40000), 0);
    EXPECT_EQ(CreateByteVPointer(si, 32768, VP_WRITE), nullptr);
    EXPECT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(OwnedPages(si), 0);
    // The part still there reads as it was.
    VPointer* vp = CreateByteVPointer(si, 100, VP_READ);
    ASSERT_NE(vp, nullptr);
    EXPECT_EQ(ElementValue(vp), values[100]);
    FreeVPointer(vp);
}

TEST_F(PagedSampleTest, FailedPageWriteKeepsThePageDirtyAndGrowsThePool) {
    const std::vector<int32_t> values = PatternValues(16, 16384 * 10);
    SampleInfo* si = WatchedSample(values, "badwrite.raw");
    ASSERT_NE(si, nullptr);
    io.failWrites = true;
    for (int b = 0; b < 8; ++b) Dirty(si, 16384 * b, -b - 1);
    ASSERT_EQ(GetSampleBase()->sb_PageCount, 8);
    // Evicting cannot write: the pool grows instead of losing the changes.
    VPointer* vp = CreateShortVPointer(si, 16384 * 8, VP_READ);
    ASSERT_NE(vp, nullptr);
    FreeVPointer(vp);
    EXPECT_EQ(GetSampleBase()->sb_PageCount, 9);
    EXPECT_FALSE(WriteAllPagesForSI(pi.get(), si));
    EXPECT_EQ(boxes.Saw("WritePosition in WritePage"), true);
    int dirty = 0;
    for (auto* p = ListFirstAs<PageEntry>(&GetSampleBase()->sb_PageList); p != nullptr; p = ListNextAs(p))
        dirty += p->pe_Owner == si && (p->pe_Flags & kPageDirty) != 0;
    EXPECT_EQ(dirty, 8);
    EXPECT_FALSE(FreeAllPagesForSI(si));
    EXPECT_TRUE(boxes.Saw("Page not written in FreeAllPagesForSI"));
    EXPECT_EQ(FileValues(si, 16), values);

    // Once the disk takes writes again, everything arrives.
    io.failWrites = false;
    ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
    const std::vector<int32_t> file = FileValues(si, 16);
    for (int b = 0; b < 8; ++b) EXPECT_EQ(file[static_cast<size_t>(16384 * b)], -b - 1);
    EXPECT_TRUE(FreeAllPagesForSI(si));
}

TEST_F(PagedSampleTest, UnreadBlocksPageInAsSilenceAndAreWrittenLater) {
    SampleInfo* si = OpenSample(8, PatternValues(8, 32768 * 3), "unread.raw");
    ASSERT_NE(si, nullptr);
    MarkBlocksUnread(si, 32768, 32768 * 2);
    SetSampleIoFaultHook(RecordIo);
    VPointer* vp = CreateByteVPointer(si, 32768, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    EXPECT_TRUE(io.reads.empty());
    EXPECT_EQ(ElementValue(vp), 0);
    SetElement(vp, -3);
    FreeVPointer(vp);
    BlockEntry* be = FindBlockEntry(si, 32768);
    EXPECT_NE(be->be_Flags & BE_FLAG_UNREAD, 0u);
    ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
    EXPECT_EQ(be->be_Flags & BE_FLAG_UNREAD, 0u);
    const std::vector<uint8_t> file = ReadBytes(SampleDataFileName(si));
    EXPECT_EQ(file[32768], 125);      // -3 unsigned
    EXPECT_EQ(file[32769], 128);      // silence
    EXPECT_EQ(file[32767], static_cast<uint8_t>(Pattern(8, 32767) + 128));
}

TEST_F(PagedSampleTest, TwentyFourBitValuesAreClampedAndRoundedOnTheWayToTheFile) {
    SampleInfo* si = OpenSample(24, std::vector<int32_t>(7), "narrow.raw");
    ASSERT_NE(si, nullptr);
    VPointer* vp = CreateFloatVPointer(si, 0, VP_WRITE);
    ASSERT_NE(vp, nullptr);
    const float step = 1.0f / 8388607.0f;
    // Vector lanes first, then the values after the last full vector.
    const float in[] = {1.5f, -2.0f, std::nanf(""), 2.5f * step, -2.5f * step, 1.0f, -1.0f};
    for (float f : in) WriteSampleFromFloat(vp, f);
    FreeVPointer(vp);
    ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si));
    EXPECT_EQ(FileValues(si, 24), (std::vector<int32_t>{8388607, -8388608, -8388608, 3, -3, 8388607, -8388607}));
}

TEST_F(PagedSampleTest, ProjectLevelCallsCoverEveryChannelUnlessWriteBackIsOff) {
    // A stereo channel: frames count twice in its blocks.
    SampleInfo* si = OpenSample(16, PatternValues(16, 16384 * 4), "pi.raw", SI_FLAG_STEREO);
    ASSERT_NE(si, nullptr);
    ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
    MarkRangeUnreadForAllSamples(pi.get(), 8192, 16384);  // frames: elements 16384 .. 32767
    EXPECT_EQ(FindBlockEntry(si, 0)->be_Flags & BE_FLAG_UNREAD, 0u);
    EXPECT_NE(FindBlockEntry(si, 16384)->be_Flags & BE_FLAG_UNREAD, 0u);
    EXPECT_EQ(FindBlockEntry(si, 32768)->be_Flags & BE_FLAG_UNREAD, 0u);

    Dirty(si, 0, 99);
    pi->pi_State |= PI_STATE_NO_FIXUP;
    EXPECT_TRUE(WriteAllPagesForPI(pi.get()));
    EXPECT_TRUE(FreeAllPagesForPI(pi.get()));
    EXPECT_EQ(FileValues(si, 16)[0], Pattern(16, 0));  // left alone
    pi->pi_State &= ~PI_STATE_NO_FIXUP;
    EXPECT_FALSE(FreeAllPagesForPI(pi.get()));  // still dirty
    EXPECT_TRUE(WriteAllPagesForPI(pi.get()));
    EXPECT_TRUE(FreeAllPagesForPI(pi.get()));
    EXPECT_EQ(FileValues(si, 16)[0], 99);
    EXPECT_EQ(OwnedPages(si), 0);
    ListRemove(&si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
}

TEST_F(PagedSampleTest, ReadsPastTheDataAreZeroFilledAndCut) {
    SampleInfo* si = OpenSample(16, PatternValues(16, 1000), "short.raw");
    ASSERT_NE(si, nullptr);
    std::vector<uint8_t> buffer(100, 0xAA);
    EXPECT_EQ(ReadSampleFileData(si, buffer.data(), 1980, 100, 0), 20);
    EXPECT_EQ(buffer[0], static_cast<uint8_t>(Pattern(16, 990)));
    EXPECT_EQ(buffer[20], 0);
    EXPECT_EQ(buffer[99], 0);
    EXPECT_EQ(ReadSampleFileData(si, buffer.data(), 2000, 100, 0), 0);
}

TEST(SampleOverviewPeaks, GroupPeaksFollowTheMagnitudeRule) {
    const int16_t shorts[] = {5, -32768, 100};
    EXPECT_EQ(PeakOfShorts(shorts, 3, 1), 32767);
    EXPECT_EQ(PeakOfShorts(shorts, 2, 2), 100);  // every second element: 5 and 100
    const int8_t bytes[] = {-5, -9, -2};
    EXPECT_EQ(PeakOfBytes(bytes, 3, 1), 9);
    const int8_t lowest[] = {-128, 3};
    EXPECT_EQ(PeakOfBytes(lowest, 2, 1), 127);
    const float floats[] = {-0.5f, 0.25f, -3.0f};
    EXPECT_EQ(PeakOfFloats(floats, 3, 1, -1.0f), 3.0f);
    EXPECT_EQ(PeakOfFloats(floats, 3, 1, 1.0f), 1.0f);  // the negated minimum stops at the limit

    // Against a plain loop, for every length around the vector widths, both
    // strides and both channel offsets.
    std::mt19937 random(11);
    std::uniform_int_distribution<int32_t> value(-32768, 32767);
    std::vector<int16_t> data(700);
    for (int16_t& v : data) v = static_cast<int16_t>(value(random));
    for (int64_t stride : {1, 2}) {
        for (int64_t offset = 0; offset < stride; ++offset) {
            for (int64_t n = 1; n <= 300; ++n) {
                int32_t lo = 0, hi = 0;
                for (int64_t i = 0; i < n; ++i) {
                    lo = std::min<int32_t>(lo, data[static_cast<size_t>(offset + i * stride)]);
                    hi = std::max<int32_t>(hi, data[static_cast<size_t>(offset + i * stride)]);
                }
                ASSERT_EQ(PeakOfShorts(data.data() + offset, n, stride), std::max(hi, std::min(-lo, 32767)))
                    << n << " " << stride << " " << offset;
            }
        }
    }
}

class OverviewPageTest : public PagedSampleTest {
protected:
    // A 16-bit disk sample of `frames` frames with a disk overview sample
    // of frames / 128 frames, both silent at the start.
    SampleInfo* SampleWithOverview(int64_t frames, bool stereo, int32_t overviewFrames = -1) {
        const uint32_t flags = stereo ? SI_FLAG_STEREO : 0;
        const int64_t channels = stereo ? 2 : 1;
        SampleInfo* si = OpenSample(16, std::vector<int32_t>(static_cast<size_t>(frames * channels)), "src.raw", flags);
        if (si == nullptr) return nullptr;
        if (overviewFrames < 0) overviewFrames = static_cast<int32_t>(frames / kOverviewReduction);
        SampleParams p = Params(overviewFrames, 16, SI_FLAG_DISK | flags);
        si->si_Overview = CreateSample(pi.get(), &p, Path("src.H0").c_str(), 1);
        if (si->si_Overview != nullptr) samples.insert(samples.begin(), si->si_Overview);
        return si;
    }
    // The overview as the builder must leave it, from the source's data.
    std::vector<int32_t> Recomputed(SampleInfo* si) {
        const std::vector<int32_t> all = Elements(si);
        const int64_t stride = si->si_Channels;
        std::vector<int32_t> out;
        std::vector<int16_t> group;
        for (int64_t start = 0; static_cast<int64_t>(out.size()) < si->si_Overview->si_Size;
             start += kOverviewReduction * stride) {
            for (int64_t c = 0; c < stride; ++c) {
                group.clear();
                for (int64_t k = 0; k < kOverviewReduction; ++k)
                    group.push_back(static_cast<int16_t>(all[static_cast<size_t>(start + k * stride + c)]));
                out.push_back(PeakOfShorts(group.data(), kOverviewReduction, 1));
            }
        }
        return out;
    }
    std::vector<int32_t> Overview(SampleInfo* si) { return Elements(si->si_Overview); }
    // Every element of a 16-bit sample, read through a pointer.
    static std::vector<int32_t> Elements(SampleInfo* si) {
        std::vector<int32_t> out;
        VPointer* vp = CreateShortVPointer(si, 0, VP_READ);
        for (int64_t i = 0; i < si->si_Size; ++i) out.push_back(ReadSampleAsShort(vp));
        FreeVPointer(vp);
        return out;
    }
};

TEST_F(OverviewPageTest, LevelOneMatchesARecomputationAfterRandomWrites) {
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        SampleInfo* si = SampleWithOverview(16384 * 9 + 300, stereo);
        ASSERT_NE(si, nullptr);
        std::mt19937 random(stereo ? 7 : 3);
        std::uniform_int_distribution<int64_t> where(0, si->si_Size - 1);
        std::uniform_int_distribution<int32_t> value(-32768, 32767);
        for (int round = 0; round < 40; ++round) {
            VPointer* vp = CreateShortVPointer(si, where(random), VP_WRITE_OVERVIEW);
            ASSERT_NE(vp, nullptr);
            // Runs across page boundaries, and a jump in between.
            const int64_t run = std::uniform_int_distribution<int64_t>(1, 40000)(random);
            for (int64_t i = 0; i < run && VPointerPosition(vp) < si->si_Size - 1; ++i)
                WriteSampleFromFloat(vp, static_cast<float>(value(random)));
            ASSERT_TRUE(MovePointer(vp, where(random)));
            for (int i = 0; i < 500 && VPointerPosition(vp) < si->si_Size - 1; ++i)
                WriteSampleFromFloat(vp, static_cast<float>(value(random)));
            FreeVPointer(vp);
        }
        EXPECT_EQ(Overview(si), Recomputed(si));
        EXPECT_TRUE(boxes.texts.empty());
        // The overview reached its file too.
        ASSERT_TRUE(WriteAllPagesForSI(pi.get(), si->si_Overview));
        EXPECT_EQ(FileValues(si->si_Overview, 16), Recomputed(si));
        DeleteSample(pi.get(), si->si_Overview);
        DeleteSample(pi.get(), si);
        samples.clear();
    }
}

TEST_F(OverviewPageTest, OnlyPointersWithTheOverviewBitKeepItCurrent) {
    SampleInfo* si = SampleWithOverview(16384 * 2, false);
    ASSERT_NE(si, nullptr);
    VPointer* vp = CreateShortVPointer(si, 0, VP_WRITE);
    for (int i = 0; i < 100; ++i) WriteSampleFromFloat(vp, -1000.0f);
    FreeVPointer(vp);
    EXPECT_EQ(Overview(si)[0], 0);
    // Both blocks, the second updated when the pointer is released.
    vp = CreateShortVPointer(si, 16300, VP_WRITE_OVERVIEW);
    for (int i = 0; i < 200; ++i) WriteSampleFromFloat(vp, 500.0f);
    FreeVPointer(vp);
    const std::vector<int32_t> overview = Overview(si);
    EXPECT_EQ(overview[0], 1000);  // seen now that block 0 was left with the bit
    EXPECT_EQ(overview[127], 500);
    EXPECT_EQ(overview[128], 500);
    EXPECT_EQ(overview, Recomputed(si));
}

TEST_F(OverviewPageTest, StereoBlockRemainderGivesAShortLastGroup) {
    // 150 frames (300 elements): one group of 128 frames and one of 22.
    SampleParams p = Params(150, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    SampleInfo* si = CreateSample(pi.get(), &p, "", 0);
    ASSERT_NE(si, nullptr);
    samples.push_back(si);
    SampleParams op = Params(2, 16, SI_FLAG_RAM | SI_FLAG_STEREO);
    si->si_Overview = CreateSample(pi.get(), &op, "", 0);
    samples.insert(samples.begin(), si->si_Overview);
    VPointer* vp = CreateShortVPointer(si, 0, VP_WRITE_OVERVIEW);
    for (int f = 0; f < 150; ++f) {
        WriteSampleFromFloat(vp, f < 128 ? 10.0f : 30.0f);
        WriteSampleFromFloat(vp, f < 128 ? -20.0f : -40.0f);
    }
    FreeVPointer(vp);
    EXPECT_EQ(Overview(si), (std::vector<int32_t>{10, 20, 30, 40}));

    // A block that does not start on a page boundary is refused.
    vp = CreateShortVPointer(si, 0, VP_WRITE_OVERVIEW);
    BlockEntry* be = vp->vp_Block;
    be->be_FirstByte = 100;
    EXPECT_FALSE(BuildSubSampleForPage(vp));
    EXPECT_TRUE(boxes.Saw("PE->pe_PhysStart not aligned in BuildSubSampleForPage"));
    vp->vp_Mode = VP_WRITE;  // nothing more to update on release
    be->be_FirstByte = 0;
    FreeVPointer(vp);
}

}  // namespace
}  // namespace sample_test
