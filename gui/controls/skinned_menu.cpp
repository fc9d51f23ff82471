/*
 * Keeps an object for each entry of a Windows popup menu and paints the entries itself. In
 * owner-draw mode the object's address travels as the entry's item data, and the measure and draw
 * requests bring it back, where it is checked against the addresses handed out before use. Adding
 * an entry also measures it and may widen the one width that the entries share. Sub-menus are
 * further menu objects owned by their parent, which passes font and colour changes down to them.
 * MeasureMenuItem takes a window's measure request and finds the menu object that owns the entry.
 */
#include "gui/controls/skinned_menu.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gui/library/library_settings.h"
#include "platform/afx/gdi_objects.h"
#include "platform/desktop/menus.h"
#include "platform/text/utf8.h"

namespace {

// Created on first use. A menu copies these values when it is constructed, so later changes reach
// new menus and leave existing ones alone.
QZMenuProperties& DefaultProperties() {
    static QZMenuProperties properties;
    return properties;
}

// The information context of the running measuring batch, and its depth.
thread_local HDC t_batchContext = nullptr;
// Batches may nest: the outermost one on a thread creates and deletes the context, and those
// inside share it.
thread_local int t_batchDepth = 0;

// The text of an entry by position, whole.
std::string EntryText(HMENU menu, UINT position) {
    // A null buffer asks for the length alone.
    const int length = ::GetMenuString(menu, position, nullptr, 0, MF_BYPOSITION);
    if (length <= 0) return {};
    // Twice the reported length and two more, as the entry may grow.
    std::string text(static_cast<size_t>(length) * 2 + 2, '\0');
    const int copied = ::GetMenuString(menu, position, text.data(), static_cast<int>(text.size()), MF_BYPOSITION);
    text.resize(static_cast<size_t>(std::max(copied, 0)));
    return text;
}

std::string CutText(std::string text, size_t maxBytes) {
    text.resize(plat::Utf8CutPoint(text, maxBytes));
    return text;
}

// The entry flags AppendMenu takes from a state read with GetMenuState.
constexpr UINT kCopiedStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK;

void FillSolid(HDC dc, const RECT& r, COLORREF colour) {
    HBRUSH brush = ::CreateSolidBrush(colour);
    ::FillRect(dc, &r, brush);
    ::DeleteObject(brush);
}

// Single ampersands out, double ones kept.
void RemoveMnemonics(std::string& text) {
    // "&File && Exit" becomes "File && Exit"; the pair stays because DrawText shows it as one
    // ampersand. A single one at the very end is dropped too.
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out += "&&";
            ++i;
        }
    }
    text = std::move(out);
}

}  // namespace

// ---------------------------------------------------------------- items

CQZ_MenuItem::CQZ_MenuItem(const char* text, uint32_t style, uint32_t commandId)
    : commandId_(commandId), text_(text), style_(style) {}

CQZ_MenuItem::~CQZ_MenuItem() = default;

void CQZ_MenuItem::SetText(const char* text) {
    if (text != nullptr) text_ = CString(text);
}

HICON CQZ_MenuItem::GetIcon(int32_t* size) const {
    if (size != nullptr) *size = iconSize_;
    return icon_;
}

// Stores a copy, so the caller keeps its own picture. An unusable picture is refused and the
// present one stays.
bool CQZ_MenuItem::SetPicture(const CQZ_DIBBase* picture) {
    if (picture == nullptr || !picture->IsUsable()) return false;
    picture_ = std::make_unique<CQZ_DIB>(*picture);
    return true;
}

// A size of -1 means there is no picture, which MeasureItem checks for. The height of a top-down
// bitmap is negative, hence the absolute value.
SIZE CQZ_MenuItem::GetPictureSize() const {
    if (!picture_ || !picture_->IsUsable()) return SIZE{-1, -1};
    return SIZE{picture_->GetWidth(), std::abs(picture_->GetHeight())};
}

bool CQZ_MenuItem::DrawPicture(POINT at, HDC dc) const {
    if (dc == nullptr || !picture_ || !picture_->IsUsable()) return false;
    return picture_->Draw(CDC::FromHandle(dc), at.x, at.y, SRCCOPY) != 0;
}

// ---------------------------------------------------------------- listeners

void CQZ_MenuListenerAccu::NotifyItemDrawn(CQZ_Sender* sender, HDC dc, const DRAWITEMSTRUCT* record,
                                           const CQZ_MenuItem* item) {
    NotifyEach(kItemDrawn, [&](CQZ_MenuListener& l) { l.OnMenuItemDrawn(sender, dc, record, item); });
}

// ---------------------------------------------------------------- measuring batches

CQZ_Menu::MeasuringBatch::MeasuringBatch() {
    // If no context can be created the pointer stays null, and Measure makes one of its own for
    // each item.
    if (t_batchDepth++ == 0) t_batchContext = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
}

CQZ_Menu::MeasuringBatch::~MeasuringBatch() {
    if (--t_batchDepth == 0 && t_batchContext != nullptr) {
        ::DeleteDC(t_batchContext);
        t_batchContext = nullptr;
    }
}

// ---------------------------------------------------------------- the menu

void CQZ_Menu::SetDefaultProperties(const QZMenuProperties& properties) { DefaultProperties() = properties; }

QZMenuProperties CQZ_Menu::GetDefaultProperties() { return DefaultProperties(); }

// The menu passed in is a source to copy from; the object creates a popup of its own. Flags and
// font are set before the entries are built, because adding an entry reads the owner-draw flag and
// measures with the font.
CQZ_Menu::CQZ_Menu(HMENU menu, uint32_t flags) : props_(DefaultProperties()) {
    CreatePopupMenu();
    flags_ = flags;
    LOGFONT font{};
    GetDefaultLogFont(&font);
    // This height lasts for the headline and default-item fonts. SetFont replaces it with the text
    // heights for the other two.
    font.lfHeight = -11;
    SetFont(font);
    if (menu != nullptr) BuildFromHandle(menu);
}

CQZ_Menu::~CQZ_Menu() {
    // The Windows menu belongs to the owner.
    Detach();
    items_.clear();
    subMenus_.clear();
    if (background_ != nullptr) ::DeleteObject(background_);
    // Balances the LoadLibrary in SetMenuBackground.
    if (system_ != nullptr) ::FreeLibrary(system_);
    pictures_.clear();
    RemoveAll();
}

CQZ_MenuItem* CQZ_Menu::ItemOfData(uintptr_t data) const {
    // Only data this menu handed out is taken for an item object.
    if (data == 0) return nullptr;
    // The value is looked up as a plain number and turned into a pointer after a match, so foreign
    // item data is not followed.
    if (itemData_.count(data) != 0) return reinterpret_cast<CQZ_MenuItem*>(data);
    for (const auto& sub : subMenus_)
        if (CQZ_MenuItem* found = sub->ItemOfData(data)) return found;
    return nullptr;
}

CQZ_MenuItem* CQZ_Menu::FindItem(UINT item, UINT flags) const {
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    // Looked up by command, an entry may lie in a sub-menu, so the result can be an item that
    // belongs to a child object.
    if (!::GetMenuItemInfo(m_hMenu, item, (flags & MF_BYPOSITION) != 0, &info)) return nullptr;
    return ItemOfData(info.dwItemData);
}

// Item data is searched through the whole tree before ids are considered, since an address
// identifies one item while an id may occur twice. The nested calls pass 0 for the other key to
// keep the two searches apart.
CQZ_Menu* CQZ_Menu::FindMenuOfItem(UINT id, uintptr_t data) {
    if (data != 0) {
        if (itemData_.count(data) != 0) return this;
        for (const auto& sub : subMenus_)
            if (CQZ_Menu* found = sub->FindMenuOfItem(0, data)) return found;
    }
    if (id == 0) return nullptr;
    for (const auto& item : items_)
        if (item->commandId_ == id && !item->opensSubMenu_) return this;
    for (const auto& sub : subMenus_) {
        // Windows uses the sub-menu's handle as the id of the entry that opens it. That entry
        // stands in this menu, so this menu is the answer and not the child.
        if (static_cast<UINT>(reinterpret_cast<uintptr_t>(sub->m_hMenu)) == id) return this;
        if (CQZ_Menu* found = sub->FindMenuOfItem(id, 0)) return found;
    }
    return nullptr;
}

// Pictures are reused in turn when there are more items than pictures: with three pictures, index
// 4 gets number 4 % 3 = 1.
void CQZ_Menu::GivePicture(CQZ_MenuItem& item, size_t index) const {
    if ((flags_ & QZM_FLG_CUSTOM_PICTURES) == 0 || pictures_.empty()) return;
    item.SetPicture(pictures_[index % pictures_.size()].get());
}

bool CQZ_Menu::IsDefaultItem(const CQZ_MenuItem* item) const {
    if (item == nullptr || m_hMenu == nullptr) return false;
    // The search enters sub-menus and may return an id found there, so the entry's data is
    // compared with the item's address instead of trusting the id. An answer of 0xFFFFFFFF means
    // there is no default entry.
    const UINT id = ::GetMenuDefaultItem(m_hMenu, FALSE, GMDI_GOINTOPOPUPS | GMDI_USEDISABLED);
    if (id == 0xFFFFFFFFu) return false;
    MENUITEMINFO info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_DATA;
    return ::GetMenuItemInfo(m_hMenu, id, FALSE, &info) && info.dwItemData == reinterpret_cast<uintptr_t>(item);
}

// The parameter entered tells whether the entry is already in the Windows menu; before that it
// cannot be found as the default entry, so the check is left out. Uses the batch's context if
// there is one.
void CQZ_Menu::Measure(CQZ_MenuItem& item, bool entered) {
    HDC own = nullptr;
    HDC ic = t_batchContext;
    if (ic == nullptr) ic = own = ::CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    if (ic == nullptr) return;
    const LOGFONT& description = item.IsHeadline()       ? props_.headlineFont
                                 : entered && IsDefaultItem(&item) ? props_.defaultItemFont
                                                        : props_.font;
    HFONT font = ::CreateFontIndirect(&description);
    HGDIOBJ previous = font != nullptr ? ::SelectObject(ic, font) : nullptr;
    // Measures the same five leading spaces that DrawItemText puts before the text, and leaves
    // room for a sub-menu marker behind it.
    const std::string text = "     " + item.text_.str() + "  >";
    SIZE extent{0, 0};
    ::GetTextExtentPoint32(ic, text.c_str(), static_cast<int>(text.size()), &extent);
    if (font != nullptr) {
        ::SelectObject(ic, previous);
        ::DeleteObject(font);
    }
    if (own != nullptr) ::DeleteDC(own);

    const RECT& m = props_.itemMargins;
    int32_t width = extent.cx + m.left + m.right;
    if (item.icon_ != nullptr) width += item.iconSize_ + 5;
    // The width is shared by the entries and grows but does not shrink here. With a text of 80,
    // margins of 4 and 4 and a 16-pixel icon the sum is 80 + 8 + 21 = 109, so 112 is stored unless
    // the menu is that wide already.
    if (props_.itemWidth < width + 3) {
        props_.itemWidth = width + 3;
        props_.itemHeight = std::max<int32_t>(item.icon_ != nullptr ? item.iconSize_ : 0,
                                              props_.textHeight + m.top + m.bottom + 2);
        widest_ = &item;
    }
}

// Measures the item that set the present width once more, after a font or height change. A smaller
// font leaves the width as it was.
void CQZ_Menu::MeasureWidest() {
    if (widest_ != nullptr) Measure(*widest_);
}

bool CQZ_Menu::AddItem(UINT flags, UINT commandId, const char* text, uint32_t style) {
    MeasuringBatch batch;
    // Each item is allocated on its own, so its address, used as the entry's data, stays valid
    // when the vector grows.
    items_.push_back(std::make_unique<CQZ_MenuItem>(text, style, commandId));
    CQZ_MenuItem& item = *items_.back();
    itemData_.insert(reinterpret_cast<uintptr_t>(&item));
    GivePicture(item, items_.size() - 1);
    Measure(item, false);
    // For an owner-drawn entry the last argument is the item's address and not a text. Without the
    // flag the entry carries no such data, and FindItem finds no object for it.
    if (flags_ & QZM_FLG_OWNERDRAW)
        return ::AppendMenu(m_hMenu, flags | MF_OWNERDRAW, commandId, reinterpret_cast<const char*>(&item)) != FALSE;
    return ::AppendMenu(m_hMenu, flags, commandId, text) != FALSE;
}

// An empty text makes a separator, and the flags and command id are then ignored.
bool CQZ_Menu::AddItemText(UINT commandId, const char* text, UINT flags) {
    if (text == nullptr || *text == '\0') return AddItem(MF_SEPARATOR, 0, "");
    return AddItem(flags, commandId, text);
}

bool CQZ_Menu::InsertItem(UINT position, UINT flags, uintptr_t idOrSubMenu, const char* text) {
    MeasuringBatch batch;
    // The item's command is the new entry's id; an entry opening a sub-menu has none.
    const UINT commandId = (flags & MF_POPUP) ? 0u : static_cast<UINT>(idOrSubMenu);
    items_.push_back(std::make_unique<CQZ_MenuItem>(text, flags, commandId));
    CQZ_MenuItem& item = *items_.back();
    itemData_.insert(reinterpret_cast<uintptr_t>(&item));
    // A separator and an entry opening a sub-menu both have command id 0; this mark is what tells
    // them apart when measuring and drawing.
    item.opensSubMenu_ = (flags & MF_POPUP) != 0;
    Measure(item, false);
    // The index follows the order in which items were created, not the position of the entry.
    GivePicture(item, items_.size() - 1);
    if (flags_ & QZM_FLG_OWNERDRAW)
        return ::InsertMenu(m_hMenu, position, flags | MF_OWNERDRAW, idOrSubMenu,
                            reinterpret_cast<const char*>(&item)) != FALSE;
    return ::InsertMenu(m_hMenu, position, flags, idOrSubMenu, text) != FALSE;
}

// Copies another menu's entries to the end of this one. The mask chooses which state bits go
// along, and the text is cut to textMax bytes.
void CQZ_Menu::AppendPositions(HMENU menu, UINT stateMask, size_t textMax) {
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT position = static_cast<UINT>(i);
        const UINT state = ::GetMenuState(menu, position, MF_BYPOSITION);
        if (state == 0xFFFFFFFFu) continue;
        const std::string text = CutText(EntryText(menu, position), textMax);
        // This test must come first: for an entry with a sub-menu the high byte of the state is
        // its number of entries, and eight entries give 0x800, the same bit as MF_SEPARATOR.
        if (HMENU sub = (state & MF_POPUP) ? ::GetSubMenu(menu, i) : nullptr) {
            AddSubMenu(sub, text.c_str());
        } else if (state & MF_SEPARATOR) {
            AddItem((state & stateMask) | MF_SEPARATOR, 0, "");
        } else {
            AddItem(state & stateMask, ::GetMenuItemID(menu, i), text.c_str());
        }
    }
}

bool CQZ_Menu::AppendFromMenu(HMENU menu, uint32_t flags) {
    flags_ = flags;
    if (::GetMenuItemCount(menu) < 0) return false;
    // Spans the whole copy, so the batches opened by each added entry share this one context.
    MeasuringBatch batch;
    AppendPositions(menu, kCopiedStateBits, std::string::npos);
    return true;
}

// Unlike AppendFromMenu this keeps the menu's flags, leaves out the column-break bits and limits
// the length of the texts.
bool CQZ_Menu::BuildFromHandle(HMENU menu) {
    if (::GetMenuItemCount(menu) < 0) return false;
    MeasuringBatch batch;
    AppendPositions(menu, MF_GRAYED | MF_DISABLED | MF_CHECKED, kMenuHandleTextMax);
    return true;
}

// A resource id of 0 just stores the flags and copies of the pictures, which is how AddSubMenu
// hands its flags to a new child.
bool CQZ_Menu::LoadFromResource(UINT resourceId, uint32_t flags, const std::vector<const CQZ_DIBBase*>* pictures) {
    flags_ = flags;
    pictures_.clear();
    if (pictures != nullptr)
        for (const CQZ_DIBBase* picture : *pictures)
            if (picture != nullptr) pictures_.push_back(std::make_unique<CQZ_DIB>(*picture));
    if (resourceId == 0) return true;
    CMenu loaded;
    if (!loaded.LoadMenu(resourceId)) return false;
    // A menu resource is a bar, and its first popup holds the entries wanted. They are copied, so
    // the loaded menu may be destroyed on return.
    HMENU first = ::GetSubMenu(loaded.m_hMenu, 0);
    return first != nullptr && AppendFromMenu(first, flags);
}

// Builds a child menu object, fills it and then enters it at the end of this menu. Two item
// objects describe the entry: one is kept by the child, the other is made by InsertItem and serves
// the Windows entry.
bool CQZ_Menu::AddSubMenu(HMENU subMenu, const char* text, uint32_t style) {
    MeasuringBatch batch;
    auto entry = std::make_unique<CQZ_MenuItem>(text, style, 0);
    entry->opensSubMenu_ = true;
    // The size before insertion is the index InsertItem will use after adding its own item, so
    // both objects get the same picture.
    GivePicture(*entry, items_.size());
    Measure(*entry, false);
    // The child now takes ownership of the item, so this menu must not keep a pointer to it. The
    // width measured from it remains.
    if (widest_ == entry.get()) widest_ = nullptr;  // it lives in the sub-menu

    auto child = std::make_unique<CQZ_Menu>(nullptr, QZM_FLG_OWNERDRAW);
    child->LoadFromResource(0, flags_, nullptr);
    child->entryItem_ = std::move(entry);
    // Sub-menus below this one are handled on the way, since AppendPositions calls AddSubMenu for
    // them on the child.
    if (subMenu != nullptr) child->AppendPositions(subMenu, kCopiedStateBits, std::string::npos);

    if (!InsertItem(static_cast<UINT>(::GetMenuItemCount(m_hMenu)), MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<uintptr_t>(child->m_hMenu), text))
        return false;
    // The child started from the default properties and now takes those of this menu. Its flags
    // were set above and are left out here.
    QZMenuDesign look;
    static_cast<QZMenuProperties&>(look) = props_;
    look.options = 0x7F;  // every option except the menu flags
    look.flags = QZM_DEFAULT_FLAGS;
    child->ApplyTemplate(&look);
    subMenus_.push_back(std::move(child));
    return true;
}

// Changes the text of the item object, which owner drawing reads, and leaves the Windows entry
// alone. A longer text may widen the menu; a shorter one does not narrow it.
int CQZ_Menu::ModifyItemText(UINT item, BOOL byPosition, BOOL confirm, const char* text) {
    if (text == nullptr || *text == '\0' || !confirm) return 0;
    if (CQZ_MenuItem* found = FindItem(item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND)) {
        found->SetText(text);
        Measure(*found);
    }
    return 0;
}

bool CQZ_Menu::RemoveItem(UINT item, UINT flags) {
    CQZ_MenuItem* found = FindItem(item, flags);
    if (found == nullptr) return false;
    const size_t limit = static_cast<size_t>(std::max(::GetMenuItemCount(m_hMenu), 0));
    // An item looked up by command may belong to a child menu, so it is searched for here by
    // address before anything is removed.
    for (size_t i = 0; i < items_.size() && i < limit; ++i) {
        if (items_[i].get() != found) continue;
        if (widest_ == found) widest_ = nullptr;
        // The Windows entry goes before its item object is freed, because its data is that
        // object's address. RemoveMenu detaches a sub-menu without destroying it.
        const BOOL removed = ::RemoveMenu(m_hMenu, item, flags);
        itemData_.erase(reinterpret_cast<uintptr_t>(found));
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
        return removed != FALSE;
    }
    return false;  // an entry of a sub-menu: its own menu removes it
}

void CQZ_Menu::ClearItems() {
    // From the last entry down: the same end as from the first, without moving the rest each time.
    for (int n = ::GetMenuItemCount(m_hMenu); n > 0; --n)
        if (!::DeleteMenu(m_hMenu, static_cast<UINT>(n - 1), MF_BYPOSITION)) break;
    // The objects are freed after the entries that point to them. DeleteMenu has destroyed the
    // sub-menus' handles, and the child objects merely detach theirs.
    items_.clear();
    itemData_.clear();
    subMenus_.clear();
    // The stored width is kept, so a refilled menu starts at least as wide as before.
    widest_ = nullptr;
}

int CQZ_Menu::GetMenuString(UINT item, CString& text, UINT flags) const {
    const CQZ_MenuItem* found = FindItem(item, flags);
    text = found != nullptr ? found->text_ : CString();
    return text.GetLength();
}

// The size includes the terminator: 8 allows seven bytes of text, fewer if the cut would split a
// character. The buffer is emptied first, so an unknown entry leaves an empty string in it.
int CQZ_Menu::GetMenuString(UINT item, char* buffer, int size, UINT flags) const {
    if (buffer == nullptr || size <= 0) return 0;
    buffer[0] = '\0';
    const CQZ_MenuItem* found = FindItem(item, flags);
    if (found == nullptr) return 0;
    const std::string& text = found->text_.str();
    const size_t n = plat::Utf8CutPoint(text, static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

// The order counts. The flags come first because SetBkColors reads them. The default-item style
// comes last because SetTextColors and SetFont overwrite its colours and font.
bool CQZ_Menu::ApplyTemplate(const QZMenuDesign* record) {
    if (record == nullptr) return false;
    const uint32_t o = record->options;
    if (o & QZM_OPT_MENUFLAGS) flags_ = record->flags;
    if (o & QZM_OPT_ITEMMARGINS) SetItemMargins(record->itemMargins);
    if (o & QZM_OPT_TEXTCOLOR) {
        SetTextColors(record->textColor, record->selectedTextColor);
        SetBkColors(record->backgroundColor, record->selectedBackgroundColor);
    }
    if (o & QZM_OPT_DISABLEDCOLOR) SetDisabledColor(record->disabledColor);
    if (o & QZM_OPT_TEXTFONT) SetFont(record->font);
    if (o & QZM_OPT_TEXTHEIGHT) SetTextHeights(record->textHeight, record->selectedTextHeight);
    if (o & QZM_OPT_HEADLINEITEM)
        SetHeadlineColors(record->headlineColor, record->headlineTextColor, record->headlineUnderlineColor);
    if (o & QZM_OPT_DEFAULTITEM)
        SetDefaultItemStyle(record->defaultItemFont, record->defaultItemColor, record->selectedDefaultItemColor);
    return true;
}

// Sets all four fonts, including one given earlier to SetDefaultItemStyle. The two text fonts take
// their heights from the properties, so a text height of 14 gives -14, while the headline and
// default fonts keep the caller's height and turn bold.
void CQZ_Menu::SetFont(const LOGFONT& font) {
    props_.font = props_.selectedFont = props_.headlineFont = props_.defaultItemFont = font;
    props_.font.lfHeight = -props_.textHeight;
    props_.selectedFont.lfHeight = -props_.selectedTextHeight;
    props_.headlineFont.lfWeight = FW_BOLD;
    props_.defaultItemFont.lfWeight = FW_BOLD;
    MeasureWidest();
    // Sub-menus get the caller's font, not the adjusted one, and apply their own text heights to
    // it.
    for (const auto& sub : subMenus_) sub->SetFont(font);
}

void CQZ_Menu::SetTextHeights(int32_t text, int32_t selectedText) {
    props_.textHeight = text;
    props_.selectedTextHeight = selectedText;
    props_.font.lfHeight = -text;
    props_.selectedFont.lfHeight = -selectedText;
    MeasureWidest();
    for (const auto& sub : subMenus_) sub->SetTextHeights(text, selectedText);
}

// Also resets the default item's colours, so SetDefaultItemStyle has to be called after this.
void CQZ_Menu::SetTextColors(COLORREF text, COLORREF selectedText) {
    props_.textColor = props_.defaultItemColor = text;
    props_.selectedTextColor = props_.selectedDefaultItemColor = selectedText;
    for (const auto& sub : subMenus_) sub->SetTextColors(text, selectedText);
}

void CQZ_Menu::SetDisabledColor(COLORREF colour) {
    props_.disabledColor = colour;
    for (const auto& sub : subMenus_) sub->SetDisabledColor(colour);
}

void CQZ_Menu::SetBkColors(COLORREF background, COLORREF selectedBackground) {
    props_.backgroundColor = background;
    props_.selectedBackgroundColor = selectedBackground;
    // The colours above serve the painting of entries; the area of the menu around them gets the
    // colour through a brush, if the flag asks for it.
    if (flags_ & QZM_FLG_CUSTOMBKGND) SetMenuBackground(background);
    for (const auto& sub : subMenus_) sub->SetBkColors(background, selectedBackground);
}

void CQZ_Menu::SetHeadlineColors(COLORREF background, COLORREF text, COLORREF underline) {
    props_.headlineColor = background;
    props_.headlineTextColor = text;
    props_.headlineUnderlineColor = underline;
    for (const auto& sub : subMenus_) sub->SetHeadlineColors(background, text, underline);
}

void CQZ_Menu::SetDefaultItemStyle(const LOGFONT& font, COLORREF colour, COLORREF selectedColour) {
    props_.defaultItemFont = font;
    props_.defaultItemColor = colour;
    props_.selectedDefaultItemColor = selectedColour;
    for (const auto& sub : subMenus_) sub->SetDefaultItemStyle(font, colour, selectedColour);
}

// Applies to this menu alone. Sub-menus added later take the margins over with the other
// properties.
void CQZ_Menu::SetItemMargins(const RECT& margins) { props_.itemMargins = margins; }

// Looks SetMenuInfo up at run time and answers null if the library, the function or the brush is
// not to be had. The returned brush still belongs to this object, so callers must not delete it.
HBRUSH CQZ_Menu::SetMenuBackground(COLORREF colour) {
    if (system_ == nullptr && (system_ = ::LoadLibrary("USER32.DLL")) == nullptr) return nullptr;
    using SetMenuInfoFunction = BOOL (*)(HMENU, const MENUINFO*);
    auto setMenuInfo = reinterpret_cast<SetMenuInfoFunction>(reinterpret_cast<void*>(::GetProcAddress(system_, "SetMenuInfo")));
    if (setMenuInfo == nullptr) return nullptr;
    HBRUSH brush = ::CreateSolidBrush(colour);
    if (brush == nullptr) return nullptr;
    MENUINFO info{};
    info.cbSize = 28;
    info.fMask = MIM_BACKGROUND | MIM_APPLYTOSUBMENUS;
    info.hbrBack = brush;
    setMenuInfo(m_hMenu, &info);
    // The menu refers to the brush without copying it, so the old one is deleted after the new one
    // is in place.
    if (background_ != nullptr) ::DeleteObject(background_);
    background_ = brush;
    return brush;
}

// In text mode the entries share one width, and separators are 10 high. In picture mode the
// picture gives the size, and an item without one leaves the record as Windows filled it.
void CQZ_Menu::MeasureItem(MEASUREITEMSTRUCT* record) {
    if (record == nullptr) return;
    const CQZ_MenuItem* item = ItemOfData(record->itemData);
    if (item == nullptr) return;
    if ((flags_ & QZM_FLG_CUSTOM_PICTURES) == 0) {
        record->itemWidth = static_cast<UINT>(props_.itemWidth);
        const bool separator = item->commandId_ == 0 && !item->opensSubMenu_;
        record->itemHeight = separator ? 10u : static_cast<UINT>(props_.itemHeight);
        return;
    }
    const SIZE size = item->GetPictureSize();
    if (size.cx != -1) record->itemWidth = static_cast<UINT>(size.cx);
    if (size.cy != -1) record->itemHeight = static_cast<UINT>(size.cy);
}

void CQZ_Menu::DrawItem(DRAWITEMSTRUCT* record) {
    if (record == nullptr || record->hDC == nullptr) return;
    const CQZ_MenuItem* item = ItemOfData(record->itemData);
    if (item == nullptr) return;
    // Fonts, colours and modes set while painting are undone before the listeners draw on the same
    // context.
    const int saved = ::SaveDC(record->hDC);
    const bool isDefault = IsDefaultItem(item);
    // Tested before the separator, since a headline may have no command id either.
    if (item->IsHeadline())
        DrawHeadline(*record, *item, isDefault);
    else if (item->commandId_ == 0 && !item->opensSubMenu_)
        DrawSeparator(*record);
    else
        DrawNormal(*record, *item, isDefault);
    ::RestoreDC(record->hDC, saved);
    CQZ_Sender sender(this, static_cast<int32_t>(reinterpret_cast<intptr_t>(m_hMenu)));
    NotifyItemDrawn(&sender, record->hDC, record, item);
}

void CQZ_Menu::DrawHeadline(const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault) {
    HDC dc = record.hDC;
    const RECT& r = record.rcItem;
    ::SetBkMode(dc, TRANSPARENT);
    FillSolid(dc, r, props_.headlineColor);
    DrawItemText(dc, record, item, isDefault, false, props_.headlineTextColor);
    // One row of pixels, set in by 5 on both sides: with a bottom of 40 it fills row 38.
    if (item.GetStyle() & QZMI_STYLE_HEADLINE_UNDERLINED)
        FillSolid(dc, RECT{r.left + 5, r.bottom - 2, r.right - 5, r.bottom - 1}, props_.headlineUnderlineColor);
}

void CQZ_Menu::DrawSeparator(const DRAWITEMSTRUCT& record) {
    HDC dc = record.hDC;
    const RECT& r = record.rcItem;
    FillSolid(dc, r, props_.backgroundColor);
    const LONG middle = r.top + (r.bottom - r.top) / 2;
    // A grey line with a white one directly below it looks engraved; the other style is a single
    // line in the text colour. With top 20 and bottom 30 the line is at 25.
    if (flags_ & QZM_FLG_WINDOWSSTYLE) {
        FillSolid(dc, RECT{r.left + 4, middle, r.right - 4, middle + 1}, 0x808080);
        FillSolid(dc, RECT{r.left + 4, middle + 1, r.right - 4, middle + 2}, 0xFFFFFF);
    } else {
        FillSolid(dc, RECT{r.left + 5, middle, r.right - 5, middle + 1}, props_.textColor);
    }
}

// A full draw paints the normal look first and, if the entry is selected, the selected look over
// it. A selection change paints one of the two. Other actions, such as a focus change, paint
// nothing.
void CQZ_Menu::DrawNormal(const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault) {
    HDC dc = record.hDC;
    const RECT& r = record.rcItem;
    ::SetBkMode(dc, TRANSPARENT);
    const bool entire = record.itemAction == ODA_DRAWENTIRE;
    const bool select = record.itemAction == ODA_SELECT;
    if (entire) {
        FillSolid(dc, r, props_.backgroundColor);
        DrawItemText(dc, record, item, isDefault, false, isDefault ? props_.defaultItemColor : props_.textColor);
    }
    if ((record.itemState & ODS_SELECTED) && (entire || select)) {
        ::SetBkColor(dc, props_.selectedBackgroundColor);
        FillSolid(dc, r, props_.selectedBackgroundColor);
        DrawItemText(dc, record, item, isDefault, true, isDefault ? props_.selectedDefaultItemColor : props_.selectedTextColor);
        return;
    }
    if (select) {
        FillSolid(dc, r, props_.backgroundColor);
        DrawItemText(dc, record, item, isDefault, false, isDefault ? props_.defaultItemColor : props_.textColor);
    }
}

void CQZ_Menu::DrawItemText(HDC dc, const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault,
                            bool selected, COLORREF colour) {
    const RECT& m = props_.itemMargins;
    RECT r{record.rcItem.left + m.left, record.rcItem.top + m.top, record.rcItem.right - m.right,
           record.rcItem.bottom - m.bottom};
    const UINT format = DT_VCENTER | ((flags_ & QZM_FLG_NOPREFIX) ? DT_NOPREFIX : 0u);
    const bool disabled = (record.itemState & ODS_DISABLED) != 0;
    // The first match decides: headline, default item, selected, normal. A disabled entry keeps
    // the normal font even while selected.
    const LOGFONT& description = item.IsHeadline()                                          ? props_.headlineFont
                                 : isDefault                                               ? props_.defaultItemFont
                                 : selected && !disabled ? props_.selectedFont
                                                                                           : props_.font;
    HFONT font = ::CreateFontIndirect(&description);
    HGDIOBJ previousFont = font != nullptr ? ::SelectObject(dc, font) : nullptr;

    // An entry that opens a sub-menu shows the marker the state bit asks for.
    const bool marker = (record.itemState & 0x10) != 0 || item.OpensSubMenu();
    // The spaces leave room for the check mark, which takes the columns 4 to 10 pixels from the
    // left edge. The marker follows a tab, so the split below moves it to the right side.
    std::string text = "     " + item.GetText().str() + (marker ? "\t>>" : "");
    if (flags_ & QZM_FLG_NOMNEMONICS) RemoveMnemonics(text);

    if (record.itemState & ODS_CHECKED) {
        // Later lines win: a headline's colour goes before the disabled colour, and that before
        // the selected or normal one.
        COLORREF mark = selected ? props_.selectedTextColor : props_.textColor;
        if (disabled) mark = props_.disabledColor;
        if (item.IsHeadline()) mark = props_.headlineTextColor;
        const LONG middle = (record.rcItem.top + record.rcItem.bottom) / 2;
        // The check mark is seven columns, each one pixel wide and three high, with these offsets
        // from the middle. It falls to its lowest point in the third column, rows middle + 1 to
        // middle + 3, and then rises.
        static constexpr int kTops[7] = {-1, 0, 1, 0, -1, -2, -3};
        for (int k = 0; k < 7; ++k) {
            const LONG x = record.rcItem.left + 4 + k;
            FillSolid(dc, RECT{x, middle + kTops[k], x + 1, middle + kTops[k] + 3}, mark);
        }
    }
    if (!item.IsHeadline() && disabled) colour = props_.disabledColor;
    ::SetTextColor(dc, colour);

    // What follows the first tab is drawn right-aligned, with later tabs turned into spaces:
    // "Open", tab, "Ctrl+O", tab, ">>" puts "Ctrl+O >>" on the right. It uses the rectangle before
    // an icon or picture shifts the left edge.
    if (const size_t tab = text.find('\t'); tab != std::string::npos) {
        std::string right = text.substr(tab + 1);
        std::replace(right.begin(), right.end(), '\t', ' ');
        while (!right.empty() && right.back() == ' ') right.pop_back();
        text.resize(tab);
        RECT rightRect = r;
        ::DrawText(dc, right.c_str(), -1, &rightRect, format | DT_RIGHT);
    }
    if (item.icon_ != nullptr) {
        ::DrawIconEx(dc, r.left + 5, r.top + (r.bottom - r.top - item.iconSize_) / 2, item.icon_, item.iconSize_,
                     item.iconSize_, 0, nullptr, DI_NORMAL);
        r.left += item.iconSize_ + 5;
    }
    if (flags_ & QZM_FLG_CUSTOM_PICTURES) {
        const SIZE size = item.GetPictureSize();
        // A missing picture reports -1 and counts as width 0, so the text still moves by 3.
        const LONG p = size.cx > 0 ? size.cx : 0;
        if (p > 0) {
            const LONG width = r.right - r.left, height = r.bottom - r.top;
            const POINT at{r.left + (width - p) / 2, r.top};
            // The layer is as large as the text rectangle, so that must not be empty and must be
            // wide enough for the picture; otherwise the picture is drawn directly.
            if (selected && width >= p && height > 0) {
                // Drawn into a black layer of the text rectangle, then
                // combined into the item inverting what lies below.
                HDC layer = ::CreateCompatibleDC(dc);
                // Made compatible with the target and not with the layer, because a new memory
                // context holds a monochrome bitmap and would give another one.
                HBITMAP surface = ::CreateCompatibleBitmap(dc, width, height);
                HGDIOBJ previous = ::SelectObject(layer, surface);
                ::PatBlt(layer, 0, 0, width, height, BLACKNESS);
                // The position is relative to the layer: in a width of 100 a 40 wide picture
                // starts at 30. Where the layer stays black, the inverting copy leaves the
                // background unchanged.
                item.DrawPicture(POINT{at.x - r.left, 0}, layer);
                ::BitBlt(dc, r.left, r.top, width, height, layer, 0, 0, SRCINVERT);
                ::SelectObject(layer, previous);
                ::DeleteObject(surface);
                ::DeleteDC(layer);
            } else {
                item.DrawPicture(at, dc);
            }
        }
        r.left += p + 3;
    }
    ::DrawText(dc, text.c_str(), -1, &r, format);

    // A font must not be deleted while it is selected, so the previous one is put back first.
    if (font != nullptr) {
        ::SelectObject(dc, previousFont);
        ::DeleteObject(font);
    }
}

// ---------------------------------------------------------------- measuring for owners

void MeasureMenuItem(HWND window, MEASUREITEMSTRUCT* record) {
    if (record == nullptr) return;
    // Requests of other owner-drawn controls in the window are handed back to the control
    // concerned.
    if (record->CtlType != ODT_MENU) {
        CWnd::ReflectLastMsg(::GetDlgItem(window, static_cast<int>(record->CtlID)));
        return;
    }
    // The menu being shown at the moment comes first; without one the window's menu bar is
    // searched.
    HMENU menu = AfxTrackingMenu(window);
    if (menu == nullptr && ::IsWindow(window)) menu = ::GetMenu(window);
    // The skinned menu holding the item: the menu itself or one of its own,
    // found depth first through the Windows menus below it.
    auto find = [&](auto& self, HMENU at, int depth) -> CQZ_Menu* {
        // The depth limit ends the search in very deeply nested menus. The lambda receives itself
        // as a parameter, since it cannot call itself by name.
        if (at == nullptr || depth > 16) return nullptr;
        // FromHandlePermanent finds objects really attached to the handle and creates no temporary
        // ones. An ordinary menu gives null here, and the search goes on below it, so a skinned
        // popup inside an ordinary bar is found too.
        if (auto* skinned = dynamic_cast<CQZ_Menu*>(CMenu::FromHandlePermanent(at)))
            if (CQZ_Menu* found = skinned->FindMenuOfItem(record->itemID, record->itemData)) return found;
        const int count = ::GetMenuItemCount(at);
        for (int i = 0; i < count; ++i)
            if (CQZ_Menu* found = self(self, ::GetSubMenu(at, i), depth + 1)) return found;
        return nullptr;
    };
    if (CQZ_Menu* skinned = find(find, menu, 0)) {
        skinned->MeasureItem(record);
        return;
    }
    // No skinned menu holds the entry, so the standard handling takes it.
    AfxMeasureMenuItem(window, record);
}
