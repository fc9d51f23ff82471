#pragma once
// The interfaces between the video effect plug-in host and its plug-ins,
// shared by both sides (the plug-ins are the program's own builds): the
// plug-in, its engine and parameter reflection, the invitation, and the
// host's connector, private data and host object. Records keep their fields'
// order and widths; pointers are pointer-sized and sizes are sizeof.

#include <cstdint>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "model/records/vfx_plugin_host.h"
#include "platform/com/unknown.h"

// {28D064C4-E5A1-42D3-A00C-4AAB58470FED} is IID_IQZVFXPlugin (vfx_description.h).
// {AF2FAF37-21DF-455D-BE5F-BDA8EDE83D83}
inline constexpr IID IID_IQZVFXEngine = {0xAF2FAF37, 0x21DF, 0x455D, {0xBE, 0x5F, 0xBD, 0xA8, 0xED, 0xE8, 0x3D, 0x83}};
// {977C0E9C-59D8-4D43-993F-849684A510D7}
inline constexpr IID IID_IQZVFXParameterReflection = {
    0x977C0E9C, 0x59D8, 0x4D43, {0x99, 0x3F, 0x84, 0x96, 0x84, 0xA5, 0x10, 0xD7}};
// {BE3EC662-7F15-4908-AB9C-F4E0B3EE1AEA}
inline constexpr IID IID_IQZInvite = {0xBE3EC662, 0x7F15, 0x4908, {0xAB, 0x9C, 0xF4, 0xE0, 0xB3, 0xEE, 0x1A, 0xEA}};
// {7A45E9C0-1701-4391-A491-A24806569822}
inline constexpr IID IID_IQZVFXPluginConnector = {
    0x7A45E9C0, 0x1701, 0x4391, {0xA4, 0x91, 0xA2, 0x48, 0x06, 0x56, 0x98, 0x22}};
// {E42557CF-3F5A-440B-BEAF-586C250F6775}
inline constexpr IID IID_IQZVFXPrivateData = {
    0xE42557CF, 0x3F5A, 0x440B, {0xBE, 0xAF, 0x58, 0x6C, 0x25, 0x0F, 0x67, 0x75}};
// Effect kinds, passed first in every engine call.
// {C9A84444-8D9A-4E42-81F8-058FF619A64B}
inline constexpr GUID kVfxKindTransition = {
    0xC9A84444, 0x8D9A, 0x4E42, {0x81, 0xF8, 0x05, 0x8F, 0xF6, 0x19, 0xA6, 0x4B}};
// {64F855A6-BEAF-4EC6-8431-54062F4F15AA}
inline constexpr GUID kVfxKindSingleFx = {
    0x64F855A6, 0xBEAF, 0x4EC6, {0x84, 0x31, 0x54, 0x06, 0x2F, 0x4F, 0x15, 0xAA}};
// The class every "ComDll" module is asked for: {1FBD9D0E-3539-489D-8809-872429875DFF}
inline constexpr CLSID CLSID_VfxComDllPlugin = {
    0x1FBD9D0E, 0x3539, 0x489D, {0x88, 0x09, 0x87, 0x24, 0x29, 0x87, 0x5D, 0xFF}};

// Type codes of property requests and parameter values.
inline constexpr int32_t kVfxTypeInteger = 4;
inline constexpr int32_t kVfxTypeRectangle = 5;
inline constexpr int32_t kVfxTypeDouble = 6;
inline constexpr int32_t kVfxTypePair = 10;
inline constexpr int32_t kVfxTypeIdentifier = 11;
inline constexpr int32_t kVfxTypeEnumeration = 12;

struct VfxPropertyRequest {
    int32_t size;         // sizeof(VfxPropertyRequest)
    int32_t elementSize;  // bytes of the value
    int32_t type;         // a type code
    int32_t id;           // the property
    int32_t index;        // 0
    void* value;
};

// What parameter reflection tells of one parameter.
inline constexpr uint32_t kVfxParameterGroup = 1;  // a group: only its children are parameters
struct VfxParameterInfo {
    GUID id;
    uint32_t flags;
    char name[128];
};
// A parameter's minimum (0), maximum (1) or default (2).
struct VfxParameterValue {
    int32_t type;  // kVfxTypeDouble for the values the host registers
    double value;
};
// The value record of a parameter value set through the engine.
struct VfxValueRecord {
    int32_t reserved[5];
    const double* value;
};

struct IQZVFXPlugin : IUnknown {
    virtual HRESULT Init(int32_t mode) = 0;  // 1 single effect, 2 transition
    virtual HRESULT GetProperty(int32_t reserved, VfxPropertyRequest* request) = 0;
    virtual HRESULT SettingsWindow(int32_t operation) = 0;  // 0 show, 1 close
    virtual HRESULT DeviceResources(int32_t operation) = 0;  // 1 release, 2 restore

protected:
    ~IQZVFXPlugin() = default;
};

struct IQZVFXEngine : IUnknown {
    virtual HRESULT Begin(REFGUID kind) = 0;
    virtual HRESULT End(REFGUID kind) = 0;
    virtual HRESULT Reserved5(REFGUID kind) = 0;
    virtual HRESULT SetValue(REFGUID kind, int32_t number, int32_t value) = 0;
    virtual HRESULT SetParameterValue(REFGUID zero1, REFGUID zero2, REFGUID parameter, int32_t valueType,
                                      int32_t reserved, const VfxValueRecord* value) = 0;
    virtual HRESULT SetInputFrame(REFGUID kind, IQZVideoFrame* frame) = 0;
    virtual HRESULT Reserved9(REFGUID kind) = 0;
    virtual HRESULT SetFramePool(REFGUID kind, IQZVideoAllocator* pool) = 0;
    virtual HRESULT Reserved11(REFGUID kind) = 0;
    virtual HRESULT ProduceOutput(REFGUID kind, IQZVideoFrame* output) = 0;

protected:
    ~IQZVFXEngine() = default;
};

struct IQZVFXParameterReflection : IUnknown {
    // next 0: the first parameter under `parent`, 1: the one after the last answered.
    virtual HRESULT GetParameterInfo(int32_t next, REFGUID parent, VfxParameterInfo* info) = 0;
    virtual HRESULT GetParameterValue(REFGUID parameter, int32_t kind, VfxParameterValue* value) = 0;

protected:
    ~IQZVFXParameterReflection() = default;
};

struct IQZInvite : IUnknown {
    virtual HRESULT Invite(IUnknown* object, int32_t reserved) = 0;

protected:
    ~IQZInvite() = default;
};

struct IQZVFXPrivateData : IUnknown {
    virtual HRESULT Allocate(int32_t size, void** out) = 0;
    virtual HRESULT Reallocate(int32_t size, void** out) = 0;
    virtual HRESULT Free() = 0;
    virtual HRESULT GetData(void** out) = 0;
    virtual HRESULT GetSize(int32_t* out) = 0;

protected:
    ~IQZVFXPrivateData() = default;
};

struct IQZVFXPluginConnector : IUnknown {
    // which: the neighbour or source asked for; flags 0; relativePosition in
    // the time base (0 start, 1 end).
    virtual HRESULT GetFrame(int32_t which, int32_t flags, const double* relativePosition, IQZVideoFrame** out) = 0;
    virtual HRESULT GetPrivateData(IQZVFXPrivateData** out) = 0;
    virtual HRESULT GetProperty(VfxPropertyRequest* request) = 0;

protected:
    ~IQZVFXPluginConnector() = default;
};
