/*
 * Creates sample records, gives them their number format and storage, counts their users and frees
 * them again. CreateSample allocates a zero-filled record, prepares its lists and defaults, and
 * lets the storage bits of the flags choose the routine that supplies memory or a file; if that
 * routine fails, the half-made record is released. DeleteSample works from the contents inwards
 * and frees the record last, because the earlier steps still read it. Overviews hang on
 * si_Overview and are removed by DeleteOneSample. The user count is kept by LockSample and
 * UnLockSample; the delete functions here do not read it.
 */
#include "model/arrangement/sample_info.h"

#include <cstring>

#include "core/memory/entry_pool.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "model/arrangement/object_records.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/track_object_index.h"
#include "model/arrangement/track_object_lists.h"
#include "model/arrangement/wave_data_file.h"
#include "model/records/rubber_list_entry.h"
#include "model/records/sample_info_services.h"

namespace {

constexpr const char* kSource = "Intern_SI";

// Flags that do not choose how a sample is stored: the kind of a sample is
// what remains of its flags without them.
constexpr uint32_t kStorageModifiers = SI_FLAG_EXTERNAL_READER | SI_FLAG_REUSE_WAV | 0x1000 | 0x800 | 0x200 |
                                       SI_FLAG_STEREO | SI_FLAG_MONO_WAV | SI_FLAG_WAVFILE;
constexpr uint32_t kKindRam = SI_FLAG_RAM;
constexpr uint32_t kKindNewFile = SI_FLAG_DISK;
constexpr uint32_t kKindExistingFile = SI_FLAG_DISK | SI_FLAG_EXISTING;

// The lists of a sample just made: nobody else can reach it yet, so its 124
// lists are set up without the list lock.
void InitLists(SampleInfo* si) {
    ListInit(&si->si_Blocks, &si->si_BlockCount);
    ListInit(&si->si_PlayListEntryList, &si->si_PlayListEntryCount);
    ListInit(&si->si_TrackEntryList, &si->si_TrackEntryCount);
    ListInit(&si->si_TrackEntryList2, &si->si_TrackEntryCount2);
    ListInit(&si->si_PointerList, &si->si_PointerCount);
    for (TrackEffectCurve& curve : si->si_TrackCurves) ListInit(&curve.tec_Points, &curve.tec_PointCount);
}

// The envelope points of the 119 track effect curves go back to the pool.
void FreeTrackCurvePoints(SampleInfo* si) {
    for (TrackEffectCurve& curve : si->si_TrackCurves) {
        // Each point is unlinked before it goes back to the pool, so the list never refers to a
        // released entry.
        while (ListNode* node = ListRemoveHead(&curve.tec_Points, &curve.tec_PointCount, kListLockGlobal)) {
            FreeElement(CommonEntryPool(), node, kRubberEntryPoolClass);
        }
        curve.tec_PointCount = 0;
    }
}

// The record must go last: the chain pointer, the chain count and the object index are read from
// it.
void FreeSampleRecord(SampleInfo* si) {
    FreeObjectRecord(ObjectRecordKind::kTrackAudioFxChains, &si->si_pTrackAudioFXChains, si->si_TrackAudioFXChainCount);
    FreeTrackObjectIndex(si);
    TrackedFree(si, sizeof(SampleInfo), kSampleInfoMemType);
}

}  // namespace

int32_t BytesPerSampleFromBits(int32_t bits) {
    if (bits >= 0 && bits <= 8) return 1;
    if (bits >= 9 && bits <= 16) return 2;
    // 24-bit values take four bytes here, where BytesPerSampleExact gives three for the packed
    // form in a file.
    if (bits >= 17 && bits <= 32) return 4;
    InternalError("Bad bit resolution", kSource, __LINE__);
    return 0;
}

int32_t BytesPerSampleExact(int32_t bits) {
    if (bits >= 0 && bits <= 8) return 1;
    if (bits >= 9 && bits <= 16) return 2;
    if (bits >= 17 && bits <= 24) return 3;
    if (bits >= 25 && bits <= 32) return 4;
    InternalError("Bad bit resolution", kSource, __LINE__);
    return 0;
}

void SetSampleFormat(SampleInfo* si, int32_t bits, int32_t memBytes) {
    if (si == nullptr) return;
    si->si_Bits = bits;
    si->si_MemBytesPerSample = memBytes;
    si->si_FileBytesPerSample = memBytes;
    // The shift is taken modulo 32, so that every bit count gives a range.
    const uint32_t shift = static_cast<uint32_t>(bits - 1) & 31u;
    // 16 bits give a shift of 15 and the range -32768 to 32767. For 0 bits the shift becomes 31,
    // the full 32-bit range.
    si->si_MinValue = static_cast<int32_t>(0xFFFFFFFFu << shift);
    si->si_MaxValue = static_cast<int32_t>((1u << shift) - 1u);
    if (bits == 32) {
        // Float samples are scaled to the 24-bit range.
        si->si_MinValue = -8388608;
        si->si_MaxValue = 8388607;
    } else if (bits == 24) {
        // The memBytes passed in is overridden here: values are widened to four bytes in memory
        // and packed to three in the file.
        si->si_MemBytesPerSample = 4;
        si->si_FileBytesPerSample = 3;
    }
}

SampleInfo* CreateSample(ProjektInfo* pi, SampleParams* params, const char* name, int load) {
    if (params == nullptr) return nullptr;
    auto* si = static_cast<SampleInfo*>(TrackedAlloc(sizeof(SampleInfo), kSampleInfoMemType));  // zero-filled
    if (si == nullptr) {
        InternalError("No SI in CreateSample", kSource, 1131);
        return nullptr;
    }
    std::memset(si->si_Colors, 255, sizeof si->si_Colors);
    si->si_EffectLevel = 32767;
    // The storage routines and the failure path below receive this record, so its lists have to be
    // valid before either runs.
    InitLists(si);
    // Zero would select the first curve, so the zero-filled value cannot stand for "none".
    si->si_EditedCurve = -1;
    si->si_TrackValue2 = 4;
    si->si_TrackFlags = SI_TRACK_FLAGS_INITIAL;

    const uint32_t flags = params->sp_Flags;
    // Widened before doubling: 1,500,000,000 stereo frames are 3,000,000,000 values, too many for
    // 32 bits. A negative size skips the switch and ends as a failure.
    const int64_t values = static_cast<int64_t>(params->sp_Size) * ((flags & SI_FLAG_STEREO) != 0 ? 2 : 1);
    int ok = 0;
    if (values >= 0) {
        // The remaining bits must match a case exactly. Flags 0xA6 lose 0x80 and 0x20 and leave
        // 0x6, an existing file; 0x9 keeps the 0x8 bit, matches no case and gets no sample memory.
        switch (flags & ~kStorageModifiers) {
        case kKindRam: ok = AllocSampleMem(pi, si, values, params->sp_Bits, name, flags); break;
        case kKindNewFile: ok = FileSampleInfo(pi, si, values, params->sp_Bits, name, flags, params); break;
        case kKindExistingFile: ok = OpenFileSample(si, values, params->sp_Bits, name, flags, load, params); break;
        default:
            // Tracks of a virtual project and other material without sample memory.
            si->si_Flags = flags;
            // No storage routine runs in this branch, so channels, format and size are filled in
            // here.
            si->si_Channels = (flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
            SetSampleFormat(si, params->sp_Bits, BytesPerSampleFromBits(params->sp_Bits));
            si->si_Size = values;
            ok = 1;
            break;
        }
    }
    if (ok == 0) {
        // A storage routine may have stopped halfway, so its memory is released before the record
        // that refers to it. Objects, curve points and host attachments do not exist yet, which is
        // why DeleteSample is not needed.
        FreeSampleMemory(pi, si);
        FreeSampleRecord(si);
        return nullptr;
    }
    return si;
}

// Leaves si_Overview alone; a sample that has overviews goes through DeleteOneSample.
void DeleteSample(ProjektInfo* pi, SampleInfo* si) {
    if (si == nullptr) {
        InternalError("No SampleInfo in DeleteSample", kSource, 1035);
        return;
    }
    if ((si->si_Flags & SI_FLAG_DISK) != 0) {
        // Changed pages have to be written before they are dropped below. Samples with an external
        // reader skip the writing but still lose their pages.
        if ((si->si_TrackFlags & SI_TRACK_EXTERNAL_READER) == 0) WriteAllPagesForSI(pi, si);
        // The sample goes: a page that could not be written (already
        // reported) must not outlive it.
        DropAllPagesForSI(si);
    }
    // Every object of the track lets go of its media, then is freed.
    FreeObjectList(&si->si_PlayListEntryList, &si->si_PlayListEntryCount);
    FreeTrackCurvePoints(si);
    ISampleInfoServices& host = SampleInfoServices();
    // The host finds its attachments through the sample, so these calls come while the record
    // still exists.
    host.DeleteTrackDrawings(si);
    host.FreeTrackVideoPlugin(si);
    host.FreeTrackExtraBlock(si);
    FreeSampleMemory(pi, si);
    FreeSampleRecord(si);
}

void DeleteOneSample(ProjektInfo* pi, SampleInfo* si) {
    if (si == nullptr) {
        InternalError("List Error in DeleteOneSample", kSource, 1146);
        return;
    }
    if (SampleInfo* level1 = si->si_Overview) {
        // Level 2 is reachable only through level 1, so it goes first. The pointers are cleared as
        // their targets disappear.
        if (level1->si_Overview != nullptr) DeleteSample(pi, level1->si_Overview);
        level1->si_Overview = nullptr;
        DeleteSample(pi, level1);
        si->si_Overview = nullptr;
    }
    DeleteSample(pi, si);
}

SampleInfo* LockSample(SampleInfo* si) {
    // The same pointer is returned, so a caller can lock and store a sample in one expression.
    if (si != nullptr) ++si->si_Users;
    return si;
}

void UnLockSample(SampleInfo* si) {
    if (si == nullptr) return;
    // The count is lowered before the test: a release at 0 leaves -1, and the next lock only
    // brings it back to 0.
    if (--si->si_Users < 0) InternalError("Negative SI->si_Users in UnLockSample", kSource, 1204);
}

int InitPositionPairs(int32_t (*pairs)[2], int32_t count) {
    if (pairs == nullptr || count <= 0) return 0;
    std::memset(pairs, 0, sizeof(*pairs) * static_cast<size_t>(count));
    // -1 marks a pair as unset, since 0 is a possible position. The result is 0 on every path and
    // tells nothing about success.
    for (int32_t i = 0; i < count; ++i) pairs[i][0] = pairs[i][1] = -1;
    return 0;
}

std::string SampleDataFileName(const SampleInfo* si) {
    // OverviewPath relies on the empty string for a null sample or one without a file, and then
    // names the overview after the project.
    return si != nullptr && si->si_Extension != nullptr ? std::string(si->si_Extension->fsi_Name) : std::string();
}

uint32_t SampleReaderParam(const SampleInfo* si) {
    // A result of 0 can mean no data file as well as a stored parameter of 0.
    return si != nullptr && si->si_Extension != nullptr ? si->si_Extension->fsi_ReaderParam : 0;
}
