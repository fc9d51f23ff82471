// The autosave of the disc project.

#include "model/projects/saving/autosave.h"

#include <atomic>
#include <cstring>
#include <string>

#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/media/project_file_name.h"
#include "model/projects/saving/saver_services.h"
#include "model/records/program_settings.h"
#include "model/records/project_services.h"

namespace {

// Milliseconds on the timer's clock. Since it starts at 0, the first attempt comes once that clock
// itself has passed the interval.
std::atomic<uint32_t> g_lastAttempt{0};

// NeedsSaving and the marking at the end of Autosave share this walk, so the projects that can
// trigger a backup are the same ones marked afterwards. Were the two sets to differ, an unmarked
// project would trigger a new backup at each attempt.
template <typename Fn>
void ForEachSavedProject(ProjektInfo* disc, Fn fn) {
    fn(disc);
    if (SampleBase* root = GetSampleBase())
        for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList); pi != nullptr; pi = ListNextAs(pi))
            if (IsShownProjekt(pi) || IsBinProjekt(pi)) fn(pi);
}

bool NeedsSaving(ProjektInfo* disc) {
    bool changed = false;
    ForEachSavedProject(disc, [&](ProjektInfo* pi) {
        const int32_t count = GetChangeCount(pi);
        // A counter of 3 asks for a backup; 0 and 1234567 do not.
        if (count != 0 && count != kAutosavedMark) changed = true;
    });
    return changed;
}

std::string ProjectFolder() {
    std::string folder = ProjectLookupServices().GetFolderByType(1, nullptr);
    if (folder.empty()) folder = ProgramSettingsSnapshot().ssb_PlayListDirectory;
    // An empty folder stays empty; adding the slash to it would turn it into the root directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

void SetText(char (&field)[kProjektPathSize], const char (&from)[kProjektPathSize]) {
    std::memcpy(field, from, sizeof field);
}

}  // namespace

bool Autosave() {
    const int32_t flags = AppServices().GetIniInt("Factors", "Flags6", kDefaultFlags6);
    if ((flags & kAutosaveOn) == 0) return false;
    ProjektInfo* disc = ProjectServices().GetDiscProject();
    if (disc == nullptr || !IsProjectSaved(disc) || !NeedsSaving(disc)) return false;

    const bool numbered = (flags & kAutosaveNumbered) != 0;
    int32_t index = disc->pi_AutosaveIndex;
    // A stored index outside 0 to 9 starts the rotation again at 0.
    if (index < 0 || index >= kAutosaveBackupCount) index = 0;
    std::string path;
    // The number is appended as text: the user's title is never a format.
    if (!CProjectFileName(disc->pi_FileName)
             .MakeVariantName(path, 3, numbered ? CProjectFileName::kNumberedBackup : CProjectFileName::kBackup,
                              CProjectFileName::kBackupExtension, ProjectFolder(), index)) {
        TraceLevel(5, "Autosave: no backup name for %s\n", disc->pi_FileName);
        return false;
    }

    char folder[kProjektPathSize], name[kProjektPathSize];
    SetText(folder, disc->pi_DirName);
    SetText(name, disc->pi_FileName);
    const bool saved = SaverServices().SaveDiscProject(disc, path);
    // The save took the backup's name: the project keeps its own.
    SetText(disc->pi_FileName, name);
    SetText(disc->pi_DirName, folder);
    ProjectServices().UpdateMainFrameTitle();
    if (!saved) {
        // Counters and rotation stay, so the next attempt writes this backup again.
        TraceLevel(5, "Autosave: %s could not be written\n", path.c_str());
        return false;
    }
    // After backup 9 the index returns to 0, so the oldest backup is the next to be replaced.
    if (numbered) disc->pi_AutosaveIndex = (index + 1) % kAutosaveBackupCount;
    ForEachSavedProject(disc, [](ProjektInfo* pi) { SetChangeCount(pi, kAutosavedMark); });
    return true;
}

void AutosaveTimerTick(uint32_t nowMs) {
    ISaverServices& services = SaverServices();
    if (services.IsPlaybackRunning() || services.IsRecordingRunning() || services.IsBurnerRunning()) return;
    int32_t minutes = AppServices().GetIniInt("Project", "AutoSaveInterval", kDefaultAutosaveInterval);
    // A damaged value never makes the timer try every tick.
    if (minutes < 1) minutes = 1;
    // 71582 minutes are 4294920000 ms, just below 2^32. One minute more would wrap the product to
    // an interval of about 13 seconds.
    if (minutes > 71582) minutes = 71582;  // the longest interval the 32-bit clock can measure
    const uint32_t interval = static_cast<uint32_t>(minutes) * 60000u;
    // The unsigned difference survives a wrap of the clock: with the last attempt at 4294960000
    // and now at 1000, it yields 8296 ms.
    if (static_cast<uint32_t>(nowMs - g_lastAttempt.load()) <= interval) return;
    // Stored before the attempt, so one that fails or finds nothing to save also waits a full
    // interval.
    g_lastAttempt.store(nowMs);
    Autosave();
}

uint32_t LastAutosaveAttempt() { return g_lastAttempt.load(); }

void ResetAutosaveClock() { g_lastAttempt.store(0); }
