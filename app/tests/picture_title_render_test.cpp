// An arrangement as a user builds it in the program: a video made by the
// ffmpeg program on the first track, a PNG picture written here on the
// second at half size and 70 % level, a title on the third. The frame the
// preview and the export get shows each of them: inside the picture's
// rectangle the picture's own colours stamped at its level over the video,
// inside the title's the separately rendered title added through its alpha
// over what lies below, and elsewhere the layer below untouched; also while
// a pan-and-zoom curve moves and scales the picture.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/program_fixture.h"
#include "engine/video/geometry/object_geometry.h"
#include "engine/video/geometry/size_position_effects.h"
#include "engine/video/mixing/mix_modes.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/titles/title_render.h"
#include "engine/video/vfx/render_effects.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/records/effect_parameter_table.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/import/media_project_insert.h"
#include "model/objects/object_queries.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/picture.h"
#include "platform/image/picture_file.h"
#include "platform/base/tests/file_bytes.h"

namespace picture_title_render_test {

namespace fs = std::filesystem;

constexpr int kWidth = 192;  // 16:9
constexpr int kHeight = 108;
constexpr int kPictureWidth = 128;
constexpr int kPictureHeight = 72;
constexpr int kBlock = 8;  // the picture is made of solid 8 x 8 blocks

struct Bgr {
    int b, g, r;
};
Bgr BlockColour(int bx, int by) { return {30 + 13 * bx, 40 + 20 * by, (bx * 37 + by * 53) % 200 + 40}; }

// A rendered frame read top row first.
class Pixels {
public:
    explicit Pixels(IQZVideoFrame* frame) {
        if (frame == nullptr) return;
        const BitmapInfoHeader* h = frame->GetBitmapInfoHeader();
        width_ = h->biWidth;
        height_ = std::abs(h->biHeight);
        const size_t row = (size_t(width_) * 3 + 3) / 4 * 4;
        bytes_.resize(size_t(width_) * height_ * 3);
        for (int y = 0; y < height_; ++y) {
            const uint8_t* from = frame->GetBits() + row * size_t(h->biHeight > 0 ? height_ - 1 - y : y);
            std::copy(from, from + size_t(width_) * 3, bytes_.begin() + ptrdiff_t(size_t(y) * width_ * 3));
        }
        frame->Release();
    }
    bool Valid() const { return width_ == kWidth && height_ == kHeight; }
    int At(int x, int y, int c) const { return bytes_[(size_t(y) * width_ + x) * 3 + c]; }

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> bytes_;
};

// A title rendered on its own for the output, where the engine centres it
// at its own size, read top row first.
struct AloneTitle {
    explicit AloneTitle(PlayListEntry* title) : frame(CreateBitmapFromRTF(title, kWidth, kHeight, 16.0 / 9.0)) {
        if (frame == nullptr) return;
        width = frame->GetBitmapInfoHeader()->biWidth;
        height = std::abs(frame->GetBitmapInfoHeader()->biHeight);
        left = static_cast<int>(std::lround((kWidth - width) * 0.5));
        top = static_cast<int>(std::lround((kHeight - height) * 0.5));
    }
    ~AloneTitle() {
        if (frame != nullptr) frame->Release();
    }
    AloneTitle(const AloneTitle&) = delete;
    AloneTitle& operator=(const AloneTitle&) = delete;
    // At a pixel of the output frame; 0 outside the title.
    int Alpha(int x, int y) const {
        x -= left, y -= top;
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return frame->GetAlphaBits()[size_t(height - 1 - y) * ((size_t(width) + 3) & ~size_t{3}) + size_t(x)];
    }
    int Colour(int x, int y, int c) const {
        x -= left, y -= top;
        return frame->GetBits()[size_t(height - 1 - y) * ((size_t(width) * 3 + 3) & ~size_t{3}) + size_t(x) * 3 + c];
    }
    int Inked() const {
        int n = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) n += Alpha(x, y) == 255;
        return n;
    }

    IQZVideoFrame* frame;
    int width = 0, height = 0, left = 0, top = 0;
};

class PictureTitleRender : public program_test::ProgramFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(StartProgramWithMovie("picturetitle", "Pictures.ZUZ", 3));
        ASSERT_NE(movie_, nullptr);
        video_ = root_ + "/street.mp4";
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc2=size=" + std::to_string(kWidth) +
                                 "x" + std::to_string(kHeight) +
                                 ":rate=25 -frames:v 50 -an -c:v libx264 -preset ultrafast -pix_fmt yuv420p '" +
                                 video_ + "'";
        haveVideo_ = std::system(make.c_str()) == 0;
        // The picture: solid blocks, so that its colours survive any scaling inside them.
        vidcraft::image::Picture picture;
        ASSERT_EQ(vidcraft::image::AllocatePicture(picture, kPictureWidth, kPictureHeight,
                                                   vidcraft::image::Layout::Bgr24, vidcraft::image::kDefaultMaxPixels),
                  vidcraft::image::Status::Ok);
        for (int y = 0; y < kPictureHeight; ++y)
            for (int x = 0; x < kPictureWidth; ++x) {
                const Bgr c = BlockColour(x / kBlock, y / kBlock);
                uint8_t* p = picture.Row(y) + x * 3;
                p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r);
            }
        png_ = root_ + "/blocks.png";
        ASSERT_EQ(vidcraft::image::SavePngFile(png_, picture), vidcraft::image::Status::Ok);
        movie_->pi_FrameRate = 25;
        movie_->pi_Res[0] = kWidth;
        movie_->pi_Res[1] = kHeight;
        format_.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 16.0 / 9.0);
        pool_ = CreateVideoAllocator("picture title test");
    }
    void TearDown() override {
        if (pool_ != nullptr) pool_->Release();
        ProgramFixture::TearDown();
    }

    int32_t Samples(double seconds) const { return static_cast<int32_t>(seconds * movie_->pi_Periods); }
    // A title as the title editor inserts one (its media made by the
    // program's title kind owner, put on the track as the loader puts media),
    // its text typed; null when any step fails.
    PlayListEntry* AddTitle(int32_t track) {
        ProjektInfo* media = CreateTitleProject(nullptr, movie_);
        if (media == nullptr) return nullptr;
        GetSampleBase()->sb_CurrentWaveProjekt = media;
        PlayListEntry* title = InsertMediaAtTrack(movie_, 0, track, 0, 0, 0, "Caption", false);
        GetSampleBase()->sb_CurrentWaveProjekt = nullptr;
        if (title == nullptr || !ObjectMatches(title, kMaterialTitle) || GetTitleData(title) == nullptr) return nullptr;
        const bool typed =
            SetTitleRtf(*GetTitleData(title), "{\\rtf1\\ansi{\\fonttbl{\\f0 DejaVu Sans;}}{\\colortbl;"
                                              "\\red250\\green200\\blue40;}\\f0\\cf1\\b\\fs40 Vidcraft}");
        return typed ? title : nullptr;
    }
    // The arrangement's frame with the tracks from `hiddenFrom` on left out.
    Pixels Render(int32_t at, int hiddenFrom = 3) {
        for (int t = 0; t < 3; ++t) {
            SampleInfo* track = GetTrack(movie_, t);
            track->si_TrackFlags = t >= hiddenFrom ? track->si_TrackFlags | kTrackHidden
                                                   : track->si_TrackFlags & ~kTrackHidden;
        }
        Pixels frame(GetFrameForOutput(movie_, at, &format_, 0, pool_, nullptr));
        EXPECT_TRUE(frame.Valid()) << at;
        return frame;
    }

    bool haveVideo_ = false;
    std::string video_, png_;
    VideoFrameFormat format_{};
    IQZVideoAllocator* pool_ = nullptr;
};

// Counts the pixels where `got` and `want` differ by more than one level,
// naming the first few.
int CountWrong(const char* what, int32_t at, const std::function<bool(int, int, int, int*)>& expected,
               const Pixels& got) {
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                int want = 0;
                if (!expected(x, y, c, &want) || std::abs(got.At(x, y, c) - want) <= 1) continue;
                if (++wrong <= 3)
                    ADD_FAILURE() << what << " at " << at << ": pixel (" << x << ", " << y << ") byte " << c << " is "
                                  << got.At(x, y, c) << ", wanted " << want;
            }
    return wrong;
}

using Expected = std::function<bool(int, int, int, int*)>;

// The picture placed in `r` at `level` over `below`: outside its rectangle the layer below,
// inside its colours where a pixel's source lies well inside one block (elsewhere unchecked).
Expected PictureOver(const Pixels& below, const DoubleRect& r, int level) {
    return [&below, r, level](int x, int y, int ch, int* want) {
        const double sx = (x + 0.5 - r.left) * kPictureWidth / (r.right - r.left);
        const double sy = (y + 0.5 - r.top) * kPictureHeight / (r.bottom - r.top);
        if (x + 1.0 < r.left || x > r.right || y + 1.0 < r.top || y > r.bottom) {
            *want = below.At(x, y, ch);
            return true;
        }
        if (sx < 0 || sy < 0 || sx >= kPictureWidth || sy >= kPictureHeight) return false;
        const double inX = std::fmod(sx, kBlock), inY = std::fmod(sy, kBlock);
        if (inX < 2 || inX > kBlock - 2 || inY < 2 || inY > kBlock - 2) return false;
        const Bgr b = BlockColour(static_cast<int>(sx) / kBlock, static_cast<int>(sy) / kBlock);
        const int s = ch == 0 ? b.b : ch == 1 ? b.g : b.r;
        *want = std::min(255, ((level * s + 128) >> 8) + ((below.At(x, y, ch) * (256 - level)) >> 8));
        return true;
    };
}

// The title rendered alone, added through its alpha over `below`.
Expected TitleOver(const Pixels& below, const AloneTitle& alone) {
    return [&below, &alone](int x, int y, int ch, int* want) {
        const int a = alone.Alpha(x, y);
        *want = std::min(255, below.At(x, y, ch) + a * (a > 0 ? alone.Colour(x, y, ch) : 0) / 255);
        return true;
    };
}

TEST_F(PictureTitleRender, VideoPictureAndTitleAllReachTheFrame) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    PlayListEntry* video = LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(video, nullptr);
    PlayListEntry* picture = LoadFileAsObject(png_.c_str(), png_.c_str(), 1, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(ObjectMatches(picture, kMaterialPicture));
    PlayListEntry* title = AddTitle(2);
    ASSERT_NE(title, nullptr);
    ASSERT_GT(picture->ple_EndZeit, Samples(1.8));
    ASSERT_GT(title->ple_EndZeit, Samples(1.8));

    const FrameSize frame{kWidth, kHeight};
    const double aspect = 16.0 / 9.0;
    SetResizePosRect(picture, GetTrack(movie_, 1), 0, frame, aspect, kWidth / 4.0, kHeight / 4.0, kWidth / 2.0,
                     kHeight / 2.0);
    picture->ple_Volume = 0xB333;  // 70 %
    const int level = ObjectMixLevel(picture, GetTrack(movie_, 1), Samples(1.0));
    ASSERT_GT(level, 170);
    ASSERT_LT(level, 190);

    const AloneTitle alone(title);
    ASSERT_NE(alone.frame, nullptr);
    ASSERT_GT(alone.Inked(), 50);

    struct Case {
        const char* name;
        double seconds;
        bool panAndZoom;
    };
    const Case cases[] = {
        {"at the start", 0.0, false},
        {"a second in", 1.0, false},
        {"near the end of the video", 1.76, false},
        {"pan and zoom at its start", 0.2, true},
        {"pan and zoom halfway", 0.9, true},
        {"pan and zoom past its end", 1.7, true},
    };
    bool curved = false;
    for (const Case& c : cases) {
        if (c.panAndZoom && !curved) {
            curved = true;
            // From the left-top quarter to a larger rectangle reaching past the right edge.
            SetCurveResizePosRect(picture, GetTrack(movie_, 1), Samples(0.2), frame, aspect,
                                  DoubleRect{0, 0, kWidth / 2.0, kHeight / 2.0});
            SetCurveResizePosRect(picture, GetTrack(movie_, 1), Samples(1.6), frame, aspect,
                                  DoubleRect{kWidth * 0.4, kHeight * 0.3, kWidth * 1.15, kHeight * 0.9});
        }
        const int32_t at = Samples(c.seconds);
        const Pixels below = Render(at, 1);
        const Pixels withPicture = Render(at, 2);
        const Pixels all = Render(at);

        // The picture: its rectangle by the object's geometry, its colours
        // where a pixel's source lies well inside one block.
        uint32_t animated = 0;
        const DoubleRect r = GetResizePosDoubleRect(picture, GetTrack(movie_, 1), at, frame, aspect, &animated, 0, 0);
        ASSERT_GT(r.right - r.left, 10) << c.name;
        EXPECT_EQ(CountWrong(c.name, at, PictureOver(below, r, level), withPicture), 0) << c.name;

        // The title: its own picture where it lands, added through its alpha.
        const DibRect placed = GetResizePosRect(title, GetTrack(movie_, 2), at, frame, aspect);
        EXPECT_EQ(placed.right - placed.left, alone.width) << c.name;
        EXPECT_EQ(placed.bottom - placed.top, alone.height) << c.name;
        EXPECT_EQ(placed.left, alone.left) << c.name;
        EXPECT_EQ(placed.top, alone.top) << c.name;
        EXPECT_EQ(CountWrong(c.name, at, TitleOver(withPicture, alone), all), 0) << c.name;
    }
}

}  // namespace picture_title_render_test

namespace picture_title_render_test {

// A picture whose file is cut short or gone by the time it is drawn shows
// nothing, and the frame is the video's alone; the object stays, and once
// the file is whole again its picture is drawn.
TEST_F(PictureTitleRender, DamagedOrMissingPictureFileShowsNothingAndLosesNothing) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    PlayListEntry* picture = LoadFileAsObject(png_.c_str(), png_.c_str(), 1, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(picture, nullptr);
    const std::string whole = png_ + ".whole";
    fs::copy_file(png_, whole);
    const int32_t at = Samples(0.5);
    const Pixels video = Render(at, 1);
    const auto sameAsVideo = [&](const Pixels& frame) {
        return CountWrong("without its picture", at, [&](int x, int y, int c, int* want) {
            *want = video.At(x, y, c);
            return true;
        }, frame);
    };
    fs::resize_file(png_, fs::file_size(png_) / 2);
    EXPECT_EQ(sameAsVideo(Render(at)), 0);
    fs::remove(png_);
    EXPECT_EQ(sameAsVideo(Render(at)), 0);
    EXPECT_EQ(ListFirstAs<PlayListEntry>(&GetTrack(movie_, 1)->si_PlayListEntryList), picture);
    fs::copy_file(whole, png_);
    // The picture fills the frame (x 1.5): block (5, 3) covers 60..72 x 36..48.
    const Pixels drawn = Render(at);
    const Bgr block = BlockColour(5, 3);
    EXPECT_NEAR(drawn.At(66, 42, 0), block.b, 1);
    EXPECT_NEAR(drawn.At(66, 42, 1), block.g, 1);
    EXPECT_NEAR(drawn.At(66, 42, 2), block.r, 1);
}

}  // namespace picture_title_render_test

namespace picture_title_render_test {

// A title stamped over the video with an effect (brightness) keeps its
// alpha through the effect: between and around its letters the video below
// shows (no box of the title's background), on them the title shows.
TEST_F(PictureTitleRender, TitleWithAnEffectStillMixesThroughItsAlpha) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test video here";
    ASSERT_NE(LoadFileAsObject(video_.c_str(), video_.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1), nullptr);
    PlayListEntry* title = AddTitle(2);
    ASSERT_NE(title, nullptr);
    const AloneTitle alone(title);
    ASSERT_NE(alone.frame, nullptr);
    title->ple_KeyingFlags |= GRAPHIC_SOLID;
    ASSERT_EQ(GetVideoMixType(title), kMixTypeOver);
    SFXSetValue(title, RFX_BRIGHTNESS, 16384, 1);
    const int32_t at = Samples(0.5);
    ASSERT_TRUE(vidcraft::video::vfx::NeedsRenderEffects(title, GetTrack(movie_, 2), at, 0));
    const Pixels video = Render(at, 1);
    const Pixels frame = Render(at);
    int open = 0, boxed = 0;
    for (int y = alone.top; y < alone.top + alone.height; ++y)
        for (int x = alone.left; x < alone.left + alone.width; ++x) {
            if (alone.Alpha(x, y) != 0) continue;
            ++open;
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(frame.At(x, y, c) - video.At(x, y, c));
            boxed += d > 60;
        }
    // Between and around the letters the video shows (its edges blurred a
    // little by the effect's stretch to the frame and back); a title that lost
    // its alpha would cover all of them with its background.
    ASSERT_GT(open, 100);
    EXPECT_LT(boxed, open / 3);
    const auto outside = [&](int x, int y, int c, int* want) {
        *want = video.At(x, y, c);
        return x < alone.left - 1 || x > alone.left + alone.width || y < alone.top - 1 || y > alone.top + alone.height;
    };
    EXPECT_EQ(CountWrong("around the title", at, outside, frame), 0);
    int shown = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (alone.Alpha(x, y) == 255 && std::abs(frame.At(x, y, 2) - video.At(x, y, 2)) > 20) ++shown;
    EXPECT_GT(shown, alone.Inked() / 2);
}

}  // namespace picture_title_render_test

namespace picture_title_render_test {

const std::string kRawSize = ":s=" + std::to_string(kWidth) + "x" + std::to_string(kHeight) + ":r=25";

// An uncompressed AVI of the lavfi graph's frames, and its first frame as
// ffmpeg decodes it (bgr24, top row first); empty when ffmpeg fails.
std::string MakeRawVideo(const std::string& graph, int frames, const std::string& path) {
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i '" + graph + "' -frames:v " +
                             std::to_string(frames) + " -c:v rawvideo -pix_fmt bgr24 '" + path + "'";
    const std::string decode = "ffmpeg -v error -nostdin -y -i '" + path +
                               "' -frames:v 1 -pix_fmt bgr24 -f rawvideo '" + path + ".raw'";
    if (std::system(make.c_str()) != 0 || std::system(decode.c_str()) != 0) return {};
    std::string bytes = test_files::ReadFileBytes(path + ".raw");
    return bytes.size() == size_t(kWidth) * kHeight * 3 ? bytes : std::string();
}

// The whole arrangement at once: two videos with an alpha-matte transition
// on their cut on the first track, the picture at half size and 70 % on the
// second, the title on the third. At the middle of the transition the frame
// is the matte blend of the two videos, the picture over it and the title
// over both.
TEST_F(PictureTitleRender, TransitionPictureAndTitleAllShowInOneFrame) {
    const std::string slide = root_ + "/slide";
    fs::create_directories(slide);
    TransitionFolders folders;
    folders.slide = slide;
    folders.seriesRoot = root_ + "/series";
    folders.standardPlugins = root_ + "/standard";
    folders.commonPlugins = root_ + "/common";
    SetTransitionFolders(&folders);
    struct ResetFolders {
        ~ResetFolders() { SetTransitionFolders(nullptr); }
    } resetFolders;
    const std::string a = root_ + "/a.avi", b = root_ + "/b.avi", matte = slide + "/Bands.avi";
    const std::string pa = MakeRawVideo("color=c=0x2050D0" + kRawSize, 50, a);
    const std::string pb = MakeRawVideo("color=c=0xD08020" + kRawSize, 50, b);
    // Black, grey and white bands, 64 pixels each: the incoming video shows
    // through in proportion to their brightness.
    const std::string pm = MakeRawVideo("color=c=black" + kRawSize +
                                            ",format=bgr24,drawbox=x=64:y=0:w=64:h=108:color=0x808080:t=fill,"
                                            "drawbox=x=128:y=0:w=64:h=108:color=white:t=fill",
                                        20, matte);
    if (pa.empty() || pb.empty() || pm.empty()) GTEST_SKIP() << "ffmpeg cannot make the test videos here";

    PlayListEntry* first = LoadFileAsObject(a.c_str(), a.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(first, nullptr);
    PlayListEntry* second = LoadFileAsObject(b.c_str(), b.c_str(), 0, first->ple_EndZeit, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(second, nullptr);
    CTransitionInfo wipe;
    ASSERT_TRUE(wipe.SetType(kTransitionNone, matte.c_str()));
    ASSERT_TRUE(wipe.ApplyToObject(first, -1, false));
    PlayListEntry* transition = ListNextAs(first);
    ASSERT_NE(transition, nullptr);
    ASSERT_TRUE(IsTransitionObject(transition));
    const int32_t at = transition->ple_StartZeit + (transition->ple_EndZeit - transition->ple_StartZeit) / 2;

    PlayListEntry* picture = LoadFileAsObject(png_.c_str(), png_.c_str(), 1, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(picture, nullptr);
    PlayListEntry* title = AddTitle(2);
    ASSERT_NE(title, nullptr);
    ASSERT_GT(picture->ple_EndZeit, at);
    ASSERT_GT(title->ple_EndZeit, at);
    const FrameSize frame{kWidth, kHeight};
    const double aspect = 16.0 / 9.0;
    SetResizePosRect(picture, GetTrack(movie_, 1), 0, frame, aspect, kWidth / 4.0, kHeight / 4.0, kWidth / 2.0,
                     kHeight / 2.0);
    picture->ple_Volume = 0xB333;  // 70 %
    const int level = ObjectMixLevel(picture, GetTrack(movie_, 1), at);
    const AloneTitle alone(title);
    ASSERT_NE(alone.frame, nullptr);
    ASSERT_GT(alone.Inked(), 50);

    // The first track alone: the matte blend, where the matte's bands meet excepted.
    const Pixels cut = Render(at, 1);
    const auto blend = [&](int x, int y, int c, int* want) {
        const size_t i = (size_t(y) * kWidth + x) * 3;
        const auto m = [&](int k) { return int(uint8_t(pm[i + k])); };
        const int alpha = std::min(255, (m(0) + m(1) + m(2)) * 256 / 765);
        const int from = uint8_t(pa[i + c]), to = uint8_t(pb[i + c]);
        *want = from + (to - from) * alpha / 255;
        if (std::abs(x - 64) <= 1 || std::abs(x - 128) <= 1) return false;
        if (std::abs(cut.At(x, y, c) - *want) <= 2) *want = cut.At(x, y, c);  // the matte's rounding
        return true;
    };
    EXPECT_EQ(CountWrong("the cut's blend", at, blend, cut), 0);
    // Both videos show: the black band keeps the outgoing one, the white band the incoming one.
    EXPECT_GT(std::abs(cut.At(32, 54, 0) - cut.At(160, 54, 0)), 100);

    // The picture over the blend, and the title over both.
    const Pixels withPicture = Render(at, 2);
    uint32_t animated = 0;
    const DoubleRect r = GetResizePosDoubleRect(picture, GetTrack(movie_, 1), at, frame, aspect, &animated, 0, 0);
    EXPECT_EQ(CountWrong("the picture over the cut", at, PictureOver(cut, r, level), withPicture), 0);
    const Pixels all = Render(at);
    EXPECT_EQ(CountWrong("the title over both", at, TitleOver(withPicture, alone), all), 0);
}

}  // namespace picture_title_render_test
