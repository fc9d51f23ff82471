// The dynamic frame cache against a fake play clock: frames rendered ahead
// by the timer tick, shown and evicted by the timer path, the overload beep,
// flushing, entry reuse, the cache levels, and the locks when the timer
// thread paints while the user-interface thread renders.

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/memory/tracked_alloc.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_benchmark.h"
#include "engine/video/cache/frame_cache_debug.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_objects.h"
#include "model/records/playback_lock.h"
#include "model/records/program_settings.h"
#include "platform/base/clock.h"
#include "platform/base/media_subtypes.h"
#include "platform/ui/input_state.h"

namespace frame_cache_test {

constexpr int32_t kFps = 25;
constexpr int32_t kRate = 44100;
constexpr int32_t kSamplesPerFrame = kRate / kFps;  // 1764

int32_t At(int32_t frame) { return frame * kSamplesPerFrame; }

// A small frame whose every byte is its tag, so that a painted frame tells
// which frame it was.
IQZVideoFrame* TaggedFrame(uint8_t tag) {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, 8, 4, -1.0);
    IQZVideoFrame* frame = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
    std::memset(frame->GetBits(), tag, 8 * 3 * 4);
    return frame;
}
int TagOf(IQZVideoFrame* frame) { return frame->GetBits()[0]; }

// The playback engine: a play unit whose clock moves only when a test says.
class FakePlayClock : public IFrameCachePlayback {
public:
    int32_t PlayUnitState(ProjektInfo*) override { return state.load(); }
    bool IsPlaying() override { return playing.load(); }
    int32_t CurrentPlayFrame(ProjektInfo*) override { return frame.load(); }
    bool LoopRange(ProjektInfo*, int32_t* start, int32_t* end) override {
        *start = loopStart;
        *end = loopEnd;
        return loops;
    }
    void SetLastFrameNumber(int32_t f, bool quiet) override {
        std::lock_guard<std::mutex> hold(m);
        lastFrames.push_back(quiet ? -1000 - f : f);
    }
    void StopPlaybackForEdit() override {
        ++stops;
        playing = false;
    }

    std::atomic<int32_t> state{kPlayUnitRunning};
    std::atomic<bool> playing{true};
    std::atomic<int32_t> frame{0};
    bool loops = false;
    int32_t loopStart = 0, loopEnd = 0;
    std::mutex m;
    std::vector<int32_t> lastFrames;
    int stops = 0;
};

// The drawing code: a render stores a frame tagged with its frame number;
// painting records the tag. Both check that no cache lock is held.
class FakeDrawing : public IFrameCacheHost {
public:
    HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t) override {
        std::lock_guard<std::recursive_mutex> hold(drawLock);
        if (OutCacheLock().IsHeldByCurrentThread() || InCacheLock().IsHeldByCurrentThread()) ++lockFaults;
        IQZVideoFrame* frame = TaggedFrame(static_cast<uint8_t>(position / kSamplesPerFrame));
        renders.push_back(position / kSamplesPerFrame);
        StoreOutFrame(project, frame, position);
        frame->Release();
        return S_OK;
    }
    // A run renders its frames at once and hands them over in order.
    bool RenderFrameRun(ProjektInfo*, const int32_t* positions, int32_t count, ICacheFrameSink& sink) override {
        std::lock_guard<std::recursive_mutex> hold(drawLock);
        if (OutCacheLock().IsHeldByCurrentThread() || InCacheLock().IsHeldByCurrentThread()) ++lockFaults;
        runs.emplace_back();
        for (int32_t i = 0; i < count; ++i) {
            renders.push_back(positions[i] / kSamplesPerFrame);
            runs.back().push_back(positions[i] / kSamplesPerFrame);
        }
        for (int32_t i = 0; i < count; ++i) sink.TakeFrame(i, TaggedFrame(static_cast<uint8_t>(positions[i] / kSamplesPerFrame)));
        return true;
    }
    HRESULT DrawCachedFrame(ProjektInfo*, IQZVideoFrame* frame) override {
        std::lock_guard<std::recursive_mutex> hold(drawLock);
        if (OutCacheLock().IsHeldByCurrentThread() || InCacheLock().IsHeldByCurrentThread()) ++lockFaults;
        painted.push_back(TagOf(frame));
        ++paints;
        return S_OK;
    }
    bool PostCacheFaultBeep(uint32_t hertz, uint32_t ms) override {
        beeps.push_back(hertz * 1000 + ms);
        return true;
    }
    int64_t ProcessorClockKHz() override { return clockKHz; }
    void OpenProgress(int32_t stringId, int32_t count) override { progress.push_back(stringId * 1000 + count); }
    void CloseProgress() override { progress.push_back(-1); }

    std::recursive_mutex drawLock;
    std::atomic<int> lockFaults{0};
    std::atomic<int> paints{0};
    std::vector<int32_t> renders;
    std::vector<std::vector<int32_t>> runs;  // the frames of each run
    std::vector<int> painted;
    std::vector<uint32_t> beeps;
    std::vector<int32_t> progress;
    int64_t clockKHz = 2400000;
};

class FrameCacheTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        plat::clock::UseVirtual(true);
        saved_ = ProgramSettingsSnapshot();
        {
            ProgramSettingsAccess s;
            ApplyFrameCacheLevel(*s, 1, 2400000);
            s->NoUseDynamicFrameCacheMemoryManagement = 0;
            s->CacheFaultBeep = 1;
        }
        SetFrameCachePlayback(&clock_);
        SetFrameCacheHost(&drawing_);
        SetVideoEngineTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(traceLock_);
            traces_.push_back(line);
        });
        ProjektParams p = VirtualParams("cache.vip");
        movie_ = CreateProjekt(&p, 0);
        ASSERT_NE(movie_, nullptr);
        movie_->pi_FrameRate = kFps;
        movie_->pi_Periods = kRate;
    }
    void TearDown() override {
        FlushOutCache();
        FlushInCache();
        SetVideoEngineTraceSink(nullptr);
        SetFrameCacheHost(nullptr);
        SetFrameCachePlayback(nullptr);
        {
            ProgramSettingsAccess s;
            *s = saved_;
        }
        plat::clock::UseVirtual(false);
        ProjektFixture::TearDown();
    }
    static void Set(int32_t ProgramSettings::*field, int32_t value) {
        ProgramSettingsAccess s;
        (*s).*field = value;
    }
    // Stores frames first..first+n-1 (tags equal to their frame numbers),
    // each with the next render sequence number as a render would.
    void StoreFrames(int32_t first, int32_t n) {
        for (int32_t f = first; f < first + n; ++f) {
            ++GetSampleBase()->sb_RenderSequence;
            IQZVideoFrame* frame = TaggedFrame(static_cast<uint8_t>(f));
            ASSERT_EQ(StoreOutFrame(movie_, frame, At(f)), 1);
            frame->Release();
        }
    }
    std::vector<int32_t> CachedFrames() {
        std::vector<int32_t> frames;
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        for (ListNode* n = ListFirst(&GetSampleBase()->sb_OutCacheList); n != nullptr; n = ListNext(n))
            frames.push_back(reinterpret_cast<FrameCacheEntry*>(n)->frameNumber);
        return frames;
    }
    int TracesContaining(const std::string& text) {
        std::lock_guard<std::mutex> hold(traceLock_);
        int n = 0;
        for (const std::string& t : traces_) n += t.find(text) != std::string::npos;
        return n;
    }
    // One frame period of playback: the timer shows the due frame, the main
    // frame's tick renders ahead, the clock moves on.
    void PlayOneFrame() {
        ShowCachedFrame(movie_, At(clock_.frame));
        PrepCacheFrame(movie_);
        ++clock_.frame;
    }

    FakePlayClock clock_;
    FakeDrawing drawing_;
    ProjektInfo* movie_ = nullptr;
    ProgramSettings saved_{};
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

// Eviction: never at five entries or fewer, never the shown entry; it stops
// at a shown head.
TEST_F(FrameCacheTest, EvictionKeepsFiveAndTheShownEntry) {
    struct Case {
        int32_t stored;
        int32_t shown;  // frame handed out, -1 none
        std::vector<int32_t> left;
    };
    const Case cases[] = {
        {4, -1, {0, 1, 2, 3}},
        {5, -1, {0, 1, 2, 3, 4}},
        {6, -1, {1, 2, 3, 4, 5}},
        {8, -1, {3, 4, 5, 6, 7}},
        {8, 0, {0, 1, 2, 3, 4, 5, 6, 7}},   // the oldest is shown: nothing goes
        {8, 2, {2, 3, 4, 5, 6, 7}},         // stops at the shown entry
        {8, 6, {3, 4, 5, 6, 7}},            // shown entry beyond the five kept
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, " << c.shown << " shown");
        FlushOutCache();
        StoreFrames(0, c.stored);
        if (c.shown >= 0) {
            IQZVideoFrame* f = GetOutFrameFromCache(movie_, At(c.shown));
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(TagOf(f), c.shown);
            f->Release();
        }
        EXPECT_EQ(EvictOutFrames(movie_), c.left.size() < static_cast<size_t>(c.stored));
        EXPECT_EQ(CachedFrames(), c.left);
        EXPECT_FALSE(EvictOutFrames(movie_));
    }
}

TEST_F(FrameCacheTest, LookupsFindTheOlderOfTwoFramesWithOneNumberAndRoundToTheNearestFrame) {
    IQZVideoFrame* older = TaggedFrame(10);
    IQZVideoFrame* newer = TaggedFrame(20);
    ASSERT_EQ(StoreOutFrame(movie_, older, At(3)), 1);
    ASSERT_EQ(StoreOutFrame(movie_, newer, At(3) + 10), 1);
    EXPECT_EQ(CachedFrames(), (std::vector<int32_t>{3, 3}));
    for (int32_t position : {At(3), At(3) - kSamplesPerFrame / 2 + 1, At(3) + kSamplesPerFrame / 2 - 1}) {
        IQZVideoFrame* got = GetOutFrameFromCache(movie_, position);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(TagOf(got), 10);
        got->Release();
    }
    EXPECT_EQ(GetOutFrameFromCache(movie_, At(4)), nullptr);
    EXPECT_EQ(TracesContaining("GetOutFrameFromCache == 0 for Frame    4"), 1);
    older->Release();
    newer->Release();
}

// A store needs the cache on and, with CacheOptions bit 0x2, a play unit
// that has started or runs.
TEST_F(FrameCacheTest, StoresOnlyWhileThePlayUnitStartsOrRuns) {
    struct Case {
        int32_t useCache, options, unitState, benchmark, stored;
    };
    const Case cases[] = {
        {1, 3, kPlayUnitRunning, 0, 1}, {1, 3, kPlayUnitStarted, 0, 1}, {1, 3, kPlayUnitNone, 0, 0},
        {1, 3, 0x100, 0, 0},            {1, 1, kPlayUnitNone, 0, 1},    {0, 3, kPlayUnitRunning, 0, 0},
        {1, 3, kPlayUnitNone, 1, 1},  // the render benchmark counts as playing
    };
    IQZVideoFrame* frame = TaggedFrame(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cache " << c.useCache << " options " << c.options << " unit "
                                        << c.unitState << " benchmark " << c.benchmark);
        FlushOutCache();
        Set(&ProgramSettings::UseDynamicFrameCache, c.useCache);
        Set(&ProgramSettings::CacheOptions, c.options);
        clock_.state = c.unitState;
        SetFrameCacheBenchmarkRunning(c.benchmark != 0);
        EXPECT_EQ(StoreOutFrame(movie_, frame, At(1)), c.stored);
        EXPECT_EQ(CachedFrames().size(), static_cast<size_t>(c.stored));
    }
    SetFrameCacheBenchmarkRunning(false);
    EXPECT_EQ(StoreOutFrame(nullptr, frame, 0), 0);
    EXPECT_EQ(StoreOutFrame(movie_, nullptr, 0), 0);
    frame->Release();
}

TEST_F(FrameCacheTest, TheTimerShowsDueFramesOnceAndPaintsOutsideTheLock) {
    StoreFrames(0, 8);
    for (int32_t f : {0, 0, 1, 2}) ShowCachedFrame(movie_, At(f));
    EXPECT_EQ(drawing_.painted, (std::vector<int>{0, 1, 2}));  // the same frame is not painted twice
    EXPECT_EQ(drawing_.lockFaults, 0);
    // Shown frames go, but five stay and the shown one stays.
    EXPECT_EQ(CachedFrames(), (std::vector<int32_t>{2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(drawing_.beeps.empty());
    EXPECT_FALSE(IsCacheOverloaded(movie_));
}

// With the out cache off the timer path renders and draws the frame itself
// (nothing is stored); a null project is left alone everywhere.
TEST_F(FrameCacheTest, WithTheCacheOffTheTimerDrawsDirectlyAndNullProjectsDoNothing) {
    StoreFrames(0, 7);
    Set(&ProgramSettings::UseDynamicFrameCache, 0);
    EXPECT_EQ(ShowCachedFrame(movie_, At(3)), 0);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{3}));
    EXPECT_TRUE(drawing_.painted.empty());
    EXPECT_EQ(GetOutFrameFromCache(movie_, At(3)), nullptr);
    EXPECT_EQ(PrepCacheFrame(movie_), 0);
    EXPECT_EQ(CachedFrames().size(), 5u) << "the timer path still evicts";

    Set(&ProgramSettings::UseDynamicFrameCache, 1);
    EXPECT_EQ(ShowCachedFrame(nullptr, At(3)), 0);
    EXPECT_EQ(GetOutFrameFromCache(nullptr, At(3)), nullptr);
    EXPECT_EQ(FindOutFrame(nullptr, At(3)), nullptr);
    EXPECT_FALSE(EvictOutFrames(nullptr));
    EXPECT_FALSE(IsCacheOverloaded(nullptr));
    EXPECT_EQ(PrepCacheFrame(nullptr), 0);
    FillOutCacheAtPlayStart(nullptr, 0);
    FlushAllFrameCaches(nullptr);
    FlushProjectFrameCaches(nullptr);
    ResetCacheOverload(nullptr, 0);
    EXPECT_EQ(CachedFrames().size(), 5u);
    EXPECT_TRUE(drawing_.painted.empty());
    EXPECT_EQ(drawing_.renders.size(), 1u);
}

// A miss paints the newest frame instead and marks the overload: one beep
// per overload, the trace at every miss. Enough frames ahead end it.
TEST_F(FrameCacheTest, MissesBeepOncePerOverloadAndShowTheNewestFrame) {
    Set(&ProgramSettings::NumberOfPreLoadFrames, 3);
    StoreFrames(0, 3);
    for (int32_t f = 5; f < 9; ++f) ShowCachedFrame(movie_, At(f));
    EXPECT_EQ(drawing_.painted, (std::vector<int>{2}));
    EXPECT_EQ(drawing_.beeps, (std::vector<uint32_t>{1000u * 1000 + 100}));
    EXPECT_EQ(TracesContaining("OverLoad 00:00:00:05 not fou nd---------"), 1);
    EXPECT_EQ(TracesContaining("not fou nd"), 4);
    EXPECT_TRUE(IsCacheOverloaded(movie_));

    StoreFrames(9, 3);
    ResetCacheOverload(movie_, At(8));
    EXPECT_TRUE(IsCacheOverloaded(movie_)) << "three frames ahead are not more than three";
    StoreFrames(12, 1);
    ResetCacheOverload(movie_, At(8));
    EXPECT_FALSE(IsCacheOverloaded(movie_));
    ShowCachedFrame(movie_, At(20));
    EXPECT_EQ(drawing_.beeps.size(), 2u);

    // Without the beep setting the overload is still marked and traced.
    FlushOutCache();
    GetSampleBase()->sb_CacheFlags = 0;
    Set(&ProgramSettings::CacheFaultBeep, 0);
    ShowCachedFrame(movie_, At(30));
    EXPECT_EQ(drawing_.beeps.size(), 2u);
    EXPECT_TRUE(IsCacheOverloaded(movie_));
    EXPECT_EQ(TracesContaining("OverLoad 00:00:01:05"), 1);
    EXPECT_EQ(drawing_.lockFaults, 0);
}

// The main frame's tick renders the frames missing ahead of the play frame,
// at most NumberOfReLoadFrames a tick, and never past MaxFrameCaches entries.
TEST_F(FrameCacheTest, TicksRenderAheadWithinTheReloadAndCacheLimits) {
    Set(&ProgramSettings::MaxFrameCaches, 12);
    Set(&ProgramSettings::NumberOfReLoadFrames, 3);
    clock_.frame = 4;
    EXPECT_EQ(PrepCacheFrame(movie_), 3);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(drawing_.runs, (std::vector<std::vector<int32_t>>{{4, 5, 6}})) << "a tick's frames render at once";
    EXPECT_EQ(CachedFrames(), (std::vector<int32_t>{4, 5, 6}));
    for (int tick = 0; tick < 10; ++tick) EXPECT_LE(PrepCacheFrame(movie_), 3);
    EXPECT_EQ(CachedFrames().size(), 12u);
    EXPECT_EQ(drawing_.renders.size(), 12u);
    EXPECT_EQ(PrepCacheFrame(movie_), 0);

    // Nothing while stopped or before the start.
    FlushOutCache();
    drawing_.renders.clear();
    clock_.playing = false;
    EXPECT_EQ(PrepCacheFrame(movie_), 0);
    clock_.playing = true;
    clock_.frame = -1;
    EXPECT_EQ(PrepCacheFrame(movie_), 0);
    EXPECT_TRUE(drawing_.renders.empty());

    // Past the loop's end the walk goes on at the loop start.
    clock_.frame = 8;
    clock_.loops = true;
    clock_.loopStart = At(2);
    clock_.loopEnd = At(10);
    Set(&ProgramSettings::NumberOfReLoadFrames, 5);
    EXPECT_EQ(PrepCacheFrame(movie_), 5);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{8, 9, 2, 3, 4}));
    EXPECT_EQ(drawing_.runs.back(), (std::vector<int32_t>{8, 9, 2, 3, 4}));

    // A loop shorter than the walk comes round to frames the tick already
    // chose: each renders once.
    FlushOutCache();
    drawing_.renders.clear();
    clock_.frame = 2;
    clock_.loopStart = At(2);
    clock_.loopEnd = At(4);
    EXPECT_EQ(PrepCacheFrame(movie_), 2);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{2, 3}));

    // A tick never chooses more frames than the cache has room for.
    FlushOutCache();
    drawing_.renders.clear();
    clock_.loops = false;
    Set(&ProgramSettings::MaxFrameCaches, 8);
    StoreFrames(20, 6);
    clock_.frame = 0;
    EXPECT_EQ(PrepCacheFrame(movie_), 2);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(drawing_.lockFaults, 0);
}

// A single frame goes through the one-frame draw; with the drawing host's
// run refused, every frame of a tick does, in the same order.
TEST_F(FrameCacheTest, FramesADrawingHostCannotRunAtOnceDrawOneAtATime) {
    struct OneAtATime : FakeDrawing {
        bool RenderFrameRun(ProjektInfo*, const int32_t*, int32_t, ICacheFrameSink&) override { return false; }
    } single;
    SetFrameCacheHost(&single);
    Set(&ProgramSettings::NumberOfReLoadFrames, 3);
    clock_.frame = 4;
    const int32_t sequence = GetSampleBase()->sb_RenderSequence;
    EXPECT_EQ(PrepCacheFrame(movie_), 3);
    EXPECT_EQ(single.renders, (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(CachedFrames(), (std::vector<int32_t>{4, 5, 6}));
    EXPECT_EQ(GetSampleBase()->sb_RenderSequence, sequence + 3);
    SetFrameCacheHost(&drawing_);
}

TEST_F(FrameCacheTest, PlayStartPreloadsFramesAndClearsTheRunningMark) {
    Set(&ProgramSettings::NumberOfPreLoadFrames, 4);
    StoreFrames(7, 1);
    FillOutCacheAtPlayStart(movie_, At(5) + 100);
    EXPECT_EQ(drawing_.renders, (std::vector<int32_t>{5, 6, 8}));  // 7 was cached
    EXPECT_EQ(drawing_.runs, (std::vector<std::vector<int32_t>>{{5, 6, 8}}));
    EXPECT_EQ(CachedFrames(), (std::vector<int32_t>{7, 5, 6, 8}));
    EXPECT_EQ(GetSampleBase()->sb_CacheFlags, kCachePreloadStarted);
    EXPECT_EQ(GetSampleBase()->sb_RenderSequence, 2);
    EXPECT_EQ(clock_.lastFrames, (std::vector<int32_t>{5, 6, 7, 8, -999}));
    EXPECT_EQ(drawing_.progress, (std::vector<int32_t>{kPreloadProgressString * 1000 + 4, -1}));

    // Nothing without a play unit or with the cache off.
    drawing_.renders.clear();
    FlushOutCache();
    clock_.state = kPlayUnitNone;
    FillOutCacheAtPlayStart(movie_, 0);
    clock_.state = kPlayUnitRunning;
    Set(&ProgramSettings::UseDynamicFrameCache, 0);
    FillOutCacheAtPlayStart(movie_, 0);
    EXPECT_TRUE(drawing_.renders.empty());
}

// A hardware output device plays from its own buffer: the preload fills as
// many frames as the buffer holds (no more than the preload count, which
// also applies in state 2), and each frame is shown to every device object
// (actions 3 and 4 with the cached frame) before its number goes in.
class FakeDeviceBuffer : public ICacheDeviceFrameBuffer {
public:
    void Reset() override { puts.push_back(-1); }
    void GetCapacity(int32_t* c, int32_t* s) override {
        *c = capacity;
        *s = state;
    }
    void PutFrame(int32_t frame) override { puts.push_back(frame); }
    int32_t DeviceObjectCount() override { return objects; }
    HRESULT DoDeviceAction(int32_t object, int32_t action, CacheDeviceActionRecord* r) override {
        if (OutCacheLock().IsHeldByCurrentThread()) ++lockFaults;
        actions.push_back(std::to_string(object) + ":" + std::to_string(action) + ":" + std::to_string(r->size) + ":" +
                          std::to_string(TagOf(r->frame)) + ":" + std::to_string(r->tag) + ":" + std::to_string(r->height));
        return S_OK;
    }
    int32_t capacity = 0, state = 0, objects = 0, lockFaults = 0;
    std::vector<int32_t> puts;
    std::vector<std::string> actions;
};

class FrameCacheDeviceTest : public FrameCacheTest {
protected:
    struct DeviceDrawing : FakeDrawing {
        ICacheDeviceFrameBuffer* DeviceFrameBuffer(ProjektInfo*) override { return buffer; }
        ICacheDeviceFrameBuffer* buffer = nullptr;
    };
    void SetUp() override {
        FrameCacheTest::SetUp();
        device_.buffer = &buffer_;
        SetFrameCacheHost(&device_);
        Set(&ProgramSettings::NumberOfPreLoadFrames, 4);
    }
    FakeDeviceBuffer buffer_;
    DeviceDrawing device_;
};

TEST_F(FrameCacheDeviceTest, PreloadFillsTheDeviceBuffer) {
    struct Case {
        int32_t capacity, state;
        std::vector<int32_t> puts;
    };
    const Case cases[] = {
        {3, 0, {-1, 5, 6, 7}},
        {8, 0, {-1, 5, 6, 7, 8}},  // larger than the preload: the preload count
        {3, 2, {-1, 5, 6, 7, 8}},  // state 2: the preload count
        {0, 0, {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "capacity " << c.capacity << " state " << c.state);
        FlushOutCache();
        buffer_.puts.clear();
        buffer_.capacity = c.capacity;
        buffer_.state = c.state;
        FillOutCacheAtPlayStart(movie_, At(5));
        EXPECT_EQ(buffer_.puts, c.puts);
        EXPECT_TRUE(buffer_.actions.empty()) << "no device objects";
    }
    EXPECT_TRUE(drawing_.renders.empty()) << "the device's drawing host renders";
    EXPECT_EQ(device_.renders.size(), 11u);

    // With device objects each one gets actions 3 and 4 with the record.
    FlushOutCache();
    buffer_.puts.clear();
    buffer_.capacity = 2;
    buffer_.objects = 2;
    FillOutCacheAtPlayStart(movie_, At(5));
    EXPECT_EQ(buffer_.actions, (std::vector<std::string>{"0:3:104:5:1:4", "0:4:104:5:1:4", "1:3:104:5:1:4",
                                                          "1:4:104:5:1:4", "0:3:104:6:1:4", "0:4:104:6:1:4",
                                                          "1:3:104:6:1:4", "1:4:104:6:1:4"}));
    EXPECT_EQ(buffer_.puts, (std::vector<int32_t>{-1, 5, 6}));
    EXPECT_EQ(buffer_.lockFaults, 0);

    // The timer tick feeds the frames it renders ahead.
    buffer_.puts.clear();
    buffer_.objects = 0;
    Set(&ProgramSettings::NumberOfReLoadFrames, 2);
    clock_.frame = 5;
    EXPECT_EQ(PrepCacheFrame(movie_), 2);
    EXPECT_EQ(buffer_.puts, (std::vector<int32_t>{7, 8}));
}

TEST_F(FrameCacheTest, FlushingReleasesEveryFrameAndEntry) {
    const int64_t entryBytes = MemTypeBytes[kFrameCacheMemType].load();
    IQZVideoFrame* kept = TaggedFrame(1);
    for (int32_t f = 0; f < 9; ++f) ASSERT_EQ(StoreOutFrame(movie_, kept, At(f)), 1);
    EXPECT_TRUE(EvictOutFrames(movie_));  // four into the free list, still holding the frame
    OutCacheUsage u = GetOutCacheUsage();
    EXPECT_EQ(u.entries, 5);
    EXPECT_EQ(u.freeEntries, 4);
    EXPECT_EQ(u.frameBytes, 9 * kept->GetSize());
    EXPECT_EQ(u.entryBytes, 9 * static_cast<int64_t>(sizeof(FrameCacheEntry)));
    EXPECT_EQ(MemTypeBytes[kFrameCacheMemType].load() - entryBytes, u.entryBytes);

    GetSampleBase()->sb_RenderSequence = 40;
    FlushAllFrameCaches(movie_);
    u = GetOutCacheUsage();
    EXPECT_EQ(u.entries + u.freeEntries, 0);
    EXPECT_EQ(MemTypeBytes[kFrameCacheMemType].load(), entryBytes);
    EXPECT_EQ(GetSampleBase()->sb_RenderSequence, -1);
    EXPECT_EQ(clock_.lastFrames, (std::vector<int32_t>{0}));
    EXPECT_EQ(kept->AddRef(), 2u) << "the cache let go of every reference";
    kept->Release();
    kept->Release();

    // A picture of the project goes from the frame workers' cache too; only
    // an arrangement's frame caches are flushed.
    struct Workers : IFrameCacheWorkers {
        void RemoveProjectPictures(ProjektInfo*, uint32_t mask) override { masks.push_back(mask); }
        std::vector<uint32_t> masks;
    } workers;
    SetFrameCacheWorkers(&workers);
    StoreFrames(0, 2);
    movie_->pi_Type = PI_TYPE_WAVE;
    FlushProjectFrameCaches(movie_);
    EXPECT_EQ(CachedFrames().size(), 2u);
    movie_->pi_Type = PI_TYPE_VIRTUAL;
    FlushProjectFrameCaches(movie_);
    EXPECT_TRUE(CachedFrames().empty());
    EXPECT_EQ(workers.masks, (std::vector<uint32_t>{3, 3}));
    SetFrameCacheWorkers(nullptr);
}

// With cache memory management on, playback reuses the evicted entries:
// once the cache is warm no entry is allocated. With it off every evicted
// entry is freed and the next store allocates again.
TEST_F(FrameCacheTest, SteadyPlaybackAllocatesNoEntries) {
    for (int32_t freeEvicted : {0, 1}) {
        SCOPED_TRACE(testing::Message() << "NoUseDynamicFrameCacheMemoryManagement " << freeEvicted);
        FlushOutCache();
        Set(&ProgramSettings::NoUseDynamicFrameCacheMemoryManagement, freeEvicted);
        clock_.frame = 0;
        FillOutCacheAtPlayStart(movie_, 0);
        for (int i = 0; i < 40; ++i) PlayOneFrame();
        const int64_t allocated = GetOutCacheUsage().entriesAllocated;
        const int64_t liveBlocks = AllocationCount.load();
        for (int i = 0; i < 200; ++i) PlayOneFrame();
        const OutCacheUsage u = GetOutCacheUsage();
        EXPECT_LE(u.entries, 30);
        if (freeEvicted == 0) {
            EXPECT_EQ(u.entriesAllocated, allocated);
            EXPECT_EQ(AllocationCount.load(), liveBlocks);
        } else {
            EXPECT_GE(u.entriesAllocated - allocated, 200);
            EXPECT_EQ(u.freeEntries, 0);
        }
        EXPECT_FALSE(IsCacheOverloaded(movie_));
    }
    EXPECT_EQ(drawing_.lockFaults, 0);
}

TEST_F(FrameCacheTest, CacheLevelsSetTheCacheSettings) {
    struct Case {
        int32_t level;
        int64_t clockKHz;
        int32_t useOut, useIn, stored;
    };
    const Case cases[] = {
        {0, 2400000, 0, 0, 0}, {1, 2400000, 1, 0, 1}, {2, 2400000, 1, 1, 2},
        {2, 999999, 1, 0, 1},  {2, 1000000, 1, 1, 2}, {2, 0, 1, 1, 2},  // an unknown clock is not slow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.clockKHz << " kHz");
        ProgramSettings s{};
        s.Flags = c.useOut != 0 ? 0 : FLAG_AVI_PRIO | 1;
        ApplyFrameCacheLevel(s, c.level, c.clockKHz);
        EXPECT_EQ(s.UseDynamicFrameCache, c.useOut);
        EXPECT_EQ(s.UseDynamicInFrameCache, c.useIn);
        EXPECT_EQ(s.UseHiPrioTimer, c.useOut);
        EXPECT_EQ((s.Flags & FLAG_AVI_PRIO) != 0, c.useOut != 0);
        EXPECT_EQ(s.DynamicFrameCacheSize, c.stored);
        EXPECT_EQ(s.MaxFrameCaches, 30);
        EXPECT_EQ(s.NumberOfPreLoadFrames, 10);
        EXPECT_EQ(s.NumberOfReLoadFrames, 2);
        EXPECT_EQ(s.InFrameBlockSize, 11);
    }

    // The whole configuration stops playback of the current project and
    // flushes its caches.
    StoreFrames(0, 3);
    host_.current = movie_;
    drawing_.clockKHz = 900000;
    ConfigureFrameCache(2);
    EXPECT_EQ(clock_.stops, 1);
    EXPECT_TRUE(CachedFrames().empty());
    const ProgramSettings now = ProgramSettingsSnapshot();
    EXPECT_EQ(now.DynamicFrameCacheSize, 1);
    EXPECT_EQ(now.UseDynamicInFrameCache, 0);
}

// The source-frame cache never holds an entry, whatever its setting says.
TEST_F(FrameCacheTest, TheInCacheStoresAndFindsNothing) {
    Set(&ProgramSettings::UseDynamicInFrameCache, 1);
    IQZVideoFrame* frame = TaggedFrame(3);
    EXPECT_EQ(PutInFrame(movie_, movie_, frame, 1000, At(1), 7), nullptr);
    EXPECT_EQ(GetInFrameFromCache(movie_, movie_, 1000), nullptr);
    EXPECT_EQ(FindInFrame(movie_, nullptr, 1000), nullptr);
    EXPECT_EQ(GetSampleBase()->sb_InCacheCount, 0);
    ReleaseMarkedInFrames(movie_, 0);
    EXPECT_EQ(frame->AddRef(), 2u);
    frame->Release();
    frame->Release();
}

// Without a drawing host the engine renders the arrangement into the cache
// (nothing is painted: there is no output device); the render leaves every
// track's flags as they were.
TEST_F(FrameCacheTest, TheEngineRendersIntoTheCacheWithoutADrawingHost) {
    SetFrameCacheHost(nullptr);
    movie_->pi_Res[0] = 32;
    movie_->pi_Res[1] = 16;
    std::vector<uint32_t> flags;
    for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        flags.push_back(t->si_TrackFlags);
    EXPECT_EQ(RenderFrameIntoCache(movie_, At(2)), 0);
    ASSERT_EQ(CachedFrames(), (std::vector<int32_t>{2}));
    IQZVideoFrame* got = GetOutFrameFromCache(movie_, At(2));
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->GetBitmapInfoHeader()->biWidth, 32);
    got->Release();
    std::vector<uint32_t> after;
    for (auto* t = ListFirstAs<SampleInfo>(&movie_->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        after.push_back(t->si_TrackFlags);
    EXPECT_EQ(after, flags);
    EXPECT_EQ(ShowCachedFrame(movie_, At(2)), 0);  // found, but nowhere to paint
    clock_.state = kPlayUnitNone;  // not active: nothing rendered
    RenderFrameIntoCache(movie_, At(3));
    EXPECT_EQ(CachedFrames().size(), 1u);
}

// The timer thread shows and evicts while the user-interface thread renders
// ahead, stores (under the draw lock) and flushes: painting happens outside
// the cache locks, so the two threads never wait for each other in a circle.
TEST_F(FrameCacheTest, ConcurrencyTimerShowsWhileTheUiRenders) {
    Set(&ProgramSettings::NumberOfReLoadFrames, 4);
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        int32_t frame = 0;
        while (!stop.load()) {
            {
                PLAYBACK_LOCK_GUARD(hold);
                ShowCachedFrame(movie_, At(frame));
                ResetCacheOverload(movie_, At(frame));
            }
            clock_.frame = ++frame;
            std::this_thread::yield();
        }
    });
    // However the threads are scheduled, both sides get to work.
    for (int tick = 0; tick < 400 || (drawing_.paints.load() < 20 && tick < 1000000); ++tick) {
        PrepCacheFrame(movie_);
        if (tick % 100 == 99) FlushAllFrameCaches(movie_);
    }
    stop = true;
    timer.join();
    EXPECT_FALSE(drawing_.renders.empty());
    EXPECT_FALSE(drawing_.painted.empty());
    EXPECT_EQ(drawing_.lockFaults, 0);
    EXPECT_LE(GetOutCacheUsage().entries, 30);
}

// Pictures shortly before their objects start are handed to the frame
// workers for preloading, unless the out cache holds the frame or the
// picture is marked; pictures left behind lose their preloaded mark.
class PicturePreparationTest : public query_test::QueryFixture {
protected:
    struct Workers : IFrameCacheWorkers {
        uint32_t ThreadedArrangerHandlingFlags() override { return flags; }
        int32_t BitmapPreloadTimeMs() override { return 1000; }
        bool PreloadPicture(ProjektInfo*, PlayListEntry* object, int32_t position) override {
            preloads.push_back({object, position});
            return true;
        }
        uint32_t flags = 0x10;
        std::vector<std::pair<PlayListEntry*, int32_t>> preloads;
    };
    void SetUp() override {
        QueryFixture::SetUp();
        SetFrameCacheWorkers(&workers_);
        rate_ = movie_->pi_Periods;
        picture_ = Add(1, 10 * rate_, 20 * rate_, SI_FLAG_PICTURE);
        ASSERT_NE(picture_, nullptr);
        cache_ = new BMProject("still.jpg", 64, 48, 0, 5);
        ASSERT_TRUE(SetProjektPictureCache(Media(SI_FLAG_PICTURE), cache_));
    }
    void TearDown() override {
        SetFrameCacheWorkers(nullptr);
        QueryFixture::TearDown();
    }
    Workers workers_;
    int32_t rate_ = 0;
    PlayListEntry* picture_ = nullptr;
    BMProject* cache_ = nullptr;
};

TEST_F(PicturePreparationTest, PicturesAboutToStartArePreloadedOnce) {
    struct Case {
        double seconds;
        bool preloaded;
    };
    // The preload window is [9 s, 10 s).
    for (const Case& c : {Case{8.9, false}, Case{9.0, true}, Case{9.99, true}, Case{10.0, false}, Case{15.0, false}}) {
        SCOPED_TRACE(c.seconds);
        workers_.preloads.clear();
        EXPECT_EQ(PreparePictureObjects(movie_, static_cast<int32_t>(c.seconds * rate_)), 1);
        ASSERT_EQ(workers_.preloads.size(), c.preloaded ? 1u : 0u);
        if (c.preloaded) {
            EXPECT_EQ(workers_.preloads[0].first, picture_);
            EXPECT_EQ(workers_.preloads[0].second, 10 * rate_);
        }
    }
    // A marked picture is not asked for again; past its end the mark goes.
    workers_.preloads.clear();
    cache_->SetFlags(BMFLAG_PRELOADED);
    PreparePictureObjects(movie_, static_cast<int32_t>(9.5 * rate_));
    EXPECT_TRUE(workers_.preloads.empty());
    PreparePictureObjects(movie_, 15 * rate_);
    EXPECT_EQ(cache_->Flags() & BMFLAG_PRELOADED, BMFLAG_PRELOADED) << "still inside the object";
    PreparePictureObjects(movie_, 20 * rate_);
    EXPECT_EQ(cache_->Flags() & BMFLAG_PRELOADED, 0u);
    // Off without the workers' setting or for a project without tracks.
    workers_.flags = 0;
    EXPECT_EQ(PreparePictureObjects(movie_, static_cast<int32_t>(9.5 * rate_)), 0);
    workers_.flags = 0x10;
    ProjektInfo* empty = CreateMovie("Empty", 0);
    if (empty != nullptr && ListIsEmpty(&empty->pi_SampleInfoList)) {
        EXPECT_EQ(PreparePictureObjects(empty, 0), 0);
    }
    EXPECT_EQ(PreparePictureObjects(nullptr, 0), 0);
    EXPECT_TRUE(workers_.preloads.empty());
}

TEST_F(PicturePreparationTest, AFrameTheOutCacheHoldsIsNotPreloaded) {
    ProgramSettings saved = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 0);
        s->CacheOptions = 1;  // stores without a play unit
    }
    IQZVideoFrame* frame = TaggedFrame(1);
    ASSERT_EQ(StoreOutFrame(movie_, frame, 10 * rate_), 1);
    frame->Release();
    EXPECT_EQ(PreparePictureObjects(movie_, static_cast<int32_t>(9.5 * rate_)), 1);
    EXPECT_TRUE(workers_.preloads.empty());
    FlushOutCache();
    PreparePictureObjects(movie_, static_cast<int32_t>(9.5 * rate_));
    EXPECT_EQ(workers_.preloads.size(), 1u);
    ProgramSettingsAccess s;
    *s = saved;
}

// The render benchmark: every frame goes through the drawing code into the
// out cache, which is trimmed behind it; each frame takes 40 ms here, so the
// 1000 frames take exactly real time. Escape ends it early with the average
// still the duration / 1000. The project's range comes back on every path.
class BenchmarkDrawing : public FakeDrawing {
public:
    HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) override {
        plat::clock::Advance(40);
        if (static_cast<int32_t>(renders.size()) + 1 == escapeAfter) plat::ui::SetKeyDown(VK_ESCAPE, true);
        activeDuringRender = activeDuringRender && IsOutCacheActive(project);
        return FakeDrawing::DrawRealTimeBMPandAvi(project, position, flags);
    }
    void AdvanceProgress(int32_t step) override { progressed += step; }
    int32_t escapeAfter = -1;
    int64_t progressed = 0;
    bool activeDuringRender = true;
};

// A window that only counts the frame maps asked of it.
class CountingDebugWindow : public IFrameCacheDebugWindow {
public:
    void PlotFrameCache(int32_t frame) override { frames.push_back(frame); }
    void ClearCachePlot() override {}
    void PlotTimePoint(uint32_t) override {}
    void PlotTimeSpan(uint32_t, uint32_t, uint32_t) override {}
    void PlotFrameTime(uint32_t, int32_t, int32_t) override {}
    void PlotVbiSync(uint32_t, uint32_t, int32_t, int32_t) override {}
    void ResetTimeline() override {}
    void DrawTimelineGrid(uint32_t, uint32_t, uint32_t) override {}
    std::vector<int32_t> frames;
};

TEST_F(FrameCacheTest, RenderBenchmarkRunsThousandFramesOrUntilEscape) {
    struct Case {
        int32_t escapeAfter;
        int32_t frames;
        const char* report;
    };
    const Case cases[] = {
        {-1, 1000, "Duration: 40000 ms\nAverage per Frame 40 ms\nPercent Realtime 100"},
        {250, 250, "Duration: 10000 ms\nAverage per Frame 10 ms\nPercent Realtime 25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.escapeAfter);
        BenchmarkDrawing drawing;
        drawing.escapeAfter = c.escapeAfter;
        CountingDebugWindow window;
        SetFrameCacheHost(&drawing);
        SetFrameCacheDebugWindow(&window);
        Set(&ProgramSettings::CacheOptions, 0x2);  // only while a play unit runs ...
        clock_.state = kPlayUnitNone;              // ... and none does
        movie_->pi_Positions[0] = 123;
        movie_->pi_Positions[1] = 456;
        const RenderBenchmarkResult r = RenderBenchmarkFrames(movie_, 0);
        plat::ui::SetKeyDown(VK_ESCAPE, false);
        SetFrameCacheDebugWindow(nullptr);
        SetFrameCacheHost(&drawing_);
        EXPECT_EQ(r.framesRendered, c.frames);
        EXPECT_EQ(r.cancelled, c.escapeAfter > 0);
        char text[160];
        FormatRenderBenchmarkReport(r, text, sizeof text);
        EXPECT_STREQ(text, c.report);
        EXPECT_TRUE(drawing.activeDuringRender);  // the benchmark counts as playing
        EXPECT_FALSE(IsOutCacheActive(movie_));
        ASSERT_EQ(static_cast<int32_t>(drawing.renders.size()), c.frames);
        EXPECT_EQ(drawing.renders.back(), c.frames - 1);
        EXPECT_EQ(window.frames.size(), static_cast<size_t>(c.frames));
        EXPECT_LE(CachedFrames().size(), static_cast<size_t>(kOutCacheKeptEntries) + 1);
        EXPECT_EQ(drawing.progress.front(), kRenderBenchmarkProgressString * 1000 + kRenderBenchmarkLength);
        EXPECT_EQ(drawing.progress.back(), -1);
        EXPECT_EQ(drawing.progressed, int64_t{c.frames} * kRenderBenchmarkStep);
        EXPECT_EQ(movie_->pi_Positions[0], 123);
        EXPECT_EQ(movie_->pi_Positions[1], 456);
        FlushOutCache();
    }
    EXPECT_EQ(RunRenderBenchmark(nullptr, 0, 0), 0);
}

}  // namespace frame_cache_test
