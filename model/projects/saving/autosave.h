#pragma once
// The autosave: at the configured interval the disc project is written under
// a backup name ("Movie_BAK0.MV_" ... "Movie_BAK9.MV_" in rotation, or
// "Movie_BAK.MV_") into the program's project folder, only when something
// changed since the last save or autosave. The project keeps its own name,
// folder and unsaved state.
//
// Settings: "Project"/"AutoSaveInterval" (minutes, default 10) and bits of
// "Factors"/"Flags6" (0x40000 on, 0x80000 numbered; both set by default).

#include <cstdint>

// The change counter of a project whose changes are already autosaved: still
// shown as changed, but nothing new to autosave.
inline constexpr int32_t kAutosavedMark = 1234567;
inline constexpr int32_t kAutosaveOn = 0x40000;
inline constexpr int32_t kAutosaveNumbered = 0x80000;
inline constexpr int32_t kDefaultFlags6 = 0x4CC080;
inline constexpr int32_t kDefaultAutosaveInterval = 10;
inline constexpr int32_t kAutosaveBackupCount = 10;

// Writes the backup when the autosave is on, the disc project was saved or
// loaded before and it, or an arrangement it shows, or the bin, changed. On
// success their change counters become kAutosavedMark and the numbered
// backups rotate; a failed write changes neither, so the next attempt tries
// again. True when a backup was written.
bool Autosave();

// The main frame's timer: nothing while playback, recording or burning runs;
// otherwise, once more than the interval passed since the last attempt
// (milliseconds, compared as unsigned 32-bit so the clock may wrap), the
// attempt is made and its time kept.
void AutosaveTimerTick(uint32_t nowMs);
// The time of the last attempt; 0 at start.
uint32_t LastAutosaveAttempt();
void ResetAutosaveClock();
