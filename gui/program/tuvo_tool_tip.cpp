/*
 * Fits the library's tooltip to the program by overriding its hooks for colours, link bitmaps,
 * tool lookup, visibility and link messages. The answers come from the application services and
 * the mixer window registry; the class itself keeps no state, and the constructor replaces the
 * shared font.
 */
#include "gui/program/tuvo_tool_tip.h"

#include <cstdio>
#include <cstring>

#include "gui/library/library_settings.h"
#include "gui/program/gui_app_services.h"
#include "gui/program/mixer_window_registry.h"

namespace {

constexpr LONG kTuvoToolTipFontHeight = 14;
constexpr LONG kFontWeightMedium = 500;  // FW_MEDIUM

}  // namespace

CQZTuvo_ToolTip::CQZTuvo_ToolTip() {
    LOGFONT library{};
    GetDefaultLogFont(&library);
    LOGFONT font{};
    font.lfCharSet = library.lfCharSet;
    font.lfQuality = static_cast<BYTE>(GuiAppServices().GetFontQuality());
    const std::string face = GuiAppServices().GetDefaultFontName();
    // A face name too long for the field is cut and still ends in a null character.
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    font.lfHeight = kTuvoToolTipFontHeight;
    font.lfWeight = kFontWeightMedium;
    SetSharedFont(nullptr);
    SetSharedFont(CreateFontIndirect(&font));
}

int CQZTuvo_ToolTip::ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) {
    if (key == nullptr) return 0;
    const int skin = GuiAppServices().CurrentSkinNumber();
    if (skin > 0) {
        char variant[256];
        // With skin 3 the key "Back" is first looked up as "Back_SKIN03"; a skin number of 0 or
        // below goes straight to the plain key.
        std::snprintf(variant, sizeof variant, "%s_SKIN%02d", key, skin);
        if (CQZ_ToolTip::ReadColor(file, section, variant, colour) != 0) return 1;
    }
    return CQZ_ToolTip::ReadColor(file, section, key, colour);
}

void CQZTuvo_ToolTip::ResolveLinkBitmapPath(std::string& path, int) { path = GuiAppServices().SelectSkinFile(path); }

void CQZTuvo_ToolTip::ProviderHitTest(int* result, int, int, CQZ_ToolTip* tip, void* cookie, void*) {
    // On the early returns the result keeps the caller's value, so the caller has to preset it to
    // "no tool".
    if (result == nullptr || cookie == nullptr) return;
    std::string text;
    if (MixerWindowRegistry().ProduceToolTip(cookie, &text) == 0) return;
    *result = 1;
    if (tip != nullptr && tip->m_hWnd != nullptr) tip->SetWindowText(text.c_str());
}

int CQZTuvo_ToolTip::ProviderForWindow(void** result, HWND window) {
    if (result != nullptr) *result = MixerWindowRegistry().FindControl(window);
    return 1;
}

bool CQZTuvo_ToolTip::CanShow(bool checkWindow) {
    // The switch is tested even when the cursor check is not wanted, and asking while it is off
    // hides the tip.
    if ((GuiAppServices().ProgramOptionFlags() & kProgramOptionTooltips) == 0) {
        Hide();
        return false;
    }
    return !checkWindow || CanShowHere() != 0;
}

void CQZTuvo_ToolTip::GetFallbackColors(COLORREF* first, COLORREF* second) {
    if (first != nullptr) *first = kTuvoToolTipBodyColor;
    if (second != nullptr) *second = 0;
}

UINT CQZTuvo_ToolTip::MapNotifyMessage(UINT message) {
    return message == kToolTipLinkClick ? kTuvoToolTipLinkMessage : message;
}
