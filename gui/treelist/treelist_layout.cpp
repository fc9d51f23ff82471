// Areas, child windows, item positions, row and cell sizes, the content
// extent, the scroll bars, the scroll buttons and the delayed hover
// notification of the tree-list control. Positions are computed lazily:
// every change marks the layout invalid and the next operation that needs a
// position computes them once.
#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/treelist/QZTreeListCtrl.h"
#include "platform/desktop/input.h"

namespace {

RECT Moved(const RECT& r, int dx, int dy) { return TLOffsetRect(r, dx, dy); }
bool IsEmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The numbers follow the order of areas_.buttons: up, down, left, right. Loops below use this
// table to turn an index into the value kept in hotButton_, so both arrays have to keep the same
// order.
const int kButtonNumbers[4] = {2, 4, 8, 16};

}  // namespace

// The overlap has to have a positive width and height: {0,0,10,10} and {10,0,20,10} merely touch,
// so the result is false and `out` becomes an empty rectangle. `out` may be the same object as
// `a`, because the new rectangle is built in full before it is stored; after a miss the empty
// result then sits at the computed corner instead of the old corner of `a`.
bool TLIntersectRect(RECT& out, const RECT& a, const RECT& b) {
    out = RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (out.left < out.right && out.top < out.bottom) return true;
    out = RECT{a.left, a.top, a.left, a.top};
    return false;
}

// The wait shrinks as a button stays down: 600 ms at tick 0, then 300, 150, 100, 75, 60, 50 and
// 42. Tick 7 gives 600 / 14 = 42, so the fixed 42 from tick 8 on continues without a jump.
UINT ScrollRepeatInterval(int ticks) {
    if (ticks <= 0) return 600;
    if (ticks >= 8) return 42;
    return static_cast<UINT>(600 / (2 * ticks));
}

// An extent of -1 means not computed yet. The item rectangles are left as they are and stay stale
// until ValidateLayout runs, so code reading them has to call that first.
void CQZTreeListCtrl::MarkLayoutInvalid() {
    layoutValid_ = false;
    contentWidth_ = contentHeight_ = -1;
}

// Drops measured heights so that RowHeight asks the owner again; MarkLayoutInvalid alone would
// keep them. A handle that yields no element, null for instance, clears the whole tree.
void CQZTreeListCtrl::InvalidateLayout(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e != nullptr) {
        e->measuredHeight = -1;
    } else {
        std::vector<TreeElement*> stack{root_.get()};
        while (!stack.empty()) {
            TreeElement* p = stack.back();
            stack.pop_back();
            for (TreeElement* c = p->children.head; c != nullptr; c = c->next) {
                c->measuredHeight = -1;
                // Leaves are finished once their height is cleared. The explicit stack keeps the
                // depth of the tree off the call stack.
                if (c->children.count > 0) stack.push_back(c);
            }
        }
    }
    MarkLayoutInvalid();
}

// ---- Areas ----

void CQZTreeListCtrl::SetAreaRect(UINT type, const RECT* rect) {
    if (rect == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return;
    }
    // The apply flag travels in the same number as the area kind, so it is taken off before the
    // comparison.
    const UINT kind = type & ~kTLAreaApplyLayout;
    // Areas are kept relative to the control's corner as it is at this moment, so the control area
    // has to be set before the others. With the control at left 100, a bar passed with left 380 is
    // stored with left 280.
    const RECT relative = Moved(*rect, -areas_.control.left, -areas_.control.top);
    switch (kind) {
        case kTLAreaControl: areas_.control = *rect; break;
        case kTLAreaItems: areas_.items = relative; break;
        case kTLAreaVScroll: areas_.vscroll = relative; break;
        case kTLAreaHScroll: areas_.hscroll = relative; break;
        case kTLAreaHeader: areas_.header = relative; break;
        case kTLAreaButtonUp: areas_.buttons[0] = relative; break;
        case kTLAreaButtonDown: areas_.buttons[1] = relative; break;
        case kTLAreaButtonLeft: areas_.buttons[2] = relative; break;
        case kTLAreaButtonRight: areas_.buttons[3] = relative; break;
        case kTLAreaRegion:
            areas_.region = relative;
            DropWindowRegion();  // made again when next needed
            break;
        // Stored without the shift to control coordinates, because AutoHideRoom reads right and
        // bottom as amounts of room and not as positions.
        case kTLAreaHiddenRoom: areas_.hiddenRoom = *rect; break;
        default: break;  // 2 and 10 to 15 are taken and ignored
    }
    // ApplyLayout holds layoutMoving_ while it moves the window. A call that arrives during that
    // move stores its area but does not start a second layout inside the first.
    if ((type & kTLAreaApplyLayout) != 0 && !layoutMoving_) {
        // Keeps the rectangle as it was asked for, before the branch below may replace it.
        // DrawOwnerScrollBarBackgrounds takes the size of its surface from here.
        appliedControl_ = areas_.control;
        // In this mode the control area comes from the window itself: its screen rectangle is
        // turned into the parent's coordinates and enlarged by givenBack_. A window 300 wide with
        // 16 given back yields an area 316 wide, which undoes the reduction ApplyLayout makes in
        // its last step.
        if ((exStyle_ & 0x4000) != 0 && m_hWnd != nullptr) {
            RECT r;
            GetWindowRect(&r);
            if (HWND parent = ::GetParent(m_hWnd)) {
                POINT tl{r.left, r.top}, br{r.right, r.bottom};
                ::ScreenToClient(parent, &tl);
                ::ScreenToClient(parent, &br);
                r = RECT{tl.x, tl.y, br.x, br.y};
            }
            r.right += givenBack_.cx;
            r.bottom += givenBack_.cy;
            areas_.control = r;
        }
        ApplyLayout();
    }
    // Needed for calls that merely store an area, since those do not pass through ApplyLayout and
    // its own mark.
    MarkLayoutInvalid();
}

// The type is compared as it stands, so it has to come without the apply flag. Areas stored
// relative to the control are returned that way: passing one back to SetAreaRect unchanged would
// subtract the control's corner a second time.
BOOL CQZTreeListCtrl::GetAreaRect(UINT type, RECT* rect) {
    if (rect == nullptr) return FALSE;
    switch (type) {
        case kTLAreaControl: *rect = areas_.control; return TRUE;
        case kTLAreaItems: *rect = areas_.items; return TRUE;
        case kTLAreaVScroll: *rect = areas_.vscroll; return TRUE;
        case kTLAreaHScroll: *rect = areas_.hscroll; return TRUE;
        case kTLAreaHeader: *rect = areas_.header; return TRUE;
        case kTLAreaButtonUp: *rect = areas_.buttons[0]; return TRUE;
        case kTLAreaButtonDown: *rect = areas_.buttons[1]; return TRUE;
        case kTLAreaButtonLeft: *rect = areas_.buttons[2]; return TRUE;
        case kTLAreaButtonRight: *rect = areas_.buttons[3]; return TRUE;
        case kTLAreaRegion: *rect = areas_.region; return TRUE;
        case kTLAreaHiddenRoom: *rect = areas_.hiddenRoom; return TRUE;
        // A size in the form of a rectangle: right holds the width given back and bottom the
        // height.
        case kTLAreaGivenBack: *rect = RECT{0, 0, givenBack_.cx, givenBack_.cy}; return TRUE;
        default: return FALSE;
    }
}

void CQZTreeListCtrl::MoveControlWindow(const RECT& r) {
    if (m_hWnd == nullptr) return;
    // ApplyLayout moves the window twice in this mode, to the full area and then to the reduced
    // one, and neither move redraws, activates or changes the stacking order.
    if ((exStyle_ & 0x4000) != 0) {
        SetWindowPos(nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
    } else {
        MoveWindow(r, TRUE);
    }
}

// An empty file name leaves the present picture alone. If loading fails, a plain picture of the
// control's size takes its place; the sizes are at least 1, so an area not yet set does not ask
// for a bitmap without pixels.
void CQZTreeListCtrl::LoadSkinBitmaps() {
    const int width = std::max<LONG>(1, areas_.control.right - areas_.control.left);
    const int height = std::max<LONG>(1, areas_.control.bottom - areas_.control.top);
    auto load = [&](const std::string& file, std::unique_ptr<CQZ_DIB>& target, COLORREF blank) {
        if (file.empty()) return;
        auto image = std::make_unique<CQZ_DIB>();
        if (image->LoadFile(file) == 0) {
            image = std::make_unique<CQZ_DIB>();
            image->CreateFromParams(width, height, 24, 0);
            image->Fill(blank);
        }
        target = std::move(image);
    };
    load(backgroundFile_, background_, 0);
    load(pressedFile_, pressed_, 0x3264C8);
}

// Lets the owner paint the control into an off-screen surface, once normal and once pressed, and
// cuts the scroll bar strips out of it. ownerBars_ is indexed by bar (0 vertical, 1 horizontal)
// and then by pass (0 normal, 1 pressed); SetUpFaders uses the strips as skins, so this has to run
// before it.
void CQZTreeListCtrl::DrawOwnerScrollBarBackgrounds() {
    const bool wantV = (style_ & kTLStyleVScroll) != 0, wantH = (style_ & kTLStyleHScroll) != 0;
    if ((style_ & kTLStyleOwnerBackground) == 0 || (style_ & kTLStyleStandardScrollBars) != 0) return;
    // With both faders in place ApplyLayout no longer calls SetUpFaders, so new strips would not
    // be picked up.
    if (faders_[0] != nullptr && faders_[1] != nullptr) return;
    if ((wantV && IsEmptyArea(areas_.vscroll)) || (wantH && IsEmptyArea(areas_.hscroll))) return;
    const int width = appliedControl_.right - appliedControl_.left, height = appliedControl_.bottom - appliedControl_.top;
    if (width <= 0 || height <= 0) return;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes the rows run from top to bottom, so row y starts at y * stride in
    // the copy loop below.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HDC dc = ::CreateCompatibleDC(nullptr);
    uint8_t* pixels = nullptr;
    HBITMAP surface = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&pixels), nullptr, 0);
    // The three results are checked together, so whichever of the two handles was made has to be
    // freed before leaving.
    if (dc == nullptr || surface == nullptr || pixels == nullptr) {
        if (surface != nullptr) ::DeleteObject(surface);
        if (dc != nullptr) ::DeleteDC(dc);
        return;
    }
    HGDIOBJ old = ::SelectObject(dc, surface);
    // Starts empty and gathers the areas of the wanted bars, which limits the owner's painting to
    // the strips that are copied afterwards.
    HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
    for (int which = 0; which < 2; ++which) {
        if (!(which == 0 ? wantV : wantH)) continue;
        const RECT& a = which == 0 ? areas_.vscroll : areas_.hscroll;
        HRGN part = ::CreateRectRgnIndirect(&a);
        ::CombineRgn(clip, clip, part, RGN_OR);
        ::DeleteObject(part);
    }
    ::SelectClipRgn(dc, clip);
    // Rows of a 24-bit DIB are padded to a multiple of 4 bytes: a width of 101 needs 303 bytes and
    // takes (303 + 3) / 4 * 4 = 304.
    const int64_t stride = (static_cast<int64_t>(width) * 3 + 3) / 4 * 4;
    for (int pass = 0; pass < 2; ++pass) {
        tagsTLCNDrawMessageData record;
        record.dc = dc;
        record.area = RECT{0, 0, width, height};
        record.draw = record.area;
        record.flags = pass == 0 ? kTLDrawBackground : kTLDrawPressed;
        Notify(kTLNEraseBackground, reinterpret_cast<LPARAM>(&record));
        for (int which = 0; which < 2; ++which) {
            // Dropped before the checks that may skip this bar, so that no strip of an earlier
            // layout survives when the bar is unwanted, empty or cannot be copied.
            ownerBars_[which][pass].reset();
            if (!(which == 0 ? wantV : wantH)) continue;
            RECT a = which == 0 ? areas_.vscroll : areas_.hscroll;
            // Cut to the surface, because the copy below reads straight from its memory and an
            // area reaching past the edge would read outside it.
            TLIntersectRect(a, a, RECT{0, 0, width, height});
            if (IsEmptyArea(a)) continue;
            auto copy = std::make_unique<CQZ_DIB>();
            const int w = a.right - a.left, h = a.bottom - a.top;
            if (copy->CreateFromParams(w, h, 24, 0) == 0) continue;
            const int64_t target = copy->GetStride();
            for (int y = 0; y < h; ++y) {
                const uint8_t* from = pixels + (a.top + y) * stride + a.left * 3;
                // The surface runs from top to bottom and the copy is filled from its last row
                // backwards: with h = 20, row 0 goes to row 19. The byte count leaves out the
                // padding, as the two strides differ.
                std::memcpy(copy->GetBits() + (h - 1 - y) * target, from, static_cast<size_t>(w) * 3);
            }
            ownerBars_[which][pass] = std::move(copy);
        }
    }
    ::SelectClipRgn(dc, nullptr);
    ::DeleteObject(clip);
    ::SelectObject(dc, old);
    ::DeleteObject(surface);
    ::DeleteDC(dc);
}

// The order matters: the window takes its full size, the owner's strips and the skin files are
// made ready, the faders take them as skins, and then the children are placed. In the 0x4000 mode
// the window finally shrinks by the room given back.
void CQZTreeListCtrl::ApplyLayout() {
    MarkLayoutInvalid();
    // Set around the move so that SetAreaRect, if reached from it, does not apply a layout again.
    layoutMoving_ = true;
    MoveControlWindow(areas_.control);
    layoutMoving_ = false;
    DrawOwnerScrollBarBackgrounds();
    LoadSkinBitmaps();
    // Runs until both faders exist. When the style asks for just one bar the other pointer stays
    // null, so the set-up is repeated at every layout and the skin follows the new areas.
    if ((style_ & kTLStyleStandardScrollBars) == 0 && (faders_[0] == nullptr || faders_[1] == nullptr)) SetUpFaders();
    PlaceChildren();
    if ((exStyle_ & 0x4000) != 0) {
        const RECT r{areas_.control.left, areas_.control.top, areas_.control.right - givenBack_.cx,
                     areas_.control.bottom - givenBack_.cy};
        layoutMoving_ = true;
        MoveControlWindow(r);
        layoutMoving_ = false;
    }
}

// Makes or refreshes the fader of each wanted bar and destroys that of an unwanted one. An
// existing fader keeps its window and gets its skin anew; its position on screen is left to
// PlaceChildren.
void CQZTreeListCtrl::SetUpFaders() {
    if (m_hWnd == nullptr) return;
    for (int which = 0; which < 2; ++which) {
        const bool wanted = (style_ & (which == 0 ? kTLStyleVScroll : kTLStyleHScroll)) != 0;
        auto& fader = faders_[which];
        if (!wanted) {
            fader.reset();
            continue;
        }
        const RECT& area = which == 0 ? areas_.vscroll : areas_.hscroll;
        const UINT id = which == 0 ? 1006 : 1007;
        if (fader == nullptr) {
            fader = std::make_unique<CQZ_Fader>();
            fader->CreateFader(this, area, id);
        }
        QZBitmapPlacement placement;
        // The 10 pixel borders lie at the two ends of the bar, along its length: top and bottom
        // for the vertical one, left and right for the horizontal one.
        placement.borders = which == 0 ? RECT{0, 10, 0, 10} : RECT{10, 0, 10, 0};
        placement.leftMode = placement.topMode = placement.rightMode = placement.bottomMode = 1;
        placement.centerMode = 1;
        fader->SetGenericOptions(placement, 0);
        fader->SetGenericOptions(placement, 1);
        scrollOptions_[which][0] |= 0x400000;
        const int barWidth = area.right - area.left, barHeight = area.bottom - area.top;
        const CQZ_DIB* normal = background_.get();
        const CQZ_DIB* pushed = pressed_.get();
        // Where the bar's part lies within the picture. The general background covers the control,
        // so the bar's own area is used; an owner's strip holds nothing but the bar and therefore
        // starts at 0, 0.
        RECT source = area;
        if (ownerBars_[which][0] != nullptr) {
            normal = ownerBars_[which][0].get();
            pushed = ownerBars_[which][1].get();
            source = RECT{0, 0, barWidth, barHeight};
        }
        QZFaderBitmapsInit skin;
        skin.id = id;
        skin.parent = this;
        skin.background = normal;
        skin.thumb = pushed;
        skin.flags = scrollOptions_[which][0];
        // This rectangle carries left, top, width and height, not four edges: a source of
        // {280,0,296,200} is passed as {280,0,16,200}.
        skin.backgroundPlacement = RECT{source.left, source.top, source.right - source.left, source.bottom - source.top};
        // As thick as the bar and 10 long to begin with; UpdateScrollBars sets the length that
        // matches the content.
        skin.thumbWidth = which == 0 ? barWidth : 10;
        skin.thumbHeight = which == 0 ? 10 : barHeight;
        skin.extendedFlags = scrollOptions_[which][1];
        skin.markDirty = true;
        fader->InitWithBitmaps(skin);
    }
}

void CQZTreeListCtrl::PlaceHeader() {
    if ((style_ & kTLStyleHeader) == 0 || header_.m_hWnd == nullptr) return;
    // Moved left by the horizontal scroll position and widened by it, so that
    // its columns stay over theirs.
    const RECT& h = areas_.header;
    // With a scroll position of 30 and an area from 0 to 200 the window starts at -30 and is 230
    // wide, so its right edge stays at 200. Whenever scroll_.x changes the header has to be placed
    // again, as ClampScrollPositions does.
    header_.SetWindowPos(nullptr, h.left - scroll_.x, h.top, h.right - h.left + scroll_.x, h.bottom - h.top,
                         SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW |
                             (headerHidden_ ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
    header_.InvalidateInParent();
}

// Moves the header and whichever kind of bar the style selects to the stored areas. Bars without a
// window are passed over, so this may run before they are created.
void CQZTreeListCtrl::PlaceChildren() {
    PlaceHeader();
    for (int which = 0; which < 2; ++which) {
        const RECT& area = which == 0 ? areas_.vscroll : areas_.hscroll;
        CWnd* bar = nullptr;
        if ((style_ & kTLStyleStandardScrollBars) != 0) bar = scrollBars_[which].m_hWnd != nullptr ? &scrollBars_[which] : nullptr;
        else if (faders_[which] != nullptr && faders_[which]->m_hWnd != nullptr) bar = faders_[which].get();
        if (bar != nullptr) {
            // After the move the bar is also raised above its siblings, without taking the
            // activation.
            bar->MoveWindow(area, TRUE);
            ::SetWindowPos(bar->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
    }
}

void CQZTreeListCtrl::CreateHeaderWindow() {
    // Harmless to repeat: an existing header is kept, and without a control window there is no
    // parent to create it in.
    if (header_.m_hWnd != nullptr || m_hWnd == nullptr) return;
    const DWORD style = WS_CHILD | WS_VISIBLE | CCS_TOP | HDS_BUTTONS | HDS_HOTTRACK | HDS_DRAGDROP | HDS_FULLDRAG;
    if (!header_.Create(style, areas_.header, this, 1005)) return;
    header_.SetFont(MakeTreeListHeaderFont().release());
    HDITEM column{};
    column.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
    column.cxy = 200;
    // pszText points to characters that are not const, so the text sits in a local array and not
    // in a literal.
    char text[] = "Hierarchie";
    column.pszText = text;
    column.fmt = HDF_CENTER | HDF_STRING;
    column.lParam = 0;
    header_.InsertItem(0, &column);
}

// Leaving the standard style hides the bars and keeps their windows, so returning to it just shows
// them again.
void CQZTreeListCtrl::UpdateStandardScrollBars() {
    if (m_hWnd == nullptr) return;
    if ((style_ & kTLStyleStandardScrollBars) == 0) {
        for (auto& bar : scrollBars_) {
            if (bar.m_hWnd != nullptr) bar.Show(SW_HIDE);
        }
        return;
    }
    if (scrollBars_[0].m_hWnd == nullptr) {
        scrollBars_[0].Create(WS_CHILD | WS_VISIBLE | SBS_VERT | SBS_RIGHTALIGN, areas_.vscroll, this, 1003);
        // A first range, which holds until UpdateScrollBars sets the one that matches the content;
        // the same goes for the horizontal bar below.
        scrollBars_[0].SetScrollRange(0, 100, FALSE);
    }
    if (scrollBars_[1].m_hWnd == nullptr) {
        scrollBars_[1].Create(WS_CHILD | WS_VISIBLE | SBS_HORZ | SBS_BOTTOMALIGN, areas_.hscroll, this, 1004);
        scrollBars_[1].SetScrollRange(0, 1500, FALSE);
    }
    for (auto& bar : scrollBars_) bar.Show(SW_SHOW);
}

// The picture decides the size of the control: its top left corner stays, and right and bottom
// follow the picture, for the normal and the pressed one alike.
BOOL CQZTreeListCtrl::SetBackgroundBitmap(const BITMAPINFO* header, const void* bits, BOOL pressed) {
    if (header == nullptr || bits == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    auto image = std::make_unique<CQZ_DIB>();
    if (image->CopyFromBitmapInfo(header, static_cast<const uint8_t*>(bits)) == 0) return FALSE;
    areas_.control.right = areas_.control.left + image->GetWidth();
    // The height may be negative for a picture stored from top to bottom.
    areas_.control.bottom = areas_.control.top + std::abs(image->GetHeight());
    (pressed ? pressed_ : background_) = std::move(image);
    // A copy, since SetAreaRect writes areas_.control while reading its argument.
    const RECT control = areas_.control;
    SetAreaRect(kTLAreaControl | kTLAreaApplyLayout, &control);
    return TRUE;
}

// ---- Sizes ----

int CQZTreeListCtrl::AutomaticHeight() {
    // -1 stands for no height known, which is the result when neither itemHeight_ nor a font is
    // set; the layout loops raise it to 1. An explicit itemHeight_ takes precedence over the font.
    int height = -1;
    if (itemHeight_ != -1) {
        height = itemHeight_;
    } else if (font_ != nullptr && font_->m_hObject != nullptr) {
        LOGFONT lf{};
        ::GetObject(font_->m_hObject, sizeof lf, &lf);
        // lfHeight is negative when it gives the character height, hence the absolute value: -13
        // leads to a row of 16.
        height = std::abs(lf.lfHeight) + 3;
    }
    if ((style_ & kTLStyleSystemSelection) != 0) height = std::max<int>(height, cellSize_.cy);
    return height;
}

// In measured mode the owner is asked once per item and the answer is kept until InvalidateLayout
// clears it. Otherwise the view mode decides. A null item asks for the general row height, which
// the scroll buttons use as their step.
int CQZTreeListCtrl::RowHeight(TreeElement* item) {
    if ((style_ & kTLStyleMeasuredItems) != 0) {
        if (item == nullptr) return itemHeight_;
        if (item->measuredHeight < 0) {
            tagsTLCNMeasureMessageData record;
            record.item = HandleOfTreeElement(item);
            const bool messageOut = notifyMessage_ > 0 && notifyTarget_ != nullptr && (exStyle_ & 0x1) == 0;
            // Notify returning 0 can also mean that nobody was there to answer. The record is
            // therefore trusted only if a message target or the 0x2 route could have filled it in.
            const bool someoneAsked = messageOut || ((exStyle_ & 0x2) != 0 && !IsEmpty());
            if (Notify(kTLNMeasureItem, reinterpret_cast<LPARAM>(&record)) == 0 && someoneAsked) {
                item->measuredWidth = record.width;
                item->measuredHeight = record.height;
            } else {
                // Nothing is stored here, so the owner is asked again the next time this height is
                // needed.
                return itemHeight_;
            }
        }
        return item->measuredHeight;
    }
    // During a layout pass the height was worked out once up front, which saves reading the font
    // for every row.
    const int automatic = pass_.active ? pass_.automaticHeight : AutomaticHeight();
    switch (viewMode_) {
        case 0: return automatic;
        case 1: return cellSize_.cy;
        // In the mixed view an item with children is a heading with a text row's height, while one
        // without is as tall as a cell.
        case 3: return item == nullptr || item->children.count > 0 ? automatic : cellSize_.cy;
        default: return itemHeight_;
    }
}

// Returns the width from the item's indented left edge. Sums are made from the left edge of the
// content, and the indent is taken off at the end. With an indent of 16 at depth 2, text 60 wide
// and an items area of 200, 60 + 32 + 5 = 97 is raised to 200 and 168 is returned, so the row ends
// at 32 + 168 = 200.
int CQZTreeListCtrl::ItemWidth(TreeElement* item, int depth) {
    const int indent = indent_ * depth;
    int width;
    const int headerWidth = pass_.active ? pass_.headerWidth
                            : ((style_ & kTLStyleHeader) != 0 && header_.m_hWnd != nullptr ? header_.GetTotalWidth() : -1);
    // A header sets one width for all rows, ahead of the measured width and the text; -1 means
    // there is no header.
    if (headerWidth >= 0) {
        width = headerWidth;
    } else if (item->measuredWidth >= 0) {
        width = item->measuredWidth;
    } else {
        SIZE extent{0, 0};
        if (pass_.dc != nullptr) {
            ::GetTextExtentPoint32(*pass_.dc, item->text, -1, &extent);
        } else if (m_hWnd != nullptr && font_ != nullptr) {
            CClientDC dc(this);
            CFont* old = dc.SelectObject(font_.get());
            ::GetTextExtentPoint32(dc, item->text, -1, &extent);
            // The old font goes back before the device context is destroyed, so that font_ is not
            // left selected in it.
            dc.SelectObject(old);
        }
        width = extent.cx + indent + 5;
        if ((style_ & (kTLStyleExpanders | kTLStyleTreeLines)) != 0) width += stateSlotWidth_;
        // An item with neither state bit has no box and reserves no room for one.
        if ((style_ & kTLStyleCheckBoxes) != 0 && (item->state & (kTreeItemChecked | kTreeItemUnchecked)) != 0) {
            width += stateSlotWidth_;
        }
        // Selected and unselected items use different images, so an item having just one of them
        // changes its width with the selection.
        const bool selected = (item->state & kTreeItemSelected) != 0;
        if ((item->image >= 0 && !selected && images_[0] != nullptr) ||
            (item->selectedImage >= 0 && selected && images_[1] != nullptr)) {
            width += smallImageSize_.cx + 1;
        }
    }
    // Rows reach at least across the items area, even when the text is shorter.
    width = std::max(width, ItemsWidth());
    return width - indent;
}

// ---- Positions ----

void CQZTreeListCtrl::ValidateLayout() {
    // Showing or hiding a scroll bar changes the items area, so positions and
    // bars are computed again until both hold (a bar that would come and go
    // for ever stops after a few rounds).
    for (int round = 0; !layoutValid_ && round < 4; ++round) {
        // Set before the work, so that a nested ValidateLayout returns at once, and so that
        // AutoShowScrollBar can clear it again through MarkLayoutInvalid and thereby ask for
        // another round.
        layoutValid_ = true;
        ++layoutPasses_;
        std::unique_ptr<CClientDC> dc;
        if (m_hWnd != nullptr && font_ != nullptr) dc = std::make_unique<CClientDC>(this);
        CFont* oldFont = dc != nullptr ? dc->SelectObject(font_.get()) : nullptr;
        // Values shared by all items are put into pass_ once; RowHeight and ItemWidth read them
        // while pass_.active is set.
        pass_.headerWidth =
            (style_ & kTLStyleHeader) != 0 && header_.m_hWnd != nullptr ? header_.GetTotalWidth() : -1;
        pass_.automaticHeight = AutomaticHeight();
        pass_.dc = dc.get();
        pass_.active = true;
        switch (viewMode_) {
            case 0: LayoutRows(); break;
            case 1: LayoutCells(); break;
            case 3: LayoutMixed(); break;
            default: contentWidth_ = contentHeight_ = 0; break;
        }
        // Reset before the device context goes away, because pass_.dc points to it. After that
        // RowHeight and ItemWidth work out their values themselves.
        pass_ = LayoutPass{};
        if (dc != nullptr) dc->SelectObject(oldFont);
        // The bars have to be updated after new extents, and the positions clamped first, because
        // the bars display scroll_.
        scrollValid_ = false;
        ClampScrollPositions();
        UpdateScrollBars();
    }
    // Reached with the flag still false if the fourth round changed an area again; the last
    // positions are then accepted.
    layoutValid_ = true;
}

// Keeps the view inside the content: with 500 pixels of content and a page of 200 the largest
// position is 300, so 350 becomes 300. Content smaller than the page puts the position back to 0.
void CQZTreeListCtrl::ClampScrollPositions() {
    const int maxX = std::max(0, std::max(contentWidth_, 1) - ItemsWidth());
    const int maxY = std::max(0, std::max(contentHeight_, 1) - ItemsHeight());
    const LONG oldX = scroll_.x;
    scroll_.x = std::clamp<LONG>(scroll_.x, 0, maxX);
    scroll_.y = std::clamp<LONG>(scroll_.y, 0, maxY);
    if (scroll_.x != oldX) PlaceHeader();
}

// One row per shown item, top to bottom, in content coordinates that ignore the scroll position.
// Items that are not reached keep their former rectangles.
void CQZTreeListCtrl::LayoutRows() {
    int y = 0, right = 0;
    // Depth-first over the shown items in display order, with an explicit
    // stack so that deep trees cannot exhaust the call stack.
    struct Frame {
        TreeElement* item;
        int depth;
    };
    std::vector<Frame> stack;
    // Pushed from the last to the first, so that the first sibling is taken off the stack first;
    // children are pushed in the same way below and so come out before the next sibling.
    for (TreeElement* c = root_->children.tail; c != nullptr; c = c->prev) stack.push_back({c, 0});
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        TreeElement* e = f.item;
        // Its children are not pushed either, so an item that is not shown hides its whole branch.
        if ((e->state & kTreeItemShown) == 0) continue;
        // At least 1, so that an unknown height of -1 cannot make the rows run backwards.
        const int height = std::max(1, RowHeight(e));
        e->rect.left = indent_ * f.depth;
        e->rect.top = y;
        e->rect.right = e->rect.left + ItemWidth(e, f.depth);
        e->rect.bottom = y + height;
        y = e->rect.bottom;
        right = std::max<int>(right, e->rect.right);
        if ((e->state & kTreeItemExpanded) != 0) {
            for (TreeElement* c = e->children.tail; c != nullptr; c = c->prev) stack.push_back({c, f.depth + 1});
        }
    }
    contentWidth_ = right;
    contentHeight_ = y;
}

// Lays siblings out as equal cells, starting at startY. Arrangement 1 fills rows from left to
// right, arrangement 2 fills columns from top to bottom. endY is set anew, while `right` is only
// ever raised, so the mixed view can carry it from group to group.
void CQZTreeListCtrl::PlaceCells(TreeElement* first, int startY, int& endY, int& right) {
    const int cw = CellWidthForLayout(), ch = CellHeightForLayout();
    int x = 0, y = startY;
    int inRow = 0;
    endY = startY;
    for (TreeElement* e = first; e != nullptr; e = e->next) {
        // With another arrangement an error is recorded for each item and the rectangles stay
        // untouched.
        if (arrangement_ != 1 && arrangement_ != 2) {
            RecordError(E_INVALIDARG, __LINE__);
            continue;
        }
        e->rect = RECT{x, y, x + cw, y + ch};
        right = std::max<int>(right, x + cw);
        // Taken from the placed cell and not from y, since y may already have moved on to a row
        // that stays empty.
        endY = std::max<int>(endY, y + ch);
        ++inRow;
        if (arrangement_ == 1) {
            x += cw;
            // Tested after placing, so even a narrow area gets one cell per row. With an area of
            // 200 and cells of 60, x runs 0, 60, 120; the next cell would end at 240, so the row
            // closes after three.
            if (x + cw > ItemsWidth()) {
                x = 0;
                y += ch;
                inRow = 0;
            }
        } else {
            y += ch;
            // The same test downwards: with a height of 100 and cells of 40 a column takes two
            // cells, as a third would end at 120.
            if (y + ch > startY + ItemsHeight()) {
                y = startY;
                x += cw;
            }
        }
    }
    (void)inRow;
}

void CQZTreeListCtrl::LayoutCells() {
    int endY = 0, right = 0;
    PlaceCells(root_->children.head, 0, endY, right);
    contentWidth_ = right;
    contentHeight_ = endY;
}

// Top-level items are rows, and the children of an expanded one follow beneath it as a block of
// cells. Deeper levels get no position here.
void CQZTreeListCtrl::LayoutMixed() {
    int y = 0, right = 0;
    for (TreeElement* e = root_->children.head; e != nullptr; e = e->next) {
        const int height = std::max(1, RowHeight(e));
        e->rect = RECT{0, y, ItemWidth(e, 0), y + height};
        right = std::max<int>(right, e->rect.right);
        y += height;
        if ((e->state & kTreeItemExpanded) != 0 && e->children.count > 0) {
            int endY = y;
            PlaceCells(e->children.head, y, endY, right);
            // The last row of cells ends where its cells end.
            y = endY;
        }
    }
    contentWidth_ = right;
    contentHeight_ = y;
}

// Never below 1, even for an empty tree or an extent still unknown, so callers may divide by it.
int CQZTreeListCtrl::ContentWidth() {
    ValidateLayout();
    return contentWidth_ < 0 ? 1 : std::max(contentWidth_, 1);
}

int CQZTreeListCtrl::ContentHeight() {
    ValidateLayout();
    return contentHeight_ < 0 ? 1 : std::max(contentHeight_, 1);
}

BOOL CQZTreeListCtrl::GetItemRect(HTREEITEM item, RECT* rect, BOOL /*reserved*/) {
    TreeElement* e = TreeElementFromHandle(item);
    // Unlike a plain miss, a null rectangle or unknown handle is also recorded as an error.
    if (e == nullptr || rect == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    ValidateLayout();
    *rect = Moved(e->rect, -scroll_.x, -scroll_.y);
    return TRUE;
}

// For rows and for cells this is how many whole ones fit the height. The mixed view has uneven
// heights and is walked from the top row on, adding heights until the area is full.
UINT CQZTreeListCtrl::GetVisibleCount() {
    const int height = ItemsHeight();
    if (height <= 0) return 0;
    switch (viewMode_) {
        case 0: return static_cast<UINT>(height / std::max(1, RowHeight(nullptr)));
        case 1: return static_cast<UINT>(height / CellHeightForLayout());
        case 3: {
            ValidateLayout();
            int sum = 0;
            UINT rows = 0;
            TreeElement* top = topRow_ != nullptr ? topRow_ : root_->children.head;
            for (TreeElement* e = top; e != nullptr; e = e->next) {
                sum += std::max(1, RowHeight(e));
                ++rows;
                if (sum >= height) break;
                if ((e->state & kTreeItemExpanded) != 0 && e->children.count > 0) {
                    int cellRows = 0;
                    int lastTop = -1;
                    for (TreeElement* c = e->children.head; c != nullptr; c = c->next) {
                        // Cells side by side share a top, so a change of top starts a new row:
                        // tops of 20, 20 and 60 give two.
                        if (c->rect.top != lastTop) ++cellRows, lastTop = c->rect.top;
                    }
                    for (int r = 0; r < cellRows; ++r) {
                        sum += CellHeightForLayout();
                        if (sum >= height) return rows;
                        ++rows;
                    }
                }
            }
            return rows;
        }
        default: return 0;
    }
}

// The right edge of the first `count` columns, measured from the control's left, which is why the
// sum starts at the header's own left. A count above the number of columns is cut down to it; a
// count of 0 gives 0 without that offset.
int CQZTreeListCtrl::GetColumnsWidth(int count) {
    if ((style_ & kTLStyleHeader) == 0 || count == 0 || header_.m_hWnd == nullptr) return 0;
    int width = areas_.header.left;
    const int columns = header_.GetItemCount();
    for (int i = 0; i < std::min(count, columns); ++i) {
        // Columns can be dragged into another order, so the place on screen is translated into the
        // column's index.
        HDITEM column{};
        column.mask = HDI_WIDTH;
        if (header_.GetItem(header_.OrderToIndex(i), &column)) width += column.cxy;
    }
    return width;
}

// Counts rows by changes of top between successive shown items, so cells in one row count once.
// The count covers the descendants of `start`, or the whole tree if that is unknown, and ends with
// the row of `stop`; without a valid `stop` it runs to the end.
int CQZTreeListCtrl::RowCount(HTREEITEM start, HTREEITEM stop) {
    ValidateLayout();
    TreeElement* from = TreeElementFromHandle(start);
    if (from == nullptr) from = root_.get();
    TreeElement* until = TreeElementFromHandle(stop);
    const bool descend = viewMode_ == 0 || viewMode_ == 3;
    int rows = 0;
    bool first = true;
    LONG lastTop = 0;
    std::vector<TreeElement*> stack;
    for (TreeElement* c = from->children.tail; c != nullptr; c = c->prev) stack.push_back(c);
    while (!stack.empty()) {
        TreeElement* e = stack.back();
        stack.pop_back();
        if ((e->state & kTreeItemShown) == 0) continue;
        if (first || e->rect.top != lastTop) ++rows;
        first = false;
        lastTop = e->rect.top;
        // Tested after counting, so the row of the stop item is included.
        if (e == until) break;
        if (descend && (e->state & kTreeItemExpanded) != 0) {
            for (TreeElement* c = e->children.tail; c != nullptr; c = c->prev) stack.push_back(c);
        }
    }
    return rows;
}

CSize CQZTreeListCtrl::GridExtent() {
    const int rowsOfItems = RowCount(nullptr, nullptr);
    if (arrangement_ == 2 && viewMode_ == 1) {
        const int rows = cellSize_.cy > 0 ? ItemsHeight() / cellSize_.cy : 0;
        if (rows <= 0) return CSize(rowsOfItems, 0);
        // With one row all cells have the same top and RowCount gives 1, so the number of columns
        // comes from itemCount_.
        if (rows == 1) return CSize(itemCount_, 1);
        // Neighbours within a column differ in top, so RowCount gives one per item here. Seven
        // items in columns of three make 7 / 3 = 2 full columns, plus one for the remainder: 3 by
        // 3.
        return CSize(rowsOfItems / rows + (itemCount_ % rows != 0 ? 1 : 0), rows);
    }
    if (arrangement_ == 2) return CSize(rowsOfItems, 1);
    return CSize(1, rowsOfItems);
}

// The distance from x back to the previous column edge. With columns of 100 and x = 250, two
// columns are taken off and 50 is left. On an edge, x = 200, the result is the whole column of
// 100, because a column as wide as the remainder ends the loop. Without a header x itself is
// returned.
int CQZTreeListCtrl::StepLeft(int x) {
    if (header_.m_hWnd == nullptr) return x;
    int left = x;
    const int count = header_.GetItemCount();
    for (int order = 0; order < count; ++order) {
        HDITEM column{};
        column.mask = HDI_WIDTH;
        if (!header_.GetItem(header_.OrderToIndex(order), &column) || column.cxy >= left) break;
        left -= column.cxy;
    }
    return left;
}

// The distance that brings the next cut-off column fully into view. With a header area of 250, x =
// 0 and columns of 100 the sum runs -250, -150, -50, 50, so the step is 50. 0 means that no column
// ends beyond the right edge.
int CQZTreeListCtrl::StepRight(int x) {
    if (header_.m_hWnd == nullptr) return 0;
    int sum = -(areas_.header.right - areas_.header.left) - x;
    const int count = header_.GetItemCount();
    for (int order = 0; order < count; ++order) {
        HDITEM column{};
        column.mask = HDI_WIDTH;
        if (!header_.GetItem(header_.OrderToIndex(order), &column)) break;
        sum += column.cxy;
        if (sum > 0) return sum;
    }
    return 0;
}

// Turns a wanted size of the items area into a control rectangle by keeping the room around the
// items. With a control 300 wide and items 280 wide, a wanted 400 becomes 420. Only the size of
// the input counts; the corner is the control's own.
void CQZTreeListCtrl::CalcControlRect(RECT* rect) {
    if (rect == nullptr) return;
    const int wantedWidth = rect->right - rect->left, wantedHeight = rect->bottom - rect->top;
    *rect = RECT{areas_.control.left, areas_.control.top,
                 areas_.control.right - ItemsWidth() + wantedWidth,
                 areas_.control.bottom - ItemsHeight() + wantedHeight};
}

// ---- Scroll buttons and hover ----

int CQZTreeListCtrl::ScrollButtonAt(POINT client) const {
    // Empty areas are passed over, so a button without room cannot be hit; where areas overlap,
    // the first in the table wins.
    for (int i = 0; i < 4; ++i) {
        if (!IsEmptyArea(areas_.buttons[i]) && TLPtInRect(areas_.buttons[i], client)) return kButtonNumbers[i];
    }
    return kTLNoScrollButton;
}

int CQZTreeListCtrl::GetHotScrollButton(BOOL* pressed, RECT* rect) {
    if (pressed != nullptr) *pressed = buttonPressed_;
    // Without a hot button the caller's rectangle is left unchanged.
    if (rect != nullptr && hotButton_ != kTLNoScrollButton) {
        for (int i = 0; i < 4; ++i) {
            if (kButtonNumbers[i] == hotButton_) *rect = areas_.buttons[i];
        }
    }
    return hotButton_;
}

void CQZTreeListCtrl::ScrollButtonMouseMove(POINT client) {
    // While a button is down the hot button stays fixed, so the repeat timer and the release still
    // refer to the button that was pressed.
    if (buttonPressed_) return;
    const int hit = ScrollButtonAt(client);
    if (hit == hotButton_) return;
    for (int i = 0; i < 4 && m_hWnd != nullptr; ++i) {
        // Both the button being left and the one being entered are redrawn, which is why
        // hotButton_ changes only after the loop.
        if (kButtonNumbers[i] == hotButton_ || kButtonNumbers[i] == hit) InvalidateRect(&areas_.buttons[i], TRUE);
    }
    hotButton_ = hit;
}

// Acts on hotButton_, so ScrollButtonMouseMove has to have seen the pointer first.
void CQZTreeListCtrl::ScrollButtonPress() {
    if (hotButton_ == kTLNoScrollButton) return;
    buttonPressed_ = true;
    // One step of the line size; line sizes of their own come with scrolling.
    const int step = std::max(1, RowHeight(nullptr));
    POINT p = scroll_;
    // Cells filled column by column grow sideways and do not react to up and down; cells filled
    // row by row do not react to left and right.
    const bool cellColumns = viewMode_ == 1 && arrangement_ == 2, cellRows = viewMode_ == 1 && arrangement_ == 1;
    if (hotButton_ == 2 && !cellColumns) p.y -= step;
    if (hotButton_ == 4 && !cellColumns) p.y += step;
    if (hotButton_ == 8 && !cellRows) p.x -= step;
    if (hotButton_ == 16 && !cellRows) p.x += step;
    SetScrollPos(p, TRUE);
    Notify(kTLNScrollButton, hotButton_);
    // The first repeat comes after 600 ms, and the timer then shortens its own interval.
    repeatTicks_ = 0;
    if (m_hWnd != nullptr) SetTimer(kTLTimerRepeat, ScrollRepeatInterval(0));
}

void CQZTreeListCtrl::ScrollButtonRelease() {
    if (!buttonPressed_) return;
    // The timer is not stopped here: its next tick finds the flag cleared and ends it. hotButton_
    // stays, as the pointer may still be over the button.
    buttonPressed_ = false;
    for (int i = 0; i < 4 && m_hWnd != nullptr; ++i) {
        if (kButtonNumbers[i] == hotButton_) InvalidateRect(&areas_.buttons[i], TRUE);
    }
}

void CQZTreeListCtrl::SetHoverDelay(BOOL enable, UINT milliseconds) {
    hoverArmed_ = enable != FALSE;
    // The delay is counted in hover ticks, one per 100 ms and one more: 450 gives 5, and 0 gives
    // 1, so at least one tick passes.
    hoverDelay_ = static_cast<int>(milliseconds / 100 + 1);
    hoverTicks_ = 0;
    hoverItem_ = nullptr;
}

void CQZTreeListCtrl::HoverMouseMove(POINT client) {
    if (!hoverArmed_) return;
    TreeElement* under = TreeElementFromHandle(HitTest(client.x, client.y, nullptr));
    // Moving within one item does not restart its count.
    if (under == hoverItem_) return;
    // A notification with 0 ends a hover, and is sent only if the item left had reached its delay
    // and so could have been announced.
    if (hoverItem_ != nullptr && hoverTicks_ >= hoverDelay_) Notify(kTLNHoverActivate, 0);
    hoverItem_ = under;
    hoverTicks_ = 0;
}

void CQZTreeListCtrl::OnTreeListTimer(uintptr_t id) {
    if (id == kTLTimerHover) {
        // Comes before the hover checks, so scrolling during a drag also works with hovering
        // switched off.
        DragAutoScroll();
        if (!hoverArmed_ || hoverItem_ == nullptr) return;
        ++hoverTicks_;
        // The test for equality makes the notification come once per stay: the count runs on past
        // the delay and does not match again.
        if (hoverTicks_ != hoverDelay_) return;
        POINT cursor;
        // The pointer may have left without a further mouse move reaching the control. Forgetting
        // the item lets a later move onto it start a new count.
        if (!::GetCursorPos(&cursor) || ::WindowFromPoint(cursor) != m_hWnd) {
            hoverItem_ = nullptr;
            return;
        }
        // The remembered pointer can outlive its item, so the tree is searched for it before a
        // handle is sent out.
        if (ContainsItem(root_.get(), hoverItem_)) Notify(kTLNHoverActivate, reinterpret_cast<LPARAM>(hoverItem_));
    } else if (id == kTLTimerRepeat) {
        if (!buttonPressed_) {
            KillTimer(kTLTimerRepeat);
            repeatTicks_ = 0;
            return;
        }
        const int step = std::max(1, RowHeight(nullptr));
        POINT p = scroll_;
        if (hotButton_ == 2) p.y -= step;
        if (hotButton_ == 4) p.y += step;
        if (hotButton_ == 8) p.x -= step;
        if (hotButton_ == 16) p.x += step;
        SetScrollPos(p, TRUE);
        ++repeatTicks_;
        // Setting a timer whose id is in use replaces its interval, so the repeats speed up
        // without a second timer.
        SetTimer(kTLTimerRepeat, ScrollRepeatInterval(repeatTicks_));
    }
    if (id == kTLTimerSmooth) SmoothScrollStep();
}

// A bar is needed while there is something to scroll: content larger than
// the page. (Content equal to the page scrolls nothing, and rows are always
// at least as wide as the items area, so counting equality as "needed" would
// never let the horizontal bar go.)
bool CQZTreeListCtrl::AutoShowScrollBar(bool vertical, bool needed) {
    CQZ_ScrollBar& bar = scrollBars_[vertical ? 0 : 1];
    const RECT& area = vertical ? areas_.vscroll : areas_.hscroll;
    // The edge where the items end: the near side of the bar's area while it is needed, the far
    // side otherwise. For a vertical bar from 280 to 296 that is 280 or 296, so the items take
    // over the room of a hidden bar.
    const LONG edge = vertical ? (needed ? area.left : area.right) : (needed ? area.top : area.bottom);
    LONG& itemsEdge = vertical ? areas_.items.right : areas_.items.bottom;
    bool changed = itemsEdge != edge;
    itemsEdge = edge;
    if (vertical) {
        // The header and the horizontal bar end at the same edge as the items, so they move along
        // with it.
        changed |= areas_.header.right != edge || areas_.hscroll.right != edge;
        areas_.header.right = edge;
        areas_.hscroll.right = edge;
    } else {
        changed |= areas_.vscroll.bottom != edge;
        areas_.vscroll.bottom = edge;
    }
    if (bar.IsVisible() != needed) bar.Show(needed ? SW_SHOWNA : SW_HIDE);
    // Only a real change marks the layout invalid. Without this test every round of ValidateLayout
    // would call for another.
    if (changed) {
        PlaceChildren();
        MarkLayoutInvalid();
    }
    // Without a horizontal bar the vertical one's update ends the pass.
    return !vertical || (style_ & kTLStyleHScroll) != 0;
}

// Passes the extents, page sizes and positions on to the bars, either standard ones or faders. The
// flag is set first, so a call coming back in through the layout returns at once.
void CQZTreeListCtrl::UpdateScrollBars() {
    if (scrollValid_) return;
    scrollValid_ = true;
    for (int which = 0; which < 2; ++which) {
        const bool vertical = which == 0;
        if ((style_ & (vertical ? kTLStyleVScroll : kTLStyleHScroll)) == 0) continue;
        const int content = vertical ? std::max(contentHeight_, 0) : std::max(contentWidth_, 0);
        const int page = vertical ? ItemsHeight() : ItemsWidth();
        const int position = vertical ? scroll_.y : scroll_.x;
        if ((style_ & kTLStyleStandardScrollBars) != 0) {
            CQZ_ScrollBar& bar = scrollBars_[which];
            if (bar.m_hWnd == nullptr) continue;
            SCROLLINFO info{};
            info.cbSize = sizeof info;
            // The last flag makes a bar with nothing to scroll appear disabled instead of
            // vanishing, so hiding it is left to AutoShowScrollBar.
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
            info.nMin = 0;
            info.nMax = content;
            info.nPage = static_cast<UINT>(std::max(page, 0));
            info.nPos = position;
            bar.SetScrollInfo(&info, TRUE);
            if ((style_ & kTLStyleAutoScrollBars) != 0 && !AutoShowScrollBar(vertical, content > page)) break;
            continue;
        }
        CQZ_Fader* fader = faders_[which].get();
        if (fader == nullptr) continue;
        const int maximum = std::max(0, content - page);
        fader->SetRangeAndDefault(0, maximum, 0);
        if ((style_ & kTLStyleSystemSelection) != 0) fader->HideThumb(maximum == 0);
        // The vertical fader runs from bottom to top.
        if ((fader->GetDesignState() & kFaderDragging) == 0)
            fader->SetPosClamped(vertical ? std::max(0, maximum - position) : position, false, true);
        const RECT& area = vertical ? areas_.vscroll : areas_.hscroll;
        const int track = vertical ? area.bottom - area.top : area.right - area.left;
        int thumb = track;
        if (content > 0) {
            // The thumb takes the share of the track that the page has of the content: 200 * 100 /
            // 400 = 50. It is at least 15 long, so 200 * 100 / 4000 = 5 becomes 15. The product is
            // formed in 64 bits, as it can exceed an int with tall content.
            const int64_t scaled = static_cast<int64_t>(track) * page / content;
            thumb = scaled > 14 ? static_cast<int>(scaled) : 15;
        }
        // An area without length has no track to divide by.
        if (track > 0) fader->SetThumbSizePercent(100.0 * thumb / track);
        fader->SetPageSize(page);
        fader->Refresh(false);
        if ((exStyle_ & 0x4000) != 0) AutoHideRoom(vertical, maximum > 0);
    }
}

// Moves the room of an unneeded bar out of the window. With the control ending at 300 and a room
// of 16, the area grows to 316 and givenBack_ to 16, so ApplyLayout leaves the window at 300 with
// the strip beyond its edge. When the bar is needed again both go back to 300 and 0.
void CQZTreeListCtrl::AutoHideRoom(bool vertical, bool needed) {
    const int which = vertical ? 0 : 1;
    // These bits keep the room of a bar in place even when there is nothing to scroll.
    const bool kept = (exStyle_ & (vertical ? 0x10000 : 0x8000)) != 0;
    LONG& edge = vertical ? areas_.control.right : areas_.control.bottom;
    LONG& given = vertical ? givenBack_.cx : givenBack_.cy;
    if ((needed || kept) && !roomHeld_[which]) {
        autoHideMoving_ = true;
        MoveControlWindow(areas_.control);
        autoHideMoving_ = false;
        edge -= given;
        given = 0;
        // Changed before ApplyLayout, so that an update of the bars reached from there finds the
        // room already held and does not adjust it twice.
        roomHeld_[which] = true;
        ApplyLayout();
    } else if (!needed && !kept && roomHeld_[which]) {
        autoHideMoving_ = true;
        MoveControlWindow(areas_.control);
        autoHideMoving_ = false;
        const RECT& bar = vertical ? areas_.vscroll : areas_.hscroll;
        const RECT& r = areas_.hiddenRoom;
        const bool roomSet = r.left != 0 || r.top != 0 || r.right != 0 || r.bottom != 0;
        const LONG controlSize = vertical ? areas_.control.right - areas_.control.left
                                          : areas_.control.bottom - areas_.control.top;
        // A hidden room set by the owner takes precedence. Otherwise the room reaches from the
        // bar's near edge to the control's far one: a width of 300 and a bar at 284 give 16. The
        // size is used because bar areas are relative to the control.
        const LONG room = roomSet ? (vertical ? areas_.hiddenRoom.right : areas_.hiddenRoom.bottom)
                                  : controlSize - (vertical ? bar.left : bar.top);
        // Leaves roomHeld_ set, so the next update of the bars tries again.
        if (room <= 0) return;
        edge += room;
        given += room;
        roomHeld_[which] = false;
        ApplyLayout();
        (vertical ? scroll_.y : scroll_.x) = 0;
    }
}
