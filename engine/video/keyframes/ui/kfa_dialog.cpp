#include "engine/video/keyframes/ui/kfa_dialog.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "core/messages/app_services.h"
#include "core/messages/message_box.h"
#include "core/text/string_table.h"
#include "engine/video/effectvalues/resize_values.h"
#include "engine/video/keyframes/ui/kfa_dialog_pages.h"
#include "engine/video/keyframes/ui/kfa_dialog_services.h"
#include "engine/video/keyframes/ui/kfa_skin.h"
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
    static const std::vector<uint16_t> words = [] {
        std::vector<uint16_t> w;
        const uint32_t style = WS_POPUP;
        w.push_back(static_cast<uint16_t>(style));
        w.push_back(static_cast<uint16_t>(style >> 16));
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

constexpr int32_t kAudioGroup = 209;
constexpr int32_t kVideoGroup = 210;

std::vector<CKeyFrameAni*>& Registry() {
    static std::vector<CKeyFrameAni*> dialogs;
    return dialogs;
}
int g_frontCount = 0;

struct ControlDef {
    int id;
    const char* skin;
    int group;
};

// Every control with its skin name and page group (1 curve form, 2 edit page).
constexpr ControlDef kControls[] = {
    {kKfaTree, "treectrl", 0},
    {kKfaAddEffect, "addeffect", 0},
    {kKfaClearEffect, "deleffect", 0},
    {kKfaEffectName, "seleffname", 0},
    {kKfaAddKey, "addrubber", 0},
    {kKfaDeleteKey, "removerubber", 0},
    {kKfaDeleteAllKeys, "removeallrubbers", 0},
    {kKfaDeleteArea, "removearea", 0},
    {kKfaValueSlider, "posvalueslider", 0},
    {kKfaValueEdit, "valueedit", 0},
    {kKfaRecord, "record", 0},
    {kKfaPositionSlider, "postimeslider", 0},
    {kKfaTimeText, "postimetext", 0},
    {kKfaToStart, "leftedge", 0},
    {kKfaToPrevKey, "leftrubber", 0},
    {kKfaBackSecond, "leftsecond", 0},
    {kKfaBackFrame, "leftframe", 0},
    {kKfaForwardFrame, "rightframe", 0},
    {kKfaForwardSecond, "rightsecond", 0},
    {kKfaToNextKey, "rightrubber", 0},
    {kKfaToEnd, "rightedge", 0},
    {kKfaPlayBefore, "playbefore", 0},
    {kKfaSolo, "playsolo", 0},
    {kKfaStop, "stop", 0},
    {kKfaPlay, "play", 0},
    {kKfaRangeStart, "range_start", 0},
    {kKfaRangeSetStart, "range_setstart", 0},
    {kKfaRangeEnd, "range_end", 0},
    {kKfaRangeSetEnd, "range_setend", 0},
    {kKfaRangeObject, "range_setobj", 0},
    {kKfaRangeMarkers, "range_setse", 0},
    {kKfaLinkLength, "linkobjectlenwithcurve", 0},
    {kKfaShowCurveForm, "activate_curveform", 2},
    {kKfaShowEdit, "activate_edit", 1},
    {kKfaTemplateList, "presetcombo", 1},
    {kKfaTemplateLoad, "presetopen", 1},
    {kKfaTemplateSave, "presetsave", 1},
    {kKfaTemplateErase, "preseterase", 1},
    {kKfaTemplateScanAudio, "presetscanaudio", 1},
    {kKfaCurveFormLabel, "textfortab1", 1},
    {kKfaFrequencySlider, "presetspeed", 1},
    {kKfaFrequencyEdit, "presetspeededit", 1},
    {kKfaAmplitudeSlider, "presetintensity", 1},
    {kKfaAmplitudeEdit, "presetintensityedit", 1},
    {kKfaTemplateLoop, "presetloop", 1},
    {kKfaEditLabel, "textfortab2", 2},
    {kKfaShiftLeft, "range_move_left", 2},
    {kKfaShiftRight, "range_move_right", 2},
    {kKfaMoveSamples, "range_moveframes", 2},
    {kKfaOffsetUp, "range_bias_top", 2},
    {kKfaOffsetDown, "range_bias_bottom", 2},
    {kKfaOffsetEdit, "range_biaspercent", 2},
    {kKfaScaleUp, "range_amplify_more", 2},
    {kKfaScaleDown, "range_amplify_less", 2},
    {kKfaScaleEdit, "range_amplifypercent", 2},
    {kKfaAdaptive, "range_amplify_adaptive", 2},
    {kKfaStretchLess, "range_stretch_less", 2},
    {kKfaStretchMore, "range_stretch_more", 2},
    {kKfaStretchSamples, "range_stretch_frames", 2},
    {kKfaOverwrite, "range_stretch_overwrite", 2},
    {kKfaSmoothSlider, "range_smoothslider", 2},
    {kKfaSmoothEdit, "range_smoothedit", 2},
    {kKfaPrevious, "previous", 0},
    {kKfaNext, "next", 0},
    {kKfaClose, "close", 0},
    {kKfaUndo, "undo", 0},
    {kKfaReset, "reset", 0},
};

const KfaControlState kNoControl{};

bool IsDialogEffectId(int32_t id) { return id >= 0 && id < kKfaEffectCount; }

// The group of a row of the object effect curve table, walked up to its top
// group (209 audio, 210 video); 0 when the id has no row.
int32_t TopGroupOf(int32_t id) {
    int32_t row = bwds_compat::FindEffectCurveTableRow(id);
    if (row == 0 && bwds_compat::GetEffectCurveTableId(0) != id) return 0;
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
    if (object == nullptr) return -1;
    for (int32_t id = 0; id < kKfaEffectCount; ++id) {
        const ObjectCurve* curve = ORFXFindCurve(object, id);
        if (curve != nullptr && (curve->oc_Flags & CURVE_SELECTED) == CURVE_SELECTED) return id;
    }
    return -1;
}

}  // namespace

std::string KfaEffectName(int32_t id) {
    const int32_t row = bwds_compat::FindEffectCurveTableRow(id);
    if (bwds_compat::GetEffectCurveTableId(row) != id) return {};
    const char* text = FindProgramString(bwds_compat::GetEffectCurveTableRow(row).nameId);
    if (text == nullptr) return {};
    std::string name(text);
    const size_t line = name.find('\n');
    return line == std::string::npos ? name : name.substr(0, line);
}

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

const std::vector<CKeyFrameAni*>& KeyFrameAniDialogs() { return Registry(); }
int KeyFrameAniFrontCount() { return g_frontCount; }

CKeyFrameAni* FindKeyFrameAniDialog(PlayListEntry* object) {
    for (CKeyFrameAni* dialog : Registry()) {
        if (dialog->Window() == nullptr) continue;
        if (dialog->Object() != object) dialog->Attach(object);
        ++g_frontCount;
        return dialog;
    }
    return new (std::nothrow) CKeyFrameAni(object);
}

CKeyFrameAni::CKeyFrameAni(PlayListEntry* object)
    : tree_(0, this), editCache_(kKfaEffectCount), templateCache_(kKfaEffectCount) {
    for (const ControlDef& def : kControls) {
        KfaControlState& c = controls_[def.id];
        c.skinName = def.skin;
        c.group = def.group;
    }
    // Ranges as the controls are loaded.
    controls_[kKfaPositionSlider].rangeMax = 10000;
    controls_[kKfaValueSlider].rangeMin = -10000;
    controls_[kKfaValueSlider].rangeMax = 10000;
    for (int id : {kKfaFrequencySlider, kKfaAmplitudeSlider}) {
        controls_[id].rangeMin = -10000;
        controls_[id].rangeMax = 10000;
    }
    controls_[kKfaSmoothSlider].rangeMax = 10000;
    ownPages_ = std::make_unique<CKfaDialogPages>(*this);
    Registry().push_back(this);
    windowRect_ = RECT{0, 0, 0, 0};
    const POINT size = KfaDialogSize();
    windowRect_.right = size.x;
    windowRect_.bottom = size.y;
    // The skinned dialog's window, hidden until the program shows it.
    SetSkin(kKfaSkinFolderSpelled, kKfaSkinFlags, kKfaSkinIni, kKfaSkinSection);
    if (CreateIndirect(reinterpret_cast<const DLGTEMPLATE*>(KfaDialogTemplate()), nullptr)) {
        window_ = m_hWnd;
        ::SetWindowText(window_, "Keyframe animation");
    }
    // What the window's initialisation does.
    page_ = kPageNone;
    tree_.SetUp(16);
    SetListener(this, false);
    if (object != nullptr) {
        if (ProjektInfo* project = FindVirtualProjektOfObject(object)) CreateUndoSnapshot(project);
    }
    Attach(object);
    ShowPage(kPageCurveForm);
    SetRange(0.0, 3);
    if (window_ != nullptr) ::SetTimer(window_, kKfaTimer, kKfaTimerMs, nullptr);
    KfaHostServices().RecordFeatureUse("MODULES", "UseKeyframeAnimator");
    if (tree_.RootItems().empty()) OnCommand(kKfaAddEffect);
    PlaceWindow();
    if (window_ != nullptr)
        ::SetWindowPos(window_, nullptr, windowRect_.left, windowRect_.top, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ready_ = true;
}

CKeyFrameAni::~CKeyFrameAni() {
    if (window_ != nullptr) {
        HWND window = window_;
        window_ = nullptr;
        ::KillTimer(window, kKfaTimer);
        ::DestroyWindow(window);
    }
    ownPages_.reset();
    CloseEffectSelection(this);
    tree_.Destroy();
    listeners_.clear();
    auto& dialogs = Registry();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
}

void CKeyFrameAni::Destroy() {
    if (window_ != nullptr) {
        SavePlacement();
        ::KillTimer(window_, kKfaTimer);
        SetListener(this, true);
    }
    delete this;
}

KfaControlState& CKeyFrameAni::Ctl(int id) { return controls_[id]; }

const KfaControlState& CKeyFrameAni::Control(int id) const {
    const auto it = controls_.find(id);
    return it != controls_.end() ? it->second : kNoControl;
}

// ---------------------------------------------------------------------------
// The object.

PlayListEntry* CKeyFrameAni::Object() {
    if (objectId_ == 0) return nullptr;
    PlayListEntry* live = FindLiveObjectById(objectId_);
    if (live == nullptr) {
        Detach();
        return nullptr;
    }
    object_ = live;
    return live;
}

void CKeyFrameAni::Detach() {
    objectId_ = 0;
    object_ = nullptr;
    recordState_ = kRecordOff;
    recordBackup_.clear();
    cursor_.Attach(nullptr, currentEffect_);
    NotifyListeners(currentEffect_, kNotifyObjectChanged | kNotifyCurrentEffect, this);
}

ProjektInfo* CKeyFrameAni::Project() {
    PlayListEntry* object = Object();
    return object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
}

bool CKeyFrameAni::HasObject() { return Project() != nullptr; }

int32_t CKeyFrameAni::Length() {
    PlayListEntry* object = Object();
    return object != nullptr ? object->ple_EndSample - object->ple_StartSample : 0;
}

bool CKeyFrameAni::Playing() {
    return KfaHostServices().GetPreviewState() == kPreviewArrangerPlayback;
}

void CKeyFrameAni::Attach(PlayListEntry* object) {
    objectId_ = object != nullptr ? object->ple_ID : 0;
    object_ = object;
    currentEffect_ = EditedCurveId(object);
    recordBackup_.clear();
    resetSnapshot_.Execute(kUndoCapture, object, this);
    cursor_.Attach(object, currentEffect_);
    RefreshTimeDisplay();
    NotifyListeners(currentEffect_, kNotifyObjectChanged | kNotifyCurrentEffect, this);
    ResetCaches();
    SetRange(0.0, 3);
    RefreshPages();
    RefreshSolo();
}

void CKeyFrameAni::SelectObject(PlayListEntry* object) {
    if (object == nullptr) return;
    ProjektInfo* project = FindVirtualProjektOfObject(object);
    if (project == nullptr) return;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        for (auto* o = ListFirstAs<PlayListEntry>(&track->si_PlayListEntryList); o != nullptr;
             o = ListNextAs(o)) {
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
    PlayListEntry* object = Object();
    return object != nullptr && IsDialogEffectId(id) && ORFXIsActive(object, id);
}

void CKeyFrameAni::SetEffectActive(void* sender, int32_t id, bool on) {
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
    TakeUndoSnapshot();
    if (on) {
        if (!IsEffectInList(id)) SetEffectInList(sender, id, true);
        ORFXSetActive(object, id, true);
    } else {
        ORFXSetActive(object, id, false);
    }
    NotifyListeners(id, kNotifyCurveSwitched, sender);
}

bool CKeyFrameAni::IsEffectInList(int32_t id) {
    if (IsEffectActive(id)) {
        effectList_[id] = true;
        return true;
    }
    const auto it = effectList_.find(id);
    return it != effectList_.end() && it->second;
}

void CKeyFrameAni::SetEffectInList(void* sender, int32_t id, bool on) {
    effectList_[id] = on;
    NotifyListeners(id, kNotifyListChanged, sender);
}

bool CKeyFrameAni::IsEffectAvailable(int32_t id) {
    PlayListEntry* object = Object();
    if (object == nullptr || id == kAudioGroup || id == kVideoGroup) return false;
    const int32_t group = TopGroupOf(id);
    const bool sound = (ObjectMaterial(object) & kMediaClassAudio) != 0;
    return sound ? group != kVideoGroup : group != kAudioGroup;
}

void CKeyFrameAni::SelectEffect(void* sender, int32_t id) {
    currentEffect_ = id;
    cursor_.Attach(Object(), currentEffect_);
    RefreshTimeDisplay();
    RefreshPages();
    NotifyListeners(id, kNotifyCurrentEffect, sender);
}

void CKeyFrameAni::SetListener(INotifyEffectAccess* listener, bool remove) {
    if (remove) {
        listeners_.erase(listener);
    } else {
        listeners_[listener] = true;
    }
}

void CKeyFrameAni::NotifyListeners(int32_t id, uint32_t flags, void* sender) {
    // A listener may leave while it is told.
    std::vector<INotifyEffectAccess*> told;
    for (const auto& [listener, on] : listeners_) told.push_back(listener);
    for (INotifyEffectAccess* listener : told) {
        if (listeners_.count(listener) != 0) listener->Notify(object_, id, flags, sender);
    }
}

void CKeyFrameAni::Notify(PlayListEntry* /*object*/, int32_t /*effectId*/, uint32_t flags,
                          void* /*sender*/) {
    if ((flags & 0xB) != 0) RefreshValueControls();
}

int32_t CKeyFrameAni::GetActiveCurrentEffect() {
    return IsEffectActive(currentEffect_) ? currentEffect_ : -1;
}

// ---------------------------------------------------------------------------
// Pages.

void CKeyFrameAni::AddPage(IKfaDialogPage* page) {
    if (page != nullptr && std::find(pages_.begin(), pages_.end(), page) == pages_.end())
        pages_.push_back(page);
}

void CKeyFrameAni::RemovePage(IKfaDialogPage* page) {
    pages_.erase(std::remove(pages_.begin(), pages_.end(), page), pages_.end());
}

void CKeyFrameAni::RefreshPages() {
    for (IKfaDialogPage* page : pages_) page->Refresh();
}

void CKeyFrameAni::ResetCaches() {
    for (KfaRubberEdit& r : editCache_) r.Reset();
    for (KfaPresetEffect& r : templateCache_) r.Reset();
    if (ownPages_ != nullptr) ownPages_->ForgetAll();
}

void CKeyFrameAni::ChooseTemplate(size_t index) {
    ownPages_->OnTemplateChosen(index);
    RefreshStep();
}

void CKeyFrameAni::ShowPage(int page) {
    if (page == page_) return;
    for (auto& [id, c] : controls_) {
        if (c.group == 1) c.visible = page == kPageCurveForm;
        if (c.group == 2) c.visible = page == kPageEdit;
    }
    page_ = page;
    ResetCaches();
    // The page shown starts from its defaults: its controls say so.
    RefreshPages();
}

// ---------------------------------------------------------------------------
// Window placement.

void CKeyFrameAni::PlaceWindow() {
    IAppServices& settings = AppServices();
    RECT stored{settings.GetIniInt(kKfaPlacementSection, "windowpos.left", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.top", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.right", 0),
                settings.GetIniInt(kKfaPlacementSection, "windowpos.bottom", 0)};
    const int width = windowRect_.right - windowRect_.left;
    const int height = windowRect_.bottom - windowRect_.top;
    RECT main{};
    const bool hasMain = KfaHostServices().GetMainWindowRect(&main);
    auto inside = [&](int x, int y) {
        return hasMain && x >= main.left && x < main.right && y >= main.top && y < main.bottom;
    };
    const bool allZero =
        stored.left == 0 && stored.top == 0 && stored.right == 0 && stored.bottom == 0;
    if (!allZero && inside(stored.left, stored.top) && inside(stored.right, stored.bottom)) {
        windowRect_ = RECT{stored.left, stored.top, stored.left + width, stored.top + height};
        return;
    }
    RECT reference = main;
    ProjektInfo* project = Project();
    if (project == nullptr || !KfaHostServices().GetProjectWindowRect(project, &reference)) {
        if (!hasMain) return;  // nothing to centre on
        reference = main;
    }
    const int left = (reference.left + reference.right) / 2 - width / 2;
    const int top = (reference.top + reference.bottom) / 2 - height / 2;
    windowRect_ = RECT{left, top, left + width, top + height};
}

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
        case WM_CLOSE: Destroy(); return 0;
        case WM_COMMAND: {
            const int id = LOWORD(wParam);
            const WORD code = HIWORD(wParam);
            if (id == kKfaValueEdit) {
                if (code == kEditChanged) OnValueEditChange();
                if (code == kEditLostFocus) OnValueEditKillFocus();
            } else if (code == kButtonClicked ||
                       (code == kButtonDoubleClicked && !KfaPageButtonAnswersClickOnly(id))) {
                OnCommand(id);
            }
            return 0;
        }
        case WM_HSCROLL:  // lParam: the slider's id
            OnScroll(static_cast<int>(lParam), LOWORD(wParam), static_cast<int16_t>(HIWORD(wParam)));
            return 0;
        case WM_ACTIVATE: OnActivate(LOWORD(wParam) != 0); return 0;
        case kKfaCancelToolTipMessage: return 0;
        case kSkinNotifyParentMessage: {
            auto* record = reinterpret_cast<KfaNotifyRecord*>(lParam);
            if (record == nullptr) return 0;
            return OnControlMessage(static_cast<int>(wParam), record->msg, &record->result) ? 1 : 0;
        }
        default: return window_ != nullptr ? CSkinDialog::WindowProc(message, wParam, lParam) : 0;
    }
}

LRESULT CKeyFrameAni::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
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
    KeepFloatingWindowsBelow();
    if (active) FollowCurrentObject();
    TakeUndoSnapshot();
}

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
    if (current == nullptr) current = own;
    if (current != nullptr && FindVirtualProjektOfObject(current) == nullptr) current = nullptr;
    if (current != own) Attach(current);
}

void CKeyFrameAni::OnTimer() {
    KeepFloatingWindowsBelow();
    FollowCurrentObject();
    RefreshStep();
}

void CKeyFrameAni::RefreshStep() {
    if (refreshDepth_ != 0) return;
    ++refreshDepth_;
    FollowPlayCursor();
    RecordStep();
    ReturnAfterPlay();
    UpdateEnabling();
    --refreshDepth_;
}

// ---------------------------------------------------------------------------
// Enabling.

void CKeyFrameAni::UpdateEnabling() {
    PlayListEntry* object = Object();
    ProjektInfo* project = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    const bool has = project != nullptr;
    const int32_t active = GetActiveCurrentEffect();
    const bool valid = IsDialogEffectId(active);
    const bool inList = currentEffect_ >= 0 && IsEffectInList(currentEffect_);
    const int state = KfaHostServices().GetPreviewState();
    const bool playing = state == kPreviewArrangerPlayback;
    const double pos = cursor_.GetPosition();
    const int32_t length = Length();

    if (objectId_ != lastShownObject_ || active != lastShownEffect_) {
        if (!has || !valid) {
            const char* text = FindProgramString(kNoEffectSelectedString);
            Ctl(kKfaEffectName).text = text != nullptr ? text : "";
        } else {
            Ctl(kKfaEffectName).text = KfaEffectName(active);
        }
        if (object != nullptr && !playing && valid) {
            ORFXSelectCurve(object, active);
            RedrawPreviewFrame();
        }
    }

    const bool idle = has && !playing;
    Ctl(kKfaAddEffect).enabled = idle;
    Ctl(kKfaClearEffect).enabled = idle && inList;
    Ctl(kKfaPrevious).enabled = idle && ListPrev(&object->ple_Node) != nullptr;
    Ctl(kKfaNext).enabled = idle && ListNext(&object->ple_Node) != nullptr;
    const bool back = idle && pos > 0.0;
    const bool forward = idle && pos < 1.0;
    Ctl(kKfaToStart).enabled = Ctl(kKfaBackSecond).enabled = Ctl(kKfaBackFrame).enabled = back;
    Ctl(kKfaToPrevKey).enabled = back && cursor_.GetPrevKeyPosition() != pos;
    Ctl(kKfaToEnd).enabled = Ctl(kKfaForwardSecond).enabled = Ctl(kKfaForwardFrame).enabled =
        forward;
    Ctl(kKfaToNextKey).enabled = forward && cursor_.GetNextKeyPosition() != pos;
    Ctl(kKfaStop).enabled = state != kPreviewNone;
    Ctl(kKfaPlay).enabled = has && state == kPreviewNone;
    Ctl(kKfaPositionSlider).enabled = idle;
    const bool editable = idle && valid;
    Ctl(kKfaAddKey).enabled = editable && !cursor_.IsOnKey();
    Ctl(kKfaDeleteKey).enabled = editable && cursor_.IsOnKey();
    Ctl(kKfaDeleteAllKeys).enabled = editable && cursor_.CountKeys(-100.0, 100.0) != 0;
    Ctl(kKfaRecord).enabled = has && valid;
    Ctl(kKfaRecord).check = recordState_ != kRecordOff ? 1 : 0;
    const bool valueControls = has && valid && (!playing || Ctl(kKfaRecord).check != 0);
    Ctl(kKfaValueSlider).enabled = Ctl(kKfaValueEdit).enabled = valueControls;
    Ctl(kKfaRangeStart).enabled = Ctl(kKfaRangeEnd).enabled = has;
    Ctl(kKfaRangeObject).enabled =
        has && (std::fabs(rangeStart_) > 1e-12 || std::fabs(rangeEnd_ - 1.0) > 1e-12);
    bool startMarker = false;
    bool endMarker = false;
    if (has && length > 0) {
        const int32_t s = GetStartCursorPos(project);
        const int32_t e = GetEndCursorPos(project);
        startMarker = s >= object->ple_StartZeit && s < object->ple_EndZeit;
        endMarker = e > object->ple_StartZeit && e <= object->ple_EndZeit;
    }
    Ctl(kKfaRangeSetStart).enabled = startMarker;
    Ctl(kKfaRangeSetEnd).enabled = endMarker;
    Ctl(kKfaRangeMarkers).enabled = startMarker || endMarker;
    Ctl(kKfaDeleteArea).enabled =
        has && valid && length > 0 && cursor_.CountKeys(rangeStart_, rangeEnd_) != 0;
    ObjectCurve* curve = has && valid ? ORFXFindCurve(object, active) : nullptr;
    Ctl(kKfaLinkLength).enabled = curve != nullptr;
    Ctl(kKfaLinkLength).check =
        curve != nullptr && (curve->oc_Flags & CURVE_FIT_TO_OBJECT) != 0 ? 1 : 0;
    Ctl(kKfaUndo).enabled = !undo_.empty() && !playing;
    KfaPageEnabling pageState;
    pageState.hasObject = has;
    pageState.validEffect = valid;
    pageState.hasLength = length > 0;
    pageState.playing = playing;
    for (IKfaDialogPage* page : pages_) {
        pageState.shown = page->PageIndex() == page_;
        page->UpdateEnabling(pageState);
    }

    lastShownObject_ = objectId_;
    lastShownEffect_ = active;
}

void CKeyFrameAni::ShowNoFurtherUndo() { ShowMessageID(kNoFurtherUndoMessage, MB_OK); }

// ---------------------------------------------------------------------------
// Tool tips.

std::string CKeyFrameAni::ToolTipText(int id) const {
    const KfaControlState& c = Control(id);
    char name[256] = {};
    CopySkinName(c.skinName, 255, name);
    if (name[0] == '\0') return {};
    const std::string text = KfaSkinString(std::string(name) + ".tt");
    if (text.empty()) return {};
    return WrapToolTipText(text);
}

}  // namespace vidcraft::video::keyframes
