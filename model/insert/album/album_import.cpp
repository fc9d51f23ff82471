/*
 * Turns an album file into a new arrangement: its pictures are laid end to end on one track, and
 * its music is repeated under the stretches that have no sound of their own. ImportAlbumFile
 * drives this by reading the album, finding its files, creating the project, placing the pictures
 * and only then laying the music, which needs the finished stretches. AlbumFileLocator remembers
 * folders and answers from the user, so one reply can serve later files. Steps that the
 * surrounding program may supply go through the installed IAlbumImportServices, or a default
 * object if none is installed.
 */
#include "model/insert/album/album_import.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <string_view>

#include "core/dialogs/requester_dialog.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/ripple.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/objects/partner_objects.h"
#include "model/records/file_access.h"
#include "model/records/program_settings.h"
#include "model/import/object_length.h"
#include "model/undo/undo_history.h"
#include "platform/text/nocase.h"

namespace {

// Stands in as long as no services are installed, so AlbumImportServices can return a reference in
// every case.
IAlbumImportServices g_defaults;
std::atomic<IAlbumImportServices*> g_installed{nullptr};

constexpr uint32_t kAlbumInsertFlags = 0x20001021;
constexpr int32_t kAlbumCreationMode = 2;
// A candidate must be shorter than this, so 259 characters is the longest path accepted.
constexpr size_t kMaxCandidate = 260;
// Puts an end to the question even if the user keeps picking folders that lack the file.
constexpr int kMaxManualSearches = 100;
constexpr int32_t kSlideRate = 44100;
// Button 1 the default, closing the requester answers button 3 ("Ignore file").
constexpr uint32_t kAskStyle = kReqDefaultButton1 | (kReqCancelAnswersButton1 << 2);

std::string ButtonText(long id, const char* fallback) {
    const char* text = FindProgramString(id);
    return text != nullptr ? text : fallback;
}

// Album paths were written on another system: either separator counts.
std::string Slashes(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool HasDrive(const std::string& path) { return path.size() >= 2 && path[1] == ':'; }
// "C:/Albums/Trip" splits into "C:" here and "/Albums/Trip" in WithoutDrive. A path without a
// drive gives an empty string here and is returned whole there.
std::string DriveOf(const std::string& path) { return HasDrive(path) ? path.substr(0, 2) : std::string(); }
std::string WithoutDrive(const std::string& path) { return HasDrive(path) ? path.substr(2) : path; }
// The folder part with its trailing '/' (empty without one).
std::string FolderPart(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
std::string NamePart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

bool EndsWithNoCase(const std::string& text, const std::string& tail) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // tail.
    return text.size() >= tail.size() && plat::EqualsNoCase(text.substr(text.size() - tail.size()), tail);
}

// Writes resolvedPath only on a hit, so the callers can try one candidate after another without
// undoing anything.
bool TryCandidate(GVFileInfo& info, const std::string& candidate) {
    if (candidate.empty() || candidate.size() >= kMaxCandidate || !FileExists(candidate.c_str())) return false;
    info.resolvedPath = candidate;
    return true;
}

int32_t MsToSamples(const ProjektInfo* pi, int64_t ms) {
    // At 44100 samples per second, 250 ms become 11025 samples.
    return static_cast<int32_t>(std::llround(static_cast<double>(ms) * pi->pi_Periods / 1000.0));
}

void SetFades(const ProjektInfo* pi, PlayListEntry* ple) {
    ple->ple_FadeIn = ple->ple_FadeOut = MsToSamples(pi, kAlbumFadeMs);
}

bool IsStillPicture(const PlayListEntry* ple) {
    const SampleInfo* media = ple->ple_SampleInfo;
    return media != nullptr && (media->si_Flags & SI_FLAG_PICTURE) != 0;
}

// The display time of a still picture: the slide's samples at 44.1 kHz, its
// seconds, or the file's default; 0 for none.
int64_t DisplayMs(const TSlideShowParameter& slide, const GVFileInfo& info) {
    // The sample count wins over the seconds if both are set: 88200 samples give 2000 ms. The
    // fixed slide rate applies here, not the rate of the project.
    if (slide.samples > 0) return slide.samples * 1000 / kSlideRate;
    if (slide.seconds > 0) return static_cast<int64_t>(slide.seconds) * 1000;
    return info.defaultDisplayMs > 0 ? info.defaultDisplayMs : 0;
}

struct Stretch {
    int32_t start;
    int32_t end;
};

// Merges every silent object into the stretches it overlaps or touches.
std::vector<Stretch> SilentStretches(const std::vector<Stretch>& silent) {
    std::vector<Stretch> stretches;
    for (Stretch s : silent) {
        bool merged = false;
        for (Stretch& t : stretches) {
            const int64_t span = std::max(s.end, t.end) - std::min(s.start, t.start);
            // Two stretches overlap or touch exactly when their common span is no longer than
            // their lengths added. 0-100 and 100-150 span 150, equal to 100 + 50, and become
            // 0-150; 0-100 and 120-150 also span 150, but add up to only 130 and stay apart.
            if (span > static_cast<int64_t>(s.end - s.start) + (t.end - t.start)) continue;
            t = {std::min(s.start, t.start), std::max(s.end, t.end)};
            merged = true;
        }
        if (!merged) stretches.push_back(s);
    }
    return stretches;
}

// Pictures and music share this call and so get the same creation mode and flags. Returns null if
// the file could not be placed, which both callers have to handle.
PlayListEntry* InsertAlbumFile(ProjektInfo* pi, const std::string& path, int32_t track, int32_t position) {
    return LoadFileAsObject(path.c_str(), path.c_str(), track, position, pi, kAlbumCreationMode, 1, 0,
                            kAlbumInsertFlags, -1);
}

// The music under the stretches: pieces one after the other, cut at a
// stretch's end and carried on at the next stretch's start.
void LayMusic(ProjektInfo* pi, const std::vector<Stretch>& stretches, std::vector<std::string> music) {
    SampleInfo* track = GetTrack(pi, kAlbumMusicTrack);
    // Has to come before the first stretch is read below.
    if (stretches.empty() || track == nullptr) return;
    size_t next = 0;
    PlayListEntry* pending = nullptr;
    int32_t position = stretches[0].start;
    // The index moves on only when a stretch is full, so one stretch may take several rounds. With
    // stretches 0-100 and 200-260 and one piece of length 130, the piece is cut at 100, its rest
    // moves to 200-230, and the piece starts again at 230 and is cut at 260.
    for (size_t i = 0; i < stretches.size();) {
        PlayListEntry* piece = pending;
        if (piece == nullptr) {
            while (piece == nullptr && !music.empty()) {
                // Past the last entry the list starts over, so a short list repeats until the
                // stretches are full.
                if (next >= music.size()) next = 0;
                piece = InsertAlbumFile(pi, music[next], kAlbumMusicTrack, position);
                // Music that cannot be placed, or has no length, would never fill the stretch.
                if (piece != nullptr && piece->ple_EndZeit <= piece->ple_StartZeit) {
                    DeleteTrackObject(track, piece);
                    piece = nullptr;
                }
                // After an erase, next stays put because the following entry has moved into its
                // place. Each failure shortens the list, so the search ends even if no file is
                // usable.
                if (piece == nullptr) music.erase(music.begin() + static_cast<std::ptrdiff_t>(next));
                else ++next;
            }
            // No usable music is left; the rest of the stretches stay without any.
            if (piece == nullptr) return;
            SetFades(pi, piece);
        } else {
            // The rest cut off at the previous stretch is carried on here. The offset is old start
            // minus new start: from 100 to 200 it is -100.
            MoveObjectToTrack(track, track, piece, piece->ple_StartZeit - position);
        }
        // Cleared once taken over, otherwise the next round would use the same rest again.
        pending = nullptr;
        position = piece->ple_EndZeit;
        const int32_t end = stretches[i].end;
        // The piece ended before the stretch did, so the next round continues from its end.
        if (position < end) continue;
        if (position > end) {
            // The piece keeps the part up to the end of the stretch, and the remainder waits for
            // the next one. Both get their fades set again because the cut gave each a new edge.
            pending = SplitPlayListEntry(track, piece, end);
            if (pending != nullptr) SetFades(pi, pending);
            SetFades(pi, piece);
        }
        if (++i < stretches.size()) position = stretches[i].start;
    }
    // What was cut off at the last stretch has nowhere to go and would otherwise stay behind it on
    // the track.
    if (pending != nullptr) DeleteTrackObject(track, pending);
}

}  // namespace

// The default only logs the request and answers false, leaving the object as it is.
bool IAlbumImportServices::ApplyTransition(ProjektInfo* /*pi*/, PlayListEntry* /*ple*/, int32_t length) {
    TraceLevel(4, "Album import: transition of %d samples not available\n", length);
    return false;
}

IAlbumImportServices& AlbumImportServices() {
    // The acquire pairs with the release in SetAlbumImportServices, so a thread that sees the
    // pointer also sees the object behind it fully set up.
    IAlbumImportServices* s = g_installed.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

// Only the pointer is stored: the caller keeps ownership and must keep the object alive while it
// is installed. Null brings the defaults back.
void SetAlbumImportServices(IAlbumImportServices* services) {
    g_installed.store(services, std::memory_order_release);
}

AlbumFileLocator::AlbumFileLocator(std::string albumPath, std::string albumSavedPath)
    : albumPath_(std::move(albumPath)), albumSaved_(Slashes(albumSavedPath)) {}

// Tries the places that need no help first: a path already resolved, the saved path, the folders
// around the album, then folders the user picked earlier. The user is asked last, and not at all
// once ask_ is off.
bool AlbumFileLocator::Locate(GVFileInfo& info) {
    if (!info.resolvedPath.empty() && FileExists(info.resolvedPath.c_str())) return true;
    if (TryCandidate(info, Slashes(info.savedPath))) return true;
    if (LocateBesideAlbum(info)) return true;
    for (const std::string& folder : folders_) {
        if (TryCandidate(info, folder + info.fileName)) return true;
    }
    return ask_ && AskUser(info);
}

// The album and its files moved together: the files' folders relative to
// the album's old folder are looked for relative to its new one, then below
// each folder above it.
bool AlbumFileLocator::LocateBesideAlbum(GVFileInfo& info) const {
    const std::string saved = Slashes(info.savedPath);
    // Files saved on a different drive from the album have no relative path to it, so nothing can
    // be derived.
    if (albumSaved_.empty() || saved.empty() || !plat::EqualsNoCase(DriveOf(albumSaved_), DriveOf(saved)))
        return false;
    const std::string albumOld = FolderPart(WithoutDrive(albumSaved_));
    const std::string fileOld = FolderPart(WithoutDrive(saved));
    size_t common = 0;
    const size_t shorter = std::min(albumOld.size(), fileOld.size());
    while (common < shorter && plat::EqualsNoCase(albumOld.substr(common, 1), fileOld.substr(common, 1))) ++common;
    // Goes back to the last slash, so that half a folder name does not count as common.
    // "/Media/Albums/" and "/Media/Art/" agree up to "/Media/A", which leaves the tails "/Albums/"
    // and "/Art/".
    const size_t slash = albumOld.substr(0, common).rfind('/');
    // Only the root is shared, or not even that, so the two folders are not related.
    if (slash == std::string::npos || slash == 0) return false;
    const std::string albumTail = albumOld.substr(slash);
    const std::string fileTail = fileOld.substr(slash);
    const std::string current = Slashes(albumPath_);
    const std::string drive = DriveOf(current);
    std::string folder = FolderPart(WithoutDrive(current));
    // The album's own tail is still there: with the tails "/Albums/" and "/Art/", an album now in
    // "D:/New/Albums/" has its file looked for in "D:/New/Art/".
    if (EndsWithNoCase(folder, albumTail) &&
        TryCandidate(info, drive + folder.substr(0, folder.size() - albumTail.size()) + fileTail + info.fileName))
        return true;
    for (size_t cut = folder.rfind('/'); cut != std::string::npos; cut = folder.rfind('/')) {
        // Cuts the slash as well, since fileTail brings its own. The folder gets shorter each
        // round, down to the empty string, so the loop ends.
        folder.resize(cut);
        if (TryCandidate(info, drive + folder + fileTail + info.fileName)) return true;
    }
    return false;
}

// Returns true only when the file was found in a folder the user picked. A folder without the file
// brings the question back; cancelling the file search gives up on this file alone.
bool AlbumFileLocator::AskUser(GVFileInfo& info) {
    const std::string saved = Slashes(info.savedPath);
    const std::string where = DriveOf(saved) + FolderPart(WithoutDrive(saved));
    std::string text = LoadMessageText(kStringAlbumFileMissing);
    // The markers are replaced only if present, so a message text without them is shown as it is.
    if (const size_t at = text.find("%1"); at != std::string::npos) text.replace(at, 2, info.fileName);
    if (const size_t at = text.find("%2"); at != std::string::npos) text.replace(at, 2, where);
    const std::string albumFolder = FolderPart(Slashes(albumPath_));
    for (int round = 0; round < kMaxManualSearches; ++round) {
        const int answer =
            RunRequester(kAskStyle, text.c_str(), ButtonText(kStringAlbumSearchManually, "Search manually").c_str(),
                         ButtonText(kStringAlbumIgnoreAllMissing, "Ignore all missing files").c_str(),
                         ButtonText(kStringAlbumIgnoreFile, "Ignore file").c_str(), nullptr, MB_ICONQUESTION,
                         nullptr);
        // An answer of 0 or less is treated like button 3, which skips this file only.
        const int button = answer > 0 ? (answer & kReqResultButtonMask) : 3;
        // Lasts for the locator's lifetime, so the remaining missing files of this import are
        // skipped without a question.
        if (button == 2) ask_ = false;
        if (button != 1) return false;
        const std::string picked = AlbumImportServices().AskForMissingFile(info.fileName, albumFolder);
        if (picked.empty()) return false;
        // Only the folder of the picked file counts; the file must have the album's name for it
        // there.
        const std::string folder = FolderPart(Slashes(picked));
        if (TryCandidate(info, folder + info.fileName)) {
            // The newest folder goes to the front and is tried first, so other files from the same
            // place are found without asking again.
            folders_.insert(folders_.begin(), folder);
            return true;
        }
    }
    return false;
}

// Returns null only if the album cannot be read or the project cannot be made, with the reason in
// error unless that is null. Files that cannot be found or placed are left out and the import goes
// on.
ProjektInfo* ImportAlbumFile(const std::string& path, std::string* error) {
    CSpindoAlbumFile album;
    UINT code = 0;
    if (!album.Read(path, &code)) {
        if (error != nullptr) *error = "Not a readable album file (error " + std::to_string(code) + "):\n" + path;
        return nullptr;
    }
    AlbumFileLocator locator(path, album.Own().savedPath);
    std::vector<size_t> pictures;
    std::vector<std::string> music;
    // A copy, because Locate writes the found paths into it. The order stays that of the album, so
    // an index into it also fits SlideFor.
    std::vector<GVFileInfo> files = album.Files();
    for (size_t i = 0; i < files.size(); ++i) {
        const int category = AlbumMediaCategory(files[i].mediaType);
        // The category is tested first, so the user is not asked about files the import would not
        // use anyway.
        if (category < 1 || category > 3 || !locator.Locate(files[i])) continue;
        if (category == 1) music.push_back(files[i].resolvedPath);
        else pictures.push_back(i);
    }

    // The arrangement is named after the album and kept beside it.
    const std::string folder = FolderPart(path);
    // Cuts at the last dot only: "Trip.v2.alb" gives "Trip.v2". A name without a dot is kept
    // whole.
    const std::string title = NamePart(path).substr(0, NamePart(path).rfind('.'));
    const std::string name = title + ".ZUZ";
    ProjektParams p;
    p.Init();
    // Makes room for the music track even if the settings ask for fewer tracks.
    p.pp_TrackCount = std::max(ProgramSettingsSnapshot().TrackNumber, kAlbumMusicTrack + 1);
    // The parameters only point into name and folder, so both strings must live until
    // CreateProjekt has returned.
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    p.sp_Size = GetDefaultSampleRate();
    p.sp_Flags = PI_CREATE_VIRTUAL;
    ProjektInfo* pi = CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
    if (pi == nullptr) {
        if (error != nullptr) *error = "No arrangement could be made for the album:\n" + path;
        return nullptr;
    }

    IAlbumImportServices& services = AlbumImportServices();
    std::vector<std::pair<PlayListEntry*, int32_t>> transitions;
    std::vector<Stretch> silent;
    int32_t position = 0;
    for (size_t index : pictures) {
        PlayListEntry* ple = InsertAlbumFile(pi, files[index].resolvedPath, kAlbumPictureTrack, position);
        // A picture that cannot be placed leaves position alone, so the next one closes up without
        // a gap.
        if (ple == nullptr) continue;
        const TSlideShowParameter slide = album.SlideFor(index);
        if (IsStillPicture(ple)) {
            // Must happen before the end of the object is read below, because the silent stretch
            // and the start of the next picture both depend on it.
            if (const int64_t ms = DisplayMs(slide, files[index]); ms > 0)
                SetObjectLength(pi, ple, MsToSamples(pi, ms), 1, 0);
        }
        transitions.emplace_back(ple, slide.transitionMs);
        // An object with a sound partner keeps its own sound, with fades; the others are noted as
        // silent and get music later.
        if (PlayListEntry* partner = FindAudioPartner(pi, ple)) SetFades(pi, partner);
        else silent.push_back({ple->ple_StartZeit, ple->ple_EndZeit});
        position = ple->ple_EndZeit;
    }
    for (const auto& [ple, ms] : transitions) {
        // The product needs 64 bits: 60000 ms at 44100 is 2646000000, more than an int32_t holds,
        // though the result of 2646000 samples fits.
        if (ms > 0) services.ApplyTransition(pi, ple, static_cast<int32_t>(static_cast<int64_t>(ms) * pi->pi_Periods / 1000));
    }
    if (SampleInfo* track = GetTrack(pi, kAlbumPictureTrack)) {
        // Runs from the last object to the first. The cast relies on the list node being at the
        // start of PlayListEntry, and the object must still be in the list when ListPrev is
        // called.
        for (ListNode* n = ListLast(&track->si_PlayListEntryList); n != nullptr; n = ListPrev(n))
            services.AlignAttachedObjects(pi, reinterpret_cast<PlayListEntry*>(n));
    }
    LayMusic(pi, SilentStretches(silent), music);
    services.RefreshExplorerUsedMarks();
    // Taken last, so the snapshot holds the complete import with its music.
    CreateUndoSnapshot(pi);
    return pi;
}

// Only name takes part in the import; the other parameters just go into the trace line.
ProjektInfo* AlbLoadRiffProjectFromFile(const char* name, void* file, uint32_t windowFlag, ProjektInfo* parent,
                                        int32_t channel, int32_t position, int32_t showRequester,
                                        uint32_t openFlags, const char* upgradeProject) {
    TraceLevel(1,
               "CSpindoAlbumFile::AlbLoadRiffProjectFromFile(Name=%s, hmmioIn=%p, WindowFlag=0x%08x, "
               "ParentPI=%p, Channel=%d, Position=%d, bShowRequester=%d, OpenFlags=0x%08x, "
               "pchUpgradeProject=%s)\n",
               name != nullptr ? name : "NULL", file, windowFlag, static_cast<void*>(parent), channel, position,
               showRequester, openFlags, upgradeProject != nullptr ? upgradeProject : "NULL");
    if (name == nullptr) return nullptr;
    std::string error;
    ProjektInfo* pi = ImportAlbumFile(name, &error);
    if (pi == nullptr) ShowMessageText(error.c_str(), MB_OK | MB_ICONEXCLAMATION);
    return pi;
}
