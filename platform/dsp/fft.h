// Fast Fourier transforms on single-precision float buffers, in place.
//
// Lengths are powers of two from kMinFftLength to kMaxFftLength; buffers start
// on kDspAlignment (AllocDspBuffer gives such buffers). Directions and scaling:
// forward transforms are unscaled with the kernel exp(-2πi·k·n/N); inverse
// transforms divide by N, so an inverse after a forward gives the input back
// at the same scale.
//
// Each length is planned once, on its first use or ahead of time with
// PrepareRealFft / PrepareComplexFft, under one planner lock; after that a
// transform takes no lock and allocates nothing, and any number of threads may
// run transforms at once on their own buffers. Audio threads should prepare
// their lengths beforehand so that they never wait for the planner.
#pragma once

#include "platform/dsp/dsp_buffer.h"

namespace plat {

inline constexpr int kMinFftLength = 4;
inline constexpr int kMaxFftLength = 131072;

// The exponent of a supported length (4 -> 2, 2048 -> 11), -1 for any other.
int FftOrderOfLength(int length);

// Real transforms. The buffer holds length + 2 floats. Forward: length real
// samples in, the spectrum out in the packed conjugate-symmetric layout: bins 0
// to length/2 as (real, imaginary) pairs, bin k at floats 2k and 2k + 1 (the
// imaginary parts of bins 0 and length/2 are 0). Inverse: that layout in (the
// imaginary parts of bins 0 and length/2 are ignored), length real samples out
// (the last two floats are then undefined).
DspResult ForwardRealFft(float* buffer, int length);
DspResult InverseCcsFft(float* buffer, int length);

// Complex transforms of length complex values, interleaved (real, imaginary)
// in 2 * length floats.
DspResult ForwardComplexFft(float* buffer, int length);
DspResult InverseComplexFft(float* buffer, int length);

// Plans a length now, so that its first transform does not wait for the
// planner. kUnsupportedSize for other lengths, kNotAvailable when the planner
// fails.
DspResult PrepareRealFft(int length);
DspResult PrepareComplexFft(int length);

}  // namespace plat
