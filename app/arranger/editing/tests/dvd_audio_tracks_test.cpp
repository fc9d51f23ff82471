// The DVD audio tracks of a movie through the document's commands and the
// play-state broadcast: the first stream takes the lowest free index (with
// its messages) and is heard, the name comes from the one-line dialog of the
// shipped skin, choosing it again releases the track, gaps close with one
// message, the tracks of the streams not heard are muted while playing and
// get their own mute back afterwards; and an exporter's DVD audio settings.
#include "app/arranger/editing/dvd_audio_tracks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "app/arranger/editing/tests/editing_test_support.h"
#include "app/arranger/track_controls.h"
#include "app/views/view_menus.h"
#include "app/widgets/text_edit/text_edit_dialog.h"
#include "gui/Spindo/tq_menu.h"
#include "core/events/program_events.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "gui/program/tests/shipped_skin_test_support.h"
#include "model/arrangement/sample_info.h"
#include "model/projects/track_chunks.h"
#include "model/projects/virtual_project_file.h"

namespace dvd_audio_tracks_test {

using editing_test::EditingFixture;

constexpr UINT kAssignFirst = 52451;  // "DVD audio track 1" of the head menu
constexpr UINT kHearFirst = 52460;    // "DVD audio track 1" of the mute arrow menu
constexpr UINT kHearAll = 52468;

class DvdAudioTracks : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        // The remembered messages are shown through the main window.
        app_.hasMainFrame = true;
        SetAppServices(&app_);
        ASSERT_TRUE(shipped_skin_test::OpenShippedSkin(VIDCRAFT_SHIPPED_SKIN_FOLDER));
        // The name dialog answers with the next scripted name, or cancels.
        CZazuEditDlg::OnShown() = [this](CZazuEditDlg& dialog) {
            asked_.push_back(dialog.GetText());
            if (names_.empty()) {
                ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                return;
            }
            dialog.SetDlgItemText(kZazuEditTextId, names_.front().c_str());
            names_.erase(names_.begin());
            ::PostMessage(dialog.m_hWnd, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        };
    }
    void TearDown() override {
        CZazuEditDlg::OnShown() = nullptr;
        shipped_skin_test::CloseShippedSkin();
        SetAppServices(nullptr);
        EditingFixture::TearDown();
    }
    // The head menu's command for track n: the menu marks its track first.
    void Assign(int32_t track, int32_t stream) {
        for (int32_t n = 0; n < kTrackCount; ++n) Track(n)->si_RedrawFlags &= ~SI_REDRAW_CURRENT_TRACK;
        Track(track)->si_RedrawFlags |= SI_REDRAW_CURRENT_TRACK;
        Command(kAssignFirst + static_cast<UINT>(stream), movie_);
    }
    int32_t StreamOf(int32_t track) { return GetTrackDvdAudioTrack(movie_, Track(track)); }
    std::string StreamName(int32_t i) { return GetProjectFileSettings(movie_).audioSlots[static_cast<size_t>(i)].name; }
    std::string TrackName(int32_t n) { return GetTrackFileSettings(movie_, Track(n)).name; }
    bool Muted(int32_t n) { return (Track(n)->si_TrackFlags & 0x1) != 0; }
    std::vector<std::string> Remembered() {
        std::vector<std::string> texts;
        for (const ShownRequester& shown : requesters_.Shown()) texts.push_back(shown.text.substr(0, 40));
        return texts;
    }

    FakeAppServices app_;
    std::vector<std::string> names_;
    std::vector<std::string> asked_;
};

TEST_F(DvdAudioTracks, TheFirstStreamTakesTheLowestIndexIsNamedAndHeard) {
    names_ = {"English"};
    Assign(0, 2);  // "DVD audio track 3" while none is in use
    EXPECT_EQ(StreamOf(0), 0);
    EXPECT_EQ(Remembered(), (std::vector<std::string>{"You want to add a new DVD audio track. T",
                                                      "You have selected the current track as t"}));
    EXPECT_EQ(asked_, (std::vector<std::string>{"Audio 1"}));
    EXPECT_EQ(StreamName(0), "English");
    EXPECT_EQ(TrackName(0), "English") << "a track without a name takes its stream's";
    EXPECT_TRUE(IsDvdPlaybackTrack(movie_, 0));
    EXPECT_EQ(GetTrackControls(movie_, Track(0))->controls[kTrackHead5].text, std::string("English"));

    // A second track joins the stream without being asked again, keeping its own name.
    SetTrackName(movie_, Track(1), "Voice over");
    Assign(1, 0);
    EXPECT_EQ(StreamOf(1), 0);
    EXPECT_EQ(asked_.size(), 1u);
    EXPECT_EQ(TrackName(1), "Voice over");

    // Choosing the track's own stream again releases it; the shared stream keeps its name.
    Assign(0, 0);
    EXPECT_EQ(StreamOf(0), -1);
    EXPECT_EQ(TrackName(0), "") << "the stream's name goes with it";
    EXPECT_EQ(StreamName(0), "English");
    Assign(1, 8);  // "Available on all audio tracks"
    EXPECT_EQ(StreamOf(1), -1);
    EXPECT_EQ(StreamName(0), "") << "a stream no track uses is free";
    EXPECT_EQ(TrackName(1), "Voice over");
}

TEST_F(DvdAudioTracks, StreamsWithoutSoundGoAndGapsCloseWithOneMessage) {
    Add(0, 0, 1000);
    Add(2, 0, 1000);
    Add(1, 0, 1000, SI_FLAG_VIDEO);  // stream 2 holds no sound
    names_ = {"A", "B", "C"};
    Assign(0, 0);
    Assign(1, 1);
    Assign(2, 2);
    ASSERT_EQ(StreamOf(2), 2);
    requesters_.Reset();
    EXPECT_TRUE(CompactDvdAudioTracks(movie_));
    EXPECT_EQ(StreamOf(1), -1) << "a stream without sound is removed";
    EXPECT_EQ(StreamOf(2), 1) << "the later stream moved down with its track";
    EXPECT_EQ(StreamName(1), "C");
    EXPECT_EQ(StreamName(2), "");
    EXPECT_EQ(StreamOf(0), 0);
    EXPECT_EQ(Remembered(), (std::vector<std::string>{"You have set multiple DVD audio tracks. "}));
    // A cancelled name leaves the stream without one; the index is still the lowest free.
    names_.clear();
    requesters_.Reset();
    Assign(4, 5);
    EXPECT_EQ(StreamOf(4), 2);
    EXPECT_EQ(StreamName(2), "");
    EXPECT_EQ(Remembered(), (std::vector<std::string>{"You want to add a new DVD audio track. T"}));
}

TEST_F(DvdAudioTracks, PlaybackMutesTheStreamsNotHeardAndGivesTheOwnMutesBack) {
    names_ = {"English", "German"};
    Assign(0, 0);
    Assign(1, 1);
    Assign(2, 1);
    Track(2)->si_TrackFlags |= 0x1;  // the user muted this one
    ASSERT_TRUE(IsDvdPlaybackTrack(movie_, 0));

    BroadcastPlayState(movie_, kPlayStateStarting);
    EXPECT_FALSE(Muted(0));
    EXPECT_TRUE(Muted(1));
    EXPECT_TRUE(Muted(2));
    EXPECT_FALSE(Muted(3)) << "a track of no stream plays on all";
    // A second application (a mute change while playing) must not take the
    // applied mute for the track's own.
    ApplyDvdStreamMutes(movie_);
    BroadcastPlayState(movie_, kPlayStateStopped);
    EXPECT_FALSE(Muted(1));
    EXPECT_TRUE(Muted(2)) << "the user's mute stays";
    EXPECT_EQ(Track(2)->si_RedrawFlags & SI_REDRAW_OWN_MUTE, 0u);

    // Hearing stream 2 mutes stream 1's track; "all audio tracks" mutes none.
    Command(kHearFirst + 1, movie_);
    BroadcastPlayState(movie_, kPlayStateStarting);
    EXPECT_TRUE(Muted(0));
    EXPECT_FALSE(Muted(1));
    BroadcastPlayState(movie_, kPlayStateStopped);
    Command(kHearAll, movie_);
    BroadcastPlayState(movie_, kPlayStateStarting);
    EXPECT_FALSE(Muted(0));
    EXPECT_FALSE(Muted(1));
    EXPECT_TRUE(Muted(2));
    BroadcastPlayState(movie_, kPlayStateStopped);
    EXPECT_FALSE(Muted(0));
    EXPECT_TRUE(Muted(2));
}

// The mute arrow's menu as it would open: each item's id, text, greyed and checked state.
class MuteArrowMenuSeen : public IContextMenuTracker {
public:
    std::vector<std::string> items;
    POINT at{};
    BOOL Track(TQ_Menu& menu, UINT, POINT screen, HWND) override {
        at = screen;
        items.clear();
        for (int i = 0; i < ::GetMenuItemCount(menu.m_hMenu); ++i) {
            const UINT state = ::GetMenuState(menu.m_hMenu, static_cast<UINT>(i), MF_BYPOSITION);
            if ((state & MF_SEPARATOR) != 0) continue;
            const UINT id = ::GetMenuItemID(menu.m_hMenu, i);
            char text[128] = {};
            menu.GetItemText(id, text, sizeof text, MF_BYCOMMAND);
            items.push_back(std::to_string(id) + " " + text + ((state & MF_GRAYED) != 0 ? " (grey)" : "") +
                            ((state & MF_CHECKED) != 0 ? " *" : ""));
        }
        return TRUE;
    }
};

TEST_F(DvdAudioTracks, TheMuteArrowMenuOffersTheStreamsInUseAndChecksTheOneHeard) {
    names_ = {"English", "German"};
    Assign(0, 0);
    Assign(1, 1);
    Command(kHearFirst + 1, movie_);
    MuteArrowMenuSeen seen;
    SetContextMenuTracker(&seen);
    EXPECT_TRUE(ShowDvdPlaybackTrackMenu(movie_, 200, 100));
    SetContextMenuTracker(nullptr);
    ASSERT_EQ(seen.items.size(), 9u);
    EXPECT_EQ(seen.items[0], "52468 All audio tracks");
    EXPECT_EQ(seen.items[1], "52460 DVD audio track 1: English");
    EXPECT_EQ(seen.items[2], "52461 DVD audio track 2: German *");
    EXPECT_EQ(seen.items[3], "52462 DVD audio track 3: unused (grey)");
    EXPECT_EQ(seen.at.x, 210);
    EXPECT_EQ(seen.at.y, 100);
}

// An exporter's parameters by id, with their sizes; every call noted.
class FakeExporter : public IExporterParameters {
public:
    std::map<uint32_t, std::vector<uint8_t>> values;
    std::vector<std::string> calls;
    bool GetParameterSize(uint32_t id, uint32_t* size) override {
        calls.push_back("size");
        auto it = values.find(id);
        if (it == values.end()) return false;
        *size = static_cast<uint32_t>(it->second.size());
        return true;
    }
    bool GetParameter(uint32_t id, void* buffer, uint32_t size) override {
        calls.push_back("get");
        std::memcpy(buffer, values.at(id).data(), size);
        return true;
    }
    bool SetParameter(uint32_t id, const void* buffer, uint32_t size) override {
        calls.push_back("set");
        auto* bytes = static_cast<const uint8_t*>(buffer);
        values.at(id).assign(bytes, bytes + size);
        return true;
    }
};

TEST(DvdAudioExporterParameters, SettingsSelectTheIndexAndCarryTheirSize) {
    FakeExporter exporter;
    exporter.values[kDvdAudioTrackIndexParam] = std::vector<uint8_t>(4, 0);
    exporter.values[kDvdAudioTrackSettingsParam] = std::vector<uint8_t>(kDvdAudioSettingsSize, 0);
    std::vector<uint8_t> record(kDvdAudioSettingsSize, 0xAB);
    EXPECT_FALSE(SetDvdAudioTrackSettings(&exporter, 3, record.data())) << "the record's size field is not 2100";
    EXPECT_TRUE(exporter.calls.empty());
    std::memcpy(record.data(), &kDvdAudioSettingsSize, 4);
    EXPECT_TRUE(SetDvdAudioTrackSettings(&exporter, 3, record.data()));
    int32_t index = -1;
    EXPECT_TRUE(GetDvdAudioTrackIndexParam(&exporter, &index));
    EXPECT_EQ(index, 3);
    std::vector<uint8_t> read(kDvdAudioSettingsSize, 0);
    EXPECT_TRUE(GetSelectedDvdAudioTrackSettings(&exporter, read.data()));
    EXPECT_EQ(read, record);
    EXPECT_FALSE(SetDvdAudioTrackIndexParam(&exporter, 8)) << "indexes are 0..7";
    // A parameter of another size than expected, or none, is not read.
    exporter.values[kDvdAudioSetupParam] = std::vector<uint8_t>(2, 0);
    int32_t setup = 7;
    EXPECT_FALSE(GetDvdAudioSetupParam(&exporter, &setup));
    EXPECT_EQ(setup, 7);
    exporter.values.erase(kDvdAudioTrackSettingsParam);
    EXPECT_FALSE(GetDvdAudioTrackSettings(&exporter, 1, read.data()));
}

}  // namespace dvd_audio_tracks_test
