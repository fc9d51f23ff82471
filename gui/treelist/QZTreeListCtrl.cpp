// The tree-list control's construction, factory and window, its error
// history, notifications and the interface operations on settings and items.
#include "gui/treelist/QZTreeListCtrl.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/video/bitmaps/dc_layer.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/afx/app.h"
#include "platform/module/built_in_modules.h"
#include "platform/resources/resources.h"
#include "platform/ui/cursors.h"
#include "platform/ui/update_region.h"

namespace {

// The scroll position record GetScrollPos answers: one for all controls.
POINT g_sharedScrollPos{0, 0};

// Default arguments are not part of a function's address, so a caller that looks the factory up by
// name needs this four-argument form. The ids take their declared defaults.
CQZTreeListBase* CreateFromModule(CWnd* parent, const RECT* rect, const char* background, const char* pressed) {
    return CreateQZTreeListCtrl(parent, rect, background, pressed);
}

LOGFONT ArialOfPoints(int points) {
    LOGFONT lf{};
    // Points become pixels at 96 dots per inch, with 36 added as half of the divisor 72 to round.
    // For 9 points that is 900 / 72, cut to 12, so the height is -12. The negative sign asks for
    // the character height rather than the cell height.
    lf.lfHeight = -(points * 96 + 36) / 72;
    lf.lfWeight = FW_NORMAL;
    lf.lfPitchAndFamily = FF_SWISS;
    std::strcpy(lf.lfFaceName, "Arial");
    return lf;
}

}  // namespace

// Tells apart the notification codes that need a target. A code missing from the list, such as
// kTLNMetricsChanged, answers false, so a new code that needs one must be added here.
bool TreeListNotificationNeedsTarget(UINT code) {
    switch (code) {
        case kTLNLButtonDown:
        case kTLNRButtonDown:
        case kTLNLButtonUp:
        case kTLNRButtonUp:
        case kTLNLButtonDblClk:
        case kTLNRButtonDblClk:
        case kTLNItemCollapsed:
        case kTLNItemExpanded:
        case kTLNViewModeChanged:
        case kTLNItemsRemoved:
        case kTLNItemMoving:
        case kTLNFocus:
        case kTLNLabelEdited: return true;
        default: return false;
    }
}

void EnterTreeListModule() {
    // The local static makes the registration run once, whether the first call comes from the
    // initializer below or from the factory. It also works when another file's static initializer
    // creates a control before this file's own statics are set up.
    static const bool entered = [] {
        plat::AddBuiltInFunction("QZTLC", "CreateQZTreeListCtrl", reinterpret_cast<void*>(&CreateFromModule));
        plat::AddBuiltInFunction("QZTLC", "DestroyQZTreeListCtrl", reinterpret_cast<void*>(&DestroyQZTreeListCtrl));
        return true;
    }();
    (void)entered;
}

namespace {
// Entered whenever the control is linked into the program.
const bool kModuleEntered = (EnterTreeListModule(), true);
}  // namespace

CQZTreeListBase* CreateQZTreeListCtrl(CWnd* parent, const RECT* rect, const char* backgroundFile,
                                      const char* pressedFile, UINT id, UINT stateBitmapId, UINT cursorId1,
                                      UINT cursorId2) {
    // Registering here as well covers a control that is created before kModuleEntered has been
    // initialized.
    EnterTreeListModule();
    auto* control = new (std::nothrow)
        CQZTreeListCtrl(parent != nullptr ? parent->m_hWnd : nullptr, backgroundFile, pressedFile,
                        kTLFactoryStyle, 0, 0xFFFFFF, stateBitmapId, cursorId1, cursorId2);
    if (control == nullptr) return nullptr;
    control->CreateControl(parent, rect != nullptr ? *rect : RECT{0, 0, 0, 0}, id);
    return control;
}

int DestroyQZTreeListCtrl(CQZTreeListBase* control) {
    if (control == nullptr) return 0;
    // The window goes before the object, so WM_DESTROY still finds a whole control that can stop
    // its timers and drop its paint surface.
    if (control->m_hWnd != nullptr) control->DestroyWindow();
    delete control;
    return 1;
}

// No window is made here: CreateControl does that, and WM_CREATE then sets up the header, the
// scroll bars and the timers. Null file names become empty strings, because a std::string must not
// be built from null.
CQZTreeListCtrl::CQZTreeListCtrl(HWND notifyTarget, const char* backgroundFile, const char* pressedFile,
                                 DWORD style, COLORREF textColor, COLORREF backgroundColor, UINT stateBitmapId,
                                 UINT cursorId1, UINT cursorId2)
    : notifyTarget_(notifyTarget),
      style_(style),
      backgroundFile_(backgroundFile != nullptr ? backgroundFile : ""),
      pressedFile_(pressedFile != nullptr ? pressedFile : ""),
      root_(std::make_unique<TreeElement>()),
      bkColor_(backgroundColor),
      textColor_(textColor) {
    // The root holds the top-level items and is no row itself. Marked as expanded, it counts as an
    // open parent for them.
    root_->state = kTreeItemShown | kTreeItemExpanded;
    const HINSTANCE module = AfxGetResourceHandle();
    if (cursorId1 != 0) dragCursors_[0] = LoadCursor(module, MAKEINTRESOURCE(cursorId1));
    if (cursorId2 != 0) dragCursors_[1] = LoadCursor(module, MAKEINTRESOURCE(cursorId2));
    if (stateBitmapId != 0) {
        // The strip is cut into pictures 16 pixels wide, with magenta as the transparent colour.
        // It is kept only if it loads.
        auto states = std::make_unique<CImageList>();
        if (states->Create(stateBitmapId, 16, 4, 0xFF00FF)) builtInStates_ = std::move(states);
    }
    const LOGFONT lf = ArialOfPoints(9);
    font_ = std::make_unique<CFont>();
    if (!font_->CreateFontIndirect(&lf)) font_.reset();
}

// Items are deleted from the head until the count is zero, so DeleteItemRecursive has to unlink
// what it deletes or the loop would not end. The items and the faders go while the window, if
// there is one, still exists.
CQZTreeListCtrl::~CQZTreeListCtrl() {
    while (root_->children.count > 0) DeleteItemRecursive(root_->children.head);
    faders_[0].reset();
    faders_[1].reset();
    if (m_hWnd != nullptr) DestroyWindow();
    DropWindowRegion();
    DropPaintSurface();
}

BOOL CQZTreeListCtrl::CreateControl(CWnd* parent, const RECT& rect, UINT id) {
    // WS_EX_CONTROLPARENT lets dialog keyboard navigation reach the child windows inside the
    // control, and WS_TABSTOP lets it stop at the control itself.
    return CreateEx(WS_EX_CONTROLPARENT, nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent, id);
}

LRESULT CQZTreeListCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CREATE: {
            const LRESULT result = CQZTreeListBaseV1_16::WindowProc(message, wParam, lParam);
            // A result of -1 means that creation failed, so no header or timer is set up for a
            // window that is about to go.
            if (result == -1) return result;
            if ((style_ & kTLStyleHeader) != 0) CreateHeaderWindow();
            UpdateStandardScrollBars();
            QZTreeListHeaderInfo none{};
            // SetHeaderInfo refuses a record whose size field does not match. The mask stays zero
            // here, which selects no field.
            none.size = sizeof none;
            SetHeaderInfo(&none);
            // The three timers run for the whole life of the window and are stopped in WM_DESTROY.
            // Hover is checked every 100 ms and smooth scrolling every 30 ms, while the repeat
            // timer starts at the interval for step 0.
            SetTimer(kTLTimerHover, 100);
            SetTimer(kTLTimerRepeat, ScrollRepeatInterval(0));
            SetTimer(kTLTimerSmooth, 30);
            return result;
        }
        case WM_SIZE: {
            const LRESULT result = CQZTreeListBaseV1_16::WindowProc(message, wParam, lParam);
            // A size change that arrives while either flag is set does not enter OnSized, so such
            // a move cannot start another layout from here.
            if (!layoutMoving_ && !autoHideMoving_) OnSized();
            return result;
        }
        case WM_SETFOCUS: {
            const LRESULT result = CQZTreeListBaseV1_16::WindowProc(message, wParam, lParam);
            NotifyItem(kTLNFocus, nullptr, nullptr, nullptr, 1);
            return result;
        }
        case WM_KILLFOCUS:
            // Losing the focus is told with 0 before the default handling, whereas gaining it is
            // told with 1 afterwards.
            NotifyItem(kTLNFocus, nullptr, nullptr, nullptr, 0);
            break;
        // The base class does not see this message, so OnPaintPass must validate the update region
        // itself. Otherwise the system would keep sending WM_PAINT.
        case WM_PAINT: OnPaintPass(); return 0;
        // Answering 1 claims that the background is erased, which avoids flicker. The paint pass
        // therefore has to cover the background too.
        case WM_ERASEBKGND: return 1;
        case WM_TIMER: OnTreeListTimer(static_cast<uintptr_t>(wParam)); return 0;
        case WM_VSCROLL:
        case WM_HSCROLL:
            // The default handling follows in every case.
            OnScrollBarMessage(message == WM_VSCROLL, LOWORD(wParam), reinterpret_cast<HWND>(lParam));
            break;
        // The high word is a signed distance, so the cast to short matters: one notch towards the
        // user is -120, which arrives as 0xFF88 and would otherwise read as 65416.
        case WM_MOUSEWHEEL: OnWheelEvent(static_cast<short>(HIWORD(wParam))); return 0;
        // In this message the whole wParam is the signed distance, unlike WM_MOUSEWHEEL, which
        // packs it into the high word.
        case kTLForwardedWheel:
            // A wheel another window passes on, unless the keys are here.
            if (::GetFocus() != m_hWnd) OnWheelEvent(static_cast<int>(static_cast<LONG>(wParam)));
            return 0;
        case WM_DESTROY:
            DropPaintSurface();
            KillTimer(kTLTimerHover);
            KillTimer(kTLTimerRepeat);
            KillTimer(kTLTimerSmooth);
            break;
        default: {
            // A separate flag tells whether the message was dealt with, because a result of 0 can
            // be a valid answer.
            bool handled = false;
            const LRESULT result = OnInputMessage(message, wParam, lParam, handled);
            if (handled) return result;
            break;
        }
    }
    return CQZTreeListBaseV1_16::WindowProc(message, wParam, lParam);
}

// ---- Errors and notifications ----

void CQZTreeListCtrl::RecordError(HRESULT code, int /*line*/) {
    // The history holds ten codes with the newest at index 0. Entries 0 to 8 move to 1 to 9 and
    // the oldest drops out. The ranges overlap, so the move must run from the back or it would
    // overwrite entries not yet moved.
    std::move_backward(errors_, errors_ + 9, errors_ + 10);
    errors_[0] = code;
}

// Index 0 is the latest error. An index outside 0 to 9 answers E_FAIL instead of reading past the
// array.
HRESULT CQZTreeListCtrl::GetLastError(int n) { return n >= 0 && n < 10 ? errors_[n] : E_FAIL; }

BOOL CQZTreeListCtrl::SetNotifyTarget(UINT message, CWnd* window) {
    notifyMessage_ = static_cast<int>(message);
    // A null window changes the message number but keeps the former target.
    if (window != nullptr) notifyTarget_ = window->m_hWnd;
    return TRUE;
}

// ---- Items ----

BOOL CQZTreeListCtrl::GetItem(TVITEM* item) {
    // The handle counts only when the mask has TVIF_HANDLE. Without that bit even a valid hItem is
    // refused with E_POINTER.
    TreeElement* e = item != nullptr && (item->mask & TVIF_HANDLE) != 0 ? TreeElementFromHandle(item->hItem) : nullptr;
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    if ((item->mask & TVIF_CHILDREN) != 0) item->cChildren = e->children.count > 0 ? 1 : 0;
    if ((item->mask & TVIF_IMAGE) != 0) item->iImage = e->image;
    if ((item->mask & TVIF_SELECTEDIMAGE) != 0) item->iSelectedImage = e->selectedImage;
    if ((item->mask & TVIF_PARAM) != 0) item->lParam = GetItemData(item->hItem);
    // The full state word is given; stateMask is not applied.
    if ((item->mask & TVIF_STATE) != 0) item->state = e->state;
    // The text is not copied into the caller's buffer: pszText is pointed at the item's own text.
    // The pointer must not be used after the text changes or the item is deleted.
    if ((item->mask & TVIF_TEXT) != 0) item->pszText = e->text;
    return TRUE;
}

BOOL CQZTreeListCtrl::SetItem(TVITEM* item) {
    TreeElement* e = item != nullptr && (item->mask & TVIF_HANDLE) != 0 ? TreeElementFromHandle(item->hItem) : nullptr;
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    // The image numbers are stored directly, without a redraw of their own, while SetItemData and
    // SetItemText below redraw the item.
    if ((item->mask & TVIF_IMAGE) != 0) e->image = item->iImage;
    if ((item->mask & TVIF_SELECTEDIMAGE) != 0) e->selectedImage = item->iSelectedImage;
    if ((item->mask & TVIF_PARAM) != 0) SetItemData(item->hItem, item->lParam);
    if ((item->mask & TVIF_STATE) != 0) SetItemState(item->hItem, item->state);
    if ((item->mask & TVIF_TEXT) != 0 && item->pszText != nullptr) SetItemText(item->hItem, item->pszText);
    return TRUE;
}

std::string CQZTreeListCtrl::GetItemText(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return std::string();
    }
    return e->text;
}

LPARAM CQZTreeListCtrl::GetItemData(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        // An item may also hold -1 as its data, so the recorded E_POINTER is what tells a bad
        // handle apart.
        return -1;
    }
    return e->data;
}

BOOL CQZTreeListCtrl::SetItemText(HTREEITEM item, const char* text) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr || text == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    StoreTreeElementText(e, text);
    RedrawItem(item);
    return TRUE;
}

BOOL CQZTreeListCtrl::SetItemData(HTREEITEM item, LPARAM data) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    e->data = data;
    RedrawItem(item);
    return TRUE;
}

BOOL CQZTreeListCtrl::GetItemImages(HTREEITEM item, int* image, int* selectedImage) {
    TreeElement* e = TreeElementFromHandle(item);
    // A bad handle answers FALSE here without an entry in the error history, unlike the text and
    // data calls above. The same holds for SetItemImages and the inset calls.
    if (e == nullptr) return FALSE;
    if (image != nullptr) *image = e->image;
    if (selectedImage != nullptr) *selectedImage = e->selectedImage;
    return TRUE;
}

BOOL CQZTreeListCtrl::SetItemImages(HTREEITEM item, int image, int selectedImage) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) return FALSE;
    e->image = image;
    e->selectedImage = selectedImage;
    return TRUE;
}

BOOL CQZTreeListCtrl::SetItemInsets(HTREEITEM item, const RECT* insets) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr || insets == nullptr) return FALSE;
    const RECT& r = *insets;
    const int width = e->rect.right - e->rect.left, height = e->rect.bottom - e->rect.top;
    // Insets may not be negative, and opposite ones together may not exceed the item's size from
    // its last layout. An item 100 wide accepts 60 and 40 but refuses 60 and 41. An item with an
    // empty rectangle accepts only zeros.
    if (r.left < 0 || r.top < 0 || r.right < 0 || r.bottom < 0 || r.left + r.right > width ||
        r.top + r.bottom > height) {
        return FALSE;
    }
    e->insets = r;
    return TRUE;
}

BOOL CQZTreeListCtrl::GetItemInsets(HTREEITEM item, RECT* insets) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr || insets == nullptr) return FALSE;
    *insets = e->insets;
    return TRUE;
}

BOOL CQZTreeListCtrl::SetItemInnerRect(HTREEITEM item, const RECT* rect) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr || rect == nullptr) return FALSE;
    RECT itemRect;
    if (!GetItemRect(item, &itemRect, FALSE)) return FALSE;
    // GetItemRect answers relative to the items area, so the result is shifted to window
    // coordinates, the ones the caller's rectangle is in.
    itemRect = TLOffsetRect(itemRect, areas_.items.left, areas_.items.top);
    RECT inner;
    TLIntersectRect(inner, itemRect, *rect);
    // Insets are the distances from the item's edges to the clipped rectangle. An item at 10,40 to
    // 110,60 with a wanted 30,35 to 120,60 is clipped to 30,40 to 110,60, which gives a left inset
    // of 20 and zero on the other sides.
    const RECT insets{inner.left - itemRect.left, inner.top - itemRect.top, itemRect.right - inner.right,
                      itemRect.bottom - inner.bottom};
    return SetItemInsets(item, &insets);
}

// ---- Settings ----

QZTreeListColumnTextCallback CQZTreeListCtrl::SetColumnTextCallback(QZTreeListColumnTextCallback callback) {
    columnText_ = callback;
    // This answers the callback just set, whereas the colour setters below answer the former
    // value.
    return callback;
}

BOOL CQZTreeListCtrl::InsertColumn(int index, LPARAM value) {
    if ((style_ & kTLStyleHeader) == 0 || header_.m_hWnd == nullptr) return FALSE;
    HDITEM column{};
    column.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT | HDI_LPARAM;
    column.cxy = 100;
    // pszText is a pointer to writable characters, so the empty title is a local buffer rather
    // than a literal.
    char empty[1] = {};
    column.pszText = empty;
    column.fmt = HDF_CENTER | HDF_STRING;
    column.lParam = value;
    header_.InsertItem(index, &column);
    MarkLayoutInvalid();
    return TRUE;
}

void CQZTreeListCtrl::SetIndent(UINT indent) {
    indent_ = static_cast<int>(indent);
    // The layout is only marked stale here. Calls that need positions run ValidateLayout first, so
    // several settings in a row need not lay the items out each time.
    MarkLayoutInvalid();
}

COLORREF CQZTreeListCtrl::SetBkColor(COLORREF colour) {
    const COLORREF old = std::exchange(bkColor_, colour);
    RefreshLayer();
    // The background colour can show outside the items area too, so the whole window is repainted.
    // The text colours repaint only the items.
    if (m_hWnd != nullptr) Invalidate(TRUE);
    return old;
}

COLORREF CQZTreeListCtrl::SetTextColor(COLORREF colour) {
    const COLORREF old = std::exchange(textColor_, colour);
    InvalidateItemsArea(false);
    return old;
}

COLORREF CQZTreeListCtrl::SetSelectedBkColor(COLORREF colour) {
    const COLORREF old = std::exchange(selectedBkColor_, colour);
    if (m_hWnd != nullptr) Invalidate(TRUE);
    return old;
}

COLORREF CQZTreeListCtrl::SetAltTextColor(COLORREF colour) {
    const COLORREF old = std::exchange(altTextColor_, colour);
    InvalidateItemsArea(false);
    return old;
}

int16_t CQZTreeListCtrl::SetItemHeight(int16_t height) {
    const auto old = static_cast<int16_t>(itemHeight_);
    itemHeight_ = height;
    if (m_hWnd != nullptr) Invalidate(TRUE);
    MarkLayoutInvalid();
    return old;
}

BOOL CQZTreeListCtrl::SetFont(CFont* font) {
    if (font == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    // The control takes the font over and deletes its former one. The caller must pass a font made
    // with new and must not delete it afterwards.
    font_.reset(font);
    MarkLayoutInvalid();
    return TRUE;
}

BOOL CQZTreeListCtrl::SetFontIndirect(const LOGFONTA* font) {
    if (font == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    auto made = std::unique_ptr<CFont>(new (std::nothrow) CFont());
    if (made == nullptr) {
        RecordError(E_OUTOFMEMORY, __LINE__);
        return FALSE;
    }
    // The former font is released before the new description is tried, so if that fails the
    // control has no font of its own.
    font_.reset();
    if (!made->CreateFontIndirect(font)) return FALSE;
    font_ = std::move(made);
    MarkLayoutInvalid();
    return TRUE;
}

void CQZTreeListCtrl::SetStyle(DWORD style) {
    const DWORD old = std::exchange(style_, style);
    if (m_hWnd != nullptr) {
        // Without a window only the style is stored, and WM_CREATE makes the header from it later.
        // With one, CreateHeaderWindow is also called when the header already exists, so it has to
        // cope with that.
        if ((style & kTLStyleHeader) != 0) CreateHeaderWindow();
        else if (header_.m_hWnd != nullptr) header_.DestroyWindow();
        UpdateStandardScrollBars();
    }
    MarkLayoutInvalid();
    if (old != style && m_hWnd != nullptr) Invalidate(TRUE);
}

void CQZTreeListCtrl::SetExStyle(DWORD style) {
    const DWORD old = std::exchange(exStyle_, style);
    if (old != style && m_hWnd != nullptr) Invalidate(TRUE);
}

BOOL CQZTreeListCtrl::SetHeaderInfo(const QZTreeListHeaderInfo* info) {
    if (info == nullptr || info->size != sizeof(QZTreeListHeaderInfo)) return FALSE;
    // These fields live in the header window and are passed over when there is none. The tree line
    // and insert mark colours below belong to the control and are kept in either case. The answer
    // is TRUE both ways.
    if (header_.m_hWnd != nullptr) {
        if ((info->mask & kTLHeaderLineColor) != 0) header_.SetLineColors(info->lineColor, info->lineColor);
        if ((info->mask & kTLHeaderTextColor) != 0) header_.SetTextColor(info->textColor);
        if ((info->mask & kTLHeaderShadow) != 0) {
            header_.SetShadowColor(info->shadowColor);
            header_.SetTextShadow(info->shadowOn);
        }
        if ((info->mask & kTLHeaderValue) != 0) header_.SetHeaderValue(info->headerValue);
        if ((info->mask & kTLHeaderFont) != 0) {
            auto font = std::make_unique<CFont>();
            // A font that was made is handed to the header as a raw pointer, which gives up
            // ownership here. If making it fails, the header keeps its font and the new object is
            // deleted.
            if (font->CreateFontIndirect(&info->font)) header_.SetFont(font.release());
        }
    }
    if ((info->mask & kTLHeaderTreeLineColor) != 0) treeLineColor_ = info->treeLineColor;
    if ((info->mask & kTLHeaderInsertMarkColor) != 0) insertMarkColor_ = info->insertMarkColor;
    if ((info->mask & kTLHeaderThumbStyle) != 0) {
        for (auto& fader : faders_) {
            if (fader != nullptr) {
                fader->SetThumbStyle(info->thumbPenWidth >= 1, info->thumbPenStyle, info->thumbPenWidth,
                                     info->thumbPenColor);
            }
        }
    }
    return TRUE;
}

BOOL CQZTreeListCtrl::GetHeaderInfo(QZTreeListHeaderInfo* info) {
    if (info == nullptr || info->size != sizeof(QZTreeListHeaderInfo)) return FALSE;
    // The caller's mask picks the fields to fill. Others keep what they held, and the font bit
    // fills nothing.
    if ((info->mask & kTLHeaderLineColor) != 0) info->lineColor = header_.GetLineColor(0);
    if ((info->mask & kTLHeaderTextColor) != 0) info->textColor = header_.GetTextColor();
    if ((info->mask & kTLHeaderShadow) != 0) {
        info->shadowOn = header_.GetTextShadow();
        info->shadowColor = header_.GetShadowColor();
    }
    if ((info->mask & kTLHeaderValue) != 0) info->headerValue = header_.GetHeaderValue();
    if ((info->mask & kTLHeaderTreeLineColor) != 0) info->treeLineColor = treeLineColor_;
    if ((info->mask & kTLHeaderInsertMarkColor) != 0) info->insertMarkColor = insertMarkColor_;
    if ((info->mask & kTLHeaderThumbStyle) != 0) {
        // SetHeaderInfo gives the same thumb style to both faders, so whichever exists can answer.
        CQZ_Fader* fader = faders_[0] != nullptr ? faders_[0].get() : faders_[1].get();
        if (fader != nullptr) {
            fader->GetThumbStyle(&info->thumbPenStyle, &info->thumbPenWidth, &info->thumbPenColor);
        } else {
            info->thumbPenStyle = 0x6464FF;
            info->thumbPenWidth = 0;
            info->thumbPenColor = 0;
        }
    }
    return TRUE;
}

void CQZTreeListCtrl::SetHeaderTextColor(COLORREF colour) {
    if (header_.m_hWnd != nullptr) header_.SetTextColor(colour);
}

CImageList* CQZTreeListCtrl::GetImageList(int type) {
    if (type != 0 && type != 2 && type != 3) {
        RecordError(E_INVALIDARG, __LINE__);
        return nullptr;
    }
    // Types 0, 2 and 3 lie in slots 0, 1 and 2. Type 1 has no slot, which is why it is refused
    // above.
    return images_[type == 0 ? 0 : type - 1];
}

CImageList* CQZTreeListCtrl::SetImageList(CImageList* list, int type) {
    if (type != 0 && type != 2 && type != 3) {
        RecordError(E_INVALIDARG, __LINE__);
        return nullptr;
    }
    CImageList*& slot = images_[type == 0 ? 0 : type - 1];
    CImageList* previous = slot;
    // A state list needs the five state pictures; a shorter one (or none)
    // gives way to the built-in list, which GetImageList answers as null.
    if (type == 3 && (list == nullptr || list->GetImageCount() < 5)) list = nullptr;
    // The control stores the bare pointer and deletes nothing: the caller keeps the list alive
    // while it is set, and gets the earlier one back.
    slot = list;
    MarkLayoutInvalid();
    return previous;
}

int CQZTreeListCtrl::SetViewModeEx(int mode, BOOL force) {
    const int old = viewMode_;
    if (old == mode && !force) return old;
    viewMode_ = mode;
    MarkLayoutInvalid();
    // The old offset means nothing in the new arrangement of items, so the view starts again at
    // the origin.
    scroll_ = POINT{0, 0};
    InvalidateItemsArea(true);
    // The notification comes last, so a receiver that asks the control already finds the new mode
    // and position.
    Notify(kTLNViewModeChanged, 0);
    return old;
}

CSize CQZTreeListCtrl::SetCellSize(int width, int height) {
    const CSize old = cellSize_;
    cellSize_ = CSize(width, height);
    if (old.cx != width || old.cy != height) {
        MarkLayoutInvalid();
        // The argument tells what changed: 1 is the large image size, 2 the small image size, 4
        // the cell size and 8 the arrangement.
        Notify(kTLNMetricsChanged, 4);
    }
    return old;
}

int CQZTreeListCtrl::SetArrangement(int arrangement) {
    const int old = std::exchange(arrangement_, arrangement);
    if (old != arrangement) {
        MarkLayoutInvalid();
        InvalidateItemsArea(true);
        Notify(kTLNMetricsChanged, 8);
    }
    return old;
}

CSize CQZTreeListCtrl::SetImageSize(BOOL large, int width, int height) {
    CSize& size = large ? iconSize_ : smallImageSize_;
    const CSize old = size;
    size = CSize(width, height);
    MarkLayoutInvalid();
    InvalidateItemsArea(true);
    if (old.cx != width || old.cy != height) Notify(kTLNMetricsChanged, large ? 1 : 2);
    return old;
}

BOOL CQZTreeListCtrl::GetInterfaceInfo(QZTreeListInterfaceInfo* info) {
    if (info == nullptr || info->size != sizeof(QZTreeListInterfaceInfo)) return FALSE;
    // readlink cuts a long path silently and writes no terminator. The buffer is one byte larger
    // than the field, so a count that reaches the field's size reveals a path that is too long.
    // For a field of 260 bytes, 259 characters is the longest accepted.
    char path[sizeof info->moduleFileName + 1];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path);
    // A path that does not fit the field is an error, never cut.
    if (n <= 0 || static_cast<size_t>(n) >= sizeof info->moduleFileName) return FALSE;
    // The record is cleared only after the path is known to fit, so a failed call leaves it
    // untouched. The zeros also end the copied path.
    std::memset(info, 0, sizeof *info);
    info->size = sizeof(QZTreeListInterfaceInfo);
    info->version = 2;
    std::memcpy(info->moduleFileName, path, static_cast<size_t>(n));
    return TRUE;
}

CQZ_LabelDlg* CQZTreeListCtrl::EditLabel(HTREEITEM item, const char* /*text*/, const RECT* /*rect*/) {
    // The skinned label edit dialog is not part of this build: no edit starts.
    if (TreeElementFromHandle(item) != nullptr) EnsureVisible(item);
    return nullptr;
}

BOOL CQZTreeListCtrl::PreTranslateHostMessage(MSG* message) {
    CWinThread* thread = AfxGetThread();
    if (thread == nullptr || message == nullptr) return FALSE;
    // TRUE means that the message was used up, and the host must then not translate or dispatch
    // it.
    return thread->PreTranslateMessage(message);
}

CQZ_ScrollBar* CQZTreeListCtrl::GetScrollBarCtrl(int which) {
    // The argument has the values of SB_VERT (1) and SB_HORZ (0), while the array holds the two
    // bars in the opposite order.
    if (which == 1) return &scrollBars_[0];
    if (which == 0) return &scrollBars_[1];
    return nullptr;
}

BOOL CQZTreeListCtrl::HideHeader(BOOL hide) {
    const BOOL previous = headerHidden_;
    if (header_.m_hWnd != nullptr) {
        headerHidden_ = hide != FALSE;
        // SW_SHOWNA shows the header without activating it. With no header window, neither the
        // flag nor the display changes.
        header_.ShowWindow(hide ? SW_HIDE : SW_SHOWNA);
    }
    return previous;
}

DWORD CQZTreeListCtrl::SetScrollBarOptions(BOOL horizontal, BOOL second, DWORD set, DWORD clear) {
    DWORD& word = scrollOptions_[horizontal ? 1 : 0][second ? 1 : 0];
    const DWORD old = word;
    // A bit in both masks ends up set, because clearing comes first. With old 5, set 2 and clear
    // 3, the clearing leaves 4 and the result is 6. Two zero masks just read the word.
    word = set | (old & ~clear);
    return old;
}

DWORD CQZTreeListCtrl::GetScrollBarOptions(BOOL horizontal, BOOL second) {
    return scrollOptions_[horizontal ? 1 : 0][second ? 1 : 0];
}

void CQZTreeListCtrl::SetRegionCornerSize(const SIZE* size) {
    if (size == nullptr) return;
    regionCorner_ = *size;
}

SIZE* CQZTreeListCtrl::GetRegionCornerSize(SIZE* size) {
    if (size != nullptr) *size = regionCorner_;
    return size;
}

void CQZTreeListCtrl::GetPaintRowInfo(int32_t* counter, BYTE* depth) {
    // Outside a painting pass the counter is -1 and the depth 255.
    if (counter != nullptr) *counter = rowCounter_;
    if (depth != nullptr) *depth = paintDepth_;
}

BOOL CQZTreeListCtrl::SetScrollPos(POINT position, BOOL repaint) {
    const LONG oldX = scroll_.x, oldY = scroll_.y;
    scroll_ = position;
    scrollValid_ = false;
    // A position can only be clamped against a valid layout. Otherwise it is stored as given, with
    // scrollValid_ false to mark it as unchecked.
    if (layoutValid_) {
        ClampScrollPositions();
        UpdateScrollBars();
    }
    // The old values are compared after clamping, so a request beyond the end that changes nothing
    // does not move the header.
    if (scroll_.x != oldX) PlaceHeader();
    // An active rubber band follows the content under the last mouse point.
    if ((style_ & 0x40000) != 0 && rubber_.active) MoveRubberBand(lastMouse_);
    // Only a purely vertical move can reuse the pixels on screen. If x changed or the copy is
    // refused, the whole items area is repainted.
    if (repaint && !(scroll_.x == oldX && ScrollItemsByCopy(scroll_.y - oldY))) InvalidateItemsArea(false);
    return TRUE;
}

const POINT& CQZTreeListCtrl::GetScrollPos() {
    AssertTreeListUiThread();
    ValidateLayout();
    // During smooth scrolling this is the position being scrolled to, not the one reached so far.
    // The reference points at the shared record, so the next call on another control changes it
    // too; keep a copy if it is needed longer.
    g_sharedScrollPos = smoothing_ ? requested_ : scroll_;
    return g_sharedScrollPos;
}

BOOL CQZTreeListCtrl::EnsureVisibleEx(HTREEITEM item, BOOL smooth) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    std::vector<TreeElement*> closed;
    // Closed parents are collected from the item outwards, then opened in reverse, so that each
    // one already lies in an open branch when its turn comes.
    for (TreeElement* p = e->parent; p != nullptr && p != root_.get(); p = p->parent) {
        if ((p->state & kTreeItemExpanded) == 0) closed.push_back(p);
    }
    for (auto it = closed.rbegin(); it != closed.rend(); ++it) ExpandEx(HandleOfTreeElement(*it), TVE_EXPAND, FALSE);
    // Expanding moves the rows, so the item's rectangle may be read only after this.
    ValidateLayout();
    // While a smooth scroll runs, the sums start from its target, so quick successive requests
    // build on each other.
    const POINT before = smoothing_ ? requested_ : scroll_;
    POINT wanted = before;
    const int height = ItemsHeight(), width = ItemsWidth();
    // Vertically by whole rows: the default row height with the system
    // selection look, else the item's own.
    const int step = (style_ & kTLStyleSystemSelection) != 0 ? RowHeight(nullptr) : e->rect.bottom - e->rect.top;
    // A step of zero would make these loops endless. With an area 100 high, steps of 20 and an
    // item from 150 to 170, a start at 0 ends at 80, the first step whose lower edge reaches 170.
    // For an item taller than the area the second loop wins and shows its top.
    if (step > 0) {
        while (e->rect.bottom > wanted.y + height) wanted.y += step;
        while (e->rect.top < wanted.y) wanted.y -= step;
    }
    if (!(viewMode_ == 0 && arrangement_ == 1) && e->rect.right > e->rect.left) {
        // The left edge is tested last, so an item wider than the area shows its beginning.
        if (e->rect.right > wanted.x + width) wanted.x = e->rect.right - width;
        if (e->rect.left < wanted.x) wanted.x = e->rect.left;
    }
    RequestHScroll(wanted.x, smooth != FALSE);
    RequestVScroll(wanted.y, smooth != FALSE);
    const POINT after = smoothing_ ? requested_ : scroll_;
    // FALSE without a recorded error means that no scrolling was needed. Targets are compared, so
    // a smooth scroll that has only just begun already counts as a change.
    return before.x != after.x || before.y != after.y;
}

BOOL CQZTreeListCtrl::ScrollItemToTop(HTREEITEM item) {
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        RecordError(E_POINTER, __LINE__);
        return FALSE;
    }
    int counter = 0;
    // An item that is not found in the tree below the root has no position to scroll to.
    if (ItemIndex(root_.get(), e, counter) < 0) return FALSE;
    ValidateLayout();
    // The position is clamped, so an item near the end may stop short of the top edge.
    SetScrollPos(POINT{scroll_.x, e->rect.top}, TRUE);
    return TRUE;
}

HTREEITEM CQZTreeListCtrl::GetFirstVisibleItem() {
    ValidateLayout();
    TreeElement* from = root_->children.head;
    if (from != nullptr && (from->state & kTreeItemShown) == 0) from = NextVisible(from);
    for (TreeElement* e = from; e != nullptr; e = NextVisible(e)) {
        // A row cut by the top edge does not count. With rows 20 high and a scroll position of 30,
        // the row from 20 to 40 is passed over and the one starting at 40 is the answer.
        if (e->rect.top >= scroll_.y) {
            topRow_ = e;
            return HandleOfTreeElement(e);
        }
    }
    return nullptr;
}

HTREEITEM CQZTreeListCtrl::GetLastVisibleItem() {
    ValidateLayout();
    TreeElement* last = nullptr;
    TreeElement* from = root_->children.head;
    if (from != nullptr && (from->state & kTreeItemShown) == 0) from = NextVisible(from);
    for (TreeElement* e = from; e != nullptr; e = NextVisible(e)) {
        // Stopping here relies on the tops not decreasing along the walk. Unlike the first visible
        // item, the last may be cut off: at scroll position 30 and height 100, the row from 120 to
        // 140 still counts.
        if (e->rect.top >= scroll_.y + ItemsHeight()) break;
        if (e->rect.bottom > scroll_.y) last = e;
    }
    bottomRow_ = last;
    return HandleOfTreeElement(last);
}

void CQZTreeListCtrl::RedrawItem(HTREEITEM item) {
    if (m_hWnd == nullptr) return;
    TreeElement* e = TreeElementFromHandle(item);
    if (e == nullptr) {
        // Without a known item there is no single rectangle to repaint, so the whole items area
        // is.
        InvalidateItemsArea(false);
        return;
    }
    RECT r;
    if (!GetItemRect(item, &r, FALSE)) return;
    r = TLOffsetRect(r, areas_.items.left, areas_.items.top);
    // In this view mode the row is repainted across the full width of the area, beyond the item's
    // own rectangle.
    if (viewMode_ == 0) {
        r.left = areas_.items.left;
        r.right = areas_.items.right;
    }
    InvalidateRect(&r, TRUE);
}

bool CQZTreeListCtrl::ScrollItemsByCopy(int dy) {
    // TRUE tells SetScrollPos that no further repaint is needed, which holds when nothing moved.
    if (dy == 0) return true;
    if (m_hWnd == nullptr || !::IsWindowVisible(m_hWnd)) return false;
    // The picture moves with the rows only when nothing fixed lies behind
    // them, nothing is drawn over them and no repaint is pending.
    if (background_ != nullptr || (style_ & (kTLStyleOwnerBackground | kTLStyleBackgroundLayer)) != 0 ||
        (exStyle_ & (0x40 | 0x400000)) != 0 || rubber_.active || markDrawn_) {
        return false;
    }
    RECT pending;
    // A copy would carry outdated pixels to a place outside the pending update region, where they
    // would stay.
    if (::GetUpdateRect(m_hWnd, &pending, FALSE)) return false;
    const RECT& a = areas_.items;
    const int height = a.bottom - a.top;
    // A move by the full height or more leaves no row on screen that could be reused.
    if (std::abs(dy) >= height || a.right <= a.left) return false;
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return false;
    // A positive distance moves the picture up. With an area 100 high and a distance of 20, the
    // lower 80 lines are copied to the top and the bottom 20 are left to repaint. A negative
    // distance works the other way round.
    if (dy > 0) ::BitBlt(dc, a.left, a.top, a.right - a.left, height - dy, dc, a.left, a.top + dy, SRCCOPY);
    else ::BitBlt(dc, a.left, a.top - dy, a.right - a.left, height + dy, dc, a.left, a.top, SRCCOPY);
    ::ReleaseDC(m_hWnd, dc);
    // Only the strip uncovered by the copy is repainted, at the bottom after moving up and at the
    // top after moving down.
    const RECT strip = dy > 0 ? RECT{a.left, a.bottom - dy, a.right, a.bottom} : RECT{a.left, a.top, a.right, a.top - dy};
    InvalidateRect(&strip, FALSE);
    return true;
}

void CQZTreeListCtrl::InvalidateItemsArea(bool erase) {
    // Settings can change before the window exists; there is nothing to repaint then.
    if (m_hWnd != nullptr) InvalidateRect(&areas_.items, erase);
}
