// The built-in DV exporter over real files: what it writes is a DV AVI that
// FFmpeg reads back frame for frame, half-frames are woven into whole ones
// (a lone last one written whole), coded frames go in unchanged, and its
// settings, parameters and file list answer as the exporter contract says.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "export/dv_export.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "model/records/ntsc_country.h"
#include "platform/com/com_runtime.h"
#include "export/tests/dv_test_frames.h"
#include "platform/fs/tests/test_folder.h"
#include "platform/media/coded_frames.h"
#include "platform/media/media_probe.h"
#include "platform/media/output_formats.h"
#include "platform/media/video_decoder.h"
#include "platform/media/video_writer.h"

namespace {

namespace fs = std::filesystem;
using dvtest::CodedFramesOf;
using dvtest::DecodedNumbers;

// Drives the DV exporter directly, without the engine, and reads its files back to compare
// pictures, coded bytes and stream data. Each picture carries its own number as stripes, so a
// decoded file tells which pictures arrived and in what order. The fixture holds one exporter at a
// time: a test makes it, sets options, opens the writer, alternates pictures and sound, and closes
// it, after which the file is complete and listed. The later tests call the settings, status and
// pass-through methods and mostly write no file. A row is 2160 bytes, a multiple of four, so
// bitmap rows need no padding.
constexpr int kRow = 720 * 3;

// A packed bitmap (header, then bottom-up BGR rows) of frame n: its number
// in eight bright stripes across the picture.
struct Frame {
    std::vector<uint8_t> bytes;
    // The header and the pixels share one buffer, as a packed bitmap requires, so the exporter can
    // take the address of the whole. For 576 rows that is 40 + 2160 * 576 = 1244200 bytes.
    explicit Frame(int height) : bytes(sizeof(BITMAPINFOHEADER) + size_t(kRow) * height, 0) {
        BITMAPINFOHEADER h{};
        h.biSize = sizeof h;
        h.biWidth = 720;
        h.biHeight = height;
        h.biPlanes = 1;
        h.biBitCount = 24;
        h.biSizeImage = uint32_t(kRow * height);
        std::memcpy(bytes.data(), &h, sizeof h);
    }
    const BITMAPINFOHEADER* Header() const { return reinterpret_cast<const BITMAPINFOHEADER*>(bytes.data()); }
    int Height() const { return Header()->biHeight; }
    uint8_t* Rows() { return bytes.data() + sizeof(BITMAPINFOHEADER); }
    // Overwrites the pixels in place and returns the frame itself, so calls can be chained and one
    // Frame serves a whole export. Numbers from 0 to 255 fit the eight stripes.
    Frame& Number(int n) {
        for (int row = 0; row < Height(); ++row)
            for (int x = 0; x < 720; ++x) {
                uint8_t* p = Rows() + size_t(row) * kRow + size_t(x) * 3;
                // Column x lies in stripe x * 8 / 720, each 90 pixels wide, and stripe k shows bit
                // k. For n = 5 stripes 0 and 2 are bright and the rest dark. The two levels lie
                // far apart, so lossy DV coding does not blur one into the other.
                p[0] = p[1] = p[2] = (n >> (x * 8 / 720)) & 1 ? 235 : 30;
            }
        return *this;
    }
    Frame& Fill(uint8_t v) {
        std::memset(Rows(), v, size_t(kRow) * Height());
        return *this;
    }
};

// PCM, stereo, 16 bits: a sample frame is 2 * 2 = 4 bytes, and 48000 * 4 = 192000 bytes make a
// second.
constexpr AudioWaveFormat kPcm48k{1, 2, 48000, 192000, 4, 16, 0};

// Owns the exporter through a raw pointer. Make overwrites that pointer, so a test that calls it
// again has to release the earlier object first; the last one is released at tear-down.
class DvExportTest : public ::testing::Test {
protected:
    void SetUp() override { SetLocaleTerritoryOverride("DE"); }
    void TearDown() override {
        if (dv) dv->Release();
        SetLocaleTerritoryOverride(std::nullopt);
    }
    // A PAL exporter set up as the engine does (option 1, exporter flags).
    C1394Export* Make(uint32_t exporterFlags = 0x01) {
        dv = C1394Export::Create();
        EXPECT_EQ(dv->SetSource(nullptr, 0, 1, exporterFlags, nullptr), S_OK);
        return dv;
    }
    void SetWide(bool wide) {
        ExportFormatSettings s = MakeFormatSettings();
        s.aspectRatio = wide ? 16.0 / 9.0 : 4.0 / 3.0;
        ASSERT_EQ(dv->DoWithSettings(&s, kSettingsSet | kSettingsGroupAspect), S_OK);
    }
    // Passes position 0 for every picture. The tests still expect the pictures in the order they
    // were written, so it is the order of the calls that counts here.
    HRESULT Write(Frame& f) { return dv->WriteVideoFrame(kExportUnitFrames, 0, f.bytes.data(), nullptr, 0); }
    // The count is in stereo sample frames, hence two values for each; the constant level is
    // enough because no test looks at the sound's content.
    HRESULT Sound(uint32_t samples) {
        std::vector<int16_t> pcm(size_t(samples) * 2, 300);
        return dv->WriteAudioBuffer(kExportUnitSamples, 0, pcm.data(), samples, nullptr, 0);
    }

    TestFolder dir;
    C1394Export* dv = nullptr;
};

TEST_F(DvExportTest, AFiftyFramePalExportIsDvAviThatDecodesFrameExact) {
    // The two rounds differ only in the aspect flag, which must show up again in the header of
    // every coded frame.
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "16:9" : "4:3");
        const std::string path = dir.Path() + (wide ? "/wide.avi" : "/narrow.avi");
        Make();
        SetWide(wide);
        Frame frame(576);
        ASSERT_EQ(dv->InitWriter(path.c_str(), frame.Header(), 50, &kPcm48k, 0), S_OK);
        uint32_t total = 0;
        for (int n = 0; n < 50; ++n) {
            uint32_t bytes = 0;
            ASSERT_EQ(dv->WriteVideoFrame(kExportUnitFrames, n, frame.Number(n).bytes.data(), &bytes, 0), S_OK);
            total += bytes;
            // One PAL frame lasts 48000 / 25 = 1920 samples, so sound and picture advance
            // together.
            ASSERT_EQ(Sound(1920), S_OK);
        }
        ASSERT_EQ(dv->CloseWriter(), S_OK);
        // What the engine counts against the split size: the file as it grows
        // (the muxer still holds the last few frames when the count is taken).
        EXPECT_GT(total, 45u * 144000u);
        EXPECT_LE(total, uint32_t(fs::file_size(path)));

        plat::media::MediaInfo info;
        ASSERT_FALSE(plat::media::Probe(path, info));
        EXPECT_NE(info.format.find("avi"), std::string::npos);
        ASSERT_GE(info.bestVideo, 0);
        const auto& v = info.streams[info.bestVideo];
        EXPECT_EQ(v.codec, "dvvideo");
        // The tag is the four characters packed with the first in the lowest byte, the way AVI
        // stores it.
        EXPECT_EQ(v.codecTag, uint32_t('d' | 'v' << 8 | 's' << 16 | 'd' << 24));
        EXPECT_EQ(v.width, 720);
        EXPECT_EQ(v.height, 576);
        ASSERT_GE(info.bestAudio, 0);
        EXPECT_EQ(info.streams[info.bestAudio].codec, "pcm_s16le");
        EXPECT_EQ(info.streams[info.bestAudio].sampleRate, 48000);
        EXPECT_EQ(info.streams[info.bestAudio].channels, 2);
        std::vector<int> expected(50);
        for (int n = 0; n < 50; ++n) expected[n] = n;
        // Comparing the whole list catches a lost, doubled or swapped frame, which a count alone
        // would miss.
        EXPECT_EQ(DecodedNumbers(path), expected);
        for (const auto& coded : CodedFramesOf(path)) {
            const auto h = plat::media::ReadDvFrameHeader(coded.data(), coded.size());
            EXPECT_TRUE(h.valid && h.pal);
            EXPECT_EQ(h.wide, wide);
        }
        // The finished file is listed with its length.
        uint32_t count = 0;
        ASSERT_EQ(dv->GetCount(0, &count), S_OK);
        ASSERT_EQ(count, 1u);
        SourceVideoStream s{};
        ASSERT_EQ(dv->GetItem(0, 0, &s), S_OK);
        EXPECT_STREQ(s.path, path.c_str());
        EXPECT_EQ(s.startMs, 0.0);
        // 50 frames at 25 a second are 2000 ms.
        EXPECT_DOUBLE_EQ(s.endMs, 2000.0);
        EXPECT_EQ(s.kind, 2u);
        EXPECT_EQ(s.flags, 10u);
        dv->Release();
        // Cleared so that tear-down does not release the object a second time.
        dv = nullptr;
    }
}

TEST_F(DvExportTest, HalfFramesAreWovenAndALoneLastOneIsWrittenWhole) {
    const std::string path = dir.Path() + "/fields.avi";
    Make(0x01 | kDvExporterFieldRate);
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupFrameRate);
    ASSERT_EQ(dv->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.frameRate, 50.0);  // the engine renders one picture per field
    Frame frame(576);
    // The count announced here is in half-frames, because at field rate each call to
    // WriteVideoFrame brings one of them.
    ASSERT_EQ(dv->InitWriter(path.c_str(), frame.Header(), 7, &kPcm48k, 0), S_OK);
    // Pair one: a white half-frame then a black one; then numbered ones.
    ASSERT_EQ(Write(frame.Fill(235)), S_OK);
    ASSERT_EQ(Write(frame.Fill(16)), S_OK);
    for (int n = 3; n <= 7; ++n) {
        ASSERT_EQ(Write(frame.Number(n)), S_OK);
        // A half-frame lasts 48000 / 50 = 960 samples.
        ASSERT_EQ(Sound(960), S_OK);
    }
    // Seven half-frames make three pairs, and the seventh waits for a partner. Only CloseWriter
    // learns that none will come and writes it as a fourth frame, so the count grows from 3 to 4
    // across the close.
    EXPECT_EQ(dv->FramesWritten(), 3);
    ASSERT_EQ(dv->CloseWriter(), S_OK);
    EXPECT_EQ(dv->FramesWritten(), 4);  // pairs, rounded up

    const std::vector<int> numbers = DecodedNumbers(path);
    ASSERT_EQ(numbers.size(), 4u);
    // The pairs are white and black, 3 and 4, 5 and 6, then 7 alone. A clean 7 in the last frame
    // shows that no field was left over from an earlier picture.
    EXPECT_EQ(numbers[3], 7);  // the last frame shows the seventh picture in both fields

    // The first half-frame gave memory rows 0, 2, 4 ... (the bottom-up
    // picture's odd lines), the second the others.
    plat::media::VideoDecoder d;
    ASSERT_FALSE(d.Open(path));
    plat::media::VideoFrame f;
    ASSERT_FALSE(d.NextFrame(f));
    // Averages the green byte of every eighth pixel, 720 / 8 = 90 samples in a line.
    auto lineBrightness = [&](int line) {
        int sum = 0;
        for (int x = 0; x < 720; x += 8) sum += f.Plane(0)[size_t(line) * f.Stride(0) + size_t(x) * 4 + 1];
        return sum / 90;
    };
    for (int line : {101, 301, 501}) {
        EXPECT_GT(lineBrightness(line), 180) << "line " << line;
        EXPECT_LT(lineBrightness(line - 1), 70) << "line " << line - 1;
    }
}

TEST_F(DvExportTest, CodedFramesOfTheSameFormatGoInUnchanged) {
    const std::string source = dir.Path() + "/source.avi";
    {
        plat::media::VideoWriter w;
        ASSERT_FALSE(w.Open(source, plat::media::MakeDvWriteOptions(plat::media::DvStandard::Pal, false, false)));
        Frame f(576);
        // The source pictures are 100 to 103, apart from the 1 and 5 rendered later, so each
        // number in the result tells where its frame came from. All rows of a picture are alike,
        // so the bottom-up order makes no difference.
        for (int n = 0; n < 4; ++n) ASSERT_FALSE(w.WriteFrame(f.Number(100 + n).Rows(), kRow));
        ASSERT_FALSE(w.Finish());
    }
    const auto sourceFrames = CodedFramesOf(source);
    ASSERT_EQ(sourceFrames.size(), 4u);

    const std::string path = dir.Path() + "/smart.avi";
    Make();
    const CodedStreamInfo stream{1, 144000, 1, 0};
    Frame frame(576);
    // Without compressed input before InitWriter no coded frame is taken.
    ASSERT_EQ(dv->InitWriter(path.c_str(), frame.Header(), 6, &kPcm48k, 0), S_OK);
    // Holds only a pointer into sourceFrames, which therefore has to live until the last request
    // that uses it.
    CodedFrame coded{sourceFrames[0].data(), uint32_t(sourceFrames[0].size())};
    CompressedFrameRequest request = MakeDvFrameRequest(0, &coded);
    EXPECT_EQ(dv->WriteCompressedFrame(&request, nullptr), E_FAIL);
    ASSERT_EQ(dv->CloseWriter(), S_OK);

    EXPECT_EQ(dv->EnableCompressedInput(3, &stream, 4), E_INVALIDARG);
    EXPECT_EQ(dv->EnableCompressedInput(2, nullptr, 4), E_POINTER);
    // Has to come before InitWriter, which opens the run this setting applies to. The two refused
    // calls above leave the exporter usable.
    ASSERT_EQ(dv->EnableCompressedInput(2, &stream, 4), S_OK);
    // The same path is opened again, and the five frames counted at the end show that the earlier
    // run left none in it.
    ASSERT_EQ(dv->InitWriter(path.c_str(), frame.Header(), 6, &kPcm48k, 0), S_OK);
    ASSERT_EQ(Write(frame.Number(1)), S_OK);
    ASSERT_EQ(Sound(1920), S_OK);
    // Starts at 1, so source picture 100 is not copied. It serves only for the refused requests
    // below and would show up in the result if one of them were taken.
    for (int i = 1; i <= 3; ++i) {
        CodedFrame c{sourceFrames[i].data(), uint32_t(sourceFrames[i].size())};
        CompressedFrameRequest r = MakeDvFrameRequest(i, &c);
        uint32_t bytes = 0;
        ASSERT_EQ(dv->WriteCompressedFrame(&r, &bytes), S_OK);
        EXPECT_GT(bytes + 1, 0u);
        ASSERT_EQ(Sound(1920), S_OK);
    }
    // Requests the exporter cannot place, each refused with the file going on.
    struct Bad {
        const char* what;
        uint32_t type, kind;
        int64_t last;
        bool sample;
        HRESULT expected;
    };
    // A good request has type 2 | 0x40, kind 5, a last frame equal to its first (4) and a sample.
    // Each row breaks one of these, so a wrong answer points to one check.
    const Bad bad[] = {
        {"not DV", 3 | 0x40, 5, 4, true, E_INVALIDARG},     {"not coded", 2, 5, 4, true, E_INVALIDARG},
        {"other bit", 2 | 0x40 | 0x80, 5, 4, true, E_INVALIDARG}, {"two frames", 2 | 0x40, 5, 5, true, E_INVALIDARG},
        {"not video", 2 | 0x40, 4, 4, true, E_INVALIDARG},  {"no sample", 2 | 0x40, 5, 4, false, E_FAIL},
    };
    for (const Bad& b : bad) {
        CompressedFrameRequest r = MakeDvFrameRequest(4, &coded);
        r.type = b.type;
        r.kind = b.kind;
        r.lastFrame = b.last;
        if (!b.sample) r.sample = nullptr;
        EXPECT_EQ(dv->WriteCompressedFrame(&r, nullptr), b.expected) << b.what;
    }
    EXPECT_EQ(dv->WriteCompressedFrame(nullptr, nullptr), E_POINTER);
    // A frame of another standard is refused (the engine renders that frame).
    std::vector<uint8_t> ntsc(120000, 0);
    CodedFrame other{ntsc.data(), uint32_t(ntsc.size())};
    CompressedFrameRequest r = MakeDvFrameRequest(4, &other);
    EXPECT_EQ(dv->WriteCompressedFrame(&r, nullptr), E_INVALIDARG);
    ASSERT_EQ(Write(frame.Number(5)), S_OK);
    ASSERT_EQ(dv->CloseWriter(), S_OK);

    const auto out = CodedFramesOf(path);
    ASSERT_EQ(out.size(), 5u);
    for (int i = 1; i <= 3; ++i) EXPECT_EQ(out[i], sourceFrames[i]) << "copied frame " << i;
    // A rendered picture, three copied ones and a rendered one again: the refused requests neither
    // added a frame nor ended the run.
    EXPECT_EQ(DecodedNumbers(path), (std::vector<int>{1, 101, 102, 103, 5}));
}

// Each case spoils one argument and keeps the others good. All use the same exporter, so a failed
// start also must not keep the next from being tried.
TEST_F(DvExportTest, AWriterThatCannotStartFailsInitWriterAndWritesNothing) {
    Make();
    Frame frame(576);
    Frame small(480);
    BITMAPINFOHEADER thirtyTwo = *frame.Header();
    thirtyTwo.biBitCount = 32;
    AudioWaveFormat floatSound = kPcm48k;
    // Format tag 3 is floating-point sound; stereo at 32 bits takes 2 * 4 = 8 bytes per sample
    // frame.
    floatSound.formatTag = 3;
    floatSound.bitsPerSample = 32;
    floatSound.blockAlign = 8;
    struct Case {
        const char* what;
        std::string path;
        const BITMAPINFOHEADER* video;
        const AudioWaveFormat* audio;
    };
    const Case cases[] = {
        {"no name", "", frame.Header(), &kPcm48k},
        {"no picture format", dir.Path() + "/a.avi", nullptr, &kPcm48k},
        {"an NTSC picture for PAL", dir.Path() + "/b.avi", small.Header(), &kPcm48k},
        {"32-bit pictures", dir.Path() + "/c.avi", &thirtyTwo, &kPcm48k},
        {"float sound", dir.Path() + "/d.avi", frame.Header(), &floatSound},
        {"a folder that is not there", dir.Path() + "/absent/e.avi", frame.Header(), &kPcm48k},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(dv->InitWriter(c.path.c_str(), c.video, 10, c.audio, 0), E_FAIL) << c.what;
        EXPECT_EQ(Write(frame), E_FAIL) << c.what;
        EXPECT_EQ(Sound(100), S_OK) << c.what;  // no sound stream: dropped
        // The reason is there for the engine's message.
        uint32_t type = 0, size = 256;
        char text[256] = "";
        EXPECT_EQ(dv->GetParameter(kExporterParamLastError, &type, text, &size, 0), S_OK);
        EXPECT_NE(text[0], '\0') << c.what;
    }
    // Also catches a temporary file left under any other name.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(DvExportTest, AFullDiskIsTheExportsDiskFullCodeAndLeavesNoFile) {
    const std::string path = dir.Path() + "/full.avi";
    // The limit set below holds for a whole process, so the export runs in a child and the test
    // program keeps its own.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // 2 MiB is 2097152 bytes, room for 14 PAL frames (2016000) but not 15, so the limit is met
        // long before frame 100. With SIGXFSZ ignored the write returns an error instead of
        // killing the child.
        rlimit limit{2 * 1024 * 1024, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        C1394Export* e = C1394Export::Create();
        e->SetSource(nullptr, 0, 1, 1, nullptr);
        Frame frame(576);
        if (e->InitWriter(path.c_str(), frame.Header(), 100, &kPcm48k, 0) != S_OK) _exit(2);
        HRESULT hr = S_OK;
        for (int n = 0; n < 100 && hr == S_OK; ++n)
            hr = e->WriteVideoFrame(kExportUnitFrames, n, frame.Number(n).bytes.data(), nullptr, 0);
        // The full disk shows at a frame or at the close; the file that failed is not listed.
        const HRESULT closed = e->CloseWriter();
        // A write error can surface only when buffered data is flushed at the close, so that
        // result counts when the frames all succeeded. An earlier frame error is kept.
        if (hr == S_OK) hr = closed;
        // Starts at 9 so that a GetCount which wrote nothing would not pass for an empty list.
        uint32_t listed = 9;
        e->GetCount(0, &listed);
        // 0 is success, 2 a failed start, 3 a wrong error code, 4 a failed file still listed.
        // _exit skips the destructors and the test reporting copied from the parent, which belong
        // to the parent alone.
        _exit(hr == kExportModuleDiskFull ? (listed == 0 ? 0 : 4) : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST_F(DvExportTest, StatusParametersAndTheFileListAnswerAsTheContractSays) {
    Make();
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender);
    // Parameter 27: 1 turns the device output (and so the sound) on, 2 is refused.
    ASSERT_EQ(dv->SetParameter(kDvParamToDevice, kParameterByteFlag, "\0\0\0", 4, 0), S_OK);
    DVStatusRecord noAudio{8, 12, kDvFlagSmartRender | kDvFlagNoAudio};
    ASSERT_EQ(dv->SetStatus(&noAudio, 12, 0), S_OK);
    ASSERT_EQ(dv->SetParameter(kDvParamToDevice, kParameterByteFlag, "\1\0\0", 4, 0), S_OK);
    // Turning the device output on has cleared the no-audio flag set just before; smart render is
    // untouched.
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender | kDvFlagToDevice);
    EXPECT_EQ(dv->SetParameter(kDvParamToDevice, kParameterByteFlag, "\2\0\0", 4, 0), E_FAIL);
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender | kDvFlagToDevice);
    EXPECT_EQ(dv->SetParameter(kDvParamToDevice, kParameterByteFlag, nullptr, 4, 0), E_INVALIDARG);
    EXPECT_EQ(dv->SetParameter(kDvParamToDevice, kParameterInteger, "\0\0\0", 4, 0), E_FAIL);
    EXPECT_EQ(dv->SetParameter(28, kParameterByteFlag, "\0\0\0", 4, 0), E_FAIL);
    uint32_t type = 0, size = 0;
    uint8_t on = 9;
    // Without a buffer the call reports just the type and the size needed, which the next call
    // then passes back in.
    EXPECT_EQ(dv->GetParameter(kDvParamToDevice, &type, nullptr, &size, 0), S_OK);
    EXPECT_EQ(type, kParameterByteFlag);
    EXPECT_EQ(size, 4u);
    EXPECT_EQ(dv->GetParameter(kDvParamToDevice, &type, &on, &size, 0), S_OK);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(dv->GetParameter(kDvParamToDevice, nullptr, &on, &size, 0), E_INVALIDARG);
    EXPECT_EQ(dv->GetParameter(26, &type, &on, &size, 0), E_FAIL);

    // References only with smart render; the record's tag and size are checked.
    DVStatusRecord refs{8, 12, kDvFlagReferences};
    // Asking for references without smart render is accepted but not kept, so the flags read back
    // are 0. The device flag has gone too: SetStatus replaces flags and does not add to them.
    ASSERT_EQ(dv->SetStatus(&refs, 12, 0), S_OK);
    DVStatusRecord got{};
    int64_t length = 0;
    ASSERT_EQ(dv->GetStatus(nullptr, &length, 0), S_OK);
    EXPECT_EQ(length, 12);
    ASSERT_EQ(dv->GetStatus(&got, &length, 0), S_OK);
    EXPECT_EQ(got.flags, 0u);
    // One byte short of the 12-byte record, so nothing may be copied.
    length = 11;
    EXPECT_EQ(dv->GetStatus(&got, &length, 0), E_INVALIDARG);
    EXPECT_EQ(dv->GetStatus(&got, nullptr, 0), E_POINTER);
    DVStatusRecord wrongTag{7, 12, 0};
    EXPECT_EQ(dv->SetStatus(&wrongTag, 12, 0), E_FAIL);
    EXPECT_EQ(dv->SetStatus(&refs, 8, 0), E_INVALIDARG);
    // From the device page the same kind of record gives another result: the device flag is set
    // and no-audio is dropped.
    DVStatusRecord page{8, 12, kDvFlagNoAudio | kDvFlagSmartRender};
    ASSERT_EQ(dv->SetStatus(&page, 12, kDvStatusFromDevicePage), S_OK);
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender | kDvFlagToDevice);
    ASSERT_EQ(dv->SetStatus(nullptr, 0, 0x100000), S_OK);  // back to the defaults
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender);

    // SetSource: a 20-byte blob replaces both flag words; other options keep the defaults.
    DVEncoderSettings blob{kDvEncoderFormatDvsd, kDvEncoderResolutionFull, kDvEncoderNtsc, 0x2001,
                           kDvFlagNtsc | kDvFlagWide | kDvFlagSmartRender | kDvFlagReferences};
    PrivateBlockDescriptor d{&blob, sizeof blob};
    ASSERT_EQ(dv->SetSource(nullptr, 0, 1, 0, &d), S_OK);
    EXPECT_EQ(dv->StatusFlags(), blob.statusFlags);
    MediaFormatInfo info = MakeFormatRequest(kFormatGroupFrame | kFormatGroupFrameRate | kFormatGroupDescription);
    ASSERT_EQ(dv->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.frame[3], 480);
    // 29.97f is widened before doubling because the float is not exactly 29.97; comparing with
    // 59.94 would fail.
    EXPECT_DOUBLE_EQ(info.frameRate, 2 * double(29.97f));  // field rate, from the blob's exporter flags
    EXPECT_STREQ(info.description, "DV Export:\r\nVideo: 720x480, NTSC, 29.97 Frames/s, 16:9\r\nAudio: 48000 Hz");
    // Without a blob the NTSC, wide and reference flags from the last call must not survive.
    ASSERT_EQ(dv->SetSource(nullptr, 0, 1, 0x400, nullptr), S_OK);
    EXPECT_EQ(dv->StatusFlags(), kDvFlagSmartRender);
    info = MakeFormatRequest(kFormatGroupCode);
    ASSERT_EQ(dv->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.formatCode, kExportFormatDv);
    EXPECT_EQ(info.mask, kFormatGroupCode);
    // Without the settings dialog in this build, asking for it is a cancel.
    EXPECT_EQ(dv->SetSource(nullptr, 0, 0, 0x01, nullptr), E_FAIL);
    EXPECT_EQ(dv->ShowSettingsDialog(nullptr, nullptr, 0, 0), E_FAIL);

    // Closed without InitWriter: a record of no file; closed twice: two records.
    ASSERT_EQ(dv->CloseWriter(), S_OK);
    ASSERT_EQ(dv->CloseWriter(), S_OK);
    uint32_t count = 0;
    ASSERT_EQ(dv->GetCount(0, &count), S_OK);
    EXPECT_EQ(count, 2u);
    SourceVideoStream s{};
    ASSERT_EQ(dv->GetItem(0, 1, &s), S_OK);
    EXPECT_STREQ(s.path, "");
    EXPECT_EQ(s.endMs, 0.0);
    SourceVideoStream untouched{};
    untouched.kind = 77;
    // An index just past the end answers S_OK but writes nothing, so a caller cannot find the end
    // from the return code; the 77 shows that the record was left alone.
    EXPECT_EQ(dv->GetItem(0, count, &untouched), S_OK);
    EXPECT_EQ(untouched.kind, 77u);
    EXPECT_EQ(dv->GetItem(1, 0, &s), E_FAIL);
    EXPECT_EQ(dv->GetItem(0, 0, nullptr), E_POINTER);
    EXPECT_EQ(dv->GetCount(0, nullptr), E_POINTER);
}

TEST_F(DvExportTest, SettingsGroupsCheckGetAndSet) {
    Make();
    ExportFormatSettings s = MakeFormatSettings();
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsCheck | kSettingsGroupCapabilities), S_OK);
    EXPECT_EQ(s.capabilities[2], 0x2600000u);
    // 1.5 is neither 4:3 nor 16:9. A value that cannot be used gives S_FALSE, both when checked
    // and when set, while E_FAIL below answers a group or operation that is not offered.
    s.aspectRatio = 1.5;
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsCheck | kSettingsGroupAspect), S_FALSE);
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsSet | kSettingsGroupAspect), S_FALSE);
    s.audioOff = 1;
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsCheck | kSettingsGroupAudioOff), S_OK);
    ASSERT_EQ(dv->DoWithSettings(&s, kSettingsSet | kSettingsGroupAudioOff), S_OK);
    // The audio setting and the status flag are one state, so a change through DoWithSettings
    // shows in StatusFlags and in the export info.
    EXPECT_EQ(dv->StatusFlags() & kDvFlagNoAudio, kDvFlagNoAudio);
    MediaFormatInfo info = MakeFormatRequest(0);
    ASSERT_EQ(dv->GetExportInfo(&info, nullptr), S_OK);
    EXPECT_EQ(info.mask & kFormatGroupAudio, 0u);  // no sound to describe
    EXPECT_EQ(info.audioSamplesPerSecond, 0u);
    s.audioOff = 2;
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsSet | kSettingsGroupAudioOff), S_FALSE);
    ASSERT_EQ(dv->DoWithSettings(&s, kSettingsGet | kSettingsGroupSize), S_OK);
    EXPECT_EQ(s.width, 720);
    EXPECT_EQ(s.height, 576);
    ASSERT_EQ(dv->DoWithSettings(&s, kSettingsGet | kSettingsGroupFieldOrder), S_OK);
    EXPECT_EQ(s.fieldOrder, 1u);
    EXPECT_EQ(dv->DoWithSettings(&s, kSettingsGet | kSettingsGroupVideoNorm), E_FAIL);
    EXPECT_EQ(dv->DoWithSettings(&s, 2 | kSettingsGroupSize), E_FAIL);
    EXPECT_EQ(dv->DoWithSettings(nullptr, kSettingsGet | kSettingsGroupSize), E_POINTER);
}

// A reader object that tells its module class.
class FakeReader final : public IQZVideoImportPlugIn {
public:
    explicit FakeReader(GUID id) : id_(id) {}
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IQZVideoImportPlugIn) return E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT GetModuleInfo(ImportModuleInfo* info) override {
        info->moduleId = id_;
        // By COM custom a string handed out this way is task memory that the receiver frees, so a
        // plain literal would not do.
        info->displayName = CopyToTaskMemory("reader");
        return S_OK;
    }

private:
    GUID id_;
};

TEST_F(DvExportTest, OnlyTheAviReadersFramesPassThrough) {
    Make();
    // This is the module class CanPassThrough looks for; it compares the id the reader reports,
    // not the type of the object.
    FakeReader avi({0xB9C7DA5C, 0x0ADE, 0x459A, {0x87, 0xFB, 0x61, 0x43, 0x8A, 0x8F, 0x67, 0x26}});
    FakeReader other({0x12345678, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}});
    EXPECT_EQ(dv->CanPassThrough(&avi), S_OK);
    EXPECT_EQ(dv->CanPassThrough(&other), kPassThroughOtherClass);
    EXPECT_EQ(dv->CanPassThrough(nullptr), E_POINTER);
    // The exporter is a COM object but no reader, so it fails at the interface query, before any
    // module id is asked for.
    IUnknown* self = static_cast<IQZVideoExport*>(dv);
    EXPECT_EQ(dv->CanPassThrough(self), E_NOINTERFACE);
}

}  // namespace
