/*
 * Completes title edits, rewrites the text of 3D titles, and works out combo box drop sizes and
 * the track for a new title. An edit goes from EditTitleAt through the registered editor to
 * EditTitleObject, which finds the title marked as edited and then clears the marks across the
 * project. 3D text takes a separate path: the markup is read through the registered property,
 * changed as a string and written back. The editor and the property are the only shared state,
 * held in two plain pointers without locking.
 */
#include "engine/video/titles/title_editing.h"

#include "core/memory/node_list.h"
#include "engine/video/titles/title_data.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/objects/object_queries.h"

#include <algorithm>
#include <cstring>

namespace {

TitleEditor g_noEditor;
// Never null, since the setter swaps null for the do-nothing default, so callers use it unchecked.
// It does not own the editor, which must outlive its registration.
TitleEditor* g_editor = &g_noEditor;
Title3DTextProperty g_noProperty;
Title3DTextProperty* g_property = &g_noProperty;

// Walks the tracks from index 0 up to the first index without one, passing only entries that have
// title data. The callback returns true to stop the whole walk.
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

bool RunTitleEditor(PlayListEntry*& ple, ProjektInfo* pi) {
    if (ple == nullptr || pi == nullptr || !g_editor->Available()) return false;
    return g_editor->Run(ple, pi);
}

bool EditTitleObject(PlayListEntry*& ple, ProjektInfo* pi, bool noSearch) {
    if (ple == nullptr || pi == nullptr) return false;
    if (!noSearch) {
        if (PlayListEntry* edited = FindEditedTitle(pi, ple)) ple = edited;
    }
    // Must come after the search, which depends on kTitleEdited; the other flags of each title
    // stay as they are.
    ClearTitleEditMarks(pi);
    const TitleData* data = GetTitleData(ple);
    return data != nullptr && (data->td_Flags & (kTitleRemove | kTitleMake3D)) == 0;
}

bool EditTitleAt(PlayListEntry* ple, ProjektInfo* pi) {
    if (GetTitleData(ple) == nullptr) return false;
    // `ple` is a local copy here, so a replacement made by the dialog reaches EditTitleObject but
    // not the caller.
    if (!RunTitleEditor(ple, pi)) return false;
    return EditTitleObject(ple, pi, false);
}

void SetTitle3DTextProperty(Title3DTextProperty* property) {
    g_property = property != nullptr ? property : &g_noProperty;
}

// Example: markup <Text><Char>65</Char></Text> with text B| gives
// <Text><Char>66</Char><Char>13</Char></Text> behind the four spaces.
std::string Replace3DTitleMarkupText(std::string_view markup, std::string_view text) {
    std::string out = "    ";
    out.append(markup);
    const size_t end = out.find("</Text>");
    if (end == std::string::npos) return {};
    // npos is the largest size_t, so the minimum picks whichever tag exists. With neither before
    // </Text>, `from` becomes `end` and the codes are purely inserted.
    size_t from = std::min(out.find("<Char>"), out.find("<Path>"));
    if (from > end) from = end;
    std::string chars;
    // Works byte by byte; unsigned char keeps bytes above 127 from turning into negative codes.
    for (unsigned char c : text.substr(0, kMax3DTitleText)) {
        chars += "<Char>" + std::to_string(c == '|' ? 13u : unsigned{c}) + "</Char>";
    }
    out.replace(from, end - from, chars);
    return out;
}

bool Set3DTitleText(PlayListEntry* ple, std::string_view text) {
    if (ple == nullptr) return false;
    std::string size;
    std::string value;
    // The size is not used, but failing to get it ends the call. The length check keeps substr(4)
    // from throwing on a short value.
    if (!g_property->Get(ple, 1, size) || !g_property->Get(ple, 0, value) || value.size() < 4) return false;
    std::string markup = Replace3DTitleMarkupText(std::string_view(value).substr(4), text);
    if (markup.empty() || !g_property->Set(ple, markup)) return false;
    const std::string name = CutTitleName(text.substr(0, kMax3DTitleText));
    // Reached only once the markup has been stored. Clearing the whole field and copying at most
    // its size minus one keeps the name terminated.
    std::memset(ple->ple_Name, 0, sizeof ple->ple_Name);
    std::memcpy(ple->ple_Name, name.data(), std::min(name.size(), sizeof ple->ple_Name - 1));
    return true;
}

std::string Get3DTitleText(PlayListEntry* ple) {
    std::string size;
    std::string value;
    if (ple == nullptr || !g_property->Get(ple, 2, size) || !g_property->Get(ple, 3, value)) return {};
    return value;
}

// Example: widths 50 and 80, item height 16 and one visible item give width 80 + 4 + 17 = 101;
// with `fitHeight` the height is 2 * 16 + 4 = 36 if the work area is at least 72 high, else it
// stays -1.
ComboDropSize FitComboDropWidth(const int* itemWidths, int count, int itemHeight, int visibleItems,
                                int workAreaHeight, bool fitHeight) {
    ComboDropSize size;
    for (int i = 0; i < count && itemWidths != nullptr; ++i) size.width = std::max(size.width, itemWidths[i]);
    size.width += 2 * kComboEdgeWidth;
    if (count > visibleItems) size.width += kComboScrollBarWidth;
    if (fitHeight && count > 0) {
        const int all = count * itemHeight + 2 * kComboEdgeWidth;
        if (all <= workAreaHeight / 2) size.height = all;
    }
    return size;
}

int32_t ChooseTitleTrack(ProjektInfo* pi, int32_t position, int32_t track, bool ask,
                         bool (*askIgnore)(int32_t trackNumber)) {
    // Ensures at least one track, so `last` below is a valid index and the clamp range is never
    // reversed.
    if (pi == nullptr || GetTrack(pi, 0) == nullptr) return -1;
    int32_t last = 0;
    while (GetTrack(pi, last + 1) != nullptr) ++last;
    track = std::clamp(track, 0, last);
    if (!ask || FindObjectAtTrackPosition(pi, position, track) == nullptr) return track;
    // A missing callback counts as Cancel.
    if (askIgnore == nullptr || !askIgnore(track + 1)) return -1;
    // Looks only at higher indexes: with track 2 and 3 occupied and 4 free, the answer is 4; if 4
    // is taken too, it is 2 again.
    for (int32_t t = track + 1; t <= last; ++t) {
        if (FindObjectAtTrackPosition(pi, position, t) == nullptr) return t;
    }
    return track;
}
