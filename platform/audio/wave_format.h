// The sample format of an audio stream as the engine describes it: integer PCM
// of 8, 16, 24 (packed) or 32 bits, or 32-bit float, 1 to 8 channels, and the
// speaker mask of the extensible form.
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/wintypes.h"

namespace plat::audio {

inline constexpr WORD kFormatPcm = 1;
inline constexpr WORD kFormatFloat = 3;
inline constexpr WORD kFormatExtensible = 0xFFFE;

// Speaker masks the engine uses for its three layouts.
inline constexpr DWORD kSpeakersMono = 0x4;
inline constexpr DWORD kSpeakersStereo = 0x3;
inline constexpr DWORD kSpeakers51 = 0x3F;

struct WaveFormat {
    WORD tag = kFormatPcm;      // kFormatPcm, kFormatFloat or kFormatExtensible
    WORD channels = 2;
    DWORD samplesPerSec = 44100;
    WORD bitsPerSample = 16;    // container bits: 8, 16, 24, 32
    bool isFloat = false;       // for the extensible form: float or integer sub-format
    DWORD channelMask = 0;      // extensible only; 0 means the default for the channel count

    WORD BlockAlign() const { return static_cast<WORD>(channels * (bitsPerSample / 8)); }
    DWORD AvgBytesPerSec() const { return samplesPerSec * BlockAlign(); }
    bool IsFloat() const { return tag == kFormatFloat || (tag == kFormatExtensible && isFloat); }
};

// The usual mask for a channel count (mono, stereo, 5.1; otherwise the first
// n speaker bits).
DWORD DefaultChannelMask(WORD channels);

// PCM, or the extensible form above 16 bits or above 2 channels, as the engine
// opens it.
WaveFormat MakeFormat(DWORD rate, WORD channels, WORD bits, bool isFloat = false);

// Empty when the format can be played; otherwise why not, for the error text.
std::string CheckFormat(const WaveFormat& f);

// The 16 or 40 bytes of a "fmt " chunk describing f (little-endian).
std::string FormatChunk(const WaveFormat& f);

}  // namespace plat::audio
