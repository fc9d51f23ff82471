#pragma once
// The base of the video engine's modeless debug dialogs (performance
// monitor, allocator list, frame cache window, ...): each remembers its
// window's normal position and whether it was still open when its window
// went away, in section "dbgdlg_<id>" of "qzdbgdlg.ini" in the program's
// settings folder, so that the dialogs come back where they were at the next
// start. The windows come with the GUI; this is their shared logic.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/ui_types.h"

inline constexpr const char* kDebugDialogIniName = "qzdbgdlg.ini";
// Option bit: remember the placement and the open state.
inline constexpr uint32_t kDebugDialogRemember = 0x1;

// Debug dialog ids, and the ones the program reopens at start-up, in order.
inline constexpr int32_t kFrameCacheDebugDialogId = 2475;
inline constexpr int32_t kPerformanceDialogId = 1654;
inline constexpr int32_t kArrangementObjectListDialogId = 1018;

class CQZ_DebugDialog {
public:
    // `iniFile` without a folder lives in the program's settings folder.
    CQZ_DebugDialog(int32_t id, uint32_t options, std::string iniFile = kDebugDialogIniName);
    virtual ~CQZ_DebugDialog() = default;

    int32_t DialogId() const { return id_; }
    uint32_t Options() const { return options_; }
    const std::string& IniFile() const { return iniFile_; }
    // "dbgdlg_<id>".
    std::string SectionName() const;

    // Initialisation: with the remember bit, the normal window rectangle read
    // from "placement" (four integers "left top right bottom"); false when the
    // bit is off or the key is missing or not four numbers.
    bool RestorePlacement(RECT* normal) const;
    // The window goes away, by whatever path: with the remember bit,
    // "placement" from its normal rectangle and "status" 1 unless the user
    // closed it.
    virtual void OnDestroy(const RECT& normal);
    // The close box, OK and Cancel: the user closed the dialog.
    virtual void OnClose() { closed_ = true; }
    void OnOK() { closed_ = true; }
    void OnCancel() { closed_ = true; }
    bool IsClosedByUser() const { return closed_; }

private:
    int32_t id_;
    uint32_t options_;
    std::string iniFile_;
    bool closed_ = false;
};

// True when the dialog's "status" in that file is 0 or missing.
bool IsDebugDialogClosed(int32_t id, const char* iniFile = kDebugDialogIniName);
// The debug dialogs that were open when the program last ended, in the
// order the start-up opens them again (frame cache window, performance
// monitor, arrangement object list).
std::vector<int32_t> DebugDialogsToReopen(const char* iniFile = kDebugDialogIniName);
