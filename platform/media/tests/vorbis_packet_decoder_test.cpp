// FFmpeg's Vorbis decoder fed packet by packet: what it refuses. Real streams
// go through it in the Ogg reader's tests (engine/video), which write them with
// libvorbisenc.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/media/vorbis_packet_decoder.h"

namespace vorbis_packet_decoder_test {

TEST(VorbisPacketDecoder, RefusesWhatIsNoVorbisStream) {
    plat::media::VorbisPacketDecoder decoder;
    const float* const* planes = nullptr;
    int frames = -1;
    const uint8_t packet[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    // Not open: an error, no samples.
    plat::media::MediaError e = decoder.Decode(packet, sizeof packet, planes, frames);
    EXPECT_EQ(e.code, plat::media::MediaErrc::InvalidArgument);
    EXPECT_EQ(frames, 0);
    EXPECT_FALSE(decoder.IsOpen());
    EXPECT_EQ(decoder.Channels(), 0);
    decoder.Reset();  // harmless when not open

    // Headers that are not Vorbis headers (wrong type bytes, empty, cut), refused.
    const std::string id = std::string("\x01vorbis", 7) + std::string(23, '\0');
    const std::string junk(40, '\x55');
    const std::string none;
    struct Case {
        const char* name;
        const std::string* packets[3];
    } cases[] = {
        {"junk", {&junk, &junk, &junk}},
        {"empty", {&none, &none, &none}},
        {"identification with no channels", {&id, &junk, &junk}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint8_t* headers[3];
        size_t sizes[3];
        for (int i = 0; i < 3; ++i) {
            headers[i] = reinterpret_cast<const uint8_t*>(c.packets[i]->data());
            sizes[i] = c.packets[i]->size();
        }
        e = decoder.Open(headers, sizes);
        EXPECT_EQ(e.code, plat::media::MediaErrc::Damaged) << e.text;
        EXPECT_FALSE(decoder.IsOpen());
        EXPECT_EQ(decoder.Decode(packet, sizeof packet, planes, frames).code,
                  plat::media::MediaErrc::InvalidArgument);
    }
}

}  // namespace vorbis_packet_decoder_test
