#pragma once
// Conversion of the WAV sound formats in memory, in the shape of the audio
// compression streams the readers and writers drive: open with a source and a
// destination format, ask for the output size, convert buffer by buffer.
// Compressed formats (MS/IMA ADPCM, A-law, u-law, GSM 6.10, MP3) decode to
// PCM, and PCM encodes to all of them (MP3 where FFmpeg has LAME).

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

// The bytes of a "fmt " chunk for `f`: 16 for PCM without extra bytes, else
// 18 with cbSize and the extra bytes.
std::vector<uint8_t> WaveFormatBytes(const WaveFormat& f);

// The format's name for descriptions ("IMA ADPCM"), "Unknown" for others.
const char* WaveFormatTagName(uint16_t tag);

// The whole destination format for encoding PCM `src` to `tag` (block size,
// byte rate, bits and extra bytes as the encoder writes them), at the
// source's rate and channels where the format takes them (GSM 6.10: 8 kHz
// mono; MP3: 128 kbit/s stereo, 64 mono). `blockAlign` asks for ADPCM
// blocks of that many bytes (a power of two, 32 to 8192; 0: the encoder's).
// NotAvailable for a format this system cannot encode.
MediaError SuggestWaveFormat(const WaveFormat& src, uint16_t tag, WaveFormat& out, uint16_t blockAlign = 0);

class AcmStream {
public:
    AcmStream();
    ~AcmStream();
    AcmStream(const AcmStream&) = delete;
    AcmStream& operator=(const AcmStream&) = delete;

    // Decoding: `dst` must be 8- or 16-bit PCM. Encoding: `src` is 8-, 16-,
    // 24- or 32-bit PCM and `dst` a whole compressed format (SuggestWaveFormat
    // gives one; a block size the encoder cannot make, or extra bytes other
    // than the encoder's, are refused). Either
    // way the rate and channels may differ from `src`.
    MediaError Open(const WaveFormat& src, const WaveFormat& dst);
    // An upper bound of the output bytes for `srcBytes` of input.
    size_t OutputSizeFor(size_t srcBytes) const;
    // Converts whole source blocks of `src` (a part block stays unused unless
    // `end`); output that does not fit into `dst` is kept for the next call.
    // When encoding, `end` also codes the last short block, filled with silence.
    MediaError Convert(const uint8_t* src, size_t srcBytes, uint8_t* dst, size_t dstCapacity, bool end,
                       size_t& used, size_t& produced);

private:
    MediaError OpenEncoding(const WaveFormat& src, const WaveFormat& dst);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
