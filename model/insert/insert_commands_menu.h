#pragma once
// The insert commands as the user meets them, as models that the menus,
// accelerator tables and the mode palette are built from and that tests
// inspect: menu "Insert" (resource 8941), the accelerators Alt+Shift+1..6,
// the mode palette dialog (resource 8693), the arranger's video effect
// commands, and the update state (enabled, checked, shown) of each command.

#include <cstdint>
#include <vector>

struct ProjektInfo;

inline constexpr uint32_t kInsertMenuResource = 8941;
inline constexpr uint32_t kModePaletteResource = 8693;
// Palette buttons that select no mode.
inline constexpr uint32_t kCmdPaletteMode1 = 34558;
inline constexpr uint32_t kCmdPaletteMode8 = 34566;
inline constexpr uint32_t kCmdPaletteMode10 = 34568;

struct CommandItem {
    uint32_t id;
    const char* text;
};

// Modifier bits of an accelerator.
inline constexpr uint32_t kAccelShift = 0x1;
inline constexpr uint32_t kAccelCtrl = 0x2;
inline constexpr uint32_t kAccelAlt = 0x4;

struct CommandAccelerator {
    char key;
    uint32_t modifiers;
    uint32_t command;
};

struct CommandState {
    bool enabled = false;
    bool checked = false;
    bool shown = true;
};

// Menu "Insert": the six insert modes with their menu texts.
std::vector<CommandItem> InsertMenuItems();
// Alt+Shift+1 .. Alt+Shift+6.
std::vector<CommandAccelerator> InsertModeAccelerators();
// The mode palette's buttons in their order.
std::vector<CommandItem> ModePaletteButtons();
// The arranger's video effect commands.
std::vector<CommandItem> VideoEffectCommandItems();

// An insert-mode command (35194..35204 count as the command they stand
// for): enabled by the focus history, checked when its mode is current; a
// mode button in a draw-mode window of the arranger is shown only while its
// mode is current.
CommandState GetInsertModeCommandState(uint32_t command, bool inDrawModeWindow);
// A video effect command is enabled when it would change something: copying
// needs a current video or picture object, inserting a copied set, applying
// a current visual object.
CommandState GetVideoEffectCommandState(uint32_t command, ProjektInfo* pi);
// Runs a video effect command on the project; false when it changed nothing
// or the command is none of them.
bool RunVideoEffectCommand(uint32_t command, ProjektInfo* pi);
