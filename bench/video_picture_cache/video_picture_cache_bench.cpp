// The picture cache and scene detection against what they stand on:
// a GetPictureFrame cache hit against one memcpy of the 1080p frame; a full
// miss from a 12-megapixel JPEG to 1920 x 1080 against decoding the same file
// with libjpeg-turbo and scaling it with swscale; CImageInfo analysis of a
// 1080p frame against a memcpy of it; a scene scan over 1,000 frames against
// reading the same frames alone.

#include <benchmark/benchmark.h>

extern "C" {
#include <jpeglib.h>
#include <libswscale/swscale.h>
}

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/pictures/picture_cache.h"
#include "engine/video/pictures/picture_pipeline.h"
#include "engine/video/scenes/image_info.h"
#include "engine/video/scenes/scene_markers.h"
#include "engine/video/scenes/scene_recognition.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/media_subtypes.h"

namespace {

// Times picture cache requests, frame analysis and a scene scan beside plain copies, library calls
// and bare reads of the same amount of data. Inputs are prepared ahead of the timing loops; the
// JPEG and the media object are function-local statics, built at first use and shared by later
// runs, since the library may call a benchmark function several times. The scanner gets its frames
// from a source registered before the scan and unregistered before that source is destroyed.
// Frames are reference counted, and whoever receives one releases it.
constexpr int kW = 1920, kH = 1080;

// Returns a frame whose one reference belongs to the caller. Byte i is the low eight bits of (i *
// 7 + colour) >> 3, so with colour 0 byte 8 is 7 and the pattern repeats every 2048 bytes; colour
// only shifts it.
IQZVideoFrame* Frame1080(uint32_t colour) {
    VideoFrameFormat f;
    f.Set(MEDIASUBTYPE_RGB24, kW, kH, -1.0);
    IQZVideoFrame* frame = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
    uint8_t* p = frame->GetBits();
    const int64_t bytes = DibRowBytes(kW, 24) * kH;
    for (int64_t i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>((i * 7 + colour) >> 3);
    return frame;
}

int64_t FrameBytes() { return DibRowBytes(kW, 24) * kH; }

void BM_Memcpy1080p(benchmark::State& state) {
    std::vector<uint8_t> a(static_cast<size_t>(FrameBytes()), 1), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes());
}

void BM_GetFrameCacheHit1080p(benchmark::State& state) {
    BMProject cache("hit.jpg", kW, kH, 0, 5);
    IQZVideoFrame* base = Frame1080(0);
    cache.InsertFrame(base, BMKEY_BASE, 0, 0, -1.0, -1, 0);
    // The local reference is given up here, so the loop reaches the frame only through the cache.
    base->Release();
    for (auto _ : state) {
        IQZVideoFrame* frame = nullptr;
        // The key is passed by address, so it is set again for each request and nothing a call
        // writes there can reach the next one.
        uint32_t key = BMKEY_BASE;
        BMFrameRequest r;
        r.frame = &frame;
        r.key = &key;
        if (FAILED(GetPictureFrame(&cache, r))) state.SkipWithError("no hit");
        frame->Release();
    }
}

// A 4000 x 3000 JPEG of a smooth gradient, written once per process.
struct TwelveMegapixels {
    // The process id keeps two runs at the same time from writing or removing each other's file.
    std::string path = "/tmp/vidcraft-bench-cache-12mp-" + std::to_string(getpid()) + ".jpg";
    TwelveMegapixels() {
        int64_t size = 0;
        void* dib = CreateFilledPackedDIB(4000, 3000, 24, kThumbnailMemType, 0, &size);
        uint8_t* px = DibPixels(dib);
        const int64_t stride = DibRowBytes(4000, 24);
        // x counts bytes, so x / 3 is the column and all three channels get the same grey. The
        // largest value is (3999 + 2999) >> 5 = 218, which fits a byte without wrapping.
        for (int y = 0; y < 3000; ++y)
            for (int x = 0; x < 4000 * 3; ++x) px[y * stride + x] = static_cast<uint8_t>((x / 3 + y) >> 5);
        vidcraft::video::SaveDIBAsJPEGFile(path, static_cast<BitmapInfoHeader*>(dib), px, 90);
        FreePackedDIB(dib, size);
    }
    ~TwelveMegapixels() { std::filesystem::remove(path); }
};
// The file is written on the first call and removed when statics are destroyed at normal exit.
// Callers fetch the path before their loop to keep the encoding out of the timing.
const std::string& JpegPath() {
    static const TwelveMegapixels file;
    return file.path;
}

void BM_GetFrameMiss12MPTo1080p(benchmark::State& state) {
    const std::string& path = JpegPath();
    // The limit is not put back afterwards, so it also holds for benchmarks that run later in the
    // process.
    SetBitmapCacheLimit(UINT64_MAX);
    for (auto _ : state) {
        // A new cache object for each pass keeps the frame of the previous pass from being found
        // in it; making and destroying it is part of the measured time.
        BMProject cache(path, 0, 0, BMFLAG_NO_PREVIEW, 5);
        IQZVideoFrame* frame = nullptr;
        uint32_t key = BMKEY_OUTPUT | BMKEY_QUALITY2 | BMKEY_PREVIEW;
        BMFrameRequest r;
        r.frame = &frame;
        r.key = &key;
        r.width = kW;
        r.height = kH;
        // SkipWithError marks the run as failed but does not leave the loop body, so the frame is
        // released only after a successful request.
        if (FAILED(GetPictureFrame(&cache, r))) state.SkipWithError("no frame");
        else frame->Release();
    }
}

void BM_LibjpegSwscale12MPTo1080p(benchmark::State& state) {
    const std::string& path = JpegPath();
    std::vector<uint8_t> out(static_cast<size_t>(FrameBytes()));
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        // Must stand between jpeg_read_header, which sets the default output format, and
        // jpeg_start_decompress, which fixes it. BGR output can go to swscale without another
        // conversion.
        info.out_color_space = JCS_EXT_BGR;
        jpeg_start_decompress(&info);
        const int w = static_cast<int>(info.output_width), h = static_cast<int>(info.output_height);
        const int row = (w * 3 + 3) & ~3;
        std::vector<uint8_t> pixels(static_cast<size_t>(row) * h);
        // jpeg_read_scanlines advances output_scanline, which both picks the destination row and
        // ends the loop.
        while (info.output_scanline < info.output_height) {
            uint8_t* line = pixels.data() + static_cast<size_t>(info.output_scanline) * row;
            jpeg_read_scanlines(&info, &line, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        // The scaler is set up and freed in each pass, so its setup cost counts here, as for a
        // picture loaded once.
        SwsContext* sws = sws_getContext(w, h, AV_PIX_FMT_BGR24, kW, kH, AV_PIX_FMT_BGR24, SWS_BILINEAR, nullptr,
                                         nullptr, nullptr);
        const uint8_t* src[1] = {pixels.data()};
        const int srcStride[1] = {row};
        uint8_t* dst[1] = {out.data()};
        const int dstStride[1] = {static_cast<int>(DibRowBytes(kW, 24))};
        sws_scale(sws, src, srcStride, 0, h, dst, dstStride);
        sws_freeContext(sws);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_ImageInfo1080p(benchmark::State& state) {
    IQZVideoFrame* frame = Frame1080(3);
    // Stays the comparison partner for the whole run: the loop never copies current into it, so
    // each pass is given the same pair.
    CImageInfo previous;
    for (auto _ : state) {
        CImageInfo current;
        current.AnalyzeFrame(frame->GetBitmapInfoHeader(), frame->GetBits(), &previous,
                             IMAGEINFO_SCENE_CHANGE | IMAGEINFO_BLACK_FRAME | IMAGEINFO_LETTERBOX);
        benchmark::DoNotOptimize(current.flags);
    }
    state.SetBytesProcessed(state.iterations() * FrameBytes());
    frame->Release();
}

// Frames of a 720 x 576 video whose picture changes every 100 frames. Each
// read writes the whole frame once, the least a reader does to deliver it.
class BenchFrameSource : public ISceneFrameSource {
public:
    BenchFrameSource() {
        for (uint32_t i = 0; i < 2; ++i) {
            VideoFrameFormat f;
            f.Set(MEDIASUBTYPE_RGB24, 720, 576, -1.0);
            frames[i] = CreateVideoFrame(&f, 0, kVideoMemType, __FILE__, __LINE__);
            FillVideoFrame(frames[i], i == 0 ? 0x2040E0 : 0xE04020);
        }
    }
    ~BenchFrameSource() override {
        for (IQZVideoFrame* f : frames) f->Release();
    }
    // Picks the picture by 4-second blocks: 3999 ms gives frame 0, 4000 ms frame 1, 8000 ms frame
    // 0 again. At 25 frames a second a block is 100 frames. The caller gets its own reference, but
    // to a shared frame that the next read of the same picture fills again.
    HRESULT GetFrameRGB24(ProjektInfo*, int64_t timeMs, uint32_t, IQZVideoFrame** frame) override {
        *frame = frames[(timeMs / 4000) % 2];
        FillVideoFrame(*frame, (timeMs / 4000) % 2 == 0 ? 0x2040E0 : 0xE04020);
        (*frame)->AddRef();
        return S_OK;
    }
    bool GetStreamInfo(ProjektInfo*, StreamInfo* info) override {
        info->frameRate = 25.0;
        return true;
    }
    IQZVideoFrame* frames[2];
};

struct SceneMedia {
    ProjektInfo* media = nullptr;
    PlayListEntry* object = nullptr;
    SceneMedia() {
        CreateSampleBase();
        ProjektParams p;
        p.Init();
        p.pp_Type = PI_TYPE_WAVE;
        p.pp_FileName = "bench.avi";
        p.pp_DirName = "";
        p.pp_TrackCount = 1;
        p.pp_Rate = 48000;
        p.sp_Flags = 0x10;
        // One minute at 48000 samples a second, longer than the 39.96 seconds the scan covers.
        p.sp_Size = 48000 * 60;
        media = CreateProjekt(&p, CPO_NO_LOAD | CPO_NO_OVERVIEWS);
        object = CreatePlayListEntry(__FILE__, __LINE__, false);
        object->ple_Projekt = media;
    }
};
// Built once and kept until the process ends, so every run scans the same media object.
SceneMedia& Media() {
    static SceneMedia media;
    return media;
}

void BM_SceneScan1000Frames(benchmark::State& state) {
    BenchFrameSource source;
    SetSceneFrameSource(&source);
    SceneMedia& m = Media();
    for (auto _ : state) {
        CSceneRecognition scan;
        scan.SetObject(m.object);
        // One frame lasts 48000 / 25 = 1920 samples, so the range ends at the start of frame 999,
        // the thousandth.
        scan.Scan(0, 999 * 1920, nullptr, false);
        state.PauseTiming();
        // Removes the markers of this scan, untimed, so that the next pass starts without them.
        DeleteSceneMarkersInRange(m.media, 0, INT32_MAX, false);
        state.ResumeTiming();
    }
    // The source is a local object, so it must be unregistered before this function returns.
    SetSceneFrameSource(nullptr);
}

void BM_ReadFrames1000(benchmark::State& state) {
    BenchFrameSource source;
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) {
            IQZVideoFrame* frame = nullptr;
            // Frames are 40 ms apart, and the extra millisecond puts each read inside its frame:
            // frame 100 is read at 4001 ms, in the second picture. The source ignores the project,
            // so null will do.
            source.GetFrameRGB24(nullptr, static_cast<int64_t>(i * 40.0 + 1.0), 1, &frame);
            benchmark::DoNotOptimize(frame->GetBits()[i % 1000]);
            frame->Release();
        }
    }
}

}  // namespace

BENCHMARK(BM_Memcpy1080p);
// In registration order this runs before the miss benchmark changes the cache limit.
BENCHMARK(BM_GetFrameCacheHit1080p);
BENCHMARK(BM_GetFrameMiss12MPTo1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegSwscale12MPTo1080p)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImageInfo1080p);
BENCHMARK(BM_SceneScan1000Frames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFrames1000)->Unit(benchmark::kMillisecond);
