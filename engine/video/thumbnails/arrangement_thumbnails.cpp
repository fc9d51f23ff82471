/*
 * Makes one small picture per arrangement and keeps it in a map keyed by the arrangement's
 * address. GetThumbnailFromVIP decides whether the kept frame still serves; if not, it loads a
 * picture file, renders a given position or searches for a frame that is not black, and scales the
 * result into the thumbnail size. The map holds one reference to each frame and callers get
 * another. A record leaves the map through the release hook, the project listener or an explicit
 * release, so a new arrangement at the same address does not inherit it.
 */
#include "engine/video/thumbnails/arrangement_thumbnails.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "core/messages/app_services.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/scenes/image_info.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/objects/object_queries.h"
#include "model/thumbnails/thumbnails_stretch.h"

namespace {

// Render flags of an arrangement frame made for a thumbnail.
constexpr uint32_t kThumbnailRenderFlags = 2096;
// CImageInfo's black test as the thumbnail search uses it.
constexpr float kThumbnailDarkThreshold = 35.0f;
constexpr int kAnalyseBlack = IMAGEINFO_BLACK_FRAME;

// The lock, the map and the folder are function-local statics, built on first use, so they work
// whatever order static objects are initialised in. The mutex is not recursive: code holding it
// must not call GetVipThumbnailRecord or ReleaseVipThumbnail.
std::mutex& RecordsLock() {
    static std::mutex lock;
    return lock;
}
// Map nodes do not move, so a record pointer handed out stays good while other records come and
// go, until its own entry is erased.
std::map<ProjektInfo*, VipThumbnail>& Records() {
    static std::map<ProjektInfo*, VipThumbnail> records;
    return records;
}
std::string& FurtherFolder() {
    static std::string folder;
    return folder;
}

void ReleaseFrame(IQZVideoFrame** frame) {
    if (*frame != nullptr) (*frame)->Release();
    *frame = nullptr;
}

bool Exists(const std::string& path) {
    // The overload with an error code gives false for a path that cannot be examined, where the
    // plain one would throw.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

int64_t SamplesToMs(ProjektInfo* a, int64_t samples) {
    // An arrangement without a sample rate counts as 44100, which also avoids a division by zero.
    // At that rate 88200 samples give 2000 ms.
    const int64_t rate = a->pi_Periods > 0 ? a->pi_Periods : 44100;
    return samples * 1000 / rate;
}

// A 24-bit frame of the rectangle's size in the default pool, filled from the source by scaling.
IQZVideoFrame* StretchIntoNewFrame(IQZVideoFrame* source, const DibRect& r, double aspect) {
    // Only the size of the rectangle counts; its offset is dropped, as the new frame holds just
    // the picture without borders. The caller owns the frame returned.
    if (source == nullptr || r.right <= r.left || r.bottom <= r.top) return nullptr;
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, r.right - r.left, r.bottom - r.top, aspect);
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    if (pool == nullptr) return nullptr;
    IQZVideoFrame* out = nullptr;
    const HRESULT hr = pool->AllocateFrame(&out, &format, 0, __FILE__, __LINE__);
    // The pool reference is given back before the result is checked, so no return below has to do
    // it.
    pool->Release();
    if (FAILED(hr) || out == nullptr) return nullptr;
    if (!ResizeDIB(out->GetBitmapInfoHeader(), out->GetBits(), source->GetBitmapInfoHeader(), source->GetBits(),
                   false)) {
        out->Release();
        return nullptr;
    }
    return out;
}

// The arrangement's frame at the position, scaled into the thumbnail rectangle.
IQZVideoFrame* RenderThumbnail(ProjektInfo* a, int32_t position, const DibRect& r) {
    // The frame is rendered at the arrangement's own resolution and scaled afterwards; the large
    // frame is released as soon as the small one exists.
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, a->pi_Res[0], a->pi_Res[1], GetAspectRatio(a));
    IQZVideoAllocator* pool = GetDefaultVideoAllocator();
    if (pool == nullptr) return nullptr;
    IQZVideoFrame* rendered = GetVIPVideoFrame(a, position, &format, kThumbnailRenderFlags, pool);
    pool->Release();
    if (rendered == nullptr) return nullptr;
    IQZVideoFrame* thumb = StretchIntoNewFrame(rendered, r, GetAspectRatio(a));
    rendered->Release();
    return thumb;
}

bool IsBlack(IQZVideoFrame* frame) {
    CImageInfo info;
    info.darkThreshold = kThumbnailDarkThreshold;
    info.AnalyzeFrame(frame->GetBitmapInfoHeader(), frame->GetBits(), nullptr, kAnalyseBlack);
    return (info.flags & IMAGEINFO_BLACK_FRAME) != 0;
}

// Gives the largest area of that shape inside the box: 16:9 in 128 x 128 becomes 128 x 72, and 4:1
// becomes 128 x 32.
DibRect FitInto(FrameSize s, double aspect) { return FitRectToAspect({0, 0, s.width, s.height}, aspect, 0); }

IQZVideoFrame* MakeFromPicture(const VipThumbnail& r, FrameSize s) {
    uint32_t flags = 0;
    IQZVideoFrame* picture = vidcraft::video::LoadPictureAsVideoFrame(r.path, &flags);
    if (picture == nullptr) return nullptr;
    int32_t size[2] = {0, 0};
    picture->GetDimensions(size);
    // A picture without usable dimensions gets -1 and is stretched over the whole box instead of
    // being fitted.
    const double aspect = size[0] > 0 && size[1] > 0 ? double(size[0]) / size[1] : -1.0;
    const DibRect fit = aspect > 0 ? FitInto(s, aspect) : DibRect{0, 0, s.width, s.height};
    IQZVideoFrame* thumb = StretchIntoNewFrame(picture, fit, aspect);
    picture->Release();
    return thumb;
}

// Steps forward from the first visual object until a frame is not black. The steps double, so the
// frames tried lie 0, 1, 3, 7, 15 and 31 seconds after the start; the next, at 63, is past the
// limit. If all are black, the last one rendered is returned. Null comes back only without a
// visual object or when the very first rendering fails.
IQZVideoFrame* MakeAutomatic(ProjektInfo* a, FrameSize s) {
    PlayListEntry* first = FindFirstVisualObject(a);
    if (first == nullptr) return nullptr;
    const int64_t end = GetEndOfLastObject(a, 0);
    int64_t p = first->ple_StartZeit;
    // The limit is a time in the arrangement, not a length: a first object at 2 s gives 62000 ms.
    const int64_t limit = SamplesToMs(a, p) + kVipThumbnailSearchMs;
    const int64_t endMs = SamplesToMs(a, end);
    const int64_t rate = a->pi_Periods > 0 ? a->pi_Periods : 44100;
    const DibRect fit = FitInto(s, GetAspectRatio(a));
    IQZVideoFrame* last = nullptr;
    for (int64_t k = 1;; k *= 2) {
        IQZVideoFrame* thumb = RenderThumbnail(a, static_cast<int32_t>(p), fit);
        if (thumb == nullptr) break;
        // The earlier frame is let go only once a new one exists, so a rendering that fails later
        // still leaves a picture to return.
        ReleaseFrame(&last);
        last = thumb;
        if (!IsBlack(thumb)) break;
        p += rate * k;
        // Reaching the end of the last object is an ordinary stop and writes no trace line.
        if (p >= end) break;
        const int64_t ms = SamplesToMs(a, p);
        if (ms >= endMs || ms >= limit) {
            VideoEngineTrace("%s(%ld): GetThumbnailFromVIP didn't find a non black video frame between 0 and %ld ms\n",
                             __FILE__, static_cast<long>(__LINE__), static_cast<long>(limit));
            break;
        }
    }
    return last;
}

}  // namespace

VipThumbnail* GetVipThumbnailRecord(ProjektInfo* a) {
    if (a == nullptr) return nullptr;
    std::lock_guard<std::mutex> hold(RecordsLock());
    // Looking up an unknown arrangement creates an automatic record with no frame.
    return &Records()[a];
}

void ReleaseVipThumbnail(ProjektInfo* a) {
    std::lock_guard<std::mutex> hold(RecordsLock());
    auto it = Records().find(a);
    if (it == Records().end()) return;
    // The record holds a plain pointer and has no destructor to release it, so the frame must go
    // before the entry is erased. A second call for the same arrangement finds no entry and does
    // nothing.
    ReleaseFrame(&it->second.frame);
    Records().erase(it);
}

namespace {

// The record goes with its arrangement: one made later at the same address starts without it.
void ForgetVipThumbnail(const ProjektInfo* a) { ReleaseVipThumbnail(const_cast<ProjektInfo*>(a)); }

// The variable exists for its initialiser, which registers the hook during static initialisation.
[[maybe_unused]] const bool g_recordsReleased = AddProjektReleaseHook(&ForgetVipThumbnail);

}  // namespace

void ReleaseAllVipThumbnails() {
    std::lock_guard<std::mutex> hold(RecordsLock());
    for (auto& [a, r] : Records()) ReleaseFrame(&r.frame);
    Records().clear();
}

void SetThumbnailFurtherFolder(const std::string& folder) { FurtherFolder() = folder; }

FrameSize GetVipThumbnailSize(ProjektInfo* a) {
    if (IsBinProjekt(a)) return {60, 45};
    return {AppServices().GetIniInt("Project", "ProjectThumbnailX", 128),
            AppServices().GetIniInt("Project", "ProjectThumbnailY", 128)};
}

void CheckThumbnailPictureFile(ProjektInfo* a, VipThumbnail* r) {
    if (a == nullptr || r == nullptr || r->kind != kVipThumbnailPictureFile || Exists(r->path)) return;
    // Only the file name is kept: "/old/cover.bmp" is tried as "cover.bmp" in the arrangement's
    // folder first, and then in the further folder if the flag allows it and one is set.
    const std::filesystem::path name = std::filesystem::path(r->path).filename();
    std::vector<std::filesystem::path> tries;
    if (!name.empty()) {
        tries.push_back(std::filesystem::path(a->pi_DirName) / name);
        if ((a->pi_VideoFlags & kVipThumbnailSearchFurther) != 0 && !FurtherFolder().empty()) {
            tries.push_back(std::filesystem::path(FurtherFolder()) / name);
        }
    }
    for (const auto& t : tries) {
        if (Exists(t.string())) {
            r->path = t.string();
            return;
        }
    }
    r->kind = kVipThumbnailAutomatic;
    r->position = 0;
    r->path.clear();
}

// The record passed in chooses the kind and carries the remake flag, while the frame is stored in
// the arrangement's own record. A caller's record whose frame is null therefore has the picture
// made on each call.
IQZVideoFrame* GetThumbnailFromVIP(ProjektInfo* a, VipThumbnail* r) {
    if (a == nullptr) return nullptr;
    VipThumbnail* own = GetVipThumbnailRecord(a);
    if (r == nullptr) r = own;
    bool remake = r->frame == nullptr || (r->flags & kVipThumbnailRemake) != 0;
    // The stale mark concerns automatic thumbnails only; a picture file or a fixed position is
    // remade through its own flag.
    if (r->kind == kVipThumbnailAutomatic && (a->pi_VideoFlags & kVipThumbnailStale) != 0) remake = true;
    if (remake) {
        // The old frame goes first, so a remake that fails returns null and not an outdated
        // picture.
        ReleaseFrame(&own->frame);
        const FrameSize s = GetVipThumbnailSize(a);
        // Must come before the switch, since a missing picture file can turn the record into an
        // automatic one.
        CheckThumbnailPictureFile(a, r);
        IQZVideoFrame* made = nullptr;
        if (s.width > 0 && s.height > 0) {
            switch (r->kind) {
                case kVipThumbnailPictureFile: made = MakeFromPicture(*r, s); break;
                case kVipThumbnailPosition: made = RenderThumbnail(a, r->position, FitInto(s, GetAspectRatio(a))); break;
                default: made = MakeAutomatic(a, s); break;
            }
        }
        if (made != nullptr && made->GetBits() != nullptr) {
            own->frame = made;
            // Both marks are cleared only after success, so a failed attempt is repeated on the
            // next call.
            a->pi_VideoFlags &= ~kVipThumbnailStale;
            r->flags &= ~kVipThumbnailRemake;
        } else if (made != nullptr) {
            made->Release();
        }
    }
    // One reference stays with the record and this one goes to the caller, who must release it.
    if (own->frame != nullptr) own->frame->AddRef();
    return own->frame;
}

namespace {

class ThumbnailProjectListener final : public IProjectListener {
public:
    void OnProjectRemoved(ProjektInfo* pi) override { ReleaseVipThumbnail(pi); }
};

}  // namespace

IProjectListener& ArrangementThumbnailListener() {
    static ThumbnailProjectListener listener;
    return listener;
}
