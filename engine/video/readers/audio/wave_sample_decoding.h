#pragma once
// The two sound formats of wave files that the wave reader decodes itself, straight into
// the caller's buffer: plain PCM of 8, 16, 24 and 32 bits to 16 bits, and IMA ADPCM
// blocks of 4-bit codes. Both give exactly the samples FFmpeg's decoders and its
// resampler give (the slower route the reader takes for every other format).

#include <cstddef>
#include <cstdint>

namespace wave_decoding {

// `samples` little-endian PCM samples of `bits` (8: unsigned, else signed) to 16-bit
// samples of this processor's order at `out` (any alignment): 8-bit ones take the high
// byte, wider ones their high 16 bits.
void PcmToInt16(const uint8_t* in, int bits, size_t samples, uint8_t* out);

// Sample frames in an IMA ADPCM block of `blockBytes` with `channels` channels (4-bit
// codes): the header's sample and 8 per 4-byte group of every channel; 0 when the block
// cannot hold the headers. Bytes after the last whole group are not used.
size_t ImaBlockFrames(size_t blockBytes, int channels);

// Decodes one block into ImaBlockFrames interleaved 16-bit samples at `out` (any
// alignment), for one or two channels. False, and nothing written, for more channels or
// when a channel's header has a step index outside 0..88 (its second 16-bit word, the
// reserved byte included).
bool DecodeImaBlock(const uint8_t* block, size_t blockBytes, int channels, uint8_t* out);

}  // namespace wave_decoding
