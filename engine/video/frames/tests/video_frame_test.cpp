// Video frames: creation, sticky flags, alpha planes, copies and fills.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_frame.h"

namespace {
// The default aspect of -1 stores no ratio (0:1), so GetAspectRatio then works it out from width
// and height.
VideoFrameFormat FrameFormatOf(const GUID& subtype, int32_t w, int32_t h, double aspect = -1) {
    VideoFrameFormat f;
    f.Set(subtype, w, h, aspect);
    return f;
}

// Returns a frame with one reference that the caller must release, or null when creation is
// refused. Its bytes count under kVideoMemType, which is the counter the tests below compare.
IQZVideoFrame* NewFrame(const GUID& subtype, int32_t w, int32_t h, uint32_t flags) {
    const VideoFrameFormat f = FrameFormatOf(subtype, w, h);
    return CreateVideoFrame(&f, flags, kVideoMemType, __FILE__, __LINE__);
}
}  // namespace

TEST(VideoFrameFormat, LayoutAspectAndSubtypes) {
    // The layout is fixed at compile time: the 16-byte subtype starts at 12, rowLength at 44, and
    // the whole structure reports 64 bytes. Moving a field breaks the build here.
    static_assert(offsetof(VideoFrameFormat, subtype) == 12);
    static_assert(offsetof(VideoFrameFormat, rowLength) == 44);
    VideoFrameFormat f = FrameFormatOf(MEDIASUBTYPE_RGB24, 720, 576);
    EXPECT_EQ(f.size, 64u);
    EXPECT_DOUBLE_EQ(f.GetAspectRatio(), 1.25);
    // 1.7775 differs from 16/9 (1.7778) by about 0.0003, close enough to be stored as exactly
    // 16:9.
    f.SetAspectRatio(1.7775);
    EXPECT_EQ(f.aspectNumerator, 16u);
    EXPECT_EQ(f.aspectDenominator, 9u);
    // 12.0 is outside the accepted range, so the stored ratio goes back to 0 instead of keeping
    // the earlier 16:9.
    f.SetAspectRatio(12.0);
    EXPECT_EQ(f.aspectNumerator, 0u);
    // With no stored ratio the size has to supply it, and a height of 0 gives -1 rather than a
    // division by zero.
    f.height = 0;
    EXPECT_DOUBLE_EQ(f.GetAspectRatio(), -1.0);

    BitmapInfoHeader h{40, 8, 2, 1, 16, kFourccYUNV, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetDIBMediaSubtype(&h), FourccSubtype(kFourccYUY2));
    // The header still says 16 bits, so it is the compression code and not biBitCount that selects
    // RGB32 here.
    h.biCompression = kFourccRGBA;
    EXPECT_EQ(GetDIBMediaSubtype(&h), MEDIASUBTYPE_RGB32);
    h = BitmapInfoHeader{40, 8, 2, 1, 16, kBiRgb, 0, 0, 0, 0, 0};
    EXPECT_EQ(GetDIBMediaSubtype(&h), GUID_NULL);
    EXPECT_EQ(GetDIBMediaSubtype(nullptr), GUID_NULL);
    // 0 is a real answer (BI_RGB), so a subtype without a code is reported as 0xFFFFFFFF instead.
    EXPECT_EQ(MediaSubtypeToCompression(MEDIASUBTYPE_RGB24), 0u);
    EXPECT_EQ(MediaSubtypeToCompression(FourccSubtype(kFourccYV12)), kFourccYV12);
    EXPECT_EQ(MediaSubtypeToCompression(MEDIASUBTYPE_RGB8), 0xFFFFFFFFu);
}

TEST(VideoFrame, CreatesEveryFormatAndRefusesOthers) {
    const int64_t before = MemTypeBytes[kVideoMemType].load();
    struct Case {
        GUID subtype;
        int bits;
        // YV12 takes 12 bits a pixel: 8 for luma plus 2 for each of the two chroma planes, which
        // have a quarter of the samples.
        uint32_t code;
    } cases[] = {{MEDIASUBTYPE_RGB24, 24, kBiRgb}, {MEDIASUBTYPE_RGB8, 8, kBiRgb},
                 {MEDIASUBTYPE_RGB32, 32, kFourccRGBA}, {FourccSubtype(kFourccYUY2), 16, kFourccYUY2},
                 {FourccSubtype(kFourccYV12), 12, kFourccYV12}};
    for (const Case& c : cases) {
        IQZVideoFrame* frame = NewFrame(c.subtype, 64, 48, 0);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetBitmapInfoHeader()->biBitCount, c.bits);
        EXPECT_EQ(frame->GetBitmapInfoHeader()->biCompression, c.code);
        EXPECT_EQ(frame->GetAlphaBitmapInfoHeader(), nullptr);
        EXPECT_GT(MemTypeBytes[kVideoMemType].load(), before);
        frame->Release();
    }
    // Back at the starting count, so releasing the last reference returned what each frame had
    // added.
    EXPECT_EQ(MemTypeBytes[kVideoMemType].load(), before);
    // Refused input gives null: an unsupported subtype, an excessive width, a zero width and a
    // missing format. The byte count checked afterwards shows that a refusal leaves nothing
    // allocated.
    EXPECT_EQ(NewFrame(FourccSubtype(kFourccI420), 64, 48, 0), nullptr);
    EXPECT_EQ(NewFrame(MEDIASUBTYPE_RGB24, 100000, 48, 0), nullptr);
    EXPECT_EQ(NewFrame(MEDIASUBTYPE_RGB24, 0, 48, 0), nullptr);
    EXPECT_EQ(CreateVideoFrame(nullptr, 0, kVideoMemType, __FILE__, __LINE__), nullptr);
    EXPECT_EQ(MemTypeBytes[kVideoMemType].load(), before);

    // Row length wider than the visible width.
    VideoFrameFormat wide = FrameFormatOf(MEDIASUBTYPE_RGB24, 720, 4);
    // Rows hold 800 pixels of which 720 are visible. The bitmap header must carry the 800, since
    // code that steps from row to row derives the stride from biWidth.
    wide.rowLength = 800;
    IQZVideoFrame* frame = CreateVideoFrame(&wide, 0, kVideoMemType, __FILE__, __LINE__);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetRowLength(), 800);
    EXPECT_EQ(frame->GetBitmapInfoHeader()->biWidth, 800);
    frame->Release();
}

TEST(VideoFrame, BlackOpaqueAlphaAndStickyFlags) {
    IQZVideoFrame* frame = NewFrame(MEDIASUBTYPE_RGB24, 4, 2, VIDEOFRAME_CREATE_BLACK | VIDEOFRAME_CREATE_OPAQUE_ALPHA);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBits()[0], 0);
    ASSERT_NE(frame->GetAlphaBits(), nullptr);
    // The 8-bit alpha plane of a 4 x 2 frame is exactly 8 bytes: rows of 4 are already aligned to
    // 4 bytes, so there is no padding to skip.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(frame->GetAlphaBits()[i], 255);
    EXPECT_EQ(frame->GetAlphaBitmapInfoHeader()->biClrUsed, 0u);

    frame->Release();

    // A cached frame keeps its sticky flag: each case starts from flags 1.
    struct Case {
        uint32_t flags;
        // Bit 1 must be present in the new value once it is set: 0 and 2 lack it and are refused,
        // while 3 and 5 keep it and may add other bits.
        HRESULT expected;
    } cached[] = {{1, S_OK}, {0, E_INVALIDARG}, {2, E_INVALIDARG}, {3, S_OK}, {5, S_OK}};
    for (const Case& c : cached) {
        // The frame needs an alpha plane because the case with flags 5 hides it, which a frame
        // without alpha refuses.
        frame = NewFrame(MEDIASUBTYPE_RGB24, 4, 2, VIDEOFRAME_CREATE_ALPHA);
        ASSERT_EQ(frame->SetFlags(FRAME_FLAG_CACHED), S_OK);
        EXPECT_EQ(frame->SetFlags(c.flags), c.expected) << c.flags;
        // A refused call changes nothing, so the flags still read as the cached bit alone.
        EXPECT_EQ(frame->GetFlags(), c.expected == S_OK ? c.flags : FRAME_FLAG_CACHED);
        // A hidden alpha plane is reported as if there were none: GetAlphaBits gives null exactly
        // while bit 4 is set.
        EXPECT_EQ(frame->GetAlphaBits() == nullptr, (frame->GetFlags() & 4) != 0);
        if (c.flags == 5) {
            // Unlike the cached bit, the hidden bit can be cleared again: 5 becomes 1, which still
            // satisfies the sticky rule.
            EXPECT_EQ(SetVideoFrameAlphaHidden(frame, false), S_OK);
        }
        frame->Release();
    }

    IQZVideoFrame* plain = NewFrame(MEDIASUBTYPE_RGB24, 4, 2, 0);
    EXPECT_EQ(plain->SetFlags(FRAME_FLAG_ALPHA_HIDDEN), E_INVALIDARG);
    EXPECT_EQ(plain->GetFlags(), 0u);
    // A frame without alpha answers E_FAIL, a null frame E_INVALIDARG, so callers can tell the two
    // apart.
    EXPECT_EQ(SetVideoFrameAlphaHidden(plain, false), E_FAIL);
    EXPECT_EQ(SetVideoFrameAlphaHidden(nullptr, true), E_INVALIDARG);
    // Starts as a non-null pointer so that the check below proves a failed QueryInterface clears
    // it.
    void* out = &out;
    EXPECT_EQ(plain->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(plain->QueryInterface(GUID_NULL, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    // Success adds a reference, making two. The next Release therefore returns 1 and the frame
    // stays usable until the last one.
    ASSERT_EQ(plain->QueryInterface(IID_IQZVideoFrame, &out), S_OK);
    EXPECT_EQ(plain->Release(), 1u);
    EXPECT_EQ(plain->GetFormat(nullptr), E_INVALIDARG);
    EXPECT_EQ(plain->SetValidRect(nullptr), E_INVALIDARG);
    plain->Release();
}

TEST(VideoFrame, YuvBlackAndFill) {
    IQZVideoFrame* frame = NewFrame(FourccSubtype(kFourccYUY2), 4, 2, VIDEOFRAME_CREATE_BLACK);
    ASSERT_NE(frame, nullptr);
    // One YUY2 row of 4 pixels is 8 bytes, luma alternating with chroma. Black is luma 16 with
    // neutral chroma 128, so zeroed memory would not be black.
    const uint8_t black[8] = {16, 128, 16, 128, 16, 128, 16, 128};
    EXPECT_EQ(std::memcmp(frame->GetBits(), black, 8), 0);
    FillVideoFrame(frame, 0x00FFFFFF);
    const uint8_t white[4] = {235, 128, 235, 128};
    // Offset 8 is the start of the second row, which shows that the fill goes past the first. RGB
    // white becomes luma 235, the top of the video range.
    EXPECT_EQ(std::memcmp(frame->GetBits() + 8, white, 4), 0);
    frame->Release();
    IQZVideoFrame* rgb = NewFrame(MEDIASUBTYPE_RGB24, 2, 2, 0);
    // The colour has blue in its high byte and red in its low one (0x00BBGGRR), while RGB24 memory
    // runs blue, green, red: 0x10, 0x20, 0x30.
    FillVideoFrame(rgb, 0x00102030);
    EXPECT_EQ(rgb->GetBits()[0], 0x10);  // blue first
    EXPECT_EQ(rgb->GetBits()[2], 0x30);
    rgb->Release();
}

TEST(VideoFrame, FromDibChecksAlphaSizeAndOwnership) {
    int64_t cs = 0, as = 0, narrow = 0;
    void* colour = CreatePackedDIBOfFormat(8, 4, 24, kBiRgb, kBitmapCacheMemType, &cs);
    void* alpha = CreatePackedDIBOfFormat(7, 4, 8, kBiRgb, kBitmapCacheMemType, &narrow);
    // An alpha bitmap 7 wide does not fit a colour bitmap 8 wide. Even with ownership offered, a
    // refusal leaves both bitmaps with the caller, who frees this one and goes on using the other.
    EXPECT_EQ(CreateVideoFrameFromDIB(colour, alpha, -1, 0, true, kBitmapCacheMemType), nullptr);
    FreePackedDIB(alpha, narrow, kBitmapCacheMemType);
    // The negative height makes this a top-down bitmap beside a bottom-up colour one; the size
    // check accepts that difference.
    alpha = CreatePackedDIBOfFormat(8, -4, 8, kBiRgb, kBitmapCacheMemType, &as);
    // 16:9 would count as the 6 x 4 size's own ratio (within a pixel); 3:1 does not.
    IQZVideoFrame* frame = CreateVideoFrameFromDIB(colour, alpha, 3.0, 6, false, kBitmapCacheMemType);
    ASSERT_NE(frame, nullptr);
    VideoFrameFormat f;
    ASSERT_EQ(frame->GetFormat(&f), S_OK);
    // The requested visible width of 6 becomes the frame's width, while the bitmap's own 8 pixels
    // become the row length.
    EXPECT_EQ(f.width, 6);
    EXPECT_EQ(f.rowLength, 8);
    EXPECT_NEAR(frame->GetAspectRatio(), 3.0, 1e-9);
    EXPECT_EQ(frame->GetSize(), cs + as);
    frame->Release();  // not the owner: the bitmaps stay valid
    // Clears the header size to show that creation writes it back as 40. The pixels then start
    // right behind the header, as 24-bit colour has no palette.
    static_cast<BitmapInfoHeader*>(colour)->biSize = 0;
    frame = CreateVideoFrameFromDIB(colour, nullptr, -1, 0, true, kBitmapCacheMemType);
    EXPECT_EQ(frame->GetBits(), static_cast<uint8_t*>(colour) + 40);
    EXPECT_EQ(static_cast<BitmapInfoHeader*>(colour)->biSize, 40u);
    frame->Release();  // the owner frees the colour bitmap
    // This second frame was never given the alpha bitmap, so it is still the test's to free.
    FreePackedDIB(alpha, as, kBitmapCacheMemType);
}

TEST(VideoFrame, CopiesShareOrCloneWithoutTouchingTheSource) {
    IQZVideoFrame* visible = NewFrame(MEDIASUBTYPE_RGB24, 4, 2, VIDEOFRAME_CREATE_OPAQUE_ALPHA);
    // The source shows its alpha, so a copy without alpha has to be a new frame.
    IQZVideoFrame* copy = CopyVideoFrame(visible, kVideoMemType, false, true);
    ASSERT_NE(copy, visible);
    EXPECT_EQ(copy->GetAlphaBitmapInfoHeader(), nullptr);
    copy->Release();

    // Once hidden, the alpha no longer stands in the way of sharing: the copy is the same frame
    // with one more reference, and Release returns 1.
    ASSERT_EQ(SetVideoFrameAlphaHidden(visible, true), S_OK);
    copy = CopyVideoFrame(visible, kVideoMemType, false, true);
    EXPECT_EQ(copy, visible);
    EXPECT_EQ(copy->Release(), 1u);

    IQZVideoFrame* dup = DuplicateVideoFrame(visible, kBitmapCacheMemType);
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(visible->GetFlags(), FRAME_FLAG_ALPHA_HIDDEN);
    EXPECT_EQ(dup->GetFlags(), FRAME_FLAG_ALPHA_HIDDEN);
    // Showing the alpha again in the duplicate reveals 255 in its last byte, so the plane was
    // cloned although it was hidden in the source.
    ASSERT_EQ(SetVideoFrameAlphaHidden(dup, false), S_OK);
    EXPECT_EQ(dup->GetAlphaBits()[7], 255);
    EXPECT_NE(dup->GetBits(), visible->GetBits());
    dup->Release();
    visible->Release();
    EXPECT_EQ(CopyVideoFrame(nullptr, kVideoMemType, true, true), nullptr);
}

TEST(VideoFrame, ReplaceFormatAndMemoryType) {
    // The cast reaches ReplaceFormat and ChangeMemoryType, which are called on the concrete class.
    auto* frame = static_cast<CQZVideoFrame*>(NewFrame(MEDIASUBTYPE_RGB24, 8, 8, 0));
    frame->SetFlags(FRAME_FLAG_CACHED);
    // Only the aspect differs from the existing frame, so the same pixels can serve. The height of
    // 9 tried later needs another buffer and is refused.
    VideoFrameFormat other = FrameFormatOf(MEDIASUBTYPE_RGB24, 8, 8, 4.0 / 3);
    EXPECT_EQ(frame->ReplaceFormat(other), S_OK);
    EXPECT_EQ(frame->GetFlags(), 0u);  // the one way the sticky flags reset
    other.height = 9;
    EXPECT_EQ(frame->ReplaceFormat(other), E_INVALIDARG);

    const int64_t video = MemTypeBytes[kVideoMemType].load();
    const int64_t cache = MemTypeBytes[kBitmapCacheMemType].load();
    // Moves the frame's byte count from one memory type to the other. Repeating the call with the
    // same type must not count it twice, and the final release subtracts from the new type.
    frame->ChangeMemoryType(kBitmapCacheMemType);
    EXPECT_EQ(MemTypeBytes[kVideoMemType].load(), video - frame->GetSize());
    EXPECT_EQ(MemTypeBytes[kBitmapCacheMemType].load(), cache + frame->GetSize());
    frame->ChangeMemoryType(kBitmapCacheMemType);
    EXPECT_EQ(MemTypeBytes[kBitmapCacheMemType].load(), cache + frame->GetSize());
    frame->Release();
    EXPECT_EQ(MemTypeBytes[kBitmapCacheMemType].load(), cache);
}

TEST(VideoFrame, SharedFramesCopiedAndReleasedOnFourThreads) {
    IQZVideoFrame* source = NewFrame(MEDIASUBTYPE_RGB24, 64, 32, VIDEOFRAME_CREATE_OPAQUE_ALPHA);
    FillVideoFrame(source, 0x00204060);
    // Hiding the alpha lets CopyVideoFrame share the source, so the threads contend for its
    // reference count while others clone its pixels.
    SetVideoFrameAlphaHidden(source, true);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        // The reference is taken before the thread starts and given back inside it, so the source
        // outlives each worker whatever the order they finish in.
        source->AddRef();
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Adding t makes neighbouring threads start on different calls, so cloning and
                // sharing overlap.
                IQZVideoFrame* copy = (i + t) % 2 == 0 ? DuplicateVideoFrame(source, kVideoMemType)
                                                       : CopyVideoFrame(source, kVideoMemType, false, true);
                // Byte 1 is green, the middle byte of 0x00204060. The flags check catches a copy
                // that would briefly unhide the source's alpha.
                if (copy == nullptr || copy->GetBits()[1] != 0x40 ||
                    source->GetFlags() != FRAME_FLAG_ALPHA_HIDDEN)
                    ++wrong;
                if (copy != nullptr) copy->Release();
            }
            source->Release();
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(wrong.load(), 0);
    // Zero means the test held the last reference: no thread leaked one or released one too many.
    EXPECT_EQ(source->Release(), 0u);
}

// The format rules the engine, the pools and the modules share.
TEST(VideoFrameFormat, AspectRecognitionValidityAndHeaders) {
    std::vector<std::string> traced;
    // The receiver writes to a local vector by reference, so it has to be removed before that
    // vector goes away.
    SetReaderTraceSink([&](const std::string& line) { traced.push_back(line); });
    struct Case {
        double ratio;
        int32_t numerator, denominator;
    } const cases[] = {{1.25, 0, 1},        {16.0 / 9, 16, 9}, {1.7775, 16, 9}, {1.6, 16, 10}, {8.0 / 9, 8, 9},
                       {2.35, 2350, 1000}, {0.05, 0, 1},      {-1.0, 0, 1},    {10.5, 0, 1}};
    for (const Case& c : cases) {
        VideoFrameFormat f;
        f.Set(MEDIASUBTYPE_RGB24, 720, 576, c.ratio);
        EXPECT_EQ(f.aspectNumerator, c.numerator) << c.ratio;
        EXPECT_EQ(f.aspectDenominator, c.denominator) << c.ratio;
        EXPECT_EQ(f.flags, 0u);
    }
    ASSERT_EQ(traced.size(), 1u);  // only 2.35 is unknown
    EXPECT_NE(traced[0].find("SetAspectRatio: WARNING - aspect ratio (2.35) not recognised"), std::string::npos);
    SetReaderTraceSink(nullptr);
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, 720, 576, 1.25);
    EXPECT_DOUBLE_EQ(f.GetAspectRatio(), 1.25);  // from the size
    EXPECT_TRUE(IsAspectOfSize(5.0, 6, 1));       // one row: no upper bound
    EXPECT_FALSE(IsAspectOfSize(1.0, 0, 0));

    // Clearing makes the format invalid but keeps the structure size, so it can be filled again
    // directly.
    f.Clear();
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(f.size, 64u);
    f.Set(MEDIASUBTYPE_RGB24, 0, 576, -1);
    EXPECT_FALSE(f.IsValid());
    f.Set(MEDIASUBTYPE_YUY2, 720, 576, -1);
    EXPECT_TRUE(f.IsValid());
    // A row length set for the old format must not survive the change to RGB24.
    f.rowLength = 768;
    f.SetRGB24();
    EXPECT_EQ(f.subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(f.rowLength, 0);

    BitmapInfoHeader h{40, 720, -480, 1, 24, kBiRgb, 0, 0, 0, 0, 0};
    // A top-down height of -480 is stored as 480. The visible width 704 replaces the header's 720,
    // which is kept as the row length.
    ASSERT_TRUE(f.FromBitmapInfo(&h, -1, 704));
    EXPECT_EQ(f.height, 480);
    EXPECT_EQ(f.width, 704);
    EXPECT_EQ(f.rowLength, 720);

    EXPECT_EQ(ToBitmapInfoHeader(&h, MEDIASUBTYPE_RGB32, 64, 48, 0), S_OK);
    EXPECT_EQ(h.biBitCount, 32);
    EXPECT_EQ(h.biCompression, kFourccRGBA);
    // A row length of 80 takes the place of the width 64 in biWidth.
    EXPECT_EQ(ToBitmapInfoHeader(&h, MEDIASUBTYPE_YV12, 64, 48, 80), S_OK);
    EXPECT_EQ(h.biWidth, 80);
    EXPECT_EQ(h.biCompression, kFourccYV12);
    EXPECT_EQ(ToBitmapInfoHeader(&h, FourccSubtype(0x34363248), 64, 48, 0), E_INVALIDARG);
    // A refused subtype leaves the header zeroed, so the 80 and YV12 of the previous call cannot
    // be mistaken for a result.
    EXPECT_EQ(h.biSize, 0u);
    EXPECT_EQ(h.biWidth, 0);
    EXPECT_EQ(ToBitmapInfoHeader(nullptr, MEDIASUBTYPE_RGB24, 64, 48, 0), E_INVALIDARG);
}

TEST(VideoFrameFormat, BufferAllocatorsOfEachKind) {
    EXPECT_EQ(CreateBufferAllocator(3), nullptr);
    EXPECT_EQ(CreateBufferAllocator(-1), nullptr);
    for (int32_t kind : {0, 1, 2}) {
        std::unique_ptr<IBufferAllocator> allocator(CreateBufferAllocator(kind));
        ASSERT_NE(allocator, nullptr) << kind;
        // For the counted kind, 1000 bytes show up as 1016: the extra 16 are its header, a size
        // that also keeps the returned pointer on a 16-byte boundary.
        const int64_t before = MemTypeBytes[kVideoMemType].load();
        auto* buffer = static_cast<uint8_t*>(allocator->Alloc(1000, kVideoMemType, __FILE__, __LINE__));
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer) % 16, 0u) << kind;
        // Touches the first and last byte of the 1000 requested, so both ends must be writable.
        buffer[0] = buffer[999] = 1;
        // Only the counted kind shows under the memory type, header included.
        EXPECT_EQ(MemTypeBytes[kVideoMemType].load() - before, kind == 1 ? 1016 : 0) << kind;
        allocator->Free(buffer, kVideoMemType);
        EXPECT_EQ(MemTypeBytes[kVideoMemType].load(), before) << kind;
    }
}
