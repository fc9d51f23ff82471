#pragma once
// Conversion of the WAV sound formats to PCM in memory, in the shape of the
// audio compression streams the readers drive: open with a source and a
// destination format, ask for the output size, convert buffer by buffer.
// Decoding only: a compressed destination answers NotAvailable.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media/media_error.h"

namespace plat::media {

inline constexpr uint16_t kWaveFormatPcm = 0x0001;
inline constexpr uint16_t kWaveFormatMsAdpcm = 0x0002;
inline constexpr uint16_t kWaveFormatIeeeFloat = 0x0003;
inline constexpr uint16_t kWaveFormatALaw = 0x0006;
inline constexpr uint16_t kWaveFormatMuLaw = 0x0007;
inline constexpr uint16_t kWaveFormatImaAdpcm = 0x0011;
inline constexpr uint16_t kWaveFormatGsm610 = 0x0031;
inline constexpr uint16_t kWaveFormatMpegLayer3 = 0x0055;

// The fields of a WAV file's "fmt " chunk; `extra` is what follows cbSize.
struct WaveFormat {
    uint16_t formatTag = kWaveFormatPcm;
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    std::vector<uint8_t> extra;
};

// Reads a "fmt " chunk's bytes; false when it is shorter than 16 bytes or
// its cbSize reaches past the chunk.
bool ParseWaveFormat(const uint8_t* data, size_t size, WaveFormat& out);

// The format's name for descriptions ("IMA ADPCM"), "Unknown" for others.
const char* WaveFormatTagName(uint16_t tag);

class AcmStream {
public:
    AcmStream();
    ~AcmStream();
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    // `dst` must be 8- or 16-bit PCM; its rate and channels may differ from `src`.
    MediaError Open(const WaveFormat& src, const WaveFormat& dst);
    // An upper bound of the output bytes for `srcBytes` of input.
    size_t OutputSizeFor(size_t srcBytes) const;
    // Converts whole source blocks of `src` (a part block stays unused unless
    // `end`); output that does not fit into `dst` is kept for the next call.
    MediaError Convert(const uint8_t* src, size_t srcBytes, uint8_t* dst, size_t dstCapacity, bool end,
                       size_t& used, size_t& produced);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
