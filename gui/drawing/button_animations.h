#pragma once
// The image animations of the skinned button: each pulses the button's
// picture between its normal look and an effect version of it (colours
// rotated, a fisheye lens, a dilated contour, shifted hue, lightness or
// saturation, a second picture) or paints over it (sparkles, a star), and
// fades back when the highlight ends.
//
// An animation works on three buffers of one size that the button owns: the
// output (the pixels shown), the effect picture and a copy of the base
// picture. Rows are padded to 4 bytes; 24- and 32-bit pixels (the sparkle
// and the star paint on 24-bit pictures only). Time is the program clock's
// milliseconds (timeGetTime), so the virtual clock drives it in tests.

#include <cstdint>
#include <memory>
#include <span>

#include "gui/drawing/blit_operations.h"
#include "gui/drawing/fade_mix.h"
#include "gui/drawing/gui_animation.h"
#include "platform/pixels/pixel_view.h"

class CQZ_DIB;

// The animations' random places: one generator for the process, answering
// 0..32767; tests fix the seed.
void SeedAnimationRandom(uint32_t seed);
int AnimationRandom();

// What the kinds share: the level over time, the buffers and the fade.
class CGUIAnimationBase : public CGUIAnimation {
public:
    CGUIAnimationBase() = default;
    CGUIAnimationBase(const CGUIAnimationBase&) = delete;
    CGUIAnimationBase& operator=(const CGUIAnimationBase&) = delete;

    // While fading out over the same buffers this only asks for a restart
    // (other buffers start afresh, as the held ones may be gone). Otherwise it takes the
    // buffers, copies the output into the base, sets the parameters and
    // prepares the effect. Buffers of different sizes, or smaller than the
    // picture's rows, a size without pixels or a depth other than 24 or 32
    // bits are refused (false): the animation then holds no pictures and
    // its frames only record their level.
    bool Init(std::span<uint8_t> output, std::span<uint8_t> effect, std::span<uint8_t> base, int width, int height,
              int periodMs, int parameter1, int parameter2, int bitsPerPixel) override;
    bool Step() override;
    void Reset() override;
    void FadeOut() override;
    bool IsFullyFadedIn() const override { return fadeMix.level == 255; }

    // Draws the frame of the level; true when the animation is done.
    virtual bool Apply(int level, uint32_t elapsedMs);
    virtual void PrepareEffect() = 0;
    // The rise over one period, then the swing between the low level and
    // 255, one period per half swing; while fading out, down from the level
    // reached over one period.
    virtual int GetLevel() const;
    virtual void SetParameters(int, int) {}

    bool HasImages() const { return output_.data != nullptr; }
    int LowLevel() const { return lowLevel; }
    int Frames() const { return frames; }

protected:
    // The level last applied, kept by the fade mix.
    void RecordLevel(int level) { fadeMix.level = level; }
    // The base picture copied into the output.
    void ShowBase();
    size_t PictureBytes() const;

    CGuiFadeMix fadeMix{255};
    vidcraft::pixels::View output_;
    vidcraft::pixels::View effect_;
    vidcraft::pixels::View base_;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 24;
    int32_t frames = 0;
    uint32_t startTime = 0;
    uint32_t period = 500;
    int32_t fadingOut = 0;
    int32_t levelAtFadeOut = 0;
    int32_t lowLevel = 180;
    int32_t restartPending = 0;
};

// Type 1: the three colour bytes of every pixel rotated.
class CFCAnimation : public CGUIAnimationBase {
public:
    void PrepareEffect() override;
};

// Type 2 and every unknown type: a fisheye lens, held at full strength once risen.
class CFisheyeAnimation : public CGUIAnimationBase {
public:
    bool Apply(int level, uint32_t elapsedMs) override;
    void PrepareEffect() override;

private:
    CQZ_IplFisheyeMaps maps_;
};

// Types 3, 4, 5: palette picture 1, 2 or 3 added at random places. The
// three pictures ("Palette/blendN.jpg" in the program's data folder) are
// shared by all sparkles: the first one alive loads them, the last one frees
// them. Without its picture, or with one at least as wide or as high as the
// button's picture, a sparkle ends at its first frame.
class CSparkleAnimation : public CGUIAnimationBase {
public:
    // variant 1..3 picks the palette picture (any other: picture 1).
    explicit CSparkleAnimation(int variant);
    ~CSparkleAnimation() override;
    bool Apply(int level, uint32_t elapsedMs) override;
    void PrepareEffect() override;

    bool HasSparkle() const { return hasSparkle_ != 0; }
    int SparkleX() const { return sparkleX_; }
    int SparkleY() const { return sparkleY_; }
    // How many palette pictures are loaded now (for tests).
    static int LoadedPalettePictures();

private:
    void PlaceSparkle();

    CGuiRectMix mix_{255};
    int32_t sparkleX_ = 0;
    int32_t sparkleY_ = 0;
    uint32_t sparkleTime_ = 0;
    int32_t hasSparkle_ = 0;
    const CQZ_DIB* picture_ = nullptr;
};

// Type 6: the picture dilated once.
class CContourAnimation : public CGUIAnimationBase {
public:
    CContourAnimation() { lowLevel = 0; }
    void PrepareEffect() override;
};

// Moves one HLS pixel (hue 0..179 in channel 0, lightness, saturation):
// the hue by hueShift / 2 with wrap-around, lightness and saturation by
// their shifts, held in 0..255.
void ShiftHlsPixel(uint8_t* hls, int hueShift, int lightnessShift, int saturationShift);

// Types 7, 9, 10: hue, lightness and saturation shifted through HLS.
class CHlsShiftAnimation : public CGUIAnimationBase {
public:
    void PrepareEffect() override;

protected:
    int32_t hueShift_ = 0;
    int32_t lightnessShift_ = 0;
    int32_t saturationShift_ = 0;
};

// Type 7: parameters hue, saturation (both 0: -30, -20).
class CHueSatAnimation : public CHlsShiftAnimation {
public:
    CHueSatAnimation() { SetParameters(0, 0); }
    void SetParameters(int hue, int saturation) override;
};

// Type 9: parameters lightness, saturation (both 0: lightness -20, saturation 30).
class CLightSatAnimation : public CHlsShiftAnimation {
public:
    CLightSatAnimation() { SetParameters(0, 0); }
    void SetParameters(int lightness, int saturation) override;
};

// Type 10: parameters lightness, hue (both 0: lightness 100, hue -30).
class CLightHueAnimation : public CHlsShiftAnimation {
public:
    CLightHueAnimation() { SetParameters(0, 0); }
    void SetParameters(int lightness, int hue) override;
};

// Type 8: a turning six-pointed star at random places.
class CStarAnimation : public CGUIAnimationBase {
public:
    CStarAnimation() { lowLevel = 64; }
    bool Apply(int level, uint32_t elapsedMs) override;
    void PrepareEffect() override;

    int StarX() const { return static_cast<int>(x_); }
    int StarY() const { return static_cast<int>(y_); }
    float Angle() const { return angle_; }

private:
    void PlaceStar();

    CGuiSternPrimitive star_;
    float size_ = 15;
    float x_ = 0;
    float y_ = 0;
    float angle_ = 0;
    uint32_t starTime_ = 0;
};

// Type 11: a fade to the second picture the button put into the effect
// buffer. Parameters mode, low level: mode 0 holds full level once risen,
// mode 1 pulses down to the low level, other modes end at once.
class CBlitAnimation : public CGUIAnimationBase {
public:
    bool Apply(int level, uint32_t elapsedMs) override;
    void PrepareEffect() override {}
    void SetParameters(int mode, int low) override;

private:
    int32_t mode_ = 0;
};

// The animation of a button's type (1..11; any other number is the fisheye).
std::unique_ptr<CGUIAnimation> MakeButtonAnimation(int32_t type);
