// Three videos with sound dropped on an arrangement through the program's
// loader, as the three-track benchmark builds it at a small size: the bottom
// one fills the frame, the two above it are half-size pictures at 70 % level
// in two corners. The frames rendered at ten positions (in order, then
// jumping back and forth) hash to the values pinned here, so a faster render
// must give the same bytes. Three different files (three readers) and one
// file put three times (one shared reader) each have a column. The same
// frames rendered as a run on several workers (SequenceRender) come in order
// and hash the same; a run cancelled in flight lets go of everything. The
// mixdown of the three soundtracks (extracted to wave files by the load) is
// pinned the same way, so a faster mix must give the same samples, and mixed
// from copies of the wave files in memory it gives the same samples again.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/program_fixture.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame_format.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/render/sequence_render.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/vfx/classic_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/wave_data_file.h"
#include "model/import/load_file_as_object.h"
#include "model/media/wave_import_memory.h"
#include "model/records/arrangement_mixdown.h"
#include "model/records/program_settings.h"
#include "platform/base/media_subtypes.h"

namespace three_track_render_test {

constexpr int kWidth = 320;  // 16:9
constexpr int kHeight = 180;
constexpr int kRate = 25;
constexpr int kFrames = 40;
constexpr int32_t kLevel70 = 45875;

// FNV-1a over the frame's rows, top-down, without row padding.
uint64_t FrameHash(IQZVideoFrame* frame) {
    const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
    const size_t stride = (size_t(h->biWidth) * 3 + 3) / 4 * 4;
    const int rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = frame->GetBits() + stride * size_t(h->biHeight < 0 ? y : rows - 1 - y);
        for (size_t x = 0; x < size_t(h->biWidth) * 3; ++x) hash = (hash ^ row[x]) * 1099511628211ull;
    }
    return hash;
}

class ThreeTrackRender : public program_test::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartProgramWithMovie("threetrack", "ThreeTracks.ZUZ", 6));
        // Each file its own colours and tone; single-threaded x264 writes the same bytes every time.
        const char* hues[3] = {"0", "120", "240"};
        const int tones[3] = {440, 550, 660};
        for (int i = 0; i < 3; ++i) {
            files_[i] = root_ + "/clip" + std::to_string(i) + ".mp4";
            const std::string make =
                "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=320x180:rate=25 -f lavfi -i sine=frequency=" +
                std::to_string(tones[i]) + " -vf hue=h=" + hues[i] + " -frames:v " + std::to_string(kFrames) +
                " -shortest -c:v libx264 -threads 1 -preset ultrafast -bf 2 -g 12 -pix_fmt yuv420p -c:a aac '" +
                files_[i] + "'";
            if (std::system(make.c_str()) != 0) return;
        }
        haveVideo_ = true;
        movie_->pi_FrameRate = kRate;
        movie_->pi_Res[0] = kWidth;
        movie_->pi_Res[1] = kHeight;
    }

    // The three objects on tracks 0, 2 and 4, the upper two placed in corners.
    bool Arrange(const std::string names[3]) {
        const FrameSize frame{kWidth, kHeight};
        const double corners[2][2] = {{8, 9}, {kWidth - 160 - 8, kHeight - 90 - 9}};
        for (int i = 0; i < 3; ++i) {
            const char* name = names[i].c_str();
            videos_[i] = LoadFileAsObject(name, name, 2 * i, 0, movie_, 2, 1, 0, 0, -1);
            if (videos_[i] == nullptr) return false;
            if (i == 0) continue;
            SetResizePosRect(videos_[i], GetTrack(movie_, 2 * i), 0, frame, 16.0 / 9.0, corners[i - 1][0],
                             corners[i - 1][1], 160, 90);
            videos_[i]->ple_Volume = kLevel70;
        }
        return true;
    }

    static VideoFrameFormat Format() {
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 16.0 / 9.0);
        return format;
    }
    int32_t PositionOf(int frameNumber) const {
        return static_cast<int32_t>(videos_[0]->ple_StartZeit + (frameNumber + 0.5) * movie_->pi_Periods / kRate);
    }

    // The frame's hash at each frame number, rendered in the order given.
    std::vector<uint64_t> Render(const std::vector<int>& numbers) {
        const VideoFrameFormat format = Format();
        IQZVideoAllocator* pool = CreateVideoAllocator("three track test");
        std::vector<uint64_t> hashes;
        for (int n : numbers) {
            IQZVideoFrame* frame = GetVIPVideoFrame(movie_, PositionOf(n), &format, 0, pool);
            hashes.push_back(frame != nullptr ? FrameHash(frame) : 0);
            if (frame != nullptr) frame->Release();
        }
        pool->Release();
        return hashes;
    }

    // The same frames as one run on `workers` threads, in the order they come.
    std::vector<uint64_t> RenderRun(const std::vector<int>& numbers, int workers) {
        std::vector<int32_t> positions;
        for (int n : numbers) positions.push_back(PositionOf(n));
        IQZVideoAllocator* pool = CreateVideoAllocator("three track run");
        std::vector<uint64_t> hashes;
        {
            SequenceRender run(movie_, Format(), pool, positions, {workers, 0});
            EXPECT_TRUE(run.Started());
            IQZVideoFrame* frame = nullptr;
            while (run.Next(&frame)) {
                hashes.push_back(frame != nullptr ? FrameHash(frame) : 0);
                if (frame != nullptr) frame->Release();
            }
            EXPECT_LE(run.MostInFlight(), workers + 1) << "frames held at once";
        }
        pool->Release();
        return hashes;
    }

    // Three workers render the pinned frames (jumping back and forth) and
    // every frame in order: each is the single render's, in the run's order;
    // one worker gives the same.
    void CheckRuns(bool oneFile);

    bool haveVideo_ = false;
    std::string files_[3];
    PlayListEntry* videos_[3] = {};
};

// Frame number, then the hash with three files and with one file three times.
struct Pinned {
    int frame;
    uint64_t threeFiles;
    uint64_t oneFile;
};
const Pinned kPinned[] = {
    {0, 0xe1ba059d02b11498ull, 0x1caab195565fcdb0ull},
    {1, 0x56b31c0283868ce2ull, 0x03ce29669aa2da1bull},
    {2, 0xab401ddc275dea1full, 0xc6bca4d50087a6e9ull},
    {11, 0x985abd9dfe02d5efull, 0x5dd3e8e839727e1aull},
    {12, 0x02581610242fdc35ull, 0xafe977116589a811ull},
    {13, 0xd46a0c52fe5a4443ull, 0xce3c518dc13788cfull},
    // The loaded objects end with their sound, 61,440 samples at 44.1 kHz
    // adapted to the movie's 48 kHz (34.8 frames): frame 39 lies behind them
    // and is empty.
    {39, 0xcfd5d0b37317a783ull, 0xcfd5d0b37317a783ull},
    {5, 0x3e94a1234ce7d594ull, 0x89e2d32b34027614ull},
    {24, 0xf848455fd6e2c21aull, 0x136afffedeef2c60ull},
    {23, 0xcf02278e2a8db4a0ull, 0x38970cd54b56c01dull},
};

std::vector<int> PinnedFrames() {
    std::vector<int> numbers;
    for (const Pinned& p : kPinned) numbers.push_back(p.frame);
    return numbers;
}

std::vector<int> AllFrames();

// The runs on several workers and on one against the pinned frames and the single renders.
void ThreeTrackRender::CheckRuns(bool oneFile) {
    const std::vector<uint64_t> pinned = RenderRun(PinnedFrames(), 3);
    ASSERT_EQ(pinned.size(), std::size(kPinned));
    for (size_t i = 0; i < pinned.size(); ++i)
        EXPECT_EQ(pinned[i], oneFile ? kPinned[i].oneFile : kPinned[i].threeFiles) << "frame " << kPinned[i].frame;
    const std::vector<uint64_t> single = Render(AllFrames());
    EXPECT_EQ(RenderRun(AllFrames(), 3), single);
    EXPECT_EQ(RenderRun(AllFrames(), 1), single);
}

TEST_F(ThreeTrackRender, ThreeFilesGiveThePinnedFrames) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    const std::vector<uint64_t> hashes = Render(PinnedFrames());
    for (size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i], kPinned[i].threeFiles) << "frame " << kPinned[i].frame;
    }
}

// A render of another aspect than its sources' (a 4:3 arrangement of 16:9
// files) gives the same pictures, each frame carrying the render's aspect,
// alone and in a run, whether the bottom picture became the result or not.
TEST_F(ThreeTrackRender, ARenderOfAnotherAspectGivesThePinnedPicturesInItsAspect) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
    ASSERT_NE(format.aspectNumerator, 0) << "4:3 is not the frame size's own aspect";
    const auto check = [&](IQZVideoFrame* frame, size_t i, const char* how) {
        ASSERT_NE(frame, nullptr) << how << " frame " << kPinned[i].frame;
        EXPECT_EQ(FrameHash(frame), kPinned[i].threeFiles) << how << " frame " << kPinned[i].frame;
        VideoFrameFormat own{};
        ASSERT_TRUE(SUCCEEDED(frame->GetFormat(&own)));
        EXPECT_EQ(own.aspectNumerator, format.aspectNumerator) << how << " frame " << kPinned[i].frame;
        EXPECT_EQ(own.aspectDenominator, format.aspectDenominator) << how << " frame " << kPinned[i].frame;
        frame->Release();
    };
    IQZVideoAllocator* pool = CreateVideoAllocator("three track aspect");
    for (size_t i = 0; i < std::size(kPinned); ++i)
        check(GetVIPVideoFrame(movie_, PositionOf(kPinned[i].frame), &format, 0, pool), i, "single");
    std::vector<int32_t> positions;
    for (const Pinned& p : kPinned) positions.push_back(PositionOf(p.frame));
    {
        SequenceRender run(movie_, format, pool, positions, {3, 0});
        ASSERT_TRUE(run.Started());
        IQZVideoFrame* frame = nullptr;
        for (size_t i = 0; run.Next(&frame); ++i) check(frame, i, "run");
    }
    pool->Release();
}

TEST_F(ThreeTrackRender, OneFileThreeTimesGivesThePinnedFrames) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    const std::string same[3] = {files_[0], files_[0], files_[0]};
    ASSERT_TRUE(Arrange(same));
    const std::vector<uint64_t> hashes = Render(PinnedFrames());
    for (size_t i = 0; i < hashes.size(); ++i) {
        EXPECT_EQ(hashes[i], kPinned[i].oneFile) << "frame " << kPinned[i].frame;
    }
}

struct Mixdown {
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over the 16-bit samples' bytes
    int64_t frames = 0;
    int32_t loudest = 0;
};

// The three soundtracks mixed down from the first object's start over the
// whole span, in buffers that end mid-piece.
Mixdown MixTheSoundtracks(ProjektInfo* movie, PlayListEntry* first) {
    Mixdown m;
    const int64_t span = int64_t{kFrames} * movie->pi_Periods / kRate;
    std::string error;
    const bool ok = MixArrangement(
        movie, first->ple_StartZeit, span, 6000,
        [&m](const int16_t* samples, int64_t frames) {
            const auto* bytes = reinterpret_cast<const uint8_t*>(samples);
            for (int64_t i = 0; i < frames * 4; ++i) m.hash = (m.hash ^ bytes[i]) * 1099511628211ull;
            for (int64_t i = 0; i < frames * 2; ++i) m.loudest = std::max(m.loudest, std::abs(int32_t{samples[i]}));
            m.frames += frames;
            return true;
        },
        error);
    EXPECT_TRUE(ok) << error;
    return m;
}

// The three soundtracks (mono tones, two at 70 %) hash to the value pinned here.
TEST_F(ThreeTrackRender, MixdownOfTheThreeSoundtracksGivesThePinnedSamples) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    const Mixdown m = MixTheSoundtracks(movie_, videos_[0]);
    EXPECT_EQ(m.frames, int64_t{kFrames} * movie_->pi_Periods / kRate);
    EXPECT_GT(m.loudest, 1000) << "the soundtracks are heard";
    // The soundtracks, adapted from 44.1 kHz, end with their objects (34.8 frames).
    EXPECT_EQ(m.hash, 0x7a4209fcb122a337ull) << std::hex << m.hash;
}

// The same mixdown from copies of the extracted wave files imported into
// memory (the samples then come from memory blocks, not from the files)
// gives the same samples: the file-backed reading neither drops, shifts nor
// changes a value, at block and buffer boundaries alike.
TEST_F(ThreeTrackRender, MixdownFromTheSoundtracksInMemoryGivesTheFileBackedSamples) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    std::vector<std::pair<PlayListEntry*, SampleInfo*>> kept;
    std::vector<ProjektInfo*> copies;
    for (int i = 0; i < 3; ++i) {
        PlayListEntry* sound = ListFirstAs<PlayListEntry>(&GetTrack(movie_, 2 * i + 1)->si_PlayListEntryList);
        ASSERT_NE(sound, nullptr) << "no soundtrack on track " << 2 * i + 1;
        SampleInfo* media = sound->ple_SampleInfo;
        ASSERT_TRUE(media != nullptr && (media->si_Flags & SI_FLAG_RAM) == 0 && media->si_Extension != nullptr)
            << "the soundtrack is not file-backed";
        ProjektInfo* copy = ImportWaveIntoMemory(media->si_Extension->fsi_Name, root_);
        ASSERT_NE(copy, nullptr);
        copies.push_back(copy);
        kept.emplace_back(sound, media);
    }
    const Mixdown fromFiles = MixTheSoundtracks(movie_, videos_[0]);
    for (size_t i = 0; i < kept.size(); ++i)
        kept[i].first->ple_SampleInfo = ListFirstAs<SampleInfo>(&copies[i]->pi_SampleInfoList);
    const Mixdown fromMemory = MixTheSoundtracks(movie_, videos_[0]);
    for (const auto& [sound, media] : kept) sound->ple_SampleInfo = media;
    for (ProjektInfo* copy : copies) DeleteProjekt(copy);
    EXPECT_GT(fromFiles.loudest, 1000) << "the soundtracks are heard";
    EXPECT_EQ(fromMemory.frames, fromFiles.frames);
    EXPECT_EQ(fromMemory.hash, fromFiles.hash) << std::hex << fromMemory.hash << " from memory, " << fromFiles.hash
                                               << " from the files";
}

std::vector<int> AllFrames() {
    std::vector<int> all;
    for (int n = 0; n < kFrames; ++n) all.push_back(n);
    return all;
}

// The two upper layers halved into their corners at other levels and mix
// modes, and one of them partly off the frame, give the frames pinned here,
// alone and as a run: a halved layer mixes straight from its reader's frame
// only while its rectangle holds its mix rectangle, in the bytes of placing,
// fading and mixing a frame of the result's shape.
TEST_F(ThreeTrackRender, HalvedUpperLayersAtOtherLevelsAndMixesGiveThePinnedFrames) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    struct Case {
        const char* what;
        int32_t level;      // of both upper layers (0xFFFF: full)
        uint32_t keying;    // GRAPHIC_ADD_MIX: added, 0: the objects' own (over)
        int32_t left;       // of the top layer's rectangle (160 x 90)
        uint64_t hashes[3]; // frames 0, 12, 39
    };
    const Case cases[] = {
        {"full level", 0xFFFF, 0, kWidth - 160 - 8, {0xd61411ee106eb8f5ull, 0xda04b94d2bca3711ull, 0xcfd5d0b37317a783ull}},
        {"70 % added", kLevel70, GRAPHIC_ADD_MIX, kWidth - 160 - 8, {0x181f6715dac367deull, 0x67949124aa29dcd0ull, 0xcfd5d0b37317a783ull}},
        {"full level added", 0xFFFF, GRAPHIC_ADD_MIX, kWidth - 160 - 8, {0x75888a69e643c35dull, 0xca32c4da3053b304ull, 0xcfd5d0b37317a783ull}},
        {"70 %, partly off the frame", kLevel70, 0, kWidth - 100, {0x7baddb0756620785ull, 0xd1a698056e8562ffull, 0xcfd5d0b37317a783ull}},
    };
    const FrameSize frame{kWidth, kHeight};
    const std::vector<int> frames{0, 12, 39};
    for (const Case& c : cases) {
        for (int i = 1; i < 3; ++i) {
            videos_[i]->ple_Volume = c.level;
            if (c.keying != 0) videos_[i]->ple_KeyingFlags = c.keying;
        }
        SetResizePosRect(videos_[2], GetTrack(movie_, 4), 0, frame, 16.0 / 9.0, c.left, kHeight - 90 - 9, 160, 90);
        const std::vector<uint64_t> single = Render(frames);
        for (size_t f = 0; f < frames.size(); ++f)
            EXPECT_EQ(single[f], c.hashes[f]) << c.what << ", frame " << frames[f] << std::hex << ": 0x" << single[f];
        EXPECT_EQ(RenderRun(frames, 3), single) << c.what;
    }
}

TEST_F(ThreeTrackRender, SequenceRenderOfThreeFilesGivesTheSingleRendersInOrder) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    CheckRuns(false);
}

TEST_F(ThreeTrackRender, SequenceRenderOfOneFileThreeTimesGivesTheSingleRendersInOrder) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    const std::string same[3] = {files_[0], files_[0], files_[0]};
    ASSERT_TRUE(Arrange(same));
    CheckRuns(true);
}

// A run cancelled with frames in flight gives nothing more and lets go of
// every frame and of the arrangement render (ASan finds what leaks); while
// it runs, no other render starts.
TEST_F(ThreeTrackRender, SequenceRenderCancelledInFlightEmptiesItsQueue) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    std::vector<int32_t> positions;
    for (int n = 0; n < kFrames; ++n) positions.push_back(PositionOf(n));
    const VideoFrameFormat format = Format();
    IQZVideoAllocator* pool = CreateVideoAllocator("three track cancel");
    {
        SequenceRender run(movie_, format, pool, positions, {3, 5});
        ASSERT_TRUE(run.Started());
        EXPECT_EQ(GetVIPVideoFrame(movie_, positions[0], &format, 0, pool), nullptr) << "a render beside the run";
        SequenceRender second(movie_, format, pool, positions, {2, 0});
        EXPECT_FALSE(second.Started());
        IQZVideoFrame* frame = nullptr;
        EXPECT_FALSE(second.Next(&frame));
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(run.Next(&frame));
            ASSERT_NE(frame, nullptr);
            frame->Release();
        }
        run.Cancel();
        EXPECT_EQ(run.Waiting(), 0);
        EXPECT_FALSE(run.Next(&frame));
        EXPECT_EQ(frame, nullptr);
        EXPECT_LE(run.MostInFlight(), 5);
    }
    // The run gave the render back: single renders and new runs work again.
    IQZVideoFrame* after = GetVIPVideoFrame(movie_, positions[3], &format, 0, pool);
    ASSERT_NE(after, nullptr);
    after->Release();
    EXPECT_EQ(RenderRun({0, 1, 2}, 2), Render({0, 1, 2}));
    pool->Release();
}

// A lone full-frame video with the echo effect, whose frames each blend the
// frames before them: a run renders exactly the single renders, in order, so
// the echo's history sees the frames in the order they play.
TEST_F(ThreeTrackRender, SequenceRenderKeepsTheOrderOfAnEffectThatRemembersFrames) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    const char* name = files_[0].c_str();
    videos_[0] = LoadFileAsObject(name, name, 0, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(videos_[0], nullptr);
    constexpr int32_t kEcho = 59;
    videos_[0]->ple_ActiveFXFlags.Include(CEffFlags::FromFlagNumber(kEcho));
    videos_[0]->ple_FXValues[kEcho] = 24000;
    vidcraft::video::vfx::EchoHistory().Clear();
    const std::vector<uint64_t> single = Render(AllFrames());
    for (int workers : {3, 2}) {
        vidcraft::video::vfx::EchoHistory().Clear();
        EXPECT_EQ(RenderRun(AllFrames(), workers), single) << workers << " workers";
    }
    vidcraft::video::vfx::EchoHistory().Clear();
    EXPECT_NE(Render({5}), std::vector<uint64_t>{single[5]}) << "the echo remembers the frames before";
}

// The preview renders ahead of playback through the program's own cache
// host: the preload at the play start and the timer's ticks render their
// frames as runs on the engine's workers (the one-frame draw is never asked)
// and the cache holds exactly the single renders of those frames.
TEST_F(ThreeTrackRender, PreviewRendersAheadAsRunsThatGiveTheSingleRenders) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_TRUE(Arrange(files_));
    movie_->pi_AspectRatio = 16.0 / 9.0;
    constexpr int kCached = 13;  // ten preloaded, three by one tick
    std::vector<uint64_t> single;
    {
        VideoFrameFormat format{};
        format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, movie_->pi_AspectRatio);
        for (int f = 0; f < kCached; ++f) {
            IQZVideoFrame* frame = GetVIPVideoFrame(movie_, CacheFrameToPosition(movie_, f), &format, 0, nullptr);
            ASSERT_NE(frame, nullptr) << f;
            single.push_back(FrameHash(frame));
            frame->Release();
        }
    }
    const ProgramSettings saved = ProgramSettingsSnapshot();
    {
        ProgramSettingsAccess s;
        ApplyFrameCacheLevel(*s, 1, 2400000);
        s->NumberOfPreLoadFrames = 10;
        s->NumberOfReLoadFrames = 3;
        s->CacheOptions = 0;
    }
    struct Playing final : IFrameCachePlayback {
        int32_t PlayUnitState(ProjektInfo*) override { return kPlayUnitRunning; }
        bool IsPlaying() override { return true; }
        int32_t CurrentPlayFrame(ProjektInfo*) override { return frame.load(); }
        std::atomic<int32_t> frame{0};
    } playing;
    // The program's host, asked through a wrapper that counts one-frame draws.
    struct Counting final : IFrameCacheHost {
        explicit Counting(IFrameCacheHost& host) : program(host) {}
        HRESULT DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) override {
            ++single;
            return program.DrawRealTimeBMPandAvi(project, position, flags);
        }
        bool RenderFrameRun(ProjektInfo* project, const int32_t* at, int32_t count, ICacheFrameSink& sink) override {
            ++runs;
            return program.RenderFrameRun(project, at, count, sink);
        }
        // Between two frames of a run (with "CursorDrawMode" 1): the stop of
        // a playback arrives here when asked to.
        void UpdatePlayCursor(ProjektInfo*) override {
            if (stopOnCursor != nullptr) stopOnCursor->store(true);
        }
        IFrameCacheHost& program;
        std::atomic<int> single{0}, runs{0};
        std::atomic<bool>* stopOnCursor = nullptr;
    };
    IFrameCachePlayback* programPlayback = &FrameCachePlayback();
    Counting host(FrameCacheHost());
    SetFrameCachePlayback(&playing);
    SetFrameCacheHost(&host);

    FillOutCacheAtPlayStart(movie_, 0);
    playing.frame = 5;
    EXPECT_EQ(PrepCacheFrame(movie_), 3);
    std::vector<uint64_t> cached(kCached, 0);
    {
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        int entries = 0;
        for (ListNode* n = ListFirst(&GetSampleBase()->sb_OutCacheList); n != nullptr; n = ListNext(n), ++entries) {
            const auto* entry = reinterpret_cast<const FrameCacheEntry*>(n);
            if (entry->frameNumber >= 0 && entry->frameNumber < kCached)
                cached[static_cast<size_t>(entry->frameNumber)] = FrameHash(entry->frame);
        }
        EXPECT_EQ(entries, kCached);
    }
    // A stop during a render-ahead's run: the frame rendered is stored, the
    // rest of the run is cancelled and never stored.
    {
        std::atomic<bool> stop{false};
        host.stopOnCursor = &stop;
        {
            ProgramSettingsAccess s;
            s->CursorDrawMode = 1;
        }
        playing.frame = 20;
        EXPECT_EQ(PrepCacheFrame(movie_, &stop), 1);
        PLAT_LOCK_GUARD(hold, OutCacheLock());
        EXPECT_NE(FindOutFrame(movie_, CacheFrameToPosition(movie_, 20)), nullptr);
        EXPECT_EQ(FindOutFrame(movie_, CacheFrameToPosition(movie_, 21)), nullptr);
        EXPECT_EQ(FindOutFrame(movie_, CacheFrameToPosition(movie_, 22)), nullptr);
        EXPECT_EQ(PrepCacheFrame(movie_, &stop), 0) << "a set stop renders nothing";
        host.stopOnCursor = nullptr;
    }
    SetFrameCacheHost(&host.program);
    SetFrameCachePlayback(programPlayback);
    FlushOutCache();
    {
        ProgramSettingsAccess s;
        *s = saved;
    }
    EXPECT_EQ(host.runs.load(), 3) << "the preload, a tick and the stopped tick";
    EXPECT_EQ(host.single.load(), 0) << "every frame came from a run";
    EXPECT_EQ(cached, single);
}

}  // namespace three_track_render_test
