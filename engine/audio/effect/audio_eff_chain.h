#pragma once
// `CAudioEffChain`: an effect that holds an ordered list of effects and runs
// them one after the other. Being an effect itself, a chain stands wherever an
// effect can: on a track, in the master section, inside another chain.
//
// Ownership: the chain holds one reference on every member. Adding takes over
// the caller's reference, also when the insertion fails; removing releases it
// or hands it back, as the caller asks.
//
// Locking: every walk over the members runs between LockChain and UnlockChain
// (the chain's effect lock plus a saved list cursor, so walks nest) and takes
// the list lock only for single list steps; a member's operation never runs
// under the list lock. The audio thread computes under the chain's effect lock
// (DoEffect), so an edit waits for the block in progress and a block never
// meets a half-changed list.
// Lock order: audio engine output lock -> chain -> member -> list. The
// chain's lock is never taken while a member's lock is held: a member's
// request for input (OnSubEffectRequest, called from inside the member's
// calculation, so under its lock) finds the member before it under the list
// lock alone and then computes that member, so requests take member locks
// from the last member towards the first. On the audio thread the chain's
// own calculation holds the chain's lock around all of it, which is what keeps
// an edit from removing a member while a request uses it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/effect/audio_effect.h"

// An effect set: entries of (number below the count, effect menu index,
// switches, pair count, pairs of parameter reference and 32-bit fraction of
// the parameter's range). A reference with bit 0x10000000 carries the id in
// its low 28 bits; otherwise the pair's position is the id.
struct EffectSetEntry {
    uint32_t number;
    uint32_t menuIndex;
    uint32_t switches;
    uint32_t pairCount;
    const uint32_t* pairs;
};
struct EffectSetRecord {
    uint32_t count;
    const EffectSetEntry* entries;
};

class CAudioEffChain;

// The members of a chain read from a file, kept as the checked bytes they
// were read from until the chain is first asked about them (a project's
// chains are mostly saved again untouched). The chain file reader makes
// them; the chain only holds them and asks for the members once.
class KeptChainMembers {
public:
    virtual ~KeptChainMembers() = default;
    // The members in file order, each with one reference for the chain, made
    // as a load of the same bytes makes them then. Called once, under the
    // chain's lock.
    virtual void MakeMembers(CAudioEffChain* chain, std::vector<IAudioEffect*>* out) = 0;
};

class CAudioEffChain : public CAudioEffect {
public:
    CAudioEffChain(uint32_t switches, uint32_t capabilities, const AudioEffectInitData* initData);
    ~CAudioEffChain() override;

    // --- Identity
    int32_t GetEffectType() override { return 1; }
    int32_t GetEffectKind() override { return kEffectKindChain; }
    const char* GetName() override { return "Audio Effect Chain"; }
    int32_t GetObjectBytes() override { return static_cast<int32_t>(sizeof(CAudioEffChain)); }

    // --- Life, switches, state
    void SetHost(CAudioHost* host) override;
    int32_t Release(bool keep) override;
    void ResetToDefaults() override;
    bool SetOn(bool on, int32_t selfOnly, bool remember) override;
    bool RestoreOn() override;
    // With members: on only when the chain and at least one member are on.
    bool IsOn() override { return IsOnDeep(true); }
    bool IsOnDeep(bool deep);
    bool SetBypass(bool bypass, int32_t selfOnly, bool remember) override;
    bool RestoreBypass() override;
    bool IsBypassed() override { return IsBypassedDeep(true); }
    bool IsBypassedDeep(bool deep);
    bool MayProcess() override;
    bool TestAndClearModified(bool clear) override;
    int32_t GetEffectGroup() override;
    uint32_t SetSwitches(uint32_t bits, bool notify) override;

    // --- The list
    int32_t AddEffect(IAudioEffect* effect) override {
        return AddEffectAtPosition(effect, nullptr, true);
    }
    int32_t AddEffectByType(int32_t type, IAudioEffect* position, bool after) override;
    int32_t AddEffectAtPosition(IAudioEffect* effect, IAudioEffect* position, bool after) override;
    int32_t RemoveEffect(IAudioEffect* effect, bool release) override;
    int32_t RemoveEffectsByType(const int32_t* types, int32_t count, bool release) override;
    int32_t RemoveAllEffects() override;
    // Drops members outside the listed families (the default configuration
    // when types is null); member chains are reduced too and dropped when
    // empty. The number of members dropped.
    int32_t ReduceToEffectTypes(const int32_t* types, int32_t count) override;
    // Drops members that are off, were reset and are unchanged. The number of
    // members left.
    int32_t RemoveIdleEffects() override;
    int32_t GetDefaultConfiguration(int32_t* types, int32_t max) override;
    int32_t SetDefaultConfiguration(const int32_t* types, int32_t count) override;
    int32_t SortToDefaultConfiguration(bool keepOthersApart, IAudioEffect* target) override;
    bool LockChain() override;
    bool UnlockChain() override;
    int32_t GetEffectCount() override;
    IAudioEffect* GetEffectAt(int32_t index) override;
    IAudioEffect* FindFirstEff(int32_t type, uint32_t options) override;
    IAudioEffect* FindNextEff(int32_t type, uint32_t options) override;
    IAudioEffect* ReplaceEffect(IAudioEffect* old, IAudioEffect* replacement, bool releaseOld,
                                int32_t spare) override;
    IAudioEffect* ReplaceEffectByType(IAudioEffect* old, int32_t type, bool releaseOld,
                                      int32_t spare) override;
    IAudioEffect* ReplaceEffectAt(int32_t index, int32_t type, bool releaseOld,
                                  int32_t spare) override;
    int32_t InterchangeTwoEffects(IAudioEffect* first, IAudioEffect* second) override;
    int32_t CallUserQueryA(int32_t arg) override;
    int32_t PrepareRelease(int32_t arg) override;

    // --- Play cycle
    int32_t GlobalPlayStart(const AudioEffectInitData* initData) override;
    int32_t GlobalPlayStop() override;
    int32_t LocalPlayStart(uint32_t mode) override;
    int32_t LocalPlayStop() override;
    int32_t SetChainFormats(int32_t inputFormat, int32_t outputFormat) override;
    int32_t DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData,
                     ChannelBufferSet* set, int32_t extra) override;
    int32_t OnSubEffectRequest(void* request) override;
    int32_t UserCalc(void* data, int32_t bytes, ChannelBufferSet* set) override;
    int32_t UserAsynchronCalc(void* data, int32_t bytes, AEStretch* info,
                              ChannelBufferSet* set) override;

    // --- Settings: the settings block (length, type 1, switches, member count,
    // member block length, then per member its index and its own block), the
    // deep copy, and the settings copy from another chain.
    const uint32_t* GetParameterSnapshot(int32_t* outWords) override;

    // --- A member's parameters, addressed by its type and occurrence n (from
    // 0, in chain order; a missing configured member is created). Type 0 is
    // the chain itself. Without such a member the result is 0 and a setting
    // does nothing.
    IAudioEffect* ParameterOwner(int32_t type, int32_t occurrence);
    using CAudioEffect::GetParameterCount;
    using CAudioEffect::GetParameterName;
    using CAudioEffect::GetParameterNameByIndex;
    using CAudioEffect::GetParameterRange;
    using CAudioEffect::GetParameterRangeByIndex;
    using CAudioEffect::GetParameterValue;
    using CAudioEffect::GetParameterValueByIndex;
    using CAudioEffect::SetParameterValue;
    using CAudioEffect::SetParameterValueByIndex;
    int32_t GetParameterCount(int32_t type, int32_t occurrence);
    const char* GetParameterName(int32_t id, int32_t type, int32_t occurrence);
    const char* GetParameterNameByIndex(int32_t index, int32_t type, int32_t occurrence);
    int32_t GetParameterRange(int32_t id, float* min, float* max, float* def, int32_t type,
                              int32_t occurrence);
    int32_t GetParameterRangeByIndex(int32_t index, float* min, float* max, float* def,
                                     int32_t type, int32_t occurrence);
    float GetParameterValue(int32_t id, int32_t type, int32_t occurrence);
    float GetParameterValueByIndex(int32_t index, int32_t type, int32_t occurrence);
    int32_t SetParameterValue(int32_t id, float value, bool announce, bool clamp, int32_t type,
                              int32_t occurrence);
    void SetParameterValueByIndex(int32_t index, float value, bool announce, bool clamp,
                                  int32_t type, int32_t occurrence);
    void FreeParameterSnapshot() override { chainSnapshot_.clear(); }
    int32_t LoadEffectSpecFromDWORDBuf(const uint32_t* words, int32_t wordCount) override;
    CAudioEffect* AddRefOrClone(uint32_t flags) override;
    // Replaces every member by the effects of the set, in entry order; an
    // entry whose effect cannot be made gets a CNULLEffect, so positions stay. 1.
    int32_t FXSet(const EffectSetRecord* set);
    int32_t CopyEffectSettings(IAudioEffect* source) override;

    // The record a member starts with: the chain's, with bits 0x0E of the play
    // modes cleared and latency or offset play turned into asynchronous play.
    // -14 when the record asks for two play modes at once.
    int32_t MemberInitData(const AudioEffectInitData* chainRecord, AudioEffectInitData* out);
    // True when the members pull their input through the chain.
    bool RunsAsynchronously();
    // The members in list order, one consistent view (one walk, no copy per member).
    std::vector<IAudioEffect*> MemberList() { return Members(); }
    // Up to `capacity` members in list order into `out`, without allocating
    // (the walk the mixer's questions take); the number of members.
    int32_t CopyMembers(IAudioEffect** out, int32_t capacity);
    // Changes whenever a member is added, replaced or removed.
    uint32_t MembershipVersion() { return List().GetVersion(); }

    // --- Members kept as bytes. A chain given kept members has no members of
    // its own yet: every way to the members (the list questions, the play
    // cycle, the calculation, settings, copies) goes through List(), which
    // makes them from the bytes once, under the chain's lock. Releasing the
    // last reference of a chain whose members were never made frees the
    // bytes. KeepMembers is for a new chain with an empty list (a reader's);
    // false otherwise (nothing taken then).
    bool KeepMembers(std::unique_ptr<KeptChainMembers> kept);
    bool HasKeptMembers() const { return members_.HasKept(); }
    // Calls use(kept) under the chain's lock while the members are still
    // kept (a save writes their bytes); false, without the call, once they
    // are made.
    template <typename Use>
    bool WithKeptMembers(Use use) {
        ScopedLock hold(this, 131);  // the lock id of the kept members' calls (diagnostics only)
        KeptChainMembers* kept = members_.Kept();
        if (kept == nullptr) return false;
        use(*kept);
        return true;
    }

protected:
    // Installs the chain's request callback in a member.
    void ConnectMember(IAudioEffect* member);
    // Members in list order, walked under LockChain.
    std::vector<IAudioEffect*> Members();
    // Creates an effect of a type with a copy of the chain's record.
    IAudioEffect* CreateByType(int32_t type);
    int32_t DefaultIndexOf(int32_t type);

private:
    void FillTempoInfo(AEStretch* info);
    IAudioEffect* FindFrom(IAudioEffect* start, int32_t type, uint32_t options, bool next);
    bool MatchesMember(IAudioEffect* member, int32_t type, uint32_t options);
    IAudioEffect* CreateAtConfiguredPlace(int32_t type, uint32_t options, const char* who);
    bool Contains(IAudioEffect* effect);
    IAudioEffect* TakeOut(IAudioEffect* effect);

    // The member list, reached only through List(), which makes kept
    // members first: no code of the chain can see the list empty while
    // members are still kept.
    class MemberHolder {
    public:
        ~MemberHolder() { delete kept_.load(std::memory_order_relaxed); }
        CMRList<IAudioEffect>& Of(CAudioEffChain& chain) {
            if (kept_.load(std::memory_order_acquire) != nullptr) chain.MakeKeptMembers();
            return list_;
        }
        bool HasKept() const { return kept_.load(std::memory_order_acquire) != nullptr; }
        KeptChainMembers* Kept() const { return kept_.load(std::memory_order_acquire); }
        // Under the chain's lock: takes kept bytes into an empty list.
        bool Keep(std::unique_ptr<KeptChainMembers> kept) {
            if (list_.GetCount() != 0 || kept_.load(std::memory_order_relaxed) != nullptr) return false;
            kept_.store(kept.release(), std::memory_order_release);
            return true;
        }
        // Under the chain's lock: the made members join the list, then the
        // bytes go (a thread seeing no kept bytes sees the whole list).
        void Made(const std::vector<IAudioEffect*>& members) {
            for (IAudioEffect* m : members) list_.AddTail(m);
            Drop();
        }
        // Under the chain's lock: frees kept bytes without making anything.
        void Drop() { delete kept_.exchange(nullptr, std::memory_order_acq_rel); }
        void SetUserWord(void* word) { list_.SetUserWord(word); }
        // The list as it stands, for the destructor alone.
        CMRList<IAudioEffect>& Unmade() { return list_; }

    private:
        CMRList<IAudioEffect> list_{false};
        std::atomic<KeptChainMembers*> kept_{nullptr};
    };
    CMRList<IAudioEffect>& List() { return members_.Of(*this); }
    void MakeKeptMembers();

    MemberHolder members_;
    bool makingKept_ = false;  // under the chain's lock: kept members are being made
    std::vector<uint32_t> chainSnapshot_;
    std::vector<int32_t> defaultConfiguration_;
    std::atomic<IAudioEffect*> inCalculation_{nullptr};
    // Connection records of the members: a kind-5 owner record naming the
    // chain first and the requesting member second.
    struct Connection {
        IAudioEffect* chain;
        IAudioEffect* member;
    };
};
