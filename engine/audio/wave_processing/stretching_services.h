#pragma once
// The index of the wave processing library's seams: the stretch engine and the
// tempo/pitch renderer it asks. The program's start-up installs them through
// InstallStretchingServices.

class IStretchEngineServices;
class ITempoPitchServices;

// One member per seam of the library; null (or empty) leaves the head-less default.
struct StretchingServices {
    IStretchEngineServices* stretchEngineServices = nullptr;  // engine/audio/wave_processing/stretch_engine_services.h
    ITempoPitchServices* tempoPitchServices = nullptr;  // engine/audio/wave_processing/tempo_pitch_services.h
};

// Installs every seam of the library at once: the given answers, and the
// head-less defaults for the null members. Installing an empty record resets them.
void InstallStretchingServices(const StretchingServices& services);
