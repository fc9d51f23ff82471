// Opening one picked file by its kind.
#include "model/insert/open_file_by_type.h"

#include <strings.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "core/files/path_helpers.h"
#include "core/text/text_helpers.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_base.h"
#include "model/effects/effect_transfer.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/multitrack_import.h"
#include "model/insert/add_file.h"
#include "model/insert/add_file_template.h"
#include "model/insert/insert_mode.h"
#include "model/insert/open_file_services.h"
#include "model/markers/play_cursor.h"
#include "model/media/file_kinds.h"
#include "model/loading/project_loader.h"
#include "model/loading/project_file_load.h"
#include "model/media/object_media_info.h"
#include "model/objects/file_traits.h"
#include "model/objects/object_kinds.h"
#include "model/objects/object_queries.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"
#include "model/templates/collage_template.h"
#include "model/undo/undo_history.h"
#include "platform/base/wintypes.h"

namespace {

IOpenFileServices g_defaultOpenFileServices;
IOpenFileServices* g_installedOpenFileServices = &g_defaultOpenFileServices;

constexpr uint32_t kOpenObjectFlags = 0x20001000;
// Bits of the application state word cleared before a file is placed.
constexpr int32_t kAppStateDropBits = 0x40 | 0x80;
// Program option: objects are read with the object reader's own flag.
constexpr uint32_t kOptionObjectReaderFlag = 0x10000000;
constexpr long kStringUnknown = 3613;  // "unknown"
constexpr const char* kBackgroundNeedsSelection =
    "The background cannot be inserted as an object has not yet been selected. Please select a "
    "picture or "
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
    current->Add(file, g_installedOpenFileServices->KeyboardFlags());
    current->Release();
    return true;
}

// Files that smart pre-listening takes: wave, synthesizer objects, codec
// audio, takes and MP3 files.
bool IsSmartPreviewKind(const std::string& path, int32_t kind) {
    return kind == kFileKindWave || kind == kFileKindSynthObject || kind == kFileKindCodecAudio ||
           HasExtension(path, ".tak") || (kind == kFileKindMpegAudio && HasExtension(path, ".mp3"));
}

// The file of the sound pool part for the place the file would go to, when
// the shown pool claims the file; empty otherwise. Without a part chosen in
// the explorer, the pool picks the part for the position where the file's
// material would be placed.
std::string SoundPoolFileFor(ProjektInfo* pi, const std::string& path, int32_t track,
                             int32_t position) {
    IExplorerSoundPool* pool = g_installedOpenFileServices->GetExplorerSoundPool();
    if (pool == nullptr || !g_installedOpenFileServices->IsExplorerSoundPoolShown() ||
        !pool->ClaimsPath(path.c_str()))
        return std::string();
    std::string partSet;
    int32_t part = 0;
    pool->GetChoice(&partSet, &part);
    if (part == 0) {
        int32_t length = std::max(g_installedOpenFileServices->GetSoundFileLength(path.c_str()), 0);
        const int32_t span = g_installedOpenFileServices->GetSoundFileTrackCount(path.c_str(), true);
        const int mode = (LoadFileServices().ProgramOptionWord() & kOptionObjectReaderFlag) != 0
                             ? 0x9000
                             : 0x1000;
        FindInsertPosition(pi, GetCurrentViewTrackRecord(pi), &position, &track, nullptr, span,
                           &length, nullptr, mode, 0);
        part = pool->ChoosePart(position);
        if (part == -1) part = 1;
    }
    return pool->PartPath(partSet, part);
}

}  // namespace

int32_t IOpenFileServices::GetObjectInnerStart(PlayListEntry* ple) {
    return ple != nullptr ? ::GetObjectInnerStart(ple) : 0;
}

bool IOpenFileServices::OpenMovie(const char* path, int /*flag*/) {
    return path != nullptr && LoadVirtualProjectFile(path) != nullptr;
}

bool IOpenFileServices::LoadProjectDefault(const char* path, int mode) {
    return LoadProject(path, mode, nullptr, 0, 0, -1, 120.0f, nullptr) != nullptr;
}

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
    g_installedOpenFileServices = services ? services : &g_defaultOpenFileServices;
}

uint32_t GetRenderedEffectLoadFlags(const char* path) {
    if (path == nullptr) return 32;
    return (g_installedOpenFileServices->IsProgramCfxFile(path) || g_installedOpenFileServices->HasCompanionFile(path)) ? 160 : 32;
}

void OpenFileByType(const char* pathIn, int32_t track, uint32_t flags) {
    if (pathIn == nullptr || *pathIn == '\0') return;
    // A path too long for the program's path fields is refused, never cut.
    if (std::strlen(pathIn) >= MAX_PATH) return;
    const std::string path = pathIn;
    const int32_t kind = GetFileKind(path.c_str(), __FILE__, __LINE__);
    const bool ctf = HasExtension(path, ".ctf");

    if ((kind == kFileKindVirtualProject || kind == kFileKindForeignProject ||
         kind == kFileKindEdl) &&
        !ctf) {
        g_installedOpenFileServices->OpenMovie(path.c_str(), 1);
        return;
    }
    if (kind == kFileKindDiscProject || kind == kFileKindMovieProject) {
        if (g_installedOpenFileServices->LoadProjectDefault(path.c_str(), 5)) {
            g_installedOpenFileServices->BroadcastProjectEvent(ProjectServices().GetCurrentPI(), 24);
            if ((flags & kOpenNoUsageCount) == 0)
                g_installedOpenFileServices->CountFeatureUse("DIP_ACTIONS", "ExplorerDoubleClick");
        }
        return;
    }
    if ((kind == kFileKindImportModule && g_installedOpenFileServices->IsTransitionFile(path.c_str())) ||
        kind == kFileKindPluginDescription)
        return;

    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr) return;
    g_installedOpenFileServices->StopAllPreviews();
    if (HandToInsertMode(path)) return;

    if (ctf) {
        g_installedOpenFileServices->ApplyCollageTemplate(pi, path.c_str());
        return;
    }
    if (kind == kFileKindPicture && g_installedOpenFileServices->IsBackgroundPicturePath(path.c_str())) {
        if (!g_installedOpenFileServices->ApplyBackgroundPicture(pi, path.c_str()))
            g_installedOpenFileServices->ShowMessage(7476, kBackgroundNeedsSelection);
        return;
    }
    if (g_installedOpenFileServices->ApplyEffectFileToSelection(pi, path.c_str())) return;

    int32_t target = TrackIndexForFile(pi, path.c_str());
    if (track >= 0 && track < pi->pi_SampleInfoCount) target = track;
    int32_t position = INT_MAX;
    if (kind == kFileKindTitle || kind == kFileKindTitleEffect)
        position = g_installedOpenFileServices->GetPlayCursorPosition(pi);

    // A part of the explorer's sound pool becomes the pool's file of the
    // part that belongs where it goes.
    std::string file = path;
    const std::string pooled = SoundPoolFileFor(pi, path, target, position);
    if (!pooled.empty() && pooled.size() < MAX_PATH) file = pooled;
    if (SampleBase* root = GetSampleBase()) root->sb_AppState[1] &= ~kAppStateDropBits;
    const int32_t fileKind = file == path ? kind : GetFileKind(file.c_str(), __FILE__, __LINE__);

    PlayListEntry* object = nullptr;
    bool placed = false;
    if (IsSmartPreviewKind(file, fileKind) && g_installedOpenFileServices->IsSmartPreviewAvailable())
        object =
            g_installedOpenFileServices->SmartPreviewInsertFile(file.c_str(), g_installedOpenFileServices->GetExplorerPreviewValue());

    if (object == nullptr) {
        flags |= GetRenderedEffectLoadFlags(file.c_str()) | kOpenObjectFlags;
        placed = ImportMultiTrackDescription(file.c_str(), 0);
        if (!placed && (fileKind == kFileKindPicture || fileKind == kFileKindImportModule))
            placed = g_installedOpenFileServices->AddFilesToTemplate(pi, file.c_str());
        if (!placed)
            object = LoadFileAsObject(file.c_str(), path.c_str(), target, position, pi, 2, 1, 0,
                                      flags, -1);
    }

    // The new object's album, artist and title from the file's tags, its
    // key mode and sound pool mark from the file's name.
    if (object != nullptr) {
        const std::string unknown = LoadStringTemp(kStringUnknown);
        SetObjectMediaInfo(object, file.c_str(), unknown.c_str(), unknown.c_str(), nullptr);
        ApplyFileTraitsToObject(object);
        // An object file's object is named after the object file, not the
        // media inside it.
        if (kind == kFileKindObjectFile && SetObjectSourceFileName(object, path.c_str()))
            g_installedOpenFileServices->DrawTrackHeaderName(FindTrackOfObjectIn(pi, object));
    }

    // A file that made nothing leaves the movie as it was: no undo step.
    if (object != nullptr || placed) {
        g_installedOpenFileServices->DrawInvalidatedTracks(pi);
        CreateUndoSnapshot(pi);
        // A video effect shows at once on the object it went to.
        if (fileKind == kFileKindImageEffect || g_installedOpenFileServices->IsProgramCfxFile(file.c_str())) {
            if (PlayListEntry* selected = FindFirstSelectedObject(pi, nullptr))
                g_installedOpenFileServices->DrawRealTimeBMPandAvi(pi, g_installedOpenFileServices->GetObjectInnerStart(selected));
        }
    }
    g_installedOpenFileServices->RefreshExplorerUsedMarks();
}
