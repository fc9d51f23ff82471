/*
 * Runs one effect over several channels by giving every channel a member effect and sorting the
 * channels into groups. The record holds flags, a group number and a measured level per channel;
 * the member at a group's first channel, its head, computes the whole group, and the other members
 * of that group stand by. Commands, files and resets change the record or the member list, and
 * DoEffect brings the members into line with both on each block before ComputeGroup runs each
 * audible group. Record and member list are shared between control calls and the audio path, so
 * they are touched under the chain lock or the effect lock beneath it. CollectMembers has to run
 * under that lock before members_ or memberCount_ is used.
 */
#include "engine/audio/grouping/channel_grouper.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/effect/audio_effect_services.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/grouping/grouped_preset_file.h"
#include "engine/audio/services/offline_dsp_services.h"

namespace {

constexpr uint32_t kCapabilityGrouperMark = 0x40000;
// Carried by members that head no group; MarkHiddenMembers keeps it in step with the record.
constexpr uint32_t kCapabilityHidden = 0x80;
constexpr uint32_t kCapabilityNeedsHost = 0x80000;
constexpr uint32_t kSwitchGroupMember = 0x200;
constexpr int32_t kLockGrouperStart = 105;
constexpr int32_t kLockGrouperBlock = 23;

// Records also come from callers, so the count is clamped before it bounds a loop: a count of -3
// gives 0, and one above the capacity gives the capacity.
int32_t Used(const ChannelGroupingRecord& r) { return std::clamp(r.channelCount, 0, kGroupingCapacity); }

// The preferred processing format of an effect's record (its byte 23).
int32_t PreferredFormat(IAudioEffect* e) {
    const AudioEffectInitData* d = e->GetInitData();
    // The cast to unsigned comes before the shift so that a set top bit is not spread by sign
    // extension. 0x03000000 gives 3. UserReset takes 0, also the answer without init data, as no
    // preference.
    return d == nullptr ? 0 : static_cast<int32_t>((static_cast<uint32_t>(d->formatBytes) >> 24) & 0xFF);
}

bool PlaysLocally(IAudioEffect* e) { return (e->GetStateFlags() & EFFECT_LOCAL_PLAYING) != 0; }

// RAII for the chain lock of a grouper.
class ChainHold {
public:
    // Holds nest: SetChannelCount takes the lock and calls UserReset, which takes it again on the
    // same thread, so the chain lock has to be re-entrant.
    explicit ChainHold(IAudioEffect* e) : e_(e) { e_->LockChain(); }
    ~ChainHold() { e_->UnlockChain(); }
    ChainHold(const ChainHold&) = delete;
    ChainHold& operator=(const ChainHold&) = delete;

private:
    IAudioEffect* e_;
};

}  // namespace

// --- Queries on a record

int32_t GetSelectedChannel(const ChannelGroupingRecord& r) {
    // The lowest selected channel wins if several carry the flag.
    for (int32_t i = 0; i < Used(r); ++i)
        if ((r.entries[i].flags & kChannelSelected) != 0) return i;
    // With nothing selected channel 0 stands in, so callers get an index they need not test for
    // -1.
    return 0;
}

// Takes the highest group number up to and including the channel. In a valid record that equals
// the channel's own entry, since group numbers only rise; with entries 0, 0, 2, 0 channel 3 gives
// 2.
int32_t GetChannelGroup(const ChannelGroupingRecord& r, int32_t channel) {
    if (channel < 0 || channel >= Used(r)) return 0;
    int32_t group = 0;
    for (int32_t i = 0; i <= channel; ++i) group = std::max(group, r.entries[i].group);
    return group;
}

// Gives -1 when no channel is soloed; DoEffect relies on that to tell a solo on channel 0 from no
// solo.
int32_t FindSoloChannel(const ChannelGroupingRecord& r) {
    for (int32_t i = 0; i < Used(r); ++i)
        if ((r.entries[i].flags & kChannelSolo) != 0) return i;
    return -1;
}

// With groups 0, 0, 2, 2, 2 the count for group 2 is 3, which ApplyGroupChannelCounts hands to
// member 2 as its option.
int32_t CountChannelsInGroup(const ChannelGroupingRecord& r, int32_t group) {
    int32_t n = 0;
    for (int32_t i = 0; i < Used(r); ++i) n += r.entries[i].group == group ? 1 : 0;
    return n;
}

// Counts the channels of a group and the soloed ones among them in one pass; either output pointer
// may be null.
void CountGroupAndSolo(const ChannelGroupingRecord& r, int32_t group, int32_t* count, int32_t* soloCount) {
    int32_t n = 0;
    int32_t solo = 0;
    for (int32_t i = 0; i < Used(r); ++i) {
        if (r.entries[i].group != group) continue;
        ++n;
        solo += (r.entries[i].flags & kChannelSolo) != 0 ? 1 : 0;
    }
    if (count != nullptr) *count = n;
    if (soloCount != nullptr) *soloCount = solo;
}

// A group is an unbroken run of channels numbered by its first channel, so each entry equals its
// own index or its left neighbour's group. 0, 0, 2, 2 is valid. 0, 0, 1 is not, because 1 is
// neither the index 2 nor the neighbour's 0. Channel 0 has to be in group 0, and an empty record
// is valid. DoEffect's walk over the groups depends on this rule.
bool GroupsAreValid(const ChannelGroupingRecord& r) {
    for (int32_t i = 0; i < Used(r); ++i) {
        const int32_t g = r.entries[i].group;
        if (g != i && (i == 0 || g != r.entries[i - 1].group)) return false;
    }
    return true;
}

bool RepairGroups(ChannelGroupingRecord* r) {
    if (GroupsAreValid(*r)) return true;
    AudioTrace("channel grouper: invalid channel groups, all channels form one group\n");
    // All entries are cleared, also those past the channel count, so channels that come into use
    // later start in group 0 too.
    for (ChannelGroupEntry& e : r->entries) e.group = 0;
    return false;
}

// --- Construction

CAEChannelGrouperChain::CAEChannelGrouperChain(int32_t type, const AudioEffectInitData* initData)
    : CAudioEffChain(0, 0x2, initData) {
    AddCapabilities(kCapabilityGrouperMark);
    SetEffectType(type, 0);
    const float zeros[kGroupingCapacity] = {};
    // Zeros mean no flags and a single group headed by channel 0, which is a valid grouping.
    // SyncGroupingBuffers moves both buffers to and from the record.
    AddFloatParameterBuffer(kBufferChannelFlags, "channel flags", kGroupingCapacity, zeros, kGroupingCapacity, 0);
    AddFloatParameterBuffer(kBufferChannelGroups, "channel grouping info", kGroupingCapacity, zeros,
                            kGroupingCapacity, 0);
    AddFloatParameterBuffer(kBufferMatrixIn, "matrix in", 1024, nullptr, 0, 0);
    AddFloatParameterBuffer(kBufferMatrixOut, "matrix out", 1024, nullptr, 0, 0);
    workSet_.connection = &surround_;
}

// workSet_ only borrows surround_, a member of the grouper, so the pointer is dropped before
// either is destroyed.
CAEChannelGrouperChain::~CAEChannelGrouperChain() { workSet_.connection = nullptr; }

// --- Identity and switching

int32_t CAEChannelGrouperChain::GetEffectTypeEx(uint32_t flags) {
    const int32_t own = CAudioEffect::GetEffectType();
    // A stored type above 10 is the answer unless bit 0 of the flags asks for the member's type. A
    // type of 10 or less always leads to the first member, if there is one.
    if (own > 10 && (flags & 0x1) == 0) return own;
    ChainHold hold(this);
    IAudioEffect* first = GetEffectAt(0);
    if (first == nullptr) return own;
    // Here bit 0 was set. A compound first member is looked into, and the effect found inside it
    // gives the type; if none is found the grouper's own type stands.
    if (own > 10 && first->GetEffectKind() == kEffectKindCompound) {
        IAudioEffect* visible = first->FindFirstEff(0, 0x08);
        return visible != nullptr ? visible->GetEffectType() : own;
    }
    return first->GetEffectType();
}

const char* CAEChannelGrouperChain::GetName() {
    // Flag 1 makes the name follow the first member even when the grouper has a type above 10 of
    // its own.
    const char* name = GetAudioEffectTypeName(GetEffectTypeEx(1), false);
    return name != nullptr ? name : "Channel Grouper";
}

bool CAEChannelGrouperChain::SetOn(bool on, int32_t /*selfOnly*/, bool remember) {
    // The base always gets 1 in place of the caller's choice. Whether each member is on is settled
    // per group in DoEffect, where soloing counts.
    return CAudioEffChain::SetOn(on, 1, remember);
}

bool CAEChannelGrouperChain::SetGroupedEffectType(int32_t type) {
    // Setting the type already in force reports false, like type 0, and leaves the members alone.
    if (type == 0 || type == GetEffectTypeEx(0)) return false;
    SetEffectType(type, 1);
    {
        ChainHold hold(this);
        CollectMembers();
        for (int32_t i = 0; i < memberCount_; ++i) members_[i]->SetEffectType(type, 1);
    }
    // Reads the type back instead of assuming success: above 10 this checks the grouper's own
    // type, otherwise that of the first member.
    return GetEffectTypeEx(0) == type;
}

// --- Record access

int32_t CAEChannelGrouperChain::CollectMembers() {
    // Read before the copy: a change during it makes the next call copy again.
    const uint32_t version = MembershipVersion();
    // DoEffect calls this on every block, so the list is copied only when the membership version
    // has moved. The arrays belong to the grouper and are overwritten here, hence the need for the
    // lock.
    if (membersTaken_ && version == membersVersion_) return memberCount_;
    memberCount_ = std::min(CopyMembers(members_, kGroupingCapacity), kGroupingCapacity);
    // The casts are done once per membership change so that the latency test in each block can do
    // without them. An entry is null where the member is no CAudioEffect.
    for (int32_t i = 0; i < memberCount_; ++i) memberEffects_[i] = dynamic_cast<CAudioEffect*>(members_[i]);
    membersVersion_ = version;
    membersTaken_ = true;
    return memberCount_;
}

bool CAEChannelGrouperChain::GetGroupingInfo(ChannelGroupingRecord* out) {
    if (out == nullptr) return false;
    ChainHold hold(this);
    CollectMembers();
    const int32_t n = std::min(Used(record_), memberCount_);
    for (int32_t i = 0; i < n; ++i) {
        // A member's bypass can change without the record knowing, so the live state is written
        // into the record before it is copied out.
        if (members_[i]->IsBypassed()) record_.entries[i].flags |= kChannelBypassed;
        else record_.entries[i].flags &= ~kChannelBypassed;
    }
    out->channelCount = record_.channelCount;
    out->spare = record_.spare;
    // The caller sets capacity before the call. Entries past it stay as they were, while
    // channelCount is still reported in full and can exceed it.
    const int32_t capacity = std::clamp(out->capacity, 0, kGroupingCapacity);
    for (int32_t i = 0; i < capacity; ++i) {
        out->entries[i].flags = record_.entries[i].flags;
        out->entries[i].group = record_.entries[i].group;
        out->entries[i].level = record_.entries[i].level;
    }
    return true;
}

// The caller holds the chain lock. Capacity is not taken over, and the repair works on the
// grouper's copy, so the record passed in stays unchanged.
void CAEChannelGrouperChain::TakeRecord(const ChannelGroupingRecord& from) {
    // The channel count follows the members; a record cannot claim more
    // channels than the grouper computes.
    record_.channelCount = std::clamp(from.channelCount, 0, kGroupingCapacity);
    record_.spare = from.spare;
    for (int32_t i = 0; i < kGroupingCapacity; ++i) {
        record_.entries[i].flags = from.entries[i].flags;
        record_.entries[i].group = from.entries[i].group;
        record_.entries[i].level = from.entries[i].level;
    }
    RepairGroups(&record_);
}

bool CAEChannelGrouperChain::SetGroupingInfo(const ChannelGroupingRecord* record, bool apply) {
    if (record == nullptr) return false;
    ChainHold hold(this);
    TakeRecord(*record);
    // A null member restarts all of them; without apply the new record is only stored.
    if (apply) RestartMembers(nullptr, 0);
    return true;
}

IAudioEffect* CAEChannelGrouperChain::GetMemberAt(int32_t channel) {
    ChainHold hold(this);
    // -1 asks for the selected channel. Any other index without a member falls back to the first
    // member, so null comes back only when there are no members.
    if (channel == -1) channel = GetSelectedChannel(record_);
    CollectMembers();
    if (memberCount_ == 0) return nullptr;
    return channel >= 0 && channel < memberCount_ ? members_[channel] : members_[0];
}

void CAEChannelGrouperChain::SetChannelCount(int32_t count, int32_t preset) {
    ChainHold hold(this);
    // A count out of range or a negative preset keeps the present value, but the reset below runs
    // either way: members return to their defaults and the grouping to one group.
    if (count >= 0 && count <= kGroupingCapacity) record_.channelCount = count;
    if (preset >= 0) newMemberPreset_ = preset;
    UserReset();
}

// --- Commands

bool CAEChannelGrouperChain::HandleGroupingCommand(void* settingsWindow, void* ownerWindow,
                                                   ChannelGroupingRecord* record, void* fileRequest,
                                                   int32_t channel, int32_t command) {
    // Cleared for every command; EditChannel sets it when the selected channel changes, and the
    // result is then true whatever the command gave.
    reopenSettings_ = false;
    if (settingsWindow != nullptr) settingsWindow_ = settingsWindow;
    if (record == nullptr) return false;
    bool result = false;
    switch (command) {
        // Copies only the measured levels, as many as both records hold, and leaves the result
        // false.
        case 5: {
            ChainHold hold(this);
            const int32_t n = std::min(Used(record_), std::clamp(record->capacity, 0, kGroupingCapacity));
            for (int32_t i = 0; i < n; ++i) record->entries[i].level = record_.entries[i].level;
            break;
        }
        case 2: {
            // Written under the chain lock: the audio thread reads the record
            // for every block.
            {
                ChainHold hold(this);
                TakeRecord(*record);
            }
            // Called after the hold above has ended, since it takes the chain lock itself.
            ApplyBypassFlags();
            result = true;
            break;
        }
        // Stores the record for a channel in range without copying settings or restarting members.
        case 1: {
            ChainHold hold(this);
            if (channel >= 0 && channel < Used(record_)) TakeRecord(*record);
            break;
        }
        case 0: {
            ChainHold hold(this);
            if (channel >= 0 && channel < Used(record_)) EditChannel(*record, channel);
            break;
        }
        case 3:
            if (fileRequest != nullptr) HandlePresetRequest(ownerWindow, *static_cast<GroupedPresetRequest*>(fileRequest));
            break;
        default: break;
    }
    if (reopenSettings_) result = true;
    return result;
}

void CAEChannelGrouperChain::EditChannel(const ChannelGroupingRecord& wanted, int32_t channel) {
    // Works on a copy so that the groups can be repaired and compared with the old record before
    // anything is stored. The channel count stays the grouper's own, whatever the caller wrote.
    ChannelGroupingRecord checked = wanted;
    checked.channelCount = record_.channelCount;
    RepairGroups(&checked);
    CollectMembers();
    const bool sel = (checked.entries[channel].flags & kChannelSelected) != 0;
    const int32_t newSelected = GetSelectedChannel(checked);
    const int32_t newGroup = checked.entries[channel].group;
    const int32_t oldSelected = GetSelectedChannel(record_);
    const int32_t oldGroup = record_.entries[channel].group;
    reopenSettings_ = newSelected != oldSelected;
    // Same group of the same size: only flags and levels can matter, so no settings are copied and
    // nothing restarts. A changed bypass flag on a group's head reaches its member in the next
    // DoEffect.
    if (oldGroup == newGroup && CountChannelsInGroup(checked, newGroup) == CountChannelsInGroup(record_, oldGroup)) {
        TakeRecord(checked);
        MarkHiddenMembers();
        return;
    }
    auto copy = [this](int32_t target, int32_t source) {
        IAudioEffect* t = MemberOf(target);
        IAudioEffect* s = MemberOf(source);
        if (t != nullptr && s != nullptr && t != s) t->CopyEffectSettings(s);
    };
    // The edited channel is the selected one. If it now heads its own group and was not selected
    // before, it takes over the settings of the former selection: from groups 0, 0, 0 with 0
    // selected to 0, 0, 2 with 2 selected, member 2 copies member 0. If it joined another group it
    // copies that group's head.
    if (sel) {
        if (newGroup == newSelected && newSelected != oldSelected) copy(channel, oldSelected);
        else if (newGroup != channel) copy(channel, newGroup);
    } else if (newGroup == channel) {
        // The channel was a head already and only the size of its group changed, so settings move
        // only if the selection did.
        if (oldGroup == newGroup) {
            if (newSelected != oldSelected) copy(newSelected, oldSelected);
        } else {
            // An unselected channel split off from a group starts with the settings of the head it
            // leaves, so the split alone does not change its settings.
            copy(channel, oldGroup);
        }
    }
    IAudioEffect* selectedMember = MemberOf(newSelected);
    TakeRecord(checked);
    // Comes after the copies and the new record, so the member starts with both in place. If the
    // selected channel has no member the pointer is null and all members restart.
    RestartMembers(selectedMember, 16);
    MarkHiddenMembers();
}

// Only heads stay visible; members past the channel count are hidden as well. Uses the list as
// last collected, so CollectMembers comes first.
void CAEChannelGrouperChain::MarkHiddenMembers() {
    for (int32_t i = 0; i < memberCount_; ++i) {
        const bool head = i < Used(record_) && record_.entries[i].group == i;
        if (head) members_[i]->RemoveCapabilities(kCapabilityHidden);
        else members_[i]->AddCapabilities(kCapabilityHidden);
    }
}

// --- Settings storage

int32_t CAEChannelGrouperChain::SyncGroupingBuffers(bool toBuffers) {
    ChainHold hold(this);
    CAudioParameterBuffer* flags = FindParameterBuffer(kBufferChannelFlags);
    CAudioParameterBuffer* groups = FindParameterBuffer(kBufferChannelGroups);
    if (toBuffers) {
        float f[kGroupingCapacity];
        float g[kGroupingCapacity];
        for (int32_t i = 0; i < kGroupingCapacity; ++i) {
            f[i] = static_cast<float>(record_.entries[i].flags);
            g[i] = static_cast<float>(record_.entries[i].group);
        }
        if (flags != nullptr) SetParameterBufferData(kBufferChannelFlags, f, sizeof f, false);
        if (groups != nullptr) SetParameterBufferData(kBufferChannelGroups, g, sizeof g, false);
        return 1;
    }
    // Values read from files: anything that is not a whole number in range
    // (NaN, infinities, huge values) counts as 0 for flags and breaks the
    // groups, which then become one group.
    auto read = [](CAudioParameterBuffer* b, int32_t i, bool* ok) -> int32_t {
        // The buffer may be shorter than the record; channels it does not cover read as 0.
        const int32_t count = std::min(b->BufferSize(false) / 4, kGroupingCapacity);
        if (i >= count) return 0;
        float v;
        // Copied byte by byte because the buffer is char data with no promise of float alignment.
        std::memcpy(&v, b->Data(false) + static_cast<size_t>(i) * 4, 4);
        if (!std::isfinite(v) || v < -1.0f || v > 65535.0f) {
            *ok = false;
            return -1;
        }
        return static_cast<int32_t>(v);
    };
    CollectMembers();
    // The count comes from the members, not from the buffers, so members have to be added before
    // the buffers are read back.
    record_.channelCount = memberCount_;
    if (flags != nullptr && flags->Data(false) != nullptr) {
        for (int32_t i = 0; i < kGroupingCapacity; ++i) {
            bool ok = true;
            const int32_t v = read(flags, i, &ok);
            // Keeps the low three bits only; anything else in a stored value is dropped.
            record_.entries[i].flags = ok ? static_cast<uint32_t>(v) & 0x7u : 0u;
        }
    }
    if (groups != nullptr && groups->Data(false) != nullptr) {
        for (int32_t i = 0; i < kGroupingCapacity; ++i) {
            bool ok = true;
            // A value out of range is stored as -1. That is never a channel index, so within the
            // used channels it fails the group check and the repair below puts all channels in
            // group 0.
            record_.entries[i].group = read(groups, i, &ok);
        }
        RepairGroups(&record_);
    }
    return 1;
}

CAudioEffect* CAEChannelGrouperChain::AddRefOrClone(uint32_t flags) {
    // Flags and groups live in the record, so they are written to the parameter buffers first; the
    // clone reads its own record from its buffers at the end.
    SyncGroupingBuffers(true);
    if ((flags & 4) == 0) return CAudioEffect::AddRefOrClone(flags);
    CAudioEffect* copy = CAudioEffect::AddRefOrClone(flags);
    auto* grouper = dynamic_cast<CAEChannelGrouperChain*>(copy);
    // A clone that is no separate grouper cannot take members. It is released unless it is this
    // object, and the caller gets null.
    if (grouper == nullptr || grouper == this) {
        if (copy != nullptr && copy != this) copy->Release(true);
        return nullptr;
    }
    // Only the pointers are taken under the lock; the members are cloned after it is released, so
    // the chain is not held for that long.
    LockChain();
    CollectMembers();
    IAudioEffect* originals[kGroupingCapacity];
    const int32_t n = memberCount_;
    std::copy(members_, members_ + n, originals);
    UnlockChain();
    for (int32_t i = 0; i < n; ++i) {
        IAudioEffect* memberCopy = originals[i]->AddRefOrClone(flags);
        if (memberCopy != nullptr) grouper->AddEffect(memberCopy);
    }
    grouper->newMemberPreset_ = newMemberPreset_;
    // Has to follow the AddEffect calls, as the channel count is read from the members of the
    // copy.
    grouper->SyncGroupingBuffers(false);
    return grouper;
}

// --- Play cycle

int32_t CAEChannelGrouperChain::GlobalPlayStart(const AudioEffectInitData* initData) {
    // Sets the channel count of each member before the base class starts them.
    ApplyGroupChannelCounts();
    if (initData != nullptr) {
        // Kept so that members made during playback can be started with the same record; see
        // UserReset.
        MemberInitData(initData, &globalRecord_);
        globalRecordSet_ = true;
    }
    return CAudioEffChain::GlobalPlayStart(initData);
}

int32_t CAEChannelGrouperChain::ApplyGroupChannelCounts() {
    ChainHold hold(this);
    CollectMembers();
    bool changed = false;
    for (int32_t i = 0; i < Used(record_); ++i) {
        IAudioEffect* m = MemberOf(i);
        if (m == nullptr) return -2;
        // A head computes its whole group, the rest count for one channel: groups 0, 0, 2 give the
        // options 2, 1, 1. The result is 6 only when a head's count changed, and -2 as soon as a
        // used channel has no member.
        const int32_t want = record_.entries[i].group == i ? CountChannelsInGroup(record_, i) : 1;
        if (m->GetOption() != want) {
            changed = changed || record_.entries[i].group == i;
            m->SetOption(want);
        }
    }
    return changed ? 6 : 0;
}

int32_t CAEChannelGrouperChain::LocalPlayStart(uint32_t mode) {
    int32_t result = CAudioEffect::LocalPlayStart(mode);
    if (result < 0) return result;
    // The effect lock is taken before the chain lock; keep this order.
    ScopedLock grouperHold(this, kLockGrouperStart);
    ChainHold hold(this);
    CollectMembers();
    int32_t in = 0;
    int32_t out = 0;
    GetProperty(4, &in);
    GetProperty(5, &out);
    for (int32_t i = 0; i < memberCount_; ++i) {
        members_[i]->SetProperty(4, in);
        members_[i]->SetProperty(5, out);
        result = members_[i]->LocalPlayStart(mode);
        if (result < 0) {
            // When a member fails to start, those before it are stopped in reverse and then the
            // grouper itself, so a failed start leaves nothing half running.
            for (int32_t j = i - 1; j >= 0; --j) members_[j]->LocalPlayStop();
            CAudioEffect::LocalPlayStop();
            return result;
        }
    }
    return result;
}

int32_t CAEChannelGrouperChain::UserGetPreviewOffsetInSamples() {
    ChainHold hold(this);
    return GroupPreviewOffset();
}

int32_t CAEChannelGrouperChain::GroupPreviewOffset() {
    CollectMembers();
    int32_t best = 0;
    for (int32_t i = 0; i < std::min(Used(record_), memberCount_); ++i) {
        if (record_.entries[i].group != i) continue;
        // Groups run side by side on the same block, so the slowest head sets the offset:
        // latencies of 64 and 256 samples give 256. The result is also stored, and DoEffect reads
        // the former value first to notice a change.
        best = std::max(best, members_[i]->DetermineLatency(false));
    }
    SetPreviewOffset(best);
    return best;
}

int32_t CAEChannelGrouperChain::RestartMembers(IAudioEffect* member, uint32_t changes) {
    int32_t in = 0;
    int32_t out = 0;
    GetProperty(4, &in);
    GetProperty(5, &out);
    auto restart = [&](IAudioEffect* m) -> int32_t {
        // A member that is not playing only hears of the change; it gets its formats when it is
        // started.
        if (!PlaysLocally(m)) return m->UserSettingsChanged(changes, 0);
        // The flag marks this stop as part of a restart. Both ways out clear it, also when the
        // stop fails.
        m->SetStateFlags(EFFECT_MEMBER_RESTART);
        const int32_t stopped = m->LocalPlayStop();
        if (stopped < 0) {
            m->ClearStateFlags(EFFECT_MEMBER_RESTART);
            return stopped;
        }
        m->SetProperty(4, in);
        m->SetProperty(5, out);
        m->UserSettingsChanged(changes, 0);
        const int32_t r = m->LocalPlayStart(1);
        m->ClearStateFlags(EFFECT_MEMBER_RESTART);
        return r;
    };
    if (member != nullptr) return restart(member);
    ChainHold hold(this);
    CollectMembers();
    int32_t result = 0;
    for (int32_t i = 0; i < memberCount_; ++i) result = restart(members_[i]);
    return result;
}

// Carries bypass from the record to the members, the opposite way to GetGroupingInfo.
void CAEChannelGrouperChain::ApplyBypassFlags() {
    ChainHold hold(this);
    CollectMembers();
    for (int32_t i = 0; i < std::min(Used(record_), memberCount_); ++i)
        members_[i]->SetBypass((record_.entries[i].flags & kChannelBypassed) != 0, 0, false);
}

bool CAEChannelGrouperChain::AnyGroupLatencyUnknown() {
    for (int32_t i = 0; i < std::min(Used(record_), memberCount_); ++i) {
        if (record_.entries[i].group != i) continue;
        CAudioEffect* e = memberEffects_[i];
        // A negative extra latency means none has been set since the member started, which makes
        // DoEffect align the groups again.
        if (e != nullptr && e->GetExtraLatency() < 0) return true;
    }
    return false;
}

int32_t CAEChannelGrouperChain::GetMaxGroupLatency(int32_t* channel) {
    int32_t best = 0;
    int32_t at = 0;
    for (int32_t i = 0; i < std::min(Used(record_), memberCount_); ++i) {
        if (record_.entries[i].group != i) continue;
        const int32_t l = members_[i]->GetLatencyBytes(true, false);
        // Strictly greater, so on a tie the lowest channel is reported; if no head has latency the
        // channel is 0.
        if (l > best) {
            best = l;
            at = i;
        }
    }
    if (channel != nullptr) *channel = at;
    return best;
}

void CAEChannelGrouperChain::AlignGroupLatencies() {
    // Restarting a member forgets its extra latency, so the members restart
    // first and get their extra latencies after.
    RestartMembers(nullptr, 0);
    ChainHold hold(this);
    CollectMembers();
    const int32_t most = GetMaxGroupLatency(nullptr);
    for (int32_t i = 0; i < memberCount_; ++i) {
        auto* e = dynamic_cast<CAudioEffect*>(members_[i]);
        if (e == nullptr) continue;
        const bool head = i < Used(record_) && record_.entries[i].group == i;
        // Delays the faster heads to match the slowest: with 400 and 1000 bytes they get 600 and
        // 0. Other members get 0.
        e->SetExtraLatency(head ? most - members_[i]->GetLatencyBytes(true, false) : 0);
    }
}

void CAEChannelGrouperChain::UserReset() {
    ChainHold hold(this);
    CollectMembers();
    // Surplus members go from the end, so the remaining ones keep their channels. The list is
    // collected again after each removal, as the loop ends on the fresh count.
    while (memberCount_ > Used(record_)) {
        RemoveEffect(members_[memberCount_ - 1], true);
        CollectMembers();
    }
    auto prepare = [this](IAudioEffect* m) {
        if (newMemberPreset_ >= 0) {
            auto* e = dynamic_cast<CAudioEffect*>(m);
            if (e != nullptr && e->GetPreset(newMemberPreset_, 0) != nullptr) e->ApplyPreset(newMemberPreset_, 0, 0);
            // Clears the modified mark so that a member fresh from its preset does not count as
            // edited.
            m->TestAndClearModified(true);
        }
        const int32_t format = PreferredFormat(m);
        if (format != 0) {
            m->SetProperty(4, format);
            m->SetProperty(5, format);
        }
    };
    for (int32_t i = 0; i < memberCount_; ++i) {
        members_[i]->ResetToDefaults();
        prepare(members_[i]);
    }
    const int32_t type = CAudioEffect::GetEffectType();
    // With type 3 no members are created here; the grouper works with those it was given.
    if (type != 3) {
        // New members are modelled on the first one, or on the grouper when there is none. An
        // option of 1 makes each a single-channel effect until ApplyGroupChannelCounts widens the
        // heads.
        AudioEffectInitData seed = memberCount_ > 0 ? *members_[0]->GetInitData() : *GetInitData();
        seed.option = 1;
        while (memberCount_ < Used(record_)) {
            // The factory gets a pointer it may write through, so each round hands it a fresh copy
            // of the seed.
            AudioEffectInitData copy = seed;
            IAudioEffectFactory* const factory = GetAudioEffectFactory();
            IAudioEffect* m = factory != nullptr ? factory->CreateEffect(type, &copy, kCreateNoGrouping, GetHost()) : nullptr;
            if (m == nullptr) {
                // A type that cannot be made now will not be made by asking
                // again: run with the members there are.
                AudioTrace("channel grouper: effect type %d cannot be created, %d of %d channels have a member\n",
                           type, memberCount_, Used(record_));
                break;
            }
            prepare(m);
            m->AddSwitches(kSwitchGroupMember, true);
            // A member made while the grouper is already playing has missed the global start and
            // gets it here. Its local start follows in ComputeGroup.
            if (globalRecordSet_ && (GetStateFlags() & EFFECT_GLOBAL_PLAYING) != 0)
                m->GlobalPlayStart(&globalRecord_);
            AddEffect(m);
            CollectMembers();
        }
    }
    DetermineLatency(true);
    // Back to one group with channel 0 selected. Every change of the channel count therefore drops
    // the solo, bypass and grouping the user had set.
    for (ChannelGroupEntry& e : record_.entries) {
        e.flags = 0;
        e.group = 0;
    }
    if (memberCount_ > 0) {
        record_.entries[0].flags = kChannelSelected;
        if (members_[0]->TestCapabilities(kCapabilityNeedsHost)) AddCapabilities(kCapabilityNeedsHost);
    }
    MarkHiddenMembers();
}

// --- The calculation

int32_t CAEChannelGrouperChain::DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData,
                                         ChannelBufferSet* set, int32_t extra) {
    int32_t used = 0;
    int32_t setBytes = bytes;
    if (set != nullptr) {
        // Counts the filled slots, which need not be adjacent.
        for (int32_t i = 0; i < kMaxBufferSetChannels; ++i) used += set->channels[i] != nullptr ? 1 : 0;
        setBytes = set->bytes;
    } else {
        used = data != nullptr ? 1 : 0;
    }
    if (!CAudioEffect::IsOn() || CAudioEffect::IsBypassed()) return 0;
    int32_t outputFormat = 0;
    GetProperty(5, &outputFormat);
    // The effect lock the chain lock stands on, without the list cursor the
    // chain lock saves (that would allocate on every block); the members are
    // walked with the list's second cursor.
    ScopedLock hold(this, kLockGrouperBlock);
    CollectMembers();
    // Must be read before GroupPreviewOffset, which overwrites it; otherwise the two would always
    // agree and a changed latency would go unnoticed.
    const int32_t knownOffset = GetPreviewOffset();
    if (knownOffset != GroupPreviewOffset() || AnyGroupLatencyUnknown()) AlignGroupLatencies();
    // Without a buffer set there are no separate channels, so the first member computes the block
    // alone.
    if (set == nullptr) {
        return memberCount_ > 0 ? members_[0]->DoEffect(data, bytes, count, ownerData, nullptr, 0) : 0;
    }
    // A record of 6 channels with 2 filled slots gives 2, and the reset below removes four
    // members. A record of 2 with 8 filled slots stays at 2.
    const int32_t m = std::min({Used(record_), kGroupingCapacity, used});
    if (m != memberCount_) {
        SetChannelCount(m, -1);
        CollectMembers();
    }
    // Creating members may have failed in the reset, so there can be fewer members than m.
    const int32_t channels = std::min(m, memberCount_);
    const bool soloing = FindSoloChannel(record_) >= 0;
    std::memset(surround_.names, 0, sizeof surround_.names);
    std::memset(surround_.values, 0, sizeof surround_.values);
    int32_t result = 0;
    int32_t lastGroup = -1;
    for (int32_t i = 0; i < channels; ++i) {
        const int32_t group = record_.entries[i].group;
        // Group numbers rise in a valid record, so a number not above the last one belongs to a
        // group already handled, and i is a head below this line. Groups 0, 0, 2 give the runs 0
        // to 1 and 2 to 2.
        if (group <= lastGroup) continue;
        lastGroup = group;
        int32_t groupEnd = i + 1;
        while (groupEnd < channels && record_.entries[groupEnd].group == group) ++groupEnd;
        bool hasSolo = false;
        for (int32_t j = i; j < groupEnd; ++j) hasSolo = hasSolo || (record_.entries[j].flags & kChannelSolo) != 0;
        IAudioEffect* member = members_[i];
        // One soloed channel keeps its whole group audible; groups without one fall silent while
        // any solo is set.
        const bool active = !(soloing && !hasSolo);
        if (active != member->IsOn()) {
            if (!active) {
                member->SetOn(false, 0, false);
            } else if (member->GetEffectKind() == kEffectKindCompound) {
                IAudioEffect* first = member->FindFirstEff(0, 0x08);
                // A compound is switched on only if the effect found inside it may process, and
                // that inner effect is switched on first.
                const bool agrees = first == nullptr || first->MayProcess();
                if (first != nullptr && agrees) first->SetOn(true, 0, false);
                if (agrees) member->SetOn(true, 0, false);
            } else if (member->MayProcess()) {
                member->SetOn(true, 0, false);
            }
        }
        const bool bypass = (record_.entries[i].flags & kChannelBypassed) != 0;
        if (bypass != member->IsBypassed()) member->SetBypass(bypass, 0, false);
        if (active) {
            ComputeGroup(i, channels, groupEnd, set, data, bytes, count, ownerData, extra, outputFormat, &result);
        } else {
            // A silenced group stops its member and clears its channels, or the unprocessed input
            // would still be heard. The next active block starts the member again.
            if (PlaysLocally(member)) member->LocalPlayStop();
            for (int32_t j = i; j < groupEnd; ++j) {
                void* c = GetChannel(set, j);
                if (c != nullptr && setBytes > 0) std::memset(c, 0, static_cast<size_t>(setBytes));
            }
        }
    }
    return result;
}

void CAEChannelGrouperChain::ComputeGroup(int32_t head, int32_t /*m*/, int32_t groupEnd, ChannelBufferSet* set,
                                          void* data, int32_t bytes, int32_t count, void* ownerData, int32_t extra,
                                          int32_t outputFormat, int32_t* result) {
    IAudioEffect* member = members_[head];
    // Stopping here makes the test below start the member again, with the current formats.
    if (member->DataBuffersDiffer()) member->LocalPlayStop();
    if (!PlaysLocally(member)) {
        int32_t in = 0;
        GetProperty(4, &in);
        member->SetProperty(4, in);
        member->SetProperty(5, outputFormat);
        member->LocalPlayStart(0);
    }
    // The set is the grouper's own: only the slots the last group filled
    // need clearing.
    for (int32_t k = 0; k < workSlots_; ++k) {
        workSet_.channels[k] = nullptr;
        workSet_.channelFlags[k] = 0;
    }
    workSet_.usedCount = 0;
    workSet_.bytes = 0;
    workSet_.advance = 0;
    workSet_.markerRecord = nullptr;
    workSet_.connection = &surround_;
    // Names and first values are cleared once a block (DoEffect); a group
    // fills only the channel table.
    surround_.headerA = 0;
    surround_.headerB = 0;
    std::memset(surround_.channelTable, 0, sizeof surround_.channelTable);
    const auto* callerSurround = static_cast<const AfxSurroundInfo*>(set->connection);
    int32_t slot = 0;
    for (int32_t j = head; j < groupEnd; ++j) {
        // Slots stay dense: if channel 3 of a group 2, 3, 4 cannot be attached, slots 0 and 1
        // stand for channels 2 and 4. slotChannel_ remembers this so that the levels get back to
        // the right channels.
        if (!AttachChannel(&workSet_, slot, GetChannel(set, j), set->bytes)) continue;
        slotChannel_[slot] = j;
        if (callerSurround != nullptr) surround_.channelTable[slot] = callerSurround->channelTable[j];
        ++slot;
    }
    workSlots_ = slot;
    // A bypassed group passes its channels unchanged; its levels are still measured.
    *result = member->IsBypassed() ? 0 : member->DoEffect(data, bytes, count, ownerData, &workSet_, extra);
    const bool isFloat = (outputFormat & 1) != 0;
    // Bytes become samples, 4 bytes each for float and 2 for 16 bit, so 1024 bytes are 256 or 512
    // samples. Taken after the member ran, with the smaller of both lengths, so that neither set
    // is read past its end.
    const int32_t n = std::min(workSet_.bytes, set->bytes) / (isFloat ? 4 : 2);
    for (int32_t k = 0; k < slot; ++k) {
        const void* c = GetChannel(&workSet_, k);
        float level = 0.0f;
        if (c != nullptr && n > 0) {
            level = isFloat ? PeakOfFloatSamples(static_cast<const float*>(c), n)
                            : static_cast<float>(PeakOf16BitSamples(static_cast<const int16_t*>(c), n));
        }
        // Stored under the channel, not the slot; command 5 hands these levels out.
        record_.entries[slotChannel_[k]].level = level;
    }
}
