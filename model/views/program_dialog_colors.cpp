/*
 * Stores two plain colour values that start at the header's defaults; a setter overwrites without
 * remembering, so a caller that wants to restore must read the old value first.
 */
#include "model/views/program_dialog_colors.h"

namespace {

uint32_t g_dialogColor = kDefaultProgramDialogColor;
uint32_t g_fieldColor = kDefaultProgramFieldColor;

}  // namespace

uint32_t GetProgramDialogColor() { return g_dialogColor; }
uint32_t GetProgramFieldColor() { return g_fieldColor; }
void SetProgramDialogColor(uint32_t color) { g_dialogColor = color; }
void SetProgramFieldColor(uint32_t color) { g_fieldColor = color; }
