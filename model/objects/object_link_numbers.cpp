#include "model/objects/object_link_numbers.h"

#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"

std::vector<PlayListEntry*> CollectObjectsWithLinkNumber(ProjektInfo* pi, int32_t linkNumber) {
    std::vector<PlayListEntry*> found;
    if (pi == nullptr || linkNumber == 0) return found;
    for (auto* t = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_LinkNumber == linkNumber) found.push_back(o);
    }
    return found;
}
