#pragma once
// The paint path of the preview: a rendered frame is fitted to the output
// device (letterboxed to its aspect ratio when "KeepAspRatioForVideoMonitor"
// is on), gets the overlays (TV safe outline, time display, debug marks) and
// is painted through the active video mode or into the device context.

#include <cstdint>

#include "engine/video/output/output_device.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct ProjektInfo;

// Overlay bits (GetOverlayFlags).
inline constexpr uint32_t kOverlayTime = 1;
inline constexpr uint32_t kOverlaySafeArea = 2;
inline constexpr uint32_t kOverlayDebugMarks = 8;
// Request flags of the draw entries.
inline constexpr uint32_t kDrawNoSafeArea = 0x20;
inline constexpr uint32_t kDrawNoLivePlayer = 0x40;
inline constexpr uint32_t kDrawDuringExport = 0x10;
inline constexpr uint32_t kDrawThreadedObject = 0x100;

uint32_t GetOverlayFlags(uint32_t flags);

// The rectangle, or with "KeepAspRatioForVideoMonitor" on the largest
// rectangle of the aspect ratio centred in it.
DibRect GetPaintRect(const DibRect& rect, double aspect);
// Scales the whole source (packed bitmap) into the rectangle of the 24-bit
// destination (packed bitmap); an aspect ratio in 0.1..10 fits the rectangle
// to it first. The destination is cleared (black; white with debug bit 4)
// when the rectangle does not cover it exactly. False for unusable bitmaps.
bool StretchFrameIntoRect(BitmapInfoHeader* destination, const DibRect& rect, BitmapInfoHeader* source,
                          double aspect);
// The frame scaled into an RGB24 frame of the rectangle's size (with keep
// aspect letterboxed to the frame's aspect ratio); the frame itself (one more
// reference) when it already has that size and needs no bars. Null for an
// empty rectangle or no frame.
IQZVideoFrame* FitVideo(const DibRect& rect, IQZVideoFrame* frame, bool keepAspect, IQZVideoAllocator* pool);
IQZVideoFrame* FitVideoToDevice(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool);
// The frame with a new reference; with the TV safe frame on and no export
// running, a writeable frame with a one-pixel white outline at the project's
// TV safe margins.
IQZVideoFrame* DrawTVCropFrame(ProjektInfo* project, IQZVideoFrame* frame, IQZVideoAllocator* pool);
// The frame size and the video mode's name in green at the top left.
HRESULT MarkFramesForDebugging(IQZVideoFrame** frame, IQZVideoAllocator* pool, VideoOutputDevice* device);
// The frame to paint (one reference), overlays drawn; null without a frame.
IQZVideoFrame* PreparePaintFrame(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool,
                                 ProjektInfo* project, int32_t position, uint32_t overlay);
// Paints the frame through the device's video mode, or into its context.
void PaintVideoDirect(VideoOutputDevice* device, ProjektInfo* project, IQZVideoFrame* frame);
// Live player, prepare, paint.
void DrawPaint(VideoOutputDevice* device, IQZVideoFrame* frame, IQZVideoAllocator* pool, ProjektInfo* project,
               int32_t position, uint32_t overlay);
