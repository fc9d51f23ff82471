#pragma once
// CExport: the export front object. An export run mixes the arrangement of
// the parameter record (its range, or the whole project) through the audio
// engine's mixdown and hands the mixed audio, converted to the sample rate
// and channels of the run, to an exporter (IQZVideoExport). The mixdown is
// reached through the model's seam (arrangement_mixdown.h).

#include <cstdint>
#include <vector>

#include "engine/video/export/export_params.h"
#include "platform/base/hresult.h"

// Frames mixed per buffer of an export run.
inline constexpr int32_t kExportMixFrames = 8192;

// Export flag bit 11: carried unchanged by the export (the device presets' mark).
inline constexpr uint64_t kExportPresetMark = 1ull << 11;

class CExport;
// One export of the project with a new exporter from `factory`: a cleared
// request with the filter, the default extension, the source option, the
// exporter and export flags (bit 11 added with `presetMark`), the output file
// and the callback, run by one CExport. E_INVALIDARG for a file name that
// does not fit the request; else the run's result.
HRESULT ExportProjectWith(ProjektInfo* project, ExporterFactory factory, int32_t fileFilterId,
                          const char* defaultExtension, uint32_t sourceOption, uint32_t exporterFlags,
                          const char* outputFileName, bool presetMark, uint32_t exportFlags,
                          video_export::IQZUserInterfaceCallback* userInterface);

class CExport {
public:
    CExport() = default;
    ~CExport() = default;
    CExport(const CExport&) = delete;
    CExport& operator=(const CExport&) = delete;

    // Runs one export. S_OK (0) on success. E_INVALIDARG without a project or
    // (unless the run only measures) without a file name; E_FAIL without an
    // exporter, for an empty range or when the mixdown is not available or
    // fails; E_ABORT when the exporter's set-up was cancelled; E_NOTIMPL for
    // six channels (the mixdown is stereo); 0x80040006 when the user
    // cancelled; else the exporter's error. A failed or cancelled run closes
    // the exporter and deletes the file it had begun. Progress goes to the
    // request's callback, or the program's status line when it has none.
    HRESULT Export(const TExportParams& params);

private:
    // Converts one mixed buffer and hands it to the exporter.
    bool Deliver(const int16_t* samples, int64_t frames, bool last);
    bool Write(uint32_t frames);

    IQZVideoExport* exporter_ = nullptr;
    uint32_t exportFlags_ = 0;
    uint32_t sourceRate_ = 0;
    uint32_t targetRate_ = 0;
    uint32_t channels_ = 2;
    int64_t sourceFrames_ = 0;   // source frames received so far
    int64_t sourceTotal_ = 0;    // source frames the run mixes
    int64_t outputIndex_ = 0;    // output frames made so far
    int64_t outputTotal_ = 0;    // output frames the run makes
    int16_t lastFrame_[2] = {0, 0};
    std::vector<int16_t> output_;
    HRESULT writeResult_ = S_OK;
};
