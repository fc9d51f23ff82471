#pragma once
// The project loader's owners of effect files: effect descriptions and
// effect modules (kind 104) and the 3D transitions (206, 207) open as the
// media projects of the effect host, besides the object and preset files of
// the readers these owners derive from. The program's owners derive from
// them in turn.

#include <string>

#include "model/projects/takes/object_file_services.h"

class VfxKindLoaderOwners : public ObjectFileKindOwners {
public:
    // CreateVfxMediaProjectFor: at the parent's rate; null for a file that is
    // no usable effect (nothing stays loaded then).
    ProjektInfo* CreateVideoEffectProject(const std::string& path, ProjektInfo* parent, double length) override;
    // ReadVfxDescription: ".T3D" and ".M3D" files read as their module's
    // transition even when their own description is damaged.
    bool ReadPluginDescription(const std::string& path) override;
    // VfxTransitionModulePath.
    std::string GetTransitionModulePath(int32_t kind) override;
};
