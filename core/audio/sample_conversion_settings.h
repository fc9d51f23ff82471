#pragma once
// What the sample conversions read besides their buffers: the audio engine's
// internal sample format, the dither in force and the random generator that
// places each chunk of dither noise.
//
// The conversions run in every audio block, so everything read here is
// lock-free: the format is an atomic, and the dither is a published snapshot
// (mode plus a pointer to a noise table that stays alive for the rest of the
// process once published). Publishing takes a lock and is done from a
// settings thread, never from an audio thread.

#include <cstdint>
#include <memory>

#include "core/audio/dither_noise.h"

// Internal sample formats of the audio engine.
inline constexpr int kInternalFormat16Bit = 1;
inline constexpr int kInternalFormatFloat = 2;

void SetInternalSampleFormat(int format);
int GetInternalSampleFormat();  // 1 until set

// The dither the conversions use. `noise` holds kDitherNoiseEntries values in
// units of 1/256 of a 16-bit step; it is never null.
struct ConversionDither {
    int mode;  // 1 (or less): no dither
    const float* noise;
};

// Takes the current dither mode and noise table (core/audio/dither_noise.h) for the
// conversions. Call it after every SetDitherSettings + InitDitherNoise; until
// it is first called, the first conversion publishes once by itself.
void PublishConversionDither();
// Publishes a given mode and table (tests, and callers with a table of their
// own). A null or short table publishes silence.
void SetConversionDither(int mode, std::shared_ptr<const DitherNoiseTable> table);
// The snapshot in force; lock-free once anything was published.
ConversionDither GetConversionDither();

// The conversions' random generator: the runtime's classic generator with
// the range 0..32767, one state per thread so that no audio thread waits for
// another. Seeding affects the calling thread only (tests seed it to get
// reproducible dither).
void SeedConversionRandom(uint32_t seed);
int ConversionRandom();
