/*
 * Adapts the chain's plug-in interface to VfxInstance objects that the caller passes in with each
 * call. The plug-in object itself keeps only a description and its path, filled by ProbeFile or,
 * failing that, by the first CreateNewDataInstance that has an instance. That call, also reached
 * through LoadPlugin, loads the instance, and calculate then renders frames through it. The raw
 * instance data arguments are ignored throughout.
 */
#include "engine/video/vfx_chains/qz_plugin.h"

#include <new>

#include "engine/video/vfx_chains/video_plugin_manager.h"
#include "engine/video/vfx_modules/vfx_instance.h"

namespace {
VfxInstance* InstanceOf(void* vfxInstance) { return static_cast<VfxInstance*>(vfxInstance); }
}  // namespace

bool QZ_Plugin::calculate(IQZVideoFrame* source, IQZVideoFrame* destination, void** /*instanceData*/,
                          int32_t frameNumber, void* vfxInstance) {
    VfxInstance* instance = InstanceOf(vfxInstance);
    // Without an instance the frame counts as done and the destination is left unwritten.
    if (instance == nullptr) return true;
    // Must come before Render, which is not given a frame number itself.
    instance->SetFrameNumber(frameNumber);
    return instance->Render(source, nullptr, destination);
}

bool QZ_Plugin::ShowPropertiesDialog(void** /*instanceData*/, HWND /*owner*/, void* vfxInstance) {
    VfxInstance* instance = InstanceOf(vfxInstance);
    // Here a missing instance is a failure, unlike in calculate. With one, the result is true
    // whatever the user did in the settings.
    if (instance == nullptr) return false;
    instance->ShowSettings();
    return true;
}

bool QZ_Plugin::VideoResolutionChanged(const BitmapInfoHeader* /*oldHeader*/, const BitmapInfoHeader* /*newHeader*/,
                                       const uint8_t* /*bits*/, void** /*instanceData*/, void* /*reserved*/) {
    return true;
}

std::string QZ_Plugin::GetName() { return description_.DisplayName; }

bool QZ_Plugin::LoadPlugin(void** instanceData, int32_t* size, void* /*reserved*/, int32_t /*framesPerSecond*/,
                           int32_t /*width*/, int32_t /*height*/, void* /*reserved2*/, void* vfxInstance) {
    return CreateNewDataInstance(instanceData, size, vfxInstance);
}

// Nothing to free: this class allocates no instance data and does not own the VfxInstance.
bool QZ_Plugin::freeEverything(void** /*instanceData*/) { return true; }

bool QZ_Plugin::CreateNewDataInstance(void** /*instanceData*/, int32_t* /*size*/, void* vfxInstance) {
    VfxInstance* instance = InstanceOf(vfxInstance);
    if (instance == nullptr) return true;
    // The base class's path serves only if ProbeFile has not already set one.
    if (descriptionPath_.empty()) descriptionPath_ = path;
    // Read once: the description stays for the object's life.
    if (description_.PluginType == 0 && !ReadVfxDescription(descriptionPath_, &description_)) return false;
    return instance->Load(description_);
}

bool QZ_Plugin::DestroyDataInstance(void** /*instanceData*/) { return true; }

bool QZ_Plugin::ProbeFile(const std::string& filePath, std::string* displayName, std::string* description,
                          int32_t /*width*/, int32_t /*height*/, void* /*reserved*/) {
    descriptionPath_ = filePath;
    // Reads the file anew on each call and replaces the stored description, even if the check
    // below then refuses it.
    if (!ReadVfxDescription(descriptionPath_, &description_)) return false;
    // A compatible version of 1 passes and 2 is refused. The caller's strings are written only
    // after this check.
    if (description_.CompatibleVersion > 1 || description_.PluginType != kVfxPluginSingleFx) return false;
    if (displayName != nullptr) *displayName = description_.DisplayName;
    if (description != nullptr) description->clear();
    return true;
}

VideoPlugin* MakeSingleEffectPlugin(int32_t type) {
    // Null can mean an unsupported type or, because of nothrow below, a lack of memory.
    if (type != kVideoPluginSingleEffect && type != kVideoPluginColourCorrection) return nullptr;
    return new (std::nothrow) QZ_Plugin();
}

namespace {
class OwnSingleEffectPlugins final : public ISingleEffectPluginMaker {
public:
    VideoPlugin* MakePlugin(int32_t type) override { return MakeSingleEffectPlugin(type); }
};
}  // namespace

ISingleEffectPluginMaker& SingleEffectPlugins() {
    // Built on the first call, so callers during static initialisation also get a finished object.
    static OwnSingleEffectPlugins plugins;
    return plugins;
}
