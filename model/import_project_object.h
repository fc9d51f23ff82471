#pragma once
// Creating objects from a loaded media project (declared with the loader's
// other entry points in load_file_as_object_deps.h).

#include <cstdint>

#include "model/load_file_as_object_deps.h"

// False for media that needs a video reader (video files, 3D objects,
// titles); such media cannot become objects yet.
bool MediaCanBecomeObject(uint32_t material);
