#pragma once
// The index of the arrangement mixer library's seams: the record decision dialog it
// asks and the object effects the mixer's own parts fill
// (InstallArrangementMixer). The program's start-up installs them through InstallMixingServices.

class IObjectEffectSeam;
class IRecordDecisionUi;
class ITempoPitchSeam;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct MixingServices {
    IRecordDecisionUi* recordDecisionUi = nullptr;  // engine/audio/mixing/record_decision.h
    IObjectEffectSeam* objectEffectSeam = nullptr;  // engine/audio/mixing/object_mixing.h
    ITempoPitchSeam* tempoPitchSeam = nullptr;  // engine/audio/mixing/object_reading.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallMixingServices(const MixingServices& services);
