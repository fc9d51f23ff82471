#pragma once
// The entry to CD audio import and the drive set-up: the import command, the
// drive list dialog `CDriveDlg` and the settings of one drive `CConfigDlg`,
// each as logic that the dialogs' windows drive through ICdImportUi.

#include <string>
#include <vector>

#include "platform/cd/drive_map.h"

class TrackListDlg;
class CDriveDlg;
class CConfigDlg;

// The command that asks the user to choose the drive options.
inline constexpr int kCdDriveOptionsCommand = 6625;

// The dialogs of CD import as the user interface runs them. Without an
// installed one every dialog is cancelled and no file is chosen.
class ICdImportUi {
public:
    virtual ~ICdImportUi() = default;
    // Runs a dialog modally over its logic; its end code (IDOK, IDCANCEL, 6625...).
    virtual int RunTrackList(TrackListDlg& dialog) = 0;
    virtual int RunDriveList(CDriveDlg& dialog) = 0;
    virtual int RunDriveSettings(CConfigDlg& dialog) = 0;
    // The file dialog of the set-up files: the chosen path, "" when cancelled.
    virtual std::string ChooseSetupFile(bool save, const std::string& filter, const std::string& folder) = 0;
};
void SetCdImportUi(ICdImportUi* ui);
ICdImportUi* GetCdImportUi();

// 1: CD access is possible (drives are reached without ASPI here).
int PrepareAspi();
// The drive map file "CDImport.cfg" in the program's configuration folder.
std::string GetCdDriveMapFileName();
// The CD audio import command.
void ImportAudioCD();

// The settings of one drive record.
class CConfigDlg {
public:
    explicit CConfigDlg(TDriveInfo& record) : record_(record) {}
    // Fills the fields from the record.
    void OnInitDialog();
    // OK: the field exchange; a field that fails keeps the dialog open (result
    // 0, FailedControl() names it). Else the dialog closes (IDOK) and the
    // record takes the fields, unless the sectors per cycle are fewer than
    // twice the sync sectors (message 293, the record keeps its values).
    int OnOK();
    int FailedControl() const { return failed_; }
    bool Written() const { return written_; }

    // The controls' contents.
    std::string name;         // 1020
    std::string hostAdapter;  // 1021
    std::string target;       // 1022
    std::string lun;          // 1023
    int type = 0;             // 1024, the list index
    int checkedMode = 0;      // 1025..1027, 0 none
    std::string sectors;      // 1028
    std::string sync;         // 1029

private:
    TDriveInfo& record_;
    int failed_ = 0;
    bool written_ = false;
};

// The drive list: one line per record of the map.
class CDriveDlg {
public:
    explicit CDriveDlg(CMapDrive& map) : map_(map) {}
    CMapDrive& Map() { return map_; }
    void OnInitDialog();
    const std::vector<std::string>& Lines() const { return lines_; }
    int selection = -1;
    void OnOK();
    void OnConfiguration();
    void OnAdd();
    void OnDelete();
    void OnReset();
    void OnSaveSetup();
    void OnLoadSetup();
    // The hidden "Track list..." button: the track list on a copy of the selected record.
    int OnTrackList();

private:
    void Fill();
    CMapDrive& map_;
    std::vector<std::string> lines_;
};

// The line of a record in the drive list.
std::string DriveListLine(const TDriveInfo& info);
