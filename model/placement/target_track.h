#pragma once
// The track new material goes to: by the kind of file (video and pictures on
// the first track, titles on the third, sound further down), by the file's
// group (music material joins the track that already holds material of its
// folder), and in a storyboard-like draw mode by the slots' track rules.
//
// Track indexes count from 0 in pi_SampleInfoList. Everything here runs on
// the user-interface thread.

#include <cstdint>

struct ProjektInfo;
struct SampleInfo;

// si_TrackFlags bit: the track takes no inserted media.
inline constexpr uint32_t kTrackTakesNoMedia = 0x8;

// Draw-mode table bits: the mode shows storyboard slots; the program's
// default mode (the first with this bit) never counts as a slot mode.
inline constexpr int32_t kDrawModeShowsSlots = 0x100;
inline constexpr int32_t kDrawModeDefaultBit = 0x4;

// The project's draw mode is a slot mode (storyboard-like).
bool IsSlotDrawMode(const ProjektInfo* pi);
// True only for track 0 in a slot mode.
bool IsStoryboardDrawMode(int32_t track, const ProjektInfo* pi);

// Kind classes of KindClassForPath and SlotTrackForKind.
inline constexpr int kKindClassCaptured = 1;      // a captured audio or video file
inline constexpr int kKindClassCompanion = 2;     // effect clip or rendered media with companion data
inline constexpr int kKindClassThirdTrack = 4;

// 1 when checkFolder is set and the path lies in the program's capture
// folder; 2 for the program's own effect clips and media with companion
// data; else 0.
int KindClassForPath(const char* path, bool checkFolder);
// In a slot mode: class 1 gives track 1, class 2 track 0, class 4 track 2;
// otherwise the track stays.
void SlotTrackForKind(const ProjektInfo* pi, int32_t* track, int kindClass);

// 0 (video, pictures, effects, transitions), 2 (titles) or 4 (the rest), by
// the file's kind code, then the slot rules.
int32_t TrackIndexForFileKind(ProjektInfo* pi, const char* path);
// 0 .. track count - 1 (0 without tracks): by group when the project has no
// track-type layout (pi_Style null), else by kind.
int32_t TrackIndexForFile(ProjektInfo* pi, const char* path);

// Only with force: sound material (0x802b) keeps the track within 1..4,
// video and pictures (0x2010) give 0, titles (0x10000) 2, 3D objects (0x4000) 0.
void TrackIndexByMediaKind(const ProjektInfo* pi, int32_t* track, uint32_t material, bool force);
// The same from a file kind code; other kinds keep the track within 1..4
// (track 3 becomes 2 first).
void TrackIndexByKindCode(int32_t kind, int32_t* track);
// TrackIndexByKindCode while the project's track-type layout is active,
// which it never is in this program: nothing happens.
void TrackIndexByKindCodeIfLayout(const ProjektInfo* pi, int32_t* track, int32_t kind);

// The track for material of a group spanning [start, end): the first track
// after `after` (from the first without it) that takes media and whose
// first object comes from the same group (every track without a group) and
// holds nothing in the span beyond 5 samples at either end. An object that
// ends up to 5 samples into the span is moved so that it ends at the span's
// start. Without such a track: the first empty one (no objects, or only one
// disabled object), or null.
SampleInfo* FindTrackByGroup(ProjektInfo* pi, const char* group, int32_t start, int32_t end, SampleInfo* after);
// FindTrackByGroup with the file's group name; the first track when the
// file has none.
SampleInfo* FindTrackForFile(ProjektInfo* pi, const char* path, int32_t start, int32_t end, SampleInfo* after);
// The index of FindTrackForFile (without `after`); 0 when none.
int32_t FindTrackIndexByGroup(ProjektInfo* pi, const char* path, int32_t start, int32_t end);
