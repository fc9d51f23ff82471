/*
 * Builds the trim window from a table of controls and a layout file, and turns clicks, keys and
 * timers into edits. ToggleTrimEditor opens the editor, the controls, the monitors and the window
 * in that order and undoes them when a step fails. Kit callbacks and the key filter meet in Act,
 * which hands over to Step, SelectTab, Navigate or the play functions, and RefreshTrimDisplays
 * writes the results back into the controls. Closing runs through WM_CLOSE into OnCloseHook, which
 * tears everything down. State lives in g_window for the interface thread, while other threads
 * read only the atomic handle.
 */
#include "app/arranger/trim/ui/trim_window.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/arranger/trim/trim_editor.h"
#include "app/arranger/trim/ui/kit_window.h"
#include "app/arranger/trim/ui/trim_monitors.h"
#include "app/arranger/trim/ui/trim_output_windows.h"
#include "app/arranger/trim/ui/trim_rendered_preview.h"
#include "app/arranger/trim_editor_services.h"
#include "app/arranger/trim_window_services.h"
#include "app/arranger/drawing/redraw_entry_points.h"
#include "app/arranger/drawing/view_drawing.h"
#include "app/frame/main_frame_access.h"
#include "app/frame/main_frame_messages.h"
#include "core/log/logger.h"
#include "core/text/string_table.h"
#include "gui/NewStyleMixer/sctrl_paint.h"
#include "gui/NewStyleMixer/sctrl_values.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "core/memory/node_list.h"
#include "model/records/program_settings.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"
#include "platform/afx/app.h"
#include "platform/ui/input_state.h"
#include "platform/ui/messages.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"
#include "platform/ui/window_tree.h"

namespace {

using M = TrimControlMode;

// Selects in MakeControls how a row becomes a control, and in MakeSwitch whether it repeats while
// held and which face colour it gets.
enum class Kind : uint8_t { kNone, kButton, kSmallButton, kStepPair, kRepeat, kPlayGroup, kPlayMember, kScreen, kLabel, kTimeCode, kTab, kCaption };

// One control of the window. A count of 2 means a minus and a plus button under the same id, told
// apart by sub 0 and 1.
struct Row {
    int32_t id;
    int32_t count;
    const char* name;
    M mode;
    Kind kind;
};

// The window's controls in the order they are made.
constexpr Row kRows[] = {
    {101, 1, "CLOSE_BUTTON", M::kBoth, Kind::kSmallButton},
    {100, 1, "CAPTION", M::kBoth, Kind::kCaption},
    {57670, 1, "HELP_BUTTON", M::kBoth, Kind::kSmallButton},
    {200, 2, "CHENDIN_BUTTON", M::kCut, Kind::kStepPair},
    {201, 2, "MOVETRANS_BUTTON", M::kCut, Kind::kStepPair},
    {203, 2, "CHENDTRANS_BUTTON", M::kCut, Kind::kStepPair},
    {207, 2, "MOVECONTSTARTOUT_BUTTON", M::kCut, Kind::kStepPair},
    {204, 2, "MOVECONTOUT_BUTTON", M::kCut, Kind::kStepPair},
    {205, 2, "MOVEOUT_BUTTON", M::kCut, Kind::kStepPair},
    {210, 2, "MOVESINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {211, 2, "MOVECONTSINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {212, 2, "CHSTARTSINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {213, 2, "CHENDSINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {214, 2, "CHFADEINSINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {215, 2, "CHFADEOUTSINGLE_BUTTON", M::kObject, Kind::kStepPair},
    {251, 1, "FRMFOR_BUTTON", M::kBoth, Kind::kRepeat},
    {252, 1, "FRMBCK_BUTTON", M::kBoth, Kind::kRepeat},
    {254, 1, "PLAY_BUTTON", M::kBoth, Kind::kPlayMember},
    {255, 1, "PLAY_FRAMEWISE_BUTTON", M::kBoth, Kind::kPlayMember},
    {256, 1, "PLAY_RENDERED_BUTTON", M::kBoth, Kind::kPlayGroup},
    {300, 1, "LEFT_VIDEO_SCREEN", M::kBoth, Kind::kScreen},
    {350, 1, "RIGHT_VIDEO_SCREEN", M::kBoth, Kind::kScreen},
    {357, 1, "END_INFRAME_DIFF", M::kCut, Kind::kLabel},
    {358, 1, "END_INFRAME_POS", M::kCut, Kind::kTimeCode},
    {359, 1, "START_OUTFRAME_DIFF", M::kCut, Kind::kLabel},
    {360, 1, "START_OUTFRAME_POS", M::kCut, Kind::kTimeCode},
    {361, 1, "IN_OBJECT_NAME", M::kCut, Kind::kLabel},
    {362, 1, "OUT_OBJECT_NAME", M::kCut, Kind::kLabel},
    {363, 1, "CF_LENGTH", M::kCut, Kind::kLabel},
    {364, 1, "OBJECT_DIFF", M::kCut, Kind::kLabel},
    {365, 1, "OUT_OBJECT_DIFF", M::kCut, Kind::kLabel},
    {366, 1, "OUT_OBJECT_POS", M::kCut, Kind::kTimeCode},
    {367, 1, "STARTOBJECT_DIFF", M::kObject, Kind::kLabel},
    {368, 1, "STARTOBJECT_POS", M::kObject, Kind::kTimeCode},
    {369, 1, "ENDOBJECT_DIFF", M::kObject, Kind::kLabel},
    {370, 1, "ENDOBJECT_POS", M::kObject, Kind::kTimeCode},
    {371, 1, "VIPPOSOBJ_DIFF", M::kObject, Kind::kLabel},
    {372, 1, "VIPPOSOBJ_POS", M::kObject, Kind::kTimeCode},
    {373, 1, "CONTPOSOBJ_DIFF", M::kObject, Kind::kLabel},
    {374, 1, "OBJECTNAME", M::kObject, Kind::kLabel},
    {375, 1, "OBJ_FADEINLEN", M::kObject, Kind::kLabel},
    {376, 1, "OBJ_FADEOUTLEN", M::kObject, Kind::kLabel},
    {377, 1, "INTAB_FADESTART", M::kBoth, Kind::kTab},
    {378, 1, "INTAB_LASTFRAME", M::kBoth, Kind::kTab},
    {379, 1, "OUTTAB_FIRSTFRAME", M::kBoth, Kind::kTab},
    {380, 1, "OUTTAB_FADEEND", M::kBoth, Kind::kTab},
    {381, 1, "TRANSITIONTYPE", M::kCut, Kind::kButton},
    {382, 1, "MOVETO_PREV_CUT", M::kBoth, Kind::kRepeat},
    {383, 1, "MOVETO_PREV_OBJECT", M::kBoth, Kind::kRepeat},
    {384, 1, "MOVETO_NEXT_CUT", M::kBoth, Kind::kRepeat},
    {385, 1, "MOVETO_NEXT_OBJECT", M::kBoth, Kind::kRepeat},
    {386, 1, "OK_BUTTON", M::kBoth, Kind::kSmallButton},
    {387, 1, "CLOSE2_BUTTON", M::kBoth, Kind::kSmallButton},
};
constexpr size_t kRowCount = sizeof kRows / sizeof kRows[0];

TrimControlRow g_table[kRowCount];
// Static because the window descriptor keeps a pointer to these names for as long as the window
// lives.
KitControlName g_names[kRowCount];
bool g_tableMade = false;

// Splits kRows into the name list the layout reader takes and the table handed out by
// TrimControlTable. Done once, as the rows are constant.
void MakeTable() {
    if (g_tableMade) return;
    for (size_t i = 0; i < kRowCount; ++i) {
        g_names[i] = KitControlName{kRows[i].id, kRows[i].count, kRows[i].name};
        g_table[i] = TrimControlRow{g_names[i], kRows[i].mode};
    }
    g_tableMade = true;
}

// The key table: the cut trimmer's rows, the object trimmer's, then those of both.
struct KeyRow {
    int key;
    int32_t id;
    int32_t sub;  // -1: any
    M mode;
};
// The order matters: FindKey skips the first twelve rows by index in the object trimmer. The same
// letter may stand in both groups, so X changes the cut's id 200 there and the object's id 212
// here.
constexpr KeyRow kKeys[] = {
    {'X', 200, 0, M::kCut}, {'C', 200, 1, M::kCut}, {'U', 201, 0, M::kCut}, {'I', 201, 1, M::kCut},
    {'E', 203, 0, M::kCut}, {'R', 203, 1, M::kCut}, {'N', 207, 0, M::kCut}, {'M', 207, 1, M::kCut},
    {'J', 204, 0, M::kCut}, {'K', 204, 1, M::kCut}, {'V', 205, 0, M::kCut}, {'B', 205, 1, M::kCut},
    {'V', 210, 0, M::kObject}, {'B', 210, 1, M::kObject}, {'J', 211, 0, M::kObject}, {'K', 211, 1, M::kObject},
    {'X', 212, 0, M::kObject}, {'C', 212, 1, M::kObject}, {'N', 213, 0, M::kObject}, {'M', 213, 1, M::kObject},
    {'E', 214, 0, M::kObject}, {'R', 214, 1, M::kObject}, {'U', 215, 0, M::kObject}, {'I', 215, 1, M::kObject},
    {VK_ESCAPE, 101, -1, M::kBoth}, {VK_F1, 57670, -1, M::kBoth}, {VK_UP, 251, -1, M::kBoth},
    {VK_DOWN, 252, -1, M::kBoth}, {VK_SPACE, 254, -1, M::kBoth}, {'F', 255, -1, M::kBoth},
    {'D', 256, -1, M::kBoth}, {'1', 377, -1, M::kBoth}, {'2', 378, -1, M::kBoth}, {'3', 379, -1, M::kBoth},
    {'4', 380, -1, M::kBoth}, {VK_TAB, 381, -1, M::kBoth}, {VK_INSERT, 382, -1, M::kBoth},
    {VK_DELETE, 383, -1, M::kBoth}, {VK_PRIOR, 384, -1, M::kBoth}, {VK_NEXT, 385, -1, M::kBoth},
    {VK_RETURN, 386, -1, M::kBoth},
};
constexpr int kKeyCount = static_cast<int>(sizeof kKeys / sizeof kKeys[0]);
// Stops the build when a row is added or removed, as a reminder that the grouping by index has to
// be kept.
static_assert(kKeyCount == 41);

// The window's state.
struct TrimWindowState {
    // Holds the kit's view of the window: its handle, its control tree and the hooks. A null
    // window here means that the trim window is closed.
    KitWindowDescriptor descriptor;
    std::unique_ptr<CTrimMonitors> monitors;
    // Owner windows this window disabled itself, innermost first, at most eight. Owners that were
    // already disabled are not recorded and so are not enabled later.
    HWND disabledOwners[8] = {};
    int ownerCount = 0;
    // Index into kKeys of the key being repeated, -1 when none is held.
    int heldKey = -1;
    bool installed = false;
    // True from the moment EndWindow closes the editor until the window is gone. It keeps
    // OnCloseHook from closing the editor a second time with a different outcome, and new key
    // repeats from starting.
    bool closing = false;
};
TrimWindowState g_window;
// The window for other threads: set when it is shown, cleared before it goes.
std::atomic<HWND> g_windowAnyThread{nullptr};

// The help topic of the cut trimmer's command.
constexpr DWORD_PTR kTrimHelpTopic = 98938;

constexpr COLORREF kButtonFace = 0x5A4A3C;
constexpr COLORREF kTabFace = 0x3C3C3C;
constexpr COLORREF kLabelText = 0xE6E6E6;
constexpr COLORREF kWindowKey = 0x96FFFF;

CTrimEditor* Editor() { return CurrentTrimEditor(); }
bool IsCutMode() { return Editor() != nullptr && Editor()->GetMode() > 1; }

// A row for one mode matches when its being a cut row agrees with the window being at a cut: an
// object row gives false == false in the object trimmer and is made.
bool RowApplies(M mode, bool cut) { return mode == M::kBoth || (mode == M::kCut) == cut; }

// Makes the window act modally over its chain of owners. Enabling sets the count back to 0, so the
// several closing paths may each call it and only the first has an effect.
void EnableOwners(bool enable) {
    if (enable) {
        // Enables the outermost owner first. IsWindow skips owners that have been destroyed in the
        // meantime.
        for (int i = g_window.ownerCount - 1; i >= 0; --i)
            if (g_window.disabledOwners[i] != nullptr && IsWindow(g_window.disabledOwners[i]))
                EnableWindow(g_window.disabledOwners[i], TRUE);
        g_window.ownerCount = 0;
        return;
    }
    g_window.ownerCount = 0;
    for (HWND o = GetWindow(g_window.descriptor.window, GW_OWNER); o != nullptr && g_window.ownerCount < 8;
         o = GetWindow(o, GW_OWNER)) {
        if (!IsWindowEnabled(o)) continue;
        EnableWindow(o, FALSE);
        g_window.disabledOwners[g_window.ownerCount++] = o;
    }
}

// Safe to call with no key held: it then leaves the timer alone.
void StopHeldKey() {
    if (g_window.heldKey < 0) return;
    g_window.heldKey = -1;
    if (g_window.descriptor.window != nullptr) KillTimer(g_window.descriptor.window, kTrimKeyTimer);
}

// ---- actions ----

int32_t StepFrames(int32_t sub, bool reversed) {
    const int32_t size = GetKeyState(VK_CONTROL) < 0 ? 5 : 1;
    // The reversed flag swaps the meaning of the two buttons. Without it sub 1 is plus and sub 0
    // is minus, so minus with Ctrl held gives -5 frames.
    const bool plus = (sub == 1) != reversed;
    return plus ? size : -size;
}

void NotYet(const char* what) {
    TraceLine("Trim window: %s is not available in this build\n", what);
}

// Translates a step button into the editor's call for it, measured in frames. An id outside the
// list returns before any redraw, which makes this a harmless default for Act.
void Step(int32_t id, int32_t sub) {
    CTrimEditor* e = Editor();
    if (e == nullptr) return;
    switch (id) {
        case kTrimChangeEndIn: e->ChangeEndIn(StepFrames(sub, false)); break;
        case kTrimMoveTransition: e->MoveTransition(StepFrames(sub, false)); break;
        case kTrimChangeTransitionLength: e->ChangeTransitionLength(StepFrames(sub, false)); break;
        case kTrimMoveOut: e->MoveOut(StepFrames(sub, false)); break;
        case kTrimMoveSingle: e->MoveSingle(StepFrames(sub, false)); break;
        case kTrimChangeStartSingle: e->ChangeSingleStart(StepFrames(sub, false)); break;
        case kTrimChangeEndSingle: e->ChangeSingleEnd(StepFrames(sub, false)); break;
        case kTrimMoveContentStartOut: e->MoveOutContent(StepFrames(sub, false), true); break;
        case kTrimMoveContentOut: e->MoveOutContent(StepFrames(sub, false), false); break;
        case kTrimMoveContentSingle: e->MoveSingleContent(StepFrames(sub, false)); break;
        case kTrimFadeInSingle: e->ChangeSingleFadeIn(StepFrames(sub, false)); break;
        case kTrimFadeOutSingle: e->ChangeSingleFadeOut(StepFrames(sub, false)); break;
        default: return;
    }
    // The arrangement shows the step at once.
    if (e->Project() != nullptr) DrawInvalidatedTracks(e->Project());
    RefreshTrimDisplays();
}

// Chooses which of a monitor's two places is shown. The dirty flag is raised only on a real
// change, while the buttons are set in any case so that a press on the active tab leaves it
// pressed.
void SelectTab(int32_t id) {
    CTrimMonitors* m = g_window.monitors.get();
    if (m == nullptr) return;
    const bool left = id == kTrimInTabFadeStart || id == kTrimInTabLastFrame;
    TrimMonitorOptions& o = left ? m->left : m->right;
    const int32_t option = (id == kTrimInTabFadeStart || id == kTrimOutTabFirstFrame) ? 0 : 1;
    if (o.option != option) (left ? m->leftDirty : m->rightDirty) = true;
    o.option = option;
    const int32_t first = left ? kTrimInTabFadeStart : kTrimOutTabFirstFrame;
    // Relies on the two tabs of a monitor having consecutive ids, so that the offset from the
    // first one is the option number.
    for (int32_t tab = first; tab <= first + 1; ++tab)
        if (SctrlControl* c = SctrlFindById(g_window.descriptor.root, tab, -1, -1)) {
            c->value = tab - first == option ? 1 : 0;
            SctrlInvalidate(c);
        }
    RefreshTrimDisplays();
}

// ---- navigation ----

constexpr UINT kTrimMessageRebuild = WM_USER + 532;

// The cast requires the list node to be the first thing in a PlayListEntry.
PlayListEntry* PrevOnTrack(PlayListEntry* o) {
    return reinterpret_cast<PlayListEntry*>(ListPrev(reinterpret_cast<ListNode*>(o)));
}
// Marks the object that a transition puts on the track between its two neighbours. Navigation must
// not stop on it.
bool IsTransitionObject(const PlayListEntry* o) { return o != nullptr && (o->ple_Flags2 & PLE2_LINKED_PART) != 0; }
// The object before (after) on the track, one transition object skipped.
PlayListEntry* Before(PlayListEntry* o) {
    // Only a single transition object is stepped over. The result is null at the front of the
    // track.
    PlayListEntry* p = o != nullptr ? PrevOnTrack(o) : nullptr;
    return IsTransitionObject(p) ? PrevOnTrack(p) : p;
}
PlayListEntry* After(PlayListEntry* o) {
    PlayListEntry* n = o != nullptr ? ListNextAs(o) : nullptr;
    return IsTransitionObject(n) ? ListNextAs(n) : n;
}
// A cut lies before the object when the object before it on its track reaches it.
bool HasCutBefore(PlayListEntry* o) {
    // Touching counts as a cut and a gap does not: with a predecessor ending at 48000, an object
    // starting at 48000 or 47000 has a cut and one starting at 48001 has none.
    PlayListEntry* p = Before(o);
    return o != nullptr && !IsTransitionObject(o) && p != nullptr && p->ple_EndZeit >= o->ple_StartZeit;
}

// The object the window is on: the successor at a cut, the object itself otherwise.
PlayListEntry* Lead() {
    CTrimEditor* e = Editor();
    if (e == nullptr) return nullptr;
    if (const TransitionInfoStruct* t = e->Transition()) return t->b;
    return e->Object();
}

// The changes so far become one undo step with a new restore point; the
// editor takes the new target in the same window. A target it refuses
// leaves the window as it was.
void MoveTo(PlayListEntry* target, int32_t command) {
    // Commits and takes the snapshot before the selection and the target change, so the finished
    // edits and the new ones end up in separate undo steps.
    CTrimEditor* e = Editor();
    if (e == nullptr || target == nullptr) return;
    ProjektInfo* pi = e->Project();
    e->CommitChanges();
    e->TakeUndoSnapshot();
    // Clears the selection on every track, so that the target is the only selected object
    // afterwards.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
    target->ple_Flags |= PLE_SELECTED;
    MarkSelectionChangesForRedraw(pi);
    // The controls are made anew once the kit has finished with the press
    // that got here (its control belongs to the tree being replaced).
    if (RetargetTrimEditor(command, target, true)) PostMessage(g_window.descriptor.window, kTrimMessageRebuild, 0, 0);
}

// Walks along the track of the current object and stops at the first match. Without a match
// nothing is committed and the window stays where it is.
void Navigate(int32_t id) {
    PlayListEntry* lead = Lead();
    if (lead == nullptr) return;
    const bool cut = IsCutMode();
    PlayListEntry* target = nullptr;
    switch (id) {
        case kTrimPrevCut:
            // At a cut the lead is the successor, whose own cut is the current one, so the search
            // starts one object earlier. In the object trimmer the cut directly before the object
            // is already the previous one.
            for (PlayListEntry* o = cut ? Before(lead) : lead; o != nullptr && target == nullptr; o = Before(o))
                if (HasCutBefore(o)) target = o;
            if (target != nullptr) MoveTo(target, kCommandCutTrimmer);
            return;
        case kTrimNextCut:
            // Starts behind the lead in both modes. Each object is tested for a cut before it, so
            // the successor of the cut becomes the target.
            for (PlayListEntry* o = After(lead); o != nullptr && target == nullptr; o = After(o))
                if (HasCutBefore(o)) target = o;
            if (target != nullptr) MoveTo(target, kCommandCutTrimmer);
            return;
        case kTrimPrevObject:
            target = Before(lead);
            if (target != nullptr) MoveTo(target, kCommandObjectTrimmer);
            return;
        case kTrimNextObject:
            // At a cut the next object is the successor itself, and the previous one, found by
            // Before(lead) above, is the predecessor.
            target = cut ? lead : After(lead);
            if (target != nullptr) MoveTo(target, kCommandObjectTrimmer);
            return;
        default: return;
    }
}

// The common end of clicks, Ctrl clicks, keys and repeats. One-time actions ignore a repeat,
// otherwise a held button could toggle play again and again. Stepping and navigation accept it.
// Ids not named here go to Step.
void Act(int32_t id, int32_t sub, bool repeat) {
    switch (id) {
        case kTrimOkButton: if (!repeat) CommitAndCloseTrimWindow(); return;
        case kTrimCloseButton: case kTrimClose2Button: if (!repeat) RollBackAndCloseTrimWindow(); return;
        case kTrimHelpButton:
            // The application's help entry clears the request (ResetTrimEditorHelpState).
            if (!repeat && Editor() != nullptr) {
                Editor()->helpPending = true;
                if (CWinApp* app = AfxGetApp()) app->WinHelp(kTrimHelpTopic, HELP_CONTEXT);
                else TraceLine("Trim window: no application to open help topic %u\n", static_cast<unsigned>(kTrimHelpTopic));
            }
            return;
        case kTrimFrameForward: StepTrimFrame(true); RefreshTrimDisplays(); return;
        case kTrimFrameBack: StepTrimFrame(false); RefreshTrimDisplays(); return;
        case kTrimPlay: if (!repeat) PressTrimPlayButton(0); return;
        case kTrimPlayFramewise: if (!repeat) PressTrimPlayButton(1); return;
        case kTrimPlayRendered: if (!repeat) PressTrimPlayButton(2); return;
        case kTrimInTabFadeStart: case kTrimInTabLastFrame: case kTrimOutTabFirstFrame: case kTrimOutTabFadeEnd:
            if (!repeat) SelectTab(id);
            return;
        case kTrimTransitionType: if (!repeat) NotYet("the transitions menu"); return;
        case kTrimPrevCut: case kTrimPrevObject: case kTrimNextCut: case kTrimNextObject: Navigate(id); return;
        default: Step(id, sub); return;
    }
}

// The kit's callbacks: a press reports value 1, a held button repeats.
void OnValue(SctrlControl* c, void*, int32_t sub1, int32_t, float value) {
    // A callback with value 0 is dropped, so that one click does not act twice.
    if (value != 0) Act(c->id, sub1, false);
}
void OnRepeat(SctrlControl* c, void*, int32_t sub1, int32_t, float) { Act(c->id, sub1, true); }

void DrawScreen(SctrlControl* c, HDC dc) {
    CTrimEditor* e = Editor();
    CTrimMonitors* m = g_window.monitors.get();
    if (e == nullptr || m == nullptr) return;
    // Passes the rectangle in client pixels from TrimMonitorRect, because Draw works on the device
    // context and knows nothing of the kit's zoom.
    m->Draw(*e, dc, TrimMonitorRect(c->id == kTrimLeftScreen), c->id == kTrimLeftScreen);
}

// ---- controls ----

SctrlControl* MakeSwitch(SctrlPanel* root, const Row& row, int32_t sub, const char* label, bool small) {
    // A starting size only. CreateTrimControls applies the layout file after all controls exist.
    SctrlControl* c = SctrlCreate(root, SCTRL_SWITCH, small ? 360 : 160, small ? 4 : 31, small ? 14 : 49, small ? 14 : 29);
    if (c == nullptr) return nullptr;
    // Only pairs carry a sub number. Single controls get 0xFFFF, and lookups that do not care
    // about it pass -1.
    SctrlSetId(c, row.id, row.count > 1 ? sub : 0xFFFF, 0);
    SctrlSwitch* s = SctrlAsSwitch(c);
    s->switchStyle = SCTRL_SWITCH_MOMENTARY;
    // Only step pairs, frame steps and navigation repeat while held. The style bit and the
    // callback are set together from this one value.
    const bool repeats = row.kind == Kind::kStepPair || row.kind == Kind::kRepeat;
    if (repeats) s->switchStyle |= SCTRL_SWITCH_REPEAT;
    c->style |= SCTRL_STYLE_FRAME | SCTRL_STYLE_LABEL_CENTRED | SCTRL_STYLE_NO_FOCUS;
    c->colours[1] = row.kind == Kind::kTab ? kTabFace : kButtonFace;
    c->textColour = kLabelText;
    c->valueCallback = &OnValue;
    c->repeatCallback = repeats ? &OnRepeat : nullptr;
    SctrlSetLabel(c, label, -1, -1);
    return c;
}

const char* StepLabel(int32_t sub) { return sub == 0 ? "-" : "+"; }

void MakeLabel(SctrlPanel* root, const Row& row, const char* text) {
    SctrlControl* c = SctrlCreate(root, SCTRL_PICTURE, 160, 31, 49, 29);
    if (c == nullptr) return;
    SctrlSetId(c, row.id, 0xFFFF, 0);
    c->style |= SCTRL_STYLE_LABEL_CENTRED;
    c->textColour = kLabelText;
    SctrlSetLabel(c, text, -1, -1);
}

// Makes the rows of the current mode in table order. The controls of the other mode do not exist
// at all, so a lookup for them returns null and the refresh and press functions have to allow for
// that.
void MakeControls(SctrlPanel* root, bool cut) {
    for (const Row& row : kRows) {
        if (!RowApplies(row.mode, cut)) continue;
        switch (row.kind) {
            case Kind::kButton: MakeSwitch(root, row, 0, row.name, false); break;
            case Kind::kSmallButton: MakeSwitch(root, row, 0, "", true); break;
            case Kind::kRepeat: MakeSwitch(root, row, 0, "", false); break;
            case Kind::kStepPair:
                MakeSwitch(root, row, 0, StepLabel(0), false);
                MakeSwitch(root, row, 1, StepLabel(1), false);
                break;
            case Kind::kPlayGroup:
                // The play button row makes all three.
                for (const Row& member : kRows)
                    if (member.id >= kTrimPlay && member.id <= kTrimPlayRendered) MakeSwitch(root, member, 0, "", false);
                break;
            // Skipped because the kPlayGroup row makes all three buttons; making them here as well
            // would give duplicates.
            case Kind::kPlayMember: break;
            case Kind::kScreen: {
                const bool left = row.id == kTrimLeftScreen;
                // Made with a design size of 320 x 240, the right one starting one unit after the
                // left. The drawing itself comes from DrawScreen.
                SctrlControl* c = SctrlCreate(root, SCTRL_OWNER_DRAWN, left ? 0 : 321, 0, 320, 240);
                if (c == nullptr) break;
                SctrlSetId(c, row.id, 0xFFFF, 0);
                static_cast<SctrlOwnerDrawn*>(c)->draw = &DrawScreen;
                break;
            }
            case Kind::kLabel: MakeLabel(root, row, "0"); break;
            case Kind::kTimeCode: MakeLabel(root, row, "00:00:00:00"); break;
            case Kind::kTab: {
                // The tab texts: cut trimmer left "Start fade out"/"Last frame", right
                // "First frame"/"End fade-in"; the object trimmer the other way round.
                const bool leftTab = row.id == kTrimInTabFadeStart || row.id == kTrimInTabLastFrame;
                const bool first = row.id == kTrimInTabFadeStart || row.id == kTrimOutTabFirstFrame;
                // The two text pairs are chosen by whether side and mode agree. The left tabs at a
                // cut and the right tabs of one object use 3304 and 3305, the other two cases 3306
                // and 3307.
                const long text = (leftTab == cut) ? (first ? 3304 : 3305) : (first ? 3306 : 3307);
                SctrlControl* c = MakeSwitch(root, row, 0, LoadStringLogged(text).c_str(), false);
                // Replaces the whole style that MakeSwitch set, which is possible here because a
                // tab has no repeat bit to lose.
                if (c != nullptr) SctrlAsSwitch(c)->switchStyle = SCTRL_SWITCH_MOMENTARY | SCTRL_SWITCH_KEEP;
                break;
            }
            case Kind::kCaption: {
                SctrlControl* c = SctrlCreate(root, SCTRL_WINDOW_MOVER, 0, 0, 10, 10);
                if (c != nullptr) SctrlSetId(c, row.id, 0xFFFF, 0);
                break;
            }
            case Kind::kNone: break;
        }
    }
}

void FreeRoot() {
    SctrlPanel* root = g_window.descriptor.root;
    if (root == nullptr) return;
    // The descriptor lets go of the tree before it is destroyed, so the window does not keep
    // pointing at freed controls.
    DetachWindowDescriptor(&g_window.descriptor);
    SctrlDestroy(root);
}

// ---- hooks ----

bool OnCloseHook(KitWindowDescriptor& d) {
    // The window's own close (its system menu): the changes stay, as one undo step.
    StopHeldKey();
    // When EndWindow started the close, the editor has already been closed with the user's choice.
    // Only a direct close arrives here with the editor still open.
    if (!g_window.closing && IsTrimEditorOpen()) CloseTrimEditor(true);
    EnableOwners(true);
    if (d.window != nullptr) {
        RECT r{};
        // Read while the window still exists. PlaceWindow uses the stored edges the next time the
        // window opens.
        GetWindowRect(d.window, &r);
        ProgramSettingsAccess settings;
        settings->TrimEditorWindowLeft = r.left;
        settings->TrimEditorWindowTop = r.top;
        settings->TrimEditorWindowRight = r.right;
        settings->TrimEditorWindowBottom = r.bottom;
    }
    // Copied because FreeRoot detaches the descriptor, and the handle is still needed for
    // DestroyWindow below.
    HWND window = d.window;
    // Cleared first, so that other threads stop posting positions before the monitors and the
    // window go. The current-monitors pointer follows for the same reason on this thread.
    g_windowAnyThread.store(nullptr);
    SetCurrentTrimMonitors(nullptr);
    FreeRoot();
    g_window.monitors.reset();
    if (window != nullptr) DestroyWindow(window);
    SctrlDeleteBuffer();
    g_window.closing = false;
    return true;
}

// Repeats the held key's action for as long as the key is down.
void OnTimerHook(KitWindowDescriptor&, uintptr_t id) {
    if (id != kTrimKeyTimer || g_window.heldKey < 0) return;
    const KeyRow& k = kKeys[g_window.heldKey];
    // Either key state counts as held. When both say it is up, the repeat ends here even if no
    // key-up message ever reached the filter.
    if (GetAsyncKeyState(k.key) < 0 || GetKeyState(k.key) < 0) {
        // A row with sub -1 has a single button, for which Act is given 0.
        Act(k.id, k.sub < 0 ? 0 : k.sub, true);
        return;
    }
    StopHeldKey();
}

// Stretches the design to the client area: a root 640 units wide in a client area of 960 pixels
// gets a zoomX of 1.5. Width and height scale independently. Roots without a size are skipped,
// which avoids a division by zero.
void OnSizeHook(KitWindowDescriptor& d, int32_t width, int32_t height) {
    SctrlPanel* root = d.root;
    if (root == nullptr || root->width <= 0 || root->height <= 0) return;
    root->zoomMode = 3;
    root->zoomX = static_cast<double>(width) / root->width;
    root->zoomY = static_cast<double>(height) / root->height;
    root->layerFlags |= SCTRL_LAYER_BACKGROUND_CHANGED;
}

// The kit keeps Ctrl with a click for itself (it presses nothing): a step
// button clicked with Ctrl steps five frames here.
bool OnPreHook(KitWindowDescriptor& d, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_LBUTTONDOWN || (wParam & MK_CONTROL) == 0 || d.root == nullptr) return false;
    SctrlPanel* root = d.root;
    const double zx = root->zoomMode == 3 && root->zoomX > 0.01 ? root->zoomX : 1.0;
    const double zy = root->zoomMode == 3 && root->zoomY > 0.01 ? root->zoomY : 1.0;
    // The inverse of TrimMonitorRect: client x 300 at a zoom of 1.5 is 200 units from the root's
    // left. The int16_t cast keeps the sign of the packed coordinate.
    const auto x = static_cast<int32_t>(static_cast<int16_t>(lParam & 0xFFFF) / zx) + root->left;
    const auto y = static_cast<int32_t>(static_cast<int16_t>((lParam >> 16) & 0xFFFF) / zy) + root->top;
    for (SctrlControl* c = SctrlFirstChild(root); c != nullptr; c = SctrlNextSibling(c)) {
        // The id range covers the step buttons only. Ctrl clicks elsewhere return false and are
        // left to the kit.
        if (c->id < kTrimChangeEndIn || c->id > kTrimFadeOutSingle || !SctrlHitTest(c, x, y)) continue;
        Act(c->id, c->sub1, false);
        return true;
    }
    return false;
}

// A position the video engine handed: the left monitor shows it.
bool OnUserHook(KitWindowDescriptor&, UINT message, WPARAM wParam, LPARAM) {
    // Posted by MoveTo. By the time it arrives, the press that caused it has returned and its
    // control may be destroyed.
    if (message == kTrimMessageRebuild) {
        RebuildTrimControls();
        return true;
    }
    if (message != kTrimMessageShowPosition) return false;
    CTrimEditor* e = Editor();
    CTrimMonitors* m = g_window.monitors.get();
    // Still reported as handled, since the message belongs to this window even when it arrives
    // after the editor or the monitors are gone.
    if (e == nullptr || m == nullptr) return true;
    const auto position = static_cast<int32_t>(static_cast<uint32_t>(wParam));
    ShowPositionInTrimMonitor(*e, position);
    m->ShowPosition(position);
    const RECT r = TrimMonitorRect(true);
    // Only the left rectangle is repainted, without erasing, which avoids flicker between frames.
    // The paint reaches Draw, which uses the position just set.
    InvalidateRect(g_window.descriptor.window, &r, FALSE);
    return true;
}

// The first matching row of the current mode wins. J is found as row 204 at a cut and as row 211
// in the object trimmer. Returns -1 for a key without a row.
int FindKey(int key, bool cut) {
    for (int i = 0; i < kKeyCount; ++i) {
        if (!cut && i < 12) continue;
        if (cut && kKeys[i].mode == M::kObject) continue;
        if (kKeys[i].key == key) return i;
    }
    return -1;
}

// ---- the seams the program reaches the window by ----

class TrimWindowKeys final : public ITrimEditorServices {
public:
    bool HandleTrimEditorKeys(MSG* msg) override { return TrimWindowKeyFilter(msg); }
};
TrimWindowKeys g_keys;

bool RetargetThroughWindow(WPARAM wParam, LPARAM lParam) {
    // The reference flag travels in the same wParam and is masked off for the comparison, but the
    // full value is passed on.
    const auto command = static_cast<int32_t>(wParam & ~kRetargetRecordReferences);
    if (command != kCommandCutTrimmer && command != kCommandObjectTrimmer) return false;
    if (OnRetargetTrimEditorMessage(wParam, lParam)) RebuildTrimControls();
    // True for both trimmer commands, also when the editor refused the target; the controls are
    // then left as they are.
    return true;
}

class TrimWindowAnswers final : public ITrimWindowServices {
public:
    ObjectToolAnswer OpenTrimWindow(ProjektInfo* pi, PlayListEntry* object, int32_t command) override {
        return ToggleTrimEditor(pi, object, command);
    }
    bool IsTrimWindowOpen() override { return ::IsTrimWindowOpen(); }
};
TrimWindowAnswers g_answers;

// Uses the stored rectangle, or else the main window's corner with the size the window was created
// with, and then makes the result fit the screen.
void PlaceWindow(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    int32_t left = r.left, top = r.top, width = r.right - r.left, height = r.bottom - r.top;
    {
        ProgramSettingsAccess s;
        // An edge of -1 means that nothing is stored. An empty or inverted rectangle is refused as
        // well, so the width and height below are positive.
        if (s->TrimEditorWindowLeft != -1 && s->TrimEditorWindowTop != -1 && s->TrimEditorWindowRight != -1 &&
            s->TrimEditorWindowBottom != -1 && s->TrimEditorWindowRight > s->TrimEditorWindowLeft &&
            s->TrimEditorWindowBottom > s->TrimEditorWindowTop) {
            left = s->TrimEditorWindowLeft;
            top = s->TrimEditorWindowTop;
            width = s->TrimEditorWindowRight - left;
            height = s->TrimEditorWindowBottom - top;
        } else if (HWND main = GetMainFrameHwnd()) {
            RECT m{};
            GetWindowRect(main, &m);
            left = m.left;
            top = m.top;
        }
    }
    const RECT screen = GetScreenRect();
    const int32_t sw = screen.right - screen.left, sh = screen.bottom - screen.top;
    if (sw > 0 && sh > 0) {
        if (width > sw) {
            // Shrinks the other side in proportion: 2400 x 1200 on a screen of 1920 x 1080 becomes
            // 1920 x 960. The product is widened to 64 bits before the division.
            height = static_cast<int32_t>(static_cast<int64_t>(height) * sw / width);
            width = sw;
        }
        if (height > sh) {
            width = static_cast<int32_t>(static_cast<int64_t>(width) * sh / height);
            height = sh;
        }
        // The size already fits the screen at this point, so moving the window in from one edge
        // cannot push it out at the opposite one.
        if (left < screen.left) left = screen.left;
        if (left + width > screen.right) left = screen.right - width;
        if (top < screen.top) top = screen.top;
        if (top + height > screen.bottom) top = screen.bottom - height;
    }
    MoveWindow(hwnd, left, top, width, height, TRUE);
}

}  // namespace

// Fills the table on first use, so it can be asked for before a window has ever been opened.
const TrimControlRow* TrimControlTable(size_t* rows) {
    MakeTable();
    if (rows != nullptr) *rows = kRowCount;
    return g_table;
}

bool IsTrimWindowOpen() { return g_window.descriptor.window != nullptr; }
// Reads the atomic handle, which is set only after the window is shown. During opening this can
// still be false while IsTrimWindowOpen is already true.
bool IsTrimWindowOpenAnyThread() { return g_windowAnyThread.load() != nullptr; }
HWND TrimWindowHandleAnyThread() { return g_windowAnyThread.load(); }
HWND TrimWindowHandle() { return g_window.descriptor.window; }
SctrlPanel* TrimWindowRoot() { return g_window.descriptor.root; }

// Replaces the whole control tree for a mode and fills in the descriptor. The old tree is freed
// first, so after a failure the window has no controls, and the functions that use the root check
// it for null.
bool CreateTrimControls(int32_t mode) {
    MakeTable();
    FreeRoot();
    auto* root = static_cast<SctrlPanel*>(SctrlAlloc(SCTRL_PANEL));
    if (root == nullptr) return false;
    SctrlInit(root, SCTRL_PANEL, 0, 0, 10, 10);
    root->panel = root;
    root->zoomMode = 3;
    root->defaultTextColour = kLabelText;
    root->colours[1] = kWindowKey;
    root->panelFlags2 |= SCTRL_PANEL2_NO_BITMAPS;
    // Every mode but 1 is treated as a cut. Mode 0, no target, must not get here, which is why
    // RebuildTrimControls turns it away.
    const bool cut = mode != 1;
    MakeControls(root, cut);
    KitLayout layout;
    // A negative result means that the layout could not be applied. The new tree is not attached
    // to the descriptor yet, so it is destroyed directly instead of through FreeRoot.
    if (ApplyKitLayoutFile(root, cut ? kTrimLayoutFile : kTrimSingleLayoutFile, g_names, kRowCount, {}, &layout) < 0) {
        SctrlDestroy(root);
        return false;
    }
    // The caption spans the window when the layout asks for one.
    if (layout.caption)
        if (SctrlControl* caption = SctrlFindById(root, kTrimCaption, -1, -1)) {
            // Edges and sizes are stored separately in a control and have to be changed together.
            caption->left = root->left, caption->top = root->top;
            caption->right = root->right, caption->width = root->width;
            caption->bottom = root->top + 14, caption->height = 14;
        }
    // Attached only once the tree is complete. The table and hooks are set again each time,
    // because FreeRoot has detached the descriptor before a rebuild.
    AttachWindowDescriptor(&g_window.descriptor, 1, root);
    g_window.descriptor.keyRepeatPeriod = kTrimKeyRepeatMs;
    g_window.descriptor.table = g_names;
    g_window.descriptor.rows = kRowCount;
    g_window.descriptor.close = &OnCloseHook;
    g_window.descriptor.timer = &OnTimerHook;
    g_window.descriptor.size = &OnSizeHook;
    g_window.descriptor.user = &OnUserHook;
    g_window.descriptor.pre = &OnPreHook;
    return true;
}

// Opens the window, or closes it when it is already open, whatever object and command are given.
// Each failure after the editor has opened closes it again without keeping changes.
ObjectToolAnswer ToggleTrimEditor(ProjektInfo* pi, PlayListEntry* object, int32_t command) {
    if (IsTrimWindowOpen()) {
        CloseTrimWindow();
        return ObjectToolAnswer::kDone;
    }
    if (command != kCommandCutTrimmer && command != kCommandObjectTrimmer) return ObjectToolAnswer::kRefused;
    if (pi == nullptr || object == nullptr) return ObjectToolAnswer::kRefused;
    if (OpenTrimEditor(pi, object, command) != TrimOpenResult::kOpened) return ObjectToolAnswer::kRefused;
    CTrimEditor* editor = Editor();
    // Only the trimmed object stays selected.
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si))
        for (auto* o = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); o != nullptr; o = ListNextAs(o))
            o->ple_Flags &= ~PLE_SELECTED;
    object->ple_Flags |= PLE_SELECTED;
    MarkSelectionChangesForRedraw(pi);
    if (!CreateTrimControls(editor->GetMode())) {
        CloseTrimEditor(false);
        TraceLine("Trim window: no layout file for the window\n");
        return ObjectToolAnswer::kNotAvailable;
    }
    // The monitors must be ready before the window is created, because painting a screen control
    // goes straight to them.
    g_window.monitors = std::make_unique<CTrimMonitors>();
    g_window.monitors->ResetOptions(*editor);
    g_window.monitors->AttachPlayback(*editor);
    SetCurrentTrimMonitors(g_window.monitors.get());
    HWND hwnd = CreateMixerKitWindow(&g_window.descriptor, 1.0, "Trim Window", GetMainFrameHwnd());
    // Undoes the steps in reverse: first the global pointer, then the monitors behind it, the
    // controls and last the editor.
    if (hwnd == nullptr) {
        SetCurrentTrimMonitors(nullptr);
        g_window.monitors.reset();
        FreeRoot();
        CloseTrimEditor(false);
        return ObjectToolAnswer::kRefused;
    }
    PlaceWindow(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    // Published only after the window is placed and shown, so that other threads do not post to a
    // half-built one.
    g_windowAnyThread.store(hwnd);
    // Needs the window's handle to walk up its owners, so it comes after the creation.
    EnableOwners(false);
    SetTrimEditorServices(&g_keys);
    SetTrimRetargetHandler(&RetargetThroughWindow);
    RefreshTrimDisplays();
    return ObjectToolAnswer::kDone;
}

namespace {
// The way out for OK (keep) and Close (roll back). The editor is closed here at once, the window
// itself a little later.
void EndWindow(bool keep) {
    if (!IsTrimWindowOpen()) return;
    StopHeldKey();
    g_window.closing = true;
    // Fetched before CloseTrimEditor, after which the editor can no longer be asked for its
    // project.
    ProjektInfo* pi = Editor() != nullptr ? Editor()->Project() : nullptr;
    CloseTrimEditor(keep);
    // A roll-back copies every object back: the whole arrangement is drawn again.
    if (pi != nullptr) RedrawArrangement(pi, 0);
    // The owners are enabled while this window still exists. If they were still disabled when it
    // goes, Windows would activate some other window instead.
    EnableOwners(true);
    // Posted rather than sent, because the call may come from a button of the very control tree
    // that the close destroys.
    PostMessage(g_window.descriptor.window, WM_CLOSE, 0, 0);
}
}  // namespace

void CommitAndCloseTrimWindow() { EndWindow(true); }
void RollBackAndCloseTrimWindow() { EndWindow(false); }

// Closes from outside and keeps the changes: closing is not set here, so OnCloseHook commits the
// editor. As the message is sent, the window is gone when this returns. An editor open without a
// window is committed directly.
void CloseTrimWindow() {
    if (!IsTrimWindowOpen()) {
        if (IsTrimEditorOpen()) CloseTrimEditor(true);
        return;
    }
    EnableOwners(true);
    SendMessage(g_window.descriptor.window, WM_CLOSE, 0, 0);
}

// Used after a new target was taken in the same window, since a change between cut and object
// needs other controls and another layout.
void RebuildTrimControls() {
    CTrimEditor* editor = Editor();
    if (!IsTrimWindowOpen() || editor == nullptr || editor->GetMode() == 0) return;
    if (!CreateTrimControls(editor->GetMode())) return;
    // The window already exists, so the new root is tied to it here instead of by
    // CreateMixerKitWindow as on opening.
    g_window.descriptor.root->window = g_window.descriptor.window;
    if (g_window.monitors != nullptr) g_window.monitors->ResetOptions(*editor);
    RECT client{};
    GetClientRect(g_window.descriptor.window, &client);
    // The window's size has not changed and no size message will come, so the new root gets its
    // zoom by calling the hook directly.
    OnSizeHook(g_window.descriptor, client.right, client.bottom);
    RefreshTrimDisplays();
    InvalidateRect(g_window.descriptor.window, nullptr, TRUE);
}

namespace {

SctrlControl* Find(int32_t id, int32_t sub = -1) {
    return g_window.descriptor.root != nullptr ? SctrlFindById(g_window.descriptor.root, id, sub, -1) : nullptr;
}

void SetText(int32_t id, const std::string& text) {
    // A control that does not exist in the current mode is passed over silently.
    if (SctrlControl* c = Find(id)) SctrlSetText(c, text.c_str(), -1);
}

std::string TimeCode(ProjektInfo* pi, int32_t position) {
    return FormatPositionTextAs(pi->pi_TimeDisplayFormat, pi, std::max(0, position), 4, false);
}

// Rounded to whole frames and always signed: 3840 samples at 1920 per frame give +2, and no change
// gives +0.
std::string Difference(ProjektInfo* pi, int64_t samples) {
    const double frames = SamplesToFrames(pi, static_cast<double>(samples));
    char text[24];
    std::snprintf(text, sizeof text, "%+d", static_cast<int>(std::lround(frames)));
    return text;
}

std::string Frames(ProjektInfo* pi, int64_t samples) {
    char text[24];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(std::lround(SamplesToFrames(pi, static_cast<double>(samples)))));
    return text;
}

}  // namespace

// Writes the editor's values into the labels, presses the tabs that match the options and repaints
// the monitors that changed. It may be called after any action, as it returns early without an
// editor, a project or controls.
void RefreshTrimDisplays() {
    CTrimEditor* e = Editor();
    if (e == nullptr || g_window.descriptor.root == nullptr) return;
    ProjektInfo* pi = e->Project();
    if (pi == nullptr) return;
    using V = TrimValue;
    const auto diff = [&](V v) { return Difference(pi, e->Difference(v)); };
    if (const TransitionInfoStruct* t = e->Transition()) {
        // The predecessor's last frame is one before its media end.
        SetText(kTrimEndInPos, TimeCode(pi, e->Value(V::kEndIn) - 1));
        SetText(kTrimEndInDiff, diff(V::kEndIn));
        SetText(kTrimOutObjectPos, TimeCode(pi, e->Value(V::kOutStart)));
        SetText(kTrimOutObjectDiff, diff(V::kOutStart));
        SetText(kTrimStartOutPos, TimeCode(pi, e->Value(V::kOutLocalStart)));
        SetText(kTrimStartOutDiff, diff(V::kOutLocalStart));
        const std::string length = TimeCode(pi, std::max(0, e->TransitionEnd() - e->TransitionStart()));
        // Drops the first six characters, hours and minutes in the form 00:00:00:00: 00:00:02:10
        // is shown as "02:10 sec". A shorter text is shown whole.
        SetText(kTrimTransitionLength, (length.size() > 6 ? length.substr(6) : length) + " sec");
        SetText(kTrimObjectDiff, diff(V::kOutLocalStart));
        SetText(kTrimInObjectName, t->a->ple_Name);
        SetText(kTrimOutObjectName, t->b->ple_Name);
    } else if (PlayListEntry* o = e->Object()) {
        SetText(kTrimStartObjectPos, TimeCode(pi, e->Value(V::kLocalStart)));
        SetText(kTrimStartObjectDiff, diff(V::kLocalStart));
        SetText(kTrimEndObjectPos, TimeCode(pi, e->Value(V::kLocalEnd)));
        SetText(kTrimEndObjectDiff, diff(V::kLocalEnd));
        SetText(kTrimObjectPos, TimeCode(pi, e->Value(V::kStart)));
        SetText(kTrimObjectPosDiff, diff(V::kStart));
        SetText(kTrimContentPos, Frames(pi, e->Value(V::kLocalStart)));
        SetText(kTrimFadeInLength, Frames(pi, e->Value(V::kFadeIn)));
        SetText(kTrimFadeOutLength, Frames(pi, e->Value(V::kFadeOut)));
        SetText(kTrimObjectName, o->ple_Name);
    }
    CTrimMonitors* m = g_window.monitors.get();
    if (m == nullptr) return;
    // The tab of each monitor's option is the pressed one.
    const int32_t pressed[2] = {kTrimInTabFadeStart + m->left.option, kTrimOutTabFirstFrame + m->right.option};
    for (int32_t tab = kTrimInTabFadeStart; tab <= kTrimOutTabFadeEnd; ++tab)
        if (SctrlControl* c = Find(tab)) {
            const int32_t value = tab == pressed[0] || tab == pressed[1] ? 1 : 0;
            // Only tabs whose state really changes are repainted, as this runs after each step and
            // each repeat.
            if (c->value != value) {
                c->value = value;
                SctrlInvalidate(c);
            }
        }
    // Has to come before the flags are read, since it raises them for places that the last edit
    // moved.
    m->UpdatePositions(*e);
    // Recorded before the loop below lowers both flags.
    m->bothDirty = m->leftDirty && m->rightDirty;
    for (const bool left : {true, false}) {
        bool& dirty = left ? m->leftDirty : m->rightDirty;
        if (!dirty) continue;
        // Lowered when the repaint is requested, not when it happens. Changes made after this
        // raise it again for the next refresh.
        dirty = false;
        if (SctrlControl* c = Find(left ? kTrimLeftScreen : kTrimRightScreen)) SctrlInvalidate(c);
        if (g_window.descriptor.window != nullptr) {
            const RECT r = TrimMonitorRect(left);
            InvalidateRect(g_window.descriptor.window, &r, FALSE);
        }
    }
}

// Takes a typed position for one of the six editable displays. False when the control takes no
// time code now, the text is not one or the editor refuses the value, and nothing is redrawn then.
bool TypeTrimTimeCode(int32_t id, const char* text) {
    CTrimEditor* e = Editor();
    ProjektInfo* pi = e != nullptr ? e->Project() : nullptr;
    struct Editable {
        int32_t id;
        TrimValue value;
        // The display shows the last frame, one before the value: a typed
        // frame stands for its end (a sample more would cut the frame off).
        bool lastFrame;
    };
    static constexpr Editable kEditable[] = {
        {kTrimEndInPos, TrimValue::kEndIn, true},         {kTrimStartOutPos, TrimValue::kOutLocalStart, false},
        {kTrimOutObjectPos, TrimValue::kOutStart, false},  {kTrimStartObjectPos, TrimValue::kLocalStart, false},
        {kTrimEndObjectPos, TrimValue::kLocalEnd, false},  {kTrimObjectPos, TrimValue::kStart, false},
    };
    const Editable* field = nullptr;
    for (const Editable& f : kEditable)
        if (f.id == id) field = &f;
    // HasValue also refuses displays of the other mode, so a field can be in the list and still
    // not be editable at the moment.
    if (pi == nullptr || field == nullptr || !e->HasValue(field->value)) {
        TraceLine("Trim window: control %d takes no time code now\n", static_cast<int>(id));
        return false;
    }
    // The parser reads anything as some position: only digits and the time
    // code's separators are a time code here.
    const std::string typed = text != nullptr ? text : "";
    // At least one digit is required, so text made only of separators is refused instead of being
    // read as a position.
    const bool digits = typed.find_first_of("0123456789") != std::string::npos;
    if (!digits || typed.find_first_not_of("0123456789:;.,' ") != std::string::npos) {
        TraceLine("Trim window: \"%s\" is not a time code\n", typed.c_str());
        return false;
    }
    const int32_t shown = ParsePositionTextAs(pi->pi_TimeDisplayFormat, pi, typed, 4);
    // With frames of 1920 samples, a last frame typed as 94080 sets the end to 96000. The display
    // then shows the place of sample 95999, which is the frame that was typed.
    if (!e->SetValue(field->value, shown + (field->lastFrame ? e->StepSamples(1) : 0))) return false;
    if (e->Project() != nullptr) DrawInvalidatedTracks(e->Project());
    RefreshTrimDisplays();
    return true;
}

// The text belongs to the control, so the pointer must not be kept across a rebuild or the closing
// of the window. A missing control gives an empty string, not null.
const char* TrimControlText(int32_t id, int32_t sub) {
    SctrlControl* c = Find(id, sub);
    return c != nullptr ? c->label : "";
}

// Performs a control's action directly, without a mouse press through the kit. False when the
// current mode has no such control; true says only that it was found, not that the action
// succeeded.
bool PressTrimControl(int32_t id, int32_t sub) {
    SctrlControl* c = Find(id, sub);
    if (c == nullptr) return false;
    Act(id, sub < 0 ? 0 : sub, false);
    return true;
}

// Sees messages before the program does and returns true for those it takes. A running preview is
// asked first, so that Escape stops the preview instead of closing the window.
bool TrimWindowKeyFilter(const MSG* msg) {
    if (msg == nullptr || !IsTrimWindowOpen() || Editor() == nullptr) return false;
    // While a preview plays, a click or Escape stops it and other input is ignored.
    if (CTrimPlayback* playing = CTrimPlayback::Active(); playing != nullptr && playing->FilterInput(*msg))
        return true;
    if (CTrimRenderedPreview* playing = CTrimRenderedPreview::Active(); playing != nullptr && playing->FilterInput(*msg))
        return true;
    const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool up = msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP;
    if (!down && !up) return false;
    const int row = FindKey(static_cast<int>(msg->wParam), IsCutMode());
    // Keys without a row in this mode go on to the program.
    if (row < 0) return false;
    // The release of a mapped key is taken as well, so the program does not see a key-up without
    // its key-down. It ends the repeat only for the key that is held.
    if (up) {
        if (row == g_window.heldKey) StopHeldKey();
        return true;
    }
    // Bit 30 of lParam is set when the key was already down.
    if ((msg->lParam & 0x40000000) != 0) return true;  // auto-repeat: the timer repeats
    // One key repeats at a time; pressing another takes over from the one before.
    StopHeldKey();
    const KeyRow& k = kKeys[row];
    // Ids 200 to 252 are the step pairs and the two frame steps, and the second range is
    // navigation. Play, tabs, help, OK and Close act once per press.
    const bool repeats = (k.id >= 200 && k.id <= 252) || (k.id >= kTrimPrevCut && k.id <= kTrimNextObject);
    Act(k.id, k.sub < 0 ? 0 : k.sub, false);
    // Checked again because Act may have closed the window or begun to, as Escape and Return do. A
    // timer must not be started for it then.
    if (repeats && IsTrimWindowOpen() && !g_window.closing) {
        g_window.heldKey = row;
        SetTimer(g_window.descriptor.window, kTrimKeyTimer, kTrimKeyRepeatMs, nullptr);
    }
    return true;
}

// Makes the window reachable for the program. The key services and the retarget handler are
// registered later, each time the window opens.
void InstallTrimWindow() {
    SetTrimWindowServices(&g_answers);
    g_window.installed = true;
}

void UninstallTrimWindow() {
    // Closed while the services are still registered, with the changes kept as in any outside
    // close.
    if (IsTrimWindowOpen()) CloseTrimWindow();
    SetTrimWindowServices(nullptr);
    g_window.installed = false;
}
