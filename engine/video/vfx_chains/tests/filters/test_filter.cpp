// Test filter modules, one source for every behaviour (TEST_FILTER_KIND):
// 0 pass-through in place, 1 invert in place (needs the previous frame),
// 2 separate destination buffer, 3 asks for another output size,
// 4 definition version 9 / compatible 3, 5 version 8 / compatible 3,
// 6 without the deinit export, 7 writes through a null pointer while
// running, 8 divides by zero while running.
#include <cstring>

#include "engine/video/vfx_chains/filter_interface.h"
#include "engine/video/vfx_chains/tests/filters/test_filter.h"

#ifndef TEST_FILTER_KIND
// A build that sets no kind gets the pass-through filter.
#define TEST_FILTER_KIND 0
#endif

// C linkage keeps the names unmangled, so that dlsym can find them as plain text; default
// visibility exports them even in a build that hides symbols.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One report per loaded module, shared by all activations of its filter. The counters only grow
// here, so a test compares against earlier values or resets them itself.
TestFilterReport g_report;

int Init(FilterActivation* fa, const FilterFunctions*) {
    ++g_report.initCalls;
    // Leaves a mark in the instance block, by which a test can tell that Init received it.
    if (fa->filter_data != nullptr) static_cast<TestFilterInstance*>(fa->filter_data)->marker = 0x1234;
    return 0;
}

void Deinit(FilterActivation*, const FilterFunctions*) { ++g_report.deinitCalls; }

long Param(FilterActivation* fa, const FilterFunctions*) {
    ++g_report.paramCalls;
    (void)fa;
    // A test's own answer wins over the kind's. For kind 3 it also skips the change of the output
    // width.
    if (g_report.answerParam != 0) return g_report.paramAnswer;
#if TEST_FILTER_KIND == 1
    return FILTERPARAM_NEEDS_LAST;
#elif TEST_FILTER_KIND == 2
    return FILTERPARAM_SWAP_BUFFERS;
#elif TEST_FILTER_KIND == 3
    // Integer division: a source 65 pixels wide asks for an output of 32.
    fa->dst->w = fa->src->w / 2;
    return FILTERPARAM_SWAP_BUFFERS;
#else
    return 0;
#endif
}

void Fault() {
#if TEST_FILTER_KIND == 7
    // Volatile, so that the compiler cannot see a constant null and drop or replace the store.
    void* volatile target = nullptr;
#if defined(__x86_64__)
    asm volatile("movl $1, (%0)" : : "r"(target) : "memory");
#else
    *static_cast<volatile int*>(target) = 1;
#endif
#elif TEST_FILTER_KIND == 8
#if defined(__x86_64__)
    // The division is written in assembly because dividing by zero is undefined in C++ and could
    // be optimised away. cltd extends 7 into edx, then idivl divides by 0 and the processor traps.
    // Both registers are marked as read and written.
    int eax = 7, edx = 0, divisor = 0;
    asm volatile("cltd\n\tidivl %2" : "+a"(eax), "+d"(edx) : "r"(divisor));
#else
    volatile int zero = 0;
    g_report.lastFrame = 7 / zero;
#endif
#endif
}

int Run(const FilterActivation* fa, const FilterFunctions*) {
    ++g_report.runCalls;
    // The report is filled before Fault runs, so a test can still read these values when the
    // filter does not get past it.
    g_report.lastFrame = fa->pfsi->lCurrentFrame;
    g_report.lastSourceFrameMS = fa->pfsi->lSourceFrameMS;
    g_report.lastDestFrameMS = fa->pfsi->lDestFrameMS;
    // Tells whether the host runs the filter in place or with a separate destination.
    g_report.sameBuffer = fa->src->data == fa->dst->data;
    // A last frame that shares the source's pixels does not count as a previous frame.
    g_report.lastHadPrevious = fa->last->data != nullptr && fa->last->data != fa->src->data;
    g_report.lastInstance = fa->filter_data;
    Fault();
    const VFBitmap& src = *fa->src;
    const VFBitmap& dst = *fa->dst;
    // Limited by both bitmaps, since kind 3 makes the output narrower than the source. The pitch
    // is added to byte pointers, so it counts bytes.
    for (int y = 0; y < src.h && y < dst.h; ++y) {
        const uint8_t* in = reinterpret_cast<const uint8_t*>(src.data) + y * src.pitch;
        uint8_t* out = reinterpret_cast<uint8_t*>(dst.data) + y * dst.pitch;
        for (int x = 0; x < src.w && x < dst.w; ++x) {
            // Pixels are 4 bytes apart; the first three are processed and the fourth is never
            // written.
            for (int c = 0; c < 3; ++c) {
#if TEST_FILTER_KIND == 1
                // 200 becomes 55. Each byte is read before it is overwritten, so this works when
                // both bitmaps share a buffer.
                out[x * 4 + c] = static_cast<uint8_t>(255 - in[x * 4 + c]);
#elif TEST_FILTER_KIND == 2
                // The cast wraps, so 255 becomes 0.
                out[x * 4 + c] = static_cast<uint8_t>(in[x * 4 + c] + 1);
#else
                (void)in;
                (void)out;
#endif
            }
        }
    }
    return 0;
}

int Configure(FilterActivation* fa, const FilterFunctions*, void*) {
    ++g_report.configCalls;
    // Asks for a redraw from inside the configuration call, before it has returned its answer.
    if (g_report.redoFrameInConfig != 0 && fa->ifp != nullptr) fa->ifp->RedoFrame();
    const auto* instance = static_cast<const TestFilterInstance*>(fa->filter_data);
    // 1 reports a cancelled configuration and 0 an accepted one; without an instance block it is
    // 0.
    return instance != nullptr && instance->cancelConfig != 0 ? 1 : 0;
}

void Describe(const FilterActivation* fa, const FilterFunctions*, char* text) {
    const auto* instance = static_cast<const TestFilterInstance*>(fa->filter_data);
    // Copied without a length check: the buffer needs 14 bytes for the longer text and its
    // terminator.
    std::strcpy(text, instance != nullptr && instance->cancelConfig != 0 ? " (cancelling)" : " (plain)");
}

int Start(FilterActivation*, const FilterFunctions*) {
    ++g_report.startCalls;
    return 0;
}

int End(FilterActivation*, const FilterFunctions*) {
    ++g_report.endCalls;
    return 0;
}

// Filled by position, so the values must follow the field order of FilterDefinition. The size
// entry states how large an instance block the callbacks expect in filter_data.
FilterDefinition g_definition = {
    nullptr, nullptr, nullptr, "Test filter", "A filter the tests load", "vidcraft tests", nullptr,
    sizeof(TestFilterInstance), Init, Deinit, Run, Param, Configure, Describe, Start, End, {}};

}  // namespace

EXPORT int VirtualdubFilterModuleInit2(FilterModule* module, const FilterFunctions* ff, int* version,
                                       int* compatible) {
    ff->addFilter(module, &g_definition, sizeof g_definition);
#if TEST_FILTER_KIND == 4
    *version = 9;
    *compatible = 3;
#elif TEST_FILTER_KIND == 5
    *version = 8;
    *compatible = 3;
#else
    *version = 6;
    *compatible = 4;
#endif
    return 0;
}

#if TEST_FILTER_KIND != 6
EXPORT void VirtualdubFilterModuleDeinit(FilterModule*, const FilterFunctions*) { ++g_report.moduleDeinitCalls; }
#endif

// The pointer leads into the module's own static data and is valid only while the module stays
// loaded.
EXPORT TestFilterReport* GetTestFilterReport() { return &g_report; }
