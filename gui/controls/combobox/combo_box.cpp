/*
 * Lets a combo box show itself through a skinned button: the hidden combo window keeps the rows,
 * selection and item data, the button shows the current text, and a popup menu built from the rows
 * stands in for the dropped list. Menu choices, arrow keys and typed letters all end in
 * CB_SETCURSEL, whose handler in WindowProc refreshes the button, after which AnnounceSelection
 * tells the parent and the listeners. Without the button the same class draws its own rows, either
 * as text with disabled entries or as bitmaps. confirmedRow_ remembers the last accepted row, so
 * that a refused choice can be undone. A window must exist before Init can build the button, and
 * Create takes care of that order.
 */
#include "gui/controls/combobox/combo_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/text/string_table.h"
#include "gui/controls/base/gui_utils.h"
#include "gui/controls/base/uni_button_flags.h"
#include "gui/controls/skinned_menu.h"
#include "gui/controls/uni_button.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/menus.h"
#include "platform/gdi/gdi.h"
#include "platform/text/nocase.h"
#include "platform/text/utf16.h"

IMPLEMENT_DYNAMIC(CQZ_ComboBox, CComboBox)

namespace {

// With CBS_HASSTRINGS the control stores the row texts itself, which leaves the item data word
// free. That word holds either a flags value or a bitmap address, and bitmapRows_ tells the two
// apart.
constexpr DWORD kOwnerDrawnRows = CBS_OWNERDRAWFIXED | CBS_HASSTRINGS;
constexpr COLORREF kDisabledGrey = 0x808080;
constexpr COLORREF kDisabledBitmapGrey = 0xC0C0C0;

LOGFONT DefaultFont() {
    // Zeroing the structure also ends the face name, because the copy below stops one byte short
    // of the array.
    LOGFONT font{};
    font.lfHeight = 14;
    font.lfWeight = FW_BOLD;
    std::strncpy(font.lfFaceName, "Arial", sizeof font.lfFaceName - 1);
    return font;
}

// The longest text the button takes, in bytes.
constexpr size_t kButtonTextBytes = 511;

// At most kButtonTextBytes bytes, never ending inside a UTF-8 sequence.
std::string CutForButton(std::string text) {
    if (text.size() <= kButtonTextBytes) return text;
    // text[end] is the first byte to be dropped. If it is a continuation byte the cut would split
    // a character, so the loop walks back to the lead byte and drops that too. A three-byte
    // character at 510 to 512 makes end go from 511 to 510.
    size_t end = kButtonTextBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    return text;
}

// The button's picture of `width` columns from the skin picture: the first
// `left` columns of the combo piece, its next column stretched over the
// middle, and the whole drop-button piece at the right end.
std::unique_ptr<CQZ_DIB> ComposeButtonPicture(const CQZ_DIB& skin, const RECT& combo, const RECT& button, int width,
                                              int left) {
    const int height = combo.bottom - combo.top;
    const int buttonWidth = button.right - button.left;
    auto out = std::make_unique<CQZ_DIB>();
    // An empty size or a failed creation gives a null picture. BuildButton copes with that by
    // passing an empty placement.
    if (width <= 0 || height <= 0 || out->CreateFromParams(width, height, skin.GetBitCount(), 0) == 0) return nullptr;
    CQZ_DIB piece;
    const RECT leftPiece{combo.left, combo.top, combo.left + left, combo.bottom};
    if (left > 0 && piece.CopyFrom(skin, &leftPiece) != 0) piece.CopyInto(*out, 0, 0);
    // What remains between the two fixed ends: with width 200, a drop button of 20 and left of 10,
    // the middle is 170 columns, from 10 up to 180. A button too narrow for both ends gets no
    // middle at all.
    const int middle = width - buttonWidth - left;
    if (middle > 0) {
        const RECT column{combo.left + left, combo.top, combo.left + left + 1, combo.bottom};
        // One column stretched: the column repeated (tiled) across the middle.
        out->StretchInto(skin, column, RECT{left, 0, left + middle, height}, 2, 0);
    }
    // Drawn last, so that the drop button covers the left piece where a narrow width makes them
    // overlap. The lower bound of 0 keeps its start inside the picture.
    if (buttonWidth > 0 && piece.CopyFrom(skin, &button) != 0) piece.CopyInto(*out, std::max(0, width - buttonWidth), 0);
    return out;
}

}  // namespace

CQZ_ComboBox::CQZ_ComboBox() : fontDesc_(DefaultFont()) {
    font_.CreateFontIndirect(&fontDesc_);
}

// The listeners go first, so that the buttons cannot call back into this object while their
// windows are being destroyed. The menu handle is detached before DestroyMenu, so that the wrapper
// no longer holds a handle that is gone.
CQZ_ComboBox::~CQZ_ComboBox() {
    if (button_ != nullptr) button_->RemoveListenerIfSet(this);
    if (customButton_ != nullptr) customButton_->RemoveListenerIfSet(this);
    if (m_hWnd != nullptr && ::IsWindow(m_hWnd)) DestroyWindow();
    if (menu_ != nullptr && menu_->m_hMenu != nullptr) ::DestroyMenu(menu_->Detach());
}

CQZ_UniButton* CQZ_ComboBox::GetButton() const { return Has(QZCB_STYLE_OTHER) ? button_.get() : nullptr; }

// The skinned button is a sibling of the combo box, a child of the same parent, so Windows would
// not destroy it along with this window. The button objects themselves survive and can be given
// windows again.
BOOL CQZ_ComboBox::DestroyWindow() {
    if (button_ != nullptr && button_->m_hWnd != nullptr) button_->DestroyWindow();
    if (customButton_ != nullptr && customButton_->m_hWnd != nullptr) customButton_->DestroyWindow();
    return m_hWnd != nullptr ? CComboBox::DestroyWindow() : FALSE;
}

BOOL CQZ_ComboBox::Show(int command) {
    // In button mode the combo window must stay hidden as BuildButton left it, so the command goes
    // to the button alone.
    if (ButtonMode()) return button_->m_hWnd != nullptr ? ::ShowWindow(button_->m_hWnd, command) : FALSE;
    return m_hWnd != nullptr ? ::ShowWindow(m_hWnd, command) : FALSE;
}

void CQZ_ComboBox::Redraw(int ignored) {
    if (ButtonMode()) {
        if (button_->m_hWnd != nullptr)
            ::RedrawWindow(button_->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    CQZ_ControlBase::Redraw(ignored);
}

// While the window exists its real control id is used; otherwise the last id stored in controlId_
// stands in for it.
CQZ_Sender CQZ_ComboBox::Sender() const {
    return CQZ_Sender(const_cast<CQZ_ComboBox*>(this),
                      m_hWnd != nullptr ? ::GetDlgCtrlID(m_hWnd) : static_cast<int32_t>(controlId_));
}

// Applies the design record and returns 1, or 0 when there is no usable window. Option bits decide
// which fields count. The order matters: the window comes first, then its size and left pixels,
// then Init, which composes the pictures from them, and after that the colours, fonts and menu
// settings, which reach the button and menu only once those exist.
int CQZ_ComboBox::Create(CWnd* parent, UINT id, const QZComboBoxDesign* design) {
    if (parent == nullptr || parent->m_hWnd == nullptr || design == nullptr) return 0;
    const QZComboBoxDesign& d = *design;
    const uint32_t o = d.options;
    const RECT& r = d.position;
    if ((o & QZCB_OPT_SUBCLASS) != 0) {
        // A window that already has a permanent CWnd belongs to another object and cannot be
        // subclassed a second time, so that case fails before anything is changed.
        HWND item = ::GetDlgItem(parent->m_hWnd, static_cast<int>(id));
        if (item == nullptr || CWnd::FromHandlePermanent(item) != nullptr || !SubclassWindow(item)) return 0;
    }
    if ((o & QZCB_OPT_CREATE) != 0) {
        if (m_hWnd != nullptr || !CComboBox::Create(d.style, r, parent, id)) return 0;
    }
    // With neither the subclass nor the create bit, the object must already have a window of its
    // own.
    if (m_hWnd == nullptr) return 0;
    controlId_ = id;
    if ((o & QZCB_OPT_MOVEWINDOW) != 0) {
        int height = r.bottom - r.top;
        // For a drop-down combo box the height given to SetWindowPos covers the dropped list as
        // well, so custom mode passes on the present dropped height. The test reads the record's
        // flags because flags_ is not set until Init.
        if ((d.flags & QZCB_CUSTOM_ACTIVE) != 0) {
            RECT dropped{};
            if (SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped)) != CB_ERR)
                height = dropped.bottom - dropped.top;
        }
        ::SetWindowPos(m_hWnd, nullptr, r.left, r.top, r.right - r.left, height, SWP_NOACTIVATE | SWP_NOZORDER);
    }
    // Must come before Init: BuildButton uses this width for the pictures and for the text margin,
    // and a later change alone does not rebuild them.
    if ((o & QZCB_OPT_LEFTPIXELS) != 0) SetLeftPixels(d.leftPixels);
    const UINT buttonId = (o & QZCB_OPT_GETBUTTONID) != 0 ? FindFreeControlId(parent->m_hWnd) : d.unset1;
    if ((o & QZCB_OPT_INIT) != 0)
        Init(parent, d.standard, d.pressed, d.comboPlacement, d.buttonPlacement, buttonId, d.flags, d.buttonFlags,
             d.buttonXFlags);
    // Goes before the text colours, because a disabled text colour of -1 takes the menu background
    // stored here.
    if ((o & QZCB_OPT_MENUCOLOR) != 0) SetMenuColors(d.backgroundColor, d.backgroundSelectedColor);
    // kNoDisabledColour leaves the disabled colour as it was. When both text colour bits are set,
    // the next line repeats the call with the record's own disabled colour.
    if ((o & QZCB_OPT_TEXTCOLOR) != 0) SetTextColors(d.textColor, d.selectedTextColor, kNoDisabledColour);
    if ((o & QZCB_OPT_DISTEXTCOLOR) != 0) SetTextColors(d.textColor, d.selectedTextColor, d.disabledTextColor);
    if ((o & QZCB_OPT_CHANGEFONT) != 0) SetFont(d.font);
    if ((o & QZCB_OPT_MENUALIGN) != 0) SetMenuAlign(d.menuAlign);
    if ((o & QZCB_OPT_MENUPOPUPFLAGS) != 0) SetPopupFlags(d.menuPopupFlagsToAdd, d.menuPopupFlagsToRemove);
    if (CQZ_UniButton* button = ButtonMode() ? button_.get() : nullptr) {
        if ((o & QZCB_OPT_SETDISABLED) != 0 && d.disabled != nullptr)
            button->SetDib(QZB_DIB_DISABLED, d.disabled, &d.comboDisabledPlacement);
        if ((o & QZCB_OPT_MOUSEOVERSTATE) != 0 && d.hilite != nullptr)
            button->SetHoverDib(d.hilite, &d.comboMouseOverPlacement);
        if ((o & QZCB_OPT_BORDERSTYLE) != 0) {
            // Flags, inset, width, corner width and height, pen colour and style.
            const RECT& rest = d.unsetRect2;
            // The border flags travel in a pointer field as a plain number, hence the double cast.
            // The field is not used as an address here.
            button->SetBorderStyle(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(d.unsetPointer)),
                                   d.unsetRect1, d.unset16, rest.left, rest.top, static_cast<uint32_t>(rest.right),
                                   static_cast<uint32_t>(rest.bottom));
        }
        if ((o & QZCB_OPT_BUTTONTEXTCOLOR) != 0) {
            button->SetTextColorsEx(d.buttonTextColor, d.buttonPressedColor, d.buttonMouseOverColor,
                                    d.buttonHighlightColor, d.buttonDisabledColor, d.buttonBackgroundColor);
            button->SetTextColor(d.buttonBackgroundColor, QZB_COLOR_BACKGROUND, false);
        }
        if ((o & QZCB_OPT_BUTTONTEXTOFFSET) != 0) {
            if (auto* drawing = button->GetDrawingObject()) {
                // The four values are margins, not a rectangle. They replace the ones BuildButton
                // set from the left pixels and the drop button width.
                const RECT& m = d.buttonTextOffset;
                drawing->SetOffset(m.left, m.top, m.right, m.bottom);
            }
            button->SetTextFormat(d.buttonTextFormat);
        }
    }
    // The menu object is made by BuildButton, so this option has no effect when Init built no
    // button.
    if ((o & QZCB_OPT_MENUPROPS) != 0 && menu_ != nullptr) menu_->ApplyTemplate(&d.menu);
    if ((o & QZCB_OPT_CUSTOMCOMBO) != 0) {
        // The record names no button template of its own type: the button stays plain.
        SetCustom(nullptr, d.customEdit);
        if (d.customBackground != nullptr) SetCustomBackground(d.customBackground, d.customBackgroundPlacement);
    }
    if ((o & QZCB_OPT_MENUBREAK) != 0) menuBreak_ = d.menuBreakString;
    // Taken over whatever the option bits say. OnUniButtonBackgroundDrawn reads it to place the
    // row picture.
    pictureOffset_ = POINT{static_cast<LONG>(d.unset2[0]), static_cast<LONG>(d.unset2[1])};
    return 1;
}

void CQZ_ComboBox::Init(CWnd* parent, CQZ_DIB* standard, CQZ_DIB* pressed, const RECT& comboPlacement,
                        const RECT& buttonPlacement, UINT buttonId, uint32_t flags, uint32_t buttonFlags,
                        uint32_t buttonExtendedFlags) {
    // Both pictures are required. If one is missing nothing changes, not even the flags.
    if (standard == nullptr || pressed == nullptr) return;
    // Replaces the whole flags word, including the QZCB_STYLE_ENABLE_DISABLE bit set while the
    // window was created or subclassed. A caller that wants rows drawn in that style must pass the
    // bit again.
    flags_ = flags;
    parent_ = parent;
    buttonId_ = buttonId;
    if (Has(QZCB_STYLE_OTHER) && m_hWnd != nullptr)
        BuildButton(parent, *standard, *pressed, comboPlacement, buttonPlacement, buttonFlags, buttonExtendedFlags);
}

// Puts the skinned button in the place of the combo window, taking over its position, style bits,
// text and focus. It may run again: the button, its window and the menu are kept if they exist,
// while the pictures are composed anew.
void CQZ_ComboBox::BuildButton(CWnd* parent, CQZ_DIB& standard, CQZ_DIB& pressed, const RECT& comboPlacement,
                               const RECT& buttonPlacement, uint32_t buttonFlags, uint32_t buttonExtendedFlags) {
    // Read before the window is hidden further down. After that WS_VISIBLE would be gone, and the
    // button would be created invisible too.
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_EXSTYLE));
    const DWORD keptStyle = style & (WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_TABSTOP);
    const DWORD keptExStyle = exStyle & WS_EX_TRANSPARENT;
    // Also noted before hiding, since a hidden window may not keep the focus. The button receives
    // it once it has been created.
    const bool focused = parent != nullptr && ::GetFocus() == m_hWnd;
    // The text of the selected row, else the window's own.
    const int row = RawSelection();
    std::string text;
    if (row >= 0) {
        text = RowText(row);
    } else {
        CString own;
        GetWindowText(own);
        text = own.GetString();
    }
    text = CutForButton(std::move(text));
    ShowWindow(SW_HIDE);
    RECT r{};
    GetWindowRect(&r);
    // GetWindowRect answers in screen coordinates, but a child window is placed in its parent's
    // client coordinates. Mapping two points converts both corners.
    if (HWND owner = ::GetParent(m_hWnd)) ::MapWindowPoints(nullptr, owner, reinterpret_cast<POINT*>(&r), 2);
    const int width = r.right - r.left;
    // Kept for later: it is the right margin of the button text, and ShowMenu uses it to find the
    // left edge of the drop button.
    dropButtonWidth_ = buttonPlacement.right - buttonPlacement.left;
    normalPicture_ = ComposeButtonPicture(standard, comboPlacement, buttonPlacement, width, leftPixels_);
    pressedPicture_ = ComposeButtonPicture(pressed, comboPlacement, buttonPlacement, width, leftPixels_);
    if (button_ == nullptr) button_ = std::make_unique<CQZ_UniButton>();
    CWnd* owner = parent != nullptr ? parent : GetParent();
    if (button_->m_hWnd == nullptr && owner != nullptr) {
        // SS_NOTIFY is needed because a static control without it lets mouse clicks pass through.
        // The HMENU argument carries the control id for a child window. The new window is then put
        // directly behind the combo box in the Z order, which in a dialog is also the tab order.
        if (button_->CreateEx(keptExStyle, "Static", "", SS_NOTIFY | keptStyle, r.left, r.top, width,
                              r.bottom - r.top, owner->m_hWnd,
                              reinterpret_cast<HMENU>(static_cast<intptr_t>(buttonId_)))) {
            button_->SetId(buttonId_);
            ::SetWindowPos(button_->m_hWnd, m_hWnd, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            if (focused) ::SetFocus(button_->m_hWnd);
        }
    }
    const CQZ_DIB* picture = normalPicture_.get();
    // Covers the whole composed picture, or is empty when composing failed. The height may be
    // negative for a top-down bitmap, hence the absolute value.
    const RECT placement{0, 0, picture != nullptr ? picture->GetWidth() : 0,
                         picture != nullptr ? std::abs(picture->GetHeight()) : 0};
    // With QZCB_CHANGE_BUTTONNOTIFYID the button is set up with the combo box's own id instead of
    // buttonId_. Only the pressed picture differs here; the normal one fills the remaining picture
    // arguments, and Create may later set separate disabled and hover pictures.
    button_->Init(Has(QZCB_CHANGE_BUTTONNOTIFYID) ? static_cast<UINT>(::GetDlgCtrlID(m_hWnd)) : buttonId_,
                  normalPicture_.get(), pressedPicture_.get(), text.c_str(), buttonFlags, normalPicture_.get(),
                  normalPicture_.get(), normalPicture_.get(), &placement, buttonExtendedFlags, false);
    // The text runs between the fixed left piece and the drop button.
    if (auto* drawing = button_->GetDrawingObject()) drawing->SetOffset(leftPixels_, 0, dropButtonWidth_, 0);
    // The menu object is made once and reused. Its items are added by ShowMenu at each opening and
    // removed again afterwards.
    if (menu_ == nullptr) menu_ = std::make_unique<CQZ_Menu>(nullptr, QZM_DEFAULT_FLAGS);
    menu_->SetFlags(QZM_DEFAULT_FLAGS);
    button_->AddListenerForEvents(this, 0);
}

// Puts a text on the button after offering it to the listeners, which are asked in turn until one
// answers true. The list's own row text does not change.
void CQZ_ComboBox::ShowOnButton(int row, std::string text) {
    if (!ButtonMode()) return;
    CString offered(CutForButton(std::move(text)).c_str());
    CQZ_Sender sender(this, 0);
    CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyFirstTrue(
        CQZ_ComboBoxListener::kItemText,
        [&](CQZ_ComboBoxListener& l) { return l.OnComboBoxItemText(&sender, row, offered); });
    // Cut a second time, because a listener may have put in a longer text than the one it was
    // offered.
    button_->SetButtonText(CutForButton(offered.GetString()).c_str());
}

// Fills the menu from the rows, runs it and acts on the result. Rows get the ids after maxMenuId_,
// while an attached menu keeps its own ids up to it. With maxMenuId_ at 100 and three rows, the
// rows are 101 to 103, command 102 means row 1, and 1 to 100 belong to the attached menu.
void CQZ_ComboBox::ShowMenu() {
    if (!ButtonMode() || menu_ == nullptr || menu_->m_hMenu == nullptr) return;
    CQZ_Sender sender = Sender();
    CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyEach(
        CQZ_ComboBoxListener::kMenuOpening, [&](CQZ_ComboBoxListener& l) { l.OnComboBoxMenuOpening(&sender); });
    // Counted after the opening notification, so that rows a listener adds or removes there are
    // already taken into account.
    const int count = RowCount();
    for (int i = 0; i < count; ++i) {
        CString text(RowText(i).c_str());
        CQZ_Sender textSender(this, 0);
        CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyFirstTrue(
            CQZ_ComboBoxListener::kItemText,
            [&](CQZ_ComboBoxListener& l) { return l.OnComboBoxItemText(&textSender, i, text); });
        std::string shown = text.GetString();
        UINT flags = MF_STRING;
        // An empty text becomes a separator line without a command id. The row still uses up its
        // number, so the ids of later rows keep matching their positions in the list.
        if (shown.empty()) {
            menu_->AddItem(MF_SEPARATOR, 0, "");
            continue;
        }
        if (Has(QZCB_INTERPRET_MENUBREAK) && !menuBreak_.empty()) {
            // The mark counts only when its first occurrence ends the text. With "##" as the mark,
            // "Red##" is shown as "Red" and starts a new column, while "Red##Blue" stays as it is.
            const size_t at = shown.find(menuBreak_);
            if (at != std::string::npos && at + menuBreak_.size() == shown.size()) {
                shown.resize(at);
                flags |= MF_MENUBREAK;
            }
        }
        // Compared after the listeners and the break mark have had their effect, so it is the text
        // as shown that decides.
        if (Has(QZCB_INTERPRET_SEPARATOR) && shown == separatorText_) {
            menu_->AddItem(MF_SEPARATOR, 0, "");
            continue;
        }
        menu_->AddItem(flags, maxMenuId_ + static_cast<UINT>(i) + 1, shown.c_str());
    }
    // The attached menu's commands follow the rows, with their own ids.
    if (HMENU attached = AttachedMenuHandle()) menu_->AppendFromMenu(attached, menu_->GetFlags());
    RECT b{};
    ::GetWindowRect(button_->m_hWnd, &b);
    // Shows the button pressed while the menu is open. TrackPopupMenu does not return until the
    // menu closes, and the check is taken back after that.
    button_->SetCheck(1, true);
    HWND owner = parent_ != nullptr ? parent_->m_hWnd : ::GetParent(m_hWnd);
    const int selected = RawSelection();
    if (Has(QZCB_LEAVE_SELECTION) && selected >= 0)
        ::HiliteMenuItem(owner, menu_->m_hMenu, maxMenuId_ + static_cast<UINT>(selected) + 1, MF_BYCOMMAND | MF_HILITE);
    // Screen coordinates, as TrackPopupMenu expects. By default the menu starts at the drop
    // button's left edge, level with the button's top: a button from 100 to 300 with a drop button
    // of 20 gives x = 280.
    POINT at{b.right - dropButtonWidth_, b.top};
    if (menuAlign_ == QZCB_MENUALIGN_BUTTONBOTTOMRIGHT) at = POINT{b.right, b.bottom};
    if (menuAlign_ == QZCB_MENUALIGN_BOTTOMLEFT) at = POINT{b.left, b.bottom};
    // The result is read as a command id, which TrackPopupMenu returns only when popupFlags_
    // contains TPM_RETURNCMD. Removing that flag through SetPopupFlags would break the row choice
    // below. 0 means that nothing was chosen.
    const auto command =
        static_cast<UINT>(::TrackPopupMenu(menu_->m_hMenu, popupFlags_, at.x, at.y, 0, owner, nullptr));
    // The handles are tested again from here on, because messages handled while the menu was open
    // may have destroyed the menu or the button.
    if (Has(QZCB_LEAVE_SELECTION) && selected >= 0 && menu_->m_hMenu != nullptr)
        ::HiliteMenuItem(owner, menu_->m_hMenu, maxMenuId_ + static_cast<UINT>(selected) + 1,
                         MF_BYCOMMAND | MF_UNHILITE);
    if (button_->m_hWnd != nullptr) button_->SetCheck(0, true);
    if (command > maxMenuId_ && command <= maxMenuId_ + static_cast<UINT>(count)) {
        // Goes through WindowProc, which also puts the new text on the button. The row is
        // confirmed before anyone is told, so handlers already find the new state.
        SendMessage(CB_SETCURSEL, static_cast<WPARAM>(command - maxMenuId_ - 1));
        confirmedRow_ = RawSelection();
        AnnounceSelection();
    } else if (command > maxMenuId_ + static_cast<UINT>(count)) {
        // An id beyond the rows chooses no row. The selection from before the menu opened is set
        // again, and the button text with it.
        SendMessage(CB_SETCURSEL, static_cast<WPARAM>(selected));
    } else if (command != 0) {
        CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyEach(
            CQZ_ComboBoxListener::kMenuCommand,
            [&](CQZ_ComboBoxListener& l) { l.OnComboBoxMenuCommand(&sender, command); });
    }
    // Emptied so that the next opening builds the items afresh from the rows as they are then.
    if (menu_->m_hMenu != nullptr) menu_->ClearItems();
}

// Only the pointer is kept, so the menu must outlive its use here. UpdateMaxMenuId has to run
// after attaching or changing a menu, otherwise its ids may fall into the range given to the rows.
void CQZ_ComboBox::SetMenu(CMenu* menu, bool useFirstSubMenu) {
    attachedMenu_ = menu;
    attachedFirstSubMenu_ = useFirstSubMenu;
}

HMENU CQZ_ComboBox::AttachedMenuHandle() const {
    if (attachedMenu_ == nullptr || attachedMenu_->m_hMenu == nullptr)
        return nullptr;
    // The first-sub-menu form suits a menu whose items sit under one top entry. If that entry is
    // no sub-menu, GetSubMenu gives null and ShowMenu adds nothing.
    return attachedFirstSubMenu_ ? ::GetSubMenu(attachedMenu_->m_hMenu, 0) : attachedMenu_->m_hMenu;
}

// Finds the highest command id among the attached menu's top-level items, so that row ids can
// start after it: ids 40 and 41 give 41, and row 0 becomes 42. Items inside nested sub-menus are
// not examined. Without an attached menu the old value stays.
void CQZ_ComboBox::UpdateMaxMenuId() {
    HMENU menu = AttachedMenuHandle();
    if (menu == nullptr) return;
    UINT highest = 0;
    const int count = ::GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        const UINT id = ::GetMenuItemID(menu, i);
        // Sub-menus answer -1: they carry no command.
        if (id != static_cast<UINT>(-1)) highest = std::max(highest, id);
    }
    maxMenuId_ = highest;
}

// The button holds the focus in place of the hidden combo box, so list navigation has to be done
// here. The page keys move ten rows, the arrows one, and Alt with an up or down arrow opens the
// menu. Returning true marks the key as used.
bool CQZ_ComboBox::OnUniButtonKey(CQZ_Sender* /*sender*/, const MSG* message) {
    if (message == nullptr || Has(QZCB_NO_UNIBUTTON_KEYNAVI)) return false;
    if (message->message == WM_KEYDOWN) {
        switch (message->wParam) {
            case VK_PRIOR: SelectPrevious(10); return true;
            case VK_NEXT: SelectNext(10); return true;
            case VK_UP: SelectPrevious(1); return true;
            case VK_DOWN: SelectNext(1); return true;
            default: return false;
        }
    }
    if (message->message == WM_SYSKEYDOWN && (message->wParam == VK_UP || message->wParam == VK_DOWN)) {
        ShowMenu();
        return true;
    }
    return false;
}

void CQZ_ComboBox::OnUniButtonUp(CQZ_Sender* /*sender*/, UINT flags, POINT* point) {
    // Returns only after the menu has closed, and at once when there is no button mode. The custom
    // button's release is forwarded after that.
    ShowMenu();
    if (CustomMode()) ForwardFromCustomButton(WM_LBUTTONUP, flags, point);
}

void CQZ_ComboBox::OnUniButtonDown(CQZ_Sender* /*sender*/, UINT flags, POINT* point) {
    if (CustomMode()) ForwardFromCustomButton(WM_LBUTTONDOWN, flags, point);
}

// Draws the picture of the selected row on the button, then sizes the hidden combo window to the
// picture plus its offset. The WM_SIZE handler passes that size on to the button.
void CQZ_ComboBox::OnUniButtonBackgroundDrawn(CQZ_Sender* /*sender*/, CDC* dc, const RECT* client) {
    if (!Has(QZCB_SHOW_ROW_PICTURE) || dc == nullptr || client == nullptr || menu_ == nullptr ||
        (menu_->GetFlags() & QZM_FLG_CUSTOM_PICTURES) == 0 || menu_->GetPictureCount() == 0 || m_hWnd == nullptr)
        return;
    // The modulo keeps the index in range and repeats the pictures when there are more rows: with
    // 4 pictures, index 5 takes picture 1. No selection, -1, becomes 4294967295 and so picture 3
    // of 4.
    const size_t index = static_cast<size_t>(static_cast<unsigned>(GetCurSel())) % menu_->GetPictureCount();
    const CQZ_DIB* picture = menu_->GetMenuPicture(index);
    if (picture == nullptr) return;
    picture->Draw(dc, pictureOffset_.x + client->left, pictureOffset_.y + client->top, SRCCOPY);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, picture->GetWidth() + pictureOffset_.x,
                   std::abs(picture->GetHeight()) + pictureOffset_.y, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Sends a click on the custom button to the combo window as if it had been made there. The point
// is relative to the button, so the button's own origin is added: x = 5 on a button that starts at
// 180 becomes 185.
void CQZ_ComboBox::ForwardFromCustomButton(UINT message, UINT flags, const POINT* point) {
    if (m_hWnd == nullptr || customButton_ == nullptr || customButton_->m_hWnd == nullptr) return;
    RECT b{};
    ::GetWindowRect(customButton_->m_hWnd, &b);
    ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&b), 2);
    const POINT p{(point != nullptr ? point->x : 0) + b.left, (point != nullptr ? point->y : 0) + b.top};
    SendMessage(message, flags, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

// The client area without its borders and without a scroll bar's width at the right, where the
// custom button goes. A client of 200 by 24 with borders of 2 and a scroll bar of 17 gives 2, 2,
// 181, 22. The maxima keep a tiny window from producing an inverted rectangle.
RECT CQZ_ComboBox::CustomEditArea() const {
    RECT c{};
    if (m_hWnd != nullptr) ::GetClientRect(m_hWnd, &c);
    const int cx = ::GetSystemMetrics(SM_CXEDGE), cy = ::GetSystemMetrics(SM_CYEDGE);
    return RECT{c.left + cx, c.top + cy, std::max<LONG>(c.left + cx, c.right - cx - ::GetSystemMetrics(SM_CXVSCROLL)),
                std::max<LONG>(c.top + cy, c.bottom - cy)};
}

void CQZ_ComboBox::PlaceCustomButton() {
    if (customButton_ == nullptr || customButton_->m_hWnd == nullptr) return;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    const RECT edit = CustomEditArea();
    ::SetWindowPos(customButton_->m_hWnd, nullptr, edit.right, c.top, c.right - edit.right, c.bottom - c.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Switches custom mode on. Without a window only the flag is set, and the button is not created by
// this call.
bool CQZ_ComboBox::SetCustom(const QZUniButtonDesign* buttonTemplate, const QZEditDesign* /*editTemplate*/) {
    flags_ |= QZCB_CUSTOM_ACTIVE;
    if (m_hWnd == nullptr) return true;
    // The mask expression comes down to the present style and savedStyle_, so bits added later,
    // such as owner drawing, are removed: 0x0213 with a saved 0x0003 becomes 0x0003.
    // WS_CLIPCHILDREN is added so that the window does not paint over the custom button inside it.
    const auto style = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE,
                       static_cast<intptr_t>((style & ~(style & ~savedStyle_)) | WS_CLIPCHILDREN));
    if (customButton_ == nullptr) customButton_ = std::make_unique<CQZ_UniButton>();
    customButton_->AddListenerForEvents(this, 0);
    constexpr UINT kCustomButtonId = 101;
    bool made = customButton_->m_hWnd != nullptr;
    if (!made) {
        RECT c{};
        ::GetClientRect(m_hWnd, &c);
        const RECT edit = CustomEditArea();
        made = customButton_->CreateEx(0, "Static", "", 0x50000100, edit.right, c.top, c.right - edit.right,
                                       c.bottom - c.top, m_hWnd,
                                       reinterpret_cast<HMENU>(static_cast<intptr_t>(kCustomButtonId))) != FALSE;
    }
    CQZ_Sender sender = Sender();
    // A listener that answers true has set the button up itself, and the template is then left
    // unused.
    const bool setUp = CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyFirstTrue(
        CQZ_ComboBoxListener::kCustomButton, [&](CQZ_ComboBoxListener& l) {
            return l.OnComboBoxCustomButton(&sender, customButton_.get(), buttonTemplate);
        });
    if (!setUp && buttonTemplate != nullptr && made) {
        // The window is there already: the template sets the button up over it.
        QZUniButtonDesign design = *buttonTemplate;
        // Works on a copy, so the caller's template keeps its options.
        design.options &= ~(QZB_OPT_CREATE | QZB_OPT_SUBCLASS);
        customButton_->Create(this, kCustomButtonId, &design);
    }
    // Placed once more at the end, since a listener or the template may have moved the button.
    PlaceCustomButton();
    return true;
}

// Paints the picture around the edit area and marks those strips as done. It must run before the
// base class handles WM_PAINT, which then finds only the edit area left to paint.
void CQZ_ComboBox::PaintCustomBackground() {
    if (!customBackground_.IsUsable()) return;
    RECT c{};
    ::GetClientRect(m_hWnd, &c);
    const RECT edit = CustomEditArea();
    // GetDC is used instead of BeginPaint, because BeginPaint would clear the whole update region
    // and leave the base class nothing to draw.
    HDC dc = ::GetDC(m_hWnd);
    if (dc == nullptr) return;
    // Saving the state lets the exclusion of the edit area be undone before the device context is
    // given back.
    const int saved = ::SaveDC(dc);
    ::ExcludeClipRect(dc, edit.left, edit.top, edit.right, edit.bottom);
    DrawPlaced(customBackground_, CDC::FromHandle(dc), c, customOptions_);
    ::RestoreDC(dc, saved);
    ::ReleaseDC(m_hWnd, dc);
    // The strips around the edit area are done: the window paints only the edit area.
    const RECT strips[4] = {{c.left, c.top, c.right, edit.top},
                            {c.left, edit.bottom, c.right, c.bottom},
                            {c.left, edit.top, edit.left, edit.bottom},
                            {edit.right, edit.top, c.right, edit.bottom}};
    for (const RECT& strip : strips) ::ValidateRect(m_hWnd, &strip);
}

// Holds the button at the combo window's position: a move to anywhere else is reversed, and true
// is returned.
bool CQZ_ComboBox::OnUniButtonMoved(CQZ_Sender* /*sender*/, int x, int y) {
    if (!ButtonMode() || m_hWnd == nullptr) return false;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!::GetWindowPlacement(m_hWnd, &placement)) return false;
    const RECT& home = placement.rcNormalPosition;
    // Also ends the recursion, because the correcting SetWindowPos moves the button and so may
    // bring this call back, this time with the home position.
    if (x == home.left && y == home.top) return false;
    ::SetWindowPos(button_->m_hWnd, nullptr, home.left, home.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return true;
}

BOOL CQZ_ComboBox::PreCreateWindow(CREATESTRUCT& cs) {
    // A combo box made here is subclassed as it is born: the same flag and styles.
    flags_ |= QZCB_STYLE_ENABLE_DISABLE;
    // Remembered before the owner-draw bits go in, since SetCustom uses it to take added bits out
    // again.
    savedStyle_ = cs.style;
    cs.style |= kOwnerDrawnRows;
    return CComboBox::PreCreateWindow(cs);
}

void CQZ_ComboBox::PreSubclassWindow() {
    flags_ |= QZCB_STYLE_ENABLE_DISABLE;
    // An existing window gets the same treatment: its style is noted first and extended
    // afterwards.
    savedStyle_ = static_cast<DWORD>(::GetWindowLongPtr(m_hWnd, GWL_STYLE));
    ::SetWindowLongPtr(m_hWnd, GWL_STYLE, static_cast<intptr_t>(savedStyle_ | kOwnerDrawnRows));
    CComboBox::PreSubclassWindow();
}

int CQZ_ComboBox::RowCount() const {
    return m_hWnd != nullptr ? static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)) : 0;
}

// The list's own row number, with separators counted, or CB_ERR without a selection. Code that
// talks to the window directly needs this and not GetCurSel, which may leave separators out.
int CQZ_ComboBox::RawSelection() const {
    return m_hWnd != nullptr ? static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)) : CB_ERR;
}

// Asks for the length first and gives the buffer one byte more for the terminator that
// CB_GETLBTEXT writes. A bad row or a missing window gives an empty text.
std::string CQZ_ComboBox::RowText(int row) const {
    if (m_hWnd == nullptr) return {};
    const LRESULT n = ::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(row), 0);
    if (n < 0) return {};
    std::string text(static_cast<size_t>(n) + 1, '\0');
    const LRESULT got =
        ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
    // The reported length may be larger than what is copied, so the text is cut to the copied
    // count. The clamp also turns an error of -1 into an empty text.
    text.resize(static_cast<size_t>(std::clamp<LRESULT>(got, 0, n)));
    return text;
}

bool CQZ_ComboBox::IsSeparatorRow(int row) const {
    return Has(QZCB_INTERPRET_SEPARATOR) && row >= 0 && row < RowCount() && RowText(row) == separatorText_;
}

// Turns an index that skips separators into a list row. The limit of the loop grows with each
// separator passed: with rows A, separator, B, C, index 1 becomes row 2, which is B. Negative
// values pass through, so -1 still clears the selection.
int CQZ_ComboBox::RowOfIndex(int index) const {
    if (!CountsWithoutSeparators() || index < 0) return index;
    const int count = RowCount();
    int row = index;
    for (int i = 0; i <= row && i < count; ++i)
        if (RowText(i) == separatorText_) ++row;
    return row;
}

// Selects without announcing anything to the parent or the listeners. The result is the window's
// answer, a list row and not the index. confirmedRow_ is read back, so it becomes -1 if the row
// was refused.
int CQZ_ComboBox::SetCurSel(int index) {
    if (m_hWnd == nullptr) return CB_ERR;
    const int row = RowOfIndex(index);
    const int r = static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(row)));
    confirmedRow_ = RawSelection();
    return r;
}

// The reverse of RowOfIndex: separators up to the selected row are subtracted, so row 2 in A,
// separator, B gives 1.
int CQZ_ComboBox::GetCurSel() const {
    const int s = RawSelection();
    if (!CountsWithoutSeparators() || s < 0) return s;
    int separators = 0;
    for (int i = 0; i <= s; ++i)
        if (RowText(i) == separatorText_) ++separators;
    return s - separators;
}

void CQZ_ComboBox::ResetContent() {
    if (m_hWnd == nullptr) return;
    // The CB_RESETCONTENT handler in WindowProc also empties bitmapRows_, so sending the message
    // directly is enough for that table.
    SendMessage(CB_RESETCONTENT);
    if (ButtonMode()) button_->SetButtonText("");
    confirmedRow_ = -1;
}

bool CQZ_ComboBox::SetWindowTextFromResource(long stringId) {
    const char* text = FindProgramString(stringId);
    if (text == nullptr || m_hWnd == nullptr) return false;
    SetWindowText(text);
    return true;
}

void CQZ_ComboBox::SetTextColors(COLORREF text, COLORREF selectedText, COLORREF disabledText) {
    textColor_ = text;
    selectedTextColor_ = selectedText;
    const bool givenDisabled = disabledText != kNoDisabledColour;
    // A disabled colour of -1 stands for the menu background as it is now. A later SetMenuColors
    // does not update it.
    if (givenDisabled) disabledTextColor_ = disabledText == static_cast<COLORREF>(-1) ? backgroundColor_ : disabledText;
    // The colours are stored in any case, but there is nothing to pass them on to without a
    // button.
    if (!ButtonMode()) return;
    if (menu_ != nullptr) {
        menu_->SetTextColors(text, selectedText);
        if (givenDisabled) menu_->SetDisabledColor(disabledTextColor_);
    }
    // The selected colour serves for the pressed, hover and highlighted states alike. Create can
    // set them apart afterwards through the button text colours.
    button_->SetTextColor(text, QZB_COLOR_TEXT, false);
    button_->SetTextColor(selectedText, QZB_COLOR_PRESSED, false);
    button_->SetTextColor(selectedText, QZB_COLOR_MOUSEOVER, false);
    button_->SetTextColor(selectedText, QZB_COLOR_HILITE, false);
    button_->SetTextColor(disabledTextColor_, QZB_COLOR_DISABLED, false);
}

void CQZ_ComboBox::SetMenuColors(COLORREF background, COLORREF selectedBackground) {
    backgroundColor_ = background;
    selectedBackgroundColor_ = selectedBackground;
    if (ButtonMode() && menu_ != nullptr) menu_->SetBkColors(background, selectedBackground);
}

// The new font is made first, so a description that cannot be realised leaves the old font in
// place. Detach hands the handle over; otherwise the local object would delete it on return.
void CQZ_ComboBox::SetFont(const LOGFONT& font) {
    CFont made;
    if (!made.CreateFontIndirect(&font)) return;
    font_.DeleteObject();
    font_.Attach(made.Detach());
    fontDesc_ = font;
    if (ButtonMode()) {
        if (menu_ != nullptr) menu_->SetFont(font);
        button_->SetFont(&font, 0, true);
    } else if (m_hWnd != nullptr) {
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font_.m_hObject), TRUE);
    }
}

// Returns the former width. The new one takes effect when BuildButton next composes the pictures.
int CQZ_ComboBox::SetLeftPixels(int pixels) { return std::exchange(leftPixels_, pixels); }

int CQZ_ComboBox::SetMenuAlign(int alignment) { return std::exchange(menuAlign_, alignment); }

int CQZ_ComboBox::AddBitmapItem(CBitmap* bitmap, const char* text) {
    return InsertBitmapItem(RowCount(), bitmap, text);
}

// Inserts a row whose item data is the bitmap's address. The bitmap object is not owned and must
// live as long as its row, since DrawItem reads through that address. Returns the row, or the
// window's negative error code.
int CQZ_ComboBox::InsertBitmapItem(int index, CBitmap* bitmap, const char* text) {
    if (m_hWnd == nullptr) return CB_ERR;
    const int row = static_cast<int>(
        SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text ? text : "")));
    if (row < 0) return row;
    const auto data = reinterpret_cast<uintptr_t>(bitmap);
    SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(row), static_cast<LPARAM>(data));
    if (bitmap != nullptr) {
        // Marks the word as an address. Without this entry IsItemEnabled and DrawItem would take
        // it for a flags word.
        bitmapRows_.insert(data);
        BITMAP info{};
        if (bitmap->m_hObject != nullptr && ::GetObject(bitmap->m_hObject, sizeof info, &info) != 0) {
            // The size only grows, to the largest bitmap added so far. It sets the common row
            // height and the column where the texts begin.
            rowBitmapSize_.cx = std::max<LONG>(rowBitmapSize_.cx, info.bmWidth);
            rowBitmapSize_.cy = std::max<LONG>(rowBitmapSize_.cy, info.bmHeight);
        }
    }
    // Rows drawn with fixed height share one value: a tallest bitmap of 16 gives 22. The second
    // message, with -1, sets the height of the selection field.
    const auto height = static_cast<LPARAM>(rowBitmapSize_.cy + 6);
    SendMessage(CB_SETITEMHEIGHT, 0, height);
    SendMessage(CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), height);
    return row;
}

// Bitmap rows count as enabled, since their data word is an address without flag bits. Other rows
// need QZCB_DATA_ENABLE in their data, so a row whose data was left at 0 is disabled. A row number
// outside the list answers true.
bool CQZ_ComboBox::IsItemEnabled(int row) const {
    if (row < 0 || row >= RowCount()) return true;
    const auto data = static_cast<uintptr_t>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
    if (bitmapRows_.count(data) != 0) return true;
    return (data & QZCB_DATA_ENABLE) != 0;
}

bool CQZ_ComboBox::SetCustomBackground(CQZ_DIB* picture, const QZBitmapPlacement& options) {
    if (picture == nullptr) return false;
    customOptions_ = options;
    RECT piece = options.source;
    // A source rectangle of all zeros means the whole picture.
    if (piece.left == 0 && piece.top == 0 && piece.right == 0 && piece.bottom == 0)
        piece = RECT{0, 0, picture->GetWidth(), std::abs(picture->GetHeight())};
    return customBackground_.CopyFrom(*picture, &piece) != 0;
}

void CQZ_ComboBox::SelectNext(int step) {
    const int count = RowCount();
    if (count == 0) return;
    const int last = count - 1;
    int n = RawSelection();
    // With no selection yet the first row is taken, whatever the step, and this is not announced.
    if (n < 0) {
        SendMessage(CB_SETCURSEL, 0);
        confirmedRow_ = RawSelection();
        return;
    }
    if (n >= last) return;
    // Moves at least one row and stops at the last. Empty rows, shown as separators in the menu,
    // are then skipped forwards, or backwards when the list ends in them: from "A" in "A", "", "B"
    // the choice lands on "B", and in "A", "" it returns to "A".
    n = std::min(n + std::max(step, 1), last);
    while (n < last && RowText(n).empty()) ++n;
    while (n > 0 && RowText(n).empty()) --n;
    SendMessage(CB_SETCURSEL, static_cast<WPARAM>(n));
    confirmedRow_ = RawSelection();
    AnnounceSelection();
}

void CQZ_ComboBox::SelectPrevious(int step) {
    const int count = RowCount();
    if (count == 0) return;
    const int last = count - 1;
    int n = RawSelection();
    if (n < 0) {
        SendMessage(CB_SETCURSEL, 0);
        confirmedRow_ = RawSelection();
        return;
    }
    if (n == 0) return;
    // The mirror of SelectNext: empty rows are skipped towards the top first, then downwards if
    // the list begins with them.
    n = std::max(n - std::max(step, 1), 0);
    while (n > 0 && RowText(n).empty()) --n;
    while (n < last && RowText(n).empty()) ++n;
    SendMessage(CB_SETCURSEL, static_cast<WPARAM>(n));
    confirmedRow_ = RawSelection();
    AnnounceSelection();
}

// CB_SETCURSEL sends the parent no notification, so a choice made in code is reported here in the
// way a user's choice would be. With QZCB_DISABLE_MESSAGES the parent hears nothing, but the
// listeners are still told.
void CQZ_ComboBox::AnnounceSelection() {
    if (m_hWnd == nullptr) return;
    if (!Has(QZCB_DISABLE_MESSAGES)) {
        CWnd* to = parent_ != nullptr ? parent_ : GetParent();
        if (to != nullptr && to->m_hWnd != nullptr) {
            const int id = ::GetDlgCtrlID(m_hWnd);
            // The parent's CBN_SELENDOK comes back to this control reflected:
            // it is the parent's to hear, not a new confirmation.
            announcing_ = true;
            ::SendMessage(to->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK), reinterpret_cast<LPARAM>(m_hWnd));
            // The parent's handler for the first notification may have destroyed this window.
            if (::IsWindow(m_hWnd))
                ::SendMessage(to->m_hWnd, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                              reinterpret_cast<LPARAM>(m_hWnd));
            announcing_ = false;
        }
    }
    TellSelChange();
}

void CQZ_ComboBox::TellSelChange() {
    CQZ_Sender sender = Sender();
    CQZ_TypedListenerAccu<CQZ_ComboBoxListener>::NotifyEach(
        CQZ_ComboBoxListener::kSelChange, [&](CQZ_ComboBoxListener& l) { l.OnComboBoxSelChange(&sender); });
}

// Handles a choice the user confirmed in the real list. An enabled row is accepted and reported; a
// disabled or unknown one is undone. It returns false during AnnounceSelection, so that the
// notification goes on to the parent.
bool CQZ_ComboBox::OnSelEndOk() {
    if (announcing_) return false;
    GetWindowText(text_);
    controlId_ = static_cast<UINT>(::GetDlgCtrlID(m_hWnd));
    // The row is looked up by its text from the top of the list, so among rows with the same text
    // the first one decides whether the choice is enabled.
    const int row = FindStringExact(-1, text_.GetString());
    if (row >= 0 && IsItemEnabled(row)) {
        confirmedRow_ = row;
        if (!Has(QZCB_DISABLE_MESSAGES)) {
            CWnd* to = parent_ != nullptr ? parent_ : GetParent();
            if (to != nullptr && to->m_hWnd != nullptr)
                ::SendMessage(to->m_hWnd, kComboBoxSelectionMessage, controlId_, 0);
        }
        TellSelChange();
    } else if (!Has(QZCB_FIXED_TEXT)) {
        // The refused row gives way to the choice that stood before it.
        SendMessage(CB_SETCURSEL, static_cast<WPARAM>(confirmedRow_));
    }
    return true;
}

// Finds the next row that starts with the typed character, ignoring case. The results follow
// WM_CHARTOITEM: a row to select, -1 for no match, and -2 when the match is disabled and nothing
// more should happen.
LRESULT CQZ_ComboBox::CharToItem(UINT character, int caret) {
    const int count = RowCount();
    if (count == 0 || character == 0) return -1;
    const auto unit = static_cast<char16_t>(character & 0xFFFF);
    // Half of a surrogate pair is no character by itself and cannot be converted to UTF-8.
    if (unit >= 0xD800 && unit < 0xE000) return -1;
    const std::string prefix = plat::Utf16ToUtf8(std::u16string(1, unit));
    for (int k = 1; k <= count; ++k) {
        // Starts after the caret, wraps around and tries the caret's own row last: with 5 rows and
        // the caret on 3 the order is 4, 0, 1, 2, 3. A caret of -1 starts at row 0.
        const int row = ((caret < 0 ? -1 : caret) + k) % count;
        const std::string text = RowText(row);
        if (text.size() >= prefix.size() && plat::EqualsNoCase(text.substr(0, prefix.size()), prefix))
            return IsItemEnabled(row) ? row : -2;
    }
    return -1;
}

// Takes the messages that the parent reflects back to this control. TRUE means the message is
// finished and the parent does not handle it further. OnSelEndOk runs only for CBN_SELENDOK,
// because the conditions are tested from left to right.
BOOL CQZ_ComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_DRAWITEM) {
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        if (result != nullptr) *result = TRUE;
        return TRUE;
    }
    if (message == WM_MEASUREITEM) {
        MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        if (result != nullptr) *result = TRUE;
        return TRUE;
    }
    if (message == WM_COMMAND && HIWORD(static_cast<DWORD>(wParam)) == CBN_SELENDOK && OnSelEndOk()) {
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CComboBox::OnChildNotify(message, wParam, lParam, result);
}

// Cases that end in break go on to the base class. Those that need the window's new state call the
// base class first and then bring the button into line.
LRESULT CQZ_ComboBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHARTOITEM:
            // The window has no row search of its own for strings: this is it.
            return CharToItem(LOWORD(static_cast<DWORD>(wParam)),
                              static_cast<short>(HIWORD(static_cast<DWORD>(wParam))));
        case WM_CHAR: {
            // A typed letter on the closed list chooses the next row it starts.
            if ((GetStyle() & 3) != CBS_DROPDOWNLIST || SendMessage(CB_GETDROPPEDSTATE) != 0) break;
            // A selection of -1 travels as 0xFFFF in the high word, and the WM_CHARTOITEM case
            // reads it back as a signed short. The search therefore starts at the top when nothing
            // is selected.
            const LRESULT row =
                SendMessage(WM_CHARTOITEM, MAKEWPARAM(static_cast<WORD>(wParam), static_cast<WORD>(RawSelection())),
                            reinterpret_cast<LPARAM>(m_hWnd));
            // Negative answers and a match on the current row change nothing. The key is used up
            // in each case, so the base class does not search as well.
            if (row >= 0 && row != RawSelection()) {
                SendMessage(CB_SETCURSEL, static_cast<WPARAM>(row));
                confirmedRow_ = RawSelection();
                AnnounceSelection();
            }
            return 0;
        }
        case WM_SYSKEYDOWN:
            // Alt with an arrow drops the list, or closes it taking the row shown.
            if (wParam == VK_DOWN || wParam == VK_UP) {
                if (SendMessage(CB_GETDROPPEDSTATE) != 0)
                    ::SendMessage(m_hWnd, WM_KEYDOWN, VK_RETURN, 0);
                else
                    SendMessage(CB_SHOWDROPDOWN, TRUE);
                return 0;
            }
            break;
        case WM_PAINT:
            if (CustomMode()) PaintCustomBackground();
            break;
        case WM_SIZE: {
            const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
            if (ButtonMode() && button_->m_hWnd != nullptr) {
                // The size is read back after the base class has run, since a combo box may settle
                // on a height other than the one requested.
                RECT w{};
                GetWindowRect(&w);
                ::SetWindowPos(button_->m_hWnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            }
            if (CustomMode()) PlaceCustomButton();
            return r;
        }
        case WM_SETTEXT:
            if (CustomMode()) break;
            // The list shows its rows only; the text is the selected row's.
            if (ButtonMode()) ShowOnButton(0, lParam != 0 ? reinterpret_cast<const char*>(lParam) : "");
            return 0;
        case CB_SETCURSEL: {
            if (CustomMode()) break;
            // The base class selects first, so that a listener asked about the button text already
            // sees the new selection.
            const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
            if (ButtonMode() && !Has(QZCB_FIXED_TEXT)) {
                // As a signed value the usual -1 is negative, and the button is then given an
                // empty text.
                const auto row = static_cast<intptr_t>(wParam);
                ShowOnButton(0, row >= 0 ? RowText(static_cast<int>(row)) : std::string());
            }
            return r;
        }
        case CB_SELECTSTRING: {
            const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
            if (ButtonMode() && !Has(QZCB_FIXED_TEXT)) {
                // wParam is the row where the search starts, not the one found, so the selection
                // has to be asked for.
                const int row = RawSelection();
                ShowOnButton(0, row >= 0 ? RowText(row) : std::string());
            }
            return r;
        }
        case CB_DELETESTRING: {
            // A bitmap row's object address leaves the table with its last row,
            // so a later text row whose flags word equals a freed address reads
            // its flags again.
            const auto data = static_cast<uintptr_t>(::SendMessage(m_hWnd, CB_GETITEMDATA, wParam, 0));
            // The data word was read beforehand, because after the deletion this row number
            // belongs to the next row or to none.
            const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
            if (r != CB_ERR && bitmapRows_.count(data) != 0) {
                // Several rows may share one bitmap, so the address is dropped only when no
                // remaining row holds it.
                bool held = false;
                for (int row = 0, n = RowCount(); row < n && !held; ++row)
                    held = static_cast<uintptr_t>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(row),
                                                                0)) == data;
                if (!held) bitmapRows_.erase(data);
            }
            return r;
        }
        case CB_RESETCONTENT:
            // With the rows gone, an old address left here could make a later row's flags word
            // look like a bitmap.
            bitmapRows_.clear();
            break;
        case WM_ENABLE:
            // The visible button has to follow the hidden window's enabled state, or it would
            // still accept clicks.
            if (ButtonMode() && button_->m_hWnd != nullptr) ::EnableWindow(button_->m_hWnd, wParam != 0);
            break;
        case WM_MOVE: {
            // The position arrives as two signed 16-bit values in parent coordinates, which the
            // sibling button shares. The casts to short keep negative positions: 0xFFF6 becomes
            // -10.
            const LRESULT r = CComboBox::WindowProc(message, wParam, lParam);
            if (ButtonMode() && button_->m_hWnd != nullptr)
                ::SetWindowPos(button_->m_hWnd, nullptr, static_cast<short>(LOWORD(static_cast<DWORD>(lParam))),
                               static_cast<short>(HIWORD(static_cast<DWORD>(lParam))), 0, 0,
                               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            return r;
        }
        default: break;
    }
    return CComboBox::WindowProc(message, wParam, lParam);
}

void CQZ_ComboBox::MeasureItem(MEASUREITEMSTRUCT* item) {
    if (item == nullptr) return;
    // Only the bitmap style sets a size. Otherwise the values Windows filled in stay, and
    // InsertBitmapItem sets the real row height later as bitmaps arrive.
    if (!Has(QZCB_STYLE_ENABLE_DISABLE) && Has(QZCB_STYLE_BITMAP)) {
        item->itemWidth = static_cast<UINT>(rowBitmapSize_.cx + 2);
        item->itemHeight = static_cast<UINT>(rowBitmapSize_.cy + 2);
    }
}

void CQZ_ComboBox::DrawItem(DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr || m_hWnd == nullptr) return;
    HDC dc = item->hDC;
    const RECT& r = item->rcItem;
    // Windows passes an item id of -1 when there is no row to draw, which the range checks below
    // rely on.
    const int row = static_cast<int>(item->itemID);
    const bool selected = (item->itemState & ODS_SELECTED) != 0;
    const bool windowEnabled = ::IsWindowEnabled(m_hWnd) != FALSE;
    const bool drawing = (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) != 0;
    HGDIOBJ oldFont = ::SelectObject(dc, font_.m_hObject != nullptr ? font_.m_hObject : ::GetStockObject(DEFAULT_GUI_FONT));
    // This style wins when both drawing styles are set.
    if (Has(QZCB_STYLE_ENABLE_DISABLE)) {
        if (drawing) {
            std::string text;
            bool enabled = true;
            if (row >= 0 && row < RowCount()) {
                text = RowText(row);
                enabled = IsItemEnabled(row);
            } else {
                // The selection field without a selection shows the window's own text.
                CString own;
                GetWindowText(own);
                text = own.GetString();
            }
            COLORREF ink = ::GetSysColor(COLOR_WINDOWTEXT);
            COLORREF paper = ::GetSysColor(COLOR_WINDOW);
            // A disabled row stays grey on the normal background even while selected, so it never
            // looks like a valid choice.
            if (!windowEnabled || !enabled) {
                ink = kDisabledGrey;
            } else if (selected) {
                ink = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
                paper = ::GetSysColor(COLOR_HIGHLIGHT);
            }
            ::SetTextColor(dc, ink);
            ::SetBkColor(dc, paper);
            ::ExtTextOut(dc, r.left + 2, r.top + 2, ETO_OPAQUE, &r, text.c_str(), static_cast<UINT>(text.size()),
                         nullptr);
        }
    } else if (Has(QZCB_STYLE_BITMAP) && drawing) {
        const COLORREF paper = !windowEnabled ? kDisabledBitmapGrey
                               : selected     ? ::GetSysColor(COLOR_HIGHLIGHT)
                                              : ::GetSysColor(COLOR_WINDOW);
        HBRUSH brush = ::CreateSolidBrush(paper);
        // Pen and brush have the same colour, so the rectangle fills the whole row without a
        // visible border.
        HPEN pen = ::CreatePen(PS_SOLID, 1, paper);
        HGDIOBJ oldBrush = ::SelectObject(dc, brush);
        HGDIOBJ oldPen = ::SelectObject(dc, pen);
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
        ::SetBkColor(dc, paper);
        ::SetTextColor(dc, selected && windowEnabled ? ::GetSysColor(COLOR_HIGHLIGHTTEXT)
                                                     : ::GetSysColor(COLOR_WINDOWTEXT));
        if (row >= 0 && row < RowCount()) {
            const auto data =
                static_cast<uintptr_t>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(row), 0));
            const std::string text = RowText(row);
            const int middle = (r.top + r.bottom) / 2;
            // The data word may be used as a pointer only after this test; for other rows it is a
            // flags word.
            if (bitmapRows_.count(data) != 0) {
                auto* bitmap = reinterpret_cast<CBitmap*>(data);
                BITMAP info{};
                if (bitmap->m_hObject != nullptr && ::GetObject(bitmap->m_hObject, sizeof info, &info) != 0) {
                    HDC memory = ::CreateCompatibleDC(dc);
                    HGDIOBJ old = ::SelectObject(memory, bitmap->m_hObject);
                    // A bitmap without text is centred: 20 wide in a row from 0 to 100 starts at
                    // 40. With text it stands at the left, and its top is aligned by the tallest
                    // bitmap, so that smaller ones share the same upper edge.
                    const int x = text.empty() ? (r.left + r.right - info.bmWidth) / 2 : r.left + 2;
                    const int y = text.empty() ? middle - info.bmHeight / 2 : middle - rowBitmapSize_.cy / 2;
                    ::BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
                    ::SelectObject(memory, old);
                    ::DeleteDC(memory);
                }
            }
            if (!text.empty()) {
                // Starts after the widest bitmap and not after this row's own, so the texts of all
                // rows line up. A widest bitmap of 16 puts them 20 from the left edge.
                RECT t{r.left + rowBitmapSize_.cx + 4, r.top, r.right, r.bottom};
                ::SetBkMode(dc, TRANSPARENT);
                ::DrawText(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
            }
        }
        ::SelectObject(dc, oldPen);
        ::SelectObject(dc, oldBrush);
        ::DeleteObject(pen);
        ::DeleteObject(brush);
    }
    // DrawFocusRect inverts the pixels, so a second call on the same rectangle removes the frame.
    // That is why it runs on each focus change without asking whether the focus came or went.
    if ((item->itemAction & ODA_FOCUS) != 0) ::DrawFocusRect(dc, &r);
    ::SelectObject(dc, oldFont);
}
