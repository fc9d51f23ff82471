#pragma once
// The skinned popup menu: a popup menu whose items the menu draws itself in
// the skin's colours and fonts, with headline items, separators, a drawn
// check mark and optional item pictures. Every item is described by a
// CQZ_MenuItem the menu owns (the item data of its owner-drawn entry);
// sub-menus are CQZ_Menu objects owned by their parent. The owner shows it
// with TrackPopupMenu, passes WM_MEASUREITEM to MeasureMenuItem and lets the
// framework hand WM_DRAWITEM to the menu.
//
// The Windows menu belongs to the owner: the object lets go of its handle
// without destroying it, and DestroyMenu of the handle takes the sub-menus.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/designs/menu_design.h"
#include "gui/observers/listener_list.h"
#include "platform/afx/menu.h"
#include "platform/afx/text.h"
#include "platform/module/built_in_modules.h"

// Menu flags.
inline constexpr uint32_t QZM_FLG_NONE = 0x0;
inline constexpr uint32_t QZM_FLG_OWNERDRAW = 0x1;
inline constexpr uint32_t QZM_FLG_WINDOWSSTYLE = 0x8;
inline constexpr uint32_t QZM_FLG_CUSTOMBKGND = 0x10;
inline constexpr uint32_t QZM_FLG_CUSTOM_PICTURES = 0x20;
inline constexpr uint32_t QZM_FLG_NOPREFIX = 0x40;
inline constexpr uint32_t QZM_FLG_NOMNEMONICS = 0x80;

// Template options, applied in the order of ApplyTemplate.
inline constexpr uint32_t QZM_OPT_NONE = 0x0;
inline constexpr uint32_t QZM_OPT_TEXTCOLOR = 0x1;
inline constexpr uint32_t QZM_OPT_DISABLEDCOLOR = 0x2;
inline constexpr uint32_t QZM_OPT_TEXTFONT = 0x4;
inline constexpr uint32_t QZM_OPT_TEXTHEIGHT = 0x8;
inline constexpr uint32_t QZM_OPT_HEADLINEITEM = 0x10;
inline constexpr uint32_t QZM_OPT_DEFAULTITEM = 0x20;
inline constexpr uint32_t QZM_OPT_ITEMMARGINS = 0x40;
inline constexpr uint32_t QZM_OPT_MENUFLAGS = 0x80;

// Item styles.
inline constexpr uint32_t QZMI_STYLE_HEADLINE = 0x2;
inline constexpr uint32_t QZMI_STYLE_HEADLINE_UNDERLINED = 0x4;

// The longest text BuildFromHandle takes from an item, in bytes (cut between characters).
inline constexpr size_t kMenuHandleTextMax = 256;

class CQZ_MenuItem {
public:
    CQZ_MenuItem(const char* text, uint32_t style, uint32_t commandId);
    virtual ~CQZ_MenuItem();
    CQZ_MenuItem(const CQZ_MenuItem&) = delete;
    CQZ_MenuItem& operator=(const CQZ_MenuItem&) = delete;

    // A null text keeps the text.
    void SetText(const char* text);
    const CString& GetText() const { return text_; }
    HICON GetIcon(int32_t* size) const;
    // An own copy; false (and the picture kept) for no picture.
    bool SetPicture(const CQZ_DIBBase* picture);
    // Width and height (the height's absolute value); -1, -1 without picture.
    SIZE GetPictureSize() const;
    // False without a context or a picture.
    bool DrawPicture(POINT at, HDC dc) const;
    const CQZ_DIB* GetPicture() const { return picture_.get(); }

    uint32_t GetCommandId() const { return commandId_; }
    uint32_t GetStyle() const { return style_; }
    bool IsHeadline() const { return (style_ & (QZMI_STYLE_HEADLINE | QZMI_STYLE_HEADLINE_UNDERLINED)) != 0; }
    // The entry that opens a sub-menu (command id 0 like a separator).
    bool OpensSubMenu() const { return opensSubMenu_; }

private:
    friend class CQZ_Menu;
    uint32_t commandId_ = 0;
    CString text_;
    HICON icon_ = nullptr;
    int32_t iconSize_ = 0;
    uint32_t style_ = 0;
    std::unique_ptr<CQZ_DIB> picture_;
    bool opensSubMenu_ = false;
};

class CQZ_Menu;

// Told after every item the menu has drawn.
class CQZ_MenuListener : public virtual CQZ_Listener {
public:
    ~CQZ_MenuListener() override = default;
    virtual void OnMenuItemDrawn(CQZ_Sender* /*sender*/, HDC /*dc*/, const DRAWITEMSTRUCT* /*record*/,
                                 const CQZ_MenuItem* /*item*/) {}
};

class CQZ_MenuListenerAccu : public CQZ_TypedListenerAccu<CQZ_MenuListener> {
public:
    static constexpr uint32_t kItemDrawn = 0x1;

protected:
    void NotifyItemDrawn(CQZ_Sender* sender, HDC dc, const DRAWITEMSTRUCT* record, const CQZ_MenuItem* item);
};

class CQZ_Menu : public CMenu, public CQZ_MenuListenerAccu {
public:
    // An empty popup menu with the program-wide properties and the library's
    // default font; filled from `menu` when one is given.
    explicit CQZ_Menu(HMENU menu = nullptr, uint32_t flags = QZM_DEFAULT_FLAGS);
    ~CQZ_Menu() override;

    void MeasureItem(MEASUREITEMSTRUCT* record) override;
    void DrawItem(DRAWITEMSTRUCT* record) override;
    // The item object's text length (0 and an empty text without item object).
    virtual int GetMenuString(UINT item, CString& text, UINT flags) const;
    // Copies at most size - 1 bytes, cut between characters; answers the
    // bytes copied (0 without item object).
    virtual int GetMenuString(UINT item, char* buffer, int size, UINT flags) const;

    void SetFlags(uint32_t flags) { flags_ = flags; }
    uint32_t GetFlags() const { return flags_; }

    // Menu flags := flags; the pictures become copies of `pictures`; with a
    // resource id the items of the resource menu's first sub-menu are
    // appended. False when the resource is missing or has no sub-menu.
    bool LoadFromResource(UINT resourceId, uint32_t flags, const std::vector<const CQZ_DIBBase*>* pictures);
    bool AppendFromMenu(HMENU menu, uint32_t flags);
    bool BuildFromHandle(HMENU menu);
    bool AddItem(UINT flags, UINT commandId, const char* text, uint32_t style = 0);
    // An empty text adds a separator.
    bool AddItemText(UINT commandId, const char* text, UINT flags = 0);
    // As InsertMenu; the item object's command is the new id (none for MF_POPUP).
    bool InsertItem(UINT position, UINT flags, uintptr_t idOrSubMenu, const char* text);
    bool AddSubMenu(HMENU subMenu, const char* text, uint32_t style = 0);
    // Answers 0.
    int ModifyItemText(UINT item, BOOL byPosition, BOOL confirm, const char* text);
    // False, and nothing removed, when the entry has no item object.
    bool RemoveItem(UINT item, UINT flags);
    void ClearItems();
    bool ApplyTemplate(const QZMenuDesign* record);

    void SetFont(const LOGFONT& font);
    void SetTextHeights(int32_t text, int32_t selectedText);
    void SetTextColors(COLORREF text, COLORREF selectedText);
    void SetDisabledColor(COLORREF colour);
    void SetBkColors(COLORREF background, COLORREF selectedBackground);
    void SetHeadlineColors(COLORREF background, COLORREF text, COLORREF underline);
    void SetDefaultItemStyle(const LOGFONT& font, COLORREF colour, COLORREF selectedColour);
    void SetItemMargins(const RECT& margins);
    // The new background brush, or null (and the system background kept)
    // when "SetMenuInfo" of "USER32.DLL" is not available.
    HBRUSH SetMenuBackground(COLORREF colour);

    bool IsDefaultItem(const CQZ_MenuItem* item) const;
    const QZMenuProperties& GetProperties() const { return props_; }
    size_t GetItemCount() const { return items_.size(); }
    const CQZ_MenuItem* GetItem(size_t index) const { return index < items_.size() ? items_[index].get() : nullptr; }
    size_t GetPictureCount() const { return pictures_.size(); }
    const CQZ_DIB* GetMenuPicture(size_t index) const {
        return index < pictures_.size() ? pictures_[index].get() : nullptr;
    }
    size_t GetSubMenuCount() const { return subMenus_.size(); }
    CQZ_Menu* GetSkinnedSubMenu(size_t index) const {
        return index < subMenus_.size() ? subMenus_[index].get() : nullptr;
    }
    // The item object of an entry (by command, searched in the sub-menus,
    // or by position); null when the entry has none.
    CQZ_MenuItem* FindItem(UINT item, UINT flags) const;
    // The skinned menu among this one and its sub-menus (depth first) whose
    // entry holds the item object `data`, else whose entry has command `id`
    // or opens the sub-menu whose handle is `id` (separators have no id).
    CQZ_Menu* FindMenuOfItem(UINT id, uintptr_t data = 0);

    // The properties every new menu starts with (set during start-up).
    static void SetDefaultProperties(const QZMenuProperties& properties);
    static QZMenuProperties GetDefaultProperties();

    // Measures a batch of items on one information context: while one is
    // alive, every measuring of the thread shares its context.
    class MeasuringBatch {
    public:
        MeasuringBatch();
        ~MeasuringBatch();
        MeasuringBatch(const MeasuringBatch&) = delete;
        MeasuringBatch& operator=(const MeasuringBatch&) = delete;
    };

private:
    CQZ_MenuItem* ItemOfData(uintptr_t data) const;
    void GivePicture(CQZ_MenuItem& item, size_t index) const;
    // An item not yet entered into the Windows menu cannot be its default item.
    void Measure(CQZ_MenuItem& item, bool entered = true);
    void MeasureWidest();
    void AppendPositions(HMENU menu, UINT stateMask, size_t textMax);
    void DrawHeadline(const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault);
    void DrawSeparator(const DRAWITEMSTRUCT& record);
    void DrawNormal(const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault);
    void DrawItemText(HDC dc, const DRAWITEMSTRUCT& record, const CQZ_MenuItem& item, bool isDefault, bool selected,
                      COLORREF colour);

    uint32_t flags_ = QZM_DEFAULT_FLAGS;
    std::vector<std::unique_ptr<CQZ_MenuItem>> items_;
    // The item objects of items_, for checking item data in constant time.
    std::unordered_set<uintptr_t> itemData_;
    std::vector<std::unique_ptr<CQZ_Menu>> subMenus_;
    CQZ_MenuItem* widest_ = nullptr;
    QZMenuProperties props_;
    HMODULE system_ = nullptr;
    HBRUSH background_ = nullptr;
    std::vector<std::unique_ptr<CQZ_DIB>> pictures_;
    // The entry of the parent menu that opens this one.
    std::unique_ptr<CQZ_MenuItem> entryItem_;
};

// An owner window's WM_MEASUREITEM: a record of a control goes back to the
// child with its id; a menu item is measured by the skinned menu holding it
// (in the menu `window` tracks, else its menu bar), or by the framework's
// menu object when no skinned menu holds it.
void MeasureMenuItem(HWND window, MEASUREITEMSTRUCT* record);

// The application's name for setting the look every new skinned menu starts
// with (its start-up gives the menus their appearance record).
inline void SetMenuAppearance(const QZMenuProperties& look) { CQZ_Menu::SetDefaultProperties(look); }
