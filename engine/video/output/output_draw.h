#pragma once
// The draw entries of the preview: show the arrangement (or one object) at a
// position in the output that currently shows video. Each runs under the draw
// lock, makes the output device, renders the frame for it and paints it.

#include <cstdint>

#include "engine/video/cache/frame_cache_services.h"
#include "engine/video/output/output_paint.h"

struct PlayListEntry;

// Draws the arrangement at the position. While an export runs and flag 0x10
// is clear: nothing, the export state is returned. Otherwise 1.
int32_t DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags);
// The same; *noDevice tells whether nothing was drawn for want of an output device.
int32_t DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags, bool* noDevice);
// Renders the project's frame for the device and paints it; E_INVALIDARG for
// a null project or device, E_FAIL when no frame or paint frame was made.
HRESULT RenderAndDraw(VideoOutputDevice* device, ProjektInfo* project, int32_t position, uint32_t flags,
                      IQZVideoAllocator* pool);
// The frames at the positions rendered for the project's output device as
// RenderAndDraw renders each, several at once on the engine's workers, and
// their paint frames handed to the sink in order, for the frame cache to
// store. False, with the sink never called, where RenderAndDraw must draw
// each frame itself: fewer than two frames, an export running, the trim
// editor open, no output device (*noDevice then true), a hardware mixer's
// mode, the cache not active for the project, a frame renderer of its own
// installed, or a render that cannot start.
bool RenderRunForCache(ProjektInfo* project, const int32_t* positions, int32_t count, ICacheFrameSink& sink,
                       bool* noDevice);
// An arrangement at its play cursor; other projects: nothing.
void RefreshVideoPreview(ProjektInfo* project);
// While playback is off: the object alone into the output of its arrangement;
// during playback nothing and true is returned (the play state).
bool DrawObjectFrameToOutput(PlayListEntry* object, int32_t position, uint32_t flags);
// The same with flag 0x100 when object previews are threaded (bits 1 and 8).
bool DrawObjectFrameToOutputEx(PlayListEntry* object, int32_t position, uint32_t flags);
void DrawObjectFrame(VideoOutputDevice* device, PlayListEntry* object, int32_t position, uint32_t flags,
                     IQZVideoAllocator* pool);
// The word the arrangement model's object copy reads while an object is drawn alone.
int32_t ObjectDrawState();
void SetObjectDrawState(int32_t state);

// Where the preview takes the arrangement's frame from (by default the
// engine's GetFrameForOutput); null restores the default. For tests and for
// the frame cache, which answers from its own store first.
using OutputFrameRenderer = IQZVideoFrame* (*)(ProjektInfo* project, int32_t position,
                                               const VideoFrameFormat* format, uint32_t requestFlags,
                                               IQZVideoAllocator* pool, void* outputDevice);
void SetOutputFrameRenderer(OutputFrameRenderer renderer);
