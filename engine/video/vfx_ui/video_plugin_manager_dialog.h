#pragma once
// The video plug-in manager dialog as logic: the plug-ins found on disk
// (grouped by kind) beside the plug-in chain of one picture or video object;
// insert, delete, configure and switch plug-ins; chain presets; the search
// folders it scans; OK keeps the changes as one undo step, Cancel returns the
// arrangement to the state it had when the dialog opened.
//
// The dialog names its object by the object's unique id and looks it up in
// the live model before each use: an object freed while the dialog is open
// is never touched, and the dialog then shows an empty chain.
//
// The windows come with the GUI: the window layer (IVideoPluginManagerDialogUi)
// loads the layout, shows the dialog and passes the user's actions to the
// handlers below until one ends the dialog. Without a window layer the
// dialog cannot be shown and each opening ends as cancelled.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/video/vfx_chains/video_plugin_chain.h"
#include "engine/video/vfx_chains/video_plugin_manager_entry.h"
#include "engine/video/vfx_ui/plugin_list_box.h"
#include "engine/video/vfx_ui/plugin_scan.h"
#include "engine/video/vfx_ui/video_plugin_search_dialog.h"
#include "engine/video/vfx_ui/video_plugin_presets.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;

namespace vidcraft::video::vfx {

// Controls of the dialog.
inline constexpr int32_t kIdVpmInsert = 5258;
inline constexpr int32_t kIdVpmDelete = 5267;
inline constexpr int32_t kIdVpmSettings = 5268;
inline constexpr int32_t kIdVpmApplyToAll = 5445;
inline constexpr int32_t kIdVpmSavePreset = 5449;
inline constexpr int32_t kIdVpmDeletePreset = 6004;
inline constexpr int32_t kIdVpmPresetCombo = 6012;
inline constexpr int32_t kIdVpmAdvanced = 6015;
inline constexpr int32_t kIdVpmObjectName = 4806;
inline constexpr int32_t kVpmOK = 1;
inline constexpr int32_t kVpmCancel = 2;
// The start-up timer that fills the plug-in list.
inline constexpr uintptr_t kVpmStartTimer = 1;
inline constexpr UINT kVpmStartTimerMs = 500;
// The registry's notice that it switched a failing plug-in off.
inline constexpr UINT kVpmPluginSwitchedOff = 0x0400 + 1;

// Group texts of the plug-in kinds.
inline constexpr const char* kVpmGroupVirtualDub = "VirtualDub Filter-Plugins";
inline constexpr const char* kVpmGroupProDad = "ProDAD";

class VideoPluginManagerDlg;

// The window layer of the dialog, and the shell's choosers it opens.
class IVideoPluginManagerDialogUi {
public:
    virtual ~IVideoPluginManagerDialogUi() = default;
    // Loads "VideoPluginManagerDlg.ini" of the skin and its caption font and
    // creates the layout's controls (the two lists through
    // VideoPluginManagerDlg::InstantiateUnknownControl). False: nothing shown.
    virtual bool LoadDialogLayout(VideoPluginManagerDlg& dialog, const std::string& file);
    // Shows the initialised dialog until a handler ends it.
    virtual void RunModal(VideoPluginManagerDlg& dialog);
    // The folder browser; false when cancelled or not available.
    virtual bool BrowseForFolder(const std::string& title, std::string& folder);
    // The save dialog for a preset file (overwrite prompt on); false when cancelled.
    virtual bool ChooseSaveFile(const std::string& folder, const std::string& filter, std::string& path);
    // Opens the maker's page of plug-ins on the internet.
    virtual void OpenOnlineVideoPlugins();
    // Runs the search set-up ("Advanced...") modally: IDOK or IDCANCEL.
    virtual int RunSetupDialog(VideoPluginAdvancedSetupDlg& dialog);
    // Shows the rich tooltip with a text (over the control, or at the pointer).
    virtual void ShowToolTip(const std::string& /*text*/) {}
};

IVideoPluginManagerDialogUi& VideoPluginManagerDialogUi();
// Installs a window layer (null restores the default). The caller keeps ownership.
void SetVideoPluginManagerDialogUi(IVideoPluginManagerDialogUi* ui);

class VideoPluginManagerDlg : public IPluginListOwner, public IPluginListListener {
public:
    explicit VideoPluginManagerDlg(VideoPluginManager& registry);
    ~VideoPluginManagerDlg() override;
    VideoPluginManagerDlg(const VideoPluginManagerDlg&) = delete;
    VideoPluginManagerDlg& operator=(const VideoPluginManagerDlg&) = delete;

    // Binds the dialog to the object and runs it: kVpmOK or kVpmCancel.
    int OpenForObject(PlayListEntry* object, VideoPluginManager& registry);

    // ---- the run ----
    // False ends the dialog (the layout did not load).
    bool OnInitDialog();
    void OnTimer(uintptr_t id);
    void OnCommand(int32_t id);
    // "Advanced...": the search set-up on the dialog's search folders and
    // flags; a changed search scans again and rebuilds the plug-in list.
    void OnAdvancedSetup();
    // Selection change of the preset combo box (-1: none).
    void OnPresetSelected(int32_t index);
    void OnOK();
    void OnCancel();
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool Ended() const { return ended_; }
    int Result() const { return result_; }

    // ---- the navigation between objects ----
    void OnObjectChanged(PlayListEntry* object);
    void CopyChainFromObject(PlayListEntry* source);
    void CopyChainToObject(PlayListEntry* target);

    // ---- the layout's controls ----
    // "IDC_VPM_QZTLC" makes the plug-in list, "IDC_VPM_OBJECT_FILTER_QZTLC"
    // the chain list; null (and a trace line) for any other name.
    PluginListBoxBase* InstantiateUnknownControl(const std::string& name);
    void ReleaseListControl(const std::string& name);
    // The window layer hands each list its layout section: the view template
    // (check-box images for the chain list only, whose check boxes are on).
    void ApplyListViewTemplate(PluginListBoxBase& list, const LayoutKeyReader& keys, bool checkBoxImages);
    VideoPluginManagerListBox* PluginList() { return pluginList_.get(); }
    VideoPluginFilterChainListBox* ChainList() { return chainList_.get(); }

    // ---- the lists ----
    bool AddGroupRows();
    void FillPluginList(bool showFileNames);
    void UpdateGroupExpansion();
    void FillChainList();
    PluginRow* FindGroupRow(int32_t type);
    bool GroupHasRowNamed(PluginRow* group, const std::string& text) const;
    void InsertSelectedPlugins(PluginRow* first);
    void ShowChainRowSettings(PluginRow* row);
    void RunPluginSearchRequester();

    // ---- tooltips ----
    // The broken text of a control's tooltip; false for controls without one.
    bool OnToolTipRequest(int32_t controlId, std::string& text) const;

    // ---- presets ----
    void ScanPresetFolder();
    void OnSavePreset();
    void OnDeletePreset();

    // ---- state for the windows and the tests ----
    bool IsEnabled(int32_t id) const { return disabled_.count(id) == 0; }
    const std::vector<std::string>& ComboEntries() const { return combo_; }
    int32_t ComboSelection() const { return comboSelection_; }
    const std::string& ObjectName() const { return objectName_; }
    const std::vector<std::string>& SearchFolders() const { return folders_; }
    bool SubFolders() const { return subFolders_; }
    bool ExtensionOnly() const { return extensionOnly_; }
    const std::vector<FoundVideoPluginRecord>& FoundPlugins() const { return found_; }
    const VideoPluginPresetList& Presets() const { return presets_; }
    int32_t ScanCount() const { return scans_; }
    HWND Window() const { return window_; }
    // The bound object when it still lives, else null.
    PlayListEntry* Object();

    // IPluginListOwner
    void OnPluginGroupExpanded(PluginRow* row) override;
    HWND OwnerWindow() override { return window_; }

    // IPluginListListener
    void OnListSelectionChanged(PluginListBoxBase& list) override;
    void OnListRowActivated(PluginListBoxBase& list, PluginRow* row) override;
    void OnListKey(PluginListBoxBase& list, int32_t key) override;
    void OnListPointerRest(PluginListBoxBase& list, PluginRow* row) override;
    void OnListCheckChanged(PluginListBoxBase& list, PluginRow* row, bool checked) override;

private:
    void Bind(PlayListEntry* object);
    bool BindLayoutControls();
    void AddStandardFolders();
    void RunScan();
    void RebuildPluginList();
    void OnInsert();
    void OnDelete();
    void OnApplyToAll();
    void OnDestroy();
    void EndDialog(int result);
    void Enable(int32_t id, bool on);
    void SelectCombo(int32_t index) { comboSelection_ = index; }
    void RedrawObject();
    // The live chain entry of a row, or null when it has gone.
    VideoPluginChainEntry* LiveEntry(const PluginRow* row);
    std::string ChainRowText(const std::string& fileName, VideoPluginChainEntry* entry);

    VideoPluginManager* registry_;
    std::unique_ptr<VideoPluginTuvoConnection> connection_;
    uint64_t objectId_ = 0;
    ProjektInfo* snapshot_ = nullptr;
    ProjektInfo* arrangement_ = nullptr;
    std::unique_ptr<VideoPluginManagerListBox> pluginList_;
    std::unique_ptr<VideoPluginFilterChainListBox> chainList_;
    std::vector<std::string> folders_;
    bool subFolders_ = true;
    bool extensionOnly_ = false;
    bool settingsRead_ = false;
    bool scanning_ = false;
    std::vector<FoundVideoPluginRecord> found_;
    VideoPluginPresetList presets_;
    std::vector<std::string> combo_;
    int32_t comboSelection_ = -1;
    std::set<int32_t> disabled_;
    std::string objectName_;
    HWND window_ = nullptr;
    bool ended_ = false;
    int result_ = kVpmCancel;
    int32_t scans_ = 0;
};

// The program's one dialog, made on first use (it keeps the plug-ins found
// between openings); it opens for the manager entry's command 0.
IVideoPluginManagerDialogRunner& VideoPluginManagerDialogRunner();
// Frees the program's dialog (program exit and tests).
void ReleaseVideoPluginManagerDialog();

}  // namespace vidcraft::video::vfx
