#pragma once
// The audio engine's mixdown of an arrangement as the layers below the engine
// reach it: a range of the project mixed once, without a device, into
// interleaved 16-bit stereo buffers at the project's sample rate. The engine
// installs itself at start-up (SetArrangementMixdown); until then a mixdown
// is refused with "audio mixdown is not available".

#include <cstdint>
#include <functional>
#include <string>

struct ProjektInfo;

// Receives each mixed buffer: `frames` interleaved 16-bit stereo frames.
// Returning false stops the mixdown as failed.
using MixdownSink = std::function<bool(const int16_t* samples, int64_t frames)>;

class IArrangementMixdown {
public:
    virtual ~IArrangementMixdown() = default;
    // Mixes [start, start + frames) (frames cut at the project's length) in
    // buffers of at most `bufferFrames` frames (0: the configured playback
    // buffer). False when nothing was mixed, a fill failed or the sink
    // stopped; the project is left as it was.
    virtual bool Mix(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames,
                     const MixdownSink& sink) = 0;
};

// Installs the engine's mixdown (null: none). The caller keeps ownership.
void SetArrangementMixdown(IArrangementMixdown* mixdown);
bool HasArrangementMixdown();

// Runs the installed mixdown; without one false with the reason in `error`.
bool MixArrangement(ProjektInfo* pi, int64_t start, int64_t frames, int32_t bufferFrames, const MixdownSink& sink,
                    std::string& error);
