#pragma once
// The quadrangle tracker: a four-cornered shape with eight square handles
// over a window (the owner) that the user moves as a whole or drags by a
// corner or side, with a minimum size, an optional aspect ratio, a rectangle
// mode and drag callbacks that may constrain or veto each step. The drag is
// a modal loop with the mouse captured for the owner; Escape, the right
// button or a lost capture end it without change. Its visible part, the
// tracker window, is a window shaped to the outline and the handles.

#include <cstdint>

#include "app/widgets/trackers/quadrangle.h"
#include "platform/afx/wnd.h"
#include "platform/ui/cursors.h"

class CQuadrangleTracker;

// Track flags.
inline constexpr uint32_t TRACK_ALLOW_INVERT = 1;  // the minimum size is a distance; the shape may flip
inline constexpr uint32_t TRACK_RECTANGLE = 2;     // corners and sides keep the shape a rectangle
inline constexpr uint32_t TRACK_KEEP_INSIDE = 16;  // aspect drags stay inside the tracker window

// Handles: 0..3 the corners from the top-left clockwise, 4..7 the sides
// (top, right, bottom, left), 8 the inside, -1 nothing.
inline constexpr int kHandleInside = 8;

// A drag step: the handle, the shape before the step, the new shape (to be
// changed), the caller's data and whether this is a rubber band's first
// step. 0 leaves the step to the tracker's own adjustment.
using QuadrangleTrackCallback = int (*)(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user,
                                        bool firstStep);

// Keeps the bottom width and the left height at the tracker's minimum
// (`user` is the tracker): a step below it gives back that axis. Always 1.
int TrackKeepMinSize(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user, bool firstStep);
// Keeps the tracker's aspect ratio (`user` is the tracker, null: 1) with the
// corner or side opposite the handle fixed; 0 for a shape without width or
// height, no ratio or a negative size.
int TrackKeepAspect(int handle, const CQuadrangle& previous, CQuadrangle& shape, void* user, bool firstStep);

// Puts a shape of width x height in place of `shape` with the corner or side
// opposite the handle fixed (sides centred on the tracker's anchor) and,
// with TRACK_KEEP_INSIDE, inside the tracker window; 0 for a negative size.
int PlaceAspectShape(int handle, CQuadrangle& shape, int width, int height, CQuadrangleTracker* tracker);

// The side of the handles: the profile value "oleinplaceborderwidth" of
// section "windows", 4 when it is missing.
int GetTrackerHandleSize();

// The pixels between two nested quadrangles (the region the caller owns).
HRGN QuadRingRegion(const CQuadrangle& outer, const CQuadrangle& inner);

// The tracker's visible part.
class CTrackerWnd : public CWnd {
public:
    CTrackerWnd(DWORD style, CQuadrangleTracker* tracker, CWnd* owner) : style_(style), tracker_(tracker), owner_(owner) {}
    // Over the owner's client rectangle, at the top of the z-order.
    bool Create();
    CWnd* Owner() const { return owner_; }
    // The window class "QzTrackerWnd" (registered once).
    static bool RegisterTrackerClass();

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint(HDC dc);
    DWORD style_;
    CQuadrangleTracker* tracker_;
    CWnd* owner_;
};

class CQuadrangleTracker {
public:
    explicit CQuadrangleTracker(DWORD windowStyle = WS_POPUP, CWnd* defaultOwner = nullptr);
    virtual ~CQuadrangleTracker();
    CQuadrangleTracker(const CQuadrangleTracker&) = delete;
    CQuadrangleTracker& operator=(const CQuadrangleTracker&) = delete;

    // -1 outside the true rectangle, else HitTestHandles.
    virtual int HitTest(int x, int y);
    virtual double SetAspectRatio(double ratio);
    virtual CTrackerWnd* GetTrackerWnd() { return window_; }
    virtual void Redraw() { Draw(quadrangle_, nullptr, owner_); }
    virtual uint32_t GetTrackFlags() { return trackFlags_; }
    virtual void SetLocked(bool locked) {
        locked_ = locked;
        Redraw();
    }
    virtual bool IsLocked() { return locked_; }
    virtual void SetAnchorValid(bool valid) { anchorValid_ = valid; }
    virtual bool IsAnchorValid() { return anchorValid_; }
    virtual POINT GetAnchor() { return anchor_; }
    // Only while no anchor is valid; then it is.
    virtual void SetAnchor(POINT anchor);
    virtual void SetKeepAspect(bool keep);
    virtual bool GetKeepAspect() { return keepAspect_; }
    virtual void SetMinSize(SIZE size) { minSize_ = size; }
    virtual SIZE GetMinSize() { return minSize_; }
    // Shapes the tracker window to the outline and the visible handles and
    // redraws it and the owner; remembers the shape as last drawn.
    virtual void Draw(const CQuadrangle& shape, CDC* dc, CWnd* owner);
    // The minimum size and the aspect ratio applied to the values the handle changes.
    virtual void AdjustHandle(int handle, CQuadrangle& shape, uint32_t flags);
    virtual void OnChangedQuadrangle(const CQuadrangle& /*previous*/) {}
    // Bit n for handle n.
    virtual uint32_t GetHandleMask(bool rubberBand);
    virtual int HitTestHandles(int x, int y);
    virtual int GetHandleSize() { return handleSize_; }
    virtual bool CreateTrackerWnd(CWnd* owner);
    virtual void DestroyTrackerWnd();
    virtual void SetOwner(CWnd* current, CWnd* owner);

    void SetQuadrangle(const CQuadrangle& shape, bool show);
    const CQuadrangle& GetQuadrangle() const { return quadrangle_; }
    const CQuadrangle& LastDrawn() const { return lastDrawn_; }
    void GetColors(COLORREF* handles, COLORREF* second) const;
    void SetColors(COLORREF handles, COLORREF second);
    // The bounding rectangle united with the visible handles.
    RECT GetTrueRect();
    RECT GetHandleRect(int handle);
    HCURSOR GetHandle(int index) const;
    void SetHandle(int index, HCURSOR cursor);
    double GetAspectRatio() const { return aspect_; }
    bool IsRubberBand() const { return rubberBand_; }
    CWnd* GetOwner() const { return owner_; }

    // The drag from (x, y) in the owner's client area; true when the shape changed.
    bool Track(CWnd* owner, int x, int y, uint32_t flags, QuadrangleTrackCallback callback, void* user);
    // A new rectangle spanned from (x, y); true when one was drawn.
    bool TrackRubberBand(CWnd* owner, int x, int y, bool allowInvert, QuadrangleTrackCallback callback, void* user);
    void MoveTrackerWnd(const RECT& ownerClient);
    void ShowTrackerWnd(bool show);

protected:
    // The outline band of the tracker window's shape (one pixel here).
    virtual HRGN OutlineRegion(const CQuadrangle& shape);
    // Adds the visible handles (unless locked), shapes the window and redraws it.
    virtual void ApplyRegion(HRGN region);
    virtual void RedrawOwner(CWnd* owner);
    void SetTrackerWnd(CTrackerWnd* window, CWnd* owner) {
        window_ = window;
        owner_ = owner;
    }
    bool HitsHandle(int handle, int x, int y, int growLeftTop, int growRightBottom);

    struct Modify {
        int index[4] = {-1, -1, -1, -1};  // primary x, primary y, partner x, partner y (into the eight values)
    };
    Modify GetModifyPointers(int handle, uint32_t flags) const;
    void AdjustToMinSize(CQuadrangle& shape, int index);
    void AdjustAspect(int handle, CQuadrangle& shape);
    bool TrackHandle(int handle, CWnd* owner, int x, int y, QuadrangleTrackCallback callback, void* user);

    SIZE minSize_{20, 20};
    int handleSize_;
    uint32_t trackFlags_ = 0;
    COLORREF colors_[2] = {RGB(255, 255, 255), RGB(255, 255, 255)};
    double aspect_ = -1.0;
    bool keepAspect_ = false;
    bool anchorValid_ = false;
    POINT anchor_{0, 0};
    CQuadrangle quadrangle_;
    CQuadrangle lastDrawn_;
    bool rubberBand_ = false, changedInStep_ = false, finishing_ = false, allowInvert_ = false;
    CTrackerWnd* window_ = nullptr;
    DWORD windowStyle_;
    CWnd* owner_ = nullptr;
    CWnd* defaultOwner_;
    HCURSOR cursors_[10] = {};
    bool visible_ = true, locked_ = false;
    RECT ownerClient_{0, 0, 0, 0};
};
