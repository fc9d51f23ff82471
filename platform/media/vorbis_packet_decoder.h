#pragma once
// FFmpeg's Vorbis decoder fed with Vorbis packets one at a time (the caller
// reads the Ogg pages): the stream's three header packets open it, then each
// audio packet gives its samples as planar floats, -1..1, in the stream's
// own channel order for one and two channels. Like every Vorbis decoder, the
// first packet after opening or Reset gives no samples: it is the overlap of
// the one after. Nothing is allocated per packet by this layer (the packet
// and frame are reused; FFmpeg keeps its own buffer pool).

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/media/media_error.h"

namespace plat::media {

class VorbisPacketDecoder {
public:
    VorbisPacketDecoder();
    ~VorbisPacketDecoder();
    VorbisPacketDecoder(const VorbisPacketDecoder&) = delete;
    VorbisPacketDecoder& operator=(const VorbisPacketDecoder&) = delete;

    // The identification, comment and setup packets, in that order. Damaged
    // when FFmpeg refuses them, NoDecoder when FFmpeg has no Vorbis decoder.
    MediaError Open(const uint8_t* const headers[3], const size_t sizes[3]);
    bool IsOpen() const;
    int Channels() const;
    int SampleRate() const;

    // Forgets the previous packet (after a jump): the next one is overlap only.
    void Reset();

    // Decodes one audio packet. `planes[c]` holds channel c's `frames`
    // samples until the next Decode, Reset or Open; frames is 0 for the
    // overlap packet. Damaged (frames 0) when FFmpeg rejects the packet.
    MediaError Decode(const uint8_t* data, size_t size, const float* const*& planes, int& frames);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::media
