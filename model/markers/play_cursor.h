#pragma once
// The play cursor: the PLAY entry in separate play cursor mode, else the
// left end of the range. Moving it moves that entry (the START entry without
// the separate mode) with the marker move options.

#include <cstdint>

struct ProjektInfo;

int32_t GetPlayCursorPosition(ProjektInfo* pi);
int32_t SetPlayCursorPosition(ProjektInfo* pi, int32_t position, int32_t margin, uint32_t options);
int32_t MovePlayCursorBy(ProjektInfo* pi, int32_t steps, double stepLength, int32_t margin, uint32_t options);
