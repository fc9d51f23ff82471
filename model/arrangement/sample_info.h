#pragma once
// One sample: in a wave project one channel of audio (in memory blocks or in a
// channel data file paged in by the audio engine), in a virtual project one
// track holding its objects and its 119 track effect curves, and, as overview
// samples, the reduced peak data of another sample. Also the block record of
// block sample memory and the creation parameters.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "core/memory/eff_flags.h"
#include "core/memory/node_list.h"
#include "model/arrangement/view_rect.h"
#include "model/records/effect_count.h"
#include "model/records/track_mix_state.h"

struct FileSampleExtension;  // the wave file behind a disk sample
struct TrackObjectIndex;     // the index of a track's objects (track_object_index.h)

inline constexpr int32_t kSampleInfoMemType = 8;
inline constexpr int32_t kSampleBlockMemType = 11;       // sample bytes of RAM blocks
inline constexpr int32_t kBlockEntryPoolClass = 3;
inline constexpr int32_t kSampleBlockBytes = 32768;      // also the page size of paged sample memory
inline constexpr int32_t kOverviewReduction = 128;       // values per overview value
inline constexpr int32_t kSampleViewCount = 3;           // arranger views
inline constexpr int32_t kSampleViewRecordValues = 20;
inline constexpr int32_t kSampleNameSize = 260;

// si_Flags
inline constexpr uint32_t SI_FLAG_RAM = 0x1;               // samples in memory blocks
inline constexpr uint32_t SI_FLAG_DISK = 0x2;              // samples in a data file, paged in
inline constexpr uint32_t SI_FLAG_EXISTING = 0x4;          // the data file exists already (load it)
inline constexpr uint32_t SI_FLAG_MIDI = 0x8;
inline constexpr uint32_t SI_FLAG_VIDEO = 0x10;
inline constexpr uint32_t SI_FLAG_WAVFILE = 0x20;          // data file in wave file format
inline constexpr uint32_t SI_FLAG_MONO_WAV = 0x40;
inline constexpr uint32_t SI_FLAG_STEREO = 0x80;           // two interleaved channels
inline constexpr uint32_t SI_FLAG_PICTURE = 0x2000;
inline constexpr uint32_t SI_FLAG_3D_EFFECT = 0x4000;
inline constexpr uint32_t SI_FLAG_SYNTH = 0x8000;
inline constexpr uint32_t SI_FLAG_TITLE = 0x10000;
inline constexpr uint32_t SI_FLAG_VIRTUAL_TRACK = 0x8000000;
inline constexpr uint32_t SI_FLAG_REUSE_WAV = 0x10000000;
inline constexpr uint32_t SI_FLAG_EXTERNAL_READER = 0x20000000;
inline constexpr uint32_t SI_FLAGS_AUDIO = 0x23;

// si_TrackFlags
inline constexpr uint32_t SI_TRACK_FLAGS_INITIAL = 0x3000;
inline constexpr uint32_t SI_TRACK_UNDO_KEEP = 0x4000;
inline constexpr uint32_t SI_TRACK_EXTERNAL_READER = 0x20000;

// si_RedrawFlags: the track's redraw word.
inline constexpr uint32_t SI_REDRAW_CHANGED = 0x1;        // drawn completely at its next drawing
inline constexpr uint32_t SI_REDRAW_OWN_MUTE = 0x2;       // its own mute, kept while disc playback mutes apply
inline constexpr uint32_t SI_REDRAW_CURRENT_TRACK = 0x20; // its gadget menu was opened last
inline constexpr uint32_t SI_REDRAW_HAS_OBJECTS = 0x80;   // the track holds at least one object
inline constexpr uint32_t SI_REDRAW_HEADER = 0x100;       // the track header must be drawn again

// si_OverviewState
inline constexpr uint32_t SI_OVERVIEW_MISSING = 0x40;

// be_Flags: the file holds no valid data for the block yet; paging it in
// gives silence instead of reading the file, and the next write-back clears it.
inline constexpr uint32_t BE_FLAG_UNREAD = 0x4;

// si_IoErrors: a transfer moved fewer bytes than asked (0x4); while 0x4 or
// 0x8 is set, further file errors of the sample are not shown again.
inline constexpr uint32_t SI_IO_SHORT_TRANSFER = 0x4;
inline constexpr uint32_t SI_IO_QUIET = 0x8;

// One block of block sample memory: at most kSampleBlockBytes bytes.
struct BlockEntry {
    ListNode be_Node;
    uint8_t* be_Memory;      // the sample bytes (RAM block), null for a paged block
    int32_t be_ByteCount;
    int32_t be_FirstSample;  // index of the first sample value
    int32_t be_EndSample;    // one past the last sample value
    int32_t be_OwnsMemory;   // 1: RAM block owns be_Memory; 0: the page cache supplies it
    int32_t be_Reserved;
    uint32_t be_Flags;       // BE_FLAG_UNREAD
    int64_t be_FirstByte;    // first sample x memory bytes per sample
    int64_t be_EndByte;      // end sample x memory bytes per sample
};

// One envelope curve: a flag word, a value and its points (RubberListEntry).
struct TrackEffectCurve {
    uint32_t tec_Flags;
    int32_t tec_Value;
    NodeList tec_Points;
    int32_t tec_PointCount;
    int32_t tec_Reserved[3];
};

// Per arranger view display record of a track: twenty values, read by the
// arranger as its typed rectangle (model/arrangement/view_rect.h).
union SampleViewRecord {
    int32_t svr_Values[kSampleViewRecordValues];  // [3]: track height in the view (0 = not shown)
    ViewRect svr_Rect;
};
static_assert(sizeof(SampleViewRecord) == kSampleViewRecordValues * sizeof(int32_t));
inline constexpr int32_t kSampleViewTrackHeight = 3;

// The track's effect settings (audio effects rack); three mixer values in it
// are cleared when a snapshot copies it.
struct TrackEffectBlock {
    int32_t teb_MixValues[3];
    int32_t teb_Settings[61];
};

struct SampleInfo {
    ListNode si_Node;
    NodeList si_Blocks;            // BlockEntry records in sample order
    int32_t si_BlockCount;
    int64_t si_Size;               // sample values (frames x channels); reduced count for overviews
    int32_t si_MemBytesPerSample;  // 1, 2 or 4 (4 also for 24 bits)
    int32_t si_FileBytesPerSample; // 1, 2, 3 or 4
    int32_t si_Bits;
    int32_t si_MinValue;
    int32_t si_MaxValue;
    uint32_t si_Flags;
    int32_t si_Rate;
    int32_t si_Channels;           // 2 with SI_FLAG_STEREO, else 1
    int32_t si_OverviewLevel;      // 0 the sample, 1 and 2 its overviews
    int32_t si_Users;              // objects, players and locks holding the sample
    NodeList si_TrackEntryList;    // the arranger's own entries of the track
    int32_t si_TrackEntryCount;
    SampleInfo* si_Overview;       // level-1 overview (its si_Overview is level 2)
    SampleViewRecord si_ViewRecords[kSampleViewCount];
    // The track's drawing surface: one stored bitmap per view (the picture
    // of the whole track rectangle as last drawn) and the memory device
    // context that exists only while the track is drawn. Undo snapshots
    // never copy them.
    void* si_TempBitmap[kSampleViewCount];
    void* si_TempDC;
    uint32_t si_RedrawFlags;       // SI_REDRAW_*
    int32_t si_ChangeCount[2];     // change marks: both 1 when the track is invalidated, cleared by gestures
    // The track's object index (track_object_index.h); private to it, freed
    // with the track, never copied.
    TrackObjectIndex* si_ObjectIndex;
    uint32_t si_OverviewState;
    FileSampleExtension* si_Extension;
    NodeList si_PlayListEntryList; // the objects of a track
    int32_t si_PlayListEntryCount;
    NodeList si_TrackEntryList2;   // further track entries of the arranger
    int32_t si_TrackEntryCount2;
    TrackEffectCurve si_TrackCurves[kEffectIdCount];
    uint32_t si_TrackFlags;        // SI_TRACK_FLAGS_INITIAL at creation
    int32_t si_TrackNumber;        // zero-based position in the project's track list
    uint8_t si_Colors[4];          // 255 each at creation
    TrackEffectBlock si_TrackEffects;
    int32_t si_EffectState;        // 0 at creation
    int16_t si_EffectLevel;        // 32767 at creation
    CEffFlags si_EffectFlags;      // active track effects
    int32_t si_EditedCurve;        // the effect curve the dynamic effects dialog edits; -1 none
    int32_t si_TrackValue2;        // 4 at creation
    void* si_MusicData;
    uint32_t si_DisplayFlags;      // bits 0x20 and 0x40 follow undo
    void* si_ExtraBlock;           // separately allocated, freed with the sample
    int32_t si_ProjectValue;       // -1 after creation in a project
    // Surround settings of the track. They live in the record, so that they
    // go with it: a track made later at the same address starts without them.
    uint32_t si_SpeakerMask;       // loudspeakers the track feeds (6, 72, 48); 0 none
    uint32_t si_SoundtrackFlags;   // bit 4: the soundtrack is surround (sample_surround_marks.h)
    uint32_t si_ChannelAssignment; // surround mixer channel (256 left ... 8192 subwoofer); 0 none
    NodeList si_PointerList;       // the virtual pointers standing on the sample
    int32_t si_PointerCount;
    uint32_t si_IoErrors;          // SI_IO_SHORT_TRANSFER, SI_IO_QUIET
    // The track's audio effect chains, freed through their hooks (object_records.h).
    void* si_pTrackAudioFXChains;
    int32_t si_TrackAudioFXChainCount;
    // The mixer's state of the track (volume, pan, filters, sends, meters).
    TrackMixState si_Mix;
};

// Creation parameters of a sample.
struct SampleParams {
    int32_t sp_Size;               // frames
    int32_t sp_Bits;               // 16
    uint32_t sp_Flags;             // 1
    char sp_Name[kSampleNameSize];
    void* sp_Reader;               // external reader for SI_FLAG_EXTERNAL_READER
    uint32_t sp_ReaderParam;

    SampleParams& Init() {
        std::memset(static_cast<void*>(this), 0, sizeof *this);
        sp_Bits = 16;
        sp_Flags = SI_FLAG_RAM;
        return *this;
    }
};

// ---------------------------------------------------------------------------
// Operations on sample infos.

struct ProjektInfo;

// Bytes of one sample value in memory: 1 (0..8 bits), 2 (9..16), 4 (17..32);
// other bit counts are an internal error ("Bad bit resolution") and give 0.
int32_t BytesPerSampleFromBits(int32_t bits);
// Bytes of one sample value in a data file: 1, 2, 3 (17..24) or 4; 0 as above.
int32_t BytesPerSampleExact(int32_t bits);

// A new sample info for the parameters (RAM blocks, a new or an existing
// data file, or none for tracks of a virtual project); null on failure, with
// nothing left behind. load: the open option (report flag) of an existing file.
SampleInfo* CreateSample(ProjektInfo* pi, SampleParams* params, const char* name, int load);
// Frees the sample info with its objects, curves, pages, memory and data file
// handle (the file itself stays).
void DeleteSample(ProjektInfo* pi, SampleInfo* si);
// Deletes the level-2 and level-1 overview samples, then the sample info.
void DeleteOneSample(ProjektInfo* pi, SampleInfo* si);

// Sets bits, bytes per sample and the value range.
void SetSampleFormat(SampleInfo* si, int32_t bits, int32_t memBytes);

// Grows or shrinks the sample (values = frames x channels) and its overview
// samples; 1 on success, 0 on failure with the sizes unchanged.
int SetSampleSize(ProjektInfo* pi, SampleInfo* si, int64_t newSize);
int SetSampleSizeAdd(ProjektInfo* pi, SampleInfo* si, int64_t newSize);
int SetSampleSizeSub(SampleInfo* si, int64_t newSize);
// pi_Size := frames; every channel gets channels x frames values and its
// overview data from the old end on.
void SetProjektSampleSize(ProjektInfo* pi, int32_t frames);

// One more user of the sample (null passes through); one fewer (below 0 is an
// internal error, the count stays negative).
SampleInfo* LockSample(SampleInfo* si);
void UnLockSample(SampleInfo* si);

// Overview samples (one value per 128, level 2 one per 128 x 128).
// Options: 0x8 do not load an existing overview file, 0x10 only take a
// matching existing file, 0x20 no progress. 1 on success, 0 on failure.
int AttachOverviewSamples(ProjektInfo* pi, SampleInfo* si, SampleParams* params, const char* name,
                          uint32_t options, int rebuild);
int AttachOverviewsOfProjekt(ProjektInfo* pi);
int AttachOverviewsOfWaveProjekt(ProjektInfo* pi, SampleInfo* si);
// Whether the overview file holds as many frames as the sample's level-1
// overview needs (option 0x1: always yes); false when it cannot be opened.
bool OverviewFileMatches(SampleInfo* si, const char* name, uint32_t options);

inline constexpr uint32_t AOS_NO_LOAD = 0x8;
inline constexpr uint32_t AOS_CHECK_EXISTING = 0x10;
inline constexpr uint32_t AOS_NO_PROGRESS = 0x20;

// Zero-fills the pairs, then sets both values of every pair to -1; 0.
int InitPositionPairs(int32_t (*pairs)[2], int32_t count);

// The data file behind a disk sample ("" for none) and its reader parameter.
std::string SampleDataFileName(const SampleInfo* si);
uint32_t SampleReaderParam(const SampleInfo* si);

// Channel data file names. Every function writes into buffer (bufferSize
// bytes) and gives false, writing nothing, when the name does not fit.
// "<folder>/<title>.H<n>" (n as lower-case hexadecimal); the temporary name ends in a degree sign.
bool MakeChannelFilePath(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                         bool temporary);
// The path with its extension replaced by "H<n>" (temporary: followed by a degree sign).
bool MakeChannelFileName(const char* path, int32_t n, char* buffer, size_t bufferSize, bool temporary);
// The file title in the folder with "WAV" (one-channel wave file), "WA<n>"
// (channel n of a wave file with more channels) or "S<n>°"; a given
// extension replaces the chosen one, a given full name the whole result.
bool MakeSampleFileName(const char* folder, const char* fileName, int32_t n, char* buffer, size_t bufferSize,
                        uint32_t flags, int32_t channelCount, const char* extension, const char* fullName);
bool MakeSampleFileNameFromPath(const char* path, int32_t n, char* buffer, size_t bufferSize, uint32_t flags,
                                int32_t channelCount);
