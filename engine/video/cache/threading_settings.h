#pragma once
// Which background work runs on threads, at which priorities, and the state
// logic of the "Threading Settings" dialog that changes them. The values live
// in section "system" of the program's INI file.

#include <cstdint>

inline constexpr uint32_t kThreadingUse = 0x1;          // "Use Threading"
inline constexpr uint32_t kThreadingCursor = 0x2;       // "Cursor positioning"
inline constexpr uint32_t kThreadingThumbnails = 0x4;   // "Object drawing (creating thumbnails)"
inline constexpr uint32_t kThreadingPreview = 0x8;      // "Object handling (preview in videomonitor)"
inline constexpr uint32_t kThreadingPreload = 0x10;     // "Preloading Bitmaps"
inline constexpr uint32_t kThreadingDefaultFlags = 0x1F;

// Priority slots: the threaded frame drawer, frame worker 0, frame worker 1.
inline constexpr int kThreadingPrioritySlots = 3;

struct ThreadingSettings {
    uint32_t flags = kThreadingDefaultFlags;
    int32_t priorities[kThreadingPrioritySlots] = {-1, -15, -15};
    int32_t bitmapPreloadTime = 10000;  // look-ahead of picture preloading, ms
};

ThreadingSettings LoadThreadingSettings();
// The single values, each read alone (the frame workers ask them per request).
uint32_t ThreadingFlags();
int32_t ThreadingPreloadTimeMs();
// Writes flags and the three priorities (the preload time has no editor).
void SaveThreadingSettings(const ThreadingSettings& settings);

// Bits 0x2, 0x4 and 0x8 count only together with 0x1; 0x10 counts alone.
bool IsThreadingFor(uint32_t bit);
// The thread priority of a slot from the settings.
int32_t ThreadingPriority(int slot);

// The dialog's controls and its state, without a window: the view sets
// checks and combo selections by control id, OK writes them back.
inline constexpr int IDD_THREADING_SETTINGS = 6064;
inline constexpr int IDC_THREADING_USE = 6508;
inline constexpr int IDC_THREADING_CACHE_PRIORITY = 6065;
inline constexpr int IDC_THREADING_PREVIEW = 6067;
inline constexpr int IDC_THREADING_THUMBNAILS = 6069;
inline constexpr int IDC_THREADING_ARRANGER_PRIORITY = 6068;
inline constexpr int IDC_THREADING_CURSOR = 6066;
inline constexpr int IDC_THREADING_PRELOAD_PRIORITY = 6071;
inline constexpr int IDC_THREADING_PRELOAD = 6070;

class ThreadingSettingsDialog {
public:
    // The combo boxes' entries, in order.
    static constexpr int kPriorityCount = 3;
    static const char* PriorityName(int index);  // null outside the list
    static int32_t PriorityValue(int index);     // 0 outside the list

    // Reads the settings into the controls.
    void Init();
    // False for an id that is not a check box / combo box of the dialog, or
    // a selection outside the list.
    bool SetCheck(int id, bool checked);
    bool IsChecked(int id) const;
    bool SetSelection(int id, int index);
    int Selection(int id) const;  // -1 for an id that is no combo box
    // OK: flags and priorities into the settings. Cancel: nothing is kept.
    void Ok();
    void Cancel() {}

private:
    uint32_t flags_ = 0;
    int selection_[kThreadingPrioritySlots] = {};
};

// Runs the dialog modally: IDOK (1) or IDCANCEL (2) from the runner, -1 when
// no window system can show it (the settings stay as they are).
using ThreadingDialogRunner = int (*)(ThreadingSettingsDialog& dialog);
void SetThreadingDialogRunner(ThreadingDialogRunner runner);
int ShowThreadingSettings();
