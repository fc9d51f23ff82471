#pragma once
// The audio effect chains a project owns: the master chains of a virtual
// project and the effect resources of its tracks and objects. The chains
// themselves belong to the audio effect framework, which registers its
// builder here and its copy and free hooks in object_records.h at start-up.
// Without a builder a project simply has no master chains (the array stays
// null), which every reader of the chains takes as "no effects".

#include <cstdint>

struct ProjektInfo;

// Creates the master effect chains with the default master effects (through
// the registered builder; nothing without one).
void InitMasterAudioFX(ProjektInfo* pi);
// Frees the master effect chains through their hook (object_records.h).
void FreeMasterAudioFX(ProjektInfo* pi);
// Releases the effect resources of the tracks and objects of a virtual project.
void ReleaseTrackEffectResources(ProjektInfo* pi, int32_t a, int32_t b);

// What builds a new arrangement's master chains (the audio chains register it
// at start-up). The default builds none.
class IMasterChainBuilder {
public:
    virtual ~IMasterChainBuilder() = default;
    virtual void BuildMasterChains(ProjektInfo* pi);
};
// Null puts the default back.
void RegisterMasterChainBuilder(IMasterChainBuilder* builder);
