// The button's image animations: the hover highlight and the fade between
// two of its images, both on the button's animation timer and only while
// the process-wide switch of GUI animations is on. The work buffers are
// sized to the animated image each time an animation starts; the untouched
// pixels are kept there and copied back, exactly the image's size, at
// every stop.
#include <cstdlib>
#include <cstring>
#include <span>

#include "gui/controls/base/library_switches.h"
#include "gui/controls/uni_button.h"

namespace {
constexpr UINT kAnimationFrameInterval = 25;
constexpr int32_t kBlitAnimation = 11;

bool Usable(const SmartPointer<CQZ_DIB>& image) { return image && image->IsUsable(); }

size_t PixelBytes(const CQZ_DIB& image) {
    return static_cast<size_t>(image.GetStride()) * static_cast<size_t>(std::abs(image.GetHeight()));
}

bool SameShape(const CQZ_DIB& a, const CQZ_DIB& b) {
    return a.GetWidth() == b.GetWidth() && std::abs(a.GetHeight()) == std::abs(b.GetHeight()) &&
           a.GetBitCount() == b.GetBitCount();
}
}  // namespace

UINT_PTR CQZ_UniButton::AnimationTimerId() const {
    return commandId_ == 1 ? kButtonAnimationTimerOfCommandOne : kButtonAnimationTimer;
}

void CQZ_UniButton::SetAnimation(int32_t type, int32_t interval, int32_t parameter1, int32_t parameter2,
                                 bool fadeMode) {
    animationInterval_ = interval < 10 ? 500 : interval;
    animationType_ = type;
    const uint32_t style = GetDesignStyle();
    SetDesignStyle(type != 0 ? (style | QZB_ANIMATION_CTRL) : (style & ~QZB_ANIMATION_CTRL));
    animationParameter1_ = parameter1;
    animationParameter2_ = parameter2;
    if (!animationCreated_) CreateAnimation();
    fadeMode_ = fadeMode;
}

void CQZ_UniButton::CreateAnimation() {
    StopAnimation(false, false);
    animation_.reset();
    animationCreated_ = false;
    if (!drawing_ || !Has(QZB_ANIMATION_CTRL)) return;
    const SmartPointer<CQZ_DIB> standard = drawing_->GetStandardDIB();
    if (!standard || standard->GetHeader() == nullptr) return;
    scratchBuffer_.clear();
    keptBuffer_.clear();
    animationRunning_ = false;
    animationTimer_ = 0;
    animation_ = MakeGuiAnimation(animationType_);
    // No kind of that number can be made yet: the next SetAnimation tries again.
    animationCreated_ = animation_ != nullptr;
}

void CQZ_UniButton::RunAnimation(bool start, SmartPointer<CQZ_DIB> from, SmartPointer<CQZ_DIB> to) {
    if (!drawing_ || !AreGuiAnimationsEnabled() || !animation_ || !Usable(drawing_->GetFaceDIB())) return;
    if (!start) {
        StopAnimation(false, false);
        return;
    }
    const uint32_t state = GetDesignState();
    SmartPointer<CQZ_DIB> defaultFrom, defaultTo;
    if ((state & kButtonEnabled) != 0) {
        const bool pressed = (state & kButtonPressed) != 0;
        defaultFrom = pressed ? drawing_->GetPressedDIB() : drawing_->GetFaceDIB();
        defaultTo = pressed ? drawing_->GetFaceDIB() : drawing_->GetPressedDIB();
    } else if (Usable(drawing_->GetDisabledDIB())) {
        defaultFrom = drawing_->GetDisabledDIB();
        defaultTo = drawing_->GetPressedDIB();
    } else {
        defaultFrom = drawing_->GetPressedDIB();
        defaultTo = drawing_->GetFaceDIB();
    }
    if (!from) from = defaultFrom;
    if (!to) to = defaultTo;
    if (!Usable(from) || !Usable(to)) return;
    // The scratch buffer is the target's copy: both must be alike.
    if (!SameShape(*from, *to)) return;
    // Whatever runs gets its image's pixels back before the new start keeps them.
    if (animationRunning_) StopAnimation(false, animatedImage_.get() != from.get());
    const size_t bytes = PixelBytes(*from);
    scratchBuffer_.resize(bytes);
    keptBuffer_.resize(bytes);
    std::memcpy(keptBuffer_.data(), from->GetBits(), bytes);
    if (animationType_ == kBlitAnimation) std::memcpy(scratchBuffer_.data(), to->GetBits(), bytes);
    animatedImage_ = from;
    // An animation that refuses the image leaves it as it is and does not run.
    if (!animation_->Init(std::span<uint8_t>(from->GetBits(), bytes), scratchBuffer_, keptBuffer_, from->GetWidth(),
                          std::abs(from->GetHeight()), animationInterval_, animationParameter1_, animationParameter2_,
                          from->GetBitCount())) {
        animatedImage_.reset();
        return;
    }
    fadingOut_ = false;
    const UINT_PTR id = AnimationTimerId();
    animationTimer_ = m_hWnd != nullptr ? SetTimer(id, kAnimationFrameInterval) : 0;
    animationRunning_ = true;
}

void CQZ_UniButton::StopAnimation(bool reset, bool endHover) {
    if (animationTimer_ != 0 && m_hWnd != nullptr) KillTimer(animationTimer_);
    animationTimer_ = 0;
    if (reset && animation_) animation_->Reset();
    if (animatedImage_ && !keptBuffer_.empty()) {
        // An image that lost or changed its pixels meanwhile is left alone.
        if (animatedImage_->IsUsable() && PixelBytes(*animatedImage_) == keptBuffer_.size()) {
            std::memcpy(animatedImage_->GetBits(), keptBuffer_.data(), keptBuffer_.size());
        }
    }
    animatedImage_.reset();
    animationRunning_ = false;
    fadingOut_ = false;
    if (endHover && hoverAnimationTimer_ != 0) {
        hoverAnimationActive_ = false;
        if (m_hWnd != nullptr) KillTimer(kButtonHoverAnimationTimer);
        hoverAnimationTimer_ = 0;
    }
}

void CQZ_UniButton::StopHoverAnimation() {
    if (animationRunning_ && !fadeMode_) StopAnimation(true, true);
}

void CQZ_UniButton::OnAnimationTimer() {
    if (!animation_ || !animationRunning_) return;
    if (!fadeMode_ && !fadeLoop_) {
        if (!IsMouseInside() && !fadingOut_) {
            animation_->FadeOut();
            fadingOut_ = true;
            hoverAnimationActive_ = false;
            if (hoverAnimationTimer_ != 0) KillTimer(kButtonHoverAnimationTimer);
            hoverAnimationTimer_ = 0;
        }
        // One frame per paint: a slow paint lowers the frame rate.
        if (paintedSinceLastFrame_) {
            if (animation_->Step()) RunAnimation(false);
            paintedSinceLastFrame_ = false;
            Redraw();
        }
    } else if (!animation_->Step()) {
        Redraw();
        if (animation_->IsFullyFadedIn() && !fadingOut_) {
            animation_->FadeOut();
            fadingOut_ = true;
        }
    } else if (fadeLoop_) {
        RunAnimation(false);
        RunAnimation(true, fadeFrom_, fadeTo_);
    } else {
        RunAnimation(false);
        fadeLoop_ = false;
    }
    if (drawing_) drawing_->Invalidate(*this);
}

bool CQZ_UniButton::SetIconIndexes(int16_t normal, int16_t alternate) {
    for (int16_t index : {normal, alternate}) {
        if (index != -1 && !DibByIndex(index)) return false;
    }
    normalFadeIndex_ = normal;
    alternateFadeIndex_ = alternate;
    return true;
}

bool CQZ_UniButton::StartIconFade(bool loop) {
    if (!AreGuiAnimationsEnabled() || animationRunning_) return false;
    fadeLoop_ = loop;
    fadePaused_ = false;
    fadeFrom_ = DibByIndex(normalFadeIndex_);
    fadeTo_ = DibByIndex(alternateFadeIndex_);
    RunAnimation(true, fadeFrom_, fadeTo_);
    return animationRunning_;
}

bool CQZ_UniButton::StopIconFade() {
    if (!fadeMode_ || !AreGuiAnimationsEnabled()) return false;
    RunAnimation(false);
    fadeLoop_ = false;
    fadePaused_ = false;
    Redraw();
    return true;
}

void CQZ_UniButton::PauseIconFade(bool pause) {
    if (!fadeMode_) return;
    if (pause) {
        if (fadePaused_ || !animationRunning_) return;
        RunAnimation(false);
        fadePaused_ = true;
    } else {
        if (!fadePaused_ || animationRunning_) return;
        fadePaused_ = false;
        RunAnimation(true, fadeFrom_, fadeTo_);
    }
}
