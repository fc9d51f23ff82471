#pragma once
// Partners: the audio object that belongs to a video or picture object (the
// sound of the same clip, on the track directly below it) and back, found by
// the partner rules; the set of audio objects that move with a video; and
// the objects a visual object covers on the tracks below it.

#include <cstdint>
#include <vector>

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

// Partner rules.
inline constexpr uint32_t kPartnerByGroup = 0x1;     // only objects of the object's group
inline constexpr uint32_t kPartnerByOverlap = 0x2;   // the best overlapping object
inline constexpr uint32_t kPartnerCheckKind = 0x4;   // the object must be video/picture (audio)
inline constexpr uint32_t kPartnerAtPosition = 0x8;  // an object holding the position
inline constexpr uint32_t kPartnerRulesDefault = 0x7;
// Both ends within this many samples: partners at once.
inline constexpr int32_t kPartnerPositionTolerance = 10;

// The audio object on the track directly below `track` that belongs to the
// visual object; position < 0 for none (rule kPartnerAtPosition).
PlayListEntry* FindAudioPartnerOfVideo(PlayListEntry* video, SampleInfo* track, uint32_t rules, int32_t position);
// The visual object on the track directly above `track` that belongs to the audio object.
PlayListEntry* FindVideoPartnerOfAudio(PlayListEntry* audio, SampleInfo* track, uint32_t rules, int32_t position);

// Named rule sets; a null track is the object's own track.
PlayListEntry* FindAudioPartner(ProjektInfo* pi, PlayListEntry* video);
PlayListEntry* FindVideoPartner(ProjektInfo* pi, PlayListEntry* audio);
PlayListEntry* FindAudioPartnerOnTrack(PlayListEntry* video, SampleInfo* track);
PlayListEntry* FindAudioPartnerAtSamePosition(PlayListEntry* video, SampleInfo* track);
PlayListEntry* FindVideoPartnerAtSamePosition(PlayListEntry* audio, SampleInfo* track);
PlayListEntry* FindAudioPartnerByOverlap(PlayListEntry* video, SampleInfo* track);
PlayListEntry* FindVideoPartnerByOverlap(PlayListEntry* audio, SampleInfo* track);

// The partner first, then every other audio object of the video's group that
// overlaps the video and has the partner's sound (the partner's own sample on
// a track marked for it, or media of the same source file). The count (0
// when the partner does not qualify); out is replaced.
int32_t CollectPartnerAudioObjects(ProjektInfo* pi, PlayListEntry* video, PlayListEntry* partner,
                                   std::vector<PlayListEntry*>& out);

// Operations of ApplyToPartnerAudioObjects.
inline constexpr uint32_t kPartnerOpSetFlags = 0x1;
inline constexpr uint32_t kPartnerOpClearFlags = 0x2;
inline constexpr uint32_t kPartnerOpToggleFlags = 0x4;
inline constexpr uint32_t kPartnerOpSplit = 0x8;
inline constexpr uint32_t kPartnerOpDelete = 0x10;
// Applies the operations to the video's partner set; false without a partner.
bool ApplyToPartnerAudioObjects(ProjektInfo* pi, PlayListEntry* video, uint32_t operations, int32_t value);

// Option of FindCoveredObjectBelow: the window ends at the next object of the video's track.
inline constexpr uint32_t kCoveredUntilNextObject = 0x1;
// The first object of the mask starting within the visual object's span on
// the tracks below it; null unless the object is video or picture.
PlayListEntry* FindCoveredObjectBelow(PlayListEntry* visual, SampleInfo* track, uint32_t mask, uint32_t options);

// Another video-file object overlapping the object; a selected one wins.
PlayListEntry* FindOverlappingVideoObject(ProjektInfo* pi, PlayListEntry* ple);
// Appends every selected visual object other than a and b that overlaps both; 0 for a null argument, else 1.
int CollectSelectedVisualOverlaps(ProjektInfo* pi, PlayListEntry* a, PlayListEntry* b,
                                  std::vector<PlayListEntry*>& out);
// The object itself when visual; else the video-file object of its group on
// the track directly above with the same start and working end.
PlayListEntry* FindLinkedVideoObject(PlayListEntry* ple);
// On the three tracks below: the picture (with a picture keying mode) the
// object covers wholly, else the one it covers most beyond one half.
PlayListEntry* FindBestOverlappingPictureBelow(PlayListEntry* ple, SampleInfo* track);
// The linked part just before the visual object, else the matching layer
// object above, below, or two tracks below (see the implementation).
PlayListEntry* FindMatchingObjectBelow(ProjektInfo* pi, SampleInfo* track, PlayListEntry* visual);
