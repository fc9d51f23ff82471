/*
 * Hands menu models to the one installed tracker, held in an atomic pointer; without a tracker the
 * answer is 0, the same as for a menu closed without a choice.
 */
#include "engine/audio/windows/popup_menu_tracker.h"

#include <atomic>

namespace popup_menu_tracker {
std::atomic<IPopupMenuTracker*> g_tracker{nullptr};
}  // namespace popup_menu_tracker

void SetPopupMenuTracker(IPopupMenuTracker* tracker) { popup_menu_tracker::g_tracker.store(tracker); }

int32_t TrackMenuModel(const MenuModelItem& menu, uint32_t flags, int32_t x, int32_t y, HWND owner) {
    IPopupMenuTracker* tracker = popup_menu_tracker::g_tracker.load();
    return tracker != nullptr ? tracker->TrackPopupMenu(menu, flags, x, y, owner) : 0;
}
