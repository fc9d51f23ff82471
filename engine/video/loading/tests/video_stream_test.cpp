// What the readers share: the base class's argument checks and faces, the
// field operations, the YUY2 conversion, the arrangement's highest frame
// rate and the "Plugins" folder scan for effect clips.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/readers/media_info.h"
#include "engine/video/readers/media_frame_rates.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/loading/vfx_scan_services.h"
#include "engine/video/readers/video_stream.h"
#include "engine/video/readers/tests/test_video_stream.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/frame_rate_override.h"
#include "model/records/ntsc_country.h"
#include "platform/com/com_runtime.h"

namespace {

using vstream_test::RecordStream;

// The rejected calls must leave both the caller's memory and the reader's call counters untouched,
// which shows that the checks run before any work is handed to RecordStream. The object starts
// with no references, so the AddRef here gives the test the one it returns at the end.
TEST(VideoStreamBase, ChecksItsArgumentsBeforeTheReaderIsAsked) {
    auto* stream = new RecordStream;
    stream->AddRef();
    StreamInfo info{};
    // The non-zero fill makes a stray write visible: the snapshot taken after cbSize is set must
    // still match byte for byte after the refused call. A size of 600 is refused and 608 is
    // accepted.
    std::memset(&info, 0x5A, sizeof info);
    info.cbSize = 600;
    const StreamInfo before = info;
    EXPECT_EQ(stream->GetStreamInfo(&info), E_INVALIDARG);
    EXPECT_EQ(std::memcmp(&info, &before, sizeof info), 0);
    EXPECT_EQ(stream->GetStreamInfo(nullptr), E_POINTER);
    EXPECT_EQ(stream->infoCalls, 0);
    info.cbSize = 608;
    EXPECT_EQ(stream->GetStreamInfo(&info), S_OK);

    int64_t position = 40, time = -1;
    BitmapInfoHeader* bitmap = nullptr;
    // Unit 1 is refused here although position and bitmap pointer are both valid, so the unit
    // alone causes the error. GetStreamTime likewise refuses 1 as its second argument, and
    // frameCalls stays 0 throughout.
    EXPECT_EQ(stream->ReadFrame(1, &position, nullptr, &bitmap, 0, 0), VS_E_TIME_UNIT);
    EXPECT_EQ(stream->GetStreamTime(2, 1, &time), VS_E_TIME_UNIT);
    EXPECT_EQ(stream->frameCalls, 0);
    EXPECT_EQ(stream->GetStreamTime(2, 2, nullptr), E_POINTER);
    EXPECT_EQ(stream->GetStreamTime(2, 2, &time), S_OK);
    EXPECT_EQ(time, 4000);

    // The description face answers for the same object; the size is a version tag.
    auto* plugIn = QueryFace<IQZVideoImportPlugIn>(static_cast<IQZVideoStream*>(stream), IID_IQZVideoImportPlugIn);
    ASSERT_NE(plugIn, nullptr);
    // Asking for the stream face again must give back the very same pointer, not merely an
    // equivalent object. The query adds a reference, so it is released straight after the
    // comparison.
    auto* back = QueryFace<IQZVideoStream>(plugIn, IID_IQZVideoStream);
    EXPECT_EQ(back, static_cast<IQZVideoStream*>(stream));
    back->Release();
    ImportModuleInfo description{};
    EXPECT_EQ(plugIn->GetModuleInfo(nullptr), E_POINTER);
    ASSERT_EQ(plugIn->GetModuleInfo(&description), S_OK);
    EXPECT_EQ(description.cbSize, 36u);
    EXPECT_EQ(description.kind, 1u);
    EXPECT_STREQ(description.extensions, "TST|TS2");
    EXPECT_STREQ(description.displayName, "Test Stream");
    EXPECT_EQ(description.excludeExtensions, nullptr);
    // GetModuleInfo hands over strings that the caller owns and frees with the COM task allocator;
    // excludeExtensions came back null, so there is nothing to free for it.
    CoTaskMemFree(description.extensions);
    CoTaskMemFree(description.displayName);
    void* none = nullptr;
    EXPECT_EQ(plugIn->QueryInterface(IID_IQZVideoFrame, &none), E_NOINTERFACE);
    plugIn->Release();
    EXPECT_EQ(stream->Release(), 0u);  // the last reference deletes the reader (ASan checks)
}

// Factory passed to the wrapper: each call makes a fresh reader that already carries one reference
// for whoever receives it. The cast goes through IQZVideoStream, so the IUnknown returned is the
// one belonging to that face.
IUnknown* MakeRecordStream() {
    auto* stream = new RecordStream;
    stream->AddRef();
    return static_cast<IQZVideoStream*>(stream);
}

// Reached through the wrapper, the inner reader must give the same results as when called
// directly: 4000 for a valid query, the unit error and the null pointer error. The face and the
// wrapper each hold a reference of their own, hence the two releases.
TEST(VideoStreamBase, TheReaderWrapperPassesStreamTimesOn) {
    const GUID module{0x5EC0DE01, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    IUnknown* wrapper = CreatePlainReaderWrapper(MakeRecordStream, module, 0);
    ASSERT_NE(wrapper, nullptr);
    auto* stream = QueryFace<IQZVideoStream>(wrapper, IID_IQZVideoStream);
    ASSERT_NE(stream, nullptr);
    int64_t time = -1;
    EXPECT_EQ(stream->GetStreamTime(2, 2, &time), S_OK);
    EXPECT_EQ(time, 4000);
    EXPECT_EQ(stream->GetStreamTime(1, 1, &time), VS_E_TIME_UNIT);
    EXPECT_EQ(stream->GetStreamTime(1, 2, nullptr), E_POINTER);
    EXPECT_EQ(stream->QueryAudio(), E_NOTIMPL);
    stream->Release();
    wrapper->Release();
}

// Descriptions are looked up by the reader's class name, and an unknown name yields null instead
// of a default entry.
TEST(VideoStreamBase, ReaderDescriptions) {
    const VideoReaderDescription* ds = FindVideoReaderDescription("CAviDSStream");
    ASSERT_NE(ds, nullptr);
    EXPECT_STREQ(ds->extensions, "MP4|MPEG4|MPEG-4|M4V|3GP|3G2|AVI|M2TS|MTS|TS|MPG|MPEG");
    EXPECT_STREQ(FindVideoReaderDescription("CWebStream")->displayName, "Internal WEB Stream Import");
    EXPECT_EQ(FindVideoReaderDescription("CWebStream")->kind, 21u);
    EXPECT_EQ(FindVideoReaderDescription("CGIFAnimatedImport")->classId.Data1, 0x095F4B63u);
    EXPECT_EQ(FindVideoReaderDescription("CNoSuchStream"), nullptr);
}

TEST(VideoStreamFields, ConversionFlagsPickTheFieldOfTheHalfFrame) {
    // At 25 frames a second a frame lasts 40 ms, so 10 ms lies in its first half and 30 ms in its
    // second; 50 ms is 10 ms into the next frame and gives the first half's answer again. With
    // 0x210 the halves map to 16 and 32, with 0x10 alone they swap, while 0x90 gives 8 for both.
    // Unit 1 and a rate of 0.5 give 0.
    struct Case {
        uint32_t open;
        int32_t unit;
        int64_t ms;
        double rate;
        uint32_t expected;
    } cases[] = {
        {0x210, 2, 10, 25, 16}, {0x210, 2, 30, 25, 32}, {0x210, 2, 50, 25, 16},
        {0x10, 2, 10, 25, 32},  {0x10, 2, 30, 25, 16},  {0x90, 2, 10, 25, 8},
        {0x90, 2, 30, 25, 8},   {0x100, 2, 10, 25, 4},  {0x200, 2, 10, 25, 0},
        {0x10, 1, 10, 25, 0},   {0x10, 2, 10, 0.5, 0},  {0x10, 2, 10, 29.97, 32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetFieldConversionFlags(c.open, c.unit, c.ms, c.rate), c.expected)
            << std::hex << c.open << std::dec << " at " << c.ms;
}

// A bottom-up 8-bit picture of `lines` lines (4 bytes each), line i from the top holding i.
std::vector<uint8_t> NumberedLines(int32_t lines) {
    // The block is a 40-byte header, a palette of 256 entries of 4 bytes, then the pixels. A width
    // of 4 at 8 bits fills exactly 4 bytes, so lines need no padding.
    std::vector<uint8_t> block(40 + 1024 + 4 * size_t(lines));
    auto* h = reinterpret_cast<BitmapInfoHeader*>(block.data());
    *h = BitmapInfoHeader{40, 4, lines, 1, 8, 0, 0, 0, 0, 0, 0};
    for (int32_t i = 0; i < lines; ++i) std::memset(block.data() + 40 + 1024 + 4 * (lines - 1 - i), i, 4);
    return block;
}
// Undoes the bottom-up order, so the result reads from the top down. One byte stands for its whole
// line, because NumberedLines fills all four with the same value.
std::vector<int> LineValues(const std::vector<uint8_t>& block, int32_t lines) {
    std::vector<int> values;
    for (int32_t i = 0; i < lines; ++i) values.push_back(block[40 + 1024 + 4 * size_t(lines - 1 - i)]);
    return values;
}

TEST(VideoStreamFields, DoubleFieldLinesKeepsOneField) {
    auto first = NumberedLines(5);
    DoubleFieldLines(reinterpret_cast<BitmapInfoHeader*>(first.data()), 0);
    EXPECT_EQ(LineValues(first, 5), (std::vector<int>{0, 2, 2, 4, 4}));
    auto second = NumberedLines(5);
    DoubleFieldLines(reinterpret_cast<BitmapInfoHeader*>(second.data()), 1);
    EXPECT_EQ(LineValues(second, 5), (std::vector<int>{1, 1, 3, 3, 3}));
    auto one = NumberedLines(1);
    DoubleFieldLines(reinterpret_cast<BitmapInfoHeader*>(one.data()), 1);
    EXPECT_EQ(LineValues(one, 1), (std::vector<int>{0}));
    auto empty = NumberedLines(2);
    reinterpret_cast<BitmapInfoHeader*>(empty.data())->biWidth = 0;
    DoubleFieldLines(reinterpret_cast<BitmapInfoHeader*>(empty.data()), 0);
    EXPECT_EQ(LineValues(empty, 2), (std::vector<int>{0, 1}));
}

// The conversion against the equations in floating point, rounded to nearest.
uint8_t Reference(double value) {
    // Adding 0.5 before floor rounds to nearest for negative values too. The clamp has to come
    // before the narrowing cast, since a double outside 0 to 255 does not convert to a byte in a
    // defined way: 328.9 becomes 255 and -1.0 becomes 0.
    const double r = std::floor(value + 0.5);
    return static_cast<uint8_t>(r < 0 ? 0 : (r > 255 ? 255 : r));
}

TEST(VideoStreamConversion, YUY2ToRGB24RoundsToNearestAndFlipsRows) {
    // Two rows of one pair each, with 2 bytes of padding: black/white, then a colour.
    const uint8_t yuy2[] = {16, 128, 235, 128, 0, 0, 81, 90, 145, 240, 0, 0};
    // Each destination row is 6 bytes of pixels plus 2 of padding. Starting at the second row with
    // a stride of -8 makes the converter walk upwards, while the final argument of 2 skips the
    // source padding after each 4-byte pair.
    uint8_t rgb[2 * 8] = {};
    // The first source row lands in the last (second) destination row.
    ConvertYUY2ToRGB24(rgb + 8, yuy2, 1, 2, -8, 2);
    const uint8_t* black = rgb + 8;
    EXPECT_EQ((std::vector<int>{black[0], black[1], black[2]}), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ((std::vector<int>{black[3], black[4], black[5]}), (std::vector<int>{255, 255, 255}));
    // Both pixels of the pair share u and v and differ only in luma, 81 and 145. For the second, c
    // is 129 and red comes to 328.9, which clamps to 255, while blue is about 73. Bytes are stored
    // blue, green, red.
    for (int i = 0; i < 2; ++i) {
        const double y = 81 + i * (145 - 81), u = 90 - 128.0, v = 240 - 128.0, c = y - 16;
        const uint8_t* px = rgb + 3 * i;
        EXPECT_NEAR(px[2], Reference(1.164 * c + 1.596 * v), 1) << "red " << i;
        EXPECT_NEAR(px[1], Reference(1.164 * c - 0.813 * v - 0.391 * u), 1) << "green " << i;
        EXPECT_NEAR(px[0], Reference(1.164 * c + 2.018 * u), 1) << "blue " << i;
    }
    // Every input against the equations: never more than one step off.
    int worst = 0;
    // The steps of 3, 5 and 7 sample the input cube at about 165,000 points, including luma below
    // 16 and chroma extremes where clamping matters. The worst error is collected and asserted
    // once, so a bad table cannot flood the log.
    for (int y = 0; y < 256; y += 3)
        for (int u = 0; u < 256; u += 5)
            for (int v = 0; v < 256; v += 7) {
                // Both luma bytes are equal, so the two output pixels stand for the same input and
                // comparing the first is enough.
                const uint8_t in[4] = {uint8_t(y), uint8_t(u), uint8_t(y), uint8_t(v)};
                uint8_t out[6];
                ConvertYUY2ToRGB24(out, in, 1, 1, 6, 0);
                const double c = y - 16.0, du = u - 128.0, dv = v - 128.0;
                worst = std::max({worst, std::abs(out[2] - Reference(1.164 * c + 1.596 * dv)),
                                  std::abs(out[1] - Reference(1.164 * c - 0.813 * dv - 0.391 * du)),
                                  std::abs(out[0] - Reference(1.164 * c + 2.018 * du))});
            }
    EXPECT_LE(worst, 1);
}

// Fixture that hangs hand-made media records with RecordStream readers on video projects, so that
// frame rates can be chosen freely without any real video file.
class StreamFrameRates : public query_test::QueryFixture {
protected:
    // The records go before the base class tears down the projects that point to them, and each
    // pointer is cleared so that nothing can reach a deleted record. The loading rate and the
    // territory are process-wide settings; leaving them set would change the results of later
    // tests.
    void TearDown() override {
        for (ProjektInfo* media : attached_) {
            auto* record = static_cast<MediaInfoRecord*>(media->pi_MediaInfo);
            DeleteMediaInfoRecord(&record);
            media->pi_MediaInfo = nullptr;
        }
        SetLoadingProjectFrameRate(-1);
        SetLocaleTerritoryOverride(std::nullopt);
        QueryFixture::TearDown();
    }
    // A video object on the track whose reader reports the rate and media type.
    void VideoAt(int32_t track, uint32_t key, double rate, uint32_t mediaType) {
        ProjektInfo* media = Media(SI_FLAG_VIDEO);
        // The fixture's own video project serves only the key SI_FLAG_VIDEO. Any other key gets a
        // project of its own, registered in media_ under that key, so that two objects can have
        // readers with different rates.
        if (key != SI_FLAG_VIDEO) {
            const std::string name = "video" + std::to_string(key);
            const std::string folder = TempFolder();
            // The name and folder are held in named strings because w is built from their raw
            // pointers, which must stay valid until CreateProjekt has run.
            ProjektParams w = WaveParams(name.c_str(), folder.c_str(), SI_FLAG_VIDEO, 1, 100000);
            media = CreateProjekt(&w, CPO_NO_OVERVIEWS);
            media_[key] = media;
        }
        auto* stream = new RecordStream;
        stream->info.frameRate = rate;
        stream->info.flags = kStreamInfoFrameRate;
        stream->info.mediaType = mediaType;
        // calloc leaves every field but the reader zero. The reference added next belongs to the
        // record, not to this method, which therefore does not release it.
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        stream->AddRef();
        record->reader = static_cast<IQZVideoStream*>(stream);
        media->pi_MediaInfo = record;
        attached_.push_back(media);
        Add(track, 0, 1000, key);
    }
    std::vector<ProjektInfo*> attached_;
};

// Without an arrangement the territory decides: 29.97 for US, 25 for DE, and a project that is no
// arrangement is treated the same way.
TEST_F(StreamFrameRates, HighestRateOfAnArrangement) {
    SetLocaleTerritoryOverride("US");
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(nullptr), 29.97002997);
    SetLocaleTerritoryOverride("DE");
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(nullptr), 25.0);
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(Media(SI_FLAG_VIDEO)), 25.0);  // a wave project

    // An arrangement without video objects answers with its own rate, even though 24 is below the
    // 25 of the territory still set.
    movie_->pi_FrameRate = 24;
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(movie_), 24.0);
    VideoAt(0, SI_FLAG_VIDEO, 30.0, 1);
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(movie_), 30.0);
    // Media type 8 doubles the reader's rate, so 20 counts as 40 and beats the 30 on the other
    // track.
    VideoAt(1, 0x7001, 20.0, 8);  // counted twice
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(movie_), 40.0);
    // While a project loads, its rate decides.
    SetLoadingProjectFrameRate(50);
    EXPECT_DOUBLE_EQ(GetHighestVideoFrameRate(movie_), 50.0);
}

class PluginsFolder : public ::testing::Test {
protected:
    // The process id in the folder name keeps test processes running side by side apart. Plugins
    // and plugins are meant to be two separate folders, which needs a file system that
    // distinguishes case.
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() / ("vidcraft-vfx-" + std::to_string(getpid()));
        std::filesystem::create_directories(root_ / "fx" / "Plugins");
        std::filesystem::create_directories(root_ / "fx" / "plugins");
        std::filesystem::create_directories(root_ / "other");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the next check scans the folder.
    void Touch(const std::filesystem::path& p) { std::ofstream(p) << "x"; }
    std::string At(const char* relative) { return (root_ / relative).string(); }
    std::filesystem::path root_;
};

// The clip itself is never created: only its path matters, and the scan looks for description
// files beside it. The checks build on one another, so each added file is the sole reason for a
// changed answer.
TEST_F(PluginsFolder, EffectDescriptionsAreFoundInTheExactFolderOnly) {
    const std::string clip = At("fx/Plugins/clip.avi");
    EXPECT_EQ(HasVfxFilesInPluginsFolder(clip.c_str()), 0);
    Touch(root_ / "fx" / "Plugins" / "readme.txt");
    EXPECT_EQ(HasVfxFilesInPluginsFolder(clip.c_str()), 0);
    Touch(root_ / "fx" / "plugins" / "wave.vfx");  // another folder: names are exact
    EXPECT_EQ(HasVfxFilesInPluginsFolder(clip.c_str()), 0);
    EXPECT_EQ(HasVfxFilesInPluginsFolder(At("fx/plugins/clip.avi").c_str()), 0);
    Touch(root_ / "fx" / "Plugins" / "Wave.VFX");  // the extension in any case
    EXPECT_EQ(HasVfxFilesInPluginsFolder(clip.c_str()), 1);
    // A path that ends at the folder itself is accepted too, not just a file inside it.
    EXPECT_EQ(HasVfxFilesInPluginsFolder(At("fx/Plugins").c_str()), 1);
    EXPECT_EQ(HasVfxFilesInPluginsFolder(At("other/clip.avi").c_str()), 0);
    EXPECT_EQ(HasVfxFilesInPluginsFolder(nullptr), 0);

    // Links are not followed: neither a linked description nor a linked folder.
    std::filesystem::remove(root_ / "fx" / "Plugins" / "Wave.VFX");
    // The link is made before its target exists, but the target is there by the time of the check,
    // so the 0 comes from it being a link and not from it dangling.
    std::filesystem::create_symlink(root_ / "other" / "target.vfx", root_ / "fx" / "Plugins" / "link.vfx");
    Touch(root_ / "other" / "target.vfx");
    EXPECT_EQ(HasVfxFilesInPluginsFolder(clip.c_str()), 0);
    std::filesystem::create_directories(root_ / "linked");
    // The linked folder has the exact name and leads to a real target.vfx, which leaves the link
    // itself as the only ground for refusing it.
    std::filesystem::create_directory_symlink(root_ / "other", root_ / "linked" / "Plugins");
    EXPECT_EQ(HasVfxFilesInPluginsFolder(At("linked/Plugins/clip.avi").c_str()), 0);

    // The model's two questions go to the same scan.
    Touch(root_ / "fx" / "Plugins" / "real.vfx");
    // The link is still in the folder, so real.vfx alone turns the answer positive. One service
    // answers with a bool, the other with an integer.
    EXPECT_TRUE(VideoLoadServices().HasVfxFilesInPluginsFolder(clip.c_str()));
    EXPECT_EQ(VideoObjectColours().HasVfxFilesInPluginsFolder(clip.c_str()), 1);
}

// Either condition is enough: a path under the content folder counts without any description file,
// while elsewhere a .vfx file must lie in the clip's Plugins folder. The same clip is therefore
// refused before a.vfx exists and accepted afterwards.
TEST_F(PluginsFolder, PlugInClipsByContentFolderOrPluginsFolder) {
    const std::string content = At("Content/");
    EXPECT_TRUE(IsPlugInClip(At("Content/clip.avi"), content));
    EXPECT_FALSE(IsPlugInClip(At("content/clip.avi"), content));  // names are exact
    EXPECT_FALSE(IsPlugInClip(At("other/clip.avi"), content));
    EXPECT_FALSE(IsPlugInClip(At("fx/Plugins/clip.avi"), content));
    Touch(root_ / "fx" / "Plugins" / "a.vfx");
    EXPECT_TRUE(IsPlugInClip(At("fx/Plugins/clip.avi"), content));
    EXPECT_TRUE(IsPlugInClip(At("fx/Plugins/clip.avi"), ""));
    // The folder still holds a.vfx, so only the length of the path makes this one fail.
    EXPECT_FALSE(IsPlugInClip(At("fx/Plugins/") + std::string(300, 'a'), ""));  // longer than 259
}

}  // namespace
