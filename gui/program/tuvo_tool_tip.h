#pragma once
// The program's rich tooltip: the program's font (recreated for the one
// shared tooltip font by every program tooltip), the skin variants of its
// colour keys and link bitmaps, the mixer's controls as the owner's tool
// provider, and the program's tooltip switch.

#include "gui/controls/tooltip/tool_tip.h"

// Links clicked in the program's tooltips post this message to the owner.
inline constexpr UINT kTuvoToolTipLinkMessage = 1184;  // WM_USER + 160
// The fall-back colour in place of the tooltip's (red 240, green 240, blue 255).
inline constexpr COLORREF kTuvoToolTipBodyColor = 0xFFF0F0;

class CQZTuvo_ToolTip : public CQZ_ToolTip {
public:
    // Height 14, FW_MEDIUM, the library's character set and the
    // application's face and quality: the shared tooltip font is made anew.
    CQZTuvo_ToolTip();
    ~CQZTuvo_ToolTip() override = default;

    // With a skin number n above 0, "<key>_SKINnn" first, then the key itself.
    int ReadColor(CQZIniFileReader* file, const char* section, const char* key, COLORREF* colour) override;
    // The skin variant of the bitmap when one exists.
    void ResolveLinkBitmapPath(std::string& path, int state) override;
    // The mixer control given as the cookie has a tool wherever it is: its
    // tooltip callback gives the text, put into the tip's window text.
    void ProviderHitTest(int* result, int x, int y, CQZ_ToolTip* tip, void* cookie, void* reserved) override;
    // The mixer control registered for the window (null when none); always handled.
    int ProviderForWindow(void** result, HWND window) override;
    // Off with the program's tooltip switch (a shown tooltip is hidden);
    // else true, or whether it may show where the cursor is when asked.
    bool CanShow(bool checkWindow) override;
    void GetFallbackColors(COLORREF* first, COLORREF* second) override;
    UINT MapNotifyMessage(UINT message) override;
};
