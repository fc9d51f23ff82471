// The combined effect save dialog: keyword options of the selected objects
// and their save as a ".cfx" or ".tfx" preset.

#include "engine/video/title_ui/combined_effect_save_dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/records/project_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_colours_services.h"
#include "model/objects/object_queries.h"
#include "model/projects/takes/object_files.h"
#include "platform/text/utf8.h"

// Collects the selected objects of the current arrangement, lets the user tick placement options
// for one object at a time and hands the whole selection to the preset writer. OnInitDialog fills
// the object and row lists, ShowObjectOptions reads an object into the set of checks, and
// StoreObjectOptions writes that set back before another object is shown and again before a save.
// The lists hold plain pointers into the arrangement, so the objects have to outlive the dialog.
// The table below serves both directions, and its order decides the order of the keywords in the
// short name.
const CfxKeywordOption kCfxKeywordOptions[6] = {
    {kCombiFxSingleCheck, kCfxSingle, "SINGLE"},           {kCombiFxRubberAlignCheck, kCfxRubberAlign, "RUBBERALIGN"},
    {kCombiFxRightAlignCheck, kCfxRightAlign, "RIGHTALIGN"}, {kCombiFxLoopCheck, kCfxLoop, "LOOP"},
    {kCombiFxPositionerCheck, kCfxPositioner, "POS"},       {kCombiFxKeepAspectCheck, kCfxKeepAspect, "KEEPAR"},
};

namespace {

std::string ShortName(const PlayListEntry* ple) { return std::string(ple->ple_Name, strnlen(ple->ple_Name, kPleNameSize)); }

// The folder of the object's source project, ending with '/'; empty without one.
std::string SourceFolder(const PlayListEntry* ple) {
    // The project's folder field comes first, and the path part of its file name is the fallback.
    // A file "a/b.x" yields "a" and then "a/"; a name without any slash leaves the result empty,
    // and SaveAsEffectFile then uses the video effect folder.
    if (ple->ple_Projekt == nullptr) return std::string();
    std::string folder(ple->ple_Projekt->pi_DirName, strnlen(ple->ple_Projekt->pi_DirName, kProjektPathSize));
    if (folder.empty()) {
        const std::string file(ple->ple_Projekt->pi_FileName, strnlen(ple->ple_Projekt->pi_FileName, kProjektPathSize));
        const size_t slash = file.find_last_of("/\\");
        if (slash != std::string::npos) folder = file.substr(0, slash);
    }
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
    return folder;
}

}  // namespace

std::string FormatObjectPosition(const ProjektInfo* pi, int32_t position) {
    // The fields stay at -1 when there is no project or no positive sample rate, which also keeps
    // the divisions below from dividing by zero.
    int h = -1, m = -1, s = -1, f = -1;
    if (pi != nullptr && pi->pi_Periods > 0) {
        // A damaged project without a frame rate counts at 25 frames.
        const double fps = pi->pi_FrameRate > 0 && std::isfinite(pi->pi_FrameRate) ? pi->pi_FrameRate : 25.0;
        // At 48000 samples per second and 25 frames, position 180000 gives 3 whole seconds and a
        // rest of 36000, which is 18.75 frames, cut to 18: "00:00:03:18". Negative positions count
        // as 0.
        const int64_t whole = std::max<int64_t>(position, 0) / pi->pi_Periods;
        const int64_t rest = std::max<int64_t>(position, 0) - whole * pi->pi_Periods;
        h = static_cast<int>(whole / 3600);
        m = static_cast<int>(whole / 60 % 60);
        s = static_cast<int>(whole % 60);
        f = static_cast<int>(static_cast<double>(rest) * fps / pi->pi_Periods);
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", h, m, s, f);
    return text;
}

bool CCombiFxSaveDlg::OnInitDialog() {
    project_ = ProjectServices().GetCurrentPI();
    objects_.clear();
    rows_.clear();
    shown_ = nullptr;
    checked_.clear();
    // The dialog still opens for a project that is not shown, but with empty lists;
    // SaveAsEffectFile tests the project again and refuses.
    if (!IsShownProjekt(project_)) return true;
    for (int32_t n = 0; SampleInfo* track = GetTrack(project_, n); ++n) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!IsSelectedObject(o)) continue;
            objects_.push_back(o);
            // An object without a source project gets no row yet stays in objects_, so it still
            // takes part in the choice of master and folder. Row numbers and object numbers can
            // therefore differ, which is why each row carries its own object pointer.
            if (o->ple_Projekt == nullptr) continue;
            rows_.push_back({GetProjektName(o->ple_Projekt), FormatObjectPosition(project_, o->ple_StartZeit),
                             std::to_string(FindTrackIndexOfObjectInAllProjects(o) + 1), o});
        }
    }
    return true;
}

void CCombiFxSaveDlg::SetCheck(int control, bool checked) {
    // Removing first keeps a control in the list at most once, however often it is checked.
    checked_.erase(std::remove(checked_.begin(), checked_.end(), control), checked_.end());
    if (checked) checked_.push_back(control);
}

bool CCombiFxSaveDlg::IsChecked(int control) const {
    return std::find(checked_.begin(), checked_.end(), control) != checked_.end();
}

void CCombiFxSaveDlg::ShowObjectOptions(int row) {
    // This has to run before shown_ or checked_ changes, because the checks still belong to the
    // object shown so far. An index outside the rows returns right after it and leaves that object
    // shown.
    StoreObjectOptions();
    if (row < 0 || static_cast<size_t>(row) >= rows_.size()) return;
    shown_ = rows_[static_cast<size_t>(row)].object;
    const std::string name = shown_->ple_Projekt != nullptr ? GetProjektName(shown_->ple_Projekt) : ShortName(shown_);
    label_ = "Flags für Objekt (" + name + "):";
    checked_.clear();
    SetCheck(kCombiFxMasterCheck, shown_->ple_LinkMaster == 1);
    const std::string shortName = ShortName(shown_);
    // Either place is enough for a tick: the keyword in the short name or the bit in ple_CfxFlags.
    // An object with clear flags but a keyword in its name is therefore shown as checked.
    for (const CfxKeywordOption& option : kCfxKeywordOptions)
        SetCheck(option.control,
                 shortName.find(option.keyword) != std::string::npos || (shown_->ple_CfxFlags & option.bit) != 0);
    SetCheck(kCombiFxAspectStretchCheck, (shown_->ple_CfxFlags & kCfxAspectStretch) != 0);
    SetCheck(kCombiFxBackgroundCheck, (shown_->ple_Flags4 & PLE4_BACKGROUND) != 0);
}

void CCombiFxSaveDlg::StoreObjectOptions() {
    if (shown_ == nullptr) return;
    shown_->ple_LinkMaster = IsChecked(kCombiFxMasterCheck) ? 1 : 0;
    // The flags are rebuilt from zero so that an unticked option loses its bit. Loop and
    // positioner ticked give 0x04 | 0x10 = 0x14 and the keywords " LOOP POS".
    shown_->ple_CfxFlags = 0;
    std::string keywords;
    for (const CfxKeywordOption& option : kCfxKeywordOptions) {
        if (!IsChecked(option.control)) continue;
        shown_->ple_CfxFlags |= option.bit;
        keywords += std::string(" ") + option.keyword;
    }
    if (IsChecked(kCombiFxAspectStretchCheck)) shown_->ple_CfxFlags |= kCfxAspectStretch;
    if (IsChecked(kCombiFxBackgroundCheck)) shown_->ple_Flags4 |= PLE4_BACKGROUND;
    else shown_->ple_Flags4 &= ~PLE4_BACKGROUND;
    // The keywords take the place of the short name, where the preset's
    // loader looks for them.
    if (!keywords.empty()) {
        // Clearing the whole field first keeps the tail of a longer old name out. All six keywords
        // take 46 bytes, more than the limit of 29, so the name can be cut while ple_CfxFlags
        // still holds every bit.
        std::memset(shown_->ple_Name, 0, sizeof shown_->ple_Name);
        std::memcpy(shown_->ple_Name, keywords.data(), plat::Utf8CutPoint(keywords, kCfxNameLimit));
    }
}

bool CCombiFxSaveDlg::SaveAsEffectFile(bool titleEffect) {
    if (!IsShownProjekt(project_)) return false;
    // Ticks made since the last click on the list are only in checked_ and would be missing from
    // the file without this.
    StoreObjectOptions();
    // Master marks are removed from all objects of the project, not just the selected ones, since
    // an earlier save may have marked others.
    for (int32_t n = 0; SampleInfo* track = GetTrack(project_, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags2 & kCfxSavedMaster) != 0) {
                o->ple_Flags2 &= ~kCfxSavedMaster;
                o->ple_Flags |= PLE_NEEDS_REDRAW;
            }
    std::string folder;
    for (PlayListEntry* o : objects_) {
        const bool master = o->ple_LinkMaster == 1;
        if (master) o->ple_Flags2 |= kCfxSavedMaster;
        // The last object that is not a master decides the folder; a master's folder counts only
        // while none is known. With folders a/, m/ (master) and b/ in that order the result is b/.
        if (!master || folder.empty()) folder = SourceFolder(o);
    }
    if (folder.empty()) folder = ObjectColourServices().VideoEffectFolder();
    startFolder_ = folder;
    const int saved = titleEffect ? SaveSelectedObjectsAsEffectFile(project_, kTitlePresetHeaderId, ".tfx",
                                                                    kStringTfxFilter, nullptr, folder)
                                  : SaveSelectedObjectsAsEffectFile(project_, kGroupPresetHeaderId, ".cfx",
                                                                    kStringCfxFilter, nullptr, folder);
    // Any other result keeps the dialog open for another try; the options and master marks already
    // written to the objects stay.
    if (saved != 1) return false;
    EndDialog(kDialogOK);
    return true;
}

int OpenCombiFxSaveDialog() {
    CCombiFxSaveDlg dialog;
    return dialog.DoModal();
}
