/* Handles through which DSP plug-ins see projects, tracks and objects. Both
 * sides are our own builds, so the records keep their field order and fixed
 * widths while the pointer fields are pointer-sized; plug-ins check a
 * record's size with sizeof. A handle whose pointer field is null stands for
 * no project, track or object. Every 64-bit value is a 32-bit model value
 * sign-extended. Plain C, so that a plug-in written in C can include it. */
#ifndef VIDCRAFT_DSP_HOST_HANDLES_H
#define VIDCRAFT_DSP_HOST_HANDLES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

struct ProjektInfo;
struct SampleInfo;
struct PlayListEntry;

/* Kind bits of a project handle. */
#define DSP_PROJECT_VIRTUAL 1u     /* a project of the loaded virtual list */
#define DSP_PROJECT_ARRANGEMENT 2u /* project type 2 */
#define DSP_PROJECT_WAVE 4u        /* project type 1 */

typedef struct DspProjectHandle {
    int32_t sampleRate;
    uint32_t kind;
    int32_t trackCount;
    int32_t zero0;
    int64_t length; /* samples */
    struct ProjektInfo* project;
    int32_t zero1;
} DspProjectHandle;

typedef struct DspTrackHandle {
    int64_t length;      /* samples */
    uint32_t flags;      /* the track's sample format flags; 0x80 two channels */
    int32_t channels;    /* 2 or 1 */
    struct SampleInfo* track;
    int32_t zero0;
} DspTrackHandle;

typedef struct DspObjectHandle {
    int64_t startTime;         /* ple_StartZeit */
    int64_t endTime;           /* ple_EndZeit */
    int64_t startSample;       /* ple_StartSample */
    int64_t endSample;         /* ple_EndSample */
    int64_t origStartSample;   /* ple_OrigStartSample */
    int64_t origEndSample;     /* ple_OrigEndSample */
    struct PlayListEntry* object;
    int32_t zero0;
} DspObjectHandle;

/* The side-chain capture record: five pointers to values the plug-in owns. */
typedef struct DspSideChainCapture {
    int32_t* count;    /* recorded bytes */
    int32_t* status;   /* 1 when the recorded data is valid */
    void** buffer;     /* the host stores the address of the memory it allocates */
    int32_t* size;     /* buffer size in bytes */
    int32_t* format;   /* bit 0 32-bit samples (else 16), bit 1 two interleaved channels */
} DspSideChainCapture;

/* One exported marker, 160 bytes, zero-filled. */
typedef struct DspMarkerExport {
    int32_t markerClass; /* 32 named, 1 "Beat", 16 "Quar", 8 "Bar", 2 "Data end", 4 "Loop end", else 0x8000 */
    int32_t zero0;
    int64_t position;
    int64_t position2;       /* the position again */
    int64_t secondPosition;
    char name[30];           /* class 32 only */
    char zero1[98];
} DspMarkerExport;

#ifdef __cplusplus
}
static_assert(sizeof(DspMarkerExport) == 160);
#endif

#endif
