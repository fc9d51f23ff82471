#pragma once
// The insert commands: switching the insert mode by command (menu "Insert",
// the accelerators Alt+Shift+1..6 and the mode palette) and inserting
// whatever the program window that last had the focus offers: the media
// explorer's selected files, the project the preview shows, the project
// bin's selected projects. The commands only gather what to insert and pass
// the keyboard state; the current insert mode decides the placement.
//
// The focus is followed by class: the focused window's layout window kind
// gives the current focus class; the previous class is kept when the class
// changes. The arranger and the other project windows (class 4) never act
// themselves: while one of them has the focus the previous class acts.
//
// User-interface thread only. Nothing is logged and nothing is shown here.

#include <cstdint>
#include <span>

#include "platform/base/wintypes.h"

struct ProjektInfo;
struct PlayListEntry;
struct ProgramSettings;

// Focus classes.
inline constexpr int kFocusNone = 0;
inline constexpr int kFocusExplorer = 1;
inline constexpr int kFocusPreview = 2;
inline constexpr int kFocusProjectBin = 3;
inline constexpr int kFocusProjectWindow = 4;

// Layout window kinds that matter here.
inline constexpr uint32_t kLayoutKindArranger = 1;
inline constexpr uint32_t kLayoutKindGraphics = 2;
inline constexpr uint32_t kLayoutKindExplorer = 4;
inline constexpr uint32_t kLayoutKindProjectWindow8 = 8;
inline constexpr uint32_t kLayoutKindProjectWindow4096 = 4096;
inline constexpr uint32_t kLayoutKindProjectWindow8192 = 8192;
inline constexpr uint32_t kLayoutKindPreview = 0x4000;
inline constexpr uint32_t kLayoutKindProjectBin = 0x8000;

// Insert-mode commands: 34559..34565 select modes 1..7; 35194..35204 stand
// for 34559..34569.
inline constexpr uint32_t kCmdInsertModeFirst = 34559;
inline constexpr uint32_t kCmdInsertModeLast = 34565;
inline constexpr uint32_t kCmdInsertModeAliasFirst = 35194;
inline constexpr uint32_t kCmdInsertModeAliasLast = 35204;
// Flag the insert commands add to every add: no recomputation of the project length.
inline constexpr uint32_t kInsertCommandAddFlags = 0x4000;
// Bit 24 of the program option word: the simple user interface.
inline constexpr uint32_t kOptionInterfaceSwitch = 0x1000000;

// 34559..34565 -> 1..7, any other command 0.
int32_t ModeFromCommand(uint32_t command);
// A command of 35194..35204 as the command it stands for; any other unchanged.
uint32_t NormalizeInsertModeCommand(uint32_t command);
// The usage-statistics name of a command's mode ("APPEND" .. "OVERWRITE"),
// "MODE_UNKNOWN" for any other command.
const char* InsertModeCommandName(uint32_t command);
// SetInsertMode with the command's mode (E_FAIL for mode 0 or the current mode).
HRESULT SetInsertModeFromCommand(uint32_t command);

// False without a focus class, and while a project window has the focus
// with no class before it.
bool IsInsertModeCommandEnabled();
// Counts the use, sets the insert mode and inserts the focused selection
// (35194..35204 act as the command they stand for);
// refreshes the explorer's "in use" marks when something was inserted.
bool RunInsertModeCommand(uint32_t command);

// Follows a focus change (the window that got the focus; null: none).
void OnFocusWindowChanged(void* window);
int GetCurrentFocusClass();
int GetPreviousFocusClass();
// The class the insert commands act on: the previous one while a project window has the focus.
int GetActingFocusClass();
// Test hook: back to the start state (both classes 0, no preview project).
void ResetFocusTracking();

// Inserts what the acting focus class offers; true when something was inserted.
bool InsertFocusedSelection();
// Inserts projects (target null: the current project; position and track -1:
// the insert mode's own place). An empty list gives false.
bool InsertProjects(std::span<ProjektInfo* const> projects, ProjektInfo* target, int32_t position,
                    int32_t track, uint32_t flags);
// The project of the focused preview: the smart preview's source or the
// project bin's own project is inserted; anything else gives false.
bool InsertPreviewProject();
// The smart preview's source from the project's START to its END cursor,
// into the template arrangement when the transport takes it, else through
// the current insert mode (at the place when target, position and track are
// given). The smart preview ends afterwards. True when added.
bool InsertSmartPreviewSource(ProjektInfo* pi, ProjektInfo* target, int32_t position, int32_t track,
                              uint32_t flags);

// The simple user interface is on.
bool IsInterfaceSwitchSet();
// With the simple user interface, only selected objects and those the move
// engine moves along are usable; every object otherwise. False for null.
bool IsObjectUsableInInterface(const PlayListEntry* ple);
// The settings block of the open settings dialog, else the built-in defaults.
ProgramSettings GetProgramSettingsBlock();
