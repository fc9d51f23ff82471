// Curve edits, curve templates and template files.

#include "engine/video/keyframes/curve_edits.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/messages/message_box.h"
#include "core/text/round_to_int.h"
#include "engine/video/keyframes/rubber_pointer.h"
#include "model/arrangement/object_curves.h"
#include "model/projects/object_curve_chunks.h"

namespace vidcraft::video::keyframes {

namespace {

ICurveEditServices g_defaultServices;
// Holds a valid pointer at all times, because the setter replaces null by the default object. The
// services are not owned and must outlive their use here.
std::atomic<ICurveEditServices*> g_services{&g_defaultServices};

// Leaves the pointer standing at r; callers set the position again before they rely on it.
double ValueAtPosition(IKfaRubberPointer& p, double r) {
    p.SetPosition(r);
    return p.GetValue();
}

// Puts a key with the curve's own value at r.
void Pin(IKfaRubberPointer& p, double r) {
    // GetValue and SetValue take no position, so the pointer must be moved first.
    p.SetPosition(r);
    p.SetValue(p.GetValue());
}

// Keys clipped to 0..1 in order: a key below 0 moves to 0 with the value
// towards its next key (dropped when that is not above 0); the first key
// above 1 moves to 1 with the value from its previous key, and every key
// after it is dropped.
void ClipToObject(RubberPairs& keys) {
    RubberPairs out;
    out.reserve(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const TRubberPair& k = keys[i];
        if (k.position < 0.0) {
            // Of several keys below 0 only the last can yield a key, as the others have no next
            // key above 0. Keys (-0.5, 0) and (0.5, 1) give (0, 0.5).
            if (i + 1 < keys.size() && keys[i + 1].position > 0.0)
                out.push_back({0.0, InterpolateLinear(k.position, k.value, keys[i + 1].position, keys[i + 1].value, 0.0)});
        } else if (k.position > 1.0) {
            // Interpolates from the last key kept, which may be the one just made at 0. A key
            // already at 1 is not doubled.
            if (!out.empty() && out.back().position < 1.0)
                out.push_back({1.0, InterpolateLinear(out.back().position, out.back().value, k.position, k.value, 1.0)});
            break;
        } else {
            out.push_back(k);
        }
    }
    keys.swap(out);
}

}  // namespace

void SetCurveEditServices(ICurveEditServices* services) {
    // Null brings back the default services.
    g_services.store(services != nullptr ? services : &g_defaultServices);
}

// Moves, stretches and reshapes the keys between rangeStart and rangeEnd. It works on a copy of
// the key list and hands it back whole at the end; only the two pins are set on the curve
// beforehand.
void KfaRubberEdit::Apply(IKfaRubberPointer& p) const {
    g_services.load()->RecordFeatureUse("SESSION", "EditKFARubberBand");
    const double from = rangeStart;
    const double to = rangeEnd;
    // The pins give the range a key at both ends, so there is something to move even where the
    // curve had no keys, and the curve outside keeps its course.
    Pin(p, from);
    Pin(p, to);
    const double step = p.GetPositionStep();
    // Read before the keys change: these are the old values just outside the range, used for the
    // guard keys further down.
    const double vBefore = ValueAtPosition(p, std::max(from - step, 0.0));
    const double vAfter = ValueAtPosition(p, std::min(to + step, 1.0));
    const double span = to - from;
    if (!(span > 0.0)) return;
    // A negative stretch counts as 0. With range 0.2 to 0.4, shift 0.1 and stretch 2, the new
    // range is 0.3 to 0.7.
    const double newSpan = std::max(stretch, 0.0) * span;
    const double newFrom = from + shift;
    const double newTo = newFrom + newSpan;

    RubberPairs keys;
    p.GetKeys(keys);
    RubberPairs moved;
    moved.reserve(keys.size() + 2);
    // Indices into moved, not keys, of the range's first and last key; SIZE_MAX means none.
    size_t first = SIZE_MAX;
    size_t last = SIZE_MAX;
    for (const TRubberPair& k : keys) {
        const double x = k.position;
        if (x < from) {
            // With overwrite, outside keys stay put and those under the new range vanish. Without
            // it, they are squeezed or spread to fit the space left: with from 0.2 and newFrom
            // 0.3, a key at 0.1 goes to 0.15.
            if (overwrite) {
                if (x < newFrom) moved.push_back(k);
            } else if (newFrom > 0.0) {
                moved.push_back({x * newFrom / from, k.value});
            }
        } else if (x <= to) {
            // A range shrunk to nothing loses its keys; first then stays SIZE_MAX and the
            // reshaping below is skipped.
            if (std::fabs(newSpan) < 1e-12) continue;
            if (first == SIZE_MAX) first = moved.size();
            last = moved.size();
            moved.push_back({(x - from) * newSpan / span + newFrom, k.value});
        } else if (overwrite) {
            if (x > newTo) moved.push_back(k);
        } else if (newTo < 1.0) {
            // A key beyond the object's end (to >= 1) keeps its place and is clipped below.
            moved.push_back({to < 1.0 ? newTo + (x - to) * (1.0 - newTo) / (1.0 - to) : x, k.value});
        }
    }

    if (first != SIZE_MAX) {
        // first and last are used again afterwards, so this relies on smoothing keeping the number
        // and order of keys.
        SmoothRubberPairs(moved, moved[first].position, moved[last].position, smoothing, p.GetDuration());
        const TRubberPair f = moved[first];
        const TRubberPair l = moved[last];
        // Keys of one position leave the line through the ends undefined:
        // the mean of the end values is the reference then.
        const bool line = adaptive && !IsNearlyEqual(l.position, f.position);
        const double s = line ? (l.value - f.value) / (l.position - f.position) : 0.0;
        const double q = f.value - s * f.position;
        for (size_t k = first; k <= last; ++k) {
            const double r = line ? s * moved[k].position + q : (f.value + l.value) / 2.0;
            // Scales the distance from the reference, then adds the offset. A value of 0.5 with r
            // = 0.3, scale 2 and offset 0.1 becomes 0.8. In the adaptive case the end keys lie on
            // the line, so only the offset moves them.
            moved[k].value = (moved[k].value - r) * valueScale + valueOffset + r;
        }
        const double b = newFrom - step;
        // A guard key one step outside holds the old value, which confines the change to the
        // range. A key already that close is replaced; otherwise one is inserted and both indices
        // move up.
        if (first > 0 && moved[first - 1].position >= b) {
            moved[first - 1] = {b, vBefore};
        } else {
            moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(first), {b, vBefore});
            ++first;
            ++last;
        }
        const double a = newTo + step;
        if (last + 1 < moved.size() && moved[last + 1].position <= a) {
            moved[last + 1] = {a, vAfter};
        } else {
            moved.insert(moved.begin() + static_cast<std::ptrdiff_t>(last + 1), {a, vAfter});
        }
    }
    ClipToObject(moved);
    ThinOutRubberPairs(moved);
    p.SetKeys(moved);
}

// Lays the template's shape over the range, repeated if loop is set, and replaces the keys there.
// An unreadable template leaves the curve alone.
void KfaPresetEffect::Apply(IKfaRubberPointer& p) {
    if (templateFile.empty()) return;
    RubberPairs shape;
    if (!ReadRubberPairsTemplate(templateFile, shape)) return;
    const double from = rangeStart;
    const double to = rangeEnd;
    const double span = to - from;
    const double step = p.GetPositionStep();
    if (step > span || !(span > 0.0)) return;
    // Keeps the divisions below finite and positive: 0 or a negative number becomes 0.001, NaN or
    // an infinity 1. The corrected value stays in the member.
    if (frequency < 0.001 || !std::isfinite(frequency)) frequency = std::isfinite(frequency) ? 0.001 : 1.0;

    const double vFrom = ValueAtPosition(p, from);
    const double vTo = ValueAtPosition(p, to);
    // Holds the old curve up to one step before the range. It must precede GetKeys to be in the
    // list; at from = 0 it falls inside the range and is erased with the rest.
    Pin(p, std::max(from - step, 0.0));
    RubberPairs all;
    p.GetKeys(all);

    RubberPairs band;
    bool finished = false;
    for (int64_t pass = 0; !finished; ++pass) {
        const double start = from + span / frequency * static_cast<double>(pass);
        const size_t before = band.size();
        for (const TRubberPair& t : shape) {
            double len = span / frequency;
            // A pass that ends before the range does is shortened, so its last key does not meet
            // the next pass's first. Range 0.2 to 0.6, frequency 2 and step 0.01: the first pass
            // ends at 0.395, the second starts at 0.4.
            if (start + len < to) len = (span - step) / frequency;
            double x = len * t.position + start;
            // The shape rides on the straight line between the old end values: 0.5 at amplitude 1,
            // where that line is at 0.2, gives 0.7.
            double y = std::clamp(t.value * amplitude + InterpolateLinear(from, vFrom, to, vTo, x), -1.0, 1.0);
            if (x >= to) {
                // A segment that crosses the end is cut there, with the value it has at that
                // point.
                if (x > to && !band.empty()) y = InterpolateLinear(band.back().position, band.back().value, x, y, to);
                x = to;
                finished = true;
            }
            if (!band.empty() && band.back().position > x) x = band.back().position;
            x = std::clamp(x, from, to);
            band.push_back({x, y});
            if (finished) break;
        }
        // One pass only without loop; a pass that adds nothing can never fill the range.
        if (!loop || band.size() == before) break;
    }
    // The band must begin at the range start, even if the template is empty or its first key comes
    // later.
    if (band.empty() || band.front().position > from) band.insert(band.begin(), {from, vFrom});

    // Both ends are included, since the band brings its own keys for them.
    std::erase_if(all, [&](const TRubberPair& k) { return from <= k.position && k.position <= to; });
    // The band goes where the range's keys were: before the first key after the range.
    const auto at = std::find_if(all.begin(), all.end(), [&](const TRubberPair& k) { return k.position > to; });
    all.insert(at, band.begin(), band.end());
    ThinOutRubberPairs(all);
    p.SetKeys(all);
}

bool SaveRubberPairsTemplate(const std::string& file, IKfaRubberPointer& pointer, double from, double to,
                             int32_t effectId) {
    if (!(to > from)) return false;
    RubberPairs keys;
    pointer.GetKeys(keys);
    RubberPairs range;
    for (const TRubberPair& k : keys) {
        // Stopping here relies on keys in rising order. Those kept are rescaled to 0..1: in a
        // range of 0.2 to 0.6, a key at 0.3 is stored at 0.25.
        if (k.position > to) break;
        if (k.position < from) continue;
        range.push_back({(k.position - from) / (to - from), k.value});
    }
    return WriteRubberPairsTemplate(file, range, effectId);
}

bool WriteRubberPairsTemplate(const std::string& file, const RubberPairs& pairs, int32_t effectId) {
    if (file.empty() || file.size() > kMaxTemplatePath) return false;
    // ORFXFreeCurve is the deleter, so the curve is released on each way out.
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(ORFXCreateCurve(effectId, nullptr, nullptr),
                                                               ORFXFreeCurve);
    if (curve == nullptr) return false;
    curve->oc_Flags = CURVE_FIT_TO_OBJECT;
    curve->oc_Points.reserve(pairs.size());
    for (const TRubberPair& pair : pairs) {
        CurvePoint point{};
        point.Position = RoundToInt(pair.position * 2147483647.0, kRoundNearest);
        // Templates store 1.0 as 32768; readers clamp the value back to 1.0.
        point.Level = std::clamp(RoundToInt(pair.value * 32768.0, kRoundNearest), -32767, 32768);
        point.Second = 0;
        // The exact place, which is what ReadRubberPairsTemplate uses; Position is the same place
        // as a rounded integer.
        point.Param = pair.position;
        curve->oc_Points.push_back(point);
    }
    return SaveCurveFile(curve.get(), file);
}

bool ReadRubberPairsTemplate(const std::string& file, RubberPairs& pairs) {
    // Cleared first, so a failed read leaves an empty list.
    pairs.clear();
    std::unique_ptr<ObjectCurve, void (*)(ObjectCurve*)> curve(
        file.empty() || file.size() > kMaxTemplatePath
            ? nullptr
            : LoadObjectRubberBandFromFile(file, false, CurveFileCheck::Strict),
        ORFXFreeCurve);
    if (curve == nullptr) {
        char text[kMaxTemplatePath + 64];
        // An empty or overlong path is never loaded but ends here too; snprintf cuts a text that
        // does not fit.
        std::snprintf(text, sizeof text, "File\n\n\t%s\n\nis not a valid template.", file.c_str());
        ShowMessageText(text, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    pairs.reserve(curve->oc_Points.size());
    for (const CurvePoint& point : curve->oc_Points) {
        pairs.push_back({std::clamp(point.Param, 0.0, 1.0), RubberValueOf(point.Level)});
    }
    // Stored places out of order (a hand-made file) must not run the band backwards.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const TRubberPair& a, const TRubberPair& b) { return a.position < b.position; });
    return true;
}

}  // namespace vidcraft::video::keyframes
