#pragma once
// The mixer's records inside the model: the mix state of every track and the
// master mixer channel of every project. The audio engine reads and writes
// them on its output pump thread while it mixes; the user-interface thread
// changes them only under the playback lock. Plain data, zero-filled with the
// track or project record that holds them.

#include <cstdint>

inline constexpr int kMeterIndexCount = 10;  // meter slots per channel
inline constexpr int kMasterMeterChannels = 6;  // left, right and four further channels
inline constexpr int kMasterEqBands = 5;
inline constexpr int kTrackEqBands = 3;

// One EQ band: gain in dB (0 = band off), frequency in Hz, a third parameter
// (the band's quality) and the kernel kind.
struct EqBandRecord {
    float eb_Gain;
    float eb_Frequency;
    float eb_Param;
    int32_t eb_Kind;
};

// The running state of a second-order filter on one stereo buffer: the last
// two inputs and outputs of each channel ([0] left, [1] right).
struct FilterState {
    float fs_X1[2];
    float fs_X2[2];
    float fs_Y1[2];
    float fs_Y2[2];
};

// The coefficients of the track filters' resonator (y = x·b0 − y1·a1 − y2·a2).
struct ResonatorCoefficients {
    float rc_Frequency;
    float rc_Bandwidth;
    float rc_A1;
    float rc_A2;
    float rc_B0;
};

// tms_Flags
inline constexpr uint32_t kTrackMixPairFlag = 0x40;        // set at creation
inline constexpr uint32_t kTrackMixConverter = 0x800;      // channel converter present
inline constexpr uint32_t kTrackMixSilent = 0x4;          // the last buffer of the track was silent
// si_Flags of the two tracks of a mono pair (each plays one channel).
inline constexpr uint32_t kTrackPairLeft = 0x800;
inline constexpr uint32_t kTrackPairRight = 0x1000;
// tms_BusFlags
inline constexpr uint32_t kTrackIsBus = 0x4;
inline constexpr uint32_t kTrackIsMultichannel = 0x800;
// si_TrackFlags bit that negates the left channel before the track processing.
inline constexpr uint32_t kTrackInvertLeft = 0x10000;

struct TrackMixState {
    uint32_t tms_Flags;            // kTrackMix*
    int32_t tms_Mode;              // 2 at creation
    int32_t tms_Pan;               // -0x8000 for a mono track, 0 for a stereo one at creation
    int16_t tms_Volume;            // -32768 silent .. 32767 unity
    float tms_EqGains[kTrackEqBands];
    FilterState tms_EqStates[kTrackEqBands];
    FilterState tms_SmoothFilter;  // the track filter curve 1
    FilterState tms_SharpFilter;   // the track filter curve 2
    ResonatorCoefficients tms_SmoothCoefficients;
    ResonatorCoefficients tms_SharpCoefficients;
    int32_t tms_Params[32];
    float tms_SendLevels[2];       // AUX bus 0 and 1, 1.0 = unity
    int32_t tms_BusNumber;         // 1 or 2 for a bus track
    uint32_t tms_BusFlags;         // kTrackIsBus, kTrackIsMultichannel
    int32_t tms_OutputNumber;
    int32_t tms_Peaks[kMeterIndexCount][2];  // meter slots, left and right, 16-bit scale (66000 clipped)
};

// mcr_Flags
inline constexpr uint32_t kMasterMutedUnlessExport = 0x2;
inline constexpr uint32_t kMasterNoAuxSends = 0x10;
inline constexpr uint32_t kMasterNoTrackChains = 0x20;  // and no EQ
inline constexpr uint32_t kMasterConverter = 0x800;

struct MixerChannelRecord {
    uint32_t mcr_Flags;
    float mcr_GainLeft;   // 1.0 unity
    float mcr_GainRight;
    EqBandRecord mcr_Bands[kMasterEqBands];
    FilterState mcr_BandStates[kMasterEqBands];
    int32_t mcr_Peaks[kMasterMeterChannels][kMeterIndexCount];
    void* mcr_Converter;  // none until the effects rack provides channel conversion
    int32_t mcr_Params[6][32];
};

// Clears the record and sets both gains to unity.
void InitMixerChannelRecord(MixerChannelRecord* record);
// The mix state of a new track: flags 0x40, mode 2, volume 0x7FFF, pan
// -0x8000 (0 when stereo), everything else zero.
void InitTrackMixState(TrackMixState* state, bool stereo);
