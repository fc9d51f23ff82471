#pragma once
// The hardware mixer path of an entry: what a preview output's GPU mixer
// may take from an entry (its layer, level, geometry, colour effects,
// background, field order) and every call the entry makes on the mixer, in
// order. This build has no mixer module: the engine's mixer is null, every
// entry negotiates hwFlags 0 and takes the software path; the calls are
// fixed here so a mixer can be plugged in (tests use a recording one).

#include <cstdint>

#include "core/memory/eff_flags.h"
#include "engine/video/frames/video_frame.h"
#include "platform/base/guid.h"

struct PlayListEntry;
struct SampleInfo;

// hwFlags of an entry.
inline constexpr uint32_t kHwMixesLayer = 0x1;
inline constexpr uint32_t kHwAppliesLevel = 0x2;
inline constexpr uint32_t kHwLevelLeftToMixer = 0x4;
inline constexpr uint32_t kHwSingleEffects = 0x10;
inline constexpr uint32_t kHwGeometry = 0x20;
inline constexpr uint32_t kHwInterlace = 0x40;
inline constexpr uint32_t kHwFieldsAsTheyAre = 0x80;
inline constexpr uint32_t kHwPluginChain = 0x100;

// Layer ids.
inline constexpr GUID kMixerDefaultLayer{0x64F855A6, 0xBEAF, 0x4EC6, {0x84, 0x31, 0x54, 0x06, 0x2F, 0x4F, 0x15, 0xAA}};
inline constexpr GUID kMixerPluginLayer{0x2E9AC9A9, 0xC944, 0x486A, {0xAF, 0xA0, 0xFF, 0x36, 0x26, 0x2D, 0xE3, 0x6F}};
inline constexpr GUID kMixerPluginWorkLayer{0x43FDBF14, 0xFFE5, 0x4BB3, {0xAE, 0x30, 0xF8, 0xE8, 0xE8, 0xBF, 0xB8, 0xC3}};
inline constexpr GUID kMixerCrossFadeLayer{0xC9A84444, 0x8D9A, 0x4E42, {0x81, 0xF8, 0x05, 0x8F, 0xF6, 0x19, 0xA6, 0x4B}};
inline constexpr GUID kMixerTransitionLeft{0x564A079F, 0xEC52, 0x47BD, {0xA8, 0x49, 0x17, 0x46, 0x97, 0x60, 0x5D, 0xCA}};
inline constexpr GUID kMixerTransitionRight{0x2682BF5B, 0x1F3B, 0x4E52, {0xA9, 0x7C, 0x08, 0xC0, 0xB9, 0x9A, 0xCC, 0xE6}};
inline constexpr GUID kMixerTransitionOutput = kMixerPluginWorkLayer;

// Request record of a layer property (operation 1 set, 2 get).
struct MixerRequest {
    uint32_t recordSize = 24;
    uint32_t valueSize = 0;
    uint32_t category = 0;
    uint32_t kind = 0;
    uint32_t effectId = 0;
    void* value = nullptr;
};
inline constexpr uint32_t kMixerPropertySet = 1;
inline constexpr uint32_t kMixerPropertyGet = 2;

// The mixer interface, methods in their slot order after IUnknown's three.
class IHardwareMixer : public IUnknown {
public:
    virtual HRESULT BeginLayer(REFGUID layer, const GUID* second, uint32_t flag1, uint32_t flag2) = 0;  // 3
    virtual HRESULT EndLayer(REFGUID layer, uint32_t zero) = 0;                                        // 4
    virtual HRESULT Reserved5() = 0;                                                                   // 5
    virtual HRESULT SetLayerValue(REFGUID layer, const GUID* a, const GUID* b, uint32_t category, uint32_t id,
                                  int64_t value) = 0;                                                  // 6
    virtual HRESULT LayerProperty(REFGUID layer, const GUID* a, const GUID* b, uint32_t operation, uint32_t zero,
                                  MixerRequest* request) = 0;                                          // 7
    virtual HRESULT SetLayerFrame(REFGUID layer, const GUID* a, IQZVideoFrame* frame) = 0;            // 8
    virtual HRESULT Reserved9() = 0;
    virtual HRESULT Reserved10() = 0;
    virtual HRESULT Reserved11() = 0;
    virtual HRESULT GetLayerOutput(REFGUID layer, const GUID* a, IQZVideoFrame** out) = 0;            // 12

protected:
    ~IHardwareMixer() = default;
};

// The engine's mixer: null in this build (no mixer module); tests install one.
IHardwareMixer* GetEngineHardwareMixer();
void SetEngineHardwareMixer(IHardwareMixer* mixer);

// What an entry brings to the mixer path.
struct MixerEntry {
    PlayListEntry* object = nullptr;
    SampleInfo* track = nullptr;
    IQZVideoFrame* frame = nullptr;  // a frame the entry already holds
    uint32_t hwFlags = 0;
    CEffFlags mixerEffects;
    int32_t mixLevel = 256;
    int32_t mixType = 1;
    uint32_t alphaMode = 0;          // 0x80, 0x100: the mixer may not take its effects
    GUID mixerLayerId = kMixerDefaultLayer;
};

// Facts from subsystems that are not built here (plug-in chains, readers
// with alpha, source preparation, 3D transitions): the negotiation asks them.
struct MixerEntryFacts {
    bool nextToTransitionMixed = false;  // the transition entry beside it mixes through a matte
    bool next3DTransition = false;       // the transition beside it is a 3D entry ...
    bool next3DOnMixer = false;          // ... whose effect runs on the mixer
    bool pluginChainActive = false;
    bool pluginChainOnMixer = false;
    bool readerHasAlpha = false;
    bool needsSourcePreparation = false;
    const PlayListEntry* crossFadePartner = nullptr;
};

// False for ghost, water and relief and for the transparent key.
bool MixerAcceptsMixType(const PlayListEntry* object);
bool MixerAcceptsEntry(const MixerEntry& entry, const MixerEntryFacts& facts);
// The mixer's effect set (property category 9, kind 11); empty without a mixer.
CEffFlags QueryMixerEffects(IHardwareMixer* mixer);
// Sets entry.hwFlags (and mixerEffects); 0 without a mixer.
void NegotiateHardwareMixer(IHardwareMixer* mixer, MixerEntry& entry, const MixerEntryFacts& facts);

// Level (category 2) and layer flag (category 9) on the default layer; E_FAIL without a mixer.
HRESULT SetMixerLevel(IHardwareMixer* mixer, const MixerEntry& entry);
HRESULT SetMixerLayerFlag(IHardwareMixer* mixer);
// The background colour effect, or white behind a white-keyed title.
void SetMixerBackground(IHardwareMixer* mixer, const MixerEntry& entry);

// The layer of one render: begun before the frame, the frame handed over
// (level first with kHwAppliesLevel), ended after. MixOnMixer answers the
// mixer's result: 0 or more means the mixer took the frame (no CPU mix).
void BeginEntryLayer(IHardwareMixer* mixer, MixerEntry& entry);
HRESULT MixOnMixer(IHardwareMixer* mixer, const MixerEntry& entry);
void SetAsDstOnMixer(IHardwareMixer* mixer, const MixerEntry& entry);
void EndEntryLayer(IHardwareMixer* mixer, const MixerEntry& entry, bool rendered);

// The geometry on the mixer: source rectangle (category 5, kind 4), corner
// quad (category 9, kind 6, eight doubles), then the background.
void HandGeometryToMixer(IHardwareMixer* mixer, const MixerEntry& entry, const DibRect& sourceRect,
                         const double (&quad)[4][2]);
// The field flag of interlaced media (category 3).
void HandFieldFlagToMixer(IHardwareMixer* mixer, int32_t fieldFlag);

// With kHwGeometry: halves width and height together until both fit the
// mixer's largest frame; an unchanged size answers 0 × 0.
void FitToMixerMaxSize(const MixerEntry& entry, int32_t maxWidth, int32_t maxHeight, int32_t* width,
                       int32_t* height);
