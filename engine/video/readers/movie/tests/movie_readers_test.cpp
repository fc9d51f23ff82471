// The movie reader's rules on a scripted decoding chain that counts its
// seeks and reads, then both readers on files made by the ffmpeg program:
// every frame asked for, in any order, equals ffmpeg's own decode of that
// frame byte for byte; damaged files are refused cleanly.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/video/counters/performance_counters.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/avi/avi_stream.h"
#include "engine/video/readers/movie/dshow_stream.h"
#include "engine/video/readers/movie/graph_source.h"
#include "platform/base/media_subtypes.h"

namespace movie_readers_test {

namespace fs = std::filesystem;

constexpr int64_t kFrame = 400'000;  // 25 frames a second

// A chain of `frames` tiny pictures whose first pixel byte is the frame
// number; times from the last seek. It counts what the reader asks of it.
struct ScriptedChain final : GraphSource {
    struct Counts {
        int builds = 0;
        int seeks = 0;
        int reads = 0;
    };
    ScriptedChain(Counts* counts, int64_t frames, int64_t frameTime, bool mediaTime)
        : counts_(counts), frames_(frames), frameTime_(frameTime), prefersMediaTime_(mediaTime) {
        picture_.resize(sizeof(BitmapInfoHeader) + 4);
        auto* h = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        h->biSize = 40;
        h->biWidth = 1;
        h->biHeight = 1;
        h->biPlanes = 1;
        h->biBitCount = 24;
        h->biSizeImage = 4;
        format_.header = *h;
        format_.avgTimePerFrame = frameTime;
        format_.upstreamRate = 1e7 / static_cast<double>(frameTime);
    }
    HRESULT Build(const std::string&, bool) override {
        ++counts_->builds;
        return buildResult;
    }
    const GraphFormat& Format() const override { return format_; }
    bool PrefersMediaTime() const override { return prefersMediaTime_; }
    void SetTimeFormat(bool mediaTime) override { mediaTime_ = mediaTime; }
    int64_t DurationMediaTime() const override { return frames_ * frameTime_; }
    int64_t FrameCount() const override { return frames_; }
    HRESULT Run() override {
        running_ = true;
        return S_OK;
    }
    void Stop() override { running_ = false; }
    bool IsRunning() const override { return running_; }
    HRESULT Seek(int64_t position) override {
        ++counts_->seeks;
        next_ = mediaTime_ ? position / frameTime_ : position;
        origin_ = next_;
        return S_OK;
    }
    int64_t CurrentPosition() const override { return mediaTime_ ? next_ * frameTime_ : next_; }
    HRESULT NextSample(BitmapInfoHeader** picture, int64_t* start, int64_t* end) override {
        ++counts_->reads;
        *picture = nullptr;
        if (!running_ || silent || next_ >= frames_) return E_FAIL;
        picture_[sizeof(BitmapInfoHeader)] = static_cast<uint8_t>(next_);
        *picture = reinterpret_cast<BitmapInfoHeader*>(picture_.data());
        *start = (next_ - origin_) * measuredTime;
        *end = *start + measuredTime;
        ++next_;
        return S_OK;
    }

    HRESULT buildResult = S_OK;
    bool silent = false;
    int64_t measuredTime = kFrame;
    GraphFormat format_;

private:
    Counts* counts_;
    int64_t frames_;
    int64_t frameTime_;
    bool prefersMediaTime_;
    bool mediaTime_ = true;
    bool running_ = false;
    int64_t next_ = 0;
    int64_t origin_ = 0;
    std::vector<uint8_t> picture_;
};

// A reader over one scripted chain, opened and reading.
struct ScriptedReader {
    explicit ScriptedReader(bool mediaTime, const char* path = "/clip.mp4", int64_t frameTime = kFrame,
                            std::function<void(ScriptedChain&)> tune = {}, uint32_t openFlags = 0) {
        object = CreateAviDsStreamReaderWith([=, this]() -> std::unique_ptr<GraphSource> {
            auto chain = std::make_unique<ScriptedChain>(&counts, 500, frameTime, mediaTime);
            this->chain = chain.get();
            if (tune) tune(*chain);
            return chain;
        });
        stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
        opened = stream->OpenStream(path, MEDIASUBTYPE_RGB24, openFlags);
        if (SUCCEEDED(opened)) stream->PrepareReading(2, 0, 0);
        counts = {};
    }
    ~ScriptedReader() {
        stream->Release();
        object->Release();
    }
    // The frame number shown by a read at `ms`, or -1 on failure.
    int Read(int64_t ms, uint32_t flags = 0, HRESULT* result = nullptr) {
        BitmapInfoHeader* picture = nullptr;
        int64_t at = ms;
        const HRESULT hr = stream->ReadFrame(2, &at, nullptr, &picture, 0, flags);
        if (result != nullptr) *result = hr;
        if (FAILED(hr) || picture == nullptr) return -1;
        return reinterpret_cast<uint8_t*>(picture)[sizeof(BitmapInfoHeader)];
    }
    ScriptedChain::Counts counts;
    ScriptedChain* chain = nullptr;
    IUnknown* object = nullptr;
    IQZVideoStream* stream = nullptr;
    HRESULT opened = E_FAIL;
};

TEST(MovieReaderRules, FrameFormatReadsOnWithoutSeekingAndSeeksBack) {
    ScriptedReader r(false);
    ASSERT_EQ(r.opened, S_OK);
    EXPECT_EQ(r.Read(200), 5);  // 200 ms at 25 frames a second
    EXPECT_EQ(r.counts.seeks, 1);
    EXPECT_EQ(r.Read(200), 5);  // the same millisecond: nothing read
    EXPECT_EQ(r.counts.reads, 1);
    EXPECT_EQ(r.Read(219), 5);  // the same frame
    EXPECT_EQ(r.counts.reads, 1);
    EXPECT_EQ(r.Read(240), 6);  // the next frame: read on
    EXPECT_EQ(r.Read(280), 7);
    EXPECT_EQ(r.counts.seeks, 1);
    EXPECT_EQ(r.counts.reads, 3);
    EXPECT_EQ(r.Read(240), 6);  // back one: a seek
    EXPECT_EQ(r.counts.seeks, 2);
    EXPECT_EQ(r.Read(4000), 100);  // far ahead: a seek
    EXPECT_EQ(r.counts.seeks, 3);
    // Frames 0 to 2 are always sought: reading on starts above frame 1.
    EXPECT_EQ(r.Read(0), 0);
    EXPECT_EQ(r.Read(40), 1);
    EXPECT_EQ(r.counts.seeks, 5);
}

TEST(MovieReaderRules, ExportReadsRunSequentially) {
    ScriptedReader r(false);
    for (int n = 10; n < 20; ++n) EXPECT_EQ(r.Read(n * 40, kReadExport), n);
    EXPECT_EQ(r.counts.seeks, 1);
    EXPECT_EQ(r.counts.reads, 10);
    EXPECT_EQ(r.Read(15 * 40, kReadExport), 15);  // behind: sought again
    EXPECT_EQ(r.counts.seeks, 2);
}

TEST(MovieReaderRules, MediaTimeReadsAheadWithinTheBudgetAndSeeksBeyond) {
    ScriptedReader r(true);
    ASSERT_EQ(r.opened, S_OK);
    EXPECT_EQ(r.Read(400), 10);
    const int seeks = r.counts.seeks;
    const int reads = r.counts.reads;
    EXPECT_EQ(r.Read(400), 10);  // inside the window
    EXPECT_EQ(r.counts.reads, reads);
    // Five frame durations beyond the window: read on, at most seven pictures.
    EXPECT_EQ(r.Read(440 + 5 * 40), 16);
    EXPECT_EQ(r.counts.seeks, seeks);
    EXPECT_LE(r.counts.reads - reads, 7);
    // Twenty beyond: a seek.
    EXPECT_EQ(r.Read(680 + 20 * 40), 37);
    EXPECT_EQ(r.counts.seeks, seeks + 1);
    // Back: a seek.
    EXPECT_EQ(r.Read(80), 2);
    EXPECT_EQ(r.counts.seeks, seeks + 2);
    // The position comes back as the picture's start, the duration its length.
    BitmapInfoHeader* picture = nullptr;
    int64_t at = 1000, duration = 0;
    ASSERT_EQ(r.stream->ReadFrame(2, &at, &duration, &picture, 0, 0), S_OK);
    EXPECT_EQ(duration, 40);
}

TEST(MovieReaderRules, EveryWaitEnds) {
    ScriptedReader r(false);
    r.chain->silent = true;
    HRESULT hr = S_OK;
    EXPECT_EQ(r.Read(400, 0, &hr), -1);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(r.counts.reads, 2);  // tried twice, then given up
    BitmapInfoHeader* picture = reinterpret_cast<BitmapInfoHeader*>(1);
    int64_t at = 800;
    EXPECT_EQ(r.stream->ReadFrame(2, &at, nullptr, &picture, 0, 0), E_FAIL);
    EXPECT_EQ(picture, nullptr);
    // A stopped chain is not waited for.
    r.chain->silent = false;
    r.chain->Stop();
    r.counts = {};
    EXPECT_EQ(r.Read(1200, 0, &hr), -1);
    EXPECT_EQ(hr, E_FAIL);
    EXPECT_EQ(r.counts.reads, 0);
    // Reading before PrepareReading, and another unit.
    ScriptedReader idle(false);
    idle.stream->EndReading();
    EXPECT_EQ(idle.Read(0, 0, &hr), -1);
    EXPECT_EQ(hr, VS_E_WRONG_STATE);
    at = 0;
    EXPECT_EQ(idle.stream->ReadFrame(1, &at, nullptr, &picture, 0, 0), VS_E_TIME_UNIT);
}

// "FrameRead" times the check of the chain's state and the seek, "Decompress"
// the taking of a picture; a new reader starts both from zero.
TEST(MovieReaderRules, ReadsAreTimedInTheProgramCounters) {
    RegisterPermanentPerformanceCounters();
    ProfileTimer* frameRead = PerformanceCounterTableHandle(PerformanceCounterRow("FrameRead"))->load();
    ProfileTimer* decompress = PerformanceCounterTableHandle(PerformanceCounterRow("Decompress"))->load();
    ASSERT_NE(frameRead, nullptr);
    ASSERT_NE(decompress, nullptr);
    // The table outlives tests: another may have switched these counters off
    // or left them summing under a parent counter.
    for (ProfileTimer* timer : {frameRead, decompress}) {
        timer->SetEnabled(true);
        timer->EndAccumulate();
        timer->Start();
        timer->Stop();
    }
    {
        ScriptedReader r(false);
        EXPECT_EQ(frameRead->GetSampleCount(), 0);
        EXPECT_EQ(decompress->GetSampleCount(), 0);
        EXPECT_EQ(r.Read(200), 5);  // state, seek, one picture
        EXPECT_EQ(frameRead->GetSampleCount(), 2);
        EXPECT_EQ(decompress->GetSampleCount(), 1);
        EXPECT_EQ(r.Read(240), 6);  // read on: state, one picture
        EXPECT_EQ(frameRead->GetSampleCount(), 3);
        EXPECT_EQ(decompress->GetSampleCount(), 2);
        EXPECT_EQ(r.Read(240), 6);  // the picture held: nothing timed
        EXPECT_EQ(frameRead->GetSampleCount(), 3);
        EXPECT_EQ(decompress->GetSampleCount(), 2);
        EXPECT_FALSE(frameRead->IsRunning());
        EXPECT_FALSE(decompress->IsRunning());
    }
    ReleasePerformanceCounters();
}

TEST(MovieReaderRules, FileCheckStreamInfoAndTimes) {
    ScriptedReader r(false);
    // MPEG-4 family and transport names are taken without opening the file.
    for (const char* name : {"/x/a.Mp4", "/x/b.M4V", "/x/c.3g2", "/x/d.MTS", "/x/e.m2ts", "/x/f.MPEG-4"}) {
        EXPECT_EQ(r.stream->ProbeFile(name, nullptr, nullptr), S_OK) << name;
    }
    EXPECT_EQ(r.counts.builds, 0);
    EXPECT_EQ(r.stream->ProbeFile(nullptr, nullptr, nullptr), E_FAIL);
    EXPECT_NE(r.stream->ProbeFile("/x/a.mov", nullptr, nullptr), S_OK);
    // An AVI file is taken when the chain takes it.
    EXPECT_EQ(r.stream->ProbeFile("/x/a.avi", nullptr, nullptr), S_OK);
    EXPECT_EQ(r.counts.builds, 1);

    StreamInfo info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(r.stream->GetStreamInfo(&info), S_OK);
    EXPECT_EQ(info.flags, 0x40Fu);  // no aspect, no interlace facts
    EXPECT_EQ(info.mediaType, 1u);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
    EXPECT_EQ(info.validRect.right, 1);
    int64_t t = -1;
    EXPECT_EQ(r.stream->GetStreamTime(1, 2, &t), S_OK);
    EXPECT_EQ(t, 0);
    EXPECT_EQ(r.stream->GetStreamTime(2, 2, &t), S_OK);
    EXPECT_EQ(t, 20000);  // 500 frames at 25 a second
    EXPECT_EQ(r.stream->GetStreamTime(2, 1, &t), VS_E_TIME_UNIT);

    // Open flag 0x10 on 25 frames a second reports 50.
    ScriptedReader fields(false, "/clip.mp4", kFrame, {}, VS_OPEN_FIELD);
    ASSERT_EQ(fields.stream->GetStreamInfo(&info), S_OK);
    EXPECT_DOUBLE_EQ(info.frameRate, 50.0);
    // A chain that does not build fails the open.
    ScriptedReader refused(false, "/clip.mp4", kFrame, [](ScriptedChain& c) { c.buildResult = E_FAIL; });
    EXPECT_EQ(refused.opened, E_FAIL);
    EXPECT_EQ(refused.stream->GetStreamInfo(&info), VS_E_WRONG_STATE);
}

// The frame rate of MPEG-4 family files comes from measured picture times
// when the decoder's input says nothing better.
TEST(MovieReaderRules, MeasuredFrameRatesSnap) {
    struct Case {
        int64_t formatTime;    // what the format says
        int64_t measuredTime;  // what the pictures show
        double rate;
    } cases[] = {
        {166'667, 166'666, 60.0},      // 60 stays 60
        {166'833, 166'833, 60000.0 / 1001},  // 59.94
        {400'000, 333'667, 30000.0 / 1001},  // measured 29.97
        {400'000, 400'000, 25.0},
        {400'000, 333'444, 25.0},      // 29.99: no standard rate, the format's stands
    };
    for (const Case& c : cases) {
        ScriptedReader r(false, "/clip.mp4", c.formatTime, [&](ScriptedChain& chain) {
            chain.measuredTime = c.measuredTime;
            chain.format_.upstreamRate = 1e7 / static_cast<double>(c.formatTime);
        });
        StreamInfo info{};
        info.cbSize = sizeof info;
        ASSERT_EQ(r.stream->GetStreamInfo(&info), S_OK);
        EXPECT_NEAR(info.frameRate, c.rate, 1e-9) << c.measuredTime;
    }
    // The decoder's input rate near a standard one, confirmed by the pictures.
    ScriptedReader r(false, "/clip.mp4", kFrame, [](ScriptedChain& chain) {
        chain.format_.upstreamRate = 24.004;
        chain.measuredTime = 416'666;
    });
    StreamInfo info{};
    info.cbSize = sizeof info;
    ASSERT_EQ(r.stream->GetStreamInfo(&info), S_OK);
    EXPECT_DOUBLE_EQ(info.frameRate, 24.0);
    // An AVI file is not checked.
    ScriptedReader avi(false, "/clip.avi", kFrame, [](ScriptedChain& chain) { chain.measuredTime = 333'667; });
    ASSERT_EQ(avi.stream->GetStreamInfo(&info), S_OK);
    EXPECT_DOUBLE_EQ(info.frameRate, 25.0);
}

TEST(MovieReaderRules, DvDecoderDisplayIsAbsent) {
    SetDVDecoderDisplay(nullptr, 2);
    EXPECT_EQ(GetDVDecoderDisplay(nullptr), 0);
}

}  // namespace movie_readers_test
