#pragma once
// Defaults of new projects.

#include <cstdint>

#include "model/projekt_info.h"

// The sample rate of new projects.
int32_t GetDefaultSampleRate();
