#pragma once
// The shortcut editor "Edit keyboard shortcut" and the read-only "Keyboard
// shortcut list" as windows on the program's dialog base: the commands list,
// the selected command's shortcuts, the hot-key control and the buttons over
// the editor's working copy. Close commits, Escape and the close box discard.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/dialogs/shortcuts/shortcut_editor.h"
#include "gui/controls/edit/edit_control.h"
#include "gui/controls/listbox/list_box.h"
#include "gui/program/tuvo_beauty_dialog.h"
#include "platform/afx/common_controls.h"

// Templates and controls of the editor.
inline constexpr UINT kEditAcceleratorsTemplate = 4342;
inline constexpr int kShortcutCommandsId = 4334;
inline constexpr int kShortcutHotKeyId = 4335;
inline constexpr int kShortcutKeysId = 4336;
inline constexpr int kShortcutDescriptionId = 820;
inline constexpr int kShortcutAssignId = 34405;
inline constexpr int kShortcutDeleteId = 4337;
inline constexpr int kShortcutResetId = 4338;
inline constexpr int kShortcutLoadId = 4339;
inline constexpr int kShortcutSaveId = 4340;
inline constexpr int kShortcutListId = 4341;
// ... and of the list.
inline constexpr UINT kAccelListTemplate = 4345;
inline constexpr int kShortcutListTextId = 4359;
inline constexpr int kShortcutListCopyId = 4361;
// The main frame's command that opens the editor.
inline constexpr uint32_t kCommandEditShortcuts = 34406;

std::vector<uint16_t> EditAcceleratorsTemplate();
std::vector<uint16_t> AccelListTemplate();

class CEditAccelerators : public CQZTuvo_BeautyDialog {
public:
    static constexpr const char* kLayoutFile = "CEditAccelerators.ini";

    explicit CEditAccelerators(CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    ShortcutEditor& Editor() { return editor_; }
    // Given to every editor once it is up (for scripted input), process-wide.
    static std::function<void(CEditAccelerators&)>& OnShown();

private:
    void FillCommandsList();
    void ShowSelectedCommand();
    void ShowView();

    ShortcutEditor editor_;
    CQZ_ListBox commands_;
    CQZ_ListBox keys_;
    CHotKeyCtrl hotKey_;
    std::vector<uint16_t> template_;
};

class CAccelList : public CQZTuvo_BeautyDialog {
public:
    static constexpr const char* kLayoutFile = "CAccelList.ini";

    CAccelList(const ShortcutTable* table, CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const std::string& Text() const { return text_; }
    static std::function<void(CAccelList&)>& OnShown();

private:
    void BuildText();

    const ShortcutTable* table_;
    CQZ_Edit edit_;
    std::string text_;
    std::vector<uint16_t> template_;
};

// The main frame's command 34406: the editor, modal, over the frame's window.
void ShowShortcutEditor(CWnd* parent = nullptr);
