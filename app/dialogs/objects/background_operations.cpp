/*
 * Gives picture and video objects a colour or a file as background and takes it away again. Both
 * setters clear the old background through ResetBackground before they add the new one, so the two
 * kinds replace each other. A file background is an object of its own, fitted to the end of the
 * object it belongs to and grouped with it; adding or removing one changes the selection and
 * records an undo step. The operations on a selection therefore collect their objects first, and
 * those that set or reset backgrounds tie the steps to a snapshot taken at the start.
 */
#include "app/dialogs/objects/background_operations.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "gui/widgets/object_dialog/object_dialog_arranger.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/effects/effect_transfer.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/objects/background_objects.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/undo/undo_history.h"

namespace {

// LoadFileAsObject's arguments for a background: creation mode, loader
// defaults, object flags and the insert flags.
constexpr int32_t kBackgroundCreationMode = 2;
constexpr int kBackgroundLoaderDefaults = 1;
constexpr uint32_t kBackgroundInsertFlags = 0x4003001;

// The static is built on the first call, so the folders can be used whenever that call comes. The
// enum values are the indices, so a further folder kind needs a larger array.
std::array<std::string, 3>& Folders() {
    static std::array<std::string, 3> folders;
    return folders;
}

std::string Lower(std::string text) {
    // Taking the character as unsigned char matters: tolower is undefined for a negative char,
    // such as an accented letter.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool SameTextNoCase(const std::string& a, const std::string& b) { return a.size() == b.size() && Lower(a) == Lower(b); }

template <class Fn>
void ForEachObject(ProjektInfo* pi, Fn&& fn) {
    // The next object is read from o after fn has run, so fn must not delete the object it is
    // given.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) fn(o);
}

// The selected visual objects that are not background objects, in walk order.
std::vector<PlayListEntry*> SelectedVisualObjects(ProjektInfo* pi) {
    std::vector<PlayListEntry*> out;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (IsSelectedObject(o) && ObjectMatches(o, kMaterialVisual) && !IsBackgroundObject(o)) out.push_back(o);
    });
    return out;
}

void DeleteObjectOfProject(ProjektInfo* pi, PlayListEntry* ple) {
    if (SampleInfo* track = FindTrackOfObjectIn(pi, ple)) DeleteTrackObject(track, ple);
}

// Every group that a selected object belongs to is dissolved.
void DissolveSelectedGroups(ProjektInfo* pi) {
    // Two passes are needed, because a group can have members that are not selected and these must
    // lose its number too. Group number 0 means no group.
    std::vector<int32_t> groups;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (IsSelectedObject(o) && o->ple_GroupNumber != 0) groups.push_back(o->ple_GroupNumber);
    });
    if (groups.empty()) return;
    ForEachObject(pi, [&](PlayListEntry* o) {
        if (std::find(groups.begin(), groups.end(), o->ple_GroupNumber) != groups.end()) o->ple_GroupNumber = 0;
    });
}

void SelectGroupAlone(ProjektInfo* pi, PlayListEntry* ple) {
    ClearObjectSelection(pi, nullptr);
    SetObjectFlagsWithGroup(pi, ple, PLE_SELECTED);
}

void StartLoopAtMediaSpan(PlayListEntry* ple) {
    // Null is accepted because the audio partner may be missing. A loop that is already on keeps
    // its range.
    if (ple == nullptr || (ple->ple_Flags & PLE_LOOP_ON) != 0) return;
    ple->ple_Flags |= PLE_LOOP_ON;
    ple->ple_LoopStart = ple->ple_StartSample;
    ple->ple_LoopEnd = ple->ple_EndSample;
    ple->ple_OrigLoopStart = ple->ple_OrigStartSample;
    ple->ple_OrigLoopEnd = ple->ple_OrigEndSample;
}

}  // namespace

void SetBackgroundFolder(BackgroundFolder which, std::string folder) {
    Folders()[static_cast<size_t>(which)] = std::move(folder);
}

const std::string& GetBackgroundFolder(BackgroundFolder which) { return Folders()[static_cast<size_t>(which)]; }

bool IsInBackgroundFolder(const std::string& path) {
    const std::string lowered = Lower(path);
    return std::any_of(Folders().begin(), Folders().end(), [&](const std::string& folder) {
        // An empty folder is skipped, because find reports an empty string in every path.
        return !folder.empty() && lowered.find(Lower(folder)) != std::string::npos;
    });
}

void RemoveBackgroundObject(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return;
    PlayListEntry* background = FindBackgroundObject(pi, ple);
    // Without a background object the object's group (its sound, say) stays.
    if (background == nullptr) return;
    // The partner is looked up from the background, so this has to come before the background is
    // deleted.
    PlayListEntry* partner = FindAudioPartner(pi, background);
    DeleteObjectOfProject(pi, background);
    if (partner != nullptr) DeleteObjectOfProject(pi, partner);
    // DissolveSelectedGroups works from the selection, so the object's group is selected alone
    // first; otherwise other selected groups would be dissolved as well.
    SelectGroupAlone(pi, ple);
    DissolveSelectedGroups(pi);
    ArrangerServices().RedrawArrangement(pi, 0);
    CreateUndoSnapshot(pi);
}

void ResetBackground(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return;
    if (SFXIsActive(ple, kFxIdBackgroundColour))
        SFXReset(ple, kFxIdBackgroundColour);
    else
        RemoveBackgroundObject(pi, ple);
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
}

void SetBackgroundColour(ProjektInfo* pi, PlayListEntry* ple, uint32_t colour) {
    if (pi == nullptr || ple == nullptr) return;
    // The same colour again returns before the reset, so the object is not even marked for redraw.
    if (SFXIsActive(ple, kFxIdBackgroundColour) &&
        static_cast<uint32_t>(SFXGetValue(ple, kFxIdBackgroundColour)) == colour)
        return;
    ResetBackground(pi, ple);
    if (colour == 0) return;
    SFXSetValue(ple, kFxIdBackgroundColour, static_cast<int32_t>(colour), 0);
    SFXSetActive(ple, kFxIdBackgroundColour);
}

int SetBackgroundFile(ProjektInfo* pi, PlayListEntry* ple, const std::string& path) {
    if (pi == nullptr || ple == nullptr) return 0;
    if (PlayListEntry* existing = FindBackgroundObject(pi, ple); existing != nullptr && existing->ple_Projekt != nullptr) {
        const std::string current = JoinPathStr(existing->ple_Projekt->pi_DirName, existing->ple_Projekt->pi_FileName);
        // Choosing the same file again succeeds without a reload or an undo step; C:\Pics\A.jpg
        // and c:\pics\a.JPG count as equal.
        if (SameTextNoCase(current, path)) return 1;
    }
    // A path the object cannot hold is refused before anything changes: a
    // cut path would load another file.
    if (path.size() > kMaxBackgroundPathLength) {
        ShowMessage(("The path is too long for a background (at most 259 characters):\n" + path).c_str());
        return 0;
    }
    ResetBackground(pi, ple);
    // An object on track index 2 gets its background on track 3, starting at the object's own
    // start time.
    const int32_t track = FindTrackIndexOfObjectInAllProjects(ple) + 1;
    PlayListEntry* background =
        LoadFileAsObject(path.c_str(), path.c_str(), track, ple->ple_StartZeit, pi, kBackgroundCreationMode,
                         kBackgroundLoaderDefaults, 0, kBackgroundInsertFlags, -1);
    if (background == nullptr) return 0;
    background->ple_Flags4 |= PLE4_BACKGROUND;
    PlayListEntry* partner = FindAudioPartner(pi, background);
    // If the object ends at 100 and a video background at 60, the video and its sound are set to
    // loop and the end is then shifted by 40. With a background end of 130 the shift is -30 and no
    // loop is needed. The loop takes the loaded sample range, so it is set before the length
    // changes. A picture is only lengthened.
    if (ple->ple_EndZeit > background->ple_EndZeit && ObjectMatches(background, kMaterialVideoFile)) {
        StartLoopAtMediaSpan(background);
        StartLoopAtMediaSpan(partner);
    }
    if (ple->ple_EndZeit != background->ple_EndZeit)
        ShiftObjectWithNextLink(pi, ple->ple_EndZeit - background->ple_EndZeit, background, 0);
    if (background->ple_Projekt != nullptr) SetPictureFittedToMovie(background);
    GroupObjectPair(ple, background);
    // Replacing a file background records one step in the removal and another here. The selection
    // changes only after this snapshot.
    CreateUndoSnapshot(pi);
    SelectGroupAlone(pi, ple);
    return 1;
}

int InsertBackgroundForObjects(ProjektInfo* pi, const std::string& path, bool useCurrentObject, int32_t position,
                               int32_t track) {
    if (pi == nullptr) return 0;
    PlayListEntry* reference =
        useCurrentObject ? GetCurrentObject(pi) : FindObjectAtTrackPosition(pi, position, track);
    if (reference == nullptr) {
        ShowMessage(LoadStringLogged(useCurrentObject ? kStringBackgroundNoObject : kStringBackgroundNotVisual).c_str());
        return 0;
    }
    if (!ObjectMatches(reference, kMaterialVisual)) {
        ShowMessage(LoadStringLogged(kStringBackgroundNotVisual).c_str());
        return 0;
    }
    // The reference only decides whether the operation may run; the selection decides which
    // objects get the background. The list is fixed now because SetBackgroundFile leaves just one
    // object's group selected.
    const std::vector<PlayListEntry*> objects = SelectedVisualObjects(pi);
    ProjektInfo* snapshot = TakeCurrentUndoSnapshot(pi);
    int result = 0;
    // A failure does not stop the loop, and a later result overwrites an earlier one: 1, 0, 1
    // returns 1, while 1, 1, 0 returns 0.
    for (PlayListEntry* ple : objects) result = SetBackgroundFile(pi, ple, path);
    if (snapshot != nullptr) SelectUndoSnapshotKeep(pi, snapshot);
    ArrangerServices().RedrawArrangement(pi, 0);
    return result;
}

void RemoveBackgroundsOfSelection(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ProjektInfo* snapshot = TakeCurrentUndoSnapshot(pi);
    // The selection is read once, before the first reset can change it.
    for (PlayListEntry* ple : SelectedVisualObjects(pi)) ResetBackground(pi, ple);
    if (snapshot != nullptr) SelectUndoSnapshotKeep(pi, snapshot);
}

void ToggleBackgroundFlagOfSelection(ProjektInfo* pi) {
    if (pi == nullptr) return;
    ForEachObject(pi, [](PlayListEntry* o) {
        // Each object flips on its own, so a mixed selection stays mixed with the marks swapped.
        if (IsSelectedObject(o) && ObjectMatches(o, kMaterialVisual)) o->ple_Flags4 ^= PLE4_BACKGROUND;
    });
    NotifyObjectChanged(nullptr, pi);
}
