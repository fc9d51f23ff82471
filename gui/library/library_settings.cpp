/*
 * Keeps one process-wide record of the flags, font character set, default font and glass switch,
 * which the getters and setters work on directly. The start-up call stores its parameters first
 * and then lets an optional settings file override them, so a failed load leaves the parameters in
 * force. The forced dialog font is not part of the record; it is handed on to the dialog font
 * functions.
 */
#include "gui/library/library_settings.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/config/ini_file_reader.h"
#include "engine/video/bitmaps/blend_functions.h"
#include "gui/windows/dialog_font.h"

namespace {

LOGFONT StartFont() {
    LOGFONT font{};
    font.lfHeight = 10;
    font.lfWeight = 400;
    font.lfQuality = 4;
    font.lfCharSet = 0;
    std::strcpy(font.lfFaceName, "Arial");
    return font;
}

struct Settings {
    uint32_t flags = 0;
    uint8_t charset = 1;
    LOGFONT font = StartFont();
    bool glass = false;
};

// Built on the first call, so it is ready even for code that runs during static initialisation.
Settings& State() {
    static Settings settings;
    return settings;
}

}  // namespace

bool InitGuiLibrary(const GuiLibraryInitParams& params) {
    Settings& s = State();
    s.flags = params.flags;
    s.charset = params.charset;
    s.font.lfCharSet = params.charset;
    if ((params.flags & kGuiLibraryGlassFrame) != 0 && qzlibs::graphics::IsWindowsVista()) SetGlassFrameMode(true);

    const std::string path = params.settingsFolder + params.settingsFile;
    if (path.empty()) return true;
    CQZIniFileReader reader;
    if (!reader.Load(path.c_str())) return false;
    char text[260] = {};
    // The asianfont keys count only when forcefont has a value; a file with asianfont alone leaves
    // the dialog font as it was.
    if (reader.GetString("library", "forcefont", "", text, sizeof text) != 0) {
        SetForcedDialogFontMode(static_cast<int32_t>(std::atol(text)));
        char face[260] = {};
        if (reader.GetString("library", "asianfont", "", face, sizeof face) != 0) {
            SetForcedDialogFont(face, static_cast<uint16_t>(reader.GetInt("library", "asianfontsize", 8)));
        }
    }
    // The file has the last word: with the key absent or 2, a joystick flag given in the
    // parameters is cleared.
    if (reader.GetInt("library", "useJoystick", 0) == 1) s.flags |= kGuiLibraryJoystick;
    else s.flags &= ~kGuiLibraryJoystick;
    return true;
}

uint32_t GetGuiLibraryFlags() { return State().flags; }
bool IsJoystickInputEnabled() { return (State().flags & kGuiLibraryJoystick) != 0; }
bool SetJoystickInput(bool on) {
    const bool before = IsJoystickInputEnabled();
    if (on) State().flags |= kGuiLibraryJoystick;
    else State().flags &= ~kGuiLibraryJoystick;
    return before;
}
uint8_t GetGuiLibraryCharset() { return State().charset; }

void GetDefaultLogFont(LOGFONT* out) {
    if (out != nullptr) *out = State().font;
}
void SetDefaultLogFont(const LOGFONT* font) {
    if (font != nullptr) State().font = *font;
}
bool SetGlassFrameMode(bool on) { return std::exchange(State().glass, on); }
bool GetGlassFrameMode() { return State().glass; }

void ResetGuiLibrarySettings() {
    // The forced dialog font lives outside the record and needs its own reset.
    State() = Settings{};
    ResetForcedDialogFont();
}
