#pragma once
// The arranger's own answers to the document's editing and object commands:
// select all, the selection toggle, lock and unlock, the object colours, the
// snap and grid points and the loop fitting act on the arrangement's objects,
// and the object dialogs have the selections they change drawn.
// What is not built here (the clipboards, removal, duplication, groups,
// splitting, curves and the storyboard) keeps the seams' answers of a
// program without it. Start-up installs them after the arranger's drawing.

void InstallArrangerEditing();
void UninstallArrangerEditing();

struct ProjektInfo;

// The block operations of the object commands on the selected objects'
// media run through the runner the media processing installs (null: none,
// the answer of a program without it).
using BlockOperationRunner = bool (*)(ProjektInfo* pi, unsigned operation, double parameter);
void SetBlockOperationRunner(BlockOperationRunner runner);

// A sound pool object's numbered variant for the object commands: the media
// exchange installs it (null: none, the answer of a program without it).
struct PlayListEntry;
using PoolVariantRunner = bool (*)(ProjektInfo* pi, PlayListEntry* ple, int number);
void SetPoolVariantRunner(PoolVariantRunner runner);
