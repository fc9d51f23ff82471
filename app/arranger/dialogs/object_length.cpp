/*
 * Turns a duration typed or dragged in the dialog into a length in samples for one object, the
 * objects of a range or a whole track. LengthSetupOf works out the starting values in samples and
 * converts them to slider frames, using the same fallbacks for rate and frame rate as the two
 * conversion functions. On the way back the Apply functions filter the length through
 * LengthRefused, and those that reach several objects snap it to the grid before they hand it to
 * the model. Nothing is kept between calls.
 */
#include "app/arranger/dialogs/object_length.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "app/arranger/editing/object_length_with_partners.h"
#include "engine/video/transitions/transition_commands.h"
#include "engine/video/transitions/transition_info.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/import/object_length.h"
#include "model/markers/cursor_entries.h"
#include "model/timecode/time_units.h"

namespace {

constexpr int32_t kLengthFallbackRate = 44100;
constexpr double kLengthFallbackFrameRate = 25.0;

// Snap requests of the grid.
constexpr int kLengthSnapRange = 0;
constexpr int kLengthSnapAll = 6;

// The upper bound matters as much as the lower one: the callers narrow an accepted length to
// int32_t, which would change a larger value.
bool LengthRefused(const ProjektInfo* pi, int64_t length) { return pi == nullptr || length <= 0 || length > INT32_MAX; }

}  // namespace

int32_t LengthDialogRate(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_Periods > 0 ? pi->pi_Periods : kLengthFallbackRate;
}

double LengthDialogFramesPerSecond(const ProjektInfo* pi) {
    return pi != nullptr && pi->pi_FrameRate > 0 ? pi->pi_FrameRate : kLengthFallbackFrameRate;
}

long LengthSliderMaximum(const ProjektInfo* pi, long lengthFrames, long defaultFrames) {
    const double fps = LengthDialogFramesPerSecond(pi);
    long maximum = static_cast<long>(std::floor(MillisecondsToFramesAtRate(fps, 20000.0)));
    const long cap = static_cast<long>(std::ceil(MillisecondsToFramesAtRate(fps, 3600000.0)));
    // At 25 frames per second the maximum starts at 500 and the cap is 90000. A length of exactly
    // 500 frames does not count as fitting and gives 5000; one of 60000 goes over 5000 and 50000
    // to 90000, as another tenfold step would pass the cap.
    while (!(maximum > lengthFrames && maximum > defaultFrames) && maximum != cap)
        maximum = maximum < cap / 10 ? maximum * 10 : cap;
    return std::max(1L, maximum);
}

LengthSetup LengthSetupOf(ProjektInfo* pi, PlayListEntry* ple, int mode) {
    LengthSetup setup;
    const int32_t rate = LengthDialogRate(pi);
    setup.length = ple != nullptr ? ple->ple_EndZeit - ple->ple_StartZeit : 0;
    setup.defaultLength = 10 * rate;
    if (mode == kLengthModeTransition && ple != nullptr) {
        CTransitionInfo info;
        info.ReadFromObject(ple, pi);
        setup.length = info.GetLength(pi);
        setup.defaultLength = info.GetDefaultLength(pi);
    }
    // Only the starting length is cut, at 44100 Hz to 882000 samples; a longer default stays and
    // widens the slider's range.
    setup.length = std::min(setup.length, 20 * rate);
    const double fps = LengthDialogFramesPerSecond(pi);
    const long lengthFrames = static_cast<long>(std::floor(SamplesToFramesAtRate(rate, fps, setup.length)));
    const long defaultFrames = static_cast<long>(std::floor(SamplesToFramesAtRate(rate, fps, setup.defaultLength)));
    setup.sliderMaximum = LengthSliderMaximum(pi, lengthFrames, defaultFrames);
    setup.sliderDefault = defaultFrames;
    setup.sliderPosition = SliderPositionOfLength(pi, setup.length);
    return setup;
}

long SliderPositionOfLength(const ProjektInfo* pi, int64_t samples) {
    const int32_t rate = LengthDialogRate(pi);
    const double u = LengthDialogFramesPerSecond(pi);
    const int64_t s = samples / rate;
    // Only the part beyond whole seconds is rounded. At 44100 Hz and 25 frames per second, 66150
    // samples are one and a half seconds: floor(12.5 + 0.5) = 13 frames plus 25 gives 38.
    const double fraction = static_cast<double>(samples) / rate - static_cast<double>(s);
    return static_cast<long>(std::floor(fraction * u + 0.5) + u * static_cast<double>(s));
}

int64_t LengthOfSliderPosition(const ProjektInfo* pi, long position) {
    const double u = LengthDialogFramesPerSecond(pi);
    // Rounded up to a whole sample: at 44100 Hz and 29.97 frames per second position 1 is 1471.47
    // samples and becomes 1472, which converts back to 1.
    return static_cast<int64_t>(std::ceil(static_cast<double>(position) / u * LengthDialogRate(pi)));
}

bool ApplyLengthToObject(ProjektInfo* pi, PlayListEntry* ple, int mode, int64_t length) {
    if (LengthRefused(pi, length) || ple == nullptr) return false;
    const auto l = static_cast<int32_t>(length);
    // A storyboard slot's duration takes its partners along.
    if (mode == kLengthModePicture && LengthGoesWithPartners(pi, ple)) return ApplyLengthWithPartners(pi, ple, l);
    return mode == kLengthModeTransition ? ReapplyObjectTransition(pi, ple, l, true) : SetObjectLength(pi, ple, l, 1, 0);
}

bool ApplyLength(ProjektInfo* pi, PlayListEntry* ple, int mode, int64_t length, bool inRange) {
    if (LengthRefused(pi, length)) return false;
    if (!inRange) return ApplyLengthToObject(pi, ple, mode, length);
    const int32_t snapped = ArrangerServices().SnapToGridInActiveView(pi, static_cast<int32_t>(length), 0.5, kLengthSnapRange);
    // Snapping may leave nothing of a short length, so the result is tested again.
    if (snapped <= 0) return false;
    const int32_t from = GetStartCursorPos(pi), to = GetEndCursorPos(pi);
    return mode == kLengthModeTransition ? SetTransitionLengthForAll(pi, snapped, from, to)
                                         : SetObjectLengthForAll(pi, snapped, from, to);
}

bool ApplyLengthToAll(ProjektInfo* pi, int mode, int64_t length) {
    if (LengthRefused(pi, length)) return false;
    const int32_t snapped = ArrangerServices().SnapToGridInActiveView(pi, static_cast<int32_t>(length), 0.5, kLengthSnapAll);
    if (snapped <= 0) return false;
    if (mode == kLengthModeTransition)
        SetAllTransitionLengths(pi, snapped);
    else
        SetAllObjectLengths(pi, snapped);
    // True says that the request was passed on, not that an object changed.
    return true;
}
