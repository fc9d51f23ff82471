/*
 * Reads a 3D title through the property interface of its media's reader, runs the 3D editor and
 * carries the results back into the arrangement. Each operation first asks for the interface,
 * gives up when there is none, and releases the reference it took. An edit stops playback, runs
 * the editor, takes over the name, flushes cached frames, syncs the length and records the undo
 * step, in that order. Lengths are compared in milliseconds, because media and arrangement can
 * have different sample rates.
 */
#include "engine/video/title_editing/title_3d.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/config/program_folders.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "engine/video/cache/frame_cache.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/objects/object_queries.h"
#include "model/records/sample_memory_playback.h"
#include "model/undo/undo_history.h"

namespace {

int64_t MediaLengthMs(const ProjektInfo* media) {
    return media->pi_Periods > 0 ? static_cast<int64_t>(media->pi_Size) * 1000 / media->pi_Periods : 0;
}

// Shows the title from its start: not a linked part, its media offset at the media's start.
bool FollowsTitleLength(const PlayListEntry* o) { return !IsLinkedPartObject(o) && o->ple_StartSample == 0; }

// A loop that is on, or whose position no longer lies inside the object, is cleared.
void ResetLoop(PlayListEntry* o) {
    const int32_t length = o->ple_EndSample - o->ple_StartSample;
    if ((o->ple_Flags & PLE_LOOP_ON) != 0 || o->ple_Loop >= length) {
        o->ple_Flags &= ~PLE_LOOP_ON;
        o->ple_Loop = 0;
    }
}

// The hint before the editor window of an ".x3d" title; a ticked box keeps it away.
constexpr const char* kEditorHint =
    "You can change the 3D title in the following editor. Please close the window to save your settings and "
    "return to the main program.";
constexpr long kStringOk = 2719;
constexpr int32_t kHintIcon = 0x30;
// Stops arrangement and preview playback before the editor runs.
constexpr uint32_t kStopForEditor = 65;

// The value counts only when this returns true, so callers preset it and use a fallback of their
// own.
bool Property(IQZ3DTitleEdit* edit, uint32_t id, uint32_t* value) {
    return SUCCEEDED(edit->GetProperty(id, 4, value));
}

}  // namespace

// The caller owns the returned reference and must release it.
IQZ3DTitleEdit* Get3DTitleEdit(ProjektInfo* media) {
    IUnknown* reader = GetProjektReader(media);
    return reader != nullptr ? QueryFace<IQZ3DTitleEdit>(reader, IID_IQZ3DTitleEdit) : nullptr;
}

void Sync3DObjectTime(PlayListEntry* object) {
    if (object == nullptr) return;
    ProjektInfo* media = object->ple_Projekt;
    // A media project without a rate has no length to keep in step.
    if (media == nullptr || media->pi_Periods <= 0) return;
    IQZ3DTitleEdit* edit = Get3DTitleEdit(media);
    if (edit == nullptr) return;
    const int64_t oldMs = MediaLengthMs(media);
    uint32_t value = 0;
    // A duration that cannot be read counts as unchanged, so no object is touched.
    const int64_t newMs = Property(edit, k3DPropDurationMs, &value) ? static_cast<int64_t>(value) : oldMs;
    uint32_t thisOnly = 0;
    const bool onlyThis = Property(edit, k3DPropThisObjectOnly, &thisOnly) && thisOnly == 1;
    edit->Release();
    if (newMs == oldMs) return;

    std::vector<PlayListEntry*> affected, collected;
    if (onlyThis) {
        affected.push_back(object);
    } else {
        // The objects are gathered before any length changes, so this walk and the test for
        // following the title see the old state throughout.
        for (PlayListEntry* o = FindNextObjectUsing(media, nullptr); o != nullptr; o = FindNextObjectUsing(media, o))
            affected.push_back(o);
    }
    for (PlayListEntry* o : affected)
        if (FollowsTitleLength(o)) collected.push_back(o);

    // The new length counted at the media's own rate: 7000 ms at 44100 give 308700 samples.
    SetProjektSampleSize(media, static_cast<int32_t>(std::min<int64_t>(newMs * media->pi_Periods / 1000, INT32_MAX)));
    for (PlayListEntry* o : affected) ResetLoop(o);
    for (PlayListEntry* o : collected) {
        ProjektInfo* arrangement = FindVirtualProjektOfObject(o);
        if (arrangement == nullptr) continue;
        // Converted at the arrangement's rate: a title growing from 5000 to 7000 ms gives 96000 at
        // 48000, and a shorter title gives a negative shift. The lower limit of INT32_MIN + 1
        // keeps the value negatable in 32 bits.
        const auto delta = static_cast<int32_t>(
            std::clamp<int64_t>((newMs - oldMs) * arrangement->pi_Periods / 1000, INT32_MIN + 1, INT32_MAX));
        ShiftObjectWithNextLink(arrangement, delta, o, 0);
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
}

void UseDefaultX3dTemplateName(ProjektInfo* media) {
    IQZ3DTitleEdit* edit = Get3DTitleEdit(media);
    if (edit == nullptr) return;
    uint32_t usesDefault = 0;
    const bool asked = Property(edit, k3DPropDefaultTemplate, &usesDefault);
    edit->Release();
    if (!asked || usesDefault != 1) return;
    const std::string name = media->pi_FileName;
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    // A dot counts only behind the last slash, so "a.b/title" has no extension, while "a/My.x3d"
    // yields ".x3d".
    const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(dot) : "";
    const std::string folder = GetProgramFolder() + "Default/";
    const std::string path = folder + "default" + ext;
    // A path that does not fit the project's fields is never cut.
    if (path.size() >= sizeof media->pi_FileName) return;
    std::snprintf(media->pi_FileName, sizeof media->pi_FileName, "%s", path.c_str());
    std::snprintf(media->pi_DirName, sizeof media->pi_DirName, "%s", folder.c_str());
    std::snprintf(media->pi_SourceFileName, sizeof media->pi_SourceFileName, "%s", path.c_str());
}

bool EditX3dObject(PlayListEntry* object) {
    if (object == nullptr) return false;
    ProjektInfo* media = object->ple_Projekt;
    IQZ3DTitleEdit* edit = Get3DTitleEdit(media);
    if (edit == nullptr) return false;
    StopPlayback(kStopForEditor);
    uint32_t kind = 0;
    // With kind 0 or an unknown kind no editor runs, yet the steps below still do and the function
    // answers true.
    if (!Property(edit, k3DPropEditorKind, &kind)) kind = 0;
    if (kind == 1) {
        if (HasExtension(media->pi_FileName, ".x3d"))
            ShowMessageRemembered(kEditorHint, kStringOk, true, "X3dDialogHint", nullptr, kHintIcon);
        edit->RunEditor(0, 0);
    } else if (kind == 2) {
        edit->RunEditor(1, 0);
    }
    uint32_t hasName = 0;
    if (Property(edit, k3DPropTitleName, &hasName) && hasName != 0) {
        char name[31] = {};
        // One byte less than the buffer is offered, so the zeroed last byte ends the text even at
        // 30 characters.
        uint32_t size = sizeof name - 1;
        // The old name stays when reading fails.
        if (SUCCEEDED(edit->GetStringProperty(k3DPropTitleName, &size, name)))
            std::snprintf(object->ple_Name, sizeof object->ple_Name, "%s", name);
    }
    FlushProjectFrameCaches(media);
    object->ple_Flags |= PLE_NEEDS_REDRAW;
    uint32_t changed = 0;
    // Must be read before the release; Sync3DObjectTime then gets a reference of its own.
    const bool asked = Property(edit, k3DPropChanged, &changed);
    edit->Release();
    Sync3DObjectTime(object);
    // Recorded after the length sync, so that the step holds the new ends too. When the reader
    // cannot say whether the title changed, a step is recorded anyway.
    if (!asked || changed == 1) {
        if (ProjektInfo* arrangement = FindVirtualProjektOfObject(object)) CreateUndoSnapshot(arrangement);
    }
    return true;
}
