/* The interface of the image stabiliser library "Dewobble": the parameter
 * record a job starts with, the host record handed back to the frame
 * callback, and the seven exported functions, bound by name.
 *
 * Both sides are built from this one header. Fields keep their order and
 * fixed widths; pointer fields are pointer-sized, so the records are larger
 * than the 32-bit form, and every size check compares against sizeof. */
#ifndef VIDCRAFT_DEWOBBLE_API_H
#define VIDCRAFT_DEWOBBLE_API_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct StabilizerHost StabilizerHost;

/* Called once per frame while measuring: fill `buffer` with the frame's packed
 * bitmap (40-byte header, then rows of width x 3 bytes without padding; the
 * buffer holds (width + 1) x height x 3 + 40 bytes), dx/dy the measured
 * displacement, left..bottom the tracked rectangle. Non-zero continues. */
typedef int32_t (*StabilizerFrameCallback)(int32_t frameIndex, uint8_t* buffer, StabilizerHost* host, double dx,
                                           double dy, int32_t left, int32_t top, int32_t right, int32_t bottom);
/* Called after each measured frame. */
typedef void (*StabilizerFrameNotify)(int32_t frameIndex);

typedef struct StabilizerParams {
    int32_t sp_Size; /* sizeof(StabilizerParams) */
    int32_t sp_FirstFrame;
    int32_t sp_LastFrame;
    int32_t sp_Width;
    int32_t sp_Height;
    float sp_FrameRate;
    int32_t sp_AreaLeft; /* analysis area, media pixels */
    int32_t sp_AreaTop;
    int32_t sp_AreaRight;
    int32_t sp_AreaBottom;
    int32_t sp_MaxClipLeft; /* maximal clip rectangle */
    int32_t sp_MaxClipTop;
    int32_t sp_MaxClipRight;
    int32_t sp_MaxClipBottom;
    int32_t sp_Radius;
    int32_t sp_Interlaced;
    int32_t sp_CorrectionMode;
    int32_t sp_Yuy2Frames;
    int32_t sp_TimeSpanX; /* milliseconds */
    int32_t sp_TimeSpanY;
    StabilizerFrameCallback sp_FrameCallback;
    StabilizerFrameNotify sp_FrameNotify;
    int32_t sp_Reserved1;
    int32_t sp_Reserved2;
    int32_t sp_ModeWord;
    int32_t sp_Option;
    int32_t sp_Reserved3;
    uint8_t sp_OptionByte1;
    uint8_t sp_Pad1[3];
    int32_t sp_OptionValue;
    uint8_t sp_OptionByte2;
    uint8_t sp_Pad2[3];
    float sp_Factor1;
    float sp_Factor2;
    float sp_Factor3;
    uint8_t sp_Switches[4];
    int32_t sp_Switch;
} StabilizerParams;

/* The stream facts of the measured media, as its reader gave them. */
typedef struct StabilizerMediaFacts {
    int32_t smf_Width;
    int32_t smf_Height;
    int32_t smf_BitCount;
    float smf_FrameRate;
    int32_t smf_SourceLeft; /* source rectangle */
    int32_t smf_SourceTop;
    int32_t smf_SourceRight;
    int32_t smf_SourceBottom;
    int32_t smf_Interlaced;
    float smf_DisplayAspect; /* width / height as shown; 0 when unknown */
    uint8_t smf_Reserved[568]; /* the record is 608 bytes */
} StabilizerMediaFacts;

/* The library hands this record unchanged to the frame callback. */
struct StabilizerHost {
    void* sh_Arrangement;
    void* sh_Object;
    void* sh_Window;
    int32_t sh_MonitorLeft;
    int32_t sh_MonitorTop;
    int32_t sh_MonitorRight;
    int32_t sh_MonitorBottom;
    StabilizerMediaFacts sh_Media;
    int32_t sh_Cancel; /* non-zero asks the callback to stop */
};

/* Results. */
#define STABILIZER_OK 0
#define STABILIZER_NOT_INITIALISED 256
#define STABILIZER_CALC_NOT_INITIALISED 257
#define STABILIZER_NOT_CALCULATED 258
#define STABILIZER_BAD_RECORD 512

/* The exports, each bound by its name. */
typedef int32_t (*StabilizerInitFn)(StabilizerParams params);
typedef int32_t (*StabilizerCalculateFn)(StabilizerHost* host);
typedef int32_t (*StabilizerChangeParameterFn)(StabilizerParams params);
typedef int32_t (*StabilizerCorrectFn)(StabilizerHost* host);
typedef int32_t (*StabilizerGetClipRectFn)(int32_t frameIndex, double* rect4);
typedef double (*StabilizerGetMaxClipRectErrFn)(void);
typedef int32_t (*StabilizerFreeFn)(void);

#define STABILIZER_INIT_NAME "StabilizerInit"
#define STABILIZER_CALCULATE_NAME "StabilizerCalculate"
#define STABILIZER_CHANGE_PARAMETER_NAME "StabilizerChangeParameter"
#define STABILIZER_CORRECT_NAME "StabilizerCorrect"
#define STABILIZER_GET_CLIP_RECT_NAME "StabilizerGetClipRect"
#define STABILIZER_GET_MAX_CLIP_RECT_ERR_NAME "StabilizerGetMaxClipRectErr"
#define STABILIZER_FREE_NAME "StabilizerFree"

/* The library's file in the program's plug-in folder. */
#define STABILIZER_LIBRARY_FILE "Dewobble.so"

#ifdef __cplusplus
}
#endif

#endif
