#pragma once
// The video engine's entry points: the frame of an arrangement, or of one
// object of it, at a sample position. Each call lists the visual objects
// active at the position (bottom layer first: background objects, then the
// others, tracks in order), hands the transitions among them to the engine's
// transitions (cross-fades of joined objects, alpha mattes, 3D transitions),
// drops the layers an opaque full-frame layer above hides before their
// sources are asked, and for every remaining layer, however many there are,
// takes its source picture (a video's frame at the object's media position
// from its reader; a picture's or a title's from its media's picture cache,
// a title rendered for the output's size and aspect), runs the object's
// source pass and effects, places it at the object's rectangle (size,
// position, zoom, rotation, corner and 3D effects with their key-frame
// curves) and mixes it into a frame from the frame pool.
//
// Layers mix into the frame with their objects' mix modes at their mix
// levels (object and track opacity, the video level effect and its curve);
// a video or a picture without alpha drawn with the plain stamp at full
// level over the whole frame hides what lies below it. Video whose reader
// delivers 32-bit frames, titles and pictures with an alpha plane mix through
// their own alpha.
//
// Fade ramps are not built yet (the records hold none) and count as
// neutral. Entries negotiate with the hardware mixer (render/engine_transitions.h,
// hardware/hardware_mixer.h), but no mixer module exists, so every entry
// takes the software path. Frames rendered ahead of playback are kept by the
// dynamic frame cache (cache/frame_cache.h) through the preview output; the
// calls here render every time. The arrangement render is guarded: a second caller (another thread or a
// re-entry from inside a render) gets null at once and must try again.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/video/frames/engine_traces.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/frames/video_frame.h"

struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Request flags.
inline constexpr uint32_t VE_REQUEST_READ_ONLY_OK = 0x400;
inline constexpr uint32_t VE_REQUEST_WITH_BACKGROUND = 0x200;
inline constexpr uint32_t VE_REQUEST_INCLUDE_FAILED_VFX = 0x1000;

// Track flags and object marks the list pass reads.
inline constexpr uint32_t kTrackHidden = 0x1;
inline constexpr uint32_t kTrackSolo = 0x4;
inline constexpr uint32_t kObjectPreviewMark = 0x20;   // third flag word
inline constexpr uint32_t kObjectFailedVfx = 0x20000;  // first flag word

// Effect ids the local position reads.
inline constexpr int32_t FX_STROP_FOUR = 52;
inline constexpr int32_t FX_STROP_TWO = 53;
inline constexpr int32_t FX_STROP_ONE = 54;
inline constexpr int32_t FX_STROP_HALF = 55;
inline constexpr int32_t FX_SPEED_HALF = 56;
inline constexpr int32_t FX_SPEED_DOUBLE = 57;
inline constexpr int32_t FX_REVERSE = 58;

// The arrangement's frame at the position; null for a null project, an
// invalid format, no pool or while another arrangement render runs.
// `outputDevice` is accepted for the drawing code and not used yet.
IQZVideoFrame* GetVideoFrameFromVIP(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                    uint32_t requestFlags, IQZVideoAllocator* allocator, void* outputDevice);
IQZVideoFrame* GetVIPVideoFrame(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                uint32_t requestFlags, IQZVideoAllocator* allocator);
// One object alone (no guard); black outside its span. Null unless the object
// is visual, the format valid and a pool given.
IQZVideoFrame* RenderSingleObjectFrame(PlayListEntry* object, SampleInfo* track, ProjektInfo* project,
                                       int32_t position, const VideoFrameFormat* format, uint32_t requestFlags,
                                       IQZVideoAllocator* allocator);
// The same for an object given alone: a non-visual object stands for the
// visual object of its link id; null when none or no arrangement holds it.
IQZVideoFrame* GetObjectVideoFrame(PlayListEntry* object, int32_t position, const VideoFrameFormat* format,
                                   uint32_t requestFlags, IQZVideoAllocator* allocator);
// The object's own picture as it enters the mix at the position (for
// transition plug-ins): its source frame after the source corrections (in a
// frame of the pool when they change it), not placed; null when the object
// is not active there or gives no picture. No guard.
IQZVideoFrame* GetObjectEntryFrame(PlayListEntry* object, ProjektInfo* project, int32_t position,
                                   const VideoFrameFormat* format, uint32_t requestFlags,
                                   IQZVideoAllocator* allocator);
// The first visual object carrying the link id in any loaded arrangement; null for 0.
PlayListEntry* FindVisualObjectByLinkId(int32_t linkId);

// The frame the preview paints: the arrangement's frame, bracketed as one
// frame of the performance counters. No visualisation preview yet. A project
// in multicam mode (PI_FLAG2_MULTICAM of pi_Flags2) renders the same way: its
// sources and target carry the overview's tiles as their own size and
// position, so the frame is the overview's one picture.
IQZVideoFrame* GetFrameForOutput(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                 uint32_t requestFlags, IQZVideoAllocator* allocator, void* outputDevice);
// During playback, shortly before picture objects start: marks pictures no
// longer near the position as not preloaded and has the frame workers
// preload those about to start whose frame the out cache does not hold.
// 1 when it ran; 0 when the workers' settings leave it off, or for a project
// that is not loaded or has no tracks.
int32_t PreparePictureObjects(ProjektInfo* project, int32_t position);

// The object's media position (project samples) at an arrangement position;
// bit 0 of `flags` applies the object's loop. Video media whose reader
// gives its frame rate is capped at its last frame (or the loop's).
int32_t CalcLocalPosition(const PlayListEntry* object, int32_t position, uint32_t flags);
// Media milliseconds of a local position, -1 without an object or media.
int64_t SamplesToMilliSecondsForGetVideoFrame(const PlayListEntry* object, int64_t position);
// The media's frame at a millisecond position (one reference) or null:
// media without a reader, a reader without stream facts, a position before
// the stream start (the reader is not asked) or a failing read (traced). The
// format's subtype turns RGB24 when the reader delivered another layout.
// Pictures and titles come from their media's picture cache (shared with it:
// never written) as loaded, a title rendered for the format's size and
// aspect for the object given (none: null); a picture whose file is missing
// or unreadable gives null.
IQZVideoFrame* GetVideoFrameFromPhysicalPI(ProjektInfo* media, int64_t positionMs, int32_t arrangementPosition,
                                           VideoFrameFormat* format, uint32_t readFlags, const PlayListEntry* object);

// The objects a render lists at the position, bottom layer first, each with
// its track. `alsoHidden` (when given) hides further tracks for this pass
// alone, as their hidden flag would, without changing any track.
struct ListedObject {
    PlayListEntry* object;
    SampleInfo* track;
};
using TrackHiddenTest = bool (*)(const SampleInfo* track);
// Leaves one more track out of the calling thread's renders while it lives,
// as the track's hidden flag would, without changing the track: a render on
// another thread, or a save meanwhile, still sees the track as it is.
class ScopedRenderHiddenTrack {
public:
    explicit ScopedRenderHiddenTrack(const SampleInfo* track);
    ~ScopedRenderHiddenTrack();
    ScopedRenderHiddenTrack(const ScopedRenderHiddenTrack&) = delete;
    ScopedRenderHiddenTrack& operator=(const ScopedRenderHiddenTrack&) = delete;

private:
    const SampleInfo* previous_;
};

std::vector<ListedObject> ListRenderedObjects(ProjektInfo* project, int32_t position, uint32_t requestFlags,
                                              TrackHiddenTest alsoHidden);

// Called once per entry after its source frame was read, inside the render
// (for effects and tests); null to remove.
void SetVideoEngineEntryHook(std::function<void(PlayListEntry*)> hook);
