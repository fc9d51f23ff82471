// The arrangement mixer's track channels: 16 stereo tracks (float, and 16-bit) of 1024
// frames at 48 kHz through their channel strips (AUX sends, a send curve,
// a filter curve on every fourth track, an EQ band, bus tracks, meters) and
// the master channel (gains, EQ, meters), against a plain loop that adds the
// same 16 tracks with one gain. "cpu_per_audio_s" is the processing time
// per second of sound (10 ms there = 1 % of the buffer's duration).
// BM_ArrangementBuffer fills whole play-unit buffers from an arrangement of
// 16 stereo tracks with 10 faded objects each (float and 16-bit);
// BM_ArrangementBufferWithChains the same with one gain effect in every
// track's chain and one in the master chain, against the dry mix.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/audio/sample_conversion_settings.h"
#include "core/memory/node_list.h"
#include "core/messages/app_services_memory.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/mixing/arrangement_mixer.h"
#include "engine/audio/mixing/peak_meter.h"
#include "engine/audio/mixing/track_channels.h"
#include "engine/audio/play/play_unit.h"
#include "engine/audio/play/ring_output.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"
#include "model/markers/envelope_points.h"
#include "model/markers/track_curve_values.h"

namespace {

constexpr int kTracks = 16;
constexpr int kFrames = 1024;
// 1024 / 48000 is about 21.3 ms of sound per buffer.
constexpr double kBufferSeconds = kFrames / 48000.0;

// Gives each track an interleaved stereo sine of its own frequency, 0.003 * (t + 1) radians per
// value, with a peak of 5 % of full scale. Even if all 16 peaks met, the sum would reach only 16 *
// 0.05 = 0.8, below full scale. For 16-bit samples the peak is 1638 after the cast cuts the
// fraction.
template <class Sample>
std::vector<std::vector<Sample>> Sources() {
    constexpr float kFull = std::is_same_v<Sample, float> ? 1.0f : 32767.0f;
    std::vector<std::vector<Sample>> tracks(kTracks, std::vector<Sample>(2 * kFrames));
    for (int t = 0; t < kTracks; ++t)
        for (int i = 0; i < 2 * kFrames; ++i)
            tracks[t][i] = static_cast<Sample>(kFull * 0.05f *
                                               static_cast<float>(std::sin(0.003 * (t + 1) * i)));
    return tracks;
}

// Call this after the timed loop, when the iteration count is complete. The rate is seconds of
// sound per second of processing, and kInvert turns it round: 1000 buffers in 0.2 s are 21.33 s of
// sound, giving 0.2 / 21.33 = 0.0094, or about 0.9 % of the buffer's duration.
void ShareOfBuffer(benchmark::State& state) {
    state.counters["cpu_per_audio_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBufferSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Switches the track's effects and the curve `id` on, then gives the curve a point at each end of
// the 480,000-frame project. The curve's point list must have been initialised before, and `id`
// must be a valid index into si_TrackCurves. The points are allocated here and released by
// FreeTrackCurves.
void Curve(SampleInfo* track, int32_t id, int32_t from, int32_t to) {
    track->si_TrackFlags |= kTrackEffectsOn;
    MasterFXSetActive(track, id);
    TrackEffectCurve& curve = track->si_TrackCurves[id];
    for (auto [position, value] : {std::pair{0, from}, std::pair{480000, to}}) {
        RubberListEntry* p =
            NewRubberListEntry(__FILE__, __LINE__, position, value, 0, 0.0, 0, nullptr, -1.0);
        ListAddTail(&curve.tec_Points, &p->rle_Node, &curve.tec_PointCount, 0);
    }
}

template <class Sample>
void BM_TrackChannels(benchmark::State& state) {
    // The internal format is a setting for the whole process, so it is saved here and put back at
    // the end; otherwise later benchmarks would inherit it.
    const int format = GetInternalSampleFormat();
    SetInternalSampleFormat(std::is_same_v<Sample, float> ? kInternalFormatFloat
                                                          : kInternalFormat16Bit);
    auto pi = std::make_unique<ProjektInfo>();
    ListInit(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount);
    pi->pi_Periods = 48000;
    pi->pi_Size = 480000;
    // The vector owns the tracks, while the project list only links the node inside each one.
    // Holding them by pointer keeps those nodes in place when the vector grows.
    std::vector<std::unique_ptr<SampleInfo>> tracks;
    for (int t = 0; t < kTracks; ++t) {
        tracks.push_back(std::make_unique<SampleInfo>());
        SampleInfo* track = tracks.back().get();
        track->si_Channels = 2;
        // Every curve list is set up, including those that stay empty, before Curve adds points to
        // some of them.
        for (auto& curve : track->si_TrackCurves)
            ListInit(&curve.tec_Points, &curve.tec_PointCount);
        ListAddTail(&pi->pi_SampleInfoList, &track->si_Node, &pi->pi_SampleInfoCount, 0);
    }
    // Runs once all tracks are in the list and before the strips get their values, so nothing it
    // initialises can overwrite the levels, gains and bus settings below.
    InitProjectMixer(pi.get());
    for (int t = 0; t < kTracks; ++t) {
        TrackMixState& mix = tracks[t]->si_Mix;
        mix.tms_SendLevels[0] = 0.25f;
        // The raised band rotates through 0, 1 and 2: tracks 0, 3 and 6 use band 0, tracks 1, 4
        // and 7 band 1.
        mix.tms_EqGains[t % 3] = 2.0f;
        // Tracks 0, 4, 8 and 12 get the filter curve and tracks 1, 5, 9 and 13 the send curve; the
        // other eight have none.
        if (t % 4 == 0) Curve(tracks[t].get(), kCurveSmoothFilter, -8000, 8000);
        if (t % 4 == 1) Curve(tracks[t].get(), kCurveAuxSend1, -32768, 0);
    }
    // The pass below takes the tracks in index order, so this one runs after the 15 others, when
    // their sends for the buffer have been handled.
    tracks[kTracks - 1]->si_Mix.tms_BusFlags = kTrackIsBus;  // the last track returns bus 1
    tracks[kTracks - 1]->si_Mix.tms_BusNumber = 1;
    pi->pi_MasterChannel.mcr_GainLeft = 0.9f;
    pi->pi_MasterChannel.mcr_Bands[0] = EqBandRecord{3.0f, 120.0f, 0.7f, 0};

    PlayUnit pu;
    pu.pu_State = PU_STATE_PLAYING;
    pu.pu_Channels = 2;
    pu.pu_Project = pi.get();
    const auto sources = Sources<Sample>();
    std::vector<Sample> work(2 * kFrames), target(2 * kFrames);
    int64_t position = 0;
    for (auto _ : state) {
        // The buses and the target are cleared once per buffer, before the first track. Sound left
        // from the previous buffer would otherwise be mixed in again.
        ClearAuxBus(0, kFrames);
        ClearAuxBus(1, kFrames);
        std::fill(target.begin(), target.end(), Sample{});
        for (int t = 0; t < kTracks; ++t) {
            // The strip gets a fresh copy of the source because it is given a writable buffer; the
            // sources stay the same for every iteration. This copying is part of the measured
            // time.
            std::copy(sources[t].begin(), sources[t].end(), work.begin());
            // The buffer number modulo 10 gives an index that runs from 0 to 9: position 11264 is
            // buffer 11 and gives 1.
            TrackChannelPass pass{&pu, position, kFrames,
                                  static_cast<int32_t>(position / kFrames % 10), 1.0};
            MixTrackChannel(pi.get(), tracks[t].get(), t, work.data(), target.data(), pass);
        }
        // Works on the finished sum, so it has to follow the loop over all tracks.
        ProcessMasterChannel(&pu, target.data(), nullptr, kFrames,
                             static_cast<int32_t>(position / kFrames % 10), 60);
        ClearPeakPositions();
        // Wrapping at 400,000 keeps each buffer inside the 480,000-frame project and between the
        // two points of the curves. The remainder is kept: 399360 + 1024 = 400384 becomes 384, so
        // later rounds read the curves at other positions.
        position = (position + kFrames) % 400000;
        benchmark::DoNotOptimize(target.data());
    }
    ShareOfBuffer(state);
    // Frees the points made by Curve while the tracks still exist; the tracks themselves go with
    // their unique_ptrs.
    for (auto& t : tracks) FreeTrackCurves(t.get());
    SetInternalSampleFormat(format);
}
BENCHMARK(BM_TrackChannels<float>);
BENCHMARK(BM_TrackChannels<int16_t>);

// The yardstick: the same 16 tracks added with one gain.
void BM_PlainGainSum(benchmark::State& state) {
    // Float only, and without strips, buses or meters: 16 * 2048 = 32,768 multiply-adds per buffer
    // are all the work there is.
    const auto sources = Sources<float>();
    std::vector<float> target(2 * kFrames);
    for (auto _ : state) {
        std::fill(target.begin(), target.end(), 0.0f);
        for (int t = 0; t < kTracks; ++t)
            for (int i = 0; i < 2 * kFrames; ++i) target[i] += sources[t][i] * 0.8f;
        benchmark::DoNotOptimize(target.data());
    }
    ShareOfBuffer(state);
}
BENCHMARK(BM_PlainGainSum);

// 16 stereo tracks of 10 overlapping objects each (10 s, one-second fades of
// three shapes, cosine on every other object), playing 10 RAM media.
struct ArrangementScene {
    static constexpr int32_t kObjects = 10;
    static constexpr int32_t kRate = 48000;
    static constexpr int32_t kLength = 10 * kRate;

    // Builds the media first, then the tracks whose objects refer to them, and the mixer last,
    // when the project's track list is complete.
    ArrangementScene() {
        InMemoryAppServices().Reset();
        if (!CreateSampleBase()) std::abort();
        ListInit(&pi.pi_SampleInfoList, &pi.pi_SampleInfoCount);
        ListInit(&pi.pi_CursorList, &pi.pi_CursorCount);
        pi.pi_Type = PI_TYPE_VIRTUAL;
        pi.pi_Periods = kRate;
        pi.pi_Size = kLength;
        // The media live in a project of their own, so the sample list of `pi` holds nothing but
        // the 16 tracks.
        ListInit(&mediaProject.pi_SampleInfoList, &mediaProject.pi_SampleInfoCount);
        ListInit(&mediaProject.pi_CursorList, &mediaProject.pi_CursorCount);
        std::vector<SampleInfo*> media;
        for (int32_t i = 0; i < kObjects; ++i) {
            SampleParams p;
            p.Init();
            p.sp_Size = kLength;
            p.sp_Flags = SI_FLAG_RAM | SI_FLAG_STEREO;
            SampleInfo* si = CreateSample(&mediaProject, &p, "bench", 0);
            if (si == nullptr) std::abort();
            VPointer* vp = CreateVPointerForSample(si, 0, VP_WRITE);
            // Fills the medium through a write pointer with a sawtooth-like pattern between -2000
            // and 1999, shifted for each medium: v = 100 and i = 1 give 3801 - 2000 = 1801. The
            // int16_t writes rely on the parameters' initial bit depth being 16.
            for (int64_t v = 0; v < si->si_Size; ++v) {
                *reinterpret_cast<int16_t*>(vp->vp_Cur) =
                    static_cast<int16_t>((v * 37 + i * 101) % 4000 - 2000);
                AdvanceVPointer(vp);
            }
            FreeVPointer(vp);
            media.push_back(si);
        }
        for (int t = 0; t < kTracks; ++t) {
            tracks.push_back(std::make_unique<SampleInfo>());
            SampleInfo* track = tracks.back().get();
            track->si_Channels = 2;
            ListInit(&track->si_PlayListEntryList, &track->si_PlayListEntryCount);
            for (auto& curve : track->si_TrackCurves)
                ListInit(&curve.tec_Points, &curve.tec_PointCount);
            ListAddTail(&pi.pi_SampleInfoList, &track->si_Node, &pi.pi_SampleInfoCount, 0);
            for (int32_t i = 0; i < kObjects; ++i) {
                PlayListEntry* ple = CreatePlayListEntry(__FILE__, __LINE__, false);
                // Each track uses all ten media, starting one further on than the track before: on
                // track 3, object 8 plays medium 11 % 10 = 1. Media are shared between tracks, not
                // copied.
                ple->ple_SampleInfo = media[static_cast<size_t>((i + t) % kObjects)];
                // All ten objects of a track end at the full length, so they lie on top of each
                // other rather than in a row.
                ple->ple_EndZeit = ple->ple_TempEndZeit = kLength;
                ple->ple_EndSample = ple->ple_OrigEndSample = kLength;
                ple->ple_Volume = 40000;
                ple->ple_TempStartOffset = ple->ple_TempEndOffset = kRate;
                ple->ple_Flags |= PLE_JOINED_PREV;  // overlapping: none cuts another
                // The shapes 0, 40 and 80 repeat every three objects and the cosine flag every
                // two, so objects 0 to 5 already cover all six combinations.
                ple->ple_StartFadeShape = ple->ple_EndFadeShape = (i % 3) * 40;
                if (i % 2 == 0)
                    ple->ple_MixFlags |= PLE_MIX_COSINE_START_FADE | PLE_MIX_COSINE_END_FADE;
                ListAddTail(&track->si_PlayListEntryList, &ple->ple_Node,
                            &track->si_PlayListEntryCount, 0);
            }
        }
        InitProjectMixer(&pi);
    }
    ProjektInfo pi{};
    ProjektInfo mediaProject{};
    // Owns the tracks that the list in `pi` only links.
    std::vector<std::unique_ptr<SampleInfo>> tracks;
};

// A gain of 0.8 computed in place in the chain's format.
class BenchGain : public CAudioEffect {
public:
    BenchGain() : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr) { SetEffectType(84, 0); }
    // Asks for the format on every block, so one effect object serves both the float and the
    // 16-bit runs. Whatever is not stereo float is computed as 16-bit values.
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet*) override {
        int32_t format = 0;
        GetProperty(11, &format);
        if (format == kFormatStereoFloat) {
            auto* f = static_cast<float*>(data);
            for (int32_t i = 0; i < bytes / 4; ++i) f[i] *= 0.8f;
        } else {
            auto* s = static_cast<int16_t*>(data);
            // 13107 / 16384 is just under 0.8, and the shift rounds down: 20000 becomes 15999. The
            // product stays below 2^31 even for -32768, and since the gain is under 1 the result
            // needs no clipping.
            for (int32_t i = 0; i < bytes / 2; ++i) s[i] = static_cast<int16_t>(s[i] * 13107 >> 14);
        }
        return 0;
    }
};

// One scene for every format (the sample base is made once).
ArrangementScene& Scene() {
    static ArrangementScene scene;
    return scene;
}

// The chains of the scene: a gain in every track's chain and in the master
// chain, made once; `on` switches them all.
void SetSceneChains(bool on) {
    // The first call builds the chains through the static initialiser, and later calls only switch
    // them. They stay attached to the shared scene, so they must be off whenever the dry mix is
    // measured.
    ArrangementScene& scene = Scene();
    static std::vector<IAudioEffect*> chains = [&scene] {
        // The factory and the arranger's effects are set up before the first chain is made.
        InstallAudioEffectFactory();
        RegisterArrangerAudioFx();
        SetDspPluginFolder("/nonexistent/vidcraft/DspDll");
        std::vector<IAudioEffect*> made;
        int32_t count = 0;
        for (auto& track : scene.tracks) {
            InitTrackAudioFX(&scene.pi, track.get(), nullptr, 0);
            // Only the first chain of each track is used; `count` merely receives the number of
            // chains and is not read.
            made.push_back(GetTrackAFXChains(track.get(), &count)[0]);
        }
        BuildMasterAudioFX(&scene.pi);
        made.push_back(GetMasterAFXChains(&scene.pi, &count)[0]);
        // Covers 17 chains, one per track and the master's. A missing chain or a negative result
        // from AddEffect ends the program, since the timing would otherwise run without the gain.
        for (IAudioEffect* chain : made)
            if (chain == nullptr || chain->AddEffect(new BenchGain) < 0) std::abort();
        return made;
    }();
    for (IAudioEffect* chain : chains) chain->SetOn(on, 1, false);
}

template <class Sample>
void FillBuffers(benchmark::State& state, ArrangementScene& scene) {
    // Saved and restored as in BM_TrackChannels, because both formats run on the same scene in one
    // process.
    const int format = GetInternalSampleFormat();
    SetInternalSampleFormat(std::is_same_v<Sample, float> ? kInternalFormatFloat
                                                          : kInternalFormat16Bit);
    // A new play unit for each run, so no run continues from where an earlier one stopped playing.
    PlayUnit pu;
    pu.pu_State = PU_STATE_PLAYING;
    pu.pu_Kind = PU_KIND_PROJECT;
    pu.pu_Channels = 2;
    pu.pu_Project = &scene.pi;
    // The buffer size is given in frames, while the track mix buffer next to it needs two elements
    // per frame for stereo.
    pu.pu_BufferSamples = kFrames;
    pu.pu_TrackMix.assign(2 * kFrames, 0);
    pu.pu_LoopEnd = ArrangementScene::kLength;
    int32_t meter = 0;
    for (auto _ : state) {
        // Only 1 counts as a filled buffer; any other result marks the run as failed. The loop
        // itself sets no play position and steps just the meter index, from 0 to 9 and round
        // again.
        if (FillArrangementBuffer(&pu, meter) != 1) state.SkipWithError("mix failed");
        meter = (meter + 1) % 10;
        ClearPeakPositions();
        benchmark::DoNotOptimize(pu.pu_TrackMix.data());
    }
    ShareOfBuffer(state);
    SetInternalSampleFormat(format);
}
template <class Sample>
void BM_ArrangementBuffer(benchmark::State& state) {
    FillBuffers<Sample>(state, Scene());
}
BENCHMARK(BM_ArrangementBuffer<float>);
BENCHMARK(BM_ArrangementBuffer<int16_t>);

template <class Sample>
void BM_ArrangementBufferWithChains(benchmark::State& state) {
    // Switching happens outside the timed loop, and so does building the chains on the first call.
    // Turning them off afterwards leaves the scene dry for any benchmark that runs later.
    SetSceneChains(true);
    FillBuffers<Sample>(state, Scene());
    SetSceneChains(false);
}
BENCHMARK(BM_ArrangementBufferWithChains<float>);
BENCHMARK(BM_ArrangementBufferWithChains<int16_t>);

}  // namespace
