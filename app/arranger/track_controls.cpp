#include "app/arranger/track_controls.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

#include "app/arranger/draw_mode_table.h"
#include "app/arranger/storyboard_layout.h"
#include "gui/Spindo/skin_readers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/project_length_view_records.h"
#include "model/projects/track_chunks.h"
#include "platform/text/utf8.h"

namespace {

struct ProjectControls {
    std::array<PaneControls, kPaneCount> panes{};
    std::unordered_map<const SampleInfo*, TrackControls> tracks;
};

// Guards the map of projects only: the records themselves belong to the
// user-interface thread. A project's entry goes with the project.
std::mutex g_controlsLock;
std::unordered_map<const ProjektInfo*, ProjectControls> g_controls;

void ForgetControls(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_controlsLock);
    g_controls.erase(pi);
}

[[maybe_unused]] const bool g_controlsReleased = AddProjektReleaseHook(ForgetControls);

ProjectControls& ControlsOf(const ProjektInfo* pi) {
    std::lock_guard<std::mutex> lock(g_controlsLock);
    return g_controls[pi];
}

}  // namespace

TrackControls* GetTrackControls(const ProjektInfo* pi, const SampleInfo* track) {
    if (pi == nullptr || track == nullptr) return nullptr;
    return &ControlsOf(pi).tracks[track];
}

PaneControls* GetPaneControls(const ProjektInfo* pi, int pane) {
    if (pi == nullptr || pane < 0 || pane >= kPaneCount) return nullptr;
    return &ControlsOf(pi).panes[static_cast<size_t>(pane)];
}

void InitTrackControlArea(const ProjektInfo* pi, const SampleInfo* track, POINT origin, SIZE size) {
    TrackControls* controls = GetTrackControls(pi, track);
    if (controls == nullptr) return;
    *controls = TrackControls{};
    controls->areaOrigin = origin;
    controls->areaSize = size;
}

bool GetSkinRect(const char* section, const char* key, RECT* out, const RECT& defaults) {
    if (out == nullptr) return false;
    RECT read{};
    if (section != nullptr && key != nullptr && ReadSkinRectOffset(section, key, &read, false) != 0) {
        *out = read;
        return true;
    }
    *out = defaults;
    return false;
}

bool GetSkinRectPair(const char* section, const char* key, POINT* first, POINT* second, const RECT& defaults) {
    RECT r{};
    const bool found = GetSkinRect(section, key, &r, defaults);
    if (first != nullptr) *first = {r.left, r.top};
    if (second != nullptr) *second = {r.right, r.bottom};
    return found;
}

bool IsPointInViewRecord(const ViewControlRecord& record, POINT point) {
    const RECT& r = record.rect;
    if (r.bottom <= r.top || r.right <= r.left) return false;
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

int32_t ComputeStoryboardScrollOffset(const SampleViewRecord* record, const ProjektInfo* pi) {
    if (record == nullptr || !IsStoryboardViewMode(pi)) return 0;
    // The storyboard's position is the record's StartSample (the views map
    // it to the row's offset); what the record adds is the margin its
    // scrolling left before the first slot, which lies inside the scroll
    // range's margin (a value kept from the timeline's header is no margin).
    return std::clamp<int32_t>(record->svr_Rect.HeaderWidth, 0, GetStoryboardScrollMargin());
}

void SetTrackName(ProjektInfo* pi, SampleInfo* track, const char* text) {
    if (pi == nullptr || track == nullptr) return;
    const std::string_view name = text != nullptr ? std::string_view(text) : std::string_view();
    std::string& stored = GetTrackFileSettings(pi, track).name;
    stored = std::string(name.substr(0, plat::Utf8CutPoint(name, kTrackNameMaxBytes)));
    // The head's name control shows the stored name at once.
    ViewControlRecord& shown = GetTrackControls(pi, track)->controls[kTrackHead5];
    std::memcpy(shown.text, stored.c_str(), stored.size() + 1);
    track->si_RedrawFlags |= SI_REDRAW_HEADER;
    for (SampleViewRecord& view : track->si_ViewRecords) view.svr_Rect.RedrawBits |= kViewRectMustRedraw;
}
