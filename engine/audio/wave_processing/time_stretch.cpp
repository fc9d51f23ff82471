/*
 * Stretches or resamples a wave project into another, or renders it with changed tempo, pitch or
 * speed. TimeStretchProject tries the engine's passes on whole projects, beat markers first if the
 * first track is stereo, then the general algorithms, and falls back to working track by track;
 * resampling goes straight to the tracks. ApplyTempoPitchToProject instead sets up one effect
 * object and lets it render. Both finish by scaling the destination's markers and, where needed,
 * its rate or tempo. The low byte of the source's tuvo_TsAlgoInfo steers the choice, and a
 * successful beat-marker run can rewrite it for later calls.
 */
#include "engine/audio/wave_processing/time_stretch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "core/memory/node_list.h"
#include "core/text/numeric_helpers.h"
#include "engine/audio/wave_processing/beat_markers.h"
#include "engine/audio/wave_processing/sample_resampler.h"
#include "engine/audio/wave_processing/stretch_engine_services.h"
#include "engine/audio/wave_processing/tempo_pitch_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/wave/overview_building.h"

namespace {

// The sample rate of a project stretched by `factor`, or 0 when it does not
// fit the project's rate field.
int32_t StretchedRate(int32_t rate, double factor) {
    const double stretched = static_cast<double>(rate) * factor + 0.5;
    // Written as a negated range so that NaN is refused as well. The 0.5 above rounds to nearest:
    // 11025 * 0.5 + 0.5 gives 5513.
    if (!(stretched >= 1.0 && stretched <= static_cast<double>(INT32_MAX))) return 0;
    return static_cast<int32_t>(stretched);
}

// Factors this close to 1 are not worth the chosen algorithm: only the
// general one runs.
constexpr double kNearOneLow = 0.9963;
constexpr double kNearOneHigh = 1.0042;
constexpr double kTolerance = 1e-6;

int32_t AlgorithmByte(const ProjektInfo* pi) {
    return static_cast<int32_t>(static_cast<uint32_t>(pi->tuvo_TsAlgoInfo) & kStretchAlgorithmMask);
}

void SetAlgorithmByte(ProjektInfo* pi, int32_t value) {
    // The bits above the byte, the beat-marker flag among them, are carried over: storing 5 in
    // 0x200 gives 0x205.
    const uint32_t flags = static_cast<uint32_t>(pi->tuvo_TsAlgoInfo) & ~kStretchAlgorithmMask;
    pi->tuvo_TsAlgoInfo = static_cast<int32_t>(flags | (static_cast<uint32_t>(value) & kStretchAlgorithmMask));
}

// The engine's passes for a stereo time stretch: the beat-marker algorithms
// first, then the beat-based general one. True when a run succeeded.
bool BeatMarkerPass(IStretchEngineServices& engine, ProjektInfo* source, ProjektInfo* destination, double factor) {
    bool success = false;
    bool saved = false;
    if (AlgorithmByte(source) <= 1) {
        engine.SelectStretchAlgorithm(source, destination, factor, 3);
        // Without the flag the markers must have been saved before mode 0 is tried; byte 0 then
        // runs algorithm 5 and byte 1 the stretch by beats.
        if ((static_cast<uint32_t>(source->tuvo_TsAlgoInfo) & kStretchByBeatMarkers) == 0) {
            saved = engine.SaveStretchMarkers(source) != 0;
            if (saved && engine.CanStretchByBeatMarkers(source, destination, 0) != 0) {
                success = AlgorithmByte(source) == 0 ? engine.RunStretch(source, destination, factor, 5) != 0
                                                     : engine.StretchByBeats(source, destination, factor) != 0;
            }
        } else {
            if (engine.CanStretchByBeatMarkers(source, destination, 1) != 0 &&
                engine.RunStretch(source, destination, factor, 5) != 0) {
                success = true;
                // The working choice is stored in the source. A byte of 5 skips this pass next
                // time and makes the general pass run algorithm 5; the 2 stored below leads there
                // to algorithm 1.
                SetAlgorithmByte(source, 5);
            } else if (engine.RunStretch(source, destination, factor, 1) != 0) {
                success = true;
                SetAlgorithmByte(source, 2);
            }
        }
    }
    // Second try for bytes 0 and 1, with or without the flag; a failure above has left the byte as
    // it was.
    if (!success && AlgorithmByte(source) <= 1) {
        engine.SelectStretchAlgorithm(source, destination, factor, 5);
        if (CountBeatMarkers(destination) == 0) engine.AdjustStretchRanges(source, destination);
        if (engine.CanStretchByBeatMarkers(source, destination, 1) != 0)
            success = engine.RunStretch(source, destination, factor, 5) != 0;
    }
    // No path returns earlier, so saved markers are put back whether or not a run succeeded.
    if (saved) engine.RestoreStretchMarkers(source);
    engine.ResetStretchEngine();
    return success;
}

// The general algorithms for any time stretch, ending with algorithm 1.
bool GeneralPass(IStretchEngineServices& engine, ProjektInfo* source, ProjektInfo* destination, double factor) {
    const int32_t byte = AlgorithmByte(source);
    int32_t selected = 1;
    switch (byte) {
    case 3: selected = 2; break;
    case 4: selected = 4; break;
    case 5: selected = 5; break;
    default: break;
    }
    engine.SelectStretchAlgorithm(source, destination, factor, selected);
    bool success = false;
    // At 1.002 this is false and the chosen algorithm is passed over; the bounds themselves,
    // 0.9963 and 1.0042, still run it.
    if (factor <= kNearOneLow || factor >= kNearOneHigh) {
        int32_t run = 0;
        // Byte 1, and values above 5, leave `run` at 0 and go on to algorithm 1 below.
        if (byte == 0 || byte == 2) run = 1;
        else if (byte == 3) run = 2;
        else if (byte == 4 || byte == 5) run = byte;
        if (run != 0) success = engine.RunStretch(source, destination, factor, run) != 0;
    }
    engine.ResetStretchEngine();
    if (!success) {
        // Last resort for each byte. For bytes 0 and 2 this repeats algorithm 1 after a fresh
        // reset and selection.
        engine.SelectStretchAlgorithm(source, destination, factor, 1);
        success = engine.RunStretch(source, destination, factor, 1) != 0;
        if (!success) engine.SetStoredBeatMarkerCount(destination, 0);
    }
    return success;
}

// Each source track into its destination track; true when every track was done.
bool PlainPass(ProjektInfo* source, ProjektInfo* destination, double factor, bool resample) {
    const int32_t count = destination->pi_SampleInfoCount;
    auto* from = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    auto* to = ListFirstAs<SampleInfo>(&destination->pi_SampleInfoList);
    bool all = count > 0;
    for (int32_t index = 0; index < count && from != nullptr && to != nullptr; ++index) {
        const bool stereo = from->si_Channels == 2;
        bool done;
        if (resample) {
            done = stereo ? ResampleSampleStereo(from, to, index, count, factor)
                          : ResampleSampleMono(from, to, index, count, factor);
        } else {
            done = stereo ? StretchSampleStereo(from, to, index, count, factor)
                          : StretchSampleMono(from, to, index, count, factor);
            // Overviews are refreshed here for stretched tracks; after resampling the caller
            // rebuilds them for the whole project.
            if (done && to->si_Overview != nullptr) BuildSubSampleData(to, 0, to->si_Size, false);
        }
        all = all && done;
        from = ListNextAs(from);
        to = ListNextAs(to);
    }
    return all;
}

void SetProjectRate(ProjektInfo* pi, int32_t rate) {
    pi->pi_Periods = rate;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        si->si_Rate = rate;
}

}  // namespace

int32_t MapStretchAlgorithm(int32_t algorithm) {
    // Slot 0 just fills the index; the range check comes first, so numbers outside 1 to 6 do not
    // reach the table.
    static constexpr int32_t kQuality[7] = {-1, 2, 1, 5, 4, 3, 6};
    return algorithm >= 1 && algorithm <= 6 ? kQuality[algorithm] : -1;
}

int32_t TempoPitchQualityFor(int32_t algorithm) {
    const int32_t quality = MapStretchAlgorithm(algorithm);
    return quality < 0 ? 1 : quality;
}

int32_t TimeStretchProject(ProjektInfo* source, ProjektInfo* destination, StretchRequest* request,
                           int32_t adaptRate) {
    if (source == nullptr || destination == nullptr || request == nullptr) return 0;
    double factor = request->factor;
    if (!std::isfinite(factor) || factor <= 0) return 0;
    // Copied before anything is processed, because the beat-marker pass counts the destination's
    // markers and ScaleBeatMarkers moves them at the end. Entries already there are kept.
    if (destination != source && destination->pi_CursorCount == 0)
        CopyCursorEntriesInRange(source, destination, 0, source->pi_Size);
    request->result = 0;
    const bool resample = request->method == kStretchMethodResample;
    // 1.0 lies in the near-one range, so the general pass then runs algorithm 1 alone, and the
    // request's own factor stays as given.
    if (!resample && GetTempoInfoBPM(source, 0) < 2) factor = 1.0;  // no tempo information

    request->result = kStretchRunning;
    IStretchEngineServices& engine = StretchEngineServices();
    engine.PrepareStretch(source, destination, factor);
    bool success = false;
    if (!resample) {
        auto* first = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
        if (first != nullptr && first->si_Channels == 2) success = BeatMarkerPass(engine, source, destination, factor);
        if (!success) success = GeneralPass(engine, source, destination, factor);
    }
    if (!success) {
        if (!PlainPass(source, destination, factor, resample)) return 0;
        if (auto* first = ListFirstAs<SampleInfo>(&destination->pi_SampleInfoList); first != nullptr) {
            // si_Size counts the samples of both channels, pi_Size frames: 12 samples in stereo
            // are 6 frames. The maximum guards against dividing by 0.
            const int64_t frames = static_cast<int64_t>(first->si_Size) / std::max(1, first->si_Channels);
            if (frames > INT32_MAX) return 0;  // longer than a project can be
            destination->pi_Size = static_cast<int32_t>(frames);
        }
        // This block is reached only when no engine pass succeeded, so these fields are not
        // updated here after an engine run.
        destination->pi_ChangeCount = source->pi_ChangeCount + 1;
        SetProjectSavedFlag(destination, 0);
        if (resample) BuildSubSampleDataForProjekt(destination, 0, destination->pi_Size);
    }
    ScaleBeatMarkers(destination, factor, 0);
    if (resample && adaptRate != 0) {
        // Taken from the source's rate before SetProjectRate runs, which matters when source and
        // destination are the same project.
        const int32_t rate = StretchedRate(source->pi_Periods, factor);
        if (rate <= 0) return 0;
        SetProjectRate(destination, rate);
    } else if (!resample && destination->pi_BPM < 2) {
        destination->pi_BPM = GetTempoInfoBPM(destination, 0) / factor;
    }
    return 1;
}

int32_t ApplyTempoPitchToProject(ProjektInfo* source, ProjektInfo* destination, float tempoFactor,
                                 float pitchSemitones, float speedFactor) {
    if (source == nullptr || destination == nullptr || source->pi_Type != PI_TYPE_WAVE ||
        destination->pi_Type != PI_TYPE_WAVE)
        return 0;
    if (!std::isfinite(tempoFactor) || !std::isfinite(pitchSemitones) || !std::isfinite(speedFactor)) return 0;
    const bool tempo = !IsNearlyEqual(tempoFactor, 0, kTolerance) && !IsNearlyEqual(tempoFactor, 1, kTolerance);
    const bool pitch = !IsNearlyEqual(pitchSemitones, 0, kTolerance);
    const bool speed = !IsNearlyEqual(speedFactor, 0, kTolerance) && !IsNearlyEqual(speedFactor, 1, kTolerance);
    // Speed goes to a different part of the effect from tempo and pitch, and just one part is
    // activated per rendering.
    if ((tempo || pitch) && speed) return 0;
    if (!tempo && !pitch && !speed) return 0;
    const bool speedMode = !tempo && !pitch;
    double factor = speedMode ? speedFactor : tempoFactor;
    // Pitch alone may come with tempo 0, meaning unchanged. As 1 it can be divided by below and
    // scales nothing.
    if (factor == 0) factor = 1.0;
    if (factor < 0) return 0;

    std::unique_ptr<ITempoPitchEffect> effect = TempoPitchServices().CreateTempoPitchEffect(source);
    if (effect == nullptr) return 0;
    effect->SetPartParameter(kTempoPitchStretchPart, 3, 1.0f);
    if (!speedMode) {
        const int32_t part = kTempoPitchStretchPart;
        effect->ActivatePart(part);
        effect->SetPartParameter(part, 1, pitchSemitones);
        // The factor is one of length while the effect takes its inverse, so 1.25 is passed as
        // 0.8.
        effect->SetPartParameter(part, 0, static_cast<float>(1.0 / factor));
        const int32_t byte = AlgorithmByte(source);
        // Byte 0 names no algorithm for the table, so the effect's mode decides between 9 and 8;
        // other bytes are looked up.
        const int32_t quality = byte != 0 ? TempoPitchQualityFor(byte) : effect->IsAlternativeMode(part) ? 9 : 8;
        effect->SetPartParameter(part, 3, static_cast<float>(quality));
        effect->SetPartParameter(part, 6, CountBeatMarkers(destination) >= 3 ? 1.0f : 0.0f);
    } else {
        const int32_t part = kTempoPitchSpeedPart;
        effect->ActivatePart(part);
        effect->SetPartParameter(part, 1, 0.0f);
        effect->SetPartParameter(part, 0, static_cast<float>(1.0 / factor));
    }
    const bool rendered = effect->RenderProject(source, destination);
    effect.reset();
    if (!rendered) return 0;
    BuildSubSampleDataForProjekt(destination, 0, destination->pi_Size);

    if (!IsNearlyEqual(factor, 1, kTolerance)) ScaleBeatMarkers(destination, factor, 0);
    if (speedMode) {
        const int32_t rate = StretchedRate(source->pi_Periods, factor);
        if (rate <= 0) return 0;
        SetProjectRate(destination, rate);
    } else if (destination->pi_BPM < 2) {
        destination->pi_BPM = GetTempoInfoBPM(destination, 0) / factor;
    }
    return 1;
}
