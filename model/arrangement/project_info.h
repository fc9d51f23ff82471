#pragma once
// The record of one open project and its creation parameters. A project is a
// wave project (type 1: one audio file, one SampleInfo per channel) or a
// virtual project (type 2: an arrangement whose tracks are SampleInfo records
// holding objects). The same record, with most fields copied, is an undo
// snapshot. Text fields are zero-terminated character buffers.

#include <cstddef>
#include <cstdint>

#include "core/memory/node_list.h"
#include "model/arrangement/sample_info.h"
#include "model/records/mixer_settings.h"

struct MarkerListEntry;
struct RangeListEntry;

inline constexpr int32_t kProjektInfoMemType = 7;
inline constexpr int32_t kMidiBufferMemType = 16;
inline constexpr int32_t kProjektWorkBufferBytes = 9600;   // counted as type 7
inline constexpr int32_t kProjektPathSize = 260;
inline constexpr int32_t kProjektViewCount = 3;
inline constexpr int32_t kProjektNameSlotCount = 8;
inline constexpr int32_t kProjektNameSlotSize = 44;
inline constexpr int32_t kTempoKeyTextSize = 30;
inline constexpr int32_t kTempoPatchTextSize = 32;
inline constexpr int32_t kProjectInfoTextCount = 9;
inline constexpr int32_t kProjectInfoTextSize = 401;    // 400 bytes and the terminating zero

// pi_Type
inline constexpr int32_t PI_TYPE_WAVE = 1;
inline constexpr int32_t PI_TYPE_VIRTUAL = 2;
// A title's media project: made and freed like a wave project, its one
// track of title material holding no samples.
inline constexpr int32_t PI_TYPE_TITLE = 16;

// pi_CreateFlags (the sample flags of the creation parameters)
inline constexpr uint32_t PI_CREATE_DISK = 0x2;
inline constexpr uint32_t PI_CREATE_EXISTING = 0x4;          // cleared in pi_CreateFlags
inline constexpr uint32_t PI_CREATE_VIDEO_DESCRIPTION = 0x10;
inline constexpr uint32_t PI_CREATE_VIRTUAL = 0x8000000;

// pi_DisplayFlags
inline constexpr uint32_t PI_DISPLAY_NO_LOOP = 0x8;
inline constexpr uint32_t PI_DISPLAY_VIEW_OBJECTS = 0x80;

// pi_Flags
inline constexpr uint32_t PI_FLAG_MARKERS_LOCKED = 0x400;
inline constexpr uint32_t PI_FLAG_KEEP_FILES = 0x1000;

// pi_Flags2
inline constexpr uint32_t PI_FLAG2_OVERVIEW_VIEW = 0x1;     // view 1 is a timeline overview under a storyboard view 0
inline constexpr uint32_t PI_FLAG2_NO_DVD_AUDIO = 0x20000;  // passed over by the disc audio track functions
inline constexpr uint32_t PI_FLAG2_MULTICAM = 0x800000;     // multicam mode: the one bit every part reads

// The project's scroll bar records (pi_ScrollBars): the vertical bar of view
// v is entry v, its horizontal bar entry v + kProjektViewCount.
inline constexpr int32_t kScrollBarCount = 2 * kProjektViewCount;
// The view buttons of each view (pi_ViewButtons), in drawing order.
enum ViewButton : int32_t {
    kViewButtonScrollLeft,
    kViewButtonScrollRight,
    kViewButtonScrollUp,
    kViewButtonScrollDown,
    kViewButtonVerticalZoomIn,
    kViewButtonVerticalZoomOut,
    kViewButtonHorizontalZoomIn,
    kViewButtonHorizontalZoomOut,
    kViewButtonCount
};

// A saved state of view 0 (pi_SavedViewStates): the first track's scale
// values and header width, and the view's window of tracks. A state with
// StartSample >= EndSample is empty.
struct SavedViewState {
    int32_t TopValue;
    int32_t BottomValue;
    int32_t StartSample;
    int32_t EndSample;
    int32_t HeaderWidth;
    int32_t FirstTrack;  // first visible track
    int32_t EndTrack;    // one past the last visible track
};
static_assert(sizeof(SavedViewState) == 7 * sizeof(int32_t));
inline constexpr int32_t kSavedViewStateCount = 3;

// pi_VideoFlags
inline constexpr uint32_t PI_VIDEO_SUB_PROJEKT = 0x8;
inline constexpr uint32_t PI_VIDEO_SPECIAL_PICTURE_ADAPTION = 0x100;
inline constexpr uint32_t PI_VIDEO_FOLDER_SETTINGS = 0x7000;
inline constexpr uint32_t PI_VIDEO_FOLDER_ON_REQUEST = 0x10000;
inline constexpr uint32_t PI_VIDEO_DISC_MAKER = 0x20000;
inline constexpr uint32_t PI_VIDEO_KEEP_CHANGE_COUNT = 0x40000;
inline constexpr uint32_t PI_VIDEO_NEW_OPTION1 = 0x80000;
inline constexpr uint32_t PI_VIDEO_NEW_OPTION2 = 0x100000;
inline constexpr uint32_t PI_VIDEO_NEW_OPTION3 = 0x200000;
inline constexpr uint32_t PI_VIDEO_BIN = 0x400000;
// (Multicam mode is PI_FLAG2_MULTICAM of pi_Flags2.)

// pi_State
inline constexpr uint32_t PI_STATE_NO_FIXUP = 0x1;
inline constexpr uint32_t PI_STATE_SNAPSHOT_TAKEN = 0x8;
inline constexpr uint32_t PI_STATE_CLOSE_WITH_MARKED = 0x400;
inline constexpr uint32_t PI_STATE_MARKED = 0x800;
inline constexpr uint32_t PI_STATE_NO_RECENT_FILE = 0x20000;
inline constexpr uint32_t PI_STATE_KEEP_OPEN = 0x40000;
inline constexpr uint32_t PI_STATE_CHANGED = 0x80080000;

// The range selection: kept equal to the START and END cursor positions.
struct RangeInfo {
    int32_t ri_Left;
    int32_t ri_Right;
    RangeListEntry* ri_Range;   // current range entry
    int32_t ri_Reserved[4];
    // The vertical bounds in the value units of the view rectangles: a wave
    // project's range may cover part of the height (ordered after a mouse action).
    int32_t ri_Upper;
    int32_t ri_Lower;
};

struct ProjektNameSlot {
    int32_t pns_Number;
    char pns_Name[kProjektNameSlotSize];
};

// The arranger's marker sub-record of a wave project.
struct MarkerSubRecord {
    int32_t msr_Values[2];      // 1, 1 when set up
    int32_t msr_Default;
    NodeList msr_List1;
    int32_t msr_Count1;
    NodeList msr_List2;
    int32_t msr_Count2;
};

struct ProjektInfo {
    ListNode pi_Node;  // in sb_ProjektList, sb_PLProjektList, a pi_UndoPIList or a pi_MidiProjects list
    char pi_FileName[kProjektPathSize];
    NodeList pi_SampleInfoList;         // tracks or channels, in track order
    int32_t pi_SampleInfoCount;
    NodeList pi_MasterList;             // the master track "Master" of a virtual project
    int32_t pi_MasterCount;
    NodeList pi_RangeList;
    int32_t pi_RangeCount;
    NodeList pi_CursorList;
    int32_t pi_CursorCount;
    MarkerListEntry* pi_FocusCursor;
    NodeList pi_UndoPIList;             // snapshots, newest first
    int32_t pi_UndoCount;
    int32_t pi_UndoPos;                 // snapshot the project shows; 0 = newest
    int32_t pi_ViewFirstTrack[kProjektViewCount];
    int32_t pi_ViewEndTrack[kProjektViewCount];
    int32_t pi_ViewCount;
    int32_t pi_CurrentView;             // negative counts as 0
    int32_t pi_CurveTrack;              // the track the curve commands act on; -1 none
    int32_t pi_DrawMode;
    uint32_t pi_Flags2;                 // PI_FLAG2_*
    // Laid out by the arranger window: the scroll bars (their ranges in the
    // scale values) and the eight view buttons of every view.
    ViewRect pi_ScrollBars[kScrollBarCount];
    ViewRect pi_ViewButtons[kProjektViewCount][kViewButtonCount];
    SavedViewState pi_SavedViewStates[kSavedViewStateCount];
    uint8_t pi_RedrawAllTracks;         // set when every track is marked for a full redraw
    int32_t pi_WaveMark;                // 1 wave project, 0 virtual project
    int32_t pi_Created;                 // 1 after creation
    int32_t pi_Size;                    // length in samples at pi_Periods
    int32_t pi_BytesPerSample;
    int32_t pi_Type;
    uint32_t pi_CreateFlags;
    int32_t pi_Periods;                 // sample rate
    int32_t pi_BarMeasures[2];
    double pi_BPM;
    double pi_BPMInitial;
    double pi_BPMAdaptRealtime;
    double pi_BPMMultipleToVIP;
    int32_t pi_TickResolution;          // 96
    double pi_SamplesPerUnit;
    int32_t pi_WaveValue;               // 0 for wave projects
    float pi_BPMRaster;
    int32_t pi_RasterOn;
    int32_t pi_RasterUnit;
    int32_t pi_GridDivision;
    int32_t pi_GridMode;                // 6 musical grid
    int32_t pi_GridShown;               // 1 once a grid command ran: a grid toggle redraws only then
    uint32_t pi_DisplayFlags;
    uint32_t pi_PlayMode;               // the play unit's play mode word; 0 at creation
    char pi_DirName[kProjektPathSize];
    RangeInfo pi_RangeInfo;
    // The range as the last range command left it (or before the running
    // mouse action); copied whole.
    RangeInfo pi_LastRangeInfo;
    int32_t pi_ChangeCount;             // unsaved changes; 0 = saved
    int32_t pi_NewProjekt;
    uint32_t pi_Flags;
    uint32_t pi_VideoFlags;
    void* pi_View;                      // the document view showing the project, or null
    void* pi_FrameWnd;
    int32_t pi_ViewState;               // 1 at creation
    const void* pi_Style;
    int32_t pi_StyleIndex;
    int32_t pi_StyleValue;              // -1 at creation
    int64_t pi_CreationTime;            // seconds since 1970
    int64_t pi_ModifyTime;
    int32_t pi_ShiftBits;
    int32_t pi_Res[2];
    double pi_AspectRatio;
    double pi_FrameRate;
    int32_t pi_AntiCrop[4];             // left, top, right, bottom (percent)
    int32_t pi_AntiCropOn;
    // Music data.
    int32_t tuvo_Version;
    int32_t tuvo_BG;
    int32_t tuvo_FG;
    int32_t tuvo_BPM_Integer;
    int32_t tuvo_BPM_Fraction;
    int32_t tuvo_BarMeasures[2];
    int32_t tuvo_TsAlgoInfo;
    int32_t tuvo_BPM_Int_Patch_Tvk;
    int32_t tuvo_BPM_Frc_Patch_Tvk;
    int32_t tuvo_BPM_Int_Patch_Auto;
    int32_t tuvo_BPM_Frc_Patch_Auto;
    // The rest of the tempo record (tempo_info.h); the texts are
    // zero-terminated within their fields.
    int32_t tuvo_ReadMark;              // -1 before a file is read
    uint16_t tuvo_Reserved;
    char tuvo_KeyText[kTempoKeyTextSize];     // a single letter names the key
    char tuvo_SecondText[kTempoKeyTextSize];
    char tuvo_ThirdText[kTempoKeyTextSize];
    char tuvo_PatchText[kTempoPatchTextSize]; // goes with the kind-1 tempo
    int32_t pi_KeyNumber;               // from a one-letter key text: letter - 'A'; -1 none
    int32_t pi_KeyTransposition;        // semitones of that key
    int32_t pi_KeySecond;               // from the file name's last character; -1 none
    // The texts of the file's "INFO" list, in ProjectInfoText order.
    char pi_InfoTexts[kProjectInfoTextCount][kProjectInfoTextSize];
    uint8_t* pi_MidiArray;              // memory type 16
    int32_t pi_MidiArraySize;
    NodeList pi_MidiProjects;           // sub-projects held by a virtual project
    int32_t pi_MidiProjectCount;
    char pi_VolumeName[kProjektPathSize];
    MixerSettingsBlock pi_Mixer;
    uint32_t pi_State;
    char pi_OrigFileName[kProjektPathSize];
    char pi_OriginalFileNameForHDP[kProjektPathSize];
    char pi_ExtraText[kProjektPathSize];   // empty at creation
    char pi_SourceFileName[kProjektPathSize];
    int32_t pi_SourceValues[2];         // -1, -1 at creation
    int32_t pi_DefaultBits;             // 16
    char pi_ParentVideoFilePath[kProjektPathSize];
    char pi_RecordedAudioFilePath[kProjektPathSize];
    int32_t pi_WindowNumber;            // 1..99 among projects with one pi_OrigFileName
    int32_t pi_EngineValue;
    uint32_t pi_AudioNotes;             // what the audio engine told the log once for this project (kAudioNote*)
    NodeList pi_DspMarkerList;
    int32_t pi_DspMarkerCount;
    int32_t pi_DspValue;                // -1 at creation
    int32_t pi_Positions[2];            // -1, -1 at creation
    ProjektNameSlot pi_NameSlots[kProjektNameSlotCount];

    // Per-project state of other subsystems, created and released by them.
    void* pi_ToolTip;
    void* pi_VideoPlayState;
    void* pi_MulticamState;
    void* pi_FrameCaches;
    void* pi_MixerObject;
    void* pi_MasterMixerChannel;
    void* pi_ArrangerData[6];           // envelope and gadget data of the arranger
    MarkerSubRecord pi_MarkerSub;
    void* pi_PictureObjects;
    void* pi_VideoSession;
    void* pi_DrawDib;
    void* pi_VideoEngine;
    void* pi_MediaInfo;
    // The exporter of the export that runs on the project, with a reference of
    // its own (an IQZVideoExport of the export framework); null otherwise.
    void* pi_CurrentExporter;
    void* pi_pMasterAudioFXChains;      // the master audio effect chains, freed through their hook (object_records.h)
    int32_t pi_MasterAudioFXChainCount;
    MixerChannelRecord pi_MasterChannel;  // the master mixer channel: gains, EQ, meter slots
    void* pi_PreviewFrame;
    void* pi_LoadedLibrary;
    void* pi_InstrumentLibrary;
    char pi_InstrumentLibraryName[kProjektPathSize];
    void* pi_SoundtrackState;
    uint8_t* pi_WorkBuffer;             // kProjektWorkBufferBytes, type 7
    char* pi_DuplicatedText;
    NodeList pi_CopiedEntryList;
    int32_t pi_CopiedEntryCount;
    NodeList pi_TemplateList;           // template placeholder objects
    int32_t pi_TemplateCount;
    int32_t pi_SavedRange[2];           // range kept by the whole-project toggle
    int32_t pi_Saved;                   // written-to-a-file mark
    int32_t pi_DiscChangeCount;         // raised when the disc-relevant content changes
    int32_t pi_TimeDisplayFormat;
    int32_t pi_AutosaveIndex;           // number of the next numbered autosave backup, 0..9
    void* pi_ViewObjects[2];            // remembered objects of the views (PI_DISPLAY_VIEW_OBJECTS)
    // Beat reference of a loop of a source family (-1 none): loops of one
    // family dropped onto each other are aligned to a common beat offset.
    int32_t pi_BeatRefId;
    int32_t pi_BeatRefKey;
    int32_t pi_BeatOffset;
    // Fit of an imported loop to its arrangement's tempo (tempo_adaption.h).
    double pi_RealtimeStretchFactor;    // 1.0 none
    double pi_BeatOffsetDifference;     // samples to shift the loop's beat
    int32_t pi_TempoAdaptValue;
    // Arrangements: where the arranger drops new media, and its option bits
    // (PI_ADAPT_TO_EMPTY_ARRANGEMENT).
    int32_t pi_DropPosition;
    uint8_t pi_DropOptions;
    // The arranger's marked tracks: indexes of the first and the last one.
    int32_t pi_FirstMarkedTrack;
    int32_t pi_LastMarkedTrack;
    // The track the mixer, the track commands and the track menu address (0 at creation).
    int32_t pi_ActiveTrack;
    // The caption its windows show (project_caption_text.h); empty until built.
    char pi_Caption[kProjektPathSize];
};

// pi_DropOptions: imported loops are fitted to the tempo even when the
// arrangement has no audible object yet.
inline constexpr uint8_t PI_ADAPT_TO_EMPTY_ARRANGEMENT = 0x20;

// Creation parameters of a project: the sample parameters (size = project
// length in samples, flags = creation flags) followed by the project's own.
struct ProjektParams : SampleParams {
    int32_t pp_TrackCount;              // 1
    const char* pp_FileName;            // pi_FileName
    const char* pp_DirName;             // pi_DirName
    int32_t pp_Type;                    // PI_TYPE_VIRTUAL
    int32_t pp_ListFlags;               // 0x10: a wave project stays out of sb_ProjektList
    int32_t pp_Reserved;                // 1
    int32_t pp_Rate;                    // GetDefaultSampleRate()
    uint32_t pp_StyleIndex;
    double pp_Tempo;                    // 120.0
    int32_t pp_Ticks;                   // 384

    ProjektParams& Init();
};

inline constexpr int32_t PP_LIST_NOT_IN_PROJEKTLIST = 0x10;

// CreateProjekt options.
inline constexpr uint32_t CPO_NO_OVERVIEWS = 0x2;
inline constexpr uint32_t CPO_KEEP_DRAW_MODE_OPTION = 0x4;
inline constexpr uint32_t CPO_NO_LOAD = 0x8;        // channel data not loaded; files kept on failure
inline constexpr uint32_t CPO_NO_MASTER_TRACK = 0x40;

// The sample rate of new projects.
int32_t GetDefaultSampleRate();

// Creation and deletion.
ProjektInfo* CreateProjekt(ProjektParams* params, uint32_t options);
// A new virtual project named `name`, shaped like `templ` (null: the current project).
ProjektInfo* CreateProjektLike(const char* name, ProjektInfo* templ);
// Frees the project with everything it owns and unlinks it from its list.
void DeleteProjekt(ProjektInfo* pi);
ProjektInfo* FindWaveProjektByParams(const ProjektParams* params);
void SetTrackNumber(SampleInfo* si, int32_t number);
// Reads the video description file of a wave project made with
// PI_CREATE_VIDEO_DESCRIPTION through the installed loader: 1 when a
// description was read and kept, 0 otherwise (always 0 until the project
// files install their reader).
int LoadVideoDescriptionFile(ProjektInfo* pi, void* a, void* b);
// The reader of media projects' video description files, above the project
// records (the model's index installs the companion files' reader).
class IVideoDescriptionLoader {
public:
    virtual ~IVideoDescriptionLoader() = default;
    // 1 when a description was read and kept for the project; the default reads none.
    virtual int LoadVideoDescription(ProjektInfo* /*pi*/) { return 0; }
};
// Null puts the default back. The caller keeps ownership.
void SetVideoDescriptionLoader(IVideoDescriptionLoader* loader);

// The project's written-to-a-file mark.
void SetProjectSavedFlag(ProjektInfo* pi, int32_t value);
bool IsProjectSaved(const ProjektInfo* pi);

// Names and the change counter.
void SetProjektFileName(ProjektInfo* pi, const char* name);
const char* GetProjektName(const ProjektInfo* pi);
int32_t GetChangeCount(const ProjektInfo* pi);
void SetChangeCount(ProjektInfo* pi, int32_t value);
void MarkProjektChanged(ProjektInfo* pi);
void UnmarkProjektChanged(ProjektInfo* pi);

// Small tests and accessors.
bool IsShownProjekt(const ProjektInfo* pi);
bool IsPreviewProjekt(const ProjektInfo* pi);
bool IsTakeProjekt(const ProjektInfo* pi);
bool IsEffectProjekt(const ProjektInfo* pi);
bool IsSmartPreviewProject(const ProjektInfo* pi);
bool IsVideoWaveProjekt(const ProjektInfo* pi);
bool IsWavFileProjekt(const ProjektInfo* pi);
bool IsPlainWavFileProjekt(const ProjektInfo* pi);
bool IsMusicWavFileProjekt(const ProjektInfo* pi);
bool IsExternalWaveProjekt(const ProjektInfo* pi);
uint32_t GetProjektSampleFlags(const ProjektInfo* pi);
bool IsBinProjekt(const ProjektInfo* pi);
uint32_t IsDiscMakerProjekt(const ProjektInfo* pi);
SampleInfo* GetMasterTrack(ProjektInfo* pi);
struct PlayListEntry;
PlayListEntry* GetFirstMasterObject(ProjektInfo* pi);
// Folder and name joined (or a wave project's own channel file); false when
// empty or when it does not fit the buffer.
bool GetProjektFullPath(const ProjektInfo* pi, char* buffer, size_t bufferSize);
int32_t FindFreeWindowNumber(const char* origFileName);

