/*
 * Turns down a plug-in's request for side-chain settings; the track it looks up on the way is
 * discarded.
 */
#include "engine/audio/host/access/stand_by_access.h"

#include "engine/audio/services/mixer_services.h"

bool CSideChainSettings::OpenSettings(int32_t /*value*/, ProjektInfo* project, int32_t kind, int32_t trackNumber,
                                      int32_t /*a*/, int32_t /*b*/, int32_t /*c*/) {
    (void)GetProjectTrack(project, kind == 3 ? trackNumber : 8192);
    return false;
}
