#pragma once
// `CAEChannelGrouperChain`: a multi-channel effect made of an effect type that
// works on fewer channels. The grouper holds one member of the grouped type per
// channel (up to 32) and a grouping record that puts consecutive channels into
// groups. A group is computed by the member of its first channel (the group
// head), which receives all channels of the group as one buffer set; the
// members of the other channels stay idle. Channels can be soloed (groups
// without a soloed channel fall silent) or bypassed, and the peak level of
// every channel's last block is measured.
//
// Locking: every operation that walks or changes the members or the grouping
// record holds LockChain; DoEffect holds it for its whole run, so the commands
// of the user interface wait for the end of a block.

#include <cstdint>
#include <string>

#include "engine/audio/effect/audio_eff_chain.h"
#include "engine/audio/chains/surround_setup.h"

struct GroupedPresetRequest;
struct ProjektInfo;

inline constexpr int32_t kGroupingVersion = 1000;
inline constexpr int32_t kGroupingCapacity = 32;

// Channel flags of a grouping entry.
inline constexpr uint32_t kChannelSelected = 0x1;
inline constexpr uint32_t kChannelSolo = 0x2;
inline constexpr uint32_t kChannelBypassed = 0x4;

// Parameter buffers of the grouper.
inline constexpr int32_t kBufferChannelFlags = 31;
inline constexpr int32_t kBufferChannelGroups = 32;
inline constexpr int32_t kBufferMatrixIn = 33;
inline constexpr int32_t kBufferMatrixOut = 34;

struct ChannelGroupEntry {
    int32_t version = kGroupingVersion;
    uint32_t flags = 0;
    int32_t group = 0;  // the index of the group's first channel
    float level = 0.0f; // peak of the channel's last computed block
};

struct ChannelGroupingRecord {
    int32_t version = kGroupingVersion;
    int32_t capacity = kGroupingCapacity;
    int32_t channelCount = 0;
    int32_t spare = 0;
    ChannelGroupEntry entries[kGroupingCapacity];
};
static_assert(sizeof(ChannelGroupEntry) == 16);
static_assert(sizeof(ChannelGroupingRecord) == 16 + 16 * kGroupingCapacity);

// Queries on a grouping record; each looks at min(channelCount, 32) entries.
int32_t GetSelectedChannel(const ChannelGroupingRecord& record);
int32_t GetChannelGroup(const ChannelGroupingRecord& record, int32_t channel);
int32_t FindSoloChannel(const ChannelGroupingRecord& record);
int32_t CountChannelsInGroup(const ChannelGroupingRecord& record, int32_t group);
void CountGroupAndSolo(const ChannelGroupingRecord& record, int32_t group, int32_t* count,
                       int32_t* soloCount);
// True when the groups of the record keep the invariants: channel 0 heads
// a group, every other channel heads its own or continues the previous
// channel's group.
bool GroupsAreValid(const ChannelGroupingRecord& record);
// Groups that break the invariants (values read from files or handed in by
// callers) become one group of all channels. True when they were valid.
bool RepairGroups(ChannelGroupingRecord* record);

class CAEChannelGrouperChain : public CAudioEffChain {
public:
    CAEChannelGrouperChain(int32_t type, const AudioEffectInitData* initData);
    ~CAEChannelGrouperChain() override;

    // --- Identity and switching
    int32_t GetEffectKind() override { return kEffectKindGrouper; }
    int32_t GetEffectType() override { return GetEffectTypeEx(0); }
    // Flag 0x1: the type of the first member rather than the grouped type.
    int32_t GetEffectTypeEx(uint32_t flags);
    const char* GetName() override;
    int32_t GetObjectBytes() override { return static_cast<int32_t>(sizeof(CAEChannelGrouperChain)); }
    // Only the grouper's own switch changes; DoEffect switches the members.
    bool SetOn(bool on, int32_t selfOnly, bool remember) override;
    bool SetGroupedEffectType(int32_t type);

    // --- Grouping record access
    ChannelGroupingRecord* GetGroupingRecord() { return &record_; }
    AfxSurroundInfo* GetSurroundRecord() { return &surround_; }
    bool GetGroupingInfo(ChannelGroupingRecord* out);
    bool SetGroupingInfo(const ChannelGroupingRecord* record, bool apply);
    // Channel -1: the selected channel. Beyond the list: the first member.
    IAudioEffect* GetMemberAt(int32_t channel);
    // A count of 0..32 becomes the channel count; a preset of 0 or more the
    // preset of new members; then the members are reset.
    void SetChannelCount(int32_t count, int32_t preset);
    int32_t GetNewMemberPreset() const { return newMemberPreset_; }
    // The user interface's entry: 5 levels out, 2 the whole record in and the
    // bypass flags applied, 1 the record in, 0 the edit of one channel, 3 a
    // preset file request (a GroupedPresetRequest: load a named preset, or
    // the load or save dialog). False for a null record.
    bool HandleGroupingCommand(void* settingsWindow, void* ownerWindow, ChannelGroupingRecord* record,
                               void* fileRequest, int32_t channel, int32_t command);
    bool ReopenSettingsRequested() const { return reopenSettings_; }
    const std::string& GetLastPresetName() const { return lastPresetName_; }
    const std::string& GetLastPresetFile() const { return lastPresetFile_; }

    // --- Grouped-effects preset files (grouped_preset_file.cpp). The project
    // is the ProjektInfo whose speaker layout applies. Saving: 0 when the
    // member count differs from the speaker count ("inconsistent channel
    // numbers"); a group below 0 writes only the grouper's section. Loading:
    // -11 for a missing name or file, 0 for a file of another effect type or
    // without a usable speaker layout; a group below 0 only checks (1). The
    // stored channels go to the current speakers by position class and
    // distance; the groups are rebuilt from the stored ones.
    int32_t SaveNamedSettings(const char* file, int32_t group, void* project) override;
    int32_t LoadNamedSettings(const char* file, int32_t group, void* project) override;

    // --- Settings storage: flags and groups into buffers 31 and 32 (true) or
    // back from them, checked (false). 1.
    int32_t SyncGroupingBuffers(bool toBuffers);
    CAudioEffect* AddRefOrClone(uint32_t flags) override;

    // --- Play cycle
    int32_t GlobalPlayStart(const AudioEffectInitData* initData) override;
    int32_t LocalPlayStart(uint32_t mode) override;
    int32_t DoEffect(void* data, int32_t bytes, int32_t count, void* ownerData, ChannelBufferSet* set,
                     int32_t extra) override;
    // A grouper computes only in place.
    int32_t DoAsynchronEffect(void*, int32_t, void*, ChannelBufferSet*) override { return -1; }
    int32_t UserGetPreviewOffsetInSamples() override;
    void UserReset() override;
    // 6 when a group head's channel count changed, 0 when none did, -2 when a
    // channel has no member.
    int32_t ApplyGroupChannelCounts();

    // --- Members
    int32_t RestartMembers(IAudioEffect* member, uint32_t changes);
    void ApplyBypassFlags();
    bool AnyGroupLatencyUnknown();
    int32_t GetMaxGroupLatency(int32_t* channel);
    void AlignGroupLatencies();

private:
    // Takes channel count, spare and every entry's flags, group and level.
    void TakeRecord(const ChannelGroupingRecord& from);
    void EditChannel(const ChannelGroupingRecord& record, int32_t channel);
    void MarkHiddenMembers();
    void HandlePresetRequest(void* ownerWindow, const GroupedPresetRequest& request);
    bool LoadPresetFromRequest(const std::string& path, const std::string& presetName, ProjektInfo* project);
    int32_t CollectMembers();
    // The largest latency of the group heads, stored as the preview offset.
    int32_t GroupPreviewOffset();
    IAudioEffect* MemberOf(int32_t channel) const {
        return channel >= 0 && channel < memberCount_ ? members_[channel] : nullptr;
    }
    void ComputeGroup(int32_t head, int32_t m, int32_t groupEnd, ChannelBufferSet* set, void* data,
                      int32_t bytes, int32_t count, void* ownerData, int32_t extra, int32_t outputFormat,
                      int32_t* result);

    ChannelGroupingRecord record_;
    void* settingsWindow_ = nullptr;
    bool reopenSettings_ = false;
    int32_t settingsWindowRect_[4] = {};
    ChannelBufferSet workSet_;
    int32_t newMemberPreset_ = -1;
    AfxSurroundInfo surround_;
    std::string lastPresetName_;
    std::string lastPresetFile_;
    std::string name_;
    AudioEffectInitData globalRecord_;
    bool globalRecordSet_ = false;
    // The members in list order, refreshed under LockChain (no allocation per block).
    IAudioEffect* members_[kGroupingCapacity] = {};
    CAudioEffect* memberEffects_[kGroupingCapacity] = {};  // members_ as effects of the base (null: none)
    int32_t memberCount_ = 0;
    // The membership version members_ was taken at (a block takes the list
    // again only after it changed); none before the first copy.
    uint32_t membersVersion_ = 0;
    bool membersTaken_ = false;
    // Which channel each slot of the work set carries during a group's block.
    int32_t slotChannel_[kGroupingCapacity] = {};
    int32_t workSlots_ = kGroupingCapacity;  // slots of workSet_ the last group may have filled
};
