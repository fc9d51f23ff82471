// Interlaced video objects through the engine: a PAL clip whose two fields
// show bars at different places (the bars moved between the fields) comes
// out of the arrangement with one field, the first field of the object's
// order, while the preview converts interlaced material or an export runs;
// otherwise the frame keeps both fields. The clip's interlace word comes
// from its media description, as the import sets it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/video/export/export_helpers.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/video_stream.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/options/video_engine_options.h"
#include "model/arrangement/play_list_entry.h"
#include "model/objects/object_colours_services.h"
#include "model/objects/object_kinds.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/allocation_counter.h"

namespace interlaced_objects_test {

constexpr int32_t kRate = 44100;
constexpr int32_t kWidth = 720;
constexpr int32_t kHeight = 576;
constexpr uint8_t kBar = 200;
constexpr uint8_t kGround = 40;

// Picture line y (from the top) of the bars: the upper field's bars lie 24
// pixels left of the lower field's.
bool IsBar(int32_t x, int32_t y) { return ((x + (y % 2 == 0 ? 0 : 24)) / 48) % 2 == 0; }

class InterlacedBarsReader final : public VideoStream {
public:
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }

protected:
    Description Describe() const override {
        return {{0x5EEDBA45, 0x1, 0x2, {1, 2, 3, 4, 5, 6, 7, 8}}, 1, "BAR", "Interlaced bars"};
    }
    HRESULT StreamInfoOf(StreamInfo* info) override {
        info->width = kWidth;
        info->height = kHeight;
        info->validRect = {0, 0, kWidth, kHeight};
        info->frameRate = 25;
        info->durationMs = 100000;
        return S_OK;
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        *time = kind == 1 ? 0 : 100000;
        return S_OK;
    }
    // Every frame the same picture, drawn once.
    HRESULT ReadFrameMs(int64_t*, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        const size_t row = size_t(kWidth) * 3;
        if (buffer_.empty()) {
            buffer_.assign(sizeof(BitmapInfoHeader) + row * kHeight, 0);
            auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
            *head = BitmapInfoHeader{40, kWidth, kHeight, 1, 24, 0, 0, 0, 0, 0, 0};
            uint8_t* p = buffer_.data() + sizeof(BitmapInfoHeader);
            for (int32_t y = 0; y < kHeight; ++y)  // bottom-up rows
                for (int32_t x = 0; x < kWidth; ++x)
                    std::memset(p + size_t(kHeight - 1 - y) * row + size_t(x) * 3, IsBar(x, y) ? kBar : kGround, 3);
        }
        *bitmap = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        return S_OK;
    }

private:
    std::vector<uint8_t> buffer_;
};

class FieldOrderFromMedia final : public IObjectColourServices {
public:
    bool GetMediaFieldDescription(const ProjektInfo*, MediaFieldDescription* out) override {
        out->mfd_Flags = topFirst ? 0x2 : 0x4;
        out->mfd_FieldStructure = 0x2;  // frames made of two fields: de-interlace
        return true;
    }
    bool topFirst = true;
};

class InterlacedObjects : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        movie_->pi_Periods = kRate;
        format_.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
        pool_ = CreateVideoAllocator("interlace test");
        SetObjectColourServices(&fields_);
        savedFlags_ = GetVEFlags();
        const std::string folder = TempFolder();
        ProjektParams w = WaveParams("interlaced", folder.c_str(), SI_FLAG_VIDEO, 1, 100 * kRate);
        clip_ = CreateProjekt(&w, CPO_NO_OVERVIEWS);
        ASSERT_NE(clip_, nullptr);
        clip_->pi_Periods = kRate;
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        auto* reader = new InterlacedBarsReader();
        reader->AddRef();
        record->reader = static_cast<IQZVideoStream*>(reader);
        clip_->pi_MediaInfo = record;
        media_[0x200] = clip_;
        object_ = Add(0, 0, 4 * kRate, 0x200);
        ASSERT_NE(object_, nullptr);
        object_->ple_KeyingFlags |= GRAPHIC_SOLID;
    }
    void TearDown() override {
        SetVEFlags(savedFlags_);
        SetObjectColourServices(nullptr);
        auto* record = static_cast<MediaInfoRecord*>(clip_->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        clip_->pi_MediaInfo = nullptr;
        pool_->Release();
        QueryFixture::TearDown();
    }

    // For each picture line of the rendered frame: 0 when it shows the upper
    // field's bars, 1 the lower field's, -1 neither.
    std::vector<int> FieldOfEachLine() {
        std::vector<int> fields;
        IQZVideoFrame* frame = GetVIPVideoFrame(movie_, kRate, &format_, 0, pool_);
        if (frame == nullptr) return fields;
        const size_t row = size_t(kWidth) * 3;
        const uint8_t* bits = frame->GetBits();
        for (int32_t y = 0; y < kHeight; ++y) {
            const uint8_t* line = bits + size_t(kHeight - 1 - y) * row;
            bool upper = true, lower = true;
            for (int32_t x = 0; x < kWidth; ++x) {
                const uint8_t v = line[size_t(x) * 3];
                upper = upper && v == (IsBar(x, 0) ? kBar : kGround);
                lower = lower && v == (IsBar(x, 1) ? kBar : kGround);
            }
            fields.push_back(upper ? 0 : lower ? 1 : -1);
        }
        frame->Release();
        return fields;
    }

    FieldOrderFromMedia fields_;
    VideoFrameFormat format_{};
    IQZVideoAllocator* pool_ = nullptr;
    ProjektInfo* clip_ = nullptr;
    PlayListEntry* object_ = nullptr;
    uint32_t savedFlags_ = 0;
};

TEST_F(InterlacedObjects, PreviewShowsTheFirstFieldOfEitherOrder) {
    SetVEFlags(GetVEFlags() | VIDENG_FLAG_PREVIEW_INTERLACE);
    for (bool topFirst : {true, false}) {
        SCOPED_TRACE(topFirst ? "upper field first" : "lower field first");
        fields_.topFirst = topFirst;
        SetObjectInterlaceMode(object_);
        ASSERT_EQ(GetObjectInterlaceMode(object_), topFirst ? 0x11u : 0x12u);
        const std::vector<int> lines = FieldOfEachLine();
        ASSERT_EQ(lines.size(), size_t(kHeight));
        for (int32_t y = 0; y < kHeight; ++y) ASSERT_EQ(lines[y], topFirst ? 0 : 1) << "line " << y;
    }
}

TEST_F(InterlacedObjects, FramesKeepBothFieldsUnlessAskedOrExporting) {
    SetVEFlags(GetVEFlags() & ~VIDENG_FLAG_PREVIEW_INTERLACE);
    SetObjectInterlaceMode(object_);
    std::vector<int> lines = FieldOfEachLine();
    ASSERT_EQ(lines.size(), size_t(kHeight));
    for (int32_t y = 0; y < kHeight; ++y) ASSERT_EQ(lines[y], y % 2) << "line " << y;

    video_export::SetExportRunning(true);
    lines = FieldOfEachLine();
    video_export::SetExportRunning(false);
    for (int32_t y = 0; y < kHeight; ++y) ASSERT_EQ(lines[y], 0) << "exporting, line " << y;

    // The object's de-interlace switch off: both fields again.
    SetVEFlags(GetVEFlags() | VIDENG_FLAG_PREVIEW_INTERLACE);
    SetObjectDeinterlace(object_, false);
    lines = FieldOfEachLine();
    for (int32_t y = 0; y < kHeight; ++y) ASSERT_EQ(lines[y], y % 2) << "switched off, line " << y;
}

// The de-interlaced frame comes from the render's pool: after the first
// frames no new one is made, and a steady render of the video object, with
// de-interlacing or without, allocates nothing at all (the reader's picture
// is wrapped in a frame kept from the frame before).
TEST_F(InterlacedObjects, SteadyDeinterlacingTakesNothingNew) {
    SetObjectInterlaceMode(object_);
    auto allocationsOf18Renders = [&](bool deinterlace) {
        SetVEFlags(deinterlace ? GetVEFlags() | VIDENG_FLAG_PREVIEW_INTERLACE
                               : GetVEFlags() & ~VIDENG_FLAG_PREVIEW_INTERLACE);
        auto render = [&](int i) {
            IQZVideoFrame* frame = GetVIPVideoFrame(movie_, kRate + i * kRate / 25, &format_, 0, pool_);
            if (frame != nullptr) frame->Release();
            return frame != nullptr;
        };
        EXPECT_TRUE(render(0));
        EXPECT_TRUE(render(1));
        const int64_t made = GetVideoAllocatorNewFrames(pool_);
        allocation_test::ResetCountedAllocations();
        allocation_test::CountAllocations(true);
        for (int i = 2; i < 20; ++i) EXPECT_TRUE(render(i));
        allocation_test::CountAllocations(false);
        EXPECT_EQ(GetVideoAllocatorNewFrames(pool_), made);
        return allocation_test::CountedAllocations();
    };
    EXPECT_EQ(allocationsOf18Renders(false), 0);
    EXPECT_EQ(allocationsOf18Renders(true), 0);
}

}  // namespace interlaced_objects_test
