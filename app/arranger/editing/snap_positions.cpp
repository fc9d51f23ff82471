/*
 * Pulls a sample position to a nearby target. DefaultSnapKinds turns a request and the user's
 * settings into a set of target kinds, FilterSnapKinds removes those that the settings, time
 * format, draw mode or zoom rule out, and SnapPosition tries the rest in a fixed order. The other
 * snapping functions wrap SnapPosition with a default track, view or rounding.
 * InstallArrangerSnapping offers two of them to other code through a table of function pointers.
 */
#include "app/arranger/editing/snap_positions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "app/arranger/arranger_thread.h"
#include "app/arranger/views/arranger_view_services.h"
#include "app/arranger/views/view_coordinates.h"
#include "core/log/logger.h"
#include "core/text/round_to_int.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/editing/snapping.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/records/program_settings.h"

namespace {

// Grid types: 1 snaps to objects only, 2..4 have grid lines.
constexpr int32_t kGridTypeObjectsOnly = 1;
constexpr int32_t kGridTypeLast = 4;
// Time display formats counted in frames.
constexpr int32_t kFormatTimeCode = 3;
constexpr int32_t kFormatFrames = 20;
constexpr uint32_t kSnapAllButFrames = 0x3f;
constexpr uint32_t kSnapGrid = kSnapGridNear | kSnapGridAlways;
constexpr uint32_t kSnapObjects = kSnapAllObjectEdges | kSnapUnselectedObjectEdges;

bool IsFrameFormat(const ProjektInfo* pi) {
    return pi->pi_GridMode == kFormatTimeCode || pi->pi_GridMode == kFormatFrames;
}

uint32_t GridFlags() { return static_cast<uint32_t>(ProgramSettingsSnapshot().GridFlags); }
bool AlwaysSnapToFrames() { return ProgramSettingsSnapshot().AlwaysSnapToFrames != 0; }

// A cast of a double outside the int32_t range is undefined, so the limits are tested first. The
// negated comparisons also catch NaN, which gives INT32_MIN.
int32_t Truncated(double position) {
    if (!(position > -2147483648.0)) return INT32_MIN;
    if (!(position < 2147483647.0)) return INT32_MAX;
    return static_cast<int32_t>(position);
}

// A miss leaves the position untouched, so the next kind of target is measured from the original
// position.
bool TrySnapTo(double* position, double target, const ViewRect* rect) {
    if (!IsWithinSnapDistance(*position, target, rect)) return false;
    *position = target;
    return true;
}

const ViewRect* ActiveViewRect(ProjektInfo* pi) {
    SampleViewRecord* record = GetCurrentViewTrackRecord(pi);
    return record != nullptr ? &record->svr_Rect : nullptr;
}

// Adapts the request's type to the signature in the table of function pointers.
int32_t SnapToGridInActiveViewEntry(ProjektInfo* pi, int32_t position, double mode, int request) {
    return SnapToGridInActiveView(pi, position, mode, static_cast<uint32_t>(request));
}

int32_t SnapPositionInViewEntry(ProjektInfo* pi, SampleViewRecord* view, int32_t position, double mode,
                                uint32_t kinds) {
    return SnapPositionInView(pi, view != nullptr ? &view->svr_Rect : nullptr, position, mode, kinds);
}

}  // namespace

// The distance counts in screen pixels, so the reach in samples shrinks as the view zooms in.
// Without a usable rectangle nothing is near, and only the grid set to always and the frames can
// still catch.
bool IsWithinSnapDistance(double a, double b, const ViewRect* rect) {
    if (rect == nullptr || rect->Height < 1 || rect->EndSample <= rect->StartSample) return false;
    const int32_t xa = SampleToPixelRounded(rect, Truncated(a));
    const int32_t xb = SampleToPixelRounded(rect, Truncated(b));
    return std::abs(int64_t{xa} - int64_t{xb}) < kSnapDistancePixels;
}

bool SnapToGrid(double* position, const ProjektInfo* pi, const ViewRect* rect, double mode, uint32_t kinds) {
    if (position == nullptr || pi == nullptr) return false;
    const int32_t type = pi->pi_RasterUnit;
    if (type == kGridTypeObjectsOnly) return false;
    if (type < kGridTypeObjectsOnly || type > kGridTypeLast) {
        TraceLine("%s(%ld) SnapToGrid ERROR - unknown RasterTyp: %ld\n", __FILE__, static_cast<long>(__LINE__),
                  static_cast<long>(type));
        return false;
    }
    const double step = pi->pi_SamplesPerUnit;
    // Keeps zero, negative, NaN and infinite steps out of the division below.
    if (!(step > 0.0) || !std::isfinite(step)) return false;
    // The grid starts at sample 0: the project keeps no offset of its first line.
    const double n = static_cast<double>(RoundToInt64(*position / step, mode));
    double line = static_cast<double>(RoundToInt64(n * step, kRoundNearest));
    // A line past the largest position gives way to the one before it.
    if (line > 2147483647.0) line = static_cast<double>(RoundToInt64((n - 1.0) * step, kRoundNearest));
    // Unless the grid is to catch always, a line too far away on screen is refused and the
    // position stays unchanged.
    if ((kinds & kSnapGridAlways) == 0 && !IsWithinSnapDistance(*position, line, rect)) return false;
    *position = line;
    return true;
}

// Most request bits switch targets off: 0x02 the range start, 0x20 the play cursor, 0x04 the
// objects. A request of 0 outside the frame formats, with no settings flags, gives the near grid,
// both cursors and the edges of unselected objects.
uint32_t DefaultSnapKinds(const ProjektInfo* pi, uint32_t request) {
    // The settings share the request's bits, so a stored flag acts as if the caller had passed it.
    request |= GridFlags();
    uint32_t kinds = 0;
    if (pi != nullptr && IsFrameFormat(pi)) {
        kinds = AlwaysSnapToFrames() ? kSnapVideoFrame : 0;
    } else {
        kinds = kSnapGridNear;
        constexpr uint32_t gridOnly = 0x02 | 0x04 | 0x10;
        // All three bits together leave the grid as the only target, and it then catches at any
        // distance.
        if ((request & gridOnly) == gridOnly) return kSnapGridNear | kSnapGridAlways;
    }
    // A drag without pictures selected asks for frames as well (the
    // filter keeps them in the frame formats only).
    if ((request & kSnapVideoFrame) != 0) kinds |= kSnapVideoFrame;
    // This exact value lacks 0x20, so going on would add the play cursor.
    if (request == 6) return kinds;
    if ((request & 0x02) == 0) kinds |= kSnapRangeStart;
    if ((request & 0x20) == 0) kinds |= kSnapPlayCursor;
    if ((request & 0x04) != 0) return kinds;
    kinds |= kSnapUnselectedObjectEdges;
    if ((request & (0x01 | 0x20)) != 0) kinds |= kSnapAllObjectEdges;
    return kinds;
}

uint32_t FilterSnapKinds(const ProjektInfo* pi, const ViewRect* rect, uint32_t kinds) {
    if (pi == nullptr) return 0;
    // Grid and frames exclude each other: after this line just one of the two can remain,
    // depending on the time format.
    kinds &= IsFrameFormat(pi) ? ~kSnapGrid : ~kSnapVideoFrame;
    const uint32_t flags = GridFlags();
    if ((flags & kGridFlagNoRangeStart) != 0) kinds &= ~kSnapRangeStart;
    if ((flags & kGridFlagNoPlayCursor) != 0) kinds &= ~kSnapPlayCursor;
    if ((flags & kGridFlagNoObjects) != 0) kinds &= ~kSnapObjects;
    // In slot mode the mask leaves no range, cursor, object or grid targets.
    if (IsSlotDrawMode(pi)) kinds &= ~kSnapAllButFrames;
    // Zoomed in so far that a frame is ten pixels or wider, positions snap
    // to frames only.
    if ((kinds & kSnapVideoFrame) != 0 && !IsWithinSnapDistance(0.0, SnapToFrame(pi, 10, kRoundUp), rect))
        kinds &= ~kSnapAllButFrames;
    return kinds;
}

// The order is range start, play cursor, object edges, grid; the first hit sets done and the later
// ones are skipped. With snapping off or no kinds left, the position comes back unchanged and
// applied holds 0.
double SnapPosition(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, double position, double mode,
                    uint32_t kinds, uint32_t* applied) {
    AssertOnArrangerThread();
    uint32_t done = 0;
    if (applied != nullptr) *applied = 0;
    if (pi == nullptr || pi->pi_RasterOn == 0) return position;
    kinds = FilterSnapKinds(pi, rect, kinds);
    if (kinds == 0) return position;
    if ((kinds & kSnapRangeStart) != 0 && TrySnapTo(&position, pi->pi_RangeInfo.ri_Left, rect))
        done = kSnapRangeStart;
    if (done == 0 && (kinds & kSnapPlayCursor) != 0 && TrySnapTo(&position, GetPlayCursorPos(pi), rect))
        done = kSnapPlayCursor;
    if (done == 0 && (kinds & kSnapObjects) != 0) {
        // Unless all edges are wanted, selected objects are left out, so that moving them does not
        // catch on their own edges.
        const uint32_t excluded = (kinds & kSnapAllObjectEdges) != 0 ? 0u : PLE_SELECTED;
        const int32_t at = Truncated(position);
        const int32_t distance = track != nullptr ? NearestEdgeOnTrack(pi, track, at, INT32_MAX, excluded)
                                                  : NearestEdge(pi, at, excluded);
        // The distance is signed, and the 64-bit sum cannot wrap: 2000000000 plus 500000000 is
        // found too large and skipped.
        const int64_t edge = int64_t{at} + distance;
        if (edge >= 0 && edge <= INT32_MAX && TrySnapTo(&position, static_cast<double>(edge), rect))
            done = kinds & kSnapObjects;
    }
    if (done == 0 && (kinds & kSnapGrid) != 0 && SnapToGrid(&position, pi, rect, mode, kinds & kSnapGrid))
        done = kinds & kSnapGrid;
    // Frames come last and have no distance test, so they also move a position that another target
    // has caught. One caught by the range start or play cursor rounds down, whatever the mode.
    if ((kinds & kSnapVideoFrame) != 0) {
        const bool onCursor = (done & (kSnapRangeStart | kSnapPlayCursor)) != 0;
        position = SnapToFrameExact(pi, position, onCursor ? kRoundDown : mode);
        done |= kSnapVideoFrame;
    }
    if (applied != nullptr) *applied = done;
    return position;
}

// A frame line need not fall on a whole sample: at 44100 Hz and 30000/1001 frames per second the
// first lies at 1471.47, which rounds up to 1472.
int32_t SnapPositionRounded(ProjektInfo* pi, SampleInfo* track, const ViewRect* rect, int32_t position,
                            double mode, uint32_t kinds, uint32_t* applied) {
    return RoundToInt(SnapPosition(pi, track, rect, position, mode, kinds, applied), kRoundUp);
}

int32_t SnapPositionInView(ProjektInfo* pi, const ViewRect* rect, int32_t position, double mode, uint32_t kinds) {
    return SnapPositionRounded(pi, nullptr, rect, position, mode, kinds, nullptr);
}

double SnapPositionByDefault(ProjektInfo* pi, const ViewRect* rect, double position, double mode,
                             uint32_t request) {
    return SnapPosition(pi, nullptr, rect, position, mode, DefaultSnapKinds(pi, request), nullptr);
}

int32_t SnapToGridInView(ProjektInfo* pi, const ViewRect* rect, int32_t position, double mode, uint32_t request) {
    AssertOnArrangerThread();
    // Tested here as well as in SnapPosition, because the step back by one sample below would
    // otherwise shift a position with snapping off. That step keeps repeated calls stable: 1472
    // goes back to 1471, which rounds up to the line at 1471.47 and returns 1472 instead of the
    // next frame.
    if (pi == nullptr || pi->pi_RasterOn == 0) return position;
    // Up-rounding in time code keeps a position one sample past a line on it.
    if (pi->pi_GridMode == kFormatTimeCode && mode == kRoundUp && position > 0 &&
        pi->pi_RasterUnit != kGridTypeObjectsOnly)
        position -= 1;
    return RoundToInt(SnapPositionByDefault(pi, rect, position, mode, request), kRoundUp);
}

// When no view record is found the rectangle is null, and targets that need nearness no longer
// catch.
int32_t SnapToGridInActiveView(ProjektInfo* pi, int32_t position, double mode, uint32_t request) {
    if (pi == nullptr) return position;
    return SnapToGridInView(pi, ActiveViewRect(pi), position, mode, request);
}

void InstallArrangerSnapping() {
    // Static, because its address is handed over and must stay valid after this function returns.
    static const ArrangerSnapping snapping{&SnapToGridInActiveViewEntry, &SnapPositionInViewEntry};
    SetArrangerSnapping(&snapping);
}

void UninstallArrangerSnapping() { SetArrangerSnapping(nullptr); }
