/*
 * Edits the size, position, crop and corner placement of one object, either as its own effect
 * values or as curve points at a position. Init binds the object, project, track and position; the
 * cached rectangles and aspect are then read from the object. An edit is converted from frame,
 * percent or view units into frame or source pixels, fitted, written, and in most paths read back
 * so that the cache holds what the effects really give. Rectangles and quadrangles are handled as
 * shown, mirrored, and are mirrored back before writing. A merged list of key positions over
 * twelve effects supports stepping, selecting, moving and deleting keys.
 */
#include "engine/video/geometry_editing/size_position_editor.h"

#include <algorithm>
#include <cmath>

#include "core/memory/eff_flags.h"
#include "core/text/round_to_int.h"
#include "engine/video/geometry_editing/hit_tests.h"
#include "engine/video/geometry/rect_rounding.h"
#include "engine/video/geometry/rotation_units.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/output/output_paint.h"
#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/envelope_points.h"

namespace {

// The first id stands for the group in GetCurveFlags, so the order matters. The length 12 is
// spelled out again in GetSizePosCurveCount and CreateKeyframeGroup and must change together with
// this table.
constexpr int32_t kSizePosCurveIds[12] = {6, 7, 9, 10, 8, 11, 101, 102, 103, 104, 105, 106};
// The page's trace lines carry its own source name and line.
constexpr const char* kPageSource = "VideoEffectPage";

int32_t RectWidth(const DibRect& r) { return r.right - r.left; }
int32_t RectHeight(const DibRect& r) { return r.bottom - r.top; }
bool IsEmpty(const DibRect& r) { return r.right <= r.left || r.bottom <= r.top; }
int32_t Round(double v) { return RoundToInt(v, kRoundNearest); }

// Rectangles that do not meet would give reversed edges; they yield the zero rectangle instead.
DibRect RectIntersect(const DibRect& a, const DibRect& b) {
    DibRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
    if (IsEmpty(r)) r = {0, 0, 0, 0};
    return r;
}

DibRect Offset(DibRect r, int32_t dx, int32_t dy) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

DibRect FromDouble(const DoubleRect& d) {
    return RoundDoubleRect(d.left, d.top, d.right - d.left, d.bottom - d.top, kRoundNearest);
}

DoubleRect ToDouble(const DibRect& r) { return {double(r.left), double(r.top), double(r.right), double(r.bottom)}; }

// The quarter turns that undo t: 1 gives 3, 2 gives 2, 3 gives 1 and 0 stays 0. Bits above the
// lowest two are ignored.
uint32_t BackTurns(uint32_t t) { return (4 - (t & 3)) & 3; }

// Degrees into the nearest quarter turns: 0 up to 45, 1 up to 135, 2 up to 225, 3 up to 315, then 0.
uint32_t AngleToQuarterTurns(double degrees) {
    const double d = NormaliseDegrees(degrees);
    if (d <= 45) return 0;
    if (d <= 135) return 1;
    if (d <= 225) return 2;
    if (d <= 315) return 3;
    return 0;
}

}  // namespace

const int32_t* GetSizePosCurveIds() { return kSizePosCurveIds; }
int32_t GetSizePosCurveCount() { return 12; }

// Each new edge comes from the opposite old one, so left stays below right: in a frame 640 wide,
// 100 to 300 becomes 340 to 540. Mirroring twice restores the rectangle, which lets one function
// serve both reading and writing.
DibRect MirrorRect(const PlayListEntry* o, int32_t w, int32_t h, const DibRect& r) {
    DibRect m = r;
    if (o == nullptr) return m;
    if (SFXIsActive(o, FX_MIRROR_HORIZ)) {
        m.left = w - r.right;
        m.right = w - r.left;
    }
    if (SFXIsActive(o, FX_MIRROR_VERT)) {
        m.top = h - r.bottom;
        m.bottom = h - r.top;
    }
    return m;
}

// The four edge vectors with the position taken out. Two quadrangles with equal edges differ by a
// shift at most, which is how a pure move is recognised.
IntQuad QuadEdges(const IntQuad& q) {
    const IntPoint* p = q.pt;
    return IntQuad{{{p[1].x - p[0].x, p[1].y - p[0].y},
                    {p[2].x - p[1].x, p[2].y - p[1].y},
                    {p[2].x - p[3].x, p[2].y - p[3].y},
                    {p[3].x - p[0].x, p[3].y - p[0].y}}};
}

// Corners 0-3 and sides 4-7 form two separate rings, so a corner never becomes a side: with one
// turn 3 goes to 0 and 7 to 4. Negative turns are brought into 0-3 first, and the move handle 8
// and codes below 0 pass through.
int32_t RotateHandleForTurns(int32_t h, int32_t turns) {
    turns = ((turns % 4) + 4) % 4;
    if (turns == 0 || h < 0 || h > 7) return h;
    if (h < 4) return (h + turns) % 4;
    return 4 + (h - 4 + turns) % 4;
}

// A corner's flags are those of its two sides joined: left top 0xA0 is top 0x80 with left 0x20.
// For a side handle, bit 0 is added when the dragged rectangle n has grown beyond the previous one
// p along the axis that the handle moves.
uint32_t HandleToFitFlags(const DibRect& n, const DibRect& p, int32_t h) {
    switch (h) {
        case 0: return 0xA0;
        case 1: return 0x90;
        case 2: return 0x50;
        case 3: return 0x60;
        case 4: return RectHeight(p) >= RectHeight(n) ? 0x80 : 0x81;
        case 5: return RectWidth(p) >= RectWidth(n) ? 0x10 : 0x11;
        case 6: return RectHeight(p) >= RectHeight(n) ? 0x40 : 0x41;
        case 7: return RectWidth(p) >= RectWidth(n) ? 0x20 : 0x21;
        default: return 0;
    }
}

// Edges the handle does not own are put back from the previous rectangle p, so a conversion error
// in them cannot creep into the crop. A corner leaving the source returns both its edges to p,
// while a side simply stops at the border.
void ConstrainDrag(DibRect* r, const DibRect& p, int32_t h, FrameSize s) {
    if (r == nullptr) return;
    switch (h) {
        case 0:
            if (r->left < 0 || r->top < 0) { r->left = p.left; r->top = p.top; }
            r->right = p.right;
            r->bottom = p.bottom;
            break;
        case 1:
            if (r->right > s.width || r->top < 0) { r->right = p.right; r->top = p.top; }
            r->left = p.left;
            r->bottom = p.bottom;
            break;
        case 2:
            if (r->right > s.width || r->bottom > s.height) { r->right = p.right; r->bottom = p.bottom; }
            r->left = p.left;
            r->top = p.top;
            break;
        case 3:
            if (r->left < 0 || r->bottom > s.height) { r->left = p.left; r->bottom = p.bottom; }
            r->right = p.right;
            r->top = p.top;
            break;
        case 4:
            r->left = p.left;
            r->top = std::max(r->top, 0);
            r->right = p.right;
            r->bottom = p.bottom;
            break;
        case 5:
            r->left = p.left;
            r->top = p.top;
            r->right = std::min(r->right, s.width);
            r->bottom = p.bottom;
            break;
        case 6:
            r->left = p.left;
            r->top = p.top;
            r->right = p.right;
            r->bottom = std::min(r->bottom, s.height);
            break;
        case 7:
            r->left = std::max(r->left, 0);
            r->top = p.top;
            r->right = p.right;
            r->bottom = p.bottom;
            break;
        case 8:
            // A move keeps the size of p exactly and takes nothing but the shift from r. The
            // borders are not checked here; that is left to FitSrcRectToSrcImage.
            r->right = p.right + (r->left - p.left);
            r->bottom = r->top + RectHeight(p);
            break;
        default: break;
    }
}

DibRect FrameToPercent(const DibRect& r, FrameSize z) {
    if (z.width <= 0 || z.height <= 0) return {0, 0, 0, 0};
    return MapRectBetweenRects(r, {0, 0, z.width, z.height}, {0, 0, 100, 100});
}

// Whole percents are coarser than pixels, so r0 supplies each value whose percent did not change.
// Right and bottom are built from the new left and top plus a converted size, so left and top must
// be settled first.
DibRect PercentToFrame(const DibRect& p, FrameSize z, const DibRect& r0) {
    if (z.width <= 0 || z.height <= 0) return r0;
    const DibRect c = FrameToPercent(r0, z);
    DibRect r = r0;
    if (p.left != c.left) r.left = Round(p.left * 0.01 * z.width);
    if (p.top != c.top) r.top = Round(p.top * 0.01 * z.height);
    if (p.right != c.right) r.right = r.left + Round((double(p.right) - p.left) * 0.01 * z.width);
    if (p.bottom != c.bottom) r.bottom = r.top + Round((double(p.bottom) - p.top) * 0.01 * z.height);
    // A plain move must not change the size. In a frame 640 wide, 64 to 321 reads as 10 to 50
    // percent; moved to 20 to 60 it first becomes 128 to 384, and this line restores the width of
    // 257, giving 385.
    if (RectWidth(p) == RectWidth(c)) r.right = r.left + RectWidth(r0);
    if (RectHeight(p) == RectHeight(c)) r.bottom = r.top + RectHeight(r0);
    return r;
}

CSizePos::CSizePos() = default;
CSizePos::~CSizePos() = default;

void CSizePos::Init(PlayListEntry* o, ProjektInfo* pi, SampleInfo* k, int32_t t) {
    // The group belongs to the object bound before, so it goes before the object changes.
    DeleteKeyframeGroup();
    object = o;
    SampleInfo* found = nullptr;
    project = pi != nullptr ? pi : (o != nullptr ? FindVirtualProjektAndTrackOfObject(o, &found) : nullptr);
    // The lookup above fills `found` only when no project was passed in; otherwise the track is
    // searched for in the given project.
    if (k == nullptr && o != nullptr) k = found != nullptr ? found : FindTrackOfObjectIn(project, o);
    track = k;
    // A position of 0 or less stands for the start of the object.
    position = t > 0 ? t : (o != nullptr ? o->ple_StartZeit : 0);
    cropRect = GetObjectCropRect(o, 0, {}, 0);
    // Needs the object, project, track and position set above.
    destRect = GetDestRect();
    // The stored aspect is the object's own; the flag makes the first GetAspect check it against
    // the rectangle really shown.
    aspectDirty = true;
    aspect = GetObjectDisplayAspect(o);
    CreateKeyframeGroup();
}

double CSizePos::ProjectAspect() const { return project != nullptr ? GetAspectRatio(project) : 0.0; }
double CSizePos::PixelAspect() const { return GetPixelAspect(GetFrameSize(), ProjectAspect()); }
FrameSize CSizePos::SourceSize() const { return GetObjectSourceSize(object); }
uint32_t CSizePos::Turns() const { return object != nullptr ? (object->ple_GeometryFlags & kGeometryTurnsMask) : 0; }

// The guard for writing methods: without an object, a project and a frame of some size there is
// nothing to scale against.
bool CSizePos::CanWrite() const {
    const FrameSize z = GetFrameSize();
    return object != nullptr && project != nullptr && z.width > 0 && z.height > 0;
}

// The object's rectangle without its size and position effects, turned by its quarter turns.
DibRect CSizePos::UneffectedRect() const {
    const DoubleRect d = GetResizePosDoubleRect(object, track, position, GetFrameSize(), ProjectAspect(), nullptr,
                                                kGeometrySkipSizePos, 0);
    return FromDouble(RotateDoubleRectQuarter(d, Turns(), PixelAspect()));
}

// The frame that the conversions in this class refer to: the preview size or the project's
// resolution, depending on the options. Switching the option while destRect is cached leaves
// destRect in pixels of the earlier frame.
FrameSize CSizePos::GetFrameSize() const {
    if (project == nullptr) return {};
    if ((options & kSizePosPreviewFrameSize) != 0) return GetProjectFrameSize(project);
    return {project->pi_Res[0], project->pi_Res[1]};
}

// Stores the area that GetPaintRect gives for the project's aspect, not the rectangle passed in,
// so view coordinates are relative to the picture area.
void CSizePos::SetViewRect(const DibRect& r) { viewRect = GetPaintRect(r, ProjectAspect()); }

DibRect CSizePos::FrameToView(const DibRect& r) const {
    const FrameSize z = GetFrameSize();
    if (IsEmpty(viewRect) || z.width <= 0 || z.height <= 0) return viewRect;
    return MapRectBetweenRects(r, {0, 0, z.width, z.height}, viewRect);
}

// The reverse of FrameToView, with destRect as the reference. With a frame of 1920 and a view 480
// wide, one view pixel is worth 4 frame pixels: an edge at frame 101 shows at 25 and would come
// back as 100 if it were converted without having moved.
DibRect CSizePos::ViewToFrame(const DibRect& r) const {
    const FrameSize z = GetFrameSize();
    if (IsEmpty(viewRect) || z.width <= 0 || z.height <= 0) return destRect;
    const double sx = double(z.width) / RectWidth(viewRect), sy = double(z.height) / RectHeight(viewRect);
    const DibRect c = FrameToView(destRect);
    DibRect out = destRect;
    // Only edges moved in the view are converted, so a rectangle moved there keeps its frame size.
    if (r.left != c.left) out.left = Round((double(r.left) - viewRect.left) * sx);
    if (r.top != c.top) out.top = Round((double(r.top) - viewRect.top) * sy);
    if (r.right != c.right) out.right = Round((double(r.right) - viewRect.left) * sx);
    if (r.bottom != c.bottom) out.bottom = Round((double(r.bottom) - viewRect.top) * sy);
    // When the width or height in the view is unchanged the drag was a move on that axis, so the
    // exact frame size is put back after both edges were rounded separately.
    if (RectWidth(r) == RectWidth(c)) out.right = out.left + RectWidth(destRect);
    if (RectHeight(r) == RectHeight(c)) out.bottom = out.top + RectHeight(destRect);
    return out;
}

// The rectangle as shown, mirrored. ApplyDestRect mirrors it back before writing, and the two must
// stay paired.
DibRect CSizePos::GetDestRect() const {
    const FrameSize z = GetFrameSize();
    if (object == nullptr || project == nullptr || z.width <= 0 || z.height <= 0) return {0, 0, 0, 0};
    const DoubleRect d = GetResizePosDoubleRect(object, track, position, z, ProjectAspect(), nullptr, 0, 0);
    return MirrorRect(object, z.width, z.height, FromDouble(d));
}

// Position and size may be asked for in different units, so right and bottom are left and top plus
// the size and need not be edges in either unit. A position of 25 percent with a size of 320 frame
// pixels gives left 25 and right 345.
DibRect CSizePos::GetDestRectInUnits(int32_t pu, int32_t su) const {
    const FrameSize z = GetFrameSize();
    const auto in = [&](int32_t u, bool* ok) {
        *ok = true;
        switch (u) {
            case kSizePosFrameUnits: return destRect;
            case kSizePosPercentUnits: return FrameToPercent(destRect, z);
            case kSizePosViewUnits: return FrameToView(destRect);
            default: *ok = false; return DibRect{0, 0, 0, 0};
        }
    };
    bool posOk = false, sizeOk = false;
    const DibRect p = in(pu, &posOk), s = in(su, &sizeOk);
    DibRect r{kSizePosBadUnits, kSizePosBadUnits, 0, 0};
    if (posOk) {
        r.left = p.left;
        r.top = p.top;
    }
    if (sizeOk) {
        // Left may still hold kSizePosBadUnits here; adding in 64 bits keeps the sum from
        // overflowing a signed 32-bit value.
        r.right = static_cast<int32_t>(int64_t{r.left} + RectWidth(s));
        r.bottom = static_cast<int32_t>(int64_t{r.top} + RectHeight(s));
    }
    return r;
}

// Measures the aspect on demand. While the rounded size still agrees with the stored aspect, that
// value is kept, so a ratio such as 16/9 does not drift to 853/480 through rounding. A rectangle
// without height leaves the flag set and returns the old value.
double CSizePos::GetAspect() {
    if (aspectDirty && RectHeight(destRect) > 0) {
        const double p = PixelAspect();
        if (!IsAspectOfSize(aspect / p, RectWidth(destRect), RectHeight(destRect))) {
            aspect = double(RectWidth(destRect)) / RectHeight(destRect) * p;
        }
        aspectDirty = false;
    }
    return aspect;
}

// Works out the wanted rectangle without storing it; destRect must still be the old one, as it is
// the reference for unchanged edges, for the resize test and for GetAspect. Apart from the result,
// just the aspect cache can change.
DibRect CSizePos::ComputeDestRect(const DibRect& r, int32_t pu, int32_t su, uint32_t fit) {
    const FrameSize z = GetFrameSize();
    DibRect out = destRect;
    const DibRect q = PercentToFrame(r, z, destRect);
    if (pu == kSizePosViewUnits || su == kSizePosViewUnits) out = ViewToFrame(r);
    if (pu == kSizePosFrameUnits) {
        out.left = r.left;
        out.top = r.top;
    } else if (pu == kSizePosPercentUnits) {
        out.left = q.left;
        out.top = q.top;
    }
    if (su == kSizePosFrameUnits) {
        // The size is laid from the new left and top, so the position has to be decided first.
        out.right = out.left + RectWidth(r);
        out.bottom = out.top + RectHeight(r);
    } else if (su == kSizePosPercentUnits) {
        out.right = out.left + RectWidth(q);
        out.bottom = out.top + RectHeight(q);
    }
    const bool resized = RectWidth(out) != RectWidth(destRect) || RectHeight(out) != RectHeight(destRect);
    // Fitting happens on a change of size alone; a pure move keeps its exact rectangle. The
    // display aspect is divided by the pixel aspect because the fit works on pixel counts.
    if (keepAspect && resized) {
        out = FitRectToAspect(out, GetAspect() / PixelAspect(), fit);
    } else if (!keepAspect && !aspectDirty) {
        // With the aspect free, a new size whose ratio no longer agrees with the old one makes the
        // stored aspect stale. A flag already set is not cleared here.
        aspectDirty = !DoSizeAspectsOverlap(RectWidth(out), RectHeight(out), RectWidth(destRect), RectHeight(destRect));
    }
    return out;
}

void CSizePos::ApplyDestRect() {
    if (!CanWrite()) return;
    const FrameSize z = GetFrameSize();
    const DibRect m = MirrorRect(object, z.width, z.height, destRect);
    SetResizePosRect(object, track, position, z, ProjectAspect(), m.left, m.top, RectWidth(m), RectHeight(m));
    // Read back because the effects, not the request, decide what is shown. If the write was not
    // possible, destRect keeps the requested value.
    destRect = GetDestRect();
}

void CSizePos::SetDestRectInUnits(const DibRect& r, int32_t pu, int32_t su, uint32_t fit) {
    destRect = ComputeDestRect(r, pu, su, fit);
    ApplyDestRect();
}

// The curve counterpart of SetDestRectInUnits: the rectangle goes into curve points at t and t
// becomes the current position. The final flag and place update runs even when nothing could be
// written.
void CSizePos::SetDestRectAt(const DibRect& r, int32_t t, int32_t pu, int32_t su, uint32_t fit,
                             uint32_t curveFlags) {
    position = t;
    const DibRect wanted = ComputeDestRect(r, pu, su, fit);
    if (CanWrite()) {
        const FrameSize z = GetFrameSize();
        const DibRect m = MirrorRect(object, z.width, z.height, wanted);
        if (m == UneffectedRect()) {
            // The plain placement: the curves hold their defaults, not the rectangle.
            for (int32_t id : {6, 7, 9, 10}) ORFXSetValueAt(object, id, position, SFXGetDefaultValue(id));
        } else {
            SetCurveResizePosRect(object, track, position, z, ProjectAspect(), ToDouble(m));
        }
        // Corner offsets left at this position would pull the picture out of the rectangle just
        // written, so the corner curves get 0 here as well.
        for (int32_t id = FX_3D_VIDEO_LEFT; id <= FX_3D_VIDEO_BOT; ++id) {
            SetCornerCurveValueAt(object, position, id, 0.0, 1.0);
        }
        // The new points must appear in the merged list. Building a fresh group also drops the key
        // selection.
        CreateKeyframeGroup();
    }
    AfterCurveWrite(curveFlags);
}

// Relative places are recomputed unless some curve holds ranges. The flags are added to those
// already set, so 0 changes nothing.
void CSizePos::AfterCurveWrite(uint32_t curveFlags) {
    if (!AnyCurveHasRanges()) RefreshRelativePositions();
    SetCurveFlags(curveFlags);
}

// ---------------------------------------------------------------------------
// Crop rectangle

DibRect CSizePos::GetCropRectInUnits(int32_t u) const {
    // For the crop, frame units mean source pixels, and percent refers to the source size instead
    // of the output frame.
    switch (u) {
        case kSizePosFrameUnits: return cropRect;
        case kSizePosPercentUnits: return FrameToPercent(cropRect, SourceSize());
        case kSizePosViewUnits: return CropRectToView(cropRect);
        default: return {0, 0, 0, 0};
    }
}

DibRect CSizePos::CropRectFromUnits(const DibRect& r, int32_t u) const {
    switch (u) {
        case kSizePosFrameUnits: return r;
        case kSizePosPercentUnits: return PercentToFrame(r, SourceSize(), cropRect);
        case kSizePosViewUnits: return ViewToCropRect(r);
        default: return {0, 0, 0, 0};
    }
}

// Brings a crop inside the source according to how it was dragged; a is a ratio of pixel counts.
// Outside 0.1 to 10 it is ignored and the whole source is the size limit.
void CSizePos::FitSrcRectToSrcImage(DibRect* r, double a, int32_t h) const {
    if (r == nullptr) return;
    const FrameSize s = SourceSize();
    const DibRect whole{0, 0, s.width, s.height};
    DibRect f = whole;
    if (a >= 0.1 && a <= 10) f = FitRectToAspect(whole, a, 0);
    // Corners and the case without a handle are just cut at the borders, which may change the
    // ratio.
    if (h >= -1 && h <= 3) {
        *r = RectIntersect(*r, whole);
    } else if (h >= 4 && h <= 7) {
        if (RectWidth(*r) > RectWidth(f) || RectHeight(*r) > RectHeight(f)) {
            // The edge the handle does not move stays; the other axis starts at 0.
            switch (h) {
                case 4: *r = {0, r->bottom - RectHeight(f), RectWidth(f), r->bottom}; break;
                case 5: *r = {r->left, 0, r->left + RectWidth(f), RectHeight(f)}; break;
                case 6: *r = {0, r->top, RectWidth(f), r->top + RectHeight(f)}; break;
                default: *r = {r->right - RectWidth(f), 0, r->right, RectHeight(f)}; break;
            }
        }
        // Shifts the crop inside without resizing it: 600 to 800 in a source 720 wide becomes 520
        // to 720. Left and top are checked last, so 0 wins if both borders cannot be met.
        if (r->right > s.width) *r = Offset(*r, s.width - r->right, 0);
        if (r->left < 0) *r = Offset(*r, -r->left, 0);
        if (r->bottom > s.height) *r = Offset(*r, 0, s.height - r->bottom);
        if (r->top < 0) *r = Offset(*r, 0, -r->top);
    } else if (h == kCropHandleMove) {
        // A move must keep its size, so it is shifted, not cut. Cutting remains for a rectangle
        // larger than the source, which no shift could bring inside.
        if (RectWidth(*r) <= s.width && RectHeight(*r) <= s.height) {
            if (r->left < 0)
                *r = Offset(*r, -r->left, 0);
            else if (r->right > s.width)
                *r = Offset(*r, s.width - r->right, 0);
            if (r->top < 0)
                *r = Offset(*r, 0, -r->top);
            else if (r->bottom > s.height)
                *r = Offset(*r, 0, s.height - r->bottom);
        } else {
            VideoEngineTrace("%s(%ld) CSizePos::FitSrcRectToSrcImage - ERROR: rect gotten bigger instead of just "
                             "moving\n",
                             kPageSource, 1343L);
            *r = RectIntersect(*r, whole);
        }
    }
}

// Turns a crop dragged in the view into a crop of the source without writing it. The view
// conversion already undoes the quarter turns, so the handle and aspect are turned back too: with
// one turn, the shown top handle 4 becomes 7, the left one. The previous crop p is expected in
// source pixels.
DibRect CSizePos::EditCropRect(const DibRect& r, double a, int32_t h, DibRect p) const {
    DibRect n = CropRectFromUnits(r, kSizePosViewUnits);
    if (object != nullptr) {
        const uint32_t back = BackTurns(Turns());
        h = RotateHandleForTurns(h, int32_t(back));
        if (a > 0) a = RotateAspectForFlags(a, back);
    }
    // Without a previous rectangle the dragged one is its own reference, so no edge is put back.
    if (IsEmpty(p)) p = n;
    ConstrainDrag(&n, p, h, SourceSize());
    if (a > 0 && object != nullptr) {
        const double pixel = GetPixelAspect(SourceSize(), GetObjectAspectRatio(object));
        // From display aspect to pixel ratio: 16/9 with a pixel aspect of 1.0667 gives about
        // 1.667. The same value goes to FitSrcRectToSrcImage below, which also counts in pixels.
        if (pixel > 0) a /= pixel;
        n = FitRectToAspect(n, a, HandleToFitFlags(n, p, h));
    }
    // Comes last because fitting to the aspect can push edges over the border again.
    FitSrcRectToSrcImage(&n, a, h);
    return n;
}

void CSizePos::SetCropRectFromUnits(const DibRect& r, double a, int32_t h, const DibRect& p, uint32_t flags) {
    SetCropRect(EditCropRect(r, a, h, p), flags);
}

// Like EditCropRect but for a rectangle set without a handle: no edges are held, and the caller
// chooses the anchor through the fit flags.
void CSizePos::FitCropToAspect(const DibRect& r, double a, int32_t units, uint32_t cropFlags, uint32_t fit) {
    DibRect n = CropRectFromUnits(r, units);
    if (a > 0 && object != nullptr) {
        const double pixel = GetPixelAspect(SourceSize(), GetObjectAspectRatio(object));
        a = RotateAspectForFlags(a, BackTurns(Turns()));
        if (pixel > 0) a /= pixel;
        n = FitRectToAspect(n, a, fit);
    }
    FitSrcRectToSrcImage(&n, a, kCropHandleNone);
    SetCropRect(n, cropFlags);
}

// Writes the crop and caches what the object reports afterwards, since that may differ from the
// request. kCropKeepInside shifts the rectangle at the borders without shrinking it, with left and
// top taking precedence.
void CSizePos::SetCropRect(const DibRect& r, uint32_t flags) {
    const FrameSize s = SourceSize();
    cropRect = r;
    if ((flags & kCropKeepInside) != 0) {
        if (cropRect.left < 0)
            cropRect = Offset(cropRect, -cropRect.left, 0);
        else if (cropRect.right > s.width)
            cropRect = Offset(cropRect, s.width - cropRect.right, 0);
        if (cropRect.top < 0)
            cropRect = Offset(cropRect, 0, -cropRect.top);
        else if (cropRect.bottom > s.height)
            cropRect = Offset(cropRect, 0, s.height - cropRect.bottom);
    }
    // Read before writing; afterwards the old crop could no longer be known, and FollowCrop needs
    // it for its scale.
    const DibRect old = GetObjectCropRect(object, 0, {}, 0);
    SetObjectCrop(object, cropRect);
    cropRect = GetObjectCropRect(object, 0, {}, 0);
    if (!(cropRect == old)) {
        aspectDirty = !DoSizeAspectsOverlap(RectWidth(old), RectHeight(old), RectWidth(cropRect), RectHeight(cropRect));
        // Runs while destRect still is the placement of the old crop. Reading destRect again
        // before this call would mix the new placement with the old crop's scale.
        if ((flags & kCropFollow) != 0) FollowCrop(cropRect, old);
    }
    destRect = GetDestRect();
}

// Moves the edges of the placement by as much as the crop edges moved, so the picture content
// stays where it was. With an old crop 720 wide shown 360 wide the scale is 0.5, and moving the
// crop's left edge by 100 moves the shown one by 50.
void CSizePos::FollowCrop(const DibRect& n, const DibRect& o) {
    if (IsEmpty(o) || n == o) return;
    const FrameSize s = SourceSize();
    const uint32_t t = Turns();
    // Both crops are turned into the orientation shown, so that their edges match those of
    // destRect.
    const DibRect n2 = RotateRectInSize(n, s, t), o2 = RotateRectInSize(o, s, t);
    if (RectWidth(o2) <= 0 || RectHeight(o2) <= 0) return;
    DibRect d = destRect;
    const double sx = double(RectWidth(d)) / RectWidth(o2), sy = double(RectHeight(d)) / RectHeight(o2);
    d.left += Round((n2.left - o2.left) * sx);
    d.top += Round((n2.top - o2.top) * sy);
    d.right += Round((n2.right - o2.right) * sx);
    d.bottom += Round((n2.bottom - o2.bottom) * sy);
    // The edges moved in the object's unturned frame: turn them about the old centre.
    const double angle = GetRotationZDegrees(object, track, position);
    const uint32_t q = AngleToQuarterTurns(angle);
    d = RotateIntRectQuarter(d, q, (destRect.left + destRect.right) / 2, (destRect.top + destRect.bottom) / 2);
    // The second turn is not given the old centre: about the same centre the two would cancel out
    // and the shift of the centre would be lost.
    d = RotateIntRectQuarter(d, AngleToQuarterTurns(-angle), INT32_MAX, INT32_MAX);
    destRect = d;
    ApplyDestRect();
}

// Cuts the rectangle to the source but leaves at least one pixel on each axis. In a source 720
// wide, 800 to 900 becomes 719 to 720 and -50 to -10 becomes 0 to 1.
void CSizePos::ClampToSource(DibRect* r) const {
    if (r == nullptr) return;
    const FrameSize s = SourceSize();
    DibRect c{std::max(r->left, 0), std::max(r->top, 0), std::min(r->right, s.width), std::min(r->bottom, s.height)};
    if (c.left >= c.right) {
        if (c.left < s.width) {
            c.right = c.left + 1;
        } else {
            c.right = s.width;
            c.left = s.width - 1;
        }
    }
    if (c.top >= c.bottom) {
        if (c.top < s.height) {
            c.bottom = c.top + 1;
        } else {
            c.bottom = s.height;
            c.top = s.height - 1;
        }
    }
    *r = c;
}

// Tells where the whole source would lie in the frame if the crop k were placed at its base
// position. A crop of 180 to 540 from a source 720 wide, shown at 0 to 720, has scale 2, so the
// source reaches from -360 to 1080.
DibRect CSizePos::GetFullSourceRectForCrop(const DibRect& k) const {
    if (object == nullptr || project == nullptr || IsEmpty(k)) return {0, 0, 0, 0};
    const FrameSize s = SourceSize(), z = GetFrameSize();
    const uint32_t t = Turns();
    const FrameSize s2 = RotateSizeForFlags(s, t);
    const DibRect k2 = RotateRectInSize(k, s, t);
    const double a = GetDisplayAspectOfSize(object, {RectWidth(k2), RectHeight(k2)});
    const DibRect b = GetObjectBaseRect(object, project, z, 0);
    const DibRect e = FitObjectIntoRect(object, a, b, PixelAspect());
    return MapRectBetweenRects({0, 0, s2.width, s2.height}, k2, e);
}

// The opposite view: the whole output frame in source pixels when the current crop fills g. With a
// crop of 0 to 720 shown at 160 to 480 in a frame 640 wide, the frame reaches from -360 to 1080,
// so the result can lie outside the source. Quarter turns are undone at the end.
DibRect CSizePos::GetFrameRectAsSource(const DibRect& g) const {
    if (object == nullptr || project == nullptr || IsEmpty(g)) return {0, 0, 0, 0};
    const FrameSize s = SourceSize(), z = GetFrameSize();
    const uint32_t t = Turns();
    const DibRect c = RotateRectInSize(cropRect, s, t);
    const DibRect m = MapRectBetweenRects({0, 0, z.width, z.height}, g, c);
    return RotateRectInSize(m, RotateSizeForFlags(s, t), BackTurns(t));
}

// Handles here count corners 0-3, then top, right, bottom, left and move; the handle word counts
// from 1 and starts its sides at the left, hence the table. Unless plain is asked for, one of the
// two keep flags is added, following keepAspect.
uint32_t CSizePos::HandleToHandleWord(int32_t h, bool plain) const {
    static constexpr uint32_t kWords[9] = {kHandleLeftTop,  kHandleRightTop, kHandleRightBottom,
                                           kHandleLeftBottom, kHandleTop,    kHandleRight,
                                           kHandleBottom,   kHandleLeft,     kHandleMove};
    uint32_t w = (h >= 0 && h <= 8) ? kWords[h] : kHandleNone;
    if (!plain) w |= keepAspect ? kHandleKeepAspect : kHandleKeepRect;
    return w;
}

// Without kSizePosCropThroughPlacement the crop is shown as the destination rectangle itself and r
// does not enter. With it, the crop passes through the quarter turns, the placement without size
// and position effects, and the frame into the view.
DibRect CSizePos::CropRectToView(const DibRect& r) const {
    if ((options & kSizePosCropThroughPlacement) == 0) return GetDestRectInUnits(kSizePosViewUnits, kSizePosViewUnits);
    if (object == nullptr || project == nullptr || IsEmpty(viewRect)) return {0, 0, 0, 0};
    const FrameSize z = GetFrameSize();
    if (z.width <= 0 || z.height <= 0) return viewRect;
    const FrameSize s = SourceSize();
    const uint32_t t = Turns();
    const DibRect d = UneffectedRect();
    const FrameSize s2 = RotateSizeForFlags(s, t);
    const DibRect r1 = RotateRectInSize(r, s, t);
    const DibRect r2 = MapRectBetweenRects(r1, {0, 0, s2.width, s2.height}, d);
    return MapRectBetweenRects(r2, {0, 0, z.width, z.height}, viewRect);
}

DibRect CSizePos::ViewToCropRect(const DibRect& r) const {
    const FrameSize s = SourceSize();
    const uint32_t t = Turns();
    const FrameSize s2 = RotateSizeForFlags(s, t);
    // Takes the steps of CropRectToView in reverse order. The result is not cut to the source
    // here; EditCropRect and FitCropToAspect do that.
    if ((options & kSizePosCropThroughPlacement) != 0) {
        if (object == nullptr || project == nullptr || IsEmpty(viewRect)) return {0, 0, 0, 0};
        const FrameSize z = GetFrameSize();
        if (z.width <= 0 || z.height <= 0) return viewRect;
        const DibRect f = MapRectBetweenRects(r, viewRect, {0, 0, z.width, z.height});
        const DibRect src = MapRectBetweenRects(f, UneffectedRect(), {0, 0, s2.width, s2.height});
        return RotateRectInSize(src, s2, BackTurns(t));
    }
    const DibRect f = ViewToFrame(r);
    const DibRect e = GetDestRectInUnits(kSizePosFrameUnits, kSizePosFrameUnits);
    const DibRect c = RotateRectInSize(cropRect, s, t);
    if (IsEmpty(c) || IsEmpty(e)) return c;
    // The shown rectangle e stands for the current crop c, so a drag relative to e is the same
    // change relative to c: with e from 0 to 400 and c from 0 to 800, dragging the right edge to
    // 300 sets the crop's to 600.
    DibRect out = RotateRectInSize(MapRectBetweenRects(f, e, c), s2, BackTurns(t));
    ClampToSource(&out);
    return out;
}

// ---------------------------------------------------------------------------
// Quadrangles

CDblQuad CSizePos::GetQuad() const {
    if (object == nullptr || project == nullptr) return {};
    return GetMirroredObjectQuad(object, track, position, GetFrameSize(), ProjectAspect());
}

// Rounds to frame pixels before converting, so view and percent values derive from the same
// integers that PrepareDrag compares with.
IntQuad CSizePos::GetQuadInUnits(int32_t u) const {
    const CDblQuad d = GetQuad();
    IntQuad q;
    for (int i = 0; i < 4; ++i) q.pt[i] = {Round(d.pt[i].x), Round(d.pt[i].y)};
    return ConvertFromDstQuad(u, q);
}

// Converts a quadrangle edited in units u into frame pixels, keeping coordinates that were not
// touched. Percent compares with ref, the current frame quadrangle; view units compare with the
// quadrangle this object shows now.
IntQuad CSizePos::ConvertToDstQuad(const IntQuad& q, int32_t u, const IntQuad& ref) const {
    const FrameSize z = GetFrameSize();
    switch (u) {
        case kSizePosFrameUnits: return q;
        case kSizePosPercentUnits: {
            const IntPoint* p = q.pt;
            const IntPoint* r = ref.pt;
            // PercentToFrame takes rectangles, so the quadrangle is split into two: corners 0 and
            // 2 form one, corners 3 and 1 the other. ConvertFromDstQuad pairs them the same way.
            const DibRect a = PercentToFrame({p[0].x, p[0].y, p[2].x, p[2].y}, z, {r[0].x, r[0].y, r[2].x, r[2].y});
            const DibRect b = PercentToFrame({p[3].x, p[1].y, p[1].x, p[3].y}, z, {r[3].x, r[1].y, r[1].x, r[3].y});
            return IntQuad{{{a.left, a.top}, {b.right, b.top}, {a.right, a.bottom}, {b.left, b.bottom}}};
        }
        case kSizePosViewUnits: {
            IntQuad out = GetQuadInUnits(kSizePosFrameUnits);
            if (IsEmpty(viewRect) || z.width <= 0 || z.height <= 0) return out;
            const double sx = double(z.width) / RectWidth(viewRect), sy = double(z.height) / RectHeight(viewRect);
            const IntQuad c = GetQuadInUnits(kSizePosViewUnits);
            if (QuadEdges(q) == QuadEdges(c)) {
                // Moved only: the frame quadrangle moves as a whole and keeps its shape.
                const int32_t dx = Round((q.pt[0].x - c.pt[0].x) * sx), dy = Round((q.pt[0].y - c.pt[0].y) * sy);
                for (IntPoint& p : out.pt) p = {p.x + dx, p.y + dy};
                return out;
            }
            // Corners can move one by one, so x and y are each converted only if changed; the
            // others keep their exact frame value.
            for (int i = 0; i < 4; ++i) {
                if (q.pt[i].x != c.pt[i].x) out.pt[i].x = Round((double(q.pt[i].x) - viewRect.left) * sx);
                if (q.pt[i].y != c.pt[i].y) out.pt[i].y = Round((double(q.pt[i].y) - viewRect.top) * sy);
            }
            return out;
        }
        default:
            VideoEngineTrace("%s(%ld) CSizePos::ConvertToDstQuad ERROR: units unsupported\n", kPageSource, 635L);
            return q;
    }
}

// The forward conversion. View coordinates include the offset of the view rectangle, which
// ConvertToDstQuad subtracts again. Without a usable view or frame the quadrangle returns
// unchanged.
IntQuad CSizePos::ConvertFromDstQuad(int32_t u, const IntQuad& q) const {
    const FrameSize z = GetFrameSize();
    switch (u) {
        case kSizePosFrameUnits: return q;
        case kSizePosPercentUnits: {
            const IntPoint* p = q.pt;
            const DibRect a = FrameToPercent({p[0].x, p[0].y, p[2].x, p[2].y}, z);
            const DibRect b = FrameToPercent({p[3].x, p[1].y, p[1].x, p[3].y}, z);
            return IntQuad{{{a.left, a.top}, {b.right, b.top}, {a.right, a.bottom}, {b.left, b.bottom}}};
        }
        case kSizePosViewUnits: {
            if (IsEmpty(viewRect) || z.width <= 0 || z.height <= 0) return q;
            const double sx = double(RectWidth(viewRect)) / z.width, sy = double(RectHeight(viewRect)) / z.height;
            IntQuad out;
            for (int i = 0; i < 4; ++i) {
                out.pt[i] = {viewRect.left + Round(q.pt[i].x * sx), viewRect.top + Round(q.pt[i].y * sy)};
            }
            return out;
        }
        default:
            VideoEngineTrace("%s(%ld) CSizePos::ConvertFromDstQuad ERROR: units unsupported\n", kPageSource, 654L);
            return q;
    }
}

namespace {

// The dragged frame quadrangle as doubles: a moved-only drag (or handle 9)
// moves the current quadrangle whole, otherwise the changed coordinates replace it.
CDblQuad DraggedQuad(const IntQuad& c, const IntQuad& f, CDblQuad d, uint32_t* m) {
    // A drag that merely shifted the shape is turned into a move in the handle word as well, so no
    // corner or aspect logic for a handle applies to it. The doubles keep their fractions: a
    // corner at 100.4, shown at 100 and moved by 5, lands at 105.4.
    if ((*m & kHandleCodeMask) == kHandleMove || QuadEdges(c) == QuadEdges(f)) {
        *m = (*m & ~kHandleCodeMask) | kHandleMove;
        const double dx = f.pt[0].x - c.pt[0].x, dy = f.pt[0].y - c.pt[0].y;
        for (DoublePoint& p : d.pt) p = {p.x + dx, p.y + dy};
        return d;
    }
    for (int i = 0; i < 4; ++i) {
        if (f.pt[i].x != c.pt[i].x) d.pt[i].x = f.pt[i].x;
        if (f.pt[i].y != c.pt[i].y) d.pt[i].y = f.pt[i].y;
    }
    return d;
}

}  // namespace

// Collects the arguments for the drag functions from the current state. The quadrangle is still
// mirrored as shown, so callers mirror it back before applying it.
HandleDrag CSizePos::PrepareDrag(const IntQuad& q, int32_t u, uint32_t m) const {
    const IntQuad c = GetQuadInUnits(kSizePosFrameUnits);
    const IntQuad f = ConvertToDstQuad(q, u, c);
    HandleDrag drag;
    drag.dragged = DraggedQuad(c, f, GetQuad(), &m);
    drag.object = object;
    drag.track = track;
    drag.position = position;
    drag.frame = GetFrameSize();
    drag.frameAspect = ProjectAspect();
    drag.targetAspect = aspect;
    // Must follow the DraggedQuad call, which may have changed the code in m to a move.
    drag.handle = m;
    return drag;
}

// Reads the placement after a drag. Unless the drag kept the aspect, a ratio that no longer
// matches the new size is replaced, and the next drag aims at the new one.
void CSizePos::FollowDraggedAspect(uint32_t m) {
    destRect = GetDestRect();
    if ((m & kHandleKeepAspect) == 0 && RectHeight(destRect) > 0) {
        const double p = PixelAspect();
        if (!IsAspectOfSize(aspect / p, RectWidth(destRect), RectHeight(destRect))) {
            aspect = double(RectWidth(destRect)) / RectHeight(destRect) * p;
        }
    }
}

void CSizePos::SetDestQuad(const IntQuad& q, int32_t u, uint32_t m) {
    if (!CanWrite()) return;
    HandleDrag drag = PrepareDrag(q, u, m);
    MirrorQuad(object, drag.frame.width, drag.frame.height, &drag.dragged);
    ApplyDraggedHandle(drag);
    FollowDraggedAspect(drag.handle);
}

void CSizePos::SetDestQuadAt(const IntQuad& q, int32_t t, int32_t u, uint32_t m, uint32_t curveFlags) {
    position = t;
    if (CanWrite()) {
        // Measured before the reset below: the user dragged the quadrangle as it was shown with
        // the object's own values still in force.
        HandleDrag drag = PrepareDrag(q, u, m);
        // The curves carry the drag: the object's own values go back to neutral first.
        ResetSizePosEffects(object);
        destRect = GetDestRect();
        MirrorQuad(object, drag.frame.width, drag.frame.height, &drag.dragged);
        ApplyDraggedHandleToCurves(drag);
        FollowDraggedAspect(drag.handle);
        // The drag added curve points, so the merged keys are rebuilt, and with them goes the
        // selection.
        CreateKeyframeGroup();
        destRect = GetDestRect();
    }
    AfterCurveWrite(curveFlags);
}

// Accepts frame and view units; others find nothing. The point travels as a rectangle of one pixel
// because ViewToFrame takes rectangles, and its left top corner is what gets tested.
PlayListEntry* CSizePos::FindObjectAt(IntPoint pt, int32_t t, int32_t u) const {
    if (project == nullptr || (u != kSizePosFrameUnits && u != kSizePosViewUnits)) return nullptr;
    DibRect r{pt.x, pt.y, pt.x + 1, pt.y + 1};
    if (u == kSizePosViewUnits) r = ViewToFrame(r);
    return FindObjectAtPoint(project, t, GetFrameSize(), ProjectAspect(), {double(r.left), double(r.top)});
}

// ---------------------------------------------------------------------------
// Key-frame group

std::vector<ObjectCurve*> CSizePos::ObjectCurves() const {
    // Collects the curves that exist, in the order of the ids. The list is built anew on each
    // call; its pointers must not be held across ORFXDeleteCurve.
    std::vector<ObjectCurve*> curves;
    if (object == nullptr || group_ == nullptr) return curves;
    for (int32_t id : group_->ids) {
        if (ObjectCurve* c = ORFXFindCurve(object, id)) curves.push_back(c);
    }
    return curves;
}

// Joins the points of the object's curves and the track's curves into one sorted list without
// duplicates: points at 100 and 200 on one curve and 200 on another give two keys. It has to run
// again after points were added, moved or deleted.
void CSizePos::BuildMergedKeys() {
    if (group_ == nullptr) return;
    std::vector<MergedKey> old = std::move(group_->keys);
    std::vector<int32_t> at;
    for (ObjectCurve* c : ObjectCurves()) {
        // Object points hold curve time and are converted; track points further down already hold
        // arrangement positions.
        for (const CurvePoint& p : c->oc_Points) at.push_back(ArrangementFromCurveTime(object, p.Position));
    }
    if (track != nullptr) {
        for (int32_t id : group_->ids) {
            TrackEffectCurve& tc = track->si_TrackCurves[id];
            for (auto* p = ListFirstAs<RubberListEntry>(&tc.tec_Points); p != nullptr; p = ListNextAs(p)) {
                at.push_back(p->rle_StartZeit);
            }
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    // The list was moved from above, which leaves its content unspecified, so it is cleared before
    // refilling.
    group_->keys.clear();
    for (int32_t p : at) {
        // A key that stays keeps its selection.
        const auto was = std::find_if(old.begin(), old.end(), [p](const MergedKey& k) { return k.position == p; });
        group_->keys.push_back({p, was != old.end() ? was->flags : 0u});
    }
}

// Starts from an empty group, so the selection is lost; BuildMergedKeys alone would keep it.
void CSizePos::CreateKeyframeGroup() {
    DeleteKeyframeGroup();
    group_ = std::make_unique<KeyframeGroup>();
    group_->ids.assign(kSizePosCurveIds, kSizePosCurveIds + 12);
    BuildMergedKeys();
}

void CSizePos::DeleteKeyframeGroup() { group_.reset(); }

int32_t CSizePos::GetKeyframeCount() const { return group_ != nullptr ? int32_t(group_->keys.size()) : 0; }

const CSizePos::MergedKey* CSizePos::FindKey(int32_t t) const {
    if (group_ == nullptr) return nullptr;
    for (const MergedKey& k : group_->keys) {
        if (k.position == t) return &k;
    }
    return nullptr;
}

namespace {

template <typename Key>
int32_t Answer(const Key* k, uint32_t* flags) {
    // No key answers -1 and leaves *flags untouched.
    if (k == nullptr) return -1;
    if (flags != nullptr) *flags = k->flags;
    return k->position;
}

}  // namespace

int32_t CSizePos::GetFirstKeyframe(uint32_t* flags) const {
    if (group_ == nullptr || group_->keys.empty()) return -1;
    return Answer(&group_->keys.front(), flags);
}

int32_t CSizePos::GetLastKeyframe(uint32_t* flags) const {
    if (group_ == nullptr || group_->keys.empty()) return -1;
    return Answer(&group_->keys.back(), flags);
}

int32_t CSizePos::GetNextKeyframe(int32_t t, uint32_t* flags) const {
    if (group_ == nullptr) return -1;
    // The keys are sorted, so the first one strictly after t is the nearest. A key at t itself is
    // not returned, which lets a caller step by passing in the last answer.
    for (const MergedKey& k : group_->keys) {
        if (k.position > t) return Answer(&k, flags);
    }
    return -1;
}

int32_t CSizePos::GetPreviousKeyframe(int32_t t, uint32_t* flags) const {
    if (group_ == nullptr) return -1;
    for (auto k = group_->keys.rbegin(); k != group_->keys.rend(); ++k) {
        if (k->position < t) return Answer(&*k, flags);
    }
    return -1;
}

int32_t CSizePos::SelectKeyframeAt(int32_t t) {
    if (group_ == nullptr) return 0;
    for (MergedKey& k : group_->keys) {
        // Bit 0 marks a selected key. BuildMergedKeys carries it over to the key found at the same
        // position.
        if (k.position == t) k.flags |= 1;
    }
    return int32_t(group_->ids.size());
}

void CSizePos::ClearKeySelection() {
    if (group_ == nullptr) return;
    for (MergedKey& k : group_->keys) k.flags &= ~1u;
}

// Starts below the range of real positions, so the search begins with the first key.
bool CSizePos::GetFirstSelectedKeyframe(int32_t* t) const { return GetNextSelectedKeyframe(INT32_MIN, t); }

// Keys that come from track curves alone are passed over, even when selected.
bool CSizePos::GetNextSelectedKeyframe(int32_t after, int32_t* t) const {
    if (group_ == nullptr || object == nullptr) return false;
    // Selected keys that are points of the object's own curves.
    for (const MergedKey& k : group_->keys) {
        if ((k.flags & 1) == 0 || k.position <= after) continue;
        for (int32_t id : group_->ids) {
            if (ORFXFindPointAt(object, id, k.position) != nullptr) {
                if (t != nullptr) *t = k.position;
                return true;
            }
        }
    }
    return false;
}

// Moves the points at one position on each of the object's curves; track curves are not moved. A
// point cannot pass its neighbour: with points at 100, 200 and 300, moving 100 to 250 ends at 199.
// The result tells whether at least one point changed.
bool CSizePos::MoveKeyframe(int32_t from, int32_t to) {
    if (group_ == nullptr) return false;
    bool moved = false;
    // Keys are arrangement positions, the points hold curve time.
    const int32_t fromTime = CurveTimeFromArrangement(object, from);
    const int32_t toTime = CurveTimeFromArrangement(object, to);
    for (ObjectCurve* c : ObjectCurves()) {
        auto& pts = c->oc_Points;
        const auto it =
            std::find_if(pts.begin(), pts.end(), [fromTime](const CurvePoint& p) { return p.Position == fromTime; });
        if (it == pts.end()) continue;
        int32_t target = toTime;
        // Points keep their order: a point stops one sample before its neighbour.
        if (toTime > fromTime && it + 1 != pts.end()) target = std::min(target, (it + 1)->Position - 1);
        if (toTime < fromTime && it != pts.begin()) target = std::max(target, (it - 1)->Position + 1);
        if (target != it->Position) {
            it->Position = target;
            // A negative Param drops the stored relative place, which no longer fits the new
            // position; RefreshRelativePositions computes it again.
            it->Param = -1.0;
            moved = true;
        }
    }
    if (moved) {
        // The selection moves with the key.
        for (MergedKey& k : group_->keys) {
            if (k.position == from) k.position = to;
        }
        // Runs after the keys were renamed above, since the rebuild finds the selection by
        // position.
        BuildMergedKeys();
        RefreshRelativePositions();
    }
    return moved;
}

// Removes the points at t from the object's curves and from the track's. The object's points are
// looked up in curve time, as an empty-width range from `at` to `at`, the track's directly by
// position.
void CSizePos::DeleteKeyframeAt(int32_t t) {
    if (group_ == nullptr) return;
    for (int32_t id : group_->ids) {
        if (object != nullptr) {
            const int32_t at = CurveTimeFromArrangement(object, t);
            ORFXDeletePointsInRange(object, id, at, at);
        }
        if (track == nullptr) continue;
        TrackEffectCurve& tc = track->si_TrackCurves[id];
        for (auto* p = ListFirstAs<RubberListEntry>(&tc.tec_Points); p != nullptr;) {
            // Fetched before the entry is freed, as its link cannot be read afterwards.
            auto* next = ListNextAs(p);
            if (p->rle_StartZeit == t) {
                ListRemove(&p->rle_Node, &tc.tec_PointCount, kListLockGlobal);
                FreeRubberListEntry(p);
            }
            p = next;
        }
    }
    BuildMergedKeys();
}

// Deletes the curves and also switches their effects off on both the object and the track, so no
// effect stays on without its curve. The track's curves are emptied over their whole length, not
// just under this object.
void CSizePos::RemoveAllKeyframes() {
    if (group_ == nullptr) return;
    for (int32_t id : group_->ids) {
        if (object != nullptr) {
            if (ObjectCurve* c = ORFXFindCurve(object, id)) ORFXDeleteCurve(object, c);
            ORFXSetActive(object, id, false);
        }
        if (track != nullptr) {
            FreeRubberList(&track->si_TrackCurves[id]);
            track->si_EffectFlags.Exclude(CEffFlags::FromFlagNumber(id));
        }
    }
    BuildMergedKeys();
}

void CSizePos::SetCurvesActive(bool on) {
    if (group_ == nullptr || object == nullptr) return;
    // Switches just the effects that have a curve; an effect used as a plain value is left as it
    // is.
    for (ObjectCurve* c : ObjectCurves()) ORFXSetActive(object, c->oc_EffectId, on);
}

// Adds the flags to each existing curve of the group and returns how many curves there were; 0
// means there was nothing to mark.
int32_t CSizePos::SetCurveFlags(uint32_t flags) {
    if (group_ == nullptr) return 0;
    const std::vector<ObjectCurve*> curves = ObjectCurves();
    for (ObjectCurve* c : curves) c->oc_Flags |= flags;
    return int32_t(curves.size());
}

void CSizePos::ClearKeyFlags(uint32_t flags) {
    for (ObjectCurve* c : ObjectCurves()) c->oc_Flags &= ~flags;
}

// The curve of the first id answers for the group. That fits flags set through SetCurveFlags,
// which reach each curve alike, but without a curve for that id the answer is 0.
uint32_t CSizePos::GetCurveFlags() const {
    if (group_ == nullptr || object == nullptr) return 0;
    const ObjectCurve* c = ORFXFindCurve(object, group_->ids.front());
    return c != nullptr ? c->oc_Flags : 0;
}

// Sets or clears the one range bit and leaves the other flags alone. The count returned includes
// curves that were already in the wanted mode.
int32_t CSizePos::SetRangeMode(bool on) {
    if (group_ == nullptr) return 0;
    const std::vector<ObjectCurve*> curves = ObjectCurves();
    for (ObjectCurve* c : curves) c->oc_Flags = on ? (c->oc_Flags | kCurveRangeMode) : (c->oc_Flags & ~kCurveRangeMode);
    return int32_t(curves.size());
}

bool CSizePos::AnyCurveInRangeMode() const {
    const std::vector<ObjectCurve*> curves = ObjectCurves();
    return std::any_of(curves.begin(), curves.end(), [](const ObjectCurve* c) { return (c->oc_Flags & kCurveRangeMode) != 0; });
}

bool CSizePos::AnyCurveHasRanges() const {
    const std::vector<ObjectCurve*> curves = ObjectCurves();
    return std::any_of(curves.begin(), curves.end(), [](const ObjectCurve* c) { return (c->oc_Flags & kCurveHasRanges) != 0; });
}

// Discards the stored place of each point before computing, so that none left from earlier
// positions survives. Needed after points have moved, and skipped by AfterCurveWrite when a curve
// holds ranges.
void CSizePos::RefreshRelativePositions() {
    for (ObjectCurve* c : ObjectCurves()) {
        for (CurvePoint& p : c->oc_Points) p.Param = -1.0;
        ComputeCurvePointPlaces(c);
    }
}
