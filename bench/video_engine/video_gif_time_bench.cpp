// Opening an animated GIF (every frame composed and converted at once) next
// to giflib's DGifSlurp of the same bytes plus one memcpy per canvas; and the
// time code drawn into a 1920x1080 frame next to a memcpy of its rectangle.
// The GIF is the largest 480x270 animation the reader's memory bound takes
// (80 frames), each frame changing a moving block.
#include <benchmark/benchmark.h>

#include <gif_lib.h>

#include <cstring>
#include <vector>

#include "engine/video/readers/gif/gif_frame_decoder.h"
#include "engine/video/output/time_display.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/project_info.h"
#include "model/records/program_settings.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/gif.h"

namespace {

namespace img = vidcraft::image;
constexpr int kGifW = 480, kGifH = 270, kGifFrames = 80;

// The GIF is encoded once, on the first call, and kept in a function-local static, so both opening
// benchmarks read identical bytes and neither times the encoder.
const std::vector<uint8_t>& Animation() {
    static const std::vector<uint8_t> bytes = [] {
        img::GifAnimation a;
        a.screen_width = kGifW;
        a.screen_height = kGifH;
        a.loop_count = 0;
        for (int n = 0; n < kGifFrames; ++n) {
            img::GifFrame f;
            f.width = kGifW;
            f.height = kGifH;
            f.indices.resize(size_t{kGifW} * kGifH);
            for (int y = 0; y < kGifH; ++y)
                for (int x = 0; x < kGifW; ++x) {
                    // The screen is a grid of 40x30 cells, 12 across and 9 down, and frame n fills
                    // the cell at column n % 12, row n % 9. Frame 13 fills column 1, row 4: x 40
                    // to 79, y 120 to 149. The path repeats after 36 frames.
                    const bool block = x / 40 == n % 12 && y / 30 == n % 9;
                    // The background index peaks at 59 + 33 = 92, so it never meets the block's
                    // 255.
                    f.indices[size_t(y) * kGifW + x] = static_cast<uint8_t>(block ? 255 : (x / 8 + y / 8) & 127);
                }
            f.palette_size = 256;
            for (int i = 0; i < 256; ++i) {
                // Four bytes are reserved per palette entry and the first three are set here; the
                // third wraps at 256, so entry 40 gets 280 - 256 = 24.
                f.palette[4 * i] = static_cast<uint8_t>(i);
                f.palette[4 * i + 1] = static_cast<uint8_t>(255 - i);
                f.palette[4 * i + 2] = static_cast<uint8_t>(i * 7);
            }
            f.delay_ms = 40;
            a.frames.push_back(std::move(f));
        }
        std::vector<uint8_t> out;
        img::EncodeGif(a, out);
        return out;
    }();
    return bytes;
}

void BM_GifOpen(benchmark::State& state) {
    const std::vector<uint8_t>& gif = Animation();
    for (auto _ : state) {
        // A new decoder for each pass keeps its construction and destruction inside the measured
        // time.
        CGIFFrameDecoder decoder;
        if (!decoder.OpenBytes(gif.data(), gif.size())) state.SkipWithError("not opened");
        benchmark::DoNotOptimize(decoder.FrameCount());
    }
}
BENCHMARK(BM_GifOpen)->Unit(benchmark::kMillisecond);

// A read cursor over bytes it doesn't own; the vector must outlive it.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at;
};
// giflib's read callback: it copies at most what is left and returns that count. With 10 bytes
// left and 255 asked for, it returns 10, and 0 from then on.
int ReadBytes(GifFileType* gif, GifByteType* out, int n) {
    auto* r = static_cast<Reader*>(gif->UserData);
    // `at` never passes the size, so this unsigned subtraction can't wrap.
    const size_t count = std::min(size_t(n), r->bytes->size() - r->at);
    std::memcpy(out, r->bytes->data() + r->at, count);
    r->at += count;
    return static_cast<int>(count);
}

void BM_GifSlurpAndCopy(benchmark::State& state) {
    const std::vector<uint8_t>& gif = Animation();
    // One canvas at three bytes a pixel, 388,800 bytes.
    std::vector<uint8_t> canvas(size_t{kGifW} * kGifH * 3), copy(canvas.size());
    for (auto _ : state) {
        // Made anew in each pass so that reading starts at byte 0; giflib keeps its address in
        // UserData, so it has to live until the file is closed.
        Reader r{&gif, 0};
        int error = 0;
        GifFileType* file = DGifOpen(&r, ReadBytes, &error);
        if (file == nullptr || DGifSlurp(file) != GIF_OK) state.SkipWithError("no slurp");
        // One canvas copy per slurped image, standing for the converted frame that a decoder has
        // to write.
        for (int i = 0; file != nullptr && i < file->ImageCount; ++i) {
            std::memcpy(copy.data(), canvas.data(), canvas.size());
            benchmark::ClobberMemory();
        }
        DGifCloseFile(file, &error);
    }
}
BENCHMARK(BM_GifSlurpAndCopy)->Unit(benchmark::kMillisecond);

// The caller owns the returned frame and must release it, as both benchmarks below do before
// releasing the pool.
IQZVideoFrame* FullHd(IQZVideoAllocator* pool) {
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, 1920, 1080, -1.0);
    IQZVideoFrame* frame = nullptr;
    pool->AllocateFrame(&frame, &format, VA_FLAG_BLACK, __FILE__, __LINE__);
    return frame;
}

// Argument: the time window flags (1 over the box, 3 without it).
void BM_TimeDraw(benchmark::State& state) {
    {
        // The inner block ends the settings access before any drawing starts.
        ProgramSettingsAccess s;
        s->TimeWindowFlags = static_cast<int32_t>(state.range(0));
    }
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    IQZVideoFrame* frame = FullHd(pool);
    static ProjektInfo project{};
    project.pi_Periods = 48000;
    CVideoTimeDisplay& display = VideoTimeDisplay();
    display.Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), pool, &project, 0);  // glyphs made
    int32_t position = 0;
    for (auto _ : state) {
        display.Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), pool, &project, position);
        // At 48000 periods a second, 1920 is 40 ms, so each pass draws a different time.
        position += 1920;
    }
    display.ReleaseGlyphs();
    frame->Release();
    pool->Release();
}
BENCHMARK(BM_TimeDraw)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The rectangle the time code covers on a 1920x1080 frame, row by row.
void BM_TimeRectMemcpy(benchmark::State& state) {
    {
        ProgramSettingsAccess s;
        s->TimeWindowFlags = 1;
    }
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    IQZVideoFrame* frame = FullHd(pool);
    static ProjektInfo project{};
    CVideoTimeDisplay& display = VideoTimeDisplay();
    // This draw makes the glyphs before their width and height are asked for.
    display.Draw(frame->GetBitmapInfoHeader(), frame->GetBits(), pool, &project, 0);
    const size_t rowBytes = size_t(display.GetTextWidth("0:00:00.000")) * 3;
    const int rows = display.GetGlyphHeight();
    std::vector<uint8_t> from(rowBytes * size_t(rows), 1);
    for (auto _ : state) {
        // Source rows are packed at rowBytes, while destination rows lie 1920 * 3 = 5760 bytes
        // apart, so the copy strides through memory as drawing into the frame does.
        for (int y = 0; y < rows; ++y)
            std::memcpy(frame->GetBits() + size_t(y) * 1920 * 3, from.data() + size_t(y) * rowBytes, rowBytes);
        benchmark::ClobberMemory();
    }
    state.counters["rect_w"] = double(rowBytes / 3);
    state.counters["rect_h"] = rows;
    display.ReleaseGlyphs();
    frame->Release();
    pool->Release();
}
BENCHMARK(BM_TimeRectMemcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
