/*
 * Holds the logic of the save dialog for imported CD audio: the target name, the format, one file
 * or one per track, and an exporter the user may have set up. FormatSaveDialog::Run fills a
 * CFormatCDImportDialog, runs it through the installed user interface and, on OK, moves the
 * results into the caller's choice together with the ownership of the exporter. An exporter fits
 * one format only, so UpdateDescription and OnFormatSettings first drop one made for another. The
 * recent folders and the file-per-track choice outlive the dialog and are shared by the whole
 * process.
 */
#include "engine/video/cd/cd_import_format_dialog.h"

#include "engine/video/cd/cd_track_save.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/audio_save_formats.h"
#include "engine/video/export/export_params.h"
#include "core/messages/message_box.h"

namespace {

constexpr long kEditableText = 6668;     // "(editable)"
constexpr long kNotEditableText = 6669;  // "(not editable)"
// Paths with this prefix go into the recent list whole, not cut to their folder.
constexpr const char* kDatabasePrefix = "db::";

std::mutex g_recentLock;  // guards g_recent
std::vector<std::string> g_recent;
std::atomic<bool> g_eachTrackInOwnFile{false};
std::atomic<ICdImportFormatUi*> g_installedCdImportFormatUi{nullptr};

// The folder of a path without a trailing '/'; the root stays "/".
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    // A bare file name has no folder; AddRecentFolder ignores the empty result.
    if (slash == std::string::npos) return {};
    std::string folder = path.substr(0, slash);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // "/a.wav" leaves an empty string, which stands for the root.
    return folder.empty() ? std::string("/") : folder;
}

// Lets "/music" and "/music/" compare as equal.
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

// The 44.1 kHz stereo 16-bit PCM of copied CD audio.
AudioWaveFormat CdSourceFormat() { return AudioWaveFormat{1, 2, 44100, 176400, 4, 16, 0}; }

}  // namespace

// --- Recent folders ----------------------------------------------------------

void AddRecentFolder(const std::string& path) {
    // The part after the last slash is cut off: "/music/a.wav" adds "/music". A folder given as
    // "/music" would add "/", so folders need a trailing slash.
    const std::string folder = path.rfind(kDatabasePrefix, 0) == 0 ? path : FolderOf(path);
    if (folder.empty()) return;
    std::lock_guard<std::mutex> hold(g_recentLock);
    for (auto it = g_recent.begin(); it != g_recent.end(); ++it) {
        if (*it == folder) {
            // Each insertion removes its duplicate first, so there is at most one to find. The
            // loop must end here because erase invalidates the iterator.
            g_recent.erase(it);
            break;
        }
    }
    g_recent.insert(g_recent.begin(), folder);
    // The newest entry is in front, so the cut drops the oldest.
    if (g_recent.size() > kRecentFolderMax) g_recent.resize(kRecentFolderMax);
}

std::vector<std::string> RecentFolders() {
    std::lock_guard<std::mutex> hold(g_recentLock);
    return g_recent;
}

void ClearRecentFolders() {
    std::lock_guard<std::mutex> hold(g_recentLock);
    g_recent.clear();
}

// Appends to the combo without clearing it, so the caller hands in an empty one. Each item carries
// its index in the recent list, because skipped entries would shift the positions.
void FillRecentFolderCombo(RecentFolderCombo& combo) {
    const std::vector<std::string> folders = RecentFolders();
    for (size_t i = 0; i < folders.size(); ++i) {
        if (!folders[i].empty()) combo.items.emplace_back(folders[i], static_cast<int32_t>(i));
    }
}

// Finds the folder in the recent list first, then the item that carries its index. The combo must
// have been filled from the list in its present order; without a match the selection is -1.
void SelectRecentFolder(RecentFolderCombo& combo, const std::string& folder) {
    const std::string wanted = WithTrailingSlash(folder);
    const std::vector<std::string> folders = RecentFolders();
    combo.selection = -1;
    for (size_t i = 0; i < folders.size(); ++i) {
        if (WithTrailingSlash(folders[i]) != wanted) continue;
        for (size_t item = 0; item < combo.items.size(); ++item) {
            if (combo.items[item].second == static_cast<int32_t>(i)) combo.selection = static_cast<int32_t>(item);
        }
        return;
    }
}

bool EachTrackInOwnFile() { return g_eachTrackInOwnFile.load(); }
void SetEachTrackInOwnFile(bool each) { g_eachTrackInOwnFile.store(each); }

// --- Exporters by format -----------------------------------------------------

IQZVideoExport* CreateAudioExportModule(int32_t format) {
    try {
        switch (format) {
        case kAudioSaveWave: return CreateWaveExportObject();
        case kAudioSaveMp3: return CreateMp3ExportObject();
        case kAudioSaveWindowsMedia: return CreateWindowsMediaExportModule();
        default: return nullptr;
        }
    } catch (const std::exception& e) {
        TraceLine("CreateAudioExportModule: format %d: %s\n", format, e.what());
        return nullptr;
    }
}

// Turns exceptions into E_FAIL, so callers need to check only the result code.
HRESULT InitAudioExportWriter(IQZVideoExport* exporter, const char* fileName, const AudioWaveFormat* format) {
    if (exporter == nullptr) return E_POINTER;
    try {
        return exporter->InitWriter(fileName, nullptr, 0, format, 0);
    } catch (const std::exception& e) {
        TraceLine("InitAudioExportWriter: %s\n", e.what());
        return E_FAIL;
    }
}

// The file dialog counts its filters from 1. Index 1 and every value not listed mean wave.
int32_t AudioFormatOfFilterIndex(int32_t filterIndex) {
    switch (filterIndex) {
    case 2: return kAudioSaveMp3;
    case 3: return kAudioSaveMpeg;
    default: return kAudioSaveWave;
    }
}

// --- The dialog --------------------------------------------------------------

CFormatCDImportDialog::CFormatCDImportDialog(std::string fileName, std::string filter, std::string title,
                                             int32_t filterIndex)
    : fileName_(std::move(fileName)), filter_(std::move(filter)), title_(std::move(title)), filterIndex_(filterIndex) {}

// Releases the exporter unless DetachExporter has handed it over.
CFormatCDImportDialog::~CFormatCDImportDialog() {
    if (exporter_ != nullptr) exporter_->Release();
}

// Passes the ownership on: the destructor no longer releases the object, and a second call returns
// null.
IQZVideoExport* CFormatCDImportDialog::DetachExporter() {
    IQZVideoExport* exporter = exporter_;
    exporter_ = nullptr;
    return exporter;
}

void CFormatCDImportDialog::OnInitDialog() {
    filePerTrack_ = EachTrackInOwnFile();
    // Emptied first, since filling only appends.
    recent_ = RecentFolderCombo{};
    FillRecentFolderCombo(recent_);
    UpdateDescription();
    descriptionVisible_ = false;
    settingsVisible_ = false;
}

void CFormatCDImportDialog::OnSize(int32_t typeListWidth, int32_t typeListHeight) {
    recentWidth_ = typeListWidth;
    recentHeight_ = typeListHeight;
}

void CFormatCDImportDialog::OnFileChoiceClicked(int32_t id) {
    if (id == kCdFormatOneFile) filePerTrack_ = false;
    if (id == kCdFormatFilePerTrack) filePerTrack_ = true;
    // Stored at once and not on OK, so the choice survives a cancelled dialog. Other ids leave it
    // as it was.
    SetEachTrackInOwnFile(filePerTrack_);
}

void CFormatCDImportDialog::OnTypeChange(int32_t filterIndex) {
    filterIndex_ = filterIndex;
    if (fileName_.empty()) return;
    fileName_ = ChangeExtensionStr(fileName_, GetAudioFormatExtension(Format()));
    UpdateDescription();
}

void CFormatCDImportDialog::OnFolderChange(const std::string& folder) { SelectRecentFolder(recent_, folder); }

void CFormatCDImportDialog::ReleaseExporterOfOtherFormat(int32_t format) {
    if (exporter_ != nullptr && exporterFormat_ != format) {
        exporter_->Release();
        exporter_ = nullptr;
    }
}

void CFormatCDImportDialog::UpdateDescription() {
    const int32_t format = Format();
    ReleaseExporterOfOtherFormat(format);
    std::string name = GetAudioFormatName(format);
    // An exporter already set up is asked itself, so the text can reflect its settings. Otherwise
    // a temporary one answers and is released below.
    IQZVideoExport* asked = exporter_ != nullptr ? exporter_ : CreateAudioExportModule(format);
    if (asked != nullptr) {
        MediaFormatInfo info = MakeFormatRequest(kFormatGroupDescription);
        // The description is used only if the exporter marks it as filled in; otherwise the plain
        // format name stays.
        if (SUCCEEDED(asked->GetExportInfo(&info, nullptr)) && (info.mask & kFormatGroupDescription) != 0) {
            // Bounded by the array size, in case the text fills it without a terminating zero.
            const size_t length = strnlen(info.description, sizeof info.description);
            if (length > 0) name.assign(info.description, length);
        }
        if (asked != exporter_) asked->Release();
    }
    description_ = name + "  " + LoadStringLogged(IsEditableAudioFormat(format) ? kEditableText : kNotEditableText);
}

void CFormatCDImportDialog::OnFormatSettings() {
    const int32_t format = Format();
    ReleaseExporterOfOtherFormat(format);
    // An exporter of the same format is used again, so opening the settings twice works on the
    // same object.
    if (exporter_ == nullptr) {
        exporter_ = CreateAudioExportModule(format);
        if (exporter_ == nullptr) return;
        exporterFormat_ = format;
    }
    // The byte rate 176400 in this format is 44100 frames of 4 bytes each, two channels of 16
    // bits.
    AudioWaveFormat source = CdSourceFormat();
    exporter_->GetSubObjects(&source, 0);
    // Any result but S_OK drops the exporter, including one kept from an earlier call, so its
    // settings go with it.
    if (exporter_->SetSource(nullptr, 0, 0, 0, nullptr) != S_OK) {
        exporter_->Release();
        exporter_ = nullptr;
    }
    UpdateDescription();
}

// Both buttons are derived from one flag, so exactly one of them is checked.
bool CFormatCDImportDialog::IsChecked(int32_t id) const {
    if (id == kCdFormatOneFile) return !filePerTrack_;
    if (id == kCdFormatFilePerTrack) return filePerTrack_;
    return false;
}

// The description and the settings button follow their own flags, which OnInitDialog clears; the
// other known controls are always visible.
bool CFormatCDImportDialog::IsVisible(int32_t id) const {
    if (id == kCdFormatDescription) return descriptionVisible_;
    if (id == kCdFormatSettings) return settingsVisible_;
    return id == kCdFormatRecentFolders || id == kCdFormatOneFile || id == kCdFormatFilePerTrack;
}

std::string CFormatCDImportDialog::ControlText(int32_t id) const {
    switch (id) {
    case kCdFormatDescription: return description_;
    case kCdFormatSettings: return "Format settings...";
    case kCdFormatOneFile: return "All tracks in one file";
    case kCdFormatFilePerTrack: return "Each track in its own file";
    case kFileDialogFileName: return fileName_;
    default: return {};
    }
}

// The pointer is not owned, so the object must stay valid while it is installed and while a dialog
// runs in it.
void SetCdImportFormatUi(ICdImportFormatUi* ui) { g_installedCdImportFormatUi.store(ui); }

int RunCdImportFormatDialog(CFormatCDImportDialog& dialog) {
    ICdImportFormatUi* ui = g_installedCdImportFormatUi.load();
    // Without an installed interface the dialog counts as cancelled, so callers need no separate
    // case.
    if (ui == nullptr) {
        TraceLine("RunCdImportFormatDialog: no window to show the dialog in\n");
        return IDCANCEL;
    }
    return ui->RunModal(dialog);
}

namespace {

// Connects the import's save step with the format dialog. It keeps no state between runs.
class FormatSaveDialog final : public ICdImportSaveDialog {
public:
    int Run(CdImportSaveChoice& choice) override {
        CFormatCDImportDialog dialog(choice.fileName, choice.filter, choice.title, choice.filterIndex);
        dialog.OnInitDialog();
        // A cancel returns before `choice` is touched, so the caller's values stay.
        if (RunCdImportFormatDialog(dialog) != IDOK) return IDCANCEL;
        choice.fileName = dialog.FileName();
        choice.filterIndex = dialog.FilterIndex();
        choice.format = dialog.Format();
        choice.eachTrackOwnFile = EachTrackInOwnFile();
        // Must come before DetachExporter, which clears the pointer tested here. A format of -1
        // goes with a null encoder: the user set nothing up.
        choice.encoderFormat = dialog.Exporter() != nullptr ? dialog.ExporterFormat() : -1;
        // From here on the choice holds the only reference the dialog had, so its user must
        // release it.
        choice.encoder = dialog.DetachExporter();
        return IDOK;
    }
    // The recent list takes the folder of a path: the folder itself is given as its inside.
    void AddRecentFolder(const std::string& folder) override {
        ::AddRecentFolder(!folder.empty() && folder.back() == '/' ? folder : folder + "/");
    }
};

}  // namespace

ICdImportSaveDialog& CdImportFormatSaveDialog() {
    // Made at the first call and shared by all callers; the reference stays valid until the
    // program ends.
    static FormatSaveDialog dialog;
    return dialog;
}
