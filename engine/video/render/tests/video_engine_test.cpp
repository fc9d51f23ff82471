// The engine renders one frame of a small arrangement: clips on tracks read
// through a test reader whose frame n is a solid colour (blue n, green the
// clip), checked by pixel at several positions.

#include <gtest/gtest.h>

#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/render/engine_transitions.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/render/engine_transitions.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/vfx/source_corrections.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/object_range_records.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/tests/allocation_counter.h"

namespace {

constexpr int32_t kRate = 44100;  // samples of the movie and the media

// The colour of a patterned clip's pixel (x, y counted from the top).
struct ClipPattern {
    uint8_t b, g, r;
};
ClipPattern ClipPatternAt(int clip, int32_t x, int32_t y) {
    return {static_cast<uint8_t>(x * 4 + y), static_cast<uint8_t>(clip * 40 + (x + 3 * y) % 37),
            static_cast<uint8_t>(0x80 ^ (y * 9 + clip))};
}

// A bare reader: frame n (40 ms each) is blue n, green the clip's number, red 0x80.
// With an alpha set it delivers 32-bit frames of that alpha and says so.
class SolidColourReader final : public IQZVideoStream, public IQZColorFormatSupport {
public:
    SolidColourReader(int clip, int32_t width, int32_t height) : clip_(clip), width_(width), height_(height) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid == IID_IQZColorFormatSupport) {
            AddRef();
            *out = static_cast<IQZColorFormatSupport*>(this);
            return S_OK;
        }
        if (iid != IID_IUnknown && iid != IID_IQZVideoStream) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZVideoStream*>(this);
        return S_OK;
    }
    HRESULT IsColorFormatSupported(GUID subtype, int32_t, uint32_t mode) override {
        return mode == kColorFormatAsk && subtype == MEDIASUBTYPE_RGB32 && alpha >= 0 ? S_OK : E_NOTIMPL;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        if (noInfo) return E_NOTIMPL;
        info->width = width_;
        info->height = height_;
        info->validRect = {0, 0, width_, height_};
        info->frameRate = 25;
        info->startMs = startMs;
        info->durationMs = 100000;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        ++reads;
        lastMs = *position;
        if (fail) return E_FAIL;
        const int bits = alpha >= 0 ? 32 : 24;
        const size_t row = ((size_t(width_) * bits + 31) / 32) * 4;
        buffer_.assign(sizeof(BitmapInfoHeader) + row * size_t(height_), 0);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, width_, height_, 1, static_cast<uint16_t>(bits), 0, 0, 0, 0, 0, 0};
        uint8_t* p = buffer_.data() + sizeof(BitmapInfoHeader);
        for (int32_t y = 0; y < height_; ++y)
            for (int32_t x = 0; x < width_; ++x) {
                uint8_t* px = p + size_t(y) * row + size_t(x) * size_t(bits / 8);
                px[0] = static_cast<uint8_t>(*position / 40);
                px[1] = static_cast<uint8_t>(clip_);
                px[2] = 0x80;
                if (patterned) {
                    const ClipPattern c = ClipPatternAt(clip_, x, height_ - 1 - y);
                    px[0] = c.b;
                    px[1] = c.g;
                    px[2] = c.r;
                }
                if (alpha >= 0) px[3] = static_cast<uint8_t>(alpha);
            }
        *bitmap = head;
        return S_OK;
    }
    std::atomic<int> reads{0};
    std::atomic<int64_t> lastMs{-1};
    std::atomic<bool> fail{false};
    std::atomic<bool> noInfo{false};
    std::atomic<int64_t> startMs{0};
    int alpha = -1;
    bool patterned = false;  // every pixel its own colour (ClipPatternAt) rather than a solid frame

private:
    ~SolidColourReader() = default;
    int clip_;
    int32_t width_, height_;
    std::vector<uint8_t> buffer_;
    std::atomic<int> refs_{1};
};

// Playback that only says which project plays.
class PlayingOnly final : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return playing; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return playing != nullptr; }
    void StopPlayback(uint32_t) override {}
    void AbortPlayback() override {}
    int32_t GetPlayStartPosition(ProjektInfo*) override { return 0; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart&, std::string&) override { return false; }
    void SetPreviewFill(int32_t, PreviewFill) override {}
    ProjektInfo* playing = nullptr;
};

struct Pixel {
    int frame, clip, red;
    bool operator==(const Pixel&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << "{" << p.frame << "," << p.clip << "," << p.red << "}";
}

class VideoEngine : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = kRate;
        format_.Set(MEDIASUBTYPE_RGB24, 64, 36, 16.0 / 9.0);
        pool_ = CreateVideoAllocator("engine test");
        SetVideoEngineTraceSink([this](const std::string& line) {
            std::lock_guard<std::mutex> hold(traceLock_);
            traces_.push_back(line);
        });
    }
    void TearDown() override {
        SetVideoEngineEntryHook(nullptr);
        SetVideoEngineTraceSink(nullptr);
        for (ProjektInfo* media : clips_) {
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            media->pi_MediaInfo = nullptr;
        }
        for (SolidColourReader* r : readers_) r->Release();
        ClearAlphaMixCache();  // mixes kept by a matte hold frames of this test's pool
        pool_->Release();
        QueryFixture::TearDown();
    }

    // A video clip (its own media project and reader) on track n over [start, end) seconds.
    PlayListEntry* Clip(int32_t track, double start, double end, int32_t width = 64, int32_t height = 36) {
        const int number = static_cast<int>(clips_.size()) + 1;
        const std::string name = "clip" + std::to_string(number);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_VIDEO, 1, 100 * kRate);
        ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (media == nullptr) return nullptr;
        media->pi_Periods = kRate;
        auto* reader = new SolidColourReader(number, width, height);
        readers_.push_back(reader);
        if (width > 0) {
            auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
            reader->AddRef();
            record->reader = static_cast<IQZVideoStream*>(reader);
            media->pi_MediaInfo = record;
        }
        clips_.push_back(media);
        media_[0x100 + number] = media;  // QueryFixture::Add takes media by key
        PlayListEntry* ple = Add(track, Samples(start), Samples(end), 0x100 + number);
        if (ple != nullptr) ple->ple_KeyingFlags |= GRAPHIC_SOLID;  // as the import makes video objects
        return ple;
    }
    static int32_t Samples(double seconds) { return static_cast<int32_t>(seconds * kRate); }
    SolidColourReader* Reader(int clip) { return readers_[clip - 1]; }

    // The first pixel of the frame at the position, or {-1,-1,-1} for no frame.
    Pixel At(double seconds, IQZVideoAllocator* pool = nullptr) {
        IQZVideoFrame* frame = GetVIPVideoFrame(movie_, Samples(seconds), &format_, 0, pool != nullptr ? pool : pool_);
        if (frame == nullptr) return {-1, -1, -1};
        const uint8_t* p = frame->GetBits();
        Pixel px{p[0], p[1], p[2]};
        int32_t size[2] = {0, 0};
        frame->GetDimensions(size);
        EXPECT_EQ(size[0], 64);
        EXPECT_EQ(size[1], 36);
        // Solid: the last pixel agrees with the first.
        const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
        const uint8_t* last = p + row * size_t(size[1] - 1) + size_t(size[0] - 1) * 3;
        EXPECT_EQ((Pixel{last[0], last[1], last[2]}), px);
        frame->Release();
        return px;
    }
    bool Traced(const std::string& part) {
        std::lock_guard<std::mutex> hold(traceLock_);
        for (const auto& line : traces_)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    VideoFrameFormat format_{};
    IQZVideoAllocator* pool_ = nullptr;
    std::vector<ProjektInfo*> clips_;
    std::vector<SolidColourReader*> readers_;
    std::mutex traceLock_;
    std::vector<std::string> traces_;
};

constexpr Pixel kBlack{0, 0, 0};

}  // namespace

// Track order is layer order: the later track lies on top and hides the
// lower clip, whose reader is never asked.
TEST_F(VideoEngine, ArrangementFrameShowsTheTopClipAtEachPosition) {
    ASSERT_NE(Clip(0, 0, 4), nullptr);        // clip 1, bottom
    ASSERT_NE(Clip(1, 1, 2), nullptr);        // clip 2, above it for one second
    ASSERT_NE(Clip(2, 3, 3.5, 16, 9), nullptr);  // clip 3, a smaller picture stretched over the frame
    struct Case {
        double seconds;
        Pixel expected;
    };
    const Case cases[] = {
        {0.0, {0, 1, 0x80}},  {0.5, {12, 1, 0x80}}, {1.0, {0, 2, 0x80}},  {1.52, {13, 2, 0x80}},
        {2.0, {50, 1, 0x80}}, {3.2, {5, 3, 0x80}},  {4.0, kBlack},         {9.0, kBlack},
    };
    for (const Case& c : cases) EXPECT_EQ(At(c.seconds), c.expected) << c.seconds;
    EXPECT_EQ(Reader(1)->reads, 3);  // 0.0, 0.5, 2.0: never under clip 2 or clip 3
    EXPECT_EQ(Reader(2)->reads, 2);
    EXPECT_EQ(Reader(3)->reads, 1);
}

TEST_F(VideoEngine, HiddenSoloAndPreviewChooseTheTracks) {
    PlayListEntry* low = Clip(0, 0, 2);
    PlayListEntry* high = Clip(1, 0, 2);
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(At(0).clip, 2);
    Track(1)->si_TrackFlags |= kTrackHidden;
    EXPECT_EQ(At(0).clip, 1);
    Track(1)->si_TrackFlags &= ~kTrackHidden;
    Track(0)->si_TrackFlags |= kTrackSolo;
    EXPECT_EQ(At(0).clip, 1);
    Track(0)->si_TrackFlags &= ~kTrackSolo;
    // A preview mark restricts the render to marked objects, on every track.
    Track(1)->si_TrackFlags |= kTrackHidden;
    high->ple_Flags3 |= kObjectPreviewMark;
    EXPECT_EQ(At(0).clip, 2);
    (void)low;
}

TEST_F(VideoEngine, LocalPositionMapsReverseSpeedTempoAndLoop) {
    PlayListEntry* o = Clip(0, 0, 1);
    ASSERT_NE(o, nullptr);
    Reader(1)->noInfo = true;  // the mapping alone: no cap at the media's last frame
    o->ple_StartZeit = 1000;
    o->ple_StartSample = 0;
    o->ple_EndSample = 4000;
    o->ple_OrigStartSample = 0;
    o->ple_OrigEndSample = 4000;
    EXPECT_EQ(CalcLocalPosition(o, 500, 1), 0);
    EXPECT_EQ(CalcLocalPosition(o, 9000, 1), 4000);
    EXPECT_EQ(CalcLocalPosition(o, 2500, 1), 1500);
    SFXSetActive(o, FX_REVERSE);
    EXPECT_EQ(CalcLocalPosition(o, 1000, 1), 4000);
    SFXSetPassive(o, FX_REVERSE);

    o->ple_StartZeit = 0;
    o->ple_StartSample = -8000;
    SFXSetActive(o, FX_SPEED_HALF);
    EXPECT_EQ(CalcLocalPosition(o, -8000 + 7, 1), -8000 / 2);  // clamped to the sample start, then halved
    o->ple_StartSample = 0;
    EXPECT_EQ(CalcLocalPosition(o, 7, 1), 3);
    SFXSetActive(o, FX_SPEED_DOUBLE);
    EXPECT_EQ(CalcLocalPosition(o, 7, 1), 7);
    SFXSetPassive(o, FX_SPEED_DOUBLE);
    SFXSetPassive(o, FX_SPEED_HALF);

    // Loop [1000, 2000): positions a loop apart agree, also before the loop start.
    o->ple_Flags |= PLE_LOOP_ON;
    o->ple_OrigLoopStart = 1000;
    o->ple_OrigLoopEnd = 2000;
    for (int32_t p : {0, 500, 1200, 2999}) EXPECT_EQ(CalcLocalPosition(o, p, 1), CalcLocalPosition(o, p + 1000, 1)) << p;
    EXPECT_EQ(CalcLocalPosition(o, 500, 1), 1500);
    EXPECT_EQ(CalcLocalPosition(o, 500, 0), 500);  // loop not asked for
    o->ple_OrigLoopEnd = 1000;
    EXPECT_EQ(CalcLocalPosition(o, 500, 1), 0);
    EXPECT_TRUE(Traced("loop length is ZERO OR LESS"));
    o->ple_Flags &= ~PLE_LOOP_ON;

    // Tempo 2: the middle of the stretched range is the middle of the original one.
    SetPlayListEntryTSPSResParams(o, 2.0, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    o->ple_OrigEndSample = 2000;
    EXPECT_EQ(CalcLocalPosition(o, 2000, 1), 1000);
    // Frame grid (25 fps: 1764 samples): a reversed end off the grid snaps to
    // the nearer frame only while start, sample start and position are on it.
    SetPlayListEntryTSPSResParams(o, 1.0, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    movie_->pi_FrameRate = 25;
    o->ple_EndSample = 1764 * 2 + 100;
    SFXSetActive(o, FX_REVERSE);
    EXPECT_EQ(CalcLocalPosition(o, 1764, 1), 1764);
    EXPECT_EQ(CalcLocalPosition(o, 1765, 1), 1863);
    SFXSetPassive(o, FX_REVERSE);
    movie_->pi_FrameRate = 0;
    // Strobe: nothing plays, or a tempo of 0, leaves the position; at 120 BPM
    // the eighth of four beats is 11025 samples.
    SFXSetActive(o, FX_STROP_HALF);
    o->ple_EndSample = 40000;
    EXPECT_EQ(CalcLocalPosition(o, 30000, 1), 30000);
    PlayingOnly playback;
    SetPlaybackServices(&playback);
    playback.playing = movie_;
    movie_->pi_BPM = 0;
    EXPECT_EQ(CalcLocalPosition(o, 30000, 1), 30000);
    movie_->pi_BPM = 120;
    EXPECT_EQ(CalcLocalPosition(o, 30000, 1), 22050);
    SFXSetActive(o, FX_STROP_FOUR);
    SFXSetPassive(o, FX_STROP_HALF);
    EXPECT_EQ(CalcLocalPosition(o, 30000, 1), 0);
    SFXSetPassive(o, FX_STROP_FOUR);
    SetPlaybackServices(nullptr);
    // Huge positions saturate instead of wrapping.
    SetPlayListEntryTSPSResParams(o, 1.0, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, nullptr);
    o->ple_EndSample = INT32_MAX;
    SFXSetActive(o, FX_SPEED_DOUBLE);
    EXPECT_EQ(CalcLocalPosition(o, INT32_MAX - 1, 1), INT32_MAX);
}

// Missing media or a failing reader: a black frame, a trace, and the next
// render works again; an invalid format gets null without any allocation.
TEST_F(VideoEngine, HostileInputsGiveBlackOrNullAndLoseNothing) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    ASSERT_NE(Clip(1, 0, 1, 0, 0), nullptr);  // clip 2 has no reader: its media is missing
    EXPECT_EQ(At(0.5), kBlack);
    EXPECT_EQ(At(1.5).clip, 1);
    Reader(1)->fail = true;
    EXPECT_EQ(At(1.5), kBlack);
    EXPECT_TRUE(Traced("Failed to GetVideoFrame (hr=0x80004005L) for clip1"));
    Reader(1)->fail = false;
    EXPECT_EQ(At(1.5).clip, 1);

    // A layout the reader could not deliver: the frame it gave, the format turned RGB24.
    VideoFrameFormat yuy2;
    yuy2.Set(MEDIASUBTYPE_YUY2, 64, 36, -1);
    IQZVideoFrame* frame = GetVideoFrameFromPhysicalPI(clips_[0], 80, 0, &yuy2, 0, nullptr);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(yuy2.subtype, MEDIASUBTYPE_RGB24);
    EXPECT_EQ(frame->GetBits()[0], 2);
    frame->Release();
    EXPECT_EQ(GetVideoFrameFromPhysicalPI(clips_[1], 80, 0, &yuy2, 0, nullptr), nullptr);  // no reader
    EXPECT_EQ(GetVideoFrameFromPhysicalPI(nullptr, 80, 0, &yuy2, 0, nullptr), nullptr);
    EXPECT_EQ(SamplesToMilliSecondsForGetVideoFrame(nullptr, 0), -1);
    EXPECT_TRUE(Traced("SamplesToMilliSecondsForGetVideoFrame() error: PLE is NULL"));

    VideoFrameFormat bad;
    bad.Clear();
    const int64_t made = GetVideoAllocatorNewFrames(pool_);
    EXPECT_EQ(GetVIPVideoFrame(movie_, 0, &bad, 0, pool_), nullptr);
    EXPECT_EQ(GetVIPVideoFrame(nullptr, 0, &format_, 0, pool_), nullptr);
    EXPECT_EQ(GetVIPVideoFrame(movie_, 0, nullptr, 0, pool_), nullptr);
    EXPECT_EQ(GetVideoAllocatorNewFrames(pool_), made);
    EXPECT_EQ(PreparePictureObjects(movie_, 0), 0);
    // In multicam mode the frame is the arrangement's own: the overview's tiles
    // are the objects' places. The media's tempo-record bit of the first flag
    // word (the same value) is no multicam mark.
    for (const auto& [flags, flags2] : {std::pair<uint32_t, uint32_t>{0, 0}, {0, PI_FLAG2_MULTICAM}, {0x800000, 0}}) {
        movie_->pi_Flags = flags;
        movie_->pi_Flags2 = flags2;
        frame = GetFrameForOutput(movie_, Samples(1.5), &format_, 0, pool_, nullptr);
        ASSERT_NE(frame, nullptr) << flags << " " << flags2;
        EXPECT_EQ(frame->GetBits()[1], 1);
        frame->Release();
    }
    movie_->pi_Flags = 0;
    movie_->pi_Flags2 = 0;
}

// A clip above another mixes in with its mix mode; only the plain stamp hides what lies below.
TEST_F(VideoEngine, StackedClipsMixWithTheirModes) {
    PlayListEntry* bottom = Clip(0, 0, 2);
    PlayListEntry* top = Clip(1, 0, 2);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(top, nullptr);
    struct Case {
        const char* name;
        uint32_t word0, word2;
        Pixel expected;
    };
    // Frame 10: the bottom clip is (10, 1, 0x80), the top one (10, 2, 0x80).
    const Case cases[] = {
        {"Stamp", GRAPHIC_SOLID, 0, {10, 2, 0x80}},
        {"Mix", GRAPHIC_ADD_MIX, 0, {20, 3, 255}},
        {"Transparent around the top colour", GRAPHIC_COLOR_KEYING, 0, {10, 1, 0x80}},
        {"Transparent elsewhere", GRAPHIC_COLOR_KEYING, 0, {10, 2, 0x80}},
        {"Relief above every gradient", GRAPHIC_RELIEF, 0, {10, 1, 0x80}},
        {"Ghost over a flat picture", 0, GRAPHIC2_GHOST, {10, 1, 0x80}},
    };
    for (const Case& c : cases) {
        top->ple_KeyingFlags = c.word0;
        VideoMixFlagWord(top, 2) = c.word2;
        const bool around = std::string(c.name) == "Transparent around the top colour";
        const int32_t range[6] = {around ? 0x70 : 0, around ? 0x90 : 10, 0, around ? 5 : 10, 0, around ? 20 : 5};
        std::copy(std::begin(range), std::end(range), top->ple_KeyingParams);
        top->ple_KeyingParams[kMixReliefThreshold] = 10000;
        const int readsBefore = Reader(1)->reads;
        EXPECT_EQ(At(0.4), c.expected) << c.name;
        EXPECT_EQ(Reader(1)->reads - readsBefore, c.word0 == GRAPHIC_SOLID ? 0 : 1) << c.name;
    }
}

// An object's mix level (its opacity, its track's, the video level effect as
// value and curve) scales its picture before the mix; the clip below then
// shows through and is read. Frame 10 of the bottom clip is (10, 1, 0x80),
// frame 5 of the top one (5, 2, 0x80), scaled as the video level fade scales
// ((level x byte + 128) >> 8).
TEST_F(VideoEngine, MixLevelLetsTheLayerBelowShowThrough) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    PlayListEntry* top = Clip(1, 0.2, 2);
    ASSERT_NE(top, nullptr);
    struct Case {
        const char* name;
        int32_t volume, trackLevel, effect, curveFrom;  // effect and curve only when not 0x7FFF
        int32_t level;
        Pixel expected;
    };
    const Case cases[] = {
        {"neutral", 0xFFFF, 0x7FFF, 0x7FFF, 0x7FFF, 256, {5, 2, 0x80}},
        {"object at half", 0x8000, 0x7FFF, 0x7FFF, 0x7FFF, 128, {8, 1, 0x80}},
        {"track at half", 0xFFFF, 0, 0x7FFF, 0x7FFF, 128, {8, 1, 0x80}},
        {"video level effect at half", 0xFFFF, 0x7FFF, 0, 0x7FFF, 128, {8, 1, 0x80}},
        {"video level curve halfway up", 0xFFFF, 0x7FFF, 0x7FFF, -32768, 128, {8, 1, 0x80}},
        {"object and track at half", 0x8000, 0, 0x7FFF, 0x7FFF, 64, {8, 1, 0x80}},
        {"video level effect off", 0xFFFF, 0x7FFF, -32768, 0x7FFF, 0, {10, 1, 0x80}},
        {"no opacity at all", 0, 0x7FFF, 0x7FFF, 0x7FFF, 0, {10, 1, 0x80}},
    };
    for (const Case& c : cases) {
        top->ple_Volume = c.volume;
        Track(1)->si_EffectLevel = static_cast<int16_t>(c.trackLevel);
        SFXSetPassive(top, kVideoLevelEffect);
        if (c.effect != 0x7FFF) SFXSetValue(top, kVideoLevelEffect, c.effect, 1);
        ORFXFreeAllCurves(top);
        ORFXSetActive(top, kVideoLevelEffect, c.curveFrom != 0x7FFF);
        if (c.curveFrom != 0x7FFF) {
            ObjectCurve* curve = ORFXFindOrCreateCurve(top, kVideoLevelEffect, nullptr, nullptr);
            ASSERT_NE(curve, nullptr);
            // At arrangement 0 and 0.8 s; the points hold curve time.
            AddCurvePoint(curve, {CurveTimeFromArrangement(top, 0), c.curveFrom, 0, -1.0});
            AddCurvePoint(curve, {CurveTimeFromArrangement(top, Samples(0.8)), 0x7FFF, 0, -1.0});
        }
        EXPECT_EQ(ObjectMixLevel(top, Track(1), Samples(0.4)), c.level) << c.name;
        const int readsBefore = Reader(1)->reads;
        EXPECT_EQ(At(0.4), c.expected) << c.name;
        EXPECT_EQ(Reader(1)->reads - readsBefore, c.level == 256 ? 0 : 1) << c.name;
    }
}

// A clip whose reader delivers 32-bit frames mixes through its own alpha,
// whatever key its mix flags name, and hides nothing below it; its level
// goes into the alpha mix instead of its colour.
TEST_F(VideoEngine, VideoWithItsOwnAlphaMixesThroughIt) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    PlayListEntry* top = Clip(1, 0.2, 2);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(ObjectHasOwnAlpha(top));
    Reader(2)->alpha = 128;
    EXPECT_TRUE(ObjectHasOwnAlpha(top));
    top->ple_KeyingFlags = GRAPHIC_BLUE_BOX;
    EXPECT_EQ(GetVideoMixType(top), kMixTypeOver);
    // About (5 x 128 + 10 x 127) / 255 of blue and (2 x 128 + 1 x 127) / 255 of green.
    EXPECT_EQ(At(0.4), (Pixel{7, 2, 0x80}));
    EXPECT_EQ(Reader(1)->reads, 1);
    Reader(2)->alpha = 255;
    EXPECT_EQ(At(0.4), (Pixel{5, 2, 0x80}));
    top->ple_Volume = 0x8000;  // level 128: half of the alpha, the colour unscaled
    EXPECT_EQ(At(0.4), (Pixel{8, 1, 0x80}));
    top->ple_KeyingFlags = GRAPHIC_ADD_MIX;  // "Mix" keeps its own type
    EXPECT_EQ(GetVideoMixType(top), kMixTypeAdd);
}

// A title above a clip gives no picture yet: it neither hides the clip nor blacks it out.
TEST_F(VideoEngine, ObjectsWithoutAPictureHideNothing) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    ASSERT_NE(Add(1, 0, Samples(2), SI_FLAG_TITLE), nullptr);
    ASSERT_NE(Add(2, 0, Samples(2), SI_FLAG_RAM), nullptr);  // audio is no layer at all
    EXPECT_EQ(At(0.4), (Pixel{10, 1, 0x80}));
    // An audio object stands for the video object of its link id.
    PlayListEntry* sound = Add(3, 0, Samples(2), SI_FLAG_RAM);
    IQZVideoFrame* frame = GetObjectVideoFrame(sound, Samples(1), &format_, 0, pool_);
    EXPECT_EQ(frame, nullptr);  // no link id yet
    sound->ple_LinkNumber = 7;
    ListFirstAs<PlayListEntry>(&Track(0)->si_PlayListEntryList)->ple_LinkNumber = 7;
    frame = GetObjectVideoFrame(sound, Samples(1), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBits()[1], 1);
    EXPECT_EQ(frame->GetFlags(), 0u);  // the caller's own, writeable frame
    frame->Release();
}

// Background objects lie below every other object whatever their tracks: a
// background clip on the top track is hidden by a clip on a lower track.
TEST_F(VideoEngine, BackgroundObjectsLieBelowAllOthers) {
    ASSERT_NE(Clip(0, 0, 1), nullptr);
    PlayListEntry* background = Clip(1, 0, 2);
    ASSERT_NE(background, nullptr);
    background->ple_Flags4 |= PLE4_BACKGROUND;
    EXPECT_EQ(At(0.4), (Pixel{10, 1, 0x80}));
    EXPECT_EQ(Reader(2)->reads, 0);  // hidden before its reader was asked
    EXPECT_EQ(At(1.2), (Pixel{30, 2, 0x80}));  // alone it shows
}

// Two clips of one track cross-fading blend by their fades; without fades
// the left clip keeps full level and shows until it ends (no cross fade).
// A 3D transition object whose plug-in cannot render is marked and left
// out; the clips show without it.
TEST_F(VideoEngine, CrossFadePairsBlendAndVfxTransitionsFallBack) {
    PlayListEntry* left = Clip(0, 0, 2);
    PlayListEntry* right = Clip(0, 1.5, 3);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    left->ple_Flags |= PLE_JOINED_NEXT;
    right->ple_Flags |= PLE_JOINED_PREV;
    EXPECT_EQ(At(1.0), (Pixel{25, 1, 0x80}));
    EXPECT_EQ(At(1.6), (Pixel{40, 1, 0x80}));
    left->ple_FadeOut = Samples(0.5);
    right->ple_FadeIn = Samples(0.5);
    // Half of each: frames 43 and 6, clips 1 and 2.
    EXPECT_EQ(At(1.75), (Pixel{(43 + 6) / 2, (1 + 2) / 2, 0x80}));
    EXPECT_EQ(At(2.5), (Pixel{25, 2, 0x80}));

    struct Refusing final : IVfxTransitionRenderer {
        int calls = 0;
        HRESULT Render(PlayListEntry*, SampleInfo*, int32_t, IQZVideoFrame*, IQZVideoFrame*, IQZVideoFrame**) override {
            ++calls;
            return E_NOTIMPL;
        }
    } refusing;
    SetVfxTransitionRenderer(&refusing);
    left->ple_Flags &= ~PLE_JOINED_NEXT;  // a 3D transition between them instead of the cross fade
    right->ple_Flags &= ~PLE_JOINED_PREV;
    left->ple_FadeOut = right->ple_FadeIn = 0;
    PlayListEntry* effect = Add(0, Samples(1.6), Samples(1.9), SI_FLAG_3D_EFFECT);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(At(1.75), (Pixel{6, 2, 0x80})) << "the fall-back blends with the left level at 0";
    EXPECT_NE(effect->ple_Flags & kObjectFailedVfx, 0u);
    EXPECT_EQ(refusing.calls, 1);
    At(1.75);
    EXPECT_EQ(refusing.calls, 1) << "a marked transition is left out";
    SetVfxTransitionRenderer(nullptr);
    // On a track of its own it has no neighbours: the clips show.
    effect->ple_Flags &= ~kObjectFailedVfx;
    ASSERT_NE(Add(1, Samples(2.5), Samples(3), SI_FLAG_3D_EFFECT), nullptr);
    EXPECT_EQ(At(2.6), (Pixel{27, 2, 0x80}));
}

// An alpha matte between two clips of its track cuts the incoming clip by
// its brightness: the picture lies between the two clips, and the matte
// itself is not drawn.
TEST_F(VideoEngine, AlphaMatteCutsTheIncomingClip) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    ASSERT_NE(Clip(0, 1, 3), nullptr);
    PlayListEntry* matte = Clip(0, 1.5, 2);
    ASSERT_NE(matte, nullptr);
    matte->ple_KeyingFlags = GRAPHIC_ALPHA_KEYING;
    matte->ple_KeyingParams[kMixAlphaLower] = 0;
    matte->ple_KeyingParams[kMixAlphaUpper] = 100;
    const Pixel mixed = At(1.75);
    EXPECT_GT(mixed.frame, 18);  // the incoming clip's frame at 0.75 s
    EXPECT_LT(mixed.frame, 43);  // the outgoing clip's at 1.75 s
    EXPECT_NE(mixed.clip, 3);
    EXPECT_EQ(At(1.2), (Pixel{5, 2, 0x80})) << "before the matte the later clip shows as before";
}

// An object with a size and position of its own lands at its rectangle
// and adds only that to the frame: the clip below shows around it, and
// nothing below it is dropped as hidden.
TEST_F(VideoEngine, ObjectsLandAtTheirRectangle) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    PlayListEntry* top = Clip(1, 0, 2);
    ASSERT_NE(top, nullptr);
    SetResizePosRect(top, Track(1), Samples(0.4), FrameSize{64, 36}, 16.0 / 9.0, 0, 0, 32, 18);
    IQZVideoFrame* frame = GetVIPVideoFrame(movie_, Samples(0.4), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
    const auto clipAt = [&](int x, int yTop) { return frame->GetBits()[row * size_t(35 - yTop) + size_t(x) * 3 + 1]; };
    EXPECT_EQ(clipAt(5, 5), 2);    // inside the left-top quarter: the top clip
    EXPECT_EQ(clipAt(30, 16), 2);
    EXPECT_EQ(clipAt(50, 30), 1);  // around it: the clip below
    EXPECT_EQ(clipAt(40, 5), 1);
    frame->Release();
    EXPECT_EQ(Reader(1)->reads > 0, true);
    // At half level it mixes into its rectangle only; around it the clip below stays as it is.
    top->ple_Volume = 0x8000;
    frame = GetVIPVideoFrame(movie_, Samples(0.4), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(clipAt(50, 30), 1);
    EXPECT_EQ(clipAt(40, 5), 1);
    EXPECT_EQ(frame->GetBits()[row * size_t(35 - 30) + size_t(50) * 3 + 2], 0x80);
    frame->Release();
}

// A turned object mixes through its outline: inside its bounds but outside
// the turned rectangle the clip below shows, not a filled box.
TEST_F(VideoEngine, TurnedObjectsShowWhatLiesBelowAroundTheirOutline) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    PlayListEntry* top = Clip(1, 0, 2);
    ASSERT_NE(top, nullptr);
    SetResizePosRect(top, Track(1), Samples(0.4), FrameSize{64, 36}, 16.0 / 9.0, 16, 9, 32, 18);
    SetRotationDegrees(top, Track(1), Samples(0.4), 11, 45.0);
    IQZVideoFrame* frame = GetVIPVideoFrame(movie_, Samples(0.4), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
    const auto clipAt = [&](int x, int yTop) { return frame->GetBits()[row * size_t(35 - yTop) + size_t(x) * 3 + 1]; };
    EXPECT_EQ(clipAt(32, 18), 2);  // the centre: the turned clip
    EXPECT_EQ(clipAt(15, 1), 1);  // corners of the turned outline's bounds: the clip below
    EXPECT_EQ(clipAt(49, 1), 1);
    EXPECT_EQ(clipAt(60, 2), 1);
    frame->Release();
}

// The media's stream decides what can be read: nothing before its start,
// nothing from a reader that cannot describe its stream, and never a frame
// past the media's last one.
TEST_F(VideoEngine, StreamStartAndLastFrameBoundTheRead) {
    PlayListEntry* clip = Clip(0, 0, 2);
    ASSERT_NE(clip, nullptr);
    Reader(1)->startMs = 500;
    EXPECT_EQ(At(0.2), kBlack);
    EXPECT_EQ(Reader(1)->reads, 0);  // refused before the reader was asked
    EXPECT_EQ(At(0.6), (Pixel{15, 1, 0x80}));
    Reader(1)->startMs = 0;
    // The media ends at 2 s: its last frame (49 at 25 frames/s) is the last shown.
    EXPECT_EQ(At(1.999), (Pixel{49, 1, 0x80}));
    EXPECT_EQ(CalcLocalPosition(clip, Samples(1.999), 1), Samples(1.98));
    // The cap follows the loop end when the loop applies.
    clip->ple_Flags |= PLE_LOOP_ON;
    clip->ple_OrigLoopStart = 0;
    clip->ple_OrigLoopEnd = Samples(1);
    EXPECT_EQ(CalcLocalPosition(clip, Samples(0.999), 1), Samples(0.98));
    EXPECT_EQ(CalcLocalPosition(clip, Samples(0.999), 0), Samples(0.999));
    clip->ple_Flags &= ~PLE_LOOP_ON;
    Reader(1)->noInfo = true;
    EXPECT_EQ(At(1.0), kBlack);
    EXPECT_EQ(CalcLocalPosition(clip, Samples(1.999), 1), Samples(1.999));  // no facts, no cap
}

TEST_F(VideoEngine, SingleObjectFramesAndTheEmptyArrangement) {
    EXPECT_EQ(At(0), kBlack);  // nothing at all: black of the asked size
    PlayListEntry* low = Clip(0, 0, 2);
    ASSERT_NE(Clip(1, 0, 2), nullptr);
    IQZVideoFrame* frame = GetObjectVideoFrame(low, Samples(1), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBits()[1], 1);  // the lower clip alone
    EXPECT_EQ(frame->GetBits()[0], 25);
    frame->Release();
    frame = RenderSingleObjectFrame(low, Track(0), movie_, Samples(5), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBits()[1], 0);  // outside its span: black
    frame->Release();
    EXPECT_EQ(RenderSingleObjectFrame(low, Track(0), movie_, 0, &format_, 0, nullptr), nullptr);
    // The entry's own picture: the source frame at the object's media position.
    frame = GetObjectEntryFrame(low, movie_, Samples(0.2), &format_, 0, pool_);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBits()[0], 5);
    frame->Release();
    EXPECT_EQ(GetObjectEntryFrame(low, movie_, Samples(3), &format_, 0, pool_), nullptr);
    EXPECT_EQ(GetObjectVideoFrame(nullptr, 0, &format_, 0, pool_), nullptr);
    EXPECT_EQ(FindVisualObjectByLinkId(0), nullptr);
}

// After the first frame a steady render takes every frame from the pool.
TEST_F(VideoEngine, SteadyRenderAllocatesNothingAfterTheFirstFrame) {
    ASSERT_NE(Clip(0, 0, 10, 16, 9), nullptr);  // stretched: the result comes from the pool
    At(0);
    const int64_t made = GetVideoAllocatorNewFrames(pool_);
    for (int i = 1; i < 50; ++i) At(i * 0.04);
    EXPECT_EQ(GetVideoAllocatorNewFrames(pool_), made);
}

TEST_F(VideoEngine, RenderFromInsideARenderIsRefused) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    int inner = 0;
    SetVideoEngineEntryHook([&](PlayListEntry*) {
        if (inner++ > 0) return;
        EXPECT_EQ(GetVIPVideoFrame(movie_, 0, &format_, 0, pool_), nullptr);
    });
    EXPECT_EQ(At(0.5).clip, 1);  // the outer render completes
    EXPECT_TRUE(Traced("GetVideoFrameFromVIP ERROR: called recursively"));
    SetVideoEngineEntryHook(nullptr);
    EXPECT_EQ(At(0.5).clip, 1);  // and the guard is clear afterwards
}

TEST_F(VideoEngine, SecondThreadIsRefusedWhileARenderIsHeld) {
    ASSERT_NE(Clip(0, 0, 2), nullptr);
    std::mutex m;
    std::condition_variable cv;
    bool entered = false, release = false;
    SetVideoEngineEntryHook([&](PlayListEntry*) {
        std::unique_lock<std::mutex> hold(m);
        entered = true;
        cv.notify_all();
        cv.wait(hold, [&] { return release; });
    });
    Pixel first{};
    std::thread renderer([&] { first = At(0.5); });
    {
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [&] { return entered; });
    }
    IQZVideoFrame* second = GetVIPVideoFrame(movie_, 0, &format_, 0, pool_);
    EXPECT_EQ(second, nullptr);
    {
        std::lock_guard<std::mutex> hold(m);
        release = true;
    }
    cv.notify_all();
    renderer.join();
    EXPECT_EQ(first.clip, 1);
}

// Objects show their effects: brightness and the object's level change the
// rendered picture, and the reader's own frame is never written.
TEST_F(VideoEngine, ObjectsShowTheirEffects) {
    PlayListEntry* clip = Clip(0, 0, 4);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(At(0.5), (Pixel{12, 1, 0x80}));
    clip->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(12));
    clip->ple_FXValues[12] = -16384;  // each byte halved
    EXPECT_EQ(At(0.5), (Pixel{6, 0, 0x40}));
    clip->ple_ActiveFXFlags = kEmptyEffFlags;
    clip->ple_Volume = 0x8000;  // level 128: (128 × byte + 128) >> 8
    EXPECT_EQ(At(0.5), (Pixel{6, 1, 0x40}));
    clip->ple_Volume = 0xFFFF;
    EXPECT_EQ(At(0.5), (Pixel{12, 1, 0x80}));
}

std::atomic<int> g_sourceStageCalls{0};
// Inverts the frame's bytes for the source stage; the raw stage only counts.
struct InvertingChain final : vidcraft::video::vfx::IObjectPluginRenderer {
    bool RenderObjectPlugins(IQZVideoFrame* frame, IQZVideoFrame*, PlayListEntry*, int32_t, uint32_t mask) override {
        ++g_sourceStageCalls;
        if (mask != vidcraft::video::vfx::kPluginStageSource) return true;
        BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        uint8_t* p = frame->GetBits();
        for (uint32_t i = 0; i < h->biSizeImage; ++i) p[i] = static_cast<uint8_t>(255 - p[i]);
        return true;
    }
};

// An object whose chain has source-stage entries shows its frame as the chain
// left it, alone and as a layer over another clip; the reader's own frame is
// never written, so the chain does not run twice on a picture.
TEST_F(VideoEngine, SourceStagesOfTheObjectsChainChangeItsFrame) {
    PlayListEntry* below = Clip(0, 0, 4);
    PlayListEntry* clip = Clip(1, 2, 4);
    ASSERT_NE(below, nullptr);
    ASSERT_NE(clip, nullptr);
    InvertingChain chain;
    vidcraft::video::vfx::SetObjectPluginRenderer(&chain);
    below->ple_VideoPluginCount = 1;
    below->ple_VideoPluginStages = vidcraft::video::vfx::kPluginStageSource;
    EXPECT_EQ(At(0.5), (Pixel{255 - 12, 255 - 1, 255 - 0x80}));
    EXPECT_EQ(g_sourceStageCalls.load(), 2);
    EXPECT_EQ(At(0.5), (Pixel{255 - 12, 255 - 1, 255 - 0x80}));
    // The upper clip covers the one below with its own inverted picture.
    below->ple_VideoPluginCount = 0;
    const Pixel plain = At(2.5);
    EXPECT_EQ(plain.clip, 2);
    clip->ple_VideoPluginCount = 1;
    clip->ple_VideoPluginStages = vidcraft::video::vfx::kPluginStageSource;
    EXPECT_EQ(At(2.5), (Pixel{255 - plain.frame, 255 - plain.clip, 255 - plain.red}));
    // Without the plug-in code the chain does not run.
    vidcraft::video::vfx::SetObjectPluginRenderer(nullptr);
    EXPECT_EQ(At(2.5), plain);
    clip->ple_VideoPluginCount = 0;
    g_sourceStageCalls = 0;
}

// The pixel (x, y counted from the top) of the movie's frame at the time.
Pixel PixelOf(IQZVideoFrame* frame, int32_t x, int32_t y) {
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
    const uint8_t* p = frame->GetBits() + row * size_t(h->biHeight - 1 - y) + size_t(x) * 3;
    return {p[0], p[1], p[2]};
}

// A red-eye region the object keeps is corrected when its frame is read:
// the middle of the region keeps only part of each byte's excess over the
// pixel's smallest (blue 0.4, green 0.5, red 0.2), the picture around the
// region is untouched, and without the red-eye effect switched on the
// region does nothing.
TEST_F(VideoEngine, RedEyeRegionsOfTheObjectAreCorrectedOnItsFrames) {
    PlayListEntry* clip = Clip(0, 0, 4);
    ASSERT_NE(clip, nullptr);
    ASSERT_TRUE(vidcraft::video::vfx::AppendObjectRedEyeRegion(clip, {0.25, 0.25, 0.75, 0.75}));
    auto render = [this](int32_t x, int32_t y) {
        IQZVideoFrame* frame = GetVIPVideoFrame(movie_, Samples(0.5), &format_, 0, pool_);
        if (frame == nullptr) return Pixel{-1, -1, -1};
        const Pixel px = PixelOf(frame, x, y);
        frame->Release();
        return px;
    };
    const Pixel plain = render(32, 17);  // the region's middle on 64 x 36
    ASSERT_EQ(plain, (Pixel{12, 1, 0x80}));
    clip->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(90));
    EXPECT_EQ(render(32, 17), (Pixel{5, 1, 26}));
    EXPECT_EQ(render(2, 2), plain);
    EXPECT_EQ(render(60, 33), plain);
    // The regions go with the object's range records.
    FreeObjectRangeRecords(clip);
    EXPECT_EQ(render(32, 17), plain);
}

// The composition of a full-frame clip and two smaller clips placed at their
// rectangles below full level, every pixel its own colour: each byte is the
// fade ((level x byte + 128) >> 8) of the placed picture mixed into the
// picture below (added, or stamped over it) inside the rectangle, and the
// picture below untouched around it. A second render gives the same bytes
// (nothing of one render stays in a frame the next one reads).
TEST_F(VideoEngine, PlacedClipsBelowFullLevelComposeByteForByte) {
    PlayListEntry* bottom = Clip(0, 0, 2);
    PlayListEntry* left = Clip(1, 0, 2, 32, 18);
    PlayListEntry* right = Clip(2, 0, 2, 16, 12);
    ASSERT_NE(bottom, nullptr);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    for (int clip = 1; clip <= 3; ++clip) Reader(clip)->patterned = true;
    struct Placed {
        PlayListEntry* object;
        int32_t clip, x, y, w, h;
    };
    const Placed placed[] = {{left, 2, 4, 2, 32, 18}, {right, 3, 40, 21, 16, 12}};
    for (const Placed& p : placed) {
        SetResizePosRect(p.object, Track(p.clip - 1), Samples(0.4), FrameSize{64, 36}, 16.0 / 9.0, p.x, p.y, p.w, p.h);
        p.object->ple_Volume = 0xC000;  // level 192
    }
    struct Case {
        const char* name;
        uint32_t bottomFlags, placedFlags;
    };
    const Case cases[] = {
        {"added over an added clip", 0, 0},
        {"stamped over a stamped clip", GRAPHIC_SOLID, GRAPHIC_SOLID},
        {"added over a stamped clip", GRAPHIC_SOLID, 0},
    };
    for (const Case& c : cases) {
        bottom->ple_KeyingFlags = c.bottomFlags;
        for (const Placed& p : placed) p.object->ple_KeyingFlags = c.placedFlags;
        ASSERT_EQ(ObjectMixLevel(left, Track(1), Samples(0.4)), 192) << c.name;
        // The expected frame, top row first, three bytes a pixel.
        std::vector<uint8_t> expected(64 * 36 * 3);
        for (int32_t y = 0; y < 36; ++y)
            for (int32_t x = 0; x < 64; ++x) {
                const ClipPattern b = ClipPatternAt(1, x, y);
                uint8_t* e = &expected[size_t(y * 64 + x) * 3];
                e[0] = b.b, e[1] = b.g, e[2] = b.r;
                for (const Placed& p : placed) {
                    if (x < p.x || x >= p.x + p.w || y < p.y || y >= p.y + p.h) continue;
                    const ClipPattern s = ClipPatternAt(p.clip, x - p.x, y - p.y);
                    const uint8_t bytes[3] = {s.b, s.g, s.r};
                    for (int k = 0; k < 3; ++k) {
                        const int faded = (192 * bytes[k] + 128) >> 8;
                        e[k] = static_cast<uint8_t>(c.placedFlags == GRAPHIC_SOLID ? faded + ((e[k] * (256 - 192)) >> 8)
                                                                                   : std::min(255, e[k] + faded));
                    }
                }
            }
        for (int render = 0; render < 2; ++render) {
            IQZVideoFrame* frame = GetVIPVideoFrame(movie_, Samples(0.4), &format_, 0, pool_);
            ASSERT_NE(frame, nullptr) << c.name;
            const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
            ASSERT_EQ(h->biHeight, 36);
            const size_t row = ((size_t(h->biWidth) * 24 + 31) / 32) * 4;
            int wrong = 0;
            for (int32_t y = 0; y < 36; ++y)
                for (int32_t x = 0; x < 64; ++x) {
                    const uint8_t* got = frame->GetBits() + row * size_t(35 - y) + size_t(x) * 3;
                    const uint8_t* want = &expected[size_t(y * 64 + x) * 3];
                    if (std::equal(got, got + 3, want)) continue;
                    if (++wrong <= 3)
                        ADD_FAILURE() << c.name << ", render " << render << ": pixel (" << x << ", " << y << ") is "
                                      << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << ", wanted "
                                      << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
                }
            EXPECT_EQ(wrong, 0) << c.name << ", render " << render;
            frame->Release();
        }
    }
}

// Every visible layer mixes into the frame, however many there are: twenty
// full-frame clips stamped at level 32 each let the ones below show through,
// so the bottom clips still count in the result (with only the top sixteen
// the red byte would be 110, not 116). Once the layer list has grown, a
// further render allocates no list.
TEST_F(VideoEngine, TwentyLayersAtPartialOpacityAllMix) {
    constexpr int kClips = 20;
    std::map<const PlayListEntry*, int> clipOf;
    for (int i = 0; i < kClips; ++i) {
        PlayListEntry* clip = Clip(0, 0, 2);
        ASSERT_NE(clip, nullptr);
        clip->ple_Volume = 0x2000;
        clipOf[clip] = i + 1;
    }
    const int32_t at = Samples(1.0);
    const std::vector<ListedObject> listed = ListRenderedObjects(movie_, at, 0, nullptr);
    ASSERT_EQ(listed.size(), size_t{kClips});
    ASSERT_EQ(ObjectMixLevel(listed[0].object, listed[0].track, at), 32);
    const auto render = [&] { return GetVIPVideoFrame(movie_, at, &format_, 0, pool_); };
    IQZVideoFrame* frame = render();
    ASSERT_NE(frame, nullptr);
    const auto mix = [&](size_t layers) {  // the top `layers` clips stamped onto black
        int e[3] = {0, 0, 0};
        for (size_t i = listed.size() - layers; i < listed.size(); ++i) {
            const int clip = clipOf[listed[i].object];
            const int c[3] = {static_cast<int>(Reader(clip)->lastMs / 40), clip, 0x80};
            for (int k = 0; k < 3; ++k) e[k] = ((32 * c[k] + 128) >> 8) + ((e[k] * (256 - 32)) >> 8);
        }
        return Pixel{e[0], e[1], e[2]};
    };
    const Pixel all = mix(kClips);
    EXPECT_NE(all, mix(16));
    EXPECT_EQ(all.red, 116);
    const uint8_t* p = frame->GetBits();
    EXPECT_EQ((Pixel{p[0], p[1], p[2]}), all);
    frame->Release();
    for (int clip = 1; clip <= kClips; ++clip) EXPECT_EQ(Reader(clip)->reads, 1) << clip;

    frame = render();  // warm
    ASSERT_NE(frame, nullptr);
    frame->Release();
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    frame = render();
    allocation_test::CountAllocations(false);
    ASSERT_NE(frame, nullptr);
    p = frame->GetBits();
    EXPECT_EQ((Pixel{p[0], p[1], p[2]}), all);
    frame->Release();
    // What it allocates is the frame object each bare read wraps (one a
    // layer): the pool's wrappers and the layer lists add nothing.
    EXPECT_LE(allocation_test::CountedAllocations(), kClips);
}

// The three-track shape: a full frame below, two half-size pictures at 70 %
// in two corners. Once warm a render allocates only the frame object each
// bare read wraps: the placed frames, the pool's wrappers and lists, the
// readers' demand of the pass are all reused.
TEST_F(VideoEngine, PlacedLayersAllocateNothingOnceWarm) {
    ASSERT_NE(Clip(0, 0, 4), nullptr);
    for (int i = 1; i <= 2; ++i) {
        PlayListEntry* corner = Clip(i, 0, 4);
        ASSERT_NE(corner, nullptr);
        SetResizePosRect(corner, Track(i), 0, FrameSize{64, 36}, 16.0 / 9.0, i == 1 ? 2 : 30, i == 1 ? 2 : 16, 32, 18);
        corner->ple_Volume = 45875;
    }
    for (int i = 0; i < 3; ++i) At(i * 0.04);  // warm
    allocation_test::ResetCountedAllocations();
    allocation_test::CountAllocations(true);
    for (int i = 3; i < 13; ++i) At(i * 0.04);
    allocation_test::CountAllocations(false);
    EXPECT_LE(allocation_test::CountedAllocations(), 3 * 10);
}
