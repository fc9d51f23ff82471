/*
 * Shows a content window through a smaller viewport window and keeps three things in step: the
 * content's position, the scroll bars and the holding dialog's layout. Attach loads the view's
 * layout, during which the designer callbacks create and place the viewport, then finds the bars
 * and hands the content to SetContent. A bar movement moves the content, while moves and size
 * changes reported by the content or the viewport come back through OnPropertyChanged and refresh
 * the bars. The shared state lives in the Viewport object, whose busy flag stops these
 * notifications from nesting.
 */
#include "gui/controls/scrollview/scroll_view.h"

#include <algorithm>

#include "core/files/path_helpers.h"
#include "gui/controls/base/gui_utils.h"
#include "gui/drawing/objects/static_gui_base.h"

namespace {

// A window's rectangle in another window's client coordinates.
RECT RectIn(HWND window, HWND reference) {
    RECT r{0, 0, 0, 0};
    if (window == nullptr) return r;
    ::GetWindowRect(window, &r);
    // A RECT is laid out as two POINTs, so one call converts both corners from screen coordinates.
    // Without a reference the result stays in screen coordinates.
    if (reference != nullptr) ::MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Range 0 to the content's extent, the viewport's extent as page.
void SetBarInfo(CQZ_ScrollBar* bar, int content, int page, int position) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = content;
    info.nPage = static_cast<UINT>(page);
    info.nPos = position;
    bar->SetScrollInfo(&info, TRUE);
}

}  // namespace

CQZ_ScrollView::CQZ_ScrollView(CWnd* parent) : viewport_(std::make_unique<Viewport>()) {
    HWND parentWindow = parent != nullptr ? parent->m_hWnd : nullptr;
    // The id is passed in the menu argument of CreateEx, which is how Win32 takes a child window's
    // control id. If creation fails, m_hWnd stays null and Attach returns false.
    const UINT id = parentWindow != nullptr ? FindFreeControlId(parentWindow) : 0;
    if (CreateEx(WS_EX_CONTROLPARENT, nullptr, "QZ ScrollView Control",
                 WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 10, 10, parentWindow,
                 reinterpret_cast<HMENU>(static_cast<intptr_t>(id)))) {
        ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    }
}

CQZ_ScrollView::~CQZ_ScrollView() {
    // Must run while viewport_ still exists, because the listeners to remove are found through the
    // content pointer stored there.
    SetContent(nullptr);
    Viewport& v = *viewport_;
    for (CQZ_ScrollBar* bar : {v.horizontalBar, v.verticalBar})
        if (bar != nullptr) bar->RemoveListenerIfSet(static_cast<CQZ_ScrollBarListener*>(this));
    static_cast<CQZ_ControlBase&>(v).RemoveListenerIfSet(static_cast<CQZPropertyChangedListener*>(this));
    Designer().RemoveListenerIfSet(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
    // The viewport's window is a child of this one and is destroyed with it, so the Viewport
    // object has to outlive this call and is released only afterwards.
    if (m_hWnd != nullptr) DestroyWindow();
    viewport_.reset();
}

bool CQZ_ScrollView::Attach(const char* layoutPath, CWnd* content) {
    if (layoutPath == nullptr || *layoutPath == '\0' || m_hWnd == nullptr) return false;
    const PathParts parts = SplitPathParts(layoutPath);
    const std::string folder = parts.drive + parts.folder;
    const std::string file = parts.title + parts.extension;
    // A path that names only a folder is refused, since the layout is loaded by folder and file
    // name separately.
    if (file.empty()) return false;
    // Registered before LoadLayout because the callbacks that supply the viewport for the
    // "unknown" control arrive through the designer.
    Designer().AddListenerForEvents(static_cast<CQZ_BeautyDialogDesignerListener*>(this), 0);
    if (!LoadLayout(folder.c_str(), file.c_str(), this)) return false;
    Viewport& v = *viewport_;
    for (int i = 0; i < GetControlEntryCount(); ++i) {
        QZLayoutControlEntry entry;
        if (!CopyControlEntry(i, &entry)) continue;
        auto* bar = dynamic_cast<CQZ_ScrollBar*>(entry.control);
        // Entries that are not scroll bars give a null cast and are skipped. If several bars carry
        // the same direction flag, the last one in the list is kept.
        if (bar == nullptr) continue;
        const uint32_t flags = bar->GetDesignStyle();
        if ((flags & QZSB_FLAG_HORIZONTAL) != 0) v.horizontalBar = bar;
        if ((flags & QZSB_FLAG_VERTICAL) != 0) v.verticalBar = bar;
        bar->AddListenerForEvents(static_cast<CQZ_ScrollBarListener*>(this), 0);
    }
    // Content comes last so that the viewport and both bar pointers are set when SetContent
    // refreshes the bars. Having no content counts as success.
    return content == nullptr || SetContent(content);
}

CQZ_BeautyDialog* CQZ_ScrollView::SkinnedContent() const {
    return dynamic_cast<CQZ_BeautyDialog*>(viewport_->content);
}

bool CQZ_ScrollView::SetContent(CWnd* window) {
    Viewport& v = *viewport_;
    // The old listeners are removed before the pointer is cleared, since SkinnedContent reads
    // v.content. The old window is only forgotten: it is neither destroyed nor given another
    // parent here.
    if (CQZ_BeautyDialog* skinned = SkinnedContent())
        skinned->Designer().RemoveListenerIfSet(static_cast<CQZ_BeautyDialogDesignerListener*>(this));
    if (auto* base = dynamic_cast<CQZ_ControlBase*>(v.content))
        base->RemoveListenerIfSet(static_cast<CQZPropertyChangedListener*>(this));
    v.content = nullptr;
    if (window == nullptr) return false;
    v.content = window;
    // Only content derived from CQZ_ControlBase gets the property listener, and only a skinned
    // dialog also gets the designer listener that limits its moves. Any other window can still be
    // scrolled by the bars.
    if (auto* base = dynamic_cast<CQZ_ControlBase*>(window))
        base->AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(this), 0);
    if (window->m_hWnd != nullptr && v.m_hWnd != nullptr) ::SetParent(window->m_hWnd, v.m_hWnd);
    if (CQZ_BeautyDialog* skinned = SkinnedContent())
        skinned->Designer().AddListenerForEvents(static_cast<CQZ_BeautyDialogDesignerListener*>(this), 0);
    // The bars and the holder's anchor set fit the new content at once, not
    // only after its first move or size change.
    UpdateScrollBars(true);
    return true;
}

RECT CQZ_ScrollView::ContentRect() const {
    const Viewport& v = *viewport_;
    return RectIn(v.content != nullptr ? v.content->m_hWnd : nullptr, v.m_hWnd);
}

void CQZ_ScrollView::UpdateScrollBars(bool applyLayout) {
    Viewport& v = *viewport_;
    if (v.content == nullptr || v.content->m_hWnd == nullptr || v.m_hWnd == nullptr) return;
    CQZLayoutManager* layout = nullptr;
    // The permanent handle map yields only windows that already have a lasting CWnd object, so the
    // cast can find the real dialog class. With any other parent layout stays null and just the
    // bars are updated.
    if (auto* holder = dynamic_cast<CQZ_BeautyDialog*>(CWnd::FromHandlePermanent(::GetParent(m_hWnd))))
        layout = holder->GetLayoutManager();
    RECT k{0, 0, 0, 0}, view{0, 0, 0, 0};
    ::GetWindowRect(v.content->m_hWnd, &k);
    ::GetWindowRect(v.m_hWnd, &view);
    // The comparison is strict, so content exactly as large as the viewport needs no bar. With a
    // 300 by 400 viewport and 300 by 900 content, only the vertical bar is shown and set 1 is
    // selected.
    const bool needH = Width(view) < Width(k);
    const bool needV = Height(view) < Height(k);
    if (v.horizontalBar != nullptr) v.horizontalBar->Show(needH ? SW_SHOW : SW_HIDE);
    if (v.verticalBar != nullptr) v.verticalBar->Show(needV ? SW_SHOW : SW_HIDE);
    if (layout != nullptr) {
        const uint32_t set = needH && needV ? kScrollViewSetBothBars
                             : needV        ? kScrollViewSetVerticalBar
                             : needH        ? kScrollViewSetHorizontalBar
                                            : kScrollViewSetNoBars;
        layout->SelectLayoutSet(set);
    }
    // The position is how far the content's top lies above the viewport's top, both in screen
    // coordinates: a viewport top of 100 and a content top of 40 give position 60.
    if (v.verticalBar != nullptr && needV) SetBarInfo(v.verticalBar, Height(k), Height(view), view.top - k.top);
    if (v.horizontalBar != nullptr && needH) SetBarInfo(v.horizontalBar, Width(k), Width(view), view.left - k.left);
    if (applyLayout && layout != nullptr) {
        RECT client{0, 0, 0, 0};
        ::GetClientRect(layout->GetParentWindow() != nullptr ? layout->GetParentWindow()->m_hWnd : nullptr, &client);
        // Selecting a set is separate from applying it. Here the chosen anchors are applied to the
        // current client size of the layout's parent window, which can resize the viewport.
        layout->ApplyLayout(Width(client), Height(client));
    }
}

void CQZ_ScrollView::OnScrollBarPosition(CQZ_Sender* sender, const SCROLLINFO* info) {
    Viewport& v = *viewport_;
    if (sender == nullptr || info == nullptr || v.content == nullptr || v.content->m_hWnd == nullptr) return;
    // Starts from the current place so that the axis not being scrolled keeps its offset. A
    // position of 60 on the vertical bar puts the content's top at -60.
    RECT k = ContentRect();
    if (v.verticalBar != nullptr && sender->owner == static_cast<void*>(v.verticalBar)) {
        k.top = -info->nPos;
    } else if (v.horizontalBar != nullptr && sender->owner == static_cast<void*>(v.horizontalBar)) {
        k.left = -info->nPos;
    } else {
        return;
    }
    ::SetWindowPos(v.content->m_hWnd, nullptr, k.left, k.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQZ_ScrollView::qzbddInstantiateUnknownControl(CQZ_Sender*, const std::string&, const RECT&, bool,
                                                    CWnd** control) {
    Viewport& v = *viewport_;
    if (control == nullptr) return;
    // The viewport is created and its listener added on the first request only; later requests get
    // the same object. The pointer handed out is borrowed, as viewport_ keeps ownership.
    if (v.m_hWnd == nullptr) {
        const UINT id = FindFreeControlId(m_hWnd);
        QZStaticDesign record;
        record.options = QZS_OPT_CREATE | 0x4 | QZS_OPT_INIT | QZS_OPT_BKGCOLOR;
        record.designer[0] = 0x56000100;
        record.designer[1] = 0;
        record.designer[2] = 0;
        record.designer[3] = 10;
        record.designer[4] = 10;
        record.designer[5] = WS_EX_CONTROLPARENT;
        record.flags = QZS_USER_BACKGRND;
        record.backgroundColor = GetBackgroundColor();
        if (v.Create(this, id, &record) == 0) return;
        // Marks the viewport as a container for dialog keyboard navigation, so that Tab can reach
        // the controls inside the content.
        v.ModifyStyleEx(0, WS_EX_CONTROLPARENT);
        v.viewportId = id;
        static_cast<CQZ_ControlBase&>(v).AddListenerForEvents(static_cast<CQZPropertyChangedListener*>(this), 0);
    }
    *control = &v;
}

void CQZ_ScrollView::qzbddApplyUnknownTemplate(CQZ_Sender*, const std::string&, const std::string&,
                                               const RECT& position, bool, HWND* window, int* id,
                                               CQZControlTemplateCacheEntry*) {
    Viewport& v = *viewport_;
    if (v.m_hWnd == nullptr) return;
    // The layout's rectangle places the viewport until the anchors move it.
    if (position.right > position.left && position.bottom > position.top)
        ::SetWindowPos(v.m_hWnd, nullptr, position.left, position.top, Width(position), Height(position),
                       SWP_NOZORDER | SWP_NOACTIVATE);
    // This is the baseline from which ViewportResized measures growth, so it is taken after the
    // viewport has been placed.
    v.lastViewportRect = RectIn(v.m_hWnd, m_hWnd);
    if (window != nullptr) *window = v.m_hWnd;
    if (id != nullptr) *id = static_cast<int>(v.viewportId);
}

void CQZ_ScrollView::qzbddWindowPosChanging(CQZ_Sender* sender, WINDOWPOS* position) {
    Viewport& v = *viewport_;
    CQZ_BeautyDialog* skinned = SkinnedContent();
    if (sender == nullptr || position == nullptr || skinned == nullptr || v.m_hWnd == nullptr) return;
    // The view listens to its own designer as well as the content's, and only moves of the content
    // may be altered here.
    if (sender->owner != static_cast<void*>(&skinned->Designer())) return;
    if ((position->flags & SWP_NOMOVE) != 0) return;
    int width = position->cx, height = position->cy;
    // With SWP_NOSIZE the cx and cy members carry no valid size, so the window's current size is
    // used.
    if ((position->flags & SWP_NOSIZE) != 0) {
        RECT now{0, 0, 0, 0};
        ::GetWindowRect(skinned->m_hWnd, &now);
        width = Width(now);
        height = Height(now);
    }
    // The far edges are the viewport's client size: the content's position
    // is in the viewport's own coordinates.
    RECT view{0, 0, 0, 0};
    ::GetClientRect(v.m_hWnd, &view);
    const auto clamp = [](int value, int low) { return std::max(low, std::min(value, 0)); };
    // The request is edited in place before the move happens. With a 300 wide viewport and 500
    // wide content, x is held between -200 and 0, so 50 becomes 0 and -250 becomes -200. Content
    // narrower than the viewport has a lower limit of 0 and stays at 0, as does a direction
    // without a bar object.
    position->x = v.horizontalBar != nullptr ? clamp(position->x, std::min(0, view.right - width)) : 0;
    position->y = v.verticalBar != nullptr ? clamp(position->y, std::min(0, view.bottom - height)) : 0;
}

// The sender's owner is an untyped pointer, and with multiple inheritance one object has different
// addresses for its different bases. The address is therefore compared as CWnd, CQZ_ControlBase,
// CQZ_BeautyDialog and finally as the complete object.
bool CQZ_ScrollView::IsSenderWindow(const CQZ_Sender* sender, CWnd* window) const {
    if (sender == nullptr || window == nullptr) return false;
    const void* owner = sender->owner;
    if (owner == static_cast<void*>(window)) return true;
    if (auto* base = dynamic_cast<CQZ_ControlBase*>(window); base != nullptr && owner == base) return true;
    if (auto* dialog = dynamic_cast<CQZ_BeautyDialog*>(window); dialog != nullptr && owner == dialog) return true;
    return owner == dynamic_cast<void*>(window);
}

// When the viewport grows from 400 to 450 high over 900 high content with its top at -500, the
// bottom at 400 would leave a gap of 50. dy becomes 50 and the content moves to -450, with its
// bottom at 450 again. Shrinking moves nothing and only refreshes the bars.
void CQZ_ScrollView::ViewportResized() {
    Viewport& v = *viewport_;
    const RECT now = RectIn(v.m_hWnd, m_hWnd);
    const RECT last = v.lastViewportRect;
    if (v.content != nullptr && v.content->m_hWnd != nullptr &&
        (Height(now) > Height(last) || Width(now) > Width(last))) {
        RECT k = ContentRect();
        const int viewWidth = Width(now), viewHeight = Height(now);
        int dx = 0, dy = 0;
        // A content scrolled towards its end follows the growth, so that no
        // gap opens behind its far edge (never past its near edge).
        if (Height(now) > Height(last) && Height(k) > viewHeight && k.bottom < viewHeight)
            dy = std::min({Height(now) - Height(last), viewHeight - static_cast<int>(k.bottom), -static_cast<int>(k.top)});
        if (Width(now) > Width(last) && Width(k) > viewWidth && k.right < viewWidth)
            dx = std::min({Width(now) - Width(last), viewWidth - static_cast<int>(k.right), -static_cast<int>(k.left)});
        if (dx > 0 || dy > 0)
            ::SetWindowPos(v.content->m_hWnd, nullptr, k.left + std::max(dx, 0), k.top + std::max(dy, 0), 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Stored before the bars are updated, because applying the layout may resize the viewport
    // again and that change has to be measured from this size.
    v.lastViewportRect = now;
    UpdateScrollBars(true);
}

void CQZ_ScrollView::OnPropertyChanged(CQZ_Sender* sender, int32_t event) {
    Viewport& v = *viewport_;
    // Handling an event moves windows and applies layouts, which can raise further events. Those
    // arriving meanwhile are dropped, which prevents endless recursion.
    if (v.busy || sender == nullptr) return;
    v.busy = true;
    if (event == 8 && IsSenderWindow(sender, &v)) {
        ViewportResized();
    } else if (v.content != nullptr && IsSenderWindow(sender, v.content)) {
        if (event == 8) UpdateScrollBars(true);
        else if (event == 7) UpdateScrollBars(false);
    }
    v.busy = false;
}
