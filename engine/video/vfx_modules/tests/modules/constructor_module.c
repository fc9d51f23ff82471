/* A shared object whose constructor leaves a marker file: loading it
   anywhere shows, even when nothing of it is ever called. */
#include <stdio.h>
#include <stdlib.h>

#include "engine/video/vfx_modules/legacy_effect_abi.h"

__attribute__((constructor)) static void LeaveMarker(void) {
    const char* path = getenv("VIDCRAFT_TEST_MARKER");
    if (path == NULL) return;
    FILE* f = fopen(path, "w");
    if (f != NULL) fclose(f);
}

__attribute__((visibility("default"))) int32_t xEffect(int32_t code, LegacyEffectData** data) {
    (void)code;
    (void)data;
    return 0;
}
