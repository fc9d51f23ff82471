// "Create EDL" and "Load EDL file": the option dialog's logic, the project
// prepared for the EDL (an audio mixdown in place of the sound objects), the
// EDL written beside it, and the import with its question on the open project.

#include "model/edl/edl_commands.h"

#include <atomic>
#include <climits>
#include <cstring>
#include <filesystem>

#include "core/dialogs/requester_questions.h"
#include "core/events/program_event_services.h"
#include "core/log/logger.h"
#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/edl/edl_project.h"
#include "model/import/conversion/conversion_services.h"
#include "model/import/load_file_as_object.h"
#include "model/import/multitrack_import_services.h"
#include "model/projects/project_close.h"
#include "model/projects/project_save_services.h"
#include "model/projects/track_chunks.h"
#include "model/records/file_access.h"
#include "model/records/project_services.h"
#include "model/soundtracks/surround_services.h"
#include "platform/fs/folders.h"

namespace {

constexpr long kStringExportFailed = 9263;
constexpr long kStringCannotCreateFolder = 1625;
constexpr long kStringLoadEdl = 9276;
constexpr long kStringProjectOpen = 9277;
constexpr long kStringCreateNew = 9278;
constexpr long kStringAddToProject = 9279;
constexpr long kStringRemoveQuestion = 9280;
constexpr long kStringRemoveVideo = 9274;
constexpr long kStringRetain = 9273;
constexpr long kStringRemoveAudio = 9275;
constexpr long kStringSaveEdl = 9283;
constexpr long kStringEdlFilter = 7530;
constexpr long kStringChooseProgram = 255;
constexpr long kStringProgramFilter = 256;
constexpr int kAnswerFirst = 1;
constexpr int kAnswerSecond = 5;
// These masks match when one bit is shared. The MIDI and effect-only bits lie in neither the audio
// nor the visual mask, so such objects can survive DeleteObjectsWith; EmptyEffectOnlyTracks and
// HasUndescribableMedia deal with them afterwards.
constexpr uint32_t kAudioMaterial = 0x23;
constexpr uint32_t kVisualMaterial = 0x32010;
constexpr uint32_t kEffectOnlyMaterial = 0x4000;
constexpr uint32_t kMidiMaterial = 0x8;
constexpr uint32_t kMixdownObjectFlags = 0x1000;
constexpr int32_t kCreationModeMedia = 2;
constexpr uint32_t kCopyCreationFlags = 0x8000000;

IEdlServices g_defaults;
std::atomic<IEdlServices*> g_services{nullptr};

std::string Text(long id) { return LoadStringTemp(id); }

// Joins the creation flags of the source project with the flags of the sample info, so a kind
// noted in either place counts. An object with neither gives 0 and matches no mask.
uint32_t MaterialOf(const PlayListEntry* ple) {
    uint32_t material = ple->ple_Projekt != nullptr ? ple->ple_Projekt->pi_CreateFlags : 0;
    if (ple->ple_SampleInfo != nullptr) material |= ple->ple_SampleInfo->si_Flags;
    return material;
}

// Traces the text and stores it when the caller wants it. Callers that write "Fail(...), false"
// drop the returned string through the comma operator and return false.
std::string Fail(std::string* why, std::string text) {
    TraceLevel(3, "ExportProjectToEdl: %s\n", text.c_str());
    if (why != nullptr) *why = text;
    return text;
}

void DeleteObjectsWith(ProjektInfo* pi, uint32_t bits) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr;) {
            // Read before the deletion, because the object can no longer lead to its successor
            // afterwards.
            PlayListEntry* next = ListNextAs(o);
            if ((MaterialOf(o) & bits) != 0) DeleteTrackObject(t, o);
            o = next;
        }
}

// A track whose objects are all effect-only objects loses them.
void EmptyEffectOnlyTracks(ProjektInfo* pi) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        // Starts false for an empty track, which has nothing to remove. One object of another kind
        // turns it false as well, and then the effect-only objects beside it stay.
        bool all = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList) != nullptr;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            all = all && (MaterialOf(o) & kEffectOnlyMaterial) != 0;
        // The loop after this takes the head of the list anew each time, since each deletion
        // changes the list.
        if (!all) continue;
        while (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList)) DeleteTrackObject(t, o);
    }
}

// The zero-based index of the first track without objects, or -1 when each track holds some. The
// export puts the mixdown there.
int32_t FirstEmptyTrack(ProjektInfo* pi) {
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t), ++index)
        if (ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList) == nullptr) return index;
    return -1;
}

// Objects an EDL cannot describe: MIDI, or a source of several tracks.
bool HasUndescribableMedia(ProjektInfo* pi) {
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if ((MaterialOf(o) & kMidiMaterial) != 0 ||
                (o->ple_Projekt != nullptr && o->ple_Projekt->pi_SampleInfoCount > 1))
                return true;
    return false;
}

void RecordUses(const EdlExportRequest& r) {
    IProgramEventFollowUps& uses = ProgramEventFollowUps();
    uses.RecordFeatureUse("EDL", "edl_export_function_called", 1, 1, 6);
    if (r.handOver) uses.RecordFeatureUse("EDL", "edl_export_halvory_called", 1, 1, 6);
    const char* key = nullptr;
    // The key stays null only when neither part has a mode named here, which ExportProjectToEdl
    // refuses beforehand. The other branch treats each remaining video mode as kept objects;
    // rendering video never gets this far.
    if (r.videoMode == kEdlModeNone)
        key = r.audioMode == kEdlModeKeepObjects ? "edl_export_video_none_audio_keep"
              : r.audioMode == kEdlModeRender    ? "edl_export_video_none_audio_render"
                                                 : nullptr;
    else
        key = r.audioMode == kEdlModeKeepObjects ? "edl_export_video_keep_audio_keep"
              : r.audioMode == kEdlModeRender    ? "edl_export_video_keep_audio_render"
                                                 : "edl_export_video_keep_audio_none";
    if (key != nullptr) uses.RecordFeatureUse("EDL", key, 1, 1, 6);
}

// Keeps the trailing separator and accepts both kinds: "C:/out/a.edl" gives "C:/out/", and a bare
// "a.edl" gives an empty string. MakeRequest relies on the separator being included when it cuts
// the file name off by length.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

IEdlServices& EdlServices() {
    // Acquire here and release in SetEdlServices make a newly installed object fully visible to
    // the thread that reads the pointer.
    IEdlServices* s = g_services.load(std::memory_order_acquire);
    return s != nullptr ? *s : g_defaults;
}

void SetEdlServices(IEdlServices* services) { g_services.store(services, std::memory_order_release); }

// Builds a second arrangement with as many tracks as the source and duplicates the objects track
// by track, so the export can delete objects without touching the user's project. The caller must
// delete the result; null means a null source or a failed creation or duplication.
ProjektInfo* CopyProjectForEdl(ProjektInfo* pi) {
    if (pi == nullptr) return nullptr;
    ProjektParams params;
    params.Init();
    params.pp_Type = PI_TYPE_VIRTUAL;
    params.pp_TrackCount = pi->pi_SampleInfoCount;
    params.pp_Rate = pi->pi_Periods;
    params.pp_FileName = pi->pi_FileName;
    params.pp_DirName = pi->pi_DirName;
    params.sp_Flags = kCopyCreationFlags;
    ProjektInfo* copy = CreateProjekt(&params, 0);
    if (copy == nullptr) return nullptr;
    copy->pi_Size = pi->pi_Size;
    auto* target = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList);
    // Both track lists advance together, so the objects of the third track land in the third track
    // of the copy.
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr && target != nullptr;
         t = ListNextAs(t), target = ListNextAs(target)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            PlayListEntry* dup = DuplicatePlayListEntry(o);
            if (dup == nullptr) {
                // A half-filled copy would give an incomplete EDL, so it is discarded as a whole.
                DeleteProjekt(copy);
                return nullptr;
            }
            InsertObjectSorted(dup, target, true);
        }
    }
    return copy;
}

// Works in a fixed order: refuse what cannot be done, copy and thin out the project, render the
// mixdown, check what is left, write the EDL and delete the copy. A null project or a request
// without audio and video returns false without filling in a reason, so callers need a text of
// their own for that case.
bool ExportProjectToEdl(const EdlExportRequest& r, std::string* why) {
    if (r.project == nullptr || (r.videoMode == kEdlModeNone && r.audioMode == kEdlModeNone)) return false;
    if (r.folder.empty()) return Fail(why, "No folder was given for the EDL file."), false;
    std::string folder = r.folder;
    // A folder "D:/out" with the title "Song" becomes "D:/out/Song.edl" and "D:/out/Song.wav".
    if (folder.empty() || (folder.back() != '/' && folder.back() != '\\')) folder += '/';
    const std::string base = folder + r.title;
    const std::string edlPath = base + ".edl", wavPath = base + ".wav";
    // Both extensions have four characters, so this test covers the length of the mixdown path
    // too.
    if (edlPath.size() > kEdlMaxPathLength) {
        Fail(why, "The path of the EDL file is longer than 259 characters:\n" + edlPath);
        return false;
    }
    // Checked before anything is rendered: these options need parts this build lacks.
    const bool surround = IsSurroundActive(r.project);
    if (r.videoMode == kEdlModeRender) {
        Fail(why, "Rendering the video for an EDL (DV AVI) is not available in this version.");
        return false;
    }
    if (r.audioMode == kEdlModeRender && surround) {
        Fail(why, "A surround mixdown for an EDL is not available in this version.");
        return false;
    }
    if (r.handOver) {
        Fail(why, "Handing the EDL to an outside multitrack editor is not available in this version.");
        return false;
    }
    // Comes after the refusals above, so requests turned down there are not counted.
    RecordUses(r);

    ProjektInfo* edlProject = r.project;
    ProjektInfo* copy = nullptr;
    // With both parts kept nothing has to be removed and the user's project is written directly.
    // Otherwise the deletions below need a copy, and from here on a non-null copy must be deleted
    // on each way out.
    if (!(r.videoMode == kEdlModeKeepObjects && r.audioMode == kEdlModeKeepObjects)) {
        copy = edlProject = CopyProjectForEdl(r.project);
        if (copy == nullptr) return Fail(why, "The project could not be copied."), false;
        // Audio objects also go when audio is rendered, because the mixdown takes their place.
        if (r.audioMode != kEdlModeKeepObjects) DeleteObjectsWith(copy, kAudioMaterial);
        if (r.videoMode != kEdlModeKeepObjects) DeleteObjectsWith(copy, kVisualMaterial);
        // Track names are carried over only without a mixdown. The copy has the same tracks in the
        // same order, so walking both lists together pairs each track with its original.
        if (r.videoMode != kEdlModeRender && r.audioMode != kEdlModeRender) {
            auto* own = ListFirstAs<SampleInfo>(&r.project->pi_SampleInfoList);
            for (auto* t = ListFirstAs<SampleInfo>(&copy->pi_SampleInfoList); t != nullptr && own != nullptr;
                 t = ListNextAs(t), own = ListNextAs(own))
                GetTrackFileSettings(copy, t).name = GetTrackFileSettings(r.project, own).name;
        }
        // Must follow the deletions: a track with one audio and one effect-only object holds only
        // effects once the audio is gone, and emptying it here can free it for the mixdown.
        EmptyEffectOnlyTracks(copy);
    }
    if (r.audioMode == kEdlModeRender) {
        // Rendered from the user's project, since the copy has already lost its audio objects.
        // Render mode always made a copy above, so the copy is not null in this block.
        if (!ConversionServices().WriteWaveMixdown(r.project, wavPath, r.project->pi_Size)) {
            DeleteProjekt(copy);
            return Fail(why, "The audio mixdown could not be written:\n" + wavPath), false;
        }
        const int32_t track = FirstEmptyTrack(copy);
        if (track >= 0)
            LoadFileAsObject(wavPath.c_str(), wavPath.c_str(), track, 0, copy, kCreationModeMedia, 1, 0,
                             kMixdownObjectFlags, -1);
    }
    // Looks at the project that will be written, so a multi-track source that was deleted from the
    // copy with its audio no longer blocks the export.
    if (HasUndescribableMedia(edlProject)) {
        if (copy != nullptr) DeleteProjekt(copy);
        return Fail(why, "The project holds objects an EDL cannot describe (MIDI or multi-track sources)."), false;
    }
    bool written = true;
    if (HMMIO file = FileOpen(edlPath.c_str(), MMIO_CREATE | MMIO_READWRITE, 1)) {
        written = WriteEdlText(edlProject, file, edlPath.c_str(), false, r.project) == 1;
        FileClose(file);
    }
    // Deleted before the result is looked at, so success and failure both release it.
    if (copy != nullptr) DeleteProjekt(copy);
    if (!written) return Fail(why, "The EDL file could not be written:\n" + edlPath), false;
    EdlServices().WriteLastExportFile(edlPath);
    return true;
}

// Asks what to do with the open project before reading the list. Null is returned when its window
// refuses to close, when the file cannot be opened or when the import gives no project.
ProjektInfo* ImportEdlFile(const std::string& path) {
    bool removeVideo = false, removeAudio = false;
    ProjektInfo* current = ProjectServices().GetCurrentPI();
    bool hasObjects = false;
    // Disabled objects do not count, so a project holding nothing else is treated as empty and no
    // question is asked.
    if (current != nullptr)
        for (auto* t = ListFirstAs<SampleInfo>(&current->pi_SampleInfoList); t != nullptr && !hasObjects;
             t = ListNextAs(t))
            for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                if ((o->ple_Flags & PLE_DISABLED) == 0) hasObjects = true;
    if (hasObjects) {
        if (AskTwoButtonsByIDs(kStringProjectOpen, kStringCreateNew, kStringAddToProject) == 1) {
            // A new project: the open one closes when its window agrees (it may offer to save first).
            if (!MultiTrackImportServices().CanCloseFrame(current)) return nullptr;
            // Reset only after the window has agreed; done earlier, a refused close would leave a
            // changed project marked as unchanged.
            SetChangeCount(current, 0);
            CloseProjekt(current);
        } else {
            const int answer = AskThreeButtonsByIDs(kStringRemoveQuestion, kStringRemoveVideo, kStringRetain,
                                                    kStringRemoveAudio, nullptr);
            // Any answer other than these two leaves both switches false, and nothing is removed.
            removeVideo = answer == kAnswerFirst;
            removeAudio = answer == kAnswerSecond;
        }
    }
    // Only the last extension is replaced: "cut.v2.edl" gives the title "cut.v2.EDL".
    std::string title = std::filesystem::path(path).stem().string() + ".EDL";
    HMMIO file = FileOpen(path.c_str(), MMIO_READ, 0);
    if (file == nullptr) return nullptr;
    ProjektInfo* result = ImportEdlText(file, title.c_str(), path.c_str(), removeVideo, removeAudio);
    FileClose(file);
    if (result != nullptr) EdlServices().UpdateProjectState(result);
    return result;
}

ProjektInfo* ImportEdlDocumentFile(const std::string& path, std::string* error) {
    ProjektInfo* pi = ImportEdlFile(path);
    // The error string is optional and stays untouched when the import succeeds.
    if (pi == nullptr && error != nullptr) *error = "The edit decision list could not be imported:\n" + path + "\n";
    return pi;
}

void ImportEdlCommand() {
    IEdlServices& services = EdlServices();
    // Playback stops before the file dialog opens, so it stays stopped even when the user cancels.
    services.StopPlayback();
    std::string path;
    const std::string last = services.ReadLastExportFile();
    if (ProjektSaveServices().ShowFileDialogById(path, kStringLoadEdl, FolderOf(last), std::string(), kStringEdlFilter,
                                                 0) != 1)
        return;
    ImportEdlFile(path);
    services.WriteLastExportFile(path);
}

// Restores the choices of the last export from the stored flag word, the reverse of SettingsFlags.
// Radio value 0 means render or mix down, 1 means keep the objects.
CVipToEdlDialog::CVipToEdlDialog(ProjektInfo* project) : project_(project) {
    const uint32_t flags = uint32_t(AppServices().GetIniInt("system", "EDLExportDialogFlags", kEdlDialogFlagsDefault));
    exportAudio = (flags & kEdlExportAudio) != 0;
    exportVideo = (flags & kEdlExportVideo) != 0;
    audioRadio = (flags & kEdlMixDownAudio) != 0 ? 0 : 1;
    videoRadio = (flags & kEdlRenderVideo) != 0 ? 0 : 1;
    handOver = (flags & kEdlHandOver) != 0;
    edlPath = EdlServices().ReadLastExportFile();
    const size_t slash = edlPath.find_last_of("/\\");
    const size_t dot = edlPath.rfind('.');
    // The dot must lie behind the last separator to count as an extension: "C:/my.dir/song.vip"
    // becomes "C:/my.dir/song.edl", while "C:/my.dir/song" stays as it is.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) edlPath = edlPath.substr(0, dot) + ".edl";
    editorPath = AppServices().GetIniText("Paths", "FileNameForHalvory", "");
}

// Runs the restored check marks through their handlers, so that the radio buttons start out
// enabled or disabled to match.
void CVipToEdlDialog::OnInitDialog() {
    OnExportVideo(exportVideo);
    OnExportAudio(exportAudio);
}

void CVipToEdlDialog::OnExportVideo(bool checked) {
    exportVideo = checked;
    videoRadiosEnabled_ = checked;
}

void CVipToEdlDialog::OnExportAudio(bool checked) {
    exportAudio = checked;
    audioRadiosEnabled_ = checked;
}

void CVipToEdlDialog::OnChooseEdlFile() {
    // The dialog works on a copy, so cancelling leaves the previous path in place.
    std::string chosen = edlPath;
    if (ProjektSaveServices().ShowFileDialogById(chosen, kStringSaveEdl, FolderOf(edlPath), edlPath, kStringEdlFilter,
                                                 kFileDialogSave) == 1)
        edlPath = chosen;
}

void CVipToEdlDialog::OnChooseEditorProgram() {
    std::string chosen = editorPath;
    if (ProjektSaveServices().ShowFileDialogById(chosen, kStringChooseProgram, FolderOf(editorPath), std::string(),
                                                 kStringProgramFilter, 0) == 1) {
        editorPath = chosen;
        // Stored at once, so the chosen program is remembered even if the export dialog is
        // cancelled later.
        AppServices().WriteIniText("Paths", "FileNameForHalvory", editorPath, nullptr);
    }
}

EdlExportRequest CVipToEdlDialog::MakeRequest() const {
    EdlExportRequest r;
    r.project = project_;
    r.folder = FolderOf(edlPath);
    // For "C:/out/Song.edl" the folder is "C:/out/" and the rest "Song.edl", which becomes the
    // title "Song". A path ending in a separator leaves nothing, and the project's file name is
    // used instead.
    std::string name = edlPath.substr(r.folder.size());
    if (name.empty() && project_ != nullptr) name = project_->pi_FileName;
    if (const size_t dot = name.rfind('.'); dot != std::string::npos) name.resize(dot);
    r.title = name;
    // An unchecked part is left out whatever its radio button says.
    r.videoMode = !exportVideo ? kEdlModeNone : videoRadio == 0 ? kEdlModeRender : kEdlModeKeepObjects;
    r.audioMode = !exportAudio ? kEdlModeNone : audioRadio == 0 ? kEdlModeRender : kEdlModeKeepObjects;
    r.handOver = handOver;
    return r;
}

// The radio choices are stored even while their part is unchecked, so they return when it is
// checked again.
uint32_t CVipToEdlDialog::SettingsFlags() const {
    return (exportAudio ? kEdlExportAudio : 0) | (exportVideo ? kEdlExportVideo : 0) |
           (audioRadio == 0 ? kEdlMixDownAudio : 0) | (videoRadio == 0 ? kEdlRenderVideo : 0) |
           (handOver ? kEdlHandOver : 0);
}

// False means that the path was too long or the folder could not be created, and no export was
// tried. After an attempt the result is true even when the export failed, the message having been
// shown.
bool CVipToEdlDialog::OnOK() {
    AppServices().WriteIniText("Paths", "FileNameForHalvory", editorPath.substr(0, kEdlMaxPathLength), nullptr);
    const EdlExportRequest request = MakeRequest();
    const std::string full = request.folder + request.title + ".edl";
    if (full.size() > kEdlMaxPathLength) {
        ShowMessage(("The path of the EDL file is longer than 259 characters:\n" + full).c_str());
        return false;
    }
    // An empty folder is let through here, because ExportProjectToEdl refuses it with its own
    // message.
    if (!request.folder.empty() && !std::filesystem::is_directory(request.folder) &&
        !plat::CreateFolders(request.folder)) {
        ShowMessage(FormatRuntimeArgs(Text(kStringCannotCreateFolder).c_str(), edlPath).c_str());
        return false;
    }
    std::string why;
    // The temporary string from Text lives until the end of this statement, so its pointer is
    // valid during the call.
    if (!ExportProjectToEdl(request, &why)) ShowMessage(why.empty() ? Text(kStringExportFailed).c_str() : why.c_str());
    // Reached after each export attempt, failed ones included, but not after the early returns
    // above.
    AppServices().WriteIniInt("system", "EDLExportDialogFlags", int(SettingsFlags()), nullptr);
    return true;
}
