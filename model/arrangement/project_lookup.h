#pragma once
// Upward lookups of the model. Objects do not know their track and tracks do
// not know their project, so every question of the kind "which project holds
// this", "is this pointer still a loaded project" or "which number has this
// track" is answered by walking the lists from the root record. All walks are
// read-only and take no lock (the walk functions of the node lists never do).
//
// The loaded-project tests compare addresses only: a stale pointer is never
// dereferenced by them.

#include <cstddef>
#include <cstdint>

struct ProjektInfo;
struct SampleInfo;
union SampleViewRecord;
struct PlayListEntry;

// A search filter: gets a candidate project, non-zero accepts it. Null accepts all.
using ProjektFilter = int (*)(ProjektInfo* candidate);

// List flags of FindProjektByName and FindLoadedProjektByName.
inline constexpr int kLookupWaveProjekte = 0x1;     // sb_ProjektList
inline constexpr int kLookupVirtualProjekte = 0x2;  // sb_PLProjektList

// ---------------------------------------------------------------------------
// Loaded-project tests.

// An element of sb_PLProjektList.
bool IsVirtualProjekt(const ProjektInfo* pi);
// The pointer is one of the virtual project's sub-projects (pi_MidiProjects).
bool IsSubProjektOf(ProjektInfo* virtualPi, const ProjektInfo* pi);
// A loaded virtual project whose pi_State has PI_STATE_MARKED.
bool IsMarkedVirtualProjekt(const ProjektInfo* pi);
bool AnyMarkedVirtualProjekt();
// In sb_ProjektList or among the sub-projects of a loaded virtual project.
bool IsWaveProjekt(const ProjektInfo* pi);
bool IsLoadedProjekt(const ProjektInfo* pi);

// ---------------------------------------------------------------------------
// Upward lookups (null / -1 when nothing holds the item). A project's tracks
// are its pi_SampleInfoList and its master track.

ProjektInfo* FindVirtualProjektOfObject(PlayListEntry* ple);
// The same, and the track through *track (cleared first; track may be null).
ProjektInfo* FindVirtualProjektAndTrackOfObject(PlayListEntry* ple, SampleInfo** track);
// The object of that unique id (ple_ID) on a track of any loaded virtual
// project, or null: how holders of an object's identity find out whether it
// still lives, without touching a pointer that may be stale.
PlayListEntry* FindLiveObjectById(uint64_t id);
ProjektInfo* FindVirtualProjektOfTrack(SampleInfo* track);
// (FindTrackOfObject, declared with the objects, is the track of any loaded
// virtual project that holds the object.)
// The track of that project that holds the object; with a null project the
// track of any loaded virtual project.
SampleInfo* FindTrackOfObjectIn(ProjektInfo* pi, PlayListEntry* ple);
// The first loaded virtual project with an object whose ple_Projekt is the wave project.
ProjektInfo* FindVirtualProjektUsing(ProjektInfo* wavePi);
// Where a media project is used: the loaded arrangement one of whose objects
// plays it, searching the tracks (*where 0) and the master tracks (1) of
// every arrangement, then the objects kept in the arrangements' undo
// snapshots (2); null, *where untouched, when none.
inline constexpr int kMediaUsedOnTracks = 0;
inline constexpr int kMediaUsedOnMasterTracks = 1;
inline constexpr int kMediaUsedByUndo = 2;
ProjektInfo* FindArrangementUsingMedia(const ProjektInfo* media, int* where);

// Track n (from 0) of pi_SampleInfoList; null for a null project or n outside.
SampleInfo* GetTrack(ProjektInfo* pi, int32_t n);
int32_t FindTrackIndex(ProjektInfo* pi, SampleInfo* track);
int32_t FindTrackIndexOfObject(ProjektInfo* pi, PlayListEntry* ple);
// The track's index counted among the tracks shown in the view (height in
// that view above 0); -1 when the track is not such a track.
int32_t FindShownTrackIndex(ProjektInfo* pi, SampleInfo* track, int view);
// FindTrackIndexOfObject over the loaded virtual projects in list order.
int32_t FindTrackIndexOfObjectInAllProjects(PlayListEntry* ple);
// Track flags of tracks that are not plain tracks.
inline constexpr uint32_t kNotPlainTrack = 0x2 | 0x4;
// The number of tracks whose track flags have neither bit 0x2 nor 0x4.
int32_t CountPlainTracks(const ProjektInfo* pi);

// ---------------------------------------------------------------------------
// Per-view track access (the arranger shows up to three views of a project).

// The track at pi_ViewFirstTrack[view]; null for a null project or a view outside 0..2.
SampleInfo* GetViewTrack(ProjektInfo* pi, int view);
// The track at pi_ViewEndTrack[view] - 1.
SampleInfo* GetViewLastTrack(ProjektInfo* pi, int view);
// Display record number `view` of GetViewTrack(pi, view).
SampleViewRecord* GetViewTrackRecord(ProjektInfo* pi, int view);
// GetViewTrackRecord for pi_CurrentView (negative counts as 0; a null project as view 0).
SampleViewRecord* GetCurrentViewTrackRecord(ProjektInfo* pi);
// The first display record of track n; null for n outside the tracks.
SampleViewRecord* GetTrackViewRecord(ProjektInfo* pi, int32_t n);
// Entry view + 1 of a view table whose first two entries are set; null otherwise.
void* GetViewTableEntry(void* const* table, int view);
void* GetCurrentViewTableEntry(ProjektInfo* pi, void* const* table);

// ---------------------------------------------------------------------------
// Projects by name. Names are file names: compared exactly, as the file
// system compares them.

// The loaded project whose pi_FileName is the name: wave projects first
// (kLookupWaveProjekte), then virtual projects (kLookupVirtualProjekte).
ProjektInfo* FindLoadedProjektByName(const char* fileName, int lists);
// The first project whose folder and name, joined, equal the given pair
// joined and that the filter accepts; wave projects before virtual projects.
ProjektInfo* FindProjektByName(const char* fileName, const char* folder, int lists, ProjektFilter filter);
// The first wave project whose pi_OriginalFileNameForHDP is the media path;
// null for an empty path.
ProjektInfo* FindWaveProjektBySource(const char* mediaPath, ProjektFilter filter);
// The wave project of part 1 when exactly `parts` parts of the media's audio
// ("<title>_01", "<title>_02" ... in the audio temporary folder, or the plain
// title for one part) are loaded; preview projects (".PRV") count only in mode 3.
ProjektInfo* FindWaveProjektPartsOfMedia(const char* mediaPath, ProjektFilter filter, int32_t parts, int mode);
// By name, then by source, then by parts; disc = -1 asks whether the path
// lies on an optical drive; then, for such a path, by source in the audio
// temporary folder.
ProjektInfo* FindOrOpenProjekt(const char* path, const char* name, const char* folder, int disc, ProjektFilter filter,
                               int32_t parts, int mode);
ProjektInfo* FindOrOpenProjektByPath(const char* path);
// The audio project (decoded soundtrack) of a media file: tries the candidate
// names in their fixed order, opening an audio project where none is loaded.
// outName (outSize bytes, may be null) is cleared first and receives an
// extraction name the caller should make, when one was found.
ProjektInfo* FindAudioProjektOfMedia(const char* mediaPath, const char* text, char* outName, size_t outSize, bool dvd);
ProjektInfo* FindAudioProjektOfProjekt(ProjektInfo* pi);
// A wave project of the media's audio with the wanted length (-1: any) in the
// audio temporary folder, loaded when its file exists. outPath receives the
// wave file name in use, or the name the user chose when no free name was
// left (empty when cancelled); the result is then null.
ProjektInfo* FindOrLoadWaveFileProjekt(const char* mediaPath, int32_t wantedLength, char* outPath, size_t outSize);

// ---------------------------------------------------------------------------
// Shown virtual projects and their windows.

int32_t CountShownVirtualProjekte();
// The first shown virtual project after (before) the project in the list;
// null when the project is null or not in the list, or none is shown there.
ProjektInfo* FindNextShownVirtualProjekt(ProjektInfo* pi);
ProjektInfo* FindPrevShownVirtualProjekt(ProjektInfo* pi);
ProjektInfo* GetFirstShownVirtualProjekt();
void ActivateNextProjektWindow(ProjektInfo* pi);
void ActivatePrevProjektWindow(ProjektInfo* pi);
void ActivateProjektWindow(ProjektInfo* pi);
