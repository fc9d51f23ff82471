// The envelope generator's rhythmic pattern and its envelope follower.

#include "model/markers/envelope_generator.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/dialogs/progress_ui.h"
#include "core/events/program_events.h"
#include "core/memory/list_access.h"
#include "model/arrangement/object_curve_navigation.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pointer.h"
#include "model/markers/track_curve_edits.h"
#include "model/markers/track_curve_levels.h"
#include "model/objects/object_queries.h"
#include "core/text/string_table.h"

namespace {

// Indexed by note value 0 to 3. Divided into four beats, these give half a beat, one beat, two
// beats and four beats.
constexpr int32_t kNoteDivisors[4] = {8, 4, 2, 1};

// The object's edited curve: shown and edited, and switched on.
ObjectCurve* EditedObjectCurve(PlayListEntry* ple) {
    for (ListNode* n = ListFirst(&ple->ple_CurveList); n != nullptr; n = ListNext(n)) {
        // The cast relies on the list node being the first part of ObjectCurve.
        auto* c = reinterpret_cast<ObjectCurve*>(n);
        // All bits of the mask must be set, not just one. The first curve that passes is taken.
        if ((c->oc_Flags & CURVE_SELECTED) == CURVE_SELECTED &&
            ORFXIsActive(ple, c->oc_EffectId, c->oc_Key1.data(), c->oc_Key2.data()))
            return c;
    }
    return nullptr;
}

}  // namespace

// Length of one pattern period in samples, or 0 for unusable input, which callers treat as
// failure. At 48000 samples per second, 120 BPM and note value 1 it is 48000 * 240 / 4 / 120 =
// 24000. Very slow tempos are capped at INT32_MAX.
int32_t RhythmicPeriod(int32_t sampleRate, double bpm, int32_t noteValue) {
    if (sampleRate <= 0 || !(bpm > 0.0) || noteValue < 0 || noteValue > 3) return 0;
    const int64_t beats = int64_t{sampleRate} * 240 / kNoteDivisors[noteValue];
    const double period = std::trunc(static_cast<double>(beats) / bpm);
    return period >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(period);
}

int32_t RhythmicLevel(int32_t percent) { return static_cast<int32_t>(int64_t{percent} * 64535 / 100 - 32768); }

// Builds one group of points per period until a period would start at or after end. With a period
// of 1000, atMinimum 20 and atMaximum 30, f is 199, g is 299, h is 501 and half is 250; these
// three parts and the closing sample fill the period exactly.
std::vector<EnvelopeGeneratorPoint> RhythmicEnvelopePoints(const EnvelopeGeneratorSettings& settings, int32_t period,
                                                           int64_t end) {
    std::vector<EnvelopeGeneratorPoint> out;
    if (period <= 0) return out;
    const int64_t a = period;
    const int32_t lo = RhythmicLevel(std::clamp(settings.minimum, 0, 100));
    const int32_t hi = RhythmicLevel(std::clamp(settings.maximum, 0, 100));
    const int64_t f = (a - 1) * std::clamp(settings.atMinimum, 0, 100) / 100;
    // The maximum's share is limited to what the minimum's share leaves, so h cannot become
    // negative and the points stay in order.
    const int64_t g = (a - 1) * std::clamp(settings.atMaximum, 0, 100 - std::clamp(settings.atMinimum, 0, 100)) / 100;
    const int64_t h = a - f - g - 1;
    const int64_t half = h / 2;
    // The shift moves the pattern by up to half a period. At -25 percent of 1000 the first period
    // starts at -250, so positions below 0 can occur, and the last period may run past end.
    for (int64_t s = a * std::clamp(settings.shift, -50, 50) / 100; s < end; s += a) {
        const auto add = [&](int64_t at, int32_t level) { out.push_back({at, level}); };
        switch (settings.shape) {
            case 0:
                // Holds high, then falls: in the example above high at 0 and 299, low at 800 and
                // 999. The next period jumps back to high within one sample.
                add(s, hi);
                if (g > 0) add(s + g, hi);
                add(s + g + h, lo);
                if (f > 0) add(s + a - 1, lo);
                break;
            case 1:
                // Here the two shares are ramp lengths: low at 0, high at 199 and 700, low again
                // at 999.
                add(s, lo);
                if (f > 0) add(s + f, hi);
                add(s + f + h, hi);
                if (g > 0) add(s + a - 1, lo);
                break;
            case 2:
                // A hard step: the low point at 448 and the high point at 449 are neighbours, so
                // no ramp shows between them.
                add(s, lo);
                add(s + f + half - 1, lo);
                add(s + f + half, hi);
                add(s + a - 1, hi);
                break;
            default:
                // Low at 0 and 199, high at 449 and 748. The fall back to low has no point of its
                // own; it runs to the first point of the next period.
                add(s, lo);
                if (f > 0) add(s + f, lo);
                add(s + f + half, hi);
                if (g > 0) add(s + f + half + g, hi);
                break;
        }
    }
    return out;
}

// Source 1 follows the audio, other sources write the rhythmic pattern. The curve and the period
// are checked before the old points go, so a false result from the pattern branch leaves the
// track's curve as it was.
bool GenerateTrackEnvelope(ProjektInfo* pi, SampleInfo* track, const EnvelopeGeneratorSettings& settings) {
    if (pi == nullptr || track == nullptr) return false;
    const int32_t id = GetEditedTrackCurve(track);
    if (id < 0) return false;
    if (settings.source == 1) return ScanTrackEnvelope(pi, track, settings.normalise) == EnvelopeScan::kDone;
    const int32_t period = RhythmicPeriod(pi->pi_Periods, pi->pi_BPM, settings.noteValue);
    if (period <= 0) return false;
    RemoveTrackPointsInRange(track, 0, pi->pi_Size, id);
    for (const EnvelopeGeneratorPoint& p : RhythmicEnvelopePoints(settings, period, pi->pi_Size))
        InsertTrackCurvePair(track, nullptr, static_cast<int32_t>(std::clamp<int64_t>(p.position, 0, INT32_MAX)),
                             p.level, id);
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    return true;
}

// The object counterpart of GenerateTrackEnvelope: the pattern spans the object's length and
// replaces all points of its edited curve.
bool GenerateObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, const EnvelopeGeneratorSettings& settings) {
    if (pi == nullptr || object == nullptr) return false;
    ObjectCurve* curve = EditedObjectCurve(object);
    if (curve == nullptr) return false;
    if (settings.source == 1) return ScanObjectEnvelope(pi, object, settings.normalise) == EnvelopeScan::kDone;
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
            // The point's place as a share of the object's media length; -1 stands in when that
            // length is not positive and no share can be formed.
            const double relative = media > 0 ? static_cast<double>(p.position) / static_cast<double>(media) : -1.0;
            if (InsertSortedPoint(curve, CurveTimeFromMedia(factor, at), p.level, 0, relative) == nullptr) break;
        }
    }
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    BroadcastObjectParameterEvent(nullptr, object, 34, id);
    return true;
}

// ---- The envelope follower ----

namespace {

// The object's media frames from its original start, one frame at a time,
// through its loop when it loops. Reads past the media's end give silence.
class ObjectFrameReader {
public:
    // The media size counts single values, so 96000 values in stereo are 48000 frames. Channel
    // counts other than 2 are read as one channel. Without a valid loop both loop bounds stay 0,
    // which switches off the loop test. A start outside the media makes no pointer and reads as
    // silence.
    ObjectFrameReader(PlayListEntry* ple, bool followLoop) : media_(ple->ple_SampleInfo) {
        channels_ = media_->si_Channels == 2 ? 2 : 1;
        frames_ = media_->si_Size / channels_;
        frame_ = ple->ple_OrigStartSample;
        if ((ple->ple_Flags & PLE_LOOP_ON) != 0 && ple->ple_OrigLoopEnd > ple->ple_OrigLoopStart) {
            loopStart_ = ple->ple_OrigLoopStart;
            loopEnd_ = ple->ple_OrigLoopEnd;
            followLoop_ = followLoop;
        }
        if (frame_ >= 0 && frame_ < frames_) vp_ = CreateVPointerForSample(media_, frame_ * channels_, VP_READ);
    }
    ~ObjectFrameReader() {
        if (vp_ != nullptr) FreeVPointer(vp_);
    }
    // The reader owns its pointer and frees it in the destructor; a copy would free it twice.
    ObjectFrameReader(const ObjectFrameReader&) = delete;
    ObjectFrameReader& operator=(const ObjectFrameReader&) = delete;

    // A pointer could be made where there is media to read.
    bool Opened() const { return vp_ != nullptr || frame_ < 0 || frame_ >= frames_; }
    // False when a read failed or the loop end stops a reader that does not follow it.
    bool ok() const { return ok_; }

    // The largest magnitude of the frame's values, on the 16-bit scale.
    int32_t NextFramePeak() {
        // A failure is permanent: later calls return 0, so a caller may finish its block and check
        // ok() afterwards.
        if (!ok_) return 0;
        // Tested before reading, so the loop's end frame is not played: a loop from 100 to 300
        // goes from frame 299 to frame 100.
        if (loopEnd_ > loopStart_ && frame_ >= loopEnd_) {
            if (!followLoop_) {
                // Stopping sets this flag and leaves ok_ true, so a caller that does not follow
                // the loop must ask Stopped() as well.
                stopped_ = true;
                return 0;
            }
            frame_ = loopStart_;
            // The pointer counts single values, hence the multiplication by the channel count.
            if (vp_ != nullptr && !MovePointer(vp_, frame_ * channels_)) ok_ = false;
        }
        int32_t peak = 0;
        if (vp_ != nullptr && frame_ >= 0 && frame_ < frames_) {
            for (int32_t c = 0; c < channels_; ++c) {
                const int32_t v = Read();
                peak = std::max(peak, v < 0 ? -v : v);
            }
        }
        // Silent frames advance the position too, which keeps the blocks in step with time.
        ++frame_;
        return peak;
    }
    bool Stopped() const { return stopped_; }

private:
    int32_t Read() {
        int32_t v = 0;
        switch (vp_->vp_ElemSize) {
            // Scales 8-bit values to the 16-bit range: -128 becomes -32768.
            case 1: v = int32_t{*reinterpret_cast<const int8_t*>(vp_->vp_Cur)} * 256; break;
            case 2: v = *reinterpret_cast<const int16_t*>(vp_->vp_Cur); break;
            case 4: {
                // Full scale 1.0 becomes 32768. The lower limit is -INT32_MAX, not INT32_MIN,
                // because NextFramePeak negates negative values and INT32_MIN has no positive
                // counterpart.
                const float f = *reinterpret_cast<const float*>(vp_->vp_Cur) * 32768.0f;
                // A damaged value (NaN) reads as silence; the rest is held within 32 bits.
                v = std::isnan(f)          ? 0
                    : f >= 2147483000.0f  ? INT32_MAX
                    : f <= -2147483000.0f ? -INT32_MAX
                                          : static_cast<int32_t>(f);
                break;
            }
            default: ok_ = false; return 0;
        }
        // At a window's end the next page comes, except after the media's
        // last value, where the pointer stays.
        const bool lastOfWindow = vp_->vp_Cur + vp_->vp_ElemSize >= vp_->vp_End;
        if (lastOfWindow && VPointerPosition(vp_) + 1 >= frames_ * channels_) return v;
        vp_->vp_Cur += vp_->vp_ElemSize;
        if (lastOfWindow && !NextPage(vp_)) ok_ = false;
        return v;
    }

    SampleInfo* media_;
    VPointer* vp_ = nullptr;
    int32_t channels_ = 1;
    int64_t frames_ = 0;
    int64_t frame_ = 0;
    int64_t loopStart_ = 0, loopEnd_ = 0;
    bool followLoop_ = false;
    bool ok_ = true;
    bool stopped_ = false;
};

// The project's rate comes first, then the media's own; 0 means no rate is known and the object is
// not scanned.
int32_t ScanRate(const ProjektInfo* pi, const PlayListEntry* ple) {
    if (pi != nullptr && pi->pi_Periods > 0) return pi->pi_Periods;
    return ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Rate : 0;
}

// The media frames the scan reads: the object's length (up to its end after
// transitions) times its tempo factor.
int64_t ScanFrames(const PlayListEntry* ple) {
    const int32_t end = ple->ple_TempEndZeit > ple->ple_StartZeit ? ple->ple_TempEndZeit : ple->ple_EndZeit;
    const double g = std::trunc(static_cast<double>(int64_t{end} - ple->ple_StartZeit) * ObjectCurveTempoFactor(ple));
    return g > 0.0 ? static_cast<int64_t>(g) : 0;
}

// May return null, so callers test the result before each use.
std::unique_ptr<CUserInterfaceCallback> BeginScanProgress(int32_t steps) {
    std::unique_ptr<CUserInterfaceCallback> progress = ProgressUi().CreateProgress(0);
    if (progress != nullptr) progress->Begin(LoadStringLogged(kEnvelopeScanProgressStringId).c_str(), 0, steps);
    return progress;
}

bool IsScannableObject(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr && ObjectMatches(ple, kMaterialAudio);
}

}  // namespace

// Fifty blocks per second of media: 96000 samples at a rate of 48000 give 100. Objects too short
// for one block, or with less than one frame per block, give 0. The cap at half of INT32_MAX
// leaves room to add a progress base of the same size without overflow.
int32_t EnvelopeScanBlocks(const ProjektInfo* pi, const PlayListEntry* object) {
    if (!IsScannableObject(object)) return 0;
    const int32_t rate = ScanRate(pi, object);
    if (rate <= 0) return 0;
    const int64_t n = (int64_t{object->ple_EndSample} - object->ple_StartSample) * 50 / rate;
    if (n <= 0 || ScanFrames(object) / n <= 0) return 0;
    return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX / 2));
}

// Writes one point per block, holding the block's peak. The out list is emptied first and again on
// failure or cancel, so it holds points only after kDone.
EnvelopeScan ScanObjectLoudness(const ProjektInfo* pi, PlayListEntry* object, bool normalise,
                                CUserInterfaceCallback* progress, int32_t progressBase,
                                std::vector<EnvelopeScanPoint>* out) {
    if (out == nullptr) return EnvelopeScan::kNothingToScan;
    out->clear();
    const int32_t n = EnvelopeScanBlocks(pi, object);
    if (n <= 0) return EnvelopeScan::kNothingToScan;
    const int64_t g = ScanFrames(object);
    const int64_t perBlock = g / n;
    const double factor = ObjectCurveTempoFactor(object);
    // Distance between points in project samples, while perBlock counts media frames. For 72000
    // frames, a factor of 1.5 and 50 blocks, each block reads 1440 frames but its point lies 960
    // samples after the last.
    const auto step = static_cast<int64_t>(std::trunc(static_cast<double>(g) / (factor * n)));

    double gain = 1.0;
    if (normalise) {
        // The normalising scan stops at the loop's end instead of going round.
        ObjectFrameReader loudest(object, false);
        if (!loudest.Opened()) return EnvelopeScan::kUnreadable;
        int32_t largest = 0;
        for (int64_t i = 0; i < g && loudest.ok() && !loudest.Stopped(); ++i)
            largest = std::max(largest, loudest.NextFramePeak());
        if (!loudest.ok()) return EnvelopeScan::kUnreadable;
        // The floor of 0.01 avoids dividing by zero when the object is silent.
        gain = 32768.0 / std::max(static_cast<double>(largest), 0.01);
    }

    // A second reader starts again at the object's original start, because the first one has
    // already run through the media.
    ObjectFrameReader reader(object, true);
    if (!reader.Opened()) return EnvelopeScan::kUnreadable;
    out->reserve(static_cast<size_t>(n));
    for (int32_t k = 1; k <= n; ++k) {
        int32_t peak = 0;
        for (int64_t i = 0; i < perBlock; ++i) peak = std::max(peak, reader.NextFramePeak());
        if (!reader.ok()) {
            out->clear();
            return EnvelopeScan::kUnreadable;
        }
        // Maps silence to -32768 and full scale to the top. With a gain of 2, a peak of 8192
        // becomes 8192 * 2 * 2 - 32768 = 0. The clamp is needed because a peak of 32768 without
        // gain would give 32768, one above the limit.
        const double v = std::trunc(static_cast<double>(peak) * gain * 2.0 - 32768.0);
        out->push_back({step * k, static_cast<int32_t>(std::clamp(v, -32768.0, 32767.0))});
        if (progress != nullptr) {
            progress->SetProgress(progressBase + k);
            if (progress->Continue() == 0) {
                out->clear();
                return EnvelopeScan::kCancelled;
            }
        }
    }
    return EnvelopeScan::kDone;
}

// Collects all points before touching the curve, so a cancelled or failed scan leaves the old
// curve in place. The curve is looked up before the scan and written after it, so it must stay
// alive in between.
EnvelopeScan ScanObjectEnvelope(ProjektInfo* pi, PlayListEntry* object, bool normalise) {
    if (pi == nullptr || object == nullptr) return EnvelopeScan::kNothingToScan;
    ObjectCurve* curve = EditedObjectCurve(object);
    const int32_t n = EnvelopeScanBlocks(pi, object);
    if (curve == nullptr || n <= 0) return EnvelopeScan::kNothingToScan;
    std::vector<EnvelopeScanPoint> points;
    EnvelopeScan result;
    {
        // The scope ends the progress display before the curve is edited.
        std::unique_ptr<CUserInterfaceCallback> progress = BeginScanProgress(n);
        result = ScanObjectLoudness(pi, object, normalise, progress.get(), 0, &points);
        if (progress != nullptr) {
            if (result == EnvelopeScan::kDone)
                progress->End();
            else
                progress->Abort();
        }
    }
    if (result != EnvelopeScan::kDone) return result;
    const int32_t id = curve->oc_EffectId;
    const double factor = ObjectCurveTempoFactor(object);
    const int64_t media = int64_t{object->ple_EndSample} - object->ple_StartSample;
    {
        CListAccess lock;
        curve->oc_Points.clear();
        for (const EnvelopeScanPoint& p : points) {
            const int64_t at = object->ple_StartSample + p.offset;
            const double relative = media > 0 ? static_cast<double>(p.offset) / static_cast<double>(media) : -1.0;
            if (InsertSortedPoint(curve, CurveTimeFromMedia(factor, at), p.value, 0, relative) == nullptr) break;
        }
    }
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    BroadcastObjectParameterEvent(nullptr, object, 34, id);
    return EnvelopeScan::kDone;
}

// Scans the track's objects one after another and joins their points into its edited curve. The
// first pass adds up the blocks so that one progress display can span all objects; an object
// without blocks is passed over.
EnvelopeScan ScanTrackEnvelope(ProjektInfo* pi, SampleInfo* track, bool normalise) {
    if (pi == nullptr || track == nullptr) return EnvelopeScan::kNothingToScan;
    const int32_t id = GetEditedTrackCurve(track);
    if (id < 0) return EnvelopeScan::kNothingToScan;
    int64_t steps = 0;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        steps += EnvelopeScanBlocks(pi, o);
    if (steps <= 0) return EnvelopeScan::kNothingToScan;

    struct ObjectPoints {
        int32_t start;
        std::vector<EnvelopeScanPoint> points;
    };
    std::vector<ObjectPoints> read;
    EnvelopeScan result = EnvelopeScan::kDone;
    {
        std::unique_ptr<CUserInterfaceCallback> progress = BeginScanProgress(static_cast<int32_t>(std::min<int64_t>(steps, INT32_MAX)));
        int64_t base = 0;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            const int32_t n = EnvelopeScanBlocks(pi, o);
            if (n <= 0) continue;
            ObjectPoints entry{o->ple_StartZeit, {}};
            const EnvelopeScan one = ScanObjectLoudness(pi, o, normalise, progress.get(),
                                                        static_cast<int32_t>(std::min<int64_t>(base, INT32_MAX / 2)),
                                                        &entry.points);
            // Counted for unreadable objects as well, so progress stays in line with the total:
            // after an object of 100 blocks, the next one reports from 101.
            base += n;
            if (one == EnvelopeScan::kCancelled) {
                result = one;
                break;
            }
            if (one == EnvelopeScan::kDone) read.push_back(std::move(entry));  // an unreadable object is skipped
        }
        if (progress != nullptr) {
            if (result == EnvelopeScan::kDone && !read.empty())
                progress->End();
            else
                progress->Abort();
        }
    }
    if (result == EnvelopeScan::kCancelled) return result;
    // With nothing read the old points stay, since they are removed only below this check.
    if (read.empty()) return EnvelopeScan::kUnreadable;
    // Clears the curve over the whole project length, so old points in the gaps between objects go
    // too.
    RemoveTrackPointsInRange(track, 0, pi->pi_Size, id);
    for (const ObjectPoints& o : read)
        for (const EnvelopeScanPoint& p : o.points)
            InsertTrackCurveNode(track, static_cast<int32_t>(std::clamp<int64_t>(o.start + p.offset, 0, INT32_MAX)),
                                 p.value, id);
    track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    return EnvelopeScan::kDone;
}
