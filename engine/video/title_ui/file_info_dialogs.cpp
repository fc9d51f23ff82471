// The audio information and file information dialogs of the title editor.

#include "engine/video/title_ui/file_info_dialogs.h"

#include <algorithm>
#include <cstdint>

#include "core/dialogs/requester_questions.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "engine/video/pictures/picture_objects.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_text.h"
#include "model/arrangement/arranger_services.h"
#include "model/records/project_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/editing/object_moves.h"
#include "model/editing/edit_limits.h"
#include "model/editing/object_stretch_length_edits.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/model_text.h"
#include "platform/richtext/richedit.h"

namespace {

// Turns the song title, artist and album stored with audio objects into the text of a title
// object. The dialog collects audio from other tracks that overlaps the title, Update offers a
// checkable row for each text the chosen source has, and OnOK combines the checked rows into bits,
// fits the title to the source and replaces its text. On request, CreateTitlesForSimilarObjects
// repeats this with copies of the title for further audio on the source's track.
// IsFileInformationSource decides in both searches which objects qualify. Sources are held as
// plain pointers into the arrangement, so they have to stay alive while the dialog is open.
bool HasText(const char* text) { return text != nullptr && text[0] != '\0'; }
std::string TextOf(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// Ends are exclusive: 0 to 100 and 100 to 200 merely touch and do not overlap, while 0 to 101 and
// 100 to 200 do.
bool Overlaps(const PlayListEntry* a, const PlayListEntry* b) {
    return a->ple_StartZeit < b->ple_EndZeit && b->ple_StartZeit < a->ple_EndZeit;
}

// Audio material without any picture bits: video objects are never sources.
bool IsAudioObject(const PlayListEntry* ple) {
    return ple != nullptr && ObjectMatches(ple, kMaterialAudio) && !ObjectMatches(ple, kMaterialVisual);
}

// The name part of the object's file: without folder (either slash) and extension.
std::string FileNamePart(const PlayListEntry* ple) {
    // The object's own source file name wins over the file name of its project. The folder is
    // removed before the extension, so a dot in a folder name does no harm:
    // "My.Music/Song.live.mp3" becomes "Song.live". A dot in first place is kept as part of the
    // name.
    std::string path = TextOf(ple->ple_SourceFileName);
    if (path.empty() && ple->ple_Projekt != nullptr) path = TextOf(ple->ple_Projekt->pi_FileName);
    const size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos) path.erase(0, slash + 1);
    const size_t dot = path.rfind('.');
    if (dot != std::string::npos && dot > 0) path.erase(dot);
    return path;
}

int32_t Length(const PlayListEntry* ple) { return ple->ple_EndZeit - ple->ple_StartZeit; }

// Objects that are switched off or linked parts do not cover others.
bool CountsAsCover(const PlayListEntry* ple) { return !IsDisabledObject(ple) && !IsLinkedPartObject(ple); }

bool TrackCovers(SampleInfo* track, const PlayListEntry* object, const PlayListEntry* except) {
    if (track == nullptr) return false;
    for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (o != except && CountsAsCover(o) && Overlaps(o, object)) return true;
    return false;
}

// A linked part of the title (not its master) lies on a track that covers the object.
bool LinkedTrackCovers(ProjektInfo* pi, const PlayListEntry* title, const PlayListEntry* object) {
    // Number 0 means not linked; without this test all unlinked objects would match each other as
    // parts of one group.
    if (title->ple_LinkNumber == 0) return false;
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (o != title && o->ple_LinkNumber == title->ple_LinkNumber && o->ple_LinkMaster != 1 &&
                TrackCovers(track, object, nullptr))
                return true;
    return false;
}

void DeselectAll(ProjektInfo* pi) {
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n)
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsSelectedObject(o)) o->ple_Flags = (o->ple_Flags & ~PLE_SELECTED) | PLE_NEEDS_REDRAW;
}

}  // namespace

bool HasMusicInformation(const PlayListEntry* ple) {
    return ple != nullptr && (HasText(ple->ple_Title) || HasText(ple->ple_Album) || HasText(ple->ple_Artist));
}

bool IsFileInformationSource(const PlayListEntry* source, const PlayListEntry* title, bool overlap) {
    if (source == nullptr || title == nullptr || source == title) return false;
    if (!IsAudioObject(source) || !HasMusicInformation(source)) return false;
    // Audio linked with the title itself is no source for it. The test for 0 keeps two unlinked
    // objects from counting as linked.
    if (source->ple_LinkNumber != 0 && source->ple_LinkNumber == title->ple_LinkNumber) return false;
    // The dialog's list asks for an overlap in time; the search for similar objects passes false,
    // because those may lie anywhere on the track.
    return !overlap || Overlaps(source, title);
}

std::string ComposeInfoText(const PlayListEntry* source, uint32_t bits) {
    if (!IsAudioObject(source) || !HasMusicInformation(source)) return std::string();
    // A text enters only when its bit is set and it is not empty, so no label stands without a
    // value. With all three present the result has three lines: the bare song title, then artist
    // and album, each after its label.
    std::string text;
    if ((bits & kInfoSongTitle) != 0 && HasText(source->ple_Title)) text = source->ple_Title;
    if ((bits & kInfoArtist) != 0 && HasText(source->ple_Artist))
        text += "\n" + LoadStringLogged(kStringArtists) + ": " + source->ple_Artist;
    if ((bits & kInfoAlbum) != 0 && HasText(source->ple_Album))
        text += "\n" + LoadStringLogged(kStringAlbum) + ": " + source->ple_Album;
    return text;
}

bool AdaptTitleToSource(PlayListEntry* source, PlayListEntry* title) {
    if (!IsAudioObject(source) || title == nullptr) return false;
    ProjektInfo* pi = FindVirtualProjektOfObject(title);
    if (pi == nullptr) return false;
    // The start is aligned first and the end afterwards. A title at 200 to 1200 and a source at
    // 1000 to 5000 give a move of 800, to 1000 to 2000, and then an end delta of 4000 - 1000 =
    // 3000, which brings the end to 5000.
    MoveObject(pi, source->ple_StartZeit - title->ple_StartZeit, 0, title, 0);
    int32_t delta = Length(source) - Length(title);
    // The limits of the title can change the delta, so it may end elsewhere than the source; a
    // delta of 0 needs no stretch.
    ClampObjectEndDelta(title, &delta);
    if (delta != 0) ShiftObjectEnd(title, delta, pi);
    title->ple_TempEndZeit = title->ple_EndZeit;
    title->ple_Flags |= PLE_NEEDS_REDRAW;
    return true;
}

int32_t CreateTitlesForSimilarObjects(PlayListEntry* source, PlayListEntry* title, uint32_t bits) {
    if (source == nullptr || title == nullptr || GetTitleData(title) == nullptr) return 0;
    ProjektInfo* pi = FindVirtualProjektOfObject(title);
    if (pi == nullptr) return 0;
    // Both objects must be found in the title's project; a source from another arrangement ends
    // the work with 0.
    SampleInfo* sourceTrack = FindTrackOfObjectIn(pi, source);
    SampleInfo* titleTrack = FindTrackOfObjectIn(pi, title);
    if (sourceTrack == nullptr || titleTrack == nullptr) return 0;
    // The candidates first: the titles made go to another track and must not
    // change the walk.
    std::vector<PlayListEntry*> objects;
    for (auto* o = ListFirstAs<PlayListEntry>(&sourceTrack->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
        if (o != source && IsFileInformationSource(o, title, false)) objects.push_back(o);
    int32_t made = 0;
    for (PlayListEntry* o : objects) {
        // Titles inserted in earlier rounds lie on this track as well and are tested like the
        // rest, so of two candidates that overlap each other the later one can be passed over.
        if (TrackCovers(titleTrack, o, nullptr) || LinkedTrackCovers(pi, title, o)) continue;
        PlayListEntry* copy = DuplicatePlayListEntry(title);
        if (copy == nullptr) continue;
        TitleData* data = GetTitleData(copy);
        if (data == nullptr) {
            // The copy is in no track's list yet, so it has to be freed here or nothing would own
            // it.
            FreePlayListEntry(copy);
            continue;
        }
        // The copy starts without the link, group and effect settings of the original; with the
        // old link number it would count as another part of that title's linked group.
        copy->ple_LinkNumber = 0;
        copy->ple_LinkMaster = 0;
        copy->ple_GroupNumber = 0;
        copy->ple_CfxFlags = 0;
        // The copy joins the track before it is fitted, because AdaptTitleToSource looks up the
        // project through the object and does nothing when none is found.
        InsertObjectSorted(copy, titleTrack, true);
        // This follows the insertion so that a copy that took over the selected state is
        // deselected too.
        DeselectAll(pi);
        plat::richtext::RichEdit control;
        // The text is exchanged inside a temporary rich-text control loaded with the copy's own
        // title, then stored in the copy's data. If loading fails, the copy keeps its text but is
        // still fitted and counted.
        if (LoadTitleIntoRichEdit(copy, control) != nullptr) {
            ReplaceRichText(control, ComposeInfoText(o, bits), true);
            SaveTitleFromRichEdit(*data, control);
        }
        // The copy's text has just changed, so pictures cached for the old text must not be used
        // again.
        FlushObjectPictureCache(copy, 1);
        AdaptTitleToSource(o, copy);
        data->td_Flags |= kTitleMadeFromFileInfo;
        ++made;
    }
    return made;
}

// ---- Edit audio information -------------------------------------------------------

bool CEditAudioInfoDlg::OnInitDialog() { return ModalDialogUi().LoadDialogLayout("CEditAudioInfoDlg.ini"); }

// ---- Add file information ---------------------------------------------------------

std::vector<PlayListEntry*> FileInformationSources(ProjektInfo* pi, PlayListEntry* title) {
    std::vector<PlayListEntry*> sources;
    if (pi == nullptr || title == nullptr) return sources;
    SampleInfo* own = FindTrackOfObjectIn(pi, title);
    for (int32_t n = 0; SampleInfo* track = GetTrack(pi, n); ++n) {
        // The title's own track is left out. When the title is in none of the project's tracks,
        // own is null and every track is searched.
        if (track == own) continue;
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            if (IsFileInformationSource(o, title, true)) sources.push_back(o);
    }
    return sources;
}

bool CTtlAddFileInfoDlg::OnInitDialog() {
    if (!ModalDialogUi().LoadDialogLayout("CTtlAddFileInfoDlg.ini")) return false;
    project_ = ProjectServices().GetCurrentPI();
    files_.clear();
    selection_ = -1;
    source_ = nullptr;
    // Without a project, title or text field the dialog still opens, with an empty list and
    // nothing selected. Otherwise the first source in track order is preselected.
    if (project_ != nullptr && title_ != nullptr && textField_ != nullptr) {
        for (PlayListEntry* o : FileInformationSources(project_, title_)) files_.push_back({FileNamePart(o), o});
        if (!files_.empty()) {
            selection_ = 0;
            source_ = files_[0].object;
        }
    }
    Update();
    return true;
}

void CTtlAddFileInfoDlg::Update() {
    // The rows are built anew from the source and start checked, so ticks removed earlier are lost
    // on each call. A text that is empty gets no row, and its bit can then not reach OnOK.
    rows_.clear();
    listEnabled_ = selection_ >= 0;
    if (!listEnabled_ || !IsAudioObject(source_) || !HasMusicInformation(source_)) return;
    const struct {
        long label;
        uint32_t bit;
        const char* text;
    } lines[] = {{kStringMusicPieceName, kInfoSongTitle, source_->ple_Title},
                 {kStringArtists, kInfoArtist, source_->ple_Artist},
                 {kStringAlbum, kInfoAlbum, source_->ple_Album}};
    for (const auto& line : lines)
        if (HasText(line.text)) rows_.push_back({LoadStringLogged(line.label), line.bit, true});
}

void CTtlAddFileInfoDlg::OnFileSelected(int index) {
    // An index outside the list counts as no selection; clearing the source with it keeps the two
    // in step and empties the rows in Update.
    if (index < 0 || static_cast<size_t>(index) >= files_.size()) {
        selection_ = -1;
        source_ = nullptr;
    } else {
        selection_ = index;
        source_ = files_[static_cast<size_t>(index)].object;
    }
    Update();
}

void CTtlAddFileInfoDlg::SetRowChecked(size_t row, bool checked) {
    if (row < rows_.size()) rows_[row].checked = checked;
}

void CTtlAddFileInfoDlg::OnAdvancedInformation() {
    if (!listEnabled_ || !IsAudioObject(source_) || !HasMusicInformation(source_)) return;
    // The editor works on its own strings, and the source object is changed only after OK. The new
    // texts belong to the audio object itself, so they stay even if this dialog is then left
    // without applying them.
    CEditAudioInfoDlg edit(TextOf(source_->ple_Title), TextOf(source_->ple_Album), TextOf(source_->ple_Artist));
    if (edit.DoModal() != kDialogOK) return;
    ReplaceModelText(source_->ple_Title, edit.m_Title.c_str());
    ReplaceModelText(source_->ple_Album, edit.m_Album.c_str());
    ReplaceModelText(source_->ple_Artist, edit.m_Artist.c_str());
    // The rows must follow the edited texts: a field emptied in the editor loses its row, and with
    // all three empty no rows remain.
    Update();
}

void CTtlAddFileInfoDlg::OnOK() {
    // Each checked row adds its bit, so song title and album checked give kInfoSongTitle |
    // kInfoAlbum. With no selection or no check the bits stay 0, and the dialog closes without
    // touching the title.
    uint32_t bits = 0;
    if (selection_ >= 0)
        for (const InfoRow& row : rows_)
            if (row.checked) bits |= row.bit;
    const bool apply = source_ != nullptr && bits != 0;
    if (apply && IsAudioObject(source_) && textField_ != nullptr) {
        AdaptTitleToSource(source_, title_);
        // The text goes into the editor's field first and is saved from there into the title's
        // data, so that both hold the same text.
        ReplaceRichText(*textField_, ComposeInfoText(source_, bits), true);
        if (TitleData* data = GetTitleData(title_)) SaveTitleFromRichEdit(*data, *textField_);
        ProjektInfo* pi = FindVirtualProjektOfObject(source_);
        SampleInfo* track = pi != nullptr ? FindTrackOfObjectIn(pi, source_) : nullptr;
        // One hit is enough, since it only decides whether the question is asked;
        // CreateTitlesForSimilarObjects does its own full search, and may still make no title
        // where the title's track is occupied.
        PlayListEntry* similar = nullptr;
        if (track != nullptr)
            for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr && similar == nullptr;
                 o = ListNextAs(o))
                if (o != source_ && IsFileInformationSource(o, title_, false)) similar = o;
        // Answer 1 is the first button, for all objects; any other answer leaves it at the one
        // title already changed.
        if (similar != nullptr &&
            AskTwoButtonsByIDs(kStringSimilarObjectsQuestion, kStringForAllObjects, kStringOnlySelectedObject) == 1)
            CreateTitlesForSimilarObjects(source_, title_, bits);
    }
    if (apply && project_ != nullptr) ObjectQueryServices().DrawInvalidatedTracks(project_);
    EndDialog(kDialogOK);
}
