// The whole-movie MPEG copy: when every picture of the range comes unchanged
// from MPEG sources that the exporter copies, the engine hands it the pieces
// of the sources in order instead of rendering a single frame; and the check
// whether smart rendering applies to a project.

#include "export/export_mpeg_smart_copy.h"

#include <cmath>
#include <filesystem>
#include <string>

#include "core/dialogs/info_exception.h"
#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/compressed_video_export.h"
#include "engine/video/export/export_module_params.h"
#include "engine/video/export/mpeg_smart_copy.h"
#include "engine/video/export/user_interface_callback.h"
#include "export/export_engine.h"
#include "export/export_segments.h"
#include "model/arrangement/project_info.h"
#include "model/objects/object_queries.h"
#include "model/soundtracks/surround_services.h"
#include "model/timecode/time_units.h"

namespace movie_export {

namespace {

// Both halves work from an ExportSegmentAnalysis: the engine's copy step turns its segments into
// file names and picture numbers for the exporter, while the checks look through them to tell
// whether a project has copied pieces. Copying runs in a fixed order: interface, writer, first
// source, segments, then closing the copy before the writer. A step that fails throws
// CInfoException, which the same method catches to clean up and throws on with a code for the
// user. The checks return result codes instead, and may ask the user about the sound when the
// whole movie could be copied.
constexpr const char* kCopyPrefix = "ExportEngine: ";
constexpr const char* kCopyContext = "BouncVK4SmartRender";
constexpr HRESULT kSmartCopyFailed = static_cast<HRESULT>(0x80040009);

// Thrown inside the try of RunMpegSmartCopy, so a refused step reaches the one clean-up in its
// catch.
[[noreturn]] void CopyFailed(HRESULT hr, const char* text) { throw CInfoException(hr, text); }

// Rounds to the nearest picture, so a position a few samples off a picture's start still names
// that picture: at 48000 Hz and 25 frames a second, 1921 samples are 1.0005 pictures and give 1.
int64_t FrameAt(double sampleRate, double frameRate, int64_t samples) {
    return std::llround(SamplesToFramesAtRate(sampleRate, frameRate, static_cast<double>(samples)));
}

}  // namespace

// Needs at least one segment, each a copy from a named file. Returns normally once the writer is
// closed; otherwise throws CInfoException with the cancel code or kSmartCopyFailed.
void CExportEngine::RunMpegSmartCopy(const ExportSegmentAnalysis& analysis) {
    IQZMpegSmartCopy* copy = nullptr;
    // True while the exporter has a copy open, so the catch closes just what was opened.
    bool copyOpen = false;
    try {
        const double frameRate = info_.frameRate;
        const int32_t rate = project_->pi_Periods;
        if (FAILED(exporter_->QueryInterface(IID_IQZMpegSmartCopy, reinterpret_cast<void**>(&copy))) || copy == nullptr)
            CopyFailed(E_FAIL, "the exporter copies no MPEG material");
        if (analysis.segments.empty()) CopyFailed(E_FAIL, "no segments to copy");
        // The negated comparison also refuses a frame rate that is not a number; rate is a divisor
        // below.
        if (!(frameRate > 0.0) || rate <= 0) CopyFailed(E_FAIL, "no frame rate or sample rate");
        const auto frames = static_cast<int64_t>(static_cast<double>(rangeLength_) * frameRate / rate);
        // Asked before InitWriter, which may create the file: afterwards the answer could not tell
        // an older file from the new one.
        outputExisted_ = std::filesystem::exists(outputFileName_);
        if (FAILED(exporter_->InitWriter(outputFileName_.c_str(), nullptr, frames, nullptr, settings_.exporterFlags))) {
            writerFailed_ = true;
            CopyFailed(E_FAIL, "InitWriter failed!");
        }
        writerOpen_ = true;
        // The copy is opened with the first segment's file, so that segment is checked ahead of
        // the loop, which still hands it over like the others.
        const ExportRangeSegment& head = analysis.segments.front();
        if (head.kind != kExportSegmentCopy || !head.hasSource || head.source.kind != kExportSourceFile)
            CopyFailed(E_FAIL, "the first segment is not a copy of a file");
        if (FAILED(copy->OpenVk4SmartCopy(head.source.fileName.c_str()))) {
            writerFailed_ = true;
            CopyFailed(E_FAIL, "OpenVk4SmartCopy failed!");
        }
        copyOpen = true;
        for (size_t n = 0; n < analysis.segments.size(); ++n) {
            const ExportRangeSegment& segment = analysis.segments[n];
            if (segment.kind != kExportSegmentCopy || !segment.hasSource || segment.source.fileName.empty())
                CopyFailed(E_FAIL, "a segment that is not a copy of a file");
            // Checked once per segment: a cancel during a long piece is noticed when the next one
            // begins.
            if (const HRESULT go = CheckCancel(); FAILED(go)) CopyFailed(go, "user cancel");
            currentPosition_ = segment.start;
            StepProgress();
            // The offset turns an arrangement position into one in the source. At 48000 Hz and 25
            // frames a second, start 96000, end 192000 and offset -48000 give first = 25 and last
            // = 75 - 1 = 74, which is 50 pictures.
            const int64_t first = FrameAt(rate, frameRate, segment.start + segment.source.offset);
            // The segment's end is the first position after it: its last picture is the one before.
            const int64_t last = FrameAt(rate, frameRate, segment.end + segment.source.offset) - 1;
            TraceLine("%s<%s> segment=%d; range=%d-%d; file=\"%s\"\n", kCopyPrefix, kCopyContext, static_cast<int>(n),
                      static_cast<int>(first), static_cast<int>(last), segment.source.fileName.c_str());
            if (FAILED(copy->AddVk4SmartCopySegment(segment.source.fileName.c_str(), first, last, 0))) {
                writerFailed_ = true;
                CopyFailed(E_FAIL, "AddVk4SmartCopySegment failed!");
            }
            TraceLine("%s<%s> succeeded\n", kCopyPrefix, kCopyContext);
            ++smartCopySegments_;
        }
        // Set in one go after the exporter has taken the segments, as no single frames pass
        // through this method.
        framesWritten_ = frames;
        // Cleared before the close, and copy is nulled after its release, so a CInfoException from
        // closing the copy or the writer does not make the catch close or release twice.
        copyOpen = false;
        copy->CloseVk4SmartCopy();
        copy->Release();
        copy = nullptr;
        CloseWriter();
    } catch (const CInfoException& e) {
        e.LogContext(3, "CExportEngine::BouncVK4SmartRender");
        // The copy is closed and released before the writer is dropped, the same order as on
        // success.
        if (copy != nullptr) {
            if (copyOpen) copy->CloseVk4SmartCopy();
            copy->Release();
        }
        DropWriter();
        // Anything but a cancel tells the user to switch smart rendering off.
        const HRESULT code = e.GetResult() == video_export::kExportCancelledByUser ? e.GetResult() : kSmartCopyFailed;
        // A cancel keeps its own code up to here; other failures have already become
        // kSmartCopyFailed.
        if (code == video_export::kExportCancelledByUser) cancelled_ = true;
        const std::string why = ExporterFailureText();
        throw CInfoException(code, (std::string(e.GetInfo() != nullptr ? e.GetInfo() : "smart copy failed") +
                                    (why.empty() ? "" : ": " + why)).c_str());
    }
}

}  // namespace movie_export

// S_OK with both answers 0 is a normal result and means the movie must be rendered; a failure code
// means the question could not be settled.
HRESULT CheckProjectSmartRenderModeForOne(ProjektInfo* project, IQZVideoExport* exporter, int* hasCopySegments,
                                          int* wholeCopyWithSound, bool allProjects) {
    if (hasCopySegments != nullptr) *hasCopySegments = 0;
    if (wholeCopyWithSound != nullptr) *wholeCopyWithSound = 0;
    try {
        if (project == nullptr || exporter == nullptr) throw CInfoException(E_FAIL, "no project or exporter");
        // Queried as a test and released at once; the analysis makes its own queries.
        IQZCompressedVideoExport* compressed = nullptr;
        if (FAILED(exporter->QueryInterface(IID_IQZCompressedVideoExport, reinterpret_cast<void**>(&compressed))) ||
            compressed == nullptr)
            throw CInfoException(E_FAIL, "the exporter takes no coded material");
        compressed->Release();
        MediaFormatInfo info = MakeFormatRequest(0x27F);
        if (const HRESULT hr = exporter->GetExportInfo(&info, nullptr); FAILED(hr))
            throw CInfoException(hr, "the exporter gives no format");
        // The whole project, as the segment analysis sees it for this exporter.
        (void)allProjects;
        // If the last object ends at 0, the length is 0 and the analysis has no segments, so both
        // answers stay 0.
        const ExportSegmentAnalysis analysis =
            AnalyseExportRange(project, 0, GetEndOfLastObject(project, 0), exporter, info);
        // One piece whose sound cannot be copied clears soundCopies for the whole project. Without
        // a copied piece it stays true, which is why any is tested beside it below.
        bool any = false, soundCopies = true;
        for (const ExportRangeSegment& segment : analysis.segments) {
            if (segment.kind != kExportSegmentCopy || !segment.hasSource) continue;
            any = true;
            soundCopies = soundCopies && segment.source.audioKind == kExportSourceSoundCopies;
        }
        if (hasCopySegments != nullptr) *hasCopySegments = any ? 1 : 0;
        // Surround mixing makes sound of its own out of the sources'.
        if (wholeCopyWithSound != nullptr)
            *wholeCopyWithSound = analysis.mode == 1 && any && soundCopies && !IsSurroundActive(project) ? 1 : 0;
        return S_OK;
    } catch (const CInfoException& e) {
        e.LogContext(3, "CExportEngine::CheckProjectSmartRenderModeForOne");
        return e.GetResult();
    }
}

HRESULT CheckProjectSmartRenderMode(ProjektInfo* project, IQZVideoExport* exporter, int* smartRenderOn, int* copyMode,
                                    bool allProjects) {
    if (smartRenderOn != nullptr) *smartRenderOn = 0;
    if (copyMode != nullptr) *copyMode = 0;
    if (exporter == nullptr) return E_FAIL;
    IQZParameter* parameter = nullptr;
    if (FAILED(exporter->QueryInterface(IID_IQZParameter, reinterpret_cast<void**>(&parameter))) || parameter == nullptr)
        return S_OK;
    // A value counts only when the call succeeds and the parameter is an integer. The lambda uses
    // the parameter interface, so it must not run after the Release.
    auto read = [parameter](uint32_t id, uint32_t* value) {
        uint32_t type = 0, size = sizeof *value;
        return SUCCEEDED(parameter->GetParameter(id, &type, value, &size, 0)) && type == kParameterInteger;
    };
    uint32_t on = 0;
    if (!read(kExporterParamSmartRender, &on) || on == 0) {
        parameter->Release();
        return S_OK;
    }
    if (project == nullptr || allProjects) {
        parameter->Release();
        TraceLine("CExportEngine::CheckProjectSmartRenderMode: the disc's project list is not available\n");
        return E_NOTIMPL;
    }
    int has = 0, whole = 0;
    const HRESULT hr = CheckProjectSmartRenderModeForOne(project, exporter, &has, &whole, false);
    if (FAILED(hr)) {
        parameter->Release();
        return hr;
    }
    // The question comes up only if the whole movie can be copied with its sound and the
    // exporter's setting reads as 0. A setting that is already on, or cannot be read, skips it and
    // leaves *copyMode at 0.
    uint32_t copySet = 1;
    if (whole != 0 && read(kExporterParamGopCopySet, &copySet) && copySet == 0) {
        const std::string text = LoadStringLogged(kStringAc3WouldBeEncoded);
        const int answer = AskThreeButtonsRemembered(text.c_str(), kStringCopyMode, kStringContinue, kStringHelpButton,
                                                     kAc3CopyQuestionKey, nullptr, 0);
        if (answer == 1 && copyMode != nullptr) *copyMode = 1;
        if (answer == 5) TraceLine("CExportEngine::CheckProjectSmartRenderMode: the help is not available\n");
    }
    parameter->Release();
    // Reports the exporter's setting, so a project without copied pieces gets 1 as well.
    if (smartRenderOn != nullptr) *smartRenderOn = 1;
    return S_OK;
}
