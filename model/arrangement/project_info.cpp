// Creating and deleting projects.

#include "model/arrangement/project_info.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "core/dialogs/remembered_questions.h"
#include "core/events/program_events.h"
#include "core/log/logger.h"
#include "core/memory/tracked_alloc.h"
#include "core/messages/internal_error.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/dsp_marker_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_disk_space.h"
#include "model/arrangement/project_displays.h"
#include "model/arrangement/project_effect_chains.h"
#include "model/arrangement/project_files.h"
#include "model/arrangement/project_mixer.h"
#include "model/arrangement/project_teardown.h"
#include "model/arrangement/sample_base.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/sample_pages.h"
#include "model/records/program_settings.h"
#include "model/records/project_options.h"
#include "model/records/project_paths.h"
#include "model/records/project_services.h"
#include "platform/text/nocase.h"

namespace {

constexpr uint32_t kVirtualTrackFlags = SI_FLAG_VIRTUAL_TRACK | SI_FLAG_STEREO;

// 24 bits count as 4 bytes here, while DiskBytesForProjekt reckons 3 for the same depth, so the
// two figures must not be exchanged.
int32_t BytesPerSampleForBits(int32_t bits) { return bits <= 8 ? 1 : bits <= 16 ? 2 : 4; }

bool EndsWithName(const char* name, const char* suffix) {
    return name != nullptr && plat::EndsWithNoCase(name, suffix);
}

// Copies the whole text or nothing: when text and terminator do not fit, the field keeps its
// content and the result is false. Null is copied as an empty name.
bool CopyName(char* field, size_t fieldSize, const char* text) {
    const char* t = text != nullptr ? text : "";
    const size_t length = std::strlen(t);
    if (length + 1 > fieldSize) return false;
    std::memcpy(field, t, length + 1);
    return true;
}

// Compares addresses only and does not read the record. This relies on the list node lying at the
// very start of the record.
bool ListHolds(NodeList* list, const void* record) {
    for (ListNode* n = ListFirst(list); n != nullptr; n = ListNext(n))
        if (n == record) return true;
    return false;
}

void ShowAlreadyOpen(const ProjektParams& p) {
    std::string text = LoadStringTempOr(1495, "The file\n%s\nis already open! Please use a different name.");
    const std::string path = JoinProjektPath(p.pp_DirName, p.pp_FileName);
    const size_t at = text.find("%s");
    // The path is put in by hand, not by a format call, so a loaded text without the placeholder
    // is shown as it is.
    if (at != std::string::npos) text.replace(at, 2, path);
    ShowReqMessageBox(text.c_str(), 0, 0);
}

// The draw mode option follows the new project's draw mode: set when its mode
// shows storyboard slots and is not the table's default mode.
void UpdateDrawModeOption(const ProjektInfo* pi) {
    const ProgramSettings settings = ProgramSettingsSnapshot();
    // The first mode with bit 0x4 counts as the default. If none has it, -1 stays, which equals no
    // valid mode, and bit 0x100 alone decides below.
    int32_t defaultMode = -1;
    for (int32_t m = 0; m < 4; ++m) {
        if ((settings.DrawModeTable[m] & 0x4) != 0) {
            defaultMode = m;
            break;
        }
    }
    uint32_t options = GetDrawModeOptions();
    const int32_t mode = pi->pi_DrawMode;
    if (mode >= 0 && mode <= 3 && mode != defaultMode && (settings.DrawModeTable[mode] & 0x100) != 0)
        options |= kDrawModeOptionSlots;
    else
        options &= ~kDrawModeOptionSlots;
    SetDrawModeOptions(options);
}

// Ties each list to its counter. It must run before any step that can fail, since DeleteProjekt
// walks these lists even for a half-built project.
void InitProjektLists(ProjektInfo* pi) {
    ListInit(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount);
    ListInit(&pi->pi_RangeList, &pi->pi_RangeCount);
    ListInit(&pi->pi_CursorList, &pi->pi_CursorCount);
    ListInit(&pi->pi_UndoPIList, &pi->pi_UndoCount);
    ListInit(&pi->pi_DspMarkerList, &pi->pi_DspMarkerCount);
    ListInit(&pi->pi_MasterList, &pi->pi_MasterCount);
    ListInit(&pi->pi_CopiedEntryList, &pi->pi_CopiedEntryCount);
    ListInit(&pi->pi_TemplateList, &pi->pi_TemplateCount);
    ListInit(&pi->pi_MidiProjects, &pi->pi_MidiProjectCount);
}

// Fails the half-built project: files of a disk project that was not to be
// loaded stay where they are.
ProjektInfo* FailCreation(ProjektInfo* pi, uint32_t options) {
    // The flag has to be set before DeleteProjekt, which tests it just before it deletes the noted
    // files.
    if ((options & CPO_NO_LOAD) != 0 && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0) pi->pi_Flags |= PI_FLAG_KEEP_FILES;
    DeleteProjekt(pi);
    return nullptr;
}

}  // namespace

int32_t GetDefaultSampleRate() { return 48000; }

void SetTrackNumber(SampleInfo* si, int32_t number) {
    if (si != nullptr) si->si_TrackNumber = number;
}

// Name and folder must both match, without regard to case. Only the wave project list is searched,
// so a project kept out of that list is not found.
ProjektInfo* FindWaveProjektByParams(const ProjektParams* params) {
    SampleBase* root = GetSampleBase();
    if (params == nullptr || root == nullptr) return nullptr;
    const char* name = params->pp_FileName != nullptr ? params->pp_FileName : "";
    const char* folder = params->pp_DirName != nullptr ? params->pp_DirName : "";
    for (auto* pi = ListFirstAs<ProjektInfo>(&root->sb_ProjektList); pi != nullptr; pi = ListNextAs(pi)) {
        if (plat::EqualsNoCase(pi->pi_FileName, name) && plat::EqualsNoCase(pi->pi_DirName, folder)) return pi;
    }
    return nullptr;
}

void SetProjectSavedFlag(ProjektInfo* pi, int32_t value) {
    if (pi != nullptr) pi->pi_Saved = value;
}

bool IsProjectSaved(const ProjektInfo* pi) { return pi != nullptr && pi->pi_Saved != 0; }

// Checks come first and building second. Up to the allocation a refusal simply returns null; after
// it each failure goes through FailCreation, which has DeleteProjekt undo whatever exists by then.
// The record joins its root list before its tracks are made, so other code can meet it there
// unfinished.
ProjektInfo* CreateProjekt(ProjektParams* params, uint32_t options) {
    SampleBase* root = GetSampleBase();
    if (params == nullptr || root == nullptr) return nullptr;
    // The parameters are the caller's: work on a copy of them.
    ProjektParams p = *params;
    // Title projects take the wave project's road (media list, no mixer).
    const bool wave = p.pp_Type == PI_TYPE_WAVE || p.pp_Type == PI_TYPE_TITLE;
    if (!wave && p.pp_Type != PI_TYPE_VIRTUAL) {
        TraceLevel(5, "CreateProjekt: unknown project type %d\n", p.pp_Type);
        return nullptr;
    }
    // A negative count becomes 0, which gives a project without tracks and is not an error.
    const int32_t trackCount = p.pp_TrackCount > 0 ? p.pp_TrackCount : 0;

    if ((p.sp_Flags & PI_CREATE_DISK) != 0 && FindWaveProjektByParams(&p) != nullptr) {
        ShowAlreadyOpen(p);
        return nullptr;
    }
    // Only new files need room: a project opened on existing data skips the question. The user can
    // refuse here, and then nothing has been built yet.
    if (wave && (p.sp_Flags & PI_CREATE_DISK) != 0 && (p.sp_Flags & PI_CREATE_EXISTING) == 0 &&
        !CheckDiskSpaceForProjekt(nullptr, &p, 1, 1)) {
        return nullptr;
    }
    // The flags are replaced as a whole and not merely extended, so whatever else the caller set
    // is dropped for a virtual project.
    if (!wave && (p.sp_Flags & PI_CREATE_VIRTUAL) == 0) p.sp_Flags = PI_CREATE_VIRTUAL;
    // Kept apart because the track loop overwrites p.sp_Flags, while later steps still ask how the
    // project was to be created.
    const uint32_t flags = p.sp_Flags;

    // Names that do not fit their fields are refused before anything is built.
    const char* fileName = p.pp_FileName != nullptr ? p.pp_FileName : "";
    const char* dirName = p.pp_DirName != nullptr ? p.pp_DirName : "";
    if (std::strlen(fileName) >= kProjektPathSize || std::strlen(dirName) >= kProjektPathSize) {
        TraceLevel(5, "CreateProjekt: name or folder too long\n");
        return nullptr;
    }

    auto* pi = static_cast<ProjektInfo*>(TrackedAlloc(sizeof(ProjektInfo), kProjektInfoMemType));
    if (pi == nullptr) return nullptr;
    InitProjektLists(pi);

    pi->pi_Periods = p.pp_Rate;
    pi->pi_Type = p.pp_Type;
    pi->pi_GridMode = 6;
    pi->pi_CurrentView = 0;
    pi->pi_CurveTrack = -1;
    pi->pi_UndoPos = 0;
    pi->pi_View = nullptr;
    pi->pi_BarMeasures[0] = 4;
    pi->pi_BarMeasures[1] = 4;
    pi->pi_GridDivision = 4;
    pi->pi_BPM = 120.0;
    pi->pi_TickResolution = 96;
    pi->pi_Created = 1;
    pi->pi_ViewState = 1;
    // All view slots get the full track range, although pi_ViewCount starts at 1, so a view added
    // later has valid limits.
    for (int32_t v = 0; v < kProjektViewCount; ++v) {
        pi->pi_ViewFirstTrack[v] = 0;
        pi->pi_ViewEndTrack[v] = trackCount;
    }
    pi->pi_ViewCount = 1;
    pi->pi_SourceValues[0] = pi->pi_SourceValues[1] = -1;
    pi->pi_StyleValue = -1;
    pi->pi_DspValue = -1;
    pi->pi_KeyNumber = -1;
    pi->pi_KeySecond = -1;
    pi->pi_BeatRefId = pi->pi_BeatRefKey = pi->pi_BeatOffset = -1;
    pi->pi_RealtimeStretchFactor = 1.0;
    pi->pi_DefaultBits = 16;
    pi->pi_BytesPerSample = BytesPerSampleForBits(p.sp_Bits);
    pi->pi_CreationTime = pi->pi_ModifyTime = static_cast<int64_t>(std::time(nullptr));
    // This value decides later whether NoteProjektFilesBeforeDelete may list the channel files for
    // deletion. It has to remember the "existing" bit, which the next line removes from
    // pi_CreateFlags.
    pi->pi_NewProjekt = (flags & PI_CREATE_EXISTING) == 0 ? 1 : 0;
    pi->pi_CreateFlags = flags & ~PI_CREATE_EXISTING;
    pi->pi_Flags = 0;
    pi->pi_BPMRaster = 0.0f;
    SetProjectSavedFlag(pi, 0);

    int32_t keptSize = 0;
    if (wave) {
        pi->pi_WaveMark = 1;
        pi->pi_RasterOn = 0;
        pi->pi_RasterUnit = 3;
        // The unit is one beat: at 44100 Hz and 120 BPM it is 44100 x 60 / 120 = 22050 samples.
        pi->pi_SamplesPerUnit = pi->pi_Periods * 60.0 / pi->pi_BPM;
        if ((p.pp_ListFlags & PP_LIST_NOT_IN_PROJEKTLIST) == 0)
            ListAddTail(&root->sb_ProjektList, &pi->pi_Node, &root->sb_ProjektCount, kListLockGlobal);
    } else {
        pi->pi_ShiftBits = 0;
        // This stays only if the settings hold no positive frame rate; otherwise the unit is set
        // to one video frame further down.
        pi->pi_SamplesPerUnit = 1000.0;
        pi->pi_RasterUnit = 1;
        pi->pi_RasterOn = 1;
        ListAddTail(&root->sb_PLProjektList, &pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
        pi->pi_StyleIndex = static_cast<int32_t>(p.pp_StyleIndex);
        pi->pi_Style = ProjectServices().GetStyleTableEntry(p.pp_StyleIndex);
        // The caller's size is set aside because p, which CreateSample receives, is about to carry
        // the short starting length. It goes into pi_Size once the tracks exist.
        keptSize = p.sp_Size;
        p.sp_Size = 10;  // every track starts with 10 samples
    }

    CopyName(pi->pi_FileName, sizeof pi->pi_FileName, fileName);
    CopyName(pi->pi_OrigFileName, sizeof pi->pi_OrigFileName, fileName);
    CopyName(pi->pi_DirName, sizeof pi->pi_DirName, dirName);
    // Projects with these extensions take over the shift bits of the current project. Without a
    // current project the 0 set above remains.
    if (!wave && (EndsWithName(fileName, ".PRV") || EndsWithName(fileName, ".TAK") || EndsWithName(fileName, ".AFX"))) {
        if (ProjektInfo* current = ProjectServices().GetCurrentPI()) pi->pi_ShiftBits = current->pi_ShiftBits;
    }

    for (int32_t i = 0; i < trackCount; ++i) {
        // CreateSample receives p by address. Setting the flags on each pass gives every track the
        // same ones, whatever the previous pass left there.
        if (!wave) p.sp_Flags = kVirtualTrackFlags;
        char name[kProjektPathSize];
        if (!MakeSampleFileName(dirName, fileName, i, name, sizeof name, p.sp_Flags, trackCount, nullptr, nullptr))
            return FailCreation(pi, options);
        SampleInfo* si = CreateSample(pi, &p, name, (options & CPO_NO_LOAD) == 0 ? 1 : 0);
        if (si == nullptr) return FailCreation(pi, options);
        // The track joins the list before its overviews are attached, so that a failure from here
        // on lets DeleteProjekt release it with the others.
        ListAddTail(&pi->pi_SampleInfoList, &si->si_Node, &pi->pi_SampleInfoCount, kListLockGlobal);
        si->si_Rate = pi->pi_Periods;
        SetTrackNumber(si, i);
        // Read after CreateSample, so any change that call makes to the flags counts for the
        // choice below.
        const uint32_t channelFlags = p.sp_Flags;
        // MIDI, picture and title are ruled out only when their flag stands alone, as these are
        // comparisons of the whole value. Video is ruled out as soon as its bit is set.
        const bool material = channelFlags != SI_FLAG_MIDI && channelFlags != SI_FLAG_PICTURE &&
                              channelFlags != SI_FLAG_TITLE &&
                              (channelFlags & SI_FLAG_VIDEO) == 0;
        // Either side can switch overviews off: the caller for this one project, or the program's
        // options for all of them.
        if (wave && material && (options & CPO_NO_OVERVIEWS) == 0 &&
            (GetProjektCreateOptions() & kProjektOptionNoOverviews) == 0) {
            char path[kProjektPathSize];
            if (!MakeChannelFilePath(dirName, fileName, i, path, sizeof path, false))
                return FailCreation(pi, options);
            const uint32_t overviewOptions =
                ((flags & PI_CREATE_EXISTING) != 0 ? 0x10u : 0u) | (options & CPO_NO_LOAD);
            if (AttachOverviewSamples(pi, si, &p, path, overviewOptions, 0) == 0) return FailCreation(pi, options);
        }
        si->si_ProjectValue = -1;
    }

    if (wave) {
        InitMarkerSubRecord(pi);
        pi->pi_Size = p.sp_Size;
        if ((pi->pi_CreateFlags & PI_CREATE_VIDEO_DESCRIPTION) != 0) LoadVideoDescriptionFile(pi, nullptr, nullptr);
    } else {
        InitProjectMixer(pi);
        // The master record goes into a list of its own, so walks over pi_SampleInfoList and its
        // count cover the tracks alone.
        if ((options & CPO_NO_MASTER_TRACK) == 0) {
            CreateMasterMixerChannel(pi, -1);
            InitMasterAudioFX(pi);
            SampleInfo* master = CreateSample(pi, &p, "Master", (options & CPO_NO_LOAD) == 0 ? 1 : 0);
            if (master == nullptr) return FailCreation(pi, options);
            ListAddTail(&pi->pi_MasterList, &master->si_Node, &pi->pi_MasterCount, kListLockGlobal);
            master->si_Rate = pi->pi_Periods;
        }
        pi->pi_Size = keptSize;
    }

    // This is an exact comparison: a project with any further flag, such as the one for existing
    // data, is not saved at this point.
    if (flags == PI_CREATE_DISK) {
        ResetProjectViews(pi);
        ProjectServices().SaveProjekt(pi);
    }

    if (!wave) {
        const ProgramSettings settings = ProgramSettingsSnapshot();
        pi->pi_Res[0] = settings.ResX;
        pi->pi_Res[1] = settings.ResY;
        pi->pi_AspectRatio = settings.AspectRatio;
        pi->pi_FrameRate = settings.FrameRate;
        if (settings.SpecialPictureAdaption != 0) pi->pi_VideoFlags |= PI_VIDEO_SPECIAL_PICTURE_ADAPTION;
        pi->pi_AntiCropOn = settings.AntiCroppingShowFrame != 0 ? 1 : 0;
        for (int k = 0; k < 4; ++k) pi->pi_AntiCrop[k] = settings.AntiCroppingPercent[k];

        pi->pi_EngineValue = root->sb_EngineValue;
        if (settings.PlayLoop == 0)
            pi->pi_DisplayFlags |= PI_DISPLAY_NO_LOOP;
        else
            pi->pi_DisplayFlags &= ~PI_DISPLAY_NO_LOOP;
        SetTimeDisplayFormat(pi, 3);
        // The unit becomes one video frame: 48000 Hz at 25 frames per second gives 1920 samples.
        if (pi->pi_FrameRate > 0.0) pi->pi_SamplesPerUnit = pi->pi_Periods / pi->pi_FrameRate;
        if ((options & CPO_KEEP_DRAW_MODE_OPTION) == 0) UpdateDrawModeOption(pi);
    }

    ResetProjectViews(pi);
    pi->pi_Positions[0] = pi->pi_Positions[1] = -1;
    pi->pi_ExtraText[0] = '\0';
    for (int32_t s = 0; s < kProjektNameSlotCount; ++s) {
        pi->pi_NameSlots[s].pns_Number = s;
        pi->pi_NameSlots[s].pns_Name[0] = '\0';
    }
    return pi;
}

// Without a template the current project serves as one. A template with no tracks counts as none
// for the figures, which then come from the program settings.
ProjektInfo* CreateProjektLike(const char* name, ProjektInfo* templ) {
    if (templ == nullptr) templ = ProjectServices().GetCurrentPI();
    const char* projectName = name != nullptr ? name : "";
    if (std::strlen(projectName) >= kProjektPathSize) return nullptr;
    const ProgramSettings settings = ProgramSettingsSnapshot();
    // This copy must live until CreateProjekt returns, since p.pp_DirName points into it.
    const std::string folder = settings.ssb_PlayListDirectory;

    ProjektParams p;
    p.Init();
    p.pp_TrackCount = settings.TrackNumber;
    p.pp_FileName = projectName;
    p.pp_DirName = folder.c_str();
    p.sp_Size = GetDefaultSampleRate();
    p.sp_Flags = PI_CREATE_VIRTUAL;
    p.sp_Bits = 16;
    int32_t drawMode = settings.DrawMode;
    int32_t defaultBits = 16;
    if (templ != nullptr && templ->pi_SampleInfoCount > 0) {
        p.pp_TrackCount = templ->pi_SampleInfoCount;
        p.pp_Type = templ->pi_Type;
        p.pp_Rate = templ->pi_Periods;
        // As many samples as the rate, hence one second: 44100 at 44100 Hz.
        p.sp_Size = templ->pi_Periods;
        if (auto* first = ListFirstAs<SampleInfo>(&templ->pi_SampleInfoList)) p.sp_Bits = first->si_Bits;
        drawMode = templ->pi_DrawMode;
        defaultBits = templ->pi_DefaultBits;
    }
    // The draw mode is only entered after creation. The option therefore keeps CreateProjekt from
    // adjusting the program's draw mode option to a mode that is not final yet.
    ProjektInfo* pi = CreateProjekt(&p, CPO_KEEP_DRAW_MODE_OPTION);
    if (pi != nullptr) {
        pi->pi_DefaultBits = defaultBits;
        pi->pi_DrawMode = drawMode;
    }
    return pi;
}

// Takes a project down in order of dependence: dialogs and saving while it is complete, then mixer
// and effects, tracks and lists, files, and at last the record. It also serves half-built projects
// from FailCreation and calls itself for the MIDI projects held by a virtual one. The pointer is
// invalid afterwards.
void DeleteProjekt(ProjektInfo* pi) {
    if (pi == nullptr) {
        InternalError("No PI in DeleteProjekt", "Intern_PI", 152);
        return;
    }
    SampleBase* root = GetSampleBase();
    IProjectServices& host = ProjectServices();
    const bool wave = pi->pi_Type == PI_TYPE_WAVE || pi->pi_Type == PI_TYPE_TITLE;
    const bool virt = pi->pi_Type == PI_TYPE_VIRTUAL;
    const bool diskWave = wave && (pi->pi_CreateFlags & PI_CREATE_DISK) != 0;

    host.DestroyProjektToolTip(pi);
    if (virt && (pi->pi_Flags2 & PI_FLAG2_MULTICAM) != 0) host.LeaveMulticamMode(pi);
    // Read now because the page cache test at the end needs it after the record has been freed.
    const bool subProjekt = (pi->pi_VideoFlags & PI_VIDEO_SUB_PROJEKT) != 0;
    host.CloseDynamicFxDialogFor(pi, nullptr);

    // Saving must come before the channels are released below. A project that has no channels is
    // not saved.
    if (diskWave && pi->pi_SampleInfoCount > 0) host.SaveProjekt(pi);

    CloseSurroundPanners(pi, 1);
    FreeMixerObject(pi);
    FreeMasterMixerChannel(pi, 1);
    if (virt) FreeMasterAudioFX(pi);
    ReleaseTrackEffectResources(pi, 0, 0);
    host.ReleaseProjektMediaState(pi);
    if (virt) FreeProjectMixer(pi);
    // Sent while the track records still exist, so a receiver can still look at them.
    BroadcastProjectEvent(pi, nullptr, 1, 0);

    // What others hold in the tracks goes back before the tracks do.
    RunProjektTracksReleaseHooks(pi);
    // Channels and tracks. The files that this project created are noted
    // before their records go, so that only those can be deleted below.
    ProjektFileNotes files = NoteProjektFilesBeforeDelete(pi);
    // Each record leaves the list before it is deleted, so the list never holds a freed one.
    while (ListNode* n = ListRemoveHead(&pi->pi_SampleInfoList, &pi->pi_SampleInfoCount, kListLockGlobal))
        DeleteOneSample(pi, reinterpret_cast<SampleInfo*>(n));

    while (ListNode* n = ListRemoveHead(&pi->pi_MasterList, &pi->pi_MasterCount, kListLockGlobal))
        DeleteSample(pi, reinterpret_cast<SampleInfo*>(n));
    // TrackedFree is given the size along with the pointer, so both are cleared together.
    if (pi->pi_MidiArray != nullptr) {
        TrackedFree(pi->pi_MidiArray, pi->pi_MidiArraySize, kMidiBufferMemType);
        pi->pi_MidiArray = nullptr;
        pi->pi_MidiArraySize = 0;
    }
    if (pi->pi_WorkBuffer != nullptr) {
        TrackedFree(pi->pi_WorkBuffer, kProjektWorkBufferBytes, kProjektInfoMemType);
        pi->pi_WorkBuffer = nullptr;
    }
    FreeDspMarkerList(&pi->pi_DspMarkerList, &pi->pi_DspMarkerCount);
    while (ListNode* n = ListRemoveHead(&pi->pi_CopiedEntryList, &pi->pi_CopiedEntryCount, kListLockGlobal))
        FreePlayListEntryHeldBy(reinterpret_cast<PlayListEntry*>(n), nullptr);
    // Ranges, the colour word, cursor entries, template placeholders and undo
    // snapshots are given back by the parts that keep them.
    ReleaseProjectParts(pi);
    // Cleared once ranges and cursor entries have been given back, so that neither field can name
    // a released record.
    pi->pi_RangeInfo.ri_Range = nullptr;
    pi->pi_FocusCursor = nullptr;

    // A project is in its root list only while loaded (a wave project made
    // with the list flag 0x10 and a sub-project are in none).
    if (root != nullptr && !subProjekt) {
        // ListRemove is not told which list it works on beyond the counter. For a project that is
        // in no list it would lower a count that never included it, so membership is checked
        // first.
        if (wave && ListHolds(&root->sb_ProjektList, pi))
            ListRemove(&pi->pi_Node, &root->sb_ProjektCount, kListLockGlobal);
        else if (virt && ListHolds(&root->sb_PLProjektList, pi))
            ListRemove(&pi->pi_Node, &root->sb_PLProjektCount, kListLockGlobal);
    }

    // By now the channel records are gone, and the paths come from the notes taken earlier.
    // PI_FLAG_KEEP_FILES is how FailCreation holds on to files.
    if (diskWave && (pi->pi_Flags & PI_FLAG_KEEP_FILES) == 0) DeleteCreatedProjektFiles(files);

    if (virt) {
        while (ListNode* n = ListRemoveHead(&pi->pi_MidiProjects, &pi->pi_MidiProjectCount, kListLockGlobal)) {
            // The test keeps a list that names the project itself from deleting it a second time.
            if (n != &pi->pi_Node) DeleteProjekt(reinterpret_cast<ProjektInfo*>(n));
        }
    }

    FreeMarkerSubRecord(pi);
    for (void*& p : pi->pi_ArrangerData) p = nullptr;
    if (virt) {
        RefreshProjectBinWindows();
        if ((pi->pi_State & PI_STATE_NO_RECENT_FILE) == 0) {
            // Folder and name can each be almost kProjektPathSize long, hence the double size. A
            // project whose file does not exist, such as one never saved, is not offered as a
            // recent file.
            char path[kProjektPathSize * 2];
            if (GetProjektFullPath(pi, path, sizeof path) && ProjektFileExists(path)) host.AddToRecentFileList(path);
        }
    }

    for (ProjektNameSlot& slot : pi->pi_NameSlots) slot.pns_Name[0] = '\0';
    // Nothing may name the record once it is freed: a project made later at
    // the same address would pass for it.
    if (root != nullptr && root->sb_CurrentWaveProjekt == pi) root->sb_CurrentWaveProjekt = nullptr;
    // The hooks still receive a valid record. After the free that follows, pi must not be used
    // again.
    RunProjektReleaseHooks(pi);
    TrackedFree(pi, sizeof(ProjektInfo), kProjektInfoMemType);

    // With no project left, the page cache shrinks back to its two pages.
    if (root != nullptr && !subProjekt && ListIsEmpty(&root->sb_ProjektList) && ListIsEmpty(&root->sb_PLProjektList)) {
        // ListRemoveHead lowers the count through the pointer it is given, so a cache of five
        // pages loses three.
        while (root->sb_PageCount > 2) {
            ListNode* page = ListRemoveHead(&root->sb_PageList, &root->sb_PageCount, kListLockGlobal);
            // Ends the loop if the list runs empty while the count still says otherwise.
            if (page == nullptr) break;
            FreePageRecord(reinterpret_cast<PageEntry*>(page));
        }
    }
}
