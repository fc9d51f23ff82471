// Music information of audio objects brought into titles: the composed
// text, the sources offered for a title, OK with and without titles for the
// similar objects, the audio information editor, and a real Ogg file's tags
// reaching the title.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dialogs/requester_ui.h"
#include "engine/video/readers/audio/ogg_import.h"
#include "engine/video/title_ui/file_info_dialogs.h"
#include "engine/video/title_ui/title_editor_dialog.h"
#include "engine/video/title_ui/tests/dialog_script.h"
#include "engine/video/titles/title_data.h"
#include "engine/video/titles/title_text.h"
#include "model/arrangement/object_records.h"
#include "model/media/media_tag_services.h"
#include "model/objects/tests/object_queries_test_support.h"
#include "model/records/model_text.h"
#include "platform/richtext/richedit.h"

namespace file_info_dialogs_test {

namespace fs = std::filesystem;
using dialog_test::ScriptedDialogs;

// Objects are looked up for a title on the other tracks, so music and titles need different track
// indexes here; a song put on index 3 is skipped.
constexpr int kTitleTrack = 3;
constexpr int kMusicTrack = 1;

// Objects are placed in whole seconds on the fixture's movie, and dialogs run against scripted
// sessions instead of windows. A test queues a session with ui_.Then before it calls DoModal,
// because RunModal takes the front session at once and returns without ending the dialog when the
// queue is empty.
class FileInfo : public query_test::QueryFixture {
protected:
    // The base SetUp runs first because movie_ is used right after it. Making the movie the
    // current project is what lets the dialog find objects at all: it searches the current
    // project's tracks, not a project passed to it.
    void SetUp() override {
        QueryFixture::SetUp();
        RegisterTitleDataHooks();
        host_.current = movie_;
        SetModalDialogUi(&ui_);
        second_ = movie_->pi_Periods;
    }
    // The window layer is held as a plain pointer to ui_, so it is reset before the fixture goes
    // away. The title data hooks are cleared last and so stay registered while the base fixture
    // tears down.
    void TearDown() override {
        SetModalDialogUi(nullptr);
        QueryFixture::TearDown();
        RegisterObjectRecordHooks(ObjectRecordKind::kTitleData, {});
    }
    // Start and end are seconds, scaled by second_. The result is null when either the object or
    // its title data cannot be made.
    PlayListEntry* Title(int32_t start, int32_t end) {
        PlayListEntry* ple = Add(kTitleTrack, start * second_, end * second_, SI_FLAG_TITLE);
        if (ple == nullptr || !CreateTitleData(ple)) return nullptr;
        return ple;
    }
    // A null text leaves the object's field null rather than empty, which the tests use for "no
    // such information". The default material counts as audio; pass SI_FLAG_VIDEO for an object
    // that must be refused as a source.
    PlayListEntry* Song(int32_t start, int32_t end, const char* title, const char* artist, const char* album,
                        int track = kMusicTrack, uint32_t material = SI_FLAG_RAM) {
        PlayListEntry* ple = Add(track, start * second_, end * second_, material);
        if (ple == nullptr) return nullptr;
        ReplaceModelText(ple->ple_Title, title);
        ReplaceModelText(ple->ple_Artist, artist);
        ReplaceModelText(ple->ple_Album, album);
        return ple;
    }
    static std::string TitleText(const PlayListEntry* title) {
        plat::richtext::RichEdit control;
        if (LoadTitleIntoRichEdit(title, control) == nullptr) return "<none>";
        std::string text = control.GetText();
        while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
        return text;
    }
    // Line breaks as the control counts them: one per paragraph.
    static std::string Lines(std::string text) {
        // Characters are replaced one by one, so a "\r\n" pair would become two breaks.
        for (char& c : text)
            if (c == '\r') c = '\n';
        return text;
    }
    // Takes every object on the title track in list order, whatever its kind, so a count is a
    // count of titles just as long as no song was put there.
    std::vector<PlayListEntry*> TitlesOnTrack() {
        std::vector<PlayListEntry*> out;
        for (auto* o = ListFirstAs<PlayListEntry>(&Track(kTitleTrack)->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o))
            out.push_back(o);
        return out;
    }

    ScriptedDialogs ui_;
    // Periods per second of the movie; positions such as ple_StartZeit are seconds times this
    // value.
    int32_t second_ = 0;
};

TEST_F(FileInfo, ComposedTextFollowsTheChosenLines) {
    struct Case {
        const char* title;
        const char* artist;
        const char* album;
        uint32_t bits;
        const char* expect;
    };
    // Bits 7 asks for all three lines (1 + 2 + 4). The break belongs to the start of the artist
    // and album lines, so a missing song title leaves a leading "\n". A line that is asked for but
    // empty adds nothing, even if the object has other information.
    const Case cases[] = {
        {nullptr, "Joe", nullptr, 7, "\nArtists: Joe"},
        {"Song", "Joe", "LP", kInfoSongTitle | kInfoAlbum, "Song\nAlbum: LP"},
        {"Song", "Joe", "LP", 7, "Song\nArtists: Joe\nAlbum: LP"},
        {"Song", "", "LP", kInfoArtist, ""},
        {"Song", "Joe", "LP", 0, ""},
        {"Ünïcödé — 曲", nullptr, nullptr, 7, "Ünïcödé — 曲"},
        {nullptr, nullptr, nullptr, 7, ""},
    };
    for (const Case& c : cases) {
        PlayListEntry* song = Song(0, 4, c.title, c.artist, c.album);
        ASSERT_NE(song, nullptr);
        EXPECT_EQ(ComposeInfoText(song, c.bits), c.expect) << c.bits << " " << (c.title ? c.title : "-");
    }
    // Video objects never give information, whatever they carry.
    EXPECT_EQ(ComposeInfoText(Song(0, 4, "Clip", "Joe", "LP", 2, SI_FLAG_VIDEO), 7), "");
    EXPECT_EQ(ComposeInfoText(nullptr, 7), "");
}

// The title spans 10 to 14 s. Each rejected object breaks one condition and meets the others, so a
// failure points at the rule concerned.
TEST_F(FileInfo, OffersTheAudioUnderTheTitleOnOtherTracks) {
    PlayListEntry* title = Title(10, 14);
    PlayListEntry* under = Song(8, 20, "Under", "A", "B");
    Song(0, 9, "Before", "A", "B");                                   // ends before the title
    Song(10, 12, nullptr, nullptr, nullptr, 2);                      // no information
    Song(10, 12, "Clip", "A", "B", 4, SI_FLAG_VIDEO);                // video
    PlayListEntry* linked = Song(11, 13, "Linked", "A", "B", 5);
    // The number must not be 0, since 0 means unlinked and is not treated as shared.
    title->ple_LinkNumber = linked->ple_LinkNumber = 7;              // shares the title's link
    Song(12, 13, "Own track", "A", "B", kTitleTrack);                // the title's own track
    // Overlaps the title from 13 to 14 s. It is added after "Under" but lies on track 0, so it
    // must be listed first: the order follows the tracks, not the time or the insertion.
    PlayListEntry* second = Song(13, 16, nullptr, nullptr, "Only album", 0);
    second->ple_SourceFileName[0] = '\0';
    // The file name differs from the song title "Under" so that the check below can tell them
    // apart: the list entry is the file name without folder and extension.
    std::snprintf(under->ple_SourceFileName, sizeof under->ple_SourceFileName, "%s", "/music/Under Song.mp3");

    // May stay empty, but has to exist: without a text field the dialog lists no objects.
    plat::richtext::RichEdit field;
    CTtlAddFileInfoDlg dialog(title, &field);
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.Files().size(), 2u);
    EXPECT_EQ(dialog.Files()[0].object, second);  // tracks in order
    EXPECT_EQ(dialog.Files()[1].object, under);
    EXPECT_EQ(dialog.Files()[1].text, "Under Song");
    EXPECT_EQ(dialog.Selection(), 0);
    // Rows are made for texts the object has, so an object with just an album gives a single row.
    ASSERT_EQ(dialog.Rows().size(), 1u);
    EXPECT_EQ(dialog.Rows()[0].text, "Album");
    EXPECT_EQ(dialog.Rows()[0].bit, kInfoAlbum);

    // Changing the selection rebuilds the rows from the newly chosen object, with each row checked
    // again.
    dialog.OnFileSelected(1);
    ASSERT_EQ(dialog.Rows().size(), 3u);
    EXPECT_EQ(dialog.Rows()[0].text, "Name of the music piece");
    EXPECT_EQ(dialog.Rows()[1].text, "Artists");
    EXPECT_TRUE(dialog.Rows()[2].checked);
    EXPECT_TRUE(dialog.ListEnabled());

    dialog.OnFileSelected(-1);
    EXPECT_TRUE(dialog.Rows().empty());
    EXPECT_FALSE(dialog.AdvancedEnabled());
    EXPECT_EQ(ui_.layouts, std::vector<std::string>{"CTtlAddFileInfoDlg.ini"});
}

TEST_F(FileInfo, WithoutSourceOrTextFieldOkChangesNothing) {
    PlayListEntry* title = Title(10, 14);
    // At 30 to 40 s it does not touch the title at 10 to 14 s, so there is nothing to offer in
    // either round.
    Song(30, 40, "Far", "A", "B");
    const std::string before = TitleText(title);
    for (bool withField : {true, false}) {
        plat::richtext::RichEdit field;
        CTtlAddFileInfoDlg dialog(title, withField ? &field : nullptr);
        ASSERT_TRUE(dialog.OnInitDialog());
        EXPECT_TRUE(dialog.Files().empty());
        EXPECT_FALSE(dialog.ListEnabled());
        dialog.OnAdvancedInformation();  // disabled: no dialog
        dialog.OnOK();
        // OK still closes the dialog with kDialogOK when there was nothing to apply; callers
        // cannot read a changed title from the result alone.
        EXPECT_EQ(dialog.Result(), kDialogOK);
    }
    EXPECT_TRUE(ui_.shown.empty());
    EXPECT_EQ(TitleText(title), before);
    EXPECT_EQ(title->ple_StartZeit, 10 * second_);
    // No current project: nothing is offered.
    host_.current = nullptr;
    // This song does overlap the title, so the empty list below can come just from the missing
    // project.
    Song(11, 12, "Under", "A", "B");
    plat::richtext::RichEdit field;
    CTtlAddFileInfoDlg dialog(title, &field);
    ASSERT_TRUE(dialog.OnInitDialog());
    EXPECT_TRUE(dialog.Files().empty());
}

TEST_F(FileInfo, OkWritesTheCheckedLinesAndFitsTheTitleToTheSong) {
    PlayListEntry* title = Title(10, 14);
    PlayListEntry* song = Song(8, 20, "Song", "Joe", "LP");
    plat::richtext::RichEdit field;
    LoadTitleIntoRichEdit(title, field);
    ui_.Then<CTtlAddFileInfoDlg>([](CTtlAddFileInfoDlg& d) {
        // Rows follow the order song title, artist, album; index 1 is the artist because this song
        // has all three.
        d.SetRowChecked(1, false);  // the artist
        d.OnOK();
    });
    CTtlAddFileInfoDlg dialog(title, &field);
    ASSERT_EQ(dialog.DoModal(), kDialogOK);
    EXPECT_EQ(Lines(TitleText(title)), "Song\nAlbum: LP");
    // A search from position 0 that returns 0 is a prefix test, so paragraph ends that the control
    // adds after the text do not matter.
    EXPECT_EQ(Lines(field.GetText()).rfind("Song\nAlbum: LP", 0), 0u);
    // The title goes from 10 to 14 s to the song's 8 to 20 s: its start moves back as well as its
    // end changing.
    EXPECT_EQ(title->ple_StartZeit, song->ple_StartZeit);
    EXPECT_EQ(title->ple_EndZeit, song->ple_EndZeit);
    // Alone on its track: no question about similar objects.
    EXPECT_TRUE(requesters_.Shown().empty());
    EXPECT_EQ(TitlesOnTrack().size(), 1u);
}

// Both rounds share one movie. The second is shifted by 200 s so that its title does not meet the
// objects left over from the first.
TEST_F(FileInfo, SimilarSongsGetTitlesOfTheirOwnWhenAskedFor) {
    for (bool forAll : {true, false}) {
        SCOPED_TRACE(forAll ? "for all objects" : "only the selected one");
        PlayListEntry* title = Title(10 + (forAll ? 0 : 200), 14 + (forAll ? 0 : 200));
        const int32_t base = forAll ? 0 : 200;
        Song(base + 8, base + 20, "One", "Joe", "Live");
        PlayListEntry* free = Song(base + 30, base + 40, "Two", nullptr, "LP");
        PlayListEntry* covered = Song(base + 50, base + 60, "Three", "Ann", nullptr);
        // Lies inside "Three" (50 to 60 s). Even this partial cover is enough for that song to get
        // no title of its own.
        PlayListEntry* other = Title(base + 55, base + 58);  // another title already there
        const size_t titlesBefore = TitlesOnTrack().size();
        // Clears the requesters recorded in the previous round, otherwise the count of one below
        // would fail the second time.
        requesters_.Reset();
        // Buttons count from 1 in the order checked below: 1 is "For all objects", 2 is "Only for
        // the selected object".
        requesters_.Script(RequesterAction::Press(forAll ? 1 : 2));
        plat::richtext::RichEdit field;
        LoadTitleIntoRichEdit(title, field);
        ui_.Then<CTtlAddFileInfoDlg>([](CTtlAddFileInfoDlg& d) { d.OnOK(); });
        CTtlAddFileInfoDlg dialog(title, &field);
        ASSERT_EQ(dialog.DoModal(), kDialogOK);
        ASSERT_EQ(requesters_.Shown().size(), 1u);
        EXPECT_EQ(requesters_.Shown()[0].text.rfind("There are further similar objects", 0), 0u);
        EXPECT_EQ(requesters_.Shown()[0].buttons,
                  (std::vector<std::string>{"For all objects", "Only for the selected object"}));
        const std::vector<PlayListEntry*> titles = TitlesOnTrack();
        if (!forAll) {
            EXPECT_EQ(titles.size(), titlesBefore);
            continue;
        }
        // One more, not three: "One" is the source and already has the edited title, "Three" is
        // covered, and "Two" is left.
        ASSERT_EQ(titles.size(), titlesBefore + 1);
        PlayListEntry* made = nullptr;
        for (PlayListEntry* t : titles)
            if (t != title && t != other && t->ple_StartZeit == free->ple_StartZeit) made = t;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ple_EndZeit, free->ple_EndZeit);
        EXPECT_EQ(Lines(TitleText(made)), "Two\nAlbum: LP");
        EXPECT_EQ(made->ple_LinkNumber, 0);
        EXPECT_NE(GetTitleData(made)->td_Flags & kTitleMadeFromFileInfo, 0u);
        // The mark belongs to the added titles alone. Cancelling a new title in the editor removes
        // marked titles, so the edited one must not carry it.
        EXPECT_EQ(GetTitleData(title)->td_Flags & kTitleMadeFromFileInfo, 0u);
        EXPECT_EQ(Lines(TitleText(title)), "One\nArtists: Joe\nAlbum: Live");
        // Two spans overlap when each starts before the other ends. The edited title (8 to 20 s)
        // and the new one (30 to 40 s) both end before 50 s, so neither may meet "Three".
        for (PlayListEntry* t : titles) EXPECT_FALSE(t->ple_StartZeit < covered->ple_EndZeit && t != other &&
                                                     covered->ple_StartZeit < t->ple_EndZeit);
    }
}

TEST_F(FileInfo, AdvancedInformationEditsTheSongsTextsOnItsOk) {
    PlayListEntry* title = Title(10, 14);
    PlayListEntry* song = Song(8, 20, "Song", nullptr, "LP");
    plat::richtext::RichEdit field;
    CTtlAddFileInfoDlg dialog(title, &field);
    ASSERT_TRUE(dialog.OnInitDialog());
    ASSERT_EQ(dialog.Rows().size(), 2u);

    // The editor works on its own copies of the texts, with a null artist arriving as an empty
    // string. Changing them before Cancel proves that they reach the song on OK alone.
    ui_.Then<CEditAudioInfoDlg>([](CEditAudioInfoDlg& d) {
        EXPECT_EQ(d.m_Title, "Song");
        EXPECT_EQ(d.m_Artist, "");
        EXPECT_TRUE(d.m_ApplyToTrack);
        d.m_Artist = "Joe";
        d.m_Title = "Renamed";
        d.OnCancel();
    });
    dialog.OnAdvancedInformation();
    EXPECT_STREQ(song->ple_Title, "Song");
    // Still null, not empty: a cancelled edit does not write the empty copy back.
    EXPECT_EQ(song->ple_Artist, nullptr);

    ui_.Then<CEditAudioInfoDlg>([](CEditAudioInfoDlg& d) {
        d.m_Artist = "Joe";
        d.m_Title = "Renamed";
        d.OnOK();
    });
    dialog.OnAdvancedInformation();
    EXPECT_STREQ(song->ple_Title, "Renamed");
    EXPECT_STREQ(song->ple_Artist, "Joe");
    // The rows are rebuilt after the edit, so the new artist adds a third one.
    EXPECT_EQ(dialog.Rows().size(), 3u);
    // The outer dialog was initialised directly, without DoModal, so just the two editor runs are
    // recorded.
    EXPECT_EQ(ui_.shown, (std::vector<int>{kEditAudioInfoTemplate, kEditAudioInfoTemplate}));

    // Without its skin the editor ends with Cancel and changes nothing.
    ui_.skin = false;
    // This session is not reached: initialisation fails first and DoModal returns before RunModal.
    // If it did run, its OK would rename the song.
    ui_.Then<CEditAudioInfoDlg>([](CEditAudioInfoDlg& d) {
        d.m_Title = "Lost";
        d.OnOK();
    });
    dialog.OnAdvancedInformation();
    EXPECT_STREQ(song->ple_Title, "Renamed");
}

TEST_F(FileInfo, MissingSkinEndsWithCancelAndNoWindowLayerCancelsToo) {
    PlayListEntry* title = Title(10, 14);
    Song(8, 20, "Song", "Joe", "LP");
    plat::richtext::RichEdit field;
    ui_.skin = false;
    ui_.Then<CTtlAddFileInfoDlg>([](CTtlAddFileInfoDlg& d) { d.OnOK(); });
    CTtlAddFileInfoDlg dialog(title, &field);
    EXPECT_EQ(dialog.DoModal(), kDialogCancel);
    EXPECT_TRUE(ui_.shown.empty());
    // The default layer has no skin either, so the run already ends at initialisation.
    SetModalDialogUi(nullptr);
    EXPECT_EQ(dialog.DoModal(), kDialogCancel);
    EXPECT_EQ(title->ple_StartZeit, 10 * second_);
}

// The title editor's "Add file information..." runs this dialog by default.
TEST_F(FileInfo, TheTitleEditorOffersAndRunsTheDialog) {
    PlayListEntry* title = Title(5, 8);
    TitleEditorHost host;
    // No song exists yet; the same call turns true once one lies under the title.
    EXPECT_FALSE(host.FileInformationAvailable(movie_, title));
    ASSERT_NE(Song(0, 30, "Night Drive", "Ana Lopez", "Roads"), nullptr);
    EXPECT_TRUE(host.FileInformationAvailable(movie_, title));
    EXPECT_FALSE(host.FileInformationAvailable(nullptr, title));
    plat::richtext::RichEdit field;
    LoadTitleIntoRichEdit(title, field);
    ui_.Then<CTtlAddFileInfoDlg>([](CTtlAddFileInfoDlg& d) { d.OnOK(); });
    // Runs the dialog through the editor's host, and the queued OK makes it return true.
    EXPECT_TRUE(host.RunAddFileInformation(title, field));
    EXPECT_EQ(Lines(TitleText(title)), "Night Drive\nArtists: Ana Lopez\nAlbum: Roads");
}

// The tags of a real Ogg file, read when the song was put into the movie,
// become the title's text.
TEST_F(FileInfo, OggTagsOfTheSongBelowReachTheTitle) {
    const fs::path ogg = fs::path(TempFolder()) / "tagged.ogg";
    // Makes a one-second tone with the three tags, so the test needs an ffmpeg with libvorbis that
    // the shell can find.
    const std::string command =
        "ffmpeg -v error -y -f lavfi -i sine=frequency=440:duration=1 -c:a libvorbis "
        "-metadata TITLE='Night Drive' -metadata ARTIST='Ana Lopez' -metadata ALBUM='Roads' '" +
        ogg.string() + "' 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    MediaTags tags;
    ASSERT_TRUE(OggTagServices().ReadOggTags(ogg.string().c_str(), &tags));
    // The tags are handed over explicitly, and the object spans 30 s whatever the file's length;
    // the title's new end below follows the object, not the file.
    PlayListEntry* song = Song(0, 30, tags.title.c_str(), tags.artist.c_str(), tags.album.c_str());
    ASSERT_NE(song, nullptr);

    PlayListEntry* title = Title(5, 8);
    plat::richtext::RichEdit field;
    LoadTitleIntoRichEdit(title, field);
    ui_.Then<CTtlAddFileInfoDlg>([](CTtlAddFileInfoDlg& d) { d.OnOK(); });
    CTtlAddFileInfoDlg dialog(title, &field);
    ASSERT_EQ(dialog.DoModal(), kDialogOK);
    EXPECT_EQ(Lines(TitleText(title)), "Night Drive\nArtists: Ana Lopez\nAlbum: Roads");
    EXPECT_EQ(title->ple_StartZeit, 0);
    EXPECT_EQ(title->ple_EndZeit, 30 * second_);
}

}  // namespace file_info_dialogs_test
