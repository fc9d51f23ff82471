/*
 * Joins the edit page and the curve form page to the dialog that owns them. Input arrives as
 * commands, scrolls, control messages or a template choice. It is passed on only when the control
 * belongs to the page now shown, and afterwards that page's view is copied back into the dialog's
 * controls. In the other direction, the pages reach the dialog's object, effect, range, cursor and
 * undo through the small forwarding methods. The dialog refreshes and enables each page through a
 * slot object registered with it, so the slots must be unregistered before they are destroyed.
 */
#include "engine/video/keyframes/ui/kfa_dialog_pages.h"

#include <utility>

#include "engine/video/keyframes/ui/kfa_sound_scan.h"
#include "model/projects/project_save_services.h"
#include "platform/ui/messages.h"

namespace vidcraft::video::keyframes {

namespace {

// The controls of the edit page its enabling covers (all but its label).
constexpr int kEditPageControls[] = {
    kKfaShiftLeft,     kKfaShiftRight,   kKfaMoveSamples,    kKfaOffsetUp,
    kKfaOffsetDown,    kKfaOffsetEdit,   kKfaScaleUp,        kKfaScaleDown,
    kKfaScaleEdit,     kKfaAdaptive,     kKfaStretchLess,    kKfaStretchMore,
    kKfaStretchSamples, kKfaOverwrite,   kKfaSmoothSlider,   kKfaSmoothEdit,
};

}  // namespace

// True for the buttons listed here only; other ids, among them the shift, offset and scale buttons
// and the overwrite switch, give false.
bool KfaPageButtonAnswersClickOnly(int id) {
    return id == kKfaAdaptive || id == kKfaTemplateLoad || id == kKfaTemplateSave ||
           id == kKfaTemplateErase || id == kKfaTemplateLoop || id == kKfaTemplateScanAudio;
}

CKfaDialogPages::CKfaDialogPages(CKeyFrameAni& dialog)
    : dialog_(dialog),
      edit_(*this),
      curveForm_(*this),
      editSlot_(*this, kPageEdit),
      curveFormSlot_(*this, kPageCurveForm) {
    // The dialog gets plain pointers to slots that are members of this object and does not own
    // them, so the destructor has to take both out again.
    dialog_.AddPage(&curveFormSlot_);
    dialog_.AddPage(&editSlot_);
    curveForm_.FillTemplateList();
}

CKfaDialogPages::~CKfaDialogPages() {
    // Without this the dialog would keep pointers to destroyed slots and call them at its next
    // refresh.
    dialog_.RemovePage(&editSlot_);
    dialog_.RemovePage(&curveFormSlot_);
}

// ---------------------------------------------------------------------------
// What the pages see of the dialog.

PlayListEntry* CKfaDialogPages::PagesObject() { return dialog_.Object(); }
// The selected effect whether or not it is switched on for the object; -1 is possible when none is
// selected.
int32_t CKfaDialogPages::PagesEffect() { return dialog_.GetCurrentEffect(); }
double CKfaDialogPages::PagesRangeStart() { return dialog_.RangeStart(); }
double CKfaDialogPages::PagesRangeEnd() { return dialog_.RangeEnd(); }
IKfaRubberPointer& CKfaDialogPages::PagesCursor() { return dialog_.Cursor(); }
void CKfaDialogPages::TakeUndoSnapshot() { dialog_.TakeUndoSnapshot(); }
// Redraws the preview frame as well.
void CKfaDialogPages::CurveChangedByPage() { dialog_.RefreshValueControls(); }

int CKfaDialogPages::ShowFileDialogById(std::string& path, long titleId, const std::string& folder,
                                        const std::string& name, long filterId, uint32_t flags) {
    // Only the write flag is carried over: it selects the save dialog, and without it the option
    // is 0.
    const int option = (flags & kKfaFileDialogWrite) != 0 ? kFileDialogSave : 0;
    return ProjektSaveServices().ShowFileDialogById(path, titleId, folder, name, filterId, option);
}

// ---------------------------------------------------------------------------
// Routing.

bool CKfaDialogPages::OnCommand(int id) {
    if (Shown(kPageEdit)) {
        // An id the edit page does not know is reported as unhandled and leaves the controls
        // untouched.
        if (!edit_.OnCommand(id)) return false;
        ShowEditView();
        return true;
    }
    if (!Shown(kPageCurveForm)) return false;
    switch (id) {
        case kKfaTemplateLoad: curveForm_.OnLoad(); break;
        case kKfaTemplateSave: curveForm_.OnSave(); break;
        case kKfaTemplateErase: curveForm_.OnErase(); break;
        case kKfaTemplateScanAudio: curveForm_.OnScanAudio(); break;
        case kKfaTemplateLoop: curveForm_.OnLoopToggled(); break;
        default: return false;
    }
    ShowCurveFormView();
    return true;
}

bool CKfaDialogPages::OnScroll(int id, int code, int thumb) {
    if (id == kKfaSmoothSlider && Shown(kPageEdit)) {
        edit_.OnSmoothScroll(code, thumb);
        ShowEditView();
        return true;
    }
    if ((id == kKfaFrequencySlider || id == kKfaAmplitudeSlider) && Shown(kPageCurveForm)) {
        if (id == kKfaFrequencySlider) {
            curveForm_.OnFrequencyScroll(code, thumb);
        } else {
            curveForm_.OnAmplitudeScroll(code, thumb);
        }
        ShowCurveFormView();
        return true;
    }
    return false;
}

// Handles the messages of the pages' edit fields. A commit passes the typed value to the page, and
// any event, commit or not, then rewrites the fields from the page's values.
bool CKfaDialogPages::OnControlMessage(int id, MSG& msg, LRESULT* result) {
    const bool editEdit = id == kKfaMoveSamples || id == kKfaStretchSamples ||
                          id == kKfaOffsetEdit || id == kKfaScaleEdit || id == kKfaSmoothEdit;
    const bool curveFormEdit = id == kKfaFrequencyEdit || id == kKfaAmplitudeEdit;
    if (!(editEdit && Shown(kPageEdit)) && !(curveFormEdit && Shown(kPageCurveForm))) return false;
    // Windows puts a MSG pointer, possibly null, into lParam only with WM_GETDLGCODE. With a key
    // message, for instance, lParam holds repeat count and flags and must not be read as a
    // pointer.
    const MSG* checked =
        msg.message == WM_GETDLGCODE ? reinterpret_cast<const MSG*>(msg.lParam) : nullptr;
    KfaEditNotify answer;
    const KfaEditEvent event = ClassifyEditNotify(msg.message, msg.wParam, checked, answer);
    if (event == KfaEditEvent::Commit) {
        // Read before the refresh below, which overwrites what the user typed.
        const KfaControlState c = dialog_.Control(id);
        switch (id) {
            case kKfaMoveSamples:
                // A time-code field counts only if the user typed into it since the dialog last
                // set it; otherwise leaving the field would apply the displayed length as a new
                // edit. The text fields are passed on without this check.
                if (c.changedByUser) edit_.OnMoveSamples(c.samples);
                break;
            case kKfaStretchSamples:
                if (c.changedByUser) edit_.OnStretchSamples(c.samples);
                break;
            case kKfaOffsetEdit: edit_.OnBiasText(c.text); break;
            case kKfaScaleEdit: edit_.OnAmplifyText(c.text); break;
            case kKfaSmoothEdit: edit_.OnSmoothText(c.text); break;
            case kKfaFrequencyEdit: curveForm_.OnFrequencyText(c.text); break;
            case kKfaAmplitudeEdit: curveForm_.OnAmplitudeText(c.text); break;
            default: break;
        }
    }
    if (event != KfaEditEvent::None) {
        // Typing dropped or taken: the controls show the page's values again.
        if (editEdit) {
            edit_.Refresh();
            ShowEditView();
        } else {
            curveForm_.Refresh();
            ShowCurveFormView();
        }
    }
    // Handled is separate from the event: a commit can take effect here while the message still
    // goes on to the control, and the result is written only for a handled message.
    if (answer.handled && result != nullptr) *result = answer.result;
    return answer.handled;
}

void CKfaDialogPages::OnTemplateChosen(size_t index) {
    if (!Shown(kPageCurveForm)) return;
    curveForm_.OnTemplateSelected(index);
    ShowCurveFormView();
}

// Both pages drop their records, whichever is shown. The controls are not rewritten here, so they
// follow at the next refresh.
void CKfaDialogPages::ForgetAll() {
    edit_.ForgetAll();
    curveForm_.ForgetAll();
}

void CKfaDialogPages::ForgetEffect(int32_t effectId) {
    edit_.ForgetEffect(effectId);
    curveForm_.ForgetEffect(effectId);
}

// ---------------------------------------------------------------------------
// The pages' values in the dialog's controls.

void CKfaDialogPages::ShowEditView() {
    const KfaEditPageView& v = edit_.View();
    dialog_.SetSliderPos(kKfaSmoothSlider, v.smoothSlider);
    dialog_.SetSamples(kKfaMoveSamples, v.moveSamples);
    dialog_.SetSamples(kKfaStretchSamples, v.stretchSamples);
    dialog_.SetText(kKfaOffsetEdit, v.bias);
    dialog_.SetText(kKfaScaleEdit, v.amplify);
    dialog_.SetText(kKfaSmoothEdit, v.smooth);
    dialog_.SetCheck(kKfaOverwrite, v.overwrite ? 1 : 0);
    dialog_.SetCheck(kKfaAdaptive, v.adaptive ? 1 : 0);
}

void CKfaDialogPages::ShowCurveFormView() {
    const KfaCurveFormView& v = curveForm_.View();
    dialog_.SetText(kKfaFrequencyEdit, v.frequency);
    dialog_.SetText(kKfaAmplitudeEdit, v.amplitude);
    dialog_.SetSliderPos(kKfaFrequencySlider, v.frequencySlider);
    dialog_.SetSliderPos(kKfaAmplitudeSlider, v.amplitudeSlider);
    dialog_.SetCheck(kKfaTemplateLoop, v.loop ? 1 : 0);
    dialog_.SetText(kKfaTemplateList, curveForm_.TemplateList().GetSelectedPath());
}

void CKfaDialogPages::EnableEditPage(const KfaPageEnabling& state) {
    const bool on = state.hasObject && state.validEffect && state.shown && state.hasLength &&
                    !state.playing;
    for (int id : kEditPageControls) dialog_.SetEnabled(id, on);
}

// The conditions build on each other: idle, then list, then parameters, then erase. With a stopped
// object of 48000 samples, the page shown and the effect switched off, idle is true and list is
// false, so only the audio scan can be enabled.
void CKfaDialogPages::EnableCurveFormPage(const KfaPageEnabling& state) {
    const bool idle = state.hasObject && state.shown && state.hasLength && !state.playing;
    const bool list = idle && state.validEffect;
    dialog_.SetEnabled(kKfaTemplateList, list);
    dialog_.SetEnabled(kKfaTemplateLoad, list);
    dialog_.SetEnabled(kKfaTemplateSave, list);
    // Needs no switched-on effect. The object is examined only when idle holds, which includes
    // that one is attached.
    dialog_.SetEnabled(kKfaTemplateScanAudio, idle && CanScanObjectSound(dialog_.Object()));
    // Frequency, amplitude and loop stay disabled until the current record names a template file.
    const bool parameters = list && !curveForm_.CurrentRecord().templateFile.empty();
    for (int id : {kKfaFrequencySlider, kKfaFrequencyEdit, kKfaAmplitudeSlider, kKfaAmplitudeEdit,
                   kKfaTemplateLoop}) {
        dialog_.SetEnabled(id, parameters);
    }
    dialog_.SetEnabled(kKfaTemplateErase, parameters && curveForm_.CanErase());
}

// The page reloads its view first and the controls are written from it second; the other order
// would show the previous effect's values.
void CKfaDialogPages::Slot::Refresh() {
    if (index_ == kPageEdit) {
        owner_.edit_.Refresh();
        owner_.ShowEditView();
    } else {
        owner_.curveForm_.Refresh();
        owner_.ShowCurveFormView();
    }
}

void CKfaDialogPages::Slot::UpdateEnabling(const KfaPageEnabling& state) {
    if (index_ == kPageEdit) {
        owner_.EnableEditPage(state);
    } else {
        owner_.EnableCurveFormPage(state);
    }
}

}  // namespace vidcraft::video::keyframes
