/*
 * Lets a plug-in read and change the effects of an audio object it holds by pointer. A call checks
 * for a null object and then forwards to the object itself, so no state is kept here and no order
 * of calls is needed. Setting a parameter at the tempo index is the one change that also notifies
 * a second effect, the tempo container in the object's combined chain.
 */
#include "engine/audio/host/access/audio_object_access.h"

#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/objects/audio_object.h"

namespace {
// The type of the tempo container in a combined chain.
constexpr int32_t kTempoContainerType = 150;

// The chain may itself be the container or may hold it as an inner effect, so the chain's own type
// is tested before searching inside. Null means no chain or no container.
IAudioEffect* TempoContainerOf(CAudioObject* object) {
    IAudioEffect* chain = object->GetEffect(kAudioIndexChain);
    if (chain == nullptr) return nullptr;
    if (chain->GetEffectType() == kTempoContainerType) return chain;
    return chain->FindFirstEff(kTempoContainerType, 0);
}
}  // namespace

double CAudioObjectAccess::GetAudioObjectValue(CAudioObject* object, int32_t kind) {
    if (object == nullptr) return 0.0;
    if (kind >= 0 && kind <= 4) return object->GetValue(kind);
    return 0.0;
}

// The answer only tells whether there is an object; no display is touched here.
bool CAudioObjectAccess::RefreshTempoDisplay(CAudioObject* object) { return object != nullptr; }

bool CAudioObjectAccess::RefreshAudioObject(CAudioObject* object, int32_t index, bool flag) {
    if (object == nullptr) return false;
    object->Refresh(index, flag);
    return true;
}

bool CAudioObjectAccess::SetAudioObjectParameter(CAudioObject* object, int32_t index, int32_t parameter, float value,
                                                 int32_t notify) {
    if (object == nullptr) return false;
    object->SetEffectParameter(index, parameter, value, notify);
    // The container is told after the parameter call, so its hook runs with the change already
    // handed to the object. An object without a container simply skips this.
    if (index == kAudioIndexTempo) {
        if (IAudioEffect* container = TempoContainerOf(object)) container->UserCloneHook(2, 0);
    }
    return true;
}

void CAudioObjectAccess::SetAudioObjectAuxValue(CAudioObject* object, int32_t index, int32_t aux, float value,
                                                int32_t /*notify*/) {
    if (object != nullptr) object->SetEffectAuxValue(index, aux, value);
}

void CAudioObjectAccess::SwitchAudioObjectEffect(CAudioObject* object, int32_t index, bool on) {
    if (object != nullptr) object->SwitchEffect(index, on);
}

void CAudioObjectAccess::BypassAudioObjectEffect(CAudioObject* object, int32_t index, bool on) {
    if (object != nullptr) object->BypassEffect(index, on);
}

bool CAudioObjectAccess::PlayAudioObject(CAudioObject* object) { return object != nullptr && object->Play(); }

void CAudioObjectAccess::MarkCombinedChainChanged(CAudioObject* object) {
    if (object == nullptr) return;
    // An object without a combined chain has nothing to mark and is left alone.
    if (IAudioEffect* chain = object->GetEffect(kAudioIndexChain)) chain->SetStateFlags(0x10000);
}

IAudioEffect* CAudioObjectAccess::GetCombinedChain(CAudioObject* object) {
    return object != nullptr ? object->GetEffect(kAudioIndexChain) : nullptr;
}

IAudioEffect* CAudioObjectAccess::GetAudioObjectEffect(CAudioObject* object, int32_t index) {
    // The all-effects index names no single effect, so it is turned away before the object is
    // asked.
    if (object == nullptr || index == kAudioIndexAll) return nullptr;
    return object->GetEffect(index);
}

CAudioObject* CAudioObjectAccess::RebindTempoEffect(bool flag, CAudioObject* object, int32_t /*a*/, int32_t /*b*/,
                                                    int32_t value) {
    if (flag || object == nullptr) return nullptr;
    // Any nonzero value binds as true.
    object->BindEffects(kAudioIndexTempoToggle, value != 0);
    return object;
}
