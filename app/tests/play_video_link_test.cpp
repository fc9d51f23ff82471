// Playback with sound driving the video frame cache and the preview, as the
// program links them at start-up: a movie of a video made by ffmpeg (frame n
// is grey 8n) and a sound plays on the null device under the virtual clock;
// frames are rendered ahead into the out cache, painted into a head-less
// preview when due, and the cache is empty again once playback stops.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>

#include <set>

#include "app/play_video_link.h"
#include "app/startup.h"
#include "engine/audio/play/frame_cache_seam.h"
#include "engine/audio/play/play_display.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/output/output_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "engine/audio/play/play_range.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/cache/tests/decoder_reader.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/visualisation.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "platform/base/media_subtypes.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/audio/pcm_sink.h"
#include "platform/base/clock.h"

namespace play_video_link_test {

constexpr int32_t kRate = 44100;
constexpr uint32_t kFill = 0x123456;

// The grey of video frame n as the preview shows it: luma 8n, limited range (white from frame 30 on).
int GreyOfFrame(int64_t n) { return std::clamp<int>(static_cast<int>((8 * n - 16) * 255 / 219), 0, 255); }

// Three seconds of a stereo tone, quiet unless told.
void WriteWav(const std::string& path, double amplitude = 2000) {
    const int32_t frames = 3 * kRate;
    std::string data(static_cast<size_t>(frames) * 4, '\0');
    for (int32_t f = 0; f < frames; ++f) {
        const auto v = static_cast<int16_t>(amplitude * std::sin(f * 0.05));
        for (int c = 0; c < 2; ++c) {
            data[f * 4 + c * 2] = static_cast<char>(v & 0xFF);
            data[f * 4 + c * 2 + 1] = static_cast<char>((v >> 8) & 0xFF);
        }
    }
    std::string h = "RIFF";
    auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) h += static_cast<char>(v >> (8 * i)); };
    auto put16 = [&](uint16_t v) { h += static_cast<char>(v); h += static_cast<char>(v >> 8); };
    put32(static_cast<uint32_t>(36 + data.size()));
    h += "WAVEfmt ";
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    h += "data";
    put32(static_cast<uint32_t>(data.size()));
    std::ofstream(path, std::ios::binary) << h << data;
}

// The program has no arrangement mixer yet: this one plays the sound
// object's media from the play position, enough to clock the playback.
ProjektInfo* g_tone = nullptr;
bool MixTheTone(PlayUnit* pu) {
    if (g_tone == nullptr) return false;
    if (!CopyChannelData(g_tone, 0, 0, pu->pu_Channels, pu->pu_Position, pu->pu_BufferSamples, pu->pu_TrackMix.data()))
        return false;
    pu->pu_Position += pu->pu_BufferSamples;
    return true;
}

class PlayVideoLink : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream err;
        ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
        started_ = true;
        folder_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../playlink" + std::to_string(getpid());
        std::filesystem::create_directories(folder_);
        saved_ = ProgramSettingsSnapshot();
        plat::clock::UseVirtual(true);
        SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
        static struct Tone final : IArrangementMixer {
            bool MixIntoPlayBuffer(PlayUnit* pu) override { return MixTheTone(pu); }
        } tone;
        SetArrangementMixer(&tone);
        PlayDisplayHooks hooks;
        hooks.drawCursor = [this](ProjektInfo*, int32_t cursor) { drawn_.push_back(cursor); };
        SetPlayDisplayHooks(hooks);
    }
    void TearDown() override {
        if (!started_) return;
        AbortPlaybackNow();
        if (media_ != nullptr) {
            auto* record = static_cast<MediaInfoRecord*>(media_->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            media_->pi_MediaInfo = nullptr;
        }
        for (ProjektInfo* pi : made_) DeleteProjekt(pi);
        CloseAllWaveOut();
        SetPlayDisplayHooks({});
        SetPlaySinkFactory({});
        SetArrangementMixer(nullptr);
        g_tone = nullptr;
        plat::clock::UseVirtual(false);
        {
            ProgramSettingsAccess s;
            *s = saved_;
        }
        vidcraft::ShutDownProgram();
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    // The movie: the video on the first track from the start, the sound on
    // the second. Null when ffmpeg cannot make the video.
    ProjektInfo* Movie() {
        const std::string video = folder_ + "/grey.mkv", tone = folder_ + "/tone.wav";
        const std::string make = "ffmpeg -v error -y -f lavfi -i \"color=c=black:s=64x36:r=25:d=2,format=yuv444p,"
                                 "geq=lum='N*8':cb=128:cr=128\" -c:v ffv1 '" + video + "'";
        if (std::system(make.c_str()) != 0) return nullptr;
        auto* reader = new worker_test::DecoderReader;
        if (!reader->Open(video)) {
            reader->Release();
            return nullptr;
        }
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Linked.ZUZ";
        p.pp_DirName = folder_.c_str();
        p.pp_TrackCount = 2;
        p.pp_Rate = kRate;
        ProjektInfo* pi = CreateProjekt(&p, 0);
        if (pi != nullptr) made_.push_back(pi);
        ProjektParams w;
        w.Init();
        w.pp_Type = PI_TYPE_WAVE;
        w.pp_FileName = "grey";
        w.pp_DirName = folder_.c_str();
        w.sp_Flags = SI_FLAG_VIDEO;
        w.sp_Size = 2 * kRate;
        w.pp_Rate = kRate;
        media_ = pi != nullptr ? CreateProjekt(&w, CPO_NO_OVERVIEWS) : nullptr;
        if (media_ == nullptr) {
            reader->Release();
            return nullptr;
        }
        made_.push_back(media_);
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        record->reader = static_cast<IQZVideoStream*>(reader);  // the record's reference
        media_->pi_MediaInfo = record;
        media_->pi_Periods = kRate;
        pi->pi_FrameRate = 25;
        pi->pi_Periods = kRate;
        pi->pi_Res[0] = 64;
        pi->pi_Res[1] = 36;
        pi->pi_AspectRatio = 16.0 / 9.0;
        PlayListEntry* clip = CreatePlayListEntry(__FILE__, __LINE__, false);
        clip->ple_SampleInfo = LockSample(ListFirstAs<SampleInfo>(&media_->pi_SampleInfoList));
        clip->ple_Projekt = media_;
        clip->ple_EndZeit = clip->ple_TempEndZeit = clip->ple_EndSample = clip->ple_OrigEndSample = 2 * kRate;
        clip->ple_KeyingFlags |= GRAPHIC_SOLID;  // as the import makes video objects
        InsertObjectSorted(clip, GetTrack(pi, 0), true);
        WriteWav(tone);
        PlayListEntry* sound = LoadFileAsObject(tone.c_str(), tone.c_str(), 1, 0, pi, 2, 1, 0, 0, -1);
        EXPECT_NE(sound, nullptr);
        g_tone = sound != nullptr ? sound->ple_Projekt : nullptr;
        return pi;
    }
    // The cache settings of a level, as on a fast processor.
    static void UseCacheLevel(int32_t level) {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, level, 2400000);
    }
    static int32_t CachedEntries() { return GetOutCacheUsage().entries; }
    static bool Cached(ProjektInfo* pi, int64_t frame) {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        return FindOutFrame(pi, static_cast<int32_t>(FrameToPosition(pi, frame, kRate))) != nullptr;
    }
    // One tick of the main frame's timer `ms` later.
    static void Tick(DWORD ms) {
        plat::clock::Advance(ms);
        PumpWaveOutDone(0);
        PrepCacheFrame(&PlayUnits()[0]);
        // The display worker presents the frame the tick handed it, and the
        // render-ahead worker renders the frames ahead it asked for.
        EXPECT_TRUE(WaitForPlayDisplay(5000));
        EXPECT_TRUE(WaitForRenderAhead(5000));
    }

    bool started_ = false;
    std::string folder_;
    ProjektInfo* media_ = nullptr;
    std::vector<ProjektInfo*> made_;  // deleted at the end, arrangements first
    ProgramSettings saved_{};
    std::vector<int32_t> drawn_;
};

TEST_F(PlayVideoLink, PlaybackRendersAheadShowsFramesInStepWithTheSoundAndFlushesAtStop) {
    UseCacheLevel(1);
    HeadlessOutputWindows preview(64, 36);
    preview.Fill(kFill);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_TRUE(PlayFrameCache().IsFrameCacheInUse());
    // Nothing plays: the cache is not active and takes no frame.
    EXPECT_EQ(FrameCachePlayback().PlayUnitState(pi), kPlayUnitNone);
    EXPECT_FALSE(IsOutCacheActive(pi));

    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(FrameCachePlayback().PlayUnitState(pi), kPlayUnitRunning);
    EXPECT_TRUE(IsOutCacheActive(pi));
    // The start preloaded the first frames without painting any.
    const int32_t preload = ProgramSettingsSnapshot().NumberOfPreLoadFrames;
    EXPECT_EQ(CachedEntries(), preload);
    for (int64_t f = 0; f < preload; ++f) EXPECT_TRUE(Cached(pi, f)) << f;
    EXPECT_EQ(preview.Pixel(32, 18), kFill);

    const int32_t cap = ProgramSettingsSnapshot().MaxFrameCaches;
    int64_t shownFirst = -1, shownLast = -1;
    for (int tick = 0; tick < 60; ++tick) {  // 1.2 s
        Tick(20);
        const int64_t shown = GetLastFrameNumber();
        if (shown < 0) continue;
        SCOPED_TRACE("tick " + std::to_string(tick) + ", frame " + std::to_string(shown));
        // The frame shown is the one the sound is heard at, the preview shows
        // it, and the next one is ready.
        EXPECT_EQ(shown, PositionToFrame(pi, GetAudiblePlayPosition(), kRate));
        EXPECT_NEAR(static_cast<int>(preview.Pixel(32, 18) & 0xFF), GreyOfFrame(shown), 3);
        EXPECT_TRUE(Cached(pi, shown + 1));
        EXPECT_LE(CachedEntries(), cap);
        if (shownFirst < 0) shownFirst = shown;
        shownLast = shown;
    }
    EXPECT_EQ(shownFirst, 0);
    EXPECT_GE(shownLast, 25);  // a second of sound, a second of pictures
    EXPECT_FALSE(IsCacheOverloaded(pi));  // every frame due was found in the cache

    StopPlaybackNow(0);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(FrameCachePlayback().PlayUnitState(pi), static_cast<int32_t>(PU_STATE_STOPPED));
    const OutCacheUsage left = GetOutCacheUsage();
    EXPECT_EQ(left.entries, 0);
    EXPECT_EQ(left.freeEntries, 0);
    EXPECT_FALSE(IsOutCacheActive(pi));
}

// A frame due but not cached marks the cache overloaded (the newest cached
// frame is shown instead); the mark goes once the tick has rendered far
// enough ahead again.
TEST_F(PlayVideoLink, AnOverloadClearsOnceTheCacheIsAheadAgain) {
    UseCacheLevel(1);
    HeadlessOutputWindows preview(64, 36);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    for (int tick = 0; tick < 10; ++tick) Tick(20);
    ASSERT_FALSE(IsCacheOverloaded(pi));
    // Every frame ahead lost at once, and nothing rendered until one came due.
    const int32_t reload = ProgramSettingsSnapshot().NumberOfReLoadFrames;
    ProgramSettingsAccess()->NumberOfReLoadFrames = 0;
    FlushOutCache();
    int ticks = 0;
    while (!IsCacheOverloaded(pi) && ticks < 20) {
        Tick(20);
        ++ticks;
    }
    ASSERT_TRUE(IsCacheOverloaded(pi)) << "no frame came due after the cache was emptied";
    const int32_t preload = ProgramSettingsSnapshot().NumberOfPreLoadFrames;
    ProgramSettingsAccess()->NumberOfReLoadFrames = reload;
    for (ticks = 0; IsCacheOverloaded(pi) && ticks < 40; ++ticks) Tick(20);
    EXPECT_FALSE(IsCacheOverloaded(pi));
    int32_t ahead = 0;
    for (int64_t f = GetLastFrameNumber() + 1; Cached(pi, f); ++f) ++ahead;
    EXPECT_GT(ahead, preload);
    StopPlaybackNow(0);
}

// A video timer the test ticks by hand.
class HandVideoTimer final : public IPumpTimer {
public:
    explicit HandVideoTimer(std::function<void()>* tick) : tick_(tick) {}
    bool Start(UINT, std::function<void()> tick) override {
        *tick_ = std::move(tick);
        return true;
    }
    void Stop() override { *tick_ = nullptr; }

private:
    std::function<void()>* tick_;
};

// With the video timer on, the timer shows the cached frames (once the due
// one is more than ten frames from the one shown) and the main frame's tick
// only renders ahead.
TEST_F(PlayVideoLink, TheVideoTimerShowsCachedFramesTheTickRenderedAhead) {
    UseCacheLevel(1);
    HeadlessOutputWindows preview(64, 36);
    preview.Fill(kFill);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    std::function<void()> timer;
    RingOutputHooks hooks;
    hooks.makeTimer = [&timer] { return std::make_unique<HandVideoTimer>(&timer); };
    SetRingOutputHooks(hooks);
    struct Restore {  // also when a check fails
        ~Restore() {
            AbortPlaybackNow();
            SetPlayDisplaySettings({});
            SetRingOutputHooks({});
        }
    } restore;
    PlayDisplaySettings display;
    display.videoTimer = true;
    SetPlayDisplaySettings(display);
    ASSERT_TRUE(IsVideoTimerEnabled());
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    ASSERT_TRUE(timer);
    std::vector<int64_t> shown;
    for (int tick = 0; tick < 60; ++tick) {
        plat::clock::Advance(20);
        PumpWaveOutDone(0);
        timer();
        if (GetLastFrameNumber() >= 0 && (shown.empty() || shown.back() != GetLastFrameNumber())) {
            shown.push_back(GetLastFrameNumber());
            if (preview.Pixel(32, 18) != kFill) {  // the first due frame is only noted
                EXPECT_NEAR(static_cast<int>(preview.Pixel(32, 18) & 0xFF), GreyOfFrame(shown.back()), 3) << shown.back();
            }
        }
        PrepCacheFrame(&PlayUnits()[0]);
        EXPECT_TRUE(WaitForRenderAhead(5000));
    }
    ASSERT_GE(shown.size(), 2u);
    EXPECT_GE(shown.back(), 20);
    EXPECT_NE(preview.Pixel(32, 18), kFill);  // the timer painted
    EXPECT_FALSE(IsCacheOverloaded(pi));
    StopPlaybackNow(0);
    EXPECT_FALSE(timer);
    EXPECT_EQ(CachedEntries(), 0);
}

// With the cache off the frame of the cursor is rendered straight into the
// preview; nothing is kept.
TEST_F(PlayVideoLink, WithTheCacheOffFramesAreDrawnStraightIntoThePreview) {
    UseCacheLevel(0);
    HeadlessOutputWindows preview(64, 36);
    preview.Fill(kFill);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    EXPECT_FALSE(PlayFrameCache().IsFrameCacheInUse());
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(CachedEntries(), 0);  // no preload
    int64_t shownLast = -1;
    for (int tick = 0; tick < 40; ++tick) {
        Tick(20);
        const int64_t shown = GetLastFrameNumber();
        if (shown < 0) continue;
        SCOPED_TRACE("tick " + std::to_string(tick) + ", frame " + std::to_string(shown));
        EXPECT_NEAR(static_cast<int>(preview.Pixel(32, 18) & 0xFF), GreyOfFrame(shown), 3);
        EXPECT_EQ(CachedEntries(), 0);
        shownLast = shown;
    }
    EXPECT_GE(shownLast, 15);
    EXPECT_GT(PlayUnits()[0].pu_FramesDrawn, 0);  // drawn frames count although none was cached
    StopPlaybackNow(0);
}

// With "CursorDrawMode" 1 the cursor events that came due are drawn between
// the frames the cache renders ahead, not a timer tick later.
TEST_F(PlayVideoLink, CursorDrawModeOneDrawsTheCursorBetweenFramesRenderedAhead) {
    HeadlessOutputWindows preview(64, 36);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    for (int32_t mode : {0, 1}) {
        SCOPED_TRACE("CursorDrawMode " + std::to_string(mode));
        {
            ProgramSettingsAccess s;
            ApplyFrameCacheLevel(*s, 1, 2400000);
            s->CursorDrawMode = mode;
        }
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        Tick(20);
        FlushOutCache();  // frames to render on the next preparation
        drawn_.clear();
        AddTimedCursorEvent(0, 12345);
        EXPECT_GT(PlayFrameCache().PrepareFramesAhead(pi, nullptr), 0);
        EXPECT_EQ(drawn_, mode == 1 ? std::vector<int32_t>{12345} : std::vector<int32_t>{});
        StopPlaybackNow(0);
    }
}

// The cache sees the unit's loop unless the unit plays once; its stop for an
// edit stops the playback, which empties the cache.
TEST_F(PlayVideoLink, TheCacheSeesTheUnitsLoopAndStopsItForAnEdit) {
    HeadlessOutputWindows preview(64, 36);
    ProjektInfo* pi = Movie();
    if (pi == nullptr) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    struct Case {
        uint32_t mode;
        int64_t loopStart, loopEnd;
        bool loops;
    } cases[] = {{0, 1764, 17640, true}, {PLAY_MODE_ONCE, 1764, 17640, false}, {0, 17640, 17640, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + ": " + std::to_string(c.loopStart) + ".." + std::to_string(c.loopEnd));
        SetProjectPlayMode(pi, c.mode);
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        PlayUnit* pu = PlayUnitOf(pi);
        ASSERT_EQ(pu, &PlayUnits()[0]);
        pu->pu_LoopStart = c.loopStart;
        pu->pu_LoopEnd = c.loopEnd;
        int32_t start = -1, end = -1;
        EXPECT_EQ(FrameCachePlayback().LoopRange(pi, &start, &end), c.loops);
        if (c.loops) {
            EXPECT_EQ(start, c.loopStart);
            EXPECT_EQ(end, c.loopEnd);
        }
        StopPlaybackNow(0);
    }
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    Tick(20);
    ASSERT_GT(CachedEntries(), 0);
    FrameCachePlayback().StopPlaybackForEdit();  // what a cache level change asks first
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(CachedEntries(), 0);
    // A closed unit is free: it no longer answers for the project.
    CloseAllWaveOut();
    EXPECT_EQ(PlayUnitOf(pi), nullptr);
    EXPECT_EQ(FrameCachePlayback().CurrentPlayFrame(pi), -1);
}

// Playback numbers frames by flooring and hands the cache a frame's first
// sample; the cache files a frame under the nearest frame number. Both must
// name the same frame, also at rates where a frame is no whole number of
// samples (29.97 fps: frame 2 starts at 3203.2 samples).
TEST_F(PlayVideoLink, BothSidesNameTheSameFrameForAPosition) {
    ProjektParams p;
    p.Init();
    p.pp_FileName = "Units.ZUZ";
    p.pp_DirName = folder_.c_str();
    ProjektInfo* pi = CreateProjekt(&p, 0);
    ASSERT_NE(pi, nullptr);
    made_.push_back(pi);
    struct Case {
        double fps;
        int32_t rate;
    } cases[] = {{25, 44100}, {29.97, 48000}, {30, 44100}, {23.976, 44100}, {59.94, 48000}, {24, 22050}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.fps) + " fps at " + std::to_string(c.rate));
        pi->pi_FrameRate = c.fps;
        pi->pi_Periods = c.rate;
        for (int64_t frame : {0, 1, 2, 499, 1001, 17982, 107892}) {
            // The position playback shows a frame by is its first sample...
            const int64_t start = FrameToPosition(pi, frame, c.rate);
            const int64_t next = FrameToPosition(pi, frame + 1, c.rate);
            for (int64_t at : {start, (start + next) / 2, next - 1}) EXPECT_EQ(PositionToFrame(pi, at, c.rate), frame) << at;
            if (frame > 0) {
                EXPECT_EQ(PositionToFrame(pi, start - 1, c.rate), frame - 1) << frame;
            }
            // ...under which the cache files and finds that frame, within a
            // sample of where the cache itself renders it.
            EXPECT_EQ(CachePositionToFrameRounded(pi, start), frame) << frame;
            EXPECT_LE(std::llabs(start - CacheFrameToPosition(pi, static_cast<int32_t>(frame))), 1) << frame;
        }
    }
    // The play units as the cache sees them: none for a project that never played.
    EXPECT_EQ(PlayUnitOf(pi), nullptr);
    EXPECT_EQ(FrameCachePlayback().CurrentPlayFrame(pi), -1);
    int32_t start = 0, end = 0;
    EXPECT_FALSE(FrameCachePlayback().LoopRange(pi, &start, &end));
}

// The rows of a 24-bit picture that hold anything but black: a
// visualisation's trace of silence is one row.
size_t TraceRows(const BitmapInfoHeader* bmp, const uint8_t* bits) {
    std::set<int> rows;
    const int64_t rowBytes = DibRowBytes(bmp->biWidth, 24);
    for (int y = 0; y < std::abs(bmp->biHeight); ++y)
        for (int x = 0; x < bmp->biWidth * 3; ++x)
            if (bits[y * rowBytes + x] != 0) rows.insert(y);
    return rows.size();
}

// The sound a play unit sends to its device reaches the visualisations: a
// loud WAV played on the null device, and a visualisation's frame of the
// audible window shows the sine swinging over most of its rows (silence, or
// no ring, gives one flat line). The ring goes when the unit closes.
TEST_F(PlayVideoLink, PlayedSoundReachesTheVisualisationRing) {
    const std::string tone = folder_ + "/loud.wav", vis = folder_ + "/scope.vis";
    WriteWav(tone, 20000);
    std::ofstream(vis) << "[Visualisation]\nWidth=64\nHeight=48\n";
    IUnknown* object = CreateVisualisationReader();
    ASSERT_NE(object, nullptr);
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(stream->OpenStream(vis.c_str(), GUID_NULL, 0), S_OK);
    auto traceRows = [&](const VisFrameContext* context) {
        ScopedVisFrameContext scope(context);
        int64_t at = 0;
        BitmapInfoHeader* bmp = nullptr;
        EXPECT_EQ(stream->ReadFrame(2, &at, nullptr, &bmp, 0, 0), S_OK);
        return bmp != nullptr ? TraceRows(bmp, reinterpret_cast<const uint8_t*>(bmp + 1)) : 0;
    };

    PreviewStart start;
    start.kind = PU_KIND_RAW_PCM;
    start.files[0] = ::open(tone.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(start.files[0], 0);
    ASSERT_EQ(::lseek(start.files[0], 44, SEEK_SET), 44);  // past the WAV header
    start.fileCount = 1;
    start.bytes = 3 * kRate * 4;
    std::string error;
    ASSERT_TRUE(StartPreviewPlaybackNow(start, error)) << error;
    const PlayUnit& unit = PlayUnits()[0];
    ASSERT_GT(unit.pu_SentFrames, 0);
    EXPECT_GT(VisAudioRingSize(), 0);
    VisFrameContext context;
    ASSERT_TRUE(PrepareVisFrameContext(&context, GetPlayPosition(), unit.pu_SentFrames));
    EXPECT_GT(traceRows(&context), 24u);
    // The render path hands the window to a visualisation object's frame call.
    ProjektParams w;
    w.Init();
    w.pp_Type = PI_TYPE_WAVE;
    w.pp_FileName = "scope.vis";
    w.pp_DirName = folder_.c_str();
    w.sp_Flags = SI_FLAG_VIDEO;
    w.sp_Size = kRate;
    w.pp_Rate = kRate;
    ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS | CPO_NO_LOAD);
    ASSERT_NE(media, nullptr);
    made_.push_back(media);
    auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
    object->AddRef();
    record->reader = object;  // the record's reference
    media->pi_MediaInfo = record;
    media_ = media;  // its record goes at the end
    auto renderedRows = [&] {
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, 64, 48, 0);
        IQZVideoFrame* frame = GetVideoFrameFromPhysicalPI(media, 0, 0, &format, 0, nullptr);
        const BitmapInfoHeader* bmp = frame != nullptr ? frame->GetBitmapInfoHeader() : nullptr;
        const size_t rows = bmp != nullptr ? TraceRows(bmp, frame->GetBits()) : 0;
        if (frame != nullptr) frame->Release();
        return rows;
    };
    EXPECT_GT(renderedRows(), 24u);

    AbortPlaybackNow();
    CloseAllWaveOut();
    EXPECT_EQ(VisAudioRingSize(), 0);
    VisFrameContext untouched;
    untouched.position = -7;
    EXPECT_FALSE(PrepareVisFrameContext(&untouched, 0, 0));
    EXPECT_EQ(untouched.position, -7);
    EXPECT_EQ(traceRows(nullptr), 1u);
    EXPECT_EQ(renderedRows(), 1u);  // nothing playing: the flat line
    stream->Release();
    object->Release();
}

// The program plays web streams through preview kind 40; without a reader
// the fill refuses, so the preview fails rather than playing silence.
TEST_F(PlayVideoLink, WebStreamPreviewsHaveTheirFill) {
    PreviewStart start;
    start.kind = kPreviewKindWebStream;
    std::string error;
    EXPECT_FALSE(StartPreviewPlaybackNow(start, error));
    EXPECT_EQ(error, "the preview source failed");
    CloseAllWaveOut();
}

}  // namespace play_video_link_test
