// The host of one VirtualDub filter module (".vdf", an ELF shared object in
// one of the plug-in folders): loads it, keeps its filter's definition, makes
// one instance data block per chain entry and runs the filter on 24-bit
// frames as 32-bit bitmaps. The start, run and configure procedures run under
// the fault guard: a fault there makes the plug-in inactive for the rest of
// the run, and an inactive plug-in passes frames through.
//
// Not thread-safe: the registry's lock serialises every call (the host
// function table and the activation builder's bitmaps are shared by all).
#pragma once

#include <cstdint>
#include <string>

#include "engine/video/vfx_chains/filter_interface.h"
#include "engine/video/vfx_chains/video_plugin.h"
#include "platform/module/module.h"

class VD_Plugin;

// Drives the preview of the project being edited for a filter's configuration
// (play/pause, show the current frame again). Until the program installs one,
// the preview answers that it is not available.
class IVideoPluginPreviewActions {
public:
    virtual ~IVideoPluginPreviewActions() = default;
    virtual bool TogglePlayback() = 0;
    virtual bool RedrawCurrentFrame() = 0;
};
void SetVideoPluginPreviewActions(IVideoPluginPreviewActions* actions);

class VD_FilterPreview final : public IFilterPreview {
public:
    explicit VD_FilterPreview(VD_Plugin* plugin) : plugin_(plugin) {}
    void SetButtonCallback(void* callback, void* context) override;
    void SetSampleCallback(void* callback, void* context) override;
    bool isPreviewEnabled() override;
    void Toggle(void* window) override;
    void Display(void* window, bool show) override;
    void RedoFrame() override;
    void RedoSystem() override;
    void UndoSystem() override;
    void InitButton(void* window) override;
    void Close() override;
    bool SampleCurrentFrame() override;
    long SampleFrames() override;

private:
    VD_Plugin* plugin_;
};

// A pixel buffer owned by the host (zero-filled, twice the bytes asked for).
struct VideoPluginPixels {
    uint8_t* data = nullptr;
    int64_t bytes = 0;   // bytes usable (half the allocation)

    // Grows to at least `bytes`; false when memory is short.
    bool Reserve(int64_t needed);
    void Release();
};

class VD_Plugin final : public VideoPlugin {
public:
    VD_Plugin();
    ~VD_Plugin() override;

    bool calculate(IQZVideoFrame* source, IQZVideoFrame* destination, void** instanceData, int32_t frameNumber,
                   void* vfxInstance) override;
    bool ShowPropertiesDialog(void** instanceData, HWND owner, void* vfxInstance) override;
    bool VideoResolutionChanged(const BitmapInfoHeader* oldHeader, const BitmapInfoHeader* newHeader,
                                const uint8_t* bits, void** instanceData, void* reserved) override;
    std::string GetName() override { return filterName_; }
    std::string getCurrentPropertyStateDescription(void** instanceData, const BitmapInfoHeader* header) override;
    std::string GetDescription() override { return filterDescription_; }
    std::string GetAuthor() override { return filterMaker_; }
    bool LoadPlugin(void** instanceData, int32_t* size, void* reserved, int32_t framesPerSecond, int32_t width,
                    int32_t height, void* reserved2, void* vfxInstance) override;
    bool freeEverything(void** instanceData) override;
    bool CreateNewDataInstance(void** instanceData, int32_t* size, void* vfxInstance) override;
    bool DestroyDataInstance(void** instanceData) override;
    bool ProbeFile(const std::string& path, std::string* displayName, std::string* description, int32_t width,
                   int32_t height, void* reserved) override;

    // For tests and the preview: what the filter last saw and decided.
    const FilterStateInfo& FilterState() const { return state_; }
    bool IsModuleLoaded() const { return module_.IsLoaded(); }
    bool SwapBuffers() const { return swapBuffers_; }
    bool NeedsLast() const { return needsLast_; }
    bool Started() const { return started_; }
    const VFBitmap& PreviousFrame() const { return previous_; }
    bool PreviousFrameValid() const { return previousValid_; }
    const FilterDefinition& Definition() const { return definition_; }

private:
    friend class VD_FilterPreview;

    bool Load(int32_t width, int32_t height, int32_t framesPerSecond);
    bool Unload(void** instanceData);
    // An activation on the shared bitmaps (the builder of the load,
    // configuration, text and unload calls).
    struct BuiltActivation;
    void BuildActivation(BuiltActivation* built, void* instance);
    // Runs a start/run/configure procedure under the fault guard. False after
    // a fault, which it has logged, reported and made the plug-in inactive for.
    bool RunFilterProcedure(const char* procedureName, int* result, int (*call)(void*), void* context);
    bool KeepPreviousFrame(int32_t width, int32_t height, ptrdiff_t pitch);
    bool EnsurePreviousBitmap(int32_t width, int32_t height);

    plat::Module module_;
    FilterModuleInitProc moduleInit_ = nullptr;
    FilterModuleDeinitProc moduleDeinit_ = nullptr;
    FilterModule moduleRecord_{};
    FilterDefinition definition_{};
    void* defaultInstance_ = nullptr;
    void* currentInstance_ = nullptr;
    VD_FilterPreview preview_{this};
    FilterStateInfo state_{};
    VFBitmap previous_;
    VideoPluginPixels previousPixels_;
    bool previousValid_ = false;
    bool started_ = false;
    std::string filterName_, filterDescription_, filterMaker_;
    bool swapBuffers_ = true;
    bool needsLast_ = false;
    int32_t srcWidth_ = 0, srcHeight_ = 0, dstWidth_ = 0, dstHeight_ = 0;
    ptrdiff_t srcPitch_ = 0, dstPitch_ = 0;
    bool skipNextRun_ = false;
};

// A chain run: while one lasts (its caller holds the registry's lock across
// the walk, so nothing else runs a filter or changes the frame in between), a
// filter working in place leaves its 32-bit picture in the host's work
// buffer after writing it back, and the next filter run on the same frame
// starts from that picture instead of converting the frame again.
void BeginVdChainRun();
void EndVdChainRun();
// The frame may change by other means (another kind of plug-in runs next).
void ForgetVdChainPicture();

// The host function table every module gets (filled by the first VD_Plugin).
const FilterFunctions& VideoPluginHostFunctions();
