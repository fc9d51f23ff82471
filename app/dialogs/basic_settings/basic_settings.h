#pragma once
// The two sets of basic behaviour: the "old" set of the earlier product line
// (one video monitor, its keyboard layout, a double click imports to the
// timeline, the space bar returns to where playback started, no project
// folder) and the program's own "default" set (two monitors, its own keyboard
// layout, a double click previews in the source monitor, the space bar stops
// in place, the project folder shown). The set is chosen on the first start
// (the installer's "BasicSettings" in install.cfg, or the user in a dialog)
// and switched later by command; choosing applies a layout preset, a
// shortcut table and the three behaviour flags of the program settings
// ("system" "BasicSetting" and "BasicsettingFlags", saved at exit).
// User-interface thread.

#include <cstdint>

inline constexpr int kBasicSetOld = 1;
inline constexpr int kBasicSetDefault = 2;
inline constexpr int32_t kBasicFlagsOld = 0;
inline constexpr int32_t kBasicFlagsDefault = 7;
// The behaviour flags.
inline constexpr int32_t kBasicFlagDoubleClickPreviews = 0x1;
inline constexpr int32_t kBasicFlagSpaceStopsInPlace = 0x2;
inline constexpr int32_t kBasicFlagProjectFolder = 0x4;

// The layout presets and the shortcut file of the old set.
inline constexpr const char* kOldSetLayoutPreset = "_old";
inline constexpr const char* kDefaultSetLayoutPreset = "_default";
inline constexpr const char* kOldSetShortcutFile = "Kaso_Studio.ssc";

// The main frame's command that opens the selection dialog.
inline constexpr unsigned kBasicSettingsCommand = 36839;

// What choosing a set asks of the rest of the program. The defaults run the
// real dialog over the main window, switch the edit screen's layout through
// the layout engine and replace the main frame's shortcut table; each says so
// in the log when there is nothing to apply it to.
class IBasicSettingsServices {
public:
    virtual ~IBasicSettingsServices() = default;
    // Runs the selection dialog modally; true when it ended with OK (the
    // dialog has then stored the chosen set, StoreBasicSet).
    virtual bool RunSelectionDialog();
    virtual void ApplyLayoutPreset(const char* name);
    // A shipped shortcut file of the shortcut folder as the current table.
    virtual void LoadShortcutFile(const char* fileName);
    // The built-in shortcut table as the current one.
    virtual void LoadDefaultShortcuts();
};

IBasicSettingsServices& BasicSettingsServices();
// Installs services (null restores the defaults); the caller keeps ownership.
void SetBasicSettingsServices(IBasicSettingsServices* services);

// The installer's choice: install.cfg "install" "BasicSettings", -1 when the
// file or the key is missing (or says "default").
int ReadBasicSettingsInstallValue();

// Stores set 1 (old: flags 0) or any other set as the default set (flags 7).
void StoreBasicSet(int set);

enum class BasicSettingsResult {
    kCancelled,  // the dialog did not end with OK: nothing applied
    kNone,       // a negative installation value: nothing to do
    kApplied,    // a set's layout and shortcuts were applied
};

// Chooses and applies a set. With `alwaysAsk` (the command), or when the
// installation value is -1, the user chooses in the dialog; otherwise the
// installation value decides: below 0 nothing, 0 the old set, 1 the default
// set, any other value keeps the stored set and applies it again. A change of
// the double-click or space-bar flag counts one use under "BASIC_SETTINGS".
// Without `canAsk` (a run without a screen, where no one could answer) a
// question that would be needed is logged and answered as Cancel.
BasicSettingsResult ShowBasicSettings(bool alwaysAsk, bool canAsk = true);
// The same with the installation value given.
BasicSettingsResult ChooseBasicSettings(bool alwaysAsk, int installValue, bool canAsk = true);
