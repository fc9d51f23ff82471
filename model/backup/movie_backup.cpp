/*
 * Writes a disc project with its media into a folder or archive, and brings such a backup back
 * from a disc. BackupMovie saves the project, exports it, adds the original pictures and zips the
 * folder if asked. RestoreBackup reads the disc's description, unpacks the archive into a new
 * folder and loads the project; RestoreContentEntry then places the rendered videos in the loaded
 * movies. OnDiscRestore runs both and finishes with clean-up and a message. The restore steps
 * share ProgramRestoreState, whose folders and mode must be set before they run.
 */
#include "model/backup/movie_backup.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>
#include <vector>

#include "core/text/base64.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/backup/backup_description.h"
#include "model/backup/backup_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/media/file_copy_progress.h"
#include "model/media/file_kinds.h"
#include "model/objects/object_queries.h"
#include "model/records/marker_list_entry.h"
#include "model/projects/clips/clip_projects.h"
#include "model/projects/project_close.h"
#include "model/records/numbered_file_name.h"
#include "model/undo/undo_history.h"
#include "model/projects/saving/project_saver.h"
#include "platform/fs/folders.h"
#include "platform/zip/info_zip.h"

namespace {

namespace fs = std::filesystem;

constexpr long kStringUnpackFailed = 3562;
constexpr long kStringNoBackup = 3563;
constexpr long kStringBadDescription = 3564;
constexpr long kStringRestored = 3565;
constexpr long kStringLoadFailed = 3567;
constexpr long kStringImagesRestored = 3561;
constexpr int32_t kKindDiscProject = 127;
constexpr int32_t kKindMovieProject = 208;

std::string WithFolderSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string WithoutSlash(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// The extension is upper-cased before comparing, so ext must be given in upper case with its dot:
// "film.vob" matches ".VOB".
bool HasExtension(const std::string& name, const char* ext) {
    std::string e = fs::path(name).extension().string();
    for (char& c : e) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return e == ext;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A path on the disc as it was burnt ("E:\VIDEO_TS\VTS_01_1.VOB") on the
// chosen disc: its drive replaced by the disc's mount folder.
std::string OnDiscRoot(std::string path, const std::string& discRoot) {
    // Example with the disc at "/media/dvd/": "E:\VIDEO_TS\VTS_01_1.VOB" gets forward slashes,
    // loses "E:" and becomes "/media/dvd/VIDEO_TS/VTS_01_1.VOB". The test for a leading slash
    // comes after the drive is cut, because a path like "E:VIDEO_TS" has none.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.size() >= 2 && path[1] == ':') path.erase(0, 2);
    if (path.empty() || path[0] != '/') path.insert(0, "/");
    return WithoutSlash(discRoot) + path;
}

// The file title of a project's file name, as the description names it.
std::string TitleOf(const std::string& name) { return fs::path(name).stem().string(); }

constexpr uint32_t kRestoreInsertFlags = 0x1004;
constexpr uint32_t kRestoreOnDiscInsertFlag = kLoadAltRequest;  // the object plays the file on the disc
constexpr int32_t kRestoreCreationMode = 2;
constexpr int kMaxTitleSetFiles = 9;  // "VTS_nn_m.VOB": one digit

// Places a file at the end of track 0, marked as restored; true when placed.
bool PlaceRestored(const std::string& path, ProjektInfo* movie, uint32_t insertFlags) {
    PlayListEntry* placed = LoadFileAsObject(path.c_str(), path.c_str(), 0, INT32_MAX, movie, kRestoreCreationMode, 0,
                                             0, insertFlags, -1);
    if (placed == nullptr) return false;
    placed->ple_Flags4 |= PLE4_RESTORED_FROM_DISC;
    return true;
}

// Copies a file from the disc and places it at the end of track 0; true when placed.
bool CopyAndPlace(const std::string& from, const std::string& to, ProjektInfo* movie) {
    // The copy must succeed first, since the object refers to the copied file and not to the one
    // on the disc.
    if (CopyFileRangeWithProgress(to.c_str(), from.c_str(), kCopySequentialRead, 0) == 0) return false;
    return PlaceRestored(to, movie, kRestoreInsertFlags);
}

// The name itself when free, else the first free numbered one.
std::string FreeName(const std::string& path) {
    // Keeps a copy from replacing an existing file. An empty result means that no numbered name
    // was found either, so callers test for it and skip the file.
    std::error_code ec;
    if (!fs::exists(path, ec)) return path;
    std::string out;
    return MakeNumberedFreeFileName(out, path, nullptr, true) ? out : std::string();
}

}  // namespace

// One state for the whole program, made at the first call. discRoot locates the description and
// the burnt videos, restoreFolder is the base folder of a restore that does not use the project
// folder, and imageFilesOnly keeps the media but drops the project files.
RestoreState& ProgramRestoreState() {
    static RestoreState state;
    return state;
}

int ZipBackupFolder(const std::string& folder) {
    // Without the slash the archive lands beside the folder: "/b/Film/" gives "/b/Film.ZIP", while
    // a kept slash would give "/b/Film/.ZIP" inside the folder being zipped.
    const std::string root = WithoutSlash(folder);
    CInfoZip zip;
    if (zip.LoadZipDll() == 0) return 0;
    zip.SetRootFolder(root);
    const char* const all[] = {"*.*"};
    const std::string archive = root + ".ZIP";
    const bool ok = zip.Zip(archive.c_str(), all, 1);
    if (!ok) {
        TraceLevel(4, "ZipBackupFolder - error %s: %s\n", archive.c_str(), zip.LastError().c_str());
        ShowMessageID(kStringZipFailed, MB_OK);
    }
    zip.FreeZipDll();
    return ok ? 1 : 0;
}

// Sets chapter marks and disc options for the length of the save, so the open movies end up as
// they were before. The old values are kept beside raw pointers, so neither markers nor movies may
// be deleted until they are set back.
int32_t SaveDiscProjectForBackup(ProjektInfo* disc, const std::string& folder) {
    IBackupServices& services = BackupServices();
    SampleBase* root = GetSampleBase();
    std::vector<std::pair<MarkerListEntry*, uint32_t>> markers;
    std::vector<std::pair<ProjektInfo*, int32_t>> discOptions;
    for (auto* movie = root != nullptr ? ListFirstAs<ProjektInfo>(&root->sb_PLProjektList) : nullptr; movie != nullptr;
         movie = ListNextAs(movie)) {
        if (movie->pi_View == nullptr && !services.IsOnDiscMovie(movie)) continue;
        for (auto* mle = ListFirstAs<MarkerListEntry>(&movie->pi_CursorList); mle != nullptr; mle = ListNextAs(mle)) {
            if (mle->mle_Kind != MARKER_CHAPTER) continue;
            // The whole flag word is kept rather than clearing the bit later, so a marker that had
            // the bit before keeps it.
            markers.emplace_back(mle, mle->mle_Flags);
            mle->mle_Flags |= kChapterMarkBackedUp;
        }
        discOptions.emplace_back(movie, services.GetMovieDiscOption(movie));
        services.SetMovieDiscOption(movie, 1);
    }
    const SaveWithMediaOptions options{1, 1, 1, 1, 0, 0, 0, 0};
    CProjectSaver saver;
    const HRESULT hr = saver.SaveMovieWithMedia(disc, folder.c_str(), &options);
    // Runs whatever hr says, so a failed save leaves no marks behind; the page is refreshed only
    // after the old options are back.
    for (const auto& [mle, flags] : markers) mle->mle_Flags = flags;
    for (const auto& [movie, option] : discOptions) services.SetMovieDiscOption(movie, option);
    services.RefreshDiscEditPage();
    return hr;
}

int BackupMovie(const char* targetPath, bool zip) {
    IBackupServices& services = BackupServices();
    ProjektInfo* disc = services.GetDiscProject();
    if (targetPath == nullptr || targetPath[0] == '\0' || disc == nullptr || !services.SaveDiscProject(disc)) return 0;
    // The backup folder: the target's folder joined with its title.
    const fs::path target(targetPath);
    // "/b/Film.zip" gives the folder "/b/Film/"; zipping it later makes "/b/Film.ZIP".
    const std::string folder = WithFolderSlash((target.parent_path() / target.stem()).string());
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) return 0;

    const HRESULT hr = SaveDiscProjectForBackup(disc, folder);
    if (FAILED(hr)) {
        TraceLevel(4, "BackupMovie - error 0x%08x saving into %s\n", static_cast<unsigned>(hr), folder.c_str());
        return 0;
    }
    // Added before zipping so that the archive holds the pictures too; how many were copied does
    // not affect the result.
    BackupOriginalPictures(folder);
    if (!zip) return 1;
    // The folder goes only once its archive exists: a failed archive keeps it.
    if (ZipBackupFolder(folder) == 0) return 0;
    plat::DeleteFolderTree(WithoutSlash(folder));
    return 1;
}

// Looks for a folder of that name anywhere in the lower-cased path: "/Media/Borders/a.png" counts,
// "/Media/borders.png" does not.
bool IsBorderPicture(const ProjektInfo* wave) {
    if (wave == nullptr) return false;
    std::string path = (fs::path(wave->pi_DirName) / wave->pi_FileName).string();
    for (char& c : path) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return path.find("/borders/") != std::string::npos;
}

// One object is enough: as soon as some linked copy in the movie uses the picture, the answer is
// true. A movie without a view gives false.
bool IsLinkedPictureUse(const ProjektInfo* movie, const ProjektInfo* wave) {
    if (movie == nullptr || wave == nullptr || movie->pi_View == nullptr) return false;
    for (auto* si = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&movie->pi_SampleInfoList)); si != nullptr; si = ListNextAs(si)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple)) {
            if (ple->ple_Projekt == wave && ple->ple_LinkNumber != 0 && (ple->ple_Flags2 & PLE2_LINKED_COPY) != 0)
                return true;
        }
    }
    return false;
}

// The companion has the picture's name with the extension jpx: copying "a.png" to "b.png" takes
// "a.jpx" along as "b.jpx". A missing companion is normal and a failed copy is only logged, so the
// picture itself still counts.
void CopyPictureCompanion(const std::string& targetPicture, const std::string& sourcePicture) {
    const std::string companion = fs::path(sourcePicture).replace_extension("jpx").string();
    std::error_code ec;
    if (!fs::is_regular_file(companion, ec)) return;
    const std::string target = fs::path(targetPicture).replace_extension("jpx").string();
    if (CopyFileRangeWithProgress(target.c_str(), companion.c_str(), 0, 0) == 0)
        TraceLevel(4, "CopyPictureCompanion - cannot copy %s\n", companion.c_str());
}

// Copies a picture once per movie that uses it, so one used in two movies is there twice, the
// second under a free numbered name. Returns the number of pictures copied, without companions; a
// failed copy is logged and skipped.
int BackupOriginalPictures(const std::string& backupFolder) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr || backupFolder.empty()) return 0;
    // Made with the first picture: a backup without pictures has no such folder.
    const std::string folder = WithFolderSlash(backupFolder) + "OriginalPictures/";
    std::error_code ec;
    int copied = 0;
    for (auto* wave = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); wave != nullptr; wave = ListNextAs(wave)) {
        // The flags are compared as a whole, so a source with further flags besides
        // kMaterialPicture is not taken.
        if (GetProjektSampleFlags(wave) != kMaterialPicture || IsBorderPicture(wave)) continue;
        const std::string source = (fs::path(wave->pi_DirName) / wave->pi_FileName).string();
        for (auto* movie = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); movie != nullptr;
             movie = ListNextAs(movie)) {
            if (!ProjektUsesSource(movie, wave) || IsLinkedPictureUse(movie, wave)) continue;
            fs::create_directories(folder, ec);
            const std::string target = FreeName(folder + wave->pi_FileName);
            if (target.empty()) continue;
            if (CopyFileRangeWithProgress(target.c_str(), source.c_str(), 0, 0) == 0) {
                TraceLevel(4, "BackupOriginalPictures - cannot copy %s\n", source.c_str());
                continue;
            }
            CopyPictureCompanion(target, source);
            ++copied;
        }
    }
    return copied;
}

// Turns the result round for the caller: 0 is success here and 1 failure, the opposite of
// BackupMovie.
int DiscModuleBackupCallback(const char* targetPath, int zip) {
    if (BackupMovie(targetPath, zip != 0) != 0) return 0;
    TraceLevel(4, "Back\n");
    return 1;
}

// Tries Backup00 to Backup99, with a leading zero below 10, and returns 0 when all hundred exist.
// The folder is only named, not created, and out keeps its value on failure.
int FindFreeBackupFolder(const std::string& base, std::string& out) {
    const std::string root = WithFolderSlash(base);
    for (int i = 0; i < 100; ++i) {
        const std::string name = root + "Backup" + (i < 10 ? "0" : "") + std::to_string(i) + "/";
        std::error_code ec;
        if (!fs::exists(WithoutSlash(name), ec)) {
            out = name;
            return 1;
        }
    }
    return 0;
}

// Once loaded, the library is freed on both ways out. discName is optional and stays as it was
// when no extracted name fits.
int UnpackBackupArchive(const std::string& folder, const std::string& archive, std::string* discName) {
    CInfoZip zip;
    if (zip.LoadUnzipDll() == 0) return kRestoreUnpackFailed;
    if (!zip.Unzip(archive.c_str(), folder.c_str())) {
        TraceLevel(4, "UnpackBackupArchive - error %s: %s\n", archive.c_str(), zip.LastError().c_str());
        zip.FreeUnzipDll();
        return kRestoreUnpackFailed;
    }
    if (discName != nullptr) {
        // Searched from the end, so with several project files the last one in the extracted list
        // wins.
        for (int i = zip.GetExtractedCount() - 1; i >= 0; --i) {
            const std::string name = zip.GetExtractedName(i);
            if (HasExtension(name, ".DIP") || HasExtension(name, ".MVP")) {
                *discName = name;
                break;
            }
        }
    }
    zip.FreeUnzipDll();
    return kRestoreDone;
}

// Picks an archive, unpacks it into a new numbered folder and, in images-only mode, removes the
// project files again. restoreFolder receives that folder with a trailing slash, which
// RestoreBackup relies on when it appends the project's name.
int RestoreFromBackupFolder(const std::string& discBackupFolder, std::string& restoreFolder,
                            const std::string& discName, bool useProjectFolder) {
    // The first archive of the disc's backup folder.
    std::string archive;
    std::error_code ec;
    std::vector<std::string> archives;
    // With the error code overload a folder that cannot be opened gives no entries, so it ends as
    // kRestoreNoBackup like an empty one.
    for (const auto& e : fs::directory_iterator(discBackupFolder, ec)) {
        if (e.is_regular_file(ec) && HasExtension(e.path().string(), ".ZIP")) archives.push_back(e.path().string());
    }
    if (archives.empty()) return kRestoreNoBackup;
    // Directory order is unspecified, so sorting makes the choice the same each time.
    std::sort(archives.begin(), archives.end());
    archive = archives.front();

    RestoreState& state = ProgramRestoreState();
    const std::string base =
        useProjectFolder ? ProjectLookupServices().GetFolderByType(1, nullptr) : state.restoreFolder;
    if (base.empty() || FindFreeBackupFolder(base, restoreFolder) == 0) return kRestoreUnpackFailed;
    fs::create_directories(restoreFolder, ec);
    if (!fs::is_directory(restoreFolder, ec)) return kRestoreUnpackFailed;
    std::string unpackedName;
    int result = UnpackBackupArchive(restoreFolder, archive, &unpackedName);
    if (result == kRestoreUnpackFailed) fs::remove(WithoutSlash(restoreFolder), ec);  // empty: nothing unpacked
    if (result != kRestoreDone || !state.imageFilesOnly) return result;

    // Only the media stay: the project files go.
    fs::remove(restoreFolder + discName, ec);
    BackupDescription description;
    ReadBackupDescription(WithFolderSlash(state.discRoot) + kBackupDescriptionName, description);
    for (const BackupTrack& track : description.tracks) {
        if (track.origin.empty()) break;
        // For "Film.ZUZ" the file "Film.ZUZ" is removed, or "Film_backup.ZUZ" when the first does
        // not exist.
        const std::string title = fs::path(track.file).stem().string();
        const std::string project = restoreFolder + title + ".ZUZ";
        if (fs::exists(project, ec)) {
            fs::remove(project, ec);
        } else {
            fs::remove(restoreFolder + title + "_backup.ZUZ", ec);
        }
        result = kRestoreImagesOnly;
    }
    return result;
}

int RestoreBackup(const std::string& descriptionPath, std::string& restoreFolder, bool onDisc) {
    BackupDescription description;
    if (!ReadBackupDescription(descriptionPath, description) || description.discName.empty())
        return kRestoreBadDescription;
    // The archive names the disc project by its plain file name.
    const std::string discName = fs::path(description.discName).filename().string();
    IBackupServices& services = BackupServices();
    services.BeginWaitCursor();
    const std::string discBackup = WithFolderSlash(fs::path(descriptionPath).parent_path().string()) + kBackupFolderName;
    int result = RestoreFromBackupFolder(discBackup, restoreFolder, discName, onDisc);
    // The mode is tested besides the result, because an images-only restore without movie sections
    // also ends as kRestoreDone, after its project file was removed.
    if (result == kRestoreDone && !ProgramRestoreState().imageFilesOnly) {
        const std::string project = restoreFolder + discName;
        ProjektInfo* loaded = nullptr;
        if (onDisc) {
            loaded = services.LoadDiscProject(project, kDiscLoadOnDisc);
        } else {
            const int32_t kind = GetFileKind(project.c_str(), __FILE__, __LINE__);
            // The file kind is checked only on this path; any other kind leaves loaded null and
            // ends as kRestoreLoadFailed.
            if (kind == kKindDiscProject || kind == kKindMovieProject)
                loaded = services.LoadDiscProject(project, kDiscLoadRestored);
        }
        if (loaded == nullptr) result = kRestoreLoadFailed;
    }
    services.EndWaitCursor();
    return result;
}

// Places the rendered video of movie n into the loaded movie that bears its project name. A title
// set is placed segment by segment, any other video as one copied file. The result is kRestoreDone
// once a file was placed in some movie, else kRestoreBadDescription.
int RestoreContentEntry(const std::string& restoreFolder, const std::string& origin, int n,
                        const std::string& descriptionPath, bool onDisc) {
    BackupDescription description;
    ReadBackupDescription(descriptionPath, description);
    const BackupTrack* track = nullptr;
    for (const BackupTrack& t : description.tracks) {
        if (t.number == n) track = &t;
    }
    if (track == nullptr || track->path.empty() || track->file.empty() || origin.empty()) return kRestoreBadDescription;
    const std::string title = TitleOf(track->file);
    const std::string discPath = OnDiscRoot(track->path, ProgramRestoreState().discRoot);
    const bool titleSet = HasExtension(discPath, ".VOB");
    const std::string folder = WithFolderSlash(restoreFolder);

    int result = kRestoreBadDescription;
    SampleBase* root = GetSampleBase();
    for (auto* movie = root != nullptr ? ListFirstAs<ProjektInfo>(&root->sb_PLProjektList) : nullptr; movie != nullptr;
         movie = ListNextAs(movie)) {
        const std::string movieTitle = TitleOf(movie->pi_FileName);
        // The movie may be loaded under its own name or the backup's: for "Film.ZUZ" both "Film"
        // and "Film_backup" fit, in upper or lower case.
        if (!EqualsNoCase(movieTitle, title) && !EqualsNoCase(movieTitle, title + "_backup")) continue;
        bool placed = false;
        if (!titleSet) {
            const std::string target = FreeName(folder + origin);
            placed = !target.empty() && CopyAndPlace(discPath, target, movie);
        } else {
            const std::string setFolder = WithFolderSlash(fs::path(discPath).parent_path().string());
            // Starts at 1 because segment 0 is the menu file, and stops at the first missing
            // number. On disc the files are placed where they are; otherwise each is copied first.
            for (int m = 1; m <= kMaxTitleSetFiles; ++m) {
                char name[32];
                // Movie 3, segment 2 gives "VTS_03_2.VOB". The set's number comes from n, while
                // the stored path supplies just the folder.
                std::snprintf(name, sizeof name, "VTS_%02d_%d.VOB", n % 100, m);
                std::error_code ec;
                if (!fs::exists(setFolder + name, ec)) break;
                if (onDisc) {
                    if (PlaceRestored(setFolder + name, movie, kRestoreInsertFlags | kRestoreOnDiscInsertFlag))
                        placed = true;
                    continue;
                }
                // Origin "Film.mpg" and segment 2 give "Film_2.mpg".
                const std::string target = FreeName(folder + TitleOf(origin) + "_" + std::to_string(m) + ".mpg");
                if (!target.empty() && CopyAndPlace(setFolder + name, target, movie)) placed = true;
            }
        }
        // One snapshot per movie covers all its placed segments; a movie that got nothing gets
        // none.
        if (placed) {
            result = kRestoreDone;
            CreateUndoSnapshot(movie);
        }
    }
    return result;
}

namespace {

bool HasEnabledObject(ProjektInfo* movie) {
    for (auto* si = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
            if ((ple->ple_Flags & PLE_DISABLED) == 0) return true;
    return false;
}

}  // namespace

void CloseEmptyRestoredProjects() {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return;
    // Collected first and closed afterwards, so closing a movie cannot disturb the walk through
    // the list.
    std::vector<ProjektInfo*> empty;
    for (auto* movie = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); movie != nullptr; movie = ListNextAs(movie)) {
        if (movie->pi_View == nullptr || (movie->pi_VideoFlags & PI_VIDEO_DISC_MAKER) != 0) continue;
        if (!HasEnabledObject(movie)) empty.push_back(movie);
    }
    for (ProjektInfo* movie : empty) {
        movie->pi_ChangeCount = 0;
        CloseProjekt(movie);
    }
    if (!empty.empty()) {
        IBackupServices& services = BackupServices();
        if (ProjektInfo* disc = services.GetDiscProject()) services.SaveDiscProject(disc);
    }
}

namespace {

std::string DiscDescriptionPath() { return WithFolderSlash(ProgramRestoreState().discRoot) + kBackupDescriptionName; }

}  // namespace

void OnDiscRestore::Init() {
    formerDiscProject_.clear();
    moviesWithObjects_ = 0;
}

int OnDiscRestore::CountMoviesWithObjects() {
    SampleBase* root = GetSampleBase();
    int count = 0;
    for (auto* movie = root != nullptr ? ListFirstAs<ProjektInfo>(&root->sb_PLProjektList) : nullptr; movie != nullptr;
         movie = ListNextAs(movie))
        if (movie->pi_View != nullptr && HasEnabledObject(movie)) ++count;
    return count;
}

int OnDiscRestore::Restore() {
    IBackupServices& services = BackupServices();
    // Both values must be taken before RestoreBackup, which loads another disc project and thereby
    // changes what they look at.
    moviesWithObjects_ = CountMoviesWithObjects();
    formerDiscProject_ = services.DiscProjectPath();
    const std::string description = DiscDescriptionPath();
    std::string folder;
    int result = RestoreBackup(description, folder, true);
    if (result == kRestoreDone) {
        BackupDescription tracks;
        ReadBackupDescription(description, tracks);
        if (tracks.tracks.empty() || tracks.tracks[0].origin.empty()) result = kRestoreBadDescription;
        for (const BackupTrack& track : tracks.tracks) {
            // A section can be in the list by its "File" alone; the first one without an origin
            // ends the placing.
            if (track.origin.empty()) break;
            result = RestoreContentEntry(folder, track.origin, track.number, description, true);
        }
        CloseEmptyRestoredProjects();
    }
    ShowRestoreResult(result, true);
    services.NotifyRestoreDone(result);
    std::error_code ec;
    // The question stands last, so the user is asked only when there were movies with objects, the
    // restore succeeded and the former project file still exists.
    if (moviesWithObjects_ > 0 && result == kRestoreDone && !formerDiscProject_.empty() &&
        fs::is_regular_file(formerDiscProject_, ec) && services.AskAppendFormerMovies())
        services.LoadDiscProject(formerDiscProject_, kDiscLoadAppend);
    return result;
}

// Finds the movie's section by its project name and passes on the size of the title set's menu
// file; without a matching section the movie is still marked, with -1.
void OnDiscRestore::MarkOnDiscProject(ProjektInfo* movie) {
    if (movie == nullptr) return;
    BackupDescription description;
    ReadBackupDescription(DiscDescriptionPath(), description);
    int64_t menuSize = -1;
    for (const BackupTrack& track : description.tracks) {
        if (!EqualsNoCase(TitleOf(track.file) + ".ZUZ", movie->pi_FileName) || track.path.empty()) continue;
        // The title set's menu file: the segment digit before ".VOB" becomes 0.
        std::string menu = OnDiscRoot(track.path, ProgramRestoreState().discRoot);
        // At least five characters are needed so that dot - 1 is a valid index. For the bare name
        // "VTS_01_1.VOB" dot is 8, and the digit at 7 turns into 0: "VTS_01_0.VOB".
        const size_t dot = menu.size() >= 5 ? menu.size() - 4 : std::string::npos;
        if (dot != std::string::npos && HasExtension(menu, ".VOB") &&
            std::isdigit(static_cast<unsigned char>(menu[dot - 1])))
            menu[dot - 1] = '0';
        std::error_code ec;
        const auto size = fs::file_size(menu, ec);
        menuSize = ec ? -1 : static_cast<int64_t>(size);
        break;
    }
    BackupServices().MarkOnDiscMovie(movie, menuSize);
}

// A code without a message gives 0, and ShowRestoreResult then shows nothing.
long RestoreResultStringId(int code, bool onDisc) {
    switch (code) {
        case kRestoreNoBackup: return kStringNoBackup;
        case kRestoreUnpackFailed: return kStringUnpackFailed;
        case kRestoreBadDescription: return kStringBadDescription;
        case kRestoreLoadFailed: return kStringLoadFailed;
        case kRestoreImagesOnly: return kStringImagesRestored;
        case kRestoreDone: return onDisc ? kStringOnDiscLoaded : kStringRestored;
        default: return 0;
    }
}

void ShowRestoreResult(int code, bool onDisc) {
    const long id = RestoreResultStringId(code, onDisc);
    if (id != 0) ShowMessageID(id, MB_OK);
}

// Works in two steps: with a null buffer it only stores the needed size in *size and returns 0;
// with a buffer *size is the capacity, and the return value is the number of bytes written,
// terminator included. Missing data or too little room gives -1. The last parameter has no effect.
int EncodeBase64(const void* data, size_t length, char* buffer, size_t* size, int /*lineBreaks*/) {
    if (size == nullptr || (data == nullptr && length > 0)) return -1;
    // Each started group of 3 bytes takes 4 characters: 5 bytes make 2 groups, so 8 characters and
    // the terminator, 9 in all.
    const size_t needed = 4 * ((length + 2) / 3) + 1;
    if (buffer == nullptr) {
        *size = needed;
        return 0;
    }
    if (*size < needed) return -1;
    const std::string text = ::EncodeBase64(data, length);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return static_cast<int>(text.size() + 1);
}
