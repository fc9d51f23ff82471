// The wave file exporter: the files it writes (checked by the tests' own RIFF
// parser), one file per channel, the analysis pass, its status block and
// module description, the surround question and the failures it reports.

#include "engine/video/export/wave_exporter.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/video/export/export_audio_defaults.h"
#include "engine/video/export/tests/wave_file_parser.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/soundtracks/surround_services.h"
#include "platform/base/byte_order.h"

namespace wave_exporter_test {

namespace fs = std::filesystem;
using wave_file_parser::Parse;

// Holds the reference that Create hands out and releases it at scope exit, so a failed ASSERT that
// returns early from the test still frees the exporter. Keep it uncopied: a copy would release the
// same reference again.
struct ExporterRef {
    CWAVExport* p = CWAVExport::Create();
    ~ExporterRef() {
        if (p != nullptr) p->Release();
    }
    CWAVExport* operator->() const { return p; }
};

// Derives the dependent fields so that they always agree: Pcm(6) gives 48000 * 6 * 16 / 8 = 576000
// bytes per second and a block of 12 bytes. It checks nothing, so the refusal tests can also build
// formats such as 24 bits or 0 channels.
AudioWaveFormat Pcm(uint16_t channels, uint32_t rate = 48000, uint16_t bits = 16) {
    return AudioWaveFormat{1, channels, rate, rate * channels * bits / 8u, static_cast<uint16_t>(channels * bits / 8),
                           bits, 0};
}

// Interleaved frames: sample c of frame i is (c + 1) * 100 + i, negated on odd channels.
std::vector<int16_t> Frames(uint32_t frames, uint32_t channels) {
    std::vector<int16_t> v(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i)
        for (uint32_t c = 0; c < channels; ++c) {
            // Stereo frame 5 is 105, -205. Channels within a frame differ in size and neighbouring
            // frames by one, so swapped channels or a shifted frame show up in a comparison. The
            // largest use here, 600 + 1000, still fits 16 bits.
            const int value = static_cast<int>((c + 1) * 100 + i);
            v[static_cast<size_t>(i) * channels + c] = static_cast<int16_t>(c % 2 ? -value : value);
        }
    return v;
}

// Gives each test an empty directory and undoes the state that would outlive it.
class WaveExport : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("wave_exporter_test_" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The export defaults are global, not part of an exporter, so a test that changed them
        // would otherwise influence the next one.
        SetExportAudioDefaults(ExportAudioSettings{});
        fs::remove_all(dir_);
    }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    fs::path dir_;
};

TEST_F(WaveExport, WritesMonoStereoAndSixChannelFiles) {
    struct Case {
        uint16_t channels;
        size_t formatBytes;
        uint16_t tag;
    };
    // One and two channels get the plain 16-byte format chunk with tag 1. Six channels need the
    // extensible form: 16 bytes, a 2-byte count and 22 extra bytes make 40.
    for (const Case c : {Case{1, 16, 1}, Case{2, 16, 1}, Case{6, 40, 0xFFFE}}) {
        SCOPED_TRACE(c.channels);
        const std::string file = Path("mix" + std::to_string(c.channels) + ".wav");
        const std::vector<int16_t> frames = Frames(1001, c.channels);
        {
            // The inner scope releases the exporter before the file is parsed.
            ExporterRef exporter;
            const AudioWaveFormat format = Pcm(c.channels);
            ASSERT_EQ(exporter->SetSource(&format, sizeof format, 1, 0, nullptr), S_OK);
            ASSERT_EQ(exporter->InitWriter(file.c_str(), nullptr, 0, &format, 0), S_OK);
            uint32_t written = 0;
            // Position and length count frames, while the written count is in bytes: 1000 frames
            // of six channels are 12000.
            ASSERT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 0, frames.data(), 1000, &written, 0), S_OK);
            EXPECT_EQ(written, 1000u * c.channels * 2);
            // The last frame goes in a call of its own to prove that writes append. The pointer
            // moves by samples, hence 1000 * channels, but the position moves by frames.
            ASSERT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 1000, frames.data() + 1000 * c.channels, 1, &written, 0), S_OK);
            ASSERT_EQ(exporter->CloseWriter(), S_OK);
        }
        const auto w = Parse(file);
        ASSERT_TRUE(w.valid) << w.error;
        const auto& fmt = w.Find("fmt ")->data;
        // Asserted rather than expected, because the six-channel checks below read up to byte 40
        // of this chunk.
        ASSERT_EQ(fmt.size(), c.formatBytes);
        EXPECT_EQ(w.FormatTag(), c.tag);
        EXPECT_EQ(w.Channels(), c.channels);
        EXPECT_EQ(w.Rate(), 48000u);
        EXPECT_EQ(w.ByteRate(), 48000u * c.channels * 2);
        EXPECT_EQ(w.BlockAlign(), c.channels * 2);
        EXPECT_EQ(w.Bits(), 16);
        if (c.channels == 6) {
            EXPECT_EQ(plat::LoadLe16(fmt.data() + 16), 22);     // extra bytes
            EXPECT_EQ(plat::LoadLe16(fmt.data() + 18), 16);     // valid bits
            EXPECT_EQ(plat::LoadLe32(fmt.data() + 20), 0x3Fu);  // FL FR FC LFE BL BR
            const uint8_t pcm[16] = {1, 0, 0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
            EXPECT_EQ(std::memcmp(fmt.data() + 24, pcm, 16), 0);
        }
        // Compares all 1001 frames, so a gap or overlap at the seam between the two writes would
        // fail here.
        EXPECT_EQ(w.Samples(), frames);
    }
}

TEST_F(WaveExport, OneFilePerChannelWritesMonoFilesAndRemovesTheirStaleCompanions) {
    // Leftovers named after the per-channel files; a new export must not leave them beside fresh
    // audio they don't belong to.
    for (const char* stale : {"song_1.HDP", "song_1.H0", "song_2.HDP", "song_2.H0"})
        std::ofstream(Path(stale)) << "old";
    // Carries the name of the unsplit file, which this export never writes, so it has to survive.
    std::ofstream(Path("song.H0")) << "not ours";
    const std::vector<int16_t> frames = Frames(300, 2);
    {
        ExporterRef exporter;
        const WaveExportStatus status{2, 44100, 1};
        // The per-channel switch has to be set before InitWriter, since SetStatus is refused while
        // a file is open.
        ASSERT_EQ(exporter->SetStatus(&status, sizeof status, 0), S_OK);
        const AudioWaveFormat format = Pcm(2, 44100);
        ASSERT_EQ(exporter->InitWriter(Path("song.wav").c_str(), nullptr, 0, &format, 0), S_OK);
        uint32_t written = 0;
        ASSERT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 0, frames.data(), 300, &written, 0), S_OK);
        // The count covers the interleaved input, 300 frames * 2 channels * 2 bytes, not the 600
        // bytes that go to each file.
        EXPECT_EQ(written, 1200u);
        ASSERT_EQ(exporter->CloseWriter(), S_OK);
    }
    EXPECT_FALSE(fs::exists(Path("song.wav")));
    for (uint32_t channel = 0; channel < 2; ++channel) {
        // The channel number is put before the extension and starts at 1: song_1.wav holds channel
        // 0.
        const std::string name = Path("song_" + std::to_string(channel + 1) + ".wav");
        SCOPED_TRACE(name);
        const auto w = Parse(name);
        ASSERT_TRUE(w.valid) << w.error;
        EXPECT_EQ(w.Find("fmt ")->data.size(), 16u);
        EXPECT_EQ(w.Channels(), 1);
        EXPECT_EQ(w.BlockAlign(), 2);
        EXPECT_EQ(w.ByteRate(), 88200u);
        std::vector<int16_t> expected;
        // Picks one channel out of the interleaved input: for channel 1 the indices are 1, 3, 5
        // and so on.
        for (uint32_t i = 0; i < 300; ++i) expected.push_back(frames[2 * i + channel]);
        EXPECT_EQ(w.Samples(), expected);
    }
    for (const char* stale : {"song_1.HDP", "song_1.H0", "song_2.HDP", "song_2.H0"})
        EXPECT_FALSE(fs::exists(Path(stale))) << stale;
    EXPECT_TRUE(fs::exists(Path("song.H0")));
}

TEST_F(WaveExport, RefusesFormatsItCannotWriteAndASecondOpen) {
    ExporterRef exporter;
    const std::string file = Path("x.wav");
    // A missing format is E_FAIL, whereas a format that is present but can't be written is
    // E_INVALIDARG.
    EXPECT_EQ(exporter->InitWriter(file.c_str(), nullptr, 0, nullptr, 0), E_FAIL);
    for (const AudioWaveFormat& bad : {Pcm(2, 44100, 24), Pcm(2, 44100, 8), Pcm(3), Pcm(4), Pcm(0)})
        EXPECT_EQ(exporter->InitWriter(file.c_str(), nullptr, 0, &bad, 0), E_INVALIDARG) << bad.channels << "/" << bad.bitsPerSample;
    // A refused format must leave no file behind, not even an empty one.
    EXPECT_FALSE(fs::exists(file));
    const AudioWaveFormat format = Pcm(2);
    // The same exporter is used on purpose: the refusals above must not keep it from opening a
    // file afterwards.
    ASSERT_EQ(exporter->InitWriter(file.c_str(), nullptr, 0, &format, 0), S_OK);
    // The second open fails without disturbing the first, which is still closed and parsed below.
    EXPECT_EQ(exporter->InitWriter(Path("y.wav").c_str(), nullptr, 0, &format, 0), E_FAIL);
    EXPECT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 0, nullptr, 1, nullptr, 0), E_POINTER);
    const WaveExportStatus other{6, 44100, 1};
    EXPECT_EQ(exporter->SetStatus(&other, sizeof other, 0), E_FAIL);  // not while the file is open
    // Still 2, so the refused status block was not partly applied.
    EXPECT_EQ(exporter->Channels(), 2u);
    EXPECT_EQ(exporter->CloseWriter(), S_OK);
    // No audio was ever accepted, yet closing must still produce a file with both its fmt and data
    // chunks.
    EXPECT_TRUE(Parse(file).valid);
}

TEST_F(WaveExport, AnalysisPassMeasuresTheFirstTwoChannelsAndWritesNothing) {
    ExporterRef exporter;
    const AudioWaveFormat format = Pcm(6);
    ASSERT_EQ(exporter->SetSource(&format, sizeof format, 1, 0, nullptr), S_OK);
    // The analysis flag is passed both here and with each buffer; the path is given as usual, but
    // no file may appear there.
    ASSERT_EQ(exporter->InitWriter(Path("a.wav").c_str(), nullptr, 0, &format, kExportAnalysisPass), S_OK);
    // Four frames of six channels. An index is frame * 6 + channel, so 7 is the right channel of
    // frame 1, 14 the centre of frame 2 and 18 the left of frame 3.
    std::vector<int16_t> frames(6 * 4, 0);
    frames[0] = 1200;
    // Its magnitude, 32768, doesn't fit a signed 16-bit value, so the peak must be taken in a
    // wider type.
    frames[6 + 1] = -32768;  // the right channel's loudest sample
    frames[12 + 2] = 32000;  // the centre channel is not measured
    // Beats the 1200 above only by magnitude, which shows that negative samples count towards the
    // peak.
    frames[18] = -1300;
    uint32_t written = 0;
    ASSERT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 0, frames.data(), 4, &written, kExportAnalysisPass), S_OK);
    // The bytes are reported as consumed, 4 frames * 12, although nothing reaches the disk.
    EXPECT_EQ(written, 48u);
    ASSERT_EQ(exporter->CloseWriter(), S_OK);
    EXPECT_FALSE(fs::exists(Path("a.wav")));
    double left = 0, right = 0;
    // The peaks come from a free function, not from the exporter, and are read after CloseWriter.
    GetLastWaveExportPeaks(&left, &right);
    EXPECT_EQ(left, 1300.0);
    EXPECT_EQ(right, 32768.0);
    // Either result may be left out; the call only has to return.
    GetLastWaveExportPeaks(nullptr, nullptr);
}

TEST_F(WaveExport, RefusesToPassItsSizeLimitAndStillFinalisesTheFile) {
    ExporterRef exporter;
    const std::string file = Path("split.wav");
    const AudioWaveFormat format = Pcm(2);
    ASSERT_EQ(exporter->InitWriter(file.c_str(), nullptr, 0, &format, 0), S_OK);
    // 44 bytes are the headers of a plain file (12 + 24 + 8) and 4000 are 1000 stereo frames of 4
    // bytes, so the first write fills the limit exactly and is still accepted.
    exporter->SetFileSizeLimit(44 + 4000);
    const std::vector<int16_t> frames = Frames(1000, 2);
    uint32_t written = 0;
    EXPECT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 0, frames.data(), 1000, &written, 0), S_OK);
    // One more frame would pass the limit. It is refused whole, with a written count of 0, and the
    // audio already written stays intact.
    EXPECT_EQ(exporter->WriteAudioBuffer(kExportUnitSamples, 1000, frames.data(), 1, &written, 0), E_FAIL);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(exporter->CloseWriter(), S_OK);
    const auto w = Parse(file);
    ASSERT_TRUE(w.valid) << w.error;
    EXPECT_EQ(w.Samples(), frames);
}

TEST_F(WaveExport, StatusBlockInterfacesAndModuleDescription) {
    ExporterRef exporter;
    int64_t size = 0;
    EXPECT_EQ(exporter->GetStatus(nullptr, nullptr, 0), E_POINTER);
    // Without a buffer the call only reports the size of the block.
    EXPECT_EQ(exporter->GetStatus(nullptr, &size, 0), S_OK);
    EXPECT_EQ(size, 12);
    WaveExportStatus status{};
    // On input the size must match exactly; one byte less is refused.
    size = 11;
    EXPECT_EQ(exporter->GetStatus(&status, &size, 0), E_INVALIDARG);
    // The descriptor {size, 1}: its reserved word must be 0.
    size = 12 + (int64_t{1} << 32);
    EXPECT_EQ(exporter->GetStatus(&status, &size, 0), E_INVALIDARG);
    size = 12;
    // Nothing has been set yet, so these are a new exporter's own values.
    ASSERT_EQ(exporter->GetStatus(&status, &size, 0), S_OK);
    EXPECT_EQ(status.channels, 2u);
    EXPECT_EQ(status.sampleRate, 44100u);
    EXPECT_EQ(status.oneFilePerChannel, 0u);
    EXPECT_EQ(exporter->SetStatus(&status, 11, 0), E_FAIL);
    EXPECT_EQ(exporter->SetStatus(nullptr, 12, 0), E_FAIL);
    EXPECT_EQ(exporter->SetStatus(&status, sizeof status, 1), E_FAIL);  // flags must be 0
    EXPECT_EQ(exporter->SetStatus(nullptr, 0, kStatusResetToDefaults), E_FAIL);  // no defaults to go back to
    EXPECT_EQ(exporter->SetNotify(nullptr), E_NOTIMPL);
    EXPECT_EQ(exporter->ShowSettingsDialog(nullptr, nullptr, 0, 0), E_FAIL);
    EXPECT_EQ(exporter->GetSubObjects(nullptr, 0), E_FAIL);

    void* out = nullptr;
    EXPECT_EQ(exporter->QueryInterface(IID_IQZStatus, nullptr), E_POINTER);
    EXPECT_EQ(exporter->QueryInterface(IID_IQZBasicAudioReader, &out), E_NOINTERFACE);
    EXPECT_EQ(out, nullptr);
    for (const IID& iid : {IID_IUnknown, IID_IQZVideoExport, IID_IQZStatus, IID_IQZExportSettings}) {
        ASSERT_EQ(exporter->QueryInterface(iid, &out), S_OK);
        // Each successful query adds a reference, which has to be given back here.
        static_cast<IUnknown*>(out)->Release();
    }

    const WaveExportStatus six{6, 48000, 0};
    ASSERT_EQ(exporter->SetStatus(&six, sizeof six, 0), S_OK);
    MediaFormatInfo info;
    // Filling the record with junk shows which bytes the call really writes; the mask is set
    // afterwards because it is read as the request.
    std::memset(&info, 0xCC, sizeof info);
    info.mask = kFormatGroupsAll;
    EXPECT_EQ(exporter->GetExportInfo(nullptr, nullptr), E_POINTER);
    ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.size, 608u);
    // 459 is 0x1CB: the 0x4B answered from the first seven groups plus the 0x180 of the two above
    // them.
    EXPECT_EQ(info.mask, 459u);
    EXPECT_EQ(info.formatCode, 0x800000u);
    EXPECT_EQ(info.properties, 2u);
    EXPECT_EQ(info.frameRate, 25.0);
    EXPECT_STREQ(info.description, "WAV Export");
    EXPECT_STREQ(info.extension, "wav");
    EXPECT_EQ(info.audioChannels, 6);
    // Follows the status set above: six channels of 2 bytes make a block of 12, times 48000.
    EXPECT_EQ(info.audioAverageBytesPerSecond, 48000u * 12);
    EXPECT_EQ(info.audioBlockAlign, 12);
    EXPECT_EQ(info.description[100], 0);  // cleared first
}

// The groups asked for: a mask of 0 means the first seven groups only,
// exactly 0x01 only the format code; the mask answers what was filled.
TEST(WaveExporterContract, TheMaskAsksForGroupsAndAnswersTheFilledOnes) {
    CWAVExport* exporter = CWAVExport::Create();
    struct Case {
        uint32_t asked;
        uint32_t filled;
    };
    // Of the first seven groups only 0x4B (0x40, 0x08, 0x02 and 0x01) can be filled. Asking just
    // for 0x04 therefore still succeeds, with an empty mask.
    const Case cases[] = {{0, 0x4B}, {0x01, 0x01}, {0x7F, 0x4B}, {0x180, 0x180}, {0x04, 0}};
    for (const Case& c : cases) {
        MediaFormatInfo info = MakeFormatRequest(c.asked);
        ASSERT_EQ(exporter->GetExportInfo(&info, nullptr), S_OK) << c.asked;
        EXPECT_EQ(info.mask, c.filled) << c.asked;
        // The fields of a group that was not filled have to stay zero.
        EXPECT_EQ(info.formatCode, (c.filled & kFormatGroupCode) != 0 ? kExportFormatWav : 0u) << c.asked;
        EXPECT_EQ(info.description[0] != 0, (c.filled & kFormatGroupDescription) != 0) << c.asked;
        EXPECT_EQ(info.audioChannels != 0, (c.filled & kFormatGroupAudio) != 0) << c.asked;
    }
    // No private block: a descriptor {null, 0} or of a wrong size learns 0.
    PrivateBlockDescriptor none{nullptr, 0};
    // The format record may be null when a private block is asked for; only both being null is
    // E_POINTER.
    EXPECT_EQ(exporter->GetExportInfo(nullptr, &none), S_OK);
    EXPECT_EQ(none.size, 0u);
    int32_t block = 7;
    PrivateBlockDescriptor wrong{&block, 4};
    EXPECT_EQ(exporter->GetExportInfo(nullptr, &wrong), S_OK);
    EXPECT_EQ(wrong.data, nullptr);
    EXPECT_EQ(wrong.size, 0u);
    // The caller's memory is untouched, though the descriptor's pointer to it was cleared.
    EXPECT_EQ(block, 7);
    exporter->Release();
}

// Settings by group: an unsupported group or operation is E_FAIL, a null
// record E_POINTER, an unacceptable value S_FALSE and nothing changed.
TEST(WaveExporterContract, DoWithSettingsChecksGetsAndSets) {
    CWAVExport* exporter = CWAVExport::Create();
    ExportFormatSettings s = MakeFormatSettings();
    // The second argument joins a settings group and an operation in one word.
    EXPECT_EQ(exporter->DoWithSettings(nullptr, kSettingsGroupSampleRate | kSettingsGet), E_POINTER);
    EXPECT_EQ(exporter->DoWithSettings(&s, kSettingsGroupAspect | kSettingsCheck), E_FAIL);
    EXPECT_EQ(exporter->DoWithSettings(&s, kSettingsGroupSampleRate | 3), E_FAIL);
    ASSERT_EQ(exporter->DoWithSettings(&s, kSettingsGroupSampleRate | kSettingsGet), S_OK);
    EXPECT_EQ(s.sampleRate, 44100u);
    EXPECT_EQ(s.groups, kSettingsGroupSampleRate);
    s.sampleRate = 1000;
    EXPECT_EQ(exporter->DoWithSettings(&s, kSettingsGroupSampleRate | kSettingsCheck), S_FALSE);
    // Set refuses what Check refuses, and the rate read back below is still the old one.
    EXPECT_EQ(exporter->DoWithSettings(&s, kSettingsGroupSampleRate | kSettingsSet), S_FALSE);
    EXPECT_EQ(exporter->SampleRate(), 44100u);
    s.channels = 6;
    // The record still holds the refused rate of 1000. Set succeeds because it looks only at the
    // group named in the call.
    ASSERT_EQ(exporter->DoWithSettings(&s, kSettingsGroupChannels | kSettingsSet), S_OK);
    EXPECT_EQ(exporter->Channels(), 6u);
    exporter->Release();
}

class WaveExportSource : public projekt_test::ProjektFixture {
protected:
    void TearDown() override {
        // Resets the global defaults as the other fixture does, before the project fixture tears
        // down its own state.
        SetExportAudioDefaults(ExportAudioSettings{});
        ProjektFixture::TearDown();
    }
};

TEST_F(WaveExportSource, ProjectsDefaultsAndTheSurroundQuestion) {
    ProjektParams v = VirtualParams("Movie");
    ProjektInfo* movie = CreateProjekt(&v, 0);
    ASSERT_NE(movie, nullptr);
    // The rate the exporter is expected to take from the project when no override is on.
    movie->pi_Periods = 32000;
    ExporterRef exporter;
    RequesterFixture requesters;

    // Without surround: stereo at the project's rate, no question.
    EXPECT_EQ(exporter->SetSource(movie, sizeof(ProjektInfo), 1, 0, nullptr), S_OK);
    EXPECT_EQ(exporter->Channels(), 2u);
    EXPECT_EQ(exporter->SampleRate(), 32000u);
    EXPECT_TRUE(requesters.ui().Shown().empty());

    // The two rates differ so that the results tell them apart: 22050 is the override used with
    // flag 1, 96000 the default used with flag 0.
    ExportAudioSettings defaults;
    defaults.overrideOn = true;
    defaults.overrideRate = 22050;
    defaults.sampleRate = 96000;
    SetExportAudioDefaults(defaults);
    SetSurroundActive(movie, true);
    struct Answer {
        RequesterAction action;
        HRESULT result;
        uint32_t channels;
    };
    // Buttons count from 1 in the order checked below, so 1 is surround and 3 is stereo. The
    // cancelled round comes last and finds 2 channels, as the stereo answer left them.
    for (const Answer& a : {Answer{RequesterAction::Press(1), S_OK, 6}, Answer{RequesterAction::Press(3), S_OK, 2},
                            Answer{RequesterAction::Escape(), kExportCancelled, 2}}) {
        // The answer is queued first because the question is asked inside SetSource.
        requesters.ui().Script(a.action);
        EXPECT_EQ(exporter->SetSource(movie, sizeof(ProjektInfo), 1, 0, nullptr), a.result);
        EXPECT_EQ(exporter->Channels(), a.channels);
        EXPECT_EQ(exporter->SampleRate(), 22050u);
    }
    ASSERT_FALSE(requesters.ui().Shown().empty());
    EXPECT_EQ(requesters.ui().Shown().back().buttons, (std::vector<std::string>{"5.1 Surround", "Cancel", "Stereo"}));

    // Flag 0: the defaults, surround channels for a surround arrangement.
    EXPECT_EQ(exporter->SetSource(movie, sizeof(ProjektInfo), 0, 0, nullptr), S_OK);
    EXPECT_EQ(exporter->Channels(), 6u);
    EXPECT_EQ(exporter->SampleRate(), 96000u);
    // With flag 0 a source is optional; without one there is no surround arrangement, so the
    // channels fall back to 2.
    EXPECT_EQ(exporter->SetSource(nullptr, 0, 0, 0, nullptr), S_OK);
    EXPECT_EQ(exporter->Channels(), 2u);

    // What is not an arrangement is not taken.
    const std::string folder = TempFolder();
    ProjektParams w = WaveParams("wave", folder.c_str(), SI_FLAG_RAM, 1, 100);
    ProjektInfo* wave = CreateProjekt(&w, CPO_NO_OVERVIEWS);
    ASSERT_NE(wave, nullptr);
    // A project of the wrong kind, a null source and a size that doesn't fit all get the same
    // E_PENDING.
    EXPECT_EQ(exporter->SetSource(wave, sizeof(ProjektInfo), 1, 0, nullptr), E_PENDING);
    EXPECT_EQ(exporter->SetSource(nullptr, 18, 1, 0, nullptr), E_PENDING);
    EXPECT_EQ(exporter->SetSource(movie, 7, 1, 0, nullptr), E_PENDING);
}

}  // namespace wave_exporter_test
