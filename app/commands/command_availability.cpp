/*
 * Answers whether a command applies to the current project and which object it gets.
 * CheckObjectCommand serves two uses: with a ui it sets the entry's state, without one it answers
 * a command about to run. It turns away projects that are not loaded movies, then fetches the
 * object or count its kind needs and passes them to KindTest. The effect rack's audio commands go
 * through a table of material masks instead, and the marker commands through a storyboard test.
 * The disc burner question goes to a replaceable services object.
 */
#include "app/commands/command_availability.h"

#include <algorithm>
#include <iterator>

#include "core/dialogs/requester_questions.h"
#include "gui/program/gui_app_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/projects/clips/clip_projects.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/app.h"

namespace {

ICommandAvailabilityServices g_defaultAvailability;
// Never null: the setter turns null back into the default, so the accessor can dereference it
// unchecked.
ICommandAvailabilityServices* g_availability = &g_defaultAvailability;

// The word put into the "no object selected" message of the title commands.
constexpr long kTitleObjectWord = 5644;
// Snap mode of the snap-point test: to the grid of the active view.
constexpr int kSnapToViewGrid = 6;
constexpr double kRoundNearest = 2.0;

// An object without media gives 0, so a test for a set bit fails for it with no null check of its
// own.
uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

// The focused object, else the first selected one; only a selected one counts.
PlayListEntry* SelectedCurrentObject(ProjektInfo* pi) {
    PlayListEntry* ple = GetCurrentObject(pi);
    return ple != nullptr && (ple->ple_Flags & PLE_SELECTED) != 0 ? ple : nullptr;
}

// Kinds 13 and 16 to 18 also look at objects but are left out: KindTest gets a null ple for them,
// and the caller's *object stays null.
bool TakesCurrentObject(int kind) { return (kind >= 1 && kind <= 9) || kind == 14 || kind == 15 || kind == 19; }

// Needs a non-null pi, which CheckObjectCommand has tested before. enabledObjects is a real count
// for kinds 17 and 18 only, and 0 otherwise.
bool KindTest(int kind, ProjektInfo* pi, const PlayListEntry* ple, int32_t enabledObjects) {
    const uint32_t material = MaterialOf(ple);
    switch (kind) {
        case 1:
        case 2: return ple != nullptr;
        case 3: return (material & kMaterialTitle) != 0;
        case 4: return (material & kMaterialVolumeSteps) != 0;
        case 5:
        case 6: return (material & kMaterialAudio) != 0;
        case 7: return (material & kMaterialTempoOnly) != 0;
        // The null test matters here: a missing object has material 0 and would pass the second
        // half. An object without media does pass.
        case 8: return ple != nullptr && (material & kMaterialTempoOnly) == 0;
        case 9: return (material & kMaterialPicture) != 0;
        case 10: return pi->pi_UndoPos > 0;
        // With 5 undo entries, position 3 still has a step ahead (4 < 5), while position 4 does
        // not.
        case 11: return pi->pi_UndoPos + 1 < pi->pi_UndoCount;
        case 12: return FindClipProjekt(kClipVirtual) != nullptr;
        case 13: {
            // Fetches the object itself, because TakesCurrentObject leaves kind 13 out and ple is
            // therefore null.
            const PlayListEntry* current = GetCurrentObject(pi);
            return current != nullptr && (current->ple_Flags & PLE_SELECTED) != 0 &&
                   (MaterialOf(current) & kMaterialVideoFile) != 0;
        }
        case 14: {
            if (ple == nullptr) return false;
            const int32_t at =
                ArrangerServices().SnapToGridInActiveView(pi, GetPlayCursorPosition(pi), kRoundNearest, kSnapToViewGrid);
            // The end is exclusive: for an object from 1000 to 2000, a snapped cursor at 1000
            // counts as inside and one at 2000 does not.
            return at >= ple->ple_StartZeit && at < ple->ple_EndZeit;
        }
        case 15: return ple != nullptr && ple->ple_HotOffset > 0;
        case 16: return !IsPlaying(nullptr, 0) && CountObjectsAtPosition(pi, GetPlayCursorPosition(pi)) > 0;
        case 17: return enabledObjects > 0;
        case 18: return enabledObjects > 0 && CommandAvailabilityServices().IsDiscBurnerFound();
        case 19: return (material & (kMaterialPicture | kMaterialVideoFile)) != 0;
        default: return true;
    }
}

// One bit shared with the object's material is enough. 0x802b is 0x8023 plus kMaterialTempoOnly
// (0x08), so material 0x08 alone enables 33348 but not 33315.
struct AudioMask {
    UINT id;
    uint32_t mask;
};
// The material each audio object command of the rack needs; an id not
// listed has none, and its entry is never enabled.
constexpr AudioMask kAudioMasks[] = {
    {33315, 0x8023}, {33352, 0x8023}, {33353, 0x8023}, {33354, 0x8023}, {33355, 0x8023}, {33356, 0x8023},
    {33416, 0x8023}, {33417, 0x8023}, {33560, 0x8023}, {33624, 0x8023}, {33673, 0x8023}, {34397, 0x8023},
    {33336, 0x8023}, {33337, 0x8023}, {33348, 0x802b}, {33349, 0x802b}, {33350, 0x802b}, {33357, 0x802b},
    {35147, 0x802b}, {33386, 0x23},   {33425, 0x23},   {33427, 0x23},   {33562, 0x23},   {33625, 0x23},
    {34177, 0x23},   {34464, 0x23},   {34698, 0x23},   {33325, 0x2b},   {33326, 0x2b},
};

// These ids also have masks in kAudioMasks; being listed here overrides a matching material.
constexpr UINT kRackRefused[] = {33336, 33337, 33355, 33624, 34464};

// Chapter markers, the first jump marker and the marker steps: not in a storyboard.
bool IsMarkerCommand(UINT id) {
    return (id >= 33512 && id <= 33515) || id == 33011 || id == 33021 || (id >= 34653 && id <= 34660);
}

}  // namespace

ICommandAvailabilityServices& CommandAvailabilityServices() { return *g_availability; }
// Only the pointer is kept, so an installed object must live until it is replaced.
void SetCommandAvailabilityServices(ICommandAvailabilityServices* services) {
    g_availability = services != nullptr ? services : &g_defaultAvailability;
}

int LeaveContextHelpMode() {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || !app->m_bHelpMode) return 0;
    app->m_bHelpMode = FALSE;
    return 1;
}

void EnableIfComputedStates(CCmdUI& ui, bool on) {
    if ((GuiAppServices().ProgramOptionFlags() & kProgramOptionComputedStates) != 0) ui.Enable(on);
}

int CheckObjectCommand(CCmdUI* ui, int kind, ProjektInfo* pi, UINT /*id*/, PlayListEntry** object) {
    // Cleared before the early returns, so a refused command does not leave the caller with an old
    // pointer.
    if (object != nullptr) *object = nullptr;
    // The first command after context-help mode only ends the mode.
    if (LeaveContextHelpMode() == 1 && ui == nullptr) return 0;
    if (pi == nullptr || !IsVirtualProjekt(pi)) {
        if (ui != nullptr) ui->Enable(FALSE);
        return 0;
    }
    PlayListEntry* ple = TakesCurrentObject(kind) ? SelectedCurrentObject(pi) : nullptr;
    const int32_t enabledObjects = kind == 17 || kind == 18 ? CountEnabledObjects(pi) : 0;
    int result = 1;
    // A failed test does not by itself lower the result, which stays 1; a command that needs a
    // certain object has to check *object itself.
    if (!KindTest(kind, pi, ple, enabledObjects)) {
        // For kind 18 the entry's state follows the burner alone.
        if (ui != nullptr && kind == 18) result = CommandAvailabilityServices().IsDiscBurnerFound() ? 1 : 0;
        if (ui == nullptr && kind == 3) ShowNoObjectSelected(kTitleObjectWord);
    }
    if (object != nullptr) *object = ple;
    if (ui != nullptr) ui->Enable(result != 0);
    return result;
}

bool IsRackCommandOffered(UINT id) {
    return std::find(std::begin(kRackRefused), std::end(kRackRefused), id) == std::end(kRackRefused);
}

void UpdateAudioObjectCommand(CCmdUI* ui, ProjektInfo* pi) {
    if (ui == nullptr) return;
    if (pi == nullptr || !IsVirtualProjekt(pi)) {
        ui->Enable(FALSE);
        return;
    }
    PlayListEntry* ple = GetCurrentObject(pi);
    // A current object that is not selected disables the entry at once; the search for another
    // selected audio object runs only when there is no current object.
    if (ple != nullptr && (ple->ple_Flags & PLE_SELECTED) == 0) {
        ui->Enable(FALSE);
        return;
    }
    if (ple == nullptr) ple = FindSelectedAudioObject(pi);
    if (ple == nullptr || ple->ple_SampleInfo == nullptr) {
        ui->Enable(FALSE);
        return;
    }
    const UINT id = ui->m_nID;
    const auto* entry = std::find_if(std::begin(kAudioMasks), std::end(kAudioMasks),
                                     [id](const AudioMask& m) { return m.id == id; });
    // Three conditions must hold: the id is listed, the material shares a bit with its mask, and
    // the rack does not refuse the id.
    const bool on = entry != std::end(kAudioMasks) && (MaterialOf(ple) & entry->mask) != 0 && IsRackCommandOffered(id);
    ui->Enable(on);
}

void EnableOutsideStoryboard(CCmdUI* ui, ProjektInfo* pi, UINT id) {
    if (ui == nullptr) return;
    // Without a project, or for an id that is not a marker command, the entry is enabled and the
    // draw mode is not asked.
    ui->Enable(!(pi != nullptr && IsMarkerCommand(id) && IsSlotDrawMode(pi)));
}
