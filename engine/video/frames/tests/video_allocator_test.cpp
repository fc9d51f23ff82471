// Frame pools: reuse by shape, the cap of five reusable frames, the byte
// counters and frames that outlive their pool (also released on other threads).

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "engine/video/frames/video_allocator.h"

namespace {

VideoFrameFormat PalRgb24() {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, 720, 576, -1);
    return f;
}

// The picture behind a handed-out frame: its colour bits.
uint8_t* Picture(IQZVideoFrame* frame) { return frame->GetBits(); }

}  // namespace

TEST(VideoAllocator, ReusableFramesComeBackForTheSameShapeOnly) {
    IQZVideoAllocator* pool = CreateVideoAllocator("reuse");
    const VideoFrameFormat pal = PalRgb24();
    IQZVideoFrame* a = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&a, &pal, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    uint8_t* first = Picture(a);
    first[0] = 77;
    a->Release();
    const int64_t total = GetVideoAllocatorTotalBytes();

    // Same shape, another aspect and valid rectangle: the same picture, with the new record.
    VideoFrameFormat wide = pal;
    wide.SetAspectRatio(16.0 / 9.0);
    wide.validRect = {10, 10, 20, 20};
    IQZVideoFrame* b = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&b, &wide, VA_FLAG_REUSABLE | VA_FLAG_BLACK, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(Picture(b), first);
    EXPECT_EQ(Picture(b)[0], 0);  // black as asked
    EXPECT_EQ(GetVideoAllocatorTotalBytes(), total);
    VideoFrameFormat got;
    ASSERT_EQ(b->GetFormat(&got), S_OK);
    EXPECT_EQ(got.validRect.left, 10);
    EXPECT_NEAR(b->GetAspectRatio(), 16.0 / 9.0, 1e-9);
    b->Release();

    // A request for alpha does not take the free frame without one, and gets it opaque.
    IQZVideoFrame* c = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&c, &pal, VA_FLAG_OPAQUE_ALPHA, __FILE__, __LINE__), S_OK);
    EXPECT_NE(Picture(c), first);
    ASSERT_NE(c->GetAlphaBits(), nullptr);
    EXPECT_EQ(c->GetAlphaBits()[0], 255);
    c->Release();
    EXPECT_EQ(GetVideoAllocatorNewFrames(pool), 2);

    // Without the reusable flag a released frame is gone: the next one is new.
    IQZVideoFrame* d = nullptr;
    IQZVideoFrame* e = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&d, &pal, 0, __FILE__, __LINE__), S_OK);  // takes the free one
    EXPECT_EQ(Picture(d), first);
    d->Release();
    ASSERT_EQ(pool->AllocateFrame(&e, &pal, 0, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(GetVideoAllocatorNewFrames(pool), 3);
    e->Release();
    EXPECT_EQ(CountReusableFrames(pool), 0);
    pool->Release();
}

TEST(VideoAllocator, InvalidRequestsAreRefusedBeforeAnyAllocation) {
    IQZVideoAllocator* pool = CreateVideoAllocator("refuse");
    IQZVideoFrame* frame = reinterpret_cast<IQZVideoFrame*>(1);
    VideoFrameFormat empty;
    empty.Clear();
    VideoFrameFormat noWidth;
    noWidth.Set(MEDIASUBTYPE_RGB24, 0, 576, -1);
    const VideoFrameFormat pal = PalRgb24();
    EXPECT_EQ(pool->AllocateFrame(nullptr, &pal, 0, __FILE__, __LINE__), E_INVALIDARG);
    EXPECT_EQ(pool->AllocateFrame(&frame, nullptr, 0, __FILE__, __LINE__), E_INVALIDARG);
    for (const VideoFrameFormat& bad : {empty, noWidth}) {
        EXPECT_EQ(pool->AllocateFrame(&frame, &bad, 0, __FILE__, __LINE__), E_INVALIDARG);
        EXPECT_EQ(frame, nullptr);
    }
    // A subtype the frame code does not make: E_FAIL, nothing kept.
    VideoFrameFormat odd = pal;
    odd.subtype = FourccSubtype(0x34363248);  // "H264"
    EXPECT_EQ(pool->AllocateFrame(&frame, &odd, VA_FLAG_REUSABLE, __FILE__, __LINE__), E_FAIL);
    EXPECT_EQ(CountReusableFrames(pool), 0);
    EXPECT_EQ(GetVideoAllocatorNewFrames(pool), 0);
    pool->Release();
}

TEST(VideoAllocator, KeepsAtMostFiveReusableFramesOldestFreeFirst) {
    IQZVideoAllocator* pool = CreateVideoAllocator("cap");
    VideoFrameFormat small;
    small.Set(MEDIASUBTYPE_RGB24, 16, 8, -1);
    std::vector<IQZVideoFrame*> frames(7);
    for (auto& f : frames) ASSERT_EQ(pool->AllocateFrame(&f, &small, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(CountReusableFrames(pool), 7);  // all handed out: nothing can be dropped
    std::vector<uint8_t*> pictures;
    for (auto* f : frames) {
        pictures.push_back(Picture(f));
        f->Release();  // released in order: the first is the oldest free frame
    }
    IQZVideoFrame* next = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&next, &small, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    EXPECT_EQ(CountReusableFrames(pool), kMaxReusableFrames);
    EXPECT_EQ(Picture(next), pictures[0]);  // the oldest fits first, before the cap drops two more
    next->Release();
    pool->Release();
}

TEST(VideoAllocator, RegistryAndDefaultPool) {
    IQZVideoAllocator* mine = CreateVideoAllocator("mine");
    IQZVideoAllocator* a = GetDefaultVideoAllocator();
    IQZVideoAllocator* b = GetDefaultVideoAllocator();
    EXPECT_EQ(a, b);
    const std::vector<std::string> names = GetVideoAllocatorNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Default");
    EXPECT_NE(std::find(names.begin(), names.end(), "mine"), names.end());
    a->Release();
    b->Release();
    mine->Release();
    const std::vector<std::string> after = GetVideoAllocatorNames();
    EXPECT_EQ(std::find(after.begin(), after.end(), "mine"), after.end());
}

// Frames stay valid after their pool is gone, and four threads releasing
// while the pool dies touch nothing freed (run under ASan and TSan).
TEST(VideoAllocatorConcurrency, FramesOutliveTheirPoolOnAnyThread) {
    VideoFrameFormat small;
    small.Set(MEDIASUBTYPE_RGB24, 32, 16, -1);
    for (int round = 0; round < 20; ++round) {
        IQZVideoAllocator* pool = CreateVideoAllocator("dying");
        std::vector<IQZVideoFrame*> frames(16);
        for (auto& f : frames) ASSERT_EQ(pool->AllocateFrame(&f, &small, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                while (!go.load()) std::this_thread::yield();
                for (int i = t; i < 16; i += 4) {
                    Picture(frames[i])[0] = static_cast<uint8_t>(i);
                    frames[i]->Release();
                }
            });
        go = true;
        pool->Release();
        for (auto& thread : threads) thread.join();
    }
    // A frame released long after its pool: freed by itself.
    IQZVideoAllocator* pool = CreateVideoAllocator("gone");
    IQZVideoFrame* late = nullptr;
    ASSERT_EQ(pool->AllocateFrame(&late, &small, VA_FLAG_REUSABLE, __FILE__, __LINE__), S_OK);
    pool->Release();
    Picture(late)[0] = 1;
    late->Release();
}
