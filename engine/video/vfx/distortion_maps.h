#pragma once
// Distortion maps for the geometric effects (explode, bulge, whirlpool,
// fisheye, relief displacement, plane projection): two float images that
// hold, for every target pixel, the source x and the source y the remap
// fetches. A class's mapping function is evaluated on a grid (every stepX-th
// column of every stepY-th row, plus the last row and column) and the pixels
// between grid points are interpolated bilinearly, so square roots and
// sines run for one pixel in stepX × stepY.
//
// Instances, the explode random table and the shared scratch image take no
// lock: callers on several threads serialise their calls.

#include <cstddef>
#include <cstdint>

#include "platform/pixels/image.h"

namespace vidcraft::video::vfx {

class CIplEffectMaps {
public:
    CIplEffectMaps() = default;
    CIplEffectMaps(const CIplEffectMaps&) = delete;
    CIplEffectMaps& operator=(const CIplEffectMaps&) = delete;
    virtual ~CIplEffectMaps() = default;

    // Builds unless size and value equal the current ones; the result of the
    // build, or true when nothing had to be done and maps exist.
    bool Update(int32_t width, int32_t height, int32_t value);
    // Re-creates the map images only when the size changed, then samples and
    // interpolates. False, with no maps and size 0, for a size that is not
    // positive or when the images cannot be had.
    bool Build(int32_t width, int32_t height, int32_t value);
    // The mapping function, clamped into the picture when `clamp` is 1.
    void MapPointClamped(int32_t x, int32_t y, float& sourceX, float& sourceY);

    const vidcraft::pixels::Image& MapX() const { return mapX; }
    const vidcraft::pixels::Image& MapY() const { return mapY; }
    int32_t Width() const { return width; }
    int32_t Height() const { return height; }
    int32_t Value() const { return value; }

    // Explode's shared random table: 512 values uniform in -1..1. Seeding
    // refills it and restarts the position, so a sequence can be repeated;
    // the first use fills it from seed 1.
    static void SeedRandomTable(uint32_t seed);
    static float NextRandom();

protected:
    virtual void Prepare() {}
    virtual void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) = 0;

    int32_t value = 0;
    int32_t width = 0, height = 0;
    int32_t stepX = 10, stepY = 10;
    int32_t clamp = 1;
    vidcraft::pixels::Image mapX, mapY;

private:
    void SampleGrid();
    void Interpolate();
};

// Every pixel moved by up to `value` pixels in x and y at random (two draws
// per pixel, x first).
class CIplExplodeMaps : public CIplEffectMaps {
public:
    CIplExplodeMaps() { stepX = stepY = 1; }

protected:
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;
};

// Bulge: points pushed out from (or, for a negative value, pulled in to)
// the centre; `value` is the radius where the picture stays in place. A
// value of 0 leaves the picture unchanged.
class CIplBonusMaps : public CIplEffectMaps {
protected:
    void Prepare() override;
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;

    float k = 0.5f, cx = 0, cy = 0;
};

// Whirlpool: points inside the circle of the smaller half size turn about
// the centre, by the whole angle value × pi / 8192 at the centre and less
// towards the rim; points on or outside the rim stay.
class CIplWhirlpoolMaps : public CIplEffectMaps {
protected:
    void Prepare() override;
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;

    float factor = 0, cx = 0, cy = 0, radius = 0;
};

// Fisheye: the picture magnified at the centre, scaled so that the corners
// stay corners; value 0 leaves the picture unchanged.
class CIplFisheyeMaps : public CIplEffectMaps {
protected:
    void Prepare() override;
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;

    float cx = 0, cy = 0, limit = 0, scale = 1;
};

// Relief displacement: each pixel fetched from along the brightness gradient
// of the source frame (RGB24, rows padded to 4 bytes, top row first). Value
// 0 is the fine setting (gain 0.6, threshold 25, every pixel), value 1 the
// coarse one (gain 1, threshold 3, 5 × 5 grid).
class CIplInvovMaps : public CIplEffectMaps {
public:
    // The frame the next Build reads; it must stay valid through the build.
    // A frame shorter than the maps' rows needs is not read (identity maps).
    void SetSource(const uint8_t* rgb, size_t size) { source = rgb, sourceSize = size; }

protected:
    void Prepare() override;
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;

    float gain = 0.6f, threshold = 25.0f;
    const uint8_t* source = nullptr;
    size_t sourceSize = 0;
    size_t rowLength = 0;
    bool readable = false;
};

// A floor seen in perspective: the picture lies on a plane that reaches the
// horizon at height × value / 240; rows at or past four pixels above the
// horizon map to (-1, -1), outside the source. Unclamped.
class CIplPlaneProjection : public CIplEffectMaps {
public:
    CIplPlaneProjection() { value = 160, stepY = 2, clamp = 0; }

protected:
    void Prepare() override;
    void MapPoint(int32_t x, int32_t y, float& sourceX, float& sourceY) override;

    float k = 1.0f, D = 150.0f;
    float W = 0, horizon = 0, offset = 0;
};

// The image the geometric effects share as their work space: kept while the
// description matches (names without regard to case), else made anew (rows
// not cleared). Null when it cannot be allocated.
vidcraft::pixels::Image* EnsureScratchImage(const vidcraft::pixels::ImageFormat& description);
void ReleaseScratchImage();

}  // namespace vidcraft::video::vfx
