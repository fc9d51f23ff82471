/*
 * Logs tooltip requests as text lines and answers the questions about colours, tools and the font.
 * Colours come from the source given to SetColorSource or from the FallbackColors hook, and
 * CursorTest carries currentTool_ from one lookup to the next. The font is a single handle shared
 * by the tooltips and owned here.
 */
#include "gui/controls/tool_tip.h"

#include "core/config/ini_file_reader.h"
#include "gui/library/skin_values.h"

namespace {

HFONT g_sharedFont = nullptr;

}  // namespace

void CQZ_ToolTip::SetToolText(const char* text, int firstTool, const RECT& rect) {
    calls_.push_back("text:" + std::string(text != nullptr ? text : "") + ":" + std::to_string(firstTool) + ":" +
                     std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
                     "," + std::to_string(rect.bottom));
}

bool CQZ_ToolTip::ReadColorKey(const char* key, COLORREF* colour, int) {
    calls_.push_back(std::string("color:") + (key != nullptr ? key : ""));
    if (colorSource_ == nullptr || key == nullptr || colour == nullptr) return false;
    char probe[2] = {};
    // Two bytes are enough, because just the returned length is used: 0 means there is nothing to
    // read.
    if (colorSource_->GetString(colorSection_.c_str(), key, "", probe, sizeof probe) == 0) return false;
    *colour = ReadIniColor(colorSource_, colorSection_.c_str(), key, *colour);
    return true;
}

void CQZ_ToolTip::GetFallbackColors(COLORREF* body, COLORREF* frame) {
    // CLR_INVALID marks a colour the hook did not set, so body and frame fall back independently.
    COLORREF b = CLR_INVALID, f = CLR_INVALID;
    FallbackColors(&b, &f);
    if (body != nullptr) *body = b != CLR_INVALID ? b : kToolTipFallbackColor;
    if (frame != nullptr) *frame = f != CLR_INVALID ? f : kToolTipFallbackColor;
}

bool CQZ_ToolTip::CursorTest(HWND windowUnderCursor) {
    void* tool = nullptr;
    const int known = FindTool(windowUnderCursor, &tool);
    if (currentTool_ != nullptr && known != 0 && tool == nullptr) return false;
    if (tool != nullptr) currentTool_ = tool;
    return true;
}

void CQZ_ToolTip::SetColorSource(CQZIniFileReader* reader, const std::string& section) {
    colorSource_ = reader;
    colorSection_ = section;
}

HFONT CQZ_ToolTip::SharedFont() { return g_sharedFont; }

void CQZ_ToolTip::SetSharedFont(HFONT font) {
    // Setting the same font again must not delete it, since it stays in use.
    if (g_sharedFont != nullptr && g_sharedFont != font) DeleteObject(g_sharedFont);
    g_sharedFont = font;
}
