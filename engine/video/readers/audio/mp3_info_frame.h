#pragma once
// The information frame that encoders write in front of an MP3 file's sound
// ("Xing" or "Info", with the LAME tag; or "VBRI"): a frame of silence that
// carries the count of the frames behind it, and in the LAME tag the
// encoder's delay before the first sample and the padding behind the last.
// A decode of the whole file holds that frame, the delay and the padding
// around the sound the encoder was given; the span below is that sound.

#include <cstddef>
#include <cstdint>

struct Mp3InfoFrame {
    bool present = false;  // the first frame carries information, not sound
    int64_t frames = 0;    // sound frames behind it (0: not given)
    int32_t delay = -1;    // the encoder's delay in samples; -1 without a LAME tag
    int32_t padding = 0;   // samples the encoder added behind the last one
};

// Reads the frame whose header starts at p (n bytes of the file from there).
// A frame without one of the tags answers `present` false.
Mp3InfoFrame ParseMp3InfoFrame(const uint8_t* p, size_t n);

// The decoder's own delay: its first 528 + 1 samples come before the sound.
inline constexpr int64_t kMp3DecoderDelay = 529;

// Where the encoder's sound lies in a decode of `decoded` sample frames that
// starts with the file's first frame (`samplesPerFrame` each): its first
// sample frame and its count, within the decode.
struct Mp3SoundSpan {
    int64_t first = 0;
    int64_t frames = 0;
};
Mp3SoundSpan Mp3SoundSpanOf(const Mp3InfoFrame& info, uint32_t samplesPerFrame, int64_t decoded);
