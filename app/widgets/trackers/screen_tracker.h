#pragma once
// The quadrangle tracker over the whole screen, for choosing the area a
// screen capture takes: a topmost pop-up covering the virtual screen shows
// the area as a hatched 6-pixel frame with its handles, the aspect ratio
// leaves out that frame, and the size can snap to the standard capture sizes
// of the capture's video format. The shape is in the pop-up's client
// coordinates, whose origin is the virtual screen's top-left corner.

#include <cstdint>
#include <vector>

#include "app/widgets/trackers/quadrangle_tracker.h"
#include "platform/base/guid.h"

// The video subtype whose capture sizes are the MPEG-2 ones.
inline constexpr GUID kMpeg2VideoSubtype = {0xE06D8026, 0xDB46, 0x11CF, {0xB4, 0xD1, 0x00, 0x80, 0x5F, 0x6C, 0xBB, 0xEA}};
// Sizes include a 3-pixel frame on every side of the captured area.
inline constexpr int kScreenTrackerFrame = 6;

struct CaptureSize {
    int32_t width;
    int32_t height;
    bool operator==(const CaptureSize&) const = default;
};

// The entry of the ascending list that (w, h) snaps to; false for an empty list.
bool SnapToSizeList(const std::vector<CaptureSize>& list, int w, int h, int* outW, int* outH);

// TrackKeepAspect with the size snapped to the tracker's list (`user` is a
// CQuadrangleScreenTracker); an empty list gives back the previous shape and -1.
int TrackKeepAspectSnapped(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user, bool firstStep);

class CQuadrangleScreenTracker;

class CScreenTrackerWnd : public CTrackerWnd {
public:
    CScreenTrackerWnd(CQuadrangleScreenTracker* tracker, CWnd* owner, CWnd* parent);
    // The topmost tool pop-up over the virtual screen, owned by the parent (else the owner).
    bool Create();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CQuadrangleScreenTracker* tracker_;
    CWnd* parent_;
};

class CQuadrangleScreenTracker : public CQuadrangleTracker {
public:
    // The capture dialog's settings are kept, not used; `redrawWindow` is
    // what a redraw repaints (the owner when null).
    CQuadrangleScreenTracker(void* captureSettings, CWnd* redrawWindow);
    // The pop-up goes while this tracker is still whole.
    ~CQuadrangleScreenTracker() override { DestroyTrackerWnd(); }

    int HitTest(int x, int y) override { return HitTestHandles(x, y); }
    // Stores the ratio, rebuilds the size list for it (entries beyond the
    // desktop left out) and refits the shape.
    double SetAspectRatio(double ratio) override;
    void SetKeepAspect(bool keep) override;
    // Handles grabbed 6 pixels early at the left and top and 12 at the right
    // and bottom; the inside 5 pixels beyond every corner.
    int HitTestHandles(int x, int y) override;
    bool CreateTrackerWnd(CWnd* owner) override { return CreateTrackerWndWithParent(owner, nullptr); }
    void SetOwner(CWnd*, CWnd*) override {}

    virtual void SetSnapToSizes(bool snap) { snap_ = snap; }
    virtual bool GetSnapToSizes() { return snap_; }
    virtual const std::vector<CaptureSize>& GetSizeList() { return sizes_; }
    // The size list of the format: the MPEG-2 sizes or the standard ones.
    virtual void SetMediaSubtype(const GUID& subtype);
    virtual bool CreateTrackerWndWithParent(CWnd* owner, CWnd* parent);

protected:
    HRGN OutlineRegion(const CQuadrangle& shape) override;
    void ApplyRegion(HRGN region) override;
    void RedrawOwner(CWnd* owner) override;

private:
    void Refit();

    void* captureSettings_;
    CWnd* redrawWindow_;
    std::vector<CaptureSize> sizes_;
    GUID subtype_{};
    bool snap_ = false;
};
