#pragma once
// Words of the audio effect framework: the initialisation record, states,
// state flags, switches, capabilities, play modes and buffer formats.

#include <cstdint>

class CAudioHost;

// Copied by value between effects, clones and chains. Twelve words in this
// order; `host` is pointer-sized (plug-ins are our own builds on both sides).
struct AudioEffectInitData {
    uint32_t playModes = 0x10;   // kPlayMode*; 0x1000 fill through the fill function
    int32_t maxBlockBytes = -1;
    int32_t minBlockBytes = -1;
    int32_t sampleRate = 0;      // not positive: unknown
    int32_t option = 0;
    int32_t formatBytes = 0;     // byte 2 copied by CopyInitDataByte; byte 3 preferred format
    int32_t runWord = 0;
    int32_t ownerValue = -1;
    int32_t monoRequest = 0;
    int32_t reserved = 0;        // kept as given; the engine's channel word (6 for a six-channel track)
    CAudioHost* host = nullptr;  // null: the effect's own host
    int32_t keepWord = 1;
};

inline constexpr uint32_t kPlayModeAsynchron = 0x10;
inline constexpr uint32_t kPlayModeSynchron = 0x20;
inline constexpr uint32_t kPlayModeLatency = 0x40;
inline constexpr uint32_t kPlayModeOffset = 0x80;

// States (low byte of the state word).
inline constexpr uint32_t EFFECT_STATE_UNKNOWN = 0;
inline constexpr uint32_t EFFECT_CLOSED = 1;
inline constexpr uint32_t EFFECT_OPENED = 2;
inline constexpr uint32_t EFFECT_CALC = 6;
inline constexpr uint32_t EFFECT_CALC_ASYNCH = 7;

// State flags (upper bits of the state word).
inline constexpr uint32_t EFFECT_GLOBAL_PLAYING = 0x100;
inline constexpr uint32_t EFFECT_LOCAL_PLAYING = 0x200;
inline constexpr uint32_t EFFECT_USER_GLOBAL_STARTED = 0x400;
inline constexpr uint32_t EFFECT_USER_LOCAL_STARTED = 0x800;
inline constexpr uint32_t EFFECT_WAS_RESETED = 0x1000;
inline constexpr uint32_t EFFECT_DEFAULT = 0x2000;
inline constexpr uint32_t EFFECT_HAS_ASYNCH_FILL_FUNC = 0x4000;
inline constexpr uint32_t EFFECT_MODIFIED = 0x8000;
inline constexpr uint32_t EFFECT_RESTART_REQUEST = 0x10000;
inline constexpr uint32_t EFFECT_MEMBER_RESTART = 0x20000;
inline constexpr uint32_t EFFECT_LATENCY_FIXED = 0x400000;
inline constexpr uint32_t EFFECT_RELEASING = 0x1000000;
inline constexpr uint32_t EFFECT_KEEP_AFTER_CLOSE = 0x2000000;
inline constexpr uint32_t EFFECT_RUN_MARK = 0x8000000;
inline constexpr uint32_t EFFECT_LOADING_SETTINGS = 0x20000000;

// Switches.
inline constexpr uint32_t kSwitchBypass = 0x1;
inline constexpr uint32_t kSwitchOff = 0x2;
inline constexpr uint32_t kSwitchRememberedBypass = 0x4;
inline constexpr uint32_t kSwitchRememberedOff = 0x8;
inline constexpr uint32_t kSwitchOffRemembered = 0x10;
inline constexpr uint32_t kSwitchBypassRemembered = 0x20;

// Capabilities.
inline constexpr uint32_t AFX_PROPERTY_SUPPORT_ASYNCHRON = 0x1;
inline constexpr uint32_t AFX_PROPERTY_SUPPORT_SYNCHRON = 0x2;
inline constexpr uint32_t AFX_HAS_PROPERTY_PAGE = 0x4;
inline constexpr uint32_t AFX_PROPERTY_FORCE_STEREO_CALC = 0x8;
inline constexpr uint32_t AFX_PROPERTY_FORCE_FLOAT_CALC = 0x10;
inline constexpr uint32_t AFX_PROP_INVISIBLE = 0x80;
inline constexpr uint32_t kCapNoBypass = 0x100;
inline constexpr uint32_t kCapNoOff = 0x200;
inline constexpr uint32_t kCapRememberBypass = 0x800;
inline constexpr uint32_t kCapRememberOff = 0x1000;
inline constexpr uint32_t kCapNoRiffSettings = 0x2000;
inline constexpr uint32_t AFX_PROP_SUPPORT_MULTI_CHANNELS = 0x10000;
inline constexpr uint32_t AFX_PROP_SUPPORT_CHANNEL_GROUPS = 0x20000;
inline constexpr uint32_t kCapPlaceholderClone = 0x100000;

// Buffer formats: bit 0 float, bit 1 stereo; 0 not set.
inline constexpr int32_t kFormatMono16 = 4;
inline constexpr int32_t kFormatMonoFloat = 5;
inline constexpr int32_t kFormatStereo16 = 6;
inline constexpr int32_t kFormatStereoFloat = 7;

// Effect kinds.
inline constexpr int32_t kEffectKindPlain = 0;
inline constexpr int32_t kEffectKindPlaceholder = 1;
inline constexpr int32_t kEffectKindChain = 2;
inline constexpr int32_t kEffectKindCompound = 3;
inline constexpr int32_t kEffectKindGrouper = 4;

// "EFFECT_OPENED" ...; "??? (this is not a known state)" for others.
const char* GetEffectStateName(uint32_t state);
// The named state flags; "??? (this is not a known state)" for others.
const char* GetEffectStateFlagName(uint32_t flag);
