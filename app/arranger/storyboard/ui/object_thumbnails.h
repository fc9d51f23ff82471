#pragma once
// The pictures of a view's video objects from the frame cache, shared by the
// photo overview and the storyboard. Drawing a cell only looks into the
// cache: a frame it does not hold is asked for without waiting, and when it
// arrives the view is told which object shows it, so that it draws only that
// object's cells again. A frame that another job is already reading (which
// will not call back here) is looked at again every 100 ms on the view's
// window timer until it is there. A frame asked for is not asked for again
// until it arrives, even while the cache is reading it; the objects whose
// cells wait for it are kept with the request, so an arrival finds them
// without walking the movie (and an object that went since is not read).
// A media project that goes is dropped from what is asked for; a frame
// waited for is found again through its object, never through a kept
// media pointer.
//
// The view owns one of these per window; the frame cache's callbacks act
// only while it lives and its view still shows the project they were asked
// for. User-interface thread.

#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/ui_types.h"

struct PlayListEntry;
struct ProjektInfo;

class IObjectThumbnailView {
public:
    // The movie whose objects the view shows (null: none).
    virtual ProjektInfo* ThumbnailProject() = 0;
    // The object's picture arrived: the view draws the object's visible cells again.
    virtual void RedrawObjectThumbnails(PlayListEntry* object) = 0;

protected:
    ~IObjectThumbnailView() = default;
};

class ObjectThumbnails {
public:
    // The timer id the view's window gets while frames are waited for.
    static constexpr UINT kWaitTimerId = 0x0F0A;

    struct Counts {
        int64_t drawn = 0;     // pictures drawn into cells
        int64_t queued = 0;    // frames asked for
        int64_t redrawn = 0;   // cells drawn again for an arrived frame
        int64_t arrived = 0;   // arrivals that found an object
    };

    explicit ObjectThumbnails(IObjectThumbnailView* view);
    ~ObjectThumbnails();
    ObjectThumbnails(const ObjectThumbnails&) = delete;
    ObjectThumbnails& operator=(const ObjectThumbnails&) = delete;

    // The window whose timer looks again at frames other jobs read.
    void SetWindow(HWND window) { window_ = window; }

    // Draws a video object's picture stretched into `picture` when the cache
    // holds it; otherwise asks for it (never reading it here). True when a
    // picture was drawn. Pictures and objects without a reader draw nothing.
    bool Draw(HDC dc, const RECT& picture, PlayListEntry* object);
    // A frame of `reader` at `ms` arrived: each object that asked for it and
    // still stands on the view's track showing it is handed to the view.
    // False when none does.
    bool OnFrameArrived(IUnknown* reader, int64_t ms);
    // The view's WM_TIMER: true when it was this timer.
    bool OnTimer(WPARAM id);
    // The window goes: the timer stops, nothing more is waited for, the
    // frames still asked for are no longer wanted.
    void Stop();

    // A redraw for an arrival drew a picture.
    void CountRedrawn() { ++counts_.redrawn; }
    const Counts& Thumbnails() const { return counts_; }

    // Whether a thumbnail source is still there (the callbacks ask).
    static bool IsLive(const ObjectThumbnails* thumbnails);
    // A media project goes: no source asks after its frames any more.
    static void ForgetMedia(ProjektInfo* media);

private:
    void CheckWaiting();

    IObjectThumbnailView* view_;
    HWND window_ = nullptr;
    Counts counts_;
    // A frame another job reads, by the object that showed it (its id: the
    // object may go meanwhile) and the frame's time.
    struct WaitingFrame {
        uint64_t objectId;
        int64_t ms;
    };
    std::vector<WaitingFrame> waiting_;
    // Frames this source asked for whose arrival has not come yet, by the
    // media's reader and the frame's time: the media (compared, never read)
    // and the objects whose cells wait for it (read only while the view's
    // track still holds them).
    struct AskedFrame {
        ProjektInfo* media = nullptr;
        std::vector<PlayListEntry*> objects;
    };
    std::map<std::pair<const IUnknown*, int64_t>, AskedFrame> asked_;
    bool waitTimer_ = false;
};
