// The audio objects of master, track and object: one combined chain over the
// owner's chains, the 21 bound effects and the edits of objects.
#include "engine/audio/objects/audio_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <utility>
#include <strings.h>

#include "engine/audio/effect/audio_effect.h"
#include "engine/audio/effect/audio_effect_defs.h"
#include "engine/audio/factory/audio_effect_factory.h"
#include "engine/audio/effect/audio_effect_interface.h"
#include "engine/audio/effect/audio_engine_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/chains/arranger_audio_fx.h"
#include "engine/audio/chains/chain_services.h"
#include "engine/audio/chains/chain_walk.h"
#include "engine/audio/chains/linked_editing.h"
#include "engine/audio/chains/tempo_pitch.h"
#include "engine/audio/parameters/effect_parameter.h"
#include "engine/audio/files/afx_chain_file.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/host/access/project_access.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_stretch.h"
#include "model/objects/object_queries_services.h"
#include "model/records/sample_memory_playback.h"
#include "model/undo/undo_history.h"

namespace {

// Gives master, track and object one interface to their effects. The shared base joins the owner's
// chain slots into one combined chain, looks up an effect for each index there and keeps it in a
// table that the get and set calls work on. The table and the combined chain hold references of
// their own, so both must be brought up to date with BindEffects after the owner's slots change.
// Changes are passed to virtual hooks, through which an object on the arrangement restretches and
// redraws itself. Objects also have edits that can be committed or cancelled, and can render their
// effects into the audio.
constexpr std::array<int32_t, kAudioObjectEffectCount> kIndexTypes = {
    101, 102, 21, 40, 80, 150, 3, 60, 120, 190, 191, 235, 350, 201, 155, 238, 400, 241, 237, 242, 401};
constexpr uint32_t kRestartFlag = EFFECT_RESTART_REQUEST;
constexpr uint32_t kSwitchRendering = 0x100;  // the effect is being rendered into the audio
constexpr int32_t kInvisibleResample = 156;

// Both limits are included: 2.0 and 480.0 pass, 0 does not. A NaN fails both comparisons and so
// counts as not valid.
bool IsValidTempo(double bpm) { return bpm >= 2.0 && bpm <= 480.0; }

// The common implementation: the combined chain, the bound effects and the
// announcements after every call that can change an effect.
class CMultipleEffectChainAudioObject : public CAudioObject {
public:
    CMultipleEffectChainAudioObject() { table_.fill(nullptr); }
    // The table entries and the combined chain are separate references, so each is given back
    // here. The owner's slots are not touched.
    ~CMultipleEffectChainAudioObject() override {
        for (IAudioEffect*& e : table_) ReleaseEntry(e);
        if (chain_ != nullptr) chain_->Release(false);
    }

    // Called by the owner classes once they are complete.
    void Construct() { RebuildChain(); }

    void Lock() override { lock_.lock(); }
    void Unlock() override { lock_.unlock(); }

    // The combined chain is created once and afterwards only emptied and refilled, so a pointer
    // got through GetEffect(kAudioIndexChain) outlives a rebuild. The table is not updated here:
    // it still refers to the effects found before, until BindEffects runs with its flag set.
    void RebuildChain() override {
        int32_t count = 0;
        IAudioEffect** slots = OwnerChains(&count);
        if (chain_ != nullptr) {
            chain_->RemoveAllEffects();
        } else {
            AudioEffectInitData record;
            const AudioEffectInitData* first = nullptr;
            // The combined chain is set up with the init data of the first slot that is filled.
            // With slots {null, A, B} that is A's. If there is none, or A has no init data, the
            // record below is used instead.
            for (int32_t i = 0; slots != nullptr && i < count && first == nullptr; ++i)
                if (slots[i] != nullptr) first = slots[i]->GetInitData();
            if (first != nullptr) {
                record = *first;
            } else {
                record.maxBlockBytes = 0;
                record.reserved = 1;
            }
            chain_ = CreateAudioEffect(1, &record, 0, nullptr);
            // Without a combined chain the members are not added, and chain_ stays null.
            // ReplaceBoundEffect and the edit methods test for that.
            if (chain_ == nullptr) return;
        }
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            if (slots[i] != nullptr) {
                // The combined chain gets a reference of its own, since the slot keeps the one it
                // has.
                chain_->AddEffect(slots[i]->AddRefOrClone(0));
            } else {
                // An empty slot still adds a member, so the combined chain has one member for each
                // slot, in slot order. Type 3 is also what GetEffectType answers for an index with
                // nothing bound.
                AudioEffectInitData record;
                chain_->AddEffect(CreateAudioEffect(3, &record, 0, nullptr));
            }
        }
    }

    // Takes one index, the tempo toggle or kAudioIndexAll, and returns the last index handled, so
    // kAudioIndexAll gives 20. A range it does not know is returned unchanged and binds nothing.
    // The flag rebuilds the combined chain first, which is needed whenever the owner's slots hold
    // other effects than before.
    int32_t BindEffects(int32_t range, bool flag) override {
        if (flag) RebuildChain();
        int32_t first = range, last = range;
        bool rebind = true;
        if (range == kAudioIndexTempoToggle) {
            first = last = kAudioIndexTempo;
        } else if (range == kAudioIndexAll) {
            first = 0;
            last = kAudioObjectEffectCount - 1;
            // For the whole range without the flag the table is kept as it is, and the loop only
            // applies the switch-on-bind setting. A single index is looked up again in either
            // case.
            rebind = flag;
        } else if (range < 0 || range >= kAudioObjectEffectCount) {
            return range;
        }
        for (int32_t index = first; index <= last; ++index) {
            if (rebind) {
                // The old reference goes before the lookup, so an index whose effect is no longer
                // in the chain ends up null and does not keep a stale effect.
                ReleaseEntry(table_[static_cast<size_t>(index)]);
                IAudioEffect* found = index == kAudioIndexTempo ? FindTempoEffect(range == kAudioIndexTempoToggle)
                                                                : FindIndexEffect(index);
                if (found != nullptr) table_[static_cast<size_t>(index)] = found->AddRefOrClone(0);
            }
            if (switchOnBind_ != 0 && table_[static_cast<size_t>(index)] != nullptr)
                table_[static_cast<size_t>(index)]->SetOn(true, 0, false);
        }
        // Runs after the table is filled because the override for MIDI and synthesizer objects
        // replaces the entry that the loop has just set for the tempo index.
        AfterBind();
        return last;
    }

    // Swaps the bound effect for a new one of the given type inside the combined chain and carries
    // the on and bypass states over. It returns null, with the binding unchanged, when nothing is
    // bound at the index or the chain makes no replacement.
    IAudioEffect* ReplaceBoundEffect(int32_t index, int32_t type, bool releaseOld) override {
        IAudioEffect* old = Bound(index);
        if (old == nullptr || chain_ == nullptr) return nullptr;
        // Read before the swap, while the old effect is still the bound one, so that the new
        // effect can be put into the same state below.
        const bool on = old->IsOn();
        const bool bypassed = old->IsBypassed();
        IAudioEffect* made = nullptr;
        {
            // Playback may be running the chain that holds the effect.
            EnterAudioEngineLock();
            made = chain_->ReplaceEffectByType(old, type, releaseOld, 0);
            LeaveAudioEngineLock();
        }
        if (made == nullptr) return nullptr;
        // The table holds its own reference to the old effect, apart from the chain's. It is given
        // up only now, after the replacement is known to exist.
        ReleaseEntry(table_[static_cast<size_t>(index)]);
        table_[static_cast<size_t>(index)] = made->AddRefOrClone(0);
        made->SetOn(on, 0, false);
        made->SetBypass(bypassed, 0, false);
        return made;
    }

    // Returns a plain pointer with no reference added for the caller. For a grouper the result can
    // be null although something is bound, when the grouper names no member; GetGrouperEffect
    // returns the grouper itself.
    IAudioEffect* GetEffect(int32_t index) override {
        if (index == kAudioIndexChain) return chain_;
        IAudioEffect* e = Bound(index);
        // A channel grouper answers with the member of its selected group.
        if (e != nullptr && e->GetEffectKind() == kEffectKindGrouper) return GroupedOf(e);
        return e;
    }
    IAudioEffect* GetGrouperEffect(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr && e->GetEffectKind() == kEffectKindGrouper ? e : nullptr;
    }
    int32_t GetEffectType(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetEffectType() : 3;
    }
    bool SetEffectExtra(int32_t, int32_t) override { return false; }
    const char* GetEffectName(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetName() : "";
    }
    uint32_t GetEffectSwitches(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetSwitches() : kAudioObjectNoSwitches;
    }
    // Compares the switches read back before and after the call, so a request that changes nothing
    // announces nothing. With nothing bound it returns kAudioObjectNoSwitches.
    uint32_t SetEffectSwitches(int32_t index, uint32_t switches, int32_t notify) override {
        IAudioEffect* e = Bound(index);
        if (e == nullptr) return kAudioObjectNoSwitches;
        const uint32_t before = e->GetSwitches();
        const uint32_t now = e->SetSwitches(switches, notify > 0);
        if (e->GetSwitches() != before) Announce(index);
        return now;
    }
    bool IsEffectOn(int32_t index) override {
        if (index == kAudioIndexKaraoke) return IsKaraokeOn();
        IAudioEffect* e = Bound(index);
        return e != nullptr && e->IsOn();
    }
    bool IsEffectInterfaceOwner(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr && e->IsInterfaceOwner();
    }
    void SwitchEffect(int32_t index, bool on) override {
        if (index == kAudioIndexKaraoke) {
            SwitchKaraoke(on);
            return;
        }
        IAudioEffect* e = Bound(index);
        // An interface owner that is already on is not switched on a second time. Switching off
        // goes through in every case, as does switching on any other effect.
        if (e != nullptr && !(on && e->IsInterfaceOwner() && e->IsOn())) e->SetOn(on, 0, false);
        // A grouper and the member of its selected group are switched together, because GetEffect
        // hands out the member while IsEffectOn asks the grouper.
        if (IAudioEffect* grouped = GroupedOf(e)) grouped->SetOn(on, 0, false);
        // Switching the tempo effect changes how long an object plays, so it is announced like a
        // change of parameter 0, on which an object works out its stretch again.
        if (index == kAudioIndexTempo) AnnounceTempo();
    }
    void BypassEffect(int32_t index, bool bypass) override {
        IAudioEffect* e = Bound(index);
        if (e != nullptr) e->SetBypass(bypass, 0, false);
        if (IAudioEffect* grouped = GroupedOf(e)) grouped->SetBypass(bypass, 0, false);
        if (index == kAudioIndexTempo) AnnounceTempo();
    }
    int32_t GetEffectParameterCount(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetParameterCount() : -1;
    }
    int32_t GetEffectParameterRange(const AudioObjectRangeRequest& r) override {
        IAudioEffect* e = Bound(r.index);
        if (e == nullptr) return 0;
        float min = 0, max = 0;
        // The output fields are written only when the effect answers with a nonzero result;
        // otherwise the caller's variables keep what they held. Null output pointers are skipped
        // in Report.
        const int32_t result = e->GetParameterRange(r.parameter, &min, &max, nullptr);
        if (result != 0) Report(r, min, max);
        return result;
    }
    float GetEffectParameter(int32_t index, int32_t parameter) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetParameterValue(parameter) : kAudioObjectNoValue;
    }
    int32_t SetEffectParameter(int32_t index, int32_t parameter, float value, int32_t notify) override {
        IAudioEffect* e = Bound(index);
        if (e == nullptr) return 0;
        const int32_t result = e->SetParameterValue(parameter, value, notify > 0, true);
        // For type 149 at the tempo index any parameter is passed on as -1, which makes an object
        // restretch. Setting parameter 2 thus arrives as -1 with type 149 and leads to a stretch,
        // but as 2 with type 148, where an object does nothing more.
        OnParameterChanged(index, index == kAudioIndexTempo && e->GetEffectType() == 149 ? -1 : parameter);
        return result;
    }
    float GetEffectAuxValue(int32_t index, int32_t aux) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetAuxValue(aux) : kAudioObjectNoValue;
    }
    void SetEffectAuxValue(int32_t index, int32_t aux, float value) override {
        if (IAudioEffect* e = Bound(index)) e->SetAuxValue(aux, value);
    }
    int32_t GetEffectPresetCount(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return e != nullptr ? e->GetPresetCount(0) : -1;
    }
    void ApplyEffectPreset(int32_t index, int32_t number) override {
        IAudioEffect* e = Bound(index);
        if (e == nullptr) return;
        e->ApplyPreset(number, 0, 0);
        // A preset can change any number of parameters, so the change is announced for the effect
        // as a whole, with parameter -1.
        Announce(index);
    }
    void ApplyEffectPresetEx(int32_t index, int32_t number, int32_t) override { ApplyEffectPreset(index, number); }
    const char* GetFirstEffectPresetName(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return Text(e != nullptr ? e->GetFirstPresetDisplayName(nullptr, 0) : nullptr);
    }
    const char* GetNextEffectPresetName(int32_t index) override {
        IAudioEffect* e = Bound(index);
        return Text(e != nullptr ? e->GetNextPresetDisplayName(nullptr, nullptr, 0) : nullptr);
    }
    const char* GetEffectPresetName(int32_t index, int32_t number) override {
        IAudioEffect* e = Bound(index);
        return Text(e != nullptr ? e->GetPresetDisplayName(number, 0) : nullptr);
    }
    const char* GetMatchingEffectPresetName(int32_t index, int32_t, int32_t list) override {
        IAudioEffect* e = Bound(index);
        return Text(e != nullptr ? e->GetMatchingPresetDisplayName(nullptr, list) : nullptr);
    }
    const char* GetMatchingEffectPresetName2(int32_t index, int32_t list) override {
        return GetMatchingEffectPresetName(index, 0, list);
    }

    // Master and track keep these empty versions: their changes take effect at once and there is
    // nothing to cancel. Only the object class below overrides them with a real edit.
    void BeginEdit() override {}
    void CommitEdit() override {}
    void CancelEdit() override {}
    int32_t GetBackupCount() override { return 0; }
    void Reserved() override {}
    void Refresh(int32_t, bool) override {}
    bool ApplyEffects(bool) override { return false; }
    float GetChannelGain(int32_t) override { return -1.0f; }
    bool SetChannelGain(int32_t, float) override { return false; }
    void** GetObjectDataSlot() override { return nullptr; }
    // The owner's chains as an effect file ("MAFX" for master and track,
    // "SAFX" for an object): 0, or -2 when nothing was written or read.
    int32_t SaveEffects(const char* file) override {
        // No file name, no slots or an empty slot list all give -2, the same answer as a failed
        // write.
        if (file == nullptr) return -2;
        int32_t count = 0;
        IAudioEffect** slots = OwnerChains(&count);
        if (slots == nullptr || count <= 0) return -2;
        return SaveChainsToEffectFile(file, slots, count, MasterEffectFile()) != 0 ? 0 : -2;
    }
    int32_t LoadEffects(const char* file) override {
        if (file == nullptr) return -2;
        // Held from reading the slots to the final rebinding, so another thread that takes this
        // lock does not meet new slots with an old table. The single exit below releases it.
        Lock();
        int32_t count = 0;
        IAudioEffect** slots = OwnerChains(&count);
        int32_t result = 0;
        if (slots != nullptr && count > 0) {
            // Loaded chains are set up like the ones they replace.
            IAudioEffect* model = nullptr;
            // Takes the first filled slot as the model for the loaded chains. When all slots are
            // empty, model stays null and a default init record and a null host are passed on.
            for (int32_t i = 0; i < count && model == nullptr; ++i) model = slots[i];
            AudioEffectInitData init;
            CAudioHost* host = nullptr;
            if (model != nullptr && model->GetInitData() != nullptr) {
                init = *model->GetInitData();
                host = model->GetHost();
            }
            // The host goes to the loader as an argument of its own, so the copy in the record is
            // cleared.
            init.host = nullptr;
            result = LoadChainsFromEffectFile(file, slots, count, host, &init);
            if (result != 0) {
                // The order matters. The owner first brings its new chains up to date, then the
                // rebuild and rebinding replace references to the old effects, and only then can
                // the tables of older files be applied through the indices of this object.
                AfterEffectsLoaded();
                BindEffects(kAudioIndexAll, true);
                ApplyEffectTablesToAudioObject(file, this);  // older files set index 5 and the gains too
            }
        }
        Unlock();
        return result != 0 ? 0 : -2;
    }

protected:
    // Gives the owner's array of chain slots and its length. The array can be null and single
    // slots can be null, so callers test both. The slots belong to the owner, and writing to one
    // changes the owner's chain.
    virtual IAudioEffect** OwnerChains(int32_t* count) = 0;
    virtual bool MasterEffectFile() const { return false; }
    // The owner's chains brought up to date after an effect file replaced them.
    virtual void AfterEffectsLoaded() {}
    virtual void AfterBind() {}

    // An index outside the table gives null just like an index with nothing bound, so the public
    // methods need only one test.
    IAudioEffect* Bound(int32_t index) const {
        return index >= 0 && index < kAudioObjectEffectCount ? table_[static_cast<size_t>(index)] : nullptr;
    }
    IAudioEffect* Chain() const { return chain_; }
    // Binds the effect to the index, taking over the caller's reference.
    void SetBound(int32_t index, IAudioEffect* effect) {
        ReleaseEntry(table_[static_cast<size_t>(index)]);
        table_[static_cast<size_t>(index)] = effect;
    }
    void SetSwitchOnBind(uint32_t value) { switchOnBind_ = value; }
    uint32_t SwitchOnBind() const { return switchOnBind_; }
    // Parameter -1 means that no single parameter is named. At the tempo index an object treats it
    // like parameter 0 and stretches again; it does not set the restart flag.
    void Announce(int32_t index) {
        OnParameterChanged(index, -1);
        Refresh(index, false);
    }
    void AnnounceTempo() {
        OnParameterChanged(kAudioIndexTempo, 0);
        Refresh(kAudioIndexTempo, false);
    }
    // The owner's first chain gets the restart flag.
    void FlagFirstChain() {
        // Only slot 0 is flagged. The chain in that slot is the owner's own, which the combined
        // chain holds as a member.
        int32_t count = 0;
        IAudioEffect** slots = OwnerChains(&count);
        if (slots != nullptr && count > 0 && slots[0] != nullptr) slots[0]->SetStateFlags(kRestartFlag);
    }

private:
    static void ReleaseEntry(IAudioEffect*& e) {
        if (e != nullptr) e->Release(false);
        e = nullptr;
    }
    static const char* Text(const char* s) { return s != nullptr ? s : ""; }
    static void Report(const AudioObjectRangeRequest& r, float min, float max) {
        if (r.outIndex != nullptr) *r.outIndex = r.index;
        if (r.outMin != nullptr) *r.outMin = min;
        if (r.outMax != nullptr) *r.outMax = max;
    }
    // The member a channel grouper names for its selected group; null for other effects.
    static IAudioEffect* GroupedOf(IAudioEffect* e) {
        // Both the kind and the cast must agree before the effect is used as a grouper, so a null
        // effect or one of another class simply gives null.
        auto* grouper = e != nullptr && e->GetEffectKind() == kEffectKindGrouper
                            ? dynamic_cast<CAEChannelGrouperChain*>(e)
                            : nullptr;
        return grouper != nullptr ? grouper->GetMemberAt(-1) : nullptr;
    }

    // Finds the effect by its type number: index 0 looks for type 101 and index 20 for type 401.
    // The tempo index does not come here, since BindEffects sends it to FindTempoEffect.
    IAudioEffect* FindIndexEffect(int32_t index) {
        return FindChainMember(chain_, kIndexTypes[static_cast<size_t>(index)], kWalkSkipInvisible);
    }
    // The container's resampler in resample mode, else its tempo-pitch effect;
    // with `toggle` the mode is switched first.
    IAudioEffect* FindTempoEffect(bool toggle) {
        IAudioEffect* container = FindChainMember(chain_, 150, kWalkSkipInvisible);
        if (container == nullptr) return nullptr;
        if (toggle) {
            // Reading the mode and writing its opposite happen under the container's lock, so
            // nothing that takes the same lock can change the mode in between.
            container->Lock(0, true);
            const float mode = container->GetParameterValue(5);
            // Parameter 5 at 1 means resample mode, and every other value counts as not
            // resampling. Toggling from 0 writes 1, and the lookup below then wants type 149;
            // toggling again writes 0 and it wants type 148.
            container->SetParameterValue(5, mode != 1.0f ? 1.0f : 0.0f, true, true);
            container->Unlock(0);
            chain_->SetStateFlags(kRestartFlag);
        }
        const bool resample = std::fabs(container->GetParameterValue(5) - 1.0f) <= 1e-6f;
        IAudioEffect* found = FindMemberOfType(container, resample ? 149 : 148);
        // If the container has no effect of the wanted type, a member of type 140 is taken
        // instead. The result is null when that is missing too.
        return found != nullptr ? found : FindChainMember(container, 140, 0);
    }
    // Karaoke is not an effect of its own but a setting of the type 235 effect. The answer is true
    // only if that effect is on and its current values match the preset named "karaoke" in any
    // letter case, so the same effect with other settings gives false.
    bool IsKaraokeOn() {
        IAudioEffect* e = FindMemberOfType(chain_, 235);
        if (e == nullptr || !e->IsOn()) return false;
        const char* name = e->GetMatchingPresetName(nullptr, 0);
        return name != nullptr && strcasecmp(name, "karaoke") == 0;
    }
    void SwitchKaraoke(bool on) {
        // A reference to the table entry, not a copy of the pointer: BindEffects fills the entry
        // below, and the second null test must see the new value.
        IAudioEffect*& e = table_[kAudioIndexStereoEnhancer];
        if (on) {
            if (e == nullptr) BindEffects(kAudioIndexStereoEnhancer, false);
            if (e == nullptr) return;
            e->ApplyPreset(8, 0, 0);
            e->SetOn(true, 0, false);
            e->SetBypass(false, 0, false);
        } else if (e != nullptr) {
            e->SetOn(false, 0, false);
            // Switching off also drops the binding, so the index reads as unbound until it is
            // bound again. The effect itself stays in the chain.
            ReleaseEntry(e);
        }
    }

    uint32_t switchOnBind_ = 0;
    // A reference owned by this object, or null when the chain could not be created.
    IAudioEffect* chain_ = nullptr;
    // Each entry that is not null is a counted reference. Replacing an effect in the chain alone
    // therefore leaves the old one alive here, and calls by index would keep changing it until it
    // is bound again.
    std::array<IAudioEffect*, kAudioObjectEffectCount> table_{};
    // Recursive, so that a call made while LoadEffects holds the lock can take it again on the
    // same thread.
    std::recursive_mutex lock_;
};

// Master and track: tempo values of the project.
class CMasterAudioObject : public CMultipleEffectChainAudioObject {
public:
    explicit CMasterAudioObject(ProjektInfo* pi) : pi_(pi) {}
    int32_t GetObjectKind() override { return kAudioObjectMaster; }
    // Kind 1 is the project's tempo and kind 2 its periods. Kind 4, the tempo factor, is fixed at
    // 1.0 because a whole project is not stretched like an object. Anything else, kind 3 included,
    // gives kAudioObjectNoValue.
    double GetValue(int32_t kind) override {
        if (pi_ == nullptr) return kAudioObjectNoValue;
        switch (kind) {
        case 0: return -1.0;
        case 1: return pi_->pi_BPM;
        case 2: return pi_->pi_Periods;
        case 4: return 1.0;
        default: return kAudioObjectNoValue;
        }
    }
    // The play/stop toggle of the project: a running playback stops,
    // otherwise the project plays through the play engine.
    bool Play() override {
        if (pi_ == nullptr) return false;
        if (IsPlaying(nullptr, 0)) {
            StopPlayback(0);
            return true;
        }
        // Asked for at each call. When no starter is set, or the starter refuses the project, the
        // failure is traced and the answer is false.
        const DspPlaybackStarter start = GetDspPlaybackStarter();
        if (start == nullptr || !start(pi_)) {
            AudioTrace("CAudioObject::Play: project playback is not available\n");
            return false;
        }
        return true;
    }
    ProjektInfo* GetProject() override { return pi_; }
    // Only parameter 3 of the tempo effect matters here. Parameters 0 and -1, which restretch an
    // object, have no effect on the master.
    void OnParameterChanged(int32_t index, int32_t parameter) override {
        if (index == kAudioIndexTempo && parameter == 3) FlagFirstChain();
    }

protected:
    IAudioEffect** OwnerChains(int32_t* count) override { return GetMasterAFXChains(pi_, count); }
    bool MasterEffectFile() const override { return true; }
    void AfterEffectsLoaded() override {
        ReduceMasterChainsToDefaults(pi_);
        UpdateMasterAudioChain(pi_);
    }

    ProjektInfo* pi_;
};

// A track's handle works on the track's own chains.
class CTrackAudioObject : public CMasterAudioObject {
public:
    CTrackAudioObject(ProjektInfo* pi, SampleInfo* track) : CMasterAudioObject(pi), track_(track) {}
    int32_t GetObjectKind() override { return kAudioObjectTrack; }
    // Overrides the master's reaction, so a tempo parameter set on a track does not flag its first
    // chain for a restart. The project values and the master type of effect file are still
    // inherited.
    void OnParameterChanged(int32_t, int32_t) override {}

protected:
    IAudioEffect** OwnerChains(int32_t* count) override { return GetTrackAFXChains(track_, count); }
    void AfterEffectsLoaded() override {}  // the track's chains, never the master's

private:
    SampleInfo* track_;
};

// Marks the two MIDI fields of a backup as never filled. CancelEdit compares with it exactly and
// then leaves the parameter alone; 0 could not serve as the mark, since it is a normal pitch.
constexpr float kNotRecorded = 1.1754944e-38f;  // the smallest normal float

// What one BeginEdit records besides the chains. The effect settings are not in here: their
// backups hang on the working copies in the object's slots.
struct EditBackup {
    bool outermost = false;
    double tempo = 1.0;
    float gains[2] = {1.0f, 1.0f};
    float midiTempo = kNotRecorded;  // MIDI and synthesizer objects: their front end's values
    float midiPitch = kNotRecorded;
};

// The tempo and pitch of a MIDI or synthesizer object as the effect at index
// 5: parameter 0 (tempo factor) and 1 (semitones) read and set the object's
// own tempo data. It processes no audio.
class CPLETempoPitchSimple : public CAudioEffect {
public:
    // Reads the object's present tempo and pitch first, then adds the parameters with their
    // defaults 1 and 0 and sets them to the values read. The modified mark is cleared last, so
    // setting these starting values does not count as a change.
    CPLETempoPitchSimple(PlayListEntry* ple, ProjektInfo* pi)
        : CAudioEffect(0, AFX_PROPERTY_SUPPORT_SYNCHRON, nullptr), ple_(ple), pi_(pi) {
        SetEffectType(148, 0);
        double tempo = 1.0;
        double pitch = 0.0;
        GetObjectTSPSResParams(ple, &tempo, &pitch, TSPS_RES_FLAG_USER_DEFINED_EFFECT, pi);
        AddParameter(0, "Tempo", 0.25f, 4.0f, 1.0f, kParamAnnounceWhenOff);
        AddParameter(1, "Pitch", -12.0f, 12.0f, 0.0f, kParamAnnounceWhenOff);
        SetParameterValue(0, static_cast<float>(tempo), false, true);
        SetParameterValue(1, static_cast<float>(pitch), false, true);
        TestAndClearModified(true);
    }
    const char* GetName() override { return "Tempo-Pitch"; }
    int32_t UserCalc(void*, int32_t, ChannelBufferSet*) override { return 0; }
    // Both current values are handed over each time, and the flag tells which of them counts:
    // tempo only for parameter 0, pitch only for parameter 1. Other ids write nothing to the
    // object.
    int32_t OnParameterChanged(int32_t id) override {
        if (id == 0 || id == 1)
            SetObjectTSPSResParams(ple_, GetParameterValue(0), GetParameterValue(1),
                                   TSPS_RES_FLAG_USER_DEFINED_EFFECT |
                                       (id == 0 ? TSPS_RES_FLAG_TEMPO_ONLY : TSPS_RES_FLAG_PITCH_ONLY),
                                   pi_);
        return 1;
    }

private:
    PlayListEntry* ple_;
    ProjektInfo* pi_;
};

constexpr double kFullVolume = 65535.0;

// The object's left and right volume from its volume and pan: the side the
// pan moves away from is lowered.
void SideVolumes(const PlayListEntry* ple, double* left, double* right) {
    // With volume 60000 and pan 0.25 the left side is 45000 and the right stays at 60000. With pan
    // -0.25 it is the other way round, and with pan 0 both sides equal the volume.
    const double v = ple->ple_Volume;
    const double pan = ple->ple_Pan;
    *left = pan > 0 ? v * (1.0 - pan) : v;
    *right = pan < 0 ? v * (1.0 + pan) : v;
}

// The effects of one object on the arrangement, with edits that can be taken back. While an edit
// is open, the object's slots hold working copies and the originals wait behind them as backups,
// so playback and the index calls already use the changed effects.
class CPlayListEntryAudioObject : public CMultipleEffectChainAudioObject {
public:
    explicit CPlayListEntryAudioObject(PlayListEntry* ple) : ple_(ple) {}
    // Open edits are dropped: the working copies stay, the links end.
    ~CPlayListEntryAudioObject() override {
        // Without an open edit there is nothing to end. The table and the combined chain are
        // released afterwards by the base destructor.
        if (backups_.empty()) return;
        DiscardSlotBackups();
        EndLinkedEditing(ple_, true, false);
    }

    int32_t GetObjectKind() override { return kAudioObjectEntry; }
    ProjektInfo* GetProject() override { return ple_ != nullptr ? FindVirtualProjektOfObject(ple_) : nullptr; }
    void** GetObjectDataSlot() override { return ple_ != nullptr ? &ple_->ple_DirectXPluginData : nullptr; }
    int32_t GetBackupCount() override { return static_cast<int32_t>(backups_.size()); }

    double GetValue(int32_t kind) override {
        // Two projects are involved: the arrangement the object is placed in, and the project the
        // object plays, ple_Projekt. Either can be null.
        ProjektInfo* pi = GetProject();
        ProjektInfo* source = ple_ != nullptr ? ple_->ple_Projekt : nullptr;
        switch (kind) {
        case 0: return 1.0;
        // The tempo comes from the first source that has a usable one. A MIDI or synthesizer
        // object asks for its reference tempo first; then comes the played project, if its tempo
        // is within 2 to 480, and last the arrangement's tempo without a range test.
        case 1: {
            if (ple_ != nullptr && IsSynthOrMidi()) {
                const double reference = GetObjectReferenceTempo(ple_, pi);
                if (IsValidTempo(reference)) return reference;
            }
            if (source != nullptr && IsValidTempo(source->pi_BPM)) return source->pi_BPM;
            return pi != nullptr ? pi->pi_BPM : kAudioObjectNoValue;
        }
        case 2: return source != nullptr ? source->pi_Periods : kAudioObjectNoValue;
        case 3:
            // Only the low byte counts, and zero in it means that there is no value to report. A
            // field of 0x0300 therefore gives kAudioObjectNoValue, and 0x0302 gives 2.
            return source != nullptr && (source->tuvo_TsAlgoInfo & 0xFF) != 0 ? (source->tuvo_TsAlgoInfo & 0xFF)
                                                                               : kAudioObjectNoValue;
        case 4: return ple_ != nullptr ? GetPlayListEntryTempoFactor(ple_, 1024, pi) : 1.0;
        default: return kAudioObjectNoValue;
        }
    }

    void OnParameterChanged(int32_t index, int32_t parameter) override {
        if (ple_ == nullptr || index != kAudioIndexTempo) return;
        // Parameter 0, or -1 for the effect as a whole, makes the object's stretch out of date, so
        // it is applied again before the object is drawn and the change is passed on. Changes at
        // other indices end at the return above.
        if (parameter == 0 || parameter == -1) {
            ProjektInfo* pi = GetProject();
            ApplyObjectStretch(pi, ple_, 0);
            ple_->ple_Flags |= PLE_NEEDS_REDRAW;
            PropagateStretch(pi, ple_);
        }
        // Parameters 3 and 6 do not restretch the object; they request a restart of its first
        // chain instead.
        if (parameter == 3 || parameter == 6) FlagFirstChain();
    }

    void Refresh(int32_t index, bool flag) override {
        if (ple_ == nullptr || (index != kAudioIndexTempo && index != kAudioIndexAll)) return;
        if (flag) ple_->ple_Flags |= PLE_NEEDS_REDRAW;
        ProjektInfo* pi = GetProject();
        // If this object needs a redraw, the selected audio objects of the arrangement are marked
        // as well before the one drawing call at the end. That call also runs when nothing was
        // marked here.
        if ((ple_->ple_Flags & PLE_NEEDS_REDRAW) != 0 && pi != nullptr) {
            for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
                for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr;
                     o = ListNextAs(o))
                    if ((o->ple_Flags & PLE_SELECTED) != 0 && IsAudioCapableObject(o))
                        o->ple_Flags |= PLE_NEEDS_REDRAW;
        }
        if (pi != nullptr) ObjectQueryServices().DrawInvalidatedTracks(pi);
    }

    float GetChannelGain(int32_t channel) override {
        if (ple_ == nullptr || (channel != 0 && channel != 1)) return -1.0f;
        double left = 0, right = 0;
        // The gain is the side's volume divided by 65535, so 1.0 is full volume. Another channel
        // number, or no object, gives -1, which no real gain can be mistaken for as long as volume
        // and pan are in range.
        SideVolumes(ple_, &left, &right);
        return static_cast<float>((channel == 0 ? left : right) / kFullVolume);
    }
    // The side in volume units, the other kept: the larger side becomes the
    // volume, their difference the pan.
    bool SetChannelGain(int32_t channel, float gain) override {
        // Infinite, NaN and negative gains are refused before anything changes. There is no upper
        // limit at this point.
        if (ple_ == nullptr || (channel != 0 && channel != 1) || !std::isfinite(gain) || gain < 0) return false;
        double left = 0, right = 0;
        SideVolumes(ple_, &left, &right);
        // Take sides of 45000 and 60000 and set the left gain to 1.0. The left side becomes 65535,
        // which is now the volume, and the pan is (60000 - 65535) / 65535, about -0.0845.
        // Splitting that again gives 65535 and about 60000, so the right side is kept.
        const double side = std::floor(static_cast<double>(gain) * kFullVolume + 0.5);
        (channel == 0 ? left : right) = side;
        const double volume = std::max(left, right);
        // With both sides at 0 there is nothing to divide by, and the pan goes to the centre.
        double pan = volume > 0 ? (right - left) / volume : 0.0;
        if (std::fabs(pan) < 0.0001) pan = 0.0;
        const auto newVolume = static_cast<int32_t>(std::lround(volume));
        ple_->ple_Pan = static_cast<float>(pan);
        // Only a new volume marks and redraws the object. A change that ends in the same volume
        // just stores the pan.
        if (newVolume != ple_->ple_Volume) {
            ple_->ple_Volume = newVolume;
            ple_->ple_Flags |= PLE_NEEDS_REDRAW;
            if (ProjektInfo* pi = GetProject()) ObjectQueryServices().DrawInvalidatedTracks(pi);
        }
        return true;
    }

    // Playing one object alone is not available yet.
    bool Play() override {
        AudioTrace("CAudioObject::Play: playing an object alone is not available\n");
        return false;
    }

    // Opens an edit, which may lie inside another one. Every call records tempo, gains and, for
    // MIDI, the front end's values, but only the first one copies the chains. Each call is to be
    // matched by one CommitEdit or CancelEdit.
    void BeginEdit() override {
        if (ple_ == nullptr) return;
        EditBackup backup;
        backup.tempo = GetPlayListEntryTempoFactor(ple_, TSPS_RES_FLAG_TOTAL_FACTORS, GetProject());
        backup.gains[0] = GetChannelGain(0);
        backup.gains[1] = GetChannelGain(1);
        if (IsSynthOrMidi()) {
            // The MIDI values are read through the bound front end, so it is created here if the
            // tempo index is still empty.
            if (Bound(kAudioIndexTempo) == nullptr) AfterBind();
            backup.midiTempo = GetEffectParameter(kAudioIndexTempo, 0);
            backup.midiPitch = GetEffectParameter(kAudioIndexTempo, 1);
        }
        if (backups_.empty()) {
            backup.outermost = true;
            // Each chain of the object is replaced by a working copy, in its
            // slot and in the combined chain; the original stays as backup.
            int32_t count = 0;
            IAudioEffect** slots = GetObjectAFXChains(ple_, &count);
            for (int32_t i = 0; slots != nullptr && i < count; ++i) {
                IAudioEffect* original = slots[i];
                if (original == nullptr) continue;
                IAudioEffect* copy = original->BackupAt(&slots[i]);
                // BackupAt has changed only the slot. The combined chain still holds the original
                // and gets its own reference to the copy, so that both lead to the same effects.
                if (copy != nullptr && Chain() != nullptr)
                    Chain()->ReplaceEffect(original, copy->AddRefOrClone(0), true, 0);
            }
            BeginLinkedEditing(ple_, GetProject());
            // The table still points at effects inside the originals. Without rebinding, changes
            // made by index would go into the backups and be lost to the working copies.
            Rebind();
        }
        backups_.push_back(backup);
    }

    void CommitEdit() override {
        if (backups_.empty()) return;
        DiscardSlotBackups();
        EndLinkedEditing(ple_, true, false);
        backups_.pop_back();
        // The finished edit is one undo step of the arrangement.
        if (backups_.empty())
            if (ProjektInfo* pi = GetProject()) CreateUndoSnapshot(pi);
        // Done after the edit is closed, with the flag set, so the object and the other selected
        // audio objects are redrawn.
        Refresh(kAudioIndexAll, true);
    }

    void CancelEdit() override {
        if (backups_.empty()) return;
        // Copied out of the list because the values are needed up to the end, while the calls
        // below work on the object.
        const EditBackup backup = backups_.back();
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple_, &count);
        if (slots != nullptr) {
            for (int32_t i = 0; i < count; ++i) {
                IAudioEffect* copy = slots[i];
                // Slots that were empty at the start of the edit, or have no backup behind them,
                // are left alone.
                if (copy == nullptr || !copy->HasBackup()) continue;
                copy->AddRefOrClone(0);  // held over the restore, which releases the slot's
                if (copy->RestoreAudioEffectBackup(&slots[i]) == 0 && Chain() != nullptr) {
                    // A result of 0 means the slot holds the original again, which then replaces
                    // the copy in the combined chain. If the chain does not take it, the reference
                    // just added for it is given back.
                    if (Chain()->ReplaceEffect(copy, slots[i]->AddRefOrClone(0), true, 0) == nullptr)
                        slots[i]->Release(false);
                }
                copy->Release(false);
            }
        }
        EndLinkedEditing(ple_, false, true);
        // Each call keeps the other side, so the two together restore both. From 65535 on both
        // sides to a backup of 45000 and 60000, the first call gives 45000 and 65535, the second
        // 45000 and 60000, apart from rounding.
        SetChannelGain(0, backup.gains[0]);
        SetChannelGain(1, backup.gains[1]);
        const double tempo = GetPlayListEntryTempoFactor(ple_, TSPS_RES_FLAG_TOTAL_FACTORS, GetProject());
        // The factor is read again after the chains are back, and the stretch is applied only if
        // it differs from the recorded one by more than 1e-6.
        if (std::fabs(tempo - backup.tempo) > 1e-6) OnParameterChanged(kAudioIndexTempo, -1);
        Refresh(kAudioIndexTempo, false);
        // The table still refers to the dropped working copies. This must also come before the
        // MIDI values are set, because it creates a new front end for them to go to.
        Rebind();
        for (int32_t parameter : {0, 1}) {
            const float value = parameter == 0 ? backup.midiTempo : backup.midiPitch;
            // Two marks are skipped: never recorded, as for audio objects, and
            // kAudioObjectNoValue, which was recorded if no effect was bound at the time.
            if (value != kNotRecorded && value != kAudioObjectNoValue)
                SetEffectParameter(kAudioIndexTempo, parameter, value, 1);
        }
        backups_.pop_back();
        ObjectQueryServices().DrawInvalidatedTracks(GetProject());
    }

    // Renders the bound effects of the object, and the effects of their types
    // in the other selected audio objects, into the objects' audio; the
    // rendered effects are then back at their defaults and off, the others
    // as they were.
    bool ApplyEffects(bool) override {
        if (ple_ == nullptr) return false;
        if (IsSynthOrMidi()) {
            ShowFunctionNotAvailable(ple_);
            return false;
        }
        ProjektInfo* pi = GetProject();
        std::vector<PlayListEntry*> objects{ple_};
        std::vector<std::pair<PlayListEntry*, uint32_t>> selection;
        // The flags of every object are recorded, selected or not, because all of them are put
        // back after the render. This object comes first in the list of objects to render, whether
        // or not it is selected.
        ForEachArrangementObject(pi, [&](PlayListEntry* o) {
            selection.emplace_back(o, o->ple_Flags & (PLE_SELECTED | PLE_WAS_SELECTED));
            if (o != ple_ && (o->ple_Flags & PLE_SELECTED) != 0 && IsAudioCapableObject(o)) objects.push_back(o);
        });
        // Two ways to choose effects: this object goes by the exact effects bound in its table,
        // while the other objects, whose effects are different instances, go by type number.
        std::vector<IAudioEffect*> bound;
        std::vector<int32_t> types;
        for (int32_t i = 0; i < kAudioObjectEffectCount; ++i) {
            if (IAudioEffect* e = Bound(i)) {
                bound.push_back(e);
                types.push_back(e->GetEffectType());
            }
        }
        SetApplyEffectsRunning();
        bool all = true;
        // RenderInto stands before the && so that it runs for each object even after an earlier
        // one has failed; the result is true only if all succeeded.
        for (PlayListEntry* o : objects) all = RenderInto(pi, o, o == ple_ ? &bound : nullptr, types) && all;
        ClearApplyEffectsRunning();
        // The render selects each object alone: the selection is put back.
        for (const auto& [o, flags] : selection)
            o->ple_Flags = (o->ple_Flags & ~(PLE_SELECTED | PLE_WAS_SELECTED)) | flags;
        Rebind();
        Refresh(kAudioIndexAll, true);
        return all;
    }

protected:
    IAudioEffect** OwnerChains(int32_t* count) override { return GetObjectAFXChains(ple_, count); }
    void AfterEffectsLoaded() override {
        UpdateObjectAudioChain(ple_, GetProject());
        ReduceObjectChainsToDefaults(ple_);
    }
    // MIDI and synthesizer objects keep their tempo in their own data: index 5
    // is their front end.
    void AfterBind() override {
        // The new front end's first reference passes to the table. It replaces whatever the lookup
        // bound at the tempo index and is not a member of the combined chain, so each full
        // rebinding makes a fresh one from the object's data.
        if (ple_ != nullptr && IsSynthOrMidi()) SetBound(kAudioIndexTempo, new CPLETempoPitchSimple(ple_, GetProject()));
    }

private:
    bool IsSynthOrMidi() const {
        // The kind is read from the track the object lies on. ple_ must not be null here; the
        // callers test it first.
        return ple_->ple_SampleInfo != nullptr && (ple_->ple_SampleInfo->si_Flags & (SI_FLAG_SYNTH | SI_FLAG_MIDI)) != 0;
    }
    template <typename Fn>
    static void ForEachArrangementObject(ProjektInfo* pi, Fn&& fn) {
        if (pi == nullptr) return;
        // The next object is fetched after fn has run, so fn may change an object but must not
        // remove it from its list.
        for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
            for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
                fn(o);
    }
    // Every effect of the chain that holds no members, depth first.
    template <typename Fn>
    static void ForEachLeaf(IAudioEffect* chain, Fn&& fn) {
        for (IAudioEffect* m : ChainMembers(chain)) {
            // A member that holds others is walked through but not passed to fn itself.
            if (HoldsMembers(m)) ForEachLeaf(m, fn);
            else fn(m);
        }
    }
    // One object's render: its own bound effects (`bound`), or in another
    // object the effects of the bound types, and the invisible resampler
    // take part; every other effect is off for the render.
    static bool RenderInto(ProjektInfo* pi, PlayListEntry* o, const std::vector<IAudioEffect*>* bound,
                           const std::vector<int32_t>& types) {
        struct Held {
            IAudioEffect* effect;
            bool on;
        };
        std::vector<Held> switched;
        std::vector<IAudioEffect*> taking;
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(o, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i) {
            ForEachLeaf(slots[i], [&](IAudioEffect* m) {
                const int32_t type = m->GetEffectType();
                // The invisible resampler is a candidate in every object, whatever is bound.
                bool takes = type == kInvisibleResample;
                // Among the object's own effects a bound one that is off is not switched on for
                // the render; the test below keeps it out. In other objects an effect of a
                // matching type is switched on first.
                if (!takes && bound != nullptr) takes = std::find(bound->begin(), bound->end(), m) != bound->end();
                if (!takes && bound == nullptr && std::find(types.begin(), types.end(), type) != types.end()) {
                    takes = true;
                    if (!m->IsOn()) m->SetOn(true, 0, false);
                }
                // A resampler at factor 1 does nothing: it stays out.
                if (takes && type == 149 && std::fabs(m->GetParameterValue(0) - 1.0f) <= 1e-6f) takes = false;
                if (!takes || !m->IsOn()) {
                    // The state is recorded before the effect is switched off, so the loop after
                    // the render can put it back. That loop runs whether the render succeeded or
                    // not.
                    switched.push_back({m, m->IsOn()});
                    m->SetOn(false, 0, false);
                    return;
                }
                taking.push_back(m);
                m->AddSwitches(kSwitchRendering, false);
            });
        }
        const bool rendered = ApplyObjectAudioFX(pi, o, false);
        for (const Held& h : switched) h.effect->SetOn(h.on, 0, false);
        for (IAudioEffect* m : taking) {
            // The sound of a rendered effect is in the audio now.
            if (rendered && m->GetEffectType() != kInvisibleResample) {
                // Left as it was, the effect would be heard twice, once in the rendered audio and
                // once in playback. After a failed render it keeps its settings, and the rendering
                // mark is removed in both cases.
                m->ResetToDefaults();
                m->SetOn(false, 0, false);
            }
            m->RemoveSwitches(kSwitchRendering, false);
        }
        return rendered;
    }

    // The working copies in the object's slots keep their changes.
    void DiscardSlotBackups() {
        int32_t count = 0;
        IAudioEffect** slots = GetObjectAFXChains(ple_, &count);
        for (int32_t i = 0; slots != nullptr && i < count; ++i)
            if (slots[i] != nullptr && slots[i]->HasBackup()) slots[i]->DiscardBackup();
    }

    // Every index bound again with the switch-on-bind flag cleared for the call.
    void Rebind() {
        const uint32_t saved = SwitchOnBind();
        SetSwitchOnBind(0);
        BindEffects(kAudioIndexAll, true);
        SetSwitchOnBind(saved);
    }

    PlayListEntry* ple_;
    // The open edits, the innermost last. While it is not empty the object's slots may hold
    // working copies, and its size is the answer of GetBackupCount.
    std::vector<EditBackup> backups_;
};

}  // namespace

int32_t AudioObjectIndexType(int32_t index) {
    // For the tempo index this is 150, the container's type, although the bound effect is one of
    // the members found inside it. An index out of range gives 3.
    return index >= 0 && index < kAudioObjectEffectCount ? kIndexTypes[static_cast<size_t>(index)] : 3;
}

int32_t CAudioObject::GetEffectAuxRange(const AudioObjectRangeRequest& r) {
    // Asks through GetEffect, so for a grouper the range comes from the selected member and not
    // from the grouper. The combined chain, which GetEffect would also return, is ruled out below.
    IAudioEffect* e = GetEffect(r.index);
    if (e == nullptr || r.index == kAudioIndexChain) return 0;
    float min = 0, max = 0;
    const int32_t result = e->GetAuxValueRange(r.parameter, &min, &max, nullptr);
    // Only a positive result fills the output fields; with 0 or a negative one they stay
    // untouched.
    if (result > 0) {
        if (r.outIndex != nullptr) *r.outIndex = r.index;
        if (r.outMin != nullptr) *r.outMin = min;
        if (r.outMax != nullptr) *r.outMax = max;
    }
    return result;
}

// The kind decides what owner points to: a project, an AudioObjectTrackOwner or an object of the
// arrangement. The pointer is cast without a test, so kind and owner must match. A null owner or
// an unknown kind is traced and gives null.
CAudioObject* CAudioObject_Instantiate(int32_t kind, void* owner) {
    CMultipleEffectChainAudioObject* made = nullptr;
    if (owner != nullptr) {
        switch (kind) {
        case kAudioObjectMaster: made = new CMasterAudioObject(static_cast<ProjektInfo*>(owner)); break;
        case kAudioObjectTrack: {
            // The pair is read only during this call and may go away afterwards. The project and
            // the track it names are kept as pointers and must outlive the new object.
            const auto* pair = static_cast<const AudioObjectTrackOwner*>(owner);
            made = new CTrackAudioObject(pair->project, pair->track);
            break;
        }
        case kAudioObjectEntry: made = new CPlayListEntryAudioObject(static_cast<PlayListEntry*>(owner)); break;
        default: break;
        }
    }
    if (made == nullptr) {
        AudioTrace("CAudioObject::Instantiate: unknown object type\n");
        return nullptr;
    }
    // Construct reads the slots through the virtual OwnerChains, which the base constructor could
    // not yet reach in the owner's class. It fills only the combined chain, so the indices stay
    // unbound until BindEffects is called.
    made->Construct();
    return made;
}
