#pragma once
// The length of a virtual project (pi_Size) and the movie overview.
//
// Every operation that adds, moves, trims or stretches objects calls
// UpdateProjektSize afterwards: the length follows the end of the last
// object, grows at once, shrinks only when forced, and the automatic START
// and END markers follow the ends of the content.
//
// The movie overview is a program-wide mode (bit 27 of the program's flag
// word) in which every virtual project shows a second arranger view that
// always spans the whole movie. Each project has its own overview bit.
//
// Everything here runs on the user-interface thread.

#include <cstdint>

struct ProjektInfo;

// Program flag word ("Factors"/"Flags") bit of the movie overview mode.
inline constexpr int32_t kMovieOverviewFlag = 0x8000000;

// Samples per beat at the project's rate and tempo (a tempo of 0 counts as 120).
double GetSamplesPerBeat(const ProjektInfo* pi);
// The least length of an empty or short project: beats per bar x samples per
// beat x 4, truncated. 0 for null.
int32_t GetFourBarLength(const ProjektInfo* pi);

// Recomputes pi_Size from the end of the last object (at least four bars
// with fourBars); without force the length only grows. With updateMarkers the
// automatic START (0) and END (content end, or four bars when empty) markers
// follow and the range is set from START to END; without it markers that the
// views moved are put back.
void UpdateProjektSize(ProjektInfo* pi, bool force, bool updateMarkers, bool fourBars);
// UpdateProjektSize(pi, force, true, true), then a full redraw when the
// length changed, else the overview tracks that ask for it. Null does nothing.
void UpdateProjektSizeAndRedraw(ProjektInfo* pi, bool force);

// Sets the project's range (ri_Left, ri_Right); nothing when its length is 0.
void SetRangeInfo(ProjektInfo* pi, int32_t left, int32_t right);

// The project's overview bit (only believed while the project shows at least two views).
bool IsProjektOverviewLayerOn(const ProjektInfo* pi);
// Keeps the overview view 1 spanning the whole movie.
void UpdateOverviewViewRange(ProjektInfo* pi);
// True in overview mode when the overview view's track record asks for a redraw.
bool IsOverviewViewDirty(ProjektInfo* pi);
// Switches the project's overview layer; returns the previous bit (0 or 1), 0 for null.
int SetProjektOverviewLayer(ProjektInfo* pi, bool on);
// Switches the program-wide movie overview mode and every virtual project's
// layer; returns the previous mode (0 or 1).
int SetSecondDisplayLayer(bool on);

// With no project loaded, frees the pages of the paged sample memory beyond
// the first two (kept for the next project).
void TrimPageList();
