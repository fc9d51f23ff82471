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
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", face.c_str());
    font.lfHeight = kTuvoToolTipFontHeight;
    font.lfWeight = kFontWeightMedium;
    SetSharedFont(nullptr);
    SetSharedFont(CreateFontIndirect(&font));
}

bool CQZTuvo_ToolTip::ReadColorKey(const char* key, COLORREF* colour, int flag) {
    if (key == nullptr) return false;
    const int skin = GuiAppServices().CurrentSkinNumber();
    if (skin > 0) {
        char variant[256];
        std::snprintf(variant, sizeof variant, "%s_SKIN%02d", key, skin);
        if (CQZ_ToolTip::ReadColorKey(variant, colour, 0)) return true;
    }
    return CQZ_ToolTip::ReadColorKey(key, colour, flag);
}

void CQZTuvo_ToolTip::PrepareBitmapPath(std::string& path) { path = GuiAppServices().SelectSkinFile(path); }

int CQZTuvo_ToolTip::GetToolText(void* tool, std::string* text) {
    return MixerWindowRegistry().ProduceToolTip(tool, text);
}

int CQZTuvo_ToolTip::FindTool(HWND window, void** tool) {
    if (tool != nullptr) *tool = MixerWindowRegistry().FindControl(window);
    return 1;
}

bool CQZTuvo_ToolTip::ShowCheck(bool withCursorTest) {
    if ((GuiAppServices().ProgramOptionFlags() & kProgramOptionTooltips) == 0) {
        Hide();
        return false;
    }
    return !withCursorTest || CursorTest(underCursor_);
}

void CQZTuvo_ToolTip::FallbackColors(COLORREF* body, COLORREF* frame) {
    if (body != nullptr) *body = kTuvoToolTipBodyColor;
    if (frame != nullptr) *frame = 0;
}

UINT CQZTuvo_ToolTip::LinkMessage(UINT message) {
    return message == kToolTipLinkMessage ? kTuvoToolTipLinkMessage : message;
}
