// The key-frame dialog's editing: the cursor and the value at it, keys,
// live recording, the edited range, the small transport, the neighbouring
// objects and the dialog's own undo list.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "core/text/round_to_int.h"
#include "engine/video/keyframes/ui/kfa_dialog.h"
#include "engine/video/keyframes/ui/kfa_dialog_pages.h"
#include "engine/video/keyframes/ui/kfa_dialog_services.h"
#include "engine/video/keyframes/ui/kfa_skin.h"
#include "model/arrangement/object_curves.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/timecode/position_text.h"
#include "platform/afx/archive.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/input.h"
#include "platform/ui/input_state.h"

namespace vidcraft::video::keyframes {

namespace {

// In the platform's dialog codes 141 is 1 + 4 + 8 + 128; 137 is the same without the 4, the bit
// that claims the message itself.
constexpr LRESULT kWantsEnterAndEscape = 141;  // arrows, characters, selection, the whole message
constexpr LRESULT kWantsTyping = 137;          // arrows, characters, selection
constexpr size_t kMaxListedEffects = 100000;
constexpr int32_t kDefaultRate = 44100;

bool IsEffectIndex(int32_t id) { return id >= 0 && id < kKfaEffectCount; }

// Never returns zero or less, so callers may divide by it without a check.
int32_t SampleRateOf(const ProjektInfo* project) {
    return project != nullptr && project->pi_Periods > 0 ? project->pi_Periods : kDefaultRate;
}

// Samples of one video frame of the project.
double SamplesPerFrame(const ProjektInfo* project) {
    // Without a usable frame rate 25 is taken: at 44100 samples a second that makes 1764 samples a
    // frame.
    const double frameRate =
        project != nullptr && project->pi_FrameRate > 0.0 ? project->pi_FrameRate : 25.0;
    return SampleRateOf(project) / frameRate;
}

// The value of a typed number: blanks around it dropped; text that is not a number reads as 0.
double ParseNumber(const std::string& text) {
    // strtod stops at the first character that does not fit, so "12abc" reads as 12. Infinity and
    // NaN count as no number and give 0.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    return end == begin || !std::isfinite(v) ? 0.0 : v;
}

// Stores the byte count and then the bytes without a terminator; ReadText depends on this layout.
void WriteText(CArchive& archive, const std::string& text) {
    archive.WriteCount(text.size());
    if (!text.empty()) archive.Write(text.data(), static_cast<UINT>(text.size()));
}

std::string ReadText(CArchive& archive) {
    const size_t count = archive.ReadCount(kMaxTemplatePath);
    std::string text(count, '\0');
    // A short read throws instead of returning cut text, so ReadUndoState is left before it has
    // changed anything in the dialog.
    if (count != 0 && archive.Read(text.data(), static_cast<UINT>(count)) != count) {
        throw CArchiveException(CArchiveException::endOfFile);
    }
    return text;
}

bool IsKeyDown(const MSG& msg, int key) {
    return msg.message == WM_KEYDOWN && static_cast<int>(msg.wParam) == key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Cursor and value.

void CKeyFrameAni::SetPosition(double p) {
    PlayListEntry* object = Object();
    if (object == nullptr) return;
    cursor_.SetPosition(p);
    // During playback the transport owns the play cursor, so only the key cursor moves. Otherwise
    // the play cursor follows: an object starting at sample 44100 with length 88200 and position
    // 0.5 puts it at 88200.
    if (!Playing()) {
        if (ProjektInfo* project = Project()) {
            const double sample = object->ple_StartZeit + cursor_.GetPosition() * Length();
            SetPlayCursorPosition(project, RoundToInt(sample, kRoundNearest), 10, 0);
        }
    }
    RefreshTimeDisplay();
}

// The snapshot has to precede the change, or the undo set would hold the new value. Callers pass
// noSnapshot for the steps of a drag, which would otherwise flood the undo list.
void CKeyFrameAni::SetValue(double v, bool noSnapshot) {
    if (Object() == nullptr) return;
    if (!noSnapshot) TakeUndoSnapshot();
    cursor_.SetValue(v);
    RedrawPreviewFrame();
    RefreshTimeDisplay();
}

// Shows the position relative to the object's start, not to the arrangement, and ends in
// RefreshValueControls, so time, both sliders, value text and preview are brought up to date
// together.
void CKeyFrameAni::RefreshTimeDisplay() {
    ProjektInfo* project = Project();
    const double pos = cursor_.GetPosition();
    if (project != nullptr) {
        const int64_t samples = static_cast<int64_t>(std::llround(pos * Length()));
        SetText(kKfaTimeText, KfaHostServices().FormatTimecodeEx(project, samples, TIME_FULL).substr(0, 255));
    } else {
        SetText(kKfaTimeText, std::string());
    }
    // Both sliders count in ten-thousandths: position 0.5 is slider position 5000, and OnScroll
    // multiplies by 0.0001 to get back.
    SetSliderPos(kKfaPositionSlider, RoundToInt(pos * 10000.0, kRoundNearest));
    RefreshValueControls();
}

void CKeyFrameAni::RefreshValueControls() {
    // While recording, the value slider is the input that RecordStep reads. Writing the curve's
    // value into it here would overwrite what the user is dragging.
    if (recordState_ == kRecording) {
        RedrawPreviewFrame();
        return;
    }
    const double v = cursor_.GetValue();
    // FollowPlayCursor compares against this to notice that the curve's value has changed since it
    // was last shown.
    shownValue_ = v;
    SetSliderPos(kKfaValueSlider, RoundToInt(v * 10000.0, kRoundNearest));
    // Text being typed is left alone until it is applied or dropped. Otherwise the value appears
    // as a signed percentage: 0.256 becomes "+25.60".
    if (!valueEditDirty_) {
        char text[32];
        std::snprintf(text, sizeof text, "%+.2f", v * 100.0);
        SetText(kKfaValueEdit, text);
    }
    RedrawPreviewFrame();
}

void CKeyFrameAni::RedrawPreviewFrame() {
    PlayListEntry* object = Object();
    ProjektInfo* project = object != nullptr ? FindVirtualProjektOfObject(object) : nullptr;
    // Nothing is drawn during playback, nor for an object that belongs to no project.
    if (project == nullptr || Playing()) return;
    KfaHostServices().RedrawObjectTracks(project, object);
    const double sample = object->ple_StartZeit + cursor_.GetPosition() * Length();
    KfaHostServices().DrawPreviewFrame(project, RoundToInt(sample, kRoundNearest));
}

// Moves by one second expressed as a fraction of the object. With 441000 samples at 44100 the
// object lasts 10000 ms, so the step is 0.1; going forward from 0.95 stops at 1.0. Only the end
// being approached is clamped, and a length of zero does nothing.
void CKeyFrameAni::StepSecond(int direction) {
    const int32_t length = Length();
    const double ms = static_cast<double>(length) * 1000.0 / SampleRateOf(Project());
    if (!(ms > 0.0)) return;
    const double s = 1000.0 / ms;
    const double p = cursor_.GetPosition() + direction * s;
    SetPosition(direction < 0 ? (p >= 0.0 ? p : 0.0) : (p <= 1.0 ? p : 1.0));
}

// Steps on the project's frame grid, not on one starting at the object. With 1764 samples a frame
// and an object starting at sample 1000, a cursor at sample 3000 lies in frame 1; forward goes to
// sample 3528, back to sample 0, which is before the object and is handed on unclamped.
void CKeyFrameAni::StepFrame(int direction) {
    PlayListEntry* object = Object();
    const int32_t length = Length();
    if (object == nullptr || length == 0) return;
    const double perFrame = SamplesPerFrame(Project());
    const double sample = object->ple_StartZeit + cursor_.GetPosition() * length;
    // The small addend keeps a cursor standing exactly on a frame boundary from being rounded down
    // into the frame before it, which would make a forward step stay in place.
    const double frame = std::floor(sample / perFrame + 1e-9);
    const double target = (frame + direction) * perFrame;
    SetPosition((target - object->ple_StartZeit) / length);
}

// Reads the text as a percentage, so "50" gives 0.5 and empty text gives 0. A value equal to the
// current one is not set again and adds no undo set.
void CKeyFrameAni::ApplyValueText() {
    std::string text = Control(kKfaValueEdit).text;
    const size_t first = text.find_first_not_of(" \t");
    const size_t last = text.find_last_not_of(" \t");
    text = first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    const double v = ParseNumber(text) * 0.01;
    // Cleared before SetValue, because the refresh inside it rewrites the edit only when no typed
    // text is pending.
    valueEditDirty_ = false;
    if (v != cursor_.GetValue()) SetValue(v, false);
}

void CKeyFrameAni::OnValueEditChange() { valueEditDirty_ = true; }

void CKeyFrameAni::OnValueEditKillFocus() {
    if (valueEditDirty_) ApplyValueText();
}

void CKeyFrameAni::TypeText(int id, const std::string& text) {
    // Through the control, as typing changes it: the edit tells the dialog.
    if (HWND w = ControlWindow(id)) ::SetWindowText(w, text.c_str());
}

// Fills a time edit as if the user had typed into it: the value is set and the control is then
// marked as typed. A control that is no CSmpteEdit is left untouched.
void CKeyFrameAni::TypeSamples(int id, int64_t samples) {
    HWND w = ControlWindow(id);
    auto* edit = w != nullptr ? dynamic_cast<CSmpteEdit*>(CWnd::FromHandlePermanent(w)) : nullptr;
    if (edit == nullptr) return;
    edit->SetValue(samples);
    controls_->typed[id] = true;
}

void CKeyFrameAni::OnScroll(int id, int code, int thumb) {
    // Scrolls are ignored during playback. A recording still gets the slider's movement, because
    // RecordStep reads the slider's position itself.
    if (Playing()) return;
    if (id == kKfaPositionSlider) {
        switch (code) {
            case SB_LINEUP: StepSecond(-1); break;
            case SB_LINEDOWN: StepSecond(1); break;
            case SB_PAGEUP: SetPosition(cursor_.GetPrevKeyPosition()); break;
            case SB_PAGEDOWN: SetPosition(cursor_.GetNextKeyPosition()); break;
            case SB_THUMBPOSITION:
            case SB_THUMBTRACK: SetPosition(thumb * 0.0001); break;
            // The top and bottom codes do not jump to the ends here; they are the single-frame
            // steps, beside seconds for lines and keys for pages.
            case SB_TOP: StepFrame(-1); break;
            case SB_BOTTOM: StepFrame(1); break;
            default: break;
        }
    } else if (id == kKfaValueSlider) {
        const double v = cursor_.GetValue();
        // The cursor's own value step is the unit: one for top and bottom, 25 for a line and 1000
        // for a page.
        const double r = cursor_.GetValueStep();
        switch (code) {
            case SB_LINEUP: SetValue(v - 25 * r, false); break;
            case SB_LINEDOWN: SetValue(v + 25 * r, false); break;
            case SB_PAGEUP: SetValue(v - 1000 * r, false); break;
            case SB_PAGEDOWN: SetValue(v + 1000 * r, false); break;
            case SB_TOP: SetValue(v - r, false); break;
            case SB_BOTTOM: SetValue(v + r, false); break;
            case SB_THUMBPOSITION: SetValue(thumb * 0.0001, false); break;
            // A drag sends many of these, so they take no undo snapshot; the final thumb position
            // does.
            case SB_THUMBTRACK: SetValue(thumb * 0.0001, true); break;
            default: break;
        }
        // SetValue has just moved the slider to the value read back from the cursor, so it is
        // returned to where the thumb is.
        if (code == SB_THUMBPOSITION || code == SB_THUMBTRACK)
            SetSliderPos(kKfaValueSlider, thumb);
    } else if (!ownPages_->OnScroll(id, code, thumb)) {
        return;
    }
    RefreshStep();
}

// ---------------------------------------------------------------------------
// Keys.

void CKeyFrameAni::DeleteKeysBetween(double from, double to) {
    // The effect's edit and template records and what the pages keep for it describe keys that are
    // about to go, so they are reset together with the deletion.
    if (IsEffectIndex(currentEffect_)) {
        EditRecord(currentEffect_).Reset();
        TemplateRecord(currentEffect_).Reset();
        ownPages_->ForgetEffect(currentEffect_);
    }
    cursor_.DeleteKeys(from, to);
    RefreshValueControls();
    RefreshPages();
}

// Flips the flag on the curve of the active current effect; without such a curve nothing happens.
void CKeyFrameAni::ToggleLinkLength() {
    PlayListEntry* object = Object();
    const int32_t active = GetActiveCurrentEffect();
    if (object == nullptr || !IsEffectIndex(active)) return;
    if (ObjectCurve* curve = ORFXFindCurve(object, active)) curve->oc_Flags ^= CURVE_FIT_TO_OBJECT;
}

// ---------------------------------------------------------------------------
// Live recording.

void CKeyFrameAni::StartRecording(MSG& msg) {
    // Moves the mouse pointer onto the slider's thumb so that the drag starts from the present
    // value instead of jumping. With a range of 0 to 10000, position 2500 and a slider 200 pixels
    // wide, the pointer lands 50 pixels from its left edge. An empty range uses the middle.
    const KfaControlState slider = Control(kKfaValueSlider);
    const RECT r = KfaSkinRect(slider.skinName);
    const int span = slider.rangeMax - slider.rangeMin;
    const double f = span > 0 ? static_cast<double>(slider.position - slider.rangeMin) / span : 0.5;
    const POINT client{r.left + static_cast<int>((r.right - r.left) * f), (r.top + r.bottom) / 2};
    SetCursorPos(windowRect_.left + client.x, windowRect_.top + client.y);
    // The message is rewritten in the slider's own coordinates. The caller then lets it pass on,
    // so the slider receives the press at the new place.
    msg.pt = POINT{client.x - r.left, client.y - r.top};
    msg.lParam = MAKELPARAM(msg.pt.x, msg.pt.y);
    recordState_ = kRecordStartRequested;
    RecordStep();
}

// Advances the recording by one step: a requested start sets the stage, later calls write value
// changes, and the call that finds the recording over completes the curve and goes back to armed.
void CKeyFrameAni::RecordStep() {
    if (Object() == nullptr) return;
    ProjektInfo* project = Project();
    if (recordState_ == kRecordStartRequested) {
        if (!Playing()) recordState_ = kRecordArmed;
        const double p = cursor_.GetPosition();
        // The keys from here on are put aside in recordBackup_ before the slider's value is laid
        // over the rest of the object; the end of the recording may paste them back.
        cursor_.CutKeysFrom(p, recordBackup_);
        cursor_.SetValueToEnd(Control(kKfaValueSlider).position * 0.0001);
        KfaHostServices().RedrawObjectTracks(project, object_);
        lastRecordedPosition_ = p;
        lastRecordedValue_ = cursor_.GetValue();
        recordState_ = kRecording;
        return;
    }
    if (recordState_ != kRecording) return;
    const double p = cursor_.GetPosition();
    const double v = Control(kKfaValueSlider).position * 0.0001;
    const bool held = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
    // Recording lasts while the left button is down, playback runs and the position does not go
    // backwards. An unchanged value writes nothing.
    if (held && Playing() && p >= lastRecordedPosition_) {
        if (p > lastRecordedPosition_ && v != lastRecordedValue_) {
            // The change becomes a step at the last recorded position.
            IKfaRubberPointer* step = cursor_.Clone();
            step->SetPosition(lastRecordedPosition_);
            step->SetValueToEnd(lastRecordedValue_);
            IKfaRubberPointer::Release(step);
            cursor_.SetValueToEnd(v);
            lastRecordedPosition_ = p;
            lastRecordedValue_ = v;
            IKfaRubberPointer* end = cursor_.Clone();
            end->SetPosition(1.0);
            end->SetValue(v);
            IKfaRubberPointer::Release(end);
        }
    } else {
        // The state returns to armed, not off, so another press on the value slider during
        // playback records again.
        recordState_ = kRecordArmed;
        // The position has jumped back, so no end point is left from which the old keys could
        // continue. The value is set at the object's end and the backup is dropped.
        if (p < lastRecordedPosition_) {
            IKfaRubberPointer* end = cursor_.Clone();
            end->SetPosition(1.0);
            end->SetValueToEnd(v);
            IKfaRubberPointer::Release(end);
            recordBackup_.clear();
        } else {
            // After a normal end at, say, 0.6, the value is set there and the keys put aside are
            // pasted in behind that position.
            cursor_.SetValueToEnd(v);
            cursor_.PasteKeysAfter(p, recordBackup_);
        }
    }
    KfaHostServices().RedrawObjectTracks(project, object_);
}

// Brings the dialog's cursor to the playback position, or to the play cursor when nothing plays,
// and refreshes the value controls if the curve's value at the cursor is no longer the one shown.
void CKeyFrameAni::FollowPlayCursor() {
    PlayListEntry* object = Object();
    ProjektInfo* project = Project();
    const int32_t length = Length();
    if (object != nullptr && project != nullptr && length > 0) {
        const int32_t play =
            Playing() ? KfaHostServices().GetPlaybackPosition() : GetPlayCursorPosition(project);
        const double pos = cursor_.GetPosition();
        // Compared in whole samples, because the play cursor has no finer resolution. A cursor at
        // sample 1000.4 is thereby not pulled to 1000 on every call.
        if (play != RoundToInt(object->ple_StartZeit + pos * length, kRoundNearest)) {
            const double g = static_cast<double>(play - object->ple_StartZeit) / length;
            if (std::fabs(g - pos) >= 1e-12) SetPosition(g);
        }
    }
    if (cursor_.GetValue() != shownValue_) RefreshValueControls();
}

// ---------------------------------------------------------------------------
// Range.

void CKeyFrameAni::SetRange(double value, int which) {
    // The parameter which is 1 for the start, 2 for the end and 3 for the whole object, where
    // value is ignored. The snapshot comes first so that it holds the old range; one equal to the
    // newest undo set is discarded.
    TakeUndoSnapshot();
    // Limits lie between 0 and 1, and a value that is not finite becomes 0.
    const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
    switch (which) {
        case 3:
            rangeStart_ = 0.0;
            rangeEnd_ = 1.0;
            break;
        case 1:
            if (std::fabs(value - rangeStart_) <= 1e-12) return;
            rangeStart_ = v;
            // Keeps start at or below end by pushing the other limit along: start 0.8 against end
            // 0.5 makes both 0.8. Then both edits have to be rewritten.
            if (rangeStart_ > rangeEnd_) {
                rangeEnd_ = rangeStart_;
                RefreshRangeEdits(3);
                return;
            }
            break;
        case 2:
            if (std::fabs(value - rangeEnd_) <= 1e-12) return;
            rangeEnd_ = v;
            if (rangeEnd_ < rangeStart_) {
                rangeStart_ = rangeEnd_;
                RefreshRangeEdits(3);
                return;
            }
            break;
        default: return;
    }
    RefreshRangeEdits(which);
}

void CKeyFrameAni::RefreshRangeEdits(int which) {
    if (which == 3) {
        RefreshRangeEdits(1);
        RefreshRangeEdits(2);
        return;
    }
    if (which != 1 && which != 2) return;
    const int edit = which == 1 ? kKfaRangeStart : kKfaRangeEnd;
    if (Object() != nullptr) {
        const int32_t length = Length();
        // Fractions are shown as samples of the object: 0.25 of 88200 gives 22050. Without an
        // object there is no length to scale by, and INT64_MIN is passed instead.
        SetSamples(edit, std::llround(length * (which == 1 ? rangeStart_ : rangeEnd_)));
    } else {
        SetSamples(edit, INT64_MIN);
    }
    RefreshPages();
}

// Converts the project's start and end markers into fractions of the object. For an object at
// sample 1000 with length 4000, markers at 2000 and 7000 give 0.25 and 1.5, the latter clamped to
// 1.0. If the end marker lies before the start marker, the range is empty at the start.
void CKeyFrameAni::SetRangeFromMarkers() {
    PlayListEntry* object = Object();
    ProjektInfo* project = Project();
    const int32_t length = Length();
    if (project == nullptr || length <= 0) return;
    double s = static_cast<double>(GetStartCursorPos(project) - object->ple_StartZeit) / length;
    double e = static_cast<double>(GetEndCursorPos(project) - object->ple_StartZeit) / length;
    double larger = std::max(s, e);
    s = std::clamp(s, 0.0, 1.0);
    larger = std::clamp(larger, 0.0, 1.0);
    SetRange(s, 1);
    SetRange(larger, 2);
}

// ---------------------------------------------------------------------------
// Transport and objects.

void CKeyFrameAni::Play() {
    ProjektInfo* project = Project();
    if (project == nullptr) return;
    RefreshSolo();
    // Remembered before the lead-in is subtracted, so that ReturnAfterPlay goes back to where the
    // user was.
    savedPlayPosition_ = GetPlayCursorPosition(project);
    returnPending_ = true;
    if (Control(kKfaPlayBefore).check != 0) {
        const int32_t second = SampleRateOf(project);
        // Starts one second earlier but not before zero: at 44100, position 60000 becomes 15900
        // and 30000 becomes 0.
        const int32_t position = savedPlayPosition_ > second ? savedPlayPosition_ - second : 0;
        SetPlayCursorPosition(project, position, 10, 0);
    }
    KfaHostServices().TogglePlayback(project);
}

void CKeyFrameAni::Stop() {
    if (ProjektInfo* project = Project()) KfaHostServices().StopPreview(project);
}

// Can be called repeatedly: it waits until playback has ended, restores the saved position once
// and then does nothing until the next Play.
void CKeyFrameAni::ReturnAfterPlay() {
    if (!returnPending_ || Playing()) return;
    if (ProjektInfo* project = Project()) SetPlayCursorPosition(project, savedPlayPosition_, 10, 0);
    returnPending_ = false;
}

// Makes the solo flags match the check box: checked, only the object's own track is solo;
// unchecked, no track is. The mixer states are applied once at the end, and only if a flag
// changed.
void CKeyFrameAni::RefreshSolo() {
    PlayListEntry* object = Object();
    if (object == nullptr) return;
    SampleInfo* own = nullptr;
    ProjektInfo* project = FindVirtualProjektAndTrackOfObject(object, &own);
    if (project == nullptr || own == nullptr) return;
    const bool solo = Control(kKfaSolo).check != 0;
    bool changed = false;
    for (auto* track = ListFirstAs<SampleInfo>(&project->pi_SampleInfoList); track != nullptr;
         track = ListNextAs(track)) {
        changed |= KfaHostServices().SetTrackSolo(project, track, solo && track == own);
    }
    if (changed) KfaHostServices().ApplyTrackMuteSolo(project);
}

// ---------------------------------------------------------------------------
// Undo.

void CKeyFrameAni::TakeUndoSnapshot() {
    // Nothing of the dialog's own setting up is undone, and a set without
    // an object could never be restored.
    if (restoring_ || !ready_) return;
    PlayListEntry* object = Object();
    if (object == nullptr) return;
    auto set = std::make_unique<CKfaRubberPointerUndoSet>();
    set->Execute(kUndoCapture, object, this);
    // The newest set is at the front. A state equal to it is not stored twice, and when the list
    // is full the oldest set at the back gives way.
    if (!undo_.empty() && undo_.front()->Equals(*set)) return;
    if (undo_.size() >= kKfaMaxUndoSets) undo_.pop_back();
    undo_.push_front(std::move(set));
}

// Works on the object named by the set, which need not be the one shown. Returns false when that
// object is gone or no longer in a project, and Undo then tries the next set.
bool CKeyFrameAni::RestoreUndoSet(CKfaRubberPointerUndoSet& set) {
    PlayListEntry* object = set.LiveObject();
    if (object == nullptr || FindVirtualProjektOfObject(object) == nullptr) return false;
    // Restoring goes through SetRange and others that take snapshots; the flag suppresses those.
    // Its destructor clears the flag even when reading the set throws.
    struct Restoring {
        bool& flag;
        explicit Restoring(bool& f) : flag(f) { flag = true; }
        ~Restoring() { flag = false; }
    } restoring(restoring_);
    set.Execute(kUndoRestore, object, this);
    return true;
}

void CKeyFrameAni::Undo() {
    while (!undo_.empty()) {
        // The present state goes on top first, so that the set below it is the one to return to.
        // With sets B, A and present state C the list becomes C, B, A; C is dropped, B is restored
        // and A remains for the next undo.
        TakeUndoSnapshot();
        // Equal sets on top are collapsed, since restoring one of them would change nothing
        // visible.
        while (undo_.size() >= 2 && undo_.front()->Equals(**std::next(undo_.begin())))
            undo_.pop_front();
        undo_.pop_front();  // the current state
        if (undo_.empty()) break;
        std::unique_ptr<CKfaRubberPointerUndoSet> set = std::move(undo_.front());
        undo_.pop_front();
        if (RestoreUndoSet(*set)) return;
    }
    ShowNoFurtherUndo();
}

// Goes back to the separately kept resetSnapshot_, which is no part of the undo list, and then
// selects the first active effect by id, if there is one.
void CKeyFrameAni::Reset() {
    RestoreUndoSet(resetSnapshot_);
    if (Object() == nullptr) return;
    for (int32_t id = 0; id < kKfaEffectCount; ++id) {
        if (IsEffectActive(id)) {
            SelectEffect(this, id);
            return;
        }
    }
}

// The dialog's part of an undo set. The object is named by its unique id.
void CKeyFrameAni::WriteUndoState(CArchive& archive) {
    // Fields carry no names or tags, so ReadUndoState has to read exactly this order and these
    // types. A field added here must be added there at the same place.
    archive << objectId_ << currentEffect_ << cursor_.GetPosition();
    archive.WriteCount(effectList_.size());
    for (const auto& [id, on] : effectList_) archive << id << on;
    archive << static_cast<int32_t>(page_) << rangeStart_ << rangeEnd_;
    // The record counts are not written. The reader expects kKfaEffectCount of each kind, so both
    // caches must hold that many.
    for (const KfaRubberEdit& r : editCache_) {
        archive << r.rangeStart << r.rangeEnd << r.shift << r.valueOffset << r.valueScale
                << r.stretch << r.smoothing << r.adaptive << r.overwrite;
    }
    for (const KfaPresetEffect& r : templateCache_) {
        archive << r.rangeStart << r.rangeEnd;
        WriteText(archive, r.templateFile);
        archive << r.frequency << r.amplitude << r.loop;
    }
}

// Reads everything into locals before touching the dialog, so a block that ends early throws and
// leaves the dialog as it was.
void CKeyFrameAni::ReadUndoState(CArchive& archive) {
    uint64_t id = 0;
    int32_t effect = -1;
    double position = 0.0;
    archive >> id >> effect >> position;
    std::map<int32_t, bool> list;
    const size_t count = archive.ReadCount(kMaxListedEffects);
    for (size_t i = 0; i < count; ++i) {
        int32_t listed = 0;
        bool on = false;
        archive >> listed >> on;
        list[listed] = on;
    }
    int32_t page = kPageNone;
    double start = 0.0;
    double end = 1.0;
    archive >> page >> start >> end;
    std::vector<KfaRubberEdit> edits(kKfaEffectCount);
    for (KfaRubberEdit& r : edits) {
        archive >> r.rangeStart >> r.rangeEnd >> r.shift >> r.valueOffset >> r.valueScale >>
            r.stretch >> r.smoothing >> r.adaptive >> r.overwrite;
    }
    std::vector<KfaPresetEffect> templates(kKfaEffectCount);
    for (KfaPresetEffect& r : templates) {
        archive >> r.rangeStart >> r.rangeEnd;
        r.templateFile = ReadText(archive);
        archive >> r.frequency >> r.amplitude >> r.loop;
    }

    // The whole block was read: now it is applied.
    const bool differs = id != objectId_;
    // The set may belong to another object than the one shown; that one is looked up by id and
    // attached first, because effect, position and range are applied to the attached object.
    if (differs) {
        PlayListEntry* object = id != 0 ? FindLiveObjectById(id) : nullptr;
        Attach(object);
        if (Object() != nullptr) SelectObject(object);
    }
    if (Object() == nullptr) return;
    SelectEffect(nullptr, effect);
    SetPosition(position);
    effectList_ = std::move(list);
    // A negative page leaves the page as it is.
    if (page >= 0) ShowPage(page);
    SetRange(start, 1);
    SetRange(end, 2);
    // The caches are replaced after the selection and range calls, so whatever those leave in the
    // records is overwritten by the saved ones.
    editCache_ = std::move(edits);
    templateCache_ = std::move(templates);
    // The curves are back as the set holds them: what the pages kept of them
    // (their saved points) no longer fits.
    ownPages_->ForgetAll();
    RefreshPages();
    RedrawPreviewFrame();
    tree_.Fill(false);
}

// ---------------------------------------------------------------------------
// Commands and control messages.

void CKeyFrameAni::OnCommand(int id) {
    // The pages are asked first. The commands up to the object check work without an object; those
    // after it need one.
    if (ownPages_->OnCommand(id)) return;
    PlayListEntry* object = Object();
    switch (id) {
        case kKfaClose: Destroy(); return;
        case kKfaAddEffect: OpenEffectSelection(this, this); return;
        case kKfaClearEffect:
            if (currentEffect_ >= 0 && IsEffectInList(currentEffect_)) {
                // An active effect is switched off before it leaves the list.
                if (IsEffectActive(currentEffect_)) SetEffectActive(this, currentEffect_, false);
                SetEffectInList(this, currentEffect_, false);
            }
            return;
        case kKfaShowCurveForm: ShowPage(kPageCurveForm); return;
        case kKfaShowEdit: ShowPage(kPageEdit); return;
        case kKfaUndo: Undo(); return;
        case kKfaReset: Reset(); return;
        case kKfaRecord:
            // Any state but off turns recording off, so the button also ends a running recording.
            recordState_ = recordState_ == kRecordOff ? kRecordArmed : kRecordOff;
            return;
        case kKfaPlayBefore: SetCheck(id, Control(id).check != 0 ? 0 : 1); return;
        case kKfaSolo:
            SetCheck(id, Control(id).check != 0 ? 0 : 1);
            RefreshSolo();
            return;
        case kKfaPlay: Play(); return;
        case kKfaStop: Stop(); return;
        default: break;
    }
    if (object == nullptr) return;
    switch (id) {
        case kKfaToStart: SetPosition(0.0); break;
        case kKfaToEnd: SetPosition(1.0); break;
        case kKfaToPrevKey: SetPosition(cursor_.GetPrevKeyPosition()); break;
        case kKfaToNextKey: SetPosition(cursor_.GetNextKeyPosition()); break;
        case kKfaBackSecond: StepSecond(-1); break;
        case kKfaForwardSecond: StepSecond(1); break;
        case kKfaBackFrame: StepFrame(-1); break;
        case kKfaForwardFrame: StepFrame(1); break;
        // Setting the value the curve already has at the cursor places a key there without
        // changing that value.
        case kKfaAddKey: SetValue(cursor_.GetValue(), false); break;
        case kKfaDeleteKey:
            cursor_.DeleteKey();
            RefreshValueControls();
            break;
        // Object positions run from 0 to 1, so these bounds take in every key on the object with
        // room to spare.
        case kKfaDeleteAllKeys: DeleteKeysBetween(-100.0, 100.0); break;
        case kKfaDeleteArea: DeleteKeysBetween(rangeStart_, rangeEnd_); break;
        case kKfaRangeSetStart: SetRange(cursor_.GetPosition(), 1); break;
        case kKfaRangeSetEnd: SetRange(cursor_.GetPosition(), 2); break;
        case kKfaRangeObject: SetRange(0.0, 3); break;
        case kKfaRangeMarkers: SetRangeFromMarkers(); break;
        case kKfaLinkLength: ToggleLinkLength(); break;
        case kKfaPrevious:
            // The cast from node to entry holds only while ple_Node is the first member of
            // PlayListEntry. At either end of the list the selection stays.
            if (ListNode* prev = ListPrev(&object->ple_Node))
                SelectObject(reinterpret_cast<PlayListEntry*>(prev));
            break;
        case kKfaNext:
            if (ListNode* next = ListNext(&object->ple_Node))
                SelectObject(reinterpret_cast<PlayListEntry*>(next));
            break;
        default: break;
    }
}

// Returns true when the message is used up here; false lets the control go on with it.
bool CKeyFrameAni::OnControlMessage(int id, MSG& msg, LRESULT* result) {
    if (ownPages_->OnControlMessage(id, msg, result)) return true;
    const bool valueEdit = id == kKfaValueEdit;
    const bool rangeEdit = id == kKfaRangeStart || id == kKfaRangeEnd;
    // The edits claim Enter and Escape for themselves; otherwise the dialog manager would treat
    // them as its default and cancel keys. A null message pointer is answered with the wider
    // claim.
    if ((valueEdit || rangeEdit) && msg.message == WM_GETDLGCODE) {
        const MSG* checked = reinterpret_cast<const MSG*>(msg.lParam);
        const bool wantsAll =
            checked == nullptr || IsKeyDown(*checked, VK_ESCAPE) || IsKeyDown(*checked, VK_RETURN);
        if (result != nullptr) *result = wantsAll ? kWantsEnterAndEscape : kWantsTyping;
        return true;
    }
    if (valueEdit) {
        if (IsKeyDown(msg, VK_ESCAPE) || IsKeyDown(msg, VK_RETURN)) {
            if (IsKeyDown(msg, VK_ESCAPE)) {
                // Dropping the pending mark lets the refresh below replace the typed text with the
                // curve's value.
                valueEditDirty_ = false;
            } else {
                ApplyValueText();
            }
            RefreshValueControls();
            return true;
        }
        return false;
    }
    if (rangeEdit) {
        const int which = id == kKfaRangeStart ? 1 : 2;
        if (IsKeyDown(msg, VK_ESCAPE)) {
            RefreshRangeEdits(which);
            return true;
        }
        const bool enter = IsKeyDown(msg, VK_RETURN);
        // Only input by the user is taken over. Otherwise merely leaving the edit would round the
        // range to whole samples: 0.3335 of 1000 samples, shown as 334, would turn into 0.334.
        if ((enter || msg.message == WM_KILLFOCUS) && Control(id).changedByUser) {
            const int32_t length = Length();
            const double scale = length > 0 ? static_cast<double>(length) : 1.0;
            SetRange(static_cast<double>(Control(id).samples) / scale, which);
        }
        // Enter is used up, while the loss of focus still has to reach the control.
        return enter;
    }
    // Pressing the value slider starts a recording only when it is armed and playback runs. The
    // result stays false so that the slider gets the adjusted press and begins its drag.
    if (id == kKfaValueSlider && msg.message == WM_LBUTTONDOWN && Playing() &&
        recordState_ == kRecordArmed) {
        StartRecording(msg);
    }
    return false;
}

}  // namespace vidcraft::video::keyframes
