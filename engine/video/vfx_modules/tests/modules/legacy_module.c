/* An effect module of the older kind for the host tests: it records the
   codes it is called with and what the host had set in the data. */
#include <stddef.h>
#include <string.h>

#include "engine/video/vfx_modules/legacy_effect_abi.h"

#define EXPORT __attribute__((visibility("default")))

static int32_t g_calls[8];
static int16_t g_levelAtInit;
static uint32_t g_flagsAtInit;
static int32_t g_callbackAnswer = -1;
static int32_t g_hostOffers;
static char g_settingsFolder[300];

EXPORT int32_t xEffect(int32_t code, LegacyEffectData** data) {
    if (code >= 0 && code < 8) ++g_calls[code];
    if (data == NULL || *data == NULL) return -1;
    LegacyEffectData* d = *data;
    switch (code) {
        case kLegacyInitialise: {
            g_levelAtInit = d->interfaceLevel;
            g_flagsAtInit = d->capabilityFlags;
            /* Settings of 300 bytes, the size in the first four bytes. */
            uint8_t* block = (uint8_t*)d->utility->memory->newPtr(300);
            if (block == NULL) return -1;
            block[0] = 0x2C;
            block[1] = 0x01;
            memcpy(block + 4, "module settings", 16);
            d->settings = block;
            return 0;
        }
        case kLegacyShowSettings:
            strncpy(g_settingsFolder, d->effectFolder ? d->effectFolder : "", sizeof g_settingsFolder - 1);
            return 0;
        case kLegacyTransitionStartUp:
            g_callbackAnswer = d->transitionCallback ? d->transitionCallback(0, NULL) : -2;
            return 0;
        default:
            return 0;
    }
}

EXPORT int32_t QZSetHost(void* host, int32_t reserved) {
    (void)host;
    (void)reserved;
    return ++g_hostOffers;
}

EXPORT int32_t TestCalls(int32_t code) { return code >= 0 && code < 8 ? g_calls[code] : -1; }
EXPORT int32_t TestLevelAtInit(void) { return g_levelAtInit; }
EXPORT uint32_t TestFlagsAtInit(void) { return g_flagsAtInit; }
EXPORT int32_t TestCallbackAnswer(void) { return g_callbackAnswer; }
EXPORT int32_t TestHostOffers(void) { return g_hostOffers; }
EXPORT const char* TestSettingsFolder(void) { return g_settingsFolder; }
