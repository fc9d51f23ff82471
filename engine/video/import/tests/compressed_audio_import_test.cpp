// Compressed audio and the sound of videos become wave projects: files made
// by ffmpeg, opened through the program's wave import and its soundtrack
// services, are extracted into the audio working folder and opened as wave
// projects named after the file, whose samples equal ffmpeg's decode.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/video/import/compressed_audio_import.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/import_table/file_import_controller.h"
#include "engine/video/readers/reader_pool.h"
#include "engine/video/import/reader_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/import/video_soundtrack_services.h"
#include "model/media/wave_file_open.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "platform/base/byte_order.h"
#include "platform/media/media_probe.h"
#include "platform/base/tests/file_bytes.h"

namespace compressed_audio_import_test {

namespace fs = std::filesystem;

// Has ffmpeg generate media files, runs them through the audio import, and compares the samples in
// the resulting wave files with ffmpeg's own decode. The fixture points the project lookup at a
// temporary working folder and installs the import and soundtrack services, so each test only
// picks an entry function and checks the project and the folder. Extracted sound goes through one
// shared checker; the MPEG audio test compares on its own because it allows a rounding tolerance.
// Tests on the fixture are skipped when the shell finds no ffmpeg, while the file name checks run
// without it.
bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Walks the RIFF chunks after the 12-byte file header, each a four-letter id and a little-endian
// size ahead of its content. With a 16-byte "fmt " chunk at 12, the next chunk starts at 36. The
// result is empty for a file without a data chunk, and shorter than the stated size when the file
// ends early.
std::string WaveData(const std::string& path) {
    const std::string b = ReadBytes(path);
    size_t at = 12;
    while (b.size() >= 12 && at + 8 <= b.size()) {
        const uint32_t size = plat::LoadLe32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) return b.substr(at + 8, size);
        // Chunks are padded to an even length that their size field leaves out: a 5-byte chunk
        // moves the position by 8 + 5 + 1 = 14.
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
    // Whether WMA can be decoded depends on the codecs present, so the expected value is asked for
    // here instead of fixed; either decoder is enough.
    EXPECT_EQ(CanDecodeAudioFile("/m/a.WMA"),
              plat::media::HasDecoder("wmav2") || plat::media::HasDecoder("wmav1"));

    EXPECT_TRUE(IsDirectShowVideoFile("/m/clip.WMV"));
    EXPECT_TRUE(IsDirectShowVideoFile("/m/clip.avi"));
    EXPECT_FALSE(IsDirectShowVideoFile("/m/clip.mp4"));
    EXPECT_TRUE(IsMp3File("/m/x.Mp3"));
    EXPECT_TRUE(IsAc3OrMpaFile("/m/x.MPA"));
    EXPECT_FALSE(IsAc3OrMpaFile("/m/x.mp2"));
}

// Answers only folder kind 6, the one the import asks for its wave files; other kinds get an empty
// string.
class AudioWorkingFolder : public IProjectLookupServices {
public:
    std::string GetFolderByType(int kind, ProjektInfo*) override { return kind == 6 ? folder : std::string(); }
    // Must end in a slash, since the tests append file names to it directly.
    std::string folder;
};

class CompressedAudioImportTest : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        // The skip leaves SetUp here, yet GoogleTest still runs TearDown, which therefore has to
        // work with nothing installed.
        if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
        SetReaderPoolOwnerThread();
        ASSERT_NE(CreateFileImportController(), nullptr);
        lookup_.folder = TempPath("audio") + "/";
        fs::create_directory(lookup_.folder);
        SetProjectLookupServices(&lookup_);
        SetWaveImportServices(&MediaFileOpeners());
        SetVideoSoundtrackServices(&ReaderVideoSoundtrackServices());
    }
    // Unhooks the services first, as lookup_ dies with the fixture and must not stay registered.
    // Projects are closed before the readers and the controller are released.
    void TearDown() override {
        SetVideoSoundtrackServices(nullptr);
        SetWaveImportServices(nullptr);
        SetProjectLookupServices(nullptr);
        // The loop takes the first project anew each time, so it relies on CloseProjekt removing
        // that project from the list.
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ReleaseAllReaders();
        ReleaseFileImportController();
        ProjektFixture::TearDown();
    }
    // Returns the path of the new file, or an empty string when ffmpeg fails. The path is put in
    // single quotes, so names may hold spaces but no apostrophe; quotes inside `args` are up to
    // the caller.
    std::string Make(const std::string& name, const std::string& args) {
        const std::string path = TempPath(name);
        const std::string cmd = "ffmpeg -v error -nostdin -y " + args + " '" + path + "'";
        return std::system(cmd.c_str()) == 0 ? path : std::string();
    }
    // Writes bare interleaved 16-bit little-endian samples, the same layout as a PCM data chunk,
    // so both can be compared byte for byte. No rate or channel count is given, which keeps those
    // of the media. Every call overwrites the same raw file.
    std::string FfmpegDecode(const std::string& media) {
        const std::string raw = TempPath("reference.raw");
        const std::string cmd = "ffmpeg -v error -nostdin -y -i '" + media + "' -f s16le -acodec pcm_s16le '" + raw + "'";
        return std::system(cmd.c_str()) == 0 ? ReadBytes(raw) : std::string();
    }
    // The project is the wave file extracted into the audio working folder,
    // named after the media, with the media as its source.
    void ExpectExtractedProject(ProjektInfo* pi, const std::string& media, int channels) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(pi, nullptr);
        const std::string title = fs::path(media).stem().string();
        const std::string wave = lookup_.folder + title + ".WAV";
        EXPECT_STREQ(pi->pi_FileName, (title + ".HDP").c_str());
        // Compares the directories themselves, so a different spelling of the same path passes.
        EXPECT_TRUE(fs::equivalent(pi->pi_DirName, lookup_.folder)) << pi->pi_DirName;
        EXPECT_STREQ(pi->pi_SourceFileName, media.c_str());
        EXPECT_EQ(pi->tuvo_FG, -1);
        const std::string ours = WaveData(wave);
        const std::string theirs = FfmpegDecode(media);
        // Without this, a failed reference decode and a missing wave file would count as equal,
        // both being empty.
        ASSERT_FALSE(theirs.empty());
        // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the whole
        // binary sound.
        EXPECT_TRUE(ours == theirs) << ours.size() << " bytes against ffmpeg's " << theirs.size();
        // pi_Size counts sample frames, not bytes: 400 bytes of 16-bit stereo are 400 / (2 * 2) =
        // 100.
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
        // The import gets a copy, so `media` keeps the original name for the checks.
        std::string path = media;
        ProjektInfo* pi = OpenMediaFileAsWaveProject(path, 0, nullptr, false, 0, 0);
        ExpectExtractedProject(pi, media, c.channels);
    }
}

TEST_F(CompressedAudioImportTest, ExtractionIntoAGivenWaveFile) {
    const std::string media = Make("tune.m4a", "-f lavfi -i 'sine=frequency=440:duration=1' -ac 2 -c:a aac");
    ASSERT_FALSE(media.empty());
    std::string wave = lookup_.folder + "tune.WAV";
    ExpectExtractedProject(ExtractAudioToWaveProject(media, wave, false), media, 2);
    EXPECT_EQ(wave, lookup_.folder + "tune.WAV");
    std::string none = lookup_.folder + "none.WAV";
    EXPECT_EQ(ExtractAudioToWaveProject(TempPath("missing.m4a"), none, false), nullptr);
    // A failed extraction must not leave an empty or partial target file behind.
    EXPECT_FALSE(fs::exists(none));
}

TEST_F(CompressedAudioImportTest, AVideosSoundIsExtractedForItsSoundtrack) {
    const std::string video = Make("holiday clip.mp4",
                                   "-f lavfi -i testsrc=size=64x48:rate=25:duration=2 -f lavfi -i "
                                   "'sine=frequency=300:duration=2' -ac 2 -ar 48000 -pix_fmt yuv420p -c:a aac -shortest");
    ASSERT_FALSE(video.empty());
    ProjektInfo* pi = VideoSoundtrackServices().LoadSoundtrackProject(video, 0, 0.0);
    ExpectExtractedProject(pi, video, 2);
}

// MPEG audio goes through the program's own reader, not extraction: the
// wave file holds the sound the encoder was given (without the information
// frame, the delays and the padding that its LAME tag names), which is
// FFmpeg's decode sample for sample (layer II, which the program's reader
// decodes with the layer III decoder, within rounding).
TEST_F(CompressedAudioImportTest, MpegAudioIsDecodedByItsReader) {
    struct Case {
        const char* name;
        const char* codec;
        int channels;
        int rate;
        // Largest difference allowed for a single 16-bit sample; 0 demands identical sound.
        int tolerance;
    } cases[] = {
        {"tone.mp3", "-c:a libmp3lame -b:a 128k", 2, 44100, 0},
        {"mono.mp3", "-c:a libmp3lame -b:a 32k", 1, 22050, 0},
        {"layer two.mpa", "-c:a mp2 -b:a 192k -f mp2", 2, 48000, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixed seed gives the same noise on every run.
        const std::string media =
            Make(c.name, "-f lavfi -i 'anoisesrc=d=2:c=pink:a=0.3:seed=3' -ar " + std::to_string(c.rate) + " -ac " +
                             std::to_string(c.channels) + " " + c.codec);
        ASSERT_FALSE(media.empty());
        std::string target;
        int64_t length = 0;
        int32_t tracks = 0;
        ProjektInfo* pi = ImportCompressedAudioFile(media, &length, &tracks, 0, target, 0);
        ASSERT_NE(pi, nullptr);
        EXPECT_TRUE(target.empty());  // the reader's path names its own file
        const std::string title = fs::path(media).stem().string();
        const std::string wave = lookup_.folder + title + ".WAV";
        EXPECT_STREQ(pi->pi_FileName, (title + ".HDP").c_str());
        EXPECT_STREQ(pi->pi_SourceFileName, media.c_str());
        EXPECT_EQ(pi->tuvo_FG, -1);

        const std::string ours = WaveData(wave);
        const std::string theirs = FfmpegDecode(media);
        ASSERT_FALSE(theirs.empty());
        const size_t frameBytes = 2 * size_t(c.channels);
        EXPECT_EQ(length, int64_t(ours.size() / frameBytes));
        EXPECT_EQ(length, int64_t{pi->pi_Size});
        // Has to be fatal, because the loop below indexes both buffers by the size of the first.
        ASSERT_EQ(ours.size(), theirs.size());
        const auto* a = reinterpret_cast<const int16_t*>(ours.data());
        const auto* b = reinterpret_cast<const int16_t*>(theirs.data());
        int worst = 0;
        // The samples are promoted to int before subtracting, so even -32768 - 32767 = -65535
        // fits.
        for (size_t i = 0; i < ours.size() / 2; ++i) worst = std::max(worst, std::abs(a[i] - b[i]));
        EXPECT_LE(worst, c.tolerance);
        CloseProjekt(pi);

        // Imported again: the finished file is taken as it is (no new name);
        // with the restore flag it is decoded once more.
        // (The closed project added its own chunks behind the sound.)
        {
            const std::string bytes = ReadBytes(wave);
            // Skips the chunk's id and size, 4 bytes each, to reach the first sample.
            const size_t data = bytes.find("data") + 8;
            ASSERT_GT(bytes.size(), data + ours.size());
            // Opening for both reading and writing keeps the content; output alone would truncate
            // the file.
            std::fstream file(wave, std::ios::binary | std::ios::in | std::ios::out);
            // Marks the last four bytes of the sound without changing its length, so a later
            // decode can be told from reuse.
            file.seekp(static_cast<std::streamoff>(data + ours.size() - 4));
            file << "XXXX";
        }
        ASSERT_EQ(WaveData(wave).substr(ours.size() - 4), "XXXX");
        pi = ImportCompressedAudioFile(media, nullptr, nullptr, 0, target, 0);
        ASSERT_NE(pi, nullptr);
        // The surviving mark proves that the file was not decoded again.
        EXPECT_EQ(WaveData(wave).substr(ours.size() - 4), "XXXX");
        EXPECT_STREQ(pi->pi_FileName, (title + ".HDP").c_str());
        CloseProjekt(pi);
        pi = ImportCompressedAudioFile(media, nullptr, nullptr, 0, target, 1);
        ASSERT_NE(pi, nullptr);
        // The mark is gone and the sound equals the first import byte for byte.
        EXPECT_TRUE(WaveData(wave) == ours);
        CloseProjekt(pi);
    }
}

// A file of the name that the import did not write is left alone: the
// sound goes to the next free name. A file the reader refuses goes on to
// extraction, which refuses it too: no project and nothing written.
TEST_F(CompressedAudioImportTest, MpegAudioImportKeepsOtherFiles) {
    const std::string media = Make("song.mp3", "-f lavfi -i 'sine=frequency=440:duration=1' -ac 2 -c:a libmp3lame");
    ASSERT_FALSE(media.empty());
    const std::string mine = lookup_.folder + "song.WAV";
    // Plain text under the very name the import would choose first.
    std::ofstream(mine) << "my own recording";
    std::string target;
    ProjektInfo* pi = ImportCompressedAudioFile(media, nullptr, nullptr, 0, target, 0);
    ASSERT_NE(pi, nullptr);
    EXPECT_STREQ(pi->pi_FileName, "song (2).HDP");
    EXPECT_EQ(ReadBytes(mine), "my own recording");
    EXPECT_FALSE(WaveData(lookup_.folder + "song (2).WAV").empty());
    CloseProjekt(pi);

    const std::string fake = TempPath("fake.mp3");
    // Only the extension says MP3; the content has no MPEG frame.
    std::ofstream(fake) << std::string(5000, 'x');
    EXPECT_EQ(ImportMp3AsWave(fake, 0), nullptr);
    EXPECT_EQ(ImportCompressedAudioFile(fake, nullptr, nullptr, 0, target, 0), nullptr);
    EXPECT_FALSE(fs::exists(lookup_.folder + "fake.WAV"));
    // AC3 has no reader here: always left to extraction.
    EXPECT_EQ(ImportMpegAudioAsWave(media, 0), nullptr);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(lookup_.folder)) names.push_back(entry.path().filename());
    // Directory iteration has no fixed order. The exact list also shows that no temporary files
    // remain.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"song (2).WAV", "song.WAV"}));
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
    // Looks at the whole folder, so leftovers under any name would be noticed.
    EXPECT_TRUE(fs::is_empty(lookup_.folder));
}

}  // namespace compressed_audio_import_test
