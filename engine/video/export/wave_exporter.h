#pragma once
// CWAVExport: the built-in exporter that writes the mixed audio of an export
// as wave files: one interleaved file (mono, stereo, or six channels as
// WAVE_FORMAT_EXTENSIBLE), or one mono file per channel ("song_1.wav",
// "song_2.wav" ...). An analysis pass only measures the peaks of the first
// two channels, which the audio export dialog uses to normalise.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/export/video_export.h"
#include "engine/video/readers/reader_wrapper.h"
#include "platform/riff/mmio.h"

// The exporter's status block (IQZStatus): 12 bytes.
struct WaveExportStatus {
    uint32_t channels;
    uint32_t sampleRate;
    uint32_t oneFilePerChannel;  // 0 or 1
};
static_assert(sizeof(WaveExportStatus) == 12);

// Answers of SetSource for a project whose 5.1 question was cancelled: the export stops.
inline constexpr HRESULT kExportCancelled = 1;

// The key of the remembered answer to the surround-or-stereo question.
inline constexpr const char* kWaveExportSurroundKey = "EXPORT_WAV_AS_SUROUND_OR_STEREO";

class CWAVExport final : public VideoExport, public IQZStatus, public IQZExportSettings {
public:
    // A new exporter with one reference.
    static CWAVExport* Create();

    HRESULT QueryInterface(REFIID iid, void** out) override;
    ULONG AddRef() override { return VideoExport::AddRef(); }
    ULONG Release() override { return VideoExport::Release(); }

    // IQZVideoExport. SetSource's option 0 takes the program's export
    // defaults for the source.
    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                      PrivateBlockDescriptor* block) override;
    HRESULT GetSubObjects(void*, uint32_t) override { return E_FAIL; }
    HRESULT GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) override;
    HRESULT InitWriter(const char* fileName, const BITMAPINFOHEADER* video, int64_t frames,
                       const AudioWaveFormat* format, uint32_t flags) override;
    HRESULT CloseWriter() override;
    HRESULT WriteVideoFrame(uint32_t, int64_t, const void*, uint32_t* bytesWritten, uint32_t) override {
        if (bytesWritten != nullptr) *bytesWritten = 0;
        return S_OK;
    }
    HRESULT WriteAudioBuffer(uint32_t unit, int64_t position, const void* data, uint32_t frames,
                             uint32_t* bytesWritten, uint32_t flags) override;

    // IQZStatus: the WaveExportStatus block (not set while a file is open).
    HRESULT GetStatus(void* block, int64_t* size, uint32_t flags) override;
    HRESULT SetStatus(const void* block, int64_t size, uint32_t flags) override;

    // IQZExportSettings: the sample rate and channels (check, get, set).
    HRESULT DoWithSettings(ExportFormatSettings* settings, uint32_t code) override;
    HRESULT ShowSettingsDialog(void*, void*, uint32_t, uint32_t) override { return E_FAIL; }

    // A lower size limit for each file (an export that splits its files);
    // never above what 32-bit wave sizes hold.
    void SetFileSizeLimit(uint64_t bytes);
    uint32_t Channels() const { return channels_; }
    uint32_t SampleRate() const { return sampleRate_; }
    // The per-channel file names of the current or last export.
    const std::vector<std::string>& ChannelFileNames() const { return names_; }

private:
    CWAVExport() : VideoExport(0) {}
    ~CWAVExport() override;

    struct OutputFile {
        HMMIO file = nullptr;
        MMCKINFO riff{};
        MMCKINFO data{};
        uint64_t dataBytes = 0;
    };
    HRESULT OpenFile(const std::string& name, uint32_t channels, uint32_t rate, OutputFile* out);
    HRESULT WriteToFile(OutputFile& file, const void* data, uint32_t bytes);
    static bool FinishFile(OutputFile& file);
    bool IsOpen() const;

    uint32_t channels_ = 2;
    uint32_t sampleRate_ = 44100;
    bool perChannel_ = false;
    std::string fileName_;
    OutputFile single_;
    std::vector<std::string> names_;
    std::vector<OutputFile> channelFiles_;
    std::vector<int16_t> gather_;
    int32_t peakLeft_ = -1;
    int32_t peakRight_ = -1;
    uint64_t sizeLimit_ = 0xFFFFFFFFull;
};

// The peaks of the last export that closed (-1 before any); either pointer may be null.
void GetLastWaveExportPeaks(double* left, double* right);
