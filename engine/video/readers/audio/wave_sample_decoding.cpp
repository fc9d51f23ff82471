/*
 * Turns stored wave samples into interleaved 16-bit samples in the caller's buffer and keeps no
 * state between calls. PCM is converted by picking bytes. For IMA ADPCM, DecodeImaBlock gets the
 * block's length from ImaBlockFrames, checks the channel headers and passes the codes to a loop
 * compiled separately for one and two channels. Every block carries its own start values, so
 * blocks can be decoded in any order.
 */
#include "engine/video/readers/audio/wave_sample_decoding.h"

#include <algorithm>
#include <cstring>

namespace wave_decoding {

namespace {

// The IMA ADPCM step sizes and the step index change of each code.
constexpr int16_t kSteps[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
constexpr int8_t kIndexChange[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Copied with memcpy because `out` may be odd, where a store through an int16_t pointer would be
// undefined.
inline void Store(uint8_t* out, int16_t v) { std::memcpy(out, &v, sizeof v); }

// One code: the difference is (2 × magnitude + 1) × step ÷ 8 in one product, as FFmpeg
// computes it (the reference's sum of shifted steps rounds differently).
inline int16_t Expand(int& predictor, int& index, unsigned code) {
    // The step is read before the index moves, so a code's index change first acts on the next
    // code. From predictor 0 and index 0, code 7 gives (15 × 7) >> 3 = 13 and index 8; code 15
    // gives -13, bit 3 being the sign.
    const int step = kSteps[index];
    index = std::clamp(index + kIndexChange[code], 0, 88);
    const int diff = ((2 * int(code & 7) + 1) * step) >> 3;
    predictor = std::clamp(code & 8 ? predictor - diff : predictor + diff, -32768, 32767);
    return static_cast<int16_t>(predictor);
}

template <int kChannels>
void DecodeGroups(const uint8_t* codes, size_t groups, int* predictor, int* index, uint8_t* out) {
    constexpr size_t kFrame = 2 * kChannels;
    for (size_t g = 0; g < groups; ++g) {
        // Frame 0 is the header's sample, so group g starts at frame 1 + 8g: in stereo, group 1
        // begins at frame 9, byte 36.
        uint8_t* frame = out + (1 + 8 * g) * kFrame;
        for (int c = 0; c < kChannels; ++c) {
            int p = predictor[c], i = index[c];
            for (int m = 0; m < 4; ++m) {
                const unsigned v = codes[m];
                // The low half of a byte is the earlier sample.
                Store(frame + (2 * m) * kFrame + 2 * c, Expand(p, i, v & 0x0F));
                Store(frame + (2 * m + 1) * kFrame + 2 * c, Expand(p, i, v >> 4));
            }
            codes += 4;
            predictor[c] = p;
            index[c] = i;
        }
    }
}

}  // namespace

void PcmToInt16(const uint8_t* in, int bits, size_t samples, uint8_t* out) {
    // Little-endian output bytes from little-endian input bytes: the same on any processor
    // where 16-bit samples are little-endian; written byte by byte so the loops vectorise.
    switch (bits) {
        case 8:
            for (size_t i = 0; i < samples; ++i) {
                out[2 * i] = 0;
                // Flipping the top bit makes the sample signed: 0x80 becomes 0, 0x00 becomes
                // -32768 and 0xFF becomes 32512.
                out[2 * i + 1] = static_cast<uint8_t>(in[i] ^ 0x80);
            }
            break;
        case 16: std::memcpy(out, in, samples * 2); break;
        case 24:
            for (size_t i = 0; i < samples; ++i) {
                // The lowest byte is dropped without rounding: 0x1234FF becomes 0x1234.
                out[2 * i] = in[3 * i + 1];
                out[2 * i + 1] = in[3 * i + 2];
            }
            break;
        case 32:
            for (size_t i = 0; i < samples; ++i) {
                out[2 * i] = in[4 * i + 2];
                out[2 * i + 1] = in[4 * i + 3];
            }
            break;
        // Any other sample size gives silence, so the output is still filled.
        default: std::memset(out, 0, samples * 2); break;
    }
}

size_t ImaBlockFrames(size_t blockBytes, int channels) {
    const size_t header = 4 * size_t(channels);
    // Must come before the division below, which zero channels would turn into a division by zero.
    if (channels <= 0 || blockBytes < header) return 0;
    // 256 bytes in mono hold 252 / 4 = 63 groups, so 505 frames; 1024 bytes in stereo hold 127
    // groups, so 1017 frames.
    return 1 + (blockBytes - header) / header * 8;
}

bool DecodeImaBlock(const uint8_t* block, size_t blockBytes, int channels, uint8_t* out) {
    const size_t frames = ImaBlockFrames(blockBytes, channels);
    if (frames == 0 || channels > 2) return false;
    int predictor[2] = {}, index[2] = {};
    // Every header is checked before the first store, which keeps `out` untouched when the answer
    // is false.
    for (int c = 0; c < channels; ++c) {
        const uint8_t* h = block + 4 * c;
        const int16_t step = static_cast<int16_t>(h[2] | h[3] << 8);
        if (step < 0 || step > 88) return false;
        predictor[c] = static_cast<int16_t>(h[0] | h[1] << 8);
        index[c] = step;
    }
    for (int c = 0; c < channels; ++c) Store(out + 2 * c, static_cast<int16_t>(predictor[c]));
    const size_t groups = (frames - 1) / 8;
    if (channels == 1)
        DecodeGroups<1>(block + 4, groups, predictor, index, out);
    else
        DecodeGroups<2>(block + 8, groups, predictor, index, out);
    return true;
}

}  // namespace wave_decoding
