/*
 * Tells the video engine whether the trim window is open and posts positions to it, using the
 * handle kept for other threads.
 */
#include "app/arranger/trim/ui/trim_output_windows.h"

#include "app/arranger/trim/ui/trim_window.h"
#include "platform/ui/messages.h"
#include "platform/ui/window.h"

bool TrimAwareOutputWindows::IsTrimEditorOpen() { return IsTrimWindowOpenAnyThread(); }

void TrimAwareOutputWindows::ShowTrimEditorPosition(int32_t position) {
    // Widened through uint32_t so that a negative position is not sign-extended; the receiver
    // reverses the same casts.
    if (HWND window = TrimWindowHandleAnyThread())
        PostMessage(window, kTrimMessageShowPosition, static_cast<WPARAM>(static_cast<uint32_t>(position)), 0);
}

TrimAwareOutputWindows& ProgramTrimAwareOutputWindows() {
    static TrimAwareOutputWindows windows;
    return windows;
}
