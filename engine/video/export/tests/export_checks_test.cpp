// The checks run against an exporter before an export: aspect ratio and
// frame rate against the project (adapted or not), disc space from the
// exporter's bit rate, the aspect-ratio questions, and the folder functions.
#include "engine/video/export/export_checks.h"

#include "engine/video/export/export_services.h"
#include "engine/video/export/tests/quiet_writer_export.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "core/files/file_system_limits.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"

namespace export_checks_test {
namespace {

using namespace video_export;

// An exporter of a fixed format, with a settings face whose capabilities
// and accepted ratio are scripted, and a bit rate when given one.
class FormatExporter final : public fake_export::QuietWriterExport,
                             public IQZExportSettings,
                             public IQZBitrateInfoAndControl {
public:
    // Offers the two optional interfaces only when the script says so. A bit rate of 0 still
    // counts as offered, which separates an exporter with an unknown rate from one that cannot be
    // asked.
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
            *out = static_cast<IQZVideoExport*>(this);
        else if (iid == IID_IQZExportSettings && hasSettings)
            *out = static_cast<IQZExportSettings*>(this);
        else if (iid == IID_IQZBitrateInfoAndControl && bitrate >= 0)
            *out = static_cast<IQZBitrateInfoAndControl*>(this);
        else
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    // Several bases declare the reference count methods; these overrides bring all of them to the
    // one count.
    ULONG AddRef() override { return QuietWriterExport::AddRef(); }
    ULONG Release() override { return QuietWriterExport::Release(); }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor*) override {
        // The request arrives in the same record that takes the answer, so it must be read before
        // the record is cleared.
        const uint32_t asked = RequestedFormatGroups(*info);
        std::memset(info, 0, sizeof *info);
        info->size = sizeof *info;
        // Only groups that were asked for are marked as filled. Without withAspect the aspect bit
        // is missing although the field below is still set, so a caller must go by the mask.
        info->mask = asked & (kFormatGroupCode | kFormatGroupProperties | kFormatGroupFrame | kFormatGroupFrameRate |
                              (withAspect ? kFormatGroupAspect : 0));
        info->formatCode = 0x10000;
        info->properties = properties;
        info->frame[2] = width;
        info->frame[3] = height;
        info->frameRate = rate;
        info->aspectRatio = aspect;
        return S_OK;
    }
    HRESULT DoWithSettings(ExportFormatSettings* s, uint32_t code) override {
        // Logs each code that was asked, including those refused with E_FAIL below.
        codes.push_back(code);
        // The capability words are filled in even when the scripted answer is a failure.
        if (code == (kSettingsGroupCapabilities | kSettingsCheck)) {
            s->capabilities[0] = acceptsAspect ? kCapabilityAcceptsAspect : 0;
            return capabilitiesAnswer;
        }
        // Compares the doubles exactly, so a test has to script the very value that the caller
        // will pass.
        if (code == (kSettingsGroupAspect | kSettingsCheck)) return s->aspectRatio == acceptedRatio ? S_OK : S_FALSE;
        return E_FAIL;
    }
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override { return E_FAIL; }
    HRESULT GetBitrate(uint32_t* bps, uint32_t*, uint32_t*, uint32_t*, uint32_t) override {
        *bps = static_cast<uint32_t>(bitrate);
        // The rate is stored before a scripted failure is returned, so the caller has to look at
        // the result and not at the number.
        return bitrateAnswer;
    }
    HRESULT SetBitrateControl(uint32_t, uint32_t) override { return S_OK; }

    bool hasSettings = true, acceptsAspect = false, withAspect = true;
    HRESULT capabilitiesAnswer = S_OK, bitrateAnswer = S_OK;
    double acceptedRatio = 0, aspect = 4.0 / 3.0, rate = 25.0;
    int32_t width = 720, height = 576;
    uint32_t properties = 0;
    // Negative means that the bit rate interface is not offered at all.
    int64_t bitrate = -1;
    std::vector<uint32_t> codes;

private:
    // Private, so the object cannot be placed on the stack or deleted directly; it goes away
    // through Release.
    ~FormatExporter() override = default;
};

// A project of 4:3, 25 frames a second and one minute at 48 kHz. The exporter's defaults have the
// same ratio and rate, so a case changes only what it wants to differ.
struct Project {
    Project() : pi(std::make_unique<ProjektInfo>()) {
        std::memset(pi.get(), 0, sizeof *pi);
        pi->pi_Type = PI_TYPE_VIRTUAL;
        pi->pi_AspectRatio = 4.0 / 3.0;
        pi->pi_FrameRate = 25.0;
        pi->pi_Periods = 48000;
        pi->pi_Size = 48000 * 60;
    }
    std::unique_ptr<ProjektInfo> pi;
};

TEST(ExportChecks, AspectRatioAndFrameRateAgainstTheProject) {
    Project project;
    struct Formats final : IExportServices {
        // Records the format the project is asked to take and leaves the project unchanged, so
        // every case below starts from the same 4:3 and 25.
        HRESULT SetProjectVideoFormat(ProjektInfo*, int32_t w, int32_t h, double aspect, double rate) override {
            adapted.push_back({double(w), double(h), aspect, rate});
            return S_OK;
        }
        std::vector<std::vector<double>> adapted;
    } formats;
    std::vector<std::vector<double>>& adapted = formats.adapted;
    SetExportServices(&formats);
    struct Case {
        double aspect, rate;
        bool adapt;
        HRESULT answer;
        size_t adaptations;
    };
    const Case cases[] = {
        {1.334741, 25.0, false, S_OK, 0},       // taken as exactly 4:3
        {16.0 / 9.0, 25.0, false, S_FALSE, 0},
        {4.0 / 3.0, 29.97, false, S_FALSE, 0},
        {4.0 / 3.0, 29.97, true, S_OK, 0},      // only the rate differs: nothing changed
        {16.0 / 9.0, 29.97, true, S_OK, 1},     // both: the project takes the export's format
    };
    for (const Case& c : cases) {
        auto* exporter = new FormatExporter();
        exporter->aspect = c.aspect;
        exporter->rate = c.rate;
        EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, c.adapt), c.answer) << c.aspect << " " << c.rate;
        EXPECT_EQ(adapted.size(), c.adaptations) << c.aspect << " " << c.rate;
        // Empties the record, so that each count belongs to one case.
        adapted.clear();
        exporter->Release();
    }
    // Without the video modes' format the adaptation is not available.
    SetExportServices(nullptr);
    // This exporter serves all the remaining checks and keeps its fields from step to step, so
    // their order matters.
    auto* exporter = new FormatExporter();
    exporter->aspect = 16.0 / 9.0;
    exporter->rate = 30.0;
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, true), E_NOTIMPL);
    // An exporter that accepts the project's ratio fits; an audio-only one too.
    exporter->acceptsAspect = true;
    exporter->acceptedRatio = 4.0 / 3.0;
    // The exporter's rate is still 30 against the project's 25. An accepted ratio therefore
    // settles the answer without the rate, unlike the 29.97 case in the table.
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, false), S_OK);
    exporter->acceptedRatio = 2.0;  // accepts ratios, not this one
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, false), S_FALSE);
    exporter->properties = kExportPropertyAudioOnly;
    // The ratio is still refused as in the step before, so this answer comes from the audio-only
    // property alone.
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, false), S_OK);
    // No usable geometry: 1; a failing capability question: its code.
    exporter->properties = 0;
    exporter->withAspect = false;
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, false), S_FALSE);
    exporter->capabilitiesAnswer = E_ACCESSDENIED;
    // A failure code is passed on as it is and not turned into S_FALSE, so a caller can tell a
    // failed question from a format that does not fit.
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), exporter, false), E_ACCESSDENIED);
    EXPECT_EQ(CheckAspectRatio(nullptr, exporter, false), E_FAIL);
    EXPECT_EQ(CheckAspectRatio(project.pi.get(), nullptr, false), E_FAIL);
    // The helper's questions.
    exporter->capabilitiesAnswer = S_OK;
    EXPECT_EQ(CExportHelper::HasFixedAspectRatio(exporter), S_OK);
    exporter->acceptsAspect = false;
    EXPECT_EQ(CExportHelper::HasFixedAspectRatio(exporter), S_FALSE);
    // The capability is off here, yet 2.0 is accepted: this question goes by the exporter's ratio
    // check, whose accepted value is still 2.0.
    EXPECT_EQ(CExportHelper::SupportAspectRatio(exporter, 2.0), S_OK);
    EXPECT_EQ(CExportHelper::SupportAspectRatio(exporter, 2.5), S_FALSE);
    exporter->hasSettings = false;
    // Without the settings interface the question cannot be put, which is a failure and not a
    // refusal.
    EXPECT_EQ(CExportHelper::SupportAspectRatio(exporter, 2.0), E_FAIL);
    EXPECT_EQ(CExportHelper::SupportAspectRatio(nullptr, 2.0), E_FAIL);
    exporter->Release();
}

// Reports a chosen number of free bytes for whatever path is asked, so the results do not depend
// on the machine's disk.
class FreeBytes final : public IFreeSpaceSource {
public:
    bool GetFreeSpace(const std::string&, plat::FreeSpace& out) override {
        out.availableToUser = out.totalFree = bytes;
        out.totalSize = bytes * 2;
        return true;
    }
    uint64_t bytes = 0;
};

using DiscSpace = ple_test::ObjectFixture;

TEST_F(DiscSpace, FromTheExportersBitRate) {
    // One minute of content at 48 kHz.
    movie_->pi_Periods = 48000;
    // The object spans 2,880,000 sample frames, which at 48,000 a second makes the 60 seconds used
    // for the estimate.
    ASSERT_NE(AddObject(0, 48000 * 60, 0), nullptr);
    FreeBytes space;
    SetFreeSpaceSource(&space);
    auto* exporter = new FormatExporter();
    constexpr HRESULT kFull = static_cast<HRESULT>(0x80040007);
    // Without a bit rate the need is 20 MiB.
    space.bytes = 19 * 1024 * 1024;
    // 19 MiB lies just below the 20 MiB fallback and 21 MiB just above it. The default rate of -1
    // hides the bit rate interface.
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), kFull);
    space.bytes = 21 * 1024 * 1024;
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), S_OK);
    // 8 Mbit/s for 60 s with 15 % to spare: 69,000,000 bytes.
    exporter->bitrate = 8'000'000;
    space.bytes = 68'999'999;
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), kFull);
    space.bytes = 69'000'000;
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), S_OK);
    // A rate of 0 or a failing question: unknown again.
    exporter->bitrate = 0;
    space.bytes = 21 * 1024 * 1024;
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), S_OK);
    exporter->bitrate = 8'000'000;
    exporter->bitrateAnswer = E_FAIL;
    // 21 MiB is far below the 69,000,000 bytes this rate would need, so S_OK shows that the rate
    // of a failed answer was dropped for the 20 MiB fallback.
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, "/out/movie.mpg", false), S_OK);
    EXPECT_EQ(CheckAvailableDiscSpace(movie_, exporter, nullptr, false), E_FAIL);
    EXPECT_EQ(CheckAvailableDiscSpace(nullptr, exporter, "/out/a.mpg", false), E_FAIL);
    exporter->Release();
    // The source is a local object and must be taken out before it goes out of scope.
    SetFreeSpaceSource(nullptr);
}

TEST(ExportChecks, FoldersAndFiles) {
    // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/export_checks_XXXXXX";
    const std::string root = ::mkdtemp(pattern);
    EXPECT_TRUE(IsExistingFolder(root.c_str()));
    EXPECT_TRUE(IsExistingFolder((root + "/").c_str()));
    EXPECT_FALSE(IsExistingFolder((root + "/none").c_str()));
    EXPECT_FALSE(IsExistingFolder(nullptr));
    // "X:" is a drive elsewhere, nothing here: not even when a folder "C:" exists.
    EXPECT_FALSE(IsExistingFolder("C:"));
    // 300 characters are more than the 255 bytes a single name may have on common file systems;
    // the answer must be a plain false.
    EXPECT_FALSE(IsExistingFolder(std::string(300, 'a').c_str()));
    const std::string deep = root + "/a/b/c";
    // Only the root exists so far, so all three levels have to be made in one call.
    EXPECT_TRUE(CreateExportFolder(deep.c_str()));
    EXPECT_TRUE(IsExistingFolder(deep.c_str()));
    EXPECT_TRUE(CreateExportFolder(deep.c_str()));  // already there
    EXPECT_FALSE(CreateExportFolder(""));
    EXPECT_FALSE(CreateExportFolder(nullptr));
    const std::string file = root + "/a/movie.avi";
    std::ofstream(file) << "x";
    EXPECT_FALSE(CreateExportFolder(file.c_str()));  // a file is in the way
    EXPECT_TRUE(PathExists(file.c_str()));
    EXPECT_TRUE(DeleteExportFile(file.c_str()));
    // The file went with the first call, so deleting a missing file counts as a failure.
    EXPECT_FALSE(DeleteExportFile(file.c_str()));
    EXPECT_FALSE(PathExists(file.c_str()));
    EXPECT_FALSE(DeleteExportFile(nullptr));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace export_checks_test
