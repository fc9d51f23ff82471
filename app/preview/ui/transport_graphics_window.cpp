/*
 * Ties the transport bar to a preview window. The bar class takes its host, its band and its skin
 * section from the owner window, and asks the window's rules which controls to show and enable
 * before or after its own base class decides. The preview window is itself that set of rules and
 * answers from its roles, its project and the preview state. It remembers the last state shown, so
 * that FollowState lays the bar out again only after a change, while the idle message always does
 * so.
 */
#include "app/preview/ui/transport_graphics_window.h"

#include "core/log/logger.h"
#include "core/messages/message_box.h"
#include "gui/Spindo/skin_readers.h"
#include "model/arrangement/project_info.h"
#include "model/records/sample_memory_playback.h"
#include "platform/afx/wnd.h"

// ---- the bar of a preview window -----------------------------------------------------

CWnd* CNewVovevWindowCGraph::GetHostWindow() { return owner_; }

void CNewVovevWindowCGraph::GetIniLocation(std::string* file, std::string* section) {
    if (file != nullptr) *file = GetSkinIniPath();
    if (section != nullptr) *section = kGraphicsBarSection;
}

// The bar fills the window's bottom margin, so without an owner it has no height.
int CNewVovevWindowCGraph::GetBarHeight() { return owner_ != nullptr ? owner_->Margins().bottom : 0; }

void CNewVovevWindowCGraph::GetLayoutRects(RECT* design, RECT* current) {
    RECT client{0, 0, 0, 0};
    if (owner_ != nullptr && owner_->GetSafeHwnd() != nullptr) ::GetClientRect(owner_->GetSafeHwnd(), &client);
    RECT band = client;
    // The band is the lowest strip of the client area: 300 pixels high with a margin of 71, it
    // starts at 229. The limit keeps it inside a window lower than the bar. Both rectangles are
    // the same.
    band.top = std::max(client.top, client.bottom - GetBarHeight());
    if (design != nullptr) *design = band;
    if (current != nullptr) *current = band;
}

bool CNewVovevWindowCGraph::IsMainBar() {
    return owner_ != nullptr && owner_->GetSafeHwnd() != nullptr &&
           FindGraphicsWindow(kGraphicsRoleMainWindow) == owner_;
}

void CNewVovevWindowCGraph::ReportCreateFailure(const std::string& reason) {
    lastFailure_ = reason;
    CNewVovevWindowBase::ReportCreateFailure(reason);
    ShowMessage(reason.c_str());
}

void CNewVovevWindowCGraph::SetBarShown(bool shown) { SetVisible(shown); }

bool CNewVovevWindowCGraph::ControlVisible(const TransportBarRow& row) {
    // A control hidden by the base class stays hidden; the rules can only hide more.
    if (!CNewVovevWindowBase::ControlVisible(row)) return false;
    return rules_ == nullptr || rules_->Visible(row);
}

bool CNewVovevWindowCGraph::UpdateOtherControl(const TransportBarRow& row, CCmdUI* ui,
                                               AFX_CMDHANDLERINFO* handlerInfo) {
    // The rules go first, and the base class is asked only if they leave the control alone.
    if (rules_ != nullptr && rules_->Update(row, ui)) return true;
    return CNewVovevWindowBase::UpdateOtherControl(row, ui, handlerInfo);
}

bool CNewVovevWindowCGraph::QueryPreviewState(uint32_t* state) {
    return rules_ != nullptr && rules_->AnswerPreviewState(state);
}

// ---- the program's preview window ------------------------------------------------------

IMPLEMENT_DYNCREATE(CTheNewVovevGraphics, CGraphicsEx)

namespace {
bool PlaysNow(ProjektInfo* pi) { return pi != nullptr && IsPlaying(pi, 0); }
}  // namespace

CTheNewVovevGraphics::CTheNewVovevGraphics() { bar_.SetWindowRules(this); }

// The bar holds a pointer to this window and outlives the destructor's body, so the pointer is
// cleared here.
CTheNewVovevGraphics::~CTheNewVovevGraphics() { bar_.SetWindowRules(nullptr); }

// Turns the internal preview state into the one this window's buttons go by. A source window with
// a project follows that project's playback, unless bit 0x100000 is set; in other windows a state
// with that bit counts as none.
uint32_t CTheNewVovevGraphics::ButtonState() {
    uint32_t state = GetInternalPreviewState();
    ProjektInfo* pi = GetShownProject();
    if (HasRole(kGraphicsRoleSource)) {
        if ((state & 0x100000u) == 0 && pi != nullptr)
            state = PlaysNow(pi) ? PREVIEW_STATE_PREVIEW_MONITOR_RUNNING : PREVIEW_STATE_NONE;
    } else if ((state & 0x100000u) != 0) {
        state = PREVIEW_STATE_NONE;
    }
    return state;
}

// The output is written only when the answer is true; on false the caller has to find the state
// elsewhere.
bool CTheNewVovevGraphics::AnswerPreviewState(uint32_t* state) {
    // A window that is also the program monitor leaves the answer to the
    // transport: the arrangement playing in it is an arrangement playback,
    // which the mixer's meters and the play-position display go by.
    if (m_hWnd == nullptr || !bar_.IsMainBar() || state == nullptr || HasRole(kGraphicsRoleProgram)) return false;
    *state = ButtonState();
    return true;
}

bool CTheNewVovevGraphics::Visible(const TransportBarRow& row) {
    ProjektInfo* pi = GetShownProject();
    switch (row.id) {
        case kBarExplorer:
        case kBarExplorerArrangement: {
            const uint32_t state = GetPreviewState();
            const bool plain = state == PREVIEW_STATE_NONE || state == PREVIEW_STATE_ARRANGER_PLAYBACK ||
                               state == PREVIEW_STATE_PREVIEW_MONITOR_RUNNING;
            const bool flag = plain ? IsSmartPreviewProject(pi) : true;
            // The two explorer buttons share a place, and comparing with the flag shows exactly
            // one of them. Outside the three plain states it is kBarExplorer.
            return (row.id == kBarExplorer) == flag;
        }
        case kBarStop:
        case kBarPlay: {
            bool stopShown = false;
            if (pi == nullptr) {
                const uint32_t state = ButtonState();
                // Without a project there is no playback to ask about, so stop appears only in a
                // source window while a video or audio file preview runs.
                stopShown = HasRole(kGraphicsRoleSource) && (state == PREVIEW_STATE_PLAYWAVE_VIDEO_PREVIEW_RUNNING ||
                                                             state == PREVIEW_STATE_PLAYWAVE_AUDIO_PREVIEW_RUNNING);
            } else {
                stopShown = PlaysNow(pi);
            }
            return (row.id == kBarStop) == stopShown;
        }
        case kBarRecord: return HasRole(kGraphicsRoleSource);
        default: return true;
    }
}

// True means that the control is settled here; false passes it on to the base class.
bool CTheNewVovevGraphics::Update(const TransportBarRow& row, CCmdUI* ui) {
    ProjektInfo* pi = GetShownProject();
    // The source window with nothing to show and no file preview running: only record stays.
    const bool idleSource =
        HasRole(kGraphicsRoleSource) && pi == nullptr && (GetInternalPreviewState() & 0x100000u) == 0;
    if (idleSource && row.id != kBarRecord) {
        ui->Enable(FALSE);
        ui->SetCheck(0);
        return true;
    }
    if (row.command != 0 && row.id >= 52401 && row.id <= 52450) {
        ui->Enable(pi != nullptr);
        return true;
    }
    return false;
}

void CTheNewVovevGraphics::FollowState() {
    if (m_hWnd == nullptr) return;
    FollowTimeLine();
    // The playing flag goes into the lowest bit, since ButtonState does not always show playback:
    // state 0 gives 0 when idle and 1 when playing. The 64-bit value keeps the top bit of the
    // state through the shift.
    const uint64_t state = uint64_t{ButtonState()} << 1 | (PlaysNow(GetShownProject()) ? 1 : 0);
    if (state == shownState_) return;
    UpdateBarControls();
}

void CTheNewVovevGraphics::UpdateBarControls() {
    // The flag turns away calls that come back in while the layout or the control update is
    // running, which would otherwise nest.
    if (m_hWnd == nullptr || updating_) return;
    updating_ = true;
    shownState_ = uint64_t{ButtonState()} << 1 | (PlaysNow(GetShownProject()) ? 1 : 0);
    bar_.LayoutControls(nullptr);
    UpdateDialogControls(this, FALSE);
    updating_ = false;
}

LRESULT CTheNewVovevGraphics::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The idle message refreshes the controls without comparing states, because what a command
    // allows can change while the preview state stays the same.
    if (message == WM_IDLEUPDATECMDUI) {
        FollowTimeLine();
        UpdateBarControls();
        return 0;
    }
    return CNewVovevGraphicsEx::WindowProc(message, wParam, lParam);
}
