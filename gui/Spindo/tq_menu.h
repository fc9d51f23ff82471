#pragma once
// The main frame's pull-down and context menus drawn in the skin's colours:
// filled from a menu resource through the menu command filter, every item's
// text kept by the menu, measured and drawn by the menu itself with a normal
// and a selected font, and the hint of the highlighted command shown in the
// main frame's hint line.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/Spindo/main_menu_bar.h"
#include "platform/afx/menu.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"

// What the menus ask of the main frame.
class ITQMenuHost {
public:
    virtual ~ITQMenuHost() = default;
    // The main frame's window (its context measures the items), or null.
    virtual HWND MainFrameWindow() { return nullptr; }
    // An entry of the skin's colour table (15 to 19 are the menu's).
    virtual COLORREF GetSkinColor(int entry);
    // Replaces what follows the first tab of a command's item text by the
    // command's current shortcut keys (a "\t" and their names, or nothing);
    // without a main frame the text stays as it is.
    virtual void DecorateMenuText(uint32_t /*id*/, std::string& /*text*/) {}
    // Shows the text in the main frame's hint line (only with a main frame).
    virtual void SetHintText(const std::string& /*text*/) {}
    virtual std::string GetProgramTextShort() { return "vidcraft"; }
    virtual std::string GetProductName() { return "vidcraft"; }
};
ITQMenuHost& TQMenuHost();
// Null restores the default host; the caller keeps ownership.
void SetTQMenuHost(ITQMenuHost* host);

// Menu style bits.
inline constexpr uint32_t kTQMenuNotFilled = 1;   // not filled from the resource
inline constexpr uint32_t kTQMenuShowsHint = 4;   // the highlighted command's hint goes to the hint line
inline constexpr uint32_t kTQMenuDefaultStyle = 6;
// The longest hint handed to the hint line, in bytes.
inline constexpr size_t kTQMenuHintLimit = 499;
// Item ids from here on are the handles of sub-menus (the popup items).
inline constexpr uintptr_t kTQMenuFirstPopupId = 0x10000;

class TQ_Menu : public CMenu {
public:
    TQ_Menu();
    ~TQ_Menu() override;

    // Fills the menu from the first popup of the menu resource (style 0
    // means the default style); commands the filter refuses stay out.
    void LoadFromResource(uint32_t resourceId, uint32_t style);
    void Configure(uint32_t resourceId, uint32_t style, TQ_Menu* parent);
    void AddSubMenu(TQ_Menu* subMenu);  // adopts it
    BOOL InsertSubMenu(UINT position, UINT flags, TQ_Menu* subMenu, const char* text);
    // Owner-drawn items keep their own copy of the text (of any length) as
    // item data and under the id.
    BOOL InsertMenu(UINT position, UINT flags, uintptr_t id, const char* text);
    BOOL AppendItem(uintptr_t id, const char* text, UINT flags);
    BOOL AppendItemCopy(uintptr_t id, const char* text, UINT flags);

    void SetTitle(const std::string& title) { title_ = title; }
    const std::string& GetTitle() const { return title_; }
    // Ignored for null text or by position; the shortcut text is appended.
    void SetItemText(uintptr_t id, const char* text, UINT flags);
    // Characters copied (at most size - 1); 0 for no buffer, by position or no text.
    int GetItemText(uintptr_t id, char* buffer, int size, UINT flags) const;
    void MarkKept(uintptr_t id) { kept_.insert(id); }
    bool IsKept(uintptr_t id) const { return kept_.count(id) != 0; }
    TQ_Menu* ParentMenu() const { return parent_; }

    void SetBackgroundColors(COLORREF normal, COLORREF selected);
    void SetTextColors(COLORREF normal, COLORREF selected);
    void ApplySkinColors();
    void SetFont(const LOGFONT& font);
    void SetFontHeights(int normal, int selected);
    void ResetFonts();

    BOOL TrackPopup(UINT flags, int x, int y, CWnd* owner, const RECT* exclude);

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

    uint32_t GetStyle() const { return style_; }
    uint32_t GetResourceId() const { return resourceId_; }
    const std::vector<std::unique_ptr<TQ_Menu>>& SubMenus() const { return subMenus_; }
    int ItemWidth() const { return itemWidth_; }
    int ItemHeight() const { return itemHeight_; }
    int LabelColumn() const { return labelColumn_; }
    int ShortcutColumn() const { return shortcutColumn_; }
    const LOGFONT& NormalFont() const { return normalFont_; }
    const LOGFONT& SelectedFont() const { return selectedFont_; }
    COLORREF NormalTextColor() const { return textNormal_; }
    COLORREF SelectedTextColor() const { return textSelected_; }

private:
    void FillFrom(HMENU source, TQ_Menu* top);
    void RemovePopupItems();
    bool IsSeparatorAt(int position) const;
    void CopyLookInto(TQ_Menu* subMenu) const;
    bool LastIsSeparator() const;
    void DeleteTrailingSeparator();
    void MeasureAll();
    void MeasureText(HDC dc, const std::string& text);
    std::string TextToDraw(uintptr_t id, uintptr_t itemData);
    void DrawItemText(HDC dc, const std::string& text, RECT rect, UINT state, bool selected);
    void ShowHint(uintptr_t id);
    bool IsOwnSubMenu(uintptr_t id) const;

    std::string title_;
    uint32_t resourceId_ = 0;
    bool hasSubMenus_ = false;
    uint32_t style_ = kTQMenuDefaultStyle;
    std::vector<std::unique_ptr<TQ_Menu>> subMenus_;
    std::vector<std::unique_ptr<std::string>> textCopies_;
    std::map<uintptr_t, std::string> texts_;
    std::map<uintptr_t, RECT> itemRects_;
    std::set<uintptr_t> kept_;
    COLORREF textNormal_ = 0;
    COLORREF textSelected_ = 0;
    COLORREF backNormal_ = 0x3000;
    COLORREF backSelected_ = 0x3000;
    int normalHeight_ = 11;
    int selectedHeight_ = 11;
    int itemWidth_ = 5;
    int itemHeight_ = 10;
    int labelColumn_ = 5;
    int shortcutColumn_ = 0;
    LOGFONT normalFont_{};
    LOGFONT selectedFont_{};
    bool measured_ = false;
    TQ_Menu* parent_ = nullptr;
};

// A simpler owner-drawn menu the effects rack builds item by item: the item
// data of every item is its text (the caller's), drawn with five blanks in
// front in a normal, a selected or the program's font.
class CDynMenu : public CMenu {
public:
    CDynMenu();
    ~CDynMenu() override;
    CDynMenu(const CDynMenu&) = delete;
    CDynMenu& operator=(const CDynMenu&) = delete;

    void SetTextColors(COLORREF normal, COLORREF selected);
    void SetBackgroundColors(COLORREF normal, COLORREF selected);
    void UseProgramFont(bool use) { useProgramFont_ = use; }
    // Re-creates the normal and the program font at -normal pixels, the
    // selected font at -selected.
    void SetFontHeights(int normal, int selected);

    void MeasureItem(MEASUREITEMSTRUCT* item) override;
    void DrawItem(DRAWITEMSTRUCT* item) override;

private:
    void DrawItemText(HDC dc, const char* text, const RECT& rect, UINT state, bool selected);

    COLORREF textNormal_ = 0;
    COLORREF textSelected_ = 0;
    COLORREF backSelected_ = 0;
    COLORREF backNormal_ = 0;
    LOGFONT normal_{};
    LOGFONT selected_{};
    LOGFONT program_{};
    HFONT normalFont_ = nullptr;
    HFONT selectedFont_ = nullptr;
    HFONT programFont_ = nullptr;
    HDC measuring_ = nullptr;
    bool useProgramFont_ = false;
};

// The character after the first single "&" of the text ("&&" is a literal
// ampersand), copied with its terminator; false when there is none.
bool GetMenuMnemonic(const char* text, char* buffer, int count);
// The main frame's answer to WM_MENUCHAR for a TQ_Menu popup: the first item
// (sub-menus before the item that opens them) whose mnemonic is the
// character, ignoring case, as position | MNC_EXECUTE << 16; else 0.
LRESULT FindMenuMnemonic(UINT character, UINT flags, CMenu* menu);
// The menu (or sub-menu) holding the command and its position, or null.
TQ_Menu* FindMenuOfCommand(TQ_Menu* menu, uintptr_t id, int* position);
// Stores the text for the command in the menu that holds it and keeps it;
// 1 when found.
int SetMenuItemTextDeep(uintptr_t id, TQ_Menu* menu, const char* text);
// Renames the popup that holds the command: 1 when the command lies directly
// in `menu` (its own title changes); for a command of a sub-menu its title and
// the popup item that opens it (kept) change, and the answer is 0.
int SetMenuPopupTextDeep(uintptr_t id, TQ_Menu* menu, const char* text);
// Deletes the first item with the command, sub-menus searched depth first.
BOOL DeleteMenuCommandDeep(uintptr_t id, TQ_Menu* menu);
// Deletes the popup item that opens the sub-menu holding the command.
void DeleteMenuPopupOfCommand(uintptr_t id, TQ_Menu* menu);
BOOL AppendMenuOwnerDraw(CMenu* menu, UINT flags, uintptr_t id, const char* text);
// The hint text of a command for the hint line: up to its first line break,
// at most kTQMenuHintLimit bytes cut on a UTF-8 character boundary.
std::string MakeMenuHintText(const std::string& text);

// The main frame's answer to WM_MEASUREITEM for its skinned menus: a
// separator is 10 high, a popup item is asked of the sub-menu it opens, a
// command of the menu that holds it. False for other items.
bool MeasureTQMenuItem(HWND owner, MEASUREITEMSTRUCT* item);

// The main frame's duty for its menu bar: tracks the skinned menu of the menu
// resource below the bar's button `windowId` (kept clear of the button), with
// the bar told before and after; the chosen command, 0 for none or when the
// button is not shown or the menu offers nothing. The frame answers
// WM_MEASUREITEM (MeasureTQMenuItem) and WM_MENUCHAR (FindMenuMnemonic)
// while it tracks.
UINT TrackMenuOfButton(CMainMenuBar& bar, CWnd* frame, uint32_t windowId, uint32_t menuResource);
