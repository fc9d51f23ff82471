// The play cycle of the effect base driven with real blocks through the fake
// effect: starts and stops, the four play modes with their latency, the fill
// function, format conversion, markers and the bad calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/effect/audio_formats.h"
#include "engine/audio/effect/fill_context.h"
#include "engine/audio/memory/tests/audio_test_support.h"
#include "engine/audio/effect/tests/fake_audio_effect.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"

namespace audio_test {
namespace {

// Both play kinds are declared, so a refusal in a test with these caps comes from the mode, the
// formats or the call itself. A test of a missing capability passes a single flag instead.
constexpr uint32_t kCalcCaps = AFX_PROPERTY_SUPPORT_SYNCHRON | AFX_PROPERTY_SUPPORT_ASYNCHRON;

// Fills in only the mode and the rate; the other fields keep the defaults of AudioEffectInitData,
// and a test that needs them sets them on its own copy.
AudioEffectInitData RecordFor(uint32_t mode) {
    AudioEffectInitData d;
    d.playModes = mode;
    d.sampleRate = 48000;
    return d;
}

// A started effect in the play mode, formats in and out.
struct Running {
    // The preview offset is set before GlobalPlayStart, so it is in place for the whole run. The
    // formats follow after it, as in every restart below, because a stop puts them back to 0. The
    // result is kept in start rather than asserted here, since a constructor cannot use the ASSERT
    // macros.
    explicit Running(uint32_t mode, int32_t in = kFormatStereoFloat, int32_t out = kFormatStereoFloat,
                     uint32_t caps = kCalcCaps, int32_t previewOffset = 0)
        : effect(new FakeAudioEffect(0, caps)) {
        effect->previewOffset = previewOffset;
        const AudioEffectInitData d = RecordFor(mode);
        start = effect->GlobalPlayStart(&d);
        // Property 4 is the input format and property 5 the output format.
        effect->SetProperty(4, in);
        effect->SetProperty(5, out);
        owner.kind = 0;
    }
    // The effect is given back through Release, not delete. The body runs before the members are
    // destroyed, so owner, whose address the effect was handed, still exists at that moment. A
    // Running must not be copied: both copies would release the same effect.
    ~Running() { effect->Release(true); }
    FakeAudioEffect* effect;
    AudioOwnerData owner;
    // Result of GlobalPlayStart, 0 on success; a test that depends on the start asserts it first.
    int32_t start = 0;
};

// Neighbouring samples differ by 1, so output that is shifted by even one sample fails a
// comparison. The values stay small whole numbers, which a float holds exactly, also after a gain
// of 0.5 or 2, so the tests may compare with == and no tolerance.
std::vector<float> Ramp(int32_t count, float from) {
    std::vector<float> v(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) v[static_cast<size_t>(i)] = from + static_cast<float>(i);
    return v;
}

// The argument checks come before the check for a started effect: the first three calls give -3
// although the effect was not started, and only a valid block gets as far as -4.
TEST(PlayCycle, BadCallsAnswerTheirCodeAndChangeNothing) {
    TraceLines trace;
    FakeAudioEffect e(0, kCalcCaps);
    char block[64] = {};
    EXPECT_EQ(e.DoEffect(block, 3, 3, nullptr, nullptr, 0), -3);        // fewer than 4 bytes
    EXPECT_EQ(e.DoEffect(nullptr, 64, 64, nullptr, nullptr, 0), -3);    // no channel
    ChannelBufferSet empty;
    // The set does have a size, so what is wrong with it is the absence of a channel.
    empty.bytes = 64;
    EXPECT_EQ(e.DoEffect(nullptr, 0, -1, nullptr, &empty, 0), -3);      // a set with no channel
    EXPECT_EQ(e.DoEffect(block, 64, 64, nullptr, nullptr, 0), -4);      // before GlobalPlayStart
    EXPECT_TRUE(trace.Has("CAudioEffect::DoEffect (Compressor) error: effect must be initialized by calling "
                          "GlobalPlayStart BEFORE calculation"));
    EXPECT_EQ(e.GetStateFlags() & (EFFECT_GLOBAL_PLAYING | EFFECT_LOCAL_PLAYING), 0u);
    EXPECT_EQ(e.GlobalPlayStart(nullptr), -14);
    // A record must name exactly one play mode; two mode bits together are refused with -14, the
    // same code as a null record.
    AudioEffectInitData two = RecordFor(kPlayModeSynchron | kPlayModeLatency);
    EXPECT_EQ(e.GlobalPlayStart(&two), -14);
    EXPECT_EQ(e.GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
    EXPECT_EQ(e.LocalPlayStart(0), -4);  // not started globally
    // The refused starts never reached the effect's own start hook.
    EXPECT_EQ(e.globalStarts, 0);
}

// Differs from the fake effect in its kind alone. It keeps the calculation caps, so the refusals
// below cannot be put down to a missing capability.
class PlaceholderEffect : public FakeAudioEffect {
public:
    PlaceholderEffect() : FakeAudioEffect(0, kCalcCaps) {}
    int32_t GetEffectKind() override { return kEffectKindPlaceholder; }
};

// A placeholder can be started like another effect, but both calculation entries answer -1 and
// leave the samples as they were. Owner data is passed so that its absence cannot be the reason
// for the refusal.
TEST(PlayCycle, PlaceholdersHaveNoCalculation) {
    TraceLines trace;
    PlaceholderEffect e;
    const AudioEffectInitData d = RecordFor(kPlayModeLatency);
    ASSERT_EQ(e.GlobalPlayStart(&d), 0);
    std::vector<float> block = Ramp(256, 1.0f);
    const std::vector<float> before = block;
    AudioOwnerData owner;
    EXPECT_EQ(e.DoEffect(block.data(), 1024, 1024, &owner, nullptr, 0), -1);
    EXPECT_EQ(e.DoAsynchronEffect(block.data(), 1024, &owner, nullptr), -1);
    EXPECT_TRUE(trace.Has("error CAudioEffect::DoEffect (Compressor): virtual effects DO NOT have a calculation "
                          "routine"));
    EXPECT_TRUE(trace.Has("error CAudioEffect::DoAsynchronEffect (Compressor): virtual effects DO NOT have"));
    EXPECT_EQ(block, before);
    EXPECT_EQ(e.calcCalls.load(), 0);
}

// The caps allow asynchron play and the start succeeds, so -14 is about the call: an effect
// started in this mode gets its blocks through FillAudioBufferAsynchron, as in the fill function
// test below, not through DoEffect.
TEST(PlayCycle, AsynchronEffectRefusesDoEffect) {
    Running r(kPlayModeAsynchron);
    ASSERT_EQ(r.start, 0);
    std::vector<float> block = Ramp(256, 1.0f);
    EXPECT_EQ(r.effect->DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), -14);
    EXPECT_EQ(r.effect->calcCalls.load(), 0);
}

// One start with its formats. A null trace means that no message is checked for that row, not that
// none is written.
struct LocalStartCase {
    uint32_t mode;
    int32_t in, out;
    uint32_t caps;
    int32_t expected;
    const char* trace;
};

// Synchron play needs equal formats, while the latency mode also takes an output wider than the
// input. The two forced caps are held against the input format: mono 16-bit in and stereo 16-bit
// out is a valid widening, yet with AFX_PROPERTY_FORCE_STEREO_CALC it gives -2, because the
// calculation would run on mono.
TEST(PlayCycle, LocalPlayStartChecksFormats) {
    const LocalStartCase cases[] = {
        {kPlayModeSynchron, kFormatStereo16, kFormatStereoFloat, kCalcCaps, -1,
         "CAudioEffect::LocalPlayStart (Compressor) error: input and output buffer must be equal for synchron play "
         "mode"},
        {kPlayModeLatency, kFormatMonoFloat, kFormatMono16, kCalcCaps, -1, nullptr},      // float in, 16-bit out
        {kPlayModeLatency, 0, kFormatStereoFloat, kCalcCaps, -8, nullptr},                // no input format
        {kPlayModeLatency, kFormatMono16, kFormatStereoFloat, kCalcCaps | AFX_PROPERTY_FORCE_FLOAT_CALC, -2,
         nullptr},                                                                         // float-only, 16-bit in
        {kPlayModeLatency, kFormatMono16, kFormatStereo16, kCalcCaps | AFX_PROPERTY_FORCE_STEREO_CALC, -2, nullptr},
        {kPlayModeSynchron, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 0, nullptr},
        {kPlayModeLatency, kFormatStereo16, kFormatStereoFloat, kCalcCaps, 0, nullptr},   // widening is fine
    };
    for (const LocalStartCase& c : cases) {
        // Built before the effect, so that it also collects what the start writes. Each row gets
        // its own effect, which lets the hook counter be compared with 0 or 1.
        TraceLines trace;
        Running r(c.mode, c.in, c.out, c.caps);
        ASSERT_EQ(r.start, 0);
        EXPECT_EQ(r.effect->LocalPlayStart(0), c.expected) << c.mode << " " << c.in << " " << c.out;
        EXPECT_EQ((r.effect->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0, c.expected == 0);
        // The local start hook runs only once the format checks have passed.
        EXPECT_EQ(r.effect->localStarts, c.expected == 0 ? 1 : 0);
        if (c.trace != nullptr) {
            EXPECT_TRUE(trace.Has(c.trace));
        }
    }
}

// Parameter 1 is the gain of the fake effect. The ramp 1 to 256 with a gain of 2 becomes 2 to 512
// in the same memory, and the result is the number of bytes computed. Synchron play needs no owner
// data, hence the null pointers.
TEST(PlayCycle, SynchronComputesInPlaceAndPassesWhileOff) {
    Running r(kPlayModeSynchron);
    r.effect->SetParameterValue(1, 2.0f, false, false);
    std::vector<float> block = Ramp(256, 1.0f);
    EXPECT_EQ(r.effect->DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), 1024);
    EXPECT_TRUE(r.effect->GetStateFlags() & EFFECT_LOCAL_PLAYING);  // started by the first block
    EXPECT_EQ(block[0], 2.0f);
    EXPECT_EQ(block[255], 512.0f);
    EXPECT_EQ(r.effect->GetState(), EFFECT_OPENED);

    r.effect->SetOn(false, 0, false);
    std::vector<float> untouched = Ramp(256, 1.0f);
    std::vector<float> off = untouched;
    // While the effect is off the result is 0 and not an error: nothing was computed, and the
    // block still holds its input.
    EXPECT_EQ(r.effect->DoEffect(off.data(), 1024, 1024, nullptr, nullptr, 0), 0);
    EXPECT_EQ(off, untouched);

    // The missing synchron capability is reported by DoEffect with -1, so the formats are set as
    // for a normal run to leave it as the only reason.
    FakeAudioEffect noSynchron(0, AFX_PROPERTY_SUPPORT_ASYNCHRON);
    const AudioEffectInitData d = RecordFor(kPlayModeSynchron);
    noSynchron.GlobalPlayStart(&d);
    noSynchron.SetProperty(4, kFormatStereoFloat);
    noSynchron.SetProperty(5, kFormatStereoFloat);
    TraceLines trace;
    EXPECT_EQ(noSynchron.DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), -1);
    EXPECT_TRUE(trace.Has("error CAudioEffect::DoEffect (Compressor): effect does not support synchron play mode"));
}

// Latency mode: nothing comes out until every channel holds the latency, then
// each block gives the oldest queued block, computed. Without a buffer set the
// queue stays bounded (it is consumed as fast as it fills).
TEST(PlayCycle, LatencyModeDelaysByTheQueueAndDoesNotGrow) {
    // 256 frames of two floats are 2048 bytes, or two blocks. Block 0 brings the queue to 1024
    // bytes and gives nothing. Block 1 brings it to 2048, the oldest 1024 are computed and handed
    // out, and 1024 remain. The delay seen is therefore one block, not two, since the block that
    // completes the latency already counts.
    Running r(kPlayModeLatency, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 256);  // 2048 bytes
    r.effect->SetParameterValue(1, 0.5f, false, false);
    std::vector<float> out;
    int32_t maxQueued = 0;
    for (int32_t k = 0; k < 100; ++k) {
        std::vector<float> block = Ramp(256, static_cast<float>(k * 256));
        const int32_t result = r.effect->DoEffect(block.data(), 1024, 1024, &r.owner, nullptr, 0);
        if (k == 0) {
            EXPECT_EQ(result, 0);  // 1024 of 2048 bytes queued
            continue;
        }
        ASSERT_EQ(result, 1024) << k;
        // Block k gives block k-1, halved.
        EXPECT_EQ(block[0], static_cast<float>((k - 1) * 256) * 0.5f) << k;
        EXPECT_EQ(block[255], static_cast<float>((k - 1) * 256 + 255) * 0.5f) << k;
        maxQueued = std::max(maxQueued, r.effect->GetBufferedBytes(0));
    }
    EXPECT_EQ(r.effect->GetLatency(false, false), 256);
    // Read after each call, when the oldest block has been taken out again; a queue that grew
    // would exceed 1024 within a few rounds.
    EXPECT_EQ(maxQueued, 1024);
    EXPECT_EQ(r.effect->calcCalls.load(), 99);
    // Position 1 counts the computed bytes, not those handed in: 100 blocks went in and 99 were
    // computed.
    EXPECT_EQ(r.effect->GetPosition(1), 99 * 1024);
}

// DoEffect passes latency mode on to DoAsynchronEffect, which is why the message carries that
// name. The code -4 is also the one for an effect that was not started, so the trace is what tells
// the two apart.
TEST(PlayCycle, LatencyModeWithoutOwnerDataIsRefused) {
    TraceLines trace;
    Running r(kPlayModeLatency);
    std::vector<float> block = Ramp(256, 0.0f);
    EXPECT_EQ(r.effect->DoEffect(block.data(), 1024, 1024, nullptr, nullptr, 0), -4);
    EXPECT_TRUE(trace.Has("CAudioEffect::DoAsynchronEffect (Compressor) error: owner data missing"));
}

// With a latency of 0 the first block comes out at once. The formats are mono because each channel
// has its own memory in the set, and each gets its own data buffer.
TEST(PlayCycle, LatencyModeRunsEveryChannelOfABufferSet) {
    Running r(kPlayModeLatency, kFormatMonoFloat, kFormatMonoFloat,
              kCalcCaps | AFX_PROP_SUPPORT_MULTI_CHANNELS, 0);
    r.effect->SetParameterValue(1, 2.0f, false, false);
    std::vector<float> left = Ramp(64, 1.0f), right = Ramp(64, 100.0f);
    ChannelBufferSet set;
    ASSERT_TRUE(AttachChannel(&set, 0, left.data(), 256));
    ASSERT_TRUE(AttachChannel(&set, 1, right.data(), 256));
    // With a buffer set the size comes from the set, so the block is null and the byte counts are
    // 0 and -1. The result is the size of one channel, 256, not the sum of both.
    EXPECT_EQ(r.effect->DoEffect(nullptr, 0, -1, &r.owner, &set, 0), 256);
    EXPECT_EQ(r.effect->GetDataBufferCount(), 2);
    EXPECT_EQ(left[0], 2.0f);
    // The last right sample is 100 + 63 = 163, doubled to 326, so the gain reached the end of the
    // second channel too.
    EXPECT_EQ(right[63], 326.0f);
}

// Offset mode: the first bytes of a run up to the latency are answered with
// silence without a calculation; after that the output is the input delayed
// by exactly the latency.
TEST(PlayCycle, OffsetModeAnswersSilenceUntilTheLatencyIsReached) {
    // 125 stereo float frames are 1000 bytes or 250 samples, on purpose no multiple of the
    // 400-byte block. The change from silence to signal then falls inside a block: the third one
    // covers samples 200 to 299 and must hold 50 zeros followed by 1, 2, 3 and so on.
    Running r(kPlayModeOffset, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 125);  // 1000 bytes
    std::vector<float> first = Ramp(100, 1.0f);  // 400 bytes
    EXPECT_EQ(r.effect->DoEffect(first.data(), 400, 400, &r.owner, nullptr, 0), 400);
    EXPECT_EQ(first, std::vector<float>(100, 0.0f));
    EXPECT_EQ(r.effect->calcCalls.load(), 0);

    // The stream continues: sample s of the output is sample s - 250 of the input.
    float next = 101.0f;
    // The first block already answered samples 0 to 99.
    int64_t outIndex = 100;
    for (int k = 0; k < 20; ++k) {
        std::vector<float> block = Ramp(100, next);
        next += 100.0f;
        // Offset mode gives a full block each time, even while it is silent, whereas latency mode
        // answers 0 until its queue is filled.
        ASSERT_EQ(r.effect->DoEffect(block.data(), 400, 400, &r.owner, nullptr, 0), 400);
        for (int i = 0; i < 100; ++i, ++outIndex) {
            // The input starts at 1, so input sample n has the value n + 1; output sample 250 is
            // input sample 0 and must be 1.
            const float expected = outIndex < 250 ? 0.0f : static_cast<float>(outIndex - 250 + 1);
            ASSERT_EQ(block[static_cast<size_t>(i)], expected) << outIndex;
        }
    }
    EXPECT_GT(r.effect->calcCalls.load(), 0);
}

// An unknown latency is -4 when asked in frames but 0 in bytes, so the two answers must not be
// converted into each other by a caller.
TEST(PlayCycle, NegativePreviewOffsetLeavesLatencyUnknown) {
    TraceLines trace;
    Running r(kPlayModeLatency, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, -5);
    EXPECT_EQ(r.effect->DetermineLatency(true), -4);
    EXPECT_EQ(r.effect->GetLatency(false, true), -4);
    EXPECT_EQ(r.effect->GetLatencyBytes(true, true), 0);
    EXPECT_TRUE(trace.Has("warning CAudioEffect::DetermineLatency (Compressor) - preview offset <0"));
}

// The latency of 512 frames is 4096 bytes, so the single block stays queued and the stop has data
// to throw away. GlobalPlayStop ends the local play by itself: the test never calls LocalPlayStop,
// yet the local stop hook has run once.
TEST(PlayCycle, GlobalPlayStopEndsLocalPlayAndFreesBuffers) {
    Running r(kPlayModeLatency, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 512);
    std::vector<float> block = Ramp(256, 0.0f);
    EXPECT_EQ(r.effect->DoEffect(block.data(), 1024, 1024, &r.owner, nullptr, 0), 0);
    EXPECT_EQ(r.effect->GetBufferedBytes(0), 1024);
    EXPECT_EQ(r.effect->GlobalPlayStop(), 0);
    EXPECT_EQ(r.effect->GetStateFlags() & (EFFECT_GLOBAL_PLAYING | EFFECT_LOCAL_PLAYING |
                                           EFFECT_USER_GLOBAL_STARTED | EFFECT_USER_LOCAL_STARTED),
              0u);
    EXPECT_EQ(r.effect->GetDataBufferCount(), 0);
    EXPECT_EQ(r.effect->localStops, 1);
    EXPECT_EQ(r.effect->globalStops, 1);
    // The latency is unknown again and has to be determined anew in the next run.
    EXPECT_EQ(r.effect->GetLatencyWordA(), -4);
    // Starts at a value the property should not have, so a GetProperty that wrote nothing would be
    // noticed.
    int32_t in = -1;
    r.effect->GetProperty(4, &in);
    EXPECT_EQ(in, 0);  // formats are set again for the next run
}

// The data buffers' walk is made with their first list and kept across
// stops: an effect never started has nothing to walk, and a run after a stop
// (its buffers freed, a new list made) gives the first run's samples, in one
// channel and in two.
TEST(PlayCycle, ARunAfterAStopWalksTheNewBuffersAndGivesTheFirstRunsSamples) {
    FakeAudioEffect idle(0, kCalcCaps);
    EXPECT_EQ(idle.GetBufferedBytes(0), 0);
    EXPECT_EQ(idle.GetBufferedFrames(), 0);
    EXPECT_EQ(idle.GetDataBufferCount(), 0);

    // The latency equals one block, so a result comes from the very first call and the queue is
    // empty again after it.
    Running r(kPlayModeLatency, kFormatMonoFloat, kFormatMonoFloat, kCalcCaps | AFX_PROP_SUPPORT_MULTI_CHANNELS,
              64);  // 256 bytes
    r.effect->SetParameterValue(1, 0.5f, false, false);
    // Puts the result, the queue level of the last channel and the samples of each of 12 blocks
    // into one vector, so that a single comparison covers a whole run. It uses EXPECT because a
    // lambda that returns a value cannot use ASSERT.
    auto run = [&](int32_t channels) {
        std::vector<float> out;
        for (int32_t k = 0; k < 12; ++k) {
            std::vector<float> left = Ramp(64, static_cast<float>(k * 64));
            std::vector<float> right = Ramp(64, static_cast<float>(1000 + k * 64));
            ChannelBufferSet set;
            EXPECT_TRUE(AttachChannel(&set, 0, left.data(), 256));
            if (channels == 2) {
                EXPECT_TRUE(AttachChannel(&set, 1, right.data(), 256));
            }
            out.push_back(static_cast<float>(r.effect->DoEffect(nullptr, 0, -1, &r.owner, &set, 0)));
            out.push_back(static_cast<float>(r.effect->GetBufferedBytes(channels - 1)));
            out.insert(out.end(), left.begin(), left.end());
            if (channels == 2) out.insert(out.end(), right.begin(), right.end());
        }
        EXPECT_EQ(r.effect->GetDataBufferCount(), channels);
        return out;
    };
    // The formats must be set again, since the stop cleared them. The gain is not set again: it
    // outlives the stop, and the comparisons below depend on that. A failing ASSERT leaves only
    // this lambda, not the test.
    auto restart = [&] {
        ASSERT_EQ(r.effect->GlobalPlayStop(), 0);
        EXPECT_EQ(r.effect->GetDataBufferCount(), 0);
        EXPECT_EQ(r.effect->GetBufferedBytes(0), 0);
        const AudioEffectInitData d = RecordFor(kPlayModeLatency);
        ASSERT_EQ(r.effect->GlobalPlayStart(&d), 0);
        r.effect->SetProperty(4, kFormatMonoFloat);
        r.effect->SetProperty(5, kFormatMonoFloat);
    };
    // The runs alternate between two channels and one, so each restart changes the channel count
    // and a buffer left over from the run before would show in the count.
    const std::vector<float> twoChannels = run(2);
    // Both channels went through the calculation (halved).
    EXPECT_EQ(twoChannels[0], 256.0f);
    // Index 0 is the byte result and 1 the queue level, then come 64 left and 64 right samples.
    // Index 3 is left sample 1, 1 * 0.5, and index 67 is right sample 1, 1001 * 0.5 = 500.5.
    EXPECT_EQ(twoChannels[3], 0.5f);
    EXPECT_EQ(twoChannels[67], 500.5f);
    restart();
    const std::vector<float> oneChannel = run(1);
    restart();
    EXPECT_EQ(run(2), twoChannels);
    restart();
    EXPECT_EQ(run(1), oneChannel);
}

// The hooks follow the switch while play goes on: off runs the local stop hook and clears
// EFFECT_USER_LOCAL_STARTED, on runs the start hook a second time and sets the flag again, without
// a new LocalPlayStart.
TEST(PlayCycle, SwitchingOffAndOnDuringPlayStopsAndStartsTheLocalHooks) {
    Running r(kPlayModeSynchron);
    ASSERT_EQ(r.effect->LocalPlayStart(0), 0);
    EXPECT_EQ(r.effect->localStarts, 1);
    r.effect->SetOn(false, 0, false);
    EXPECT_EQ(r.effect->localStops, 1);
    EXPECT_EQ(r.effect->GetStateFlags() & EFFECT_USER_LOCAL_STARTED, 0u);
    r.effect->SetOn(true, 0, false);
    EXPECT_EQ(r.effect->localStarts, 2);
    EXPECT_NE(r.effect->GetStateFlags() & EFFECT_USER_LOCAL_STARTED, 0u);
}

// The code of the effect's own start hook is passed on unchanged, and the playing flag does not
// survive the failure.
TEST(PlayCycle, UserGlobalStartFailureClearsGlobalPlay) {
    FakeAudioEffect e(0, kCalcCaps);
    e.globalStartResult = -7;
    const AudioEffectInitData d = RecordFor(kPlayModeSynchron);
    EXPECT_EQ(e.GlobalPlayStart(&d), -7);
    EXPECT_EQ(e.GetStateFlags() & EFFECT_GLOBAL_PLAYING, 0u);
}

TEST(PlayCycle, GlobalPlayStartTakesTheRecordsRateAsASettingsChange) {
    FakeAudioEffect e(0, kCalcCaps);
    AudioEffectInitData d = RecordFor(kPlayModeSynchron);
    d.sampleRate = 96000;
    d.minBlockBytes = 4096;
    d.maxBlockBytes = 1024;
    ASSERT_EQ(e.GlobalPlayStart(&d), 0);
    int32_t rate = 0;
    e.GetProperty(1, &rate);
    EXPECT_EQ(rate, 96000);
    // A rate that comes with the record is noted in the same way as a changed setting.
    EXPECT_EQ(e.settingsB & 1u, 1u);
    // A maximum below the minimum is raised to it, here from 1024 to 4096. The effect does this in
    // its own copy of the record, which GetInitData returns.
    EXPECT_EQ(e.GetInitData()->maxBlockBytes, 4096);
    EXPECT_EQ(e.GetDataBufferCount(), 1);  // made by the user start
}

// A 16-bit stereo generator played as float stereo: the fill function writes
// 16-bit frames, the block leaves as floats (x / 32768).
struct RampSource {
    // Runs on across the blocks, so a fill that is skipped or made twice shifts the later values.
    // Three blocks reach 1535, well within 16 bits.
    int16_t next = 0;
    int calls = 0;
};
// Called with the processing format, not the format of the caller's block: 2048 bytes of float
// stereo are 256 frames, so the function is asked for 1024 bytes, or 512 values of 16 bits. It
// reports success with 1, while FillAudioBufferAsynchron answers 0.
int32_t FillRamp(void* context) {
    auto* c = static_cast<AudioFillContext*>(context);
    auto* source = static_cast<RampSource*>(c->ownerData->data);
    ++source->calls;
    EXPECT_EQ(c->is16Bit, 1);
    EXPECT_EQ(c->isFloat, 0);
    auto* out = static_cast<int16_t*>(c->output);
    for (int32_t i = 0; i < c->outputBytes / 2; ++i) out[i] = source->next++;
    // One marker per fill; the count checked after three blocks shows that the list is emptied
    // between fills.
    AddMarkerEntry(c, 10, nullptr, -1);
    return 1;
}

TEST(PlayCycle, FillFunctionProducesAndConvertsInPlace) {
    FakeAudioEffect e(0, kCalcCaps);
    const AudioEffectInitData d = RecordFor(kPlayModeAsynchron);
    ASSERT_EQ(e.GlobalPlayStart(&d), 0);
    RampSource source;
    AudioOwnerData owner;
    owner.kind = 1;
    // The fill function works on this very object through the pointer, so source must outlive the
    // play and its counter can be read afterwards.
    owner.data = &source;
    owner.size = sizeof source;
    // No value of the ramp is negative, so a sample that was never written stands out.
    std::vector<float> out(512, -1.0f);
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(e.FillAudioBufferAsynchron(out.data(), 2048, &owner, 0, kFormatStereo16, kFormatStereoFloat,
                                             &FillRamp),
                  0);
        // The odd step of 97 reaches both left and right samples, up to 485 near the end of the
        // block.
        for (int i = 0; i < 512; i += 97) {
            ASSERT_EQ(out[static_cast<size_t>(i)], static_cast<float>(block * 512 + i) / 32768.0f) << block << " " << i;
        }
    }
    EXPECT_EQ(source.calls, 3);  // once per block, never twice
    EXPECT_EQ(e.GetPosition(2), 0);
    EXPECT_EQ(e.GetPosition(1), 3 * 1024);  // in bytes of the 16-bit processing format
    EXPECT_EQ(e.GetPosition(3), 3 * 1024 / 8);
    ASSERT_NE(e.GetFillContext(), nullptr);
    EXPECT_EQ(static_cast<AudioFillContext*>(e.GetFillContext())->markerCount, 1);  // the last fill's, not piling up
    // The fill context goes with the local play, so a pointer from GetFillContext must not be used
    // after this call.
    e.LocalPlayStop();
    EXPECT_EQ(e.GetFillContext(), nullptr);
    EXPECT_EQ(e.GetPosition(2), -1);
}

// The three refused calls leave the effect without a fill function: the flag is still clear after
// them. Null pointers and a negative position give -3, an unknown owner kind -16.
TEST(PlayCycle, SetFillFunctionChecksItsArguments) {
    FakeAudioEffect e(0, kCalcCaps);
    AudioOwnerData owner;
    EXPECT_EQ(e.SetFillFunction(nullptr, 0, &FillRamp), -3);
    EXPECT_EQ(e.SetFillFunction(&owner, -1, &FillRamp), -3);
    owner.kind = 9;
    EXPECT_EQ(e.SetFillFunction(&owner, 0, &FillRamp), -16);
    EXPECT_EQ(e.GetStateFlags() & EFFECT_HAS_ASYNCH_FILL_FUNC, 0u);
    EXPECT_EQ(e.SetFillPosition(nullptr), -3);
    // A source effect: the record is copied, and the fixed callback asks the
    // source, which as a plain effect has nothing to give.
    FakeAudioEffect source(0, kCalcCaps);
    EXPECT_EQ(e.SetFillPosition(&source), 0);
    EXPECT_NE(e.GetStateFlags() & EFFECT_HAS_ASYNCH_FILL_FUNC, 0u);
    EXPECT_EQ(ReadFromSourceCallback(e.GetFillContext()), -7);
    EXPECT_EQ(ReadFromSourceCallback(nullptr), -3);
    // A context whose owner data does not name a source effect is refused with -16, unlike a real
    // source with nothing to give, which answers -7.
    AudioFillContext other;
    NewFillContext(&other);
    AudioOwnerData plain;
    other.ownerData = &plain;
    EXPECT_EQ(ReadFromSourceCallback(&other), -16);
}

// The offset of 300 frames is 2400 bytes, so in latency mode the queue is filled only by the third
// block. The first calculation thus falls into the counted part and must manage with the memory
// already taken.
TEST(PlayCycle, NoAudioMemoryIsTakenAfterTheFirstBlock) {
    for (uint32_t mode : {kPlayModeLatency, kPlayModeOffset, kPlayModeSynchron}) {
        Running r(mode, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 300);
        std::vector<float> block = Ramp(256, 0.0f);
        r.effect->DoEffect(block.data(), 1024, 1024, &r.owner, nullptr, 0);
        // Built after the first block, which may still take memory, and destroyed before r, so the
        // release of the effect is not counted.
        PoisonedAudioMemory counting;
        for (int k = 2; k <= 100; ++k) ASSERT_GE(r.effect->DoEffect(block.data(), 1024, 1024, &r.owner, nullptr, 0), 0);
        EXPECT_EQ(PoisonedAudioMemory::Blocks(), 0) << mode;
    }
}

// The audio thread computes while the user interface switches the effect,
// changes its gain and waits for the calculation.
TEST(PlayCycle, UserInterfaceChangesWhileTheAudioThreadComputes) {
    // 128 frames are exactly one block, so the queue never holds output back for a second block.
    Running r(kPlayModeLatency, kFormatStereoFloat, kFormatStereoFloat, kCalcCaps, 128);
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> block(256);
        while (!stop.load()) {
            // The block is computed in place and has to be refilled; otherwise the gains would
            // multiply, and 0.5 applied twice would give 0.25, which the check below rejects.
            for (float& v : block) v = 1.0f;
            const int32_t result = r.effect->DoEffect(block.data(), 1024, 1024, &r.owner, nullptr, 0);
            EXPECT_GE(result, 0);
            for (float v : block) {
                // A sample may carry either gain, or 1 when it passed unchanged. With a result of
                // 0 nothing was put out and the block is not looked at.
                if (result > 0 && v != 1.0f && v != 0.5f && v != 2.0f) ADD_FAILURE() << v;
            }
            ++blocks;
        }
    });
    for (int i = 0; i < 300; ++i) {
        r.effect->SetParameterValue(1, i % 2 == 0 ? 0.5f : 2.0f, true, false);
        // Every seventh round switches: off at 0, on at 7, off at 14. The last switch, at 294, is
        // off, which is why the effect is switched on again after the loop.
        if (i % 7 == 0) r.effect->SetOn(i % 14 != 0, 0, false);
        r.effect->RequestSettingsChange(2);
        EXPECT_EQ(r.effect->WaitWhileCalculating(), 1000);
    }
    // Blocks computed with the effect switched on again (the thread may have
    // run only while it was off, or not at all yet on a loaded machine).
    r.effect->SetOn(true, 0, false);
    // Read after the switch. At most one of the next 50 blocks can have begun before it, so the
    // others meet an effect that is on.
    const int switchedOn = blocks.load();
    while (blocks.load() < switchedOn + 50) std::this_thread::yield();
    // The thread ends only through this flag, and it uses r and the counters by reference, so it
    // must be joined before they go out of scope.
    stop = true;
    audio.join();
    EXPECT_GT(r.effect->calcCalls.load(), 0);
}

// Exactly one input vector is filled, and it determines the byte count; the filled output vector
// tells how the block is read back. For a refused conversion the output repeats the input, since
// the block must stay unchanged.
struct ConversionCase {
    int32_t from, to, result;
    std::vector<int16_t> in16;
    std::vector<float> inF;
    std::vector<float> outF;
    std::vector<int16_t> out16;
};

// Widened data needs more room than its source in the same memory: from {1, -2, 3} a simple pass
// from the front would write 1, 1 over the -2 before reading it. 16-bit values are divided by
// 32768, so -32768 becomes -1 while 32767 stays just below 1.
TEST(AudioFormats, InPlaceConversions) {
    const ConversionCase cases[] = {
        {kFormatMono16, kFormatStereo16, 0, {1, -2, 3}, {}, {}, {1, 1, -2, -2, 3, 3}},
        {kFormatMonoFloat, kFormatStereoFloat, 0, {}, {0.5f, -1.0f}, {0.5f, 0.5f, -1.0f, -1.0f}, {}},
        {kFormatStereo16, kFormatStereoFloat, 0, {16384, -32768}, {}, {0.5f, -1.0f}, {}},
        {kFormatMono16, kFormatStereoFloat, 0, {-16384, 8192}, {}, {-0.5f, -0.5f, 0.25f, 0.25f}, {}},
        {kFormatMono16, kFormatMonoFloat, 0, {16384, 32767}, {}, {0.5f, 32767.0f / 32768.0f}, {}},
        {kFormatStereoFloat, kFormatStereo16, -1, {}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}},  // narrowing: refused
        {kFormatStereo16, kFormatMono16, -1, {1, 2}, {}, {}, {1, 2}},
        {kFormatStereo16, 9, -8, {1, 2}, {}, {}, {1, 2}},
        {kFormatStereo16, kFormatStereo16, 0, {1, 2}, {}, {}, {1, 2}},
    };
    for (const ConversionCase& c : cases) {
        // Larger than the source, because the caller provides the room for the widened result; the
        // longest one here is four floats, 16 bytes.
        unsigned char block[64] = {};
        const int32_t bytes = c.in16.empty() ? static_cast<int32_t>(c.inF.size() * 4)
                                              : static_cast<int32_t>(c.in16.size() * 2);
        std::memcpy(block, c.in16.empty() ? static_cast<const void*>(c.inF.data()) : c.in16.data(),
                    static_cast<size_t>(bytes));
        EXPECT_EQ(ConvertInPlace(block, bytes, c.from, c.to), c.result) << c.from << "->" << c.to;
        if (!c.outF.empty()) {
            std::vector<float> got(c.outF.size());
            std::memcpy(got.data(), block, got.size() * 4);
            EXPECT_EQ(got, c.outF) << c.from << "->" << c.to;
        } else {
            std::vector<int16_t> got(c.out16.size());
            std::memcpy(got.data(), block, got.size() * 2);
            EXPECT_EQ(got, c.out16) << c.from << "->" << c.to;
        }
    }
    // Only sizes are worked out here, so narrowing is allowed as well. 1024 bytes of stereo float
    // are 128 frames, which take 256 bytes as mono 16-bit. An unknown format gives 0.
    EXPECT_EQ(ConvertFormatBytes(1024, kFormatStereo16, kFormatStereoFloat), 2048);
    EXPECT_EQ(ConvertFormatBytes(1024, kFormatStereoFloat, kFormatMono16), 256);
    EXPECT_EQ(ConvertFormatBytes(1024, kFormatMonoFloat, kFormatStereo16), 1024);
    EXPECT_EQ(ConvertFormatBytes(1024, 0, kFormatStereo16), 0);
}

TEST(FillContextMarkers, AddMarkerEntryRulesAndKinds) {
    AudioFillContext c;
    NewFillContext(&c);
    // Pins the layout of the record; a field added or resized changes this number.
    EXPECT_EQ(sizeof c, 408u);
    EXPECT_EQ(c.positions[0], -1.0);
    EXPECT_EQ(c.factors[1], 1.0);
    EXPECT_EQ(AddMarkerEntry(nullptr, 1, "x", -1), nullptr);
    // Without a name the entry is called "Beat", and a second position of -1 takes over the first,
    // here 100. Other values, 7 and -2 below, are kept as given. The three pointers are read after
    // all the entries were added, so adding must not move earlier ones.
    MarkerListEntry* beat = AddMarkerEntry(&c, 100, nullptr, -1);
    MarkerListEntry* longName = AddMarkerEntry(&c, 200, "A marker name that is far longer than thirty", 7);
    MarkerListEntry* named = AddMarkerEntry(&c, 300, "Verse", -2);
    ASSERT_NE(beat, nullptr);
    EXPECT_EQ(c.markerCount, 3);
    EXPECT_STREQ(beat->mle_Name, "Beat");
    EXPECT_EQ(MarkerSecondPosition(beat), 100);
    // A long name is cut to 29 characters.
    EXPECT_EQ(std::strlen(longName->mle_Name), 29u);
    EXPECT_EQ(MarkerSecondPosition(longName), 7);
    EXPECT_EQ(MarkerSecondPosition(named), -2);
    EXPECT_EQ(MarkerKindOfName(named), 32);
    EXPECT_EQ(MarkerKindOfName(beat), 1);
    ClearFillContext(&c);
    EXPECT_EQ(c.markerCount, 0);

    struct KindCase {
        const char* name;
        int32_t kind;
    };
    // Names are compared without regard to case and from their beginning: "Bar 12" is a bar, "12
    // bAR" is not. What matches nothing, the empty name included, gives 0x8000, while a null entry
    // gives 0.
    const KindCase kinds[] = {{"", 0x8000},        {"Data end", 2}, {"LOOP END", 4}, {"beat", 1},
                              {"Quar", 16},        {"bar", 8},      {"Bar 12", 8},   {"12 bAR", 0x8000},
                              {"Chorus", 0x8000}};
    for (const KindCase& k : kinds) {
        MarkerListEntry m{};
        std::strcpy(m.mle_Name, k.name);
        EXPECT_EQ(MarkerKindOfName(&m), k.kind) << k.name;
    }
    EXPECT_EQ(MarkerKindOfName(nullptr), 0);
}

// The same record is filled again and again, so each filler must also reset what the previous one
// wrote: the six-channel flag and count have to be gone after the stereo call.
TEST(AudioEngineServices, InitDataFillersTakeTheEngineAndProjectWords) {
    ProjektInfo project{};
    project.pi_Periods = 44100;
    SampleInfo sixChannels{};
    sixChannels.si_Channels = 6;
    SetEngineBufferSamples(2048);
    AudioEffectInitData d;
    FillTrackInitData(&d, &project, &sixChannels, 0);
    EXPECT_EQ(d.playModes, kPlayModeOffset | 0x800u);
    EXPECT_EQ(d.reserved, 6);
    // 2048 samples at 4 bytes per stereo 16-bit frame; after SetFloatEngineMode(2) it is 8 bytes
    // per frame, which gives 16384.
    EXPECT_EQ(d.maxBlockBytes, 8192);
    EXPECT_EQ(d.sampleRate, 44100);
    SampleInfo stereo{};
    stereo.si_Channels = 2;
    FillTrackInitData(&d, &project, &stereo, 0);
    EXPECT_EQ(d.playModes, kPlayModeOffset);  // grouped play only for six channels
    EXPECT_EQ(d.reserved, 0);
    SetFloatEngineMode(2);
    // A project without a rate gets the default rate, and the object filler accepts having no
    // project at all.
    project.pi_Periods = 0;
    FillMasterInitData(&d, &project);
    EXPECT_EQ(d.playModes, kPlayModeAsynchron);
    EXPECT_EQ(d.maxBlockBytes, 16384);
    EXPECT_EQ(d.sampleRate, GetDefaultSampleRate());
    FillObjectInitData(&d, nullptr);
    EXPECT_EQ(d.reserved, 0);
    // Mode and buffer size are shared by the whole program, so they are put back to 0 here and do
    // not leak into later tests.
    SetFloatEngineMode(0);
    SetEngineBufferSamples(0);
    FillObjectInitData(&d, &project);
    EXPECT_EQ(d.maxBlockBytes, -1);  // no engine buffer size yet
}

// The lock may be entered again by the thread that holds it and is free only after as many leaves.
// If one leave were missing, the second thread would wait forever, so such an error shows as a
// hanging join, not as a failed check.
TEST(AudioEngineServices, OutputLockNestsAndWordsHoldTheirValues) {
    EnterAudioEngineLock();
    EnterAudioEngineLock();
    LeaveAudioEngineLock();
    LeaveAudioEngineLock();
    std::thread other([] {
        EnterAudioEngineLock();
        LeaveAudioEngineLock();
    });
    other.join();
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    EXPECT_EQ(GetPlayingProject(), nullptr);
    // The mode is shared with the other tests, so the value found is restored at the end.
    const int32_t mode = FloatEngineMode();
    SetFloatEngineMode(2);
    EXPECT_EQ(FloatEngineMode(), 2);
    SetFloatEngineMode(mode);
}

}  // namespace
}  // namespace audio_test
