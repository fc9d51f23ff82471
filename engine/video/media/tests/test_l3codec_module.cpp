// A stand-in for the Layer-3 codec file: a driver entry point that takes
// every message, or (built with TEST_L3CODEC_REFUSE) refuses to load.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) intptr_t DriverProc(uintptr_t, void*, unsigned message, intptr_t,
                                                                      intptr_t) {
#ifdef TEST_L3CODEC_REFUSE
    if (message == 1) return 0;  // load
#endif
    (void)message;
    return 1;
}
