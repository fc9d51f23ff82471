#pragma once
// Pictures written as JPEG files for a disc project: unchanged when they fit
// the byte budget and have sides in multiples of 4, else fitted into the
// target frame (black bands around them). With a render position the object
// is rendered with its settings (rotation, effects) through the video engine.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/video/frames/video_frame_format.h"

struct PlayListEntry;
struct IQZVideoAllocator;
struct IQZVideoFrame;

// Writes `source` as a JPEG to `destination`. `byteBudget` 0: none, else the
// largest packed bitmap (header + palette + image) written unscaled. A
// negative `renderPosition` uses the file's own picture. 1 when written; 0
// when nothing was written (every failure, or a frame of size 0).
int32_t BitmapToJPEG(const std::string& source, const std::string& destination, int64_t byteBudget,
                     int32_t targetWidth, int32_t targetHeight, PlayListEntry* object, int32_t renderPosition);
// BitmapToJPEG of the object's media file (folder and name of its media
// project); 0 when the object, its media project, the destination, the
// folder or the name is missing.
int32_t SavePictureObjectAsJPEG(PlayListEntry* object, const std::string& destination, int64_t byteBudget,
                                int32_t targetWidth, int32_t targetHeight, int32_t renderPosition);

// Where rendered frames come from (default: the engine's GetObjectVideoFrame);
// an empty function restores the default. Tests render through a fake.
using PictureJpegFrameSource = std::function<IQZVideoFrame*(PlayListEntry* object, int32_t position,
                                                            const VideoFrameFormat* format, uint32_t flags,
                                                            IQZVideoAllocator* allocator)>;
void SetPictureJpegFrameSource(PictureJpegFrameSource source);
