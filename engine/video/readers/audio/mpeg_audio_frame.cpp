#include "engine/video/readers/audio/mpeg_audio_frame.h"

namespace {

// Bit rates in kbit/s by bit rate index 1..14.
constexpr uint16_t kKbit[5][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG-1 layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG-1 layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG-1 layer III
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG-2 layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG-2 layers II and III
};
// Sample rates by sample rate index 0..2.
constexpr uint32_t kRate[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

}  // namespace

bool ParseMpegAudioFrame(const uint8_t* p, MpegAudioFrame& f) {
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
    const int versionBits = (p[1] >> 3) & 3;  // 0 = 2.5, 1 reserved, 2 = MPEG-2, 3 = MPEG-1
    const int layerBits = (p[1] >> 1) & 3;    // 0 reserved, 1 = III, 2 = II, 3 = I
    const int bitIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3) return false;
    const bool mpeg1 = versionBits == 3;
    f.version = mpeg1 ? 10 : versionBits == 2 ? 20 : 25;
    f.layer = 4 - layerBits;
    f.kbit = kKbit[mpeg1 ? f.layer - 1 : (f.layer == 1 ? 3 : 4)][bitIndex - 1];
    f.rate = kRate[mpeg1 ? 0 : versionBits == 2 ? 1 : 2][rateIndex];
    f.channels = (p[3] & 0xC0) == 0xC0 ? 1 : 2;
    const uint32_t pad = (p[2] >> 1) & 1;
    if (f.layer == 1) {
        f.bytes = (12000 * f.kbit / f.rate + pad) * 4;
        f.samples = 384;
    } else if (f.layer == 2 || mpeg1) {
        f.bytes = 144000 * f.kbit / f.rate + pad;
        f.samples = 1152;
    } else {
        f.bytes = 72000 * f.kbit / f.rate + pad;
        f.samples = 576;
    }
    return true;
}
