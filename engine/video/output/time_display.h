#pragma once
// The time-code overlay of the preview is not drawn yet: DrawTime leaves the
// frame alone and answers 1.

#include <cstdint>

#include "engine/video/video_allocator.h"

struct ProjektInfo;

int32_t DrawTime(IQZVideoFrame** frame, IQZVideoAllocator* pool, ProjektInfo* project, int32_t position);
