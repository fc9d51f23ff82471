// The plain insert: each file is loaded straight into the arrangement and
// inserted into the sequence at the position, after the objects there were
// split and marked for the ripple.

#include <string>

#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/import/load_file_as_object.h"
#include "model/import/virtual_clip_stand_ins.h"
#include "model/insert/add_file_classes.h"
#include "model/placement/add_file_log.h"
#include "model/undo/undo_history.h"

namespace {

// Load flags of a plain insert: into the slot sequence at the position.
constexpr uint32_t kInsertLoadFlags = 0x10040 | kLoadBroadcastAdded;
constexpr uint32_t kInsertCountsObjectsBefore = kLoadSlotAtPosition;

}  // namespace

HRESULT CInsertFileIntoArrangement::Add(const FileToAdd& file, ProjektInfo* target, int32_t position, int32_t track,
                                        uint32_t flags) {
    INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  INFO inserting file %s into arrangement %s at pos %ld on "
                    "track %ld\n",
                    file.path.c_str(), target != nullptr ? target->pi_FileName : "NULL", static_cast<long>(position),
                    static_cast<long>(track));
    // Checked before anything is split: an add that cannot be done changes nothing.
    if (file.start >= 0 || file.end >= 0) return E_NOTIMPL;
    if ((flags & kAddAlreadySplit) == 0 && target != nullptr)
        SplitAndMarkForInsert(GetTrack(target, track), target, position);
    uint32_t loadFlags = file.loadFlags | kInsertLoadFlags;
    if ((flags & kAddStoryboard) == 0) loadFlags |= kInsertCountsObjectsBefore;
    PlayListEntry* ple =
        LoadFileAsObject(file.path.c_str(), file.path.c_str(), track, position, target, 2, 1, 0, loadFlags, -1);
    return ple != nullptr ? S_OK : E_FAIL;
}

HRESULT CInsertFileIntoArrangement::Add(std::span<const std::string> paths, ProjektInfo* target, int32_t position,
                                        int32_t track, uint32_t flags) {
    if (target == nullptr) return E_INVALIDARG;
    if ((flags & kAddAlreadySplit) == 0) SplitAndMarkForInsert(GetTrack(target, track), target, position);
    HRESULT lastFailure = S_OK;
    int succeeded = 0;
    // From the last to the first, all at the same position: the first file ends up first.
    for (auto it = paths.rbegin(); it != paths.rend(); ++it) {
        FileToAdd file;
        file.path = *it;
        const HRESULT hr = Add(file, target, position, track, flags | kAddNoUndo | kAddAlreadySplit);
        if (FAILED(hr)) {
            INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  ERROR failed to append file %s to arrangement\n",
                            it->c_str());
            lastFailure = hr;
        } else {
            INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  INFO file %s appended to arrangement\n",
                            it->c_str());
            ++succeeded;
        }
    }
    HRESULT result = S_OK;
    if (!paths.empty() && succeeded == 0)
        result = lastFailure;
    else if (FAILED(lastFailure))
        result = S_FALSE;
    if (!FAILED(result) && (flags & kAddNoUndo) == 0) CreateUndoSnapshot(target);
    return result;
}

HRESULT CInsertFileIntoArrangement::Add(std::span<ProjektInfo* const> /*projects*/, uint32_t /*flags*/) {
    INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  ERROR not implemented\n");
    return E_NOTIMPL;
}

HRESULT CInsertFileIntoArrangement::Add(std::span<ProjektInfo* const> /*projects*/, ProjektInfo* /*target*/,
                                        int32_t /*position*/, int32_t /*track*/, uint32_t /*flags*/) {
    INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  ERROR not implemented\n");
    return E_NOTIMPL;
}

HRESULT CInsertFileIntoArrangement::Add(const SourceRange& /*range*/, uint32_t /*flags*/) {
    INSERT_MODE_LOG("%s(%ld) CInsertFileIntoArrangement::Add:  ERROR not implemented\n");
    return E_NOTIMPL;
}
