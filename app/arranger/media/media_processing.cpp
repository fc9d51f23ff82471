/*
 * Runs an offline audio command on the media behind the selected objects of an arrangement and
 * moves those objects onto the result. ProcessSelectedObjectsMedia chooses a target, either the
 * source itself or a new project from CreateProcessingTargetProject, and RunProcessing fills or
 * changes it. RepointProcessedObject then fits each object's positions to the target. When
 * processing fails, a separate target is removed through DiscardProcessingTarget and the object
 * stays on its old media. The undo snapshot and the closing of unused media come after the whole
 * walk.
 */
#include "app/arranger/media/media_processing.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/arranger/editing/wave_range_samples.h"
#include "app/edited_media/external_editing.h"
#include "core/files/file_system_limits.h"
#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "engine/audio/offline/normalise.h"
#include "engine/audio/offline/wave_edits.h"
#include "engine/audio/wave_processing/time_stretch.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/riff_info/tempo_info.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_block_moves.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/projects/project_close.h"
#include "model/records/program_settings.h"
#include "model/undo/numbered_ranges.h"
#include "model/undo/undo_history.h"
#include "platform/fs/file_info.h"

namespace {

constexpr int kAudioTempFolderKind = 6;
constexpr long kCannotOpenNewProject = 1499;
constexpr uint32_t kCarriedProjectFlags = 0x800000 | 0x1000000;
constexpr double kMinimumTempo = 2.0;
constexpr const char* kMediaWithoutTempoMessage =
    "The media of a selected object has no tempo, so its tempo cannot be changed without its pitch. "
    "Give the media a tempo first; the object was left as it was.";

// One "not available" line per processing that has no engine here yet.
void NotAvailableOnce(uint32_t command, const char* what) {
    // The list lives as long as the program, so a later run of the same command adds no second
    // line.
    static std::vector<uint32_t> told;
    for (uint32_t c : told)
        if (c == command) return;
    told.push_back(command);
    TraceLevel(4, "Audio processing %u (%s): not available\n", command, what);
}

// A single separator is kept, so "/" does not become an empty name, while "/a//" becomes "/a".
std::string WithoutTrailingSeparator(std::string folder) {
    while (folder.size() > 1 && IsPathSeparator(folder.back())) folder.pop_back();
    return folder;
}

// A project in memory may own a name without a file behind it, so looking at the folder alone
// cannot tell whether a name is free.
bool IsLoadedProjectName(const std::string& folder, const std::string& name) {
    SampleBase* root = GetSampleBase();
    if (root == nullptr) return false;
    const std::string wanted = WithoutTrailingSeparator(folder);
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi))
        if (WithoutTrailingSeparator(pi->pi_DirName) == wanted && name == pi->pi_FileName) return true;
    return false;
}

// The file of that name made here and now, or false when it is there already.
bool CreateExclusively(const std::string& path, bool* refused) {
    // O_EXCL makes the test and the creation one step, so two callers can never both get the same
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        // A name that exists only means that the next number is tried. Any other error would meet
        // every number alike, so it is reported through refused and ends the search.
        if (errno != EEXIST) *refused = true;
        return false;
    }
    ::close(fd);
    return true;
}

// Whether a RAM copy's name is taken by a file in the folder: anything there
// but an empty file, which is only a name reserved and never written.
bool NameHoldsAFile(const std::string& path) {
    return plat::PathExists(path) && !(plat::IsRegularFile(path) && plat::FileSizeOf(path) == 0);
}

bool IsStretchCommand(uint32_t command) {
    return command == kProcessResample || command == kProcessTimeStretch || command == kProcessPitchShift;
}

// Truncates towards zero, so 1001 at a factor of 0.5 gives 500. Results beyond 32 bits are held at
// the limits, which also keeps a loop end of INT32_MAX in place when the factor is above 1.
int32_t Scaled(int32_t value, double factor) {
    const double v = std::trunc(static_cast<double>(value) * factor);
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

// The whole media is the range the processing works on.
void SelectWholeMedia(ProjektInfo* target) {
    target->pi_RangeInfo.ri_Left = 0;
    target->pi_RangeInfo.ri_Right = target->pi_Size;
}

// What the walk tells the user once at its end.
struct ProcessingNotes {
    bool mediaWithoutTempo = false;
};

bool Stretch(ProjektInfo* source, ProjektInfo* target, int32_t method, double factor, ProcessingNotes& notes) {
    // Without a tempo the engine's time stretch keeps the length: nothing
    // would be stretched, and the objects' positions would be scaled wrongly.
    if (method == kStretchMethodTimeStretch && GetTempoInfoBPM(source, 0) < kMinimumTempo) {
        TraceLevel(4, "Time stretch of %s: the media has no tempo\n", source->pi_FileName);
        notes.mediaWithoutTempo = true;
        return false;
    }
    // The tempo falls as the length grows: at a factor of 2, media of 120 BPM becomes 60 BPM.
    if (method == kStretchMethodTimeStretch) SetTempoInfoBPM(target, GetTempoInfoBPM(source, 0) / factor, false);
    StretchRequest stretch{source, method, static_cast<float>(factor), 0};
    if (TimeStretchProject(source, target, &stretch, 1) == 0) return false;
    MarkProjektChanged(target);
    return true;
}

// The command's processing of the target; true only when it ran and changed the media.
bool RunProcessing(ProcessingRequest& request, ProjektInfo* source, ProjektInfo*& target, PlayListEntry* object,
                   ProcessingNotes& notes) {
    // The target is passed by reference because a pitch shift exchanges it for a second project.
    // The caller has to go on with the pointer as it stands after the call; on failure it still
    // names the target that was passed in.
    switch (request.command) {
    case kProcessReverse: return ReverseRange(target);
    case kProcessNormalize:
    case kProcessNormalizeInPlace: return NormaliseProject(target);
    case kProcessResample: return Stretch(source, target, kStretchMethodResample, request.factor, notes);
    case kProcessTimeStretch: return Stretch(source, target, kStretchMethodTimeStretch, request.factor, notes);
    case kProcessPitchShift: {
        // A pitch shift is a time stretch followed by a resampling with the inverse factor. At a
        // factor of 2, 1000 samples become about 2000 and then about 1000 again, so the length is
        // nearly kept while the pitch changes.
        if (!Stretch(source, target, kStretchMethodTimeStretch, request.factor, notes)) return false;
        ProcessingRequest back = request;
        // The command has to be a stretch command here, so that the second project is sized by the
        // inverse factor and no samples are copied into it.
        back.command = kProcessResample;
        back.factor = 1.0 / request.factor;
        back.rate = target->pi_Periods;
        ProjektInfo* second = CreateProcessingTargetProject(target, back, 0, object);
        if (second == nullptr) return false;
        SelectWholeMedia(second);
        if (!Stretch(target, second, kStretchMethodResample, back.factor, notes)) {
            DiscardProcessingTarget(second);
            return false;
        }
        // The intermediate project is the source of the second step, so it can go only after that
        // step has succeeded.
        DiscardProcessingTarget(target);
        target = second;
        return true;
    }
    case kProcessRenderEffects: NotAvailableOnce(request.command, "rendering with the audio effects"); return false;
    case kProcessRackEffects: NotAvailableOnce(request.command, "the effect rack's processing"); return false;
    case kProcessGater: NotAvailableOnce(request.command, "the gater"); return false;
    case kProcessChannels: NotAvailableOnce(request.command, "the channel operation"); return false;
    case kProcessFreehandFilter:
    case kProcessSoundTransfer: NotAvailableOnce(request.command, "the spectral processing"); return false;
    default:
        // No processing: an unprocessed copy must not pass for a processed one.
        NotAvailableOnce(request.command, "no processing for this command");
        return false;
    }
}

// The source itself is the target: a hard-disk project outside an optical
// drive, for a command that keeps the length, under the option or the second
// normaliser.
bool ProcessesInPlace(ProjektInfo* source, uint32_t command) {
    if ((source->pi_CreateFlags & PI_CREATE_DISK) == 0 || IsStretchCommand(command) ||
        command == kProcessRenderEffects || command == kProcessGater)
        return false;
    char path[kProjektPathSize * 2];
    if (MakePath(path, sizeof path, source->pi_DirName, source->pi_FileName) && IsCdromPath(path)) return false;
    // The second normaliser works in place whatever the option says, but the tests above still
    // apply to it: media in memory gets a copy.
    return command == kProcessNormalizeInPlace ||
           (ProgramSettingsSnapshot().ProgramOptions & kProgramOptionProcessInPlace) != 0;
}

void Processed(PlayListEntry* o, ProjektInfo* target, const ProcessingRequest& request,
               std::vector<PlayListEntry*>& done) {
    RepointProcessedObject(o, target, &request, 0);
    // The selection is taken off while the walk runs and set again at its end for everything in
    // done.
    o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_NEEDS_REDRAW;
    done.push_back(o);
}

bool IsDone(const std::vector<PlayListEntry*>& done, const PlayListEntry* o) {
    for (const PlayListEntry* d : done)
        if (d == o) return true;
    return false;
}

}  // namespace

// Tries the source's title with a three-digit number, so "Kick" gives "Kick000.wav" in memory or
// "Kick000.HDP" on disk, then 001 and so on. The name comes back without its folder. For a
// hard-disk copy, success leaves an empty file behind that reserves the name, and the caller has
// to remove it if no project comes of it.
bool MakeUniqueProcessingFileName(uint32_t createFlags, const std::string& sourcePath, const std::string& folder,
                                  std::string* name) {
    if (folder.empty()) return false;
    const std::string base = SplitPathParts(sourcePath).title;
    const bool disk = (createFlags & PI_CREATE_DISK) != 0;
    const std::string extension = disk ? ".HDP" : ".wav";
    for (int n = 0; n < kProcessingNameCount; ++n) {
        char number[16];
        std::snprintf(number, sizeof number, "%03d", n);
        const std::string title = base + number;
        const std::string candidate = title + extension;
        if (IsLoadedProjectName(folder, candidate)) continue;
        const std::string stem = MakePathStr(folder.c_str(), title.c_str());
        if (!disk) {
            // A copy in memory writes no file until it is saved: it reserves
            // none, which would stay behind and use the name up for good. A
            // hard-disk copy's project and its wave file ("title.WAV") keep
            // the title, as a copy in memory keeps it from a hard-disk copy.
            if (NameHoldsAFile(stem + extension) || NameHoldsAFile(stem + ".WAV") || plat::PathExists(stem + ".HDP"))
                continue;
            // No file is created on this path, so a folder that cannot be written has to be found
            // by asking for its access rights.
            if (::access(folder.c_str(), W_OK) != 0) {
                TraceLevel(4, "No processed file can be made in %s (%s)\n", folder.c_str(), std::strerror(errno));
                return false;
            }
            if (name != nullptr) *name = candidate;
            return true;
        }
        // A hard-disk copy writes its channel files and its wave file beside
        // the ".HDP"; a copy in memory of the title (no file yet) would be
        // saved as that wave file.
        if (plat::PathExists(stem + ".S0\xC2\xB0") || plat::PathExists(stem + ".H0") ||
            plat::PathExists(stem + ".WAV") || IsLoadedProjectName(folder, title + ".wav"))
            continue;
        bool refused = false;
        // When the file has appeared since the tests above, this fails without setting refused and
        // the loop tries the next number.
        if (CreateExclusively(stem + extension, &refused)) {
            if (name != nullptr) *name = candidate;
            return true;
        }
        if (refused) {
            TraceLevel(4, "No processed file can be made in %s (%s)\n", folder.c_str(), std::strerror(errno));
            return false;
        }
    }
    TraceLevel(4, "All %d names of %s are taken in %s\n", kProcessingNameCount, base.c_str(), folder.c_str());
    return false;
}

// Returns null when the source is no wave project or has no channels, when the length is out of
// range, or when no name or project can be made. For a command that keeps the length the result
// already holds the source's samples; for a stretch command it is only sized and
// TimeStretchProject fills it.
ProjektInfo* CreateProcessingTargetProject(ProjektInfo* source, const ProcessingRequest& request, uint32_t /*options*/,
                                           PlayListEntry* /*object*/) {
    if (source == nullptr || source->pi_Type != PI_TYPE_WAVE) return nullptr;
    auto* first = ListFirstAs<SampleInfo>(&source->pi_SampleInfoList);
    if (first == nullptr) return nullptr;
    const bool stretch = IsStretchCommand(request.command);
    // A stretched copy gets one frame more than the scaled length: 1000 frames at a factor of 1.5
    // give 1501.
    const double length = stretch ? std::trunc(request.factor * source->pi_Size + 1) : source->pi_Size;
    // The negated comparison refuses a NaN as well as a length below one frame.
    if (!(length >= 1) || length > INT32_MAX) {
        TraceLevel(4, "Processed copy of %s: length %g out of range\n", source->pi_FileName, length);
        return nullptr;
    }
    const std::string folder = ProjectLookupServices().GetFolderByType(kAudioTempFolderKind, request.project);
    // The remaining flags carry over, so a hard-disk source gets a hard-disk copy and a source in
    // memory a copy in memory. The name search below chooses its extension by the same flags.
    const uint32_t flags = source->pi_CreateFlags & ~(SI_FLAG_EXTERNAL_READER | SI_FLAG_EXISTING);
    std::string name;
    if (!MakeUniqueProcessingFileName(flags, source->pi_FileName, folder, &name)) return nullptr;

    ProjektParams p;
    p.Init();
    p.pp_Type = PI_TYPE_WAVE;
    p.pp_TrackCount = source->pi_SampleInfoCount;
    // A positive rate in the request wins over the source's own; the second step of a pitch shift
    // uses this to pass on the rate of the first result.
    p.pp_Rate = request.rate > 0 ? request.rate : source->pi_Periods;
    p.sp_Bits = first->si_Bits;
    p.sp_Size = static_cast<int32_t>(length);
    p.sp_Flags = flags;
    // The parameters only point into the local strings, so name and folder have to outlive the
    // call of CreateProjekt.
    p.pp_FileName = name.c_str();
    p.pp_DirName = folder.c_str();
    ProjektInfo* target = CreateProjekt(&p, 0);
    if (target == nullptr) {
        // There is no project to discard yet, so the file that reserved the name is removed here
        // directly.
        if (flags & PI_CREATE_DISK) ::unlink(MakePathStr(folder.c_str(), name.c_str()).c_str());
        ShowMessageID(kCannotOpenNewProject, MB_OK);
        return nullptr;
    }
    std::memcpy(target->pi_SourceFileName, source->pi_SourceFileName, sizeof target->pi_SourceFileName);
    std::memcpy(target->pi_SourceValues, source->pi_SourceValues, sizeof target->pi_SourceValues);
    if (!stretch && !CopyTrackSamples(source, target, 0, source->pi_Size, 0, kSavingCaption)) {
        TraceLevel(4, "Processed copy of %s: the samples could not be copied\n", source->pi_FileName);
        DiscardProcessingTarget(target);
        return nullptr;
    }
    CopyRangesInSpan(source, target, 0, source->pi_Size);
    target->pi_RangeInfo.ri_Left = source->pi_RangeInfo.ri_Left;
    target->pi_RangeInfo.ri_Right = source->pi_RangeInfo.ri_Right;
    target->pi_Flags |= source->pi_Flags & kCarriedProjectFlags;
    target->pi_BPM = source->pi_BPM;
    // For a time stretch this is only a first value: Stretch later replaces it with the tempo
    // divided by the factor.
    SetTempoInfoBPM(target, GetTempoInfoBPM(source, 0), false);
    return target;
}

void DiscardProcessingTarget(ProjektInfo* target) {
    if (target == nullptr) return;
    // Only a hard-disk copy's name was reserved by a file.
    const bool disk = (target->pi_CreateFlags & PI_CREATE_DISK) != 0;
    // The path is built before DeleteProjekt, because the names it needs belong to the project
    // being deleted.
    const std::string reserved = MakePathStr(target->pi_DirName, target->pi_FileName);
    DeleteProjekt(target);
    if (disk && !reserved.empty()) ::unlink(reserved.c_str());
}

// Moves an object to the channel of the same index in the new project and fits its positions to
// what the command did to the sound. Returns 0 with the object untouched when there is no such
// channel. A call without a request only adapts the object to media of another length.
int RepointProcessedObject(PlayListEntry* o, ProjektInfo* newProject, const ProcessingRequest* request,
                           uint32_t /*options*/) {
    if (o == nullptr || newProject == nullptr || o->ple_Projekt == nullptr) return 0;
    ProjektInfo* old = o->ple_Projekt;
    const int32_t index = WaveChannelIndex(old, o->ple_SampleInfo);
    SampleInfo* channel = index >= 0 ? WaveChannelAt(newProject, index) : nullptr;
    if (channel == nullptr) return 0;
    const int32_t oldLength = old->pi_Size;
    const int32_t newLength = newProject->pi_Size;
    // Reverse mirrors the positions, while resampling and time stretching scale them. Commands
    // such as normalize and pitch shift match no branch and leave the positions as they are.
    if (request != nullptr && request->command == kProcessReverse) {
        // The same sound, played backwards: the unscaled spans mirrored in
        // the media, the stretched ones derived from them afterwards.
        auto mirror = [oldLength](int32_t& a, int32_t& b) {
            // The old start is saved because it is overwritten before the new end is computed from
            // it. With a length of 1000, the span 100 to 300 becomes 700 to 900.
            const int32_t first = a;
            a = oldLength - b;
            b = oldLength - first;
        };
        mirror(o->ple_OrigStartSample, o->ple_OrigEndSample);
        bool loopValid = true;
        if ((o->ple_Flags & PLE_LOOP_ON) != 0) {
            // The loop follows the sound it loops; without a loop end it ran to the media's end.
            if (o->ple_OrigLoopEnd == INT32_MAX || o->ple_OrigLoopEnd > oldLength) o->ple_OrigLoopEnd = oldLength;
            mirror(o->ple_OrigLoopStart, o->ple_OrigLoopEnd);
            loopValid = o->ple_OrigLoopStart >= 0 && o->ple_OrigLoopStart < o->ple_OrigLoopEnd;
        }
        // A looped object may start before the media: it starts whole lengths later.
        while (loopValid && oldLength > 0 && o->ple_OrigStartSample < 0) {
            // A looped object playing 0 to 2500 of media 1000 long is mirrored to -1500 to 1000.
            // Adding the length twice gives 500 to 3000, which keeps its duration and its place
            // within the loop.
            o->ple_OrigStartSample += oldLength;
            o->ple_OrigEndSample += oldLength;
        }
        ApplyObjectStretch(request->project, o, 0);
    } else if (request != nullptr &&
               (request->command == kProcessResample || request->command == kProcessTimeStretch)) {
        const double f = request->factor;
        // Stretched and unscaled positions alike count samples of the media, so all eight take the
        // same factor.
        for (int32_t* field : {&o->ple_StartSample, &o->ple_EndSample, &o->ple_LoopStart, &o->ple_LoopEnd,
                               &o->ple_OrigStartSample, &o->ple_OrigEndSample, &o->ple_OrigLoopStart,
                               &o->ple_OrigLoopEnd})
            *field = Scaled(*field, f);
        // The object keeps its start on the time line and its duration is scaled: 5000 to 6000 at
        // a factor of 1.5 ends at 6500.
        o->ple_EndZeit = o->ple_StartZeit + Scaled(o->ple_EndZeit - o->ple_StartZeit, f);
    } else if (request == nullptr && newLength < oldLength) {
        // The end of a looped object may lie beyond the media, so only an object without a loop is
        // cut to the new length.
        if ((o->ple_Flags & PLE_LOOP_ON) == 0 && o->ple_OrigEndSample > newLength) o->ple_OrigEndSample = newLength;
        if (o->ple_OrigLoopStart > newLength) o->ple_OrigLoopStart = 0;
        if (o->ple_OrigLoopEnd > newLength) o->ple_OrigLoopEnd = newLength;
    } else if (request == nullptr && newLength > oldLength && o->ple_OrigLoopEnd == oldLength) {
        // A loop that ran to the end of the old media goes on running to the end of the new one:
        // with lengths of 1000 and 1200, a loop end of 1000 becomes 1200, but one of 900 stays.
        o->ple_OrigLoopEnd = newLength;
    }
    // After processing in place the channel is still the same one and its lock is left alone.
    // Otherwise the object's lock moves from the old channel to the new one.
    if (channel != o->ple_SampleInfo) {
        UnLockSample(o->ple_SampleInfo);
        o->ple_SampleInfo = LockSample(channel);
    }
    o->ple_Projekt = newProject;
    o->ple_Flags |= PLE_NEEDS_REDRAW;
    return 1;
}

// Processes the media of the selected objects and returns true when at least one object was
// handled. Objects whose media cannot be processed are passed over, so one call can succeed for
// some of them and leave others as they were.
bool ProcessSelectedObjectsMedia(ProcessingRequest& request, bool redraw) {
    ProjektInfo* pi = request.project;
    if (pi == nullptr || pi->pi_Type != PI_TYPE_VIRTUAL) return false;
    // The factor scales lengths and positions and is inverted for a pitch shift, so zero,
    // negative, infinite and NaN values are refused before anything is touched.
    if (IsStretchCommand(request.command) && !(request.factor > 0 && std::isfinite(request.factor))) {
        TraceLevel(4, "Audio processing %u: factor %g refused\n", request.command, request.factor);
        return false;
    }
    std::vector<PlayListEntry*> done;
    std::vector<SampleInfo*> changedTracks;
    ProcessingNotes notes;
    bool inPlace = false;
    bool ended = false;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr && !ended;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if ((o->ple_Flags & PLE_SELECTED) == 0 || IsDone(done, o)) continue;
            ProjektInfo* source = o->ple_Projekt;
            if (source != nullptr && (source->pi_Flags2 & edited_media::kMediaEditedExternally) != 0) {
                ShowMessageID(kMediaInOutsideProgramMessage, MB_OK);
                // The break leaves only the inner loop, so this flag is needed to stop the outer
                // one. Objects processed before this point are still finished below, with redraw
                // and undo snapshot.
                ended = true;
                break;
            }
            if (source == nullptr || source->pi_Type != PI_TYPE_WAVE) continue;
            if ((source->pi_CreateFlags & SI_FLAG_MIDI) != 0) {
                NotAvailableOnce(request.command, "the music part's MIDI processing");
                continue;
            }
            // Only media held in memory or as a hard-disk project goes further.
            if ((source->pi_CreateFlags & (SI_FLAG_RAM | PI_CREATE_DISK)) == 0) continue;
            // Set anew for each media, because the request is shared by the whole walk and the
            // sources may differ in their rates.
            request.rate = source->pi_Periods > 0 ? source->pi_Periods : 44100;

            const bool here = ProcessesInPlace(source, request.command);
            ProjektInfo* target = here ? source : CreateProcessingTargetProject(source, request, 0, o);
            if (target == nullptr) continue;  // left selected and unchanged
            if (here) source->pi_OriginalFileNameForHDP[0] = '\0';
            SelectWholeMedia(target);
            if (!RunProcessing(request, source, target, o, notes)) {
                // The target may by now be another project than the one created above. It is
                // discarded unless it is the source itself, which the objects still play.
                if (target != source) DiscardProcessingTarget(target);
                continue;
            }
            inPlace = inPlace || here;
            Processed(o, target, request, done);
            changedTracks.push_back(track);
            // Every other selected object of the same media follows, so each media is processed once.
            if (request.command == kProcessNormalizeInPlace) continue;
            // The search starts again at the first track, because objects of the same media can
            // lie on any track. When the target is a copy, objects that are not selected go on
            // playing the unprocessed source.
            for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
                for (auto* other = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); other != nullptr;
                     other = ListNextAs(other))
                    if (other != o && (other->ple_Flags & PLE_SELECTED) != 0 && other->ple_Projekt == source &&
                        !IsDone(done, other)) {
                        Processed(other, target, request, done);
                        changedTracks.push_back(t);
                    }
        }
    }
    // The processed objects are selected again.
    for (PlayListEntry* o : done) o->ple_Flags |= PLE_SELECTED;
    if (notes.mediaWithoutTempo) ShowMessageText(kMediaWithoutTempoMessage, MB_OK);
    // With nothing processed, the call ends before the arrangement is marked changed or an undo
    // snapshot is made.
    if (done.empty()) return false;
    // A track can be listed several times; setting the same bit again does no harm.
    for (SampleInfo* track : changedTracks) track->si_RedrawFlags |= SI_REDRAW_CHANGED;
    if (redraw) ArrangerServices().RedrawArrangement(pi, 0);
    if (inPlace)
        AppServices().SetMainFrameHintText("Processed in place: this hard-disk project keeps no copy for undo");
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    // Comes last, when the objects already point to their new media. The media pointers gathered
    // during the walk must not be used after this call, since a source that no object plays any
    // longer may be closed by it.
    CloseUnusedWaveProjekte();
    return true;
}
