#pragma once
// What the audio effect framework uses of the offline processing: wave files
// opened at a sample rate, peaks of sample blocks, and the processing steps
// of the offline editor (time stretching a project into another, the target
// project of a processing command). The processing steps are not built:
// their defaults report "not available" and make nothing.

#include <cstdint>
#include <string>

struct ProjektInfo;

// Opens the wave file as a project (an open one is taken again) and, for a
// positive rate that differs from the file's, answers its copy at that rate
// (GetProjectAtRate: found, loaded or resampled). Null when the file cannot
// be opened or the copy cannot be made. `length` and `hidden` are kept for
// the callers; this build opens every file whole and shown.
ProjektInfo* LoadWaveProjektAtRate(const char* path, int32_t unused, int32_t length, int32_t rate, bool hidden);

// The largest absolute value of count samples (32767 when -32768 occurs); 0
// for none.
int32_t PeakOf16BitSamples(const int16_t* samples, int64_t count);
float PeakOfFloatSamples(const float* samples, int64_t count);

// The processing steps of the offline editor.
class IOfflineProcessingServices {
public:
    virtual ~IOfflineProcessingServices() = default;
    // Time-stretches the source's media into the target by the parameters'
    // factor; false when nothing was stretched.
    virtual bool TimeStretchProject(ProjektInfo* source, ProjektInfo* target, const void* parameters, int32_t mode);
    // The target project of a processing command; null when none was made.
    virtual ProjektInfo* CreateProcessingTargetProject(ProjektInfo* pi, const void* command, int32_t mode,
                                                       const char* name);
};
IOfflineProcessingServices& OfflineProcessing();
void SetOfflineProcessing(IOfflineProcessingServices* services);

// The line the defaults log (and tests read): "<step>: not available\n".
std::string OfflineStepNotAvailable(const char* step);
