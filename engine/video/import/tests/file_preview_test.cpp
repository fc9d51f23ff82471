// Previews of media files through the playback seam: a recording engine
// takes the start and pumps the installed fill the way the play unit does;
// the pumped samples are ffmpeg's decode, the end of the sound ends the
// preview, starting the playing file again stops it, and a video's frames
// are counted in step with the preview timer.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/import/file_preview.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/records/sample_memory_playback.h"
#include "platform/base/tests/file_bytes.h"

namespace file_preview_test {

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

class RecordingEngine : public IPlaybackServices {
public:
    ProjektInfo* GetPlayingProject() override { return nullptr; }
    bool IsPlaying(ProjektInfo*, uint32_t) override { return playing; }
    void StopPlayback(uint32_t) override { playing = false; }
    void AbortPlayback() override {
        playing = false;
        ++aborts;
    }
    int32_t GetPlayStartPosition(ProjektInfo*) override { return -1; }
    void MarkPlayingProjectChanged(ProjektInfo*, int32_t, int32_t) override {}
    bool StartPreviewPlayback(const PreviewStart& s, std::string& error) override {
        if (fill == nullptr || s.kind != 9) {
            error = "no fill";
            return false;
        }
        start = s;
        playing = true;
        return true;
    }
    void SetPreviewFill(int32_t kind, PreviewFill f) override {
        if (kind == 9) fill = f;
    }
    // Pumps device buffers of 1000 frames until the fill ends; the bytes heard.
    std::string Pump(int maxBuffers = 100000) {
        std::string heard;
        std::vector<uint8_t> buffer(1000 * start.channels * 2);
        for (int i = 0; i < maxBuffers && playing && fill != nullptr; ++i) {
            PreviewFillRequest r;
            r.buffer = buffer.data();
            r.bytes = static_cast<uint32_t>(buffer.size());
            r.frames = 1000;
            r.channels = start.channels;
            r.bits = start.bits;
            r.kind = 9;
            r.user = start.user;
            if (!fill(r)) {
                playing = false;
                break;
            }
            heard.append(reinterpret_cast<const char*>(buffer.data()), buffer.size());
        }
        return heard;
    }

    PreviewFill fill = nullptr;
    PreviewStart start;
    bool playing = false;
    int aborts = 0;
};

class FilePreviewTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
        SetPlaybackServices(&engine_);
    }
    void TearDown() override {
        StopDirectShowPreview();
        SetPlaybackServices(nullptr);
        ProjektFixture::TearDown();
    }
    std::string Make(const std::string& name, const std::string& args) {
        const std::string path = TempPath(name);
        return std::system(("ffmpeg -v error -nostdin -y " + args + " '" + path + "'").c_str()) == 0 ? path : "";
    }

    RecordingEngine engine_;
};

TEST_F(FilePreviewTest, TheSoundPlaysThroughPreviewKindNineToItsEnd) {
    const std::string song =
        Make("song.m4a", "-f lavfi -i 'sine=frequency=440:duration=1' -ac 2 -ar 32000 -c:a aac");
    ASSERT_FALSE(song.empty());
    int user = 0;
    ASSERT_TRUE(StartDirectShowPreview(song, &user));
    EXPECT_EQ(engine_.start.kind, 9);
    EXPECT_EQ(engine_.start.channels, 2);
    EXPECT_EQ(engine_.start.bits, 16);
    EXPECT_EQ(engine_.start.rate, 32000);
    EXPECT_EQ(engine_.start.user, &user);
    EXPECT_TRUE(IsDirectShowPreviewActive());

    const std::string heard = engine_.Pump();
    const std::string raw = TempPath("ref.raw");
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -i '" + song + "' -f s16le '" + raw + "'").c_str()), 0);
    const std::string reference = ReadBytes(raw);
    ASSERT_GE(heard.size(), reference.size());
    EXPECT_TRUE(heard.compare(0, reference.size(), reference) == 0);
    // The last buffer is filled up with silence.
    EXPECT_EQ(heard.find_first_not_of('\0', reference.size()), std::string::npos);
    EXPECT_FALSE(IsDirectShowPreviewActive());

    // After the end a new start plays again (the ended preview is no toggle).
    EXPECT_TRUE(StartDirectShowPreview(song, &user));
}

TEST_F(FilePreviewTest, StartingThePlayingFileAgainStopsIt) {
    const std::string a = Make("a.m4a", "-f lavfi -i 'sine=duration=2' -c:a aac");
    const std::string b = Make("b.ac3", "-f lavfi -i 'sine=duration=2' -c:a ac3");
    ASSERT_TRUE(StartDirectShowPreview(a, nullptr));
    // Another file replaces the running preview.
    ASSERT_TRUE(StartDirectShowPreview(b, nullptr));
    EXPECT_EQ(DirectShowPreviewFile(), b);
    // The same file toggles it off: nothing plays and nothing is started.
    EXPECT_FALSE(StartDirectShowPreview(b, nullptr));
    EXPECT_FALSE(IsDirectShowPreviewActive());
    EXPECT_FALSE(engine_.playing);
    // Files without sound start nothing.
    std::ofstream(TempPath("notes.m4a")) << "not media";
    EXPECT_FALSE(StartDirectShowPreview(TempPath("notes.m4a"), nullptr));
    EXPECT_FALSE(IsDirectShowPreviewActive());
}

TEST_F(FilePreviewTest, AVideoPreviewCountsItsFramesAndEndsWithThem) {
    const std::string clip =
        Make("clip.avi", "-f lavfi -i testsrc=size=64x48:rate=10:duration=1 -f lavfi -i 'sine=duration=1' "
                         "-c:v mpeg4 -c:a mp2 -shortest");
    ASSERT_FALSE(clip.empty());
    ASSERT_TRUE(StartDirectShowPreview(clip, nullptr));
    for (int i = 0; i < 5; ++i) CheckDirectShowPreview();
    EXPECT_EQ(DirectShowPreviewFramesShown(), 5);
    int calls = 5;
    while (calls < 100 && IsDirectShowPreviewActive()) {
        CheckDirectShowPreview();
        ++calls;
    }
    // Ten frames shown, then the end of the pictures stops the preview.
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(IsDirectShowPreviewActive());
    EXPECT_FALSE(engine_.playing);
}

}  // namespace file_preview_test
