/*
 * Shows one frame of a picture strip inside a control's window and steps through a range of frames
 * on a window timer. The control part makes its icon on the first setter call and forwards to it;
 * the icon calls back for its rectangle, its timer and repaints. A tick runs from OnIconTimer to
 * Step, which changes the frame and invalidates; the control's later DrawIcon call paints it. An
 * image has to be set before an animation, since the range is checked against the frame count.
 */
#include "gui/controls/base/animated_icon.h"

#include <cstdlib>

#include "engine/video/bitmaps/qz_dib.h"
#include "platform/afx/wnd.h"
#include "platform/ui/timers.h"
#include "platform/ui/update_region.h"
#include "platform/ui/window_tree.h"

CQZAnimatedIcon::CQZAnimatedIcon(CQZAnimatedIconControl* control) : control_(control) {}

CQZAnimatedIcon::~CQZAnimatedIcon() = default;

// A failure drops the image but leaves frames_ and flags_ as they were, so the frame count alone
// does not tell whether there is a picture. The current frame is not reset on success either.
bool CQZAnimatedIcon::SetImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames, uint32_t flags) {
    bool copied = false;
    if (image != nullptr && source != nullptr && frames != 0) {
        if (image_) {
            image_->Free();
        } else {
            image_ = std::make_unique<CQZ_DIB>();
        }
        copied = image_->CopyFrom(*image, source) != 0 && image_->IsUsable();
    }
    if (!copied) {
        image_.reset();
        return false;
    }
    frames_ = frames;
    flags_ = flags;
    return true;
}

CQZRect<int> CQZAnimatedIcon::SetOffset(const CQZRect<int>& margins) {
    const CQZRect<int> old = offset_;
    offset_ = margins;
    return old;
}

// Any number is stored unchecked; FramePlace refuses one outside the strip, and then nothing is
// drawn.
int32_t CQZAnimatedIcon::SetFrame(int32_t frame) {
    const int32_t old = frame_;
    frame_ = frame;
    return old;
}

bool CQZAnimatedIcon::FramePlace(int* x, int* y, int* srcX, int* width, int* height) const {
    if (control_ == nullptr || !image_ || !image_->IsUsable() || frames_ == 0) return false;
    if (frame_ < 0 || static_cast<uint32_t>(frame_) >= frames_) return false;
    RECT r;
    if (!control_->GetIconRect(&r)) return false;
    // Whole pixels only: a strip 100 wide with 3 frames gives 33 each, frame 2 starts at 66 and
    // column 99 is never shown.
    const uint32_t frameWidth = static_cast<uint32_t>(image_->GetWidth()) / frames_;
    *x = r.left;
    *y = r.top;
    *srcX = static_cast<int>(frameWidth * static_cast<uint32_t>(frame_));
    *width = static_cast<int>(frameWidth);
    *height = std::abs(image_->GetHeight());
    return true;
}

void CQZAnimatedIcon::DrawToRC(CDC* contextDC) {
    int x, y, srcX, w, h;
    if (contextDC == nullptr || !FramePlace(&x, &y, &srcX, &w, &h)) return;
    image_->DrawAlphaBlended(contextDC, x, y, w, h, srcX, 0, w, h, 255);
}

void CQZAnimatedIcon::Draw(CDC* dc) {
    int x, y, srcX, w, h;
    if (dc == nullptr || !FramePlace(&x, &y, &srcX, &w, &h)) return;
    image_->DrawTransparentPixels(dc, x, y, srcX, 0, w, h, RGB(255, 0, 255));
}

bool CQZAnimatedIcon::SetAnimation(const QZIconAnimation& animation) {
    // Passing this test makes both numbers non-negative, so the casts below cannot wrap.
    if (animation.second < animation.first || animation.first < 0) return false;
    if (static_cast<uint32_t>(animation.first) >= frames_ || static_cast<uint32_t>(animation.second) >= frames_)
        return false;
    animation_ = animation;
    return true;
}

uintptr_t CQZAnimatedIcon::StartAnimation() {
    if (control_ == nullptr) return 0;
    // A running timer keeps its interval and cycle count; a newly set interval counts only after a
    // stop and another start.
    if (timer_ != 0) return timer_;
    cyclesDone_ = 0;
    SetFrame(animation_.first);
    timer_ = control_->StartIconTimer(kAnimatedIconTimer, static_cast<UINT>(animation_.fourth));
    return timer_;
}

void CQZAnimatedIcon::StopAnimation(bool reset) {
    if (timer_ != 0) {
        if (control_ != nullptr) control_->StopIconTimer(timer_);
        timer_ = 0;
    }
    if (reset) {
        SetFrame(animation_.first);
        if (control_ != nullptr) control_->InvalidateIcon();
    }
}

// With first 2, last 4 and 2 cycles, the ticks after the start show 3, 4, 2, 3, 4, and the sixth
// stops the timer with 4 still shown. A held frame is invalidated again on each tick without
// moving on.
void CQZAnimatedIcon::Step() {
    int32_t next = frame_;
    if (animation_.third == 0) {
        next = frame_ + 1;
        if (next > animation_.second) {
            ++cyclesDone_;
            if (animation_.cycles != 0 && cyclesDone_ == animation_.cycles) {
                StopAnimation(false);  // the last frame stays shown
                return;
            }
            next = animation_.first;
        }
    }
    SetFrame(next);
    if (control_ != nullptr) control_->InvalidateIcon();
}

CQZAnimatedIconControl::~CQZAnimatedIconControl() = default;

HWND CQZAnimatedIconControl::Window() {
    // A cast across to a sibling base: this class is no CWnd itself, so a window is found only
    // when the complete object derives from both.
    auto* window = dynamic_cast<CWnd*>(this);
    return window != nullptr ? window->m_hWnd : nullptr;
}

IQZAnimatedIcon* CQZAnimatedIconControl::CreateIcon() { return new CQZAnimatedIcon(this); }

// Setters and the animation calls come through here and so create the icon; the getters do not,
// and answer null, 0 or empty margins without one.
IQZAnimatedIcon& CQZAnimatedIconControl::EnsureIcon() {
    if (!icon_) icon_.reset(CreateIcon());
    return *icon_;
}

bool CQZAnimatedIconControl::SetIconImage(const CQZ_DIBBase* image, const RECT* source, uint32_t frames,
                                          uint32_t flags) {
    return EnsureIcon().SetImage(image, source, frames, flags);
}

CQZ_DIB* CQZAnimatedIconControl::GetIconImage() { return icon_ ? icon_->GetImage() : nullptr; }

uint32_t CQZAnimatedIconControl::GetIconFrameCount() { return icon_ ? icon_->GetFrameCount() : 0; }

CQZRect<int> CQZAnimatedIconControl::SetIconOffset(const CQZRect<int>& margins) {
    return EnsureIcon().SetOffset(margins);
}

CQZRect<int> CQZAnimatedIconControl::GetIconOffset() {
    return icon_ ? icon_->GetOffset() : CQZRect<int>{0, 0, 0, 0};
}

int32_t CQZAnimatedIconControl::SetIconFrame(int32_t frame) { return EnsureIcon().SetFrame(frame); }

int32_t CQZAnimatedIconControl::GetIconFrame() { return icon_ ? icon_->GetFrame() : 0; }

bool CQZAnimatedIconControl::GetIconRect(RECT* rect) {
    HWND window = Window();
    if (rect == nullptr || window == nullptr || !icon_) return false;
    RECT client{0, 0, 0, 0};
    ::GetClientRect(window, &client);
    // Margins are distances from each edge: 4, 2, 4, 2 in a 100 by 20 client area gives left 4,
    // top 2, right 96, bottom 18.
    const CQZRect<int> m = icon_->GetOffset();
    *rect = RECT{client.left + m.left, client.top + m.top, client.right - m.right, client.bottom - m.bottom};
    return true;
}

bool CQZAnimatedIconControl::InvalidateIcon() {
    RECT r;
    if (!GetIconRect(&r)) return false;
    ::InvalidateRect(Window(), &r, FALSE);
    return true;
}

uintptr_t CQZAnimatedIconControl::StartIconTimer(uintptr_t id, UINT interval) {
    HWND window = Window();
    // The null callback makes ticks arrive as WM_TIMER messages, which the control must pass to
    // OnIconTimer.
    return window != nullptr ? ::SetTimer(window, id, interval, nullptr) : 0;
}

bool CQZAnimatedIconControl::StopIconTimer(uintptr_t id) {
    HWND window = Window();
    return window != nullptr && ::KillTimer(window, id) != FALSE;
}

bool CQZAnimatedIconControl::SetIconAnimation(const QZIconAnimation& animation) {
    return EnsureIcon().SetAnimation(animation);
}

uintptr_t CQZAnimatedIconControl::StartIconAnimation() { return EnsureIcon().StartAnimation(); }

void CQZAnimatedIconControl::StopIconAnimation(bool reset) { EnsureIcon().StopAnimation(reset); }

void CQZAnimatedIconControl::DrawIcon(CDC* contextDC) {
    if (!icon_) return;
    // Only the alpha flag is tested; any other flags, even 0, lead to the keyed drawing.
    if ((icon_->GetFlags() & QZICON_FLG_DRAW_PERPIXELALPHA) != 0) {
        icon_->DrawToRC(contextDC);
    } else {
        icon_->Draw(contextDC);
    }
}

void CQZAnimatedIconControl::OnIconTimer(uintptr_t id) {
    // A stopped icon has timer id 0, so an id of 0 must not match it; a tick still queued after a
    // stop is ignored the same way.
    if (icon_ && id != 0 && icon_->GetTimerId() == id) icon_->Step();
}
