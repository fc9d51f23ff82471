// Saving an arrangement with its media into a folder.

#include "model/projects/saving/project_saver.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unordered_set>

#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/media/project_file_name.h"
#include "model/projects/project_lists.h"
#include "model/projects/project_save_services.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "platform/fs/file_info.h"
#include "platform/fs/folders.h"
#include "platform/text/nocase.h"

namespace {

// Material and creation flags the saver tells media apart by.
constexpr uint32_t kMaterialRecorded = SI_FLAG_RAM;
// Compared as a whole mask in CopyAudioSource: all of these bits must be set together, since a
// plain disk file may carry some of them.
constexpr uint32_t kMaterialReaderAudio = SI_FLAG_EXTERNAL_READER | SI_FLAG_WAVFILE | SI_FLAG_DISK;
// In HandleSourceProject this bit takes a video away from CopyVideoSource and leaves it to the
// copyOtherMedia option.
constexpr uint32_t kMaterialOtherReader = 0x20000;
constexpr uint32_t kAudioFromVideo = 0x2000000;  // pi_Flags: the audio was taken from a video
// The track keeps its own caption rather than the "Track:" label.
constexpr uint32_t kTrackOwnCaption = 0x800;

using Text = std::array<char, kProjektPathSize>;

// Copies the whole array, including the bytes behind the terminator, so that Put restores the
// field exactly.
Text Copy(const char (&field)[kProjektPathSize]) {
    Text t;
    std::memcpy(t.data(), field, t.size());
    return t;
}

void Put(char (&field)[kProjektPathSize], const Text& t) { std::memcpy(field, t.data(), t.size()); }

// Text that does not fit together with its terminator is refused and the field keeps its old
// content: a field of 260 bytes takes at most 259 characters. Callers that ignore the result rely
// on lengths checked earlier or accept the old value.
bool Store(char* field, size_t size, const std::string& text) {
    if (text.size() >= size) return false;
    std::memcpy(field, text.c_str(), text.size() + 1);
    return true;
}

std::string Join(const std::string& folder, const std::string& name) {
    // Without this, a bare name would become a path in the root directory.
    if (folder.empty()) return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing separator, so FolderOf and NameOf together give the path back: "a/b.wav"
// splits into "a/" and "b.wav". A bare name has an empty folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with its extension replaced (or added).
std::string WithExtension(const std::string& path, const char* extension) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of("/\\");
    // A dot counts only behind the last separator: "a.b/clip" with ".jpx" becomes "a.b/clip.jpx",
    // not "a.jpx".
    const bool hasDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasDot ? path.substr(0, dot) : path) + extension;
}

// The existing file of that title with the extension in either case, or empty.
std::string ExistingVariant(const std::string& path, const char* upper, const char* lower) {
    // Where the file system tells case apart, both spellings may exist; the upper-case one then
    // wins.
    for (const char* ext : {upper, lower}) {
        const std::string candidate = WithExtension(path, ext);
        if (plat::IsRegularFile(candidate)) return candidate;
    }
    return std::string();
}

bool EndsWith(const std::string& path, const char* extension) { return plat::EndsWithNoCase(path, extension); }

bool SameNameAndFolder(const ProjektInfo* a, const ProjektInfo* b) {
    return std::strcmp(a->pi_FileName, b->pi_FileName) == 0 && std::strcmp(a->pi_DirName, b->pi_DirName) == 0;
}

// Asks the file system instead of comparing text, so another spelling of the path or a link to the
// same folder also matches. A folder that does not exist sets the error code and counts as
// different.
bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code ec;
    return !a.empty() && !b.empty() && std::filesystem::equivalent(a, b, ec) && !ec;
}

std::string FullPath(const ProjektInfo* pi) { return Join(pi->pi_DirName, pi->pi_FileName); }

// Goes through the ordinary tracks first, then the master track. The next object is read after fn
// returns, so fn must not unlink or free the one it is given.
template <typename Fn>
void ForEachObject(ProjektInfo* project, Fn fn) {
    for (NodeList* list : {&project->pi_SampleInfoList, &project->pi_MasterList})
        for (auto* si = ListFirstAs<SampleInfo>(list); si != nullptr; si = ListNextAs(si))
            for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr; ple = ListNextAs(ple))
                fn(si, ple);
}

// The result is a snapshot in list order; CollectMedia uses its positions to tell earlier projects
// from later ones.
std::vector<ProjektInfo*> LoadedWaveProjects() {
    std::vector<ProjektInfo*> out;
    if (SampleBase* root = GetSampleBase())
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            out.push_back(pi);
    return out;
}

}  // namespace

// What the save changed, kept so that a failure can put it all back: the
// names of the projects and wave projects, the tracks' flags, the objects'
// media names and the files the save made.
struct CProjectSaver::Undo {
    struct Wave {
        ProjektInfo* pi;
        Text fileName, dirName, source, originalForHdp, parentVideo;
    };
    struct Project {
        ProjektInfo* pi;
        Text fileName, dirName;
        int32_t changeCount;
        // Tracks and objects are held by pointer, so none of them may be freed between
        // RememberProject and the restore.
        std::vector<std::pair<SampleInfo*, uint32_t>> trackFlags;
        std::vector<std::pair<PlayListEntry*, std::string>> objectNames;
    };
    std::vector<Wave> waves;
    std::vector<Project> projects;
    // In order of creation. A path belongs here only once its file has been written, because
    // Restore deletes whatever is listed.
    std::vector<std::string> created;
    std::string createdFolder;  // the target folder, when the save made it

    // Must run before the first change to the wave project. Later calls for the same one do
    // nothing; otherwise a second step would overwrite the original names with those the first
    // step had already changed.
    void RememberWave(ProjektInfo* pi) {
        for (const Wave& w : waves)
            if (w.pi == pi) return;
        waves.push_back({pi, Copy(pi->pi_FileName), Copy(pi->pi_DirName), Copy(pi->pi_SourceFileName),
                         Copy(pi->pi_OriginalFileNameForHDP), Copy(pi->pi_ParentVideoFilePath)});
    }
    void RememberProject(ProjektInfo* pi) {
        Project p{pi, Copy(pi->pi_FileName), Copy(pi->pi_DirName), pi->pi_ChangeCount, {}, {}};
        for (NodeList* list : {&pi->pi_SampleInfoList, &pi->pi_MasterList})
            for (auto* si = ListFirstAs<SampleInfo>(list); si != nullptr; si = ListNextAs(si))
                p.trackFlags.emplace_back(si, si->si_TrackFlags);
        ForEachObject(pi, [&](SampleInfo*, PlayListEntry* ple) { p.objectNames.emplace_back(ple, ple->ple_SourceFileName); });
        projects.push_back(std::move(p));
    }
    // The arrangement as it was: tracks and objects (not its names).
    static void RestoreArrangement(const Project& p) {
        for (const auto& [si, flags] : p.trackFlags) si->si_TrackFlags = flags;
        for (const auto& [ple, name] : p.objectNames) Store(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, name);
    }
    void Restore() {
        for (const Wave& w : waves) {
            Put(w.pi->pi_FileName, w.fileName);
            Put(w.pi->pi_DirName, w.dirName);
            Put(w.pi->pi_SourceFileName, w.source);
            Put(w.pi->pi_OriginalFileNameForHDP, w.originalForHdp);
            Put(w.pi->pi_ParentVideoFilePath, w.parentVideo);
        }
        for (const Project& p : projects) {
            Put(p.pi->pi_FileName, p.fileName);
            Put(p.pi->pi_DirName, p.dirName);
            p.pi->pi_ChangeCount = p.changeCount;
            RestoreArrangement(p);
        }
        // Only files this save made go: never one that was there before.
        for (auto it = created.rbegin(); it != created.rend(); ++it) plat::DeleteFile(*it);
        // The folder goes last, once the files made in it have been deleted.
        if (!createdFolder.empty()) plat::RemoveFolder(createdFolder);
        // Emptying the lists makes a second Restore a no-op.
        waves.clear();
        projects.clear();
        created.clear();
        createdFolder.clear();
    }
    // A missing target folder is made (its parent must exist).
    bool MakeFolder(const std::string& folder) {
        // An existing folder returns here without being noted in createdFolder, so a failed save
        // does not remove it.
        if (plat::PathExists(folder)) return true;
        if (!plat::CreateFolder(folder)) return false;
        createdFolder = folder;
        return true;
    }
};

// Finds names that do not exist yet for a project file and, when given, its media file. Both get
// the same number so that they stay a recognisable pair: if "Clip.HDP" exists but "Clip.mpg" does
// not, the result is still "Clip_001.HDP" and "Clip_001.mpg". When no number is free, both strings
// keep their old values.
HRESULT CProjectSaver::MakeUniqueTargetNames(std::string& path, std::string* second) {
    const auto taken = [](const std::string& p) { return !p.empty() && plat::PathExists(p); };
    // An empty path is never taken, so a project without media is judged by its project name
    // alone.
    if (!taken(path) && (second == nullptr || !taken(*second))) return S_OK;
    const auto numbered = [](const std::string& p, int n) {
        const CProjectFileName name(p);
        char number[8];
        std::snprintf(number, sizeof number, "_%03d", n);
        // Built by joining: the user's title is never a format.
        return name.Folder() + name.Title() + number + name.Extension();
    };
    for (int n = 1; n <= kMaxTargetNumber; ++n) {
        const std::string first = numbered(path, n);
        // An empty second path stays empty instead of turning into a bare "_001".
        const std::string other = second != nullptr && !second->empty() ? numbered(*second, n) : std::string();
        if (taken(first) || taken(other)) continue;
        path = first;
        if (second != nullptr) *second = other;
        return S_OK;
    }
    return E_FAIL;
}

// Checks the arguments, makes the folder and leaves the work to SaveOne. The Undo lives for just
// this call: any failure code from below leads to Restore here, so the inner steps simply return
// and clean up nothing themselves.
HRESULT CProjectSaver::SaveProjectWithMedia(const char* folder, const SaveWithMediaOptions* options) {
    if (project_ == nullptr || project_->pi_Type != PI_TYPE_VIRTUAL) return E_FAIL;
    if (folder == nullptr) return E_POINTER;
    if (*folder == '\0') return E_FAIL;
    // Into its own folder the save would rewrite the user's project file.
    if (SameFolder(folder, project_->pi_DirName)) return E_INVALIDARG;
    folder_ = folder;
    // The targets are built by plain concatenation with folder_, so it has to end in a slash.
    if (folder_.back() != '/') folder_ += '/';
    // Without options the saver keeps those it already holds.
    if (options != nullptr) options_ = *options;
    Undo undo;
    // A listing run creates no folder.
    const HRESULT hr = ListOnly() || undo.MakeFolder(folder_) ? SaveOne(project_, undo) : E_FAIL;
    if (FAILED(hr)) undo.Restore();
    return hr;
}

// Saves one arrangement in a fixed order: remember its state, collect the used sources, copy their
// media, point the wave projects at the copies, then write the project file. Copying has to come
// first because it reads the original paths that relinking overwrites, and the file comes last so
// that it names the copies.
HRESULT CProjectSaver::SaveOne(ProjektInfo* project, Undo& undo) {
    // Tested up front, so storing folder_ in pi_DirName below cannot be refused.
    if (folder_.size() >= sizeof project->pi_DirName) return E_FAIL;
    undo.RememberProject(project);
    // An index, not a reference: a later push_back may move the elements of undo.projects.
    const size_t arrangement = undo.projects.size() - 1;
    if (!IsBinProjekt(project)) Store(project->pi_DirName, sizeof project->pi_DirName, folder_);

    used_ = CollectUsedSources(project);
    if (options_.capitalizeNames == 1) {
        for (size_t i = 0; i < used_.size(); ++i) {
            ProjektInfo* r = used_[i];
            if (std::any_of(used_.begin(), used_.begin() + static_cast<ptrdiff_t>(i),
                            [&](const ProjektInfo* o) { return SameNameAndFolder(o, r); }))
                continue;
            // Remembered before the title changes; RelinkWaveProjects asks again later, but this
            // first snapshot is the one that holds the user's spelling.
            undo.RememberWave(r);
            CProjectFileName name(r->pi_FileName);
            name.CapitalizeTitle();
            Store(r->pi_FileName, sizeof r->pi_FileName, name.Path());
        }
    }
    for (auto* si = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (si->si_PlayListEntryCount > 0) si->si_TrackFlags |= kTrackOwnCaption;

    HRESULT hr = CollectMedia(undo);
    if (SUCCEEDED(hr)) hr = RelinkWaveProjects(project, undo);
    if (SUCCEEDED(hr) && options_.skipProjectFile == 0) {
        const std::string path = FullPath(project);
        files_.push_back(path);
        // Asked before writing, since afterwards the path would exist in any case. A file that was
        // already there is overwritten but not listed for deletion.
        const bool existed = plat::PathExists(path);
        if (!SaveVirtualProjectFile(project, 0)) {
            hr = E_FAIL;
        } else {
            if (!existed) undo.created.push_back(path);
            SetChangeCount(project, 0);
        }
    }
    if (SUCCEEDED(hr) && options_.relinkTemporarily == 1) {
        // The file on disk now holds the copies' names, so the objects and track flags in memory
        // can return to their former values. The views are reset and redrawn after that, not
        // before, so that they show the restored state.
        Undo::RestoreArrangement(undo.projects[arrangement]);
        ProjectServices().ResetProjectViews(project);
        ProjectServices().RedrawArrangement(project, 0);
    }
    return hr;
}

// Decides for each used wave project whether it needs a copy of its own. It leaves three results
// for RelinkWaveProjects: entries_ with source and target paths, groups_ joining projects of the
// same file, and sharedCopies_ for those served by another entry's media. The first two steps
// below clear only the last two; entries_ carries over, so in a movie a later arrangement finds
// what an earlier one has copied.
HRESULT CProjectSaver::CollectMedia(Undo& undo) {
    groups_.clear();
    sharedCopies_.clear();
    const std::vector<ProjektInfo*> loaded = LoadedWaveProjects();
    const std::unordered_set<const ProjektInfo*> used(used_.begin(), used_.end());
    ISaverServices& services = SaverServices();
    services.BeginSaveProgress(LoadStringLogged(kStringSaving), static_cast<int32_t>(loaded.size()));
    // The destructor ends the progress display on each way out, including the early return when a
    // source fails.
    struct CloseProgress {
        ISaverServices& services;
        ~CloseProgress() { services.EndSaveProgress(); }
    } closeProgress{services};
    int32_t group = 0;
    for (size_t i = 0; i < loaded.size(); ++i) {
        ProjektInfo* r = loaded[i];
        services.StepSaveProgress(static_cast<int32_t>(i + 1));
        if (used.count(r) == 0) continue;
        // A wave project of the same file as an earlier one is served by its entry.
        if (std::any_of(loaded.begin(), loaded.begin() + static_cast<ptrdiff_t>(i),
                        [&](const ProjektInfo* o) { return used.count(o) != 0 && SameNameAndFolder(o, r); }))
            continue;
        if (groups_.count(r) != 0) continue;
        const uint32_t material = GetProjektSampleFlags(r);
        // Already copied for an earlier arrangement of the same saver.
        if (EntryOf(r) != nullptr) continue;
        // A picture, or a video, whose file another entry copies already shares that copy.
        const auto sharing = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) {
            if (e.sourceMedia.empty() || e.sourceMedia != r->pi_SourceFileName) return false;
            // A picture may share the copy of any entry with the same source path, but a video
            // only that of another video; audio using the video's file still gets its own entry.
            return (material & SI_FLAG_PICTURE) != 0 ||
                   ((material & SI_FLAG_VIDEO) != 0 && (GetProjektSampleFlags(e.project) & SI_FLAG_VIDEO) != 0);
        });
        if (sharing != entries_.end()) {
            // Neither an entry nor a group is made here, which is how RelinkWaveProjects later
            // recognises this case.
            sharedCopies_[r] = sharing->targetMedia;
            continue;
        }
        const HRESULT hr = HandleSourceProject(r, undo);
        if (FAILED(hr)) return hr;
        // Starting at i is enough, since an earlier match would have skipped r above. With A, B
        // and a second A loaded, both A projects get group 0 and B gets group 1.
        for (size_t j = i; j < loaded.size(); ++j)
            if (used.count(loaded[j]) != 0 && SameNameAndFolder(loaded[j], r)) groups_[loaded[j]] = group;
        ++group;
    }
    return S_OK;
}

// Works out the target paths, copies by kind of material and records the entry. A project may
// carry several flags, so the order of the tests matters: audio with SI_FLAG_RAM is caught first,
// a picture comes before a video, and SI_FLAG_DISK counts only when nothing else matched.
HRESULT CProjectSaver::HandleSourceProject(ProjektInfo* r, Undo& undo) {
    const uint32_t flags = r->pi_CreateFlags;
    // Success without an entry: SaveVirtualProjectFile treats titles as held in the project
    // itself.
    if ((flags & SI_FLAG_TITLE) != 0) return S_OK;
    Entry entry;
    entry.project = r;
    entry.sourceProject = FullPath(r);
    entry.sourceMedia = r->pi_SourceFileName;
    entry.targetProject = folder_ + NameOf(entry.sourceProject);
    if (!entry.sourceMedia.empty()) entry.targetMedia = folder_ + NameOf(entry.sourceMedia);
    // The targets are settled before any byte is copied, so the copies do not land on existing
    // files of these names.
    if (FAILED(MakeUniqueTargetNames(entry.targetProject, &entry.targetMedia))) return E_FAIL;
    // Both paths later go into fixed fields. An overlong one fails here, where Store would
    // silently keep the old path and the saved project would point outside the folder.
    if (entry.targetProject.size() >= kProjektPathSize || entry.targetMedia.size() >= kProjektPathSize) return E_FAIL;

    HRESULT hr = S_OK;
    if ((flags & SI_FLAG_RAM) != 0) hr = CopyAudioSource(entry, r, undo);
    else if ((flags & SI_FLAG_MIDI) != 0) hr = S_OK;
    else if ((flags & SI_FLAG_PICTURE) != 0) hr = CopyPictureSource(entry, undo);
    else if ((flags & SI_FLAG_VIDEO) != 0 && (flags & kMaterialOtherReader) == 0) hr = CopyVideoSource(entry, r, undo);
    else if ((flags & (SI_FLAG_SYNTH | SI_FLAG_3D_EFFECT)) != 0) hr = S_OK;
    else if ((flags & kMaterialOtherReader) != 0)
        hr = options_.copyOtherMedia == 1 ? CopyEntryFile(entry.sourceMedia, entry.targetMedia, undo) : S_OK;
    else if ((flags & SI_FLAG_DISK) != 0) hr = CopyAudioSource(entry, r, undo);
    if (FAILED(hr)) return hr;

    // Recorded only after copying succeeded, because CopyAudioSource may still replace the targets
    // in the entry, for a conversion or a WAV file found beside the media.
    const auto own = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.project == r; });
    if (own != entries_.end()) *own = std::move(entry);
    else entries_.push_back(std::move(entry));
    return S_OK;
}

HRESULT CProjectSaver::CopyEntryFile(const std::string& from, const std::string& to, Undo& undo) {
    // The source is listed before the copy is tried, so a listing run reports the same path a real
    // run would read.
    files_.push_back(from);
    if (ListOnly()) return S_OK;
    // The display runs from 0 to 1000, the scale on which the copy's callback passes its share. It
    // is closed before the result is examined, so a failed copy does not leave it open.
    OpenStatusProgress(0, 1000, kStringSaving, 0, 0, kProgressRemainingTime);
    const bool copied = SaverServices().CopyMediaFile(from, to, [](int32_t share) { SetStatusProgress(share); });
    CloseStatusProgress();
    if (!copied) return E_FAIL;
    undo.created.push_back(to);
    return S_OK;
}

// Chooses among leaving the file alone, copying it, writing it from memory and converting it. The
// entry is passed by reference because the last case, and the WAV found beside compressed media,
// give the copy another name than HandleSourceProject planned.
HRESULT CProjectSaver::CopyAudioSource(Entry& entry, ProjektInfo* r, Undo& undo) {
    // Needs all the bits of the mask; testing for any one of them would also skip ordinary disk
    // audio.
    if ((GetProjektSampleFlags(r) & kMaterialReaderAudio) == kMaterialReaderAudio) return S_OK;
    if ((r->pi_Flags & kAudioFromVideo) != 0) {
        if (ListOnly()) {
            if (plat::IsRegularFile(r->pi_OriginalFileNameForHDP)) files_.push_back(r->pi_OriginalFileNameForHDP);
            return S_OK;
        }
        // Audio taken from a video is looked for as a WAV file with the title of the source media.
        // Finding none is no failure: the save goes on without copying anything for it.
        const std::string wave = ExistingVariant(entry.sourceMedia, ".WAV", ".wav");
        return wave.empty() ? S_OK : CopyEntryFile(wave, folder_ + NameOf(wave), undo);
    }
    if ((r->pi_CreateFlags & kMaterialRecorded) != 0 && !plat::IsRegularFile(entry.sourceMedia)) {
        // Audio held only in memory is written as a WAV file into the folder.
        if (options_.audioMode != 1) return E_NOTIMPL;
        if (ListOnly()) return S_OK;
        undo.RememberWave(r);
        // SaveWaveProjekt gets no path, only the project, so folder and name must be set to the
        // target first. If either does not fit, nothing is written and Undo puts the old names
        // back.
        if (!Store(r->pi_DirName, sizeof r->pi_DirName, FolderOf(entry.targetProject)) ||
            !Store(r->pi_FileName, sizeof r->pi_FileName, NameOf(entry.targetProject)) ||
            !ProjektSaveServices().SaveWaveProjekt(r))
            return E_FAIL;
        undo.created.push_back(entry.targetProject);
        return S_OK;
    }
    if (options_.audioMode == 1) {
        // A WAV file beside compressed media is the better copy.
        if (!EndsWith(entry.sourceMedia, ".WAV")) {
            const std::string wave = ExistingVariant(entry.sourceMedia, ".WAV", ".wav");
            // If this copy fails, the compressed original is copied below instead of giving up.
            if (!wave.empty() && SUCCEEDED(CopyEntryFile(wave, folder_ + NameOf(wave), undo))) {
                // Relinking reads the target from the entry, so it has to name the file really
                // copied: for "song.mp3" with "song.WAV" beside it, that is "song.WAV" in the
                // target folder.
                entry.targetMedia = folder_ + NameOf(wave);
                return S_OK;
            }
        }
        return CopyEntryFile(entry.sourceMedia, entry.targetMedia, undo);
    }
    if (ListOnly()) {
        files_.push_back(entry.sourceMedia);
        return S_OK;
    }
    std::string converted;
    // An empty result name counts as failure even when the call reports success, since there would
    // be nothing to link to.
    if (FAILED(SaverServices().ConvertMedia(options_.audioMode, entry.targetMedia, entry.sourceMedia,
                                            options_.capitalizeNames == 1, converted)) ||
        converted.empty())
        return E_FAIL;
    undo.created.push_back(converted);
    entry.targetMedia = converted;
    // The project file takes its title from the converter's result, not from the earlier plan: a
    // converted "take_2.ogg" leads to "take_2.HDP".
    entry.targetProject = WithExtension(converted, ".HDP");
    return S_OK;
}

HRESULT CProjectSaver::CopyPictureSource(Entry& entry, Undo& undo) {
    if (options_.pictureMode != 1) return E_NOTIMPL;
    HRESULT hr = CopyEntryFile(entry.sourceMedia, entry.targetMedia, undo);
    // This companion belongs to the wave project file, not to the picture, so it is searched
    // beside the former and named after its target. Without one, the picture alone is enough.
    const std::string companion = WithExtension(entry.sourceProject, ".jpx");
    if (SUCCEEDED(hr) && plat::IsRegularFile(companion))
        hr = CopyEntryFile(companion, WithExtension(entry.targetProject, ".jpx"), undo);
    return hr;
}

HRESULT CProjectSaver::CopyVideoSource(Entry& entry, ProjektInfo* r, Undo& undo) {
    // The reader is reopened before the mode is checked and before the copy needs the file.
    if (!plat::IsRegularFile(entry.sourceMedia)) SaverServices().ReopenMediaReader(r);
    if (options_.videoMode != 1) return E_NOTIMPL;
    HRESULT hr = CopyEntryFile(entry.sourceMedia, entry.targetMedia, undo);
    const std::string description = WithExtension(entry.sourceMedia, ".AVD");
    // The description follows the name of the copied media: when that had to become
    // "Clip_001.mpg", the file is written as "Clip_001.AVD".
    if (SUCCEEDED(hr) && plat::IsRegularFile(description))
        hr = CopyEntryFile(description, WithExtension(entry.targetMedia, ".AVD"), undo);
    return hr;
}

// The wave project reads its media from the copy another entry made: the
// saved project then never reaches outside the folder for it.
void CProjectSaver::RepointToSharedCopy(ProjektInfo* r, Undo& undo) {
    const auto shared = sharedCopies_.find(r);
    // Projects without a shared copy end here as well, so the caller need not tell the two cases
    // apart.
    if (shared == sharedCopies_.end() || ListOnly()) return;
    undo.RememberWave(r);
    // pi_FileName keeps its value; only the folder and the media path move to the copy.
    Store(r->pi_DirName, sizeof r->pi_DirName, FolderOf(shared->second));
    Store(r->pi_SourceFileName, sizeof r->pi_SourceFileName, shared->second);
}

// The pointer leads into entries_ and is valid only until that vector changes. RelinkWaveProjects
// adds no entries, so it may hold on to it.
const CProjectSaver::Entry* CProjectSaver::EntryOf(const ProjektInfo* r) const {
    for (const Entry& e : entries_)
        if (e.project == r) return &e;
    return nullptr;
}

// Gives the used wave projects the target names from CollectMedia and writes their project files.
// Each project finds its entry in one of three ways: its own, that of another project in the same
// group, or none, in which case only a shared copy can apply.
HRESULT CProjectSaver::RelinkWaveProjects(ProjektInfo* project, Undo& undo) {
    const std::unordered_set<const ProjektInfo*> used(used_.begin(), used_.end());
    for (ProjektInfo* r : LoadedWaveProjects()) {
        if (used.count(r) == 0 || (r->pi_CreateFlags & SI_FLAG_TITLE) != 0) continue;
        const Entry* entry = EntryOf(r);
        if (entry == nullptr) {
            const auto group = groups_.find(r);
            if (group == groups_.end()) {
                RepointToSharedCopy(r, undo);
                continue;
            }
            // The assignment inside the condition is intended: entry becomes non-null only
            // together with the break, so a null after the loop means that nobody in the group has
            // an entry.
            for (const auto& [other, number] : groups_)
                if (number == group->second && other != r && (entry = EntryOf(other)) != nullptr) break;
            if (entry == nullptr) continue;
        }
        // Project files in other formats are not added here.
        if (EndsWith(entry->sourceProject, ".HDP")) files_.push_back(entry->sourceProject);
        if (ListOnly()) continue;
        // Has to precede the first Store below. For projects already remembered by an earlier step
        // it changes nothing.
        undo.RememberWave(r);
        Store(r->pi_DirName, sizeof r->pi_DirName, FolderOf(entry->targetProject));
        Store(r->pi_FileName, sizeof r->pi_FileName, NameOf(entry->targetProject));
        // A project without media keeps its source field; storing the empty target would erase it.
        if (!entry->targetMedia.empty()) Store(r->pi_SourceFileName, sizeof r->pi_SourceFileName, entry->targetMedia);
        if (options_.relinkTemporarily == 1) {
            // An original name ending in ".WAV" is emptied, any other is replaced by the copied
            // media path.
            const std::string hdpTarget = EndsWith(r->pi_OriginalFileNameForHDP, ".WAV") ? std::string() : entry->targetMedia;
            Store(r->pi_OriginalFileNameForHDP, sizeof r->pi_OriginalFileNameForHDP, hdpTarget);
            if ((r->pi_Flags & kAudioFromVideo) != 0)
                Store(r->pi_ParentVideoFilePath, sizeof r->pi_ParentVideoFilePath, entry->targetMedia);
            // The objects carry the media path themselves, so they are changed along with their
            // wave project. SaveOne takes this back after writing the file.
            ForEachObject(project, [&](SampleInfo*, PlayListEntry* ple) {
                if (ple->ple_Projekt == r) Store(ple->ple_SourceFileName, sizeof ple->ple_SourceFileName, entry->targetMedia);
            });
        }
        if (EndsWith(entry->targetProject, ".HDP")) {
            const bool existed = plat::PathExists(entry->targetProject);
            // Written last, when the fields above already name the copies. The test for an
            // existing file is made just before, for otherwise Undo could not tell a new file from
            // an overwritten one.
            if (!ProjektSaveServices().SaveWaveProjekt(r)) return E_FAIL;
            if (!existed) undo.created.push_back(entry->targetProject);
        }
    }
    return S_OK;
}

// Runs SaveOne for the shown arrangements and the bin, then writes the disc project beside them.
// One Undo spans the whole movie, so when the third arrangement fails, the first two are put back
// as well.
HRESULT CProjectSaver::SaveMovieWithMedia(ProjektInfo* disc, const char* folder, const SaveWithMediaOptions* options) {
    SampleBase* root = GetSampleBase();
    if (disc == nullptr || root == nullptr) return E_FAIL;
    if (folder == nullptr) return E_POINTER;
    if (*folder == '\0') return E_FAIL;
    // The projects are gathered before any of them is saved, so the saving loop does not depend on
    // the root list staying unchanged.
    std::vector<ProjektInfo*> projects;
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (IsShownProjekt(pi) || IsBinProjekt(pi)) projects.push_back(pi);
    if (projects.empty()) return E_FAIL;
    folder_ = folder;
    if (folder_.back() != '/') folder_ += '/';
    if (options != nullptr) options_ = *options;

    const Text discFolder = Copy(disc->pi_DirName), discName = Copy(disc->pi_FileName);
    Undo undo;
    HRESULT hr = ListOnly() || undo.MakeFolder(folder_) ? S_OK : E_FAIL;
    for (ProjektInfo* pi : projects) {
        if (FAILED(hr)) break;
        project_ = pi;
        if (FAILED(hr = SaveOne(pi, undo))) break;
    }
    // The saver holds no project after a movie save, so a following SaveProjectWithMedia on it
    // returns E_FAIL.
    project_ = nullptr;
    if (SUCCEEDED(hr)) {
        files_.push_back(Join(disc->pi_DirName, disc->pi_FileName));
        if (!ListOnly()) {
            const std::string target = folder_ + disc->pi_FileName;
            // Asked before the write for the same reason as in SaveOne: a disc project file that
            // was already there must not be deleted by Undo.
            const bool existed = plat::PathExists(target);
            if (!SaverServices().SaveDiscProject(disc, target)) {
                hr = E_FAIL;
            } else {
                if (!existed) undo.created.push_back(target);
                // The program goes on with the user's media, not the copies.
                for (const Entry& e : entries_) {
                    Store(e.project->pi_DirName, sizeof e.project->pi_DirName, FolderOf(e.sourceProject));
                    Store(e.project->pi_FileName, sizeof e.project->pi_FileName, NameOf(e.sourceProject));
                    Store(e.project->pi_SourceFileName, sizeof e.project->pi_SourceFileName, e.sourceMedia);
                }
            }
        }
    }
    if (FAILED(hr)) undo.Restore();
    // Done on success and failure alike, as Autosave also does around SaveDiscProject.
    Put(disc->pi_DirName, discFolder);
    Put(disc->pi_FileName, discName);
    return hr;
}

// Writes the arrangement's project file after checking path, type and sources. Each refusal
// returns false; the checks for a CD path, a wrong type and an unsavable source also tell the user
// why.
bool SaveVirtualProjectFile(ProjektInfo* project, uint32_t flags) {
    if (project == nullptr) return false;
    char path[kProjektPathSize];
    if (!GetProjektFullPath(project, path, sizeof path)) return false;
    if (ProjectLookupServices().IsCdromPath(path)) {
        ShowMessageText(FormatRuntimeArgs(LoadStringLogged(kStringCdromPath).c_str(), path).c_str(),
                        MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (project->pi_Type != PI_TYPE_VIRTUAL) {
        ShowMessageID(kStringOnlyRamOrHd, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    const PhysicalProjectTable used = CollectUsedSources(project);
    // The value 4 skips writing the recordings; the check of the sources below still runs.
    if (flags != 4) {
        // Recorded audio the program holds is written before the project names it.
        for (ProjektInfo* r : used) {
            // Only recordings with unsaved changes are written. The first one that fails stops the
            // save before the project file is touched.
            if (GetChangeCount(r) == 0 || (GetProjektSampleFlags(r) & kMaterialRecorded) == 0) continue;
            if (!ProjektSaveServices().SaveWaveProjekt(r)) return false;
            SetProjectSavedFlag(r, 1);
        }
    }
    // A project file merely refers to its sources, so each must be found again on loading: held in
    // the project, marked as saved, or present as a file. MIDI without its array in memory falls
    // through to the file tests.
    const auto savable = [](const ProjektInfo* source) {
        const uint32_t material = GetProjektSampleFlags(source);
        if ((material & SI_FLAG_MIDI) != 0 && source->pi_MidiArray != nullptr) return true;
        if ((material & SI_FLAG_TITLE) != 0 || source->pi_Type == PI_TYPE_TITLE) return true;  // held in the project
        return IsProjectSaved(source) || plat::IsRegularFile(FullPath(source)) ||
               plat::IsRegularFile(source->pi_SourceFileName);
    };
    const ProjektInfo* unsavable = nullptr;
    // Runs after the recordings were written, so they are judged by their new state. Only the
    // first unsavable source is kept, which limits the user to one message however many there are.
    ForEachObject(project, [&](SampleInfo*, PlayListEntry* ple) {
        if (unsavable == nullptr && ple->ple_Projekt != nullptr && !savable(ple->ple_Projekt)) unsavable = ple->ple_Projekt;
    });
    if (unsavable != nullptr) {
        ShowMessageText(FormatRuntimeArgs(LoadStringLogged(kStringCannotSaveFile).c_str(), unsavable->pi_FileName).c_str(),
                        MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return ProjektSaveServices().WriteProjectFile(project, 0);
}

HRESULT SaveProjectIntoFolder(ProjektInfo* project) {
    if (project == nullptr) return E_FAIL;
    std::string folder;
    // S_FALSE passes the SUCCEEDED test, so a caller that must know whether anything was saved has
    // to compare with S_OK.
    if (!SaverServices().AskMediaTargetFolder(project, folder)) return S_FALSE;
    CProjectSaver saver(project);
    const std::string name = project->pi_FileName;
    // The null options leave the saver with its own defaults.
    const HRESULT hr = saver.SaveProjectWithMedia(folder.c_str(), nullptr);
    if (FAILED(hr)) {
        ShowMessageText(FormatRuntimeArgs(LoadStringLogged(kStringCannotSaveFile).c_str(), Join(folder, name)).c_str(),
                        MB_OK | MB_ICONEXCLAMATION);
    } else {
        ProjectServices().UpdateMainFrameTitle();
        ProjectServices().RedrawArrangement(project, 0);
    }
    return hr;
}
