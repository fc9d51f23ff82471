// A video effect plug-in for the host tests: the plug-in, engine, parameter
// reflection and invitation interfaces on one object, recording what the
// host asks of it. Built twice: once answering the source mode (property
// 35), once not. It links nothing of the program: identifiers are compared
// by their bytes.
#include <atomic>
#include <cstring>
#include <map>
#include <string>

#include "engine/video/vfx_modules/vfx_description.h"
#include "engine/video/vfx_modules/vfx_plugin_interfaces.h"
#include "platform/com/class_factory.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A GUID is 4 + 2 + 2 + 8 = 16 bytes without padding, so comparing the raw bytes is exact.
bool Same(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Shared by all plug-in objects of the module and kept after they are gone, so a test can still
// read what a destroyed object recorded. There is no lock: calls that count must not overlap.
std::map<std::string, int64_t> g_counters;
double g_lastParameterValue = 0;
IUnknown* g_host = nullptr;
IQZVFXPluginConnector* g_connector = nullptr;

// A name not seen before starts at 0, so its first count gives 1.
void Count(const std::string& name, int64_t by = 1) { g_counters[name] += by; }

// {7E1D4C11-0A5B-4C57-9F52-3A1C2B6D0001}: the plug-in's effect id.
constexpr GUID kEffectId = {0x7E1D4C11, 0x0A5B, 0x4C57, {0x9F, 0x52, 0x3A, 0x1C, 0x2B, 0x6D, 0x00, 0x01}};
// The number goes into the last byte, where GetParameterInfo reads it back. Param(2) ends in 01 02
// while the effect id ends in 00 01, so the two kinds of id never meet.
GUID Param(uint8_t n) { return {0x7E1D4C11, 0x0A5B, 0x4C57, {0x9F, 0x52, 0x3A, 0x1C, 0x2B, 0x6D, 0x01, n}}; }

// The table order is the order of enumeration. A parent is named by its n, so "Strength" and
// "Steps" with parent 1 belong to "Light".
struct ParamDef {
    uint8_t n;
    uint8_t parent;  // 0: the root
    uint32_t flags;
    const char* name;
    // 0 marks a group: it has no value, and GetParameterValue refuses it.
    int32_t defaultType;
    double min, max, def;
};
// A group with two parameters (one with an integer default), and a root
// parameter whose bounds are equal.
const ParamDef kParams[] = {
    {1, 0, kVfxParameterGroup, "Light", 0, 0, 0, 0},
    {2, 1, 0, "Strength", kVfxTypeDouble, 0, 100, 50},
    {3, 1, 0, "Steps", kVfxTypeInteger, 0, 10, 5},
    {4, 0, 0, "Angle", kVfxTypeDouble, 30, 30, 30},
};

// Only IQZVFXPlugin is a public base; the other three are private, so callers reach them through
// QueryInterface. All four share one reference count.
class Plugin final : public IQZVFXPlugin, IQZVFXEngine, IQZVFXParameterReflection, IQZInvite {
public:
    // Raised here and lowered in the last Release, so "objects" is the number of plug-ins still
    // alive.
    Plugin() { Count("objects"); }
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // IUnknown is answered through one fixed base, because the same object must give the same
        // IUnknown pointer each time.
        if (Same(iid, IID_IUnknown) || Same(iid, IID_IQZVFXPlugin)) *out = static_cast<IQZVFXPlugin*>(this);
        else if (Same(iid, IID_IQZVFXEngine)) *out = static_cast<IQZVFXEngine*>(this);
        else if (Same(iid, IID_IQZVFXParameterReflection)) *out = static_cast<IQZVFXParameterReflection*>(this);
        else if (Same(iid, IID_IQZInvite)) *out = static_cast<IQZInvite*>(this);
        else return E_NOINTERFACE;
        // The reference belongs to the caller. An unknown identifier returns earlier, with a null
        // pointer and the count unchanged.
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        // Kept in a local because refs_ is gone once the object has deleted itself.
        const ULONG left = --refs_;
        if (left == 0) {
            // Gives back the reference that Invite got from QueryInterface.
            if (connector_ != nullptr) connector_->Release();
            Count("objects", -1);
            delete this;
        }
        return left;
    }
    // IQZVFXPlugin
    HRESULT Init(int32_t mode) override {
        Count("init");
        g_counters["initMode"] = mode;
        return S_OK;
    }
    HRESULT GetProperty(int32_t, VfxPropertyRequest* r) override {
        if (r == nullptr || r->value == nullptr) return E_POINTER;
        // Number and type must both match; a known number asked with another type ends at
        // E_NOTIMPL like an unknown one.
        if (r->id == 31 && r->type == kVfxTypeIdentifier) {
            std::memcpy(r->value, &kEffectId, sizeof kEffectId);
            return S_OK;
        }
#ifdef TEST_PLUGIN_SOURCE_MODE
        // Without the macro, property 35 falls through to E_NOTIMPL, which is how the second build
        // leaves it unanswered.
        if (r->id == 35 && r->type == kVfxTypeEnumeration) {
            *static_cast<int32_t*>(r->value) = TEST_PLUGIN_SOURCE_MODE;
            return S_OK;
        }
#endif
        if (r->id == 32 && r->type == kVfxTypeInteger) {
            Count("asked32");
            *static_cast<int32_t*>(r->value) = 1;
            return S_OK;
        }
        return E_NOTIMPL;
    }
    HRESULT SettingsWindow(int32_t op) override {
        Count(op == 0 ? "settingsShown" : "settingsClosed");
        return S_OK;
    }
    HRESULT DeviceResources(int32_t op) override {
        Count(op == 1 ? "released" : "restored");
        return S_OK;
    }
    // IQZVFXEngine
    HRESULT Begin(REFGUID) override {
        Count("begin");
        return S_OK;
    }
    HRESULT End(REFGUID) override {
        Count("end");
        return S_OK;
    }
    HRESULT Reserved5(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetValue(REFGUID kind, int32_t number, int32_t value) override {
        // Stores the value instead of counting: number 3 with value 9 sets "value3" to 9, and a
        // later call overwrites it.
        g_counters["value" + std::to_string(number)] = value;
        g_counters["kindTransition"] = Same(kind, kVfxKindTransition) ? 1 : 0;
        return S_OK;
    }
    HRESULT SetParameterValue(REFGUID a, REFGUID b, REFGUID, int32_t type, int32_t,
                              const VfxValueRecord* record) override {
        // A refused call changes neither the counter nor the last value, so "parameters" counts
        // accepted calls alone.
        if (!Same(a, GUID_NULL) || !Same(b, GUID_NULL) || type != 1 || record == nullptr || record->value == nullptr)
            return E_INVALIDARG;
        Count("parameters");
        g_lastParameterValue = *record->value;
        return S_OK;
    }
    HRESULT SetInputFrame(REFGUID, IQZVideoFrame* frame) override {
        // A null frame is accepted but not counted.
        if (frame != nullptr) Count("inputs");
        return S_OK;
    }
    HRESULT Reserved9(REFGUID) override { return E_NOTIMPL; }
    HRESULT SetFramePool(REFGUID, IQZVideoAllocator* pool) override {
        if (pool != nullptr) Count("pools");
        return S_OK;
    }
    HRESULT Reserved11(REFGUID) override { return E_NOTIMPL; }
    HRESULT ProduceOutput(REFGUID, IQZVideoFrame* output) override {
        if (output == nullptr) return E_POINTER;
        Count("outputs");
        return S_OK;
    }
    // IQZVFXParameterReflection
    HRESULT GetParameterInfo(int32_t next, REFGUID parent, VfxParameterInfo* info) override {
        // Each call returns one child of the parent. For the root, next = 0 gives "Light" and
        // moves the cursor to 1; the next call skips the two children of "Light" and gives
        // "Angle"; the one after that fails with E_FAIL, the end of the list.
        if (info == nullptr) return E_POINTER;
        const uint8_t parentNumber = Same(parent, GUID_NULL) ? 0 : parent.Data4[7];
        // One cursor per parent, so listing a group's children in the middle of the root's list
        // does not lose the root's place.
        size_t& cursor = cursors_[parentNumber];
        if (next == 0) cursor = 0;
        for (; cursor < sizeof kParams / sizeof kParams[0]; ++cursor) {
            const ParamDef& p = kParams[cursor];
            if (p.parent != parentNumber) continue;
            info->id = Param(p.n);
            info->flags = p.flags;
            std::strncpy(info->name, p.name, sizeof info->name - 1);
            // The return skips the loop's own step, so without this the same parameter would come
            // again.
            ++cursor;
            return S_OK;
        }
        return E_FAIL;
    }
    HRESULT GetParameterValue(REFGUID parameter, int32_t kind, VfxParameterValue* value) override {
        for (const ParamDef& p : kParams) {
            if (!Same(Param(p.n), parameter) || p.defaultType == 0) continue;
            // Bounds are reported as double and only the default in its own type. "Steps" gives 0
            // and 10 as double, then 5 as integer for kind 2.
            value->type = kind == 2 ? p.defaultType : kVfxTypeDouble;
            value->value = kind == 0 ? p.min : kind == 1 ? p.max : p.def;
            return S_OK;
        }
        return E_INVALIDARG;
    }
    // IQZInvite
    HRESULT Invite(IUnknown* object, int32_t) override {
        if (object == nullptr) return E_POINTER;
        Count("invites");
        void* out = nullptr;
        // Only the first connector is kept; later invitations do not query again, so no second
        // reference is taken. An object without a connector still gets S_OK.
        if (connector_ == nullptr && SUCCEEDED(object->QueryInterface(IID_IQZVFXPluginConnector, &out))) {
            connector_ = static_cast<IQZVFXPluginConnector*>(out);
            g_connector = connector_;
        }
        return S_OK;
    }

private:
    // Private, so an object can end only through Release.
    ~Plugin() = default;
    // Starts with the creator's reference, which CreateInstance drops.
    std::atomic<ULONG> refs_{1};
    std::map<uint8_t, size_t> cursors_;
    IQZVFXPluginConnector* connector_ = nullptr;
};

// A single static object that is never deleted, so its reference counts are constants and
// QueryInterface need not add one.
class Factory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (!Same(iid, IID_IUnknown) && !Same(iid, IID_IClassFactory)) return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        // Aggregation is not supported.
        if (outer != nullptr) return E_NOINTERFACE;
        auto* plugin = new Plugin();
        const HRESULT hr = plugin->QueryInterface(iid, out);
        // On success the count goes from 1 to 2 and back to 1, leaving the caller's reference. If
        // the interface is unknown it goes from 1 to 0 and the object is destroyed here.
        plugin->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};
Factory g_factory;

}  // namespace

EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (!Same(clsid, CLSID_VfxComDllPlugin)) return E_FAIL;
    return g_factory.QueryInterface(iid, out);
}

EXPORT HRESULT QZSetHost(IUnknown* host, int32_t) {
    g_host = host;
    Count("hostOffers");
    return S_OK;
}

EXPORT int64_t TestPluginCounter(const char* name) {
    // Looks the name up without creating it; a name never counted reads as 0.
    auto it = g_counters.find(name);
    return it != g_counters.end() ? it->second : 0;
}
EXPORT double TestPluginLastParameterValue() { return g_lastParameterValue; }
EXPORT void TestPluginReset() {
    // Living objects still lower this count when they are released; clearing it would drive it to
    // -1.
    const int64_t objects = g_counters["objects"];
    g_counters.clear();
    g_counters["objects"] = objects;
}
