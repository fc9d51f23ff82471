#pragma once
// Multicam mode of an arrangement: footage of one event shot by up to four
// cameras lies on source tracks (from track 3 on), and the user cuts between
// them; the cut material lands on the two target tracks, track 1 (video) and
// track 2 (sound), or takes its sound from a master audio track. While the
// mode is on, every source object is shown as a tile of the overview in the
// left half of the picture and the target fills the right half (or the
// whole second preview window), all through the objects' own size and
// position effects, so the program's renderer draws the overview itself.
//
// The source and master marks of the tracks and the overview flag are kept
// per loaded arrangement. User-interface thread only.

#include <cstdint>

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

inline constexpr int32_t kMaxMulticamSources = 4;
// The first track that can be a source: tracks 0 and 1 are the targets.
inline constexpr int32_t kFirstMulticamSourceTrack = 2;
// Fewer tracks than this leave no room for the mode.
inline constexpr int32_t kMulticamMinimumTracks = 12;
// The border colour effect of an object in the overview.
inline constexpr int32_t kMulticamBorderEffect = 108;

// The mode is on.
bool IsMulticamMode(const ProjektInfo* pi);

bool IsMulticamSource(ProjektInfo* pi, int32_t track);
bool IsMulticamMasterAudio(ProjektInfo* pi, int32_t track);
int32_t CountMulticamSources(ProjektInfo* pi);
// The index of the master audio track, -1 when none.
int32_t GetMasterAudioTrackIndex(ProjektInfo* pi);
// The 1-based number of a source track among the sources, 0 for another track.
int32_t GetMulticamSourceNumber(ProjektInfo* pi, int32_t track);
// The index of source track `number` (1..4), -1 when there is none.
int32_t GetMulticamSourceTrack(ProjektInfo* pi, int32_t number);

// Switches the mode on (ask: show the questions and warnings): refused with
// a message for a project of fewer than 12 tracks or one usable source;
// without chosen sources the tracks from index 2 that hold only video
// become sources (up to four). Asking, one warning first when a video object
// has a size or place of its own that the mode will overwrite. The project
// goes to an arranger view mode, and the main preview window's clicks pick
// cameras. True when the mode is on afterwards.
bool SwitchMulticamMode(ProjektInfo* pi, bool ask);
// Switches the mode off: the sources and the video target back to full
// frame, the borders off, the overview hidden. A bit that came with a file
// (the mode never entered here, its source marks unknown) resets, besides
// the target, only the video objects from track index 2 on that stand
// exactly on one of the overview's tiles.
void LeaveMulticamMode(ProjektInfo* pi);
// While the mode is on: message 8994 and true.
bool RefuseInMulticamMode(ProjektInfo* pi);

// The track becomes a source or stops being one (messages 8455, 8451, 8450
// when it cannot). True when the mark changed.
bool ToggleMulticamSource(ProjektInfo* pi, int32_t track);
// The track becomes the master audio track or stops being it (message 8510
// for a track with other material than sound).
bool ToggleMasterAudioTrack(ProjektInfo* pi, int32_t track);

void SetMulticamOverviewShown(ProjektInfo* pi, bool shown);
bool IsMulticamOverviewShown(ProjektInfo* pi);

// A rectangle in per cent of the frame.
struct MulticamRect {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const MulticamRect&) const = default;
};
// The tile of source n (0-based) of `count` in the overview; twoWindows:
// the overview has a window of its own.
MulticamRect MulticamSourceRect(int32_t n, int32_t count, bool twoWindows);
// The target's place: the whole frame with two windows, else the right half.
MulticamRect MulticamTargetRect(bool twoWindows);
// The object takes the rectangle as its size and position.
void ApplyMulticamRect(PlayListEntry* ple, SampleInfo* track, const MulticamRect& rect);
// Every source track's objects get their tiles, distortions off.
void LayoutMulticamSources(ProjektInfo* pi);
// The object's border: the colour of its track in the overview, or off.
void ApplyMulticamBorder(ProjektInfo* pi, PlayListEntry* ple);
// The same for an object known to lie on track `index` (a walk over every
// track's objects then costs no search of the arrangement per object).
void ApplyMulticamBorderOnTrack(ProjektInfo* pi, PlayListEntry* ple, int32_t index);
