/*
 * Forwards the project loader's questions about effect files to the media and description code.
 * The requested length is ignored, and a parsed description is dropped, so the caller learns only
 * whether it could be read.
 */
#include "engine/video/vfx_modules/vfx_kind_loaders.h"

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_media.h"

ProjektInfo* VfxKindLoaderOwners::CreateVideoEffectProject(const std::string& path, ProjektInfo* parent,
                                                           double /*length*/) {
    return CreateVfxMediaProjectFor(path, parent);
}

bool VfxKindLoaderOwners::ReadPluginDescription(const std::string& path) {
    VfxPluginDescription description;
    return ReadVfxDescription(path, &description);
}

std::string VfxKindLoaderOwners::GetTransitionModulePath(int32_t kind) { return VfxTransitionModulePath(kind); }
