// STAND-INS for neighbouring model parts (see projekt_info_deps.h). Each is
// the smallest thing that lets projects be created and deleted; all are weak
// so that the real definitions win at link time.

#include "model/projekt_info_deps.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>

#include "core/entry_pool.h"
#include "core/internal_error.h"
#include "core/program_listener.h"
#include "core/tracked_alloc.h"
#include "model/marker_list_entry.h"
#include "model/play_list_entry.h"
#include "model/projekt_info.h"
#include "model/range_list_entry.h"
#include "model/sample_base.h"
#include "platform/fs/file.h"

// Creates and frees sample records, builds the names of their data files, and empties the lists a
// project owns. CreateSample sets up a record and, for the file-backed kinds, opens the file and
// notes its path in a map shared under one mutex; SampleDataFileName reads that map and
// FreeSampleRecord clears the entry. Deleting runs from the inside out: overviews before their
// sample, list entries before the record that holds the list, and a snapshot's contents before the
// snapshot. The remaining functions set or read simple project state, tell listeners of a removal,
// or return a fixed answer.
#define STANDIN __attribute__((weak))

namespace {

// Data file names of the stand-in disk samples (no file extension record yet).
std::mutex g_fileNamesLock;  // guards g_fileNames
// Keyed by the record's address, so an entry must go before its record is freed; a later record at
// the same address would otherwise inherit the old path.
std::map<const SampleInfo*, std::string> g_fileNames;

// For example 8 bits take 1 byte, 12 and 16 take 2, and 24 takes 4, not 3.
int32_t MemBytesForBits(int32_t bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : 4; }

// Also serves records that never had a path, as erasing a missing key does nothing. The size and
// memory type must match those of the allocation in CreateSample.
void FreeSampleRecord(SampleInfo* si) {
    if (si == nullptr) return;
    {
        std::lock_guard<std::mutex> hold(g_fileNamesLock);
        g_fileNames.erase(si);
    }
    TrackedFree(si, sizeof(SampleInfo), kSampleInfoMemType);
}

// Title of a file name: without folder and extension.
std::string TitleOf(const char* fileName) {
    std::string name = fileName != nullptr ? fileName : "";
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    // The folder is already gone here, so a dot in a folder name does no harm: "/my.songs/take"
    // gives "take". Only the last extension is cut: "a.b.wav" gives "a.b".
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos) name.erase(dot);
    return name;
}

// An empty or null folder gives the bare name, without a leading slash that would point at the
// root.
std::string JoinFolder(const char* folder, const std::string& name) {
    std::string path = folder != nullptr ? folder : "";
    if (!path.empty() && path.back() != '/' && path.back() != '\\') path += '/';
    return path + name;
}

// All or nothing: a text that does not fit with its terminating zero is not cut short, and the
// buffer stays as it was. A text of 10 bytes needs a buffer of 11.
bool CopyOut(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || text.size() + 1 > size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

STANDIN SampleInfo* CreateSample(ProjektInfo* /*pi*/, SampleParams* params, const char* name, int load) {
    if (params == nullptr) return nullptr;
    auto* si = static_cast<SampleInfo*>(TrackedAlloc(sizeof(SampleInfo), kSampleInfoMemType));
    if (si == nullptr) return nullptr;
    std::memset(si->si_Colors, 255, sizeof si->si_Colors);
    si->si_EffectLevel = 32767;
    // The lists must be ready before the record is handed out, since DeleteSample takes entries
    // off the play list without further checks.
    ListInit(&si->si_Blocks, &si->si_BlockCount);
    ListInit(&si->si_PlayListEntryList, &si->si_PlayListEntryCount);
    ListInit(&si->si_TrackEntryList, &si->si_TrackEntryCount);
    ListInit(&si->si_TrackEntryList2, &si->si_TrackEntryCount2);
    for (TrackEffectCurve& c : si->si_TrackCurves) ListInit(&c.tec_Points, &c.tec_PointCount);
    si->si_TrackValue = -1;
    si->si_TrackValue2 = 4;
    si->si_TrackFlags = SI_TRACK_FLAGS_INITIAL;
    const uint32_t flags = params->sp_Flags;
    // Only the record loses this bit; the local flags stay whole for the test of the kind below.
    si->si_Flags = flags & ~SI_FLAG_EXISTING;
    si->si_Channels = (flags & SI_FLAG_STEREO) != 0 ? 2 : 1;
    si->si_Bits = params->sp_Bits;
    si->si_MemBytesPerSample = si->si_FileBytesPerSample = MemBytesForBits(params->sp_Bits);
    // The size in the parameters is per channel, the one in the record counts the values of all
    // channels: 1000 in stereo becomes 2000. The cast makes the product 64 bits wide.
    si->si_Size = static_cast<int64_t>(params->sp_Size) * si->si_Channels;
    // After the listed bits are masked out, the rest must be exactly 2 or 6 for a file to be
    // opened: 0x42 leaves 2 and counts, 0x102 stays 0x102 and does not.
    const uint32_t kind = flags & ~(0x20000000u | 0x1000u | 0x800u | 0x200u | 0x80u | 0x40u | 0x20u);
    if (kind == 2 || kind == 6) {
        int err = 0;
        const std::string path = name != nullptr ? name : "";
        // Kind 2 asks for the file to be created, kind 6 opens it without that request. Only the
        // path is kept beyond this block.
        plat::File file = plat::File::Open(path, kind == 2 ? (plat::kCreate | plat::kReadWrite) : plat::kReadWrite, &err);
        if (path.empty() || !file.IsOpen()) {
            FreeSampleRecord(si);
            return nullptr;
        }
        // Taken after the failure path, because FreeSampleRecord locks the same mutex and it is
        // not recursive.
        std::lock_guard<std::mutex> hold(g_fileNamesLock);
        g_fileNames[si] = path;
    }
    (void)load;
    return si;
}

STANDIN void DeleteSample(ProjektInfo* /*pi*/, SampleInfo* si) {
    if (si == nullptr) {
        InternalError("No SampleInfo in DeleteSample", "Intern_SI", 1035);
        return;
    }
    // Each entry counts as a user of the sample it points to, so that count is lowered while the
    // entry can still be read. The cast relies on the list node lying at the start of the entry.
    while (ListNode* n = ListRemoveHead(&si->si_PlayListEntryList, &si->si_PlayListEntryCount, kListLockGlobal)) {
        auto* ple = reinterpret_cast<PlayListEntry*>(n);
        if (ple->ple_SampleInfo != nullptr) ple->ple_SampleInfo->si_Users -= 1;
        FreePlayListEntry(ple);
    }
    FreeSampleRecord(si);
}

STANDIN void DeleteOneSample(ProjektInfo* pi, SampleInfo* si) {
    if (si == nullptr) {
        InternalError("List Error in DeleteOneSample", "Intern_SI", 1146);
        return;
    }
    if (si->si_Overview != nullptr) {
        // The inner overview is reached through the outer one, so it has to be deleted first.
        if (si->si_Overview->si_Overview != nullptr) DeleteSample(pi, si->si_Overview->si_Overview);
        DeleteSample(pi, si->si_Overview);
    }
    DeleteSample(pi, si);
}

STANDIN bool MakeSampleFileName(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                                uint32_t flags, int32_t channelCount, const char* extension, const char* fullName) {
    // A full name overrides everything else, folder and number included.
    if (fullName != nullptr) return CopyOut(fullName, buffer, bufferSize);
    char ext[16];
    if (extension != nullptr) {
        // ".tmp" and "tmp" give the same result, because the dot is added when the path is joined.
        std::snprintf(ext, sizeof ext, "%s", extension[0] == '.' ? extension + 1 : extension);
    } else if ((flags & SI_FLAG_WAVFILE) != 0 && channelCount == 1) {
        std::snprintf(ext, sizeof ext, "WAV");
    } else if ((flags & SI_FLAG_WAVFILE) != 0) {
        // The number is written in hexadecimal: "song.wav" in "/p" with number 1 gives
        // "/p/song.WA1", and number 10 gives "/p/song.WAa".
        std::snprintf(ext, sizeof ext, "WA%1x", static_cast<unsigned>(n));
    } else {
        std::snprintf(ext, sizeof ext, "S%1x\xC2\xB0", static_cast<unsigned>(n));
    }
    return CopyOut(JoinFolder(folder, TitleOf(fileName) + "." + ext), buffer, bufferSize);
}

STANDIN bool MakeChannelFilePath(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                                 bool temporary) {
    char ext[16];
    // Here the extension brings its own dot: number 0 gives "song.H0", and the temporary form adds
    // a degree sign, which takes two bytes in UTF-8.
    std::snprintf(ext, sizeof ext, ".H%1x%s", static_cast<unsigned>(n), temporary ? "\xC2\xB0" : "");
    return CopyOut(JoinFolder(folder, TitleOf(fileName) + ext), buffer, bufferSize);
}

STANDIN int AttachOverviewSamples(ProjektInfo*, SampleInfo*, SampleParams*, const char*, uint32_t, int) { return 1; }

// Gives a copy made under the lock, so the text stays valid after the sample is deleted. A sample
// without an entry gives an empty string.
STANDIN std::string SampleDataFileName(const SampleInfo* si) {
    std::lock_guard<std::mutex> hold(g_fileNamesLock);
    auto it = g_fileNames.find(si);
    return it != g_fileNames.end() ? it->second : std::string();
}

STANDIN uint32_t SampleReaderParam(const SampleInfo*) { return 0; }

// Leaves the user count of the entry's sample alone; a caller that needs it lowered does so first,
// as DeleteSample does.
STANDIN void FreePlayListEntry(PlayListEntry* ple) {
    if (ple == nullptr) return;
    FreeElement(CommonEntryPool(), ple, kPlayListEntryPoolClass);
}

STANDIN void FreeCursorList(NodeList* list, int32_t* count) {
    while (ListNode* n = ListRemoveHead(list, count, kListLockGlobal))
        FreeElement(CommonEntryPool(), n, kCursorEntryPoolClass);
}

STANDIN void ClearTemplatePlaceholderList(ProjektInfo* pi) {
    if (pi == nullptr) return;
    while (ListNode* n = ListRemoveHead(&pi->pi_TemplateList, &pi->pi_TemplateCount, kListLockGlobal))
        FreePlayListEntry(reinterpret_cast<PlayListEntry*>(n));
}

STANDIN void FreeUndoHistory(ProjektInfo* pi) {
    if (pi == nullptr) return;
    while (ListNode* n = ListRemoveHead(&pi->pi_UndoPIList, &pi->pi_UndoCount, kListLockGlobal)) {
        // A snapshot is a whole project record with samples, ranges, cursors and markers of its
        // own, all of which must be released before the record itself.
        auto* snap = reinterpret_cast<ProjektInfo*>(n);
        while (ListNode* t = ListRemoveHead(&snap->pi_SampleInfoList, &snap->pi_SampleInfoCount, kListLockGlobal))
            DeleteOneSample(snap, reinterpret_cast<SampleInfo*>(t));
        FreeRangeList(&snap->pi_RangeList, &snap->pi_RangeCount);
        FreeCursorList(&snap->pi_CursorList, &snap->pi_CursorCount);
        FreeDspMarkerList(&snap->pi_DspMarkerList, &snap->pi_DspMarkerCount);
        TrackedFree(snap, sizeof(ProjektInfo), kProjektInfoMemType);
    }
    // The old position would refer to snapshots that no longer exist.
    pi->pi_UndoPos = 0;
}

STANDIN int SaveProjekt(ProjektInfo*) { return 1; }

STANDIN int LoadVideoDescriptionFile(ProjektInfo*, void*, void*) { return 0; }

STANDIN void BroadcastProjectEvent(ProjektInfo* pi, ProjektInfo* /*other*/, int event, int /*value*/) {
    SampleBase* root = GetSampleBase();
    if (pi == nullptr || root == nullptr || root->sb_ListenerAccu == nullptr) return;
    if (!root->sb_ListenerAccu->IsEnabled()) return;
    for (IProjectListener* l : root->sb_ListenerAccu->ProjectListeners()) {
        // Only event 1 reaches the listeners; other events have no effect.
        if (event == 1) l->OnProjectRemoved(pi);
    }
}

STANDIN bool CheckDiskSpaceForProjekt(void*, const ProjektParams*, int, int) { return true; }

STANDIN void InitMarkerSubRecord(ProjektInfo* pi) {
    if (pi == nullptr) return;
    MarkerSubRecord& r = pi->pi_MarkerSub;
    r.msr_Values[0] = 1;
    r.msr_Values[1] = 1;
    r.msr_Default = 0;
    ListInit(&r.msr_List1, &r.msr_Count1);
    ListInit(&r.msr_List2, &r.msr_Count2);
}

STANDIN void FreeMarkerSubRecord(ProjektInfo* pi) {
    if (pi == nullptr) return;
    // This wipes the list heads too, so InitMarkerSubRecord has to run again before the lists are
    // used.
    std::memset(&pi->pi_MarkerSub, 0, sizeof pi->pi_MarkerSub);
}

STANDIN void SetProjectSavedFlag(ProjektInfo* pi, int32_t value) {
    if (pi != nullptr) pi->pi_Saved = value;
}

// Any value other than 0 counts as saved, and a null project counts as not saved.
STANDIN bool IsProjectSaved(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Saved != 0; }

STANDIN void ResetProjectViews(ProjektInfo* pi) {
    if (pi == nullptr) return;
    pi->pi_RangeInfo.ri_Left = 0;
    pi->pi_RangeInfo.ri_Right = 0;
    // The pointer is only dropped; the range it referred to is not freed here.
    pi->pi_RangeInfo.ri_Range = nullptr;
}

STANDIN double GetBeatLengthSamples(const ProjektInfo* pi, int32_t /*which*/) {
    // Callers must expect 0.0 for a project without a tempo and not divide by it.
    if (pi == nullptr || pi->pi_BPM <= 0.0) return 0.0;
    // Values of 0 or below fall back to 4, which also keeps the divisions below away from zero.
    const int32_t division = pi->pi_GridDivision > 0 ? pi->pi_GridDivision : 4;
    const int32_t numerator = pi->pi_BarMeasures[0] > 0 ? pi->pi_BarMeasures[0] : 4;
    const int32_t denominator = pi->pi_BarMeasures[1] > 0 ? pi->pi_BarMeasures[1] : 4;
    const double beat = pi->pi_Periods * 60.0 / pi->pi_BPM;
    // The length of a bar split by the grid division. At 44100 Hz and 120 BPM a beat is 22050
    // samples; 4/4 with division 4 gives 22050, and 6/8 gives 22050 * 6 * 4 / 8 / 4 = 16537.5.
    return beat * numerator * 4.0 / denominator / division;
}
