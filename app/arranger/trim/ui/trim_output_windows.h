#pragma once
// The program's output windows while the trim window may be open: the video
// engine's preview drawing asks them whether the trim editor is open and, if
// so, hands its position to the left monitor instead of drawing the preview
// (so loop playback through the transport shows there). The engine may ask
// from its display worker: the answer is an atomic flag and the position is
// posted to the trim window, whose own thread draws it. Everything else is
// the program's graphics windows' answer.

#include <cstdint>

#include "app/preview/ui/graphics_window.h"

class TrimAwareOutputWindows final : public GraphicsOutputWindows {
public:
    bool IsTrimEditorOpen() override;
    void ShowTrimEditorPosition(int32_t position) override;
};
TrimAwareOutputWindows& ProgramTrimAwareOutputWindows();

// The message the position travels in to the trim window (wParam the position).
inline constexpr UINT kTrimMessageShowPosition = WM_USER + 531;
