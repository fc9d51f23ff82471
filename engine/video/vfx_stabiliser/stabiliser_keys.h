#pragma once
// The image stabiliser's corrections as key frames of an object's four
// stabilisation curves (effects 80 to 83: x, y, width, height).

#include <cstddef>
#include <cstdint>

struct PlayListEntry;

namespace vidcraft::video::stabiliser {

// Samples after a key at which the hold option repeats its values.
inline constexpr int32_t kStabiliserHoldSamples = 1762;

struct StabiliserRect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// Where the whole frame (width x height) lies when the correction rectangle,
// mirrored about the frame's centre, is stretched to fill the frame. Zeros
// for a rectangle or frame without positive size.
StabiliserRect FitStabiliserRect(const StabiliserRect& correction, int32_t width, int32_t height);

// The four key values (effects 80, 81, 82, 83) of one frame's rectangle on a
// frame of width x height; false (zeros) for a frame without positive size.
bool ComputeStabiliserKeys(const StabiliserRect& rect, int32_t width, int32_t height, int32_t values[4]);

// Switches the four curves on and writes the frame's values as keys at the
// media position; with hold the same values again kStabiliserHoldSamples later.
// Keys written in ascending position cost no more than appending. Nothing
// for a null object or a frame without positive size.
bool WriteStabiliserKeys(PlayListEntry* object, int32_t position, int32_t width, int32_t height,
                         const StabiliserRect& rect, bool hold);
// Makes room in each of the four curves for that many more keys.
void ReserveStabiliserKeys(PlayListEntry* object, size_t keys);
// Places the points of the four curves in their curves (relative places),
// once after a run of WriteStabiliserKeys.
void FinishStabiliserKeys(PlayListEntry* object);
// Switches the four curves on, deletes their points from media position
// first to last (inclusive) and leaves them on.
void ClearStabiliserKeys(PlayListEntry* object, int32_t first, int32_t last);
// Deletes the points of the four curves between the object's first and last
// media sample and switches the curves off.
void RemoveStabiliserKeys(PlayListEntry* object);

}  // namespace vidcraft::video::stabiliser
