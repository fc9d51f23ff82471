// REPLACE: the material goes into the virtual clip, then takes the place of
// the object at the drop place (or of the selected objects).

#include "model/insert/add_file_replace.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <string>

#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/replace_objects.h"
#include "model/objects/object_queries.h"
#include "model/placement/add_file_log.h"
#include "model/records/project_services.h"

namespace {

// Only the path is filled in; the remaining fields keep the defaults of FileToAdd. That lets a
// list of paths use the same clip loading call as a single file.
FileToAdd WholeFile(const std::string& path) {
    FileToAdd file;
    file.path = path;
    return file;
}

// Reads pi without testing it, so callers check the project for null first. With 4 tracks, the
// indices 0 to 3 pass.
bool TrackIndexInside(const ProjektInfo* pi, int32_t track) { return track >= 0 && track < pi->pi_SampleInfoCount; }

// The result of a list: 0 when every file went in, 1 when some did, else
// the first failure.
HRESULT ListResult(size_t total, size_t succeeded, HRESULT firstFailure) {
    // With three files, three successes give S_OK and two give S_FALSE. S_FALSE passes SUCCEEDED,
    // so the callers still run FinishAdd after a partial success; only a list in which nothing
    // went in returns a failure code.
    if (succeeded == total) return S_OK;
    return succeeded > 0 ? S_FALSE : firstFailure;
}

}  // namespace

// Loads the file into the clip, then leaves the choice between replacing and pasting to
// ReplaceOrPaste. A load failure becomes a plain E_FAIL, while a placement failure is passed on
// unchanged. FinishAdd runs only once the material is in the arrangement.
HRESULT CAddFileToArrangementReplace::Add(const FileToAdd& file, ProjektInfo* target, int32_t position,
                                          int32_t track, uint32_t flags) {
    if (target == nullptr || !TrackIndexInside(target, track)) return E_INVALIDARG;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    const HRESULT placed = ReplaceOrPaste(m_clip, target, position, track, flags);
    if (FAILED(placed)) return placed;
    FinishAdd(target, flags);
    return S_OK;
}

// Loads and places the files one at a time, with toReplace walking along the track. If two objects
// stand from the drop place onwards and three files come in, the first two files replace the
// objects and the third is pasted behind the track's content. A file that fails does not end the
// loop, but a failed search for the first object does.
HRESULT CAddFileToArrangementReplace::Add(std::span<const std::string> paths, ProjektInfo* target,
                                          int32_t position, int32_t track, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    if (paths.size() == 1) return Add(WholeFile(paths.front()), target, position, track, flags);
    if (target == nullptr || !TrackIndexInside(target, track)) return E_INVALIDARG;

    // The files replace the object at the place and the objects following
    // it on the track; once the track runs out they go behind its content.
    uint32_t placeFlags = flags;
    PlayListEntry* toReplace = nullptr;
    SampleInfo* toReplaceTrack = nullptr;
    size_t succeeded = 0;
    HRESULT firstFailure = S_OK;
    for (size_t i = 0; i < paths.size(); ++i) {
        const char* path = paths[i].c_str();
        // A guard of its own for each round, so one file's material is gone from the clip before
        // the next is loaded.
        CVirtClipUse use(m_clip);
        const bool loaded = SUCCEEDED(m_clip.AddFile(WholeFile(paths[i]), 0, 0, 0));
        // The search takes the loaded clip as an argument, so it can only run after a successful
        // load, and it runs for the first file only. If that file does not load, toReplace stays
        // null and the later files are pasted.
        if (i == 0 && loaded) {
            const HRESULT found =
                FindObjectToReplace(m_clip, &toReplace, &toReplaceTrack, target, position, track, placeFlags);
            if (FAILED(found)) {
                INSERT_MODE_LOG("%s(%ld) CAddFileToArrangementReplace::Add:  ERROR finding PLE to replace\n");
                return found;
            }
        }
        HRESULT hr = E_FAIL;
        if (loaded && toReplace != nullptr) {
            // The successor has to be read before Replace takes the object out of the track.
            // Objects linked to the replaced one are passed over, so they do not become the next
            // target.
            PlayListEntry* next = NextObjectSkipLinked(toReplace);
            // Each step is placed with kAddNoUndo; FinishAdd gets the caller's own flags once,
            // after the whole list.
            hr = m_clip.Replace(toReplace, toReplaceTrack, target, placeFlags | kAddNoUndo);
            toReplace = next;
            // That was the last object, so the end of the content is measured after the
            // replacement and the next file starts behind the new material. From here position is
            // a time and no longer a slot number, which is why the storyboard flag must go.
            if (next == nullptr) {
                position = TrackContentEnd(target, track);
                placeFlags &= ~kAddStoryboard;
            }
            if (SUCCEEDED(hr))
                INSERT_MODE_LOG("%s(%ld) CAddFileToArrangementReplace::Add:  INFO replaced PLE with file %s\n", path);
        } else if (loaded) {
            // Nothing to replace while position is still a slot number: the end of the track's
            // content serves as the time instead. Clearing the flag keeps this from happening
            // again for the next file.
            if ((placeFlags & kAddStoryboard) != 0) {
                position = TrackContentEnd(target, track);
                placeFlags &= ~kAddStoryboard;
            }
            hr = m_clip.PasteAt(target, position, track, placeFlags | kAddNoUndo);
            // The next file starts where this one ends. The sum is made in 64 bits and capped:
            // 2147483000 plus a length of 1000 would not fit an int32_t, so it becomes INT_MAX.
            // The length must be read while the clip still holds this file.
            position = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(position) + m_clip.GetLength(), INT_MAX));
            if (SUCCEEDED(hr)) {
                INSERT_MODE_LOG(
                    "%s(%ld) CAddFileToArrangementReplace::Add:  INFO added file %s to arrangement - no PLE to replace\n",
                    path);
            }
        }
        if (SUCCEEDED(hr)) {
            ++succeeded;
            continue;
        }
        // Keeps the first failure only; later ones do not overwrite it.
        if (!FAILED(firstFailure)) firstFailure = hr;
        // A first file that could not be loaded counts without a line.
        if (i > 0 || loaded) {
            INSERT_MODE_LOG(
                "%s(%ld) CAddFileToArrangementReplace::Add:  ERROR failed to replace PLE with file %s to arrangement\n",
                path);
        }
    }
    const HRESULT result = ListResult(paths.size(), succeeded, firstFailure);
    if (!FAILED(result)) FinishAdd(target, flags);
    return result;
}

// The selected object is looked up before the clip is filled, because load may need it and without
// one there is nothing to do. load must put its material into m_clip, as ReplaceSelection takes it
// from there. Each failure in here is reported as E_FAIL.
HRESULT CAddFileToArrangementReplace::ReplaceSelectionWith(ProjektInfo* pi, uint32_t flags,
                                                           const std::function<HRESULT(PlayListEntry*)>& load) {
    if (pi == nullptr) return E_FAIL;
    SampleInfo* track = nullptr;
    PlayListEntry* selected = FindFirstSelectedObject(pi, &track);
    if (selected == nullptr) return E_FAIL;
    CVirtClipUse use(m_clip);
    if (FAILED(load(selected))) return E_FAIL;
    if (FAILED(ReplaceSelection(m_clip, selected, track, pi, flags))) return E_FAIL;
    FinishAdd(pi, flags);
    return S_OK;
}

HRESULT CAddFileToArrangementReplace::Add(const FileToAdd& file, uint32_t flags) {
    // The lambda may capture by reference because it is run before ReplaceSelectionWith returns.
    return ReplaceSelectionWith(ProjectServices().GetCurrentPI(), flags, [&](PlayListEntry* selected) {
        return m_clip.AddFile(file, selected->ple_StartZeit, 0, 0);
    });
}

// Each file is handled on its own and no guard is opened here: m_clip goes to
// ReplaceObjectWithFile together with the file.
HRESULT CAddFileToArrangementReplace::Add(std::span<const std::string> paths, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    if (paths.size() == 1) return Add(WholeFile(paths.front()), flags);
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    size_t succeeded = 0;
    HRESULT firstFailure = S_OK;
    for (const std::string& path : paths) {
        SampleInfo* track = nullptr;
        // Searched anew for each file, since the round before has changed the track. A file that
        // finds no selected object counts as E_FAIL, and the loop goes on.
        PlayListEntry* selected = FindFirstSelectedObject(pi, &track);
        const HRESULT hr = selected != nullptr
                               ? ReplaceObjectWithFile(m_clip, selected, track, pi, WholeFile(path), flags | kAddNoUndo)
                               : E_FAIL;
        if (SUCCEEDED(hr)) {
            INSERT_MODE_LOG("%s(%ld) CAddFileToArrangementReplace::Add:  INFO replaced PLE with file %s\n", path.c_str());
            ++succeeded;
        } else {
            INSERT_MODE_LOG("%s(%ld) CAddFileToArrangementReplace::Add:  ERROR failed to replace PLE with file %s\n",
                            path.c_str());
            if (!FAILED(firstFailure)) firstFailure = hr;
        }
    }
    const HRESULT result = ListResult(paths.size(), succeeded, firstFailure);
    if (!FAILED(result)) FinishAdd(pi, flags);
    return result;
}

HRESULT CAddFileToArrangementReplace::Add(const SourceRange& range, uint32_t flags) {
    return ReplaceSelectionWith(ProjectServices().GetCurrentPI(), flags,
                                [&](PlayListEntry*) { return m_clip.AddFilesToClip(range); });
}

// The drop place is ignored: the projects replace the selection of the target, so a target without
// a selected object gives E_FAIL.
HRESULT CAddFileToArrangementReplace::Add(std::span<ProjektInfo* const> projects, ProjektInfo* target,
                                          int32_t /*position*/, int32_t /*track*/, uint32_t flags) {
    if (projects.empty() || !IsShownProjekt(target)) return E_INVALIDARG;
    return ReplaceSelectionWith(target, flags, [&](PlayListEntry*) { return m_clip.AddProjects(projects); });
}

HRESULT CAddFileToArrangementReplace::Add(std::span<ProjektInfo* const> projects, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    return Add(projects, pi, TrackContentEnd(pi, 0), 0, flags);
}
