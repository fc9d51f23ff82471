/*
 * Draws one picture of an arrangement, or of a single object, into the output that shows video
 * now. An entry checks for exports, playback or the trim editor, takes the draw lock, creates the
 * device and renders a frame in that device's format. The frame becomes a paint frame, which goes
 * to a hardware mixer's mode, the frame cache or the window. The run for the cache takes the same
 * path for many positions but gives its paint frames to a sink. RenderAndDraw and DrawObjectFrame
 * take no lock themselves; their callers here hold it.
 */
#include "engine/video/output/output_draw.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "core/log/absent_note.h"
#include "engine/video/output/device_frame.h"
#include "engine/video/output/draw_lock.h"
#include "engine/video/render/sequence_render.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/play_cursor.h"
#include "model/records/sample_memory_playback.h"

namespace {

std::atomic<OutputFrameRenderer> g_renderer{nullptr};
std::atomic<int32_t> g_objectDrawState{0};

std::atomic<bool> g_noTwoWindowMulticam{false};

IQZVideoFrame* RenderOutputFrame(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                 uint32_t flags, IQZVideoAllocator* pool, void* device) {
    // Read once, so a change by another thread cannot fall between the test and the call. An
    // installed renderer gets every request, the two-area case included.
    const OutputFrameRenderer renderer = g_renderer.load();
    if (renderer != nullptr) return renderer(project, position, format, flags, pool, device);
    // A multicam device of two monitor areas wants one picture per window:
    // the engine's frame is the overview's single picture, so none (rather
    // than the same picture in both windows) until a renderer that splits
    // them is installed.
    const auto* output = static_cast<const VideoOutputDevice*>(device);
    if (project != nullptr && (project->pi_Flags2 & PI_FLAG2_MULTICAM) != 0 && output != nullptr &&
        output->areas.size() >= 2) {
        NoteAbsentOnce(g_noTwoWindowMulticam, "The two-window multicam renderer", "RenderOutputFrame");
        return nullptr;
    }
    return GetFrameForOutput(project, position, format, flags, pool, device);
}

// Every monitor area of a hardware-mixer mode is announced and activated before its picture is painted.
void PaintThroughMixerMode(VideoOutputDevice* device, IQZVideoFrame* paint) {
    IPreviewVideoMode* mode = device->videoMode;
    const GUID none{};
    // A device without areas still goes through the loop once, with an empty GUID; two areas give
    // two passes.
    const size_t count = std::max<size_t>(device->areas.size(), 1);
    for (size_t i = 0; i < count; ++i) {
        DeviceActionRecord record;
        record.area = device->areas.empty() ? none : device->areas[i];
        // A failed announce skips the activate, but the failure is only traced and the picture is
        // still painted.
        if (mode->DeviceAction(record, kDeviceActionAnnounce) < 0 ||
            mode->DeviceAction(record, kDeviceActionActivate) < 0)
            VideoEngineTrace("%s(%ld): DoDeviceAction failed\n", __FILE__, static_cast<long>(__LINE__));
        // Each pass holds its own reference: GetFrameForArea gets the pointer's address and may
        // exchange the frame, and the caller's paint frame must stay alive for the next area.
        IQZVideoFrame* picture = paint;
        picture->AddRef();
        if (!device->areas.empty()) GetFrameForArea(&record.area, &picture);
        if (mode->HasVideoOutput()) mode->PaintFrame(picture);
        picture->Release();
    }
}

}  // namespace

void SetOutputFrameRenderer(OutputFrameRenderer renderer) { g_renderer.store(renderer); }
int32_t ObjectDrawState() { return g_objectDrawState.load(); }
void SetObjectDrawState(int32_t state) { g_objectDrawState.store(state); }

HRESULT RenderAndDraw(VideoOutputDevice* device, ProjektInfo* project, int32_t position, uint32_t flags,
                      IQZVideoAllocator* pool) {
    if (project == nullptr || device == nullptr) return E_INVALIDARG;
    const VideoFrameFormat format = GetOutputFormatForDevice(project, device);
    // A read-only frame will do, because the safe area and the debug marks ask for a writeable one
    // before they draw into it.
    IQZVideoFrame* frame =
        RenderOutputFrame(project, position, &format, flags | VE_REQUEST_READ_ONLY_OK, pool, device);
    if (frame == nullptr) return E_FAIL;
    IOutputWindowServices& windows = OutputWindowServices();
    // The live player gets the rendered frame, before it is fitted and before overlays are drawn.
    if ((flags & kDrawNoLivePlayer) == 0) windows.HandToLivePlayer(frame);
    IQZVideoFrame* paint = PreparePaintFrame(device, frame, pool, project, position, GetOverlayFlags(flags));
    HRESULT result = S_OK;
    if (paint == nullptr) {
        result = E_FAIL;
    } else if (device->videoMode != nullptr && device->modeKind == kModeKindHardwareMixer) {
        PaintThroughMixerMode(device, paint);
    } else {
        // A frame the cache accepts is not painted here. The direct paint follows when there is no
        // cache, when it is not active for this project or when it refuses the frame.
        IOutputFrameCache* cache = OutputFrameCache();
        const bool stored =
            cache != nullptr && cache->IsActiveFor(project) && cache->StoreOutFrame(project, position, paint);
        if (!stored) PaintVideoDirect(device, project, paint);
    }
    // Reached after a failed preparation too, so the rendered frame is released and the multicam
    // editor learns the position in that case as well.
    if (paint != nullptr) paint->Release();
    frame->Release();
    windows.TellMulticamEditorPosition(project, position);
    return result;
}

int32_t DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags) {
    return DrawRealTimeBMPandAvi(project, position, flags, nullptr);
}

int32_t DrawRealTimeBMPandAvi(ProjektInfo* project, int32_t position, uint32_t flags, bool* noDevice) {
    // Cleared first, so a return for an export or the trim editor is not mistaken for a missing
    // device.
    if (noDevice != nullptr) *noDevice = false;
    IOutputWindowServices& windows = OutputWindowServices();
    const int32_t exportState = windows.ExportState();
    if (exportState != 0 && (flags & kDrawDuringExport) == 0) return exportState;
    // The export test comes before the lock, so a draw refused for an export does not wait for
    // another draw to end.
    DrawLockHold hold;
    // The trim editor shows the position itself and no device is made. The export flag lifts this
    // test as well as the one above.
    if (windows.IsTrimEditorOpen() && (flags & kDrawDuringExport) == 0) {
        windows.ShowTrimEditorPosition(position);
        return 1;
    }
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(project);
    if (device != nullptr) {
        IQZVideoAllocator* pool = GetDefaultVideoAllocator();
        // The result is not passed on: the 1 returned below says that the request was handled, not
        // that a picture appeared.
        RenderAndDraw(device, project, position, flags, pool);
        if (pool != nullptr) pool->Release();
        ReleaseVideoOutputDevice(device);
    } else if (noDevice != nullptr) {
        *noDevice = true;
    }
    return 1;
}

bool RenderRunForCache(ProjektInfo* project, const int32_t* positions, int32_t count, ICacheFrameSink& sink,
                       bool* noDevice) {
    if (noDevice != nullptr) *noDevice = false;
    // An installed renderer rules the run out, since SequenceRender is not given it and would
    // render past it.
    if (project == nullptr || positions == nullptr || count < 2 || g_renderer.load() != nullptr) return false;
    IOutputWindowServices& windows = OutputWindowServices();
    if (windows.ExportState() != 0) return false;
    // Held for the whole run and not per frame, so other draws wait until the last frame is with
    // the sink or the run stops.
    DrawLockHold hold;
    if (windows.IsTrimEditorOpen()) return false;
    IOutputFrameCache* cache = OutputFrameCache();
    if (cache == nullptr || !cache->IsActiveFor(project)) return false;
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(project);
    if (device == nullptr) {
        if (noDevice != nullptr) *noDevice = true;
        return false;
    }
    // Stays false until the run has started. Up to then the sink has not been called, so the
    // caller can draw every frame itself without doubling one.
    bool ran = false;
    if (device->videoMode == nullptr || device->modeKind != kModeKindHardwareMixer) {
        IQZVideoAllocator* pool = GetDefaultVideoAllocator();
        const VideoFrameFormat format = GetOutputFormatForDevice(project, device);
        SequenceRender run(project, format, pool, positions, static_cast<size_t>(count));
        if (run.Started()) {
            ran = true;
            const uint32_t overlays = GetOverlayFlags(0);
            int32_t index = 0;
            IQZVideoFrame* frame = nullptr;
            // After the loop, index is the first position not yet given to the sink. With count 5
            // and Next failing after three frames it is 3, and the loop further down reports 3 and
            // 4 as null.
            for (; index < count && run.Next(&frame); ++index) {
                IQZVideoFrame* paint = nullptr;
                if (frame != nullptr) {
                    windows.HandToLivePlayer(frame);
                    paint = PreparePaintFrame(device, frame, pool, project, positions[index], overlays);
                    frame->Release();
                }
                // A frame that failed keeps its place as a null. No Release follows for paint, as
                // its reference goes to the sink.
                sink.TakeFrame(index, paint);
                windows.TellMulticamEditorPosition(project, positions[index]);
                if (sink.StopRequested()) {
                    run.Cancel();
                    break;
                }
            }
            // A run gives every frame unless cancelled; whatever it did not
            // give failed. A sink that stopped the run wants none of the rest.
            if (!sink.StopRequested())
                for (; index < count; ++index) sink.TakeFrame(index, nullptr);
        }
        if (pool != nullptr) pool->Release();
    }
    ReleaseVideoOutputDevice(device);
    return ran;
}

void RefreshVideoPreview(ProjektInfo* project) {
    if (project == nullptr || project->pi_Type != PI_TYPE_VIRTUAL) return;
    DrawRealTimeBMPandAvi(project, GetPlayCursorPosition(project), 0);
}

void DrawObjectFrame(VideoOutputDevice* device, PlayListEntry* object, int32_t position, uint32_t flags,
                     IQZVideoAllocator* pool) {
    if (device == nullptr || device->rect.right <= device->rect.left || device->rect.bottom <= device->rect.top)
        return;
    // The state is 0 while the object is drawn and 1 afterwards. A 2 set from elsewhere survives
    // both steps.
    if (ObjectDrawState() != 2) SetObjectDrawState(0);
    // The arrangement found here decides the format, while the paint call below is given the
    // object's ple_Projekt.
    ProjektInfo* arrangement = FindVirtualProjektOfObject(object);
    const VideoFrameFormat format = GetOutputFormatForDevice(arrangement, device);
    IQZVideoFrame* frame = GetObjectVideoFrame(object, position, &format, flags | VE_REQUEST_READ_ONLY_OK, pool);
    if (frame != nullptr) {
        DrawPaint(device, frame, pool, object->ple_Projekt, position, GetOverlayFlags(flags));
        frame->Release();
    }
    if (ObjectDrawState() == 0) SetObjectDrawState(1);
}

bool DrawObjectFrameToOutput(PlayListEntry* object, int32_t position, uint32_t flags) {
    // Asked before the lock, so a call during playback does not wait for a running draw.
    if (IsPlaying(nullptr, 0)) return true;
    DrawLockHold hold;
    VideoOutputDevice* device = CreateVideoOutputDevicePtr(FindVirtualProjektOfObject(object));
    if (device != nullptr) {
        IQZVideoAllocator* pool = GetDefaultVideoAllocator();
        DrawObjectFrame(device, object, position, flags, pool);
        if (pool != nullptr) pool->Release();
        ReleaseVideoOutputDevice(device);
    }
    return false;
}

bool DrawObjectFrameToOutputEx(PlayListEntry* object, int32_t position, uint32_t flags) {
    const int32_t threading = OutputSettings().threadedArranger.load();
    // Both bits are needed: a setting of 9 adds the flag, 1 or 8 alone does not.
    if ((threading & 0x1) != 0 && (threading & 0x8) != 0) flags |= kDrawThreadedObject;
    return DrawObjectFrameToOutput(object, position, flags);
}
