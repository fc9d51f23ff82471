/*
 * Mirrors the rows held by rows_ into a native tree view and passes the user's input back to them.
 * Clicks and keys are translated to row numbers and handed to rows_, which decides what they do;
 * Sync then brings the window in line. Sync rebuilds the items only when the flattened row list
 * differs from shown_, and afterwards adjusts pictures, expansion and selection. While it runs,
 * syncing_ keeps its own selection changes from returning as user input.
 */
#include "engine/video/keyframes/ui/kfa_tree_window.h"

#include <cstdio>
#include <memory>

#include "engine/video/bitmaps/cdib.h"
#include "engine/video/keyframes/ui/kfa_skin.h"
#include "platform/desktop/common_controls/common_controls.h"
#include "platform/ui/message_queue.h"

namespace vidcraft::video::keyframes {

namespace {

// Has to match the magenta the skin generator paints around the tree pictures. Red and blue are
// equal, so 0xFF00FF and this COLORREF agree despite their opposite byte order.
constexpr COLORREF kTransparent = RGB(255, 0, 255);
constexpr int kTreePictures = 4;

}  // namespace

bool CKfaEffectTreeWindow::LoadImages(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) return false;
    CDIB picture;
    if (!picture.LoadFromBmpStream(file.get()) || picture.GetWidth() < kTreePictures * kKfaTreeImageWidth ||
        picture.GetHeight() < kKfaTreeImageHeight)
        return false;
    HDC screen = ::GetDC(nullptr);
    const RECT whole{0, 0, picture.GetWidth(), picture.GetHeight()};
    HBITMAP strip = DrawDIBIntoNewBitmap(screen, whole.right, whole.bottom, picture.Header(), whole, whole, kTransparent);
    ::ReleaseDC(nullptr, screen);
    if (strip == nullptr) return false;
    // The old list goes only once the new strip exists, so an unreadable or too small file leaves
    // the present pictures in use.
    images_.DeleteImageList();
    bool ok = images_.Create(kKfaTreeImageWidth, kKfaTreeImageHeight, ILC_COLOR24 | ILC_MASK, kTreePictures, 0) &&
              ::ImageList_AddMasked(images_, strip, kTransparent) >= 0;
    ::DeleteObject(strip);
    if (ok && m_hWnd != nullptr) SendMessage(TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(HIMAGELIST(images_)));
    return ok;
}

// Flattens the tree depth first, each parent before its children, which Sync needs to find the
// parent's item. Pushing in reverse makes the stack pop in display order: roots 1 and 2 with 3
// below 1 give 1, 3, 2. Parent 0 marks a root.
std::vector<CKfaEffectTreeWindow::Shown> CKfaEffectTreeWindow::Rows() const {
    std::vector<Shown> out;
    std::vector<std::pair<int, int>> stack;  // row, parent
    const std::vector<int>& roots = rows_.RootItems();
    for (auto r = roots.rbegin(); r != roots.rend(); ++r) stack.emplace_back(*r, 0);
    while (!stack.empty()) {
        const auto [row, parent] = stack.back();
        stack.pop_back();
        const CKfaEffectTreeControl::Item* item = rows_.FindItem(row);
        if (item == nullptr) continue;
        out.push_back(Shown{row, parent, item->text});
        for (auto c = item->children.rbegin(); c != item->children.rend(); ++c) stack.emplace_back(*c, row);
    }
    return out;
}

void CKfaEffectTreeWindow::Sync() {
    if (m_hWnd == nullptr) return;
    syncing_ = true;
    if (const UINT indent = static_cast<UINT>(rows_.Indent()); indent != 0 && GetIndent() != indent) SetIndent(indent);
    std::vector<Shown> rows = Rows();
    // Rows() fills in row, parent and text only, so a changed picture or expansion causes no
    // rebuild. A rebuild loses expansion and selection; the code below restores both from rows_.
    if (rows != shown_) {
        DeleteAllItems();
        items_.clear();
        for (const Shown& r : rows) {
            const auto parent = items_.find(r.parent);
            const int image = rows_.ItemImage(r.row);
            HTREEITEM item = InsertItem(r.text.c_str(), image, image, parent != items_.end() ? parent->second : TVI_ROOT);
            if (item == nullptr) continue;
            SetItemData(item, static_cast<DWORD_PTR>(r.row));
            items_[r.row] = item;
        }
        shown_ = std::move(rows);
    }
    for (const auto& [row, item] : items_) {
        const CKfaEffectTreeControl::Item* found = rows_.FindItem(row);
        const int image = rows_.ItemImage(row);
        int now = -1, selected = -1;
        GetItemImage(item, now, selected);
        if (now != image) SetItemImage(item, image, image);
        if (found != nullptr && !found->children.empty()) {
            const bool open = (GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
            if (open != found->expanded) Expand(item, found->expanded ? TVE_EXPAND : TVE_COLLAPSE);
        }
    }
    // With no matching item this is null, and selecting null clears the selection.
    HTREEITEM wanted = ItemOfRow(rows_.Selected());
    if (GetSelectedItem() != wanted) SelectItem(wanted);
    syncing_ = false;
}

// Returns 0 for a null or unknown item, so callers treat row 0 as "no row".
int CKfaEffectTreeWindow::RowOfItem(HTREEITEM item) const {
    for (const auto& [row, shown] : items_)
        if (shown == item) return row;
    return 0;
}

HTREEITEM CKfaEffectTreeWindow::ItemOfRow(int row) const {
    const auto found = items_.find(row);
    return found != items_.end() ? found->second : nullptr;
}

void CKfaEffectTreeWindow::OnClick(bool doubleClick) {
    const DWORD at = ::GetMessagePos();
    TVHITTESTINFO hit{};
    // The casts to short keep the sign for monitors left of or above the primary one: 0xFFF6 is x
    // -10, not 65526.
    hit.pt = POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
    ::ScreenToClient(m_hWnd, &hit.pt);
    const HTREEITEM item = HitTest(&hit);
    const int row = RowOfItem(item);
    if (row == 0) return;
    using Hit = CKfaEffectTreeControl::Hit;
    const Hit where = (hit.flags & TVHT_ONITEMICON) != 0        ? Hit::Icon
                      : (hit.flags & TVHT_ONITEMLABEL) != 0     ? Hit::Label
                      : (hit.flags & TVHT_ONITEMSTATEICON) != 0 ? Hit::StateIcon
                                                                : Hit::Elsewhere;
    if (doubleClick) {
        rows_.OnDoubleClick(row, where);
    } else {
        rows_.OnClick(row, where);
    }
    Sync();
}

BOOL CKfaEffectTreeWindow::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_NOTIFY && GetSkinDialog() != nullptr) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        switch (header->code) {
            case NM_CLICK:
            case NM_DBLCLK:
                OnClick(header->code == NM_DBLCLK);
                *result = 0;
                return TRUE;
            case TVN_SELCHANGED:
                // Deleting items or selecting one inside Sync also raises this notification;
                // passing it on would overwrite the selection in rows_ with a passing state.
                if (!syncing_) {
                    const auto* change = reinterpret_cast<const NMTREEVIEW*>(lParam);
                    if (const int row = RowOfItem(change->itemNew.hItem)) rows_.OnSelectionChanged(row);
                }
                *result = 0;
                return TRUE;
            case TVN_KEYDOWN:
                rows_.OnKeyDown(reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey);
                Sync();
                *result = 0;
                return TRUE;
            default: break;
        }
    }
    return CSkinTreeCtrl::OnChildNotify(message, wParam, lParam, result);
}

}  // namespace vidcraft::video::keyframes
