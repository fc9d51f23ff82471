/*
 * Builds, checks and serialises sample formats. MakeFormat chooses between the plain and the
 * extensible form but does not validate, so its result can still be refused by CheckFormat.
 * FormatChunk writes the format as given, and fills in the default speaker mask when an extensible
 * format has none.
 */
#include "platform/audio/wave_format.h"

namespace plat::audio {

namespace {

// Appends the lowest byte first: 0xFFFE in two bytes becomes FE FF. At most 4 bytes may be asked
// for, as a shift of 32 or more is undefined for a 32-bit value.
void PutLe(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

DWORD DefaultChannelMask(WORD channels) {
    switch (channels) {
        case 1: return kSpeakersMono;
        case 2: return kSpeakersStereo;
        case 6: return kSpeakers51;
        // Four channels give (1 << 4) - 1 = 0xF. From 32 channels on the shift would be undefined,
        // so all bits are set instead.
        default: return channels >= 32 ? 0xFFFFFFFFu : ((1u << channels) - 1);
    }
}

WaveFormat MakeFormat(DWORD rate, WORD channels, WORD bits, bool isFloat) {
    WaveFormat f;
    f.samplesPerSec = rate;
    f.channels = channels;
    f.bitsPerSample = bits;
    f.isFloat = isFloat;
    // The plain form has no room for a speaker mask, so channelMask stays 0 there.
    if (bits > 16 || channels > 2) {
        f.tag = kFormatExtensible;
        f.channelMask = DefaultChannelMask(channels);
    } else {
        f.tag = isFloat ? kFormatFloat : kFormatPcm;
    }
    return f;
}

std::string CheckFormat(const WaveFormat& f) {
    if (f.tag != kFormatPcm && f.tag != kFormatFloat && f.tag != kFormatExtensible)
        return "unknown format tag " + std::to_string(f.tag);
    if (f.channels < 1 || f.channels > 8) return "unsupported channel count " + std::to_string(f.channels);
    if (f.samplesPerSec < 1000 || f.samplesPerSec > 384000)
        return "unsupported sample rate " + std::to_string(f.samplesPerSec);
    // IsFloat() looks at the flag only for the extensible form. A PCM tag with isFloat set
    // therefore goes through the integer branch and is caught by the check further down.
    if (f.IsFloat()) {
        if (f.bitsPerSample != 32) return "float samples must be 32 bits";
    } else if (f.bitsPerSample != 8 && f.bitsPerSample != 16 && f.bitsPerSample != 24 &&
               f.bitsPerSample != 32) {
        return "unsupported sample size " + std::to_string(f.bitsPerSample) + " bits";
    }
    if (f.tag == kFormatPcm && f.isFloat) return "integer format tag with float samples";
    // A mask of 0 passes, because FormatChunk puts the default in its place. Otherwise there must
    // be one bit per channel: 0x3F has six and fails for stereo.
    if (f.tag == kFormatExtensible && f.channelMask != 0 &&
        static_cast<unsigned>(__builtin_popcount(f.channelMask)) != f.channels)
        return "speaker mask does not match the channel count";
    return {};
}

std::string FormatChunk(const WaveFormat& f) {
    std::string out;
    PutLe(out, f.tag, 2);
    PutLe(out, f.channels, 2);
    PutLe(out, f.samplesPerSec, 4);
    PutLe(out, f.AvgBytesPerSec(), 4);
    PutLe(out, f.BlockAlign(), 2);
    PutLe(out, f.bitsPerSample, 2);
    // The plain forms end here, at 16 bytes.
    if (f.tag != kFormatExtensible) return out;
    // 2 bytes of valid bits, 4 of mask and 16 of sub-format make 22; with this size field the
    // chunk comes to 40.
    PutLe(out, 22, 2);  // size of the extension
    PutLe(out, f.bitsPerSample, 2);  // valid bits
    PutLe(out, f.channelMask ? f.channelMask : DefaultChannelMask(f.channels), 4);
    // Sub-format: the plain tag in the well-known base identifier
    // {0000xxxx-0000-0010-8000-00AA00389B71}.
    PutLe(out, f.isFloat ? kFormatFloat : kFormatPcm, 4);
    PutLe(out, 0x0000, 2);
    PutLe(out, 0x0010, 2);
    // The last eight bytes of the identifier are stored in the order they are written, so they are
    // copied rather than swapped.
    static const unsigned char tail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    out.append(reinterpret_cast<const char*>(tail), 8);
    return out;
}

}  // namespace plat::audio
