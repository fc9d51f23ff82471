/*
 * Runs one effect plug-in for one arrangement object, from creating it to rendering frames.
 * EnsureVfxInstance makes the instance and calls Load, which creates the plug-in, fetches its
 * interfaces, hands it the connector and host, initialises it and registers its parameters. A
 * frame is then chosen with SetFramePosition or SetFrameNumber, and Render passes that frame
 * number, the inputs and the curve values to the engine. The effect id and the parameter ids
 * gathered by Load are the keys under which Render finds the curves. The private data lives in the
 * connector, so it does not depend on a loaded plug-in.
 */
#include "engine/video/vfx_modules/vfx_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>

#include "engine/video/export/module_pool.h"
#include "engine/video/vfx_modules/vfx3d_manager.h"
#include "engine/video/vfx_modules/vfx_host_services.h"
#include "engine/video/vfx_modules/vfx_media.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/plugin_curve_map.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/records/effect_parameter_table.h"
#include "platform/com/class_table.h"
#include "platform/module/module_lookup.h"

namespace {

constexpr int kMaxParameterDepth = 16;

// The curve functions take ids as raw bytes, so the GUID is copied byte for byte; the assertion
// keeps both sizes equal.
CurveKey KeyOf(const GUID& id) {
    CurveKey key;
    static_assert(sizeof key == sizeof id);
    std::memcpy(key.data(), &id, sizeof id);
    return key;
}

// The level of the object's curve of a plug-in parameter at the arrangement position:
// linear between points, the end levels outside them.
bool PluginCurveLevel(PlayListEntry* ple, const GUID& plugin, const GUID& param, int32_t position, int32_t* level) {
    const CurveKey k1 = KeyOf(plugin);
    const CurveKey k2 = KeyOf(param);
    ObjectCurve* curve = ORFXFindCurve(ple, FX_GENERAL_VFX_PLUGIN_EFFECT, k1.data(), k2.data());
    if (curve == nullptr || curve->oc_Points.empty()) return false;
    const auto& p = curve->oc_Points;
    position = CurveTimeFromArrangement(ple, position);  // the points hold curve time
    // Finds the first point strictly after the position, which needs points sorted by Position.
    // Exactly on a point, that point becomes the left neighbour and its own level results; of
    // several points at one position the last one counts.
    auto after = std::upper_bound(p.begin(), p.end(), position,
                                  [](int32_t pos, const CurvePoint& point) { return pos < point.Position; });
    if (after == p.begin()) *level = p.front().Level;
    else if (after == p.end()) *level = p.back().Level;
    else {
        const CurvePoint& a = *(after - 1);
        const CurvePoint& b = *after;
        // With the points 0 at level 100 and 10 at level 200, position 4 gives t = 0.4 and level
        // 140. The differences are taken in double, so far apart positions cannot overflow an
        // integer.
        const double t = b.Position == a.Position ? 0.0 : (double(position) - a.Position) / (double(b.Position) - a.Position);
        *level = static_cast<int32_t>(std::lround(a.Level + t * (double(b.Level) - a.Level)));
    }
    return true;
}

// Module names taken from descriptions: a plain file name only.
bool IsPlainModuleName(const std::string& name) {
    // Without separators and dot names, joining the name to a folder cannot lead out of that
    // folder.
    return !name.empty() && name.find_first_of("/\\") == std::string::npos && name != "." && name != "..";
}

}  // namespace

VfxInstance::VfxInstance(PlayListEntry* object)
    : object_(object), connector_(new CVFXPluginConnector(object, kVfxConnectorSingleFx)) {
    // From here on the instance is listed, though no plug-in is loaded yet; calls such as
    // SetDeviceResources therefore check plugin_ for null.
    RegisterVfxInstance(this);
}

VfxInstance::VfxInstance(PlayListEntry* object, const VfxInstance& source) : VfxInstance(object) {
    // Only the private data is taken over. The new instance has no plug-in until Load is called,
    // and a source without data simply leaves it without data.
    LoadPrivateData(source.GetPrivateDataPointer(), source.GetPrivateDataSize());
}

VfxInstance::~VfxInstance() {
    // Off the 3D manager's list first: it never calls a plug-in being released.
    UnregisterVfxInstance(this);
    // The plug-in goes before the connector, because it was handed the connector in Load and may
    // still use it while it shuts down.
    ReleasePlugin();
    connector_->Release();
}

void VfxInstance::ReleasePlugin() {
    // The engine and reflection interfaces were obtained from the plug-in and hold references of
    // their own, so they are released before it. Setting all three to null makes a second call
    // harmless, as when the destructor follows a failed Load.
    if (engine_ != nullptr) engine_->Release();
    if (reflection_ != nullptr) reflection_->Release();
    if (plugin_ != nullptr) plugin_->Release();
    engine_ = nullptr;
    reflection_ = nullptr;
    plugin_ = nullptr;
}

ProjektInfo* VfxInstance::Project() {
    // Only a project that was really found is remembered. The current project is a stand-by answer
    // for this call, and the search is repeated next time.
    if (project_ == nullptr && object_ != nullptr) project_ = FindVirtualProjektOfObject(object_);
    if (project_ == nullptr) return ArrangerServices().GetCurrentPI();
    return project_;
}

bool VfxInstance::CreatePlugin() {
    void* out = nullptr;
    if (description_.Creation == kVfxCreationCoCreate) {
        // Only classes of the program's own class table exist.
        if (FAILED(CoCreateInstance(description_.ClassId, nullptr, CLSCTX_INPROC_SERVER, IID_IQZVFXPlugin, &out)))
            return false;
        plugin_ = static_cast<IQZVFXPlugin*>(out);
        return true;
    }
    // A description whose creation kind was not recognised creates nothing.
    if (description_.Creation != kVfxCreationComDll) return false;
    const std::string name = description_.ComDll;
    std::vector<std::string> candidates;
    // A plain name is looked up in each folder in search order and may give several candidates. An
    // absolute path is the only other form taken: "sub/x.dll" yields no candidate, and the result
    // is false.
    if (IsPlainModuleName(name)) {
        // The shared plug-in folders, "RegModule" and the common folder; the
        // media's own folder counts only when it is one of them.
        for (const std::string& folder : VfxPluginFolders()) {
            const std::string file = plat::FindModuleFile(folder, name);
            if (!file.empty()) candidates.push_back(file);
        }
    } else if (name[0] == '/') {
        candidates.push_back(name);  // checked to lie in a plug-in folder by the pool
    }
    for (const std::string& candidate : candidates) {
        // The plug-in folders' rule first; the pool loads only what it passed.
        if (!IsVfxModuleFile(candidate)) {
            VfxLog("effect module %s lies outside the plug-in folders\n", candidate.c_str());
            continue;
        }
        const std::string file = std::filesystem::weakly_canonical(candidate).string();
        // A module that cannot make the object does not end the search; the next candidate is
        // tried, and the first success wins.
        if (SUCCEEDED(CreateModuleObject(file.c_str(), CLSID_VfxComDllPlugin, IID_IQZVFXPlugin, &out,
                                         kModuleThroughPool | kModuleSetHost | kModuleFullPath, nullptr)) &&
            out != nullptr) {
            plugin_ = static_cast<IQZVFXPlugin*>(out);
            return true;
        }
    }
    return false;
}

bool VfxInstance::Load(const VfxPluginDescription& description) {
    // Loading again replaces the earlier plug-in, whose interfaces have to go before the members
    // are overwritten.
    ReleasePlugin();
    description_ = description;
    if (!CreatePlugin()) return false;
    void* out = nullptr;
    // The engine interface is required, since Render works through it. The reflection and invite
    // interfaces below are optional.
    if (FAILED(plugin_->QueryInterface(IID_IQZVFXEngine, &out)) || out == nullptr) {
        ReleasePlugin();
        return false;
    }
    engine_ = static_cast<IQZVFXEngine*>(out);
    out = nullptr;
    if (SUCCEEDED(plugin_->QueryInterface(IID_IQZVFXParameterReflection, &out)))
        reflection_ = static_cast<IQZVFXParameterReflection*>(out);
    out = nullptr;
    if (SUCCEEDED(plugin_->QueryInterface(IID_IQZInvite, &out)) && out != nullptr) {
        auto* invite = static_cast<IQZInvite*>(out);
        // The connector and the host are handed over before Init, so the plug-in already has them
        // when it initialises.
        invite->Invite(connector_, 0);
        if (CVFXPluginHost* host = GetVfxPluginHost()) invite->Invite(static_cast<IQZVFXPluginHost*>(host), 0);
        invite->Release();
    }
    // A newly loaded plug-in has to be asked again. The answer reaches the connector before Init
    // is called.
    sourceModeAsked_ = false;
    GetSourceMode();
    const int32_t mode = description_.PluginType == kVfxPluginSingleFx ? 1 : 2;
    // On failure the interfaces stay held until the next Load or the destructor releases them.
    if (FAILED(plugin_->Init(mode))) return false;
    if (reflection_ != nullptr) {
        parameterIds_.clear();
        GUID effectId = GUID_NULL;
        VfxPropertyRequest r{sizeof(VfxPropertyRequest), sizeof(GUID), kVfxTypeIdentifier, 31, 0, &effectId};
        // The id has to be known before the parameters are enumerated, because RegisterParameter
        // stores each descriptor under it.
        if (SUCCEEDED(plugin_->GetProperty(0, &r))) effectId_ = effectId;
        EnumerateParameters(GUID_NULL, 0);
    }
    return true;
}

void VfxInstance::EnumerateParameters(const GUID& parent, int depth) {
    // A plug-in that reports a parameter as its own child would never end.
    if (depth >= kMaxParameterDepth) return;
    VfxParameterInfo info{};
    // The first call for a parent passes 0 and the following ones 1, until the plug-in reports
    // failure. With the limit of 16, levels 0 to 15 are walked.
    for (int32_t next = 0; SUCCEEDED(reflection_->GetParameterInfo(next, parent, &info)); next = 1) {
        // The plug-in fills this buffer, and the name is later read as a C string, so the end is
        // forced here.
        info.name[sizeof info.name - 1] = '\0';
        // A group is not a parameter itself, but its children are still visited below.
        if ((info.flags & kVfxParameterGroup) == 0) {
            parameterIds_.push_back(info.id);
            RegisterParameter(info);
        }
        const GUID id = info.id;
        EnumerateParameters(id, depth + 1);
        info = VfxParameterInfo{};
    }
}

void VfxInstance::RegisterParameter(const VfxParameterInfo& info) {
    VfxParameterValue def{}, min{}, max{};
    // Selector 2 asks for the default value, 0 and 1 for the minimum and maximum. Parameters whose
    // default is not a double get no descriptor, though their id stays in parameterIds_.
    if (FAILED(reflection_->GetParameterValue(info.id, 2, &def)) || def.type != kVfxTypeDouble) return;
    reflection_->GetParameterValue(info.id, 0, &min);
    reflection_->GetParameterValue(info.id, 1, &max);
    PluginParamDescriptor d;
    if (!GetPluginParamDescriptor(effectId_, info.id, &d)) return;
    // A bound that is missing, of another type or not finite becomes 0.0.
    d.row.DisplayMin = min.type == kVfxTypeDouble && std::isfinite(min.value) ? min.value : 0.0;
    d.row.DisplayMax = max.type == kVfxTypeDouble && std::isfinite(max.value) ? max.value : 0.0;
    d.text = info.name;
    // Stored twice on purpose: the conversion of the default below is given only the ids, so the
    // new range must already be in the table when it runs.
    SetPluginParamDescriptor(effectId_, info.id, d);
    d.row.DefaultValue = SFXDisplayToValue(FX_GENERAL_VFX_PLUGIN_EFFECT, def.value, effectId_, info.id);
    SetPluginParamDescriptor(effectId_, info.id, d);
}

// The plug-in writes straight into the caller's variable, so callers preset it with the value they
// want to keep if no answer comes.
bool VfxInstance::AskInteger(int32_t id, int32_t* value) {
    if (plugin_ == nullptr) return false;
    VfxPropertyRequest r{sizeof(VfxPropertyRequest), sizeof(int32_t),
                         id == 35 ? kVfxTypeEnumeration : kVfxTypeInteger, id, 0, value};
    return SUCCEEDED(plugin_->GetProperty(0, &r));
}

int32_t VfxInstance::GetSourceMode() {
    if (!sourceModeAsked_ && plugin_ != nullptr) {
        int32_t mode = 3;
        // No answer and answers outside 0 to 3 count as 3, so a reply of 7 becomes 3.
        sourceMode_ = AskInteger(35, &mode) && mode >= 0 && mode <= 3 ? mode : 3;
        // Set only once a plug-in was there to ask; a call before that returns the current value
        // and leaves the question open.
        sourceModeAsked_ = true;
        connector_->SetSourceMode(sourceMode_);
    }
    return sourceMode_;
}

bool VfxInstance::AnswersProperty22() {
    int32_t v = 0;
    const int32_t mode = GetSourceMode();
    // A plug-in that gives no source mode counts as mode 3 and so passes the mode test.
    return AskInteger(22, &v) && v == 1 && (mode == 2 || mode == 3);
}
bool VfxInstance::AnswersProperty29() {
    int32_t v = 0;
    return AskInteger(29, &v) && v == 1;
}
bool VfxInstance::AnswersProperty30() {
    int32_t v = 0;
    return AskInteger(30, &v) && v == 1;
}
bool VfxInstance::AnswersProperty32() {
    if (!property32Asked_ && plugin_ != nullptr) {
        // Marked before asking, so a plug-in that does not answer is not asked again.
        property32Asked_ = true;
        AskInteger(32, &property32_);
    }
    return property32_ == 1;
}

bool VfxInstance::SetFramePosition(int32_t position) {
    ProjektInfo* pi = object_ != nullptr ? Project() : nullptr;
    if (pi == nullptr || pi->pi_Periods <= 0) return false;
    const double frames =
        std::floor((double(position) - object_->ple_StartZeit) * pi->pi_FrameRate / pi->pi_Periods);
    // Limited before the cast, because converting a double outside the integer's range is
    // undefined.
    frameNumber_ = static_cast<int32_t>(std::clamp(frames, -2147483648.0, 2147483647.0));
    return true;
}

bool VfxInstance::SetFrameNumber(int32_t number) {
    if (object_ == nullptr) return false;
    frameNumber_ = number;
    return true;
}

bool VfxInstance::ShowSettings() { return plugin_ != nullptr && SUCCEEDED(plugin_->SettingsWindow(0)); }
bool VfxInstance::CloseSettings() { return plugin_ != nullptr && SUCCEEDED(plugin_->SettingsWindow(1)); }
bool VfxInstance::SetDeviceResources(int32_t operation) {
    return plugin_ != nullptr && SUCCEEDED(plugin_->DeviceResources(operation));
}

int32_t VfxInstance::GetPrivateDataSize() const {
    CVFXPluginPrivateData* data = connector_->PrivateData();
    // Without private data the size is 0 and the pointer below is null, a pair that
    // LoadPrivateData turns down.
    int32_t size = 0;
    if (data != nullptr) data->GetSize(&size);
    return size;
}

void* VfxInstance::GetPrivateDataPointer() const {
    CVFXPluginPrivateData* data = connector_->PrivateData();
    void* block = nullptr;
    if (data != nullptr) data->GetData(&block);
    return block;
}

bool VfxInstance::LoadPrivateData(const void* block, int32_t size) {
    if (block == nullptr || size <= 0) return false;
    IQZVFXPrivateData* data = nullptr;
    if (FAILED(connector_->GetPrivateData(&data))) return false;
    void* target = nullptr;
    // The connector's data object provides the memory and the bytes are copied into it, so the
    // caller keeps its own block. The reference is released whether or not this succeeds.
    const bool ok = SUCCEEDED(data->Allocate(size, &target));
    if (ok) std::memcpy(target, block, static_cast<size_t>(size));
    data->Release();
    return ok;
}

bool VfxInstance::Render(IQZVideoFrame* a, IQZVideoFrame* b, IQZVideoFrame* output) {
    // The second input may be null; the first input and the output may not.
    if (engine_ == nullptr || plugin_ == nullptr || object_ == nullptr || a == nullptr || output == nullptr)
        return false;
    ProjektInfo* pi = Project();
    // Without a project nothing is rendered, yet the answer is true. True at the end likewise
    // means that the engine was called, not that it reported success.
    if (pi == nullptr) return true;
    const bool transition = description_.PluginType != kVfxPluginSingleFx;
    const GUID& kind = transition ? kVfxKindTransition : kVfxKindSingleFx;
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    engine_->SetFramePool(kind, pool);
    const double rate = pi->pi_Periods > 0 ? pi->pi_Periods : 0.0;
    const double lengthFrames =
        rate > 0 ? std::floor((double(object_->ple_EndZeit) - object_->ple_StartZeit) * pi->pi_FrameRate / rate) : 0;
    const int32_t length = static_cast<int32_t>(std::clamp(lengthFrames, 0.0, 2147483647.0));
    engine_->Begin(kind);
    engine_->SetInputFrame(kind, a);
    // Both inputs are set by the same call, so their order tells them apart: a first, then b.
    if (transition && b != nullptr) engine_->SetInputFrame(kind, b);
    // Value 12 is the frame number within the object and 13 the object's length in frames.
    engine_->SetValue(kind, 12, frameNumber_);
    engine_->SetValue(kind, 13, length);
    if (!transition && pi->pi_FrameRate > 0) {
        // The way back from SetFramePosition: frame 25 gives 48000 samples, to which the object's
        // start is added. Curves are thus read at the start of the frame, not at the exact
        // position asked for.
        const double samples = std::floor(double(frameNumber_) * rate / pi->pi_FrameRate);
        const int32_t position =
            static_cast<int32_t>(std::clamp(samples + object_->ple_StartZeit, -2147483648.0, 2147483647.0));
        for (const GUID& id : parameterIds_) {
            int32_t level = 0;
            // For a parameter without an active curve, or with an empty one, no value is set here.
            if (!IsPluginCurveActive(object_, KeyOf(effectId_), KeyOf(id))) continue;
            if (!PluginCurveLevel(object_, effectId_, id, position, &level)) continue;
            const double value = SFXValueToDisplay(FX_GENERAL_VFX_PLUGIN_EFFECT, level, effectId_, id);
            // The record points at the local value, so it is valid only within this pass of the
            // loop.
            const VfxValueRecord record{{0, 0, 0, 0, 0}, &value};
            engine_->SetParameterValue(GUID_NULL, GUID_NULL, id, 1, 0, &record);
        }
    }
    engine_->ProduceOutput(kind, output);
    engine_->End(kind);
    if (pool != nullptr) pool->Release();
    return true;
}

bool EnsureVfxInstance(PlayListEntry* ple) {
    VfxMediaRecord* media = VfxMediaOfObject(ple);
    if (media == nullptr) return false;
    if (ple->ple_VfxPluginInstance != nullptr) return true;
    auto* instance = new VfxInstance(ple);
    // The instance is attached to the object only after a full load. A failed one is deleted and
    // nothing is remembered, so the next call tries again.
    if (!instance->Load(media->pi_VfxDescription)) {
        delete instance;
        return false;
    }
    ple->ple_VfxPluginInstance = instance;
    return true;
}

bool VfxHasClassId(const PlayListEntry* ple, const GUID& id) {
    const auto* instance = ple != nullptr ? static_cast<const VfxInstance*>(ple->ple_VfxPluginInstance) : nullptr;
    return instance != nullptr && instance->EffectId() == id;
}
