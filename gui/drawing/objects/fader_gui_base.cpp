/*
 * Paints a fader from skin bitmaps, bar colours or system colours, and converts between the
 * fader's values and pixel positions along its track. SetPartBitmap cuts or composes a picture for
 * each part from a skin and keeps it in state_, the record that the setters, the geometry and the
 * painting share. Draw stops while the up-to-date flag is set; otherwise it takes the thumb
 * position from the current value, paints track, fill and thumb in that order, and sets the flag.
 * Style bits are read from the control at each use. A placement meant for composing must be set
 * before the part is cut.
 */
#include "gui/drawing/objects/fader_gui_base.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/control_base.h"
#include "gui/rendering/memory_render_context.h"
#include "platform/desktop/controls.h"

namespace {
using namespace fader_style;

// An all-zero rectangle stands for "not given" in SetPartBitmap.
bool AllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }
// A bitmap's height can carry a sign for its row order, so sizes are taken from the absolute
// value.
int Rows(const CQZ_DIB& image) { return std::abs(image.GetHeight()); }
// Channels are shorts and are clamped before narrowing, so 300 becomes 255 and not 44. Alpha is
// dropped, as a COLORREF has none.
COLORREF ToColorRef(const RGBAColor<short>& c) {
    auto channel = [](short v) { return static_cast<BYTE>(std::clamp<int>(v, 0, 255)); };
    return RGB(channel(c.red), channel(c.green), channel(c.blue));
}

void Fill(CDC* dc, int x, int y, int w, int h, COLORREF color) {
    // Callers pass differences such as the room right of the thumb position, which may come out
    // zero or negative; nothing is painted then.
    if (w <= 0 || h <= 0) return;
    // FillRect leaves out the right and bottom edges, so exactly w by h pixels are painted.
    const RECT r{x, y, x + w, y + h};
    HBRUSH brush = ::CreateSolidBrush(color);
    ::FillRect(dc->GetSafeHdc(), &r, brush);
    ::DeleteObject(brush);
}

// LineTo does not paint its end point, so a caller passes the edge one past the last pixel to
// cover a full side.
void Line(CDC* dc, int x0, int y0, int x1, int y1, COLORREF color) {
    HDC hdc = dc->GetSafeHdc();
    HPEN pen = ::CreatePen(PS_SOLID, 1, color);
    // The former pen is kept so that it can be selected again before this one is deleted; a pen
    // still selected into a context must not be deleted.
    HGDIOBJ old = ::SelectObject(hdc, pen);
    ::MoveToEx(hdc, x0, y0, nullptr);
    ::LineTo(hdc, x1, y1);
    ::SelectObject(hdc, old);
    ::DeleteObject(pen);
}

// One piece of a composition: rows or columns `from` of the skin, brought to
// w x h (a one-pixel strip repeated along `repeat`), copied into the target at
// `at`. A piece of no size is left out (a stretch the caps leave no room for).
bool Place(CQZ_DIB& target, const CQZ_DIB& skin, const RECT& from, int w, int h, POINT at, uint32_t repeat) {
    // Leaving a piece out counts as success, since the callers chain the pieces with && and a
    // false would stop the rest.
    if (w <= 0 || h <= 0 || from.right <= from.left || from.bottom <= from.top) return true;
    CQZ_DIB piece;
    // A piece that keeps its size is copied as it is; only one that changes size goes through the
    // repeating copy.
    const bool same = w == from.right - from.left && h == from.bottom - from.top;
    const bool cut = same ? piece.CopyFrom(skin, &from) != 0
                          : piece.CopyFromRegion(skin, &from, w, h, repeat, 1) != 0;
    // The piece lives only for this call: it is cut into a bitmap of its own first and then copied
    // into the composition.
    return cut && piece.CopyInto(target, at.x, at.y);
}
}  // namespace

// The starting track placement is a horizontal composition that keeps 10 columns at each end. A
// skin's own options replace it through SetGenericOptions or SetTrackPlacement.
QZFaderDrawingRecord::QZFaderDrawingRecord() {
    trackPlacement.type = kFaderComposeHorizontal;
    trackPlacement.borders = RECT{10, 0, 10, 0};
    trackPlacement.leftMode = 4, trackPlacement.topMode = 2, trackPlacement.rightMode = 4, trackPlacement.bottomMode = 2;
    trackPlacement.centerMode = 1;
    trackPlacement.quality = 1;
}

// The control and its values are held by reference and must outlive this object. The properties
// are bound to the address of faderSelf_, not to its value.
CQZ_FaderGUIBase::CQZ_FaderGUIBase(CQZ_ControlBase& control, IQZFaderValues& values)
    : control_(control),
      values_(values),
      state_(new QZFaderDrawingRecord),
      propThumbPosition(&faderSelf_, &Self::GetThumbPosition, &Self::SetThumbPosition),
      propThumbMaxPosition(&faderSelf_, &Self::GetThumbMaxPosition),
      propThumbMinPosition(&faderSelf_, &Self::GetThumbMinPosition),
      propDefaultPosition(&faderSelf_, &Self::GetDefaultPosition),
      propThumbSize(&faderSelf_, &Self::GetThumbSize, &Self::SetThumbSize),
      propThumbRect(&faderSelf_, &Self::GetThumbRect),
      propMargins(&faderSelf_, &Self::GetMargins, &Self::SetMargins),
      propThumbSizePercent(&faderSelf_, &Self::GetThumbSizePercent, &Self::SetThumbSizePercent),
      propThumbStyle(&faderSelf_, &Self::GetThumbStyle, &Self::SetThumbStyle),
      propFillColor(&faderSelf_, &Self::GetFillColor, &Self::SetFillColor),
      propDefaultFillColor(&faderSelf_, &Self::GetDefaultFillColor, &Self::SetDefaultFillColor),
      propFrameColor(&faderSelf_, &Self::GetFrameColor, &Self::SetFrameColor),
      propFrameMinColor(&faderSelf_, &Self::GetFrameMinColor, &Self::SetFrameMinColor),
      propTrackColor(&faderSelf_, &Self::GetTrackColor, &Self::SetTrackColor),
      propTrackBitmap(&faderSelf_, &Self::GetTrackBitmap, &Self::SetTrackBitmap),
      propDefaultMarkBitmap(&faderSelf_, &Self::GetDefaultMarkBitmap, &Self::SetDefaultMarkBitmap),
      propThumbBitmap(&faderSelf_, &Self::GetThumbBitmap, &Self::SetThumbBitmap),
      propThumbDefaultBitmap(&faderSelf_, &Self::GetThumbDefaultBitmap, &Self::SetThumbDefaultBitmap),
      propThumbPressedBitmap(&faderSelf_, &Self::GetThumbPressedBitmap, &Self::SetThumbPressedBitmap),
      propThumbDisabledBitmap(&faderSelf_, &Self::GetThumbDisabledBitmap, &Self::SetThumbDisabledBitmap),
      propFillBitmap(&faderSelf_, &Self::GetFillBitmap, &Self::SetFillBitmap),
      propExtraBitmap(&faderSelf_, &Self::GetExtraBitmap, &Self::SetExtraBitmap),
      propTrackPlacement(&faderSelf_, &Self::GetTrackPlacement, &Self::SetTrackPlacement),
      propThumbPlacement(&faderSelf_, &Self::GetThumbPlacement, &Self::SetThumbPlacement),
      propFillPlacement(&faderSelf_, &Self::GetFillPlacement, &Self::SetFillPlacement) {
    // Filled in only here, after the properties were given its address, so no property may be used
    // before the constructor's body has run.
    faderSelf_ = this;
}

CQZ_FaderGUIBase::~CQZ_FaderGUIBase() = default;

// --- the base's slots ---

void CQZ_FaderGUIBase::Invalidate(CQZ_ControlBase&) { Touch(); }
// Draw relies on this to skip a repaint when nothing has changed since the last one.
bool CQZ_FaderGUIBase::IsFaceValid() const { return (state_->flags & QZFaderDrawingRecord::kUpToDate) != 0; }
// The four states share one painter; Draw and its helpers tell them apart by the control's style
// and state bits, not by the slot called.
void CQZ_FaderGUIBase::ShowNormal(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_FaderGUIBase::ShowDisabled(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_FaderGUIBase::ShowHover(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
void CQZ_FaderGUIBase::ShowPressed(IQZMemoryRC& context, CQZ_ControlBase& control) { Draw(context, control); }
uint8_t CQZ_FaderGUIBase::GetAlpha() const { return state_->alpha; }
void CQZ_FaderGUIBase::SetAlpha(uint8_t alpha) { state_->alpha = alpha; }
// The base's colour is slot 0 of the bar colours, the same one that SetBarColor(0) writes and that
// the colour bar uses for its lit part.
RGBAColor<short> CQZ_FaderGUIBase::GetColor() const { return state_->colors[0]; }
void CQZ_FaderGUIBase::SetColor(short red, short green, short blue, short alpha) {
    state_->colors[0] = RGBAColor<short>{red, green, blue, alpha};
}
CQZRect<int> CQZ_FaderGUIBase::GetOffset() const { return state_->textOffset; }
void CQZ_FaderGUIBase::SetOffset(int left, int top, int right, int bottom) {
    state_->textOffset = CQZRect<int>{left, top, right, bottom};
}
uint32_t CQZ_FaderGUIBase::GetFormat() const { return state_->textFormat; }
void CQZ_FaderGUIBase::SetFormat(uint32_t format) { state_->textFormat = format; }

// --- parts ---

bool CQZ_FaderGUIBase::SetPartBitmap(int part, const CQZ_DIB* skin, const RECT& source) {
    // The part number indexes the record's arrays directly, so it is checked before anything is
    // read.
    if (part < 0 || part >= kParts) return false;
    QZFaderDrawingRecord& s = *state_;
    // Without a rectangle of its own, the call reuses the one remembered for this part, so a skin
    // can be exchanged without repeating its coordinates.
    RECT r = AllZero(source) ? s.sources[part] : source;
    if (skin != nullptr) {
        if (!skin->IsUsable()) return false;
        const int w = skin->GetWidth(), h = Rows(*skin);
        // Neither given nor remembered: the whole skin is the part.
        if (AllZero(r)) r = RECT{0, 0, w, h};
        // Swapped edges are put in order first, so {30, 0, 10, 20} is taken as {10, 0, 30, 20}.
        // The result must have an area and lie wholly inside the skin, or the call fails with the
        // record unchanged.
        RECT n{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
               std::max(r.top, r.bottom)};
        if (n.right <= n.left || n.bottom <= n.top || n.left < 0 || n.top < 0 || n.right > w || n.bottom > h)
            return false;
        r = n;
    }
    // A null skin only records the rectangle, neither sorted nor checked; the checks come when a
    // later call brings a skin.
    s.sources[part] = r;
    if (skin == nullptr) return true;
    s.skins[part] = skin;
    SmartPointer<CQZ_DIB> made(new CQZ_DIB);
    // A failed cut keeps the picture from before, yet the new skin and rectangle stay recorded and
    // the call still returns true.
    if (!CutPartBitmap(part, *made, *skin, r)) return true;
    StorePartBitmap(part, made);
    // A new thumb picture also sets the thumb's size, replacing what SetThumbSize stored, so
    // SetThumbSize has to follow this call to have effect.
    if (part == kFaderThumb && made->IsUsable()) {
        s.thumbWidth = made->GetWidth();
        s.thumbHeight = Rows(*made);
    }
    return true;
}

bool CQZ_FaderGUIBase::CutPartBitmap(int part, CQZ_DIB& made, const CQZ_DIB& skin, const RECT& source) {
    // With kComposed, the track is composed, and so are parts from 2 up when the thumb is
    // stretchable; the rest are plain cuts. Composed parts take the track's placement and the
    // control's size as they are now, so after a resize the part has to be set again to fit.
    const bool composed = HasStyle(kComposed) && (part == kFaderTrack || (part >= 2 && HasStyle(kStretchableThumb)));
    if (composed) return ComposeTrackBitmap(&made, &skin, source, &control_);
    return made.CopyFrom(skin, &source) != 0 && made.IsUsable();
}

void CQZ_FaderGUIBase::StorePartBitmap(int part, SmartPointer<CQZ_DIB> bitmap) {
    // An index outside the table is dropped without a repaint.
    if (part < 0 || part >= kParts) return;
    state_->parts[part] = std::move(bitmap);
    Touch();
}

// Gives the skin the part was taken from, not the cut picture, which PartPicture returns.
const CQZ_DIB* CQZ_FaderGUIBase::PartBitmap(int part) const {
    return part >= 0 && part < kParts ? state_->skins[part] : nullptr;
}

// Gives the part's rectangle in its skin, which has nothing to do with the placement options. It
// may be all zero when none was set.
RECT CQZ_FaderGUIBase::PartPlacement(int part) const {
    return part >= 0 && part < kParts ? state_->sources[part] : RECT{0, 0, 0, 0};
}

SmartPointer<CQZ_DIB> CQZ_FaderGUIBase::PartPicture(int part) const {
    return part >= 0 && part < kParts ? state_->parts[part] : SmartPointer<CQZ_DIB>();
}

bool CQZ_FaderGUIBase::ComposeTrackBitmap(CQZ_DIB* target, const CQZ_DIB* skin, const RECT& r,
                                          CQZ_ControlBase* control) {
    if (target == nullptr) return false;
    // The target is emptied before any other check, so a refused composition does not leave an old
    // picture behind.
    target->Free();
    if (skin == nullptr || control == nullptr) return false;
    // The value range and the default are needed to place the mark, so a control that does not
    // offer them cannot be composed for.
    const auto* fader = dynamic_cast<const IQZFaderValues*>(control);
    if (fader == nullptr || (control->GetDesignStyle() & kComposed) == 0 || !skin->IsUsable()) return false;
    if (!state_->hasTrackPlacement) return false;
    const QZBitmapPlacement& p = state_->trackPlacement;
    const RECT& b = p.borders;
    const CQZSize<int> size = control->GetSize();
    const int W = size.cx, H = size.cy;
    const int rw = r.right - r.left, rh = r.bottom - r.top;
    const bool horizontal = (control->GetDesignStyle() & kHorizontal) != 0;
    const bool fromSkin = (control->GetDesignStyle() & kTrackSizeFromSkin) != 0;
    // Borders come from skin files: none may be negative, and the kept pieces
    // (caps, the mark) must lie inside the source rectangle.
    if (b.left < 0 || b.top < 0 || b.right < 0 || b.bottom < 0 || rw <= 0 || rh <= 0) return false;
    // Added in 64 bits, as two large borders could overflow an int and slip past the comparisons
    // below.
    const int64_t across = int64_t{b.left} + b.right, along = int64_t{b.top} + b.bottom;
    // Which borders must fit depends on the type. Vertical types stack their caps in rows, so top
    // plus bottom is held against the source's height. With a mark, left and right are rows too: a
    // left of 25 and a right of 10 need a source at least 35 rows high.
    switch (p.type) {
        case kFaderComposeVertical:
            if (along > rh) return false;
            break;
        case kFaderComposeVerticalWithMark:
            if (along > rh || across > rh) return false;
            break;
        case kFaderComposeHorizontal:
            if (across > rw) return false;
            break;
        default:
            if (across > rw || along > rh) return false;
            break;
    }
    bool built = false;
    switch (p.type) {
        case kFaderComposeVertical:
        case kFaderComposeVerticalWithMark: {
            // A vertical composition keeps the skin's width and bit depth and takes only its
            // height from the control.
            if (rw <= 0 || H <= 0 || !target->CreateFromParams(rw, H, skin->GetBitCount(), 0)) break;
            const RECT top{r.left, r.top, r.right, r.top + b.top};
            const RECT bottom{r.left, r.bottom - b.bottom, r.right, r.bottom};
            const int aH = b.top, bH = b.bottom;
            if (p.type == kFaderComposeVertical) {
                // One row just below the top cap is repeated to fill the room between the caps.
                // With H 100 and caps of 8 and 12, it fills 80 rows from y 8, and the bottom cap
                // starts at 88.
                const RECT middle{r.left, r.top + aH, r.right, r.top + aH + 1};
                built = Place(*target, *skin, middle, rw, H - aH - bH, POINT{0, aH}, QZDIB_IMG_TILEY) &&
                        Place(*target, *skin, top, rw, aH, POINT{0, 0}, QZDIB_IMG_TILEY) &&
                        Place(*target, *skin, bottom, rw, bH, POINT{0, H - bH}, QZDIB_IMG_TILEY);
                break;
            }
            // Here the border's left and right give the mark's offset and height in the skin.
            const int mH = b.right;
            const RECT mark{r.left, r.top + b.left, r.right, r.top + b.left + mH};
            // In integers, as the mark's place is given; a default outside the
            // range puts the mark at the nearer end, an empty range at the bottom.
            const int64_t lo = fader->GetMin(), hi = fader->GetMax();
            // The range may run downwards, so its ends are sorted for the clamp, which needs its
            // lower bound first.
            const int64_t value = std::clamp<int64_t>(fader->GetDefault(), std::min(lo, hi), std::max(lo, hi));
            // The mark's distance from the bottom, in pixels. With H 100, a mark of 10 rows, a
            // range of 0 to 100 and a default of 25, it is 90 * 25 / 100 = 22, so the mark starts
            // at y 100 - 10 - 22 = 68. The product is formed in 64 bits, and equal ends are caught
            // before the division.
            const int off = hi == lo ? 0 : static_cast<int>(int64_t{std::max(0, H - mH)} * (value - lo) / (hi - lo));
            // The track above the mark repeats the row under the top cap, the track below it the
            // row over the bottom cap, so the two may look different. With caps of 8 and 12 and
            // the mark at 68 to 78, the upper stretch covers 8 to 68 and the lower one 78 to 88.
            const RECT upper{r.left, r.top + aH, r.right, r.top + aH + 1};
            const RECT lower{r.left, r.bottom - bH - 1, r.right, r.bottom - bH};
            // A stretch the caps and the mark leave no room for is left out;
            // the mark is placed last so that it always shows.
            built = Place(*target, *skin, top, rw, aH, POINT{0, 0}, QZDIB_IMG_TILEY) &&
                    Place(*target, *skin, upper, rw, H - aH - mH - off, POINT{0, aH}, QZDIB_IMG_TILEY) &&
                    Place(*target, *skin, lower, rw, off - bH, POINT{0, H - off}, QZDIB_IMG_TILEY) &&
                    Place(*target, *skin, bottom, rw, bH, POINT{0, H - bH}, QZDIB_IMG_TILEY) &&
                    Place(*target, *skin, mark, rw, mH, POINT{0, H - mH - off}, QZDIB_IMG_TILEY);
            break;
        }
        case kFaderComposeHorizontal: {
            // The mirror of the vertical case: the width comes from the control, the height from
            // the skin.
            if (rh <= 0 || W <= 0 || !target->CreateFromParams(W, rh, skin->GetBitCount(), 0)) break;
            const RECT left{r.left, r.top, r.left + b.left, r.bottom};
            const RECT right{r.right - b.right, r.top, r.right, r.bottom};
            // The first column after the left cap, repeated across the gap. At a width of 200 with
            // caps of 10, it fills 180 columns from x 10, and the right cap goes to x 190.
            const RECT middle{r.left + b.left, r.top, r.left + b.left + 1, r.bottom};
            built = Place(*target, *skin, middle, W - b.left - b.right, rh, POINT{b.left, 0}, QZDIB_IMG_TILEX) &&
                    Place(*target, *skin, left, b.left, rh, POINT{0, 0}, QZDIB_IMG_TILEX) &&
                    Place(*target, *skin, right, b.right, rh, POINT{W - b.right, 0}, QZDIB_IMG_TILEX);
            break;
        }
        case kFaderComposeScaled:
        case kFaderComposeTiled: {
            // kTrackSizeFromSkin fixes only the size across the track: the width of a vertical
            // fader, the height of a horizontal one. The length along the track still follows the
            // control.
            const int w = !horizontal && fromSkin ? rw : W;
            const int h = horizontal && fromSkin ? rh : H;
            if (w <= 0 || h <= 0) break;
            const int32_t sides[4] = {p.leftMode, p.topMode, p.rightMode, p.bottomMode};
            // When all four side modes are 0, a null pointer is passed instead of the array.
            const bool anySide = sides[0] != 0 || sides[1] != 0 || sides[2] != 0 || sides[3] != 0;
            // The tiled type repeats in both directions and ignores the placement's own centre
            // mode.
            const uint32_t mode = p.type == kFaderComposeScaled ? p.centerMode : (QZDIB_IMG_TILEX | QZDIB_IMG_TILEY);
            built = target->CopyFromScaled(*skin, &r, &b, w, h, mode, anySide ? sides : nullptr, p.quality) != 0;
            break;
        }
        default: break;
    }
    // A composition that failed halfway would hold only some of its pieces, so it is thrown away.
    if (!built) target->Free();
    return built && target->IsUsable();
}

// Part 0 is the track, 1 the thumb and 2 the fill; another number is refused and changes nothing.
// ComposeTrackBitmap reads the track's options while a part is being cut, so they must be set
// before SetPartBitmap to shape that picture.
bool CQZ_FaderGUIBase::SetGenericOptions(const QZBitmapPlacement& options, int part) {
    QZFaderDrawingRecord& s = *state_;
    switch (part) {
        case 0:
            s.trackPlacement = options;
            s.hasTrackPlacement = true;
            break;
        case 1:
            s.thumbPlacement = options;
            s.hasThumbPlacement = true;
            break;
        case 2:
            s.fillPlacement = options;
            s.hasFillPlacement = true;
            break;
        default: return false;
    }
    Touch();
    return true;
}

// A number other than 1 or 2 gives the track's options. The options are returned even when none
// were set or they were taken back, so this does not tell whether they are in use.
const QZBitmapPlacement& CQZ_FaderGUIBase::GenericOptions(int part) const {
    const QZFaderDrawingRecord& s = *state_;
    return part == 1 ? s.thumbPlacement : part == 2 ? s.fillPlacement : s.trackPlacement;
}

namespace {
// The caller gets a copy, or null when no placement is in use; changing the copy has no effect
// until it is set again.
SmartPointer<QZBitmapPlacement> CopyOf(const QZBitmapPlacement& placement, bool present) {
    return present ? SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(placement)) : SmartPointer<QZBitmapPlacement>();
}
// A null pointer only switches the placement off; its values stay in the record.
void Take(const SmartPointer<QZBitmapPlacement>& from, QZBitmapPlacement& to, bool& present) {
    present = static_cast<bool>(from);
    if (from) to = *from;
}
}  // namespace

SmartPointer<QZBitmapPlacement> CQZ_FaderGUIBase::GetTrackPlacement() const {
    return CopyOf(state_->trackPlacement, state_->hasTrackPlacement);
}
// A null placement also stops composing, since ComposeTrackBitmap refuses to run without one;
// pictures already made are kept.
void CQZ_FaderGUIBase::SetTrackPlacement(SmartPointer<QZBitmapPlacement> placement) {
    Take(placement, state_->trackPlacement, state_->hasTrackPlacement);
    Touch();
}
SmartPointer<QZBitmapPlacement> CQZ_FaderGUIBase::GetThumbPlacement() const {
    return CopyOf(state_->thumbPlacement, state_->hasThumbPlacement);
}
void CQZ_FaderGUIBase::SetThumbPlacement(SmartPointer<QZBitmapPlacement> placement) {
    Take(placement, state_->thumbPlacement, state_->hasThumbPlacement);
    Touch();
}
SmartPointer<QZBitmapPlacement> CQZ_FaderGUIBase::GetFillPlacement() const {
    return CopyOf(state_->fillPlacement, state_->hasFillPlacement);
}
void CQZ_FaderGUIBase::SetFillPlacement(SmartPointer<QZBitmapPlacement> placement) {
    Take(placement, state_->fillPlacement, state_->hasFillPlacement);
    Touch();
}

// DrawTrack uses slot 0 for the lit part, 1 for the lit part at the default value, 2 for the
// frame, 3 for the frame near the left end and 4 for the remainder.
bool CQZ_FaderGUIBase::SetBarColor(int index, const RGBAColor<short>& color) {
    if (index < 0 || index > 4) return false;
    state_->colors[index] = color;
    Touch();
    return true;
}

RGBAColor<short> CQZ_FaderGUIBase::GetBarColor(int index) const {
    return index >= 0 && index <= 4 ? state_->colors[index] : RGBAColor<short>{};
}

void CQZ_FaderGUIBase::SetThumbMargins(const RECT& margins) {
    state_->margins = margins;
    Touch();
}
RECT CQZ_FaderGUIBase::GetThumbMargins() const { return state_->margins; }
CQZRect<int> CQZ_FaderGUIBase::GetMargins() const {
    const RECT& m = state_->margins;
    return CQZRect<int>{m.left, m.top, m.right, m.bottom};
}
void CQZ_FaderGUIBase::SetMargins(int left, int top, int right, int bottom) {
    SetThumbMargins(RECT{left, top, right, bottom});
}

// A size of 0, which a negative one becomes, means "not set": the length then comes from the
// thumb's skin rectangle and the breadth from the full track.
void CQZ_FaderGUIBase::SetThumbSize(int width, int height) {
    state_->thumbWidth = std::max(0, width);
    state_->thumbHeight = std::max(0, height);
    Touch();
}

// Reports the thumb as it is laid out, after the percentage and the track's limits, not the
// numbers given to SetThumbSize. It is 0 by 0 for the bar styles. Either pointer may be null.
void CQZ_FaderGUIBase::GetThumbSize(int* width, int* height) const {
    const RECT r = ThumbRect();
    if (width != nullptr) *width = r.right - r.left;
    if (height != nullptr) *height = r.bottom - r.top;
}

CQZSize<int> CQZ_FaderGUIBase::GetThumbSize() const {
    CQZSize<int> size{};
    GetThumbSize(&size.cx, &size.cy);
    return size;
}

CQZRect<int> CQZ_FaderGUIBase::GetThumbRect() const {
    const RECT r = ThumbRect();
    return CQZRect<int>{r.left, r.top, r.right, r.bottom};
}

void CQZ_FaderGUIBase::SetThumbSizePercent(double percent) {
    // Any fader keeps the share (the scroll bar sizes plain faders by it).
    if (!std::isfinite(percent)) percent = 0.0;
    // ThumbLength reads a share of 0 or more as "size by percent". The clamp leaves nothing below
    // 0, so once this is called the set size no longer decides the thumb's length, only its
    // breadth.
    state_->percent = std::clamp(percent, 0.0, 100.0);
    Touch();
}
double CQZ_FaderGUIBase::GetThumbSizePercent() const { return state_->percent; }

// The values after the switch are the pen's style, width and colour, used by DrawThumb for the
// outline of a stretchable thumb.
void CQZ_FaderGUIBase::SetThumbStyle(BOOL enabled, int32_t a, int32_t b, COLORREF c) {
    state_->style = tagsQZFThumbStyle{enabled, a, b, c};
    Touch();
}

SmartPointer<tagsQZFThumbStyle> CQZ_FaderGUIBase::GetThumbStyle() const {
    return SmartPointer<tagsQZFThumbStyle>(new tagsQZFThumbStyle(state_->style));
}

// A null style goes back to a default one.
void CQZ_FaderGUIBase::SetThumbStyle(SmartPointer<tagsQZFThumbStyle> style) {
    state_->style = style ? *style : tagsQZFThumbStyle{};
    Touch();
}

// Returns whether the outline is on; each output pointer may be null.
BOOL CQZ_FaderGUIBase::GetThumbStyle(int32_t* a, int32_t* b, COLORREF* c) const {
    const tagsQZFThumbStyle& style = state_->style;
    if (a != nullptr) *a = style.penStyle;
    if (b != nullptr) *b = style.penWidth;
    if (c != nullptr) *c = style.penColor;
    return style.outline;
}

// --- geometry ---

bool CQZ_FaderGUIBase::HasStyle(uint32_t bit) const { return (control_.GetDesignStyle() & bit) != 0; }
bool CQZ_FaderGUIBase::Horizontal() const { return HasStyle(kHorizontal); }
// Both bar styles are painted from positions, not from a thumb rectangle. The thumb then has no
// length, and the position can run the full track.
bool CQZ_FaderGUIBase::NoThumb() const { return HasStyle(kColorBar) || HasStyle(kBar); }

RECT CQZ_FaderGUIBase::ClientRect() const {
    const CQZSize<int> size = control_.GetSize();
    return RECT{0, 0, std::max(0, size.cx), std::max(0, size.cy)};
}

// The client area less the margins. Margins that cross leave an empty track at the left or top
// margin, not an inverted one: a width of 20 with 15 on both sides gives 15 to 15. ThumbLength
// needs this, as its clamp must not see a negative upper bound.
RECT CQZ_FaderGUIBase::Track() const {
    RECT r = ClientRect();
    const RECT& m = state_->margins;
    r.left += m.left;
    r.top += m.top;
    r.right -= m.right;
    r.bottom -= m.bottom;
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

int CQZ_FaderGUIBase::TrackLength() const {
    const RECT t = Track();
    return Horizontal() ? t.right - t.left : t.bottom - t.top;
}

// The percentage comes first, then the size that was set, then the thumb's rectangle in the skin.
// On a track of 200, 25 percent gives 50; 1 percent gives 2, which is raised to
// kSmallestPercentThumb if that is larger.
int CQZ_FaderGUIBase::ThumbLength() const {
    if (NoThumb()) return 0;
    const QZFaderDrawingRecord& s = *state_;
    const int track = TrackLength();
    int length = 0;
    if (s.percent >= 0.0) {
        length = std::max(kSmallestPercentThumb, static_cast<int>(track * s.percent / 100.0));
    } else {
        const int set = Horizontal() ? s.thumbWidth : s.thumbHeight;
        const RECT& p = s.sources[kFaderThumb];
        length = set > 0 ? set : (Horizontal() ? p.right - p.left : p.bottom - p.top);
    }
    // Applied last, so that even the smallest percentage thumb does not outgrow a short track.
    return std::clamp(length, 0, track);
}

// Measured across the track, so a horizontal fader uses the thumb's height and a vertical one its
// width.
int CQZ_FaderGUIBase::ThumbBreadth() const {
    const RECT t = Track();
    const int across = Horizontal() ? t.bottom - t.top : t.right - t.left;
    const int set = Horizontal() ? state_->thumbHeight : state_->thumbWidth;
    return set > 0 ? std::min(set, across) : across;
}

int CQZ_FaderGUIBase::LowestThumbPosition() const {
    const RECT t = Track();
    return Horizontal() ? t.left : t.top;
}

// Positions name the thumb's left or top edge, so the far end lies one thumb length before the end
// of the track. A track from 5 to 105 with a thumb of 20 has positions 5 to 85.
int CQZ_FaderGUIBase::HighestThumbPosition() const {
    return std::max(LowestThumbPosition(), LowestThumbPosition() + TrackLength() - ThumbLength());
}

long CQZ_FaderGUIBase::GetDefaultPosition() const { return PositionOfValue(values_.GetDefault()); }

void CQZ_FaderGUIBase::SetThumbPosition(long position) {
    // An unchanged position returns early, so it does not make the face stale. The position is not
    // limited to the track here; PositionOfValue already gives one in range.
    if (position == state_->thumbPos) return;
    state_->thumbPos = static_cast<int>(position);
    Touch();
}

// The stored position is the leading edge along the track; across it the thumb is centred, so a
// breadth of 20 in 30 leaves 5 pixels before it.
RECT CQZ_FaderGUIBase::ThumbRect() const {
    if (NoThumb()) return RECT{0, 0, 0, 0};
    const RECT t = Track();
    const int length = ThumbLength(), breadth = ThumbBreadth();
    const int at = state_->thumbPos;
    if (Horizontal()) {
        const int top = t.top + (t.bottom - t.top - breadth) / 2;
        return RECT{at, top, at + length, top + breadth};
    }
    const int left = t.left + (t.right - t.left - breadth) / 2;
    return RECT{left, at, left + breadth, at + length};
}

bool CQZ_FaderGUIBase::HitThumb(POINT point) const {
    RECT r = ThumbRect();
    // A thumb thinner than kThinThumb is hard to hit, so its hit area is widened along the track
    // on both sides. The painted rectangle is not changed.
    if (Horizontal() && r.right - r.left < kThinThumb) {
        r.left -= kThinThumbSlack;
        r.right += kThinThumbSlack;
    } else if (!Horizontal() && r.bottom - r.top < kThinThumb) {
        r.top -= kThinThumbSlack;
        r.bottom += kThinThumbSlack;
    }
    return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom;
}

// The counterpart of PositionOfValue: gives the value at which the thumb's centre would lie under
// the point.
long CQZ_FaderGUIBase::ValueAt(POINT point) const {
    const long lo = LowestThumbPosition(), hi = HighestThumbPosition();
    const long minimum = values_.GetMin(), maximum = values_.GetMax();
    // With no room to move or an empty range there is nothing to divide by, so the maximum is
    // returned.
    if (hi == lo || maximum == minimum) return maximum;
    const double half = ThumbLength() / 2.0;
    // Half the thumb is taken off to get from its centre to its leading edge. With positions 0 to
    // 80, a thumb of 20 and a range of 0 to 10, a point at 50 gives edge 40, share 0.5 and value
    // 5.
    const double at = std::clamp((Horizontal() ? point.x : point.y) - half, static_cast<double>(lo),
                                 static_cast<double>(hi));
    const double share = (at - lo) / static_cast<double>(hi - lo);
    // Subtracted as doubles, since the difference of two distant longs could overflow.
    const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
    // A vertical fader has its maximum at the top, so the share is taken off from there. The cast
    // drops the fraction.
    return static_cast<long>(Horizontal() ? minimum + range * share : maximum - range * share);
}

// Tells on which side of the thumb the point lies: 1 towards larger values, -1 towards smaller
// ones, 0 on the thumb or its edges. On a vertical fader, larger means above the thumb.
int CQZ_FaderGUIBase::PageDirection(POINT point) const {
    const RECT r = ThumbRect();
    const double half = ThumbLength() / 2.0;
    if (Horizontal()) {
        const double centre = (r.left + r.right) / 2.0;
        if (point.x > centre + half) return 1;
        if (point.x < centre - half) return -1;
        return 0;
    }
    const double centre = (r.top + r.bottom) / 2.0;
    if (point.y < centre - half) return 1;
    if (point.y > centre + half) return -1;
    return 0;
}

int CQZ_FaderGUIBase::PositionOfValue(long value) const {
    const long lo = LowestThumbPosition(), hi = HighestThumbPosition();
    const double minimum = static_cast<double>(values_.GetMin()), maximum = static_cast<double>(values_.GetMax());
    // An empty or reversed range has no share to compute, so the thumb goes to the right or bottom
    // end.
    if (maximum <= minimum) return static_cast<int>(hi);
    const double v = std::clamp(static_cast<double>(value), minimum, maximum);
    // Vertical faders count down from the maximum. With positions 0 to 80 and a range of 0 to 100,
    // value 25 has a share of 0.75 and lands at 60; on a horizontal fader it has 0.25 and lands at
    // 20.
    const double share = Horizontal() ? (v - minimum) / (maximum - minimum) : (maximum - v) / (maximum - minimum);
    return static_cast<int>(lo + std::lround(share * static_cast<double>(hi - lo)));
}

void CQZ_FaderGUIBase::Update(CQZ_ControlBase& control) {
    // While the thumb is being dragged its position is left alone; otherwise a paint or an event
    // would pull it back to the place of the current value.
    if ((control.GetDesignState() & kFaderDragging) != 0) return;
    SetThumbPosition(PositionOfValue(values_.GetPos()));
}

void CQZ_FaderGUIBase::OnPropertyChanged(CQZ_Sender* /*sender*/, int32_t event) {
    if (event != kFaderStateEvent && event != kFaderPositionEvent) return;
    Update(control_);
    // Needed besides Update, which leaves the face as it is when the position has not moved or a
    // drag is running, although a changed state can still alter the look.
    Touch();
}

// --- painting ---

void CQZ_FaderGUIBase::Draw(IQZMemoryRC& context, CQZ_ControlBase& control) {
    CDC* dc = context.GetDC();
    // A face that is still valid is not painted again, so a caller that needs the pixels anew has
    // to invalidate first.
    if (dc == nullptr || dc->GetSafeHdc() == nullptr || IsFaceValid()) return;
    const auto* fader = dynamic_cast<const IQZFaderValues*>(&control);
    if (fader == nullptr) return;
    // Must come before the positions and the thumb rectangle are computed, as they read the
    // position it stores.
    Update(control);
    // The thumb's centre along the track, and the centre it has at the default value.
    const int half = ThumbLength() / 2;
    const int position = state_->thumbPos + half;
    const int defaultPosition = PositionOfValue(fader->GetDefault()) + half;
    const RECT thumb = ThumbRect();
    // A context with alpha is emptied first, so that pixels from the last paint do not stay where
    // this one paints nothing.
    if (context.HasAlpha()) context.Clear();
    DrawTrack(dc, *fader, position, defaultPosition);
    const uint32_t design = control.GetDesignState();
    // Later layers cover earlier ones: the fill lies on the track, the thumb on both. The fill
    // needs its style bit as well as the control's state bit, while the thumb depends here on the
    // state bit alone.
    if (HasStyle(kFill) && (design & kFaderFillShown) != 0) DrawFill(dc, thumb);
    if ((design & kFaderThumbShown) != 0) DrawThumb(dc, control, *fader, position, defaultPosition, thumb);
    // Set at the end because Update above may have called Touch; an early return leaves the flag
    // as it was.
    state_->flags |= QZFaderDrawingRecord::kUpToDate;
    ++paints_;
}

// The colour bar style wins over the system track, and both win over the track bitmap. The default
// mark is painted on top whichever was chosen.
void CQZ_FaderGUIBase::DrawTrack(CDC* dc, const IQZFaderValues& fader, int position, int defaultPosition) {
    const QZFaderDrawingRecord& s = *state_;
    const RECT k = ClientRect();
    const int width = k.right - k.left, height = k.bottom - k.top;
    const bool horizontal = Horizontal();
    const bool atDefault = fader.GetPos() == fader.GetDefault();
    if (HasStyle(kColorBar)) {
        if (horizontal) {
            const COLORREF frame =
                ToColorRef(position <= 1 && HasStyle(kColorBarMinFrame) ? s.colors[3] : s.colors[2]);
            Fill(dc, k.left, k.top, width - 1, 1, frame);
            // The lit part runs from the left edge to the position and the remainder from there to
            // the right edge; height - 2 leaves the top and bottom rows to the frame. At a width
            // of 100 and position 40, they cover 0 to 40 and 40 to 100.
            Fill(dc, k.left, k.top + 1, position - k.left, height - 2, ToColorRef(s.colors[atDefault ? 1 : 0]));
            Fill(dc, position, k.top + 1, k.right - position, height - 2, ToColorRef(s.colors[4]));
            Fill(dc, k.left, k.bottom - 1, width - 1, 1, frame);
            Fill(dc, k.left, k.top, 1, height, frame);
            Fill(dc, k.right - 1, k.top, 1, height, frame);
            // A divider at the current position, left out at the default value and at 0, where the
            // left side of the frame already stands.
            if (!atDefault && position != 0) Fill(dc, position, k.top, 1, height, frame);
        }
    } else if (HasStyle(kSystemTrack)) {
        Fill(dc, k.left, k.top, width, height, ::GetSysColor(COLOR_BTNFACE));
        const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), light = ::GetSysColor(COLOR_BTNHIGHLIGHT);
        if (horizontal) {
            // A groove of two neighbouring lines about the middle: at a height of 20, the shadow
            // is on row 9 and the highlight on row 10.
            const int y = k.top + height / 2 - 1;
            Line(dc, k.left, y, k.right, y, shadow);
            Line(dc, k.left, y + 1, k.right, y + 1, light);
        } else {
            const int x = k.left + width / 2 - 1;
            Line(dc, x, k.top, x, k.bottom, shadow);
            Line(dc, x + 1, k.top, x + 1, k.bottom, light);
        }
    } else if (const CQZ_DIB* track = s.parts[kFaderTrack].get(); track != nullptr && track->IsUsable()) {
        if (HasStyle(kPlaced) && s.hasTrackPlacement) {
            // A copy, so that clearing the source for this paint does not change the options in
            // the record.
            QZBitmapPlacement placement = s.trackPlacement;
            placement.source = RECT{0, 0, 0, 0};
            DrawPlaced(*track, dc, k, placement);
        } else {
            track->StretchDraw(dc, k.left, k.top, width, height, 0, 0, track->GetWidth(), Rows(*track), SRCCOPY);
        }
    }
    if (const CQZ_DIB* mark = s.parts[kFaderDefaultMark].get(); mark != nullptr && mark->IsUsable()) {
        const int mw = mark->GetWidth(), mh = Rows(*mark);
        // Centred on the thumb's centre at the default value: a mark 8 wide at position 50 starts
        // at 46. Across the track it is centred in the control.
        if (horizontal) mark->Draw(dc, k.left + defaultPosition - (mw + 1) / 2, k.top + (height - mh) / 2, SRCCOPY);
        else mark->Draw(dc, k.left + (width - mw) / 2, k.top + defaultPosition - (mh + 1) / 2, SRCCOPY);
    }
}

void CQZ_FaderGUIBase::DrawFill(CDC* dc, const RECT& thumb) {
    const QZFaderDrawingRecord& s = *state_;
    const CQZ_DIB* fill = s.parts[kFaderFillPart].get();
    if (fill == nullptr || !fill->IsUsable()) return;
    const RECT k = ClientRect();
    // The fill reaches from the left edge to the thumb's far edge, or on a vertical fader from the
    // thumb's top to the bottom, so it also lies under the thumb.
    const RECT region = Horizontal() ? RECT{k.left, k.top, std::min(thumb.right, k.right), k.bottom}
                                     : RECT{k.left, std::max(thumb.top, k.top), k.right, k.bottom};
    if (region.right <= region.left || region.bottom <= region.top) return;
    if (HasStyle(kPlaced) && s.hasFillPlacement) {
        // The whole track's worth of fill, shown only in the lit region.
        QZBitmapPlacement placement = s.fillPlacement;
        placement.source = RECT{0, 0, 0, 0};
        HDC hdc = dc->GetSafeHdc();
        // The clip has to be undone afterwards, or the thumb, painted next into the same context,
        // would be cut to the lit region.
        const int saved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, region.left, region.top, region.right, region.bottom);
        DrawPlaced(*fill, dc, k, placement);
        ::RestoreDC(hdc, saved);
        return;
    }
    // The source offset equals the target offset, so the fill stays fixed to the control and is
    // uncovered as the thumb moves, instead of sliding along with it.
    fill->DrawPart(dc, region.left, region.top, region.right - region.left, region.bottom - region.top, region.left,
                   region.top);
}

// The first look that applies is painted and ends the method: shuttle, bar, stretchable, disabled,
// pressed, at the default, and last the plain thumb.
void CQZ_FaderGUIBase::DrawThumb(CDC* dc, const CQZ_ControlBase& control, const IQZFaderValues& fader, int position,
                                 int defaultPosition, const RECT& t) {
    const QZFaderDrawingRecord& s = *state_;
    const bool transparent = HasStyle(kTransparentThumb);
    const bool horizontal = Horizontal();
    const int tw = t.right - t.left, th = t.bottom - t.top;
    // Turns a missing and an unusable picture alike into null, so one test covers both.
    auto usable = [&](int part) -> const CQZ_DIB* {
        const CQZ_DIB* p = s.parts[part].get();
        return p != nullptr && p->IsUsable() ? p : nullptr;
    };
    auto keyed = [&](const CQZ_DIB& image, int x, int y) {
        image.DrawTransparentPixels(dc, x, y, 0, 0, image.GetWidth(), Rows(image), kKey);
    };
    QZFaderShuttleThumb shuttle;
    // Without a shuttle thumb from the fader, the style is passed over and the looks below are
    // tried.
    if (HasStyle(kShuttle) && fader.GetShuttleThumb(&shuttle)) {
        // The pieces of the thumb at rest; a pulled thumb leaves out the end
        // its stretch window shows.
        if (shuttle.bitmap == nullptr || !shuttle.bitmap->IsUsable()) return;
        auto piece = [&](const RECT& from, int x) {
            const int w = from.right - from.left, h = from.bottom - from.top;
            if (w > 0 && h > 0) shuttle.bitmap->DrawPart(dc, x, t.top, w, h, from.left, from.top);
        };
        // At rest both ends are painted. While the shuttle is active only one is: the right end
        // when it is stretched to the left, otherwise the left end.
        const bool left = !shuttle.active || !shuttle.stretchedLeft;
        const bool right = !shuttle.active || shuttle.stretchedLeft;
        if (left) piece(shuttle.left, t.left);
        piece(shuttle.middle, t.left + shuttle.leftWidth);
        if (right) piece(shuttle.right, t.right - shuttle.rightWidth);
        return;
    }
    const CQZ_DIB* thumb = usable(kFaderThumb);
    if (HasStyle(kBar)) {
        if (thumb == nullptr) return;
        const RECT k = ClientRect();
        // The bar spans the stretch between the default and the current position, whichever comes
        // first. At the default its length is 0.
        const int from = std::min(position, defaultPosition), to = std::max(position, defaultPosition);
        if (horizontal) thumb->DrawPart(dc, from, k.top, to - from, k.bottom - k.top, from, k.top);
        else thumb->DrawPart(dc, k.left, from, k.right - k.left, to - from, k.left, from);
        return;
    }
    if (HasStyle(kStretchableThumb) && thumb != nullptr) {
        if (HasStyle(kPlaced) && s.hasThumbPlacement) {
            QZBitmapPlacement placement = s.thumbPlacement;
            // The thumb's style decides on transparency, overruling whatever flag the stored
            // options carry; only this copy is changed.
            if (transparent) {
                placement.flags |= QZDIB_IMG_FLAG_TRANSPARENT;
                placement.transparency = kKey;
            } else {
                placement.flags &= ~QZDIB_IMG_FLAG_TRANSPARENT;
            }
            placement.source = RECT{0, 0, 0, 0};
            DrawPlaced(*thumb, dc, t, placement);
        } else {
            // The two ends of the bitmap, each half the thumb long.
            const int bw = thumb->GetWidth(), bh = Rows(*thumb);
            auto piece = [&](int x, int y, int w, int h, int sx, int sy) {
                if (w <= 0 || h <= 0) return;
                if (transparent) thumb->DrawTransparentPixels(dc, x, y, sx, sy, w, h, kKey);
                else thumb->DrawPart(dc, x, y, w, h, sx, sy);
            };
            if (horizontal) {
                // The middle of the bitmap is skipped, so both ends keep their shape at any length
                // that fits. For a thumb 60 long and a bitmap 200 wide, columns 0 to 29 go left
                // and 170 to 199 go right.
                const int half = tw / 2;
                piece(t.left, t.top, half, th, 0, 0);
                piece(t.left + half, t.top, half, th, bw - half, 0);
            } else {
                const int half = th / 2;
                piece(t.left, t.top, tw, half, 0, 0);
                piece(t.left, t.top + half, tw, half, 0, bh - half);
            }
        }
        if (s.style.outline) {
            // Around the thumb where it is, so that the frame follows it.
            HDC hdc = dc->GetSafeHdc();
            HPEN pen = ::CreatePen(s.style.penStyle, s.style.penWidth, s.style.penColor);
            HGDIOBJ oldPen = ::SelectObject(hdc, pen);
            // Rectangle fills its inside with the selected brush; the null brush keeps the thumb
            // just painted visible.
            HGDIOBJ oldBrush = ::SelectObject(hdc, ::GetStockObject(NULL_BRUSH));
            ::Rectangle(hdc, t.left, t.top, t.right, t.bottom);
            ::SelectObject(hdc, oldBrush);
            ::SelectObject(hdc, oldPen);
            ::DeleteObject(pen);
        }
        // A stretchable thumb has one look: the disabled, pressed and default pictures below are
        // not used for it.
        return;
    }
    if (HasStyle(kDisabled)) {
        // Without a usable disabled picture the thumb goes on to the looks below.
        if (const CQZ_DIB* disabled = usable(kFaderThumbDisabled)) {
            keyed(*disabled, t.left, t.top);
            return;
        }
    }
    if ((control.GetDesignState() & kFaderThumbPressed) != 0) {
        if (const CQZ_DIB* pressed = usable(kFaderThumbPressedPart)) pressed->Draw(dc, t.left, t.top, SRCCOPY);
        // Unlike the disabled look, the pressed one does not pass on to another picture when its
        // own is missing.
        return;
    }
    if (fader.GetPos() == fader.GetDefault()) {
        const CQZ_DIB* atDefault = usable(kFaderThumbAtDefault);
        if (atDefault == nullptr) return;
        // The keyed copy takes the whole picture at its own size, the other one only as much as
        // the thumb rectangle holds.
        if (transparent) keyed(*atDefault, t.left, t.top);
        else atDefault->DrawPart(dc, t.left, t.top, tw, th, 0, 0);
        return;
    }
    if (thumb == nullptr) return;
    if (transparent) keyed(*thumb, t.left, t.top);
    else thumb->Draw(dc, t.left, t.top, SRCCOPY);
}
