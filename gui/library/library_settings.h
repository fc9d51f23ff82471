#pragma once
// The settings the whole skinned GUI library shares: option flags, the
// character set of its fonts and its default font description, the glass
// frame switch, and the start-up call that sets them (with an optional
// settings file whose [library] section changes the dialog font and the
// joystick switch).

#include <cstdint>
#include <string>

#include "platform/gdi/gdi.h"

// Library flags.
inline constexpr uint32_t kGuiLibraryJoystick = 1;
inline constexpr uint32_t kGuiLibraryGlassFrame = 2;
inline constexpr uint32_t kGuiLibraryDesignerFlag2 = 4;
inline constexpr uint32_t kGuiLibraryEditOption20 = 8;

struct GuiLibraryInitParams {
    uint32_t flags = 0;
    uint8_t charset = 1;
    std::string settingsFolder;
    std::string settingsFile;  // the settings file is folder followed directly by this name
};

// Stores flags and character set (also when it then fails); false only when
// a settings file is named and cannot be loaded.
bool InitGuiLibrary(const GuiLibraryInitParams& params);
uint32_t GetGuiLibraryFlags();
bool IsJoystickInputEnabled();
// The previous state.
bool SetJoystickInput(bool on);
// 1 until InitGuiLibrary sets another one.
uint8_t GetGuiLibraryCharset();

// The library's default font: "Arial", height 10, weight 400, quality 4,
// character set 0 until InitGuiLibrary. Null does nothing.
void GetDefaultLogFont(LOGFONT* out);
void SetDefaultLogFont(const LOGFONT* font);
// The glass-frame switch the dialog designer reads; answers the previous value.
bool SetGlassFrameMode(bool on);
bool GetGlassFrameMode();

// Every setting back to its value before start-up (program end, test fixtures).
void ResetGuiLibrarySettings();
