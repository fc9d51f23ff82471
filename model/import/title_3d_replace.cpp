// Replacing a title object by a 3D title file at the same place: the new
// object takes the title's text, track, start and end.

#include <string>

#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/records/program_settings.h"
#include "model/undo/undo_history.h"

namespace {

constexpr int32_t kReplaceCreationMode = 2;
constexpr uint32_t kReplaceLoadFlags = 0x1103;
// Bit 28 of the program-wide flag word: the file is read with the reader flag 0x8000.
constexpr uint32_t kSettingReaderFlag = 1u << 28;
constexpr uint32_t kReplaceReaderFlag = 0x8000;

// The nested load of the file must not replace yet another object at the
// same place. User-interface thread only.
bool g_replacing = false;

class ReplacingScope {
public:
    ReplacingScope() { g_replacing = true; }
    ~ReplacingScope() { g_replacing = false; }
    ReplacingScope(const ReplacingScope&) = delete;
    ReplacingScope& operator=(const ReplacingScope&) = delete;
};

// The text the replacement takes over; false when the object has none to give.
bool TextOfTitle(PlayListEntry* title, std::string* text) {
    if (ObjectMatches(title, kMaterialTitle))
        return LoadFileServices().GetOpenTitleEditorText(title, text);
    if (!HasExtension(title->ple_SourceFileName, ".x3d")) return false;
    *text = LoadFileServices().Get3DTitleText(title);
    return true;
}

}  // namespace

bool ReplaceTitleWith3DFile(ProjektInfo* pi, PlayListEntry* title, const char* path) {
    if (pi == nullptr || title == nullptr || path == nullptr || path[0] == '\0' || g_replacing)
        return false;
    SampleInfo* track = FindTrackOfObjectIn(pi, title);
    if (track == nullptr) return false;
    const int32_t trackIndex = FindTrackIndex(pi, track);
    const int32_t start = title->ple_StartZeit;
    const int32_t end = title->ple_EndZeit;
    std::string text;
    if (!TextOfTitle(title, &text)) return false;

    // The title leaves its track so that the file takes its place; it is
    // deleted only once the file became an object, and goes back otherwise.
    UnlinkTrackObject(track, title);
    uint32_t flags = kReplaceLoadFlags;
    if ((static_cast<uint32_t>(ProgramSettingsSnapshot().Flags) & kSettingReaderFlag) != 0)
        flags |= kReplaceReaderFlag;
    PlayListEntry* made = nullptr;
    {
        const ReplacingScope replacing;
        made = LoadFileAsObject(path, path, trackIndex, start, pi, kReplaceCreationMode, 1, 0,
                                flags, -1);
    }
    if (made == nullptr) {
        InsertObjectSorted(title, track, true);
        return false;
    }
    DeleteUnlinkedPlayListEntry(title);

    ILoadFileServices& services = LoadFileServices();
    services.Set3DTitleText(made, text);
    SetObjectEndZeit(made, end);
    services.EditX3dObject(pi, made);
    services.DrawInvalidatedTracks(pi);
    const int32_t playStart = ArrangerServices().GetPlayStartPosition(pi);
    services.DrawPreviewFrame(pi, playStart > 0 ? playStart : GetPlayCursorPosition(pi));
    CreateUndoSnapshot(pi);
    return true;
}
