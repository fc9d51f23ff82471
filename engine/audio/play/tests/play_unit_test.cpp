// Play unit 0 playing wave projects and raw PCM through the buffer queue:
// the fill of one buffer (loop, once, backwards), whole playbacks into a WAV
// file compared sample by sample, the play clock on the null device with a
// virtual clock, refused starts and the device fallback.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "engine/audio/play/tests/play_test_support.h"
#include "engine/audio/play/midi_sync.h"
#include "engine/audio/play/play_questions_ui.h"
#include "platform/audio/devices.h"
#include "platform/midi/midi_port.h"
#include "platform/ui/window.h"
#include "model/records/sample_memory_playback.h"

namespace play_test {
namespace {

// Drives one buffer fill by hand, without StartPlayback or an output device: Prepared sets unit 0
// up on a project, then Mix runs the two steps of a fill and hands back the samples. The tests
// further down that play whole projects go through a sink and the message pump instead.
class PlayUnitTest : public PlayFixture {
protected:
    // Unit 0 prepared on the project without a device, ready to fill.
    PlayUnit* Prepared(ProjektInfo* pi) {
        PlayUnit* pu = &PlayUnits()[0];
        EXPECT_TRUE(PreparePlayUnit(pu, pi, -1, nullptr));
        // The position need not lie in the play range. Two of the tests set a range starting at
        // 500 or 1000 and still expect the first mixed frame to be the range's left edge.
        pu->pu_Position = 0;
        pu->pu_MixIndex = 100;
        return pu;
    }
    // Usable only while the unit runs at 16 bits: the vector holds two bytes a sample, and a
    // 24-bit fill writes three, past its end. The test of 24-bit output therefore repeats these
    // steps with a byte buffer.
    static std::vector<int16_t> Mix(PlayUnit* pu) {
        // Asks for a full buffer. The vector below is sized from this count as it stands after
        // PrepareMixBuffer.
        pu->pu_BufferSamples = pu->pu_FillSamples;
        EXPECT_NE(PrepareMixBuffer(pu), 0);
        std::vector<int16_t> out(static_cast<size_t>(pu->pu_BufferSamples * pu->pu_Channels));
        EXPECT_EQ(MixPlayBuffer(pu, true, reinterpret_cast<uint8_t*>(out.data())), 1);
        return out;
    }
};

// The range is shorter than the buffer, so one fill has to wrap several times. Mode 0 loops from
// ri_Left up to ri_Right, the right edge not included: output frame 1000 is project frame 500
// again, not 1500.
TEST_F(PlayUnitTest, LoopOfAThousandFramesFillsAFourThousandFrameBuffer) {
    ProjektInfo* pi = RamProject(5000, 2);
    ASSERT_NE(pi, nullptr);
    pi->pi_RangeInfo.ri_Left = 500;
    pi->pi_RangeInfo.ri_Right = 1500;
    SetProjectPlayMode(pi, 0);
    PlayUnit* pu = Prepared(pi);
    ASSERT_EQ(pu->pu_FillSamples, 4096);
    const std::vector<int16_t> out = Mix(pu);
    for (int64_t f = 0; f < 4096; ++f) {
        ASSERT_EQ(out[f * 2], RampValue(500 + f % 1000, 0)) << f;
        ASSERT_EQ(out[f * 2 + 1], RampValue(500 + f % 1000, 1)) << f;
    }
    // 4096 frames are four rounds of 1000 and 96 more, so the next frame to play is 500 + 96 =
    // 596. A loop has no end to reach, hence the end stage of 0.
    EXPECT_EQ(pu->pu_Position, 596);
    EXPECT_EQ(pu->pu_EndStage, 0);
}

// A thousand frames of material meet a buffer of 4096, and the other 3096 must come out as zeros.
// Frame 2000 of the ramp is 2000 * 7 - 15000 = -1000, so a fill that ran on past the right edge
// would show at once.
TEST_F(PlayUnitTest, PlayOnceEndsWithZerosAndMarksTheEnd) {
    ProjektInfo* pi = RamProject(3000, 1);
    pi->pi_RangeInfo.ri_Left = 1000;
    pi->pi_RangeInfo.ri_Right = 2000;
    SetProjectPlayMode(pi, PLAY_MODE_ONCE);
    PlayUnit* pu = Prepared(pi);
    ASSERT_EQ(pu->pu_Channels, 1);
    const std::vector<int16_t> out = Mix(pu);
    for (int64_t f = 0; f < 1000; ++f) ASSERT_EQ(out[f], RampValue(1000 + f, 0));
    for (int64_t f = 1000; f < 4096; ++f) ASSERT_EQ(out[f], 0);
    EXPECT_EQ(pu->pu_EndStage, 1);
}

// Only the order of frames turns round; within a frame left still comes before right. Output frame
// 0 is project frame 2999, frame 2999 is project frame 0, and frame 3000 starts again at 2999.
TEST_F(PlayUnitTest, BackwardsPlaysTheFramesInReverseAndLoopsFromTheEnd) {
    ProjektInfo* pi = RamProject(3000, 2);
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = 3000;
    SetProjectPlayMode(pi, PLAY_MODE_BACKWARDS);
    PlayUnit* pu = Prepared(pi);
    const std::vector<int16_t> out = Mix(pu);
    for (int64_t f = 0; f < 4096; ++f) {
        const int64_t src = 2999 - f % 3000;
        ASSERT_EQ(out[f * 2], RampValue(src, 0)) << f;
        ASSERT_EQ(out[f * 2 + 1], RampValue(src, 1)) << f;
    }
    // The first pass takes 3000 frames and the second 1096, ending with project frame 1904. Going
    // backwards the position is the edge above the next frame, so 1904 means that 1903 comes next.
    EXPECT_EQ(pu->pu_Position, 3000 - (4096 - 3000));
}

TEST_F(PlayUnitTest, TwentyFourBitOutputKeepsTheSampleInTheHighBytes) {
    // The fixture has asked for 16 bits. Flags of 0 lift that, and the unit comes out with 24.
    SetOutputBitDepthFlags(0);
    ProjektInfo* pi = RamProject(5000, 2);
    SetProjectPlayMode(pi, 5);
    PlayUnit* pu = Prepared(pi);
    ASSERT_EQ(pu->pu_Bits, 24);
    // Three bytes for each of two channels make a block of 6. Dividing the 24576 bytes by 4 would
    // give 6144 frames instead of 4096.
    ASSERT_EQ(pu->pu_BufferBytes, 4096 * 6);
    EXPECT_EQ(BytesToFrames(pu, pu->pu_BufferBytes), 4096);  // block alignment, never bytes / 4
    std::vector<uint8_t> out(static_cast<size_t>(pu->pu_BufferBytes));
    pu->pu_BufferSamples = pu->pu_FillSamples;
    ASSERT_NE(PrepareMixBuffer(pu), 0);
    ASSERT_EQ(MixPlayBuffer(pu, true, out.data()), 1);
    // Left and right of the first frame and right of the last: sample 8191 belongs to frame 8191 /
    // 2 = 4095, channel 1.
    for (int64_t i : {0, 1, 4095 * 2 + 1}) {
        // Puts three little-endian bytes together; the shift up and back down by 8 copies bit 23
        // into the top byte, which negative samples need. The first one is -15000, expected here
        // as -15000 * 256 = -3840000.
        const int32_t v = static_cast<int32_t>(out[i * 3] | out[i * 3 + 1] << 8 | out[i * 3 + 2] << 16) << 8 >> 8;
        EXPECT_EQ(v, RampValue(i / 2, static_cast<int32_t>(i % 2)) * 256);
    }
}

// The play mode is a word of the project record: a record made later at the
// address of a freed one starts without a mode.
TEST(PlayModeTest, TheModeGoesWithTheProjectRecord) {
    // Zero-filled, as the project allocator hands records out.
    alignas(ProjektInfo) static unsigned char storage[sizeof(ProjektInfo)];
    std::memset(storage, 0, sizeof storage);
    auto* first = reinterpret_cast<ProjektInfo*>(storage);
    // The default is added to the bits already there and does not replace them: 0x48 | 0x05 =
    // 0x4D.
    SetProjectPlayMode(first, 0x48);
    SelectDefaultPlayMode(first);
    EXPECT_EQ(GetProjectPlayMode(first), 0x4Du);
    // Freed, and a new record made at the same address.
    std::memset(storage, 0, sizeof storage);
    // A mode remembered by the record's address, outside the record, would still read 0x4D here.
    EXPECT_EQ(GetProjectPlayMode(first), 0u);
    EXPECT_EQ(GetProjectPlayMode(nullptr), 0u);
    SetProjectPlayMode(nullptr, 5);  // nothing to keep it in
}

// Mode 5 takes the whole project whatever the range, and mode 0 puts swapped edges in order.
// Outside the range, forward play gets the part before it, 0 to 1000, and backward play the part
// after it, 2000 to the project's end.
TEST(PlayRangeTest, RangesByMode) {
    // At 44100 frames a second this is two seconds. Mode 4096 ends at the right edge, so it starts
    // at 100000 - 88200 = 11800; mode 2048 would start at 44100 - 88200, below zero, and is held
    // at 0.
    SetPreListenFrames(88200);
    ProjektInfo pi{};
    pi.pi_Size = 441000;
    struct Case {
        uint32_t mode;
        int64_t a, b, start, end;
    } cases[] = {
        {5, 1000, 2000, 0, 441000},
        {0, 2000, 1000, 1000, 2000},
        {2048, 44100, 100000, 0, 44100},           // two seconds of pre-listen before a range at one second
        {512, 44100, 100000, 44100, 132300},
        {1024, 44100, 100000, 100000, 188200},
        {4096, 44100, 100000, 11800, 100000},
        {PLAY_MODE_OUTSIDE, 1000, 2000, 0, 1000},
        {PLAY_MODE_OUTSIDE | PLAY_MODE_BACKWARDS, 1000, 2000, 2000, 441000},
    };
    for (const Case& c : cases) {
        // No case expects -1, so an edge that was left unwritten fails the comparison.
        int64_t s = -1, e = -1;
        GetRangeToPlay(&pi, c.a, c.b, c.mode, s, e);
        EXPECT_EQ(s, c.start) << c.mode;
        EXPECT_EQ(e, c.end) << c.mode;
    }
    // The pre-listen length is shared state and this is a plain TEST without the fixture's
    // TearDown, so it is put back here.
    SetPreListenFrames(0);
}

TEST(PlayRangeTest, ReversingFramesKeepsLeftBeforeRight) {
    int16_t stereo[8] = {1, -1, 2, -2, 3, -3, 4, -4};
    // The count is in samples, not frames: 8 values are four stereo frames. For the mono call
    // below the two are the same, 3 samples in 9 bytes.
    ReverseFrames16Stereo(stereo, 8);
    EXPECT_EQ(std::vector<int16_t>(stereo, stereo + 8), (std::vector<int16_t>{4, -4, 3, -3, 2, -2, 1, -1}));
    uint8_t packed[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ReverseFrames24Mono(packed, 3);
    EXPECT_EQ(std::vector<uint8_t>(packed, packed + 9), (std::vector<uint8_t>{7, 8, 9, 4, 5, 6, 1, 2, 3}));
    ReverseFrames32Stereo(nullptr, 4);  // nothing happens
}

// --- Whole playbacks ----------------------------------------------------------

TEST_F(PlayUnitTest, WaveProjectPlaysOnceIntoAWavFileSampleExactly) {
    // Both projects hold the same ramp, so the RAM and the file-backed way of reading are held to
    // the same bytes.
    for (bool fileBacked : {false, true}) {
        SCOPED_TRACE(fileBacked ? "file-backed" : "RAM");
        ProjektInfo* pi = fileBacked ? FileProject(10000, 2) : RamProject(10000, 2);
        ASSERT_NE(pi, nullptr);
        pi->pi_RangeInfo.ri_Left = 0;
        pi->pi_RangeInfo.ri_Right = 10000;
        SetProjectPlayMode(pi, PLAY_MODE_ONCE);
        const std::string out = UseWavFileDevice(fileBacked ? "file.wav" : "ram.wav");
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        EXPECT_TRUE(IsPlayingNow(pi, 0));
        EXPECT_EQ(GetPlayingProjectNow(), pi);
        EndWatcher w;
        // The wait also does the engine's work: it pumps the buffer-done messages of this thread
        // and then looks for the end message.
        ASSERT_TRUE(w.WaitForEnd(5000));
        EXPECT_EQ(w.endedProject, pi);
        EXPECT_FALSE(IsPlayingNow(nullptr, 0));
        CloseAllWaveOut();  // finishes the file
        const std::string data = WavData(ReadWholeFile(out));
        // 10000 frames of two 16-bit channels are 40000 bytes. The file may be longer because
        // whole buffers are sent, and what follows the material must be zero.
        ASSERT_GE(data.size(), 10000u * 4);
        EXPECT_TRUE(data.compare(0, 40000, RampBytes(10000, 2)) == 0);
        EXPECT_EQ(data.find_first_not_of('\0', 40000), std::string::npos);  // silence after the end
        EXPECT_EQ(GetProjectPlayMode(pi), PLAY_MODE_ONCE);  // bit 8 survives the stop
        EXPECT_EQ(GetPlayingProjectNow(), pi);                // and it is still the played project
        DeleteProjekt(pi);
        // A project made after the delete (often at the same address) is not the played one.
        ProjektInfo* later = RamProject(100, 2);
        // Without this check a failed creation would let the next line pass without a second
        // project to test against.
        ASSERT_NE(later, nullptr);
        EXPECT_EQ(GetPlayingProjectNow(), nullptr);
        DeleteProjekt(later);
    }
}

TEST_F(PlayUnitTest, ASecondStartChangesNothingAndAStopKeepsOnlyBitEight) {
    ProjektInfo* pi = RamProject(100000, 1);
    SetProjectPlayMode(pi, 0x10 | 0x40 | 0x80 | 0x5);
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    // The four buffers are filled and sent before StartPlayback returns, so the count is exact
    // before a single message is pumped.
    EXPECT_EQ(PlayUnits()[0].pu_SentFrames, 4 * 4096);
    // Played on a while: a start that began again would send the first buffers anew and
    // put the play position back to the start.
    for (int i = 0; i < 100 && PlayUnits()[0].pu_SentFrames == 4 * 4096; ++i) {
        // 100 ms are 4410 frames at 44100, more than one buffer of 4096, so a step gives the null
        // device time to finish a buffer and the pump the chance to refill it. The loop ends with
        // the first refill.
        plat::clock::Advance(100);
        PumpWaveOutDone(20);
    }
    const int64_t sent = PlayUnits()[0].pu_SentFrames;
    const int64_t position = GetPlayPosition();
    // Proves that playback has moved on. Were both values still those of the start, the
    // comparisons after the second StartPlayback could not tell a restart from a call that did
    // nothing.
    ASSERT_GT(sent, 4 * 4096);
    ASSERT_GT(position, 0);
    EXPECT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(PlayUnits()[0].pu_SentFrames, sent);
    EXPECT_GE(GetPlayPosition(), position);
    EXPECT_EQ(PlayUnits()[0].pu_State, PU_STATE_PLAYING);
    StopPlaybackNow(0);
    EXPECT_FALSE(IsPlayingNow(pi, 0));
    // The mode set above is 0xD5, which lacks bit 8, so nothing is left of it. In the second round
    // 0x18 has the bit, and 0x08 remains.
    EXPECT_EQ(GetProjectPlayMode(pi), 0u);
    SetProjectPlayMode(pi, 0x18);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    StopPlaybackNow(0);
    EXPECT_EQ(GetProjectPlayMode(pi), PLAY_MODE_ONCE);
}

TEST_F(PlayUnitTest, PlayPositionFollowsTheVirtualClockAndNeverGoesBack) {
    // At 48000 Hz the 441000 frames last over nine seconds, so the end is not reached during the
    // 255 ms stepped through below.
    ProjektInfo* pi = RamProject(441000, 2, 48000);
    SetProjectPlayMode(pi, 5);
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(GetPlayPosition(), 0);
    int64_t last = 0;
    for (DWORD step : {10u, 20u, 40u, 85u, 100u}) {
        plat::clock::Advance(step);
        // Finished buffers are handled here, which can re-anchor the clock on the device's
        // position. The position read next must still not be below the last one.
        PumpWaveOutDone(2);
        const int64_t pos = GetPlayPosition();
        EXPECT_GE(pos, last);
        last = pos;
    }
    // Without re-anchoring the clock is 48 samples a millisecond since the start.
    EXPECT_LE(last, 48 * 255);
    // 48 * 255 is 12240, the sum of the steps in samples. Anchoring may leave the clock behind
    // that, here by one buffer at most: 8144.
    EXPECT_GE(last, 48 * 255 - 4096);
    StopPlaybackNow(0);
}

TEST(PlayClockTest, AnchorsOnTheDevicePositionOnlyPastOneHundredTwentySamples) {
    plat::clock::UseVirtual(true);
    // At a rate of 1000 one millisecond is one sample, so the advances below can be read directly
    // as positions.
    ResetPlayClock(1000);
    plat::clock::Advance(100);
    EXPECT_EQ(GetPlayPosition(), 100);
    AnchorPlayClock(100, 1000, 4096);  // the first report only remembers the position
    EXPECT_EQ(GetPlayPosition(), 100);
    AnchorPlayClock(90, 1000, 4096);   // the device is behind, but no anchor was past 120 yet
    EXPECT_EQ(GetPlayPosition(), 100);
    AnchorPlayClock(500, 1000, 4096);  // remembered, still not anchored
    EXPECT_EQ(GetPlayPosition(), 100);
    AnchorPlayClock(500, 1000, 4096);  // the last one was past 120: the clock follows the device
    EXPECT_EQ(GetPlayPosition(), 500);
    plat::clock::Advance(10);
    EXPECT_EQ(GetPlayPosition(), 510);
    AnchorPlayClock(50, 1000, 4096);   // a reset device: last position + one buffer
    // The base is 500, the last position the device reported, not the 510 the clock had reached:
    // 500 + 4096 = 4596.
    EXPECT_EQ(GetPlayPosition(), 500 + 4096);
    AnchorPlayClock(5000, 1000, 4096);
    plat::clock::Advance(1);
    EXPECT_EQ(GetPlayPosition(), 5001);
    // A clock reset lets the position start again from 0.
    ResetPlayClock(1000);
    // Never going back holds only between resets; after one, 0 is allowed although 5001 was
    // reported before.
    EXPECT_EQ(GetPlayPosition(), 0);
    plat::clock::UseVirtual(false);
}

TEST_F(PlayUnitTest, RawPcmPreviewPlaysTheFileBytes) {
    struct Case {
        int32_t channels, bits, fileCount;
    } cases[] = {{2, 16, 1}, {6, 16, 1}, {2, 24, 1}, {2, 16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.bits) + " bits, " +
                     std::to_string(c.fileCount) + " files");
        const int32_t width = c.bits / 8;
        const int64_t frames = 20000;
        // One interleaved file, or left and right files of one channel each.
        std::string bytes(static_cast<size_t>(frames * c.channels * width), '\0');
        // With i * 31 alone the bytes would repeat every 256. The i / 7 part breaks that, so data
        // shifted by such a block would not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + i / 7);
        PreviewStart start;
        start.kind = 8;
        start.channels = c.channels;
        start.bits = c.bits;
        start.rate = 22050;
        start.fileCount = c.fileCount;
        const int64_t perFile = static_cast<int64_t>(bytes.size()) / c.fileCount;
        for (int f = 0; f < c.fileCount; ++f) {
            std::string part;
            if (c.fileCount == 1) {
                part = bytes;
            } else {
                // Picks channel f out of the interleaved bytes: with 16 bits, frame 3 of file 1 is
                // taken from byte (3 * 2 + 1) * 2 = 14. Playback has to weave the two files back
                // into the original order.
                for (int64_t i = 0; i < frames; ++i) part += bytes.substr(static_cast<size_t>((i * 2 + f) * width), width);
            }
            const std::string pcm = TempPath("preview" + std::to_string(f) + ".raw");
            std::ofstream(pcm, std::ios::binary | std::ios::trunc) << part;
            start.files[f] = ::open(pcm.c_str(), O_RDONLY | O_CLOEXEC);
        }
        // The length is that of one file, not of the set: two 16-bit files of 20000 frames have
        // 40000 bytes each, 80000 together.
        start.bytes = perFile;
        const std::string out = UseWavFileDevice("preview.wav");
        std::string error;
        ASSERT_TRUE(StartPreviewPlaybackNow(start, error)) << error;
        // Frames counted by the block alignment, never bytes / 4.
        EXPECT_EQ(PlayUnits()[0].pu_SentFrames, 4 * 8192);
        EndWatcher w;
        ASSERT_TRUE(w.WaitForEnd(5000));
        AbortPlaybackNow();
        // Closing finishes the WAV file, so it comes before the read; the next case then writes to
        // the same name again.
        CloseAllWaveOut();
        const std::string data = WavData(ReadWholeFile(out));
        ASSERT_GE(data.size(), bytes.size());
        EXPECT_TRUE(data.compare(0, bytes.size(), bytes) == 0);
    }
}

TEST_F(PlayUnitTest, RefusedDeepFormatAsksToForceSixteenBits) {
    // A device that takes only 16-bit samples.
    class SixteenBitOnly : public plat::audio::PcmSink {
    public:
        // Passes everything through to the wrapped sink except Open, which turns down any format
        // other than 16 bits before the inner sink sees it.
        explicit SixteenBitOnly(std::unique_ptr<plat::audio::PcmSink> inner) : inner_(std::move(inner)) {}
        MMRESULT Open(const plat::audio::WaveFormat& f, const plat::audio::SinkSettings& s) override {
            return f.bitsPerSample != 16 ? plat::audio::kBadFormat : inner_->Open(f, s);
        }
        int64_t Write(const void* d, uint32_t n) override { return inner_->Write(d, n); }
        void WaitForRoom(uint32_t ms) override { inner_->WaitForRoom(ms); }
        uint64_t Delay() override { return inner_->Delay(); }
        void Pause(bool on) override { inner_->Pause(on); }
        void Drop() override { inner_->Drop(); }
        void Close() override { inner_->Close(); }
        uint32_t UnderRuns() const override { return inner_->UnderRuns(); }
        plat::audio::SinkSettings Actual() const override { return inner_->Actual(); }

    private:
        std::unique_ptr<plat::audio::PcmSink> inner_;
    };
    SetOutputBitDepthFlags(0);
    const std::string path = TempPath("forced.wav");
    SetPlaySinkFactory([path] { return std::make_unique<SixteenBitOnly>(plat::audio::MakeWavFileSink(path)); });
    struct AlwaysSixteen final : IPlayQuestionsUi {
        bool ForceSixteenBitOutput(const std::string& text) override {
            asked.push_back(text);
            return true;
        }
        std::vector<std::string> asked;
    } questions;
    std::vector<std::string>& asked = questions.asked;
    SetPlayQuestionsUi(&questions);
    ProjektInfo* pi = RamProject(10000, 2);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE | 5);
    // The refused start returns 0 even though the question is answered with yes. The answer only
    // switches the output depth to 16; the caller has to start again, and that second start
    // succeeds without a further question.
    EXPECT_EQ(StartPlayback(pi, 0, 0), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("Cannot open waveform device"), std::string::npos);
    EXPECT_EQ(GetOutputBitDepth(), 16);
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_EQ(PlayUnits()[0].pu_Bits, 16);
    EXPECT_EQ(asked.size(), 1u);
    // The object behind the pointer lives on this test's stack, so it is taken back before the
    // test returns.
    SetPlayQuestionsUi(nullptr);
}

TEST_F(PlayUnitTest, CompletionsReachTheNotifyWindow) {
    int ends = 0;
    // Stands in for the pump of the other tests: the engine's messages arrive at a window, and its
    // handler has to pass the buffer-done ones to OnWaveOutDone for playback to go on.
    HWND window = plat::ui::CreateMessageWindow([&](HWND, UINT message, WPARAM w, LPARAM l) -> LRESULT {
        if (message == kMsgWaveOutDone) return OnWaveOutDone(w, l) ? 1 : 0;
        if (message == kMsgEndOfMaterial) ++ends;
        return 0;
    });
    ASSERT_NE(window, nullptr);
    SetPlayNotifyWindow(window);
    // 20000 frames are more than the four first buffers hold, 16384, so the remaining 3616 can be
    // sent only after a completion has gone through the window.
    ProjektInfo* pi = RamProject(20000, 2);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE | 5);
    UseWavFileDevice("window.wav");
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    for (int i = 0; i < 1000 && ends == 0; ++i) {
        MSG msg;
        while (PeekMessage(&msg, window, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
        plat::clock::Sleep(5);
    }
    EXPECT_EQ(ends, 1);
    // Detached first, so that closing the output does not address messages to a window about to be
    // destroyed.
    SetPlayNotifyWindow(nullptr);
    CloseAllWaveOut();
    DestroyWindow(window);
}

TEST_F(PlayUnitTest, AlsaFilePluginWritesTheWaveWithoutACard) {
    ProjektInfo* pi = RamProject(20000, 2);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE | 5);
    const std::string path = TempPath("alsa-file.wav");
    SetPlaySinkFactory([path] { return plat::audio::MakeAlsaSink("file:FILE=" + path + ",FORMAT=wav"); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EndWatcher w;
    ASSERT_TRUE(w.WaitForEnd(5000));
    CloseAllWaveOut();
    const std::string data = WavData(ReadWholeFile(path));
    // 20000 frames of 4 bytes. As in the window test, they need at least one refill beyond the
    // first four buffers.
    ASSERT_GE(data.size(), 80000u);
    EXPECT_TRUE(data.compare(0, 80000, RampBytes(20000, 2)) == 0);
}

bool g_fillCalls = false;
bool SquareFill(PreviewFillRequest& r) {
    g_fillCalls = true;
    auto* p = static_cast<int16_t*>(r.buffer);
    // The index counts samples, not frames, so a level lasts 64 samples: 32 frames in stereo.
    // Writing int16_t relies on the 16-bit output set by the fixture.
    for (uint32_t i = 0; i < r.frames * static_cast<uint32_t>(r.channels); ++i) p[i] = (i / 64) % 2 ? 1000 : -1000;
    return true;
}

TEST_F(PlayUnitTest, PreviewKindsWithoutAFillAreRefusedNeverPlayedAsSilence) {
    UseWavFileDevice("kind13.wav");
    PreviewStart start;
    start.kind = 13;
    std::string error;
    EXPECT_FALSE(StartPreviewPlaybackNow(start, error));
    EXPECT_NE(error.find("13"), std::string::npos);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    // A refusal must leave the unit free, with state 0, not half started.
    EXPECT_EQ(PlayUnits()[0].pu_State, 0u);
    // Through the model's seam without an engine: refused as well.
    SetPlaybackServices(nullptr);
    EXPECT_FALSE(StartPreviewPlayback(start, error));
    // With a fill the kind plays.
    SetPlaybackServices(&PlaybackEngineServices());
    SetPreviewFillNow(13, &SquareFill);
    g_fillCalls = false;
    EXPECT_TRUE(StartPreviewPlayback(start, error)) << error;
    // Nothing has been pumped yet, so this call came from filling the first buffers inside the
    // start itself.
    EXPECT_TRUE(g_fillCalls);
    EXPECT_TRUE(IsPlaying(nullptr, 0));
    StopPlayback(0);
    EXPECT_FALSE(IsPlaying(nullptr, 0));
    SetPlaybackServices(nullptr);
}

int g_fillsLeft = 0;
bool FailingFill(PreviewFillRequest& r) {
    std::memset(r.buffer, 0, r.bytes);
    // The old value is tested and then lowered: starting from 6, six calls return true and the
    // seventh returns false, as do those after it.
    return g_fillsLeft-- > 0;
}

TEST_F(PlayUnitTest, FillFailingWhilePlayingEndsThePlayback) {
    UseWavFileDevice("failing.wav");
    SetPreviewFillNow(39, &FailingFill);
    g_fillsLeft = 6;  // four to prime, two refills
    PreviewStart start;
    start.kind = 39;
    std::string error;
    ASSERT_TRUE(StartPreviewPlaybackNow(start, error)) << error;
    EndWatcher w;
    // A failed refill ends playback through the same message as the end of the material, so a
    // waiting caller is not left hanging. The reason is found only in the notices.
    ASSERT_TRUE(w.WaitForEnd(5000));
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    const auto notices = PlayEngineNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("could not be filled"), std::string::npos);
}

TEST_F(PlayUnitTest, ArrangementWithoutTheMixerFailsTheStartWithALogLine) {
    ProjektParams p = VirtualParams("arr");
    ProjektInfo* arr = CreateProjekt(&p, CPO_NO_OVERVIEWS);
    ASSERT_NE(arr, nullptr);
    // With a length and the default mode there is a range to play, 0 to 44100, so the start gets
    // as far as filling a buffer, where the mixer is needed.
    arr->pi_Size = 44100;
    SelectDefaultPlayMode(arr);
    UseWavFileDevice("arr.wav");
    // Here the fill fails while the first buffers are prepared, so the start itself returns 0 and
    // the unit is given back. A failure during later refills is reported as an end instead.
    EXPECT_EQ(StartPlayback(arr, 0, 0), 0);
    EXPECT_FALSE(IsPlayingNow(nullptr, 0));
    EXPECT_EQ(PlayUnits()[0].pu_State, 0u);
    const auto notices = PlayEngineNotices();
    ASSERT_FALSE(notices.empty());
    EXPECT_NE(notices.back().find("could not be filled"), std::string::npos);
}

TEST_F(PlayUnitTest, ProjectWithoutTracksIsNotPrepared) {
    ProjektInfo empty{};
    // An all-zero record and a null project are both turned down with false, and StartPlayback
    // answers null with 0, so a caller may pass on a missing project unchecked.
    EXPECT_FALSE(PreparePlayUnit(&PlayUnits()[0], &empty, -1, nullptr));
    EXPECT_FALSE(PreparePlayUnit(&PlayUnits()[0], nullptr, -1, nullptr));
    EXPECT_EQ(StartPlayback(nullptr, 0, 0), 0);
}

TEST_F(PlayUnitTest, BufferCountIsClampedToTen) {
    // Settings below 1 become 1 and those above 10 become 10; values between are used as they are.
    for (auto [set, want] : {std::pair{0, 1}, {4, 4}, {10, 10}, {64, 10}, {-3, 1}}) {
        ProgramSettingsAccess()->PlayBufferNumber = set;
        EXPECT_EQ(ConfiguredPlayBufferCount(), want) << set;
    }
}

TEST_F(PlayUnitTest, MissingDeviceFallsBackToTheNullDeviceAndSaysSoOnce) {
    ProjektInfo* pi = RamProject(100000, 2);
    SetProjectPlayMode(pi, 5);
    plat::clock::UseVirtual(true);
    SetPlayDeviceGuid(plat::audio::DeviceGuid("hw:CARD=NoSuchCard,DEV=7"));
    // Two starts, since a single one could not show that the notice is not repeated.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
        EXPECT_TRUE(PlayUnits()[0].pu_OnNullDevice);
        StopPlaybackNow(0);
    }
    int told = 0;
    for (const std::string& n : PlayEngineNotices()) told += n.empty() ? 0 : 1;
    EXPECT_LE(told, 1);  // at most once per program run (an earlier test may have heard it)
    // The fixture's clean-up does not touch the chosen device, so later tests would otherwise look
    // for the missing card.
    SetPlayDeviceGuid(GUID{});
}

TEST_F(PlayUnitTest, AlsaNullPcmRunsTheRealOpenAndWritePath) {
    for (int32_t bits : {16, 24}) {
        SetOutputBitDepthFlags(bits == 16 ? 16 : 0);
        ProjektInfo* pi = RamProject(20000, 2);
        SetProjectPlayMode(pi, PLAY_MODE_ONCE | 5);
        // ALSA's null PCM accepts and discards samples, so opening, writing and completion run
        // through the ALSA sink without hardware. What was written cannot be compared here, only
        // the bit depth and the arrival of the end.
        SetPlaySinkFactory([] { return plat::audio::MakeAlsaSink("null"); });
        ASSERT_EQ(StartPlayback(pi, 0, 0), 1) << bits;
        EXPECT_EQ(PlayUnits()[0].pu_Bits, bits);
        EndWatcher w;
        EXPECT_TRUE(w.WaitForEnd(5000)) << bits;
        CloseAllWaveOut();
        DeleteProjekt(pi);
    }
}

TEST_F(PlayUnitTest, PlaysOnTheDefaultSoundCard) {
    if (!std::filesystem::exists("/dev/snd")) GTEST_SKIP() << "no sound card here (/dev/snd is missing)";
    // 4410 frames are a tenth of a second and fit into the first buffers. The test can tell that
    // the end came and the clock moved, not what was heard.
    ProjektInfo* pi = RamProject(4410, 2);
    SetProjectPlayMode(pi, PLAY_MODE_ONCE | 5);
    SetPlayDeviceGuid(GUID{});
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EndWatcher w;
    EXPECT_TRUE(w.WaitForEnd(5000));
    EXPECT_GT(GetPlayPosition(), 0);
}

TEST_F(PlayUnitTest, MidiClockRunsWithThePlayUnit) {
    std::atomic<int> clocks{0};
    auto port = plat::midi::MakeLoopback([&](const plat::midi::MidiMessage& m) {
        if (!m.bytes.empty() && m.bytes[0] == plat::midi::kMidiClock) ++clocks;
    });
    ASSERT_EQ(port.in->Start(), plat::audio::kOk);
    SetMidiSyncOutput(port.out.get());
    // Set before the start: the running flag is raised by the play unit when it starts and dropped
    // when it stops, not by this call.
    PlayMidiSync().Set(kSyncSendClock, 120, kTimeCode25, 0);
    ProjektInfo* pi = RamProject(441000, 2);
    SetProjectPlayMode(pi, 5);
    plat::clock::UseVirtual(true);
    SetPlaySinkFactory([] { return plat::audio::MakeNullSink(); });
    ASSERT_EQ(StartPlayback(pi, 0, 0), 1);
    EXPECT_TRUE(PlayMidiSync().Flags() & kSyncRunning);
    for (int i = 0; i < 10; ++i) {
        // Ten steps of 100 ms make one second of play, well inside the ten seconds of the project.
        plat::clock::Advance(100);
        PumpWaveOutDone(5);
    }
    // The refills of that second may still be queued on a loaded machine: let
    // them run (play time stands still meanwhile).
    for (int i = 0; i < 200 && PlayMidiSync().ClocksSent() < 24u; ++i) PumpWaveOutDone(10);
    // MIDI clock is sent 24 times per quarter note, so 24 messages make one beat.
    EXPECT_GE(PlayMidiSync().ClocksSent(), 24u);  // at least a beat in a second of play
    StopPlaybackNow(0);
    EXPECT_FALSE(PlayMidiSync().Flags() & kSyncRunning);
    // The port belongs to this test, so the engine lets go of it before it is stopped and
    // destroyed. Playback has been stopped before that, and the sync settings are then cleared for
    // later tests.
    SetMidiSyncOutput(nullptr);
    PlayMidiSync().Set(0, 120, kTimeCode25, 0);
    port.in->Stop();
}

}  // namespace
}  // namespace play_test
