/*
 * Forwards both pointers unconditionally, so a null member replaces an earlier engine or renderer
 * with its fallback.
 */
#include "engine/audio/wave_processing/stretching_services.h"

#include "engine/audio/wave_processing/stretch_engine_services.h"
#include "engine/audio/wave_processing/tempo_pitch_services.h"

void InstallStretchingServices(const StretchingServices& services) {
    SetStretchEngineServices(services.stretchEngineServices);
    SetTempoPitchServices(services.tempoPitchServices);
}
