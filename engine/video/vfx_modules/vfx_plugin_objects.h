#pragma once
// The host side of the video effect plug-ins: the private settings block a
// plug-in keeps, the connector through which it asks about its object and
// fetches neighbouring frames.

#include <atomic>
#include <cstdint>

#include "engine/video/vfx_modules/vfx_plugin_interfaces.h"

struct PlayListEntry;
struct ProjektInfo;

// Connector modes.
inline constexpr int32_t kVfxConnectorTransition = 1;
inline constexpr int32_t kVfxConnectorSingleFx = 2;
inline constexpr int32_t kVfxConnectorReader = 3;

// Where the frames a plug-in asks for come from (the video engine's
// renderers above this library). The default has none: E_FAIL.
class IVfxFrameServices {
public:
    virtual ~IVfxFrameServices() = default;
    // The source object's frame at the arrangement time: read from its media
    // for source modes 0 and 1, processed by the engine for 2 and 3.
    virtual HRESULT GetSourceFrame(PlayListEntry* /*source*/, int32_t /*time*/, int32_t /*sourceMode*/,
                                   uint32_t /*renderFlags*/, IQZVideoAllocator* /*pool*/, IQZVideoFrame** /*out*/) {
        return E_FAIL;
    }
    // The project's output frame format; false when it has none.
    virtual bool GetProjectFrameFormat(ProjektInfo* /*pi*/, VideoFrameFormat* /*format*/) { return false; }
};
IVfxFrameServices& VfxFrameServices();
void SetVfxFrameServices(IVfxFrameServices* services);  // null: the default

class CVFXPluginPrivateData final : public IQZVFXPrivateData {
public:
    CVFXPluginPrivateData() = default;
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Allocate(int32_t size, void** out) override;
    HRESULT Reallocate(int32_t size, void** out) override;
    HRESULT Free() override;
    HRESULT GetData(void** out) override;
    HRESULT GetSize(int32_t* out) override;

private:
    ~CVFXPluginPrivateData();
    std::atomic<ULONG> refs_{1};
    void* block_ = nullptr;
    int32_t size_ = 0;
};

// A new private data holding a copy of the block; null for size 0 or less.
CVFXPluginPrivateData* PrivateDataFromBlock(const void* block, int32_t size);
// A new private data holding a copy of another's block (null without one).
CVFXPluginPrivateData* PrivateDataFromPlugin(IQZVFXPrivateData* source);
void ReleasePrivateData(IQZVFXPrivateData* data);

class CVFXPluginConnector final : public IQZVFXPluginConnector {
public:
    // mode: kVfxConnectorTransition, kVfxConnectorSingleFx or kVfxConnectorReader.
    CVFXPluginConnector(PlayListEntry* object, int32_t mode);
    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetFrame(int32_t which, int32_t flags, const double* relativePosition, IQZVideoFrame** out) override;
    HRESULT GetPrivateData(IQZVFXPrivateData** out) override;
    HRESULT GetProperty(VfxPropertyRequest* request) override;

    void SetSourceMode(int32_t mode) { sourceMode_.store(mode); }
    int32_t SourceMode() const { return sourceMode_.load(); }
    int32_t Mode() const { return mode_; }
    void SetObject(PlayListEntry* object) { object_ = object; }
    PlayListEntry* Object() const { return object_; }
    // The private data made on first request (null until then); no reference added.
    CVFXPluginPrivateData* PrivateData() const { return privateData_; }

private:
    ~CVFXPluginConnector();
    ProjektInfo* Project();
    std::atomic<ULONG> refs_{1};
    PlayListEntry* object_;
    ProjektInfo* project_ = nullptr;
    CVFXPluginPrivateData* privateData_ = nullptr;
    int32_t mode_;
    std::atomic<int32_t> sourceMode_{3};
    bool readerFlag_ = false;
};

// The program-wide host object (the model root's), or null without a root.
CVFXPluginHost* GetVfxPluginHost();
// The host object's parent window: the plug-in manager's dialog while it is
// open, else the main frame (installed with the record hooks).
void* VfxPluginParentWindow();
