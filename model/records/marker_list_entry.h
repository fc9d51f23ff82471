#pragma once
// One cursor entry (marker) of a project. pi_CursorList keeps them sorted by
// position; START and END bound the current range, PLAY is the separate play
// cursor, the other kinds are markers for the user, disc chapters, commercial
// detection and tempo analysis.

#include <cstdint>

#include "core/memory/node_list.h"

inline constexpr int32_t kCursorEntryPoolClass = 51;
inline constexpr int32_t kMarkerNameSize = 36;           // at most 29 characters are used
inline constexpr int32_t kMarkerNameMaxLength = 29;
inline constexpr int32_t kMarkerPositionNameSize = 32;

// The 21 kinds of mle_Kind.
enum MarkerKind : int32_t {
    MARKER_GENERAL = 0,
    MARKER_START = 1,
    MARKER_END = 2,
    MARKER_SCRIPT = 3,
    MARKER_SCENE = 4,
    MARKER_POSITION = 5,
    MARKER_CHAPTER = 6,
    MARKER_BPM_BAR = 7,
    MARKER_BPM_QUARTER = 8,
    MARKER_COMM_START = 9,
    MARKER_COMM_END = 10,
    MARKER_COMM_MID = 11,
    MARKER_THRUB_START = 12,
    MARKER_THRUB_END = 13,
    MARKER_SMOOTH_START = 14,
    MARKER_SMOOTH_END = 15,
    MARKER_PLAY = 16,
    MARKER_BEAT = 17,
    MARKER_HARMONY = 18,
    MARKER_UNKNOWN = 19,
    MARKER_EMOTION = 20,
};
inline constexpr int32_t kMarkerKindCount = 21;
// In searches: every kind above 0.
inline constexpr int32_t kMarkerKindAnyButGeneral = 23;

// mle_Flags bit on START and END: the range block bit.
inline constexpr uint32_t kMarkerFlagRangeBlock = 0x200;

struct MarkerListEntry {
    ListNode mle_Node;
    int32_t mle_StartSample;    // position in samples at the project rate
    int32_t mle_Kind;           // MarkerKind
    char mle_Name[kMarkerNameSize];
    uint32_t mle_ChapterData;   // handle of the disc-authoring module's chapter data (CHAPTER only)
    int32_t mle_ChapterId;      // shared with ple_ChapterId
    char* mle_Album;            // owned texts of the object a CHAPTER entry was made from
    char* mle_Artist;
    char* mle_Title;
    char mle_PositionName[kMarkerPositionNameSize];  // display name of a POSITION entry
    int32_t mle_Group;          // entries with the same non-zero group move together
    uint32_t mle_Flags;
    int32_t mle_PrevStartSample;  // position before the last move
    int32_t mle_PositionMs;
    int32_t mle_PositionMs2;
    int32_t mle_SetStartSample;   // position given at the last SetCursorEntry
    int32_t mle_Reserved[4];      // copied with the record, zero at creation
    uint32_t mle_CueId;           // the cue point this entry was read from (mle_HasCueId)
    uint32_t mle_HasCueId;        // 1 once read from a wave file's cue point, else 0
    // SCENE entries: what scene detection found (histogram differences 0..100
    // and their six-frame mean as reference), the sensitivity factor, and the
    // frame number (mle_SceneFlags 0x10) or time in milliseconds.
    int32_t mle_SceneRed;
    int32_t mle_SceneRedMean;
    int32_t mle_SceneGreen;
    int32_t mle_SceneGreenMean;
    int32_t mle_SceneBlue;
    int32_t mle_SceneBlueMean;
    double mle_SceneThreshold;
    int64_t mle_SceneFrame;
    uint32_t mle_SceneFlags;      // 0x02 position may be wrong, 0x04 highlighted, 0x10 frame number
    int32_t mle_SceneExtra;       // passed through unchanged
    // How the ruler shows the entry.
    uint32_t mle_DisplayFlags;    // MLE_DISPLAY_ bits
    uint32_t mle_RangeFlags;      // MLE_RANGE_ bits
    uint32_t mle_ChapterVisibility;  // CHAPTER entries: MLE_CHAPTER_ bits
    // An arrangement's copy of a media project's ad marker: the arrangement
    // position of the source marker's own (unsnapped) position, which finds
    // that marker again.
    int32_t mle_SourcePos;
};

// mle_DisplayFlags: drawn with the picture of kind 19 instead of its own.
inline constexpr uint32_t MLE_DISPLAY_UNKNOWN_PICTURE = 0x4;
// mle_RangeFlags: a range reaching to the next entry of the same kind.
inline constexpr uint32_t MLE_RANGE_MARKER = 0x1;
// mle_ChapterVisibility: a hidden chapter, drawn in its kind's hidden colour.
inline constexpr uint32_t MLE_CHAPTER_HIDDEN = 0x1;
