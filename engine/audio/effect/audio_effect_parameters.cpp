// Parameters, parameter buffers and the parameter snapshot of CAudioEffect.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "core/system/program_lock.h"
#include "core/text/text_helpers.h"
#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/trace/audio_trace.h"

namespace {
// Each ParamLock in these methods is given this id, but the ParamLock constructor leaves that
// argument unused; what identifies a hold is the file and line taken at the call.
constexpr int32_t kLockParameters = 0;
// Full scale of a snapshot value word. GetParameterSnapshot multiplies a 0 to 1 share of the range
// by it and LoadEffectSpecFromDWORDBuf divides by it, so the two must use the same constant. The
// maximum itself gives 2147483648, which fits an unsigned 32-bit word but not a signed one.
constexpr double kTwo31 = 2147483648.0;

bool IsCommonId(int32_t id) { return id >= kCommonParamFirst && id <= kCommonParamLast; }

// The locks of two effects that exchange parameter buffers, in the order of
// their addresses, so that copies in both directions at once cannot wait on
// each other. The second may be null or the first.
class PairLockHold {
public:
    PairLockHold(CAudioEffect* a, CAudioEffect* b) : first_(Lower(a, b)) {
        // Picks the effect that first_ did not take. With a at 0x2000 and b at 0x1000, first_
        // holds b and other becomes a; with the addresses swapped, first_ holds a and other
        // becomes b. A null b or the same effect twice leaves second_ empty, so one lock is
        // enough.
        CAudioEffect* other = (b == nullptr || b == a) ? nullptr : (Lower(a, b) == a ? b : a);
        if (other != nullptr) second_.emplace(other);
    }

private:
    static CAudioEffect* Lower(CAudioEffect* a, CAudioEffect* b) { return b != nullptr && b < a ? b : a; }
    // Declared before second_ on purpose: members are destroyed in reverse order, so the lock
    // taken last is released first.
    CAudioEffect::ParameterLockHold first_;
    std::optional<CAudioEffect::ParameterLockHold> second_;
};

// The effect's lock for one parameter operation.
class ParamLock : public CAudioEffect::ParameterLockHold {
public:
    // The builtins stand as default arguments, so they are evaluated where the ParamLock is
    // declared, and the hold records the calling method's line instead of this one.
    ParamLock(CAudioEffect* effect, int32_t /*lockId*/, const char* file = __builtin_FILE(),
              int line = __builtin_LINE())
        : ParameterLockHold(effect, file, line) {}
};
}  // namespace

// Linear search in index order; the first entry with the id wins. It takes no lock, so the caller
// must hold the effect's lock while it searches and uses the pointer, which belongs to parameters_
// and dies when RemoveParameter erases the entry. On a miss the index becomes -1, which
// EntryByIndex turns into null.
AudioEffectParameter* CAudioEffect::EntryById(int32_t id, int32_t* index) {
    for (size_t i = 0; i < parameters_.size(); ++i) {
        if (parameters_[i]->GetId() == id) {
            if (index != nullptr) *index = static_cast<int32_t>(i);
            return parameters_[i].get();
        }
    }
    if (index != nullptr) *index = -1;
    return nullptr;
}

// The sign is tested before the cast, since -1 as size_t would be a huge number. As with
// EntryById, the caller holds the lock.
AudioEffectParameter* CAudioEffect::EntryByIndex(int32_t index) {
    return index >= 0 && static_cast<size_t>(index) < parameters_.size() ? parameters_[static_cast<size_t>(index)].get()
                                                                        : nullptr;
}

int32_t CAudioEffect::AddParameter(int32_t id, const char* name, float min, float max, float def, uint32_t flags) {
    if (IsCommonId(id)) {
        AudioTrace("\"%s\" ::AddParameter: the id you have choosen if in the range of common parameter id's, please "
                   "choose another one\n",
                   GetName());
        return -17;
    }
    return InternalAddParameter(id, name, min, max, def, flags);
}

void CAudioEffect::ReserveParameters(int32_t count) {
    if (count <= 0) return;
    ParamLock hold(this, kLockParameters);
    // Capped at the same 0x7FFF entries at which InternalAddParameter stops adding.
    const size_t total = std::min<size_t>(static_cast<size_t>(count), 0x7FFF);
    parameters_.reserve(total);
    // The first reservation also makes the block the coming entries are built in.
    if (parameterBlock_ == nullptr && total > parameters_.size()) {
        // The block covers just the entries still to come: a reservation of 10 with 4 present
        // makes 6 slots. A later reservation finds the block in place and grows the vector alone,
        // because live entries sit in the slots and must not move.
        parameterBlockSize_ = static_cast<int32_t>(total - parameters_.size());
        parameterBlock_.reset(new ParameterSlot[static_cast<size_t>(parameterBlockSize_)]);
        parameterBlockUsed_ = 0;
    }
}

int32_t CAudioEffect::InternalAddParameter(int32_t id, const char* name, float min, float max, float def,
                                           uint32_t flags) {
    // Written as negations so that a NaN bound or default is refused too.
    if (!(min <= max)) {
        AudioTrace("CAudioEffect::InternalAddParameter (\"%s\" 0x%p) error: invalid range min=%f, max=%f\n", GetName(),
                   static_cast<void*>(this), static_cast<double>(min), static_cast<double>(max));
        return -16;
    }
    if (!(min <= def && def <= max)) {
        AudioTrace("CAudioEffect::InternalAddParameter (\"%s\" 0x%p) error: default value not in range\n", GetName(),
                   static_cast<void*>(this));
        return -16;
    }
    ParamLock hold(this, kLockParameters);
    // Ids 50 and 51 may exist once. The test runs under the lock, so no other thread can add the
    // same id between the search and the push_back below.
    if ((id == 50 || id == 51) && EntryById(id) != nullptr) return -17;
    if (parameters_.size() >= 0x7FFF) return -2;  // the count is 16 bits
    std::unique_ptr<AudioEffectParameter, ParameterRelease> entry;
    // Slots are handed out in order and a removed entry's slot is not given out again. When the
    // block is used up, entries come from the heap one by one. The flag in ParameterRelease
    // records which storage an entry has, because an object built by placement new in a slot must
    // not be passed to delete.
    if (parameterBlockUsed_ < parameterBlockSize_) {
        void* slot = &parameterBlock_[static_cast<size_t>(parameterBlockUsed_++)];
        entry = {new (slot) AudioEffectParameter(effectType_, id, name, min, max, def, flags), ParameterRelease{true}};
    } else {
        entry = {new AudioEffectParameter(effectType_, id, name, min, max, def, flags), ParameterRelease{false}};
    }
    parameters_.push_back(std::move(entry));
    // Goes up on each add and remove, not on value changes, so a caller that keeps indices can
    // compare ParameterListVersion and see that its indices may be out of date.
    ++parameterListVersion_;
    return 0;
}

int32_t CAudioEffect::RemoveParameter(int32_t id) {
    if (IsCommonId(id)) {
        AudioTrace("\"%s\" ::RemoveParameter: the id you have choosen is in the range of common parameter id's, "
                   "please choose another one\n",
                   GetName());
        return -17;
    }
    ParamLock hold(this, kLockParameters);
    int32_t index = -1;
    AudioEffectParameter* entry = EntryById(id, &index);
    if (entry == nullptr) return -2;
    if ((entry->GetFlags() & kParamRemovable) == 0) {
        AudioTrace("AEC: ERROR - Tried to remove an unremovable parameter!\n");
        return -2;
    }
    // Erasing shifts the later entries down: after index 2 of 5 goes, the old 3 and 4 answer to 2
    // and 3. The entry pointer found above is dead from here on.
    parameters_.erase(parameters_.begin() + index);
    ++parameterListVersion_;
    return 0;
}

int32_t CAudioEffect::GetParameterCount() {
    ParamLock hold(this, kLockParameters);
    return static_cast<int32_t>(parameters_.size());
}

// An effect without parameters answers 0, while a bad index into a filled list answers -1, so 0 by
// itself does not prove that there is a parameter with id 0.
int32_t CAudioEffect::GetParameterId(int32_t index) {
    ParamLock hold(this, kLockParameters);
    if (parameters_.empty()) return 0;
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr ? e->GetId() : -1;
}

int32_t CAudioEffect::GetParameterIdByIndex(int32_t index) { return GetParameterId(index); }

// Two kinds of miss: null when the effect has no parameters at all, an empty string when it has
// some but not this id. Callers have to cope with both.
const char* CAudioEffect::GetParameterName(int32_t id) {
    ParamLock hold(this, kLockParameters);
    if (parameters_.empty()) return nullptr;
    AudioEffectParameter* e = EntryById(id);
    return e != nullptr ? e->GetName() : "";
}

const char* CAudioEffect::GetParameterNameByIndex(int32_t index) {
    ParamLock hold(this, kLockParameters);
    if (parameters_.empty()) return nullptr;
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr ? e->GetName() : "";
}

// An unknown id gives 0 and leaves the three outputs untouched, so set them beforehand if they are
// read without looking at the result.
int32_t CAudioEffect::GetParameterRange(int32_t id, float* min, float* max, float* def) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryById(id);
    return e != nullptr ? e->GetRange(min, max, def) : 0;
}

int32_t CAudioEffect::GetParameterRangeByIndex(int32_t index, float* min, float* max, float* def) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr ? e->GetRange(min, max, def) : 0;
}

int32_t CAudioEffect::SetParameterRange(int32_t id, float min, float max, float def) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryById(id);
    return e != nullptr ? e->SetRange(min, max, def) : 0;
}

int32_t CAudioEffect::SetParameterRangeByIndex(int32_t index, float min, float max, float def) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr ? e->SetRange(min, max, def) : 0;
}

float CAudioEffect::GetParameterValue(int32_t id) {
    ParamLock hold(this, kLockParameters);
    int32_t index = -1;
    // Goes through the index version so that a read by id has the same side effect on the common
    // levels. That method takes the effect's lock again while it is held here, so the lock has to
    // allow nested holds by one thread.
    return EntryById(id, &index) != nullptr ? GetParameterValueByIndex(index) : 0.0f;
}

float CAudioEffect::GetParameterValueByIndex(int32_t index) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryByIndex(index);
    if (e == nullptr) return 0.0f;
    const float v = e->GetValue();
    // Levels of the common parameters are read once in full, then at a quarter.
    if (e->GetId() >= 16642 && e->GetId() <= 16647 && v > 0 && (CommonParamsActive() || VolumeOverride())) {
        // Reading changes the entry. A stored 0.8 is returned as 0.8 and becomes 0.2; the next
        // qualifying read returns 0.2 and leaves 0.05. Writing the entry directly skips the change
        // callbacks and the EFFECT_MODIFIED flag. Zero and negative levels are not touched.
        e->SetValue(v / 4, false);
    }
    return v;
}

// Old and new value are taken under one hold, so no other writer gets between them, and the new
// one is read back because clamping may have stored something other than the request. Propagation
// follows after this hold has ended, so that this method does not keep the lock while other code
// runs.
int32_t CAudioEffect::SetParameterValue(int32_t id, float value, bool announce, bool clamp) {
    float previous = 0.0f;
    float now = 0.0f;
    {
        ParamLock hold(this, kLockParameters);
        int32_t index = -1;
        AudioEffectParameter* e = EntryById(id, &index);
        if (e != nullptr) previous = e->GetValue();
        SetParameterValueByIndex(index, value, announce, clamp);
        if (e != nullptr) now = e->GetValue();
    }
    return PropagateParameterChange(this, id, previous, now, announce, 16);
}

int32_t CAudioEffect::SetParameterValueByIndexAndPropagate(int32_t index, float value, bool announce, bool clamp) {
    float previous = 0.0f;
    float now = 0.0f;
    int32_t id = 0;
    {
        ParamLock hold(this, kLockParameters);
        AudioEffectParameter* e = EntryByIndex(index);
        // Leaves before any state flag changes and without propagating, since there is no id to
        // report for a bad index.
        if (e == nullptr) return 0;
        id = e->GetId();
        previous = e->GetValue();
        SetParameterValueByIndex(index, value, announce, clamp);
        now = e->GetValue();
    }
    return PropagateParameterChange(this, id, previous, now, announce, 16);
}

void CAudioEffect::SetParameterValueByIndex(int32_t index, float value, bool announce, bool clamp) {
    ParamLock hold(this, kLockParameters);
    if (parameters_.empty()) return;
    AudioEffectParameter* e = EntryByIndex(index);
    // Writing the value already stored triggers no callback, yet the two state flags below still
    // change. OnBeforeParameterChange comes before the store, so at that moment the entry still
    // has its old value.
    if (e != nullptr && e->GetValue() != value) {
        OnBeforeParameterChange(e->GetId(), value);
        e->SetValue(value, clamp);
        // An effect that is off stays silent unless the parameter carries kParamAnnounceWhenOff.
        // Common ids do not reach OnParameterChanged; they refresh the two summary flags instead.
        if (announce && (IsOn() || (e->GetFlags() & kParamAnnounceWhenOff) != 0)) {
            if (IsCommonId(e->GetId())) RecomputeCommonParams();
            else OnParameterChanged(e->GetId());
        }
    }
    ClearStateFlags(EFFECT_DEFAULT);
    SetStateFlags(EFFECT_MODIFIED);
}

// Condenses the common parameters into two flags. With 16385 at 1, 16386 at 0 and 16642 to 16647
// at -1 both are false; setting 16646 to 0.5 turns on the volume flag alone. The flags are built
// in locals and stored once at the end, so a reader does not see a passing false. The walk needs
// the effect's lock, which SetParameterValueByIndex holds.
void CAudioEffect::RecomputeCommonParams() {
    bool active = false, volume = false;
    for (const auto& p : parameters_) {
        const int32_t id = p->GetId();
        const float v = p->GetValue();
        if ((id == 16385 && v != 1.0f) || (id == 16386 && v == 1.0f) || (id >= 16642 && id <= 16645 && v >= 0)) {
            active = true;
        }
        if ((id == 16646 || id == 16647) && v >= 0) volume = true;
    }
    commonParamsActive_.store(active);
    volumeOverride_.store(volume);
}

bool CAudioEffect::TestParameterFlags(int32_t id, uint32_t mask) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryById(id);
    // All bits of the mask must be set: flags 5 pass mask 4 but fail mask 6. A mask of 0 is true
    // for a parameter that exists, which makes it a test for presence.
    return e != nullptr && (e->GetFlags() & mask) == mask;
}

bool CAudioEffect::TestParameterFlagsByIndex(int32_t index, uint32_t mask) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr && (e->GetFlags() & mask) == mask;
}

int32_t CAudioEffect::GetParameterLinkValue(int32_t id) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryById(id);
    return e != nullptr ? e->GetLinkValue() : 0;
}

int32_t CAudioEffect::GetParameterLinkValueByIndex(int32_t index) {
    ParamLock hold(this, kLockParameters);
    AudioEffectParameter* e = EntryByIndex(index);
    return e != nullptr ? e->GetLinkValue() : 0;
}

void CAudioEffect::SetParameterLinkValue(int32_t id, int32_t value) {
    ParamLock hold(this, kLockParameters);
    if (AudioEffectParameter* e = EntryById(id)) e->SetLinkValue(value);
}

void CAudioEffect::SetParameterLinkValueByIndex(int32_t index, int32_t value) {
    ParamLock hold(this, kLockParameters);
    if (AudioEffectParameter* e = EntryByIndex(index)) e->SetLinkValue(value);
}

uint32_t CAudioEffect::ParameterListVersion() {
    ParamLock hold(this, kLockParameters);
    return parameterListVersion_;
}

// Resets the entries directly, with no callback per parameter and no change of state flags.
// ResetToDefaults makes up for this with one notification for the whole set.
void CAudioEffect::ResetParametersToDefault() {
    ParamLock hold(this, kLockParameters);
    for (const auto& p : parameters_) p->Reset();
}

void CAudioEffect::ResetToDefaults() {
    ResetParametersToDefault();
    ResetParameterBuffers();
    UserReset();
    // A single call with -1 in place of an id stands for the whole reset. EFFECT_MODIFIED is
    // cleared last because setters called from UserReset or from this notification would set it
    // again.
    if (IsOn()) OnParameterChanged(-1);
    SetStateFlags(EFFECT_WAS_RESETED);
    ClearStateFlags(EFFECT_MODIFIED);
}

// --- Parameter buffers

template <typename B, typename T>
int32_t CAudioEffect::AddNewParameterBuffer(int32_t id, const char* name, int32_t count, const T* init,
                                            int32_t initCount, uint32_t flags) {
    auto* b = new B(effectType_, id, name, count, init, initCount, flags);
    const int32_t result = AddParameterBuffer(id, b);
    // On refusal, for instance 9 for an id already in use, the list has not taken the buffer and
    // it is still ours to free. After 0 the list holds the pointer and it must not be deleted
    // here.
    if (result != 0) delete b;
    return result;
}

int32_t CAudioEffect::AddFloatParameterBuffer(int32_t id, const char* name, int32_t count, const float* init,
                                              int32_t initCount, uint32_t flags) {
    return AddNewParameterBuffer<CAudioParameterFloatBuffer>(id, name, count, init, initCount, flags);
}

int32_t CAudioEffect::AddByteParameterBuffer(int32_t id, const char* name, int32_t count, const void* init,
                                             int32_t initCount, uint32_t flags) {
    return AddNewParameterBuffer<CAudioParameterByteBuffer>(id, name, count, init, initCount, flags);
}

int32_t CAudioEffect::AddParameterBuffer(int32_t id, CAudioParameterBuffer* buffer) {
    if (buffer == nullptr) return -2;
    ParamLock hold(this, kLockParameters);
    // The list is made with the first buffer, which is why the other buffer methods test it for
    // null before they walk it.
    if (parameterBuffers_ == nullptr) {
        parameterBuffers_ = new CMRList<CAudioParameterBuffer>(true);
        parameterBuffers_->SetUserWord(host_);
    }
    for (CAudioParameterBuffer* b = parameterBuffers_->FindFirst(true); b != nullptr; b = parameterBuffers_->FindNext(true)) {
        if (b->GetId() == id) return 9;
    }
    parameterBuffers_->AddTail(buffer);
    return 0;
}

// Besides ids, three negative keys drive a walk: -10 goes to the first buffer, -9 to the next and
// -8 stays on the current one. A buffer that is found comes back with its use count raised, and
// the caller must give that use back, also for each step of a walk. No lock is taken here.
CAudioParameterBuffer* CAudioEffect::FindParameterBuffer(int32_t key) {
    if (parameterBuffers_ == nullptr) return nullptr;
    CAudioParameterBuffer* found = nullptr;
    if (key == -10) {
        found = parameterBuffers_->FindFirst();
    } else if (key == -9) {
        found = parameterBuffers_->FindNext();
    } else if (key == -8) {
        found = parameterBuffers_->GetCurrent();
    } else {
        // The second cursor, so that a walk with -10/-9 keeps its place.
        for (CAudioParameterBuffer* b = parameterBuffers_->FindFirst(true); b != nullptr;
             b = parameterBuffers_->FindNext(true)) {
            if (b->GetId() == key) {
                found = b;
                break;
            }
        }
    }
    if (found != nullptr) found->IncrementUseCount();
    return found;
}

namespace {
// Finds by id for a short operation: the use taken by the find is given back.
template <typename F>
auto WithBuffer(CAudioEffect* e, int32_t id, F&& f, decltype(f(nullptr)) missing) {
    // A missing buffer returns the given value without running f. The f(nullptr) in the signature
    // is never executed; it just supplies the type of the result.
    CAudioParameterBuffer* b = e->FindParameterBuffer(id);
    if (b == nullptr) return missing;
    auto result = f(b);
    b->DecrementUseCount();
    return result;
}
}  // namespace

char* CAudioEffect::GetParameterBufferData(int32_t key, int32_t* outBytes, int32_t maxBytes, int32_t* outId,
                                           char* nameOut, int32_t nameSize) {
    if (outBytes != nullptr) *outBytes = 0;
    CAudioParameterBuffer* b = FindParameterBuffer(key);
    if (b == nullptr) return nullptr;
    // Works as a least size in spite of its name: a request for 4096 on a block of 1024 gives
    // null, with outBytes left at 0 and the use returned. Zero or less turns the test off.
    if (maxBytes > 0 && b->BufferSize(false) < maxBytes) {
        b->DecrementUseCount();
        return nullptr;
    }
    if (outBytes != nullptr) *outBytes = b->BufferSize(false);
    if (outId != nullptr) *outId = b->GetId();
    if (nameOut != nullptr && nameSize > 0) {
        CopyStringTerminated(nameOut, b->GetName() != nullptr ? b->GetName() : "", static_cast<size_t>(nameSize));
    }
    // The use taken by the find stays on the buffer while the caller works with the pointer.
    // ReleaseParameterBufferData ends it.
    return b->Data(false);
}

int32_t CAudioEffect::ReleaseParameterBufferData(int32_t id) {
    // With no other users, GetParameterBufferData left the count at 1 and this find makes it 2, so
    // two decrements bring it back to 0. Pass the real id, as given in outId: the key -9 would
    // step the walk on and release a different buffer.
    CAudioParameterBuffer* b = FindParameterBuffer(id);
    if (b == nullptr) return -2;
    b->DecrementUseCount();  // the find's own use
    b->DecrementUseCount();
    return 0;
}

int32_t CAudioEffect::SetParameterBufferData(int32_t id, const void* data, int32_t bytes, bool announce) {
    ParamLock hold(this, kLockParameters);
    // Success means that SetBufferData reports the full byte count. Writing 0 bytes to a buffer
    // that does not exist also counts as success, and an empty write is not announced.
    // OnParameterChanged runs with the lock still held.
    const int32_t result = WithBuffer(
        this, id,
        [&](CAudioParameterBuffer* b) { return b->SetBufferData(data, bytes, 0, 1, false, false) == bytes ? 0 : -2; },
        bytes == 0 ? 0 : -2);
    if (result == 0 && bytes > 0 && announce) OnParameterChanged(id);
    return result;
}

int32_t CAudioEffect::SetParameterBufferString(const char* text, int32_t id, int32_t /*option*/) {
    const char* s = text != nullptr ? text : "";
    // The terminator is stored too, so "abc" takes 4 bytes, and a null text is written as a lone
    // terminator of 1 byte.
    const int32_t bytes = static_cast<int32_t>(std::min<size_t>(std::strlen(s) + 1, 0x7FFFFFFF));
    ParamLock hold(this, kLockParameters);
    return WithBuffer(
        this, id,
        [&](CAudioParameterBuffer* b) {
            if (b->ElementType() != kParameterBufferText) return -2;
            return b->SetBufferData(s, bytes, 0, 1, true, false) == bytes ? 0 : -2;
        },
        -2);
}

int32_t CAudioEffect::GetParameterBufferString(char* target, int32_t id, int32_t size) {
    if (target == nullptr || size <= 0) return -3;
    ParamLock hold(this, kLockParameters);
    return WithBuffer(
        this, id,
        [&](CAudioParameterBuffer* b) {
            if (b->ElementType() != kParameterBufferText) return -2;
            // The stored text ends inside its block, whatever the block holds.
            const int32_t n = std::min(size - 1, b->BufferSize(false));
            // For a target of 4 bytes n is at most 3, so "chorus" arrives as "cho" plus the
            // terminator and the result is 3. The result is the copied length without the
            // terminator; on an error the target is left as it was.
            const char* data = b->Data(false);
            int32_t len = 0;
            while (len < n && data[len] != '\0') ++len;
            std::memcpy(target, data, static_cast<size_t>(len));
            target[len] = '\0';
            return len;
        },
        -2);
}

int32_t CAudioEffect::GetParameterBufferBytes(int32_t id) {
    ParamLock hold(this, kLockParameters);
    // The -1 keeps a missing buffer apart from an empty one, which gives 0.
    // CopyParameterBuffersFrom depends on that difference.
    return WithBuffer(this, id, [](CAudioParameterBuffer* b) { return b->BufferSize(false); }, -1);
}

int32_t CAudioEffect::GetParameterBufferCount(int32_t id) {
    ParamLock hold(this, kLockParameters);
    return WithBuffer(this, id, [](CAudioParameterBuffer* b) { return b->ElementCount(false); }, -1);
}

int32_t CAudioEffect::ResizeParameterBuffer(int32_t id, int32_t bytes) {
    ParamLock hold(this, kLockParameters);
    return WithBuffer(
        this, id,
        [&](CAudioParameterBuffer* b) {
            // The buffer takes a change in size, not a new size: going from 1000 to 1500 bytes
            // passes 500, going to 400 passes -600. The subtraction is done in 64 bits so that it
            // cannot overflow.
            return b->ChangeBufferSizeBytes(static_cast<int32_t>(static_cast<int64_t>(bytes) - b->BufferSize(false)),
                                            false);
        },
        -1);
}

bool CAudioEffect::ParameterBufferHasNonZero(int32_t id) {
    ParamLock hold(this, kLockParameters);
    return WithBuffer(
        this, id,
        [](CAudioParameterBuffer* b) {
            if (b->ElementType() != kParameterBufferFloat) return false;
            const int32_t n = b->ElementCount(false);
            for (int32_t i = 0; i < n; ++i) {
                float v;
                std::memcpy(&v, b->Data(false) + static_cast<size_t>(i) * 4, 4);
                // Values below one millionth in size count as zero. The comparison is negated so
                // that a NaN, for which it is false, counts as non-zero.
                if (!(std::fabs(v) < 1e-6f)) return true;
            }
            return false;
        },
        false);
}

bool CAudioEffect::TestParameterBufferFlags(int32_t id, uint32_t mask) {
    ParamLock hold(this, kLockParameters);
    return WithBuffer(this, id, [&](CAudioParameterBuffer* b) { return (b->GetFlags() & mask) == mask; }, false);
}

// The effect's lock comes first, as in every parameter operation that walks
// the buffers: a walk held alone and a question about one buffer taken inside
// it would otherwise take the two locks in the opposite order of AddParameterBuffer.
void CAudioEffect::LockParameterBuffers() {
    // Without a list neither the lock nor a hold is taken, and the unlock below then has nothing
    // to undo.
    if (parameterBuffers_ == nullptr) return;
    EnterLock(&lock_, __FILE__, __LINE__);
    parameterBuffers_->PushCursor();
    ++parameterBufferHolds_;
}

void CAudioEffect::UnlockParameterBuffers() {
    // The hold count makes an unlock without a matching lock do nothing, including the case where
    // the list was first made between the two calls. The lock is left last because it protects
    // both the count and the cursor.
    if (parameterBuffers_ == nullptr || parameterBufferHolds_ == 0) return;
    --parameterBufferHolds_;
    parameterBuffers_->PopCursor();
    LeaveLock(&lock_);
}

void CAudioEffect::ResetParameterBuffers() {
    if (parameterBuffers_ == nullptr) return;
    ParamLock hold(this, kLockParameters);
    parameterBuffers_->PushCursor();
    for (CAudioParameterBuffer* b = parameterBuffers_->FindFirst(true); b != nullptr; b = parameterBuffers_->FindNext(true)) {
        b->ResetToInitData();
    }
    parameterBuffers_->PopCursor();
}

// --- Snapshot

const uint32_t* CAudioEffect::GetParameterSnapshot(int32_t* outWords) {
    // The result points into snapshot_, so it stays valid until the next call clears or regrows
    // that vector. The layout is total words, effect type, switches, n, 2n, then n pairs of index
    // and value, then optionally a byte count with the extra data. Two parameters without extra
    // data make 9 words.
    if (outWords == nullptr) return nullptr;
    snapshot_.clear();
    const void* extra = nullptr;
    const int32_t extraBytes = std::max(0, GetExtraSnapshotData(&extra));
    ParamLock hold(this, kLockParameters);
    const uint32_t n = static_cast<uint32_t>(parameters_.size());
    snapshot_.push_back(0);
    snapshot_.push_back(static_cast<uint32_t>(effectType_));
    snapshot_.push_back(GetSwitches());
    snapshot_.push_back(n);
    snapshot_.push_back(2 * n);
    for (uint32_t i = 0; i < n; ++i) {
        const AudioEffectParameter& p = *parameters_[i];
        // Maps the value linearly onto 0 to 2^31. In a range of -12 to 12 the value 6 is 18/24 of
        // the way, so its word is 1610612736. Values outside the range are pulled to its ends
        // first.
        const double min = p.Min(), max = p.Max();
        double word = 0;
        // A range without width (or a value that is no number) gives 0: no division by zero.
        if (max > min && std::isfinite(p.GetValue())) word = std::round((std::clamp<double>(p.GetValue(), min, max) - min) / (max - min) * kTwo31);
        snapshot_.push_back(i);
        snapshot_.push_back(static_cast<uint32_t>(word));
    }
    if (extraBytes > 0 && extra != nullptr) {
        snapshot_.push_back(static_cast<uint32_t>(extraBytes));
        const size_t at = snapshot_.size();
        // Rounds the extra bytes up to whole words and zeroes the padding: 5 bytes take 2 words.
        // The data pointer is fetched after the resize, which may move the vector's memory.
        snapshot_.resize(at + (static_cast<size_t>(extraBytes) + 3) / 4, 0);
        std::memcpy(snapshot_.data() + at, extra, static_cast<size_t>(extraBytes));
    }
    // The first word was pushed as a placeholder, because the total is not known until the extra
    // data is in.
    snapshot_[0] = static_cast<uint32_t>(snapshot_.size());
    *outWords = static_cast<int32_t>(snapshot_.size());
    return snapshot_.data();
}

int32_t CAudioEffect::LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount) {
    if (words == nullptr) return -3;
    // Five words are the fixed head, so nothing shorter can be examined. The block's own length
    // may be smaller than the space handed in, but not larger.
    if (wordCount < 5 || words[0] < 5 || words[0] > static_cast<uint32_t>(wordCount)) return -2;
    const uint32_t total = words[0];
    ParamLock hold(this, kLockParameters);
    const uint32_t n = static_cast<uint32_t>(parameters_.size());
    // Another type or parameter count, or a block too short for its pairs:
    // nothing of it is applied.
    if (words[1] != static_cast<uint32_t>(effectType_) || words[3] != n || words[4] != 2 * n || total < 2 * n + 5) {
        return -2;
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Each pair must name its own position. The whole block is checked before SetSwitches, so
        // a block that fails one of these tests changes nothing.
        if (words[5 + 2 * i] != i) return -2;
    }
    uint32_t extraBytes = 0;
    if (total > 2 * n + 5) {
        extraBytes = words[2 * n + 5];
        // Done in 64 bits because a byte count of 4294967295 plus 3 would wrap to 2 and pass as no
        // words at all. The subtraction below cannot go negative, as total is at least 2n + 6 in
        // this branch.
        const uint64_t extraWords = (static_cast<uint64_t>(extraBytes) + 3) / 4;
        if (extraWords > total - (2 * n + 6)) return -2;
    }
    SetSwitches(words[2], true);
    for (uint32_t i = 0; i < n; ++i) {
        const AudioEffectParameter& p = *parameters_[i];
        // Reverses the mapping of the snapshot: 1610612736 in a range of -12 to 12 gives 6 again.
        // Words above 2^31 count as the maximum, which keeps the value in range and lets the
        // setter run without clamping.
        const double word = std::min<double>(words[6 + 2 * i], kTwo31);
        const double value = p.Min() + (static_cast<double>(p.Max()) - p.Min()) * word / kTwo31;
        SetParameterValueByIndex(static_cast<int32_t>(i), static_cast<float>(value), true, false);
    }
    if (extraBytes != 0) {
        ApplyExtraSnapshotData(words + 2 * n + 6, static_cast<int32_t>(std::min<uint32_t>(extraBytes, 0x7FFFFFFF)), 0);
    }
    return 0;
}

// --- Aux values (the base keeps none)

const int32_t* CAudioEffect::SetAuxValue(int32_t, float) {
    // The value is not stored; the result is a pointer to a member that holds -1.
    auxMarker_[0] = -1;
    return auxMarker_;
}

float CAudioEffect::GetAuxValue(int32_t index) { return index == 0 || index == 1 ? auxValues_[index] : -1.0f; }

int32_t CAudioEffect::GetAuxValueRange(int32_t, float* min, float* max, float* def) {
    if (min != nullptr) *min = 0.0f;
    if (max != nullptr) *max = 240.0f;
    if (def != nullptr) *def = 120.0f;
    return 1;
}

// --- Parameter buffer 48 (the display data) and copies between effects

CAudioParameterBuffer* CAudioEffect::LockParameterBuffer48(bool exclusive) {
    // The count goes up before anything is tested, and each failing path takes its own step back.
    // The first exclusive caller sees 0 and continues; a second sees 1, restores the count and
    // gets null. On success the caller owes both the count and the buffer's use, which
    // UnlockParameterBuffer48 returns together.
    if (displayBufferUsers_.fetch_add(1) > 0 && exclusive) {
        displayBufferUsers_.fetch_sub(1);
        return nullptr;
    }
    CAudioParameterBuffer* b = FindParameterBuffer(48);
    if (b == nullptr || b->Data(false) == nullptr) {
        if (b != nullptr) b->DecrementUseCount();
        displayBufferUsers_.fetch_sub(1);
        return nullptr;
    }
    return b;
}

void CAudioEffect::UnlockParameterBuffer48(CAudioParameterBuffer* data) {
    if (data == nullptr) return;
    data->DecrementUseCount();
    displayBufferUsers_.fetch_sub(1);
}

bool CAudioEffect::ClearParameterBuffer48() {
    ParamLock hold(this, kLockParameters);
    return WithBuffer(
        this, 48,
        [](CAudioParameterBuffer* b) {
            b->ResetToInitData();
            return true;
        },
        false);
}

int32_t CAudioEffect::CopyParameterBuffersFrom(IAudioEffect* source, int32_t key, int32_t /*reserved*/) {
    auto* from = dynamic_cast<CAudioEffect*>(source);
    if (from == nullptr) return -2;
    if (from->parameterBuffers_ == nullptr) return 0;
    // Taken before the two LockParameterBuffers calls, which would otherwise lock the source first
    // whatever the addresses. Those calls then just nest inside locks already held.
    PairLockHold hold(this, from);
    from->LockParameterBuffers();
    LockParameterBuffers();
    for (CAudioParameterBuffer* b = from->parameterBuffers_->FindFirst(true); b != nullptr;
         b = from->parameterBuffers_->FindNext(true)) {
        // A key of 0 or more copies that one buffer, a negative key all of them.
        if (key >= 0 && b->GetId() != key) continue;
        const int32_t bytes = b->BufferSize(false);
        const int32_t own = GetParameterBufferBytes(b->GetId());
        // Buffers this effect does not have, and empty ones in the source, are passed over, so the
        // copy fills existing buffers and adds none. A size that differs is adjusted first, since
        // SetParameterBufferData expects the whole block to fit.
        if (own < 0 || bytes <= 0) continue;
        if (own != bytes) ResizeParameterBuffer(b->GetId(), bytes);
        SetParameterBufferData(b->GetId(), b->Data(false), bytes, false);
    }
    UnlockParameterBuffers();
    from->UnlockParameterBuffers();
    return 0;
}

int32_t CAudioEffect::ExportParameterBuffers(IAudioEffect* target) {
    if (target == nullptr) return -2;
    if (parameterBuffers_ == nullptr) return 0;
    // A target that is not a CAudioEffect casts to null, and then this effect's lock alone is
    // held. The data goes out through the interface without resizing the target's buffers.
    PairLockHold hold(this, dynamic_cast<CAudioEffect*>(target));
    LockParameterBuffers();
    for (CAudioParameterBuffer* b = parameterBuffers_->FindFirst(true); b != nullptr; b = parameterBuffers_->FindNext(true)) {
        if (b->BufferSize(false) > 0) target->SetParameterBufferData(b->GetId(), b->Data(false), b->BufferSize(false), false);
    }
    UnlockParameterBuffers();
    return 0;
}
