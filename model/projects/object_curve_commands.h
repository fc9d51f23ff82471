#pragma once
// The envelope dialog's commands without widgets: save one curve of an object
// as an envelope curve file (".MOK") and load such a file onto an object. The
// file dialog is the program's (IProjektSaveServices), the folder the one of
// kind 7 (IProjectLookupServices), remembered after a choice.

#include <cstdint>

struct PlayListEntry;

inline constexpr int kCurveFolderKind = 7;
inline constexpr long kSaveCurveTitleId = 3607;  // "Saving object curves..."
inline constexpr long kCurveFilterId = 3645;
inline constexpr long kLoadCurveTitleId = 3646;

// Offers the object's name with ".MOK"; saves the object's curve of the
// effect to the chosen file. 1 when saved; 0 when cancelled, when the object
// has no such curve or when the file cannot be written.
int SaveCurveCommand(PlayListEntry* ple, int32_t effectId);
// Offers "*.MOK"; loads the chosen file onto the object (the curve keeps the
// effect it was saved for; `fit` stretches it to the object). 1 when loaded.
int LoadCurveCommand(PlayListEntry* ple, int reserved, bool fit);
