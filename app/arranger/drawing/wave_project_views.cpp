/*
 * Draws a project's tracks as waveforms, colour bars or small previews: background first, then
 * content, frame and grid. A redraw pass walks the track list and paints the rectangles in view
 * record 0 that report a change. The preview functions overwrite that same record with a place
 * inside a control, then paint through the same track functions. An installed services object
 * decides whether tracks get the tempo look, with a ruler above and possibly a beat grid, or the
 * plain one.
 */
#include "app/arranger/drawing/wave_project_views.h"

#include <algorithm>

#include "app/arranger/drawing/drawing_surfaces.h"
#include "app/arranger/drawing/drawing_utilities.h"
#include "app/arranger/drawing/ruler_drawing.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/arranger/drawing/waveform.h"
#include "app/arranger/views/view_coordinates.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

namespace {

constexpr COLORREF kWaveColour = RGB(0x00, 0x30, 0x90);
constexpr COLORREF kWaveFrameColour = RGB(0x00, 0x00, 0x00);
constexpr COLORREF kPreviewPaper = RGB(0xFF, 0xFF, 0xFF);
constexpr int kTempoTimeFormat = 2;
constexpr int kCommitDrawn = 1;

// The fallback keeps g_tempo from ever being null, so the drawing code calls it without a test.
ITempoPreviewServices g_noTempoDialog;
ITempoPreviewServices* g_tempo = &g_noTempoDialog;

RECT RectOf(const ViewRect& r) { return RECT{r.Left, r.Top, r.Left + r.Width, r.Top + r.Height}; }

bool Drawable(HDC dc, ProjektInfo* pi, SampleInfo* track, const ViewRect* rect) {
    return dc != nullptr && pi != nullptr && track != nullptr && rect != nullptr && rect->Width > 0 && rect->Height > 0;
}

// Waveform (a wave project's channel), frame and grid over the background.
void DrawWaveContent(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool beatGrid) {
    if (pi->pi_Type == PI_TYPE_WAVE) DrawWaveform(dc, pi, track, *rect, WaveformStyle{.wave = kWaveColour});
    DrawRectFrame(dc, RectOf(*rect), kWaveFrameColour);
    // The ordinary grid is drawn unless a beat grid was asked for and the services report having
    // drawn one.
    if (!beatGrid || !g_tempo->DrawBeatGrid(dc, pi, *rect)) DrawGrid(dc, pi, *rect, nullptr, kGridNoRuler, 0);
    // Comes last, with the same kCommitDrawn that RedrawChangedWaveViews passes when it asks
    // whether the rectangle needs a redraw.
    CommitViewRectDrawn(rect, kCommitDrawn);
}

// A track's view rectangle over the whole project in a preview.
void PlaceTrack(SampleInfo* track, ProjektInfo* pi, const RECT& r) {
    ViewRect& v = track->si_ViewRecords[0].svr_Rect;
    v.Left = r.left;
    v.Top = r.top;
    v.Width = r.right - r.left;
    v.Height = r.bottom - r.top;
    v.StartSample = 0;
    // At least 1, so an empty project still has a range that is not zero samples long.
    v.EndSample = std::max(1, pi->pi_Size);
    // Equal values mean no vertical range is set yet. It is taken from the track's extremes, or is
    // the full 16-bit range when those are equal too; a range already set is kept.
    if (v.TopValue == v.BottomValue) {
        v.TopValue = track->si_MaxValue != track->si_MinValue ? track->si_MaxValue : 32767;
        v.BottomValue = track->si_MaxValue != track->si_MinValue ? track->si_MinValue : -32768;
    }
    v.Depth = kViewDepthTrack;
    v.Origin = kViewOriginWindow;
    v.ViewIndex = 0;
    v.ForceRedraw = 1;
}

}  // namespace

ITempoPreviewServices& TempoPreviewServices() { return *g_tempo; }
// Only the pointer is kept, so the object must outlive its use here; null brings back the
// fallback.
void SetTempoPreviewServices(ITempoPreviewServices* services) {
    g_tempo = services != nullptr ? services : &g_noTempoDialog;
}

bool& WavePreviewFlag() {
    static bool flag = false;
    return flag;
}

int DrawWaveTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool /*isFirstTrack*/) {
    if (!Drawable(dc, pi, track, rect)) return 0;
    DrawTrackBackground(dc, pi, track, *rect, kArrangerBackground);
    DrawWaveContent(dc, pi, track, rect, false);
    return 1;
}

int DrawTempoPreviewTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool isFirstTrack) {
    if (!Drawable(dc, pi, track, rect)) return 0;
    if (!g_tempo->IsTempoDialogOpen()) return DrawWaveTrack(dc, pi, track, rect, isFirstTrack);
    // The ruler in the tempo dialogs' time format, above the track.
    const RECT band{rect->Left - 1, rect->Top - kTempoRulerAbove, rect->Left + rect->Width + 1,
                    rect->Top - kTempoRulerAbove + kTempoRulerHeight};
    // The format belongs to the project, so it is changed for the ruler alone and put back before
    // the track's own grid is drawn.
    const int32_t format = pi->pi_TimeDisplayFormat;
    pi->pi_TimeDisplayFormat = kTempoTimeFormat;
    DrawGrid(dc, pi, *rect, &band, kGridNoTrackLines, kRulerBackground);
    pi->pi_TimeDisplayFormat = format;
    DrawTrackBackground(dc, pi, track, *rect, kArrangerBackground);
    DrawWaveContent(dc, pi, track, rect, true);
    return 1;
}

int DrawColourBarTrack(HDC dc, ProjektInfo* pi, SampleInfo* track, ViewRect* rect, bool /*isFirstTrack*/,
                       int repeats) {
    if (!Drawable(dc, pi, track, rect)) return 0;
    DrawTrackBackground(dc, pi, track, *rect, kArrangerBackground);
    if (TrackIndexInProject(pi, track) >= 0) {
        const int32_t bars = kColourBarCount * std::max(1, repeats);
        for (int32_t i = 0; i < bars; ++i) {
            // Each edge is computed from the full width, so neighbouring bars meet without gaps
            // and the last ends at the right edge: 10 pixels for 4 bars give edges at 0, 2, 5, 7
            // and 10. The 64-bit product cannot overflow.
            const int32_t left = rect->Left + static_cast<int32_t>(int64_t{rect->Width} * i / bars);
            const int32_t right = rect->Left + static_cast<int32_t>(int64_t{rect->Width} * (i + 1) / bars);
            const int hue = i % kColourBarCount;
            // The masks wrap each channel into a byte: hue 1 gives 53, 161 and 279 - 256 = 23.
            const COLORREF colour = RGB((hue * 53) & 0xFF, (hue * 97 + 64) & 0xFF, (hue * 151 + 128) & 0xFF);
            FillRectSolid(dc, RECT{left, rect->Top, right, rect->Top + rect->Height}, colour);
        }
    }
    DrawWaveContent(dc, pi, track, rect, false);
    return 1;
}

int RedrawChangedWaveViews(HDC dc, ProjektInfo* pi) {
    if (dc == nullptr || pi == nullptr) return 0;
    const bool tempo = g_tempo->IsTempoDialogOpen() || WavePreviewFlag();
    int drawn = 0;
    bool first = true;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        ViewRect* r = &track->si_ViewRecords[0].svr_Rect;
        if (r->Height > 0 && ViewRectNeedsRedraw(r, kCommitDrawn)) {
            // The results are ORed, so the return value is 1 if at least one track was drawn, not
            // a count.
            drawn |= tempo ? DrawTempoPreviewTrack(dc, pi, track, r, first) : DrawWaveTrack(dc, pi, track, r, first);
        }
        // Cleared for skipped tracks too: the flag marks the first track of the list, not the
        // first one drawn.
        first = false;
    }
    return drawn;
}

std::vector<RECT> LayoutPreviewTracks(const RECT& area, int32_t tracks) {
    std::vector<RECT> out;
    if (tracks <= 0) return out;
    // The division drops the remainder, and the gaps come on top of the shares: 101 pixels for 2
    // tracks give 50 each, the second starting at 50 plus the gap.
    const int32_t height = (area.bottom - area.top) / tracks;
    for (int32_t i = 0; i < tracks; ++i) {
        const int32_t top = area.top + i * (height + kPreviewTrackGap);
        out.push_back(RECT{area.left, top, area.right, top + height});
    }
    return out;
}

int DrawPreviewIntoRect(HDC dc, ProjektInfo* pi, const RECT& control) {
    if (dc == nullptr) return 0;
    // Without tracks the control shows two empty frames, one above the other, and 0 is returned.
    if (pi == nullptr || pi->pi_SampleInfoCount <= 0) {
        const int middle = (control.top + control.bottom) / 2;
        DrawRectFrame(dc, RECT{control.left, control.top, control.right, middle}, kWaveFrameColour);
        DrawRectFrame(dc, RECT{control.left, middle, control.right, control.bottom}, kWaveFrameColour);
        return 0;
    }
    const std::vector<RECT> rects = LayoutPreviewTracks(control, pi->pi_SampleInfoCount);
    int drawn = 0;
    size_t i = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr && i < rects.size();
         track = ListNextAs(track), ++i) {
        PlaceTrack(track, pi, rects[i]);
        drawn += DrawWaveTrack(dc, pi, track, &track->si_ViewRecords[0].svr_Rect, i == 0);
    }
    return drawn;
}

int DrawTempoPreviewIntoRect(HDC dc, ProjektInfo* pi, const RECT& control) {
    if (dc == nullptr || pi == nullptr || pi->pi_SampleInfoCount <= 0) return 0;
    const int32_t tracks = pi->pi_SampleInfoCount;
    // One pixel more on each side, because the ruler band reaches one pixel past the track both
    // ways. The copy at control.left - 1 puts the track itself exactly between the control's left
    // and right.
    const int32_t width = control.right - control.left + 2;
    const int32_t height = control.bottom - control.top + (tracks == 2 ? 21 : 18);
    MemoryCanvas canvas(dc, width, height);
    if (canvas.dc() == nullptr) return 0;
    FillRectSolid(canvas.dc(), RECT{0, 0, width, height}, kPreviewPaper);
    const int32_t trackHeight = (control.bottom - control.top) / tracks + 2;
    int drawn = 0;
    int32_t i = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track), ++i) {
        // The first track starts kTempoRulerAbove down, leaving room for its ruler; the copy is
        // raised by the same amount, so that track begins at control.top.
        const int32_t top = kTempoRulerAbove + i * (trackHeight + 4);
        PlaceTrack(track, pi, RECT{1, top, width - 1, top + trackHeight});
        drawn += DrawTempoPreviewTrack(canvas.dc(), pi, track, &track->si_ViewRecords[0].svr_Rect, i == 0);
    }
    canvas.CopyTo(dc, control.left - 1, control.top - kTempoRulerAbove);
    return drawn;
}
