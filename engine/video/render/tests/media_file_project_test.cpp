// Media projects of real movie files made by ffmpeg: opened through the
// import table's movie reader, measured, read frame by frame, released and
// re-opened; damaged files refused with a reason; the HD conversion offer
// and the GPU switch against a reader whose stream facts the test sets.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/video/projects/media_description.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/projects/media_file_project.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_frames.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_wrapper.h"
#include "engine/video/readers/tests/test_video_stream.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "engine/video/import/reader_services.h"
#include "model/import/video_soundtrack_services.h"
#include "model/insert/add_file.h"
#include "core/dialogs/requester_ui.h"
#include "model/projects/tests/app_main_frame_test_support.h"
#include "model/media/file_kinds_services.h"
#include "model/objects/object_queries.h"
#include "model/loading/loader_project_lookup.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/media/video_description_services.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "model/projects/project_file.h"
#include "model/projects/companions/video_description_file.h"
#include "model/arrangement/project_lookup_services.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/gif.h"
#include "platform/base/tests/file_bytes.h"

namespace media_file_project_test {

namespace fs = std::filesystem;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A sum over the picture's bytes, to tell frames apart and find them again.
uint64_t FrameSum(ProjektInfo* media, int64_t ms) {
    IQZVideoFrame* frame = nullptr;
    int64_t at = ms;
    if (FAILED(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__)) || frame == nullptr) return 0;
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    const uint8_t* bits = frame->GetBits();
    uint64_t sum = 0;
    for (uint32_t i = 0; i < header->biSizeImage; ++i) sum = sum * 31 + bits[i];
    frame->Release();
    return sum;
}

class MediaFileProjectTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetReaderPoolOwnerThread();
        ASSERT_NE(CreateFileImportController(), nullptr);
    }
    void TearDown() override {
        SetWaveImportServices(nullptr);
        SetVideoSoundtrackServices(nullptr);
        SetMediaProjectServices(nullptr);
        CloseAll();
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
    void CloseAll() {
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
    }

    // A one-second test picture of the size at 25 frames a second.
    std::string Movie(const std::string& name, const char* size = "64x48", const char* codec = nullptr) {
        const std::string path = TempPath(name);
        std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=" + std::string(size) +
                           ":rate=25:duration=1 -pix_fmt yuv420p ";
        if (codec != nullptr) make += std::string("-c:v ") + codec + " ";
        make += "'" + path + "'";
        return std::system(make.c_str()) == 0 ? path : std::string();
    }

    ProjektInfo* Open(const std::string& path, std::string* error = nullptr, bool reuse = false) {
        FileImportController* controller = GetFileImportController();
        GUID readerClass = GUID_NULL;
        if (controller->FindImportModule(path, &readerClass, 0) <= 0) return nullptr;
        return CreateMediaFileProject(path, nullptr, readerClass, -1, reuse, nullptr, error);
    }
};

TEST_F(MediaFileProjectTest, MoviesOpenWithTheirLengthSizeAndFrames) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    for (const char* name : {"clip.mp4", "clip.avi"}) {
        SCOPED_TRACE(name);
        const std::string path = Movie(name);
        ASSERT_FALSE(path.empty());
        std::string error;
        ProjektInfo* media = Open(path, &error);
        ASSERT_NE(media, nullptr) << error;
        EXPECT_NE(GetProjektReader(media), nullptr);
        EXPECT_EQ(media->pi_Res[0], 64);
        EXPECT_EQ(media->pi_Res[1], 48);
        EXPECT_DOUBLE_EQ(media->pi_FrameRate, 25.0);
        // One second at the default rate, and not a sample short.
        EXPECT_GE(media->pi_Size, GetDefaultSampleRate());
        EXPECT_LE(media->pi_Size, GetDefaultSampleRate() + GetDefaultSampleRate() / 25);
        EXPECT_EQ(std::string(media->pi_SourceFileName), path);
        EXPECT_EQ(media->pi_Flags & PI_FLAG_READER_OPENING, 0u);
        EXPECT_EQ(GetMediaLengthForFile(path, media), media->pi_Size);
        // The length asked of a reader made for the question; the MPEG reader class has no row here.
        GUID movieClass = GUID_NULL;
        GetFileImportController()->FindImportModule(path, &movieClass, 0);
        uint32_t words[2] = {0, 0};
        const int64_t ms = GetMediaDuration(path, movieClass, words);
        EXPECT_GE(ms, 960);
        EXPECT_LE(ms, 1040);
        EXPECT_EQ(words[0], sizeof(StreamInfo));
        EXPECT_EQ(GetMediaDuration(path, kMpegReaderClass, nullptr), -1);
        EXPECT_EQ(GetMediaLength(path, media, kVisualisationReaderClass), 5 * media->pi_Periods);

        // The test picture moves: frames at different times differ, the same time gives the same frame,
        // going back reads it again, and a time past the end gives the last frame.
        const uint64_t first = FrameSum(media, 0);
        const uint64_t middle = FrameSum(media, 520);
        const uint64_t last = FrameSum(media, 960);
        EXPECT_NE(first, 0u);
        EXPECT_NE(first, middle);
        EXPECT_NE(middle, last);
        EXPECT_EQ(FrameSum(media, 0), first);
        EXPECT_EQ(FrameSum(media, 530), middle);  // same frame (13) as 520 ms
        EXPECT_EQ(FrameSum(media, 5000), last);

        // Released: no reader, no frame. Opened again: the same frames.
        ReleaseMediaReader(media);
        EXPECT_EQ(GetProjektReader(media), nullptr);
        EXPECT_EQ(FrameSum(media, 520), 0u);
        GUID readerClass = GUID_NULL;
        GetFileImportController()->FindImportModule(path, &readerClass, 0);
        ASSERT_EQ(OpenMediaProjectReader(nullptr, media, path, readerClass, -1, false, nullptr), 1);
        EXPECT_EQ(FrameSum(media, 520), middle);
        // Re-opened in place for an arrangement: the same reader, the same frames.
        ProjektParams p = VirtualParams("Film.ZUZ");
        ProjektInfo* movie = CreateProjekt(&p, 0);
        IUnknown* reader = GetProjektReader(media);
        EXPECT_EQ(ReopenMediaReader(nullptr, media, path, 0, MEDIASUBTYPE_RGB24), 0);  // no arrangement
        ASSERT_EQ(ReopenMediaReader(movie, media, path, 0, MEDIASUBTYPE_RGB24), 1);
        EXPECT_EQ(GetProjektReader(media), reader);
        EXPECT_EQ(media->pi_Res[0], 64);
        EXPECT_EQ(FrameSum(media, 960), last);
        DeleteProjekt(movie);
        CloseProjekt(media);
    }
}

// A movie opened once leaves its ".AVD" beside it; opened again the reader
// is not analysed and the project has the same facts; a changed movie no
// longer matches its description and is analysed anew.
TEST_F(MediaFileProjectTest, AnalysedMoviesAreDescribedAndNotAnalysedAgain) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    InstallVideoDescriptionLoader();
    SetProjectLookupServices(&LoaderProjectLookup());
    SetVideoDescriptionServices(&MediaVideoDescriptions());
    struct Facts {
        GUID module;
        uint32_t fieldOrder, frameStructure;
        int32_t size, width;
        uint64_t frame;
    };
    const auto facts = [](ProjektInfo* media) {
        const auto* record = static_cast<const MediaInfoRecord*>(media->pi_MediaInfo);
        return Facts{record->moduleId, record->fieldOrder, record->frameStructure,
                     media->pi_Size, media->pi_Res[0], FrameSum(media, 520)};
    };
    const std::string path = Movie("Described.mp4");
    ASSERT_FALSE(path.empty());
    const std::string avd = MakeVideoDescriptionFileName(path);

    uint64_t analyses = MediaInfoAnalysisCount();
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(MediaInfoAnalysisCount(), analyses + 1);
    ASSERT_TRUE(fs::exists(avd));
    const Facts first = facts(media);
    EXPECT_NE(first.module, GUID_NULL);
    CloseProjekt(media);

    analyses = MediaInfoAnalysisCount();
    media = Open(path);
    ASSERT_NE(media, nullptr);
    EXPECT_NE(GetProjektVideoDescription(media), nullptr);
    EXPECT_EQ(MediaInfoAnalysisCount(), analyses);
    const Facts again = facts(media);
    EXPECT_EQ(again.module, first.module);
    EXPECT_EQ(again.fieldOrder, first.fieldOrder);
    EXPECT_EQ(again.frameStructure, first.frameStructure);
    EXPECT_EQ(again.size, first.size);
    EXPECT_EQ(again.width, first.width);
    EXPECT_EQ(again.frame, first.frame);
    CloseProjekt(media);

    // Another movie under the same name: the old description is refused.
    ASSERT_EQ(Movie("Described.mp4", "80x60"), path);
    analyses = MediaInfoAnalysisCount();
    media = Open(path);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(MediaInfoAnalysisCount(), analyses + 1);
    EXPECT_EQ(media->pi_Res[0], 80);
    CloseProjekt(media);
    // ... and its new description is used the next time.
    analyses = MediaInfoAnalysisCount();
    media = Open(path);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(MediaInfoAnalysisCount(), analyses);
    CloseProjekt(media);

    SetVideoDescriptionServices(nullptr);
    SetProjectLookupServices(nullptr);
}

// An animated GIF written here opens as a media project through its reader
// row and gives its frames end to end: red 100 ms, green 100 ms, blue 200 ms.
TEST_F(MediaFileProjectTest, AnimatedGifsOpenAsClipsWithTheirFramesInTurn) {
    namespace img = vidcraft::image;
    img::GifAnimation a;
    a.screen_width = 8;
    a.screen_height = 6;
    a.loop_count = 0;
    const int delays[] = {100, 100, 200};
    for (int i = 0; i < 3; ++i) {
        img::GifFrame f;
        f.width = 8;
        f.height = 6;
        f.indices.assign(48, static_cast<uint8_t>(i + 1));
        f.palette_size = 4;
        f.palette[4 * (i + 1) + 2 - i] = 255;  // red, green, blue
        f.delay_ms = delays[i];
        a.frames.push_back(f);
    }
    std::vector<uint8_t> bytes;
    ASSERT_EQ(img::EncodeGif(a, bytes), img::Status::Ok);
    const std::string path = TempPath("dance.gif");
    WriteBytes(path, std::string(bytes.begin(), bytes.end()));
    std::string error;
    ProjektInfo* media = Open(path, &error);
    ASSERT_NE(media, nullptr) << error;
    EXPECT_EQ(media->pi_Res[0], 8);
    EXPECT_EQ(media->pi_Res[1], 6);
    EXPECT_DOUBLE_EQ(media->pi_FrameRate, 10.0);
    EXPECT_GE(media->pi_Size, GetDefaultSampleRate() * 4 / 10);
    EXPECT_LE(media->pi_Size, GetDefaultSampleRate() * 4 / 10 + GetDefaultSampleRate() / 10);
    auto colourAt = [&](int64_t ms) {
        IQZVideoFrame* frame = nullptr;
        int64_t at = ms;
        if (FAILED(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__)) || frame == nullptr)
            return std::vector<int>{};
        const uint8_t* bits = frame->GetBits();
        std::vector<int> bgr(bits, bits + 3);
        EXPECT_EQ(frame->GetBitmapInfoHeader()->biBitCount, 24);
        frame->Release();
        return bgr;
    };
    const std::vector<int> red{0, 0, 255}, green{0, 255, 0}, blue{255, 0, 0};
    EXPECT_EQ(colourAt(0), red);
    EXPECT_EQ(colourAt(150), green);
    EXPECT_EQ(colourAt(350), blue);
    EXPECT_EQ(colourAt(5000), blue);
    EXPECT_EQ(colourAt(50), red);
    CloseProjekt(media);

    // With a transparent corner the frames come as they are asked: 24-bit.
    a.frames[0].transparent = true;
    a.frames[0].indices[0] = 0;
    ASSERT_EQ(img::EncodeGif(a, bytes), img::Status::Ok);
    const std::string clear = TempPath("clear.gif");
    WriteBytes(clear, std::string(bytes.begin(), bytes.end()));
    media = Open(clear, &error);
    ASSERT_NE(media, nullptr) << error;
    EXPECT_EQ(colourAt(150), green);
    CloseProjekt(media);
}

// Clips of effect plug-in folders last whole frames (rounded up); others
// their exact length in samples, rounded up.
TEST_F(MediaFileProjectTest, PlugInClipsLastWholeFrames) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    fs::create_directories(TempPath("Plugins"));
    std::ofstream(TempPath("Plugins/glow.vfx")) << "effect";
    // Ten frames at 29.97 a second: 333.67 ms, which the file gives as 333 ms.
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=32x24:rate=30000/1001 "
                             "-frames:v 10 -pix_fmt yuv420p '" + TempPath("plain.mp4") + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    fs::copy_file(TempPath("plain.mp4"), TempPath("Plugins/clip.mp4"));
    ProjektInfo* plain = Open(TempPath("plain.mp4"));
    ProjektInfo* effect = Open(TempPath("Plugins/clip.mp4"));
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(effect, nullptr);
    const double frame = plain->pi_Periods / (30000.0 / 1001.0);
    constexpr int64_t kMs = 333;
    EXPECT_EQ(plain->pi_Size, static_cast<int32_t>(std::ceil(kMs * plain->pi_Periods / 1000.0)));
    EXPECT_EQ(effect->pi_Size, static_cast<int32_t>(std::ceil(10 * frame - 1e-6)));
    EXPECT_GT(effect->pi_Size, plain->pi_Size);
}

// The pictures come out as the file shows them: blue, green, red bytes in
// bottom-up rows, every pixel of a row up to the last.
TEST_F(MediaFileProjectTest, PicturesAreBottomUpBgr) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = TempPath("halves.avi");
    // Red above, blue below.
    const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i color=c=blue:size=62x48:rate=25:duration=0.2 "
                             "-vf drawbox=x=0:y=0:w=62:h=24:color=red:t=fill -c:v ffv1 '" + path + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);
    IQZVideoFrame* frame = nullptr;
    int64_t at = 0;
    ASSERT_EQ(GetProjektVideoFrameRGB24(media, &at, &frame, 0, __FILE__, __LINE__), S_OK);
    const BitmapInfoHeader* header = frame->GetBitmapInfoHeader();
    ASSERT_EQ(header->biWidth, 62);
    ASSERT_EQ(header->biHeight, 48);
    const size_t row = ((62 * 24 + 31) / 32) * 4;
    const uint8_t* bits = frame->GetBits();
    for (int x : {0, 30, 61}) {
        SCOPED_TRACE(x);
        const uint8_t* bottom = bits + size_t(x) * 3;          // first stored row: the picture's bottom
        const uint8_t* top = bits + row * 47 + size_t(x) * 3;  // last stored row: its top
        EXPECT_GT(bottom[0], 200);
        EXPECT_LT(bottom[2], 60);
        EXPECT_LT(top[0], 60);
        EXPECT_GT(top[2], 200);
    }
    frame->Release();
}

// Re-opening the readers of an arrangement: only the media it uses (or all),
// only readers of the asked media kind; the frames stay the same.
TEST_F(MediaFileProjectTest, ReopenReadersPicksTheUsedMediaOfTheKind) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = Movie("used.mp4");
    ASSERT_FALSE(path.empty());
    ProjektInfo* used = Open(path);
    ASSERT_NE(used, nullptr);
    const uint64_t middle = FrameSum(used, 520);
    ProjektParams p = VirtualParams("Schnitt.ZUZ");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ProjektParams q = VirtualParams("Leer.ZUZ");
    ProjektInfo* empty = CreateProjekt(&q, 0);
    projekt_test::PlaceObject(used, ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList), 0, used->pi_Size, 0);
    struct Case {
        ProjektInfo* arrangement;
        int32_t kindMask;
        bool all;
        bool matched;
    };
    const Case cases[] = {
        {movie, -1, false, true},  {movie, 1, false, true},  {movie, 0x2000, false, false},
        {empty, -1, false, false}, {empty, -1, true, true},  {nullptr, -1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kindMask) + (c.all ? " all" : ""));
        EXPECT_EQ(ReopenReadersOfProject(c.arrangement, 0, c.kindMask, MEDIASUBTYPE_RGB24, c.all), c.matched);
        EXPECT_EQ(used->pi_Res[0], 64);
        EXPECT_EQ(FrameSum(used, 520), middle);
    }
    EXPECT_TRUE(ReopenReadersOfAllArrangements(0, -1, MEDIASUBTYPE_RGB24, false));
    EXPECT_EQ(FrameSum(used, 520), middle);
}

TEST_F(MediaFileProjectTest, FileIdentityIsExact) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string lower = Movie("clip.mp4", "64x48");
    const std::string upper = Movie("Clip.mp4", "32x24");
    ASSERT_FALSE(lower.empty());
    ASSERT_FALSE(upper.empty());
    ProjektInfo* first = Open(lower, nullptr, true);
    ASSERT_NE(first, nullptr);
    // Another file by case: its own reader, its own size, even when readers may be shared.
    ProjektInfo* second = Open(upper, nullptr, true);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(GetProjektReader(second), GetProjektReader(first));
    EXPECT_EQ(second->pi_Res[0], 32);
    // The same file again shares the open reader.
    ProjektInfo* again = Open(lower, nullptr, true);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(GetProjektReader(again), GetProjektReader(first));
    // Letting one of them go leaves the other reading.
    const uint64_t middle = FrameSum(first, 520);
    EXPECT_NE(middle, 0u);
    CloseProjekt(again);
    EXPECT_EQ(FrameSum(first, 520), middle);
    // A trailing slash names no file: nothing opens, nothing is borrowed.
    std::string error;
    EXPECT_EQ(CreateMediaFileProject(lower + "/", nullptr, kMpegReaderClass, -1, true, nullptr, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST_F(MediaFileProjectTest, DamagedFilesAreRefusedWithAReason) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string mp4 = Movie("whole.mp4");
    const std::string avi = Movie("whole.avi", "64x48", "mpeg4");
    ASSERT_FALSE(mp4.empty());
    ASSERT_FALSE(avi.empty());
    const std::string mp4Bytes = ReadBytes(mp4);
    const std::string aviBytes = ReadBytes(avi);
    // An AVI whose video is of a format nobody here decodes.
    std::string foreign = aviBytes;
    for (size_t at = foreign.find("FMP4"); at != std::string::npos; at = foreign.find("FMP4", at))
        foreign.replace(at, 4, "ABCD");
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // a part of the error text
    };
    const Case cases[] = {
        {"cut.mp4", mp4Bytes.substr(0, mp4Bytes.size() / 2), "damaged"},
        {"head.avi", aviBytes.substr(0, 200), "damaged"},
        {"noise.mp4", std::string(4096, '\x5a'), "damaged"},
        {"foreign.avi", foreign, "decode the format 'ABCD'"},
    };
    const int32_t before = GetSampleBase()->sb_ProjektCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = TempPath(c.name);
        WriteBytes(path, c.bytes);
        std::string error;
        ProjektInfo* media = CreateMediaFileProject(path, nullptr, {0xBF8FE8F0, 0x69C0, 0x4DCD,
                                                    {0xA3, 0x8C, 0xE6, 0xCF, 0x9B, 0x3C, 0x63, 0xCE}},
                                                    -1, false, nullptr, &error);
        EXPECT_EQ(media, nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, before);  // no half-made project stays
        // The original is untouched.
        EXPECT_EQ(ReadBytes(path), c.bytes);
    }
    // The file made whole again is taken: nothing remembered of its damaged state.
    const std::string mended = TempPath("noise.mp4");
    WriteBytes(mended, mp4Bytes);
    GUID readerClass = GUID_NULL;
    EXPECT_EQ(GetFileImportController()->FindImportModule(mended, &readerClass, 0), 45);
    ProjektInfo* media = Open(mended);
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(media->pi_Res[0], 64);
}

TEST(MediaFileProjectCodecHint, NamesTheCodecOrTheFormat) {
    const auto code = [](const char* text) {
        return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 | uint32_t(uint8_t(text[2])) << 16 |
               uint32_t(uint8_t(text[3])) << 24;
    };
    const std::pair<const char*, const char*> cases[] = {
        {"DIVX", "\n\nPlease install the following codec: DivX"},
        {"DIV4", "\n\nPlease install the following codec: DivX"},
        {"XVID", "\n\nPlease install the following codec: XVID"},
        {"IV50", "\n\nPlease install the following codec: Ligos Indeo"},
        {"MP43", "\n\nPlease install the following codec: Microsoft MPEG-4"},
        {"HFYU", "\n\nPlease install the following codec: HuffYUV"},
        {"CVID", "\n\nPlease install the following codec: Cinepak"},
        {"divx", "\n\nplease install the following codec to decode the format 'divx'."},
        {"ABCD", "\n\nplease install the following codec to decode the format 'ABCD'."},
    };
    for (const auto& [fourCC, text] : cases) EXPECT_EQ(CodecHintText(code(fourCC)), text) << fourCC;
}

// The HD question answered by script; it counts the questions.
class ScriptedHdAnswers : public IMediaProjectServices {
public:
    int AskHdConversion(const std::string& text) override {
        asked.push_back(text);
        return answers.size() >= asked.size() ? answers[asked.size() - 1] : 2;
    }
    std::vector<int> answers;
    std::vector<std::string> asked;
};

class MediaFileProjectHdOffer : public MediaFileProjectTest {
protected:
    // A media project whose reader reports an HD stream of these facts.
    ProjektInfo* HdMedia(int32_t width, int32_t height, double aspect, double rate, uint32_t formatFlags) {
        const std::string folder = TempFolder();
        ProjektParams p = WaveParams("hd.m2ts", folder.c_str(), SI_FLAG_RAM | SI_FLAG_VIDEO, 1, 0);
        ProjektInfo* media = CreateProjekt(&p, CPO_NO_OVERVIEWS);
        auto* stream = new vstream_test::RecordStream;
        stream->AddRef();
        stream->info.flags = kStreamInfoFormatFlags | kStreamInfoAspect | kStreamInfoFrameRate;
        stream->info.formatFlags = formatFlags;
        stream->info.displayRect = DibRect{0, 0, width, height};
        stream->info.aspectRatio = aspect;
        stream->info.frameRate = rate;
        auto* record = static_cast<MediaInfoRecord*>(std::calloc(1, sizeof(MediaInfoRecord)));
        record->reader = static_cast<IQZVideoStream*>(stream);
        media->pi_MediaInfo = record;
        return media;
    }
    void SetUp() override {
        MediaFileProjectTest::SetUp();
        SetMediaProjectServices(&ui_);
    }
    ScriptedHdAnswers ui_;
};

TEST_F(MediaFileProjectHdOffer, MatchingRowsAreOfferedFromTheLast) {
    constexpr uint32_t kHd = kFormatDisplaySize | kFormatCodecKitDecoded;
    struct Case {
        int32_t width, height;
        double aspect, rate;
        uint32_t flags;
        std::vector<int> answers;
        int result;
        const char* preset;
        size_t questions;
    };
    const Case cases[] = {
        {768, 480, 1.7778, 29.97, kHd, {1}, 1, "768x480,29.97fps.prs", 1},
        {768, 480, 1.7778, 29.97, kFormatDisplaySize | kFormatTransportFile, {1}, 1, "768x480,29.97fps.prs", 1},
        // 16/9 and 30/17 lie 0.013 apart: each aspect matches its own rows only.
        {1440, 1080, 1.778, 29.97, kHd, {1}, 1, "1440x1080i,29.97fps.prs", 1},
        {1440, 1080, 1.765, 25, kHd, {2}, 0, "", 1},
        // 1.77 is near both: "Ignore" for the last match asks for the earlier one.
        {1440, 1080, 1.77, 25, kHd, {2, 1}, 1, "1440x1080i,25fps.prs", 2},
        {1280, 720, 1.7778, 30, kHd, {1}, 1, "1280x720p,30fps.prs", 1},
        // Without the shown size, or decoded the plain way, nothing is offered.
        {768, 480, 1.7778, 29.97, kFormatCodecKitDecoded, {1}, 0, "", 0},
        {768, 480, 1.7778, 29.97, kFormatDisplaySize, {1}, 0, "", 0},
        {768, 480, 1.7778, 25, kHd, {1}, 0, "", 0},
        {800, 600, 1.3333, 25, kHd, {1}, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " " + std::to_string(c.aspect));
        ui_.answers = c.answers;
        ui_.asked.clear();
        ProjektInfo* media = HdMedia(c.width, c.height, c.aspect, c.rate, c.flags);
        std::string preset;
        EXPECT_EQ(OfferHdPresetConversion(&preset, media), c.result);
        EXPECT_EQ(preset, c.preset);
        EXPECT_EQ(ui_.asked.size(), c.questions);
        if (!ui_.asked.empty()) {
            EXPECT_NE(ui_.asked[0].find("hd.m2ts"), std::string::npos) << ui_.asked[0];
        }
        CloseProjekt(media);
    }
    std::string preset;
    EXPECT_EQ(OfferHdPresetConversion(&preset, nullptr), 0);
}

// The program's own question over its main window: "Convert..." or
// "Ignore", and an answer the user asked to keep is given again without
// asking. Without a main window nothing is asked and nothing converted.
TEST_F(MediaFileProjectHdOffer, TheRequesterAsksAndRemembers) {
    SetMediaProjectServices(nullptr);
    requesters_.Reset();
    {
        ProjektInfo* media = HdMedia(768, 480, 1.7778, 29.97, kFormatDisplaySize | kFormatCodecKitDecoded);
        std::string preset;
        EXPECT_EQ(OfferHdPresetConversion(&preset, media), 0);
        EXPECT_TRUE(requesters_.Shown().empty());
        CloseProjekt(media);
    }
    app_test::AppWithMainFrame app;
    SetAppServices(&app);
    requesters_.Script(RequesterAction::Press(2, true));
    ProjektInfo* media = HdMedia(768, 480, 1.7778, 29.97, kFormatDisplaySize | kFormatCodecKitDecoded);
    std::string preset;
    EXPECT_EQ(OfferHdPresetConversion(&preset, media), 0);
    const std::vector<ShownRequester> shown = requesters_.Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Convert...", "Ignore"}));
    EXPECT_NE(shown[0].text.find("hd.m2ts"), std::string::npos) << shown[0].text;
    EXPECT_FALSE(shown[0].checkText.empty());
    EXPECT_EQ(OfferHdPresetConversion(&preset, media), 0);
    EXPECT_EQ(requesters_.Shown().size(), 1u);  // remembered: not asked again
    EXPECT_TRUE(preset.empty());
    CloseProjekt(media);
    SetAppServices(nullptr);
}

// Descriptions by path, the answer to the question and the capture entry's
// result, set by the test; it records what was asked and started.
class ScriptedDvServices : public IMediaProjectServices {
public:
    bool LoadDvDescription(const std::string& path, DvCaptureDescription* out) override {
        loaded.push_back(path);
        const auto known = descriptions.find(path);
        if (known == descriptions.end()) return false;
        *out = known->second;
        return true;
    }
    int AskDvRecapture(const std::string& text) override {
        asked.push_back(text);
        return answer;
    }
    int StartDvRecapture(ProjektInfo* current, const DvCaptureDescription& d, int32_t command, int32_t value,
                         int32_t argument) override {
        started.push_back({current, d.tapeName, command, value, argument});
        return 77;
    }
    struct Start {
        ProjektInfo* current;
        std::string tape;
        int32_t command, value, argument;
    };
    std::map<std::string, DvCaptureDescription> descriptions;
    int answer = 1;
    std::vector<std::string> loaded, asked;
    std::vector<Start> started;
};

TEST_F(MediaFileProjectTest, DvRecaptureIsOfferedForAviFilesFromATape) {
    ScriptedDvServices dv;
    SetMediaProjectServices(&dv);
    ProjektParams p = VirtualParams("Urlaub.ZUZ");
    const std::string dir = TempFolder() + "/";
    p.pp_DirName = dir.c_str();
    ProjektInfo* movie = CreateProjekt(&p, 0);
    host_.current = movie;
    dv.descriptions["/cam/tape.avi"] = {true, "Sommer 1"};
    dv.descriptions["/cam/plain.AVI"] = {true, ""};
    dv.descriptions["/cam/screen.avi"] = {false, ""};
    dv.descriptions[dir + "moved.avi"] = {true, "Winter"};
    dv.descriptions["/cam/tape.mp4"] = {true, "Sommer 1"};
    struct Case {
        const char* path;
        int answer;
        int result;
        const char* text;  // a part of the question, or null when nothing is asked
    };
    const Case cases[] = {
        {"/cam/tape.avi", 1, 77, "\"Sommer 1\""},
        {"/cam/plain.AVI", 1, 77, "captured from a DV camcorder"},
        {"/old/place/moved.avi", 1, 77, "\"Winter\""},  // found beside the current project
        {"/cam/tape.avi", 2, 0, "\"Sommer 1\""},         // "Cancel"
        {"/cam/screen.avi", 1, 0, nullptr},               // not from a tape
        {"/cam/unknown.avi", 1, 0, nullptr},              // no description anywhere
        {"/cam/tape.mp4", 1, 0, nullptr},                 // AVI files only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        dv.answer = c.answer;
        dv.asked.clear();
        dv.started.clear();
        EXPECT_EQ(OfferDvRecapture(c.path, 5, 6), c.result);
        ASSERT_EQ(dv.asked.size(), c.text != nullptr ? 1u : 0u);
        if (c.text != nullptr) {
            EXPECT_NE(dv.asked[0].find(c.text), std::string::npos) << dv.asked[0];
        }
        ASSERT_EQ(dv.started.size(), c.result != 0 ? 1u : 0u);
        if (c.result != 0) {
            EXPECT_EQ(dv.started[0].current, movie);
            EXPECT_EQ(dv.started[0].command, kCommandDvRecapture);
            EXPECT_EQ(dv.started[0].value, 5);
            EXPECT_EQ(dv.started[0].argument, 6);
        }
    }
    // Without the program's capture entry nothing is started.
    SetMediaProjectServices(nullptr);
    EXPECT_EQ(OfferDvRecapture("/cam/tape.avi", 5, 6), 0);
    host_.current = nullptr;
}

TEST_F(MediaFileProjectTest, SwitchingToTheGpuReopensNothing) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string path = Movie("clip.mp4");
    ASSERT_FALSE(path.empty());
    ProjektInfo* media = Open(path);
    ASSERT_NE(media, nullptr);
    const uint64_t middle = FrameSum(media, 520);
    IUnknown* reader = GetProjektReader(media);
    ASSERT_TRUE(IsWrapperReady(reader));
    const int32_t readers = GetPoolReaderCount();

    EXPECT_FALSE(SetImportDecoderMode(kDecoderModeGpu));
    EXPECT_EQ(GetImportDecoderMode(), kDecoderModeCpu);
    EXPECT_TRUE(SwitchVideoReadersGpuCpu(true, true));
    // The reader kept its decoder: nothing was dropped, replayed or opened again.
    EXPECT_EQ(GetProjektReader(media), reader);
    EXPECT_TRUE(IsWrapperReady(reader));
    EXPECT_EQ(GetPoolReaderCount(), readers);
    EXPECT_EQ(GetImportDecoderMode(), kDecoderModeCpu);
    EXPECT_FALSE(IsReaderSwitchRunning());
    EXPECT_EQ(FrameSum(media, 520), middle);
    // Back to the CPU: still the same frames.
    EXPECT_TRUE(SwitchVideoReadersGpuCpu(false, true));
    EXPECT_EQ(FrameSum(media, 520), middle);
}

TEST_F(MediaFileProjectTest, SwitchWithoutImportControllerLeavesThePoolUnlocked) {
    ReleaseFileImportController();
    EXPECT_FALSE(SwitchVideoReadersGpuCpu(true, false));
    EXPECT_FALSE(IsReaderSwitchRunning());
    bool locked = false;
    std::thread other([&] {
        std::unique_lock<std::recursive_mutex> hold(GetReaderLock(), std::try_to_lock);
        locked = hold.owns_lock();
    });
    other.join();
    EXPECT_TRUE(locked);
}

// A movie with a video and a picture object is saved and loaded again through
// the program's own openers: the video's media has its reader open and gives
// the same frames, the picture its size.
TEST_F(MediaFileProjectTest, MovieWithVideoLoadsThroughTheProgramsOpeners) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string video = Movie("Urlaub.mp4");
    ASSERT_FALSE(video.empty());
    const std::string picture = TempPath("Strand.png");
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -f lavfi -i testsrc=size=40x30 -frames:v 1 '" + picture +
                           "'").c_str()),
              0);
    SetWaveImportServices(&MediaFileOpeners());
    ProjektParams p = VirtualParams("Urlaub.ZUZ");
    const std::string dir = TempFolder();
    p.pp_DirName = dir.c_str();
    ProjektInfo* movie = CreateProjekt(&p, 0);
    ProjektInfo* clip = LoadProject(video.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(clip, nullptr);
    ASSERT_NE(GetProjektReader(clip), nullptr);
    EXPECT_EQ(clip->pi_Res[0], 64);
    const uint64_t middle = FrameSum(clip, 520);
    EXPECT_NE(middle, 0u);
    ProjektInfo* still = LoadProject(picture.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ(still->pi_Res[0], 40);
    EXPECT_EQ(still->pi_Res[1], 30);
    EXPECT_GT(still->pi_Size, 0);
    SampleInfo* track = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList);
    projekt_test::PlaceObject(clip, track, 0, clip->pi_Size, 0);
    projekt_test::PlaceObject(still, track, clip->pi_Size, still->pi_Size, 0);
    const std::string file = TempPath("Urlaub.ZUZ");
    std::string error;
    ASSERT_TRUE(SaveProjectFile(movie, file, 0, &error)) << error;
    DeleteProjekt(movie);
    CloseUnusedWaveProjekte();
    ASSERT_EQ(GetSampleBase()->sb_ProjektCount, 0);

    ProjektInfo* back = LoadVirtualProjectFile(file, 0, &error);
    ASSERT_NE(back, nullptr) << error;
    SampleInfo* backTrack = ListFirstAs<SampleInfo>(&back->pi_SampleInfoList);
    auto* object = ListFirstAs<PlayListEntry>(&backTrack->si_PlayListEntryList);
    ASSERT_NE(object, nullptr);
    ProjektInfo* media = object->ple_Projekt;
    ASSERT_NE(media, nullptr);
    EXPECT_EQ(std::string(media->pi_SourceFileName), video);
    EXPECT_NE(GetProjektReader(media), nullptr);
    EXPECT_EQ(FrameSum(media, 520), middle);
    auto* second = ListNextAs(object);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second->ple_Projekt, nullptr);
    EXPECT_EQ(std::string(second->ple_Projekt->pi_SourceFileName), picture);
    EXPECT_EQ(second->ple_Projekt->pi_Res[0], 40);
    EXPECT_NE(ListFirstAs<SampleInfo>(&second->ple_Projekt->pi_SampleInfoList)->si_Flags & SI_FLAG_PICTURE, 0u);
    EXPECT_TRUE(boxes_.texts.empty());

    // The arrangement renders the video's pictures: the test picture moves.
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, 64, 48, 4.0 / 3.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("media project test");
    const auto rendered = [&](int32_t position) {
        IQZVideoFrame* frame = GetVIPVideoFrame(back, position, &format, 0, pool);
        if (frame == nullptr) return uint64_t{0};
        uint64_t sum = 0;
        const uint8_t* bits = frame->GetBits();
        for (uint32_t i = 0; i < frame->GetBitmapInfoHeader()->biSizeImage; ++i) sum = sum * 31 + bits[i];
        frame->Release();
        return sum;
    };
    // The arranger measures the movie after loading it, which places the objects' ends.
    EXPECT_GE(GetEndOfLastObject(back, 0), media->pi_Size);
    const uint64_t start = rendered(0);
    const uint64_t later = rendered(back->pi_Periods / 2);
    EXPECT_NE(start, 0u);
    EXPECT_NE(later, 0u);
    EXPECT_NE(start, later);
    pool->Release();
}

// A video inserted into a movie becomes an object whose
// pictures the engine renders.
TEST_F(MediaFileProjectTest, AddedVideoRendersInTheMovie) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string video = Movie("Hafen.mp4");
    ASSERT_FALSE(video.empty());
    // As the program installs them at start-up.
    SetWaveImportServices(&MediaFileOpeners());
    SetVideoSoundtrackServices(&ReaderVideoSoundtrackServices());
    ProjektParams p = VirtualParams("Hafen.ZUZ");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    IAddFileToArrangement* add = nullptr;
    ASSERT_EQ(CreateAddFileToArrangement(CLSID_InsertFileIntoArrangement, &add), S_OK);
    const std::string paths[] = {video};
    EXPECT_EQ(add->Add(std::span<const std::string>(paths), movie, 0, 0, 0), S_OK);
    add->Release();
    for (const std::string& text : boxes_.texts) ADD_FAILURE() << text;
    PlayListEntry* object = nullptr;
    for (auto* t = ListFirstAs<SampleInfo>(&movie->pi_SampleInfoList); t != nullptr && object == nullptr;
         t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_Projekt != nullptr && GetProjektReader(o->ple_Projekt) != nullptr) object = o;
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(std::string(object->ple_Projekt->pi_SourceFileName), video);
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, 64, 48, 4.0 / 3.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("added video test");
    GetEndOfLastObject(movie, 0);
    std::vector<uint64_t> sums;
    for (int32_t at : {object->ple_StartZeit, object->ple_StartZeit + movie->pi_Periods / 2}) {
        IQZVideoFrame* frame = GetVIPVideoFrame(movie, at, &format, 0, pool);
        ASSERT_NE(frame, nullptr);
        uint64_t sum = 0;
        for (uint32_t i = 0; i < frame->GetBitmapInfoHeader()->biSizeImage; ++i) sum = sum * 31 + frame->GetBits()[i];
        frame->Release();
        sums.push_back(sum);
    }
    pool->Release();
    EXPECT_NE(sums[0], 0u);
    EXPECT_NE(sums[0], sums[1]);
}

// Dropped files that cannot be opened: nothing is made, and the user is told why.
TEST_F(MediaFileProjectTest, DamagedDroppedFilesSayWhy) {
    SetWaveImportServices(&MediaFileOpeners());
    ProjektParams p = VirtualParams("Leer.ZUZ");
    ProjektInfo* movie = CreateProjekt(&p, 0);
    const std::pair<const char*, std::string> files[] = {
        {"cut.jpg", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10)},
        {"noise.mp4", std::string(2048, '\x33')},
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        const std::string path = TempPath(name);
        WriteBytes(path, bytes);
        boxes_.texts.clear();
        EXPECT_EQ(LoadProject(path.c_str(), 2, movie, 0, 0, -1, 120.0f, nullptr), nullptr);
        ASSERT_EQ(boxes_.texts.size(), 1u);
        EXPECT_NE(boxes_.texts[0].find(path), std::string::npos) << boxes_.texts[0];
        EXPECT_NE(boxes_.texts[0].find("damaged"), std::string::npos) << boxes_.texts[0];
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    }
}

}  // namespace media_file_project_test
