/*
 * Copies the selected CD tracks into wave files and hands them to the arrangement.
 * SaveSelectedCdTracks stops the preview, fixes the placement target, repeats the file dialog
 * until its choice passes the checks, and then writes either one file per track with a playlist or
 * a single file for the whole selection. Both ways share one copy step, which records each row's
 * length in the last save result; those lengths later decide what gets placed. The dialog, the
 * last result and the filter index are file-wide state that outlives a single save.
 */
#include "engine/video/cd/cd_track_save.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "core/dialogs/requester_questions.h"
#include "core/files/file_system_limits.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_helpers.h"
#include "engine/video/cd/cd_copy_engine.h"
#include "engine/video/cd/cd_drive_services.h"
#include "engine/video/cd/cd_track_list.h"
#include "engine/video/cd/cd_track_placement.h"
#include "engine/video/export/audio_save_formats.h"
#include "model/loading/project_loader.h"
#include "platform/fs/volume.h"

namespace {

// Not owned: nothing here deletes it, so whoever sets it must keep it alive or set null again.
ICdImportSaveDialog* g_saveDialog = nullptr;
CdSaveResult g_lastSave;
int g_filterIndex = 1;
constexpr long kFramesPerSector = kCdSectorBytes / 4;
constexpr long kOverwriteButton = 1643;
constexpr long kCancelButton = 1506;

// The loaded message serves as the format string, so its text may use at most one %s. Results
// longer than 1023 characters are cut off.
std::string Format(long id, const std::string& a) {
    char text[1024];
    std::snprintf(text, sizeof text, LoadMessageText(id).c_str(), a.c_str());
    return text;
}

// The mount point of the volume a path is on, named in the free-space messages.
std::string VolumeName(const std::string& path) {
    plat::VolumeInfo info;
    if (plat::GetVolumeInfo(path, info)) return info.mountPoint;
    return "/";
}

// Strips a trailing "_" and two digits from a title longer than three characters.
std::string BareTitle(std::string title) {
    // Numbers are added again per track, so "Album_03" must become "Album" or the files would be
    // called "Album_03_01". A bare "_03" is kept, so the result is not emptied.
    const size_t n = title.size();
    if (n > 3 && title[n - 3] == '_' && std::isdigit(static_cast<unsigned char>(title[n - 2])) &&
        std::isdigit(static_cast<unsigned char>(title[n - 1])))
        title.resize(n - 3);
    return title;
}

}  // namespace

void SetCdImportSaveDialog(ICdImportSaveDialog* dialog) { g_saveDialog = dialog; }
ICdImportSaveDialog* GetCdImportSaveDialog() { return g_saveDialog; }
const CdSaveResult& LastCdSaveResult() { return g_lastSave; }

// A small shortfall is ignored, a large one is taken as a cut copy. With 588 frames per sector,
// 100 sectors are 58800 frames: 57000 written still counts as 58800, while 50000 counts as 50000.
long CopiedTrackFrames(long sectors, long written) {
    const long nominal = sectors * kFramesPerSector;
    const long length = nominal - written > 2000 ? written : nominal;
    return length < 0 ? 0 : length;
}

void TrackListDlg::SaveSelectedCdTracks() {
    g_lastSave = CdSaveResult{};
    // One entry per row from the start, so row indexes are valid even if the save ends early.
    g_lastSave.copiedFrames.assign(rows.size(), 0);
    int selectedCount = 0;
    for (const TrackRow& r : rows) selectedCount += r.selected ? 1 : 0;
    if (selectedCount == 0) {
        if (rows.empty()) {
            ShowMessageID(295, MB_OK);
            return;
        }
        // With no row selected, the save covers the whole disc.
        SelectAllTracks();
    }
    if (rows.size() == 1 && rows[0].info.data != 0) {
        ShowMessageID(296, MB_OK);
        return;
    }
    // Ends the preview's use of the drive before copying starts. It also sets busy to 0, so busy
    // may be set only afterwards.
    StopPreview();
    busy = 1;
    CdPlacement placement = BeginCdPlacement();

    // The first selected row supplies the default file name.
    int first = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].selected) {
            first = static_cast<int>(i);
            break;
        }
    CdImportSaveChoice choice;
    std::string path;
    std::string folder;
    std::string title;
    std::string extension;
    for (;;) {
        // The file dialog, again whenever a check below sends the user back.
        choice.fileName = MakeCdTrackFileName(*record_, first, ".WAV");
        choice.filter = LoadMessageText(6651);
        choice.title = LoadMessageText(6653);
        choice.filterIndex = g_filterIndex;
        if (g_saveDialog == nullptr || g_saveDialog->Run(choice) != IDOK) {
            busy = 0;
            return;
        }
        // Kept as soon as the dialog is confirmed, so the next pass or save opens with the same
        // filter even if a check below fails.
        g_filterIndex = choice.filterIndex;
        std::filesystem::path chosen(choice.fileName);
        folder = (chosen.has_parent_path() ? chosen.parent_path() : std::filesystem::path(".")).string();
        g_saveDialog->AddRecentFolder(folder);
        extension = GetAudioFormatExtension(choice.format);
        title = chosen.stem().string();
        path = folder + "/" + title + extension;

        // For one common file, the name is checked here while the user can still pick another.
        // Separate files get their names later and are checked one by one in the copy loop.
        if (!choice.eachTrackOwnFile) {
            std::error_code ec;
            if (std::filesystem::exists(path, ec)) {
                if (AskTwoButtonsSecondDefault(Format(1642, title + extension).c_str(), kOverwriteButton, kCancelButton,
                                               MB_ICONQUESTION) != 1)
                    continue;
            }
            if (FindLoadedWaveFileProject(path.c_str()) != nullptr) {
                ShowMessageText(Format(1495, path).c_str(), MB_OK);
                continue;
            }
        }
        const long long estimate = UpdateSelectionInfo(1);
        if (estimate <= 0) {
            busy = 0;
            return;
        }
        if (choice.encoder == nullptr) {
            // A negative result means the free space could not be determined; the user may then go
            // on regardless. A known but short amount offers no such way on, just the dialog again
            // or cancel.
            const int64_t free = GetFreeDiskSpace(path.c_str());
            char text[1024];
            if (free < 0) {
                std::snprintf(text, sizeof text, LoadMessageText(6660).c_str(), VolumeName(folder).c_str(),
                              FormatThousands64(estimate).c_str());
                if (AskTwoButtonsSecondDefault(text, 122, kCancelButton, MB_ICONWARNING) != 1) {
                    busy = 0;
                    return;
                }
            } else if (free < estimate + 1000) {
                std::snprintf(text, sizeof text, LoadMessageText(1611).c_str(), VolumeName(folder).c_str(),
                              FormatThousands64(free).c_str(), FormatThousands64(estimate).c_str());
                if (AskTwoButtonsSecondDefault(text, 6661, kCancelButton, MB_ICONWARNING) == 1) continue;
                busy = 0;
                return;
            }
        }
        break;
    }
    if (choice.format != kAudioSaveWave) {
        // Encoders come from the export modules, which this build does not have.
        ShowMessageID(6662, MB_OK);
        busy = 0;
        return;
    }

    bool aborted = false;
    // Copies one row into the sink and reports whether the save may go on. On an error it shows
    // the message and sets the shared aborted flag, which ends the loops below; they ignore the
    // return value.
    auto copyRow = [&](size_t j, CFormatSave& sink, bool perTrack) -> bool {
        const TrackRow& row = rows[j];
        char caption[128];
        std::snprintf(caption, sizeof caption, LoadMessageText(310).c_str(), static_cast<long>(j + 1));
        SetCdCopyProgressCaption(caption);
        const size_t m = static_cast<size_t>(row.info.number) - 1;
        const bool marks = row.info.number >= 1 && row.info.number <= 99;
        // A mark below 0 is unset, and the track's own start or end applies. The end is exclusive,
        // so start 1000 and end 1500 copy 500 sectors.
        const long start = marks && readStart[m] >= 0 ? readStart[m] : row.info.start;
        const long end = marks && readEnd[m] >= 0 ? readEnd[m] : row.info.start + row.info.length;
        // In the single-file case the sink already holds earlier tracks, so this row's share is
        // the difference. Buffered frames are included because they have not been written out yet.
        const int64_t before = sink.FramesWritten() + sink.BufferedFrames();
        CMyDAC dac(cd_.get(), &sink, start, end - start, 0, nullptr);
        if (dac.Lasterror() != 0) {
            ShowMessageID(8498, MB_OK);
            aborted = true;
            return false;
        }
        dac.Copy();
        const int error = dac.Lasterror();
        if (error != 0) {
            ShowDacError(error);
            aborted = true;
        }
        const long written = static_cast<long>(sink.FramesWritten() + sink.BufferedFrames() - before);
        // A broken copy in its own file counts as 0, and PlaceCdTrackFile then skips it. In a
        // common file the part that was written keeps its length and can still be placed.
        g_lastSave.copiedFrames[j] = aborted && perTrack ? 0 : CopiedTrackFrames(end - start, written);
        return !aborted;
    };

    if (choice.eachTrackOwnFile) {
        const std::string bare = BareTitle(title);
        g_lastSave.playlist = folder + "/" + bare + ".m3u";
        // Binary mode keeps the written line ends as they are; an existing playlist of this name
        // is replaced without a question.
        std::ofstream playlist(g_lastSave.playlist, std::ios::binary | std::ios::trunc);
        EnableControls(0);
        bool overwriteAll = false;
        for (size_t j = 0; j < rows.size() && !aborted; ++j) {
            if (!rows[j].selected) continue;
            char name[512];
            std::snprintf(name, sizeof name, "%s_%02d", bare.c_str(), static_cast<int>(j + 1));
            const std::string own = std::string(name) + extension;
            const std::string file = folder + "/" + own;
            std::error_code ec;
            if (!overwriteAll && std::filesystem::exists(file, ec)) {
                if (AskTwoButtonsSecondDefault(Format(1642, own).c_str(), kOverwriteButton, kCancelButton,
                                               MB_ICONQUESTION) != 1)
                    break;
                // One yes covers the remaining files of this save. A no ends the loop, but tracks
                // already copied stay and are placed.
                overwriteAll = true;
            }
            if (FindLoadedWaveFileProject(file.c_str()) != nullptr) {
                ShowMessageText(Format(1495, file).c_str(), MB_OK);
                break;
            }
            if (rows[j].info.data != 0) {
                // Checked before the file is made: a data track leaves no empty file behind.
                ShowMessageID(296, MB_OK);
                continue;
            }
            {
                // The block closes and destroys the sink before PlaceCdTrackFile opens the same
                // file.
                CFormatSave sink(nullptr, choice.format, file, true);
                if (sink.GetError() != 0) {
                    ShowMessageID(298, MB_OK);
                    aborted = true;
                    break;
                }
                copyRow(j, sink, true);
                // Close runs in any case, but its failure is reported only if no earlier error has
                // been shown.
                if (sink.Close() != S_OK && !aborted) {
                    ShowMessageID(291, MB_OK);
                    aborted = true;
                }
            }
            g_lastSave.files.push_back(file);
            // Entries are bare file names, relative to the playlist's folder.
            playlist << own << "\r\n";
            // Reuses the buffer for the fallback object name, needed when the disc gives no title;
            // own already holds its copy of the file name.
            std::snprintf(name, sizeof name, "%s_%02d%s", bare.c_str(), static_cast<int>(j + 1), ".HDP");
            const std::string cdTitle = rows[j].info.title;
            PlaceCdTrackFile(placement, file, CdPlacedItem{cdTitle.empty() ? name : cdTitle, g_lastSave.copiedFrames[j]});
        }
    } else {
        EnableControls(0);
        {
            CFormatSave sink(nullptr, choice.format, path, true);
            if (sink.GetError() != 0) {
                ShowMessageID(298, MB_OK);
                EnableControls(1);
                busy = 0;
                return;
            }
            for (size_t j = 0; j < rows.size() && !aborted; ++j) {
                if (!rows[j].selected) continue;
                if (rows[j].info.data != 0) {
                    ShowMessageID(296, MB_OK);
                    continue;
                }
                // Each selected audio track is appended to the same sink, so the file holds them
                // back to back in row order.
                copyRow(j, sink, false);
            }
            if (sink.Close() != S_OK && !aborted) {
                ShowMessageID(291, MB_OK);
                aborted = true;
            }
        }
        g_lastSave.files.push_back(path);
        std::vector<CdPlacedItem> items;
        for (size_t j = 0; j < rows.size(); ++j) {
            // Rows without copied frames take up no room in the file. Leaving them out keeps the
            // running starts in PlaceCdTracksFile in step with the data.
            if (g_lastSave.copiedFrames[j] <= 0) continue;
            std::string name = rows[j].info.title;
            if (name.empty() && placement.project != nullptr) {
                name = MakeCdTrackFileName(*record_, static_cast<int>(j), ".HDP");
            } else if (name.empty()) {
                char numbered[512];
                std::snprintf(numbered, sizeof numbered, "%s_%02d%s", title.c_str(), static_cast<int>(j + 1), ".HDP");
                name = numbered;
            }
            items.push_back(CdPlacedItem{name, g_lastSave.copiedFrames[j]});
        }
        if (!items.empty()) PlaceCdTracksFile(placement, path, items);
    }
    g_lastSave.aborted = aborted;
    busy = 0;
    EnableControls(1);
    // Also reached after an abort, so objects placed before the error still get their undo step
    // and redraw.
    FinishCdPlacement(placement);
}
