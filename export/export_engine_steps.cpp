// The steps of an export run around its frame loop: the readers' output
// format for the run, the movie's chapter list handed to the exporter, the
// exporter's own progress display and picture buffer, and the usage counts
// of a finished run.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/info_exception.h"
#include "core/log/logger.h"
#include "core/usage/feature_use.h"
#include "engine/video/export/export_project_checks.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/readers/import_module_interfaces.h"
#include "engine/video/readers/media_info.h"
#include "engine/video/readers/reader_wrapper.h"
#include "export/export_engine.h"
#include "model/arrangement/project_info.h"
#include "model/records/marker_list_entry.h"
#include "model/records/program_settings.h"
#include "platform/base/media_subtypes.h"
#include "platform/ui/clipboard.h"

namespace movie_export {

namespace {

constexpr const char* kStepPrefix = "ExportEngine: ";
// Reader kinds (the media type a reader reports): DV, and those whose
// pictures the run wants as 24-bit RGB; the end of a run sets these back.
constexpr uint32_t kReaderKindDv = 8;
constexpr uint32_t kReaderKindsToRgb = 0x12405;
constexpr uint32_t kReaderKindsBackToRgb = 0x1240D;
// The record SetNotify hands an exporter: the user interface of the run.
constexpr uint32_t kNotifyUserInterface = 28;

[[noreturn]] void StepFailed(HRESULT hr, const char* text) {
    CInfoException e(hr, text);
    TraceLine("%s(%d): CInfoException created/thrown: 0x%.8x\n", "vidx_export", __LINE__, static_cast<unsigned>(hr));
    throw e;
}

bool KindMatches(uint32_t kind, uint32_t mask) { return kind == (kind & mask) && kind != 0; }

// Every reader of the movie's video media once, with the kind it reports.
template <typename Visit>
void ForEachVideoReader(ProjektInfo* project, Visit visit) {
    std::vector<IUnknown*> seen;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (o->ple_Projekt == nullptr || o->ple_SampleInfo == nullptr ||
                (o->ple_SampleInfo->si_Flags & SI_FLAG_VIDEO) == 0)
                continue;
            IUnknown* reader = GetProjektReader(o->ple_Projekt);
            if (reader == nullptr || std::find(seen.begin(), seen.end(), reader) != seen.end()) continue;
            seen.push_back(reader);
            auto* stream = QueryFace<IQZVideoStream>(reader, IID_IQZVideoStream);
            if (stream == nullptr) continue;
            StreamInfo info{};
            info.cbSize = sizeof info;
            const bool known = SUCCEEDED(stream->GetStreamInfo(&info));
            stream->Release();
            if (known) visit(reader, info.mediaType);
        }
    }
}

void SetReaderOutput(IUnknown* reader, const GUID& subtype) {
    auto* format = QueryFace<IQZColorFormatSupport>(reader, IID_IQZColorFormatSupport);
    if (format == nullptr) return;
    format->IsColorFormatSupported(subtype, 0, 1);
    format->Release();
}

// 100-nanosecond units of `samples` at the project's rate.
int64_t ChapterTime(int64_t samples, int32_t rate) {
    return static_cast<int64_t>(static_cast<double>(samples) / rate * 10000000.0);
}

}  // namespace

void CExportEngine::SetReaderColorFormats() {
    readerFormatsSet_ = false;
    if (Flag(kExportKeepReaderFormats)) return;
    // DV material is read as YUY2 (the form a DV writer takes it in), the
    // other kinds as 24-bit RGB, the render's own format.
    ForEachVideoReader(project_, [](IUnknown* reader, uint32_t kind) {
        if (kind == kReaderKindDv)
            SetReaderOutput(reader, MEDIASUBTYPE_YUY2);
        else if (KindMatches(kind, kReaderKindsToRgb))
            SetReaderOutput(reader, MEDIASUBTYPE_RGB24);
    });
    readerFormatsSet_ = true;
}

void CExportEngine::RestoreReaderColorFormats() {
    if (!readerFormatsSet_ || project_ == nullptr) return;
    readerFormatsSet_ = false;
    ForEachVideoReader(project_, [](IUnknown* reader, uint32_t kind) {
        if (KindMatches(kind, kReaderKindsBackToRgb)) SetReaderOutput(reader, MEDIASUBTYPE_RGB24);
    });
}

void CExportEngine::WriteChapterInfo() {
    chaptersGiven_ = false;
    if (!Flag(kExportWithChapters)) return;
    IQZChapterInfo* chapters = nullptr;
    if (FAILED(exporter_->QueryInterface(IID_IQZChapterInfo, reinterpret_cast<void**>(&chapters))) ||
        chapters == nullptr) {
        TraceLine("%s setting ChapterInfo aborted (IQZChapterInfo is missed)\n", kStepPrefix);
        return;
    }
    // The interface goes whatever happens; a failure then ends the run.
    struct Releaser {
        IQZChapterInfo* face;
        ~Releaser() { face->Release(); }
    } releaser{chapters};
    if (project_->pi_Type != PI_TYPE_VIRTUAL) StepFailed(E_FAIL, "chapters of a project that is not a movie");
    if (FAILED(chapters->BeginChapters())) StepFailed(E_FAIL, "the exporter takes no chapters");
    chaptersGiven_ = true;
    if (!rangeSet_) StepFailed(E_FAIL, "chapters without a range");
    std::vector<MarkerListEntry*> markers;
    if (FAILED(video_export::CollectChapterMarkers(project_, &markers, false))) StepFailed(E_FAIL, "no chapter markers");
    const int32_t rate = std::max(project_->pi_Periods, 1);
    ChapterInfoEntry entry{};
    entry.size = sizeof entry;
    entry.kind = kChapterEntryTime;
    for (const MarkerListEntry* marker : markers) {
        const int64_t at = marker->mle_StartSample;
        if (at < rangeStart_ || at > rangeStart_ + rangeLength_) continue;
        entry.time = ChapterTime(at - rangeStart_, rate);
        entry.last = 0;
        if (FAILED(chapters->AddChapter(&entry))) StepFailed(E_FAIL, "the exporter refused a chapter");
    }
    entry.time = ChapterTime(rangeLength_, rate);
    entry.last = 1;
    if (FAILED(chapters->AddChapter(&entry))) StepFailed(E_FAIL, "the exporter refused the end of the chapters");
}

void CExportEngine::ForgetChapters() {
    // A run that did not write its file leaves the exporter no chapters for the next.
    if (!chaptersGiven_ || SUCCEEDED(result_) || exporter_ == nullptr) return;
    chaptersGiven_ = false;
    IQZChapterInfo* chapters = nullptr;
    if (SUCCEEDED(exporter_->QueryInterface(IID_IQZChapterInfo, reinterpret_cast<void**>(&chapters))) &&
        chapters != nullptr) {
        chapters->ClearChapters();
        chapters->Release();
    }
}

void CExportEngine::ConnectExporterProgress() {
    exporterShowsProgress_ = false;
    if (status_ == nullptr) return;
#pragma pack(push, 4)
    struct NotifyRecord {
        uint32_t reserved0;
        uint32_t kind;
        uint8_t reserved[44];
        video_export::IQZUserInterfaceCallback* userInterface;
    } record{};
#pragma pack(pop)
    static_assert(offsetof(NotifyRecord, userInterface) == 52);
    record.kind = kNotifyUserInterface;
    record.userInterface = ui_;
    // An exporter that says it shows the progress itself takes it over.
    exporterShowsProgress_ =
        status_->SetNotify(&record) == S_OK && (info_.properties & kExportPropertyOwnProgress) != 0;
}

uint8_t* CExportEngine::FrameTarget() {
    if (frameBuffers_ == nullptr) return videoBuffer_.data();
    void* buffer = nullptr;
    uint32_t size = 0;
    if (FAILED(frameBuffers_->GetFrameBuffer(&buffer, &size))) StepFailed(E_FAIL, "the exporter lends no picture buffer");
    if (size < videoBuffer_.size() || buffer == nullptr) StepFailed(E_FAIL, "the exporter's picture buffer is too small");
    std::memcpy(buffer, videoBuffer_.data(), sizeof(BITMAPINFOHEADER));
    return static_cast<uint8_t*>(buffer);
}

void CExportEngine::HandOutputToClipboard() {
    // Exports into files only (not a device or a disc image's stream).
    if (!Flag(kExportFileToClipboard) || outputFileName_.empty() || info_.formatCode == 0x20000 ||
        info_.formatCode == 0x100000)
        return;
    HGLOBAL files = plat::ui::MakeDropFiles({outputFileName_}, POINT{0, 0});
    if (files == nullptr || !OpenClipboard(nullptr)) {
        if (files != nullptr) GlobalFree(files);
        TraceLine("%sthe exported file could not be put on the clipboard (%s)\n", kStepPrefix, outputFileName_.c_str());
    } else {
        EmptyClipboard();
        if (SetClipboardData(CF_HDROP, files) == nullptr) GlobalFree(files);
        CloseClipboard();
    }
    if (!Flag(kExportNoFolderShown) && (ProgramSettingsSnapshot().ProgramOptions & kProgramOptionNoExportFolder) == 0)
        TraceLine("%sshowing the exported file's folder in the media explorer is not available (%s)\n", kStepPrefix,
                  outputFileName_.c_str());
}

std::vector<std::string> CExportEngine::SplitterFiles() const {
    std::vector<std::string> files;
    uint32_t count = 0;
    if (splitter_ == nullptr || FAILED(splitter_->GetFileCount(&count))) return files;
    for (uint32_t i = 0; i < count; ++i) {
        char name[260] = {};
        uint32_t length = sizeof name;
        if (SUCCEEDED(splitter_->GetFileInfo(i, nullptr, name, &length)) && name[0] != '\0')
            files.emplace_back(name, strnlen(name, sizeof name));
    }
    return files;
}

void CExportEngine::TransferToDevice() {
    if (settings_.transferMode == 0) return;
    // The files stay where they were written; the user's device gets nothing.
    TraceLine("%stransferring the exported files to a device (mode %d) is not available in this build\n",
              kStepPrefix, static_cast<int>(settings_.transferMode));
}

void CExportEngine::RecordUsage() {
    if (outputFileName_.empty()) return;
    std::string extension = std::filesystem::path(outputFileName_).extension().string();
    if (!extension.empty() && extension[0] == '.') extension.erase(0, 1);
    extension.resize(std::min<size_t>(extension.size(), 7));
    std::string key = extension;
    if (info_.audioChannels > 2) key += "_Surround";
    if (!Flag(kExportNoVideo)) key += "@" + std::to_string(width_) + "x" + std::to_string(height_);
    vidcraft::RecordFeatureUse(key.c_str(), "EXPORT_TYPES", vidcraft::kFeatureUseExactKey);
    struct stat st {};
    if (::stat(outputFileName_.c_str(), &st) == 0) {
        const std::string size = "ExportedVideoSize" + std::to_string(static_cast<int64_t>(st.st_size) / 1024);
        vidcraft::RecordFeatureUse(size.c_str(), "EXPORTED_VIDEOSIZE", vidcraft::kFeatureUseExactKey);
    }
}

}  // namespace movie_export
