#pragma once
// One sample: in a wave project one channel of audio (in memory blocks or in a
// channel data file paged in by the audio engine), in a virtual project one
// track holding its objects and its 119 track effect curves, and, as overview
// samples, the reduced peak data of another sample. Also the block record of
// block sample memory and the creation parameters.

#include <cstdint>
#include <cstring>

#include "core/eff_flags.h"
#include "core/node_list.h"
#include "model/effect_count.h"

struct FileSampleExtension;  // the wave file behind a disk sample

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

// si_OverviewState
inline constexpr uint32_t SI_OVERVIEW_MISSING = 0x40;

// One block of block sample memory: at most kSampleBlockBytes bytes.
struct BlockEntry {
    ListNode be_Node;
    uint8_t* be_Memory;      // the sample bytes (RAM block), null for a paged block
    int32_t be_ByteCount;
    int32_t be_FirstSample;  // index of the first sample value
    int32_t be_EndSample;    // one past the last sample value
    int32_t be_OwnsMemory;   // 1: RAM block owns be_Memory; 0: the page cache supplies it
    int32_t be_Reserved;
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

// Per arranger view display record of a track.
struct SampleViewRecord {
    int32_t svr_Values[kSampleViewRecordValues];  // [3]: track height in the view (0 = not shown)
};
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
    void* si_TrackBitmaps[3];      // cached drawings of the track
    void* si_TrackDC;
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
    int32_t si_TrackValue;         // -1 at creation
    int32_t si_TrackValue2;        // 4 at creation
    void* si_MusicData;
    uint32_t si_DisplayFlags;      // bits 0x20 and 0x40 follow undo
    void* si_ExtraBlock;           // separately allocated, freed with the sample
    int32_t si_ProjectValue;       // -1 after creation in a project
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
