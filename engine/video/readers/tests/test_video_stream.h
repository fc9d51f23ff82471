#pragma once
// A reader on the readers' base class whose stream information a test sets
// field by field; it counts the questions it is asked.

#include <atomic>

#include "engine/video/readers/video_stream.h"

namespace vstream_test {

class RecordStream final : public VideoStream {
public:
    RecordStream() { info.cbSize = sizeof(StreamInfo); }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return S_FALSE; }

    StreamInfo info{};
    bool failInfo = false;
    std::atomic<int> infoCalls{0};
    std::atomic<int> frameCalls{0};

protected:
    Description Describe() const override {
        return {{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}}, 1, "TST|TS2", "Test Stream"};
    }
    HRESULT StreamInfoOf(StreamInfo* out) override {
        ++infoCalls;
        if (failInfo) return E_FAIL;
        *out = info;
        return S_OK;
    }
    HRESULT ReadFrameMs(int64_t*, int64_t*, BitmapInfoHeader**, int32_t, uint32_t) override {
        ++frameCalls;
        return E_FAIL;
    }
    HRESULT StreamTimeMs(int32_t kind, int64_t* time) override {
        *time = kind == 1 ? 0 : 4000;
        return S_OK;
    }
};

}  // namespace vstream_test
