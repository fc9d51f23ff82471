// Opening one picked file by its kind.
#include "model/open_file_by_type.h"

#include <strings.h>

#include <climits>
#include <cstring>
#include <string>

#include "core/path_helpers.h"
#include "core/text_helpers.h"
#include "model/add_file.h"
#include "model/collage_template.h"
#include "model/effect_transfer.h"
#include "model/file_kinds.h"
#include "model/file_traits.h"
#include "model/insert_mode.h"
#include "model/load_file_as_object.h"
#include "model/multitrack_import.h"
#include "model/object_media_info.h"
#include "model/projekt_host.h"
#include "model/projekt_info.h"
#include "model/target_track.h"
#include "model/template_fill.h"
#include "model/undo_history.h"
#include "platform/base/wintypes.h"

namespace {

IOpenFileServices g_defaultServices;
IOpenFileServices* g_services = &g_defaultServices;

constexpr uint32_t kOpenObjectFlags = 0x20001000;
constexpr long kStringUnknown = 3613;  // "unknown"
constexpr const char* kBackgroundNeedsSelection =
    "The background cannot be inserted as an object has not yet been selected. Please select a picture or "
    "video object in your movie and drag the background onto it.";

bool HasExtension(const std::string& path, const char* ext) {
    const std::string e = GetExtensionOfPath(path.c_str());
    return e.size() == std::strlen(ext) && strncasecmp(e.c_str(), ext, e.size()) == 0;
}

// The current insert mode takes the file; true when a mode other than append did.
bool HandToInsertMode(const std::string& path) {
    const int32_t mode = GetInsertMode();
    // No usable mode object (0) counts as append: nothing to hand the file to.
    if (mode == kInsertModeAppend || mode == 0) return false;
    IAddFileToArrangement* current = GetCurrentInsertMode();
    if (current == nullptr) return false;
    FileToAdd file;
    file.path = path;
    current->Add(file, g_services->KeyboardFlags());
    current->Release();
    return true;
}

}  // namespace

void IOpenFileServices::ApplyCollageTemplate(ProjektInfo* /*pi*/, const char* path) {
    // -1, -1: the first selected object of the current project is the anchor.
    ::ApplyCollageTemplate(path, -1, -1);
}

bool IOpenFileServices::ApplyEffectFileToSelection(ProjektInfo* /*pi*/, const char* path) {
    return ::ApplyEffectFileToSelection(path, true);
}

bool IOpenFileServices::AddFilesToTemplate(ProjektInfo* pi, const char* path) {
    const std::string paths[] = {path};
    // No undo step here: opening the file records one for whatever it placed.
    return ::AddFilesToTemplate(pi, paths, 0) == 1;
}

void SetOpenFileServices(IOpenFileServices* services) {
    g_services = services ? services : &g_defaultServices;
}

uint32_t GetRenderedEffectLoadFlags(const char* path) {
    if (path == nullptr) return 32;
    return (g_services->IsProgramCfxFile(path) || g_services->HasCompanionFile(path)) ? 160 : 32;
}

void OpenFileByType(const char* pathIn, int32_t track, uint32_t flags) {
    if (pathIn == nullptr || *pathIn == '\0') return;
    // A path too long for the program's path fields is refused, never cut.
    if (std::strlen(pathIn) >= MAX_PATH) return;
    const std::string path = pathIn;
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    const bool ctf = HasExtension(path, ".ctf");

    if ((kind == kFileKindVirtualProject || kind == kFileKindForeignProject || kind == kFileKindEdl) && !ctf) {
        g_services->OpenMovie(path.c_str(), 1);
        return;
    }
    if (kind == kFileKindDiscProject || kind == kFileKindMovieProject) {
        if (g_services->LoadProjectDefault(path.c_str(), 5)) {
            g_services->BroadcastProjectEvent(ProjektHost().GetCurrentPI(), 24);
            if ((flags & kOpenNoUsageCount) == 0) g_services->CountFeatureUse("DIP_ACTIONS", "ExplorerDoubleClick");
        }
        return;
    }
    if ((kind == kFileKindImportModule && g_services->IsTransitionFile(path.c_str())) ||
        kind == kFileKindPluginDescription)
        return;

    ProjektInfo* pi = ProjektHost().GetCurrentPI();
    if (pi == nullptr) return;
    g_services->StopAllPreviews();
    if (HandToInsertMode(path)) return;

    if (ctf) {
        g_services->ApplyCollageTemplate(pi, path.c_str());
        return;
    }
    if (kind == kFileKindPicture && g_services->IsBackgroundPicturePath(path.c_str())) {
        if (!g_services->ApplyBackgroundPicture(pi, path.c_str()))
            g_services->ShowMessage(7476, kBackgroundNeedsSelection);
        return;
    }
    if (g_services->ApplyEffectFileToSelection(pi, path.c_str())) return;

    int32_t target = TrackIndexForFile(pi, path.c_str());
    if (track >= 0 && track < pi->pi_SampleInfoCount) target = track;
    int32_t position = INT_MAX;
    if (kind == kFileKindTitle || kind == kFileKindTitleEffect) position = g_services->GetPlayCursorPosition(pi);

    flags |= GetRenderedEffectLoadFlags(path.c_str()) | kOpenObjectFlags;
    bool placed = ImportMultiTrackDescription(path.c_str(), 0);
    if (!placed && (kind == kFileKindPicture || kind == kFileKindImportModule))
        placed = g_services->AddFilesToTemplate(pi, path.c_str());
    PlayListEntry* object = nullptr;
    if (!placed) object = LoadFileAsObject(path.c_str(), path.c_str(), target, position, pi, 2, 1, 0, flags, -1);

    // The new object's album, artist and title from the file's tags, its
    // key mode and sound pool mark from the file's name.
    if (object != nullptr) {
        const std::string unknown = LoadStringTemp(kStringUnknown);
        SetObjectMediaInfo(object, path.c_str(), unknown.c_str(), unknown.c_str(), nullptr);
        ApplyFileTraitsToObject(object);
    }

    // A file that made nothing leaves the movie as it was: no undo step.
    if (object != nullptr || placed) {
        g_services->DrawInvalidatedTracks(pi);
        CreateUndoSnapshot(pi);
    }
    g_services->RefreshExplorerUsedMarks();
}
