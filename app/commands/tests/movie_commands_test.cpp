// The document's movie, scene and insert-mode commands on real movies of the
// model: the movie list and its menus, removing one movie or all of them
// (each asked once), rename and export through the real savers, the scene
// edits handed to the arranger with their redraw and undo step, and the
// insert modes with the explorer's chosen files. Through the document's
// command table.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "app/arranger/scene_edit_services.h"
#include "app/commands/command_availability.h"
#include "app/commands/document_commands.h"
#include "app/commands/insert_mode_commands.h"
#include "app/commands/movie_commands.h"
#include "app/commands/scene_commands.h"
#include "app/commands/tests/document_command_test_support.h"
#include "app/views/mode_drop_downs.h"
#include "app/views/project_view.h"
#include "app/views/view_menus.h"
#include "core/dialogs/small_dialogs_ui.h"
#include "core/dialogs/tests/requester_test_support.h"
#include "core/usage/feature_use.h"
#include "engine/audio/services/mixer_services.h"
#include "gui/Spindo/tq_menu.h"
#include "media/explorer_choice_services.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/tests/play_list_entry_test_support.h"
#include "model/insert/insert_mode.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/projects/project_close_services.h"
#include "model/projects/project_save_services.h"
#include "model/views/structure_view.h"
#include "model/views/structure_view_services.h"
#include "platform/afx/frame.h"
#include "platform/desktop/controls.h"
#include "platform/ui/window_tree.h"

namespace movie_commands_test {

namespace fs = std::filesystem;
using document_command_test::RecordingCmdUI;
// A separator's item id.
constexpr UINT kSeparator = static_cast<UINT>(-1);

// Takes the scene edits in place of the arranger. The one flag answer decides whether every edit
// reports a change, and the calls are kept as text so that a case can compare them in one go.
class RecordingScenes : public ISceneEditServices {
public:
    bool CutObjectsAtPlayCursor(ProjektInfo*) override { return Call("cut"); }
    bool RemoveSceneStart(ProjektInfo*) override { return Call("remove start"); }
    bool RemoveSceneEnd(ProjektInfo*) override { return Call("remove end"); }
    bool RemoveScene(ProjektInfo*) override { return Call("remove scene"); }
    ProjektInfo* CreateMovieFromRange(ProjektInfo*, int32_t from, int32_t to, const std::string& name) override {
        Call("split " + std::to_string(from) + "-" + std::to_string(to) + " " + name);
        // Gives back a movie only if answer is set and a test has put one into made. Either of
        // them missing stands for a split that made nothing.
        return answer ? made : nullptr;
    }
    // Not recorded, because update requests ask this as well and would otherwise mix into the list
    // of edits.
    bool HasJoinableFollower(ProjektInfo*, PlayListEntry*) override { return answer; }
    bool JoinSceneWithNext(ProjektInfo*, PlayListEntry*) override { return Call("join"); }
    bool Call(const std::string& what) {
        calls.push_back(what);
        return answer;
    }
    bool answer = true;
    ProjektInfo* made = nullptr;
    std::vector<std::string> calls;
};

class RecordingExplorer : public IExplorerChoiceServices {
public:
    bool HasChosenFiles() override { return chosen; }
    // The mode is recorded even with nothing chosen, which lets a test see that the command asked
    // the explorer anyway.
    int ApplyChosenFiles(ProjektInfo*, int mode) override {
        applied.push_back(mode);
        return chosen ? 2 : 0;
    }
    // The return value tells whether there is a button. The rectangle is filled in either way and
    // means nothing when it is false.
    bool GetControlRect(UINT, RECT& rect) override {
        rect = button;
        return hasButton;
    }
    bool chosen = false;
    bool hasButton = false;
    RECT button{};
    std::vector<int> applied;
};

// A movie window's close: the frame agrees (the movie goes) or refuses (it stays).
class RecordingClose : public IProjektCloseServices {
public:
    // The name is taken first, since the movie no longer exists after DeleteProjekt. The result is
    // true even if the movie stays, so a caller cannot take it as proof that the movie is gone.
    bool CloseFrameWindow(ProjektInfo* pi, void*) override {
        asked.push_back(GetProjektName(pi));
        if (agree) DeleteProjekt(pi);
        return true;
    }
    bool agree = false;
    std::vector<std::string> asked;
};

// The menus shown, with their items, instead of the menu loop.
class RecordingTracker : public IContextMenuTracker {
public:
    // Copies ids and texts while the menu exists, because the test looks at them later. FALSE
    // means that nothing was picked, so showing a menu starts no command.
    BOOL Track(TQ_Menu& menu, UINT flags, POINT screen, HWND) override {
        Shown s{menu.GetResourceId(), flags, screen, {}, {}};
        for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
            const UINT id = menu.GetMenuItemID(i);
            s.ids.push_back(id);
            // Zeroed for each item, so one without a text, such as a separator, gives an empty
            // string.
            char text[300] = {};
            menu.GetItemText(id, text, sizeof text, MF_BYCOMMAND);
            s.texts.emplace_back(text);
        }
        shown.push_back(s);
        return FALSE;
    }
    struct Shown {
        uint32_t menu;
        UINT flags;
        POINT at;
        std::vector<UINT> ids;
        std::vector<std::string> texts;
    };
    std::vector<Shown> shown;
};

class MovieCommands : public ple_test::ObjectFixture {
protected:
    void SetUp() override {
        ObjectFixture::SetUp();
        SetAppServices(&app_);  // a main window for the questions
        SetSceneEditServices(&scenes_);
        SetExplorerChoiceServices(&explorer_);
        SetProjektCloseServices(&close_);
        SetContextMenuTracker(&tracker_);
        HeadlessSmallDialogBoxes().Reset();
        // The tests compare use counts as plain numbers, so each begins from zero.
        vidcraft::ResetFeatureUseStatistics();
        std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
        Show(movie_, view_);
    }
    void TearDown() override {
        SetContextMenuTracker(nullptr);
        SetProjektCloseServices(nullptr);
        SetExplorerChoiceServices(nullptr);
        SetSceneEditServices(nullptr);
        SetProjektSaveServices(nullptr);
        HeadlessSmallDialogBoxes().Reset();
        SetAppServices(nullptr);
        // Views made inside a test are already destroyed at this point, so the pointers to them
        // are cleared before the base closes the movies. Every movie in shown_ must still exist
        // here: a test that lets one be deleted has to take it out first.
        for (ProjektInfo* pi : shown_) pi->pi_View = pi->pi_FrameWnd = nullptr;
        ObjectFixture::TearDown();
    }
    // A shown movie with a frame window to close.
    void Show(ProjektInfo* pi, CWem4View& view) {
        // The view is not owned. It has to stay at its address until TearDown clears the pointer
        // or the movie is deleted.
        pi->pi_View = &view;
        pi->pi_FrameWnd = &frame_;
        shown_.push_back(pi);
    }
    // Returns null if the movie cannot be made, so callers assert on the result before they use
    // it.
    ProjektInfo* AddShownMovie(const char* name, CWem4View& view) {
        ProjektParams p = VirtualParams(name);
        ProjektInfo* pi = CreateProjekt(&p, 0);
        if (pi != nullptr) Show(pi, view);
        return pi;
    }
    bool Command(UINT id, ProjektInfo* pi) {
        return DispatchDocumentCommand(nullptr, pi, id, CN_COMMAND, nullptr, nullptr);
    }
    // Without a menu handle the request looks like one from a button. With one it is a menu item,
    // which some handlers treat differently.
    RecordingCmdUI Update(UINT id, ProjektInfo* pi, HMENU menu = nullptr) {
        RecordingCmdUI ui(id);
        ui.m_hMenu = menu;
        DispatchDocumentCommand(nullptr, pi, id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    }
    std::vector<std::string> Questions() const {
        std::vector<std::string> texts;
        for (const ShownRequester& r : requesters_.Shown()) texts.push_back(r.buttons.empty() ? r.text : r.buttons[0]);
        return texts;
    }

    FakeAppServices app_;
    RecordingScenes scenes_;
    RecordingExplorer explorer_;
    RecordingClose close_;
    RecordingTracker tracker_;
    CWem4View view_;
    CWnd frame_;
    std::vector<ProjektInfo*> shown_;
};

TEST_F(MovieCommands, TheMovieMenuListsTheFirst99MoviesAndTheHandlersServeThemAll) {
    // All 120 views are made up front, because the movies keep pointers to them and a growing
    // vector would move its elements.
    std::vector<CWem4View> views(120);
    std::vector<ProjektInfo*> movies;
    for (int i = 0; i < 120; ++i) {
        char name[32];
        // Three digits with leading zeros make the order by name the same as the order of
        // creation, so a menu place can be worked out from the index.
        std::snprintf(name, sizeof name, "Take %03d.ZUZ", i);
        movies.push_back(AddShownMovie(name, views[i]));
        ASSERT_NE(movies.back(), nullptr);
    }
    ShowDocumentPopupMenu(IDR_POPUP_MOVIES, RECT{10, 20, 110, 40}, true, true);
    ASSERT_EQ(tracker_.shown.size(), 1u);
    const RecordingTracker::Shown& menu = tracker_.shown[0];
    // The anchor is the right and bottom edge of the button's rectangle, with the menu aligned to
    // the right.
    EXPECT_EQ(menu.at.x, 110);
    EXPECT_EQ(menu.at.y, 40);
    EXPECT_NE(menu.flags & TPM_RIGHTALIGN, 0u);
    // 99 movies (sorted by name, "Movie" first), the separator and the three commands; no place holder.
    ASSERT_EQ(menu.ids.size(), kMovieListMenuEntries + 4);
    for (size_t i = 0; i < kMovieListMenuEntries; ++i) EXPECT_EQ(menu.ids[i], kFirstMovieListCommand + i);
    EXPECT_EQ(menu.texts[0], "Movie");
    EXPECT_EQ(menu.texts[1], "Take 000");
    // The movies take places 0 to 98 and the separator place 99, so the first of the fixed
    // commands stands at 100.
    EXPECT_EQ(menu.ids[kMovieListMenuEntries + 1], 33114u);
    EXPECT_EQ(std::count(menu.ids.begin(), menu.ids.end(), kMovieListPlaceHolder), 0);

    // The hundredth entry, not in the menu, is still served: checked for its own document.
    ProjektInfo* hundredth = movies[98];  // "Movie" is entry 0
    // "Movie" is entry 0 and movies[0] entry 1, so movies[98] is entry 99, one past the last the
    // menu shows. The check depends on the project that asks, not on the menu.
    EXPECT_EQ(Update(kLastMovieListCommand, hundredth).checked, 1);
    EXPECT_EQ(Update(kLastMovieListCommand - 1, hundredth).checked, 0);
    EXPECT_EQ(Update(kFirstMovieListCommand, movie_).checked, 1);
}

// The items count shown movies only. Were the hidden one counted, the check could land on another
// item than the second.
TEST_F(MovieCommands, TheMixersProjectIsCheckedByItsPlaceAmongTheShownMovies) {
    ProjektParams hidden = VirtualParams("Hidden.ZUZ");
    ASSERT_NE(CreateProjekt(&hidden, 0), nullptr);  // not shown: it takes no place
    CWem4View view;
    ProjektInfo* second = AddShownMovie("Second.ZUZ", view);
    ASSERT_NE(second, nullptr);
    SetMixerProject(second);
    // The value -1 means that the handler left the check alone. Items that are not the mixer's
    // project are not unchecked, they are not touched.
    EXPECT_EQ(Update(kFirstMixerProjectItem, movie_).checked, -1);
    EXPECT_EQ(Update(kFirstMixerProjectItem + 1, movie_).checked, 1);
    EXPECT_EQ(Update(kFirstMixerProjectItem + 2, movie_).checked, -1);
    // The mixer's project is global, so it is taken back before the movie goes away.
    SetMixerProject(nullptr);
    EXPECT_EQ(Update(kFirstMixerProjectItem + 1, movie_).checked, -1);
}

TEST_F(MovieCommands, AnEntryIsCutAtACharacterBoundary) {
    // 1 + 129 two-byte characters: 259 bytes, cut to 255 without splitting one.
    std::string name = "a";
    // The single letter in front makes the character boundaries fall on odd lengths: 1 + 127 * 2 =
    // 255, so the full 255 bytes end on a whole character.
    for (int i = 0; i < 129; ++i) name += "\xC3\xA9";
    std::strcpy(movie_->pi_FileName, name.c_str());
    const std::string text = MovieListEntryText(movie_);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(text, name.substr(0, 255));
    std::strcpy(movie_->pi_FileName, "Movie.ZUZ");
    EXPECT_EQ(MovieListEntryText(movie_), "Movie");
}

TEST_F(MovieCommands, RemovingAMovieAsksOnceAndARememberedAnswerRemovesIt) {
    // Set beforehand, so the test can see when the flag goes: not on Cancel, but once the removal
    // is confirmed.
    movie_->pi_State |= PI_STATE_KEEP_OPEN;
    requesters_.Script(RequesterAction::Press(2));
    Command(33480, movie_);
    EXPECT_TRUE(close_.asked.empty());
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons, (std::vector<std::string>{"Delete movie", "Cancel"}));
    EXPECT_NE(movie_->pi_State & PI_STATE_KEEP_OPEN, 0u);

    // Yes, remembered: the movie closes and leaves the disc project.
    requesters_.Script(RequesterAction::Press(1, true));
    // The second argument ticks the box that remembers the answer, which is why the next removal
    // below asks nothing.
    Command(33480, movie_);
    // The frame refuses to close, so movie_ survives and can be used for the next run.
    EXPECT_EQ(close_.asked, (std::vector<std::string>{"Movie.ZUZ"}));
    EXPECT_EQ(movie_->pi_State & PI_STATE_KEEP_OPEN, 0u);
    const size_t asked = requesters_.Shown().size();
    Command(33480, movie_);
    EXPECT_EQ(requesters_.Shown().size(), asked);
    // Only the question is left out the second time. The frame is asked to close again.
    EXPECT_EQ(close_.asked.size(), 2u);
    Command(33480, nullptr);
    EXPECT_EQ(close_.asked.size(), 2u);
}

TEST_F(MovieCommands, RemoveAllAsksEachShownMovieOnceAndEndsEvenWhenTheyStay) {
    CWem4View second, third;
    ASSERT_NE(AddShownMovie("Second.ZUZ", second), nullptr);
    ASSERT_NE(AddShownMovie("Third.ZUZ", third), nullptr);
    ProjektParams hidden = VirtualParams("Hidden.ZUZ");
    ASSERT_NE(CreateProjekt(&hidden, 0), nullptr);
    // Every frame refuses: each movie is asked once and the command ends.
    Command(34678, movie_);
    // The hidden movie is missing from the list, as it has no frame to ask. Since no movie goes
    // away, a loop that ran until none were left would never end here.
    EXPECT_EQ(close_.asked, (std::vector<std::string>{"Movie.ZUZ", "Second.ZUZ", "Third.ZUZ"}));
    ASSERT_EQ(requesters_.Shown().size(), 1u);
    EXPECT_EQ(requesters_.Shown()[0].buttons[0], "Remove all movies");

    // Frames that agree: the movies go, the one not shown stays.
    close_.asked.clear();
    close_.agree = true;
    // The movies are about to be deleted by their frames, and TearDown would otherwise write into
    // freed memory through these pointers.
    shown_.clear();
    Command(34678, movie_);
    EXPECT_EQ(close_.asked.size(), 3u);
    // The hidden movie still exists, but the list collects shown movies only and so comes back
    // empty.
    std::vector<ProjektInfo*> left = CollectMovieList();
    EXPECT_TRUE(left.empty());
    movie_ = nullptr;  // deleted by its frame's close
}

// Each case checks three things together: which edit reached the arranger, whether an undo step
// was taken and whether the arrangement was redrawn. The last two go together, and an edit that
// reports no change gets neither.
TEST_F(MovieCommands, SceneCommandsHandTheEditToTheArrangerAndTakeOneUndoStep) {
    PlayListEntry* object = AddObject(0, 8000, 0);
    ASSERT_NE(object, nullptr);
    const std::string waveFolder = TempFolder();
    ProjektParams wave = WaveParams("audio", waveFolder.c_str(), SI_FLAG_RAM, 1, 100);
    struct Case {
        const char* what;
        UINT id;
        enum { kNone, kMovie, kWave } project;
        bool arrangerChanges;
        bool selected;
        std::vector<std::string> calls;
        bool undoStep;
    };
    // Joining reaches the arranger but takes no undo step and no redraw from the command itself.
    // The split runs from the play cursor at 3000 to the object's end at 8000 and is named even
    // though no movie comes back.
    const Case cases[] = {
        {"cut scene without a project", 33482, Case::kNone, true, false, {}, false},
        {"cut scene of a wave project", 33482, Case::kWave, true, false, {}, false},
        {"cut scene", 33482, Case::kMovie, true, false, {"cut"}, true},
        {"cut scene, nothing changes", 33482, Case::kMovie, false, false, {"cut"}, false},
        {"remove scene start", 33483, Case::kMovie, true, false, {"remove start"}, true},
        {"remove scene end", 33484, Case::kMovie, true, false, {"remove end"}, true},
        {"remove scene", 35210, Case::kMovie, true, false, {"remove scene"}, true},
        {"join, nothing selected", 33501, Case::kMovie, true, false, {}, false},
        {"join, one object", 33501, Case::kMovie, true, true, {"join"}, false},
        {"split movie, none made", 33481, Case::kMovie, false, false, {"split 3000-8000 Movie_01.ZUZ"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scenes_.calls.clear();
        scenes_.answer = c.arrangerChanges;
        boxes_.texts.clear();
        // The object is shared by all cases, so its selection is set or cleared each time and not
        // left from the case before.
        object->ple_Flags = c.selected ? (object->ple_Flags | PLE_SELECTED) : (object->ple_Flags & ~PLE_SELECTED);
        ProjektInfo* pi = c.project == Case::kMovie ? movie_ : nullptr;
        ProjektInfo* waveProject = nullptr;
        // The wave project is made only for its own case and deleted at the end of the round.
        if (c.project == Case::kWave) pi = waveProject = CreateProjekt(&wave, CPO_NO_OVERVIEWS);
        movie_->pi_RangeInfo.ri_Left = 3000;  // the play cursor while it is not a marker of its own
        // Both counters run on over the cases, so each case compares the difference.
        const int32_t undoSteps = movie_->pi_UndoCount;
        const int redraws = arranger_.arrangementRedraws;

        // The document takes the command even without a project or with one of the wrong kind.
        EXPECT_TRUE(Command(c.id, pi));

        EXPECT_EQ(scenes_.calls, c.calls);
        EXPECT_EQ(movie_->pi_UndoCount - undoSteps, c.undoStep ? 1 : 0);
        EXPECT_EQ(arranger_.arrangementRedraws - redraws, c.undoStep ? 1 : 0);
        EXPECT_EQ(!boxes_.texts.empty() && boxes_.texts[0] == "Operation only possible for movies!",
                  c.project == Case::kWave);
        if (waveProject != nullptr) DeleteProjekt(waveProject);
    }
    // The join is offered only for an object with a follower to join.
    object->ple_Flags |= PLE_SELECTED;
    scenes_.answer = true;
    EXPECT_EQ(Update(33501, movie_).enabled, 1);
    scenes_.answer = false;
    // The object is still selected here, so a missing follower alone is enough to disable the
    // command.
    EXPECT_EQ(Update(33501, movie_).enabled, 0);
    object->ple_Flags &= ~PLE_SELECTED;
    scenes_.answer = true;
    EXPECT_EQ(Update(33501, movie_).enabled, 0);
}

TEST_F(MovieCommands, SplitMovieNamesTheCopyAndBringsTheMarkersBackInside) {
    ASSERT_NE(AddObject(1000, 8000, 0), nullptr);
    movie_->pi_Size = 10000;
    CWem4View otherView;
    // Differs from the name the split would pick only in its letter case. It still counts as
    // taken, so the copy becomes Movie_02.
    ASSERT_NE(AddShownMovie("movie_01.ZUZ", otherView), nullptr);  // the first copy number is taken (any case)
    ProjektParams p = VirtualParams("Split.ZUZ");
    // The movie the arranger hands back. With null here the split would count as failed.
    scenes_.made = CreateProjekt(&p, 0);
    ASSERT_NE(SetCursorEntry(movie_, "START", MARKER_START, 5000, 0), nullptr);
    ASSERT_NE(SetCursorEntry(movie_, "END", MARKER_END, 7000, 0), nullptr);
    // In this mode the play cursor has its own place. Without it the cursor would be the START
    // marker, and 4000 could not lie in front of START at 5000.
    SetSeparatePlayCursorMode(movie_, true);
    SetPlayCursor(movie_, 4000, -1, 0);
    ASSERT_EQ(GetPlayCursorPosition(movie_), 4000);
    const int32_t undoSteps = movie_->pi_UndoCount;
    Command(33481, movie_);
    // The range ends at 8000, where the last object ends, and not at the project's size of 10000.
    EXPECT_EQ(scenes_.calls, (std::vector<std::string>{"split 4000-8000 Movie_02.ZUZ"}));
    // Both markers lay behind the play cursor: START goes to the first object's start, END to the last one's end.
    EXPECT_EQ(GetStartCursorPos(movie_), 1000);
    EXPECT_EQ(GetEndCursorPos(movie_), 8000);
    // The split and both marker moves together are one step, so a single undo takes them back.
    EXPECT_EQ(movie_->pi_UndoCount - undoSteps, 1);
    // The mode and the current cut or insert mode in the tests below outlast a single command, so
    // tests put them back at their end.
    SetSeparatePlayCursorMode(movie_, false);
}

TEST_F(MovieCommands, TheCutButtonsShowTheCurrentCut) {
    SetCurrentCutCommand(33484);
    EXPECT_EQ(Update(33484, movie_).checked, 1);
    EXPECT_EQ(Update(33483, movie_).checked, 0);
    EXPECT_EQ(Update(35210, movie_).checked, 0);
    // Menu items keep their state.
    HMENU menu = ::CreatePopupMenu();
    // With a menu handle set, the handler leaves both the check and the enabled state alone, so
    // both stay at -1.
    const RecordingCmdUI item = Update(33484, movie_, menu);
    EXPECT_EQ(item.checked, -1);
    EXPECT_EQ(item.enabled, -1);
    ::DestroyMenu(menu);
    // The drop-downs' openers are always enabled.
    for (UINT id : {8610u, 8611u, 8612u}) EXPECT_EQ(Update(id, nullptr).enabled, 1) << id;
    SetCurrentCutCommand(33060);
}

// A draw-mode window as the buttons' parent: its cut and insert-mode buttons
// are shown only for the current cut and mode.
class ButtonHost : public CWnd, public CDrawModeWndBase {};

TEST_F(MovieCommands, ButtonsOfADrawModeWindowShowOnlyTheCurrentCutAndMode) {
    // The buttons below are windows of class "Static", which has to be registered before one can
    // be created.
    plat::desktop::RegisterStandardControls();
    ButtonHost host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "draw mode", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    // For a child window the menu argument of CreateWindowEx carries the control's id, hence the
    // cast.
    auto button = [&](UINT id) {
        CWnd* wnd = CWnd::FromHandle(::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, host.m_hWnd,
                                                      reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr,
                                                      nullptr));
        return wnd;
    };
    auto update = [&](UINT id, CWnd* control) {
        RecordingCmdUI ui(id);
        // Hands the button's window to the handler, which needs it to show or hide the control.
        ui.m_pOther = control;
        DispatchDocumentCommand(nullptr, movie_, id, CN_UPDATE_COMMAND_UI, &ui, nullptr);
        return ui;
    };
    CWnd* removeEnd = button(33484);
    CWnd* removeStart = button(33483);
    SetCurrentCutCommand(33484);
    // In such a window the current cut is told by which button is visible, so the check is not
    // touched.
    EXPECT_EQ(update(33484, removeEnd).checked, -1);
    update(33483, removeStart);
    EXPECT_TRUE(::IsWindowVisible(removeEnd->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(removeStart->m_hWnd));
    SetCurrentCutCommand(33060);

    CWnd* insert = button(34560);
    CWnd* overwrite = button(34564);
    // Mode 6 belongs to button 34564, so overwrite stays visible and the insert button is hidden.
    SetInsertMode(6);
    explorer_.chosen = true;
    const RecordingCmdUI shown = update(34564, overwrite);
    EXPECT_EQ(shown.enabled, 1);
    EXPECT_EQ(shown.checked, -1);
    update(34560, insert);
    EXPECT_TRUE(::IsWindowVisible(overwrite->m_hWnd));
    EXPECT_FALSE(::IsWindowVisible(insert->m_hWnd));
    SetInsertMode(1);
    // Destroys the two pairs of child buttons along with their parent.
    host.DestroyWindow();
}

TEST_F(MovieCommands, InsertModeButtonsChooseAndApplyTheMenuItemsOnlyChoose) {
    struct Case {
        const char* what;
        UINT id;
        bool chosen;
        int modeAfter;
        std::vector<int> applied;
        const char* useKey;  // null: no use counted
    };
    // A known start, because the mode is kept outside the fixture.
    SetInsertMode(1);
    // The rows build on each other. Button 34560 chooses mode 2 and 34565 mode 7; 34567 chooses
    // none, so it applies the 7 left by the row before. Likewise menu item 35196 chooses mode 3,
    // and 35203, past the last mode, leaves it at 3.
    const Case cases[] = {
        {"insert, nothing chosen", 34560, false, 2, {2}, "INSERT_BUTTON"},
        {"overwrite with chosen files", 34564, true, 6, {6}, "OVERWRITE_BUTTON"},
        {"the seventh mode", 34565, true, 7, {7}, "MODE_UNKNOWN_BUTTON"},
        {"no mode: the current one applies", 34567, true, 7, {7}, "MODE_UNKNOWN_BUTTON"},
        {"menu item: insert track", 35196, true, 3, {}, nullptr},
        {"menu item past the modes", 35203, true, 3, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        explorer_.applied.clear();
        explorer_.chosen = c.chosen;
        // Cleared for each case, so the count below is exactly this command's.
        vidcraft::ResetFeatureUseStatistics();
        EXPECT_TRUE(Command(c.id, movie_));
        EXPECT_EQ(GetInsertMode(), c.modeAfter);
        // A button applies at once, even with no files chosen, while a menu item leaves the list
        // empty.
        EXPECT_EQ(explorer_.applied, c.applied);
        if (c.useKey != nullptr) {
            EXPECT_EQ(vidcraft::FeatureUseCount("ARRANGER_ACTIONS", c.useKey), 1);
        } else {
            // This is the key of mode 3, which the first menu item chose: choosing from the menu
            // is not counted as a press of that button.
            EXPECT_EQ(vidcraft::FeatureUseCount("ARRANGER_ACTIONS", "INSERT_TRACK_BUTTON"), 0);
        }
    }
    // Enabled while files are chosen; checked for the current mode, by button and by menu item.
    explorer_.chosen = false;
    // Only the button's state depends on the chosen files. The first row above shows that the
    // command still runs if it is sent without any.
    EXPECT_EQ(Update(34561, movie_).enabled, 0);
    explorer_.chosen = true;
    const RecordingCmdUI button = Update(34561, movie_);
    EXPECT_EQ(button.enabled, 1);
    // Mode 3 is still current from the table, and it belongs to button 34561 as well as to menu
    // item 35196.
    EXPECT_EQ(button.checked, 1);
    EXPECT_EQ(Update(34560, movie_).checked, 0);
    EXPECT_EQ(Update(35196, movie_).checked, 1);
    EXPECT_EQ(Update(35199, movie_).checked, 0);
    SetInsertMode(1);
}

TEST_F(MovieCommands, MenusWithoutTheirButtonShowNothing) {
    // No document with a cut or movie button, no explorer button.
    for (UINT id : {kOpenCutMenuCommand, kChangeMovieCommand, kApplyModesCommand}) Command(id, movie_);
    // Command() passes no document, so there is no view to look for a button in, and without an
    // anchor no menu opens.
    EXPECT_TRUE(tracker_.shown.empty());
    // The explorer's button: the insert modes right-aligned below it.
    explorer_.hasButton = true;
    explorer_.button = RECT{200, 300, 240, 320};
    Command(kApplyModesCommand, movie_);
    ASSERT_EQ(tracker_.shown.size(), 1u);
    EXPECT_EQ(tracker_.shown[0].menu, IDR_POPUP_INSERT_MODES);
    EXPECT_EQ(tracker_.shown[0].ids, (std::vector<UINT>{35194, 35195, 35196, 35197, 35198, 35199}));
    // The right and bottom edges of the explorer's button.
    EXPECT_EQ(tracker_.shown[0].at.x, 240);
    EXPECT_EQ(tracker_.shown[0].at.y, 320);
    // The cut menu's scene items.
    ShowDocumentPopupMenu(IDR_POPUP_CUT_MOVIE, RECT{0, 0, 10, 10}, false, false);
    EXPECT_EQ(tracker_.shown[1].ids, (std::vector<UINT>{33482, 33483, 33484, 35210, kSeparator, 33481}));
    // Without right alignment the menu starts at the left edge of the rectangle.
    EXPECT_EQ(tracker_.shown[1].at.x, 0);
}

TEST_F(MovieCommands, TheMovieAndCutMenusOpenBelowTheLastButtonOfTheirCommandInTheDocumentsView) {
    plat::desktop::RegisterStandardControls();
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "main", WS_OVERLAPPEDWINDOW, 0, 0, 900, 600, nullptr, nullptr));
    CWem4View view;
    ASSERT_TRUE(view.Create(nullptr, "view", WS_CHILD | WS_VISIBLE, CRect(0, 0, 700, 300), &frame, 100));
    CDocument document;
    // The commands find their buttons through the document's views, so the view has to be added
    // first.
    document.AddView(&view);
    // Two movie buttons: the last one made is the anchor; the cut button lies inside a child window.
    auto button = [](HWND parent, UINT id, int x) {
        return ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, x, 10, 40, 20, parent,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(id)), nullptr, nullptr);
    };
    ASSERT_NE(button(view.m_hWnd, kChangeMovieCommand, 10), nullptr);
    const HWND last = button(view.m_hWnd, kChangeMovieCommand, 100);
    // The cut button goes into this pane, so it is found only if the search also looks into child
    // windows.
    const HWND pane = ::CreateWindowEx(0, "Static", "", WS_CHILD | WS_VISIBLE, 300, 50, 200, 100, view.m_hWnd,
                                       nullptr, nullptr, nullptr);
    const HWND cut = button(pane, kOpenCutMenuCommand, 20);
    ASSERT_NE(last, nullptr);
    ASSERT_NE(cut, nullptr);

    // Sent directly and not through Command(), because here the document has to go along.
    DispatchDocumentCommand(&document, movie_, kChangeMovieCommand, CN_COMMAND, nullptr, nullptr);
    DispatchDocumentCommand(&document, movie_, kOpenCutMenuCommand, CN_COMMAND, nullptr, nullptr);
    ASSERT_EQ(tracker_.shown.size(), 2u);
    RECT lastRect{}, cutRect{};
    ::GetWindowRect(last, &lastRect);
    ::GetWindowRect(cut, &cutRect);
    EXPECT_EQ(tracker_.shown[0].menu, IDR_POPUP_MOVIES);
    // The second movie button was placed further right, at 100 instead of 10, so the edge tells
    // which of the two was used.
    EXPECT_EQ(tracker_.shown[0].at.x, lastRect.right);
    EXPECT_EQ(tracker_.shown[0].at.y, lastRect.bottom);
    EXPECT_EQ(tracker_.shown[0].texts[0], "Movie");
    EXPECT_EQ(tracker_.shown[1].menu, IDR_POPUP_CUT_MOVIE);
    EXPECT_EQ(tracker_.shown[1].at.x, cutRect.right);
    EXPECT_EQ(tracker_.shown[1].at.y, cutRect.bottom);
    // The view leaves the document before it is destroyed, and it goes before the frame that is
    // its parent.
    document.RemoveView(&view);
    view.DestroyWindow();
    frame.DestroyWindow();
}

// The objects list window is made by the model's view services.
class CountedStructureWindows : public IStructureViewServices {
public:
    // Reports success without making a window, so the count shows how often one was asked for.
    bool CreateStructureViewWindow(CVIPObjectsListDialog&) override {
        ++made;
        return true;
    }
    int made = 0;
};

TEST_F(MovieCommands, TheObjectsListOpensOnceForTheMovie) {
    CountedStructureWindows windows;
    SetStructureViewServices(&windows);
    // Without a project there is nothing to list, so no view is opened.
    Command(33500, nullptr);
    EXPECT_FALSE(IsProjectStructureViewOpen());
    Command(33500, movie_);
    Command(33500, movie_);
    // The second command finds the list already open and makes no other window.
    EXPECT_EQ(windows.made, 1);
    ASSERT_TRUE(IsProjectStructureViewOpen());
    EXPECT_EQ(GetProjectStructureView()->Project(), movie_);
    // The open view is global, so it is closed while the service is still installed.
    CloseProjectStructureView();
    SetStructureViewServices(nullptr);
}

// The real writers, with the file dialog answered from a script (then Cancel).
class ScriptedSaveDialog : public IProjektSaveServices {
public:
    // Returns 1 with the next scripted path, or 2 once the script is used up. A save that asks
    // more often than planned is thus cancelled and cannot ask forever.
    int ShowFileDialogById(std::string& path, long, const std::string&, const std::string&, long, int) override {
        if (answers.empty()) return 2;
        path = answers.front();
        answers.pop_front();
        return 1;
    }
    std::deque<std::string> answers;
};

TEST_F(MovieCommands, RenameKeepsAnUnchangedNameAndExportWritesACopy) {
    CWem4View otherView;
    ASSERT_NE(AddShownMovie("Other.ZUZ", otherView), nullptr);
    HeadlessSmallDialogs& dialogs = HeadlessSmallDialogBoxes();
    // The same name in other letters, an empty one: unchanged.
    for (const char* answer : {"MOVIE", ""}) {
        // "MOVIE" differs from the current name only in its letter case, so like the empty answer
        // it counts as no change and leaves the change counter at 0.
        dialogs.Script(SmallDialogAnswer::Ok(answer));
        Command(36797, movie_);
    }
    EXPECT_STREQ(movie_->pi_FileName, "Movie.ZUZ");
    EXPECT_EQ(GetChangeCount(movie_), 0);
    // Another movie's name: 8428, then the next free name is offered and taken.
    dialogs.Script(SmallDialogAnswer::Ok("other"));
    // Confirms without a text of its own, which accepts the name the dialog offers.
    dialogs.Script(SmallDialogAnswer::Ok());
    Command(36797, movie_);
    EXPECT_TRUE(BoxesMention("a movie already exists with the name you entered"));
    EXPECT_STRNE(movie_->pi_FileName, "Movie.ZUZ");
    // The wished name was taken by "Other.ZUZ" in other letters, so the movie gets neither its old
    // name nor this one.
    EXPECT_STRNE(movie_->pi_FileName, "other.ZUZ");
    EXPECT_EQ(GetChangeCount(movie_), 1);

    // Export: a copy under the chosen name; the movie keeps its own name and counter.
    ScriptedSaveDialog dialog;
    SetProjektSaveServices(&dialog);
    // Taken after the rename, since the export must leave the name the movie has now.
    const std::string before = movie_->pi_FileName;
    std::snprintf(movie_->pi_DirName, sizeof movie_->pi_DirName, "%s/", TempFolder().c_str());
    // Given without an extension; the file checked below shows that the export adds it.
    dialog.answers.push_back(TempFolder() + "/Copy");
    Command(36796, movie_);
    EXPECT_TRUE(fs::is_regular_file(TempFolder() + "/Copy.ZUZ"));
    EXPECT_EQ(movie_->pi_FileName, before);
    // Still the 1 from the rename: writing a copy neither clears the counter nor raises it.
    EXPECT_EQ(GetChangeCount(movie_), 1);
    EXPECT_EQ(vidcraft::FeatureUseCount("DISC_PROJECT", "UseMovieExport_BUTTON"), 1);
    // Multicam mode refuses with its message and writes nothing.
    movie_->pi_Flags2 |= PI_FLAG2_MULTICAM;
    // A valid path is ready, so the missing file below comes from the refusal and not from a
    // cancelled dialog.
    dialog.answers.push_back(TempFolder() + "/Second");
    Command(36796, movie_);
    EXPECT_TRUE(BoxesMention("Multicam mode must be deactivated"));
    EXPECT_FALSE(fs::exists(TempFolder() + "/Second.ZUZ"));
    movie_->pi_Flags2 &= ~PI_FLAG2_MULTICAM;
}

}  // namespace movie_commands_test
