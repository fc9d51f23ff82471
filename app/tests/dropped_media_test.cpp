// Files that other programs write, dropped on an arrangement through the
// program's loader: MP3 files and compressed WAV files become sound objects
// whose samples are FFmpeg's decode of the file, value for value; a file
// that cannot be read is refused with a message and leaves no project and
// no file behind.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/tests/frame_match.h"
#include "app/tests/test_arrangement.h"
#include "core/messages/message_box.h"
#include "core/messages/message_box_ui.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/frames/video_allocator.h"
#include "engine/video/render/video_engine.h"
#include "engine/video/frames/video_frame_format.h"
#include "model/import/load_file_as_object.h"
#include "platform/base/media_subtypes.h"
#include "platform/image/tests/image_fixtures.h"
#include "platform/base/byte_order.h"
#include "platform/base/tests/file_bytes.h"

namespace dropped_media_test {

namespace fs = std::filesystem;

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Every box the program shows, answered with its default button.
class RecordedMessages final : public IMessageBoxUi {
public:
    int ShowPlainMessageBox(const std::string& text, const std::string&, unsigned type) override {
        texts.push_back(text);
        // The answer comes back at once, so a drop that shows a box goes on without a user.
        return DefaultMessageBoxAnswer(type);
    }
    int ShowSkinnedMessageBox(const std::string& text, unsigned type, unsigned) override {
        texts.push_back(text);
        return DefaultMessageBoxAnswer(type);
    }
    // Texts stay in the order shown: front() is the first message since the last clear, back() the
    // latest. Tests clear the list before a drop so that they judge that drop alone.
    std::vector<std::string> texts;
};

// Each test gets its own run of the program, a working folder and an empty movie to drop files on.
// The helpers make a media file, drop it, and read back the object's samples or the state of the
// project list, so that the tests can compare them with FFmpeg's output or with the state before
// the drop.
class DroppedMedia : public ::testing::Test {
protected:
    void SetUp() override {
        // The check comes before the program starts. GoogleTest calls TearDown after a skipped
        // SetUp as well, and started_ is then still false, so nothing is shut down.
        if (std::system("command -v ffmpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "no ffmpeg program";
        std::ostringstream err;
        ASSERT_TRUE(vidcraft::StartProgram(err)) << err.str();
        // Set as soon as the program runs, so that a failure further down in SetUp still gets the
        // full clean-up.
        started_ = true;
        SetMessageBoxUi(&messages_);
        // XDG_CONFIG_HOME has to be set, since a std::string cannot be built from a null pointer.
        // The process number keeps test runs going on at the same time out of each other's folder.
        root_ = std::string(std::getenv("XDG_CONFIG_HOME")) + "/../droppedmedia" + std::to_string(getpid());
        fs::create_directories(root_);
        movie_ = app_test::CreateTestArrangement(root_, "Drops.ZUZ", 3);
        ASSERT_NE(movie_, nullptr);
    }
    // The order matters: the message recorder is a member of the fixture and is detached before it
    // dies, the projects are deleted while the program still runs, and the folder goes last, when
    // nothing loaded refers to its files.
    void TearDown() override {
        if (!started_) return;
        SetMessageBoxUi(nullptr);
        app_test::DeleteAllProjects();
        vidcraft::ShutDownProgram();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    std::string PathOf(const std::string& name) const { return root_ + "/" + name; }
    // Runs a shell command whose output file is `name`; its path, or empty.
    std::string Make(const std::string& name, const std::string& command) {
        // The output path is put at the end of the command, which suits both ffmpeg and sox; with
        // sox, the options just before it then apply to the output. The quotes keep a name with
        // spaces, such as "ffmpeg ima.wav", one argument. An exit code of 0 without a file still
        // counts as a failure.
        const std::string path = PathOf(name);
        const std::string line = command + " '" + path + "' >/dev/null 2>&1";
        return std::system(line.c_str()) == 0 && fs::exists(path) ? path : std::string();
    }
    std::string MakeFfmpeg(const std::string& name, const std::string& args) {
        // The -y option lets a name be written again without a question, and -nostdin keeps ffmpeg
        // from reading the test's own input.
        return Make(name, "ffmpeg -v error -nostdin -y " + args);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = PathOf(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // What the ffmpeg program decodes the file to, as 16-bit samples.
    std::vector<int16_t> FfmpegSamples(const std::string& media) {
        const std::string raw = PathOf("reference.raw");
        // No rate or channel count is given, so the output keeps those of the file: interleaved
        // 16-bit values without a header. Each call overwrites the same reference file.
        const std::string line =
            "ffmpeg -v error -nostdin -y -i '" + media + "' -f s16le -acodec pcm_s16le '" + raw + "'";
        if (std::system(line.c_str()) != 0) return {};
        const std::string bytes = ReadBytes(raw);
        // The count is of single values, not frames: two stereo frames are 8 bytes and give 4
        // values. The bytes are copied as they are, so the host has to be little-endian like the
        // s16le output.
        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
    // The frame count of a wave file's "fact" chunk; -1 without one.
    static int64_t FactFrames(const std::string& path) {
        const std::string b = ReadBytes(path);
        const auto* p = reinterpret_cast<const uint8_t*>(b.data());
        if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return -1;
        // The walk starts behind "RIFF", the size and "WAVE", 12 bytes in all. In a file from
        // WaveFile with a 20-byte format record, the next chunk begins at 12 + 8 + 20 = 40, so a
        // "fact" chunk there has its value at byte 48.
        for (size_t at = 12; at + 8 <= b.size();) {
            const uint32_t size = plat::LoadLe32(p + at + 4);
            if (b.compare(at, 4, "fact") == 0 && size >= 4 && at + 12 <= b.size()) return plat::LoadLe32(p + at + 8);
            // Chunks are aligned to two bytes, so an odd size is followed by a pad byte that the
            // size does not count: a size of 5 moves on by 8 + 5 + 1 = 14.
            at += 8 + size + (size & 1);
        }
        return -1;
    }
    PlayListEntry* Drop(const std::string& path) {
        // The object comes back when the file was taken in; a null pointer is how the tests
        // recognise a refusal.
        return LoadFileAsObject(path.c_str(), path.c_str(), 0, 0, movie_, 2, 1, 0, 0, -1);
    }
    // The object's samples as the model reads them from its wave project.
    static std::vector<int16_t> ObjectSamples(const PlayListEntry* ple) {
        // The samples belong to the object's own wave project, not to the movie it was dropped on.
        // A project without sound, or with other than 16 bits, gives an empty result, which then
        // fails the comparison of sizes.
        auto* si = ListFirstAs<SampleInfo>(&ple->ple_Projekt->pi_SampleInfoList);
        if (si == nullptr || si->si_Bits != 16) return {};
        // si_Size is taken as the number of 16-bit values over all channels, the same unit as
        // FfmpegSamples, hence two bytes for each.
        std::vector<int16_t> samples(static_cast<size_t>(si->si_Size));
        const int64_t bytes = static_cast<int64_t>(samples.size()) * 2;
        // A short read gives an empty result rather than a buffer with zeros at its end, which
        // could pass for silence.
        if (ReadSampleFileData(si, samples.data(), 0, bytes, 0) != bytes) return {};
        return samples;
    }
    static int Channels(const PlayListEntry* ple) {
        auto* si = ListFirstAs<SampleInfo>(&ple->ple_Projekt->pi_SampleInfoList);
        return si != nullptr ? si->si_Channels : 0;
    }
    // The addresses are only compared, never followed. Two equal sets mean that the list holds the
    // same projects as before, so one left behind by a refused file shows up.
    std::set<ProjektInfo*> Projects() const {
        std::set<ProjektInfo*> all;
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
            all.insert(pi);
        return all;
    }
    std::set<std::string> AudioFolderFiles() const {
        std::set<std::string> names;
        const std::string folder = ProjectLookupServices().GetFolderByType(6, movie_);
        std::error_code ec;
        // With the error code, a folder that cannot be opened gives an empty set instead of an
        // exception.
        for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename());
        return names;
    }
    // The drop makes a sound object whose samples are ffmpeg's, count and
    // values. A wave file's "fact" chunk names its length in sample frames:
    // the rest of its last block (which ffmpeg decodes too) is not sound.
    void ExpectFfmpegsSamples(const std::string& media, int channels) {
        // An empty path means that the tool could not write the file. A missing sox or a missing
        // encoder therefore fails the case; only a missing ffmpeg skips the test.
        ASSERT_FALSE(media.empty());
        messages_.texts.clear();
        PlayListEntry* ple = Drop(media);
        ASSERT_NE(ple, nullptr) << (messages_.texts.empty() ? "no message" : messages_.texts.back());
        ASSERT_NE(ple->ple_Projekt, nullptr);
        EXPECT_EQ(Channels(ple), channels);
        const std::vector<int16_t> ours = ObjectSamples(ple);
        std::vector<int16_t> theirs = FfmpegSamples(media);
        ASSERT_FALSE(theirs.empty());
        if (const int64_t fact = FactFrames(media); fact >= 0) {
            // The chunk counts frames while the vector counts values, so the channels are
            // multiplied in. With blocks of 505 mono frames and a fact of 1000, ffmpeg decodes two
            // blocks, 1010 values, and the last 10 are dropped. MP3 files have no such chunk, give
            // -1 and are compared whole.
            ASSERT_LE(fact * channels, static_cast<int64_t>(theirs.size()));
            theirs.resize(static_cast<size_t>(fact * channels));
        }
        EXPECT_EQ(ours.size(), theirs.size());
        // Differences are counted and reported once, so a wrong decode gives one number instead of
        // a failure for each sample. The loop covers the length both have in common, because the
        // size check above does not end the test.
        size_t differ = 0;
        for (size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i) differ += ours[i] != theirs[i];
        EXPECT_EQ(differ, 0u) << "of " << theirs.size();
        // The text after the check is evaluated only when it fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
    }

    bool started_ = false;
    RecordedMessages messages_;
    std::string root_;
    // The program's project list holds the movie, and the fixture only points to it. After
    // DeleteAllProjects the pointer is stale and has to be set anew before the next drop.
    ProjektInfo* movie_ = nullptr;
};

TEST_F(DroppedMedia, Mp3FilesGiveFfmpegsSamples) {
    // The fixed seed gives the encoders the same noise on each run.
    const std::string noise = "-f lavfi -i anoisesrc=d=2:c=pink:a=0.3:seed=5 ";
    struct Case {
        const char* name;
        std::string args;
        int channels;
    } cases[] = {
        {"stereo.mp3", noise + "-ar 44100 -ac 2 -c:a libmp3lame -b:a 128k", 2},
        {"mono.mp3", noise + "-ar 22050 -ac 1 -c:a libmp3lame -b:a 32k", 1},  // 576 samples a frame
        {"vbr.mp3", noise + "-ar 48000 -ac 2 -c:a libmp3lame -q:a 4", 2},
        {"no info frame.mp3", noise + "-ar 44100 -ac 1 -c:a libmp3lame -b:a 64k -write_xing 0", 1},
    };
    // The cases vary what a reader has to get from the frames themselves: channels, rate, samples
    // in a frame, constant or variable bit rate, and whether an info frame comes first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFfmpegsSamples(MakeFfmpeg(c.name, c.args), c.channels);
    }
    // Cut in the middle of a frame: the frames that remain, as ffmpeg gives them.
    const std::string whole = ReadBytes(PathOf("stereo.mp3"));
    // The bytes come from the file that the loop's first case left in the folder, so this part has
    // to follow the loop. The info frame at the head was written for the whole file, so the length
    // it gives no longer fits; the samples expected are those of the frames still there.
    SCOPED_TRACE("cut");
    ExpectFfmpegsSamples(Write("cut.mp3", whole.substr(0, whole.size() / 2 + 77)), 2);
}

TEST_F(DroppedMedia, CompressedWaveFilesGiveFfmpegsSamples) {
    const std::string tone = MakeFfmpeg("tone.wav", "-f lavfi -i anoisesrc=d=2:c=pink:a=0.3:seed=9 -ar 22050 -ac 2");
    // GSM full rate is defined for 8000 Hz mono, which is why there is a second source next to the
    // 22050 Hz stereo one.
    const std::string speech = MakeFfmpeg("speech.wav", "-f lavfi -i anoisesrc=d=2:c=pink:a=0.3:seed=4 -ar 8000 -ac 1");
    ASSERT_FALSE(tone.empty());
    ASSERT_FALSE(speech.empty());
    // Except for MP3, each coding is written by both ffmpeg and sox, so the loader is tried on the
    // headers and block layouts of two writers.
    struct Case {
        const char* name;
        std::string command;  // writes the file named last
        int channels;
    } cases[] = {
        {"ffmpeg ima.wav", "ffmpeg -v error -nostdin -y -i '" + tone + "' -c:a adpcm_ima_wav", 2},
        {"ffmpeg ms.wav", "ffmpeg -v error -nostdin -y -i '" + tone + "' -c:a adpcm_ms", 2},
        {"ffmpeg alaw.wav", "ffmpeg -v error -nostdin -y -i '" + tone + "' -c:a pcm_alaw", 2},
        {"ffmpeg mulaw.wav", "ffmpeg -v error -nostdin -y -i '" + speech + "' -c:a pcm_mulaw", 1},
        {"ffmpeg gsm.wav", "ffmpeg -v error -nostdin -y -i '" + speech + "' -c:a libgsm_ms", 1},
        {"ffmpeg mp3.wav", "ffmpeg -v error -nostdin -y -i '" + tone + "' -c:a libmp3lame -b:a 96k", 2},
        {"sox ima.wav", "sox '" + tone + "' -e ima-adpcm", 2},
        {"sox ms.wav", "sox '" + tone + "' -e ms-adpcm", 2},
        {"sox alaw.wav", "sox '" + speech + "' -e a-law", 1},
        {"sox mulaw.wav", "sox '" + tone + "' -e u-law", 2},
        {"sox gsm.wav", "sox '" + speech + "' -e gsm-full-rate", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectFfmpegsSamples(Make(c.name, c.command), c.channels);
    }
}

// A wave file with the given format record and sound bytes (and a "fact"
// chunk when facts >= 0).
std::string WaveFile(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t blockAlign, uint16_t bits,
                     const std::vector<uint8_t>& extra, const std::string& data, int64_t facts = -1) {
    std::vector<uint8_t> fmt;
    plat::AppendLe16(fmt, tag);
    plat::AppendLe16(fmt, channels);
    plat::AppendLe32(fmt, rate);
    plat::AppendLe32(fmt, rate * blockAlign);
    plat::AppendLe16(fmt, blockAlign);
    plat::AppendLe16(fmt, bits);
    // The length of the extra bytes is written even when it is 0, so the record takes 18 bytes
    // plus the extra ones: 20 with the two bytes used for IMA.
    plat::AppendLe16(fmt, static_cast<uint16_t>(extra.size()));
    fmt.insert(fmt.end(), extra.begin(), extra.end());
    // The body is what the RIFF size counts, "WAVE" included, so its length can be written below
    // without a correction.
    std::vector<uint8_t> body = {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    plat::AppendLe32(body, static_cast<uint32_t>(fmt.size()));
    body.insert(body.end(), fmt.begin(), fmt.end());
    // Zero is not the same as leaving it out: -1 writes no chunk, while 0 writes one that claims a
    // sound of no length.
    if (facts >= 0) {
        for (char c : std::string("fact")) body.push_back(static_cast<uint8_t>(c));
        plat::AppendLe32(body, 4);
        plat::AppendLe32(body, static_cast<uint32_t>(facts));
    }
    // No pad byte follows the sound, so data should have an even length; the callers pass 0 or
    // 2048 bytes.
    for (char c : std::string("data")) body.push_back(static_cast<uint8_t>(c));
    plat::AppendLe32(body, static_cast<uint32_t>(data.size()));
    body.insert(body.end(), data.begin(), data.end());
    std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
    plat::AppendLe32(file, static_cast<uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return std::string(file.begin(), file.end());
}

// Files that are cut short or lie about themselves are refused with a
// message that names them; no project stays loaded and no decoded file is
// left in the audio working folder.
TEST_F(DroppedMedia, UnreadableSoundFilesAreRefusedWithAMessage) {
    const std::string mp3 = ReadBytes(MakeFfmpeg(
        "good.mp3", "-f lavfi -i anoisesrc=d=1:c=pink:a=0.3:seed=2 -ar 44100 -ac 2 -c:a libmp3lame -b:a 128k"));
    const std::string ima = ReadBytes(
        MakeFfmpeg("good.wav", "-f lavfi -i anoisesrc=d=1:c=pink:a=0.3:seed=2 -ar 22050 -ac 1 -c:a adpcm_ima_wav"));
    // Files of more than 4000 bytes make sure that the pieces of 700 and 30 bytes below are cut
    // from real sound files, and are not refused because the source could not be made.
    ASSERT_GT(mp3.size(), 4000u);
    ASSERT_GT(ima.size(), 4000u);
    std::string frames;  // headers of MPEG-1 layer III frames over bytes that decode to nothing
    // A frame is 4 + 413 = 417 bytes, the length of an unpadded 128 kbit/s frame at 44100 Hz (144
    // * 128000 / 44100, rounded down). The next header thus lies exactly where a reader that steps
    // from frame to frame expects it, and the failure comes only with decoding.
    for (int i = 0; i < 60; ++i) frames += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\xFF');
    // The number is stored low byte first: 0x01F9 is 505. It fits a mono block of 256 bytes, whose
    // 4-byte head holds one sample and whose other 252 bytes hold two each: 1 + 504.
    const std::vector<uint8_t> imaExtra = {0xF9, 0x01};  // 505 samples a block
    const std::string blocks(256 * 8, '\x11');
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"two frames.mp3", mp3.substr(0, 700)},
        {"noise.mp3", std::string(5000, 'x')},
        {"undecodable.mp3", frames},
        {"cut in its format.wav", ima.substr(0, 30)},
        {"no sound chunk.wav", WaveFile(0x11, 1, 22050, 256, 4, imaExtra, "").substr(0, 48)},
        {"unknown codec.wav", WaveFile(0x1234, 2, 22050, 512, 4, {}, blocks)},
        {"no channels.wav", WaveFile(0x11, 0, 22050, 256, 4, imaExtra, blocks)},
        {"no rate.wav", WaveFile(0x02, 1, 0, 256, 4, {}, blocks)},
        {"no length.wav", WaveFile(0x11, 1, 22050, 256, 4, imaExtra, blocks, 0)},
    };
    // Projects and files are noted once before the loop. Since each case has to leave both
    // unchanged, one state serves them all.
    const std::set<ProjektInfo*> projects = Projects();
    const std::set<std::string> files = AudioFolderFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.texts.clear();
        const std::string path = Write(c.name, c.bytes);
        EXPECT_EQ(Drop(path), nullptr);
        ASSERT_FALSE(messages_.texts.empty()) << "refused without a word";
        // The first message has to name the file, so that a user who drops several can tell which
        // one was refused.
        EXPECT_NE(messages_.texts.front().find(c.name), std::string::npos) << messages_.texts.front();
        EXPECT_EQ(Projects(), projects);
        EXPECT_EQ(AudioFolderFiles(), files);
        EXPECT_EQ(ListFirstAs<PlayListEntry>(&GetTrack(movie_, 0)->si_PlayListEntryList), nullptr);
    }
}

// MPEG-2 video in program streams (as DVD and camera files carry it) and in
// transport streams becomes a video object whose frames are ffmpeg's; a file
// of those names that is none is refused with a message.
TEST_F(DroppedMedia, MpegStreamsShowFfmpegsFrames) {
    constexpr int kWidth = 160, kHeight = 120, kFrames = 25;
    // A picture is 160 * 120 * 3 = 57600 bytes without row padding, so 25 of them make a reference
    // of 1440000 bytes.
    constexpr size_t kFrameBytes = size_t(kWidth) * kHeight * 3;
    // The -bf 2 option allows B frames, which are stored out of display order and need a later
    // picture to decode. A reader that shows pictures in file order would fail the frame numbers
    // below.
    const std::string video = "-f lavfi -i testsrc2=size=160x120:rate=25 -frames:v 25 -c:v mpeg2video -q:v 2 -g 12 "
                              "-bf 2 -pix_fmt yuv420p ";
    const struct Case {
        const char* name;
        const char* container;
    } cases[] = {{"dvd.mpg", "-f vob"}, {"program.mpeg", "-f mpeg"}, {"broadcast.ts", "-f mpegts"}};
    // The movie gets the rate and size of the files, so that a picture can come through unscaled
    // and be compared byte for byte.
    app_test::SetArrangementVideo(movie_, 25, kWidth, kHeight);
    VideoFrameFormat format{};
    format.Set(MEDIASUBTYPE_RGB24, kWidth, kHeight, 4.0 / 3.0);
    IQZVideoAllocator* pool = CreateVideoAllocator("dropped media test");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string media = MakeFfmpeg(c.name, video + c.container);
        ASSERT_FALSE(media.empty());
        const std::string raw = PathOf("frames.raw");
        // Passthrough keeps ffmpeg from doubling or dropping pictures to even out the times, so
        // picture n of the reference is picture n of the file. The bgr24 layout matches RGB24
        // frames, which store blue first.
        ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -i '" + media + "' -map 0:v:0 -vsync passthrough "
                               "-sws_flags bicubic -pix_fmt bgr24 -f rawvideo '" + raw + "'").c_str()),
                  0);
        const std::string reference = ReadBytes(raw);
        ASSERT_EQ(reference.size(), kFrames * kFrameBytes);
        messages_.texts.clear();
        PlayListEntry* ple = Drop(media);
        ASSERT_NE(ple, nullptr) << (messages_.texts.empty() ? "no message" : messages_.texts.back());
        EXPECT_EQ(ple->ple_Projekt->pi_Res[0], kWidth);
        EXPECT_EQ(ple->ple_Projekt->pi_Res[1], kHeight);
        const double rate = movie_->pi_Periods;
        for (int n : {0, 7, 13, 24}) {
            // The time asked for is the middle of frame n, so that rounding cannot tip it into a
            // neighbour. At 48000 samples a second, for example, a frame lasts 1920 samples, and
            // frame 7 is asked for at 7.5 * 1920 = 14400 after the object's start.
            const auto at = static_cast<int32_t>(ple->ple_StartZeit + (n + 0.5) * rate / 25.0);
            // The last frame tried is number 24 of 25, so this also shows that the object reaches
            // into the file's final frame.
            ASSERT_LT(at, ple->ple_EndZeit) << n;
            IQZVideoFrame* frame = GetVIPVideoFrame(movie_, at, &format, 0, pool);
            ASSERT_NE(frame, nullptr) << n;
            // The frame of the file closest to the picture shown is frame n, exactly.
            const app_test::FrameMatch match = app_test::ClosestFrame(frame->GetBits(), reference, kWidth, kHeight, kFrames);
            EXPECT_EQ(match.frame, n);
            EXPECT_EQ(match.difference, 0u) << n;
            // The frame is given back before the next one is asked for, and well before the pool
            // it came from is released.
            frame->Release();
        }
        // This deletes the movie as well as the project of the dropped file, so the movie is made
        // anew at once. The next container then starts on an empty arrangement, and after the last
        // round there is still a movie for the refusals below.
        app_test::DeleteAllProjects();
        movie_ = app_test::CreateTestArrangement(root_, "Drops.ZUZ", 3);
        app_test::SetArrangementVideo(movie_, 25, kWidth, kHeight);
    }
    pool->Release();

    // The set is taken only now, because the loop replaced the projects that were there before.
    const std::set<ProjektInfo*> projects = Projects();
    // 'G' is the transport stream's sync byte: the head looks right, the rest does not.
    for (const auto& [name, fill] : {std::pair{"sync bytes.ts", 'G'}, std::pair{"text.ts", 'x'},
                                     std::pair{"text.mpg", 'x'}}) {
        SCOPED_TRACE(name);
        messages_.texts.clear();
        // Transport packets are 188 bytes long, so 4000 bytes of one letter hold 21 whole packets.
        // With 'G', a test for the sync byte at each packet's start succeeds, and the refusal has
        // to come from what the packets contain.
        EXPECT_EQ(Drop(Write(name, std::string(4000, fill))), nullptr);
        ASSERT_FALSE(messages_.texts.empty()) << "refused without a word";
        EXPECT_NE(messages_.texts.front().find(name), std::string::npos) << messages_.texts.front();
        EXPECT_EQ(Projects(), projects);
    }
}

// A BMP file with a 108-byte (fourth version) or 124-byte (fifth version)
// information header: BI_RGB for 24 bits, else bit fields with the masks
// given (red, green, blue, alpha). Pixel (x, y) from the top is pixel(x, y).
template <class Pixel>
std::string BmpWithLaterHeader(uint32_t headerSize, int width, int height, uint16_t bits, const uint32_t (&masks)[4],
                               Pixel pixel) {
    // Rows are rounded up to a multiple of four bytes: 3 pixels of 24 bits take 9 bytes and are
    // stored in 12. At a width of 64, the 24-bit row of 192 bytes stays as it is.
    const uint32_t row = (uint32_t(width) * bits / 8 + 3) & ~3u;
    // The pixels follow the header directly, at byte 122 for the fourth version and 138 for the
    // fifth.
    const uint32_t offset = 14 + headerSize;
    std::vector<uint8_t> f;
    f.push_back('B');
    f.push_back('M');
    plat::AppendLe32(f, offset + row * uint32_t(height));
    plat::AppendLe32(f, 0);
    plat::AppendLe32(f, offset);
    plat::AppendLe32(f, headerSize);
    plat::AppendLe32(f, static_cast<uint32_t>(width));
    plat::AppendLe32(f, static_cast<uint32_t>(height));  // bottom row first
    plat::AppendLe16(f, 1);
    plat::AppendLe16(f, bits);
    plat::AppendLe32(f, bits == 24 ? 0 : 3);
    plat::AppendLe32(f, row * uint32_t(height));
    plat::AppendLe32(f, 2835);
    plat::AppendLe32(f, 2835);
    plat::AppendLe32(f, 0);
    plat::AppendLe32(f, 0);
    // In these versions the masks are part of the header, at its bytes 40 to 55, and are written
    // for 24 bits too, where the callers pass zeros or use them for a broken file. No separate
    // mask table comes before the pixels.
    for (uint32_t mask : masks) plat::AppendLe32(f, mask);
    plat::AppendLe32(f, 0x73524742);  // 'sRGB'
    // Up to here 74 bytes are written, so this adds 48 zeros for the 108-byte header and 64 for
    // the 124-byte one.
    f.resize(14 + headerSize, 0);      // end points, gamma, and the fifth version's intent and profile
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = f.size();
        for (int x = 0; x < width; ++x) {
            const uint32_t v = pixel(x, y);
            // The lowest byte goes first, so a colour 0xRRGGBB is stored as blue, green, red, with
            // alpha as the fourth byte at 32 bits.
            for (int b = 0; b < bits / 8; ++b) f.push_back(static_cast<uint8_t>(v >> (8 * b)));
        }
        f.resize(start + row, 0);
    }
    return std::string(f.begin(), f.end());
}

// Pictures of every BMP header kind and a CMYK JPEG become picture objects
// sized by the picture, whose pixels (and alpha, where the file has it) are
// the reference decode's; broken pictures are refused with a message.
TEST_F(DroppedMedia, PicturesOfEveryBmpHeaderAndCmykJpeg) {
    constexpr int kWidth = 64, kHeight = 48;  // rows without padding at 8, 24 and 32 bits
    // With x up to 63 and y up to 47 the parts reach at most 252, 235 and 189, so none spills into
    // its neighbour.
    const auto colour = [](int x, int y) { return uint32_t(x * 4) << 16 | uint32_t(y * 5) << 8 | uint32_t((x ^ y) * 3); };
    // Here x / 2 stays within 5 bits and y within 6, so the full green field of the 565 layout can
    // be used; the 555 pattern below halves y to fit 5 bits.
    const auto rgb565 = [](int x, int y) { return uint32_t(x / 2) << 11 | uint32_t(y) << 5 | uint32_t((x + y) & 31); };
    const auto rgb555 = [](int x, int y) { return uint32_t(x / 2) << 10 | uint32_t(y / 2) << 5 | uint32_t((x + y) & 31); };
    // Alpha falls from 255 at the left edge to 66 at the right, so a plane that is filled with one
    // value or mirrored does not match.
    const auto rgba = [&](int x, int y) { return colour(x, y) | uint32_t(255 - x * 3) << 24; };
    const std::string testsrc = "-f lavfi -i testsrc2=size=64x48 -frames:v 1 ";
    // Four values are stored for each pixel, row by row from the top. The largest subtraction
    // leaves 255 - 189 = 66, so none goes below zero before the cast.
    std::vector<uint8_t> ink;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (const int v : {255 - x * 3, 255 - y * 4, 200 - (x ^ y), 255 - (x + y)}) ink.push_back(uint8_t(v));
    const std::vector<uint8_t> cmykBytes = vidcraft::image::fixtures::CmykJpegBytes(kWidth, kHeight, ink, false);
    const std::string cmyk(cmykBytes.begin(), cmykBytes.end());
    struct Case {
        const char* name;
        std::string file;  // the ffmpeg arguments (ffmpeg true) or the bytes
        bool ffmpeg;
        // Says whether the loaded frame must have an alpha plane. Thirty-two bits alone do not
        // call for one: "ffmpeg 32.bmp" is expected without, the two files with an alpha mask with
        // one.
        bool hasAlpha;
    } cases[] = {
        {"ffmpeg 565.bmp", testsrc + "-pix_fmt rgb565", true, false},
        {"ffmpeg 555.bmp", testsrc + "-pix_fmt rgb555", true, false},
        {"ffmpeg 32.bmp", testsrc + "-pix_fmt bgra", true, false},
        {"v4 24.bmp", BmpWithLaterHeader(108, kWidth, kHeight, 24, {0, 0, 0, 0}, colour), false, false},
        {"v4 565.bmp", BmpWithLaterHeader(108, kWidth, kHeight, 16, {0xF800, 0x7E0, 0x1F, 0}, rgb565), false, false},
        {"v5 555.bmp", BmpWithLaterHeader(124, kWidth, kHeight, 16, {0x7C00, 0x3E0, 0x1F, 0}, rgb555), false, false},
        {"v5 alpha.bmp", BmpWithLaterHeader(124, kWidth, kHeight, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, rgba), false,
         true},
        {"v4 alpha.bmp", BmpWithLaterHeader(108, kWidth, kHeight, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, rgba), false,
         true},
        {"cmyk.jpg", cmyk, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = c.ffmpeg ? MakeFfmpeg(c.name, c.file) : Write(c.name, c.file);
        ASSERT_FALSE(path.empty());
        // The reference: ffmpeg's decode of a BMP, libjpeg-turbo's of the JPEG.
        std::string bgr, bgra;
        // Only bgr is filled for the JPEG. The empty bgra is not read, because that case has no
        // alpha.
        if (std::string(c.name).ends_with(".jpg")) {
            const std::vector<uint8_t> decoded = vidcraft::image::fixtures::LibjpegCmykAsBgr(cmykBytes);
            bgr.assign(decoded.begin(), decoded.end());
        } else {
            const std::string raw = PathOf("picture.raw");
            for (auto [format, out] : {std::pair{"bgr24", &bgr}, std::pair{"bgra", &bgra}}) {
                ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -i '" + path + "' -pix_fmt " + format +
                                       " -f rawvideo '" + raw + "'").c_str()),
                          0);
                *out = ReadBytes(raw);
            }
        }
        // The loops below index the reference without a check of their own, so its size has to be
        // right first.
        ASSERT_EQ(bgr.size(), size_t(kWidth) * kHeight * 3);
        messages_.texts.clear();
        PlayListEntry* ple = Drop(path);
        ASSERT_NE(ple, nullptr) << (messages_.texts.empty() ? "no message" : messages_.texts.back());
        EXPECT_EQ(ple->ple_Projekt->pi_Res[0], kWidth);
        EXPECT_EQ(ple->ple_Projekt->pi_Res[1], kHeight);
        EXPECT_TRUE(messages_.texts.empty()) << messages_.texts.front();
        // The drop shows that the object is made and has the right size; the pixels are checked on
        // a frame loaded from the same path, apart from the movie.
        IQZVideoFrame* frame = vidcraft::video::LoadPictureAsVideoFrame(path, nullptr);
        ASSERT_NE(frame, nullptr);
        size_t differ = 0, alphaDiffer = 0;
        for (int y = 0; y < kHeight; ++y) {
            // The reference runs from the top and the frame from the bottom, so y = 0 is compared
            // with the frame's row 47, which starts at byte 47 * 192 = 9024.
            const uint8_t* mine = frame->GetBits() + size_t(kHeight - 1 - y) * kWidth * 3;  // bottom row first
            for (int i = 0; i < kWidth * 3; ++i) differ += mine[i] != uint8_t(bgr[size_t(y) * kWidth * 3 + i]);
            if (!c.hasAlpha) continue;
            ASSERT_NE(frame->GetAlphaBits(), nullptr);
            const uint8_t* plane = frame->GetAlphaBits() + size_t(kHeight - 1 - y) * kWidth;
            // The frame keeps alpha in a plane of its own with one byte a pixel, bottom row first
            // as well, while the reference has it as the fourth byte of each pixel.
            for (int x = 0; x < kWidth; ++x) alphaDiffer += plane[x] != uint8_t(bgra[(size_t(y) * kWidth + x) * 4 + 3]);
        }
        EXPECT_EQ(differ, 0u);
        EXPECT_EQ(alphaDiffer, 0u);
        // A frame without alpha has to say so with a null pointer; a plane filled with 255 would
        // not do.
        if (!c.hasAlpha) {
            EXPECT_EQ(frame->GetAlphaBits(), nullptr);
        }
        frame->Release();
    }

    // What is truly broken stays refused, with a message, leaving nothing.
    std::string unknownHeader = BmpWithLaterHeader(124, kWidth, kHeight, 24, {0, 0, 0, 0}, colour);
    // Byte 14 is the low byte of the header size, just behind the 14-byte file header, so 124
    // becomes 100 while the rest of the file stays as it was.
    unknownHeader[14] = 100;
    std::string fieldsOn24 = BmpWithLaterHeader(108, kWidth, kHeight, 24, {0xFF0000, 0xFF00, 0xFF, 0}, colour);
    // Byte 30 is the low byte of the compression field, 16 bytes into the information header.
    fieldsOn24[30] = 3;  // bit fields named for 24 bits
    // The whole file is 138 + 256 * 48 = 12426 bytes. Its first half ends within the 24th of 48
    // rows, and its first 60 bytes end within the header.
    const std::string v5 = BmpWithLaterHeader(124, kWidth, kHeight, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, rgba);
    const struct Broken {
        const char* name;
        std::string bytes;
    } broken[] = {
        {"unknown header.bmp", unknownHeader},
        {"fields on 24 bits.bmp", fieldsOn24},
        {"cut rows.bmp", v5.substr(0, v5.size() / 2)},
        {"cut header.bmp", v5.substr(0, 60)},
        {"cmyk header only.jpg", cmyk.substr(0, 20)},
    };
    // Taken after the good pictures, whose projects are still loaded, so that only what a broken
    // one adds would count.
    const std::set<ProjektInfo*> projects = Projects();
    for (const Broken& b : broken) {
        SCOPED_TRACE(b.name);
        messages_.texts.clear();
        EXPECT_EQ(Drop(Write(b.name, b.bytes)), nullptr);
        ASSERT_FALSE(messages_.texts.empty()) << "refused without a word";
        // Here the last message is the one that must name the file, so others may come before it.
        EXPECT_NE(messages_.texts.back().find(b.name), std::string::npos) << messages_.texts.back();
        EXPECT_EQ(Projects(), projects);
    }
}

}  // namespace dropped_media_test
