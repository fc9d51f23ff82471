/*
 * Turns an object's block in the arranger into a row of thumbnails and repaints that row as its
 * pictures arrive. DrawObjectFilmstrip works out the thumbnail rectangle and the corrected media
 * span, then DrawFilmstripFrames walks the slots and asks the frame worker for one picture per
 * slot. A slot without a picture stays unpainted; its callback later leads to the redraw service
 * at the end, which flags the objects showing that position so that another pass can fill the gap.
 * Between painted slots the message queue is polled, so a pass can end early with the strip only
 * partly drawn.
 */
#include "engine/video/filmstrips/object_filmstrips.h"

#include <algorithm>
#include <cmath>

#include "core/text/round_to_int.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/render/video_engine.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries_services.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/messages.h"

namespace {

// Request flags of a thumbnail: queue a job when missing, accept the nearest picture.
constexpr uint32_t kThumbnailRequestFlags = kRequestQueue | kRequestNearest;
constexpr UINT kWaveOutFirst = 955;
constexpr UINT kWaveOutLast = 957;
// Messages below this are looked at for user actions.
constexpr UINT kInterruptScanEnd = 1024;

// Only presses, double clicks and typed characters count; mouse moves and button releases do not
// stop a strip.
bool IsUserAction(UINT m) {
    return m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_CHAR || m == WM_LBUTTONDOWN ||
           m == WM_LBUTTONDBLCLK || m == WM_RBUTTONDOWN || m == WM_RBUTTONDBLCLK || m == WM_MBUTTONDOWN;
}

// The returned pointer is borrowed from the media record: no reference is added, so callers must
// not release it.
IUnknown* ReaderOf(ProjektInfo* media) {
    if (media == nullptr) return nullptr;
    const auto* record = static_cast<const MediaInfoRecord*>(media->pi_MediaInfo);
    return record != nullptr ? record->reader : nullptr;
}

}  // namespace

// The extra pixel makes a slot one wider than the rectangle of CalcObjectThumbRect: aspect 16/9 at
// height 100 gives 178 + 1 = 179. It also keeps the width at least 1 for tiny heights, which
// DrawFilmstripFrames needs because it divides by it.
int32_t FilmstripThumbWidth(double aspect, int32_t height) { return RoundToInt(aspect * height, kRoundNearest) + 1; }

DibRect CalcObjectThumbRect(const FilmstripBlock& b, PlayListEntry* object, double aspect, uint32_t drawMode) {
    // Written as a negated range test so that a NaN aspect, which fails every comparison, is
    // replaced too.
    if (!(aspect >= 0.1 && aspect <= 10)) aspect = GetObjectDisplayAspect(object);
    const int32_t h = b.height;
    if ((drawMode & kDrawModeSlots) != 0) return FitRectToAspect({b.left, b.top, b.left + b.width, b.top + h}, aspect, 0);
    return {b.left, b.top, b.left + RoundToInt(h * aspect, kRoundNearest), b.top + h};
}

FilmstripBlock AdjustFilmstripRange(const PlayListEntry* o, FilmstripBlock b, int64_t length) {
    if (o == nullptr) return b;
    // The block is a by-value copy, so the caller's span stays untouched. If both speed effects
    // are active, doubling wins.
    if (SFXIsActive(o, FX_SPEED_DOUBLE)) {
        b.mediaStartMs *= 2;
        b.mediaEndMs *= 2;
    } else if (SFXIsActive(o, FX_SPEED_HALF)) {
        b.mediaStartMs /= 2;
        b.mediaEndMs /= 2;
    }
    const double tempo = o->ple_TempoFactor > 0 ? o->ple_TempoFactor : 1.0;
    b.mediaStartMs = static_cast<int64_t>(std::llround(b.mediaStartMs * tempo));
    b.mediaEndMs = static_cast<int64_t>(std::llround(b.mediaEndMs * tempo));
    // Mirroring comes last because the length is in media time, which the span reaches only after
    // speed and tempo. With length 10000, a span of 1000 to 3000 becomes 9000 to 7000: the start
    // now lies after the end, and callers must cope with a negative direction.
    if (SFXIsActive(o, FX_REVERSE)) {
        b.mediaStartMs = length - b.mediaStartMs;
        b.mediaEndMs = length - b.mediaEndMs;
    }
    return b;
}

bool CheckDrawInterrupt(int mode) {
    // Polling happens only in mode 0 and only while thumbnails are not threaded; otherwise the
    // queue is not touched at all.
    if (mode != 0 || IsThreadingFor(kThreadingThumbnails)) return false;
    int handled = 0;
    for (;;) {
        MSG look;
        // Peeking without removal comes first, so that a user action is still in the queue when
        // the drawing stops.
        if (!PeekMessage(&look, nullptr, 0, kInterruptScanEnd - 1, PM_NOREMOVE)) return false;
        if (IsUserAction(look.message)) return true;  // left for the view to handle
        MSG taken;
        if (!PeekMessage(&taken, nullptr, 0, kInterruptScanEnd - 1, PM_REMOVE)) return false;
        if (taken.message != look.message || taken.hwnd != look.hwnd) {
            VideoEngineTrace("PeekMessage with PM_REMOVE got a different message as the call we just made to "
                             "PeekMessage with PM_NOREMOVE\n");
        }
        const bool background = taken.message == WM_PAINT || taken.message == WM_TIMER ||
                                (taken.message >= kWaveOutFirst && taken.message <= kWaveOutLast);
        if (!background) {
            handled = 0;
            continue;
        }
        DispatchMessage(&taken);
        // Two background messages in a row end the poll, so a steady flow of paints or timers
        // cannot hold up the drawing.
        if (++handled >= 2) return false;
    }
}

int DrawFilmstripFrames(HDC dc, ProjektInfo* media, const FilmstripBlock& block, const DibRect& rect,
                        PlayListEntry* object, ProjektInfo* arrangement, int32_t height, uint32_t drawMode,
                        int mode, int64_t positionMs) {
    IUnknown* reader = ReaderOf(media);
    if (reader == nullptr || height <= 0) return kFilmstripDone;
    IQZVideoStream* stream = nullptr;
    if (FAILED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) || stream == nullptr) {
        return kFilmstripDone;
    }
    StreamInfo info{};
    info.cbSize = sizeof(StreamInfo);
    const HRESULT got = stream->GetStreamInfo(&info);
    stream->Release();
    if (FAILED(got) || info.width <= 0 || info.height <= 0) return kFilmstripDone;

    const bool single = positionMs >= 0;
    double aspect = object != nullptr ? GetObjectDisplayAspect(object) : GetAspectRatio(media);
    if (single) aspect = double(info.width) / info.height;  // the stream's frame rectangle
    if (!(aspect >= 0.1 && aspect <= 10)) {
        // No aspect kept with the media: the stream's own.
        aspect = info.aspectRatio > 0 ? info.aspectRatio : double(info.width) / info.height;
    }
    // Whole slots only: a 600 pixel strip with 72 pixel slots gets 8, and a strip narrower than
    // one slot gets none.
    const int32_t width = FilmstripThumbWidth(aspect, height);
    const int32_t count = std::max(0, (rect.right - rect.left) / width);
    CancelFrameJobs(object, 0);

    // Inner thumbnails of the many-thumbnail modes accept a twentieth of what one covers.
    const double msPerPixel =
        block.width > 0 ? double(block.mediaEndMs - block.mediaStartMs) / block.width : 0.0;
    const double frameMs = info.frameRate > 0 ? 1000.0 / info.frameRate : 40.0;
    int64_t innerTolerance = 0;
    if (mode == 2) {
        innerTolerance = INT64_MAX;
    } else if ((drawMode & kDrawModeManyThumbnails) != 0) {
        // The absolute value is needed because a reversed span gives a negative msPerPixel. For
        // example, 1000 ms per pixel, 72 pixel slots and 40 ms frames cover 1800 frames, giving a
        // tolerance of 90; slots covering 20 frames or fewer keep 0.
        const double frames = std::fabs(msPerPixel * width) / frameMs;
        if (frames / 20 > 1) innerTolerance = static_cast<int64_t>(frames / 20);
    }

    HDRAWDIB drawDib = GetDrawDib(media);
    int result = kFilmstripDone;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = rect.left + i * width;
        // The last slot is stretched to the strip's edge to take up the remainder: with 8 slots of
        // 72 in 600 pixels it runs from 504 to 600.
        const int32_t right = i + 1 == count ? rect.right : x + width;
        if (single) {
            // A fresh copy for each slot, since the reader gets its address; every slot thus asks
            // for the same position.
            int64_t at = positionMs;
            IQZVideoFrame* frame = nullptr;
            if (FAILED(VideoReader_GetFrameRGB24(reader, &at, &frame, 0, __FILE__, __LINE__)) || frame == nullptr) {
                // A failed slot does not stop the others, and a later success does not clear the
                // failure.
                result = kFilmstripReadFailed;
                continue;
            }
            BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
            PaintVideo(drawDib, dc, x, rect.top, right, rect.top + height, h, frame->GetBits(), 0, 0, h->biWidth,
                       std::abs(h->biHeight), false);
            frame->Release();
            if (CheckDrawInterrupt(mode)) return kFilmstripInterrupted;
            continue;
        }
        // Measured from the block's left edge, not the strip's, because the media span belongs to
        // the whole block. With 10000 ms over 600 pixels, slot 3 at x 216 shows 3600 ms.
        const int64_t ms = block.mediaStartMs + static_cast<int64_t>(std::llround((x - block.left) * msPerPixel));
        // Outside mode 2 the first and last slots demand the exact position, so the ends of the
        // strip stay accurate.
        const int64_t tolerance = (i > 0 && i + 1 < count) || mode == 2 ? innerTolerance : 0;
        auto* callback = new CThreadeGetFramePaintStuffCB(arrangement);
        BitmapInfoHeader* picture = nullptr;
        RequestFrameThreaded(&picture, media, ms, tolerance, callback, kThumbnailRequestFlags, kPictureThumbnail,
                             object);
        callback->Release();
        if (picture == nullptr) continue;
        // The pixels are expected directly after the header, with no colour table between them.
        const auto* bits = reinterpret_cast<const uint8_t*>(picture) + picture->biSize;
        PaintVideo(drawDib, dc, x, rect.top, right, rect.top + height, picture, bits, 0, 0, picture->biWidth,
                   std::abs(picture->biHeight), false);
        if (CheckDrawInterrupt(mode)) return kFilmstripInterrupted;
    }
    return result;
}

int DrawObjectFilmstrip(HDC dc, ProjektInfo* arrangement, const FilmstripBlock& block, PlayListEntry* object,
                        uint32_t drawMode, int mode) {
    if (object == nullptr) return kFilmstripDone;
    ProjektInfo* media = object->ple_Projekt;
    const DibRect r = CalcObjectThumbRect(block, object, GetObjectDisplayAspect(object), drawMode);
    StreamInfo info{};
    int64_t length = 0;
    if (IUnknown* reader = ReaderOf(media)) {
        IQZVideoStream* stream = nullptr;
        if (SUCCEEDED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) &&
            stream != nullptr) {
            if (SUCCEEDED(stream->GetStreamInfo(&info))) length = info.durationMs;
            stream->Release();
        }
    }
    const FilmstripBlock copy = AdjustFilmstripRange(object, block, length);
    // The strip takes its left edge and height from the fitted thumbnail but runs on to the
    // block's right edge.
    const DibRect strip{r.left, r.top, block.left + block.width, r.bottom};
    return DrawFilmstripFrames(dc, media, copy, strip, object, arrangement, r.bottom - r.top, drawMode, mode);
}

namespace {

int64_t SamplesToMs(const ProjektInfo* media, int64_t samples) {
    const int64_t rate = media != nullptr && media->pi_Periods > 0 ? media->pi_Periods : 44100;
    // Multiplying before dividing keeps the milliseconds: 22050 samples at 44100 give 500, where
    // dividing first would give 0.
    return samples * 1000 / rate;
}

class FilmstripRedraw final : public IFilmstripRedrawServices {
public:
    HRESULT RedrawObjectsOfReader(ProjektInfo* arrangement, IUnknown* reader, int64_t ms) override {
        if (reader == nullptr) return E_POINTER;
        IQZVideoStream* stream = nullptr;
        if (FAILED(reader->QueryInterface(IID_IQZVideoStream, reinterpret_cast<void**>(&stream))) ||
            stream == nullptr) {
            return E_INVALIDARG;
        }
        // The stream is queried only to prove that the reader delivers video, so its reference is
        // dropped at once.
        stream->Release();
        if (arrangement == nullptr) return E_INVALIDARG;
        for (auto* t = ListFirstAs<SampleInfo>(&arrangement->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (ReaderOf(o->ple_Projekt) != reader) continue;
                const int64_t from = SamplesToMs(o->ple_Projekt, o->ple_StartSample);
                // The object's length on the track is added to its start within the media. A start
                // at 5 s and a length of 2 s match positions 5000 to 7000 ms, both ends included.
                const int64_t to =
                    SamplesToMs(o->ple_Projekt, int64_t{o->ple_StartSample} + o->ple_EndZeit - o->ple_StartZeit);
                if (ms >= from && ms <= to) o->ple_Flags |= PLE_NEEDS_REDRAW;
            }
        }
        ObjectQueryServices().DrawInvalidatedTracks(arrangement);
        return S_OK;
    }
};

}  // namespace

IFilmstripRedrawServices& ObjectFilmstripRedraw() {
    // A function-local static lives until the program ends, so a registered pointer to it stays
    // valid and nobody has to free it.
    static FilmstripRedraw services;
    return services;
}
