// A DV export with references: the DV file receives only the frames that
// are rendered, while the copier lists the movie as pieces of the unchanged
// DV sources and pieces of the written file, for the play-out to a device.
// The movie's sound goes beforehand into a WAV file of its own (the output's
// name with ".WAV"), in a nested export, and the main export runs without it.

#include <filesystem>
#include <string>

#include "core/dialogs/info_exception.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/export_project_checks.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/export/user_interface_callback.h"
#include "export/dv_export.h"
#include "export/dv_smart_copier.h"
#include "export/export_engine.h"
#include "export/export_segments.h"
#include "model/arrangement/project_info.h"

namespace movie_export {

namespace {

constexpr long kStringDvSoundStatus = 214;
constexpr int32_t kStringWaveFileFilter = 4878;
// The nested sound export: no picture, progress, aspect push or reader
// format switch, given its exporter whole, the file not opened afterwards.
constexpr uint64_t kDvSoundExportFlags = kExportNested | kExportNoVideo | kExportNoProgress | kExportNoAspectPush |
                                         kExportDirect | kExportKeepReaderFormats;

[[noreturn]] void ReferencesFailed(HRESULT hr, const std::string& text) { throw CInfoException(hr, text.c_str()); }

// The output's name with the extension ".WAV".
std::string SoundFileOf(const std::string& output) {
    std::filesystem::path path(output);
    path.replace_extension(".WAV");
    return path.string();
}

}  // namespace

void CExportEngine::PrepareDvReferences() {
    const uint32_t wanted = kDvFlagSmartRender | kDvFlagReferences;
    if (info_.formatCode != kExportFormatDv || (info_.properties & wanted) != wanted) return;
    if (Flag(kExportNoVideo)) ReferencesFailed(E_INVALIDARG, "a DV export with references needs pictures");
    auto copier = std::make_unique<CSmartCopier>(exporter_);
    const std::string sound = SoundFileOf(outputFileName_);
    std::error_code ec;
    std::filesystem::remove(sound, ec);
    if (std::filesystem::exists(sound)) ReferencesFailed(E_FAIL, "the sound file " + sound + " cannot be replaced");
    const double seconds = static_cast<double>(rangeLength_) / std::max(project_->pi_Periods, 1);
    const HRESULT split = copier->AskSplitWithReferences(kExportEngineReferences, seconds, outputFileName_.c_str());
    if (FAILED(split)) {
        if (split == video_export::kExportCancelledByUser) cancelled_ = true;
        ReferencesFailed(split, "the export with references was not confirmed");
    }
    if (split == 1) {
        // The user chose one DV file without references: the copy of unchanged frames goes on as usual.
        TraceLine("ExportEngine: DV export without references, as the user chose\n");
        return;
    }
    const double frameMs = info_.frameRate > 0.0 ? 1000.0 / info_.frameRate : 40.0;
    if (!copier->Configure(kSmartReferenceMode, frameMs, outputFileName_.c_str(), sound.c_str()))
        ReferencesFailed(E_FAIL, "the DV smart copier cannot be set up");
    dvReferences_ = std::move(copier);
    if (!Flag(kExportNoAudio)) ExportDvReferenceSound(sound);
    // The sound is in its own file already.
    settings_.exportFlags |= kExportNoAudio;
}

void CExportEngine::ExportDvReferenceSound(const std::string& soundFile) {
    IQZVideoExport* const current = video_export::GetProjectCurrentExporter(project_);
    if (current != nullptr) current->AddRef();
    video_export::SetProjectCurrentExporter(project_, nullptr);
    IQZVideoExport* wave = CreateWaveExportObject();
    HRESULT hr = wave != nullptr ? S_OK : E_POINTER;
    std::string failure = "no WAV exporter";
    if (wave != nullptr) {
        const AudioWaveFormat format = FormatInfoAudio(info_);
        hr = wave->SetSource(&format, kExportSourceWaveFormat, 1, 0, nullptr);
        failure = "the WAV exporter refuses the DV export's sound format";
    }
    if (SUCCEEDED(hr)) {
        TExportParams params;
        ClearExportParams(&params);
        params.project = project_;
        params.exporter = wave;
        params.fileFilterId = kStringWaveFileFilter;
        SetExportParamsFileName(&params, soundFile.c_str());
        params.rangeMode = kExportRangeExplicit;
        params.rangeStart = rangeStart_;
        params.rangeLength = rangeLength_;
        params.exportFlags = kDvSoundExportFlags;
        SetExportParamsStatusTextFromId(&params, kStringDvSoundStatus);
        TExportEngineSettings nested;
        MakeExportEngineSettings(&nested, &params);
        CExportEngine engine;
        hr = engine.Run(nested);
        failure = "the sound export failed: " + engine.FailureText();
    }
    // The project's exporter is this run's again, also after a failure.
    if (wave != nullptr) wave->Release();
    video_export::SetProjectCurrentExporter(project_, current);
    if (current != nullptr) current->Release();
    if (FAILED(hr)) ReferencesFailed(hr, failure);
    TraceLine("ExportEngine: the DV export's sound is in %s\n", soundFile.c_str());
}

bool CExportEngine::ListDvReferenceFrame(int64_t position) {
    const ExportSegment segment = ExportSegmentAt(project_, static_cast<int32_t>(position));
    if (segment.kind != ExportSegmentKind::Copy || segment.object == nullptr ||
        !dvReferences_->CanCopyFrom(project_, segment.object, static_cast<int32_t>(position)))
        return false;
    const HRESULT hr = dvReferences_->ProcessFrame(project_, segment.object, static_cast<int32_t>(position),
                                                   static_cast<int32_t>(rangeStart_ + rangeLength_), nullptr,
                                                   kSmartFrameCopied);
    if (FAILED(hr)) ReferencesFailed(hr, "the DV smart copier cannot list the frame");
    if (hr != S_OK) return false;
    ++dvReferenced_;
    return true;
}

void CExportEngine::NoteDvRenderedFrame(int64_t position) {
    const HRESULT hr = dvReferences_->ProcessFrame(project_, nullptr, static_cast<int32_t>(position),
                                                   static_cast<int32_t>(rangeStart_ + rangeLength_), nullptr,
                                                   kSmartFrameRendered);
    if (FAILED(hr)) ReferencesFailed(hr, "the DV smart copier cannot list the frame");
}

}  // namespace movie_export
