// Building the missing overview samples of the selected audio objects' media.

#include <algorithm>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/project_options.h"

namespace {

// Builds the overview samples of the object's sample from its media
// project's channel 0 overview file; true when they exist afterwards.
bool AttachOverviewsFor(PlayListEntry* o) {
    SampleInfo* si = o->ple_SampleInfo;
    ProjektInfo* media = o->ple_Projekt;
    char name[kProjektPathSize];
    if (!MakeChannelFilePath(media->pi_DirName, media->pi_FileName, 0, name, sizeof name, false)) return false;
    SampleParams params;
    params.Init();
    params.sp_Size = static_cast<int32_t>(si->si_Size / std::max(1, si->si_Channels));
    params.sp_Bits = si->si_Bits;
    // A disk sample's overview file already exists beside its data; a RAM
    // sample's overviews are computed in memory.
    params.sp_Flags = (si->si_Flags & SI_FLAG_DISK) != 0 ? si->si_Flags | SI_FLAG_EXISTING : si->si_Flags;
    return AttachOverviewSamples(media, si, &params, name, 0, 0) != 0 && si->si_Overview != nullptr;
}

}  // namespace

void RebuildSelectedOverviews(ProjektInfo* pi) {
    if (pi == nullptr) return;
    IObjectQueryServices& services = ObjectQueryServices();
    if (services.SynchronizeLinkedTracks(pi)) return;

    std::vector<ProjektInfo*> rebuilt;
    // Overviews are wanted here even where the program option turns them off for new projects.
    const uint32_t options = GetProjektCreateOptions();
    SetProjektCreateOptions(options & ~kProjektOptionNoOverviews);
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!IsSelectedObject(o) || !ObjectMatches(o, kMaterialAudio)) continue;
            if (o->ple_SampleInfo->si_Overview != nullptr || o->ple_Projekt == nullptr) continue;
            if (o->ple_Projekt->pi_SampleInfoCount <= 0) continue;
            if (AttachOverviewsFor(o)) rebuilt.push_back(o->ple_Projekt);
        }
    }
    SetProjektCreateOptions(options);
    if (rebuilt.empty()) return;

    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
            if (!ObjectMatches(o, kMaterialAudio)) continue;
            if (std::find(rebuilt.begin(), rebuilt.end(), o->ple_Projekt) != rebuilt.end())
                o->ple_Flags |= PLE_NEEDS_REDRAW;
        }
    }
    services.DrawInvalidatedTracks(pi);
}
