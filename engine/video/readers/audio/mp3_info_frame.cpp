#include "engine/video/readers/audio/mp3_info_frame.h"

#include <algorithm>
#include <cstring>

#include "engine/video/readers/audio/mpeg_audio_frame.h"
#include "platform/base/byte_order.h"

namespace {

constexpr uint32_t kXingFrames = 0x1, kXingBytes = 0x2, kXingToc = 0x4, kXingQuality = 0x8;

// The encoders whose tag carries the delay and padding.
bool IsLameVersion(const uint8_t* p) {
    return std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "Lavf", 4) == 0 || std::memcmp(p, "Lavc", 4) == 0;
}

}  // namespace

Mp3InfoFrame ParseMp3InfoFrame(const uint8_t* p, size_t n) {
    Mp3InfoFrame info;
    MpegAudioFrame frame;
    if (p == nullptr || n < 4 || !ParseMpegAudioFrame(p, frame) || frame.layer != 3) return info;
    const size_t limit = std::min<size_t>(n, frame.bytes);
    // "Xing" and "Info" follow the side information, whose size the
    // version and the channel count give.
    const bool lsf = frame.version != 10;
    const size_t xing = 4 + (lsf ? (frame.channels == 1 ? 9 : 17) : (frame.channels == 1 ? 17 : 32));
    if (plat::FitsIn(limit, xing, 8) &&
        (std::memcmp(p + xing, "Xing", 4) == 0 || std::memcmp(p + xing, "Info", 4) == 0)) {
        const uint32_t flags = plat::LoadBe32(p + xing + 4);
        size_t at = xing + 8;
        uint32_t frames = 0, bytes = 0;
        if ((flags & kXingFrames) != 0) {
            if (!plat::FitsIn(limit, at, 4)) return info;
            frames = plat::LoadBe32(p + at);
            at += 4;
        }
        if ((flags & kXingBytes) != 0) {
            if (!plat::FitsIn(limit, at, 4)) return info;
            bytes = plat::LoadBe32(p + at);
            at += 4;
        }
        if ((flags & kXingToc) != 0) at += 100;
        if ((flags & kXingQuality) != 0) at += 4;
        // A tag that says nothing is no information frame: the frame is sound.
        if (frames == 0 && bytes == 0) return info;
        info.present = true;
        info.frames = frames;
        // The LAME tag: a 9-byte version, 12 bytes of settings, then the
        // delay and the padding in 12 bits each.
        if (plat::FitsIn(limit, at, 24) && IsLameVersion(p + at)) {
            const uint32_t gaps = uint32_t{p[at + 21]} << 16 | uint32_t{p[at + 22]} << 8 | p[at + 23];
            info.delay = static_cast<int32_t>(gaps >> 12);
            info.padding = static_cast<int32_t>(gaps & 0xFFF);
        }
        return info;
    }
    // "VBRI" always sits 32 bytes behind the header; it carries no delay here.
    constexpr size_t kVbri = 4 + 32;
    if (plat::FitsIn(limit, kVbri, 18) && std::memcmp(p + kVbri, "VBRI", 4) == 0 &&
        plat::LoadBe16(p + kVbri + 4) == 1) {
        const uint32_t bytes = plat::LoadBe32(p + kVbri + 10);
        const uint32_t frames = plat::LoadBe32(p + kVbri + 14);
        if (frames == 0 && bytes == 0) return info;
        info.present = true;
        info.frames = frames;
    }
    return info;
}

Mp3SoundSpan Mp3SoundSpanOf(const Mp3InfoFrame& info, uint32_t samplesPerFrame, int64_t decoded) {
    Mp3SoundSpan span;
    if (decoded <= 0) return span;
    const int64_t frame = samplesPerFrame;
    const int64_t sound = info.present ? frame : 0;  // the information frame decodes to silence
    int64_t end = decoded;
    span.first = sound;
    if (info.present && info.delay >= 0) {
        span.first = sound + info.delay + kMp3DecoderDelay;
        if (info.frames > 0) end = sound + info.frames * frame - info.padding + kMp3DecoderDelay;
    }
    span.first = std::min(span.first, decoded);
    end = std::clamp(end, span.first, decoded);
    span.frames = end - span.first;
    return span;
}
