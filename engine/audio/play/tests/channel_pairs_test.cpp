// Stereo pairs out of a multichannel decoder's interleaved output.

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine/audio/play/channel_pairs.h"
#include "engine/audio/play/tests/play_test_support.h"
#include "platform/audio/pcm_sink.h"

namespace channel_pairs_test {

// A decoder of `channels` 16-bit channels whose sample of channel c in frame
// f is 100 * f + c + 1.
class FakeDecoder : public IMultichannelDecoder {
public:
    explicit FakeDecoder(int32_t channels) : channels_(channels) {}
    bool GetFormat(int32_t* channels, int32_t* bits) override {
        ++formatAsks;
        *channels = channels_;
        *bits = 16;
        return true;
    }
    int32_t Read(uint8_t* buffer, int64_t frame, int32_t bytes, int32_t* read) override {
        ++reads;
        lastBytes = bytes;
        const int32_t frameBytes = 2 * channels_;
        // Only whole frames are served, and never more than available allows. Six 16-bit channels
        // make 12 bytes a frame, so a request of 48 bytes gives 4 frames.
        const int32_t frames = std::min(bytes / frameBytes, available);
        auto* p = reinterpret_cast<int16_t*>(buffer);
        for (int32_t f = 0; f < frames; ++f)
            for (int32_t c = 0; c < channels_; ++c)
                p[f * channels_ + c] = static_cast<int16_t>(100 * (frame + f) + c + 1);
        *read = frames * frameBytes;
        // A short read still counts as success (0). Only a read that delivers no frame at all
        // returns 1, and the failure test relies on this difference.
        return frames > 0 ? 0 : 1;
    }
    int32_t channels_;
    // A limit for each Read call, not the length of a stream: Read neither counts it down nor
    // compares the frame position with it.
    int32_t available = 1000;
    int formatAsks = 0;
    int reads = 0;
    int32_t lastBytes = 0;
};

// Asks for one stereo pair of 16-bit samples, hence 4 bytes a frame. The output starts as -1, so a
// sample that was left alone can be told from one written as silence (0). With read false no
// decoder read is made and the pair comes out of the shared buffer.
std::vector<int16_t> Pair(IMultichannelDecoder* d, int64_t frame, int32_t frames, int32_t selector, bool read,
                          int32_t* result = nullptr) {
    std::vector<int16_t> out(static_cast<size_t>(frames) * 2, -1);
    const int32_t r = ReadChannelPair(d, reinterpret_cast<uint8_t*>(out.data()), frame, frames * 4, selector, read);
    if (result != nullptr) *result = r;
    return out;
}

class ChannelPairs : public ::testing::Test {
protected:
    // The six-channel buffer is shared state that outlives a test, so it is emptied on both sides
    // of each one.
    void SetUp() override { ResetSixChannelBuffer(); }
    void TearDown() override { ResetSixChannelBuffer(); }
};

TEST_F(ChannelPairs, SelectorsPickTheirPairAndPairsBeyondTheDecoderAreSilent) {
    struct Case {
        int32_t channels;
        int32_t selector;
        std::vector<int16_t> firstTwoFrames;
    };
    // Selector 2 of six channels takes channels 2 and 3 counted from zero: 3 and 4 in frame 0, 103
    // and 104 in frame 1. Selectors 0 and 4 both give the third pair.
    const Case cases[] = {
        {6, 1, {1, 2, 101, 102}},     {6, 2, {3, 4, 103, 104}},     {6, 3, {5, 6, 105, 106}},
        {6, 4, {5, 6, 105, 106}},     {6, 0, {5, 6, 105, 106}},
        // A stereo decoder is read as stereo frames, not as six channels.
        {2, 1, {1, 2, 101, 102}},     {2, 2, {0, 0, 0, 0}},         {2, 3, {0, 0, 0, 0}},
        // Five channels: the last pair has its left channel only.
        {5, 3, {5, 0, 105, 0}},
    };
    for (const Case& c : cases) {
        // The channel count changes from case to case, so nothing kept from the previous decoder
        // may survive.
        ResetSixChannelBuffer();
        FakeDecoder d(c.channels);
        const std::vector<int16_t> out = Pair(&d, 0, 2, c.selector, true);
        EXPECT_EQ(out, c.firstTwoFrames) << c.channels << " channels, selector " << c.selector;
    }
}

TEST_F(ChannelPairs, TheBufferIsReadOnceForAllPairsAndRemadeForANewSize) {
    FakeDecoder d(6);
    Pair(&d, 10, 4, 1, true);
    // Four stereo frames are 16 bytes, and the read fetches all three pairs at once: 48 bytes.
    EXPECT_EQ(d.lastBytes, 3 * 16);
    // The samples are those of frames 10 and 11 from the first read (100 * 10 + 2 + 1 = 1003),
    // although frame 0 is passed: without a read the frame argument does not matter.
    EXPECT_EQ(Pair(&d, 0, 2, 2, false), (std::vector<int16_t>{1003, 1004, 1103, 1104}));
    EXPECT_EQ(d.reads, 1);
    EXPECT_EQ(d.formatAsks, 1);
    EXPECT_EQ(SharedSixChannelBuffer().buffer.size(), 48u);
    // Eight frames need 8 * 4 * 3 = 96 bytes, so the 48-byte buffer has to be made anew.
    Pair(&d, 0, 8, 1, true);
    EXPECT_EQ(SharedSixChannelBuffer().buffer.size(), 96u);
    EXPECT_EQ(d.reads, 2);
}

TEST_F(ChannelPairs, ShortReadsFailuresAndReset) {
    FakeDecoder d(6);
    d.available = 1;  // one frame decoded: the rest of the output stays as it was
    int32_t result = -5;
    EXPECT_EQ(Pair(&d, 0, 3, 1, true, &result), (std::vector<int16_t>{1, 2, -1, -1, -1, -1}));
    EXPECT_EQ(result, 0);
    // With no frame left the decoder's Read returns 1, which must come back as the nothing-read
    // result and not as 0 like the short read above.
    d.available = 0;
    Pair(&d, 0, 3, 1, true, &result);
    EXPECT_EQ(result, kChannelPairResultNothingRead);
    EXPECT_EQ(ReadChannelPair(nullptr, nullptr, 0, 4, 1, true), kChannelPairFail);
    ResetSixChannelBuffer();
    EXPECT_EQ(SharedSixChannelBuffer().bytesPerSample, 0);
    EXPECT_TRUE(SharedSixChannelBuffer().buffer.empty());
}

TEST_F(ChannelPairs, ThreePairReadersShareTheBufferUnderOneLock) {
    // Each reader reads its own pair with a fresh decoder read; the shared
    // buffer is never seen half-written.
    std::vector<std::thread> readers;
    // Counted atomically because all three readers add to it; the total is checked only after the
    // threads are joined.
    std::atomic<int> wrong{0};
    for (int32_t selector = 1; selector <= 3; ++selector) {
        readers.emplace_back([selector, &wrong] {
            FakeDecoder d(6);
            for (int i = 0; i < 200; ++i) {
                // Every call reads anew, so filling the buffer and copying the pair out must be
                // one step under the lock. Otherwise a reader could get another thread's frames.
                // For selector 2, i = 5 and f = 1 the left sample must be 100 * 6 + 4 - 1 = 603.
                const std::vector<int16_t> out = Pair(&d, i, 4, selector, true);
                for (int f = 0; f < 4; ++f)
                    if (out[static_cast<size_t>(2 * f)] != 100 * (i + f) + 2 * selector - 1) ++wrong;
            }
        });
    }
    for (std::thread& t : readers) t.join();
    EXPECT_EQ(wrong.load(), 0);
}

class ChannelPairsAtPlay : public play_test::PlayFixture {};

TEST_F(ChannelPairsAtPlay, PlaybackStartAndStopEmptyTheSharedBuffer) {
    ResetSixChannelBuffer();
    FakeDecoder d(6);
    Pair(&d, 0, 2, 1, true);
    ASSERT_EQ(SharedSixChannelBuffer().bytesPerSample, 2);
    ProjektInfo* pi = RamProject(100000, 2);
    ASSERT_NE(pi, nullptr);
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(SharedSixChannelBuffer().bytesPerSample, 0);
    // Filled again during playback, so that the stop has something to empty.
    Pair(&d, 0, 2, 1, true);
    EXPECT_FALSE(SharedSixChannelBuffer().buffer.empty());
    StopPlaybackNow(0);
    EXPECT_TRUE(SharedSixChannelBuffer().buffer.empty());
    // One format query for each filling after a reset: the start of playback threw away the format
    // learnt first, so the decoder was asked again.
    EXPECT_EQ(d.formatAsks, 2);
}

}  // namespace channel_pairs_test
