#pragma once
// Exporters that take a still picture once for all the frames that show it:
// the engine renders the picture of a still segment on its first frame and
// then only tells the exporter, frame by frame, to write it again.

#include <cstdint>

#include "platform/com/unknown.h"

// {CBFD8D53-4699-4830-BFCE-7D7F638FEDA3}
inline constexpr IID IID_IQZStillExport = {
    0xCBFD8D53, 0x4699, 0x4830, {0xBF, 0xCE, 0x7D, 0x7F, 0x63, 0x8F, 0xED, 0xA3}};

struct IQZStillExport : IUnknown {
    // The picture (a 24-bit bitmap: its 40-byte header and rows, as
    // WriteVideoFrame takes them) of the next `count` frames (`unit` 5:
    // frames). The exporter keeps a copy. S_OK when taken; 1 when the frames
    // are to be rendered after all.
    virtual HRESULT SetStillPicture(uint32_t unit, int64_t count, const void* bitmap, uint32_t reserved) = 0;
    // Frame `index` of the output showing the picture set last, as
    // WriteVideoFrame would write it. S_OK, 1 when this frame is to be
    // rendered, or a failure of the writer.
    virtual HRESULT WriteStillFrame(uint32_t unit, int64_t index, uint32_t* bytesWritten, uint32_t flags) = 0;

protected:
    ~IQZStillExport() = default;
};
