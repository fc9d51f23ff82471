// APPEND: material goes into free space through a virtual clip; nothing
// already in the arrangement moves.

#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/insert/add_file_classes.h"
#include "model/placement/add_file_log.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"

namespace {

// Gives a project a file path, so that TrackIndexForFile can choose a track for it as it does for
// a media file.
std::string ProjectPath(const ProjektInfo* pi) { return JoinPathStr(pi->pi_DirName, pi->pi_FileName); }

}  // namespace

// Expects a filled clip, since its length and track span steer the search. In slot draw mode the
// clip goes in as a range at exactly the given place.
HRESULT CAppendFileToArrangement::PlaceClip(CVirtClip& clip, ProjektInfo* target, int32_t position, int32_t track) {
    if (IsSlotDrawMode(target)) return clip.InsertRange(target, position, track);
    int32_t length = clip.GetLength();
    // Position and track are passed by address so that the search can move them to the free place;
    // the paste then uses the updated values. They are local copies, so the caller's values do not
    // change.
    FindInsertPosition(target, GetCurrentViewTrackRecord(target), &position, &track, clip.ClipProjectIfMade(),
                       clip.GetTrackSpan(), &length, nullptr, 0, 0);
    return clip.Paste(target, position, track);
}

HRESULT CAppendFileToArrangement::Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track,
                                      uint32_t flags) {
    if (target == nullptr) return E_FAIL;
    CVirtClip clip;
    // Declared after the clip, so it is destroyed first, on early returns too.
    CVirtClipUse use(clip);
    // The clip is filled before the target is touched, so a file that cannot be loaded leaves the
    // arrangement as it was.
    if (FAILED(clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    if (FAILED(PlaceClip(clip, target, position, track))) return E_FAIL;
    FinishAdd(target, flags);
    return S_OK;
}

HRESULT CAppendFileToArrangement::Add(const FileToAdd& file, uint32_t flags) {
    INSERT_MODE_LOG("%s(%ld) CAddFileToArrangement::Add:  INFO received file %s to append\n", file.path.c_str());
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // The track has to be known first, because the position is the end of the content on that
    // track. The clip is then pasted right there, without the search in PlaceClip.
    const int32_t track = TrackIndexForFile(pi, file.path.c_str());
    const int32_t position = TrackContentEnd(pi, track);
    CVirtClip clip;
    CVirtClipUse use(clip);
    if (FAILED(clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    if (FAILED(clip.Paste(pi, position, track))) return E_FAIL;
    FinishAdd(pi, flags);
    return S_OK;
}

// Each file goes through the single-file Add, which measures the track end anew. Files for the
// same track therefore follow one another in list order.
HRESULT CAppendFileToArrangement::Add(std::span<const std::string> paths, uint32_t flags) {
    HRESULT firstFailure = S_OK;
    int succeeded = 0;
    for (const std::string& path : paths) {
        FileToAdd file;
        file.path = path;
        // Suppresses the undo step of the single add; one step for the whole list is made after
        // the loop.
        const HRESULT hr = Add(file, flags | kAddNoUndo);
        if (FAILED(hr)) {
            INSERT_MODE_LOG("%s(%ld) CAddFileToArrangement::Add:  ERROR failed to append file %s to arrangement\n",
                            path.c_str());
            // Only the first failure is kept, and later ones are just logged. It becomes the
            // result when no file succeeded.
            if (firstFailure == S_OK) firstFailure = hr;
        } else {
            INSERT_MODE_LOG("%s(%ld) CAddFileToArrangement::Add:  INFO file %s appended to arrangement\n", path.c_str());
            ++succeeded;
        }
    }
    // Nothing appended from a non-empty list: no undo step either.
    if (!paths.empty() && succeeded == 0) return firstFailure;
    // Tests the caller's own flags, without the bit added in the loop, so a caller that makes its
    // own undo step gets none here.
    if ((flags & kAddNoUndo) == 0) {
        if (ProjektInfo* pi = ProjectServices().GetCurrentPI()) CreateUndoSnapshot(pi);
    }
    // With three files of which one fails, the result is S_FALSE, which FAILED does not count as
    // an error.
    return FAILED(firstFailure) ? S_FALSE : S_OK;
}

// Lists are appended only through the overload for the current project; this one changes nothing.
HRESULT CAppendFileToArrangement::Add(std::span<const std::string> /*paths*/, ProjektInfo* /*target*/,
                                      int32_t /*position*/, int32_t /*track*/, uint32_t /*flags*/) {
    INSERT_MODE_LOG("%s(%ld) CAppendFileToArrangement::Add:  ERROR not implimented\n");
    return E_NOTIMPL;
}

HRESULT CAppendFileToArrangement::Add(const SourceRange& range, uint32_t flags) {
    // Checked first because ProjectPath dereferences the project.
    if (range.project == nullptr) return E_INVALIDARG;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    const int32_t track = TrackIndexForFile(pi, ProjectPath(range.project).c_str());
    const int32_t position = TrackContentEnd(pi, track);
    CVirtClip clip;
    CVirtClipUse use(clip);
    if (FAILED(clip.AddFilesToClip(range))) return E_FAIL;
    if (FAILED(clip.Paste(pi, position, track))) return E_FAIL;
    FinishAdd(pi, flags);
    return S_OK;
}

HRESULT CAppendFileToArrangement::Add(std::span<ProjektInfo* const> projects, ProjektInfo* target,
                                      int32_t position, int32_t track, uint32_t flags) {
    if (projects.empty() || !IsShownProjekt(target)) return E_INVALIDARG;
    CVirtClip clip;
    CVirtClipUse use(clip);
    // All projects go into one clip, so they are placed together as a single block.
    if (FAILED(clip.AddProjects(projects))) return E_FAIL;
    if (FAILED(PlaceClip(clip, target, position, track))) return E_FAIL;
    FinishAdd(target, flags);
    return S_OK;
}

HRESULT CAppendFileToArrangement::Add(std::span<ProjektInfo* const> projects, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // Starts from the end of track 0 whatever the projects contain. PlaceClip may still move the
    // block outside slot draw mode, and the called overload rejects an empty list.
    return Add(projects, pi, TrackContentEnd(pi, 0), 0, flags);
}
