/*
 * Turns the scene markers of a media project into edits of an arrangement: marker copies, cuts
 * with numbered names, or takes. The marker walks ask IsSceneChange whether a marker passes the
 * current sensitivity and convert its position between media and arrangement time.
 * CutAtAllSceneMarkers rebuilds the arrangement's markers unless told to keep them, then splits
 * from left to right. Takes and the Escape key go through a replaceable service.
 */
#include "engine/video/scenes/scene_operations.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/scenes/scene_markers.h"
#include "engine/video/scenes/scene_recognition.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"

namespace {

ISceneTakeServices g_defaultTakes;
// Null selects g_defaultTakes. The pointer is not owned, so a service must outlive its
// registration.
std::atomic<ISceneTakeServices*> g_takes{nullptr};

constexpr uint32_t kMaterialNoSceneRecognition = 0x20000;

}  // namespace

ISceneTakeServices& SceneTakeServices() {
    ISceneTakeServices* s = g_takes.load();
    return s != nullptr ? *s : g_defaultTakes;
}
void SetSceneTakeServices(ISceneTakeServices* services) { g_takes.store(services); }

PlayListEntry* SplitSceneWithLinkedParts(ProjektInfo* arrangement, PlayListEntry* part, int32_t at) {
    // The linked sound is gathered before the first split, while the object is still whole.
    std::vector<PlayListEntry*> linked;
    if (PlayListEntry* partner = FindAudioPartner(arrangement, part))
        CollectPartnerAudioObjects(arrangement, part, partner, linked);
    PlayListEntry* right = SplitObjectAt(part, at);
    if (right == nullptr) return nullptr;
    std::vector<PlayListEntry*> rights{right};
    for (PlayListEntry* o : linked)
        if (PlayListEntry* r = SplitObjectAt(o, at)) rights.push_back(r);
    // The left parts keep the old group number and the right parts share a fresh one; with one
    // number both halves would stay a single group. A number of 0 is left alone.
    if (part->ple_GroupNumber != 0) {
        const int32_t group = GetFreeGroupNumber();
        for (PlayListEntry* r : rights) {
            r->ple_GroupNumber = group;
            r->ple_Flags &= ~PLE_SPLIT_PART;
        }
    }
    return right;
}

void CopySceneMarkersToArrangement(ProjektInfo* arrangement, PlayListEntry* ple, bool onlySelected) {
    if (arrangement == nullptr || ple == nullptr || ple->ple_Projekt == nullptr) return;
    if (onlySelected && !IsSelectedObject(ple)) return;
    const double tempo = ple->ple_TempoFactor != 0.0f ? ple->ple_TempoFactor : 1.0;
    ProjektInfo* media = ple->ple_Projekt;
    for (auto* m = ListFirstAs<MarkerListEntry>(&media->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (m->mle_Kind != MARKER_SCENE || !IsSceneChange(m)) continue;
        // The marker position is divided by the tempo before it is compared with the object's
        // range: at tempo 2.0 a marker at 96000 becomes 48000. ple_EndSample itself is outside.
        const auto f = static_cast<int32_t>(m->mle_StartSample / tempo);
        if (f < ple->ple_StartSample || f >= ple->ple_EndSample) continue;
        const int32_t at = ArrangerServices().SnapToGridInActiveView(arrangement, MediaToArrangementPos(ple, f), 0.0, 6);
        CopySceneMarker(arrangement, at, m);
    }
}

void RefreshArrangementSceneMarkers(ProjektInfo* arrangement) {
    if (arrangement == nullptr) return;
    // Old copies go first, or each refresh would add duplicates. Unselected objects are skipped
    // below, so their markers do not come back.
    DeleteSceneMarkersInRange(arrangement, 0, INT32_MAX, false);
    for (auto* t = ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            CopySceneMarkersToArrangement(arrangement, o, true);
}

void NameScenePart(PlayListEntry* ple, int32_t number) {
    if (ple == nullptr) return;
    std::string name(ple->ple_Name, strnlen(ple->ple_Name, sizeof ple->ple_Name));
    // The folder goes before the extension, so a dot in a folder name does no harm: "a.b/clip"
    // gives "clip". With number 7, "tapes/holiday.avi" becomes "holiday007".
    if (const size_t slash = name.find_last_of("/\\"); slash != std::string::npos) name.erase(0, slash + 1);
    if (const size_t dot = name.find_last_of('.'); dot != std::string::npos) name.erase(dot);
    if (name.size() > 26) name.resize(26);
    std::snprintf(ple->ple_Name, sizeof ple->ple_Name, "%s%.3d", name.c_str(), number % 1000);
}

int32_t CutAtAllSceneMarkers(PlayListEntry* ple, int32_t from, int32_t to, double frameRate, bool keepMarkers) {
    if (ple == nullptr) return 0;
    ProjektInfo* arrangement = FindVirtualProjektOfObject(ple);
    if (arrangement == nullptr) return 0;
    if (!keepMarkers) {
        DeleteSceneMarkersInRange(arrangement, 0, INT32_MAX, false);
        CopySceneMarkersToArrangement(arrangement, ple, false);
    }
    const int32_t a = MediaToArrangementPos(ple, from);
    const int32_t b = MediaToArrangementPos(ple, to);
    // Starting from a - 1 lets a marker exactly at a take part.
    MarkerListEntry* m = FindSceneMarkerAfter(arrangement, a - 1, frameRate, ple);
    if (m == nullptr) return 1;
    int32_t d = GetSceneMarkerPosition(m, arrangement, frameRate, ple);
    int32_t n = 1;
    PlayListEntry* part = ple;
    while (d < b) {
        // A cut at the part's edge would leave an empty piece. This also absorbs two markers
        // snapped to one position: after the first cut the second equals the new part's start.
        if (IsSceneChange(m) && d != part->ple_StartZeit && d != part->ple_EndZeit) {
            PlayListEntry* right = SplitSceneWithLinkedParts(arrangement, part, d);
            if (right == nullptr) break;  // a failed split leaves the rest undone
            NameScenePart(part, n);
            ++n;
            part = right;
        }
        m = NextSceneMarker(m);
        if (m == nullptr) break;
        // Escape moves d to b, which ends the loop; cuts already made stay and the last part still
        // gets its number.
        d = SceneTakeServices().EscapeDown() ? b : GetSceneMarkerPosition(m, arrangement, frameRate, ple);
    }
    if (n > 1) NameScenePart(part, n);
    return n;
}

int32_t AddScenesAsTakes(PlayListEntry* ple, ProjektInfo* markerProject, int32_t from, int32_t to) {
    if (ple == nullptr || FindVirtualProjektOfObject(ple) == nullptr) return 0;
    if (CountSceneMarkers(markerProject, from, to) <= 0) return 0;
    StreamInfo info{};
    info.cbSize = sizeof info;
    const double frameRate =
        ple->ple_Projekt != nullptr && SceneFrameSource().GetStreamInfo(ple->ple_Projekt, &info) && info.frameRate > 0
            ? info.frameRate
            : 25.0;
    const bool virtualMarkers = markerProject->pi_Type == PI_TYPE_VIRTUAL;
    // Yields two positions: e in the marker project's own time, to compare with the range, and the
    // returned arrangement position for the take's edges.
    auto boundary = [&](MarkerListEntry* marker, int32_t* e) {
        *e = GetSceneMarkerPosition(marker, markerProject, frameRate, ple);
        return virtualMarkers ? *e : MediaToArrangementPos(ple, *e);
    };
    int32_t start = ple->ple_StartZeit, takes = 0, e = 0;
    MarkerListEntry* m = FindSceneMarkerAfter(markerProject, from - 1, frameRate, ple);
    int32_t p = m != nullptr ? boundary(m, &e) : 0;
    while (m != nullptr && e < to) {
        // A failing marker does not end a take. For an object from 0 to 1000 with passing markers
        // at 300 and 700 and a failing one at 500, the takes are 0..300, 300..700 and 700..1000.
        if (IsSceneChange(m)) {
            takes += SceneTakeServices().AddTake(ple, start, p, 1);
            start = p;
        }
        m = NextSceneMarker(m);
        if (m != nullptr) p = boundary(m, &e);
    }
    takes += SceneTakeServices().AddTake(ple, start, ple->ple_EndZeit, 1);
    return takes;
}

int32_t CanRunSceneRecognition(const PlayListEntry* ple) {
    if (ple == nullptr) return 4;
    // The order of the checks decides the code: a looped object without a reader gives 3, not 2.
    if (ple->ple_Loop != 0) return 3;
    if ((ObjectMaterial(ple) & kMaterialNoSceneRecognition) != 0) return 5;
    if (ple->ple_Projekt == nullptr) return 2;
    StreamInfo info{};
    info.cbSize = sizeof info;
    if (!SceneFrameSource().HasReader(ple->ple_Projekt)) return 2;
    return SceneFrameSource().GetStreamInfo(ple->ple_Projekt, &info) ? 0 : 1;
}
