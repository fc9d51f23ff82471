// Overview samples: the reduced peak data of a sample, one value per 128 at
// level 1 and one per 128 x 128 at level 2, drawn by the arranger instead of
// reading the whole sample. Level 1 of a disk sample lives in its own file
// (the ".H<n>" channel file), level 2 always in memory.

#include "core/log/logger.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/records/file_access.h"
#include "model/records/sample_info_services.h"

namespace {

// The bits that decide where sample data lives. AttachOverviewSamples compares the masked value as
// a whole, so combinations other than RAM, DISK and DISK with EXISTING get no overview.
constexpr uint32_t kStorageFlags = SI_FLAG_RAM | SI_FLAG_DISK | SI_FLAG_EXISTING;

// Either level may be null. Both are named separately because DeleteSample does not follow
// si_Overview.
void DeleteLevels(ProjektInfo* pi, SampleInfo* level1, SampleInfo* level2) {
    if (level2 != nullptr) DeleteSample(pi, level2);
    if (level1 != nullptr) DeleteSample(pi, level1);
}

bool ProjektHoldsSample(ProjektInfo* pi, const SampleInfo* si) {
    for (auto* s = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); s != nullptr; s = ListNextAs(s)) {
        if (s == si) return true;
    }
    return false;
}

// The wave project a source sample belongs to: a loaded one, or a
// sub-project of the arrangement.
ProjektInfo* FindWaveProjektOfSample(ProjektInfo* arrangement, const SampleInfo* si) {
    // Loaded projects are searched first, so they win over a sub-project holding the same sample.
    // Without a sample base only the sub-projects are searched; arrangement itself must not be
    // null.
    if (SampleBase* root = GetSampleBase()) {
        for (auto* p = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); p != nullptr; p = ListNextAs(p)) {
            if (ProjektHoldsSample(p, si)) return p;
        }
    }
    for (auto* p = ListFirstAs<ProjektInfo>(&arrangement->pi_MidiProjects); p != nullptr; p = ListNextAs(p)) {
        if (ProjektHoldsSample(p, si)) return p;
    }
    return nullptr;
}

// The zero-based list position becomes the hexadecimal part of the file name: the eleventh sample
// gives 10 and the extension "Ha". A sample outside the list falls back to its stored track
// number.
int32_t ChannelIndex(ProjektInfo* pi, const SampleInfo* si) {
    int32_t n = 0;
    for (auto* s = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); s != nullptr; s = ListNextAs(s), ++n) {
        if (s == si) return n;
    }
    return si->si_TrackNumber;
}

// The overview file of channel n: named after the project's channel 0 data
// file when it has one, else after the project.
bool OverviewPath(ProjektInfo* pi, int32_t n, char* buffer, size_t size) {
    // An empty project passes null here and gets an empty name. With a channel 0 file
    // "a/song.wav", channel 1 gets "a/song.H1".
    const std::string channel0 = SampleDataFileName(ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList));
    if (!channel0.empty()) return MakeChannelFileName(channel0.c_str(), n, buffer, size, false);
    return MakeChannelFilePath(pi->pi_DirName, pi->pi_FileName, n, buffer, size, false);
}

}  // namespace

bool OverviewFileMatches(SampleInfo* si, const char* name, uint32_t options) {
    if ((options & 0x1) != 0) return true;
    if (si == nullptr || name == nullptr) return false;
    HMMIO file = FileOpen(name, MMIO_READ, 0);
    if (file == nullptr) return false;
    const int64_t length = FileSeek(file, 0, FILE_SEEK_END);
    // Closed before the length is tested, so no return below leaves the file open.
    FileClose(file);
    const int64_t fileBytes = si->si_FileBytesPerSample;
    const int64_t channels = si->si_Channels;
    // A sample without a frame size has no overview file that could match.
    if (length < 0 || fileBytes <= 0 || channels <= 0) return false;
    // Every division rounds down. A mono 16-bit sample of 1,000,000 values needs 7812 overview
    // values, so a file of 15624 bytes matches, and so does one of 15625.
    return length / fileBytes / channels == si->si_Size / channels / kOverviewReduction;
}

// A result of 1 does not promise an overview: it is also returned when the flags name no usable
// storage, or when AOS_CHECK_EXISTING finds no matching file. Only a null argument or a level that
// cannot be created gives 0.
int AttachOverviewSamples(ProjektInfo* pi, SampleInfo* si, SampleParams* params, const char* name,
                          uint32_t options, int rebuild) {
    if (si == nullptr || params == nullptr) return 0;
    SampleParams level1Params = *params;
    const uint32_t storage = level1Params.sp_Flags & kStorageFlags;
    if (storage == 0) return 1;
    if ((options & AOS_CHECK_EXISTING) != 0) {
        // Memory samples have no overview file to check, so they are marked missing at once.
        if ((storage & (SI_FLAG_DISK | SI_FLAG_EXISTING)) == 0 || !OverviewFileMatches(si, name, options)) {
            si->si_OverviewState |= SI_OVERVIEW_MISSING;
            return 1;
        }
        si->si_OverviewState &= ~SI_OVERVIEW_MISSING;
    }
    level1Params.sp_Flags &= ~(SI_FLAG_EXTERNAL_READER | SI_FLAG_WAVFILE);
    // 1,000,000 frames give 7812 values per channel at level 1 and 61 at level 2. The sizes stay
    // in frames, because CreateSample doubles them for stereo.
    level1Params.sp_Size = params->sp_Size / kOverviewReduction;
    SampleParams level2Params = level1Params;
    level2Params.sp_Flags = (level1Params.sp_Flags & ~kStorageFlags) | SI_FLAG_RAM;
    level2Params.sp_Size = params->sp_Size / kOverviewReduction / kOverviewReduction;

    SampleInfo* level1 = nullptr;
    bool rebuild1 = rebuild != 0;
    bool rebuild2 = rebuild != 0;
    if (storage == SI_FLAG_RAM || storage == SI_FLAG_DISK) {
        level1 = CreateSample(pi, &level1Params, name, (options & AOS_NO_LOAD) == 0 ? 1 : 0);
    } else if (storage == (SI_FLAG_DISK | SI_FLAG_EXISTING)) {
        // A file that does not match and one that fails to open both leave level1 null and take
        // the same way out below.
        if (OverviewFileMatches(si, name, options)) level1 = CreateSample(pi, &level1Params, name, 0);
        if (level1 == nullptr) {
            // No usable file: a new one, computed from the sample.
            level1Params.sp_Flags &= ~SI_FLAG_EXISTING;
            level1 = CreateSample(pi, &level1Params, name, 0);
            rebuild1 = true;
        }
        // Level 2 is never stored in a file, so it must be computed even when the level 1 file was
        // usable.
        rebuild2 = true;
    } else {
        return 1;  // no storage an overview could be made in
    }
    if (level1 == nullptr) return 0;
    SampleInfo* level2 = CreateSample(pi, &level2Params, name, 0);
    if (level2 == nullptr) {
        // Level 1 is not linked to the sample yet, so it must be deleted here; si keeps the
        // overview pointer it had.
        DeleteLevels(pi, level1, nullptr);
        return 0;
    }
    si->si_OverviewLevel = 0;
    level1->si_OverviewLevel = 1;
    level2->si_OverviewLevel = 2;
    // Linked only once both levels exist, so a failure never leaves a partial chain. The former
    // si_Overview is replaced without being freed, so the sample should come without one.
    level1->si_Overview = level2;
    si->si_Overview = level1;
    if (rebuild1 || rebuild2) {
        // The builder is given only the source sample, so the levels have to be linked to it
        // before this call.
        SampleInfoServices().BuildSubSampleData(si, 0, si->si_Size, (options & AOS_NO_PROGRESS) == 0);
    }
    return 1;
}

int AttachOverviewsOfWaveProjekt(ProjektInfo* pi, SampleInfo* si) {
    if (pi == nullptr || si == nullptr) return 0;
    // A sample that already has its overview counts as done, which makes repeated calls harmless.
    if (si->si_Overview != nullptr || (si->si_Flags & SI_FLAGS_AUDIO) == 0) return 1;
    char path[kSampleNameSize];
    if (!OverviewPath(pi, ChannelIndex(pi, si), path, sizeof path)) return 0;
    SampleParams params;
    params.Init();
    // Turns values back into frames: 2,000,000 stereo values are 1,000,000 frames. A channel count
    // of 0 is treated as 1 to avoid dividing by zero.
    params.sp_Size = static_cast<int32_t>(si->si_Size / (si->si_Channels > 0 ? si->si_Channels : 1));
    params.sp_Bits = si->si_Bits;
    bool compute = true;
    if ((si->si_Flags & SI_FLAG_DISK) != 0) {
        const bool exists = FileExists(path);
        // Replaces the RAM flag set by Init. Samples not on disk keep that flag, so their overview
        // stays in memory and is always computed.
        params.sp_Flags = SI_FLAG_DISK | (exists ? SI_FLAG_EXISTING : 0u);
        compute = !exists;  // an existing file that does not match is rebuilt anyway
    }
    if ((si->si_Flags & SI_FLAG_STEREO) != 0) params.sp_Flags |= SI_FLAG_STEREO;
    return AttachOverviewSamples(pi, si, &params, path, 0, compute ? 1 : 0);
}

int AttachOverviewsOfProjekt(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    // A project that is not shown needs no overviews, which counts as success.
    if (!IsShownProjekt(pi)) return 1;
    int result = 1;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            SampleInfo* source = ple->ple_SampleInfo;
            // The overview test also skips a source used by several objects once its first object
            // has been handled.
            if (source == nullptr || source->si_Overview != nullptr || (source->si_Flags & SI_FLAGS_AUDIO) == 0)
                continue;
            ProjektInfo* wave = FindWaveProjektOfSample(pi, source);
            // An object whose source belongs to no known project is traced and passed over; the
            // result is not lowered for it.
            if (wave == nullptr) {
                TraceLevel(4, "AttachOverviewsOfProjekt: no project holds the source of an object\n");
                continue;
            }
            // One failure does not stop the loop: the remaining sources still get their overviews,
            // and the result stays 0.
            if (AttachOverviewsOfWaveProjekt(wave, source) == 0) result = 0;
        }
    }
    return result;
}
