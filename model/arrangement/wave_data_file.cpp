#include "model/arrangement/wave_data_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/dialogs/requester_questions.h"
#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_memory.h"
#include "model/records/file_access.h"
#include "model/records/mmio_error_text.h"
#include "model/records/sample_info_services.h"
#include "platform/fs/file_info.h"

namespace {

constexpr const char* kWaveFileSource = "Intern_SI";

constexpr long kStringWaveCorrupt = 1493;
constexpr long kStringNotPcm = 1552;
constexpr long kStringNoSampleData = 1553;
constexpr long kStringNoDataChunk = 1601;
constexpr long kStringFormatUnreadable = 1602;

constexpr FOURCC kWave = mmioFOURCC('W', 'A', 'V', 'E');
constexpr FOURCC kFmt = mmioFOURCC('f', 'm', 't', ' ');
constexpr FOURCC kData = mmioFOURCC('d', 'a', 't', 'a');

bool HasExternalReader(const SampleInfo* si) {
    return (si->si_Flags & SI_FLAG_EXTERNAL_READER) != 0 || (si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) != 0;
}

// The rate for a wave header. A new channel gets its rate from the project
// only after it is created, so the header written at creation takes the
// project's rate instead of 0.
uint32_t HeaderRate(const ProjektInfo* pi, const SampleInfo* si) {
    if (si->si_Rate > 0) return static_cast<uint32_t>(si->si_Rate);
    return pi != nullptr && pi->pi_Periods > 0 ? static_cast<uint32_t>(pi->pi_Periods) : 0;
}

WaveFormatRecord MakeFormat(int16_t tag, int32_t channels, uint32_t rate, int32_t bytes, int32_t bits) {
    WaveFormatRecord f{};
    f.wf_FormatTag = tag;
    f.wf_Channels = static_cast<int16_t>(channels);
    f.wf_SamplesPerSec = rate;
    f.wf_AvgBytesPerSec = static_cast<uint32_t>(channels) * rate * static_cast<uint32_t>(bytes);
    f.wf_BlockAlign = static_cast<int16_t>(channels * bytes);
    f.wf_BitsPerSample = static_cast<int16_t>(bits);
    return f;
}

UINT WriteFormat(HMMIO file, const WaveFormatRecord& format) {
    uint8_t bytes[kWaveFormatBytes];
    EncodeWaveFormat(format, bytes);
    return mmioWrite(file, bytes, kWaveFormatBytes) == kWaveFormatBytes ? MMSYSERR_NOERROR : MMIOERR_CANNOTWRITE;
}

// The format a closed file states: float for 32 bits, 24-bit PCM in three
// bytes, otherwise PCM in the memory width.
WaveFormatRecord ClosingFormat(const ProjektInfo* pi, const SampleInfo* si) {
    const uint32_t rate = HeaderRate(pi, si);
    const int32_t channels = si->si_Channels;
    if (si->si_Bits == 32) return MakeFormat(WAVE_FORMAT_IEEE_FLOAT, channels, rate, 4, 32);
    if (si->si_Bits == 24) return MakeFormat(WAVE_FORMAT_PCM, channels, rate, 3, 24);
    return MakeFormat(WAVE_FORMAT_PCM, channels, rate, si->si_MemBytesPerSample, si->si_Bits);
}

// "RIFF"/"WAVE", "fmt " and an open "data" chunk at the start of a new file.
UINT WriteWaveHeader(const ProjektInfo* pi, SampleInfo* si, FileSampleExtension* ext) {
    HMMIO file = ext->fsi_File;
    ext->fsi_RiffChunk = MMCKINFO{};
    ext->fsi_RiffChunk.fccType = kWave;
    if (UINT err = mmioCreateChunk(file, &ext->fsi_RiffChunk, MMIO_CREATERIFF)) return err;
    ext->fsi_FmtChunk = MMCKINFO{};
    ext->fsi_FmtChunk.ckid = kFmt;
    if (UINT err = mmioCreateChunk(file, &ext->fsi_FmtChunk, 0)) return err;
    ext->fsi_Format =
        MakeFormat(WAVE_FORMAT_PCM, si->si_Channels, HeaderRate(pi, si), si->si_FileBytesPerSample, si->si_Bits);
    if (UINT err = WriteFormat(file, ext->fsi_Format)) return err;
    if (UINT err = mmioAscend(file, &ext->fsi_FmtChunk, 0)) return err;
    ext->fsi_DataChunk = MMCKINFO{};
    ext->fsi_DataChunk.ckid = kData;
    if (UINT err = mmioCreateChunk(file, &ext->fsi_DataChunk, 0)) return err;
    ext->fsi_DataOffset = ext->fsi_DataChunk.dwDataOffset;
    return MMSYSERR_NOERROR;
}

constexpr uint32_t kStreamedDataSize = 0xFFFFFFFF;

uint32_t ReadLe(const uint8_t* p, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(p[i]) << (8 * i);
    return value;
}

// Reads the format at the "fmt " chunk's data: an extensible one as its
// plain sub-format, its valid bits and mask noted. False when it cannot be read.
bool ReadFormatChunk(HMMIO file, const MMCKINFO& fmt, FileSampleExtension* ext, WaveFormatRecord& format) {
    uint8_t bytes[kWaveExtensibleFormatBytes] = {};
    if (mmioRead(file, bytes, kWaveFormatBytes) != kWaveFormatBytes) return false;
    format = DecodeWaveFormat(bytes);
    if (format.wf_FormatTag != WAVE_FORMAT_EXTENSIBLE || fmt.cksize < static_cast<DWORD>(kWaveExtensibleFormatBytes))
        return true;
    constexpr LONG kRest = kWaveExtensibleFormatBytes - kWaveFormatBytes;
    if (mmioRead(file, bytes + kWaveFormatBytes, kRest) != kRest) return false;
    if (std::memcmp(bytes + 26, kWaveSubFormatTail, sizeof kWaveSubFormatTail) != 0) return true;  // tag stays 0xFFFE
    format.wf_FormatTag = static_cast<int16_t>(ReadLe(bytes + 24, 2));
    ext->fsi_Extensible = 1;
    ext->fsi_ValidBits = static_cast<int32_t>(ReadLe(bytes + 18, 2));
    ext->fsi_ChannelMask = ReadLe(bytes + 20, 4);
    return true;
}

// The "data" chunk's size as its header states it (the descend functions
// cut it to the file).
bool ReadStatedSize(HMMIO file, const MMCKINFO& chunk, uint32_t& size) {
    uint8_t field[4];
    const int64_t at = static_cast<int64_t>(chunk.dwDataOffset) - 4;
    const int64_t back = mmioSeek(file, 0, SEEK_CUR);
    const bool read = mmioSeek(file, at, SEEK_SET) == at && mmioRead(file, field, 4) == 4;
    mmioSeek(file, back, SEEK_SET);
    size = ReadLe(field, 4);
    return read;
}

// Checks an existing wave file and notes its chunks; 0, or the string id of
// the message that tells what is wrong. The chunks are looked for up to the
// end of the file, whatever the RIFF size says.
long CheckWaveFile(SampleInfo* si, FileSampleExtension* ext, int64_t values) {
    HMMIO file = ext->fsi_File;
    if (mmioSeek(file, 0, SEEK_SET) != 0) return kStringWaveCorrupt;
    MMCKINFO riff{};
    riff.fccType = kWave;
    if (mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) != MMSYSERR_NOERROR) return kStringWaveCorrupt;
    const int64_t chunksStart = static_cast<int64_t>(riff.dwDataOffset) + 4;
    MMCKINFO fmt{};
    fmt.ckid = kFmt;
    if (mmioDescend(file, &fmt, nullptr, MMIO_FINDCHUNK) != MMSYSERR_NOERROR || fmt.cksize < kWaveFormatBytes)
        return kStringFormatUnreadable;
    WaveFormatRecord format{};
    if (!ReadFormatChunk(file, fmt, ext, format)) return kStringFormatUnreadable;
    if (format.wf_FormatTag != WAVE_FORMAT_PCM && format.wf_FormatTag != WAVE_FORMAT_IEEE_FLOAT) return kStringNotPcm;
    // A format that describes no sample frame (or one the sample does not
    // have) would make every size derived from it wrong.
    const int32_t channels = format.wf_Channels;
    const int32_t bits = format.wf_BitsPerSample;
    if (channels <= 0 || bits <= 0 || bits > 32) return kStringWaveCorrupt;
    const int32_t bytesPerSample = (bits + 7) / 8;
    if (format.wf_BlockAlign != channels * bytesPerSample || channels != si->si_Channels ||
        bytesPerSample != si->si_FileBytesPerSample)
        return kStringWaveCorrupt;
    if (mmioSeek(file, chunksStart, SEEK_SET) != chunksStart) return kStringWaveCorrupt;
    MMCKINFO data{};
    data.ckid = kData;
    if (mmioDescend(file, &data, nullptr, MMIO_FINDCHUNK) != MMSYSERR_NOERROR) return kStringNoDataChunk;
    int64_t dataBytes = file->ChunkSize64(data);
    uint32_t stated = 0;
    if (!ReadStatedSize(file, data, stated)) return kStringWaveCorrupt;
    if (stated == kStreamedDataSize && !file->IsRf64()) {
        // A stream never came back to write its sizes: its whole frames up
        // to the end of the file are its data.
        dataBytes -= dataBytes % format.wf_BlockAlign;
        ext->fsi_ReadOnly = 1;
        TraceLevel(5, "%s: data size never written, %lld bytes to the end of the file taken\n", ext->fsi_Name,
                   static_cast<long long>(dataBytes));
    } else if (stated != kStreamedDataSize && static_cast<int64_t>(stated) > dataBytes) {
        // A cut file: its data chunk promises more than the file holds.
        return kStringWaveCorrupt;
    }
    if (dataBytes == 0) return kStringNoSampleData;
    // A truncated file holds fewer bytes than the sample is to have.
    if (dataBytes < values * si->si_FileBytesPerSample) return kStringWaveCorrupt;
    ext->fsi_RiffChunk = riff;
    ext->fsi_FmtChunk = fmt;
    ext->fsi_DataChunk = data;
    ext->fsi_Format = format;
    ext->fsi_DataOffset = data.dwDataOffset;
    ext->fsi_OpenedDataBytes = values * si->si_FileBytesPerSample;
    const int64_t dataEnd = static_cast<int64_t>(data.dwDataOffset) + dataBytes + (dataBytes & 1);
    const int64_t riffEnd = static_cast<int64_t>(riff.dwDataOffset) + file->ChunkSize64(riff);
    ext->fsi_ChunksBehindData = dataEnd + 8 <= riffEnd ? 1 : 0;
    return 0;
}

// A zero-filled extension holding the name, set into the sample; null (and
// nothing set) on failure.
FileSampleExtension* AttachExtension(SampleInfo* si, const char* name) {
    const size_t length = std::strlen(name);
    if (length >= sizeof FileSampleExtension::fsi_Name) {
        TraceLevel(4, "Data file path too long: %s\n", name);
        return nullptr;
    }
    void* memory = TrackedAlloc(sizeof(FileSampleExtension), kFileSampleExtensionMemType);
    if (memory == nullptr) {
        InternalError("Error in FileSampleInfo", kWaveFileSource, 460);
        return nullptr;
    }
    auto* ext = new (memory) FileSampleExtension{};
    std::memcpy(ext->fsi_Name, name, length + 1);
    ext->fsi_OpenedDataBytes = -1;
    si->si_Extension = ext;
    return ext;
}

void TakeReader(SampleInfo* si, FileSampleExtension* ext, const SampleParams* params) {
    si->si_TrackFlags |= SI_TRACK_EXTERNAL_READER;
    if (params != nullptr && params->sp_Reader != nullptr) {
        ext->fsi_Reader = params->sp_Reader;
        ext->fsi_ReaderParam = params->sp_ReaderParam;
    }
}

void NoteLastWriteTime(FileSampleExtension* ext) {
    struct stat st{};
    if (::stat(ext->fsi_Name, &st) != 0) return;
    const uint64_t ns = static_cast<uint64_t>(st.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec);
    ext->fsi_LastWriteTime[0] = static_cast<uint32_t>(ns);
    ext->fsi_LastWriteTime[1] = static_cast<uint32_t>(ns >> 32);
}

// The sample's format and its disk blocks (no memory of their own); false
// when the bit count is not one a file can hold or no entry can be had.
bool SetUpDiskBlocks(SampleInfo* si, int64_t values, int32_t bits, uint32_t flags) {
    si->si_Flags = flags & ~SI_FLAG_EXISTING;
    si->si_Channels = (flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
    if (BytesPerSampleExact(bits) == 0) return false;
    const int32_t memBytes = BytesPerSampleFromBits(bits);
    SetSampleFormat(si, bits, memBytes);
    si->si_Size = 0;
    if (AppendSampleBlocks(si, values * memBytes, false) != BlockAppend::Done) {
        ShowMessage("No BlockEntry in AllocSampleMem");
        return false;
    }
    return true;
}

// Undoes a failed creation or opening: the file closed untouched (and removed
// when this call created it), the blocks and the extension freed.
int FailDiskSample(SampleInfo* si, bool removeFile) {
    std::string path = SampleDataFileName(si);
    ReleaseFileSampleExtension(si);
    if (removeFile && !path.empty()) FileDelete(path.c_str(), 0);
    si->si_Size = 0;
    FreeBlockList(&si->si_Blocks, &si->si_BlockCount);
    return 0;
}

bool ValidValueCount(int64_t values) { return values >= 0 && values <= INT32_MAX; }

}  // namespace

void EncodeWaveFormat(const WaveFormatRecord& f, uint8_t out[kWaveFormatBytes]) {
    auto put = [&out](int at, uint32_t value, int width) {
        for (int i = 0; i < width; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    put(0, static_cast<uint16_t>(f.wf_FormatTag), 2);
    put(2, static_cast<uint16_t>(f.wf_Channels), 2);
    put(4, f.wf_SamplesPerSec, 4);
    put(8, f.wf_AvgBytesPerSec, 4);
    put(12, static_cast<uint16_t>(f.wf_BlockAlign), 2);
    put(14, static_cast<uint16_t>(f.wf_BitsPerSample), 2);
}

WaveFormatRecord DecodeWaveFormat(const uint8_t in[kWaveFormatBytes]) {
    auto get = [&in](int at, int width) {
        uint32_t value = 0;
        for (int i = 0; i < width; ++i) value |= static_cast<uint32_t>(in[at + i]) << (8 * i);
        return value;
    };
    WaveFormatRecord f{};
    f.wf_FormatTag = static_cast<int16_t>(get(0, 2));
    f.wf_Channels = static_cast<int16_t>(get(2, 2));
    f.wf_SamplesPerSec = get(4, 4);
    f.wf_AvgBytesPerSec = get(8, 4);
    f.wf_BlockAlign = static_cast<int16_t>(get(12, 2));
    f.wf_BitsPerSample = static_cast<int16_t>(get(14, 2));
    return f;
}

int FileSampleInfo(ProjektInfo* pi, SampleInfo* si, int64_t values, int32_t bits, const char* name, uint32_t flags,
                   const SampleParams* params) {
    if (si == nullptr || name == nullptr || !ValidValueCount(values)) return 0;
    FileSampleExtension* ext = AttachExtension(si, name);
    if (ext == nullptr) return 0;
    const bool external = (flags & SI_FLAG_EXTERNAL_READER) != 0;
    bool createdFile = false;
    if (external) {
        TakeReader(si, ext, params);
    } else {
        if ((flags & SI_FLAG_REUSE_WAV) != 0 && (flags & SI_FLAG_WAVFILE) != 0) {
            NoteLastWriteTime(ext);
            ext->fsi_File = FileOpen(name, MMIO_READWRITE, 0);
        } else {
            createdFile = !plat::PathExists(name);
            ext->fsi_File = FileOpen(name, MMIO_CREATE | MMIO_READWRITE, 0);
        }
        if (ext->fsi_File == nullptr) return FailDiskSample(si, false);
    }
    if (!SetUpDiskBlocks(si, values, bits, flags)) return FailDiskSample(si, createdFile);
    ext->fsi_DataOffset = 0;
    ext->fsi_Position = 0;
    if (ext->fsi_File != nullptr) {
        mmioSeek(ext->fsi_File, 0, SEEK_SET);
        if ((flags & SI_FLAG_WAVFILE) != 0) {
            // A file whose header could not be written is no wave file: fail
            // rather than hand out a sample that will be unreadable.
            if (UINT err = WriteWaveHeader(pi, si, ext)) {
                MmioErrorText(err);
                return FailDiskSample(si, createdFile);
            }
        }
    }
    if (!external) {
        const int64_t length = ext->fsi_DataOffset + values * si->si_FileBytesPerSample;
        if (SetFileLength(&ext->fsi_File, length, 0, ext->fsi_Name) != length) return FailDiskSample(si, createdFile);
    }
    return 1;
}

int OpenFileSample(SampleInfo* si, int64_t values, int32_t bits, const char* name, uint32_t flags, int openOption,
                   const SampleParams* params) {
    if (si == nullptr || name == nullptr || !ValidValueCount(values)) return 0;
    FileSampleExtension* ext = AttachExtension(si, name);
    if (ext == nullptr) return 0;
    const bool external = (flags & SI_FLAG_EXTERNAL_READER) != 0;
    if (external) {
        TakeReader(si, ext, params);
    } else {
        ext->fsi_File = FileOpen(name, MMIO_READWRITE, openOption);
        if (ext->fsi_File == nullptr) return FailDiskSample(si, false);
    }
    if (!SetUpDiskBlocks(si, values, bits, flags)) return FailDiskSample(si, false);
    ext->fsi_DataOffset = 0;
    ext->fsi_Position = 0;
    if ((flags & SI_FLAG_WAVFILE) == 0 || external) return 1;
    if (const long message = CheckWaveFile(si, ext, values)) {
        ShowMessageID(message, MB_OK);
        return FailDiskSample(si, false);
    }
    if (ext->fsi_ReadOnly != 0) {
        // Never written in place: the same file again, for reading only.
        FileClose(ext->fsi_File);
        ext->fsi_File = FileOpen(name, MMIO_READ | MMIO_DENYNONE, openOption);
        if (ext->fsi_File == nullptr) return FailDiskSample(si, false);
    }
    return 1;
}

int CloseWaveFile(ProjektInfo* pi, SampleInfo* si, int64_t end) {
    if (si == nullptr) return 1;
    if (pi != nullptr && (pi->pi_State & PI_STATE_NO_FIXUP) != 0) return 1;
    FileSampleExtension* ext = si->si_Extension;
    if ((si->si_Flags & SI_FLAG_WAVFILE) == 0 || ext == nullptr || HasExternalReader(si) || ext->fsi_File == nullptr ||
        ext->fsi_ReadOnly != 0)
        return 1;
    HMMIO file = ext->fsi_File;
    int64_t dataBytes = si->si_Size * si->si_FileBytesPerSample;
    if (end >= 0) dataBytes = std::min(dataBytes, end);
    // Appending behind the data would overwrite the chunks the file has
    // there, and a plain format would replace an extensible one.
    if ((ext->fsi_ChunksBehindData != 0 || ext->fsi_Extensible != 0) && dataBytes == ext->fsi_OpenedDataBytes)
        return 1;
    const int64_t position = ext->fsi_DataOffset + dataBytes;
    // Sizes written from a wrong position would make a corrupt file look
    // finished: stop instead.
    if (mmioSeek(file, position, SEEK_SET) != position) {
        ShowMessage("Seek error");
        return 0;
    }
    UINT err = MMSYSERR_NOERROR;
    ext->fsi_DataChunk.dwFlags |= MMIO_DIRTY;
    if ((err = mmioAscend(file, &ext->fsi_DataChunk, 0)) != MMSYSERR_NOERROR) return MmioErrorText(err);
    ext->fsi_Format = ClosingFormat(pi, si);
    // A format chunk that stood behind the data is gone with the data's new
    // end: it is written anew right behind the data.
    const bool formatBehindData = ext->fsi_FmtChunk.dwDataOffset > ext->fsi_DataChunk.dwDataOffset;
    if (formatBehindData) {
        ext->fsi_FmtChunk = MMCKINFO{};
        ext->fsi_FmtChunk.ckid = kFmt;
        if ((err = mmioCreateChunk(file, &ext->fsi_FmtChunk, 0)) != MMSYSERR_NOERROR ||
            (err = WriteFormat(file, ext->fsi_Format)) != MMSYSERR_NOERROR ||
            (err = mmioAscend(file, &ext->fsi_FmtChunk, 0)) != MMSYSERR_NOERROR)
            return MmioErrorText(err);
    }
    if (pi != nullptr && WriteWaveExtraChunks(pi, file, true) != 1) return 0;
    if (ext->fsi_ExtraChunk != nullptr && ext->fsi_ExtraLength > 0 &&
        mmioWrite(file, ext->fsi_ExtraChunk, ext->fsi_ExtraLength) != ext->fsi_ExtraLength)
        return MmioErrorText(MMIOERR_CANNOTWRITE);
    ext->fsi_RiffChunk.dwFlags |= MMIO_DIRTY;
    if ((err = mmioAscend(file, &ext->fsi_RiffChunk, 0)) != MMSYSERR_NOERROR) return MmioErrorText(err);
    if (!formatBehindData) {
        const int64_t formatAt = ext->fsi_FmtChunk.dwDataOffset;
        if (mmioSeek(file, formatAt, SEEK_SET) != formatAt) return MmioErrorText(MMIOERR_CANNOTSEEK);
        if ((err = WriteFormat(file, ext->fsi_Format)) != MMSYSERR_NOERROR) return MmioErrorText(err);
    }
    if ((err = mmioFlush(file)) != MMSYSERR_NOERROR) return MmioErrorText(err);
    return 1;
}

void ReleaseFileSampleExtension(SampleInfo* si) {
    if (si == nullptr || si->si_Extension == nullptr) return;
    FileSampleExtension* ext = si->si_Extension;
    if (ext->fsi_File != nullptr) {
        if (const UINT err = FileClose(ext->fsi_File)) MmioErrorText(err);
        ext->fsi_File = nullptr;
    }
    if (ext->fsi_Reader != nullptr) SampleInfoServices().CloseSampleReader(si);
    ext->~FileSampleExtension();
    TrackedFree(ext, sizeof(FileSampleExtension), kFileSampleExtensionMemType);
    si->si_Extension = nullptr;
}
