#pragma once
// The program's reader of movie files (the MPEG-4 family, AVI and MPEG-2
// transport files): FFmpeg demuxes and decodes, the reader hands out one
// 24-bit bottom-up picture at a time by millisecond position. It is the
// reader class of the import table's row for these files, a pooled module,
// so wrappers borrow it from the reader pool.
//
// When a file does not open, the reader keeps what went wrong as diagnostic
// items (IQZStatus::GetDiagnostic): item 1 the video FourCC of a stream it
// has no decoder for, items 2-7 what the file lacks.

#include "engine/video/streams/video_stream.h"

// A new movie reader with one reference (the factory of its table row).
IUnknown* CreateMovieStreamReader();
