#pragma once
// Channel pairs of compressed multichannel sources: a six-channel source
// (AC-3 sound of a video) is used as three stereo samples, front left and
// right, centre and low-frequency, surround left and right. The decoder's
// interleaved output is read once into a shared buffer and the asked pair
// is copied out of each frame. The decoder's real channel count is used: a
// pair beyond it reads as silence.

#include <cstdint>
#include <mutex>
#include <vector>

// The decoder of a compressed source, as the media readers provide it.
class IMultichannelDecoder {
public:
    virtual ~IMultichannelDecoder() = default;
    // The output format; false when the decoder cannot tell.
    virtual bool GetFormat(int32_t* channels, int32_t* bitsPerSample) = 0;
    // Reads up to `bytes` bytes of interleaved output from the frame into the
    // buffer; *read the bytes given. 0 for success, else the decoder's code.
    virtual int32_t Read(uint8_t* buffer, int64_t frame, int32_t bytes, int32_t* read) = 0;
};

inline constexpr int32_t kChannelPairResultNothingRead = 1;
inline constexpr int32_t kChannelPairFail = static_cast<int32_t>(0x80004005);  // E_FAIL

// The shared decoder buffer; one lock guards every field.
struct SixChannelBuffer {
    std::mutex lock;
    int32_t channels = 0;         // the decoder's channel count
    int32_t bytesPerSample = 0;   // 0: the decoder was not asked yet
    std::vector<uint8_t> buffer;  // the last read output
    int32_t validBytes = 0;       // bytes of it the decoder filled
    int64_t lastFrame = 0;        // frame of the last read
};

// The process-wide buffer.
SixChannelBuffer& SharedSixChannelBuffer();

// Frees the buffer and clears every field (at play start and stop).
void ResetSixChannelBuffer();

// Copies pair `selector` (1: channels 1 and 2, 2: channels 3 and 4, any
// other value: 5 and 6) of the decoder's frames into `out`, at most `bytes`
// bytes. With `read` the decoder first reads 3 x bytes at the frame into the
// shared buffer (made anew when its size differs); without it the last read
// is used. A pair the decoder does not have is written as silence. The
// decoder's read result (1 when nothing was read); E_FAIL without a decoder
// or an output buffer.
int32_t ReadChannelPair(IMultichannelDecoder* decoder, uint8_t* out, int64_t frame, int32_t bytes,
                        int32_t selector, bool read);
