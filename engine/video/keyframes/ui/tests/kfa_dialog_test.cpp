#include "engine/video/keyframes/ui/kfa_dialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "core/config/app_services_ini.h"
#include "core/config/tests/config_manager_test_support.h"
#include "core/messages/app_services.h"
#include "core/messages/app_services_memory.h"
#include "core/usage/feature_use.h"
#include "engine/video/keyframes/tests/curve_test_support.h"
#include "engine/video/keyframes/ui/kfa_dialog_pages.h"
#include "engine/video/keyframes/ui/kfa_dialog_services.h"
#include "engine/video/keyframes/ui/kfa_skin.h"
#include "engine/video/keyframes/ui/kfa_tree_window.h"
#include "gui/widgets/skin_dialog/skin_control_logic.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/project_info.h"
#include "model/markers/cursor_entries.h"
#include "model/projects/project_save_services.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/position_text.h"
#include "platform/base/clock.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window.h"

namespace kfa_dialog_test {

using namespace vidcraft::video::keyframes;
using vidcraft::skin::kSkinNotifyParentMessage;

// The control's window as its messages name it.
WPARAM Handle(CKeyFrameAni* dialog, int id) { return reinterpret_cast<WPARAM>(dialog->ControlWindow(id)); }

constexpr int kThumbTrack = 5;  // the scroll code of a dragged thumb
constexpr int kPageDown = 3;    // the scroll code of a page step down

// The transport, mixer and windows as the tests script them.
class ScriptedHost : public IKfaHostServices {
public:
    int GetPreviewState() override { return state; }
    bool TogglePlayback(ProjektInfo*) override {
        ++toggles;
        return true;
    }
    bool StopPreview(ProjektInfo*) override {
        ++stops;
        return true;
    }
    int32_t GetPlaybackPosition() override { return playback; }
    std::string FormatTimecodeEx(ProjektInfo*, int64_t samples, int) override {
        return std::to_string(samples);
    }
    bool SetTrackSolo(ProjektInfo*, SampleInfo*, bool solo) override {
        soloCalls.push_back(solo);
        return solo;
    }
    void ApplyTrackMuteSolo(ProjektInfo*) override { ++soloApplied; }
    bool GetMainWindowRect(RECT* rect) override {
        *rect = main;
        return true;
    }
    bool GetProjectWindowRect(ProjektInfo*, RECT* rect) override {
        if (!hasProjectWindow) return false;
        *rect = projectWindow;
        return true;
    }
    void RecordFeatureUse(const char* section, const char* key) override {
        uses.push_back(std::string(section) + "/" + key);
    }

    int state = kPreviewNone;
    int32_t playback = 0;
    int toggles = 0;
    int stops = 0;
    int soloApplied = 0;
    std::vector<bool> soloCalls;
    RECT main{0, 0, 1920, 1080};
    bool hasProjectWindow = true;
    RECT projectWindow{100, 100, 901, 701};
    std::vector<std::string> uses;
};

// Records what the dialog tells its listeners.
class Listener : public INotifyEffectAccess {
public:
    void Notify(PlayListEntry*, int32_t id, uint32_t flags, void*) override {
        if ((flags & kNotifyCurveSwitched) != 0) switched.push_back(id);
    }
    std::vector<int32_t> switched;
};

class KfaDialog : public curve_test::CurveFixture {
protected:
    void SetUp() override {
        CurveFixture::SetUp();
        SetKfaHostServices(&kfa_);
        dataFolder_ = TempPath("data");
        ASSERT_TRUE(WriteKfaSkin(dataFolder_));
        setenv("VIDCRAFT_DATA_DIR", dataFolder_.c_str(), 1);
        plat::ui::ResetKeyState();
        // Sample rate and frame rate known: one second is 1000 samples here.
        movie_->pi_Periods = 1000;
        movie_->pi_FrameRate = 25.0;
        movie_->pi_Size = 20000;
        // The range markers; without a separate play cursor START is the play cursor.
        for (const auto& [kind, at] : {std::pair{MARKER_START, 0}, std::pair{MARKER_END, 20000}}) {
            CursorDescription d{at, at, 0x7FFF, -0x8000, nullptr};
            ASSERT_NE(NewCursorEntry(movie_, kind, &d, nullptr), nullptr);
        }
    }
    void TearDown() override {
        while (!KeyFrameAniDialogs().empty()) KeyFrameAniDialogs().front()->Destroy();
        unsetenv("VIDCRAFT_DATA_DIR");
        plat::ui::ResetKeyState();
        SetKfaHostServices(nullptr);
        CurveFixture::TearDown();
    }
    // An open dialog on the fixture's object with the fixture's curve switched on.
    CKeyFrameAni* OpenOnCurve() {
        ORFXSetActive(object_, curve_test::kEffect, true);
        CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
        dialog->SelectEffect(nullptr, curve_test::kEffect);
        return dialog;
    }

    ScriptedHost kfa_;
    std::string dataFolder_;
};

TEST_F(KfaDialog, ASecondOpeningRetargetsTheOpenDialog) {
    PlayListEntry* other = AddObject(2000, 2600, 0);
    CKeyFrameAni* first = FindKeyFrameAniDialog(object_);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Object(), object_);
    // Nothing is animated yet: the effect selection opened at once.
    EXPECT_NE(FindEffectSelection(first), nullptr);
    EXPECT_NE(std::find(kfa_.uses.begin(), kfa_.uses.end(), "MODULES/UseKeyframeAnimator"),
              kfa_.uses.end());

    const int fronts = KeyFrameAniFrontCount();
    CKeyFrameAni* second = FindKeyFrameAniDialog(other);
    EXPECT_EQ(second, first);
    EXPECT_EQ(KeyFrameAniDialogs().size(), 1u);
    EXPECT_EQ(first->Object(), other);
    EXPECT_EQ(KeyFrameAniFrontCount(), fronts + 1);
    // A new object resets the range to the whole object.
    EXPECT_EQ(first->RangeStart(), 0.0);
    EXPECT_EQ(first->RangeEnd(), 1.0);
}

TEST_F(KfaDialog, TimerFollowsTheArrangementsCurrentObject) {
    PlayListEntry* other = AddObject(2000, 2600, 0);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    host_.current = movie_;
    other->ple_Flags |= 1u;  // selected
    SendMessage(dialog->Window(), WM_TIMER, kKfaTimer, 0);
    EXPECT_EQ(dialog->Object(), other);
    // Without a current object the dialog keeps its own.
    other->ple_Flags &= ~1u;
    SendMessage(dialog->Window(), WM_TIMER, kKfaTimer, 0);
    EXPECT_EQ(dialog->Object(), other);
    host_.current = nullptr;
}

TEST_F(KfaDialog, CloseMessagesEndTheDialog) {
    for (UINT message : {WM_CLOSE, WM_COMMAND}) {
        CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
        HWND window = dialog->Window();
        EXPECT_EQ(SendMessage(window, kKfaCancelToolTipMessage, 0, 0), 0);
        SendMessage(window, message, message == WM_COMMAND ? kKfaClose : 0, 0);
        EXPECT_TRUE(KeyFrameAniDialogs().empty()) << message;
        EXPECT_FALSE(IsWindow(window)) << message;
    }
}

TEST_F(KfaDialog, StoredPlacementIsKeptOnlyInsideTheMainWindow) {
    struct Case {
        RECT stored;
        bool projectWindow;
        RECT expected;  // for a 705 x 265 dialog
    };
    const Case cases[] = {
        {{200, 200, 905, 465}, true, {200, 200, 905, 465}},  // inside: kept
        {{0, 0, 0, 0}, true, {148, 268, 853, 533}},  // nothing stored: project window centre
        {{1500, 900, 2205, 1165}, true, {148, 268, 853, 533}},  // bottom-right outside
        {{-10, 5, 695, 270}, false, {608, 408, 1313, 673}},  // top-left outside, no project window
    };
    for (const Case& c : cases) {
        AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.left", c.stored.left, nullptr);
        AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.top", c.stored.top, nullptr);
        AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.right", c.stored.right, nullptr);
        AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.bottom", c.stored.bottom,
                                  nullptr);
        kfa_.hasProjectWindow = c.projectWindow;
        CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
        const RECT r = dialog->WindowRect();
        EXPECT_EQ(r.left, c.expected.left) << c.stored.left;
        EXPECT_EQ(r.top, c.expected.top) << c.stored.left;
        EXPECT_EQ(r.right, c.expected.right) << c.stored.left;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.stored.left;
        dialog->Destroy();
        // Closing wrote the rectangle back.
        EXPECT_EQ(AppServices().GetIniInt(kKfaPlacementSection, "windowpos.left", -1),
                  c.expected.left);
    }
}

TEST_F(KfaDialog, LinkedCurvesSwitchTogetherInOrder) {
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    Listener listener;
    dialog->SetListener(&listener, false);
    dialog->SetEffectActive(nullptr, 70, true);
    EXPECT_EQ(listener.switched, (std::vector<int32_t>{69, 70, 71}));
    // A curve switched on counts one use under its name; ids without a row
    // in the curve table (the 3D curves) count nothing.
    dialog->SetEffectActive(nullptr, 0, true);
    std::vector<std::string> counted;
    for (const std::string& use : kfa_.uses) {
        if (use.rfind("KEYFRAME_EFFECTS/", 0) == 0) counted.push_back(use);
    }
    ASSERT_FALSE(KfaEffectName(0).empty());
    EXPECT_EQ(counted, std::vector<std::string>{"KEYFRAME_EFFECTS/" + KfaEffectName(0)});
    for (int32_t id : {69, 70, 71}) EXPECT_TRUE(ORFXIsActive(object_, id)) << id;
    for (int32_t id : {69, 70, 71}) EXPECT_TRUE(dialog->IsEffectInList(id)) << id;
    dialog->SetEffectActive(nullptr, 78, true);
    listener.switched.clear();
    dialog->SetEffectActive(nullptr, 79, false);
    EXPECT_EQ(listener.switched, (std::vector<int32_t>{78, 79}));
    EXPECT_FALSE(ORFXIsActive(object_, 78));
    // Ids outside the table switch nothing.
    listener.switched.clear();
    dialog->SetEffectActive(nullptr, 119, true);
    dialog->SetEffectActive(nullptr, -1, true);
    EXPECT_TRUE(listener.switched.empty());
    EXPECT_FALSE(dialog->IsEffectActive(119));
    dialog->SetListener(&listener, true);
}

TEST_F(KfaDialog, EffectsOfTheOtherMediaAreUnavailableAndTheListFollowsClear) {
    // The fixture's object plays a wave project: a sound object.
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    struct Case {
        int32_t id;
        bool available;
    };
    for (const Case& c : {Case{0, true}, Case{30, true}, Case{6, false}, Case{80, false},
                          Case{209, false}, Case{210, false}, Case{37, true}}) {
        EXPECT_EQ(dialog->IsEffectAvailable(c.id), c.available) << c.id;
    }
    // Volume (id 0) has its curve linked to the object's length like any effect.
    dialog->SetEffectActive(nullptr, 0, true);
    ORFXFindOrCreateCurve(object_, 0, nullptr, nullptr)->oc_Flags &= ~CURVE_FIT_TO_OBJECT;
    dialog->SelectEffect(nullptr, 0);
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaLinkLength));
    EXPECT_EQ(dialog->Control(kKfaLinkLength).check, 0);
    dialog->OnCommand(kKfaLinkLength);
    dialog->RefreshStep();
    EXPECT_EQ(dialog->Control(kKfaLinkLength).check, 1);
    EXPECT_NE(ORFXFindCurve(object_, 0)->oc_Flags & CURVE_FIT_TO_OBJECT, 0u);
    EXPECT_EQ(dialog->Control(kKfaEffectName).text, KfaEffectName(0));
    EXPECT_FALSE(KfaEffectName(0).empty());
    // "Clear" switches the curve off and drops it from the list.
    dialog->OnCommand(kKfaClearEffect);
    EXPECT_FALSE(ORFXIsActive(object_, 0));
    EXPECT_FALSE(dialog->IsEffectInList(0));
}

TEST_F(KfaDialog, PreviousAndNextSelectTheNeighbouringObjects) {
    PlayListEntry* after = AddObject(2000, 2300, 0);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaPrevious));
    EXPECT_TRUE(dialog->IsEnabled(kKfaNext));
    dialog->OnCommand(kKfaNext);
    EXPECT_EQ(dialog->Object(), after);
    EXPECT_NE(after->ple_Flags & 1u, 0u);
    EXPECT_EQ(object_->ple_Flags & 1u, 0u);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaNext));
    dialog->OnCommand(kKfaPrevious);
    EXPECT_EQ(dialog->Object(), object_);
}

// A page as the right-hand pages attach: counts what the dialog tells it.
class CountingPage : public IKfaDialogPage {
public:
    explicit CountingPage(int index) : index_(index) {}
    int PageIndex() const override { return index_; }
    void Refresh() override { ++refreshes; }
    void UpdateEnabling(const KfaPageEnabling& state) override {
        ++enablings;
        lastCommon = state.hasObject && state.validEffect && state.hasLength && !state.playing &&
                     state.shown;
    }
    int refreshes = 0;
    int enablings = 0;
    bool lastCommon = false;

private:
    int index_;
};

TEST_F(KfaDialog, PagesHearOfChangesAndTheTimerRunsThroughTheQueue) {
    CKeyFrameAni* dialog = OpenOnCurve();
    CountingPage curveForm(kPageCurveForm);
    CountingPage edit(kPageEdit);
    dialog->AddPage(&curveForm);
    dialog->AddPage(&edit);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    EXPECT_EQ(curveForm.refreshes, 1);
    dialog->SetRange(0.5, 1);
    EXPECT_EQ(edit.refreshes, 2);

    // Timer 1 fires through the window's queue: the pages' controls are enabled,
    // only those of the page shown.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (curveForm.enablings == 0 && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        } else {
            std::this_thread::yield();
        }
    }
    ASSERT_GT(curveForm.enablings, 0);
    EXPECT_TRUE(curveForm.lastCommon);
    EXPECT_FALSE(edit.lastCommon);
    dialog->ShowPage(kPageEdit);
    EXPECT_FALSE(dialog->Control(kKfaShowEdit).visible);
    EXPECT_TRUE(dialog->Control(kKfaShowCurveForm).visible);
    dialog->RefreshStep();
    EXPECT_TRUE(edit.lastCommon);
    EXPECT_FALSE(curveForm.lastCommon);
    dialog->RemovePage(&curveForm);
    dialog->RemovePage(&edit);
}

TEST_F(KfaDialog, ControlsAreEnabledByObjectEffectPositionAndPlayback) {
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(nullptr);
    dialog->RefreshStep();
    for (int id : {kKfaAddEffect, kKfaAddKey, kKfaToStart, kKfaToEnd, kKfaPlay, kKfaValueSlider,
                   kKfaRangeStart, kKfaRecord, kKfaUndo}) {
        EXPECT_FALSE(dialog->IsEnabled(id)) << id;
    }
    EXPECT_EQ(dialog->Control(kKfaEffectName).text, "Don't select an effect");

    dialog->Attach(object_);
    ORFXSetActive(object_, curve_test::kEffect, true);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    dialog->SetPosition(0.0);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaToStart));
    EXPECT_TRUE(dialog->IsEnabled(kKfaToEnd));
    EXPECT_TRUE(dialog->IsEnabled(kKfaAddKey));
    EXPECT_FALSE(dialog->IsEnabled(kKfaDeleteKey));
    EXPECT_FALSE(dialog->IsEnabled(kKfaDeleteAllKeys));
    EXPECT_TRUE(dialog->IsEnabled(kKfaPlay));
    EXPECT_FALSE(dialog->IsEnabled(kKfaStop));
    EXPECT_FALSE(dialog->IsEnabled(kKfaRangeObject));  // the range is the whole object

    dialog->OnCommand(kKfaAddKey);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaAddKey));
    EXPECT_TRUE(dialog->IsEnabled(kKfaDeleteKey));
    EXPECT_TRUE(dialog->IsEnabled(kKfaDeleteAllKeys));
    EXPECT_TRUE(dialog->IsEnabled(kKfaUndo));

    kfa_.state = kPreviewArrangerPlayback;
    dialog->RefreshStep();
    for (int id : {kKfaAddEffect, kKfaToEnd, kKfaDeleteKey, kKfaPositionSlider, kKfaValueSlider,
                   kKfaUndo, kKfaPlay}) {
        EXPECT_FALSE(dialog->IsEnabled(id)) << id;
    }
    EXPECT_TRUE(dialog->IsEnabled(kKfaStop));
    // Armed for recording, the value slider stays usable while playing.
    dialog->OnCommand(kKfaRecord);
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaValueSlider));
    EXPECT_EQ(dialog->Control(kKfaRecord).check, 1);
}

TEST_F(KfaDialog, PositionStepsBySecondFrameAndKey) {
    // The object is 300 samples long at 1000 samples a second: 0.3 s.
    PlayListEntry* longer = AddObject(5000, 7000, 0);  // 2 s, 40 samples a frame
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(longer);
    struct Step {
        double from;
        int command;
        double to;
    };
    const Step steps[] = {
        {0.85, kKfaForwardSecond, 1.0},  // 0.3 s before the end
        {0.5, kKfaForwardSecond, 1.0},   // exactly one second: the end
        {0.25, kKfaBackSecond, 0.0},     // not a whole second back
        {0.75, kKfaBackSecond, 0.25},
        {0.5, kKfaForwardFrame, 0.52},  // frame 25 -> 26 at 40 samples
        {0.51, kKfaBackFrame, 0.48},    // sample 1020 is frame 25, back to 24
        {0.3, kKfaToEnd, 1.0},
        {0.3, kKfaToStart, 0.0},
    };
    for (const Step& s : steps) {
        dialog->SetPosition(s.from);
        // A double click acts like a click.
        SendMessage(dialog->Window(), WM_COMMAND, MAKEWPARAM(s.command, s.command == kKfaToEnd ? 5 : 0), 0);
        EXPECT_NEAR(dialog->GetPosition(), s.to, 1e-9) << s.from << " " << s.command;
    }
    // Moving the cursor moves the arrangement's play cursor to the sample.
    dialog->SetPosition(0.25);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 5500);
    // Key stepping: next and previous key, the ends without one.
    ORFXSetActive(longer, curve_test::kEffect, true);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    dialog->SetPosition(0.0);
    dialog->OnCommand(kKfaToNextKey);
    EXPECT_EQ(dialog->GetPosition(), 1.0);
    dialog->SetPosition(0.4);
    dialog->OnCommand(kKfaAddKey);
    dialog->SetPosition(0.0);
    dialog->OnCommand(kKfaToNextKey);
    EXPECT_NEAR(dialog->GetPosition(), 0.4, 1e-9);
    dialog->OnCommand(kKfaToNextKey);
    EXPECT_EQ(dialog->GetPosition(), 1.0);
    dialog->OnCommand(kKfaToPrevKey);
    EXPECT_NEAR(dialog->GetPosition(), 0.4, 1e-9);
}

TEST_F(KfaDialog, ZeroLengthObjectStepsNothing) {
    PlayListEntry* empty = AddObject(4000, 4000, 0);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(empty);
    for (int command : {kKfaForwardSecond, kKfaForwardFrame, kKfaBackFrame, kKfaBackSecond}) {
        dialog->OnCommand(command);
        EXPECT_EQ(dialog->GetPosition(), 0.0) << command;
    }
}

TEST_F(KfaDialog, ValueSetsKeysAndTheValueEditReadsTypedText) {
    CKeyFrameAni* dialog = OpenOnCurve();
    dialog->SetPosition(0.5);
    dialog->SetValue(0.25, false);
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.25, 1e-4);
    EXPECT_EQ(dialog->Control(kKfaValueEdit).text, "+25.00");
    EXPECT_EQ(dialog->Control(kKfaValueSlider).position, 2500);
    EXPECT_TRUE(dialog->Cursor().IsOnKey());

    // Typed and left: applied when the edit loses the focus.
    dialog->TypeText(kKfaValueEdit, "12");
    SendMessage(dialog->Window(), WM_COMMAND, MAKEWPARAM(kKfaValueEdit, 0x300), 0);
    SendMessage(dialog->Window(), WM_COMMAND, MAKEWPARAM(kKfaValueEdit, 0x200), 0);
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.12, 1e-4);
    // The value slider's thumb, dropped.
    SendMessage(dialog->Window(), WM_HSCROLL, MAKEWPARAM(4, 2500),
                reinterpret_cast<LPARAM>(dialog->ControlWindow(kKfaValueSlider)));
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.25, 1e-4);

    struct Typed {
        const char* text;
        int key;
        double value;
    };
    const Typed typed[] = {
        {"  -40.5 ", VK_RETURN, -0.405},
        {"1e300", VK_RETURN, 32767.0 / 32768.0},  // far outside: the top level
        {"1e999", VK_RETURN, 0.0},                // not a finite number: 0 %
        {"abc", VK_RETURN, 0.0},  // not a number: 0 %
        {"80", VK_ESCAPE, 0.0},   // dropped
    };
    for (const Typed& t : typed) {
        dialog->TypeText(kKfaValueEdit, t.text);
        KfaNotifyRecord record;
        record.msg.message = WM_KEYDOWN;
        record.msg.wParam = static_cast<WPARAM>(t.key);
        EXPECT_EQ(SendMessage(dialog->Window(), kSkinNotifyParentMessage, Handle(dialog, kKfaValueEdit),
                              reinterpret_cast<LPARAM>(&record)),
                  1);
        EXPECT_NEAR(dialog->Cursor().GetValue(), t.value, 1e-4) << t.text;
    }
    EXPECT_EQ(dialog->Control(kKfaValueEdit).text, "+0.00");

    // The edit asks for Enter and Escape only when they are the keys checked.
    MSG enter{};
    enter.message = WM_KEYDOWN;
    enter.wParam = VK_RETURN;
    MSG letter = enter;
    letter.wParam = 'A';
    struct Code {
        const MSG* checked;
        LRESULT answer;
    };
    for (const Code& c : {Code{&enter, 141}, Code{&letter, 137}, Code{nullptr, 141}}) {
        KfaNotifyRecord record;
        record.msg.message = WM_GETDLGCODE;
        record.msg.lParam = reinterpret_cast<LPARAM>(c.checked);
        SendMessage(dialog->Window(), kSkinNotifyParentMessage, Handle(dialog, kKfaValueEdit),
                    reinterpret_cast<LPARAM>(&record));
        EXPECT_EQ(record.result, c.answer);
    }

    // Deleting: the key at the cursor, then every key.
    dialog->SetPosition(0.5);
    dialog->OnCommand(kKfaDeleteKey);
    EXPECT_FALSE(dialog->Cursor().IsOnKey());
    dialog->SetPosition(0.2);
    dialog->OnCommand(kKfaAddKey);
    dialog->SetPosition(0.7);
    dialog->OnCommand(kKfaAddKey);
    EXPECT_EQ(dialog->Cursor().CountKeys(0.1, 0.9), 2);
    dialog->OnCommand(kKfaDeleteAllKeys);
    EXPECT_EQ(dialog->Cursor().CountKeys(-100, 100), 0);
}

TEST_F(KfaDialog, RangeEndsFollowEachOther) {
    CKeyFrameAni* dialog = OpenOnCurve();
    dialog->SetRange(0.6, 2);
    dialog->SetRange(0.8, 1);  // above the end: the end follows
    EXPECT_EQ(dialog->RangeStart(), 0.8);
    EXPECT_EQ(dialog->RangeEnd(), 0.8);
    EXPECT_EQ(dialog->Control(kKfaRangeStart).samples, dialog->Control(kKfaRangeEnd).samples);
    dialog->SetRange(0.2, 2);  // below the start: the start follows
    EXPECT_EQ(dialog->RangeStart(), 0.2);
    dialog->SetRange(7.0, 2);  // limited to the object
    EXPECT_EQ(dialog->RangeEnd(), 1.0);
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaRangeObject));
    dialog->OnCommand(kKfaRangeObject);
    EXPECT_EQ(dialog->RangeStart(), 0.0);
    EXPECT_EQ(dialog->RangeEnd(), 1.0);

    // A typed end in samples, applied by Enter.
    dialog->TypeSamples(kKfaRangeEnd, 150);
    KfaNotifyRecord record;
    record.msg.message = WM_KEYDOWN;
    record.msg.wParam = VK_RETURN;
    SendMessage(dialog->Window(), kSkinNotifyParentMessage, Handle(dialog, kKfaRangeEnd),
                reinterpret_cast<LPARAM>(&record));
    EXPECT_EQ(dialog->RangeEnd(), 0.5);

    // START after END: both ends at START, relative to the object.
    MarkerListEntry* start = FindCursorEntry(movie_, MARKER_START, nullptr);
    MarkerListEntry* end = FindCursorEntry(movie_, MARKER_END, nullptr);
    ASSERT_NE(start, nullptr);
    ASSERT_NE(end, nullptr);
    MoveCursorEntry(movie_, end, 1240, 0, 0, nullptr);
    MoveCursorEntry(movie_, start, 1060, 0, MCE_START_ALONE, nullptr);
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaRangeSetStart));
    EXPECT_TRUE(dialog->IsEnabled(kKfaRangeMarkers));
    dialog->OnCommand(kKfaRangeMarkers);
    EXPECT_DOUBLE_EQ(dialog->RangeStart(), 0.2);
    EXPECT_DOUBLE_EQ(dialog->RangeEnd(), 0.8);
    // The arrangement keeps START before END; the command still copes when
    // they cross while it runs.
    start->mle_StartSample = 1240;
    end->mle_StartSample = 1060;
    dialog->OnCommand(kKfaRangeMarkers);
    EXPECT_DOUBLE_EQ(dialog->RangeStart(), 0.8);
    EXPECT_DOUBLE_EQ(dialog->RangeEnd(), 0.8);
}

TEST_F(KfaDialog, UndoKeepsFiftyOneSetsAndSaysWhenNothingIsLeft) {
    ORFXSetActive(object_, curve_test::kEffect, true);
    ORFXFindOrCreateCurve(object_, curve_test::kEffect, nullptr, nullptr);
    ORFXSelectCurve(object_, curve_test::kEffect);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    ASSERT_EQ(dialog->GetCurrentEffect(), curve_test::kEffect);
    EXPECT_EQ(dialog->UndoCount(), 0u);  // opening is no change
    dialog->SetValue(0.1, false);
    dialog->OnCommand(kKfaUndo);
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.0, 1e-4);
    EXPECT_FALSE(dialog->Cursor().IsOnKey());
    const size_t before = boxes_.texts.size();
    dialog->OnCommand(kKfaUndo);
    ASSERT_EQ(boxes_.texts.size(), before + 1);
    EXPECT_EQ(boxes_.texts.back(), "A further \"restore\" step is not available.");

    for (int i = 1; i <= 60; ++i) dialog->SetValue(i / 100.0, false);
    EXPECT_EQ(dialog->UndoCount(), kKfaMaxUndoSets);
    // Undo walks back one change at a time.
    dialog->OnCommand(kKfaUndo);
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.59, 1e-4);
    dialog->OnCommand(kKfaUndo);
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.58, 1e-4);

    // Reset brings back the object as it was attached: no keys.
    dialog->OnCommand(kKfaReset);
    EXPECT_EQ(dialog->Cursor().CountKeys(-100, 100), 0);
    EXPECT_EQ(dialog->GetCurrentEffect(), curve_test::kEffect);
}

TEST_F(KfaDialog, UndoSkipsSetsOfObjectsThatAreGone) {
    PlayListEntry* other = AddObject(3000, 3300, 0);
    ORFXSetActive(other, curve_test::kEffect, true);
    CKeyFrameAni* dialog = OpenOnCurve();
    dialog->SetValue(0.3, false);  // set of object_ before the change
    dialog->Attach(other);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    dialog->SetValue(0.2, false);  // set of other before its change
    dialog->Attach(object_);
    ListRemove(&other->ple_Node, &track_->si_PlayListEntryCount, 0);
    DeleteUnlinkedPlayListEntry(other);
    const size_t before = boxes_.texts.size();
    dialog->OnCommand(kKfaUndo);
    // The set of the freed object was skipped; object_ went back to no keys.
    EXPECT_EQ(dialog->Object(), object_);
    EXPECT_EQ(ORFXFindCurve(object_, curve_test::kEffect)->oc_Points.size(), 0u);
    EXPECT_EQ(boxes_.texts.size(), before);
}

TEST_F(KfaDialog, DialogStateRoundTripsThroughAnUndoSet) {
    CKeyFrameAni* dialog = OpenOnCurve();
    dialog->SetPosition(0.4);
    dialog->SetRange(0.25, 1);
    dialog->ShowPage(kPageEdit);
    dialog->EditRecord(curve_test::kEffect).valueOffset = 0.2;
    dialog->TemplateRecord(curve_test::kEffect).templateFile = "/tmp/Zoom___01.moc";
    CKfaRubberPointerUndoSet set;
    set.Execute(kUndoCapture, object_, dialog);

    dialog->SetPosition(0.9);
    dialog->SetRange(0.0, 3);
    dialog->ShowPage(kPageCurveForm);
    ASSERT_TRUE(dialog->RestoreUndoSet(set));
    EXPECT_NEAR(dialog->GetPosition(), 0.4, 1e-9);
    EXPECT_EQ(dialog->RangeStart(), 0.25);
    EXPECT_EQ(dialog->Page(), kPageEdit);
    EXPECT_EQ(dialog->EditRecord(curve_test::kEffect).valueOffset, 0.2);
    EXPECT_EQ(dialog->TemplateRecord(curve_test::kEffect).templateFile, "/tmp/Zoom___01.moc");
}

TEST_F(KfaDialog, RecordingWritesStepsAndRestoresTheKeysAfterRelease) {
    PlayListEntry* clip = AddObject(10000, 11000, 0);
    ORFXSetActive(clip, curve_test::kEffect, true);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(clip);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    // An old curve: 0.1 at 0.2, 0.5 at 0.8.
    dialog->SetPosition(0.2);
    dialog->SetValue(0.1, false);
    dialog->SetPosition(0.8);
    dialog->SetValue(0.5, false);
    dialog->SetPosition(0.3);

    dialog->OnCommand(kKfaRecord);
    kfa_.state = kPreviewArrangerPlayback;
    kfa_.playback = 10300;
    plat::ui::SetKeyDown(VK_LBUTTON, true);
    dialog->OnScroll(kKfaValueSlider, kThumbTrack, 0);  // ignored while playing
    KfaNotifyRecord press;
    press.msg.message = WM_LBUTTONDOWN;
    // The slider shows the value at the cursor (0.1 + ...); the user holds it at 0.3.
    SendMessage(dialog->ControlWindow(kKfaValueSlider), TBM_SETPOS, TRUE, 3000);
    EXPECT_EQ(SendMessage(dialog->Window(), kSkinNotifyParentMessage, Handle(dialog, kKfaValueSlider),
                          reinterpret_cast<LPARAM>(&press)),
              0);  // passed on to the slider
    EXPECT_EQ(dialog->RecordState(), kRecording);
    // The mouse was put on the thumb's centre (65 % along the slider).
    const RECT slider = KfaSkinRect("posvalueslider");
    POINT mouse{};
    GetCursorPos(&mouse);
    EXPECT_EQ(mouse.x, dialog->WindowRect().left + slider.left + static_cast<int>((slider.right - slider.left) * 0.65));
    EXPECT_EQ(mouse.y, dialog->WindowRect().top + (slider.top + slider.bottom) / 2);

    struct Tick {
        int32_t playback;
        int slider;
    };
    const Tick ticks[] = {
        {10400, 3000},  // moved on, same value: nothing written
        {10500, 6000},  // changed: a step at 0.4 and the new value from 0.5
        {10500, 7000},  // playback did not move: nothing written
        {10600, 6000},  // changed again
    };
    for (const Tick& t : ticks) {
        kfa_.playback = t.playback;
        SendMessage(dialog->ControlWindow(kKfaValueSlider), TBM_SETPOS, TRUE, t.slider);
        SendMessage(dialog->Window(), WM_TIMER, kKfaTimer, 0);
        EXPECT_EQ(dialog->RecordState(), kRecording);
    }
    // Released at 0.65: the old keys after that point come back.
    kfa_.playback = 10650;
    plat::ui::SetKeyDown(VK_LBUTTON, false);
    dialog->OnTimer();
    EXPECT_EQ(dialog->RecordState(), kRecordArmed);

    RubberPairs keys;
    dialog->Cursor().GetKeys(keys);
    auto valueAt = [&](double r) {
        IKfaRubberPointer* probe = dialog->Cursor().Clone();
        probe->SetPosition(r);
        const double v = probe->GetValue();
        IKfaRubberPointer::Release(probe);
        return v;
    };
    EXPECT_NEAR(valueAt(0.2), 0.1, 1e-4);   // before recording: untouched
    EXPECT_NEAR(valueAt(0.35), 0.3, 1e-4);  // recorded, held
    EXPECT_NEAR(valueAt(0.4), 0.3, 1e-4);   // the step's first half
    EXPECT_NEAR(valueAt(0.55), 0.6, 1e-4);
    EXPECT_NEAR(valueAt(0.8), 0.5, 1e-4);  // the old key behind the release point
    EXPECT_NEAR(valueAt(1.0), 0.5, 1e-4);
    // No value of the rejected tick (0.7) was written anywhere.
    for (const TRubberPair& k : keys) EXPECT_NE(std::lround(k.value * 100), 70) << k.position;

    dialog->OnCommand(kKfaRecord);
    EXPECT_EQ(dialog->RecordState(), kRecordOff);
}

TEST_F(KfaDialog, TransportPlaysFromOneSecondEarlierAndReturns) {
    PlayListEntry* clip = AddObject(10000, 13000, 0);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(clip);
    dialog->SetPosition(0.5);  // play cursor 11500
    dialog->OnCommand(kKfaPlayBefore);
    dialog->OnCommand(kKfaPlay);
    EXPECT_EQ(kfa_.toggles, 1);
    EXPECT_EQ(GetPlayCursorPosition(movie_), 10500);
    // Space while playing stops instead of playing again.
    kfa_.state = kPreviewArrangerPlayback;
    EXPECT_TRUE(dialog->PreTranslateKeyDown(VK_SPACE));
    EXPECT_EQ(kfa_.stops, 1);
    EXPECT_EQ(kfa_.toggles, 1);
    kfa_.state = kPreviewNone;
    dialog->RefreshStep();
    EXPECT_EQ(GetPlayCursorPosition(movie_), 11500);
    // Solo: only the object's track is soloed.
    dialog->OnCommand(kKfaSolo);
    EXPECT_EQ(std::count(kfa_.soloCalls.begin(), kfa_.soloCalls.end(), true), 1);
    EXPECT_EQ(kfa_.soloApplied, 1);
}

TEST_F(KfaDialog, FreedObjectDetachesTheDialog) {
    CKeyFrameAni* dialog = OpenOnCurve();
    dialog->SetPosition(0.5);
    ListRemove(&object_->ple_Node, &track_->si_PlayListEntryCount, 0);
    DeleteUnlinkedPlayListEntry(object_);
    object_ = nullptr;
    // A new object may take the freed memory; the dialog never mistakes it.
    PlayListEntry* other = AddObject(5000, 5300, 0);
    host_.current = nullptr;
    EXPECT_EQ(dialog->Object(), nullptr);
    dialog->OnTimer();
    dialog->OnCommand(kKfaAddKey);
    dialog->OnCommand(kKfaToEnd);
    dialog->OnCommand(kKfaUndo);
    EXPECT_FALSE(dialog->IsEnabled(kKfaAddKey));
    EXPECT_EQ(ORFXFindCurve(other, curve_test::kEffect), nullptr);
}

// The dialog's own pages: a button of the page shown reshapes the curve of
// the current effect, and the dialog's undo list takes it back.
class KfaDialogPages : public KfaDialog {
protected:
    CKeyFrameAni* OpenWithKeys() {
        Lay({{0.0, 0.1}, {0.5, 0.3}, {1.0, -0.2}});
        CKeyFrameAni* dialog = OpenOnCurve();
        dialog->RefreshStep();
        return dialog;
    }
    static LRESULT Click(CKeyFrameAni* dialog, int id, bool doubleClick = false) {
        return dialog->OnMessage(WM_COMMAND, MAKEWPARAM(id, doubleClick ? 5 : 0), 0);
    }
    // Message 1905 of an edit with a key-down or a focus loss; the handled flag.
    static bool Notify(CKeyFrameAni* dialog, int id, UINT message, WPARAM key = 0) {
        KfaNotifyRecord record;
        record.msg.message = message;
        record.msg.wParam = key;
        return dialog->OnMessage(kSkinNotifyParentMessage, Handle(dialog, id),
                                 reinterpret_cast<LPARAM>(&record)) != 0;
    }
    void ExpectValues(std::initializer_list<double> values) {
        const vidcraft::video::keyframes::RubberPairs keys = Keys();
        ASSERT_EQ(keys.size(), values.size());
        size_t i = 0;
        for (double v : values) EXPECT_NEAR(keys[i++].value, v, 2.0 / 32768.0) << i;
    }
};

TEST_F(KfaDialogPages, ShownPageReshapesTheCurveAndUndoTakesItBack) {
    CKeyFrameAni* dialog = OpenWithKeys();
    // The curve form page is shown first: the edit page's buttons are off and do nothing.
    EXPECT_FALSE(dialog->IsEnabled(kKfaOffsetUp));
    EXPECT_TRUE(dialog->IsEnabled(kKfaTemplateLoad));
    EXPECT_FALSE(dialog->IsEnabled(kKfaFrequencySlider));  // no template chosen yet
    Click(dialog, kKfaOffsetUp);
    ExpectValues({0.1, 0.3, -0.2});

    Click(dialog, kKfaShowEdit);
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaOffsetUp));
    EXPECT_FALSE(dialog->IsEnabled(kKfaTemplateLoad));
    const size_t undoBefore = dialog->UndoCount();
    Click(dialog, kKfaOffsetUp);
    Click(dialog, kKfaOffsetUp, true);  // a double click of "^" counts as a click
    ExpectValues({0.3, 0.5, 0.0});
    EXPECT_EQ(dialog->Control(kKfaOffsetEdit).text, "+20.00");
    EXPECT_GT(dialog->UndoCount(), undoBefore);
    Click(dialog, kKfaAdaptive, true);  // "Adaptive" answers the click only
    EXPECT_EQ(dialog->Control(kKfaAdaptive).check, 0);

    // A typed scale is taken with Enter: offset and scale applied once to the
    // keys as they were before the page. Escape drops typing and shows the
    // page's value.
    dialog->TypeText(kKfaScaleEdit, "200");
    EXPECT_TRUE(Notify(dialog, kKfaScaleEdit, WM_KEYDOWN, VK_RETURN));
    KfaRubberEdit both;
    both.valueOffset = 0.2;
    both.valueScale = 2.0;
    CRubberPointerOnPLE scratch;
    scratch.Attach(AddObject(6000, 6000 + curve_test::kLength, 0), curve_test::kEffect);
    scratch.SetKeys({{0.0, 0.1}, {0.5, 0.3}, {1.0, -0.2}});
    both.Apply(scratch);
    vidcraft::video::keyframes::RubberPairs expected;
    scratch.GetKeys(expected);
    ASSERT_EQ(expected.size(), 3u);
    ExpectValues({expected[0].value, expected[1].value, expected[2].value});
    dialog->TypeText(kKfaOffsetEdit, "90");
    EXPECT_TRUE(Notify(dialog, kKfaOffsetEdit, WM_KEYDOWN, VK_ESCAPE));
    EXPECT_EQ(dialog->Control(kKfaOffsetEdit).text, "+20.00");
    EXPECT_EQ(dialog->Control(kKfaScaleEdit).text, "+200.00");
    ExpectValues({expected[0].value, expected[1].value, expected[2].value});

    // Undo walks back through the page's changes to the keys as they were.
    dialog->OnCommand(kKfaUndo);
    ExpectValues({0.3, 0.5, 0.0});
    dialog->OnCommand(kKfaUndo);
    dialog->OnCommand(kKfaUndo);
    ExpectValues({0.1, 0.3, -0.2});
    // What the page kept of the undone edits went with them: the next edit
    // starts from the restored curve.
    EXPECT_TRUE(dialog->Pages().EditPage().SavedPoints(curve_test::kEffect)->IsEmpty());
    Click(dialog, kKfaOffsetDown);
    ExpectValues({0.0, 0.2, -0.3});
}

TEST_F(KfaDialogPages, RetargetingForgetsTheFirstObjectsRecords) {
    CKeyFrameAni* dialog = OpenWithKeys();
    dialog->ShowPage(kPageEdit);
    Click(dialog, kKfaOffsetUp);
    ASSERT_FALSE(dialog->Pages().EditPage().SavedPoints(curve_test::kEffect)->IsEmpty());
    ExpectValues({0.2, 0.4, -0.1});

    PlayListEntry* other = AddObject(2000, 2000 + curve_test::kLength, 0);
    CRubberPointerOnPLE otherKeys;
    otherKeys.Attach(other, curve_test::kEffect);
    otherKeys.SetKeys({{0.25, 0.4}, {0.75, -0.4}});
    ORFXSetActive(other, curve_test::kEffect, true);
    dialog->Attach(other);
    dialog->SelectEffect(nullptr, curve_test::kEffect);
    EXPECT_TRUE(dialog->Pages().EditPage().SavedPoints(curve_test::kEffect)->IsEmpty());
    EXPECT_EQ(dialog->Control(kKfaOffsetEdit).text, "+0.00");
    dialog->RefreshStep();
    Click(dialog, kKfaOffsetUp);
    // The new object's own keys move by one step; the first object keeps its edit.
    vidcraft::video::keyframes::RubberPairs keys;
    otherKeys.GetKeys(keys);
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_NEAR(keys[0].value, 0.5, 2.0 / 32768.0);
    EXPECT_NEAR(keys[1].value, -0.3, 2.0 / 32768.0);
    ExpectValues({0.2, 0.4, -0.1});
}

// The program's file dialog as a script: it hands out one path.
class ChosenFile : public IProjektSaveServices {
public:
    int ShowFileDialogById(std::string& out, long title, const std::string&, const std::string&, long,
                           int option) override {
        titles.push_back(title);
        options.push_back(option);
        out = path;
        return 1;
    }
    std::string path;
    std::vector<long> titles;
    std::vector<int> options;
};

TEST_F(KfaDialogPages, TemplateLoadedThroughTheProgramsFileDialogShapesTheRange) {
    CKeyFrameAni* dialog = OpenWithKeys();
    ChosenFile files;
    files.path = TempPath("wave.moc");
    ASSERT_TRUE(WriteRubberPairsTemplate(files.path, {{0.0, 0.9}, {0.5, -0.9}, {1.0, 0.9}},
                                         curve_test::kEffect));
    SetProjektSaveServices(&files);
    const vidcraft::video::keyframes::RubberPairs before = Keys();
    Click(dialog, kKfaTemplateLoad);
    SetProjektSaveServices(nullptr);
    ASSERT_EQ(files.titles.size(), 1u);
    EXPECT_EQ(files.titles[0], kKfaLoadTemplateTitle);
    EXPECT_EQ(files.options[0], 0);  // a file to read
    EXPECT_EQ(dialog->Control(kKfaTemplateList).text, files.path);
    EXPECT_GT(std::fabs(ValueAt(0.5) - 0.3), 0.05);  // the template's dip, not the old key
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaFrequencySlider));
    EXPECT_TRUE(dialog->IsEnabled(kKfaTemplateErase));

    dialog->OnCommand(kKfaUndo);
    const vidcraft::video::keyframes::RubberPairs after = Keys();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) EXPECT_NEAR(after[i].value, before[i].value, 2.0 / 32768.0);
}

TEST_F(KfaDialogPages, FreedObjectLeavesThePagesIdle) {
    CKeyFrameAni* dialog = OpenWithKeys();
    dialog->ShowPage(kPageEdit);
    Click(dialog, kKfaOffsetUp);
    ListRemove(&object_->ple_Node, &track_->si_PlayListEntryCount, 0);
    DeleteUnlinkedPlayListEntry(object_);
    object_ = nullptr;
    PlayListEntry* other = AddObject(5000, 5300, 0);
    host_.current = nullptr;
    Click(dialog, kKfaOffsetUp);
    dialog->OnScroll(kKfaSmoothSlider, kPageDown, 0);
    dialog->TypeText(kKfaScaleEdit, "300");
    Notify(dialog, kKfaScaleEdit, WM_KILLFOCUS);
    dialog->ShowPage(kPageCurveForm);
    Click(dialog, kKfaTemplateLoop);
    Click(dialog, kKfaTemplateScanAudio);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaTemplateLoad));
    EXPECT_EQ(ORFXFindCurve(other, curve_test::kEffect), nullptr);
}

// Width, height, bits and the colour (0xRRGGBB) of the top-left pixel of a bitmap file.
struct BitmapFacts {
    int32_t width = 0, height = 0;
    int bits = 0;
    uint32_t topLeft = 0;
};
BitmapFacts ReadBitmapFacts(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    BitmapFacts f;
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return f;
    auto at32 = [&](size_t i) {
        return static_cast<int32_t>(bytes[i] | bytes[i + 1] << 8 | bytes[i + 2] << 16 |
                                    bytes[i + 3] << 24);
    };
    f.width = at32(18);
    f.height = at32(22);
    f.bits = bytes[28];
    const size_t row = (static_cast<size_t>(f.width) * 3 + 3) & ~size_t{3};
    const size_t top = 54 + row * static_cast<size_t>(f.height - 1);  // bottom-up rows
    if (bytes.size() < top + 3 || bytes.size() != 54 + row * static_cast<size_t>(f.height))
        return BitmapFacts{};
    f.topLeft = static_cast<uint32_t>(bytes[top + 2]) << 16 | bytes[top + 1] << 8 | bytes[top];
    return f;
}

TEST_F(KfaDialog, SkinFilesArePresentAndWellFormed) {
    const std::string folder = dataFolder_ + "/" + kKfaSkinFolder + "/";
    const POINT size = KfaDialogSize();
    struct Expected {
        const char* file;
        int32_t width, height;
        uint32_t topLeft;
    };
    for (const Expected& e :
         {Expected{"dlg.dib", size.x, size.y, 0x404040u},
          Expected{"dlg.nc.dib", size.x, 20, 0x2050A0u},
          Expected{"tree.dib", 4 * kKfaTreeImageWidth, kKfaTreeImageHeight, 0xFF00FFu}}) {
        const BitmapFacts f = ReadBitmapFacts(folder + e.file);
        EXPECT_EQ(f.width, e.width) << e.file;
        EXPECT_EQ(f.height, e.height) << e.file;
        EXPECT_EQ(f.bits, 24) << e.file;
        EXPECT_EQ(f.topLeft, e.topLeft) << e.file;
    }
    // Every control has a rectangle inside the dialog.
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    for (int id : KfaControlIds()) {
        const RECT r = KfaSkinRect(dialog->Control(id).skinName);
        EXPECT_LT(r.left, r.right) << id;
        EXPECT_LT(r.top, r.bottom) << id;
        EXPECT_LE(r.right, size.x) << id;
        EXPECT_LE(r.bottom, size.y) << id;
    }
}

// The window is the skinned dialog of the shipped minimal skin: sized to its
// pictures, its client area below the caption, the caption and close box hit,
// the frame drawn from the active and the inactive picture.
TEST_F(KfaDialog, ItsWindowIsTheSkinnedDialogOfItsOwnSkin) {
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    ASSERT_NE(dialog->Window(), nullptr);
    EXPECT_EQ(dynamic_cast<CSkinDialog*>(CWnd::FromHandlePermanent(dialog->Window())), dialog);
    EXPECT_EQ(dialog->GetSkinIniPath(), dataFolder_ + "/" + kKfaSkinFolder + "/kfa.ini");
    CDIB* back = dialog->GetStateBitmap(CSkinDialog::kBack);
    ASSERT_NE(back, nullptr);
    const POINT size = KfaDialogSize();
    EXPECT_EQ(back->GetWidth(), size.x);
    EXPECT_EQ(back->GetHeight(), size.y + 20);
    RECT window{}, client{};
    ::GetWindowRect(dialog->Window(), &window);
    ::GetClientRect(dialog->Window(), &client);
    EXPECT_EQ(window.left, dialog->WindowRect().left);
    EXPECT_EQ(window.right - window.left, size.x);
    EXPECT_EQ(window.bottom - window.top, size.y + 20);
    EXPECT_EQ(client.right, size.x);
    EXPECT_EQ(client.bottom, size.y);
    auto hit = [&](int x, int y) {
        return ::SendMessage(dialog->Window(), WM_NCHITTEST, 0, MAKELPARAM(window.left + x, window.top + y));
    };
    EXPECT_EQ(hit(10, 10), HTCAPTION);
    EXPECT_EQ(hit(size.x - 10, 10), HTSYSMENU);
    EXPECT_EQ(hit(100, 100), HTCLIENT);
    auto near = [](COLORREF a, COLORREF b) {
        for (int shift : {0, 8, 16})
            if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 16)
                return false;
        return true;
    };
    for (const auto& [active, colour] : {std::pair{TRUE, RGB(0x38, 0x78, 0xE0)}, std::pair{FALSE, RGB(0x20, 0x50, 0xA0)}}) {
        EXPECT_EQ(::SendMessage(dialog->Window(), WM_NCACTIVATE, active, 0), TRUE);
        HDC dc = ::GetWindowDC(dialog->Window());
        EXPECT_TRUE(near(::GetPixel(dc, 100, 10), colour)) << active;
        EXPECT_TRUE(near(::GetPixel(dc, size.x - 10, 10), RGB(0xA0, 0x20, 0x20))) << active;
        ::ReleaseDC(dialog->Window(), dc);
    }
    HDC dc = ::GetDC(dialog->Window());
    EXPECT_EQ(::SendMessage(dialog->Window(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_TRUE(near(::GetPixel(dc, 100, 100), RGB(0xC8, 0xC8, 0xC8)));
    ::ReleaseDC(dialog->Window(), dc);
}

TEST_F(KfaDialog, ToolTipsComeFromTheSkinWrapped) {
    struct Case {
        std::string in;
        std::string out;
    };
    const std::string noBlanks(100, 'x');
    const std::string words =
        "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee fffffffff ggggggggg hhhhhhhhh iii";
    const Case cases[] = {
        {noBlanks, noBlanks},
        {words,
         "aaaaaaaaa bbbbbbbbb ccccccccc ddddddddd eeeeeeeee\nfffffffff ggggggggg hhhhhhhhh iii"},
        {std::string(300, 'y'), std::string(255, 'y')},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapToolTipText(c.in), c.out);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(object_);
    EXPECT_EQ(dialog->ToolTipText(kKfaAddKey), "Set a key frame at the cursor");
    EXPECT_EQ(dialog->ToolTipText(kKfaStop), "");
    // As the dialog's tool tip asks for them: by the control's window.
    struct Asked {
        int id;
        const char* text;  // null: no tip
    };
    for (const Asked& a : {Asked{kKfaAddKey, "Set a key frame at the cursor"}, Asked{kKfaStop, nullptr}}) {
        NMTTDISPINFO info{};
        info.hdr = NMHDR{nullptr, reinterpret_cast<UINT_PTR>(dialog->ControlWindow(a.id)), TTN_NEEDTEXT};
        info.uFlags = TTF_IDISHWND;
        info.lpszText = info.szText;
        EXPECT_EQ(::SendMessage(dialog->Window(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info)), a.text != nullptr ? 1 : 0);
        EXPECT_STREQ(info.lpszText, a.text != nullptr ? a.text : "");
    }
}

// The controls as the user meets them: skinned child windows of the dialog
// at their skin rectangles, clicked, dragged and typed into with the
// head-less screen's mouse and keys, drawn from the skin's state pictures.
class KfaDialogWindows : public KfaDialog {
protected:
    void SetUp() override {
        KfaDialog::SetUp();
        plat::desktop::ResetInput();
    }
    void TearDown() override {
        plat::desktop::ResetInput();
        KfaDialog::TearDown();
    }
    // The dialog on the fixture's curve, shown and active. END is taken off
    // the movie's end so that the range (and with it the play cursor) can move
    // forward; the periodic refresh runs when the test asks for it.
    CKeyFrameAni* Shown() {
        MoveCursorEntry(movie_, FindCursorEntry(movie_, MARKER_END, nullptr), 5000, 0, 0, nullptr);
        CKeyFrameAni* dialog = OpenOnCurve();
        ::KillTimer(dialog->Window(), kKfaTimer);
        ::ShowWindow(dialog->Window(), SW_SHOW);
        ::SetActiveWindow(dialog->Window());
        dialog->RefreshStep();
        Pump();
        return dialog;
    }
    static void Pump() {
        MSG msg{};
        for (int n = 0; n < 1000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // A screen point of the control, `fx` and `fy` of the way across it.
    static POINT At(CKeyFrameAni* dialog, int id, double fx = 0.5, double fy = 0.5) {
        RECT r{};
        ::GetWindowRect(dialog->ControlWindow(id), &r);
        return POINT{r.left + static_cast<int>((r.right - r.left) * fx), r.top + static_cast<int>((r.bottom - r.top) * fy)};
    }
    static void Click(CKeyFrameAni* dialog, int id) {
        const POINT p = At(dialog, id);
        plat::desktop::MouseMove(p.x, p.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        Pump();
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    }
    static void Type(const std::string& keys) {
        for (char c : keys) {
            const int key = c;
            plat::desktop::Key(key, true);
            plat::desktop::Key(key, false);
            Pump();
        }
    }
    // The control's pixel at the middle of its client area, drawn afresh.
    static COLORREF Face(CKeyFrameAni* dialog, int id, int x = -1, int y = -1) {
        HWND w = dialog->ControlWindow(id);
        RECT client{};
        ::GetClientRect(w, &client);
        ::InvalidateRect(w, nullptr, TRUE);
        ::UpdateWindow(w);
        HDC dc = ::GetDC(w);
        const COLORREF c = ::GetPixel(dc, x >= 0 ? x : client.right / 2, y >= 0 ? y : client.bottom / 2);
        ::ReleaseDC(w, dc);
        return c;
    }
    static bool Near(COLORREF c, uint32_t rgb) {
        const int want[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
        const int got[3] = {static_cast<int>(c & 0xFF), static_cast<int>(c >> 8 & 0xFF), static_cast<int>(c >> 16 & 0xFF)};
        for (int i = 0; i < 3; ++i)
            if (std::abs(want[i] - got[i]) > 24) return false;
        return true;
    }
};

TEST_F(KfaDialogWindows, EveryControlIsASkinnedChildAtItsSkinRectangle) {
    CKeyFrameAni* dialog = Shown();
    for (int id : KfaControlIds()) {
        HWND w = dialog->ControlWindow(id);
        ASSERT_NE(w, nullptr) << id;
        EXPECT_EQ(::GetParent(w), dialog->Window()) << id;
        EXPECT_EQ(::GetDlgCtrlID(w), id);
        RECT r{};
        ::GetWindowRect(w, &r);
        ::MapWindowPoints(nullptr, dialog->Window(), reinterpret_cast<POINT*>(&r), 2);
        const RECT skin = KfaSkinRect(dialog->Control(id).skinName);
        EXPECT_EQ(r.left, skin.left) << id;
        EXPECT_EQ(r.top, skin.top) << id;
        EXPECT_EQ(r.right, skin.right) << id;
        EXPECT_EQ(r.bottom, skin.bottom) << id;
        // The control answers its skin name.
        char name[64] = {};
        EXPECT_EQ(::SendMessage(w, WM_SKIN_GET_NAME, sizeof name - 1, reinterpret_cast<LPARAM>(name)), 1);
        EXPECT_STREQ(name, dialog->Control(id).skinName);
    }
    // The curve form page is shown; a click on "Edit" shows the edit page in the same place.
    EXPECT_TRUE(dialog->Control(kKfaTemplateList).visible);
    EXPECT_FALSE(dialog->Control(kKfaOffsetUp).visible);
    Click(dialog, kKfaShowEdit);
    EXPECT_EQ(dialog->Page(), kPageEdit);
    EXPECT_FALSE(::IsWindowVisible(dialog->ControlWindow(kKfaTemplateList)));
    EXPECT_TRUE(::IsWindowVisible(dialog->ControlWindow(kKfaOffsetUp)));
    EXPECT_TRUE(::IsWindowVisible(dialog->ControlWindow(kKfaShowCurveForm)));
    Click(dialog, kKfaShowCurveForm);
    EXPECT_EQ(dialog->Page(), kPageCurveForm);
}

TEST_F(KfaDialogWindows, ClickedButtonsMoveTheCursorSetKeysAndDrawTheirState) {
    CKeyFrameAni* dialog = Shown();
    // No keys yet: "o<" is off and drawn from the disabled picture; a click on it does nothing.
    EXPECT_FALSE(::IsWindowEnabled(dialog->ControlWindow(kKfaToPrevKey)));
    EXPECT_TRUE(Near(Face(dialog, kKfaToPrevKey), kKfaFaceDisabled));
    Click(dialog, kKfaToEnd);
    EXPECT_EQ(dialog->GetPosition(), 1.0);
    dialog->RefreshStep();
    EXPECT_FALSE(dialog->IsEnabled(kKfaToEnd));
    Click(dialog, kKfaToEnd);  // disabled: nothing
    Click(dialog, kKfaToStart);
    EXPECT_EQ(dialog->GetPosition(), 0.0);
    dialog->RefreshStep();
    Click(dialog, kKfaForwardSecond);  // 0.3 s object: a second is past its end
    EXPECT_EQ(dialog->GetPosition(), 1.0);
    Click(dialog, kKfaAddKey);
    EXPECT_TRUE(dialog->Cursor().IsOnKey());
    dialog->RefreshStep();
    EXPECT_TRUE(dialog->IsEnabled(kKfaDeleteKey));
    EXPECT_FALSE(dialog->IsEnabled(kKfaAddKey));

    // "Record": a click arms it; checked, the button draws from "on", and
    // from "on_focus" while the mouse rests on it.
    EXPECT_TRUE(Near(Face(dialog, kKfaRecord), kKfaFaceBack));
    Click(dialog, kKfaRecord);
    EXPECT_EQ(dialog->RecordState(), kRecordArmed);
    dialog->RefreshStep();
    EXPECT_EQ(dialog->Control(kKfaRecord).check, 1);
    plat::desktop::MouseMove(At(dialog, kKfaClose).x, At(dialog, kKfaClose).y);  // away
    Pump();
    EXPECT_TRUE(Near(Face(dialog, kKfaRecord), kKfaFaceOn));
    plat::clock::UseVirtual(true);
    const POINT on = At(dialog, kKfaRecord);
    plat::desktop::MouseMove(on.x, on.y);
    Pump();
    plat::clock::Advance(60);
    plat::desktop::CheckHover();
    Pump();
    EXPECT_TRUE(Near(Face(dialog, kKfaRecord), kKfaFaceOnFocus));
    plat::clock::UseVirtual(false);

    // "Solo" is a toggle that only its check state draws on.
    Click(dialog, kKfaSolo);
    EXPECT_EQ(dialog->Control(kKfaSolo).check, 1);
    EXPECT_FALSE(kfa_.soloCalls.empty());
}

TEST_F(KfaDialogWindows, TheTreeShowsTheRowsAndAClickOnACurvesIconSwitchesIt) {
    CKeyFrameAni* dialog = Shown();
    auto* tree = dynamic_cast<CKfaEffectTreeWindow*>(CWnd::FromHandlePermanent(dialog->ControlWindow(kKfaTree)));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(static_cast<size_t>(tree->GetCount()), dialog->Tree().Outline().size());
    HTREEITEM item = tree->ItemOfRow(dialog->Tree().ItemOfId(curve_test::kEffect));
    ASSERT_NE(item, nullptr);
    CString text = tree->GetItemText(item);
    EXPECT_EQ(std::string(static_cast<const char*>(text)), KfaEffectName(curve_test::kEffect));
    RECT label{};
    ASSERT_TRUE(tree->GetItemRect(item, &label, TRUE));
    // The icon lies left of the label: curve on (green), then off (grey) once clicked.
    const POINT icon{label.left - kKfaTreeImageWidth / 2, (label.top + label.bottom) / 2};
    auto iconColour = [&] {
        ::InvalidateRect(tree->m_hWnd, nullptr, TRUE);
        ::UpdateWindow(tree->m_hWnd);
        HDC dc = ::GetDC(tree->m_hWnd);
        const COLORREF c = ::GetPixel(dc, icon.x, icon.y);
        ::ReleaseDC(tree->m_hWnd, dc);
        return c;
    };
    EXPECT_TRUE(Near(iconColour(), 0x20C020u));
    auto clickIcon = [&] {
        POINT screen = icon;
        ::ClientToScreen(tree->m_hWnd, &screen);
        plat::desktop::MouseMove(screen.x, screen.y);
        plat::desktop::MouseButton(VK_LBUTTON, true);
        plat::desktop::MouseButton(VK_LBUTTON, false);
        Pump();
    };
    clickIcon();
    EXPECT_FALSE(dialog->IsEffectActive(curve_test::kEffect));
    EXPECT_TRUE(Near(iconColour(), 0x808080u));
    // Still listed: the row stays and switches back on.
    clickIcon();
    EXPECT_TRUE(dialog->IsEffectActive(curve_test::kEffect));
    EXPECT_TRUE(Near(iconColour(), 0x20C020u));
    // "Clear" takes the row out of the list and the window.
    Click(dialog, kKfaClearEffect);
    EXPECT_EQ(tree->ItemOfRow(dialog->Tree().ItemOfId(curve_test::kEffect)), nullptr);
    EXPECT_EQ(static_cast<size_t>(tree->GetCount()), dialog->Tree().Outline().size());
}

TEST_F(KfaDialogWindows, DraggingThePositionSliderMovesTheCursorAndItsThumb) {
    CKeyFrameAni* dialog = Shown();
    HWND slider = dialog->ControlWindow(kKfaPositionSlider);
    RECT client{};
    ::GetClientRect(slider, &client);
    // The thumb at the start is drawn from the "on" picture, the track from "back".
    EXPECT_TRUE(Near(Face(dialog, kKfaPositionSlider, 4), kKfaFaceOn));
    EXPECT_TRUE(Near(Face(dialog, kKfaPositionSlider, client.right / 2), kKfaFaceBack));
    // A press far from the thumb grabs it; dragged to the middle.
    const POINT from = At(dialog, kKfaPositionSlider, 0.8);
    plat::desktop::MouseMove(from.x, from.y);
    plat::desktop::MouseButton(VK_LBUTTON, true);
    Pump();
    const POINT to = At(dialog, kKfaPositionSlider, 0.5);
    plat::desktop::MouseMove(to.x, to.y);
    Pump();
    plat::desktop::MouseButton(VK_LBUTTON, false);
    Pump();
    EXPECT_NEAR(dialog->GetPosition(), 0.5, 0.05);
    EXPECT_EQ(dialog->Control(kKfaPositionSlider).position,
              static_cast<int>(std::lround(dialog->GetPosition() * 10000)));
    // The time text follows (this host writes samples into the object).
    EXPECT_EQ(dialog->Control(kKfaTimeText).text,
              std::to_string(std::llround(dialog->GetPosition() * curve_test::kLength)));
    // The thumb moved: the start of the track is back to "back".
    EXPECT_TRUE(Near(Face(dialog, kKfaPositionSlider, 4), kKfaFaceBack));
}

TEST_F(KfaDialogWindows, ValueTypedIntoTheEditIsTakenWithEnterAndDroppedWithEscape) {
    CKeyFrameAni* dialog = Shown();
    dialog->SetPosition(0.5);
    Click(dialog, kKfaValueEdit);
    ASSERT_EQ(::GetFocus(), dialog->ControlWindow(kKfaValueEdit));
    ::SendMessage(dialog->ControlWindow(kKfaValueEdit), EM_SETSEL, 0, -1);
    Type("40");
    EXPECT_EQ(dialog->Control(kKfaValueEdit).text, "40");
    EXPECT_NE(dialog->Cursor().GetValue(), 0.4);
    plat::desktop::Key(VK_RETURN, true);
    plat::desktop::Key(VK_RETURN, false);
    Pump();
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.4, 1e-4);
    EXPECT_EQ(dialog->Control(kKfaValueEdit).text, "+40.00");
    EXPECT_EQ(dialog->Control(kKfaValueSlider).position, 4000);
    // Escape drops what was typed.
    ::SendMessage(dialog->ControlWindow(kKfaValueEdit), EM_SETSEL, 0, -1);
    Type("7");
    plat::desktop::Key(VK_ESCAPE, true);
    plat::desktop::Key(VK_ESCAPE, false);
    Pump();
    EXPECT_NEAR(dialog->Cursor().GetValue(), 0.4, 1e-4);
    EXPECT_EQ(dialog->Control(kKfaValueEdit).text, "+40.00");
    ASSERT_TRUE(::IsWindow(dialog->Window()));  // Escape stayed with the edit
}

}  // namespace kfa_dialog_test

namespace kfa_dialog_ini_test {

using namespace vidcraft::video::keyframes;

class MainWindowOnly : public IKfaHostServices {
public:
    bool GetMainWindowRect(RECT* rect) override {
        *rect = RECT{0, 0, 1600, 900};
        return true;
    }
    void RecordFeatureUse(const char*, const char*) override {}
};

// The placement lives in the program's own settings file.
class KfaPlacementFile : public config_test::ConfigEnvironment {
protected:
    KfaPlacementFile() {
        SetConfigManFactory(&factory);
        SetAppServices(&services);
        SetKfaHostServices(&host);
    }
    ~KfaPlacementFile() override {
        SetKfaHostServices(nullptr);
        SetAppServices(nullptr);
        SetConfigManFactory(nullptr);
    }
    struct Factory : CConfigManFactory {
        CConfigurationManager* GetConfigManager() override { return &manager; }
        CConfigurationManager manager;
    } factory;
    CProgramIniAppServices services;
    MainWindowOnly host;
};

TEST_F(KfaPlacementFile, WindowRectangleIsReadAndWrittenInItsSection) {
    ASSERT_TRUE(WriteKfaSkin(ProgramFolder()));
    const std::string path = factory.manager.GetUserIniPath();
    AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.left", 300, nullptr);
    AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.top", 200, nullptr);
    AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.right", 1005, nullptr);
    AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.bottom", 465, nullptr);
    CKeyFrameAni* dialog = FindKeyFrameAniDialog(nullptr);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->WindowRect().left, 300);
    EXPECT_EQ(dialog->WindowRect().bottom, 465);
    // Nothing attached: every control that acts on an object stays off.
    dialog->OnTimer();
    EXPECT_FALSE(dialog->IsEnabled(kKfaPlay));
    AppServices().WriteIniInt(kKfaPlacementSection, "windowpos.left", 0, nullptr);
    dialog->Destroy();
    factory.manager.Reset();  // written back to the file
    EXPECT_EQ(plat::ProfileGetString(path, "keyframeanimator", "windowpos.left", ""), "300");
    EXPECT_EQ(plat::ProfileGetString(path, "keyframeanimator", "windowpos.right", ""), "1005");
}

}  // namespace kfa_dialog_ini_test

namespace kfa_dialog_time_test {

using namespace vidcraft::video::keyframes;

// Without an installed host the dialog's time text is the program's own
// full time code of the object's project.
TEST(KfaHostServicesDefault, FormatsTheFullTimecodeOfTheProject) {
    ProjektInfo project{};
    project.pi_Periods = 48000;
    project.pi_FrameRate = 25.0;
    project.pi_TimeDisplayFormat = 3;
    EXPECT_EQ(KfaHostServices().FormatTimecodeEx(&project, 48000 * 61 + 1920 * 3, TIME_FULL), "00:01:01:03");
    EXPECT_EQ(KfaHostServices().FormatTimecodeEx(nullptr, 48000, TIME_FULL), "");
}

}  // namespace kfa_dialog_time_test
