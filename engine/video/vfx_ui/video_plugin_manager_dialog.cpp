/*
 * Runs the modal dialog that edits the plug-in chain of one timeline object. OpenForObject binds
 * the object, makes a message window, initialises, lets the window layer run the dialog and tears
 * everything down. Edits go straight to the live chain through the connection; an undo snapshot
 * taken at the start is kept by OK and restored by Cancel. A start timer triggers the first scan,
 * whose records in found_ fill the plug-in list. The object is held by its ID and looked up again
 * before use, because it can disappear while the dialog is open.
 */
#include "engine/video/vfx_ui/video_plugin_manager_dialog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/config/program_folders.h"
#include "core/dialogs/requester_flex.h"
#include "core/text/text_helpers.h"
#include "engine/video/vfx_chains/video_plugin_log.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_ui/video_plugin_probe.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/undo/undo_history.h"
#include "platform/base/dialog_results.h"
#include "platform/text/nocase.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

namespace vidcraft::video::vfx {

namespace {

// A track with either of these bits set is a target of "apply to all"; both are not needed.
constexpr uint32_t kPictureAndVideoBits = 0x2010;
constexpr const char* kLayoutFile = "VideoPluginManagerDlg.ini";
constexpr const char* kCommonPluginFolder = "Tovek/Common/VfxPlugins/";

// Requester of the search for plug-ins: its text, style and buttons.
constexpr long kTextNoPluginFound = 6014;
constexpr long kTextSearchFolderTitle = 6047;
constexpr uint32_t kSearchRequesterStyle = 0x403000;
// The answers are the indices of the requester's buttons, so they must keep the order of the
// SetButtonText calls in RunPluginSearchRequester.
constexpr int kAnswerInternet = 0;
constexpr int kAnswerRetry = 1;
constexpr int kAnswerManual = 2;
constexpr int kAnswerIgnore = 3;

// Ties a control to the ID of its tip in the string resources; the text goes along as the fallback
// for LoadStringTempOr.
struct ToolTipText {
    int32_t control;
    long id;
    const char* text;
};
constexpr ToolTipText kToolTips[] = {
    {kIdVpmInsert, 6053, "Adds the selected plug-in to the filter list of the current object."},
    {kIdVpmDelete, 6055, "Deletes the selected plug-in from the filter list."},
    {kIdVpmSettings, 6054, "Opens the \"Settings\" dialog for the selected plug-in."},
    {kIdVpmSavePreset, 6058,
     "Saves all presets for the current filter list and their settings as a template which can then be re-used "
     "at any time."},
    {kIdVpmDeletePreset, 6059, "Deletes the selected template."},
    {kIdVpmPresetCombo, 6060,
     "Enables the selection of a template in order to load a complete plug-in configuration."},
};

IVideoPluginManagerDialogUi g_defaultUi;
// Not owned. While it is null, g_defaultUi answers, so callers get a usable window layer before
// one is installed.
IVideoPluginManagerDialogUi* g_ui = nullptr;

// The registry's probe of a plug-in file for the scan.
// The search set-up's host: the dialog's window layer shows it; the plug-in
// list is rebuilt by the dialog once the set-up has returned.
class ManagerSetupHost final : public IVideoPluginSetupHost {
public:
    explicit ManagerSetupHost(IVideoPluginManagerDialogUi& ui) : ui_(ui) {}
    bool ChooseFolder(const std::string& title, std::string& folder) override {
        return ui_.BrowseForFolder(title, folder);
    }
    int RunSetupDialog(VideoPluginAdvancedSetupDlg& dialog) override { return ui_.RunSetupDialog(dialog); }
    // Only notes the request. During the set-up the dialog's found_ still holds the old records,
    // so a rebuild at this point would show the old list; OnAdvancedSetup does it after taking the
    // new ones.
    void RebuildPluginList(bool /*showFileNames*/) override { rebuild = true; }
    bool rebuild = false;

private:
    IVideoPluginManagerDialogUi& ui_;
};

// Gives the caption of a type's group row, or null for a type without a group. FindGroupRow
// recognises the rows by this same text, so the caption also serves as their key.
const char* GroupText(int32_t type) {
    return type == kVideoPluginVirtualDub ? kVpmGroupVirtualDub : type == 2 ? kVpmGroupProDad : nullptr;
}

// The length is bounded by the array, so a name that fills ple_Name with no closing zero is taken
// whole and nothing behind it is read.
std::string ObjectNameOf(const PlayListEntry* object) {
    return std::string(object->ple_Name, strnlen(object->ple_Name, sizeof object->ple_Name));
}

}  // namespace

// ---------------------------------------------------------------------------
// The window layer's defaults: nothing can be shown.

int IVideoPluginManagerDialogUi::RunSetupDialog(VideoPluginAdvancedSetupDlg&) { return IDCANCEL; }

// Returning false makes OnInitDialog fail, so without a window layer OpenForObject ends with
// kVpmCancel and never reaches RunModal.
bool IVideoPluginManagerDialogUi::LoadDialogLayout(VideoPluginManagerDlg&, const std::string& file) {
    VideoPluginLogText("The layout " + file + " cannot be shown: no window layer");
    return false;
}
void IVideoPluginManagerDialogUi::RunModal(VideoPluginManagerDlg&) {}
bool IVideoPluginManagerDialogUi::BrowseForFolder(const std::string&, std::string&) { return false; }
bool IVideoPluginManagerDialogUi::ChooseSaveFile(const std::string&, const std::string&, std::string&) {
    return false;
}
void IVideoPluginManagerDialogUi::OpenOnlineVideoPlugins() {
    VideoPluginLogText("The online page of video plug-ins is not available");
}

// Looked up at each call and not kept by the dialog, so a newly installed layer takes effect with
// the next request.
IVideoPluginManagerDialogUi& VideoPluginManagerDialogUi() { return g_ui != nullptr ? *g_ui : g_defaultUi; }
void SetVideoPluginManagerDialogUi(IVideoPluginManagerDialogUi* ui) { g_ui = ui; }

// ---------------------------------------------------------------------------
// Construction and the run.

VideoPluginManagerDlg::VideoPluginManagerDlg(VideoPluginManager& registry)
    : registry_(&registry), connection_(std::make_unique<VideoPluginTuvoConnection>(nullptr, &registry)) {}

// The message window's handler captures this dialog, so a window still open has to go before the
// object does.
VideoPluginManagerDlg::~VideoPluginManagerDlg() {
    if (window_ != nullptr) OnDestroy();
}

// Keeps the ID and not the pointer; 0 stands for no object. The connection gets the object and its
// arrangement together, so the two always belong to each other.
void VideoPluginManagerDlg::Bind(PlayListEntry* object) {
    objectId_ = object != nullptr ? object->ple_ID : 0;
    connection_->SetObject(object);
    connection_->SetProject(object != nullptr ? FindVirtualProjektOfObject(object) : nullptr);
}

// Finds the object anew from its ID and passes the result to the connection. When the object has
// been deleted, the connection is set to null as well, so call this before using the connection
// for the chain.
PlayListEntry* VideoPluginManagerDlg::Object() {
    PlayListEntry* live = objectId_ != 0 ? FindLiveObjectById(objectId_) : nullptr;
    connection_->SetObject(live);
    return live;
}

// Runs one complete opening and returns kVpmOK or kVpmCancel. The dialog can be opened again
// afterwards, and found_ survives, so a later opening with the same registry does not need a new
// scan.
int VideoPluginManagerDlg::OpenForObject(PlayListEntry* object, VideoPluginManager& registry) {
    // The dialog is modal: an opening asked for while it is open is refused.
    if (window_ != nullptr) return kVpmCancel;
    // The lists refer to the connection, and they exist only while the window does. Since no
    // window is open here, the connection can be replaced. The found records came from the old
    // registry and are dropped, which makes the start timer scan again.
    if (&registry != registry_) {
        // The connection works with one registry for the dialog's whole life.
        registry_ = &registry;
        connection_ = std::make_unique<VideoPluginTuvoConnection>(nullptr, &registry);
        found_.clear();
    }
    Bind(object);
    // Both are reset for every opening, since a result left from the last one would otherwise be
    // returned.
    ended_ = false;
    result_ = kVpmCancel;
    window_ = plat::ui::CreateMessageWindow(
        [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) { return OnMessage(message, wParam, lParam); },
        "Video plug-ins manager");
    if (OnInitDialog()) {
        VideoPluginManagerDialogUi().RunModal(*this);
        // A modal run that returns without OK or Cancel counts as Cancel, so the snapshot is
        // restored and edits are not left half confirmed.
        if (!ended_) OnCancel();
    } else if (!ended_) {
        EndDialog(kVpmCancel);
    }
    OnDestroy();
    return result_;
}

// Prepares one opening and returns false, with the dialog already ended as cancelled, when the
// layout cannot be loaded. The lists must exist before the chain is filled, and the search
// settings are read before the standard folders are added to them.
bool VideoPluginManagerDlg::OnInitDialog() {
    snapshot_ = nullptr;
    if (!BindLayoutControls()) {
        EndDialog(kVpmCancel);
        return false;
    }
    // The undo step OK keeps and Cancel returns to (none when nothing is shown).
    PlayListEntry* object = Object();
    arrangement_ = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    if (arrangement_ != nullptr) {
        snapshot_ = TakeCurrentUndoSnapshot(arrangement_);
        // An arrangement with no current snapshot gets one created and is then asked again. If
        // that fails too, snapshot_ stays null, and OK and Cancel leave the undo history alone.
        if (snapshot_ == nullptr && CreateUndoSnapshot(arrangement_) != nullptr)
            snapshot_ = TakeCurrentUndoSnapshot(arrangement_);
    }
    disabled_.clear();
    // These buttons need a selection, and a fresh dialog has none. OnListSelectionChanged and the
    // choice of a preset turn them on.
    for (int32_t id : {kIdVpmInsert, kIdVpmDelete, kIdVpmSettings, kIdVpmDeletePreset}) Enable(id, false);
    GetVideoPluginSearchSettings(&folders_, &subFolders_, &extensionOnly_);
    settingsRead_ = true;
    AddStandardFolders();
    objectName_ = object != nullptr ? ObjectNameOf(object) : std::string();
    FillChainList();
    // InstantiateUnknownControl links the lists only when the plug-in list comes first. Here both
    // exist, so the link holds whichever order the layout used.
    if (pluginList_ != nullptr) pluginList_->SetChainList(chainList_.get());
    // Both receivers get null again in OnDestroy, so neither keeps the handle of a destroyed
    // window.
    registry_->SetManagerWindow(window_);
    SetVideoPluginManagerWindow(window_);
    ScanPresetFolder();
    SelectCombo(0);
    // Scanning and filling the plug-in list are left to OnTimer, so the initialisation does not
    // wait for a search through the folders.
    if (window_ != nullptr) SetTimer(window_, kVpmStartTimer, kVpmStartTimerMs, nullptr);
    return true;
}

bool VideoPluginManagerDlg::BindLayoutControls() {
    if (!VideoPluginManagerDialogUi().LoadDialogLayout(*this, kLayoutFile)) return false;
    // A layout that named neither list still gets both, so the dialog works.
    if (pluginList_ == nullptr) InstantiateUnknownControl("IDC_VPM_QZTLC");
    if (chainList_ == nullptr) InstantiateUnknownControl("IDC_VPM_OBJECT_FILTER_QZTLC");
    return true;
}

// Adds the common and the program's plug-in folder to the search list unless they are there
// already, ignoring case. The settings are written only when something was added.
void VideoPluginManagerDlg::AddStandardFolders() {
    char common[4096] = {};
    GetSpecialWindowsFolder(common, sizeof common, 9);
    std::string commonFolder = common;
    if (!commonFolder.empty() && commonFolder.back() != '/') commonFolder += '/';
    commonFolder += kCommonPluginFolder;
    char program[4096] = {};
    // A result other than 0 leaves this string empty, and the loop below passes over it.
    const std::string programFolder =
        GetProgramFolderPath(program, sizeof program, "VideoPlugins", nullptr, false) == 0 ? program : "";
    bool appended = false;
    for (const std::string& folder : {commonFolder, programFolder}) {
        if (folder.empty()) continue;
        const bool present = std::any_of(folders_.begin(), folders_.end(),
                                         [&](const std::string& f) { return plat::EqualsNoCase(f, folder); });
        if (!present) {
            folders_.push_back(folder);
            appended = true;
        }
    }
    if (appended) SetVideoPluginSearchSettings(folders_, subFolders_, extensionOnly_);
}

// Handles the start timer once: it scans if nothing is known yet, asks the user if the scan found
// nothing, and then fills the list. A tick during a scan returns before KillTimer, so the timer
// keeps running and a later tick does the work.
void VideoPluginManagerDlg::OnTimer(uintptr_t id) {
    if (id != kVpmStartTimer || scanning_) return;
    if (window_ != nullptr) KillTimer(window_, kVpmStartTimer);
    if (found_.empty() && !folders_.empty()) RunScan();
    if (found_.empty()) RunPluginSearchRequester();
    RebuildPluginList();
}

void VideoPluginManagerDlg::RunScan() {
    // The scan dispatches messages: a timer arriving meanwhile must not scan again.
    if (scanning_) return;
    scanning_ = true;
    RegistryVideoPluginProbe probe(*connection_);
    VideoPluginScanProgressDlg scan(found_, folders_, subFolders_, extensionOnly_, DefaultPluginExtensions(), &probe);
    scan.RunScan();
    scanning_ = false;
    ++scans_;
}

// Runs the search set-up on a copy of the dialog's search state and takes the copy back
// afterwards.
void VideoPluginManagerDlg::OnAdvancedSetup() {
    if (scanning_) return;
    PlayListEntry* object = Object();
    VideoPluginSearchState state;
    state.folders = folders_;
    state.subFolders = subFolders_;
    state.extensionOnly = extensionOnly_;
    state.perFrame = object != nullptr && object->ple_VideoPluginPerFrame != 0;
    state.found = found_;
    ManagerSetupHost host(VideoPluginManagerDialogUi());
    RegistryVideoPluginProbe probe(*connection_);
    // Set for the whole set-up, not just its scan, so that a start timer arriving while it is open
    // cannot begin a scan of its own on found_.
    scanning_ = true;
    const bool scanned = OnAdvanced(state, object, host, &probe);
    scanning_ = false;
    if (scanned) ++scans_;
    // Taken back whatever OnAdvanced returned: false only says that no scan ran, while the
    // folders, flags or found list may still have changed.
    folders_ = std::move(state.folders);
    subFolders_ = state.subFolders;
    extensionOnly_ = state.extensionOnly;
    found_ = std::move(state.found);
    if (host.rebuild) RebuildPluginList();
}

// The order matters: plug-in rows are hung under the group rows, and the expansion depends on
// which groups received any.
void VideoPluginManagerDlg::RebuildPluginList() {
    if (pluginList_ != nullptr) pluginList_->RemoveAll();
    AddGroupRows();
    FillPluginList(extensionOnly_);
    UpdateGroupExpansion();
}

// Asks what to do about missing plug-ins until a scan makes found_ larger than it was on entry, or
// the user gives up. Counting from the entry size matters when a group is expanded: with 3 records
// of the other type already known, the loop goes on until there is a fourth.
void VideoPluginManagerDlg::RunPluginSearchRequester() {
    const size_t before = found_.size();
    while (found_.size() <= before) {
        CFlexReq requester(nullptr, 4);
        requester.SetStyle(kSearchRequesterStyle);
        requester.SetText(LoadStringTempOr(kTextNoPluginFound,
                                           "A video effects plug-in could not be found. You can look for plug-ins "
                                           "on the internet, search again or choose a folder yourself."));
        requester.SetButtonText(0, LoadStringTempOr(6049, "Internet..."));
        requester.SetButtonText(1, LoadStringTempOr(1581, "Retry"));
        requester.SetButtonText(2, LoadStringTempOr(6048, "Manual search..."));
        requester.SetButtonText(3, LoadStringTempOr(1089, "Ignore"));
        const int answer = requester.DoModal();
        // The buttons are numbered 0 to 3, so 4 is none of them; it ends the loop just as Ignore
        // does.
        if (answer == kAnswerIgnore || answer == 4) break;
        if (answer == kAnswerInternet) {
            VideoPluginManagerDialogUi().OpenOnlineVideoPlugins();
            continue;
        }
        if (answer == kAnswerManual) {
            std::string folder;
            if (VideoPluginManagerDialogUi().BrowseForFolder(
                    LoadStringTempOr(kTextSearchFolderTitle, "Set path for plug-ins search..."), folder) &&
                !folder.empty()) {
                // Kept in the dialog for the scan below and written to the settings when the
                // window is destroyed.
                folders_.push_back(folder);
            }
        }
        // Runs for a manual search even when the folder choice was cancelled, then covering the
        // folders already known.
        if (!folders_.empty()) RunScan();
        // A requester nobody can see would ask for ever: one retry, then stop.
        if (answer != kAnswerRetry && answer != kAnswerManual) break;
    }
}

// Only records the outcome. The window stays until the modal run returns and OpenForObject calls
// OnDestroy.
void VideoPluginManagerDlg::EndDialog(int result) {
    result_ = result;
    ended_ = true;
}

void VideoPluginManagerDlg::OnOK() {
    // The arrangement is a stored pointer, so it is checked to be a known one before the undo
    // history is touched.
    if (snapshot_ != nullptr && arrangement_ != nullptr && IsVirtualProjekt(arrangement_))
        SelectUndoSnapshotKeep(arrangement_, snapshot_);
    snapshot_ = nullptr;
    EndDialog(kVpmOK);
}

// Returns the arrangement to the state before the first edit, since inserting, deleting and
// switching plug-ins have already changed the live chain.
void VideoPluginManagerDlg::OnCancel() {
    if (snapshot_ != nullptr && arrangement_ != nullptr && IsVirtualProjekt(arrangement_))
        SelectUndoSnapshotRestore(arrangement_, snapshot_);
    snapshot_ = nullptr;
    EndDialog(kVpmCancel);
}

// Undoes an opening, whether or not the initialisation succeeded; the destructor calls it too when
// a window is left. The redraw comes while the object can still be reached, and the window goes
// last.
void VideoPluginManagerDlg::OnDestroy() {
    registry_->SetManagerWindow(nullptr);
    SetVideoPluginManagerWindow(nullptr);
    // Only folders read from the settings go back (a failed opening read none).
    if (settingsRead_) SetVideoPluginSearchSettings(folders_, subFolders_, extensionOnly_);
    RedrawObject();
    // The lists live as long as the window.
    ReleaseListControl("IDC_VPM_QZTLC");
    ReleaseListControl("IDC_VPM_OBJECT_FILTER_QZTLC");
    if (window_ != nullptr) {
        HWND window = window_;
        // Cleared before DestroyWindow, so that code reached by messages during the destruction
        // finds no window and a second teardown is not started.
        window_ = nullptr;
        KillTimer(window, kVpmStartTimer);
        DestroyWindow(window);
    }
}

// Refills the chain list when a plug-in has been switched off elsewhere, so the check boxes and
// state texts follow the chain. Timer messages are passed on with their ID.
LRESULT VideoPluginManagerDlg::OnMessage(UINT message, WPARAM wParam, LPARAM) {
    if (message == kVpmPluginSwitchedOff) FillChainList();
    if (message == WM_TIMER) OnTimer(static_cast<uintptr_t>(wParam));
    return 0;
}

void VideoPluginManagerDlg::Enable(int32_t id, bool on) {
    if (on) {
        disabled_.erase(id);
    } else {
        disabled_.insert(id);
    }
}

void VideoPluginManagerDlg::RedrawObject() {
    if (Object() != nullptr) connection_->MarkObjectForRedraw();
}

// ---------------------------------------------------------------------------
// The layout's lists.

PluginListBoxBase* VideoPluginManagerDlg::InstantiateUnknownControl(const std::string& name) {
    if (name == "IDC_VPM_QZTLC") {
        pluginList_ = std::make_unique<VideoPluginManagerListBox>(*connection_, this);
        pluginList_->SetListener(this);
        pluginList_->SetObjectCheck([this] { return Object() != nullptr; });
        return pluginList_.get();
    }
    if (name == "IDC_VPM_OBJECT_FILTER_QZTLC") {
        chainList_ = std::make_unique<VideoPluginFilterChainListBox>(*connection_);
        chainList_->SetListener(this);
        chainList_->SetObjectCheck([this] { return Object() != nullptr; });
        if (pluginList_ != nullptr) pluginList_->SetChainList(chainList_.get());
        return chainList_.get();
    }
    VideoPluginLogText("VideoPluginManagerDlg::qzbddInstantiateUnknownControl (): Strange control found: " + name);
    return nullptr;
}

void VideoPluginManagerDlg::ReleaseListControl(const std::string& name) {
    if (name == "IDC_VPM_QZTLC") pluginList_.reset();
    if (name == "IDC_VPM_OBJECT_FILTER_QZTLC") {
        // The plug-in list holds a plain pointer to the chain list, so it is cleared before the
        // chain list is freed.
        if (pluginList_ != nullptr) pluginList_->SetChainList(nullptr);
        chainList_.reset();
    }
}

void VideoPluginManagerDlg::ApplyListViewTemplate(PluginListBoxBase& list, const LayoutKeyReader& keys,
                                                  bool checkBoxImages) {
    list.ApplyViewTemplate(ReadListViewTemplate(keys, checkBoxImages));
    if (checkBoxImages) list.SetCheckBoxes(true);
}

bool VideoPluginManagerDlg::AddGroupRows() {
    if (pluginList_ == nullptr) return false;
    // Group rows carry type 0 and no path. They are appended in this fixed order, above all
    // plug-in rows.
    for (int32_t type : {kVideoPluginVirtualDub, 2}) {
        pluginList_->AppendItem(std::make_unique<PluginRow>(true, 0, "", "", nullptr, GroupText(type)));
    }
    return true;
}

PluginRow* VideoPluginManagerDlg::FindGroupRow(int32_t type) {
    const char* text = GroupText(type);
    if (pluginList_ == nullptr || text == nullptr) return nullptr;
    for (const auto& row : pluginList_->TopRows()) {
        if (row->GetText() == text) return row.get();
    }
    return nullptr;
}

bool VideoPluginManagerDlg::GroupHasRowNamed(PluginRow* group, const std::string& text) const {
    if (group == nullptr) return false;
    return std::any_of(group->Rows().begin(), group->Rows().end(),
                       [&](const auto& row) { return plat::EqualsNoCase(row->GetText(), text); });
}

// Adds a row under its group for each found record and keeps the rows sorted without regard to
// case. It can run on a filled list: a record whose text is already in the group is skipped. With
// names shown, two files that share a display name therefore give one row, for the first found.
void VideoPluginManagerDlg::FillPluginList(bool showFileNames) {
    if (pluginList_ == nullptr) return;
    for (const FoundVideoPluginRecord& found : found_) {
        if (found.type != 1 && found.type != 2) continue;
        PluginRow* group = FindGroupRow(found.type);
        if (group == nullptr) continue;
        std::string text = found.fileName;
        if (!showFileNames) {
            // The registry's name comes first, then the one the scan noted, and a fixed text when
            // there is neither.
            text = registry_->IsRegistered(found.fileName) ? registry_->GetPluginName(found.fileName)
                   : !found.displayName.empty()            ? found.displayName
                                                            : "Not Found";
        }
        if (GroupHasRowNamed(group, text)) continue;
        // Looks for the first row that sorts after the new one. With "Blur" and "Sharpen" present,
        // "invert" goes before "Sharpen"; for "Zoom" no such row exists and null is passed.
        PluginRow* before = nullptr;
        for (const auto& row : group->Rows()) {
            if (plat::CompareNoCase(row->GetText(), text) > 0) {
                before = row.get();
                break;
            }
        }
        pluginList_->InsertItemBefore(std::make_unique<PluginRow>(false, found.type, found.fileName, found.path,
                                                                  nullptr, text),
                                      group, before);
    }
}

void VideoPluginManagerDlg::UpdateGroupExpansion() {
    if (pluginList_ == nullptr) return;
    for (const auto& row : pluginList_->TopRows()) {
        // An empty group stays collapsed. When the user opens the empty VirtualDub group,
        // OnPluginGroupExpanded starts the search requester.
        if (row->IsGroup()) pluginList_->ExpandItem(row.get(), !row->Rows().empty());
    }
}

std::string VideoPluginManagerDlg::ChainRowText(const std::string& fileName, VideoPluginChainEntry* entry) {
    return registry_->GetPluginName(fileName) + " " + connection_->GetPluginStateText(fileName, entry);
}

// Rebuilds the rows from the live chain; without an object the list ends up empty.
void VideoPluginManagerDlg::FillChainList() {
    if (chainList_ == nullptr) return;
    chainList_->RemoveAll();
    if (Object() == nullptr) return;
    for (VideoPluginChainEntry* entry : connection_->GetChainEntries()) {
        // Colour correction entries stay in the chain but get no row, so a row's position is not
        // its position in the chain. With colour correction first and one filter after it, the
        // filter is row 0 but entry 1.
        if (entry->type == kVideoPluginColourCorrection) continue;
        PluginRow* row = chainList_->AppendItem(
            std::make_unique<PluginRow>(false, 0, entry->name, "", entry, ChainRowText(entry->name, entry)));
        chainList_->SetItemChecked(row, connection_->IsPluginEnabled(entry->name, entry));
    }
}

// Returns the row's entry only if the object's chain still contains it. The stored pointer is
// compared, not read, so a row whose entry has been freed gives null.
VideoPluginChainEntry* VideoPluginManagerDlg::LiveEntry(const PluginRow* row) {
    if (row == nullptr || Object() == nullptr) return nullptr;
    for (VideoPluginChainEntry* entry : connection_->GetChainEntries()) {
        if (entry == row->GetEntry()) return entry;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Commands.

void VideoPluginManagerDlg::OnCommand(int32_t id) {
    switch (id) {
    case kIdVpmInsert:
        OnInsert();
        break;
    case kIdVpmDelete:
        OnDelete();
        break;
    case kIdVpmSettings:
        if (chainList_ != nullptr) ShowChainRowSettings(chainList_->GetFirstSelectedItem());
        RedrawObject();
        // Changed settings no longer match a stored preset, so the combo goes back to its first
        // entry, "User defined:". Inserting and deleting do the same.
        SelectCombo(0);
        break;
    case kIdVpmApplyToAll:
        OnApplyToAll();
        break;
    case kIdVpmAdvanced:
        OnAdvancedSetup();
        break;
    case kIdVpmSavePreset:
        OnSavePreset();
        break;
    case kIdVpmDeletePreset:
        OnDeletePreset();
        break;
    case kVpmOK:
        OnOK();
        break;
    case kVpmCancel:
        OnCancel();
        break;
    default:
        break;
    }
}

void VideoPluginManagerDlg::OnInsert() {
    if (pluginList_ == nullptr) return;
    InsertSelectedPlugins(pluginList_->GetFirstSelectedItem());
    RedrawObject();
    SelectCombo(0);
}

// Puts the given row first and the other selected rows after it, each once. With A, B and C
// selected and B activated, the order is B, A, C.
void VideoPluginManagerDlg::InsertSelectedPlugins(PluginRow* first) {
    if (first == nullptr || chainList_ == nullptr || pluginList_ == nullptr || Object() == nullptr) return;
    std::vector<PluginRow*> rows{first};
    for (PluginRow* row : pluginList_->SelectedRows()) {
        if (row != first) rows.push_back(row);
    }
    chainList_->InsertPlugins(rows, nullptr, window_, false);
}

void VideoPluginManagerDlg::OnDelete() {
    if (chainList_ == nullptr) return;
    if (Object() != nullptr) {
        for (PluginRow* row : chainList_->SelectedRows()) {
            // The connection needs the row's name and entry, so the plug-in leaves the chain
            // before its row is removed.
            connection_->RemovePlugin(row->GetName(), row->GetEntry());
            chainList_->RemoveItem(row);
        }
    } else {
        // With the object gone, the rows describe nothing any more, and refilling simply clears
        // them.
        FillChainList();
    }
    RedrawObject();
    SelectCombo(0);
    for (int32_t id : {kIdVpmDelete, kIdVpmSettings, kIdVpmDeletePreset}) Enable(id, false);
}

void VideoPluginManagerDlg::ShowChainRowSettings(PluginRow* row) {
    VideoPluginChainEntry* entry = LiveEntry(row);
    if (entry == nullptr) return;
    // The address of the data pointer is passed, so the plug-in's settings can put another block
    // in its place.
    registry_->ShowPluginSettings(entry->name, &entry->data, window_, entry->vfxInstance);
    // The settings may have renewed the block; the row shows the entry's new state.
    if ((entry = LiveEntry(row)) != nullptr) row->SetText(ChainRowText(entry->name, entry));
}

// Copies the chain to every other object of the arrangement whose track has one of the picture or
// video bits, then closes with OK. The closing happens even when no arrangement was found.
void VideoPluginManagerDlg::OnApplyToAll() {
    PlayListEntry* object = Object();
    ProjektInfo* project = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    if (project != nullptr) {
        // The targets are collected first, so the copying does not run while the track and object
        // lists are being walked.
        std::vector<PlayListEntry*> targets;
        for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
             track = ListNextAs(track)) {
            for (auto* other = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); other != nullptr;
                 other = ListNextAs(other)) {
                if (other != object && other->ple_SampleInfo != nullptr &&
                    (other->ple_SampleInfo->si_Flags & kPictureAndVideoBits) != 0) {
                    targets.push_back(other);
                }
            }
        }
        for (PlayListEntry* target : targets) connection_->CopyChainTo(target);
    }
    OnOK();
}

// ---------------------------------------------------------------------------
// The navigation between objects.

void VideoPluginManagerDlg::OnObjectChanged(PlayListEntry* object) {
    Bind(object);
    RedrawObject();
    objectName_ = Object() != nullptr ? ObjectNameOf(object) : std::string();
    FillChainList();
}

void VideoPluginManagerDlg::CopyChainFromObject(PlayListEntry* source) {
    if (Object() != nullptr) connection_->CopyChainFrom(source);
}

void VideoPluginManagerDlg::CopyChainToObject(PlayListEntry* target) {
    if (Object() != nullptr) connection_->CopyChainTo(target);
}

// ---------------------------------------------------------------------------
// The lists' notifications.

void VideoPluginManagerDlg::OnListSelectionChanged(PluginListBoxBase& list) {
    // An emptied selection leaves the buttons in the state they had.
    if (list.GetFirstSelectedItem() == nullptr) return;
    if (&list == pluginList_.get()) {
        Enable(kIdVpmInsert, true);
    } else {
        for (int32_t id : {kIdVpmDelete, kIdVpmSettings, kIdVpmSavePreset}) Enable(id, true);
    }
}

void VideoPluginManagerDlg::OnListRowActivated(PluginListBoxBase& list, PluginRow* row) {
    if (&list == pluginList_.get()) {
        InsertSelectedPlugins(row);
    } else {
        ShowChainRowSettings(row);
    }
    SelectCombo(0);
    RedrawObject();
}

// Keys go through OnCommand, so they take the same path as the buttons, with its redraw and combo
// reset.
void VideoPluginManagerDlg::OnListKey(PluginListBoxBase& list, int32_t key) {
    if (&list == pluginList_.get()) {
        if (key == kKeyEnter) OnCommand(kIdVpmInsert);
        return;
    }
    if (key == kKeyEnter) OnCommand(kIdVpmSettings);
    if (key == kKeyDelete) OnCommand(kIdVpmDelete);
}

void VideoPluginManagerDlg::OnListPointerRest(PluginListBoxBase& list, PluginRow* row) {
    // Group rows have an empty path and so get no tip.
    if (&list != pluginList_.get() || row == nullptr || row->GetPath().empty()) return;
    VideoPluginManagerDialogUi().ShowToolTip(BuildPluginToolTip(
        row->GetPath(), registry_->GetPluginAuthor(row->GetName()), registry_->GetPluginDescription(row->GetName())));
}

void VideoPluginManagerDlg::OnListCheckChanged(PluginListBoxBase& list, PluginRow* row, bool checked) {
    if (&list != chainList_.get()) return;
    // A row whose entry has left the chain is ignored, so a stale pointer never reaches the
    // connection.
    if (LiveEntry(row) != nullptr) connection_->SetPluginEnabled(row->GetName(), row->GetEntry(), checked ? 1 : 0);
}

// Offers the search only for an empty VirtualDub group. Rows already listed are not doubled, as
// FillPluginList skips texts it finds in the group.
void VideoPluginManagerDlg::OnPluginGroupExpanded(PluginRow* row) {
    if (row != FindGroupRow(kVideoPluginVirtualDub) || !row->Rows().empty()) return;
    RunPluginSearchRequester();
    FillPluginList(extensionOnly_);
}

bool VideoPluginManagerDlg::OnToolTipRequest(int32_t controlId, std::string& text) const {
    for (const ToolTipText& tip : kToolTips) {
        if (tip.control == controlId) {
            text = BreakControlToolTip(LoadStringTempOr(tip.id, tip.text));
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------------------
// The program's dialog.

namespace {

// The one dialog the program uses, owned here. It is made at the first opening and kept, which
// keeps the found plug-ins between openings.
VideoPluginManagerDlg* g_dialog = nullptr;

class ProgramDialogRunner final : public IVideoPluginManagerDialogRunner {
public:
    void OpenForObject(PlayListEntry* object, VideoPluginManager& registry) override {
        // If the memory cannot be had, g_dialog stays null and the request to open does nothing.
        if (g_dialog == nullptr) g_dialog = new (std::nothrow) VideoPluginManagerDlg(registry);
        if (g_dialog != nullptr) g_dialog->OpenForObject(object, registry);
    }
};

}  // namespace

IVideoPluginManagerDialogRunner& VideoPluginManagerDialogRunner() {
    static ProgramDialogRunner runner;
    return runner;
}

// Frees the dialog, whose destructor also closes a window still open. The next opening makes a new
// one and scans afresh; calling it with no dialog has no effect.
void ReleaseVideoPluginManagerDialog() {
    delete g_dialog;
    g_dialog = nullptr;
}

}  // namespace vidcraft::video::vfx
