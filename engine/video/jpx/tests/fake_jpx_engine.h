#pragma once
// What the tests' stand-in for the picture-edit engine module answers, and
// how they read the calls it received (exported by the module).

#include <cstdint>

struct FakeJpxConfig {
    uint32_t hasEdits = 0;
    double angle = 0.0;
    bool crop = false;
    int32_t cropRect[4] = {0, 0, 0, 0};
    int32_t pictureSize[2] = {0, 0};
    char captionText[64] = {};
    int failSlot = 0;  // this slot answers E_FAIL (0: none)
    uint32_t optionF = 0;  // option F of both groups as the file has it
};

using FakeJpxResetFn = void (*)(const FakeJpxConfig*);
// Every call since the reset, one line each ("3 create", "9 file <path>" ...).
using FakeJpxCallsFn = const char* (*)();
// Engines alive.
using FakeJpxEnginesFn = int (*)();
