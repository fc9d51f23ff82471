// The effect type table, the built-in stand-ins and CreateAudioEffect.
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/grouping/channel_grouper.h"

#include <array>
#include <atomic>
#include <cstdio>
#include <initializer_list>
#include <vector>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/compound_eff_chain.h"
#include "engine/audio/plugins/dsp_plugin_loader.h"
#include "engine/audio/effect/effect_type_family.h"
#include "engine/audio/effect/effect_type_names.h"

namespace {

enum class Build : uint8_t {
    NotBuilt,     // reported as not handled (12)
    BuiltIn,      // a built-in class (stand-in until the rack registers one)
    LibraryOnly,  // only a plug-in library makes it
    Chain,
    Null,
    Placeholder,  // the denoiser family's front ends, only with kCreatePlaceholders
};

struct TypeEntry {
    int32_t type;
    Build build;
    int8_t library;   // plug-in library number asked first; -1 none
    int8_t preset;    // preset applied after creation; -1 none
    int8_t keepWord;  // written into the caller's record; 0 none
};

constexpr int8_t kNoPreset = -1;

// One row per type the table knows; types not listed are not built.
constexpr TypeEntry kTable[] = {
    {0, Build::NotBuilt, -1, 1, 0},
    {1, Build::Chain, -1, 1, 0},
    {3, Build::Null, -1, 1, 0},
    {5, Build::NotBuilt, -1, 1, 0},
    {15, Build::BuiltIn, -1, 1, 0},
    {17, Build::BuiltIn, -1, 1, 0},
    {22, Build::BuiltIn, -1, 1, 0},
    {24, Build::BuiltIn, -1, 0, 0},
    {25, Build::BuiltIn, -1, 1, 0},
    {26, Build::BuiltIn, -1, 2, 0},
    {27, Build::BuiltIn, -1, 3, 0},
    {28, Build::BuiltIn, -1, 4, 0},
    {29, Build::BuiltIn, -1, 5, 0},
    {30, Build::BuiltIn, -1, 6, 0},
    {41, Build::BuiltIn, -1, 0, 0},
    {42, Build::NotBuilt, -1, 1, 0},
    {43, Build::BuiltIn, -1, 8, 0},
    {44, Build::BuiltIn, -1, 9, 0},
    {45, Build::BuiltIn, -1, 10, 0},
    {46, Build::BuiltIn, -1, 0, 0},
    {47, Build::BuiltIn, -1, 3, 0},
    {48, Build::BuiltIn, -1, 2, 0},
    {49, Build::BuiltIn, -1, 1, 0},
    {50, Build::BuiltIn, -1, 4, 0},
    {51, Build::BuiltIn, -1, 5, 0},
    {52, Build::NotBuilt, -1, 1, 0},
    {53, Build::BuiltIn, -1, 6, 0},
    {54, Build::NotBuilt, -1, 1, 0},
    {55, Build::BuiltIn, -1, 7, 0},
    {60, Build::BuiltIn, -1, 1, 0},
    {61, Build::BuiltIn, -1, 1, 0},
    {62, Build::BuiltIn, -1, 1, 0},
    {63, Build::BuiltIn, -1, 1, 0},
    {64, Build::BuiltIn, -1, 1, 0},
    {65, Build::BuiltIn, -1, 1, 0},
    {66, Build::BuiltIn, -1, 1, 0},
    {67, Build::BuiltIn, -1, 1, 0},
    {81, Build::BuiltIn, -1, 1, 0},
    {82, Build::NotBuilt, -1, 1, 0},
    {83, Build::NotBuilt, -1, 1, 0},
    {84, Build::BuiltIn, -1, 0, 0},
    {85, Build::BuiltIn, -1, 1, 0},
    {86, Build::BuiltIn, -1, 2, 0},
    {87, Build::BuiltIn, -1, 3, 0},
    {88, Build::BuiltIn, -1, 4, 0},
    {101, Build::BuiltIn, 18, kNoPreset, 0},
    {102, Build::BuiltIn, 14, kNoPreset, 0},
    {120, Build::BuiltIn, -1, 1, 0},
    {121, Build::BuiltIn, -1, 1, 0},
    {122, Build::BuiltIn, -1, 1, 0},
    {123, Build::BuiltIn, -1, 1, 0},
    {124, Build::BuiltIn, -1, 1, 0},
    {125, Build::BuiltIn, -1, 1, 0},
    {126, Build::BuiltIn, -1, 1, 0},
    {127, Build::BuiltIn, -1, 1, 0},
    {141, Build::NotBuilt, -1, 1, 0},
    {142, Build::BuiltIn, 15, 1, 0},
    {143, Build::BuiltIn, 15, 1, 0},
    {144, Build::BuiltIn, 15, 1, 0},
    {147, Build::BuiltIn, -1, 1, 2},
    {148, Build::BuiltIn, -1, 1, 1},
    {149, Build::BuiltIn, -1, 1, 2},
    {150, Build::BuiltIn, 15, 1, 0},
    {151, Build::LibraryOnly, 16, 1, 1},
    {155, Build::NotBuilt, -1, 1, 0},
    {156, Build::BuiltIn, 15, 1, 4},
    {157, Build::NotBuilt, -1, 1, 0},
    {158, Build::NotBuilt, -1, 1, 0},
    {171, Build::BuiltIn, -1, 1, 0},
    {172, Build::BuiltIn, -1, 1, 0},
    {190, Build::BuiltIn, -1, 1, 0},
    {191, Build::BuiltIn, -1, 1, 0},
    {192, Build::BuiltIn, -1, 1, 0},
    {193, Build::BuiltIn, 4, 1, 0},
    {194, Build::LibraryOnly, 5, 1, 0},
    {200, Build::Placeholder, -1, 1, 0},
    {201, Build::Placeholder, -1, 1, 0},
    {202, Build::Placeholder, -1, 1, 0},
    {203, Build::BuiltIn, 7, 1, 0},
    {210, Build::NotBuilt, -1, 1, 0},
    {212, Build::NotBuilt, -1, 1, 0},
    {222, Build::NotBuilt, -1, 1, 0},
    {234, Build::LibraryOnly, 2, 1, 0},
    {235, Build::LibraryOnly, 3, 1, 0},
    {236, Build::BuiltIn, 13, 1, 0},
    {237, Build::BuiltIn, 1, 0, 0},
    {238, Build::BuiltIn, 2, kNoPreset, 0},
    {239, Build::LibraryOnly, 9, kNoPreset, 0},
    {240, Build::LibraryOnly, 11, kNoPreset, 0},
    {241, Build::LibraryOnly, 12, 0, 0},
    {242, Build::LibraryOnly, 10, kNoPreset, 0},
    {243, Build::NotBuilt, -1, 1, 0},
    {244, Build::NotBuilt, -1, 1, 0},
    {245, Build::NotBuilt, -1, 1, 0},
    {300, Build::NotBuilt, -1, 1, 0},
    {301, Build::BuiltIn, -1, 1, 0},
    {302, Build::BuiltIn, -1, 1, 0},
    {303, Build::BuiltIn, -1, 1, 0},
    {304, Build::BuiltIn, -1, 1, 0},
    {305, Build::BuiltIn, -1, 1, 0},
    {306, Build::BuiltIn, -1, 1, 0},
    {307, Build::BuiltIn, -1, 1, 0},
    {308, Build::BuiltIn, -1, 1, 0},
    {309, Build::BuiltIn, -1, 1, 0},
    {310, Build::BuiltIn, -1, 1, 0},
    {311, Build::BuiltIn, -1, 1, 0},
    {312, Build::BuiltIn, -1, 1, 0},
    {350, Build::Placeholder, -1, 1, 0},
    {351, Build::Placeholder, -1, 1, 0},
    {352, Build::Placeholder, -1, 1, 0},
    {353, Build::BuiltIn, 8, 1, 0},
    {360, Build::Placeholder, -1, 1, 0},
    {361, Build::Placeholder, -1, 1, 0},
    {362, Build::Placeholder, -1, 1, 0},
    {363, Build::BuiltIn, 6, 1, 0},
    {400, Build::BuiltIn, 1, 0, 2},
    {401, Build::BuiltIn, 1, 0, 4},
};

// The table's row of each type below kTypeLimit (-1: not listed), so that a
// creation finds its row without a walk.
constexpr int32_t kTypeLimit = 402;
constexpr std::array<int16_t, kTypeLimit> MakeRowOfType() {
    std::array<int16_t, kTypeLimit> rows{};
    for (int16_t& r : rows) r = -1;
    for (size_t i = 0; i < std::size(kTable); ++i) rows[static_cast<size_t>(kTable[i].type)] = static_cast<int16_t>(i);
    return rows;
}
constexpr std::array<int16_t, kTypeLimit> kRowOfType = MakeRowOfType();

const TypeEntry* Entry(int32_t type) {
    if (type < 0 || type >= kTypeLimit) return nullptr;
    const int16_t row = kRowOfType[static_cast<size_t>(type)];
    return row < 0 ? nullptr : &kTable[row];
}

// The parameters each stand-in registers: those its callers read.
struct StandInParameter {
    int32_t id;
    const char* name;
};
struct StandInParameterList {
    const StandInParameter* begin() const { return first; }
    const StandInParameter* end() const { return first + count; }
    bool empty() const { return count == 0; }
    const StandInParameter* first;
    int32_t count;
};
constexpr int32_t kMostStandInParameters = 8;

template <size_t N>
constexpr StandInParameterList ListOf(const StandInParameter (&list)[N]) {
    static_assert(N <= kMostStandInParameters);
    return {list, static_cast<int32_t>(N)};
}

StandInParameterList StandInParameters(int32_t type) {
    static constexpr StandInParameter kTempo[] = {{0, "Tempo"},    {1, "Pitch"},    {3, "Mode"},   {6, "Quality"},
                                                  {13, "Formant"}, {17, "Stretch"}, {1013, "Beat"}};
    static constexpr StandInParameter kResample[] = {{0, "Factor"}, {1, "Pitch"}, {3, "Mode"}};
    static constexpr StandInParameter kActive[] = {{5, "Active"}};
    static constexpr StandInParameter kFactor[] = {{0, "Factor"}, {22, "Quality"}};
    static constexpr StandInParameter kFilter[] = {{54, "Filter"}};
    static constexpr StandInParameter kDynamics[] = {{15, "Gain"}, {17, "Ratio"}, {25, "Threshold"}};
    static constexpr StandInParameter kBands[] = {{13, "Band 1"},  {76, "Band 2"}, {86, "Band 3"}, {96, "Band 4"},
                                                  {106, "Band 5"}, {110, "Low"},   {111, "Mid"},   {112, "High"}};
    static constexpr StandInParameter kDrive[] = {{1017, "Drive"}, {1019, "Tone"}};
    switch (type) {
        case 148: return ListOf(kTempo);
        case 149: return ListOf(kResample);
        case 150: return ListOf(kActive);
        case 156: return ListOf(kFactor);
        case 202:
        case 352:
        case 362: return ListOf(kFilter);
        case 236:
        case 237:
        case 400:
        case 401: return ListOf(kDynamics);
        case 238: return ListOf(kBands);
        case 241: return ListOf(kDrive);
        default: return {nullptr, 0};
    }
}

// Tests set it: stand-ins take the general preset path, the reference their
// own path is compared with.
std::atomic<bool> g_generalStandInPresets{false};

// The built-in stand-in: an effect of the type that passes audio through
// unchanged, with the parameters its callers read and the presets the factory
// applies (0 to 10, all at the defaults). Most stand-ins are made to be loaded
// or stored, so the presets are built when first asked for.
class CIdentityEffect : public CAudioEffect {
public:
    CIdentityEffect(int32_t type, const AudioEffectInitData* init, float mode = 0.0f)
        : CAudioEffect(0,
                       AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON |
                           AFX_PROP_SUPPORT_MULTI_CHANNELS,
                       init),
          standInType_(type),
          mode_(mode) {
        SetEffectType(type, 0);
        const StandInParameterList parameters = StandInParameters(type);
        // One hold of the lock for all the parameters: the additions nest.
        Lock(0, true);
        ReserveParameters(parameters.count);
        for (const StandInParameter& p : parameters) AddParameter(p.id, p.name, 0.0f, 1000.0f, DefaultOf(p.id), 0);
        Unlock(0);
        if (!parameters.empty()) DeferPresets(1);
        TestAndClearModified(true);
    }
    const char* GetName() override { return GetAudioEffectTypeName(GetEffectType(), false); }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
    // Every preset holds the defaults, so the factory's default preset is
    // applied without building the list.
    bool HasPreset(int32_t index, int32_t list) override {
        if (list == 0 && PresetsDeferred()) return index >= 0 && index < kPresets;
        return CAudioEffect::HasPreset(index, list);
    }
    void ApplyPreset(int32_t index, int32_t reserved, int32_t list) override {
        if (list != 0 || !PresetsDeferred() || index < 0 || index >= kPresets)
            return CAudioEffect::ApplyPreset(index, reserved, list);
        float values[kMostStandInParameters];
        int32_t ids[kMostStandInParameters];
        const int32_t count = Defaults(values, ids);
        Lock(0, true);  // the values' settings nest in one hold
        ApplyPresetValues(index, values, ids, count);
        Unlock(0);
    }
    // The factory's default preset of list 0 on a stand-in it has just
    // built, which no other thread can reach yet and whose values are the
    // defaults every preset holds: what ApplyPreset does, without the lock
    // and without setting a value to itself. Setting a value marks the
    // effect changed and no longer at its default, even to the same value;
    // each value's change is passed on (from itself to itself); the change
    // of all is announced; then the preset's own marks.
    void ApplyPresetAsBuilt(int32_t index) {
        if (!PresetsDeferred() || index < 0 || index >= kPresets || g_generalStandInPresets.load(std::memory_order_relaxed))
            return ApplyPreset(index, 0, 0);
        for (const StandInParameter& p : StandInParameters(standInType_)) {
            const float value = DefaultOf(p.id);
            PropagateParameterChange(this, p.id, value, value, false, 16);
        }
        ClearStateFlags(EFFECT_DEFAULT);
        SetStateFlags(EFFECT_MODIFIED);
        const int32_t t = GetEffectType();
        OnParameterChanged(t == 235 || t == 237 || t == 239 || t == 400 || t == 401 ? -3 : -1);
        if (index == 1) SetStateFlags(EFFECT_DEFAULT);
        if (index == 0) {
            SetStateFlags(EFFECT_WAS_RESETED);
            ClearStateFlags(EFFECT_MODIFIED);
        }
    }

protected:
    void AddDeferredPresets() override {
        float values[kMostStandInParameters];
        int32_t ids[kMostStandInParameters];
        const int32_t count = Defaults(values, ids);
        for (int32_t n = 0; n < kPresets; ++n) {
            char name[24];
            std::snprintf(name, sizeof name, "Preset %d", n);
            AddPreset(name, values, ids, count, 0);
        }
    }

private:
    static constexpr int32_t kPresets = 11;

    // The stand-in's defaults into values and ids (room for
    // kMostStandInParameters each); returns their count.
    int32_t Defaults(float* values, int32_t* ids) const {
        int32_t n = 0;
        for (const StandInParameter& p : StandInParameters(standInType_)) {
            values[n] = DefaultOf(p.id);
            ids[n++] = p.id;
        }
        return n;
    }
    float DefaultOf(int32_t id) const {
        // A tempo factor is neutral at 1.
        const bool tempo = id == 0 && (standInType_ == 148 || standInType_ == 149 || standInType_ == 156);
        return id == 3 ? mode_ : tempo ? 1.0f : 0.0f;
    }

    const int32_t standInType_;
    const float mode_;
};

// The front end of one part of the compound denoiser: no calculation of its
// own; it stands for its compound, which it does not hold a reference on.
class CVirtualPart : public CAudioEffect {
public:
    CVirtualPart(int32_t type, const AudioEffectInitData* init, IAudioEffect* compound = nullptr)
        : CAudioEffect(kSwitchOff, 3, init), compound_(compound) {
        SetEffectType(type, 0);
        if (type == 202 || type == 352 || type == 362)
            AddParameter(54, "Filter", 0.0f, 1000.0f, 0.0f, 0);
    }
    int32_t GetEffectKind() override { return kEffectKindPlaceholder; }
    const char* GetName() override { return GetAudioEffectTypeName(GetEffectType(), false); }
    IAudioEffect* GetCompoundEffect() override {
        if (compound_ == nullptr) {
            AudioTrace("virtual effect %s: can't find corresponding compound effect class!\n",
                       GetName());
            return nullptr;
        }
        return compound_->AddRefOrClone(0);
    }

private:
    IAudioEffect* compound_;
};

// The compound denoiser/dehisser/FFT filter stand-in: the three front ends as
// members, audio passed through.
class CCompoundDenoisDehiss : public CCompoundEffChain {
public:
    CCompoundDenoisDehiss(int32_t type, const AudioEffectInitData* init)
        : CCompoundEffChain(type, 0, AFX_PROPERTY_SUPPORT_ASYNCHRON | AFX_PROPERTY_SUPPORT_SYNCHRON,
                            init) {
        AddEffect(new CVirtualPart(DenoiserOfCompound(type), init, this));
        AddEffect(new CVirtualPart(DehisserOfCompound(type), init, this));
        AddEffect(new CVirtualPart(FFTFilterOfCompound(type), init, this));
        TestAndClearModified(true);
    }
    const char* GetName() override { return GetAudioEffectTypeName(GetEffectType(), false); }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
};

std::array<std::atomic<BuiltInEffectFn>, 402> g_builtIns{};

// The effect of a built-in type; *standIn is the stand-in when it is one (else null).
CAudioEffect* BuildBuiltIn(int32_t type, AudioEffectInitData* init, CIdentityEffect** standIn) {
    *standIn = nullptr;
    if (type >= 0 && type < static_cast<int32_t>(g_builtIns.size())) {
        if (BuiltInEffectFn fn = g_builtIns[static_cast<size_t>(type)].load(); fn != nullptr)
            return fn(type, init);
    }
    switch (type) {
        case 142:
        case 143:
        case 144: return *standIn = new CIdentityEffect(148, init, static_cast<float>(type - 142));
        case 147: return *standIn = new CIdentityEffect(149, init);
        case 203:
        case 353:
        case 363: return new CCompoundDenoisDehiss(type, init);
        default: return *standIn = new CIdentityEffect(type, init);
    }
}

// Applies preset n (else 1) from list 0 and, where the effect has it, list 1.
// `standIn` is the effect when it is a stand-in just built (else null).
void ApplyDefaultPreset(IAudioEffect* effect, int32_t n, CIdentityEffect* standIn) {
    for (int32_t candidate : {n, 1}) {
        if (!effect->HasPreset(candidate, 0)) continue;
        if (standIn != nullptr) {
            standIn->ApplyPresetAsBuilt(candidate);
        } else {
            effect->ApplyPreset(candidate, 0, 0);
        }
        if (effect->HasPresetList(1)) effect->ApplyPreset(candidate, 0, 1);
        effect->TestAndClearModified(true);
        return;
    }
}

CAudioEffect* CloneByType(int32_t type, AudioEffectInitData* init, int32_t flags,
                          CAudioHost* host) {
    return dynamic_cast<CAudioEffect*>(CreateAudioEffect(type, init, flags, host));
}

}  // namespace

EffectCreationReport ReportEffectCreationError(int32_t code, int32_t type) {
    const DspErrorReport r = ReportDspPluginError(code, nullptr, type, nullptr);
    return {r.box, r.log};
}

void UseGeneralStandInPresets(bool general) { g_generalStandInPresets.store(general, std::memory_order_relaxed); }

namespace {
std::atomic<uint32_t> g_builtInGeneration{0};
}  // namespace

void RegisterBuiltInEffect(int32_t type, BuiltInEffectFn constructor) {
    if (type >= 0 && type < static_cast<int32_t>(g_builtIns.size())) {
        g_builtIns[static_cast<size_t>(type)] = constructor;
        g_builtInGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
}

uint32_t BuiltInEffectsGeneration() { return g_builtInGeneration.load(std::memory_order_acquire); }

bool EffectTypeIsMadeAlike(int32_t type) {
    if (type == 40) type = 46;
    const TypeEntry* entry = Entry(type);
    if (entry == nullptr || (entry->build != Build::BuiltIn && entry->build != Build::Null)) return false;
    if (type == 240 || type == 171) return false;  // made only with a play mode; upgraded on load
    // A library that was never tried could still give its own effect.
    return entry->library < 0 || DspPluginFailed(type);
}

void InstallAudioEffectFactory() {
    class Factory final : public IAudioEffectFactory {
    public:
        CAudioEffect* CreateEffect(int32_t type, AudioEffectInitData* init, int32_t flags, CAudioHost* host) override {
            return CloneByType(type, init, flags, host);
        }
    };
    static Factory factory;
    SetAudioEffectFactory(&factory);
}

IAudioEffect* CreateAudioEffect(int32_t type, AudioEffectInitData* initData, int32_t flags,
                                CAudioHost* host) {
    if (initData != nullptr && host != nullptr) initData->host = host;
    if (type == 40) type = 46;
    const TypeEntry* entry = Entry(type);
    if (entry == nullptr || entry->build == Build::NotBuilt) {
        ReportEffectCreationError(12, type);
        return nullptr;
    }
    if (entry->keepWord != 0 && initData != nullptr) initData->keepWord = entry->keepWord;
    if (type == 237 && initData != nullptr && initData->ownerValue == 4) initData->keepWord = 8;
    const bool libraryOnly = (flags & kCreateLibraryOnly) != 0;
    IAudioEffect* effect = nullptr;
    CIdentityEffect* standIn = nullptr;
    if (type == 240 && (initData == nullptr || (initData->playModes & 0x400) == 0)) {
        if (!DspPluginFailed(type)) ReportEffectCreationError(13, type);
        return nullptr;
    }
    // The type's plug-in library first; a failed load was reported by the loader.
    if (entry->library >= 0) {
        effect = LoadDspPlugin(type, initData, flags);
        if (effect == nullptr && (libraryOnly || entry->build == Build::LibraryOnly)) {
            if (!DspPluginFailed(type)) ReportEffectCreationError(libraryOnly ? 14 : 13, type);
            return nullptr;
        }
    }
    if (effect == nullptr) {
        switch (entry->build) {
            case Build::Chain: effect = new CAudioEffChain(0, 3, initData); break;
            case Build::Null: effect = new CNULLEffect(); break;
            case Build::Placeholder:
                if ((flags & kCreatePlaceholders) == 0) {
                    if (libraryOnly) ReportEffectCreationError(14, type);
                    return nullptr;
                }
                effect = new CVirtualPart(type, initData);
                break;
            case Build::BuiltIn:
                if (libraryOnly) {
                    ReportEffectCreationError(14, type);
                    return nullptr;
                }
                effect = BuildBuiltIn(type, initData, &standIn);
                break;
            case Build::LibraryOnly:
            case Build::NotBuilt: break;
        }
    }
    if (effect == nullptr) {
        if (!DspPluginFailed(type)) ReportEffectCreationError(13, type);
        return nullptr;
    }
    if (effect->GetHost() == nullptr && host != nullptr) effect->SetHost(host);
    if (entry->preset != kNoPreset) ApplyDefaultPreset(effect, entry->preset, standIn);
    if (initData == nullptr) return effect;
    if (initData->sampleRate > 0) effect->SetProperty(1, initData->sampleRate);
    if ((initData->playModes & 0x400) != 0) {
        AudioEffectInitData own = *effect->GetInitData();
        own.playModes |= 0x400;
        effect->SetInitData(&own);
    }
    if ((initData->ownerValue == 0 || initData->ownerValue == 3) &&
        effect->GetEffectKind() != kEffectKindChain && !effect->IsOn()) {
        effect->SetStateFlags(EFFECT_LATENCY_FIXED);
    }
    if (type == 1 && initData->option > 0) effect->SetUserValue2(initData->option);
    if ((initData->playModes & 0x800) == 0) return effect;
    // Channel grouping: a chain takes the capability; a type that asks for
    // channel groups runs in a grouper of one member per channel (the members
    // themselves are made without grouping).
    if (type == 1) {
        effect->AddCapabilities(AFX_PROP_SUPPORT_CHANNEL_GROUPS);
        return effect;
    }
    const bool groups = effect->TestCapabilities(AFX_PROP_SUPPORT_CHANNEL_GROUPS) ||
                        (flags & kCreateEmptyGrouper) != 0;
    if (groups && (flags & kCreateNoGrouping) != 0) return effect;
    effect->Release(true);
    if (!groups) return nullptr;
    auto* grouper = new CAEChannelGrouperChain(type, initData);
    if (host != nullptr) grouper->SetHost(host);
    return grouper;
}

IAudioEffect* NewAudioEffectChain(const int32_t* types, int32_t count,
                                  AudioEffectInitData* initData, CAudioHost* host) {
    if (types == nullptr || count < 1) return nullptr;
    IAudioEffect* chain = CreateAudioEffect(1, initData, 0, host);
    if (chain == nullptr) return nullptr;
    for (int32_t i = 0; i < count; ++i) {
        if (types[i] == 0) continue;
        IAudioEffect* effect = CreateAudioEffect(types[i], initData, 0, host);
        if (effect == nullptr) continue;
        if (effect->GetEffectKind() == kEffectKindPlaceholder) {
            effect->Release(true);
            continue;
        }
        chain->AddEffect(effect);
    }
    return chain;
}
