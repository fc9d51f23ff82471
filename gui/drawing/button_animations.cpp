/*
 * Runs the highlight effects of a button as a level between 0 and 255 that follows the clock. Init
 * takes the three buffers, saves the output as the base, sets the parameters and lets the kind
 * prepare its effect picture. Each Step then computes the level and calls Apply, which rebuilds
 * the output from the untouched base, so frames do not build on each other. FadeOut turns the
 * level downwards, and Step reports the end once Apply says it is done, unless a restart was asked
 * for meanwhile. The sparkles also share one set of palette pictures, counted by their users under
 * a mutex.
 */
#include "gui/drawing/button_animations.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "core/log/logger.h"
#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/performance_counter.h"
#include "platform/fs/special_folders.h"
#include "platform/pixels/convert.h"
#include "platform/pixels/warp.h"

namespace {

// The classic linear congruential generator of the C library's rand: the
// same sequence on every build for a seed.
uint32_t& RandomState() {
    static uint32_t state = 1;
    return state;
}

uint32_t Now() { return timeGetTime(); }

// Rounds a row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes with one byte of padding. The 64-bit arithmetic keeps wide rows from
// overflowing.
int64_t AnimationRowBytes(int width, int bitsPerPixel) { return (int64_t{bitsPerPixel} * width + 31) / 32 * 4; }

// The palette pictures of the sparkles and who holds them.
struct SparklePalettes {
    std::mutex mutex;  // guards everything below
    int users = 0;
    std::array<std::unique_ptr<CQZ_DIB>, 3> pictures;
};

// Hands out the shared set without locking it, so callers take the mutex before they touch the
// count or the pictures.
SparklePalettes& Palettes() {
    static SparklePalettes palettes;
    return palettes;
}

// A palette picture from the program's data folder; null when it is missing
// or not a 24-bit picture.
std::unique_ptr<CQZ_DIB> LoadPalettePicture(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "Palette/blend%d.jpg", number);
    const std::string path = plat::ProgramDataFolder() + "/" + name;
    auto picture = std::make_unique<CQZ_DIB>();
    if (picture->LoadFile(path) == 0 || !picture->IsUsable() || picture->GetBitCount() != 24) {
        TraceLine("Button sparkle: palette picture %s could not be loaded, that sparkle stays off\n", path.c_str());
        return nullptr;
    }
    return picture;
}

}  // namespace

void SeedAnimationRandom(uint32_t seed) { RandomState() = seed; }

// Seeded with 1, the state becomes 1103527590 and the first answer is 16838. The state relies on
// unsigned 32-bit wrap-around, and the low 16 bits are dropped from the answer.
int AnimationRandom() {
    uint32_t& state = RandomState();
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state / 65536u) % 32768u);
}

bool CGUIAnimationBase::Init(std::span<uint8_t> output, std::span<uint8_t> effect, std::span<uint8_t> base, int w,
                             int h, int periodMs, int parameter1, int parameter2, int bits) {
    // While fading out the same pictures only ask for a restart. Other
    // buffers start afresh: the held ones may be gone.
    const bool samePictures = output.data() == output_.data && effect.data() == effect_.data &&
                              base.data() == base_.data && w == width && h == height && bits == bitsPerPixel;
    // The restart is only noted here, so the running fade ends smoothly; Step begins the new rise
    // afterwards. The period and parameters of this call are not taken over in that case.
    if (fadingOut != 0 && samePictures) {
        restartPending = 1;
        return true;
    }
    restartPending = 0;
    // Clearing the views before the checks means that a refused call leaves no pointer to the
    // earlier buffers behind.
    output_ = effect_ = base_ = {};
    width = w;
    height = h;
    bitsPerPixel = bits;
    frames = 0;
    startTime = Now();
    fadingOut = 0;
    period = periodMs > 0 ? static_cast<uint32_t>(periodMs) : 500;
    const int64_t stride = AnimationRowBytes(w, bits);
    // Equal sizes and at least stride * h bytes are what allow the later copies of PictureBytes()
    // to run without further checks.
    const bool usable = w > 0 && h > 0 && (bits == 24 || bits == 32) && output.data() != nullptr &&
                        effect.data() != nullptr && base.data() != nullptr && output.size() == effect.size() &&
                        output.size() == base.size() && static_cast<int64_t>(output.size()) >= stride * h;
    if (!usable) {
        TraceLine("Button animation: %dx%d pictures of %d bits in buffers of %zu, %zu and %zu bytes refused\n", w, h,
                  bits, output.size(), effect.size(), base.size());
        SetParameters(parameter1, parameter2);
        return false;
    }
    auto view = [&](std::span<uint8_t> bytes) {
        return vidcraft::pixels::View{bytes.data(), w, h, static_cast<ptrdiff_t>(stride), bits / 8};
    };
    output_ = view(output);
    effect_ = view(effect);
    base_ = view(base);
    // The order matters: the effects are computed from the base, so it must be filled first, and
    // the HLS kinds read their shifts in PrepareEffect, so the parameters must be set before it.
    std::memcpy(base.data(), output.data(), PictureBytes());
    SetParameters(parameter1, parameter2);
    PrepareEffect();
    return true;
}

size_t CGUIAnimationBase::PictureBytes() const {
    return static_cast<size_t>(AnimationRowBytes(width, bitsPerPixel)) * static_cast<size_t>(std::max(height, 0));
}

bool CGUIAnimationBase::Step() {
    ++frames;
    if (!Apply(GetLevel(), Now() - startTime)) return false;
    fadingOut = 0;
    // A pending restart turns the end of the fade into a new rise from level 0. Answering false
    // keeps the caller stepping.
    if (restartPending != 0) {
        restartPending = 0;
        startTime = Now();
        return false;
    }
    return true;
}

void CGUIAnimationBase::Reset() {
    fadingOut = 0;
    restartPending = 0;
}

void CGUIAnimationBase::FadeOut() {
    // The level must be read before the start time and the flag change, since GetLevel computes
    // from both. A second call during a fade continues from the level reached so far.
    levelAtFadeOut = GetLevel();
    startTime = Now();
    fadingOut = 1;
}

// With a 500 ms period and a low level of 180, the level at 750 ms is 255 - 75 * 250 / 500 = 218,
// at 1000 ms it is 180, and at 1250 ms it is back at 217. A fade falls by 255 per period, so from
// 180 it reaches 0 after 353 ms. The unsigned subtraction stays correct when the millisecond clock
// wraps.
int CGUIAnimationBase::GetLevel() const {
    const uint32_t e = Now() - startTime;
    const uint32_t p = period != 0 ? period : 1;
    if (fadingOut != 0) {
        const int64_t level = levelAtFadeOut - int64_t{e} * 255 / p;
        return static_cast<int>(std::max<int64_t>(level, 0));
    }
    if (e < p) return static_cast<int>(uint64_t{e} * 255 / p);
    const uint64_t r = (uint64_t{e} - p) % (uint64_t{2} * p);
    const uint64_t swing = static_cast<uint64_t>(255 - lowLevel);
    if (r < p) return static_cast<int>(255 - swing * r / p);
    return static_cast<int>(lowLevel + (r - p) * swing / p);
}

bool CGUIAnimationBase::Apply(int level, uint32_t) {
    RecordLevel(level);
    if (output_.data != nullptr && effect_.data != nullptr) {
        // The effect is copied in first and then mixed with the base in place, so neither source
        // picture changes. Without pictures only the level is recorded, and a fade still comes to
        // its end.
        std::memcpy(output_.data, effect_.data, PictureBytes());
        fadeMix.Mix(output_.data, base_.data, width, height, bitsPerPixel);
    }
    return fadingOut != 0 && level < 1;
}

void CGUIAnimationBase::ShowBase() {
    if (output_.data != nullptr) std::memcpy(output_.data, base_.data, PictureBytes());
}

void CFCAnimation::PrepareEffect() {
    const int channels = effect_.channels;
    for (int y = 0; y < height; ++y) {
        const uint8_t* from = base_.Row(y);
        uint8_t* to = effect_.Row(y);
        // The whole row is copied first so that padding and the fourth byte of 32-bit pixels carry
        // over. The loop then turns the bytes (10, 20, 30) into (30, 10, 20).
        std::memcpy(to, from, static_cast<size_t>(effect_.stride));
        for (int x = 0; x < width; ++x, from += channels, to += channels) {
            to[0] = from[2];
            to[1] = from[0];
            to[2] = from[1];
        }
    }
}

bool CFisheyeAnimation::Apply(int level, uint32_t elapsedMs) {
    // Replaces the swing of GetLevel by a constant 255 after the rise; a fade-out keeps its
    // falling level.
    if (fadingOut == 0 && elapsedMs >= period) level = 255;
    return CGUIAnimationBase::Apply(level, elapsedMs);
}

void CFisheyeAnimation::PrepareEffect() {
    maps_.Update(width, height, 2);
    // Clamped tables sample inside the picture everywhere, so every pixel is written.
    vidcraft::pixels::Remap(vidcraft::pixels::AsConst(base_), maps_.XMap(), maps_.YMap(), effect_,
                            vidcraft::pixels::Sampling::Nearest);
}

CSparkleAnimation::CSparkleAnimation(int variant) {
    lowLevel = 0;
    SparklePalettes& palettes = Palettes();
    std::lock_guard<std::mutex> lock(palettes.mutex);
    // Only the first user loads, so a picture that is missing stays missing until all sparkles are
    // gone and a new one is made. The raw pointer taken below remains valid because this object
    // counts as a user until its destructor runs.
    if (palettes.users == 0) {
        for (int i = 0; i < 3; ++i) {
            if (!palettes.pictures[static_cast<size_t>(i)]) palettes.pictures[static_cast<size_t>(i)] = LoadPalettePicture(i + 1);
        }
    }
    ++palettes.users;
    const int index = variant == 2 ? 1 : variant == 3 ? 2 : 0;
    picture_ = palettes.pictures[static_cast<size_t>(index)].get();
}

CSparkleAnimation::~CSparkleAnimation() {
    SparklePalettes& palettes = Palettes();
    std::lock_guard<std::mutex> lock(palettes.mutex);
    if (--palettes.users == 0) {
        for (auto& picture : palettes.pictures) picture.reset();
    }
}

int CSparkleAnimation::LoadedPalettePictures() {
    SparklePalettes& palettes = Palettes();
    std::lock_guard<std::mutex> lock(palettes.mutex);
    return static_cast<int>(std::count_if(palettes.pictures.begin(), palettes.pictures.end(),
                                          [](const std::unique_ptr<CQZ_DIB>& p) { return p != nullptr; }));
}

// Needs a picture smaller than the button's. With 60 spare pixels, a random 16384 gives 16384 * 60
// / 32767 = 30, and 32767 gives exactly 60, so the sparkle stays inside. The height may be
// negative in a DIB, hence the abs.
void CSparkleAnimation::PlaceSparkle() {
    const int pw = picture_->GetWidth(), ph = std::abs(picture_->GetHeight());
    sparkleX_ = static_cast<int32_t>(int64_t{AnimationRandom()} * (width - pw) / 32767);
    sparkleY_ = static_cast<int32_t>(int64_t{AnimationRandom()} * (height - ph) / 32767);
    sparkleTime_ = Now();
}

void CSparkleAnimation::PrepareEffect() {
    hasSparkle_ = 0;
    if (picture_ == nullptr || bitsPerPixel != 24) return;
    if (picture_->GetWidth() >= width || std::abs(picture_->GetHeight()) >= height) return;
    PlaceSparkle();
    hasSparkle_ = 1;
}

bool CSparkleAnimation::Apply(int level, uint32_t) {
    RecordLevel(level);
    if (hasSparkle_ == 0 || output_.data == nullptr) return true;
    // With a 500 ms period the level first falls to 0 at 1000 ms, so the first move comes while no
    // sparkle is visible.
    if (Now() - sparkleTime_ > 2 * period) PlaceSparkle();
    ShowBase();
    // Levels 129 to 255 are stretched to 2 to 254 for the blend, for example 200 to 144. At 128
    // and below only the base is shown.
    const int effective = level > 128 ? 2 * level - 256 : level;
    if (level > 128) {
        const int pw = picture_->GetWidth(), ph = std::abs(picture_->GetHeight());
        mix_.Blend(output_.data, width, height, picture_->GetBits(), pw, ph, sparkleX_, sparkleY_, sparkleX_ + pw,
                   sparkleY_ + ph, effective, 255, 0, 0);
    }
    return fadingOut != 0 && effective <= 4;
}

void CContourAnimation::PrepareEffect() {
    // Dilate works in place, so it gets a copy and the base stays intact for the mixing.
    std::memcpy(effect_.data, base_.data, PictureBytes());
    vidcraft::pixels::Dilate(effect_, 1);
}

void ShiftHlsPixel(uint8_t* hls, int hueShift, int lightnessShift, int saturationShift) {
    // The remainder keeps its sign in C++: hue 10 with a shift of -30 gives 10 - 15 = -5, which
    // the next line turns into 175.
    const int hue = (hls[0] + hueShift / 2) % 180;
    hls[0] = static_cast<uint8_t>(hue < 0 ? hue + 180 : hue);
    hls[1] = static_cast<uint8_t>(std::clamp(hls[1] + lightnessShift, 0, 255));
    hls[2] = static_cast<uint8_t>(std::clamp(hls[2] + saturationShift, 0, 255));
}

void CHlsShiftAnimation::PrepareEffect() {
    // The output holds the HLS picture meanwhile; every frame rewrites it.
    vidcraft::pixels::RgbToHls(vidcraft::pixels::AsConst(base_), output_);
    for (int y = 0; y < height; ++y) {
        uint8_t* p = output_.Row(y);
        for (int x = 0; x < width; ++x, p += output_.channels) ShiftHlsPixel(p, hueShift_, lightnessShift_, saturationShift_);
    }
    vidcraft::pixels::HlsToRgb(vidcraft::pixels::AsConst(output_), effect_);
    // The padding bytes of the rows stay the base's.
    for (int y = 0; y < height; ++y) {
        const size_t used = static_cast<size_t>(width) * static_cast<size_t>(effect_.channels);
        std::memcpy(effect_.Row(y) + used, base_.Row(y) + used, static_cast<size_t>(effect_.stride) - used);
    }
    // Puts the normal picture back over the HLS values, so the output is presentable before the
    // first frame.
    ShowBase();
}

// Two zeros select the defaults, so a shift of nothing cannot be requested. The unused third shift
// is cleared because PrepareEffect applies all three.
void CHueSatAnimation::SetParameters(int hue, int saturation) {
    if (hue == 0 && saturation == 0) hue = -30, saturation = -20;
    hueShift_ = hue, saturationShift_ = saturation, lightnessShift_ = 0;
}

void CLightSatAnimation::SetParameters(int lightness, int saturation) {
    if (lightness == 0 && saturation == 0) lightness = -20, saturation = 30;
    lightnessShift_ = lightness, saturationShift_ = saturation, hueShift_ = 0;
}

void CLightHueAnimation::SetParameters(int lightness, int hue) {
    if (lightness == 0 && hue == 0) lightness = 100, hue = -30;
    lightnessShift_ = lightness, hueShift_ = hue, saturationShift_ = 0;
}

void CStarAnimation::PlaceStar() {
    x_ = static_cast<float>(int64_t{AnimationRandom()} * width / 32767);
    y_ = static_cast<float>(int64_t{AnimationRandom()} * height / 32767);
    starTime_ = Now();
}

// The effect buffer is left unfilled, as Apply paints the star straight onto the base.
void CStarAnimation::PrepareEffect() {
    lowLevel = 64;
    PlaceStar();
    size_ = 15;
    angle_ = 0;
}

bool CStarAnimation::Apply(int level, uint32_t) {
    RecordLevel(level);
    if (output_.data != nullptr) {
        if (Now() - starTime_ > 2 * period) PlaceStar();
        ShowBase();
        if (level >= 193) {
            angle_ += 0.0942f;
            // 1.0471976 is a sixth of a full turn, after which a six-pointed star looks the same,
            // so the wrap does not show. The angle advances per frame, not by time.
            if (angle_ > 1.0471976f) angle_ -= 1.0471976f;
            // The size grows with the level: 196 still gives 4 * 15 / 64 = 0 and draws nothing,
            // 197 gives 1 and 255 gives 14.
            const int size = (level - 192) * static_cast<int>(size_) / 64;
            if (size > 0 && bitsPerPixel == 24) {
                star_.DrawStar(output_.data, width, height, static_cast<int>(x_), static_cast<int>(y_), size, 6,
                               angle_, 1);
            }
        }
    }
    return fadingOut != 0 && level < 5;
}

void CBlitAnimation::SetParameters(int mode, int low) {
    mode_ = mode;
    // Mode 0 leaves the low level as it was, since Apply holds that mode at 255 after the rise.
    if (mode > 0) lowLevel = low;
}

bool CBlitAnimation::Apply(int level, uint32_t elapsedMs) {
    if (mode_ != 0 && mode_ != 1) {
        RecordLevel(level);
        return true;
    }
    if (mode_ == 0 && fadingOut == 0 && elapsedMs >= period) level = 255;
    return CGUIAnimationBase::Apply(level, elapsedMs);
}

std::unique_ptr<CGUIAnimation> MakeButtonAnimation(int32_t type) {
    switch (type) {
        case 1: return std::make_unique<CFCAnimation>();
        case 3:
        case 4:
        // Types 3, 4 and 5 become variants 1, 2 and 3. Type 2 has no case of its own and reaches
        // the fisheye through the default, so the result is never null.
        case 5: return std::make_unique<CSparkleAnimation>(type - 2);
        case 6: return std::make_unique<CContourAnimation>();
        case 7: return std::make_unique<CHueSatAnimation>();
        case 8: return std::make_unique<CStarAnimation>();
        case 9: return std::make_unique<CLightSatAnimation>();
        case 10: return std::make_unique<CLightHueAnimation>();
        case 11: return std::make_unique<CBlitAnimation>();
        default: return std::make_unique<CFisheyeAnimation>();
    }
}
