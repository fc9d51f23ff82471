#pragma once
// The numbered audio save formats the user chooses from, and CFormatSave: the
// saver of a plain stream of stereo 16-bit 44.1 kHz frames (copied CD tracks,
// recordings) into a wave file of its own, optionally with a ".H0" peak file
// beside it, or into an exporter that encodes another format.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/video/export/sub_file_writer.h"
#include "engine/video/export/video_export.h"
#include "platform/cd/base_wave.h"
#include "platform/riff/mmio.h"

enum AudioSaveFormat : int32_t {
    kAudioSaveWave = 0,
    kAudioSaveMp3 = 1,
    kAudioSaveMpeg = 2,
    kAudioSaveWindowsMedia = 3,
    kAudioSaveRealAudio = 4,
    kAudioSaveOgg = 6,
    kAudioSaveAiff = 8,
};

// ".WAV", ".MP3" ...; unknown numbers read as ".WAV" and "Wave".
const char* GetAudioFormatExtension(int32_t format);
const char* GetAudioFormatName(int32_t format);
// Wave and MP3 files can be edited by the program.
bool IsEditableAudioFormat(int32_t format);

// The error code of a saver that could not have its file or buffer.
inline constexpr uint32_t kFormatSaveError = 512;

class CFormatSave final : public CBaseWave {
public:
    // Bytes of the frame buffer: 16384 stereo frames.
    static constexpr uint32_t kBufferBytes = 65536;
    // A wave file never grows past this size: its sizes are 32-bit.
    static constexpr uint64_t kWaveFileLimit = 0xFFFFFFFFull;

    // With an exporter (it gets a reference) the frames go to it; without,
    // the wave file at `path` is created, and with `peaks` the peak file
    // beside it. Usable when GetError() is 0.
    CFormatSave(IQZVideoExport* exporter, int32_t reserved, const std::string& path, bool peaks);
    // Writes what is buffered and closes everything (see Close).
    ~CFormatSave() override;
    CFormatSave(const CFormatSave&) = delete;
    CFormatSave& operator=(const CFormatSave&) = delete;

    // Appends stereo 16-bit frames (4 bytes each). E_FAIL for an unusable
    // saver, a write that fell short or one that would take the wave file
    // past its size limit (nothing more is written then; the file keeps what
    // it had and is finalised on closing); E_POINTER for null data.
    HRESULT WriteFrames(uint32_t frames, const void* data) override;
    // Writes the frames left, finalises the wave file's sizes and closes the
    // wave and peak files. E_FAIL when a write or the finalising failed.
    // Later calls do nothing and answer S_OK.
    HRESULT Close();

    uint32_t GetError() const { return error_; }
    int64_t FramesWritten() const { return framesWritten_; }
    // Frames taken but not yet written out.
    uint32_t BufferedFrames() const { return bufferedFrames_; }
    int64_t BytesWritten() const { return bytesWritten_; }
    // A lower size limit for the wave file (an export that splits its files).
    void SetFileSizeLimit(uint64_t bytes) { sizeLimit_ = bytes < kWaveFileLimit ? bytes : kWaveFileLimit; }

private:
    HRESULT Flush();

    uint32_t error_ = 0;
    bool failed_ = false;
    bool closed_ = false;
    HMMIO wave_ = nullptr;
    MMCKINFO riff_{};
    MMCKINFO data_{};
    bool peaks_ = false;
    video_export::CSubFileWriter peakFile_;
    IQZVideoExport* exporter_ = nullptr;
    uint8_t* buffer_ = nullptr;
    uint32_t bufferedFrames_ = 0;
    int64_t framesWritten_ = 0;
    int64_t bytesWritten_ = 0;
    uint64_t sizeLimit_ = kWaveFileLimit;
};
