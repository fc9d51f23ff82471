/*
 * Runs the modal dialog that searches a track for commercials and applies the chosen action when
 * it closes. ShowCutCommercialDialog admits a selected video object only. OnInitDialog then picks
 * the track, loads the stored values and backs up the commercial markers per media file. OnPerform
 * hands values_ to detector_, which finds the breaks while PollStop pumps the queue, and running_
 * keeps commands, OK and Cancel out until it returns. OnOK and OnCancel both end in
 * HandleMarkerBackups, which either writes the present markers or restores the saved ones first,
 * so it has to run before EndDialog.
 */
#include "app/dialogs/commercials/ui/ad_recognition_dialog.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/dialogs/commercials/analysis_frame_source.h"
#include "app_dialogs_resource_ids.h"
#include "core/dialogs/requester_questions.h"
#include "core/messages/message_box.h"
#include "core/text/text_format.h"
#include "core/text/text_helpers.h"
#include "core/usage/feature_use.h"
#include "engine/video/effects/effect_pages.h"
#include "gui/controls/base/library_switches.h"
#include "model/arrangement/arranger_services.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/arrangement/project_lookup_services.h"
#include "model/arrangement/sample_info.h"
#include "model/markers/commercial_markers.h"
#include "model/markers/cursor_entries.h"
#include "model/objects/object_queries.h"
#include "model/arrangement/sample_base.h"
#include "model/records/root_objects.h"
#include "model/records/sample_memory_playback.h"
#include "model/projects/saving/saver_services.h"
#include "model/undo/undo_history.h"
#include "platform/desktop/controls.h"
#include "platform/desktop/tooltips.h"
#include "platform/ui/input_state.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_tree.h"

namespace {

namespace ids = app_dialogs_ids;

constexpr long kStringVideoOptions = 1899;
constexpr long kStringBreaksFound = 3608;
constexpr long kStringNoCommercialFound = 3609;
constexpr long kStringNoAdMarkers = 3574;
constexpr long kStringPerform = 5139;
constexpr long kStringStop = 1975;
constexpr long kStringFinish = 1631;
constexpr long kStringOk = 2719;
constexpr long kStringPickFirst = 3980;
constexpr long kStringPickSecond = 3981;
constexpr long kStringNoRecognitionYet = 9250;
// Given to InitSearch where no search follows, when markers are removed or cut at. The threshold
// typed by the user plays no part there.
constexpr float kRemovalBlackValue = 35.0f;
// The Perform button's highlight: a fade between two of its icon pictures.
constexpr int32_t kHighlightAnimation = 11;
constexpr int32_t kHighlightIntervalMs = 1000;
constexpr int16_t kHighlightIconFrom = 0;
constexpr int16_t kHighlightIconTo = 5;
constexpr uint32_t kPlayingArrangement = 2;

// The START marker position saved by a black value pick, for the next opening.
int32_t g_savedStartPosition = -1;

// The static is built on the first call, so a hook can be set at any time. Returning a reference
// lets the setter assign through the same function.
std::function<void(CCutCommercialDlg&)>& ShownHook() {
    static std::function<void(CCutCommercialDlg&)> hook;
    return hook;
}

// The key range also takes in WM_CHAR. Non-client mouse messages, such as a press on the title
// bar, lie outside both ranges and are still dispatched during a search.
bool IsInput(UINT message) {
    return (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// Gives an empty string when the control is missing or has no text. Text beyond 63 characters is
// cut off.
std::string ItemText(HWND dialog, int id) {
    char text[64] = {};
    if (HWND item = ::GetDlgItem(dialog, id)) ::GetWindowText(item, text, sizeof text);
    return text;
}

bool IsVideoFile(const PlayListEntry* ple) { return (ObjectMaterial(ple) & kMaterialVideoFile) != 0; }

}  // namespace

CCutCommercialDlg::CCutCommercialDlg(ProjektInfo* project)
    : CQZTuvo_BeautyDialog(kTemplate, nullptr, 0), project_(project) {}

CCutCommercialDlg::~CCutCommercialDlg() {
    // The unique_ptr deletes just the list object, so its entries are released here first. After
    // OK or Cancel the map is already empty.
    for (auto& [media, spans] : backups_) FreeSpanList(*spans);
}

// Without an object or a track the set-up returns early: stored values are not applied, no markers
// are backed up and the shown hook is not called.
BOOL CCutCommercialDlg::OnInitDialog() {
    CQZTuvo_BeautyDialog::OnInitDialog();
    RegisterControlName("IDC_START_CUT_COMMERCIAL", ids::IDC_CUTCOM_PERFORM, &perform_, nullptr);
    if (!LoadDialogLayout(kLayoutFile, true)) return TRUE;  // the dialog is ending
    LoadCaptionBitmapFont("IDC_TITLE_CAPTION");
    // The Perform button draws the eye until the first search. A fade that
    // cannot run (animations off, a layout without the icons) leaves the
    // button still and the dialog usable.
    if (perform_.GetSafeHwnd() != nullptr) {
        perform_.SetAnimation(kHighlightAnimation, kHighlightIntervalMs, 0, 0, true);
        if (perform_.SetIconIndexes(kHighlightIconFrom, kHighlightIconTo)) perform_.StartIconFade(true);
    }
    EnableToolTips(TRUE);

    // The track: of the first selected object, else of the first video file object.
    if (project_ != nullptr) {
        // Filled in by FindFirstSelectedObject. It stays null when the object comes from the video
        // file fallback; the track is then looked up from the object, and failing that the first
        // track of the project is taken.
        SampleInfo* track = nullptr;
        PlayListEntry* object = FindFirstSelectedObject(project_, &track);
        if (object == nullptr) object = FindFirstVideoFileObject(project_);
        if (object == nullptr) return TRUE;
        track_ = track != nullptr ? track : FindTrackOfObjectIn(project_, object);
        if (track_ == nullptr) track_ = ListFirstAs<SampleInfo>(&project_->pi_SampleInfoList);
        if (track_ == nullptr) return TRUE;
    }

    const CommercialSearchSettings stored = LoadCommercialSearchSettings();
    values_.threshold = stored.threshold;
    values_.blackStripes = stored.blackStripes;
    if (CWnd* analysis = GetDlgItem(ids::IDC_CUTCOM_FRAME_ANALYSIS)) analysis->ShowWindow(SW_HIDE);
    // An action outside 0 to 2, or a range other than 0 or 1, is ignored and the default in
    // values_ stays. A stored 7 would otherwise leave all three action buttons unchecked in
    // ShowValues.
    if (stored.cut >= 0 && stored.cut <= 2) values_.cut = stored.cut;
    if (stored.searchRange == 0 || stored.searchRange == 1) values_.searchRange = stored.searchRange;

    // Zero is a valid position, so -1 stands for "nothing saved". Resetting it makes the move
    // happen once; later openings leave the START marker alone.
    if (g_savedStartPosition >= 0 && project_ != nullptr) {
        if (MarkerListEntry* start = FindCursorEntry(project_, MARKER_START, nullptr))
            MoveCursorEntry(project_, start, g_savedStartPosition, -1, 0, nullptr);
        g_savedStartPosition = -1;
    }
    ShowValues();
    // Must come before the hook or the user can change a marker, since Cancel restores exactly
    // what is stored here.
    HandleMarkerBackups(1);
    SetEffectPagesActive(true);
    if (ShownHook()) ShownHook()(*this);
    return TRUE;
}

BOOL CCutCommercialDlg::PreTranslateMessage(MSG* msg) {
    // ESC neither closes the dialog nor reaches a control.
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) return TRUE;
    return CQZTuvo_BeautyDialog::PreTranslateMessage(msg);
}

BOOL CCutCommercialDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A command that reaches the dialog while a search runs (posted before
    // the controls were disabled) must not change the model under it.
    if (running_) return TRUE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (code == BN_CLICKED) {
        switch (id) {
        case ids::IDC_CUTCOM_PERFORM: OnPerform(); return TRUE;
        case ids::IDC_CUTCOM_REMOVE_MARKERS: OnRemoveMarkers(); return TRUE;
        case ids::IDC_CUTCOM_GET_BLACK_VALUE: OnGetBlackValue(); return TRUE;
        // OK, Cancel and the help button have no case here and go on to the base class.
        default: break;
        }
    }
    if (code == EN_UPDATE && id == ids::IDC_CUTCOM_BLACK_VALUE) {
        OnBlackValueChanged();
        return TRUE;
    }
    return CQZTuvo_BeautyDialog::OnCommand(wParam, lParam);
}

std::string CCutCommercialDlg::ToolTipText(int controlId) {
    if (controlId != ids::IDC_CUTCOM_CUT && controlId != ids::IDC_CUTCOM_CUT_DELETE &&
        controlId != ids::IDC_CUTCOM_SELECT_ONLY)
        return std::string();
    return LoadStringTemp(controlId);
}

BOOL CCutCommercialDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) {
    auto* header = reinterpret_cast<NMHDR*>(lParam);
    if (header != nullptr && header->code == TTN_NEEDTEXT) {
        auto* info = reinterpret_cast<NMTTDISPINFO*>(lParam);
        // Only tools named by their window; the program has no rich tool tip
        // of its main window yet, so the dialog's own tool tip shows the text.
        if ((info->uFlags & TTF_IDISHWND) == 0) return FALSE;
        // With TTF_IDISHWND set, idFrom holds the tool's window handle and not an id, so the
        // control id is asked of that window.
        const std::string text = ToolTipText(::GetDlgCtrlID(reinterpret_cast<HWND>(header->idFrom)));
        if (text.empty()) return FALSE;
        // Static because the tool tip reads lpszText after this handler has returned; a local
        // string would be gone by then.
        static std::string shown;  // a text longer than the record's buffer is handed over by reference
        shown = text;
        // The comparison is strict to leave room for the terminating zero: with a buffer of 80, a
        // text of 79 characters is copied and one of 80 goes by reference.
        if (shown.size() < sizeof info->szText) {
            std::snprintf(info->szText, sizeof info->szText, "%s", shown.c_str());
            info->lpszText = info->szText;
        } else {
            info->lpszText = shown.data();
        }
        if (result != nullptr) *result = 0;
        return TRUE;
    }
    return CQZTuvo_BeautyDialog::OnNotify(wParam, lParam, result);
}

void CCutCommercialDlg::SetEffectPagesActive(bool on) {
    SampleBase* base = GetSampleBase();
    EffectPageMessagingCenter* center = base != nullptr ? base->sb_EffectPageCenter : nullptr;
    if (center == nullptr) return;
    // The next page is looked up from the current one after it was switched, so a page has to stay
    // registered while its SetPageActive runs.
    for (IEffectPage* page = center->GetFirstRegistered(); page != nullptr; page = center->GetNextRegistered(page))
        page->SetPageActive(on);
}

// Writes values_ to the controls. CheckDlgButton does not clear the other buttons of a group, so
// each one is set or cleared explicitly.
void CCutCommercialDlg::ShowValues() {
    const HWND h = m_hWnd;
    ::CheckDlgButton(h, ids::IDC_CUTCOM_WHOLE_MOVIE, values_.searchRange == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(h, ids::IDC_CUTCOM_SELECTED_AREA, values_.searchRange == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(h, ids::IDC_CUTCOM_BLACK_BARS, values_.blackStripes != 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(h, ids::IDC_CUTCOM_SELECT_ONLY, values_.cut == 0 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(h, ids::IDC_CUTCOM_CUT, values_.cut == 1 ? BST_CHECKED : BST_UNCHECKED);
    ::CheckDlgButton(h, ids::IDC_CUTCOM_CUT_DELETE, values_.cut == 2 ? BST_CHECKED : BST_UNCHECKED);
    char text[32];
    // %g drops trailing zeros: 35.0 shows as "35" and 42.5 as "42.5".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(values_.threshold));
    // Setting the text makes the edit control send EN_UPDATE before the call returns. The flag
    // stops OnBlackValueChanged from treating that as typing and calling back into ShowValues.
    updatingValue_ = true;
    SetDlgItemText(ids::IDC_CUTCOM_BLACK_VALUE, text);
    updatingValue_ = false;
}

// The reverse of ShowValues. If none of the three action buttons is checked, values_.cut keeps its
// former value.
void CCutCommercialDlg::ReadControls() {
    const HWND h = m_hWnd;
    values_.searchRange = ::IsDlgButtonChecked(h, ids::IDC_CUTCOM_SELECTED_AREA) == BST_CHECKED ? 1 : 0;
    values_.blackStripes = ::IsDlgButtonChecked(h, ids::IDC_CUTCOM_BLACK_BARS) == BST_CHECKED ? 1 : 0;
    if (::IsDlgButtonChecked(h, ids::IDC_CUTCOM_SELECT_ONLY) == BST_CHECKED) values_.cut = 0;
    else if (::IsDlgButtonChecked(h, ids::IDC_CUTCOM_CUT) == BST_CHECKED) values_.cut = 1;
    else if (::IsDlgButtonChecked(h, ids::IDC_CUTCOM_CUT_DELETE) == BST_CHECKED) values_.cut = 2;
    const std::string typed = ItemText(m_hWnd, ids::IDC_CUTCOM_BLACK_VALUE);
    const char* s = typed.c_str();
    char* end = nullptr;
    errno = 0;
    const float v = std::strtof(s, &end);
    // Clamps to 0 to 255: "300" gives 255 and "-4" gives 0. Text that does not start with a
    // number, or a number too large for a float such as "1e99", leaves the former threshold in
    // place.
    if (end != s && errno == 0) values_.threshold = v < 0.0f ? 0.0f : v > 255.0f ? 255.0f : v;
}

// Runs on each change of the edit text, so it has to put up with half-typed input. An emptied
// field counts as 0 and is shown as "0".
void CCutCommercialDlg::OnBlackValueChanged() {
    if (updatingValue_) return;
    const std::string typed = ItemText(m_hWnd, ids::IDC_CUTCOM_BLACK_VALUE);
    if (typed.empty()) {
        values_.threshold = 0.0f;
        ShowValues();
        return;
    }
    char* end = nullptr;
    const float v = std::strtof(typed.c_str(), &end);
    if (end == typed.c_str()) return;  // not a number yet: left as typed
    // Only a number out of range is written back. "42." is in range and stays as typed; rewriting
    // it would print "42" and take away the decimal point just entered.
    if (v < 0.0f || v > 255.0f) {
        values_.threshold = v < 0.0f ? 0.0f : 255.0f;
        ShowValues();
    } else {
        values_.threshold = v;
    }
}

// True means the controls are usable and no search runs, the opposite of what the method's name
// suggests. The Perform button is left out of the list because it must stay clickable: its caption
// changes to Stop and PollStop watches for its click. running_ is not touched here; OnPerform sets
// it.
void CCutCommercialDlg::SetRunning(bool enabled) {
    static const int kControls[] = {IDOK,
                                    IDCANCEL,
                                    ids::IDC_CUTCOM_HELP,
                                    ids::IDC_CUTCOM_REMOVE_MARKERS,
                                    ids::IDC_CUTCOM_WHOLE_MOVIE,
                                    ids::IDC_CUTCOM_SELECTED_AREA,
                                    ids::IDC_CUTCOM_BLACK_BARS,
                                    ids::IDC_CUTCOM_BLACK_VALUE,
                                    ids::IDC_CUTCOM_GET_BLACK_VALUE,
                                    ids::IDC_CUTCOM_SELECT_ONLY,
                                    ids::IDC_CUTCOM_CUT,
                                    ids::IDC_CUTCOM_CUT_DELETE};
    for (int id : kControls)
        if (HWND item = ::GetDlgItem(m_hWnd, id)) ::EnableWindow(item, enabled ? TRUE : FALSE);
    SetDlgItemText(ids::IDC_CUTCOM_PERFORM, LoadStringTemp(enabled ? kStringPerform : kStringStop).c_str());
}

void CCutCommercialDlg::OnPerform() {
    ReadControls();
    if (perform_.GetSafeHwnd() != nullptr) perform_.StopIconFade();
    // Set before the outcome is known, so a search that was stopped or found nothing also spares
    // the user the question in OnOK.
    recognitionDone_ = true;
    SetRunning(false);
    running_ = true;
    const bool ready = detector_.InitSearch(project_, track_, values_.searchRange == 0, values_.blackStripes != 0,
                                            values_.threshold);
    // The detector knows the dialog only for the length of Run, which reaches PollStop through
    // this pointer.
    detector_.SetOwner(this);
    // A search that cannot be set up counts as 0 breaks and ends in the same message as one that
    // found nothing.
    lastRun_ = ready ? detector_.Run() : 0;
    detector_.SetOwner(nullptr);
    running_ = false;
    // A negative result means the user stopped the search, which needs no message. The controls
    // stay disabled until a message shown here is closed.
    if (lastRun_ == 0) {
        ShowMessageID(kStringNoCommercialFound, MB_OK);
    } else if (lastRun_ > 0) {
        AnalysisFrameSource().RedrawMarkers(project_);
        const std::string text = FormatRuntimeArgs(LoadStringTemp(kStringBreaksFound).c_str(), lastRun_);
        ShowMessageText(text.c_str(), MB_OK);
    }
    SetRunning(true);
}

// Returns true when the running search should end. It empties the whole queue on each call, so the
// window keeps painting between frames.
bool CCutCommercialDlg::PollStop() {
    // The key is read from its current state because the loop below throws key messages away.
    // GetActiveWindow returns null when no window of this thread is active, so ESC pressed in
    // another program is ignored.
    bool stop = false;
    // ESC while the program is the active application.
    if ((::GetAsyncKeyState(VK_ESCAPE) & 0x8000) != 0 && ::GetActiveWindow() != nullptr) stop = true;
    const HWND perform = ::GetDlgItem(m_hWnd, ids::IDC_CUTCOM_PERFORM);
    MSG msg{};
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // PeekMessage has already removed the quit message, so it is posted again; without that
        // the program's main loop would never see it.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));  // the program's own loop ends on it
            return true;
        }
        if (msg.message == WM_LBUTTONDOWN && perform != nullptr && msg.hwnd == perform) {
            // The loop goes on after the click, so that input queued behind it is dropped too and
            // cannot reach the controls once the search is over.
            stop = true;
            continue;
        }
        if (IsInput(msg.message)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
    return stop;
}

void CCutCommercialDlg::OnRemoveMarkers() {
    ReadControls();
    // Only passes the project, track and range to the detector; no search is run. The backup from
    // the opening is untouched, so Cancel still brings the removed markers back.
    detector_.InitSearch(project_, track_, values_.searchRange == 0, true, kRemovalBlackValue);
    if (detector_.RemoveCommercialMarkersInRange()) AnalysisFrameSource().RedrawMarkers(project_);
    else ShowMessageID(kStringNoAdMarkers, MB_OK);
}

void CCutCommercialDlg::OnGetBlackValue() {
    const std::string text = LoadStringTemp(kStringPickFirst) + "\n" + LoadStringTemp(kStringPickSecond);
    // The return value is the number of the pressed button, with 1 for OK. Anything else leaves
    // the dialog as it was.
    if (AskTwoButtons(text.c_str(), kStringOk, kStringCancel, MB_ICONEXCLAMATION) != 1) return;
    // The preview must be able to show the frame; otherwise the dialog stays.
    SetEffectPagesActive(false);
    if (!AnalysisFrameSource().StartBlackValuePick(project_)) {
        SetEffectPagesActive(true);
        return;
    }
    // The dialog now closes by way of Cancel, which puts the old markers back. What must outlast
    // it is stored first: the values while the controls still exist, and the START position for
    // the next OnInitDialog.
    SaveSettings();
    g_savedStartPosition = GetStartCursorPos(project_);
    OnCancel();
}

void CCutCommercialDlg::SaveSettings() {
    ReadControls();
    SaveCommercialSearchSettings(values_);
}

void CCutCommercialDlg::OnOK() {
    // Needed besides the check in OnCommand, because this method can also be called directly.
    if (running_) return;
    if (!recognitionDone_) {
        const std::string format = LoadStringTemp(kStringNoRecognitionYet);
        const std::string text = FormatRuntimeArgs(format.c_str(), LoadStringTemp(kStringPerform),
                                                   LoadStringTemp(kStringFinish), LoadStringTemp(kStringCancel));
        // 2 is the Cancel button, which keeps the dialog open. A remembered Finish lets later
        // calls through without asking.
        if (AskTwoButtonsRemembered(text.c_str(), kStringFinish, kStringCancel, "HintNoCommercialSearchDone",
                                    m_hWnd, MB_ICONEXCLAMATION) == 2)
            return;
    }
    SaveSettings();
    // Action 0 leaves the arrangement alone and only keeps the markers. 1 cuts at them, and 2 also
    // deletes the blocks: for a movie of 3600 s with ads at 900 to 1210 and 1300 to 1645, 310 +
    // 345 s go and 2945 s remain.
    if (values_.cut == 1 || values_.cut == 2) {
        detector_.InitSearch(project_, track_, values_.searchRange == 0, true, kRemovalBlackValue);
        detector_.CutAtCommercialMarkers(values_.cut == 2);
        CreateUndoSnapshot(project_);
        SetChangeCount(project_, 1);
        AnalysisFrameSource().RedrawChangedTracks(project_);
        vidcraft::RecordFeatureUse("Cut Commercial", "MODULES", 0, 1, 1);
    }
    // Saves the markers as they are now, including those found by the search, and drops the
    // backups.
    HandleMarkerBackups(2);
    EndDialog(IDOK);
}

void CCutCommercialDlg::OnCancel() {
    // PollStop still dispatches messages that are not input, so a close request can arrive in the
    // middle of a search. Ending the dialog then would restore markers under the running detector.
    if (running_) return;
    HandleMarkerBackups(3);
    EndDialog(IDCANCEL);
}

// Mode 1 backs up the commercial markers of each video file on the track, 2 keeps the present
// markers and 3 restores the backup. Modes 2 and 3 also save the video description file and then
// free the backups.
void CCutCommercialDlg::HandleMarkerBackups(int mode) {
    if (track_ == nullptr) return;
    ProjektInfo* previous = nullptr;
    for (auto* o = ListFirstAs<PlayListEntry>(&track_->si_PlayListEntryList); o != nullptr; o = ListNextAs(o)) {
        ProjektInfo* media = o->ple_Projekt;
        if (media == nullptr || !IsVideoFile(o)) continue;
        // Only the video object just before is compared. Objects of files A, A, B, A are handled
        // as A, B, A, so each step below must bear being repeated for the same file.
        if (media == previous) continue;  // consecutive objects of one file are handled once
        previous = media;
        SaverServices().ReopenMediaReader(media);
        if (mode == 1) {
            auto backup = std::make_unique<SpanEntryList>();
            for (auto* m = ListFirstAs<MarkerListEntry>(&media->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
                if (m->mle_Kind != MARKER_COMM_START) continue;
                if (MarkerListEntry* partner = FindCommercialPartner(media, m))
                    InsertSpanSorted(*backup, m->mle_StartSample, partner->mle_StartSample);
            }
            // The first visit creates an empty slot. On a repeated visit the entries of the older
            // list are freed before it is replaced; nothing has changed the markers in between, so
            // the new list holds the same spans.
            auto& slot = backups_[media];
            if (slot) FreeSpanList(*slot);
            slot = std::move(backup);
            continue;
        }
        const auto it = backups_.find(media);
        if (it == backups_.end()) continue;  // never backed up: nothing to commit or restore
        if (mode == 3) {
            // Clearing first removes what the search added and also keeps a second pass over the
            // same file from adding each pair twice.
            DeleteCommercialMarkers(media, false);
            for (auto* s = ListFirstAs<SpanEntry>(&it->second->sl_List); s != nullptr; s = ListNextAs(s)) {
                AddCommercialMarker(media, s->se_Start, true);
                AddCommercialMarker(media, s->se_End, false);
            }
        }
        // Comes after the restore, so that in mode 3 the file receives the old markers and not
        // those of the search.
        ProjectLookupServices().SaveVideoDescriptionFile(media);
        if (mode == 3) AnalysisFrameSource().RedrawMarkers(project_);
    }
    // A file that comes back after another file is handled again from the
    // same backup, so the backups go only once every object was handled.
    if (mode != 1) {
        for (auto& [media, spans] : backups_) FreeSpanList(*spans);
        backups_.clear();
    }
}

void SetAdRecognitionShownHook(std::function<void(CCutCommercialDlg&)> hook) { ShownHook() = std::move(hook); }

int ShowCutCommercialDialog(ProjektInfo* project) {
    if (project == nullptr) return IDCANCEL;
    // The search reads frames the playback would be moving under it.
    if (IsPlaying(nullptr, kPlayingArrangement)) StopPlayback(0);
    PlayListEntry* current = GetCurrentObject(project);
    // The current object must itself be selected and be a video file, and the project must be of
    // the virtual type. The null check stands before the calls that use the object.
    const bool selectedVideo = project->pi_Type == PI_TYPE_VIRTUAL && current != nullptr &&
                               IsSelectedObject(current) && IsVideoFile(current);
    if (!selectedVideo) {
        ShowNoObjectSelected(kStringVideoOptions);
        return IDCANCEL;
    }
    // The dialog's button fades run while it is open.
    const bool animations = EnableGuiAnimations(true);
    CCutCommercialDlg dialog(project);
    const int result = static_cast<int>(dialog.DoModal());
    // EnableGuiAnimations returned the former setting, which is put back here whichever way the
    // dialog was closed.
    EnableGuiAnimations(animations);
    return result;
}
