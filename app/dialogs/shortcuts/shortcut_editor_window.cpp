/*
 * Shows the shortcut editor and the read-only shortcut list as modal dialogs whose templates are
 * built in memory just before they run. OnInitDialog attaches the member controls to the
 * template's windows, loads the layout and then fills the lists. User input arrives in OnCommand,
 * which passes it to the ShortcutEditor member; ShowView then copies the editor's view back into
 * the controls. The list dialog reads the same working copy through a pointer. Closing through
 * OnOK is the step here that commits the working copy.
 */
#include "app/dialogs/shortcuts/shortcut_editor_window.h"

#include <algorithm>

#include "gui/program/dialog_template_writer.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace {

// The predefined class atom of a list box in a dialog template, for the one control type here not
// taken from the writer's own constants.
constexpr uint16_t kListBoxClass = 0x83;
// The horizontal extent of the commands list, in pixels.
constexpr int kCommandsExtent = 200;

// An id without a control in this dialog is skipped.
void EnableItem(CWnd& dialog, int id, bool enable) {
    if (CWnd* item = dialog.GetDlgItem(id)) item->EnableWindow(enable ? TRUE : FALSE);
}

}  // namespace

std::vector<uint16_t> EditAcceleratorsTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 330, 236, "Edit keyboard shortcut");
    t.Item(0, 4, 2, 320, 10, kTitleCaptionId, W::kStatic, "");
    // Extended selection is what makes LB_GETSELCOUNT and LB_GETSELITEMS work in
    // ShowSelectedCommand; on a single-selection list both return LB_ERR. There is no LBS_SORT, so
    // list indices follow the order of the editor's rows.
    t.Item(WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_EXTENDEDSEL | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS |
               LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
           8, 16, 150, 190, kShortcutCommandsId, kListBoxClass, "");
    t.Item(BS_GROUPBOX, 166, 14, 156, 40, 205, W::kButton, "Current menu item");
    t.Item(WS_BORDER | ES_READONLY | ES_AUTOHSCROLL, 172, 28, 144, 20, kShortcutDescriptionId, W::kEdit, "");
    t.Item(BS_GROUPBOX, 166, 58, 156, 68, 5079, W::kButton, "New keyboard shortcut");
    t.Item(0, 172, 68, 144, 24, 7541, W::kStatic,
           "Click anywhere inside the box and press the desired key combination for the selected menu item. "
           "Then click on \"Assign shortcut\".");
    t.Item(WS_TABSTOP, 172, 108, 144, 14, kShortcutAssignId, W::kButton, "Assign keyboard shortcut");
    t.Item(BS_GROUPBOX, 166, 130, 156, 60, 6380, W::kButton, "Keyboard shortcut");
    // Single selection, unlike the commands list, so GetCurSel and SetCurSel give and take the one
    // selected shortcut, with -1 for none.
    t.Item(WS_TABSTOP | WS_VSCROLL | WS_BORDER | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY |
               LBS_NOINTEGRALHEIGHT,
           172, 142, 96, 42, kShortcutKeysId, kListBoxClass, "");
    t.Item(WS_TABSTOP, 272, 142, 44, 14, kShortcutDeleteId, W::kButton, "Delete");
    t.Item(BS_GROUPBOX, 8, 208, 314, 24, 5078, W::kButton, "Keyboard shortcut list");
    t.Item(WS_TABSTOP, 14, 216, 44, 12, kShortcutResetId, W::kButton, "Reset");
    t.Item(WS_TABSTOP, 62, 216, 44, 12, kShortcutLoadId, W::kButton, "Load");
    t.Item(WS_TABSTOP, 110, 216, 44, 12, kShortcutSaveId, W::kButton, "Save");
    t.Item(WS_TABSTOP, 158, 216, 44, 12, kShortcutListId, W::kButton, "List");
    t.Item(WS_TABSTOP, 220, 216, 44, 12, 57670, W::kButton, "Help");
    // IDOK as the default button means that Enter closes through OnOK as well, and so commits.
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 270, 216, 48, 12, IDOK, W::kButton, "Close");
    return t.Words();
}

std::vector<uint16_t> AccelListTemplate() {
    using W = DialogTemplateWriter;
    W t(WS_POPUP | WS_VISIBLE, 300, 220, "Keyboard shortcut list");
    t.Item(0, 4, 2, 290, 10, kTitleCaptionId, W::kStatic, "");
    t.Item(WS_TABSTOP | WS_BORDER | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL, 8, 16, 284, 176,
           kShortcutListTextId, W::kEdit, "");
    t.Item(WS_TABSTOP, 8, 198, 50, 14, kShortcutListCopyId, W::kButton, "Copy");
    t.Item(WS_TABSTOP | BS_DEFPUSHBUTTON, 242, 198, 50, 14, IDOK, W::kButton, "Close");
    return t.Words();
}

// The editor.

CEditAccelerators::CEditAccelerators(CWnd* parent) : CQZTuvo_BeautyDialog(kEditAcceleratorsTemplate, parent, 0) {}

// The function object is allocated once and not deleted, so the returned reference stays valid
// even while statics are destroyed at exit. It starts empty, which is why callers test it before
// calling.
std::function<void(CEditAccelerators&)>& CEditAccelerators::OnShown() {
    static std::function<void(CEditAccelerators&)>* shown = new std::function<void(CEditAccelerators&)>;
    return *shown;
}

INT_PTR CEditAccelerators::DoModal() {
    // InitModalIndirect gets a pointer into this vector, so the words live in a member and must
    // stay unchanged until the dialog has been created from them.
    template_ = EditAcceleratorsTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CEditAccelerators::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // Open comes first because FillCommandsList below copies the rows it builds.
    editor_.Open();
    commands_.SubclassDlgItem(kShortcutCommandsId, this);
    keys_.SubclassDlgItem(kShortcutKeysId, this);
    RegisterControlName("IDC_COMMANDS", kShortcutCommandsId, &commands_, nullptr);
    RegisterControlName("IDC_CURRENT_KEYS", kShortcutKeysId, &keys_, nullptr);
    // On false the remaining setup is skipped, so the hot-key control is not created, the list
    // stays empty and the OnShown hook is not called.
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    // The hot-key control sits where the explanation leaves room.
    RECT assign{};
    // The button's rectangle is read in screen coordinates and mapped as two points into the
    // dialog's client area, which is what Create expects for a child window.
    if (CWnd* button = GetDlgItem(kShortcutAssignId)) {
        ::GetWindowRect(button->m_hWnd, &assign);
        ::MapWindowPoints(nullptr, m_hWnd, reinterpret_cast<POINT*>(&assign), 2);
    }
    // Pixels, taken after the layout has been loaded: with the button's top at 200 the box runs
    // from 174 to 196, 22 high with a gap of 4 above the button.
    const RECT box{assign.left, assign.top - 26, assign.right, assign.top - 4};
    hotKey_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, box, this, kShortcutHotKeyId);
    FillCommandsList();
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

void CEditAccelerators::FillCommandsList() {
    commands_.ResetContent();
    for (const ShortcutCommandRow& row : editor_.Rows()) {
        const int index = commands_.AddString(row.text.c_str());
        // A negative index is LB_ERR or LB_ERRSPACE, so there is no row to attach the data to.
        // ShowSelectedCommand hands list indices to the editor as row numbers, so rows must be
        // added in the order of Rows().
        if (index >= 0) commands_.SetItemData(index, static_cast<LPARAM>(row.data));
    }
    commands_.SendMessage(LB_SETHORIZONTALEXTENT, kCommandsExtent);
}

void CEditAccelerators::ShowSelectedCommand() {
    std::vector<int> selected;
    const int count = static_cast<int>(commands_.SendMessage(LB_GETSELCOUNT));
    if (count > 0) {
        selected.resize(static_cast<size_t>(count));
        const int got = static_cast<int>(
            commands_.SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(selected.data())));
        // LB_GETSELITEMS returns how many indices it copied, or -1 on failure. Trimming to that
        // keeps unused zeros from being taken for row 0, and -1 gives an empty selection.
        selected.resize(static_cast<size_t>(std::max(got, 0)));
    }
    editor_.SetSelection(std::move(selected));
    editor_.ShowSelectedCommand();
    ShowView();
}

// Copies the editor's current view as it stands; rebuilding it for a new selection is left to
// ShowSelectedCommand.
void CEditAccelerators::ShowView() {
    const ShortcutSelectionView& view = editor_.View();
    EnableItem(*this, kShortcutAssignId, view.buttonsEnabled);
    EnableItem(*this, kShortcutDeleteId, view.buttonsEnabled);
    SetDlgItemText(kShortcutDescriptionId, view.description.c_str());
    keys_.ResetContent();
    for (const std::string& key : view.keys) keys_.AddString(key.c_str());
    // ResetContent has dropped the selection, so it is set again from the view. LB_SETCURSEL sends
    // no LBN_SELCHANGE, so this does not come back through OnCommand.
    if (view.selectedKey >= 0) keys_.SetCurSel(view.selectedKey);
}

BOOL CEditAccelerators::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == kShortcutCommandsId && code == LBN_SELCHANGE) {
        ShowSelectedCommand();
        return TRUE;
    }
    if (id == kShortcutKeysId && code == LBN_SELCHANGE) {
        editor_.SetSelectedKey(keys_.GetCurSel());
        return TRUE;
    }
    if (code == BN_CLICKED) {
        switch (id) {
        case kShortcutAssignId: {
            WORD key = 0, modifiers = 0;
            hotKey_.GetHotKey(key, modifiers);
            // The result is not needed: false means the editor has already shown its message, and
            // the view is redrawn either way.
            editor_.AssignShortcut(key, modifiers);
            ShowView();
            return TRUE;
        }
        case kShortcutDeleteId:
            // The selection is read from the list again, so the editor deletes the row that is
            // highlighted now; with none, GetCurSel gives -1, the editor's own value for no key.
            editor_.SetSelectedKey(keys_.GetCurSel());
            editor_.DeleteShortcut();
            ShowView();
            return TRUE;
        case kShortcutResetId:
            editor_.Reset();
            ShowView();
            return TRUE;
        case kShortcutLoadId:
            editor_.Load();
            ShowView();
            return TRUE;
        case kShortcutSaveId:
            editor_.Save();
            return TRUE;
        case kShortcutListId: {
            // The list only borrows the working copy. Being modal, it is gone before the editor's
            // buttons can change the table again.
            CAccelList list(&editor_.WorkingCopy(), this);
            list.DoModal();
            return TRUE;
        }
        default:
            break;
        }
    }
    return CQZTuvo_BeautyDialog::OnCommand(wParam, lParam);
}

void CEditAccelerators::OnOK() {
    // Commit runs before the base class ends the dialog, while the working copy is still there to
    // be read.
    editor_.Commit();
    CQZTuvo_BeautyDialog::OnOK();
}

// The list.

CAccelList::CAccelList(const ShortcutTable* table, CWnd* parent)
    : CQZTuvo_BeautyDialog(kAccelListTemplate, parent, 0), table_(table) {}

std::function<void(CAccelList&)>& CAccelList::OnShown() {
    static std::function<void(CAccelList&)>* shown = new std::function<void(CAccelList&)>;
    return *shown;
}

INT_PTR CAccelList::DoModal() {
    template_ = AccelListTemplate();
    InitModalIndirect(reinterpret_cast<const DLGTEMPLATE*>(template_.data()), m_pParentWnd);
    return CQZTuvo_BeautyDialog::DoModal();
}

BOOL CAccelList::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    // BuildText needs this window for its font and its text, so the edit is attached before
    // anything else is loaded.
    edit_.SubclassDlgItem(kShortcutListTextId, this);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    if (!LoadCaptionBitmapFont("IDC_TITLE_CAPTION")) return TRUE;
    BuildText();
    if (OnShown()) OnShown()(*this);
    return TRUE;
}

// Without a table or an attached edit the text stays empty. The device context must outlive the
// call to BuildShortcutListText, since the measuring function uses it for each width.
void CAccelList::BuildText() {
    if (table_ == nullptr || edit_.m_hWnd == nullptr) return;
    edit_.SetReadOnly(TRUE);
    HDC dc = ::GetDC(edit_.m_hWnd);
    if (dc == nullptr) return;
    HGDIOBJ font = reinterpret_cast<HGDIOBJ>(edit_.SendMessage(WM_GETFONT));
    // The padding is worked out in pixels, so the edit's own font has to be selected; with the
    // context's default font the columns would not line up. The previous font is put back before
    // the context is released.
    HGDIOBJ previous = font != nullptr ? ::SelectObject(dc, font) : nullptr;
    text_ = BuildShortcutListText(*table_, [dc](const std::string& text) {
        SIZE size{};
        ::GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return static_cast<int>(size.cx);
    });
    if (previous != nullptr) ::SelectObject(dc, previous);
    ::ReleaseDC(edit_.m_hWnd, dc);
    edit_.SetWindowText(text_.c_str());
}

BOOL CAccelList::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kShortcutListCopyId && HIWORD(wParam) == BN_CLICKED) {
        // WM_COPY takes just the selected text, so everything is selected first; 0 and -1 mean
        // from start to end.
        edit_.SetSel(0, -1);
        edit_.SendMessage(EM_SCROLLCARET);
        edit_.SendMessage(WM_COPY);
        return TRUE;
    }
    return CQZTuvo_BeautyDialog::OnCommand(wParam, lParam);
}

void ShowShortcutEditor(CWnd* parent) {
    CEditAccelerators editor(parent);
    // The result is not used, because OnOK has already committed by the time DoModal returns.
    editor.DoModal();
}
