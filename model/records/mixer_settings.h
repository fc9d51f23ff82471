#pragma once
// The mixer settings of a project. New virtual projects copy the program's
// default block; the first word takes bits 0x81 when the first track is stereo.
// The mixer defines the meaning of the other words.

#include <cstdint>

struct MixerSettingsBlock {
    uint32_t msb_Flags;
    int32_t msb_Values[127];
};

inline constexpr uint32_t kMixerFlagsStereoFirstTrack = 0x81;

// msb_Values words of the arrangement's outputs (project_mixer.h reads them):
// 1 routes every track to one stereo output; the channel count its play unit
// opens (0 means stereo).
inline constexpr int kMixerRoutingValue = 0;
inline constexpr int kMixerOutputChannelsValue = 1;
inline constexpr int32_t kMixerRoutingAllToOne = 1;
