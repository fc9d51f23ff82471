/*
 * Drives one modal session that finds scene cuts in a video object and applies them to the
 * arrangement. RunSceneRecognition checks the object, snapshots its scene markers, then
 * initialises and runs the dialog, and restores the snapshot unless the user confirms. While the
 * dialog exists it is the global sensitivity source, so its slider decides which markers count as
 * scene changes. The markers belong to the media project, so the search range and the list rows
 * hold media positions, which are converted through the object for work in the arrangement.
 */
#include "engine/video/scenes/scene_dialog.h"

#include <algorithm>
#include <cstdio>

#include "core/memory/node_list.h"
#include "engine/video/scenes/scene_operations.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/project_lookup.h"
#include "model/markers/cursor_entries.h"
#include "model/undo/undo_history.h"

namespace {

std::string Format1(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

int32_t MarkerPosition(ProjektInfo* pi, MarkerKind kind, int32_t fallback) {
    MarkerListEntry* m = FindCursorEntry(pi, kind, nullptr);
    return m != nullptr ? m->mle_StartSample : fallback;
}

}  // namespace

CSceneRecognitionDialog::CSceneRecognitionDialog(PlayListEntry* ple, ProjektInfo* arrangement, ISceneDialogUi& ui)
    : ple_(ple), arrangement_(arrangement), ui_(ui) {
    // From here until destruction IsSceneChange takes its threshold from slider_ and writes it
    // into the markers it tests.
    SetSceneSensitivitySource(this);
    SetSceneScanObserver(this);
}

// Unregisters first so that the global sensitivity pointer does not outlive the dialog. The
// highlight bit has to be cleared here because the markers stay in the media project.
CSceneRecognitionDialog::~CSceneRecognitionDialog() {
    SetSceneSensitivitySource(nullptr);
    SetSceneScanObserver(nullptr);
    if (ple_ != nullptr && ple_->ple_Projekt != nullptr)
        for (auto* m = ListFirstAs<MarkerListEntry>(&ple_->ple_Projekt->pi_CursorList); m != nullptr; m = ListNextAs(m))
            m->mle_SceneFlags &= ~kSceneFlagHighlighted;
}

// The order matters: the marker lookup needs rangeStart, and the stored threshold must be read
// before FillSceneList, whose IsSceneChange calls overwrite it.
void CSceneRecognitionDialog::Initialize() {
    UpdateSearchRange();
    ui_.CheckControl(kSceneDlgCutAll, cutAll_);
    ui_.EnableControl(kSceneDlgDV, false);  // no DV-capable reader: the DV method stays off
    ui_.CheckControl(kSceneDlgDV, false);
    recognition.SetObject(ple_);
    // The sensitivity of the first scene after the range start, 5.0 without one.
    MarkerListEntry* first = FindSceneMarkerAfter(ple_->ple_Projekt, rangeStart - 1, recognition.frameRate, nullptr);
    const double x = first != nullptr ? first->mle_SceneThreshold : 5.0;
    // Inverse of the threshold formula in IsSceneChange: 5.0 gives slider 60, and (110 - 60) * 0.1
    // gives 5.0 again. The text shows 10 - x, so it rises as the threshold falls.
    slider_ = static_cast<int32_t>((11.0 - x) * 10.0 + 0.5);
    ui_.SetSliderPosition(slider_);
    sensitivityText = Format1(10.0 - x);
    ui_.SetControlText(kSceneDlgSensitivityText, sensitivityText);
    FillSceneList();
}

// Intersects the object with the start and end markers; a missing marker falls back to the
// object's own edge. For an object at 1000 to 5000 with markers at 500 and 3000, the option
// searches 1000 to 3000 when checked and the whole object when not. If the markers leave nothing
// to choose, the control is disabled and the whole object is used, whatever range_ says.
void CSceneRecognitionDialog::UpdateSearchRange() {
    const int32_t a = ple_->ple_StartZeit, e = ple_->ple_EndZeit;
    const int32_t s = MarkerPosition(arrangement_, MARKER_START, a);
    const int32_t t = MarkerPosition(arrangement_, MARKER_END, e);
    int text = kSceneStrRangeSelected;
    bool enabled = true;
    int32_t from = a, to = e;
    if (s < a) {
        if (t < a || t >= e) {
            enabled = false;
        } else {
            text = kSceneStrRangeToEnd;
            to = range_ ? t : e;
        }
    } else if (s >= e) {
        enabled = false;
    } else if (t < e) {
        if (range_) from = s, to = t;
    } else {
        text = kSceneStrRangeFromStart;
        from = range_ ? s : a;
    }
    ui_.SetControlStringId(kSceneDlgRange, text);
    ui_.EnableControl(kSceneDlgRange, enabled);
    rangeStart = ArrangementToMediaPos(ple_, from);
    rangeEnd = ArrangementToMediaPos(ple_, to);
}

void CSceneRecognitionDialog::OnSlider(int32_t position, int code) {
    // These limits keep the threshold between 9.0 (slider 20) and 2.0 (slider 90).
    slider_ = std::clamp(position, 20, 90);
    if (code == 5) sensitivityText = Format1((slider_ - 10) * 0.1);
    else if (code == 2 || code == 3) sensitivityText = "4.0";
    ui_.SetControlText(kSceneDlgSensitivityText, sensitivityText);
    // Counting has a side effect: IsSceneChange stores the new threshold in the scene markers. The
    // kind test comes first so that other cursor entries are left alone.
    int32_t passing = 0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&ple_->ple_Projekt->pi_CursorList); m != nullptr; m = ListNextAs(m))
        passing += m->mle_Kind == MARKER_SCENE && IsSceneChange(m);
    if (static_cast<size_t>(passing) != rows.size()) FillSceneList();
}

void CSceneRecognitionDialog::OnCheck(int id, bool on) {
    if (id == kSceneDlgRange) {
        range_ = on;
        UpdateSearchRange();
    } else if (id == kSceneDlgCutSelected) {
        cutSelected_ = on;
        if (on) cutAll_ = false, ui_.CheckControl(kSceneDlgCutAll, false);
    } else if (id == kSceneDlgCutAll) {
        cutAll_ = on;
        if (on) cutSelected_ = false, ui_.CheckControl(kSceneDlgCutSelected, false);
    } else if (id == kSceneDlgTakes) {
        takes_ = on;
    }
}

// OnCheck keeps the two cut options exclusive, which makes the sum unambiguous: takes with a cut
// at the selected scene gives 3 + 2 = 5. Both cuts together would give 3 and read as takes alone.
int32_t CSceneRecognitionDialog::Action() const { return (takes_ ? 3 : 0) + (cutAll_ ? 1 : 0) + (cutSelected_ ? 2 : 0); }

void CSceneRecognitionDialog::FillSceneList() {
    rows.clear();
    ProjektInfo* media = ple_->ple_Projekt;
    const double fps = recognition.frameRate > 0 ? recognition.frameRate : 25.0;
    const double rate = arrangement_ != nullptr && arrangement_->pi_Periods > 0 ? arrangement_->pi_Periods : 48000.0;
    for (auto* m = ListFirstAs<MarkerListEntry>(&media->pi_CursorList); m != nullptr; m = ListNextAs(m)) {
        if (m->mle_Kind != MARKER_SCENE) continue;
        const int32_t p = GetSceneMarkerPosition(m, media, fps, nullptr);
        // The end is exclusive, and IsSceneChange runs last, so markers outside the object keep
        // their threshold here.
        if (p < ple_->ple_StartSample || p >= ple_->ple_EndSample || !IsSceneChange(m)) continue;
        // The time code counts from the arrangement's zero, not the object's start. At 48000 Hz
        // and 25 fps, position 2424000 is 50.5 s, and the half second truncates to frame 12:
        // 00:00:50:12.
        const double seconds = MediaToArrangementPos(ple_, p) / rate;
        const auto whole = static_cast<int64_t>(seconds);
        char code[32];
        std::snprintf(code, sizeof code, "%02d:%02d:%02d:%02d", static_cast<int>(whole / 3600),
                      static_cast<int>(whole / 60 % 60), static_cast<int>(whole % 60),
                      static_cast<int>((seconds - static_cast<double>(whole)) * fps));
        rows.push_back({"Scene " + std::to_string(rows.size() + 1), code, p});
    }
    ui_.SetControlText(kSceneDlgCount, std::to_string(rows.size()));
}

void CSceneRecognitionDialog::StartSearch() {
    // An earlier Escape leaves cancel_ set, which would make CancelRequested true from the start
    // of this scan.
    cancel_ = false;
    DeleteSceneMarkersInRange(ple_->ple_Projekt, rangeStart, rangeEnd, false);
    RefreshArrangementSceneMarkers(arrangement_);
    ui_.SetControlStringId(kSceneDlgStart, 1975);  // "Stop"
    recognition.Scan(rangeStart, rangeEnd, nullptr, false);
    ui_.SetControlStringId(kSceneDlgStart, 1974);  // "Start"
    scanning_ = false;
    RefreshArrangementSceneMarkers(arrangement_);
    FillSceneList();
}

// Only raises the request that CancelRequested reports. Clearing scanning_ means that a second
// Escape returns false and is not swallowed.
bool CSceneRecognitionDialog::OnEscape() {
    if (!scanning_) return false;
    scanning_ = false;
    cancel_ = true;
    return true;
}

void CSceneRecognitionDialog::DeleteSelectedScene(size_t row) {
    if (row >= rows.size()) return;
    ProjektInfo* media = ple_->ple_Projekt;
    // The search is strictly after the given position, so one less is passed to include the row's
    // own marker.
    MarkerListEntry* m = FindSceneMarkerAfter(media, rows[row].position - 1, recognition.frameRate, nullptr);
    if (m != nullptr) DeleteCursorEntry(media, m);
    FillSceneList();
    RefreshArrangementSceneMarkers(arrangement_);
}

// Covers the whole media project, including scenes outside the search range and those the slider
// hides.
void CSceneRecognitionDialog::DeleteAllScenes() {
    DeleteSceneMarkersInRange(ple_->ple_Projekt, 0, INT32_MAX, false);
    FillSceneList();
    RefreshArrangementSceneMarkers(arrangement_);
}

void CSceneRecognitionDialog::OnOk(size_t selectedRow) {
    const int32_t action = Action();
    const double fps = recognition.frameRate;
    // Takes come before any cut, so the range is converted while ple_ still has its uncut bounds.
    if (action >= 3)
        AddScenesAsTakes(ple_, arrangement_, MediaToArrangementPos(ple_, rangeStart), MediaToArrangementPos(ple_, rangeEnd));
    if (action == 1 || action == 4) CutAtAllSceneMarkers(ple_, rangeStart, rangeEnd, fps, true);
    if ((action == 2 || action == 5) && selectedRow < rows.size()) {
        const int32_t p = rows[selectedRow].position;
        // Strictly inside the object, since a split on either edge would leave an empty part.
        if (p > ple_->ple_StartSample && p < ple_->ple_EndSample)
            SplitSceneWithLinkedParts(arrangement_, ple_, MediaToArrangementPos(ple_, p));
    }
    ple_->ple_Flags |= PLE_NEEDS_REDRAW;
    CreateUndoSnapshot(arrangement_);
    MarkProjektChanged(arrangement_);
}

// Keeps copies by value, so the saved fields survive deletion of the originals. List links in the
// copies are never followed.
SceneMarkerSnapshot::SceneMarkerSnapshot(ProjektInfo* media) : media_(media) {
    if (media_ == nullptr) return;
    for (auto* m = ListFirstAs<MarkerListEntry>(&media_->pi_CursorList); m != nullptr; m = ListNextAs(m))
        if (m->mle_Kind == MARKER_SCENE) markers_.push_back(*m);
}

// Removes the markers found in the meantime as well, then builds new entries. Pointers to the
// earlier markers are invalid afterwards.
void SceneMarkerSnapshot::Restore() {
    if (media_ == nullptr) return;
    DeleteSceneMarkersInRange(media_, INT32_MIN, INT32_MAX, false);
    for (const MarkerListEntry& m : markers_) {
        MarkerListEntry* copy = CopySceneMarker(media_, m.mle_StartSample, &m);
        // CopySceneMarker creates its entry with an empty name, so the name is carried over
        // separately.
        if (copy != nullptr) std::snprintf(copy->mle_Name, sizeof copy->mle_Name, "%s", m.mle_Name);
    }
}

void RunSceneRecognition(PlayListEntry* ple, ISceneDialogUi& ui) {
    if (ple == nullptr || ple->ple_Projekt == nullptr) return;
    ProjektInfo* arrangement = FindVirtualProjektOfObject(ple);
    if (arrangement == nullptr) return;
    const int32_t code = CanRunSceneRecognition(ple);
    if (code != 0) {
        ui.ShowMessage(code == 5 ? 5 : kSceneStrNoVideoObject);
        return;
    }
    // Must be taken before the dialog exists, because the slider's threshold is written into the
    // markers as soon as the list is filled.
    SceneMarkerSnapshot before(ple->ple_Projekt);
    bool ok = false;
    {
        CSceneRecognitionDialog dialog(ple, arrangement, ui);
        dialog.Initialize();
        ok = ui.RunModal(dialog);
    }
    // The inner scope has already destroyed the dialog, so its destructor cannot clear flags on
    // the restored markers.
    if (!ok) before.Restore();
}
