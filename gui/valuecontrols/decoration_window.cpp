#include "gui/valuecontrols/decoration_window.h"

#include <algorithm>

#include "platform/desktop/painting.h"

IMPLEMENT_DYNAMIC(CQZ_DecorationWindow, CWnd)

BEGIN_MESSAGE_MAP(CQZ_DecorationWindow, CWnd)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
END_MESSAGE_MAP()

CQZ_DecorationWindow::CQZ_DecorationWindow(CWnd* decorated)
    : propPosition(&self_, &Self::GetPosition, &Self::SetPosition),
      propSize(&self_, &Self::GetSize, &Self::SetSize),
      propAlpha(&self_, &Self::GetAlpha, &Self::SetAlpha),
      propColor(&self_, &Self::GetColor, &Self::SetColor) {
    self_ = this;
    HWND owner = nullptr;
    if (decorated != nullptr && decorated->m_hWnd != nullptr) owner = ::GetAncestor(decorated->m_hWnd, GA_ROOT);
    CreateEx(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOOLWINDOW, nullptr, "", WS_POPUP, 0, 0, 0, 0, owner,
             nullptr);
    if (m_hWnd != nullptr) ::SetLayeredWindowAttributes(m_hWnd, 0, 0, LWA_ALPHA);
}

CQZ_DecorationWindow::~CQZ_DecorationWindow() {
    if (m_hWnd != nullptr) DestroyWindow();
}

CQZPoint<int> CQZ_DecorationWindow::GetPosition() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, &r);
    return {r.left, r.top};
}

void CQZ_DecorationWindow::SetPosition(int x, int y) {
    if (m_hWnd != nullptr) ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CQZSize<int> CQZ_DecorationWindow::GetSize() const {
    RECT r{0, 0, 0, 0};
    if (m_hWnd != nullptr) ::GetWindowRect(m_hWnd, &r);
    return {r.right - r.left, r.bottom - r.top};
}

void CQZ_DecorationWindow::SetSize(int cx, int cy) {
    if (m_hWnd != nullptr)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, std::max(cx, 0), std::max(cy, 0),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CQZ_DecorationWindow::SetAlpha(int16_t alpha) {
    alpha_ = std::clamp<int16_t>(alpha, 0, 255);
    if (m_hWnd != nullptr) ::SetLayeredWindowAttributes(m_hWnd, 0, static_cast<BYTE>(alpha_), LWA_ALPHA);
}

void CQZ_DecorationWindow::SetColor(short red, short green, short blue, short alpha) {
    color_ = {red, green, blue, alpha};
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

BOOL CQZ_DecorationWindow::OnEraseBkgnd(CDC* dc) {
    RECT r;
    GetClientRect(&r);
    auto part = [](short v) { return static_cast<BYTE>(std::clamp<int>(v, 0, 255)); };
    dc->FillSolidRect(&r, RGB(part(color_.red), part(color_.green), part(color_.blue)));
    return TRUE;
}

void CQZ_DecorationWindow::OnPaint() {
    PAINTSTRUCT paint;
    ::BeginPaint(m_hWnd, &paint);
    ::EndPaint(m_hWnd, &paint);
}

bool CopyWindowRegionToDecoration(CWnd* window, CQZ_DecorationWindow* surface) {
    if (window == nullptr || window->m_hWnd == nullptr || surface == nullptr || surface->m_hWnd == nullptr)
        return false;
    HRGN region = ::CreateRectRgn(0, 0, 0, 0);
    if (region == nullptr) return false;
    if (::GetWindowRgn(window->m_hWnd, region) == ERROR) {
        ::DeleteObject(region);
        return false;
    }
    ::SetWindowRgn(surface->m_hWnd, region, TRUE);  // the window owns it from now on
    return true;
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
            expectedSteps_ = static_cast<int32_t>(info->duration / timer->GetPeriod());
            if (uint64_t{info->elapsed} < uint64_t{info->delay} + info->duration) performedSteps_ = expectedSteps_;
        }
    }
    if (window_ && !shown_ && window_->m_hWnd != nullptr) window_->ShowWindow(SW_HIDE);
}
