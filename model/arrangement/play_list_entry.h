#pragma once
// One object of an arrangement: a piece of media placed on a track at a time
// span. Times ("Zeit") are sample positions in the arrangement at the project
// rate; samples are positions in the media. The record comes zero-filled from
// the common entry pool (class 1) and owns the side records noted below.

#include <climits>
#include <cstdint>

#include "core/memory/eff_flags.h"
#include "core/memory/node_list.h"
#include "model/records/effect_count.h"

struct SampleInfo;
struct ProjektInfo;
struct PlaceHolderInfo;
struct ObjectFileChunks;
struct ObjectAttachment;

inline constexpr int32_t kPlayListEntryPoolClass = 1;
inline constexpr int32_t kPleNameSize = 32;
inline constexpr int32_t kPleSourceFileNameSize = 260;
inline constexpr int32_t kPleKeyingParamCount = 18;

// ple_Flags
inline constexpr uint32_t PLE_SELECTED = 0x01;
inline constexpr uint32_t PLE_SPLIT_PART = 0x10;
inline constexpr uint32_t PLE_LOOP_ON = 0x40;
inline constexpr uint32_t PLE_JOINED_NEXT = 0x80;
inline constexpr uint32_t PLE_JOINED_PREV = 0x100;
inline constexpr uint32_t PLE_WAS_SELECTED = 0x400;
inline constexpr uint32_t PLE_NEEDS_REDRAW = 0x800;
inline constexpr uint32_t PLE_MUTED = 0x20000;
inline constexpr uint32_t PLE_FOLLOWS_STRETCH = 0x1000000;
inline constexpr uint32_t PLE_DISABLED = 0x2000000;
// ple_MixFlags
inline constexpr uint32_t PLE_MIX_SILENT = 0x200;              // read nothing but silence yet (cleared by data)
inline constexpr uint32_t PLE_MIX_NO_END_FADE = 0x8000;
inline constexpr uint32_t PLE_MIX_NO_START_FADE = 0x10000;
inline constexpr uint32_t PLE_MIX_COSINE_START_FADE = 0x2000000;
inline constexpr uint32_t PLE_MIX_COSINE_END_FADE = 0x4000000;
// ple_Flags2
inline constexpr uint32_t PLE2_LINKED_PART = 0x10000;
inline constexpr uint32_t PLE2_LINKED_COPY = 0x80000;
inline constexpr uint32_t PLE2_SOUNDTRACK = 0x100000;
// ple_Flags3
inline constexpr uint32_t PLE3_COPY_CLEARED_SELECTION = 0x80000;
// ple_Flags4
inline constexpr uint32_t PLE4_BACKGROUND = 0x10000000;
// An object whose media a restore copied back from a backup disc (saved with
// the object; no other meaning is given to this bit).
inline constexpr uint32_t PLE4_RESTORED_FROM_DISC = 0x40000000;
// ple_Flags5: the object is kept out of the storyboard and its photo overview.
inline constexpr uint32_t PLE5_NOT_IN_STORYBOARD = 0x40000000;

// Effect ids with fixed meaning in ple_FXValues.
inline constexpr int32_t kFxIdXPos = 6;
inline constexpr int32_t kFxIdYPos = 7;
inline constexpr int32_t kFxIdWidth = 9;
inline constexpr int32_t kFxIdHeight = 10;
inline constexpr int32_t kFxIdReverse = 58;
inline constexpr int32_t kFxIdGeneralVfxPlugin = 109;

// Per MIDI channel overrides of a MIDI object (created on demand).
struct PleChannelTable {
    int8_t pct_Transpose[16];     // starts at ple_Transpose
    uint8_t pct_Channel[16];      // starts at the channel's own number
    uint8_t pct_Columns[3][16];   // 255 = no override
    uint8_t pct_Pairs[16][2];     // 255 = no override
    int16_t pct_Words[3];         // -1, -1, 0
    uint8_t pct_Last;             // 0
};

// The object's extra texts (both parts created on demand).
struct PleExtraTextsPart2 {
    char* pet_Text1;
    char* pet_Text2;
    int32_t pet_Value;
};
struct PleExtraTexts {
    char* pet_Text;
    PleExtraTextsPart2* pet_Part2;
};

// Where the arranger's timeline shows a video object's thumbnails in the view
// drawn last (kept in memory only, made again before every drawing of the
// object's track; a new object has none).
inline constexpr int32_t kPleThumbnailSlots = 32;
inline constexpr int32_t kPleThumbnailNoPixel = INT32_MIN;
struct PleThumbnails {
    int32_t pt_Count;                        // places in use
    int32_t pt_Width;                        // pixels of one thumbnail
    int32_t pt_Pixel[kPleThumbnailSlots];    // left edge from the object's left edge; kPleThumbnailNoPixel empty
    int64_t pt_Frame[kPleThumbnailSlots];    // media frame time (ms + 1) shown there; -1 empty
    double pt_Phase;                         // first grid place relative to the object, in media samples
    double pt_Step;                          // grid step it was placed with (samples)
};

struct PlayListEntry {
    ListNode ple_Node;                  // in the track's si_PlayListEntryList
    int32_t ple_Reserved0;
    SampleInfo* ple_SampleInfo;         // media; the object is one of its si_Users
    ProjektInfo* ple_Projekt;           // project that holds the media
    int32_t ple_StartSample;            // first media sample played
    int32_t ple_EndSample;              // media sample at the object's end
    int32_t ple_Loop;
    int32_t ple_LoopStart;
    int32_t ple_LoopEnd;
    int32_t ple_HotOffset;              // snap point inside the media; 0 = none
    int32_t ple_StartZeit;              // start in the arrangement
    int32_t ple_EndZeit;                // end in the arrangement
    int32_t ple_LowerLimit;             // -30000 at creation
    int32_t ple_UpperLimit;             // 30000 at creation
    char ple_Name[kPleNameSize];
    uint32_t ple_ForeColor;             // 0x6E0000 at creation
    uint32_t ple_BackColor;             // 0xFFFFFF at creation
    char ple_SourceFileName[kPleSourceFileNameSize];
    int32_t ple_StartOffset;            // start part overlapping the neighbour (transition)
    int32_t ple_EndOffset;
    int32_t ple_OrigLoopStart;          // before tempo stretching
    int32_t ple_OrigLoopEnd;
    int32_t ple_OrigStartSample;
    int32_t ple_OrigEndSample;
    uint64_t ple_ID;                    // unique, from the root record's counter
    uint32_t ple_Flags;
    uint32_t ple_Flags2;
    uint32_t ple_Flags3;
    int32_t ple_Reserved1;
    int32_t ple_GroupNumber;            // 1..59999; 0 none
    int32_t ple_SavedGroupNumber;
    int32_t ple_ChapterId;
    NodeList ple_CurveList;             // key-frame curves
    int32_t ple_CurveCount;
    CEffFlags ple_CurveFXFlags;         // curve of effect n switched on
    int32_t ple_Volume;                 // 0xFFFF = unity
    float ple_Pan;                      // -1 left .. +1 right; 0 centre
    int32_t ple_Reserved2;
    int32_t ple_StoredValue1;
    uint8_t ple_StoredBytes[2];
    int32_t ple_StoredValue2;
    float ple_BPM;                      // 120.0 at creation
    int32_t ple_Reserved3;
    double ple_StoredDouble;
    float ple_TempoFactor;              // used without a tempo/pitch effect
    int32_t ple_PartnerKind;            // 4: partner of a video/picture with the same chapter id
    int32_t ple_LinkNumber;
    int32_t ple_LinkNumber2;
    int32_t ple_LinkValues[2];          // -1, -1 at creation
    int32_t ple_LinkKind;
    int32_t ple_StoredValue3;
    int32_t ple_Reserved4;
    uint64_t ple_Reserved5;
    uint32_t ple_KeyingFlags;           // effect flag word A: keying and mix effects, grey, smooth titles
    uint32_t ple_Flags4;
    int32_t ple_Reserved6;
    int32_t ple_KeyingParams[kPleKeyingParamCount];
    CEffFlags ple_ActiveFXFlags;        // switched-on effects by flag number
    int32_t ple_FXValues[kEffectIdCount];  // current value per effect id
    uint32_t ple_GeometryFlags;         // bits 0..1: rotation in quarter turns
    int32_t ple_Reserved7[5];
    NodeList ple_RangeRecords;
    int32_t ple_RangeRecordCount;
    ObjectAttachment* ple_Attachments[3];  // attached records of the project files; [2] portrait effect
    int32_t ple_StoredValues4[2];
    void* ple_pEffectData;              // 3D/VFX effect data
    void* ple_VfxPluginInstance;
    void* ple_VfxPluginState;
    void* ple_ReservedPointer;
    int32_t ple_StoredValue5;
    NodeList ple_VideoPlugins;
    int32_t ple_VideoPluginCount;
    uint32_t ple_VideoPluginStages;     // summary of the chain's stage flags (low byte)
    uint8_t ple_VideoPluginPerFrame;    // chain recalculated for every frame
    int32_t ple_StoredWords1[3];        // first byte stored with the object
    uint8_t* ple_ColorTable;            // 768 bytes, memory class 38
    int32_t ple_StoredWords2[3];        // third stored with the object
    void* ple_BeatMarkers;
    int32_t ple_BeatMarkerCount;
    void* ple_Block48;                  // owned block of 48 bytes
    void* ple_InterfaceRef;             // reference-counted object; never shared by copies
    void* ple_pGeneralSynthiData;
    int32_t ple_CopiedValue;
    int32_t ple_Reserved8;
    void* ple_DirectXPluginData;
    char* ple_Album;                    // owned music tag texts; null when unset
    char* ple_Artist;
    char* ple_Title;
    int32_t ple_Transpose;              // semitones (MIDI)
    PleChannelTable* ple_ChannelTable;
    void* ple_SoundtrackRecord;         // created on demand by the music part
    void* ple_TempBitmap;
    void* ple_TempDC;
    int32_t ple_DrawWords[2];           // -1 after every copy
    int32_t ple_TempEndZeit;            // effective end after transitions
    int32_t ple_TempStartOffset;
    int32_t ple_TempEndOffset;
    int32_t ple_DrawCache[8];           // computed by the arranger when drawing
    PlaceHolderInfo* ple_PlaceHolder;   // reference-counted, shared between copies
    char* ple_Comment;                  // owned
    int32_t ple_StoredValue6;           // -1 at creation
    void* ple_PluginCurveKeys;          // owned key pairs of effect-109 curves
    PleExtraTexts* ple_ExtraTexts;
    int32_t ple_CollageSlot;            // 1-based collage slot; 0 none
    // Records of other subsystems, copied and freed through their hooks (object_records.h).
    void* ple_pTitleData;               // a title object's title data
    uint32_t ple_TitleTextFlags;        // title movement: 0x10 ticker, 0x20 roll, 0x40/0x80 reversed; 0 static
    uint32_t ple_TitleEditFlags;        // title background: 0x2000 black, 0x4000 white; bit 31 font smoothing
    void* ple_pAudioFXChains;           // the object's audio effect chains (slot 0 the main chain)
    int32_t ple_AudioFXChainCount;
    // Attributes the object files carry for the object model, unchanged.
    int32_t ple_Value3;
    int32_t ple_Value4;
    double ple_Value5;
    int32_t ple_Value6;
    int32_t ple_Value7;
    int32_t ple_Value8;
    int32_t ple_Value9;
    int32_t ple_Value10;
    int32_t ple_Value11;                // -1: the model computes its default
    int32_t ple_Value12;
    int8_t ple_ByteValues[2];
    uint8_t ple_Switch;                 // 0 or 1
    uint32_t ple_OldValue;
    uint32_t ple_ExtFlags;
    int32_t ple_AudioStream;            // -1 at creation: the media's own choice
    uint32_t ple_InstanceNumber;        // 0 none
    int32_t ple_LinkMaster;             // 1 on the leading object of a link group
    int32_t ple_ObjectType;
    ObjectFileChunks* ple_FileChunks;   // owned: chunks kept for their owners, or null
    // Written by the video engine's geometry.
    int32_t ple_SourceWidth;            // cached source size; 0 until measured
    int32_t ple_SourceHeight;
    uint32_t ple_OptionWord;            // bit 31: fit the media into the frame by its aspect
    uint32_t ple_EffectFlagsB;          // effect flag word B (0x2000 second RGB mode); 0 at creation
    uint32_t ple_EffectFlagsC;          // effect flag word C (0x1000 ghost, 0x2000 water); 0 at creation
    // Effects and features the user bypassed without losing their settings.
    CEffFlags ple_FXDisabled;
    uint32_t ple_FXDisabledFeatures;    // 0x10000000 mix level, 0x20000000 source correction, 0x80000000 plug-ins
    int32_t ple_FadeIn;                 // samples of fade-in after ple_StartZeit; 0 none
    int32_t ple_FadeOut;                // samples of fade-out before ple_TempEndZeit; 0 none
    // Kept in memory only, for the arranger's edits of transitions.
    uint32_t ple_ViewFlags;             // 0x400 transition pending, 0x2000 transition being edited
    uint8_t ple_TransitionEditState;    // follow modes while a transition entry is edited
    uint32_t ple_Flags5;                // PLE5_* (kept in memory; 0 at creation)
    // How the audio mixer plays the object (zero at creation: linear fades, centred).
    uint32_t ple_MixFlags;              // PLE_MIX_*
    int32_t ple_StartFadeShape;         // -100..100 (outside: clamped); 0 linear
    int32_t ple_EndFadeShape;
    float ple_Balance;                  // -1..1: > 0 lowers the left channel, < 0 the right
    uint32_t ple_TailWord;              // bit 0: the object's effects still sound after its end
    // How a combined-effect preset places the object when it is used (kept in
    // memory; the keywords its name carries go into the preset file).
    uint32_t ple_CfxFlags;              // 0x01 SINGLE, 0x02 RIGHTALIGN, 0x04 LOOP, 0x08 RUBBERALIGN, 0x10 POS,
                                        // 0x20 KEEPAR, 0x40 stretch to the aspect ratio
    // The object's start at the arrangement's initial tempo (pi_BPMInitial),
    // so that repeated master tempo changes move it without rounding drift.
    int32_t ple_TempoAnchor;
    // Samples the sound was moved against its picture by the audio-video
    // offset (kept in memory and in undo steps); 0 for a new object.
    int32_t ple_AVOffset;
    PleThumbnails ple_Thumbnails;
};

// ---------------------------------------------------------------------------
// Life cycle of objects and their own side records (play_list_entry*.cpp).

#include <atomic>

// Record of the music part's soundtrack handling, made on demand. A copied
// object shares it with its source; the count of sharers keeps it alive until
// the last of them is freed.
struct PleSoundtrackRecord {
    std::atomic<int32_t> psr_RefCount;
    int32_t psr_SoundtrackId;           // -1 when made
    int32_t psr_Values[6];
};

// Copy flags of CopyPlayListEntry.
inline constexpr uint32_t PLE_COPY_FIRST_TRACK_SYNTH = 0x01;   // also: link words reset
inline constexpr uint32_t PLE_COPY_RESET_LINKS = 0x04;
inline constexpr uint32_t PLE_COPY_REGISTER_PICTURE = 0x40;
inline constexpr uint32_t PLE_COPY_TAKE_ID = 0x1000;
inline constexpr uint32_t PLE_COPY_TAKE_ID2 = 0x2000;
inline constexpr uint32_t PLE_COPY_NO_VFX = 0x8000000;         // no VFX instance, state or video plug-ins
inline constexpr uint32_t PLE_COPY_DUPLICATE = 0x45;
inline constexpr uint32_t PLE_COPY_SPLIT = 0x200045;

inline constexpr int32_t kPleColorTableBytes = 768;
inline constexpr int32_t kPleColorTableMemType = 38;
inline constexpr int32_t kPleBlock48Bytes = 48;
inline constexpr int32_t kPleSideRecordMemType = 1;   // channel table, soundtrack record, 48-byte block
inline constexpr int32_t k3DEffectPathBlockSize = 296;

// A new object from the entry pool with its defaults (a bare one only zeroed
// and numbered: the project loader fills it). Null when the pool gives none
// ("List error in CreatePlayListEntry" with the caller's file and line).
PlayListEntry* CreatePlayListEntry(const char* file, int line, bool bare);
// Tests only: after `successes` more objects are made, the next
// CreatePlayListEntry finds the pool without memory, once (negative: disarmed).
void FailObjectAllocationAfter(int32_t successes);
// Frees everything the object owns and returns it to the pool. Does not
// unlink it and does not drop its use of the sample info (DeletePlayListEntry does).
void FreePlayListEntry(PlayListEntry* ple);
// Told the unique id of every object being freed (the engines drop what they
// keep for it). The default keeps nothing for objects.
class IObjectFreedServices {
public:
    virtual ~IObjectFreedServices() = default;
    virtual void ObjectFreed(uint64_t objectId);
};
// Null puts the default back.
void SetObjectFreedServices(IObjectFreedServices* services);
// Watchers told the id of every object freed, besides the services above
// (a gesture that holds objects learns that it must let go of them). Called
// on the freeing thread, they must only take note. At most four at once:
// false when there is no room or the watcher is there already.
bool AddObjectFreedWatcher(IObjectFreedServices* watcher);
void RemoveObjectFreedWatcher(IObjectFreedServices* watcher);
// The same when the caller knows which loaded virtual project holds the object
// (null: none, e.g. it was just unlinked): the removal is announced with that
// project instead of one found by a walk over every object of every project.
void FreePlayListEntryHeldBy(PlayListEntry* ple, ProjektInfo* holder);
// UnLockSample of the object's sample info, then FreePlayListEntry. 0 for null, else 1.
int DeletePlayListEntry(PlayListEntry* ple);
// DeletePlayListEntry of an object the caller has just unlinked (or never
// linked): no project holds it, so none is looked up.
void DeleteUnlinkedPlayListEntry(PlayListEntry* ple);
// Copies the whole record (the target keeps its ple_ID unless PLE_COPY_TAKE_ID*),
// then gives the target its own copies of what the source owns. The list
// links are copied too: the caller relinks the target.
void CopyPlayListEntry(PlayListEntry* target, const PlayListEntry* source, uint32_t flags);
// A new unlinked copy that holds one use of its sample info; null on failure.
PlayListEntry* DuplicatePlayListEntry(const PlayListEntry* ple);
PlayListEntry* DuplicatePlayListEntryUngrouped(const PlayListEntry* ple);
// The same with other copy flags (the arranger's copies of track objects).
PlayListEntry* DuplicatePlayListEntryWithFlags(const PlayListEntry* ple, uint32_t copyFlags);
// Splits the object on the track at p: it keeps [start, p), the new right
// part, linked into the track, takes [p, end); the stretch code repairs the
// unstretched positions of both (object_split_services.h). Null (nothing changed) unless
// start < p < end, or when the copy fails.
PlayListEntry* SplitPlayListEntry(SampleInfo* track, PlayListEntry* ple, int32_t p);
// SplitPlayListEntry on the track that holds the object; null when none does.
PlayListEntry* SplitObjectAt(PlayListEntry* ple, int32_t p);
// The first object of any track of the project with that id.
PlayListEntry* FindObjectById(ProjektInfo* pi, uint32_t idLow, uint32_t idHigh);
void CopyObjectId(PlayListEntry* target, const PlayListEntry* source);
// The track of any loaded virtual project that holds the object, or null.
SampleInfo* FindTrackOfObject(const PlayListEntry* ple);

// Drawing state of the arranger.
void ResetObjectDrawCache(PlayListEntry* ple);
void ReleaseObjectDrawing(PlayListEntry* ple);
// ReleaseObjectDrawing for every object of every loaded virtual project except `skip`.
void ReleaseAllObjectDrawings(ProjektInfo* skip);

// MIDI transpose and the per-channel table.
PleChannelTable* SetObjectTranspose(PlayListEntry* ple, int32_t semitones);
PleChannelTable* GetObjectChannelTable(PlayListEntry* ple, bool create);
void FreeObjectChannelTable(PlayListEntry* ple);
// Note-on and note-off events (status, note, velocity): the note moves by
// the channel's transpose (or the object's), limited to 0..127.
void ApplyChannelTranspose(uint8_t* event, const PlayListEntry* ple, int32_t channel);

// The soundtrack record; with create, made when missing (null when out of memory).
PleSoundtrackRecord* GetObjectSoundtrackRecord(PlayListEntry* ple, bool create);

// The 768-byte colour table.
void AllocObjectColorTable(PlayListEntry* ple, bool zeroFill);
void FreeObjectColorTable(PlayListEntry* ple);
void CopyObjectColorTable(PlayListEntry* target, const PlayListEntry* source);

// Comment and extra texts (each object owns its copies).
void SetObjectComment(PlayListEntry* ple, const char* text);
void CopyObjectComment(const PlayListEntry* source, PlayListEntry* target);
void FreeObjectComment(PlayListEntry* ple);
void SetObjectExtraText(PlayListEntry* ple, const char* text);
void SetObjectExtraText2(PlayListEntry* ple, const char* text);
void SetObjectExtraText3(PlayListEntry* ple, const char* text);
void CopyObjectExtraTexts(const PlayListEntry* source, PlayListEntry* target);
// The log part of the extra texts, made when missing; null when out of memory.
PleExtraTextsPart2* GetObjectLogRecord(PlayListEntry* ple);

// The 48-byte parameter block (ple_Block48), zero-filled when made.
uint8_t* AllocObjectSpecialParams(PlayListEntry* ple);
void FreeObjectSpecialParams(PlayListEntry* ple);
void FreeObjectExtraTexts(PlayListEntry* ple);

bool IsObjectMuted(const PlayListEntry* ple);
// Switches the loop on over the whole media (nothing when it is on already).
void EnableObjectLoop(PlayListEntry* ple);
// Fills the path block that the video effect plug-ins get: the media
// project's source file relative to the parent of the program's folder.
// True when a path was stored.
bool Make3DEffectPathBlock(uint8_t* block, const PlayListEntry* ple);
