/*
 * Decides whether a menu command id may be offered, by running it through numbered rules in a
 * fixed order. The first rule that returns settles the answer; an id that passes them all is
 * available. The rules ask an IMenuCommandState for facts about the project, the current object
 * and the program. The default state's methods here look the project and object up again on each
 * question, so the answers follow the current selection. Some facts can also be unknown, and a
 * rule compares with the exact answer it needs.
 */
#include "gui/Spindo/menu_command_filter.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "engine/video/samples/media_audio_queries.h"
#include "engine/video/samples/sample_readers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/objects/partner_objects.h"
#include "model/records/project_services.h"

namespace {

constexpr uint32_t kFilterAudioKinds = 0x23;
constexpr uint32_t kFilterVideoKind = 0x10;
constexpr uint32_t kFilterPictureKind = 0x2000;

// A list of single ids and closed ranges.
struct CommandIdRange {
    uint32_t first;
    uint32_t last;
};
bool IsInCommandRanges(uint32_t id, std::initializer_list<CommandIdRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(), [id](CommandIdRange r) { return id >= r.first && id <= r.last; });
}
bool IsOneOfCommands(uint32_t id, std::initializer_list<uint32_t> ids) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The valid current object with media of one of the kinds.
bool IsValidObjectOfKind(IMenuCommandState& s, uint32_t kinds) {
    return s.HasCurrentProject() && s.CurrentObjectIsValid() && (s.CurrentObjectMediaKind() & kinds) != 0;
}

// Rule 11: the project's draw mode shows the storyboard.
bool IsStoryboardDrawMode(IMenuCommandState& s) {
    const int32_t mode = s.ProjectDrawMode();
    const auto table = s.GetDrawModeTable();
    if (!table || mode < 0 || mode > 3) return false;
    // Only the first row with bit 4 counts. If rows 1 and 3 have it, mode 1 is refused here, while
    // mode 3 goes on to the 0x100 test of its own row.
    for (int32_t m = 0; m < 4; ++m)
        if (((*table)[m].second & 4) != 0) {
            if (m == mode) return false;
            break;
        }
    return ((*table)[mode].first & 0x100) != 0;
}

// The current object's partner, as the rules for sound channels take it.
PlayListEntry* SoundPartnerOf(ProjektInfo* pi, PlayListEntry* ple) {
    if (PlayListEntry* partner = FindVideoPartner(pi, ple)) return partner;
    // The object itself is skipped, so that it cannot pass for its own partner; the first other
    // one wins.
    for (PlayListEntry* linked : CollectLinkedObjects(ple))
        if (linked != ple) return linked;
    return nullptr;
}

IMenuCommandState* installedMenuCommandState = nullptr;

}  // namespace

int32_t FindPreviewSizeCommand(uint32_t id) {
    // 34982 gives 0 and 34995 gives 13; -1 means the id is no preview size command.
    return id >= 34982 && id <= 34995 ? static_cast<int32_t>(id - 34982) : -1;
}

bool IsMenuCommandAvailable(uint32_t id) { return IsMenuCommandAvailable(id, MenuCommandState()); }

bool IsMenuCommandAvailable(uint32_t id, IMenuCommandState& s) {
    if (id == 0) return true;
    // 1
    if (IsInCommandRanges(id, {{33210, 33210}, {33302, 33303}, {33319, 33319}, {33325, 33326}, {33336, 33342},
                      {33352, 33353}, {33355, 33356}, {33433, 33433}, {34205, 34205}, {34397, 34397},
                      {34848, 34848}, {34850, 34850}}))
        return false;
    // 2
    if (id == 33161) return s.IsExternalAudioEditorPresent();
    if (id == 33212) return s.IsExternalAudioEditorPresent() && s.IsCurrentObjectAudio();
    // 3
    if (id == 33213) return s.FindPhotoEditorProgram() > 1;
    // This id and 33213 exclude each other: a result of 2 or more shows 33213, exactly 1 shows
    // 35096, and 0 hides both.
    if (id == 35096) return s.FindPhotoEditorProgram() == 1;
    // 4
    if (IsInCommandRanges(id, {{33273, 33273}, {33425, 33425}, {33497, 33497}, {33537, 33539}, {33547, 33547},
                      {33560, 33560}, {33563, 33564}, {33566, 33567}, {33579, 33580}, {33584, 33588},
                      {33597, 33598}, {33602, 33602}, {33624, 33624}, {34176, 34176}, {34179, 34179},
                      {34212, 34212}, {34354, 34354}, {34503, 34503}, {34854, 34854}, {34890, 34890},
                      {34906, 34906}}))
        return false;
    // 5
    if (id >= 34202 && id <= 34204) return s.FindCommercialFile(static_cast<int32_t>(id - 34201));
    // 6
    if (s.GetMainPreviewModeFlag() == 1) {
        // Mode 1 hides the fourteen preview size ids; any other mode hides 34265 and 34267
        // instead. Ids not hidden go on to the rules below.
        if (FindPreviewSizeCommand(id) >= 0) return false;
    } else if (id == 34265 || id == 34267) {
        return false;
    }
    // 7
    if (IsOneOfCommands(id, {33412, 33438, 34855, 34902, 52003, 52349, 34407, 34523, 34524, 34856, 35290})) return false;
    // 8
    if (id == 34409) {
        if (!IsValidObjectOfKind(s, kFilterAudioKinds)) return false;
        // Only a definite no shows the command: an overview that is current, or whose state is
        // unknown, hides it. Without a sample record the id goes on, and no later rule stops it.
        if (s.CurrentObjectHasSampleRecord()) return s.CurrentObjectOverviewIsCurrent() == StateAnswer::kNo;
    }
    // 9
    if (id == 35092) {
        // The reader kind is asked for only once the object is valid, is video and has a sample
        // record; otherwise kind stays empty and the command is hidden.
        const auto kind = s.HasCurrentProject() && s.CurrentObjectIsValid() &&
                                  (s.CurrentObjectMediaKind() & kFilterVideoKind) != 0 && s.CurrentObjectHasSampleRecord()
                              ? s.CurrentObjectReaderKind()
                              : std::nullopt;
        if (!kind || (*kind != 4 && *kind != 0x2000 && *kind != 0xA000000)) return false;
    }
    // 10
    if (s.HasCurrentProject() && (s.ProjectFlags() & PI_FLAG2_MULTICAM) != 0 &&
        IsInCommandRanges(id, {{33502, 33506}, {33517, 33522}, {33536, 33536}, {34306, 34306}}) &&
        IsValidObjectOfKind(s, kFilterVideoKind))
        return false;
    // 11
    if (s.HasCurrentProject()) {
        // The two groups are opposites: in storyboard mode the first is shown and the second
        // hidden, otherwise the reverse. Without a project neither line applies and the ids pass
        // on.
        if (IsOneOfCommands(id, {33507, 33508, 35238})) return IsStoryboardDrawMode(s);
        if (IsOneOfCommands(id, {34679, 34680, 35239})) return !IsStoryboardDrawMode(s);
    }
    // 12
    if (id == 34731) return s.HasCreationLogo();
    // 13
    if (id == 36906) return s.IsAddOnPackagePresent(0);
    if (id == 36907) return s.IsAddOnPackagePresent(1);
    // 14
    if (id >= 34832 && id <= 34841)
        return s.CountMainFrameSkins() >= 2 && s.MainFrameSkinExists(static_cast<int32_t>(id - 34832));
    // 15
    if (IsOneOfCommands(id, {35099, 35100, 35109})) return false;
    // 16
    if (id == 35176 && s.HasCurrentProject() && s.CurrentObjectIsValid() &&
        (s.CurrentObjectMediaKind() & kFilterPictureKind) == 0)
        return false;
    // 17
    if (id == 57668 || id == 35220) return false;
    // 18
    if (id == 35212 || id == 36788) {
        // 35212 accepts any of the top four bits, 36788 only the highest. A word of 0x40000000
        // therefore lets 35212 through and stops 36788.
        const uint32_t channelBits = id == 36788 ? 0x80000000u : 0xF0000000u;
        if (!IsValidObjectOfKind(s, kFilterAudioKinds) || !s.CurrentObjectHasSampleRecord() ||
            (s.CurrentObjectChannelWord() & channelBits) == 0 || !s.PartnerHasMediaReader())
            return false;
        // The partner's record is read last, once the checks on flags and reader have passed. A
        // failed read that is put down to the own reader is good enough for 35212 alone.
        const TagRecordRead read = s.ReadPartnerTagRecord();
        return read == TagRecordRead::kRead || (id == 35212 && read == TagRecordRead::kFailedOwnReader);
    }
    // 19
    if ((id == 35231 || id == 35232) && !s.HasCurrentProject()) return false;
    // 20
    if (id == 34951) return false;
    // 21
    if (id == 33320 && s.IsLayoutChanged() != StateAnswer::kYes) return false;
    // 33320 has to get past three tests: a changed layout, a window known not to be docked and
    // hidden, and in rule 23 the slot one preview. An unknown answer fails each of them.
    if ((id == 33320 || id == 34214) && s.IsCurrentWindowDockedAndHidden() != StateAnswer::kNo) return false;
    // 22
    if (IsInCommandRanges(id, {{35361, 35370}, {35373, 35376}, {35384, 35387}, {5817, 5817}, {33115, 33116}, {33119, 33119},
                      {33470, 33471}, {33478, 33479}, {36826, 36826}}))
        return false;
    // 23
    if (IsOneOfCommands(id, {33156, 33157, 33206, 33312, 33313, 33320, 34268, 34293}))
        return s.IsSlotOnePreviewTheMain() == StateAnswer::kYes;
    // 24
    if (IsInCommandRanges(id, {{2708, 2708}, {32824, 32824}, {33163, 33163}, {33370, 33370}, {33401, 33401},
                      {33416, 33417}, {33673, 33673}, {34306, 34306}, {34313, 34313}, {34662, 34662},
                      {36849, 36849}, {36865, 36865}, {52570, 52589}}))
        return false;
    return true;
}

// ---------------------------------------------------------------------------
// The default state: the current project and object of the model.

namespace {

ProjektInfo* FilterCurrentProject() { return ProjectServices().GetCurrentPI(); }
PlayListEntry* FilterCurrentObject() {
    ProjektInfo* pi = FilterCurrentProject();
    return pi != nullptr ? GetCurrentObject(pi) : nullptr;
}
// Null for no project, no current object or an object without a sample, so the callers below need
// only one check.
SampleInfo* FilterCurrentSample() {
    PlayListEntry* ple = FilterCurrentObject();
    return ple != nullptr ? ple->ple_SampleInfo : nullptr;
}

}  // namespace

bool DefaultMenuCommandState::HasCurrentProject() { return FilterCurrentProject() != nullptr; }

uint32_t DefaultMenuCommandState::ProjectFlags() {
    ProjektInfo* pi = FilterCurrentProject();
    return pi != nullptr ? pi->pi_Flags2 : 0;
}

int32_t DefaultMenuCommandState::ProjectDrawMode() {
    ProjektInfo* pi = FilterCurrentProject();
    return pi != nullptr ? pi->pi_DrawMode : 0;
}

bool DefaultMenuCommandState::CurrentObjectIsValid() {
    PlayListEntry* ple = FilterCurrentObject();
    return ple != nullptr && (ple->ple_Flags & 1) != 0;
}

uint32_t DefaultMenuCommandState::CurrentObjectMediaKind() {
    SampleInfo* si = FilterCurrentSample();
    // Zero shares no bit with any mask: IsValidObjectOfKind answers false, and rule 16 hides its
    // command for a valid object without a sample.
    return si != nullptr ? si->si_Flags : 0;
}

bool DefaultMenuCommandState::CurrentObjectHasSampleRecord() { return FilterCurrentSample() != nullptr; }

uint32_t DefaultMenuCommandState::CurrentObjectChannelWord() {
    PlayListEntry* ple = FilterCurrentObject();
    return ple != nullptr ? ple->ple_Flags2 : 0;
}

std::optional<int32_t> DefaultMenuCommandState::CurrentObjectReaderKind() {
    SampleInfo* si = FilterCurrentSample();
    // A missing reader is reported as no value, which keeps it apart from any number
    // GetSampleReaderKind returns.
    if (si == nullptr || GetSampleReader(si) == nullptr) return std::nullopt;
    return GetSampleReaderKind(si);
}

StateAnswer DefaultMenuCommandState::CurrentObjectOverviewIsCurrent() {
    SampleInfo* si = FilterCurrentSample();
    if (si == nullptr) return StateAnswer::kUnknown;
    char path[1024];
    const std::string data = SampleDataFileName(si);
    // The file of channel 0 stands for the whole sample. A missing data name or a path that could
    // not be made gives unknown, and rule 8 then hides its command.
    if (data.empty() || !MakeChannelFileName(data.c_str(), 0, path, sizeof path, false)) return StateAnswer::kUnknown;
    switch (IsOverviewFileCurrent(path)) {
        case 0: return StateAnswer::kNo;
        case 1: return StateAnswer::kYes;
        default: return StateAnswer::kUnknown;
    }
}

bool DefaultMenuCommandState::PartnerHasMediaReader() {
    ProjektInfo* pi = FilterCurrentProject();
    PlayListEntry* ple = FilterCurrentObject();
    if (pi == nullptr || ple == nullptr) return false;
    PlayListEntry* partner = SoundPartnerOf(pi, ple);
    return partner != nullptr && partner->ple_SampleInfo != nullptr &&
           GetSampleReader(partner->ple_SampleInfo) != nullptr;
}

TagRecordRead DefaultMenuCommandState::ReadPartnerTagRecord() {
    ProjektInfo* pi = FilterCurrentProject();
    PlayListEntry* ple = FilterCurrentObject();
    PlayListEntry* partner = pi != nullptr && ple != nullptr ? SoundPartnerOf(pi, ple) : nullptr;
    if (partner == nullptr || partner->ple_Projekt == nullptr) return TagRecordRead::kFailed;
    int32_t channels = 0;
    // The call wants a place for the channel count, but only its success matters here.
    if (ReadMediaTagRecord(partner->ple_Projekt, &channels, false)) return TagRecordRead::kRead;
    // Reached only after a failed read: the module type separates a failure that rule 18 still
    // accepts for 35212 from one that it does not.
    return GetProjectMediaModuleType(partner->ple_Projekt) == kOwnAudioMediaType ? TagRecordRead::kFailedOwnReader
                                                                                : TagRecordRead::kFailed;
}

bool DefaultMenuCommandState::IsCurrentObjectAudio() {
    ProjektInfo* pi = FilterCurrentProject();
    return pi != nullptr && GetCurrentAudioObject(pi) != nullptr;
}

IMenuCommandState& MenuCommandState() {
    static DefaultMenuCommandState defaultState;
    // The installed object is only pointed to, so it must outlive its use here; installing null
    // brings the default back. The static default is built on the first call.
    return installedMenuCommandState != nullptr ? *installedMenuCommandState : defaultState;
}

void SetMenuCommandState(IMenuCommandState* state) { installedMenuCommandState = state; }
