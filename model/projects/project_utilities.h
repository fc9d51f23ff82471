#pragma once
// Small operations on the loaded projects that other parts share: which
// project owns a window, whether a wave project is the source of objects,
// lists of the loaded movies, scaling positions when a project's tempo
// changes, comparisons of media file names, and the release of the root
// record's scratch list. (ScaleObjectOffsets lives with the object length
// edits.)

#include <cstdint>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_lookup.h"

struct ProjektInfo;

// One entry of the root record's scratch list (sb_EntryList): a remembered
// file name, counted as memory type 12.
struct RootScratchEntry {
    ListNode rse_Node;
    char rse_Name[260];
};
inline constexpr int32_t kRootScratchMemType = 12;

// True when an object of any track (master track included) of the virtual
// project has the wave project as its source.
bool IsProjektUsedAsSource(ProjektInfo* wavePi, ProjektInfo* virtualPi);
// The first loaded virtual project whose frame window or view is the
// window; else the first whose window layout holds it; null when none.
ProjektInfo* FindVirtualProjektOfWindow(void* window);
// False for an empty path or a file that cannot be opened; else whether the
// object file links to an existing hover file (the project files part reads it).
bool HasLinkedHoverFile(const char* path);

// After the tempo changed by factor f: START and END move to S / f and
// E / f, rounded to nearest, each taking the nearest grid line of the active
// view when within 10 samples and the range stays longer than 4410 samples.
// When START would pass the old END, END moves first so that the range
// never turns round. Nothing (0) for a null project or f within 1e-6 of 0
// or 1; else the result of the last marker move.
int ScaleStartEndMarkersByTempo(ProjektInfo* pi, double f);
// The visible range of the current view's track record divided by f
// (truncated), marked for redraw and spread to the view's tracks; 1 when
// done, 0 for a null project, f within 1e-6 of 0 or 1, or no such record.
int ScaleViewRangeByTempo(ProjektInfo* pi, double f);

// 1 for 0, else 0.
int LogicalNot(int value);

// Empties the array (when given), then appends every loaded virtual project
// that is shown and that the filter (when given) accepts; the number found.
// The filter gets the project and reads whichever of its values it stands for.
int32_t CollectShownProjekte(ProjektFilter filter, std::vector<ProjektInfo*>* array);
// Flag of CollectVirtualProjekte: shown projects only.
inline constexpr uint32_t kCollectShownOnly = 0x1;
// Appends every loaded virtual project (with kCollectShownOnly only the shown
// ones). Mode 0 then sorts the array by pi_FileName ascending, mode 1
// descending, both without regard to case, and answers 0; any other mode
// leaves the order and answers mode - 1.
int CollectVirtualProjekte(std::vector<ProjektInfo*>* array, int mode, uint32_t flags);

// Whether the wave project loaded under the path's file name was extracted
// from the file of that path (its pi_ParentVideoFilePath) rather than being
// the file itself. The project argument is not consulted.
bool IsLoadedElsewhereAsParentSound(const char* path, ProjektInfo* pi);
// Whether the path is the project's source file under another extension
// (same title; extensions compared without regard to case), other than the
// project's parent video. False without a source file.
bool IsSiblingOfSourceFile(const char* path, ProjektInfo* pi);

// Removes and frees every entry of the root record's scratch list.
void FreeRootScratchList();
