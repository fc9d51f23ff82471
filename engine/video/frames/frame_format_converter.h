#pragma once
// Turns a video frame (a packed bitmap: header, colour table, pixels) into
// the frame format a reader's caller asked for: YUY2 into 24-bit RGB, RGB
// scaled to another size, or a private copy, each optionally with one field
// rebuilt (de-interlaced). The output buffer and the set-up are kept across
// frames and made again only when the source or target format changes.

#include <cstdint>
#include <vector>

#include "model/thumbnails/thumbnails_dib.h"
#include "platform/base/hresult.h"

namespace video_export {

inline constexpr uint32_t kCompressionYuy2 = 0x32595559;

// De-interlacing of the result, by the first that is set: the top field
// (lines 0, 2, … from the top) or the bottom one kept and the other field
// doubled from it or interpolated between its lines.
inline constexpr uint32_t kKeepTopFieldDoubled = 0x01;
inline constexpr uint32_t kKeepBottomFieldDoubled = 0x02;
inline constexpr uint32_t kKeepTopFieldInterpolated = 0x04;
inline constexpr uint32_t kKeepBottomFieldInterpolated = 0x08;
inline constexpr uint32_t kKeepTopFieldDoubledToo = 0x10;
inline constexpr uint32_t kKeepBottomFieldDoubledToo = 0x20;
inline constexpr uint32_t kDeinterlaceFlags = 0x3F;

class FrameFormatConverter {
public:
    // Accepts a pair whose sizes are equal (or both uncompressed), whose
    // compressions are equal (or the target is RGB and the source RGB or
    // YUY2), with a target in RGB when a de-interlacing flag is set. A
    // same-size copy whose source image would not fit the target's is
    // refused. Then keeps the source header and allocates the result: S_OK.
    // E_POINTER for null headers; E_FAIL (and a reset) otherwise.
    HRESULT Prepare(const BitmapInfoHeader* source, const BitmapInfoHeader* target, uint32_t flags);
    // The frame converted into the target format; `*out` stays valid until
    // the next call on this converter. Prepares again when the source or
    // target header changed.
    HRESULT Convert(const BitmapInfoHeader* sourceFrame, const BitmapInfoHeader* target, BitmapInfoHeader** out,
                    uint32_t flags);
    void Reset();
    bool IsIdle() const { return idle_; }
    // Result buffers made so far: a set-up for another image size makes one.
    int Allocations() const { return allocations_; }

private:
    HRESULT SetUp(const BitmapInfoHeader* source, const BitmapInfoHeader* target, uint32_t flags);

    BitmapInfoHeader source_{};
    // The target the result is made for: a same-size copy puts the source's
    // header at the buffer's start, so the set-up is checked against this.
    BitmapInfoHeader target_{};
    std::vector<uint8_t> buffer_;
    bool idle_ = true;
    int allocations_ = 0;
};

}  // namespace video_export
