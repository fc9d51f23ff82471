/*
 * Mixes the audio objects of a track into its stereo buffer, one window at a time. Each object is
 * split into start fade, middle, end fade and tail; each part is clipped to the window, read,
 * given its gains, curves, balance and effect chain, and then added or copied into the track
 * buffer with its pan. Curves are walked piece by piece between their points, with gain or pan
 * moving linearly inside a piece. The installed effect seam is shared through one atomic pointer.
 * Bit 0 of ple_TailWord carries the tail decision from the window that reaches an object's end to
 * the windows after it, so windows have to be mixed in playing order.
 */
#include "engine/audio/mixing/object_mixing.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/audio/sample_conversion_integer.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_at_mixer.h"
#include "engine/audio/mixing/mixer_effects.h"
#include "core/memory/list_access.h"
#include "core/memory/node_list.h"
#include "engine/audio/kernels/sample_kernels16.h"
#include "engine/audio/mixing/track_channels.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/track_curve_values.h"
#include "model/records/rubber_list_entry.h"

namespace sk = SampleKernels16;

namespace {

constexpr int32_t kCurveVolume = 0;
constexpr int32_t kCurvePan = 30;
// Full volume is 65535 and not 65536, so the largest 16-bit volume is a gain of exactly 1.0.
constexpr double kUnity = 65535.0;

// The parts of an object in the order they are mixed. In a fade part the fade brings the object's
// volume along, elsewhere it is a plain factor; the tail is the stretch after the end where
// effects ring out.
enum class Region { StartFade, Middle, EndFade, Tail };

// Stands in whenever no seam is installed, so the mixing code can call through the pointer without
// a null test.
IObjectEffectSeam g_dryEffects;

// The object's own chains, run in place in slot order (tempo and pitch
// members are the reading side's).
class ObjectChainEffects : public IObjectEffectSeam {
public:
    bool RunObjectChain(PlayListEntry* ple, void* work, int32_t frames, MixFormat format,
                        const ProjektInfo* project) override {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        return RunChainSlots(slots, count, work, frames, MixerChainFormatFor(project, format, 4));
    }
    int32_t EffectTailFrames() override { return GetEffectTailFrames(); }
    // One slot with a tail is enough. The base class only hands back the stored tail bit, while
    // this asks the effects themselves, so the bit is renewed each time an object's end is
    // reached.
    bool ObjectHasTail(PlayListEntry* ple) override {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i)
            if (EffectHasTail(slots[i])) return true;
        return false;
    }
    void ObjectChainEnded(PlayListEntry* ple) override {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            // A null slot is skipped before the lock, as both the guard and the state query work
            // on the effect itself.
            if (slots[i] == nullptr) continue;
            // The guard spans the query and the stop, so another holder of this lock cannot change
            // the playing state between the two.
            EffectLockGuard guard(slots[i]);
            if ((slots[i]->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) slots[i]->LocalPlayStop();
        }
    }
};
ObjectChainEffects g_chainEffects;
// The release store in SetObjectEffectSeam pairs with the acquire loads of the mixing code:
// whoever sees a new seam also sees what was written to it before it was installed. The pointer
// does not own the seam, which has to live as long as it is installed or in use.
std::atomic<IObjectEffectSeam*> g_effects{&g_dryEffects};

float* Floats(void* buffer) { return static_cast<float*>(buffer); }
int16_t* Shorts(void* buffer) { return static_cast<int16_t*>(buffer); }

// --- Gains in place (the float kernels the 16-bit ones have) -----------------

// s × value / 65535; 65535 leaves the samples alone.
void ConstantGain(void* buffer, MixFormat format, int32_t samples, double value) {
    // The upper limit keeps the conversion to int32_t defined when a curve gain and a volume
    // multiply to more than 32 bits hold.
    if (format == MixFormat::Short) {
        sk::ApplyConstantGain16(Shorts(buffer), samples, static_cast<int32_t>(std::min(value, 2147483647.0)));
        return;
    }
    if (value == kUnity) return;
    const auto g = static_cast<float>(value / kUnity);
    float* f = Floats(buffer);
    for (int32_t i = 0; i < samples; ++i) f[i] *= g;
}

// Gains in units of 1/16384 × scale/65536 moving from g0 to g1 over the samples.
void GainRamp(void* buffer, MixFormat format, int32_t samples, int32_t g0, int32_t g1, int32_t scale) {
    // A level piece needs no ramp. With g0 = 16384 and scale 65535 the value is 16384 × 65535 /
    // 16384 = 65535, which ConstantGain takes as unity.
    if (g0 == g1) {
        ConstantGain(buffer, format, samples, static_cast<double>(g0) * scale / 16384.0);
        return;
    }
    if (format == MixFormat::Short) {
        sk::ApplyGainRamp16Scaled(Shorts(buffer), samples, g0, g1, scale);
        return;
    }
    const auto a = static_cast<float>(static_cast<double>(g0) * scale / 16384.0 / 65536.0);
    // The step divides by the sample count, so g1 belongs to the first sample after the piece,
    // where the next piece starts. From 0 to 16384 over 4 samples at scale 65536 the gains are 0,
    // 0.25, 0.5 and 0.75. Each gain is computed from i, so rounding does not pile up.
    const auto step = static_cast<float>((static_cast<double>(g1) - g0) * scale / 16384.0 / 65536.0 / samples);
    float* f = Floats(buffer);
    for (int32_t i = 0; i < samples; ++i) f[i] *= a + step * static_cast<float>(i);
}

// Gain g, then g += h and h += l after every value.
void ParabolicRamp(void* buffer, MixFormat format, int32_t samples, double g, double h, double l) {
    if (format == MixFormat::Short) {
        sk::ApplyParabolicRamp16(Shorts(buffer), samples, g, h, l);
        return;
    }
    float* f = Floats(buffer);
    for (int32_t i = 0; i < samples; ++i) {
        f[i] = static_cast<float>(f[i] * g);
        g += h;
        h += l;
    }
}

// --- Fades ---------------------------------------------------------------------------

void Fade(void* buffer, MixFormat format, int32_t samples, int64_t from, int64_t length, int32_t volume, int32_t shape,
          bool cosine, bool rising) {
    // samples counts single values, two per frame, while from and length are frames, hence the
    // doublings below. from is the distance from the start of the fade, so a window can enter a
    // fade midway. A length of 0 leaves the buffer unchanged and would otherwise be a divisor.
    if (samples <= 0 || length <= 0 || buffer == nullptr) return;
    // The sign turns for a falling fade. For the parabola this makes the two mirror images in
    // time: at shape 100 the rise starts at twice the average slope and flattens out, and the fall
    // starts flat and steepens.
    const double s = std::clamp(shape, -100, 100) * (rising ? 1 : -1);
    const double L = 2.0 * static_cast<double>(length);
    const double i0 = 2.0 * static_cast<double>(from);
    const double v = volume / kUnity;
    if (cosine) {
        // cos(π·i/L) steps by a rotation: one cosine and sine per window, not per value.
        const double turn = std::numbers::pi / L;
        const double turnCos = std::cos(turn), turnSin = std::sin(turn);
        double c = std::cos(turn * i0), sn = std::sin(turn * i0);
        // Blends a half cosine with a straight line by s: 100 is the pure cosine, 0 the pure line,
        // and a negative s bends the line the other way. At the middle, i = L / 2, the gain is v /
        // 2 for every s.
        const auto gain = [&](double i) {
            // cos(x + π) = −cos(x) for the rising fade.
            return rising ? v * (s * 0.005 * (1 - c) + (1 - s * 0.01) * i / L)
                          : v * (s * 0.005 * (c + 1) + (1 - s * 0.01) * (L - i) / L);
        };
        const auto step = [&] {
            // The new cosine waits in next because the sine below still needs the old one;
            // assigning c first would spoil the rotation.
            const double next = c * turnCos - sn * turnSin;
            sn = sn * turnCos + c * turnSin;
            c = next;
        };
        if (format == MixFormat::Short) {
            int16_t* p = Shorts(buffer);
            for (int32_t k = 0; k < samples; ++k, step()) p[k] = static_cast<int16_t>(p[k] * gain(i0 + k));
        } else {
            float* p = Floats(buffer);
            for (int32_t k = 0; k < samples; ++k, step()) p[k] = static_cast<float>(p[k] * gain(i0 + k));
        }
        return;
    }
    const double start = rising ? 0.0 : v;
    // The parabola is built from differences: h is the first increment and l the change of the
    // increment per value. With v = 1, length 50 and shape 100, a rising fade has L = 100, slope
    // 0.01, h = 0.02 and l = −0.0002.
    const double slope = ((rising ? v : 0.0) - start) / L;
    const double h = slope * (s + 100) / 100;
    const double l = (slope - h) * 2 / L;
    // Where the fade stands at the first value of the window.
    const double g = start + i0 * h + l * i0 * (i0 - 1) / 2;
    // Without a bend l is 0 and the fade is a straight line, so the integer ramp can do it; its
    // gains are in units of 1/65536.
    if (format == MixFormat::Short && s == 0) {
        const double g1 = g + samples * h;
        sk::ApplyGainRamp16(Shorts(buffer), samples, static_cast<int32_t>(std::lround(g * 65536)),
                            static_cast<int32_t>(std::lround(g1 * 65536)));
        return;
    }
    // After i0 values the increment itself has moved by i0 × l. Passing the plain h would restart
    // the bend in every window and leave a kink at the window's edge.
    ParabolicRamp(buffer, format, samples, g, h + i0 * l, l);
}

// --- Curves ---------------------------------------------------------------------------

const ObjectCurve* ActiveCurve(PlayListEntry* ple, int32_t id) {
    // Null stands for three cases: the curve is off, it cannot be found, or it has no points.
    // Callers then use the fixed volume or pan, or skip the effect.
    if (!ORFXIsActive(ple, id)) return nullptr;
    const ObjectCurve* curve = ORFXFindCurve(ple, id);
    return curve != nullptr && !curve->oc_Points.empty() ? curve : nullptr;
}

int32_t CurveValue(const PlayListEntry* ple, int64_t at, int32_t id, const ObjectMixTrack& track) {
    // A position outside 32 bits is held at the limit instead of wrapping round to an unrelated
    // place on the curve. The value clamp below needs lowerBound <= upperBound.
    const auto position = static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN, INT32_MAX));
    return std::clamp(ORFXGetValueAt(ple, position, id), track.lowerBound, track.upperBound);
}

// Calls piece(first, count, valueAtFirst, valueAtEnd) for the pieces of
// [a, b) between the breaks (nextBreak(x): the first break after x).
template <class NextBreak, class ValueAt, class Piece>
void ForEachPiece(int64_t a, int64_t b, NextBreak nextBreak, ValueAt valueAt, Piece piece) {
    // nextBreak has to return more than x0, or the walk would stand still. Neighbouring pieces
    // share the value at their common break, so they join without a step. The range [0, 100) with
    // breaks at 30 and 70 gives pieces of 30, 40 and 30 frames; an empty range gives none.
    for (int64_t x0 = a; x0 < b;) {
        const int64_t x1 = std::min(b, nextBreak(x0));
        piece(x0, x1 - x0, valueAt(x0), valueAt(x1));
        x0 = x1;
    }
}

// Walks the object's own curve over [a, b). The search for breaks runs in curve time, but the
// breaks it returns and the values at them are in arrangement positions, so the piece callback
// needs no conversion.
template <class Piece>
void ForEachCurvePiece(const PlayListEntry* ple, const ObjectCurve* curve, int32_t id, const ObjectMixTrack& track,
                       int64_t a, int64_t b, Piece piece) {
    const std::vector<CurvePoint>& points = curve->oc_Points;
    // The points hold curve time; the pieces run in arrangement samples.
    const double factor = ObjectCurveTempoFactor(ple);
    const auto nextBreak = [&](int64_t x) {
        const int64_t t = CurveTimeFromArrangement(ple, factor, x);
        // The binary search relies on the points being sorted by Position. Once no later point is
        // left, INT64_MAX lets the rest of the range be a single piece.
        for (auto next = std::upper_bound(points.begin(), points.end(), t,
                                          [](int64_t p, const CurvePoint& c) { return p < c.Position; });
             next != points.end(); ++next) {
            // Truncation can map a point back onto x: the break is after x.
            const int64_t at = ArrangementFromCurveTime(ple, factor, next->Position);
            if (at > x) return at;
        }
        return INT64_MAX;
    };
    ForEachPiece(a, b, nextBreak, [&](int64_t x) { return CurveValue(ple, x, id, track); }, piece);
}

// The same over the track's curve of the id, when it is on; false when not.
template <class Piece>
bool ForEachTrackCurvePiece(const ObjectMixTrack& track, int32_t id, int64_t a, int64_t b, Piece piece) {
    // False means that nothing was touched, so the caller still has to apply its fixed volume or
    // pan.
    if (track.project == nullptr || !MasterFXIsActive(track.curves, id)) return false;
    // Envelope walks hold the list lock, which every change of the points takes.
    CListAccess lock;
    const NodeList* points = &track.curves->si_TrackCurves[id].tec_Points;
    const int64_t length = track.project->pi_Size;
    const auto nextBreak = [&](int64_t x) {
        // The search starts at the head for each break and takes the first later node, so the
        // nodes have to be in time order.
        for (auto* p = ListFirstAs<RubberListEntry>(const_cast<NodeList*>(points)); p != nullptr; p = ListNextAs(p))
            if (p->rle_StartZeit > x) return int64_t{p->rle_StartZeit};
        // The project's end is a break of its own after the last point. The comparison is strict
        // because returning length for x == length would stall ForEachPiece.
        return x < length ? length : INT64_MAX;
    };
    const auto valueAt = [&](int64_t x) {
        const auto at = static_cast<int32_t>(std::clamp<int64_t>(x, 0, INT32_MAX));
        return std::clamp(GetTrackCurveValueAt(track.project, track.curves, at, id), track.lowerBound,
                          track.upperBound);
    };
    ForEachPiece(a, b, nextBreak, valueAt, piece);
    return true;
}

// Volume curve pieces as gains (value + 32768) / 4 over the frames from arrangement frame a.
auto VolumePieces(void* work, MixFormat format, int64_t a, int32_t scale) {
    // The captures are copies, since the parameters are gone by the time the piece callback runs.
    // A curve value of −32768 becomes gain 0, 0 becomes 8192 (half) and 32767 becomes 16383, just
    // under unity. The piece's frames are doubled because GainRamp counts single values.
    return [=](int64_t x, int64_t n, int32_t v0, int32_t v1) {
        void* at = static_cast<uint8_t*>(work) + (x - a) * MixFrameBytes(format);
        GainRamp(at, format, static_cast<int32_t>(n * 2), (v0 + 32768) / 4, (v1 + 32768) / 4, scale);
    };
}

// The object's volume curve over the frames from arrangement frame a; false
// when it is off.
bool ApplyObjectVolumeCurve(PlayListEntry* ple, const ObjectMixTrack& track, void* work, MixFormat format, int64_t a,
                            int32_t frames, int32_t scale) {
    // scale brings in the object's volume where nothing else does; in a fade part it is 65535,
    // because the fade multiplies by the volume itself.
    const ObjectCurve* curve = ActiveCurve(ple, kCurveVolume);
    if (curve == nullptr) return false;
    ForEachCurvePiece(ple, curve, kCurveVolume, track, a, a + frames, VolumePieces(work, format, a, scale));
    return true;
}

// Carries what a curve lookup needs through the untyped context pointer of the filter curve
// functions. It lives on the caller's stack and holds plain pointers, so it is good for the
// duration of that call only.
struct ObjectCurveContext {
    const PlayListEntry* ple;
    const ObjectMixTrack* track;
    int32_t id;
};

int32_t ObjectCurveValue(const void* context, int64_t position) {
    const auto* c = static_cast<const ObjectCurveContext*>(context);
    return CurveValue(c->ple, position, c->id, *c->track);
}

// The object's filter, distortion and AUX send curves (ids 1 to 5) over the
// frames from arrangement frame a, which lie `busAt` frames into the AUX
// buses. Filters and distortion run on the track's filter states with the
// track's kernels; a send curve adds the buffer into its bus at the curve's
// level ÷ 16384, moving linearly between the curve's points.
void ApplyObjectEffectCurves(PlayListEntry* ple, const ObjectMixTrack& track, void* work, MixFormat format, int64_t a,
                             int32_t frames, int32_t busAt) {
    if (!ple->ple_CurveFXFlags.IsAnySet()) return;
    for (int32_t id : {kCurveSmoothFilter, kCurveSharpFilter, kCurveDistortion}) {
        // The filter and distortion states belong to the track's record, so without one these
        // curves are skipped. They run one after the other on the same buffer, each on the result
        // of the one before.
        if (track.curves == nullptr || ActiveCurve(ple, id) == nullptr) continue;
        const int32_t rate = track.project != nullptr ? track.project->pi_Periods : 0;
        const ObjectCurveContext context{ple, &track, id};
        if (format == MixFormat::Float)
            ApplyFilterCurveFloat(track.curves, id, rate, a, Floats(work), frames, &ObjectCurveValue, &context);
        else
            ApplyFilterCurve16(track.curves, id, rate, a, Shorts(work), frames, &ObjectCurveValue, &context);
    }
    // The sends tap the buffer after the object's volume curve and filters, but before the fades,
    // the track's envelope, the balance and the pan.
    for (int32_t bus = 0; bus < 2; ++bus) {
        const int32_t id = bus == 0 ? kCurveAuxSend0 : kCurveAuxSend1;
        const ObjectCurve* curve = ActiveCurve(ple, id);
        if (curve == nullptr) continue;
        ForEachCurvePiece(ple, curve, id, track, a, a + frames, [&](int64_t x, int64_t n, int32_t v0, int32_t v1) {
            // Two offsets are at work: x − a counts inside the work buffer, busAt + x − a inside
            // the bus. With a window at 1000, a region from 1200 and a piece at 1300, the piece is
            // read at frame 100 and lands at bus frame 300.
            const auto at = static_cast<int32_t>(busAt + (x - a));
            const float g0 = static_cast<float>(CurveLevel(v0)) / 16384.0f;
            const float g1 = static_cast<float>(CurveLevel(v1)) / 16384.0f;
            const auto count = static_cast<int32_t>(n);
            if (format == MixFormat::Float)
                AddToAuxBusFloat(bus, at, Floats(work) + 2 * (x - a), count, g0, g1);
            else
                AddToAuxBus16(bus, at, Shorts(work) + 2 * (x - a), count, g0, g1);
        });
    }
}

// The track's volume curve (its envelope); false when it is off.
bool ApplyVolumeEnvelope(const ObjectMixTrack& track, void* work, MixFormat format, int64_t a, int32_t frames,
                         int32_t scale) {
    // When this returns false, scale has not been applied either, and the caller has to bring in
    // the volume itself.
    return ForEachTrackCurvePiece(track, kCurveVolume, a, a + frames, VolumePieces(work, format, a, scale));
}

// One side of a stereo source ramped from gain g0 to g1 (1/32768), the other as it is.
void AddRamped(const void* source, void* destination, MixFormat format, int32_t frames, bool rampRight, int32_t g0,
               int32_t g1, bool copy) {
    if (format == MixFormat::Short) {
        if (rampRight)
            sk::MixStereo16RampRight(Shorts(const_cast<void*>(source)), Shorts(destination), frames, g0, g1, 0, copy);
        else
            sk::MixStereo16RampLeft(Shorts(const_cast<void*>(source)), Shorts(destination), frames, g0, g1, 0, copy);
        return;
    }
    const auto* s = static_cast<const float*>(source);
    float* d = Floats(destination);
    const float first = static_cast<float>(g0) / 32768.0f;
    // Divides by frames, so it must not be 0; AddPanPiece returns before it gets here with an
    // empty piece.
    const auto step = static_cast<float>((static_cast<double>(g1) - g0) / frames / 32768.0);
    // r picks the ramped channel of the interleaved pair, and 1 − r the one that passes unchanged.
    const int r = rampRight ? 1 : 0;
    if (copy) {
        for (int32_t f = 0; f < frames; ++f) {
            d[2 * f + r] = s[2 * f + r] * (first + step * static_cast<float>(f));
            d[2 * f + 1 - r] = s[2 * f + 1 - r];
        }
        return;
    }
    for (int32_t f = 0; f < frames; ++f) {
        d[2 * f + r] += s[2 * f + r] * (first + step * static_cast<float>(f));
        d[2 * f + 1 - r] += s[2 * f + 1 - r];
    }
}

// A pan value v >= 0 keeps the left side and lowers the right to (0x7FFF − v)/32768; v < 0 the mirror.
void AddPanPiece(const void* source, void* destination, MixFormat format, int32_t frames, int32_t v0, int32_t v1,
                 bool copy) {
    // A piece split at its zero crossing can have an empty half, which ends here.
    if (frames <= 0) return;
    // A piece whose ends have opposite signs fits neither branch and would add nothing, which is
    // why PanPieces splits it first. As an example of the law, v = 16383 lowers the right side to
    // 16384 / 32768 = 0.5.
    if (v0 >= 0 && v1 >= 0)
        AddRamped(source, destination, format, frames, true, 0x7FFF - v0, 0x7FFF - v1, copy);
    else if (v0 <= 0 && v1 <= 0)
        AddRamped(source, destination, format, frames, false, 0x7FFF + v0, 0x7FFF + v1, copy);
}

// Source and destination are addressed by the same offset from a, so both buffers have to begin at
// arrangement frame a.
auto PanPieces(const void* work, void* out, MixFormat format, int64_t a, bool copy) {
    return [=](int64_t x, int64_t n, int32_t v0, int32_t v1) {
        const int32_t bytes = MixFrameBytes(format);
        const auto* src = static_cast<const uint8_t*>(work) + (x - a) * bytes;
        auto* dst = static_cast<uint8_t*>(out) + (x - a) * bytes;
        const auto count = static_cast<int32_t>(n);
        // From v0 = −100 to v1 = 300 over 400 frames the line crosses zero after −100 × 400 / −400
        // = 100 frames: the first 100 frames bring the left side back to full, the other 300 lower
        // the right. The product is 64-bit because a pan value times a long piece can exceed 32
        // bits.
        if ((v0 < 0 && v1 > 0) || (v0 > 0 && v1 < 0)) {
            // The side that is lowered changes where the line crosses 0.
            const auto cross = static_cast<int32_t>(static_cast<int64_t>(v0) * n / (v0 - v1));
            AddPanPiece(src, dst, format, cross, v0, 0, copy);
            AddPanPiece(src + cross * bytes, dst + cross * bytes, format, count - cross, 0, v1, copy);
        } else {
            AddPanPiece(src, dst, format, count, v0, v1, copy);
        }
    };
}

bool AddWithObjectPanCurve(PlayListEntry* ple, const ObjectMixTrack& track, const void* work, void* out,
                           MixFormat format, int64_t a, int32_t frames, bool copy) {
    const ObjectCurve* curve = ActiveCurve(ple, kCurvePan);
    if (curve == nullptr) return false;
    ForEachCurvePiece(ple, curve, kCurvePan, track, a, a + frames, PanPieces(work, out, format, a, copy));
    return true;
}

bool AddWithTrackPanCurve(const ObjectMixTrack& track, const void* work, void* out, MixFormat format, int64_t a,
                          int32_t frames, bool copy) {
    // With more than two outputs the pan curve is not used here; AddToTrack then goes on with a
    // centred pan.
    if (track.outputChannels > 2) return false;
    return ForEachTrackCurvePiece(track, kCurvePan, a, a + frames, PanPieces(work, out, format, a, copy));
}

// b > 0 lowers the left channel to 1 − b, b < 0 the right to 1 + b.
void ApplyBalance(void* work, MixFormat format, int32_t frames, float balance) {
    // Zero would change nothing, and a NaN would pass through the clamp and reach the samples.
    if (!(balance != 0.0f) || std::isnan(balance)) return;
    const double b = std::clamp<double>(balance, -1.0, 1.0);
    const int channel = b > 0 ? 0 : 1;
    const double g = b > 0 ? 1 - b : 1 + b;
    if (format == MixFormat::Short) {
        // The gain becomes a fixed-point number with 16 fraction bits: a balance of 0.5 gives
        // 32768, which turns a sample of 1000 into 500. The shift rounds downwards, so −3 becomes
        // −2.
        const auto fixed = static_cast<int64_t>(g * 65536);
        int16_t* s = Shorts(work);
        for (int32_t f = 0; f < frames; ++f) s[2 * f + channel] = static_cast<int16_t>((s[2 * f + channel] * fixed) >> 16);
        return;
    }
    float* s = Floats(work);
    for (int32_t f = 0; f < frames; ++f) s[2 * f + channel] = static_cast<float>(s[2 * f + channel] * g);
}

// The work buffer into the track buffer.
void AddToTrack(PlayListEntry* ple, const ObjectMixTrack& track, void* work, void* out, MixFormat format, int64_t a,
                int32_t frames, bool copy, bool tail) {
    // A tail skips this branch and the object's pan curve, so it is mixed in stereo even on one
    // side of a mono pair.
    if (track.channels == 1 && !tail) {
        // One side of a mono pair: the object's left channel on the pair's side.
        const int32_t pan = track.monoPairLeft ? -32768 : 32767;
        if (format == MixFormat::Short) {
            ExtractLeft16(Shorts(work), frames);
            sk::MonoToStereo16Pan(Shorts(work), Shorts(out), frames * 2, pan, 0, copy);
            return;
        }
        float* w = Floats(work);
        // Packing the left channel to the front works in place because the read index 2f is never
        // behind the write index f. The stereo content of the work buffer is lost by it.
        for (int32_t f = 0; f < frames; ++f) w[f] = w[2 * f];
        if (copy) std::fill_n(Floats(out), frames * 2, 0.0f);
        sk::MonoFloatToStereoPan(w, Floats(out), frames * 2, pan);
        return;
    }
    // The first active pan curve does the whole mix, the object's before the track's; the fixed
    // pan is used when neither runs.
    if (!tail && AddWithObjectPanCurve(ple, track, work, out, format, a, frames, copy)) return;
    if (AddWithTrackPanCurve(track, work, out, format, a, frames, copy)) return;
    const int32_t pan = track.outputChannels > 2 ? 0 : track.pan;
    // Mixed in the track's own buffer (InTrackBuffer): the centre leaves it as it is.
    if (work == out && pan == 0) return;
    if (format == MixFormat::Short)
        sk::MixStereo16Pan(Shorts(work), Shorts(out), frames * 2, pan, 0, copy);
    else
        sk::MixStereoFloatPan(Floats(work), Floats(out), frames * 2, pan, copy);
}

// A 16-bit stereo window that one object covers in its middle with a fixed
// pan is the object's alone: its sound is read and treated in the track's
// buffer itself, and the pan runs there in place (the centre not at all),
// instead of being copied over from the work buffer.
bool InTrackBuffer(PlayListEntry* ple, const ObjectMixTrack& track, const ObjectMixWindow& window, Region region,
                   int64_t a, int64_t b) {
    // Working in place replaces what the track buffer held, so the object must have the window to
    // itself. Fade parts and tails cover only a part of an object and go through the work buffer.
    if (!window.covered || region != Region::Middle || window.format != MixFormat::Short || track.channels != 2)
        return false;
    // a and b are already clipped to the window, so equality means that the middle fills it
    // completely and starts at offset 0 of the track buffer.
    if (a != window.position || b != window.position + window.frames) return false;
    if (ActiveCurve(ple, kCurvePan) != nullptr) return false;
    // These are the cases in which AddWithTrackPanCurve declines, so the two have to be kept in
    // step: a pan curve that ran after all would mix the buffer onto itself.
    return track.outputChannels > 2 || track.project == nullptr || !MasterFXIsActive(track.curves, kCurvePan);
}

bool MixRegion(PlayListEntry* ple, const ObjectMixTrack& track, const ObjectMixWindow& window, void* scratch,
               void* trackBuffer, Region region, int64_t a, int64_t b) {
    // Clips the region to the window. A region that lies outside or is empty counts as done; false
    // comes only from a failed read.
    a = std::max(a, window.position);
    b = std::min(b, window.position + window.frames);
    if (b <= a) return true;
    const auto frames = static_cast<int32_t>(b - a);
    const auto busAt = static_cast<int32_t>(a - window.position);
    const MixFormat format = window.format;
    void* work = InTrackBuffer(ple, track, window, region, a, b) ? trackBuffer : scratch;
    if (!ReadObjectSamples(ple, format, work, frames, a, region != Region::Tail)) return false;
    const int32_t volume = std::clamp(ple->ple_Volume, 0, 65535);
    // Shifts the track volume to the scale of kUnity: −32768 gives 0 and 32767 gives 65535, which
    // is unity.
    const double trackGain = static_cast<double>(track.volume) + 32768;
    // Without end fades on the track, or with an end offset of 0, the end part takes the same path
    // as the middle, and the object's volume is applied as a plain factor.
    const bool endFade = region == Region::EndFade && track.endFades && ple->ple_TempEndOffset > 0;
    if (region == Region::StartFade || endFade) {
        // The fade carries the object's volume.
        const bool curveRan = ApplyObjectVolumeCurve(ple, track, work, format, a, frames, 65535);
        ApplyObjectEffectCurves(ple, track, work, format, a, frames, busAt);
        if (region == Region::StartFade && (ple->ple_MixFlags & PLE_MIX_NO_START_FADE) == 0)
            ApplyStartFade(work, format, frames * 2, a - ple->ple_StartZeit, ple->ple_TempStartOffset, volume,
                           ple->ple_StartFadeShape, (ple->ple_MixFlags & PLE_MIX_COSINE_START_FADE) != 0);
        if (endFade && (ple->ple_MixFlags & PLE_MIX_NO_END_FADE) == 0) {
            // The fade is placed from the object's end backwards: with the end at 1000 and an
            // offset of 200 it starts at 800, and a window that begins at 850 enters it 50 frames
            // in.
            const int64_t fadeStart = int64_t{ple->ple_TempEndZeit} - ple->ple_TempEndOffset;
            ApplyEndFade(work, format, frames * 2, a - fadeStart, ple->ple_TempEndOffset, volume,
                         ple->ple_EndFadeShape, (ple->ple_MixFlags & PLE_MIX_COSINE_END_FADE) != 0);
        }
        // The envelope stands left of the && because it has to run even after an object curve; the
        // fixed track volume is the fallback when neither was active.
        if (!ApplyVolumeEnvelope(track, work, format, a, frames, 65535) && !curveRan)
            ConstantGain(work, format, frames * 2, trackGain);
    } else {
        const bool curveRan = ApplyObjectVolumeCurve(ple, track, work, format, a, frames, volume);
        ApplyObjectEffectCurves(ple, track, work, format, a, frames, busAt);
        // The object's volume must enter exactly once: through its own curve if that ran,
        // otherwise through the envelope's scale, otherwise through the constant gain. A trackGain
        // of 65535 with a volume of 32768 gives 32768, about half.
        if (!ApplyVolumeEnvelope(track, work, format, a, frames, curveRan ? 65535 : volume) && !curveRan)
            ConstantGain(work, format, frames * 2, trackGain * volume / kUnity);
    }
    // The object's pan (its left and right gains, as the object's volume
    // dialog and the linked edits set it), then a balance read from a project
    // file: the same law, each lowering one side.
    ApplyBalance(work, format, frames, ple->ple_Pan);
    ApplyBalance(work, format, frames, ple->ple_Balance);
    // The chain gets the sound with its volume, fades and balance applied, but before any pan and
    // before other objects are added.
    g_effects.load(std::memory_order_acquire)->RunObjectChain(ple, work, frames, format, track.project);
    // When the work was done in the track buffer, a equals window.position, so the target below is
    // the work pointer itself, which AddToTrack recognises.
    const int32_t bytes = MixFrameBytes(format);
    AddToTrack(ple, track, work, static_cast<uint8_t*>(trackBuffer) + (a - window.position) * bytes, format, a, frames,
               window.covered, region == Region::Tail);
    return true;
}

PlayListEntry* NextObject(PlayListEntry* ple) { return ListNextAs(ple); }

// Gives the position where the following object takes over. An object ending at 1000 is cut at 800
// when the next one starts there; INT64_MAX means no cut, because there is no next object or it is
// joined to this one and both sound through the overlap. This relies on the list being in start
// order.
int64_t CutOf(PlayListEntry* ple) {
    PlayListEntry* next = NextObject(ple);
    if (next == nullptr || (next->ple_Flags & PLE_JOINED_PREV) != 0) return INT64_MAX;
    return next->ple_StartZeit;
}

}  // namespace

// The base class is the dry behaviour: no chain runs and a tail lasts 0 frames, whatever the tail
// bit says.
bool IObjectEffectSeam::RunObjectChain(PlayListEntry*, void*, int32_t, MixFormat, const ProjektInfo*) { return false; }
int32_t IObjectEffectSeam::EffectTailFrames() { return 0; }
// Returning the stored bit means that MixObject, which writes the answer back, leaves it as it
// was.
bool IObjectEffectSeam::ObjectHasTail(PlayListEntry* ple) { return (ple->ple_TailWord & 1) != 0; }
void IObjectEffectSeam::ObjectChainEnded(PlayListEntry*) {}

void SetObjectEffectSeam(IObjectEffectSeam* seam) {
    // MixObject keeps the pointer it loaded for its tail questions while each region loads it
    // again, so a swap belongs between mixing passes if an object is to see one seam throughout.
    g_effects.store(seam != nullptr ? seam : &g_dryEffects, std::memory_order_release);
}

void InstallObjectChainEffects() { SetObjectEffectSeam(&g_chainEffects); }

void ApplyStartFade(void* buffer, MixFormat format, int32_t samples, int64_t from, int64_t length, int32_t volume,
                    int32_t shape, bool cosine) {
    Fade(buffer, format, samples, from, length, volume, shape, cosine, true);
}

void ApplyEndFade(void* buffer, MixFormat format, int32_t samples, int64_t from, int64_t length, int32_t volume,
                  int32_t shape, bool cosine) {
    Fade(buffer, format, samples, from, length, volume, shape, cosine, false);
}

bool MixObject(PlayListEntry* ple, const ObjectMixTrack& track, const ObjectMixWindow& window, void* work,
               void* trackBuffer, int64_t cutAt) {
    // Nothing to mix counts as success, here and for the media kinds below, so that the track's
    // walk goes on to the next object.
    if (ple == nullptr || window.frames <= 0) return true;
    const SampleInfo* media = ple->ple_SampleInfo;
    if (media == nullptr ||
        (media->si_Flags & (SI_FLAG_MIDI | SI_FLAG_VIDEO | SI_FLAG_PICTURE | SI_FLAG_3D_EFFECT | SI_FLAG_TITLE)) != 0)
        return true;
    const int64_t start = ple->ple_StartZeit;
    const int64_t end = ple->ple_TempEndZeit;
    // Overlapping fades would put the end of the start fade behind the beginning of the end fade.
    // At a length of 100, offsets of 60 and 50 are turned away, while 60 and 40 are mixed with an
    // empty middle.
    if (end - start < int64_t{ple->ple_TempStartOffset} + ple->ple_TempEndOffset) {
        AudioTrace("***************************** PLE->ple_TempStartOffset+PLE->ple_TempEndOffset) > "
                  "(PLE->ple_TempEndZeit-PLE->ple_StartZeit)***\n");
        return true;
    }
    IObjectEffectSeam* effects = g_effects.load(std::memory_order_acquire);
    // A cut shortens the sound but does not move the fades. With the end at 1000, an end offset of
    // 100 and a cut at 800, fadeOutStart is min(900, 800) = 800, so the end fade part is empty and
    // the middle runs up to the cut.
    const int64_t sounds = std::min(end, cutAt);
    const int64_t fadeInEnd = std::min(start + ple->ple_TempStartOffset, sounds);
    const int64_t fadeOutStart = std::min(end - ple->ple_TempEndOffset, sounds);
    // The parts run in time order because the filter states and effect chains carry on from one to
    // the next. A failed read ends the object at once.
    if (!MixRegion(ple, track, window, work, trackBuffer, Region::StartFade, start, fadeInEnd) ||
        !MixRegion(ple, track, window, work, trackBuffer, Region::Middle, fadeInEnd, fadeOutStart) ||
        !MixRegion(ple, track, window, work, trackBuffer, Region::EndFade, fadeOutStart, sounds))
        return false;
    // The window that reaches the object's end asks, once its sound went
    // through the effects, whether they still have data: they then ring out
    // for the effect-tail length.
    if (window.position < sounds && sounds <= window.position + window.frames) {
        // The answer is kept in the object because the following windows no longer contain its end
        // but still have to decide about the tail. An end exactly on the window's right edge
        // belongs to this window and not to the next.
        if (effects->ObjectHasTail(ple))
            ple->ple_TailWord |= 1u;
        else
            ple->ple_TailWord &= ~1u;
    }
    // Mixing backwards gives no tail, and a negative length from the seam counts as 0.
    const int64_t tail =
        (ple->ple_TailWord & 1) != 0 && !window.backwards ? std::max(0, effects->EffectTailFrames()) : 0;
    // Without a tail this range is empty, as sounds is never beyond end, and MixRegion returns at
    // once.
    if (!MixRegion(ple, track, window, work, trackBuffer, Region::Tail, end, sounds + tail)) return false;
    const int64_t last = sounds + tail;
    // The window that holds the last frame, tail included, reports the end; doing so at the end of
    // the sound would stop chains that still have to ring out.
    if (window.position < last && last <= window.position + window.frames) effects->ObjectChainEnded(ple);
    return true;
}

bool MixTrackObjects(SampleInfo* track, const ObjectMixTrack& mixTrack, const ObjectMixWindow& window, void* work,
                     void* trackBuffer) {
    if (track == nullptr) return true;
    // The stored count limits the walk, so a list that runs on past it or loops back cannot hold
    // up the mixer.
    int32_t budget = track->si_PlayListEntryCount;
    ObjectMixTrack withCurves = mixTrack;
    // A caller that names no curve record gets the track's own. The change is made in a copy, as
    // mixTrack is const.
    if (withCurves.curves == nullptr) withCurves.curves = track;
    for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr && budget-- > 0;
         ple = NextObject(ple)) {
        if (!MixObject(ple, withCurves, window, work, trackBuffer, CutOf(ple))) return false;
    }
    return true;
}

// Tells whether the full-level middle of one object fills the window, which is what lets the mix
// copy into the track buffer instead of adding. For position 1000 and 512 frames the middle has to
// reach from 1000 to 1512. An empty window of the track gives false too.
bool FindCoveringObject(SampleInfo* track, int64_t position, int32_t frames) {
    if (track == nullptr) return false;
    const int64_t w1 = position + frames;
    bool covered = false;
    int32_t budget = track->si_PlayListEntryCount;
    for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr && budget-- > 0;
         ple = NextObject(ple)) {
        // The same end that MixObject uses for the sound: the object's own end or the cut,
        // whichever comes first.
        const int64_t end = std::min<int64_t>(ple->ple_TempEndZeit, CutOf(ple));
        // An effect tail in the window adds onto what follows it.
        if ((ple->ple_TailWord & 1) != 0 && end < w1 &&
            position < end + g_effects.load(std::memory_order_acquire)->EffectTailFrames())
            return false;
        // Objects that merely touch the window's edges do not count, since both ranges exclude
        // their last position.
        if (w1 <= ple->ple_StartZeit || end <= position) continue;
        // Two objects in one window, or one with a fade or a gap in it: no.
        if (covered) return false;
        const int64_t middleStart = int64_t{ple->ple_StartZeit} + ple->ple_TempStartOffset;
        // A cut before the end fade also ends the middle, so a window that reaches past the cut is
        // not covered.
        const int64_t middleEnd = std::min<int64_t>(end, int64_t{ple->ple_TempEndZeit} - ple->ple_TempEndOffset);
        if (position < middleStart || w1 > middleEnd) return false;
        covered = true;
    }
    return covered;
}

// Several knobs can share a curve index: 1 and 4 both give 1. Knob 2 gives −1, so the result is
// not a usable index for every knob.
int32_t KnobToCurveIndex(int32_t knob) { return knob <= 1 ? knob : knob - 3; }
