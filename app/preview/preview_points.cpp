/*
 * Sets, orders and visits In and Out points, either on the source preview or on a project's START
 * and END markers. The four cursor commands choose between the two by asking whether a preview is
 * active. Setting a source point first promotes a pending preview, then reads the position, stores
 * the point, puts the pair in order and copies it to the cache under the current file's name. The
 * frame rate read from the media serves the snapping, and the take record restates the points in
 * that media's samples.
 */
#include "app/preview/preview_points.h"

#include <cmath>
#include <cstring>
#include <string>

#include "app/preview/preview_state.h"
#include "app/preview/source_preview.h"
#include "app/preview/transport_commands.h"
#include "core/files/path_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/projects/movie_format_services.h"

namespace {

// The play cursor's margin and the marker options of the In/Out commands:
// the range kept, START moved alone.
constexpr int32_t kCommandMargin = 10;
constexpr uint32_t kInCommandMove = MCE_NO_RANGE_RESET | MCE_START_ALONE;
constexpr uint32_t kOutCommandMove = MCE_NO_RANGE_RESET;

// The media whose reader describes the project's video.
ProjektInfo* VideoMediaOf(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    if (IsVirtualProjekt(pi)) {
        // An arrangement is answered through the media behind its first video object; one without
        // such an object gives null, which callers treat as having no video.
        PlayListEntry* ple = FindFirstVideoFileObject(pi);
        return ple != nullptr ? ple->ple_Projekt : nullptr;
    }
    return (GetProjektSampleFlags(pi) & SI_FLAG_VIDEO) != 0 ? pi : nullptr;
}

bool Playing(uint32_t state) {
    const uint32_t c = PreviewStateClass(state);
    return c == PREVIEW_STATECLASS_ARRANGER_PLAYBACK || c == PREVIEW_STATECLASS_RUN;
}

bool SetSourcePointFromTransport(bool in) {
    // Promotion can open the pending file, so the source project is fetched after this call and
    // not before it.
    PromotePendingPreview();
    ProjektInfo* source = GetPreviewSourceProject();
    if (!IsPreviewActive() || source == nullptr) return false;
    int32_t position = GetPreviewPosition(source);
    // While an arrangement plays, the point goes to the play start cursor, not to the running
    // position. Without such a cursor the preview position stays in use.
    if (IsVirtualProjekt(source) && Playing(GetPreviewState())) {
        if (const MarkerListEntry* start = GetPlayStartCursor(source))
            position = start->mle_StartSample;
    }
    if (in)
        SetPreviewInPoint(source, position);
    else
        SetPreviewOutPoint(source, position);
    // The new point may lie beyond the other one, so both are read back and exchanged if needed:
    // In 500 and Out 300 become In 300 and Out 500.
    const int32_t first = GetPreviewInPoint(source), last = GetPreviewOutPoint(source);
    if (last < first) {
        StorePreviewInPoint(source, last);
        StorePreviewOutPoint(source, first);
    }
    // The points are read again because the exchange may have changed them. Without a current file
    // there is no cache key, and nothing is cached.
    if (const char* file = GetCurrentPreviewFile()) {
        const int32_t inPoint = GetPreviewInPoint(source), outPoint = GetPreviewOutPoint(source);
        const int32_t at = GetPreviewPosition(source);
        StoreInOutCacheEntry(file, &inPoint, &outPoint, &at);
    }
    return true;
}

void MoveMarkerToPlayCursor(ProjektInfo* pi, int32_t kind, int32_t margin, uint32_t options) {
    if (pi == nullptr || !IsLoadedProjekt(pi)) return;
    if (MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr))
        MoveCursorEntry(pi, mle, GetPlayCursorPosition(pi), margin, options, nullptr);
}

void PlayCursorToMarker(ProjektInfo* pi, int32_t kind) {
    if (pi == nullptr || !IsLoadedProjekt(pi)) return;
    if (const MarkerListEntry* mle = FindCursorEntry(pi, kind, nullptr))
        SetPlayCursorPosition(pi, mle->mle_StartSample, kCommandMargin, 0);
}

}  // namespace

bool GetPreviewFrameRate(ProjektInfo* pi, double* rate) {
    if (rate == nullptr) return false;
    ProjektInfo* media = VideoMediaOf(pi);
    double r = 0.0;
    // The test is written as "not greater than zero" so that NaN is refused too. On failure the
    // caller's rate keeps its old value.
    if (media == nullptr || !MovieFormatServices().GetMediaFrameRate(media, r) || !(r > 0.0))
        return false;
    *rate = r;
    return true;
}

int32_t SnapToMediaFrames(ProjektInfo* pi, int32_t position, double direction) {
    double rate = 0.0;
    if (pi == nullptr || pi->pi_Periods <= 0 || !GetPreviewFrameRate(pi, &rate)) return position;
    const double frame = pi->pi_Periods / rate;  // samples per frame
    // Computing a boundary from its frame number keeps rounding errors from adding up: 44100 Hz at
    // 24 frames gives 1837.5 samples a frame and boundaries 0, 1838, 3675.
    const auto boundary = [frame](double k) {
        return static_cast<int64_t>(std::llround(k * frame));
    };
    double k = 0.0;
    // The half sample allows for boundaries that were rounded down. At 44100 Hz and 29.97 frames,
    // frame 1 begins at 1471.47 and its boundary is 1471; position 1471 must find k = 1, not 0.
    if (direction < 0.5) {
        // The last boundary at or before the position (boundaries are rounded to samples).
        k = std::floor((position + 0.5) / frame);
        // The half sample can also reach too far: with 1837.5 samples a frame, position 1837 gives
        // k = 1, whose boundary is 1838, so k goes back to 0.
        if (boundary(k) > position) k -= 1.0;
    } else {
        k = std::ceil((position - 0.5) / frame);
        // Halves round away from zero, which matters below zero: position -1837 gives k = -1 and
        // boundary -1838, so k moves up to 0.
        if (boundary(k) < position) k += 1.0;
    }
    const int64_t snapped = boundary(k);
    // The boundary is held in 64 bits so that it can be checked before narrowing; out of range,
    // the position is returned unsnapped.
    if (snapped > INT32_MAX || snapped < INT32_MIN) return position;
    return static_cast<int32_t>(snapped);
}

bool SetSourcePreviewInFromTransport() { return SetSourcePointFromTransport(true); }
bool SetSourcePreviewOutFromTransport() { return SetSourcePointFromTransport(false); }

bool JumpSourcePreviewToOut() {
    PromotePendingPreview();
    ProjektInfo* source = GetPreviewSourceProject();
    if (!IsPreviewActive() || source == nullptr) return false;
    SetPreviewPosition(source, GetPreviewOutPoint(source));
    return true;
}

void SetInPointAtCursor(ProjektInfo* pi) {
    if (IsPreviewActive())
        SetSourcePreviewInFromTransport();
    else
        MoveMarkerToPlayCursor(pi, MARKER_START, kCommandMargin, kInCommandMove);
}

void SetOutPointAtCursor(ProjektInfo* pi) {
    if (IsPreviewActive())
        SetSourcePreviewOutFromTransport();
    else
        MoveMarkerToPlayCursor(pi, MARKER_END, -1, kOutCommandMove);
}

void GoToInPoint(ProjektInfo* pi) {
    if (IsPreviewActive())
        JumpSourcePreviewToIn();
    else
        PlayCursorToMarker(pi, MARKER_START);
}

void GoToOutPoint(ProjektInfo* pi) {
    if (IsPreviewActive())
        JumpSourcePreviewToOut();
    else
        PlayCursorToMarker(pi, MARKER_END);
}

void InitTakeRecord(TakeRecord* take, ProjektInfo* pi) {
    if (take == nullptr) return;
    std::memset(take, 0, sizeof(*take));
    std::strncpy(take->name, "Take", sizeof(take->name) - 1);
    const int32_t size = pi != nullptr ? pi->pi_Size : 0;
    take->length = size;
    take->out = size;
    take->colours[0] = kTakeFirstColour;
    take->colours[1] = kTakeSecondColour;
}

bool FillTakeFromSourcePreview(TakeRecord* take, ProjektInfo* pi) {
    if (take == nullptr || pi == nullptr || !IsLoadedProjekt(pi)) return false;
    PlayListEntry* video = IsVirtualProjekt(pi) ? FindFirstVideoFileObject(pi) : nullptr;
    // Tested before the record is written, so a refused arrangement leaves the caller's take as it
    // was.
    if (IsVirtualProjekt(pi) && (video == nullptr || video->ple_Projekt == nullptr)) return false;
    InitTakeRecord(take, pi);
    take->media = pi;
    take->in = GetPreviewInPoint(pi);
    take->out = GetPreviewOutPoint(pi);
    // An object at 4000 that plays its media from sample 1000 has the offset -3000, so an In point
    // at 5000 becomes 2000 in the media.
    if (video != nullptr) {
        // Arrangement positions become positions in the object's media.
        const int32_t offset = video->ple_StartSample - video->ple_StartZeit;
        take->first = 0;
        take->media = video->ple_Projekt;
        take->length = video->ple_Projekt->pi_Size;
        take->in += offset;
        take->out += offset;
    }
    const std::string path = JoinPathStr(pi->pi_DirName, pi->pi_FileName);
    take->source = FindOrOpenProjektByPath(path.c_str());
    return true;
}
