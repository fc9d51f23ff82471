// Replacing the selected objects, every object of one source file, or one
// object by a file.

#include <string>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/replace_objects.h"
#include "model/import/virtual_clip.h"
#include "platform/text/nocase.h"

namespace {

// The folder and file name of the object's source project; empty without one.
std::string SourceFileOf(const PlayListEntry* ple) {
    const ProjektInfo* media = ple->ple_Projekt;
    if (media == nullptr || media->pi_FileName[0] == '\0') return {};
    return JoinPathStr(media->pi_DirName, media->pi_FileName);
}

// Objects are remembered by id: a replace deletes objects (a pair's partner
// too), so pointers taken before it may dangle.
std::vector<uint64_t> CollectObjects(ProjektInfo* pi, const std::string& source) {
    std::vector<uint64_t> ids;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            const bool wanted =
                source.empty() ? (o->ple_Flags & PLE_SELECTED) != 0 : plat::EqualsNoCase(SourceFileOf(o), source);
            if (wanted) ids.push_back(o->ple_ID);
        }
    }
    return ids;
}

}  // namespace

HRESULT ReplaceSelection(CVirtClip& clip, PlayListEntry* first, SampleInfo* track, ProjektInfo* pi, uint32_t flags) {
    if (first == nullptr || track == nullptr || pi == nullptr) return E_INVALIDARG;
    std::string source;
    if ((flags & kAddCtrl) != 0) {
        source = SourceFileOf(first);
        if (source.empty()) return E_FAIL;
    }
    int replaced = 0;
    for (const uint64_t id : CollectObjects(pi, source)) {
        PlayListEntry* object =
            FindObjectById(pi, static_cast<uint32_t>(id & 0xFFFFFFFFu), static_cast<uint32_t>(id >> 32));
        if (object == nullptr) continue;  // gone with an earlier pair
        if (clip.Replace(object, FindTrackOfObjectIn(pi, object), pi, flags | kAddNoUndo) != S_OK) break;
        ++replaced;
    }
    return replaced > 0 ? S_OK : E_FAIL;
}

HRESULT ReplaceObjectWithFile(CVirtClip& clip, PlayListEntry* object, SampleInfo* track, ProjektInfo* pi,
                              const FileToAdd& file, uint32_t flags) {
    if (object == nullptr || track == nullptr || pi == nullptr || file.path.empty()) return E_INVALIDARG;
    CVirtClipUse use(clip);
    if (FAILED(clip.AddFile(file, object->ple_StartZeit, 0, 0))) return E_FAIL;
    const HRESULT hr = clip.Replace(object, track, pi, flags);
    if (FAILED(hr)) return hr;
    FinishAdd(pi, flags);
    return S_OK;
}
