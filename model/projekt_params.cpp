/*
 * Fills a parameter block with new-project defaults, base class first so that the project's own
 * values win where both set one.
 */
#include "model/projekt_params.h"

int32_t GetDefaultSampleRate() { return 48000; }

ProjektParams& ProjektParams::Init() {
    SampleParams::Init();
    pp_TrackCount = 1;
    pp_FileName = nullptr;
    pp_DirName = nullptr;
    pp_Type = PI_TYPE_VIRTUAL;
    pp_ListFlags = 0;
    pp_Reserved = 1;
    pp_Rate = GetDefaultSampleRate();
    pp_StyleIndex = 0;
    pp_Tempo = 120.0;
    pp_Ticks = 384;
    return *this;
}
