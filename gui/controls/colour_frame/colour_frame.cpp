/*
 * Builds a skinned group frame from a design record, forwards its setters to a replaceable drawing
 * object and paints through a render context. Init makes the drawing object and subscribes it to
 * property changes, so the setters have to come after it. WM_PAINT first narrows the clip region
 * of the paint DC, then lets the drawing object render into rc_ and copies the whole of rc_ to the
 * window; the clip alone decides which pixels change. rc_ has to follow the control's size, which
 * Init, MarkDesignDirty and WM_SIZE see to.
 */
#include "gui/controls/colour_frame/colour_frame.h"

#include <cmath>
#include <cstdlib>

#include "gui/windows/window_anchoring.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/painting.h"

namespace {

// A COLORREF holds red in its lowest byte: 0x00C85A14 gives red 20, green 90, blue 200. Alpha is
// always 0 here.
RGBAColor<short> ToColor(COLORREF c) {
    return RGBAColor<short>{static_cast<short>(c & 0xFF), static_cast<short>((c >> 8) & 0xFF),
                            static_cast<short>((c >> 16) & 0xFF), 0};
}

RECT ToRect(const CQZRect<int>& r) {
    return RECT{static_cast<LONG>(r.left), static_cast<LONG>(r.top), static_cast<LONG>(r.right),
                static_cast<LONG>(r.bottom)};
}

}  // namespace

void CQZ_ColorFrameListenerAccu::NotifyCaptionClicked(CQZ_Sender* sender) {
    NotifyEach(kCaptionClicked, [&](CQZ_ColorFrameListener& l) { l.OnColorFrameCaptionClicked(sender); });
}

IMPLEMENT_DYNAMIC(CQZ_ColorFrame, CQZ_SimpleControl)

BEGIN_MESSAGE_MAP(CQZ_ColorFrame, CQZ_SimpleControl)
ON_MESSAGE(WM_PAINT, OnPaintMessage)
ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDown)
ON_MESSAGE(WM_SETTEXT, OnSetTextFrame)
ON_MESSAGE(WM_SIZE, OnSizeFrame)
ON_MESSAGE(WM_NCCALCSIZE, OnNcCalcSize)
END_MESSAGE_MAP()

CQZ_ColorFrame::CQZ_ColorFrame() = default;

// The window goes first, while the object is still a CQZ_ColorFrame with its drawing object, so
// messages sent during the destruction still find both.
CQZ_ColorFrame::~CQZ_ColorFrame() {
    if (m_hWnd != nullptr) DestroyWindow();
    DetachDrawing();
}

// The listener list was given a raw pointer to the drawing object, so it is taken out there before
// the object is freed.
void CQZ_ColorFrame::DetachDrawing() {
    if (!drawing_) return;
    Base().RemoveListenerIfSet(static_cast<CQZPropertyChangedListener*>(drawing_.get()));
    drawing_.reset();
}

// The order of the steps matters: the window comes first so that Init can size rc_ from it, and
// Init comes before the setters, which would otherwise have no drawing object to fill.
int CQZ_ColorFrame::ApplyTemplate(CWnd* parent, UINT id, const QZColorFrameDesign* record) {
    if (parent == nullptr || parent->m_hWnd == nullptr || record == nullptr) return 0;
    const QZColorFrameDesign& d = *record;
    const uint32_t o = d.options;
    const RECT r{static_cast<LONG>(d.designer[1]), static_cast<LONG>(d.designer[2]), static_cast<LONG>(d.designer[3]),
                 static_cast<LONG>(d.designer[4])};
    // Once an item is subclassed m_hWnd is set, so the create step below is skipped even if its
    // bit is set. A failed subclass returns 0 and does not fall back to creating.
    if ((o & QZCOLF_OPT_SUBCLASS) != 0 && m_hWnd == nullptr) {
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        // A permanent CWnd for the handle means that another object already owns the item.
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
        UpdateGeometry();
    }
    if ((o & QZCOLF_OPT_CREATE) != 0 && m_hWnd == nullptr) {
        // SS_NOTIFY: a static without it lets the mouse through to its parent.
        if (!CreateEx(0, "Static", "", d.designer[0] | SS_NOTIFY, r.left, r.top, r.right - r.left, r.bottom - r.top,
                      parent->m_hWnd, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
            return 0;
    }
    if (m_hWnd != nullptr) SetId(id);
    if ((o & QZCOLF_OPT_MOVEWINDOW) != 0 && m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOACTIVATE | SWP_NOZORDER);
    if ((o & QZCOLF_OPT_INIT) != 0) Init(id, d.flags, d.graphic, d.graphicPlacement);
    if ((o & QZCOLF_OPT_FRAMECOLOR) != 0) SetColor(kColorFrameFrameColor, d.frameColor, false);
    if ((o & QZCOLF_OPT_BKGCOLOR) != 0) SetColor(kColorFrameBackgroundColor, d.backgroundColor, false);
    if ((o & QZCOLF_OPT_GRAPHICS) != 0) SetGenericOffset(d.genericOffset, d.graphicPlacement);
    // Replaces the whole placement, so with both bits set nothing of what SetGenericOffset stored
    // remains.
    if ((o & QZCOLF_OPT_GENERICOPTIONS) != 0) SetGenericOptions(d.generic);
    if ((o & QZCOLF_OPT_TEXTOFFSET) != 0) SetTextOffset(d.textOffset);
    if ((o & QZCOLF_OPT_SETFONT) != 0) SetFont(d.font, d.captionColor);
    if ((o & QZCOLF_OPT_CAPTIONHEIGHT) != 0) SetCaptionHeight(d.captionHeight);
    if ((o & QZCOLF_OPT_DRAWTEXTFORMAT) != 0) SetTextFormat(d.textFormat);
    if ((o & QZCOLF_OPT_FRAMEMARGINS) != 0) SetFrameMargins(d.frameMargins);
    // The control's own copy is set even without a window; with one, SetWindowText also sends
    // WM_SETTEXT, which ends in OnSetTextFrame and repaints at once.
    if ((o & QZCOLF_OPT_SETTEXT) != 0) {
        SetControlText(CString(d.caption));
        if (m_hWnd != nullptr) ::SetWindowText(m_hWnd, d.caption);
    }
    if ((o & QZCOLF_OPT_TRANSPARENCY) != 0) SetTransparencyColor(d.transparencyColor);
    // PaintTo draws only while the design is dirty; this also brings rc_ to the current size for a
    // record without QZCOLF_OPT_INIT.
    MarkDesignDirty();
    return 1;
}

// A second call drops everything set on the earlier drawing object, such as colours, margins and
// font, so the setters have to be run again after it.
void CQZ_ColorFrame::Init(UINT id, uint32_t flags, const CQZ_DIBBase* graphic, const RECT& placement) {
    SetId(id);
    SetDesignStyle(flags);
    DetachDrawing();
    if ((flags & QZCOLF_FLG_GRAPHIC) != 0) drawing_ = std::make_unique<CQZ_ColorFrameExtended>();
    else drawing_ = std::make_unique<CQZ_ColorFrameGUIBase>();
    Base().AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(drawing_.get()), 0);
    if ((flags & QZCOLF_FLG_SIMPLE) != 0) drawing_->SetFrameRect(1, 1, 1, 1);
    // An empty or inverted rectangle counts as no placement; the extended object is then made
    // without a part 0.
    const bool placed = placement.right > placement.left && placement.bottom > placement.top;
    if ((flags & QZCOLF_FLG_GRAPHIC) != 0 && graphic != nullptr && placed)
        drawing_->SetPartBitmap(0, graphic, placement, this);
    if (m_hWnd != nullptr) {
        const CQZSize<int> size = GetSize();
        rc_.SetSize(size.cx, size.cy);
    }
}

// Without redraw the new colour is stored but no paint is asked for; with it RDW_UPDATENOW has
// WM_PAINT handled before the call returns.
void CQZ_ColorFrame::SetColor(int index, COLORREF colour, bool redraw) {
    if (!drawing_ || index < 0 || index >= kColorFrameSlots) return;
    drawing_->SetColor(index, ToColor(colour));
    drawing_->Invalidate(*this);
    if (redraw && m_hWnd != nullptr) ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Changes a copy instead of the placement the drawing object holds, so fields not named here keep
// their values. Only the size of the rectangle is used: a placement of {10, 20, 110, 60} gives the
// source {0, 0, 100, 40}.
void CQZ_ColorFrame::SetGenericOffset(const RECT& offset, const RECT& placement) {
    if (!drawing_) return;
    const SmartPointer<QZBitmapPlacement> current = drawing_->GetFramePlacement();
    SmartPointer<QZBitmapPlacement> copy(current ? new QZBitmapPlacement(*current) : new QZBitmapPlacement());
    copy->borders = offset;
    copy->source = RECT{0, 0, placement.right - placement.left, placement.bottom - placement.top};
    copy->rop = SRCCOPY;
    copy->leftMode = copy->topMode = copy->rightMode = copy->bottomMode = 1;
    copy->centerMode = 1;
    drawing_->SetFramePlacement(copy);
}

void CQZ_ColorFrame::SetGenericOptions(const QZBitmapPlacement& options) {
    if (drawing_) drawing_->SetFramePlacement(SmartPointer<QZBitmapPlacement>(new QZBitmapPlacement(options)));
}

RECT CQZ_ColorFrame::SetFrameMargins(const RECT& margins) {
    if (!drawing_) return RECT{0, 0, 0, 0};
    const RECT before = ToRect(drawing_->GetFrameRect());
    drawing_->SetFrameRect(margins.left, margins.top, margins.right, margins.bottom);
    return before;
}

RECT CQZ_ColorFrame::SetTextOffset(const RECT& offset) {
    if (!drawing_) return RECT{0, 0, 0, 0};
    const RECT before = ToRect(drawing_->GetOffset());
    drawing_->SetOffset(offset.left, offset.top, offset.right, offset.bottom);
    return before;
}

uint32_t CQZ_ColorFrame::SetTextFormat(uint32_t format) {
    if (!drawing_) return 0;
    drawing_->SetFormat(format);
    return drawing_->GetFormat();
}

void CQZ_ColorFrame::SetCaptionHeight(int height) {
    if (drawing_) drawing_->SetCaptionHeight(height);
}

void CQZ_ColorFrame::SetFont(const LOGFONT& font, COLORREF captionColor) {
    if (!drawing_) return;
    drawing_->SetCaptionFont(SmartPointer<LOGFONT>(new LOGFONT(font)));
    if (captionColor != static_cast<COLORREF>(-1)) {
        const RGBAColor<short> c = ToColor(captionColor);
        // This overload with four components sets the caption colour; the one with an index fills
        // a colour slot.
        drawing_->SetColor(c.red, c.green, c.blue, c.alpha);
    }
}

void CQZ_ColorFrame::SetTransparencyColor(COLORREF colour) {
    if (!drawing_) return;
    const RGBAColor<short> c = ToColor(colour);
    // The key colour goes in with alpha 255, not with the 0 that ToColor gives.
    drawing_->SetKeyColor(c.red, c.green, c.blue, 255);
}

// The screen rectangle is mapped as two points into the frame's client coordinates, the system
// ClipForPaint cuts in.
int CQZ_ColorFrame::AddFrameAroundWindow(const CWnd* window, const RECT* margins) {
    if (window == nullptr || window->m_hWnd == nullptr || m_hWnd == nullptr) return -1;
    RECT r{};
    ::GetWindowRect(window->m_hWnd, &r);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    holes_.push_back(Hole{r, margins != nullptr ? *margins : RECT{0, 0, 0, 0}});
    return static_cast<int>(holes_.size());
}

int CQZ_ColorFrame::AddFrameRect(const RECT* rect, const RECT* margins) {
    if (rect == nullptr || m_hWnd == nullptr) return -1;
    // Both corners move by the frame's position in its parent: for a frame at (10, 10), {160, 120,
    // 170, 130} becomes {150, 110, 160, 120}.
    RECT r = *rect;
    ::MapWindowPoints(::GetParent(m_hWnd), m_hWnd, reinterpret_cast<POINT*>(&r), 2);
    holes_.push_back(Hole{r, margins != nullptr ? *margins : RECT{0, 0, 0, 0}});
    return static_cast<int>(holes_.size());
}

void CQZ_ColorFrame::MarkDesignDirty() {
    CQZ_SimpleControl::MarkDesignDirty();
    const CQZSize<int> size = GetSize();
    rc_.SetSize(size.cx, size.cy);
}

std::string CQZ_ColorFrame::GetFrameText() const { return GetControlText().GetString(); }

uint32_t CQZ_ColorFrame::GetFrameWindowStyle() const {
    return m_hWnd != nullptr ? static_cast<uint32_t>(::GetWindowLongPtr(m_hWnd, GWL_STYLE)) : 0;
}

uint32_t CQZ_ColorFrame::GetFrameWindowStyleEx() const {
    return m_hWnd != nullptr ? static_cast<uint32_t>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE)) : 0;
}

// Each of the three steps only narrows the clip, so they add up. The last one reads drawing_
// unchecked; OnPaintMessage calls this only when there is one.
void CQZ_ColorFrame::ClipForPaint(HDC dc) {
    const uint32_t style = GetDesignStyle();
    if ((style & QZCOLF_FLG_CLIPSIBLINGS) != 0) ExcludeContainedSiblingsFromClip(dc, m_hWnd);
    if (!holes_.empty()) {
        RECT w{};
        ::GetWindowRect(m_hWnd, &w);
        // Window size and client coordinates can be mixed here because OnNcCalcSize makes the
        // client area the whole window.
        HRGN area = ::CreateRectRgn(0, 0, w.right - w.left, w.bottom - w.top);
        for (auto hole = holes_.rbegin(); hole != holes_.rend(); ++hole) {
            const RECT& h = hole->rect;
            const RECT& m = hole->margins;
            // Margins are added to all four edges, so positive right and bottom values widen the
            // cut: {90, 30, 140, 80} with {-2, -2, 2, 2} cuts {88, 28, 142, 82}.
            HRGN cut = ::CreateRectRgn(h.left + m.left, h.top + m.top, h.right + m.right, h.bottom + m.bottom);
            ::CombineRgn(area, area, cut, RGN_DIFF);
            ::DeleteObject(cut);
        }
        // SelectClipRgn replaces the clip, so the present one is intersected first; otherwise the
        // siblings excluded above would be painted again. GetClipRgn answers 1 only when a clip
        // region is set; without one the area stands alone.
        HRGN current = ::CreateRectRgn(0, 0, 0, 0);
        if (::GetClipRgn(dc, current) == 1) ::CombineRgn(area, area, current, RGN_AND);
        ::SelectClipRgn(dc, area);
        ::DeleteObject(current);
        ::DeleteObject(area);
    }
    if ((style & QZCOLF_FLG_SOLID) == 0) {
        const CQZRect<int> m = drawing_->GetFrameRect();
        // With all margins zero the excluded area would be the whole client rectangle and nothing
        // would be painted. Margins {5, 20, 5, 5} on a 200 × 150 frame exclude {5, 20, 195, 145}.
        if (m.left != 0 || m.top != 0 || m.right != 0 || m.bottom != 0) {
            RECT client{};
            ::GetClientRect(m_hWnd, &client);
            ::ExcludeClipRect(dc, client.left + m.left, client.top + m.top, client.right - m.right,
                              client.bottom - m.bottom);
        }
    }
}

void CQZ_ColorFrame::PaintTo(HDC dc) {
    if (IsDesignDirty() == 0) return;
    CDC on;
    on.AttachTemporary(dc);
    rc_.BeginDraw(&on);
    if ((GetDesignState() & kSimpleControlEnabled) != 0) drawing_->ShowNormal(rc_, *this);
    else drawing_->ShowDisabled(rc_, *this);
    rc_.EndDraw();
    const CQZSize<int> size = GetSize();
    const RECT all{0, 0, size.cx, size.cy};
    const QZBlendParams copy;
    rc_.Draw(&on, &all, &copy);
    // The DC belongs to BeginPaint and EndPaint, so the CDC gives it up before going out of scope.
    on.AttachTemporary(nullptr);
}

// BeginPaint and EndPaint run even without a drawing object: they validate the window, which would
// otherwise be sent WM_PAINT again and again.
LRESULT CQZ_ColorFrame::OnPaintMessage(WPARAM, LPARAM) {
    PAINTSTRUCT ps{};
    HDC paint = ::BeginPaint(m_hWnd, &ps);
    if (paint != nullptr && drawing_) {
        ClipForPaint(paint);
        PaintTo(paint);
    }
    ::EndPaint(m_hWnd, &ps);
    return 0;
}

// The comparison is strict: with a caption height of 12 the rows 0 to 11 count as caption and row
// 12 does not. The sender lives on the stack, so listeners must not keep its pointer after the
// call.
LRESULT CQZ_ColorFrame::OnLButtonDown(WPARAM, LPARAM lParam) {
    if ((GetDesignStyle() & QZCOLF_FLG_NOTIFY_CAPTIONCLICKED) != 0 && drawing_ &&
        GET_Y_LPARAM(lParam) < drawing_->GetCaptionHeight()) {
        CQZ_Sender sender(static_cast<CQZ_ControlBase*>(this), static_cast<int32_t>(GetId()));
        NotifyCaptionClicked(&sender);
    }
    return Default();
}

LRESULT CQZ_ColorFrame::OnSetTextFrame(WPARAM wParam, LPARAM lParam) {
    // The base class takes the text first, since the paint forced below reads the caption through
    // GetFrameText.
    const LRESULT result = OnSetTextMessage(wParam, lParam);
    if (m_hWnd != nullptr) {
        ::InvalidateRect(m_hWnd, nullptr, TRUE);
        ::UpdateWindow(m_hWnd);
    }
    return result;
}

// The base class runs first so that GetSize is current. The whole window is invalidated because
// ring and outline move with the edges, beyond the newly uncovered strip.
LRESULT CQZ_ColorFrame::OnSizeFrame(WPARAM wParam, LPARAM lParam) {
    const LRESULT result = OnSizeMessage(wParam, lParam);
    if (drawing_) {
        const CQZSize<int> size = GetSize();
        rc_.SetSize(size.cx, size.cy);
        drawing_->Invalidate(*this);
    }
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
    return result;
}

LRESULT CQZ_ColorFrame::OnNcCalcSize(WPARAM, LPARAM lParam) {
    // No non-client area: the client rectangle stays the whole window.
    RECT* proposed = reinterpret_cast<RECT*>(lParam);
    // For either value of wParam lParam points at a RECT first, alone or as the start of
    // NCCALCSIZE_PARAMS. Default may take borders off it, so it is saved here and put back
    // afterwards.
    const RECT whole = proposed != nullptr ? *proposed : RECT{0, 0, 0, 0};
    const LRESULT result = Default();
    if (proposed != nullptr) *proposed = whole;
    return result;
}
