#pragma once
// The small questions the arranger, the preview, the effect pages and the
// export ask about the objects of a project: which object lies at a position,
// which is selected, which is the first of a kind, how far the nearest object
// edge is, and how many objects of a kind there are. Every walk goes track by
// track (pi_SampleInfoList) and object by object (si_PlayListEntryList, kept
// sorted by start); "first" means first in that order. Null arguments give
// null, 0 or -1 as the function's "nothing".
//
// A mask matches an object whose media (si_Flags of ple_SampleInfo) has any
// of its bits; mask -1 matches every object, also one without media.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/arrangement/play_list_entry.h"

struct ProjektInfo;
struct SampleInfo;

// Material masks.
inline constexpr uint32_t kMaterialAudio = 0x23;
inline constexpr uint32_t kMaterialMidi = 0x08;
inline constexpr uint32_t kMaterialVideoFile = 0x10;
inline constexpr uint32_t kMaterialVideoOrPicture = 0x2010;
inline constexpr uint32_t kMaterialPicture = 0x2000;
inline constexpr uint32_t kMaterialVisual = 0x32010;
inline constexpr uint32_t kMaterialVisualCore = 0x12010;  // video, picture or title
inline constexpr uint32_t kMaterialTitle = 0x10000;
inline constexpr uint32_t kMaterialSynth = 0x8000;
inline constexpr uint32_t kMaterial3DEffect = 0x4000;
inline constexpr uint32_t kMaskAny = 0xFFFFFFFFu;

// Bits of the object's keying flag word that the queries read.
inline constexpr uint32_t kKeyingBackgroundLayer = 0x40000000;
inline constexpr uint32_t kKeyingPictureModes = 0x20007800;
// Bit of the object's first stored flag byte: no snapping to this object.
inline constexpr uint8_t kStoredByteNoSnap = 0x2;

// The object's material (0 without media), and whether it matches a mask.
uint32_t ObjectMaterial(const PlayListEntry* ple);
bool ObjectMatches(const PlayListEntry* ple, uint32_t mask);
inline bool IsLinkedPartObject(const PlayListEntry* ple) { return (ple->ple_Flags2 & PLE2_LINKED_PART) != 0; }
inline bool IsDisabledObject(const PlayListEntry* ple) { return (ple->ple_Flags & PLE_DISABLED) != 0; }
inline bool IsSelectedObject(const PlayListEntry* ple) { return (ple->ple_Flags & PLE_SELECTED) != 0; }

// ---------------------------------------------------------------------------
// Walking a track past linked parts (up to two linked parts in a row are
// stepped over).

PlayListEntry* FirstObjectSkipLinked(SampleInfo* track);
PlayListEntry* NextObjectSkipLinked(PlayListEntry* ple);
PlayListEntry* PrevObjectSkipLinked(PlayListEntry* ple);
// The last object, stepping back over at most two linked parts; null for no
// track or no objects.
PlayListEntry* LastObjectSkipLinked(SampleInfo* track);
// The neighbour when it is a linked part, else null.
PlayListEntry* PrevLinkedPart(PlayListEntry* ple);
PlayListEntry* NextLinkedPart(PlayListEntry* ple);
// The object at *index counted from 0 with the skipping walk; past the last
// object the last one, with *index set to its index. Null for no track, no
// objects or no index.
PlayListEntry* ObjectAtIndexSkipLinked(SampleInfo* track, int32_t* index);
// The object of the project's first track whose display span holds the
// position (walked with the skipping walkers; a position before a span's
// start ends the walk), with its index in *index when asked. Null when the
// project has no track, the track no objects, or no span holds the position.
PlayListEntry* FindObjectAtDisplayPosition(ProjektInfo* pi, int32_t position, int32_t* index = nullptr);

// ---------------------------------------------------------------------------
// Project extent.

// Smallest start of a virtual project's objects; 0 for other projects or none.
int32_t GetStartOfFirstObject(ProjektInfo* pi);
// Virtual project: the largest working end (ple_TempEndZeit, the transition
// bounds of every track recomputed first); without objects pi_Size when
// useSize is set, else 0. Wave project: the first channel's frames. Other
// projects: pi_Size. 0 for null.
int32_t GetEndOfLastObject(ProjektInfo* pi, int useSize);

// ---------------------------------------------------------------------------
// Position and kind queries.

PlayListEntry* GetFirstObject(ProjektInfo* pi, SampleInfo** track);
// The object of the mask whose start is nearest to the position (the walk
// stops once the distance grows again); ties go to the earlier object.
PlayListEntry* FindNearestObjectOnTrack(SampleInfo* track, int32_t position, bool skipLinked, uint32_t mask);
// First object starting before `to` and ending after `from`, enabled, no linked part.
PlayListEntry* FindObjectInSpan(ProjektInfo* pi, SampleInfo* track, int32_t from, int32_t to);
// The enabled non-linked object of the mask with the largest overlap with [from, to].
PlayListEntry* FindLargestOverlapInSpan(SampleInfo* track, int32_t from, int32_t to, uint32_t mask);
// First object of a virtual project with start <= position <= working end matching the mask.
PlayListEntry* FindObjectAtPositionOfKind(ProjektInfo* pi, int32_t position, uint32_t mask);
// First object of the track whose end lies after the position.
PlayListEntry* FindObjectEndingAfter(ProjektInfo* pi, SampleInfo* track, int32_t position);
// The next object after `after` (the first for null), over every loaded
// virtual project in order, whose media project is the wave project.
PlayListEntry* FindNextObjectUsing(ProjektInfo* wavePi, PlayListEntry* after);
// By name, ignoring case; null for an empty name.
PlayListEntry* FindObjectByName(SampleInfo* track, const char* name);
PlayListEntry* FindObjectByNameIn(ProjektInfo* pi, const char* name);
// The object on track `trackNumber` with start <= position < working end.
PlayListEntry* FindObjectAtTrackPosition(ProjektInfo* pi, int32_t position, int32_t trackNumber);

// How a virtual project refers to a wave project (FindProjektReferringTo).
inline constexpr int kReferByObject = 0;
inline constexpr int kReferByTrackEntry = 1;
inline constexpr int kReferByUndoSnapshot = 2;
ProjektInfo* FindProjektReferringTo(ProjektInfo* wavePi, int* kind);
// The virtual project and track whose object list or further entry list holds the entry.
ProjektInfo* FindVirtualProjektOfEntry(PlayListEntry* entry, SampleInfo** track);

PlayListEntry* FindFirstAudioObject(ProjektInfo* pi);
PlayListEntry* FindAudioObjectInSpan(SampleInfo* track, int32_t from, int32_t to);
PlayListEntry* FindFirstVideoFileObject(ProjektInfo* pi);
PlayListEntry* FindFirstVideoOrPictureObject(ProjektInfo* pi);
PlayListEntry* FindFirstVisualObject(ProjektInfo* pi);
// Shown project: the first title object of the group; null for group 0.
PlayListEntry* FindTitleObjectOfGroup(ProjektInfo* pi, int32_t group);
// The title covered by the first object when that starts at 0, else the
// title object with the smallest start.
PlayListEntry* FindFirstTitleObject(ProjektInfo* pi);

// ---------------------------------------------------------------------------
// Selection.

PlayListEntry* FindSelectedObjectOnTrack(SampleInfo* track);
PlayListEntry* FindFirstSelectedObject(ProjektInfo* pi, SampleInfo** track);
PlayListEntry* FindFirstSelectedObjectOfCurrentProject();
// The focused object, else the first selected one.
PlayListEntry* GetCurrentObject(ProjektInfo* pi);
// The current object, a visual one replaced by its audio partner (by
// overlap); null unless that is audio.
PlayListEntry* GetCurrentAudioObject(ProjektInfo* pi);
PlayListEntry* FindSelectedAudioObject(ProjektInfo* pi);
PlayListEntry* FindFirstSelectedAudioObject(ProjektInfo* pi);
PlayListEntry* FindSelectedMidiObject(ProjektInfo* pi);
// The selected audio (else MIDI) object has audio data, synthesizer or MIDI material.
bool IsSelectedAudibleObject(ProjektInfo* pi);
// On the first track with a selected audio object: the audio object before
// the first selected one.
PlayListEntry* FindAudioObjectBeforeSelected(ProjektInfo* pi);
PlayListEntry* FindFirstSelectedVisualObject(ProjektInfo* pi);
PlayListEntry* FindFirstSelectedObjectOfKind(ProjektInfo* pi, uint32_t mask);
// Shown project: the first selected object when it is video, picture or title.
PlayListEntry* GetSelectedVisualObject(ProjektInfo* pi);
// The next (previous) object of the track past linked parts whose material
// matches the mask (mask 0: any object).
PlayListEntry* StepObjectOfKind(PlayListEntry* ple, uint32_t mask, bool backward);

// The selection kept across an edit: PLE_SELECTED moves to PLE_WAS_SELECTED and back.
void SaveObjectSelection(ProjektInfo* pi);
void RestoreObjectSelection(ProjektInfo* pi);
// Virtual project: clears the selection (and the copy selection bit) of every
// object, then selects `select`. Returns the last object that was selected.
PlayListEntry* ClearObjectSelection(ProjektInfo* pi, PlayListEntry* select);

// Remembers the focused object across an edit that replaces objects.
class MouseClickSave {
public:
    MouseClickSave() = default;
    virtual ~MouseClickSave() = default;
    // False when no object has the focus.
    bool Save(ProjektInfo* pi);
    // Gives the focus to the object on the remembered track with the same
    // start, end and name (ignoring case); false when there is none.
    bool Restore(ProjektInfo* pi);

    const char* Name() const { return m_name; }
    int32_t Start() const { return m_start; }
    int32_t End() const { return m_end; }
    int32_t TrackNumber() const { return m_track; }

private:
    char m_name[kPleNameSize] = {};
    int32_t m_start = 0;
    int32_t m_end = 0;
    int32_t m_track = -1;
};

// ---------------------------------------------------------------------------
// Counting.

// start <= position < working end, video material, not muted.
int32_t CountVideoObjectsAt(ProjektInfo* pi, int32_t position);
// Plain video files: material exactly video, no linked part, no background
// layer, no collage slot.
int32_t CountPlainVideoObjects(ProjektInfo* pi);
// Shown project, first track: video and picture objects that are drawn
// (no linked part, no 3D effect, no background layer, not a border picture).
int32_t CountVisibleVisualObjects(ProjektInfo* pi);
// Virtual project: start <= position <= working end.
int32_t CountObjectsAtPosition(ProjektInfo* pi, int32_t position);
// Selected objects holding the position: option 0x1 strictly inside, else with their bounds.
int32_t CountSelectedObjectsAt(ProjektInfo* pi, int32_t position, uint32_t option);
// Virtual project: enabled objects that make sound (audio the music data
// calls audible, synthesizer, MIDI).
int32_t CountAudibleObjects(ProjektInfo* pi);
// Virtual project: enabled objects; every object of the smart preview project.
int32_t CountEnabledObjects(ProjektInfo* pi);

// ---------------------------------------------------------------------------
// Snapping: signed distances from a position to an edge; the caller adds them.

// Starts, ends not moved by a transition, and hot points; objects with an
// excluded ple_Flags bit or the no-snap byte are skipped; position 0 is an
// edge. Returns the distance of smallest magnitude, `best` when none is nearer.
int32_t NearestEdgeOnTrack(ProjektInfo* pi, SampleInfo* track, int32_t position, int32_t best, uint32_t excluded);
// NearestEdgeOnTrack over every track, starting from pi_Size.
int32_t NearestEdge(ProjektInfo* pi, int32_t position, uint32_t excluded);
// Distance (> 0) to the nearest start, hot point or end after the position; 0 when none.
int32_t DistanceToNextEdge(SampleInfo* track, int32_t position);
// Smallest non-zero DistanceToNextEdge of the tracks; 0 when none is below pi_Size.
int32_t MinDistanceToNextEdge(ProjektInfo* pi, int32_t position);
// Distance (< 0) to the nearest end, hot point or start before the position; 0 when none.
int32_t DistanceToPrevEdge(SampleInfo* track, int32_t position);
// DistanceToPrevEdge of smallest magnitude over the tracks; 0 when none is below pi_Size.
int32_t MinDistanceToPrevEdge(ProjektInfo* pi, int32_t position);

// ---------------------------------------------------------------------------
// Menu command: builds the missing overview samples of the selected audio
// objects' media and redraws the objects using that media.
void RebuildSelectedOverviews(ProjektInfo* pi);

// ---------------------------------------------------------------------------
// An object's own part, entry ids and small questions.

struct MarkerListEntry;

// Where the object's own part begins: for an object joined to its
// predecessor (PLE_JOINED_PREV) the predecessor's end (its own start without
// a predecessor), else its start plus its start offset. -1 without object.
int32_t GetObjectInnerStart(PlayListEntry* ple);
// The length of the object's own part: from its inner start (its start when
// that is negative) to its end, or to the next object's start when that one
// is joined to it and starts before its end. -1 without object.
int32_t GetObjectInnerLength(PlayListEntry* ple);
// Adds one to the project's disc change counter.
void RaiseDiscChangeCounter(ProjektInfo* pi);
// The object is no linked part (false without object).
bool IsNotLinkedPart(const PlayListEntry* ple);
// The project's first chapter marker that names the object (by entry id);
// null when none does.
MarkerListEntry* FindChapterMarkerOfObject(ProjektInfo* pi, const PlayListEntry* ple);
// The chapter markers of an arrangement (0 for other projects).
int32_t CountChapterMarkers(ProjektInfo* pi);
// A marker of the project or an object of one of its tracks carries the id.
bool IsEntryIdUsed(ProjektInfo* pi, int32_t id);
// The object's 0-based place in the track's list; without a track the track
// holding it (-1 when none does); the object count when the track does not
// hold it (so 0 for an empty track).
int32_t GetObjectIndexInTrack(PlayListEntry* ple, SampleInfo* track);
// Frees (std::free) and nulls every non-null element of the array.
void FreePointerArray(void** array, int32_t count);
// The object's length without its fades, in milliseconds at the project's
// rate; 0 without project, rate or object.
double GetObjectLengthMs(const ProjektInfo* pi, const PlayListEntry* ple);
// The length of the object's transition in whole milliseconds (0 without
// one) and its kind: 1, 2, 3 or 4 for the transition classes 0, 1, 2 and 4,
// 10 + n for class 5 with sub-kind n, else 0. kindOut may be null.
int32_t GetTransitionInfoMs(ProjektInfo* pi, PlayListEntry* ple, int32_t* kindOut);
// The object's media is a picture; is audio-like (any of the audio kinds).
bool IsPictureObject(const PlayListEntry* ple);
bool IsAudioLikeObject(const PlayListEntry* ple);
// The value is kind 4.
inline bool IsKindFour(int32_t value) { return value == 4; }
