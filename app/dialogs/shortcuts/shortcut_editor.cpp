/*
 * Edits a private copy of the main frame's shortcut table. Open takes the copy and flattens the
 * menus into rows; assigning, deleting, resetting and loading change the copy, and Commit hands it
 * to the frame, saves it and rebuilds the lookup. The selection holds row indexes, which
 * ShowSelectedCommand turns into the view. That view must be refreshed after each change, because
 * DeleteShortcut finds its entry by the position of the key in it. BuildShortcutListText stands
 * apart: it walks the same menus to write a given table as aligned text.
 */
#include "app/dialogs/shortcuts/shortcut_editor.h"

#include <cstdio>

#include "app/dialogs/shortcuts/shortcut_activation.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "app/dialogs/shortcuts/shortcut_names.h"
#include "app/widgets/file_dialogs/program_file_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "platform/desktop/common_controls/common_controls.h"

namespace {

// The deepest level the commands list opens and the list walks.
constexpr int kDeepestEditorLevel = 3;
// Levels count from 0. A popup at level 3 is opened by the list but stays closed in the editor, so
// the list reaches one level deeper.
constexpr int kDeepestListLevel = 4;

// The id of a menu item; popups and separators have none.
uint32_t ItemCommand(HMENU menu, int position) { return static_cast<uint32_t>(::GetMenuItemID(menu, position)); }

std::string WithProgramName(std::string text) {
    // Replaces the first "%s" only; a text without one comes back unchanged.
    if (const size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, AppServices().GetProgramTextShort());
    return text;
}

// Adds the item's row; its index, or -1 when the item gets none.
int AddCommandRow(std::vector<ShortcutCommandRow>& rows, HMENU menu, int position, int depth) {
    const std::string item = MenuItemString(menu, position);
    const bool popup = ::GetSubMenu(menu, position) != nullptr;
    // A popup has no command, so it gets a value outside the 16-bit command range that no real
    // command can equal.
    const uint32_t cmd = popup ? 0xFFFFFFFFu : ItemCommand(menu, position);
    if (item.empty() || cmd == kCommandHiddenFromEditor) return -1;
    if (!popup && !IsCommandListable(cmd)) return -1;
    std::string text(static_cast<size_t>(depth) * 4, ' ');
    // The part after the tab is the menu's own shortcut hint. It is dropped because the editor
    // shows the keys separately.
    text += item.substr(0, item.find('\t'));
    if (cmd == kCommandAboutProgram) text = WithProgramName(std::move(text));
    // A popup deeper than the list opens stays a popup row without rows below it.
    const uint32_t data = popup ? kShortcutRowPopup | (static_cast<uint32_t>(depth) << 16)
                                : (static_cast<uint32_t>(depth) << 16) | (cmd & 0xFFFF);
    rows.push_back({std::move(text), data});
    return static_cast<int>(rows.size()) - 1;
}

// A popup's row is added before its items, so the number of rows below it is known only after the
// recursion and is written in then. The count takes in all deeper rows: a popup with three items,
// one of them a popup with two more, gets 5. The row is reached by index, since growing the vector
// would leave a reference dangling.
void AddMenuRows(std::vector<ShortcutCommandRow>& rows, HMENU menu, int depth) {
    const int count = ::GetMenuItemCount(menu);
    for (int p = 0; p < count; ++p) {
        const int row = AddCommandRow(rows, menu, p, depth);
        HMENU popup = ::GetSubMenu(menu, p);
        // A popup that got no row is not entered, so its items are missing from the rows as well.
        if (row < 0 || popup == nullptr || depth >= kDeepestEditorLevel) continue;
        const size_t before = rows.size();
        AddMenuRows(rows, popup, depth + 1);
        rows[static_cast<size_t>(row)].data = kShortcutRowPopup | (static_cast<uint32_t>(depth) << 16) |
                                             static_cast<uint32_t>((rows.size() - before) & 0xFFFF);
    }
}

// The hot key control and the accelerator table use different bits for the same modifiers, so each
// is translated singly. Ctrl+Shift arrives as 2 | 1 = 3 and leaves as 1 | 2 | 8 | 4 = 15, with
// FVIRTKEY and FNOINVERT included.
BYTE FlagsOfHotKey(uint16_t modifiers) {
    BYTE fVirt = FVIRTKEY | FNOINVERT;
    if ((modifiers & HOTKEYF_ALT) != 0) fVirt |= FALT;
    if ((modifiers & HOTKEYF_CONTROL) != 0) fVirt |= FCONTROL;
    if ((modifiers & HOTKEYF_SHIFT) != 0) fVirt |= FSHIFT;
    return fVirt;
}

// An empty text means the folder could not be had; Load and Save then end without showing a
// dialog.
std::string ShortcutFolder() {
    char folder[260] = {};
    return GetShortcutFolder(folder) ? std::string(folder) : std::string();
}

// The item's text, padded, and its shortcuts; nothing for a separator or an
// item the menus do not show.
void AppendListLine(std::string& text, const ShortcutTable& table, HMENU menu, int position, int level,
                    const ShortcutTextMeasure& measure, int blanksWidth, int tabWidth) {
    const std::string item = MenuItemString(menu, position);
    if (item.empty()) return;
    const bool popup = ::GetSubMenu(menu, position) != nullptr;
    const uint32_t cmd = popup ? 0xFFFFFFFFu : ItemCommand(menu, position);
    if (!popup && !IsCommandListable(cmd)) return;
    std::string line(static_cast<size_t>(level), '\t');
    AppendMenuName(line, item);
    std::string keys;
    if (!popup) {
        bool first = true;
        for (const ACCEL& entry : table) {
            if (entry.cmd != cmd) continue;
            // Each shortcut ends its line, so a further one starts a new line. The 100 blanks
            // stand in for the padded item text and bring its tab to the same column as the first.
            if (!first) keys.append(100, ' ');
            first = false;
            keys += '\t';
            if ((entry.fVirt & FCONTROL) != 0) keys += "Ctrl+";
            if ((entry.fVirt & FALT) != 0) keys += "Alt+";
            if ((entry.fVirt & FSHIFT) != 0) keys += "Shift+";
            // A virtual key is named by its code, while an entry without FVIRTKEY holds a
            // character and needs the other route. Its modifiers are already written, so the flags
            // passed on are 0.
            if ((entry.fVirt & FVIRTKEY) != 0)
                AppendKeyName(keys, entry.key);
            else  // the character, as the names write it (UTF-8)
                keys += GetShortcutName(ACCEL{0, entry.key, 0});
            keys += "\r\n";
        }
    }
    // Popups and items without shortcuts need no second column and are written without padding.
    if (keys.empty()) {
        text += line;
        text += "\r\n";
        return;
    }
    // A measure that stops growing (no font) ends the padding.
    for (int width = measure(line); static_cast<double>(width + tabWidth) < 0.995 * blanksWidth;) {
        // With 100 blanks measuring 400 and a tab 20, the limit is 0.995 * 400 = 398. A line of
        // 370 with blanks 4 wide grows to 374 and then 378, where 378 + 20 is no longer below 398.
        line += ' ';
        const int wider = measure(line);
        if (wider <= width) break;
        width = wider;
    }
    text += line;
    text += keys;
}

void AppendListMenu(std::string& text, const ShortcutTable& table, HMENU menu, int level,
                    const ShortcutTextMeasure& measure, int blanksWidth, int tabWidth) {
    const int count = ::GetMenuItemCount(menu);
    for (int p = 0; p < count; ++p) {
        AppendListLine(text, table, menu, p, level, measure, blanksWidth, tabWidth);
        // The popup is entered even when its own line was left out, unlike in AddMenuRows.
        if (HMENU popup = ::GetSubMenu(menu, p); popup != nullptr && level < kDeepestListLevel)
            AppendListMenu(text, table, popup, level + 1, measure, blanksWidth, tabWidth);
    }
}

}  // namespace

void ShortcutEditor::Open() {
    // Cleared first, so that without a main frame the editor starts empty and not with the table
    // of an earlier session.
    working_.clear();
    if (IShortcutMainFrame* frame = ShortcutMainFrame()) working_ = frame->GetShortcutTable();
    FillCommandRows();
    // The selection holds indexes into the rows just rebuilt, so old ones would point at other
    // commands.
    selection_.clear();
    view_ = {};
}

void ShortcutEditor::FillCommandRows() {
    rows_.clear();
    std::vector<_tMenuEntry> menus;
    CollectShortcutMenus(menus, true);
    for (const _tMenuEntry& menu : menus) {
        // Rows keep text and ids only, so each menu can be destroyed once it is walked. One that
        // fails to load is skipped and the rest still appear.
        HMENU loaded = LoadShortcutMenu(menu.menuId);
        if (loaded == nullptr) continue;
        AddMenuRows(rows_, loaded, 0);
        ::DestroyMenu(loaded);
    }
}

// No selection counts as the first row. The result is -1 for an empty list or an index outside the
// rows, so callers must test it before indexing.
int ShortcutEditor::CurrentRow() const {
    const int row = selection_.empty() ? 0 : selection_.front();
    return row >= 0 && static_cast<size_t>(row) < rows_.size() ? row : -1;
}

const ShortcutSelectionView& ShortcutEditor::ShowSelectedCommand() {
    view_ = {};
    // Several selected rows have no single command to show, so the view stays empty and its
    // buttons are disabled.
    if (selection_.size() >= 2) {
        view_.buttonsEnabled = false;
        return view_;
    }
    const int row = CurrentRow();
    if (row < 0) return view_;
    const uint32_t data = rows_[static_cast<size_t>(row)].data;
    if (IsPopupRow(data)) {
        view_.description = "Popup";
        return view_;
    }
    const uint32_t cmd = RowCommand(data);
    const std::string description = LoadShortcutString(cmd);
    // Only the first line of the command's string serves as the description; what follows the line
    // break is dropped.
    view_.description = description.substr(0, description.find('\n'));
    // The keys keep the order of the working table. DeleteShortcut counts matching entries in that
    // same order, so sorting the names here would make it remove the wrong one.
    for (const ACCEL& entry : working_)
        if (entry.cmd == cmd) view_.keys.push_back(GetShortcutName(entry));
    if (!view_.keys.empty()) view_.selectedKey = 0;
    return view_;
}

// Shows the message for whatever is missing and returns false; cmd is written only on success.
bool ShortcutEditor::CommandOfCurrentRow(bool keySelected, uint32_t& cmd) const {
    const int row = CurrentRow();
    if (row < 0 || !keySelected) {
        ShowMessageID(kStringNoMenuItemForShortcut, MB_OK);
        return false;
    }
    const uint32_t data = rows_[static_cast<size_t>(row)].data;
    if (IsPopupRow(data)) {
        ShowMessageID(kStringPopupHasNoShortcut, MB_OK);
        return false;
    }
    cmd = RowCommand(data);
    return true;
}

bool ShortcutEditor::AssignShortcut(uint16_t key, uint16_t hotKeyModifiers) {
    uint32_t cmd = 0;
    // Assigning needs a command but no chosen key, hence the fixed true.
    if (!CommandOfCurrentRow(true, cmd)) return false;
    RecordShortcutFeatureUse("MODULES", "UseEditAcceleratorTable", 0);
    const ACCEL wanted{FlagsOfHotKey(hotKeyModifiers), key, static_cast<WORD>(cmd)};
    ACCEL* used = nullptr;
    // The search covers the entries of all commands, because one key may start only one of them.
    // Both the key and its full flags must match.
    for (ACCEL& entry : working_) {
        if (entry.key == wanted.key && entry.fVirt == wanted.fVirt) {
            used = &entry;
            break;
        }
    }
    if (used != nullptr) {
        std::string path;
        GetCommandMenuPath(path, used->cmd);
        const std::string question = FormatRuntimeArgs(LoadMessageText(kStringShortcutInUse).c_str(), path.c_str());
        // Replacing overwrites the entry in place, so the key passes from its old command to the
        // new one and the table keeps its size. Declining leaves the table as it was, and the
        // function still returns true.
        if (AskTwoButtons(question.c_str(), kStringReplace, kStringCancel, MB_ICONEXCLAMATION) == 1) *used = wanted;
    } else {
        working_.push_back(wanted);
    }
    ShowSelectedCommand();
    return true;
}

bool ShortcutEditor::DeleteShortcut() {
    const int keyRow = view_.selectedKey;
    uint32_t cmd = 0;
    if (!CommandOfCurrentRow(keyRow >= 0, cmd)) return false;
    int seen = 0;
    for (auto it = working_.begin(); it != working_.end(); ++it) {
        if (it->cmd != cmd) continue;
        // keyRow counts only this command's entries. With the commands 100, 200, 100 and keyRow 1
        // for command 100, the third entry goes. The loop must stop after erase, which invalidates
        // the iterator.
        if (seen++ == keyRow) {
            working_.erase(it);
            break;
        }
    }
    ShowSelectedCommand();
    return true;
}

bool ShortcutEditor::Reset() {
    const bool loaded = LoadBuiltInShortcutTable(working_);
    // The view is refreshed whether or not loading succeeded, so it matches whatever the working
    // table now holds.
    ShowSelectedCommand();
    RecordShortcutFeatureUse("BASIC_SETTINGS", "ShortCutTable_default", 0x40);
    return loaded;
}

bool ShortcutEditor::LoadFile(const std::string& path) {
    const bool loaded = LoadShortcutTable(&working_, path.c_str());
    ShowSelectedCommand();
    return loaded;
}

void ShortcutEditor::SaveFile(const std::string& path) const {
    SaveShortcutTable(working_.data(), working_.size(), path.c_str());
}

void ShortcutEditor::Load() {
    std::string folder = ShortcutFolder();
    if (folder.empty()) return;
    std::string chosen;
    // Any result other than 1 leaves the working table untouched.
    if (ShowFileDialogById(chosen, kStringShortcutFileTitle, &folder, nullptr, kStringShortcutFileFilter,
                           kFileDialogForceOpen | OFN_FILEMUSTEXIST) == 1)
        LoadFile(chosen);
}

void ShortcutEditor::Save() const {
    std::string folder = ShortcutFolder();
    if (folder.empty()) return;
    std::string chosen;
    if (ShowFileDialogById(chosen, kStringShortcutFileTitle, &folder, nullptr, kStringShortcutFileFilter,
                           kFileDialogForbidOpen) == 1)
        SaveFile(chosen);
}

void ShortcutEditor::Commit() const {
    IShortcutMainFrame* frame = ShortcutMainFrame();
    if (frame == nullptr) return;
    ShortcutTable& table = frame->GetShortcutTable();
    // The frame's table must be replaced before the rebuild: the lookup is made from the
    // arguments, but BuildActiveAcceleratorTable reads the table from the frame again and would
    // otherwise use the old shortcuts.
    table = working_;
    SaveShortcutTable(table.data(), table.size(), nullptr);
    RebuildShortcutLookup(table.size(), table.data());
}

std::string BuildShortcutListText(const ShortcutTable& table, const ShortcutTextMeasure& measure) {
    std::string text;
    // Measured with the same 100 blanks that AppendListLine puts before a further shortcut, so
    // both kinds of line reach the same column in the caller's font.
    const int blanksWidth = measure(std::string(100, ' '));
    const int tabWidth = measure("\t");
    std::vector<_tMenuEntry> menus;
    CollectShortcutMenus(menus, true);
    for (const _tMenuEntry& menu : menus) {
        HMENU loaded = LoadShortcutMenu(menu.menuId);
        if (loaded == nullptr) continue;
        AppendListMenu(text, table, loaded, 0, measure, blanksWidth, tabWidth);
        ::DestroyMenu(loaded);
    }
    return text;
}
