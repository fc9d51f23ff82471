/*
 * Runs the keyframe animation dialog for one object of an arrangement: a skinned window whose
 * controls, pages and effect tree edit that object's effect curves. One constant table describes
 * the controls; creation, page switching, state queries and message handling all read it. Window
 * messages and a timer drive the work: the timer follows the program's current object, then a
 * refresh step moves the cursor, records and enables controls. The object is held by id and looked
 * up again on use, so its deletion leads to a detach. Listeners hear of effect and object changes,
 * and a write counter keeps the dialog's own writes from passing as user input.
 */
#include "engine/video/keyframes/ui/kfa_dialog.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/keyframes/ui/kfa_dialog_pages.h"
#include "engine/video/keyframes/ui/kfa_dialog_services.h"
#include "engine/video/keyframes/ui/kfa_skin.h"
#include "engine/video/keyframes/ui/kfa_tree_window.h"
#include "gui/widgets/skin_dialog/skin_control_logic.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/records/effect_parameter_table.h"
#include "model/records/project_services.h"
#include "model/undo/undo_history.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/input_state.h"
#include "platform/ui/timers.h"
#include "platform/ui/window.h"

namespace vidcraft::video::keyframes {

using vidcraft::skin::CopySkinName;
using vidcraft::skin::kSkinNotifyParentMessage;

namespace {

// The dialog's template: a hidden popup of 470 x 163 dialog units without
// controls of its own; the skin draws its frame and caption.
const uint16_t* KfaDialogTemplate() {
    // Built on the first call and kept static, so the pointer handed to CreateIndirect stays valid
    // after the return.
    static const std::vector<uint16_t> words = [] {
        std::vector<uint16_t> w;
        const uint32_t style = WS_POPUP;
        w.push_back(static_cast<uint16_t>(style));
        w.push_back(static_cast<uint16_t>(style >> 16));
        // After the two style words come the extended style (two words), the control count, x, y,
        // width and height, then empty menu, class and title. The order is fixed by the
        // DLGTEMPLATE layout.
        w.insert(w.end(), {0, 0, 0, 0, 0, 470, 163, 0, 0, 0});
        return w;
    }();
    return words.data();
}

// Notification codes of WM_COMMAND.
constexpr WORD kButtonClicked = 0;
constexpr WORD kButtonDoubleClicked = 5;
constexpr WORD kEditLostFocus = 0x200;
constexpr WORD kEditChanged = 0x300;

// TopGroupOf stops climbing at these two table rows, and IsEffectAvailable refuses them because
// they are groups and not effects.
constexpr int32_t kAudioGroup = 209;
constexpr int32_t kVideoGroup = 210;

// The constructor adds a dialog and the destructor takes it out. The list owns nothing, and as a
// function static it exists from its first use.
std::vector<CKeyFrameAni*>& Registry() {
    static std::vector<CKeyFrameAni*> dialogs;
    return dialogs;
}
// Grows by one whenever FindKeyFrameAniDialog hands out an open dialog again.
int g_frontCount = 0;

// How a control is made: its window class and the skinned behaviours it takes.
enum class Kind {
    // The kind picks the window class in CreateControls, what Control reads back and how OnMessage
    // treats a WM_COMMAND. A new kind needs a case in that switch and, where it fits, an entry in
    // IsSlider or IsButton.
    kButton,         // skinned push button
    kShapeButton,    // of a layout group
    kToggle,         // drawn on by its check state only
    kShapeToggle,
    kStatic,
    kShapeStatic,
    kSlider,
    kNotifySlider,   // lets the dialog see its messages first
    kShapeSlider,
    kLeftShapeSlider,
    kNotifyEdit,
    kNotifyShapeEdit,
    kNotifyTimeEdit,
    kShapeCombo,
    kTree,           // shows the rows of the effect tree
};

// Group 0 stays visible on both pages. The button that opens a page sits in the other page's
// group, so it shows just while its page is hidden: kKfaShowCurveForm is in group 2, kKfaShowEdit
// in group 1.
struct ControlDef {
    int id;
    const char* skin;
    int group;  // 1 curve form page ("tab.1"), 2 edit page ("tab.2")
    Kind kind;
    const char* text;
};

// Every control with its skin name, page group, kind and template text.
constexpr ControlDef kControls[] = {
    {kKfaTree, "treectrl", 0, Kind::kTree, "Tree1"},  // the effect tree's rows in a skinned tree
    {kKfaAddEffect, "addeffect", 0, Kind::kButton, "Add effect"},
    {kKfaClearEffect, "deleffect", 0, Kind::kButton, "Clear"},
    {kKfaEffectName, "seleffname", 0, Kind::kStatic, "Current effect"},
    {kKfaAddKey, "addrubber", 0, Kind::kButton, "[] Add"},
    {kKfaDeleteKey, "removerubber", 0, Kind::kButton, "[] Delete"},
    {kKfaDeleteAllKeys, "removeallrubbers", 0, Kind::kButton, "[] DelAll"},
    {kKfaDeleteArea, "removearea", 0, Kind::kButton, "[] DelArea"},
    {kKfaValueSlider, "posvalueslider", 0, Kind::kNotifySlider, "Slider1"},
    {kKfaValueEdit, "valueedit", 0, Kind::kNotifyEdit, ""},
    {kKfaRecord, "record", 0, Kind::kButton, "Record"},
    {kKfaPositionSlider, "postimeslider", 0, Kind::kSlider, "Slider2"},
    {kKfaTimeText, "postimetext", 0, Kind::kStatic, "Time"},
    {kKfaToStart, "leftedge", 0, Kind::kButton, "<<"},
    {kKfaToPrevKey, "leftrubber", 0, Kind::kButton, "o<"},
    {kKfaBackSecond, "leftsecond", 0, Kind::kButton, "< 1s"},
    {kKfaBackFrame, "leftframe", 0, Kind::kButton, "< 1f"},
    {kKfaForwardFrame, "rightframe", 0, Kind::kButton, "1f >"},
    {kKfaForwardSecond, "rightsecond", 0, Kind::kButton, "1s >"},
    {kKfaToNextKey, "rightrubber", 0, Kind::kButton, ">o"},
    {kKfaToEnd, "rightedge", 0, Kind::kButton, ">>"},
    {kKfaPlayBefore, "playbefore", 0, Kind::kButton, "-1s play"},
    {kKfaSolo, "playsolo", 0, Kind::kToggle, "Solo"},
    {kKfaStop, "stop", 0, Kind::kButton, "[]"},
    {kKfaPlay, "play", 0, Kind::kButton, ">"},
    {kKfaRangeStart, "range_start", 0, Kind::kNotifyTimeEdit, ""},
    {kKfaRangeSetStart, "range_setstart", 0, Kind::kShapeButton, "*"},
    {kKfaRangeEnd, "range_end", 0, Kind::kNotifyTimeEdit, ""},
    {kKfaRangeSetEnd, "range_setend", 0, Kind::kShapeButton, "*"},
    {kKfaRangeObject, "range_setobj", 0, Kind::kShapeButton, "Obj"},
    {kKfaRangeMarkers, "range_setse", 0, Kind::kShapeButton, "S/E"},
    {kKfaLinkLength, "linkobjectlenwithcurve", 0, Kind::kToggle, "Connect object length and curve length"},
    {kKfaShowCurveForm, "activate_curveform", 2, Kind::kShapeButton, "Curve form"},
    {kKfaShowEdit, "activate_edit", 1, Kind::kShapeButton, "Edit"},
    {kKfaTemplateList, "presetcombo", 1, Kind::kShapeCombo, ""},
    {kKfaTemplateLoad, "presetopen", 1, Kind::kShapeButton, "L"},
    {kKfaTemplateSave, "presetsave", 1, Kind::kShapeButton, "S"},
    {kKfaTemplateErase, "preseterase", 1, Kind::kShapeButton, "E"},
    {kKfaTemplateScanAudio, "presetscanaudio", 1, Kind::kShapeButton, "ScanAudio"},
    {kKfaCurveFormLabel, "textfortab1", 1, Kind::kShapeStatic, ""},
    {kKfaFrequencySlider, "presetspeed", 1, Kind::kShapeSlider, "Slider2"},
    {kKfaFrequencyEdit, "presetspeededit", 1, Kind::kNotifyShapeEdit, ""},
    {kKfaAmplitudeSlider, "presetintensity", 1, Kind::kShapeSlider, "Slider2"},
    {kKfaAmplitudeEdit, "presetintensityedit", 1, Kind::kNotifyShapeEdit, ""},
    {kKfaTemplateLoop, "presetloop", 1, Kind::kShapeButton, "Loop template"},
    {kKfaEditLabel, "textfortab2", 2, Kind::kShapeStatic, ""},
    {kKfaShiftLeft, "range_move_left", 2, Kind::kShapeButton, "<"},
    {kKfaShiftRight, "range_move_right", 2, Kind::kShapeButton, ">"},
    {kKfaMoveSamples, "range_moveframes", 2, Kind::kNotifyTimeEdit, ""},
    {kKfaOffsetUp, "range_bias_top", 2, Kind::kShapeButton, "^"},
    {kKfaOffsetDown, "range_bias_bottom", 2, Kind::kShapeButton, "v"},
    {kKfaOffsetEdit, "range_biaspercent", 2, Kind::kNotifyShapeEdit, ""},
    {kKfaScaleUp, "range_amplify_more", 2, Kind::kShapeButton, "^"},
    {kKfaScaleDown, "range_amplify_less", 2, Kind::kShapeButton, "v"},
    {kKfaScaleEdit, "range_amplifypercent", 2, Kind::kNotifyShapeEdit, ""},
    {kKfaAdaptive, "range_amplify_adaptive", 2, Kind::kShapeToggle, "Adaptive"},
    {kKfaStretchLess, "range_stretch_less", 2, Kind::kShapeButton, "<"},
    {kKfaStretchMore, "range_stretch_more", 2, Kind::kShapeButton, ">"},
    {kKfaStretchSamples, "range_stretch_frames", 2, Kind::kNotifyTimeEdit, ""},
    {kKfaOverwrite, "range_stretch_overwrite", 2, Kind::kShapeToggle, "Overwrite"},
    {kKfaSmoothSlider, "range_smoothslider", 2, Kind::kLeftShapeSlider, "Slider2"},
    {kKfaSmoothEdit, "range_smoothedit", 2, Kind::kNotifyShapeEdit, ""},
    {kKfaPrevious, "previous", 0, Kind::kButton, "Previous"},
    {kKfaNext, "next", 0, Kind::kButton, "Next"},
    {kKfaClose, "close", 0, Kind::kButton, "Close"},
    {kKfaUndo, "undo", 0, Kind::kButton, "Undo"},
    {kKfaReset, "reset", 0, Kind::kButton, "Reset"},
};

// Linear search; an id without a row gives nullptr, which callers have to test for.
const ControlDef* FindDef(int id) {
    for (const ControlDef& def : kControls)
        if (def.id == id) return &def;
    return nullptr;
}

// Accepts nullptr so that the result of FindDef can be passed in directly.
bool IsTimeEdit(const ControlDef* def) { return def != nullptr && def->kind == Kind::kNotifyTimeEdit; }
bool IsSlider(Kind k) {
    return k == Kind::kSlider || k == Kind::kNotifySlider || k == Kind::kShapeSlider || k == Kind::kLeftShapeSlider;
}
// Toggles count as buttons: Control reads their check state and OnMessage passes their clicks to
// OnCommand.
bool IsButton(Kind k) {
    return k == Kind::kButton || k == Kind::kShapeButton || k == Kind::kToggle || k == Kind::kShapeToggle;
}

// Turns away -1, which stands for no effect, as well as ids past the per-effect caches.
bool IsDialogEffectId(int32_t id) { return id >= 0 && id < kKfaEffectCount; }

// The group of a row of the object effect curve table, walked up to its top
// group (209 audio, 210 video); 0 when the id has no row.
int32_t TopGroupOf(int32_t id) {
    // Row 0 is both a real row and the answer for an unknown id, so the id stored in row 0 has to
    // be compared before the row is believed.
    int32_t row = bwds_compat::FindEffectCurveTableRow(id);
    if (row == 0 && bwds_compat::GetEffectCurveTableId(0) != id) return 0;
    // The step limit ends the climb even if parent entries form a loop; a chain that reaches no
    // known group within 16 rows gives 0.
    for (int guard = 0; guard < 16; ++guard) {
        const bwds_compat::EffectCurveTableRow& r = bwds_compat::GetEffectCurveTableRow(row);
        if (r.id == kAudioGroup || r.id == kVideoGroup) return r.id;
        if (r.parent < 0) return 0;
        row = bwds_compat::FindEffectCurveTableRow(r.parent);
    }
    return 0;
}

// The effect whose curve is the one shown for editing, else -1.
int32_t EditedCurveId(PlayListEntry* object) {
    // If several curves carry the selected flag, the lowest effect id wins. The whole flag mask
    // must be set, not just a part of it.
    if (object == nullptr) return -1;
    for (int32_t id = 0; id < kKfaEffectCount; ++id) {
        const ObjectCurve* curve = ORFXFindCurve(object, id);
        if (curve != nullptr && (curve->oc_Flags & CURVE_SELECTED) == CURVE_SELECTED) return id;
    }
    return -1;
}

}  // namespace

std::string KfaEffectName(int32_t id) {
    // The id is compared again because an unknown id also yields a row number; without the check a
    // wrong effect's name would be returned.
    const int32_t row = bwds_compat::FindEffectCurveTableRow(id);
    if (bwds_compat::GetEffectCurveTableId(row) != id) return {};
    const char* text = FindProgramString(bwds_compat::GetEffectCurveTableRow(row).nameId);
    if (text == nullptr) return {};
    std::string name(text);
    // Only the first line of the table text is the name: "Blur\nmore" gives "Blur". A text without
    // a line break is returned whole.
    const size_t line = name.find('\n');
    return line == std::string::npos ? name : name.substr(0, line);
}

// Breaks at the first space that follows more than 40 characters on a line and puts the line break
// in its place, so words stay whole. With 41 characters before a space, that space becomes the
// break; with 40 it stays. Line breaks already in the text restart the count, and the result stops
// at 255 characters, even inside a word.
std::string WrapToolTipText(const std::string& text) {
    std::string out;
    size_t onLine = 0;
    for (char c : text) {
        if (out.size() >= 255) break;
        if (c == ' ' && onLine > 40) {
            out.push_back('\n');
            onLine = 0;
            continue;
        }
        out.push_back(c);
        onLine = c == '\n' ? 0 : onLine + 1;
    }
    return out;
}

std::vector<int> KfaControlIds() {
    std::vector<int> ids;
    for (const ControlDef& def : kControls) ids.push_back(def.id);
    return ids;
}

// This is the live list and not a copy: destroying a dialog erases its entry, so a caller that
// closes dialogs in a loop must not keep iterators into it.
const std::vector<CKeyFrameAni*>& KeyFrameAniDialogs() { return Registry(); }
int KeyFrameAniFrontCount() { return g_frontCount; }

// The first dialog that has a window is reused and moved to the asked object; attaching is skipped
// for the same object, as it would reset the range and the caches. Dialogs without a window are
// passed over.
CKeyFrameAni* FindKeyFrameAniDialog(PlayListEntry* object) {
    for (CKeyFrameAni* dialog : Registry()) {
        if (dialog->Window() == nullptr) continue;
        if (dialog->Object() != object) dialog->Attach(object);
        ++g_frontCount;
        return dialog;
    }
    // The new dialog registers itself in its constructor and deletes itself in Destroy. The result
    // is nullptr when the memory for it cannot be had.
    return new (std::nothrow) CKeyFrameAni(object);
}

// The order matters: pages first, then window, controls, listener, object, page and timer, since
// each later step uses the earlier ones. Both caches get one slot for each effect id.
CKeyFrameAni::CKeyFrameAni(PlayListEntry* object)
    : tree_(0, this), editCache_(kKfaEffectCount), templateCache_(kKfaEffectCount) {
    // Made before Attach and ShowPage, which reset the page caches, and before SetText can ask the
    // curve form page for its template list.
    ownPages_ = std::make_unique<CKfaDialogPages>(*this);
    Registry().push_back(this);
    // Holds just the size at the origin for now; PlaceWindow takes width and height from it and
    // sets the position.
    windowRect_ = RECT{0, 0, 0, 0};
    const POINT size = KfaDialogSize();
    windowRect_.right = size.x;
    windowRect_.bottom = size.y;
    // The skinned dialog's window, hidden until the program shows it.
    SetSkin(kKfaSkinFolderSpelled, kKfaSkinFlags, kKfaSkinIni, kKfaSkinSection);
    // If the window cannot be made, window_ keeps its null value and the dialog lives on without
    // one; code that touches the window tests for that.
    if (CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(KfaDialogTemplate()), nullptr)) {
        window_ = m_hWnd;
        ::SetWindowText(window_, "Keyframe animation");
    }
    CreateControls();
    // Tool tips for every control, their texts asked for when they show.
    if (window_ != nullptr) EnableToolTips(TRUE);
    // What the window's initialisation does.
    page_ = kPageNone;
    tree_.SetUp(16);
    // The dialog listens to itself, so the notification sent by Attach below already refreshes the
    // value controls through Notify.
    SetListener(this, false);
    if (object != nullptr) {
        // The project's undo snapshot is made before the dialog attaches to the object and may
        // change anything in it.
        if (ProjektInfo* project = FindVirtualProjektOfObject(object)) CreateUndoSnapshot(project);
    }
    Attach(object);
    // page_ was set to no page above; otherwise ShowPage could take the page as already shown and
    // leave the controls of both groups visible.
    ShowPage(kPageCurveForm);
    SetRange(0.0, 3);
    if (window_ != nullptr) ::SetTimer(window_, kKfaTimer, kKfaTimerMs, nullptr);
    KfaHostServices().RecordFeatureUse("MODULES", "UseKeyframeAnimator");
    // An empty tree offers nothing to edit, so the command of the add button runs at once as if it
    // had been clicked.
    if (tree_.RootItems().empty()) OnCommand(kKfaAddEffect);
    // Comes after Attach because the position may be centred on the window of the object's
    // project.
    PlaceWindow();
    if (window_ != nullptr)
        ::SetWindowPos(window_, nullptr, windowRect_.left, windowRect_.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ready_ = true;
}

// Runs for a dialog with or without a window and undoes what the constructor registered.
CKeyFrameAni::~CKeyFrameAni() {
    if (window_ != nullptr) {
        HWND window = window_;
        // Cleared before DestroyWindow, so code reached by messages during the destruction sees a
        // dialog without a window.
        window_ = nullptr;
        ::KillTimer(window, kKfaTimer);
        ::DestroyWindow(window);
    }
    // The pages were built with a reference to this dialog and are released while its other
    // members still exist.
    ownPages_.reset();
    CloseEffectSelection(this);
    tree_.Destroy();
    listeners_.clear();
    auto& dialogs = Registry();
    // Takes the pointer out of the registry, so FindKeyFrameAniDialog cannot hand out a deleted
    // dialog.
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

// Ends in delete this: the dialog must have been made with new, and the caller may not touch it
// afterwards. The placement is saved here and not in the destructor, so deleting the dialog
// directly stores nothing.
void CKeyFrameAni::Destroy() {
    if (window_ != nullptr) {
        SavePlacement();
        ::KillTimer(window_, kKfaTimer);
        SetListener(this, true);
    }
    delete this;
}

// ---------------------------------------------------------------------------
// The controls.

struct CKeyFrameAni::Controls {
    // Owns the control objects except the tree, including those whose window could not be made.
    std::vector<std::unique_ptr<CWnd>> windows;
    // Borrowed pointers to the controls whose window exists, the tree among them. A missing id
    // therefore means that there is nothing to show or write.
    std::map<int, CWnd*> byId;
    std::map<int, bool> typed;  // time code edits typed into since the dialog set them
    // Kept apart from the others because NotifyListeners and UpdateEnabling call Sync on it by its
    // own type.
    std::unique_ptr<CKfaEffectTreeWindow> tree;
};

namespace {

template <class T>
T* Make(std::vector<std::unique_ptr<CWnd>>& windows, const ControlDef& def) {
    // The control is created with its skin name, by which the skin knows it. The windows list owns
    // it; the returned pointer is borrowed.
    auto control = std::make_unique<T>(def.skin);
    T* raw = control.get();
    // The test is made at compile time because other classes have no SetShapeGroup. Controls of
    // group 0, such as the range buttons, are switchable by class but are put into neither tab.
    if constexpr (std::is_base_of_v<ISwitchedShapeWnd, T>) {
        if (def.group != 0) raw->SetShapeGroup(def.group == 1 ? "tab.1" : "tab.2");
    }
    windows.push_back(std::move(control));
    return raw;
}

}  // namespace

void CKeyFrameAni::CreateControls() {
    // Made even without a window, so the maps exist and lookups simply find nothing.
    controls_ = std::make_unique<Controls>();
    if (window_ == nullptr) return;
    // Controls may report changes while they are made and set up. OnMessage ignores changes of
    // edits and of the combo while this count is above zero; being a counter, it can be nested.
    ++writing_;
    auto& windows = controls_->windows;
    // Each control takes its place from the skin when it is created.
    const CRect at(0, 0, 10, 10);
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    constexpr DWORD kSlider = kChild | TBS_HORZ | TBS_NOTICKS;
    constexpr DWORD kEdit = kChild | ES_AUTOHSCROLL;
    for (const ControlDef& def : kControls) {
        const bool toggle = def.kind == Kind::kToggle || def.kind == Kind::kShapeToggle;
        // Buttons and statics are made with their template text, the others with their style.
        auto withText = [&](auto* c, DWORD style) -> CWnd* {
            // Statics have no check look, so the call is compiled for button classes only. It
            // tells a toggle from a push button, as both are created with the same push button
            // style.
            if constexpr (std::is_base_of_v<CButton, std::remove_pointer_t<decltype(c)>>) c->SetCheckOnlyLook(toggle);
            // A failed creation gives nullptr and keeps the control out of byId.
            return c->Create(def.text, style, at, this, def.id) ? c : nullptr;
        };
        auto withStyle = [&](auto* c, DWORD style) -> CWnd* {
            return c->Create(style, at, this, def.id) ? c : nullptr;
        };
        CWnd* made = nullptr;
        switch (def.kind) {
            case Kind::kTree: {
                // The tree window works on the dialog's tree_ and takes no skin name here, so it
                // does not go through Make.
                controls_->tree = std::make_unique<CKfaEffectTreeWindow>(tree_);
                CKfaEffectTreeWindow* tree = controls_->tree.get();
                made = withStyle(tree, kChild | TVS_HASBUTTONS | TVS_SHOWSELALWAYS);
                // The images come from the skin folder and are loaded once the window exists.
                if (made != nullptr) tree->LoadImages(KfaSkinPath() + "/tree.dib");
                break;
            }
            case Kind::kButton:
            case Kind::kToggle: made = withText(Make<CSkinButton>(windows, def), kChild | BS_PUSHBUTTON); break;
            case Kind::kShapeButton:
            case Kind::kShapeToggle:
                made = withText(Make<CSwitchedShapeWnd<CSkinButton>>(windows, def), kChild | BS_PUSHBUTTON);
                break;
            case Kind::kStatic: made = withText(Make<CSkinStatic>(windows, def), WS_CHILD | WS_VISIBLE | SS_LEFT); break;
            case Kind::kShapeStatic:
                made = withText(Make<CSwitchedShapeWnd<CSkinStatic>>(windows, def), WS_CHILD | WS_VISIBLE | SS_LEFT);
                break;
            case Kind::kSlider: made = withStyle(Make<CSkinSlider>(windows, def), kSlider); break;
            case Kind::kNotifySlider: made = withStyle(Make<CUniversalNotifyWnd<CSkinSlider>>(windows, def), kSlider); break;
            case Kind::kShapeSlider: made = withStyle(Make<CSwitchedShapeWnd<CSkinSlider>>(windows, def), kSlider); break;
            case Kind::kLeftShapeSlider:
                made = withStyle(Make<CSwitchedShapeWnd<CLeftStdSkinSlider>>(windows, def), kSlider);
                break;
            case Kind::kNotifyEdit: made = withStyle(Make<CUniversalNotifyWnd<CSkinEdit>>(windows, def), kEdit); break;
            case Kind::kNotifyShapeEdit:
                made = withStyle(Make<CUniversalNotifyWnd<CSwitchedShapeWnd<CSkinEdit>>>(windows, def), kEdit);
                break;
            case Kind::kNotifyTimeEdit:
                made = withStyle(Make<CUniversalNotifyWnd<CSwSkinSmpteEdit>>(windows, def), kEdit);
                break;
            case Kind::kShapeCombo:
                // CBS_HASSTRINGS keeps the item texts inside the owner-drawn combo, and SetText
                // compares those texts with the template list.
                made = withStyle(Make<CSwitchedShapeWnd<CFileNameSkinCombo>>(windows, def),
                                 kChild | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
                break;
        }
        // Controls without a window are left out, so ControlWindow returns nullptr for them and
        // the setters do nothing.
        if (made != nullptr) controls_->byId[def.id] = made;
    }
    // What loading the controls sets: slider ranges, the short display of the
    // two page time codes.
    struct Range {
        int id, min, max;
    };
    // The ranges from -10000 to 10000 have their zero in the middle; the position and smoothing
    // sliders start at zero.
    for (const auto& [id, min, max] : {Range{kKfaPositionSlider, 0, 10000}, Range{kKfaValueSlider, -10000, 10000},
                                        Range{kKfaFrequencySlider, -10000, 10000},
                                        Range{kKfaAmplitudeSlider, -10000, 10000}, Range{kKfaSmoothSlider, 0, 10000}}) {
        // The first message changes the minimum without drawing, the second sets the maximum and
        // redraws once for both.
        if (HWND slider = ControlWindow(id)) {
            ::SendMessage(slider, TBM_SETRANGEMIN, FALSE, min);
            ::SendMessage(slider, TBM_SETRANGEMAX, TRUE, max);
        }
    }
    --writing_;
}

// The one place that maps an id to a window. Missing controls, an unknown id and a failed creation
// all give nullptr.
HWND CKeyFrameAni::ControlWindow(int id) const {
    if (controls_ == nullptr) return nullptr;
    const auto it = controls_->byId.find(id);
    return it != controls_->byId.end() ? it->second->m_hWnd : nullptr;
}

// Reads the state from the live window instead of keeping a copy. An id outside the table gives a
// default state; a control without a window still gives its skin name and group, which ToolTipText
// relies on.
KfaControlState CKeyFrameAni::Control(int id) const {
    KfaControlState c;
    const ControlDef* def = FindDef(id);
    if (def == nullptr) return c;
    c.skinName = def->skin;
    c.group = def->group;
    HWND w = ControlWindow(id);
    if (w == nullptr) return c;
    c.enabled = ::IsWindowEnabled(w) != FALSE;
    // Looks at the control's own style bit. IsWindowVisible would also need visible parents and
    // would report false while the dialog is hidden.
    c.visible = (::GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE) != 0;
    // Texts longer than 255 characters are cut here.
    char text[256] = {};
    ::GetWindowText(w, text, sizeof text);
    c.text = text;
    if (IsButton(def->kind)) c.check = static_cast<int>(::SendMessage(w, BM_GETCHECK, 0, 0));
    if (IsSlider(def->kind)) {
        c.position = static_cast<int>(::SendMessage(w, TBM_GETPOS, 0, 0));
        c.rangeMin = static_cast<int>(::SendMessage(w, TBM_GETRANGEMIN, 0, 0));
        c.rangeMax = static_cast<int>(::SendMessage(w, TBM_GETRANGEMAX, 0, 0));
    }
    if (def->kind == Kind::kShapeCombo) {
        // The cast holds because CreateControls makes this kind from CFileNameSkinCombo. The text
        // of the selected item replaces the window text, and no selection gives an empty string.
        auto* combo = static_cast<CFileNameSkinCombo*>(controls_->byId.at(id));
        const int selected = combo->GetCurSel();
        c.text = selected >= 0 ? combo->GetItemText(selected) : std::string();
    }
    if (IsTimeEdit(def)) {
        // The stored CWnd pointer is first brought back to the class made for this kind and then
        // to its time code base; IsTimeEdit guards the cast.
        auto* edit = static_cast<CSmpteEdit*>(static_cast<CSwSkinSmpteEdit*>(controls_->byId.at(id)));
        // INT64_MIN marks an empty edit, so it can be told from a time code of zero.
        c.samples = c.text.empty() ? INT64_MIN : edit->GetValue();
        // An edit with no entry in the map counts as not typed into.
        const auto typed = controls_->typed.find(id);
        c.changedByUser = typed != controls_->typed.end() && typed->second;
    }
    return c;
}

void CKeyFrameAni::SetEnabled(int id, bool on) { vidcraft::skin::EnableIfChanged(ControlWindow(id), on); }

void CKeyFrameAni::SetCheck(int id, int check) { vidcraft::skin::SetCheckIfChanged(ControlWindow(id), check); }

// Sends a position just when it differs, which spares a redraw when refreshes repeat the same
// value.
void CKeyFrameAni::SetSliderPos(int id, int position) {
    HWND w = ControlWindow(id);
    if (w != nullptr && ::SendMessage(w, TBM_GETPOS, 0, 0) != position)
        ::SendMessage(w, TBM_SETPOS, TRUE, position);
}

// For the template combo the text is an item to select, and the items come from the template list;
// for other controls it is the window text. Neither is written when nothing changes.
void CKeyFrameAni::SetText(int id, const std::string& text) {
    HWND w = ControlWindow(id);
    if (w == nullptr) return;
    const ControlDef* def = FindDef(id);
    if (def != nullptr && def->kind == Kind::kShapeCombo) {
        // The combo shows the item of the path: the template list's items, the path selected.
        auto* combo = static_cast<CFileNameSkinCombo*>(controls_->byId.at(id));
        const auto& items = ownPages_->CurveFormPage().TemplateList().Items();
        ++writing_;
        // Compares the count first and then item by item, so the combo is refilled only when the
        // list differs. The i < items.size() loop is never entered after a count mismatch.
        bool same = static_cast<size_t>(combo->GetCount()) == items.size();
        for (size_t i = 0; same && i < items.size(); ++i) same = combo->GetItemText(static_cast<int>(i)) == items[i];
        if (!same) {
            combo->ResetContent();
            for (const std::string& item : items) combo->AddString(item.c_str());
        }
        // Stays -1 when no item equals the text, which clears the combo's selection. Among equal
        // items the last one is selected.
        int selected = -1;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i] == text) selected = static_cast<int>(i);
        if (combo->GetCurSel() != selected) combo->SetCurSel(selected);
        --writing_;
        return;
    }
    // Setting the same text again would put an edit's caret back to the start while the user works
    // in it.
    char shown[256] = {};
    ::GetWindowText(w, shown, sizeof shown);
    if (text == shown) return;
    // Setting the text makes an edit send its change notification before the call returns; the
    // count makes OnMessage treat that as no typing.
    ++writing_;
    ::SetWindowText(w, text.c_str());
    --writing_;
}

// Ids that are not time code edits are ignored. The typed mark is cleared even when the value is
// already right, because the dialog now stands behind it.
void CKeyFrameAni::SetSamples(int id, int64_t samples) {
    if (controls_ == nullptr || !IsTimeEdit(FindDef(id))) return;
    const auto it = controls_->byId.find(id);
    if (it == controls_->byId.end()) return;
    controls_->typed[id] = false;
    auto* edit = static_cast<CSmpteEdit*>(static_cast<CSwSkinSmpteEdit*>(it->second));
    ++writing_;
    // An equal value is still written when the user has edited the text, so the display returns to
    // its regular form.
    if (edit->GetValue() != samples || edit->IsUserChanged()) {
        edit->SetValue(samples);
        edit->ShowValue(samples);
    }
    --writing_;
}

void CKeyFrameAni::ShowControl(int id, bool show) {
    if (HWND w = ControlWindow(id)) {
        // Compares the control's own style bit, so pages can be switched correctly while the
        // dialog itself is hidden.
        const bool shown = (::GetWindowLongPtr(w, GWL_STYLE) & WS_VISIBLE) != 0;
        if (shown != show) ::ShowWindow(w, show ? SW_SHOW : SW_HIDE);
    }
}

// Sets up each time code edit again for the project, which may be null, and keeps its value. The
// write count holds off change handling meanwhile.
void CKeyFrameAni::BindTimeEdits(ProjektInfo* project) {
    if (controls_ == nullptr) return;
    ++writing_;
    for (const ControlDef& def : kControls) {
        if (!IsTimeEdit(&def)) continue;
        const auto it = controls_->byId.find(def.id);
        if (it == controls_->byId.end()) continue;
        auto* edit = static_cast<CSmpteEdit*>(static_cast<CSwSkinSmpteEdit*>(it->second));
        const bool shortForm = def.id == kKfaMoveSamples || def.id == kKfaStretchSamples;
        // Four bytes suffice, as only the question whether there is any text matters.
        char text[4] = {};
        const bool empty = ::GetWindowText(edit->m_hWnd, text, sizeof text) == 0;
        // An empty edit must stay empty, so it passes the no-value constant instead of whatever
        // GetValue would give.
        edit->Init(project, empty ? kSmpteNoValue : edit->GetValue(), shortForm ? SMPTEEDIT_FLG_SHORT : 0);
        controls_->typed[def.id] = false;
    }
    --writing_;
}

// ---------------------------------------------------------------------------
// The object.

PlayListEntry* CKeyFrameAni::Object() {
    // Looks the object up by id on each call, as a stored pointer could outlive its object; 0
    // means none. When the object is gone the dialog detaches, so even a plain query such as
    // Length can notify listeners.
    if (objectId_ == 0) return nullptr;
    PlayListEntry* live = FindLiveObjectById(objectId_);
    if (live == nullptr) {
        Detach();
        return nullptr;
    }
    // Refreshes the pointer that NotifyListeners passes on.
    object_ = live;
    return live;
}

// The id is cleared before the listeners are told, so a listener that calls Object gets nullptr
// and does not start another detach. Recording stops and its backup is dropped; the current effect
// id stays.
void CKeyFrameAni::Detach() {
    objectId_ = 0;
    object_ = nullptr;
    recordState_ = kRecordOff;
    recordBackup_.clear();
    cursor_.Attach(nullptr, currentEffect_);
    NotifyListeners(currentEffect_, kNotifyObjectChanged | kNotifyCurrentEffect, this);
}

// Gives nullptr both without an object and for an object that belongs to no project.
ProjektInfo* CKeyFrameAni::Project() {
    PlayListEntry* object = Object();
    return object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
}

bool CKeyFrameAni::HasObject() { return Project() != nullptr; }

// Zero without an object, so callers test for a length above zero before using it.
int32_t CKeyFrameAni::Length() {
    PlayListEntry* object = Object();
    return object != nullptr ? object->ple_EndSample - object->ple_StartSample : 0;
}

bool CKeyFrameAni::Playing() {
    return KfaHostServices().GetPreviewState() == kPreviewArrangerPlayback;
}

// The one way to change the object, with nullptr for none. The id, pointer and current effect are
// set first, since everything after them, listeners included, reads these.
void CKeyFrameAni::Attach(PlayListEntry* object) {
    objectId_ = object != nullptr ? object->ple_ID : 0;
    object_ = object;
    currentEffect_ = EditedCurveId(object);
    // The time code edits count in the rates of the object's project.
    BindTimeEdits(object != nullptr ? FindVirtualProjektOfObject(object) : nullptr);
    recordBackup_.clear();
    // Captures the object's state at the moment of attaching, ahead of edits made through the
    // dialog.
    resetSnapshot_.Execute(kUndoCapture, object, this);
    // The cursor gets the new object before the time display is refreshed.
    cursor_.Attach(object, currentEffect_);
    RefreshTimeDisplay();
    NotifyListeners(currentEffect_, kNotifyObjectChanged | kNotifyCurrentEffect, this);
    // The caches hold edit values for the previous object's effects, so they are emptied before
    // the pages refresh.
    ResetCaches();
    SetRange(0.0, 3);
    RefreshPages();
    RefreshSolo();
}

// Makes this object the single marked one and attaches to it. A null object, or one outside a
// project, leaves everything as it was.
void CKeyFrameAni::SelectObject(PlayListEntry* object) {
    if (object == nullptr) return;
    ProjektInfo* project = FindVirtualProjektOfObject(object);
    if (project == nullptr) return;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
            // Bit 0 is cleared on the objects of every track first; setting it on the chosen
            // object before this loop would wipe it again.
            o->ple_Flags &= ~1u;
        }
    }
    object->ple_Flags |= 1u;
    KfaHostServices().SetFocusObject(project, object);
    Attach(object);
    KfaHostServices().RedrawArrangement(project);
}

// ---------------------------------------------------------------------------
// Effect access.

bool CKeyFrameAni::IsEffectActive(int32_t id) {
    // The id test comes before ORFXIsActive, so the value -1 for no effect never reaches the curve
    // functions.
    PlayListEntry* object = Object();
    return object != nullptr && IsDialogEffectId(id) && ORFXIsActive(object, id);
}

void CKeyFrameAni::SetEffectActive(void* sender, int32_t id, bool on) {
    // Effects 69 to 71 are switched together, and so are 78 and 79: asking for 70 switches 69, 70
    // and 71. Each one sends its own notification, while the project is marked as changed once at
    // the end.
    if (id == 69 || id == 70 || id == 71) {
        for (int32_t three = 69; three <= 71; ++three) SwitchEffect(sender, three, on);
    } else if (id == 78 || id == 79) {
        SwitchEffect(sender, 78, on);
        SwitchEffect(sender, 79, on);
    } else {
        SwitchEffect(sender, id, on);
    }
    if (ProjektInfo* project = Project()) MarkProjektChanged(project);
}

void CKeyFrameAni::SwitchEffect(void* sender, int32_t id, bool on) {
    if (on) {
        const std::string name = KfaEffectName(id);
        if (!name.empty()) KfaHostServices().RecordFeatureUse("KEYFRAME_EFFECTS", name.c_str());
    }
    PlayListEntry* object = Object();
    if (object == nullptr || !IsDialogEffectId(id)) return;
    // Taken before the curve changes, so undo can lead back to the state before the switch.
    TakeUndoSnapshot();
    if (on) {
        // An active effect has to be in the list, so it is entered before its curve is switched
        // on. Switching off leaves the entry, which keeps the effect selectable.
        if (!IsEffectInList(id)) SetEffectInList(sender, id, true);
        ORFXSetActive(object, id, true);
    } else {
        ORFXSetActive(object, id, false);
    }
    NotifyListeners(id, kNotifyCurveSwitched, sender);
}

bool CKeyFrameAni::IsEffectInList(int32_t id) {
    // An active effect is entered into the list by the mere question, so it stays listed after it
    // is switched off later.
    if (IsEffectActive(id)) {
        effectList_[id] = true;
        return true;
    }
    // Uses find so that asking about an unknown effect adds no entry to the map.
    const auto it = effectList_.find(id);
    return it != effectList_.end() && it->second;
}

// Changes the list entry and tells the listeners; the effect's curve is left alone.
void CKeyFrameAni::SetEffectInList(void* sender, int32_t id, bool on) {
    effectList_[id] = on;
    NotifyListeners(id, kNotifyListChanged, sender);
}

bool CKeyFrameAni::IsEffectAvailable(int32_t id) {
    PlayListEntry* object = Object();
    if (object == nullptr || id == kAudioGroup || id == kVideoGroup) return false;
    // Objects with audio material refuse the video group and all others refuse the audio group. An
    // effect that belongs to neither group gives 0 here and is available to both.
    const int32_t group = TopGroupOf(id);
    const bool sound = (ObjectMaterial(object) & kMediaClassAudio) != 0;
    return sound ? group != kVideoGroup : group != kAudioGroup;
}

// The listeners are told last, when cursor, time display and pages already show the new effect.
void CKeyFrameAni::SelectEffect(void* sender, int32_t id) {
    currentEffect_ = id;
    cursor_.Attach(Object(), currentEffect_);
    RefreshTimeDisplay();
    RefreshPages();
    NotifyListeners(id, kNotifyCurrentEffect, sender);
}

void CKeyFrameAni::SetListener(INotifyEffectAccess* listener, bool remove) {
    // The map is keyed by the pointer, so a listener added twice is told once, and removing an
    // unknown one does nothing.
    if (remove) {
        listeners_.erase(listener);
    } else {
        listeners_[listener] = true;
    }
}

void CKeyFrameAni::NotifyListeners(int32_t id, uint32_t flags, void* sender) {
    // A listener may leave while it is told.
    std::vector<INotifyEffectAccess*> told;
    // The round runs over a copy, because erasing from the map while walking it would break the
    // iterator.
    for (const auto& [listener, on] : listeners_) told.push_back(listener);
    for (INotifyEffectAccess* listener : told) {
        // A listener that left during the round may no longer exist, so it must still be
        // registered to be called. One that joins during the round hears the next notification.
        if (listeners_.count(listener) != 0) listener->Notify(object_, id, flags, sender);
    }
    // The tree window follows last and picks up what the listeners changed.
    if (controls_ != nullptr && controls_->tree != nullptr) controls_->tree->Sync();
}

void CKeyFrameAni::Notify(PlayListEntry* /*object*/, int32_t /*effectId*/, uint32_t flags,
                          void* /*sender*/) {
    // 0xB covers bits 0, 1 and 3; a notification with just bit 2 (value 4) leaves the value
    // controls as they are.
    if ((flags & 0xB) != 0) RefreshValueControls();
}

int32_t CKeyFrameAni::GetActiveCurrentEffect() {
    // Differs from currentEffect_: an effect that is selected but switched off gives -1 here.
    return IsEffectActive(currentEffect_) ? currentEffect_ : -1;
}

// ---------------------------------------------------------------------------
// Pages.

void CKeyFrameAni::AddPage(IKfaDialogPage* page) {
    // Null and repeated pages are ignored. The list does not own its pages, so a page has to be
    // removed before it is destroyed.
    if (page != nullptr && std::find(pages_.begin(), pages_.end(), page) == pages_.end())
        pages_.push_back(page);
}

void CKeyFrameAni::RemovePage(IKfaDialogPage* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

void CKeyFrameAni::RefreshPages() {
    for (IKfaDialogPage* page : pages_) page->Refresh();
}

// Forgets the edit state of every effect, in the dialog as well as in its pages.
void CKeyFrameAni::ResetCaches() {
    for (KfaRubberEdit& r : editCache_) r.Reset();
    for (KfaPresetEffect& r : templateCache_) r.Reset();
    if (ownPages_ != nullptr) ownPages_->ForgetAll();
}

void CKeyFrameAni::ChooseTemplate(size_t index) {
    // The index counts in the order of the template list, which SetText keeps equal to the order
    // of the combo.
    ownPages_->OnTemplateChosen(index);
    // Shows the result at once instead of waiting for the next timer tick.
    RefreshStep();
}

void CKeyFrameAni::ShowPage(int page) {
    // Choosing the page already shown must not throw away the values entered on it.
    if (page == page_) return;
    // Both pages share one area: the page is switched by showing one group's
    // controls and hiding the other's, with the dialog's drawing held meanwhile.
    if (window_ != nullptr) ::SendMessage(window_, WM_SETREDRAW, FALSE, 0);
    for (const ControlDef& def : kControls) {
        if (def.group == 1) ShowControl(def.id, page == kPageCurveForm);
        if (def.group == 2) ShowControl(def.id, page == kPageEdit);
    }
    // Set before the refresh, so that pages and UpdateEnabling compare with the new page.
    page_ = page;
    ResetCaches();
    // The page shown starts from its defaults: its controls say so.
    RefreshPages();
    // Nothing was painted while drawing was held, so the whole window has to be marked for
    // repainting.
    if (window_ != nullptr) {
        ::SendMessage(window_, WM_SETREDRAW, TRUE, 0);
        ::InvalidateRect(window_, nullptr, TRUE);
    }
}

// ---------------------------------------------------------------------------
// Window placement.

void CKeyFrameAni::PlaceWindow() {
    // Uses the stored position if it still lies within the main window, otherwise centres on the
    // project window or, failing that, on the main window. It changes windowRect_ and leaves
    // moving the window to the caller.
    IAppServices& settings = AppServices();
    RECT stored{settings.GetIniInt(kKfaPlacementSection, "windowpos.left", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.top", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.right", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.bottom", 0)};
    const int width = windowRect_.right - windowRect_.left;
    const int height = windowRect_.bottom - windowRect_.top;
    RECT main{};
    const bool hasMain = KfaHostServices().GetMainWindowRect(&main);
    // The right and bottom edges lie outside: with a main window from 0 to 1920, x = 1919 is
    // inside and 1920 is not. Without a main window nothing is inside.
    auto inside = [&](int x, int y) {
        return hasMain && x >= main.left && x < main.right && y >= main.top && y < main.bottom;
    };
    // Four zeros are what the defaults give when no position was stored.
    const bool allZero =
        stored.left == 0 && stored.top == 0 && stored.right == 0 && stored.bottom == 0;
    if (!allZero && inside(stored.left, stored.top) && inside(stored.right, stored.bottom)) {
        // Just the corner is taken from the settings; the size stays that of the current dialog.
        windowRect_ = RECT{stored.left, stored.top, stored.left + width, stored.top + height};
        return;
    }
    RECT reference = main;
    ProjektInfo* project = Project();
    if (project == nullptr || !KfaHostServices().GetProjectWindowRect(project, &reference)) {
        if (!hasMain) return;  // nothing to centre on
        // The failed query may have written to the rectangle, so it is set back to the main
        // window.
        reference = main;
    }
    // With a reference from 0 to 1000 and a width of 400, left is 500 - 200 = 300.
    const int left = (reference.left + reference.right) / 2 - width / 2;
    const int top = (reference.top + reference.bottom) / 2 - height / 2;
    windowRect_ = RECT{left, top, left + width, top + height};
}

// All four edges are written because PlaceWindow checks both corners before it trusts a position.
void CKeyFrameAni::SavePlacement() {
    IAppServices& settings = AppServices();
    settings.WriteIniInt(kKfaPlacementSection, "windowpos.left", windowRect_.left, nullptr);
    settings.WriteIniInt(kKfaPlacementSection, "windowpos.top", windowRect_.top, nullptr);
    settings.WriteIniInt(kKfaPlacementSection, "windowpos.right", windowRect_.right, nullptr);
    settings.WriteIniInt(kKfaPlacementSection, "windowpos.bottom", windowRect_.bottom, nullptr);
}

// ---------------------------------------------------------------------------
// Messages.

LRESULT CKeyFrameAni::OnMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == kKfaTimer) OnTimer();
            return 0;
        // Destroy deletes the dialog, so nothing may follow it but the return.
        case WM_CLOSE: Destroy(); return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            const ControlDef* def = FindDef(id);
            if (id == kKfaValueEdit) {
                // What the dialog writes into the edit is no typing.
                if (code == kEditChanged && writing_ == 0) OnValueEditChange();
                // Losing the focus is handled even while the dialog is writing, unlike a change of
                // the text.
                if (code == kEditLostFocus) OnValueEditKillFocus();
            } else if (IsTimeEdit(def)) {
                // Remembered until the dialog sets the edit again; Control reports it as
                // changedByUser.
                if (code == kEditChanged && writing_ == 0 && controls_ != nullptr) controls_->typed[id] = true;
            } else if (def != nullptr && def->kind == Kind::kShapeCombo) {
                if (code == CBN_SELCHANGE && writing_ == 0) {
                    const LRESULT selected = ::SendMessage(ControlWindow(id), CB_GETCURSEL, 0, 0);
                    // The combo answers with a negative number when nothing is selected.
                    if (selected >= 0) ChooseTemplate(static_cast<size_t>(selected));
                }
            } else if (def != nullptr && !IsButton(def->kind)) {
                // Statics and sliders command nothing.
            } else if (code == kButtonClicked ||
                       (code == kButtonDoubleClicked && !KfaPageButtonAnswersClickOnly(id))) {
                OnCommand(id);
            }
            return 0;
        }
        case WM_HSCROLL: {  // lParam: the slider's window
            HWND slider = reinterpret_cast<HWND>(lParam);
            // Scroll messages without a slider, or from a window that is no direct child, are
            // dropped.
            if (slider == nullptr || ::GetParent(slider) != window_) return 0;
            // The cast keeps the sign of the 16-bit position: 0xD8F0 becomes -10000, the lower end
            // of the value slider.
            OnScroll(::GetDlgCtrlID(slider), LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        }
        case WM_ACTIVATE: OnActivate(LOWORD(wParam) != 0); return 0;
        case kKfaCancelToolTipMessage: return 0;
        case kSkinNotifyParentMessage: {
            auto* record = reinterpret_cast<KfaNotifyRecord*>(lParam);
            HWND control = reinterpret_cast<HWND>(wParam);
            if (record == nullptr || control == nullptr || ::GetParent(control) != window_) return 0;
            // Says whether the dialog has dealt with the control's message; the result for the
            // control travels back in the record.
            return OnControlMessage(::GetDlgCtrlID(control), record->msg, &record->result) ? 1 : 0;
        }
        default: return window_ != nullptr ? CSkinDialog::WindowProc(message, wParam, lParam) : 0;
    }
}

BOOL CKeyFrameAni::PreTranslateMessage(MSG* msg) {
    // Looks at key presses for the dialog or any window inside it before they are dispatched, so
    // the playback keys work wherever the focus is, edits included.
    if (msg != nullptr && msg->message == WM_KEYDOWN && window_ != nullptr &&
        (msg->hwnd == window_ || ::IsChild(window_, msg->hwnd)) && PreTranslateKeyDown(static_cast<int>(msg->wParam)))
        return TRUE;
    return CSkinDialog::PreTranslateMessage(msg);
}

LRESULT CKeyFrameAni::OnToolTipNeedText(NMTTDISPINFO& info) {
    // Only tools named by their window; the text is kept for the tip to read.
    if ((info.uFlags & TTF_IDISHWND) == 0) return 0;
    HWND tool = reinterpret_cast<HWND>(info.hdr.idFrom);
    if (tool == nullptr || ::GetParent(tool) != window_) return 0;
    // Static because the tip reads the text after this function has returned; the next request
    // overwrites it.
    static std::string shown;
    shown = ToolTipText(::GetDlgCtrlID(tool));
    if (shown.empty()) return 0;
    info.lpszText = shown.data();
    return 1;
}

LRESULT CKeyFrameAni::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NOTIFY && lParam != 0 && reinterpret_cast<NMHDR*>(lParam)->code == TTN_NEEDTEXT)
        return OnToolTipNeedText(*reinterpret_cast<NMTTDISPINFO*>(lParam));
    // OnMessage is reached from the window just for the messages listed here. A new case there
    // needs its message added to this list too.
    switch (message) {
        case WM_TIMER:
        case WM_CLOSE:
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_ACTIVATE:
        case kKfaCancelToolTipMessage:
        case kSkinNotifyParentMessage: return OnMessage(message, wParam, lParam);  // may delete the dialog
        default: return CSkinDialog::WindowProc(message, wParam, lParam);
    }
}

void CKeyFrameAni::OnActivate(bool active) {
    // The current object is followed before the snapshot, so the snapshot is taken for the object
    // the dialog then shows. It is taken on deactivation as well.
    KeepFloatingWindowsBelow();
    if (active) FollowCurrentObject();
    TakeUndoSnapshot();
}

// Returns true when the key is used up. Space switches between playing and stopping; Escape counts
// only during playback and is otherwise left to the base dialog.
bool CKeyFrameAni::PreTranslateKeyDown(int virtualKey) {
    if (virtualKey == VK_SPACE) {
        if (Playing()) {
            Stop();
        } else {
            Play();
        }
        return true;
    }
    if (virtualKey == VK_ESCAPE && Playing()) {
        Stop();
        return true;
    }
    return false;
}

void CKeyFrameAni::FollowCurrentObject() {
    PlayListEntry* current = nullptr;
    if (ProjektInfo* project = ProjectServices().GetCurrentPI())
        current = GetCurrentObject(project);
    PlayListEntry* own = Object();
    // With nothing current in the program, the dialog stays on its own object.
    if (current == nullptr) current = own;
    // An object that belongs to no project is replaced by none, which empties the dialog.
    if (current != nullptr && FindVirtualProjektOfObject(current) == nullptr) current = nullptr;
    // Attaches just on a real change, since attaching resets the range, the caches and the
    // recording backup on what would otherwise be every timer tick.
    if (current != own) Attach(current);
}

void CKeyFrameAni::OnTimer() {
    KeepFloatingWindowsBelow();
    FollowCurrentObject();
    RefreshStep();
}

void CKeyFrameAni::RefreshStep() {
    // A call that arrives while a step is still running returns at once instead of nesting.
    if (refreshDepth_ != 0) return;
    ++refreshDepth_;
    FollowPlayCursor();
    RecordStep();
    ReturnAfterPlay();
    // Comes last, so the controls show the state that the three steps before it have left.
    UpdateEnabling();
    --refreshDepth_;
}

// ---------------------------------------------------------------------------
// Enabling.

void CKeyFrameAni::UpdateEnabling() {
    // Works out the whole enabled state anew on each pass and keeps just the last shown object and
    // effect for comparison.
    PlayListEntry* object = Object();
    ProjektInfo* project = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    const bool has = project != nullptr;
    const int32_t active = GetActiveCurrentEffect();
    const bool valid = IsDialogEffectId(active);
    // Uses the selected effect and not the active one, so an effect that is switched off can still
    // be cleared from the list.
    const bool inList = currentEffect_ >= 0 && IsEffectInList(currentEffect_);
    const int state = KfaHostServices().GetPreviewState();
    const bool playing = state == kPreviewArrangerPlayback;
    const double pos = cursor_.GetPosition();
    const int32_t length = Length();

    // Name and curve selection are handled when the object or the effect differs from the last
    // pass, not on each tick.
    if (objectId_ != lastShownObject_ || active != lastShownEffect_) {
        if (!has || !valid) {
            const char* text = FindProgramString(kNoEffectSelectedString);
            SetText(kKfaEffectName, text != nullptr ? text : "");
        } else {
            SetText(kKfaEffectName, KfaEffectName(active));
        }
        if (object != nullptr && !playing && valid) {
            ORFXSelectCurve(object, active);
            RedrawPreviewFrame();
        }
    }

    const bool idle = has && !playing;
    SetEnabled(kKfaAddEffect, idle);
    SetEnabled(kKfaClearEffect, idle && inList);
    // idle implies an object, so the short circuit keeps a null object from being read here and in
    // the next line.
    SetEnabled(kKfaPrevious, idle && ListPrev(&object->ple_Node) != nullptr);
    SetEnabled(kKfaNext, idle && ListNext(&object->ple_Node) != nullptr);
    // Positions are fractions of the object: at 0.0 there is no way back, at 1.0 none forward.
    const bool back = idle && pos > 0.0;
    const bool forward = idle && pos < 1.0;
    for (int id : {kKfaToStart, kKfaBackSecond, kKfaBackFrame}) SetEnabled(id, back);
    // A previous key position equal to the current one means that no earlier key exists.
    SetEnabled(kKfaToPrevKey, back && cursor_.GetPrevKeyPosition() != pos);
    for (int id : {kKfaToEnd, kKfaForwardSecond, kKfaForwardFrame}) SetEnabled(id, forward);
    SetEnabled(kKfaToNextKey, forward && cursor_.GetNextKeyPosition() != pos);
    SetEnabled(kKfaStop, state != kPreviewNone);
    SetEnabled(kKfaPlay, has && state == kPreviewNone);
    SetEnabled(kKfaPositionSlider, idle);
    const bool editable = idle && valid;
    SetEnabled(kKfaAddKey, editable && !cursor_.IsOnKey());
    SetEnabled(kKfaDeleteKey, editable && cursor_.IsOnKey());
    // The wide range also counts keys outside the object, whose own span is 0 to 1.
    SetEnabled(kKfaDeleteAllKeys, editable && cursor_.CountKeys(-100.0, 100.0) != 0);
    SetEnabled(kKfaRecord, has && valid);
    SetCheck(kKfaRecord, recordState_ != kRecordOff ? 1 : 0);
    // During playback the value controls stay usable while recording is on, so that values can be
    // changed as it runs.
    const bool valueControls = has && valid && (!playing || recordState_ != kRecordOff);
    SetEnabled(kKfaValueSlider, valueControls);
    SetEnabled(kKfaValueEdit, valueControls);
    SetEnabled(kKfaRangeStart, has);
    SetEnabled(kKfaRangeEnd, has);
    // The button has nothing to do when the range already spans 0 to 1; the small tolerance
    // absorbs rounding.
    SetEnabled(kKfaRangeObject, has && (std::fabs(rangeStart_) > 1e-12 || std::fabs(rangeEnd_ - 1.0) > 1e-12));
    bool startMarker = false;
    bool endMarker = false;
    if (has && length > 0) {
        const int32_t s = GetStartCursorPos(project);
        const int32_t e = GetEndCursorPos(project);
        // The start marker may lie on the object's start but not on its end, the end marker the
        // other way round. For an object from 1000 to 2000, a start marker at 2000 does not count
        // while an end marker at 2000 does.
        startMarker = s >= object->ple_StartZeit && s < object->ple_EndZeit;
        endMarker = e > object->ple_StartZeit && e <= object->ple_EndZeit;
    }
    SetEnabled(kKfaRangeSetStart, startMarker);
    SetEnabled(kKfaRangeSetEnd, endMarker);
    SetEnabled(kKfaRangeMarkers, startMarker || endMarker);
    SetEnabled(kKfaDeleteArea, has && valid && length > 0 && cursor_.CountKeys(rangeStart_, rangeEnd_) != 0);
    ObjectCurve* curve = has && valid ? ORFXFindCurve(object, active) : nullptr;
    SetEnabled(kKfaLinkLength, curve != nullptr);
    // Without a curve the box is shown unchecked as well as disabled.
    SetCheck(kKfaLinkLength, curve != nullptr && (curve->oc_Flags & CURVE_FIT_TO_OBJECT) != 0 ? 1 : 0);
    SetEnabled(kKfaUndo, !undo_.empty() && !playing);
    KfaPageEnabling pageState;
    pageState.hasObject = has;
    pageState.validEffect = valid;
    pageState.hasLength = length > 0;
    pageState.playing = playing;
    for (IKfaDialogPage* page : pages_) {
        // The one state record is reused for all pages; just this field differs from page to page.
        pageState.shown = page->PageIndex() == page_;
        page->UpdateEnabling(pageState);
    }

    if (controls_ != nullptr && controls_->tree != nullptr) controls_->tree->Sync();  // the rows' curve pictures follow
    // Stored at the end, after the comparison above has used the old values.
    lastShownObject_ = objectId_;
    lastShownEffect_ = active;
}

void CKeyFrameAni::ShowNoFurtherUndo() { ShowMessageID(kNoFurtherUndoMessage, MB_OK); }

// ---------------------------------------------------------------------------
// Tool tips.

std::string CKeyFrameAni::ToolTipText(int id) const {
    // Asks the control for its skin name and falls back to the table when it has no window. The
    // limit of 255 leaves room for the closing zero.
    char name[256] = {};
    if (HWND w = ControlWindow(id)) {
        ::SendMessage(w, WM_SKIN_GET_NAME, 255, reinterpret_cast<LPARAM>(name));
    } else {
        CopySkinName(Control(id).skinName, 255, name);
    }
    if (name[0] == '\0') return {};
    // The skin's strings are keyed by control name: "play" is looked up as "play.tt". A control
    // without such a string gets no tip.
    const std::string text = KfaSkinString(std::string(name) + ".tt");
    if (text.empty()) return {};
    return WrapToolTipText(text);
}

}  // namespace vidcraft::video::keyframes
