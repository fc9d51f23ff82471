/*
 * Reads interleaved decoder output into one process-wide buffer and copies a single channel pair
 * out of it. ReadChannelPair asks the decoder for its format once and reuses the answer until
 * ResetSixChannelBuffer clears it, so a reset is needed before a source with another format. A
 * call with read fills the buffer; further calls without it can take the other pairs from the same
 * data. The lock is held during the decoder calls, so a decoder must not call back into these
 * functions.
 */
#include "engine/audio/play/channel_pairs.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/trace/audio_trace.h"

SixChannelBuffer& SharedSixChannelBuffer() {
    static SixChannelBuffer shared;
    return shared;
}

void ResetSixChannelBuffer() {
    SixChannelBuffer& b = SharedSixChannelBuffer();
    std::lock_guard guard(b.lock);
    b.channels = 0;
    // Zero makes the next ReadChannelPair ask the decoder for its format again.
    b.bytesPerSample = 0;
    // Swapping with an empty vector releases the memory, which clear() would keep as capacity.
    std::vector<uint8_t>().swap(b.buffer);
    b.validBytes = 0;
    b.lastFrame = 0;
}

int32_t ReadChannelPair(IMultichannelDecoder* decoder, uint8_t* out, int64_t frame, int32_t bytes,
                        int32_t selector, bool read) {
    if (decoder == nullptr || out == nullptr || bytes < 0) return kChannelPairFail;
    SixChannelBuffer& b = SharedSixChannelBuffer();
    std::lock_guard guard(b.lock);
    if (b.bytesPerSample == 0) {
        int32_t channels = 0;
        int32_t bits = 0;
        if (!decoder->GetFormat(&channels, &bits) || channels <= 0 || bits < 8 || bits > 32) return kChannelPairFail;
        b.channels = channels;
        b.bytesPerSample = bits / 8;
        b.buffer.clear();
        b.validBytes = 0;
    }
    int32_t result = kChannelPairResultNothingRead;
    if (read) {
        // Three pairs make a full frame: 400 bytes of 16-bit stereo are 100 frames, for which six
        // channels need 1200 bytes.
        const int64_t needed = 3 * static_cast<int64_t>(bytes);
        if (needed > INT32_MAX) return kChannelPairFail;
        if (b.buffer.empty()) {
            AudioTrace("tParams->pAC3Buffer is ZERO - create new buffer\n");
            b.buffer.assign(static_cast<size_t>(needed), 0);
        } else if (static_cast<int64_t>(b.buffer.size()) != needed) {
            AudioTrace("tParams->lBufSize != lByteLenShouldBe (%d, %d)\n", static_cast<int>(b.buffer.size()),
                       static_cast<int>(needed));
            b.buffer.assign(static_cast<size_t>(needed), 0);
        }
        int32_t got = 0;
        result = decoder->Read(b.buffer.data(), frame, static_cast<int32_t>(needed), &got);
        // Keeps the count within the buffer whatever the decoder reports, since the copy loop
        // relies on it.
        b.validBytes = std::clamp(got, 0, static_cast<int32_t>(needed));
        b.lastFrame = frame;
    }
    // With six 16-bit channels a frame is 12 bytes and a pair 4, so selector 2 starts at byte 4 of
    // the frame.
    const int64_t frameSize = static_cast<int64_t>(b.bytesPerSample) * b.channels;
    const int64_t pairSize = 2 * static_cast<int64_t>(b.bytesPerSample);
    const int32_t pairIndex = selector == 1 ? 0 : selector == 2 ? 1 : 2;
    const int64_t pairOffset = pairIndex * pairSize;
    // Channels of the pair the decoder really has (0, 1 or 2).
    const int64_t present = std::clamp<int64_t>(b.channels - 2 * pairIndex, 0, 2);
    int64_t position = 0;
    // An incomplete frame at the end is skipped, and output behind the last copied pair is left as
    // it was.
    for (int64_t at = 0; frameSize > 0 && at + frameSize <= b.validBytes; at += frameSize) {
        if (position + pairSize > bytes) {
            AudioTrace("break (nPos >= ByteLen) %d >= %d\n", static_cast<int>(position), static_cast<int>(bytes));
            break;
        }
        // Silence goes in first, so a channel the decoder lacks stays zero: with five channels the
        // third pair gets just its left side.
        std::memset(out + position, 0, static_cast<size_t>(pairSize));
        if (present > 0)
            std::memcpy(out + position, b.buffer.data() + at + pairOffset,
                        static_cast<size_t>(present * b.bytesPerSample));
        position += pairSize;
    }
    return result;
}
