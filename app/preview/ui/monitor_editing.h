#pragma once
// Editing the selected object in the preview picture. A program-wide editing
// state says what a rectangle drawn with the tracker of the preview window's
// monitor means: a colour range to sample, a clipping rectangle (free or in
// the movie's proportions) that the object is zoomed to, the image
// stabiliser's detail area; or what a pipette click picks. The zoom commands
// (twice, three times, the clipping modes, the undoing of the zoom) start a
// state or zoom at once. The object's geometry lives in its effect values:
// 6 X position, 7 Y position, 9 width, 10 height, with 8 and the crop (86)
// of the same group; values are signed 16-bit units around 0 (a factor f is
// round(f x 32768) - 32768).
//
// HandleMonitorEdit is the preview window's button-up handling: it carries
// out the state's edit with the tracker's rectangle, takes one undo snapshot
// of the project for a geometry edit, and (unless Ctrl is held) returns the
// state to none. User-interface thread only.

#include <cstdint>

#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;
class CTrackerPreviewMonitor;
class IVideoToolServices;

// The editing states.
inline constexpr int32_t kMonitorEditNone = 0;
inline constexpr int32_t kMonitorEditColourRange = 1;
inline constexpr int32_t kMonitorEditClipFree = 2;
inline constexpr int32_t kMonitorEditClipProportional = 3;
inline constexpr int32_t kMonitorEditCommercialColour = 4;
inline constexpr int32_t kMonitorEditStabiliserDetail = 5;
inline constexpr int32_t kMonitorEditBackgroundColour = 6;

int32_t GetMonitorEditingState();
void SetMonitorEditingState(int32_t state);

// The zoom commands 33502 to 33506 and their kinds (command - 33502); kind 5
// is the stabiliser's detail area, which the stabiliser starts.
inline constexpr UINT kZoomCommandFirst = 33502;
inline constexpr UINT kZoomCommandLast = 33506;
inline constexpr int kZoomTwice = 0;
inline constexpr int kZoomThreeTimes = 1;
inline constexpr int kZoomClipFree = 2;
inline constexpr int kZoomClipProportional = 3;
inline constexpr int kZoomUndo = 4;
inline constexpr int kZoomStabiliserDetail = 5;

// The geometry effects.
inline constexpr int32_t kEffectPositionX = 6;
inline constexpr int32_t kEffectPositionY = 7;
inline constexpr int32_t kEffectWidth = 9;
inline constexpr int32_t kEffectHeight = 10;

// Width and height both on and above 0.
bool IsObjectZoomed(const PlayListEntry* object);
// Neither position effect on away from 0.
bool IsObjectUnmoved(const PlayListEntry* object);
bool IsObjectZoomedEvenly(const PlayListEntry* object);
bool IsObjectZoomedFreely(const PlayListEntry* object);
// The width's factor for an object zoomed evenly and unmoved, else -1.
double GetObjectZoomFactor(const PlayListEntry* object);
// The position and size effects back to their defaults and off.
void ResetObjectZoom(PlayListEntry* object);
// Whether the zoom command of the kind (0 twice, 1 three times, 2 freely,
// 3 evenly at another factor) shows checked for the object.
bool GetZoomCommandState(const PlayListEntry* object, int kind);

// Switches the geometry effects off, then by the kind: zooms by 2 or 3
// (state none), starts free or proportional clipping or the stabiliser's
// detail area (the main monitor's tracker takes a free aspect or the
// movie's), or undoes the zoom. False for a missing object or project.
bool StartZoomMode(PlayListEntry* object, ProjektInfo* project, int kind);
// The zoom command on a video or picture object; the play cursor moves to
// the object's start when it lies outside. False when not carried out.
bool StartZoomCommand(PlayListEntry* object, ProjektInfo* project, UINT command);

// Zooms the object so that the selection (monitor pixels) fills the frame
// (the monitor's video area): clipped to the frame, in the proportional
// state first reduced to the movie's aspect (inside, at the left and top),
// converted to movie pixels; the proportional state keeps height = width.
// Nothing (false) for a selection below 4 pixels both ways, an empty frame,
// an object that is neither video nor picture, or a movie of an aspect
// outside 0.1 to 10 or without a size.
bool ApplyMonitorSelection(PlayListEntry* object, ProjektInfo* project, const RECT& selection, const RECT& frame,
                           int32_t state);

// A colour range: minimum and maximum of red, green and blue.
struct MonitorColourRange {
    int32_t redMin = 255, redMax = 0, greenMin = 255, greenMax = 0, blueMin = 255, blueMax = 0;
    bool operator==(const MonitorColourRange&) const = default;
};
// The range grown by every pixel of the context strictly inside the selection.
MonitorColourRange SampleColourRange(HDC dc, const RECT& selection, MonitorColourRange range);
// The object's key colour range (its six keying values).
MonitorColourRange GetObjectColourRange(const PlayListEntry* object);
void SetObjectColourRange(PlayListEntry* object, const MonitorColourRange& range);

// Who receives the stabiliser's detail rectangle (in its object's pixels);
// none until the image stabiliser registers.
class IStabiliserDetailTarget {
public:
    virtual ~IStabiliserDetailTarget() = default;
    virtual PlayListEntry* StabiliserObject() = 0;
    virtual bool SetStabiliserDetailRect(const RECT& rect) = 0;
};
void SetStabiliserDetailTarget(IStabiliserDetailTarget* target);

// Who takes a pipette click in states 4 (the commercial finder) and 6 (the
// background object dialog); true when it took a colour, after which the
// main window's follow-up command (33590, 35224) is posted.
class IMonitorColourPick {
public:
    virtual ~IMonitorColourPick() = default;
    virtual bool PickColourAt(POINT point) = 0;
};
void SetMonitorColourPick(int32_t state, IMonitorColourPick* pick);

// The button-up handling of the preview window whose monitor this is, for
// the project it shows: after the tracker changed the shape (`trackerChanged`)
// or a pipette click at `point`. True when an edit was carried out.
bool HandleMonitorEdit(CTrackerPreviewMonitor* monitor, ProjektInfo* project, bool trackerChanged, POINT point,
                       bool ctrl);

// The document's zoom commands (the video tools' zoom sections) carried out
// here; the program installs it with the preview window. The other video
// tools keep their defaults until they come.
IVideoToolServices& PreviewZoomToolServices();
