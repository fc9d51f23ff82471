#include "gui/controls/tool_tip.h"

void CQZ_ToolTip::SetToolText(const char* text, int firstTool, const RECT& rect) {
    calls_.push_back("text:" + std::string(text != nullptr ? text : "") + ":" + std::to_string(firstTool) + ":" +
                     std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) +
                     "," + std::to_string(rect.bottom));
}
