// The chain member that stands for one of our own single-effect plug-ins
// (a ".vsx" description, type 2, or the colour-correction entry, type 6).
// It runs nothing itself: every chain entry of those types owns a
// VfxInstance, and each operation is forwarded to the instance of the entry
// it is called for (the `vfxInstance` argument).
#pragma once

#include <string>

#include "engine/video/vfx_chains/video_plugin.h"
#include "engine/video/vfx_modules/vfx_description.h"

class ISingleEffectPluginMaker;

class QZ_Plugin : public VideoPlugin {
public:
    QZ_Plugin() = default;
    ~QZ_Plugin() override = default;

    bool calculate(IQZVideoFrame* source, IQZVideoFrame* destination, void** instanceData, int32_t frameNumber,
                   void* vfxInstance) override;
    bool ShowPropertiesDialog(void** instanceData, HWND owner, void* vfxInstance) override;
    bool VideoResolutionChanged(const BitmapInfoHeader* oldHeader, const BitmapInfoHeader* newHeader,
                                const uint8_t* bits, void** instanceData, void* reserved) override;
    std::string GetName() override;
    bool LoadPlugin(void** instanceData, int32_t* size, void* reserved, int32_t framesPerSecond, int32_t width,
                    int32_t height, void* reserved2, void* vfxInstance) override;
    bool freeEverything(void** instanceData) override;
    bool CreateNewDataInstance(void** instanceData, int32_t* size, void* vfxInstance) override;
    bool DestroyDataInstance(void** instanceData) override;
    bool ProbeFile(const std::string& path, std::string* displayName, std::string* description, int32_t width,
                   int32_t height, void* reserved) override;

    const VfxPluginDescription& Description() const { return description_; }
    const std::string& DescriptionPath() const { return descriptionPath_; }

private:
    VfxPluginDescription description_;
    std::string descriptionPath_;
};

// The maker the registry calls for types 2 and 6 (SetSingleEffectPluginMaker).
VideoPlugin* MakeSingleEffectPlugin(int32_t type);
ISingleEffectPluginMaker& SingleEffectPlugins();
