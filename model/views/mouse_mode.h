#pragma once
// The arranger's mouse mode: one program-wide word of mode bits, the menu
// commands that choose it ("Mouse mode" menu and tool window), and each
// project's intelligent-editing switch that turns the intelligent bit off
// for that project.

#include <cstdint>

struct ProjektInfo;

inline constexpr int32_t kMouseCommandIntelligent = 482;
inline constexpr int32_t kMouseCommandContextHelp = 488;
inline constexpr uint32_t kMouseModeIntelligent = 0x400;
inline constexpr uint32_t kMouseModeContextHelp = 0x40000;

// The mode bits of a command (482 "Intelligent" 0x402, 483 "Object" 0x2,
// 484 "Curve" 0x4, 485 "Stretching" 0x4002, 486 "Preview audio" 0x2002,
// 487 "Scrub" 0x8002); any other command is context help, 0x40000.
uint32_t MouseModeFromCommand(int32_t command);
// The command of a mode word; 488 for any word not in the table.
int32_t CommandFromMouseMode(uint32_t mode);

uint32_t GetMouseMode();
void SetMouseMode(uint32_t mode);

// A project's intelligent-editing switch (new projects: on).
bool IsIntelligentEditing(const ProjektInfo* pi);
void SetIntelligentEditing(const ProjektInfo* pi, bool on);

// Whether any of the bits is set in the current mode; the intelligent bit
// counts as clear for a given project whose switch is off.
bool IsMouseModeActive(uint32_t bits, const ProjektInfo* pi);
// Whether the command is the current mode's; 482 reads as unchecked while
// the given project's switch is off.
bool IsMouseModeCommandChecked(int32_t command, const ProjektInfo* pi);
