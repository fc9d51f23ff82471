/*
 * Runs the CD audio import command and the editing of the drive map behind it. ImportAudioCD takes
 * the map from its file or from detection, shows the track list of the current drive, and visits
 * the drive list for as long as the track list ends with kCdDriveOptionsCommand. CDriveDlg changes
 * that same map through a reference, while CConfigDlg works on a copied record that returns to the
 * map only after a successful OK. The current drive index in the program settings carries the
 * choice between the dialogs.
 */
#include "engine/video/cd/cd_drive_config.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "core/messages/message_box.h"
#include "engine/video/cd/cd_track_list.h"
#include "model/records/program_settings.h"
#include "platform/fs/special_folders.h"

namespace {

ICdImportUi* g_ui = nullptr;

int CurrentDriveIndex() { return ProgramSettingsAccess()->CDImportDriveIndex; }
void SetCurrentDriveIndex(int index) { ProgramSettingsAccess()->CDImportDriveIndex = index; }

// A whole decimal integer (blanks around allowed), as the field exchange reads it.
bool ParseInt(const std::string& text, int& out) {
    const char* s = text.c_str();
    while (*s == ' ') ++s;
    // Blank text is refused here, since strtol would give 0 for it.
    if (*s == '\0') return false;
    char* end = nullptr;
    // strtol reports an overflow only through errno, which it does not clear itself.
    errno = 0;
    const long v = std::strtol(s, &end, 10);
    while (*end == ' ') ++end;
    // Refuses trailing text such as "12a", and values beyond 32 bits where long is wider.
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    out = static_cast<int>(v);
    return true;
}

// Counts code points by skipping UTF-8 continuation bytes (10xxxxxx): a two-byte umlaut counts as
// one.
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The record is taken by value, so the default filled in for zero sectors does not change the
// map's entry.
int RunTrackListOn(TDriveInfo record, CMapDrive& map) {
    if (record.sectorsPerCycle == 0) record.sectorsPerCycle = kDefaultSectorsPerCycle;
    TrackListDlg dialog(&record, &map, nullptr);
    return g_ui != nullptr ? g_ui->RunTrackList(dialog) : IDCANCEL;
}

}  // namespace

void SetCdImportUi(ICdImportUi* ui) { g_ui = ui; }
ICdImportUi* GetCdImportUi() { return g_ui; }

// The result is 1 whatever LoadASPI returns. Each way out of ImportAudioCD calls FreeASPI to
// match.
int PrepareAspi() {
    if (LoadASPI() != 0) return 1;
    // The modern branch: drives are reached without ASPI.
    return 1;
}

std::string GetCdDriveMapFileName() { return plat::ProgramConfigFolder() + "/CDImport.cfg"; }

void ImportAudioCD() {
    if (PrepareAspi() == 0) {
        FreeASPI();
        return;
    }
    CMapDrive map(1);
    // Done before the file is read, so copy modes that come from a stored map are not overwritten.
    for (int i = 0; i < map.GetMaxDrives(); ++i) map.GetInfo(i)->copyMode = kCopyModeSectorSync;
    CDriveDlg drives(map);
    const std::string file = GetCdDriveMapFileName();
    // With an error code these file calls do not throw on file-system errors, so a failed removal
    // or folder creation does not end the import.
    std::error_code ec;
    if (std::filesystem::exists(file, ec) && map.Read(file.c_str()) == 0) {
        // A damaged map: it goes, and the drives are detected again.
        std::filesystem::remove(file, ec);
        map.Reset();
    }
    bool firstAttempt = true;
    for (;;) {
        // Read again in each round, because the drive list may have stored another index. A
        // negative index counts as 0; one past the end is also reset to 0 in the settings, such as
        // 5 with two drives.
        int index = CurrentDriveIndex();
        if (index < 0) index = 0;
        TDriveInfo* record = map.GetInfo(index);
        if (record == nullptr) {
            SetCurrentDriveIndex(0);
            record = map.GetInfo(0);
        }
        if (record == nullptr) {
            // Even index 0 has no record, so the map is empty. The file is dropped and detection
            // repeated once; the flag keeps a machine without drives from looping for ever.
            if (firstAttempt) {
                firstAttempt = false;
                std::filesystem::remove(file, ec);
                map.Reset();
                continue;
            }
            ShowMessageText("Your CD Drive is not supported !", MB_OK);
            FreeASPI();
            return;
        }
        const int result = RunTrackListOn(*record, map);
        if (result != kCdDriveOptionsCommand) break;
        if (g_ui != nullptr) g_ui->RunDriveList(drives);
    }
    // Reached however the track list ended, so changes made in the drive list are kept even after
    // a cancel. The folder may not exist before the first import.
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), ec);
    map.Store(file.c_str());
    FreeASPI();
}

void CConfigDlg::OnInitDialog() {
    name = record_.name;
    hostAdapter = std::to_string(record_.hostAdapter);
    target = std::to_string(record_.target);
    lun = std::to_string(record_.lun);
    // Values outside their range are not shown as they are: an unknown type becomes entry 0, an
    // unknown copy mode checks no button. Modes 0 to 2 map to the ids 1025 to 1027.
    type = record_.type >= 0 && record_.type < CMapInfo::kTypeCount ? record_.type : 0;
    checkedMode = record_.copyMode >= 0 && record_.copyMode <= 2 ? 1025 + record_.copyMode : 0;
    sectors = std::to_string(record_.sectorsPerCycle == 0 ? kDefaultSectorsPerCycle : record_.sectorsPerCycle);
    sync = std::to_string(record_.syncSectors);
}

// Checks the fields in order and stops at the first that fails. The record is written only after
// all checks, so a refused entry never leaves it half changed.
int CConfigDlg::OnOK() {
    failed_ = 0;
    written_ = false;
    int host = 0, tgt = 0, unit = 0, perCycle = 0, syncCount = 0;
    if (Utf8Length(name) > 16) failed_ = 1020;
    else if (!ParseInt(hostAdapter, host)) failed_ = 1021;
    else if (!ParseInt(target, tgt)) failed_ = 1022;
    else if (!ParseInt(lun, unit)) failed_ = 1023;
    else if (!ParseInt(sectors, perCycle) || perCycle < 3 || perCycle > 999) failed_ = 1028;
    else if (!ParseInt(sync, syncCount) || syncCount < 1 || syncCount > 9) failed_ = 1029;
    if (failed_ != 0) return 0;
    // With 3 sync sectors at least 6 per cycle are needed; 5 brings the message. This path also
    // returns IDOK, so callers must ask Written() before they use the record.
    if (perCycle < 2 * syncCount) {
        ShowMessageID(293, MB_OK);
        return IDOK;
    }
    SetDriveText(record_.name, sizeof record_.name, name.c_str());
    record_.hostAdapter = host;
    record_.target = tgt;
    record_.lun = unit;
    record_.type = type >= 0 && type < CMapInfo::kTypeCount ? type : 0;
    // With no mode checked the record keeps the one it had.
    if (checkedMode >= 1025 && checkedMode <= 1027) record_.copyMode = checkedMode - 1025;
    record_.sectorsPerCycle = perCycle;
    record_.syncSectors = syncCount;
    written_ = true;
    return IDOK;
}

std::string DriveListLine(const TDriveInfo& info) {
    CMapInfo types;
    char line[160];
    // An adapter number at or above the limit marks a drive reached without ASPI. Its target is
    // then the drive letter, counted from A: target 3 is shown as "Drive D:".
    if (info.hostAdapter >= GetMaxHostAdapters()) {
        std::snprintf(line, sizeof line, "%s\tDrive %c:\t%s", info.name, static_cast<char>('A' + (info.target & 31)),
                      types.GetTypName(info.type));
    } else {
        std::snprintf(line, sizeof line, "%.18s\t%.2d\t%.2d\t%.2d\t%s", info.name, info.hostAdapter, info.target, info.lun,
                      types.GetTypName(info.type));
    }
    return line;
}

// Must follow each change of the map, since the lines are copies. A selection past the new end
// becomes -1: after the last of three drives is deleted, 2 is no longer valid.
void CDriveDlg::Fill() {
    lines_.clear();
    for (int i = 0; i < map_.GetMaxDrives(); ++i) lines_.push_back(DriveListLine(*map_.GetInfo(i)));
    if (selection >= static_cast<int>(lines_.size())) selection = -1;
}

void CDriveDlg::OnInitDialog() {
    Fill();
    const int index = CurrentDriveIndex();
    selection = index >= 0 && index < static_cast<int>(lines_.size()) ? index : -1;
}

// Without a selection the first drive becomes the current one.
void CDriveDlg::OnOK() { SetCurrentDriveIndex(selection >= 0 ? selection : 0); }

void CDriveDlg::OnConfiguration() {
    if (map_.GetMaxDrives() == 0) return;
    const int index = selection >= 0 ? selection : 0;
    // Stored before the dialog runs, so the drive stays current even if its settings are
    // cancelled.
    SetCurrentDriveIndex(index);
    // The dialog edits this copy by reference; it must outlive `config`, and it goes back into the
    // map only when written.
    TDriveInfo record = *map_.GetInfo(index);
    CConfigDlg config(record);
    config.OnInitDialog();
    if (g_ui != nullptr && g_ui->RunDriveSettings(config) == IDOK && config.Written()) map_.SetInfo(index, record);
    Fill();
    selection = index;
}

// The new record joins the map only after a written OK; the selection stays where it was.
void CDriveDlg::OnAdd() {
    TDriveInfo record;
    SetDriveText(record.name, sizeof record.name, "<New Drive>");
    record.sectorsPerCycle = kDefaultSectorsPerCycle;
    record.syncSectors = 3;
    CConfigDlg config(record);
    config.OnInitDialog();
    if (g_ui != nullptr && g_ui->RunDriveSettings(config) == IDOK && config.Written()) {
        map_.AppendInfo(record);
        Fill();
    }
}

void CDriveDlg::OnDelete() {
    if (map_.GetMaxDrives() == 0 || selection < 0) return;
    map_.DeleteInfo(selection);
    Fill();
}

void CDriveDlg::OnReset() {
    map_.Reset();
    Fill();
}

void CDriveDlg::OnSaveSetup() {
    if (g_ui == nullptr) return;
    std::string path = g_ui->ChooseSetupFile(true, "CD configuration (*.cfg)|*.cfg|All Files (*.*)|*.*||",
                                             plat::ProgramDataFolder());
    if (path.empty()) return;
    // "drives" becomes "drives.cfg", while "drives.bak" keeps its extension.
    if (std::filesystem::path(path).extension().empty()) path += ".cfg";
    if (map_.Store(path.c_str()) == 0) ShowMessageID(291, MB_OK);
}

void CDriveDlg::OnLoadSetup() {
    if (g_ui == nullptr) return;
    const std::string path = g_ui->ChooseSetupFile(false, "CD configuration (*.cfg)|*.cfg|All Files (*.*)|*.*||",
                                                   plat::ProgramDataFolder());
    if (path.empty()) return;
    // A result of 0 means the read failed. The lines are rebuilt in both cases, to match whatever
    // the map now holds.
    if (map_.Read(path.c_str()) == 0) ShowMessageID(292, MB_OK);
    Fill();
}

int CDriveDlg::OnTrackList() {
    if (map_.GetMaxDrives() == 0) return IDCANCEL;
    const int index = selection >= 0 ? selection : 0;
    return RunTrackListOn(*map_.GetInfo(index), map_);
}
