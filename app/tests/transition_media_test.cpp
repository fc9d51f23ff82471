// Transition and effect files through the program's own loader. Videos made
// by the ffmpeg program (uncompressed AVI, so every level is known): an
// alpha video transition applied on the cut of two videos is rendered at
// its middle and compared with the matte blend computed here. Effect
// description and 3D transition files open with LoadProject by their kind,
// a 3D transition dropped on a cut becomes the cut's transition object and an
// effect description dropped elsewhere an effect object.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/startup.h"
#include "engine/video/transitions/transition_files.h"
#include "engine/video/transitions/transition_info.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/loading/project_loader.h"
#include "model/objects/object_queries.h"
#include "platform/base/media_subtypes.h"
#include "platform/base/tests/file_bytes.h"

namespace transition_media_test {

namespace fs = std::filesystem;

// Makes its own media files, loads them through the started program and checks the objects and
// pixels that result. SetUp starts the program, points the transition folders into a folder of the
// test and creates an empty movie; TearDown takes this down again. Tests that need a cut call
// MakeCut first, which fills first_ and second_, and they are skipped when ffmpeg could not make
// the videos. The expected pixels come from ffmpeg's own decoding of the same files, so they do
// not depend on the program's decoder.
constexpr int kWidth = 160;
constexpr int kHeight = 120;
// 160 * 120 * 3 = 57600 bytes. A row is 480 bytes, a multiple of 4, so bitmap rows need no padding
// and both sides can be indexed alike.
constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3;
constexpr int kMatteFrames = 20;

std::string ReadAll(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the end of
// the statement, so the file is complete on return.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

class TransitionMedia : public ::testing::Test {
protected:
    void SetUp() override {
        std::ostringstream err;
        // On failure started_ stays false, and TearDown then leaves everything alone.
        ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
        started_ = true;
        // XDG_CONFIG_HOME must be set, since a string cannot be built from a null pointer. The
        // process number keeps test processes running side by side out of each other's folder.
        root_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../transitionmedia" + std::to_string(getpid());
        slide_ = root_ + "/slide";
        fs::create_directories(slide_);
        // Only the slide folder is created; the other three are just names below the test's root,
        // so no installed transitions come in through them.
        TransitionFolders folders;
        folders.slide = slide_;
        folders.seriesRoot = root_ + "/series";
        folders.standardPlugins = root_ + "/standard";
        folders.commonPlugins = root_ + "/common";
        SetTransitionFolders(&folders);

        a_ = root_ + "/a.avi";
        b_ = root_ + "/b.avi";
        matte_ = slide_ + "/Wipe.avi";
        // Black, grey and white bands of the matte: the incoming video
        // shows through in proportion to their brightness.
        haveVideo_ = Make("color=c=0x2050D0:s=160x120:r=25", 50, a_) &&
                     Make("color=c=0xD08020:s=160x120:r=25", 50, b_) &&
                     Make("color=c=black:s=160x120:r=25,format=bgr24,"
                          "drawbox=x=54:y=0:w=52:h=120:color=0x808080:t=fill,"
                          "drawbox=x=106:y=0:w=54:h=120:color=white:t=fill",
                          kMatteFrames, matte_);
        ProjektParams p;
        p.Init();
        p.pp_FileName = "Transitions.ZUZ";
        p.pp_DirName = root_.c_str();
        p.pp_TrackCount = 3;
        movie_ = CreateProjekt(&p, 0);
        ASSERT_NE(movie_, nullptr);
        // Rate and size equal those of the generated videos, so a rendered frame can be compared
        // with a decoded one pixel by pixel.
        movie_->pi_FrameRate = 25;
        movie_->pi_Res[0] = kWidth;
        movie_->pi_Res[1] = kHeight;
    }
    void TearDown() override {
        if (!started_) return;
        // Each loop takes the first project until its list is empty, so it ends only because
        // DeleteProjekt removes the project from the list. This has to happen before the program
        // is shut down.
        SampleBase* root = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_PLProjektList)) DeleteProjekt(pi);
        while (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList)) DeleteProjekt(pi);
        SetTransitionFolders(nullptr);
        vidcraft::ShutDownProgram();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // An uncompressed AVI of the source's frames, and its first frame decoded
    // by ffmpeg into `<path>.raw` (bgr24, top row first).
    static bool Make(const std::string& source, int frames, const std::string& path) {
        // Both commands must succeed and the raw file must hold exactly one frame, otherwise the
        // result is false. The decoding is not tried when the video could not be made. One decoded
        // frame is enough, because the sources used here show the same picture in every frame.
        const std::string make = "ffmpeg -v error -nostdin -y -f lavfi -i '" + source + "' -frames:v " +
                                 std::to_string(frames) + " -c:v rawvideo -pix_fmt bgr24 '" + path + "'";
        const std::string decode = "ffmpeg -v error -nostdin -y -i '" + path +
                                   "' -frames:v 1 -pix_fmt bgr24 -f rawvideo '" + path + ".raw'";
        return std::system(make.c_str()) == 0 && std::system(decode.c_str()) == 0 &&
               ReadAll(path + ".raw").size() == kFrameBytes;
    }

    PlayListEntry* Video(const std::string& path, int32_t position) {
        return LoadFileAsObject(path.c_str(), path.c_str(), 0, position, movie_, 2, 1, 0, 0, -1);
    }
    // The two videos back to back on the first track: the cut between them.
    void MakeCut() {
        // The second video is placed at the end of the first, so the two touch without
        // overlapping. A failed ASSERT returns from this method only, which is why the tests wrap
        // the call in ASSERT_NO_FATAL_FAILURE.
        first_ = Video(a_, 0);
        ASSERT_NE(first_, nullptr);
        second_ = Video(b_, first_->ple_EndZeit);
        ASSERT_NE(second_, nullptr);
        ASSERT_EQ(ListNextAs(first_), second_);
    }

    bool started_ = false, haveVideo_ = false;
    std::string root_, slide_, a_, b_, matte_;
    ProjektInfo* movie_ = nullptr;
    PlayListEntry* first_ = nullptr;
    PlayListEntry* second_ = nullptr;
};

TEST_F(TransitionMedia, AlphaVideoTransitionMixesTheCutThroughItsMatte) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_NO_FATAL_FAILURE(MakeCut());
    PlayListEntry* a = first_;
    PlayListEntry* b = second_;

    CTransitionInfo wipe;
    // No kind is given, so it has to be found from the file; the next check expects an alpha
    // video.
    ASSERT_TRUE(wipe.SetType(kTransitionNone, matte_.c_str()));
    EXPECT_EQ(wipe.m_nKind, kTransitionAlphaVideo);
    // No length asked: the transition lasts as long as its video.
    ASSERT_TRUE(wipe.ApplyToObject(a, -1, false));
    // The transition is an object of its own, put between the two videos in the track's list.
    PlayListEntry* t = ListNextAs(a);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t, b);
    ASSERT_TRUE(IsTransitionObject(t));
    const double rate = movie_->pi_Periods;
    // 20 frames at 25 per second are 0.8 seconds, give or take one frame. If pi_Periods were
    // 48000, that would be 38400 with a tolerance of 1920.
    EXPECT_NEAR(t->ple_EndZeit - t->ple_StartZeit, kMatteFrames * rate / 25.0, rate / 25.0);
    // The second video has been pulled forward to the start of the transition, so both run beneath
    // it.
    EXPECT_EQ(b->ple_StartZeit, t->ple_StartZeit);

    const std::string pa = ReadAll(a_ + ".raw"), pb = ReadAll(b_ + ".raw"), pm = ReadAll(matte_ + ".raw");
    VideoFrameFormat format{};
    // RGB24 stores blue, green and red in this order, the same as ffmpeg's bgr24, so the channels
    // need no swapping.
    format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("transition media test");
    const int32_t middle = t->ple_StartZeit + (t->ple_EndZeit - t->ple_StartZeit) / 2;
    IQZVideoFrame* frame = GetVIPVideoFrame(movie_, middle, &format, 0, pool);
    ASSERT_NE(frame, nullptr);
    const uint8_t* bits = frame->GetBits();
    int worst = 0, worstX = -1, worstY = -1;
    for (int y = 0; y < kHeight; ++y) {
        // The rendered frame has its bottom row first while ffmpeg's has its top row first, so row
        // 0 there is compared with row 119 here.
        const uint8_t* mine = bits + size_t(kHeight - 1 - y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            const size_t at = (size_t(y) * kWidth + x) * 3;
            const auto m = [&](int c) { return int(uint8_t(pm[at + c])); };
            // Brightness as a weight from 0 to 255. Black gives 0, grey 128 gives 384 * 256 / 765
            // = 128, and white gives 256, which the limit brings down to 255.
            const int alpha = std::min(255, (m(0) + m(1) + m(2)) * 256 / 765);
            for (int c = 0; c < 3; ++c) {
                const int from = uint8_t(pa[at + c]), to = uint8_t(pb[at + c]);
                // Going from 208 to 32 at weight 128 gives 208 - 88 = 120. At weight 0 the
                // outgoing pixel stays, at 255 the incoming one replaces it fully.
                const int expected = from + (to - from) * alpha / 255;
                const int diff = std::abs(int(mine[x * 3 + c]) - expected);
                if (diff > worst) worst = diff, worstX = x, worstY = y;
            }
        }
    }
    // Two levels are allowed for rounding; the message names the pixel that is furthest off.
    EXPECT_LE(worst, 2) << "at " << worstX << "," << worstY;
    frame->Release();
    pool->Release();
}

TEST_F(TransitionMedia, AnAlphaVideoThatCannotBeReadChangesNothing) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_NO_FATAL_FAILURE(MakeCut());
    PlayListEntry* a = first_;
    PlayListEntry* b = second_;
    const std::string broken = slide_ + "/Broken.avi";
    WriteText(broken, "RIFF\x10\0\0\0AVI LIST");
    CTransitionInfo wipe;
    // Choosing the type succeeds even for this file; the failure shows only when the transition is
    // applied.
    ASSERT_TRUE(wipe.SetType(kTransitionNone, broken.c_str()));
    EXPECT_FALSE(wipe.ApplyToObject(a, 10 * movie_->pi_Periods / 25, false));
    // The videos must still be neighbours that touch, with no transition between them and no
    // overlap, and no media project may remain for the broken file.
    EXPECT_EQ(ListNextAs(a), b);
    EXPECT_EQ(b->ple_StartZeit, a->ple_EndZeit);
    EXPECT_EQ(FindWaveProjektBySource(broken.c_str(), nullptr), nullptr);
}

// Effect files by kind: descriptions (104) and 3D transitions (206, 207)
// become effect media projects; what is no usable effect fails cleanly.
TEST_F(TransitionMedia, EffectFilesOpenByTheirKind) {
    const std::string fold = root_ + "/Fold.vxx", cube = root_ + "/Cube.T3D", morph = root_ + "/Melt.M3D",
                      blur = root_ + "/Blur.vxx", cut = root_ + "/Cut.vxx";
    WriteText(fold, "[Tovek VFX Plugin]\nVersion=2\nCompatibleVersion=1\nInterface=IQZVFXPlugin\n"
                    "PluginType=Transition\nDisplayName=Fold\nCreation=ComDll\nComDll=fold.dll\n");
    WriteText(cube, "not a description");  // a 3D transition still reads as its module's
    WriteText(morph, "[Tovek VFX Plugin]\nPluginType=Transition\n");
    // A complete description, but its plugin type is not a transition, so it is refused.
    WriteText(blur, "[Tovek VFX Plugin]\nVersion=1\nCompatibleVersion=1\nInterface=IQZVFXPlugin\n"
                    "PluginType=SingleFx\nCreation=ComDll\nComDll=blur.dll\n");
    // The explicit length of 16 keeps the zero and the byte after it, so the file ends in the
    // middle of its header line.
    WriteText(cut, std::string("[Tovek VFX Plu\0\xff", 16));
    // The fold file is listed twice because the mode matters as well as the file: it opens as a
    // document and is refused as a preview.
    struct Case {
        std::string path;
        int mode;
        bool opens;
    } cases[] = {
        {fold, kLoadModeDocument, true},  {cube, kLoadModeDocument, true}, {morph, kLoadModeDocument, true},
        {fold, kLoadModePreview, false},  {blur, kLoadModeDocument, false}, {cut, kLoadModeDocument, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " mode " + std::to_string(c.mode));
        ProjektInfo* pi = LoadProject(c.path.c_str(), c.mode, nullptr, 0, 0, -1, 120.0f, nullptr);
        if (!c.opens) {
            EXPECT_EQ(pi, nullptr);
            // A refusal has to show in the load result too, not just in the null pointer.
            EXPECT_EQ(LastLoadProjectResult(), kLoadProjectFailed);
            continue;
        }
        ASSERT_NE(pi, nullptr);
        SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        ASSERT_NE(track, nullptr);
        EXPECT_NE(track->si_Flags & SI_FLAG_3D_EFFECT, 0u);
        EXPECT_EQ(std::string(pi->pi_FileName), fs::path(c.path).filename().string());
        DeleteProjekt(pi);
    }
    // The program's FILE argument goes the same way.
    std::ostringstream out, err;
    EXPECT_TRUE(vidcraft::LoadStartFile(fold, out, err)) << err.str();
    EXPECT_NE(out.str().find("media"), std::string::npos) << out.str();
    // A refused file makes the call return false and leaves its error code as text in err.
    EXPECT_FALSE(vidcraft::LoadStartFile(blur, out, err));
    EXPECT_NE(err.str().find("0x80004F01"), std::string::npos) << err.str();
}

TEST_F(TransitionMedia, DroppedEffectFilesBecomeTheCutsTransitionOrAnEffectObject) {
    if (!haveVideo_) GTEST_SKIP() << "ffmpeg cannot make the test videos here";
    ASSERT_NO_FATAL_FAILURE(MakeCut());
    PlayListEntry* a = first_;
    PlayListEntry* b = second_;
    const std::string cube = slide_ + "/Cube.T3D";
    WriteText(cube, "[Tovek VFX Plugin]\nVersion=1\nCompatibleVersion=1\nPluginType=Transition\n");
    // Dropped exactly where the first video ends, which is the cut. The transition is then looked
    // up in the track's list, not taken from the return value.
    LoadFileAsObject(cube.c_str(), cube.c_str(), 0, a->ple_EndZeit, movie_, 2, 1, 0, 0, -1);
    PlayListEntry* t = ListNextAs(a);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t, b);
    EXPECT_TRUE(IsTransitionObject(t));
    EXPECT_TRUE(ObjectMatches(t, kMaterial3DEffect));
    ASSERT_NE(t->ple_Projekt, nullptr);
    EXPECT_STREQ(t->ple_Projekt->pi_FileName, "Cube.T3D");
    EXPECT_LT(b->ple_StartZeit, a->ple_EndZeit);  // the videos overlap under it

    // Away from any cut an effect description becomes an effect object of
    // its default length.
    const std::string fold = root_ + "/Fold.vxx";
    WriteText(fold, "[Tovek VFX Plugin]\nVersion=2\nCompatibleVersion=1\nInterface=IQZVFXPlugin\n"
                    "PluginType=Transition\nDisplayName=Fold\nCreation=ComDll\nComDll=fold.dll\nDefaultLength=2000\n");
    // The third track holds no objects, so there is no cut for the effect to join.
    PlayListEntry* effect = LoadFileAsObject(fold.c_str(), fold.c_str(), 2, 0, movie_, 2, 1, 0, 0, -1);
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(ObjectMatches(effect, kMaterial3DEffect));
    // The description's DefaultLength of 2000 is in milliseconds, which makes two seconds of
    // pi_Periods each.
    EXPECT_EQ(effect->ple_EndZeit - effect->ple_StartZeit, 2 * movie_->pi_Periods);
}

}  // namespace transition_media_test
