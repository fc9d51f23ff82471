// Media projects answer their aspect ratio and frame rate from their reader's
// stream information (with the sizes whose pixels are not square), keep what
// they learnt, and packed bitmaps are measured and painted.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/video/media/media_format_services.h"
#include "engine/video/geometry/media_properties.h"
#include "engine/video/output/video_painting.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/bitmaps/tests/gdi_test_surface.h"
#include "engine/video/readers/tests/test_video_stream.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/projects/movie_format_aspect.h"

namespace {

using vstream_test::RecordStream;

// Gives each test a video project whose media record points at a RecordStream. A test writes the
// stream information it wants into `stream_->info`, asks the project, and reads `infoCalls` to
// tell whether the answer came from the reader or from the value stored in the project.
class MediaProperties : public query_test::QueryFixture {
protected:
    void SetUp() override {
        QueryFixture::SetUp();
        video_ = Media(SI_FLAG_VIDEO);
        stream_ = new RecordStream;
        // The fixture's own reference, given back by the Release in TearDown; the AddRef below is
        // for the pointer held by the record.
        stream_->AddRef();
        // calloc leaves the fields not set here at zero.
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        stream_->AddRef();
        record->reader = static_cast<IQZVideoStream*>(stream_);
        video_->pi_MediaInfo = record;
        // -1 is an unknown aspect and 0 an unknown frame rate, so the first question of a test has
        // to go to the reader.
        video_->pi_AspectRatio = -1;
        video_->pi_FrameRate = 0;
    }
    void TearDown() override {
        auto* record = static_cast<MediaInfoRecord*>(video_->pi_MediaInfo);
        DeleteMediaInfoRecord(&record);
        // The delete call was given the address of a local copy, so the project's own pointer has
        // to be cleared by hand before the base fixture tears the project down.
        video_->pi_MediaInfo = nullptr;
        stream_->Release();
        QueryFixture::TearDown();
    }
    void Frame(int32_t width, int32_t height) {
        // The flag is added to those already set, so a test can combine a size with other stream
        // information.
        stream_->info.flags |= kStreamInfoValidRect;
        stream_->info.validRect = {0, 0, width, height};
    }

    ProjektInfo* video_ = nullptr;
    RecordStream* stream_ = nullptr;
};

TEST_F(MediaProperties, VideoAspectComesFromTheStreamInformation) {
    struct Case {
        uint32_t flags;
        DibRect rect;
        DibRect display;
        double aspect;
        double expected;
    } cases[] = {
        {kStreamInfoValidRect, {0, 0, 720, 576}, {}, 0, 4.0 / 3.0},  // not 1.25
        {kStreamInfoValidRect, {0, 0, 720, 480}, {}, 0, 4.0 / 3.0},
        {kStreamInfoValidRect, {0, 0, 1440, 1080}, {}, 0, 16.0 / 9.0},
        {kStreamInfoValidRect, {0, 0, 640, 360}, {}, 0, 640.0 / 360.0},
        {kStreamInfoValidRect | kStreamInfoAspect, {0, 0, 720, 576}, {}, 2.35, 2.35},
        {kStreamInfoValidRect | kStreamInfoDisplayRect, {0, 0, 1920, 1088}, {0, 0, 1920, 1080}, 0, 16.0 / 9.0},
        {kStreamInfoValidRect, {10, 10, 10, 50}, {}, 0, -1.0},
        {0, {0, 0, 720, 576}, {}, 0, -1.0},
    };
    // The sizes show which source wins. 720 x 576 is 1.25 by its pixels but answers 4:3, and 1440
    // x 1080 is 1.33 but answers 16:9. A stated aspect of 2.35 beats the size, and the 1080-line
    // display rectangle beats the 1088-line valid one. A rectangle of no width, or one without its
    // flag, gives -1.
    for (const Case& c : cases) {
        stream_->info.flags = c.flags;
        stream_->info.validRect = c.rect;
        stream_->info.displayRect = c.display;
        stream_->info.aspectRatio = c.aspect;
        // Forgets the answer of the case before, which would otherwise be returned without asking
        // the reader.
        video_->pi_AspectRatio = -1;
        EXPECT_DOUBLE_EQ(GetAspectRatio(video_), c.expected) << c.rect.right << "x" << c.rect.bottom;
        EXPECT_DOUBLE_EQ(video_->pi_AspectRatio, c.expected);
    }
    // Unknown (-1) is asked again at every call; a known aspect is not.
    const int asked = stream_->infoCalls;
    GetAspectRatio(video_);
    EXPECT_EQ(stream_->infoCalls, asked + 1);
    Frame(720, 576);
    EXPECT_DOUBLE_EQ(GetAspectRatio(video_), 4.0 / 3.0);
    GetAspectRatio(video_);
    // Three calls but two questions: the first found nothing, the second learnt 4:3 and the third
    // used the stored value.
    EXPECT_EQ(stream_->infoCalls, asked + 2);

    // A reader that does not answer, or none at all.
    video_->pi_AspectRatio = -1;
    stream_->failInfo = true;
    EXPECT_EQ(GetAspectRatio(video_), -1.0);
    EXPECT_EQ(AspectFromReader(nullptr), -1.0);
    EXPECT_FALSE(LookUpFrameAspect(720, 576, nullptr));
    // No project answers 0, unlike a missing reader, which answers -1.
    EXPECT_EQ(GetAspectRatio(nullptr), 0.0);
}

TEST_F(MediaProperties, StoredAspectsOutsideTheRangeAreRecomputedOnlyForMedia) {
    Frame(1440, 1080);
    video_->pi_AspectRatio = 12.0;
    EXPECT_DOUBLE_EQ(GetAspectRatio(video_), 16.0 / 9.0);
    movie_->pi_AspectRatio = 12.0;
    // The same 12.0 that was replaced for the video is returned as it stands for the arrangement.
    EXPECT_EQ(GetAspectRatio(movie_), 12.0);

    // A picture nobody shows and of unknown size: 0 and nothing stored.
    ProjektInfo* picture = Media(SI_FLAG_PICTURE);
    picture->pi_AspectRatio = -1;
    EXPECT_EQ(GetAspectRatio(picture), 0.0);
    EXPECT_EQ(picture->pi_AspectRatio, -1.0);
    // Shown by an object: the object's source size decides.
    picture->pi_Res[0] = 352;
    picture->pi_Res[1] = 288;
    Add(0, 0, 1000, SI_FLAG_PICTURE);
    // 352 / 288 is about 1.22, yet 4:3 is expected: this is another size whose pixels are not
    // square.
    EXPECT_DOUBLE_EQ(GetAspectRatio(picture), 4.0 / 3.0);
}

TEST_F(MediaProperties, SetObjectAspectRatioChangesOnlyRealDifferences) {
    PlayListEntry* ple = Add(0, 0, 1000, SI_FLAG_VIDEO);
    video_->pi_AspectRatio = 1.7777;
    const int32_t changes = video_->pi_ChangeCount;
    // 1.78 is only 0.0023 away from the stored 1.7777. That counts as no change: the call returns
    // 1 and leaves both the value and the change count alone.
    EXPECT_EQ(SetObjectAspectRatio(ple, 1.78), 1);
    EXPECT_EQ(video_->pi_AspectRatio, 1.7777);
    EXPECT_EQ(video_->pi_ChangeCount, changes);
    EXPECT_EQ(SetObjectAspectRatio(ple, 0.05), E_INVALIDARG);
    EXPECT_EQ(SetObjectAspectRatio(ple, 10.5), E_INVALIDARG);
    EXPECT_EQ(SetObjectAspectRatio(nullptr, 2.0), E_INVALIDARG);
    EXPECT_EQ(SetObjectAspectRatio(ple, 2.0), 0);
    EXPECT_EQ(video_->pi_AspectRatio, 2.0);
    // The count rose by one over all the calls, so the refused ones did not touch it either.
    EXPECT_EQ(video_->pi_ChangeCount, changes + 1);
    EXPECT_EQ(GetObjectAspectRatio(ple), 2.0);
}

TEST_F(MediaProperties, FrameRateIsStoredOnlyWhenTheReaderGivesIt) {
    Frame(720, 576);
    // The stream has a size but not the frame rate flag, so the answer is 0 and nothing is learnt.
    EXPECT_EQ(GetFrameRate(video_), 0.0);
    EXPECT_EQ(video_->pi_FrameRate, 0.0);
    const int asked = stream_->infoCalls;
    EXPECT_EQ(GetFrameRate(video_), 0.0);
    EXPECT_EQ(stream_->infoCalls, asked + 1);  // asked again

    stream_->info.flags |= kStreamInfoFrameRate;
    stream_->info.frameRate = 25.0;
    // How the media is stored (a data file on disk) does not make it less of a video.
    ListFirstAs<SampleInfo>(&video_->pi_SampleInfoList)->si_Flags |= SI_FLAG_DISK;
    EXPECT_EQ(GetFrameRate(video_), 25.0);
    stream_->info.frameRate = 50.0;
    EXPECT_EQ(GetFrameRate(video_), 25.0);  // kept
    // One question for the repeated miss and one that learnt 25; the call made after the reader
    // switched to 50 did not reach it.
    EXPECT_EQ(stream_->infoCalls, asked + 2);
    movie_->pi_FrameRate = 0;
    EXPECT_EQ(GetFrameRate(movie_), 0.0);  // an arrangement keeps what it has

    // The model's questions go through the same answers once installed.
    double rate = 0;
    EXPECT_TRUE(MediaMovieFormat().GetMediaFrameRate(video_, rate));
    EXPECT_EQ(rate, 25.0);
    EXPECT_TRUE(MediaObjectStretch().GetMediaFrameRate(nullptr, video_, &rate));
    // A picture has no frame rate to give, so the question is refused.
    EXPECT_FALSE(MediaObjectStretch().GetMediaFrameRate(nullptr, Media(SI_FLAG_PICTURE), &rate));
    EXPECT_DOUBLE_EQ(MediaMovieFormat().GetAspectRatio(video_), 4.0 / 3.0);
}

// A packed bitmap: header, palette of `colours`, pixels.
std::vector<uint8_t> PackedBitmap(int32_t width, int32_t height, uint16_t bits, uint32_t compression,
                                  uint32_t colours) {
    // Rows are padded to whole 32-bit words: 101 pixels of 24 bits are 2424 bits, which round up
    // to 76 words or 304 bytes.
    std::vector<uint8_t> block(40 + colours * 4 + size_t(((width * bits + 31) / 32) * 4 * height));
    auto* h = reinterpret_cast<BitmapInfoHeader*>(block.data());
    *h = BitmapInfoHeader{40, width, height, 1, bits, compression, 0, 0, 0, 0, 0};
    return block;
}

TEST(PackedBitmapMeasures, SizesPalettesAndPixels) {
    auto rgb = PackedBitmap(101, 10, 24, kBiRgb, 0);
    auto* h = reinterpret_cast<BitmapInfoHeader*>(rgb.data());
    EXPECT_EQ(GetDibImageSize(h), 3040u);  // rows of 304 bytes
    // PackedBitmap left this field at zero, so the measuring call has written its result back into
    // the header.
    EXPECT_EQ(h->biSizeImage, 3040u);
    h->biHeight = -10;
    EXPECT_EQ(GetDibAbsHeight(h), 10);
    h->biWidth = -5;
    EXPECT_EQ(GetDibWidth(h), 0);
    h->biCompression = MAKEFOURCC('M', 'J', 'P', 'G');
    // Clears the 3040 stored above. A compressed picture's size can't be worked out from its
    // dimensions, so without a stated size the answer is 0.
    h->biSizeImage = 0;
    EXPECT_EQ(GetDibImageSize(h), 0u);
    h->biCompression = MAKEFOURCC('Y', 'U', 'Y', '2');
    h->biWidth = 8;
    h->biBitCount = 16;
    // 8 pixels of 16 bits make 16 bytes a row, times 10 rows; the height is still -10 here, so its
    // sign must not matter.
    EXPECT_EQ(GetDibImageSize(h), 160u);

    struct Case {
        uint16_t bits;
        uint32_t compression;
        uint32_t clrUsed;
        size_t offset;
    } cases[] = {
        {8, kBiRgb, 0, 40 + 1024},  // a full table when the count is not given
        {4, kBiRgb, 0, 40 + 64},
        {1, kBiRgb, 0, 40 + 8},
        {8, kBiRgb, 16, 40 + 64},
        {16, kBiBitfields, 0, 40 + 12},
        {24, kBiRgb, 0, 40},
    };
    // The pixels follow the 40-byte header and a table of four-byte entries: 256 entries at 8 bits
    // make 1024 bytes, 16 at 4 bits make 64 and 2 at 1 bit make 8. A stated count of 16 shortens
    // the 8-bit table to 64. Bit fields take three four-byte masks, and 24 bits need no table.
    for (const Case& c : cases) {
        // Room for 256 entries in every case keeps the largest expected offset inside the block.
        auto block = PackedBitmap(4, 4, c.bits, c.compression, 256);
        auto* b = reinterpret_cast<BitmapInfoHeader*>(block.data());
        b->biClrUsed = c.clrUsed;
        EXPECT_EQ(GetDibBits(b) - block.data(), static_cast<ptrdiff_t>(c.offset)) << c.bits << " bits";
    }
    auto zero = PackedBitmap(4, 4, 24, kBiRgb, 0);
    auto* z = reinterpret_cast<BitmapInfoHeader*>(zero.data());
    z->biSize = 0;
    EXPECT_EQ(GetDibHeaderSize(z), 40u);
    // The missing header size is also repaired in place, not just answered.
    EXPECT_EQ(z->biSize, 40u);
    EXPECT_EQ(GetDibImageSize(nullptr), 0u);
    EXPECT_EQ(GetDibBits(nullptr), nullptr);
}

TEST(PaintVideoInto, DarkGreyWithoutABitmapAndTheScaledPictureWithOne) {
    LayerSurface surface(8, 8, RGB(255, 255, 255));
    HDRAWDIB drawDib = DrawDibOpen();
    PaintVideo(drawDib, surface.dc, 2, 2, 6, 6, nullptr, nullptr, 0, 0, 0, 0, false);
    EXPECT_EQ(GetPixel(surface.dc, 3, 3), RGB(64, 64, 64));
    // The white outside the target rectangle shows that the grey fill keeps to it.
    EXPECT_EQ(GetPixel(surface.dc, 1, 1), RGB(255, 255, 255));

    // A 2 x 2 red picture stretched over the whole surface.
    auto block = PackedBitmap(2, 2, 24, kBiRgb, 0);
    uint8_t* bits = block.data() + 40;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) {
            // Two pixels take 6 bytes, padded to a row of 8. The bytes of a pixel run blue, green,
            // red, so the third one makes it red.
            uint8_t* px = bits + y * 8 + x * 3;
            px[0] = 0;
            px[1] = 0;
            px[2] = 255;
        }
    PaintVideo(drawDib, surface.dc, 0, 0, 8, 8, reinterpret_cast<BitmapInfoHeader*>(block.data()), bits, 0, 0, 2,
               2, true);
    EXPECT_EQ(GetPixel(surface.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(surface.dc, 7, 7), RGB(255, 0, 0));
    // Nothing happens without a handle or a context.
    PaintVideo(nullptr, surface.dc, 0, 0, 8, 8, nullptr, nullptr, 0, 0, 0, 0, false);
    // With a handle, the missing bitmap would have turned this pixel dark grey; it is still red,
    // so the call painted nothing.
    EXPECT_EQ(GetPixel(surface.dc, 3, 3), RGB(255, 0, 0));
    DrawDibClose(drawDib);
    EXPECT_EQ(GetDrawDib(nullptr), nullptr);
}

}  // namespace
