// The steps of an export run beside its frame loop, each against an
// exporter that offers the face the step uses: the chapter list of the
// movie's markers, an exporter that shows the progress itself, one that
// lends its picture buffer, the usage counts and the bounce log of a
// finished run, the readers' output format for the run, and the single
// picture at the play cursor written by the built-in picture exporter.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/log/tests/logger_test_support.h"
#include "core/messages/app_services.h"
#include "core/messages/tests/message_box_test_support.h"
#include "core/text/string_table.h"
#include "core/usage/feature_use.h"
#include "engine/audio/play/play_transport.h"
#include "engine/video/bitmaps/picture_files.h"
#include "engine/video/export/export_bounce_log.h"
#include "engine/video/export/export_factories.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/module_pool.h"
#include "engine/video/export/picture_export.h"
#include "engine/video/export/tests/fake_ui_callback.h"
#include "engine/video/qzv/qzv_video_export.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "export/export_engine.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/records/marker_list_entry.h"
#include "platform/base/media_subtypes.h"
#include "platform/ui/clipboard.h"

namespace export_engine_steps_test {
namespace {

using namespace movie_export;

// A 64x48 picture-only exporter at 25 frames a second whose extra faces a
// test switches on; it "writes" its file at CloseWriter unless aborted.
class StepsExporter final : public VideoExport,
                            public IQZParameter,
                            public IQZStatus,
                            public IQZChapterInfo,
                            public IQZFrameBufferProvider {
public:
    StepsExporter() : VideoExport(1) {}

    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IQZParameter)
            *out = static_cast<IQZParameter*>(this);
        else if (iid == IID_IQZStatus && withStatus)
            *out = static_cast<IQZStatus*>(this);
        else if (iid == IID_IQZChapterInfo && withChapters)
            *out = static_cast<IQZChapterInfo*>(this);
        else if (iid == IID_IQZFrameBufferProvider && lentBytes > 0)
            *out = static_cast<IQZFrameBufferProvider*>(this);
        else
            return VideoExport::QueryInterface(iid, out);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }
    int References() {
        AddRef();
        return static_cast<int>(Release());
    }

    HRESULT SetSource(const void*, uint32_t, uint32_t, uint32_t, PrivateBlockDescriptor*) override { return S_OK; }
    HRESULT GetSubObjects(void*, uint32_t) override { return S_OK; }
    HRESULT GetExportInfo(MediaFormatInfo* out, PrivateBlockDescriptor*) override {
        const uint32_t asked = RequestedFormatGroups(*out);
        *out = MakeFormatRequest(0);
        out->mask = asked & (kFormatGroupCode | kFormatGroupProperties | kFormatGroupFrame | kFormatGroupFrameRate |
                             kFormatGroupAspect | kFormatGroupExtension);
        out->formatCode = 0x40000;
        out->properties = properties;
        out->frame[2] = 64;
        out->frame[3] = 48;
        out->frameRate = 25.0;
        out->aspectRatio = 4.0 / 3.0;
        std::snprintf(out->extension, sizeof out->extension, "mp4");
        return S_OK;
    }
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER*, int64_t, const AudioWaveFormat*,
                       uint32_t flags) override {
        file = fileName;
        writerFlags = flags;
        aborted = false;
        return S_OK;
    }
    HRESULT CloseWriter() override {
        if (!aborted) std::ofstream(file) << "movie";
        return S_OK;
    }
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void* bitmap, uint32_t*, uint32_t) override {
        if (FAILED(failWith)) return failWith;
        pictures.push_back(bitmap);
        BITMAPINFOHEADER header;
        std::memcpy(&header, bitmap, sizeof header);
        widths.push_back(header.biWidth);
        return S_OK;
    }
    HRESULT WriteAudioBuffer(uint32_t, int64_t, const void*, uint32_t, uint32_t*, uint32_t) override { return S_OK; }
    HRESULT GetParameter(uint32_t, uint32_t*, void*, uint32_t*, uint32_t) override { return E_INVALIDARG; }
    HRESULT SetParameter(uint32_t id, uint32_t, const void*, uint32_t, uint32_t) override {
        if (id == kExporterParamAbort) aborted = true;
        return S_OK;
    }
    HRESULT GetStatus(void*, int64_t*, uint32_t) override { return E_NOTIMPL; }
    HRESULT SetStatus(const void*, int64_t, uint32_t) override { return E_NOTIMPL; }
    HRESULT SetNotify(const void* block) override {
        notified.push_back(block != nullptr);
        if (block != nullptr) {
            std::memcpy(&notifyKind, static_cast<const uint8_t*>(block) + 4, 4);
            std::memcpy(&notifiedUi, static_cast<const uint8_t*>(block) + 52, sizeof notifiedUi);
        }
        return S_OK;
    }
    HRESULT BeginChapters() override {
        ++begun;
        return S_OK;
    }
    HRESULT ClearChapters() override {
        ++cleared;
        return S_OK;
    }
    HRESULT AddChapter(const ChapterInfoEntry* entry) override {
        chapters.push_back(*entry);
        return chapters.size() == refuseChapter ? E_FAIL : S_OK;
    }
    HRESULT GetFrameBuffer(void** buffer, uint32_t* size) override {
        lent.assign(lentBytes, 0);
        *buffer = lent.data();
        *size = static_cast<uint32_t>(lent.size());
        return S_OK;
    }

    uint32_t properties = kExportPropertyNoAudio;
    HRESULT failWith = S_OK;  // every picture's answer when a failure
    bool withStatus = false;
    bool withChapters = false;
    size_t refuseChapter = 0;  // the entry (from 1) answered with a failure
    size_t lentBytes = 0;      // 0: no picture buffer of its own
    std::string file;
    uint32_t writerFlags = 0;
    bool aborted = false;
    std::vector<const void*> pictures;
    std::vector<int32_t> widths;
    std::vector<bool> notified;  // SetNotify calls: with a record, or disconnecting
    uint32_t notifyKind = 0;
    void* notifiedUi = nullptr;
    int begun = 0, cleared = 0;
    std::vector<ChapterInfoEntry> chapters;
    std::vector<uint8_t> lent;

private:
    ~StepsExporter() override = default;
};

// A reader of a given kind that records the output formats it is set to.
class KindReader final : public IQZVideoStream, public IQZColorFormatSupport {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override {
        if (out == nullptr) return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || iid == IID_IQZVideoStream)
            *out = static_cast<IQZVideoStream*>(this);
        else if (iid == IID_IQZColorFormatSupport)
            *out = static_cast<IQZColorFormatSupport*>(this);
        else
            return E_NOINTERFACE;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT ProbeFile(const char*, int32_t*, int32_t*) override { return E_NOTIMPL; }
    HRESULT GetStreamInfo(StreamInfo* info) override {
        info->mediaType = kind;
        return S_OK;
    }
    HRESULT IsColorFormatSupported(GUID subtype, int32_t, uint32_t mode) override {
        if (mode != kColorFormatAsk) set.push_back(subtype == MEDIASUBTYPE_YUY2 ? "YUY2" : "RGB24");
        return S_OK;
    }
    uint32_t kind = 1;
    std::vector<std::string> set;
};

class ExportEngineSteps : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        movie_->pi_Periods = 48000;
        movie_->pi_Size = 48000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Res[0] = 64;
        movie_->pi_Res[1] = 48;
        movie_->pi_AspectRatio = 4.0 / 3.0;
        SetExportPowerSaving(&power_);
        exporter_ = new StepsExporter();
    }
    void TearDown() override {
        EXPECT_EQ(exporter_->References(), 1);  // the run gave back what it held
        exporter_->Release();
        SetExportPowerSaving(nullptr);
        media_->pi_MediaInfo = nullptr;
        ObjectFixture::TearDown();
    }
    HRESULT Run(int64_t start, int64_t length, uint64_t flags = 0, IQZVideoExport* exporter = nullptr,
                const char* name = "out.mp4", uint32_t exporterFlags = 0) {
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie_;
        params.exporter = exporter != nullptr ? exporter : exporter_;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, TempPath(name).c_str());
        params.exportFlags = kExportDirect | flags;
        params.exporterFlags = exporterFlags;
        params.rangeMode = kExportRangeExplicit;
        params.rangeStart = start;
        params.rangeLength = length;
        return run_.Export(&params);
    }
    void AddChapter(int32_t position) {
        CursorDescription d{position, 0, 0x7FFF, -0x8000, "Chapter"};
        ASSERT_NE(NewCursorEntry(movie_, MARKER_CHAPTER, &d, nullptr), nullptr);
    }

    class NoPowerSaving final : public IExportPowerSaving {
    public:
        void Suspend() override {}
        void Restore() override {}
    } power_;
    video_export_test::FakeUserInterface ui_;
    CExport run_;
    StepsExporter* exporter_ = nullptr;
};

TEST_F(ExportEngineSteps, TheChaptersInsideTheRangeGoToTheExporter) {
    // Markers before, inside, at the end of and after the range [6000, 42000).
    for (int32_t at : {3000, 12000, 24000, 42000, 60000}) AddChapter(at);
    exporter_->withChapters = true;
    // Only when the request asks for chapters.
    ASSERT_EQ(Run(6000, 36000), S_OK);
    EXPECT_EQ(exporter_->begun, 0);
    ASSERT_EQ(Run(6000, 36000, kExportWithChapters), S_OK);
    EXPECT_EQ(exporter_->begun, 1);
    EXPECT_EQ(exporter_->cleared, 0);
    struct Want {
        int64_t time;  // 100 ns from the range's start
        uint32_t last;
    };
    const Want want[] = {{1250000, 0}, {3750000, 0}, {7500000, 0}, {7500000, 1}};
    ASSERT_EQ(exporter_->chapters.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(exporter_->chapters[i].size, 24u);
        EXPECT_EQ(exporter_->chapters[i].kind, kChapterEntryTime);
        EXPECT_EQ(exporter_->chapters[i].time, want[i].time);
        EXPECT_EQ(exporter_->chapters[i].last, want[i].last);
    }
}

TEST_F(ExportEngineSteps, AnExporterWithoutChaptersExportsAndARefusedChapterEndsTheRun) {
    AddChapter(12000);
    ASSERT_EQ(Run(0, 24000, kExportWithChapters), S_OK);
    EXPECT_TRUE(std::filesystem::exists(TempPath("out.mp4")));
    // A refused entry ends the run before anything is written, and leaves no file.
    exporter_->withChapters = true;
    exporter_->refuseChapter = 2;
    EXPECT_EQ(Run(0, 24000, kExportWithChapters, nullptr, "refused.mp4"), E_FAIL);
    EXPECT_NE(exporter_->file, TempPath("refused.mp4"));
    EXPECT_EQ(exporter_->cleared, 1);  // nothing of the failed run's list is left for the next
    EXPECT_FALSE(std::filesystem::exists(TempPath("refused.mp4")));
}

TEST_F(ExportEngineSteps, AnExporterThatShowsTheProgressItselfIsHandedTheUserInterface) {
    struct Case {
        bool status;
        uint32_t properties;
        bool engineSteps;
    };
    for (const Case c : {Case{true, kExportPropertyNoAudio | kExportPropertyOwnProgress, false},
                         Case{true, kExportPropertyNoAudio, true}, Case{false, kExportPropertyNoAudio, true}}) {
        SCOPED_TRACE(c.properties);
        exporter_->withStatus = c.status;
        exporter_->properties = c.properties;
        exporter_->notified.clear();
        ui_.progressValues.clear();
        ASSERT_EQ(Run(0, 48000), S_OK);
        EXPECT_EQ(exporter_->pictures.size() > 0, true);
        EXPECT_EQ(!ui_.progressValues.empty(), c.engineSteps);
        // A direct export's exporter is marked configured only when it has a status to be configured by.
        EXPECT_EQ(exporter_->writerFlags & kExporterConfigured, c.status ? kExporterConfigured : 0u);
        if (!c.status) {
            EXPECT_TRUE(exporter_->notified.empty());
            continue;
        }
        // Handed the run's user interface first, disconnected at the end.
        EXPECT_EQ(exporter_->notified, (std::vector<bool>{true, false}));
        EXPECT_EQ(exporter_->notifyKind, 28u);
        EXPECT_EQ(exporter_->notifiedUi, static_cast<video_export::IQZUserInterfaceCallback*>(&ui_));
    }
}

TEST_F(ExportEngineSteps, AnExporterCanLendThePictureBufferTheFrameIsRenderedInto) {
    const size_t needed = 40 + 64 * 3 * 48;
    exporter_->lentBytes = needed;
    ASSERT_EQ(Run(0, 9600), S_OK);
    ASSERT_EQ(exporter_->pictures.size(), 5u);
    for (const void* picture : exporter_->pictures) EXPECT_EQ(picture, exporter_->lent.data());
    EXPECT_EQ(exporter_->widths, std::vector<int32_t>(5, 64));  // the header came along
    // A buffer too small for the picture ends the run; the file is dropped.
    exporter_->pictures.clear();
    exporter_->lentBytes = needed - 1;
    EXPECT_EQ(Run(0, 9600, 0, nullptr, "small.mp4"), E_FAIL);
    EXPECT_TRUE(exporter_->pictures.empty());
    EXPECT_TRUE(exporter_->aborted);
    EXPECT_FALSE(std::filesystem::exists(TempPath("small.mp4")));
}

// The smart-render and codec failures an exporter gives are told with
// their own message, once.
TEST_F(ExportEngineSteps, TheExportersOwnFailuresAreToldWithTheirMessages) {
    message_box_test::ScopedMessageBoxRecorder boxes;
    struct Case {
        uint32_t failure;
        long string;
    };
    for (const Case c : {Case{0x80040009, 5405}, Case{0x8004000F, 7360}, Case{0x80040010, 7361}}) {
        SCOPED_TRACE(c.string);
        boxes.ui.shown.clear();
        exporter_->failWith = static_cast<HRESULT>(c.failure);
        EXPECT_EQ(Run(0, 9600), static_cast<HRESULT>(c.failure));
        ASSERT_EQ(boxes.ui.shown.size(), 1u);
        EXPECT_EQ(boxes.ui.shown[0].text, LoadStringLogged(c.string));
        EXPECT_FALSE(LoadStringLogged(c.string).empty());
        EXPECT_FALSE(std::filesystem::exists(TempPath("out.mp4")));
    }
}

TEST_F(ExportEngineSteps, AFinishedRunIsCountedAndLoggedAFailedOneIsNot) {
    const std::string folder = TempPath("logs");
    std::filesystem::create_directories(folder);
    logger_test::ScopedLogFolder logs(folder);
    ASSERT_TRUE(AppServices().WriteIniInt("Special", "BouncingPerformanceLog", 1, nullptr));
    vidcraft::ResetFeatureUseStatistics();
    ASSERT_EQ(Run(0, 9600), S_OK);
    EXPECT_EQ(vidcraft::FeatureUseCount("EXPORT_TYPES", "mp4@64x48"), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("EXPORTED_VIDEOSIZE", "ExportedVideoSize0"), 1);
    std::ifstream in(video_export::BouncePerformanceLogPath());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("bounce performance logging of '"), std::string::npos) << text;
    EXPECT_NE(text.find("bounce performance logging properly closed"), std::string::npos) << text;
    // A run that fails counts nothing.
    exporter_->lentBytes = 1;
    EXPECT_EQ(Run(0, 9600), E_FAIL);
    EXPECT_EQ(vidcraft::FeatureUseCount("EXPORT_TYPES", "mp4@64x48"), 1);
    ASSERT_TRUE(AppServices().WriteIniInt("Special", "BouncingPerformanceLog", 0, nullptr));
}

// Asked for, the finished file goes on the clipboard as a file for other programs.
TEST_F(ExportEngineSteps, AFinishedFileGoesOnTheClipboardWhenAskedFor) {
    auto clipboardFile = [] {
        std::string file;
        if (!OpenClipboard(nullptr)) return file;
        if (auto drop = static_cast<HDROP>(GetClipboardData(CF_HDROP))) {
            char name[512] = {};
            if (DragQueryFile(drop, 0, name, sizeof name) > 0) file = name;
        }
        CloseClipboard();
        return file;
    };
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    ASSERT_EQ(Run(0, 9600), S_OK);
    EXPECT_EQ(clipboardFile(), "");
    ASSERT_EQ(Run(0, 9600, kExportFileToClipboard, nullptr, "clip.mp4"), S_OK);
    EXPECT_EQ(clipboardFile(), TempPath("clip.mp4"));
    // A run that fails leaves the clipboard alone.
    exporter_->failWith = E_FAIL;
    EXPECT_EQ(Run(0, 9600, kExportFileToClipboard, nullptr, "failed.mp4"), E_FAIL);
    EXPECT_EQ(clipboardFile(), TempPath("clip.mp4"));
}

// The QZV writer splits its files itself: it is given the run's size limit,
// its parts are the run's files, and a cancelled run removes all of them.
TEST_F(ExportEngineSteps, AnExporterThatSplitsItselfIsGivenTheLimitAndItsPartsAreTheRunsFiles) {
    movie_->pi_Size = 96000;
    auto export2s = [&](const char* name) {
        qzv::CQzvVideoExport* qzv = qzv::CQzvVideoExport::Create();
        qzv::QzvExportSettings s = qzv::DefaultExportSettings();
        s.width = 64;
        s.height = 48;
        s.quality = 95;
        PrivateBlockDescriptor given{&s, sizeof s};
        EXPECT_EQ(qzv->SetSource(nullptr, 0, 0, 0, &given), S_OK);
        TExportParams params;
        ClearExportParams(&params);
        params.project = movie_;
        params.exporter = qzv;
        params.userInterface = &ui_;
        SetExportParamsFileName(&params, TempPath(name).c_str());
        params.exportFlags = kExportDirect | kExportNoAudio;
        params.rangeMode = kExportRangeExplicit;
        params.rangeLength = 96000;  // 50 frames
        params.maxFileSize = 6 << 10;
        const HRESULT hr = run_.Export(&params);
        EXPECT_EQ(qzv->Release(), 0u);
        return hr;
    };
    ASSERT_EQ(export2s("split.qzv"), S_OK);
    uint32_t count = 0;
    ASSERT_EQ(run_.GetFileCount(&count), S_OK);
    ASSERT_GE(count, 3u);
    for (uint32_t i = 0; i < count; ++i) {
        char name[260] = {};
        ASSERT_EQ(run_.GetFileName(i, name, sizeof name), S_OK);
        EXPECT_TRUE(std::filesystem::exists(name)) << name;
        EXPECT_LE(std::filesystem::file_size(name), 6u << 10) << name;
        if (i > 0) {
            EXPECT_NE(std::string(name).find("split_00" + std::to_string(i)), std::string::npos) << name;
        }
    }
    // Cancelled in a later part: none of the run's parts is left.
    ui_.cancelAtCheck = ui_.checks + 45;
    EXPECT_EQ(export2s("cancelled.qzv"), video_export::kExportCancelledByUser);
    ui_.cancelAtCheck = -1;
    for (const auto& entry : std::filesystem::directory_iterator(TempPath("")))
        EXPECT_EQ(entry.path().filename().string().find("cancelled"), std::string::npos) << entry.path();
}

TEST_F(ExportEngineSteps, TheMoviesReadersAreSwitchedForTheRunAndBackAfterIt) {
    mediaTrack_->si_Flags |= SI_FLAG_VIDEO;
    MediaInfoRecord record{};
    KindReader reader;
    record.reader = static_cast<IQZVideoStream*>(&reader);
    media_->pi_MediaInfo = &record;
    // Two objects of one medium: its reader is switched once.
    ASSERT_NE(AddObject(96000, 100000, 0), nullptr);
    ASSERT_NE(AddObject(100000, 104000, 0), nullptr);
    struct Case {
        uint32_t kind;
        uint64_t flags;
        std::vector<std::string> set;  // during the run, then after it
    };
    const Case cases[] = {
        {8, 0, {"YUY2", "RGB24"}},   // DV: read as YUY2, then RGB again
        {1, 0, {"RGB24", "RGB24"}},  // a movie file's reader: RGB throughout
        {0x2000000, 0, {}},          // a kind the run leaves alone
        {8, kExportKeepReaderFormats, {}},
    };
    // (Silent: the objects far behind the range leave it without a picture, which is not asked about here.)
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        reader.kind = c.kind;
        reader.set.clear();
        ASSERT_EQ(Run(0, 9600, c.flags | kExportSilent), S_OK);
        EXPECT_EQ(reader.set, c.set);
    }
    // A run that fails in its preparation, after the switch, switches back too.
    reader.kind = 8;
    reader.set.clear();
    AddChapter(1000);
    exporter_->withChapters = true;
    exporter_->refuseChapter = 1;
    EXPECT_EQ(Run(0, 9600, kExportSilent | kExportWithChapters), E_FAIL);
    EXPECT_EQ(reader.set, (std::vector<std::string>{"YUY2", "RGB24"}));
}

TEST_F(ExportEngineSteps, ThePictureExporterWritesTheFrameAtThePlayCursor) {
    SetPlayCursorKeepingRange(movie_, 9600);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 9600);
    const struct {
        uint32_t kind;
        const char* name;
    } cases[] = {{kPictureKindBitmap, "frame.bmp"}, {kPictureKindJpeg, "frame.jpg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IQZVideoExport* picture = CreatePictureExportOfKind(c.kind);
        ASSERT_NE(picture, nullptr);
        const PictureExportSettings size = static_cast<CPictureExport*>(picture)->Settings();
        const std::string path = TempPath(c.name);
        std::ofstream(path) << "the old picture";
        ASSERT_EQ(Run(0, 0, 0, picture, c.name, c.kind), S_OK);
        // One frame's samples from the cursor.
        int64_t start = 0, length = 0;
        ASSERT_EQ(run_.GetRange(&start, &length), S_OK);
        EXPECT_EQ(start, 9600);
        EXPECT_EQ(length, 1919);
        uint32_t flags = 0;
        IQZVideoFrame* frame = vidcraft::video::LoadPictureAsVideoFrame(path, &flags);
        ASSERT_NE(frame, nullptr) << "the written picture does not decode";
        EXPECT_EQ(frame->GetBitmapInfoHeader()->biWidth, size.width);
        EXPECT_EQ(std::abs(frame->GetBitmapInfoHeader()->biHeight), size.height);
        frame->Release();
        EXPECT_FALSE(std::filesystem::exists(path + ".part"));
        EXPECT_EQ(picture->Release(), 0u);
    }
}

// The modules' own faces: MP4 and QuickTime take chapters in order (a
// list out of order or of another kind is refused with a reason), the
// movie modules lend a picture buffer once their writer is open.
TEST(ExportModuleFaces, ChaptersWhereTheContainerKeepsThemAndAPictureBufferForMovies) {
    RestartModulePool();
    SetRegModuleFolder(VIDCRAFT_REGMODULE_FOLDER);
    struct Case {
        ExporterFactory factory;
        bool chapters, buffer;
    };
    for (const Case c : {Case{&CreateMpeg4ExportModule, true, true}, Case{&CreateQuickTimeExportModule, true, true},
                         Case{&CreateAviExportModule, false, true}, Case{&CreateMp3ExportModule, false, false}}) {
        IQZVideoExport* exporter = c.factory();
        ASSERT_NE(exporter, nullptr);
        IQZChapterInfo* chapters = nullptr;
        IQZFrameBufferProvider* buffer = nullptr;
        EXPECT_EQ(SUCCEEDED(exporter->QueryInterface(IID_IQZChapterInfo, reinterpret_cast<void**>(&chapters))),
                  c.chapters);
        EXPECT_EQ(SUCCEEDED(exporter->QueryInterface(IID_IQZFrameBufferProvider, reinterpret_cast<void**>(&buffer))),
                  c.buffer);
        if (buffer != nullptr) {
            void* lent = nullptr;
            uint32_t size = 0;
            EXPECT_EQ(buffer->GetFrameBuffer(&lent, &size), E_UNEXPECTED);  // no writer open yet
            EXPECT_EQ(buffer->GetFrameBuffer(nullptr, &size), E_POINTER);
            buffer->Release();
        }
        if (chapters != nullptr) {
            IQZParameter* parameter = nullptr;
            ASSERT_EQ(exporter->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter)), S_OK);
            auto reason = [&] {
                char text[128] = {};
                uint32_t type = 0, length = sizeof text;
                parameter->GetParameter(kExporterParamLastError, &type, text, &length, 0);
                return std::string(text);
            };
            ASSERT_EQ(chapters->BeginChapters(), S_OK);
            ChapterInfoEntry entry{sizeof entry, kChapterEntryTime, 20000000, 0, 0};
            EXPECT_EQ(chapters->AddChapter(&entry), S_OK);
            entry.time = 10000000;
            EXPECT_EQ(chapters->AddChapter(&entry), E_INVALIDARG);
            EXPECT_EQ(reason(), "chapters out of order");
            entry.kind = 2;
            entry.time = 30000000;
            EXPECT_EQ(chapters->AddChapter(&entry), E_INVALIDARG);
            EXPECT_EQ(reason(), "a chapter entry of another kind");
            EXPECT_EQ(chapters->AddChapter(nullptr), E_POINTER);
            parameter->Release();
            chapters->Release();
        }
        exporter->Release();
    }
    RestartModulePool();
    SetRegModuleFolder("");
}

}  // namespace
}  // namespace export_engine_steps_test
