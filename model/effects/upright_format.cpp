/*
 * Puts frame-filling effects on pictures that are taller than wide, and builds the context menu
 * that offers them. The menu numbers the files in list order, and a chosen number is later looked
 * up in a freshly filled list, so both sides depend on the same order. Commands first collect
 * their target objects, then remove or load effects one by one, checking that each target still
 * exists. Folder, media size, loading and notification go through one installable services object.
 */
#include "model/effects/upright_format.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <string>
#include <vector>

#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/object_attachment.h"
#include "model/arrangement/object_effects.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/effects/upright_format_files.h"
#include "model/effects/upright_format_menu.h"
#include "model/effects/upright_format_services.h"
#include "model/objects/object_queries.h"
#include "model/records/file_access.h"
#include "model/undo/undo_history.h"

namespace {

IUprightFormatServices g_defaultServices;
std::atomic<IUprightFormatServices*> g_services{&g_defaultServices};

std::string Lower(std::string text) {
    // tolower is only defined for EOF and values that fit an unsigned char, so a negative char
    // from a non-ASCII path must be converted first.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Paths compare without regard to case and separator kind: effect paths may
// come from files written on Windows.
std::string Normalized(std::string path) {
    // Turns "C:\FX\Blur.IFX" into "c:/fx/blur.ifx". Both sides of a comparison must pass through
    // here; the result is for comparing, not for opening files, since case matters on some file
    // systems.
    std::replace(path.begin(), path.end(), '\\', '/');
    return Lower(std::move(path));
}

bool EndsWithNoCase(const std::string& text, const char* suffix) {
    const size_t n = std::char_traits<char>::length(suffix);
    // The length test comes first: with a text shorter than the suffix, size() - n would wrap
    // around and point outside the string.
    return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, suffix) == 0;
}

// Keeps the wait cursor for the life of the object.
class WaitCursor {
public:
    WaitCursor() { UprightFormatServices().ShowWaitCursor(true); }
    ~WaitCursor() { UprightFormatServices().ShowWaitCursor(false); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// The objects to work on, taken before any of them changes: removing or
// loading a ".CFX" effect deletes or adds linked objects on the tracks.
template <class Take>
std::vector<PlayListEntry*> CollectObjects(ProjektInfo* pi, Take take) {
    std::vector<PlayListEntry*> objects;
    for (auto* track = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            if (take(o)) objects.push_back(o);
        }
    }
    return objects;
}

// Working on one target can delete linked objects, and a later target may be among them. Loops
// over collected pointers ask here before they use the next one, because its memory may already be
// gone.
bool StillInProject(ProjektInfo* pi, PlayListEntry* ple) {
    return FindTrackOfObjectIn(pi, ple) != nullptr;
}

}  // namespace

IUprightFormatServices& UprightFormatServices() {
    // Pairs with the release store below: a thread that sees a newly installed pointer also sees
    // the writes made to that object before it was installed.
    return *g_services.load(std::memory_order_acquire);
}

void SetUprightFormatServices(IUprightFormatServices* services) {
    // Only the pointer is stored, so the object must outlive its use here; pass null before
    // destroying it.
    g_services.store(services != nullptr ? services : &g_defaultServices,
                     std::memory_order_release);
}

bool IUprightFormatServices::GetObjectDestSize(ProjektInfo* pi, const PlayListEntry* ple,
                                               uint32_t geometryFlags, int32_t* width,
                                               int32_t* height) {
    int32_t w = 0;
    int32_t h = 0;
    if (!GetObjectMediaSize(ple, &w, &h) || w <= 0 || h <= 0) return false;
    if ((geometryFlags & 0x1) != 0) std::swap(w, h);  // a quarter or three-quarter turn
    // Fitted into the frame with its aspect kept: the larger side touches the frame.
    if (pi != nullptr && pi->pi_Res[0] > 0 && pi->pi_Res[1] > 0) {
        // A 3000 x 4000 picture in a 1920 x 1080 frame gives min(0.64, 0.27) = 0.27 and so 810 x
        // 1080. Smaller media are scaled up the same way. Without a valid frame size the turned
        // media size is returned unscaled.
        const double scale = std::min(static_cast<double>(pi->pi_Res[0]) / w,
                                      static_cast<double>(pi->pi_Res[1]) / h);
        // Adding 0.5 rounds to the nearest pixel. The lower bound keeps a very thin picture from
        // vanishing: 10000 x 2 in a 1920 x 1080 frame scales to a height of 0.384, which would
        // round to 0.
        w = std::max<int32_t>(1, static_cast<int32_t>(w * scale + 0.5));
        h = std::max<int32_t>(1, static_cast<int32_t>(h * scale + 0.5));
    }
    *width = w;
    *height = h;
    return true;
}

int IUprightFormatServices::RemoveObjectEffectFile(PlayListEntry* ple, int /*mode*/) {
    if (ple == nullptr || ple->ple_Attachments[kPortraitAttachment] == nullptr) return 0;
    delete ple->ple_Attachments[kPortraitAttachment];
    // The object owns the attachment. Clearing the slot makes HasPortraitEffect answer false and a
    // second removal return 0 instead of deleting twice.
    ple->ple_Attachments[kPortraitAttachment] = nullptr;
    return 1;
}

bool IsPortraitEffectFile(const char* path) {
    if (path == nullptr) return false;
    std::string folder = UprightFormatServices().PortraitEffectFolder();
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    // An empty folder name would be found in any path, so without this test each file would count
    // as a portrait effect.
    if (folder.empty()) return false;
    return Normalized(path).find(Normalized(folder)) != std::string::npos;
}

bool HasPortraitEffect(const PlayListEntry* ple) {
    return ple != nullptr && ple->ple_Attachments[kPortraitAttachment] != nullptr;
}

bool IsUprightObject(ProjektInfo* pi, const PlayListEntry* ple) {
    if (ple == nullptr) return false;
    int32_t w = 0;
    int32_t h = 0;
    // The turn bit survives this mask, so with the default size computation a 4000 x 3000 photo
    // with a quarter turn is measured as 3000 x 4000 and is upright. Equal sides are not upright,
    // nor is an object of unknown size.
    const uint32_t flags = ple->ple_GeometryFlags & ~kGeometryIgnoredForUpright;
    if (!UprightFormatServices().GetObjectDestSize(pi, ple, flags, &w, &h)) return false;
    return w < h;
}

void BuildPortraitEffectMenu(MenuModelItem& menu, int32_t menuId, ProjektInfo* pi,
                             const PlayListEntry* ple) {
    if (menuId != kPictureObjectMenuId || ple == nullptr) return;
    CPortraitEffectFilesList files;
    files.Fill();
    // The placeholder marks the sub-menu to fill, so the sub-menu must be found before the
    // placeholder is removed.
    MenuModelItem* sub = FindMenuHolding(menu, kPortraitMenuPlaceholder);
    if (sub == nullptr) return;
    const bool hasEffect = HasPortraitEffect(ple);
    if (!(IsUprightObject(pi, ple) || hasEffect) || files.IsEmpty()) {
        RemoveMenuItem(*sub, kPortraitMenuPlaceholder);
        return;
    }
    RemoveMenuItem(*sub, kPortraitMenuPlaceholder);

    const std::string current =
        hasEffect ? Normalized(UprightFormatServices().PortraitEffectPathOf(ple)) : "";
    int32_t command = kPortraitEffectFirstCommand;
    // One past the last usable id: 52240 + 100 = 52340, so files beyond the hundredth get no item.
    const int32_t endCommand = kPortraitEffectFirstCommand + kPortraitEffectMaxItems;
    // Each call uses up one id, so it must run once per entry and in list order. Entry k then has
    // id 52240 + k, and OnPortraitEffectCommand uses k as an index into the list.
    auto item = [&](const FilesListEntry& e) {
        uint32_t flags = MENU_ITEM_OWNER_DRAWN;
        if (!current.empty() && Normalized(e.fle_Path) == current) flags |= MENU_ITEM_CHECKED;
        return MenuModelItem::Command(command++, e.fle_DisplayName, flags);
    };

    // First pass: one popup per named group, in front of the fixed items.
    size_t position = 0;
    std::string group;
    for (bool more = files.FirstGroup(group); more && command < endCommand;
         more = files.NextGroup(group)) {
        // The empty path stands for the folder's own files, which the second pass adds.
        if (group.empty()) continue;
        MenuModelItem popup =
            MenuModelItem::Popup(files.GroupDisplayName(group), {}, MENU_ITEM_OWNER_DRAWN);
        for (const FilesListEntry& e : files.Entries()) {
            if (command >= endCommand) break;
            if (e.fle_GroupPath == group) popup.mmi_Items.push_back(item(e));
        }
        InsertMenuItem(*sub, position++, std::move(popup));
    }
    if (position > 0) InsertMenuItem(*sub, position++, MenuModelItem::Separator());
    // Second pass: the files directly in the folder, as items of the sub-menu itself.
    for (const FilesListEntry& e : files.Entries()) {
        if (command >= endCommand) break;
        if (e.fle_GroupPath.empty()) InsertMenuItem(*sub, position++, item(e));
    }
}

bool RemovePortraitEffect(PlayListEntry* ple) {
    if (!HasPortraitEffect(ple)) return false;
    // The path must be read while the attachment is still there; its suffix decides below whether
    // linked objects go too.
    const std::string path = UprightFormatServices().PortraitEffectPathOf(ple);
    UprightFormatServices().RemoveObjectEffectFile(ple, 3);
    if (EndsWithNoCase(path, ".CFX")) UprightFormatServices().DeleteLinkedObjects(ple);
    return true;
}

int ApplyPortraitEffect(ProjektInfo* pi, PlayListEntry* ple, const char* path) {
    if (pi == nullptr || ple == nullptr || path == nullptr || path[0] == '\0') return 0;
    if (!IsUprightObject(pi, ple)) return 0;
    // The old effect (and a ".CFX" effect's linked objects) goes only when the
    // new file is there to take its place: a file removed from the folder
    // since the menu was built leaves the picture as it was.
    if (!FileExists(path)) return 0;
    RemovePortraitEffect(ple);
    if (UprightFormatServices().LoadEffectFileOntoObject(pi, ple, path, 1) == 0) return 0;
    UprightFormatServices().RecordFeatureUse("MODULES", "UsePortraitEffect");
    return 1;
}

int OnPortraitEffectCommand(ProjektInfo* pi, int32_t n) {
    if (pi == nullptr || n < 0 || n >= kPortraitEffectMaxItems) return 0;
    CPortraitEffectFilesList files;
    files.Fill();
    // The list keeps the menu's order: named groups first, then the folder's own files.
    if (static_cast<size_t>(n) >= files.Entries().size()) return 0;
    const std::string path = files.Entries()[static_cast<size_t>(n)].fle_Path;
    int applied = 0;
    // The upright test is left to ApplyPortraitEffect, which returns 0 for other pictures, so the
    // sum counts only the effects loaded.
    const auto targets = CollectObjects(pi, [](PlayListEntry* o) {
        return IsSelectedObject(o) && ObjectMatches(o, kMaterialPicture);
    });
    for (PlayListEntry* o : targets) {
        if (StillInProject(pi, o)) applied += ApplyPortraitEffect(pi, o, path.c_str());
    }
    UprightFormatServices().NotifyObjectChanged(pi, nullptr);
    return applied;
}

int ApplyPortraitEffectToTrack(ProjektInfo* pi) {
    PlayListEntry* current = GetCurrentObject(pi);
    // Also ends here when there is no current object, since HasPortraitEffect takes null.
    if (!HasPortraitEffect(current)) return 0;
    const std::string path = UprightFormatServices().PortraitEffectPathOf(current);
    SampleInfo* track = FindTrackOfObjectIn(pi, current);
    if (path.empty() || track == nullptr) return 0;
    int applied = 0;
    {
        WaitCursor wait;
        std::vector<PlayListEntry*> targets;
        for (PlayListEntry* o = FirstObjectSkipLinked(track); o != nullptr;
             o = NextObjectSkipLinked(o)) {
            // The current object is left out: applying would first remove the very effect being
            // copied.
            if (o != current && ObjectMatches(o, kMaterialPicture)) targets.push_back(o);
        }
        for (PlayListEntry* o : targets) {
            if (StillInProject(pi, o)) applied += ApplyPortraitEffect(pi, o, path.c_str());
        }
    }
    UprightFormatServices().NotifyObjectChanged(pi, nullptr);
    return applied;
}

int ResetSelectedPortraitEffects(ProjektInfo* pi) {
    if (pi == nullptr) return 0;
    int removed = 0;
    const auto targets = CollectObjects(
        pi, [](PlayListEntry* o) { return IsSelectedObject(o) && HasPortraitEffect(o); });
    for (PlayListEntry* o : targets) {
        // The order matters: StillInProject must answer before RemovePortraitEffect reads the
        // object.
        if (StillInProject(pi, o) && RemovePortraitEffect(o)) ++removed;
    }
    // No undo step for a command that changed nothing.
    if (removed > 0) {
        CreateUndoSnapshot(pi);
        ArrangerServices().RedrawArrangement(pi, 0);
    }
    return removed;
}
