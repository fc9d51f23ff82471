#pragma once
// The program's rich tooltip: the program's font (recreated for the one
// shared tooltip font by every program tooltip), the skin variants of its
// colour keys and link bitmaps, the mixer's controls as tools, and the
// program's tooltip switch.

#include "gui/controls/tool_tip.h"

// Links clicked in the program's tooltips post this message to the owner.
inline constexpr UINT kTuvoToolTipLinkMessage = 1184;  // WM_USER + 160
// The body colour in place of the tooltip's fall-back (red 240, green 240, blue 255).
inline constexpr COLORREF kTuvoToolTipBodyColor = 0xFFF0F0;

class CQZTuvo_ToolTip : public CQZ_ToolTip {
public:
    // Height 14, FW_MEDIUM, the library's character set and the
    // application's face and quality: the shared tooltip font is made anew.
    CQZTuvo_ToolTip();
    ~CQZTuvo_ToolTip() override = default;

    // With a skin number n above 0, "<key>_SKINnn" first (no flag), then the key itself.
    bool ReadColorKey(const char* key, COLORREF* colour, int flag) override;
    // The skin variant of the bitmap when one exists.
    void PrepareBitmapPath(std::string& path) override;
    // The tooltip callback of the mixer control.
    int GetToolText(void* tool, std::string* text) override;
    // The mixer control registered for the window (null when none); always known.
    int FindTool(HWND window, void** tool) override;
    // Off with the program's tooltip switch (a shown tooltip is hidden);
    // else true, or the cursor test when asked for it.
    bool ShowCheck(bool withCursorTest) override;
    void FallbackColors(COLORREF* body, COLORREF* frame) override;
    UINT LinkMessage(UINT message) override;

    // The window under the cursor the show check's cursor test looks at.
    void SetWindowUnderCursor(HWND window) { underCursor_ = window; }

private:
    HWND underCursor_ = nullptr;
};
