#pragma once
// A title's place in the frame as a relative position (0..1 each way) within
// the frame or, with anti-cropping on, the project's title-safe area, and
// back. Horizontal 1 is the left end of the room the title can move in, 0 the
// right end; vertical 1 the top, 0 the bottom; 0.5 is centred.

#include <cstdint>

#include "engine/video/geometry/object_geometry.h"

struct PlayListEntry;
struct ProjektInfo;

// ple_TitleTextFlags movement bits.
inline constexpr uint32_t kTitleTicker = 0x10;
inline constexpr uint32_t kTitleRoll = 0x20;

// Where a title lands in a frame and how it is moved. The default works on a
// linear model until the geometry of titles measures their rendered pictures:
// the title is ple_SourceWidth x ple_SourceHeight pixels (unknown: no
// rectangle), centred, shifted by the position effects (6 right positive, 7 up
// positive) in units of the frame's width and height / 32767.
class TitleGeometry {
public:
    virtual ~TitleGeometry() = default;
    // False when the object's rectangle is not known.
    virtual bool ObjectRect(PlayListEntry* ple, FrameSize frame, double aspect, DoubleRect& rect);
    // Moves the left (top) edge there through the position effect, switching it on.
    virtual void SetLeft(PlayListEntry* ple, FrameSize frame, double aspect, double left);
    virtual void SetTop(PlayListEntry* ple, FrameSize frame, double aspect, double top);
};
// Null puts the default back.
void SetTitleGeometry(TitleGeometry* geometry);

// One query or change of a title's place. The object's curves of the size
// and position effects (6..10) are off while the geometry is asked and come
// back as they were.
class TitlePlacement {
public:
    // A size that is not positive takes the project's frame size, an aspect
    // outside 0.1..10 the project's display aspect.
    TitlePlacement(PlayListEntry* ple, int32_t width = -1, int32_t height = -1, double aspect = -1.0);

    // 0.5 without a switched-on position effect or when the title fills the
    // room; not limited to 0..1.
    double GetRelX() const;
    double GetRelY() const;
    double GetRelXClamped() const;
    double GetRelYClamped() const;
    // x limited to 0..1; nothing without an object, without room, or when
    // the title is wider (higher) than the frame.
    void SetRelX(float x);
    void SetRelY(float y);
    // Back to the nearest end when outside 0..1; never a ticker (X) or a roll (Y).
    void KeepInsideX();
    void KeepInsideY();
    // Both, only while anti-cropping (84) is on.
    void KeepInside();

    const DoubleRect& Frame() const { return frame_; }
    const DoubleRect& ObjectRect() const { return rect_; }

private:
    void Measure();

    PlayListEntry* ple_ = nullptr;
    ProjektInfo* project_ = nullptr;
    FrameSize size_{};
    double aspect_ = 0.0;
    DoubleRect frame_{};
    DoubleRect rect_{};
    bool known_ = false;
};

// Over the project's frame; the getters clamped.
double GetTitleRelX(PlayListEntry* ple);
double GetTitleRelY(PlayListEntry* ple);
void SetTitleRelX(PlayListEntry* ple, float x);
void SetTitleRelY(PlayListEntry* ple, float y);
// Called after a title was rendered into its picture cache.
void KeepTitleInsideSafeArea(PlayListEntry* ple, int32_t width, int32_t height, double aspect);
