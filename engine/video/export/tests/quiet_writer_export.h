#pragma once
// The base of the tests' exporters that only describe a format: a source is
// taken, and the writer accepts everything and writes nothing.

#include "engine/video/export/video_export.h"

namespace fake_export {

class QuietWriterExport : public VideoExport {
public:
    QuietWriterExport() : VideoExport(1) {}
    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override {
        return S_OK;
    }
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT InitWriter(const char*, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*,
                       uint32_t) override {
        return S_OK;
    }
    HRESULT CloseWriter() override { return S_OK; }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t*, uint32_t) override { return S_OK; }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t*, uint32_t) override { return S_OK; }
};

}  // namespace fake_export
