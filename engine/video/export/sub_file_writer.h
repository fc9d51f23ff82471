#pragma once
// The level file beside a recording or an exported file: the peak of every
// block of 128 sample frames, one signed 16-bit little-endian value per
// channel (two at most), no header. A peak is the block's maximum or its
// minimum one step towards zero, whichever is larger in magnitude. Writers pass their 16-bit PCM buffers
// through it as they write them and close it with the length they wrote,
// which cuts the file to exactly that many whole blocks. The latest peaks
// also go to a status sink, which drives a level meter.

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/video/export/user_interface_callback.h"
#include "platform/base/hresult.h"

namespace video_export {

// Sample frames per level value (the overview block length of the program).
inline constexpr uint32_t kLevelBlockFrames = 128;
// CloseSubFile with this length takes it from the sound file beside the level file.
inline constexpr int64_t kLengthFromSoundFile = -1;

class CSubFileWriter {
public:
    CSubFileWriter() = default;
    CSubFileWriter(const CSubFileWriter&) = delete;
    CSubFileWriter& operator=(const CSubFileWriter&) = delete;
    // A take still open is closed with the length of its sound file.
    ~CSubFileWriter();

    // Starts a take: the level file is the path with the extension ".H0",
    // created empty. A take still open is closed first (length from its sound
    // file). A file that cannot be created leaves the take metered without
    // one. Always S_OK.
    HRESULT OpenSubFile(const std::string& path);
    // Measures interleaved 16-bit samples (`bytes` / channels / 2 frames; a
    // rest is ignored). Stereo is measured per channel, any other count as
    // mono. With mute set the buffer is cleared afterwards. E_POINTER for
    // null data, E_INVALIDARG for a negative length.
    HRESULT ProcessBuffer(int16_t* samples, int64_t bytes);
    // Writes the block in progress (fewer than 128 frames) as a whole value
    // and starts a new one; nothing when no frame is pending. For files whose
    // last block covers the frames that remain.
    HRESULT WriteOpenBlock();
    // Ends the take: the level file is cut to (length / 128) blocks. With
    // kLengthFromSoundFile the length comes from GetFileLengthSamples; when
    // that has none the file keeps what was written. Always S_OK.
    HRESULT CloseSubFile(int64_t lengthFrames);
    // Sample frames of the take's sound file (the level path with ".WAV"):
    // PCM or float, at least 8 bits, the writer's channel count. -1 otherwise.
    int64_t GetFileLengthSamples() const;

    // The channel count of the sound (2 by default); what the media type of
    // an audio stream gives the writer.
    void SetChannels(uint32_t channels) { channels_ = channels; }
    uint32_t Channels() const { return channels_; }
    HRESULT SetStatusSink(ILevelStatusSink* sink);
    void SetMute(bool mute) { mute_ = mute; }
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& LevelFilePath() const { return path_; }

private:
    void Reset();
    void EndBlock();  // writes and reports the block's peaks, starts the next

    std::FILE* file_ = nullptr;
    std::string path_;
    uint32_t channels_ = 2;
    uint32_t framesInBlock_ = 0;
    int16_t max1_ = 0, max2_ = 0, min1_ = 0, min2_ = 0;
    ILevelStatusSink* sink_ = nullptr;
    bool mute_ = false;
};

}  // namespace video_export
