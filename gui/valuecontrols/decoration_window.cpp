/*
 * Fills a layered window with one colour and fades its alpha in and out. The colour reaches the
 * screen only through the background erase, so a colour change works by asking for one. In the
 * effect, Show and Hide both go through Blend, which either sets the alpha at once or registers a
 * fade with the effect as its listener. The fade then reports back through OnAnimationStep and
 * OnAnimationFinished, and shown_ tells the latter whether to update the step counters or hide the
 * window.
 */
#include "gui/valuecontrols/decoration_window.h"

#include <algorithm>

CQZ_DecorationWindow::CQZ_DecorationWindow(CWnd* decorated)
    : CQZ_ConstantAlphaWindow(decorated), propColor(&self_, &Self::GetColor, &Self::SetColor) {
    // Where it is layered, the mouse passes through it to the window below,
    // and it starts clear: effects fade it in from alpha 0.
    if (m_hWnd != nullptr && IsLayeringAvailable()) {
        ModifyStyleEx(0, WS_EX_TRANSPARENT);
        SetAlpha(0);
    }
    // The property was given the address of self_, not its value, so it can be bound in the
    // initializer list and reaches the object from here on.
    self_ = this;
}

void CQZ_DecorationWindow::SetColor(short red, short green, short blue, short alpha) {
    color_ = {red, green, blue, alpha};
    // TRUE requests a background erase, and the handler for that is what paints the new colour.
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CQZ_DecorationWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ERASEBKGND) return CQZ_ConstantAlphaWindow::WindowProc(message, wParam, lParam);
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    // Components are shorts and may lie outside a byte. Clamping turns 300 into 255, where a bare
    // cast would wrap it to 44.
    auto part = [](short v) { return static_cast<BYTE>(std::clamp<int>(v, 0, 255)); };
    CDC::FromHandle(reinterpret_cast<HDC>(wParam))
        ->FillSolidRect(&r, RGB(part(color_.red), part(color_.green), part(color_.blue)));
    // A nonzero result tells Windows that the background is already erased.
    return TRUE;
}

CQZDecorationWindowBlendEffect::CQZDecorationWindowBlendEffect(Window window, bool fadeOutOnDestruction)
    : TargetAlpha(&self_, &Self::GetTargetAlpha, &Self::SetTargetAlpha),
      BlendInDuration(&self_, &Self::GetBlendInDuration, &Self::SetBlendInDuration),
      BlendInDelay(&self_, &Self::GetBlendInDelay, &Self::SetBlendInDelay),
      BlendOutDuration(&self_, &Self::GetBlendOutDuration, &Self::SetBlendOutDuration),
      BlendOutDelay(&self_, &Self::GetBlendOutDelay, &Self::SetBlendOutDelay),
      Animated(&self_, &Self::GetAnimated, &Self::SetAnimated),
      ExpectedSteps(&self_, &Self::GetExpectedSteps),
      PerformedSteps(&self_, &Self::GetPerformedSteps),
      window_(std::move(window)),
      fadeOutOnDestruction_(fadeOutOnDestruction) {
    self_ = this;
    if (window_) initialAlpha_ = static_cast<uint8_t>(window_->propAlpha.Get());
}

CQZDecorationWindowBlendEffect::~CQZDecorationWindowBlendEffect() {
    // In a destructor this call resolves to this class's Hide, even if a derived class overrides
    // it.
    if (shown_ && fadeOutOnDestruction_) Hide();
    // A fade still running must never call back into a destroyed effect.
    if (const auto fade = lastFade_.lock()) fade->RemoveListener(this);
    window_.reset();
}

void CQZDecorationWindowBlendEffect::Show() {
    if (!window_) return;
    // Without activation: the surface passes the mouse through and must not
    // take the keyboard from the window it lies over.
    if (window_->m_hWnd != nullptr) window_->ShowWindow(SW_SHOWNA);
    if (animated_) {
        // Hide does not reset the counters, so the steps of a following fade-out add to those of
        // the fade-in.
        performedSteps_ = 0;
        expectedSteps_ = 0;
    }
    Blend(targetAlpha_, blendInDuration_, blendInDelay_);
    shown_ = true;
}

void CQZDecorationWindowBlendEffect::Hide() {
    if (!window_) return;
    Blend(initialAlpha_, blendOutDuration_, blendOutDelay_);
    shown_ = false;
}

void CQZDecorationWindowBlendEffect::Blend(int16_t to, uint32_t duration, uint32_t delay) {
    if (!animated_) {
        StopFade();  // it would move the alpha on from where this sets it
        window_->propAlpha.Set(to);
        return;
    }
    Fade fade(&window_->propAlpha);
    fade.Name.Set("opacityanimation");
    fade.Duration.Set(duration);
    fade.To.Set(to);
    fade.Delay.Set(delay);
    fade.RegisterDefault(true);
    fade.GetBase()->AddListener(this);
    lastFade_ = fade.GetBase()->GetWeakHandle();
}

void CQZDecorationWindowBlendEffect::StopFade() {
    const auto fade = lastFade_.lock();
    if (!fade) return;
    // Detached before the stop, so that no notice from it can reach OnAnimationFinished: during an
    // unanimated Show shown_ may still be false, and the window would be hidden again.
    fade->RemoveListener(this);
    lastFade_.reset();
    auto* animation = dynamic_cast<qzlibs::animation::IAnimation*>(fade.get());
    if (animation == nullptr) return;
    animation->Stop();
    if (const auto helper = qzlibs::animation::AnimationHelper::ExistingInstance()) {
        if (const auto manager = helper->GetManager()) manager->Remove(animation);
    }
}

void CQZDecorationWindowBlendEffect::OnAnimationStep(qzlibs::animation::AnimationBaseEventSender*,
                                                     const qzlibs::animation::AnimationEventInfo*) {
    ++performedSteps_;
}

void CQZDecorationWindowBlendEffect::OnAnimationFinished(qzlibs::animation::AnimationBaseEventSender*,
                                                         const qzlibs::animation::AnimationEventInfo* info) {
    if (shown_ && info != nullptr) {
        const auto helper = qzlibs::animation::AnimationHelper::ExistingInstance();
        const auto timer = helper ? helper->GetTimer() : SmartPointer<qzlibs::timing::WindowsTimer>();
        if (timer && timer->GetPeriod() != 0) {
            // The fraction is dropped: 200 ms at a 30 ms period gives 6 steps. The test for a zero
            // period guards this division.
            expectedSteps_ = static_cast<int32_t>(info->duration / timer->GetPeriod());
            // A fade-in that ended early counts as complete: with no delay, 200 ms duration and
            // 180 ms elapsed, the performed steps become 6. The sum is taken in 64 bits so that a
            // long delay cannot wrap it.
            if (uint64_t{info->elapsed} < uint64_t{info->delay} + info->duration) performedSteps_ = expectedSteps_;
        }
    }
    if (window_ && !shown_ && window_->m_hWnd != nullptr) window_->ShowWindow(SW_HIDE);
}
