/*
 * Edits the plug-in search settings in place and scans again when they changed. OnAdvanced lends
 * the manager's variables by reference to the dialog object, lets the host run it and compares the
 * result with copies taken before. The dialog keeps two lists in step: the caller's folders in the
 * order they were added, and the sorted entries of the list box, to which the selection index
 * belongs. Clicks on check boxes have no effect before OnInitDialog has run, because each box
 * starts out as missing.
 */
#include "engine/video/vfx_ui/video_plugin_search_dialog.h"

#include <algorithm>
#include <climits>

#include "core/log/logger.h"
#include "core/text/text_helpers.h"
#include "engine/video/vfx_chains/video_plugin_search_settings.h"
#include "model/arrangement/play_list_entry.h"
#include "platform/base/dialog_results.h"

namespace vidcraft::video::vfx {

namespace {

constexpr long kTextBrowseTitle = 6047;
constexpr size_t kToolTipWrapAfter = 40;
constexpr size_t kToolTipSize = 1023;

struct ToolTipString {
    int32_t control;
    long id;
    const char* text;
};
constexpr ToolTipString kSearchToolTips[] = {
    {kIdAddSearchPath, 6056,
     "Opens a folder selection dialog and adds the path as a new search path for plug-ins."},
    {kIdDeleteSearchPath, 6057, "Deletes the selected search path from the list."},
    {kIdSearchSubFolders, 6052,
     "If this check box is activated, all subfolders in the selected search path will be searched for plug-ins."},
    {kIdCheckExtensionOnly, 6051,
     "If this check box is activated, only files with the correct extensions will be searched for plug-ins. The "
     "plug-ins will not be checked. This search method is quicker but also less stable."},
    {kIdRecalculatePerFrame, 6061,
     "If this check box is activated, the plug-in effect will be recalculated for each frame of the current object "
     "(practical for dynamic plug-ins). However, this will reduce performance when calculating the effect."},
};

// Bytes outside A to Z stay as they are, so the order does not depend on the locale and UTF-8
// sequences are compared unchanged.
char SearchLowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The sorted list box's order: without regard to ASCII case, then by bytes.
bool ListBoxLess(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const char x = SearchLowerAscii(a[i]), y = SearchLowerAscii(b[i]);
        if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    }
    // A prefix sorts first. Names that differ just in case fall through to the byte comparison, so
    // "Fx" comes before "fx" and two entries rank equal only when they are identical.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

}  // namespace

// Cancel makes OnAdvanced return early, so a host without windows neither scans nor stores
// settings.
int IVideoPluginSetupHost::RunSetupDialog(VideoPluginAdvancedSetupDlg&) { return IDCANCEL; }

std::string WrapVideoPluginToolTip(const std::string& text) {
    std::string out;
    size_t counter = 0;
    for (char c : text) {
        if (out.size() >= kToolTipSize) break;
        // The first break comes at the first space after 41 copied bytes. It replaces the space,
        // and because the counter restarts at 1, the next line breaks after 40 more.
        if (c == ' ' && counter > kToolTipWrapAfter) {
            out.push_back('\n');
            counter = 1;
            continue;
        }
        out.push_back(c);
        ++counter;
    }
    return out;
}

VideoPluginAdvancedSetupDlg::VideoPluginAdvancedSetupDlg(std::vector<std::string>& folders, bool& subFolders,
                                                         bool& extensionOnly, bool& perFrame,
                                                         IVideoPluginSetupHost& host)
    : folders_(folders), subFolders_(subFolders), extensionOnly_(extensionOnly), perFrame_(perFrame), host_(host) {}

void VideoPluginAdvancedSetupDlg::OnInitDialog(const std::vector<int32_t>& checkBoxes) {
    FillSearchPathList();
    auto has = [&](int32_t id) { return std::find(checkBoxes.begin(), checkBoxes.end(), id) != checkBoxes.end(); };
    // -1 marks a box the layout lacks. OnCheckBox ignores such a box and leaves its flag as the
    // caller set it.
    subBox_ = has(kIdSearchSubFolders) ? (subFolders_ ? 1 : 0) : -1;
    extensionBox_ = has(kIdCheckExtensionOnly) ? (extensionOnly_ ? 1 : 0) : -1;
    perFrameBox_ = has(kIdRecalculatePerFrame) ? (perFrame_ ? 1 : 0) : -1;
}

void VideoPluginAdvancedSetupDlg::FillSearchPathList() {
    entries_.clear();
    selection_ = -1;
    for (const std::string& folder : folders_) InsertSorted(folder);
}

void VideoPluginAdvancedSetupDlg::InsertSorted(const std::string& folder) {
    // The entries must already be in ListBoxLess order. A folder listed twice goes behind its
    // equal, so duplicates stand side by side.
    entries_.insert(std::upper_bound(entries_.begin(), entries_.end(), folder, ListBoxLess), folder);
}

bool VideoPluginAdvancedSetupDlg::OnAddSearchPath() {
    std::string folder;
    if (!host_.ChooseFolder(LoadStringTempOr(kTextBrowseTitle, "Set path for plug-ins search..."), folder) ||
        folder.empty())
        return false;
    // PATH_MAX includes the closing zero, so a path of exactly that many bytes is already too
    // long.
    if (folder.size() >= PATH_MAX) {
        TraceLevel(3, "Video plug-in search path refused: %zu bytes are more than the system's path limit\n",
                   folder.size());
        return false;
    }
    folders_.push_back(folder);
    InsertSorted(folder);
    return true;
}

void VideoPluginAdvancedSetupDlg::OnDeleteSearchPath() {
    if (selection_ < 0 || selection_ >= static_cast<int32_t>(entries_.size())) return;
    // A copy, because the erase destroys the entry whose text is still needed to find the folder.
    const std::string text = entries_[static_cast<size_t>(selection_)];
    entries_.erase(entries_.begin() + selection_);
    selection_ = -1;
    // The two lists are ordered differently, so the folder is looked up by its text and not by the
    // index. Of a folder listed twice, one copy leaves each list.
    const auto first = std::find(folders_.begin(), folders_.end(), text);
    if (first != folders_.end()) folders_.erase(first);
}

void VideoPluginAdvancedSetupDlg::SelectEntry(int32_t index) {
    selection_ = index >= 0 && index < static_cast<int32_t>(entries_.size()) ? index : -1;
}

void VideoPluginAdvancedSetupDlg::OnCheckBox(int32_t id, bool checked) {
    int32_t* box = id == kIdSearchSubFolders      ? &subBox_
                   : id == kIdCheckExtensionOnly  ? &extensionBox_
                   : id == kIdRecalculatePerFrame ? &perFrameBox_
                                                  : nullptr;
    if (box == nullptr || *box < 0) return;
    *box = checked ? 1 : 0;
    if (subBox_ >= 0) subFolders_ = subBox_ == 1;
    if (extensionBox_ >= 0) extensionOnly_ = extensionBox_ == 1;
    if (perFrameBox_ >= 0) perFrame_ = perFrameBox_ == 1;
}

int32_t VideoPluginAdvancedSetupDlg::CheckState(int32_t id) const {
    if (id == kIdSearchSubFolders) return subBox_;
    if (id == kIdCheckExtensionOnly) return extensionBox_;
    if (id == kIdRecalculatePerFrame) return perFrameBox_;
    return -1;
}

std::string VideoPluginAdvancedSetupDlg::ToolTipText(int32_t id) const {
    for (const ToolTipString& t : kSearchToolTips) {
        if (t.control == id) return WrapVideoPluginToolTip(LoadStringTempOr(t.id, t.text));
    }
    return {};
}

bool OnAdvanced(VideoPluginSearchState& state, PlayListEntry* object, IVideoPluginSetupHost& host,
                IVideoPluginProbe* probe) {
    // Copies are needed because the dialog edits the state itself. The per-frame flag has none: it
    // is not part of the search and must not cause a new scan.
    const std::vector<std::string> before = state.folders;
    const bool subFolders = state.subFolders;
    const bool extensionOnly = state.extensionOnly;

    VideoPluginAdvancedSetupDlg dialog(state.folders, state.subFolders, state.extensionOnly, state.perFrame, host);
    if (host.RunSetupDialog(dialog) != IDOK) return false;

    const bool changed =
        state.folders != before || state.subFolders != subFolders || state.extensionOnly != extensionOnly;
    bool scanned = false;
    if (changed) {
        // Emptied before the folder check, so that removing the last folder also drops the
        // plug-ins found earlier.
        state.found.clear();
        if (!state.folders.empty()) {
            scanned = true;
            // The registry loads plug-in files only from its plug-in folders:
            // it learns the new search folders before they are probed.
            SetVideoPluginSearchSettings(state.folders, state.subFolders, state.extensionOnly);
            VideoPluginScanProgressDlg scan(state.found, state.folders, state.subFolders, state.extensionOnly,
                                            state.extensions, probe != nullptr ? probe : GetVideoPluginProbe());
            host.RunScanDialog(scan);
        }
        host.RebuildPluginList(state.extensionOnly);
    }
    // After a scan this repeats the call above. It is needed for the cases that skip it: nothing
    // changed, or no folder is left.
    SetVideoPluginSearchSettings(state.folders, state.subFolders, state.extensionOnly);
    if (object != nullptr) object->ple_VideoPluginPerFrame = state.perFrame ? 1 : 0;
    return scanned;
}

}  // namespace vidcraft::video::vfx
