/*
 * Passes both services' folder question on to the global scan: the loading service answers true
 * only for result 1, while the colour service returns the number unchanged.
 */
#include "engine/video/streams/vfx_scan_services.h"

#include "engine/video/streams/video_stream.h"

bool VideoLoadFileServices::HasVfxFilesInPluginsFolder(const char* path) {
    return ::HasVfxFilesInPluginsFolder(path) == 1;
}

int VideoObjectColourServices::HasVfxFilesInPluginsFolder(const char* path) {
    return ::HasVfxFilesInPluginsFolder(path);
}

VideoLoadFileServices& VideoLoadServices() {
    static VideoLoadFileServices services;
    return services;
}

VideoObjectColourServices& VideoObjectColours() {
    static VideoObjectColourServices services;
    return services;
}
