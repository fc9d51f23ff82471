// The key-frame timeline's logic.

#include "engine/video/effects/ui/timeline_control.h"

#include <cmath>
#include <cstring>

#include "core/text/text_helpers.h"
#include "engine/video/effects/range_objects.h"
#include "model/records/project_services.h"

namespace vidcraft::video::effects {

namespace {

// The first four ids are the set, delete, previous and next commands, so a button and its command
// share one number in the shown and enabled maps.
constexpr int kKeyButtons[] = {6888, 6889, 6890, 6891};
constexpr int kModeButtons[] = {7031, 8064, 402};
constexpr int kZoomButtons[] = {405, 407, 406};
constexpr int kRangeCommands[] = {6888, 6889, 6890, 6891, 402, 405, 407, 584, 406};
constexpr size_t kWrapAfter = 40;

// The one tool tip buffer of all timelines (user-interface thread only).
char g_toolTipBuffer[kTimelineToolTipSize + 1];

}  // namespace

// The click bit is tested first and overrides the plain row styles; grid and start cursor are then
// added to whatever was chosen. Style 0x20 | 0x80 gives 0x150 plus the grid bit.
uint32_t MarkerStyleForTimeline(uint32_t style) {
    uint32_t marker = 0;
    const bool a = (style & kTimelineRowsA) != 0;
    const bool b = (style & kTimelineRowsB) != 0;
    if ((style & kTimelineClickKeepsCursor) != 0) {
        // 0x150 serves for one row bit as well as for none.
        marker = a && b ? 0x1D0 : 0x150;
    } else if (b) {
        marker = a ? 0x1AF : 0x80;
    } else if (a) {
        marker = 0x12F;
    }
    if ((style & kTimelineGrid) != 0) marker |= kMarkerTimeGrid;
    if ((style & kTimelineStartCursor) != 0) marker |= kMarkerStartCursorLine;
    return marker;
}

// The key button bit is asked before the zoom bit, so a style with both gets set 1 or 0 by its
// width. Width has no influence on sets 2 and 3.
int TimelineLayoutSet(uint32_t style, int width) {
    if ((style & kTimelineKeyButtons) != 0) return width < 450 ? 1 : 0;
    if ((style & kTimelineZoom) != 0) return 3;
    return 2;
}

// Works in one pass and turns spaces into line breaks in place, so the length does not change
// before the cut. A word is not split by wrapping: a line runs on past 40 characters until its
// next space.
std::string WrapTimelineToolTip(const std::string& text) {
    std::string out = text;
    size_t sinceBreak = 0;
    for (char& c : out) {
        // The test is strict: a space reached with the count at 40 stays, one reached at 41
        // becomes the break.
        if (c == ' ' && sinceBreak > kWrapAfter) {
            c = '\n';
            sinceBreak = 1;  // the break counts as one of the next line's characters
            continue;
        }
        // A break already in the text starts a new line for the count too.
        if (c == '\n') {
            sinceBreak = 1;
            continue;
        }
        ++sinceBreak;
    }
    // GetToolTipText relies on this limit: it copies the text and its terminator into a buffer of
    // kTimelineToolTipSize + 1 bytes.
    if (out.size() > kTimelineToolTipSize) out.resize(kTimelineToolTipSize);
    return out;
}

// The starting style 7 is both row bits plus key buttons, so the marker control begins with 0x1AF.
// With no range yet, EnableCommands records the range commands as disabled, and no control counts
// as shown until SetStyle or ShowControls has run.
CTimeLineCtrl::CTimeLineCtrl(int width, int height) : marker_(width, height) {
    marker_.SetParent(this);
    marker_.SetStyle(MarkerStyleForTimeline(style_));
    EnableCommands();
}

// Passes the remembered hidden state back in, so a style change alone does not bring hidden
// controls into view.
void CTimeLineCtrl::SetStyle(uint32_t style) {
    style_ = style;
    marker_.SetStyle(MarkerStyleForTimeline(style_));
    ShowControls(controlsHidden_);
}

// A control is shown when the style asks for it and the controls are not hidden. The hidden state
// is kept for the next SetStyle.
void CTimeLineCtrl::ShowControls(bool hidden) {
    const bool keys = (style_ & kTimelineKeyButtons) != 0;
    for (int id : kKeyButtons) shown_[id] = keys && !hidden;
    // Without key buttons the mode buttons go as well; with them their recorded state is left
    // alone.
    if (!keys) {
        for (int id : kModeButtons) shown_[id] = false;
    }
    const bool zoom = (style_ & kTimelineZoom) != 0;
    for (int id : kZoomButtons) shown_[id] = zoom && !hidden;
    shown_[kFaderId] = zoom && !hidden;
    markerShown_ = (style_ & (kTimelineRowsA | kTimelineRowsB)) != 0;
    controlsHidden_ = hidden;
}

// An id that was not recorded counts as not shown, and the lookup adds no entry for it. IsEnabled
// follows the same rule.
bool CTimeLineCtrl::IsShown(int id) const {
    const auto it = shown_.find(id);
    return it != shown_.end() && it->second;
}

bool CTimeLineCtrl::IsEnabled(int id) const {
    const auto it = enabled_.find(id);
    return it != enabled_.end() && it->second;
}

// The range commands switch together, so this must run after each change of range_. It only keeps
// the state to display; OnCommand does its own range test.
void CTimeLineCtrl::EnableCommands() {
    for (int id : kRangeCommands) enabled_[id] = range_ != nullptr;
}

// Null is allowed and leaves the timeline without a range and its range commands disabled.
void CTimeLineCtrl::SetRangeObject(std::unique_ptr<IRangeObject> range) {
    // Must come before the move: the assignment below deletes the old range, and the marker
    // control has to be given the new one first.
    marker_.SetRange(range.get());
    range_ = std::move(range);  // the previous range goes
    EnableCommands();
    if (range_ != nullptr) {
        cachedGlobalStart_ = range_->GetGlobalStart();
        cachedGlobalEnd_ = range_->GetGlobalEnd();
        cachedInnerStart_ = range_->GetInnerStart();
        cachedInnerEnd_ = range_->GetInnerEnd();
    }
}

// The range's bounds can change while the range object stays the same, so the live bounds are
// compared with those seen last. The marker control is set up and redrawn only when one of the
// four differs.
void CTimeLineCtrl::UpdateRange() {
    if (range_ == nullptr) return;
    const int32_t gs = range_->GetGlobalStart();
    const int32_t ge = range_->GetGlobalEnd();
    const int32_t is = range_->GetInnerStart();
    const int32_t ie = range_->GetInnerEnd();
    if (gs != cachedGlobalStart_ || ge != cachedGlobalEnd_ || is != cachedInnerStart_ || ie != cachedInnerEnd_) {
        marker_.SetRange(range_.get());
        marker_.RequestFastRedraw();
    }
    cachedGlobalStart_ = gs;
    cachedGlobalEnd_ = ge;
    cachedInnerStart_ = is;
    cachedInnerEnd_ = ie;
}

void CTimeLineCtrl::Refresh() {
    // Bounds first, so that the rows are refreshed against the range as it is now.
    UpdateRange();
    marker_.RefreshRows();
}

// The row receives a plain pointer to the range, which the timeline goes on owning; it is null
// when no range has been set.
bool CTimeLineCtrl::AddMarkerData(const std::shared_ptr<ITimeLineMarkerData>& row, int height) {
    if (!row) return false;
    marker_.AddRow(row, height);
    row->SetRangeObject(range_.get());
    return true;
}

bool CTimeLineCtrl::RemoveMarkerData(ITimeLineMarkerData* row) {
    marker_.RemoveRow(row);
    return true;
}

bool CTimeLineCtrl::RemoveAllMarkerData() {
    marker_.RemoveAllRows();
    return true;
}

// Listeners are held as plain pointers and not owned, so one must be removed before it is
// destroyed. Adding the same one twice still tells it once.
void CTimeLineCtrl::AddListener(CTimeLineCtrlListener* listener) {
    if (listener != nullptr) listeners_.insert(listener);
}

void CTimeLineCtrl::RemoveListener(CTimeLineCtrlListener* listener) { listeners_.erase(listener); }

// Listeners are told in the order of the pointer set, not in the order they were added.
template <class F>
void CTimeLineCtrl::ForEachListener(F&& f) {
    // A copy: a listener may remove itself while it is told.
    const std::set<CTimeLineCtrlListener*> listeners = listeners_;
    for (CTimeLineCtrlListener* l : listeners) {
        // Asks the live set again, so a listener that an earlier one removed in this round is
        // skipped. One added during the round is first told in the next.
        if (listeners_.count(l) != 0) f(*l);
    }
}

void CTimeLineCtrl::OnCommand(int id) {
    switch (id) {
    case kCmdSetKeyframe:
        if (range_ != nullptr) {
            // Read once, so the listeners and the selection work with the same position. The
            // listeners come first because a key frame they set at the cursor has to exist before
            // SelectMarkerAt can pick it.
            const int32_t cursor = range_->GetCursor();
            ForEachListener([&](CTimeLineCtrlListener& l) { l.OnSetKeyframe(cursor); });
            marker_.SelectMarkerAt(cursor);
        }
        break;
    case kCmdDeleteKeyframes:
        if (range_ != nullptr) {
            // The other way round from setting: the markers are deleted first, and the listeners
            // are told afterwards.
            marker_.DeleteSelectedMarkers();
            const int32_t cursor = range_->GetCursor();
            ForEachListener([&](CTimeLineCtrlListener& l) { l.OnKeyframesDeleted(cursor); });
        }
        break;
    case kCmdPreviousKeyframe: marker_.SelectPreviousMarker(); break;
    case kCmdNextKeyframe: marker_.SelectNextMarker(); break;
    case kCmdReset: ForEachListener([](CTimeLineCtrlListener& l) { l.OnReset(); }); break;
    default: break;
    }
}

// Moves the cursor to one frame before the end, to the start, or one frame either way. With frames
// of 1920 samples and an end at 61920, End goes to 60000. Other keys return before the cursor or
// the display is touched.
void CTimeLineCtrl::OnKeyDown(int key) {
    if (range_ == nullptr) return;
    ProjektInfo* project = range_->GetProject();
    // The frame length depends on the project, so a range without one falls back to the current
    // project.
    if (project == nullptr) project = ProjectServices().GetCurrentPI();
    const double frame = FramesToSamples(project, 1.0);
    int64_t target;
    switch (key) {
    case kTimelineKeyEnd: target = static_cast<int64_t>(std::trunc(range_->GetGlobalEnd() - frame)); break;
    case kTimelineKeyHome: target = range_->GetGlobalStart(); break;
    case kTimelineKeyLeft: target = static_cast<int64_t>(std::trunc(range_->GetCursor() - frame)); break;
    case kTimelineKeyRight: target = static_cast<int64_t>(std::trunc(range_->GetCursor() + frame)); break;
    default: return;
    }
    // The target is kept in 64 bits until here, so a step past the 32-bit limits stops at the
    // limit instead of wrapping round.
    range_->SetCursor(static_cast<int32_t>(std::clamp<int64_t>(target, INT32_MIN, INT32_MAX)), true, false, false);
    marker_.RequestFastRedraw();
}

// The knob's share of the fader is the zoom and the position counts in hundredths: knob 25 of 200
// at position 50 gives zoom 0.125 and scroll 0.5. A fader without width is ignored, since the
// division needs one.
void CTimeLineCtrl::OnFaderMoved(int knobWidth, int faderWidth, int position) {
    if (faderWidth <= 0) return;
    const double zoom = static_cast<double>(knobWidth) / faderWidth;
    const double scroll = position / 100.0;
    marker_.SetZoom(static_cast<float>(zoom), static_cast<float>(scroll), true);
    ForEachListener([&](CTimeLineCtrlListener& l) { l.OnZoomChanged(zoom, scroll); });
}

// Maps the control to a string id, then loads and wraps the text. The result is a copy of the
// shared buffer, so a later call does not change a text already returned.
std::string CTimeLineCtrl::GetToolTipText(int controlId) const {
    long stringId = 0;
    switch (controlId) {
    case 6888: stringId = 7247; break;
    case 6889: stringId = 7248; break;
    case 6890: stringId = 7249; break;
    case 6891: stringId = 7250; break;
    case 7031:
    case 8064: stringId = 7251; break;
    case 402: stringId = 7252; break;
    case 405: stringId = 7253; break;
    case 406: stringId = 7254; break;
    case 407: stringId = 7255; break;
    default: return {};
    }
    const std::string text = WrapTimelineToolTip(LoadStringTemp(stringId));
    std::memcpy(g_toolTipBuffer, text.c_str(), text.size() + 1);
    return g_toolTipBuffer;
}

// Also reached through OnMarkerPressed when the marker control reports a press. The click bit in
// the style keeps the cursor where it is.
void CTimeLineCtrl::OnMarkerClicked(int32_t global) {
    if (range_ != nullptr && (style_ & kTimelineClickKeepsCursor) == 0) range_->SetCursor(global, true, false, false);
}

void CTimeLineCtrl::OnCursorDragged(int32_t global) {
    ForEachListener([&](CTimeLineCtrlListener& l) { l.OnCursorDragged(global); });
}

void CTimeLineCtrl::OnCursorSet(int32_t global) {
    ForEachListener([&](CTimeLineCtrlListener& l) { l.OnCursorSet(global); });
}

void CTimeLineCtrl::OnMarkerDragged(int32_t position) {
    // The listener's two parameters both get the one position the marker control reports.
    ForEachListener([&](CTimeLineCtrlListener& l) { l.OnMarkerDragged(position, position); });
}

void CTimeLineCtrl::OnDragFinished() {
    ForEachListener([](CTimeLineCtrlListener& l) { l.OnDragFinished(); });
}

}  // namespace vidcraft::video::effects
