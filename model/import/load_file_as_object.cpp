// LoadFileAsObject: the start position, the file's kind and the branch it takes.

#include "model/import/load_file_as_object.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

#include "core/files/path_helpers.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_object_index.h"
#include "model/import/load_file_as_object_internal.h"
#include "model/import/load_file_as_object_services.h"
#include "model/import/load_file_as_object_stand_ins.h"
#include "model/media/file_kinds.h"
#include "model/placement/insert_position.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"

namespace {

// The positions of a border picture in a storyboard are slot numbers of the
// first track: the slot's start becomes the position, its end is kept.
void ResolveBorderSlot(LoadRequest& r) {
    // Both paths are compared with forward slashes, so either separator style matches, but upper
    // and lower case must agree. An unset border folder, another draw mode, an empty first track
    // or a slot that is not found leaves the request as it came.
    const std::string border = ToForwardSlashes(LoadFileServices().BorderFolder());
    if (border.empty() || ToForwardSlashes(r.path).find(border) == std::string::npos) return;
    if (!IsSlotDrawMode(r.pi)) return;
    SampleInfo* first = ListFirstAs<SampleInfo>(&r.pi->pi_SampleInfoList);
    if (first == nullptr || first->si_PlayListEntryCount == 0) return;
    auto* slot = reinterpret_cast<PlayListEntry*>(
        ListNth(&first->si_PlayListEntryList, first->si_PlayListEntryCount, r.position));
    if (slot == nullptr) return;
    // The slot number is overwritten by a time here: a slot running from 4000 to 6000 gives
    // position 4000 and slotEnd 6000. Later code must not read position as a slot index for such
    // pictures.
    r.position = slot->ple_StartZeit;
    r.slotEnd = slot->ple_EndZeit;
}

bool IsTransitionKind(int32_t kind) {
    return kind == kFileKindPluginDescription || kind == kFileKindTransition || kind == kFileKindMorphTransition ||
           kind == kFileKindTilesTransition;
}

// Kind-45 files that are transitions: files of the program's slide folder,
// and effect files of a plug-in folder that holds ".vfx" files.
bool IsTransitionLikeMedia(const char* path) {
    const size_t length = std::strlen(path);
    const std::string slide = LoadFileServices().SlideFolder();
    if (slide.size() >= 2 && slide.size() <= 259) {
        // The last character of the folder is dropped before the prefix test, so "D:\Slide\" is
        // compared as "D:/Slide" and matches "d:/slide/a.bmp". The loop ignores case, unlike the
        // border folder search.
        const std::string prefix = ToForwardSlashes(slide.substr(0, slide.size() - 1));
        const std::string p = ToForwardSlashes(path);
        if (p.size() >= prefix.size()) {
            bool same = true;
            for (size_t i = 0; i < prefix.size() && same; ++i)
                same = std::tolower(static_cast<unsigned char>(p[i])) ==
                       std::tolower(static_cast<unsigned char>(prefix[i]));
            if (same) return true;
        }
    }
    if (length < 2 || length > 259) return false;
    // The path is tested as it was passed in, with no change of slashes, hence the two spellings.
    if (!ContainsNoCase(path, "\\Plugins") && !ContainsNoCase(path, "/Plugins")) return false;
    return LoadFileServices().HasVfxFilesInPluginsFolder(path);
}

}  // namespace

// Lower-cases copies of both strings and searches one in the other. Null on either side gives
// false, while an empty part is found in every text. The casts to unsigned char keep tolower
// defined for characters above 127.
bool ContainsNoCase(const char* text, const char* part) {
    if (text == nullptr || part == nullptr) return false;
    std::string a(text);
    std::string b(part);
    for (char& c : a) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// Moves the end and leaves the start alone. With start 200 and end 1000, a new end of 1500 gives a
// delta of 500, which both sample ends also grow by; an earlier end shrinks them the same way. An
// end at or before the start is ignored, so the length stays above zero. The reach is noted last
// because it depends on the new end.
void SetObjectEndZeit(PlayListEntry* ple, int32_t end) {
    if (ple == nullptr || end <= ple->ple_StartZeit) return;
    const int32_t delta = end - ple->ple_EndZeit;
    ple->ple_EndZeit = end;
    ple->ple_TempEndZeit = end;
    ple->ple_EndSample += delta;
    ple->ple_OrigEndSample += delta;
    NoteTrackObjectReach(ple);
}

PlayListEntry* LoadFileAsObject(const char* path, const char* tempoPath, int32_t track, int32_t position,
                                ProjektInfo* pi, int32_t creationMode, int loaderDefaults, uint32_t objectFlags,
                                uint32_t flags, int32_t frameRange) {
    if (pi == nullptr) pi = ProjectServices().GetCurrentPI();
    if (pi == nullptr || path == nullptr || path[0] == '\0') return nullptr;
    // Every path here goes into fields of 260 characters: a longer one would
    // be cut into the name of another file.
    if (std::strlen(path) >= static_cast<size_t>(kProjektPathSize) ||
        (tempoPath != nullptr && std::strlen(tempoPath) >= static_cast<size_t>(kProjektPathSize))) {
        TraceLevel(4, "LoadFileAsObject: path too long (%zu characters)\n", std::strlen(path));
        return nullptr;
    }

    LoadRequest r{path, tempoPath, track, position, pi, creationMode, loaderDefaults, objectFlags, flags, frameRange,
                  0, 0, nullptr};
    // Has to come before the start is worked out, since it may replace a slot number by the slot's
    // start time.
    ResolveBorderSlot(r);
    if (r.position == INT_MAX)
        r.start = GetAutoInsertPosition(pi, track, flags & kInsertAllowBeforePlayCursor);
    else
        r.start = LoadFileServices().ScalePositionToFileTempo(pi, tempoPath, r.position);

    CFileType type(path);
    // The request points to a local object, so it is valid only until this call returns.
    r.type = &type;
    const int32_t kind = type.kind;
    bool openEditor = false;
    // Kinds without a branch below keep this value and are loaded as media.
    BranchResult branch = BranchResult::AsMedia;
    if (kind == kFileKindImportModule) {
        if (HasExtension(path, ".x3d")) {
            // A 3D file dropped on an object may replace that object's title, which yields no new
            // object and so returns null. Without a target, or when the replacement is refused,
            // the file goes on to the transition test.
            PlayListEntry* target = FindDropTargetObject(pi, r.start, track, nullptr, flags);
            if (target != nullptr && ReplaceTitleWith3DFile(pi, target, path)) return nullptr;
        }
        if (IsTransitionLikeMedia(path)) branch = LoadAsTransition(r);
    } else if (IsTransitionKind(kind)) {
        // May still answer AsMedia when no object at the drop place can carry the transition; the
        // file then becomes an object of its own.
        branch = LoadAsTransition(r);
    } else if (kind == kFileKindAudioEffect || kind == kFileKindImageEffect || kind == kFileKind3DEffect) {
        // Null is returned whether or not the effect found a target, because no object is created
        // in either case.
        ApplyEffectFile(r);
        return nullptr;
    } else if (kind == kFileKindTitleEffect) {
        branch = LoadAsTitle(r, &openEditor);
    } else if (kind == kFileKindObjectFile) {
        // CD tracks reach the recording selection only with option bit 0x10 set; otherwise they
        // load as media.
        branch = BranchResult::AsObjectFile;
    } else if (kind == kFileKindCdTrack && (LoadFileServices().ProgramOptionWord2() & 0x10) != 0) {
        LoadFileServices().StartRecordingSelection(pi);
        return nullptr;
    }

    switch (branch) {
    // Done means the file was dealt with without a new object to hand back, so null here is not a
    // sign of failure.
    case BranchResult::Done: return nullptr;
    case BranchResult::AsObjectFile: return LoadAsObjectFile(r, openEditor);
    case BranchResult::AsMedia: break;
    }
    return LoadAsMedia(r);
}
