/*
 * Turns the sound of a reader into one or three projects, one block of frames at a time.
 * DecodeToWaveProjects settles the format, the free space and the channel count before it makes a
 * project, so a refusal up to there leaves no files. A loop then reads a block, sorts its channels
 * into one buffer per project, converts integer samples where needed and writes the buffers. A
 * failure or a cancel inside the loop clears one flag, and that flag decides afterwards between
 * deleting the projects and finishing them.
 */
#include "engine/video/import/wave_project_decoding.h"

#include <algorithm>
#include <vector>

#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "core/system/system_info.h"
#include "core/text/string_table.h"
#include "core/text/text_format.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/media/wave_import_services.h"
#include "model/media/wave_split.h"
#include "platform/ui/input_state.h"

namespace {

constexpr long kStringConverting = 1548;
constexpr uint32_t kDecodingLengthValid = 0x08;
constexpr int32_t kBlockBytes = 131072;

// The high bit tells that the key is down now. The foreground test keeps an Escape meant for
// another program from cancelling the decoding.
bool EscapePressed() { return (GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 && IsOwnProcessForeground(); }

// Closes the reader on every way out when this call opened it.
class OpenedHere {
public:
    explicit OpenedHere(IQZBasicAudioReader* reader) : reader_(reader) {}
    ~OpenedHere() {
        if (opened_) reader_->Close();
    }
    OpenedHere(const OpenedHere&) = delete;
    OpenedHere& operator=(const OpenedHere&) = delete;
    void Mark() { opened_ = true; }

private:
    IQZBasicAudioReader* reader_;
    bool opened_ = false;
};

// Serves also as the test for an open reader: the caller takes a first false as a reason to open
// it. An answer without the valid-length bit counts as none, because the decoding loop runs on
// lengthFrames.
bool QueryInfo(IQZBasicAudioReader* reader, AudioInfoRecord& info) {
    info = AudioInfoRecord{};
    info.cbSize = sizeof info;
    return reader->GetInfo(&info, 0) == S_OK && (info.validMask & kDecodingLengthValid) != 0;
}

// The volume's room as the program learns it (statvfs unless a test says otherwise).
bool EnoughSpace(const std::string& folder, uint64_t needed) {
    plat::FreeSpace space;
    // A volume that cannot be asked counts as full.
    if (!FreeSpaceSource().GetFreeSpace(folder, space)) return false;
    return space.availableToUser >= needed;
}

void DeleteProjects(ProjektInfo** projects, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (projects[i] != nullptr) DeleteProjekt(projects[i]);  // removes the files made for it
        projects[i] = nullptr;
    }
}

}  // namespace

bool DecodeToWaveProjects(IQZBasicAudioReader* reader, const std::string& source, ProjektInfo** projects,
                          int32_t count, const std::string& target) {
    if (reader == nullptr || projects == nullptr || (count != 1 && count != 3) || source.empty() || target.empty())
        return false;
    for (int32_t i = 0; i < count; ++i) projects[i] = nullptr;
    const PathParts parts = SplitPathParts(ToForwardSlashes(target));
    if (parts.folder.empty() || parts.title.empty()) return false;

    // Stands before the Open call so that each later return closes the reader; one that already
    // gave its info on entry is left open.
    OpenedHere opened(reader);
    AudioInfoRecord info;
    if (!QueryInfo(reader, info)) {
        if (reader->Open(source.c_str(), nullptr, 0, nullptr) != S_OK) return false;
        opened.Mark();
        if (!QueryInfo(reader, info)) return false;
    }
    const int32_t channels = info.format.channels;
    const int32_t bits = info.format.bitsPerSample;
    // Other sample sizes would make the block size meaningless.
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    const int32_t sampleBytes = bits / 8;
    // Frames must be packed without padding: six channels of 24 bits need a blockAlign of 18.
    if (channels == 0 || info.lengthFrames <= 0 || info.format.blockAlign != channels * sampleBytes) return false;
    // The size of the whole source bounds the sample data written, since the outputs together take
    // no more channels than it has.
    const uint64_t needed = static_cast<uint64_t>(info.lengthFrames) * info.format.blockAlign;
    if (!EnoughSpace(parts.folder, needed)) {
        const std::string text = FormatRuntimeArgs(LoadMessageText(kStringDecodeNoSpace).c_str(), parts.folder);
        ShowMessage(text.c_str());
        return false;
    }
    const int32_t perOutput = channels == 1 ? 1 : 2;
    // 32-bit projects hold float: integer samples are converted.
    const bool toFloat = bits == 32 && info.format.formatTag == 1;
    // Three outputs need six channels, 2 * 3. A mono source passes with one output but not with
    // three, as 1 * 3 exceeds 1.
    if (perOutput * count > channels) return false;

    std::vector<uint8_t> unusedBuffers[3];
    const int kind = perOutput == 1 ? kChannelPairKindMono : kChannelPairKindStereo;
    if (!CreateChannelPairProjects(count, parts.folder.c_str(), source.c_str(), projects, parts.title.c_str(),
                                   info.lengthFrames, unusedBuffers, bits, static_cast<int32_t>(info.format.samplesPerSecond),
                                   bits, kind))
        return false;

    // For 16-bit stereo this gives 131072 / 2 / 2 = 32768 frames. The lower bound of one frame
    // keeps the loop moving when a single frame is larger than a block.
    const int64_t blockFrames = std::max<int64_t>(1, kBlockBytes / sampleBytes / channels);
    const int32_t frameBytes = info.format.blockAlign;
    const int32_t outFrameBytes = perOutput * sampleBytes;
    std::vector<uint8_t> block(static_cast<size_t>(blockFrames * frameBytes));
    std::vector<uint8_t> outputs(static_cast<size_t>(blockFrames * outFrameBytes * count));
    uint8_t* outs[3];
    SampleInfo* tracks[3];
    for (int32_t i = 0; i < count; ++i) {
        outs[i] = outputs.data() + static_cast<size_t>(blockFrames * outFrameBytes * i);
        tracks[i] = ListFirstAs<SampleInfo>(&projects[i]->pi_SampleInfoList);
    }

    IWaveImportServices& services = WaveImportServices();
    GetAsyncKeyState(VK_ESCAPE);  // forget earlier presses
    services.OpenStatusProgress(info.lengthFrames, kStringConverting);
    bool ok = true;
    for (int64_t done = 0; ok && done < info.lengthFrames;) {
        if (EscapePressed()) {
            TraceLevel(4, "DecodeToWaveProjects: cancelled, %s not decoded\n", source.c_str());
            ok = false;
            break;
        }
        const int64_t frames = std::min(blockFrames, info.lengthFrames - done);
        const auto bytes = static_cast<uint32_t>(frames * frameBytes);
        if (reader->Read(static_cast<uint32_t>(done), static_cast<uint32_t>(static_cast<uint64_t>(done) >> 32),
                         block.data(), bytes, 0) != S_OK) {
            ok = false;
            break;
        }
        // One channel per output means a mono source and one project, so the block already is the
        // output.
        if (perOutput == 1)
            std::copy_n(block.data(), static_cast<size_t>(frames * outFrameBytes), outs[0]);
        else
            GatherChannelPairs(sampleBytes, block.data(), frameBytes, count, frames, outs);
        const int64_t outBytes = frames * outFrameBytes;
        // Converted in place, as both sample forms take four bytes.
        for (int32_t i = 0; toFloat && i < count; ++i) ConvertInt32ToFloat(outs[i], outBytes / 4);
        // The offset counts bytes of the output, not of the source. A short write is a failure and
        // skips the remaining projects.
        for (int32_t i = 0; ok && i < count; ++i)
            ok = WriteSampleFileData(tracks[i], outs[i], done * outFrameBytes, outBytes, 1) == outBytes;
        done += frames;
        // A true answer cancels, even after the last block.
        if (ok && services.SetStatusProgress(done)) ok = false;
    }
    services.CloseStatusProgress();
    if (!ok) {
        DeleteProjects(projects, count);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) FinishChannelPairProject(projects[i], i, count == 1, source.c_str());
    return true;
}
