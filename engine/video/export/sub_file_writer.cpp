/*
 * Turns 16-bit PCM into one peak per channel for each block of 128 frames, stores the peaks in a
 * headerless file and hands them to a sink as each block ends. Opening and closing a take both run
 * Reset, so the channel count, sink and mute must be set after OpenSubFile and again for the next
 * take. ProcessBuffer gathers maxima and minima in members that carry a partial block from one
 * buffer to the next. CloseSubFile then cuts the file to the whole blocks of the length given, or
 * of the length read from the WAV file beside it.
 */
#include "engine/video/export/sub_file_writer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "platform/base/byte_order.h"

namespace video_export {

namespace {

// The block's peak: the larger magnitude of the maximum and of the minimum
// taken one step towards zero, so that its negation always fits 16 bits (a
// block of -32768 gives 32767).
int16_t BlockPeak(int16_t max, int16_t min) {
    // Stepping the minimum first also settles near ties: a maximum of 299 and a minimum of -300
    // compare as 299 and 299, and the maximum is returned.
    const int low = min < 0 ? min + 1 : 0;
    return std::abs(low) > std::abs(static_cast<int>(max)) ? static_cast<int16_t>(-low) : max;
}

void TrackSample(int16_t s, int16_t* max, int16_t* min) {
    *max = std::max(*max, s);
    *min = std::min(*min, s);
}

}  // namespace

CSubFileWriter::~CSubFileWriter() {
    if (file_ != nullptr) {
        TraceLine("CSubFileWriter: destroyed while %s is still open, closed without length correction", path_.c_str());
        CloseSubFile(kLengthFromSoundFile);
    }
}

void CSubFileWriter::Reset() {
    file_ = nullptr;
    path_.clear();
    channels_ = 2;
    framesInBlock_ = 0;
    max1_ = max2_ = min1_ = min2_ = 0;
    sink_ = nullptr;
    mute_ = false;
}

HRESULT CSubFileWriter::OpenSubFile(const std::string& path) {
    if (file_ != nullptr) {
        TraceLine("CSubFileWriter: opening %s while %s is still open, closed without length correction", path.c_str(),
                  path_.c_str());
        CloseSubFile(kLengthFromSoundFile);
    }
    Reset();
    if (!path.empty()) {
        path_ = ChangeExtensionStr(path, ".H0");
        // If this fails, file_ stays null and EndBlock skips the writes, while the sink still gets
        // its peaks.
        file_ = std::fopen(path_.c_str(), "wb");
    }
    return S_OK;
}

HRESULT CSubFileWriter::SetStatusSink(ILevelStatusSink* sink) {
    if (sink == nullptr) return E_POINTER;
    sink_ = sink;
    return S_OK;
}

HRESULT CSubFileWriter::ProcessBuffer(int16_t* samples, int64_t bytes) {
    if (samples == nullptr) return E_POINTER;
    if (bytes < 0) return E_INVALIDARG;
    const bool stereo = channels_ == 2;
    // A rest shorter than a frame is dropped: 10 stereo bytes give 2 frames. A channel count of 0
    // gives no frames instead of a division by zero.
    const int64_t frames = channels_ == 0 ? 0 : bytes / channels_ / 2;
    const int16_t* s = samples;
    int64_t i = 0;
    // Runs only from a block boundary: 300 frames give two blocks here and leave 44 to the loop
    // below. With a block already begun, the loop below takes the whole buffer.
    if (stereo) {
        // Whole stereo blocks in one tight pass each (the common case of long buffers).
        while (framesInBlock_ == 0 && frames - i >= kLevelBlockFrames) {
            int16_t max1 = 0, min1 = 0, max2 = 0, min2 = 0;
            for (uint32_t f = 0; f < kLevelBlockFrames; ++f) {
                max1 = std::max(max1, s[2 * f]);
                min1 = std::min(min1, s[2 * f]);
                max2 = std::max(max2, s[2 * f + 1]);
                min2 = std::min(min2, s[2 * f + 1]);
            }
            max1_ = max1, min1_ = min1, max2_ = max2, min2_ = min2;
            EndBlock();
            s += 2 * kLevelBlockFrames;
            i += kLevelBlockFrames;
        }
    }
    for (; i < frames; ++i) {
        TrackSample(s[0], &max1_, &min1_);
        TrackSample(stereo ? s[1] : int16_t{0}, &max2_, &min2_);
        s += stereo ? 2 : 1;
        if (++framesInBlock_ == kLevelBlockFrames) EndBlock();
    }
    // Clearing comes after the measuring, so the level file and meter still show the sound that
    // was muted.
    if (mute_) std::memset(samples, 0, static_cast<size_t>(bytes));
    return S_OK;
}

void CSubFileWriter::EndBlock() {
    const bool stereo = channels_ == 2;
    max2_ = BlockPeak(max2_, min2_);
    max1_ = BlockPeak(max1_, min1_);
    if (file_ != nullptr) {
        std::fwrite(&max1_, 2, 1, file_);
        if (stereo) std::fwrite(&max2_, 2, 1, file_);
    }
    if (sink_ != nullptr) {
        // A mono peak goes to both sides of the meter, though the file gets it once.
        const PeakLevelMessage message{sizeof(PeakLevelMessage), max1_, stereo ? max2_ : max1_};
        sink_->OnPeakLevels(message);
    }
    framesInBlock_ = 0;
    max1_ = max2_ = min1_ = min2_ = 0;
}

HRESULT CSubFileWriter::WriteOpenBlock() {
    if (framesInBlock_ > 0) EndBlock();
    return S_OK;
}

HRESULT CSubFileWriter::CloseSubFile(int64_t lengthFrames) {
    if (file_ != nullptr) {
        // Closing flushes the buffered peaks; cutting the file before that would let them be
        // appended again.
        std::fclose(file_);
        file_ = nullptr;
    }
    // Needs path_ and channels_, so it must run before Reset.
    if (lengthFrames == kLengthFromSoundFile) lengthFrames = GetFileLengthSamples();
    if (lengthFrames >= 0 && !path_.empty()) {
        // Rounds down: 300 stereo frames keep 2 blocks, 8 bytes, so a value from WriteOpenBlock
        // for the last 44 is cut off again.
        const int64_t bytes = lengthFrames / kLevelBlockFrames * channels_ * 2;
        if (::truncate(path_.c_str(), static_cast<off_t>(bytes)) != 0)
            TraceLine("CSubFileWriter: cannot cut the level file %s", path_.c_str());
    }
    Reset();
    return S_OK;
}

int64_t CSubFileWriter::GetFileLengthSamples() const {
    if (path_.empty()) return -1;
    std::FILE* f = std::fopen(ChangeExtensionStr(path_, ".WAV").c_str(), "rb");
    if (f == nullptr) return -1;
    uint8_t head[12];
    int64_t result = -1;
    if (std::fread(head, 1, 12, f) == 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
        uint16_t channels = 0, bits = 0;
        bool haveFormat = false;
        uint8_t chunk[8];
        while (std::fread(chunk, 1, 8, f) == 8) {
            const uint32_t size = plat::LoadLe32(chunk + 4);
            if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
                uint8_t fmt[16];
                if (std::fread(fmt, 1, 16, f) != 16) break;
                const uint16_t tag = plat::LoadLe16(fmt);
                if (tag != 1 && tag != 3) break;
                channels = plat::LoadLe16(fmt + 2);
                bits = plat::LoadLe16(fmt + 14);
                haveFormat = true;
                // Skips the rest of a longer format chunk, 2 bytes for a size of 18, plus the pad
                // byte that follows an odd size.
                if (std::fseek(f, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                if (!haveFormat || bits < 8 || channels == 0) break;
                if (channels != channels_) {
                    TraceLine("CSubFileWriter: the sound file and the level file differ in their channel counts");
                    break;
                }
                // 1200 bytes of 16-bit stereo give 300 frames.
                result = static_cast<int64_t>(size) / (bits / 8) / channels;
                break;
            } else if (std::fseek(f, static_cast<long>(size) + (size & 1), SEEK_CUR) != 0) {
                break;
            }
        }
    }
    std::fclose(f);
    return result;
}

}  // namespace video_export
