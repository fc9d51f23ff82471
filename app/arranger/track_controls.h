#pragma once
// Where the arranger's switches and buttons sit: the controls on each
// track's head (solo, on/off, lock and three further head controls), the
// track's control area, and the ten scroll and zoom controls of each pane.
// The view's layout writes these records; the arranger's drawing and hit
// tests read them. They are kept per project beside the model's records and
// dropped with the project. User-interface thread only.

#include <array>
#include <cstdint>
#include <optional>

#include "app/arranger/track_meter.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct ProjektInfo;
struct SampleInfo;
union SampleViewRecord;

// svr_Values indexes of a track's per-pane display record that the view's
// layout writes (the typed record's Left, Top, Width and ViewIndex).
inline constexpr int32_t kViewLeft = 0;
inline constexpr int32_t kViewTop = 1;
inline constexpr int32_t kViewWidth = 2;
inline constexpr int32_t kViewPaneIndex = 11;

// Control record flags.
inline constexpr uint32_t kControlPlaced = 0x4;
inline constexpr uint32_t kControlHasToolTip = 0x40;
inline constexpr size_t kControlTextSize = 256;

struct ViewControlRecord {
    RECT rect{};                 // client coordinates of the draw-mode window; height 0 = hidden
    uint32_t flags = 0;
    int32_t pane = -1;
    int32_t track = -1;          // the track a head control belongs to (number from 0), else -1
    const void* skin[4]{};       // normal, pressed, disabled and highlighted pictures, or null
    char text[kControlTextSize]{};  // the tooltip text; the track's name for the name control
};

// The track's placement of its skinned control area (the track skin entries).
struct TrackPlacementRecord {
    int32_t referenceA = 0, referenceB = 0;
    RECT rect{};
    int32_t kind = 0;
    RECT insets{};
    int32_t stretch = 0;
};

enum TrackControlIndex : int {
    kTrackSoloControl = 0,
    kTrackOnOff = 1,
    kTrackLock = 2,
    kTrackHead4 = 3,
    kTrackHead5 = 4,  // the track's name and menu
    kTrackHead6 = 5,
    kTrackControlCount = 6
};

struct TrackControls {
    std::array<ViewControlRecord, kTrackControlCount> controls{};
    POINT areaOrigin{};
    SIZE areaSize{};
    bool shown = false;  // the track has a height in pane 0
    std::optional<TrackPlacementRecord> placement;
    TrackMeter meter;  // the level meter in the track's header
};

enum PaneControlIndex : int {
    kPaneScrollHorizontal = 0,
    kPaneScrollVertical,
    kPaneScrollLeft,
    kPaneScrollRight,
    kPaneScrollUp,
    kPaneScrollDown,
    kPaneZoomInHorizontal,
    kPaneZoomOutHorizontal,
    kPaneZoomInVertical,
    kPaneZoomOutVertical,
    kPaneControlCount
};
inline constexpr int kPaneCount = 3;

using PaneControls = std::array<ViewControlRecord, kPaneControlCount>;

// The controls of the project's track, made (empty) on first use; null for
// a null project or track.
TrackControls* GetTrackControls(const ProjektInfo* pi, const SampleInfo* track);
// The ten controls of pane 0..2; null for a null project or another pane.
PaneControls* GetPaneControls(const ProjektInfo* pi, int pane);

// Resets the track's control area: origin and size as given, every head
// control cleared and its placement record freed.
void InitTrackControlArea(const ProjektInfo* pi, const SampleInfo* track, POINT origin, SIZE size);

// The rectangle (or the pair of points as left/top, right/bottom) of the
// skin file's section and key; `defaults` when the key is missing. Returns
// whether the key was there.
bool GetSkinRect(const char* section, const char* key, RECT* out, const RECT& defaults);
bool GetSkinRectPair(const char* section, const char* key, POINT* first, POINT* second, const RECT& defaults);

// The record is not hidden (it has a height) and holds the point.
bool IsPointInViewRecord(const ViewControlRecord& record, POINT point);

// The storyboard scroll offset of a track's display record: 0 outside the
// storyboard draw modes, else the margin the storyboard's scrolling left
// before the first slot (the record's HeaderWidth, held to 0..the scroll
// margin).
int32_t ComputeStoryboardScrollOffset(const SampleViewRecord* record, const ProjektInfo* pi);

// Stores at most 29 bytes of `text` as the track's name, cut at a UTF-8
// character boundary (empty: no name), shows it in the head's name control
// and marks the head and the track for redrawing in every pane. Nothing for a null project or track.
void SetTrackName(ProjektInfo* pi, SampleInfo* track, const char* text);
inline constexpr size_t kTrackNameMaxBytes = 29;
