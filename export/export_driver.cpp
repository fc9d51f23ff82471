/*
 * Takes an export that needs sound but no picture from its request to a finished or removed file.
 * Run settles exporter, range and format, then starts the mixdown, which hands its buffers to
 * Deliver through a callback; Deliver converts them and passes them to the exporter, partly
 * through Write. The running counters sourceFrames_ and outputIndex_ join one buffer to the next,
 * so buffers must arrive in order and without gaps. Errors inside the callback travel back in
 * writeResult_, because the callback itself can only say stop.
 */
#include "export/export_driver.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_user_interface.h"
#include "engine/video/export/video_export.h"
#include "model/arrangement/project_info.h"
#include "model/records/arrangement_mixdown.h"
#include "export/export_engine.h"

namespace {

constexpr uint16_t kFormatPcm = 1;

// Releases the exporter of a run however the run ends.
struct ExporterHold {
    IQZVideoExport* exporter = nullptr;
    // A local of Run, declared before the running mark and the progress, so the exporter is
    // released after both have ended.
    ~ExporterHold() {
        if (exporter != nullptr) exporter->Release();
    }
};

// Expects 0 <= num < den, so the result stays between a and b and the narrowing cannot overflow.
// The 64-bit difference matters: b - a can reach 65535. From 100 to 200 at 1/4 this gives 125.
int16_t Lerp(int16_t a, int16_t b, int64_t num, int64_t den) {
    return static_cast<int16_t>(a + (static_cast<int64_t>(b) - a) * num / den);
}

}  // namespace

namespace movie_export {

// A fixed format counts only when both rate and channels are set: 48000 with 0 channels does not
// make a sound-only request unless the no-picture flag is there.
bool IsSoundOnlyRequest(const TExportParams& params) {
    // A request without sound as well goes to the engine, which refuses it.
    if ((params.exportFlags & kExportNoAudio) != 0) return false;
    return (params.exportFlags & kExportNoVideo) != 0 || (params.audioSampleRate != 0 && params.audioChannels != 0);
}

bool CSoundExportRun::Write(uint32_t frames) {
    if (frames == 0) return true;
    uint32_t written = 0;
    // Callers advance outputIndex_ before calling, so the block's start is found by going back:
    // with outputIndex_ at 7530 and 7530 frames in output_, writing starts at 0.
    const HRESULT hr = exporter_->WriteAudioBuffer(kExportUnitSamples, outputIndex_ - frames, output_.data(), frames,
                                                   &written, exportFlags_);
    if (FAILED(hr)) {
        writeResult_ = hr;
        return false;
    }
    return true;
}

bool CSoundExportRun::Deliver(const int16_t* samples, int64_t frames, bool last) {
    if (sourceRate_ == targetRate_) {
        // Same rate: stereo goes to the exporter as mixed, mono as the mean of both sides.
        const auto n = static_cast<uint32_t>(std::min<int64_t>(frames, outputTotal_ - outputIndex_));
        if (channels_ == 2) {
            uint32_t written = 0;
            const HRESULT hr = exporter_->WriteAudioBuffer(kExportUnitSamples, outputIndex_, samples, n, &written, exportFlags_);
            if (FAILED(hr)) {
                writeResult_ = hr;
                return false;
            }
            outputIndex_ += n;
        } else {
            for (uint32_t done = 0; done < n;) {
                // Goes in pieces of at most output_'s size; in mono one element is one frame.
                const auto m = static_cast<uint32_t>(std::min<size_t>(n - done, output_.size()));
                for (uint32_t i = 0; i < m; ++i) {
                    const int16_t* frame = samples + static_cast<size_t>(done + i) * 2;
                    // The sum is made in 32 bits because two loud sides exceed 16: 30000 and 20000
                    // give 50000, halved to 25000.
                    output_[i] = static_cast<int16_t>((static_cast<int32_t>(frame[0]) + frame[1]) >> 1);
                }
                outputIndex_ += m;
                if (!Write(m)) return false;
                done += m;
            }
        }
        sourceFrames_ += frames;
        return true;
    }
    // Output frame k lies at source position k × source rate / target rate,
    // between two source frames (linear); the last source frame is held.
    const int64_t base = sourceFrames_;
    const int64_t end = base + frames;
    uint32_t made = 0;
    // Looks up a frame by its index in the whole run. An index before this buffer can only be the
    // frame just before it, kept in lastFrame_; one past the end falls back to the newest frame,
    // which is again lastFrame_ when the buffer is empty.
    auto frameAt = [&](int64_t index, int channel) -> int16_t {
        if (index < base) return lastFrame_[channel];
        if (index >= end) index = end - 1;
        if (index < base) return lastFrame_[channel];
        return samples[(index - base) * 2 + channel];
    };
    while (outputIndex_ < outputTotal_) {
        // Computed anew from the frame number, so no rounding error builds up. From 48000 to
        // 44100, output frame 1 lies at 48000 / 44100: index 1, fraction 3900 of 44100.
        const int64_t position = outputIndex_ * sourceRate_;
        const int64_t index = position / targetRate_;
        const int64_t fraction = position % targetRate_;
        // The right-hand neighbour is not here yet, so this output frame waits for the next
        // buffer. In the last buffer nothing more comes and the loop runs to outputTotal_.
        if (!last && index + 1 >= end) break;
        const int16_t left = Lerp(frameAt(index, 0), frameAt(index + 1, 0), fraction, targetRate_);
        const int16_t right = Lerp(frameAt(index, 1), frameAt(index + 1, 1), fraction, targetRate_);
        int16_t* out = output_.data() + static_cast<size_t>(made) * channels_;
        if (channels_ == 1) {
            out[0] = static_cast<int16_t>((static_cast<int32_t>(left) + right) >> 1);
        } else {
            out[0] = left;
            out[1] = right;
        }
        ++made;
        ++outputIndex_;
        // Flushes as soon as one more frame would not fit, which keeps the writes above inside
        // output_.
        if (static_cast<size_t>(made + 1) * channels_ > output_.size()) {
            if (!Write(made)) return false;
            made = 0;
        }
    }
    // Kept for the next call, whose first output frame may lie between this frame and the new
    // buffer's first.
    if (frames > 0) {
        lastFrame_[0] = samples[(frames - 1) * 2];
        lastFrame_[1] = samples[(frames - 1) * 2 + 1];
    }
    sourceFrames_ = end;
    return Write(made);
}

HRESULT CSoundExportRun::Run(const TExportParams& request) {
    TExportEngineSettings params;
    MakeExportEngineSettings(&params, &request);
    const bool direct = (params.exportFlags & kExportDirect) != 0;
    if (direct && params.exporter == nullptr) {
        TraceLine("CExport::Export: a direct export without an exporter\n");
        return E_FAIL;
    }
    ProjektInfo* pi = params.project;
    if (pi == nullptr) return E_INVALIDARG;

    ExporterHold hold;
    if (params.exporter != nullptr) {
        hold.exporter = params.exporter;
        // The hold releases once in either case: a caller's exporter needs this extra reference,
        // while the factory's result arrives with one that is used up.
        hold.exporter->AddRef();
    } else if (params.exporterFactory != nullptr) {
        hold.exporter = params.exporterFactory();
        if (hold.exporter == nullptr) {
            TraceLine("CExport::Export: the factory made no exporter for \"%s\"\n", params.fileName);
            return E_POINTER;
        }
    } else {
        TraceLine("CExport::Export: no exporter for \"%s\"\n", params.fileName);
        return E_INVALIDARG;
    }
    exporter_ = hold.exporter;
    const bool measuring = (params.exporterFlags & kExportAnalysisPass) != 0;
    if (!measuring && params.fileName[0] == '\0') return E_INVALIDARG;

    int64_t start = 0;
    int64_t length = pi->pi_Size;
    if (params.rangeMode == kExportRangeExplicit) {
        start = std::max<int64_t>(params.rangeStart, 0);
        // A start beyond the project's end makes the length negative, which the check below
        // refuses together with an empty range.
        length = std::min<int64_t>(params.rangeLength, static_cast<int64_t>(pi->pi_Size) - start);
    }
    if (length <= 0 || pi->pi_Periods <= 0) return E_FAIL;
    rangeStart_ = start;
    rangeLength_ = length;

    // The format of the run: the caller's, or the exporter's own choice for the project.
    AudioWaveFormat format{};
    if (params.audioSampleRate != 0 && params.audioChannels != 0) {
        const uint32_t rate = params.audioSampleRate, channels = params.audioChannels;
        format = AudioWaveFormat{kFormatPcm, static_cast<uint16_t>(channels), rate, rate * channels * 2,
                                 static_cast<uint16_t>(channels * 2), 16, 0};
        const HRESULT hr = exporter_->SetSource(&format, sizeof format, 1, params.exporterFlags, nullptr);
        if (FAILED(hr)) return hr;
    } else {
        const HRESULT hr = exporter_->SetSource(pi, sizeof(ProjektInfo), 1, params.exporterFlags, nullptr);
        if (FAILED(hr)) return hr;
        // A success code other than S_OK is no error to FAILED, so it needs its own test here.
        if (hr != S_OK) {
            // The exporter's own dialog was cancelled: the export's user cancel.
            TraceLine("CExport::Export: user cancel in the exporter's set-up\n");
            return video_export::kExportCancelledByUser;
        }
        MediaFormatInfo info = MakeFormatRequest(kFormatGroupsAll);
        if (FAILED(exporter_->GetExportInfo(&info, nullptr)) || (info.mask & kFormatGroupAudio) == 0) return E_FAIL;
        format = FormatInfoAudio(info);
        format.formatTag = kFormatPcm;
        format.bitsPerSample = 16;
        format.extraSize = 0;
    }
    if (format.channels == 6) {
        TraceLine("CExport::Export: six channels are not available, the mixdown is stereo\n");
        if ((params.exportFlags & kExportSilent) == 0) ShowMessageID(kStringSurroundNotReady, MB_OK);
        return kExportSurroundMismatch;
    }
    if ((format.channels != 1 && format.channels != 2) || format.samplesPerSecond == 0) return E_INVALIDARG;

    // Only the measuring bit reaches the exporter, here and with each later audio block; the
    // request's other export flags stay in this run.
    exportFlags_ = measuring ? kExportAnalysisPass : 0;
    const int64_t frameCount = 0;  // an audio export writes no frames
    HRESULT hr = exporter_->InitWriter(measuring ? nullptr : params.fileName, nullptr, frameCount, &format,
                                       exportFlags_);
    if (FAILED(hr)) return hr;

    sourceRate_ = static_cast<uint32_t>(pi->pi_Periods);
    targetRate_ = format.samplesPerSecond;
    channels_ = format.channels;
    sourceFrames_ = 0;
    sourceTotal_ = length;
    outputIndex_ = 0;
    // Rounds up so that the tail is not lost: 100 frames from 48000 to 44100 are 91.875, so 92 are
    // made. The last, number 91, lies just past source frame 99, which is held.
    outputTotal_ = (length * targetRate_ + sourceRate_ - 1) / sourceRate_;
    lastFrame_[0] = lastFrame_[1] = 0;
    writeResult_ = S_OK;
    // One output buffer for the run: a mixed buffer never makes more frames.
    const int64_t most = static_cast<int64_t>(kExportMixFrames) * targetRate_ / sourceRate_ + 4;
    output_.assign(static_cast<size_t>(most) * channels_, 0);

    // The program knows an export runs (the preview and the caches hold back).
    struct RunningExport {
        RunningExport() { video_export::SetExportRunning(true); }
        ~RunningExport() { video_export::SetExportRunning(false); }
    } running;
    // Progress in thousandths of the range, and the user's cancel.
    video_export::ExportProgress progress(params.userInterface, params.exportFlags, params.statusText);
    std::string error;
    bool ok = MixArrangement(
        pi, start, length, kExportMixFrames,
        [this, &progress](const int16_t* samples, int64_t frames) {
            // The end is recognised before Deliver moves sourceFrames_: with 10000 frames in
            // buffers of 8192 and 1808, only the second reaches the total.
            if (!Deliver(samples, frames, sourceFrames_ + frames >= sourceTotal_)) return false;
            const HRESULT go = progress.Step(sourceFrames_, sourceTotal_);
            if (FAILED(go)) {
                // A cancel is stored like an exporter error, so the code after the mixdown returns
                // it unchanged.
                writeResult_ = go;
                return false;
            }
            return true;
        },
        error);
    // A mixdown that reports success but delivered too few frames counts as failed.
    ok = ok && outputIndex_ == outputTotal_;
    progress.Close();
    // Runs after a failure too, and before the file is removed below, so that the exporter has
    // finished with it.
    const HRESULT closed = exporter_->CloseWriter();
    if (!ok || FAILED(closed)) {
        // An exporter error or cancel comes first, then a failed close after a good mixdown; a
        // failure of the mixdown itself leaves no code and becomes E_FAIL.
        hr = FAILED(writeResult_) ? writeResult_ : FAILED(closed) && ok ? closed : E_FAIL;
        TraceLine("CExport::Export: the export of \"%s\" %s (%s)\n", params.fileName,
                  video_export::IsCancelResult(hr) ? "was cancelled" : "failed",
                  error.empty() ? "the exporter failed" : error.c_str());
        // A measuring run gave the exporter no file name, so there is nothing to delete.
        if (!measuring) std::remove(params.fileName);
        return hr;
    }
    return S_OK;
}

}  // namespace movie_export

HRESULT ExportProjectWith(ProjektInfo* project, ExporterFactory factory, int32_t fileFilterId,
                          const char* defaultExtension, uint32_t sourceOption, uint32_t exporterFlags,
                          const char* outputFileName, bool presetMark, uint32_t exportFlags,
                          video_export::IQZUserInterfaceCallback* userInterface) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = factory;
    params.fileFilterId = fileFilterId;
    params.userInterface = userInterface;
    if (!SetExportParamsFileName(&params, outputFileName)) return E_INVALIDARG;
    SetExportParamsTitle(&params, defaultExtension);
    params.sourceOption = sourceOption;
    params.exporterFlags = exporterFlags;
    params.exportFlags = exportFlags;
    if (presetMark) params.exportFlags |= kExportPresetMark;
    // Set whatever the caller passed, since this bit is what makes IsSoundOnlyRequest accept a
    // request without a fixed format.
    params.exportFlags |= kExportNoVideo;
    params.rangeMode = kExportRangeWhole;
    return movie_export::CExport().Export(&params);
}
