// The button animations on the virtual clock: the level's rise, swing and
// fade-out, the restart after a fade-out, the effect frames against golden
// buffers, refused buffers, and the sparkles' shared palette pictures read
// from real JPEG files in a data folder made by the test.
#include "gui/drawing/button_animations.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/base/clock.h"
#include "platform/image/jpeg.h"

namespace button_animations_test {

int Stride(int w) { return (w * 3 + 3) & ~3; }

// The three buffers of a 24-bit w × h picture whose output starts as `pixels`.
struct Buffers {
    int w, h;
    std::vector<uint8_t> output, effect, base;
    Buffers(int width, int height, const std::vector<uint8_t>& pixels)
        : w(width), h(height), output(pixels), effect(pixels.size(), 0), base(pixels.size(), 0) {}
    bool Start(CGUIAnimation& animation, int period = 100, int p1 = 0, int p2 = 0) {
        return animation.Init(output, effect, base, w, h, period, p1, p2, 24);
    }
    uint8_t* Pixel(int x, int y) { return output.data() + y * Stride(w) + x * 3; }
};

std::vector<uint8_t> Solid(int w, int h, uint8_t b, uint8_t g, uint8_t r) {
    std::vector<uint8_t> bytes(static_cast<size_t>(Stride(w) * h), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bytes.data() + y * Stride(w) + x * 3;
            p[0] = b, p[1] = g, p[2] = r;
        }
    return bytes;
}

// What the fade mix makes of a byte at full level: v × 255 >> 8.
uint8_t Full(int v) { return static_cast<uint8_t>((v * 255) >> 8); }

class ButtonAnimations : public ::testing::Test {
protected:
    void SetUp() override {
        plat::clock::UseVirtual(true);
        SeedAnimationRandom(12345);
    }
    void TearDown() override { plat::clock::UseVirtual(false); }
    static void Advance(uint32_t ms) { plat::clock::Advance(ms); }
};

TEST_F(ButtonAnimations, TheLevelRisesOverOnePeriodThenSwingsBetweenTheLowLevelAnd255) {
    CHueSatAnimation animation;  // low level 180
    Buffers b(5, 3, Solid(5, 3, 10, 20, 30));
    ASSERT_TRUE(b.Start(animation, 100));
    const struct {
        uint32_t at;
        int level;
    } timeline[] = {{0, 0}, {50, 127}, {99, 252}, {100, 255}, {150, 255 - 75 * 50 / 100},
                    {200, 180}, {250, 180 + 50 * 75 / 100}, {300, 255}, {400, 180}};
    uint32_t now = 0;
    for (const auto& point : timeline) {
        Advance(point.at - now);
        now = point.at;
        EXPECT_EQ(animation.GetLevel(), point.level) << "at " << point.at << " ms";
    }
    // The contour kind swings down to 0.
    CContourAnimation contour;
    ASSERT_TRUE(b.Start(contour, 100));
    Advance(200);
    EXPECT_EQ(contour.GetLevel(), 0);
}

TEST_F(ButtonAnimations, AFadeOutDuringTheRiseStartsFromTheLevelReachedAndEndsTheAnimation) {
    CContourAnimation animation;
    Buffers b(4, 2, Solid(4, 2, 50, 60, 70));
    ASSERT_TRUE(b.Start(animation, 100));
    Advance(40);
    EXPECT_FALSE(animation.Step());
    EXPECT_EQ(animation.GetLevel(), 102);
    animation.FadeOut();
    EXPECT_EQ(animation.GetLevel(), 102);
    Advance(20);
    EXPECT_EQ(animation.GetLevel(), 102 - 51);
    EXPECT_FALSE(animation.Step());
    Advance(20);
    EXPECT_EQ(animation.GetLevel(), 0);
    EXPECT_TRUE(animation.Step());  // finished
    // The last frame is the base picture again (level 0 gives the base, shifted by the mix).
    EXPECT_EQ(b.Pixel(0, 0)[0], Full(50));
}

TEST_F(ButtonAnimations, AStartDuringTheFadeOutRisesAgainRightAfterTheFadeOutEnds) {
    CContourAnimation animation;
    Buffers b(4, 2, Solid(4, 2, 50, 60, 70));
    ASSERT_TRUE(b.Start(animation, 100));
    Advance(150);
    animation.FadeOut();
    const int from = animation.GetLevel();
    ASSERT_TRUE(b.Start(animation, 100));  // only asks for the restart
    Advance(10);
    EXPECT_EQ(animation.GetLevel(), from - 25);  // still fading
    EXPECT_FALSE(animation.Step());
    Advance(100);
    EXPECT_FALSE(animation.Step());  // the fade-out ended: it rises again
    EXPECT_EQ(animation.GetLevel(), 0);
    Advance(50);
    EXPECT_EQ(animation.GetLevel(), 127);
    EXPECT_FALSE(animation.Step());
    // Other buffers during a fade-out start afresh on them.
    animation.FadeOut();
    const std::vector<uint8_t> left = b.output;
    Buffers other(4, 2, Solid(4, 2, 90, 90, 90));
    ASSERT_TRUE(other.Start(animation, 100));
    EXPECT_EQ(animation.GetLevel(), 0);
    Advance(100);
    EXPECT_FALSE(animation.Step());
    EXPECT_EQ(other.Pixel(0, 0)[0], Full(90));
    EXPECT_EQ(b.output, left);  // the old buffers are no longer touched
    ASSERT_TRUE(b.Start(animation, 100));
    // Reset drops a pending restart: the next fade-out ends it.
    animation.FadeOut();
    ASSERT_TRUE(b.Start(animation, 100));
    animation.Reset();
    animation.FadeOut();
    Advance(200);
    EXPECT_TRUE(animation.Step());
}

TEST(ButtonAnimationHls, ShiftsWrapTheHueAndHoldLightnessAndSaturation) {
    const struct {
        uint8_t in[3];
        int hue, lightness, saturation;
        uint8_t out[3];
    } cases[] = {
        {{5, 100, 100}, -30, 0, 0, {170, 100, 100}},  // the default hue shift
        {{170, 100, 100}, 30, 0, 0, {5, 100, 100}},
        {{0, 100, 100}, -360, 0, 0, {0, 100, 100}},
        {{90, 250, 10}, 0, 20, -20, {90, 255, 0}},
        {{90, 5, 250}, 1, -20, 30, {90, 0, 255}},  // an odd shift moves by its half
    };
    for (const auto& c : cases) {
        uint8_t p[3] = {c.in[0], c.in[1], c.in[2]};
        ShiftHlsPixel(p, c.hue, c.lightness, c.saturation);
        EXPECT_EQ(p[0], c.out[0]);
        EXPECT_EQ(p[1], c.out[1]);
        EXPECT_EQ(p[2], c.out[2]);
    }
}

// Each kind at full level against its golden frame on an odd size.
TEST_F(ButtonAnimations, EffectFramesAtFullLevelEqualGoldenBuffers) {
    constexpr int kW = 5, kH = 3;
    // Hue turned by -120 degrees (parameter -120): red becomes blue, green red.
    {
        std::vector<uint8_t> pixels = Solid(kW, kH, 0, 0, 255);
        for (int x = 0; x < kW; ++x) pixels[static_cast<size_t>(Stride(kW) + x * 3 + 1)] = 255,
                                     pixels[static_cast<size_t>(Stride(kW) + x * 3 + 2)] = 0;
        Buffers b(kW, kH, pixels);
        CHueSatAnimation animation;
        ASSERT_TRUE(b.Start(animation, 100, -120, 1));
        Advance(100);
        EXPECT_FALSE(animation.Step());
        EXPECT_TRUE(animation.IsFullyFadedIn());
        std::vector<uint8_t> golden = Solid(kW, kH, Full(255), 0, 0);
        for (int x = 0; x < kW; ++x) golden[static_cast<size_t>(Stride(kW) + x * 3)] = 0,
                                     golden[static_cast<size_t>(Stride(kW) + x * 3 + 2)] = Full(255);
        EXPECT_EQ(b.output, golden) << "hue";
    }
    // Dilated once: a bright pixel grows to its 3 × 3 neighbourhood, clipped at the edges.
    {
        std::vector<uint8_t> pixels = Solid(kW, kH, 10, 10, 10);
        pixels[static_cast<size_t>(1 * Stride(kW) + 3 * 3 + 1)] = 200;  // green of (3, 1)
        Buffers b(kW, kH, pixels);
        CContourAnimation animation;
        ASSERT_TRUE(b.Start(animation, 100));
        Advance(100);
        animation.Step();
        std::vector<uint8_t> golden = Solid(kW, kH, Full(10), Full(10), Full(10));
        for (int y = 0; y < kH; ++y)
            for (int x = 2; x < kW; ++x) golden[static_cast<size_t>(y * Stride(kW) + x * 3 + 1)] = Full(200);
        EXPECT_EQ(b.output, golden) << "dilate";
    }
    // Colour bytes rotated: first, second, third become third, first, second.
    {
        Buffers b(kW, kH, Solid(kW, kH, 1, 2, 3));
        CFCAnimation animation;
        ASSERT_TRUE(b.Start(animation, 100));
        Advance(100);
        animation.Step();
        EXPECT_EQ(b.output, Solid(kW, kH, Full(3), Full(1), Full(2))) << "rotate";
    }
    // 32-bit pictures: the colour bytes rotate, the fourth byte stays and fades like the rest.
    {
        std::vector<uint8_t> output(static_cast<size_t>(kW * 4 * kH)), effect(output.size()), base(output.size());
        for (size_t i = 0; i < output.size(); i += 4) output[i] = 1, output[i + 1] = 2, output[i + 2] = 3, output[i + 3] = 200;
        CFCAnimation animation;
        ASSERT_TRUE(animation.Init(output, effect, base, kW, kH, 100, 0, 0, 32));
        Advance(100);
        animation.Step();
        for (size_t i = 0; i < output.size(); i += 4) {
            ASSERT_EQ(output[i], Full(3));
            ASSERT_EQ(output[i + 1], Full(1));
            ASSERT_EQ(output[i + 2], Full(2));
            ASSERT_EQ(output[i + 3], Full(200));
        }
    }
}

TEST_F(ButtonAnimations, TheFisheyeMagnifiesTheMiddleKeepsTheCornersAndHoldsFullLevel) {
    constexpr int kW = 101, kH = 41;
    // Columns coded by their index: the effect picture shows which column each pixel samples.
    std::vector<uint8_t> pixels(static_cast<size_t>(Stride(kW) * kH), 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pixels[static_cast<size_t>(y * Stride(kW) + x * 3)] = static_cast<uint8_t>(x * 2);
    Buffers b(kW, kH, pixels);
    CFisheyeAnimation animation;
    ASSERT_TRUE(b.Start(animation, 100));
    auto sampled = [&](int x, int y) { return b.effect[static_cast<size_t>(y * Stride(kW) + x * 3)] / 2; };
    EXPECT_EQ(sampled(0, 0), 0);
    EXPECT_EQ(sampled(kW - 1, kH - 1), kW - 1);
    EXPECT_NEAR(sampled(50, 20), 50, 1);
    // Twenty columns right of the middle the lens samples about four columns nearer to it.
    EXPECT_GE(sampled(70, 20), 64);
    EXPECT_LE(sampled(70, 20), 68);
    Advance(250);  // on the swing, where other kinds fall towards their low level
    animation.Step();
    EXPECT_TRUE(animation.IsFullyFadedIn());
    EXPECT_EQ(b.Pixel(70, 20)[0], Full(sampled(70, 20) * 2));
}

TEST_F(ButtonAnimations, BuffersOfDifferentSizesAreRefusedAndFramesThenOnlyRecordTheLevel) {
    CContourAnimation animation;
    std::vector<uint8_t> output = Solid(5, 3, 7, 7, 7), effect(output.size()), base(output.size() - 4);
    const std::vector<uint8_t> before = output;
    EXPECT_FALSE(animation.Init(output, effect, base, 5, 3, 100, 0, 0, 24));
    EXPECT_FALSE(animation.HasImages());
    // Too small for the rows, an empty size, another depth.
    base.resize(output.size());
    EXPECT_FALSE(animation.Init(output, effect, base, 6, 3, 100, 0, 0, 24));
    EXPECT_FALSE(animation.Init(output, effect, base, 0, 3, 100, 0, 0, 24));
    EXPECT_FALSE(animation.Init(output, effect, base, 5, 3, 100, 0, 0, 8));
    Advance(100);
    EXPECT_FALSE(animation.Step());
    EXPECT_TRUE(animation.IsFullyFadedIn());  // the level is recorded
    EXPECT_EQ(output, before);                // nothing drawn
    EXPECT_TRUE(animation.Init(output, effect, base, 5, 3, 100, 0, 0, 24));
}

TEST_F(ButtonAnimations, TheStarTurnsAboveLevel192AndOtherwiseShowsTheBase) {
    constexpr int kW = 40, kH = 20;
    Buffers b(kW, kH, Solid(kW, kH, 30, 30, 30));
    CStarAnimation animation;
    ASSERT_TRUE(b.Start(animation, 100));
    EXPECT_EQ(animation.LowLevel(), 64);
    Advance(50);  // level 127: no star
    animation.Step();
    EXPECT_EQ(b.output, Solid(kW, kH, 30, 30, 30));
    Advance(50);  // level 255: a star of 15 pixels, turned once
    animation.Step();
    EXPECT_FLOAT_EQ(animation.Angle(), 0.0942f);
    int brighter = 0;
    for (size_t i = 0; i < b.output.size(); ++i) {
        ASSERT_GE(b.output[i], i % static_cast<size_t>(Stride(kW)) < kW * 3 ? 30 : 0);
        brighter += b.output[i] > 30;
    }
    EXPECT_GT(brighter, 0);
    EXPECT_GT(b.Pixel(std::min(animation.StarX(), kW - 1), std::min(animation.StarY(), kH - 1))[0], 30);
}

TEST_F(ButtonAnimations, BlitModesHoldPulseOrEndAtOnce) {
    Buffers b(4, 2, Solid(4, 2, 100, 100, 100));
    std::vector<uint8_t> second = Solid(4, 2, 200, 200, 200);
    for (int mode : {0, 1, 2}) {
        CBlitAnimation animation;
        b.effect = second;  // the button's second picture
        b.output = Solid(4, 2, 100, 100, 100);
        ASSERT_TRUE(b.Start(animation, 100, mode, 50));
        Advance(200);
        const bool done = animation.Step();
        EXPECT_EQ(done, mode == 2) << mode;
        if (mode == 0) {
            EXPECT_EQ(b.output[0], Full(200)) << "held at full level";
        } else if (mode == 1) {
            EXPECT_EQ(animation.GetLevel(), 50) << "swings down to its low level";
        } else {
            EXPECT_EQ(b.output[0], 100) << "draws nothing";
        }
    }
}

// Writes palette pictures of the given sizes and grey values into a data folder of its own.
class SparklePalettes : public ButtonAnimations {
protected:
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("vidcraft_palettes_" + std::to_string(::getpid()));
    std::string oldDataDir;
    bool hadDataDir = false;

    void SetUp() override {
        ButtonAnimations::SetUp();
        if (const char* v = std::getenv("VIDCRAFT_DATA_DIR")) hadDataDir = true, oldDataDir = v;
        std::filesystem::create_directories(folder / "Palette");
        ::setenv("VIDCRAFT_DATA_DIR", folder.c_str(), 1);
    }
    void TearDown() override {
        if (hadDataDir) ::setenv("VIDCRAFT_DATA_DIR", oldDataDir.c_str(), 1);
        else ::unsetenv("VIDCRAFT_DATA_DIR");
        std::filesystem::remove_all(folder);
        ButtonAnimations::TearDown();
    }
    void WritePalette(int number, int size, uint8_t grey) {
        vidcraft::image::Picture picture;
        picture.width = picture.height = size;
        picture.stride = static_cast<size_t>(Stride(size));
        picture.pixels.assign(picture.stride * static_cast<size_t>(size), grey);
        std::vector<uint8_t> jpeg;
        vidcraft::image::JpegSaveOptions options;
        options.quality = 95;
        ASSERT_EQ(vidcraft::image::EncodeJpeg(picture, options, jpeg), vidcraft::image::Status::Ok);
        std::ofstream out(folder / "Palette" / ("blend" + std::to_string(number) + ".jpg"), std::ios::binary);
        out.write(reinterpret_cast<const char*>(jpeg.data()), static_cast<std::streamsize>(jpeg.size()));
    }
};

TEST_F(SparklePalettes, ThePicturesAreSharedAndTheLastSparkleFreesThem) {
    WritePalette(1, 4, 100);
    WritePalette(2, 4, 100);
    WritePalette(3, 4, 100);
    ASSERT_EQ(CSparkleAnimation::LoadedPalettePictures(), 0);
    auto first = std::make_unique<CSparkleAnimation>(1);
    EXPECT_EQ(CSparkleAnimation::LoadedPalettePictures(), 3);
    auto second = std::make_unique<CSparkleAnimation>(3);
    first.reset();
    EXPECT_EQ(CSparkleAnimation::LoadedPalettePictures(), 3);
    second.reset();
    EXPECT_EQ(CSparkleAnimation::LoadedPalettePictures(), 0);
}

TEST_F(SparklePalettes, TheSparkleIsAddedAtItsRandomPlaceAndMovesAfterTwoPeriods) {
    WritePalette(1, 4, 100);
    constexpr int kW = 23, kH = 9;
    Buffers b(kW, kH, Solid(kW, kH, 40, 40, 40));
    CSparkleAnimation animation(1);
    SeedAnimationRandom(7);
    ASSERT_TRUE(b.Start(animation, 100));
    ASSERT_TRUE(animation.HasSparkle());
    SeedAnimationRandom(7);
    const int x = AnimationRandom() * (kW - 4) / 32767, y = AnimationRandom() * (kH - 4) / 32767;
    EXPECT_EQ(animation.SparkleX(), x);
    EXPECT_EQ(animation.SparkleY(), y);
    Advance(100);  // level 255: the picture added with weight 254 over the base at 255
    EXPECT_FALSE(animation.Step());
    std::vector<uint8_t> golden = Solid(kW, kH, 40, 40, 40);
    for (int py = y; py < y + 4; ++py)
        for (int px = x; px < x + 4; ++px)
            for (int k = 0; k < 3; ++k) golden[static_cast<size_t>(py * Stride(kW) + px * 3 + k)] = (100 * 254 + 40 * 255) >> 8;
    EXPECT_EQ(b.output, golden);
    Advance(201);  // more than two periods since it was placed
    animation.Step();
    EXPECT_NE(std::pair(animation.SparkleX(), animation.SparkleY()), std::pair(x, y));
    // Low levels show the base only; the fade-out ends at an effective level of 4.
    animation.FadeOut();
    Advance(60);
    animation.Step();
    EXPECT_EQ(b.output, Solid(kW, kH, 40, 40, 40));
    Advance(40);
    EXPECT_TRUE(animation.Step());
}

TEST_F(SparklePalettes, AMissingOrTooLargePictureEndsThatSparkleAtItsFirstFrame) {
    WritePalette(1, 4, 100);
    WritePalette(3, 9, 100);  // as high as the button
    // Picture 2 is missing: only that sparkle is off.
    Buffers b(23, 9, Solid(23, 9, 40, 40, 40));
    const std::vector<uint8_t> before = b.output;
    CSparkleAnimation working(1), missing(2), tooLarge(3);
    EXPECT_EQ(CSparkleAnimation::LoadedPalettePictures(), 2);
    for (CSparkleAnimation* animation : {&missing, &tooLarge}) {
        ASSERT_TRUE(b.Start(*animation, 100));
        EXPECT_FALSE(animation->HasSparkle());
        Advance(100);
        EXPECT_TRUE(animation->Step());
        EXPECT_EQ(b.output, before);
    }
    ASSERT_TRUE(b.Start(working, 100));
    EXPECT_TRUE(working.HasSparkle());
}

TEST(ButtonAnimationKinds, EachTypeMakesItsKind) {
    const struct {
        int32_t type;
        bool (*is)(CGUIAnimation*);
    } kinds[] = {
        {1, [](CGUIAnimation* a) { return dynamic_cast<CFCAnimation*>(a) != nullptr; }},
        {2, [](CGUIAnimation* a) { return dynamic_cast<CFisheyeAnimation*>(a) != nullptr; }},
        {4, [](CGUIAnimation* a) { return dynamic_cast<CSparkleAnimation*>(a) != nullptr; }},
        {6, [](CGUIAnimation* a) { return dynamic_cast<CContourAnimation*>(a) != nullptr; }},
        {7, [](CGUIAnimation* a) { return dynamic_cast<CHueSatAnimation*>(a) != nullptr; }},
        {8, [](CGUIAnimation* a) { return dynamic_cast<CStarAnimation*>(a) != nullptr; }},
        {9, [](CGUIAnimation* a) { return dynamic_cast<CLightSatAnimation*>(a) != nullptr; }},
        {10, [](CGUIAnimation* a) { return dynamic_cast<CLightHueAnimation*>(a) != nullptr; }},
        {11, [](CGUIAnimation* a) { return dynamic_cast<CBlitAnimation*>(a) != nullptr; }},
        {0, [](CGUIAnimation* a) { return dynamic_cast<CFisheyeAnimation*>(a) != nullptr; }},
        {42, [](CGUIAnimation* a) { return dynamic_cast<CFisheyeAnimation*>(a) != nullptr; }},
    };
    for (const auto& kind : kinds) {
        std::unique_ptr<CGUIAnimation> made = MakeButtonAnimation(kind.type);
        EXPECT_TRUE(kind.is(made.get())) << kind.type;
    }
}

#ifdef VIDCRAFT_SHIPPED_DATA_FOLDER
// The palettes the build draws into the program's data folder: three 24-bit
// pictures that fit on a small button.
TEST(ShippedSparklePalettes, AreThreeSmall24BitPictures) {
    for (int number = 1; number <= 3; ++number) {
        CQZ_DIB picture;
        const std::string path =
            std::string(VIDCRAFT_SHIPPED_DATA_FOLDER) + "/Palette/blend" + std::to_string(number) + ".jpg";
        ASSERT_NE(picture.LoadFile(path), 0) << path;
        EXPECT_EQ(picture.GetBitCount(), 24);
        EXPECT_LE(picture.GetWidth(), 16);
        EXPECT_LE(std::abs(picture.GetHeight()), 16);
    }
}
#endif

}  // namespace button_animations_test
