// Arrangement thumbnails: the automatic search past black frames (steps of
// 1, 2, 4 ... seconds, giving up after 60 seconds or at the end), a picture
// file (also when it moved next to the project), the frame at a position,
// and a thumbnail asked for twice made once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/thumbnails/arrangement_thumbnails.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "core/events/program_events.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/objects/object_queries.h"
#include "model/undo/program_event_model.h"
#include "model/objects/tests/object_queries_test_support.h"

namespace arrangement_thumbnails_test {

constexpr int32_t kRate = 44100;

// Frames are black before `blackUntilMs`, then mid grey; every read time is kept.
class DarkThenGreyReader final : public IQZVideoStream {
public:
    explicit DarkThenGreyReader(int64_t blackUntilMs) : blackUntilMs_(blackUntilMs) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        *out = nullptr;
        if (iid != IID_IUnknown && iid != IID_IQZVideoStream) return E_NOINTERFACE;
        AddRef();
        *out = static_cast<IQZVideoStream*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs_); }
    ULONG Release() override {
        const int left = --refs_;
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        info->width = kWidth;
        info->height = kHeight;
        info->validRect = {0, 0, kWidth, kHeight};
        info->frameRate = 25;
        info->durationMs = 1000000;
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        {
            std::lock_guard<std::mutex> hold(lock_);
            readsMs.push_back(*position);
        }
        const size_t row = ((size_t(kWidth) * 24 + 31) / 32) * 4;
        buffer_.assign(sizeof(BitmapInfoHeader) + row * kHeight, *position < blackUntilMs_ ? 0 : 0x80);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, kWidth, kHeight, 1, 24, 0, 0, 0, 0, 0, 0};
        *bitmap = head;
        return S_OK;
    }
    // Whole seconds of the read times (the engine asks a little into each frame).
    std::vector<int64_t> Reads() {
        std::lock_guard<std::mutex> hold(lock_);
        std::vector<int64_t> seconds;
        for (int64_t ms : readsMs) seconds.push_back(ms / 1000);
        return seconds;
    }

private:
    static constexpr int32_t kWidth = 64, kHeight = 36;
    ~DarkThenGreyReader() = default;
    int64_t blackUntilMs_;
    std::vector<uint8_t> buffer_;
    std::mutex lock_;
    std::vector<int64_t> readsMs;
    std::atomic<int> refs_{1};
};

class ArrangementThumbnails : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = kRate;
        movie_->pi_Res[0] = 64;
        movie_->pi_Res[1] = 36;
        movie_->pi_AspectRatio = 16.0 / 9.0;
        SetVideoEngineTraceSink([this](const std::string& l) { traces_.push_back(l); });
    }
    void TearDown() override {
        ReleaseAllVipThumbnails();
        SetThumbnailFurtherFolder("");
        SetVideoEngineTraceSink(nullptr);
        for (ProjektInfo* media : clips_) {
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            media->pi_MediaInfo = nullptr;
        }
        for (DarkThenGreyReader* r : readers_) r->Release();
        QueryFixture::TearDown();
    }
    // A video clip over [start, end) seconds whose frames are black before blackUntilMs.
    DarkThenGreyReader* Clip(double start, double end, int64_t blackUntilMs) {
        const std::string name = "clip" + std::to_string(clips_.size() + 1);
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_VIDEO, 1, 200 * kRate);
        ProjektInfo* media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        if (media == nullptr) return nullptr;
        media->pi_Periods = kRate;
        auto* reader = new DarkThenGreyReader(blackUntilMs);
        readers_.push_back(reader);
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        reader->AddRef();
        record->reader = static_cast<IQZVideoStream*>(reader);
        media->pi_MediaInfo = record;
        clips_.push_back(media);
        const int key = 0x200 + static_cast<int>(clips_.size());
        media_[key] = media;
        PlayListEntry* ple = Add(0, Samples(start), Samples(end), key);
        if (ple == nullptr) return nullptr;
        ple->ple_KeyingFlags |= GRAPHIC_SOLID;
        return reader;
    }
    static int32_t Samples(double seconds) { return static_cast<int32_t>(seconds * kRate); }
    static uint8_t FirstByte(IQZVideoFrame* f) { return f->GetBits()[0]; }
    static std::vector<int32_t> Size(IQZVideoFrame* f) {
        int32_t s[2] = {0, 0};
        f->GetDimensions(s);
        return {s[0], s[1]};
    }

    std::vector<ProjektInfo*> clips_;
    std::vector<DarkThenGreyReader*> readers_;
    std::vector<std::string> traces_;
};

TEST_F(ArrangementThumbnails, FirstFrameThatIsNotBlack) {
    DarkThenGreyReader* reader = Clip(0, 100, 3000);
    ASSERT_NE(reader, nullptr);
    IQZVideoFrame* thumb = GetThumbnailFromVIP(movie_);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(Size(thumb), (std::vector<int32_t>{128, 72}));  // 16:9 fitted into 128 x 128
    EXPECT_EQ(FirstByte(thumb), 0x80);
    EXPECT_EQ(reader->Reads(), (std::vector<int64_t>{0, 1, 3}));  // steps of 1 and 2 seconds
    EXPECT_TRUE(traces_.empty());

    // Asked again without changes: the same frame, nothing read.
    IQZVideoFrame* again = GetThumbnailFromVIP(movie_);
    EXPECT_EQ(again, thumb);
    EXPECT_EQ(reader->Reads().size(), 3u);
    again->Release();
    thumb->Release();

    // Marked stale: made again.
    movie_->pi_VideoFlags |= kVipThumbnailStale;
    IQZVideoFrame* remade = GetThumbnailFromVIP(movie_);
    ASSERT_NE(remade, nullptr);
    EXPECT_EQ(reader->Reads().size(), 6u);
    EXPECT_EQ(movie_->pi_VideoFlags & kVipThumbnailStale, 0u);
    remade->Release();
}

TEST_F(ArrangementThumbnails, BlackArrangementsEndWithTheLastFrame) {
    // Black for longer than the search: the frame at 31 s, then the trace line at 63 s.
    DarkThenGreyReader* reader = Clip(2, 150, 1000000);
    ASSERT_NE(reader, nullptr);
    IQZVideoFrame* thumb = GetThumbnailFromVIP(movie_);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(FirstByte(thumb), 0);
    EXPECT_EQ(reader->Reads(), (std::vector<int64_t>{0, 1, 3, 7, 15, 31}));
    ASSERT_EQ(traces_.size(), 1u);
    EXPECT_NE(traces_[0].find("GetThumbnailFromVIP didn't find a non black video frame between 0 and 62000 ms"),
              std::string::npos)
        << traces_[0];
    thumb->Release();

    // An arrangement that ends first stops at its end without the line.
    ReleaseAllVipThumbnails();
    traces_.clear();
    PlayListEntry* first = FindFirstVisualObject(movie_);
    ASSERT_NE(first, nullptr);
    first->ple_EndZeit = first->ple_TempEndZeit = Samples(12);
    thumb = GetThumbnailFromVIP(movie_);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(reader->Reads().size(), 6u + 4u);  // 0, 1, 3 and 7 s after the start
    EXPECT_TRUE(traces_.empty());
    thumb->Release();
}

// The record goes when its arrangement is freed: one made later at the same
// address starts automatic, not with the picture of the one before.
TEST_F(ArrangementThumbnails, TheRecordGoesWithItsArrangement) {
    alignas(ProjektInfo) static unsigned char storage[sizeof(ProjektInfo)];
    std::memset(storage, 0, sizeof storage);
    auto* freed = reinterpret_cast<ProjektInfo*>(storage);
    VipThumbnail* record = GetVipThumbnailRecord(freed);
    record->kind = kVipThumbnailPictureFile;
    record->path = "/pictures/cover.bmp";
    RunProjektReleaseHooks(freed);  // as freeing the record does
    const VipThumbnail* fresh = GetVipThumbnailRecord(freed);
    EXPECT_EQ(fresh->kind, kVipThumbnailAutomatic);
    EXPECT_TRUE(fresh->path.empty());
    ReleaseVipThumbnail(freed);
}

TEST_F(ArrangementThumbnails, PictureFilesAndPositions) {
    ASSERT_NE(Clip(0, 100, 5000), nullptr);
    const std::string folder = TempFolder();
    const std::string moved = TempFolder();
    // A 40 x 10 picture, solid colour (blue 10, green 20, red 30).
    const int32_t w = 40, h = 10;
    const size_t row = ((size_t(w) * 24 + 31) / 32) * 4;
    std::vector<uint8_t> pixels(row * h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            pixels[y * row + x * 3] = 10;
            pixels[y * row + x * 3 + 1] = 20;
            pixels[y * row + x * 3 + 2] = 30;
        }
    const BitmapInfoHeader head{40, w, h, 1, 24, 0, static_cast<uint32_t>(pixels.size()), 0, 0, 0, 0};
    const std::string picture = moved + "/cover.bmp";
    ASSERT_EQ(vidcraft::video::SaveDIBAsBMPFile(picture, &head, pixels.data()), 0);

    VipThumbnail* own = GetVipThumbnailRecord(movie_);
    own->kind = kVipThumbnailPictureFile;
    own->path = picture;
    IQZVideoFrame* thumb = GetThumbnailFromVIP(movie_);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(Size(thumb), (std::vector<int32_t>{128, 32}));  // 4:1 fitted into 128 x 128
    EXPECT_EQ(thumb->GetBits()[1], 20);
    thumb->Release();

    // Moved next to the project: found there, the path corrected.
    std::snprintf(movie_->pi_DirName, sizeof(movie_->pi_DirName), "%s", folder.c_str());
    std::filesystem::rename(picture, folder + "/cover.bmp");
    own->flags |= kVipThumbnailRemake;
    thumb = GetThumbnailFromVIP(movie_);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(own->path, folder + "/cover.bmp");
    thumb->Release();

    // Gone from both folders: the record becomes automatic.
    std::filesystem::remove(folder + "/cover.bmp");
    VipThumbnail mine;
    mine.kind = kVipThumbnailPictureFile;
    mine.path = picture;
    mine.position = 77;
    CheckThumbnailPictureFile(movie_, &mine);
    EXPECT_EQ(mine.kind, kVipThumbnailAutomatic);
    EXPECT_EQ(mine.position, 0);
    EXPECT_TRUE(mine.path.empty());

    // The frame at a position, through a record of the caller's: kept in the arrangement's own.
    VipThumbnail at;
    at.kind = kVipThumbnailPosition;
    at.position = Samples(6);
    thumb = GetThumbnailFromVIP(movie_, &at);
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(FirstByte(thumb), 0x80);
    EXPECT_EQ(readers_[0]->Reads().back(), 6);
    EXPECT_EQ(own->frame, thumb);
    thumb->Release();

    EXPECT_EQ(GetThumbnailFromVIP(nullptr), nullptr);
    // A removed arrangement takes its record and picture along.
    CGeneralProgramListenerAccu* accu = GetSampleBase()->sb_ListenerAccu;
    ASSERT_NE(accu, nullptr);
    accu->AddProjectListener(&ArrangementThumbnailListener());
    InstallProgramEventModel();  // announces the program's loaded projects, as at start-up
    BroadcastProjectEvent(movie_, nullptr, 1, 0);  // the arrangement is being freed
    accu->RemoveProjectListener(&ArrangementThumbnailListener());
    EXPECT_EQ(GetVipThumbnailRecord(movie_)->frame, nullptr);
    EXPECT_EQ(GetVipThumbnailRecord(movie_)->kind, kVipThumbnailAutomatic);
    movie_->pi_VideoFlags |= PI_VIDEO_BIN;
    EXPECT_EQ(GetVipThumbnailSize(movie_), (FrameSize{60, 45}));
}

}  // namespace arrangement_thumbnails_test
