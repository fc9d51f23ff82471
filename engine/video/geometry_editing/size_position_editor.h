#pragma once
// The editing model behind the size, position, crop and corner pages of an
// object (CSizePos). For one object at one arrangement position it keeps the
// object's destination rectangle in the output frame, its crop rectangle in
// the source, the display aspect that size edits keep and the rectangle of
// the preview picture on screen; converts rectangles and quadrangles between
// frame pixels, percent and view pixels; writes edits back into the object's
// size, position, crop and corner effects as values or as curve points; and
// keeps a key-frame group over the object's twelve size and position curves.
// It draws nothing and owns no window; user-interface thread only.
//
// Rectangles are (left, top, right, bottom) with exclusive right and bottom.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/video/geometry_editing/handle_drags.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/object_quads.h"

struct ObjectCurve;
struct PlayListEntry;
struct ProjektInfo;
struct SampleInfo;

// Units of rectangles and quadrangles.
inline constexpr int32_t kSizePosFrameUnits = 0;    // frame pixels (crops: source pixels)
inline constexpr int32_t kSizePosPercentUnits = 1;  // percent of the frame (crops: of the source)
inline constexpr int32_t kSizePosViewUnits = 2;     // view pixels on the preview picture

// CSizePos::options
inline constexpr uint32_t kSizePosPreviewFrameSize = 1;      // the preview's frame size, not pi_Res
inline constexpr uint32_t kSizePosCropThroughPlacement = 2;  // view crops shown through the placement

// Drag handles of crop editing.
inline constexpr int32_t kCropHandleNone = -1;
inline constexpr int32_t kCropHandleMove = 8;

// SetCropRect flags.
inline constexpr uint32_t kCropFollow = 1;     // the destination follows the crop's edges
inline constexpr uint32_t kCropKeepInside = 2; // moved into the source without resizing

// GetDestRectInUnits answers this for unsupported position units.
inline constexpr int32_t kSizePosBadUnits = 0x7FFFFFFF;

// Key ranges of a curve (oc_Flags).
inline constexpr uint32_t kCurveHasRanges = 0x08;
inline constexpr uint32_t kCurveRangeMode = 0x80;

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;
    bool operator==(const IntPoint&) const = default;
};

// Corners left-top, right-top, right-bottom, left-bottom.
struct IntQuad {
    IntPoint pt[4];
    bool operator==(const IntQuad&) const = default;
};

// The twelve size and position curve ids: 6, 7, 9, 10, 8, 11, 101-104, 105, 106.
const int32_t* GetSizePosCurveIds();
int32_t GetSizePosCurveCount();

// The effects 46 (horizontal) and 45 (vertical) mirror the rectangle in a W x H frame; its own inverse.
DibRect MirrorRect(const PlayListEntry* object, int32_t width, int32_t height, const DibRect& rect);
// Edge vectors 1 - 0, 2 - 1, 2 - 3, 3 - 0: equal for quadrangles that differ by a translation only.
IntQuad QuadEdges(const IntQuad& quad);
// A drag handle (0-7) after the given quarter turns; 8, -1 and others unchanged.
int32_t RotateHandleForTurns(int32_t handle, int32_t turns);
// FitRectToAspect flags for a crop drag from p to n by the handle.
uint32_t HandleToFitFlags(const DibRect& n, const DibRect& p, int32_t handle);
// Holds the edges the handle does not move at p's and the moved ones inside a source of that size.
void ConstrainDrag(DibRect* rect, const DibRect& previous, int32_t handle, FrameSize source);
// Percent rectangles (0-100) of a size: (0, 0, 0, 0) unless both sides are positive.
DibRect FrameToPercent(const DibRect& rect, FrameSize size);
// Back to pixels; edges equal to the reference's percent keep the reference's
// pixels, and an unchanged width or height keeps the reference's exactly.
DibRect PercentToFrame(const DibRect& percent, FrameSize size, const DibRect& reference);

class CSizePos {
public:
    CSizePos();
    ~CSizePos();
    CSizePos(const CSizePos&) = delete;
    CSizePos& operator=(const CSizePos&) = delete;

    // Binds to the object: the project and track default to those holding it,
    // a position <= 0 to the object's start.
    void Init(PlayListEntry* object, ProjektInfo* project = nullptr, SampleInfo* track = nullptr,
              int32_t position = 0);

    // Frame and view.
    FrameSize GetFrameSize() const;
    void SetViewRect(const DibRect& rect);
    DibRect FrameToView(const DibRect& rect) const;
    DibRect ViewToFrame(const DibRect& rect) const;

    // Destination rectangle.
    DibRect GetDestRect() const;
    DibRect GetDestRectInUnits(int32_t positionUnits, int32_t sizeUnits) const;
    DibRect ComputeDestRect(const DibRect& rect, int32_t positionUnits, int32_t sizeUnits, uint32_t fitFlags);
    void SetDestRectInUnits(const DibRect& rect, int32_t positionUnits, int32_t sizeUnits, uint32_t fitFlags);
    void SetDestRectAt(const DibRect& rect, int32_t position, int32_t positionUnits, int32_t sizeUnits,
                       uint32_t fitFlags, uint32_t curveFlags);
    void ApplyDestRect();
    double GetAspect();

    // Crop rectangle.
    DibRect GetCropRectInUnits(int32_t units) const;
    DibRect CropRectFromUnits(const DibRect& rect, int32_t units) const;
    void FitSrcRectToSrcImage(DibRect* rect, double aspect, int32_t handle) const;
    DibRect EditCropRect(const DibRect& viewRect, double aspect, int32_t handle, DibRect reference) const;
    void SetCropRectFromUnits(const DibRect& viewRect, double aspect, int32_t handle, const DibRect& reference,
                              uint32_t cropFlags);
    void FitCropToAspect(const DibRect& rect, double aspect, int32_t units, uint32_t cropFlags, uint32_t fitFlags);
    void SetCropRect(const DibRect& rect, uint32_t cropFlags);
    void ClampToSource(DibRect* rect) const;
    DibRect GetFullSourceRectForCrop(const DibRect& crop) const;
    DibRect GetFrameRectAsSource(const DibRect& frameRect) const;
    uint32_t HandleToHandleWord(int32_t handle, bool plain) const;
    DibRect CropRectToView(const DibRect& rect) const;
    DibRect ViewToCropRect(const DibRect& rect) const;

    // Quadrangles.
    CDblQuad GetQuad() const;
    IntQuad GetQuadInUnits(int32_t units) const;
    IntQuad ConvertToDstQuad(const IntQuad& quad, int32_t units, const IntQuad& reference) const;
    IntQuad ConvertFromDstQuad(int32_t units, const IntQuad& quad) const;
    void SetDestQuad(const IntQuad& quad, int32_t units, uint32_t handleWord);
    void SetDestQuadAt(const IntQuad& quad, int32_t position, int32_t units, uint32_t handleWord,
                       uint32_t curveFlags);

    // The topmost object under a point (frame or view units); null for other units or without a project.
    PlayListEntry* FindObjectAt(IntPoint point, int32_t position, int32_t units) const;

    // Key-frame group over the twelve curves of the object and its track.
    // Positions are arrangement positions.
    void CreateKeyframeGroup();
    void DeleteKeyframeGroup();
    bool HasKeyframeGroup() const { return group_ != nullptr; }
    int32_t GetKeyframeCount() const;
    int32_t GetFirstKeyframe(uint32_t* flags) const;
    int32_t GetLastKeyframe(uint32_t* flags) const;
    int32_t GetNextKeyframe(int32_t position, uint32_t* flags) const;
    int32_t GetPreviousKeyframe(int32_t position, uint32_t* flags) const;
    int32_t SelectKeyframeAt(int32_t position);
    void ClearKeySelection();
    bool GetFirstSelectedKeyframe(int32_t* position) const;
    bool GetNextSelectedKeyframe(int32_t after, int32_t* position) const;
    bool MoveKeyframe(int32_t from, int32_t to);
    void DeleteKeyframeAt(int32_t position);
    void RemoveAllKeyframes();
    void SetCurvesActive(bool on);
    int32_t SetCurveFlags(uint32_t flags);
    void ClearKeyFlags(uint32_t flags);
    uint32_t GetCurveFlags() const;
    int32_t SetRangeMode(bool on);
    bool AnyCurveInRangeMode() const;
    bool AnyCurveHasRanges() const;
    void RefreshRelativePositions();

    // Set by Init (and the writes); the page sets options, keepAspect and viewRect.
    PlayListEntry* object = nullptr;
    ProjektInfo* project = nullptr;
    SampleInfo* track = nullptr;
    int32_t position = 0;
    uint32_t options = 0;
    DibRect viewRect{0, 0, 0, 0};
    DibRect cropRect{0, 0, 0, 0};
    DibRect destRect{0, 0, 0, 0};
    bool keepAspect = false;
    double aspect = 0.0;
    bool aspectDirty = false;

private:
    struct MergedKey {
        int32_t position;
        uint32_t flags;  // bit 0: selected
    };
    struct KeyframeGroup {
        std::vector<int32_t> ids;
        std::vector<MergedKey> keys;  // ascending, one per position
    };

    double ProjectAspect() const;
    double PixelAspect() const;
    FrameSize SourceSize() const;
    uint32_t Turns() const;
    bool CanWrite() const;
    DibRect UneffectedRect() const;
    void FollowCrop(const DibRect& now, const DibRect& old);
    void BuildMergedKeys();
    void AfterCurveWrite(uint32_t curveFlags);
    // The drag of quadrangle `q` (in units `u`) with handle code `m` as the
    // handle writers take it; the dragged quadrangle is mirrored like the object.
    HandleDrag PrepareDrag(const IntQuad& q, int32_t u, uint32_t m) const;
    // After a free drag the remembered aspect follows the new rectangle.
    void FollowDraggedAspect(uint32_t m);
    std::vector<ObjectCurve*> ObjectCurves() const;
    const MergedKey* FindKey(int32_t position) const;

    std::unique_ptr<KeyframeGroup> group_;
};
