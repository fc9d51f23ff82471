/*
 * Checks that MakeFormat picks the right tag, mask and frame size, and that CheckFormat accepts
 * those formats and gives a reason for impossible ones. The size of the chunk built by FormatChunk
 * is compared as well.
 */
#include <gtest/gtest.h>

#include "platform/audio/wave_format.h"

using namespace plat::audio;

// More than 16 bits or more than two channels calls for the extensible form, so 16-bit 5.1 gets it
// while 16-bit stereo keeps the plain tag and a zero mask. 24-bit samples are packed: a stereo
// frame is 6 bytes, not 8.
TEST(WaveFormat, TheEngineLayoutsGetTheirTagAndSpeakerMask) {
    struct Case {
        DWORD rate;
        WORD channels, bits;
        bool isFloat;
        WORD tag;
        DWORD mask;
        WORD blockAlign;
    } cases[] = {
        {44100, 1, 8, false, kFormatPcm, 0, 1},
        {44100, 2, 16, false, kFormatPcm, 0, 4},
        {48000, 1, 24, false, kFormatExtensible, kSpeakersMono, 3},
        {48000, 2, 24, false, kFormatExtensible, kSpeakersStereo, 6},
        {48000, 6, 16, false, kFormatExtensible, kSpeakers51, 12},
        {48000, 2, 32, false, kFormatExtensible, kSpeakersStereo, 8},
        {48000, 2, 32, true, kFormatExtensible, kSpeakersStereo, 8},
        {96000, 6, 32, true, kFormatExtensible, kSpeakers51, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.bits) + " bit");
        const WaveFormat f = MakeFormat(c.rate, c.channels, c.bits, c.isFloat);
        EXPECT_EQ(f.tag, c.tag);
        EXPECT_EQ(f.channelMask, c.mask);
        EXPECT_EQ(f.BlockAlign(), c.blockAlign);
        EXPECT_EQ(f.AvgBytesPerSec(), c.rate * c.blockAlign);
        EXPECT_EQ(CheckFormat(f), "");
        EXPECT_EQ(FormatChunk(f).size(), c.tag == kFormatExtensible ? 40u : 16u);
    }
    // MakeFormat gives 32-bit float the extensible tag, so the plain float tag is set by hand. The
    // stereo mask left behind does no harm, since the mask is checked only for the extensible
    // form.
    WaveFormat plainFloat = MakeFormat(44100, 2, 32, true);
    plainFloat.tag = kFormatFloat;
    EXPECT_EQ(CheckFormat(plainFloat), "");
}

TEST(WaveFormat, ImpossibleFormatsAreRefusedWithAReason) {
    // Each case starts from a valid 16-bit stereo format, so a refusal can come only from what the
    // case changes. The checks ask for some reason, not for a particular text.
    auto with = [](auto change) {
        WaveFormat f = MakeFormat(44100, 2, 16);
        change(f);
        return CheckFormat(f);
    };
    EXPECT_NE(with([](WaveFormat& f) { f.channels = 0; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.channels = 9; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.bitsPerSample = 12; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.bitsPerSample = 0; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.samplesPerSec = 0; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.tag = 0x55; }), "");
    EXPECT_NE(with([](WaveFormat& f) { f.tag = kFormatFloat; }), "");  // float of 16 bits
    EXPECT_NE(with([](WaveFormat& f) { f.isFloat = true; }), "");     // integer tag, float flag
    EXPECT_NE(with([](WaveFormat& f) {
                  f.tag = kFormatExtensible;
                  f.channelMask = kSpeakers51;  // six speakers for two channels
              }),
              "");
}
