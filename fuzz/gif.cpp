// Animated GIFs: the block walk of the probe, the whole decode with its
// canvas and frames by time, and the reader over the bytes as a file.

#include <unistd.h>

#include "engine/video/readers/gif/gif_animated_import.h"
#include "engine/video/readers/gif/gif_frame_decoder.h"
#include "engine/video/readers/reader_wrapper.h"
#include "fuzz/fuzz_target.h"
#include "platform/image/gif.h"

namespace fuzz_gif {

// The same bytes go through three readers in turn: the probe and the frame decoder straight from
// memory, then the stream object from a file on disk. No reader's result decides whether the next
// one runs, so bytes the decoder refuses still reach the stream.
static int FuzzOne(const uint8_t* data, size_t size) {
    GifFileInfo info;
    (void)ReadGifFileInfo(data, size, &info);
    CGIFFrameDecoder decoder;
    if (decoder.OpenBytes(data, size)) {
        // Times in milliseconds: before the start, the start, the middle and 2^40, which is about
        // 35 years. The 64-bit type matters, because an int cannot be shifted by 40. ms is a copy
        // of the list element, so a decoder that writes through the pointer changes nothing for
        // the next round.
        for (int64_t ms : {int64_t(-1), int64_t(0), decoder.TotalDuration() / 2, int64_t(1) << 40}) {
            BitmapInfoHeader* bitmap = nullptr;
            (void)decoder.GetFrameAtTime(2, &ms, &bitmap);
        }
    }
    const std::string path = fuzz::WriteTempFile("in.gif", data, size);
    IUnknown* object = CreateGifAnimatedImport();
    auto* stream = QueryFace<IQZVideoStream>(object, IID_IQZVideoStream);
    int32_t reserved = 0, kind = 0;
    (void)stream->ProbeFile(path.c_str(), &reserved, &kind);
    if (SUCCEEDED(stream->OpenStream(path.c_str(), GUID_NULL, 0))) {
        StreamInfo streamInfo{};
        streamInfo.cbSize = sizeof streamInfo;
        (void)stream->GetStreamInfo(&streamInfo);
        // The last millisecond of the animation: a length of 150 asks for 149. The structure
        // starts zeroed, so a length left at 0 asks for -1, a time before the start.
        int64_t at = streamInfo.durationMs - 1;
        BitmapInfoHeader* bitmap = nullptr;
        (void)stream->ReadFrame(2, &at, nullptr, &bitmap, 0, 0);
    }
    stream->Release();
    object->Release();
    unlink(path.c_str());
    return 0;
}

// Small animations by the project's writer: opaque, transparent with mixed
// sizes and disposals, and one cut short.
static std::vector<std::string> FuzzSeeds() {
    namespace img = vidcraft::image;
    auto frame = [](int left, int top, int w, int h, uint8_t index, int delay, int disposal, bool transparent) {
        img::GifFrame f;
        f.left = left;
        f.top = top;
        f.width = w;
        f.height = h;
        f.indices.assign(static_cast<size_t>(w * h), index);
        f.palette_size = 4;
        f.palette[6] = 255;
        f.palette[9] = 255;
        f.palette[12] = 255;
        f.delay_ms = delay;
        f.disposal = disposal;
        f.transparent = transparent;
        return f;
    };
    std::vector<std::string> seeds;
    const std::vector<std::vector<img::GifFrame>> animations = {
        {frame(0, 0, 8, 8, 1, 100, 1, false), frame(2, 2, 4, 4, 2, 50, 1, false)},
        {frame(0, 0, 4, 4, 1, 70, 1, true), frame(4, 4, 4, 4, 2, 0, 3, true), frame(0, 0, 8, 8, 3, 10, 2, true)},
    };
    for (const auto& frames : animations) {
        img::GifAnimation a;
        a.screen_width = a.screen_height = 8;
        a.loop_count = 0;
        a.frames = frames;
        std::vector<uint8_t> out;
        if (img::EncodeGif(a, out) != img::Status::Ok) continue;
        seeds.emplace_back(out.begin(), out.end());
        // Each animation that encodes gives two seeds, the whole file and its first half. The
        // division rounds down, so 101 bytes leave 50.
        seeds.emplace_back(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(out.size() / 2));
    }
    return seeds;
}

}  // namespace fuzz_gif

VIDCRAFT_FUZZ_TARGET(gif)
