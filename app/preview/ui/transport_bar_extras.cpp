// The transport bar's tooltips, take button and menus, the steps to the
// neighbouring objects and the explorer's preview.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/preview/preview_host_services.h"
#include "app/preview/preview_state.h"
#include "app/preview/transport_shuttle.h"
#include "app/preview/ui/transport_bar.h"
#include "core/log/logger.h"
#include "core/memory/node_list.h"
#include "core/text/string_table.h"
#include "gui/controls/tooltip/tool_tip.h"
#include "layout/layout_services.h"
#include "platform/desktop/input.h"
#include "model/arrangement/play_list_entry.h"
#include "model/arrangement/project_info.h"
#include "model/arrangement/sample_info.h"
#include "model/arrangement/track_redraw_marks.h"
#include "model/markers/cursor_entries.h"
#include "model/markers/play_cursor.h"
#include "model/objects/object_queries.h"
#include "model/objects/object_queries_services.h"
#include "model/records/project_services.h"
#include "model/records/program_settings.h"
#include "model/timecode/position_text.h"
#include "model/timecode/time_units.h"
#include "platform/afx/menu.h"
#include "platform/afx/wnd.h"
#include "platform/desktop/menus.h"
#include "platform/desktop/tooltips.h"

namespace {

// The parts of a text split at line feeds.
std::string TextPart(const char* text, int index) {
    // A null text, or one with fewer parts than asked for, gives an empty string, so a failed
    // string lookup can be passed straight in. In a text of two lines, index 1 gives the second
    // line and index 2 gives nothing.
    if (text == nullptr) return {};
    const char* p = text;
    for (int i = 0; i < index; ++i) {
        p = std::strchr(p, '\n');
        if (p == nullptr) return {};
        ++p;
    }
    const char* end = std::strchr(p, '\n');
    return end != nullptr ? std::string(p, end) : std::string(p);
}

// Copies at most size - 1 bytes, never ending inside a UTF-8 character.
void CopyCut(const std::string& text, char* out, size_t size) {
    // The size must be at least 1, since size - 1 would wrap round at 0. The loop below steps back
    // only when the text is really cut: "aé" takes three bytes, so with size 3 the cut at 2 would
    // fall on the second byte of é, n drops to 1 and only "a" is copied.
    size_t n = std::min(text.size(), size - 1);
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void MarkForRedraw(SampleInfo* track, PlayListEntry* ple) {
    ple->ple_Flags |= PLE_NEEDS_REDRAW;
    InvalidateTrackView(track, -1);
}

}  // namespace

// Takes the first line of the command's program string as the hint and the second as the tip; a
// string without a line feed serves as both. On false neither output has been written.
bool SplitCommandText(UINT command, std::string* hint, std::string* tip) {
    const char* text = FindProgramString(static_cast<long>(command));
    if (text == nullptr || *text == '\0') return false;
    *hint = TextPart(text, 0);
    *tip = std::strchr(text, '\n') != nullptr ? TextPart(text, 1) : *hint;
    return true;
}

// The short name is the string's third line, empty when the command has no string or fewer lines.
std::string CommandShortName(UINT command) { return TextPart(FindProgramString(static_cast<long>(command)), 2); }

// ---- tooltips -------------------------------------------------------------------

bool CNewVovevWindowBase::ToolTipTexts(UINT id, std::string* hint, std::string* tip) {
    const TransportBarRow* row = FindTransportBarRow(id);
    if (row == nullptr) return false;
    UINT command = row->command != 0 ? row->command : id;
    // The take button speaks for the command it would repeat, so its texts change with
    // lastTakeCommand_. While that is 0 it keeps the text of its own row.
    if (id == kBarTakeButton && lastTakeCommand_ != 0) command = lastTakeCommand_;
    return SplitCommandText(command, hint, tip);
}

// The tool's id is read as a window handle and looked up among the bar's controls. True means the
// notification was for one of them, even if there is no text to show; false leaves it unanswered.
bool CNewVovevWindowBase::OnToolTipNeedText(NMHDR* header) {
    if (header == nullptr || header->code != TTN_NEEDTEXT) return false;
    const auto tool = reinterpret_cast<HWND>(header->idFrom);
    for (const MadeControl& c : Controls()) {
        if (c.window != tool) continue;
        auto* info = reinterpret_cast<NMTTDISPINFO*>(header);
        std::string hint, tip;
        // The buffer is emptied and pointed to before the lookup, so the early return below hands
        // back a valid empty text.
        info->szText[0] = '\0';
        info->lpszText = info->szText;
        if (!ToolTipTexts(c.row->id, &hint, &tip)) return true;  // a control without text shows no tip
        CopyCut(tip, info->szText, sizeof info->szText);
        PreviewHostServices().ShowHintText(hint);
        return true;
    }
    return false;
}

// Builds the text for a held jog or shuttle button: the speed in the shuttle modes, the distance
// moved while jogging. An empty result tells RunRepeatToolTip that there is nothing to show.
std::string CNewVovevWindowBase::RepeatToolTipText() {
    CTransportShuttleButtons& driver = Driver();
    if (!driver.IsActive()) return {};
    const int mode = driver.ButtonMode();
    char text[128];
    if (mode == kShuttleButtonKeyboard || mode == kShuttleButtonBackward || mode == kShuttleButtonForward) {
        const char* format = FindProgramString(kBarSpeedTipText);
        if (format == nullptr) return {};
        // The format comes from the string table, so its conversion has to match the type that
        // GetSpeed returns.
        std::snprintf(text, sizeof text, format, driver.GetSpeed());
        return text;
    }
    if (mode == kShuttleButtonJogDrag) {
        ProjektInfo* pi = DisplayProject();
        const char* format = FindProgramString(kBarShiftTipText);
        if (pi == nullptr || format == nullptr) return {};
        // The offset times pi_Periods, rounded to the nearest whole sample: an offset of 0.5 at
        // 48000 gives 24000.
        const auto samples = static_cast<int32_t>(std::lround(driver.GetOffset() * pi->pi_Periods));
        char position[kPositionTextSize + 16];
        const uint32_t flags = pi->pi_TimeDisplayFormat == TDF_BARS_BEATS ? 0 : TIME_FULL;
        FormatPositionText(pi, samples, position, sizeof position, flags, true);
        std::snprintf(text, sizeof text, format, position);
        return text;
    }
    return {};
}

// Says when the tip should appear: once, on the second call in a row with the same text and
// pointer. Three equal calls answer false, true, false. A new text or a moved pointer starts the
// count at 1 again, so the tip waits until both have settled.
bool CNewVovevWindowBase::RepeatToolTipDue(const std::string& text, POINT pointer) {
    if (text.empty()) {
        EndRepeatToolTip();
        return false;
    }
    if (text == lastTipText_ && pointer.x == lastTipPointer_.x && pointer.y == lastTipPointer_.y) {
        ++tipRepeats_;
    } else {
        lastTipText_ = text;
        lastTipPointer_ = pointer;
        tipRepeats_ = 1;
        tipShown_ = false;
    }
    if (tipRepeats_ >= 2 && !tipShown_) {
        tipShown_ = true;
        return true;
    }
    return false;
}

// Resets only the bookkeeping; hiding the tip's window is left to the caller. The pointer goes to
// -1, -1 and the owner to 0, so no button counts as the one running the tip.
void CNewVovevWindowBase::EndRepeatToolTip() {
    lastTipText_.clear();
    lastTipPointer_ = POINT{-1, -1};
    tipRepeats_ = 0;
    tipShown_ = false;
    tipControl_ = 0;
}

// Does one step of the tip for one button, and relies on being called repeatedly while the button
// is held, because RepeatToolTipDue counts the calls.
void CNewVovevWindowBase::RunRepeatToolTip(const TransportBarRow& row) {
    if ((row.flags & kTransportRepeatButton) == 0) return;
    CWnd* control = Control(row.id);
    // Held means that this control has the mouse capture and the left button is down; either alone
    // is not enough.
    const bool held = control != nullptr && ::GetCapture() == control->GetSafeHwnd() &&
                      (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
    const bool allowed = (layout::LayoutServices().DisplayOptionFlags() & layout::kDisplayOptionToolTips) != 0;
    if (!held || !allowed) {
        // The button that runs the tip takes it away when it is let go.
        if (tipControl_ == row.id) {
            if (repeatTip_ != nullptr) repeatTip_->Hide();
            EndRepeatToolTip();
        }
        return;
    }
    POINT pointer{};
    ::GetCursorPos(&pointer);
    const std::string text = RepeatToolTipText();
    if (text.empty()) {
        if (repeatTip_ != nullptr && tipShown_) repeatTip_->Hide();
        EndRepeatToolTip();
        return;
    }
    // The owner is noted before the tip is due, so that letting go also clears a count that has
    // not yet led to a tip.
    tipControl_ = row.id;
    if (!RepeatToolTipDue(text, pointer)) return;
    if (repeatTip_ == nullptr) {
        auto tip = std::make_unique<CQZ_ToolTip>();
        // The window is made on first use and kept only if Create succeeds. After a failure
        // tipShown_ stays set, so the next attempt waits for another text or pointer position
        // instead of logging on each call.
        if (tip->Create(GetHostWindow(), 0, nullptr) != 1) {
            TraceAtLoggerLevel("Transport bar: the speed tooltip could not be made");
            return;
        }
        repeatTip_ = std::move(tip);
    }
    repeatTip_->ShowText(text.c_str(), &pointer, 0);
}

// ---- the take button and the menus ---------------------------------------------

std::string CNewVovevWindowBase::TakeButtonText() const {
    return lastTakeCommand_ != 0 ? CommandShortName(lastTakeCommand_) : std::string();
}

// Sends the last take command to the main frame again. False means that there is none yet or that
// nothing handled it.
bool CNewVovevWindowBase::RepeatTake() {
    if (lastTakeCommand_ == 0) return false;
    if (RouteToMainFrame(lastTakeCommand_, CN_COMMAND, nullptr, nullptr)) return true;
    TraceAtLoggerLevel("Transport bar: the take command %u is not available", lastTakeCommand_);
    return false;
}

// Shows the menu under the anchor control and returns the chosen command without sending it. 0
// stands for a closed menu as well as for a missing host, resource or submenu.
UINT CNewVovevWindowBase::OpenMenuAt(UINT resource, UINT anchor) {
    CWnd* host = GetHostWindow();
    if (host == nullptr || host->GetSafeHwnd() == nullptr) return 0;
    CMenu menu;
    if (!menu.LoadMenu(resource)) {
        TraceAtLoggerLevel("Transport bar: the menu %u is not available", resource);
        return 0;
    }
    // The popup is part of the loaded menu, which therefore has to live until TrackPopupMenu
    // returns.
    CMenu* popup = menu.GetSubMenu(0);
    if (popup == nullptr) return 0;
    // Without the anchor control the rectangle stays zero and the menu opens at the screen's
    // origin.
    RECT r{};
    if (CWnd* button = Control(anchor)) ::GetWindowRect(button->GetSafeHwnd(), &r);
    return static_cast<UINT>(popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, r.left, r.bottom,
                                                   host));
}

UINT CNewVovevWindowBase::OpenTakeMenu() {
    // A running source preview waits while the user chooses.
    if (IsSourcePreviewActive()) ExecutePreviewCommand(3, nullptr);
    const UINT chosen = OpenMenuAt(kBarTakeMenuResource, kBarTakeMenu);
    if (chosen == 0) return 0;
    if (!OnCmdMsg(chosen, CN_COMMAND, nullptr, nullptr))
        TraceAtLoggerLevel("Transport bar: the take command %u is not available", chosen);
    // The choice is returned even when no handler took the command, so only 0 tells the caller
    // that nothing was chosen.
    return chosen;
}

UINT CNewVovevWindowBase::OpenInsertModeMenu() {
    const UINT chosen = OpenMenuAt(kBarInsertModeMenuResource, kBarInsertMode);
    if (chosen == 0) return 0;
    if (!RouteToMainFrame(chosen, CN_COMMAND, nullptr, nullptr))
        TraceAtLoggerLevel("Transport bar: the insert mode %u is not available", chosen);
    return chosen;
}

// ---- previous and next object ----------------------------------------------------

PlayListEntry* NeighbourObject(ProjektInfo* pi, bool next) {
    // Null when there is no project, no current object or no neighbour on that side;
    // SelectNeighbour accepts that null and answers false.
    if (pi == nullptr) return nullptr;
    PlayListEntry* current = GetCurrentObject(pi);
    if (current == nullptr) return nullptr;
    return next ? NextObjectSkipLinked(current) : PrevObjectSkipLinked(current);
}

// Makes the object, with its whole group, the only selection in the project, then moves the focus
// and the play cursor to it. Group number 0 means ungrouped, so an object with 0 is selected alone
// and not together with all the others that have 0.
bool SelectNeighbour(ProjektInfo* pi, PlayListEntry* object) {
    if (pi == nullptr || object == nullptr) return false;
    const int32_t group = object->ple_GroupNumber;
    for (auto* si = ListFirstAs<SampleInfo>(&pi->pi_SampleInfoList); si != nullptr; si = ListNextAs(si)) {
        for (auto* ple = ListFirstAs<PlayListEntry>(&si->si_PlayListEntryList); ple != nullptr;
             ple = ListNextAs(ple)) {
            const bool wanted = ple == object || (group != 0 && ple->ple_GroupNumber == group);
            // Objects already in the wanted state are skipped, which limits the redraw to tracks
            // where something changes.
            if (wanted == IsSelectedObject(ple)) continue;
            if (wanted)
                ple->ple_Flags |= PLE_SELECTED;
            else
                ple->ple_Flags &= ~PLE_SELECTED;
            MarkForRedraw(si, ple);
        }
    }
    ObjectQueryServices().SetFocusObject(pi, object);
    // The cursor goes to the object's inner start but never before 0, so an inner start of -200
    // puts it at 0.
    SetPlayCursorPosition(pi, std::max(0, GetObjectInnerStart(object)), 0, MCE_EXTEND_PROJECT | MCE_NO_MARKER_REDRAW);
    // Drawing comes last, when the selection, focus and cursor are all in place and the loop has
    // marked the tracks.
    ObjectQueryServices().DrawInvalidatedTracks(pi);
    return true;
}

bool CNewVovevWindowBase::StepObject(bool next) {
    ProjektInfo* pi = ProjectServices().GetCurrentPI();
    return SelectNeighbour(pi, NeighbourObject(pi, next));
}

// ---- the explorer ------------------------------------------------------------------

bool CNewVovevWindowBase::PreviewExplorerFile() { return ExecutePreviewCommand(0, nullptr); }
