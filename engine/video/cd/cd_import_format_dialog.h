#pragma once
// The save dialog of copied CD tracks as logic: the file dialog's child panel
// with the recent folders, the choice between one file for all tracks and
// one file per track, and the description and settings of the chosen audio
// format's exporter. Also the program-wide list of recent folders and the
// making of audio exporters by format. The window itself comes with the GUI
// (ICdImportFormatUi); without one the dialog is not shown and answers Cancel.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/video/export/video_export.h"

// The child panel and its controls.
inline constexpr int kCdFormatTemplate = 6654;
inline constexpr int kCdFormatRecentFolders = 6659;  // drop-down list, "Recent dir.:"
inline constexpr int kCdFormatOneFile = 6657;        // "All tracks in one file"
inline constexpr int kCdFormatFilePerTrack = 6658;   // "Each track in its own file"
inline constexpr int kCdFormatDescription = 6656;    // initially "Uncompressed"
inline constexpr int kCdFormatSettings = 6655;       // "Format settings..."
// Controls of the file dialog the panel follows.
inline constexpr int kFileDialogTypeList = 1136;
inline constexpr int kFileDialogFileName = 1152;

inline constexpr size_t kRecentFolderMax = 16;

// --- Recent folders --------------------------------------------------------

// Adds the folder of a path at the front ("db::" paths are kept whole; the
// root folder is "/"). An equal entry (paths compare exactly) moves to the
// front; entries beyond 16 are dropped.
void AddRecentFolder(const std::string& path);
// Newest first.
std::vector<std::string> RecentFolders();
void ClearRecentFolders();

// A drop-down list: items with their data, and the selection (-1 none).
struct RecentFolderCombo {
    std::vector<std::pair<std::string, int32_t>> items;
    int32_t selection = -1;
};
// Adds every non-empty entry with its list index as item data.
void FillRecentFolderCombo(RecentFolderCombo& combo);
// Selects the item of the first entry equal to the folder (both compared
// with a trailing '/'); otherwise clears the selection.
void SelectRecentFolder(RecentFolderCombo& combo, const std::string& folder);

// The program-wide choice "each track in its own file", kept for the run.
bool EachTrackInOwnFile();
void SetEachTrackInOwnFile(bool each);

// --- Exporters by format -----------------------------------------------------

// A new exporter with one reference for Wave (0), MP3 (1) or Windows Media
// (3); null for other formats or when none can be made.
IQZVideoExport* CreateAudioExportModule(int32_t format);
// The exporter's InitWriter for the file with the format; E_POINTER without
// an exporter, E_FAIL when the call throws.
HRESULT InitAudioExportWriter(IQZVideoExport* exporter, const char* fileName, const AudioWaveFormat* format);

// The format chosen by a file-type filter index: 2 MP3, 3 MPEG Audio, else Wave.
int32_t AudioFormatOfFilterIndex(int32_t filterIndex);

// --- The dialog --------------------------------------------------------------

class CFormatCDImportDialog {
public:
    CFormatCDImportDialog(std::string fileName, std::string filter, std::string title, int32_t filterIndex);
    ~CFormatCDImportDialog();
    CFormatCDImportDialog(const CFormatCDImportDialog&) = delete;
    CFormatCDImportDialog& operator=(const CFormatCDImportDialog&) = delete;

    // Checks the file choice by the program-wide choice, fills the recent
    // folders, updates the description and hides it and the settings button.
    void OnInitDialog();
    // The recent-folder list takes the size of the file dialog's type list.
    void OnSize(int32_t typeListWidth, int32_t typeListHeight);
    // A click on one of the two file choices.
    void OnFileChoiceClicked(int32_t id);
    // The user chose another file type (filter index) or folder.
    void OnTypeChange(int32_t filterIndex);
    void OnFolderChange(const std::string& folder);
    // "Format settings...".
    void OnFormatSettings();
    // The text typed into the file name field.
    void SetFileNameText(const std::string& text) { fileName_ = text; }

    const std::string& FileName() const { return fileName_; }
    const std::string& Filter() const { return filter_; }
    const std::string& Title() const { return title_; }
    int32_t FilterIndex() const { return filterIndex_; }
    // The format of the current file type.
    int32_t Format() const { return AudioFormatOfFilterIndex(filterIndex_); }
    // The kept exporter and the format it was made for; Detach hands its
    // reference to the caller.
    IQZVideoExport* Exporter() const { return exporter_; }
    int32_t ExporterFormat() const { return exporterFormat_; }
    IQZVideoExport* DetachExporter();

    bool IsChecked(int32_t id) const;
    bool IsVisible(int32_t id) const;
    std::string ControlText(int32_t id) const;
    const RecentFolderCombo& RecentFolderList() const { return recent_; }
    std::pair<int32_t, int32_t> RecentFolderListSize() const { return {recentWidth_, recentHeight_}; }

private:
    void ReleaseExporterOfOtherFormat(int32_t format);
    void UpdateDescription();

    std::string fileName_;
    std::string filter_;
    std::string title_;
    int32_t filterIndex_;
    IQZVideoExport* exporter_ = nullptr;
    int32_t exporterFormat_ = 0;
    bool filePerTrack_ = false;
    bool descriptionVisible_ = true;
    bool settingsVisible_ = true;
    std::string description_ = "Uncompressed";
    RecentFolderCombo recent_;
    int32_t recentWidth_ = 0;
    int32_t recentHeight_ = 0;
};

// The window of the dialog, installed by the GUI.
class ICdImportFormatUi {
public:
    virtual ~ICdImportFormatUi() = default;
    // Shows the dialog modally; IDOK or IDCANCEL.
    virtual int RunModal(CFormatCDImportDialog& dialog) = 0;
};
void SetCdImportFormatUi(ICdImportFormatUi* ui);
// Runs the dialog through the installed window; IDCANCEL without one.
int RunCdImportFormatDialog(CFormatCDImportDialog& dialog);

// The save dialog of copied CD tracks as the CD import's save step uses it:
// the format dialog run through its window, the choice taken over on OK.
class ICdImportSaveDialog;
ICdImportSaveDialog& CdImportFormatSaveDialog();
