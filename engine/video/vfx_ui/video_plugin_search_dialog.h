#pragma once
// The plug-in search set-up ("Video effect plug-ins: Advanced...") as logic:
// the search folder list (added through the folder browser, deleted by the
// list box selection), the sub-folder, extension-only and per-frame check
// boxes, the tooltips, and the manager's "Advanced..." button, which runs the
// set-up on the manager's own variables, scans again when the search changed
// and stores the search settings. Windows, skin and the folder browser come
// with the GUI; the dialog reaches them through the host.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/vfx_ui/plugin_scan.h"

struct PlayListEntry;

namespace vidcraft::video::vfx {

// Control ids of the set-up dialog.
inline constexpr int32_t kIdSearchPathList = 5259;
inline constexpr int32_t kIdAddSearchPath = 5263;
inline constexpr int32_t kIdDeleteSearchPath = 5275;
inline constexpr int32_t kIdSearchSubFolders = 5265;
inline constexpr int32_t kIdCheckExtensionOnly = 5266;
inline constexpr int32_t kIdRecalculatePerFrame = 6011;

class VideoPluginAdvancedSetupDlg;

// What the set-up needs of the windows above it. Without a window layer no
// folder is chosen and the modal run answers Cancel.
class IVideoPluginSetupHost {
public:
    virtual ~IVideoPluginSetupHost() = default;
    // The folder browser with its title; false when no folder was chosen.
    virtual bool ChooseFolder(const std::string& /*title*/, std::string& /*folder*/) { return false; }
    // Runs the set-up dialog modally: IDOK or IDCANCEL.
    virtual int RunSetupDialog(VideoPluginAdvancedSetupDlg& dialog);
    // Runs the scan dialog; the scan itself happens in its first timer.
    virtual void RunScanDialog(VideoPluginScanProgressDlg& scan) { scan.RunScan(); }
    // The manager's plug-in list rebuilt after a new scan (file names shown
    // for an extension-only search).
    virtual void RebuildPluginList(bool /*showFileNames*/) {}
};

// Breaks a tooltip text: a space met while more than 40 characters were
// copied since the start or since the last inserted break becomes a line
// break (the break counts as one character of the new line). At most 1023
// characters are kept.
std::string WrapVideoPluginToolTip(const std::string& text);

class VideoPluginAdvancedSetupDlg {
public:
    // Works directly on the caller's variables.
    VideoPluginAdvancedSetupDlg(std::vector<std::string>& folders, bool& subFolders, bool& extensionOnly,
                                bool& perFrame, IVideoPluginSetupHost& host);

    // Fills the list box and sets the check boxes from the flags. The
    // layout names the check boxes it has; a box it lacks stays missing.
    void OnInitDialog(const std::vector<int32_t>& checkBoxes = {kIdSearchSubFolders, kIdCheckExtensionOnly,
                                                                kIdRecalculatePerFrame});
    void FillSearchPathList();

    // "Add search path": the chosen folder is appended (also when it is
    // already listed). A folder whose path is too long for the system is
    // refused whole, never cut: false then, as when none was chosen.
    bool OnAddSearchPath();
    // "Delete search path": removes the selected list box entry and the first
    // folder of the caller's list equal to it byte by byte.
    void OnDeleteSearchPath();
    // The list box selection (-1: none).
    void SelectEntry(int32_t index);
    // A click on a check box: the box takes the state, then all three boxes
    // are read into the caller's flags (a missing box leaves its flag).
    void OnCheckBox(int32_t id, bool checked);
    // The text of a child control's tooltip, wrapped; empty for other controls.
    std::string ToolTipText(int32_t id) const;

    // ---- state for the windows and the tests ----
    // The list box entries, sorted as the list box shows them.
    const std::vector<std::string>& ListEntries() const { return entries_; }
    int32_t Selection() const { return selection_; }
    // -1 for a missing box, else 0 or 1.
    int32_t CheckState(int32_t id) const;

private:
    void InsertSorted(const std::string& folder);

    std::vector<std::string>& folders_;
    bool& subFolders_;
    bool& extensionOnly_;
    bool& perFrame_;
    IVideoPluginSetupHost& host_;
    std::vector<std::string> entries_;
    int32_t selection_ = -1;
    int32_t subBox_ = -1;
    int32_t extensionBox_ = -1;
    int32_t perFrameBox_ = -1;
};

// The manager's search variables the set-up and the scan work on.
struct VideoPluginSearchState {
    std::vector<std::string> folders;
    bool subFolders = true;
    bool extensionOnly = false;
    bool perFrame = false;
    std::vector<FoundVideoPluginRecord> found;
    std::vector<PluginExtension> extensions = DefaultPluginExtensions();
};

// The manager's "Advanced..." button. Runs the set-up on the manager's
// variables; on OK, when the folders (count, order or bytes) or either search
// flag changed, the found plug-ins are emptied, the folders scanned again
// (when there are any) and the plug-in list rebuilt; then, changed or not,
// the search settings are stored and the per-frame flag given to the object.
// On Cancel the edits stay in the manager unscanned. `probe` null: the
// program's probe. True when a new scan ran.
bool OnAdvanced(VideoPluginSearchState& state, PlayListEntry* object, IVideoPluginSetupHost& host,
                IVideoPluginProbe* probe = nullptr);

}  // namespace vidcraft::video::vfx
