#include "engine/video/render/video_engine.h"

#include <algorithm>
#include <optional>
#include <atomic>
#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <climits>
#include <deque>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "core/memory/node_list.h"
#include "engine/video/counters/performance_counters.h"
#include "core/messages/app_services.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/frames/deinterlacer.h"
#include "engine/video/frames/frame_copies.h"
#include "engine/video/options/video_engine_options.h"
#include "model/objects/object_kinds.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/kernels/pixel_kernels.h"
#include "engine/video/mixing/band_workers.h"
#include "engine/video/render/engine_transitions.h"
#include "engine/video/frames/frame_allocator.h"
#include "engine/video/render/render_turn.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/mixing/mix_primitives.h"
#include "engine/video/mixing/mix_rows.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/pictures/picture_pipeline.h"
#include "engine/video/render/resize_pos_rotate.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/streams/visualisation.h"
#include "engine/video/vfx/frame_effects.h"
#include "engine/video/vfx/frame_effects_vector.h"
#include "engine/video/vfx/render_effects.h"
#include "engine/video/vfx/source_corrections.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch_frame_snap.h"
#include "model/objects/object_queries.h"
#include "model/records/sample_memory_playback.h"
#include "model/thumbnails/thumbnails_stretch.h"
#include "platform/fs/file_info.h"
#include "platform/pixels/resize.h"

namespace {

std::mutex g_hooksLock;
std::function<void(PlayListEntry*)> g_entryHook;

void EngineTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void EngineTrace(const char* format, ...) {
    char line[512];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    VideoEngineTrace("%s", line);
}

void RunEntryHook(PlayListEntry* ple) {
    std::function<void(PlayListEntry*)> hook;
    {
        std::lock_guard<std::mutex> hold(g_hooksLock);
        hook = g_entryHook;
    }
    if (hook) hook(ple);
}

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

int64_t RoundHalfAway(double value) { return static_cast<int64_t>(std::llround(value)); }

// Process-wide: 1 while an arrangement render runs; refuses, never waits.
std::atomic<int> g_renderGuard{0};

class RenderGuard {
public:
    RenderGuard() : held_(g_renderGuard.exchange(1, std::memory_order_acq_rel) == 0) {}
    ~RenderGuard() {
        if (held_) g_renderGuard.store(0, std::memory_order_release);
    }
    RenderGuard(const RenderGuard&) = delete;
    RenderGuard& operator=(const RenderGuard&) = delete;
    bool Held() const { return held_; }

private:
    bool held_;
};

bool IsValidFormat(const VideoFrameFormat* format) { return format != nullptr && format->IsValid(); }

// Before its working end; a transition object and an object joined to its
// successor also up to their own end, as far as the next object reaches.
bool IsObjectActiveAt(const PlayListEntry* ple, int32_t position) {
    if (position < ple->ple_StartZeit) return false;
    if (position < ple->ple_TempEndZeit) return true;
    if ((ple->ple_Flags2 & PLE2_LINKED_PART) == 0 && (ple->ple_Flags & PLE_JOINED_NEXT) == 0) return false;
    int32_t end = ple->ple_EndZeit;
    if (const PlayListEntry* next = ListNextAs(const_cast<PlayListEntry*>(ple))) end = std::min(end, next->ple_EndZeit);
    return position < end;
}

uint32_t MediaMaterial(ProjektInfo* media) { return MediaProjectMaterial(media); }

// The stream facts of a video media's reader; false without reader or
// facts (a reader that cannot say what it holds gives no frames).
bool ReadStreamInfo(ProjektInfo* media, StreamInfo* info) {
    return ReadMediaStreamInfo(media, info) && info->cbSize == sizeof(StreamInfo);
}

struct Entry {
    PlayListEntry* object;
    SampleInfo* track;
    int32_t level = 256;  // the object's mix level at the position
    // The picture of a resolved transition (one reference, the level already
    // in its colour); null: read from the object's media.
    IQZVideoFrame* frame = nullptr;
    // The object's rectangle covers the whole frame, unturned and without a quad.
    bool coversFrame = true;
    // The frame mixes through its alpha plane (an alpha matte cut it).
    bool throughAlpha = false;
    // Read ahead of the mix (a frame of a run in its turn): the object's
    // picture with its effects, or null when it gives none.
    bool readAhead = false;
    IQZVideoFrame* read = nullptr;
};

void ReleaseFrames(Entry* first, Entry* last) {
    for (; first != last; ++first) {
        if (first->frame != nullptr) {
            first->frame->Release();
            first->frame = nullptr;
        }
        if (first->read != nullptr) {
            first->read->Release();
            first->read = nullptr;
        }
    }
}

// The track ScopedRenderHiddenTrack leaves out of this thread's renders.
thread_local const SampleInfo* t_renderHiddenTrack = nullptr;

// Visual objects active at the position, bottom layer first (tracks in order),
// in the calling thread's list that only grows: a steady render allocates nothing.
std::vector<Entry>& BuildList(ProjektInfo* project, int32_t position, uint32_t requestFlags,
                              TrackHiddenTest alsoHidden = nullptr) {
    bool solo = false, preview = false;
    for (auto* t = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); t != nullptr && !preview;
         t = ListNextAs(t)) {
        if ((t->si_TrackFlags & kTrackSolo) != 0) solo = true;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((o->ple_Flags3 & kObjectPreviewMark) != 0) {
                preview = true;
                break;
            }
    }
    thread_local std::vector<Entry> list;
    list.clear();
    // Background objects first, whatever their tracks: they lie below everything else.
    for (const bool background : {true, false})
        for (auto* t = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
            const bool takesPart = preview ? true : solo ? (t->si_TrackFlags & kTrackSolo) != 0
                                                         : (t->si_TrackFlags & kTrackHidden) == 0 &&
                                                               t != t_renderHiddenTrack &&
                                                               (alsoHidden == nullptr || !alsoHidden(t));
            if (!takesPart) continue;
            bool vfxEntered = false;  // one 3D transition per track
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
                if (preview && (o->ple_Flags3 & kObjectPreviewMark) == 0) continue;
                const bool vfx = ObjectMatches(o, kMaterial3DEffect);
                if (vfx && vfxEntered) continue;
                if (!vfx && !ObjectMatches(o, kMaterialVisual)) continue;
                if (((o->ple_Flags4 & PLE4_BACKGROUND) != 0) != background) continue;
                if ((o->ple_Flags & kObjectFailedVfx) != 0 && (requestFlags & VE_REQUEST_INCLUDE_FAILED_VFX) == 0)
                    continue;
                if (!IsObjectActiveAt(o, position)) continue;
                list.push_back({o, t});
                vfxEntered = vfxEntered || vfx;
            }
        }
    return list;
}

}  // namespace

ScopedRenderHiddenTrack::ScopedRenderHiddenTrack(const SampleInfo* track) : previous_(t_renderHiddenTrack) {
    t_renderHiddenTrack = track;
}

ScopedRenderHiddenTrack::~ScopedRenderHiddenTrack() { t_renderHiddenTrack = previous_; }

std::vector<ListedObject> ListRenderedObjects(ProjektInfo* project, int32_t position, uint32_t requestFlags,
                                              TrackHiddenTest alsoHidden) {
    std::vector<ListedObject> out;
    if (project == nullptr) return out;
    for (const Entry& e : BuildList(project, position, requestFlags, alsoHidden)) out.push_back({e.object, e.track});
    return out;
}

namespace {

// A picture that will be drawn: its file is there and its cache holds it.
bool PictureWillShow(PlayListEntry* o) {
    ProjektInfo* media = o->ple_Projekt;
    return media != nullptr && plat::IsRegularFile(std::string(media->pi_DirName) + media->pi_FileName) &&
           EnsureProjektPictureCache(media) != nullptr;
}

// A video object, or a picture without alpha that will be drawn, drawn with
// the plain stamp covers the whole frame: every layer below it goes before
// any read (a picture whose file is gone or damaged hides nothing). Titles
// (their own alpha) and 3D objects take no part.
bool IsOpaqueLayer(const Entry& entry) {
    if (!entry.coversFrame || entry.throughAlpha || entry.level < 256) return false;
    const bool solid = ObjectMatches(entry.object, kMaterialVideoFile) ||
                       (ObjectMatches(entry.object, kMaterialPicture) && PictureWillShow(entry.object) &&
                        !PictureObjectHasAlpha(entry.object));
    return solid &&
           GetVideoMixType(entry.object) == kMixTypeOver &&
           (VideoMixFlagWord(entry.object, 0) & GRAPHIC_ALPHA_KEYING) == 0 && !ObjectHasOwnAlpha(entry.object);
}

void DropHiddenLayers(std::vector<Entry>* list) {
    for (size_t i = list->size(); i-- > 0;) {
        if (!IsOpaqueLayer((*list)[i])) continue;
        ReleaseFrames(list->data(), list->data() + i);
        list->erase(list->begin(), list->begin() + static_cast<std::ptrdiff_t>(i));
        break;
    }
    // What gives no picture of its own (a transition object left over) goes.
    std::erase_if(*list, [](Entry& e) {
        return e.frame == nullptr && !ObjectMatches(e.object, kMaterialVideoFile | kMaterialPicture | kMaterialTitle);
    });
}

// The visible picture of a 24-bit bitmap as a top-down view.
template <class View>
View Rgb24View(BitmapInfoHeader* h, uint8_t* bits, int32_t width) {
    const ptrdiff_t stride = (ptrdiff_t{h->biWidth} * 3 + 3) / 4 * 4;
    const int32_t rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (h->biHeight < 0) return {bits, width, rows, stride, 3};
    return {bits + stride * (rows - 1), width, rows, -stride, 3};
}

// Copies (scaling when the sizes differ) the source's picture over the whole result.
bool PlaceFrame(IQZVideoFrame* source, IQZVideoFrame* result) {
    BitmapInfoHeader* s = source->GetBitmapInfoHeader();
    BitmapInfoHeader* d = result->GetBitmapInfoHeader();
    if (s == nullptr || d == nullptr) return false;
    int32_t sourceSize[2] = {0, 0}, resultSize[2] = {0, 0};
    source->GetDimensions(sourceSize);
    result->GetDimensions(resultSize);
    namespace px = vidcraft::pixels;
    if (s->biBitCount == 24 && s->biCompression == kBiRgb && d->biBitCount == 24 && d->biCompression == kBiRgb) {
        const px::ConstView from = Rgb24View<px::ConstView>(s, source->GetBits(), sourceSize[0]);
        const px::View to = Rgb24View<px::View>(d, result->GetBits(), resultSize[0]);
        if (from.Valid() && to.Valid() && from.width == to.width && from.height == to.height) {
            // The same size: the area average of each pixel is the pixel itself.
            for (int y = 0; y < to.height; ++y) std::memcpy(to.Row(y), from.Row(y), static_cast<size_t>(to.width) * 3);
            return true;
        }
        if (from.Valid() && to.Valid()) {
            // The area average in bands of target rows (the whole resize's bytes).
            vidcraft::video::mixing::ForEachBand(to.height, to.width, [&](int first, int end) {
                px::ResizeRows(from, to, px::Interpolation::Super, first, end);
            });
            return true;
        }
    }
    const DibRect from{0, 0, sourceSize[0], sourceSize[1]};
    const DibRect to{0, 0, resultSize[0], resultSize[1]};
    return StretchCopyDIBRect(s, GetPackedDIBSize(s), from, d, GetPackedDIBSize(d), to);
}

// An RGB24 frame of the asked shape, whatever its alpha plane.
bool HasShape(IQZVideoFrame* source, const VideoFrameFormat& wanted) {
    VideoFrameFormat own;
    if (FAILED(source->GetFormat(&own))) return false;
    BitmapInfoHeader* h = source->GetBitmapInfoHeader();
    return own.subtype == MEDIASUBTYPE_RGB24 && own.width == wanted.width && own.height == wanted.height &&
           own.RowLength() == wanted.RowLength() && h != nullptr && h->biBitCount == 24;
}

// The source frame can be the result itself: the caller's own RGB24 frame of the asked shape.
bool CanHandOver(IQZVideoFrame* source, const VideoFrameFormat& wanted) {
    return HasShape(source, wanted) && source->GetAlphaBitmapInfoHeader() == nullptr;
}

// The display aspect a picture is rendered for: the format's, or its
// size's when the format leaves it open.
double RenderAspect(const VideoFrameFormat& format) {
    const double aspect = format.GetAspectRatio();
    if (aspect > 0) return aspect;
    return format.height > 0 ? static_cast<double>(format.width) / format.height : 1.0;
}

// A title's picture rendered for the output size and aspect, once: the
// cache keeps it until the title is rendered for another output.
void PrepareTitlePicture(PlayListEntry* title, const VideoFrameFormat& format) {
    SetTitleObjectSourceState(title, format.width, format.height, RenderAspect(format));
}

// The render entry the picture cache asks for a picture or title object:
// the state the object is rendered in (its output size and aspect, the
// position). The engine asks the cache for the picture as loaded (a title
// rendered for the output) and runs the source pass, the effects, the
// geometry and the mix itself, as for a video's frame; so the entry takes
// no further stage (its answers stay "no").
class ObjectPictureEntry final : public IPictureRenderEntry {
public:
    ObjectPictureEntry(PlayListEntry* object, int32_t position, const VideoFrameFormat& format)
        : object_(object), position_(position), width_(format.width), height_(format.height),
          aspect_(RenderAspect(format)) {}
    int32_t RenderPosition() override { return position_; }
    void OutputState(int32_t* width, int32_t* height, double* aspect) override {
        *width = width_;
        *height = height_;
        *aspect = aspect_;
    }
    PlayListEntry* Object() override { return object_; }

private:
    PlayListEntry* object_;
    int32_t position_, width_, height_;
    double aspect_;
};

// A picture's or a title's frame from its media's picture cache (one
// reference, shared with the cache: never written) or null: a picture whose
// file is missing or cannot be read, a title without its object.
IQZVideoFrame* PictureFrameFromMedia(ProjektInfo* media, bool title, int32_t position, VideoFrameFormat* format,
                                     const PlayListEntry* object) {
    BMProject* cache = nullptr;
    if (title) {
        if (object == nullptr) return nullptr;
        cache = GetProjektPictureCache(media);
    } else {
        if (!plat::IsRegularFile(std::string(media->pi_DirName) + media->pi_FileName)) return nullptr;
        cache = EnsureProjektPictureCache(media);
    }
    if (cache == nullptr) return nullptr;
    auto* o = const_cast<PlayListEntry*>(object);
    if (title) PrepareTitlePicture(o, *format);
    ObjectPictureEntry entry(o, position, *format);
    IQZVideoFrame* frame = nullptr;
    uint32_t key = BMKEY_BASE;
    BMFrameRequest request;
    request.frame = &frame;
    request.key = &key;
    request.entry = o != nullptr ? &entry : nullptr;
    if (FAILED(GetPictureFrame(cache, request)) || frame == nullptr) return nullptr;
    if (format->subtype == MEDIASUBTYPE_RGB24) format->rowLength = 0;
    return frame;
}

// The object's source pass (its plug-in chain's source stages, red eye, field
// interpolation) on a frame this render may write: the reader's frame is
// cloned from the pool first, never written. Video files have no source options.
IQZVideoFrame* WithSourceCorrections(IQZVideoFrame* source, PlayListEntry* o, int32_t position,
                                     IQZVideoAllocator* allocator) {
    namespace vfx = vidcraft::video::vfx;
    if (source == nullptr || !vfx::NeedsSourceFrameFX(o, o->ple_ActiveFXFlags, 0, 0)) return source;
    IQZVideoFrame* own = GetWriteableVideoFrame(source, allocator, __FILE__, __LINE__);
    if (own == nullptr) return source;  // the frame as read, uncorrected
    source->Release();
    vfx::DoSourceFrameFX(own, o, o->ple_ActiveFXFlags, 0, 0, position);  // with the object's red-eye regions
    return own;
}

// The chroma repair of interlaced material, off unless the program INI
// asks for it; read once a run.
bool RestoreInterlacedChromaSwitch() {
    static const bool on = AppServices().GetIniInt("Video", "DoYUY2Restore", 0) != 0;
    return on;
}

bool SameShape(const BitmapInfoHeader& a, const BitmapInfoHeader& b) {
    return a.biWidth == b.biWidth && a.biHeight == b.biHeight && a.biBitCount == b.biBitCount &&
           a.biCompression == b.biCompression;
}

// An interlaced video's frame with one field kept and the other computed
// again, while an export runs or the preview asks for interlaced material
// to be converted. The reader's frame may be shared and is never written:
// the result is a pool frame of the same shape, this render's own, so
// frame workers that de-interlace at the same time never meet.
IQZVideoFrame* WithDeinterlacing(IQZVideoFrame* source, PlayListEntry* o, IQZVideoAllocator* allocator) {
    namespace frames = vidcraft::video::frames;
    const uint32_t flags = GetObjectInterlaceMode(o);
    if (source == nullptr || (flags & frames::kInterlaceModeBits) == 0 ||
        (flags & frames::kInterlaceFieldOrderBits) == 0)
        return source;
    if (!video_export::IsExportRunning() && (GetVEFlags() & VIDENG_FLAG_PREVIEW_INTERLACE) == 0) return source;
    const BitmapInfoHeader* header = source->GetBitmapInfoHeader();
    VideoFrameFormat format{};
    if (header == nullptr || !frames::CanDeinterlace(*header) || FAILED(source->GetFormat(&format))) return source;
    IQZVideoFrame* from = source;
    if (RestoreInterlacedChromaSwitch()) {
        // The repair works in place: on a frame of this render's own.
        from = GetWriteableVideoFrame(source, allocator, __FILE__, __LINE__);
        if (from == nullptr) return source;
        frames::RestoreInterlacedChroma(*from->GetBitmapInfoHeader(), from->GetBits(), 0);
    }
    IQZVideoFrame* own = nullptr;
    if (FAILED(allocator->AllocateFrame(&own, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__)) || own == nullptr ||
        own->GetBitmapInfoHeader() == nullptr ||
        !SameShape(*own->GetBitmapInfoHeader(), *from->GetBitmapInfoHeader()) ||
        !frames::DeinterlaceFrameBits(*from->GetBitmapInfoHeader(), from->GetBits(), own->GetBits(),
                                      frames::EffectiveFieldCode(flags, true))) {
        if (own != nullptr) own->Release();
        if (from != source) {
            source->Release();
            return from;  // repaired, not de-interlaced
        }
        return source;
    }
    DibRect valid{};
    from->GetValidRect(&valid);
    own->SetValidRect(&valid);
    if (from != source) from->Release();
    source->Release();
    return own;
}

// `readFlags` kGetFrameLend: a video's frame may be its reader's own, lent
// until the caller releases it (before it reads another layer's frame).
IQZVideoFrame* EntryFrame(const Entry& entry, int32_t position, VideoFrameFormat* format,
                          IQZVideoAllocator* allocator, uint32_t readFlags = 0) {
    PlayListEntry* o = entry.object;
    int64_t ms = 0;  // a still picture or a title shows the same picture at every position
    if (ObjectMatches(o, kMaterialVideoFile)) {
        ms = SamplesToMilliSecondsForGetVideoFrame(o, CalcLocalPosition(o, position, 1));
        if (ms < 0) return nullptr;
    } else if (!ObjectMatches(o, kMaterialPicture | kMaterialTitle)) {
        return nullptr;
    }
    IQZVideoFrame* read = GetVideoFrameFromPhysicalPI(o->ple_Projekt, ms, position, format, readFlags, o);
    if (ObjectMatches(o, kMaterialVideoFile)) read = WithDeinterlacing(read, o, allocator);
    return WithSourceCorrections(read, o, position, allocator);
}

// The object's effects on a frame of this render's own.
void ApplyObjectEffects(IQZVideoFrame* frame, const Entry& layer, int32_t position, uint32_t runFlags) {
    vidcraft::video::vfx::RenderEffectsArgs args;
    args.runFlags = runFlags;
    args.colourHeader = frame->GetBitmapInfoHeader();
    args.colourBits = frame->GetBits();
    args.object = layer.object;
    args.track = layer.track;
    args.position = position;
    vidcraft::video::vfx::ApplyRenderEffects(args);
}

// The layer's frame with the object's effects: a pool frame of the result's
// shape holding the effected picture (the reader's frame may be shared and is
// never written), or the frame itself when no effect changes it. A layer
// mixed over others keeps its level for the mix (which applies it) rather
// than fading towards black.
IQZVideoFrame* WithObjectEffects(IQZVideoFrame* source, const Entry& layer, int32_t position,
                                 const VideoFrameFormat& format, IQZVideoAllocator* allocator) {
    constexpr uint32_t kLevelInTheMix = vidcraft::video::vfx::kRunNoVideoLevel;
    if (source == nullptr || !vidcraft::video::vfx::NeedsRenderEffects(layer.object, layer.track, position, kLevelInTheMix))
        return source;
    // A picture with an alpha plane of its own (a title, a picture with
    // transparency) keeps it: colour and alpha are stretched together.
    const bool alpha = source->GetAlphaBitmapInfoHeader() != nullptr;
    IQZVideoFrame* copy = nullptr;
    if (FAILED(allocator->AllocateFrame(&copy, &format, VA_FLAG_REUSABLE | (alpha ? VA_FLAG_ALPHA : 0), __FILE__,
                                        __LINE__)))
        return source;
    bool done = PlaceFrame(source, copy);
    if (done && alpha) {
        int32_t size[2] = {0, 0};
        source->GetDimensions(size);
        done = copy->GetAlphaBitmapInfoHeader() != nullptr && copy->GetAlphaBits() != nullptr &&
               source->GetAlphaBits() != nullptr &&
               StretchBilinearGrey8(copy->GetAlphaBitmapInfoHeader(), copy->GetAlphaBits(),
                                    DibRect{0, 0, format.width, format.height}, source->GetAlphaBitmapInfoHeader(),
                                    source->GetAlphaBits(), DibRect{0, 0, size[0], size[1]});
    }
    if (!done) {
        copy->Release();
        return source;
    }
    const DibRect whole{0, 0, format.width, format.height};
    copy->SetValidRect(&whole);
    source->Release();
    ApplyObjectEffects(copy, layer, position, kLevelInTheMix);
    return copy;
}

// bytes = (level × byte + 128) >> 8, as FadeBitmap rounds.
void FadeRow(uint8_t* bytes, size_t count, uint32_t level, bool vector) {
    if (vector) {
        vidcraft::video::vfx::vector::FadeBytes(bytes, count, level, 128);
        return;
    }
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((level * bytes[i] + 128) >> 8);
}

// The rectangle of `from` faded to the level into the same rectangle of `to`
// (both RGB24 frames of one shape; `from` may be `to`): inside it the bytes
// FadeBitmap gives over the whole frame. Rows go in bands.
void FadeRect(IQZVideoFrame* from, IQZVideoFrame* to, const DibRect& r, int32_t level) {
    const BitmapInfoHeader* h = to->GetBitmapInfoHeader();
    const ptrdiff_t stride = (ptrdiff_t{h->biWidth} * 3 + 3) / 4 * 4;
    const int32_t rows = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    const ptrdiff_t step = h->biHeight < 0 ? stride : -stride;  // memory step of one row down the picture
    const ptrdiff_t top = h->biHeight < 0 ? 0 : stride * (rows - 1);
    const ptrdiff_t first = top + step * r.top + ptrdiff_t{r.left} * 3;
    const uint8_t* s = from->GetBits() + first;
    uint8_t* d = to->GetBits() + first;
    const size_t bytes = static_cast<size_t>(r.right - r.left) * 3;
    const uint32_t l = static_cast<uint32_t>(level);
    const bool vector = vidcraft::video::kernels::ChosenVariant(false) == vidcraft::video::kernels::KernelVariant::Vector;
    vidcraft::video::mixing::ForEachBand(r.bottom - r.top, r.right - r.left, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            uint8_t* row = d + step * y;
            if (s != d) std::memcpy(row, s + step * y, bytes);
            FadeRow(row, bytes, l, vector);
        }
    });
}

// Mixes one layer's frame into the result with the object's mix mode and
// level; a frame of another shape is first placed into a frame of the
// result's. The level goes into the colour of that frame first (the mixes
// take the source as already scaled), except for objects that mix through
// their own alpha, whose alpha mix applies it; such a frame keeps its alpha
// plane when it has the result's shape. `ownSource`: the frame is this
// render's own (placed or effected here), so the level may go into it.
void MixLayer(IQZVideoFrame* source, IQZVideoFrame* result, const Entry& layer, const VideoFrameFormat& format,
              IQZVideoAllocator* allocator, bool ownSource) {
    const bool ownAlpha = ObjectHasOwnAlpha(layer.object);
    const bool premixed = layer.frame != nullptr;
    const bool shaped = HasShape(source, format);
    // A placed frame with an outline alpha mixes through it (the alpha mix applies the level).
    const bool outline = !ownAlpha && shaped && source->GetAlphaBitmapInfoHeader() != nullptr &&
                         (!layer.coversFrame || layer.throughAlpha);
    const bool scale = layer.level < 256 && !ownAlpha && !outline && !premixed &&
                       !ObjectMatches(layer.object, kMaterial3DEffect);
    const bool direct = !scale && (CanHandOver(source, format) || ((ownAlpha || outline) && shaped));
    const int32_t mixType = outline ? kMixTypeOver : GetVideoMixType(layer.object);
    const DibRect whole{0, 0, format.width, format.height};
    IQZVideoFrame* placed = nullptr;
    if (scale && shaped) {
        // A frame of the result's shape keeps its valid rectangle (a placed
        // object adds only its mix rectangle). Ghost and water remap the whole
        // frame; every other mix reads the valid rectangle alone, so only that
        // is faded (and copied, when the frame is not this render's own).
        DibRect valid{0, 0, 0, 0};
        if (!layer.coversFrame) source->GetValidRect(&valid);
        if (valid.right <= valid.left || valid.bottom <= valid.top) valid = whole;
        const DibRect faded =
            mixType == kMixTypeGhost || mixType == kMixTypeWater ? whole : IntersectDibRect(valid, whole);
        if (ownSource && source->GetAlphaBitmapInfoHeader() == nullptr) {
            placed = source;
            placed->AddRef();
        } else if (FAILED(allocator->AllocateFrame(&placed, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__))) {
            return;
        }
        FadeRect(source, placed, faded, layer.level);
        placed->SetValidRect(&valid);
    } else if (!direct) {
        if (FAILED(allocator->AllocateFrame(&placed, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__))) return;
        if (!PlaceFrame(source, placed)) {
            placed->Release();
            return;
        }
        DibRect valid{0, 0, 0, 0};
        if (shaped && !layer.coversFrame) source->GetValidRect(&valid);
        if (valid.right <= valid.left || valid.bottom <= valid.top) valid = whole;
        placed->SetValidRect(&valid);
        if (scale)  // the placed frame is an RGB24 frame of the result's shape
            vidcraft::video::vfx::FadeBitmap(placed->GetBitmapInfoHeader(), placed->GetBits(), layer.level, true);
    }
    VideoMixEntry entry;
    entry.object = layer.object;
    entry.mixLevel = layer.level;
    entry.mixType = mixType;
    if (scale || premixed) entry.flags |= kMixEntryLevelApplied;
    entry.destRect = whole;
    const HRESULT hr =
        VideoMixPrimitive(result, placed != nullptr ? placed : source, entry.mixLevel, entry.mixType, &entry, nullptr, nullptr);
    if (FAILED(hr)) EngineTrace("%s(%d) mix of %s failed (0x%08X)\n", __FILE__, __LINE__, layer.object->ple_Name, static_cast<unsigned>(hr));
    if (placed != nullptr) placed->Release();
}

bool IsCrossFadePair(const Entry& left, const Entry& right, int32_t position) {
    const PlayListEntry* a = left.object;
    const PlayListEntry* b = right.object;
    return left.track == right.track && (a->ple_Flags & PLE_JOINED_NEXT) != 0 &&
           (b->ple_Flags & PLE_JOINED_PREV) != 0 && b->ple_StartZeit < a->ple_EndZeit &&
           b->ple_StartZeit <= position && position < a->ple_EndZeit;
}

// The geometry step's view of a layer at the position.
PlacingEntry LayerPlacing(const Entry& layer, int32_t position, const VideoFrameFormat& format,
                          IQZVideoAllocator* allocator, int32_t sourceWidth, int32_t sourceHeight) {
    PlacingEntry placing;
    placing.object = layer.object;
    placing.track = layer.track;
    placing.position = position;
    placing.output = {format.width, format.height};
    placing.outputAspect = format.GetAspectRatio();
    placing.pool = allocator;
    PrepareEntryGeometry(placing, sourceWidth, sourceHeight);
    return placing;
}

bool LayerCoversFrame(const Entry& layer, int32_t position, const VideoFrameFormat& format) {
    if (layer.frame != nullptr) return true;  // a transition's picture of the whole frame
    const PlacingEntry placing = LayerPlacing(layer, position, format, nullptr, format.width, format.height);
    return (placing.flags & kPlacingCoversFrame) != 0;
}

// The layer's frame at the object's rectangle, turned or warped onto its
// quad: a frame of the result's shape whose valid rectangle is what it adds.
// A layer covering the frame keeps its frame (the mix stretches it).
IQZVideoFrame* PlaceLayer(IQZVideoFrame* source, const Entry& layer, int32_t position, const VideoFrameFormat& format,
                          IQZVideoAllocator* allocator) {
    if (source == nullptr || layer.coversFrame) return source;
    int32_t size[2] = {0, 0};
    source->GetDimensions(size);
    PlacingEntry placing = LayerPlacing(layer, position, format, allocator, size[0], size[1]);
    // A turned or warped picture mixes through the alpha of its outline, not over a filled box.
    if (((placing.flags & kPlacingRotates) != 0 || placing.perspective) &&
        GetVideoMixType(layer.object) == kMixTypeOver && !ObjectHasOwnAlpha(layer.object)) {
        placing.allocFlags |= VA_FLAG_ALPHA;
        placing.alphaMode |= kAlphaModeWriteDest;
    }
    // A picture with an alpha plane of its own (a title, a picture with
    // transparency) keeps it through the placing: the mix reads it there.
    if (source->GetAlphaBitmapInfoHeader() != nullptr) placing.allocFlags |= VA_FLAG_ALPHA;
    IQZVideoFrame* placed = source;
    if (ResizePosRotate(placing, &placed) != S_OK) return source;  // another format: mixed as it is
    return placed;
}

// How a layer mixed straight from its frame reaches its mix rectangle:
// moved by whole pixels at its own size, or halved both ways (from `from`,
// a rectangle of its frame, onto `to`).
struct DirectMove {
    PlacingEntry placing;
    bool halves = false;
    DibRect to{0, 0, 0, 0};
    DibRect from{0, 0, 0, 0};
};

// A layer whose picture only moves by whole pixels at its own size, or is
// halved both ways, onto a rectangle inside the frame that holds its mix
// rectangle, stamped or added without alpha: its mix reads the picture
// straight from its frame (no placed frame of the result's shape). `move`
// then holds its rectangles.
bool IsDirectMove(IQZVideoFrame* source, const Entry& layer, int32_t position, const VideoFrameFormat& format,
                  DirectMove* move) {
    if (layer.coversFrame || layer.throughAlpha || !ObjectMatches(layer.object, kMaterialVideoFile) ||
        ObjectMatches(layer.object, kMaterial3DEffect) || ObjectHasOwnAlpha(layer.object))
        return false;
    const BitmapInfoHeader* h = source->GetBitmapInfoHeader();
    if (h == nullptr || h->biBitCount != 24 || h->biCompression != kBiRgb || h->biHeight <= 0 ||
        source->GetAlphaBitmapInfoHeader() != nullptr)
        return false;
    const int32_t type = GetVideoMixType(layer.object);
    if (type != kMixTypeAdd && type != kMixTypeOver) return false;
    int32_t size[2] = {0, 0};
    source->GetDimensions(size);
    if (size[0] != h->biWidth || size[1] != h->biHeight) return false;
    move->placing = LayerPlacing(layer, position, format, nullptr, size[0], size[1]);
    const PlacingEntry& placing = move->placing;
    const DibRect& m = placing.mixRect;
    if (m.right <= m.left || m.bottom <= m.top) return false;
    move->halves = false;
    if (MoveCoversMixRect(placing, h, placing.sourceRect)) return true;
    move->halves = MoveHalvesIntoMixRect(placing, h, &move->to, &move->from);
    return move->halves;
}

// Mixes such a layer into the result's mix rectangle, a row at a time: the
// source row (or the two source rows halved into one, as the placing's
// resize halves them) faded to the level (as the fade of a placed frame
// rounds), then stamped or added by the mixes' own row formulas. The same
// bytes as placing the picture into a frame of the result's shape, fading
// and mixing that.
void MixMovedLayer(IQZVideoFrame* source, IQZVideoFrame* result, const Entry& layer, const DirectMove& move) {
    namespace mx = vidcraft::video::mixing;
    namespace px = vidcraft::pixels;
    const PlacingEntry& placing = move.placing;
    const int32_t level = std::min(layer.level, 256);
    const BitmapInfoHeader* sh = source->GetBitmapInfoHeader();
    const BitmapInfoHeader* dh = result->GetBitmapInfoHeader();
    const DibRect& m = placing.mixRect;
    if (level > 0) {
        const ptrdiff_t sRow = (ptrdiff_t{sh->biWidth} * 3 + 3) / 4 * 4, dRow = (ptrdiff_t{dh->biWidth} * 3 + 3) / 4 * 4;
        const int32_t dRows = dh->biHeight < 0 ? -dh->biHeight : dh->biHeight;
        const auto dAt = [&](int32_t y) {  // memory row of picture row y
            return result->GetBits() + (dh->biHeight < 0 ? y : dRows - 1 - y) * dRow + ptrdiff_t{m.left} * 3;
        };
        const auto sAt = [&](int32_t y) {
            const int32_t sy = y - placing.destRect.top + placing.sourceRect.top;
            return source->GetBits() + (sh->biHeight - 1 - sy) * sRow +
                   ptrdiff_t{m.left - placing.destRect.left + placing.sourceRect.left} * 3;
        };
        mx::MixOp op;
        const bool add = GetVideoMixType(layer.object) == kMixTypeAdd;
        op.kind = add || level >= 256 ? mx::MixKind::AddSaturate : mx::MixKind::Stamp;
        op.level = level;
        const int width = m.right - m.left;
        const size_t bytes = static_cast<size_t>(width) * 3;
        const uint32_t l = static_cast<uint32_t>(level);
        const bool vector = vidcraft::video::kernels::ChosenVariant(false) == vidcraft::video::kernels::KernelVariant::Vector;
        // The halved row of picture row y into `out`: the two source rows
        // under it, from the column under the mix rectangle's left edge.
        const auto halveInto = [&](int32_t y, uint8_t* out) {
            const int32_t sy = move.from.top + 2 * (y - move.to.top);
            const uint8_t* top = source->GetBits() + (sh->biHeight - 1 - sy) * sRow +
                                 ptrdiff_t{move.from.left + 2 * (m.left - move.to.left)} * 3;
            const px::ConstView rows{top, 2 * width, 2, -sRow, 3};
            const px::View row{out, width, 1, static_cast<ptrdiff_t>(bytes), 3};
            // The next row's two source rows are asked for while these are
            // halved: the source comes from memory a reader wrote frames ago.
            if (y + 1 < m.bottom) {
                const uint8_t* next = top - 2 * sRow;
                for (size_t at = 0; at < 2 * bytes; at += 64) {
                    __builtin_prefetch(next + at);
                    __builtin_prefetch(next - sRow + at);
                }
            }
            px::ResizeRows(rows, row, px::Interpolation::Linear, 0, 1);
        };
        mx::ForEachBand(m.bottom - m.top, width, [&](int begin, int end) {
            thread_local std::vector<uint8_t> faded;  // one row; grows to the widest, then allocates no more
            if ((level < 256 || move.halves) && faded.size() < bytes) faded.resize(bytes);
            for (int32_t y = m.top + begin; y < m.top + end; ++y) {
                uint8_t* d = dAt(y);
                if (move.halves && y + 1 < m.top + end) {
                    const uint8_t* next = dAt(y + 1);
                    for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(next + at, 1);
                }
                if (level >= 256 && !add) {
                    if (move.halves)
                        halveInto(y, d);
                    else
                        std::memcpy(d, sAt(y), bytes);
                    continue;
                }
                const uint8_t* s = nullptr;
                if (move.halves) {
                    halveInto(y, faded.data());
                    s = faded.data();
                } else {
                    s = sAt(y);
                }
                if (level < 256) {
                    if (s != faded.data()) std::memcpy(faded.data(), s, bytes);
                    FadeRow(faded.data(), bytes, l, vector);
                    s = faded.data();
                }
                mx::MixRow row;
                row.d = d;
                row.s = s;
                if (!vector || !mx::VectorRow(op, row, width)) mx::PlainRow(op, row, 0, width);
            }
        });
    }
    DibRect target{};
    result->GetValidRect(&target);
    const DibRect joined = target.right <= target.left || target.bottom <= target.top
                               ? m
                               : DibRect{std::min(target.left, m.left), std::min(target.top, m.top),
                                         std::max(target.right, m.right), std::max(target.bottom, m.bottom)};
    result->SetValidRect(&joined);
}

// The picture of one side of a transition: the object's frame with its
// effects, in a frame of the result's shape.
IQZVideoFrame* TransitionSideFrame(const TransitionEntry& side, int32_t position, const VideoFrameFormat& format,
                                   IQZVideoAllocator* allocator) {
    Entry layer{side.object, side.track, side.mixLevel};
    layer.coversFrame = LayerCoversFrame(layer, position, format);
    VideoFrameFormat read = format;
    IQZVideoFrame* source = EntryFrame(layer, position, &read, allocator);
    RunEntryHook(layer.object);
    source = WithObjectEffects(source, layer, position, format, allocator);
    source = PlaceLayer(source, layer, position, format, allocator);
    if (source == nullptr || CanHandOver(source, format)) return source;
    IQZVideoFrame* placed = nullptr;
    if (FAILED(allocator->AllocateFrame(&placed, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__)) ||
        !PlaceFrame(source, placed)) {
        if (placed != nullptr) placed->Release();
        source->Release();
        return nullptr;
    }
    const DibRect whole{0, 0, format.width, format.height};
    placed->SetValidRect(&whole);
    source->Release();
    return placed;
}

// No one else holds the frame (not a reader's or a cache's picture): this
// render may write into it.
bool IsSoleHolder(IQZVideoFrame* frame) {
    const ULONG refs = frame->AddRef();
    frame->Release();
    return refs <= 2 && (frame->GetFlags() & (FRAME_FLAG_CACHED | FRAME_FLAG_READER)) == 0;
}

// The layer drawn onto a black frame leaves a copy of its frame: a frame of
// the result's shape without alpha, valid over the whole frame, stamped or
// added at full level (black plus the picture is the picture).
bool CopiesOntoBlack(IQZVideoFrame* source, const Entry& layer, const VideoFrameFormat& format) {
    if (!CanHandOver(source, format) || layer.throughAlpha || layer.level < 256 || ObjectHasOwnAlpha(layer.object))
        return false;
    if (!IsOpaqueLayer(layer)) {
        const int32_t type = GetVideoMixType(layer.object);
        if (type != kMixTypeAdd && type != kMixTypeOver) return false;
    }
    // The result keeps the render's aspect: a frame of another aspect takes
    // it when it becomes the result, which a pool's wrapper cannot.
    VideoFrameFormat own;
    if (FAILED(source->GetFormat(&own)) ||
        ((own.aspectNumerator != format.aspectNumerator || own.aspectDenominator != format.aspectDenominator) &&
         dynamic_cast<CQZVideoFrame*>(source) == nullptr))
        return false;
    DibRect valid{};
    source->GetValidRect(&valid);
    return valid.left <= 0 && valid.top <= 0 && valid.right >= format.width && valid.bottom >= format.height;
}

// An alpha matte: a visual object mixed GRAPHIC_ALPHA_KEYING, whose
// brightness cuts the incoming object of its track.
bool IsAlphaMatte(const PlayListEntry* o) {
    return ObjectMatches(o, kMaterialVisualCore) && (VideoMixFlagWord(o, 0) & GRAPHIC_ALPHA_KEYING) != 0;
}

bool IsTransitionObject(const PlayListEntry* o) { return ObjectMatches(o, kMaterial3DEffect) || IsAlphaMatte(o); }

// Resolves one transition group of the list (the entries at `members`, in
// the group's order, `at` among them): the engine's transitions combine it,
// and what remains (with the pictures they made) takes the place of the
// group's first entry. Answers that place.
size_t ResolveGroup(std::vector<Entry>* list, const std::vector<size_t>& members, size_t at, uint32_t atFlags,
                    int32_t position, const VideoFrameFormat& format, IQZVideoAllocator* allocator) {
    EngineTransitions::List group;
    EngineTransitions::It start = group.end();
    for (size_t i : members) {
        Entry& e = (*list)[i];
        TransitionEntry t;
        t.object = e.object;
        t.track = e.track;
        t.mixLevel = e.level;
        t.mixType = GetVideoMixType(e.object);
        t.destRect = {0, 0, format.width, format.height};
        t.frame = std::exchange(e.frame, nullptr);
        t.matteLower = e.object->ple_KeyingParams[kMixAlphaLower];
        t.matteUpper = e.object->ple_KeyingParams[kMixAlphaUpper];
        auto it = group.insert(group.end(), t);
        if (i == at) {
            it->flags = atFlags;
            start = it;
        } else if (atFlags == kEntryCrossFadeRight) {
            it->flags = kEntryCrossFadeLeft;
        }
    }
    EngineTransitions::Services services;
    services.format = format;
    services.pool = allocator;
    services.position = position;
    services.vfx = GetVfxTransitionRenderer();
    services.getFrame = [&](TransitionEntry& side) { return TransitionSideFrame(side, position, format, allocator); };
    services.trace = [](const char* line) { EngineTrace("%s", line); };
    EngineTransitions transitions(group, services);
    transitions.MixTransition(start);
    std::vector<Entry> resolved;
    for (TransitionEntry& t : group) {
        // A transition object that stayed a transition (nothing to join) draws nothing.
        if ((t.flags & (kEntryAlphaTransition | kEntryVfxTransition)) != 0 ||
            (t.frame == nullptr && IsTransitionObject(t.object)))
            continue;
        Entry e{t.object, t.track, t.mixLevel, std::exchange(t.frame, nullptr)};
        e.throughAlpha = (t.flags & kEntryMixesThroughAlpha) != 0;
        resolved.push_back(e);
    }
    std::vector<size_t> sorted = members;
    std::sort(sorted.begin(), sorted.end());
    for (auto k = sorted.rbegin(); k != sorted.rend(); ++k)
        list->erase(list->begin() + static_cast<std::ptrdiff_t>(*k));
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(sorted.front()), resolved.begin(), resolved.end());
    return sorted.front() + resolved.size();
}

// Hands every transition of the list to the engine's transitions: each
// 3D/VFX transition object and each alpha matte between the earliest and
// the latest other object of its track, then the right side of each
// cross-fade pair.
void ResolveTransitions(std::vector<Entry>* list, int32_t position, const VideoFrameFormat& format,
                        IQZVideoAllocator* allocator) {
    for (size_t i = 0; i < list->size();) {
        const Entry& e = (*list)[i];
        if (e.frame != nullptr || !IsTransitionObject(e.object)) {
            ++i;
            continue;
        }
        const uint32_t kind = ObjectMatches(e.object, kMaterial3DEffect) ? kEntryVfxTransition : kEntryAlphaTransition;
        size_t left = SIZE_MAX, right = SIZE_MAX;
        for (size_t k = 0; k < list->size(); ++k) {
            const Entry& n = (*list)[k];
            if (k == i || n.track != e.track || n.frame != nullptr || IsTransitionObject(n.object)) continue;
            if (left == SIZE_MAX || n.object->ple_StartZeit < (*list)[left].object->ple_StartZeit) left = k;
            if (right == SIZE_MAX || n.object->ple_StartZeit >= (*list)[right].object->ple_StartZeit) right = k;
        }
        std::vector<size_t> members;
        if (left != SIZE_MAX) members.push_back(left);
        members.push_back(i);
        if (right != SIZE_MAX && right != left) members.push_back(right);
        ResolveGroup(list, members, i, kind, position, format, allocator);
        i = 0;  // the list changed around the group: look again (resolved entries hold frames)
    }
    for (size_t i = 1; i < list->size();) {
        if ((*list)[i].frame == nullptr && (*list)[i - 1].frame == nullptr &&
            IsCrossFadePair((*list)[i - 1], (*list)[i], position)) {
            i = ResolveGroup(list, {i - 1, i}, i, kEntryCrossFadeRight, position, format, allocator);
            if (i == 0) i = 1;
        } else {
            ++i;
        }
    }
}

// The layer lists of the renders running on this thread, one per nesting
// depth (an effect may render on this thread again while an outer render
// holds its list). Each list grows to the most layers it met and is reused,
// so a steady render allocates nothing; a deque keeps the outer lists in
// place when a deeper one is added.
thread_local std::deque<std::vector<Entry>> t_layerLists;
thread_local size_t t_layerDepth = 0;

class LayerListLease {
public:
    LayerListLease() {
        if (t_layerLists.size() <= t_layerDepth) t_layerLists.emplace_back();
        list_ = &t_layerLists[t_layerDepth++];
    }
    ~LayerListLease() {
        list_->clear();
        --t_layerDepth;
    }
    LayerListLease(const LayerListLease&) = delete;
    LayerListLease& operator=(const LayerListLease&) = delete;
    std::vector<Entry>& List() { return *list_; }

private:
    std::vector<Entry>* list_;
};

// The reads of a frame of a run, in its turn (render_turn.h): ended once,
// by the render or at the latest when the frame's render returns.
class TurnReads {
public:
    TurnReads(RenderTurn& turn, bool several) : turn_(turn), several_(several) {}
    ~TurnReads() { End(); }
    TurnReads(const TurnReads&) = delete;
    TurnReads& operator=(const TurnReads&) = delete;
    void End() {
        if (ended_) return;
        ended_ = true;
        if (several_) NotifyRenderPass(false);
        turn_.EndReads();
    }
    void BeforeMix() { turn_.BeforeMix(); }

private:
    RenderTurn& turn_;
    bool several_;
    bool ended_ = false;
};

// Reads every layer's picture ahead of the mix, each as the mix would read
// it (with its effects, but for a single opaque layer, whose effects run on
// the result), shared with its reader or copied: no reader lock stays held.
void ReadLayersAhead(Entry* layers, size_t count, int32_t position, const VideoFrameFormat& format,
                     IQZVideoAllocator* allocator, bool alone) {
    for (size_t i = 0; i < count; ++i) {
        Entry& e = layers[i];
        if (e.frame != nullptr) continue;
        VideoFrameFormat read = format;
        e.read = EntryFrame(e, position, &read, allocator, kGetFrameShare);
        RunEntryHook(e.object);
        if (!alone) e.read = WithObjectEffects(e.read, e, position, format, allocator);
        e.readAhead = true;
    }
}

// The bottom layer's picture, read ahead, is shared with its reader, and no
// other layer reads that reader.
bool BottomMayBecomeOwn(const Entry* layers, size_t count) {
    if (count == 0 || layers[0].read == nullptr || (layers[0].read->GetFlags() & FRAME_FLAG_SHARED_PICTURE) == 0)
        return false;
    for (size_t i = 1; i < count; ++i)
        if (layers[i].object->ple_Projekt == layers[0].object->ple_Projekt) return false;
    return true;
}

// Renders the listed entries into one frame of the pool; black where nothing
// shows. `reads`: a frame of a run, whose layers are read ahead in its turn.
IQZVideoFrame* RenderEntries(std::vector<Entry>& list, int32_t position, const VideoFrameFormat& asked,
                             IQZVideoAllocator* allocator, TurnReads* reads = nullptr) {
    VideoFrameFormat format = asked;
    format.Set(MEDIASUBTYPE_RGB24, asked.width, asked.height, asked.GetAspectRatio(), asked.rowLength);
    for (Entry& e : list) {
        e.level = ObjectMixLevel(e.object, e.track, position);
        // A title's picture is rendered for the output first: its size places it.
        if (ObjectMatches(e.object, kMaterialTitle)) PrepareTitlePicture(e.object, format);
        e.coversFrame = LayerCoversFrame(e, position, format);
    }
    ResolveTransitions(&list, position, format, allocator);
    DropHiddenLayers(&list);
    // A copy of every visible layer: effects run inside the render and may
    // render on this thread again, which reuses the list given.
    LayerListLease lease;
    std::vector<Entry>& kept = lease.List();
    kept.assign(list.begin(), list.end());
    list.clear();
    Entry* const layers = kept.data();
    const size_t count = kept.size();
    const bool alone = count == 1 && IsOpaqueLayer(layers[0]) && layers[0].frame == nullptr;
    const bool aloneEffects =
        alone && vidcraft::video::vfx::NeedsRenderEffects(layers[0].object, layers[0].track, position, 0);
    if (reads != nullptr) {
        ReadLayersAhead(layers, count, position, format, allocator, alone);
        // A lone layer's effects run on the result, and some remember the
        // frames before (echo, motion): they run in the frame's turn, so in
        // the order of the run. The turn ends when this render returns.
        if (!aloneEffects) {
            reads->End();
            // The next frame's reads make the bottom layer's shared picture this
            // render's own, unless another layer holds the same reader's picture.
            if (BottomMayBecomeOwn(layers, count)) reads->BeforeMix();
        }
    }
    if (alone) {
        IQZVideoFrame* source = nullptr;
        if (layers[0].readAhead) {
            source = std::exchange(layers[0].read, nullptr);
        } else {
            VideoFrameFormat read = format;
            source = EntryFrame(layers[0], position, &read, allocator);
            RunEntryHook(layers[0].object);
        }
        const bool effects = aloneEffects;
        // A picture its reader shared and has let go of since is this render's own.
        if (source != nullptr && !effects && CanHandOver(source, format) &&
            (ClaimSharedPicture(source) || (source->GetFlags() & FRAME_FLAG_CACHED) == 0)) {
            // The only layer needs nothing below it: its frame is the result, without a copy.
            SetAllocatorFrameAspect(source, asked.GetAspectRatio());
            return source;
        }
        IQZVideoFrame* result = nullptr;
        if (FAILED(allocator->AllocateFrame(&result, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__))) {
            if (source != nullptr) source->Release();
            return nullptr;
        }
        if (source == nullptr || !PlaceFrame(source, result)) {
            SetBlack(result);
        } else if (effects) {
            ApplyObjectEffects(result, layers[0], position, 0);  // the reader's frame stays as it is
        }
        if (source != nullptr) source->Release();
        return result;
    }
    IQZVideoFrame* result = nullptr;  // allocated when the bottom layer's frame cannot become it
    bool drawn = false;
    const DibRect whole{0, 0, format.width, format.height};
    for (size_t i = 0; i < count; ++i) {
        IQZVideoFrame* source = std::exchange(layers[i].frame, nullptr);
        DirectMove moved;
        bool movesOnly = false;  // mixed straight from its frame at its rectangle
        if (source == nullptr) {
            if (layers[i].readAhead) {
                source = std::exchange(layers[i].read, nullptr);
            } else {
                // A layer placed at a rectangle of its own is drawn from its
                // reader's frame, lent or shared (no copy) and released before
                // the next layer is read; a layer covering the frame takes a
                // copy, which can become the result or take its level in place.
                VideoFrameFormat read = format;
                source = EntryFrame(layers[i], position, &read, allocator, layers[i].coversFrame ? 0 : kGetFrameLend);
                RunEntryHook(layers[i].object);
                source = WithObjectEffects(source, layers[i], position, format, allocator);
            }
            // A halved layer is mixed straight from its frame only over a drawn frame.
            movesOnly = source != nullptr && IsDirectMove(source, layers[i], position, format, &moved) &&
                        (drawn || !moved.halves);
            if (!movesOnly) source = PlaceLayer(source, layers[i], position, format, allocator);
        }
        if (source == nullptr) continue;
        // A picture its reader shared and has let go of since is this render's own.
        const bool own = ClaimSharedPicture(source) || IsSoleHolder(source);
        if (!drawn && !movesOnly && own && CopiesOntoBlack(source, layers[i], format) &&
            SetAllocatorFrameAspectOf(source, format)) {
            // What the bottom layer draws is its frame itself: that frame, no copy, is the result.
            if (result != nullptr) result->Release();
            result = source;
            result->SetValidRect(&whole);
            drawn = true;
            continue;
        }
        if (result == nullptr && FAILED(allocator->AllocateFrame(&result, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__))) {
            source->Release();
            ReleaseFrames(layers + i + 1, layers + count);
            return nullptr;
        }
        if (!drawn && !movesOnly && IsOpaqueLayer(layers[i]) && PlaceFrame(source, result)) {
            drawn = true;
        } else {
            if (!drawn) SetBlack(result);
            drawn = true;
            if (movesOnly)
                MixMovedLayer(source, result, layers[i], moved);
            else
                MixLayer(source, result, layers[i], format, allocator, own);
        }
        source->Release();
    }
    if (result == nullptr && FAILED(allocator->AllocateFrame(&result, &format, VA_FLAG_REUSABLE, __FILE__, __LINE__)))
        return nullptr;
    if (!drawn) SetBlack(result);
    return result;
}

// The pool given or the default one, with a reference of the call's own.
IQZVideoAllocator* TakeAllocator(IQZVideoAllocator* given) {
    if (given == nullptr) return GetDefaultVideoAllocator();
    given->AddRef();
    return given;
}

}  // namespace

void SetVideoEngineEntryHook(std::function<void(PlayListEntry*)> hook) {
    std::lock_guard<std::mutex> hold(g_hooksLock);
    g_entryHook = std::move(hook);
}

int32_t CalcLocalPosition(const PlayListEntry* o, int32_t position, uint32_t flags) {
    if (o == nullptr) return 0;
    int64_t l = int64_t{o->ple_StartSample} + (int64_t{position} - o->ple_StartZeit);
    if (SFXIsActive(o, FX_REVERSE)) l = int64_t{o->ple_EndSample} + o->ple_StartZeit - position;
    l = std::max<int64_t>(l, o->ple_StartSample);
    l = std::min<int64_t>(l, o->ple_EndSample);

    const double t = GetPlayListEntryTempoFactor(o, TSPS_RES_FLAG_TOTAL_FACTORS, nullptr);
    // On the arrangement's frame grid the media position snaps to the nearer
    // frame, but only when start, sample start and position lie on the grid.
    if (std::fabs(t - 1.0) <= 1e-6) {
        if (ProjektInfo* arrangement = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(o))) {
            const auto onGrid = [arrangement](int32_t p) { return SnapToFrame(arrangement, p, 0.5) == p; };
            if (onGrid(o->ple_StartZeit) && onGrid(o->ple_StartSample) && onGrid(position))
                l = SnapToFrame(arrangement, Saturate(l), 0.5);
        }
    }

    // Strobe: down to a multiple of four beats of the playing project (halved,
    // quartered, eighthed as asked); skipped when nothing plays or the period is 0.
    const bool strobe[4] = {SFXIsActive(o, FX_STROP_FOUR), SFXIsActive(o, FX_STROP_TWO),
                            SFXIsActive(o, FX_STROP_ONE), SFXIsActive(o, FX_STROP_HALF)};
    if (strobe[0] || strobe[1] || strobe[2] || strobe[3]) {
        const ProjektInfo* playing = GetPlayingProject();
        if (playing != nullptr && playing->pi_BPM > 0) {
            int64_t period = static_cast<int64_t>(playing->pi_Periods * 240.0 / playing->pi_BPM);
            if (strobe[1]) period /= 2;
            if (strobe[2]) period /= 4;
            if (strobe[3]) period /= 8;
            if (period > 0) l -= l % period;
        }
    }
    if (SFXIsActive(o, FX_SPEED_DOUBLE)) l *= 2;
    if (SFXIsActive(o, FX_SPEED_HALF)) l /= 2;
    if (std::fabs(t - 1.0) > 1e-6) {
        if (t <= 1.0) {
            l = RoundHalfAway(t * static_cast<double>(l));
        } else if (l >= o->ple_EndSample) {
            if (l > o->ple_EndSample)
                EngineTrace("%s(%d) DoEffectsForCalcLocalPosition - ERROR original variables more restrictive than "
                            "stretched variables for PLE %s -> orginal and stretched variables inconsistent\n",
                            __FILE__, 88, o->ple_Name);
            l = o->ple_OrigEndSample;
        } else if (l <= o->ple_StartSample) {
            if (l < o->ple_StartSample)
                EngineTrace("%s(%d) DoEffectsForCalcLocalPosition - ERROR original variables more restrictive than "
                            "stretched variables for PLE %s -> orginal and stretched variables inconsistent\n",
                            __FILE__, 93, o->ple_Name);
            l = o->ple_OrigStartSample;
        } else {
            const double part = static_cast<double>(l - o->ple_StartSample) /
                                static_cast<double>(int64_t{o->ple_EndSample} - o->ple_StartSample);
            l = o->ple_OrigStartSample +
                RoundHalfAway(part * static_cast<double>(int64_t{o->ple_OrigEndSample} - o->ple_OrigStartSample));
        }
    }
    if ((flags & 1) != 0 && (o->ple_Flags & PLE_LOOP_ON) != 0) {
        const int64_t length = int64_t{o->ple_OrigLoopEnd} - o->ple_OrigLoopStart;
        if (length <= 0) {
            EngineTrace("%s(%d) DoLoopingForCalcLocalPosition - ERROR loop length is ZERO OR LESS for PLE %s "
                        "returning ZERO\n",
                        __FILE__, 126, o->ple_Name);
            return 0;
        }
        const int64_t offset = l - o->ple_OrigLoopStart;
        int64_t turns = offset / length;
        if (offset % length != 0 && offset < 0) --turns;  // floor, also before the loop start
        l -= length * turns;
    }
    // Never past the media's last frame: the cap lies on the half-frame grid
    // below the last sample the object may show.
    StreamInfo info;
    if (ReadStreamInfo(o->ple_Projekt, &info) && info.frameRate > 0) {
        if (const ProjektInfo* arrangement = FindVirtualProjektOfObject(const_cast<PlayListEntry*>(o))) {
            const bool looped = (flags & 1) != 0 && (o->ple_Flags & PLE_LOOP_ON) != 0;
            const int64_t last = int64_t{looped ? o->ple_OrigLoopEnd : o->ple_OrigEndSample} - 1;
            const int32_t cap = SnapToFrameAtRateRounded(Saturate(last), arrangement->pi_Periods,
                                                         2.0 * info.frameRate, 0.0);
            if (cap >= 0) l = std::min<int64_t>(l, cap);
        }
    }
    return Saturate(l);
}

int64_t SamplesToMilliSecondsForGetVideoFrame(const PlayListEntry* o, int64_t position) {
    if (o == nullptr) {
        EngineTrace("%s(%d) SamplesToMilliSecondsForGetVideoFrame() error: PLE is NULL\n", __FILE__, 446);
        return -1;
    }
    if (o->ple_Projekt == nullptr || o->ple_Projekt->pi_Periods <= 0) {
        EngineTrace("%s(%d) SamplesToMilliSecondsForGetVideoFrame() error: PLE has no physical PI\n", __FILE__, 445);
        return -1;
    }
    return static_cast<int64_t>(static_cast<double>(position) * 1000.0 / o->ple_Projekt->pi_Periods + 1.0);
}

IQZVideoFrame* GetVideoFrameFromPhysicalPI(ProjektInfo* media, int64_t positionMs, int32_t arrangementPosition,
                                           VideoFrameFormat* format, uint32_t readFlags, const PlayListEntry* object) {
    const uint32_t material = MediaMaterial(media);
    if (material == 0 || format == nullptr) return nullptr;
    if ((material & (kMaterialPicture | kMaterialTitle)) != 0)
        return PictureFrameFromMedia(media, (material & kMaterialTitle) != 0, arrangementPosition, format, object);
    if ((material & kMaterialVideoFile) == 0) return nullptr;
    IUnknown* reader = GetProjektReader(media);
    if (reader == nullptr) return nullptr;  // missing media: no reader, no picture
    // Before the video stream starts there is no frame; the reader is not asked.
    StreamInfo info;
    if (!ReadStreamInfo(media, &info) || positionMs < info.startMs) return nullptr;
    const int32_t rowLength =
        format->rowLength != 0 || format->subtype == MEDIASUBTYPE_RGB24 ? format->rowLength : format->width;
    IQZVideoFrame* frame = nullptr;
    int64_t at = positionMs, second = 0;
    // A visualisation draws the sound audible now: its frame call on this
    // thread gets a copy of that window.
    std::optional<VisFrameContext> visWindow;
    std::optional<ScopedVisFrameContext> visScope;
    if (info.mediaType == kVisMediaKind) {
        visWindow.emplace();
        if (PrepareVisFrameContextNow(&*visWindow)) visScope.emplace(&*visWindow);
    }
    static constexpr int kGetVideoFrameRow = PerformanceCounterRow("GetVideoFrame");
    StartPerformanceCounter(PerformanceCounterTableHandle(kGetVideoFrameRow), true, false);
    HRESULT hr = VideoReader_GetFrame(reader, 2, &at, &second, &frame, 0, readFlags, &format->subtype, rowLength,
                                      __FILE__, __LINE__, -1);
    StopPerformanceCounter(PerformanceCounterTableHandle(kGetVideoFrameRow), false);
    if (frame != nullptr && frame->GetBitmapInfoHeader() != nullptr) {
        BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        if (GetDIBMediaSubtype(h) != format->subtype) {
            format->subtype = MEDIASUBTYPE_RGB24;
            format->rowLength = 0;
            const bool rgb24 = h->biBitCount == 24 && h->biCompression == kBiRgb;
            if (!rgb24) hr = E_FAIL;
        }
    }
    if (hr != S_OK) {
        EngineTrace("%s(%d): Failed to GetVideoFrame (hr=0x%08XL) for %s at %d local_ms = %9lld, and %d arrangement "
                    "samples\n",
                    __FILE__, __LINE__, static_cast<unsigned>(hr), media->pi_FileName, static_cast<int>(positionMs),
                    static_cast<long long>(positionMs), arrangementPosition);
        if (FAILED(hr) && frame != nullptr) {
            frame->Release();
            frame = nullptr;
        }
    }
    return frame;
}

IQZVideoFrame* GetVideoFrameFromVIP(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                    uint32_t /*requestFlags*/, IQZVideoAllocator* allocator, void* /*outputDevice*/) {
    if (project == nullptr || !IsValidFormat(format)) return nullptr;
    IQZVideoAllocator* pool = TakeAllocator(allocator);
    if (pool == nullptr) return nullptr;
    IQZVideoFrame* frame = nullptr;
    {
        RenderGuard guard;
        if (!guard.Held()) {
            EngineTrace("%s(%d) GetVideoFrameFromVIP ERROR: called recursively by the same thread or simultaneously "
                        "by two or more threads\n",
                        __FILE__, __LINE__);
        } else {
            std::vector<Entry>& list = BuildList(project, position, 0);
            // The readers' multi-stream notice: a render mixing several objects
            // tells the reader pool how many readers of a module it reads at
            // once, so objects of different files stop taking one reader from
            // each other (a seek back to a key frame on every frame).
            const bool several = list.size() > 1;
            if (several) NotifyRenderPass(true);
            frame = RenderEntries(list, position, *format, pool);
            if (several) NotifyRenderPass(false);
        }
    }
    pool->Release();
    return frame;
}

IQZVideoFrame* GetVIPVideoFrame(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                uint32_t requestFlags, IQZVideoAllocator* allocator) {
    return GetVideoFrameFromVIP(project, position, format, requestFlags, allocator, nullptr);
}

IQZVideoFrame* RenderFrameInTurn(ProjektInfo* project, int32_t position, const VideoFrameFormat& format,
                                 IQZVideoAllocator* allocator, RenderTurn& turn) {
    if (project == nullptr || !IsValidFormat(&format) || allocator == nullptr) return nullptr;
    if (!turn.BeginReads()) return nullptr;
    std::vector<Entry>& list = BuildList(project, position, 0);
    // The readers' multi-stream notice, as a single render gives it, over the reads alone.
    const bool several = list.size() > 1;
    if (several) NotifyRenderPass(true);
    TurnReads reads(turn, several);
    return RenderEntries(list, position, format, allocator, &reads);
}

bool TakeArrangementRender() { return g_renderGuard.exchange(1, std::memory_order_acq_rel) == 0; }

void GiveBackArrangementRender() { g_renderGuard.store(0, std::memory_order_release); }

IQZVideoFrame* RenderSingleObjectFrame(PlayListEntry* object, SampleInfo* track, ProjektInfo* project,
                                       int32_t position, const VideoFrameFormat* format, uint32_t /*requestFlags*/,
                                       IQZVideoAllocator* allocator) {
    if (object == nullptr || !ObjectMatches(object, kMaterialVisual) || project == nullptr ||
        !IsValidFormat(format) || allocator == nullptr)
        return nullptr;
    // One entry at most, in this thread's reused list: a steady paint allocates nothing.
    LayerListLease lease;
    std::vector<Entry>& list = lease.List();
    if (IsObjectActiveAt(object, position)) list.push_back({object, track});
    return RenderEntries(list, position, *format, allocator);
}

IQZVideoFrame* GetObjectEntryFrame(PlayListEntry* object, ProjektInfo* project, int32_t position,
                                   const VideoFrameFormat* format, uint32_t, IQZVideoAllocator* allocator) {
    if (object == nullptr || project == nullptr || !IsValidFormat(format)) return nullptr;
    if (!ObjectMatches(object, kMaterialVisual) || !IsObjectActiveAt(object, position)) return nullptr;
    VideoFrameFormat read = *format;
    return EntryFrame({object, nullptr}, position, &read, allocator);
}

PlayListEntry* FindVisualObjectByLinkId(int32_t linkId) {
    SampleBase* base = GetSampleBase();
    if (linkId == 0 || base == nullptr) return nullptr;
    for (ListNode* n = ListFirst(&base->sb_PLProjektList); n != nullptr; n = ListNext(n)) {
        auto* pi = reinterpret_cast<ProjektInfo*>(reinterpret_cast<char*>(n) - offsetof(ProjektInfo, pi_Node));
        for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if (ObjectMatches(o, kMaterialVisual) && o->ple_LinkNumber == linkId)
                    return o;
    }
    return nullptr;
}

IQZVideoFrame* GetObjectVideoFrame(PlayListEntry* object, int32_t position, const VideoFrameFormat* format,
                                   uint32_t requestFlags, IQZVideoAllocator* allocator) {
    if (object == nullptr) return nullptr;
    if (!ObjectMatches(object, kMaterialVisual)) object = FindVisualObjectByLinkId(object->ple_LinkNumber);
    if (object == nullptr) return nullptr;
    SampleInfo* track = nullptr;
    ProjektInfo* project = FindVirtualProjektAndTrackOfObject(object, &track);
    if (project == nullptr || track == nullptr) return nullptr;
    IQZVideoAllocator* pool = TakeAllocator(allocator);
    IQZVideoFrame* frame = RenderSingleObjectFrame(object, track, project, position, format, requestFlags, pool);
    pool->Release();
    return frame;
}

IQZVideoFrame* GetFrameForOutput(ProjektInfo* project, int32_t position, const VideoFrameFormat* format,
                                 uint32_t requestFlags, IQZVideoAllocator* allocator, void* outputDevice) {
    // One shown frame: every counter below "One Frame" records one sample for it.
    StartFramePerformanceCounter();
    IQZVideoFrame* frame = GetVideoFrameFromVIP(project, position, format, requestFlags, allocator, outputDevice);
    StopFramePerformanceCounter();
    return frame;
}

// PreparePictureObjects: engine/video/cache/picture_preparation.cpp.
