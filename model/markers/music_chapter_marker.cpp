// Chapter markers carrying a music object's texts.

#include "model/markers/music_chapter_marker.h"

#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/records/marker_list_entry.h"
#include "model/records/model_text.h"

MarkerListEntry* SetMusicChapterMarker(ProjektInfo* pi, PlayListEntry* music) {
    // The tests run left to right, so the start is read only from a non-null object; a start of 0
    // is accepted.
    if (pi == nullptr || music == nullptr || music->ple_StartZeit < 0) return nullptr;
    const int32_t at = music->ple_StartZeit;
    MarkerListEntry* chapter = nullptr;
    for (auto* m = ListFirstAs<MarkerListEntry>(&pi->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        // Only an exact match counts: a chapter one sample away is left alone and a new one is
        // made.
        if (m->mle_Kind == MARKER_CHAPTER && m->mle_StartSample == at) {
            chapter = m;
            break;
        }
    }
    if (chapter == nullptr) {
        const CursorDescription description{at, at, 0x7FFF, -0x8000, ""};
        chapter = NewCursorEntry(pi, MARKER_CHAPTER, &description, nullptr);
        if (chapter == nullptr) return nullptr;
        // Only a new entry gets an id, with 0 meaning the object has none; a found entry keeps its
        // own.
        chapter->mle_ChapterId = music->ple_ChapterId != 0 ? music->ple_ChapterId : GetFreeChapterId();
    }
    // New and found entries both pass here, so a repeated call refreshes the texts.
    ReplaceModelText(chapter->mle_Album, music->ple_Album);
    ReplaceModelText(chapter->mle_Artist, music->ple_Artist);
    ReplaceModelText(chapter->mle_Title, music->ple_Title);
    MarkProjektChanged(pi);
    ArrangerServices().DrawMarkers(pi);
    return chapter;
}
