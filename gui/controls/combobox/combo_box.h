#pragma once
// The skinned combo box: a "ComboBox" window whose rows are owner-drawn as
// enabled or disabled text rows (bit 28 of the item data) or as bitmap rows.
// Selection indexes may count without separator rows (both
// QZCB_INTERPRET_SEPARATOR and QZCB_IGNORE_SEPARATORS_ON_SEL): then only
// GetCurSel and SetCurSel translate, every other call and the keyboard steps
// count raw rows. A confirmed choice of an enabled row tells the parent
// (message 0x55E) and the listeners; a disabled one puts the previous row back.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>

#include "engine/video/bitmaps/qz_dib.h"
#include "gui/controls/base/uni_button_listener.h"
#include "gui/controls/control_base.h"
#include "gui/drawing/bitmap_placement.h"
#include "gui/designs/list_control_designs.h"
#include "gui/observers/listener_list.h"
#include "gui/windows/safe_windows.h"
#include "platform/afx/controls.h"
#include "platform/afx/gdi_objects.h"
#include "platform/afx/menu.h"

inline constexpr uint32_t QZCB_STYLE_NONE = 0x0;
inline constexpr uint32_t QZCB_STYLE_ENABLE_DISABLE = 0x1;
inline constexpr uint32_t QZCB_STYLE_BITMAP = 0x2;
inline constexpr uint32_t QZCB_STYLE_OTHER = 0x4;
inline constexpr uint32_t QZCB_DISABLE_MESSAGES = 0x8;
inline constexpr uint32_t QZCB_LEAVE_SELECTION = 0x10;
inline constexpr uint32_t QZCB_CHANGE_BUTTONNOTIFYID = 0x20;
inline constexpr uint32_t QZCB_FIXED_TEXT = 0x40;
inline constexpr uint32_t QZCB_CUSTOM_ACTIVE = 0x80;
inline constexpr uint32_t QZCB_INTERPRET_MENUBREAK = 0x100;
inline constexpr uint32_t QZCB_INTERPRET_SEPARATOR = 0x200;
inline constexpr uint32_t QZCB_SHOW_ROW_PICTURE = 0x400;
inline constexpr uint32_t QZCB_NO_UNIBUTTON_KEYNAVI = 0x800;
inline constexpr uint32_t QZCB_IGNORE_SEPARATORS_ON_SEL = 0x1000;

inline constexpr uint32_t QZCB_DATA_ENABLE = 0x10000000;

inline constexpr uint32_t QZCB_OPT_NONE = 0x0;
inline constexpr uint32_t QZCB_OPT_SUBCLASS = 0x1;
inline constexpr uint32_t QZCB_OPT_CREATE = 0x2;
inline constexpr uint32_t QZCB_OPT_MOVEWINDOW = 0x4;
inline constexpr uint32_t QZCB_OPT_GETBUTTONID = 0x8;
inline constexpr uint32_t QZCB_OPT_INIT = 0x10;
inline constexpr uint32_t QZCB_OPT_TEXTCOLOR = 0x40;
inline constexpr uint32_t QZCB_OPT_BORDERSTYLE = 0x800;
inline constexpr uint32_t QZCB_OPT_MENUALIGN = 0x1000;
inline constexpr uint32_t QZCB_OPT_MENUPOPUPFLAGS = 0x80000;

inline constexpr int32_t QZCB_MENUALIGN_BUTTONTOPLEFT = 0;
inline constexpr int32_t QZCB_MENUALIGN_BOTTOMLEFT = 2;

// What the parent hears of a confirmed list choice: wParam the control id.
inline constexpr UINT kComboBoxSelectionMessage = WM_USER + 350;
// A row with exactly this text is a separator row (with QZCB_INTERPRET_SEPARATOR).
inline constexpr const char* kComboBoxSeparatorText = "$----------$";

class CQZ_Edit;
class CQZ_Menu;
class CQZ_UniButton;

class CQZ_ComboBoxListener : public virtual CQZ_Listener {
public:
    static constexpr uint32_t kSelChange = 0x1;
    static constexpr uint32_t kMenuCommand = 0x2;
    static constexpr uint32_t kCustomButton = 0x8;
    static constexpr uint32_t kMenuOpening = 0x10;
    static constexpr uint32_t kItemText = 0x20;
    ~CQZ_ComboBoxListener() override = default;
    virtual void OnComboBoxSelChange(CQZ_Sender*) {}
    virtual void OnComboBoxMenuCommand(CQZ_Sender*, UINT /*command*/) {}
    virtual void OnComboBoxMenuOpening(CQZ_Sender*) {}
    // True when the listener changed the text.
    virtual bool OnComboBoxItemText(CQZ_Sender*, int /*row*/, CString& /*text*/) { return false; }
    // True when the listener set the custom button up itself.
    virtual bool OnComboBoxCustomButton(CQZ_Sender*, CQZ_UniButton* /*button*/, const QZUniButtonDesign* /*design*/)
    {
        return false;
    }
};

// Button mode (QZCB_STYLE_OTHER): the combo box hides and a skinned button
// made as a "Static" stands in its place, showing the selected row's text on
// pictures composed from the skin; a click, or Alt with an arrow, opens a
// skinned popup menu of the rows, and the arrow and page keys step.
class CQZ_ComboBox : public CComboBox,
                     public CQZ_UniButtonListener,
                     public CQZ_TypedListenerAccu<CQZ_ComboBoxListener>,
                     public CQZ_ControlBase,
                     public IQZSkinnedComboBoxShow {
    DECLARE_DYNAMIC(CQZ_ComboBox)
public:
    CQZ_ComboBox();
    ~CQZ_ComboBox() override;

    void AddListenerForEvents(CQZ_Listener* listener, uint32_t mask)
    {
        CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::AddListenerForEvents(listener, mask);
    }
    void RemoveListenerIfSet(CQZ_Listener* listener)
    {
        CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::RemoveListenerIfSet(listener);
    }

    // Subclass, create, move and Init under the record's options, then the
    // colours, font, menu alignment and popup flags, the button's pictures,
    // border, text colours and offset, the menu template, the custom combo
    // and the menu break string. 1 on success; 0 for a
    // null parent or record, a missing or taken item to subclass or a window
    // that cannot be made.
    int Create(CWnd* parent, UINT id, const QZComboBoxDesign* design);
    using CComboBox::Create;
    // Nothing at all unless both pictures are given; else keeps the flags and
    // the parent and, in button mode, composes the two pictures and makes the
    // button and the menu.
    void Init(CWnd* parent, CQZ_DIB* standard, CQZ_DIB* pressed, const RECT& comboPlacement,
              const RECT& buttonPlacement, UINT buttonId, uint32_t flags, uint32_t buttonFlags,
              uint32_t buttonExtendedFlags);
    uint32_t GetFlags() const { return flags_; }

    // Indexes without separator rows when both separator flags are set.
    int SetCurSel(int index);
    int GetCurSel() const;
    // The row a selection index names (raw rows counted); the index itself
    // without both separator flags or for a negative index.
    int RowOfIndex(int index) const;

    void ResetContent();
    // Button mode: the button's; otherwise the combo box's ShowWindow.
    BOOL Show(int command) override;
    BOOL DestroyWindow() override;
    void Redraw(int ignored = 0) override;
    // Button mode: the menu of the rows at the button; the row chosen is
    // selected and announced. Nothing outside button mode.
    void ShowMenu();
    CQZ_UniButton* GetButton() const;
    UINT GetButtonId() const { return buttonId_; }
    CQZ_Menu* GetMenu() const { return menu_.get(); }
    const CQZ_DIB* GetNormalPicture() const { return normalPicture_.get(); }
    const CQZ_DIB* GetPressedPicture() const { return pressedPicture_.get(); }
    void SetMenuBreakString(const char* text) { menuBreak_ = text != nullptr ? text : ""; }
    const std::string& GetMenuBreakString() const { return menuBreak_; }
    // A Windows menu (not owned) whose commands follow the rows in the popup
    // menu; with `useFirstSubMenu` its first sub-menu's. Null detaches.
    void SetMenu(CMenu* menu, bool useFirstSubMenu);
    // The highest command id among the attached menu's top-level items: the
    // rows' command ids start above it.
    void UpdateMaxMenuId();
    void SetMaxMenuId(UINT id) { maxMenuId_ = id; }
    UINT GetMaxMenuId() const { return maxMenuId_; }
    // The catalogue's text as window text; false when the catalogue has none.
    bool SetWindowTextFromResource(long stringId);

    // Passed on to the menu and the button in button mode. A disabled colour
    // of -1 is the menu background; kNoDisabledColour keeps the one set.
    static constexpr COLORREF kNoDisabledColour = 0xFE000000;
    void SetTextColors(COLORREF text, COLORREF selectedText, COLORREF disabledText = kNoDisabledColour);
    COLORREF GetTextColor(bool selected) const { return selected ? selectedTextColor_ : textColor_; }
    COLORREF GetDisabledTextColor() const { return disabledTextColor_; }
    void SetMenuColors(COLORREF background, COLORREF selectedBackground);
    COLORREF GetMenuColor(bool selected) const { return selected ? selectedBackgroundColor_ : backgroundColor_; }
    // The rows' font; in button mode the menu's and the button's (all states).
    void SetFont(const LOGFONT& font);
    void GetFont(LOGFONT& out) const { out = fontDesc_; }
    int SetLeftPixels(int pixels);
    int SetMenuAlign(int alignment);
    void SetPopupFlags(uint32_t add, uint32_t remove) { popupFlags_ = (popupFlags_ | add) & ~remove; }
    uint32_t GetPopupFlags() const { return popupFlags_; }

    // A bitmap row (an empty text for a null text); the row's index or the
    // window's error answer. Every row then gets the height of the largest
    // bitmap plus 6.
    int AddBitmapItem(CBitmap* bitmap, const char* text);
    int InsertBitmapItem(int index, CBitmap* bitmap, const char* text);
    SIZE GetRowBitmapSize() const { return rowBitmapSize_; }

    // Keyboard steps over raw rows, skipping empty rows; a move is announced.
    void SelectNext(int step);
    void SelectPrevious(int step);

    // Custom mode: the combo box stays, a skinned drop button (id 101) takes
    // the arrow's place and the skinned background surrounds the edit area.
    // The custom button is built from the template unless a listener set it
    // up (OnComboBoxCustomButton). The edit slot stays empty: the combo
    // box's own edit child is not wrapped. Always true.
    bool SetCustom(const QZUniButtonDesign* buttonTemplate, const QZEditDesign* editTemplate);
    CQZ_UniButton* GetCustomButton() const { return customButton_.get(); }
    CQZ_Edit* GetCustomEdit() const { return nullptr; }
    // The client rectangle inside the edges without the arrow column.
    RECT CustomEditArea() const;
    // Keeps the options and the picture's piece at their source rectangle
    // (all 0: the whole picture); false for a null picture or a failed copy.
    bool SetCustomBackground(CQZ_DIB* picture, const QZBitmapPlacement& options);

    // Rows below the count: bitmap rows are enabled, text rows by bit 28 of
    // their item data; any other value is enabled.
    virtual bool IsItemEnabled(int row) const;
    // Whether the row is a separator row (with QZCB_INTERPRET_SEPARATOR).
    bool IsSeparatorRow(int row) const;

    virtual void DrawItem(DRAWITEMSTRUCT* item);
    virtual void MeasureItem(MEASUREITEMSTRUCT* item);

    bool OnUniButtonKey(CQZ_Sender* sender, const MSG* message) override;
    void OnUniButtonUp(CQZ_Sender* sender, UINT flags, POINT* point) override;
    void OnUniButtonDown(CQZ_Sender* sender, UINT flags, POINT* point) override;
    bool OnUniButtonMoved(CQZ_Sender* sender, int x, int y) override;
    // With QZCB_SHOW_ROW_PICTURE and a menu of custom pictures: the selected
    // row's picture (cycled over the pictures) at the picture offset, and the
    // combo box sized to it.
    void OnUniButtonBackgroundDrawn(CQZ_Sender* sender, CDC* dc, const RECT* client) override;
    void SetPictureOffset(POINT offset) { pictureOffset_ = offset; }

protected:
    void PreSubclassWindow() override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The reflected CBN_SELENDOK; true when it was handled here.
    bool OnSelEndOk();
    // The answer to WM_CHARTOITEM: the next row starting with the character
    // after the caret row (any case), -2 when that row is disabled, -1 when
    // none starts so.
    LRESULT CharToItem(UINT character, int caret);
    // Tells the parent CBN_SELENDOK then CBN_SELCHANGE, then the listeners.
    void AnnounceSelection();
    void TellSelChange();
    bool CustomMode() const { return Has(QZCB_CUSTOM_ACTIVE); }
    void PlaceCustomButton();
    void PaintCustomBackground();
    // A press or release on the custom button, as the combo box's own.
    void ForwardFromCustomButton(UINT message, UINT flags, const POINT* point);
    bool ButtonMode() const { return Has(QZCB_STYLE_OTHER) && button_ != nullptr; }
    // The text offered to the item-text listeners (row), then shown by the button.
    void ShowOnButton(int row, std::string text);
    void BuildButton(CWnd* parent, CQZ_DIB& standard, CQZ_DIB& pressed, const RECT& comboPlacement,
                     const RECT& buttonPlacement, uint32_t buttonFlags, uint32_t buttonExtendedFlags);

    CQZ_Sender Sender() const;
    bool Has(uint32_t flag) const { return (flags_ & flag) != 0; }
    bool CountsWithoutSeparators() const
    {
        return Has(QZCB_INTERPRET_SEPARATOR) && Has(QZCB_IGNORE_SEPARATORS_ON_SEL);
    }
    std::string RowText(int row) const;
    // The attached menu, or its first sub-menu; null when there is none.
    HMENU AttachedMenuHandle() const;
    int RowCount() const;
    int RawSelection() const;

    uint32_t flags_ = 0;
    UINT controlId_ = 0;
    CWnd* parent_ = nullptr;
    CString text_;
    SIZE rowBitmapSize_{0, 0};
    COLORREF disabledTextColor_ = 0;
    COLORREF selectedTextColor_ = 0;
    COLORREF textColor_ = 0;
    COLORREF selectedBackgroundColor_ = 0;
    COLORREF backgroundColor_ = 0;
    CFont font_;
    LOGFONT fontDesc_{};
    int leftPixels_ = 6;
    int menuAlign_ = 0;
    POINT pictureOffset_{0, 0};
    uint32_t popupFlags_ = 0x188;
    std::string separatorText_ = kComboBoxSeparatorText;
    DWORD savedStyle_ = 0;
    // The bitmap objects handed to the bitmap rows: a row whose item data is
    // one of them is a bitmap row, never read as flags.
    std::unordered_set<uintptr_t> bitmapRows_;
    // The raw row of the last choice that stood, put back when a disabled
    // row is confirmed.
    int confirmedRow_ = -1;
    bool announcing_ = false;
    std::unique_ptr<CQZ_UniButton> button_;
    std::unique_ptr<CQZ_DIB> normalPicture_;
    std::unique_ptr<CQZ_DIB> pressedPicture_;
    std::unique_ptr<CQZ_Menu> menu_;
    UINT buttonId_ = 0;
    int dropButtonWidth_ = 0;
    UINT maxMenuId_ = 0;
    CMenu* attachedMenu_ = nullptr;
    bool attachedFirstSubMenu_ = false;
    std::string menuBreak_;
    std::unique_ptr<CQZ_UniButton> customButton_;
    CQZ_DIB customBackground_;
    QZBitmapPlacement customOptions_;
};
