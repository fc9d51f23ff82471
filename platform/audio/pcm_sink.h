// Where the samples of an output stream go: an ALSA PCM, the null device or a
// WAV file. The play thread is the only writer; the position may be read from
// any thread while it writes (the caller serialises the two with its lock).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/audio_result.h"
#include "platform/audio/wave_format.h"

namespace plat::audio {

struct SinkSettings {
    // Frames per period and whole buffer; the output latency is about
    // bufferFrames / rate. Defaults: 5 ms periods, 20 ms buffer at 48 kHz.
    uint32_t periodFrames = 240;
    uint32_t bufferFrames = 960;
};

class PcmSink {
public:
    virtual ~PcmSink() = default;
    // Checks and takes the format; kBadFormat for a format the device refuses.
    virtual MMRESULT Open(const WaveFormat& format, const SinkSettings& settings) = 0;
    // Takes up to `frames` frames without blocking; returns the number taken
    // (0 when the device buffer is full) or a negative MMRESULT when the
    // device failed (kNoDriver: it is gone). An under-run is recovered inside
    // and counted, never reported as a failure.
    virtual int64_t Write(const void* data, uint32_t frames) = 0;
    // Waits up to ms for room to write (or less; spurious returns are fine).
    virtual void WaitForRoom(uint32_t ms) = 0;
    // Frames written but not yet heard.
    virtual uint64_t Delay() = 0;
    // Stops consuming (true) or goes on (false); queued frames stay queued.
    virtual void Pause(bool on) = 0;
    // Throws away every queued frame.
    virtual void Drop() = 0;
    // Plays out what is queued (files: finishes the file) and releases the device.
    virtual void Close() = 0;
    // Under-runs recovered since Open.
    virtual uint32_t UnderRuns() const = 0;
    // The settings in force after Open (the device may round them).
    virtual SinkSettings Actual() const = 0;
};

// A device that consumes samples at the real-time rate of the program clock
// (plat::clock, so a test's virtual clock drives it) and discards them.
std::unique_ptr<PcmSink> MakeNullSink();

// A device that writes every frame to a WAV file and never waits; the file is
// complete after Close. Open fails with kNoDriver when the file cannot be made.
std::unique_ptr<PcmSink> MakeWavFileSink(const std::string& path);

// An ALSA PCM by name ("default", "null", "hw:CARD=PCH,DEV=0").
std::unique_ptr<PcmSink> MakeAlsaSink(const std::string& pcmName);

}  // namespace plat::audio
