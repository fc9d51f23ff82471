// Reading an object's samples for the mixer: every element width into both
// mixer formats, wave files of each format opened through the model (also
// cut short), loops shorter than the buffer, reverse play, muting and the
// failures of missing blocks and unreadable files.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/mixing/object_reading.h"
#include "engine/audio/mixing/tests/object_mixing_test_support.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/sample_memory.h"
#include "model/media/wave_file_open.h"

namespace object_reading_test {
namespace {

using mixing_test::MixingFixture;

class ObjectReading : public MixingFixture {};

// Frame f of the media: left f + 1, right -(f + 1), times `unit`.
std::function<float(int64_t)> Counting(float unit) {
    return [unit](int64_t v) { return (v % 2 == 0 ? 1.0f : -1.0f) * static_cast<float>(v / 2 + 1) * unit; };
}

TEST_F(ObjectReading, EveryElementWidthReadsIntoBothFormatsFromTheObjectsMediaPosition) {
    const struct {
        int32_t bits;
        float unit;          // one step of the element
        float floatPerUnit;  // what one step is worth in float
        int32_t shortPerUnit;
    } widths[] = {{8, 1.0f, 1.0f / 128, 256}, {16, 1.0f, 1.0f / 32768, 1}, {32, 1.0f / 64, 1.0f / 64, 512}};
    for (const auto& w : widths) {
        SCOPED_TRACE(w.bits);
        SampleInfo* media = MakeMedia(w.bits, 2, 40, Counting(w.unit));
        ASSERT_NE(media, nullptr);
        PlayListEntry* ple = AddObjectOn(media, 100, 120, 5);
        // Arrangement frame 102 is media frame 7: left 8, right -8 steps.
        const std::vector<float> f = ReadFloats(ple, 102, 3);
        const std::vector<int16_t> s = ReadShorts(ple, 102, 3);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(f[2 * k], static_cast<float>(8 + k) * w.floatPerUnit);
            EXPECT_FLOAT_EQ(f[2 * k + 1], -static_cast<float>(8 + k) * w.floatPerUnit);
            EXPECT_EQ(s[2 * k], (8 + k) * w.shortPerUnit);
            EXPECT_EQ(s[2 * k + 1], -(8 + k) * w.shortPerUnit);
        }
    }
}

TEST_F(ObjectReading, MonoIsWidenedAndOutsideTheMediaIsSilence) {
    SampleInfo* media = MakeMedia(16, 1, 10, [](int64_t v) { return static_cast<float>(100 * (v + 1)); });
    PlayListEntry* ple = AddObjectOn(media, 0, 10);
    // Two frames before the media, its 10 frames, two behind it.
    const std::vector<int16_t> s = ReadShorts(ple, -2, 14);
    for (int k = 0; k < 14; ++k) {
        const int expected = k < 2 || k >= 12 ? 0 : 100 * (k - 1);
        EXPECT_EQ(s[2 * k], expected) << k;
        EXPECT_EQ(s[2 * k + 1], expected) << k;
    }
}

// A loop of 4 frames inside a 20-frame buffer plays over and over; the part
// before the loop plays once; a loop of no length plays as no loop.
TEST_F(ObjectReading, LoopsShorterThanTheBufferRepeatExactly) {
    SampleInfo* media = MakeMedia(16, 2, 100, [](int64_t v) { return static_cast<float>(v / 2); });
    PlayListEntry* ple = AddObjectOn(media, 0, 1000);
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = 10;
    ple->ple_LoopEnd = 14;
    const struct {
        int64_t position;
        std::vector<int16_t> frames;
    } cases[] = {
        {8, {8, 9, 10, 11, 12, 13, 10, 11, 12, 13, 10, 11}},
        {27, {11, 12, 13, 10, 11, 12}},          // folded into the loop: 10 + 17 mod 4
        {1000001, {13, 10, 11, 12, 13, 10}},     // far on, still in step
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        const auto n = static_cast<int32_t>(c.frames.size());
        const std::vector<int16_t> s = ReadShorts(ple, c.position, n);
        for (int32_t k = 0; k < n; ++k) EXPECT_EQ(s[2 * k], c.frames[static_cast<size_t>(k)]) << k;
    }
    for (int32_t end : {10, 9}) {
        ple->ple_LoopEnd = end;
        const std::vector<int16_t> s = ReadShorts(ple, 12, 4);
        EXPECT_EQ(s[0], 12);
        EXPECT_EQ(s[6], 15);
    }
}

TEST_F(ObjectReading, ReversePlayGivesTheFramesBackwardsAlsoAcrossAShortLoop) {
    SampleInfo* media = MakeMedia(32, 2, 50, Counting(1.0f / 64));
    PlayListEntry* ple = AddObjectOn(media, 0, 500);
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = 3;
    ple->ple_LoopEnd = 6;
    for (MixFormat format : {MixFormat::Float, MixFormat::Short}) {
        const int32_t frames = 16;
        const size_t bytes = static_cast<size_t>(frames * MixFrameBytes(format));
        std::vector<uint8_t> forward(bytes), backward(bytes);
        ASSERT_TRUE(ReadObjectSamples(ple, format, forward.data(), frames, 40 - frames, true));
        ASSERT_TRUE(ReadObjectSamplesBackward(ple, format, backward.data(), frames, 40, true));
        const size_t frameBytes = static_cast<size_t>(MixFrameBytes(format));
        for (int32_t k = 0; k < frames; ++k)
            EXPECT_EQ(0, std::memcmp(backward.data() + k * frameBytes, forward.data() + (frames - 1 - k) * frameBytes,
                                     frameBytes))
                << k;
    }
}

TEST_F(ObjectReading, MutedAndDatalessReadsAreSilenceAndDataClearsTheSilentFlag) {
    SampleInfo* media = MakeMedia(16, 2, 20, Counting(1.0f));
    PlayListEntry* ple = AddObjectOn(media, 0, 20);
    ple->ple_MixFlags |= PLE_MIX_SILENT;
    // Without data: exactly the frames asked for are zeroed.
    std::vector<int16_t> s(12, 7);
    ASSERT_TRUE(ReadObjectSamples(ple, MixFormat::Short, s.data(), 5, 0, false));
    EXPECT_EQ(std::vector<int16_t>(s.begin(), s.begin() + 10), std::vector<int16_t>(10, 0));
    EXPECT_EQ(s[10], 7);
    EXPECT_NE(ple->ple_MixFlags & PLE_MIX_SILENT, 0u);
    // Muted: read (the flag learns there is sound) and silenced.
    ple->ple_Flags |= PLE_MUTED;
    EXPECT_EQ(ReadShorts(ple, 0, 5), std::vector<int16_t>(10, 0));
    EXPECT_EQ(ple->ple_MixFlags & PLE_MIX_SILENT, 0u);
}

// A wave file of each format, mono and stereo, opened where it lies: its
// samples come from the file.
TEST_F(ObjectReading, WaveFilesOfEachFormatAreReadThroughTheModel) {
    const struct {
        const char* name;
        int32_t bits;
        bool isFloat;
        std::vector<double> fileValues;  // two frames of stereo, or four of mono
        std::vector<float> expected;     // as float
    } files[] = {
        {"u8.wav", 8, false, {192, 64, 128, 255}, {0.5f, -0.5f, 0.0f, 127.0f / 128}},
        {"s16.wav", 16, false, {16384, -16384, 0, -32768}, {0.5f, -0.5f, 0.0f, -1.0f}},
        {"s24.wav", 24, false, {4194304, -4194304, 1, -8388608}, {0.5f, -0.5f, 1.1920929e-7f, -1.0f}},
        {"f32.wav", 32, true, {0.5, -0.5, 0.25, -1.0}, {0.5f, -0.5f, 0.25f, -1.0f}},
    };
    for (const auto& f : files) {
        for (int32_t channels : {2, 1}) {
            SCOPED_TRACE(std::string(f.name) + " channels " + std::to_string(channels));
            const std::string path = WriteWave(std::to_string(channels) + f.name, f.bits, f.isFloat, channels,
                                               f.fileValues);
            ProjektInfo* wave = OpenWaveFileAsProjekt(path);
            ASSERT_NE(wave, nullptr);
            SampleInfo* media = ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList);
            ASSERT_EQ(media->si_Channels, channels);
            PlayListEntry* ple = AddObjectOn(media, 0, 4 / channels);
            const std::vector<float> out = ReadFloats(ple, 0, 4 / channels);
            for (size_t i = 0; i < 4; ++i) {
                // Mono frames are widened: value i lands on both sides of frame i.
                const size_t at = channels == 2 ? i : 2 * i;
                EXPECT_NEAR(out[at], f.expected[i], 1e-6) << i;
                if (channels == 1) {
                    EXPECT_NEAR(out[at + 1], f.expected[i], 1e-6) << i;
                }
            }
            const std::vector<int16_t> s = ReadShorts(ple, 0, 4 / channels);
            EXPECT_EQ(s[0], 16384);
        }
    }
}

// A wave file cut short after it was opened: what is still whole reads as
// before, a read that reaches into the lost part fails instead of giving
// whatever lies there.
TEST_F(ObjectReading, AWaveFileCutShortReadsWhatIsWholeAndFailsBeyond) {
    std::vector<double> values;
    for (int i = 0; i < 100000; ++i) values.push_back(i % 30000);
    const std::string path = WriteWave("cut.wav", 16, false, 1, values);
    ProjektInfo* wave = OpenWaveFileAsProjekt(path);
    ASSERT_NE(wave, nullptr);
    PlayListEntry* ple = AddObjectOn(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList), 0, 100000);
    std::filesystem::resize_file(path, 44 + 2 * 60000);
    bool ok = false;
    const std::vector<int16_t> whole = ReadShorts(ple, 59990, 10, &ok);
    ASSERT_TRUE(ok);
    for (int k = 0; k < 10; ++k) EXPECT_EQ(whole[2 * k], 29990 + k);
    ReadShorts(ple, 59995, 10, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(ReadShorts(ple, 7, 1, &ok), (std::vector<int16_t>{7, 7}));
    EXPECT_TRUE(ok);
}

bool g_failReads = false;
bool FailReads(const SampleInfo*, bool write, int64_t, int64_t) { return g_failReads && !write; }

TEST_F(ObjectReading, AMissingBlockOrAFailingFileFailsTheRead) {
    SampleInfo* media = MakeMedia(16, 2, 100, Counting(1.0f));
    PlayListEntry* ple = AddObjectOn(media, 0, 200);
    // The sample claims more values than its blocks hold.
    media->si_Size += 400;
    bool ok = true;
    audio_test::TraceLines trace;
    ReadShorts(ple, 90, 20, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(trace.Has("Kein BE in Copydatafor\n"));
    media->si_Size -= 400;
    ReadShorts(ple, 90, 20, &ok);
    EXPECT_TRUE(ok);

    const std::string path = WriteWave("fail.wav", 16, false, 2, std::vector<double>(200, 5.0));
    ProjektInfo* wave = OpenWaveFileAsProjekt(path);
    ASSERT_NE(wave, nullptr);
    PlayListEntry* fromFile = AddObjectOn(ListFirstAs<SampleInfo>(&wave->pi_SampleInfoList), 0, 100);
    SetSampleIoFaultHook(FailReads);
    g_failReads = true;
    ReadShorts(fromFile, 0, 10, &ok);
    g_failReads = false;
    SetSampleIoFaultHook(nullptr);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(trace.Has("CopySampleData: a sample file could not be read"));
    EXPECT_EQ(ReadShorts(fromFile, 0, 1, &ok), (std::vector<int16_t>{5, 5}));
    EXPECT_TRUE(ok);
}

// --- The source side of a tempo/pitch effect -----------------------------------

class StretchFeed : public MixingFixture {
protected:
    // A 16-bit stereo source whose frame f holds f on both sides, and an object [100, 1100) over it.
    PlayListEntry* Object() {
        SampleInfo* media = MakeMedia(16, 2, 200, [](int64_t v) { return static_cast<float>(v / 2); });
        PlayListEntry* ple = AddObjectOn(media, 100, 1100, 5);
        ple->ple_Projekt = lastMedia_;
        ple->ple_OrigStartSample = 7;
        ple->ple_OrigEndSample = 150;
        return ple;
    }
    int32_t Feed(PlayListEntry* ple, int32_t frames) {
        buffer_.assign(static_cast<size_t>(frames) * 2, -1);
        request_.buffer = buffer_.data();
        request_.bytes = frames * 4;
        return FeedTimeStretch(request_, ple);
    }
    std::vector<std::string> Markers() const {
        std::vector<std::string> out;
        for (int32_t i = 0; i < request_.markerCount; ++i)
            out.push_back(std::string(request_.markers[i].name) + "@" + std::to_string(request_.markers[i].frame) +
                          "=" + std::to_string(static_cast<int>(request_.markers[i].value)));
        return out;
    }

    StretchFeedRequest request_;
    std::vector<int16_t> buffer_;
};

TEST_F(StretchFeed, TheFirstBlockStartsAtTheObjectsFirstSourceFrameAndNamesTheSource) {
    PlayListEntry* ple = Object();
    request_.objectPosition = 100;  // the object's start
    request_.tempoFactor = 1.37;   // not used at the start: no rounding
    ASSERT_EQ(Feed(ple, 4), 4);
    EXPECT_EQ(buffer_, (std::vector<int16_t>{7, 7, 8, 8, 9, 9, 10, 10}));
    EXPECT_EQ(Markers(), (std::vector<std::string>{"LEN_F_200@0=-2", "LEN_O_143@0=-2"}));
    EXPECT_EQ(request_.objectPosition, 104);
    EXPECT_EQ(request_.mediaPosition, 11);
    // The next block goes on, without start markers.
    ASSERT_EQ(Feed(ple, 2), 2);
    EXPECT_EQ(buffer_, (std::vector<int16_t>{11, 11, 12, 12}));
    EXPECT_TRUE(Markers().empty());
}

TEST_F(StretchFeed, ALaterStartIsScaledByTheTempoFactorAndTheSourceTempoIsMarked) {
    // The source's tempo info: set by hand (kind 1) and detected (kind 2),
    // each an integer part and a fraction in units of 1e-8.
    const struct {
        int32_t writtenInt, writtenFrc, analysedInt, analysedFrc;
        std::vector<std::string> tempo;
    } cases[] = {
        {120, 50000000, 99, 0, {"BPM_W_120.5@0=-2"}},
        {0, 10, 99, 0, {"BPM_A_99@0=-2"}},
        {0, 10, 0, -10, {}},
        {0, 0, 0, 0, {}},
    };
    for (const auto& c : cases) {
        PlayListEntry* ple = Object();
        ple->ple_Projekt->tuvo_BPM_Int_Patch_Tvk = c.writtenInt;
        ple->ple_Projekt->tuvo_BPM_Frc_Patch_Tvk = c.writtenFrc;
        ple->ple_Projekt->tuvo_BPM_Int_Patch_Auto = c.analysedInt;
        ple->ple_Projekt->tuvo_BPM_Frc_Patch_Auto = c.analysedFrc;
        request_ = StretchFeedRequest{};
        request_.objectPosition = 110;
        request_.tempoFactor = 1.5;
        ASSERT_EQ(Feed(ple, 1), 1);
        EXPECT_EQ(buffer_[0], 23);  // 1.5 × (110 − 100 + 5), halves away from zero
        EXPECT_EQ(request_.mediaPosition, 24);
        std::vector<std::string> expected = c.tempo;
        expected.insert(expected.end(), {"LEN_F_200@0=-2", "LEN_O_143@0=-2"});
        EXPECT_EQ(Markers(), expected);
    }
}

// A loop of 4 frames fed 20 frames from before it: every wrap is marked.
TEST_F(StretchFeed, ALoopWrapsSeveralTimesInOneBlockWithAMarkerPairAtEachWrap) {
    PlayListEntry* ple = Object();
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_OrigLoopStart = 10;
    ple->ple_OrigLoopEnd = 14;
    request_.flags = kStretchFeedStarted;
    request_.mediaPosition = 8;
    ASSERT_EQ(Feed(ple, 14), 14);
    const std::vector<int16_t> left = {8, 9, 10, 11, 12, 13, 10, 11, 12, 13, 10, 11, 12, 13};
    for (size_t k = 0; k < left.size(); ++k) EXPECT_EQ(buffer_[2 * k], left[k]) << k;
    EXPECT_EQ(Markers(), (std::vector<std::string>{"Loop end@6=-1", "Beat@6=-1", "Loop end@10=-1", "Beat@10=-1",
                                                   "Loop end@14=-1", "Beat@14=-1"}));
    ASSERT_EQ(Feed(ple, 2), 2);
    EXPECT_EQ(buffer_[0], 10);
    // 12 and 13 wrap inside the block; looking 9 frames ahead two more wraps come, 4 and 8 behind it.
    request_.lookAhead = 9;
    ASSERT_EQ(Feed(ple, 2), 2);
    EXPECT_EQ(buffer_[0], 12);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"Loop end@2=-1", "Beat@2=-1", "Loop end@6=-1", "Beat@6=-1",
                                                   "Loop end@10=-1", "Beat@10=-1"}));
}

TEST_F(StretchFeed, ThePlainDataEndIsMarkedAndSilentBehindAndOtherFormatsDoNothing) {
    PlayListEntry* ple = Object();
    request_.flags = kStretchFeedStarted;
    request_.mediaPosition = 147;
    ASSERT_EQ(Feed(ple, 6), 6);
    EXPECT_EQ(buffer_, (std::vector<int16_t>{147, 147, 148, 148, 149, 149, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Markers(), (std::vector<std::string>{"Data end@3=3", "Beat@3=-1"}));
    // Announced from the look-ahead, and not when it ends before the data does.
    request_.mediaPosition = 140;
    request_.lookAhead = 8;
    ASSERT_EQ(Feed(ple, 4), 4);
    EXPECT_EQ(Markers(), (std::vector<std::string>{"Data end@10=10", "Beat@10=-1"}));
    request_.mediaPosition = 130;
    ASSERT_EQ(Feed(ple, 4), 4);
    EXPECT_TRUE(Markers().empty());
    for (int32_t format : {0, 5, 8}) {
        request_.format = format;
        EXPECT_EQ(Feed(ple, 2), -1);
        EXPECT_EQ(buffer_, std::vector<int16_t>(4, -1));
    }
}

TEST_F(StretchFeed, TempoFactorsAreOneWithoutAFactorAndTheObjectsOtherwise) {
    double rate = 0;
    EXPECT_EQ(GetObjectTempoFactors(nullptr, &rate), 1.0);
    EXPECT_EQ(rate, 1.0);
    PlayListEntry* ple = Object();
    EXPECT_EQ(GetObjectTempoFactors(ple, &rate), 1.0);
    SetPlayListEntryTSPSResParams(ple, 1.25, 0, TSPS_RES_FLAG_USER_DEFINED_EFFECT, lastMedia_);
    SetPlayListEntryTSPSResParams(ple, 0.5, 0, TSPS_RES_FLAG_SAMPLE_RATE_ADAPTION, lastMedia_);
    EXPECT_FLOAT_EQ(static_cast<float>(GetObjectTempoFactors(ple, &rate)), 0.625f);
    EXPECT_FLOAT_EQ(static_cast<float>(rate), 0.5f);
    EXPECT_FLOAT_EQ(static_cast<float>(GetObjectTempoFactors(ple, nullptr)), 0.625f);
}

// A tempo effect at twice the speed: it pulls two source frames through the
// feed for every frame it gives and keeps the markers it was told.
class DoubleSpeed : public ITempoPitchSeam {
public:
    bool HasTempoEffect(const PlayListEntry* ple) override { return ple == object; }
    bool ReadThroughEffect(PlayListEntry* ple, MixFormat format, void* buffer, int32_t frames,
                           int64_t position) override {
        if (fail) return false;
        if ((request.flags & kStretchFeedStarted) == 0) request.objectPosition = position;
        request.format = format == MixFormat::Float ? 7 : 6;
        source.assign(static_cast<size_t>(frames) * 4, 0);
        request.buffer = source.data();
        request.bytes = frames * 8;
        if (FeedTimeStretch(request, ple) != 2 * frames) return false;
        for (int32_t i = 0; i < request.markerCount; ++i) markers.push_back(request.markers[i].name);
        auto* out = static_cast<int16_t*>(buffer);
        for (int32_t f = 0; f < frames; ++f) {
            out[2 * f] = source[static_cast<size_t>(4 * f)];
            out[2 * f + 1] = source[static_cast<size_t>(4 * f + 1)];
        }
        return true;
    }
    const PlayListEntry* object = nullptr;
    bool fail = false;
    StretchFeedRequest request;
    std::vector<int16_t> source;
    std::vector<std::string> markers;
};

TEST_F(StretchFeed, AnObjectWithATempoEffectIsReadThroughItsFeed) {
    PlayListEntry* ple = Object();
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_OrigLoopStart = 10;
    ple->ple_OrigLoopEnd = 14;
    DoubleSpeed effect;
    effect.object = ple;
    SetTempoPitchSeam(&effect);
    bool ok = false;
    const std::vector<int16_t> first = ReadShorts(ple, 100, 6, &ok);
    EXPECT_TRUE(ok);
    // Source 7 8 9 10 11 12 13 10 11 12 13 10, every other frame.
    EXPECT_EQ(first, (std::vector<int16_t>{7, 7, 9, 9, 11, 11, 13, 13, 11, 11, 13, 13}));
    EXPECT_EQ(effect.markers, (std::vector<std::string>{"LEN_F_200", "LEN_O_143", "Loop end", "Beat", "Loop end",
                                                        "Beat"}));
    ple->ple_Flags |= PLE_MUTED;
    EXPECT_EQ(ReadShorts(ple, 106, 2, &ok), std::vector<int16_t>(4, 0));
    effect.fail = true;
    ReadShorts(ple, 108, 2, &ok);
    EXPECT_FALSE(ok);
    SetTempoPitchSeam(nullptr);
    ple->ple_Flags &= ~PLE_MUTED;
    EXPECT_EQ(ReadShorts(ple, 100, 1), (std::vector<int16_t>{5, 5}));  // read directly again
}

}  // namespace
}  // namespace object_reading_test
