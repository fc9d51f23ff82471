// The real ALSA path, through ALSA's own "null" PCM, which needs no card.
#include <gtest/gtest.h>

#include <alsa/asoundlib.h>

#include "platform/audio/tests/audio_test_support.h"
#include "platform/audio/wave_out.h"

using namespace plat::audio;

namespace {

// Runs WaveOut against ALSA's null PCM, first playing four buffers in each of a table of formats,
// then checking which result code each refused Open gives. This probe opens and closes the PCM
// directly, so a machine whose ALSA setup lacks it skips the checks that depend on it instead of
// failing them.
bool AlsaNullPresent() {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "null", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return false;
    snd_pcm_close(pcm);
    return true;
}

}  // namespace

TEST(AlsaNullPcm, EveryFormatOpensPlaysAndClosesWithEveryBufferDone) {
    if (!AlsaNullPresent()) GTEST_SKIP() << "ALSA's null PCM is not configured on this machine";
    struct Case {
        WORD channels, bits;
        bool isFloat;
    } cases[] = {{1, 8, false}, {2, 16, false}, {6, 16, false}, {2, 24, false},
                 {6, 24, false}, {2, 32, false}, {2, 32, true}, {6, 32, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.bits) + " bit");
        const WaveFormat f = MakeFormat(48000, c.channels, c.bits, c.isFloat);
        audio_test::DoneRecorder done;
        // Each buffer holds 480 frames, 10 ms at 48 kHz; the four make 1920, twice the 960-frame
        // device buffer asked for, so they cannot all fit in it at once.
        audio_test::Buffers buffers(4, static_cast<size_t>(f.BlockAlign()) * 480);
        WaveOut out(MakeAlsaSink("null"));
        ASSERT_EQ(out.Open(f, {240, 960}, std::ref(done)), kOk);
        EXPECT_GE(out.Actual().bufferFrames, out.Actual().periodFrames);
        for (auto& h : buffers.headers) {
            out.Prepare(&h);
            ASSERT_EQ(out.Write(&h), kOk);
        }
        // Waits for the callbacks first: the order and position checks below need all four buffers
        // to be done.
        ASSERT_TRUE(done.WaitFor(4));
        EXPECT_EQ(done.Order(), (std::vector<uintptr_t>{0, 1, 2, 3}));
        uint64_t pos = 0;
        EXPECT_EQ(out.GetPosition(pos), kOk);
        // The position counts frames, not bytes, and may not pass the 1920 written; a second
        // reading may not go back.
        EXPECT_LE(pos, 4 * 480u);
        uint64_t later = 0;
        EXPECT_EQ(out.GetPosition(later), kOk);
        EXPECT_GE(later, pos);
        ASSERT_EQ(out.Reset(), kOk);
        EXPECT_EQ(out.Close(), kOk);
    }
}

TEST(AlsaNullPcm, AbsentDevicesAndImpossibleFormatsAreRefusedAtOpen) {
    audio_test::DoneRecorder done;
    // Needs no null PCM, so this part runs before the skip.
    WaveOut missing(MakeAlsaSink("hw:CARD=NoSuchCardHere,DEV=0"));
    EXPECT_EQ(missing.Open(MakeFormat(48000, 2, 16), {}, std::ref(done)), kNoDriver);
    EXPECT_FALSE(missing.IsOpen());

    if (!AlsaNullPresent()) GTEST_SKIP() << "ALSA's null PCM is not configured on this machine";
    WaveFormat twelveBit = MakeFormat(48000, 2, 16);
    // Only the bit depth is changed, leaving the other fields as for 16 bits, so the format no
    // longer fits together.
    twelveBit.bitsPerSample = 12;
    WaveOut out(MakeAlsaSink("null"));
    EXPECT_EQ(out.Open(twelveBit, {}, std::ref(done)), kBadFormat);
    // The buffer (240) is smaller than one period (960).
    EXPECT_EQ(out.Open(MakeFormat(48000, 2, 16), {960, 240}, std::ref(done)), kInvalidParam);
    // The same object opens after two refusals, so a failed Open must leave nothing held; only the
    // Open after this one meets kAllocated.
    EXPECT_EQ(out.Open(MakeFormat(48000, 2, 16), {}, std::ref(done)), kOk);
    EXPECT_EQ(out.Open(MakeFormat(48000, 2, 16), {}, std::ref(done)), kAllocated);
    EXPECT_EQ(out.Close(), kOk);
}
