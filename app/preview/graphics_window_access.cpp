/*
 * Hands out whichever access object was set last, or a base-class instance that answers false or
 * null when none is set. Each fallback method below keeps its own flag for the log, so a note
 * about one request does not silence the note about another.
 */
#include "app/preview/graphics_window_access.h"

#include <atomic>

#include "core/log/absent_note.h"

namespace {
IGraphicsWindowAccess g_none;
IGraphicsWindowAccess* g_access = nullptr;
}  // namespace

bool IGraphicsWindowAccess::SetMainFullScreen(bool) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview graphics windows", "SetMainFullScreen");
    return false;
}

HWND IGraphicsWindowAccess::WindowOfRole(int32_t) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview graphics windows", "WindowOfRole");
    return nullptr;
}

bool IGraphicsWindowAccess::FitMainToProject(ProjektInfo*, uint32_t) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview graphics windows", "FitMainToProject");
    return false;
}

void IGraphicsWindowAccess::RelayoutWindows(ProjektInfo*, SIZE, double, double) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Preview graphics windows", "RelayoutWindows");
}

// Chosen afresh on each call, so a reference kept across SetGraphicsWindowAccess still names the
// earlier object.
IGraphicsWindowAccess& GraphicsWindowAccess() { return g_access != nullptr ? *g_access : g_none; }
void SetGraphicsWindowAccess(IGraphicsWindowAccess* access) { g_access = access; }
