/*
 * Each read turns a time in milliseconds into a frame number, seeks, decodes one frame and repacks
 * it behind a bitmap header in a buffer that the reader owns and the next read overwrites.
 */
#pragma once
// A reader over a real video file for tests: the frame at a position,
// decoded by FFmpeg, as a 24-bit bottom-up picture.

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "engine/video/pictures/counted_object.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "platform/media/video_decoder.h"

namespace worker_test {

class DecoderReader final : public CountedObject<IQZVideoStream, IID_IQZVideoStream> {
public:
    // The decoder's calls return nonzero on failure, hence the negation.
    bool Open(const std::string& path) { return !decoder_.Open(path); }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        const auto& stream = decoder_.Stream();
        info->width = stream.width;
        info->height = stream.height;
        info->frameRate = stream.frameRate.Value();
        return S_OK;
    }
    HRESULT ReadFrame(int32_t, int64_t* position, int64_t*, BitmapInfoHeader** bitmap, int32_t, uint32_t) override {
        std::lock_guard hold(lock_);
        // Integer division rounds down: at 25/1 frames per second, 1039 ms gives frame 25.
        const int64_t n = *position * decoder_.Stream().frameRate.num / (1000 * decoder_.Stream().frameRate.den);
        plat::media::VideoFrame frame;
        // A failed seek or decode leaves the caller's pointer and the previous picture untouched.
        if (decoder_.SeekToFrame(n) || decoder_.NextFrame(frame)) return E_FAIL;
        const int w = frame.Width(), h = frame.Height();
        // Rows are padded to four bytes: 5 pixels take 15 bytes, stored as 16.
        const size_t row = ((size_t(w) * 24 + 31) / 32) * 4;
        buffer_.assign(sizeof(BitmapInfoHeader) + row * size_t(h), 0);
        auto* head = reinterpret_cast<BitmapInfoHeader*>(buffer_.data());
        *head = BitmapInfoHeader{40, w, h, 1, 24, 0, 0, 0, 0, 0, 0};
        for (int y = 0; y < h; ++y) {
            const uint8_t* in = frame.Plane(0) + size_t(y) * size_t(frame.Stride(0));
            // The top source row lands last, since a positive height means bottom-up.
            uint8_t* out = buffer_.data() + sizeof(BitmapInfoHeader) + size_t(h - 1 - y) * row;
            // Source pixels have four bytes; the fourth is dropped.
            for (int x = 0; x < w; ++x) std::memcpy(out + x * 3, in + x * 4, 3);
        }
        *bitmap = head;
        return S_OK;
    }

private:
    ~DecoderReader() override = default;
    std::mutex lock_;
    plat::media::VideoDecoder decoder_;
    std::vector<uint8_t> buffer_;
};

}  // namespace worker_test
