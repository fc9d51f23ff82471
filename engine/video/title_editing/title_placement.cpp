/*
 * Turns a title's pixel rectangle into a relative position and back. A TitlePlacement settles the
 * project, frame size, aspect and the area the title may move in, then measures the title's
 * rectangle. The getters work from that stored measurement, while the setters move the title
 * through the geometry and measure again. The geometry is one replaceable object shared by all
 * placements, by default the linear model here.
 */
#include "engine/video/title_editing/title_placement.h"

#include <algorithm>
#include <cmath>

#include "model/arrangement/object_curves.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"

namespace {

constexpr int32_t kSizePosCurves[] = {RFX_X_POSITION, RFX_Y_POSITION, RFX_Z_POSITION, RFX_WIDTH, RFX_HEIGHT};

// The size and position curves off for the lifetime of the guard.
class CurvesOff {
public:
    // Notes which curves were on before switching them off, so that the destructor brings back
    // just those and a curve that was off stays off.
    explicit CurvesOff(PlayListEntry* ple) : ple_(ple) {
        if (ple_ == nullptr) return;
        for (size_t i = 0; i < std::size(kSizePosCurves); ++i) {
            was_[i] = ORFXIsActive(ple_, kSizePosCurves[i]);
            if (was_[i]) ORFXSetActive(ple_, kSizePosCurves[i], false);
        }
    }
    ~CurvesOff() {
        if (ple_ == nullptr) return;
        for (size_t i = 0; i < std::size(kSizePosCurves); ++i)
            if (was_[i]) ORFXSetActive(ple_, kSizePosCurves[i], true);
    }
    // Not copyable: a copy's destructor would switch the curves on while the first guard still
    // needs them off.
    CurvesOff(const CurvesOff&) = delete;
    CurvesOff& operator=(const CurvesOff&) = delete;

private:
    PlayListEntry* ple_;
    bool was_[std::size(kSizePosCurves)] = {};
};

// Shifts are stored in 1/32767 of the frame, rounded to the nearest step: 0.5 gives 16383.5 and so
// 16384.
int32_t FactorToValue(double factor) {
    return static_cast<int32_t>(std::clamp(std::lround(factor * 32767.0), -2147483647L, 2147483647L));
}

TitleGeometry g_linear;
// Not owned: a geometry set from outside has to live until another one, or null, is set.
TitleGeometry* g_geometry = &g_linear;

}  // namespace

bool TitleGeometry::ObjectRect(PlayListEntry* ple, FrameSize frame, double aspect, DoubleRect& rect) {
    (void)aspect;
    if (ple == nullptr || ple->ple_SourceWidth <= 0 || ple->ple_SourceHeight <= 0) return false;
    const double w = ple->ple_SourceWidth, h = ple->ple_SourceHeight;
    // A 320 wide title in a 720 wide frame is centred at left 200; an X value of -4551 shifts it
    // by about -100, to left 100.
    const double left = (frame.width - w) / 2 + SFXGetValue(ple, RFX_X_POSITION) / 32767.0 * frame.width;
    // The shift is subtracted because positive Y values move up while pixel rows count downwards.
    const double top = (frame.height - h) / 2 - SFXGetValue(ple, RFX_Y_POSITION) / 32767.0 * frame.height;
    rect = {left, top, left + w, top + h};
    return true;
}

void TitleGeometry::SetLeft(PlayListEntry* ple, FrameSize frame, double aspect, double left) {
    (void)aspect;
    if (ple == nullptr || frame.width <= 0) return;
    // The inverse of ObjectRect: left 100 for the 320 wide title gives (100 - 200) / 720 = -0.139,
    // stored as -4551.
    const double factor = (left - (frame.width - ple->ple_SourceWidth) / 2.0) / frame.width;
    SFXSetValue(ple, RFX_X_POSITION, FactorToValue(factor), 1);
}

void TitleGeometry::SetTop(PlayListEntry* ple, FrameSize frame, double aspect, double top) {
    (void)aspect;
    if (ple == nullptr || frame.height <= 0) return;
    const double factor = ((frame.height - ple->ple_SourceHeight) / 2.0 - top) / frame.height;
    SFXSetValue(ple, RFX_Y_POSITION, FactorToValue(factor), 1);
}

void SetTitleGeometry(TitleGeometry* geometry) { g_geometry = geometry ? geometry : &g_linear; }

TitlePlacement::TitlePlacement(PlayListEntry* ple, int32_t width, int32_t height, double aspect) : ple_(ple) {
    if (ple_ == nullptr) return;
    project_ = FindVirtualProjektOfObject(ple_);
    // One missing measure replaces both, so width and height come from the same source.
    if ((width <= 0 || height <= 0) && project_ != nullptr) {
        width = project_->pi_Res[0];
        height = project_->pi_Res[1];
    }
    // The negated range test also catches NaN, which fails both comparisons. Without a project the
    // aspect becomes 0.
    if (!(aspect >= 0.1 && aspect <= 10.0)) aspect = project_ != nullptr ? project_->pi_AspectRatio : 0.0;
    size_ = {std::max(width, 0), std::max(height, 0)};
    aspect_ = aspect;
    DibRect frame{0, 0, size_.width, size_.height};
    // Only frame_, the area for the relative position, changes here; size_ stays the full frame,
    // in which the geometry computes pixels.
    if (SFXIsActive(ple_, RFX_ANTI_CROPPING)) frame = ApplyAntiCropping(project_, frame);
    frame_ = {double(frame.left), double(frame.top), double(frame.right), double(frame.bottom)};
    Measure();
}

void TitlePlacement::Measure() {
    CurvesOff off(ple_);
    // With an empty frame the geometry is not asked. While known_ is false the getters answer 0.5
    // and the setters do nothing.
    known_ = size_.width > 0 && size_.height > 0 && g_geometry->ObjectRect(ple_, size_, aspect_, rect_);
}

namespace {

// Relative place of an edge within [start, start + length]: 1 at the start.
double Relative(double edge, double start, double length) { return 1.0 - (edge - start) / length; }

}  // namespace

// The room is what the frame leaves beside the title: 720 - 320 = 400, so left 100 gives 1 - 100 /
// 400 = 0.75. Testing it for 0 or less also keeps Relative from dividing by zero.
double TitlePlacement::GetRelX() const {
    const double room = (frame_.right - frame_.left) - (rect_.right - rect_.left);
    if (!known_ || !SFXIsActive(ple_, RFX_X_POSITION) || room <= 0) return 0.5;
    return Relative(rect_.left, frame_.left, room);
}

double TitlePlacement::GetRelY() const {
    const double room = (frame_.bottom - frame_.top) - (rect_.bottom - rect_.top);
    if (!known_ || !SFXIsActive(ple_, RFX_Y_POSITION) || room <= 0) return 0.5;
    return Relative(rect_.top, frame_.top, room);
}

double TitlePlacement::GetRelXClamped() const { return std::clamp(GetRelX(), 0.0, 1.0); }
double TitlePlacement::GetRelYClamped() const { return std::clamp(GetRelY(), 0.0, 1.0); }

void TitlePlacement::SetRelX(float x) {
    if (ple_ == nullptr || !known_) return;
    const double room = (frame_.right - frame_.left) - (rect_.right - rect_.left);
    if (room <= 0 || size_.width < rect_.right - rect_.left) return;
    const double r = std::clamp(static_cast<double>(x), 0.0, 1.0);
    {
        // The block ends this guard before Measure takes its own; Measure then refreshes rect_ for
        // later getters.
        CurvesOff off(ple_);
        g_geometry->SetLeft(ple_, size_, aspect_, frame_.left + room * (1.0 - r));
    }
    Measure();
}

void TitlePlacement::SetRelY(float y) {
    if (ple_ == nullptr || !known_) return;
    const double room = (frame_.bottom - frame_.top) - (rect_.bottom - rect_.top);
    if (room <= 0 || size_.height < rect_.bottom - rect_.top) return;
    const double r = std::clamp(static_cast<double>(y), 0.0, 1.0);
    {
        CurvesOff off(ple_);
        g_geometry->SetTop(ple_, size_, aspect_, frame_.top + room * (1.0 - r));
    }
    Measure();
}

// Below 0 the title sticks out on the right, above 1 on the left. With an area from 36 to 684 and
// a 248 wide title the room is 400; left 0 gives 1.09, and SetRelX(1) brings it to left 36.
void TitlePlacement::KeepInsideX() {
    if (ple_ == nullptr || (ple_->ple_TitleTextFlags & kTitleTicker) != 0) return;
    const double x = GetRelX();
    if (x < 0.0) SetRelX(0.0f);
    else if (x > 1.0) SetRelX(1.0f);
}

void TitlePlacement::KeepInsideY() {
    if (ple_ == nullptr || (ple_->ple_TitleTextFlags & kTitleRoll) != 0) return;
    const double y = GetRelY();
    if (y < 0.0) SetRelY(0.0f);
    else if (y > 1.0) SetRelY(1.0f);
}

void TitlePlacement::KeepInside() {
    if (ple_ == nullptr || !SFXIsActive(ple_, RFX_ANTI_CROPPING)) return;
    KeepInsideX();
    KeepInsideY();
}

// Each call builds and measures a placement of its own, so it sees what an earlier call changed.
double GetTitleRelX(PlayListEntry* ple) { return TitlePlacement(ple).GetRelXClamped(); }
double GetTitleRelY(PlayListEntry* ple) { return TitlePlacement(ple).GetRelYClamped(); }
void SetTitleRelX(PlayListEntry* ple, float x) { TitlePlacement(ple).SetRelX(x); }
void SetTitleRelY(PlayListEntry* ple, float y) { TitlePlacement(ple).SetRelY(y); }

void KeepTitleInsideSafeArea(PlayListEntry* ple, int32_t width, int32_t height, double aspect) {
    TitlePlacement(ple, width, height, aspect).KeepInside();
}
