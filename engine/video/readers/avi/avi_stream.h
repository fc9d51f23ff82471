#pragma once
// The reader of AVI files through the platform's demuxer and decoders: it
// keeps the file's first two streams, decodes the video stream's pictures by
// sample number to 24-bit RGB, maps positions of clips that follow the
// arrangement's frame rate, finds key frames and optionally doubles fields.

#include "engine/video/readers/video_stream.h"

// A new reader with one reference (the factory of its import table row).
IUnknown* CreateAviStreamReader();

// Results of the AVI reader's file check.
inline constexpr HRESULT kAviCheckDvFile = 0x40001;                             // DV video: the DV reader's
inline constexpr HRESULT kAviCheckUyvyFile = static_cast<HRESULT>(0x80040005);  // UYVY video
