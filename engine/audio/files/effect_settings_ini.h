#pragma once
// An effect's settings as the entries of one INI section:
//   P%04d   = value,link,name          (value with six decimals, C locale)
//   B%04d   = bytes, encoding, name    (0 hex, 1 text, 2 zlib as hex)
//   B%04d_n / B%04d_1_1 / B%04d_2_n    the buffer's lines
// Parameters and buffers marked not stored have no entries. Each function
// answers non-zero on success.

#include <cstdint>

class CAudioEffect;
class CAudioParameterBuffer;

int32_t SaveParameterToIni(CAudioEffect* effect, const char* file, const char* section, int32_t index);
int32_t LoadParameterFromIni(CAudioEffect* effect, const char* file, const char* section, int32_t index);
int32_t SaveParameterBufferToIni(CAudioEffect* effect, const char* file, const char* section,
                                 CAudioParameterBuffer* buffer);
// A missing header resets the buffer to its initial data and counts as
// loaded; data that cannot be decoded also resets it and answers 0.
int32_t LoadParameterBufferFromIni(CAudioEffect* effect, const char* file, const char* section,
                                   CAudioParameterBuffer* buffer);
// Every parameter and buffer of the effect in one section, with the ones above.
// The effect base reaches them through its settings-file seam
// (effect_settings_files.h).
int32_t SaveEffectSettingsToIni(CAudioEffect* effect, const char* file, const char* section);
int32_t LoadEffectSettingsFromIni(CAudioEffect* effect, const char* file, const char* section);
