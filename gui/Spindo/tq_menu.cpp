/*
 * Builds, measures and paints owner-drawn popup menus from menu resources, and searches and edits
 * whole trees of them. An item is known by its command id or, when it opens a sub-menu, by the
 * value of that sub-menu's handle, and the same key finds its text when measuring, drawing and
 * searching. Filling a menu registers the texts, the first measuring request then sizes all items
 * together, and drawing relies on the column widths found there, so a changed text or font clears
 * the measured flag. Sub-menus are owned by C++ objects, not by the Windows menus that open them,
 * which rules how items are taken out and how menus are destroyed. A second, simpler menu class at
 * the end draws directly from the item data and holds its fonts and a measuring DC for its whole
 * life.
 */
#include "gui/Spindo/tq_menu.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "gui/Spindo/menu_command_filter.h"
#include "gui/program/gui_app_services.h"
#include "platform/afx/app.h"
#include "platform/resources/resources.h"

namespace {

ITQMenuHost defaultMenuHost;
// Not owned: the installed host must stay alive until another one, or null, is set. With null,
// TQMenuHost() falls back to the default host, so callers get a valid reference without testing.
ITQMenuHost* installedMenuHost = nullptr;

constexpr uint32_t kMenuAboutCommand = 57664;
constexpr int kMenuSeparatorHeight = 10;

// Strips blanks only; tabs and other white space stay.
std::string TrimMenuBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    size_t first = 0;
    while (first < text.size() && text[first] == ' ') ++first;
    return text.substr(first);
}

// The label before the first tab and the shortcut text after it.
void SplitMenuTextAtTab(const std::string& text, std::string& label, std::string& shortcut) {
    // "Open\tCtrl+O" splits into "Open" and "Ctrl+O". Without a tab the whole text is the label,
    // and a second tab would stay inside the shortcut.
    const size_t tab = text.find('\t');
    label = tab == std::string::npos ? text : text.substr(0, tab);
    shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
}

SIZE MenuTextSize(HDC dc, const std::string& text) {
    SIZE size{};
    // An empty text keeps the size 0 x 0, so it adds neither width nor height to the columns.
    if (!text.empty()) ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

void FillMenuRect(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &rect, brush);
    ::DeleteObject(brush);
}

void DrawMenuLine(HDC dc, int x0, int y0, int x1, int y1, COLORREF colour) {
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    // The old pen has to go back into the DC before the new one is deleted, because GDI does not
    // delete a pen that is still selected.
    HGDIOBJ old = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
    ::SelectObject(dc, old);
    ::DeleteObject(pen);
}

std::string ReplaceAllInMenuText(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text. Replacing "&" by "&&" would otherwise find its
    // own output again and never end. An empty search text leaves the text as it is.
    for (size_t at = text.find(from); !from.empty() && at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

// Answers for the five entries the menus here ask for; any other entry gives 0, which is black.
COLORREF ITQMenuHost::GetSkinColor(int entry) {
    switch (entry) {
        case 15: return RGB(0xE0, 0xE0, 0xE0);  // text
        case 16: return RGB(0xFF, 0xFF, 0xFF);  // selected text
        case 17: return RGB(0x80, 0x80, 0x80);  // disabled text and check marks
        case 18: return RGB(0x30, 0x30, 0x30);  // background
        case 19: return RGB(0x50, 0x60, 0x80);  // selected background
        default: return 0;
    }
}

ITQMenuHost& TQMenuHost() { return installedMenuHost != nullptr ? *installedMenuHost : defaultMenuHost; }
void SetTQMenuHost(ITQMenuHost* host) { installedMenuHost = host; }

// Keeps the first line of the text, cut to at most kTQMenuHintLimit bytes without splitting a
// UTF-8 character.
std::string MakeMenuHintText(const std::string& text) {
    std::string hint = text.substr(0, text.find_first_of("\r\n"));
    if (hint.size() <= kTQMenuHintLimit) return hint;
    // Reading hint[end] is valid because the text is longer than the limit here. If the limit
    // falls on the second byte of C3 A9, that byte is a continuation byte (A9 & C0 is 80), so the
    // cut moves back one and drops the whole character.
    size_t end = kTQMenuHintLimit;
    // Back to the start of the character that would be cut.
    while (end > 0 && (static_cast<unsigned char>(hint[end]) & 0xC0) == 0x80) --end;
    hint.resize(end);
    return hint;
}

// The Windows menu exists from construction on, so its handle can serve as an item key before the
// menu has any items.
TQ_Menu::TQ_Menu() {
    CreatePopupMenu();
    ResetFonts();
}

TQ_Menu::~TQ_Menu() {
    // A Windows menu destroys the sub-menus its items open, but every
    // sub-menu here is destroyed by its own object: take the popup items out
    // of this menu and of every owned sub-menu before any of them goes.
    RemovePopupItems();
    // One pass reaches all levels of a menu loaded from a resource, since FillFrom puts nested
    // sub-menus into the top menu's list as well.
    for (auto& subMenu : subMenus_) subMenu->RemovePopupItems();
}

void TQ_Menu::RemovePopupItems() {
    // Counts down because each removal shifts the later items. RemoveMenu only detaches a
    // sub-menu, whereas DeleteMenu would destroy its handle while the owning object still uses it.
    for (int i = GetMenuItemCount() - 1; i >= 0; --i)
        if (::GetSubMenu(m_hMenu, i) != nullptr) RemoveMenu(static_cast<UINT>(i), MF_BYPOSITION);
}

// The parent is a plain back pointer, not owned. Resetting the fonts also discards the measured
// sizes.
void TQ_Menu::Configure(uint32_t resourceId, uint32_t style, TQ_Menu* parent) {
    style_ = style;
    ResetFonts();
    resourceId_ = resourceId;
    parent_ = parent;
}

// The font heights are a fixed 11, not this menu's own, and the colours are those held at the
// moment of the call.
void TQ_Menu::CopyLookInto(TQ_Menu* subMenu) const {
    subMenu->SetFontHeights(11, 11);
    subMenu->textNormal_ = textNormal_;
    subMenu->textSelected_ = textSelected_;
    subMenu->backNormal_ = backNormal_;
    subMenu->backSelected_ = backSelected_;
}

// Takes ownership, so the sub-menu must come from new and must not be owned elsewhere.
void TQ_Menu::AddSubMenu(TQ_Menu* subMenu) {
    if (subMenu == nullptr) return;
    subMenus_.emplace_back(subMenu);
    subMenu->Configure(resourceId_, style_, this);
    CopyLookInto(subMenu);
}

// After the first check the sub-menu belongs to this menu, even if Windows then refuses the item.
// When the check itself fails, ownership stays with the caller. The sub-menu's handle becomes the
// item id.
BOOL TQ_Menu::InsertSubMenu(UINT position, UINT flags, TQ_Menu* subMenu, const char* text) {
    if ((flags & MF_POPUP) == 0 || subMenu == nullptr) return FALSE;
    subMenu->SetTitle(text != nullptr ? text : "");
    AddSubMenu(subMenu);
    return InsertMenu(position, flags, reinterpret_cast<uintptr_t>(subMenu->m_hMenu), text);
}

BOOL TQ_Menu::InsertMenu(UINT position, UINT flags, uintptr_t id, const char* text) {
    // Only owner-drawn items with a text are registered; separators and plain items go straight to
    // Windows.
    if ((flags & MF_OWNERDRAW) != 0 && (flags & MF_SEPARATOR) == 0 && text != nullptr && *text != '\0') {
        // Texts of every length are copied: the item data must outlive the
        // caller's buffer, and a long item draws its own text.
        textCopies_.push_back(std::make_unique<std::string>(text));
        // Each string is allocated on its own, so this pointer stays valid when the list of copies
        // grows. Windows keeps just the pointer as item data.
        const char* copy = textCopies_.back()->c_str();
        SetItemText(id, copy, 0);
        hasSubMenus_ = hasSubMenus_ || (flags & MF_POPUP) != 0;
        return ::InsertMenu(m_hMenu, position, flags, id, copy);
    }
    return ::InsertMenu(m_hMenu, position, flags, id, text);
}

// An empty or null text makes a separator with id 0, the id by which measuring and drawing
// recognise separators.
BOOL TQ_Menu::AppendItem(uintptr_t id, const char* text, UINT flags) {
    if (text == nullptr || *text == '\0') return AppendMenu(flags | MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    // The item data is the menu's own copy, so it outlives the caller's text.
    textCopies_.push_back(std::make_unique<std::string>(text));
    hasSubMenus_ = hasSubMenus_ || (flags & MF_POPUP) != 0;
    const BOOL appended = AppendMenu(flags | MF_OWNERDRAW, id, textCopies_.back()->c_str());
    // Must follow the append, because the item is looked up by walking the menu tree. The lookup
    // does not match popup items, so the text of a popup has to be registered through
    // AppendItemCopy. An item that is found is also marked as kept, and drawing then no longer
    // reads its text from the resource.
    SetMenuItemTextDeep(id, this, text);
    return appended;
}

// Registers the text directly under the id, which also works for popup handles, and does not mark
// it as kept. A command added this way is drawn with its resource text if there is one.
BOOL TQ_Menu::AppendItemCopy(uintptr_t id, const char* text, UINT flags) {
    if (text == nullptr || *text == '\0') return AppendMenu(flags | MF_OWNERDRAW | MF_SEPARATOR, 0, nullptr);
    textCopies_.push_back(std::make_unique<std::string>(text));
    const char* copy = textCopies_.back()->c_str();
    hasSubMenus_ = hasSubMenus_ || (flags & MF_POPUP) != 0;
    const BOOL appended = AppendMenu(flags | MF_OWNERDRAW, id, copy);
    SetItemText(id, copy, 0);
    return appended;
}

// Texts are held by id, so a call by position does nothing.
void TQ_Menu::SetItemText(uintptr_t id, const char* text, UINT flags) {
    if (text == nullptr || (flags & MF_BYPOSITION) != 0) return;
    std::string stored(text);
    // The host may alter the text of ordinary commands; id 0 and popup handles are not passed to
    // it.
    if (id != 0 && id < kTQMenuFirstPopupId) TQMenuHost().DecorateMenuText(static_cast<uint32_t>(id), stored);
    texts_[id] = std::move(stored);
    measured_ = false;
}

// Returns the number of bytes copied without the closing zero. A text of 300 bytes in a buffer of
// 256 is cut to 255, and the result is 255. For an unknown id the buffer is not written.
int TQ_Menu::GetItemText(uintptr_t id, char* buffer, int size, UINT flags) const {
    if (buffer == nullptr || size <= 0 || (flags & MF_BYPOSITION) != 0) return 0;
    auto it = texts_.find(id);
    if (it == texts_.end()) return 0;
    const int count = std::min(static_cast<int>(it->second.size()), size - 1);
    std::memcpy(buffer, it->second.data(), static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

void TQ_Menu::SetBackgroundColors(COLORREF normal, COLORREF selected) {
    backNormal_ = normal;
    backSelected_ = selected;
}

void TQ_Menu::SetTextColors(COLORREF normal, COLORREF selected) {
    textNormal_ = normal;
    textSelected_ = selected;
}

void TQ_Menu::ApplySkinColors() {
    ITQMenuHost& host = TQMenuHost();
    SetTextColors(host.GetSkinColor(15), host.GetSkinColor(16));
    SetBackgroundColors(host.GetSkinColor(18), host.GetSkinColor(19));
}

// The height inside the given font is ignored; the menu's own two heights replace it. The negative
// sign makes GDI take it as character height rather than cell height.
void TQ_Menu::SetFont(const LOGFONT& font) {
    normalFont_ = font;
    selectedFont_ = font;
    normalFont_.lfHeight = -normalHeight_;
    selectedFont_.lfHeight = -selectedHeight_;
    measured_ = false;
}

void TQ_Menu::SetFontHeights(int normal, int selected) {
    normalHeight_ = normal;
    selectedHeight_ = selected;
    normalFont_.lfHeight = -normal;
    selectedFont_.lfHeight = -selected;
    measured_ = false;
}

void TQ_Menu::ResetFonts() {
    LOGFONT font{};
    // This height does not last: SetFont overwrites it with the heights the menu holds, so a reset
    // keeps earlier SetFontHeights values.
    font.lfHeight = -11;
    font.lfWeight = 400;
    font.lfCharSet = 1;
    font.lfOutPrecision = 1;
    font.lfClipPrecision = 2;
    font.lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    font.lfPitchAndFamily = 34;
    const std::string face = GuiAppServices().GetDefaultFontName();
    // The structure starts zeroed and the last byte is never written, so a face name that is too
    // long is cut but still terminated.
    std::strncpy(font.lfFaceName, face.c_str(), sizeof font.lfFaceName - 1);
    SetFont(font);
}

bool TQ_Menu::IsSeparatorAt(int position) const {
    // A popup item's state carries its item count in the high byte.
    return position >= 0 && position < GetMenuItemCount() && ::GetSubMenu(m_hMenu, position) == nullptr &&
           (GetMenuState(static_cast<UINT>(position), MF_BYPOSITION) & MF_SEPARATOR) != 0;
}

// For an empty menu the position is -1, which IsSeparatorAt answers with false.
bool TQ_Menu::LastIsSeparator() const { return IsSeparatorAt(GetMenuItemCount() - 1); }

void TQ_Menu::DeleteTrailingSeparator() {
    if (LastIsSeparator()) DeleteMenu(static_cast<UINT>(GetMenuItemCount() - 1), MF_BYPOSITION);
}

// A style of 0 selects the default style. The resource id is remembered even when nothing is
// filled in, because drawing uses it later to look up command texts.
void TQ_Menu::LoadFromResource(uint32_t resourceId, uint32_t style) {
    style_ = style != 0 ? style : kTQMenuDefaultStyle;
    ResetFonts();
    resourceId_ = resourceId;
    if ((style_ & kTQMenuNotFilled) != 0) return;
    HMENU resource = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId));
    if (resource == nullptr) return;
    // The items come from the first popup of the resource. Their texts are copied, so the resource
    // menu can be destroyed right after.
    if (HMENU popup = ::GetSubMenu(resource, 0)) FillFrom(popup, this);
    ::DestroyMenu(resource);
    // These two resources keep a separator at their end.
    if (resourceId != 422 && resourceId != 5744) DeleteTrailingSeparator();
    if (IsSeparatorAt(0)) DeleteMenu(0, MF_BYPOSITION);
}

// Appends the items of `source` to this menu, while every sub-menu made on the way is owned by
// `top`. The parent of a sub-menu is still the menu that directly opens it, so ownership and the
// parent chain differ from the second level on.
void TQ_Menu::FillFrom(HMENU source, TQ_Menu* top) {
    const int count = ::GetMenuItemCount(source);
    for (int i = 0; i < count; ++i) {
        const UINT state = ::GetMenuState(source, static_cast<UINT>(i), MF_BYPOSITION);
        char text[256] = {};
        ::GetMenuString(source, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
        if (HMENU popup = ::GetSubMenu(source, i)) {
            auto subMenu = std::make_unique<TQ_Menu>();
            subMenu->Configure(resourceId_, style_ & ~0x10u, this);
            top->CopyLookInto(subMenu.get());
            subMenu->SetTitle(text);
            subMenu->FillFrom(popup, top);
            // The plain pointer stays valid after the move, since only the ownership changes
            // hands. A sub-menu that ends up empty remains in top's list without an item that
            // opens it.
            TQ_Menu* made = subMenu.get();
            top->subMenus_.push_back(std::move(subMenu));
            made->DeleteTrailingSeparator();
            if (made->IsSeparatorAt(0)) made->DeleteMenu(0, MF_BYPOSITION);
            // A sub-menu that received no command is left out.
            if (made->GetMenuItemCount() > 0)
                AppendItemCopy(reinterpret_cast<uintptr_t>(made->m_hMenu), text, MF_POPUP | MF_OWNERDRAW);
            continue;
        }
        if ((state & MF_SEPARATOR) != 0) {
            // Separators at the start and repeated ones are dropped. With B unavailable, the
            // source A, separator, B, separator, C becomes A, separator, C.
            if (GetMenuItemCount() > 0 && !LastIsSeparator()) AppendItem(0, "", 0);
            continue;
        }
        const UINT id = ::GetMenuItemID(source, i);
        if (!IsMenuCommandAvailable(id)) continue;
        std::string itemText = text;
        if (id == kMenuAboutCommand) {
            itemText = ReplaceAllInMenuText(itemText, "%s", TQMenuHost().GetProgramTextShort());
            // Doubling comes after the program text is filled in, so an ampersand in that text
            // shows as a character. As all ampersands are doubled, this item ends up without a
            // mnemonic.
            itemText = ReplaceAllInMenuText(itemText, "&", "&&");
        }
        // Only the grayed, disabled and checked bits are carried over from the source; the type of
        // the new item is set by AppendItem.
        AppendItem(id, itemText.c_str(), state & (MF_GRAYED | MF_DISABLED | MF_CHECKED));
    }
}

BOOL TQ_Menu::TrackPopup(UINT flags, int x, int y, CWnd* owner, const RECT* exclude) {
    if (exclude == nullptr) return TrackPopupMenuEx(flags, x, y, owner, nullptr);
    // The excluded rectangle is in screen coordinates, and Windows places the menu so that it does
    // not cover it.
    TPMPARAMS params{sizeof(TPMPARAMS), *exclude};
    return TrackPopupMenuEx(flags, x, y, owner, &params);
}

bool TQ_Menu::IsOwnSubMenu(uintptr_t id) const {
    return std::any_of(subMenus_.begin(), subMenus_.end(),
                       [id](const auto& m) { return reinterpret_cast<uintptr_t>(m->m_hMenu) == id; });
}

// Widens the shared columns to fit one more item. The widest label and the widest shortcut may
// come from different items: labels of 80 and 60 pixels, the second with a shortcut of 50, give
// columns of 116 and 50 and an item width of 166.
void TQ_Menu::MeasureText(HDC dc, const std::string& text) {
    std::string label, shortcut;
    SplitMenuTextAtTab(text, label, shortcut);
    label = TrimMenuBlanks(label);
    // The trailing blanks are measured with the shortcut and so leave a margin at its right.
    shortcut = shortcut.empty() ? std::string() : TrimMenuBlanks(shortcut) + "     ";
    const SIZE labelSize = MenuTextSize(dc, label);
    const SIZE shortcutSize = MenuTextSize(dc, shortcut);
    labelColumn_ = std::max(labelColumn_, static_cast<int>(labelSize.cx) + 36);
    int shortcutWidth = static_cast<int>(shortcutSize.cx);
    // A menu with popup items keeps at least 20 pixels in this column even if no item has a
    // shortcut.
    if (hasSubMenus_) shortcutWidth = std::max(shortcutWidth, 20);
    shortcutColumn_ = std::max(shortcutColumn_, shortcutWidth);
    itemHeight_ = std::max(itemHeight_, static_cast<int>(std::max(labelSize.cy, shortcutSize.cy)) + 2);
    itemWidth_ = std::max(itemWidth_, labelColumn_ + shortcutColumn_);
}

void TQ_Menu::MeasureAll() {
    HWND frame = TQMenuHost().MainFrameWindow();
    HDC dc = ::GetDC(frame);
    // The measured flag stays false here, so the next request tries again.
    if (dc == nullptr) return;
    HFONT font = ::CreateFontIndirect(&normalFont_);
    HGDIOBJ old = ::SelectObject(dc, font);
    const int count = GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        if (IsSeparatorAt(i)) continue;
        HMENU sub = ::GetSubMenu(m_hMenu, i);
        // Windows reports no usable command id for a popup item, so the sub-menu's handle is the
        // key, just as when the text was registered.
        const uintptr_t id = sub != nullptr ? reinterpret_cast<uintptr_t>(sub) : GetMenuItemID(i);
        MeasureText(dc, texts_[id]);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
    ::ReleaseDC(frame, dc);
    measured_ = true;
}

void TQ_Menu::MeasureItem(MEASUREITEMSTRUCT* item) {
    if (item == nullptr) return;
    // Separators have a fixed height and ask for no width, so they do not affect how wide the menu
    // gets.
    if (item->itemID == 0) {
        item->itemWidth = 0;
        item->itemHeight = kMenuSeparatorHeight;
        return;
    }
    TQ_Menu* measuring = this;
    // A popup item is asked of the sub-menu it opens, which answers with the
    // sizes of the menu that holds the item.
    if (item->itemID >= kTQMenuFirstPopupId && parent_ != nullptr && item->itemID == reinterpret_cast<uintptr_t>(m_hMenu))
        measuring = parent_;
    // The request for the first item sizes them all; later requests return the same width and
    // height until a text or font changes.
    if (!measuring->measured_) measuring->MeasureAll();
    item->itemWidth = static_cast<UINT>(measuring->itemWidth_);
    item->itemHeight = static_cast<UINT>(measuring->itemHeight_);
}

// Looks for the text in a fixed order: a kept text, the string of the command in the menu
// resource, the registered text, and last the item data. Popup handles skip the resource, where
// they have no entry.
std::string TQ_Menu::TextToDraw(uintptr_t id, uintptr_t itemData) {
    if (IsKept(id)) return texts_[id];
    std::string text;
    if (id < kTQMenuFirstPopupId) {
        if (HMENU resource = ::LoadMenu(AfxGetResourceHandle(), MAKEINTRESOURCE(resourceId_))) {
            char buffer[256] = {};
            ::GetMenuString(resource, static_cast<UINT>(id), buffer, sizeof buffer, MF_BYCOMMAND);
            text = buffer;
            ::DestroyMenu(resource);
        }
    }
    if (text.empty()) {
        auto it = texts_.find(id);
        if (it != texts_.end()) return it->second;
        // The item data is read as a zero-terminated string, so its owner must keep it alive as
        // long as the item exists.
        if (itemData != 0) text = reinterpret_cast<const char*>(itemData);
    }
    SetItemText(id, text.c_str(), 0);
    // The stored text is returned and not the local one, because the host may have altered it on
    // the way in.
    return texts_[id];
}

// Draws the check mark, label and shortcut only; the caller has to fill the background first. A
// disabled item keeps the disabled colour even while selected.
void TQ_Menu::DrawItemText(HDC dc, const std::string& text, RECT rect, UINT state, bool selected) {
    std::string label, shortcut;
    SplitMenuTextAtTab(text, label, shortcut);
    HFONT font = ::CreateFontIndirect(selected ? &selectedFont_ : &normalFont_);
    HGDIOBJ old = ::SelectObject(dc, font);
    rect.left += 4;
    const COLORREF disabled = TQMenuHost().GetSkinColor(17);
    if ((state & ODS_CHECKED) != 0) {
        const COLORREF mark = (state & ODS_SELECTED) != 0    ? TQMenuHost().GetSkinColor(16)
                              : (state & (ODS_GRAYED | ODS_DISABLED)) != 0 ? disabled
                                                                            : TQMenuHost().GetSkinColor(15);
        HPEN pen = ::CreatePen(PS_SOLID, 1, mark);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        // Three copies of the tick, each one pixel lower, make it three pixels thick. The first
        // runs from (3, 7) through (5, 9) to (10, 4), counted from the shifted left edge and the
        // top of the item.
        for (int i = 0; i < 3; ++i) {
            ::MoveToEx(dc, rect.left + 3, rect.top + i + 7, nullptr);
            ::LineTo(dc, rect.left + 5, rect.top + i + 9);
            ::LineTo(dc, rect.left + 10, rect.top + i + 4);
        }
        ::SelectObject(dc, oldPen);
        ::DeleteObject(pen);
    }
    ::SetTextColor(dc, (state & (ODS_GRAYED | ODS_DISABLED)) != 0 ? disabled : selected ? textSelected_ : textNormal_);
    RECT labelRect = rect;
    labelRect.left += 14;
    const std::string shown = " " + label;
    ::DrawText(dc, shown.c_str(), -1, &labelRect, DT_SINGLELINE | DT_VCENTER);
    if (!shortcut.empty()) {
        RECT shortcutRect = rect;
        // The column is placed from the right edge so that shortcuts line up. With a right edge of
        // 200 and a column of 60 it starts at 140, or at 130 when the menu has popup items.
        shortcutRect.left = rect.right - shortcutColumn_ - (hasSubMenus_ ? 10 : 0);
        ::DrawText(dc, shortcut.c_str(), -1, &shortcutRect, DT_SINGLELINE | DT_VCENTER);
    }
    ::SelectObject(dc, old);
    ::DeleteObject(font);
}

void TQ_Menu::ShowHint(uintptr_t id) {
    ITQMenuHost& host = TQMenuHost();
    if (host.MainFrameWindow() == nullptr) return;
    // A popup item has no hint string, so the previous hint is cleared.
    if (IsOwnSubMenu(id) || id >= kTQMenuFirstPopupId) {
        host.SetHintText("");
        return;
    }
    // The hint is the string resource with the same id as the command. The zeroed buffer gives an
    // empty hint when there is no such string.
    char buffer[1024] = {};
    ::LoadString(AfxGetResourceHandle(), static_cast<UINT>(id), buffer, sizeof buffer);
    std::string hint = buffer;
    // The replacements come before the hint is shortened, so the length limit applies to the final
    // text.
    if (id == 52341 || id == 52342) {
        hint = ReplaceAllInMenuText(hint, "#PRODUCT_SHORTNAME#", host.GetProductName());
        hint = ReplaceAllInMenuText(hint, "Tovek", "");
    }
    host.SetHintText(MakeMenuHintText(hint));
}

// Handles a full repaint as well as a mere change of selection. A full repaint draws the normal
// look first and then, if the item is selected, the selected look over it.
void TQ_Menu::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    const RECT& rect = item->rcItem;
    if (item->itemID == 0) {
        FillMenuRect(dc, rect, backNormal_);
        // Two lines, dark above light, look engraved. For a separator from 20 to 30 they lie at 25
        // and 26.
        const int middle = rect.top + (rect.bottom - rect.top) / 2;
        DrawMenuLine(dc, rect.left, middle, rect.right, middle, RGB(0x80, 0x80, 0x80));
        DrawMenuLine(dc, rect.left, middle + 1, rect.right, middle + 1, RGB(0xC0, 0xC0, 0xC0));
        return;
    }
    const uintptr_t id = item->itemID;
    const std::string text = TextToDraw(id, item->itemData);
    itemRects_[id] = rect;
    ::SetBkMode(dc, TRANSPARENT);
    if (item->itemAction == ODA_DRAWENTIRE) {
        FillMenuRect(dc, rect, backNormal_);
        DrawItemText(dc, text, rect, item->itemState, false);
    }
    if ((item->itemState & ODS_SELECTED) != 0) {
        if (item->itemAction == ODA_DRAWENTIRE || item->itemAction == ODA_SELECT) {
            ::SetBkColor(dc, backSelected_);
            if (!text.empty()) FillMenuRect(dc, rect, backSelected_);
            DrawItemText(dc, text, rect, item->itemState, true);
            if ((style_ & kTQMenuShowsHint) != 0) ShowHint(id);
        }
        // Leaving here means the code below sees unselected items only, where a selection change
        // can only be the loss of the selection.
        return;
    }
    if (item->itemAction == ODA_SELECT) {
        if (!text.empty()) FillMenuRect(dc, rect, backNormal_);
        DrawItemText(dc, text, rect, item->itemState, false);
    }
}

// ---------------------------------------------------------------------------
// Trees of menus.

bool GetMenuMnemonic(const char* text, char* buffer, int count) {
    // Finds the character after the first single ampersand: "E&xit" gives x, while in "R&&D" the
    // pair stands for a plain ampersand and is skipped. An ampersand at the very end counts as
    // none.
    if (text == nullptr) return false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p != '&') continue;
        if (p[1] == '&') {
            ++p;
            continue;
        }
        if (p[1] == '\0') return false;
        // A caller may pass no buffer to learn merely whether there is a mnemonic.
        if (buffer != nullptr && count >= 2) {
            buffer[0] = p[1];
            buffer[1] = '\0';
        }
        return true;
    }
    return false;
}

namespace {

// Depth first: a sub-menu's items before the item that opens it.
bool FindMnemonicInMenu(TQ_Menu* menu, char wanted, int* position) {
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        HMENU sub = ::GetSubMenu(menu->m_hMenu, i);
        uintptr_t id = menu->GetMenuItemID(i);
        if (sub != nullptr) {
            id = reinterpret_cast<uintptr_t>(sub);
            // Only menus that already have a TQ_Menu object are entered; other sub-menus are
            // passed over.
            if (auto* subMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(sub)))
                if (FindMnemonicInMenu(subMenu, wanted, position)) return true;
        }
        char text[512] = {};
        char mnemonic[2] = {};
        // Case is ignored, so X finds "E&xit". The casts to unsigned char are needed because
        // tolower is undefined for negative values.
        if (menu->GetItemText(id, text, sizeof text, 0) > 0 && GetMenuMnemonic(text, mnemonic, 2) &&
            std::tolower(static_cast<unsigned char>(mnemonic[0])) == std::tolower(static_cast<unsigned char>(wanted))) {
            *position = i;
            return true;
        }
    }
    return false;
}

}  // namespace

// Gives the answer to WM_MENUCHAR. A result of 0 leaves the key to the default handling of
// Windows.
LRESULT FindMenuMnemonic(UINT character, UINT flags, CMenu* menu) {
    auto* tqMenu = dynamic_cast<TQ_Menu*>(menu);
    if (tqMenu == nullptr || (flags & MF_POPUP) == 0) return 0;
    int position = 0;
    if (!FindMnemonicInMenu(tqMenu, static_cast<char>(character), &position)) return 0;
    // The low word carries the position and the high word the action: position 3 gives 0x00020003.
    return static_cast<LRESULT>((position & 0xFFFF) | (MNC_EXECUTE << 16));
}

// Searches depth first and returns the menu that directly holds the command, with the position
// counted in that menu. The first match wins. Items that open sub-menus are entered but never
// matched themselves.
TQ_Menu* FindMenuOfCommand(TQ_Menu* menu, uintptr_t id, int* position) {
    if (menu == nullptr) return nullptr;
    const int count = menu->GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        if (HMENU sub = ::GetSubMenu(menu->m_hMenu, i)) {
            if (auto* subMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(sub)))
                if (TQ_Menu* found = FindMenuOfCommand(subMenu, id, position)) return found;
            continue;
        }
        if (menu->GetMenuItemID(i) == id) {
            if (position != nullptr) *position = i;
            return menu;
        }
    }
    return nullptr;
}

int SetMenuItemTextDeep(uintptr_t id, TQ_Menu* menu, const char* text) {
    if (menu == nullptr || text == nullptr) return 0;
    int position = 0;
    TQ_Menu* holder = FindMenuOfCommand(menu, id, &position);
    if (holder == nullptr) return 0;
    holder->SetItemText(id, text, 0);
    // Without this mark, the next drawing would replace the new text with the one from the
    // resource.
    holder->MarkKept(id);
    return 1;
}

namespace {

// The position of the item of `parent` that opens `subMenu`; -1 for none.
int PopupPositionIn(TQ_Menu* parent, TQ_Menu* subMenu) {
    for (int i = 0; parent != nullptr && i < parent->GetMenuItemCount(); ++i)
        if (::GetSubMenu(parent->m_hMenu, i) == subMenu->m_hMenu) return i;
    return -1;
}

}  // namespace

// Renames the popup that contains the command, not the command itself. The result is 1 only when
// the command lies directly in `menu`, where just the title changes; a renamed popup item returns
// 0.
int SetMenuPopupTextDeep(uintptr_t id, TQ_Menu* menu, const char* text) {
    if (menu == nullptr || text == nullptr) return 0;
    TQ_Menu* holder = FindMenuOfCommand(menu, id, nullptr);
    if (holder == nullptr) return 0;
    if (holder == menu) {
        menu->SetTitle(text);
        return 1;
    }
    TQ_Menu* parent = holder->ParentMenu();
    if (parent == nullptr) return 0;
    if (parent == menu) holder->SetTitle(text);
    const uintptr_t popupId = reinterpret_cast<uintptr_t>(holder->m_hMenu);
    // The popup's text is registered in the menu that opens it, under the handle of the sub-menu.
    parent->SetItemText(popupId, text, 0);
    parent->MarkKept(popupId);
    return 0;
}

BOOL DeleteMenuCommandDeep(uintptr_t id, TQ_Menu* menu) {
    int position = 0;
    // A null menu yields no holder, so it needs no test of its own here. The position counts in
    // the holder, which may be a nested sub-menu, so the deletion has to go through the holder.
    TQ_Menu* holder = FindMenuOfCommand(menu, id, &position);
    return holder != nullptr && holder->DeleteMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

void DeleteMenuPopupOfCommand(uintptr_t id, TQ_Menu* menu) {
    TQ_Menu* holder = FindMenuOfCommand(menu, id, nullptr);
    // A command directly in `menu` has no popup item around it that could be removed.
    if (holder == nullptr || holder == menu) return;
    TQ_Menu* parent = holder->ParentMenu();
    const int position = PopupPositionIn(parent, holder);
    // The sub-menu stays with the object that owns it.
    if (position >= 0) parent->RemoveMenu(static_cast<UINT>(position), MF_BYPOSITION);
}

// For an owner-drawn item Windows stores the text pointer as item data and copies nothing, so the
// text must live as long as the item.
BOOL AppendMenuOwnerDraw(CMenu* menu, UINT flags, uintptr_t id, const char* text) {
    return menu != nullptr && menu->AppendMenu(flags | MF_OWNERDRAW, id, text);
}

// Opens the menu below a button of the bar and returns the chosen command, or 0 when nothing was
// chosen, the button has no window or the menu came out empty.
UINT TrackMenuOfButton(CMainMenuBar& bar, CWnd* frame, uint32_t windowId, uint32_t menuResource) {
    if (frame == nullptr || frame->m_hWnd == nullptr) return 0;
    const int index = bar.FindButton(windowId);
    HWND button = index >= 0 ? bar.GetVisibleButtonWindow(index) : nullptr;
    if (button == nullptr) return 0;
    TQ_Menu menu;
    menu.LoadFromResource(menuResource, 0);
    menu.ApplySkinColors();
    if (menu.GetMenuItemCount() == 0) return 0;
    RECT exclude{};
    ::GetWindowRect(button, &exclude);
    bar.OpenMenu(windowId);
    bar.SetOpenPopup(menu.m_hMenu);
    // TPM_RETURNCMD makes the call wait and return the id instead of posting a command, so the
    // local menu lives long enough. TPM_VERTICAL with the excluded button lets Windows put the
    // menu above the button when there is no room below.
    const BOOL chosen = menu.TrackPopup(TPM_RETURNCMD | TPM_VERTICAL, exclude.left, exclude.bottom, frame, &exclude);
    bar.OpenMenu(0);
    return static_cast<UINT>(chosen);
}

// Meant for the window that receives the measuring request. A popup id is turned back into its
// TQ_Menu, which answers with its parent's sizes; ordinary commands go on to AfxMeasureMenuItem.
// False means the request was not about a menu.
bool MeasureTQMenuItem(HWND owner, MEASUREITEMSTRUCT* item) {
    if (item == nullptr || item->CtlType != ODT_MENU) return false;
    if (item->itemID == 0) {
        item->itemWidth = 0;
        item->itemHeight = kMenuSeparatorHeight;
        return true;
    }
    if (item->itemID >= kTQMenuFirstPopupId) {
        if (auto* subMenu = dynamic_cast<TQ_Menu*>(CMenu::FromHandlePermanent(reinterpret_cast<HMENU>(
                static_cast<uintptr_t>(item->itemID))))) {
            subMenu->MeasureItem(item);
            return true;
        }
    }
    return AfxMeasureMenuItem(owner, item);
}

// ---------------------------------------------------------------------------
// The simpler menu.

CDynMenu::CDynMenu() {
    CreatePopupMenu();
    normal_.lfHeight = -11;
    normal_.lfWeight = 400;
    std::strncpy(normal_.lfFaceName, "Arial", sizeof normal_.lfFaceName - 1);
    selected_ = normal_;
    program_ = normal_;
    program_.lfPitchAndFamily = FF_SWISS;
    const std::string face = GuiAppServices().GetDefaultFontName();
    // strncpy pads the rest of the field with zeros, so nothing of the copied "Arial" remains
    // behind a shorter name.
    std::strncpy(program_.lfFaceName, face.c_str(), sizeof program_.lfFaceName - 1);
    normalFont_ = ::CreateFontIndirect(&normal_);
    selectedFont_ = ::CreateFontIndirect(&selected_);
    programFont_ = ::CreateFontIndirect(&program_);
    HDC screen = ::GetDC(nullptr);
    // A memory DC lets MeasureItem work without any window. It does not depend on the screen DC,
    // which can be released at once.
    measuring_ = ::CreateCompatibleDC(screen);
    ::ReleaseDC(nullptr, screen);
}

CDynMenu::~CDynMenu() {
    // MeasureItem puts the old font back after each use, so none of the fonts deleted below is
    // still selected in this DC.
    if (measuring_ != nullptr) ::DeleteDC(measuring_);
    for (HFONT font : {normalFont_, selectedFont_, programFont_})
        if (font != nullptr) ::DeleteObject(font);
}

void CDynMenu::SetTextColors(COLORREF normal, COLORREF selected) {
    textNormal_ = normal;
    textSelected_ = selected;
}

void CDynMenu::SetBackgroundColors(COLORREF normal, COLORREF selected) {
    backNormal_ = normal;
    backSelected_ = selected;
}

void CDynMenu::SetFontHeights(int normal, int selected) {
    // The old fonts are freed before their handles are overwritten below. The program font follows
    // the normal height.
    for (HFONT font : {normalFont_, selectedFont_, programFont_})
        if (font != nullptr) ::DeleteObject(font);
    normal_.lfHeight = -normal;
    program_.lfHeight = -normal;
    selected_.lfHeight = -selected;
    normalFont_ = ::CreateFontIndirect(&normal_);
    selectedFont_ = ::CreateFontIndirect(&selected_);
    programFont_ = ::CreateFontIndirect(&program_);
}

void CDynMenu::MeasureItem(MEASUREITEMSTRUCT* item) {
    if (item == nullptr) return;
    // An item without id or without text counts as a separator.
    if (item->itemID == 0 || item->itemData == 0) {
        item->itemWidth = 50;
        item->itemHeight = kMenuSeparatorHeight;
        return;
    }
    const std::string text = "     " + std::string(reinterpret_cast<const char*>(item->itemData)) + "     ";
    // Measures with the larger font so that the text still fits when the selection switches fonts.
    // Heights are negative, hence the absolute values: -13 beats -11.
    HFONT larger = std::abs(selected_.lfHeight) > std::abs(normal_.lfHeight) ? selectedFont_ : normalFont_;
    HGDIOBJ old = ::SelectObject(measuring_, larger);
    const SIZE size = MenuTextSize(measuring_, text);
    ::SelectObject(measuring_, old);
    item->itemWidth = static_cast<UINT>(size.cx);
    item->itemHeight = static_cast<UINT>(size.cy);
}

void CDynMenu::DrawItemText(HDC dc, const char* text, const RECT& rect, UINT state, bool selected) {
    ::SetBkMode(dc, TRANSPARENT);
    // When the program font is in use, it serves selected items too.
    HGDIOBJ old = ::SelectObject(dc, useProgramFont_ ? programFont_ : selected ? selectedFont_ : normalFont_);
    ::SetTextColor(dc, (state & (ODS_GRAYED | ODS_DISABLED)) != 0 ? RGB(0x80, 0x80, 0x80)
                       : selected                                ? textSelected_
                                                                 : textNormal_);
    std::string shown = text;
    // A checked item is marked by a prefix in the text itself, which moves its label to the right.
    if ((state & ODS_CHECKED) != 0) shown = " >" + shown;
    RECT r = rect;
    ::DrawText(dc, shown.c_str(), -1, &r, DT_SINGLELINE);
    ::SelectObject(dc, old);
}

void CDynMenu::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) return;
    HDC dc = item->hDC;
    const RECT& rect = item->rcItem;
    if (item->itemID == 0 || item->itemData == 0) {
        FillMenuRect(dc, rect, backNormal_);
        const int middle = (rect.top + rect.bottom) / 2;
        FillMenuRect(dc, RECT{rect.left, middle, rect.right, middle + 1}, textNormal_);
        return;
    }
    // Blanks go in front only; the trailing ones added when measuring are there for the width.
    const std::string text = "     " + std::string(reinterpret_cast<const char*>(item->itemData));
    if (item->itemAction == ODA_DRAWENTIRE) {
        FillMenuRect(dc, rect, backNormal_);
        DrawItemText(dc, text.c_str(), rect, item->itemState, false);
    }
    if ((item->itemState & ODS_SELECTED) != 0 &&
        (item->itemAction == ODA_DRAWENTIRE || item->itemAction == ODA_SELECT)) {
        ::SetBkColor(dc, backSelected_);
        FillMenuRect(dc, rect, backSelected_);
        DrawItemText(dc, text.c_str(), rect, item->itemState, true);
        return;
    }
    // Reached only by unselected items, so this restores the normal look after the selection has
    // moved on.
    if (item->itemAction == ODA_SELECT) {
        FillMenuRect(dc, rect, backNormal_);
        DrawItemText(dc, text.c_str(), rect, item->itemState, false);
    }
}
