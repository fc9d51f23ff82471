/*
 * Turns the path of an effect file into a media project and keeps a table from project to effect
 * record beside it. CreateAtRate sorts the path into module or description, settles a length,
 * creates the project, attaches an empty record and fills it by loading the module or reading the
 * description. Deleting the project is the way back out: the release hook then takes the record
 * from the table. The table is shared by the whole file and guarded by one mutex.
 */
#include "engine/video/vfx_modules/vfx_media.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "core/config/program_folders.h"
#include "core/files/path_helpers.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/vfx_modules/legacy_effects.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "platform/module/own_symbol.h"

namespace fs = std::filesystem;

namespace {

// Covers the table, not the records: a pointer from VfxMediaOf is used after the lock is dropped
// and is good only until its project is released.
std::mutex g_tableLock;
// The map is never destroyed, so a project released while statics are being torn down still finds
// a live table. Each record has its own allocation, so its address survives both rehashing and the
// move out in OnProjektReleased.
std::unordered_map<const ProjektInfo*, std::unique_ptr<VfxMediaRecord>>& Table() {
    static auto* table = new std::unordered_map<const ProjektInfo*, std::unique_ptr<VfxMediaRecord>>();
    return *table;
}

// Moves the record out under the lock and lets it die at the end of the function. The mutex is not
// recursive, so an unload that led back into VfxMediaOf with the lock held would deadlock.
void OnProjektReleased(const ProjektInfo* pi) {
    std::unique_ptr<VfxMediaRecord> record;
    {
        std::lock_guard<std::mutex> hold(g_tableLock);
        auto it = Table().find(pi);
        if (it == Table().end()) return;
        record = std::move(it->second);
        Table().erase(it);
    }
    // The module is unloaded outside the table lock.
}
// The hook is registered as a side effect of initialising this constant.
const bool g_hooked = AddProjektReleaseHook(&OnProjektReleased);

VfxMediaRecord* Attach(const ProjektInfo* pi) {
    (void)g_hooked;
    auto record = std::make_unique<VfxMediaRecord>();
    // Taken before the move, because `record` is null afterwards.
    VfxMediaRecord* raw = record.get();
    std::lock_guard<std::mutex> hold(g_tableLock);
    Table()[pi] = std::move(record);
    return raw;
}

// Gives 0 when no positive rate is found, which CreateAtRate treats as a refusal. The current
// project is asked only when the object has no project, not when that project's rate is unusable.
int32_t RateFor(PlayListEntry* ple) {
    ProjektInfo* project = ple != nullptr ? FindVirtualProjektOfObject(ple) : nullptr;
    if (project == nullptr) project = ArrangerServices().GetCurrentPI();
    return project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : 0;
}

bool IsDescriptionFile(const std::string& path) {
    return HasExtension(path.c_str(), ".VXX") || HasExtension(path.c_str(), ".T3D") ||
           HasExtension(path.c_str(), ".M3D");
}

}  // namespace

VfxMediaRecord* VfxMediaOf(const ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(g_tableLock);
    auto it = Table().find(pi);
    return it != Table().end() ? it->second.get() : nullptr;
}

VfxMediaRecord* VfxMediaOfObject(const PlayListEntry* ple) {
    return ple != nullptr ? VfxMediaOf(ple->ple_Projekt) : nullptr;
}

// Adds the slash only where it is missing: "fx" and "a.vxx" give "fx/a.vxx", and an empty folder
// leaves the bare "a.vxx" instead of a path from the root.
std::string VfxMediaPath(const ProjektInfo* pi) {
    if (pi == nullptr) return std::string();
    std::string folder = pi->pi_DirName;
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + pi->pi_FileName;
}

namespace {

// The cheap refusals (rate, kind of file, path) come first, while there is nothing to undo. From
// the creation of the project on, a refusal has to go through DeleteProjekt.
ProjektInfo* CreateAtRate(const std::string& path, PlayListEntry* ple, int32_t rate) {
    if (rate <= 0 || path.empty()) return nullptr;
    // Nothing outside the plug-in folders is ever loaded; other files can
    // only be descriptions.
    const bool module = IsVfxModuleFile(path);
    if (!module && !IsDescriptionFile(path)) return nullptr;

    char folder[kProjektPathSize] = "";
    char name[kProjektPathSize] = "";
    if (SplitPath(path.c_str(), folder, sizeof folder, name, sizeof name) == nullptr) return nullptr;
    // The sound pool's length of the file when it knows one, else the
    // description's default length (three seconds without one): the loader
    // takes no media project without length.
    int32_t length = VfxHostServices().GetAdaptedSoundFileLength(nullptr, path, ple);
    if (length <= 0 && !module) length = DefaultLengthInSamples(path, rate);
    if (length <= 0) length = DefaultLengthInSamples(std::string(), rate);
    ProjektInfo* pi = CreateMediaProjektRecord(folder, name, rate, length, PI_TYPE_WAVE, SI_FLAG_3D_EFFECT);
    if (pi == nullptr) return nullptr;
    // Checked before Attach, so a refusal here has only the project to remove and no record yet.
    if (!EnsureLegacyWorkBlocks()) {
        DeleteProjekt(pi);
        return nullptr;
    }
    VfxMediaRecord* record = Attach(pi);
    std::error_code ec;
    // Links and ".." are resolved first, so the module is loaded under its real path. If resolving
    // or loading fails, control falls to the description branch, which refuses the path unless it
    // also has a description extension and reads as a usable transition.
    const std::string real = module ? fs::canonical(path, ec).string() : std::string();
    if (module && !ec && record->pi_VfxModule.LoadFile(real)) {
        record->pi_VfxEntry = plat::OwnModuleFunction<LegacyEffectEntry>(record->pi_VfxModule, "xEffect");
        if (record->pi_VfxEntry != nullptr) {
            StartTransitionModule(real, record->pi_VfxEntry);
            OfferHostToModule(record->pi_VfxModule);
        } else {
            record->pi_VfxModule.Unload();
        }
    } else if (!IsDescriptionFile(path) || !ReadVfxDescription(path, &record->pi_VfxDescription) ||
               record->pi_VfxDescription.CompatibleVersion > 1 ||
               record->pi_VfxDescription.PluginType != kVfxPluginTransition) {
        DeleteProjekt(pi);  // the release hook drops the record
        return nullptr;
    }
    pi->tuvo_FG = -1;
    return pi;
}

}  // namespace

ProjektInfo* CreateVfxMediaProject(const std::string& path, PlayListEntry* ple) {
    return CreateAtRate(path, ple, RateFor(ple));
}

// Tries the parent's rate, then the current project's, then the default. With a parent whose rate
// is 0 and no current project the file opens at 48000, where CreateVfxMediaProject would return
// null.
ProjektInfo* CreateVfxMediaProjectFor(const std::string& path, ProjektInfo* parent) {
    int32_t rate = parent != nullptr && parent->pi_Periods > 0 ? parent->pi_Periods : RateFor(nullptr);
    if (rate <= 0) rate = kVfxMediaDefaultRate;
    return CreateAtRate(path, nullptr, rate);
}

std::string VfxTransitionModulePath(int32_t kind) {
    // Both names are read at the first call, whichever kind is asked for; later changes to the
    // settings are not seen by the running program.
    static const std::string morph = ReadInstallSetting(3, "3DTransitions", "MorphName", "morph.dll");
    static const std::string tiles = ReadInstallSetting(3, "3DTransitions", "TilesName", "tiles.dll");
    const std::string* name = kind == 206 ? &morph : kind == 207 ? &tiles : nullptr;
    const std::string folder = VfxRegModuleFolder();
    if (name == nullptr || name->empty() || folder.empty()) return std::string();
    // The name is tried as it stands and then with its extension replaced: "morph.dll" gives
    // "morph.dll" and "morph.so" in the module folder, and the first one accepted as a module file
    // wins.
    const fs::path base = fs::path(folder) / *name;
    // A module the settings name "X.dll" is the shared object "X.so" here.
    for (const fs::path& candidate : {base, fs::path(base).replace_extension(".so")})
        if (IsVfxModuleFile(candidate.string())) return candidate.string();
    return std::string();
}
