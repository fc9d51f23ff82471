#pragma once
// The music information of audio objects brought into titles.
//
// CEditAudioInfoDlg ("Edit audio information...") edits the song title,
// album and artist of one audio object. CTtlAddFileInfoDlg ("Add file
// information...") lists the audio objects lying under a title on other
// tracks, lets the user choose which information lines go into the title,
// and on OK writes them as the title's text, moves the title to the audio
// object's start with its length, and on request gives every other such
// audio object of that track a title of its own.
//
// User-interface thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/title_ui/modal_dialog.h"

struct PlayListEntry;
struct ProjektInfo;
namespace plat::richtext {
class RichEdit;
}

// Templates, controls and texts.
inline constexpr int kEditAudioInfoTemplate = 2491;
inline constexpr int kEditAudioInfoTitleEdit = 814;
inline constexpr int kEditAudioInfoAlbumEdit = 186;
inline constexpr int kEditAudioInfoArtistEdit = 187;
inline constexpr int kEditAudioInfoApplyCheck = 2493;

inline constexpr int kAddFileInfoTemplate = 6107;
inline constexpr int kAddFileInfoFileCombo = 6108;
inline constexpr int kAddFileInfoAdvancedButton = 6109;
inline constexpr int kAddFileInfoRowList = 6110;

inline constexpr long kStringSimilarObjectsQuestion = 6112;
inline constexpr long kStringForAllObjects = 6113;
inline constexpr long kStringOnlySelectedObject = 6114;
inline constexpr long kStringMusicPieceName = 6230;
inline constexpr long kStringArtists = 3619;
inline constexpr long kStringAlbum = 3620;

// Which information lines go into the title (the rows' item data).
inline constexpr uint32_t kInfoSongTitle = 1;
inline constexpr uint32_t kInfoArtist = 2;
inline constexpr uint32_t kInfoAlbum = 4;

// td_Flags mark of a title made for a similar object: the title editor's
// Cancel of a new title removes such titles again.
inline constexpr uint32_t kTitleMadeFromFileInfo = 0x20000000;

// Whether the object carries music information (a song title, album or artist).
bool HasMusicInformation(const PlayListEntry* ple);
// Whether the object can give the title its file information: audio (never
// video) with music information, not sharing the title's link number (0 is
// never shared) and, with `overlap`, overlapping the title in time.
bool IsFileInformationSource(const PlayListEntry* source, const PlayListEntry* title, bool overlap);
// The objects of the arrangement's other tracks that can give the title its
// file information, overlapping it in time, track by track.
std::vector<PlayListEntry*> FileInformationSources(ProjektInfo* pi, PlayListEntry* title);

// The title's text from the chosen lines of the source's information: the
// song title, then "\n<Artists>: <artist>" and "\n<Album>: <album>" for the
// lines asked that are not empty. Empty when the source is not an audio
// object with music information.
std::string ComposeInfoText(const PlayListEntry* source, uint32_t bits);

// The title moves to the audio source's start and takes its length. False
// when nothing was done (no audio source, no title, no project).
bool AdaptTitleToSource(PlayListEntry* source, PlayListEntry* title);

// For every other audio object on the source's track that could give the
// title its information: a copy of the title, unlinked, on the title's
// track, with the object's information and span, marked
// kTitleMadeFromFileInfo. Objects already covered on the title's track, or
// on a track of an object linked to the title, get none. The number of
// titles made.
int32_t CreateTitlesForSimilarObjects(PlayListEntry* source, PlayListEntry* title, uint32_t bits);

class CEditAudioInfoDlg : public ModalDialog {
public:
    CEditAudioInfoDlg(std::string title, std::string album, std::string artist)
        : ModalDialog(kEditAudioInfoTemplate),
          m_Title(std::move(title)),
          m_Album(std::move(album)),
          m_Artist(std::move(artist)) {}

    // Loads "CEditAudioInfoDlg.ini"; false when the skin cannot be loaded.
    bool OnInitDialog() override;
    void OnOK() { EndDialog(kDialogOK); }

    // Exchanged with the edits 814, 186, 187 and the check 2493.
    std::string m_Title;
    std::string m_Album;
    std::string m_Artist;
    bool m_ApplyToTrack = true;  // "Apply changes to track"
};

class CTtlAddFileInfoDlg : public ModalDialog {
public:
    struct FileEntry {
        std::string text;  // the name part of the object's file name
        PlayListEntry* object = nullptr;
    };
    struct InfoRow {
        std::string text;
        uint32_t bit = 0;
        bool checked = true;
    };

    // The title object and the title editor's text field.
    CTtlAddFileInfoDlg(PlayListEntry* title, plat::richtext::RichEdit* textField)
        : ModalDialog(kAddFileInfoTemplate), title_(title), textField_(textField) {}

    // Loads "CTtlAddFileInfoDlg.ini" (false: Cancel); then, with the current
    // project, a title and a text field, lists the audio objects under the
    // title on the other tracks and selects the first.
    bool OnInitDialog() override;
    // A selection change of the file list (-1: none).
    void OnFileSelected(int index);
    // "Display/Edit advanced information": the source's three texts edited
    // in CEditAudioInfoDlg; on its OK they replace the object's.
    void OnAdvancedInformation();
    void SetRowChecked(size_t row, bool checked);
    // "Apply info and adapt length".
    void OnOK();

    const std::vector<FileEntry>& Files() const { return files_; }
    int Selection() const { return selection_; }
    PlayListEntry* Source() const { return source_; }
    const std::vector<InfoRow>& Rows() const { return rows_; }
    bool AdvancedEnabled() const { return listEnabled_; }
    bool ListEnabled() const { return listEnabled_; }

private:
    void Update();

    ProjektInfo* project_ = nullptr;
    PlayListEntry* title_;
    plat::richtext::RichEdit* textField_;
    std::vector<FileEntry> files_;
    int selection_ = -1;
    PlayListEntry* source_ = nullptr;
    std::vector<InfoRow> rows_;
    bool listEnabled_ = false;
};
