// The project converter: a media file placed alone in a temporary
// arrangement and handed to the export seams.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/tests/project_test_support.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/conversion/project_converter.h"
#include "model/loading/project_loader.h"

namespace project_converter_test {

using projekt_test::ProjektFixture;

// Appends the lowest bytes of v in little-endian order, as RIFF fields need: Put(s, 0x1234, 2)
// adds 34 and then 12. At most four bytes can be asked for, because a shift of a 32-bit value by
// 32 or more is undefined.
void Put(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>(v >> (8 * i)));
}

// A 16-bit stereo PCM wave file of `frames` frames at 48 kHz.
void WriteWave(const std::string& path, uint32_t frames) {
    // These six fields fill the 16 bytes announced as the "fmt " chunk size below: format 1 (PCM),
    // 2 channels, the sample rate, bytes per second (48000 * 4 = 192000), bytes per frame (4) and
    // bits per sample. Adding a field means changing that size too.
    std::string fmt;
    Put(fmt, 1, 2);
    Put(fmt, 2, 2);
    Put(fmt, 48000, 4);
    Put(fmt, 48000 * 4, 4);
    Put(fmt, 4, 2);
    Put(fmt, 16, 2);
    std::string body = "WAVEfmt ";
    Put(body, 16, 4);
    body += fmt + "data";
    // A frame is two 16-bit samples, so 4800 frames announce 19200 bytes. The loop below must
    // write exactly that many: 9600 samples of two bytes.
    Put(body, frames * 4, 4);
    for (uint32_t i = 0; i < frames * 2; ++i) Put(body, (i * 37) & 0x7FFF, 2);
    std::string file = "RIFF";
    // The RIFF size counts everything after this field, so it can be written only once the body is
    // complete; for 4800 frames it is 36 + 19200 = 19236.
    Put(file, static_cast<uint32_t>(body.size()), 4);
    std::ofstream(path, std::ios::binary) << file << body;
}

// One record serves both engines; for an MPEG export the frames field holds the length argument.
struct MixCall {
    std::string project;
    int32_t tracks;
    int32_t rate;
    std::string path;
    int64_t frames;
};

// Records what the converter hands to the export engines and writes a
// small file where it is told to.
class RecordingExport : public IConversionServices {
public:
    bool WriteWaveMixdown(ProjektInfo* pi, const std::string& path, int64_t frames) override {
        calls.push_back({pi->pi_FileName, pi->pi_SampleInfoCount, pi->pi_Periods, path, frames});
        // The call is recorded before the failure and no file is written, so a test can tell a
        // failed mixdown (one call) from a conversion that never reached the engine (none).
        if (!succeed) return false;
        std::ofstream(path) << "mix";
        return true;
    }
    HRESULT ExportMpeg(ProjektInfo* pi, const std::string& path, int64_t, int64_t length) override {
        calls.push_back({pi->pi_FileName, pi->pi_SampleInfoCount, pi->pi_Periods, path, length});
        std::ofstream(path) << "mpeg";
        return S_OK;
    }
    std::vector<MixCall> calls;
    bool succeed = true;
};

// Gives each test a tenth of a second of sound as its source: 4800 frames at 48 kHz.
class ProjectConverterTest : public ProjektFixture {
protected:
    void SetUp() override {
        ProjektFixture::SetUp();
        source_ = TempPath("take.wav");
        WriteWave(source_, 4800);
    }
    void TearDown() override {
        // The engines are locals of the test bodies and are already destroyed here, so the
        // installed pointer has to be cleared before anything else can use it.
        SetConversionServices(nullptr);
        ProjektFixture::TearDown();
    }
    int32_t Arrangements() const { return GetSampleBase()->sb_PLProjektCount; }

    std::string source_;
};

// The cases cover an extension that is replaced, one that is added, a title that gets its capital
// letter, and a name that needs no change. All of them run in one fixture, so an arrangement or
// medium left behind by one case would also show in the next.
TEST_F(ProjectConverterTest, AWavConversionMixesTheSourceAloneIntoAWavNamedLikeTheTarget) {
    RecordingExport engine;
    SetConversionServices(&engine);
    const int32_t before = Arrangements();
    struct Case {
        const char* target;
        int capitalize;
        const char* written;
    } cases[] = {
        {"out/clip.mp3", 0, "out/clip.WAV"},
        {"out/clip", 0, "out/clip.WAV"},
        {"out/clip.mp3", 1, "out/Clip.WAV"},
        {"out/Already.WAV", 1, "out/Already.WAV"},
    };
    std::filesystem::create_directories(TempPath("out"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        engine.calls.clear();
        std::string target = TempPath(c.target);
        ASSERT_EQ(CProjectConverter().Convert(kConvertToWav, target, source_, c.capitalize), S_OK);
        EXPECT_EQ(target, TempPath(c.written));
        ASSERT_EQ(engine.calls.size(), 1u);
        EXPECT_EQ(engine.calls[0].project, "_ConversionProject");
        EXPECT_EQ(engine.calls[0].tracks, 2);
        EXPECT_EQ(engine.calls[0].rate, 48000);
        EXPECT_EQ(engine.calls[0].path, target);
        // Source and arrangement both run at 48 kHz, so the frame count passes through unscaled.
        EXPECT_EQ(engine.calls[0].frames, 4800);  // the source's length at the default rate
        EXPECT_TRUE(std::filesystem::exists(target));
        // The temporary arrangement is gone again, and the media it opened.
        EXPECT_EQ(Arrangements(), before);
        EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 0);
    }
    // Media the user had open stay open.
    ProjektInfo* open = LoadProject(source_.c_str(), 5, nullptr, 0, 0, -1, 120.0f, nullptr);
    ASSERT_NE(open, nullptr);
    std::string target = TempPath("out/again");
    ASSERT_EQ(CProjectConverter().Convert(kConvertToWav, target, source_, 0), S_OK);
    // The same source is already open during this conversion. Count and pointer are checked
    // together: the count alone would miss a user's project that was closed and replaced by
    // another one.
    EXPECT_EQ(GetSampleBase()->sb_ProjektCount, 1);
    EXPECT_EQ(ListFirstAs<ProjektInfo>(&GetSampleBase()->sb_ProjektList), open);
}

// Each case has one reason to fail, and the checks after the call are the same for all: target
// name, folder contents and number of arrangements are as before.
TEST_F(ProjectConverterTest, ConversionsThatCannotRunFailWithoutAFileOrATemporaryArrangementLeft) {
    RecordingExport engine;
    const int32_t before = Arrangements();
    const std::string target = TempPath("clip.mp3");
    // The whole folder listing is compared, not just the target, so a leftover under any other
    // name fails the test as well.
    const std::vector<std::string> files = FilesInTempFolder();
    struct Case {
        const char* what;
        int type;
        std::string source;
        IConversionServices* services;
        bool succeed;
        // Engine calls expected: 0 where the conversion must stop before the export, 1 where the
        // export itself reports the failure.
        size_t calls;
    } cases[] = {
        {"type 2 is known but never converted", 2, source_, &engine, true, 0},
        {"type 4 too", 4, source_, &engine, true, 0},
        {"an unknown type", 7, source_, &engine, true, 0},
        {"a source that cannot be loaded", kConvertToWav, TempPath("missing.wav"), &engine, true, 0},
        {"a failed mixdown", kConvertToWav, source_, &engine, false, 1},
        {"no export engine installed", kConvertToWav, source_, nullptr, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.calls.clear();
        engine.succeed = c.succeed;
        SetConversionServices(c.services);
        // Convert may rewrite its target argument, so each case works on its own copy and the
        // original stays available for comparison.
        std::string t = target;
        EXPECT_EQ(CProjectConverter().Convert(c.type, t, c.source, 0), E_FAIL);
        EXPECT_EQ(t, target);
        EXPECT_EQ(engine.calls.size(), c.calls);
        EXPECT_EQ(FilesInTempFolder(), files);
        EXPECT_EQ(Arrangements(), before);
    }
}

TEST_F(ProjectConverterTest, MpegConversionsNeedAnExportModuleAndTakeTheFirstFreeName) {
    // This build has none: E_FAIL, no name, no file.
    std::string name = "stale";
    // A non-null marker that is never dereferenced. Like the stale name above, it proves that the
    // failing call really cleared its outputs.
    ProjektInfo* opened = reinterpret_cast<ProjektInfo*>(1);
    EXPECT_EQ(CProjectConverter().ConvertAndOpen(name, &opened, source_), E_FAIL);
    EXPECT_EQ(name, "");
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(FilesInTempFolder(), std::vector<std::string>{"take.wav"});

    // With a module, two conversions into one folder give take.MPG, then take_001.MPG.
    RecordingExport engine;
    SetConversionServices(&engine);
    ProjektInfo* current = nullptr;
    {
        const std::string folder = TempFolder();
        // The current arrangement lives in the temporary folder, and the expected names below show
        // that the MPEG files land there too. The folder string has to outlive CreateProjekt,
        // because the parameters hold only a pointer into it.
        ProjektParams p = VirtualParams("Movie.ZUZ");
        p.pp_DirName = folder.c_str();
        current = CreateProjekt(&p, 0);
        ASSERT_NE(current, nullptr);
        host_.current = current;
    }
    ASSERT_EQ(CProjectConverter().ConvertToMpeg(name, source_), S_OK);
    EXPECT_EQ(name, TempPath("take.MPG"));
    ASSERT_EQ(CProjectConverter().ConvertToMpeg(name, source_), S_OK);
    EXPECT_EQ(name, TempPath("take_001.MPG"));
    ASSERT_EQ(engine.calls.size(), 2u);
    EXPECT_EQ(engine.calls[1].frames, 4800);
    // Asking for a name creates nothing. With take.MPG and take_001.MPG on disk the next free one
    // is _002, while a title not used yet gets no number.
    EXPECT_EQ(MakeConversionMpegName(TempFolder(), "take"), TempPath("take_002.MPG"));
    EXPECT_EQ(MakeConversionMpegName(TempFolder(), "other"), TempPath("other.MPG"));
    host_.current = nullptr;
}

}  // namespace project_converter_test
