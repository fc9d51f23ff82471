#include "gui/valuecontrols/decoration_window.h"

#include <algorithm>
#include <cstdio>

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
