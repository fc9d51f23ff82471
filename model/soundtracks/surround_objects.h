#pragma once
// Surround (5.1) soundtracks shown as three audio objects: the marks that tie
// a triple together, finding it, the test the export uses, and the channel
// assignment of a track.

#include <cstdint>

#include "platform/base/hresult.h"

struct ProjektInfo;
struct PlayListEntry;
struct SampleInfo;

// ple_Flags2 marks of the triple's objects.
inline constexpr uint32_t kSurroundFirst = 1u << 28;   // keeps the original soundtrack
inline constexpr uint32_t kSurroundSecond = 1u << 29;
inline constexpr uint32_t kSurroundThird = 1u << 30;
inline constexpr uint32_t kSurroundCollapsed = 1u << 31;  // soundtrack shown as one object
inline constexpr uint32_t kSurroundTripleMarks = kSurroundFirst | kSurroundSecond | kSurroundThird;

// The channel assignment for a speaker mask (Left 2 -> 256, Right 4 -> 512,
// front pair 6 -> 4, Center 8 -> 4096, rear left 16 -> 1024, rear right
// 32 -> 2048, rear pair 48 -> 8, Subwoofer 64 -> 8192, centre and LFE
// 72 -> 2); other masks give 0.
uint32_t SurroundChannelForMask(uint32_t mask);
// False for a null project or track; otherwise the track takes the channel
// assignment of the mask (si_ChannelAssignment). The track must belong to
// the project.
bool SetTrackSurroundChannel(ProjektInfo* pi, SampleInfo* track, uint32_t mask);
// 0 when none was assigned.
uint32_t GetTrackSurroundChannel(const SampleInfo* track);

// True when the object carries one of the triple marks.
bool IsSurroundSoundtrackObject(const PlayListEntry* ple);

// Sorts audio objects by their triple mark: a complete triple has exactly
// one object of each mark and no object without one.
struct SurroundTripleTally {
    PlayListEntry* parts[3] = {nullptr, nullptr, nullptr};  // the last object seen with each mark
    int counts[3] = {0, 0, 0};
    bool stray = false;

    void Add(PlayListEntry* ple);
    bool Complete() const { return !stray && counts[0] == 1 && counts[1] == 1 && counts[2] == 1; }
};

// Looks in the group of *first (or of the first audio object found when
// *first is null) for exactly one audio object with each triple mark and no
// other audio object without one. The outs are what was found.
bool FindSurroundTriple(ProjektInfo* pi, PlayListEntry** first, PlayListEntry** second, PlayListEntry** third);

// E_POINTER without a project; 1 when some object does not belong to a
// surround triple together with its video, 0 when every object does.
HRESULT HasObjectsOutsideSurroundGroups(ProjektInfo* pi);

// The triple among the selected audio objects whose sample has the surround
// mark; besides them one selected visual object is allowed. *video is the
// video partner of the first object.
bool FindSelectedSurroundTriple(ProjektInfo* pi, PlayListEntry** first, PlayListEntry** second,
                                PlayListEntry** third, PlayListEntry** video);
PlayListEntry* GetSelectedSurroundVideo(ProjektInfo* pi);

// Shows the soundtrack of the video as three audio objects on its partner's
// track and the two tracks below, switching surround mixing on. An existing
// triple is reused. 0, or E_FAIL (nothing changed) without a video with an
// audio partner or without two tracks below the partner.
HRESULT SplitSurroundObject(ProjektInfo* pi, PlayListEntry* video);
// The first object stays as the whole soundtrack; the other two go, the
// tracks lose their speaker masks and surround mixing goes off. False for a
// missing argument.
bool CollapseSurroundTriple(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* second, PlayListEntry* third);
// Asks whether the stereo tracks are to be extracted; on "Yes" collapses the
// triple and starts the extraction. False for a missing argument or "No".
bool AskExtractStereoTracks(ProjektInfo* pi, PlayListEntry* first, PlayListEntry* second, PlayListEntry* third,
                            PlayListEntry* video);
// Marks the audio object's soundtrack and its video as surround and splits
// it; false when the object has no video partner with media.
bool ExpandSurroundObject(ProjektInfo* pi, PlayListEntry* audio);
// The command "Display sound channels": every soundtrack shown as one object
// is expanded, with the other objects of the same soundtrack. True when at
// least one was; then an undo step is recorded.
bool DisplaySoundChannels(ProjektInfo* pi);
// Brings a newly inserted video's soundtrack into the form of an earlier
// object of the same soundtrack: collapsed when that one is shown as one
// object, split when that one is part of a triple.
void LinkObjectSoundtrack(ProjektInfo* pi, PlayListEntry* video);
