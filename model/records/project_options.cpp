/*
 * Holds two independent option words; each setter replaces the whole word, so changing one bit
 * means reading first and keeping the others.
 */
#include "model/records/project_options.h"

#include <atomic>

namespace {
std::atomic<uint32_t> g_createOptions{0};
std::atomic<uint32_t> g_drawModeOptions{0};
}  // namespace

uint32_t GetProjektCreateOptions() { return g_createOptions.load(); }
void SetProjektCreateOptions(uint32_t options) { g_createOptions.store(options); }
uint32_t GetDrawModeOptions() { return g_drawModeOptions.load(); }
void SetDrawModeOptions(uint32_t options) { g_drawModeOptions.store(options); }
