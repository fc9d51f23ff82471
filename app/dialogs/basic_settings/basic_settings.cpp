/*
 * Chooses one of two behaviour sets, stores it in the program settings and applies its layout
 * preset and shortcut table through a replaceable services object. ChooseBasicSettings notes the
 * old flags, lets the dialog or the installation value store a set, then reads the settings back
 * and acts on what it finds there. The dialog thus reports only OK or Cancel, and the chosen set
 * travels through the settings. The old and new flags are compared last to count feature uses.
 */
#include "app/dialogs/basic_settings/basic_settings.h"

#include <atomic>

#include "app/dialogs/basic_settings/basic_settings_dialog.h"
#include "app/dialogs/shortcuts/shortcut_files.h"
#include "core/config/program_folders.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "layout/services/layout_service_functions.h"
#include "model/records/program_settings.h"
#include "platform/afx/app.h"

namespace {

// install.cfg in the program's folder, read as a number.
constexpr uint32_t kInstallFileKind = 0x70009;
constexpr const char* kFeatureSection = "BASIC_SETTINGS";

// Null stands for the default services. The release store pairs with the acquire load, so a reader
// that sees the pointer also sees the object as it was when installed. The object must outlive its
// installation, as only the pointer is kept.
std::atomic<IBasicSettingsServices*> g_installed{nullptr};

IBasicSettingsServices& DefaultServices() {
    static IBasicSettingsServices services;
    return services;
}

struct StoredSet {
    int set;
    int32_t flags;
};

// The settings access ends with this function, so none is held while the dialog runs or
// StoreBasicSet opens its own.
StoredSet ReadStoredSet() {
    ProgramSettingsAccess settings;
    return {settings->BasicSetting, settings->BasicsettingFlags};
}

// The exclusive or leaves only the bits that differ. With 7 before, 0 after and flag 2, the bit
// differs and is now clear, so whenClear is counted; with 7 on both sides nothing is.
void CountFlagChange(int32_t before, int32_t after, int32_t flag, const char* whenSet, const char* whenClear) {
    if (((before ^ after) & flag) == 0) return;
    vidcraft::RecordFeatureUse((after & flag) != 0 ? whenSet : whenClear, kFeatureSection, vidcraft::kFeatureUseExactKey);
}

}  // namespace

bool IBasicSettingsServices::RunSelectionDialog() {
    CSwitchBasicSettingsDialog dialog(AfxGetMainWnd());
    return dialog.DoModal() == IDOK;
}

void IBasicSettingsServices::ApplyLayoutPreset(const char* name) {
    if (!layout::SelectLayoutByName(name)) TraceLine("Basic settings: no layout preset \"%s\" to apply\n", name);
}

void IBasicSettingsServices::LoadShortcutFile(const char* fileName) { LoadShortcutScheme(fileName); }

void IBasicSettingsServices::LoadDefaultShortcuts() { ResetShortcutsToDefault(); }

IBasicSettingsServices& BasicSettingsServices() {
    IBasicSettingsServices* installed = g_installed.load(std::memory_order_acquire);
    return installed != nullptr ? *installed : DefaultServices();
}

void SetBasicSettingsServices(IBasicSettingsServices* services) {
    g_installed.store(services, std::memory_order_release);
}

int ReadBasicSettingsInstallValue() { return ReadInstallSettingInt(kInstallFileKind, "install", "BasicSettings", -1); }

void StoreBasicSet(int set) {
    ProgramSettingsAccess settings;
    settings->BasicSetting = set == kBasicSetOld ? kBasicSetOld : kBasicSetDefault;
    settings->BasicsettingFlags = set == kBasicSetOld ? kBasicFlagsOld : kBasicFlagsDefault;
}

BasicSettingsResult ShowBasicSettings(bool alwaysAsk, bool canAsk) {
    return ChooseBasicSettings(alwaysAsk, ReadBasicSettingsInstallValue(), canAsk);
}

BasicSettingsResult ChooseBasicSettings(bool alwaysAsk, int installValue, bool canAsk) {
    IBasicSettingsServices& services = BasicSettingsServices();
    // Must be read before the dialog or StoreBasicSet overwrites the flags; afterwards both sides
    // would be equal and no change would be counted.
    const int32_t previousFlags = ReadStoredSet().flags;
    // The test for -1 has to come before the one for negative values, which would otherwise end
    // the first start without asking.
    if (alwaysAsk || installValue == -1) {
        if (!canAsk) {
            TraceLine("Basic settings: no one to ask in a run without a screen; the stored set is kept\n");
            return BasicSettingsResult::kCancelled;
        }
        if (!services.RunSelectionDialog()) return BasicSettingsResult::kCancelled;
    } else if (installValue < 0) {
        return BasicSettingsResult::kNone;
    } else if (installValue == 0) {
        StoreBasicSet(kBasicSetOld);
    } else if (installValue == 1) {
        StoreBasicSet(kBasicSetDefault);
    }
    // Any other installation value keeps the stored set, applied again.
    const StoredSet now = ReadStoredSet();
    // Read back rather than taken from the branches above, because the dialog's choice and a kept
    // set are known only from the settings.
    if (now.set == kBasicSetOld) {
        services.ApplyLayoutPreset(kOldSetLayoutPreset);
        services.LoadShortcutFile(kOldSetShortcutFile);
    } else if (now.set == kBasicSetDefault) {
        services.ApplyLayoutPreset(kDefaultSetLayoutPreset);
        services.LoadDefaultShortcuts();
    } else {
        // The result is still kApplied here, although neither layout nor shortcuts were touched.
        TraceLine("Basic settings: stored set %d is neither set; nothing applied\n", now.set);
    }
    CountFlagChange(previousFlags, now.flags, kBasicFlagSpaceStopsInPlace, "UsedSpaceStopsAtPlayPosition",
                    "UsedSpaceStopsAtPlayStart");
    CountFlagChange(previousFlags, now.flags, kBasicFlagDoubleClickPreviews, "UsedDblClickStartsPreview",
                    "UsedDblClickImportsToArranger");
    return BasicSettingsResult::kApplied;
}
