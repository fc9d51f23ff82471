#pragma once
// What the object and audio command families share: the material of an
// object's media, the object rule asked on behalf of a command, the walk
// over every object of a movie with its track index, and stopping a running
// playback before a tool opens. User-interface thread only.

#include <cstdint>

#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "app/views/view_services.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/records/sample_memory_playback.h"

namespace command_objects {

inline uint32_t MaterialOf(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_SampleInfo != nullptr ? ple->ple_SampleInfo->si_Flags : 0;
}

// The rule of the kind for the command: false when the command must do
// nothing (no loaded movie, or the first command after context help);
// *object gets the object it works on (may be null).
inline bool CheckFor(DocumentCommandContext& context, int kind, PlayListEntry** object = nullptr) {
    return CheckObjectCommand(nullptr, kind, context.project, context.id, object) != 0;
}

inline bool IsLoadedMovie(const ProjektInfo* pi) { return pi != nullptr && IsVirtualProjekt(pi); }

// f(object, track index) for every object of every track, in track order.
template <class F>
void ForEachObject(ProjektInfo* pi, F&& f) {
    int32_t index = 0;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track), ++index) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple))
            f(ple, index);
    }
}

inline void StopPlaybackIfRunning(ProjektInfo* pi) {
    if (IsPlaying(pi, 0)) ProjectViewServices().ToggleProjectPlayback(pi, 0);
}

}  // namespace command_objects
