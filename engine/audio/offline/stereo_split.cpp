/*
 * Splits the interleaved audio of a stereo wave project into two new mono projects. SplitStereo
 * sends wave projects to SplitWaveProject, which settles range, folder and names, creates both
 * targets, fills them through Deinterleave and then saves them. Other projects go to
 * SplitArrangementObject, which calls SplitStereo again on the wave project behind a selected
 * object and puts two copies of the object in its place. The copy loop watches the shared run
 * flag, so the flag must be set before a copy starts. Projects created before a failed creation or
 * copy are deleted again.
 */
#include "engine/audio/offline/stereo_split.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>

#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_disk_space.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_memory.h"
#include "model/arrangement/sample_pointer.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/projects/wave/overview_building.h"
#include "model/records/project_services.h"
#include "model/records/status_progress.h"
#include "model/undo/undo_history.h"

namespace {

constexpr long kConverting = 1548;
constexpr long kSaveLeftTitle = 1944;
constexpr long kSaveRightTitle = 1945;
constexpr long kRamFilter = 1516;
constexpr long kWaveFilter = 1518;
// Object copies keep their own identities.
constexpr uint32_t kSplitCopyFlags = 0x200004;
constexpr size_t kObjectNameChars = 30;
// Sample flags a split project does not inherit: RAM, disk, stereo, an
// external reader and bit 8.
constexpr uint32_t kDroppedFlags = SI_FLAG_RAM | SI_FLAG_DISK | SI_FLAG_STEREO | SI_FLAG_EXTERNAL_READER | 0x100 |
                                   SI_FLAG_EXISTING | SI_FLAG_WAVFILE;

// The splitting code takes this first sample as the whole audio of a wave project: a stereo one
// holds left and right alternating in it.
SampleInfo* FirstSplitChannel(ProjektInfo* pi) {
    return pi != nullptr ? ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList) : nullptr;
}

// Accepts null, so an object without a project just does not count as stereo.
bool IsStereoWave(ProjektInfo* pi) {
    SampleInfo* si = FirstSplitChannel(pi);
    return pi != nullptr && pi->pi_Type == PI_TYPE_WAVE && si != nullptr && si->si_Channels == 2;
}

// Copies raw elements without converting them, so all three samples must have elements of the size
// of T. Returns the frames completed, which is less than asked for when the run is cancelled or a
// pointer runs out.
template <class T>
int64_t CopyFrames(SampleInfo* source, SampleInfo* left, SampleInfo* right, int64_t sourceFrame, int64_t targetFrame,
                   int64_t frames) {
    // Pointer positions count elements: stereo frame 10 starts at element 20, but at element 10 in
    // a mono target. Each pointer is made only if the one before it was, so a non-null r stands
    // for all three.
    VPointer* in = CreateVPointer(source, sourceFrame * 2, VP_READ, sizeof(T));
    VPointer* l = in != nullptr ? CreateVPointer(left, targetFrame, VP_WRITE_OVERVIEW, sizeof(T)) : nullptr;
    VPointer* r = l != nullptr ? CreateVPointer(right, targetFrame, VP_WRITE_OVERVIEW, sizeof(T)) : nullptr;
    int64_t done = 0;
    if (r != nullptr) OpenStatusProgress(0, frames, kConverting, 0, 0, kProgressPlainCaption);
    // Moves one element on and turns to NextPage only when the current window is used up; false
    // ends the copy.
    auto step = [](VPointer* vp) {
        vp->vp_Cur += vp->vp_ElemSize;
        return vp->vp_Cur < vp->vp_End || NextPage(vp);
    };
    // Relaxed order is enough because the flag only stops the loop and hands over no other data.
    while (r != nullptr && done < frames && OfflineRunFlag().load(std::memory_order_relaxed)) {
        std::memcpy(l->vp_Cur, in->vp_Cur, sizeof(T));
        if (!step(in)) break;
        std::memcpy(r->vp_Cur, in->vp_Cur, sizeof(T));
        ++done;
        // Leaves before stepping on, since the last frame may also be the last one in a sample and
        // no further page is needed.
        if (done == frames) break;
        if (!step(in) || !step(l) || !step(r)) break;
        // Updates the display every 65536 frames, not on each one.
        if ((done & 0xFFFF) == 0) SetStatusProgress(done, true);
    }
    if (r != nullptr) CloseStatusProgress();
    FreeVPointer(r);
    FreeVPointer(l);
    FreeVPointer(in);
    return done;
}

// Drops the folder and only the last extension: "a.b.wav" gives "a.b". The name must not be null.
std::string BaseName(const char* fileName) { return std::filesystem::path(fileName).stem().string(); }

// A stem counts as taken if a project with any of the three extensions is loaded, whichever
// extension the new file will get.
bool NameIsLoaded(const std::string& stem) {
    for (const char* ext : {".HDP", ".RAP", ".WAV"}) {
        if (FindLoadedProjektByName((stem + ext).c_str(), kLookupWaveProjekte | kLookupVirtualProjekte) != nullptr)
            return true;
    }
    return false;
}

// "<base>_Left" or, while taken, "<base>_Left1", "<base>_Left2", ...
std::string FreeStem(const std::string& base, const char* side) {
    std::string stem = base + side;
    for (int n = 1; NameIsLoaded(stem) && n < 100000; ++n) stem = base + side + std::to_string(n);
    return stem;
}

// One mono channel of the source's format and settings, `frames` long.
ProjektParams MonoParams(ProjektInfo* source, SampleInfo* si, const std::string& folder, const std::string& name,
                         int64_t frames, bool ram) {
    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = 1;
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    p.sp_Size = static_cast<int32_t>(frames);
    p.sp_Bits = si->si_Bits;
    p.pp_Rate = source->pi_Periods;
    p.pp_Tempo = source->pi_BPM;
    // The storage and stereo flags are removed before new ones are added; otherwise a RAM source
    // split to disk would carry both the RAM and the disk flag.
    p.sp_Flags = (si->si_Flags & ~kDroppedFlags) | SI_FLAG_MONO_WAV |
                 (ram ? SI_FLAG_RAM : SI_FLAG_DISK | SI_FLAG_WAVFILE);
    return p;
}

ProjektInfo* CreateMonoProject(ProjektInfo* source, SampleInfo* si, const std::string& folder,
                               const std::string& name, int64_t frames, bool ram) {
    ProjektParams p = MonoParams(source, si, folder, name, frames, ram);
    return CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
}

// Completes one target after its audio is in place. The change mark comes first, ahead of the
// saves. A RAM project leaves after its own save and does not get the keep-files flag.
void FinishSplitProject(ProjektInfo* pi, bool ram) {
    MarkProjektChanged(pi);
    RebuildSubSampleDataOfProjekt(pi, false);
    ProjektSaveServices().UpdateProjectCaption(pi);
    if (ram) {
        SaveProjektOrAsk(pi, 0);
        return;
    }
    // The pages go to the WAVE file, which stays when the project is closed.
    WriteAllPagesForPI(pi);
    // A failed save is only logged; the split still counts as done and the project stays open.
    if (!SaveWaveProjektIfChanged(pi)) TraceLevel(4, "SplitStereo: %s not saved\n", pi->pi_FileName);
    pi->pi_Flags |= PI_FLAG_KEEP_FILES;
}

bool SplitWaveProject(ProjektInfo* pi, int64_t first, int64_t end, bool ask, bool ram, ProjektInfo** outLeft,
                      ProjektInfo** outRight) {
    SampleInfo* si = FirstSplitChannel(pi);
    if (si == nullptr) return false;
    if (si->si_Channels != 2) {
        ShowMessage("Cannot split Channels in a mono project!");
        return false;
    }
    // Clamping end against the clamped first keeps the bounds in order. In a project of 1000
    // frames, 900 to 1500 becomes 900 to 1000, while the reversed range 600 to 400 becomes empty
    // and is refused.
    first = std::clamp<int64_t>(first, 0, pi->pi_Size);
    end = std::clamp<int64_t>(end, first, pi->pi_Size);
    if (end <= first) return false;
    std::string folder = ProjectLookupServices().GetFolderByType(6, pi);
    if (folder.empty()) folder = pi->pi_DirName;
    // An empty folder stays empty, as a lone slash would point to the root directory.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    const std::string base = BaseName(pi->pi_FileName);
    const char* ext = ram ? ".RAP" : ".WAV";
    // Each side is numbered by itself, so "x_Left1" can be paired with "x_Right".
    std::string leftName = FreeStem(base, "_Left") + ext;
    std::string rightName = FreeStem(base, "_Right") + ext;
    if (ask) {
        const long filter = ram ? kRamFilter : kWaveFilter;
        std::string leftPath;
        std::string rightPath;
        // Cancelling the left dialog skips the right one. No project has been created yet, so
        // there is nothing to undo.
        if (ProjektSaveServices().ShowFileDialogById(leftPath, kSaveLeftTitle, folder, leftName, filter,
                                                     kFileDialogSave) != 1 ||
            ProjektSaveServices().ShowFileDialogById(rightPath, kSaveRightTitle, folder, rightName, filter,
                                                     kFileDialogSave) != 1)
            return false;
        // Both files go into the folder chosen for the left one.
        folder = std::filesystem::path(leftPath).parent_path().string() + "/";
        // The chosen names are used as they come back, without another search for a free stem.
        leftName = std::filesystem::path(leftPath).filename().string();
        rightName = std::filesystem::path(rightPath).filename().string();
    }
    // Twice the range in the source's format.
    ProjektParams space = MonoParams(pi, si, folder, leftName, end - first, false);
    // Two tracks make one check cover both files. RAM targets skip it.
    space.pp_TrackCount = 2;
    if (!ram && !CheckDiskSpaceForProjekt(nullptr, &space, 1, 1)) return false;
    ProjektInfo* left = CreateMonoProject(pi, si, folder, leftName, end - first, ram);
    ProjektInfo* right = left != nullptr ? CreateMonoProject(pi, si, folder, rightName, end - first, ram) : nullptr;
    // A null right also covers a failed left; a left project that was created must not stay behind
    // alone.
    if (right == nullptr) {
        if (left != nullptr) DeleteProjekt(left);
        return false;
    }
    // An earlier cancel leaves the flag cleared, and the copy loop would then end before its first
    // frame.
    OfflineRunFlag().store(true);
    // Source frame first lands on frame 0 of both targets, which are just as long as the range.
    const int copied = Deinterleave(si, FirstSplitChannel(left), FirstSplitChannel(right), first, 0, end - first, 1, 1);
    if (copied == 0) {
        DeleteProjekt(right);
        DeleteProjekt(left);
        return false;
    }
    FinishSplitProject(left, ram);
    FinishSplitProject(right, ram);
    if (outLeft != nullptr) *outLeft = left;
    if (outRight != nullptr) *outRight = right;
    return true;
}

// The object's copy playing the split project, named after the source file.
PlayListEntry* SplitCopy(PlayListEntry* ple, ProjektInfo* target, const std::string& base, const char* side) {
    // The copy starts out playing the stereo sample of the original, so sample and project are
    // both exchanged below.
    PlayListEntry* copy = DuplicatePlayListEntryWithFlags(ple, kSplitCopyFlags);
    if (copy == nullptr) return nullptr;
    // The lock moves with the pointer: the old sample's is given back and the new one's taken, so
    // the object holds a lock on the sample it plays.
    if (copy->ple_SampleInfo != nullptr) UnLockSample(copy->ple_SampleInfo);
    copy->ple_SampleInfo = LockSample(FirstSplitChannel(target));
    copy->ple_Projekt = target;
    // The cut comes after the suffix is added: a base of 28 characters plus "_Left" keeps only
    // "_L" of the suffix.
    const std::string name = (base + side).substr(0, kObjectNameChars);
    // Clearing the field first keeps the end of a longer old name from showing after a shorter new
    // one.
    std::memset(copy->ple_Name, 0, sizeof copy->ple_Name);
    std::memcpy(copy->ple_Name, name.data(), name.size());
    copy->ple_Flags |= PLE_NEEDS_REDRAW;
    return copy;
}

// Handles one object per call: the first selected one with a stereo wave project, in track order.
bool SplitArrangementObject(ProjektInfo* pi) {
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr; track = ListNextAs(track)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if ((ple->ple_Flags & PLE_SELECTED) == 0 || !IsStereoWave(ple->ple_Projekt)) continue;
            ProjektInfo* wave = ple->ple_Projekt;
            ProjektInfo* left = nullptr;
            ProjektInfo* right = nullptr;
            // The new projects follow the storage of the object's own wave project, not the
            // caller's ram argument.
            const bool ram = (FirstSplitChannel(wave)->si_Flags & SI_FLAG_RAM) != 0;
            // The whole wave is split, not just the part the object plays, so sample positions in
            // the object stay valid in the mono projects.
            if (!SplitStereo(wave, 0, wave->pi_Size, true, false, ram, &left, &right)) return false;
            // The copies are named after the object's source file if it has one; the projects take
            // their names from the wave project.
            const char* source = ple->ple_SourceFileName[0] != '\0' ? ple->ple_SourceFileName : wave->pi_FileName;
            const std::string base = BaseName(source);
            PlayListEntry* l = SplitCopy(ple, left, base, "_Left");
            PlayListEntry* r = SplitCopy(ple, right, base, "_Right");
            // Both copies must exist before the track is touched, so a failure here leaves the
            // original object in place.
            if (l == nullptr || r == nullptr) {
                if (l != nullptr) DeletePlayListEntry(l);
                if (r != nullptr) DeletePlayListEntry(r);
                return false;
            }
            InsertObjectSorted(l, track, true);
            InsertObjectSorted(r, track, true);
            // The original goes only after both copies are in. The loop must not step on from ple
            // after this, hence the return below.
            DeleteTrackObject(track, ple);
            CreateUndoSnapshot(pi);
            ProjectServices().RedrawArrangement(pi, 0);
            return true;
        }
    }
    return true;
}

}  // namespace

// One flag for the whole process, created set on the first call. It is atomic so that another
// thread may clear it during a copy.
std::atomic<bool>& OfflineRunFlag() {
    static std::atomic<bool> run{true};
    return run;
}

// Checks the samples, cuts the run to what they hold and picks the copy routine by element width.
// That the source is stereo is for the caller to ensure.
int Deinterleave(SampleInfo* source, SampleInfo* left, SampleInfo* right, int64_t sourceFrame, int64_t targetFrame,
                 int64_t frames, int32_t /*index*/, int32_t /*total*/) {
    if (source == nullptr || left == nullptr || right == nullptr || frames <= 0) return 0;
    const int32_t width = source->si_MemBytesPerSample;
    if ((width != 1 && width != 2 && width != 4) || left->si_MemBytesPerSample != width ||
        right->si_MemBytesPerSample != width)
        return 0;
    // Bounded by what both sides really hold.
    frames = std::min({frames, source->si_Size / 2 - sourceFrame, left->si_Size - targetFrame,
                       right->si_Size - targetFrame});
    // A negative position would have raised the bound above, so it is refused here. With 2000
    // source elements, which are 1000 frames, a start at 900 leaves at most 100.
    if (frames <= 0 || sourceFrame < 0 || targetFrame < 0) return 0;
    int64_t done = 0;
    switch (width) {
    case 1: done = CopyFrames<int8_t>(source, left, right, sourceFrame, targetFrame, frames); break;
    case 2: done = CopyFrames<int16_t>(source, left, right, sourceFrame, targetFrame, frames); break;
    // Only width 4 gets here. The float type just sets the element size; the bits are copied as
    // they are.
    default: done = CopyFrames<float>(source, left, right, sourceFrame, targetFrame, frames); break;
    }
    // Compared with the shortened count, so a run cut to the sample's end still gives 1.
    return done == frames ? 1 : 0;
}

bool SplitStereo(ProjektInfo* pi, int64_t first, int64_t end, bool /*quiet*/, bool ask, bool ram, ProjektInfo** left,
                 ProjektInfo** right) {
    // Cleared before any check, so a caller finds null after each failure and after an arrangement
    // split.
    if (left != nullptr) *left = nullptr;
    if (right != nullptr) *right = nullptr;
    if (pi == nullptr) return false;
    // The range, ask, ram and the two outputs play no part for an arrangement.
    if (pi->pi_Type != PI_TYPE_WAVE) return SplitArrangementObject(pi);
    return SplitWaveProject(pi, first, end, ask, ram, left, right);
}

bool SplitStereoCommand(ProjektInfo* pi) {
    if (pi == nullptr) return false;
    int64_t first = pi->pi_RangeInfo.ri_Left;
    int64_t end = pi->pi_RangeInfo.ri_Right;
    // A reversed range counts as empty too and selects the whole project.
    if (end <= first) {
        first = 0;
        end = pi->pi_Size;
    }
    SampleInfo* si = FirstSplitChannel(pi);
    // The targets are kept where the source is: RAM for RAM, otherwise WAVE files. Names are
    // chosen without asking.
    const bool ram = si != nullptr && (si->si_Flags & SI_FLAG_RAM) != 0;
    return SplitStereo(pi, first, end, false, false, ram, nullptr, nullptr);
}
