#pragma once
// The reader of animated GIF files (row 21 of the import table): a GIF of
// more than one picture read like a video clip. Frames come from the frame
// decoder (gif_frame_decoder.h), which decodes the whole file when it is
// opened; the reader serialises frame requests with a lock of its own.

#include <cstdint>

#include "platform/com/unknown.h"

// A new GIF reader with one reference, as its plug-in face (the factory of
// its table row); null when it cannot be made.
IUnknown* CreateGifAnimatedImport();

// How many GIF readers are alive in the program.
int32_t LivingGifReaderCount();
