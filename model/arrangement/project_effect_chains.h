#pragma once
// The audio effect chains a project owns: the master chain of a virtual
// project and the effect resources of its tracks and objects. No chain
// exists in this build yet (the audio effect framework comes later); the
// calls keep their place so that creation and deletion run in their order.

#include <cstdint>

struct ProjektInfo;

// Creates the master effect chain with the default master effects.
void InitMasterAudioFX(ProjektInfo* pi);
// Frees the master effect chains through their hook (object_records.h).
void FreeMasterAudioFX(ProjektInfo* pi);
// Releases the effect resources of the tracks and objects of a virtual project.
void ReleaseTrackEffectResources(ProjektInfo* pi, int32_t a, int32_t b);
