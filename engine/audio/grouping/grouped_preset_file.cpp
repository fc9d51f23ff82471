/*
 * Writes a grouper's members, speaker codes and groups to a sectioned text file and spreads such a
 * file over the current speakers, whose number and order may differ. Saving takes a snapshot under
 * the chain lock and writes it after the lock is released; loading keeps the lock until the groups
 * are rebuilt. Each stored channel has a section named by its member, to which the grouper adds
 * the speaker code and group that loading later matches on. A preset request is turned into a
 * path, by name or through the replaceable user interface, and ends in the same save and load
 * methods.
 */
#include "engine/audio/grouping/grouped_preset_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/text_helpers.h"
#include "engine/audio/effect/effect_settings_file_services.h"
#include "engine/audio/host/audio_host.h"
#include "engine/audio/trace/audio_trace.h"
#include "engine/audio/effect/effect_type_names.h"
#include "engine/audio/grouping/channel_grouper.h"
#include "engine/audio/host/surround_interface.h"
#include "model/records/sample_memory_playback.h"
#include "platform/config/profile.h"
#include "platform/ui/message_queue.h"

namespace grouped_preset_file {

constexpr const char* kGrouperSection = "Grouper";
constexpr int32_t kExclamationIcon = 2;
constexpr int32_t kSettingsNameSize = 260;

// These types may stand in for each other on loading: a file stored for type 203 is accepted by a
// grouper of type 363. A type added here also takes the compound branch of the member loop.
bool IsCompoundType(int32_t type) { return type == 203 || type == 353 || type == 363; }

// Unlocks on every way out of a scope, which the many early returns of LoadNamedSettings depend
// on. It takes no reference, so the effect must be non-null and outlive the guard.
class LockedChain {
public:
    explicit LockedChain(IAudioEffect* e) : e_(e) { e_->LockChain(); }
    ~LockedChain() { e_->UnlockChain(); }
    LockedChain(const LockedChain&) = delete;
    LockedChain& operator=(const LockedChain&) = delete;

private:
    IAudioEffect* e_;
};

ISurroundAccess* SurroundOf(IAudioEffect* effect) {
    CAudioHost* host = effect->GetHost();
    return host != nullptr ? static_cast<ISurroundAccess*>(host->GetInterface(kHostSlotSurroundAccess)) : nullptr;
}

// The speaker count of the project's layout; 0 without surround access or
// a usable layout.
int32_t SpeakerCount(ISurroundAccess* surround, ProjektInfo* project) {
    if (surround == nullptr) return 0;
    return std::min(std::max(surround->GetSpeakerCount2(project), 0), kGroupingCapacity);
}

bool WriteKey(const char* file, const char* section, const char* key, const char* value) {
    return WritePrivateProfileStringA(section, key, value, file) != 0;
}

std::string ReadKey(const char* file, const char* section, const char* key) {
    char buffer[64] = {};
    GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, file);
    return buffer;
}

// A whole decimal number; false for anything else (empty, "NaN", "3x",
// numbers out of the 32-bit range).
bool ParseInt(const std::string& text, int32_t* out) {
    // On failure *out keeps its value, so callers preset it. The base is fixed at 10 because
    // groups are written with two digits: "08" must read as 8 and not as a broken octal number.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    if (end == text.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

// "0x%08x" (or plain hexadecimal); 0 when absent or unreadable.
int32_t ParseCode(const std::string& text) {
    if (text.empty()) return 0;
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 16);
    // A minus sign makes strtoull wrap to a huge value, so "-1" ends here as 0. Codes with the top
    // bit set pass and become negative through the cast below. Text after the digits is ignored.
    if (end == text.c_str() || errno != 0 || v > UINT32_MAX) return 0;
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

// The member whose settings carry a channel's section: a compound member's
// first visible member, any other member itself.
IAudioEffect* SectionOwner(IAudioEffect* member) {
    if (member->GetEffectKind() != kEffectKindCompound) return member;
    return member->FindFirstEff(0, 0x08);
}

// The horizontal and vertical class of a speaker code; false when the code
// falls in none of them.
bool ClassesOf(ISurroundAccess* s, int32_t code, int32_t* horizontal, int32_t* vertical) {
    // This one class counts as both horizontal and vertical, so such a speaker can match only
    // stored channels that pass the same test.
    if (s->TestCode(code, 0x1000000)) {
        *horizontal = *vertical = 0x1000000;
        return true;
    }
    *horizontal = *vertical = 0;
    // The first mask that TestCode accepts wins, so the order of both lists decides for a code
    // that several masks accept.
    for (int32_t mask : {0xF0, 0xFF, 0x0F}) {
        if (s->TestCode(code, mask)) {
            *horizontal = mask;
            break;
        }
    }
    for (int32_t mask : {0xF00, 0xFF00, 0xF000}) {
        if (s->TestCode(code, mask)) {
            *vertical = mask;
            break;
        }
    }
    return *horizontal != 0 && *vertical != 0;
}

// A position of a speaker code in whole hundredths, as stored in the code.
int64_t Hundredths(ISurroundAccess* s, int32_t code, int32_t mask) { return std::llround(s->DecodeLevel(code, mask) * 100.0); }

// The stored channel that a current speaker takes its settings from: of the
// stored channels in the same classes, the nearest (the first of equally
// near ones); -1 when none fits. Distances are compared in whole hundredths,
// so that equally near speakers compare equal.
int32_t MatchSpeaker(ISurroundAccess* s, int32_t code, const int32_t* stored, int32_t count) {
    // Code 0 stands for no speaker. ParseCode also returns it for an absent key, so stored
    // channels without a speaker code are skipped below.
    if (code == 0) return -1;
    int32_t h = 0;
    int32_t v = 0;
    if (!ClassesOf(s, code, &h, &v)) return -1;
    const int64_t x = Hundredths(s, code, 0xFF);
    const int64_t y = Hundredths(s, code, 0xFF00);
    int32_t match = -1;
    int32_t candidates = 0;
    int64_t best = 1000000LL * 1000000LL;  // a distance of 10000, squared
    int32_t nearest = -1;
    for (int32_t i = 0; i < count; ++i) {
        if (stored[i] == 0 || !s->TestCode(stored[i], h) || !s->TestCode(stored[i], v)) continue;
        if (match < 0) match = i;
        ++candidates;
        const int64_t dx = Hundredths(s, stored[i], 0xFF) - x;
        const int64_t dy = Hundredths(s, stored[i], 0xFF00) - y;
        const int64_t d = dx * dx + dy * dy;
        // The strict comparison keeps the first of equals: for a speaker at 0.30, stored ones at
        // 0.10 and 0.50 with the same y both give 20 * 20 = 400, and the first stays.
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    // A single candidate is taken whatever its distance. Nothing marks a stored channel as used,
    // so several current speakers can take the same one, which lets a small layout fill a larger
    // one.
    return candidates >= 2 && nearest >= 0 ? nearest : match;
}

std::string Title(const std::string& path) { return std::filesystem::path(path).stem().string(); }
std::string Extension(const std::string& path) {
    std::string e = std::filesystem::path(path).extension().string();
    return e.empty() ? e : e.substr(1);
}
// Keeps the final slash, so that folder plus name gives the path again and the result compares
// equal to a GroupedPresetFolder string. Backslashes are not seen as separators.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}
std::string NameOf(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Stands in while no user interface is set: its file dialog reports no choice, so "Save..." and
// "Load..." end without effect, while loading by name still works.
class HeadlessPresetUi final : public IGroupedPresetUi {};
HeadlessPresetUi g_headless;
IGroupedPresetUi* g_ui = nullptr;

}  // namespace grouped_preset_file

using namespace grouped_preset_file;

bool IGroupedPresetUi::ShowFileDialog(std::string& /*path*/, long /*titleId*/, const std::string& /*folder*/,
                                      const std::string& /*name*/, const std::string& /*filter*/, int /*flags*/) {
    return false;
}

// HandlePresetRequest reads the answer as 1 for another name, 2 for cancel and 5 for overwrite, so
// an overriding user interface must return the same numbers.
int IGroupedPresetUi::AskOverwrite(const std::string& text) {
    return AskThreeButtons(text.c_str(), kTextAnotherName, kTextCancel, kTextOverwrite, kExclamationIcon);
}

// The pointer is kept but not owned: the object must stay alive until another one or null is set.
// Null brings back the headless one.
void SetGroupedPresetUi(IGroupedPresetUi* ui) { g_ui = ui; }
IGroupedPresetUi& GroupedPresetUi() { return g_ui != nullptr ? *g_ui : g_headless; }

std::string GroupedPresetFolder(const GroupedPresetRequest& request) {
    // The lengths are bounded by the array sizes, since a completely filled field has no
    // terminator. Drive "C:" and folder "\Presets" give "C:/Presets/"; two empty fields give an
    // empty string without a slash.
    std::string folder(request.drive, strnlen(request.drive, sizeof request.drive));
    folder.append(request.folder, strnlen(request.folder, sizeof request.folder));
    for (char& c : folder) {
        if (c == '\\') c = '/';
    }
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

std::string GroupedPresetExtension(const char* extension, int32_t channels) {
    std::string e = extension != nullptr ? extension : "";
    const size_t marks = e.find("??");
    if (marks == std::string::npos) return e;
    char count[16];
    std::snprintf(count, sizeof count, "%02d", channels);
    return e.substr(0, marks) + count;
}

// --- Saving

int32_t CAEChannelGrouperChain::SaveNamedSettings(const char* file, int32_t group, void* project) {
    if (file == nullptr || file[0] == '\0') return 0;
    auto* pi = static_cast<ProjektInfo*>(project);
    ISurroundAccess* surround = SurroundOf(this);
    const int32_t speakers = SpeakerCount(surround, pi);
    // The members are held while their settings are written, without the
    // chain lock: a calculation must not wait for the disk.
    IAudioEffect* members[kGroupingCapacity];
    int32_t count = 0;
    ChannelGroupEntry entries[kGroupingCapacity];
    {
        // The member list and the group entries are copied under one lock, so they describe the
        // same state. The references taken here keep the members alive once the lock is gone.
        LockedChain hold(this);
        count = CollectMembers();
        for (int32_t i = 0; i < count; ++i) members[i] = members_[i]->AddRefIf(true);
        std::copy(std::begin(record_.entries), std::end(record_.entries), entries);
    }
    // Every return from here on must call this first, or the references stay taken. Members that
    // gave no reference are null and are skipped.
    auto release = [&] {
        for (int32_t i = 0; i < count; ++i) {
            if (members[i] != nullptr) members[i]->Release(false);
        }
    };
    // Member i is stored with the code of speaker i, so both counts must agree. Passing this test
    // also proves that surround is not null, which the member loop relies on.
    if (speakers <= 0 || count != speakers) {
        ShowMessage("inconsistent channel numbers");
        release();
        return 0;
    }
    const int32_t type = GetEffectType();
    char text[64];
    std::snprintf(text, sizeof text, "%d", count);
    bool ok = WriteKey(file, kGrouperSection, "channels", text);
    std::snprintf(text, sizeof text, "%d", type);
    // The write stands before "&& ok" so that it still runs after an earlier key has failed.
    ok = WriteKey(file, kGrouperSection, "eid", text) && ok;
    const char* typeName = GetAudioEffectTypeName(type, false);
    ok = WriteKey(file, kGrouperSection, "name", typeName != nullptr ? typeName : "") && ok;
    ok = WriteKey(file, kGrouperSection, "version", "8.1") && ok;
    // Must come before SaveIniSettings, so that the parameter buffers hold the current flags and
    // groups when the grouper's section is written.
    SyncGroupingBuffers(true);
    ok = EffectSettingsFileServices().SaveIniSettings(this, file, kGrouperSection) != 0 && ok;
    int32_t result = ok ? 1 : 0;
    // Only the sign of the group counts: 0 and 5 both go on to write all members.
    if (result == 0 || group < 0) {
        release();
        return result;
    }
    for (int32_t i = 0; i < count && result != 0; ++i) {
        IAudioEffect* member = members[i];
        if (member == nullptr) {
            result = 0;
            break;
        }
        result = member->SaveNamedSettings(file, i, nullptr);
        IAudioEffect* owner = member;
        // A compound member writes its own settings and then those of its first visible member
        // under the same index. Loading repeats this order.
        if (result != 0 && member->GetEffectKind() == kEffectKindCompound) {
            owner = SectionOwner(member);
            if (owner != nullptr) result = owner->SaveNamedSettings(file, i, nullptr);
        }
        char section[kSettingsNameSize];
        // A failure ends the loop through its condition. A member without a section owner or
        // section name is passed over and gets no speaker code, so loading will not match its
        // channel.
        if (result == 0 || owner == nullptr || !owner->GetSettingsName(section, sizeof section, i)) continue;
        std::snprintf(text, sizeof text, "0x%08x", static_cast<uint32_t>(surround->GetSpeakerValue(pi, i)));
        result = WriteKey(file, section, "SpeakerInfo", text) ? 1 : 0;
        // The value is the index of the group's first channel: channels 2 and 3 in one group both
        // store "02".
        std::snprintf(text, sizeof text, "%02d", entries[i].group);
        if (result != 0) result = WriteKey(file, section, "GroupInfo", text) ? 1 : 0;
    }
    release();
    return result;
}

// --- Loading

int32_t CAEChannelGrouperChain::LoadNamedSettings(const char* file, int32_t group, void* project) {
    if (file == nullptr || file[0] == '\0') return -11;
    std::string path = file;
    const size_t marks = path.find("??");
    if (marks != std::string::npos) path.resize(marks);
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)) {
        char message[1024];
        std::snprintf(message, sizeof message, LoadStringTempOr(kTextFileMissing, "File not found:\n%s").c_str(),
                      path.c_str());
        ShowMessage(message);
        return -11;
    }
    const char* name = path.c_str();
    auto* pi = static_cast<ProjektInfo*>(project);
    // Held to the end, unlike in saving, because members_ is used without references of its own
    // and the record's groups are rewritten.
    LockedChain hold(this);

    int32_t stored = 0;
    const std::string channelsText = ReadKey(name, kGrouperSection, "channels");
    const bool haveChannels = ParseInt(channelsText, &stored);
    // The count indexes arrays of 32 entries below, so 40 becomes 32 and -3 becomes 0. An
    // unreadable count has left it at 0.
    stored = std::clamp(stored, 0, kGroupingCapacity);
    const std::string eidText = ReadKey(name, kGrouperSection, "eid");
    if (eidText.empty()) return 0;
    int32_t eid = 0;
    const bool haveEid = ParseInt(eidText, &eid);
    const int32_t type = GetEffectType();
    const bool sameType = haveChannels && haveEid && eid == type;
    // An equal type also needs a readable channel count. Two compound types need just a readable
    // "eid"; without a count no stored channel is matched.
    if (!sameType && !(haveEid && IsCompoundType(eid) && IsCompoundType(type))) return 0;

    ISurroundAccess* surround = SurroundOf(this);
    const int32_t speakers = SpeakerCount(surround, pi);
    if (speakers <= 0) return 0;
    int32_t result = 1;
    // A mere check ends here, before any member or group is touched.
    if (group < 0) return result;

    const int32_t members = CollectMembers();
    if (members == 0) return result;
    // The first member names the sections of all stored channels, since the file may hold more
    // channels than there are members now.
    IAudioEffect* namer = SectionOwner(members_[0]);
    int32_t storedCodes[kGroupingCapacity] = {};
    int32_t storedGroups[kGroupingCapacity] = {};
    for (int32_t i = 0; i < stored; ++i) {
        char section[kSettingsNameSize] = {};
        if (namer == nullptr || !namer->GetSettingsName(section, sizeof section, i)) continue;
        storedCodes[i] = ParseCode(ReadKey(name, section, "SpeakerInfo"));
        const std::string groupText = ReadKey(name, section, "GroupInfo");
        // A group that is not a channel number cannot keep the groups whole.
        if (!groupText.empty() && (!ParseInt(groupText, &storedGroups[i]) || storedGroups[i] < 0 ||
                                   storedGroups[i] >= kGroupingCapacity)) {
            // The -1 is carried into the groups of the channels that take this one, where
            // RepairGroups meets it and joins all channels into one group. A missing key leaves 0,
            // the stored group of channel 0.
            storedGroups[i] = -1;
        }
        AudioTrace("#### %s: 0x%08x, %02d\n", section, static_cast<uint32_t>(storedCodes[i]), storedGroups[i]);
    }

    int32_t map[kGroupingCapacity];
    // Members beyond the speaker count keep -1 and are left as they are.
    std::fill(std::begin(map), std::end(map), -1);
    for (int32_t j = 0; j < speakers; ++j)
        map[j] = MatchSpeaker(surround, surround->GetSpeakerValue(pi, j), storedCodes, stored);

    for (int32_t k = 0; k < members && result != 0; ++k) {
        if (map[k] < 0) continue;
        IAudioEffect* member = members_[k];
        if (member->GetEffectKind() == kEffectKindCompound && IsCompoundType(member->GetEffectType())) {
            // Resetting first keeps old values from surviving where the file, perhaps from another
            // compound type, has none.
            member->ResetParametersToDefault();
            member->ResetParameterBuffers();
            result = member->LoadNamedSettings(name, map[k], nullptr);
            IAudioEffect* visible = SectionOwner(member);
            if (result != 0 && visible != nullptr) result = visible->LoadNamedSettings(name, map[k], nullptr);
            continue;
        }
        char section[kSettingsNameSize];
        if (member->GetSettingsName(section, sizeof section, map[k]))
            result = member->LoadNamedSettings(name, map[k], nullptr);
    }
    // After a failed member the groups stay as they were, though the members before it already
    // have their new settings.
    if (result == 0) return result;

    // The groups: every channel takes its stored channel's group, marked by
    // 1000 until renumbered; a channel that took no stored channel heads a
    // group of its own. Then each marked value becomes the index of the
    // first channel that has it.
    const int32_t channels = std::min(members, std::clamp(record_.channelCount, 0, kGroupingCapacity));
    int32_t groups[kGroupingCapacity];
    for (int32_t k = 0; k < channels; ++k) {
        if (map[k] < 0) groups[k] = k;
        else groups[k] = storedGroups[map[k]] >= 0 ? storedGroups[map[k]] + 1000 : -1;
    }
    // If the current channels take stored channels 2, 3, 0, 1 with groups 0, 0, 2, 2, the marked
    // values are 1002, 1002, 1000, 1000 and become 0, 0, 2, 2. Marks start above the 32 possible
    // indexes, so finished values, own heads and -1 are not mistaken for them.
    for (int32_t k = 0; k < channels; ++k) {
        if (groups[k] < 1000) continue;
        const int32_t value = groups[k];
        for (int32_t later = k; later < channels; ++later) {
            if (groups[later] == value) groups[later] = k;
        }
    }
    for (int32_t k = 0; k < channels; ++k) record_.entries[k].group = groups[k];
    // The new order can tear groups apart: marked values 1000, 1002, 1000, 1002 become 0, 1, 0, 1,
    // where channel 2 neither heads a group nor continues channel 1's. This then becomes one
    // group.
    RepairGroups(&record_);
    // Selects the group of channel 0 and deselects the rest, so it must follow the repair. Solo
    // and bypass flags are kept.
    for (int32_t k = 0; k < channels; ++k) {
        if (record_.entries[k].group == 0) record_.entries[k].flags |= kChannelSelected;
        else record_.entries[k].flags &= ~kChannelSelected;
    }
    MarkHiddenMembers();
    return result;
}

// --- Command 3

bool CAEChannelGrouperChain::LoadPresetFromRequest(const std::string& path, const std::string& presetName,
                                                   ProjektInfo* project) {
    // Playback ends before members change and is not started again here.
    if (IsPlaying(nullptr, 0)) StopPlayback(1);
    GroupedPresetUi().ShowWaitCursor(true);
    const int32_t loaded = LoadNamedSettings(path.c_str(), 0, project);
    GroupedPresetUi().ShowWaitCursor(false);
    // Covers both 0 and -11. The last preset's name and file change only after a successful load,
    // so they keep describing the preset loaded or saved before.
    if (loaded <= 0) {
        ShowMessageID(kTextReadError, MB_OK);
        return false;
    }
    lastPresetFile_ = path;
    RestartMembers(nullptr, 8);
    reopenSettings_ = true;
    lastPresetName_ = presetName;
    return true;
}

void CAEChannelGrouperChain::HandlePresetRequest(void* ownerWindow, const GroupedPresetRequest& request) {
    const std::string text(request.text, strnlen(request.text, sizeof request.text));
    if (text.empty()) return;
    const std::string presetFolder = GroupedPresetFolder(request);
    const std::string extension(request.extension, strnlen(request.extension, sizeof request.extension));
    int32_t members = 0;
    {
        // The lock is held just for counting, so no calculation waits while a dialog is open.
        LockedChain hold(this);
        members = CollectMembers();
    }
    if (text != "Save..." && text != "Load...") {
        // A path names a preset in the preset folder; without an extension
        // of its own it takes the request's, with "??" as the channel count
        // (the form a saved preset has).
        std::string ext = Extension(text);
        if (ext.empty()) ext = GroupedPresetExtension(extension.c_str(), members);
        const std::string path = presetFolder + Title(text) + (ext.empty() ? "" : "." + ext);
        LoadPresetFromRequest(path, text, request.project);
        return;
    }
    const std::string description = LoadStringTempOr(kTextGroupedPresetFilter, "Grouped effects presets");
    char filter[1024];
    // The question marks of the extension stay in the pattern as wildcards, so presets of every
    // two-digit channel count are listed.
    std::snprintf(filter, sizeof filter, "%s (*.%s)|*.%s||", description.c_str(), extension.c_str(),
                  extension.c_str());
    const bool haveLast = !lastPresetFile_.empty();
    const std::string startFolder = haveLast ? FolderOf(lastPresetFile_) : presetFolder;
    const std::string startName = haveLast ? NameOf(lastPresetFile_) : std::string();
    // A plain string comparison: spelling and slashes must agree exactly, and an empty preset
    // folder matches nothing.
    auto inFolder = [&](const std::string& chosen) { return !presetFolder.empty() && FolderOf(chosen) == presetFolder; };
    if (text == "Load...") {
        std::string chosen;
        if (!GroupedPresetUi().ShowFileDialog(chosen, kTextGroupedPresetTitle, startFolder, startName, filter, 0))
            return;
        // A file from outside the preset folder leaves the last preset name as it was, while its
        // path still becomes the last file.
        LoadPresetFromRequest(chosen, inFolder(chosen) ? NameOf(chosen) : lastPresetName_, request.project);
        return;
    }
    // Repeats only when the user asks for another name; every other way through ends in a return.
    for (;;) {
        std::string chosen;
        if (!GroupedPresetUi().ShowFileDialog(chosen, kTextGroupedPresetTitle, startFolder, startName, filter, 0))
            return;
        const std::string cut = extension.substr(0, extension.find("??"));
        char count[16];
        std::snprintf(count, sizeof count, "%02d", members);
        const std::string path = FolderOf(chosen) + Title(chosen) + (cut.empty() ? "" : "." + cut) + count;
        std::error_code error;
        if (std::filesystem::exists(path, error)) {
            char named[1100];
            std::snprintf(named, sizeof named, "\n%s\n\n", path.c_str());
            char question[2048];
            std::snprintf(question, sizeof question,
                          LoadStringTempOr(kTextFileExists, "File does exist already:\n%sDo you want to overwrite?")
                              .c_str(),
                          named);
            const int answer = GroupedPresetUi().AskOverwrite(question);
            if (answer == 1) continue;  // another name
            if (answer == 2) return;    // cancel
            // Writing keys merges them into an existing file, so without the removal old sections,
            // such as those of further channels, would remain.
            if (answer == 5) std::filesystem::remove(path, error);
        }
        GroupedPresetUi().ShowWaitCursor(true);
        const int32_t saved = SaveNamedSettings(path.c_str(), 0, request.project);
        GroupedPresetUi().ShowWaitCursor(false);
        if (saved != 0) {
            lastPresetFile_ = path;
            if (inFolder(path) && ownerWindow != nullptr) {
                const std::string fileName = NameOf(path);
                // The window gets a pointer into the local string. That holds because SendMessage
                // returns after the message is handled; a posted message would find the string
                // gone, and a receiver that keeps the name must copy it.
                SendMessage(static_cast<HWND>(ownerWindow), kMsgGroupedPresetSaved,
                            reinterpret_cast<WPARAM>(fileName.c_str()), 3);
            }
        }
        return;
    }
}
