/*
 * Turns rectangles drawn with the preview monitor's tracker and pipette clicks into edits of video
 * and picture objects. One program-wide state links the steps: StartZoomMode clears the object's
 * geometry and sets the state, and HandleMonitorEdit later reads it to decide what the finished
 * rectangle or click means. From there the rectangle goes to ApplyMonitorSelection for a zoom, to
 * SampleColourRange for a key colour range, or to the registered stabiliser. Clicks go to one of
 * two registered colour picks. The query functions read the same effect values back to tell which
 * zoom command matches an object.
 */
#include "app/preview/ui/monitor_editing.h"

#include <algorithm>
#include <cmath>

#include "app/preview/ui/tracker_preview_monitor.h"
#include "app/widgets/trackers/quadrangle.h"
#include "core/log/logger.h"
#include "core/memory/eff_flags.h"
#include "engine/video/geometry/object_geometry.h"
#include "fx/video_tools_services.h"
#include "engine/video/geometry_editing/size_position_editor.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/projects/older_object_conversions.h"
#include "model/undo/undo_history.h"
#include "platform/afx/app.h"
#include "platform/afx/wnd.h"

namespace {

// Outlives a single mouse action: set when a mode starts, read at button-up, and put back to none
// there unless Ctrl is held.
int32_t g_state = kMonitorEditNone;
// This and the two picks below are borrowed pointers that nothing here deletes. Whoever registers
// one has to register null before it goes away.
IStabiliserDetailTarget* g_stabiliser = nullptr;
IMonitorColourPick* g_commercialPick = nullptr;
IMonitorColourPick* g_backgroundPick = nullptr;

constexpr int32_t kEffectRotation = 8;
constexpr int32_t kEffectCrop = 86;
// The main window's commands after a pipette took a colour.
constexpr UINT kFindCommercialsCommand = 33590;
constexpr UINT kBackgroundColourCommand = 35224;
// The object's key colour range: the first six keying values.
constexpr int kColourRangeFirst = 0;

bool IsVisualMedia(const PlayListEntry* o) {
    return o != nullptr && o->ple_SampleInfo != nullptr &&
           (o->ple_SampleInfo->si_Flags & (SI_FLAG_VIDEO | SI_FLAG_PICTURE)) != 0;
}

// A switched-off effect counts as 0 whatever value is still stored, so old values of an inactive
// position don't make an object look moved. The id indexes the value array directly and isn't
// checked.
int32_t ActiveValue(const PlayListEntry* o, int32_t id) {
    return SFXIsActive(o, id) ? o->ple_FXValues[id] : 0;
}

double ZoomFactorOf(const PlayListEntry* o) {
    if (!SFXIsActive(o, kEffectWidth)) return 1.0;
    return std::max(0.0, (static_cast<double>(o->ple_FXValues[kEffectWidth]) + 32768.0) / 32768.0);
}

// Covers the crop as well, which ResetObjectZoom leaves out. Effect ids and flag numbers are
// separate numberings, hence the conversion before an effect enters the set.
void SwitchOffGeometry(PlayListEntry* o) {
    CEffFlags set;
    for (int32_t id : {kEffectCrop, kEffectWidth, kEffectHeight, kEffectPositionX, kEffectPositionY, kEffectRotation})
        set.Include(CEffFlags::FromFlagNumber(EffectIdToFlagNumber(id)));
    // Off in the switched-on and in the curve sets: the key-frame curves of the geometry no longer apply.
    SwitchOffEffects(o, set);
}

// A negative aspect leaves the tracker free. Without a main tracker monitor nothing happens, and
// the zoom mode starts all the same.
void SetTrackerAspect(double aspect) {
    if (CTrackerPreviewMonitor* monitor = GetMainTrackerMonitor()) monitor->SetTrackerAspect(aspect);
}

// An explicit aspect wins over the pixel dimensions: 720 x 576 with a stored 1.778 yields 1.778,
// not 1.25. The result 0.0 means unknown, and ApplyMonitorSelection refuses it through its lower
// limit of 0.1.
double ProjectAspect(const ProjektInfo* pi) {
    if (pi == nullptr) return 0.0;
    if (pi->pi_AspectRatio > 0.0) return pi->pi_AspectRatio;
    return pi->pi_Res[1] > 0 ? static_cast<double>(pi->pi_Res[0]) / pi->pi_Res[1] : 0.0;
}

// Rectangles that don't overlap give an inverted result, for example left 20 and right 10, not a
// zeroed one. Callers therefore have to test right <= left and bottom <= top before using it.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

// Converts a length from a scale of `from` units to one of `to` units, rounding to nearest: 240 of
// 960 frame pixels become 480 of 1920 movie pixels. `from` must not be 0; callers reject empty
// frames first.
int32_t Scaled(int64_t v, int64_t to, int64_t from) {
    return static_cast<int32_t>(std::lround(static_cast<double>(v) * static_cast<double>(to) / static_cast<double>(from)));
}

// Every selected video or picture object of the project gets the range.
void StoreRangeInSelection(ProjektInfo* pi, const MonitorColourRange& range) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags & PLE_SELECTED) != 0 && IsVisualMedia(o)) SetObjectColourRange(o, range);
}

// First in list order, going through one sample's objects before the next sample's, which need not
// be the earliest in time.
PlayListEntry* FirstSelectedVisual(ProjektInfo* pi) {
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags & PLE_SELECTED) != 0 && IsVisualMedia(o)) return o;
    return nullptr;
}

// Posted, not sent, so the command runs from the message loop after the button-up handling has
// returned and reset the state.
void PostToMainFrame(UINT command) {
    if (CWnd* main = AfxGetMainWnd(); main != nullptr && main->m_hWnd != nullptr)
        ::PostMessage(main->m_hWnd, WM_COMMAND, command, 0);
}

}  // namespace

int32_t GetMonitorEditingState() { return g_state; }
void SetMonitorEditingState(int32_t state) { g_state = state; }

// Values above 0 mean factors above 1, so an object shrunk in either direction doesn't count as
// zoomed.
bool IsObjectZoomed(const PlayListEntry* o) {
    return o != nullptr && SFXIsActive(o, kEffectHeight) && SFXIsActive(o, kEffectWidth) &&
           o->ple_FXValues[kEffectHeight] > 0 && o->ple_FXValues[kEffectWidth] > 0;
}

bool IsObjectUnmoved(const PlayListEntry* o) {
    return o != nullptr && ActiveValue(o, kEffectPositionX) == 0 && ActiveValue(o, kEffectPositionY) == 0;
}

bool IsObjectZoomedEvenly(const PlayListEntry* o) {
    return IsObjectZoomed(o) && o->ple_FXValues[kEffectHeight] == o->ple_FXValues[kEffectWidth];
}

bool IsObjectZoomedFreely(const PlayListEntry* o) {
    return IsObjectZoomed(o) && o->ple_FXValues[kEffectHeight] != o->ple_FXValues[kEffectWidth];
}

// The -1 can't be mistaken for a factor, since an object that passes both tests has a factor above
// 1.
double GetObjectZoomFactor(const PlayListEntry* o) {
    if (!IsObjectZoomedEvenly(o) || !IsObjectUnmoved(o)) return -1.0;
    return ZoomFactorOf(o);
}

void ResetObjectZoom(PlayListEntry* o) {
    if (o == nullptr) return;
    for (int32_t id : {kEffectPositionX, kEffectPositionY, kEffectRotation, kEffectWidth, kEffectHeight})
        SFXReset(o, id);
}

bool GetZoomCommandState(const PlayListEntry* o, int kind) {
    if (!IsObjectZoomed(o)) return false;
    const double factor = ZoomFactorOf(o);
    // The tolerance absorbs rounding in the stored value: 32767 gives 1.99997 and still counts as
    // twice. It also means that an even zoom with a stored value of 32 or less, a factor of at
    // most 1.00098, matches no kind.
    const auto near = [&](double f) { return std::fabs(factor - f) < 0.001; };
    switch (kind) {
        case kZoomTwice: return IsObjectZoomedEvenly(o) && near(2.0);
        case kZoomThreeTimes: return IsObjectZoomedEvenly(o) && near(3.0);
        case kZoomClipFree: return IsObjectZoomedFreely(o) && !near(1.0) && !near(2.0) && !near(3.0);
        case kZoomClipProportional: return IsObjectZoomedEvenly(o) && !near(1.0) && !near(2.0) && !near(3.0);
        default: return false;
    }
}

bool StartZoomMode(PlayListEntry* o, ProjektInfo* pi, int kind) {
    if (o == nullptr || pi == nullptr) return false;
    // Comes before the kind is looked at, so every kind, even one that only waits for a rectangle,
    // starts from an object without active geometry.
    SwitchOffGeometry(o);
    double factor = 0.0;
    switch (kind) {
        case kZoomTwice: g_state = kMonitorEditNone, factor = 2.0; break;
        case kZoomThreeTimes: g_state = kMonitorEditNone, factor = 3.0; break;
        case kZoomClipFree:
            g_state = kMonitorEditClipFree;
            ResetObjectZoom(o);
            // Frees the tracker from an aspect that an earlier proportional mode may have left on
            // it.
            SetTrackerAspect(-1.0);
            break;
        case kZoomClipProportional:
            g_state = kMonitorEditClipProportional;
            ResetObjectZoom(o);
            SetTrackerAspect(ProjectAspect(pi));
            break;
        case kZoomStabiliserDetail:
            g_state = kMonitorEditStabiliserDetail;
            ResetObjectZoom(o);
            break;
        // The undo kind lands here, as does any unknown number: the reset is the whole job, and a
        // waiting mode is cancelled.
        default:
            g_state = kMonitorEditNone;
            ResetObjectZoom(o);
            break;
    }
    if (factor > 0.0) {
        // The same zoom whatever the object had before: the section starts anew.
        ResetObjectZoom(o);
        if (std::fabs(factor - 1.0) > 1e-6) {
            const int32_t value = UnitToSigned16(factor);
            for (int32_t id : {kEffectWidth, kEffectHeight}) {
                SFXSetValue(o, id, value, 0);
                if (value != 0)
                    SFXSetActive(o, id);
                else
                    SFXSetPassive(o, id);
            }
        }
    }
    return true;
}

bool StartZoomCommand(PlayListEntry* o, ProjektInfo* pi, UINT command) {
    // The range check also protects the unsigned subtraction below from wrapping. Command 33504
    // becomes kind 2, free clipping; the stabiliser's kind 5 lies beyond the last command and
    // can't be reached this way.
    if (command < kZoomCommandFirst || command > kZoomCommandLast || !IsVisualMedia(o) || pi == nullptr) return false;
    if (!StartZoomMode(o, pi, static_cast<int>(command - kZoomCommandFirst))) return false;
    const int32_t cursor = GetPlayCursorPosition(pi);
    // The end is exclusive: a cursor exactly on the object's end time counts as outside and jumps
    // to the start.
    if (cursor < o->ple_StartZeit || cursor >= o->ple_EndZeit) SetPlayCursorPosition(pi, o->ple_StartZeit, -1, 0);
    return true;
}

// Works in three coordinate steps: monitor pixels are clipped to the frame, scaled to movie
// pixels, then used to stretch the object's present rectangle. Since it starts from the present
// place, a second selection zooms further into the first. Every check comes before the editor
// touches the object, so a false return leaves it unchanged.
bool ApplyMonitorSelection(PlayListEntry* o, ProjektInfo* pi, const RECT& selection, const RECT& frame,
                           int32_t state) {
    if (o == nullptr || pi == nullptr) return false;
    // A rectangle dragged up or to the left arrives with its sides swapped; sorting them keeps the
    // width and height tests below meaningful.
    RECT s{std::min(selection.left, selection.right), std::min(selection.top, selection.bottom),
           std::max(selection.left, selection.right), std::max(selection.top, selection.bottom)};
    // Refused only when both sides are short, as after a mere click. A strip of 3 x 40 pixels
    // still goes through.
    if (s.right - s.left < 4 && s.bottom - s.top < 4) return false;
    if (frame.right <= frame.left || frame.bottom <= frame.top || !IsVisualMedia(o)) return false;
    const double aspect = ProjectAspect(pi);
    if (aspect < 0.1 || aspect > 10.0 || pi->pi_Res[0] < 1 || pi->pi_Res[1] < 1) return false;
    s = Intersect(s, frame);
    if (s.right <= s.left || s.bottom <= s.top) return false;
    const int64_t fw = frame.right - frame.left, fh = frame.bottom - frame.top;
    if (state == kMonitorEditClipProportional) {
        // The frame shows the whole movie: a part of the frame's own shape is
        // a part of the movie's, which then fills the frame evenly.
        const DibRect fitted = FitRectToAspect(DibRect{s.left, s.top, s.right, s.bottom},
                                               static_cast<double>(fw) / static_cast<double>(fh),
                                               kFitInside | kFitAlignLeft | kFitAlignTop);
        if (fitted.right <= fitted.left || fitted.bottom <= fitted.top) return false;
        s = RECT{fitted.left, fitted.top, fitted.right, fitted.bottom};
    }
    const int32_t w = pi->pi_Res[0], h = pi->pi_Res[1];
    const DibRect picked{Scaled(s.left - frame.left, w, fw), Scaled(s.top - frame.top, h, fh),
                         Scaled(s.right - frame.left, w, fw), Scaled(s.bottom - frame.top, h, fh)};
    // Rounding can collapse a thin selection when the movie is smaller than the frame: one pixel
    // at the left edge of a 960 wide frame is 0.33 of a 320 wide movie, thus 0. The divisions
    // below need a width and height above 0.
    if (picked.right <= picked.left || picked.bottom <= picked.top) return false;
    // The object's place now, spread so that the picked part covers the frame.
    CSizePos editor;
    editor.Init(o, pi);
    const DibRect now = editor.GetDestRect();
    const double sx = static_cast<double>(w) / (picked.right - picked.left);
    const double sy = static_cast<double>(h) / (picked.bottom - picked.top);
    // Example: a 1920 x 1080 movie, the object filling it, and the picked part 480, 270 to 1440,
    // 810. Both factors are 2, so the object goes to -960, -540 to 2880, 1620. It is now 3840 x
    // 2160, and the picked part covers the whole picture.
    const DibRect target{static_cast<int32_t>(std::lround((now.left - picked.left) * sx)),
                         static_cast<int32_t>(std::lround((now.top - picked.top) * sy)),
                         static_cast<int32_t>(std::lround((now.right - picked.left) * sx)),
                         static_cast<int32_t>(std::lround((now.bottom - picked.top) * sy))};
    editor.SetDestRectInUnits(target, kSizePosFrameUnits, kSizePosFrameUnits, 0);
    // Width and height are rounded separately and could differ by a unit. IsObjectZoomedEvenly
    // compares them exactly, so the height takes over the width's value.
    if (state == kMonitorEditClipProportional && SFXIsActive(o, kEffectWidth)) {
        SFXSetValue(o, kEffectHeight, o->ple_FXValues[kEffectWidth], 0);
        SFXSetActive(o, kEffectHeight);
    }
    return true;
}

// Only widens the range it is given. The default range is inverted, minimum 255 and maximum 0, so
// the first pixel sets both ends. A selection of at most two pixels in either direction has no
// interior and returns the range as it came.
MonitorColourRange SampleColourRange(HDC dc, const RECT& selection, MonitorColourRange range) {
    if (dc == nullptr) return range;
    for (int y = selection.top + 1; y < selection.bottom - 1; ++y)
        for (int x = selection.left + 1; x < selection.right - 1; ++x) {
            const COLORREF c = ::GetPixel(dc, x, y);
            // GetPixel reports this for points outside the clipping region. Its bits are all set,
            // so without the skip it would be counted as white.
            if (c == CLR_INVALID) continue;
            const int32_t r = static_cast<int32_t>(c & 0xFF), g = static_cast<int32_t>((c >> 8) & 0xFF),
                          b = static_cast<int32_t>((c >> 16) & 0xFF);
            range.redMin = std::min(range.redMin, r), range.redMax = std::max(range.redMax, r);
            range.greenMin = std::min(range.greenMin, g), range.greenMax = std::max(range.greenMax, g);
            range.blueMin = std::min(range.blueMin, b), range.blueMax = std::max(range.blueMax, b);
        }
    return range;
}

MonitorColourRange GetObjectColourRange(const PlayListEntry* o) {
    MonitorColourRange range;
    if (o == nullptr) return range;
    const int32_t* v = o->ple_KeyingParams + kColourRangeFirst;
    return MonitorColourRange{v[0], v[1], v[2], v[3], v[4], v[5]};
}

void SetObjectColourRange(PlayListEntry* o, const MonitorColourRange& range) {
    if (o == nullptr) return;
    int32_t* v = o->ple_KeyingParams + kColourRangeFirst;
    v[0] = range.redMin, v[1] = range.redMax, v[2] = range.greenMin;
    v[3] = range.greenMax, v[4] = range.blueMin, v[5] = range.blueMax;
}

void SetStabiliserDetailTarget(IStabiliserDetailTarget* target) { g_stabiliser = target; }

// The state chooses the slot, so both picks can be registered at once. Other states are ignored.
void SetMonitorColourPick(int32_t state, IMonitorColourPick* pick) {
    if (state == kMonitorEditCommercialColour) g_commercialPick = pick;
    if (state == kMonitorEditBackgroundColour) g_backgroundPick = pick;
}

namespace {

// The stabiliser's object's pixels of a selection on the frame (the frame
// showing the object's picture corrected to its aspect).
bool HandOverStabiliserDetail(const RECT& selection, const RECT& frame) {
    if (g_stabiliser == nullptr) {
        TraceAtLoggerLevel("Preview: the image stabiliser's detail area is not available (no stabiliser is open)");
        return false;
    }
    PlayListEntry* o = g_stabiliser->StabiliserObject();
    if (o == nullptr || o->ple_SourceWidth <= 0 || o->ple_SourceHeight <= 0) return false;
    const double aspect = static_cast<double>(o->ple_SourceWidth) / o->ple_SourceHeight;
    const DibRect shown = FitRectToAspect(DibRect{frame.left, frame.top, frame.right, frame.bottom}, aspect, kFitInside);
    const int64_t sw = shown.right - shown.left, sh = shown.bottom - shown.top;
    if (sw <= 0 || sh <= 0) return false;
    const RECT inside = Intersect(selection, RECT{shown.left, shown.top, shown.right, shown.bottom});
    if (inside.right <= inside.left || inside.bottom <= inside.top) return false;
    const RECT detail{Scaled(inside.left - shown.left, o->ple_SourceWidth, sw),
                      Scaled(inside.top - shown.top, o->ple_SourceHeight, sh),
                      Scaled(inside.right - shown.left, o->ple_SourceWidth, sw),
                      Scaled(inside.bottom - shown.top, o->ple_SourceHeight, sh)};
    return g_stabiliser->SetStabiliserDetailRect(detail);
}

}  // namespace

// Runs one of three branches: a pipette click, a colour range, or a rectangle for clipping or the
// stabiliser. The first needs an unchanged tracker, the others a changed one.
bool HandleMonitorEdit(CTrackerPreviewMonitor* monitor, ProjektInfo* pi, bool trackerChanged, POINT point,
                       bool ctrl) {
    bool edited = false;
    // Read once, so the whole call acts on one state even if a pick or the stabiliser sets another
    // in the meantime.
    const int32_t state = g_state;
    // A pipette click of the two colour picks: the pick ends the pipette.
    if (!trackerChanged && (state == kMonitorEditCommercialColour || state == kMonitorEditBackgroundColour)) {
        IMonitorColourPick* pick = state == kMonitorEditCommercialColour ? g_commercialPick : g_backgroundPick;
        // Ends the pipette even when no pick is registered or the pick takes no colour.
        if (monitor != nullptr) monitor->SetPipetteMode(false);
        if (pick == nullptr) {
            TraceAtLoggerLevel("Preview: no colour pick is waiting for the pipette");
        } else if (pick->PickColourAt(point)) {
            PostToMainFrame(state == kMonitorEditCommercialColour ? kFindCommercialsCommand : kBackgroundColourCommand);
            edited = true;
        }
    }
    // Both stay empty when there is no monitor or no shape, and ApplyMonitorSelection then refuses
    // the selection as too small.
    RECT selection{0, 0, 0, 0}, frame{0, 0, 0, 0};
    if (trackerChanged && monitor != nullptr) {
        // Lets go of the mouse only if this monitor holds it, leaving another window's capture
        // alone.
        if (::GetCapture() == monitor->m_hWnd) ::ReleaseCapture();
        CQuadrangle shape;
        if (monitor->GetQuadrangle(&shape)) selection = shape.GetBoundingRect();
        monitor->GetTrackerClientRect(&frame);
    }
    if (state == kMonitorEditColourRange && trackerChanged && monitor != nullptr && pi != nullptr) {
        MonitorColourRange range;
        // With Ctrl the new pixels extend the range of the first selected object: a stored red of
        // 100 to 120 and a pixel of 90 give 90 to 120. Without Ctrl the range starts empty, so the
        // old one is replaced.
        if (ctrl) {
            if (PlayListEntry* first = FirstSelectedVisual(pi)) range = GetObjectColourRange(first);
        }
        if (HDC dc = ::GetDC(monitor->m_hWnd)) {
            range = SampleColourRange(dc, selection, range);
            ::ReleaseDC(monitor->m_hWnd, dc);
        }
        StoreRangeInSelection(pi, range);
        edited = true;
    }
    if ((state == kMonitorEditClipFree || state == kMonitorEditClipProportional ||
         state == kMonitorEditStabiliserDetail) &&
        trackerChanged && pi != nullptr) {
        SampleInfo* track = nullptr;
        // May find nothing; ApplyMonitorSelection takes a null object as nothing to do. The
        // stabiliser branch doesn't use this object.
        PlayListEntry* object = FindFirstSelectedObject(pi, &track);
        bool changed = false;
        if (state == kMonitorEditStabiliserDetail)
            changed = HandOverStabiliserDetail(selection, frame);
        else
            changed = ApplyMonitorSelection(object, pi, selection, frame, state);
        // Lifts the movie's aspect that proportional clipping put on the tracker, whether or not
        // the edit succeeded. If Ctrl keeps that state, ApplyMonitorSelection still reduces the
        // next rectangle to the frame's shape.
        if (monitor != nullptr) monitor->SetTrackerAspect(-1.0);
        // One edit, one step back.
        if (changed && state != kMonitorEditStabiliserDetail) CreateUndoSnapshot(pi);
        edited |= changed;
    }
    // Without Ctrl a mode lasts for one button-up, even one that edited nothing. With Ctrl it
    // stays for the next rectangle or click.
    if (!ctrl) g_state = kMonitorEditNone;
    return edited;
}

namespace {

// Passes the video tools' presets on as zoom kinds. Unlike StartZoomCommand it neither limits the
// kind to the menu's commands nor moves the play cursor.
class PreviewZoomTools final : public IVideoToolServices {
public:
    bool ApplyZoomPreset(ProjektInfo* pi, PlayListEntry* ple, int preset) override {
        return IsVisualMedia(ple) && StartZoomMode(ple, pi, preset);
    }
    bool IsZoomPreset(const PlayListEntry* ple, int preset) override { return GetZoomCommandState(ple, preset); }
};

}  // namespace

IVideoToolServices& PreviewZoomToolServices() {
    // Created on the first call and kept until the program ends, so the returned reference stays
    // valid and callers don't own it.
    static PreviewZoomTools tools;
    return tools;
}
