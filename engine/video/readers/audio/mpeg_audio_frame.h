#pragma once
// MPEG audio frame headers as ISO/IEC 11172-3 (MPEG-1) and 13818-3 (MPEG-2
// low sampling frequencies) define them, with the MPEG-2.5 extension to the
// lowest rates: the bit rate, sample rate and length in bytes of a frame.

#include <cstdint>

struct MpegAudioFrame {
    int version = 0;  // 10 = MPEG-1, 20 = MPEG-2, 25 = MPEG-2.5
    int layer = 0;    // 1, 2 or 3
    uint32_t kbit = 0;
    uint32_t rate = 0;
    uint16_t channels = 0;
    uint32_t bytes = 0;    // the whole frame with its header and padding
    uint32_t samples = 0;  // sample frames it decodes to
};

// The four header bytes at p: false without the 11-bit sync, for the
// reserved version or layer, free format or the forbidden bit rate index,
// and the reserved sample rate (no length can be given for those).
bool ParseMpegAudioFrame(const uint8_t* p, MpegAudioFrame& frame);
