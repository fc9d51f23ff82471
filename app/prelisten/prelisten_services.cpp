/*
 * Keeps one replaceable set of pre-listen players in a slot; until another is installed, callers
 * reach defaults whose stops do nothing and whose PlayOtherKind answers 0.
 */
#include "app/prelisten/prelisten_services.h"

#include <atomic>

#include "core/log/absent_note.h"
#include "core/messages/service_slot.h"

void IPreListenServices::StopMediaPreview() {}
void IPreListenServices::StopStreamAudio() {}

int IPreListenServices::PlayOtherKind(int32_t, const std::string&, int64_t& lengthMs) {
    static std::atomic<bool> noted{false};
    NoteAbsentOnce(noted, "Pre-listen players", "PlayOtherKind");
    // Overwrites the caller's value, so no stale length passes for a timed pre-listen.
    lengthMs = 0;
    return 0;
}

namespace {
IPreListenServices g_preListenDefaults;
constinit ServiceSlot<IPreListenServices> g_preListenSlot{g_preListenDefaults};
}  // namespace

IPreListenServices& PreListenServices() { return g_preListenSlot.Get(); }
void SetPreListenServices(IPreListenServices* services) { g_preListenSlot.Set(services); }
