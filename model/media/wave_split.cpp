// Splitting a multichannel wave file into stereo pair projects.

#include "model/media/wave_split.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/media/track_speaker_mask.h"
#include "model/media/wave_import_services.h"
#include "model/media/wave_split_layout.h"
#include "model/records/file_access.h"

namespace {

constexpr long kStringConverting = 1548;
constexpr int32_t kMaxPairs = 99 / 2;

constexpr uint32_t kPairSpeakerMasks[3] = {kSpeakerMaskFront, kSpeakerMaskCenterLfe, kSpeakerMaskRear};

// Hands every pair its two samples of each frame, in one pass over the
// frames so that each byte read is touched once. The common pair counts get
// their own unrolled loops.
template <int32_t SampleBytes, int32_t Pairs>
void GatherFixedPairs(const uint8_t* frames, int32_t frameBytes, int64_t count, uint8_t* const* outs) {
    constexpr int32_t kPairBytes = 2 * SampleBytes;
    uint8_t* out[Pairs];
    for (int32_t i = 0; i < Pairs; ++i) out[i] = outs[i];
    for (int64_t f = 0; f < count; ++f) {
        const uint8_t* from = frames + f * frameBytes;
        for (int32_t i = 0; i < Pairs; ++i) std::memcpy(out[i] + f * kPairBytes, from + i * kPairBytes, kPairBytes);
    }
}

template <int32_t SampleBytes>
void GatherPairs(const uint8_t* frames, int32_t frameBytes, int32_t pairs, int64_t count, uint8_t* const* outs) {
    switch (pairs) {
    case 1: GatherFixedPairs<SampleBytes, 1>(frames, frameBytes, count, outs); return;
    case 2: GatherFixedPairs<SampleBytes, 2>(frames, frameBytes, count, outs); return;
    case 3: GatherFixedPairs<SampleBytes, 3>(frames, frameBytes, count, outs); return;
    case 4: GatherFixedPairs<SampleBytes, 4>(frames, frameBytes, count, outs); return;
    default: break;
    }
    constexpr int32_t kPairBytes = 2 * SampleBytes;
    for (int64_t f = 0; f < count; ++f) {
        const uint8_t* from = frames + f * frameBytes;
        for (int32_t i = 0; i < pairs; ++i) std::memcpy(outs[i] + f * kPairBytes, from + i * kPairBytes, kPairBytes);
    }
}

// Fills the target projects from the source's data: with `whole` one
// project holding every channel, else one project per pair. 32-bit integers
// become float. False after a read or write error (shown) or when the user
// cancelled.
bool CopyPairs(HMMIO file, const char* source, const WaveFileLayout& layout, ProjektInfo** projects, int32_t pairs,
               bool whole, std::vector<uint8_t>* buffers) {
    const int32_t sampleBytes = BytesPerSampleExact(layout.bits);
    const int32_t targetFrameBytes = whole ? layout.frameBytes : 2 * sampleBytes;
    const int64_t blockFrames = kChannelPairBufferBytes / targetFrameBytes;
    const bool toFloat = HoldsInt32Samples(layout);
    // The read buffer holds a block of whole frames of every channel.
    std::vector<uint8_t> frames(static_cast<size_t>(blockFrames * layout.frameBytes));
    SampleInfo* targets[kMaxPairs];
    uint8_t* outs[kMaxPairs];
    for (int32_t i = 0; i < pairs; ++i) {
        targets[i] = ListFirstAs<SampleInfo>(&projects[i]->pi_SampleInfoList);
        outs[i] = whole ? frames.data() : buffers[i].data();
    }
    if (mmioSeek(file, layout.dataOffset, SEEK_SET) != layout.dataOffset) return false;

    IWaveImportServices& services = WaveImportServices();
    services.OpenStatusProgress(layout.frames, kStringConverting);
    bool ok = true;
    for (int64_t done = 0; ok && done < layout.frames;) {
        const int64_t count = std::min(blockFrames, layout.frames - done);
        const int64_t bytes = count * layout.frameBytes;
        // A short read means the file changed or could not be read: no
        // project is delivered half filled.
        if (FileReadData(file, frames.data(), bytes, source, 1) != bytes) {
            ok = false;
            break;
        }
        const int64_t pairBytes = count * targetFrameBytes;
        if (!whole) GatherChannelPairs(sampleBytes, frames.data(), layout.frameBytes, pairs, count, outs);
        for (int32_t i = 0; toFloat && i < pairs; ++i) ConvertInt32ToFloat(outs[i], pairBytes / 4);
        for (int32_t i = 0; ok && i < pairs; ++i)
            ok = WriteSampleFileData(targets[i], outs[i], done * targetFrameBytes, pairBytes, 1) == pairBytes;
        done += count;
        if (ok && services.SetStatusProgress(done)) {
            TraceLevel(4, "SplitMultichannelWav: cancelled, %s not split\n", source);
            ok = false;
        }
    }
    services.CloseStatusProgress();
    return ok;
}

// The projects made from the source: its pairs, or with `whole` one
// project of all its (one or two) channels. The number made, 0 when none.
int32_t CopyIntoProjects(ProjektInfo** first, const char* source, const char* folder, bool whole) {
    if (first != nullptr) *first = nullptr;
    if (source == nullptr || source[0] == '\0' || folder == nullptr || folder[0] == '\0') return 0;
    // The source's name is kept in fields of 260 characters.
    if (std::strlen(source) >= static_cast<size_t>(kProjektPathSize)) {
        TraceLevel(4, "SplitMultichannelWav: path too long: %s\n", source);
        return 0;
    }
    ReadOnlyWaveFile file(source);
    if (file.get() == nullptr) return 0;
    WaveFileLayout layout;
    if (const long message = ReadWaveFileLayout(file.get(), layout)) {
        ShowMessageID(message, MB_OK);
        return 0;
    }
    if (whole && layout.channels > 2) return 0;
    const int32_t pairs = whole ? 1 : layout.channels / 2;
    if (pairs == 0) {
        TraceLevel(5, "SplitMultichannelWav: %s has one channel, no pair\n", source);
        return 0;
    }
    // 32-bit integers are kept as float.
    const int32_t kind = whole && layout.channels == 1 ? kChannelPairKindMono : kChannelPairKindStereo;

    ProjektInfo* projects[kMaxPairs] = {};
    std::vector<uint8_t> buffers[kMaxPairs];
    const std::string base = SplitPathParts(ToForwardSlashes(source)).title;
    if (!CreateChannelPairProjects(pairs, folder, source, projects, base.c_str(), layout.frames, buffers, layout.bits,
                                   layout.rate, layout.bits, kind))
        return 0;
    if (!CopyPairs(file.get(), source, layout, projects, pairs, whole, buffers)) {
        // Deleting a project made here removes its files.
        for (int32_t i = 0; i < pairs; ++i) DeleteProjekt(projects[i]);
        return 0;
    }
    for (int32_t i = 0; i < pairs; ++i) FinishChannelPairProject(projects[i], i, whole, source);
    if (first != nullptr) *first = projects[0];
    return pairs;
}

}  // namespace

void GatherChannelPairs(int32_t sampleBytes, const uint8_t* frames, int32_t frameBytes, int32_t pairs, int64_t count,
                        uint8_t* const* outs) {
    switch (sampleBytes) {
    case 1: GatherPairs<1>(frames, frameBytes, pairs, count, outs); break;
    case 2: GatherPairs<2>(frames, frameBytes, pairs, count, outs); break;
    case 3: GatherPairs<3>(frames, frameBytes, pairs, count, outs); break;
    default: GatherPairs<4>(frames, frameBytes, pairs, count, outs); break;
    }
}

void ConvertInt32ToFloat(uint8_t* bytes, int64_t count) {
    constexpr float kScale = 1.0f / 2147483648.0f;
    for (int64_t i = 0; i < count; ++i) {
        int32_t value;
        std::memcpy(&value, bytes + i * 4, 4);
        const float converted = static_cast<float>(value) * kScale;
        std::memcpy(bytes + i * 4, &converted, 4);
    }
}

void FinishChannelPairProject(ProjektInfo* pi, int32_t pair, bool whole, const char* source) {
    std::snprintf(pi->pi_SourceFileName, sizeof pi->pi_SourceFileName, "%s", source);
    SampleInfo* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList);
    if (!whole && pair < 3) SetTrackSpeakerMask(track, kPairSpeakerMasks[pair]);
    IWaveImportServices& services = WaveImportServices();
    WriteAllPagesForPI(pi);
    services.BuildSubSampleDataForProjekt(pi, 0, pi->pi_Size, true);
    if (!services.SaveWaveProjektIfChanged(pi)) TraceLevel(4, "SplitMultichannelWav: %s not saved\n", pi->pi_FileName);
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
}

int SplitMultichannelWav(ProjektInfo** first, int32_t* count, int32_t /*ignored*/, const char* source,
                         const char* folder) {
    const int32_t made = CopyIntoProjects(first, source, folder, false);
    if (count != nullptr) *count = made;
    return 0;
}

bool CopyWaveFileAsFloat(ProjektInfo** first, const char* source, const char* folder) {
    return CopyIntoProjects(first, source, folder, true) == 1;
}
