/*
 * Supplies the default picture load and effect copy, and keeps the process-wide pointer that
 * decides whether callers reach the installed services or the static default object.
 */
#include "model/effects/master_video_effects_services.h"

#include <atomic>

#include "model/effects/effect_transfer_set.h"
#include "model/loading/project_loader.h"

namespace {

constexpr int kLoadModeProject = 5;
constexpr uint32_t kPictureLoadOptions = 0x1000000;
constexpr int32_t kNoFrameRange = -1;
constexpr float kDefaultTempo = 120.0f;

IMasterEffectServices g_defaultMasterEffectServices;
std::atomic<IMasterEffectServices*> g_installedMasterEffectServices{nullptr};

}  // namespace

ProjektInfo* IMasterEffectServices::LoadMasterPicture(const char* path) {
    return LoadProject(path, kLoadModeProject, nullptr, kPictureLoadOptions, 0, kNoFrameRange, kDefaultTempo, nullptr);
}

void IMasterEffectServices::CopyVideoEffectsBetweenObjects(PlayListEntry* target, PlayListEntry* source) {
    if (target == nullptr || source == nullptr || target == source) return;
    CVideoEffects set;
    set.ReadFromObject(source, 0);
    set.AddToPLEVideoEffects(target);
}

IMasterEffectServices& MasterEffectServices() {
    // The acquire load pairs with the release store in SetMasterEffectServices, so a thread that
    // sees the pointer also sees the object as built before it was installed. Only the pointer is
    // kept, so the object must outlive its use.
    IMasterEffectServices* s = g_installedMasterEffectServices.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaultMasterEffectServices;
}

void SetMasterEffectServices(IMasterEffectServices* services) {
    g_installedMasterEffectServices.store(services, std::memory_order_release);
}
