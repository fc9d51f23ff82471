/*
 * Creates, finds, tests and deletes scene markers, which share a project's pi_CursorList with
 * cursor entries of other kinds. FirstSceneMarker and NextSceneMarker step over those others, and
 * the searches, the count and the deletion are built on them. Whether a marker is a scene change
 * is worked out on demand by IsSceneChange, from its colour differences and a threshold that a
 * registered slider overrides. Searches compare the position computed from the stored frame or
 * time, whereas counting and deletion compare mle_StartSample.
 */
#include "engine/video/scenes/scene_markers.h"

#include <atomic>
#include <cmath>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"

namespace {

// Not owned: whoever registers a source must reset this to null before the source is destroyed.
std::atomic<ISceneSensitivitySource*> g_sensitivity{nullptr};

// Also catches NaN, for which the comparison is false, so later divisions by the rate stay
// defined.
double UsableRate(double frameRate) { return frameRate > 0.0 ? frameRate : 25.0; }

}  // namespace

void SetSceneSensitivitySource(ISceneSensitivitySource* source) { g_sensitivity.store(source); }
ISceneSensitivitySource* SceneSensitivitySource() { return g_sensitivity.load(); }

// The marker has no length: start and end are the same position. Returns null without a project or
// when no entry could be created, so callers must check the result.
MarkerListEntry* NewSceneMarker(ProjektInfo* pi, int32_t position, int32_t red, int32_t redMean, int32_t green,
                                int32_t greenMean, int32_t blue, int32_t blueMean, double threshold, int64_t frame,
                                uint32_t flags, int32_t extra) {
    if (pi == nullptr) return nullptr;
    CursorDescription d{position, position, 0x7FFF, -0x8000, ""};
    MarkerListEntry* mle = NewCursorEntry(pi, MARKER_SCENE, &d, nullptr);
    if (mle == nullptr) return nullptr;
    mle->mle_SceneRed = red;
    mle->mle_SceneRedMean = redMean;
    mle->mle_SceneGreen = green;
    mle->mle_SceneGreenMean = greenMean;
    mle->mle_SceneBlue = blue;
    mle->mle_SceneBlueMean = blueMean;
    mle->mle_SceneThreshold = threshold;
    mle->mle_SceneFrame = frame;
    mle->mle_SceneFlags = flags;
    mle->mle_SceneExtra = extra;
    return mle;
}

// Takes the position separately and does not copy the name; a caller that needs the name must set
// it on the result.
MarkerListEntry* CopySceneMarker(ProjektInfo* pi, int32_t position, const MarkerListEntry* s) {
    if (s == nullptr) return nullptr;
    return NewSceneMarker(pi, position, s->mle_SceneRed, s->mle_SceneRedMean, s->mle_SceneGreen, s->mle_SceneGreenMean,
                          s->mle_SceneBlue, s->mle_SceneBlueMean, s->mle_SceneThreshold, s->mle_SceneFrame,
                          s->mle_SceneFlags, s->mle_SceneExtra);
}

bool IsSceneMarker(const MarkerListEntry* mle) { return mle != nullptr && mle->mle_Kind == MARKER_SCENE; }

// Not a pure test: with a slider registered, the threshold is overwritten in the marker and stays
// there after the slider is gone. Slider 60 stores 5.0.
bool IsSceneChange(MarkerListEntry* mle) {
    if (mle == nullptr) return false;
    if (ISceneSensitivitySource* slider = SceneSensitivitySource(); slider != nullptr)
        mle->mle_SceneThreshold = (110 - slider->SliderPosition()) * 0.1;
    // Markers of the DV recording time pass any sensitivity.
    if (mle->mle_SceneRedMean == kSceneValueAlways && mle->mle_SceneGreenMean == kSceneValueAlways &&
        mle->mle_SceneBlueMean == kSceneValueAlways)
        return true;
    // Widened to 64 bits so that the sum of three means cannot overflow.
    const int64_t mean = (int64_t{mle->mle_SceneRedMean} + mle->mle_SceneGreenMean + mle->mle_SceneBlueMean) / 3;
    // At least two colours must exceed threshold times mean. Means 10, 12 and 8 average 10, so
    // threshold 5.0 gives a limit of 50, and differences of 60, 55 and 20 pass. The floor of 15
    // keeps small differences in nearly still pictures from passing: a mean of 2 would otherwise
    // give only 10.
    const double t = std::max(mle->mle_SceneThreshold * static_cast<double>(mean), 15.0);
    const int64_t limit = static_cast<int64_t>(t);
    const int over = (mle->mle_SceneRed > limit) + (mle->mle_SceneGreen > limit) + (mle->mle_SceneBlue > limit);
    return over >= 2;
}

// Computes the position from mle_SceneFrame, not mle_StartSample, so it depends on the frame rate
// passed in. The result is a media position unless an object is given and the project is virtual.
// Null input returns 0, which is also a valid position.
int32_t GetSceneMarkerPosition(const MarkerListEntry* mle, ProjektInfo* pi, double frameRate,
                               const PlayListEntry* ple) {
    if (mle == nullptr || pi == nullptr) return 0;
    const double fps = UsableRate(frameRate);
    const double rate = pi->pi_Periods;
    int32_t position = 0;
    if ((mle->mle_SceneFlags & kSceneFlagFrameNumber) != 0) {
        // Here the field is a frame number: frame 50 at 25 fps and 48000 Hz gives sample 96000.
        position = static_cast<int32_t>(rate * static_cast<double>(mle->mle_SceneFrame) / fps + 0.5);
    } else {
        // Here the field holds milliseconds, moved to the nearest frame boundary. At 48000 Hz and
        // 25 fps, 2010 ms is sample 96480, or 50.25 frames of 1920 samples, which becomes frame 50
        // at sample 96000.
        const double samples = static_cast<int32_t>(static_cast<double>(mle->mle_SceneFrame) * rate / 1000.0 + 0.5);
        const double perFrame = rate / fps;
        position = static_cast<int32_t>(std::floor(samples / perFrame + 0.5) * perFrame);
    }
    if (ple != nullptr && pi->pi_Type == PI_TYPE_VIRTUAL)
        position = ArrangerServices().SnapToGridInActiveView(pi, MediaToArrangementPos(ple, position), 0.5, 6);
    return position;
}

MarkerListEntry* NextSceneMarker(MarkerListEntry* mle) {
    for (mle = mle != nullptr ? ListNextAs(mle) : nullptr; mle != nullptr; mle = ListNextAs(mle))
        if (mle->mle_Kind == MARKER_SCENE) return mle;
    return nullptr;
}

namespace {

MarkerListEntry* FirstSceneMarker(ProjektInfo* pi) {
    auto* mle = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList);
    return mle == nullptr || mle->mle_Kind == MARKER_SCENE ? mle : NextSceneMarker(mle);
}

// Returns the first match in list order, which is the nearest one only if the list is sorted by
// position. IsSceneChange is called only when passing is set, so a plain search leaves the stored
// thresholds untouched.
MarkerListEntry* FindAfter(ProjektInfo* pi, int32_t position, double frameRate, const PlayListEntry* ple,
                           bool passing) {
    if (pi == nullptr) return nullptr;
    for (MarkerListEntry* m = FirstSceneMarker(pi); m != nullptr; m = NextSceneMarker(m))
        if (GetSceneMarkerPosition(m, pi, frameRate, ple) > position && (!passing || IsSceneChange(m))) return m;
    return nullptr;
}

}  // namespace

MarkerListEntry* FindSceneMarkerAfter(ProjektInfo* pi, int32_t position, double frameRate, const PlayListEntry* ple) {
    return FindAfter(pi, position, frameRate, ple, false);
}

MarkerListEntry* FindPassingSceneMarkerAfter(ProjektInfo* pi, int32_t position, double frameRate,
                                             const PlayListEntry* ple) {
    return FindAfter(pi, position, frameRate, ple, true);
}

// Both ends are inclusive, yet from equal to to counts as an empty range and gives 0. Only markers
// that pass the current sensitivity are counted.
int32_t CountSceneMarkers(ProjektInfo* pi, int32_t from, int32_t to) {
    if (pi == nullptr || from >= to) return 0;
    int32_t n = 0;
    for (MarkerListEntry* m = FirstSceneMarker(pi); m != nullptr; m = NextSceneMarker(m))
        n += m->mle_StartSample >= from && m->mle_StartSample <= to && IsSceneChange(m);
    return n;
}

void DeleteSceneMarkersInRange(ProjektInfo* pi, int32_t from, int32_t to, bool redraw) {
    if (pi == nullptr) return;
    MarkerListEntry* m = FirstSceneMarker(pi);
    while (m != nullptr) {
        // Fetched before the deletion, because m can no longer be followed afterwards.
        MarkerListEntry* next = NextSceneMarker(m);
        if (m->mle_StartSample >= from && m->mle_StartSample <= to) DeleteCursorEntry(pi, m);
        m = next;
    }
    if (redraw) ArrangerServices().DrawMarkers(pi);
}

// Acts on the first marker at or after the position, so without an exact match a later one is
// changed.
void SetSceneMarkerHighlight(ProjektInfo* pi, int32_t position, double frameRate, bool on) {
    MarkerListEntry* m = FindSceneMarkerAfter(pi, position - 1, frameRate, nullptr);
    if (m == nullptr) return;
    if (on) m->mle_SceneFlags |= kSceneFlagHighlighted;
    else m->mle_SceneFlags &= ~kSceneFlagHighlighted;
}

bool HasSceneMarkers(ProjektInfo* pi) { return pi != nullptr && FirstSceneMarker(pi) != nullptr; }

// Stops at the first object whose media project has a scene marker, whether or not it passes the
// sensitivity. Objects without a project are skipped by the null test in HasSceneMarkers.
bool ArrangementHasSceneMarkers(ProjektInfo* arrangement) {
    if (arrangement == nullptr) return false;
    for (auto* t = ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (HasSceneMarkers(o->ple_Projekt)) return true;
    return false;
}

// Shifts by the object's offset without clamping, so positions outside the object convert too.
// With media start 200 and arrangement start 1000, position 3000 becomes 2200. The object must not
// be null.
int32_t ArrangementToMediaPos(const PlayListEntry* ple, int32_t position) {
    return ple->ple_StartSample + position - ple->ple_StartZeit;
}

// Exact inverse of ArrangementToMediaPos: with the same starts, 2200 becomes 3000 again.
int32_t MediaToArrangementPos(const PlayListEntry* ple, int32_t position) {
    return ple->ple_StartZeit + position - ple->ple_StartSample;
}
