// The small player's position slider: a hidden window of the user-interface
// thread takes the positions the worker shows and moves the fader, and the
// fader's drag seeks the player.

#include <algorithm>

#include "core/log/logger.h"
#include "engine/video/ui/preview_player.h"
#include "gui/Spindo/kit_control_base.h"
#include "gui/Spindo/rv_fader.h"
#include "platform/afx/wnd.h"

// Its window belongs to the thread that calls SetPositionSlider, so the posted positions are
// handled there and the fader is moved by its own thread.
class CPlayerSliderFollower : public CWnd {
public:
    explicit CPlayerSliderFollower(CVideo* player) : player_(player) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == kMsgPlayerPositionShown) {
            player_->FollowShownPosition(static_cast<int32_t>(lParam));
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    // Not owned. CVideo destroys this window in EndSlider, which Close runs, so the player
    // outlives it.
    CVideo* player_;
};

void CVideo::SetPositionSlider(RV_Fader* slider) {
    // Cleared first, so the worker posts nothing more to the window that EndSlider destroys next.
    followerWindow_.store(nullptr);
    EndSlider();
    slider_ = slider;
    if (slider == nullptr || closed_) return;
    auto follower = std::make_unique<CPlayerSliderFollower>(this);
    if (!follower->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr)) {
        // slider_ stays set, so dragging still seeks; only the following is missing.
        TraceAtLoggerLevel("CVideo: the position slider cannot follow the picture (no window)");
        return;
    }
    follower_ = std::move(follower);
    followerWindow_.store(follower_->m_hWnd);
}

void CVideo::EndSlider() {
    // The window goes before its object, because its last messages still pass through WindowProc.
    if (follower_ != nullptr) follower_->DestroyWindow();
    follower_.reset();
}

void CVideo::FollowShownPosition(int32_t position) {
    RV_Fader* slider = slider_;
    if (slider == nullptr || slider->GetSafeHwnd() == nullptr) return;
    if (position < slider->GetRangeMin() || position > slider->GetRangeMax()) return;
    slider->SetPos(position, false);
}

bool CVideo::OnSliderMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (slider_ == nullptr || slider_->GetSafeHwnd() == nullptr ||
        static_cast<int>(wParam) != slider_->GetDlgCtrlID())
        return false;
    const auto position = static_cast<int32_t>(lParam);
    switch (message) {
        case kMsgFaderDragBegin:
            resumeAfterDrag_ = State() == kPlayerPlaying;
            // Paused for the drag because SetPosition and ShowVideoAtPositionAsynch both ignore
            // calls while playing.
            if (resumeAfterDrag_) Pause();
            return true;
        case kMsgFaderHorzPos:
            SetPosition(position);
            // CurrentPosition is read back because SetPosition may have clamped the fader's value
            // to the range.
            ShowVideoAtPositionAsynch(CurrentPosition());
            return true;
        case kMsgFaderDragEnd:
            SetPosition(position);
            ShowVideoAtPositionAsynch(CurrentPosition());
            // Comes after the seek: Play starts from the current_ that SetPosition has just
            // stored, and the request above would be ignored once playing.
            if (resumeAfterDrag_) Play();
            resumeAfterDrag_ = false;
            return true;
        default: return false;
    }
}
