#pragma once
// Measuring a rich tooltip's tool: the size of every line (text runs and
// links), the bands' heights, the tip's size, and wrapping at the tool's
// forced width. Text is measured through the caller (the tip's device
// context with the tip's fonts), so the rules are testable on their own.

#include <functional>
#include <string_view>

#include "gui/controls/tooltip/tool_tip_records.h"
#include "platform/gdi/gdi.h"

// The extent of a text in a font of the tip's font table (0: the default font).
using ToolTipTextMeasure = std::function<SIZE(std::string_view text, int font)>;

struct ToolTipMeasurement {
    SIZE size{0, 0};
    int standardLineHeight = 0;
    bool multiLine = false;  // two or more lines
};

// Fills the tool's line table and band heights and answers the tip's size.
// In single-line mode the text is one line and a line feed counts as a space;
// it is not wrapped. Otherwise a forced width of 0 or more that is smaller
// than the natural width rebuilds the text with line feeds where it is cut
// (at the last space before the wrap width; a first word longer than the
// wrap width stays whole) and measures it again.
ToolTipMeasurement MeasureToolTip(ToolTipEntry& tool, const ToolTipTextMeasure& measure, bool singleLine);
