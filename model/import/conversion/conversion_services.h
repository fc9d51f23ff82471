#pragma once
// What the project converter asks of the export engines above the model:
// mixing a conversion project down into a WAV file, and the MPEG export
// module. The program installs the audio engine's mixdown at start-up;
// until then, and in tests, nothing can be exported and every conversion
// fails without leaving a file.

#include <cstdint>
#include <string>

#include "platform/base/hresult.h"

struct ProjektInfo;

class IConversionServices {
public:
    virtual ~IConversionServices() = default;
    // Mixes [0, frames) of the project into a 16-bit stereo PCM WAV file at
    // path; true only when the file is complete (a failure leaves nothing).
    virtual bool WriteWaveMixdown(ProjektInfo* /*pi*/, const std::string& /*path*/, int64_t /*frames*/) {
        return false;
    }
    // Exports [start, start + length) of the project as MPEG into path;
    // 0 on success, else the export's error. This build has no MPEG module:
    // the default is E_FAIL, writing nothing.
    virtual HRESULT ExportMpeg(ProjektInfo* /*pi*/, const std::string& /*path*/, int64_t /*start*/,
                               int64_t /*length*/) {
        return E_FAIL;
    }
};

// The installed services, or the process-wide defaults.
IConversionServices& ConversionServices();
// Installs services (null restores the defaults). The caller keeps ownership.
void SetConversionServices(IConversionServices* services);
