#pragma once
// The sound-only run of CExport (export_engine.h): a request without picture
// (export flag 16, or a fixed sound format in the record, as the audio export
// dialog and the device presets give) mixes the arrangement of the record
// (its range, or the whole project) through the audio engine's mixdown and
// hands the mixed audio, converted to the sample rate and channels of the
// run, to an exporter (IQZVideoExport). The mixdown is reached through the
// model's seam (arrangement_mixdown.h).

#include <cstdint>
#include <vector>

#include "engine/video/export/export_params.h"
#include "platform/base/hresult.h"

// Frames mixed per buffer of an export run.
inline constexpr int32_t kExportMixFrames = 8192;

// Export flag bit 11: carried unchanged by the export (the device presets' mark).
inline constexpr uint64_t kExportPresetMark = 1ull << 11;

// One export of the project with a new exporter from `factory`: a cleared
// request with the filter, the default extension, the source option, the
// exporter and export flags (bit 11 added with `presetMark`), the output file
// and the callback, run by one CExport as a sound-only export. E_INVALIDARG for a file name that
// does not fit the request; else the run's result.
HRESULT ExportProjectWith(ProjektInfo* project, ExporterFactory factory, int32_t fileFilterId,
                          const char* defaultExtension, uint32_t sourceOption, uint32_t exporterFlags,
                          const char* outputFileName, bool presetMark, uint32_t exportFlags,
                          video_export::IQZUserInterfaceCallback* userInterface);

namespace movie_export {

// True when the request is run as a sound-only export (one that also asks
// for no sound is the engine's to refuse).
bool IsSoundOnlyRequest(const TExportParams& params);

// One sound-only run; CExport::Export makes one for such a request.
class CSoundExportRun {
public:
    CSoundExportRun() = default;
    CSoundExportRun(const CSoundExportRun&) = delete;
    CSoundExportRun& operator=(const CSoundExportRun&) = delete;

    // S_OK (0) on success. In the order of the movie export's checks: E_FAIL
    // for a direct export without an exporter; E_INVALIDARG without a
    // project, without an exporter or factory, or (unless the run only
    // measures) without a file name; E_POINTER when the factory makes none;
    // E_FAIL for an empty range or when the mixdown is not available or
    // fails; 0x80040006 when the exporter's set-up was cancelled; 0x8004000C
    // for six channels (the mixdown is stereo; message 6569 unless silent);
    // 0x80040006 when the user cancelled; else the exporter's error. A failed
    // or cancelled run closes the exporter and deletes the file it had begun.
    // Progress goes to the request's callback, or the program's status line
    // when it has none.
    HRESULT Run(const TExportParams& params);
    // The range the run exported, in project samples.
    void GetRange(int64_t* start, int64_t* length) const {
        *start = rangeStart_;
        *length = rangeLength_;
    }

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
    int64_t rangeStart_ = 0;
    int64_t rangeLength_ = 0;
};

}  // namespace movie_export
