/*
 * Inserts titles, runs the title editor on them, and removes them or turns them into 3D titles as
 * flags in the title's data ask. Editing has two stages: RunTitleEditor runs the dialog and keeps
 * or undoes its changes, then EditTitleObject clears the edit marks and carries out a request for
 * removal or 3D. Both take the object pointer by reference and may set it to null, so code that
 * calls them must go on with the updated pointer. Inserting chooses a track, loads the file as an
 * object and enters the second stage directly.
 */
#include "engine/video/title_editing/title_editing.h"
#include "engine/video/title_editing/title_preview.h"

#include "core/config/program_folders.h"
#include "core/config/program_folders_settings.h"
#include "core/dialogs/requester_questions.h"
#include "core/files/path_helpers.h"
#include "core/memory/node_list.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/video/title_editing/title_3d.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/title_editing/title_files.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/import/load_file_as_object.h"
#include "model/import/load_file_as_object_services.h"
#include "model/objects/object_link_numbers.h"
#include "model/objects/object_queries.h"
#include "model/placement/target_track.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"
#include "platform/richtext/richedit.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

TitleEditor g_noEditor;
// The three service pointers are never null: their setters put the built-in object back when given
// null, so calls need no test. An installed object is not owned and must stay alive until it is
// replaced.
TitleEditor* g_editor = &g_noEditor;
Title3DEditor g_no3DEditor;
Title3DEditor* g_3dEditor = &g_no3DEditor;
Title3DTextProperty g_noProperty;
Title3DTextProperty* g_property = &g_noProperty;
// A count instead of a flag, so that the end of an inner insert does not hide an outer one still
// running.
std::atomic<int> g_titleInserts{0};

constexpr uint32_t kPleRedraw = 0x800;  // state word: the object is drawn again
// The loader reads the object file with its reader flag 0x8000 when asked
// by kLoadReaderFlag8000 (the program option bit 0x10000000).
constexpr uint32_t kInsertOptionsTitle = 0x1103;
constexpr uint32_t kInsertOptionsDefaultTitle = 0x1003;
constexpr long kStringTrackTaken = 3971;
constexpr long kStringIgnore = 1089;
constexpr long kStringCancel = 1583;

// Visits titles track by track until the callback returns true, which ends both loops. The next
// object is read after the callback, so the callback must not delete the one it gets.
template <typename F>
void ForEachTitle(ProjektInfo* pi, F&& f) {
    if (pi == nullptr) return;
    for (int32_t n = 0;; ++n) {
        SampleInfo* track = GetTrack(pi, n);
        if (track == nullptr) break;
        for (auto* ple = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            if (TitleData* data = GetTitleData(ple)) {
                if (f(ple, *data)) return;
            }
        }
    }
}

}  // namespace

void ClearTitleEditMarks(ProjektInfo* pi) {
    ForEachTitle(pi, [](PlayListEntry*, TitleData& data) {
        data.td_Flags &= ~(kTitleEditMark | kTitleEdited);
        return false;
    });
}

// Looks only at the track the given object is on and returns the first title there marked as
// edited. It has to run before ClearTitleEditMarks, which removes that mark.
PlayListEntry* FindEditedTitle(ProjektInfo* pi, PlayListEntry* ple) {
    if (pi == nullptr || ple == nullptr) return nullptr;
    SampleInfo* track = GetTrack(pi, FindTrackIndexOfObject(pi, ple));
    if (track == nullptr) return nullptr;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        const TitleData* data = GetTitleData(o);
        if (data != nullptr && (data->td_Flags & kTitleEdited) != 0) return o;
    }
    return nullptr;
}

void SetTitleEditor(TitleEditor* editor) { g_editor = editor != nullptr ? editor : &g_noEditor; }
bool Title3DEditor::Edit(ProjektInfo* /*pi*/, PlayListEntry* ple) { return EditX3dObject(ple); }

void Title3DTextProperty::SyncTime(PlayListEntry* ple) { Sync3DObjectTime(ple); }

void SetTitle3DEditor(Title3DEditor* editor) { g_3dEditor = editor != nullptr ? editor : &g_no3DEditor; }

namespace {

bool AsksForRemovalOr3D(const PlayListEntry* ple) {
    const TitleData* data = GetTitleData(ple);
    return data != nullptr && (data->td_Flags & (kTitleRemove | kTitleMake3D)) != 0;
}

void SetObjectName(PlayListEntry* ple, std::string_view text) {
    const std::string name = CutTitleName(text);
    std::memset(ple->ple_Name, 0, sizeof ple->ple_Name);
    std::memcpy(ple->ple_Name, name.data(), std::min(name.size(), sizeof ple->ple_Name - 1));
}

// The plain text of a title, paragraphs separated by '|' as 3D titles take line breaks.
std::string PlainTitleText(const TitleData& data) {
    plat::richtext::RichEdit control;
    control.SetRtf(data.Text());
    std::string text = control.GetText();
    std::replace(text.begin(), text.end(), '\r', '|');
    return text;
}

// The object and the objects linked to it leave their tracks.
void DeleteWithLinked(ProjektInfo* pi, PlayListEntry* ple) {
    // The list is complete before the first deletion changes a track. The object itself is added
    // when the link number did not bring it in, as for an unlinked object with number 0.
    std::vector<PlayListEntry*> objects;
    if (ple->ple_LinkNumber != 0) objects = CollectObjectsWithLinkNumber(pi, ple->ple_LinkNumber);
    if (std::find(objects.begin(), objects.end(), ple) == objects.end()) objects.push_back(ple);
    for (PlayListEntry* o : objects)
        if (SampleInfo* track = FindTrackOfObjectIn(pi, o)) DeleteTrackObject(track, o);
}

// The default 3D title on the track at `start`, ending at `end`, with the text.
void InsertDefault3DTitle(ProjektInfo* pi, int32_t track, int32_t start, int32_t end, const std::string& text) {
    char path[4096];
    if (GetProgramFolderPath(path, sizeof path, "Default", "default.x3d", false) < 0) return;
    PlayListEntry* made = LoadFileAsObject(path, path, track, start, pi, 0, 1, 0, kLoadNoTitleEditor, -1);
    if (made == nullptr) return;
    // The text goes in before the end is set, because Set3DTitleText syncs the duration and may
    // move the end.
    Set3DTitleText(made, text);
    if (end > made->ple_StartZeit) {
        // The start stays and the end is cut or stretched: for an object from 1000 to 6000 and a
        // wanted end of 4000, delta is -2000 and both sample ends drop by 2000. An end at or
        // before the start is ignored, so the length stays positive.
        const int32_t delta = end - made->ple_EndZeit;
        made->ple_EndZeit = made->ple_TempEndZeit = end;
        made->ple_EndSample += delta;
        made->ple_OrigEndSample += delta;
    }
    g_3dEditor->Edit(pi, made);
}

}  // namespace

bool RunTitleEditor(PlayListEntry*& ple, ProjektInfo* pi) {
    if (ple == nullptr || pi == nullptr || !g_editor->Available()) return false;
    StopTitleFilePreview();  // the preview's object may be the one edited
    if (g_editor->Run(ple, pi)) {
        // The dialog may have marked another title on the track as the edited one; name and redraw
        // then go to that one.
        PlayListEntry* edited = FindEditedTitle(pi, ple);
        if (edited == nullptr) edited = ple;
        if (edited != nullptr) {
            SetObjectName(edited, g_editor->ObjectName());
            edited->ple_Flags |= kPleRedraw;
        }
        MarkProjektChanged(pi);
        ArrangerServices().RedrawArrangement(pi, 0);
        CreateUndoSnapshot(pi);
        return true;
    }
    if (ple == nullptr || AsksForRemovalOr3D(ple)) return false;
    // Cancelled: what the dialog changed goes, through a step recorded and
    // undone at once; that step is dropped again, so that no redo step is
    // left behind. Without an earlier step there is nothing to go back to.
    if (CreateUndoSnapshot(pi) != nullptr && pi->pi_UndoPos + 1 < pi->pi_UndoCount) {
        UndoProjekt(pi);
        DiscardRedoSnapshots(pi);
        ple = nullptr;  // the objects were restored from the step
    }
    ArrangerServices().RedrawArrangement(pi, 0);
    return false;
}

bool EditTitleObject(PlayListEntry*& ple, ProjektInfo* pi, bool noSearch) {
    if (ple == nullptr || pi == nullptr) return false;
    // The search depends on the marks cleared next. With noSearch the given object is used even if
    // another title on the track is marked.
    if (!noSearch) {
        if (PlayListEntry* edited = FindEditedTitle(pi, ple)) ple = edited;
    }
    ClearTitleEditMarks(pi);
    const TitleData* data = GetTitleData(ple);
    if (data == nullptr) return false;
    if ((data->td_Flags & (kTitleRemove | kTitleMake3D)) == 0) return true;
    const bool make3D = (data->td_Flags & kTitleMake3D) != 0;
    // Text, track and times are copied now, since neither the object nor its data may be used
    // after the deletion.
    const std::string text = PlainTitleText(*data);
    const int32_t track = FindTrackIndexOfObject(pi, ple);
    const int32_t start = ple->ple_StartZeit, end = ple->ple_EndZeit;
    DeleteWithLinked(pi, ple);
    ple = nullptr;
    ArrangerServices().RedrawArrangement(pi, 0);
    if (make3D && track >= 0) InsertDefault3DTitle(pi, track, start, end, text);
    MarkProjektChanged(pi);
    CreateUndoSnapshot(pi);
    return false;
}

// Works on its own copy of the pointer, so after false the caller's pointer may refer to an object
// that is gone.
bool EditTitleAt(PlayListEntry* ple, ProjektInfo* pi) {
    if (GetTitleData(ple) == nullptr) return false;
    // A cancel that asked for removal or a 3D title is finished as well.
    if (!RunTitleEditor(ple, pi) && !AsksForRemovalOr3D(ple)) return false;
    return EditTitleObject(ple, pi, false);
}

bool IsTitleInsertRunning() { return g_titleInserts.load() > 0; }

namespace {

bool AskIgnoreTakenTrack(int32_t trackNumber) {
    const std::string format = LoadStringLogged(kStringTrackTaken);
    char text[512];
    std::snprintf(text, sizeof text, format.c_str(), static_cast<int>(trackNumber), static_cast<int>(trackNumber));
    return AskTwoButtons(text, kStringIgnore, kStringCancel, MB_ICONEXCLAMATION) == 1;
}

ProjektInfo* ProjectOrCurrent(ProjektInfo* pi) { return pi != nullptr ? pi : ProjectServices().GetCurrentPI(); }

int32_t TitleTrackFor(ProjektInfo* pi, const std::string& path, int32_t track) {
    return track >= 0 ? track : TrackIndexForFile(pi, path.c_str());
}

PlayListEntry* InsertTitle(ProjektInfo* pi, int32_t position, const std::string& fileName, bool ask, int32_t track,
                           uint32_t options, bool search) {
    std::string path;
    if (!FindTitleFile(path, fileName, GetTitleDirectory())) return nullptr;
    pi = ProjectOrCurrent(pi);
    if (pi == nullptr) return nullptr;
    track = ChooseTitleTrack(pi, position, TitleTrackFor(pi, path, track), ask, AskIgnoreTakenTrack);
    if (track < 0) return nullptr;
    if ((LoadFileServices().ProgramOptionWord() & 0x10000000) != 0) options |= kLoadReaderFlag8000;
    const int32_t changes = GetChangeCount(pi);
    ++g_titleInserts;
    PlayListEntry* ple = LoadFileAsObject(path.c_str(), path.c_str(), track, position, pi, 0, 1, 0, options, -1);
    --g_titleInserts;
    if (ple == nullptr) {
        SetChangeCount(pi, changes);
        return nullptr;
    }
    if (TitleData* data = GetTitleData(ple)) data->td_Flags |= kTitleUserText;
    // The object may be removed here, which sets ple to null, and null is then what the caller
    // gets.
    EditTitleObject(ple, pi, !search);
    return ple;
}

}  // namespace

PlayListEntry* AddTitleObject(ProjektInfo* pi, int32_t position, const std::string& fileName, bool ask,
                              int32_t track) {
    return InsertTitle(pi, position, fileName, ask, track, kInsertOptionsTitle, false);
}

PlayListEntry* AddDefaultTitleObject(ProjektInfo* pi, int32_t position) {
    pi = ProjectOrCurrent(pi);
    if (pi == nullptr) return nullptr;
    // A 3D title where the title would go is edited in the 3D editor instead.
    int32_t last = 0;
    while (GetTrack(pi, last + 1) != nullptr) ++last;
    const int32_t track = std::clamp(TrackIndexForFile(pi, "title.tfx"), 0, last);
    PlayListEntry* there = FindObjectAtTrackPosition(pi, position, track);
    if (there != nullptr && HasExtension(there->ple_SourceFileName, ".x3d")) {
        g_3dEditor->Edit(pi, there);
        return nullptr;
    }
    return InsertTitle(pi, position, "title.tfx", true, -1, kInsertOptionsDefaultTitle, true);
}

void SetTitle3DTextProperty(Title3DTextProperty* property) {
    g_property = property != nullptr ? property : &g_noProperty;
}

// Replaces everything from the first Char or Path element up to the first closing Text tag with
// one Char element per byte of text: "B|" becomes two elements holding 66 and 13. The four leading
// spaces stand in for the four bytes Set3DTitleText strips. Without a closing Text tag the result
// is empty, which Set3DTitleText takes as failure.
std::string Replace3DTitleMarkupText(std::string_view markup, std::string_view text) {
    std::string out = "    ";
    out.append(markup);
    const size_t end = out.find("</Text>");
    if (end == std::string::npos) return {};
    // npos is the largest value, so min picks the earlier element that exists. With neither, or
    // only ones behind the closing tag, the text is inserted directly before that tag.
    size_t from = std::min(out.find("<Char>"), out.find("<Path>"));
    if (from > end) from = end;
    std::string chars;
    // The unsigned type keeps bytes above 127 positive: 0xE4 is written as 228.
    for (unsigned char c : text.substr(0, kMax3DTitleText)) {
        chars += "<Char>" + std::to_string(c == '|' ? 13u : unsigned{c}) + "</Char>";
    }
    out.replace(from, end - from, chars);
    return out;
}

bool Set3DTitleText(PlayListEntry* ple, std::string_view text) {
    // Only media read by a 3D reader has the text property.
    if (ple == nullptr || (ObjectMaterial(ple) & SI_FLAG_VIDEO) == 0) return false;
    std::string size;
    std::string value;
    // Only the success of the first query matters, as its result is not used. At least 4 bytes are
    // required because substr(4) throws on a shorter string.
    if (!g_property->Get(ple, 1, size) || !g_property->Get(ple, 0, value) || value.size() < 4) return false;
    std::string markup = Replace3DTitleMarkupText(std::string_view(value).substr(4), text);
    if (markup.empty() || !g_property->Set(ple, markup)) return false;
    SetObjectName(ple, text.substr(0, kMax3DTitleText));
    // Runs after the text is set, so that a duration changed by the new text reaches the objects.
    g_property->SyncTime(ple);
    return true;
}

std::string Get3DTitleText(PlayListEntry* ple) {
    std::string size;
    std::string value;
    // A failed query and an empty text look the same to the caller.
    if (ple == nullptr || !g_property->Get(ple, 2, size) || !g_property->Get(ple, 3, value)) return {};
    return value;
}

ComboDropSize FitComboDropWidth(const int* itemWidths, int count, int itemHeight, int visibleItems,
                                int workAreaHeight, bool fitHeight) {
    ComboDropSize size;
    for (int i = 0; i < count && itemWidths != nullptr; ++i) size.width = std::max(size.width, itemWidths[i]);
    size.width += 2 * kComboEdgeWidth;
    if (count > visibleItems) size.width += kComboScrollBarWidth;
    if (fitHeight && count > 0) {
        // The height is set only when the whole list fits in half the work area: for 1080 the
        // limit is 540, so 40 items of 16, which need 640 without the edges, leave the height at
        // its default.
        const int all = count * itemHeight + 2 * kComboEdgeWidth;
        if (all <= workAreaHeight / 2) size.height = all;
    }
    return size;
}

// Returns -1 when there is no track or the question is declined. With tracks 0 to 4, objects on 2
// and 3 and a wished track of 2, the question names track 3, counted from one, and the result is
// 4. Without ask a taken track is accepted as it is.
int32_t ChooseTitleTrack(ProjektInfo* pi, int32_t position, int32_t track, bool ask,
                         bool (*askIgnore)(int32_t trackNumber)) {
    if (pi == nullptr || GetTrack(pi, 0) == nullptr) return -1;
    int32_t last = 0;
    while (GetTrack(pi, last + 1) != nullptr) ++last;
    track = std::clamp(track, 0, last);
    if (!ask || FindObjectAtTrackPosition(pi, position, track) == nullptr) return track;
    if (askIgnore == nullptr || !askIgnore(track + 1)) return -1;
    for (int32_t t = track + 1; t <= last; ++t) {
        if (FindObjectAtTrackPosition(pi, position, t) == nullptr) return t;
    }
    // All tracks below are taken too, so the wished track is used despite its object.
    return track;
}
