// Effect presets: writing an object's effects, and reading a preset's
// effects into another object through a set read aside.

#include "model/projects/takes/effect_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <memory>
#include <vector>

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/effects/effect_transfer_set.h"
#include "model/effects/preset_slots.h"
#include "model/objects/object_link_numbers.h"
#include "model/projects/object_file.h"
#include "model/projects/takes/object_file_insert.h"
#include "model/projects/takes/object_files.h"
#include "model/projects/takes/rendered_template_services.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"
#include "model/records/file_fields.h"
#include "model/records/mmio_atomic_write.h"
#include "model/records/file_project_header.h"
#include "model/records/file_version.h"
#include "model/records/ntsc_country.h"
#include "core/config/program_folders.h"
#include "core/text/text_helpers.h"

namespace {

constexpr FOURCC kKtrvForm = mmioFOURCC('K', 'T', 'R', 'V');
constexpr FOURCC kAudioChainForm = mmioFOURCC('A', 'U', 'F', 'X');
constexpr uint32_t kCombinedSlot = 0;
constexpr int kMaxChildren = 100000;

void Fail(std::string* error, std::string text) {
    if (error != nullptr && error->empty()) *error = std::move(text);
}

// The objects of every track of the project with that selection state.
void SelectOnly(ProjektInfo* vip, const std::vector<PlayListEntry*>& chosen) {
    for (auto* t = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); t != nullptr; t = ListNextAs(t))
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
    for (PlayListEntry* o : chosen) o->ple_Flags |= PLE_SELECTED;
}

bool IsSingleObjectKind(FOURCC id) {
    return id == kVideoEffectsHeaderId || id == kTitlePresetHeaderId || id == k3DEffectsHeaderId ||
           id == kAudioEffectsHeaderId || id == kGroupPresetHeaderId;
}

constexpr uint32_t kTemplateMoveFlags = 20;

bool NameHas(const PlayListEntry* ple, const char* word) {
    return std::string_view(ple->ple_Name, strnlen(ple->ple_Name, sizeof ple->ple_Name)).find(word) !=
           std::string_view::npos;
}

// Members that keep their own length or follow the span's end.
bool IsTemplatePlacementObject(const PlayListEntry* ple) {
    return ple->ple_LinkMaster == 0 &&
           (NameHas(ple, "RIGHTALIGN") || NameHas(ple, "SINGLE") || NameHas(ple, "LOOP"));
}

// One member fitted to the target's span: `width` is how much longer the
// span is than the leader, `share` this member's track's part of it, `end`
// the span's end. "KEEPAR" members show their media in the arrangement's aspect.
void PlaceTemplateObject(ProjektInfo* vip, PlayListEntry* o, int32_t width, int32_t share, int32_t end) {
    if (NameHas(o, "KEEPAR") && o->ple_Projekt != nullptr) o->ple_Projekt->pi_AspectRatio = vip->pi_AspectRatio;
    const bool single = NameHas(o, "SINGLE"), loop = NameHas(o, "LOOP");
    if (NameHas(o, "RIGHTALIGN") && width != 0) MoveObject(vip, width, 0, o, kTemplateMoveFlags);
    if (share != 0 && !single && !loop && o->ple_StartZeit - o->ple_EndZeit < share)
        ShiftObjectWithNextLinkEx(vip, share, o, nullptr, kTemplateMoveFlags);
    if (single && share < 0 && end - o->ple_EndZeit < 0)
        ShiftObjectWithNextLinkEx(vip, end - o->ple_EndZeit, o, nullptr, kTemplateMoveFlags);
    if (loop) {
        EnableObjectLoop(o);
        if (end != o->ple_EndZeit) ShiftObjectWithNextLinkEx(vip, end - o->ple_EndZeit, o, nullptr, kTemplateMoveFlags);
    }
}

std::string& IntroOutroFolderSetting() {
    static std::string folder;
    return folder;
}

bool IsIntroOutroTemplatePath(const std::string& path) {
    const std::string folder = IntroOutroTemplateFolder();
    return !folder.empty() && FindNoCase(path.c_str(), folder.c_str()) != nullptr;
}

// Plain members that grew by their track's share push the group's later
// members on their track by as much, so the group keeps its order.
void MoveGroupFollowers(ProjektInfo* vip, const std::vector<PlayListEntry*>& members,
                        std::map<SampleInfo*, int32_t>& shares) {
    for (PlayListEntry* o : members) {
        if (IsTemplatePlacementObject(o) || o->ple_LinkNumber == 0) continue;
        SampleInfo* track = FindTrackOfObjectIn(vip, o);
        const int32_t share = shares[track];
        if (share == 0) continue;
        std::vector<PlayListEntry*> followers;
        for (auto* p = ListNextAs(o); p != nullptr; p = ListNextAs(p))
            if (p->ple_LinkNumber == o->ple_LinkNumber && !IsTemplatePlacementObject(p)) followers.push_back(p);
        // The last first, so that none runs into the next one while moving.
        if (share > 0) std::reverse(followers.begin(), followers.end());
        for (PlayListEntry* p : followers) MoveObject(vip, share, 0, p, kTemplateMoveFlags);
    }
}

// An intro reaching `amount` before its leader ahead of a track's first
// object: everything else from the target on moves later until the intro
// fits before it; the group's members stay where they were placed.
void RippleAfterIntroOutro(ProjektInfo* vip, PlayListEntry* target, int32_t amount,
                           const std::vector<PlayListEntry*>& members) {
    SampleInfo* track = FindTrackOfObjectIn(vip, target);
    const int32_t start = target->ple_StartZeit;
    const int32_t delta = amount - start;
    if (track == nullptr || ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList) != target || delta <= 0) return;
    for (auto* t = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); t != nullptr; t = ListNextAs(t)) {
        std::vector<PlayListEntry*> later;
        for (auto* o = ListFirstAs<PlayListEntry>(&t->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o->ple_StartZeit >= start && std::find(members.begin(), members.end(), o) == members.end())
                later.push_back(o);
        for (auto it = later.rbegin(); it != later.rend(); ++it) MoveObject(vip, delta, 0, *it, kTemplateMoveFlags);
    }
}

// A group preset: its objects are inserted around the target with their
// leader on the target's place; the leader's effects and link go to the
// target, the leader itself goes, the others join the target's group.
bool LoadGroupPresetIntoObject(const std::string& path, PlayListEntry* target, bool apply, std::string* error) {
    ProjektInfo* vip = FindVirtualProjektOfObject(target);
    SampleInfo* track = vip != nullptr ? FindTrackOfObjectIn(vip, target) : nullptr;
    if (track == nullptr) {
        Fail(error, "The object is in no arrangement.\n");
        return false;
    }
    const bool rendered = IsRenderedMediaEffectFile(path);
    if (rendered && !RenderedTemplateServices().CanPlaceRenderedTemplateObjects()) {
        Fail(error, "Effects made for rendered media cannot be applied in this build:\n" + path + "\n");
        return false;
    }
    int32_t index = 0;
    for (auto* t = ListFirstAs<SampleInfo>(&vip->pi_SampleInfoList); t != nullptr && t != track; t = ListNextAs(t))
        ++index;
    std::vector<PlayListEntry*> placed;
    ObjectInsertRequest r;
    r.path = path;
    r.vip = vip;
    r.trackIndex = index;
    r.position = target->ple_StartZeit;
    r.options = kInsertAnchorLeader | kInsertKeepNames;
    r.placed = &placed;
    if (InsertObjectFileIntoProject(r, error) == nullptr) return false;
    const auto found = std::find_if(placed.begin(), placed.end(), [](PlayListEntry* o) { return o->ple_LinkMaster == 1; });
    PlayListEntry* leader = found != placed.end() ? *found : placed.front();
    if (rendered) {
        // The objects only carry their curves to the arrangement, then go again.
        std::vector<PlayListEntry*> carriers;
        for (PlayListEntry* o : placed)
            if (o != leader) carriers.push_back(o);
        DeleteTrackObject(FindTrackOfObjectIn(vip, leader), leader);
        const bool done = RenderedTemplateServices().PlaceRenderedTemplateObjects(vip, target, carriers);
        for (PlayListEntry* o : carriers)
            if (SampleInfo* own = FindTrackOfObjectIn(vip, o)) DeleteTrackObject(own, o);
        MarkProjektChanged(vip);
        if (!done) Fail(error, "The effects of the rendered media could not be placed:\n" + path + "\n");
        return done;
    }
    // A link of their own: objects placed from this preset before keep theirs.
    if (const int32_t link = NewLinkNumber(); link != 0)
        for (PlayListEntry* o : placed) o->ple_LinkNumber = link;
    CVideoEffects effects;
    effects.ReadFromObject(leader, 0);
    if (apply) RecordPresetSlot(target, effects, path.c_str(), kCombinedSlot);
    effects.AddToPLEVideoEffects(target);
    target->ple_LinkMaster = 1;
    target->ple_LinkNumber = leader->ple_LinkNumber;
    if (target->ple_GroupNumber == 0) target->ple_GroupNumber = GetFreeGroupNumber();
    for (PlayListEntry* o : placed) {
        if (o == leader) continue;
        o->ple_GroupNumber = target->ple_GroupNumber;
        o->ple_LinkMaster = 0;
        o->ple_Flags |= PLE_NEEDS_REDRAW;
    }
    const int32_t width = (target->ple_EndZeit - target->ple_StartZeit) - (leader->ple_EndZeit - leader->ple_StartZeit);
    std::vector<PlayListEntry*> members;
    for (PlayListEntry* o : placed)
        if (o != leader) members.push_back(o);
    // An intro template: how far its members reach before the leader.
    int32_t ripple = 0;
    if (!members.empty() && IsIntroOutroTemplatePath(path)) {
        int32_t earliest = members.front()->ple_StartZeit;
        for (PlayListEntry* o : members) earliest = std::min(earliest, o->ple_StartZeit);
        ripple = leader->ple_StartZeit - earliest;
    }
    DeleteTrackObject(FindTrackOfObjectIn(vip, leader), leader);
    // Near the arrangement's start the block was placed later whole: the
    // target and what follows it make room for the intro.
    if (ripple > 0) RippleAfterIntroOutro(vip, target, ripple, members);
    // Each track's members share the difference in length; the placement
    // words in their names say who keeps its length or follows the end.
    std::map<SampleInfo*, int32_t> shares;
    for (PlayListEntry* o : placed) {
        if (o == leader) continue;
        SampleInfo* own = FindTrackOfObjectIn(vip, o);
        if (shares.count(own) != 0) continue;
        int32_t count = 0;
        for (PlayListEntry* p : placed)
            if (p != leader && FindTrackOfObjectIn(vip, p) == own && !IsTemplatePlacementObject(p)) ++count;
        shares[own] = width / std::max(count, 1);
    }
    for (PlayListEntry* o : placed)
        if (o != leader) PlaceTemplateObject(vip, o, width, shares[FindTrackOfObjectIn(vip, o)], target->ple_EndZeit);
    MoveGroupFollowers(vip, members, shares);
    MarkProjektChanged(vip);
    return true;
}

}  // namespace

int SaveObjectEffectsFile(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                          plat::MmioFile& file, FOURCC headerId, uint32_t writerFlags, const char* description,
                          std::string* error) {
    if (vip == nullptr || track == nullptr || ple == nullptr || path.empty()) return 0;
    if (ple->ple_LinkNumber != 0 && headerId != kVideoEffectsHeaderId) {
        // A linked object's group goes whole; afterwards the group is the selection.
        const std::vector<PlayListEntry*> group = CollectObjectsWithLinkNumber(vip, ple->ple_LinkNumber);
        SelectOnly(vip, group);
        const int result = SaveSelectedObjectsFile(vip, path, file, headerId, writerFlags, description, error);
        SelectOnly(vip, group);
        return result;
    }
    return SaveObjectsFile(vip, {{ple, track}}, headerId, writerFlags | kEffectFileWriterFlag, description, path,
                           file, error);
}

bool WriteObjectEffectsFileAt(ProjektInfo* vip, SampleInfo* track, PlayListEntry* ple, const std::string& path,
                              FOURCC headerId, uint32_t writerFlags, const char* description, std::string* error) {
    return WriteFileThroughTemp(
        path,
        [&](plat::MmioFile& f) {
            return SaveObjectEffectsFile(vip, track, ple, path, f, headerId, writerFlags, description, error);
        },
        error);
}

bool LoadObjectEffectsFromFile(const std::string& path, plat::MmioFile& file, PlayListEntry* target, bool apply,
                               std::string* error) {
    if (target == nullptr || target->ple_Projekt == nullptr) {
        Fail(error, "No object to load the effects into.\n");
        return false;
    }
    MMCKINFO form{};
    if (file.Seek(0, SEEK_SET) != 0 || file.Descend(&form, nullptr, 0) != MMSYSERR_NOERROR ||
        form.ckid != FOURCC_RIFF) {
        Fail(error, "Not an effect file:\n" + path + "\n");
        return false;
    }
    if (form.fccType == kAudioChainForm) {
        Fail(error, "Audio effect chains cannot be loaded in this build:\n" + path + "\n");
        return false;
    }
    if (form.fccType != kKtrvForm) {
        Fail(error, "Not an effect file:\n" + path + "\n");
        return false;
    }
    ProjektInfo* vip = FindVirtualProjektOfObject(target);
    FileProjectHeader header = vip != nullptr ? BuildFileProjectHeader(vip) : DefaultFileProjectHeader(IsNtscCountry());
    FileVersionRecord version{};
    FOURCC kind = 0;
    bool titleFlag = false;
    // The saved object plays the target's media: only its effects are taken.
    const PhysicalProjectTable sources(64, target->ple_Projekt);
    std::unique_ptr<PlayListEntry, void (*)(PlayListEntry*)> read(nullptr, DeleteUnlinkedPlayListEntry);
    bool ok = true;
    MMCKINFO child{};
    for (int n = 0; ok && n < kMaxChildren && file.Descend(&child, &form, 0) == MMSYSERR_NOERROR; ++n) {
        ok = ChunkFitsParent(file, child, form);
        if (!ok) break;
        if (child.ckid == kSelectedObjectsInfoId) return LoadGroupPresetIntoObject(path, target, apply, error);
        if (child.ckid != FOURCC_LIST && kind == 0 && IsSingleObjectKind(child.ckid)) {
            kind = child.ckid;
            titleFlag = kind == kGroupPresetHeaderId || kind == kTitlePresetHeaderId;
            ok = ReadFileProjectHeaderChunk(file, child, header);
            version = FileVersionFromHeader(header);
        } else if (child.ckid == kMasterEffectsHeaderId) {
            Fail(error, "Master audio effects cannot be loaded in this build:\n" + path + "\n");
            return false;
        } else if (child.ckid == FOURCC_LIST && child.fccType == kObjectListType && read == nullptr) {
            ObjectLoadContext context;
            context.sources = &sources;
            context.version = kind != 0 ? &version : nullptr;
            context.fileKind = kind;
            context.makerPluginsOnly = true;
            read.reset(LoadObjectFromFile(path, file, child, nullptr, vip, -1, context, error));
            ok = read != nullptr;
        }
        if (ok && file.Ascend(&child, 0) != MMSYSERR_NOERROR) ok = false;
    }
    if (ok && (kind == 0 || read == nullptr)) {
        Fail(error, "The file holds no effects:\n" + path + "\n");
        ok = false;
    }
    if (!ok) {
        Fail(error, "Read error in file \n" + path + "\n");
        return false;
    }
    CVideoEffects effects;
    effects.ReadFromObject(read.get(), 0);
    if (apply && titleFlag) RecordPresetSlot(target, effects, path.c_str(), kCombinedSlot);
    // A plug-in chain the file brings replaces the target's: the set's
    // entries are added after whatever the target still has.
    if (read->ple_VideoPluginCount > 0) ReleaseObjectVideoPlugins(target, 1);
    effects.AddToPLEVideoEffects(target);
    if (vip != nullptr) MarkProjektChanged(vip);
    return true;
}

void SetIntroOutroTemplateFolder(const std::string& folder) { IntroOutroFolderSetting() = folder; }

std::string IntroOutroTemplateFolder() {
    if (!IntroOutroFolderSetting().empty()) return IntroOutroFolderSetting();
    const std::string content = GetContentPath("IntroOutro", 0);
    return content.empty() ? std::string() : content + "/";
}

bool LoadEffectFileIntoObject(PlayListEntry* target, const std::string& path, bool apply, std::string* error) {
    std::unique_ptr<plat::MmioFile> file = plat::MmioFile::Open(path, MMIO_READ);
    if (file == nullptr) {
        Fail(error, "Cannot open file\n" + path + "\n");
        return false;
    }
    return LoadObjectEffectsFromFile(path, *file, target, apply, error);
}
