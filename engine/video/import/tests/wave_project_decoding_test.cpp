// Media sound decoded block by block into wave projects: a 5.1 AAC made by the
// ffmpeg program becomes three stereo projects equal to ffmpeg's own decode
// of its channel pairs; readers with unusable formats, too little space,
// failing reads and Escape leave no project and no file behind.

#include "engine/video/import/wave_project_decoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/system/system_info.h"
#include "engine/video/import/media_file_openers.h"
#include "engine/video/readers/audio/media_audio_reader.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_import_services.h"
#include "model/projects/project_close.h"
#include "platform/base/byte_order.h"
#include "platform/ui/input_state.h"
#include "platform/base/tests/file_bytes.h"

namespace wave_project_decoding_test {

namespace fs = std::filesystem;

bool HaveFfmpeg() { return std::system("command -v ffmpeg >/dev/null 2>&1") == 0; }

std::string ReadBytes(const std::string& path) {
    return test_files::ReadFileBytes(path);
}

// Returns the contents of the "data" chunk by walking the RIFF chunks, which begin after the
// 12-byte file header. A file without that chunk gives an empty string.
std::string WaveData(const std::string& path) {
    const std::string b = ReadBytes(path);
    for (size_t at = 12; at + 8 <= b.size();) {
        const uint32_t size = plat::LoadLe32(b, at + 4);
        if (b.compare(at, 4, "data") == 0) return b.substr(at + 8, size);
        // Chunks start at even offsets, so an odd size is followed by a pad byte: a 5-byte chunk
        // at 12 puts the next one at 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    return {};
}

// A reader of generated sound: frame f, channel c holds the 16-bit value
// f * 8 + c (other sample sizes: bytes of that pattern). It can fail a read
// or press Escape before a given read.
class PatternReader final : public IQZBasicAudioReader {
public:
    uint16_t channels = 6;
    uint16_t bits = 16;
    int64_t frames = 70000;
    // Reads are counted from 0, so -1 matches none of them and switches the fault off.
    int failRead = -1;   // this read fails
    int escapeAt = -1;   // Escape goes down during this read
    int reads = 0;
    bool open = false;

    HRESULT QueryInterface(REFIID, void** out) override {
        if (out != nullptr) *out = nullptr;
        return E_NOINTERFACE;
    }
    // The tests keep this reader on the stack, so the counts are constants and a Release never
    // deletes it.
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT Probe(const char*) override { return S_OK; }
    HRESULT Open(const char*, const AudioOpenParams*, int32_t, IUnknown*) override {
        open = true;
        return S_OK;
    }
    HRESULT Close() override {
        open = false;
        return S_OK;
    }
    HRESULT GetInfo(AudioInfoRecord* info, uint32_t) override {
        // Asking for the format before Open fails, so a decoder that forgets to open the reader is
        // caught.
        if (!open) return E_FAIL;
        info->validMask = 0x18;
        info->lengthFrames = frames;
        info->format.formatTag = 1;
        info->format.channels = channels;
        info->format.samplesPerSecond = 48000;
        info->format.bitsPerSample = bits;
        // Whole bytes per frame: 6 channels of 16 bits give 12. The odd formats are reported too,
        // such as 9 for six 12-bit channels, and it is up to the decoder to refuse them.
        info->format.blockAlign = static_cast<uint16_t>(channels * bits / 8);
        return S_OK;
    }
    HRESULT PrepareReading(int32_t, int32_t) override { return S_OK; }
    HRESULT EndReading() override { return S_OK; }
    HRESULT Read(uint32_t low, uint32_t, void* buffer, uint32_t bytes, int32_t) override {
        const int n = reads++;
        // This read still succeeds and delivers its data, so the decoder has to notice the key by
        // itself.
        if (n == escapeAt) plat::ui::SetKeyDown(VK_ESCAPE, true);
        if (n == failRead) return E_FAIL;
        auto* out = static_cast<uint8_t*>(buffer);
        // Zero channels would make this divisor zero; that case depends on the decoder refusing
        // the format before it reads.
        const uint32_t frameBytes = channels * bits / 8u;
        for (uint32_t i = 0; i < bytes / frameBytes; ++i) {
            for (uint16_t c = 0; c < channels; ++c) {
                // The position counts frames, not bytes. Frame 1234, channel 2 gives 1234 * 8 + 2
                // = 9874, or 0x2692. The value wraps at 16 bits, so the pattern repeats every 8192
                // frames.
                const uint16_t v = static_cast<uint16_t>((low + i) * 8 + c);
                // Low and high byte alternate for as long as the sample lasts: 0x2692 is stored as
                // 92 26 in 16 bits, 92 26 92 in 24 bits and 92 26 92 26 in 32 bits.
                for (uint32_t b = 0; b < bits / 8u; ++b)
                    out[i * frameBytes + c * (bits / 8u) + b] = static_cast<uint8_t>(v >> (8 * (b % 2)));
            }
        }
        return S_OK;
    }
    HRESULT GetFileInfo(void*) override { return E_NOTIMPL; }
};

// Decoded files go to a folder of their own, so its listing shows exactly what a decode left
// behind, without the media and reference files the tests make beside it.
class WaveProjectDecoding : public projekt_test::ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        SetWaveImportServices(&MediaFileOpeners());
        folder_ = TempPath("out");
        fs::create_directory(folder_);
    }
    void TearDown() override {
        // Key state, foreground query and import services belong to the process and would carry
        // over into the next test.
        plat::ui::ResetKeyState();
        SetForegroundQuery(nullptr);
        SetWaveImportServices(nullptr);
        // Projects can still be open when an assertion ends a test early. The loop takes the first
        // one each time and relies on CloseProjekt to unlink it from the list.
        SampleBase* base = GetSampleBase();
        while (auto* pi = ListFirstAs<ProjektInfo>(&base->sb_ProjektList)) CloseProjekt(pi);
        ProjektFixture::TearDown();
    }
    std::vector<std::string> FilesMade() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
        return names;
    }
    static int ProjectCount() {
        int n = 0;
        for (auto* pi = ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList); pi != nullptr;
             pi = ListNextAs<ProjektInfo>(pi))
            ++n;
        return n;
    }
    // Gives the folder and base name for the output; no file of this name is made. The decoder
    // swaps the extension for .WAV and adds _01 to _03 when there are three outputs.
    std::string Target() const { return folder_ + "/movie.mp4"; }
    std::string folder_;
};

TEST_F(WaveProjectDecoding, SixChannelAacGivesThreeStereoProjectsOfItsPairs) {
    if (!HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is needed";
    const std::string aac = TempPath("surround.m4a");
    // Each channel has its own frequency, so a swapped channel or a wrong pair cannot match the
    // reference.
    const std::string make =
        "ffmpeg -v error -nostdin -y -f lavfi -i "
        "'aevalsrc=0.5*sin(2*PI*200*t)|0.4*sin(2*PI*300*t)|0.3*sin(2*PI*400*t)|0.2*sin(2*PI*60*t)|"
        "0.5*sin(2*PI*500*t)|0.4*sin(2*PI*700*t):s=48000:d=1.5:c=5.1' -c:a aac -b:a 384k '" + aac + "'";
    ASSERT_EQ(std::system(make.c_str()), 0);
    const std::string raw = TempPath("reference.raw");
    // The reference is headerless interleaved 16-bit sound, 12 bytes for each frame of six
    // channels.
    ASSERT_EQ(std::system(("ffmpeg -v error -nostdin -y -i '" + aac + "' -f s16le -acodec pcm_s16le '" + raw + "'").c_str()), 0);
    const std::string reference = ReadBytes(raw);

    IQZBasicAudioReader* reader = CreateMediaAudioReader();
    ASSERT_NE(reader, nullptr);
    ProjektInfo* projects[3] = {};
    ASSERT_TRUE(DecodeToWaveProjects(reader, aac, projects, 3, Target()));
    reader->Close();
    reader->Release();

    const uint32_t masks[3] = {6, 72, 48};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        ASSERT_NE(projects[k], nullptr);
        EXPECT_STREQ(projects[k]->pi_FileName, ("movie_0" + std::to_string(k + 1) + ".WAV").c_str());
        EXPECT_STREQ(projects[k]->pi_SourceFileName, aac.c_str());
        EXPECT_EQ(GetTrackSpeakerMask(ListFirstAs<SampleInfo>(&projects[k]->pi_SampleInfoList)), masks[k]);
    }
    for (ProjektInfo* pi : projects) CloseProjekt(pi);  // the wave files are complete once closed
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        std::string expected;
        // Picks pair k out of every 12-byte frame: for k = 1 these are bytes 4 to 7, the third and
        // fourth channels.
        for (size_t f = 0; f + 12 <= reference.size(); f += 12) expected.append(reference, f + 4 * k, 4);
        // At 48000 Hz, 1.5 s are 72000 frames; a stereo 16-bit frame has 4 bytes, so each file
        // holds 288000 bytes of sound.
        const std::string data = WaveData(folder_ + "/movie_0" + std::to_string(k + 1) + ".WAV");
        // The reader gives the stream's own length (1.5 s); ffmpeg's decode
        // may keep the encoder's leading and trailing frames around it.
        EXPECT_EQ(data.size(), size_t{72000} * 4);
        // Looks for the decoded sound as one unbroken, byte-exact run within the reference. Steps
        // of 4 bytes keep whole stereo frames together, so left and right cannot match the wrong
        // way round.
        bool found = false;
        for (size_t skip = 0; !found && skip + data.size() <= expected.size(); skip += 4)
            found = expected.compare(skip, data.size(), data) == 0;
        EXPECT_TRUE(found) << "samples differ from ffmpeg's decode of the pair";
    }
}

TEST_F(WaveProjectDecoding, PairsAndMonoFromEverySampleSize) {
    struct Case {
        uint16_t channels;
        uint16_t bits;
        int32_t count;
        std::vector<std::string> files;
    };
    // The number of outputs, not of channels, decides names and layout. Three outputs take the
    // first six channels, so the last two of the eight-channel sound are dropped.
    const Case cases[] = {
        {6, 16, 3, {"movie_01.WAV", "movie_02.WAV", "movie_03.WAV"}},
        {6, 24, 3, {"movie_01.WAV", "movie_02.WAV", "movie_03.WAV"}},
        {8, 32, 3, {"movie_01.WAV", "movie_02.WAV", "movie_03.WAV"}},
        {2, 8, 1, {"movie.WAV"}},
        {1, 16, 1, {"movie.WAV"}},
        {6, 16, 1, {"movie.WAV"}},  // one output: the front pair
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits");
        PatternReader reader;
        reader.channels = c.channels;
        reader.bits = c.bits;
        ProjektInfo* projects[3] = {};
        ASSERT_TRUE(DecodeToWaveProjects(&reader, TempPath("movie.mp4"), projects, c.count, Target()));
        EXPECT_FALSE(reader.open);  // opened here, closed again
        for (int k = 0; k < c.count; ++k) {
            const uint32_t mask = GetTrackSpeakerMask(ListFirstAs<SampleInfo>(&projects[k]->pi_SampleInfoList));
            // Speaker masks are given just to the three-way split; a single output has mask 0 even
            // when it comes from six channels.
            EXPECT_EQ(mask, c.count == 3 ? (k == 0 ? 6u : k == 1 ? 72u : 48u) : 0u);
            CloseProjekt(projects[k]);
        }
        // Other files beside the sound are tolerated here, and a directory is listed in no fixed
        // order, hence the filter and the sort.
        std::vector<std::string> made;
        for (const std::string& name : FilesMade())
            if (name.ends_with(".WAV")) made.push_back(name);
        std::sort(made.begin(), made.end());
        EXPECT_EQ(made, c.files);
        const int sampleBytes = c.bits / 8;
        // Mono stays mono; any other channel count yields stereo files.
        const int per = c.channels == 1 ? 1 : 2;
        for (int k = 0; k < c.count; ++k) {
            const std::string data = WaveData(folder_ + "/" + c.files[static_cast<size_t>(k)]);
            // Six 24-bit channels, for example, give 70000 * 2 * 3 = 420000 bytes in each file.
            ASSERT_EQ(data.size(), static_cast<size_t>(reader.frames * per * sampleBytes));
            // Frame 1234, first channel of the output: 1234 * 8 + 2k.
            const uint16_t v = static_cast<uint16_t>(1234 * 8 + per * k);
            // For 16-bit stereo, frame 1234 starts at byte 1234 * 2 * 2 = 4936.
            const size_t at = static_cast<size_t>(1234 * per * sampleBytes);
            if (c.bits == 32) {  // integers become float
                // Rebuilds the integer the reader wrote, with both bytes repeated: for k = 0, v is
                // 9872 or 0x2690, the sample is 0x26902690, and divided by 2^31 it becomes about
                // 0.3013.
                const auto lo = static_cast<uint32_t>(v & 0xFF), hi = static_cast<uint32_t>(v >> 8);
                const auto value = static_cast<int32_t>(lo | hi << 8 | lo << 16 | hi << 24);
                float f;
                std::memcpy(&f, data.data() + at, 4);
                EXPECT_FLOAT_EQ(f, static_cast<float>(value) / 2147483648.0f);
            } else {
                // Comparing the first byte of the sample is enough to tell frames and channels
                // apart here. The cast is needed because char may be signed.
                EXPECT_EQ(static_cast<uint8_t>(data[at]), v & 0xFF);
            }
        }
        // The next case compares the complete list of WAV files, so none of this one's may remain.
        for (const auto& entry : fs::directory_iterator(folder_)) fs::remove(entry.path());
    }
}

TEST_F(WaveProjectDecoding, RefusalsFailuresAndEscapeLeaveNothingBehind) {
    SetForegroundQuery([] { return true; });
    struct Case {
        const char* what;
        uint16_t channels;
        uint16_t bits;
        int64_t frames;
        int32_t count;
        int failRead;
        int escapeAt;
    };
    // The first five cases are unusable from the start; the last two break off after sound has
    // been read, so files already begun must be removed again. Read 2 is the third one, so 70000
    // frames must take at least three reads for that failure to happen.
    const Case cases[] = {
        {"12-bit samples", 6, 12, 1000, 3, -1, -1},
        {"4-bit samples", 2, 4, 1000, 1, -1, -1},
        {"no channels", 0, 16, 1000, 1, -1, -1},
        {"too few channels for three pairs", 2, 16, 1000, 3, -1, -1},
        {"no sound", 6, 16, 0, 3, -1, -1},
        {"a read fails half-way", 6, 16, 70000, 3, 2, -1},
        {"Escape half-way", 6, 16, 70000, 3, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new reader for each case starts the read count at 0 again, which failRead and escapeAt
        // depend on.
        PatternReader reader;
        reader.channels = c.channels;
        reader.bits = c.bits;
        reader.frames = c.frames;
        reader.failRead = c.failRead;
        reader.escapeAt = c.escapeAt;
        const int before = ProjectCount();
        ProjektInfo* projects[3] = {};
        EXPECT_FALSE(DecodeToWaveProjects(&reader, TempPath("movie.mp4"), projects, c.count, Target()));
        EXPECT_EQ(projects[0], nullptr);
        // Covers the second and third project as well, since just the first pointer is checked
        // above.
        EXPECT_EQ(ProjectCount(), before);
        EXPECT_TRUE(FilesMade().empty());
        EXPECT_FALSE(reader.open);
        // Escape would otherwise still be down when the next case starts.
        plat::ui::ResetKeyState();
    }
}

TEST_F(WaveProjectDecoding, TooLittleSpaceIsReportedWithTheFolder) {
    PatternReader reader;  // 70000 frames of 12 bytes
    ProjektInfo* projects[3] = {};
    {
        // The three files need 70000 * 12 = 840000 bytes for their sound, so a disk with 839999
        // free must be refused. The fake ends with this block, and the second half asks the real
        // file system.
        projekt_test::FakeFreeSpace full(70000 * 12 - 1);
        EXPECT_FALSE(DecodeToWaveProjects(&reader, TempPath("movie.mp4"), projects, 3, Target()));
    }
    // Must stop the test when it fails, because back() on an empty list is undefined.
    ASSERT_FALSE(boxes_.texts.empty());
    EXPECT_NE(boxes_.texts.back().find("An error occurred while creating the temporary wave files"), std::string::npos);
    EXPECT_NE(boxes_.texts.back().find(folder_), std::string::npos);
    EXPECT_TRUE(FilesMade().empty());
    // From the file system itself: more than any disk holds.
    reader.frames = int64_t{1} << 50;
    // The first message is still in the list, so the second refusal is recognised by exactly one
    // more. It would need 2^50 * 12 bytes, about 13.5 million gigabytes.
    const size_t shown = boxes_.texts.size();
    EXPECT_FALSE(DecodeToWaveProjects(&reader, TempPath("movie.mp4"), projects, 3, Target()));
    EXPECT_EQ(boxes_.texts.size(), shown + 1);
    EXPECT_TRUE(FilesMade().empty());
}

}  // namespace wave_project_decoding_test
