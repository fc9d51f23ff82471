// The envelope generator's rhythmic pattern.

#include "model/markers/envelope_generator.h"

#include <algorithm>
#include <cmath>

#include "core/events/program_events.h"
#include "core/memory/list_access.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_levels.h"

namespace {

constexpr int32_t kNoteDivisors[4] = {8, 4, 2, 1};

// The object's edited curve: shown and edited, and switched on.
ObjectCurve* EditedObjectCurve(PlayListEntry* ple) {
    for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n)) {
        auto* c = reinterpret_cast<ObjectCurve*>(n);
        if ((c->oc_Flags & CURVE_SELECTED) == CURVE_SELECTED &&
            ORFXIsActive(ple, c->oc_EffectId, c->oc_Key1.data(), c->oc_Key2.data()))
            return c;
    }
    return nullptr;
}

}  // namespace

int32_t RhythmicPeriod(int32_t sampleRate, double bpm, int32_t noteValue) {
    if (sampleRate <= 0 || !(bpm > 0.0) || noteValue < 0 || noteValue > 3) return 0;
    const int64_t beats = int64_t{sampleRate} * 240 / kNoteDivisors[noteValue];
    const double period = std::trunc(static_cast<double>(beats) / bpm);
    return period >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(period);
}

int32_t RhythmicLevel(int32_t percent) { return static_cast<int32_t>(int64_t{percent} * 64535 / 100 - 32768); }

std::vector<EnvelopeGeneratorPoint> RhythmicEnvelopePoints(const EnvelopeGeneratorSettings& settings, int32_t period,
                                                           int64_t end) {
    std::vector<EnvelopeGeneratorPoint> out;
    if (period <= 0) return out;
    const int64_t a = period;
    const int32_t lo = RhythmicLevel(std::clamp(settings.minimum, 0, 100));
    const int32_t hi = RhythmicLevel(std::clamp(settings.maximum, 0, 100));
    const int64_t f = (a - 1) * std::clamp(settings.atMinimum, 0, 100) / 100;
    const int64_t g = (a - 1) * std::clamp(settings.atMaximum, 0, 100 - std::clamp(settings.atMinimum, 0, 100)) / 100;
    const int64_t h = a - f - g - 1;
    const int64_t half = h / 2;
    for (int64_t s = a * std::clamp(settings.shift, -50, 50) / 100; s < end; s += a) {
        const auto add = [&](int64_t at, int32_t level) { out.push_back({at, level}); };
        switch (settings.shape) {
            case 0:
                add(s, hi);
                if (g > 0) add(s + g, hi);
                add(s + g + h, lo);
                if (f > 0) add(s + a - 1, lo);
                break;
            case 1:
                add(s, lo);
                if (f > 0) add(s + f, hi);
                add(s + f + h, hi);
                if (g > 0) add(s + a - 1, lo);
                break;
            case 2:
                add(s, lo);
                add(s + f + half - 1, lo);
                add(s + f + half, hi);
                add(s + a - 1, hi);
                break;
            default:
                add(s, lo);
                if (f > 0) add(s + f, lo);
                add(s + f + half, hi);
                if (g > 0) add(s + f + half + g, hi);
                break;
        }
    }
    return out;
}

bool GenerateTrackEnvelope(ProjektInfo* pi, SampleInfo* track, const EnvelopeGeneratorSettings& settings) {
    if (pi == nullptr || track == nullptr) return false;
    const int32_t id = GetEditedTrackCurve(track);
    if (id < 0) return false;
    const int32_t period = RhythmicPeriod(pi->pi_Periods, pi->pi_BPM, settings.noteValue);
    if (period <= 0) return false;
    RemoveTrackPointsInRange(track, 0, pi->pi_Size, id);
    for (const EnvelopeGeneratorPoint& p : RhythmicEnvelopePoints(settings, period, pi->pi_Size))
        InsertTrackCurvePair(track, nullptr, static_cast<int32_t>(std::clamp<int64_t>(p.position, 0, INT32_MAX)),
                             p.level, id);
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    return true;
}

bool GenerateObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, const EnvelopeGeneratorSettings& settings) {
    if (pi == nullptr || object == nullptr) return false;
    ObjectCurve* curve = EditedObjectCurve(object);
    if (curve == nullptr) return false;
    const int32_t period = RhythmicPeriod(pi->pi_Periods, pi->pi_BPM, settings.noteValue);
    if (period <= 0) return false;
    const int32_t id = curve->oc_EffectId;
    const double factor = ObjectCurveTempoFactor(object);
    const int64_t media = int64_t{object->ple_EndSample} - object->ple_StartSample;
    {
        // The points are measured from the object's start, in media samples.
        CListAccess lock;
        curve->oc_Points.clear();
        for (const EnvelopeGeneratorPoint& p :
             RhythmicEnvelopePoints(settings, period, int64_t{object->ple_EndZeit} - object->ple_StartZeit)) {
            const int64_t at = object->ple_StartSample + p.position;
            const double relative = media > 0 ? static_cast<double>(p.position) / static_cast<double>(media) : -1.0;
            if (InsertSortedPoint(curve, CurveTimeFromMedia(factor, at), p.level, 0, relative) == nullptr) break;
        }
    }
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    BroadcastObjectParameterEvent(nullptr, object, 34, id);
    return true;
}
