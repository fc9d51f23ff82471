/*
 * Adds stereo track buffers into the output buffer. The caller picks a pair with OutputPairOfTrack
 * and passes it to AddStereoToChannelPair, which leaves the other channels untouched.
 */
#include "engine/audio/mixing/output_routing.h"

#include <algorithm>

#include "engine/audio/kernels/sample_kernels16.h"

// With 6 channels there are 3 pairs, so track 4 goes to pair 1 (channels 3/4). A negative index
// gets pair 0.
int32_t OutputPairOfTrack(int32_t trackIndex, int32_t channels) {
    const int32_t pairs = channels / 2;
    return pairs <= 1 || trackIndex < 0 ? 0 : trackIndex % pairs;
}

void AddStereoToChannelPair(const float* source, float* target, int32_t frames, int32_t channels, int32_t pair) {
    if (channels <= 2) {
        SampleKernels16::MixStereoFloat(source, target, frames, false);
        return;
    }
    // The pair is not checked here: it must be below channels / 2, or the writes leave the frame.
    float* t = target + 2 * pair;
    for (int32_t f = 0; f < frames; ++f) {
        t[f * channels] += source[2 * f];
        t[f * channels + 1] += source[2 * f + 1];
    }
}

void AddStereoToChannelPair(const int16_t* source, int16_t* target, int32_t frames, int32_t channels,
                            int32_t pair) {
    if (channels <= 2) {
        SampleKernels16::MixStereo16(source, target, frames, 0, false);
        return;
    }
    uint32_t clips[2] = {0, 0};
    int16_t* t = target + 2 * pair;
    for (int32_t f = 0; f < frames; ++f) {
        for (int c = 0; c < 2; ++c) {
            int16_t& out = t[f * channels + c];
            // Summed in 32 bits so the overflow is visible: 30000 + 10000 = 40000 counts one clip
            // and stores 32767.
            const int32_t sum = int32_t{out} + source[2 * f + c];
            if (sum > 32767 || sum < -32768) ++clips[c];
            out = static_cast<int16_t>(std::clamp(sum, -32768, 32767));
        }
    }
    SampleKernels16::AddClipCounts(clips[0], clips[1]);
}
