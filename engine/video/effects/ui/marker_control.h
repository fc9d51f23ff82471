#pragma once
// The key-frame timeline's marker control as its logic: rows of markers over
// the time span of one range object, their layout, zoom and scroll, the
// mouse (presses, drags after a threshold, releases, the positioner's cursor
// handle), the keys and the key-frame commands. What the control reports
// goes to its parent timeline control. It paints into an off-screen surface
// of its client size: the rows into a cached layer a cursor move only copies,
// then the positioner strip and the cursor.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gdi/gdi.h"

#include "engine/video/effects/effect_items.h"
#include "engine/video/effects/marker_data.h"

class IRangeObject;
class CQZDCLayer;

namespace vidcraft::video::effects {

// Style bits of the marker control.
inline constexpr uint32_t kMarkerStartText = 0x1;
inline constexpr uint32_t kMarkerEndText = 0x2;
inline constexpr uint32_t kMarkerCursorText = 0x4;
inline constexpr uint32_t kMarkerSelectedText = 0x8;
inline constexpr uint32_t kMarkerLengthText = 0x10;
inline constexpr uint32_t kMarkerInnerLines = 0x20;
inline constexpr uint32_t kMarkerRangeBackground = 0x40;
inline constexpr uint32_t kMarkerPositioner = 0x80;
inline constexpr uint32_t kMarkerEditable = 0x100;
inline constexpr uint32_t kMarkerTimeGrid = 0x200;
inline constexpr uint32_t kMarkerStartCursorLine = 0x400;

// A press must be held this long before a move drags markers.
inline constexpr uint32_t kMarkerDragDelayMs = 100;

inline constexpr int kMarkerKeyDelete = 0x2E;
inline constexpr int kMarkerKeyC = 'C';
inline constexpr int kMarkerKeyV = 'V';

// The timeline control around the marker control and its listeners.
class IMarkerControlParent {
public:
    virtual ~IMarkerControlParent() = default;
    // A press started a drag on a marker at this global position.
    virtual void OnMarkerPressed(int32_t /*global*/) {}
    virtual void OnCursorDragged(int32_t /*global*/) {}
    virtual void OnCursorSet(int32_t /*global*/) {}
    virtual void OnMarkerDragged(int32_t /*position*/) {}
    virtual void OnDragFinished() {}
    virtual bool IsCtrlDown() { return false; }
};

// The overview page's key-frame clipboard operations reached by the keys.
class IKeyframeClipboardPage {
public:
    virtual ~IKeyframeClipboardPage() = default;
    virtual void CopyKeyframes() = 0;
    virtual void PasteKeyframes() = 0;
    virtual void DeleteKeyframes() = 0;
};

// The colours the control paints with. Each skin image is drawn as a fill
// of its colour stretched over the image's rectangle.
struct MarkerPaintColours {
    COLORREF background = RGB(0, 0, 0);
    COLORREF rowBackground = RGB(48, 48, 48);
    COLORREF rangeBackground = RGB(64, 64, 96);
    COLORREF marker = RGB(200, 200, 200);
    COLORREF selectedMarker = RGB(255, 200, 0);
    COLORREF startMarker = RGB(0, 200, 0);
    COLORREF endMarker = RGB(200, 0, 0);
    COLORREF positioner = RGB(80, 80, 80);
    COLORREF cursor = RGB(0, 0, 255);
    COLORREF startCursor = RGB(255, 0, 255);
};

// The grey of the dotted lines at the range's inner start and end.
inline constexpr COLORREF kMarkerInnerLineColour = RGB(100, 100, 100);

class CTimeLineMarkerCtrl {
public:
    struct Row {
        std::shared_ptr<ITimeLineMarkerData> data;
        TimeLineView view;
    };

    CTimeLineMarkerCtrl(int width, int height);
    ~CTimeLineMarkerCtrl();
    CTimeLineMarkerCtrl(const CTimeLineMarkerCtrl&) = delete;
    CTimeLineMarkerCtrl& operator=(const CTimeLineMarkerCtrl&) = delete;

    void SetParent(IMarkerControlParent* parent) { parent_ = parent; }
    void SetStyle(uint32_t style) {
        style_ = style;
        Invalidate();
    }
    uint32_t Style() const { return style_; }
    // Skin sizes: the marker image width (its half, rounded up, is the row
    // margin), the positioner strip's height and the cursor image.
    void SetSkinSizes(int markerWidth, int positionerHeight, int cursorWidth, int cursorHeight);
    void SetClientSize(int width, int height);

    void AddRow(const std::shared_ptr<ITimeLineMarkerData>& row, int height);
    // While a walk over the rows deletes markers the removal waits for its end.
    void RemoveRow(ITimeLineMarkerData* row);
    void RemoveAllRows();
    void SetRange(IRangeObject* range);
    IRangeObject* Range() const { return range_; }
    void SetZoom(float zoom, float scroll, bool redraw);
    double GetZoom() const;
    // The height that shows every visible row (and the positioner strip).
    int FitHeight() const;
    void RefreshRows();
    void RequestFastRedraw();
    void ClearCurrentMarker();
    bool SelectFirstMarker();
    bool SelectLastMarker();
    bool SelectMarkerAt(int32_t global);
    void DeleteSelectedMarkers();
    void SelectNextMarker() { StepMarker(true); }
    void SelectPreviousMarker() { StepMarker(false); }

    void SetPaintColours(const MarkerPaintColours& colours);
    void SetBackgroundColour(COLORREF colour);
    // Paints the control into its off-screen surface and answers that
    // surface (null when the client is empty or no surface can be made).
    // After a fast-redraw request with an unchanged cache no row is drawn
    // and no marker walked: the cached rows layer and positioner strip are
    // copied and only the start cursor line and the cursor drawn anew.
    HDC Paint();
    HDC Surface() const { return surface_; }
    bool HasRowsLayer() const { return rowsLayer_ != nullptr; }

    void OnLButtonDown(TimeLinePoint pt);
    void OnMouseMove(TimeLinePoint pt);
    void OnLButtonUp(TimeLinePoint pt);
    void OnLButtonDblClk(TimeLinePoint pt);
    // Ctrl+C, Ctrl+V and Delete go to the overview page's clipboard when
    // there is one; true when the key was consumed.
    bool PreTranslateKeyDown(int key, bool ctrl, IKeyframeClipboardPage* page);

    const std::vector<Row>& Rows() const { return rows_; }
    const TimeLineView& Header() const { return header_; }
    int32_t CurrentMarker() const { return currentMarker_; }
    bool HasCurrentMarker() const { return hasCurrentMarker_; }
    bool IsCaptured() const { return captured_; }
    int Invalidations() const { return invalidations_; }
    int ImmediateRedraws() const { return redraws_; }
    int MarkerHalfWidth() const { return half_; }

private:
    int AvailableHeight() const;
    int TopOffset() const { return (style_ & kMarkerPositioner) != 0 ? positionerHeight_ : 0; }
    void LayoutRow(size_t index, Row& row, int height, const int* top);
    void ResetSpan(Row& row);
    void HeaderToRange();
    bool Skipped(ITimeLineMarkerData& row, bool ctrl) const;
    bool OnCursorHandle(TimeLinePoint pt) const;
    int32_t HeaderTime(TimeLinePoint pt) const;
    void StepMarker(bool next);
    void RemoveQueued();
    // Any change that needs a full repaint also makes the cached layers stale.
    void Invalidate() {
        ++invalidations_;
        layersStale_ = true;
    }
    bool MakeSurface();
    void ReleaseSurface();
    void Fill(const RECT& rect, COLORREF colour);
    void VerticalLine(int x, int top, int bottom, int penStyle, COLORREF colour);
    void DrawRow(Row& row);
    void DrawPositioner();
    // Keeps `layer` a copy of the surface's `rect`: a layer is made once for
    // each size, and later full paints copy into the one kept.
    void KeepLayer(std::unique_ptr<CQZDCLayer>& layer, const RECT& rect);
    void RedrawNow() {
        ++redraws_;
        layersStale_ = true;
    }

    IMarkerControlParent* parent_ = nullptr;
    IRangeObject* range_ = nullptr;
    TimeLineView header_;
    int32_t currentMarker_ = 0;
    bool hasCurrentMarker_ = false;
    bool markerMouse_ = false;
    bool positionerDrag_ = false;
    bool fastRedraw_ = false;
    bool dragStarted_ = false;
    bool hitExclusiveB_ = false;
    bool hitExclusiveA_ = false;
    bool moved_ = false;
    bool captured_ = false;
    uint32_t pressTime_ = 0;
    uint32_t style_ = 0;
    int width_;
    int height_;
    int half_ = 5;
    int markerWidth_ = 10;
    int positionerHeight_ = 0;
    int cursorWidth_ = 9;
    int cursorHeight_ = 9;
    std::vector<Row> rows_;
    bool ownHeights_ = false;
    bool removalDeferred_ = false;
    std::vector<ITimeLineMarkerData*> queued_;
    MarkerPaintColours colours_;
    HDC surface_ = nullptr;
    HBITMAP surfaceBitmap_ = nullptr;
    HGDIOBJ surfacePrevious_ = nullptr;
    int surfaceWidth_ = 0;
    int surfaceHeight_ = 0;
    std::unique_ptr<CQZDCLayer> rowsLayer_;
    std::unique_ptr<CQZDCLayer> stripLayer_;
    bool layersStale_ = true;
    int invalidations_ = 0;
    int redraws_ = 0;
};

}  // namespace vidcraft::video::effects
