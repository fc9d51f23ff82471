#pragma once
// Small operations on a project that live with the project view but serve the
// whole program: taking over the tempo of a newly inserted audio medium,
// reading the name of the CD a medium comes from, the active track, the movie
// check in front of movie-only commands, the object at a track position and
// the track a CD import inserts at. They keep no state of their own:
// everything they read and write lies in the project records.
//
// The grid of a project is its step length in samples (pi_SamplesPerUnit)
// and its division in notes per bar (pi_GridDivision); the first track of
// the range selection is the first marked track (pi_FirstMarkedTrack).
// User-interface thread.

#include <cstdint>
#include <string>

struct PlayListEntry;
struct ProjektInfo;

// The message shown when a movie-only command meets another project.
inline constexpr long kMovieOnlyMessageId = 1509;

// The first of 80, 90, ... 180 that lies strictly within 1 % of the tempo; -1 when none does.
double SnapTempoToStandard(double tempo);

// The project takes the tempo of a newly inserted medium: the medium's base
// tempo, when it is not exactly 120 and lies in 2..480, becomes the project's
// tempo and initial tempo and the medium's own. Nothing happens for a wave
// medium whose creation flags carry 0x8, or for null records.
void AdoptTempoFromObject(ProjektInfo* project, ProjektInfo* medium);

// The same for projects of the song kind: a medium without a tempo of its
// own (or with a base of exactly 120 that its kind-1 value does not
// confirm) gets one guessed from its length, and the project's grid follows.
void AdoptTempoFromMedia(ProjektInfo* project, ProjektInfo* medium);

// When the medium lies on an optical volume (its folder's, else, for a
// disk-backed first track, its source file's), that volume's label becomes
// the medium's pi_VolumeName, with the trace line "VolumeName<label>". A
// volume without a label, or a label that does not fit the field, leaves the
// name as it was. `labelLinkFolder` is where the links naming volumes by
// label lie (the system's "/dev/disk"; tests name their own).
void ReadCDVolumeName(ProjektInfo* medium, const std::string& labelLinkFolder = "/dev/disk");

// The track the mixer, the track commands and the track context menu address.
void SetActiveTrackNumber(ProjektInfo* project, int32_t track);
int32_t GetActiveTrackNumber(const ProjektInfo* project);

// True for a movie (a virtual project); otherwise message 1509 is shown and the answer is false.
bool CheckMovieProject(const ProjektInfo* project);

// The first object of the track, in list order, with start <= position <
// end; a negative track number addresses the first track, one at or beyond
// the track count finds nothing.
PlayListEntry* FindObjectAtPosition(ProjektInfo* project, int32_t track, int32_t position);

// Where a CD import inserts: with an empty range selection the first track
// the current pane shows, otherwise the range selection's first track;
// never below 0 (0 for a null project).
int32_t GetInsertTrack(const ProjektInfo* project);
