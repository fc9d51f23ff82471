#pragma once
// The interface record the panorama library "panokit" receives through its
// entry "InitPano" (plain C so that a library of any build can take it). The
// program fills the first six fields; the library fills the last five with
// its own functions and returns non-zero when it is usable. Texts are UTF-8.

#include <cstdint>

extern "C" {

typedef uint8_t* (*PanoRowCallback)(int32_t row);

struct PanoInterface {
    // Filled by the program.
    void (*progressStep)(int32_t step, int32_t count);
    void (*progressEnd)();
    void (*progressEnd2)();
    void (*setProgressText)(const char* text);
    void (*nothing)();
    const char* (*getTempFolder)();
    // Filled by the library.
    void (*setText)(int32_t textId, const char* text);
    int32_t (*addImage)(const char* bmpPath);                // non-zero: accepted
    int32_t (*compute)(int32_t* width, int32_t* height);     // non-zero: a result size
    int32_t (*render)(void* context, PanoRowCallback rows);  // rows top-down, 4 bytes a pixel (B, G, R, x)
    void (*exit)();
};

typedef int32_t (*PanoInitFunction)(PanoInterface* record);

}  // extern "C"
