#pragma once
// Popup menus that the audio engine shows (an effect's presets, the menus of
// DSP plug-ins) are built as menu models; the window layer tracks them. Until
// one is installed, and in tests without a script, no menu can be shown and
// tracking answers "nothing chosen".

#include <cstdint>

#include "platform/ui/ui_types.h"

struct MenuModelItem;

// Tracking flags the engine passes on.
inline constexpr uint32_t kMenuTrackRightButton = 0x0002;  // the right button may choose
inline constexpr uint32_t kMenuTrackRightAlign = 0x0008;   // the point is the menu's right edge

class IPopupMenuTracker {
public:
    virtual ~IPopupMenuTracker() = default;
    // Shows the menu at the screen point for the owner window until it
    // closes; the chosen command id, 0 when none was chosen.
    virtual int32_t TrackPopupMenu(const MenuModelItem& menu, uint32_t flags, int32_t x, int32_t y, HWND owner) = 0;
};

// Installs the tracker (null: none). The caller keeps ownership.
void SetPopupMenuTracker(IPopupMenuTracker* tracker);
// The installed tracker's answer; 0 without one.
int32_t TrackMenuModel(const MenuModelItem& menu, uint32_t flags, int32_t x, int32_t y, HWND owner);
