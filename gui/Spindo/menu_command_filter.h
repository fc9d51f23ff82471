#pragma once
// Which commands of the program's menu resources a skinned menu shows now:
// commands this installation does not offer, and those the current project,
// object, skins, layout and preview do not allow, are left out of the menu
// (not shown disabled). The state comes from MenuCommandState().

#include <cstdint>

#include "gui/Spindo/menu_command_state_services.h"

// True when the command may be shown; separators (id 0) always pass.
bool IsMenuCommandAvailable(uint32_t id);
bool IsMenuCommandAvailable(uint32_t id, IMenuCommandState& state);

// The fourteen fixed preview-size commands, 34982 to 34995: the index of the
// size (0 to 13), or -1 for any other command.
int32_t FindPreviewSizeCommand(uint32_t id);
