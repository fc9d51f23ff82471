// The effect chain: list operations, the play cycle carried to the members,
// and the synchronous and asynchronous calculation.
#include "engine/audio/effect/audio_eff_chain.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/system/program_lock.h"
#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/effect/audio_formats.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/effect_type_family.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/effect/fill_context.h"
#include "engine/audio/effect/null_effect.h"
#include "engine/audio/effect/owner_data.h"

namespace {
// Effect lock ids of the chain's callers (diagnostics only).
constexpr int32_t kLockSort = 0;
constexpr int32_t kLockRelease = 101;
constexpr int32_t kLockGlobalStart = 103;
constexpr int32_t kLockGlobalStop = 104;
constexpr int32_t kLockLocalStart = 105;
constexpr int32_t kLockLocalStop = 106;
constexpr int32_t kLockCalc = 107;
constexpr int32_t kLockAdd = 110;
constexpr int32_t kLockRemove = 111;
constexpr int32_t kLockFindFirst = 112;
constexpr int32_t kLockFindNext = 113;
constexpr int32_t kLockRemoveAll = 114;
constexpr int32_t kLockReset = 115;
constexpr int32_t kLockChain = 116;
constexpr int32_t kUnlockChain = 117;
constexpr int32_t kLockSwitches = 118;
constexpr int32_t kLockForward = 119;
constexpr int32_t kLockIndex = 128;
constexpr int32_t kLockReplace = 129;
constexpr int32_t kLockInterchange = 130;
constexpr int32_t kLockKeep = 131;

// Play mode bit: with it DoEffect first pulls the block through the chain's fill function and then
// runs the members over it.
constexpr uint32_t kFillFunctionMode = 0x1000;
// Search options, combined as bits and read by MatchesMember, FindFirstEff and FindNextEff. Each
// descent into a member that holds members adds kNoCreation, so that only the chain first asked
// can create a missing effect.
constexpr uint32_t kSkipInvisible = 0x08;
constexpr uint32_t kByFamily = 0x10;
constexpr uint32_t kOnlyOn = 0x20;
constexpr uint32_t kNoCreation = 0x40;

// Members a play start or stop walks from a stack copy of the list.
constexpr int32_t kStackMembers = 64;

// Narrower than the family below by one type at each end: 140 and 169 fail here but count in
// FillTempoInfo. DoEffect uses this test to leave members out of its in-place pass.
bool TempoPitchType(int32_t type) { return type >= 141 && type <= 168; }
constexpr int32_t kInvisibleResampleType = 156;
// The tempo and pitch family: every type 140..169.
constexpr int32_t kTempoPitchFamily = 140;
constexpr int32_t kTempoPitchFamilyLast = 169;
constexpr uint32_t kCapabilityStretchesItself = 0x2000000;

// Decides whether the searches descend into a member and whether a clone gets its members copied.
bool KindCanHoldMembers(int32_t kind) {
    return kind == kEffectKindChain || kind == kEffectKindCompound || kind == kEffectKindGrouper;
}

// The request callback of the members of an asynchronous chain.
int32_t ChainRequestCallback(void* context) { return ReadFromSourceCallback(context); }
}  // namespace

CAudioEffChain::CAudioEffChain(uint32_t switches, uint32_t capabilities,
                               const AudioEffectInitData* initData)
    : CAudioEffect(switches, capabilities, initData) {
    // Type 1 has to agree with the second word GetParameterSnapshot writes, since
    // LoadEffectSpecFromDWORDBuf refuses a block whose type word differs from the chain's own.
    SetEffectType(1, 0);
}

CAudioEffChain::~CAudioEffChain() {
    // The last Release emptied the list; a chain destroyed directly gives up its members here.
    // Kept member bytes (never made) go with the list holder.
    CMRList<IAudioEffect>& list = members_.Unmade();
    for (IAudioEffect* m = list.RemoveHead(); m != nullptr; m = list.RemoveHead())
        m->Release(false);
}

// Stores the members in their unmade form; MakeKeptMembers turns them into effects later. False
// for a null argument.
bool CAudioEffChain::KeepMembers(std::unique_ptr<KeptChainMembers> kept) {
    if (kept == nullptr) return false;
    ScopedLock hold(this, kLockKeep);
    return members_.Keep(std::move(kept));
}

void CAudioEffChain::MakeKeptMembers() {
    // Under the chain's lock (which nests): a second thread asking meanwhile
    // waits here and finds the members made. The lock order stays chain ->
    // member -> list: the members are made and read before the list is entered.
    // Asked again from within the making (a member told of its settings
    // asks its chain, on this thread: the lock nests), the chain answers
    // with the list as it stands, as a load does before the members join:
    // the members are made once, and the bytes they are made from stay.
    ScopedLock hold(this, kLockKeep);
    KeptChainMembers* kept = members_.Kept();
    if (kept == nullptr || makingKept_) return;
    makingKept_ = true;
    std::vector<IAudioEffect*> made;
    kept->MakeMembers(this, &made);
    makingKept_ = false;
    // The walks of this chain end at the first null they meet, so a null in the list would hide
    // the members behind it.
    made.erase(std::remove(made.begin(), made.end(), nullptr), made.end());
    members_.Made(made);
}

// Gives a copy of the member pointers, so that callers may remove members or call into them
// without a list walk being open. The copy adds no references: a pointer is good only as long as
// something else, such as the list, holds the member.
std::vector<IAudioEffect*> CAudioEffChain::Members() {
    std::vector<IAudioEffect*> out;
    LockChain();
    out.resize(List().GetCount());
    for (;;) {
        // If the list grew between the sizing and the copy, Copy reports more entries than fit:
        // sized for 3 and told 4, the vector becomes 4 long and the copy is made again.
        const uint32_t got = List().Copy(out.data(), static_cast<uint32_t>(out.size()));
        const bool whole = got <= out.size();
        out.resize(got);
        if (whole) break;  // else grown meanwhile: copied again
    }
    UnlockChain();
    return out;
}

// Fills at most capacity pointers but returns the full number of members, so a caller must cap the
// result before using it as a length. With out null it only counts.
int32_t CAudioEffChain::CopyMembers(IAudioEffect** out, int32_t capacity) {
    ScopedLock hold(this, kLockCalc);
    // The walk under one hold of the list's lock: its steps nest in it.
    VC_LOCK_HOLDER(walk, List().Lock());
    int32_t count = 0;
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true), ++count)
        if (out != nullptr && count < capacity) out[count] = m;
    return count;
}

// Takes the effect lock first and enters the list second. The push saves the main cursor, so an
// editing walk inside does not disturb one further out. Each call needs an UnlockChain on every
// path.
bool CAudioEffChain::LockChain() {
    Lock(kLockChain, true);
    List().PushCursor();
    return true;
}

bool CAudioEffChain::UnlockChain() {
    // Reverse order of LockChain: the list is left before the effect lock is given up.
    List().PopCursor();
    return Unlock(kUnlockChain);
}

// --- Life, switches, state

void CAudioEffChain::SetHost(CAudioHost* host) {
    {
        // Kept members are made with the chain's host when made: the host
        // changes without making them.
        ScopedLock hold(this, kLockKeep);
        if (members_.HasKept()) {
            CAudioEffect::SetHost(host);
            members_.SetUserWord(host);
            return;
        }
    }
    for (IAudioEffect* m : Members()) m->SetHost(host);
    CAudioEffect::SetHost(host);
    List().SetUserWord(host);
}

int32_t CAudioEffChain::Release(bool /*keep*/) {
    {
        // This scope closes before CAudioEffect::Release, which may end the object and with it the
        // lock.
        ScopedLock hold(this, kLockRelease);
        // A count of 1 means this call gives up the last reference, so the members are let go
        // while the chain is still whole. With other references left the members stay.
        if (GetRefCount() == 1) {
            // Members never made are not made to be freed: their bytes go.
            if (members_.HasKept())
                members_.Drop();
            else
                RemoveAllEffects();
        }
    }
    return CAudioEffect::Release(false);
}

void CAudioEffChain::ResetToDefaults() {
    ScopedLock hold(this, kLockReset);
    for (IAudioEffect* m : Members()) m->ResetToDefaults();
    SetStateFlags(EFFECT_MODIFIED);
}

// With selfOnly 0 the setting goes to the members and the chain's own switch stays as it is;
// otherwise only the chain itself is switched.
bool CAudioEffChain::SetOn(bool on, int32_t selfOnly, bool remember) {
    ScopedLock hold(this, kLockForward);
    if (selfOnly != 0) {
        // A chain that is on and playing locally is stopped before its own switch goes off.
        if (!on && IsOnDeep(false) && (GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0)
            LocalPlayStop();
        return CAudioEffect::SetOn(on, 0, remember);
    }
    bool all = true;
    // The member's call stands before the && so that it is made even after another member has
    // refused; the answer is true only if all agreed.
    for (IAudioEffect* m : Members()) all = m->SetOn(on, 0, remember) && all;
    return all;
}

bool CAudioEffChain::RestoreOn() {
    if (TestSwitches(kSwitchOffRemembered)) CAudioEffect::RestoreOn();
    for (IAudioEffect* m : Members()) m->RestoreOn();
    // True only when the chain's own switch is on and at least one member is on after the
    // restoring.
    return IsOnDeep(true);
}

// The questions the mixer asks for every block (IsOn, IsBypassed, MayProcess)
// walk with the list's second cursor under the effect lock, as DoEffect does:
// no copy of the member list, no allocation.
bool CAudioEffChain::IsOnDeep(bool deep) {
    if ((GetSwitches() & kSwitchOff) != 0) return false;
    if (!deep) return true;
    ScopedLock hold(this, kLockCalc);
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        if (m->IsOn()) return true;
    }
    // An empty chain, or one with no member on, counts as off when asked deeply, even with its own
    // switch on.
    return false;
}

// Divides the work as SetOn does: selfOnly 0 sends the setting to the members and leaves the
// chain's own bypass alone.
bool CAudioEffChain::SetBypass(bool bypass, int32_t selfOnly, bool remember) {
    if (selfOnly != 0) {
        CAudioEffect::SetBypass(bypass, 0, remember);
        return true;
    }
    bool all = true;
    for (IAudioEffect* m : Members()) all = m->SetBypass(bypass, 0, remember) && all;
    return all;
}

bool CAudioEffChain::RestoreBypass() {
    if (TestSwitches(kSwitchBypassRemembered)) CAudioEffect::RestoreBypass();
    for (IAudioEffect* m : Members()) {
        // Only members with a remembered bypass are restored, whereas RestoreOn calls each member
        // and leaves the decision to it.
        if (m->TestSwitches(kSwitchBypassRemembered)) m->RestoreBypass();
    }
    return IsBypassedDeep(true);
}

bool CAudioEffChain::IsBypassedDeep(bool deep) {
    // The chain's own bypass settles the question without looking at the members, unless the chain
    // has the capability that forbids bypassing.
    if ((GetSwitches() & kSwitchBypass) != 0 && !TestCapabilities(kCapNoBypass)) return true;
    if (!deep) return false;
    ScopedLock hold(this, kLockCalc);
    int32_t counted = 0;
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        // Invisible members of a compound have no say: one visible bypassed member beside an
        // invisible active one makes the compound bypassed.
        if (GetEffectKind() == kEffectKindCompound && m->TestCapabilities(AFX_PROP_INVISIBLE))
            continue;
        if (!m->IsBypassed()) return false;
        ++counted;
    }
    // Without this test a chain with no member that counts would pass for bypassed, since the loop
    // found no objection.
    return counted > 0;
}

bool CAudioEffChain::MayProcess() {
    if (!IsOnDeep(false)) return false;
    ScopedLock hold(this, kLockCalc);
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        // A member that may not process now but still has buffered bytes keeps the chain running,
        // so that those bytes can still come out.
        if (m->MayProcess() || m->GetBufferedBytes(0) != 0) return true;
    }
    return false;
}

bool CAudioEffChain::TestAndClearModified(bool clear) {
    bool modified = CAudioEffect::TestAndClearModified(clear);
    // The member is asked before the || so that its mark is cleared even when an earlier one was
    // already found modified.
    for (IAudioEffect* m : Members()) modified = m->TestAndClearModified(clear) || modified;
    return modified;
}

int32_t CAudioEffChain::GetEffectGroup() {
    int32_t sum = 0;
    for (IAudioEffect* m : Members()) {
        if (m->IsOn()) sum += m->GetEffectGroup();
    }
    return sum;
}

uint32_t CAudioEffChain::SetSwitches(uint32_t bits, bool notify) {
    ScopedLock hold(this, kLockSwitches);
    return CAudioEffect::SetSwitches(bits, notify);
}

// --- The list

IAudioEffect* CAudioEffChain::CreateByType(int32_t type) {
    IAudioEffectFactory* const factory = GetAudioEffectFactory();
    if (factory == nullptr) return nullptr;
    AudioEffectInitData copy = *GetInitData();
    copy.host = nullptr;
    return factory->CreateEffect(type, &copy, 0, nullptr);
}

int32_t CAudioEffChain::AddEffectByType(int32_t type, IAudioEffect* position, bool after) {
    IAudioEffectFactory* const factory = GetAudioEffectFactory();
    if (factory == nullptr) return -2;
    AudioEffectInitData copy = *GetInitData();
    if (GetEffectKind() == kEffectKindChain && TestCapabilities(AFX_PROP_SUPPORT_CHANNEL_GROUPS)) {
        copy.playModes |= 0x800;
    }
    IAudioEffect* effect = factory->CreateEffect(type, &copy, 0, nullptr);
    if (effect == nullptr) return -2;
    // The new effect's only reference goes along: AddEffectAtPosition either leaves it with the
    // list or releases it, so nothing is released here.
    return AddEffectAtPosition(effect, position, after);
}

// Looks at direct members only; an effect inside a nested chain or compound is not found.
bool CAudioEffChain::Contains(IAudioEffect* effect) {
    for (IAudioEffect* m : Members()) {
        if (m == effect) return true;
    }
    return false;
}

// Unlinks a member (no release); null when it is not listed. Call under LockChain.
IAudioEffect* CAudioEffChain::TakeOut(IAudioEffect* effect) {
    // Seek leaves the main cursor on the entry it finds, and RemoveCurrent unlinks the entry at
    // that cursor.
    if (List().Seek(effect) == nullptr) return nullptr;
    return List().RemoveCurrent();
}

// Takes over the caller's reference to effect: on success the list keeps it, on an error or after
// handing on to a compound it is released. The steps are: refuse what does not fit, take a member
// out of its old place, find the new place, insert, bring the effect to the chain's play state,
// and undo the insertion if that fails.
int32_t CAudioEffChain::AddEffectAtPosition(IAudioEffect* effect, IAudioEffect* position,
                                            bool after) {
    if (effect == nullptr) return -2;
    const int32_t chainKind = GetEffectKind();
    const int32_t kind = effect->GetEffectKind();
    if (position != nullptr) {
        // A placeholder stands for its compound, so the place is looked up by the compound. Either
        // branch yields a reference, which the release near the end gives back.
        position = position->GetEffectKind() == kEffectKindPlaceholder
                       ? position->GetCompoundEffect()
                       : position->AddRefOrClone(0);
    }
    ScopedLock hold(this, kLockAdd);
    int32_t inFormat = 0;
    int32_t outFormat = 0;
    // Property 4 is the input format and 5 the output format. The chain's own values serve as the
    // start and are replaced by those of neighbours further down.
    GetProperty(4, &inFormat);
    GetProperty(5, &outFormat);
    if ((GetStateFlags() & EFFECT_USER_LOCAL_STARTED) != 0) StopUserLocal();

    int32_t result = 0;
    bool inserted = false;
    bool handedOn = false;
    // A chain whose second user value is above 1 refuses a plain or compound effect that cannot
    // take multiple channels, with -1 and before anything in the list is changed.
    if (chainKind == kEffectKindChain &&
        (kind == kEffectKindPlain || kind == kEffectKindCompound) && GetUserValue2() > 1 &&
        !effect->TestCapabilities(AFX_PROP_SUPPORT_MULTI_CHANNELS)) {
        result = -1;
    } else if (chainKind != kEffectKindGrouper && effect->GetRefCount() > 1) {
        // A member moves: its old place goes. An effect whose only reference
        // is the one handed in (a new one) cannot be listed, so it skips the walk.
        LockChain();
        // With the list and the caller each holding one reference the count is 2. Releasing the
        // list's leaves 1, which the new entry takes over.
        if (TakeOut(effect) != nullptr) effect->Release(false);
        UnlockChain();
    }

    if (result == 0) {
        LockChain();
        bool placeFound = false;
        if (position != nullptr) {
            // Uses the main cursor, because the insertion below goes by where this walk stops.
            for (IAudioEffect* m = List().FindFirst(); m != nullptr; m = List().FindNext()) {
                const int32_t mk = m->GetEffectKind();
                if (kind == kEffectKindPlaceholder && mk == kEffectKindCompound && m != position) {
                    // The compound uses up the extra reference whether it accepts the placeholder
                    // or not, so a refusal needs no cleaning up before the walk goes on.
                    if (m->AddEffectAtPosition(effect->AddRefOrClone(0), position, after) == 0) {
                        handedOn = true;
                        break;
                    }
                }
                if (m != position) continue;
                // Lists the pairings of chain, new effect and effect at the position for which the
                // place is honoured. With other pairings placeFound stays false and the effect
                // goes to the tail or head, depending on after.
                const bool stop =
                    (chainKind == kEffectKindGrouper && kind == kEffectKindPlain) ||
                    (mk == kEffectKindPlaceholder && chainKind == kEffectKindCompound) ||
                    (mk == kEffectKindPlain &&
                     (chainKind == kEffectKindChain || kind == kEffectKindCompound)) ||
                    (mk == kEffectKindCompound &&
                     (kind == kEffectKindPlain || kind == kEffectKindChain ||
                      kind == kEffectKindCompound)) ||
                    (m->GetEffectType() == 150 && kind == kEffectKindPlain);
                // Inserting before a member is done as inserting after the one before it. In A B
                // C, before B steps back to A and gives A X B C; before A there is nothing to step
                // back to, so placeFound stays false and AddHead puts X first.
                if (stop) placeFound = after || List().FindPrev() != nullptr;
                break;
            }
        }
        if (!handedOn) {
            if (placeFound) {
                // At a found place a chain takes plain effects, chains and compounds, a compound
                // takes placeholders, and a grouper takes plain effects that support multiple
                // channels. Other combinations end in -2.
                const bool allowed =
                    (chainKind == kEffectKindChain &&
                     (kind == kEffectKindPlain || kind == kEffectKindChain ||
                      kind == kEffectKindCompound)) ||
                    (chainKind == kEffectKindCompound && kind == kEffectKindPlaceholder) ||
                    (chainKind == kEffectKindGrouper && kind == kEffectKindPlain &&
                     effect->TestCapabilities(AFX_PROP_SUPPORT_MULTI_CHANNELS));
                if (allowed) {
                    List().InsertAfterCurrent(effect);
                    inserted = true;
                } else {
                    result = -2;
                }
            } else if (after) {
                List().AddTail(effect);
                inserted = true;
            } else {
                List().AddHead(effect);
                inserted = true;
            }
        }
        UnlockChain();
    }

    // A placeholder does not take part in a global start, so only local playing makes one start
    // here.
    const bool starts = inserted && ((kind != kEffectKindPlaceholder && (GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) ||
                                     (GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0);
    if (inserted) {
        // The neighbours' formats are the new member's first formats (asked
        // for only when it starts playing at once).
        if (starts && chainKind != kEffectKindGrouper) {
            const std::vector<IAudioEffect*> members = Members();
            for (size_t i = 0; i < members.size(); ++i) {
                if (members[i] != effect) continue;
                // Between A and B the new member reads what A puts out and writes what B takes in.
                // At an end of the list there is no such neighbour and the chain's own format
                // stays.
                if (i > 0) members[i - 1]->GetProperty(5, &inFormat);
                if (i + 1 < members.size()) members[i + 1]->GetProperty(4, &outFormat);
            }
        }
        // Global start comes before local start, the same order DoEffect demands of the chain.
        // Each is made only if the chain itself is in that state, so a stopped chain just lists
        // the effect.
        if (kind != kEffectKindPlaceholder && (GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) {
            effect->SetProperty(4, inFormat);
            effect->SetProperty(5, outFormat);
            AudioEffectInitData record;
            // A play mode that cannot be turned into a member's record gives a negative result,
            // which skips the starts and leads to the undoing below.
            result = MemberInitData(GetInitData(), &record);
            if (result == 0) result = effect->GlobalPlayStart(&record);
        }
        if (result >= 0 && (GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) {
            effect->SetProperty(4, inFormat);
            effect->SetProperty(5, outFormat);
            if (!effect->IsPlayModeSupported(0x20, false)) {
                // A member that lacks mode 0x20 but has 0x10 fetches its own input, so it must be
                // connected to the chain before it starts.
                if (effect->IsPlayModeSupported(0x10, false) && RunsAsynchronously()) {
                    ConnectMember(effect);
                } else if (!effect->IsPlayModeSupported(0x10, false) &&
                           !effect->IsPlayModeSupported(0x40, false) &&
                           !effect->IsPlayModeSupported(0x80, false)) {
                    AudioTrace(
                        "CAudioEffChain::AddEffectAtPosition error: wrong play mode of sub "
                        "effect\n");
                }
            }
            result = effect->LocalPlayStart(0);
        }
    }
    if (result < 0) {
        // The entry goes first and the reference second; the other way round the list could hold
        // an effect that no longer exists.
        if (inserted) {
            LockChain();
            TakeOut(effect);
            UnlockChain();
        }
        effect->Release(false);
    } else if (handedOn) {
        effect->Release(false);  // the compound member took its own reference
        result = 0;
    }
    if (position != nullptr) position->Release(false);
    SetStateFlags(EFFECT_MODIFIED);
    // A start may answer with a positive value; callers of this method see 0 for it.
    return result < 0 ? result : 0;
}

int32_t CAudioEffChain::RemoveEffect(IAudioEffect* effect, bool release) {
    if (effect == nullptr) return -16;
    ScopedLock hold(this, kLockRemove);
    LockChain();
    // Returning from inside the walk leaves the main cursor on the effect, which RemoveCurrent
    // relies on below.
    const bool listed = [&] {
        for (IAudioEffect* m = List().FindFirst(); m != nullptr; m = List().FindNext()) {
            if (m == effect) return true;
        }
        return false;
    }();
    if (listed) {
        // User playback is stopped while the effect is still listed; the chain's own stop methods
        // reach only what the list holds.
        StopUserLocal();
        StopUserGlobal();
        List().RemoveCurrent();
    }
    UnlockChain();
    SetStateFlags(EFFECT_MODIFIED);
    // An effect that is not a direct member gives -7, and its reference is not touched.
    if (!listed) return -7;
    if (inCalculation_.load() == effect) {
        AudioTrace(
            "CAudioEffChain::RemoveEffect warning: an effect is going to be removed during the "
            "calculation "
            "process\n");
        // OnSubEffectRequest sets this mark only while it is null, so a mark left on a removed
        // member would keep the next requester from getting it.
        inCalculation_.store(nullptr);
    }
    // With release false the list's reference passes to the caller, who then has to release the
    // effect or list it elsewhere.
    if (release) effect->Release(false);
    return 0;
}

int32_t CAudioEffChain::RemoveEffectsByType(const int32_t* types, int32_t count, bool release) {
    if (types == nullptr) return -16;
    for (int32_t i = 0; i < count; ++i) {
        // Creation is switched off, as the search would otherwise make a missing effect of a
        // configured type just to remove it. One member goes per array element, so a type given
        // twice can remove two.
        IAudioEffect* found = FindFirstEff(types[i], kNoCreation);
        if (found != nullptr) RemoveEffect(found, release);
    }
    return 0;
}

int32_t CAudioEffChain::RemoveAllEffects() {
    ScopedLock hold(this, kLockRemoveAll);
    StopUserLocal();
    StopUserGlobal();
    // The members leave the list under one hold of its lock and are released
    // after it, head first.
    constexpr size_t kInPlace = 16;
    // The first 16 members need no heap memory; with 20 members the last 4 go to the vector. The
    // release loop picks the same way by index, which keeps list order.
    IAudioEffect* inPlace[kInPlace];
    std::vector<IAudioEffect*> more;
    size_t count = 0;
    {
        VC_LOCK_HOLDER(drain, List().Lock());
        for (IAudioEffect* m = List().RemoveHead(); m != nullptr; m = List().RemoveHead()) {
            if (inCalculation_.load() == m) inCalculation_.store(nullptr);
            if (count < kInPlace)
                inPlace[count] = m;
            else
                more.push_back(m);
            ++count;
        }
    }
    for (size_t i = 0; i < count; ++i) (i < kInPlace ? inPlace[i] : more[i - kInPlace])->Release(false);
    SetStateFlags(EFFECT_MODIFIED);
    return 0;
}

namespace {
// Compares by family, while Listed below wants the exact type. Plain effects are judged by the
// first, chains and compounds by the second.
bool InAnyFamily(int32_t type, const int32_t* types, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (TypeInFamily(type, types[i])) return true;
    }
    return false;
}

bool Listed(int32_t type, const int32_t* types, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
        if (types[i] == type) return true;
    }
    return false;
}

// A plain effect nobody uses: off, reset and unchanged (the tests clear both marks).
bool Idle(IAudioEffect* e) {
    if (e->IsOn()) return false;
    const bool reset = e->TestAndClearReset(true);
    // Both marks are read before they are combined: inside the && an effect that was not reset
    // would keep its modified mark. An effect that is on returns earlier and keeps both.
    const bool modified = e->TestAndClearModified(true);
    return reset && !modified;
}
}  // namespace

// Removes the members whose type is not wanted and returns how many left this chain; removals
// inside nested chains are not in that number.
int32_t CAudioEffChain::ReduceToEffectTypes(const int32_t* types, int32_t count) {
    std::vector<int32_t> own;
    if (types == nullptr || count < 1) {
        // Without a list the chain's own default configuration takes its place. If that is empty
        // too, nothing is removed.
        own = defaultConfiguration_;
        types = own.data();
        count = static_cast<int32_t>(own.size());
    }
    if (count < 1) return 0;
    std::vector<IAudioEffect*> dropped;
    for (IAudioEffect* m : Members()) {
        const int32_t type = m->GetEffectType();
        switch (m->GetEffectKind()) {
            case kEffectKindPlain:
                if (!InAnyFamily(type, types, count)) dropped.push_back(m);
                break;
            case kEffectKindChain:
                if (Listed(type, types, count)) break;
                // A nested chain with a default configuration of its own is reduced to that, one
                // without to the caller's list. Either way it is dropped if nothing is left in it.
                if (m->GetDefaultConfiguration(nullptr, 0) > 0) {
                    m->ReduceToEffectTypes(nullptr, 0);
                } else {
                    m->ReduceToEffectTypes(types, count);
                }
                if (m->GetEffectCount() == 0) dropped.push_back(m);
                break;
            case kEffectKindCompound:
                if (!Listed(type, types, count)) dropped.push_back(m);
                break;
            default: dropped.push_back(m); break;
        }
    }
    // Removed only after the walk, so that the decisions are made on an unchanged list.
    for (IAudioEffect* m : dropped) RemoveEffect(m, true);
    return static_cast<int32_t>(dropped.size());
}

// Returns the number of members left, not the number removed. The recursive call depends on that:
// 0 means the nested chain is now empty and can go.
int32_t CAudioEffChain::RemoveIdleEffects() {
    std::vector<IAudioEffect*> dropped;
    for (IAudioEffect* m : Members()) {
        switch (m->GetEffectKind()) {
            case kEffectKindPlain:
                if (Idle(m)) dropped.push_back(m);
                break;
            case kEffectKindChain:
                if (m->RemoveIdleEffects() == 0) dropped.push_back(m);
                break;
            case kEffectKindCompound: {
                bool allIdle = true;
                // Stops at the first member in use, so the marks of the compound's members behind
                // it are not cleared.
                for (int32_t i = 0; allIdle && i < m->GetEffectCount(); ++i)
                    allIdle = Idle(m->GetEffectAt(i));
                if (allIdle) dropped.push_back(m);
                break;
            }
            default: dropped.push_back(m); break;
        }
    }
    for (IAudioEffect* m : dropped) RemoveEffect(m, true);
    return GetEffectCount();
}

// Returns the full length whatever max is, so a caller can ask with a null array first and then
// supply one that is large enough.
int32_t CAudioEffChain::GetDefaultConfiguration(int32_t* types, int32_t max) {
    const int32_t n = static_cast<int32_t>(defaultConfiguration_.size());
    if (types != nullptr) {
        for (int32_t i = 0; i < n && i < max; ++i) types[i] = defaultConfiguration_[i];
    }
    return n;
}

int32_t CAudioEffChain::SetDefaultConfiguration(const int32_t* types, int32_t count) {
    ScopedLock hold(this, kLockSort);
    // Cleared before the arguments are looked at: a call with null or a count below 1 empties the
    // configuration and still returns -16.
    defaultConfiguration_.clear();
    if (types == nullptr || count < 1) return -16;
    defaultConfiguration_.assign(types, types + count);
    return 0;
}

// Gives the place of the first configured family that holds this type, or -1. FindFirstEff takes
// -1 as "not creatable", and CreateAtConfiguredPlace compares these places.
int32_t CAudioEffChain::DefaultIndexOf(int32_t type) {
    for (size_t i = 0; i < defaultConfiguration_.size(); ++i) {
        if (TypeInFamily(type, defaultConfiguration_[i])) return static_cast<int32_t>(i);
    }
    return -1;
}

// Puts the members in the order of the default configuration. Returns 0 if they already were, 6
// after a rebuild and -16 without a configuration.
int32_t CAudioEffChain::SortToDefaultConfiguration(bool keepOthersApart, IAudioEffect* target) {
    if (defaultConfiguration_.empty()) return -16;
    if (keepOthersApart && target != nullptr && target->GetEffectCount() > 0) {
        AudioTrace(
            "CAudioEffChain::SortToDefaultConfiguration warning: target chain for removed effects "
            "is not "
            "empty\n");
    }
    ScopedLock hold(this, kLockSort);
    const std::vector<IAudioEffect*> members = Members();
    size_t entry = 0;
    bool ordered = true;
    for (IAudioEffect* m : members) {
        // The entry only moves forward. With families A, B, C the members A, C pass; for C, A the
        // entry stands at C when A comes, runs to the end and reports disorder. It stays put after
        // a match, so two neighbours of one family pass as well.
        while (entry < defaultConfiguration_.size() &&
               !TypeInFamily(m->GetEffectType(), defaultConfiguration_[entry])) {
            ++entry;
        }
        if (entry == defaultConfiguration_.size()) {
            ordered = false;
            break;
        }
    }
    if (ordered) return 0;
    std::vector<IAudioEffect*> sorted;
    std::vector<IAudioEffect*> rest = members;
    // Each configured entry takes the first remaining member of its family, so a second member of
    // that family lands in rest unless the family is configured twice.
    for (int32_t family : defaultConfiguration_) {
        for (size_t i = 0; i < rest.size(); ++i) {
            if (TypeInFamily(rest[i]->GetEffectType(), family)) {
                sorted.push_back(rest[i]);
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // The list is rebuilt in one step under the list lock: the references move with the entries.
    LockChain();
    while (List().RemoveHead() != nullptr) {
    }
    for (IAudioEffect* m : sorted) List().AddTail(m);
    if (!keepOthersApart) {
        for (IAudioEffect* m : rest) List().AddTail(m);
    }
    UnlockChain();
    if (keepOthersApart) {
        // These members are out of the list but still carry its reference, which goes on to target
        // or is given up here. It happens after UnlockChain, so the list is not held while another
        // chain is changed.
        for (IAudioEffect* m : rest) {
            if (target != nullptr) {
                target->AddEffect(m);
            } else {
                m->Release(false);
            }
        }
    }
    SetStateFlags(EFFECT_MODIFIED);
    return 6;
}

int32_t CAudioEffChain::GetEffectCount() { return static_cast<int32_t>(List().GetCount()); }

// The pointer comes back without a reference of its own, so it is good only while the member stays
// held by the list or another owner. A negative index gives null.
IAudioEffect* CAudioEffChain::GetEffectAt(int32_t index) {
    if (index < 0) return nullptr;
    ScopedLock hold(this, kLockIndex);
    LockChain();
    IAudioEffect* m = List().FindAt(static_cast<uint32_t>(index));
    UnlockChain();
    return m;
}

bool CAudioEffChain::MatchesMember(IAudioEffect* m, int32_t type, uint32_t options) {
    bool match = false;
    if ((options & kByFamily) != 0) {
        match = TypeInFamily(m->GetEffectType(), type);
        if (!match) {
            for (size_t i = 0; i < defaultConfiguration_.size(); ++i) {
                if (defaultConfiguration_[i] == type) break;
            }
        }
    } else {
        match = m->GetEffectType() == type;
    }
    if (!match) return false;
    // The filters apply after the type has matched, so a member of the right type may be passed
    // over for being invisible or off, and the search goes on to the next.
    if ((options & kSkipInvisible) != 0 && m->TestCapabilities(AFX_PROP_INVISIBLE)) return false;
    if ((options & kOnlyOn) != 0 && !m->IsOn()) return false;
    return true;
}

// Makes an effect of a configured type and lists it where the default configuration wants it. The
// answer is null if creation, the invisible filter or the insertion fails; otherwise a pointer
// whose reference belongs to the list.
IAudioEffect* CAudioEffChain::CreateAtConfiguredPlace(int32_t type, uint32_t options,
                                                      const char* who) {
    IAudioEffect* created = CreateByType(type);
    if (created == nullptr) {
        // The type's display name: a failed creation has no effect to name.
        AudioTrace("CAudioEffChain::%s failed to add effect %s 0x%08x\n", who,
                   GetAudioEffectTypeName(type, false),
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)));
        return nullptr;
    }
    if ((options & kSkipInvisible) != 0 && created->TestCapabilities(AFX_PROP_INVISIBLE)) {
        created->Release(false);
        return nullptr;
    }
    const int32_t index = DefaultIndexOf(type);
    IAudioEffect* higher = nullptr;
    IAudioEffect* lower = nullptr;
    for (IAudioEffect* m : Members()) {
        const int32_t at = DefaultIndexOf(m->GetEffectType());
        // Members of types outside the configuration give no hint about the place.
        if (at < 0) continue;
        if (at < index) lower = m;
        // Keeps the first member that belongs behind the new one. With A, B, C, D configured and
        // A, D listed, a new B has place 1: A at 0 is lower, D at 3 is higher, and B goes before
        // D. With A alone it goes to the tail, with neither to the head.
        if (at > index && higher == nullptr) higher = m;
    }
    char name[96];
    // Copied now because a failed insertion releases the effect, and its name may be gone by the
    // time the trace needs it.
    std::snprintf(name, sizeof name, "%s", created->GetName());
    const auto address = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this));
    created->AddRefOrClone(0);  // kept for the answer; the chain takes the caller's reference
    const int32_t result = higher != nullptr  ? AddEffectAtPosition(created, higher, false)
                           : lower != nullptr ? AddEffectAtPosition(created, nullptr, true)
                                              : AddEffectAtPosition(created, nullptr, false);
    // A result of 0 is not enough: AddEffectAtPosition also reports success after handing the
    // effect on to a compound, where it is no direct member.
    const bool listed = result == 0 && Contains(created);
    created->Release(false);
    if (!listed) {
        AudioTrace("CAudioEffChain::%s failed to add effect %s 0x%08x\n", who, name, address);
        return nullptr;
    }
    return created;
}

// Gives the first match, looking into nested holders on the way. For a type in the default
// configuration this can change the chain: unless creation or members that are off are excluded by
// the options, a missing effect is made and listed.
IAudioEffect* CAudioEffChain::FindFirstEff(int32_t type, uint32_t options) {
    ScopedLock hold(this, kLockFindFirst);
    bool creatable = false;
    if ((options & (kOnlyOn | kNoCreation)) == 0 && DefaultIndexOf(type) >= 0) {
        creatable = true;
        // A configured type is searched by family, so a relative already in the chain is used
        // before a new effect is made.
        options |= kByFamily;
    }
    LockChain();
    IAudioEffect* found = nullptr;
    for (IAudioEffect* m = List().FindFirst(); m != nullptr; m = List().FindNext()) {
        // Type 4 matches any member, and so does type 0 in a search by family; the filters are not
        // asked in either case.
        if (type == 4 || ((options & kByFamily) != 0 && type == 0)) {
            found = m;
            break;
        }
        if (MatchesMember(m, type, options)) {
            found = m;
            break;
        }
        if (KindCanHoldMembers(m->GetEffectKind())) {
            IAudioEffect* inner = m->FindFirstEff(type, options | kNoCreation);
            if (inner != nullptr) {
                found = inner;
                break;
            }
        }
    }
    UnlockChain();
    // Creation waits until the list walk is closed, because it inserts into the same list. The
    // effect lock is still held, so no other thread working under that lock adds the type in
    // between.
    if (found == nullptr && type != 4 && creatable)
        found = CreateAtConfiguredPlace(type, options, "FindFirstEff");
    return found;
}

// Goes on from where the last search left the list's main cursor, so it only makes sense after
// FindFirstEff and with the chain's lock held over both calls.
IAudioEffect* CAudioEffChain::FindNextEff(int32_t type, uint32_t options) {
    ScopedLock hold(this, kLockFindNext);
    IAudioEffect* found = nullptr;
    IAudioEffect* current = List().GetCurrent();
    // The last hit may lie inside the current member, so the rest of that member is searched
    // first, by its own cursor. Searches by family and for types 4 and 1 skip this and go on at
    // this level.
    if (current != nullptr && KindCanHoldMembers(current->GetEffectKind()) &&
        (options & kByFamily) == 0 && type != 4 && type != 1) {
        found = current->FindNextEff(type, options | kNoCreation);
        if (found != nullptr) return found;
    }
    for (IAudioEffect* m = List().FindNext(); m != nullptr; m = List().FindNext()) {
        if (type == 4 || MatchesMember(m, type, options)) return m;
        if (KindCanHoldMembers(m->GetEffectKind())) {
            // A holder reached for the first time is searched from its start.
            IAudioEffect* inner = m->FindFirstEff(type, options | kNoCreation);
            if (inner != nullptr) return inner;
        }
    }
    return nullptr;
}

// Swaps old for replacement at the same place and returns replacement, whose reference the list
// then holds. Null means old was not found; the replacement then still belongs to the caller.
IAudioEffect* CAudioEffChain::ReplaceEffect(IAudioEffect* old, IAudioEffect* replacement,
                                            bool releaseOld, int32_t spare) {
    if (old == nullptr || replacement == nullptr) return nullptr;
    ScopedLock hold(this, kLockReplace);
    if ((GetStateFlags() & EFFECT_USER_LOCAL_STARTED) != 0) StopUserLocal();
    const std::vector<IAudioEffect*> members = Members();
    bool direct = false;
    for (IAudioEffect* m : members) {
        if (m == old) {
            direct = true;
            break;
        }
        // Nested chains are tried in list order until old turns up. The chain that really holds it
        // does the swap, with its own play state deciding what gets started.
        if (m->GetEffectKind() == kEffectKindChain) {
            IAudioEffect* answer = m->ReplaceEffect(old, replacement, releaseOld, spare);
            if (answer != nullptr) return answer;
        }
    }
    if (!direct) return nullptr;
    // The replacement is brought to the chain's play state before it enters the list, global start
    // first. A placeholder gets no global start, as in AddEffectAtPosition.
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0 &&
        replacement->GetEffectKind() != kEffectKindPlaceholder &&
        (replacement->GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) {
        AudioEffectInitData record;
        if (MemberInitData(GetInitData(), &record) == 0) replacement->GlobalPlayStart(&record);
    }
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0 &&
        (replacement->GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0) {
        if (RunsAsynchronously()) ConnectMember(replacement);
        int32_t in = 0;
        int32_t out = 0;
        // Taking over the old member's formats keeps them matched to the neighbours, which are not
        // told of the change.
        old->GetProperty(4, &in);
        old->GetProperty(5, &out);
        replacement->SetProperty(4, in);
        replacement->SetProperty(5, out);
        replacement->LocalPlayStart(0);
    }
    LockChain();
    for (IAudioEffect* m = List().FindFirst(); m != nullptr; m = List().FindNext()) {
        if (m == old) {
            List().ReplaceCurrent(replacement);
            break;
        }
    }
    UnlockChain();
    // The old member will make no further request from this chain, so a mark on it has to go, as
    // in RemoveEffect.
    if (inCalculation_.load() == old) inCalculation_.store(nullptr);
    if (releaseOld) {
        // The old effect is stopped only if it is playing and not flagged to be kept after
        // closing. With releaseOld false it is neither stopped nor released, and the list's
        // reference passes to the caller.
        if ((old->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0 &&
            (old->GetStateFlags() & EFFECT_KEEP_AFTER_CLOSE) == 0) {
            old->LocalPlayStop();
        }
        old->Release(false);
    }
    SetStateFlags(EFFECT_MODIFIED);
    return replacement;
}

IAudioEffect* CAudioEffChain::ReplaceEffectByType(IAudioEffect* old, int32_t type, bool releaseOld,
                                                  int32_t spare) {
    if (old == nullptr) return nullptr;
    IAudioEffect* created = CreateByType(type);
    if (created == nullptr) return nullptr;
    IAudioEffect* result = ReplaceEffect(old, created, releaseOld, spare);
    // On failure ReplaceEffect leaves the new effect's reference with its caller, so it is given
    // up here.
    if (result == nullptr) created->Release(false);
    return result;
}

IAudioEffect* CAudioEffChain::ReplaceEffectAt(int32_t index, int32_t type, bool releaseOld,
                                              int32_t spare) {
    // Held over lookup and replacement, so another thread under the effect lock cannot shift the
    // index in between.
    ScopedLock hold(this, kLockReplace);
    IAudioEffect* old = GetEffectAt(index);
    return old == nullptr ? nullptr : ReplaceEffectByType(old, type, releaseOld, spare);
}

// Swaps two direct members and leaves the rest in place. Returns -1 for a compound and -2 unless
// both effects are found as different members.
int32_t CAudioEffChain::InterchangeTwoEffects(IAudioEffect* first, IAudioEffect* second) {
    if (first == nullptr || second == nullptr) return -2;
    if (GetEffectKind() == kEffectKindCompound) return -1;
    first = first->GetEffectKind() == kEffectKindPlaceholder ? first->GetCompoundEffect()
                                                             : first->AddRefOrClone(0);
    second = second->GetEffectKind() == kEffectKindPlaceholder ? second->GetCompoundEffect()
                                                               : second->AddRefOrClone(0);
    // A placeholder may have no compound to give; the reference already taken for the other effect
    // must still be returned.
    if (first == nullptr || second == nullptr) {
        if (first != nullptr) first->Release(false);
        if (second != nullptr) second->Release(false);
        return -2;
    }
    ScopedLock hold(this, kLockInterchange);
    IAudioEffect* earlier = nullptr;
    IAudioEffect* later = nullptr;
    for (IAudioEffect* m : Members()) {
        const int32_t kind = m->GetEffectKind();
        if (kind == kEffectKindChain) {
            AudioTrace(
                "CAudioEffChain::InterchangeTwoEffects: interchanging of effects in sub chains not "
                "yet "
                "supported");
            continue;
        }
        if (m == first || m == second) {
            // Sorted by list order, not argument order. If both arguments are the same effect,
            // later stays null and the result is -2.
            if (earlier == nullptr) {
                earlier = m;
            } else {
                later = m;
                break;
            }
        }
    }
    int32_t result = -2;
    if (earlier != nullptr && later != nullptr) {
        if ((GetStateFlags() & EFFECT_USER_LOCAL_STARTED) != 0) StopUserLocal();
        // The two entries swap their objects; each keeps its reference.
        LockChain();
        int32_t swapped = 0;
        for (IAudioEffect* m = List().FindFirst(); m != nullptr; m = List().FindNext()) {
            if (m == earlier) {
                // Swapping A and C in A B C: C is written over the first place, the walk goes on,
                // meets the old C at the third place and writes A there, giving C B A with two
                // swaps. No reference is added or dropped.
                List().ReplaceCurrent(later);
                ++swapped;
            } else if (m == later) {
                List().ReplaceCurrent(earlier);
                ++swapped;
            }
        }
        UnlockChain();
        result = swapped == 2 ? 0 : -2;
        SetStateFlags(EFFECT_MODIFIED);
    }
    first->Release(false);
    second->Release(false);
    return result;
}

int32_t CAudioEffChain::CallUserQueryA(int32_t arg) {
    ScopedLock hold(this, kLockForward);
    for (IAudioEffect* m : Members()) m->CallUserQueryA(arg);
    return 0;
}

int32_t CAudioEffChain::PrepareRelease(int32_t arg) {
    int32_t sum = 0;
    for (IAudioEffect* m : Members()) sum += m->PrepareRelease(arg);
    return sum;
}

// --- Play cycle

int32_t CAudioEffChain::MemberInitData(const AudioEffectInitData* chainRecord,
                                       AudioEffectInitData* out) {
    *out = *chainRecord;
    // These low mode bits are not passed on to members, whatever the kind of the chain.
    out->playModes &= ~0x0Eu;
    if (GetEffectKind() == kEffectKindGrouper) return 0;
    if ((out->playModes & 0xC0) != 0) {
        // The queue modes cannot be combined with bits 0x30; the member record is refused and the
        // start fails with -14.
        if ((out->playModes & 0x30) != 0) return -14;
        // The queue belongs to the chain, so a member gets the asynchronous mode instead: 0x40
        // loses its bit and gains kPlayModeAsynchron. Only 0x80 together with 0x1000 goes through
        // unchanged.
        if (!((out->playModes & 0x80) != 0 && (out->playModes & kFillFunctionMode) != 0)) {
            out->playModes = (out->playModes & ~0xC0u) | kPlayModeAsynchron;
        }
    }
    return 0;
}

// Tells whether members fetch their input through the chain. True with an asynchronous fill
// function in asynchronous mode, and also in the latency and offset modes, whose members run
// asynchronously by MemberInitData.
bool CAudioEffChain::RunsAsynchronously() {
    const uint32_t modes = GetInitData()->playModes;
    if ((GetStateFlags() & EFFECT_HAS_ASYNCH_FILL_FUNC) != 0 && (modes & kPlayModeAsynchron) != 0)
        return true;
    const uint32_t queue = modes & 0xC0;
    return queue == kPlayModeLatency || queue == kPlayModeOffset;
}

void CAudioEffChain::ConnectMember(IAudioEffect* member) {
    Connection connection{this, member};
    AudioOwnerData record;
    // Kind 5 is what OnSubEffectRequest checks for; the pair in data tells it which member is
    // asking.
    record.kind = 5;
    record.data = &connection;
    record.size = static_cast<int32_t>(sizeof connection);
    member->SetFillFunction(&record, 0, &ChainRequestCallback);
}

int32_t CAudioEffChain::GlobalPlayStart(const AudioEffectInitData* initData) {
    ScopedLock hold(this, kLockGlobalStart);
    AudioEffectInitData member;
    const AudioEffectInitData* memberRecord = nullptr;
    if (initData != nullptr) {
        const int32_t derived = MemberInitData(initData, &member);
        if (derived < 0) return derived;
        memberRecord = &member;
    }
    int32_t result = 0;
    // Members start before the chain itself, and the first failure ends the loop.
    for (IAudioEffect* m : Members()) {
        result = m->GlobalPlayStart(memberRecord);
        if (result < 0) break;
    }
    if (result >= 0) result = CAudioEffect::GlobalPlayStart(initData);
    if (result < 0) {
        // After a failure everything that did start is stopped again, found by its state flag and
        // not by loop position. The caller still gets the first error, not the result of the
        // stops.
        for (IAudioEffect* m : Members()) {
            if ((m->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) m->GlobalPlayStop();
        }
        CAudioEffect::GlobalPlayStop();
    }
    return result;
}

int32_t CAudioEffChain::GlobalPlayStop() {
    ScopedLock hold(this, kLockGlobalStop);
    for (IAudioEffect* m : Members()) {
        if ((m->GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0) m->GlobalPlayStop();
    }
    return CAudioEffect::GlobalPlayStop();
}

int32_t CAudioEffChain::LocalPlayStart(uint32_t mode) {
    ScopedLock hold(this, kLockLocalStart);
    // The chain itself starts first, the reverse of the global start. A result other than 0
    // returns before any member is touched.
    int32_t result = CAudioEffect::LocalPlayStart(mode);
    if (result != 0) return result;
    const bool asynchron = RunsAsynchronously();
    int32_t chainIn = 0;
    int32_t chainOut = 0;
    GetProperty(4, &chainIn);
    GetProperty(5, &chainOut);
    // A stack copy of the list: a restart on the mixer's path allocates nothing.
    IAudioEffect* members[kStackMembers];
    const auto count = static_cast<size_t>(std::min(CopyMembers(members, kStackMembers), kStackMembers));
    // The formats are handed along the list. Asynchronously with input F, the first member gets F
    // and puts out its default for F, the second takes that as its input, and the last must
    // deliver the chain's output format. Otherwise each member has F on both sides.
    int32_t previousOut = chainIn;
    for (size_t i = 0; i < count && result == 0; ++i) {
        IAudioEffect* m = members[i];
        const int32_t in = previousOut;
        int32_t out = in;
        if (asynchron) out = i + 1 == count ? chainOut : m->GetDefaultFormat(in);
        m->SetProperty(4, in);
        m->SetProperty(5, out);
        // Connected before the start, so that the fill function is in place when the member
        // begins.
        if (asynchron) ConnectMember(m);
        result = m->LocalPlayStart(mode);
        if (result < 0) {
            // Stops the members before the failed one in reverse: if number 2 fails, j-- makes it
            // 1 and then 0. The chain itself, started first, is stopped last.
            for (size_t j = i; j-- > 0;) members[j]->LocalPlayStop();
            CAudioEffect::LocalPlayStop();
            return result;
        }
        previousOut = out;
    }
    return result < 0 ? result : 0;
}

int32_t CAudioEffChain::LocalPlayStop() {
    ScopedLock hold(this, kLockLocalStop);
    IAudioEffect* members[kStackMembers];
    // CopyMembers may report more members than the array holds, so the cap keeps the loop inside
    // it.
    const int32_t count = std::min(CopyMembers(members, kStackMembers), kStackMembers);
    for (int32_t i = 0; i < count; ++i) {
        if ((members[i]->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0) members[i]->LocalPlayStop();
    }
    return CAudioEffect::LocalPlayStop();
}

int32_t CAudioEffChain::SetChainFormats(int32_t inputFormat, int32_t outputFormat) {
    int32_t in = 0;
    int32_t out = 0;
    GetProperty(4, &in);
    GetProperty(5, &out);
    // A given format fills only an unset one (0) and never overrides one the chain already has. If
    // either is still 0 afterwards, the members are left alone and -4 is returned.
    if (inputFormat != 0 && in == 0) SetProperty(4, in = inputFormat);
    if (outputFormat != 0 && out == 0) SetProperty(5, out = outputFormat);
    if (in == 0 || out == 0) return -4;
    ScopedLock hold(this, kLockLocalStart);
    const bool asynchron = RunsAsynchronously();
    const std::vector<IAudioEffect*> members = Members();
    int32_t previous = in;
    for (size_t i = 0; i < members.size(); ++i) {
        // The same format rule as in LocalPlayStart, applied without starting anything: the
        // members take over each other's formats in asynchronous running and all use the chain's
        // input format otherwise.
        const int32_t memberOut =
            !asynchron ? in
                       : (i + 1 == members.size() ? out : members[i]->GetDefaultFormat(previous));
        members[i]->SetProperty(4, asynchron ? previous : in);
        members[i]->SetProperty(5, memberOut);
        previous = memberOut;
    }
    return 0;
}

int32_t CAudioEffChain::DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData,
                                 ChannelBufferSet* set, int32_t extra) {
    const uint32_t modes = GetInitData()->playModes;
    const uint32_t mode = modes & 0xE0;
    // Only a real chain in one of these three modes works through its members here; compounds,
    // groupers and other modes go to the base class.
    if (GetEffectKind() != kEffectKindChain ||
        (mode != kPlayModeSynchron && mode != kPlayModeLatency && mode != kPlayModeOffset)) {
        return CAudioEffect::DoEffect(data, bytes, count, ownerData, set, extra);
    }
    ScopedLock hold(this, kLockCalc);
    if ((GetStateFlags() & EFFECT_GLOBAL_PLAYING) == 0) return -4;
    // A chain that was started globally but not locally starts itself with its first block.
    // Without the global start the block is refused.
    if ((GetStateFlags() & EFFECT_LOCAL_PLAYING) == 0 && LocalPlayStart(0) < 0) return -4;
    if ((modes & kFillFunctionMode) != 0) {
        if ((GetStateFlags() & EFFECT_HAS_ASYNCH_FILL_FUNC) == 0) return -6;
        auto* owner = static_cast<AudioOwnerData*>(ownerData);
        if (owner == nullptr && CurrentOwnerData() == nullptr) {
            AudioTrace("CAudioEffChain::DoEffect (%s) error: owner data missing\n", GetName());
            return -4;
        }
        // The pull works with the chain's current owner data, so the caller's record is put in for
        // its duration and the former one put back, also when the pull failed. Without a caller's
        // record the current one is exchanged for itself.
        AudioOwnerData* kept = owner != nullptr ? ExchangeOwnerData(owner) : CurrentOwnerData();
        const int32_t pulled = PullInput(data, bytes);
        ExchangeOwnerData(kept);
        if (pulled < 0) return pulled;
    }
    // Walked with the list's second cursor under the effect lock: the main cursor
    // of an editing walk stays where it is, and nothing is allocated per block.
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        // Members work one after another on the same buffer, each on the output of the one before.
        // Those that are off or bypassed or of a tempo or pitch type are passed over, as this pass
        // keeps the block's length.
        if (!m->IsOn() || m->IsBypassed() || TempoPitchType(m->GetEffectType())) continue;
        m->DoEffect(data, bytes, count, ownerData, set, 0);
    }
    return 0;
}

int32_t CAudioEffChain::UserCalc(void* data, int32_t bytes, ChannelBufferSet* /*set*/) {
    ScopedLock hold(this, kLockCalc);
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        // Looks at the member's own two switches instead of IsOn and IsBypassed, so for a nested
        // chain the state of its members does not matter here.
        if ((m->GetSwitches() & (kSwitchBypass | kSwitchOff)) == 0)
            m->DoEffect(data, bytes, -1, nullptr, nullptr, 0);
    }
    return 0;
}

int32_t CAudioEffChain::UserAsynchronCalc(void* data, int32_t bytes, AEStretch* info,
                                          ChannelBufferSet* set) {
    if (data == nullptr && set == nullptr) return -3;
    if (bytes <= 0) return -3;
    if (info != nullptr) FillTempoInfo(info);
    int32_t chainIn = 0;
    int32_t chainOut = 0;
    GetProperty(4, &chainIn);
    GetProperty(5, &chainOut);
    // Only the last member is asked for output. It requests its input through the callback from
    // ConnectMember, OnSubEffectRequest passes that to the member before, and so on back to the
    // chain's source.
    IAudioEffect* last = GetEffectCount() > 0 ? GetEffectAt(GetEffectCount() - 1) : nullptr;
    // An empty chain, or one that is off, hands its source's data straight through.
    if (last == nullptr || !IsOnDeep(false)) {
        const int32_t inBytes = ConvertFormatBytes(bytes, chainOut, chainIn);
        if (inBytes < 1) return -2;
        const int32_t pulled = PullInput(data, bytes);
        MarkFilledDirectly();
        return pulled < 0 ? pulled : 0;
    }
    const bool bypassed = IsBypassedDeep(false);
    const bool lastWasBypassed = (last->GetSwitches() & kSwitchBypass) != 0;
    // The chain's own bypass is lent to the last member for this call only and taken back
    // afterwards, unless the member was already bypassed itself. Remember is false, so
    // RestoreBypass does not see this.
    if (bypassed) last->SetBypass(true, 0, false);
    const int32_t result = last->DoAsynchronEffect(data, bytes, CurrentOwnerData(), set);
    if (bypassed && !lastWasBypassed) last->SetBypass(false, 0, false);
    MarkFilledDirectly();
    return result < 0 ? result : 0;
}

namespace {
// Searches by id, not index: ids need not run from 0 without gaps.
bool HasParameter(IAudioEffect* effect, int32_t id) {
    const int32_t count = effect->GetParameterCount();
    for (int32_t i = 0; i < count; ++i) {
        if (effect->GetParameterId(i) == id) return true;
    }
    return false;
}
}  // namespace

// The stretch of the chain's output against its input: the product of the
// tempo factors (parameter 0) of its tempo and pitch members that are on; exact when one
// of them asks for it (parameter 17). Members that stretch inside their own
// host (capability 0x2000000) do not count.
void CAudioEffChain::FillTempoInfo(AEStretch* info) {
    // Starts at 1, so a chain without tempo members reports no stretch; members with factors 1.5
    // and 0.5 give 0.75.
    double factor = 1.0;
    uint8_t exact = 0;
    ScopedLock hold(this, kLockCalc);
    for (IAudioEffect* m = List().FindFirst(true); m != nullptr; m = List().FindNext(true)) {
        const int32_t type = m->GetEffectType();
        if (type < kTempoPitchFamily || type > kTempoPitchFamilyLast || !m->IsOn()) continue;
        if (m->TestCapabilities(kCapabilityStretchesItself) || !HasParameter(m, 0)) continue;
        factor *= m->GetParameterValue(0);
        if (HasParameter(m, 17) && m->GetParameterValue(17) > 0.5f) exact = 1;
    }
    info->factor = static_cast<float>(factor);
    info->exact = exact;
}

// Serves a member that needs input: the member before it produces the data, or for the first
// member the chain's source does. Null data with 0 bytes asks for a flush instead. Markers travel
// along, from the member before into the chain's own fill context and from there into the request.
int32_t CAudioEffChain::OnSubEffectRequest(void* request) {
    auto* context = static_cast<AudioFillContext*>(request);
    if (context == nullptr) return -3;
    if (context->ownerData == nullptr || context->ownerData->kind != 5) return -16;
    Connection connection{nullptr, nullptr};
    // The pair is copied only if the record is large enough for it; otherwise both pointers stay
    // null.
    if (context->ownerData->data != nullptr &&
        context->ownerData->size >= static_cast<int32_t>(sizeof connection)) {
        std::memcpy(&connection, context->ownerData->data, sizeof connection);
    }
    IAudioEffect* requester = connection.member;
    AudioFillContext* own = OwnFillContext();
    // The chain's context takes over the requester's start position before the pull or flush below
    // uses that context.
    if (own != nullptr) own->fillStartPosition = context->fillStartPosition;
    void* data = context->output;
    const int32_t bytes = context->outputBytes;
    const bool wantsMarkers = (context->status & kFillStatusMarkers) != 0;
    // The factor of an "Invisible Resample" member before the requester: its
    // output has other sample positions than its input.
    double factor = 0.0;
    int32_t result = 0;
    if (data != nullptr || bytes != 0) {
        // Data and length must come together; only one of the two is an error, not a flush.
        if (data == nullptr || bytes < 1) return -16;
        // The requester holds its own lock here: the member before it is
        // looked up under the list's lock alone, never the chain's, which is
        // taken before a member's lock and never after it (the header's order).
        bool listed = false;
        IAudioEffect* before = List().FindBefore(requester, &listed);
        if (!listed) return -7;
        // The member before may send its own request while it produces, which comes back into this
        // method. Only the outermost requester, met while the mark is null, decides about markers;
        // the inner requests find the mark set and leave the status alone.
        if (own != nullptr && inCalculation_.load() == nullptr) {
            if (wantsMarkers) {
                inCalculation_.store(requester);
                own->status |= kFillStatusMarkers;
            } else {
                own->status &= ~kFillStatusMarkers;
            }
        }
        const bool markerMode = own != nullptr && (own->status & kFillStatusMarkers) != 0;
        if (before == nullptr) {
            result = PullInput(data, bytes);
        } else {
            auto* beforeContext = static_cast<AudioFillContext*>(before->GetFillContext());
            if (markerMode && beforeContext != nullptr)
                beforeContext->fillStartPosition = context->fillStartPosition;
            const bool bypassed = IsBypassedDeep(false);
            const bool wasBypassed = (before->GetSwitches() & kSwitchBypass) != 0;
            // The chain's bypass is lent to the member before for this one call, just as
            // UserAsynchronCalc does for the last member.
            if (bypassed) before->SetBypass(true, 0, false);
            result = before->DoAsynchronEffect(data, bytes, CurrentOwnerData(), nullptr);
            if (bypassed && !wasBypassed) before->SetBypass(false, 0, false);
            if (markerMode) {
                // Old markers go first, so the chain's context holds only those the member before
                // has produced in this call.
                FreeFillContextMarkers(own);
                MoveFillMarkers(beforeContext, own, 0.0);
                // The factor is only noted here; it takes effect when the markers move on into the
                // request below.
                if (before->GetEffectType() == kInvisibleResampleType)
                    factor = before->GetParameterValue(0);
            }
        }
        // A positive answer of a member counts as success and becomes 0, while the result of
        // PullInput is passed on as it is.
        if (before != nullptr && result > 0) result = 0;
    } else {
        if (own == nullptr) return -16;
        result = FlushInput(wantsMarkers);
        if (result == -16) return result;
    }
    // The request gets this call's markers only, moved to its sample positions.
    FreeFillContextMarkers(context);
    if (own != nullptr) {
        if ((own->status & kFillStatusMarkers) != 0) {
            context->positions[0] = own->positions[0];
            MoveFillMarkers(own, context, factor);
        } else {
            // Markers nobody asked for are dropped, so they do not turn up in a later request.
            FreeFillContextMarkers(own);
        }
        // Only the requester that set the mark ends the marker handling; inner requests come
        // through here without matching it.
        if (requester != nullptr && inCalculation_.load() == requester) {
            inCalculation_.store(nullptr);
            own->status &= ~kFillStatusMarkers;
        }
    }
    return result;
}

// --- Settings

const uint32_t* CAudioEffChain::GetParameterSnapshot(int32_t* outWords) {
    const std::vector<IAudioEffect*> members = Members();
    std::vector<std::vector<uint32_t>> blocks;
    for (IAudioEffect* m : members) {
        int32_t words = 0;
        const uint32_t* settings = m->GetParameterSnapshot(&words);
        if (settings == nullptr) {
            // One member without settings makes the whole snapshot fail. The snapshots of all
            // members are freed, including those not asked yet.
            for (IAudioEffect* done : members) done->FreeParameterSnapshot();
            return nullptr;
        }
        // A settings block shorter than four words is written as a four-word placeholder.
        if (words < 4) {
            blocks.push_back({4, 0, 0, 0});
        } else {
            blocks.emplace_back(settings, settings + words);
        }
        // The words are copied by now, so the member's own snapshot need not outlive this round.
        m->FreeParameterSnapshot();
    }
    size_t block = 0;
    // The extra word per member is the index written before its settings. Members with 6 and 4
    // words need 7 + 5 = 12.
    for (const std::vector<uint32_t>& settings : blocks) block += settings.size() + 1;
    // Five header words: total length, type 1, switches, number of members, length of the member
    // part. With the 12 words from above the total becomes 17, written into the first word once
    // everything is appended.
    chainSnapshot_.assign(
        {0, 1, GetSwitches(), static_cast<uint32_t>(blocks.size()), static_cast<uint32_t>(block)});
    for (size_t j = 0; j < blocks.size(); ++j) {
        chainSnapshot_.push_back(static_cast<uint32_t>(j));
        chainSnapshot_.insert(chainSnapshot_.end(), blocks[j].begin(), blocks[j].end());
    }
    chainSnapshot_[0] = static_cast<uint32_t>(chainSnapshot_.size());
    if (outWords != nullptr) *outWords = static_cast<int32_t>(chainSnapshot_.size());
    // The memory belongs to the chain and is overwritten by its next snapshot.
    return chainSnapshot_.data();
}

// Every length is bounded by the enclosing block and the buffer: a damaged or
// hostile settings block is refused, never read past its end.
int32_t CAudioEffChain::LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount) {
    if (words == nullptr) return -3;
    // The five header words must be there before they are read, and the length the block claims
    // must fit into what was passed.
    if (wordCount < 5 || words[0] <= 3 || words[0] > static_cast<uint32_t>(wordCount)) return -2;
    if (static_cast<int32_t>(words[1]) != GetEffectType()) return -2;
    const uint32_t total = words[0];
    const uint32_t n = words[3];
    // Added in 64 bits, so a member length near the top of the 32-bit range cannot wrap round to a
    // small end; the smaller of this sum and the total then counts.
    const uint64_t blockEnd = std::min<uint64_t>(5ull + words[4], total);
    SetSwitches(words[2], true);
    const bool compound = GetEffectKind() == kEffectKindCompound;
    uint64_t at = 5;
    uint32_t handled = 0;
    int32_t result = 0;
    // An entry needs three readable words at the least: its index, its length and its type.
    while (handled < n && result >= 0 && at + 3 <= blockEnd) {
        const uint32_t length = words[at + 1];
        // The length counts itself but not the index before it. Lengths below 4 or reaching past
        // the block end stop the loop with entries left over, which is reported below.
        if (length < 4 || at + 1 + length > blockEnd) break;
        const uint32_t* settings = words + at + 1;
        const auto type = static_cast<int32_t>(settings[1]);
        // A compound already has its members, so the settings go into the existing one of that
        // type. A chain creates a new effect for each entry, loads it and lists it only if the
        // loading worked.
        if (compound) {
            IAudioEffect* member = FindFirstEff(type, kNoCreation);
            result = member == nullptr
                         ? -2
                         : member->LoadEffectSpecFromDWORDBuf(settings, static_cast<int32_t>(length));
        } else {
            IAudioEffectFactory* const factory = GetAudioEffectFactory();
            CAudioEffect* member =
                factory == nullptr ? nullptr : factory->CreateEffect(type, nullptr, 0, nullptr);
            if (member == nullptr) {
                result = -2;
            } else {
                result = member->LoadEffectSpecFromDWORDBuf(settings, static_cast<int32_t>(length));
                if (result >= 0) {
                    AddEffect(member);
                } else {
                    member->Release(true);
                }
            }
        }
        // Steps over index and settings: for members of 6 and 4 words, from 5 to 12 and then to
        // 17, the end of the block.
        at += 1ull + length;
        ++handled;
    }
    // Fewer entries than announced means a bad length or a member that failed before the last one.
    // What was listed up to then stays in the chain.
    if (handled < n) {
        AudioTrace("CAudioEffChain - LoadEffectSpecFromDWORDBuf: parameter buffer corrupt\n");
        return -2;
    }
    return result;
}

// Without bit 4 in flags, or when the base class answers with this same object, there are no
// members to copy. Only a separate copy that can hold members goes on.
CAudioEffect* CAudioEffChain::AddRefOrClone(uint32_t flags) {
    CAudioEffect* copy = CAudioEffect::AddRefOrClone(flags);
    if (copy == nullptr || copy == this || (flags & 4) == 0 ||
        !KindCanHoldMembers(copy->GetEffectKind()))
        return copy;
    LockChain();
    const std::vector<IAudioEffect*> members = Members();
    UnlockChain();
    for (IAudioEffect* m : members) {
        if (GetEffectKind() == kEffectKindCompound) {
            // The copy of a compound comes with its own members, so only values and switches are
            // carried over, by type and parameter index.
            IAudioEffect* partner = copy->FindFirstEff(m->GetEffectType(), 0);
            if (partner == nullptr) continue;
            for (int32_t i = 0; i < m->GetParameterCount(); ++i) {
                partner->SetParameterValueByIndex(i, m->GetParameterValueByIndex(i), false, false);
            }
            partner->SetSwitches(m->GetSwitches(), false);
            continue;
        }
        IAudioEffect* memberCopy = m->AddRefOrClone(flags);
        if (memberCopy == nullptr) continue;
        // If the copy already has a member of this family, the cloned one replaces it instead of
        // standing beside it. Nested chains (type 1) are always added, since several may share
        // that type.
        IAudioEffect* found =
            memberCopy->GetEffectType() != 1
                ? copy->FindFirstEff(memberCopy->GetEffectType(), kByFamily | kNoCreation)
                : nullptr;
        if (found != nullptr) {
            // The third argument releases the member that is pushed out; the list takes over the
            // reference to memberCopy.
            copy->ReplaceEffect(found, memberCopy, true, 1);
        } else {
            copy->AddEffect(memberCopy);
        }
    }
    return copy;
}

// --- Parameters by member address

IAudioEffect* CAudioEffChain::ParameterOwner(int32_t type, int32_t occurrence) {
    // Type 0 addresses the chain itself, whatever the occurrence.
    if (type == 0) return this;
    if (occurrence < 0) return nullptr;
    // The first and the next searches in one hold of the chain's lock: the
    // next one goes on from the list's cursor, which another thread's walk in
    // between would move (a copy of the members leaves it at the last one).
    // The lock alone, not a walk of its own: a nested walk puts the cursor
    // back when it ends, and the next search would start again.
    ScopedLock hold(this, kLockFindFirst);
    // Options 0 allow creation, so even reading a parameter of a configured type that is missing
    // adds that effect to the chain.
    IAudioEffect* m = FindFirstEff(type, 0);
    // Occurrence counts from 0: with 2, two further matches are looked for after the first, and
    // null is returned if the chain has fewer than three.
    for (int32_t i = 0; m != nullptr && i < occurrence; ++i) m = FindNextEff(type, 0);
    return m;
}

// This and the parameter methods below find their member through ParameterOwner and pass the call
// on. An address that leads nowhere is answered with 0 or null, not with an error code.
int32_t CAudioEffChain::GetParameterCount(int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterCount() : 0;
}

const char* CAudioEffChain::GetParameterName(int32_t id, int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterName(id) : nullptr;
}

const char* CAudioEffChain::GetParameterNameByIndex(int32_t index, int32_t type,
                                                    int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterNameByIndex(index) : nullptr;
}

int32_t CAudioEffChain::GetParameterRange(int32_t id, float* min, float* max, float* def,
                                          int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterRange(id, min, max, def) : 0;
}

int32_t CAudioEffChain::GetParameterRangeByIndex(int32_t index, float* min, float* max,
                                                 float* def, int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterRangeByIndex(index, min, max, def) : 0;
}

float CAudioEffChain::GetParameterValue(int32_t id, int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    // 0.0f also stands for a missing member, so it cannot be told from a parameter whose value is
    // zero.
    return m != nullptr ? m->GetParameterValue(id) : 0.0f;
}

float CAudioEffChain::GetParameterValueByIndex(int32_t index, int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->GetParameterValueByIndex(index) : 0.0f;
}

int32_t CAudioEffChain::SetParameterValue(int32_t id, float value, bool announce, bool clamp,
                                          int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    return m != nullptr ? m->SetParameterValue(id, value, announce, clamp) : 0;
}

void CAudioEffChain::SetParameterValueByIndex(int32_t index, float value, bool announce,
                                              bool clamp, int32_t type, int32_t occurrence) {
    IAudioEffect* m = ParameterOwner(type, occurrence);
    if (m != nullptr) m->SetParameterValueByIndex(index, value, announce, clamp);
}

// The members' settings: each member takes those of the source's member of
// the same type; members the source lacks stay as they are.
int32_t CAudioEffChain::CopyEffectSettings(IAudioEffect* source) {
    if (source == nullptr) return -3;
    if (source == this) return 0;
    if (source->GetEffectKind() != kEffectKindChain) {
        FindFirstEff(source->GetEffectType(), kNoCreation);
        return 0;
    }
    for (IAudioEffect* m : Members()) {
        // Searched without creation, so that copying from a source does not add effects to it.
        IAudioEffect* from = source->FindFirstEff(m->GetEffectType(), kNoCreation);
        if (from == nullptr) continue;
        // Values go by index up to the shorter of the two parameter lists; what the member has
        // beyond that stays as it is.
        for (int32_t i = 0; i < m->GetParameterCount() && i < from->GetParameterCount(); ++i) {
            m->SetParameterValueByIndex(i, from->GetParameterValueByIndex(i), true, false);
        }
        m->SetSwitches(from->GetSwitches(), true);
    }
    SetStateFlags(EFFECT_MODIFIED);
    return 0;
}

// Replaces the whole content of the chain by the effects of a set record, one list entry for each
// record entry, and returns 1. A null record gives -3 and leaves the chain alone.
int32_t CAudioEffChain::FXSet(const EffectSetRecord* set) {
    if (set == nullptr) return -3;
    // Held from the emptying to the last insertion, so a walk under the chain's or the list's lock
    // does not meet a half-filled list.
    LockChain();
    for (IAudioEffect* m = List().RemoveHead(); m != nullptr; m = List().RemoveHead()) {
        if (inCalculation_.load() == m) inCalculation_.store(nullptr);
        m->Release(false);
    }
    for (uint32_t i = 0; i < set->count && set->entries != nullptr; ++i) {
        const EffectSetEntry& entry = set->entries[i];
        IAudioEffect* effect = nullptr;
        if (entry.number >= set->count) {
            AudioTrace("error in FXSet\n");
        } else {
            const int32_t type = MenuIndexToEffectType(static_cast<int32_t>(entry.menuIndex));
            IAudioEffectFactory* const factory = GetAudioEffectFactory();
            effect = type != 0 && factory != nullptr ? factory->CreateEffect(type, nullptr, 0, nullptr) : nullptr;
        }
        if (effect != nullptr) {
            const uint32_t pairs = entry.pairs != nullptr ? entry.pairCount : 0;
            auto idOf = [&](uint32_t j) {
                const uint32_t ref = entry.pairs[2 * j];
                // With bit 0x10000000 the lower 28 bits are the parameter id, so 0x10000003 means
                // 3. Without it the pair's own position is the id: the second pair sets parameter
                // 1.
                return (ref & 0x10000000u) != 0 ? static_cast<int32_t>(ref & 0x0FFFFFFFu)
                                                : static_cast<int32_t>(j);
            };
            // For this type parameter 3 is picked out and handed to UserCloneHook as a variant
            // from 0 to 10 first; the loop below then reads the ranges and sets all the pairs,
            // this one included.
            if (effect->GetEffectType() == 41) {
                for (uint32_t j = 0; j < pairs; ++j) {
                    if (idOf(j) != 3) continue;
                    float lo = 0, hi = 0, def = 0;
                    effect->GetParameterRange(3, &lo, &hi, &def);
                    const double v = lo + entry.pairs[2 * j + 1] / 4294967295.0 * (hi - lo);
                    // Adding 0.5 before the cut rounds to the nearest whole number: with a range
                    // of 0 to 10 the word 0x80000000 gives about 5.0 and so variant 5.
                    const auto variant = static_cast<int32_t>(v + 0.5);
                    if (variant >= 0 && variant <= 10) effect->UserCloneHook(1, variant);
                    break;
                }
            }
            effect->SetSwitches(entry.switches, true);
            for (uint32_t j = 0; j < pairs; ++j) {
                const int32_t id = idOf(j);
                float lo = 0, hi = 0, def = 0;
                // A pair whose id the effect answers with a negative result is left out; the
                // others are still applied.
                if (effect->GetParameterRange(id, &lo, &hi, &def) < 0) continue;
                // The full 32-bit word is spread over the parameter's range: 0 gives the lower
                // end, 0xFFFFFFFF the upper. It is calculated in double because a float cannot
                // hold all 32 bits.
                const double v =
                    lo + entry.pairs[2 * j + 1] / 4294967295.0 * (static_cast<double>(hi) - lo);
                effect->SetParameterValue(id, static_cast<float>(v), true, false);
            }
        } else {
            // An entry that yields no effect still fills its place, so the list positions match
            // the entries: three entries with a bad second one give three members.
            effect = new CNULLEffect();
        }
        List().AddTail(effect);
    }
    UnlockChain();
    SetStateFlags(EFFECT_MODIFIED);
    return 1;
}
