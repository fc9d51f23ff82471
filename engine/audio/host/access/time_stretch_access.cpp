/*
 * Forwards plug-in calls to the engine's chain and fill-context functions, answering 0 or null
 * where a chain or context cannot be had. The one piece of state is the host pointer, which
 * CreateFillContext stores in each context it hands out.
 */
#include "engine/audio/host/access/time_stretch_access.h"

#include <new>

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/effect/fill_context.h"

uint32_t CTimeStretchAccess::SetMasterChainFlags(ProjektInfo* project, uint32_t flags) {
    if (project == nullptr) return 0;
    int32_t count = 0;
    IAudioEffect** chains = GetMasterAFXChains(project, &count);
    // Only slot 0 is looked at: with chains {null, A} the result is 0 and A keeps its flags.
    if (chains == nullptr || count <= 0 || chains[0] == nullptr) return 0;
    return chains[0]->SetStateFlags(flags);
}

uint32_t CTimeStretchAccess::SetObjectChainFlags(PlayListEntry* object, uint32_t flags) {
    IAudioEffect* chain = object != nullptr ? GetObjectAFXChain(object, 0) : nullptr;
    return chain != nullptr ? chain->SetStateFlags(flags) : 0;
}

bool CTimeStretchAccess::InsertTempoEffect(IAudioEffect* effect, IAudioEffect** chains, int32_t count) {
    return InsertTempoPitchEffect(effect, chains, count);
}

AudioFillContext* CTimeStretchAccess::CreateFillContext() {
    // Without nothrow a failed allocation would throw into the calling plug-in instead of giving
    // null.
    auto* context = new (std::nothrow) AudioFillContext;
    if (context == nullptr) return nullptr;
    NewFillContext(context);
    context->host = host_;
    if (!InitFillContext(context, 0)) {
        delete context;
        return nullptr;
    }
    return context;
}

void CTimeStretchAccess::ClearFillContextOf(AudioFillContext* context) {
    if (context != nullptr) ClearFillContext(context);
}

void CTimeStretchAccess::FreeHostMemory(AudioFillContext** context) {
    // A second call through the same variable stops here, since the first nulled it; other copies
    // of the pointer dangle.
    if (context == nullptr || *context == nullptr) return;
    ClearFillContext(*context);
    delete *context;
    *context = nullptr;
}
