#pragma once
// The pixel tools of the button animations: a cross-fade of two whole
// pictures by a level, a weighted mix (or copy) of a small picture into a
// rectangle of a larger one, and the remap tables of a lens effect, built on
// a coarse grid and interpolated in between.
//
// Pictures are rows of 24-bit pixels (unless a depth is given) padded to a
// multiple of 4 bytes, in memory order; coordinates count memory rows. The
// mixers work in place and allocate nothing.

#include <cstdint>
#include <vector>

#include "platform/pixels/warp.h"

// A mix of a source picture into a destination picture of the same size.
class CGuiVidMixEff {
public:
    virtual ~CGuiVidMixEff() = default;
    virtual void Mix(uint8_t* destination, const uint8_t* source, int width, int height, int bitsPerPixel) = 0;
};

// destination = destination × level / 256 + source × complement / 256, per byte.
class CGuiFadeMix : public CGuiVidMixEff {
public:
    // level: the argument's low byte; complement 255 - level.
    explicit CGuiFadeMix(int32_t level = 255);
    // Unless fixedComplement is set, complement becomes 255 - level first.
    // With level + complement of 256 or more each byte is the rounded-down
    // sum, saturated at 255; otherwise both products are shifted apart, so
    // level 255 turns a byte of 255 into 254. Null buffers or an empty size
    // change nothing.
    void Mix(uint8_t* destination, const uint8_t* source, int width, int height, int bitsPerPixel) override;

    int32_t level;            // weight of the destination, 0..255
    int32_t complement;       // weight of the source
    int32_t fixedComplement;  // 0: complement follows the level at every mix
};

// A smaller 24-bit picture mixed or copied into a rectangle of a larger one.
class CGuiRectMix {
public:
    // The low byte is the source weight, the next byte the destination weight.
    explicit CGuiRectMix(uint32_t weights = 255) : weights(weights) {}
    // The rectangle (left, top, right, bottom) is in destination coordinates
    // and is read from the source at (sourceX, sourceY). It is cut to what the
    // source holds from that start and to the destination; a negative left or
    // top moves to 0 without moving the source start. A source weight above
    // 250 with a destination weight of 9 or less copies; any other pair gives
    // min(255, (source × source weight + destination × destination weight) >> 8)
    // per byte. An empty rectangle, a null buffer or a start outside the
    // source changes nothing.
    void Blend(uint8_t* destination, int destinationWidth, int destinationHeight, const uint8_t* source,
               int sourceWidth, int sourceHeight, int left, int top, int right, int bottom, int sourceWeight,
               int destinationWeight, int sourceX, int sourceY);

    uint32_t weights;

private:
    void CopyPixels(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride, int width,
                    int height);
    void MixPixels(uint8_t* destination, int destinationStride, const uint8_t* source, int sourceStride, int width,
                   int height);
};

// Remap tables of an image effect: for every target pixel the source
// position, x and y, from which the remap samples it. The effect's formula
// runs on a grid of every step-th row and column plus the last row and
// column; the pixels in between are interpolated linearly.
class CQZ_IplEffectMaps {
public:
    CQZ_IplEffectMaps() = default;
    CQZ_IplEffectMaps(const CQZ_IplEffectMaps&) = delete;
    CQZ_IplEffectMaps& operator=(const CQZ_IplEffectMaps&) = delete;
    virtual ~CQZ_IplEffectMaps() = default;

    // Whether the maps must be rebuilt although size and strength are the same.
    virtual int NeedsRebuild() { return 0; }
    // Derives the effect's parameters from size and strength.
    virtual void Prepare() = 0;
    // The source position of the target position (x, y).
    virtual void MapPoint(float x, float y, float& sourceX, float& sourceY) = 0;

    // Rebuilds the maps when NeedsRebuild says so or size or strength differ.
    // A size without pixels frees the maps.
    void Update(int width, int height, int strength);
    void Build(int width, int height, int strength);
    // MapPoint, then with the clamping flag the position held inside the
    // picture (a position that is not a number becomes 0).
    void MapPointClamped(float x, float y, float& sourceX, float& sourceY);

    bool IsBuilt() const { return !xMap_.empty(); }
    // The tables for platform/pixels Remap (one float per pixel, top row first).
    vidcraft::pixels::CoordinateMap XMap() const { return {xMap_.data(), width}; }
    vidcraft::pixels::CoordinateMap YMap() const { return {yMap_.data(), width}; }
    float XAt(int x, int y) const { return xMap_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }
    float YAt(int x, int y) const { return yMap_[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)]; }

    int strength = 0;
    int width = 0;
    int height = 0;
    int horizontalStep = 10;
    int verticalStep = 10;
    int clamping = 1;

private:
    std::vector<float> xMap_;
    std::vector<float> yMap_;
};

// The fisheye lens: the middle magnified, the corners kept in place.
class CQZ_IplFisheyeMaps : public CQZ_IplEffectMaps {
public:
    void Prepare() override;
    void MapPoint(float x, float y, float& sourceX, float& sourceY) override;

    float radiusSquared = 0;  // R2
    float cx = 0;
    float cy = 0;
    float zoom = 1;
};
