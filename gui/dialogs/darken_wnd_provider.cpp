#include "gui/dialogs/darken_wnd_provider.h"

#include "gui/windows/safe_windows.h"

CQZ_DarkenWndProvider::CQZ_DarkenWndProvider() : propSurface(&self_, &Self::GetSurface) { self_ = this; }

CQZ_DarkenWndProvider::~CQZ_DarkenWndProvider() {
    effect_.reset();
    surface_.reset();
}

void CQZ_DarkenWndProvider::CreateSurface(CWnd* window) {
    effect_.reset();
    surface_ = std::make_shared<CQZ_DecorationWindow>(window);
    surface_->ShowWindow(SW_HIDE);
    surface_->SetAlpha(0);
    effect_ = std::make_shared<CQZDecorationWindowBlendEffect>(surface_, false);
    if (window != nullptr && window->m_hWnd != nullptr) {
        RECT r;
        window->GetWindowRect(&r);
        surface_->SetSize(r.right - r.left, r.bottom - r.top);
        surface_->SetPosition(r.left, r.top);
        CopyRegionToSurface(window);
    }
}

int CQZ_DarkenWndProvider::DestroySurface() {
    if (!surface_) return 0;
    const int result = surface_->m_hWnd != nullptr ? surface_->DestroyWindow() : 0;
    effect_.reset();
    surface_.reset();
    return result;
}

void CQZ_DarkenWndProvider::SetBlendParameters(uint32_t blendInDuration, uint32_t blendInDelay,
                                               uint32_t blendOutDuration, uint32_t blendOutDelay,
                                               uint8_t targetAlpha, COLORREF colour) {
    blendIn_ = blendInDuration;
    blendInDelay_ = blendInDelay;
    blendOut_ = blendOutDuration;
    blendOutDelay_ = blendOutDelay;
    targetAlpha_ = targetAlpha;
    if (surface_)
        surface_->SetColor(static_cast<short>(colour & 0xFF), static_cast<short>((colour >> 8) & 0xFF),
                           static_cast<short>((colour >> 16) & 0xFF), 255);
}

uint32_t CQZ_DarkenWndProvider::Enable(bool on) {
    state_ = on ? (state_ | kEnabled) : (state_ & ~kEnabled);
    return state_;
}

int CQZ_DarkenWndProvider::Darken(bool on) {
    if (!surface_ || !effect_) return 0;
    if (on && IsEnabled()) {
        ++darkenCount_;
        effect_->SetTargetAlpha(targetAlpha_);
        effect_->SetBlendInDuration(blendIn_);
        effect_->SetBlendInDelay(blendInDelay_);
        state_ |= kDarkened;
        effect_->Show();
        return 1;
    }
    effect_->SetBlendOutDuration(blendOut_);
    effect_->SetBlendOutDelay(blendOutDelay_);
    state_ &= ~kDarkened;
    effect_->Hide();
    return 1;
}

void CQZ_DarkenWndProvider::HideSurface() {
    if (!surface_) return;
    surface_->SetAlpha(0);
    ShowWindowSafe(surface_.get(), SW_HIDE);
}

void CQZ_DarkenWndProvider::SetSurfaceSize(const CQZSize<int>* size) {
    if (surface_ && size != nullptr) surface_->propSize.Set(*size);
}

void CQZ_DarkenWndProvider::SetSurfacePosition(const CQZPoint<int>* point) {
    if (surface_ && point != nullptr) surface_->propPosition.Set(*point);
}

void CQZ_DarkenWndProvider::CopyRegionToSurface(CWnd* window) {
    if (window == nullptr || window->m_hWnd == nullptr || !surface_) return;
    CopyWindowRegion(surface_.get(), window);
}

void CQZ_DarkenWndProvider::BringSurfaceToTop() {
    if (surface_ && surface_->m_hWnd != nullptr) ::BringWindowToTop(surface_->m_hWnd);
}

bool CQZ_DarkenWndProvider::CheckBlendSpeed(double threshold) {
    if (!effect_ || darkenCount_ <= checkLimit_) return false;
    const double expected = effect_->GetExpectedSteps();
    const double drawn = effect_->GetPerformedSteps();
    const double ratio = expected != 0 ? drawn / expected : 0;
    if ((expected != 0 && ratio != 0 && drawn > 1 && ratio < threshold) || threshold == 0) {
        effect_->SetAnimated(false);
        return true;
    }
    effect_->SetAnimated(true);
    return false;
}

void CQZ_DarkenWndProvider::ResetBlendCheck(int32_t limit) {
    darkenCount_ = 0;
    checkLimit_ = limit;
}
