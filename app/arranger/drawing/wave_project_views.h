#pragma once
// The views of a wave project: each track shows its channel's waveform over
// the whole project, with the same view records as an arrangement's. The
// same drawing makes the small previews of a wave project in a dialog's
// control and the tempo preview, whose ruler strip stands above the
// control and whose beat grid comes from the open tempo dialog, and the
// colour bar preview. User-interface thread.

#include <cstdint>
#include <vector>

#include "model/arrangement/view_rect.h"
#include "platform/gdi/gdi.h"

struct ProjektInfo;
struct SampleInfo;

// Geometry of the previews.
inline constexpr int32_t kPreviewTrackGap = 5;         // between the tracks of a preview
inline constexpr int32_t kTempoRulerHeight = 30;       // the tempo preview's ruler strip
inline constexpr int32_t kTempoRulerAbove = 15;        // how far it reaches above the track
inline constexpr int32_t kColourBarCount = 16;

// What the tempo dialogs tell the previews. The dialogs are not built yet:
// without them no tempo dialog is open and there is no beat grid, so the
// tempo preview draws as the plain wave view.
class ITempoPreviewServices {
public:
    virtual ~ITempoPreviewServices() = default;
    virtual bool IsTempoDialogOpen() { return false; }
    // Draws the open dialog's beat grid over the rectangle; false when it has none.
    virtual bool DrawBeatGrid(HDC /*dc*/, ProjektInfo* /*pi*/, const ViewRect& /*rect*/) { return false; }
};
ITempoPreviewServices& TempoPreviewServices();
// Null restores the default. The caller keeps ownership.
void SetTempoPreviewServices(ITempoPreviewServices* services);
// The program-wide preview flag: changed wave views draw as tempo previews.
bool& WavePreviewFlag();

// One track of a wave project: the arranger's background, the channel's
// waveform over the rectangle's span (wave projects only), the wave frame
// and the grid; the rectangle is then recorded as drawn. 0 for a missing
// context, project, track or rectangle, else 1.
int DrawWaveTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack);
// The same; while a tempo dialog is open a ruler strip 30 pixels high is
// drawn first, from 15 pixels above the rectangle and one pixel wider on
// each side, and the dialog's beat grid stands in for the grid.
int DrawTempoPreviewTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack);
// Sixteen coloured bars across the rectangle, `repeats` times, for a track
// of the project; then waveform, frame and grid as DrawWaveTrack.
int DrawColourBarTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack, int repeats);

// Draws the tracks of view 0 whose scale or span changed since they were
// drawn (as tempo previews while a tempo dialog is open or the preview flag
// is set); 1 when any was drawn.
int RedrawChangedWaveViews(HDC dc, ProjektInfo* pi);

// The track rectangles of a preview in `area`: the area's width, the area's
// height / tracks high, kPreviewTrackGap apart from the top. Empty for no tracks.
std::vector<RECT> LayoutPreviewTracks(const RECT& area, int32_t tracks);

// The wave project drawn into the rectangle of a dialog's control: view 0 of
// every track laid out as LayoutPreviewTracks places it, over the whole
// project, each drawn with DrawWaveTrack. Without a project two empty wave
// frames fill the halves. The number of tracks drawn.
int DrawPreviewIntoRect(HDC dc, ProjektInfo* pi, const RECT& control);
// The tempo preview of the tempo dialogs' control: drawn off screen on white
// (the control's width + 2, its height + 21 for two tracks, else + 18),
// tracks of height / count + 2 placed 15 + i x (height + 4) down, each with
// DrawTempoPreviewTrack, then copied 15 pixels above the control's top.
int DrawTempoPreviewIntoRect(HDC dc, ProjektInfo* pi, const RECT& control);
