#pragma once
// Frames from any reader: a reader wrapper, a hardware reader with its own
// frame getter, or a bare reader. What comes back is always a frame of the
// caller's own, safe to keep and to release on any thread; 32-bit pictures
// are split into a 24-bit colour plane and an alpha plane. Failures are
// traced once with the caller's source file, line and the position.

#include <cstdint>

#include "engine/video/frames/frame_allocator.h"
#include "engine/video/frames/video_frame.h"
#include "platform/com/unknown.h"

struct ProjektInfo;

// Flags of the family: ask a hardware reader's frame getter first; leave
// 32-bit frames as they are. The other bits go to the reader.
inline constexpr uint32_t kGetFrameHardware = 16;
inline constexpr uint32_t kGetFrameKeep32 = 32;
// VideoReader_GetFrame lends the reader's own frame instead of a copy (a
// 32-bit split still makes one): never written (it carries FRAME_FLAG_CACHED
// and FRAME_FLAG_READER), and released by the caller before it reads any
// other frame, since it holds its reader's wrapper until then.
inline constexpr uint32_t kGetFrameLend = 64;
// VideoReader_GetFrame gives a frame the caller may keep across other reads
// and release on any thread: the reader's own picture shared without a copy
// where the reader shares its pictures (never written while shared: it
// carries the sticky flags), else a copy. kGetFrameLend takes such a shared
// picture too where there is one, and holds no lock then.
inline constexpr uint32_t kGetFrameShare = 128;

// Step by step, without the copy: the frame may still be the reader's.
HRESULT VideoReader_GetFrame_internal(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                                      IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                                      int32_t rowLength, const char* file, int line);
HRESULT VideoReader_GetFrame(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                             IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                             int32_t rowLength, const char* file, int line, double aspect);
HRESULT VideoReader_GetFrameEx(IUnknown* reader, int32_t stream, int64_t* position, int64_t* second,
                               IQZVideoFrame** frame, int32_t value, uint32_t flags, const GUID* subtype,
                               int32_t rowLength, const char* file, int line);
HRESULT VideoReader_GetFrameRGB24(IUnknown* reader, int64_t* position, IQZVideoFrame** frame, uint32_t flags,
                                  const char* file, int line);
// The frame of a media project's reader (its media info record); E_INVALIDARG without one.
HRESULT GetProjektVideoFrameRGB24(ProjektInfo* project, int64_t* position, IQZVideoFrame** frame, uint32_t flags,
                                  const char* file, int line);
