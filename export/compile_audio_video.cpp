/*
 * Replaces a stretch of a movie by one clip rendered from it. CompileAudioAndVideo drives the run:
 * it settles the save question, takes the master effects out, fixes the range, has RenderRange
 * write it through MovieFormatQzvExporter, and hands the resulting file to ReplaceRangeByClip.
 * Rendering has to come before the cut, since it reads the very objects the cut removes. An export
 * that fails therefore needs no undo, while from the cut on the snapshot taken just before it is
 * the way back. The master effects are handled as a pair of calls around all of this, linked by a
 * MasterEffectsBackup on the stack.
 */
#include "export/compile_audio_video.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/requester_flex.h"
#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "engine/audio/play/play_transport.h"
#include "engine/audio/play/play_unit.h"
#include "engine/video/export/export_helpers.h"
#include "engine/video/export/export_params.h"
#include "engine/video/export/export_proxy.h"
#include "engine/video/qzv/qzv_format.h"
#include "engine/video/qzv/qzv_video_export.h"
#include "export/audio_export_dialog.h"
#include "export/export_engine.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/track_cutting.h"
#include "model/import/load_file_as_object.h"
#include "model/projects/project_save.h"
#include "model/projects/project_save_services.h"
#include "model/projects/project_utilities.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"

namespace compile_av {

namespace {

constexpr const char* kWhere = "CompileAudioAndVideo";
constexpr uint32_t kSaveQuestionStyle = 0x103000;
constexpr uint32_t kNoEmptyTracksStyle = 0x2000;
constexpr long kStringSave = 4899;
constexpr long kStringSaveAs = 4901;
constexpr long kStringDontSave = 1533;
constexpr long kStringCancel = 1506;
constexpr long kStringOk = 2719;
constexpr uint32_t kTrackNotUsable = 0x1;
constexpr uint32_t kInsertLoadFlags = 0x3000;
constexpr double kSnapNearest = 2.0;
constexpr int kSnapToGrid = 6;

// The QZV writer behind a proxy that takes the movie's own format instead of
// asking the user for the writer's settings: picture size, frame rate and
// aspect of the movie, its sample rate in 16-bit stereo.
class MovieFormatQzvExporter final : public CExportProxy {
public:
    // The creation reference is given up whether or not the proxy could be allocated, so a null
    // from the nothrow new does not leak the writer. The cast of a null proxy stays null, which
    // tells the export that there is no exporter.
    static IQZVideoExport* Create() {
        qzv::CQzvVideoExport* writer = qzv::CQzvVideoExport::Create();  // one reference, ours
        if (writer == nullptr) return nullptr;
        auto* proxy = new (std::nothrow) MovieFormatQzvExporter();
        if (proxy != nullptr) proxy->SetExporter(writer, 0);
        writer->Release();
        return static_cast<IQZVideoExport*>(proxy);
    }
    // Turns the movie handed over as source into a settings block, and passes the base class that
    // block with a null source and size 0. A movie is recognised by its size alone. A null source,
    // another size or a call that already brings a block goes to the base class unchanged.
    HRESULT SetSource(const void* source, uint32_t size, uint32_t option, uint32_t exporterFlags,
                      PrivateBlockDescriptor* block) override {
        if (source == nullptr || size != sizeof(ProjektInfo) || block != nullptr)
            return CExportProxy::SetSource(source, size, option, exporterFlags, block);
        const auto* movie = static_cast<const ProjektInfo*>(source);
        qzv::QzvExportSettings settings = qzv::DefaultExportSettings();
        settings.width = static_cast<uint32_t>(movie->pi_Res[0]);
        settings.height = static_cast<uint32_t>(movie->pi_Res[1]);
        settings.frameRate = movie->pi_FrameRate;
        // An aspect of zero or below counts as not set and leaves the value from
        // DefaultExportSettings.
        if (movie->pi_AspectRatio > 0.0) settings.aspectRatio = movie->pi_AspectRatio;
        const uint32_t rate = movie->pi_Periods > 0 ? static_cast<uint32_t>(movie->pi_Periods) : 48000u;
        // PCM with two channels of 16 bits takes 2 x 2 = 4 bytes per sample frame, hence the block
        // size 4 and the byte rate of rate x 4: 48000 gives 192000 bytes per second.
        settings.audioFormat = qzv::WaveFormat{1, 2, rate, rate * 4, 4, 16, 0};
        if (!qzv::IsValidExportSettings(settings)) {
            TraceLine("%s: the movie's format (%d x %d, %g frames/s) cannot be written as QZV\n", kWhere,
                      movie->pi_Res[0], movie->pi_Res[1], movie->pi_FrameRate);
            return E_INVALIDARG;
        }
        // The block points at the local settings, so it is valid only until this call returns.
        PrivateBlockDescriptor given{&settings, sizeof settings};
        return CExportProxy::SetSource(nullptr, 0, option, exporterFlags, &given);
    }

private:
    MovieFormatQzvExporter() = default;
};

// Looks at the disc project first, then at the collected movies. The given project is added by
// hand so that it is tested even if the collection lacks it; finding it twice does no harm, as the
// change counts are only read.
bool HasUnsavedChanges(ProjektInfo* project) {
    if (ProjektInfo* disc = ProjectServices().GetDiscProject(); disc != nullptr && GetChangeCount(disc) != 0) return true;
    std::vector<ProjektInfo*> movies;
    CollectVirtualProjekte(&movies, 2, 0);
    movies.push_back(project);
    for (ProjektInfo* movie : movies)
        if (movie != nullptr && GetChangeCount(movie) != 0) return true;
    return false;
}

// The save question: true to go on, false when the user cancelled.
bool AskToSave(ProjektInfo* project) {
    if (!HasUnsavedChanges(project)) return true;
    // Without disc authoring there is no disc project: the movie is saved.
    ProjektInfo* disc = ProjectServices().GetDiscProject();
    ProjektInfo* target = disc != nullptr ? disc : project;
    CFlexReq question(nullptr, 4);
    question.SetTextID(kStringSaveQuestion);
    question.SetButtonTextID(0, kStringSave);
    question.SetButtonTextID(1, kStringSaveAs);
    question.SetButtonTextID(2, kStringDontSave);
    question.SetButtonTextID(3, kStringCancel);
    question.SetStyle(kSaveQuestionStyle);
    question.SetCheckMode(kCheckRemember, kSaveQuestionKey);
    switch (question.DoModal()) {
        case 0:
            // "Save" goes on whatever the save gives: a failed save has told
            // the user, and the compile is one undo step of its own.
            SaveProjektOrAsk(target, 0);
            return true;
        case 1: {
            bool cancelled = false;
            // The return value alone decides here: zero, for whatever reason, stops the compile.
            // The remembered answer is dropped in that case, so that the next run can ask again
            // instead of being bound to a choice that led nowhere.
            if (SaveProjektAs(target, 0, nullptr, &cancelled, nullptr) != 0) return true;
            question.ForgetRememberedAnswer();
            return false;
        }
        case 2:
            return true;
        // Takes the Cancel button and any other result of the dialog, so closing it some other way
        // never starts the compile.
        default:
            return false;
    }
}

// The marked range as the cut sees it; the whole movie when nothing is marked.
void MarkedRange(ProjektInfo* project, int32_t* start, int32_t* end) {
    // Both edges are snapped before they are compared, so a range narrower than the grid can
    // collapse. If marks at 1010 and 1040 both snap to 1000, start equals end and the range
    // becomes 0 to pi_Size. An empty movie yields 0 to 0, which the caller has to catch.
    IArrangerServices& arranger = ArrangerServices();
    *start = arranger.SnapToGridInActiveView(project, project->pi_RangeInfo.ri_Left, kSnapNearest, kSnapToGrid);
    *end = arranger.SnapToGridInActiveView(project, project->pi_RangeInfo.ri_Right, kSnapNearest, kSnapToGrid);
    if (*start >= *end) {
        *start = 0;
        *end = project->pi_Size;
    }
}

// Renders [start, end) into a QZV file the user chooses; the file and the range written.
HRESULT RenderRange(ProjektInfo* project, int32_t start, int32_t end, std::string* file, int64_t* writtenStart) {
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporterFactory = &MovieFormatQzvExporter::Create;
    params.fileFilterId = static_cast<int32_t>(kStringQzvFilter);
    SetExportParamsTitle(&params, "qzv");
    params.exportFlags = kExportNested;
    params.sourceOption = 1;
    params.rangeMode = kExportRangeExplicit;
    params.rangeStart = start;
    // The end is exclusive: 1000 to 6000 gives a length of 5000. Widening before the subtraction
    // keeps it in 64 bits.
    params.rangeLength = static_cast<int64_t>(end) - start;
    movie_export::CExport exporter;
    HRESULT hr = exporter.Export(&params);
    if (FAILED(hr)) return hr;
    uint32_t count = 0;
    hr = exporter.GetFileCount(&count);
    // The caller inserts a single clip, so an export that wrote no file or several cannot be used.
    // E_FAIL stands in when the query itself succeeded, because its success code would otherwise
    // pass for a finished rendering.
    if (FAILED(hr) || count != 1) {
        TraceLine("%s: the export wrote %u files\n", kWhere, count);
        return FAILED(hr) ? hr : E_FAIL;
    }
    char name[kExportPathSize] = {};
    if (FAILED(hr = exporter.GetFileName(0, name, sizeof name))) return hr;
    int64_t length = 0;
    // The start is asked back from the export, not assumed to be the requested one; the caller
    // places the clip there.
    if (FAILED(hr = exporter.GetRange(writtenStart, &length))) return hr;
    *file = name;
    return S_OK;
}

// Compared before and after a load, this total shows how many objects the load brought in, on
// whichever tracks they landed.
int32_t CountObjects(ProjektInfo* project) {
    int32_t count = 0;
    for (int32_t t = 0; t < project->pi_SampleInfoCount; ++t)
        if (const SampleInfo* track = GetTrack(project, t)) count += track->si_PlayListEntryCount;
    return count;
}

// The range's sound as a WAV file beside the clip, for a clip whose own
// sound the import cannot take as its soundtrack.
HRESULT RenderRangeSound(ProjektInfo* project, int32_t start, int32_t end, const std::string& file) {
    // Unlike RenderRange, this passes a ready exporter instead of a factory. The reference is held
    // here, so every return after the creation has to release it.
    TExportParams params;
    ClearExportParams(&params);
    params.project = project;
    params.exporter = CreateBuiltInWavExporter();
    if (params.exporter == nullptr) return E_POINTER;
    SetExportParamsTitle(&params, "wav");
    if (!SetExportParamsFileName(&params, file.c_str())) {
        params.exporter->Release();
        return E_INVALIDARG;
    }
    params.exportFlags = kExportFlagsFixed | kExportNoVideo;
    // Same fallback rate as in MovieFormatQzvExporter, so clip and sound file agree for a movie
    // without a rate.
    params.audioSampleRate = static_cast<uint32_t>(project->pi_Periods > 0 ? project->pi_Periods : 48000);
    params.audioChannels = 2;
    params.rangeMode = kExportRangeExplicit;
    params.rangeStart = start;
    params.rangeLength = static_cast<int64_t>(end) - start;
    movie_export::CExport exporter;
    const HRESULT hr = exporter.Export(&params);
    params.exporter->Release();
    return hr;
}

// Cuts the range out of every track and inserts the file; null when the clip could not be made.
PlayListEntry* ReplaceRangeByClip(ProjektInfo* project, int32_t start, int32_t end, const std::string& file,
                                  int64_t position, std::string* soundFile) {
    // CutSelectedTracks gets no range of its own; it is steered through the project's marks. These
    // are widened to the range on all tracks for the call (0 to 3 with four tracks, the last one
    // inclusive) and then put back, so the user's selection survives.
    const RangeInfo marked = project->pi_RangeInfo;
    const int32_t firstMarked = project->pi_FirstMarkedTrack, lastMarked = project->pi_LastMarkedTrack;
    project->pi_RangeInfo.ri_Left = start;
    project->pi_RangeInfo.ri_Right = end;
    project->pi_FirstMarkedTrack = 0;
    project->pi_LastMarkedTrack = project->pi_SampleInfoCount - 1;
    CutSelectedTracks(project, false, false, false);
    project->pi_RangeInfo = marked;
    project->pi_FirstMarkedTrack = firstMarked;
    project->pi_LastMarkedTrack = lastMarked;
    int32_t track = 0;
    // Searched after the cut on purpose: a track whose objects all lay inside the range now counts
    // as empty. Without a pair the clip goes to the first track, and the user is told.
    if (FindTwoEmptyTracks(project, &track) == 1) {
        track = 0;
        CFlexReq note(nullptr, 1);
        note.SetTextID(kStringNoEmptyTracks);
        note.SetButtonTextID(0, kStringOk);
        note.SetStyle(kNoEmptyTracksStyle);
        note.SetCheckMode(kCheckRemember, kNoEmptyTracksKey);
        note.DoModal();
    }
    const int32_t objectsBefore = CountObjects(project);
    PlayListEntry* clip = LoadFileAsObject(file.c_str(), nullptr, track, static_cast<int32_t>(position), project, 2,
                                           1, 0, kInsertLoadFlags, -1);
    // A clip with its soundtrack adds two objects, one without it adds one. With 5 objects before,
    // 7 afterwards is above 6 and the work is done; 6 means the sound is still missing. A null
    // clip is handed on as the failure.
    if (clip == nullptr || CountObjects(project) > objectsBefore + 1) return clip;
    // The clip came without its soundtrack: its sound goes below it from a file of its own.
    // Never over a file the user has: a free numbered name then.
    std::string sound = std::filesystem::path(file).replace_extension(".wav").string();
    if (std::filesystem::exists(sound) && FAILED(video_export::MakeNumberedFileName(&sound, false))) return nullptr;
    *soundFile = sound;
    // The caller deletes the file named in soundFile on failure. The name is therefore set before
    // rendering, to cover a partly written file, but after the check for an existing one, so that
    // a user's file is never named there.
    if (FAILED(RenderRangeSound(project, start, end, *soundFile))) return nullptr;
    if (LoadFileAsObject(soundFile->c_str(), nullptr, track + 1, static_cast<int32_t>(position), project, 2, 1, 0,
                         kInsertLoadFlags, -1) == nullptr)
        return nullptr;
    return clip;
}

}  // namespace

// The backup is reset first and its state set to S_OK last. Without a master object it stays at
// E_FAIL, which makes a later RestoreMasterEffects return without touching anything.
HRESULT SuspendMasterEffects(ProjektInfo* project, MasterEffectsBackup* backup) {
    if (project == nullptr || backup == nullptr) return E_INVALIDARG;
    *backup = MasterEffectsBackup{};
    PlayListEntry* master = GetFirstMasterObject(project);
    if (master == nullptr) return E_FAIL;
    backup->project = project;
    backup->masterObject = master;
    backup->effectFlags = master->ple_ActiveFXFlags;
    master->ple_ActiveFXFlags = CEffFlags();
    backup->state = S_OK;
    return S_OK;
}

HRESULT RestoreMasterEffects(ProjektInfo* project, MasterEffectsBackup* backup) {
    if (backup == nullptr) return E_INVALIDARG;
    if (backup->state != S_OK) return backup->state;
    if (project == nullptr || project != backup->project) return E_INVALIDARG;
    PlayListEntry* master = GetFirstMasterObject(project);
    // The suspended object was not null, so this comparison also catches a project that no longer
    // has a master object. The flags are never written to a different object.
    if (master != backup->masterObject) return E_FAIL;
    master->ple_ActiveFXFlags = backup->effectFlags;
    // From here on a second call returns 1 and leaves the flags alone, even if they were edited in
    // between.
    backup->state = 1;
    return S_OK;
}

// One pass that remembers whether the track before was usable. With tracks 1, 3 and 4 usable, the
// pair is found at i = 4 and the index is 3. A null track breaks a pair just as an occupied one
// does.
HRESULT FindTwoEmptyTracks(ProjektInfo* project, int32_t* index) {
    if (project == nullptr || index == nullptr) return E_INVALIDARG;
    *index = 0;
    bool previousUsable = false;
    for (int32_t i = 0; i < project->pi_SampleInfoCount; ++i) {
        const SampleInfo* track = GetTrack(project, i);
        const bool usable =
            track != nullptr && track->si_PlayListEntryCount == 0 && (track->si_TrackFlags & kTrackNotUsable) == 0;
        if (usable && previousUsable) {
            *index = i - 1;
            return S_OK;
        }
        previousUsable = usable;
    }
    return 1;
}

HRESULT CompileAudioAndVideo(ProjektInfo* project) {
    if (project == nullptr) return E_FAIL;
    if (ProjektSaveServices().RefuseInMulticamMode(project)) return E_FAIL;
    if (IsPlayingNow(nullptr, 0)) StopPlaybackForEdit(nullptr, 1);
    if (!AskToSave(project)) return 1;

    MasterEffectsBackup backup;
    // The result is not needed: a movie without a master object has no effects to suspend, and the
    // restore at the end then does nothing.
    SuspendMasterEffects(project, &backup);
    int32_t start = 0, end = 0;
    MarkedRange(project, &start, &end);
    std::string file;
    int64_t position = 0;
    // Stays the result when the range is empty, so that case takes the failure branch below like a
    // failed export.
    HRESULT hr = E_FAIL;
    if (start < end) hr = RenderRange(project, start, end, &file, &position);
    else ShowMessageText("The movie is empty: there is nothing to compile.", MB_OK);
    if (SUCCEEDED(hr)) {
        // The state before the command, to go back to when the clip cannot be
        // made (and for undo to reach, when the history has no step yet).
        if (GetCurrentUndoSnapshot(project) == nullptr) CreateUndoSnapshot(project);
        // Fetched after the snapshot above may have been created, and before the cut, so it refers
        // to the uncut arrangement.
        ProjektInfo* before = GetCurrentUndoSnapshot(project);
        const RangeInfo marked = project->pi_RangeInfo;
        const int32_t firstMarked = project->pi_FirstMarkedTrack, lastMarked = project->pi_LastMarkedTrack;
        std::string soundFile;
        if (ReplaceRangeByClip(project, start, end, file, position, &soundFile) != nullptr) {
            CreateUndoSnapshot(project);
            hr = S_OK;
        } else {
            TraceLine("%s: the compiled clip %s could not be inserted\n", kWhere, file.c_str());
            if (before != nullptr) RestoreUndoProjekt(project, before);
            // The user's marks stay as they were, not as the last step recorded them.
            project->pi_RangeInfo = marked;
            project->pi_FirstMarkedTrack = firstMarked;
            project->pi_LastMarkedTrack = lastMarked;
            ::unlink(file.c_str());
            // The name is empty unless the separate sound file was attempted.
            if (!soundFile.empty()) ::unlink(soundFile.c_str());
            ShowMessageText("The compiled clip could not be inserted into the movie; the movie is unchanged.", MB_OK);
            hr = E_FAIL;
        }
    } else {
        TraceLine("%s: the export ended with 0x%08X; the arrangement is unchanged\n", kWhere, static_cast<unsigned>(hr));
    }
    // Reached on success and failure alike, as nothing returns between the suspension and this
    // line. An early return added in between would leave the master effects switched off.
    RestoreMasterEffects(project, &backup);
    ProjectServices().RedrawArrangement(project, 0);
    return hr;
}

}  // namespace compile_av
