#pragma once
// The program settings of the settings table read from and written to the
// program's settings file: every key with its reader, with the current
// value as its default; at exit each key that changed since the load (the
// snapshot) and every key written every time. Texts over their limit are
// refused, never cut.

#include "core/config/app_services_ini.h"
#include "model/records/program_settings.h"

// The application state at which start-up has completed.
inline constexpr int kApplicationStateRunning = 255;

// The news feed keeps at most this many items in the file.
inline constexpr int kNewsFeedItemLimit = 256;

// Reads every key of the table over the record, then the lists (the file
// dialogs' recent folders up to the first empty entry, the news feed's
// pairs). A play device at or above the root record's device count becomes
// the first device. The number of texts refused for their length (each
// logged); those keep their value.
int LoadProgramSettingsTable(CProgramIniAppServices& file, ProgramSettings& settings);

struct SettingsSaveResult {
    int written = 0;  // keys handed to the file
    int refused = 0;  // texts over their limit, not written
};
// Writes the keys against the snapshot, and the lists every time. Nothing at all below the running
// state, so a failed start cannot overwrite a good file with defaults.
SettingsSaveResult SaveProgramSettingsTable(CProgramIniAppServices& file, const ProgramSettings& settings,
                                            const ProgramSettings& snapshot, int applicationState);
