// INSERT, INSERT_TRACK, INSERT_RANGE and OVERWRITE: the material goes into a
// virtual clip first, then the clip is placed as one block.

#include <string>

#include "core/files/path_helpers.h"
#include "model/arrangement/project_info.h"
#include "model/import/replace_objects.h"
#include "model/insert/add_file_classes.h"
#include "model/markers/play_cursor.h"
#include "model/placement/add_file_log.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"

// The class id decides once, for the life of the object, how Place puts the clip down. A
// constructor cannot return an error, so an unknown id is reported as E_INVALIDARG through result,
// which may be null. The object still exists then, but its placement is None and Place refuses to
// work.
CAddFileToArrangementVirtClip::CAddFileToArrangementVirtClip(REFCLSID classId, HRESULT* result)
    : CAddFileToArrangementAtStartMarkerBase("CAddFileToArrangementVirtClip") {
    if (classId == CLSID_AddFileInsert)
        m_placement = Placement::InsertWithNeighbours;
    else if (classId == CLSID_AddFileInsertTrack)
        m_placement = Placement::InsertTracksOnly;
    else if (classId == CLSID_AddFileInsertRange)
        m_placement = Placement::InsertRange;
    else if (classId == CLSID_AddFileReplace)
        m_placement = Placement::Replace;
    else if (classId == CLSID_AddFileOverwrite)
        m_placement = Placement::Overwrite;
    // The id is stored only if it was recognised, because GetMode derives the insert mode from it.
    if (m_placement != Placement::None) m_classId = classId;
    if (result != nullptr) *result = m_placement != Placement::None ? S_OK : E_INVALIDARG;
}

// Translates the stored class id back into a mode number; 0 stands for an id that has none.
int32_t CAddFileToArrangementVirtClip::GetMode() {
    int32_t mode = 0;
    return SUCCEEDED(CAddFileToArrangement::ClassIDtoMode(&mode, m_classId)) ? mode : 0;
}

// The one step in which the modes differ; the Add methods share everything around it. The clip
// must already be loaded, and position must be a time. Only the replace case looks at flags.
HRESULT CAddFileToArrangementVirtClip::Place(ProjektInfo* target, int32_t position, int32_t track, uint32_t flags) {
    switch (m_placement) {
    case Placement::InsertWithNeighbours: return m_clip.InsertTracks(target, position, track, true);
    case Placement::InsertTracksOnly: return m_clip.InsertTracks(target, position, track, false);
    case Placement::InsertRange: return m_clip.InsertRange(target, position, track);
    // The position is a time here (a slot number was resolved before).
    case Placement::Replace: return ReplaceOrPaste(m_clip, target, position, track, flags & ~kAddStoryboard);
    case Placement::Overwrite: return m_clip.Overwrite(target, position, track);
    case Placement::None: break;
    }
    // Reached for an object built with an unknown class id.
    return E_POINTER;
}

// Load, resolve the position, place, finish: the order matters, because Place needs both a filled
// clip and a resolved time. FinishAdd is skipped when placing fails.
HRESULT CAddFileToArrangementVirtClip::Add(const FileToAdd& file, ProjektInfo* target, int32_t position,
                                           int32_t track, uint32_t flags) {
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFile(file, 0, 0, 0))) return E_FAIL;
    // Rewrites the local copy of position, so that Place gets a time even if the caller passed a
    // slot number.
    ResolveStoryboardPosition(target, &position, track, flags);
    const HRESULT placed = Place(target, position, track, flags);
    if (FAILED(placed)) return placed;
    FinishAdd(target, flags);
    return S_OK;
}

HRESULT CAddFileToArrangementVirtClip::Add(std::span<const std::string> paths, ProjektInfo* target,
                                           int32_t position, int32_t track, uint32_t flags) {
    if (paths.empty()) return S_FALSE;
    if (target == nullptr) return E_INVALIDARG;
    // Refused before loading, so an object without a placement does not read a whole list of files
    // first.
    if (m_placement == Placement::None) return E_POINTER;
    CVirtClipUse use(m_clip);
    const HRESULT loaded = m_clip.AddFiles(paths);
    if (FAILED(loaded)) return loaded;
    ResolveStoryboardPosition(target, &position, track, flags);
    const HRESULT placed = Place(target, position, track, flags);
    if (FAILED(placed)) return placed;
    FinishAdd(target, flags);
    // Returns the loading result instead of S_OK, so a success code such as S_FALSE from AddFiles
    // still reaches the caller.
    return loaded;
}

// No drop place is given, so the current project supplies one: the play cursor gives the position
// and the source file's path selects the track. Both are settled before the clip is filled.
HRESULT CAddFileToArrangementVirtClip::Add(const SourceRange& range, uint32_t flags) {
    if (range.project == nullptr) return E_INVALIDARG;
    if (m_placement == Placement::None) return E_POINTER;
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // This path only serves to choose the track; the material itself is loaded from range.
    const std::string path = JoinPathStr(range.project->pi_DirName, range.project->pi_FileName);
    const int32_t track = TrackIndexForFile(pi, path.c_str());
    const int32_t position = GetPlayCursorPosition(pi);
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddFilesToClip(range))) return E_FAIL;
    const HRESULT placed = Place(pi, position, track, flags);
    if (FAILED(placed)) return placed;
    FinishAdd(pi, flags);
    return S_OK;
}

// Unlike the replace and template modes, this one honours the position and track it is given. The
// target must be a shown project, and an empty list is refused before the clip is used.
HRESULT CAddFileToArrangementVirtClip::Add(std::span<ProjektInfo* const> projects, ProjektInfo* target,
                                           int32_t position, int32_t track, uint32_t flags) {
    if (projects.empty() || !IsShownProjekt(target)) return E_INVALIDARG;
    if (m_placement == Placement::None) return E_POINTER;
    CVirtClipUse use(m_clip);
    if (FAILED(m_clip.AddProjects(projects))) return E_FAIL;
    const HRESULT placed = Place(target, position, track, flags);
    if (FAILED(placed)) return placed;
    FinishAdd(target, flags);
    return S_OK;
}

HRESULT CAddFileToArrangementVirtClip::Add(std::span<ProjektInfo* const> projects, uint32_t flags) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return E_FAIL;
    // Without a drop place the projects go to the play cursor on track 0.
    return Add(projects, pi, GetPlayCursorPosition(pi), 0, flags);
}
