/*
 * Gives framework controls on a skinned dialog their place, pictures, colours and fonts from the
 * dialog's skin. The wrapper template places a control at its skin rectangle, then calls
 * InitFromSkin, where a control adjusts its styles and creates its font and brushes. Later
 * messages go through HandleCommon first; drawing runs from DrawSkin to StateIndex, which picks a
 * state picture, and on to DrawSkinArea, which stretches the part of that picture lying under the
 * control. SkinControlState carries hover, font and brush between these steps and owns the GDI
 * objects until ReleaseObjects. The slider, tree, combo box and edits add their own handling of
 * paint, notification or colour messages on top.
 */
#include "gui/widgets/skin_dialog/skinned_controls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/text/round_to_int.h"
#include "platform/base/clock.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/painting.h"
#include "model/records/project_services.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

// Milliseconds the pointer must rest on a control before WM_MOUSEHOVER arrives, so the hovered
// look starts after this pause and not at the first mouse move.
constexpr DWORD kHoverMs = 50;
// SWP_NOCOPYBITS drops the old pixels on a move. They show the skin area under the former
// position, so copying them along would leave the wrong part of the picture on screen.
constexpr UINT kMoveInPlace = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS;

int ControlWidth(const RECT& r) { return r.right - r.left; }
int ControlHeight(const RECT& r) { return r.bottom - r.top; }

RECT ClientRectOf(const CWnd& control) {
    // Zeroed so that a failed call, as on a window that no longer exists, gives an empty rectangle
    // instead of random numbers.
    RECT r{};
    ::GetClientRect(control.m_hWnd, &r);
    return r;
}

// Insets of four raw numbers (default 0).
RECT ReadInsets(CSkinDialog& dialog, const std::string& key) {
    RECT r{};
    dialog.ReadSkinRectValues(key, &r);
    return r;
}

}  // namespace

namespace skin_detail {

// Gathers the control's present state into flags and lets GetSkinState turn them into a picture
// index. The item may be null, as when WM_NCPAINT asks for the index; the control itself is then
// queried.
int StateIndex(CWnd& control, const SkinControlState& state, const DRAWITEMSTRUCT* item) {
    vidcraft::skin::SkinDrawState s;
    // Items built here for painting can leave hwndItem null. Their itemState carries no
    // information then, so the window's own enabled state decides.
    s.disabled = item != nullptr && item->hwndItem != nullptr ? (item->itemState & ODS_DISABLED) != 0
                                                               : !::IsWindowEnabled(control.m_hWnd);
    // Only buttons understand the BM_ messages below, and this function serves the other control
    // types too.
    s.isButton = dynamic_cast<CButton*>(&control) != nullptr;
    if (s.isButton) {
        // For a CSkinButton this query is answered from its own check_ field, because an
        // owner-drawn button keeps no check state in the system control.
        s.checked = control.SendMessage(BM_GETCHECK) != BST_UNCHECKED;
        // An owner-drawn button shows its press by the item's selected bit.
        s.pushed = state.ownerDrawn && item != nullptr ? (item->itemState & ODS_SELECTED) != 0
                                                      : (control.SendMessage(BM_GETSTATE) & BST_PUSHED) != 0;
        // checkOnly wins over both other flags: an owner-drawn toggle marked with it does not look
        // switched on merely because it is held down.
        s.pressedIsOn = !state.checkOnly && (state.pressedIsOn || state.ownerDrawn);
    }
    s.hovered = state.hovered;
    return vidcraft::skin::GetSkinState(s);
}

// Finds the part of the full dialog picture that corresponds to the item's rectangle and stretches
// it there. Source and target sizes may differ when the dialog is not shown at the skin's own
// scale. The space argument must name the coordinate system in which item.rcItem is given.
void DrawSkinArea(CSkinDialog& dialog, CWnd& control, int stateIndex, const DRAWITEMSTRUCT& item, int space) {
    CDIB* picture = dialog.GetStateBitmap(stateIndex);
    if (picture == nullptr || item.hDC == nullptr) return;
    const RECT source = dialog.ConvertRect(&control, item.rcItem, space, SKIN_SPACE_SKIN);
    picture->StretchDraw(item.hDC, item.rcItem.left, item.rcItem.top, ControlWidth(item.rcItem), ControlHeight(item.rcItem),
                         source.left, source.top, ControlWidth(source), ControlHeight(source));
}

RECT ControlSkinRect(CSkinDialog& dialog, CWnd& control, const std::string& key, int space) {
    const RECT skin = dialog.GetSkinRect(key + ".dib", RECT{});
    return dialog.ConvertRect(&control, skin, SKIN_SPACE_SKIN, space);
}

// The target space is the dialog's client area because SetWindowPos takes a child's position
// relative to its parent's client area.
void PlaceAtSkinRect(CSkinDialog& dialog, CWnd& control, const std::string& name) {
    const RECT r = ControlSkinRect(dialog, control, name, SKIN_SPACE_DIALOG_CLIENT);
    ::SetWindowPos(control.m_hWnd, nullptr, r.left, r.top, ControlWidth(r), ControlHeight(r), kMoveInPlace);
}

// Takes ownership of the font. The control receives the new font before the old one is deleted, so
// it never holds a deleted handle; WM_SETFONT itself transfers no ownership.
static void SetFont(CWnd& control, SkinControlState& state, HFONT font) {
    control.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    if (state.font != nullptr) ::DeleteObject(state.font);
    state.font = font;
}

// On either failure the control and the state keep the font they had.
bool ApplySkinFont(CSkinDialog& dialog, CWnd& control, SkinControlState& state, const std::string& key) {
    LOGFONT lf{};
    if (!dialog.ReadSkinFont(key, &lf)) return false;
    HFONT font = ::CreateFontIndirect(&lf);
    if (font == nullptr) return false;
    SetFont(control, state, font);
    return true;
}

void ApplyPointFont(CSkinDialog& dialog, CWnd& control, SkinControlState& state) {
    // A font already set from ".stdfont" by the base InitFromSkin takes precedence, which is why
    // callers run the base first.
    if (state.font != nullptr) return;
    const std::string face = dialog.GetSkinValue(state.name + ".font");
    const int tenths = std::atoi(dialog.GetSkinValue(state.name + ".size").c_str());
    if (face.empty() && tenths == 0) return;  // nothing in the skin: the dialog's font stays
    LOGFONT lf{};
    HDC dc = ::GetDC(control.m_hWnd);
    const int dpi = dc != nullptr ? ::GetDeviceCaps(dc, LOGPIXELSY) : 96;
    if (dc != nullptr) ::ReleaseDC(control.m_hWnd, dc);
    // Converts tenths of a point to pixels: a size of 90 at 96 dpi gives 90 * 96 / 720 = 12,
    // stored as -12. The negative sign asks for character height without internal leading.
    lf.lfHeight = -::MulDiv(tenths, dpi != 0 ? dpi : 96, 720);
    // A longer face name is cut so that the terminating zero still fits in the fixed array.
    const size_t n = std::min(face.size(), sizeof lf.lfFaceName - 1);
    face.copy(lf.lfFaceName, n);
    lf.lfFaceName[n] = '\0';
    if (HFONT font = ::CreateFontIndirect(&lf)) SetFont(control, state, font);
}

// Copies the area unscaled into a bitmap and makes a brush of it. On success the caller owns both
// the brush and the bitmap and must delete both; on failure both come back null, so a caller that
// stores them keeps no stale handle.
HBRUSH MakePatternBrush(CSkinDialog& dialog, const RECT& area, HBITMAP* bitmap) {
    *bitmap = nullptr;
    CDIB* back = dialog.GetStateBitmap(CSkinDialog::kBack);
    if (back == nullptr || ControlWidth(area) <= 0 || ControlHeight(area) <= 0) return nullptr;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    // Made compatible with the screen and not with the memory DC, whose initial bitmap is
    // monochrome and would yield a black and white pattern.
    HBITMAP pattern = ::CreateCompatibleBitmap(screen, ControlWidth(area), ControlHeight(area));
    ::ReleaseDC(nullptr, screen);
    if (memory == nullptr || pattern == nullptr) {
        if (pattern != nullptr) ::DeleteObject(pattern);
        if (memory != nullptr) ::DeleteDC(memory);
        return nullptr;
    }
    // The pattern has to be selected out again before the DC is deleted and the brush is made from
    // it, so the previous object is kept.
    HGDIOBJ old = ::SelectObject(memory, pattern);
    back->StretchDraw(memory, 0, 0, ControlWidth(area), ControlHeight(area), area.left, area.top, ControlWidth(area), ControlHeight(area));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    HBRUSH brush = ::CreatePatternBrush(pattern);
    if (brush == nullptr) {
        ::DeleteObject(pattern);
        return nullptr;
    }
    *bitmap = pattern;
    return brush;
}

void ReleaseObjects(SkinControlState& state) {
    if (state.brush != nullptr) ::DeleteObject(state.brush);
    if (state.pattern != nullptr) ::DeleteObject(state.pattern);
    if (state.font != nullptr) ::DeleteObject(state.font);
    // Nulling the handles makes a second call harmless: the wrapper calls this at WM_DESTROY and
    // again in its destructor.
    state.brush = nullptr;
    state.pattern = nullptr;
    state.font = nullptr;
}

// Runs before the framework control. True means that *result is the final answer and the control
// does not see the message; false passes the message on.
bool HandleCommon(CSkinDialog& dialog, CWnd& control, ISkinControl& skin, SkinControlState& state, UINT message,
                  WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (message) {
        case WM_ERASEBKGND: {
            // Mode 0 leaves erasing to the framework. Mode 1 swallows the message without drawing,
            // for controls whose painting covers the whole area, and mode 2 draws the skin as the
            // background.
            if (state.eraseMode == 0) return false;
            *result = 0;
            if (state.eraseMode == 2) {
                DRAWITEMSTRUCT item{};
                item.hwndItem = control.m_hWnd;
                item.hDC = reinterpret_cast<HDC>(wParam);
                item.rcItem = ClientRectOf(control);
                skin.DrawSkin(item, SKIN_SPACE_CONTROL_CLIENT);
                *result = 1;
            }
            return true;
        }
        case WM_NCPAINT: {
            if (!state.paintFrame) return false;
            *result = 0;
            // Without a picture for the state nothing is drawn, yet the message still counts as
            // handled, so the framework border does not appear either.
            if (dialog.GetStateBitmap(skin.GetStateIndex(nullptr)) == nullptr) return true;
            HDC dc = ::GetWindowDC(control.m_hWnd);
            DRAWITEMSTRUCT item{};
            item.hDC = dc;
            // A window DC has its origin at the window's corner, not the client's, so both the
            // frame and the client rectangle are converted to window space. The client part is
            // then clipped out, which confines the drawing to the border.
            item.rcItem = ControlSkinRect(dialog, control, state.name, SKIN_SPACE_CONTROL_WINDOW);
            const RECT client = dialog.ConvertRect(&control, ClientRectOf(control), SKIN_SPACE_CONTROL_CLIENT,
                                                   SKIN_SPACE_CONTROL_WINDOW);
            ::ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
            skin.DrawSkin(item, SKIN_SPACE_CONTROL_WINDOW);
            ::ReleaseDC(control.m_hWnd, dc);
            return true;
        }
        case WM_MOUSEMOVE:
            if (!state.tracking) {
                TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_HOVER | TME_LEAVE, control.m_hWnd, kHoverMs};
                // If the request fails the flag stays false and the next mouse move tries again.
                // The move itself is always passed on, because the control needs it for dragging
                // and the like.
                state.tracking = ::TrackMouseEvent(&track) != FALSE;
            }
            return false;
        case WM_MOUSEHOVER:
        case WM_MOUSELEAVE:
            state.hovered = message == WM_MOUSEHOVER;
            // A hover request ends once its message is delivered, so the flag is cleared and the
            // next move arms tracking again.
            state.tracking = false;
            ::InvalidateRect(control.m_hWnd, nullptr, TRUE);
            *result = 0;
            return true;
        case WM_SKIN_GET_NAME:
            *result = vidcraft::skin::CopySkinName(state.name, static_cast<size_t>(wParam),
                                                   reinterpret_cast<char*>(lParam));
            return true;
        case WM_SKIN_DRAW_ITEM:
            // A zero lParam draws nothing but is still answered with 1.
            if (lParam != 0) skin.DrawSkin(*reinterpret_cast<DRAWITEMSTRUCT*>(lParam), SKIN_SPACE_CONTROL_CLIENT);
            *result = 1;
            return true;
        default: return false;
    }
}

// Can run again on the same control: the old brush and bitmap are deleted first, and
// MakePatternBrush resets the bitmap handle even when it fails.
void InitEditFromSkin(CSkinDialog& dialog, CWnd& control, SkinControlState& state) {
    // The framework erases the edit, using the brush that EditColours returns for the WM_CTLCOLOR
    // messages.
    state.eraseMode = 0;
    state.paintFrame = true;
    if (state.brush != nullptr) ::DeleteObject(state.brush);
    if (state.pattern != nullptr) ::DeleteObject(state.pattern);
    state.brush = MakePatternBrush(dialog, dialog.GetSkinRect(state.name + ".brush", RECT{0, 0, 10, 10}), &state.pattern);
    // Posted, so the frame is recalculated after the present set-up has finished. ReapplyFrame
    // then provokes the WM_NCCALCSIZE in which MapEditClientArea insets the client area.
    control.PostMessage(WM_SKIN_REAPPLY_FRAME);
}

// Scales the skin's client area to the window's actual size. With ".dib" from 100 to 200,
// ".clarea" from 110 to 190 and a window from 5 to 205, sx is 2, so the client runs from 5 + 20 =
// 25 to 5 + 180 = 185. When both keys are missing the equal defaults map to the whole window.
bool MapEditClientArea(CSkinDialog& dialog, const std::string& name, RECT* w) {
    if (dialog.GetStateBitmap(CSkinDialog::kBack) == nullptr) return false;
    const RECT d = dialog.GetSkinRect(name + ".dib", RECT{0, 0, 10, 10});
    const RECT a = dialog.GetSkinRect(name + ".clarea", RECT{0, 0, 10, 10});
    // Guards the divisions below; the rectangle stays as proposed.
    if (ControlWidth(d) == 0 || ControlHeight(d) == 0) return false;
    // A copy, because *w is overwritten side by side while the original edges are still needed.
    const RECT window = *w;
    const double sx = static_cast<double>(ControlWidth(window)) / ControlWidth(d);
    const double sy = static_cast<double>(ControlHeight(window)) / ControlHeight(d);
    w->left = window.left + RoundToInt((a.left - d.left) * sx, kRoundNearest);
    w->right = window.left + RoundToInt((a.right - d.left) * sx, kRoundNearest);
    w->top = window.top + RoundToInt((a.top - d.top) * sy, kRoundNearest);
    w->bottom = window.top + RoundToInt((a.bottom - d.top) * sy, kRoundNearest);
    return true;
}

// Sets the window to the position and size it already has, but with SWP_FRAMECHANGED, which forces
// WM_NCCALCSIZE even though nothing moves. The screen rectangle is first mapped to the parent,
// since that is what SetWindowPos expects for a child.
LRESULT ReapplyFrame(CWnd& control) {
    RECT r{};
    ::GetWindowRect(control.m_hWnd, &r);
    ::MapWindowPoints(nullptr, ::GetParent(control.m_hWnd), reinterpret_cast<POINT*>(&r), 2);
    ::SetWindowPos(control.m_hWnd, nullptr, r.left, r.top, ControlWidth(r), ControlHeight(r), kMoveInPlace | SWP_FRAMECHANGED);
    return 1;
}

// The returned brush stays owned by the state; the system only borrows it for painting.
bool EditColours(CSkinDialog& dialog, const SkinControlState& state, HDC dc, LRESULT* result) {
    if (state.brush == nullptr) return false;  // the system's colours apply
    ::SetBkColor(dc, dialog.ReadSkinColor(state.name + ".bkcolor"));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, dialog.ReadSkinColor(state.name + ".color"));
    *result = reinterpret_cast<LRESULT>(state.brush);
    return true;
}

}  // namespace skin_detail

// ---- CSkinButton ----

void CSkinButton::InitFromSkin() {
    CSkin_BaseFunctionality<CButton>::InitFromSkin();
    // Makes StateIndex read the press from the draw item instead of from BM_GETSTATE.
    skin_.ownerDrawn = true;
    // Replacing the type bits also removes any check box or radio type, so from here on the check
    // state lives in check_.
    ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
    Invalidate();
}

// With a skinned parent, WM_DRAWITEM is already answered by the wrapper's OnChildNotify, which
// draws the same way. Without one, DrawSkin does nothing.
void CSkinButton::DrawItem(DRAWITEMSTRUCT* item) {
    if (item != nullptr) DrawSkin(*item, SKIN_SPACE_CONTROL_CLIENT);
}

// Keeps the check state for the owner-drawn button. A click does not change it here; the value
// changes when someone sends BM_SETCHECK. StateIndex treats a value other than BST_UNCHECKED as
// checked.
LRESULT CSkinButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (GetSkinDialog() != nullptr) {
        if (message == BM_GETCHECK) return check_;
        if (message == BM_SETCHECK) {
            check_ = static_cast<int>(wParam);
            Invalidate();
            return 0;
        }
    }
    return CSkin_BaseFunctionality<CButton>::WindowProc(message, wParam, lParam);
}

// ---- CSkinStatic ----

void CSkinStatic::InitFromSkin() {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog == nullptr) return;
    CSkin_BaseFunctionality<CStatic>::InitFromSkin();
    ModifyStyle(SS_TYPEMASK, SS_OWNERDRAW);
    // Comes after the base call, so that a ".stdfont" font is in place and wins over the point
    // font.
    skin_detail::ApplyPointFont(*dialog, *this, skin_);
    drawText_ = true;
}

// The four values are insets, not a rectangle: 4, 2, 6, 2 on an item of 0, 0, 100, 20 gives 4, 2,
// 94, 18.
RECT CSkinStatic::GetTextRect(const RECT& item) const {
    CSkinDialog* dialog = GetSkinDialog();
    const RECT in = dialog != nullptr ? ReadInsets(*dialog, skin_.name + ".textrectofs") : RECT{};
    return RECT{item.left + in.left, item.top + in.top, item.right - in.right, item.bottom - in.bottom};
}

void CSkinStatic::DrawSkin(const DRAWITEMSTRUCT& item, int space) {
    CSkin_BaseFunctionality<CStatic>::DrawSkin(item, space);
    CSkinDialog* dialog = GetSkinDialog();
    // Until InitFromSkin has set drawText_, only the picture is drawn.
    if (dialog == nullptr || !drawText_ || item.hDC == nullptr) return;
    CString text;
    GetWindowText(text);
    HDC dc = item.hDC;
    const COLORREF oldColour = ::SetTextColor(dc, dialog->ReadSkinColor(skin_.name + ".color"));
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    // Without a skin font the text uses whatever font the DC holds. The skin font must be selected
    // out again afterwards, because a font still selected in a DC cannot be deleted properly by
    // ReleaseObjects.
    HGDIOBJ oldFont = skin_.font != nullptr ? ::SelectObject(dc, skin_.font) : nullptr;
    RECT r = GetTextRect(item.rcItem);
    ::DrawText(dc, static_cast<const char*>(text), -1, &r, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
    ::SetBkMode(dc, oldMode);
    ::SetTextColor(dc, oldColour);
}

// ---- CSkinSlider ----

void CSkinSlider::InitFromSkin() {
    // Set-up turns the reset on, so a call to SetResetsOnDoubleClick(false) lasts only if it is
    // made after set-up.
    doubleClickResets_ = true;
    lastPress_ = 0;
    pressed_ = false;
    CSkin_BaseFunctionality<CSliderCtrl>::InitFromSkin();
}

// Interpolates the four sides separately, so the thumb may change size as well as place. For a
// range of 0 to 100 at position 25, a left side running from 10 to 210 lands at 10 + 0.25 * 200 =
// 60. The result is used as client coordinates without conversion.
RECT CSkinSlider::GetSkinThumbRect() {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog == nullptr) return RECT{};
    const RECT f = dialog->GetSkinRect(skin_.name + ".thumb.from.dib", RECT{});
    const RECT t = dialog->GetSkinRect(skin_.name + ".thumb.to.dib", RECT{});
    const int min = GetRangeMin();
    const int max = GetRangeMax();
    // The middle is used when the range is empty, where the division below would be by zero.
    double at = 0.5;
    if (std::abs(static_cast<double>(max) - min) > 1e-6)
        at = (static_cast<double>(GetPos()) - min) / (static_cast<double>(max) - min);
    auto side = [at](LONG from, LONG to) { return RoundToInt(from + at * (to - from), kRoundNearest); };
    return RECT{side(f.left, t.left), side(f.top, t.top), side(f.right, t.right), side(f.bottom, t.bottom)};
}

// Called only with a skinned parent, so the dialog is not null here. The background goes first
// with the thumb clipped out, then the thumb within its own clip; the thumb's pixels are therefore
// not painted twice, which avoids flicker.
void CSkinSlider::Paint() {
    CSkinDialog* dialog = GetSkinDialog();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);  // every paint draws all of the control
    PAINTSTRUCT paint{};
    HDC dc = ::BeginPaint(m_hWnd, &paint);
    if (dc == nullptr) return;
    const RECT source = dialog->GetSkinRect(skin_.name + ".thumb.dib", RECT{});
    const RECT thumb = GetSkinThumbRect();
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, thumb.left, thumb.top, thumb.right, thumb.bottom);
    DRAWITEMSTRUCT item{};
    item.hDC = dc;
    item.rcItem = ClientRectOf(*this);
    DrawSkin(item, SKIN_SPACE_CONTROL_CLIENT);
    ::RestoreDC(dc, saved);
    if (CDIB* on = dialog->GetStateBitmap(CSkinDialog::kOn)) {
        const int clip = ::SaveDC(dc);
        ::IntersectClipRect(dc, thumb.left, thumb.top, thumb.right, thumb.bottom);
        // The thumb's source is the fixed ".thumb.dib" area of the "on" picture, stretched to the
        // interpolated rectangle.
        on->StretchDraw(dc, thumb.left, thumb.top, ControlWidth(thumb), ControlHeight(thumb), source.left, source.top,
                        ControlWidth(source), ControlHeight(source));
        ::RestoreDC(dc, clip);
    }
    ::EndPaint(m_hWnd, &paint);
}

LRESULT CSkinSlider::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (GetSkinDialog() != nullptr) {
        switch (message) {
            case WM_PAINT: Paint(); return 0;
            case WM_LBUTTONDOWN: {
                RECT thumb{};
                // This is the track bar's own thumb, not the one drawn from the skin, because the
                // track bar tests the press against its own geometry.
                GetThumbRect(&thumb);
                POINT centre{(thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2};
                const POINT at{static_cast<short>(LOWORD(static_cast<uintptr_t>(lParam))),
                               static_cast<short>(HIWORD(static_cast<uintptr_t>(lParam)))};
                // The pointer is moved to the reported centre too; otherwise the first mouse move
                // of the drag would make the thumb jump to the real pointer position.
                if (at.x != centre.x || at.y != centre.y) {
                    POINT screen = centre;
                    ::ClientToScreen(m_hWnd, &screen);
                    ::SetCursorPos(screen.x, screen.y);
                }
                const DWORD now = plat::clock::TickCount();
                // The unsigned subtraction stays right when the tick counter wraps: a press at
                // 0xFFFFFFFB followed by one at 5 gives 10 ms.
                if (doubleClickResets_ && pressed_ && now - lastPress_ < ::GetDoubleClickTime()) {
                    // Forgetting the press makes a third quick click start a new pair instead of
                    // resetting again.
                    pressed_ = false;
                    lastPress_ = 0;
                    return WindowProc(WM_LBUTTONDBLCLK, wParam, MAKELPARAM(centre.x, centre.y));
                }
                pressed_ = true;
                lastPress_ = now;
                // Any press grabs the thumb: the track bar sees it at the thumb's centre.
                return CSkin_BaseFunctionality<CSliderCtrl>::WindowProc(message, wParam,
                                                                         MAKELPARAM(centre.x, centre.y));
            }
            case WM_LBUTTONDBLCLK:
                if (!doubleClickResets_) break;
                // SetPos sends no notification, so the parent is told with the same WM_HSCROLL it
                // receives when the user moves the thumb.
                SetPos(GetResetPos());
                ::SendMessage(::GetParent(m_hWnd), WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, GetPos()),
                              reinterpret_cast<LPARAM>(m_hWnd));
                return 0;
            default: break;
        }
    }
    return CSkin_BaseFunctionality<CSliderCtrl>::WindowProc(message, wParam, lParam);
}

// ---- CSkinTreeCtrl ----

void CSkinTreeCtrl::InitFromSkin() {
    CSkin_BaseFunctionality<CTreeCtrl>::InitFromSkin();
    // Erasing draws the skin behind the items, and paintFrame lets HandleCommon draw the border
    // from the same picture.
    skin_.eraseMode = 2;
    skin_.paintFrame = true;
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
}

// An item that has only the focus also takes the ".selected" colours. Without a skinned parent
// both outputs are left untouched.
void CSkinTreeCtrl::GetItemColours(UINT itemState, COLORREF* text, COLORREF* background) {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog == nullptr) return;
    const std::string prefix = skin_.name + ((itemState & (CDIS_SELECTED | CDIS_FOCUS)) != 0 ? ".selected" : ".normal");
    *text = dialog->ReadSkinColor(prefix + ".textcolor");
    *background = dialog->ReadSkinColor(prefix + ".bkgcolor");
}

BOOL CSkinTreeCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && GetSkinDialog() != nullptr) {
        auto* draw = reinterpret_cast<NMTVCUSTOMDRAW*>(lParam);
        // Notifications share the leading header, so only the code may be read through this cast
        // until it proves to be NM_CUSTOMDRAW.
        if (draw->nmcd.hdr.code == NM_CUSTOMDRAW) {
            // The tree sends the item stage below only if this answer asks for it.
            if (draw->nmcd.dwDrawStage == CDDS_PREPAINT) {
                *result = CDRF_NOTIFYITEMDRAW;
                return TRUE;
            }
            if (draw->nmcd.dwDrawStage == CDDS_ITEMPREPAINT) {
                // The tree draws the item itself with the colours written here; nothing is painted
                // in this handler.
                GetItemColours(draw->nmcd.uItemState, &draw->clrText, &draw->clrTextBk);
                *result = CDRF_DODEFAULT;
                return TRUE;
            }
            return FALSE;
        }
    }
    return CSkin_BaseFunctionality<CTreeCtrl>::OnChildNotify(message, wParam, lParam, result);
}

// ---- CFileNameSkinCombo ----

void CFileNameSkinCombo::InitFromSkin() {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog == nullptr) return;
    CSkin_BaseFunctionality<CComboBox>::InitFromSkin();
    // The erase is swallowed because WM_PAINT below draws the full client area.
    skin_.eraseMode = 1;
    skin_.paintFrame = false;
    if (skin_.brush != nullptr) ::DeleteObject(skin_.brush);
    if (skin_.pattern != nullptr) ::DeleteObject(skin_.pattern);
    skin_.brush = skin_detail::MakePatternBrush(*dialog, dialog->GetSkinRect(skin_.name + ".brush", RECT{0, 0, 10, 10}),
                                                &skin_.pattern);
    if (selection_ != nullptr) ::DeleteObject(selection_);
    selection_ = ::CreateSolidBrush(dialog->ReadSkinColor(skin_.name + ".selbkcolor"));
    skin_detail::ApplyPointFont(*dialog, *this, skin_);
}

// Without CBS_HASSTRINGS the item data is a pointer to the text, which must stay valid as long as
// the item exists. Null and -1, the latter being the error answer for a bad index, give an empty
// text.
std::string CFileNameSkinCombo::GetItemText(int index) {
    if ((GetStyle() & CBS_HASSTRINGS) == 0) {
        const LRESULT data = GetItemData(index);
        if (data == 0 || data == -1) return std::string();
        return std::string(reinterpret_cast<const char*>(data));
    }
    // Covers both an empty entry and the negative error for an index out of range.
    if (SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)) <= 0) return std::string();
    CString text;
    GetLBText(index, text);
    return std::string(static_cast<const char*>(text));
}

std::string CFileNameSkinCombo::GetDisplayText(int index) {
    return vidcraft::skin::TemplateDisplayName(GetItemText(index));
}

// RECT is filled in the order left, top, right, bottom, so the third number, a bottom inset, sits
// in in.right and the fourth in in.bottom. Values 2, 1, 3, 8 on an item of 0, 0, 100, 20 give 2,
// 1, 92, 17.
RECT CFileNameSkinCombo::GetTextRect(const RECT& item) const {
    CSkinDialog* dialog = GetSkinDialog();
    // Written left, top, bottom, right.
    const RECT in = dialog != nullptr ? ReadInsets(*dialog, skin_.name + ".textrect") : RECT{};
    return RECT{item.left + in.left, item.top + in.top, item.right - in.bottom, item.bottom - in.right};
}

void CFileNameSkinCombo::DrawItemText(HDC dc, const RECT& rect, int index, bool selected) {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog == nullptr || dc == nullptr) return;
    const int oldMode = ::SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour =
        ::SetTextColor(dc, dialog->ReadSkinColor(skin_.name + (selected ? ".selfgcolor" : ".color")));
    // Fills the whole item, while the insets apply only to the text drawn over it.
    if (HBRUSH fill = selected ? selection_ : skin_.brush) ::FillRect(dc, &rect, fill);
    HGDIOBJ oldFont = skin_.font != nullptr ? ::SelectObject(dc, skin_.font) : nullptr;
    RECT r = GetTextRect(rect);
    // A negative index, as GetCurSel returns without a selection, leaves just the filled
    // background.
    const std::string text = index >= 0 ? GetDisplayText(index) : std::string();
    if (!text.empty()) ::DrawText(dc, text.c_str(), -1, &r, DT_SINGLELINE | DT_VCENTER);
    if (oldFont != nullptr) ::SelectObject(dc, oldFont);
    ::SetTextColor(dc, oldColour);
    ::SetBkMode(dc, oldMode);
}

// Paints the closed combo box in one pass: the skin, then the current item inside ".itemrect" in
// the normal colours. Rows of the opened list come through WM_DRAWITEM instead.
LRESULT CFileNameSkinCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    CSkinDialog* dialog = GetSkinDialog();
    if (dialog != nullptr && message == WM_PAINT) {
        PAINTSTRUCT paint{};
        HDC dc = ::BeginPaint(m_hWnd, &paint);
        if (dc == nullptr) return 0;
        DRAWITEMSTRUCT item{};
        item.hDC = dc;
        item.rcItem = ClientRectOf(*this);
        DrawSkin(item, SKIN_SPACE_CONTROL_CLIENT);
        const RECT at = dialog->ConvertRect(this, dialog->GetSkinRect(skin_.name + ".itemrect", RECT{}),
                                            SKIN_SPACE_SKIN, SKIN_SPACE_CONTROL_CLIENT);
        DrawItemText(dc, at, GetCurSel(), false);
        ::EndPaint(m_hWnd, &paint);
        return 0;
    }
    // The selection brush is not part of SkinControlState, so the wrapper's clean-up at WM_DESTROY
    // does not cover it.
    if (message == WM_DESTROY && selection_ != nullptr) {
        ::DeleteObject(selection_);
        selection_ = nullptr;
    }
    return CSkin_BaseFunctionality<CComboBox>::WindowProc(message, wParam, lParam);
}

BOOL CFileNameSkinCombo::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (GetSkinDialog() == nullptr) return CSkin_BaseFunctionality<CComboBox>::OnChildNotify(message, wParam, lParam, result);
    switch (message) {
        case WM_DRAWITEM: {
            auto* item = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
            // The closed part is not drawn into the DC offered here but invalidated, so that
            // WM_PAINT stays the one place that draws it.
            if ((item->itemState & ODS_COMBOBOXEDIT) != 0)
                Invalidate();
            else
                DrawItemText(item->hDC, item->rcItem, static_cast<int>(item->itemID), (item->itemState & ODS_SELECTED) != 0);
            *result = TRUE;
            return TRUE;
        }
        case WM_MEASUREITEM: {
            auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
            // List rows get the size of the control's client area, so they match the closed combo
            // box.
            const RECT client = ClientRectOf(*this);
            item->itemWidth = static_cast<UINT>(ControlWidth(client));
            item->itemHeight = static_cast<UINT>(ControlHeight(client));
            *result = TRUE;
            return TRUE;
        }
        case WM_DELETEITEM:
            // Removing an item can change the selection shown in the closed part.
            Invalidate();
            *result = TRUE;
            return TRUE;
        case WM_COMPAREITEM: {
            auto* compare = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam);
            // Applies the same rule for null and -1 as GetItemText, here on the raw data of the
            // two items being compared.
            auto text = [](ULONG_PTR data) {
                return data != 0 && data != static_cast<ULONG_PTR>(-1) ? std::string(reinterpret_cast<const char*>(data))
                                                                       : std::string();
            };
            // WM_COMPAREITEM expects exactly -1, 0 or 1, so another result such as -7 is reduced
            // to its sign.
            const int c = vidcraft::skin::CompareTemplatePaths(text(compare->itemData1), text(compare->itemData2));
            *result = c < 0 ? -1 : (c > 0 ? 1 : 0);
            return TRUE;
        }
        default: break;
    }
    if (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) {
        // FALSE leaves the message unhandled, and the default colours apply.
        if (skin_.brush == nullptr) return FALSE;
        HDC dc = reinterpret_cast<HDC>(wParam);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, GetSkinDialog()->ReadSkinColor(skin_.name + ".color"));
        *result = reinterpret_cast<LRESULT>(skin_.brush);
        return TRUE;
    }
    return CSkin_BaseFunctionality<CComboBox>::OnChildNotify(message, wParam, lParam, result);
}

// ---- CSwSkinSmpteEdit ----

void CSwSkinSmpteEdit::InitFromSkin() {
    CSwitchedShapeWnd<CSkinSmpteEdit>::InitFromSkin();
    // Without a skinned parent the edit is not bound to a project here.
    if (GetSkinDialog() == nullptr) return;
    constexpr int kUnit = 10;  // the unit the edit starts in until its project's format replaces it
    // The edit's present flags are passed back in, so binding it does not ask for different ones.
    Init(ProjectServices().GetCurrentPI(), kSmpteNoValue, GetSmpteFlags());
    SetUnit(kUnit);
}
