// Opening media files as wave projects: every plain wave format is opened
// where it lies (the user's file kept when the project closes), more
// channels become pair projects in the audio temporary folder, loaded
// projects are reused, disc files are copied first, the tempo fit and the
// opener flags follow the options, and unreadable files are refused with
// their message and no handle left open.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/wave_data_file.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/tests/wave_split_test_support.h"
#include "model/media/wave_file_open.h"
#include "model/records/marker_list_entry.h"
#include "model/media/wave_import_services.h"
#include "model/records/file_access.h"
#include "model/records/program_settings.h"
#include "platform/base/byte_order.h"

namespace wave_test {
namespace {

namespace fs = std::filesystem;

// Records what the opener is asked; the real defaults do the work.
class RecordingImport : public IWaveImportServices {
public:
    // Notes path and flags before passing the call on, so an open that fails is recorded too.
    // Lookups that find a loaded project do not come here, which lets tests tell reuse from
    // opening.
    ProjektInfo* OpenProjectFile(const std::string& path, int32_t mode, int32_t type, uint32_t openFlags,
                                 uint32_t projectFlags) override {
        opened.push_back(path);
        flags.push_back(openFlags);
        return IWaveImportServices::OpenProjectFile(path, mode, type, openFlags, projectFlags);
    }
    ProjektInfo* ImportFileNameOldStyle(const std::string& path, ProjektInfo* target, double tempo) override {
        imported.push_back(path);
        return IWaveImportServices::ImportFileNameOldStyle(path, target, tempo);
    }
    // Records the request and hands the wave back unchanged: the tests check when a fit is asked
    // for and with which tempo, not the fitting itself.
    ProjektInfo* AdaptWaveProjektToTempo(ProjektInfo* target, ProjektInfo* wave, float tempo) override {
        fitted.push_back({target, tempo});
        return wave;
    }
    void ForgetPreviewSource() override { ++previewForgotten; }
    // An empty discName gives an empty copy name, which the opener takes as a refusal to copy.
    // With HOLIDAY, clip.avi becomes HOLIDAY_clip.avi.
    std::string MakeDiscCopyName(const std::string& path) override {
        return discName.empty() ? std::string() : discName + "_" + fs::path(path).filename().string();
    }
    void StopMusicBackgroundWork() override { ++musicStopped; }

    std::vector<std::string> opened;
    std::vector<uint32_t> flags;
    std::vector<std::string> imported;
    std::vector<std::pair<ProjektInfo*, float>> fitted;
    int previewForgotten = 0;
    int musicStopped = 0;
    std::string discName;
};

// Paths below the "disc" folder lie on an optical disc.
class DiscLookups : public IProjectLookupServices {
public:
    // rfind from position 0 is a test for a prefix. An empty prefix would match every path, so it
    // is excluded first and no path counts as a disc until a test sets one.
    bool IsCdromPath(const std::string& path) override { return !disc.empty() && path.rfind(disc, 0) == 0; }
    std::string disc;
};

class WaveFileOpenTest : public projekt_test::ProjektFixture {
protected:
    // The base comes first, since the temporary folder is used right after. Media files and the
    // audio folder are kept apart, so a test can tell whether opening made a copy.
    void SetUp() override {
        ProjektFixture::SetUp();
        SetWaveImportServices(&import_);
        SetProjectLookupServices(&lookups_);
        media_ = TempFolder() + "/media";
        // The slash at the end belongs to the value: the tests append file names to it directly,
        // while media_ goes through Media().
        audio_ = TempFolder() + "/audio/";
        fs::create_directory(media_);
        fs::create_directory(audio_);
        {
            ProgramSettingsAccess settings;
            // The settings outlive the test, so the old folders are kept here and put back in
            // TearDown.
            savedAudio_ = settings->ssb_HDDirectory;
            savedImport_ = settings->ssb_ImportDirectory0;
            settings->ssb_HDDirectory = audio_;
            settings->ssb_ImportDirectory0 = audio_;
        }
        // The handle count is global and need not start at 0; the tests compare against this
        // value.
        openFiles_ = OpenFileCount.load();
    }
    // Both service objects are members of this fixture, so the global pointers to them are reset
    // before it is destroyed; the base is torn down last.
    void TearDown() override {
        {
            ProgramSettingsAccess settings;
            settings->ssb_HDDirectory = savedAudio_;
            settings->ssb_ImportDirectory0 = savedImport_;
        }
        SetProjectLookupServices(nullptr);
        SetWaveImportServices(nullptr);
        ProjektFixture::TearDown();
    }

    std::string Media(const std::string& name) const { return media_ + "/" + name; }
    // Looks for a part of the text in every message shown so far. Tests that check several cases
    // clear the list in between, or an earlier message would satisfy a later case.
    bool Shown(const std::string& part) const {
        for (const std::string& text : boxes_.texts)
            if (text.find(part) != std::string::npos) return true;
        return false;
    }
    // Takes the path by value because OpenMediaFileAsWaveProject may change it to that of a copy.
    // A test that wants to see the new path calls that function itself.
    ProjektInfo* Open(std::string path, ProjektInfo* target = nullptr, bool lookup = false, uint32_t options = 0) {
        return OpenMediaFileAsWaveProject(path, 0, target, lookup, 0, options);
    }

    // The sample bytes of the project's track as its data file gives them.
    static std::string TrackBytes(ProjektInfo* pi) {
        SampleInfo* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        FileSampleExtension* ext = si->si_Extension;
        // si_Size counts values of all channels. The width is that of the file, which can differ
        // from the width in memory, as with 24-bit samples.
        std::string bytes(static_cast<size_t>(si->si_Size) * static_cast<size_t>(si->si_FileBytesPerSample), '\0');
        // The samples start behind the header, at fsi_DataOffset. A failed seek or short read
        // returns an empty string, which then differs from the samples expected by the caller.
        if (ext == nullptr || mmioSeek(ext->fsi_File, ext->fsi_DataOffset, SEEK_SET) != ext->fsi_DataOffset) return {};
        const auto count = static_cast<int64_t>(bytes.size());
        if (FileReadData(ext->fsi_File, bytes.data(), count, ext->fsi_Name, 0) != count) return {};
        return bytes;
    }

    // Opens the file and checks what the project holds; closes it and checks
    // that the file is as it was. samples: the sample bytes expected.
    void ExpectOpened(const std::string& path, int rate, int channels, int bits, const std::string& samples) {
        // Read before opening, so that a change made by opening or by closing shows up in the
        // comparison below.
        const std::string before = ReadFile(path);
        ProjektInfo* pi = OpenWaveFileAsProjekt(path);
        // A failed ASSERT leaves this helper alone; the loop of the calling test goes on with its
        // next case.
        ASSERT_NE(pi, nullptr) << (boxes_.texts.empty() ? "" : boxes_.texts.back());
        EXPECT_EQ(pi->pi_Periods, rate);
        ASSERT_EQ(pi->pi_SampleInfoCount, 1);
        SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        EXPECT_EQ(track->si_Channels, channels);
        EXPECT_EQ(track->si_Bits, bits);
        // The project counts frames and the track counts values, hence the factor.
        EXPECT_EQ(pi->pi_Size * channels, track->si_Size);
        const std::string read = TrackBytes(pi);
        EXPECT_EQ(read.size(), samples.size());
        // Compared as a bool, so a mismatch does not print the whole sample data; the size check
        // above gives the first hint.
        EXPECT_TRUE(read == samples);
        // Deletes every wave project, not just pi, so that the file is closed and the handle count
        // can be compared.
        for (ProjektInfo* p : WaveProjects()) DeleteProjekt(p);
        EXPECT_TRUE(ReadFile(path) == before);
        EXPECT_EQ(OpenFileCount.load(), openFiles_);
        EXPECT_TRUE(boxes_.texts.empty());
        // 32-bit integer files leave a float copy in the audio folder; it is cleared so that the
        // next case starts with an empty one.
        for (const auto& entry : fs::directory_iterator(audio_)) fs::remove(entry.path());
    }

    RecordingImport import_;
    DiscLookups lookups_;
    std::string media_;
    std::string audio_;
    std::string savedAudio_;
    std::string savedImport_;
    int32_t openFiles_ = 0;
};

TEST_F(WaveFileOpenTest, EveryPlainFormatIsOpenedWhereItLies) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        int tag;
        bool rf64;
    };
    // Tag 1 is integer PCM and tag 3 is float. The extensions differ in case on purpose of the
    // check: .wav, .WAV and .Wav must all be taken.
    const Case cases[] = {
        {"mono8.wav", 1, 8, 1, false},   {"take.wav", 2, 16, 1, false},  {"deep.WAV", 2, 24, 1, false},
        {"float.Wav", 1, 32, 3, false},  {"long.wav", 2, 16, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec;
        spec.channels = c.channels;
        spec.bits = c.bits;
        spec.tag = c.tag;
        spec.rf64 = c.rf64;
        spec.rate = 44100;
        // An odd count: the mono 8-bit file then has 3001 data bytes, the case in which RIFF pads
        // a chunk to an even length.
        spec.frames = 3001;
        spec.chunkBehindData = false;  // closing would append its own chunks
        const std::string path = Media(c.name);
        const std::string bytes = BuildWav(spec);
        WriteFile(path, bytes);
        ProjektInfo* pi = OpenWaveFileAsProjekt(path);
        ASSERT_NE(pi, nullptr) << (boxes_.texts.empty() ? "" : boxes_.texts.back());
        EXPECT_EQ(pi->pi_Type, PI_TYPE_WAVE);
        EXPECT_EQ(pi->pi_Size, spec.frames);
        EXPECT_EQ(pi->pi_Periods, 44100);
        EXPECT_STREQ(pi->pi_FileName, c.name);
        ASSERT_EQ(pi->pi_SampleInfoCount, 1);
        SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
        EXPECT_EQ(track->si_Channels, c.channels);
        EXPECT_EQ(track->si_Bits, c.bits);
        EXPECT_EQ(track->si_Size, spec.frames * c.channels);
        // The track reads from the user's own file, so no copy was made.
        EXPECT_EQ(SampleDataFileName(track), path);
        // Closing is part of the test: the checks below need the file free and its handle
        // returned.
        DeleteProjekt(pi);
        // The user's file stays; an RF64 file is not even touched.
        ASSERT_TRUE(fs::exists(path));
        if (c.rf64) {
            EXPECT_EQ(ReadFile(path), bytes);
        }
        EXPECT_EQ(OpenFileCount.load(), openFiles_);
    }
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(WaveFileOpenTest, MoreChannelsBecomePairProjects) {
    WavSpec six;
    six.channels = 6;
    six.frames = 2000;
    WriteFile(Media("scene.wav"), BuildWav(six));
    ProjektInfo* first = OpenWaveFileAsProjekt(Media("scene.wav"));
    ASSERT_NE(first, nullptr);
    // Six channels make three projects of two channels each; the opener returns the first of them,
    // whose data file ends in _01.
    EXPECT_EQ(WaveProjects().size(), 3u);
    EXPECT_EQ(SampleDataFileName(ListFirstAs<SampleInfo>(&first->pi_SampleInfoList)), audio_ + "scene_01.WAV");
}

// What recorders and converters write today: mono in the extensible form
// (read where it lies, its header kept), 32-bit integers (taken in as a
// float copy in the audio folder) and streams whose sizes were never
// written (read up to the last whole frame).
TEST_F(WaveFileOpenTest, TodaysFormsOpenWithTheirSamples) {
    struct Case {
        const char* name;
        int channels;
        int bits;
        int tag;
        int subTag;
        uint32_t rate;
        int stream;  // 0 sizes written; 1 streamed; 2 streamed, RIFF size 0 and a cut frame
    };
    // 0xFFFE marks the extensible header, where the sub-format tells the real coding: 1 for
    // integers, 3 for float. For the plain tag 1 the sub-format column is set to 1 too, because
    // the test below for 32-bit integers reads that column.
    const Case cases[] = {
        {"ext16.wav", 1, 16, 0xFFFE, 1, 44100, 0},   {"ext16hi.wav", 1, 16, 0xFFFE, 1, 96000, 0},
        {"ext24.wav", 1, 24, 0xFFFE, 1, 44100, 0},   {"ext24hi.wav", 1, 24, 0xFFFE, 1, 96000, 0},
        {"extf.wav", 1, 32, 0xFFFE, 3, 44100, 0},    {"extfhi.wav", 1, 32, 0xFFFE, 3, 96000, 0},
        {"ext24st.wav", 2, 24, 0xFFFE, 1, 96000, 0}, {"int32.wav", 2, 32, 1, 1, 48000, 0},
        {"int32m.wav", 1, 32, 1, 1, 22050, 0},       {"extint32.wav", 2, 32, 0xFFFE, 1, 96000, 0},
        {"pipe16.wav", 2, 16, 1, 1, 44100, 1},       {"pipef.wav", 1, 32, 0xFFFE, 3, 48000, 1},
        {"crash24.wav", 2, 24, 1, 1, 48000, 2},      {"pipe32.wav", 2, 32, 1, 1, 44100, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavSpec spec;
        spec.channels = c.channels;
        spec.bits = c.bits;
        spec.tag = c.tag;
        spec.subTag = c.subTag;
        spec.rate = c.rate;
        spec.frames = 4001;
        // A stream's data has no stated end, so a chunk behind it could not be told from samples.
        spec.chunkBehindData = c.stream == 0;
        const std::string path = Media(c.name);
        WriteFile(path, c.stream == 0 ? BuildWav(spec) : Streamed(spec, c.stream == 1 ? 0xFFFFFFFFu : 0, c.stream));
        const bool integers32 = c.bits == 32 && c.subTag == 1;
        const std::string samples = SampleData(spec);
        // The bit count expected is 32 for integers as well, since the float copy has the same
        // width; just the bytes differ, so the expected samples are converted.
        ExpectOpened(path, static_cast<int>(c.rate), c.channels, c.bits, integers32 ? Int32AsFloat(samples) : samples);
    }
}

// The extensible header must be read for its details and yet be left as it is, so the test checks
// both the fields in memory and the bytes after closing.
TEST_F(WaveFileOpenTest, ExtensibleFileKeepsItsHeaderAndItsValidBitsAndMask) {
    WavSpec spec;
    spec.channels = 1;
    spec.bits = 24;
    spec.tag = 0xFFFE;
    spec.frames = 500;
    const std::string bytes = BuildWav(spec);
    WriteFile(Media("ext.wav"), bytes);
    ProjektInfo* pi = OpenWaveFileAsProjekt(Media("ext.wav"));
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(pi->pi_FileName, std::string("ext.wav"));
    const FileSampleExtension* ext = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)->si_Extension;
    EXPECT_EQ(ext->fsi_Extensible, 1);
    // The tag held in memory is that of the sub-format, not 0xFFFE; fsi_Extensible keeps the fact
    // that the header was the longer one.
    EXPECT_EQ(ext->fsi_Format.wf_FormatTag, WAVE_FORMAT_PCM);
    EXPECT_EQ(ext->fsi_ValidBits, 24);
    // Six bits are set though the file has one channel, so the mask is carried over from the
    // header and not worked out from the channel count.
    EXPECT_EQ(ext->fsi_ChannelMask, 0x3Fu);
    EXPECT_EQ(ext->fsi_ReadOnly, 0);
    DeleteProjekt(pi);
    EXPECT_EQ(ReadFile(Media("ext.wav")), bytes);
}

// The same forms as sox and ffmpeg write them, against what each decodes.
TEST_F(WaveFileOpenTest, FilesWrittenBySoxAndFfmpegHoldWhatTheyDecode) {
    // Both programs are looked up through the shell; where one is absent the test is skipped
    // instead of failing.
    const bool sox = std::system("command -v sox >/dev/null 2>&1") == 0;
    const bool ffmpeg = std::system("command -v ffmpeg >/dev/null 2>&1") == 0;
    if (!sox || !ffmpeg) GTEST_SKIP() << "sox and ffmpeg are needed";
    // The bar separates the two channels. They differ in pitch and level, so swapped channels
    // would not compare equal, and both stay below full scale.
    const std::string two = "aevalsrc='0.8*sin(440*2*PI*t)|0.5*sin(660*2*PI*t)'";
    const std::string one = "aevalsrc='0.8*sin(440*2*PI*t)'";
    // The target is either the file's name or standard output sent to the file. In the second form
    // ffmpeg cannot go back to fill in the sizes, which gives a real streamed header.
    auto byFfmpeg = [](const std::string& source, const char* rate, const char* codec, const char* to) {
        return std::string("ffmpeg -v error -nostdin -f lavfi -i ") + source + ":s=" + rate + ":d=0.3 -c:a " + codec +
               " -f wav " + to;
    };
    auto bySox = [](int channels, const char* rate, const char* encoding) {
        return std::string("sox -n -r ") + rate + " -c " + std::to_string(channels) + " " + encoding + " '%s' synth 0.3 sine 440" +
               (channels == 2 ? " sine 660" : "");
    };
    struct Case {
        const char* name;
        std::string make;    // "%s": the file
        std::string decode;  // "%s": the file; writes raw samples to stdout
        int rate;
        int channels;
        int bits;
        // Set where the decoder delivers integers, so that the test converts them itself. Where
        // ffmpeg decodes to f32le the bytes are already float and are compared as they are.
        bool integers32 = false;  // decoded as 32-bit integers, taken in as float
    };
    const std::string ffDecode = "ffmpeg -v error -nostdin -i '%s' -f ";
    const std::string soxDecode = "sox '%s' -t raw ";
    const Case cases[] = {
        {"ff16hi.wav", byFfmpeg(one, "96000", "pcm_s16le", "'%s'"), ffDecode + "s16le -", 96000, 1, 16},
        {"ff24.wav", byFfmpeg(one, "44100", "pcm_s24le", "'%s'"), ffDecode + "s24le -", 44100, 1, 24},
        {"fff.wav", byFfmpeg(one, "96000", "pcm_f32le", "'%s'"), ffDecode + "f32le -", 96000, 1, 32},
        {"ff32.wav", byFfmpeg(two, "48000", "pcm_s32le", "'%s'"), ffDecode + "f32le -", 48000, 2, 32},
        {"ffpipe.wav", byFfmpeg(one, "44100", "pcm_f32le", "- > '%s'"), ffDecode + "f32le -", 44100, 1, 32},
        {"ffpipe16.wav", byFfmpeg(two, "22050", "pcm_s16le", "- > '%s'"), ffDecode + "s16le -", 22050, 2, 16},
        {"sox24.wav", bySox(1, "96000", "-b 24 -e signed-integer"), soxDecode + "-e signed-integer -b 24 -", 96000, 1, 24},
        {"sox32.wav", bySox(2, "48000", "-b 32 -e signed-integer"), soxDecode + "-e signed-integer -b 32 -", 48000, 2, 32,
         true},
        {"sox32ff.wav", bySox(2, "44100", "-b 32 -e signed-integer"), ffDecode + "f32le -", 44100, 2, 32},
        {"sox24st.wav", bySox(2, "96000", "-b 24 -e signed-integer"), soxDecode + "-e signed-integer -b 24 -", 96000, 2,
         24},
    };
    // Puts the path in place of each %s and reports whether the command ended with status 0.
    auto run = [](const std::string& format, const std::string& path) {
        std::string command = format;
        // The search goes on behind the inserted path, so a %s within the path itself would not be
        // replaced again.
        for (size_t at = command.find("%s"); at != std::string::npos; at = command.find("%s", at + path.size()))
            command.replace(at, 2, path);
        return std::system(command.c_str()) == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = Media(c.name);
        ASSERT_TRUE(run(c.make, path));
        // The decoder writes raw samples to standard output; they land beside the media file,
        // outside the audio folder.
        ASSERT_TRUE(run(c.decode + " > '" + path + ".raw'", path));
        const std::string decoded = ReadFile(path + ".raw");
        ExpectOpened(path, c.rate, c.channels, c.bits, c.integers32 ? Int32AsFloat(decoded) : decoded);
    }
}

// Broken files still fail with their message, whichever form they take.
TEST_F(WaveFileOpenTest, BrokenFilesOfEveryFormStillFail) {
    // Starts from a short mono extensible file and lets the caller spoil one thing, so that each
    // case fails for its own reason.
    auto spec = [](auto change) {
        WavSpec s;
        s.channels = 1;
        s.tag = 0xFFFE;
        s.frames = 300;
        change(s);
        return s;
    };
    // "fmt " of 14 bytes: the chunk says so, the rest follows as data.
    std::string shortFormat = BuildWav(spec([](WavSpec& s) { s.tag = 1; }));
    // The size of the format chunk stands at byte 16, behind the 12-byte RIFF header and the
    // chunk's name. The explicit length 4 keeps the zero bytes of the literal.
    shortFormat.replace(16, 4, std::string("\x0E\0\0\0", 4));
    shortFormat.replace(34, 2, "");  // the bits gone; the chunk ends at 34
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Each case is paired with the message it must bring. Data past the end is off by a single
    // frame, 301 stated for 300 present, so the check has to be exact; sub-format 2 is neither
    // integer PCM nor float.
    const Case cases[] = {
        {"format of 14 bytes", shortFormat, "Failed to read format chunk!"},
        {"frame size 0", BuildWav(spec([](WavSpec& s) { s.blockAlign = 0; })), "Wave file corrupt!"},
        {"no channels", BuildWav(spec([](WavSpec& s) { s.channels = 0; })), "Wave file corrupt!"},
        {"100 channels", BuildWav(spec([](WavSpec& s) { s.channels = 100; })), "Wave file corrupt!"},
        {"no data chunk", BuildWav(spec([](WavSpec& s) { s.noData = true; })), "WAVE file has no data chunk!"},
        {"unknown sub-format", BuildWav(spec([](WavSpec& s) { s.subTag = 2; })), "Not a PCM wave file!"},
        {"data past the end", BuildWav(spec([](WavSpec& s) { s.statedFrames = 301; })), "Wave file corrupt!"},
        {"streamed, no whole frame", Streamed(spec([](WavSpec& s) { s.frames = 0; s.bits = 24; }), 0xFFFFFFFFu, 2),
         "This file has no sample data!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the message of the case before could pass for this one's.
        boxes_.texts.clear();
        WriteFile(Media("broken.wav"), c.bytes);
        EXPECT_EQ(OpenWaveFileAsProjekt(Media("broken.wav")), nullptr);
        EXPECT_TRUE(Shown(c.message)) << (boxes_.texts.empty() ? "" : boxes_.texts.back());
        // A refused file must be left byte for byte as it was.
        EXPECT_EQ(ReadFile(Media("broken.wav")), c.bytes);
    }
    EXPECT_TRUE(WaveProjects().empty());
    EXPECT_TRUE(fs::is_empty(audio_));
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
}

// Follows one file through opening with a target: the options become opener flags, the target's
// tempo goes to the fit, and the project remembers where it came from.
TEST_F(WaveFileOpenTest, OpenedFileIsKeptNamedAndFittedToTheTarget) {
    WavSpec spec;
    spec.channels = 2;
    WriteFile(Media("take.wav"), BuildWav(spec));
    ProjektParams movieParams = VirtualParams("movie");
    ProjektInfo* movie = CreateProjekt(&movieParams, 0);
    ASSERT_NE(movie, nullptr);
    // Set after creation and before opening, since this is the tempo the fit must be asked for.
    movie->pi_BPM = 100.0;

    ProjektInfo* pi = Open(Media("take.wav"), movie, false, kWaveOpenFlag20 | kWaveOpenFlag80 | kWaveOpenFlag01);
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(import_.previewForgotten, 1);
    // The three options together give 0x20 + 0x80 + 0x01 = 0xA1, in a single call of the opener.
    EXPECT_EQ(import_.flags, std::vector<uint32_t>{0xA1});
    ASSERT_EQ(import_.fitted.size(), 1u);
    EXPECT_EQ(import_.fitted[0].first, movie);
    EXPECT_FLOAT_EQ(import_.fitted[0].second, 100.0f);
    // This flag goes with the user's file surviving DeleteProjekt, which is checked a few lines
    // down.
    EXPECT_NE(pi->pi_Flags & PI_FLAG_KEEP_FILES, 0u);
    EXPECT_STREQ(pi->pi_SourceFileName, Media("take.wav").c_str());
    EXPECT_STREQ(pi->pi_OriginalFileNameForHDP, Media("take.wav").c_str());
    DeleteProjekt(pi);
    EXPECT_TRUE(fs::exists(Media("take.wav")));

    // Option 19 and a missing target both skip the tempo fit.
    pi = Open(Media("take.wav"), movie, false, kWaveOpenNoTempoFit);
    ASSERT_NE(pi, nullptr);
    // The project has to be closed before the next open, because a file that is already open is
    // refused without a lookup.
    DeleteProjekt(pi);
    pi = Open(Media("take.wav"));
    ASSERT_NE(pi, nullptr);
    // Still the one fit from the first open, so neither of the two later opens asked for another.
    EXPECT_EQ(import_.fitted.size(), 1u);
    EXPECT_EQ(import_.flags.back(), 0u);
}

TEST_F(WaveFileOpenTest, LoadedProjectsAreReusedWhenLookedUp) {
    WavSpec spec;
    spec.channels = 2;
    WriteFile(Media("take.wav"), BuildWav(spec));
    ProjektInfo* pi = Open(Media("take.wav"));
    ASSERT_NE(pi, nullptr);
    // The same pointer comes back, so no second project was made for the file.
    EXPECT_EQ(Open(Media("take.wav"), nullptr, true), pi);
    // Option 18: a wave file needs the lookup whatever the caller said.
    EXPECT_EQ(Open(Media("take.wav"), nullptr, false, kWaveOpenLookupByKind), pi);
    // Both lookups were answered from the loaded projects; the opener ran for the first call
    // alone.
    EXPECT_EQ(import_.opened.size(), 1u);
    // Without a lookup the same file cannot be opened twice.
    EXPECT_EQ(Open(Media("take.wav")), nullptr);
    EXPECT_TRUE(Shown("is already open"));

    // Pair projects of a multichannel file are found again by their source.
    WavSpec six;
    six.frames = 500;
    WriteFile(Media("scene.wav"), BuildWav(six));
    ProjektInfo* first = Open(Media("scene.wav"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Open(Media("scene.wav"), nullptr, true), first);
}

// The older import gets the path on the disc and makes the copy. The project then works on the
// copy but keeps the disc path as its source.
TEST_F(WaveFileOpenTest, WaveOnADiscIsCopiedToTheAudioFolderFirst) {
    const std::string disc = TempFolder() + "/disc";
    fs::create_directory(disc);
    lookups_.disc = disc;
    WavSpec spec;
    spec.channels = 2;
    WriteFile(disc + "/track.wav", BuildWav(spec));
    ProjektInfo* pi = Open(disc + "/track.wav");
    ASSERT_NE(pi, nullptr);
    EXPECT_EQ(import_.imported, std::vector<std::string>{disc + "/track.wav"});
    EXPECT_EQ(SampleDataFileName(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList)), audio_ + "track.wav");
    EXPECT_STREQ(pi->pi_SourceFileName, (disc + "/track.wav").c_str());
    // The copy is complete and unchanged, header included.
    EXPECT_EQ(ReadFile(audio_ + "track.wav"), BuildWav(spec));
}

TEST_F(WaveFileOpenTest, VideoOnADiscIsCopiedUnderTheDiscsNameAndImportedOnce) {
    const std::string disc = TempFolder() + "/disc";
    fs::create_directory(disc);
    lookups_.disc = disc;
    std::string avi = "RIFF";
    // The smallest AVI header: the RIFF size of 4 covers just the form type, 12 bytes in all.
    plat::AppendLe32(avi, 4);
    avi += "AVI ";
    WriteFile(disc + "/clip.avi", avi);
    // No name for the copy: nothing is copied.
    EXPECT_EQ(Open(disc + "/clip.avi"), nullptr);
    EXPECT_TRUE(import_.imported.empty());
    // The background work was stopped even though the copy then failed for want of a name.
    EXPECT_EQ(import_.musicStopped, 1);

    import_.discName = "HOLIDAY";
    std::string path = disc + "/clip.avi";
    // Called directly to see the path come back changed to that of the copy. The result is null
    // because the default import takes no video; what counts here is the copy and the path handed
    // on.
    EXPECT_EQ(OpenMediaFileAsWaveProject(path, 0, nullptr, false, 0, 0), nullptr);
    EXPECT_EQ(path, audio_ + "HOLIDAY_clip.avi");
    EXPECT_EQ(ReadFile(path), avi);
    EXPECT_EQ(import_.imported, std::vector<std::string>{path});
    // Option 16: taken from the disc as it is.
    import_.imported.clear();
    // The importer receives the disc path itself, so no copy came between.
    EXPECT_EQ(Open(disc + "/clip.avi", nullptr, false, kWaveOpenNoCopy), nullptr);
    EXPECT_EQ(import_.imported, std::vector<std::string>{disc + "/clip.avi"});
    EXPECT_TRUE(boxes_.texts.empty());
}

TEST_F(WaveFileOpenTest, OtherKindsGoToTheOlderImport) {
    // The PNG signature followed by zeros, with the length given for the signature.
    WriteFile(Media("picture.png"), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
    EXPECT_EQ(Open(Media("picture.png")), nullptr);
    EXPECT_EQ(import_.imported, std::vector<std::string>{Media("picture.png")});
    // The opener for wave files is not tried for a picture.
    EXPECT_TRUE(import_.opened.empty());
    // Without the media import part nothing but wave files is imported.
    EXPECT_TRUE(fs::is_empty(audio_));
    EXPECT_TRUE(boxes_.texts.empty());
    EXPECT_EQ(Open(Media("gone.mp4")), nullptr);
    EXPECT_TRUE(Shown("Cannot open file"));
    // Option 18: pictures are never looked up among the loaded projects.
    EXPECT_FALSE(NeedsProjectLookup(51));
    for (int kind : {48, 111, 117, 202}) EXPECT_FALSE(NeedsProjectLookup(kind)) << kind;
    // The value -1 is treated like the kinds listed with it: it gets the lookup.
    for (int kind : {40, 45, 53, 105, 124, -1}) EXPECT_TRUE(NeedsProjectLookup(kind)) << kind;
}

// These go through OpenMediaFileAsWaveProject, not straight to the wave opener, so the messages
// must come through that longer way as well.
TEST_F(WaveFileOpenTest, UnreadableFilesAreRefusedWithTheirMessage) {
    WavSpec truncated;
    truncated.channels = 2;
    truncated.frames = 100;
    // The header promises 1000 frames while 100 are there.
    truncated.statedFrames = 1000;
    WavSpec noData;
    noData.channels = 2;
    noData.noData = true;
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"cut.wav", BuildWav(truncated), "Wave file corrupt!"},
        {"nodata.wav", BuildWav(noData), "WAVE file has no data chunk!"},
        {"text.wav", "RIFF....WAVEnonsense", "Failed to read format chunk!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes_.texts.clear();
        WriteFile(Media(c.name), c.bytes);
        EXPECT_EQ(Open(Media(c.name)), nullptr);
        EXPECT_TRUE(Shown(c.message));
        EXPECT_EQ(ReadFile(Media(c.name)), c.bytes);
    }
    boxes_.texts.clear();
    EXPECT_EQ(OpenWaveFileAsProjekt(Media("missing.wav")), nullptr);
    EXPECT_TRUE(Shown("Cannot open file"));
    // A path that would be cut is never opened.
    EXPECT_EQ(Open("/" + std::string(300, 'a') + ".wav"), nullptr);
    EXPECT_TRUE(WaveProjects().empty());
    EXPECT_TRUE(fs::is_empty(audio_));
    EXPECT_EQ(OpenFileCount.load(), openFiles_);
    // Compares with the fixture's snapshot: the refused opens must not leave memory behind.
    EXPECT_EQ(projekt_test::TakeMemorySnapshot(), before_);
}

// A wave file written with its markers, their names, a title and a tempo
// record opens with all of them, and the record's tempo is the project's.
TEST_F(WaveFileOpenTest, MarkersTextsAndTempoOfTheFileComeWithIt) {
    WavSpec spec;
    spec.channels = 2;
    spec.frames = 2000;
    std::string bytes = BuildWav(spec);
    std::string cue, labels;
    // A cue chunk starts with the number of its points, followed by six 32-bit fields for each.
    plat::AppendLe32(cue, 2);
    // The positions give the ids 300 / 300 = 1 and 1200 / 300 = 4. The gap matters: names must be
    // matched to points by id, not by their order.
    for (const uint32_t position : {300u, 1200u})
        for (const uint32_t field : {position / 300u, position, 0u, 0u, 0u, position}) plat::AppendLe32(cue, field);
    for (const auto& [id, name] : {std::pair<uint32_t, std::string>{1, "Intro"}, {4, "Refrain"}}) {
        std::string label;
        plat::AppendLe32(label, id);
        // A label is the id of its point, then the text with a closing zero.
        PutChunk(labels, "labl", label + name + std::string(1, '\0'));
    }
    // This project serves just to fill a tempo record; StoreTempoInfo turns it into the bytes that
    // go into the file.
    auto record = std::make_unique<ProjektInfo>();
    SetTempoInfoBPM(record.get(), 96.5, false);
    std::strcpy(record->tuvo_KeyText, "D");
    uint8_t tempo[kTempoInfoBytes];
    StoreTempoInfo(record.get(), tempo);
    std::string info;
    // The explicit length 7 takes in the closing zero, which the literal would otherwise lose.
    PutChunk(info, "INAM", std::string("Take 1\0", 7));
    PutChunk(bytes, "cue ", cue);
    // Both LIST chunks start with their type, adtl for labels and INFO for texts, ahead of the
    // chunks inside.
    PutChunk(bytes, "LIST", "adtl" + labels);
    PutChunk(bytes, "LIST", "INFO" + info);
    PutChunk(bytes, "tuvo", std::string(reinterpret_cast<const char*>(tempo), sizeof tempo));
    std::string size;
    // The chunks were added behind the finished file, so the RIFF size at byte 4 has to be set
    // again: the whole length less the 8 bytes of name and size. Otherwise they would lie past the
    // stated end.
    plat::AppendLe32(size, static_cast<uint32_t>(bytes.size() - 8));
    bytes.replace(4, 4, size);
    WriteFile(Media("take.wav"), bytes);

    ProjektInfo* pi = OpenWaveFileAsProjekt(Media("take.wav"));
    ASSERT_NE(pi, nullptr);
    std::vector<std::pair<int32_t, std::string>> markers;
    // Walks the project's whole marker list, in which other kinds may stand too; just the general
    // ones are compared.
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_GENERAL) markers.emplace_back(m->mle_StartSample, m->mle_Name);
    EXPECT_EQ(markers, (std::vector<std::pair<int32_t, std::string>>{{300, "Intro"}, {1200, "Refrain"}}));
    EXPECT_STREQ(GetProjectInfoText(pi, INFO_NAME), "Take 1");
    EXPECT_DOUBLE_EQ(pi->pi_BPM, 96.5);
    EXPECT_DOUBLE_EQ(GetEffectiveBPM(pi, 0.0), 96.5);
    // The key D lies two semitones above C.
    EXPECT_EQ(pi->pi_KeyTransposition, 2);
    // The chunks behind the data must not be taken for samples, so the track is compared as well.
    EXPECT_EQ(TrackBytes(pi), SampleData(spec));
}

}  // namespace
}  // namespace wave_test
