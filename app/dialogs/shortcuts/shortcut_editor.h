#pragma once
// What the shortcut editor does without its window: the working copy of the
// main frame's table, the commands list of the named menus with its row
// data, the selected command's description and shortcuts, assigning,
// deleting, the built-in table, shortcut files, and committing to the main
// frame and the settings. Nothing reaches the main frame before Commit.
// The shortcut list's text is built here as well.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_main_frame.h"

// Strings of the editor.
inline constexpr long kStringNoMenuItemForShortcut = 4344;
inline constexpr long kStringPopupHasNoShortcut = 4346;
inline constexpr long kStringShortcutInUse = 4347;
inline constexpr long kStringReplace = 4348;
inline constexpr long kStringShortcutFileTitle = 4352;
inline constexpr long kStringShortcutFileFilter = 4353;
// The command whose menu text carries the program's short name for "%s".
inline constexpr uint32_t kCommandAboutProgram = 57664;
// A command the commands list never shows.
inline constexpr uint32_t kCommandHiddenFromEditor = 52015;

// Row data of the commands list: bit 31 a popup row, bits 16-17 the nesting
// depth, bits 0-15 the command (a popup: the number of rows below it).
inline constexpr uint32_t kShortcutRowPopup = 0x80000000u;
inline constexpr bool IsPopupRow(uint32_t data) { return (data & kShortcutRowPopup) != 0; }
inline constexpr int RowDepth(uint32_t data) { return static_cast<int>((data >> 16) & 3); }
inline constexpr uint32_t RowCommand(uint32_t data) { return data & 0xFFFF; }

struct ShortcutCommandRow {
    std::string text;
    uint32_t data = 0;
};

// What the editor shows for the selection.
struct ShortcutSelectionView {
    bool buttonsEnabled = true;       // "Assign keyboard shortcut" and "Delete"
    std::string description;
    std::vector<std::string> keys;    // the selected command's shortcuts, in table order
    int selectedKey = -1;             // the keys list's selected row
};

class ShortcutEditor {
public:
    // The working copy from the main frame's table (empty without one) and
    // the commands list of the named menus.
    void Open();

    const ShortcutTable& WorkingCopy() const { return working_; }
    const std::vector<ShortcutCommandRow>& Rows() const { return rows_; }

    // The selected rows of the commands list (none: row 0 counts).
    void SetSelection(std::vector<int> rows) { selection_ = std::move(rows); }
    // The keys list's selected row (-1: none).
    void SetSelectedKey(int row) { view_.selectedKey = row; }
    // Rebuilds and returns what the editor shows for the selection.
    const ShortcutSelectionView& ShowSelectedCommand();
    const ShortcutSelectionView& View() const { return view_; }

    // With the hot-key control's key and HOTKEYF_ modifiers. A shortcut in
    // use is replaced only when the user answers "Replace". False when a
    // message was shown instead (no row, a popup row).
    bool AssignShortcut(uint16_t key, uint16_t hotKeyModifiers);
    // The selected key of the selected command; false after message 4344/4346.
    bool DeleteShortcut();
    // The built-in table into the working copy; false when it cannot be loaded.
    bool Reset();
    // A shortcut file into the working copy; a file without a valid count changes nothing.
    bool LoadFile(const std::string& path);
    // The working copy to a file (".csv": the text export); a failure is not reported.
    void SaveFile(const std::string& path) const;
    // The shortcut folder and the file dialogs: open or save, then LoadFile or SaveFile.
    void Load();
    void Save() const;
    // The main frame's table becomes the working copy, saved to the settings
    // and active; nothing without a main frame.
    void Commit() const;

private:
    void FillCommandRows();
    int CurrentRow() const;
    // The current row's command; false after message 4344 (no row, or no
    // selected key when one is needed) or 4346 (a popup row).
    bool CommandOfCurrentRow(bool keySelected, uint32_t& cmd) const;

    ShortcutTable working_;
    std::vector<ShortcutCommandRow> rows_;
    std::vector<int> selection_;
    ShortcutSelectionView view_;
};

// Measures a text in pixels as the list's edit shows it.
using ShortcutTextMeasure = std::function<int(const std::string&)>;
// The shortcut list's text for the table: one line per item of the named
// menus (five levels), each shortcut of a command after the item text
// padded to the width of 100 blanks. Grows as far as the table needs.
std::string BuildShortcutListText(const ShortcutTable& table, const ShortcutTextMeasure& measure);
