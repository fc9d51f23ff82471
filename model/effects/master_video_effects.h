#pragma once
// Master video effects: effects that apply to the whole picture of a movie,
// held by one object on the movie's master track (the master object) whose
// material is a small built-in picture shared by all movies. The video
// engine asks whether the master object carries any of the master effects
// and lets the effect code apply them to each rendered frame.
//
// Everything but the effect-set questions runs on the user-interface
// thread. The master effect set is built once, on first use, and is only
// read afterwards, so the video engine's threads may ask it too.

#include <cstdint>

#include "core/memory/eff_flags.h"

struct ProjektInfo;
struct PlayListEntry;

// The master picture in the program's "Bitmaps" folder.
inline constexpr const char* kMasterPictureName = "Z14EA941-A4B1.bmp";
inline constexpr const char* kMasterPictureFolder = "Bitmaps";

// Its pi_FileName is the master picture's name (without regard to case); false for null.
bool IsMasterPictureProject(const ProjektInfo* pi);
// The loaded master picture project, else the picture loaded from the
// program's folder; null when it cannot be had. Its save marker is set so
// that it is never saved as a project of its own.
ProjektInfo* GetMasterPictureProject();
// Inserts the picture as the movie's master object, switched to the master
// effect set, with the master track's own effect set emptied. Null for a
// null argument, a movie without master track or when no object was made.
PlayListEntry* CreateMasterEffectObject(ProjektInfo* movie, ProjektInfo* picture);
// CreateMasterEffectObject with the master picture; the movie's change
// counter stays where it was. Null when there is no master picture.
PlayListEntry* AddMasterEffectObject(ProjektInfo* movie);
// When both movies have a master object: the source's video effects are
// copied onto the target's, and the target takes the source's new-project
// video option bits.
void CopyMasterEffects(ProjektInfo* target, ProjektInfo* source);

// The 14 effects that count as master effects.
const CEffFlags& GetMasterEffectSet();
// The object's switched-on effects include a master effect; false for null.
bool ObjectHasMasterEffects(const PlayListEntry* ple);
// ObjectHasMasterEffects of the movie's first master object; false without one.
bool ProjectHasMasterEffects(ProjektInfo* movie);
// 0 when the movie has no master object with master effects; else the
// effect code's result (an HRESULT) of applying the master object's render
// effects to the frame.
int32_t ApplyMasterEffects(ProjektInfo* movie, void* frame, void* frameBits, const void* frameFormat,
                           const int32_t rect[4], uint32_t flags);
