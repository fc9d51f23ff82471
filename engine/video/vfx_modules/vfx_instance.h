#pragma once
// The plug-in instance of an object that uses a COM video effect plug-in:
// it creates the plug-in from the object's description, connects it to the
// host, keeps its private settings, registers its parameters under effect
// 109 and renders frames with the object's key-framed parameter values.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_plugin_objects.h"

struct PlayListEntry;
struct ProjektInfo;

class VfxInstance {
public:
    explicit VfxInstance(PlayListEntry* object);
    // A copy for another object with the source's private settings.
    VfxInstance(PlayListEntry* object, const VfxInstance& source);
    ~VfxInstance();
    VfxInstance(const VfxInstance&) = delete;
    VfxInstance& operator=(const VfxInstance&) = delete;

    // Creates and connects the plug-in the description names; true on success.
    bool Load(const VfxPluginDescription& description);
    // One frame: A (and B for a transition) into the output.
    bool Render(IQZVideoFrame* a, IQZVideoFrame* b, IQZVideoFrame* output);
    bool SetFramePosition(int32_t position);
    bool SetFrameNumber(int32_t number);
    int32_t FrameNumber() const { return frameNumber_; }
    bool ShowSettings();
    bool CloseSettings();
    // Device resources of the plug-in (1 release, 2 restore).
    bool SetDeviceResources(int32_t operation);

    int32_t GetPrivateDataSize() const;
    void* GetPrivateDataPointer() const;
    bool LoadPrivateData(const void* block, int32_t size);

    const std::vector<GUID>& GetParameterIds() const { return parameterIds_; }
    const GUID& EffectId() const { return effectId_; }
    const VfxPluginDescription& Description() const { return description_; }
    int32_t GetSourceMode();
    bool IsSourceMode0() { return GetSourceMode() == 0; }
    bool IsSourceMode1() { return GetSourceMode() == 1; }
    bool IsSourceMode2() { return GetSourceMode() == 2; }
    bool IsSourceMode3() { return GetSourceMode() == 3; }
    bool AnswersProperty22();
    bool AnswersProperty29();
    bool AnswersProperty30();
    bool AnswersProperty32();
    PlayListEntry* Object() const { return object_; }
    CVFXPluginConnector* Connector() const { return connector_; }
    // The loaded plug-in object (null before a load); no reference added.
    IQZVFXPlugin* Plugin() const { return plugin_; }

private:
    bool CreatePlugin();
    bool AskInteger(int32_t id, int32_t* value);
    void EnumerateParameters(const GUID& parent, int depth);
    void RegisterParameter(const VfxParameterInfo& info);
    ProjektInfo* Project();
    void ReleasePlugin();

    PlayListEntry* object_;
    ProjektInfo* project_ = nullptr;
    CVFXPluginConnector* connector_;
    IQZVFXPlugin* plugin_ = nullptr;
    IQZVFXEngine* engine_ = nullptr;
    IQZVFXParameterReflection* reflection_ = nullptr;
    VfxPluginDescription description_;
    std::vector<GUID> parameterIds_;
    GUID effectId_ = GUID_NULL;
    int32_t frameNumber_ = 0;
    int32_t sourceMode_ = 3;
    bool sourceModeAsked_ = false;
    int32_t property32_ = 0;
    bool property32Asked_ = false;
};

// The object's instance, made from its media's description when it has
// none; the result of the load (true when the object has a working one).
bool EnsureVfxInstance(PlayListEntry* ple);
// True when the object has an instance whose plug-in effect id is `id`.
bool VfxHasClassId(const PlayListEntry* ple, const GUID& id);
