/*
 * Implements the input and data half of a control that shows draggable points on a two-dimensional
 * value field. Points live in value units; ValueToPixel and PixelToValue translate them to and
 * from client pixels through mappingField_ and the two axis ranges. Mouse handlers run HitTest,
 * which sets selected_, and later moves, releases and capture losses work on that selection until
 * it returns to -1. A drag first asks the owner interface, the listeners and a virtual hook for
 * consent, then stores the clamped position and reports it. Window, layout, ranges and bitmaps
 * should be set in that order, because SetLayoutRect overwrites the drag bounds and both range
 * maxima.
 */
#include "gui/valuecontrols/point_field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/video/bitmaps/blend_functions.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"

namespace {

// Copies text into a 64-byte field, cut at a UTF-8 character boundary.
void CopyText(char (&field)[64], const char* text) {
    // Null counts as an empty text. If the text is too long, the cut moves back while it stands on
    // a continuation byte: with a two-byte character at bytes 62 and 63 the cut goes from 63 to
    // 62, so the half character is dropped whole.
    const size_t length = text != nullptr ? std::strlen(text) : 0;
    size_t cut = std::min(length, sizeof field - 1);
    if (cut < length)
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    if (cut > 0) std::memcpy(field, text, cut);
    field[cut] = '\0';
}

// "%.1f" whatever the process's locale.
void WriteValue(char (&field)[64], double value) {
    // to_chars writes no terminator, so one byte is held back for it. A value too long for the
    // field, such as 1e70, leaves an empty text.
    const auto [end, error] =
        std::to_chars(field, field + sizeof field - 1, value, std::chars_format::fixed, 1);
    *(error == std::errc() ? end : field) = '\0';
}

// The minimum is tested last, so it wins when a range is given with its ends swapped. NaN fails
// both comparisons and passes through unchanged.
double ClampValue(double v, const QZPointFieldRange& range) {
    if (v > range.maximum) v = range.maximum;
    if (v < range.minimum) v = range.minimum;
    return v;
}

// A pixel offset: the product rounded half away from zero, 0 when it is not a number.
LONG PixelOffset(double product) {
    // The 1e9 limit keeps the rounded result within a 32-bit LONG and leaves room for the field's
    // edge to be added.
    if (!std::isfinite(product) || std::fabs(product) > 1e9) return 0;
    return static_cast<LONG>(std::lround(product));
}

}  // namespace

IMPLEMENT_DYNAMIC(CQZ_PointField, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_PointField, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_SIZE, OnSizeIgnored)
ON_MESSAGE(WM_LBUTTONUP, OnLButtonUp)
ON_MESSAGE(WM_MOUSEMOVE, OnMouseMove)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_RBUTTONDOWN, OnRButtonDown)
ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClk)
ON_MESSAGE(WM_CAPTURECHANGED, OnCaptureChanged)
ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_MESSAGE(kForwardedWheelMessage, OnForwardedWheel)
END_MESSAGE_MAP()

CQZ_PointField::CQZ_PointField(CWnd* owner, PointFieldDrawCallback drawCallback,
                               CIQZ_PointFieldInterface* ownerInterface)
    : oldWindows_(qzlibs::graphics::IsOldWindows()),
      ownerInterface_(ownerInterface),
      owner_(owner),
      drawCallback_(drawCallback) {}

// DestroyWindow runs here, while this class's message map still applies, so OnDestroyMessage is
// reached. The memory context goes before the bitmap, brush, pen and font because GDI does not
// delete an object that is still selected into a context.
CQZ_PointField::~CQZ_PointField() {
    clip_.reset();
    if (joystickActive_) StopJoystick();
    if (m_hWnd != nullptr) DestroyWindow();
    if (created_) {
        if (memoryDc_ != nullptr) DeleteDC(memoryDc_);
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(bitmap_), static_cast<HGDIOBJ>(brush_),
                               static_cast<HGDIOBJ>(pen_), static_cast<HGDIOBJ>(font_)})
            if (object != nullptr) DeleteObject(object);
    }
}

// Runs the steps chosen by the option bits in a fixed order. The window must exist and stand in
// its final place before the layout, which converts screen to client coordinates, and the drag
// bounds come after the layout, which resets them. Only the subclass and create steps can fail the
// call; the results of the later steps are not looked at.
int CQZ_PointField::Create(CWnd* dialog, UINT id, const QZPointFieldCreate* record) {
    if (dialog == nullptr || dialog->m_hWnd == nullptr || record == nullptr) return 0;
    const QZPointFieldCreate& r = *record;
    if ((r.options & QZPF_OPT_SUBCLASS) != 0) {
        HWND item = ::GetDlgItem(dialog->m_hWnd, static_cast<int>(id));
        // A handle that already belongs to a permanent CWnd object is refused, since a window can
        // be attached to only one such object.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item))
            return 0;
    }
    if ((r.options & QZPF_OPT_CREATE) != 0) {
        // SS_NOTIFY: a static without it lets the mouse through to its parent.
        if (!CreateEx(0, "Static", "", r.style | SS_NOTIFY, r.rect.left, r.rect.top,
                      r.rect.right - r.rect.left, r.rect.bottom - r.rect.top, dialog->m_hWnd,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    // Without a subclass or create step there may be no window yet; the remaining steps then still
    // fill the field's data.
    if (m_hWnd != nullptr) SetId(id);
    if ((r.options & QZPF_OPT_MOVEWINDOW) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, r.rect.left, r.rect.top, r.rect.right - r.rect.left,
                       r.rect.bottom - r.rect.top, SWP_NOACTIVATE | SWP_NOZORDER);
    if ((r.options & QZPF_OPT_INIT) != 0)
        SetLayout(r.fieldWindow, r.reservedValue, r.fieldFlags, r.alpha);
    if ((r.options & QZPF_OPT_BKGDIB) != 0) SetBackground(r.background, &r.backgroundRect);
    if ((r.options & QZPF_OPT_CLIPPING) != 0)
        SetClipRect(r.clipRect.left, r.clipRect.top, r.clipRect.right, r.clipRect.bottom);
    if ((r.options & QZPF_OPT_INITPICTURES) != 0) SetPointBitmapList(r.bitmaps, r.bitmapCount);
    if ((r.options & QZPF_OPT_DRAGGABLERGN) != 0) SetDragBounds(&r.dragBounds);
    return 1;
}

// Takes the field rectangle from another window's place on the screen, typically a placeholder in
// the dialog; answers 0 and changes nothing when that window does not exist.
int CQZ_PointField::SetLayout(CWnd* fieldWindow, int32_t reservedValue, uint32_t fieldFlags,
                              int32_t alpha) {
    if (fieldWindow == nullptr || fieldWindow->m_hWnd == nullptr) return 0;
    RECT r{};
    ::GetWindowRect(fieldWindow->m_hWnd, &r);
    SetLayoutRect(r.left, r.top, r.right, r.bottom, reservedValue, fieldFlags, alpha);
    return 1;
}

// Can be called again to lay the field out anew, but then custom range maxima and drag bounds have
// to be set again. Without a window the rectangle is taken as client coordinates unchanged.
void CQZ_PointField::SetLayoutRect(int left, int top, int right, int bottom, int32_t reservedValue,
                                   uint32_t fieldFlags, int32_t alpha) {
    RECT field{left, top, right, bottom};
    if (m_hWnd != nullptr) {
        ::GetWindowRect(m_hWnd, &ownWindow_);
        POINT corners[2] = {{left, top}, {right, bottom}};
        ::ScreenToClient(m_hWnd, &corners[0]);
        ::ScreenToClient(m_hWnd, &corners[1]);
        field = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    }
    // Drawing field, value mapping and drag bounds all start out as the same client rectangle.
    field_ = mappingField_ = dragBounds_ = field;
    // Only the maxima follow the field size. With the default minimum 0, a field 200 pixels wide
    // gets x values from 0 to 200, one unit per pixel.
    xRange_.maximum = field.right - field.left;
    yRange_.maximum = field.bottom - field.top;
    reservedValue_ = reservedValue;
    fieldFlags_ = fieldFlags;
    infoBox_ = (fieldFlags & QZPF_INFO_NOINFO) == 0;
    rightClick_ = (fieldFlags & QZPF_ENABLE_RIGHTCLICK) != 0;
    // -1 stands for fully opaque.
    alpha_ = alpha == -1 ? 255 : alpha;
    if ((fieldFlags & QZPF_ENABLE_JOYSTICK) != 0) StartJoystick();
    // Layer alphas start at 0, so the multi-layer model needs this step for its layers to count in
    // full.
    if ((fieldFlags & QZPF_USE_MULTI_LAYER_MODEL) != 0)
        for (const int kind : layerOrder_) SetLayerAlpha(kind, 255);
}

// Replaces the whole range. Points already stored are not touched here; they are clamped to the
// new range when next set, or when read through GetPoint.
void CQZ_PointField::SetXRange(double minimum, double maximum, int32_t scaleMode, uint8_t flag) {
    xRange_ = QZPointFieldRange{minimum, maximum, scaleMode, flag};
}

void CQZ_PointField::SetYRange(double minimum, double maximum, int32_t scaleMode, uint8_t flag) {
    yRange_ = QZPointFieldRange{minimum, maximum, scaleMode, flag};
}

// The old background is freed first, so a refused bitmap or source rectangle leaves the field
// without one. The source must lie wholly inside the bitmap and must not be empty; null takes the
// whole bitmap.
bool CQZ_PointField::SetBackground(const CQZ_DIB* bitmap, const RECT* source) {
    background_.Free();
    if (bitmap == nullptr || !bitmap->IsUsable()) return false;
    // A DIB's height can be negative to mark its row order, hence the absolute value.
    const RECT whole{0, 0, bitmap->GetWidth(), std::abs(bitmap->GetHeight())};
    const RECT r = source != nullptr ? *source : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom ||
        r.right <= r.left || r.bottom <= r.top)
        return false;
    return background_.CopyFrom(*bitmap, &r) != 0;
}

// The new region replaces the old one only when it could be created; otherwise clipping is dropped
// altogether.
void CQZ_PointField::SetClipRect(int left, int top, int right, int bottom) {
    auto region = std::make_unique<CRgn>();
    if (region->CreateRectRgn(left, top, right, bottom))
        clip_ = std::move(region);
    else
        clip_.reset();
}

// Adds exactly one entry to both bitmaps_ and hotspots_, even for a missing source, so that the
// two lists stay parallel and bitmap numbers keep their meaning. The first source of a call fixes
// the size for the rest: after a 16 by 16 first, a 32 by 32 source contributes only its 16 by 16
// part at the origin.
void CQZ_PointField::AppendPointBitmap(const CQZ_DIB* source, bool first) {
    if (first) {
        firstBitmapSize_ = source != nullptr && source->IsUsable()
                               ? POINT{source->GetWidth(), std::abs(source->GetHeight())}
                               : POINT{0, 0};
    }
    const int w = firstBitmapSize_.x, h = firstBitmapSize_.y;
    auto copy = std::make_unique<CQZ_DIB>();
    const RECT r{0, 0, w, h};
    // A source smaller than the first leaves an entry without pixels.
    if (source != nullptr && source->IsUsable() && w > 0 && h > 0 && w <= source->GetWidth() &&
        h <= std::abs(source->GetHeight()))
        copy->CopyFrom(*source, &r);
    const int cw = copy->IsUsable() ? copy->GetWidth() : 0;
    const int ch = copy->IsUsable() ? std::abs(copy->GetHeight()) : 0;
    // The hotspot is the bitmap's centre, by integer division: 15 by 15 gives (7, 7).
    hotspots_.push_back(POINT{cw / 2, ch / 2});
    // An entry without pixels leaves the catch radius as it was.
    if (copy->IsUsable()) pointSize_ = std::max(cw, ch);
    bitmaps_.push_back(std::move(copy));
}

// Appends to the bitmaps already present instead of replacing them, so numbers handed out earlier
// stay valid.
bool CQZ_PointField::SetPointBitmapList(CQZ_DIB* const* bitmaps, int count) {
    if (bitmaps == nullptr) return false;
    for (int i = 0; i < count; ++i) AppendPointBitmap(bitmaps[i], i == 0);
    return true;
}

bool CQZ_PointField::SetPointBitmaps(const CQZ_DIB* bitmaps, int count) {
    if (bitmaps == nullptr) return false;
    for (int i = 0; i < count; ++i) AppendPointBitmap(&bitmaps[i], i == 0);
    return true;
}

// Client coordinates are expected, as DragStep compares them with mouse positions. Null keeps the
// present bounds.
void CQZ_PointField::SetDragBounds(const RECT* bounds) {
    if (bounds != nullptr) dragBounds_ = *bounds;
}

// Answers the new point's index. The bitmap number is stored unchecked here, unlike in
// SetPointBitmapNumber, so points can be added before their bitmaps.
int CQZ_PointField::AddPoint(int bitmapNumber, QZPointFieldPosition position, uint32_t extraFlags,
                             float drawOrder) {
    // -1 means that no point was ever added; counting must start from 0 for the index to match the
    // vector.
    if (count_ == -1) count_ = 0;
    points_.emplace_back();
    const int index = count_++;
    QZPointFieldPoint& p = points_.back();
    p.bitmapNumber = bitmapNumber;
    // Must follow the count's increment, because SetPoint ignores an index that is not yet valid.
    SetPoint(index, position);
    p.reserved = 0;
    p.hidden = 0;
    p.flags = extraFlags | kPointMouseMovable;
    p.weight = 1;
    p.creationIndex = index;
    // By default later points get lower orders: the third point, index 2, gets -2.
    p.drawOrder = drawOrder == kPointFieldDefaultDrawOrder ? static_cast<float>(-index) : drawOrder;
    return index;
}

QZPointFieldPosition CQZ_PointField::Clamped(QZPointFieldPosition position) const {
    return QZPointFieldPosition{ClampValue(position.x, xRange_), ClampValue(position.y, yRange_)};
}

void CQZ_PointField::SetPoint(int index, QZPointFieldPosition position) {
    if (!Valid(index)) return;
    points_[static_cast<size_t>(index)].position = Clamped(position);
}

// Writes the clamped value back, so reading a point after its range was narrowed changes the
// stored position for good; widening the range again does not restore it.
QZPointFieldPosition CQZ_PointField::GetPoint(int index) {
    if (!Valid(index)) return {};
    QZPointFieldPoint& p = points_[static_cast<size_t>(index)];
    p.position = Clamped(p.position);
    return p.position;
}

// Stored as given; the clamping happens when a double click applies it through SetPoint.
void CQZ_PointField::SetPointDefault(int index, QZPointFieldPosition position) {
    if (Valid(index)) points_[static_cast<size_t>(index)].defaultPosition = position;
}

void CQZ_PointField::SetPointHidden(int index, bool hidden) {
    if (Valid(index)) points_[static_cast<size_t>(index)].hidden = hidden ? 1 : 0;
}

bool CQZ_PointField::IsPointHidden(int index) const {
    return Valid(index) && points_[static_cast<size_t>(index)].hidden != 0;
}

// Selects a point without the mouse. It refuses hidden points and those carrying any bit of
// flagMask, and a refusal keeps the earlier selection.
bool CQZ_PointField::SelectPoint(int index, uint32_t flagMask, uint8_t enable) {
    if (!Valid(index) || enable == 0) return false;
    const QZPointFieldPoint& p = points_[static_cast<size_t>(index)];
    if (p.hidden != 0 || (p.flags & flagMask) != 0) return false;
    selected_ = index;
    return true;
}

void CQZ_PointField::SetPointFlags(int index, uint32_t bits) {
    if (Valid(index)) points_[static_cast<size_t>(index)].flags |= bits;
}

void CQZ_PointField::ClearPointFlags(int index, uint32_t bits) {
    if (Valid(index)) points_[static_cast<size_t>(index)].flags &= ~bits;
}

void CQZ_PointField::SetPointJoystickMovable(int index, bool movable) {
    if (movable)
        SetPointFlags(index, kPointJoystickMovable);
    else
        ClearPointFlags(index, kPointJoystickMovable);
}

// Zero is refused because HitTest gives every weight other than 1 the winning score, so 0 would
// act as a preference too.
void CQZ_PointField::SetPointWeight(int index, uint32_t weight) {
    if (Valid(index) && weight != 0) points_[static_cast<size_t>(index)].weight = weight;
}

void CQZ_PointField::SetPointBitmapNumber(int index, int number) {
    if (Valid(index) && number >= 1 && static_cast<size_t>(number) <= bitmaps_.size())
        points_[static_cast<size_t>(index)].bitmapNumber = number;
}

void CQZ_PointField::SetPointWheelValue(int index, int32_t value) {
    if (Valid(index)) points_[static_cast<size_t>(index)].wheelValue = value;
}

int32_t CQZ_PointField::GetPointWheelValue(int index) const {
    return Valid(index) ? points_[static_cast<size_t>(index)].wheelValue : 0;
}

// The texts belong to the point, but both colours belong to the whole field and change even when
// the index is invalid.
void CQZ_PointField::SetPointInfo(int index, const char* text1, const char* text2,
                                  const char* text3, COLORREF boxColour, COLORREF textColour) {
    if (Valid(index)) {
        QZPointFieldPoint& p = points_[static_cast<size_t>(index)];
        CopyText(p.infoTexts[0], text1);
        CopyText(p.infoTexts[1], text2);
        CopyText(p.infoTexts[2], text3);
        p.indexCopy = index;
    }
    infoBoxColour_ = boxColour;
    infoTextColour_ = textColour;
}

void CQZ_PointField::SetPointValueTexts(int index, double first, double second) {
    if (!Valid(index)) return;
    QZPointFieldPoint& p = points_[static_cast<size_t>(index)];
    WriteValue(p.valueTexts[0], first);
    WriteValue(p.valueTexts[1], second);
}

const QZPointFieldPoint* CQZ_PointField::GetPointRecord(int index) const {
    return Valid(index) ? &points_[static_cast<size_t>(index)] : nullptr;
}

// Example: with a field from (10, 0) to (210, 100), x range 0 to 100 and y range 0 to 50, the
// value (25, 40) gives 10 + 200 / 100 * 25 = 60 and 0 + 100 / 50 * (50 - 40) = 20. The y axis is
// measured down from the maximum because pixels grow downwards.
POINT CQZ_PointField::ValueToPixel(QZPointFieldPosition v) const {
    if (yRange_.scaleMode != 1) return POINT{0, 0};
    const RECT& f = mappingField_;
    const double xs = xRange_.maximum - xRange_.minimum, ys = yRange_.maximum - yRange_.minimum;
    // An empty span puts every value on the field's left or top edge.
    LONG px =
        f.left + (xs != 0 ? PixelOffset((f.right - f.left) / xs * (v.x - xRange_.minimum)) : 0);
    LONG py =
        f.top + (ys != 0 ? PixelOffset((f.bottom - f.top) / ys * (yRange_.maximum - v.y)) : 0);
    // The edges are sorted first, as std::clamp requires its lower bound not to exceed the upper
    // one and a field may be given reversed.
    px = std::clamp<LONG>(px, std::min(f.left, f.right), std::max(f.left, f.right));
    py = std::clamp<LONG>(py, std::min(f.top, f.bottom), std::max(f.top, f.bottom));
    return POINT{px, py};
}

// Reverses ValueToPixel: in its example, pixel (60, 20) leads back to (25, 40). The result is not
// limited to the ranges; SetPoint does that when it is stored.
QZPointFieldPosition CQZ_PointField::PixelToValue(POINT p) const {
    const RECT& f = mappingField_;
    const double w = f.right - f.left, h = f.bottom - f.top;
    // A field without width or height gives the range's minimum.
    const double x =
        w != 0 ? xRange_.minimum + (xRange_.maximum - xRange_.minimum) / w * (p.x - f.left)
               : xRange_.minimum;
    const double y = h != 0
                         ? yRange_.maximum + (yRange_.maximum - yRange_.minimum) / h * (f.top - p.y)
                         : yRange_.minimum;
    return QZPointFieldPosition{x, y};
}

// Looks through all points that are neither hidden nor barred from catching. The old selection is
// dropped first, so a miss also deselects.
int CQZ_PointField::HitTest(POINT* position) {
    selected_ = -1;
    const int64_t size = pointSize_;
    // Squared distances avoid a square root, and 64 bits keep them from overflowing. With a point
    // size of 10 the limit is 200: an offset of (10, 9) gives 181 and catches, (10, 10) gives 200
    // and does not.
    const int64_t limit = 2 * size * size;
    int64_t best = limit;
    int candidate = -1;
    const POINT at = position != nullptr ? *position : POINT{0, 0};
    for (int i = 0; i < count_; ++i) {
        const QZPointFieldPoint& p = points_[static_cast<size_t>(i)];
        if (p.hidden != 0 || (p.flags & kPointNeverCaught) != 0) continue;
        const POINT pixel = ValueToPixel(p.position);
        const int64_t dx = pixel.x - at.x, dy = pixel.y - at.y;
        const int64_t d = dx * dx + dy * dy;
        // Any weight above 1 makes the score 0: such a point wins inside the radius.
        const int64_t score = d * (p.weight == 1 ? 1 : 0);
        // The distance needs its own test because a weighted point scores 0 however far away it
        // is. Equal scores keep the earlier index, so among several weighted points in reach the
        // first wins.
        if (score < best && d < limit) {
            best = score;
            candidate = i;
        }
    }
    if (candidate < 0) return -1;
    // Putting the cursor on the point's centre keeps a drag from starting with a jump. The
    // caller's position is in screen coordinates afterwards, so handlers that still need the
    // client position keep their own copy. While the joystick holds a point, neither cursor nor
    // position changes.
    if (!joystickHolding_ && m_hWnd != nullptr) {
        POINT screen = ValueToPixel(points_[static_cast<size_t>(candidate)].position);
        ::ClientToScreen(m_hWnd, &screen);
        ::SetCursorPos(screen.x, screen.y);
        if (position != nullptr) *position = screen;
    }
    selected_ = candidate;
    return candidate;
}

CQZ_Sender CQZ_PointField::Sender() const {
    return CQZ_Sender(const_cast<CQZ_PointField*>(this),
                      m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : 0);
}

// Sending waits until the parent has handled the message; posting only queues it. The index is cut
// to 16 bits, so 65537 would arrive as 1, while no point arrives as all bits set.
void CQZ_PointField::PostReport(int index, bool send) {
    if ((fieldFlags_ & QZPF_DISABLE_MESSAGES) != 0 || m_hWnd == nullptr) return;
    HWND parent = ::GetParent(m_hWnd);
    if (parent == nullptr) return;
    const WPARAM which = index < 0 ? ~WPARAM{0} : static_cast<WPARAM>(static_cast<uint16_t>(index));
    if (send)
        ::SendMessage(parent, kPointFieldReportMessage, which, 0);
    else
        ::PostMessage(parent, kPointFieldReportMessage, which, 0);
}

void CQZ_PointField::ClearGrabbed() {
    for (QZPointFieldPoint& p : points_) p.grabbed = 0;
}

// Left and top are applied last and win if the bounds are reversed.
POINT CQZ_PointField::ClampToDragBounds(POINT p) const {
    const RECT& b = dragBounds_;
    p.x = std::max<LONG>(std::min<LONG>(p.x, b.right), b.left);
    p.y = std::max<LONG>(std::min<LONG>(p.y, b.bottom), b.top);
    return p;
}

// Needs a valid selected_. The index is copied at the start so that all steps concern the same
// point even if a callback changes the selection.
void CQZ_PointField::DragStep(POINT position) {
    CQZ_Sender sender = Sender();
    const int index = selected_;
    position = ClampToDragBounds(position);
    QZPointFieldPosition to = PixelToValue(position);
    bool allowed = true;
    Each(kMayMovePoint, [&](CQZ_PointFieldListener& l) {
        // The call stands left of &&, here and in the two queries below, so everyone is asked even
        // after a refusal; one refusal is enough to stop the move.
        allowed = l.OnMayMovePoint(&sender, index, to) && allowed;
    });
    if (ownerInterface_ != nullptr) allowed = ownerInterface_->MayMovePoint(index, to) && allowed;
    allowed = MayMovePointHook(index, to) && allowed;
    if (allowed) {
        position = ClampToDragBounds(position);
        const QZPointFieldPoint& current = points_[static_cast<size_t>(index)];
        // The locks act after the queries, which therefore see the target without them. A locked
        // axis keeps the point's stored coordinate.
        if ((fieldFlags_ & QZPF_ENABLE_LOCK_MOVE_Y) != 0) to.y = current.position.y;
        if ((fieldFlags_ & QZPF_ENABLE_LOCK_MOVE_X) != 0) to.x = current.position.x;
        SetPoint(index, to);
        if (ownerInterface_ != nullptr) ownerInterface_->PointMoved(index);
        Each(kPointMoved, [&](CQZ_PointFieldListener& l) { l.OnPointMoved(&sender, index); });
        SelectionHook(index);
        if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, FALSE);
        points_[static_cast<size_t>(index)].grabbed = 1;
    }
    // Reports go out even for a refused move. The position reported is the pointer's, limited to
    // the drag bounds, not the point's own.
    PostReport(index, true);
    if (ownerInterface_ != nullptr) ownerInterface_->PositionReport(position.x, position.y, index);
    Each(kPosition, [&](CQZ_PointFieldListener& l) {
        l.OnPointPosition(&sender, position.x, position.y, index);
    });
}

// The capture is taken whether or not a point was hit, so that moves and the release still arrive
// when the pointer leaves the window. Callbacks get the original press position, not the one
// HitTest rewrote.
LRESULT CQZ_PointField::OnLButtonDown(WPARAM wParam, LPARAM lParam) {
    const UINT keys = static_cast<UINT>(wParam);
    const POINT press{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ::SetFocus(m_hWnd);
    if (::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
    POINT at = press;
    const int index = HitTest(&at);
    if (index >= 0) points_[static_cast<size_t>(index)].grabbed = 1;
    SelectionHook(-1);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->ButtonDown(keys, press.x, press.y, index);
    Each(kButtonDown, [&](CQZ_PointFieldListener& l) {
        l.OnPointButtonDown(&sender, keys, press.x, press.y, index);
    });
    PostReport(index, false);
    return 0;
}

LRESULT CQZ_PointField::OnMouseMove(WPARAM wParam, LPARAM lParam) {
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    if ((wParam & MK_LBUTTON) != 0) {
        if (Valid(selected_) &&
            (points_[static_cast<size_t>(selected_)].flags & kPointMouseMovable) != 0)
            DragStep(at);
        return 0;
    }
    // A selection without the left button held means the release was not seen here, so it is made
    // up for now. This also ends a selection made by SelectPoint, a right click or the wheel at
    // the next plain move.
    if (selected_ >= 0) return OnLButtonUp(wParam, lParam);
    return 0;
}

// Ends a drag. The selection is still set during the notifications, so the position report can
// name the released point.
LRESULT CQZ_PointField::OnLButtonUp(WPARAM wParam, LPARAM lParam) {
    const UINT keys = static_cast<UINT>(wParam);
    const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClearGrabbed();
    SelectionHook(-2);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->ButtonUp(keys, at.x, at.y);
    Each(kButtonUp,
         [&](CQZ_PointFieldListener& l) { l.OnPointButtonUp(&sender, keys, at.x, at.y); });
    const int index = selected_;
    PostReport(index, false);
    if (ownerInterface_ != nullptr) ownerInterface_->PositionReport(at.x, at.y, index);
    Each(kPosition,
         [&](CQZ_PointFieldListener& l) { l.OnPointPosition(&sender, at.x, at.y, index); });
    // Cleared before the capture is released, because ReleaseCapture calls OnCaptureChanged at
    // once; that handler then finds no selection and reports index -1 instead of the same point
    // again.
    selected_ = -1;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    return 0;
}

// Ends a drag when the capture goes away, also to another window. No pointer position comes with
// this message, so the report carries (0, 0).
LRESULT CQZ_PointField::OnCaptureChanged(WPARAM, LPARAM) {
    ClearGrabbed();
    SelectionHook(-2);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    const int index = selected_;
    PostReport(index, false);
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->PositionReport(0, 0, index);
    Each(kPosition, [&](CQZ_PointFieldListener& l) { l.OnPointPosition(&sender, 0, 0, index); });
    selected_ = -1;
    return 0;
}

LRESULT CQZ_PointField::OnLButtonDblClk(WPARAM, LPARAM lParam) {
    if ((fieldFlags_ & QZPF_ENABLE_LEFTDBCLICK) == 0) return 0;
    POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const int index = HitTest(&at);
    if (index < 0) return 0;
    // The reset does not go through the move queries, the axis locks or the drag bounds; only the
    // value ranges limit it.
    SetPoint(index, points_[static_cast<size_t>(index)].defaultPosition);
    SelectionHook(index);
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->PointMoved(index);
    Each(kPointMoved, [&](CQZ_PointFieldListener& l) { l.OnPointMoved(&sender, index); });
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    if (ownerInterface_ != nullptr) ownerInterface_->PositionReport(at.x, at.y, index);
    Each(kPosition,
         [&](CQZ_PointFieldListener& l) { l.OnPointPosition(&sender, at.x, at.y, index); });
    PostReport(index, false);
    return 0;
}

// The posted message goes to owner_, which need not be the parent that gets the other reports.
// Turning messages off silences only that; owner interface and listeners are still called.
LRESULT CQZ_PointField::OnRButtonDown(WPARAM wParam, LPARAM lParam) {
    if (!rightClick_) return 0;
    const UINT keys = static_cast<UINT>(wParam);
    const POINT press{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    POINT at = press;
    const int index = HitTest(&at);
    if (index < 0) return 0;
    if ((fieldFlags_ & QZPF_DISABLE_MESSAGES) == 0 && owner_ != nullptr &&
        owner_->m_hWnd != nullptr)
        ::PostMessage(owner_->m_hWnd, kPointFieldRightClickMessage,
                      static_cast<WPARAM>(static_cast<uint32_t>(MAKELPARAM(press.x, press.y))),
                      static_cast<LPARAM>(index));
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->RightButtonDown(keys, press.x, press.y, index);
    Each(kRightButtonDown, [&](CQZ_PointFieldListener& l) {
        l.OnPointRightButtonDown(&sender, keys, press.x, press.y, index);
    });
    return 0;
}

// The cursor is asked for its position because only the wheel delta is taken from the message. The
// delta is a signed 16-bit value, so 0xFF88 turns the point's value back by 120. A miss is still
// reported, with index -1.
LRESULT CQZ_PointField::OnForwardedWheel(WPARAM wParam, LPARAM) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::ScreenToClient(m_hWnd, &cursor);
    POINT at = cursor;
    const int index = HitTest(&at);
    if (index >= 0)
        points_[static_cast<size_t>(index)].wheelValue += static_cast<int16_t>(wParam & 0xFFFF);
    PostReport(index, false);
    CQZ_Sender sender = Sender();
    if (ownerInterface_ != nullptr) ownerInterface_->PositionReport(cursor.x, cursor.y, index);
    Each(kPosition,
         [&](CQZ_PointFieldListener& l) { l.OnPointPosition(&sender, cursor.x, cursor.y, index); });
    return 1;
}

LRESULT CQZ_PointField::OnDestroyMessage(WPARAM, LPARAM) {
    // The timer is stopped while the window handle is still valid.
    if (joystickActive_) ::KillTimer(m_hWnd, kPointFieldJoystickTimer);
    return Default();
}

// Timers other than the joystick's are swallowed here and do not reach the base class.
LRESULT CQZ_PointField::OnTimerMessage(WPARAM wParam, LPARAM) {
    if (wParam == kPointFieldJoystickTimer && joystickActive_) PollJoystick();
    return 0;
}
