#pragma once
// The multicam marks and state of one loaded arrangement, kept beside it and
// dropped with it; the material tests of the mode. User-interface thread.

#include <cstdint>
#include <set>

struct PlayListEntry;
struct ProjektInfo;

struct MulticamState {
    std::set<int32_t> sources;  // source track indexes, in track order
    int32_t master = -1;        // the master audio track, -1 none
    bool overviewShown = false;
    bool twoWindows = false;    // the overview has a preview window of its own
    // The camera the last selection picked: its track and where it was
    // picked (kept by place, not by object, since an undo step replaces the
    // objects).
    int32_t pickTrack = -1;
    int32_t pickAt = 0;
};

// Made on first use.
MulticamState& MulticamStateOf(const ProjektInfo* pi);

// Material other than plain video: pictures, titles, 3D effects, MIDI.
inline constexpr uint32_t kMulticamNotPlainVideo = 0x2000 | 0x10000 | 0x4000 | 0x8;
inline constexpr uint32_t kMulticamAudioMaterial = 0x23;
inline constexpr uint32_t kMulticamNotAudio = 0x10 | 0x2000 | 0x10000 | 0x4000 | 0x8 | 0x8000;
uint32_t ObjectMaterialOfMulticam(const PlayListEntry* ple);
bool IsMulticamVideo(uint32_t material);
bool IsMulticamAudio(uint32_t material);
