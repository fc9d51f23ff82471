/*
 * Turns a position into an object's video frame time in milliseconds, or -1 without an object.
 */
#include "app/arranger/drawing/video_thumbnails.h"

#include "engine/video/render/video_engine.h"

int64_t ThumbnailFrameTimeAt(const PlayListEntry* object, int32_t position) {
    if (object == nullptr) return -1;
    return SamplesToMilliSecondsForGetVideoFrame(object, CalcLocalPosition(object, position, 1));
}
