// Where recorded samples come from: an ALSA capture PCM or the null source.
// Only the record thread reads; the position may be read meanwhile under the
// caller's lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/pcm_sink.h"

namespace plat::audio {

class PcmSource {
public:
    virtual ~PcmSource() = default;
    virtual MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) = 0;
    virtual MMRESULT Start() = 0;
    // Stops taking samples; what was taken and not read is thrown away.
    virtual void Stop() = 0;
    // Reads up to `frames` frames without blocking: the number read, or a
    // negative MMRESULT when the device failed. An over-run is recovered and
    // counted.
    virtual int64_t Read(void* data, uint32_t frames) = 0;
    virtual void WaitForData(uint32_t ms) = 0;
    virtual void Close() = 0;
    virtual uint32_t OverRuns() const = 0;
};

// Silence at the rate of the program clock (a test's virtual clock drives it).
std::unique_ptr<PcmSource> MakeNullSource();
// An ALSA capture PCM by name ("default", "null", "hw:CARD=<id>,DEV=<n>").
std::unique_ptr<PcmSource> MakeAlsaSource(const std::string& pcmName);

}  // namespace plat::audio
