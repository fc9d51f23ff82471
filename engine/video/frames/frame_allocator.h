#pragma once
// The program's default frame allocator ("Default"): frames of the video
// memory type for every format the frame code makes. Released frames go
// back into a pool per format (without a cap) and are handed out again, so
// a steady stream of frames of one size allocates nothing.

#include <cstdint>

#include "engine/video/frames/video_frame.h"

// A frame with one reference; VIDEOFRAME_CREATE_* flags; null for a subtype
// the allocator does not make, a bad size or no memory.
IQZVideoFrame* AllocVideoFrame(const VideoFrameFormat& format, uint32_t createFlags, const char* site);
// A copy of the frame (alpha plane included) with the aspect ratio (-1: the
// frame's own); null when there is no memory.
IQZVideoFrame* CopyFrameToAllocator(IQZVideoFrame* frame, double aspect, const char* site);
// Subtypes the allocator makes frames of.
bool IsValidVideoSubtype(const GUID& subtype);
// Sets the aspect ratio of an allocator frame (-1 keeps its own); false, and
// nothing changed, for a frame whose format cannot be replaced (a pool's
// wrapper, a device's frame).
bool SetAllocatorFrameAspect(IQZVideoFrame* frame, double aspect);
// Gives the frame the aspect pair of `format` (the picture is untouched):
// true when it has it now.
bool SetAllocatorFrameAspectOf(IQZVideoFrame* frame, const VideoFrameFormat& format);
// A reader's shared picture (FRAME_FLAG_SHARED_PICTURE) whose only reference
// the caller holds becomes the caller's own: its sticky flags are cleared, so
// it may be written, and true comes back. False, nothing changed, for any
// other frame or while someone else (its reader too) still holds it.
bool ClaimSharedPicture(IQZVideoFrame* frame);
// Frees the pooled frames that nobody holds.
void TrimFrameAllocator();
// Frames the allocator has made new since the program started (each one
// record), not taken from its pool: the pool grows when more pictures are out
// at once than ever before.
int64_t FramesMadeByAllocator();
