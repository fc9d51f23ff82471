#pragma once
// Effects read and write their settings through the chain files while this
// lives, as the program's start-up installs them; the head-less default again
// when it goes.

#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/files/effect_settings_files.h"

namespace settings_test {

struct SettingsFilesInstalled {
    SettingsFilesInstalled() { SetEffectSettingsFileServices(&EffectSettingsFiles()); }
    ~SettingsFilesInstalled() { SetEffectSettingsFileServices(nullptr); }
    SettingsFilesInstalled(const SettingsFilesInstalled&) = delete;
    SettingsFilesInstalled& operator=(const SettingsFilesInstalled&) = delete;
};

}  // namespace settings_test
