// Writing wave projects as WAVE files.

#include "model/projects/wave/wave_project_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/config/program_folders_settings.h"
#include "core/files/path_helpers.h"
#include "core/files/path_helpers_names.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/riff_info/wave_extra_chunks.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/wave_data_file.h"
#include "model/projects/project_save_services.h"
#include "model/records/mmio_error_text.h"
#include "model/records/status_progress.h"
#include "core/log/logger.h"
#include "platform/fs/atomic_file.h"
#include "platform/riff/mmio.h"

namespace {

// Turns a wave project's channel samples into a RIFF WAVE file that replaces an older one only
// once it is complete. WriteWaveProjectFile runs PrepareWaveProjectFile, which checks the layout,
// writes changed pages back and fills a temporary file through WriteWaveChunks, and then commits
// the result. The code from WaveLayoutCode decides how the data chunk is filled: one sample is
// streamed in the order it lies, two mono samples are interleaved. Both routes fetch their bytes
// through ReadChannelBytes, which hides whether a sample lives in memory blocks or in a data file,
// and convert them in buffers of their own.
constexpr long kWriteErrorText = 291;     // "Error while writing data!"
constexpr long kUnsupportedWidth = 1483;  // no text: "Error #1483"
constexpr long kSavingCaption = 1555;     // "Saving..."
constexpr long kExportTitle = 402;
constexpr long kWaveFilter = 1518;
constexpr int64_t kChunkBytes = kSampleBlockBytes;

// Counts from 0 and gives null when the list is shorter than that, so callers must have checked
// the number of samples or must test the result.
SampleInfo* ChannelSample(ProjektInfo* pi, int n) {
    auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    for (; si != nullptr && n > 0; --n) si = ListNextAs(si);
    return si;
}

// The flag alone is not enough: without an extension record the sample is read through its memory
// blocks.
bool IsDisk(const SampleInfo* si) { return (si->si_Flags & SI_FLAG_DISK) != 0 && si->si_Extension != nullptr; }

// Bytes [position, position + count) of the sample in its memory layout:
// copied from the memory blocks, or read from the data file.
bool ReadChannelBytes(SampleInfo* si, uint8_t* out, int64_t count, int64_t position) {
    if (IsDisk(si)) return ReadSampleBytes(si, out, count, position);
    // Block positions are kept in samples, the request in bytes. With 2 bytes per sample, a block
    // whose first sample is 1000 starts at byte 2000.
    const int64_t width = si->si_MemBytesPerSample;
    int64_t done = 0;
    for (auto* be = ListFirstAs<BlockEntry>(&si->si_Blocks); be != nullptr && done < count; be = ListNextAs(be)) {
        const int64_t first = static_cast<int64_t>(be->be_FirstSample) * width;
        const int64_t end = first + be->be_ByteCount;
        const int64_t at = position + done;
        // Blocks that end before the wanted byte are passed over. A block without memory is passed
        // over too, and the gap it leaves then fails the hole test at the next block or the count
        // at the end.
        if (at >= end || be->be_Memory == nullptr) continue;
        if (at < first) return false;  // a hole in the block list
        // A request may span blocks: 100 bytes from position 950 with blocks of 1000 bytes take 50
        // from the first and 50 from the second.
        const int64_t n = std::min(end - at, count - done);
        std::memcpy(out + done, be->be_Memory + (at - first), static_cast<size_t>(n));
        done += n;
    }
    // Running out of blocks early is a failure, so a short sample is not padded with stale buffer
    // contents.
    return done == count;
}

// Works in place, so it must be given a copy and not the sample's own memory. The bias maps signed
// 8-bit to unsigned: -128 becomes 0, 0 becomes 128 and 127 becomes 255. The swap leaves an odd
// last byte alone.
void Convert(uint8_t* bytes, int64_t count, int conversion) {
    if (conversion == kSampleConvertAddBias) {
        for (int64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] + 128);
    } else if (conversion == kSampleConvertSwap16) {
        for (int64_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
    }
}

bool WriteAll(plat::MmioFile& file, const void* data, int64_t count) { return file.Write(data, count) == count; }

// The "Saving..." progress for as long as the object lives.
class SavingProgress {
public:
    // The end value and the later SetStatusProgress calls must use one unit: WritePairs counts
    // values per channel, WriteSampleBlocks counts bytes. Closing in the destructor covers the
    // early returns from their loops.
    explicit SavingProgress(int64_t end) { OpenStatusProgress(0, end, kSavingCaption, 0, 0, kProgressPlainCaption); }
    ~SavingProgress() { CloseStatusProgress(); }
    SavingProgress(const SavingProgress&) = delete;
    SavingProgress& operator=(const SavingProgress&) = delete;
};

// Needs two channel samples of the given width, which the pair codes of WaveLayoutCode vouch for;
// neither pointer is tested here.
bool WritePairs(ProjektInfo* pi, plat::MmioFile& file, int width) {
    SampleInfo* left = ChannelSample(pi, 0);
    SampleInfo* right = ChannelSample(pi, 1);
    // The shorter channel sets the length, since every frame needs a value from both; a longer
    // channel's tail is not written.
    const int64_t values = std::min(left->si_Size, right->si_Size);
    const int64_t step = kChunkBytes / width;
    // The mixed buffer is twice as large because it takes a full chunk from each channel.
    std::vector<uint8_t> l(static_cast<size_t>(kChunkBytes)), r(l.size()), mixed(l.size() * 2);
    SavingProgress progress(values);
    for (int64_t at = 0; at < values; at += step) {
        const int64_t n = std::min(step, values - at);
        const int64_t bytes = n * width;
        if (!ReadChannelBytes(left, l.data(), bytes, at * width) || !ReadChannelBytes(right, r.data(), bytes, at * width))
            return false;
        for (int64_t i = 0; i < n; ++i) {
            // With width 2 the left values land at bytes 0, 4, 8 and the right ones at 2, 6, 10.
            std::memcpy(&mixed[static_cast<size_t>(2 * i * width)], &l[static_cast<size_t>(i * width)], width);
            std::memcpy(&mixed[static_cast<size_t>((2 * i + 1) * width)], &r[static_cast<size_t>(i * width)], width);
        }
        if (width == 1) Convert(mixed.data(), 2 * bytes, kSampleConvertAddBias);
        if (!WriteAll(file, mixed.data(), 2 * bytes)) return false;
        SetStatusProgress(at + n);
    }
    return true;
}

// Shows the error text as a side effect, so each result should pass through here once.
bool Failed(UINT err) {
    if (err == MMSYSERR_NOERROR) return false;
    MmioErrorText(err);
    return true;
}

}  // namespace

int WaveLayoutCode(const ProjektInfo* pi) {
    if (pi == nullptr || pi->pi_Type != PI_TYPE_WAVE) return kWaveLayoutNone;
    auto* first = ListFirstAs<SampleInfo>(const_cast<NodeList*>(&pi->pi_SampleInfoList));
    if (first == nullptr) return kWaveLayoutNone;
    const int32_t bytes = first->si_MemBytesPerSample;
    // Samples of 9 to 16 bits held in 2 bytes count as 16-bit here; wider ones have no layout.
    if (first->si_Bits > 16 || (bytes != 1 && bytes != 2)) return kWaveLayoutNone;
    // The stereo flag does not matter for a single sample, as its values are already interleaved.
    if (pi->pi_SampleInfoCount == 1) return bytes == 2 ? kWaveLayoutSingle16 : kWaveLayoutSingle8;
    if (pi->pi_SampleInfoCount == 2) {
        const auto* second = ListNextAs(first);
        // Both channels must be mono and of one width to interleave them.
        if (second == nullptr || second->si_MemBytesPerSample != bytes || ((first->si_Flags | second->si_Flags) & SI_FLAG_STEREO))
            return kWaveLayoutNone;
        return bytes == 2 ? kWaveLayoutPairs16 : kWaveLayoutPairs8;
    }
    return kWaveLayoutNone;
}

bool WriteSampleBlocks(SampleInfo* si, plat::MmioFile& file, const std::string& /*path*/, int conversion) {
    if (si == nullptr) return false;
    const int64_t total = si->si_Size * si->si_MemBytesPerSample;
    // At least one byte is allocated so that the buffer is not empty for a sample of size 0, which
    // writes nothing and succeeds.
    std::vector<uint8_t> scratch(static_cast<size_t>(std::min<int64_t>(kChunkBytes, std::max<int64_t>(total, 1))));
    SavingProgress progress(total);
    for (int64_t at = 0; at < total; at += kChunkBytes) {
        const int64_t n = std::min(kChunkBytes, total - at);
        if (!ReadChannelBytes(si, scratch.data(), n, at)) return false;
        Convert(scratch.data(), n, conversion);
        if (!WriteAll(file, scratch.data(), n)) return false;
        SetStatusProgress(at + n);
    }
    return true;
}

bool WriteRawSampleData(ProjektInfo* pi, plat::MmioFile& file, int code, const std::string& path) {
    switch (code) {
    case kWaveLayoutSingle16: return WriteSampleBlocks(ChannelSample(pi, 0), file, path, kSampleConvertNone);
    case kWaveLayoutSingle8: return WriteSampleBlocks(ChannelSample(pi, 0), file, path, kSampleConvertAddBias);
    case kWaveLayoutPairs16: return WritePairs(pi, file, 2);
    case kWaveLayoutPairs8: return WritePairs(pi, file, 1);
    default: ShowMessageID(kWriteErrorText, 0); return false;
    }
}

bool WriteWaveChunks(ProjektInfo* pi, plat::MmioFile& file, const std::string& path) {
    if (pi == nullptr) return false;
    MMCKINFO riff{};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    // The RIFF chunk stays open around all the others and is ascended last, so that its size
    // covers them.
    if (Failed(file.CreateChunk(&riff, MMIO_CREATERIFF))) return false;

    WaveFormatRecord format{};
    format.wf_FormatTag = WAVE_FORMAT_PCM;
    format.wf_SamplesPerSec = static_cast<uint32_t>(pi->pi_Periods);
    const int code = WaveLayoutCode(pi);
    const auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (pi->pi_Type == PI_TYPE_WAVE && first != nullptr) {
        const bool two = pi->pi_SampleInfoCount == 2 || (first->si_Flags & SI_FLAG_STEREO) != 0;
        format.wf_Channels = two ? 2 : 1;
        format.wf_BitsPerSample = static_cast<int16_t>(first->si_Bits);
        // One frame across all channels: 16-bit stereo gives 2 * 2 = 4 bytes, and at 44100 Hz that
        // makes 176400 bytes per second below.
        format.wf_BlockAlign = static_cast<int16_t>(format.wf_Channels * first->si_MemBytesPerSample);
    } else {
        format.wf_Channels = pi->pi_SampleInfoCount == 1 ? 1 : 2;
        format.wf_BitsPerSample = 16;
        format.wf_BlockAlign = static_cast<int16_t>(2 * format.wf_Channels);
    }
    format.wf_AvgBytesPerSec = format.wf_SamplesPerSec * static_cast<uint32_t>(format.wf_BlockAlign);
    uint8_t bytes[kWaveFormatBytes];
    EncodeWaveFormat(format, bytes);
    if (Failed(file.WriteChunk(mmioFOURCC('f', 'm', 't', ' '), bytes, kWaveFormatBytes))) return false;

    MMCKINFO data{};
    data.ckid = mmioFOURCC('d', 'a', 't', 'a');
    if (Failed(file.CreateChunk(&data, 0))) return false;
    if (!WriteRawSampleData(pi, file, code, path)) return false;
    // The data chunk has to be closed before the extra chunks follow, or they would end up inside
    // the sample data.
    if (Failed(file.Ascend(&data, 0))) return false;
    if (WriteWaveExtraChunks(pi, &file, true) != 1) return false;  // loop, markers, texts and tempo
    return !Failed(file.Ascend(&riff, 0));
}

bool WriteWaveProjectFile(const std::string& path, ProjektInfo* pi) {
    plat::AtomicFileWriter writer;
    if (!PrepareWaveProjectFile(writer, path, pi)) return false;
    if (!writer.Commit()) {
        TraceLevel(4, "WriteWaveProjectFile: %s not written\n", path.c_str());
        return false;
    }
    return true;
}

bool PrepareWaveProjectFile(plat::AtomicFileWriter& writer, const std::string& path, ProjektInfo* pi) {
    if (pi == nullptr || path.empty()) return false;
    if (WaveLayoutCode(pi) == kWaveLayoutNone) {
        // Refused before the file is touched: an older file of the name stays whole.
        ShowMessageID(kWriteErrorText, 0);
        return false;
    }
    // Comes before the writer is opened, so a failure here leaves no temporary file to clear away.
    if (!WriteAllPagesForPI(pi)) return false;
    if (!writer.Open(path)) {
        TraceLevel(4, "WriteWaveProjectFile: cannot create %s\n", path.c_str());
        ShowMessageID(kWriteErrorText, 0);
        return false;
    }
    bool ok = false;
    {
        // The inner scope ends the file object's life before the writer abandons the temporary
        // file or the caller commits it.
        std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(writer.TempPath(), MMIO_READWRITE);
        ok = file != nullptr && WriteWaveChunks(pi, *file, path);
        // Closing is checked as well, because buffered data may fail to reach the disk only then.
        // It also runs after a failed write, and cannot turn that failure into success.
        if (file != nullptr && Failed(file->Close())) ok = false;
    }
    if (!ok) {
        writer.Abandon();
        TraceLevel(4, "WriteWaveProjectFile: %s not written\n", path.c_str());
    }
    return ok;
}

bool WriteProjectPagesBack(ProjektInfo* pi) {
    if (pi == nullptr || !WriteAllPagesForPI(pi)) return false;
    // Stops at the first sample that fails; the samples before it have already been brought up to
    // date.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        if (CloseWaveFile(pi, si, -1) == 0) return false;
    return true;
}

bool SaveWaveProjectInPlace(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    return WriteWaveProjectFile(MakePathStr(pi->pi_DirName, pi->pi_FileName), pi);
}

bool SaveWaveProjectAsWav(ProjektInfo* pi, const char* name, std::string* written) {
    if (pi == nullptr) return false;
    const auto* first = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    // Tested before the dialog opens, so the user is not asked for a name that could not be used.
    if (first == nullptr || (first->si_Bits != 8 && first->si_Bits != 16)) {
        ShowMessageID(kUnsupportedWidth, 0);
        return false;
    }
    std::string target;
    if (name == nullptr) {
        const std::string suggested = ChangeExtensionStr(pi->pi_FileName, ".WAV");
        if (ProjektSaveServices().ShowFileDialogById(target, kExportTitle, GetExportDirectoryDirect(), suggested,
                                                     kWaveFilter, kFileDialogSave) != 1 ||
            target.empty())
            return true;  // cancelled
        // Reached only with a name chosen in the dialog; a name passed by the caller leaves the
        // export folder as it is.
        SetExportDirectoryDirect(GetFolderOfPath(target.c_str()).c_str());
        target = ChangeExtensionStr(target, ".WAV");
    } else {
        // A given name is taken as it stands, without a change of extension.
        target = name;
    }
    // Cancelling returns before this point, so an untouched string tells the caller that nothing
    // was attempted.
    if (written != nullptr) *written = target;
    WriteWaveProjectFile(target, pi);
    return true;
}
