// A stand-in for the stabiliser library: every measured frame gets the same
// scripted correction rectangle, the calls are logged, and the first image
// byte of every frame the host delivered is kept for the tests to read.

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "plugins/Dewobble/dewobble_api.h"

// Plays the library's calls out on a few shared globals. Init stores the parameters, calculate
// sends the frame range through the host's callback, and the rectangle can be read only after a
// completed run. Free closes these gates again, whereas FakeDewobbleReset clears the log and frame
// bytes and sets the rectangle but leaves flags and parameters as they are. C linkage keeps the
// exported names plain, so they can be looked up by name.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace fake_dewobble {

std::string g_log;
StabilizerParams g_params{};
bool g_initialised = false;
bool g_measured = false;
bool g_corrected = false;
double g_rect[4] = {0.0, 0.0, 0.0, 0.0};
std::vector<int32_t> g_frameBytes;

}  // namespace fake_dewobble

using namespace fake_dewobble;

FAKE_EXPORT int32_t StabilizerInit(StabilizerParams params) {
    g_log += "init;";
    // A record that is too small is refused before anything is stored, so the earlier parameters
    // and flags survive.
    if (params.sp_Size < static_cast<int32_t>(sizeof(StabilizerParams))) return STABILIZER_BAD_RECORD;
    g_params = params;
    g_initialised = true;
    g_measured = g_corrected = false;
    return STABILIZER_OK;
}

FAKE_EXPORT int32_t StabilizerCalculate(StabilizerHost* host) {
    g_log += "calculate;";
    if (!g_initialised) return STABILIZER_CALC_NOT_INITIALISED;
    // Exactly the size the library's buffer has, so an overflow shows.
    const size_t size = static_cast<size_t>(g_params.sp_Width + 1) * static_cast<size_t>(g_params.sp_Height) * 3 + 40;
    // The last frame is included: 5 to 7 makes three callbacks.
    for (int32_t frame = g_params.sp_FirstFrame; frame <= g_params.sp_LastFrame; ++frame) {
        auto* buffer = static_cast<uint8_t*>(std::malloc(size));
        // The fill pattern makes image bytes the host left unwritten show up as 238.
        std::memset(buffer, 0xEE, size);
        const int32_t go = g_params.sp_FrameCallback(frame, buffer, host, 1.5, -0.5, 1, 2, 3, 4);
        // The image starts after 40 bytes of header. A refused frame is kept as -1, which no byte
        // value can equal.
        g_frameBytes.push_back(go != 0 ? buffer[40] : -1);
        std::free(buffer);
        if (go == 0) {
            g_log += "stopped;";
            return STABILIZER_OK;
        }
        g_params.sp_FrameNotify(frame);
    }
    // Only a full run gets here. It counts as corrected too, so rectangles can be read without a
    // separate correct call.
    g_measured = g_corrected = true;
    return STABILIZER_OK;
}

FAKE_EXPORT int32_t StabilizerChangeParameter(StabilizerParams params) {
    g_log += "change;";
    if (params.sp_Size < static_cast<int32_t>(sizeof(StabilizerParams))) return STABILIZER_BAD_RECORD;
    // Only the time spans are taken over; the frame range and callbacks from init stay in force.
    g_params.sp_TimeSpanX = params.sp_TimeSpanX;
    g_params.sp_TimeSpanY = params.sp_TimeSpanY;
    return STABILIZER_OK;
}

FAKE_EXPORT int32_t StabilizerCorrect(StabilizerHost*) {
    g_log += "correct;";
    if (!g_measured) return STABILIZER_NOT_CALCULATED;
    g_corrected = true;
    return STABILIZER_OK;
}

FAKE_EXPORT int32_t StabilizerGetClipRect(int32_t frame, double* rect) {
    // Zeros are written first, so a refused call never leaves old values in the caller's array.
    for (int i = 0; i < 4; ++i) rect[i] = 0.0;
    if (!g_corrected) return STABILIZER_NOT_CALCULATED;
    if (frame < g_params.sp_FirstFrame || frame > g_params.sp_LastFrame) return STABILIZER_BAD_RECORD;
    for (int i = 0; i < 4; ++i) rect[i] = g_rect[i];
    return STABILIZER_OK;
}

FAKE_EXPORT double StabilizerGetMaxClipRectErr() {
    g_log += "maxerr;";
    return 0.0;
}

FAKE_EXPORT int32_t StabilizerFree() {
    g_log += "free;";
    if (!g_initialised) return STABILIZER_NOT_INITIALISED;
    g_initialised = g_measured = g_corrected = false;
    return STABILIZER_OK;
}

// ---- for the tests ----

FAKE_EXPORT void FakeDewobbleReset(double left, double top, double right, double bottom) {
    g_log.clear();
    g_frameBytes.clear();
    g_rect[0] = left;
    g_rect[1] = top;
    g_rect[2] = right;
    g_rect[3] = bottom;
}

// The pointer is good only until the log next changes.
FAKE_EXPORT const char* FakeDewobbleLog() { return g_log.c_str(); }

FAKE_EXPORT const StabilizerParams* FakeDewobbleParams() { return &g_params; }

// The first image byte of every delivered frame (-1 for a refused one).
FAKE_EXPORT int32_t FakeDewobbleFrameCount() { return static_cast<int32_t>(g_frameBytes.size()); }
// The index isn't checked and must lie from 0 to the frame count minus 1.
FAKE_EXPORT int32_t FakeDewobbleFrameByte(int32_t i) { return g_frameBytes[static_cast<size_t>(i)]; }
