#include "gui/valuecontrols/decoration_window.h"

#include <algorithm>
#include <cstdio>

CQZ_DecorationWindow::CQZ_DecorationWindow(CWnd* decorated)
    : CQZ_ConstantAlphaWindow(decorated), propColor(&self_, &Self::GetColor, &Self::SetColor) {
    // Where it is layered, the mouse passes through it to the window below.
    if (m_hWnd != nullptr && IsLayeringAvailable()) ModifyStyleEx(0, WS_EX_TRANSPARENT);
    self_ = this;
}

void CQZ_DecorationWindow::SetColor(short red, short green, short blue, short alpha) {
    color_ = {red, green, blue, alpha};
    if (m_hWnd != nullptr) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

LRESULT CQZ_DecorationWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_ERASEBKGND) return CQZ_ConstantAlphaWindow::WindowProc(message, wParam, lParam);
    RECT r{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &r);
    auto part = [](short v) { return static_cast<BYTE>(std::clamp<int>(v, 0, 255)); };
    CDC::FromHandle(reinterpret_cast<HDC>(wParam))
        ->FillSolidRect(&r, RGB(part(color_.red), part(color_.green), part(color_.blue)));
    return TRUE;
}

CQZDecorationWindowBlendEffect::CQZDecorationWindowBlendEffect(std::shared_ptr<CQZ_DecorationWindow> surface)
    : surface_(std::move(surface)),
      propTargetAlpha(&self_, &Self::GetTargetAlpha, &Self::SetTargetAlpha),
      propBlendInDuration(&self_, &Self::GetBlendInDuration, &Self::SetBlendInDuration),
      propBlendInDelay(&self_, &Self::GetBlendInDelay, &Self::SetBlendInDelay),
      propBlendOutDuration(&self_, &Self::GetBlendOutDuration, &Self::SetBlendOutDuration),
      propBlendOutDelay(&self_, &Self::GetBlendOutDelay, &Self::SetBlendOutDelay),
      propAnimate(&self_, &Self::GetAnimate, &Self::SetAnimate),
      propExpectedFrames(&self_, &Self::GetExpectedFrames),
      propDrawnFrames(&self_, &Self::GetDrawnFrames) {
    self_ = this;
    char name[48];
    std::snprintf(name, sizeof name, "decoration_blend_%p", static_cast<void*>(this));
    fadeName_ = name;
}

CQZDecorationWindowBlendEffect::~CQZDecorationWindowBlendEffect() { DropFade(); }

void CQZDecorationWindowBlendEffect::DropFade() {
    if (!fade_) return;
    if (fade_->GetBase() != nullptr) fade_->GetBase()->RemoveListener(this);
    if (auto helper = qzlibs::animation::AnimationHelper::ExistingInstance()) {
        if (auto manager = helper->GetManager()) manager->RemoveByName(fadeName_);
    }
    fade_.reset();
}

void CQZDecorationWindowBlendEffect::StartFade(int16_t from, int16_t to, uint32_t duration, uint32_t delay,
                                               bool hideAtEnd) {
    DropFade();  // a new blend replaces the one under way
    fade_ = std::make_unique<Fade>(&surface_->propAlpha);
    fade_->GetBase()->AddListener(this);
    fade_->From.Set(from);
    fade_->To.Set(to);
    fade_->Duration.Set(duration);
    fade_->Delay.Set(delay);
    fade_->Name.Set(fadeName_);
    fadeDuration_ = duration;
    fadeSteps_ = 0;
    hideAtEnd_ = hideAtEnd;
    fade_->Start(true);
}

bool CQZDecorationWindowBlendEffect::IsFading() const {
    return fade_ && fade_->GetBase() != nullptr && !fade_->GetBase()->IsFinished();
}

void CQZDecorationWindowBlendEffect::OnAnimationStep(qzlibs::animation::AnimationBaseEventSender*,
                                                     const qzlibs::animation::AnimationEventInfo*) {
    ++fadeSteps_;
}

void CQZDecorationWindowBlendEffect::OnAnimationFinished(qzlibs::animation::AnimationBaseEventSender*,
                                                         const qzlibs::animation::AnimationEventInfo* info) {
    uint32_t period = info != nullptr ? info->timer.period : 0;
    if (auto helper = qzlibs::animation::AnimationHelper::ExistingInstance()) {
        if (auto timer = helper->GetTimer()) period = timer->GetPeriod();
    }
    RecordFrames(period != 0 ? static_cast<double>(fadeDuration_) / period : 0.0, fadeSteps_);
    if (hideAtEnd_ && surface_ && surface_->m_hWnd != nullptr) surface_->ShowWindow(SW_HIDE);
}

int CQZDecorationWindowBlendEffect::BlendIn() {
    if (!surface_ || surface_->m_hWnd == nullptr) return 0;
    surface_->SetAlpha(0);
    ::SetWindowPos(surface_->m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    expected_ = drawn_ = 0;
    ++blends_;
    if (animate_) {
        StartFade(0, targetAlpha_, blendIn_, blendInDelay_, false);
    } else {
        DropFade();
        surface_->SetAlpha(targetAlpha_);
    }
    return 1;
}

int CQZDecorationWindowBlendEffect::BlendOut() {
    if (!surface_ || surface_->m_hWnd == nullptr) return 0;
    expected_ = drawn_ = 0;
    ++blends_;
    if (animate_ && surface_->IsWindowVisible()) {
        StartFade(surface_->GetAlpha(), 0, blendOut_, blendOutDelay_, true);
    } else {
        DropFade();
        surface_->SetAlpha(0);
        surface_->ShowWindow(SW_HIDE);
    }
    return 1;
}

void CQZDecorationWindowBlendEffect::RecordFrames(double expected, double drawn) {
    expected_ = expected;
    drawn_ = drawn;
}
