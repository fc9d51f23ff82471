/*
 * Tests a creation flag for free length; a null project counts as free length.
 */
#include "model/free_length_projekt.h"

#include "model/projekt_info.h"

bool IsFreeLengthProjekt(const ProjektInfo* pi) {
    return pi == nullptr || (pi->pi_CreateFlags & kFreeLengthMaterial) != 0;
}
