/*
 * Keeps the state behind the CD track list window: rows read from the drive, read marks, speed and
 * copy mode, and the summary of the selection. OnInitDialog fills it and lets the timer work;
 * afterwards OnTimer and the event handlers change the state, rebuild the texts and ask the view
 * to redraw. A refill reads tracks through GetTrackInfo, formats them with FillRow and ends in
 * UpdateSelectionInfo. The row list is replaced or cleared under the playback lock, because the
 * preview's buffer fill looks tracks up in it. The busy flag keeps the timer off the drive during
 * a drive command.
 */
#include "engine/video/cd/cd_track_list.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_helpers.h"
#include "model/records/playback_lock.h"
#include "model/records/program_settings.h"
#include "model/records/sample_memory_playback.h"

std::atomic<uint32_t> ProgramOptionFlags{0};

namespace {

// def applies when the ini has no entry, fallback when the stored width lies outside 0 to 1000.
struct ColumnSetting {
    const char* key;
    int def;
    int fallback;
};
constexpr ColumnSetting kColumns[7] = {
    {"ColumnWidth0", 32, 32},  {"ColumnWidth1", 55, 60},  {"ColumnWidth2", 58, 60},  {"ColumnWidth6", 39, 50},
    {"ColumnWidth7", 73, 100}, {"ColumnWidth9", 74, 100}, {"ColumnWidth10", 78, 100},
};
constexpr const char* kSection = "CDTrackList";

// Formats sectors as minutes:seconds:frames, at 75 sectors a second and 4500 a minute. 10000
// sectors give 2 minutes, 1000 left over, so 13 seconds and 25 frames: "02:13:25".
std::string SectorTime(long sectors) {
    char text[48];
    std::snprintf(text, sizeof text, "%.2ld:%.2ld:%.2ld", sectors / 4500, sectors % 4500 / 75, sectors % 75);
    return text;
}

std::string TrackListText(long id) { return LoadMessageText(id); }

}  // namespace

TrackListDlg::TrackListDlg(TDriveInfo* record, CMapDrive* map, HWND) : record_(record), map_(map) {
    StopPlayback(0);
    cd_ = std::make_unique<CSCSICD>(*record_);
    cd_->SetAudioMode(0);
    // -1 means no mark; 0 can't serve because it is a valid sector.
    readStart.fill(-1);
    readEnd.fill(-1);
    const std::string stored = AppServices().GetIniText(kSection, "Volume", "1.0");
    char* end = nullptr;
    const double v = std::strtod(stored.c_str(), &end);
    // An entry without a leading number leaves end at the start of the text. strtod also accepts
    // "inf" and "nan", hence the finite check; whatever falls outside 0 to 100, both exclusive,
    // becomes 1.0.
    volume = end != stored.c_str() && std::isfinite(v) && v > 0 && v < 100 ? static_cast<float>(v) : 1.0f;
}

TrackListDlg::~TrackListDlg() {
    StopPreview();
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(volume));
    AppServices().WriteIniText(kSection, "Volume", text, nullptr);
}

void TrackListDlg::FillSpeeds() {
    speeds.clear();
    speeds.push_back({"Default", 0});
    speedSelection = 0;
    cd_->PrepareSpeeds2();
    cd_->PrepareSpeeds1();
    // The count is read after both prepare calls, and only its low byte is used.
    const int count = cd_->GetSpeedCount() & 0xFF;
    for (int i = 0; i < count; ++i) {
        const int value = cd_->GetSpeed(i);
        if (value <= 0) continue;
        char text[32];
        // The division drops the remainder, so a value of 1411200, eight times the CD audio rate
        // of 176400 bytes a second, shows as "8 x".
        std::snprintf(text, sizeof text, "%d x", value / 176000);
        speeds.push_back({text, value});
        // Skipped values make list positions differ from the drive's speed indexes, so the
        // selection comes from the list's size. With no match it stays on "Default".
        if (value == record_->readSpeed) speedSelection = static_cast<int>(speeds.size()) - 1;
    }
}

void TrackListDlg::FillCopyModes() {
    copyModes = {{"Burst Copy (Fast)", 0}, {"Normal", 1}, {"Sector Synchronisation (Slow)", 2}};
    // Sector synchronisation with altSync set matches none of the three entries, so nothing is
    // selected.
    if (record_->copyMode == kCopyModeNormal) copyModeSelection = 1;
    else if (record_->copyMode == kCopyModeSectorSync) copyModeSelection = record_->altSync != 0 ? -1 : 2;
    else copyModeSelection = 0;
}

void TrackListDlg::OnInitDialog() {
    cd_->GetDriveState();
    if (cd_->Lasterror() != 0) ShowMessageID(294, MB_OK);
    FillSpeeds();
    FillCopyModes();
    for (int c = 0; c < 7; ++c) {
        int w = AppServices().GetIniInt(kSection, kColumns[c].key, kColumns[c].def);
        if (w < 0 || w > 1000) w = kColumns[c].fallback;
        // The last two columns show the read marks; without the mark controls they get width 0,
        // which hides them.
        columnWidths[static_cast<size_t>(c)] = (c >= 5 && !View().HasControl(cdlist::kReadStart)) ? 0 : w;
    }
    applyMarkersChecked = (ProgramOptionFlags.load() & kOptionApplyCdTrackMarkers) != 0;
    RefillTrackList(0);
    statusText = TrackListText(cd_->GetDriveState().mediumPresent != 0 ? 300 : 301);
    cd_->HasMediumChanged();  // the state just shown is the known one
    volumeSlider = VolumePositionOfFactor(volume);
    UpdatePositionDisplay();
    // Set last, since OnTimer ignores ticks until the first fill is complete.
    timerRunning = true;
}

int TrackListDlg::OnClose(int result) {
    for (int c = 0; c < 7; ++c) {
        // Hidden mark columns have width 0 here; writing that would overwrite the widths stored
        // for a window that shows them.
        if (c >= 5 && !View().HasControl(cdlist::kReadStart)) continue;
        AppServices().WriteIniInt(kSection, kColumns[c].key, columnWidths[static_cast<size_t>(c)], nullptr);
    }
    // The widths are already written at this point, even when closing is refused.
    if (closingBlocked != 0) return 0;
    StopPreview();
    timerRunning = false;
    return result;
}

// Clears the record except for its number, which tells ReadTrackInfo what to read. Returns 0 when
// that read fails, and RefillTrackList then leaves the track out.
int TrackListDlg::GetTrackInfo(TTrackList* track) {
    const uint8_t number = track->number;
    *track = TTrackList{};
    track->number = number;
    if (cd_->ReadTrackInfo(*track) == 0) return 0;
    // Without a reported length, the distance to the next track's start is used: starts at 15000
    // and 33000 give 18000 sectors. It stays 0 if the next track can't be read or doesn't start
    // later.
    if (track->length == 0) {
        TTrackList next;
        next.number = static_cast<uint8_t>(number + 1);
        const int32_t distance = cd_->ReadTrackInfo(next) != 0 ? next.start - track->start : 0;
        track->length = distance > 0 ? distance : 0;
    }
    return 1;
}

void TrackListDlg::FillRow(TrackRow& row) {
    const TTrackList& t = row.info;
    char number[16];
    std::snprintf(number, sizeof number, "%.2d", t.number);
    row.texts[0] = number;
    row.texts[1] = SectorTime(t.start);
    row.texts[2] = SectorTime(t.length);
    row.texts[3] = TrackListText(t.data != 0 ? 8495 : 8496);
    row.texts[4] = TrackListText(t.copyProtected != 0 ? 1638 : 1940);
    // For number 0 this wraps to a huge index, so the marks check must come before each array
    // access.
    const size_t i = static_cast<size_t>(t.number) - 1;
    const bool marks = t.number >= 1 && t.number <= 99;
    row.texts[5] = marks && readStart[i] >= 0 ? SectorTime(readStart[i]) : "";
    row.texts[6] = marks && readEnd[i] >= 0 ? SectorTime(readEnd[i]) : "";
}

// Builds the new rows aside and swaps them in at the end. Without a medium it returns at once and
// leaves the old rows, so OnTimer clears them itself when the disc goes.
void TrackListDlg::RefillTrackList(int keepSelection) {
    if (cd_->GetDriveState().mediumPresent == 0) return;
    refilling_ = true;
    if (View().HasControl(cdlist::kInfoList)) {
        infoLines.clear();
        TDiscInfo disc;
        cd_->ReadDiscInfo(disc);
        const bool text = record_->showCdText != 0;
        infoLines.push_back("CD Name:\t" + (text ? cd_->GetCDName() : std::string("---")));
        infoLines.push_back("CD Artist:\t\t" + (text ? cd_->GetCDArtist() : std::string("---")));
        infoLines.push_back("CD Category:\t" + (text ? cd_->GetCategory() : std::string("---")));
    }
    // The selection is remembered by track number, not row index, because unreadable tracks are
    // skipped and can shift the rows.
    std::vector<int> selected;
    if (keepSelection != 0)
        for (const TrackRow& r : rows)
            if (r.selected) selected.push_back(r.info.number);
    std::vector<TrackRow> fresh;
    const int count = std::min(cd_->ReadMaxTracks(), kCdMaxTracks);
    for (int n = 1; n <= count; ++n) {
        TrackRow row;
        row.info.number = static_cast<uint8_t>(n);
        if (GetTrackInfo(&row.info) == 0) continue;
        FillRow(row);
        row.selected = std::find(selected.begin(), selected.end(), n) != selected.end();
        fresh.push_back(row);
    }
    {
        // A running preview's fill looks tracks up in the rows.
        PLAYBACK_LOCK_GUARD(guard);
        // Only the swap needs the lock; the slow drive reads are done before it, and the old rows
        // are freed after it is released.
        rows.swap(fresh);
    }
    refilling_ = false;
    UpdateSelectionInfo(0);
    View().Redraw();
}

void TrackListDlg::RefreshTrackRows() {
    refreshing_ = true;
    for (TrackRow& r : rows) FillRow(r);
    refreshing_ = false;
    View().Redraw();
}

// Sums the selected audio tracks, with marks replacing a track's own start or end. A nonzero force
// updates the summary even while busy, but then without querying the drive.
long long TrackListDlg::UpdateSelectionInfo(int force) {
    if (busy != 0 && force == 0) return 0;
    if (busy == 0) {
        cd_->GetDriveState();
        if (cd_->Lasterror() != 0) {
            // Shown once per run of errors; the next successful query arms it again.
            if (!errorShown_) ShowMessageID(294, MB_OK);
            errorShown_ = true;
            return 0;
        }
        errorShown_ = false;
    }
    long total = 0;
    long count = 0;
    for (const TrackRow& r : rows) {
        if (!r.selected || r.info.data != 0) continue;
        const size_t i = static_cast<size_t>(r.info.number) - 1;
        const bool marks = r.info.number >= 1 && r.info.number <= 99;
        const long start = marks && readStart[i] >= 0 ? readStart[i] : r.info.start;
        const long end = marks && readEnd[i] >= 0 ? readEnd[i] : r.info.start + r.info.length;
        total += end - start;
        ++count;
    }
    // Widened before multiplying, since a 32-bit long would overflow beyond 12173 seconds. 10000
    // sectors count as 133 seconds, 23461200 bytes, and the added 1/128 makes 23644490.
    long long estimate = static_cast<long long>(total / 75) * 176400;
    estimate += estimate / 128;
    char text[256];
    std::snprintf(text, sizeof text, TrackListText(309).c_str(), count, total / 4500, total % 4500 / 75,
                  FormatThousands64(estimate).c_str());
    summaryText = text;
    driveLabel = std::string(record_->vendor) + " " + record_->name;
    return estimate;
}

void TrackListDlg::OnTimer() {
    if (busy != 0 || !timerRunning) return;
    const bool medium = cd_->GetDriveState().mediumPresent != 0;
    const bool changed = cd_->HasMediumChanged() != 0;
    if (medium && changed) {
        statusText = TrackListText(300);
        // The contents table must be read again before the refill asks the drive object for the
        // new disc's tracks.
        cd_->ReReadToc();
        RefillTrackList(0);
    } else if (!medium && changed) {
        statusText = TrackListText(301);
        {
            PLAYBACK_LOCK_GUARD(guard);
            rows.clear();
        }
        infoLines.clear();
        View().Redraw();
    }
    if (previewRunning) UpdatePositionDisplay();
}

void TrackListDlg::SelectAllTracks() {
    refreshing_ = true;
    // Data tracks are deselected, not just skipped, because the selection is meant for audio.
    for (TrackRow& r : rows) r.selected = r.info.data == 0;
    refreshing_ = false;
    UpdateSelectionInfo(1);
}

void TrackListDlg::EnableControls(int enable) {
    controlsEnabled = enable != 0;
    // Disabling the controls also blocks closing: OnClose returns 0 until they are enabled again.
    closingBlocked = enable != 0 ? 0 : 1;
    View().Redraw();
}

void TrackListDlg::StoreRecord() {
    // A negative drive index falls back to slot 0.
    const int index = ProgramSettingsAccess()->CDImportDriveIndex;
    map_->SetInfo(index < 0 ? 0 : index, *record_);
}

void TrackListDlg::OnSpeedSelected(int item) {
    if (item < 0 || item >= static_cast<int>(speeds.size())) return;
    speedSelection = item;
    record_->readSpeed = speeds[static_cast<size_t>(item)].value;
    // "Default" has the value 0: it is stored in the record, but no speed command goes to the
    // drive.
    if (record_->readSpeed > 0) cd_->SetSpeed(record_->readSpeed);
    StoreRecord();
}

void TrackListDlg::OnCopyModeSelected(int item) {
    if (item < 0 || item > 2) return;
    copyModeSelection = item;
    static constexpr int kModes[3] = {kCopyModeBurst, kCopyModeNormal, kCopyModeSectorSync};
    record_->copyMode = kModes[item];
    record_->useC2 = item == 0 ? 0 : 1;
    // Clearing altSync lets FillCopyModes find the chosen entry again when the dialog is next
    // opened.
    record_->altSync = 0;
    // The Setup switch overrides the mode's choice, so it must come after useC2 is set and before
    // the record is stored and applied.
    if (AppServices().GetIniInt("Setup", "CDImport_C2ErrorOff", 0) != 0) record_->useC2 = 0;
    StoreRecord();
    cd_->ApplyDriveInfo(*record_);
}

void TrackListDlg::OnApplyMarkers(bool checked) {
    applyMarkersChecked = checked;
    // Atomic bit operations leave the other program options untouched.
    if (checked) ProgramOptionFlags.fetch_or(kOptionApplyCdTrackMarkers);
    else ProgramOptionFlags.fetch_and(~kOptionApplyCdTrackMarkers);
}

void TrackListDlg::OnRowSelected(int row, bool selected) {
    if (row < 0 || row >= ShownTrackCount()) return;
    rows[static_cast<size_t>(row)].selected = selected;
    // While rows are being refreshed or refilled, a notification only records the flag, without a
    // new summary or a move of the position.
    if (refreshing_ || refilling_) return;
    UpdateSelectionInfo(1);
    for (const TrackRow& r : rows) {
        if (!r.selected) continue;
        // If the first selected track is already playing, its position is left alone.
        if (previewRunning && r.info.number == currentTrack) break;
        MoveToTrack(r.info);
        break;
    }
}

void TrackListDlg::OnRowDoubleClick(int row) {
    if (row < 0 || row >= ShownTrackCount()) return;
    if (previewRunning) StopPreview();
    UpdateSelectionInfo(1);
    MoveToTrack(rows[static_cast<size_t>(row)].info);
    OnPlay();
}

void TrackListDlg::OnCommand(int id) {
    using namespace cdlist;
    switch (id) {
    case kSave: SaveSelectedCdTracks(); break;
    case kSelectAll: SelectAllTracks(); break;
    case kSelectNone:
        refreshing_ = true;
        for (TrackRow& r : rows) r.selected = false;
        refreshing_ = false;
        UpdateSelectionInfo(0);
        break;
    case 6625: StopPreview(); break;
    case kReadStart:
    // Marks belong to the track holding the heard position, not to the selected row. A mark that
    // would put the end before the start removes the opposite one: with a start at 5000, an end
    // set at 4000 clears the start. Equal positions keep both.
    case kReadEnd: {
        TTrackList t;
        const long position = HeardPosition();
        const int n = FindTrackAtPosition(position, &t);
        if (n < 1 || n > 99) break;
        currentTrack = n;
        const size_t i = static_cast<size_t>(n) - 1;
        if (id == kReadStart) {
            readStart[i] = static_cast<int32_t>(position);
            if (readEnd[i] >= 0 && readEnd[i] < position) readEnd[i] = -1;
        } else {
            readEnd[i] = static_cast<int32_t>(position);
            if (readStart[i] >= 0 && readStart[i] > position) readStart[i] = -1;
        }
        UpdatePositionDisplay();
        RefreshTrackRows();
        UpdateSelectionInfo(0);
        break;
    }
    case kPrevious: OnPrevious(); break;
    case kPlay: OnPlay(); break;
    case kPause: OnPause(); break;
    case kStop:
    case kStopPreview: StopPreview(); break;
    case kNext: OnNext(); break;
    case kTray:
    case kEject:
        StopPreview();
        // While busy is set, OnTimer returns at once and an unforced UpdateSelectionInfo does
        // nothing, so neither queries the drive during the command.
        busy = 1;
        cd_->EjectDisc();
        busy = 0;
        break;
    case kLoad:
        StopPreview();
        busy = 1;
        cd_->LoadDisc();
        busy = 0;
        break;
    case kPlayDrive: {
        int first = -1, last = -1;
        for (int r = 0; r < ShownTrackCount(); ++r) {
            if (!rows[static_cast<size_t>(r)].selected) continue;
            if (first < 0) first = r;
            last = r;
        }
        if (first < 0) {
            ShowMessageID(295, MB_OK);
            break;
        }
        const TTrackList& a = rows[static_cast<size_t>(first)].info;
        const TTrackList& b = rows[static_cast<size_t>(last)].info;
        if (a.data != 0) {
            ShowMessageID(296, MB_OK);
            break;
        }
        busy = 1;
        // One continuous range is played, including unselected tracks in between. If track 2
        // starts at 15000 and track 4 at 40000 with length 20000, selecting both plays 45000
        // sectors from 15000.
        if (cd_->PlayAudio(a.start, b.start + b.length - a.start) == 0) ShowMessageID(297, MB_OK);
        busy = 0;
        break;
    }
    case kStopDrive: {
        busy = 1;
        int32_t status[7];
        cd_->GetAudioStatus(status);
        // The message appears only when a stop was attempted and failed; with status[1] at 0
        // nothing is sent.
        if (status[1] != 0 && cd_->StopAudio() == 0) ShowMessageID(299, MB_OK);
        busy = 0;
        break;
    }
    case kResumeDrive: {
        busy = 1;
        int32_t status[7];
        cd_->GetAudioStatus(status);
        if (status[0] != 0 && cd_->ResumeAudio() == 0) ShowMessageID(8497, MB_OK);
        busy = 0;
        break;
    }
    case 6634: {
        TDiscInfo disc;
        cd_->ReadDiscInfo(disc);
        // This refill drops the selection, while command 6637 keeps it.
        if (disc.isrcSupported != 0) RefillTrackList(0);
        else ShowMessageID(8499, MB_OK);
        break;
    }
    case 6637: RefillTrackList(1); break;
    default: break;
    }
}
