// Menu, accelerator and palette models of the insert and effect commands.

#include "model/insert/insert_commands_menu.h"

#include "model/arrangement/project_lookup.h"
#include "model/effects/effect_transfer.h"
#include "model/insert/insert_commands.h"
#include "model/insert/insert_mode.h"
#include "model/objects/object_queries.h"

// Mode 7 (34565) has no entry here, just as it has no accelerator and no palette button.
std::vector<CommandItem> InsertMenuItems() {
    return {{34559, "Automatically insert"},
            {34560, "Intelligently insert (Intelligent ripple)"},
            {34561, "Insert track (Single-track ripple)"},
            {34562, "Insert as new range (Multi-track ripple)"},
            {34563, "Exchange object"},
            {34564, "Overwrite"}};
}

std::vector<CommandAccelerator> InsertModeAccelerators() {
    std::vector<CommandAccelerator> keys;
    // Key and command advance together: n = 2 gives key '3' and command 34559 + 2 = 34561, which
    // is mode 3. Adding a key means keeping the commands consecutive.
    for (uint32_t n = 0; n < 6; ++n)
        keys.push_back(
            {static_cast<char>('1' + n), kAccelAlt | kAccelShift, kCmdInsertModeFirst + n});
    return keys;
}

// The ids run from 34558 to 34568 without 34565. ModeFromCommand gives 0 for 34558 and for
// 34566..34568, so those four buttons are never marked as current.
std::vector<CommandItem> ModePaletteButtons() {
    return {{kCmdPaletteMode1, "Mode 1"},
            {34559, "Automatic"},
            {34560, "Intelligent ripple"},
            {34561, "Single-track ripple"},
            {34562, "Multi-track ripple"},
            {34563, "Exchange"},
            {34564, "Overwrite"},
            {kCmdPaletteMode8, "Mode 8"},
            {34567, "Mode 9"},
            {kCmdPaletteMode10, "Mode 10"}};
}

std::vector<CommandItem> VideoEffectCommandItems() {
    return {{kCmdCopyVideoEffects, "Copy video effects"},
            {kCmdInsertVideoEffects, "Insert video effects"},
            {kCmdApplyVideoEffectsToAll, "Apply video effects to all..."},
            {kCmdApplyVideoEffectsToFollowing, "Apply video effects to all of the following..."}};
}

CommandState GetInsertModeCommandState(uint32_t command, bool inDrawModeWindow) {
    CommandState state;
    const int32_t mode = ModeFromCommand(NormalizeInsertModeCommand(command));
    state.enabled = IsInsertModeCommandEnabled();
    // GetInsertMode returns 0 when there is no mode object, so without the test for 0 a button
    // that selects no mode would then look current.
    const bool current = mode != 0 && mode == GetInsertMode();
    // Only one of the two fields is set: a draw-mode window hides the button and leaves checked
    // false, while elsewhere shown keeps its default of true.
    if (inDrawModeWindow)
        state.shown = current;
    else
        state.checked = current;
    return state;
}

CommandState GetVideoEffectCommandState(uint32_t command, ProjektInfo* pi) {
    CommandState state;
    // Stays null without a project, which keeps copying and applying disabled.
    PlayListEntry* current = pi != nullptr ? GetCurrentObject(pi) : nullptr;
    switch (command) {
        // Copying and applying test different material masks, so an object that can receive
        // effects is not necessarily one they can be copied from.
        case kCmdCopyVideoEffects:
            state.enabled = current != nullptr && ObjectMatches(current, kMaterialVideoOrPicture);
            break;
        case kCmdInsertVideoEffects:
            state.enabled = pi != nullptr && GetCopiedVideoEffects() != nullptr;
            break;
        case kCmdApplyVideoEffectsToAll:
        case kCmdApplyVideoEffectsToFollowing:
            state.enabled = IsVirtualProjekt(pi) && current != nullptr &&
                            ObjectMatches(current, kMaterialVisual);
            break;
        // An unknown command keeps the default state, which is disabled.
        default:
            break;
    }
    return state;
}

// The command state is not consulted here; callers learn from the result whether anything changed.
bool RunVideoEffectCommand(uint32_t command, ProjektInfo* pi) {
    switch (command) {
        case kCmdCopyVideoEffects:
            // Tested here because the current object is looked up in the project before the copy
            // starts.
            return pi != nullptr && CopyVideoEffects(GetCurrentObject(pi));
        case kCmdInsertVideoEffects:
            return PasteVideoEffects(pi);
        case kCmdApplyVideoEffectsToAll:
            return ApplyVideoEffectsToAll(pi);
        case kCmdApplyVideoEffectsToFollowing:
            return ApplyVideoEffectsToFollowing(pi);
        default:
            return false;
    }
}
