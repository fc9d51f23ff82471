/* The records an effect module of the older kind ("xEffect") and the host
   exchange. Shared by the host and by modules built against it: fields keep
   their order and widths, pointer fields are pointer-sized, and sizes are
   taken with sizeof. Plain C so that a module needs no C++ to use it. */
#ifndef VIDCRAFT_LEGACY_EFFECT_ABI_H
#define VIDCRAFT_LEGACY_EFFECT_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A pixmap handle: the address of a variable that holds a pixmap's address. */
typedef struct LegacyPixmap LegacyPixmap;
typedef LegacyPixmap** LegacyPixmapHandle;

/* A pixmap descriptor (one of the host's three shared work blocks). */
struct LegacyPixmap {
    int32_t bounds[4];      /* left, top, right, bottom of the frame area */
    uint8_t reserved16[8];
    int32_t rowBytes;
    uint8_t reserved28[8];
    uint8_t* pixels;
    uint8_t reserved[120];
};

/* Codes of the entry. */
enum {
    kLegacyRender = 0,
    kLegacyShowSettings = 1,
    kLegacyInitialise = 2,
    kLegacyDispose = 3,
    kLegacyTransitionStartUp = 5
};

typedef struct LegacyEffectData LegacyEffectData;
/* The module's one export, "xEffect": entry(code, address of the data pointer). */
typedef int32_t (*LegacyEffectEntry)(int32_t code, LegacyEffectData** data);

typedef int32_t (*TransitionModuleCallbackFn)(int32_t code, void* argument);
typedef int32_t (*LegacyFXCallBackFn)(void* a, void* b, void* c, void* d);
/* The graphics callbacks other than StretchBits take what the module passes
   and only log. */
typedef int32_t (*LegacyGraphicsStubFn)(void* a, void* b, void* c, void* d);
typedef int32_t (*LegacyStretchBitsFn)(LegacyPixmapHandle source, LegacyPixmapHandle destination);

typedef struct LegacyGraphicsCallbacks {
    int16_t version; /* 14 */
    uint8_t reserved2[28];
    LegacyStretchBitsFn StretchBits;
    LegacyGraphicsStubFn DistortPolygon;
    LegacyGraphicsStubFn MapPolygon;
    LegacyGraphicsStubFn AudioStretch;
    LegacyGraphicsStubFn AudioStretch2;
    LegacyGraphicsStubFn AudioSum;
    LegacyGraphicsStubFn AudioLimit;
    LegacyGraphicsStubFn DistortFixed;
    LegacyGraphicsStubFn FixedToFixed;
    uint8_t reserved66[24];
} LegacyGraphicsCallbacks;

/* Memory blocks carry their size in their first four bytes (little-endian),
   written by the module; a handle is the address of a cell that holds a block. */
typedef struct LegacyMemoryCallbacks {
    void* (*newPtr)(int32_t size);
    int32_t (*setPtrSize)(void** pointer, int32_t size);
    int32_t (*getPtrSize)(const void* block);
    void (*disposePtr)(void* block);
    void** (*newHandle)(int32_t size);
    int32_t (*setHandleSize)(void** handle, int32_t size);
    int32_t (*getHandleSize)(void** handle);
    void (*disposeHandle)(void** handle);
} LegacyMemoryCallbacks;

typedef struct LegacyWindowCallbacks {
    void (*updateAllWindows)(void);
    void* (*getMainWnd)(void);
} LegacyWindowCallbacks;

typedef struct LegacyPixmapCallbacks {
    uint8_t* (*ppixGetPixels)(LegacyPixmapHandle pixmap);
    void (*ppixGetBounds)(LegacyPixmapHandle pixmap, int32_t bounds[4]);
    int32_t (*ppixGetRowbytes)(LegacyPixmapHandle pixmap);
} LegacyPixmapCallbacks;

typedef struct LegacyUtilityCallbacks {
    int32_t version; /* 1 */
    const LegacyMemoryCallbacks* memory;
    const LegacyWindowCallbacks* windows;
    const LegacyPixmapCallbacks* pixmaps;
} LegacyUtilityCallbacks;

struct LegacyEffectData {
    void* settings; /* size-prefixed block, owned by the data */
    LegacyPixmapHandle sourceA;
    LegacyPixmapHandle sourceB;
    LegacyPixmapHandle output;
    int32_t position; /* samples from the object's start */
    int32_t length;   /* the object's length in samples */
    uint8_t moduleOwn24[3];
    uint8_t firstSource; /* 1 frame A, 2 frame B */
    uint8_t moduleOwn28[24];
    TransitionModuleCallbackFn transitionCallback; /* only for the start-up call */
    LegacyFXCallBackFn fxCallBack;
    const LegacyGraphicsCallbacks* graphics;
    int16_t moduleOwn64;
    int16_t interfaceLevel; /* 0 or less: not initialised; 4 before the initialise call */
    uint32_t capabilityFlags; /* 3 before the initialise call */
    uint32_t moduleOwn72;
    const LegacyUtilityCallbacks* utility;
    const char* effectFolder; /* set before the settings call */
    const char* objectName;   /* set before the settings call */
};

#ifdef __cplusplus
}
#endif

#endif
