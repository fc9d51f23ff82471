/*
 * Fills the creation parameters with the defaults of a one-track virtual project, base part first,
 * and returns them for chaining.
 */
#include "model/arrangement/project_info.h"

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
