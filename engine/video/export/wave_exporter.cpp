/*
 * Writes 16-bit PCM into RIFF WAVE files through the mmio calls, as one interleaved file or as a
 * mono file per channel; an analysis pass just measures the peaks of the first two channels.
 * SetSource, DoWithSettings and SetStatus set the channel count and rate beforehand, and
 * InitWriter replaces both with those of the format it opens files for. OpenFile leaves the RIFF
 * and data chunks open, so that WriteAudioBuffer can append to them through WriteToFile.
 * CloseWriter has to follow, because the final chunk sizes are written there; the destructor calls
 * it if a file is still open. It also publishes the peaks in two process-wide atomics, which
 * GetLastWaveExportPeaks reads.
 */
#include "engine/video/export/wave_exporter.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers_names.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "engine/video/export/export_audio_defaults.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/soundtracks/surround_services.h"
#include "platform/base/byte_order.h"

namespace {

constexpr uint16_t kExportFormatPcm = 1;
// Tag of a format chunk whose sample type is given by a GUID behind the basic fields; OpenFile
// uses it for six channels.
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint32_t kSurroundChannelMask = 0x3F;  // FL, FR, FC, LFE, BL, BR
// KSDATAFORMAT_SUBTYPE_PCM {00000001-0000-0010-8000-00AA00389B71}
constexpr uint8_t kSubtypePcm[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                     0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
constexpr long kSurroundQuestion = 5531, kSurroundButton = 5530, kStereoButton = 5532, kExportCancelButton = 1506;

// The peaks of the last export that closed.
std::atomic<int32_t> g_lastPeakLeft{-1};
// -1 stands until an export first closes; a measured peak is an absolute value and so never
// negative.
std::atomic<int32_t> g_lastPeakRight{-1};


// "song.wav" → "song_2.wav"; a name without ".wav" gets the number and ".wav" appended.
std::string ChannelFileName(const std::string& name, uint32_t channel) {
    std::string base = name;
    // The length test keeps the pointer arithmetic inside the string. Case is ignored in the
    // match, but the new ending is lower case: "SONG.WAV" becomes "SONG_2.wav".
    if (base.size() >= 4 && strcasecmp(base.c_str() + base.size() - 4, ".wav") == 0) base.resize(base.size() - 4);
    // Sixteen bytes hold the longest case: an underscore, ten digits, ".wav" and the terminator.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%u.wav", channel);
    return base + suffix;
}

// Project and peak files of an earlier file of that name are stale now.
void DeleteCompanionFiles(const std::string& name) {
    const std::string project = ChangeExtensionStr(name, ".HDP");
    // The results of remove are ignored, since these files need not exist.
    std::remove(project.c_str());
    std::remove(ChangeExtensionStr(project, ".H0").c_str());
}

}  // namespace

CWAVExport* CWAVExport::Create() {
    // A failed allocation comes back as null. Otherwise a reference is taken here on behalf of the
    // caller, who gives it back with Release.
    auto* exporter = new (std::nothrow) CWAVExport();
    if (exporter != nullptr) exporter->AddRef();
    return exporter;
}

CWAVExport::~CWAVExport() {
    if (IsOpen()) CloseWriter();
}

HRESULT CWAVExport::QueryInterface(REFIID iid, void** out) {
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    // Each face is a different base of the object, so the cast must name the one asked for before
    // the pointer goes into a void*. IUnknown is answered with the IQZVideoExport face, which
    // gives callers one stable pointer to compare identities by.
    if (iid == IID_IUnknown || iid == IID_IQZVideoExport)
        *out = static_cast<IQZVideoExport*>(this);
    else if (iid == IID_IQZStatus)
        *out = static_cast<IQZStatus*>(this);
    else if (iid == IID_IQZExportSettings)
        *out = static_cast<IQZExportSettings*>(this);
    else
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CWAVExport::SetSource(const void* source, uint32_t size, uint32_t option, uint32_t /*exporterFlags*/,
                              PrivateBlockDescriptor* /*block*/) {
    const ExportAudioSettings defaults = ExportAudioDefaults();
    // Option 0 takes the defaults and asks the user nothing. A source of another size counts as no
    // project, is not read and gives the stereo default.
    if (option == 0) {
        const auto* pi = size == sizeof(ProjektInfo) ? static_cast<const ProjektInfo*>(source) : nullptr;
        sampleRate_ = defaults.sampleRate;
        channels_ = pi != nullptr && IsVirtualProjekt(pi) && IsSurroundActive(pi) ? defaults.surroundChannels
                                                                                    : defaults.stereoChannels;
        return S_OK;
    }
    if (source == nullptr) return E_PENDING;
    // From here the size alone tells what the source is: a wave format is taken over as it stands,
    // a project goes on below, and other sizes answer E_PENDING.
    if (size == sizeof(AudioWaveFormat)) {
        const auto* format = static_cast<const AudioWaveFormat*>(source);
        channels_ = format->channels;
        sampleRate_ = format->samplesPerSecond;
        return S_OK;
    }
    if (size != sizeof(ProjektInfo)) return E_PENDING;
    const auto* pi = static_cast<const ProjektInfo*>(source);
    if (!IsVirtualProjekt(pi)) return E_PENDING;
    sampleRate_ = defaults.overrideOn ? defaults.overrideRate : static_cast<uint32_t>(pi->pi_Periods);
    // Two channels are set before the question, so a project without surround, the stereo answer
    // and a cancelled dialog all leave 2 behind; answer 1 alone raises it to 6.
    channels_ = 2;
    if (!IsSurroundActive(pi)) return S_OK;
    const std::string text = LoadStringLogged(kSurroundQuestion);
    switch (AskThreeButtonsRemembered(text.c_str(), kSurroundButton, kExportCancelButton, kStereoButton,
                                      kWaveExportSurroundKey, nullptr, 0)) {
    case 1: channels_ = 6; return S_OK;
    case 5: return S_OK;
    case 2: return kExportCancelled;
    default: return E_FAIL;
    }
}

HRESULT CWAVExport::GetExportInfo(MediaFormatInfo* info, PrivateBlockDescriptor* block) {
    // No private block: a descriptor learns the size 0.
    if (block != nullptr) ServePrivateBlock(block, nullptr, 0);
    if (info == nullptr) return block != nullptr ? S_OK : E_POINTER;
    // The request has to be read before the record is cleared, because the answer goes into the
    // same mask field.
    const uint32_t asked = RequestedFormatGroups(*info);
    std::memset(info, 0, sizeof *info);
    info->size = sizeof *info;
    const uint32_t mine = kFormatGroupCode | kFormatGroupProperties | kFormatGroupFrameRate | kFormatGroupAudio |
                          kFormatGroupDescription | kFormatGroupExtension;
    // The groups this exporter doesn't know drop out, and the mask tells the caller so. A mask of
    // 0 asks for 0x7F, of which 0x4B remains: code, properties, frame rate and audio. Description
    // and extension must be asked for by their own bits.
    const uint32_t filled = asked == kFormatGroupCode ? kFormatGroupCode : asked & mine;
    info->mask = filled;
    if ((filled & kFormatGroupCode) != 0) info->formatCode = kExportFormatWav;
    if ((filled & kFormatGroupProperties) != 0) info->properties = kExportPropertyAudioOnly;
    if ((filled & kFormatGroupFrameRate) != 0) info->frameRate = 25.0;
    if ((filled & kFormatGroupDescription) != 0)
        std::snprintf(info->description, sizeof info->description, "%s", "WAV Export");
    if ((filled & kFormatGroupExtension) != 0) std::snprintf(info->extension, sizeof info->extension, "%s", "wav");
    // Describes the current settings, which InitWriter may still replace. Two channels at 44100
    // give a block of 4 bytes and 176400 bytes per second.
    if ((filled & kFormatGroupAudio) != 0)
        SetFormatInfoAudio(info, AudioWaveFormat{kExportFormatPcm, static_cast<uint16_t>(channels_), sampleRate_,
                                                 sampleRate_ * channels_ * 2, static_cast<uint16_t>(channels_ * 2), 16,
                                                 0});
    return S_OK;
}

HRESULT CWAVExport::DoWithSettings(ExportFormatSettings* settings, uint32_t code) {
    if (settings == nullptr) return E_POINTER;
    if (settings->size != sizeof *settings) return E_INVALIDARG;
    // Code 0x8010, for example, splits into group 0x8000, the sample rate, and operation 0x10,
    // set. A code with two group bits matches neither supported group and fails.
    const uint32_t group = code & 0xFFF00, operation = code & 0xFF;
    if (group != kSettingsGroupSampleRate && group != kSettingsGroupChannels) return E_FAIL;
    if (operation != kSettingsCheck && operation != kSettingsGet && operation != kSettingsSet) return E_FAIL;
    settings->groups = group;
    if (operation == kSettingsGet) {
        if (group == kSettingsGroupSampleRate)
            settings->sampleRate = sampleRate_;
        else
            settings->channels = channels_;
        return S_OK;
    }
    // Check and set share this test, so a set never stores a value that a check would refuse. The
    // channel counts are the ones InitWriter accepts.
    const bool acceptable = group == kSettingsGroupSampleRate
                                ? settings->sampleRate >= 8000 && settings->sampleRate <= 192000
                                : settings->channels == 1 || settings->channels == 2 || settings->channels == 6;
    if (!acceptable) return S_FALSE;
    if (operation == kSettingsSet) {
        // The open files are laid out for their format.
        if (IsOpen()) return E_FAIL;
        if (group == kSettingsGroupSampleRate)
            sampleRate_ = settings->sampleRate;
        else
            channels_ = settings->channels;
    }
    return S_OK;
}

bool CWAVExport::IsOpen() const {
    // The handles decide, not the length of the list: entries whose file failed to open or was
    // finished stay in it with a null handle.
    if (single_.file != nullptr) return true;
    for (const OutputFile& f : channelFiles_)
        if (f.file != nullptr) return true;
    return false;
}

// RIFF keeps chunk sizes in 32 bits, so larger limits are cut to 4294967295 bytes.
void CWAVExport::SetFileSizeLimit(uint64_t bytes) { sizeLimit_ = std::min<uint64_t>(bytes, 0xFFFFFFFFull); }

HRESULT CWAVExport::OpenFile(const std::string& name, uint32_t channels, uint32_t rate, OutputFile* out) {
    out->file = mmioOpen(name.c_str(), MMIO_CREATE | MMIO_READWRITE);
    if (out->file == nullptr) {
        TraceLine("CWAVExport: cannot create %s", name.c_str());
        return E_FAIL;
    }
    // Cleared because mmioCreateChunk takes the size in the record as the proposed chunk size; the
    // true one is put in when the chunk is ascended from.
    out->riff = MMCKINFO{};
    out->riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    MMCKINFO format{};
    format.ckid = mmioFOURCC('f', 'm', 't', ' ');
    uint8_t bytes[40] = {};
    // Two bytes per sample: stereo gives 4, six channels give 12.
    const uint16_t align = static_cast<uint16_t>(channels * 2);
    plat::StoreLe16(bytes + 0, channels == 6 ? kFormatExtensible : kExportFormatPcm);
    plat::StoreLe16(bytes + 2, static_cast<uint16_t>(channels));
    plat::StoreLe32(bytes + 4, rate);
    plat::StoreLe32(bytes + 8, rate * align);
    plat::StoreLe16(bytes + 12, align);
    plat::StoreLe16(bytes + 14, 16);
    LONG formatBytes = 16;
    // The extensible form adds a 2-byte length field and the 22 bytes it announces: valid bits,
    // speaker mask and subtype GUID. With the basic 16 that makes 40.
    if (channels == 6) {
        plat::StoreLe16(bytes + 16, 22);
        plat::StoreLe16(bytes + 18, 16);
        plat::StoreLe32(bytes + 20, kSurroundChannelMask);
        std::memcpy(bytes + 24, kSubtypePcm, sizeof kSubtypePcm);
        formatBytes = 40;
    }
    out->data = MMCKINFO{};
    out->data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    out->dataBytes = 0;
    // The order is the file's layout, and the first failure skips the rest. The format chunk is
    // closed before the data chunk starts, while RIFF and data stay open so that later writes land
    // inside both; FinishFile closes them.
    if (mmioCreateChunk(out->file, &out->riff, MMIO_CREATERIFF) != 0 || mmioCreateChunk(out->file, &format, 0) != 0 ||
        mmioWrite(out->file, bytes, formatBytes) != formatBytes || mmioAscend(out->file, &format, 0) != 0 ||
        mmioCreateChunk(out->file, &out->data, 0) != 0) {
        TraceLine("CWAVExport: cannot write the chunks of %s", name.c_str());
        mmioClose(out->file);
        out->file = nullptr;
        return E_FAIL;
    }
    return S_OK;
}

HRESULT CWAVExport::InitWriter(const char* fileName, const BITMAPINFOHEADER* /*video*/, int64_t /*frames*/,
                               const AudioWaveFormat* format, uint32_t flags) {
    if (format == nullptr) return E_FAIL;
    if (format->bitsPerSample != 16) return E_INVALIDARG;
    if (format->channels != 1 && format->channels != 2 && format->channels != 6) return E_INVALIDARG;
    // An analysis pass needs no file name and takes nothing from the format, so WriteAudioBuffer
    // measures with the channel count already set.
    if ((flags & kExportAnalysisPass) != 0) return S_OK;
    if (IsOpen() || fileName == nullptr) return E_FAIL;
    // The data handed over later is laid out as the format says.
    channels_ = format->channels;
    sampleRate_ = format->samplesPerSecond;
    fileName_ = fileName;
    names_.clear();
    channelFiles_.clear();
    if (perChannel_) {
        channelFiles_.resize(channels_);
        for (uint32_t channel = 1; channel <= channels_; ++channel) {
            names_.push_back(ChannelFileName(fileName_, channel));
            if (FAILED(OpenFile(names_.back(), 1, sampleRate_, &channelFiles_[channel - 1]))) {
                // Closes the channel files opened so far; FinishFile passes over entries without a
                // file.
                for (OutputFile& f : channelFiles_) FinishFile(f);
                return E_FAIL;
            }
        }
        return S_OK;
    }
    return OpenFile(fileName_, channels_, sampleRate_, &single_);
}

HRESULT CWAVExport::WriteToFile(OutputFile& file, const void* data, uint32_t bytes) {
    if (file.file == nullptr) return E_FAIL;
    // 32-bit sizes: refuse before the file passes them, so an export that
    // splits its files can start the next one.
    if (static_cast<uint64_t>(file.data.dwDataOffset) + file.dataBytes + bytes > sizeLimit_) {
        TraceLine("CWAVExport: the file would pass its size limit");
        return E_FAIL;
    }
    const LONG written = mmioWrite(file.file, data, static_cast<LONG>(bytes));
    // A short write still counts what reached the file, although the call then fails; mmioWrite
    // answers -1 on error, which is left out.
    if (written > 0) file.dataBytes += static_cast<uint64_t>(written);
    return written == static_cast<LONG>(bytes) ? S_OK : E_FAIL;
}

HRESULT CWAVExport::WriteAudioBuffer(uint32_t /*unit*/, int64_t /*position*/, const void* data, uint32_t frames,
                                     uint32_t* bytesWritten, uint32_t flags) {
    if (bytesWritten != nullptr) *bytesWritten = 0;
    if (data == nullptr) return E_POINTER;
    if (channels_ == 0) return E_INVALIDARG;
    const uint64_t total = static_cast<uint64_t>(frames) * channels_ * 2;
    // mmioWrite takes a signed 32-bit length, hence the cap. 1024 frames of six channels come to
    // 12288 bytes.
    if (total > 0x7FFFFFFF) return E_INVALIDARG;
    const auto bytes = static_cast<uint32_t>(total);
    const auto* samples = static_cast<const int16_t*>(data);
    if ((flags & kExportAnalysisPass) != 0) {
        // Starting from the stored peaks lets the maxima grow across the blocks of a pass.
        int32_t left = peakLeft_, right = peakRight_;
        for (uint32_t i = 0; i < frames; ++i) {
            const int16_t* frame = samples + static_cast<size_t>(i) * channels_;
            // Widened before abs, since -32768 has no positive counterpart in 16 bits. Mono leaves
            // the right peak untouched, and channels past the second are not measured.
            left = std::max(left, std::abs(static_cast<int32_t>(frame[0])));
            if (channels_ >= 2) right = std::max(right, std::abs(static_cast<int32_t>(frame[1])));
        }
        peakLeft_ = left;
        peakRight_ = right;
        if (bytesWritten != nullptr) *bytesWritten = bytes;
        return S_OK;
    }
    // Needs channels_ to be the count InitWriter sized the list by, because it serves both as the
    // stride in the samples and as the index of the files.
    if (perChannel_ && !channelFiles_.empty()) {
        gather_.resize(frames);
        uint32_t done = 0;
        for (uint32_t channel = 0; channel < channels_; ++channel) {
            // Picks one channel out of the interleaved block: in stereo, frame 1 of channel 1 is
            // sample 1 * 2 + 1 = 3.
            for (uint32_t i = 0; i < frames; ++i) gather_[i] = samples[static_cast<size_t>(i) * channels_ + channel];
            if (FAILED(WriteToFile(channelFiles_[channel], gather_.data(), frames * 2))) {
                // Reports the bytes of the channels that were written whole before the failing
                // one.
                if (bytesWritten != nullptr) *bytesWritten = done;
                return E_FAIL;
            }
            done += frames * 2;
        }
        if (bytesWritten != nullptr) *bytesWritten = done;
        return S_OK;
    }
    const HRESULT hr = WriteToFile(single_, data, bytes);
    if (bytesWritten != nullptr && SUCCEEDED(hr)) *bytesWritten = bytes;
    return hr;
}

bool CWAVExport::FinishFile(OutputFile& file) {
    if (file.file == nullptr) return true;
    // mmioAscend writes a chunk's size back when the chunk is flagged dirty.
    file.data.dwFlags |= MMIO_DIRTY;
    file.riff.dwFlags |= MMIO_DIRTY;
    // mmioAscend takes the current position as the chunk's end, so the file must stand at its end
    // first. The inner data chunk is closed before the RIFF chunk around it. With ok on the right
    // of each &&, every step runs even after an earlier one failed, and the handle is always given
    // up.
    bool ok = mmioSeek(file.file, 0, SEEK_END) >= 0;
    ok = mmioAscend(file.file, &file.data, 0) == 0 && ok;
    ok = mmioAscend(file.file, &file.riff, 0) == 0 && ok;
    ok = mmioClose(file.file) == 0 && ok;
    file.file = nullptr;
    return ok;
}

HRESULT CWAVExport::CloseWriter() {
    bool ok = true;
    if (!channelFiles_.empty()) {
        for (size_t i = 0; i < channelFiles_.size(); ++i) {
            // FinishFile stands left of && so that one failure doesn't keep the remaining files
            // from being closed.
            ok = FinishFile(channelFiles_[i]) && ok;
            DeleteCompanionFiles(names_[i]);
        }
        channelFiles_.clear();
    } else {
        ok = FinishFile(single_);
    }
    g_lastPeakLeft.store(peakLeft_);
    g_lastPeakRight.store(peakRight_);
    return ok ? S_OK : E_FAIL;
}

HRESULT CWAVExport::GetStatus(void* block, int64_t* size, uint32_t) {
    if (size == nullptr) return E_POINTER;
    // A null block learns the size; a second call must then bring exactly that size.
    if (block == nullptr) {
        *size = sizeof(WaveExportStatus);
        return S_OK;
    }
    if (*size != static_cast<int64_t>(sizeof(WaveExportStatus))) return E_INVALIDARG;
    const WaveExportStatus status{channels_, sampleRate_, perChannel_ ? 1u : 0u};
    std::memcpy(block, &status, sizeof status);
    return S_OK;
}

HRESULT CWAVExport::SetStatus(const void* block, int64_t size, uint32_t flags) {
    // The block whole, without flags: this exporter has no defaults to return to.
    if (block == nullptr || size != static_cast<int64_t>(sizeof(WaveExportStatus)) || flags != 0) return E_FAIL;
    // The open files are laid out for their channel count.
    if (IsOpen()) return E_FAIL;
    WaveExportStatus status;
    std::memcpy(&status, block, sizeof status);
    // InitWriter later overwrites the channel count and rate with those of its format, whereas the
    // choice of one file per channel carries through to the export.
    channels_ = status.channels;
    sampleRate_ = status.sampleRate;
    perChannel_ = status.oneFilePerChannel != 0;
    return S_OK;
}

void GetLastWaveExportPeaks(double* left, double* right) {
    // In units of 16-bit samples, 0 to 32768 once measured, and not scaled to 1.0. Either pointer
    // may be null.
    if (left != nullptr) *left = g_lastPeakLeft.load();
    if (right != nullptr) *right = g_lastPeakRight.load();
}
