#pragma once
// The source size of an object: the size of its media's pictures (the
// project's resolution, or the shown rectangle of a video file's stream),
// kept in the object once known; a title's size is that of the picture its
// picture cache last rendered.

#include <cstdint>

#include "model/thumbnails/thumbnails_dib.h"
#include "engine/video/readers/import_module_interfaces.h"

struct PlayListEntry;
struct ProjektInfo;

struct FrameSize {
    int32_t width = 0;
    int32_t height = 0;
    bool operator==(const FrameSize&) const = default;
};

// The shown rectangle of the pictures (the display rectangle, else the
// source rectangle); false when the record gives neither.
bool StreamFrameRect(const StreamInfo& info, DibRect* rect);

FrameSize GetResolution(ProjektInfo* project);
FrameSize GetMediaResolution(ProjektInfo* media);
bool EnsureObjectSourceSize(PlayListEntry* object);
FrameSize GetObjectSourceSize(PlayListEntry* object);
FrameSize GetObjectMediaSize(PlayListEntry* object);
