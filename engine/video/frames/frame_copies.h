#pragma once
// Frame formats and copies for an object's entry in a render: the format of
// a new frame for a source, the first destination of a mix, copies between
// frames of one format, clones, and the rule that a frame carrying any flag
// is read-only and is copied before it is written.

#include <cstdint>

#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct PlayListEntry;

// Entry flag: the entry's frames carry an alpha plane.
inline constexpr uint32_t kEntryWithAlpha = 0x400;
// Effect: fill the background of the object's mix with the effect's colour.
inline constexpr int32_t FX_COLOR_BACKGROUND = 107;
// The white-key mode bit of an object's first mix word.
inline constexpr uint32_t kMixWordWhiteKeying = 0x4000;

// What the copies need of an object's entry.
struct EntryFrameContext {
    VideoFrameFormat workFormat{};  // the format the entry works in
    uint32_t entryFlags = 0;
    PlayListEntry* object = nullptr;
    uint32_t mixWord = 0;  // the object's first mix word
    IQZVideoAllocator* pool = nullptr;
};

// The frame's format; cleared for no frame or one that cannot give it (traced).
VideoFrameFormat GetVideoFrameInfo(IQZVideoFrame* frame);
// The format of a new frame for a source of the subtype: the working format,
// as RGB24 for an RGB24 source; cleared (traced "MediaSubType
// incompatible") for any other subtype that differs.
VideoFrameFormat DstVideoFrameInfo(const EntryFrameContext& entry, const GUID& subtype);
VideoFrameFormat DstVideoFrameInfo(const EntryFrameContext& entry, IQZVideoFrame* frame);
// VA_FLAG_REUSABLE, with VA_FLAG_ALPHA for entries with alpha.
uint32_t GetAllocFlags(const EntryFrameContext& entry);
IQZVideoFrame* AllocWorkFrame(const EntryFrameContext& entry, const VideoFrameFormat& format, const char* file,
                              int line);
// The background under the bottom layer: the object's background colour
// effect, white for a white-keyed title, else black.
IQZVideoFrame* NewDstVideoFrame(const EntryFrameContext& entry, IQZVideoFrame* frame, const char* file, int line);
// A copy in a new frame of the destination format (null, traced, when the
// frame's format is not that format).
IQZVideoFrame* CopyToNewDstVideoFrame(const EntryFrameContext& entry, IQZVideoFrame* frame, const char* file,
                                      int line);
// Colour, valid rectangle and alpha of equal formats; 0, E_FAIL (formats
// differ or unreadable) or E_INVALIDARG (a frame missing).
HRESULT CopyVideoFrame(IQZVideoFrame* destination, IQZVideoFrame* source);
// A writeable copy from the pool with the aspect (-1 keeps the source's).
IQZVideoFrame* CloneVideoFrame(IQZVideoFrame* source, IQZVideoAllocator* pool, const char* file, int line,
                               double aspect);
IQZVideoFrame* CloneVideoFrameKeepAspect(IQZVideoFrame* source, IQZVideoAllocator* pool, const char* file, int line);
// The frame itself (one more reference) when it carries no flag, else a clone.
IQZVideoFrame* GetWriteableVideoFrame(IQZVideoFrame* frame, IQZVideoAllocator* pool, const char* file, int line);
// Replaces the reference by a writeable frame; E_FAIL when none results.
HRESULT MakeVideoFrameWriteable(IQZVideoFrame** frame, IQZVideoAllocator* pool);
// 1 when the held frame may be written, 0 when a copy (memory type
// `memType`) replaced it, E_FAIL (traced with the caller's file and line)
// when the copy failed.
HRESULT EnsureVideoFrameWriteable(IQZVideoFrame** holder, int32_t memType, const char* file, int line);
