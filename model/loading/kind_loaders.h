#pragma once
// The loaders of the file kinds the project loader hands on: each asks the
// subsystem that understands the format (its owner) for a project and
// answers S_OK with it, or kLoadProjectFailed with none. The owners sit
// behind IKindLoaderOwners; one that this build does not have answers null
// and the loader traces which owner was missing.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct KindLoadRequest;
struct ProjektInfo;

class IKindLoaderOwners {
public:
    virtual ~IKindLoaderOwners() = default;
    // The smart preview's object and effect files (kinds 103, 200 to 203);
    // option 9 for a preview, else 0.
    virtual ProjektInfo* CreateSmartPreviewObjectProject(const std::string& path, ProjektInfo* parent,
                                                         int32_t option);
    // The video effect plug-in host: a project from an effect description
    // (kind 104) or a 3D transition's module (206, 207).
    virtual ProjektInfo* CreateVideoEffectProject(const std::string& path, ProjektInfo* parent, double length);
    // Whether the plug-in host reads the file as a plug-in description.
    virtual bool ReadPluginDescription(const std::string& path);
    // The synthesiser objects (kind 107).
    virtual ProjektInfo* ImportSynthObject(const std::string& path, ProjektInfo* parent);
    // Titles (kinds 111, 202).
    virtual ProjektInfo* CreateTitleProject(const std::string& path, ProjektInfo* parent, double length);
    // The module that draws a 3D transition of the kind (206 morph, 207
    // tiles), empty when none is installed.
    virtual std::string GetTransitionModulePath(int32_t /*kind*/) { return {}; }
};

IKindLoaderOwners& KindLoaderOwners();
// Installs the owners (null restores the defaults). The caller keeps ownership.
void SetKindLoaderOwners(IKindLoaderOwners* owners);

// Loads the request's file by its kind. Audio projects (kind 101, or a wave
// file whose audio project was found) open through the wave import's
// OpenProjectFile, a surround one in its three parts.
HRESULT LoadFileByKind(const KindLoadRequest& request, ProjektInfo** out);
