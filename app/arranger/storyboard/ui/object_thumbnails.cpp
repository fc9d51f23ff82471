// The pictures of a view's video objects (see the header).

#include "app/arranger/storyboard/ui/object_thumbnails.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

#include "app/arranger/storyboard/photo_overview_items.h"
#include "core/memory/node_list.h"
#include "engine/video/cache/frame_worker.h"
#include "engine/video/cache/picture_cache_list.h"
#include "engine/video/cache/threading_settings.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/media_info.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "platform/ui/window_tree.h"

namespace {

constexpr UINT kWaitTimerMs = 100;

std::vector<ObjectThumbnails*>& LiveThumbnailSources() {
    static std::vector<ObjectThumbnails*> sources;
    return sources;
}

// Told by the frame cache that a picture arrived; acts only while the source
// that asked is still there and its view still shows the project it asked for.
class CThreadeGetFrameDrawItemCB final : public CThreadedGetFrameCallback {
public:
    CThreadeGetFrameDrawItemCB(ProjektInfo* project, ObjectThumbnails* source, IObjectThumbnailView* view)
        : project_(project), source_(source), view_(view) {}
    HRESULT QueryInterface(REFIID, void** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOTIMPL;
    }
    HRESULT FrameArrived(IQZVideoFrame*, IUnknown* reader, uint32_t low, int32_t high) override {
        if (reader == nullptr) return E_POINTER;
        if (project_ == nullptr || project_->pi_Type != PI_TYPE_VIRTUAL || !ObjectThumbnails::IsLive(source_) ||
            view_->ThumbnailProject() != project_)
            return E_INVALIDARG;
        const int64_t ms = static_cast<int64_t>((uint64_t(uint32_t(high)) << 32) | low);
        return source_->OnFrameArrived(reader, ms) ? S_OK : E_INVALIDARG;
    }

private:
    ~CThreadeGetFrameDrawItemCB() override = default;
    ProjektInfo* project_;
    ObjectThumbnails* source_;
    IObjectThumbnailView* view_;
};

}  // namespace

void ObjectThumbnails::ForgetMedia(ProjektInfo* media) {
    for (ObjectThumbnails* source : LiveThumbnailSources())
        std::erase_if(source->asked_, [&](const auto& entry) { return entry.second.media == media; });
}

namespace {
// A media project that goes is never looked at again for a frame.
[[maybe_unused]] const bool g_thumbnailsForgetMedia = AddProjektTracksReleaseHook(&ObjectThumbnails::ForgetMedia);
}  // namespace

ObjectThumbnails::ObjectThumbnails(IObjectThumbnailView* view) : view_(view) {
    LiveThumbnailSources().push_back(this);
}

ObjectThumbnails::~ObjectThumbnails() {
    Stop();
    auto& sources = LiveThumbnailSources();
    sources.erase(std::remove(sources.begin(), sources.end(), this), sources.end());
}

bool ObjectThumbnails::IsLive(const ObjectThumbnails* thumbnails) {
    const auto& sources = LiveThumbnailSources();
    return thumbnails != nullptr && std::find(sources.begin(), sources.end(), thumbnails) != sources.end();
}

bool ObjectThumbnails::Draw(HDC dc, const RECT& picture, PlayListEntry* object) {
    ProjektInfo* pi = view_->ThumbnailProject();
    if (pi == nullptr || object == nullptr || dc == nullptr || picture.right <= picture.left ||
        picture.bottom <= picture.top)
        return false;
    ProjektInfo* media = object->ple_Projekt;
    const uint32_t material = object->ple_SampleInfo != nullptr ? object->ple_SampleInfo->si_Flags : 0;
    // Pictures are drawn by the arranger's content drawing, which this
    // program does not have yet: their cells keep the picture area's fill.
    const IUnknown* reader = media != nullptr ? GetProjektReader(media) : nullptr;
    if ((material & SI_FLAG_VIDEO) == 0 || reader == nullptr) return false;
    const int64_t ms = PhotoOverviewThumbnailMs(object);
    if (ms < 0) return false;
    // A look first: a held frame, or one already asked for, costs no job.
    BitmapInfoHeader* frame = nullptr;
    HRESULT hr = RequestFrameThreaded(&frame, media, ms, 0, nullptr, 0, kPictureThumbnail, this);
    const auto asked = asked_.find({reader, ms});
    if (frame == nullptr && asked != asked_.end()) {
        // Ours is on its way (perhaps being read, when the cache no longer
        // counts it as waiting): its arrival draws this object's cells too.
        std::vector<PlayListEntry*>& waiting = asked->second.objects;
        if (std::find(waiting.begin(), waiting.end(), object) == waiting.end()) waiting.push_back(object);
        return false;
    }
    if (frame == nullptr && hr != FRAME_JOB_PENDING) {
        // Without the thumbnail worker a job would be read right here, in the
        // middle of painting: then the cell shows only what the cache holds.
        if (!IsThreadingFor(kThreadingThumbnails)) return false;
        auto* callback = new CThreadeGetFrameDrawItemCB(pi, this, view_);
        hr = RequestFrameThreaded(&frame, media, ms, 0, callback, kRequestQueue, kPictureThumbnail, this);
        callback->Release();
        if (frame == nullptr && SUCCEEDED(hr)) {
            ++counts_.queued;
            AskedFrame& entry = asked_[{reader, ms}];
            entry.media = media;
            entry.objects.assign(1, object);
        }
    } else if (frame == nullptr) {
        // Another job reads this frame and will not tell us: look again soon.
        const bool known = std::any_of(waiting_.begin(), waiting_.end(), [&](const WaitingFrame& w) {
            return w.objectId == object->ple_ID && w.ms == ms;
        });
        if (!known) waiting_.push_back(WaitingFrame{object->ple_ID, ms});
        if (!waitTimer_ && window_ != nullptr)
            waitTimer_ = ::SetTimer(window_, kWaitTimerId, kWaitTimerMs, nullptr) != 0;
    }
    if (frame == nullptr) return false;
    {
        std::lock_guard hold(BitmapDrawingLock());
        const auto* bits = reinterpret_cast<const uint8_t*>(frame) + frame->biSize;
        PaintVideo(GetDrawDib(media), dc, picture.left, picture.top, picture.right, picture.bottom, frame, bits, 0, 0,
                   frame->biWidth, std::abs(frame->biHeight), false);
    }
    ++counts_.drawn;
    return true;
}

void ObjectThumbnails::CheckWaiting() {
    // Each waiting frame is found again through its object, in one walk of
    // the view's track: an object that went takes its frame with it, and a
    // media project is only reached through an object that still uses it.
    std::vector<WaitingFrame> waiting = std::move(waiting_);
    waiting_.clear();
    std::sort(waiting.begin(), waiting.end(),
              [](const WaitingFrame& a, const WaitingFrame& b) { return a.objectId < b.objectId; });
    std::vector<WaitingFrame> still;
    ProjektInfo* pi = view_->ThumbnailProject();
    SampleInfo* track = pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
    for (auto* o = track != nullptr && !waiting.empty() ? ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList)
                                                        : nullptr;
         o != nullptr; o = ListNextAs(o)) {
        auto [from, to] = std::equal_range(waiting.begin(), waiting.end(), WaitingFrame{o->ple_ID, 0},
                                           [](const WaitingFrame& a, const WaitingFrame& b) { return a.objectId < b.objectId; });
        for (auto w = from; w != to; ++w) {
            if (o->ple_Projekt == nullptr) continue;
            BitmapInfoHeader* frame = nullptr;
            const HRESULT hr = RequestFrameThreaded(&frame, o->ple_Projekt, w->ms, 0, nullptr, 0, kPictureThumbnail, this);
            if (frame != nullptr)
                view_->RedrawObjectThumbnails(o);
            else if (hr == FRAME_JOB_PENDING)
                still.push_back(*w);
        }
    }
    // Redrawing may have asked for more while this ran.
    for (const WaitingFrame& w : waiting_) still.push_back(w);
    waiting_ = std::move(still);
    if (waiting_.empty() && waitTimer_) {
        if (window_ != nullptr) ::KillTimer(window_, kWaitTimerId);
        waitTimer_ = false;
    }
}

bool ObjectThumbnails::OnTimer(WPARAM id) {
    if (id != kWaitTimerId) return false;
    CheckWaiting();
    return true;
}

void ObjectThumbnails::Stop() {
    if (waitTimer_ && window_ != nullptr && ::IsWindow(window_)) ::KillTimer(window_, kWaitTimerId);
    waitTimer_ = false;
    waiting_.clear();
    asked_.clear();
    CancelFrameJobs(this, 0);
}

bool ObjectThumbnails::OnFrameArrived(IUnknown* reader, int64_t ms) {
    ProjektInfo* pi = view_->ThumbnailProject();
    if (pi == nullptr || reader == nullptr) return false;
    const auto asked = asked_.find({reader, ms});
    if (asked == asked_.end()) return false;
    // Delivered (or failed): a later paint may ask again.
    const std::vector<PlayListEntry*> objects = std::move(asked->second.objects);
    asked_.erase(asked);
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    bool found = false;
    for (PlayListEntry* o : objects) {
        // Only an object the track still holds is read; it may show another frame by now.
        if (!TrackHoldsObject(track, o)) continue;
        if (o->ple_Projekt == nullptr || GetProjektReader(o->ple_Projekt) != reader) continue;
        if (PhotoOverviewThumbnailMs(o) != ms) continue;
        found = true;
        ++counts_.arrived;
        view_->RedrawObjectThumbnails(o);
    }
    return found;
}
