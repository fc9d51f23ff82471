// Compressed audio and the sound of videos become wave projects: files made
// by ffmpeg, opened through the program's wave import and its soundtrack
// services, are extracted into the audio working folder and opened as wave
// projects named after the file, whose samples equal ffmpeg's decode.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/video/import/compressed_audio_import.h"
#include "engine/video/projects/media_file_openers.h"
#include "engine/video/readers/file_import_controller.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/readers/reader_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/import/video_soundtrack_services.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "platform/media/media_probe.h"

namespace compressed_audio_import_test {

namespace fs = std::filesystem;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::string& b, size_t at) {
    return uint32_t{static_cast<uint8_t>(b[at])} | uint32_t{static_cast<uint8_t>(b[at + 1])} << 8 |
           uint32_t{static_cast<uint8_t>(b[at + 2])} << 16 | uint32_t{static_cast<uint8_t>(b[at + 3])} << 24;
}

std::string WaveData(const std::string& path) {
    const std::string b = ReadBytes(path);
    size_t at = 12;
    while (b.size() >= 12 && at + 8 <= b.size()) {
        const uint32_t size = Le32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) return b.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST(CompressedAudioNames, DecodableExtensionsAreWholeItems) {
    struct Case {
        const char* path;
        bool decodable;
    };
    const Case cases[] = {
        {"/m/a.m4a", true}, {"/m/a.AAC", true}, {"/m/a.Ac3", true}, {"/m/a.wav", true}, {"/m/a.mpg", true},
        // Parts of an item are no extension of the list.
        {"/m/a.P3", false}, {"/m/a.PG", false}, {"/m/a.4A", false}, {"/m/a.", false}, {"/m/a", false},
        {"/m/a.flac", false}, {"/m/a.mp3.txt", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CanDecodeAudioFile(c.path), c.decodable) << c.path;
    EXPECT_EQ(CanDecodeAudioFile("/m/a.WMA"),
              plat::media::HasDecoder("wmav2") || plat::media::HasDecoder("wmav1"));

    EXPECT_TRUE(IsDirectShowVideoFile("/m/clip.WMV"));
    EXPECT_TRUE(IsDirectShowVideoFile("/m/clip.avi"));
    EXPECT_FALSE(IsDirectShowVideoFile("/m/clip.mp4"));
    EXPECT_TRUE(IsMp3File("/m/x.Mp3"));
    EXPECT_TRUE(IsAc3OrMpaFile("/m/x.MPA"));
    EXPECT_FALSE(IsAc3OrMpaFile("/m/x.mp2"));
}

class AudioWorkingFolder : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    std::string folder;
};

class CompressedAudioImportTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
        SetReaderPoolOwnerThread();
        ASSERT_NE(CreateFileImportController(), nullptr);
        lookup_.folder = TempPath("audio") + "/";
        fs::create_directory(lookup_.folder);
        SetProjectLookupServices(&lookup_);
        SetWaveImportServices(&MediaFileOpeners());
        SetVideoSoundtrackServices(&ReaderVideoSoundtrackServices());
    }
    void TearDown() override {
        SetVideoSoundtrackServices(nullptr);
        SetWaveImportServices(nullptr);
        SetProjectLookupServices(nullptr);
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
    std::string Make(const std::string& name, const std::string& args) {
        const std::string path = TempPath(name);
        const std::string cmd = "ffmpeg -v error -nostdin -y " + args + " '" + path + "'";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }
    std::string FfmpegDecode(const std::string& media) {
        const std::string raw = TempPath("reference.raw");
        const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + media + "' -f s16le -acodec pcm_s16le '" + raw + "'";
        return std::system(cmd.c_str()) == 0 ? ReadBytes(raw) : std::string();
    }
    // The project is the wave file extracted into the audio working folder,
    // named after the media, with the media as its source.
    void ExpectExtractedProject(ProjektInfo* pi, const std::string& media, int channels) {
        ASSERT_NE(pi, nullptr);
        const std::string title = fs::path(media).stem().string();
        const std::string wave = lookup_.folder + title + ".WAV";
        EXPECT_STREQ(pi->pi_FileName, (title + ".HDP").c_str());
        EXPECT_TRUE(fs::equivalent(pi->pi_DirName, lookup_.folder)) << pi->pi_DirName;
        EXPECT_STREQ(pi->pi_SourceFileName, media.c_str());
        EXPECT_EQ(pi->tuvo_FG, -1);
        const std::string ours = WaveData(wave);
        const std::string theirs = FfmpegDecode(media);
        ASSERT_FALSE(theirs.empty());
        EXPECT_TRUE(ours == theirs) << ours.size() << " bytes against ffmpeg's " << theirs.size();
        EXPECT_EQ(int64_t{pi->pi_Size}, static_cast<int64_t>(theirs.size()) / (2 * channels));
    }

    AudioWorkingFolder lookup_;
};

TEST_F(CompressedAudioImportTest, DroppedCompressedAudioBecomesAWaveProject) {
    struct Case {
        const char* name;
        const char* codec;
        int channels;
    };
    const Case cases[] = {
        {"aac song.m4a", "-c:a aac -b:a 128k", 2},
        {"speech.ac3", "-c:a ac3", 1},
        {"music.wma", "-c:a wmav2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name).ends_with(".wma") && !CanDecodeAudioFile("x.wma")) continue;
        const std::string media = Make(c.name, "-f lavfi -i 'sine=frequency=440:duration=2' -ar 44100 -ac " +
                                                   std::to_string(c.channels) + " " + c.codec);
        ASSERT_FALSE(media.empty());
        std::string path = media;
        ProjektInfo* pi = OpenMediaFileAsWaveProject(path, 0, nullptr, false, 0, 0);
        ExpectExtractedProject(pi, media, c.channels);
    }
}

TEST_F(CompressedAudioImportTest, AVideosSoundIsExtractedForItsSoundtrack) {
    const std::string video = Make("holiday clip.mp4",
                                   "-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -f lavfi -i "
                                   "'sine=frequency=300:duration=2' -ac 2 -ar 48000 -pix_fmt yuv420p -c:a aac -shortest");
    ASSERT_FALSE(video.empty());
    ProjektInfo* pi = VideoSoundtrackServices().LoadSoundtrackProject(video, 0, 0.0);
    ExpectExtractedProject(pi, video, 2);
}

TEST_F(CompressedAudioImportTest, FailedExtractionsMakeNoProject) {
    std::string target;
    // Not media at all, and a file that is gone.
    const std::string text = TempPath("notes.m4a");
    std::ofstream(text) << "not a media file";
    for (const std::string& media : {text, TempPath("gone.aac")}) {
        SCOPED_TRACE(media);
        EXPECT_EQ(ImportCompressedAudioFile(media, nullptr, nullptr, 0, target, 0), nullptr);
    }
    EXPECT_TRUE(fs::is_empty(lookup_.folder));
}

}  // namespace compressed_audio_import_test
